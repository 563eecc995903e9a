// String table of the interconnect router (module 69, "mux").

#include "mux/mux.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=69
const MwStringEntry kMuxStrings[] = {
    {0, "Interconnect Router"},
    {1, "MUX"},
    {2, "\1IMUX 2\2Internal error in %s at line %d: %s"},
    {4, "\1IMUX 4\2Internal error: unexpected value %d of '%s' at line %d of %s"},
    {5, "\1IMUX 5\2Internal error: check '%s' failed at line %d of %s"},
    {6, "\1IMUX 6\2Internal error: check '%s' failed at line %d of %s for cell %s (number %d, id %d)"},
    {7, "\1IMUX 7\2Internal error in %s at line %d: routing element %s is reserved for cell %s (number %d, id %d), "
        "not for cell %s (number %d, id %d)"},
    {8, "\1DMUX 8\2%s"},
    {9, "\1MMUX 9\2Project %s sets %s to %s for the interconnect router"},
    {10, "\1MMUX 10\2The ini file sets %s to %s for the interconnect router"},
    {11, "\1WMUX 11\2Setting %s is %s, which is neither ON nor OFF; the router uses its default %s"},
};

}  // namespace

// The flag makes later calls return at once, so the table is handed over only once in the life of
// the process.
void mux_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  // The low half of a router message id is the entry number and the next byte the module:
  // MUX_I_CHECK, 0x49450005, is module 0x45 = 69, entry 5. An entry's placeholders must keep the
  // order and types of the arguments its callers pass.
  MwRegisterStringTable(MwModuleInstance("mux"), kMuxStrings);
}
