// String table of the assignment store and its file reader (module 96).

#include "acf/acf_messages.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=96
const MwStringEntry kAcfStrings[] = {
    {0, "ACF Database"},
    {1, "ACF"},
    {2, "\1EACF 2\2%s, line %d: syntax error at '%s'"},
    {3, "\1EACF 3\2%s, line %d: '%s' is not a variable of section %s"},
    {4, "\1EACF 4\2%s, line %d: value '%s' is not allowed for '%s'"},
    {5, "\1EACF 5\2%s, line %d: unknown section '%s'"},
    {6, "\1EACF 6\2%s, line %d: section %s needs an identifier"},
    {7, "\1EACF 7\2%s, line %d: identifier '%s' is not allowed for section %s"},
    {8, "\1EACF 8\2%s, line %d: '%s' needs a node name"},
    {9, "\1EACF 9\2%s, line %d: node name '%s' is not allowed here"},
    {10, "\1WACF 10\2%s, line %d: '%s = %s' is already assigned"},
    {11, "\1WACF 11\2%s, line %d: '%s : %s = %s' is already assigned"},
    {12, "\1WACF 12\2%s, line %d: '%s' already has another value; '%s' is ignored"},
    {13, "\1WACF 13\2%s, line %d: '%s : %s' already has another value; '%s' is ignored"},
    {14, "\1SACF 14\2File '%s' has errors: correct them, or let the assignments be written over it"},
    {16, "\1SACF 16\2Can't write assignment file '%s': %s"},
    {17, "\1SACF 17\2Can't open assignment file '%s'"},
    {18, "\1EACF 18\2Assignment refused (%s): %s"},
    {19, "\1WACF 19\2Assignment '%s' holds a character an assignment file cannot hold; it is not written"},
};

}  // namespace

// Hands kAcfStrings to the message resources under the instance of the "acf" module. It may be
// called from several places, since the calls after the first return at once. The array has static
// storage, so its rows stay valid for the rest of the run.
void acf_register_string_table() {
  static bool done = false;
  // The flag outlives the call, so the table is registered at most once in a process.
  if (done) return;
  // Set before the registration, so a call that came back here from inside it would return instead
  // of registering again.
  done = true;
  MwRegisterStringTable(MwModuleInstance("acf"), kAcfStrings);
}
