// String table of the assignment layer (module 76, "hrwbdb").

#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=76
const MwStringEntry kHrwStrings[] = {
    {0, "Hierarchy Database"},
    {1, "HRWBDB"},
    {2, "\1CHRWBDB 2\2%s\nPress OK to write the current assignments over the file, or Cancel to keep it."},
    {3, "\1CHRWBDB 3\2The assignment file could not be read without errors."},
    {4, "\1SHRWBDB 4\2Chips are named after both the old and the new project name; no chip is renamed"},
    {5, "\1QHRWBDB 5\2Print %d selected file(s)?"},
    {6, "\1SHRWBDB 6\2The printer could not be set up with its own settings; its defaults are used"},
    {7, "\1IHRWBDB 7\2Index out of range in %s"},
    {8, "\1IHRWBDB 8\2Value type table failed its check in %s"},
    {9, "\1IHRWBDB 9\2Invalid argument in %s"},
    {10, "\1IHRWBDB 10\2Unexpected case in the Hierarchy Display window in %s"},
    {11, "\1IHRWBDB 11\2Unexpected case in the Hierarchy Display drawing in %s"},
};

}  // namespace

// The first call hands the table over; each later call returns without doing anything, so repeated
// calls do not register it twice.
void hrw_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set ahead of the registration, so a nested call made during it would return at the test above.
  done = true;
  // The table has static storage duration, so its entries stay valid after this function returns.
  MwRegisterStringTable(MwModuleInstance("hrwbdb"), kHrwStrings);
}
