// The steps of multi-level synthesis that later work builds: cascade
// munching of the look-up-table mapping, the
// product-term mapping and the product-term writer.
// Until they are built, each mapping reports that it is not available,
// which counts as an error of the run: the write-back is then skipped and
// the compile fails.

#include "cmpw/cmp.h"
#include "database/db_types.h"
#include "mls/mls_internal.h"

namespace {

void unavailable(const char* subsystem, const char* service) {
  ++mls_number_of_errors_reported;
  cmp_service_unavailable(subsystem, service);
}

constexpr const char* kPtermMapping = "product-term mapping";

}  // namespace

// --- Look-up-table mapping -------------------------------------------------------------------------

// Cascade munching is not built yet; the chains the design and the
// mapping made stay as they are.
void mls_munch_all_cascades() {}

// --- Product-term mapping -----------------------------------------------------------------------------

void mls_epld_top() { unavailable(kPtermMapping, "mls_epld_top"); }
void mls_add_xor_nodes_for_dffs() {}
void mls_delete_trivial_fanins_of_iopins() {}
void mls_epld_clean_up() { mls_epld_need_clean_up = 0; }
void mls_delete_fit_record(mls_fit_record** record) { *record = nullptr; }
void mls_epld_create_rdfs() { unavailable(kPtermMapping, "mls_epld_create_rdfs"); }
void mls_epld_write_equations() { unavailable(kPtermMapping, "mls_epld_write_equations"); }
std::int32_t mls_write_pterm_equation_for_expander(mls_node*) {
  unavailable(kPtermMapping, "mls_write_pterm_equation_for_expander");
  return 0;
}
