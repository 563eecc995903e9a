// String table of the timing-driven guide (module 84, "tpr").

#include "mw/mw_resource.h"
#include "tpr/tpr.h"

namespace {

// qls-string-table: module=84
const MwStringEntry kTprStrings[] = {
    {0, "Timing-Driven Guide"},
    {1, "TPR"},
    {2, "\1DTPR 2\2Timing guide: %s"},
    {7, "\1ITPR 7\2Inconsistent timing netlist in %s, line %d"},
    {8, "\1DTPR 8\2Timing requirements are already violated before row partitioning"},
    {9, "\1DTPR 9\2Timing requirements are violated after row partitioning"},
    {0, nullptr},
};

}  // namespace

// The flag lets only the first call hand kTprStrings to MwRegisterStringTable; later calls return
// at once. It is set before the registration, so a call nested inside the registration would not
// register the table twice.
void tpr_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("tpr"), kTprStrings);
}
