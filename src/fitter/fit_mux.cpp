// The routing phase of the row/column engine: one routing call with the rows
// driving the most output pins put at the device's edges, repair passes that
// move the cells the router could not serve and route again while that helps,
// the best result kept, the fit viewer's hand-off, and after a failed phase
// spare macrocells beside the failures or a new row partitioning.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cmpw/cmp_sequencer.h"
#include "cmpw/cmp_services.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_bme_mv.h"
#include "fitter/fit_bme_walk.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"


namespace {

using fit_bme_walk::cells;

bool is_pin_cell(const fit_cell* c) { return (c->rdfbits & FIT_RDF_PIN_CELL) != 0; }
bool is_on(const char* key) { return fit_cfg_variable_is_on(key, "OFF", 0) != 0; }
void internal_text(int line, const char* text) { fit_internal(FIT_I_TEXT, line, fit_source_name(__FILE__), text); }

}  // namespace

// ---- One routing call -------------------------------------------------------------------------------------
int fit_bme_mux(int place_labs, int ignore_assignments) {
  mdp_AdvanceMeter(80);
  fit_msg(FIT_D_ROUTING);
  fit_clear_bad_mux_lab_list();
  // Basalt's rows are not alike (the first row's enable feeders share a line
  // with the global enable pin; each row's periphery sources were dealt
  // that row's feeder macrocells): its rows keep the places the row
  // partition gave them.
  if (place_labs && fit_bme_chip.max_section == 1 && !fit_is_basalt()) fit_bme_reassign_rows();
  mux_init_design_info(Single_Cell_List, &fit_bme_chip);
  fit_bme_unlock_all_empty_labs();
  fit_bme_check_lender_borrower("mux", 1);
  const int missing = cmp_service_unavailable_calls();
  fit_bme_bound_arm();
  const int r = mux_route_design(place_labs, ignore_assignments, error_recovery_mode);
  fit_bme_bound_charge();
  fit_bme_renumber_labs();
  fit_msg(r == 0 ? FIT_D_ROUTED : FIT_D_NOT_ROUTED);
  // The stage has said that the router is not available: no cell has a
  // failure to report.
  if (r != 0 && cmp_service_unavailable_calls() != missing) return FIT_BAD;
  const int status = fit_get_mux_status(0);
  if ((status == FIT_GOOD) != (r == 0)) internal_text(__LINE__, "mux-allocator returned wrong result");
  mdp_AdvanceMeter(85);
  return status;
}

void fit_bme_reassign_rows() {
  const int rows = fit_bme_rows();
  std::vector<int> out(static_cast<std::size_t>(rows) + 1, 0), taken(out), done(out);
  for (int r = 1; r <= rows; ++r)
    if (fit_bme_row_rec(r)->unlocked == 0) taken[static_cast<std::size_t>(r)] = done[static_cast<std::size_t>(r)] = 1;
  cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c) || c->bme == nullptr || c->bme->row < 1 || c->bme->row > rows) return;
    int& n = out[static_cast<std::size_t>(c->bme->row)];
    if (fit_bme_output_source(c)) ++n;
    if (fit_bme_bidir_source(c)) ++n;
  });
  // The not-done row with the most outputs; a tie goes to the first or to the last in row order.
  auto pick = [&](bool last_on_tie) {
    int best = 0;
    for (int r = 1; r <= rows; ++r) {
      if (done[static_cast<std::size_t>(r)]) continue;
      const int o = out[static_cast<std::size_t>(r)];
      if (best == 0 || o > out[static_cast<std::size_t>(best)] || (last_on_tie && o == out[static_cast<std::size_t>(best)])) best = r;
    }
    return best;
  };
  auto give = [&](int vrow, int prow) {
    fit_bme_row_rec(vrow)->phys = prow;
    done[static_cast<std::size_t>(vrow)] = taken[static_cast<std::size_t>(prow)] = 1;
  };
  if (rows >= 1 && !taken[1])
    if (const int r = pick(false); r != 0) give(r, 1);
  if (rows > 1 && !taken[static_cast<std::size_t>(rows)])
    if (const int r = pick(false); r != 0) give(r, rows);
  // Physical rows from the edges inwards, top before bottom.
  std::vector<int> order;
  for (int lo = 1, hi = rows; lo <= hi; ++lo, --hi) {
    order.push_back(lo);
    if (hi != lo) order.push_back(hi);
  }
  for (int r = pick(true); r != 0; r = pick(true)) {
    const auto p = std::find_if(order.begin(), order.end(), [&](int q) { return !taken[static_cast<std::size_t>(q)]; });
    if (p == order.end()) break;
    give(r, *p);
  }
  fit_bme_renumber_labs();
}

// ---- Best result, viewer, legal-macrocell relaxation ---------------------------------------------------------
int fit_bme_illegal_routing_count() {
  int n = 0;
  cells([&](fit_cell* c) { n += c->bad_user_mux != 0 ? 1 : 0; });
  return n;
}

std::vector<std::int64_t> fit_bme_routing_failures() {
  std::vector<std::int64_t> failures;
  cells([&](fit_cell* c) {
    bool head = false;
    for (int i = 0; i < c->bad_mux_lab_list_size; ++i) {
      const std::int32_t entry = c->bad_mux_lab_list[i];
      if (fit_bme_entry_type(entry) == 0) continue;  // a destination that was reached
      if (!head) {
        failures.push_back(c->rdf_id);
        failures.push_back(c->bme != nullptr ? c->bme->row * 4096LL + c->bme->col : -1);
        head = true;
      }
      failures.push_back(entry);
    }
  });
  return failures;
}

// The positions and failures of the routing kept for the report: of the
// routings that left the fewest cells, the last, so that a failed fit is
// told from the attempt whose end was told last (the first kept, a tie
// reported the first routing's failures after the last attempt's message).
int fit_bme_save_best_result(int status) {
  // The attempts that keep to the row-line caps leave the report the
  // failure of the attempts before them, and the positions it is replayed
  // from with it.
  if (fit_bme_saved_kept) return status;
  const int n = fit_bme_illegal_routing_count();
  if (!fit_bme_chip.best_kept || n <= fit_bme_chip.best_illegal_count) {
    fit_save_cell_positions();
    fit_bme_chip.best_illegal_count = n;
    fit_bme_chip.best_kept = 1;
  }
  return status;
}

int fit_bme_call_fit_editor(int status) {
  const bool edit = is_on("CALL_FIT_EDITOR"), view = is_on("VIEW_LATTIX_FIT");
  if (!(edit || view) || ge_in_command_line_mode()) return status;
  if (!fit_fed_dll_handle && ge_module_is_built_in("fed")) fit_fed_dll_handle = 1;
  if (!fit_fed_dll_handle || fit_fed_fit_editor == nullptr || fit_fed_cleanup == nullptr) return status;
  const int changed = fit_fed_fit_editor(edit ? 1 : 0, status, &fit_bme_chip, Single_Cell_List, &fit_ddf);
  if (!edit && (changed == FIT_GOOD) != (status == FIT_GOOD))
    internal_text(__LINE__, "Illegal flow of control: unexpected fit edit");
  if (changed == FIT_GOOD && status != FIT_GOOD) fit_msg(FIT_M_EDIT_COMPLETED);
  return changed;
}

int fit_pin_matches_legal_mcell_position(const fit_cell* cell) {
  if (cell->pin < 1 || !fit_bme_legal_mcells_exist(cell)) return 0;
  const ddf_vp& v = fit_vp(cell->pin);
  return fit_bme_legal_mcells_get(cell, v.cell_col + 1) == v.cell_index + 1 ? 1 : 0;
}

int fit_bme_set_mux_ignore_legal_mcells(int value) {
  if (!(fit_part_mask() & 0x25000000u)) return value;
  cells([&](fit_cell* c) {
    if (c->bme == nullptr || !fit_bme_legal_mcells_exist(c)) return;
    if (c->lender != nullptr && c->borrower == nullptr) {
      int flag = 1;
      for (fit_cell* m = c; m != nullptr; m = m->lender)
        if (fit_pin_matches_legal_mcell_position(m) || m->bme == nullptr || m->bme->col != c->bme->col) flag = 0;
      for (fit_cell* m = c; m != nullptr; m = m->lender)
        if (m->bme != nullptr) m->bme->mux_ignore_legal_mcells = flag;
    } else if (c->lender == nullptr && c->borrower == nullptr && !fit_pin_matches_legal_mcell_position(c)) {
      c->bme->mux_ignore_legal_mcells = 1;
    }
  });
  return value;
}

int fit_bme_clear_mux_ignore_legal_mcells(int value) {
  cells([](fit_cell* c) {
    if (c->bme != nullptr) c->bme->mux_ignore_legal_mcells = 0;
  });
  return value;
}

// ---- The routing phase ------------------------------------------------------------------------------------
namespace {

// A routing call with the viewer after it unless it is called once per phase; the best result kept.
int route_and_keep(int place_labs, int ignore_assignments, bool once) {
  int status = fit_bme_mux(place_labs, ignore_assignments);
  fit_bme_save_best_result(status);
  if (!once) {
    status = fit_bme_call_fit_editor(status);
    fit_bme_save_best_result(status);
  }
  return status;
}

int end_phase(int status) {
  fit_bme_clear_mux_ignore_legal_mcells(0);
  fit_bme_dump_cell_info("postmux.dmp");
  return status;
}

}  // namespace

int fit_bme_mux_and_move(int ignore_assignments, int place_labs, int always_records, int max_passes) {
  fit_bme_dump_cell_info("premux.dmp");
  ge_put_app_cfg(nullptr, nullptr, nullptr);
  ge_put_prj_app_cfg(nullptr, nullptr, nullptr);
  const bool once = is_on("CALL_VIEWER_ONCE_PER_PASS");
  fit_bme_set_mux_ignore_legal_mcells(0);
  int status = route_and_keep(place_labs, ignore_assignments, once);
  if (fit_current_attempt == 1 && status != FIT_GOOD && fit_has_mux_routing_info(0) &&
      !fit_bme_attempt_bound_reached()) {
    fit_vdebug("Clear MUX routing info and call MUX again");
    fit_clear_mux_routing_info();
    mux_free_design_info();
    fit_bme_clear_non_user_pins();
    status = route_and_keep(place_labs, ignore_assignments, once);
  }
  if (max_passes > 0) {
    int before = 1, after = 0;
    for (int pass = 0; status != FIT_GOOD && (pass < max_passes || after < before) && !fit_bme_attempt_bound_reached();
         ++pass) {
      before = after = fit_bme_illegal_routing_count();
      if (fit_bme_mv_illegal_cells()) {
        mux_free_design_info();
        fit_bme_clear_non_user_pins();
        status = route_and_keep(0, ignore_assignments, once);
        after = fit_bme_illegal_routing_count();
      }
    }
  }
  if (once) {
    status = fit_bme_call_fit_editor(status);
    fit_bme_save_best_result(status);
  }
  if (status == FIT_GOOD || always_records) mux_create_mux_records();
  return end_phase(status);
}

// ---- Spare macrocells after a failed phase ------------------------------------------------------------------
int fit_bme_ok_to_add_mux_slop(const fit_cell* cell) {
  const int m = fit_bme_max_mc();
  const fit_cell* head = cell;
  while (head->lender != nullptr) head = head->lender;
  long long need = 0;
  for (const fit_cell* x = head; x != nullptr; x = x->borrower) need += fit_bme_mc_demand(x);
  if (need + 1 >= m) return 0;
  if (cell->userlab == 0 || cell->bme == nullptr) return 1;
  bool free_cell = false;
  long long user_need = 0;
  for (fit_cell* const* p = fit_bme_lab_cells(cell->bme->row, cell->bme->col); p != nullptr && *p != nullptr; ++p) {
    if ((*p)->userlab == 0)
      free_cell = true;
    else
      user_need += fit_bme_mc_demand(*p);
  }
  return free_cell && user_need + 1 < m ? 1 : 0;
}

namespace {

void add_unit(fit_cell* c, int* budget) {
  ++c->extra_mcells;
  c->mark = 1;
  --*budget;
}

}  // namespace

int fit_bme_add_mux_slop_dest(fit_cell* source, int* budget, int second_sweep) {
  int added = 0;
  for (int i = 0; i < source->bad_mux_lab_list_size; ++i) {
    const std::int32_t entry = source->bad_mux_lab_list[i];
    if (fit_bme_entry_type(entry) != 1) continue;
    const int lab = static_cast<int>((static_cast<std::uint32_t>(entry) >> 16) & 0xffffu);
    for (fit_cell** p = source->olist; p != nullptr && *p != nullptr && *budget > 0; ++p) {
      fit_cell* d = *p;
      if (d->lab != lab || is_pin_cell(d)) continue;
      const bool first_unit = !second_sweep && d->extra_mcells == 0;
      const bool another = second_sweep && d->extra_mcells > 0 && d->userlab == 0 && d->mark == 0;
      if ((first_unit || another) && fit_bme_ok_to_add_mux_slop(d)) {
        add_unit(d, budget);
        added = 1;
      }
    }
  }
  return added;
}

int fit_bme_add_mux_slop(int failing_cells) {
  long long used = 0;
  cells([&](fit_cell* c) {
    if (!fit_bme_is_paired(c) && !fit_bme_is_ram_cell(c)) used += fit_bme_mc_demand(c);
    c->mark = 0;
  });
  if (failing_cells == 0) {
    internal_text(__LINE__, "Illegal flow of control");
    return 0;
  }
  const long long room = (static_cast<long long>(fit_ddf.hdr.TotalMC) - used) / 2;
  int budget = static_cast<int>(std::clamp(room, 0LL, 1LL << 30));
  if (budget <= 0) return 0;
  int added = 0;
  auto sweep_logic = [&](bool unmarked_only) {
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr && budget > 0; ++p) {
      fit_cell* c = *p;
      if (!c->bad_user_mux || is_pin_cell(c) || c->userlab != 0) continue;
      if (unmarked_only ? c->mark != 0 : c->extra_mcells != 0) continue;
      if (!fit_bme_ok_to_add_mux_slop(c)) continue;
      add_unit(c, &budget);
      added = 1;
    }
  };
  auto sweep_pins = [&](int second) {
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr && budget > 0; ++p)
      if ((*p)->bad_user_mux && is_pin_cell(*p) && fit_bme_add_mux_slop_dest(*p, &budget, second)) added = 1;
  };
  sweep_logic(false);
  sweep_logic(true);
  sweep_pins(0);
  sweep_pins(1);
  return added;
}

int fit_bme_mux_failed(int* indicator) {
  const int rows = fit_bme_rows();
  for (int r = 1; r <= rows; ++r) fit_bme_row_rec(r)->mux_fail_count = 0;
  int failing = 0;
  cells([&](fit_cell* c) {
    bool fails = false;
    for (int i = 0; i < c->bad_mux_lab_list_size; ++i) {
      const std::int32_t entry = c->bad_mux_lab_list[i];
      const int type = fit_bme_entry_type(entry);
      int row = 0, col = 0;
      if (type == 1 && fit_bme_entry_lab(entry, &row, &col)) ++fit_bme_row_rec(row)->mux_fail_count;
      fails = fails || type != 0;
    }
    failing += fails ? 1 : 0;
  });
  // A failed phase in which no cell holds a routing failure is one the Fit
  // Editor closed with cells parked or not rerouted: spare macrocells serve
  // no failure there, new rows place those cells again.
  if (failing == 0) {
    fit_bme_clear_row_info();
    fit_vdebug("No routing failure to add mux slop for -- repartition into rows");
    return 10;
  }
  if (fit_bme_add_mux_slop(failing)) {
    if (indicator != nullptr) *indicator = 0;
    fit_vdebug("Add mux slop");
    return 12;
  }
  fit_bme_clear_row_info();
  fit_vdebug("Unable to add mux slop -- repartition into rows");
  return 10;
}
