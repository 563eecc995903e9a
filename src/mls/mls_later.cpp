// The steps of multi-level synthesis that later work builds: the
// look-up-table mapping.  Until it is built, the mapping reports that it is
// not available, which counts as an error of the run: the write-back is
// then skipped and the compile fails.

#include "cmpw/cmp.h"
#include "mls/mls_internal.h"

namespace {

void unavailable(const char* subsystem, const char* service) {
  ++mls_number_of_errors_reported;
  cmp_service_unavailable(subsystem, service);
}

constexpr const char* kLutMapping = "look-up-table mapping";

}  // namespace

// --- Look-up-table mapping -------------------------------------------------------------------------

void mls_lut_technology_mapping() { unavailable(kLutMapping, "mls_lut_technology_mapping"); }
bool mls_lut_network_mapped() { return false; }
void mls_process_user_cascades() {}
void mls_clear_all_lut_inputs() {}
void mls_clear_all_unused_support(int) {}
void mls_clear_all_unused_modules() {}
void mls_munch_all_cascades() {}
void mls_convert_all_fanout_to_luts() {}
void mls_merge_sum_and_carry() {}
void mls_remove_all_trivial_luts() {}
void mls_mark_user_peripheral_dffs() {}
void mls_check_peripheral_dffs() {}
void mls_mark_peripheral_signals() {}
void mls_auto_peripheral() {}
void mls_buffer_carry_modules() {}
void mls_chop_carry_chains() {}
void mls_reduce_all_trivial_cascades() {}
void mls_write_lut_info() {}
void mls_get_timing_assignments() {}
void mls_get_intrinsic_delay(mls_node*) {}
void mls_clear_input_delay(mls_node*) {}
void mls_clear_output_delay(mls_node*) {}
