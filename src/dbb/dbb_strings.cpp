// String table of the database builder (module 94, "dbb").

#include "dbb/dbb.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=94
const MwStringEntry kDbbStrings[] = {
    {0, "Database Builder"},
    {1, "DBB"},
    {2, "\1FDBB 2\2No device family is assigned to the project"},
    {3, "\1FDBB 3\2Too many hierarchy nodes"},
    {4, "\1FDBB 4\2Hierarchy path of the instance is longer than 960 characters"},
    {5, "\1FDBB 5\2Port '%s' and pin '%s' don't match: one is an input and the other an output"},
    {6, "\1FDBB 6\2Netlist file '%s' is read-only and was written by another version -- make it writable"},
    {7, "\1FDBB 7\2Netlist file '%s' is read-only and out of date -- make it writable"},
    {11, "\1FDBB 11\2Design file '%s' does not exist"},
    {13, "\1EDBB 13\2Node '%s' has no driver: its wires, pins and ports form a loop"},
    {14, "\1EDBB 14\2Output or bidirectional pin '%s' has no source"},
    {15, "\1EDBB 15\2Primitive '%s' has an unconnected input: %s"},
    {16, "\1EDBB 16\2Instance '%s' has %d ports, but its design has only %d pins"},
    {17, "\1EDBB 17\2Input port '%s' is not connected and its pin has no default value"},
    {18, "\1EDBB 18\2Design of the instance has no pin for port '%s'"},
    {19, "\1EDBB 19\2Input pin '%s' is not connected and has no default value"},
    {21, "\1EDBB 21\2State '%s' does not exist in state machine '%s'"},
    {22, "\1EDBB 22\2State machine drives output pin '%s' directly"},
    {23, "\1EDBB 23\2'%s' does not refer to a state machine"},
    {24, "\1EDBB 24\2Device family '%s' of design '%s' is not known"},
    {29, "\1EDBB 29\2State machine '%s' can't be used as an input of a primitive"},
    {30, "\1EDBB 30\2Name '%s' is longer than 32 characters"},
    {31, "\1EDBB 31\2'%s' is not the source file of a design"},
    {32, "\1EDBB 32\2More than one primitive has the name '%s'"},
    {45, "\1EDBB 45\2Netlist of design file '%s' is still older than the file after the extraction"},
    {47, "\1MDBB 47\2%s is set to %s in the ini file"},
    {50, "\1MDBB 50\2Logic is implemented in embedded arrays automatically"},
    {64, "\1WDBB 64\2'%s' can't be used as a parameter -- ignored"},
    {89, "\1WDBB 89\2Parameter '%s' is not declared by the design of instance '%s'"},
    {91, "\1WDBB 91\2Logic option %s assigned to '%s' is not used"},
    {94, "\1IDBB 94\2Problem loading the hierarchy at '%s'"},
    {95, "\1IDBB 95\2Internal error in %s at line %d"},
    {96, "\1IDBB 96\2Check '%s' failed in %s at line %d"},
    {100, "\1IDBB 100\2Netlist file holds a record it can't hold: %s"},
    {102, "\1IDBB 102\2Record %d can't be deleted: %s"},
    {105, "\1IDBB 105\2Driver trace met a record of type %s: %s"},
    {120, "\1IDBB 120\2There is no compiler options record"},
    {128, "\1IDBB 128\2Unknown design source type %d"},
    {130, "\1DDBB 130\2Database Builder %s"},
    {131, "\1DDBB 131\2%s"},
    {133, "\1DDBB 133\2%s %s"},
    {134, "\1DDBB 134\2%s: %ld"},
    {135, "\1DDBB 135\2%s"},
    {136, "\1DDBB 136\2Extracted %s"},
    {137, "\1DDBB 137\2%s %s = %s"},
    {138, "\1DDBB 138\2%s %s"},
    {139, "\1DDBB 139\2%s %s (mask %x, id %d)"},
    {150, "\1ADBB 150\2record of type %d (%s) in '%s'"},
    {151, "\1ADBB 151\2record %d"},
    {153, "\1ADBB 153\2netlist description %d of design '%s'"},
    {160, "\1EDBB 160\2Can't extract design file '%s': the %s (%s) is not available in this build"},
    {161, "\1EDBB 161\2The %s of the Database Builder (%s) is not available in this build"},
    {162, "\1EDBB 162\2The %s wrote no netlist file for design file '%s'"},
};

}  // namespace

// Hands the module's message table to the string resources once per process, whatever number of
// callers ask for it. An entry's id is the key for looking up its text, and from id 2 on the same
// number is repeated inside the text, so the two have to change together. The ids have gaps, for
// example from 7 to 11, so an id is not an index into the array. The conversions in a text fix the
// number, order and types of the arguments its callers pass: entry 16 takes a string and then two
// ints, entry 134 a string and then a long.
void dbb_register_string_table() {
  static bool done = false;
  if (done) return;
  // The flag goes up before the registration and not after it, so a call that comes back here
  // while the table is being registered returns at once instead of registering it a second time.
  done = true;
  // The array has static storage and outlives every caller, so a reference to it stays valid until
  // the program ends. In its texts \1 and \2 are octal escapes, which take up to three octal
  // digits: a message starting with a digit from 0 to 7 right after \2 would lose that digit to
  // the escape.
  MwRegisterStringTable(MwModuleInstance("dbb"), kDbbStrings);
}
