// The string table of the vector-file module (module 70).  String 0 is the
// module's title, string 1 its prefix; every other text starts with its
// hidden help name.  Texts 49 to 55 carry a line the module has already
// built ("File '...': ...").

#include "mw/mw_resource.h"
#include "vec/vec_internal.h"

namespace {

// qls-string-table: module=70
const MwStringEntry kVecStrings[] = {
    {0, "Vector File"},
    {1, "VEC"},
    {2, "\1IVEC2\2%s, %s: a channel-file call failed"},
    {3, "\1IVEC3\2Grammar parser: %s"},
    {4, "\1IVEC4\2%s: the statement carries no readable text"},
    {5, "\1IVEC5\2%s: the radix is not B, O, D or H"},
    {7, "\1IVEC7\2Level %d cannot be written by %s"},
    {10, "\1IVEC10\2%s: the statement has no word"},
    {11, "\1IVEC11\2%s: a time beyond the largest simulation time"},
    {12, "\1IVEC12\2%s: a time below zero"},
    {13, "\1IVEC13\2Grammar parser error outside a conversion: %s"},
    {14, "\1IVEC14\2%s was called without a callback"},
    {15, "\1IVEC15\2Too many vector or table file conversions at once"},
    {16, "\1IVEC16\2Message of unexpected kind %d in %s"},
    {17, "\1FVEC17\2%s"},
    {18, "\1FVEC18\2A pattern holds too many transitions for one channel"},
    {19, "\1FVEC19\2Group '%s' has more than 256 members"},
    {20, "\1FVEC20\2Too many channels and groups for the display table (at most 4095)"},
    {21, "\1EVEC21\2Channel file '%s' is in use by another tool and cannot be changed now"},
    {22, "\1EVEC22\2Channel file '%s' could not be locked for editing"},
    {23, "\1EVEC23\2'%s' is not a valid time (default unit %s)"},
    {24, "\1IVEC24\2Grammar table: %s"},
    {25, "\1EVEC25\2%s"},
    {27, "\1WVEC27\2Group '%s' is already declared; this definition is ignored"},
    {28, "\1EVEC28\2Pattern row is missing or incomplete"},
    {29, "\1EVEC29\2'%s' is not a row time: a time ends with '>'"},
    {30, "\1EVEC30\2Row time %s is not after the previous row time %s"},
    {31, "\1EVEC31\2PATTERN without an INPUTS, OUTPUTS or BURIED list"},
    {32, "\1EVEC32\2'%s' is neither a %s value nor a known state name"},
    {33, "\1EVEC33\2A repeated pattern needs STOP after START and after 0, and an INTERVAL above 0"},
    {34, "\1EVEC34\2'%s' is not a declared node%s"},
    {35, "\1EVEC35\2%s is given twice"},
    {36, "\1EVEC36\2Group '%s' has an input member"},
    {37, "\1EVEC37\2Pattern rows have input values but no INPUTS list is declared"},
    {38, "\1EVEC38\2Pattern rows have output values but no OUTPUTS or BURIED list is declared"},
    {39, "\1WVEC39\2Simulator netlist '%s' could not be locked for reading; it is not used"},
    {40, "\1WVEC40\2Simulator netlist '%s' could not be loaded; it is not used"},
    {41, "\1WVEC41\2Node '%s' is not in the simulator netlist"},
    {42, "\1WVEC42\2The simulator netlist has no %s pin '%s'"},
    {43, "\1WVEC43\2Group '%s' is declared but no node list names it"},
    {44, "\1WVEC44\2Pattern overwrites values of %s channel '%s' at %s"},
    {45, "\1WVEC45\2Input %s '%s' is declared but no pattern gives it values"},
    {46, "\1MVEC46\2State name '%s' has the value of state name '%s'; it is not added"},
    {47, "\1SVEC47\2Vector file '%s' was not converted"},
    {48, "\1SVEC48\2Channel file '%s' could not be locked for reading"},
    {49, "\1MVEC49\2%s"},
    {50, "\1WVEC50\2%s"},
    {51, "\1EVEC51\2%s"},
    {52, "\1FVEC52\2%s"},
    {53, "\1SVEC53\2%s"},
    {54, "\1HVEC54\2%s"},
    {55, "\1DVEC55\2%s"},
    {56, "\1EVEC56\2Channel file '%s' holds a group of more than 256 members: no table file is written"},
    {57, "\1EVEC57\2Channel file '%s' holds a state machine inside a group: no table file is written"},
    {58, "\1EVEC58\2Channel file '%s' holds a level from 4 to 31: no table file is written"},
    {59, "\1EVEC59\2Channel file '%s' holds a group value its radix cannot show: no table file is written"},
};

}  // namespace

// Hands the module's texts to the resource layer under the "vec" module instance; calls after the
// first return without doing anything, so more than one entry point may call it. Message codes
// lean on the numbers in the table: VEC_E_TBL_GROUP_TOO_BIG in vec_tbl.cpp is 0x45460038, whose
// low 16 bits, 0x38, are 56, the number of the text about a group of more than 256 members. Codes
// ending in 0x39, 0x3A and 0x3B pair with 57, 58 and 59 in the same way, so renumbering a text
// means changing its code too.
void vec_register_string_table() {
  // Static, so the flag starts false and keeps its value between calls for the life of the
  // process; nothing here sets it back, so the table is not registered a second time.
  static bool done = false;
  if (done) return;
  // Set before the registration rather than after it, so that a call arriving back here from
  // within the registration returns at the test above instead of registering again.
  done = true;
  // The table is a constant array at namespace scope, so its entries and their texts outlive this
  // call. Each entry carries its own number, which leaves the gaps at 6, 8, 9 and 26 harmless to
  // the order of the rest: a text's position in the array is not its number.
  MwRegisterStringTable(MwModuleInstance("vec"), kVecStrings);
}
