// String table of the old-project conversion (module 93).

#include "bak/bak.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=93
const MwStringEntry kBakStrings[] = {
    {0, "Old Project Conversion"},
    {1, "BAK"},
    {2, "\1SBAK 2\2Can't read the old assignments of text design file '%s': its conversion compile failed"},
    {3, "\1SBAK 3\2Can't convert the old assignments of '%s'"},
    {4, "\1YBAK 4\2Text design file '%s' holds assignments in the format of an older release. Convert them into "
        "the project's assignment file and comment them out in the file?"},
    {5, "\1IBAK 5\2Internal error in the old-project conversion: %s, %s, line %d"},
    {6, "\1IBAK 6\2Check '%s' of the old-project conversion failed: %s, %s, line %d"},
    {7, "\1IBAK 7\2The old-project conversion did not release %d bytes in %d blocks"},
    {12, "\1IBAK 12\2Internal error of the pin-file parser: %s"},
    {14, "\1IBAK 14\2Can't start the pin-file grammar table '%s' (extension %s)"},
    {16, "\1SBAK 16\2%s"},
    {17, "\1WBAK 17\2%s: the old assignment %s is not converted: %s"},
    {18, "\1SBAK 18\2%s, line %d: %s"},
    {19, "\1SBAK 19\2Can't convert the old assignments of '%s': %s is not available in this build"},
    {20, "\1SBAK 20\2The old project '%s' was not converted: its source files are left as they were"},
};

}  // namespace

// Hands the table to the resource layer once per process. The static flag is set before the
// registration, so a second call returns without registering the table again. The table has static
// storage and so outlives every caller. Its numbers select the texts, and the conversion
// specifiers in a text fix the count, order and types of the arguments a caller must pass: text 14
// takes two strings, text 7 two integers.
void bak_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("bak"), kBakStrings);
}
