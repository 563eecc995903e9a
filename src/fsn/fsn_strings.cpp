// String table of the functional SNF extractor (module 67, "fsn").

#include "fsn/fsn.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=67
const MwStringEntry kFsnStrings[] = {
    {0, "Functional SNF Extractor"},
    {1, "FSN"},
    {2, "\1DFSN 2\2Functional SNF extractor %s"},
    {3, "\1FFSN 3\2Simulator netlist file '%s' is in use by another tool: it is being edited or read"},
    {5, "\1WFSN 5\2Group '%s' has more than 256 members and is left out of the simulator netlist"},
    {7, "\1WFSN 7\2Memory '%s': clock CLK%c is tied to %s"},
    {8, "\1MFSN 8\2State machine '%s': its reset state sets a state bit, whose register the reset presets"},
    {11, "\1IFSN 11\2A record of this type cannot be a source: %s"},
    {13, "\1IFSN 13\2Can't release simulator netlist file '%s'"},
    {14, "\1IFSN 14\2The SNF library refused a handle or an argument"},
    {15, "\1IFSN 15\2The SNF library returned the unexpected result code %d"},
    {16, "\1IFSN 16\2%s"},
    {18, "\1IFSN 18\2State values of different lengths: %s"},
    {19, "\1IFSN 19\2The source of record %d traces to no node in %s"},
    {20, "\1IFSN 20\2The pin table has no entry for a record: %s"},
    {21, "\1IFSN 21\2The device of a built record cannot be found: %s"},
    {22, "\1IFSN 22\2Hierarchy table: %s"},
    {23, "\1IFSN 23\2Assertion %s failed in %s, line %d"},
    {24, "\1IFSN 24\2The group table is full (%s, line %d)"},
    {25, "\1DFSN 25\2Begin %s"},
    {26, "\1DFSN 26\2End %s"},
    {27, "\1EFSN 27\2The design has no pins: no functional simulator netlist is written"},
    {28, "\1EFSN 28\2The functional simulator netlist '%s' was not written"},
    {29, "\1EFSN 29\2State '%s' of state machine '%s' has more values than the machine has state bits"},
};

}  // namespace

// Only the first call registers the table. The function-local flag is set before
// MwRegisterStringTable runs, so a second call returns at once and the table is not handed over
// twice. The flag lives as long as the program and nothing here resets it.
void fsn_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  // The array itself is passed, and its static storage keeps it valid after this call returns.
  // Entry numbers have gaps (3 is followed by 5), so an entry's position is not its number. From
  // entry 2 on, the number is repeated inside the text, as in 27 and "FSN 27", and both must
  // change together.
  MwRegisterStringTable(MwModuleInstance("fsn"), kFsnStrings);
}
