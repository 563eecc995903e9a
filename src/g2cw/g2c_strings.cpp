// String table of the schematic extractor (module 12, "g2c").

#include "g2cw/g2c.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=12
const MwStringEntry kG2cStrings[] = {
    {0, "Schematic Netlist Extractor"},
    {1, "G2C"},
    {7, "\1EG2C 7\2Pin name '%s' differs from the name of the node it is on (%s)"},
    {8, "\1EG2C 8\2The node already has another name: '%s' cannot name it too"},
    {9, "\1EG2C 9\2Input '%s' (%s) is not driven by anything"},
    {10, "\1EG2C 10\2'%s' (%s) is a reserved name: VCC and GND cannot name a pin or a line"},
    {11, "\1EG2C 11\2Subdesign symbol %s has a second symbol name '%s'"},
    {12, "\1EG2C 12\2Pin name '%s' is used by more than one pin: %s and %s"},
    {13, "\1EG2C 13\2Name '%s' (%s) is not a valid name"},
    {14, "\1EG2C 14\2Name '%s' (%s) names more than one bit but is on a node line"},
    {15, "\1EG2C 15\2Name '%s' (%s) has an index above 255"},
    {16, "\1EG2C 16\2Device '%s' in the title block of %s is not a known part"},
    {17, "\1EG2C 17\2Subdesign '%s' (%s) has inputs but no outputs"},
    {19, "\1EG2C 19\2Outputs '%s' (%s) and '%s' (%s) drive the same node"},
    {20, "\1EG2C 20\2Port '%s' (%s) touches a bus line where other lines meet"},
    {21, "\1EG2C 21\2The width of '%s' (%s) does not match the width of its node"},
    {22, "\1EG2C 22\2'%s' (%s) is on a bus that joins differently named buses"},
    {23, "\1EG2C 23\2Symbol '%s' (%s) lies on top of another symbol"},
    {24, "\1EG2C 24\2Connected pin '%s' (%s) is joined to a node that is not a pin"},
    {25, "\1EG2C 25\2Design %s: '%s' is not a valid macrofunction name"},
    {26, "\1EG2C 26\2Expression '%s' cannot be evaluated%s"},
    {27, "\1EG2C 27\2Outputs of buses are tied together: '%s' (%s)"},
    {28, "\1EG2C 28\2Parameter '%s' is defined more than once"},
    {29, "\1EG2C 29\2Parameter '%s' is not defined; its value is taken as '%s'"},
    {30, "\1EG2C 30\2Inversion text '%s' of %s is not valid: use F* or hexadecimal digits 0-9 and A-F"},
    {31, "\1WG2C 31\2Symbol '%s' (%s) has no connected output"},
    {32, "\1WG2C 32\2Primitive '%s' (%s) drives nothing; it is left out of the netlist"},
    {33, "\1WG2C 33\2Pin %s has the default value '%s', which is not VCC or GND; it is ignored"},
    {34, "\1WG2C 34\2Device '%s' in the title block of %s is not a known part; it is ignored"},
    {35, "\1WG2C 35\2Value '%s' of the title block's first option field (%s) must be ON or OFF; it is ignored"},
    {36, "\1WG2C 36\2Value '%s' of the title block's second option field (%s) must be ON or OFF; it is ignored"},
    {37, "\1WG2C 37\2Subdesign symbol %s has no symbol name"},
    {38, "\1WG2C 38\2No bus at the junction of '%s' includes every name of the junction"},
    {39, "\1WG2C 39\2Symbol '%s' (%s) overlaps another symbol"},
    {40, "\1WG2C 40\2%s"},
    {41, "\1WG2C 41\2Value of parameter '%s' ('%s') cannot be evaluated"},
    {45, "\1IG2C 45\2Net construction met a value it does not know"},
    {46, "\1IG2C 46\2The drawing checks met a component type they do not know"},
    {47, "\1IG2C 47\2The netlist output met a stub or record kind it does not know"},
    {49, "\1IG2C 49\2The drawing database failed with a status the extractor does not know"},
    {50, "\1IG2C 50\2A name or wire lookup failed"},
    {51, "\1IG2C 51\2A table of the extractor was addressed outside its entries"},
    {52, "\1IG2C 52\2An error class code is not known"},
    {53, "\1IG2C 53\2A record type has no component type"},
    {55, "\1IG2C 55\2The netlist was written while no netlist file was open"},
    {56, "\1IG2C 56\2Check '%s' failed in %s, line %d"},
    {57, "\1FG2C 57\2%s"},
    {58, "\1FG2C 58\2Drawing file '%s' is damaged: %s"},
};

}  // namespace

void g2c_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so a call that comes back here while the table is being
  // registered returns at once. It is not cleared again, so the table is handed over at most once.
  done = true;
  // The table has static storage, so its rows last as long as the process. The conversions in a
  // text fix the arguments it needs: 19 takes four strings, 56 takes two strings and an int. A
  // digit from 0 to 7 directly after \2 would be read as part of the octal escape, so a text must
  // not begin with one unless the literal is split there.
  MwRegisterStringTable(MwModuleInstance("g2c"), kG2cStrings);
}
