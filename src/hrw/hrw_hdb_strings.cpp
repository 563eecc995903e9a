// String table of the hierarchy database (module 95, "hdb") and its message
// helpers.

#include <cstdio>
#include <cstring>

#include "hrw/hrw_tree.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=95
const MwStringEntry kHdbStrings[] = {
    {0, "Hierarchy Database"},
    {1, "HDB"},
    {2, "\1IHDB 2\2Hierarchy records are inconsistent in %s at line %d"},
    {3, "\1IHDB 3\2Adding hierarchy node which already exists (%s at line %d)"},
    {4, "\1IHDB 4\2Missing argument in %s at line %d"},
    {5, "\1IHDB 5\2Unexpected case in %s at line %d"},
    {6, "\1SHDB 6\2Can't write hierarchy file '%s': %s"},
    {7, "\1SHDB 7\2Hierarchy file '%s' is damaged; the hierarchy is rebuilt from the top design"},
    {8, "\1SHDB 8\2Can't locate object '%s'"},
    {9, "\1SHDB 9\2The chips' devices belong to more than one device family; the project keeps family %s"},
    {10, "\1SHDB 10\2A schematic can't contain a symbol of its own design"},
};

// An id packs the severity letter, the module number and the message number: 0x535F000A is 0x53
// 'S', 0x5F = 95 and 0x000A = 10, the entry "SHDB 10". The low half must therefore match the
// entry's number in kHdbStrings.
constexpr msg_id kInternal2 = 0x495F0002;
constexpr msg_id kInternal3 = 0x495F0003;
constexpr msg_id kInternal4 = 0x495F0004;
constexpr msg_id kInternal5 = 0x495F0005;
constexpr msg_id kCantWrite = 0x535F0006;
constexpr msg_id kDamaged = 0x535F0007;
constexpr msg_id kCantLocate = 0x535F0008;
constexpr msg_id kFamilyConflict = 0x535F0009;
constexpr msg_id kRecursive = 0x535F000A;

// Id of the latest message reported here, 0 for none; a newer message overwrites it.
msg_id last_message = 0;

}  // namespace

// Every reporter below calls this first, so the table is registered before an id from it is used;
// the static flag makes repeated calls harmless.
void hdb_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("hdb"), kHdbStrings);
}

// unit and line fill the entry's %s and %d, in that order. A number other than 2, 3 or 4 is
// reported as 5, "Unexpected case".
void hdb_internal(int number, const char* unit, int line) {
  hdb_register_string_table();
  switch (number) {
    case 2: last_message = kInternal2; msg_msg(0, kInternal2, unit, line); break;
    case 3: last_message = kInternal3; msg_msg(0, kInternal3, unit, line); break;
    case 4: last_message = kInternal4; msg_msg(0, kInternal4, unit, line); break;
    default: last_message = kInternal5; msg_msg(0, kInternal5, unit, line); break;
  }
}

// Only 7 selects the damaged-file text; any other number, 8 included, reports that path can't be
// located.
void hdb_statement(int number, const char* path) {
  hdb_register_string_table();
  switch (number) {
    case 7: last_message = kDamaged; msg_msg(0, kDamaged, path); break;
    default: last_message = kCantLocate; msg_msg(0, kCantLocate, path); break;
  }
}

// error is an errno value, which strerror turns into the reason shown after the path.
void hdb_write_failed(const char* path, int error) {
  hdb_register_string_table();
  last_message = kCantWrite;
  msg_msg(0, kCantWrite, path, std::strerror(error));
}

void hdb_recursive_symbol() {
  hdb_register_string_table();
  last_message = kRecursive;
  msg_msg(0, kRecursive);
}

void hdb_family_conflict(const char* family) {
  hdb_register_string_table();
  last_message = kFamilyConflict;
  msg_msg(0, kFamilyConflict, family);
}

// Reading leaves the id in place, so a caller that wants to know whether one operation reported
// something must clear it beforehand.
msg_id hdb_last_message() { return last_message; }
void hdb_clear_last_message() { last_message = 0; }
