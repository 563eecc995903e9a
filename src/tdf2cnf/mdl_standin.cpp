// Weak stand-ins for the modules the text design compiler calls that are not
// built yet (see mdl_standin.h).

#include "tdf2cnf/mdl_standin.h"

#include <cstdio>

#include "genlib/ge_string.h"

__attribute__((weak)) int dbb_is_ohdl_use_lpm_on() { return 0; }

__attribute__((weak)) char* dbb_construct_path(char* buffer, const char* name, int number) {
  buffer[0] = '\0';
  if (name != nullptr && name[0] != '\0') {
    ge_strncpy(buffer, name, 1024);
  } else if (number >= 0) {
    std::snprintf(buffer, 1024, ":%d", number);
  }
  return buffer;
}

__attribute__((weak)) void dbb_add_include_file(const char*) {}

__attribute__((weak)) int dbb_get_parameter_value(const char*, char* value) {
  value[0] = '\0';
  return 0;
}

__attribute__((weak)) int dbb_add_expected_parameter(const char*, const char*) { return 0; }

__attribute__((weak)) int dbb_is_this_port_used(const char*) { return 1; }

__attribute__((weak)) void bak_set_comment_block(int, int) {}
