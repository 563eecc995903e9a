// Stand-ins of the fitter's own later parts: the routing-cell insertions,
// borrowing groups and reserved and random pins do nothing and insert
// nothing.  Each is weak; the issue that builds the part deletes its
// stand-ins here.

#include "fitter/fit_internal.h"

#define FIT_STAND_IN __attribute__((weak))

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
