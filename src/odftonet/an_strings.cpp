// String table of the ODF compiler (module 53, "an").  The texts of the
// findings in a design are formatted with their argument (a name, or none)
// and the design's path, then shown after "Line %ld, File %s:" as E 53/47
// or W 53/48.

#include "mw/mw_resource.h"
#include "odftonet/an.h"

namespace {

// qls-string-table: module=53
const MwStringEntry kAnStrings[] = {
    {0, "ODF Compiler"},
    {1, "AN"},
    {2, "\1FAN 2\2Can't open or create file '%s'"},
    {3, "\1FAN 3\2The ODF parser failed: %s"},
    {4, "\1EAN 4\2Bidirectional pin '%s' is given two different pin numbers"},  // qls-extra-args
    {5, "\1EAN 5\2VCC cannot be the output of a network statement"},  // qls-extra-args
    {6, "\1EAN 6\2GND cannot be the output of a network statement"},  // qls-extra-args
    {7, "\1EAN 7\2Node '%s' is not driven by anything"},  // qls-extra-args
    {8, "\1EAN 8\2Node '%s' is driven more than once"},  // qls-extra-args
    {9, "\1EAN 9\2The outputs of the statement do not fit its primitive"},  // qls-extra-args
    {10, "\1EAN 10\2The arguments of the statement do not fit its primitive"},  // qls-extra-args
    {11, "\1EAN 11\2A gate takes at most 12 named arguments"},  // qls-extra-args
    {12, "\1EAN 12\2Node name '%s' holds a character other than a letter, digit, '_', '.' or '~'"},  // qls-extra-args
    {13, "\1EAN 13\2Pin '%s' is not declared as a pin of the kind the statement needs"},  // qls-extra-args
    {14, "\1EAN 14\2Pin name '%s' is longer than 10 characters; its first 10 are used"},  // qls-extra-args
    {15, "\1EAN 15\2Node name '%s' is longer than 10 characters; its first 10 are used"},  // qls-extra-args
    {16, "\1EAN 16\2Pin '%s' is declared more than once"},  // qls-extra-args
    {17, "\1EAN 17\2Pin '%s' is not read by any statement"},  // qls-extra-args
    {18, "\1EAN 18\2Pin '%s' is not driven by any statement"},  // qls-extra-args
    {19, "\1EAN 19\2Input pin '%s' is read by more than one statement"},  // qls-extra-args
    {20, "\1EAN 20\2Output pin '%s' is driven by more than one statement"},  // qls-extra-args
    {21, "\1EAN 21\2Line %d, File %s:\nSyntax error: %s"},
    {22, "\1MAN 22\2A '.' in a node name is read as '_'"},
    {23, "\1MAN 23\2Line %d, File %s:\nPrimitive %s drives its pin all the time and reads back its own output"},
    {24, "\1AAN 24\2It is compiled as %s"},
    {25, "\1MAN 25\2Node '%s' reads input pin '%s'"},
    {26, "\1MAN 26\2Node '%s' bears the name of a pin; it is renamed '%s'"},
    {27, "\1WAN 27\2The replacement pin name is cut to '%s'"},  // qls-extra-args
    {28, "\1WAN 28\2Buried output '%s' is not a pin; its pin number is ignored"},  // qls-extra-args
    {29, "\1IAN 29\2Can't write the header of netlist file '%s'"},
    {30, "\1IAN 30\2The record array of the design is full"},
    {31, "\1IAN 31\2A record of the netlist is longer than 16000 bytes"},
    {36, "\1IAN 36\2A pin stub was asked for a record that is not a pin"},
    {42, "\1IAN 42\2The ODF grammar table is damaged: %s"},
    {44, "\1DAN 44\2Errors were found: nothing is written"},
    {47, "\1EAN 47\2%s"},
    {48, "\1WAN 48\2%s"},
    {49, "\1EAN 49\2The header text of the design is longer than its netlist's title record holds (%d characters)"},
    {50, "\1EAN 50\2The design has more names than its netlist's symbol table holds (%d bytes)"},
    {51, "\1EAN 51\2The default symbol or include file cannot be made: %s"},
};

}  // namespace

// Registers the table on the first call and returns at once on later ones, so more than one entry
// point may call it. Each entry of the table carries its own number, and the numbers have gaps: 31
// is followed by 36, so the entry at array index 32 has number 36. A new text needs a free number
// of its own, whatever its place in the array.
void an_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so a call that throws or leads back here does not register the
  // table a second time.
  done = true;
  // Texts shown through an_handle_error are formatted with two arguments, the name and then the
  // design's path. Number 7 has one %s, which takes the name and leaves the path over; number 5
  // uses neither. A %d as first placeholder of such a text would be handed a pointer. The \1 and
  // \2 in the texts are octal escapes: a text starting with a digit from 0 to 7 right after \2
  // would be swallowed into the escape.
  MwRegisterStringTable(MwModuleInstance("an"), kAnStrings);
}
