// String table of the design rule checker (module 73, "drc").

#include "drc/drc.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=73
const MwStringEntry kDrcStrings[] = {
    {0, "Design Rule Checker"},
    {1, "DRC"},
    {33, "\1IDRC 33\2Unexpected value %d in %s"},
};

}  // namespace

void drc_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("drc"), kDrcStrings);
}
