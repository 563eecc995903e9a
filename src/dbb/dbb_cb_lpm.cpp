// Whether the design being extracted takes its operators from library modules.
// One of the builder's callbacks for the extractors, in a file of its own:
// a test program of an extractor may give its own definition of any of them
// and still link the builder.

#include <strings.h>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"

namespace {

constexpr int kVarUseLpm = 188;  // USE_LPM_FOR_OHDL_OPERATORS

}  // namespace

int dbb_is_ohdl_use_lpm_on() {
  char value[DBB_PATH_SIZE] = "";
  const char* name = acf_sem_get_variable_string(kVarUseLpm);
  if (name == nullptr || !dbb_get_parameter_value(name, value)) return 0;
  return strcasecmp(value, "on") == 0 ? 1 : 0;
}
