// String table of the names database (module 90).

#include "nam/nam_messages.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=90
const MwStringEntry kNamStrings[] = {
    {0, "Names Database"},
    {1, "NAM"},
    {2, "\1SNAM 2\2Node name '%s' is not legal: a name holds only letters, digits and the characters _ | : . - ~ / [ ]"},
    {3, "\1INAM 3\2Names database check '%s' failed in %s at line %d"},
    {4, "\1INAM 4\2Unexpected case in the names database, %s at line %d"},
    {6, "\1DNAM 6\2Node name '%s' is not equivalent to any primitive name"},
    {8, "\1SNAM 8\2Can't write names database '%s': it holds %d names, and its file can hold at most %d"},
    {9, "\1ENAM 9\2Node '%s' already has the location row %d, column %d; row %d, column %d is not stored"},
    {10, "\1ENAM 10\2RAM node '%s' would occupy %d embedded cells; it must occupy 1 to 255"},
    {11, "\1ENAM 11\2Node '%s' is not a RAM node and can't occupy embedded cells"},
    {12, "\1ENAM 12\2Primitive names '%s' and '%s' can't name the same node"},
};

}  // namespace

void nam_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("nam"), kNamStrings);
}
