// Declaring a parameter that the design being extracted expects.
// One of the builder's callbacks for the extractors, in a file of its own:
// a test program of an extractor may give its own definition of any of them
// and still link the builder.

#include <cstdio>

#include "dbb/dbb_internal.h"
#include "hrw/hrw_cmptree.h"

int dbb_add_expected_parameter(const char* name, const char* default_value) {
  if (name == nullptr || !hrw_add_expected_parameter(dbb_design_hid, name, default_value)) return 0;
  char value[DBB_PATH_SIZE];
  if (dbb_get_parameter_value_and_set_flag(name, value, DBB_PARAM_EXPECTED)) {
    dbb_trace_param("Added ", name, value);
  } else if (default_value != nullptr && default_value[0] != '\0') {
    std::snprintf(value, sizeof value, "%s", default_value);
    dbb_trace_param("Added default", name, value);
  } else {
    return 0;
  }
  return hrw_add_parameter(dbb_design_hid, name, value);
}
