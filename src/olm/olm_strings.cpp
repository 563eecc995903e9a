// String table of the older interconnect router (module 97, "olm"): every
// text of the module, those of its routing run included.

#include "mw/mw_resource.h"
#include "olm/olm.h"

namespace {

// qls-string-table: module=97
const MwStringEntry kOlmStrings[] = {
    {0, "Older Interconnect Router"},
    {1, "OLM"},
    {3, "\1IOLM 3\2Internal error: the part has %d LABs, more than the older router's %d"},
    {4, "\1IOLM 4\2Internal error: a cell that needs no routing could not be placed"},
    {5, "\1IOLM 5\2Internal error: a cell is bumped while another is being bumped (%s)"},
    {6, "\1IOLM 6\2Internal error: a reassigned cell holds neither a macrocell nor an I/O"},
    {7, "\1IOLM 7\2Internal error: a routing metric is below -1"},
    {8, "\1IOLM 8\2Internal error: an I/O cell of an unknown kind"},
    {9, "\1IOLM 9\2Internal error: no free row line was found for an assignment"},
    {10, "\1IOLM 10\2Internal error: an I/O cell chosen for an output is already used"},
    {13, "\1IOLM 13\2Internal error: no column line was found for an assignment"},
    {14, "\1IOLM 14\2Internal error: no line of the list qualifies for the assignment"},
    {15, "\1IOLM 15\2Internal error: no free LAB input was found for an assignment"},
    {16, "\1IOLM 16\2Internal error: LAB number %d is out of range"},
    {18, "\1IOLM 18\2Internal error: no candidate was found for an assignment"},
    {20, "\1IOLM 20\2Internal error: the column-line count of a column went below 0"},
    {21, "\1IOLM 21\2Internal error: the row-line count of a LAB went below 0"},
    {22, "\1IOLM 22\2Internal error: the feed count of a LAB input went below 0"},
    {23, "\1IOLM 23\2Internal error: no LAB input of the pair held the cell"},
    {24, "\1IOLM 24\2Internal error: column %d is out of range"},
    {25, "\1IOLM 25\2Internal error: row %d is out of range"},
    {26, "\1IOLM 26\2Internal error: the LAB inputs in use differ from the LABs the cells feed"},
    {28, "\1IOLM 28\2Internal error: cell %s was already assigned to another pin"},
    {29, "\1IOLM 29\2Internal error: the lender of a macrocell chain has no macrocell"},
    {32, "\1IOLM 32\2Internal error: a LAB input is realigned twice"},
    {33, "\1IOLM 33\2Internal error: a LAB input has no alternate"},
    {35, "\1IOLM 35\2Internal error: a cell is bumped while bumping is off"},
    {36, "\1IOLM 36\2Internal error: a routing element of an unknown type"},
    {37, "\1IOLM 37\2Internal error: cell %s drives two output pins"},
    {38, "\1IOLM 38\2Internal error: an element type that is no peripheral signal"},
    {40, "\1IOLM 40\2Internal error in %s at line %d: %s"},
    {41, "\1IOLM 41\2Internal error: unexpected value %d of '%s' at line %d of %s"},
    {42, "\1IOLM 42\2Internal error: check '%s' failed at line %d of %s"},
    {43, "\1IOLM 43\2Internal error: check '%s' failed at line %d of %s for cell %s (number %d, router cell %d)"},
    {44, "\1DOLM 44\2LAB placement: a pair of multiples placed, its rows placed again next"},
    {45, "\1DOLM 45\2LAB placement: best fit"},
    {46, "\1DOLM 46\2LAB placement: first fit"},
    {47, "\1DOLM 47\2LAB placement: worst fit"},
    {48, "\1DOLM 48\2LAB placement is legal"},
    {49, "\1DOLM 49\2LAB placement is not legal"},
    {50, "\1DOLM 50\2%s"},
    {52, "\1FOLM 52\2LAB input %d of LAB %d is fed by more than two signals"},
    {53, "\1MOLM 53\2Project %s sets %s to %s for the older router"},
    {54, "\1MOLM 54\2The ini file sets %s to %s for the older router"},
    {55, "\1WOLM 55\2Setting %s is %s, which is neither ON nor OFF; the older router takes the opposite of its default %s"},
    {56, "\1WOLM 56\2Setting %s has the value %s, which the older router does not accept"},  // qls-extra-args
    {57, "\1FOLM 57\2The older router (CMP_USE_OLD_MUX = ON) has no routing architecture for part %s%s: compile the project with CMP_USE_OLD_MUX = OFF"},
};

}  // namespace

// Entries from 3 on share one layout: \1, a letter, "OLM" with the entry's number, \2, then the
// text. The number stands twice, as key and in the text, so both have to change together. Keys are
// explicit, so gaps such as 11 and 12 shift nothing. An octal escape takes up to three digits, so
// a text starting with a digit from 0 to 7 right after \2 would be read as part of the escape;
// here a letter or % follows.
void olm_register_string_table() {
  // Keeps its value between calls, so the table is registered once per run however many callers
  // ask for it.
  static bool done = false;
  if (done) return;
  // Set ahead of the registration, so a call made from within it would return at once instead of
  // registering a second time.
  done = true;
  // The table has static storage, so its address and its texts stay valid after this function
  // returns. Placeholders are filled by position: entry 43 takes a string, an int, two strings and
  // two ints. Changing their sequence or type in a text means changing the arguments wherever that
  // entry is used.
  MwRegisterStringTable(MwModuleInstance("olm"), kOlmStrings);
}
