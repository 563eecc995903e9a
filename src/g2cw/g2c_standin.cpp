// Weak stand-ins for the database builder (see g2c_standin.h).

#include "g2cw/g2c_standin.h"

#include <cstdio>

#include "genlib/ge_string.h"

__attribute__((weak)) int dbb_construct_path(char* path, const char* name, int number) {
  path[0] = '\0';
  // A null or empty name falls through to the number: number 12 gives ":12". With a negative
  // number as well, path keeps the empty string set above, and the result is still 1.
  if (name != nullptr && name[0] != '\0') {
    ge_strncpy(path, name, 1025);
  } else if (number >= 0) {
    std::snprintf(path, 1025, ":%d", number);
  }
  return 1;
}

__attribute__((weak)) int dbb_get_parameter_value(const char*, char* value) {
  value[0] = '\0';
  return 0;
}

__attribute__((weak)) int dbb_add_expected_parameter(const char*, const char*) { return 0; }

__attribute__((weak)) int dbb_advance_meter(int percent, int, int, int) { return percent; }
