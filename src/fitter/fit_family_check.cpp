// The checks that end an attempt of the greedy LAB placer.  Ridge-type
// parts: repair the LABs, assign pins and run the design check.  Slate-type
// parts, whose interconnect the router routes: repair with tightened
// interconnect limits (after the last attempt, the search where the repair
// left a LAB over its figures), bind the LABs, call the router, and between
// router calls lower the limits where routing failed (after the last
// attempt, the search again where the repair cannot meet them), move
// unroutable output-enable sources and keep the best failed placement; an
// attempt that fails with legal LABs leaves spare macrocells and pins to
// the next (mux slop).

#include <climits>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_services.h"
#include "fitter/fit_internal.h"

namespace {

int attempts() { return fit_settings_value.attempt_limit; }

bool repair_twice() { return fit_check_and_fix_labs(nullptr) == FIT_GOOD || fit_check_and_fix_labs(nullptr) == FIT_GOOD; }

bool fully_placed_twice() { return fit_is_fully_placed() || fit_is_fully_placed(); }

int silent_check() {
  const int saved = fit_print_flag;
  fit_print_flag = 0;
  const int r = Fit_Check(0);
  fit_print_flag = saved;
  return r;
}

}  // namespace

int fit_check_ridge(int* result, int attempt) {
  const bool legal = repair_twice();
  mdp_AdvanceMeter(70);
  if (legal) {
    Fit_Pins();
    if (silent_check() == FIT_GOOD) {
      *result = FIT_GOOD;
      return 1;
    }
  }
  if (attempt != attempts()) return 0;
  // Every greedy attempt failed: the search moves the units of the last
  // one, its pins given up, until every LAB holds within its figures; where
  // it freezes over them, the exhaustive search tries the placements in
  // turn.
  fit_clear_mux_assignment();
  if (fit_lab_anneal() == FIT_GOOD || fit_lab_exact_search() == FIT_GOOD) {
    Fit_Pins();
    if (silent_check() == FIT_GOOD) {
      *result = FIT_GOOD;
      return 1;
    }
  }
  fully_placed_twice();
  Fit_Pins();
  *result = FIT_BAD;
  return 1;
}

// --- The Slate check -----------------------------------------------------------------------------------

namespace {

struct slate_try {
  int attempt, last, no_2x2;
  bool legal = false, called = false, routed = false;
  bool unavailable = false;  // the router in use (the older one) is not built
  int status = FIT_BAD;
};

// Prepares the next router try; the LABs' legality after it.
bool prepare_next_try() {
  fit_adjust_virtual_pia_max();
  if (fit_periph != nullptr) fit_move_unrouted_oe_src();
  if (fit_check_and_fix_labs(nullptr) == FIT_GOOD) return true;
  fit_relax_virtual_pia_max();
  if (fit_check_and_fix_labs(nullptr) == FIT_GOOD) return true;
  return Fit_Check_It() == FIT_GOOD;
}

// The router tries of one attempt, counting down from the attempt limit;
// the last attempt has FIT_SLATE_LAST_ROUTER_TRIES times as many.
void router_tries(slate_try& s) {
  const int E = (attempts() > 0 ? attempts() : 1) * (s.last ? FIT_SLATE_LAST_ROUTER_TRIES : 1);
  bool cleared_routing_info = false;
  for (int i = E; i >= 1 && !fit_stop_and_gen_rpt;) {
    mdp_AdvanceMeter(85 - (36 * i - 18) / E);
    s.status = FIT_BAD;
    if (!s.legal) {
      if (!s.last) break;
      if (!s.no_2x2 && fit_mask_any(0x42000000)) break;
      if (!fully_placed_twice()) break;
    }
    fit_assign_virtual_lab();
    fit_assign_global_pins();
    fit_clear_bad_mux_lab_list();
    fit_msg(FIT_D_ATTEMPT, s.attempt, E - i + 1);
    const int missing = cmp_service_unavailable_calls();
    const int routed = mux_entry(fit_part_record_id, Single_Cell_List, &fit_ddf, nullptr, fit_periph,
                                 fit_partitioner().ignore_minimal_pins(), s.no_2x2) == 0;
    s.called = true;
    if (!routed && cmp_service_unavailable_calls() != missing) {
      // The stage has said that the router is not available; no cell has
      // a failure to report.
      s.unavailable = true;
      return;
    }
    mdp_AdvanceMeter(85 - 35 * (i - 1) / E);
    if (i == E && !routed && !cleared_routing_info && fit_has_mux_routing_info(0)) {
      fit_vdebug("Clear MUX routing info and call MUX again");
      fit_clear_mux_routing_info();
      fit_clear_mux_assignment();
      cleared_routing_info = true;
      continue;
    }
    fit_msg(routed ? FIT_D_ROUTED : FIT_D_NOT_ROUTED);
    s.status = fit_get_mux_status(0);
    if ((s.status == FIT_GOOD) != routed) fit_internal(FIT_I_ROUTER_STATUS);
    if (routed) {
      s.routed = true;
      return;
    }
    if (fit_current_mux_errors < fit_saved_mux_errors) {
      fit_saved_mux_errors = fit_current_mux_errors;
      fit_save_cell_positions();
    }
    if (!s.legal || i == 1) return;
    s.legal = prepare_next_try();
    // After the last attempt, where the repair's single moves cannot bring
    // the LABs within the limits the router's failures lowered, the search
    // moves units until they are: the LAB-input multiplexers take only some
    // of the lines into each LAB, so a LAB at its full count of distinct
    // inputs may not route though another placement of the same units does.
    if (!s.legal && s.last)
      s.legal = fit_lab_anneal(fit_lab_placement_cost_within_limits) == FIT_GOOD ||
                fit_lab_exact_search(fit_lab_inputs::lowered_limits) == FIT_GOOD;
    --i;
  }
}

}  // namespace

int fit_check_slate(int* result, int attempt, int no_2x2_muxing) {
  slate_try s{attempt, attempt == attempts() ? 1 : 0, no_2x2_muxing};
  s.legal = fit_check_and_fix_labs_loop() == FIT_GOOD;
  // After the last greedy attempt the search moves units (inputs among
  // them: an input on an I/O pin costs its LAB an expander) until every LAB
  // holds within its figures, as on Ridge parts; a dense design whose cells
  // share their expanders has placements the repair's single moves miss.
  // Where the annealing freezes over the figures, the exhaustive search
  // tries the placements in turn, as on Ridge parts.
  if (!s.legal && s.last)
    s.legal = fit_lab_anneal(fit_lab_placement_cost, fit_anneal_inputs::keep_dedicated,
                             FIT_SLATE_LAST_SEARCH_COOLINGS) == FIT_GOOD ||
              fit_lab_exact_search() == FIT_GOOD;
  const bool first_legal = s.legal;
  router_tries(s);
  if (!s.called) fit_vdebug("FIT: Fail -- Design requires too many PIA / expander / IO (fitter pass = %d)", attempt);
  if (s.routed) {
    *result = FIT_GOOD;
    return 1;
  }
  if (s.last || s.unavailable) {
    *result = s.status == FIT_USER ? FIT_USER : FIT_BAD;
    return 1;
  }
  if (first_legal) fit_bump_mux_slop(attempt);
  return 0;
}

// --- Mux slop -------------------------------------------------------------------------------------------

namespace {

bool is_free(const fit_cell* c) {
  return c->pin == 0 && !(fit_rdf(c->rdf_id)->mode_bits & DB_RDF_IS_EMPTY);
}

bool is_eligible(const fit_cell* c) {
  return is_free(c) && c->lab >= 2 && c->lab <= fit_hdr().LABNum && !((c->rdfbits & RDFINP) && c->dual == nullptr);
}

// Adds to a cell and to its clique record.
template <class F>
void bump(fit_cell* c, F&& change) {
  change(c);
  if (c->clique != nullptr && c->clique != c) change(c->clique);
}

}  // namespace

void fit_bump_mux_slop(int attempt) {
  const ddf_hdr& h = fit_hdr();
  const auto labs = static_cast<std::size_t>(h.LABNum + 1);
  std::vector<int> used(labs, 0), share(labs, 0), free(labs, 0);
  int total_used = 0, free_cells = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    const int need = c->mcells_needed + c->extra_mcells;
    total_used += need;
    if (c->lab >= 0 && c->lab <= h.LABNum) used[static_cast<std::size_t>(c->lab)] += need;
    if (!is_free(c)) continue;
    ++free_cells;
    if (is_eligible(c)) ++free[static_cast<std::size_t>(c->lab)];
  }
  int slop = std::min((h.TotalMC - total_used + 1) / 2, attempt * free_cells);
  for (bool gave = true; slop > 0 && gave;) {
    gave = false;
    for (int n = h.LABNum; n >= 2 && slop > 0; --n) {
      auto k = static_cast<std::size_t>(n);
      if (share[k] >= free[k]) continue;
      ++share[k];
      --slop;
      gave = true;
    }
  }
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lab >= 2 && c->lab <= h.LABNum && share[static_cast<std::size_t>(c->lab)] > 0 && c->max_opin > 1)
      bump(c, [attempt](fit_cell* x) { x->max_opin += attempt; });
  }
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!is_eligible(c)) continue;
    auto k = static_cast<std::size_t>(c->lab);
    if (share[k] <= 0) continue;
    bump(c, [](fit_cell* x) { ++x->extra_mcells; });
    --share[k];
    ++used[k];
  }
  for (bool gave = true; slop > 0 && gave;) {
    gave = false;
    for (fit_cell** p = Single_Cell_List; *p != nullptr && slop > 0; ++p) {
      fit_cell* c = *p;
      if (!is_eligible(c)) continue;
      auto k = static_cast<std::size_t>(c->lab);
      if (used[k] >= h.MaxMC + attempt) continue;
      bump(c, [](fit_cell* x) { ++x->extra_mcells; });
      --slop;
      ++used[k];
      gave = true;
    }
  }
}

// --- Unroutable output-enable sources ----------------------------------------------------------------

void fit_move_unrouted_oe_src() {
  const int labs = fit_hdr().LABNum;
  if (fit_periph == nullptr || labs <= 2) return;  // one logic LAB: nowhere else to go
  for (int k = 0; k < fit_periph->oe_count && k < FIT_PERIPH_LIST; ++k) {
    mdp_AdvanceClock();
    fit_cell* c = fit_periph->oe_cells[k];
    if (c == nullptr || (c->rdfbits & RDFPIN) || c->userlab != 0 || c->lab < 2) continue;
    fit_cell* unit = fit_unit_of(c);
    if (unit->userlab != 0 || fit_unit_has_pin(unit)) continue;
    bool unrouted = false;
    for (int i = 0; i < c->bad_mux_lab_list_size && c->bad_mux_lab_list != nullptr; ++i)
      unrouted |= ((static_cast<std::uint32_t>(c->bad_mux_lab_list[i]) >> 8) & 0xFFu) == 3;
    if (!unrouted) continue;
    const int r = fit_rand() % (labs - 2);
    const int to = (r + c->lab - 1) % (labs - 1) + 2;
    fit_move_unit(unit, to);
  }
}
