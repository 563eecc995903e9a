// String table of the timing netlist optimiser (module 71, "ddm").

#include "ddm/ddm.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=71
const MwStringEntry kDdmStrings[] = {
    {0, "Timing SNF Optimizer"},
    {1, "DDM"},
    {2, "\1DDDM 2\2Timing SNF optimizer %s"},
    {3, "\1FDDM 3\2Simulator netlist file '%s' is in use by another tool: it is being edited or read"},
    {4, "\1IDDM 4\2Can't release simulator netlist file '%s'"},
    {5, "\1IDDM 5\2The SNF library refused a handle or an argument"},
    {6, "\1IDDM 6\2The SNF library returned the unexpected result code %d"},
    {7, "\1IDDM 7\2%s"},
    {9, "\1IDDM 9\2Unknown operation or device: %s"},
    {10, "\1IDDM 10\2Terminal value %d out of range in %s"},
    {11, "\1IDDM 11\2Negative extra delay: %s"},
    {12, "\1IDDM 12\2Apply table entry out of range: %s"},
    {13, "\1IDDM 13\2Model device %d is needed by no node"},
    {14, "\1DDDM 14\2%s"},
    {15, "\1DDDM 15\2%s"},
    {16, "\1DDDM 16\2Table full: %s"},
    {17, "\1DDDM 17\2Diagram too large to combine: %s"},
    {18, "\1DDDM 18\2Combinational loop through node %d"},
    {19, "\1DDDM 19\2Memory left: %d blocks, %d bytes"},
    {20, "\1DDDM 20\2Records left: %s, %d of %d bytes"},
    {21, "\1DDDM 21\2Model kind %s"},
    {23, "\1DDDM 23\2Model %d, root id %d"},
    {24, "\1DDDM 24\2Cone split at node %d"},
    {25, "\1DDDM 25\2Cone split at nodes %d and %d"},
    {26, "\1MDDM 26\2Compiled decision-diagram models are not available: generic models are written"},
};

}  // namespace

// Makes the module's message texts known on demand: send() in ddm_services.cpp calls this ahead of
// the observer and eh_report_vmsg for each message, so no separate start-up call is needed on that
// path. With two messages in a run, the first registers the table and the second returns at the
// test of done.
void ddm_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so a call that came back here while it runs would return at once
  // instead of registering again. Nothing resets it: the table is handed over once per process.
  done = true;
  MwRegisterStringTable(MwModuleInstance("ddm"), kDdmStrings);
}
