// String table of the compiler database (module 7, "db").  The A texts are
// arguments of the internal errors that name an invalid id, type or size.

#include "database/db.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=7
const MwStringEntry kDbStrings[] = {
    {0, "Compiler Database"},
    {1, "DB"},
    {2, "\1FDB 2\2The design needs more than 528,000 database records"},
    {3, "\1FDB 3\2Can't read database file '%s'"},  // qls-extra-args
    {4, "\1FDB 4\2Can't write database file '%s': %s"},
    {5, "\1IDB 5\2Unexpected case in %s at line %d"},  // qls-extra-args
    {6, "\1IDB 6\2Check '%s' failed in %s at line %d"},
    {7, "\1IDB 7\2%s"},
    {8, "\1IDB 8\2%s"},
    {9, "\1IDB 9\2%s"},
    {10, "\1IDB 10\2%s"},
    {11, "\1IDB 11\2The text of an option record is %d characters long"},
    {12, "\1IDB 12\2More than 50 modules keep a copy of the record table"},
    {13, "\1IDB 13\2Equation slot %d can't be tested in %s"},
    {14, "\1IDB 14\2%s: %s"},  // qls-extra-args
    {15, "\1IDB 15\2Logic cell %d does not match its look-up table"},
    {16, "\1ADB 16\2Can't change record %d to type %d"},
    {17, "\1ADB 17\2Can't copy record %d (%d records still to copy)"},
    {18, "\1ADB 18\2Memory taken for the database was not given back"},
    {19, "\1ADB 19\2Can't search after record %d for type %d"},
    {20, "\1ADB 20\2Can't search for assignable records after record %d"},
    {21, "\1ADB 21\2Can't find the assignment of record %d"},
    {22, "\1ADB 22\2Can't free record %d"},
    {23, "\1ADB 23\2The database holds no netlist descriptor"},
    {24, "\1ADB 24\2Can't get the name of record %d"},
    {25, "\1ADB 25\2Can't get the hierarchy of instance %d"},
    {26, "\1ADB 26\2Can't get the hierarchy of record %d"},
    {27, "\1ADB 27\2Can't find the netlist of record %d"},
    {28, "\1ADB 28\2The database holds no netlist descriptor for its part record"},
    {29, "\1ADB 29\2Can't compose the name of record %d"},
    {30, "\1ADB 30\2Can't read name %u of record %d"},
    {31, "\1ADB 31\2Can't locate record %d"},
    {32, "\1ADB 32\2Can't create a record of type %d and %u bytes"},
    {33, "\1ADB 33\2Can't search for records after record %d"},
    {34, "\1ADB 34\2Can't find a hierarchy node when %s"},
    {35, "\1ADB 35\2Can't count records of type %d"},
    {37, "\1ADB 37\2Can't get the size of record %d"},
    {38, "\1ADB 38\2Record %d can't be entered in the type index"},
    {40, "\1DDB 40\2Compiler database %s"},
    {41, "\1DDB 41\2Check '%s' failed in %s at line %d"},
    {42, "\1FDB 42\2Netlist file '%s' is damaged at byte %ld: %s"},
    {43, "\1EDB 43\2Device option SECURITY_BIT has the value '%s'; only ON or OFF is allowed"},
};

}  // namespace

// Registers kDbStrings for the "db" module. Both db_DllEntry and db_begin call it, so repeated
// calls have to be harmless. The callers' variable arguments must match the placeholders in
// number, order and type: text 32 has %d and then %u, so it needs a signed and then an unsigned
// value.
void db_register_string_table() {
  // Nothing clears this flag, so a db_begin after db_end finds the table registered and does not
  // add it again.
  static bool done = false;
  if (done) return;
  // Set before registering, so a nested call would return at once.
  done = true;
  // Some texts repeat limits kept elsewhere, and both places must change together: the 50 modules
  // in text 12 are kMaxCopies in db_store.cpp, and the record limit in text 2 is tested there
  // against DB_MAX_BLOCKS.
  MwRegisterStringTable(MwModuleInstance("db"), kDbStrings);
}
