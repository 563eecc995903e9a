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
    {36, "\1SQLS36\2%s %s found no hierarchy display module; the project hierarchy cannot be shown"},
    {39, "\1SQLS39\2Can't load the module %s"},
    {40, "\1SQLS40\2Can't open the project %s; the previous project stays current"},
    {41, "\1SQLS41\2Can't find the file %s in the project hierarchy"},
    {42, "\1SQLS42\2Can't load the file %s into its editor"},
    {48, "\1SQLS48\2Can't open the project %s either; no project could be made current"},
    {60, "\1SQLS60\2%s is not available in this build of Quellis"},
    {61, "\1SQLS61\2The %s module is not available in this build of Quellis"},
};

}  // namespace

void qls_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(GetModuleHandleA(nullptr), kQlsStrings);
}
