// String table of the fit viewer (module 78, "fed").

#include "fed/fed_internal.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=78
const MwStringEntry kFedStrings[] = {
    {0, "Fit Viewer"},
    {1, "FED"},
    {2, "\1IFED 2\2Internal error in the Fit Viewer's chip model (%s, line %d)"},
    {4, "\1SFED 4\2Cell '%s' can't be moved to %s %s"},
    {5, "\1YFED 5\2Rerouting after the edit failed. Reroute the LABs that hold unrouted cells?"},
    {6, "\1SFED 6\2Rerouting the LABs that hold unrouted cells failed"},
    {7, "\1SFED 7\2No cell is named '%s'"},
};

}  // namespace

// The flag lets the table be registered once in a run, however often this is called. It is set
// before the registration. The numbers in the entries identify the messages, and their %s and %d
// must match the arguments passed.
void fed_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("fed"), kFedStrings);
}
