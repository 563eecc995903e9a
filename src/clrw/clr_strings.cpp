// The colour module's string table (module 60, "clr").  String 0 is the
// module's title, string 1 its prefix; the rest are its message texts, each
// with its hidden help name.

#include "clrw/clr_internal.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=60
const MwStringEntry kClrStrings[] = {
    {0, "Colors"},
    {1, "CLR"},
    {2, "\1ICLR2\2A brush of the Color Palette dialog could not be released"},
    {3, "\1ICLR3\2Colour asked for the unknown screen object %d"},
};

}  // namespace

void clr_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("clr"), kClrStrings);
}
