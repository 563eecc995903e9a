// The 48-macrocell Barrow part's placement searched on a model of its own
// (fit_barrow_a_search.h): a LAB per cell, and what the part's LABs hold.
// The fitter's records recount every LAB and global mark on each move, so
// that its annealing tries few placements; the model costs a placement in
// one pass over the cells and their readers, so that a search of a few
// million moves takes a second or two, and finds the placements of dense
// designs whose signals must cross LABs through few global cells.  Simulated
// annealing, restarted from the best placement found; the random sequence
// is seeded by the caller, so that a design is always placed alike.

#include "fitter/fit_barrow_a_search.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace fit_bw {

namespace {

int over(int n, int limit) { return n > limit ? n - limit : 0; }

bool is_global(const model& m, const std::vector<int>& lab_of, int c) {
  const int lab = lab_of[static_cast<std::size_t>(c)];
  if (lab == 0) return false;  // a dedicated input reaches every LAB as it is
  const cell& k = m.cells[static_cast<std::size_t>(c)];
  if (k.always_global) return true;
  for (int r : k.readers)
    if (lab_of[static_cast<std::size_t>(r)] != lab) return true;
  return false;
}

int readers_outside(const model& m, const std::vector<int>& lab_of, int c) {
  int n = 0;
  for (int r : m.cells[static_cast<std::size_t>(c)].readers)
    n += lab_of[static_cast<std::size_t>(r)] != lab_of[static_cast<std::size_t>(c)];
  return n;
}

}  // namespace

int model_cost(const model& m, const std::vector<int>& lab_of) {
  const std::size_t labs = static_cast<std::size_t>(m.logic_labs) + 1;
  std::vector<int> positions(labs, 0), globals(labs, 0), inputs(labs, 0);
  std::vector<int> pin_inputs(labs, 0), local_buried(labs, 0), other_globals(labs, 0);
  int cost = 0, dedicated = 0;
  for (std::size_t c = 0; c < m.cells.size(); ++c) {
    const cell& k = m.cells[c];
    const int lab = lab_of[c];
    if (lab == 0) {
      ++dedicated;
    } else {
      positions[static_cast<std::size_t>(lab)] += k.positions;
    }
    if (k.tied > static_cast<int>(c) && lab_of[static_cast<std::size_t>(k.tied)] != lab) ++cost;
    const bool global = is_global(m, lab_of, static_cast<int>(c));
    if (lab != 0 && k.input) ++pin_inputs[static_cast<std::size_t>(lab)];
    if (lab != 0 && k.buried && (!global || m.buried_share)) ++local_buried[static_cast<std::size_t>(lab)];
    if (lab != 0 && global && !k.input) ++other_globals[static_cast<std::size_t>(lab)];
    if (global) {
      ++globals[static_cast<std::size_t>(lab)];
      if (k.never_global) cost += 1 + readers_outside(m, lab_of, static_cast<int>(c));
    }
    // Every feeder outside the dedicated inputs takes one interconnect input
    // of each LAB it feeds, its own too (a cell that reads itself as well),
    // but for a local macrocell that feeds its own LAB on a line of its own
    // (a global one reaches the LABs through its pin, its own LAB as well).
    if (lab != 0 && m.lab_inputs > 0 && (!k.readers.empty() || k.reads_itself)) {
      std::uint32_t fed = k.reads_itself ? 1u << lab : 0u;
      for (int r : k.readers) fed |= 1u << lab_of[static_cast<std::size_t>(r)];
      if (k.local_line && !global) fed &= ~(1u << lab);
      for (std::size_t n = 1; n < labs; ++n)
        if (fed & (1u << n)) ++inputs[n];
    }
  }
  cost += over(dedicated, m.dedicated);
  for (std::size_t n = 1; n < labs; ++n) {
    if (m.buried_share)
      positions[n] -= std::min(local_buried[n], pin_inputs[n]);
    else if (m.inputs_share)
      positions[n] -= std::max(0, std::min({local_buried[n], pin_inputs[n], m.globals - other_globals[n]}));
    cost += over(positions[n], m.positions) + (m.buried_share ? 0 : over(globals[n], m.globals));
    if (m.lab_inputs > 0) cost += over(inputs[n], m.lab_inputs);
  }
  return cost;
}

namespace {

struct search {
  const model& m;
  std::mt19937 rng;
  std::vector<int> movable;  // cells with a choice of LAB

  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng() % n); }

  bool may_take(int c, int lab) const {
    const std::vector<int>& its = m.cells[static_cast<std::size_t>(c)].labs;
    if (std::find(its.begin(), its.end(), lab) == its.end()) return false;
    const int t = m.cells[static_cast<std::size_t>(c)].tied;
    if (t < 0) return true;
    const std::vector<int>& tl = m.cells[static_cast<std::size_t>(t)].labs;
    return std::find(tl.begin(), tl.end(), lab) != tl.end();
  }

  // Puts c, and the cell tied to it, in the LAB.
  void put(std::vector<int>& lab_of, int c, int lab) const {
    lab_of[static_cast<std::size_t>(c)] = lab;
    const int t = m.cells[static_cast<std::size_t>(c)].tied;
    if (t >= 0) lab_of[static_cast<std::size_t>(t)] = lab;
  }

  // One annealing run from lab_of; returns its final cost, the best
  // placement met left in best (with its cost in best_cost).
  void run(std::vector<int>& lab_of, long moves, std::vector<int>& best, int& best_cost) {
    int cost = model_cost(m, lab_of);
    double temperature = 1.5;
    const double cooling = std::pow(0.05 / temperature, 1.0 / static_cast<double>(std::max(moves, 1L)));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (long k = 0; k < moves && best_cost > 0; ++k, temperature *= cooling) {
      const int a = movable[pick(movable.size())];
      const std::vector<int>& its = m.cells[static_cast<std::size_t>(a)].labs;
      const int from = lab_of[static_cast<std::size_t>(a)], to = its[pick(its.size())];
      if (to == from || !may_take(a, to)) continue;
      // Half the moves exchange a with a cell of the other LAB that may take a's.
      int b = -1;
      if (rng() & 1) {
        for (int tries = 0; tries < 8 && b < 0; ++tries) {
          const int c = movable[pick(movable.size())];
          if (lab_of[static_cast<std::size_t>(c)] == to && may_take(c, from)) b = c;
        }
      }
      put(lab_of, a, to);
      if (b >= 0) put(lab_of, b, from);
      const int now = model_cost(m, lab_of);
      const int delta = now - cost;
      if (delta <= 0 || unit(rng) < std::exp(-delta / temperature)) {
        cost = now;
        if (cost < best_cost) {
          best_cost = cost;
          best = lab_of;
        }
      } else {
        put(lab_of, a, from);
        if (b >= 0) put(lab_of, b, to);
      }
    }
  }
};

}  // namespace

int model_search(const model& m, std::vector<int>& lab_of, long moves, int restarts, std::uint32_t seed) {
  search s{m, std::mt19937(seed), {}};
  for (std::size_t c = 0; c < m.cells.size(); ++c) {
    const std::vector<int>& labs = m.cells[c].labs;
    // A cell starts among its LABs (a register in its clock's).
    if (!labs.empty() && std::find(labs.begin(), labs.end(), lab_of[c]) == labs.end())
      lab_of[c] = labs.front();
    // Of two tied cells the first moves, and takes the second with it.
    const int t = m.cells[c].tied;
    if (labs.size() > 1 && (t < 0 || t > static_cast<int>(c))) s.movable.push_back(static_cast<int>(c));
  }
  // Tied cells start together: the second joins the first where it may,
  // else the first the second.
  for (std::size_t c = 0; c < m.cells.size(); ++c) {
    const int t = m.cells[c].tied;
    if (t <= static_cast<int>(c)) continue;
    const std::vector<int>& tl = m.cells[static_cast<std::size_t>(t)].labs;
    if (tl.empty() || std::find(tl.begin(), tl.end(), lab_of[c]) != tl.end())
      lab_of[static_cast<std::size_t>(t)] = lab_of[c];
    else
      lab_of[c] = lab_of[static_cast<std::size_t>(t)];
  }
  int best_cost = model_cost(m, lab_of);
  if (s.movable.empty() || best_cost == 0) return best_cost;
  std::vector<int> best = lab_of;
  const long each = moves / std::max(restarts, 1);
  for (int r = 0; r < std::max(restarts, 1) && best_cost > 0; ++r) {
    std::vector<int> start = best;
    s.run(start, each, best, best_cost);
  }
  lab_of = best;
  return best_cost;
}

}  // namespace fit_bw
