// LAB repair of the product-term placer: single units move into or out of
// the LABs that break a limit (macrocells, expanders, pins, interconnect
// inputs, cliques), each move chosen by a LAB metric, until no LAB has a
// problem or the move budget is spent.  The interconnect limit it aims for
// is each LAB's virtual limit (pia_limit), which the Slate check lowers
// where the router failed and loosens again.  The repair's tables are sized
// by the part's LAB count, so parts of any number of LABs are served alike.

#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

fit_cell* fit_swap_cell = nullptr;
int fit_swap_lab = 0;
int fit_no_swap_back = 0;
int fit_use_swap_freeze = 0;

namespace {

constexpr int kMovesPerLab = 32;
constexpr int kMetricUnit = 1048576;

int weight(std::uint32_t problems, std::uint32_t flag) { return (problems & flag) ? 1024 : 1; }

int lab_count() { return fit_hdr().LABNum; }

void clear_history(fit_cell* u) {
  for (int n = 0; n <= lab_count(); ++n) u->swap_lab_mask[n] = 0;
  if (u->lab >= 0 && u->lab <= lab_count()) u->swap_lab_mask[u->lab] = 1;
}

bool has_been_in(const fit_cell* u, int lab) { return u->swap_lab_mask[lab] != 0; }

bool may_return(const fit_cell* u, int lab) { return !fit_no_swap_back || !has_been_in(u, lab); }

// An input on an I/O pin costs its LAB expanders, and on some parts a
// place: on parts whose pins the fitter assigns itself (not the Slate
// router, which gives inputs pins only where their LAB pays), it moves when
// the LAB being repaired has too many expanders (a dense LAB whose cells
// share their expanders cannot shed one by moving a cell).  A bidirectional
// pin's input half moves with its output cell.
bool input_may_move(const fit_cell* u, int lab) {
  if (fit_mask_any(0x40) || (LABInfo[lab].problems & FIT_LAB_EXPANDERS_OVER) == 0 || u->exp_count <= 0) return false;
  if (u->members == nullptr) return u->dual == nullptr;
  for (fit_cell** m = u->members; *m != nullptr; ++m)
    if (!((*m)->rdfbits & RDFINP) || (*m)->dual != nullptr) return false;
  return true;
}

// Whether the unit takes part in this move (repairing `lab`); a frozen unit
// counts down.
bool is_mover(fit_cell* u, int lab) {
  if (u->userlab != 0 || u->lab < 2 || fit_unit_has_pin(u)) return false;
  if (fit_unit_is_input(u) && !input_may_move(u, lab)) return false;
  if (u->swap_count > 0) {
    --u->swap_count;
    if (fit_use_swap_freeze) return false;
  }
  return true;
}

}  // namespace

// --- The LAB metric -------------------------------------------------------------------------------------

int fit_swap_eval_metric(int lab, int add) {
  if (add) {
    Fit_Place_Cell(fit_swap_cell, lab);
  } else {
    Fit_Unplace_Cell(fit_swap_cell);
  }
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& L = LABInfo[lab];
  const std::uint32_t P = L.problems;
  const int pia = Fit_Count_PIA(&L);
  const int pins = std::max(L.pins, L.min_opins);
  const int S = (h.MaxMC - fit_lab_mcells(L)) * weight(P, FIT_LAB_MCELLS_OVER) +
                (h.MaxExp - L.exp_count - L.shared_exps) * weight(P, FIT_LAB_EXPANDERS_OVER) +
                (L.pia_limit - pia) * weight(P, FIT_LAB_PIA_OVER) + (L.pin_capacity - pins) * weight(P, FIT_LAB_PINS_OVER) -
                (fit_lab_mixes_clocks(L) ? std::min(L.syn_cells, L.asy_cells) * weight(P, FIT_LAB_CLOCKS_MIXED) : 0);
  int K = 0;
  K += fit_lab_mcells(L) <= h.MaxMC;
  K += L.exp_count + L.shared_exps <= h.MaxExp;
  K += pia <= L.pia_limit;
  K += L.pins <= L.pin_capacity;
  K += fit_check_cliques(lab) != FIT_BAD;
  K += !fit_lab_mixes_clocks(L);
  return S + K * kMetricUnit;
}

int fit_swap_eval_bgn(fit_cell* cell) {
  fit_swap_cell = cell;
  fit_swap_lab = cell->lab;
  return fit_swap_eval_metric(fit_swap_lab, 0);
}

int fit_swap_eval(int lab) {
  const int metric = fit_swap_eval_metric(lab, 1);
  Fit_Unplace_Cell(fit_swap_cell);
  return metric;
}

void fit_swap_eval_end() { Fit_Place_Cell(fit_swap_cell, fit_swap_lab); }

int fit_swap_chk_syn(const fit_cell* u, int lab) {
  if (fit_mask_any(0x20)) return FIT_GOOD;
  const std::uint32_t bits = fit_unit_bits(u);
  const fit_lab_info& L = LABInfo[lab];
  if ((bits & RDFSYN) && L.syn_cells < L.asy_cells) return FIT_BAD;
  if ((bits & RDFASY) && L.asy_cells < L.syn_cells) return FIT_BAD;
  return FIT_GOOD;
}

// --- One repair move ------------------------------------------------------------------------------------

void fit_swap_cell_init() {
  fit_no_swap_back = lab_count() > 5 ? 1 : 0;
  fit_use_swap_freeze = 1;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    (*p)->swap_count = 0;
    clear_history(*p);
  }
}

int fit_swap_cell_from_or_into_lab(int lab) {
  fit_cell* best = nullptr;
  int best_to = 0, best_value = 0;
  auto consider = [&](fit_cell* u, int to, int value) {
    const bool better = best == nullptr || value > best_value || (value == best_value && (fit_rand() & 0x80) != 0);
    if (!better) return;
    best = u;
    best_to = to;
    best_value = value;
  };
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    if (!is_mover(u, lab)) continue;
    if (u->lab == lab) {
      const int without = fit_swap_eval_bgn(u);
      for (int i = 2; i <= lab_count(); ++i) {
        if (i == lab || fit_swap_chk_syn(u, i) != FIT_GOOD || !may_return(u, i)) continue;
        consider(u, i, without + fit_swap_eval(i));
      }
      fit_swap_eval_end();
    } else if (fit_swap_chk_syn(u, lab) == FIT_GOOD && may_return(u, lab)) {
      const int without = fit_swap_eval_bgn(u);
      consider(u, lab, without + fit_swap_eval(lab));
      fit_swap_eval_end();
    }
  }
  if (best == nullptr) {
    fit_no_swap_back = fit_use_swap_freeze = 0;
    return lab;
  }
  const int from = best->lab;
  fit_move_unit(best, best_to);
  best->swap_count = std::max(fit_hdr().MaxMC - fit_lab_mcells(LABInfo[best_to]), 1);
  best->swap_lab_mask[best_to] = 1;
  fit_use_swap_freeze = 1;
  return from == lab ? best_to : from;
}

// --- Repair ----------------------------------------------------------------------------------------------

int fit_check_and_fix_labs(int* moves) {
  const int labs = lab_count();
  std::vector<char> pending(static_cast<std::size_t>(labs + 1), 0);
  std::vector<int> counter(static_cast<std::size_t>(labs + 1), 0);
  int open = 0;
  for (int n = 2; n <= labs; ++n, ++open) pending[static_cast<std::size_t>(n)] = 1;
  fit_swap_cell_init();
  bool spent = false;
  for (int n = labs; open > 0 && !spent; n = n > 2 ? n - 1 : labs) {
    if (!pending[static_cast<std::size_t>(n)]) continue;
    mdp_AdvanceClock();
    fit_get_lab_problem(n);
    if (LABInfo[n].problems == 0) {
      pending[static_cast<std::size_t>(n)] = 0;
      --open;
      continue;
    }
    int& made = counter[static_cast<std::size_t>(n)];
    if (made >= kMovesPerLab) {
      spent = true;
      continue;
    }
    const int other = fit_swap_cell_from_or_into_lab(n);
    if (!pending[static_cast<std::size_t>(other)]) {
      pending[static_cast<std::size_t>(other)] = 1;
      ++open;
    }
    ++made;
  }
  if (moves != nullptr) {
    *moves = 0;
    for (int c : counter) *moves += c;
  }
  return open == 0 ? FIT_GOOD : FIT_BAD;
}

void fit_swap_save_labs() {
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) (*p)->swap_saved_lab = (*p)->lab;
}

void fit_swap_restore_labs() {
  for (fit_cell** p = Cell_List; *p != nullptr; ++p)
    if ((*p)->userlab == 0) Fit_Unplace_Cell(*p);
  for (fit_cell** p = Cell_List; *p != nullptr; ++p)
    if ((*p)->userlab == 0 && (*p)->swap_saved_lab != 0) Fit_Place_Cell(*p, (*p)->swap_saved_lab);
}

int fit_check_and_fix_labs_loop() {
  int moves = 0;
  const int first = fit_check_and_fix_labs(&moves);
  int last = first;
  const int labs = lab_count();
  std::vector<int> limits(static_cast<std::size_t>(labs + 1), 0);
  for (int round = 0; round < 4 && last == FIT_GOOD && moves < 16; ++round) {
    fit_swap_save_labs();
    for (int n = 2; n <= labs; ++n) {
      limits[static_cast<std::size_t>(n)] = LABInfo[n].pia_limit;
      if (LABInfo[n].pia_limit - 1 >= LABInfo[n].pia_floor) --LABInfo[n].pia_limit;
    }
    last = fit_check_and_fix_labs(&moves);
    if (last != FIT_GOOD) {
      fit_swap_restore_labs();
      for (int n = 2; n <= labs; ++n) LABInfo[n].pia_limit = limits[static_cast<std::size_t>(n)];
    }
  }
  return first;
}

int fit_is_fully_placed() {
  const ddf_hdr& h = fit_hdr();
  fit_swap_cell_init();
  for (int n = h.LABNum; n >= 2; --n) LABInfo[n].problems = LABInfo[n].mcells > h.MaxMC ? FIT_LAB_MCELLS_OVER : 0;
  for (int sweep = 0; sweep < 8; ++sweep)
    for (int n = h.LABNum; n >= 2; --n)
      for (int move = 0; move < 8 && LABInfo[n].mcells > h.MaxMC; ++move) {
        LABInfo[n].problems = FIT_LAB_MCELLS_OVER;
        fit_swap_cell_from_or_into_lab(n);
        if (LABInfo[n].mcells <= h.MaxMC) LABInfo[n].problems = 0;
      }
  for (int n = h.LABNum; n >= 2; --n)
    if (LABInfo[n].mcells > h.MaxMC) return 0;
  return 1;
}

// --- Virtual interconnect limits ----------------------------------------------------------------------

void fit_set_virtual_lab_real() {
  for (int n = 1; n <= lab_count(); ++n) {
    LABInfo[n].real_lab = n;
    LABInfo[n].pin_capacity = fit_lab_pins(n);
  }
  fit_virtual_is_real_lab = 1;
}

void fit_clear_mux_assignment() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->pin == 0 || c->userpin != 0) continue;
    if (c->dual != nullptr && c->dual->userpin != 0) continue;
    fit_unassign_pin(c);
  }
}

namespace {

// The reason of a router failure entry (bits 0-7): the signal's path into
// the fan-out's LAB is already used.
constexpr int kPathIntoLabUsed = 5;

bool is_oe_source(const fit_cell* c) { return (c->cell_flags & FIT_CELL_OE_SOURCE) && !(c->rdfbits & RDFGLOE_SOURCE); }

// The router's failures counted against the LAB whose interconnect inputs
// they concern.  A periphery failure, and a signal whose path into a
// fan-out's LAB was already used, count against the LAB the entry names:
// there the LAB-input multiplexers ran out.  (Counted against the source's
// own LAB, the lowered limit moved units out of a LAB that was never short,
// and the router failed on the same LAB again.)  Any other failure counts
// against the cell's own LAB.
std::vector<int> routing_failures_per_lab() {
  std::vector<int> failures(static_cast<std::size_t>(lab_count() + 1), 0);
  auto count = [&](int lab) {
    if (lab >= 0 && lab <= lab_count()) ++failures[static_cast<std::size_t>(lab)];
  };
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    for (int k = 0; k < c->bad_mux_lab_list_size && c->bad_mux_lab_list != nullptr; ++k) {
      const auto entry = static_cast<std::uint32_t>(c->bad_mux_lab_list[k]);
      const int cause = static_cast<int>((entry >> 8) & 0xFFu);
      const int reason = static_cast<int>(entry & 0xFFu);
      if (cause == 0) continue;
      if (cause == 3 || (cause == 1 && reason == kPathIntoLabUsed)) {
        count(static_cast<int>(entry >> 16));
      } else if (!is_oe_source(c)) {
        count(c->lab);
      }
    }
  }
  return failures;
}

}  // namespace

void fit_adjust_virtual_pia_max() {
  const int labs = lab_count();
  const int max_pia = fit_hdr().MaxLABIn;
  const std::vector<int> failures = routing_failures_per_lab();
  fit_clear_mux_assignment();
  std::vector<int> demand(static_cast<std::size_t>(labs + 1), 0);
  for (int n = 2; n <= labs; ++n)
    if (failures[static_cast<std::size_t>(n)] > 0)
      demand[static_cast<std::size_t>(n)] = Fit_Count_PIA(&LABInfo[n]) - failures[static_cast<std::size_t>(n)];
  for (int n = labs; n >= 2; --n) {
    const int d = demand[static_cast<std::size_t>(n)];
    if (d == 0) continue;
    fit_lab_info& L = LABInfo[n];
    // The LAB-input multiplexers run out on which lines reach which inputs,
    // not only on their count: a LAB far below the part's figure may still
    // find no path for a signal (inputs on the user's pins come on fixed
    // lines).  The limit goes down to what the LAB routed, whatever its
    // count, so that the repair moves units out of it; held at half the
    // part's figure, a LAB below that kept its units and every router try
    // failed alike.
    L.pia_limit = std::max(d, 1);
    if (L.pia_limit < L.pia_floor) L.pia_limit = L.pia_floor;
    fit_check_and_fix_labs(nullptr);
  }
  for (int n = 2; n <= labs; ++n)
    if (demand[static_cast<std::size_t>(n)] == 0) LABInfo[n].pia_limit = max_pia;
}

void fit_relax_virtual_pia_max() {
  for (int n = 2; n <= lab_count(); ++n) {
    fit_lab_info& L = LABInfo[n];
    if (L.problems != 0) L.pia_limit = std::min(L.pia_limit + 2, static_cast<int>(fit_hdr().MaxLABIn));
  }
}
