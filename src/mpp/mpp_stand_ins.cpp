// Stand-in of the partitioner step a later part builds: register packing.
// Until it lands no pair is packed, which leaves every cell a cell of its
// own.  The part that builds it deletes this file.

#include "mpp/mpp_internal.h"

void mpp_register_packing() {}
