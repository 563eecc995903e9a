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
    {4, "\1YL2P 4\2%s is already in the list of files to combine.  Add it again?"},
    {5, "\1SL2P 5\2A bit-slice configuration holds at most %d files"},
    {6, "\1SL2P 6\2The files to combine must all be for devices of one family"},
    {7, "\1SL2P 7\2The configuration EPROM %s cannot configure %s devices"},
    {8, "\1SL2P 8\2The option register of a device in the daisy chain was changed so that the chain configures "
        "in sequence"},
    {10, "\1SL2P 10\2Every configuration of a bit-slice file must hold the same number of files"},
    {11, "\1SL2P 11\2%s: the start address and direction put configuration data outside the 32-bit address range"},
};

}  // namespace

void l2p_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("l2p"), kL2pStrings);
}
