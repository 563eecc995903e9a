// String table of the SNF linker (module 79, "lnk").

#include "lnk/lnk.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=79
const MwStringEntry kLnkStrings[] = {
    {0, "SNF Linker"},
    {1, "LNK"},
    {2, "\1FLNK 2\2Simulator netlist file '%s' is in use by another tool: it is being edited or read"},
    {3, "\1FLNK 3\2Not enough memory to sort the names of simulator netlist file '%s'"},
    {4, "\1ELNK 4\2The design has 1000 or more subdesign instances: too many to link"},
    {5, "\1ELNK 5\2Subdesign instance '%s' has 3000 or more hierarchy levels: too many to link"},
    {6, "\1ELNK 6\2The design has no instance of a separately compiled subdesign: nothing to link"},
    {7, "\1ELNK 7\2No input port of subdesign instance '%s' matches an input pin of its simulator netlist"},
    {8, "\1ELNK 8\2A linked design cannot hold a state machine at its top level: '%s'"},
    {9, "\1ELNK 9\2Subdesign instance '%s': port '%s' is not an output or bidirectional pin of '%s'"},
    {10, "\1ELNK 10\2Subdesign instance '%s': port '%s' is not an input pin of '%s'"},
    {11, "\1ELNK 11\2Subdesign instance '%s' drives an input itself: the top level must feed it from '%s' (its pin '%s')"},
    {12, "\1ELNK 12\2A linked design cannot hold a tri-state bus"},
    {13, "\1WLNK 13\2Subdesign instance '%s': port '%s' is not a pin of '%s' and stays unconnected"},
    {14, "\1WLNK 14\2Pin '%s' of subdesign instance '%s' is not used"},
    {15, "\1WLNK 15\2Subdesign instance '%s' brings too many groups: the linked netlist holds at most 1000"},
    {16, "\1WLNK 16\2Group '%s' is left out of the linked simulator netlist"},
    {17, "\1ILNK 17\2Internal error in %s, %s, line %d"},
    {18, "\1ILNK 18\2Condition %s is not met in %s, %s, line %d"},
    {19, "\1ILNK 19\2The linker still holds %ld bytes in %ld blocks"},
    {24, "\1DLNK 24\2%s"},
    {25, "\1ALNK 25\2%s"},
    {26, "\1DLNK 26\2SNF linker %s"},
    {27, "\1ELNK 27\2The linked simulator netlist '%s' was not written"},
};

}  // namespace

// Makes the linker's texts available by number; later calls return at once, so it may be called
// from several places. The placeholders in a text fix the number, order and type of the arguments
// its callers pass: message 17 takes two strings and an int, while message 19 takes two longs,
// bytes before blocks, as lnk_cleanup supplies them. Changing a placeholder therefore means
// changing each caller with it, and renumbering an entry means changing its constant.
void lnk_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so the table is handed over at most once, whatever the outcome.
  done = true;
  // The table is registered under the module instance named "lnk".
  MwRegisterStringTable(MwModuleInstance("lnk"), kLnkStrings);
}
