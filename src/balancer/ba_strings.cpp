// String table of the expander balancer (module 44, "ba").

#include "balancer/ba.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=44
const MwStringEntry kBaStrings[] = {
    {0, "Expander Balancer"},
    {1, "BA"},
    {3, "\1FBA 3\2The expander balancer ran out of memory for its group table"},
    {4, "\1MBA 4\2Project %s sets %s to %s for the expander balancer"},
    {5, "\1MBA 5\2The ini file sets %s to %s for the expander balancer"},
    {7, "\1EBA 7\2The expander balancer finds no device description for this family; expanders are not balanced"},
};

}  // namespace

void ba_register_string_table() {
  // Module initialization and each test's setup both call this function, so the flag outlives the
  // call: the first call registers the table, and later ones return before reaching
  // MwRegisterStringTable, which keeps the table from being registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("ba"), kBaStrings);
}
