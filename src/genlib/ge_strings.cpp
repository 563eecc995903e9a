// String tables of the general library (module 42, "ge") and of its
// resource module (module 13, "sy"), which holds the file and box messages
// every tool shares.  String 0 is the module's title for box captions,
// string 1 its prefix; the rest are message texts with their help names.

#include "genlib/ge_module.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=42
const MwStringEntry kGeStrings[] = {
    {0, "General Library"},
    {1, "GE"},
    {2, "\1EGE 2\2Unknown logic option name \""},
    {3, "\1EGE 3\2Illegal value \""},
    {4, "\1EGE 4\2Syntax error at \""},
    {6, "\1PGE 6\2Style %s has changed. Save the changes?"},
    {7, "\1CGE 7\2Style %s exists already. Replace it?"},
    {9, "\1SGE 9\2Invalid timing requirement value '%s'"},
    {16, "\1SGE 16\2A style name may not contain '.' nor be <none>, <new> or **--Multiple Items--**"},
    {17, "\1YGE 17\2Delete style %s?"},
    {19, "\1SGE 19\2Style %s is built in and can't be deleted"},
    {18, "\1SGE 18\2Can't find '%s': there is no such file or directory"},
    {22, "\1FGE 22\2Part %s has no routing architecture file"},
    {23, "\1SGE 23\2A part of path '%s' is too long; it was cut"},
    {25, "\1WGE 25\2Can't open memory file '%s'"},
    {26, "\1WGE 26\2Memory depth %d differs from the file's DEPTH %d"},
    {27, "\1WGE 27\2Memory width %d differs from the file's WIDTH %d"},
    {28, "\1WGE 28\2Data past the end of the memory is ignored"},
    {29, "\1WGE 29\2CONTENT BEGIN without END in the memory file"},
    {30, "\1WGE 30\2The memory file holds no data"},
    {31, "\1WGE 31\2Record checksum is off by %d"},
    {32, "\1WGE 32\2Record byte count %d is not a multiple of the word's %d bytes"},
    {33, "\1EGE 33\2Address %s is not below the memory's depth"},  // qls-extra-args
    {34, "\1EGE 34\2Unexpected '%s' in the memory file"},
    {35, "\1EGE 35\2Expected '%s' but found '%s'"},
    {36, "\1EGE 36\2DEPTH %d and WIDTH %d must both be set before CONTENT BEGIN"},
    {37, "\1EGE 37\2'%c' is not a hexadecimal digit"},
    {38, "\1EGE 38\2Record with count %d needs %d characters but has %d"},
    {39, "\1EGE 39\2Letter digits are not allowed in a header value"},
    {40, "\1EGE 40\2Digits not allowed by data radix %s"},
    {41, "\1EGE 41\2Unknown record type %d"},
    {42, "\1EGE 42\2Bad extended segment address record"},
    {43, "\1EGE 43\2Bad extended linear address record"},
    {44, "\1EGE 44\2Bad end-of-file record"},
    {45, "\1IGE 45\2Check '%s' failed in %s line %d"},
    {46, "\1IGE 46\2Impossible case in %s line %d"},
    {49, "\1IGE 49\2%s: the comparison is not a consistent order"},
    {50, "\1IGE 50\2%s: too many pending sort segments"},
    {51, "\1IGE 51\2Freed memory was written to"},
    {53, "\1IGE 53\2Memory block does not belong to its section"},
    {54, "\1IGE 54\2Free memory block out of order"},
    {55, "\1IGE 55\2Memory block has a wrong previous-block link"},
    {56, "\1IGE 56\2Memory block's begin guard is damaged"},
    {57, "\1IGE 57\2Memory block's end guard is damaged"},
    {59, "\1IGE 59\2Free list is longer than the free blocks"},
    {60, "\1IGE 60\2Memory section totals are wrong"},
    {61, "\1IGE 61\2Pointer is not an allocated memory block"},
    {62, "\1IGE 62\2Freed block's end guard is damaged"},
    {63, "\1IGE 63\2%s"},
    {64, "\1IGE 64\2%s called without a compare function"},
    {65, "\1IGE 65\2%s: no memory for the sort's temporary element"},
    {66, "\1IGE 66\2Bad picture count %d for animation '%s'"},
    {67, "\1IGE 67\2%s"},
    {68, "\1IGE 68\2Unknown pin mask 0x%X"},
    {69, "\1IGE 69\2Grid package is %d pins wide but %d pins high"},
    {70, "\1IGE 70\2Pin index %d is out of range"},
    {71, "\1IGE 71\2LAB index %d is out of range"},
    {72, "\1IGE 72\2The part information file ends early"},
    {74, "\1IGE 74\2All untitled names are used up"},
    {78, "\1DGE 78\2%s"},  // qls-extra-args
    {79, "\1EGE 79\2%s"},
    {80, "\1IGE 80\2%s"},
    {81, "\1SGE 81\2Can't open directory '%s'"},
    {82, "\1SGE 82\2The path '%s' is longer than 1024 characters; it is not used"},
    {120, "\1EGE 120\2Value '%s' of logic option '%s' cannot be stored for a design; it is ignored"},
};

// qls-string-table: module=13
const MwStringEntry kSyStrings[] = {
    {1, "SY"},  // no title: boxes of the shared dialogs say just "Quellis"
    {2, "\1FSY 2\2Can't open or create file '%s'"},
    {3, "\1SSY 3\2Can't open file '%s'"},
    {4, "\1SSY 4\2Can't move file '%s' into place"},
    {5, "\1SSY 5\2Can't close file '%s'"},
    {6, "\1SSY 6\2Can't write to file '%s': it is read-only"},
    {7, "\1FSY 7\2File '%s' is not of the expected type or version"},
    {8, "\1SSY 8\2Can't read file '%s': its contents are damaged or of an unsupported version"},
    {9, "\1FSY 9\2Can't read file '%s': it ends too early"},
    {10, "\1SSY 10\2Can't read file '%s'"},
    {11, "\1FSY 11\2Can't write file '%s'"},
    {12, "\1SSY 12\2Can't write file '%s'"},
    {13, "\1FSY 13\2File '%s' is not valid: it holds a count or a value out of range"},
    {14, "\1SSY 14\2File '%s' is not a valid file of its kind"},
    {15, "\1SSY 15\2Can't overwrite '%s': the project hierarchy uses it"},
    {16, "\1FSY 16\2Out of memory"},
    {17, "\1SSY 17\2Out of memory"},
    {21, "\1SSY 21\2The file can't be both read and written"},
    {22, "\1SSY 22\2Can't write to '%s': the path is not valid"},
    {23, "\1PSY 23\2File '%s' already exists. Overwrite it?"},
    {24, "\1QSY 24\2Delete file '%s'?"},
    {25, "\1PSY 25\2Directory '%s' does not exist. Create it?"},
    {26, "\1SSY 26\2Can't create directory '%s'"},
    {27, "\1SSY 27\2Can't delete file '%s': %s"},
};

}  // namespace

// Hands both tables to the resource layer, and is their only way out of this file, since they sit
// in an unnamed namespace. Strings are known by the number in their entry, not by position: 19
// stands before 18 in the first table, and 5 and 8 are left out. A message code carries the same
// number: GE_SORT_BAD_ORDER in ge_sort.cpp is 0x492A0031, where 0x2A is module 42 and 0x31 is
// string 49, the text about an inconsistent order. Renumbering an entry therefore means changing
// the code that names it as well.
void ge_register_string_tables() {
  // The flag lasts for the whole run and starts out false before any code executes, so the first
  // call registers the tables and later calls return without doing anything.
  static bool done = false;
  if (done) return;
  // Set before the registrations rather than after them, so a call that came back here while they
  // are under way would return at once instead of registering the tables a second time.
  done = true;
  // The arrays have static storage, so their entries and texts stay valid until the program ends.
  // When editing a text, keep its conversions in step with the arguments of its callers: string 45
  // takes two texts and then a number. Take care with a text that starts with a digit from 0 to 7
  // too, because an octal escape takes up to three digits: \2 followed by 16 would be read as the
  // single character \216.
  MwRegisterStringTable(MwModuleInstance("ge"), kGeStrings);
  // The two tables use the same numbers for different texts, and only the module instance keeps
  // them apart: string 7 is the question about replacing a style in the first table and the wrong
  // file type in this one. This table has no entry 0, so nothing here supplies a title.
  MwRegisterStringTable(MwModuleInstance("sy"), kSyStrings);
}
