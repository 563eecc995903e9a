// String table of the timing netlist extractor (module 58, "sn").

#include "mw/mw_resource.h"
#include "simnet/sn.h"

namespace {

// qls-string-table: module=58
const MwStringEntry kSnStrings[] = {
    {0, "Timing SNF Extractor"},
    {1, "SN"},
    {2, "\1DSN 2\2Timing SNF extractor %s"},
    {4, "\1FSN 4\2Simulator netlist file '%s' is in use by another tool: it is being edited or read"},
    {5, "\1WSN 5\2The pin symbol table is full: %s is left out of the pin section"},
    {6, "\1WSN 6\2The pin symbol table is full: chip, device or package name %s is left out"},
    {7, "\1WSN 7\2The pin symbol table is full: %s is left out"},
    {8, "\1WSN 8\2Group or state machine '%s' has more than 256 members and is left out of the timing netlist"},
    {10, "\1WSN 10\2A chip is named like the design: its netlist '%s' stands for the whole design"},
    {11, "\1WSN 11\2The design has connected input pins: the netlist of its only chip is written as '%s'"},
    {13, "\1WSN 13\2The timing of part %s is preliminary"},
    {14, "\1DSN 14\2Allocations: %d"},
    {15, "\1DSN 15\2Frees: %d"},
    {16, "\1DSN 16\2Bytes allocated: %d"},
    {17, "\1DSN 17\2Bytes freed: %d"},
    {18, "\1MSN 18\2Setting %s is %s"},
    {21, "\1ISN 21\2A product-term factor is neither a product term nor a logic cell: %s"},
    {22, "\1ISN 22\2Resource kind %d has no tracer: %s"},
    {23, "\1ISN 23\2Unknown symbol kind %d"},
    {24, "\1ISN 24\2A table of the extractor is full: %s"},
    {25, "\1ISN 25\2A resource cannot be traced here: %s"},
    {27, "\1ISN 27\2Hierarchy table: %s"},
    {30, "\1ISN 30\2A resource was added twice: %s"},
    {32, "\1ISN 32\2Duplicate symbol %s"},
    {33, "\1ISN 33\2Duplicate package pin name %s"},
    {34, "\1ISN 34\2Duplicate name %s"},
    {36, "\1ISN 36\2State bit value %d is not 1, -1 or 9"},
    {37, "\1ISN 37\2No timing model or base part is known for part %s"},
    {38, "\1ISN 38\2Can't release simulator netlist file '%s'"},
    {39, "\1ISN 39\2The SNF library refused a handle or an argument"},
    {40, "\1ISN 40\2The SNF library returned the unexpected result code %d"},
    {43, "\1ISN 43\2An input equation has no product term or factor: %s"},
    {44, "\1ISN 44\2Pin node %s of package pin %s is not in the netlist"},
    {45, "\1ISN 45\2Package type %d is not known"},
    {46, "\1ISN 46\2A shared expander is placed in no LAB of its reader: %s"},
    {47, "\1ISN 47\2No routing path: %s"},
    {48, "\1ISN 48\2An output pin has no bus node: %s"},
    {49, "\1ISN 49\2%s"},
    {50, "\1ISN 50\2Assertion %s failed in %s, line %d"},
    {51, "\1ESN 51\2The timing simulator netlist '%s' was not written"},
};

}  // namespace

// Hands the message table to the string registry under the name "sn"; it has to run before a
// message of this module is looked up by number. Each entry carries its own number, so gaps such
// as 3, 9 and 12 do no harm and an entry's place in the array does not matter. The texts hold
// printf-style placeholders: message 44 takes two strings, message 50 two strings and a number.
// Changing a placeholder therefore means changing the arguments at the places that raise the
// message.
void sn_register_string_table() {
  static bool done = false;
  // Makes repeated calls harmless, so several entry points may call this without agreeing on who
  // goes first.
  if (done) return;
  // Set before the registration, so a nested call would return at once. The flag is a plain bool
  // without a lock, which suits calls from one thread at a time.
  done = true;
  MwRegisterStringTable(MwModuleInstance("sn"), kSnStrings);
}
