// Stand-ins of partitioner steps that later parts of the partitioner build:
// register packing.  The part that builds each step deletes its stand-in
// here.

#include "mpp/mpp_internal.h"

void mpp_register_packing() {}
