// The string table of the clipboard module (module 36).  String 0 is the
// title of its boxes, string 1 its prefix; each message text starts with
// its hidden help name.

#include "clpw/clp.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=36
const MwStringEntry kClpStrings[] = {
    {0, "Clipboard"},
    {1, "CLP"},
    {2, "\1ICLP2\2Can't open the clipboard"},
    {3, "\1ICLP3\2Can't register the program's clipboard formats"},
    {4, "\1ICLP4\2The clipboard has no data of the format %s"},
    {7, "\1ICLP7\2No data was given to put on the clipboard"},
    {10, "\1ICLP10\2The clipboard gave no data for the format %s"},
};

}  // namespace

void clp_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("clp"), kClpStrings);
}
