// String table of the compiler message layer (module 30, "eh").  The layer
// raises no message of its own; its title names compiler message boxes.

#include "errhand/eh.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=30
const MwStringEntry kEhStrings[] = {
    {0, "Compiler"},
    {1, "EH"},
};

}  // namespace

void eh_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("eh"), kEhStrings);
}
