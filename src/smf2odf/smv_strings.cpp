// String table of the state-machine converter (module 56, "smv"): the
// converter formats its own texts and reports them through these two.

#include "mw/mw_resource.h"
#include "smf2odf/smv.h"

namespace {

// qls-string-table: module=56
const MwStringEntry kSmvStrings[] = {
    {0, "State Machine Converter"},
    {1, "SMV"},
    {3, "\1ESMV 3\2%s"},
    {4, "\1MSMV 4\2%s"},
};

}  // namespace

void smv_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("smv"), kSmvStrings);
}
