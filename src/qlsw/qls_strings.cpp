// The shell's string table (module 1).  String 0 is the product's title for
// box captions, string 1 its prefix; the rest are the texts of the shell's
// message ids, each with its hidden help name.

#include "mw/mw_resource.h"
#include "qlsw/qls.h"

namespace {

// qls-string-table: module=1
const MwStringEntry kQlsStrings[] = {
    {0, "Quellis"},
    {1, "QLS"},
    {2, "\1PQLS2\2The file %s has changed. Save the changes?"},
    {3, "\1PQLS3\2The settings of the file %s have changed. Save them?"},
    {4, "\1PQLS4\2The file %s and its settings have changed. Save the changes?"},
    {5, "\1PQLS5\2Files of the project have changed. Save the project?"},
    {6, "\1PQLS6\2The file %s is not part of the current project. Make %s the project?"},
    {7, "\1YQLS7\2The project's top design is a %s file but is recorded as a %s design. Record the new kind?"},
    {8, "\1QQLS8\2Make %s the current project?"},
    {9, "\1QQLS9\2Quit Quellis?"},
    {10, "\1SQLS10\2%s %s"},
    {11, "\1SQLS11\2%s %s\n\n%s %s"},
    {12, "\1SQLS12\2The system resource display cannot be started: no timer is free"},
    {34, "\1SQLS34\2The obsolete assignments of the project were converted"},
    {35, "\1SQLS35\2The project's assignment file is open and changed in a text editor; save or close it first"},
    {36, "\1SQLS36\2%s %s found no hierarchy display module; the project hierarchy cannot be shown"},
    {37, "\1SQLS37\2The %s is not part of this Quellis"},
    {39, "\1SQLS39\2Can't load the module %s"},
    {40, "\1SQLS40\2Can't open the project %s; the previous project stays current"},
    {41, "\1SQLS41\2Can't find the file %s in the project hierarchy"},
    {42, "\1SQLS42\2Can't load the file %s into its editor"},
    {43, "\1SQLS43\2Can't update the project hierarchy for the file %s"},
    {44, "\1SQLS44\2The editor could not save the file %s"},
    {45, "\1SQLS45\2Can't write the file %s under this name; choose another name"},
    {46, "\1SQLS46\2Can't read the file %s"},
    {47, "\1SQLS47\2The tool window could not be brought to the front"},
    {48, "\1SQLS48\2Can't open the project %s either; no project could be made current"},
    {50, "\1YQLS50\2Quellis must close. Save the changes to %s first?"},
    {60, "\1SQLS60\2%s is not available in this build of Quellis"},
    {61, "\1SQLS61\2The %s module is not available in this build of Quellis"},
};

}  // namespace

// Ties the table to the program's instance so that the shell's message ids have their texts. The
// low 16 bits of such an id are the entry number: kNoHierarchyDisplay, 0x53010024, is S/1/36
// because 0x24 is 36, and the two %s of entry 36 take the "Quellis" and "for UNIX" that
// check_windowed_modules passes. Renumbering an entry, or changing the count or order of its %s,
// therefore means changing the callers too. qls_main runs this before it chooses between batch and
// windowed mode.
void qls_register_string_table() {
  static bool done = false;
  // The flag is never cleared, so a repeated call leaves the first registration as it is.
  if (done) return;
  done = true;
  // A null name yields the handle of the program itself, the same instance qls_main passes to both
  // modes. The array has static storage, so its entries stay valid for the whole run.
  MwRegisterStringTable(GetModuleHandleA(nullptr), kQlsStrings);
}
