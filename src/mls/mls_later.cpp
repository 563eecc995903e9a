// The step of multi-level synthesis that later work builds: cascade munching
// of the look-up-table mapping, which merges cascade chains into fewer cells.
// It only saves cells: until it is built, the chains the design and the
// mapping made stay as they are, and the mapping is complete without it.

#include "mls/mls_internal.h"

// --- Look-up-table mapping -------------------------------------------------------------------------

void mls_munch_all_cascades() {}
