// The tester as a module: its string table and its internal errors.

#include "msgw/msg.h"
#include "mw/mw_resource.h"
#include "tstw/tst_internal.h"

namespace {

// qls-string-table: module=11
const MwStringEntry kTstStrings[] = {
    {0, "Functional Tester"},
    {1, "TST"},
    {2, "\1ITST 2\2Internal error in %s, function %s"},
};

int internal_errors = 0;

}  // namespace

void tst_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("tst"), kTstStrings);
}

void tst_internal_error(const char* name) {
  ++internal_errors;
  tst_register_string_table();
  msg_msg(0, TST_I_INTERNAL, "tstroot", name);
}

int tst_internal_error_count() { return internal_errors; }
