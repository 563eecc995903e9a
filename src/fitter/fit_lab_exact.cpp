// The exhaustive LAB search of the Ridge and Slate placers, after the
// annealing: a design that fills every LAB's shareable expanders to the
// figure, its cells sharing them, or every LAB's interconnect inputs, can
// have so few placements within the figures that the annealing freezes one
// unit over in every run, while a placement exists.  The search takes the
// movable units from their LABs and puts them back one by one, the units of
// most shared expanders first, trying each logic LAB in turn (and, where
// that runs out of steps, again with the LABs of fewer expanders spent
// first); a LAB over its macrocells, expanders, pins or interconnect inputs
// is never extended (those only grow as units join: on a part with
// LAB-local feedback an unplaced source costs no LAB an interconnect
// input, a placed one keeps what it costs), and a full placement is kept
// where the LAB test counts nothing against it.  Between the Slate
// router's tries the interconnect inputs count against each LAB's lowered
// limit.  Empty LABs alike in their pins are tried only once for a unit,
// and each search stops after a fixed number of placements tried; a search
// that finds nothing puts every unit back.

#include <algorithm>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

// Units placed and taken back again before the search gives up: about a
// tenth of a second on a 64-macrocell Ridge part.
constexpr long kMostSteps = 200000;

struct exact_search {
  std::vector<fit_cell*> units;
  std::vector<int> members_in;  // units (movable or not) in each LAB
  long steps = 0;
  int first_lab = 2, last_lab = 2;
  // For the bound on the expanders: each unit's own expanders and its
  // shared ones (numbered 0.. here), the LABs that hold each shared
  // expander, and the units still to place that use it.
  std::vector<int> own;
  std::vector<std::vector<int>> shared;
  std::vector<std::vector<int>> in_lab;  // [shared expander][LAB]: its users there
  std::vector<int> labs_with, users_left;
  int own_left = 0, capacity = 0;
  fit_lab_inputs inputs = fit_lab_inputs::part_figure;
  bool fewest_expanders_first = false;

  // Every placement of the units left spends at least their own expanders
  // and, once in some LAB, each shared expander no LAB holds yet.
  bool expanders_may_fit() const {
    if (capacity <= 0) return true;
    int used = own_left;
    for (int n = first_lab; n <= last_lab; ++n) used += LABInfo[n].exp_count + LABInfo[n].shared_exps;
    for (std::size_t e = 0; e < labs_with.size(); ++e)
      if (labs_with[e] == 0 && users_left[e] > 0) ++used;
    return used <= capacity;
  }

  void take(std::size_t k, int n, int d) {
    own_left -= d * own[k];
    for (int e : shared[k]) {
      int& here = in_lab[static_cast<std::size_t>(e)][static_cast<std::size_t>(n)];
      if (d > 0 && here++ == 0) ++labs_with[static_cast<std::size_t>(e)];
      if (d < 0 && --here == 0) --labs_with[static_cast<std::size_t>(e)];
      users_left[static_cast<std::size_t>(e)] -= d;
    }
  }

  bool within(int n) const {
    const ddf_hdr& h = fit_hdr();
    const fit_lab_info& L = LABInfo[n];
    if (fit_lab_mcells(L) > h.MaxMC) return false;
    if (h.MaxExp > 0 && L.exp_count + L.shared_exps > h.MaxExp) return false;
    if (L.pins > L.pin_capacity || L.min_opins > L.pin_capacity) return false;
    return !fit_local_feedback() || h.MaxLABIn == 0 || L.pia_inputs <= input_figure(L);
  }

  int input_figure(const fit_lab_info& L) const {
    const int part = fit_hdr().MaxLABIn;
    return inputs == fit_lab_inputs::lowered_limits && L.pia_limit > 0 ? std::min<int>(L.pia_limit, part)
                                                                       : part;
  }

  int placement_cost() const {
    return inputs == fit_lab_inputs::lowered_limits ? fit_lab_placement_cost_within_limits()
                                                    : fit_lab_placement_cost();
  }

  // The logic LABs in the order of the search: in turn, or those of fewer
  // expanders spent first (in turn where they spend alike).
  std::vector<int> lab_order() const {
    std::vector<int> labs;
    for (int n = first_lab; n <= last_lab; ++n) labs.push_back(n);
    if (fewest_expanders_first) {
      const auto spent = [](int n) { return LABInfo[n].exp_count + LABInfo[n].shared_exps; };
      std::stable_sort(labs.begin(), labs.end(), [&](int a, int b) { return spent(a) < spent(b); });
    }
    return labs;
  }

  bool place(std::size_t k) {
    if (k == units.size()) return placement_cost() == 0;
    if (++steps > kMostSteps || fit_stop_and_gen_rpt) return false;
    if ((steps & 1023) == 0) mdp_AdvanceClock();
    fit_cell* u = units[k];
    std::vector<int> empty_caps;
    for (int n : lab_order()) {
      if (members_in[static_cast<std::size_t>(n)] == 0) {
        // An empty LAB like one tried already gives the same placements.
        const int cap = LABInfo[n].pin_capacity;
        if (std::find(empty_caps.begin(), empty_caps.end(), cap) != empty_caps.end()) continue;
        empty_caps.push_back(cap);
      }
      Fit_Place_Cell(u, n);
      ++members_in[static_cast<std::size_t>(n)];
      take(k, n, 1);
      if (within(n) && expanders_may_fit() && place(k + 1)) return true;
      take(k, n, -1);
      --members_in[static_cast<std::size_t>(n)];
      Fit_Unplace_Cell(u);
      if (steps > kMostSteps) return false;
    }
    return false;
  }
};

// Calls body for the unit itself, or for each member of a unit of several.
template <class F>
void for_each_member(const fit_cell* u, F&& body) {
  const fit_cell* self[2] = {u, nullptr};
  for (const fit_cell* const* m = u->members != nullptr ? u->members : self; *m != nullptr; ++m) body(**m);
}

// A unit's own expanders, the numbers of its shared ones, and its pins.
int own_expanders(const fit_cell* u) {
  int e = 0;
  for_each_member(u, [&](const fit_cell& m) { e += m.exp_count; });
  return e;
}

std::vector<std::int32_t> shared_expanders(const fit_cell* u) {
  std::vector<std::int32_t> e;
  for_each_member(u, [&](const fit_cell& m) {
    for (const std::int32_t* s = m.shared_exps; s != nullptr && *s != 0; ++s) e.push_back(*s);
  });
  std::sort(e.begin(), e.end());
  e.erase(std::unique(e.begin(), e.end()), e.end());
  return e;
}

int unit_pins(const fit_cell* u) {
  int e = 0;
  for_each_member(u, [&](const fit_cell& m) { e += m.pins_needed; });
  return e;
}

// The order of the search: units of more shared expanders first (where
// they go decides how often each is counted), then of more own expanders,
// pins and macrocells.  Ordered by all expanders alike, the inputs on I/O
// pins came last and found every LAB's expanders or pins spent.
int unit_weight(const fit_cell* u) {
  const int shared = static_cast<int>(shared_expanders(u).size());
  return shared * 100 + std::min(own_expanders(u), 9) * 10 + std::min(unit_pins(u), 3) * 3 + std::min(fit_unit_mcells(u), 2);
}

}  // namespace

int fit_lab_exact_search(fit_lab_inputs inputs) {
  const ddf_hdr& h = fit_hdr();
  if (LABInfo == nullptr || h.LABNum < 3) return FIT_BAD;
  exact_search s;
  s.inputs = inputs;
  s.last_lab = h.LABNum;
  s.members_in.assign(static_cast<std::size_t>(h.LABNum) + 1, 0);
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    // The units the annealing moves: those of no pin, LAB assignment or
    // clock, inputs on the dedicated pins staying there.
    const bool fixed = fit_unit_held_by_lab_searches(u) || u->lab == 1 || (fit_unit_is_input(u) && u->dual != nullptr);
    if (fixed) {
      // A unit that cannot move and has no LAB leaves nothing to search.
      if (u->lab < 1 || u->lab > h.LABNum) return FIT_BAD;
      ++s.members_in[static_cast<std::size_t>(u->lab)];
    } else {
      s.units.push_back(u);
    }
  }
  if (s.units.empty()) return s.placement_cost() == 0 ? FIT_GOOD : FIT_BAD;
  std::vector<std::pair<fit_cell*, int>> order;
  for (fit_cell* u : s.units)
    order.emplace_back(u, unit_weight(u));
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t k = 0; k < order.size(); ++k) s.units[k] = order[k].first;
  std::vector<int> from;
  for (const fit_cell* u : s.units) from.push_back(u->lab);
  std::vector<std::int32_t> numbers;
  for (const fit_cell* u : s.units) {
    s.own.push_back(own_expanders(u));
    s.own_left += s.own.back();
    const std::vector<std::int32_t> e = shared_expanders(u);
    numbers.insert(numbers.end(), e.begin(), e.end());
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  s.in_lab.assign(numbers.size(), std::vector<int>(static_cast<std::size_t>(h.LABNum) + 1, 0));
  s.labs_with.assign(numbers.size(), 0);
  s.users_left.assign(numbers.size(), 0);
  for (const fit_cell* u : s.units) {
    s.shared.emplace_back();
    for (std::int32_t e : shared_expanders(u)) {
      const int i = static_cast<int>(std::lower_bound(numbers.begin(), numbers.end(), e) - numbers.begin());
      s.shared.back().push_back(i);
      ++s.users_left[static_cast<std::size_t>(i)];
    }
  }
  // A shared expander a fixed unit uses is already in its LAB.
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    if (std::find(s.units.begin(), s.units.end(), *p) != s.units.end()) continue;
    for (std::int32_t e : shared_expanders(*p)) {
      const auto it = std::lower_bound(numbers.begin(), numbers.end(), e);
      if (it != numbers.end() && *it == e) ++s.labs_with[static_cast<std::size_t>(it - numbers.begin())];
    }
  }
  s.capacity = h.MaxExp * (h.LABNum - 1);
  for (fit_cell* u : s.units)
    if (u->lab != 0) Fit_Unplace_Cell(u);
  bool found = s.place(0);
  // A search that runs out of steps with the LABs taken in turn begins
  // again with the LABs of fewer expanders first.  In turn, the units of
  // many expanders, which come first, fill the first LABs' expanders, and
  // on a part full to its expanders the inputs on I/O pins after them find
  // expanders only in LABs whose pins or interconnect inputs are spent: the
  // steps run out in the last units' orders.  Each order finds placements
  // the other misses within the steps.
  if (!found && s.steps > kMostSteps && !fit_stop_and_gen_rpt) {
    fit_vdebug("LAB exhaustive search: %zu units, %ld steps with the LABs in turn, no placement\n", s.units.size(),
               kMostSteps);
    s.steps = 0;
    s.fewest_expanders_first = true;
    found = s.place(0);
  }
  fit_vdebug("LAB exhaustive search: %zu units, %ld steps, %s\n", s.units.size(), s.steps,
             found ? "placed" : "no placement");
  if (found) return FIT_GOOD;
  // Take back what the search left placed, and put every unit where it was.
  for (fit_cell* u : s.units)
    if (u->lab != 0) Fit_Unplace_Cell(u);
  for (std::size_t k = 0; k < s.units.size(); ++k)
    if (from[k] != 0) Fit_Place_Cell(s.units[k], from[k]);
  return FIT_BAD;
}
