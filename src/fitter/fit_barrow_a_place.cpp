// The placer of the 48-macrocell Barrow part, for one assignment of
// secondary clocks to LABs: each LAB is grown around the most constrained
// unplaced cell, which draws in the cells feeding it while the LAB and the
// part's global cells allow, and the cells whose removal frees the most are
// taken out again.  The cells of each LAB so built are marked in their
// priority masks, so that later choices and trials prefer other cells.  A
// placement that fails the test is repaired by the swap pass; up to eight
// trials run.

#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

// The bit is set on the feeder and on its reader alike. Both undo passes leave cells that carry it
// in place, and lab_score adds 10000 for a LAB other than the one that holds such a feeder.
constexpr std::uint32_t kDrawnIn = 1u << 29;  // place_flags: a feeder that must share its reader's LAB
constexpr int kTrials = 8;

bool stopped() { return fit_stop_and_gen_rpt || fit_stop_after_current_pass; }

bool any_unplaced() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->lab == 0) return true;
  return false;
}

// Marking rewrites is_global for the placement as it stands, so code that reads the flag after
// this call sees the current state, trial cells included.
int globals_now() {
  fit_barrow_a_mark_globals();
  return fit_barrow_a_count_globals();
}

// Placed cells move the meter from 25 to 85: 24 of 48 give 25 + 60 * 24 / 48 = 55. A total of 1
// stands in for an empty design, to avoid dividing by zero.
void progress() {
  const int total = Fit_Number_Of_RDF > 0 ? Fit_Number_Of_RDF : 1;
  mdp_AdvanceMeter(25 + 60 * Fit_Number_Of_RDF_Placed / total);
}

void place(const char* label, fit_cell* c, int lab) {
  fit_barrow_a_debug_placement(label, c, lab);
  Fit_Place_Cell(c, lab);
}

// undo_lab makes fit_barrow_a_choose_best_lab pass over the LAB the cell was taken from, so that
// it does not go straight back. Trials call Fit_Unplace_Cell directly and leave no such record.
void unplace(const char* label, fit_cell* c, int undo_lab) {
  fit_barrow_a_debug_placement(label, c, 0);
  c->undo_lab = undo_lab;
  Fit_Unplace_Cell(c);
}

// Places c (when unplaced) and its unplaced fan-outs in the LAB.
void place_with_fanouts(fit_cell* c, int lab, const char* label) {
  if (c->lab == 0) place(label, c, lab);
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
    if ((*o)->lab == 0) place("ocell ", *o, lab);
}

// Every cell's visited takes its LAB, so that a trial can be undone.
void remember_labs() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) (*p)->visited = (*p)->lab;
}

// Takes out the cells that had no LAB when remember_labs last ran. It depends on that snapshot
// being current, and it does not bring back cells that were taken out since.
void unplace_new_cells() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->visited == 0 && (*p)->lab != 0) Fit_Unplace_Cell(*p);
}

int free_global_room() {
  const ddf_hdr& h = fit_hdr();
  int room = 0;
  for (int n = h.LABNum; n >= 2; --n) {
    const fit_lab_info& L = LABInfo[n];
    // Macrocells and inputs beyond MaxMC - LABGlobalNum use up positions that global cells could
    // take. With MaxMC 16 and LABGlobalNum 4, a LAB holding 14 of them has over = 2; with one
    // global input and no global cell it adds 4 - 1 - 0 - 2 = 1 to the room. An overfull LAB
    // counts negative.
    const int over = std::max(L.mcells + L.inputs - (h.MaxMC - h.LABGlobalNum), 0);
    room += h.LABGlobalNum - L.global_inputs - L.global_cells - over;
  }
  return room;
}

bool is_local_of(const fit_cell* c, int lab) { return c->lab == lab && !c->is_global; }

}  // namespace

// --- Choices -----------------------------------------------------------------------------------------------

fit_cell* fit_barrow_a_choose_difficult_cell(std::uint32_t mask) {
  fit_barrow_a_mark_globals();
  fit_cell* best = nullptr;
  int best_score = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    // Inputs and global cells are left to the later passes. When only those remain unplaced the
    // result is null, which ends grow_labs.
    if (c->lab != 0 || c->is_global || (c->rdfbits & RDFINP)) continue;
    int score = 0;
    for (fit_cell** f = c->ilist; f != nullptr && *f != nullptr; ++f) {
      // A local feeder adds 11, a global one 2, and one with a dual and RDFMC 110 or 101.
      score += (*f)->is_global ? 1 : 10;
      score += ((*f)->dual != nullptr && ((*f)->rdfbits & RDFMC)) ? 100 : 1;
    }
    // These bonuses put cells that earlier rounds did not mark in front. Three plain local feeders
    // give 33: a cell never marked scores 2033, one marked with another bit 1033, one marked with
    // this bit 33. A mask of 0 gives no first bonus. On a tie the earlier cell in the list stays.
    if ((c->priority_mask & mask) != mask) score += 1000;
    if (c->priority_mask == 0) score += 1000;
    if (best == nullptr || score > best_score) {
      best = c;
      best_score = score;
    }
  }
  return best;
}

namespace {

// Scores LAB n for d, lower being better. It leaves d placed there, so the caller must unplace it
// before the next trial.
int lab_score(fit_cell* d, int n, int g0) {
  const ddf_hdr& h = fit_hdr();
  const fit_lab_info& L = LABInfo[n];
  int score = 20 * (L.mcells + L.pins);
  if (d->lab_fanout_count[n] == 0) score += d->is_global ? 10 : 1;
  for (fit_cell** f = d->ilist; f != nullptr && *f != nullptr; ++f) {
    if (fit_skips_lab1(*f)) continue;
    if ((*f)->lab_fanout_count[n] == 0) score += (*f)->is_global ? 10 : 1;
    if (((*f)->place_flags & kDrawnIn) && (*f)->lab != n) score += 10000;
  }
  // L refers to the live LAB record, so the limits below are tested with d in the LAB, while the
  // terms above were counted without it. The penalties add up, which still ranks LABs that break
  // several limits.
  Fit_Place_Cell(d, n);
  const int g1 = globals_now();
  if (g1 > h.GlobalNum) score += 1000;
  if (fit_barrow_a_check_lab(&L) == FIT_BAD) score += 2000;
  if (L.mcells > h.MaxMC) score += 3000;
  if (L.global_count > h.LABGlobalNum) score += 3500;
  if (L.mcells + L.pins > h.MaxMC + h.LABGlobalNum) score += 4000;
  if ((d->rdfbits & RDFSYN) && L.sclock != -1 && L.sclock != d->sclock_index) score += 5000;
  // A cell that is not global and brings the count from 12 down to 10 scores -20, then +10 from
  // the return line. Raising it from 10 to 12 scores +2 and +12.
  if (g0 > g1) {
    if (!d->is_global) score -= 10 * (g0 - g1);
  } else {
    score += g1 - g0;
  }
  return score + g1;
}

}  // namespace

int fit_barrow_a_choose_best_lab(fit_cell* d) {
  const ddf_hdr& h = fit_hdr();
  int best = 0, best_score = 10000;
  for (int n = h.LABNum; n >= 2; --n) {
    // Taken anew for each LAB, because the previous trial left is_global marked with d placed, and
    // lab_score reads those flags before it places d.
    const int g0 = globals_now();
    if (LABInfo[n].mcells + d->mcells_needed > h.MaxMC) continue;
    if (d->undo_lab == n) continue;
    const int score = lab_score(d, n, g0);
    Fit_Unplace_Cell(d);
    // The first LAB tried is accepted whatever its score, so a LAB is found even where each one
    // breaks a limit. The strict comparison keeps the higher LAB number on a tie.
    if (best == 0 || score < best_score) {
      best = n;
      best_score = score;
    }
  }
  fit_barrow_a_mark_globals();
  if (best != 0) return best;
  // The LAB that d was taken out of is used again only when no other LAB has the macrocells for
  // it.
  if (d->undo_lab != 0) return d->undo_lab;
  fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "no best LAB was found");
  return 2;
}

// Refuses c, by returning null, when placing it with its unplaced fan-outs lowers the free global
// room although neither c nor a fan-out is global. The trial is undone through visited, so
// remember_labs must have run for the present placement, as fit_barrow_a_choose_local_cell does.
fit_cell* fit_barrow_a_check_global_count(fit_cell* c, int lab) {
  const int before = free_global_room();
  fit_barrow_a_mark_globals();
  place_with_fanouts(c, lab, "local cell ");
  const int after = free_global_room();
  int globals = c->is_global ? 1 : 0;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) globals += (*o)->is_global ? 1 : 0;
  unplace_new_cells();
  return after < before && globals == 0 ? nullptr : c;
}

// Tries the cells that already have a fan-out count in the LAB: each is placed with its unplaced
// fan-outs, scored by what the LAB grows, and taken out again. The placement is therefore
// unchanged on return, and the caller does the real placing. Null means that growth ends.
fit_cell* fit_barrow_a_choose_local_cell(int lab, int inputs_only, int use_global_cell, int ignore_async) {
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& R = LABInfo[lab];
  const int grown0 = R.mcells + R.inputs, pins0 = R.pins, pia0 = R.pia_inputs + R.ext_inputs;
  const int count0 = R.global_count;
  const int G0 = globals_now();
  remember_labs();
  fit_cell* best = nullptr;
  int best_score = 30000;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lab_fanout_count[lab] == 0 || ((c->rdfbits & RDFINP) != 0) != (inputs_only != 0)) continue;
    // t is the macrocell count the LAB would reach. With 12 in use and 3 unplaced fan-outs, an
    // unplaced c with local feedback makes 16, which passes where MaxMC is 16; a fourth fan-out
    // makes it 17 and c is skipped.
    int t = c->unplaced_fanouts + R.mcells;
    if (c->lab == 0 && fit_local_feedback() && !(c->rdfbits & RDFIO)) ++t;
    // A placed cell without unplaced fan-outs would add nothing, and choosing it would not advance
    // the growth.
    if ((c->lab != 0 && c->unplaced_fanouts == 0) || t > h.MaxMC) continue;
    const bool right_clock = (c->rdfbits & RDFSYN) && c->sclock_index == R.sclock;
    // With ignore_async set, only registers on this LAB's secondary clock are considered. Without
    // it, cells that are not synchronous are allowed too, but registers of another clock stay
    // barred.
    if (ignore_async ? !right_clock : ((c->rdfbits & RDFSYN) && !right_clock)) continue;
    place_with_fanouts(c, lab, inputs_only ? "local inp cell " : "local cell ");
    const int G1 = globals_now();
    // Without global cells the stricter local check applies, and the LAB's global count may not
    // change either. The part's own global limit holds in both modes.
    const bool qualifies = G1 <= h.GlobalNum && (use_global_cell ? fit_barrow_a_check_lab(&R) == FIT_GOOD
                                                                  : fit_barrow_a_check_local_lab(&R) == FIT_GOOD &&
                                                                        R.global_count == count0);
    if (qualifies) {
      // Two more macrocells, three more interconnect inputs, no pin and one global cell less give
      // 10 * (2 + 3 + 0 - 1) = 40.
      int score = 10 * ((R.mcells + R.inputs - grown0) + (R.pia_inputs + R.ext_inputs - pia0) + (R.pins - pins0) + (G1 - G0));
      for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
        const fit_cell* f = *o;
        if (f->lab_fanout_count[lab] != 0 && f->unplaced_fanouts + R.mcells > h.MaxMC && f->unplaced_fanouts > h.MaxMC)
          score += 10;
        if ((f->rdfbits & RDFSYN) && f->sclock_index != R.sclock) score += 50;
        if (f->lab != lab) score += 40;
        if (c->dual != nullptr && (c->rdfbits & RDFMC) && f->lab != lab) score += 150;
      }
      if (best == nullptr || score < best_score) {
        best = c;
        best_score = score;
      }
    }
    unplace_new_cells();
  }
  // Only the best candidate gets the global room test. If it is refused the answer is null, and
  // the next best is not tried.
  return best != nullptr ? fit_barrow_a_check_global_count(best, lab) : nullptr;
}

// --- Taking cells out again ------------------------------------------------------------------------------

namespace {

// Sets mark to the number of feeders that hold a cell in the LAB: those with all fan-outs placed
// that are local to it or that fit_skips_lab1 accepts. A mark of 1 means that a single feeder ties
// the cell there. Drawn-in cells and cells of other LABs get 0, so take_out does not remove them
// as fan-outs.
void mark_removable(int lab) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    c->mark = 0;
    if (c->lab != lab || (c->place_flags & kDrawnIn)) continue;
    for (fit_cell** f = c->ilist; f != nullptr && *f != nullptr; ++f)
      if ((*f)->unplaced_fanouts == 0 && (is_local_of(*f, lab) || fit_skips_lab1(*f))) ++c->mark;
  }
}

// Returns the cells it unplaced, so that the caller can put exactly these back after the trial.
std::vector<fit_cell*> take_out(fit_cell* c, const fit_cell* seed, int lab) {
  std::vector<fit_cell*> out;
  if (c->mark == 0 && is_local_of(c, lab) && fit_local_feedback() && !(c->rdfbits & RDFIO)) {
    Fit_Unplace_Cell(c);
    out.push_back(c);
  }
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
    if (*o != seed && (*o)->lab == lab && (*o)->mark == 1) {
      Fit_Unplace_Cell(*o);
      out.push_back(*o);
    }
  return out;
}

bool feeds_outside(const fit_cell* c, int lab) {
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
    if ((*o)->lab != 0 && (*o)->lab != lab) return true;
  return false;
}

}  // namespace

// Tries to take out each eligible feeder together with the fan-outs tied by one feeder, and then
// really removes the choice that frees the most. The seed stays, since the LAB was grown around
// it.
void fit_barrow_a_undo_worst_local_cell(fit_cell* seed, int lab) {
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& R = LABInfo[lab];
  const int m0 = R.mcells, pia0 = R.pia_inputs + R.ext_inputs;
  const int G0 = globals_now();
  remember_labs();
  mark_removable(lab);
  fit_cell* worst = nullptr;
  int worst_gain = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c == seed || (c->place_flags & kDrawnIn) || c->unplaced_fanouts != 0 || c->lab_fanout_count[lab] == 0 || c->pin != 0)
      continue;
    const std::vector<fit_cell*> out = take_out(c, seed, lab);
    const int G = globals_now();
    if (G <= h.GlobalNum && fit_barrow_a_check_lab(&R) == FIT_GOOD) {
      // Macrocells from 14 to 12, interconnect inputs from 30 to 27 and globals from 9 to 10 give
      // a gain of 2 + 3 - 1 = 4. The first candidate that passes is kept even when its gain is
      // zero or negative.
      const int gain = (m0 - R.mcells) + (pia0 - (R.pia_inputs + R.ext_inputs)) + (G0 - G);
      if (worst == nullptr || gain > worst_gain) {
        worst = c;
        worst_gain = gain;
      }
    }
    // The trial must be reversed before the next candidate, because m0, pia0 and G0 describe the
    // full LAB.
    for (fit_cell* v : out)
      if (v->visited == lab) Fit_Place_Cell(v, lab);
  }
  if (worst == nullptr || worst->mark != 0 || worst->lab < 2) return;
  if (fit_print_barrow_a_dump) fit_msg(FIT_D_TWO_TEXTS, "actual unplace bestcell ", worst->name);
  unplace("worst cell", worst, lab);
  for (fit_cell** o = worst->olist; o != nullptr && *o != nullptr; ++o) {
    fit_cell* f = *o;
    // The trial removed every fan-out with mark 1 in the LAB except the seed; here only those that
    // also feed a placed cell in another LAB leave.
    if (f->mark != 1 || f->lab == 0 || f == seed || !feeds_outside(f, lab)) continue;
    if (fit_print_barrow_a_dump) fit_msg(FIT_D_TWO_TEXTS, "actual unplace ocell ", f->name);
    unplace("worst cell's ocell", f, lab);
  }
}

void fit_barrow_a_undo_worst_global_cell(const fit_cell* seed, int lab) {
  // mark keeps the old flags while fit_barrow_a_mark_globals computes new ones, and cells of this
  // LAB whose flag changed are taken out. This overwrites the feeder counts of mark_removable, so
  // the local undo has to be finished first.
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) (*p)->mark = (*p)->is_global;
  fit_barrow_a_mark_globals();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lab != lab || c == seed || (c->place_flags & kDrawnIn) || c->mark == c->is_global) continue;
    unplace("global cell", c, lab);
  }
}

// --- Inputs and globals -----------------------------------------------------------------------------------

void fit_barrow_a_place_dedicated_inputs() {
  while (LABInfo[1].pins < fit_hdr().TotalDINum) {
    fit_cell* best = nullptr;
    // Starting at -1 lets an input without readers, which scores 0, still be chosen.
    int best_inputs = -1;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      fit_cell* c = *p;
      if (c->lab != 0 || !(c->rdfbits & RDFINP) || c->dual != nullptr) continue;
      int inputs = 0;
      // Inputs whose readers have wide fan-in go first: two readers with 5 and 7 feeders score 6 +
      // 8 = 14.
      for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) inputs += 1 + fit_list_length((*o)->ilist);
      if (inputs > best_inputs) {
        best = c;
        best_inputs = inputs;
      }
    }
    if (best == nullptr) return;
    const int pins = LABInfo[1].pins;
    best->is_global = 1;
    Fit_Place_Cell(best, 1);
    if (LABInfo[1].pins == pins) return;  // a cell without a pin: the dedicated inputs stay as they are
  }
}

void fit_barrow_a_place_inputs() {
  const ddf_hdr& h = fit_hdr();
  fit_barrow_a_mark_globals();
  for (int n = h.LABNum; n >= 2; --n) fit_barrow_a_undo_worst_global_cell(nullptr, n);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lab != 0 || !(c->rdfbits & RDFINP) || c->is_global || c->dual != nullptr || c->unplaced_fanouts != 0) continue;
    // All fan-outs are placed at this point, and the first one decides the LAB. An input without
    // fan-outs gets 0 and is left for fit_barrow_a_place_globals.
    const int lab = c->olist != nullptr && c->olist[0] != nullptr ? c->olist[0]->lab : 0;
    if (lab < 2) continue;
    const fit_lab_info& L = LABInfo[lab];
    // LABGlobalNum pins are held back for global cells. With a pin_capacity of 20 and LABGlobalNum
    // 4, an input still goes in at 15 pins but not at 16.
    if (L.local_cells + L.local_inputs < h.MaxMC && L.pins < L.pin_capacity - h.LABGlobalNum) Fit_Place_Cell(c, lab);
  }
}

int fit_barrow_a_place_globals() {
  fit_barrow_a_mark_globals();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->lab != 0) fit_update_global_cell_info(*p);
  // Whatever is still unplaced is made global and goes into the first LAB, from the highest number
  // down, that passes the check with it. The first cell that fits nowhere ends the pass, and the
  // cells after it stay unplaced.
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lab != 0) continue;
    bool placed = false;
    for (int n = fit_hdr().LABNum; n >= 2 && !placed; --n) {
      c->is_global = 1;
      fit_barrow_a_debug_placement("global cell", c, n);
      Fit_Place_Cell(c, n);
      placed = fit_barrow_a_check_lab(&LABInfo[n]) == FIT_GOOD;
      if (!placed) Fit_Unplace_Cell(c);
    }
    if (!placed) return FIT_BAD;
  }
  return FIT_GOOD;
}

// --- The placer ---------------------------------------------------------------------------------------------

namespace {

// Draws the feeders of d that must share its LAB into it.
void draw_in_feeders(fit_cell* d, int lab) {
  for (fit_cell** f = d->ilist; f != nullptr && *f != nullptr; ++f) {
    if ((*f)->lab != 0 || !fit_barrow_a_must_share(*f)) continue;
    place("must share", *f, lab);
    (*f)->place_flags |= kDrawnIn;
    d->place_flags |= kDrawnIn;
  }
}

void grow_with_local_cells(int lab, int inputs_only, int use_global_cell, int ignore_async) {
  // The choice is made again after each placing, because the LAB's figures and the cells' fan-out
  // counts have changed.
  for (fit_cell* c = fit_barrow_a_choose_local_cell(lab, inputs_only, use_global_cell, ignore_async); c != nullptr;
       c = fit_barrow_a_choose_local_cell(lab, inputs_only, use_global_cell, ignore_async)) {
    place_with_fanouts(c, lab, inputs_only ? "local inp cell " : "local cell ");
    progress();
    if (c->lab == 0) break;  // nothing could be placed: the choice would repeat
  }
}

void grow_labs(int trial, int use_global_cell, int ignore_async) {
  fit_vdebug("Trial#%d use_global_cell=%d ignore_async=%d:\n", trial, use_global_cell, ignore_async);
  // Without global cells the masks are 8, 4, 2 and 1, so at most four rounds run. With them, 13
  // masks from 0x1000 down to 1 come first; after that mask stays 0 and the rounds go on until no
  // cell is left to choose.
  for (std::uint32_t mask = use_global_cell ? 0x1000 : 8; any_unplaced() && (use_global_cell || mask > 0); mask >>= 1) {
    fit_cell* d = fit_barrow_a_choose_difficult_cell(mask);
    if (d == nullptr) return;
    const int lab = fit_barrow_a_choose_best_lab(d);
    if (fit_print_barrow_a_dump) fit_msg(FIT_D_LAB_CELL, lab, d->name);
    place("first_cell", d, lab);
    draw_in_feeders(d, lab);
    progress();
    // At mask 0 only the chosen cell and the feeders that must share its LAB are placed, without
    // growth or undoing.
    if (mask == 0) continue;
    grow_with_local_cells(lab, 0, use_global_cell, ignore_async);
    grow_with_local_cells(lab, 1, use_global_cell, ignore_async);
    // The undo passes come before the marking, so cells taken out here get no mark and keep their
    // priority for a later round.
    fit_barrow_a_undo_worst_local_cell(d, lab);
    fit_barrow_a_undo_worst_global_cell(d, lab);
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->lab == lab) (*p)->priority_mask += mask;
  }
}

bool passes_or_swaps() {
  if (fit_barrow_a_check_placement() == FIT_GOOD) return true;
  fit_barrow_a_swap();
  return fit_barrow_a_check_placement() == FIT_GOOD;
}

bool run_trial(int trial, int use_global_cell, int ignore_async) {
  fit_current_attempt = trial;
  fit_barrow_a_all_cells_are_placed = 0;
  Fit_ReInit(0);
  fit_update_clock_placement();
  fit_barrow_a_place_dedicated_inputs();
  // When use_global_cell is 0, a first pass grows LABs without global cells; if its result fails,
  // a second pass with g = 1 continues from that same placement, since nothing is reset between
  // them. Otherwise the single pass already runs with g = 1.
  for (int g = use_global_cell; !stopped(); g = 1) {
    grow_labs(trial, g, ignore_async);
    if (g) {
      fit_barrow_a_place_inputs();
      // The result is not needed here, as the placement test that follows decides whether the
      // trial passed.
      fit_barrow_a_place_globals();
      mdp_AdvanceMeter(85);
    }
    if (passes_or_swaps()) return true;
    if (g) break;
  }
  return false;
}

}  // namespace

int fit_barrow_a(int use_global_cell, int ignore_async) {
  // The masks are cleared once, before the first trial and not between trials, so that a later
  // trial can start from different cells than the one before.
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) (*p)->priority_mask = 0;
  mdp_AdvanceMeter(25);
  bool passed = false;
  // A request to stop after the current pass still lets the first trial be entered, while
  // fit_stop_and_gen_rpt prevents even that.
  for (int t = 1; t <= kTrials && !passed && !fit_stop_and_gen_rpt && (!fit_stop_after_current_pass || t == 1); ++t)
    passed = run_trial(t, use_global_cell, ignore_async);
  if (!passed) return FIT_BAD;
  const int r = fit_check_barrow_fit();
  mdp_AdvanceMeter(85);
  return r;
}
