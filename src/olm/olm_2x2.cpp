// The 2x2 multiplexers in front of the LAB inputs of a LAB pair.  Their
// permutation search is not built yet: a run that meets a row line using
// them reports that it is not available and stops there; with the 2x2
// multiplexers ignored (or on a part without them) no row line uses them.

#include "olm/olm_internal.h"

void olm_init_permutation_info() {}
void olm_print_permutation_debug() {}
void olm_free_permutation_array() {}

int olm_2x2_gh_metric(olm_gh*, olm_cell*) { olm_unbuilt("olm_2x2_gh_metric"); }
void olm_assign_2x2(olm_gh*, olm_cell*) { olm_unbuilt("olm_assign_2x2"); }
void olm_unassign_2x2(olm_gh*, olm_cell*) { olm_unbuilt("olm_unassign_2x2"); }
