// The fewest column lines a full Basalt part of two rows needs between its
// rows for a design, over every placement: a figure of the design, not of
// one placement, for the refusal of a design that no placement routes.
//
// A Basalt row reaches the other row only over column lines, one signal a
// line: every cell read by a cell of the other row takes a line, and so
// does every input read in both rows beyond the dedicated inputs (the other
// pins of a row feed that row alone, a column pin takes a line).  A
// bidirectional pin's read-back enters the row of its pin alone, and that
// row's macrocells drive the pin, so without a relay cell (none is left
// where the design's cells fill the part) the pin's driver and readers
// share a row.  With those groups kept together the search tries every way
// of filling the rows; a part too large to search, or a design that does not
// fill the part, gets no figure.  Leaving out what the search does not model
// (output pins, expanders, the index a line needs) only lowers the figure.

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <numeric>
#include <vector>

#include "fitter/fit_bme_walk.h"

namespace w = fit_bme_walk;

namespace {

constexpr int kMostGroups = 4;                // groups whose rows are tried; the others are left free
constexpr long long kMostFillings = 2000000;  // ways of filling the rows searched at most

long long choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  long long r = 1;
  for (int i = 1; i <= k; ++i) {
    r = r * (n - k + i) / i;
    if (r > kMostFillings) return kMostFillings + 1;
  }
  return r;
}

int find(std::vector<int>& parent, int x) {
  while (parent[static_cast<std::size_t>(x)] != x) x = parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
  return x;
}

}  // namespace

fit_basalt_line_bound fit_basalt_column_line_bound(const fit_basalt_line_model& m) {
  fit_basalt_line_bound none;
  none.has = m.lines;
  const int n = static_cast<int>(m.readers.size());
  if (m.rows != 2 || n == 0 || n > 64 || n != 2 * m.row_cells) return none;
  const auto bit = [](int k) { return std::uint64_t{1} << k; };
  // The groups that share a row, largest first.
  std::vector<int> parent(static_cast<std::size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  for (const std::vector<int>& g : m.together)
    for (std::size_t k = 1; k < g.size(); ++k)
      parent[static_cast<std::size_t>(find(parent, g[k]))] = find(parent, g[0]);
  std::vector<std::uint64_t> groups;
  for (int k = 0; k < n; ++k) {
    if (find(parent, k) != k) continue;
    std::uint64_t g = 0;
    for (int j = 0; j < n; ++j)
      if (find(parent, j) == k) g |= bit(j);
    if (std::popcount(g) > 1) groups.push_back(g);
  }
  std::sort(groups.begin(), groups.end(), [](std::uint64_t a, std::uint64_t b) { return std::popcount(a) > std::popcount(b); });
  if (groups.size() > kMostGroups) groups.resize(kMostGroups);
  const int dedicated = m.dedicated_inputs;
  auto lines_of = [&](std::uint64_t row0) {
    int lines = 0;
    for (int k = 0; k < n; ++k) {
      const std::uint64_t r = m.readers[static_cast<std::size_t>(k)];
      lines += (row0 & bit(k)) ? (r & ~row0) != 0 : (r & row0) != 0;
    }
    int both = 0;
    for (std::uint64_t r : m.input_readers) both += (r & row0) != 0 && (r & ~row0) != 0;
    return lines + std::max(0, both - dedicated);
  };
  int best = -1;
  // The first group in row 0 (the rows are alike); each other group in
  // either row.
  const int ways = groups.empty() ? 1 : 1 << (groups.size() - 1);
  for (int way = 0; way < ways; ++way) {
    std::uint64_t row0 = 0, row1 = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) (g == 0 || !((way >> (g - 1)) & 1) ? row0 : row1) |= groups[g];
    const int free0 = m.row_cells - std::popcount(row0), free1 = m.row_cells - std::popcount(row1);
    if (free0 < 0 || free1 < 0) continue;
    std::vector<int> free_cells;
    for (int k = 0; k < n; ++k)
      if (!((row0 | row1) & bit(k))) free_cells.push_back(k);
    // The cells that join the smaller room: every choice of them.
    const bool into0 = free0 <= free1;
    const int take = into0 ? free0 : free1;
    const int f = static_cast<int>(free_cells.size());
    if (choose(f, take) > kMostFillings) return none;
    std::uint64_t all_free = 0;
    for (int k : free_cells) all_free |= bit(k);
    std::vector<int> pick(static_cast<std::size_t>(take));
    std::iota(pick.begin(), pick.end(), 0);
    for (;;) {
      std::uint64_t chosen = 0;
      for (int p : pick) chosen |= bit(free_cells[static_cast<std::size_t>(p)]);
      const std::uint64_t r0 = into0 ? row0 | chosen : row0 | (all_free & ~chosen);
      const int lines = lines_of(r0);
      if (best < 0 || lines < best) best = lines;
      int i = take - 1;
      while (i >= 0 && pick[static_cast<std::size_t>(i)] == f - take + i) --i;
      if (i < 0) break;
      ++pick[static_cast<std::size_t>(i)];
      for (int j = i + 1; j < take; ++j) pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
    }
  }
  if (best < 0) return none;
  return {best, m.lines};
}

fit_basalt_line_model fit_basalt_line_model_of_design() {
  fit_basalt_line_model m;
  if (!fit_is_basalt()) return m;
  m.rows = fit_bme_rows();
  m.row_cells = fit_bme_columns() * fit_bme_max_mc();
  m.lines = fit_bme_columns() * fit_mux_hdr.gv_per_col;
  m.dedicated_inputs = fit_ddf.hdr.TotalDINum;
  // The cells that take a macrocell each; one taking more gets no figure.
  // Cells the fitter inserted are no part of the design: with one, no figure.
  std::vector<const fit_cell*> cells;
  bool one_each = true;
  w::cells([&](fit_cell* c) {
    if (fit_is_pin_cell(c) || !w::is_core(c) || fit_bme_mc_demand(c) <= 0) return;
    one_each = one_each && fit_bme_mc_demand(c) == 1 && (c->name == nullptr || std::strstr(c->name, "~fit~") == nullptr);
    cells.push_back(c);
  });
  if (!one_each || cells.size() > 64) {
    m.rows = 0;
    return m;
  }
  auto index = [&](const fit_cell* c) {
    const auto at = std::find(cells.begin(), cells.end(), c);
    return at == cells.end() ? -1 : static_cast<int>(at - cells.begin());
  };
  auto readers_of = [&](const fit_cell* c) {
    std::uint64_t r = 0;
    for (fit_cell* const* o = c->olist; o != nullptr && *o != nullptr; ++o)
      if (const int k = index(*o); k >= 0 && *o != c) r |= std::uint64_t{1} << k;
    return r;
  };
  for (const fit_cell* c : cells) m.readers.push_back(readers_of(c));
  w::cells([&](fit_cell* c) {
    if (!fit_is_pin_cell(c) || !(c->rdfbits & (RDFINP | RDFIO))) return;
    const std::uint64_t r = readers_of(c);
    if (c->rdfbits & RDFIO) {
      // A bidirectional pin: its driver and readers share a row.
      const int driver = c->ilist != nullptr && c->ilist[0] != nullptr ? index(c->ilist[0]) : -1;
      if (driver < 0 || r == 0) return;
      std::vector<int> g{driver};
      for (int k = 0; k < static_cast<int>(cells.size()); ++k)
        if (r & (std::uint64_t{1} << k)) g.push_back(k);
      m.together.push_back(g);
      m.held.push_back(c);
    } else if (!(c->rdfbits & RDFOUT) && (c->rdfbits & FIT_GLOBAL_MASK) == 0 && r != 0) {
      // A global's pin sits on a dedicated input: left out, with every
      // dedicated input still counted free for the others (a lower figure).
      m.input_readers.push_back(r);
    }
  });
  return m;
}
