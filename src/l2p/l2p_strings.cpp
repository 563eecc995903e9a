// String table of the programming-file converter (module 75, "l2p").

#include "l2p/l2p.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=75
const MwStringEntry kL2pStrings[] = {
    {0, "Programming File Converter"},
    {1, "L2P"},
    {2, "\1IL2P 2\2Internal error in %s, function %s"},
    {3, "\1FL2P 3\2%s"},
    {8, "\1SL2P 8\2The option register of a device in the daisy chain was changed so that the chain configures "
        "in sequence"},
    {11, "\1SL2P 11\2%s: the start address and direction put configuration data outside the 32-bit address range"},
};

}  // namespace

void l2p_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("l2p"), kL2pStrings);
}
