// String table of the SNF access library (module 27, "sna").

#include "snfaccss/sna_internal.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=27
const MwStringEntry kSnaStrings[] = {
    {0, "SNF Access"},
    {1, "SNA"},
    {2, "\1ISNA 2\2Simulator netlist tables disagree in %s, %s, line %d"},
    {3, "\1ISNA 3\2%s was given a simulator netlist handle that is not in use"},
    {4, "\1ISNA 4\2%s was given a node, name or device id, a string offset or a tag number out of range"},
    {5, "\1ISNA 5\2%s: too many readers or handles on simulator netlists"},
    {6, "\1ISNA 6\2%s: too many simulator netlists in memory"},
    {7, "\1ISNA 7\2%s needs a read or edit lock on the simulator netlist that the handle does not hold"},
    {8, "\1ISNA 8\2%s: the handle already holds a read lock on the simulator netlist"},
};

}  // namespace

// Registers the module's messages once per process: the static flag turns each later call into a
// plain return, so several callers may ask for the table without registering it twice.
void sna_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the call below, so a call that came back in here during registration would return
  // at once.
  done = true;
  MwRegisterStringTable(MwModuleInstance("sna"), kSnaStrings);
}
