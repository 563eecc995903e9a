// String table of the waveform design converter (module 51, "wfp").

#include "mw/mw_resource.h"
#include "wfpw/wfp.h"

namespace {

// qls-string-table: module=51
const MwStringEntry kWfpStrings[] = {
    {0, "Waveform Design Converter"},
    {1, "WFP"},
    {2, "\1FWFP 2\2Can't open waveform design file '%s' to generate its symbol"},
    {3, "\1FWFP 3\2Can't write compiler netlist file '%s'"},
    {4, "\1FWFP 4\2Can't create symbol file '%s'"},
    {6, "\1FWFP 6\2Can't read waveform design file '%s': another tool is changing it"},
    {7, "\1FWFP 7\2Out of memory"},
    {10, "\1EWFP 10\2More than one node is named '%s'"},
    {11, "\1EWFP 11\2Node '%s' is not at its cleared value while its CLEAR node '%s' is high at %s"},
    {12, "\1EWFP 12\2Node '%s' is not at its preset value while its PRESET node '%s' is high at %s"},
    {13, "\1EWFP 13\2Registered or state machine node '%s' has no CLOCK node"},
    {14, "\1EWFP 14\2Node '%s' changes without a rising edge of its CLOCK node '%s' at %s"},
    {15, "\1EWFP 15\2Node '%s' must take two different values for the same input values at %s and %s"},
    {16, "\1EWFP 16\2Secondary input '%s' of node '%s' names no node"},
    {17, "\1EWFP 17\2Nodes change at %s although no input, register or state machine changes"},
    {18, "\1EWFP 18\2State '%s' is used by more than one state machine node"},
    {20, "\1IWFP 20\2A truth table was requested for a node without an output column"},
};

}  // namespace

// Hands the converter's message texts, keyed by number, to the string tables under the module
// instance "wfp". Both wfp_qls_init and wfp_generate_cnf call it, so a static flag lets the first
// call do the work and later ones return at once. The order of the %s places in a text must match
// the arguments given to wfp_msg: text 14, for one, takes the node, its clock and the time, in
// that order.
void wfp_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("wfp"), kWfpStrings);
}
