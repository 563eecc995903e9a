// The greedy LAB placer of the LAB-based product-term families: each
// attempt fills one LAB at a time around the most difficult unplaced unit
// (local cells drawn in, the worst taken out again, stragglers added),
// improves the placement by swapping, places the remaining inputs and ends
// with the family check.  Attempts differ through the priority bits of the
// LABs a unit was placed in before, the random draws of the repair and the
// mux slop; the generator is seeded from the design, so that fitting the
// same design twice gives the same placement.

#include <climits>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

constexpr std::uint32_t kFirstPriority = 0x4000;

bool slate() { return fit_mask_any(0x40); }

void progress() {
  const int total = Fit_Number_Of_RDF > 0 ? Fit_Number_Of_RDF : 1;
  mdp_AdvanceClock();
  mdp_AdvanceMeter(25 + 25 * Fit_Number_Of_RDF_Placed / total);
}

void trace(const char* format, int count, int lab, std::int32_t rdf) {
  if (fit_debug) fit_vdebug(format, count, lab, static_cast<long>(rdf));
}

void dump_labs() {
  if (fit_debug) LABDump();
}

// Places the units of c's unplaced fan-outs; false when a stop cut it short.
bool localize_fanouts(fit_cell* c, int lab) {
  bool stopped = false;
  fit_each_fanout(c, [&](fit_cell* f) {
    fit_cell* v = fit_unit_of(f);
    if (stopped || v->lab != 0) return;
    if (fit_stop_and_gen_rpt) {
      stopped = true;
      return;
    }
    Fit_Place_Cell(v, lab);
    progress();
    trace("%3d: LAB %d, localize cell = %ld\n", Fit_Number_Of_RDF_Placed, lab, v->rdf_id);
  });
  return !stopped;
}

void grow_lab(fit_cell* seed, int lab, std::uint32_t priority) {
  for (fit_cell* c = Fit_Choose_Local_Cell(lab); c != nullptr; c = Fit_Choose_Local_Cell(lab)) {
    if (c->lab == 0 && fit_mask_any(0x80) && !(fit_unit_bits(c) & RDFIO)) {
      Fit_Place_Cell(c, lab);
      if (fit_stop_and_gen_rpt) break;
      progress();
      trace("%3d: LAB %d, local_cell = %ld\n", Fit_Number_Of_RDF_Placed, lab, c->rdf_id);
    }
    if (!localize_fanouts(c, lab)) break;
  }
  Fit_Undo_Worst_Local_Cell(seed, lab);
  while (!fit_stop_and_gen_rpt) {
    fit_cell* c = Fit_Choose_Best_Cell(lab);
    if (c == nullptr) break;
    Fit_Place_Cell(c, lab);
    progress();
    trace("%3d: LAB %d, stragler cell = %ld\n", Fit_Number_Of_RDF_Placed, lab, c->rdf_id);
  }
  for (fit_cell** p = Cell_List; *p != nullptr; ++p)
    if ((*p)->lab == lab) (*p)->priority_mask |= priority;
  dump_labs();
}

// Fills the LABs of one attempt; false when a unit found no LAB.
bool fill_labs() {
  std::uint32_t priority = kFirstPriority;
  for (;;) {
    fit_cell* u = Fit_Choose_Difficult_Cell(priority);
    if (u == nullptr) return true;
    int lab = Fit_Choose_Best_LAB(u, 0);
    if (lab == 0) lab = Fit_Choose_Best_LAB(u, 1);
    if (lab == 0) return false;
    if (fit_debug) fit_vdebug("LAB %d, worst_cell = %ld \n", lab, static_cast<long>(u->rdf_id));
    Fit_Place_Cell(u, lab);
    progress();
    if (priority != 0) grow_lab(u, lab, priority);
    priority >>= 1;
  }
}

void start_attempt(int attempt) {
  mdp_AdvanceMeter(25);
  fit_current_attempt = attempt;
  Fit_ReInit(1);
  for (int n = 2; n <= fit_hdr().LABNum; ++n) {
    LABInfo[n].pia_limit = fit_hdr().MaxLABIn;
    LABInfo[n].pia_floor = LABInfo[n].pia_inputs;
  }
  Fit_Choose_Dedicated_Inputs(slate() ? 0 : 1);
}

// One attempt; true when its check settled the result.
bool run_attempt(int attempt, int no_2x2_muxing, int* result) {
  start_attempt(attempt);
  if (!fill_labs()) {
    fit_msg(FIT_D_TEXT, fit_debug_vmsg("FIT: Design not fully placed (fitter pass = %d)", attempt));
    return false;
  }
  dump_labs();
  Fit_Swap(nullptr);
  dump_labs();
  mdp_AdvanceMeter(50);
  Fit_Place_Inputs();
  return (slate() ? fit_check_slate(result, attempt, no_2x2_muxing) : fit_check_ridge(result, attempt)) == 1;
}

}  // namespace

fit_cell* Fit_Choose_Difficult_Cell(std::uint32_t priority) {
  Fit_Mark_Global_Cells(0);
  fit_cell* best = nullptr;
  int best_score = 0;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    if (u->lab != 0 || fit_unit_is_input(u)) continue;
    int score = u->mark;
    for (fit_cell** i = u->ilist; i != nullptr && *i != nullptr; ++i) score += (*i)->mark;
    score += 5 * (u->members != nullptr ? fit_list_length(u->members) : 1);
    if (priority != 0 && !(u->priority_mask & priority)) score += 1000;
    score += u->exp_count + u->shared_exp_count;
    if (best == nullptr || score > best_score) {
      best = u;
      best_score = score;
    }
  }
  return best;
}

int Fit_Qls(int no_2x2_muxing) {
  const ddf_hdr& h = fit_hdr();
  if (slate() && h.LABPins != h.BigLABPins) fit_internal(FIT_I_VIRTUAL_LABS);
  int saved_clocks = 0, saved_clears = 0;
  if (fit_periph != nullptr) {
    saved_clocks = fit_periph->clock_count;
    saved_clears = fit_periph->clear_count;
    fit_periph->clock_count = fit_periph->clear_count = 0;
  }
  if (h.LABPins == h.BigLABPins) fit_set_virtual_lab_real();
  int units = 0;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p, ++units) (*p)->priority_mask = (*p)->extra_mcells = 0;
  fit_srand(static_cast<std::uint32_t>(4 * units));
  int result = FIT_BAD;
  for (int j = 1; j <= fit_settings_value.attempt_limit && !fit_stop_and_gen_rpt && (j == 1 || !fit_stop_after_current_pass);
       ++j)
    if (run_attempt(j, no_2x2_muxing, &result)) break;
  if (fit_periph != nullptr) {
    fit_periph->clock_count = saved_clocks;
    fit_periph->clear_count = saved_clears;
  }
  if (slate() && !no_2x2_muxing && result != FIT_GOOD && fit_saved_mux_errors < INT_MAX) {
    fit_retrieve_cell_positions();
    fit_get_mux_status(1);
  }
  return result;
}
