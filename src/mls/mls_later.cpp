// The steps of multi-level synthesis that later work builds: cascade
// chains and sum-carry merging of the look-up-table mapping.  Until they
// are built, each reports that it is not available, which counts as an
// error of the run: the write-back is then skipped and the compile fails.

#include "cmpw/cmp.h"
#include "database/db_types.h"
#include "mls/mls_internal.h"

namespace {

void unavailable(const char* subsystem, const char* service) {
  ++mls_number_of_errors_reported;
  cmp_service_unavailable(subsystem, service);
}

constexpr const char* kCascadeChains = "cascade chains";
constexpr const char* kCarryMerging = "carry and sum merging";

}  // namespace

// --- Look-up-table mapping -------------------------------------------------------------------------

// Chains of the design's own CASCADE and CARRY primitives, and sum-carry
// merging, are not built yet: a network that has them cannot be mapped.
void mls_process_user_cascades() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->db_type == DBRT_CASCADE) return unavailable(kCascadeChains, "mls_process_user_cascades");
}
void mls_munch_all_cascades() {}
void mls_merge_sum_and_carry() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (mls_is_carry(n)) return unavailable(kCarryMerging, "mls_merge_sum_and_carry");
}
void mls_reduce_all_trivial_cascades() {}
