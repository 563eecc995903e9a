// String table of the assignment layer (module 76, "hrwbdb").

#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=76
const MwStringEntry kHrwStrings[] = {
    {0, "Hierarchy Database"},
    {1, "HRWBDB"},
    {2, "\1CHRWBDB 2\2%s\nPress OK to write the current assignments over the file, or Cancel to keep it."},
    {3, "\1CHRWBDB 3\2The assignment file could not be read without errors."},
};

}  // namespace

void hrw_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("hrwbdb"), kHrwStrings);
}
