// The Barrow (EPROM-based) parts: every logic LAB clocks its synchronous
// registers from one secondary clock, so the driver searches, depth first,
// an assignment of a clock to each LAB that gives every clock enough LABs,
// and runs the part's placer for each complete assignment until one
// placement passes the check.  The small parts are placed by one greedy
// pass per assignment.  Where no assignment's grown placements pass, the
// 48-macrocell part's assignments are searched again, each placed by a
// search on a model of the LABs (fit_barrow_a_search.h) and then by
// annealing the fitter's records (fit_barrow_a_anneal.cpp), and the one that
// came nearest is searched again at length, so that a design the greedy
// placer takes never pays for the search.

#include <algorithm>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

bool stop_requested() { return fit_stop_and_gen_rpt || fit_stop_after_current_pass; }

int sclock_cells() { return fit_sec_sig(2, FIT_SEC_SCLOCK_CELLS); }

const char* clock_name(int index) {
  if (index < 1 || index >= fit_sclock_count || fit_clocks[index].cell == nullptr) return "NULL";
  return fit_clocks[index].cell->name;
}

bool annealing = false;  // the second search: each assignment placed by annealing
// The second search anneals at most this many assignments, so that a
// design of several clocks that no placement takes is refused in seconds.
constexpr int kMostAnnealed = 8;
int annealed = 0;
// Where none of them passes, the assignment whose placement came nearest
// (on the model or in the records) is searched once more, this many times
// as long, when it came within kNearEnough of passing: a dense design's
// placement is often a move or two short after the first search, and one
// far from it is refused without the wait.
constexpr int kLongEffort = 16;
constexpr int kNearEnough = 2;
int effort = 1;
// The moves of the model search (fit_barrow_a_search.h) that runs before the
// annealing of the fitter's records, at the first effort: a quarter of a
// second.
constexpr long kModelMoves = 200000;
int best_left = 0;                 // 0: no assignment annealed yet
// A placement that passed the test and failed the fit's later checks (its
// pins): a longer search would not mend what stopped it.
bool placed_but_refused = false;
std::vector<std::int32_t> best_sclocks;  // per LAB 2..LABNum, of the nearest
// Whether a placement of the search passed the LABs' counts and went on to
// the fit's later checks (interconnect inputs, pins, the chip's check).
bool counts_passed = false;

int run_placer(int is_barrow_a) {
  if (!is_barrow_a) return fit_barrow_b();
  if (annealing) {
    if (++annealed > kMostAnnealed) return FIT_BAD;
    const auto start = [] {
      fit_barrow_a_all_cells_are_placed = 0;
      fit_update_clock_placement();
      fit_barrow_a_place_dedicated_inputs();
    };
    start();
    // The model's placement may pass the placement test and still fail the
    // fit's later checks (pins, a LAB's interconnect inputs as the fitter
    // counts them): the assignment is then placed again from the start by
    // annealing the fitter's records.
    int model_left = 0;
    if (fit_barrow_a_model_place(kModelMoves * effort, &model_left) == FIT_GOOD) {
      if (fit_check_barrow_fit() == FIT_GOOD) return FIT_GOOD;
      Fit_ReInit(0);
      start();
    }
    int left = 0;
    if (fit_barrow_a_anneal(effort, &left) == FIT_GOOD) {
      const int r = fit_check_barrow_fit();
      if (r == FIT_GOOD) return r;
      // The annealing does not count interconnect inputs, the model does: a
      // model placement a move or two short may still be found at length.
      if (model_left == 0) {
        placed_but_refused = true;
        return r;
      }
      left = model_left;
    }
    // The nearer of the two searches: a model placement a move or two short
    // is often found at length where the annealing of the records was not.
    if (model_left > 0) left = std::min(left, model_left);
    if (best_left == 0 || left < best_left) {
      best_left = left;
      best_sclocks.clear();
      for (int n = 2; n <= fit_hdr().LABNum; ++n) best_sclocks.push_back(LABInfo[n].sclock);
    }
    return FIT_BAD;
  }
  int r = fit_barrow_a(1, 0);
  if (fit_barrow_a_global_avail > 0 && r == FIT_BAD) {
    r = fit_barrow_a(1, 1);
    if (r == FIT_BAD) r = fit_barrow_a(0, 1);
  }
  return r;
}

// Gives LAB `lab` clock c and searches on; c's LAB count is taken back on failure.
int try_clock(int c, int min_clock, int lab, int is_barrow_a) {
  LABInfo[lab].sclock = c;
  ++fit_clocks[c].labs_assigned;
  const int r = fit_barrow_clocks(min_clock, lab + 1, is_barrow_a);
  if (r == FIT_BAD) --fit_clocks[c].labs_assigned;
  return r;
}

// The nearest assignment of the annealing search, placed again at length;
// the clocks' LAB counts are taken back on failure, as the search does.
int anneal_nearest_at_length() {
  const int labs = fit_hdr().LABNum;
  if (static_cast<int>(best_sclocks.size()) != labs - 1) return FIT_BAD;
  for (int n = 2; n <= labs; ++n) {
    LABInfo[n].sclock = best_sclocks[static_cast<std::size_t>(n - 2)];
    if (LABInfo[n].sclock >= 0 && LABInfo[n].sclock < fit_sclock_count) ++fit_clocks[LABInfo[n].sclock].labs_assigned;
  }
  int r = fit_check_clock_assignments();
  if (r == FIT_GOOD) {
    effort = kLongEffort;
    annealed = 0;
    r = run_placer(1);
    effort = 1;
  }
  if (r != FIT_GOOD)
    for (int n = 2; n <= labs; ++n)
      if (LABInfo[n].sclock >= 0 && LABInfo[n].sclock < fit_sclock_count) --fit_clocks[LABInfo[n].sclock].labs_assigned;
  return r;
}

// Whether a LAB of the placed chip that its count admits takes more
// interconnect inputs than it has, counted as the assembler routes the
// cells once the global ones are marked: a feeder of the LAB's cells takes
// one, but for a dedicated input that needs none and a macrocell of the LAB
// that feeds it on its own line (not one marked to reach the LABs through
// its pin).  The LAB counts charge a macrocell read outside its LAB as
// global; this holds the chip to them where the global rule marks one that
// is not.  (A LAB its count refuses is reported by the fit's check.)
bool routed_lab_inputs_over() {
  const ddf_hdr& h = fit_hdr();
  if (h.MaxLABIn == 0) return false;
  for (int n = 2; n <= h.LABNum; ++n) {
    std::vector<const fit_cell*> feeders;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      if ((*p)->lab != n) continue;
      for (fit_cell** f = (*p)->ilist; f != nullptr && *f != nullptr; ++f) {
        const fit_cell* x = *f;
        if (fit_skips_lab1(x)) continue;
        if (x->lab == n && fit_feeds_own_lab_locally(x) && !(x->rdfbits & 0x80000u)) continue;
        feeders.push_back(x);
      }
    }
    std::sort(feeders.begin(), feeders.end());
    const int routed = static_cast<int>(std::unique(feeders.begin(), feeders.end()) - feeders.begin());
    if (routed > h.MaxLABIn && Fit_Count_PIA(&LABInfo[n]) <= h.MaxLABIn) return true;
  }
  return false;
}

// The grown placements of every clock assignment, then on the 48-macrocell
// part the searches on the model and in the records, and where one came
// near, at length if `at_length`.
bool search_assignments(int is_barrow_a, bool at_length) {
  if (fit_barrow_clocks(-1, 2, is_barrow_a) == FIT_GOOD) return true;
  if (!is_barrow_a || stop_requested()) return false;
  annealing = true;
  annealed = 0;
  effort = 1;
  best_left = 0;
  placed_but_refused = false;
  int r = fit_barrow_clocks(-1, 2, is_barrow_a);
  if (r != FIT_GOOD && at_length && best_left > 0 && best_left <= kNearEnough && !placed_but_refused && !stop_requested())
    r = anneal_nearest_at_length();
  annealing = false;
  return r == FIT_GOOD;
}

}  // namespace

void fit_barrows(int is_barrow_a) {
  fit_vdebug("fit_barrow_a_global_avail = %d\n", fit_barrow_a_global_avail);
  // Inputs first share positions with buried cells read in other LABs,
  // which dense designs need; where no placement passes so, the LABs'
  // interconnect may take the placements in which each such cell keeps a
  // pin of its own, so the search runs again without the sharing.  Without
  // it a LAB holds no more than with it (each count is the same or
  // stricter), so the second search can only mend a first whose placements
  // passed the counts and failed a later check; where none passed them,
  // the design is refused without it.  The placements it finds are found
  // at the first effort; its search at length (twenty seconds and more on
  // a dense design) only delayed refusals, and is left out.
  fit_barrow_a_set_buried_sharing(true);
  counts_passed = false;
  if (search_assignments(is_barrow_a, true)) return;
  if (is_barrow_a && counts_passed && fit_barrow_a_buried_cells_share_pins() && !stop_requested()) {
    fit_barrow_a_set_buried_sharing(false);
    if (search_assignments(is_barrow_a, false)) return;
  }
  for (int n = fit_hdr().LABNum; n >= 2; --n) {
    fit_lab_info& L = LABInfo[n];
    if (L.saved_sclock != 0 && L.saved_sclock != L.sclock) L.sclock = L.saved_sclock;
  }
}

int fit_barrow_clocks(int min_clock, int lab, int is_barrow_a) {
  if (lab > fit_hdr().LABNum) {
    int r = fit_check_clock_assignments();
    if (r != FIT_GOOD) return r;
    for (int n = 2; n <= fit_hdr().LABNum; ++n)
      fit_vdebug("assign sclk #%d (%s) to LAB %d\n", LABInfo[n].sclock, clock_name(LABInfo[n].sclock), n);
    return run_placer(is_barrow_a);
  }
  int r = FIT_BAD;
  const fit_lab_info& L = LABInfo[lab];
  for (int c = 0; c < fit_sclock_count && r == FIT_BAD && !stop_requested(); ++c) {
    if (L.sclock_required != -1 && L.sclock_required != c) continue;
    // A LAB that holds the user's cells or whose clock is given (its clock
    // pin assigned) is none of the interchangeable free LABs: it takes its
    // clock whatever the free LABs before it took.
    if (L.user_cells || L.sclock_required != -1) {
      r = try_clock(c, min_clock, lab, is_barrow_a);
    } else if (c >= min_clock) {
      r = try_clock(c, c, lab, is_barrow_a);  // free LABs are interchangeable: clocks never decrease along them
    }
  }
  return r;
}

int fit_check_clock_assignments() {
  for (int c = 0; c < fit_sclock_count; ++c)
    if (fit_clocks[c].labs_assigned < fit_clocks[c].labs_required) return FIT_BAD;
  Fit_ReInit(0);
  // The registers a clock's LABs can take: their free macrocells, and the
  // clock's registers the user's pins already put there (counted in the
  // LAB's macrocells and in the clock's registers alike).
  const int labs = fit_hdr().LABNum;
  std::vector<int> placed(static_cast<std::size_t>(labs) + 1, 0);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* r = *p;
    if ((r->rdfbits & RDFSYN) && r->lab >= 2 && r->lab <= labs && LABInfo[r->lab].sclock == r->sclock_index)
      ++placed[static_cast<std::size_t>(r->lab)];
  }
  for (int c = 0; c < fit_sclock_count; ++c) {
    int room = 0;
    for (int n = 2; n <= labs; ++n)
      if (LABInfo[n].sclock == c) room += sclock_cells() - LABInfo[n].mcells + placed[static_cast<std::size_t>(n)];
    if (fit_clocks[c].dest_regs > room) return FIT_BAD;
  }
  return FIT_GOOD;
}

namespace {

// Whether a clock serving several LABs takes a dedicated input in each:
// on the 48-macrocell part (0x8000), whose clock pins each clock one LAB,
// and on any part with a clock pin for a logic LAB (the description's
// GCLK@n).  On the small parts one clock pin serves every LAB.
bool clock_pins_serve_one_lab_each() {
  if (fit_mask_any(0x8000)) return true;
  for (int i = 0; i < fit_number_of_clock_pins; ++i)
    if (fit_vp(fit_clock_pins[i]).clock_lab >= 2) return true;
  return false;
}

}  // namespace

void fit_update_clock_placement() {
  const bool pin_a_lab = clock_pins_serve_one_lab_each();
  for (int c = 0; c < fit_sclock_count; ++c) {
    fit_cell* k = fit_clocks[c].cell;
    bool counted = false;
    for (int n = fit_hdr().LABNum; n >= 2; --n) {
      if (LABInfo[n].sclock != c || k == nullptr || k->pin != 0 || k->userlab != 0) continue;
      if (fit_mask_any(0x1)) {
        if (k->lab == 0) k->lab = n;
      } else if (pin_a_lab || !counted) {
        // One dedicated input a LAB the clock serves where each LAB has a
        // clock pin of its own; one in all where one pin serves every LAB.
        ++LABInfo[1].inputs;
        ++LABInfo[1].pins;
        k->lab = 1;
        counted = true;
      }
    }
  }
}

int fit_check_barrow_fit() {
  counts_passed = true;
  int r = FIT_GOOD;
  bool every_pin = true;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->pin == 0) {
      every_pin = false;
      continue;
    }
    if (io_used[c->pin] == nullptr && !fit_barrow_a_buried_reaches_from_macrocell(c)) io_used[c->pin] = c;
    if (c->mcell > 0 && c->mcell <= fit_hdr().TotalMC && mc_used[c->mcell] == nullptr) mc_used[c->mcell] = c;
  }
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!c->is_global) continue;
    // A global cell reaches the other LABs through its pin (0x80000, an I/O
    // cell), but for a dual register or an output whose enable is logic on
    // a part whose interconnect takes the macrocell's own output apart from
    // its pin: their pins carry another signal or none.  Where every
    // position is global as well, so does a buried cell, whose pin may then
    // carry an input.
    const bool own_output = fit_barrow_a_inputs_share_macrocells() &&
                            ((c->dual != nullptr && (c->rdfbits & RDFMC)) || fit_barrow_a_output_enable_is_logic(c) ||
                             fit_barrow_a_buried_reaches_from_macrocell(c));
    if (own_output) continue;
    if (!fit_is_pin_cell(c)) {
      c->rdfbits |= 0x80000u;
    } else if ((c->rdfbits & RDFOUT) && !(c->rdfbits & RDFIO) && c->dual == nullptr) {
      if (!fit_barrow_a_enable_keeps_local(c)) {
        c->rdfbits |= 0x80000u;
      } else {
        r = FIT_BAD;
      }
    }
  }
  if (r != FIT_GOOD) return r;
  if (fit_mask_any(0x8000) && routed_lab_inputs_over()) return FIT_BAD;
  if (!every_pin) Fit_Pins();
  mdp_AdvanceMeter(85);
  r = Fit_Check(0);
  if (r != FIT_GOOD)
    for (int n = 2; n <= fit_hdr().LABNum; ++n) {
      LABInfo[n].user_cells = 0;
      LABInfo[n].saved_sclock = LABInfo[n].sclock;
    }
  return r;
}

// --- The small Barrow parts ------------------------------------------------------------------------

namespace {

bool is_free(const fit_cell* c) { return c->lab == 0 && c->mcell == 0 && c->pin == 0; }

// Where the positions are dual an input on a logic LAB's pin leaves the
// pin's macrocell to a buried cell, so a LAB's inputs take only its pins;
// elsewhere each takes its position whole.
bool has_room(const fit_lab_info& L, const fit_cell* c, bool dual) {
  return L.mcells + (dual ? 0 : L.inputs) + c->mcells_needed <= fit_hdr().MaxMC &&
         L.pins + c->pins_needed <= L.pin_capacity;
}

template <class Pick>
void place_each(std::uint32_t kind, int percent, Pick&& lab_for) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!is_free(c) || !(c->rdfbits & kind)) continue;
    mdp_AdvanceClock();
    if (const int lab = lab_for(c); lab != 0) Fit_Place_Cell(c, lab);
  }
  mdp_AdvanceMeter(percent);
}

// What the LAB test counts against a small Barrow placement, and beside it
// what the greedy pass holds a LAB to: a synchronous register only in a LAB
// of its clock, and where the positions are not dual an input on a LAB's
// pin holding that pin's macrocell.
int barrow_b_placement_cost() {
  const ddf_hdr& h = fit_hdr();
  const bool dual = fit_io_positions_dual();
  int cost = fit_lab_placement_cost();
  for (int n = 2; n <= h.LABNum; ++n) {
    const fit_lab_info& L = LABInfo[n];
    if (!dual) {
      cost += fit_over(L.mcells + L.inputs, h.MaxMC);
      cost += fit_over(L.local_cells + L.pins, L.pin_capacity);
    }
  }
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->lab >= 2 && (c->rdfbits & RDFSYN) && LABInfo[c->lab].sclock != c->sclock_index) ++cost;
  }
  return cost;
}

}  // namespace

int fit_barrow_b() {
  const ddf_hdr& h = fit_hdr();
  const bool dual = fit_io_positions_dual();
  fit_update_clock_placement();
  place_each(RDFSYN, 25, [&](const fit_cell* c) {
    for (int n = h.LABNum; n >= 2; --n)
      if (LABInfo[n].sclock == c->sclock_index && has_room(LABInfo[n], c, dual)) return n;
    return 0;
  });
  place_each(RDFASY | RDFCOM, 45, [&](const fit_cell* c) {
    for (int n = h.LABNum; n >= 1; --n)
      if (has_room(LABInfo[n], c, dual)) return n;
    return 0;
  });
  place_each(RDFINP, 65, [&](const fit_cell*) { return LABInfo[1].pins < h.TotalDINum ? 1 : 0; });
  // An input left goes to a logic LAB with a free pin; where the positions
  // are not dual, only to one whose buried cells leave that pin's
  // macrocell free as well.
  place_each(RDFINP, 85, [&](const fit_cell* c) {
    for (int n = h.LABNum; n >= 2; --n) {
      const fit_lab_info& L = LABInfo[n];
      if (L.pins + c->pins_needed <= L.pin_capacity &&
          (dual || L.local_cells + L.pins + c->pins_needed <= L.pin_capacity))
        return n;
    }
    return 0;
  });
  // The pass takes the first LAB with room, blind to the interconnect
  // inputs a cell brings, and gives the dedicated pins the first inputs of
  // the list: where it left a cell out or a LAB over a figure, the LAB
  // search moves the cells until every LAB holds within them, and
  // exchanges inputs on the dedicated pins (which need no interconnect
  // input) with inputs on the LABs' pins, so that the dedicated pins take
  // the inputs whose LABs they relieve.
  bool left_out = false;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) left_out |= (*p)->lab == 0 && (*p)->pin == 0;
  if (left_out || barrow_b_placement_cost() != 0)
    fit_lab_anneal(barrow_b_placement_cost, fit_anneal_inputs::exchange_dedicated);
  return fit_check_barrow_fit();
}
