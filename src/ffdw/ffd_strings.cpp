// The string table of the file-type module (module 54).  String 0 is the
// title of its boxes, string 1 its prefix; the rest are its message texts,
// each with its hidden help name.

#include "ffdw/ffd.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=54
const MwStringEntry kFfdStrings[] = {
    {0, "File Manager"},
    {1, "FFD"},
    {2, "\1PFFD2\2%s already exists. Replace it?"},
    {3, "\1PFFD3\2Directory %s does not exist. Create it?"},
    {4, "\1SFFD4\2No text editor is available: text files can't be opened"},
    {5, "\1SFFD5\2%s has no editor for files with the extension \"%s\""},
    {6, "\1SFFD6\2No editor is available for files with the extension \"%s\""},
    {7, "\1SFFD7\2%s is not an existing directory"},
    {8, "\1SFFD8\2The library list is too long (%s): at most %d characters with its end"},
    {11, "\1SFFD11\2%s is open in an editor: save under another name"},
    {12, "\1SFFD12\2Files with the extension \"%s\" are not saved by this editor"},
    {19, "\1IFFD19\2Bad file type passed to %s"},
    {20, "\1IFFD20\2%s received a command it does not know (0x%x)"},
    {24, "\1IFFD24\2No editor is available for any kind of file this dialog offers"},
    {26, "\1IFFD26\2%s received a bad editor kind%s"},
    {28, "\1IFFD28\2%s: the file-type table is inconsistent at row %d (%s)"},
    {29, "\1IFFD29\2Bad file kind %d in the file-type table (%s)"},
    {30, "\1IFFD30\2A second editor claims text design files"},
    {31, "\1IFFD31\2A second editor claims files with the extension \"%s\""},
};

}  // namespace

void ffd_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("ffd"), kFfdStrings);
}
