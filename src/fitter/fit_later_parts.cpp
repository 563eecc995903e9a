// Stand-ins of the fitter's own later parts.  The placers of product-term
// and EPROM parts report that they are not available and answer failure;
// the write-back, allocation and expander placement do nothing (they run
// only after a placement).  The routing-cell insertions, borrowing groups
// and reserved and random pins do nothing and insert nothing.  Each is
// weak; the issue that builds the part deletes its stand-ins here.

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

#define FIT_STAND_IN __attribute__((weak))

namespace {

constexpr const char* kPlacers = "fitter's product-term placer";

}  // namespace

// --- Placers, write-back and allocation -----------------------------------------------------------
FIT_STAND_IN int Fit_Qls(int) {
  cmp_service_unavailable(kPlacers, "Fit_Qls");
  return FIT_BAD;
}
FIT_STAND_IN int Fit_Pico() {
  cmp_service_unavailable(kPlacers, "Fit_Pico");
  return FIT_BAD;
}
FIT_STAND_IN int fit_barrows(int) {
  cmp_service_unavailable(kPlacers, "fit_barrows");
  return FIT_BAD;
}
FIT_STAND_IN void fit_make_report_clock_pins(int) {}
FIT_STAND_IN void fit_update_rdf_records() {}
FIT_STAND_IN void fit_fail_update_rdf_records() {}
FIT_STAND_IN void fit_reset_rdf_records() {}
FIT_STAND_IN void fit_update_names_database() {}
FIT_STAND_IN int fit_call_pterm_alloc() { return FIT_GOOD; }
FIT_STAND_IN void fit_place_expanders() {}

// --- Inserted cells, borrowing groups, reserved and random pins -------------------------------------
FIT_STAND_IN void fit_init_routing_lcells() {}
FIT_STAND_IN int fit_restore_fitter_inserted_lcell() { return 0; }
FIT_STAND_IN int fit_lcell_user_insert_option() { return 0; }
FIT_STAND_IN int fit_insert_routing_cells_all(int, int, int, int) { return 0; }
FIT_STAND_IN int fit_insert_routing_cells_carry(int) { return 0; }
FIT_STAND_IN int fit_insert_routing_where_needed() { return 0; }
FIT_STAND_IN int fit_qls_insert_user_assigned_lcells() { return 0; }
FIT_STAND_IN int fit_gen_1wires(int, int) { return 0; }
FIT_STAND_IN int fit_create_pterm_alloc_groups(int, std::int32_t* count, int) {
  if (count != nullptr) *count = 0;
  return FIT_GOOD;
}
FIT_STAND_IN void fit_grp_undo_borrow_lender() {}
FIT_STAND_IN void fit_grp_cleanup() {}
FIT_STAND_IN void fit_qls_remove_all_inserted_lcells() {}
FIT_STAND_IN void fit_delete_all_input_eq_lcells() {}
FIT_STAND_IN int fit_qls_insert_lcells_to_fix_lab(int) { return 0; }
FIT_STAND_IN int fit_qls_ignore_min_pins_to_fix_lab(int) { return 0; }
FIT_STAND_IN void fit_delete_reserved_pin_records() {}
FIT_STAND_IN void fit_delete_random_pin_assign() {}
FIT_STAND_IN void fit_assign_random_pin_assign() {}
FIT_STAND_IN void fit_reserved_slate_pins() {}
FIT_STAND_IN void fit_pin_srand(std::uint32_t) {}
