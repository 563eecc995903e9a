// The last resort of the LAB placers of the Ridge and Slate parts (and of
// the first-fit placer of the smallest parts): where every greedy
// attempt and its repair left a LAB over one of its figures, the units are
// moved, or exchanged with a unit of another LAB, by simulated annealing on
// the sum of what the LAB test counts against the placement: macrocells,
// shareable expanders (an input on an I/O pin costs its LAB one), pins and
// interconnect inputs over a LAB's figures, broken cliques, and registers
// of the global clock beside registers of array clocks; between the Slate
// router's tries, interconnect inputs count against each LAB's lowered
// limit instead of the part's figure.  A dense design whose cells share
// their expanders within a LAB has placements that one move at a time
// does not reach; the search finds them.  The random
// sequence is seeded the same for every compile, so a design is always
// placed alike.  A cooling that ends above 0 is begun again, hot, from
// where it ended, a few times; a search that does not reach 0 puts every
// unit back.  On a part whose dedicated inputs need no interconnect input
// the caller may let the search exchange an input on a dedicated pin with
// one on a logic LAB's pin: which inputs the dedicated pins take can decide
// whether the LABs' interconnect holds.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_anneal.h"
#include "fitter/fit_internal.h"

namespace {

// Registers of the global clock beside registers of array clocks count
// three each against the placement: a LAB leaves the mix only when every
// register of the smaller kind has gone, each move of one costing
// elsewhere (its inputs, expanders, a pin); counted at one a register, the
// search settled with one LAB mixed on a nearly full part where a placement
// without exists.
constexpr int kMixedClockWeight = 3;

// A plain input of the other side of the dedicated pins from `a` (a on
// them: one on a logic LAB's pin, and the other way round), drawn at
// random; nullptr where there is none.
fit_cell* pick_dedicated_partner(const fit_cell* a, const std::vector<fit_cell*>& inputs, std::mt19937& rng) {
  std::vector<fit_cell*> other;
  for (fit_cell* c : inputs)
    if ((c->lab == 1) != (a->lab == 1) && c->lab != 0) other.push_back(c);
  return other.empty() ? nullptr : other[static_cast<std::size_t>(rng() % other.size())];
}

}  // namespace

bool fit_anneal_exchange(fit_cell* a, fit_cell* b, int to, int* cost, double temperature,
                         std::mt19937& rng, int (*placement_cost)()) {
  const int from = a->lab;
  fit_move_unit(a, to);
  if (b != nullptr) fit_move_unit(b, from);
  const int now = placement_cost();
  const int delta = now - *cost;
  if (delta <= 0 || std::uniform_real_distribution<double>(0.0, 1.0)(rng) < std::exp(-delta / temperature)) {
    *cost = now;
    return true;
  }
  if (b != nullptr) fit_move_unit(b, to);
  fit_move_unit(a, from);
  return false;
}

namespace {

// The placement cost with each LAB's interconnect inputs counted against
// the part's figure, or against the LAB's own lowered limit.
int placement_cost(bool lab_limits) {
  const ddf_hdr& h = fit_hdr();
  int cost = Fit_Check_IO_Count() == FIT_BAD ? 1 : 0;
  for (int n = h.LABNum; n >= 2; --n) {
    fit_lab_info& L = LABInfo[n];
    cost += fit_over(fit_lab_mcells(L), h.MaxMC);
    if (h.MaxExp > 0) cost += fit_over(L.exp_count + L.shared_exps, h.MaxExp);
    const int inputs = lab_limits && L.pia_limit > 0 ? std::min<int>(L.pia_limit, h.MaxLABIn) : h.MaxLABIn;
    if (h.MaxLABIn != 0) cost += fit_over(Fit_Count_PIA(&L), inputs);
    cost += std::max(fit_over(L.pins, L.pin_capacity), fit_over(L.min_opins, L.pin_capacity));
    if (fit_check_cliques(n) == FIT_BAD) ++cost;
    if (fit_lab_mixes_clocks(L)) cost += kMixedClockWeight * std::min(L.syn_cells, L.asy_cells);
  }
  return cost;
}

}  // namespace

int fit_lab_placement_cost() { return placement_cost(false); }

int fit_lab_placement_cost_within_limits() { return placement_cost(true); }

int fit_lab_anneal(int (*placement_cost)(), fit_anneal_inputs inputs, int coolings) {
  const ddf_hdr& h = fit_hdr();
  if (LABInfo == nullptr || h.LABNum < 3) return FIT_BAD;
  const bool exchange = inputs == fit_anneal_inputs::exchange_dedicated;
  auto may_move = [exchange](const fit_cell* u) {
    if (fit_unit_held_by_lab_searches(u)) return false;
    if (fit_unit_is_input(u) && u->lab == 1) return exchange && fit_unit_is_plain_input(u);
    if (fit_unit_is_input(u)) return u->dual == nullptr;
    return true;
  };
  std::vector<fit_cell*> movable, plain_inputs;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p)
    if (may_move(*p)) movable.push_back(*p);
  // The exchanges of the dedicated pins only run where some plain input
  // sits on them.
  if (exchange && std::any_of(movable.begin(), movable.end(), [](const fit_cell* u) { return u->lab == 1; }))
    for (fit_cell* u : movable)
      if (fit_unit_is_plain_input(u)) plain_inputs.push_back(u);
  if (movable.empty()) return placement_cost() == 0 ? FIT_GOOD : FIT_BAD;
  // A search that ends above 0 leaves the placement as it found it, so that
  // the refusal tells the LABs of the placers' own last attempt.
  std::vector<int> start;
  for (const fit_cell* u : movable) start.push_back(u->lab);
  std::mt19937 rng(20261231u);
  const int labs = h.LABNum - 1;  // the logic LABs 2..LABNum
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // A unit the placers left out goes where it costs least.
  for (fit_cell* u : movable) {
    if (u->lab != 0) continue;
    int best = 2, best_cost = -1;
    for (int n = 2; n <= h.LABNum; ++n) {
      Fit_Place_Cell(u, n);
      const int c = placement_cost();
      Fit_Unplace_Cell(u);
      if (best_cost < 0 || c < best_cost) {
        best = n;
        best_cost = c;
      }
    }
    Fit_Place_Cell(u, best);
  }
  int cost = placement_cost();
  const long moves = std::min(2000L * static_cast<long>(movable.size()), 400000L);
  constexpr double kHot = 2.0;
  const double cooling = std::pow(0.02 / kHot, 1.0 / static_cast<double>(moves));
  for (int round = 0; round < coolings && cost > 0 && !fit_stop_and_gen_rpt; ++round) {
    // Coolings beyond the usual number are for a placement one short of
    // the figures; one further off is not within reach.
    if (round >= FIT_LAB_SEARCH_COOLINGS && cost > 1) break;
    double temperature = kHot;
    for (long k = 0; k < moves && cost > 0 && !fit_stop_and_gen_rpt; ++k, temperature *= cooling) {
      if ((k & 1023) == 0) mdp_AdvanceClock();
      fit_cell* a = movable[pick(movable.size())];
      // An input on a dedicated pin only exchanges with one on a logic
      // LAB's pin, which keeps the count of dedicated pins taken; a plain
      // input on a LAB's pin does so half the time.
      if (!plain_inputs.empty() && fit_unit_is_plain_input(a) && (a->lab == 1 || (rng() & 1))) {
        if (fit_cell* b = pick_dedicated_partner(a, plain_inputs, rng); b != nullptr)
          fit_anneal_exchange(a, b, b->lab, &cost, temperature, rng, placement_cost);
        continue;
      }
      const int from = a->lab, to = 2 + static_cast<int>(pick(static_cast<std::size_t>(labs)));
      if (to == from) continue;
      // Half the moves exchange a with a unit of the other LAB.
      fit_cell* b = nullptr;
      if (rng() & 1) {
        std::vector<fit_cell*> there;
        for (fit_cell* c : movable)
          if (c->lab == to) there.push_back(c);
        if (!there.empty()) b = there[pick(there.size())];
      }
      fit_anneal_exchange(a, b, to, &cost, temperature, rng, placement_cost);
    }
  }
  fit_vdebug("LAB search: %zu units moved, %d left against the LAB test\n", movable.size(), cost);
  if (cost == 0) return FIT_GOOD;
  for (std::size_t k = 0; k < movable.size(); ++k) {
    fit_cell* u = movable[k];
    if (u->lab == start[k]) continue;
    if (start[k] == 0) {
      Fit_Unplace_Cell(u);
    } else {
      fit_move_unit(u, start[k]);
    }
  }
  return FIT_BAD;
}
