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
// of filling the rows (a branch and bound); a search that reaches its
// bound, or a design that does not fill the part, gets no figure.  The
// dedicated inputs that global signals take (each kind has its own) are no
// longer free for the others.
//
// The pins: a row pin feeds its own row alone and only that row's cells
// drive it; a dedicated input reaches both rows and takes no output; a
// column pin meets the one column line of its slot, which the macrocells
// of that index in the column's rows share, so that an input on it takes
// the line, and an output takes its driver's line (a line of its own
// unless the driver sends its signal to the other row anyway).  A row's
// pins beyond its row pins therefore each take a column pin, and all but
// the outputs of crossing drivers a column line, or, for an input, a
// dedicated input.  A filling fits where its lines are within the part's
// and its column pins within the part's column slots; the row pins go
// first to the outputs whose driver crosses to no cell, then to the inputs
// read in one row, which takes the fewest lines and column pins at once.
// What the search does not model (the expanders and control lines of a
// LAB, the row-pin slot a driver's position reaches, the cells that feed
// the peripheral lines) only lowers the figures: either is true of every
// placement.  The figure without the pins is given where it is above the
// part's lines; the column pins' where the lines fit.
//
// Where a filling fits the part's lines, the one with the fewest that the
// search reaches is where the fitter starts its rows again when the row
// partition it made itself left no routing (fit_bme.cpp).  That search
// also takes a design that leaves macrocells free, each row taking at most
// its macrocells: the row partition counts no pins, and a design with few
// cells but many pins read or driven in one row can leave that row more
// pins than its row pins and column pins reach, where rows that share the
// pins out would route.  For those rows the cells the fitter inserted (a
// read-back's relay that a row could do without, say) count as any other:
// the rows are a placement of the chip as it is, not a figure.

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "fitter/fit_bme_walk.h"

namespace w = fit_bme_walk;

namespace {

int find(std::vector<int>& parent, int x) {
  while (parent[static_cast<std::size_t>(x)] != x) {
    const int up = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    parent[static_cast<std::size_t>(x)] = up;
    x = up;
  }
  return x;
}

std::uint64_t bit(int k) { return std::uint64_t{1} << k; }

// The pins each row of a filling gives its row pins: by row, the inputs
// read in that row alone, and the outputs and read-backs its cells drive
// (`settled` those of them whose driver sends its signal to no cell of the
// other row, counted once every reader of the driver is placed).  A row
// pin feeds its own row alone and only that row's cells drive it; a
// dedicated input reaches both rows but takes no output.
struct RowPins {
  int alone[2] = {0, 0};    // inputs read in the row alone
  int driven[2] = {0, 0};   // outputs and read-backs of the row's cells
  int settled[2] = {0, 0};  // of those, where the driver crosses to no cell
};

RowPins row_pins_of(const fit_basalt_line_model& m, std::uint64_t row0, std::uint64_t row1, const int one[2]) {
  const std::uint64_t rows[2] = {row0, row1};
  RowPins p;
  for (int r = 0; r < 2; ++r) p.alone[r] = one[r];
  for (int d : m.bidir_drivers)
    for (int r = 0; r < 2; ++r)
      if (rows[r] & bit(d)) ++p.driven[r], ++p.settled[r];
  for (int d : m.output_drivers) {
    const std::uint64_t readers = m.readers[static_cast<std::size_t>(d)];
    const bool all_placed = (readers & ~(row0 | row1)) == 0;
    for (int r = 0; r < 2; ++r) {
      if (!(rows[r] & bit(d))) continue;
      ++p.driven[r];
      p.settled[r] += all_placed && (readers & rows[1 - r]) == 0;
    }
  }
  return p;
}

// The inputs beyond the row pins, given that the row pins go first to
// `first` (by row) of the outputs: those inputs take a dedicated input or
// a column pin.
int inputs_beyond(const fit_basalt_line_model& m, const RowPins& p, const int first[2]) {
  int beyond = 0;
  for (int r = 0; r < 2; ++r) beyond += std::max(0, p.alone[r] - std::max(0, m.row_pins - first[r]));
  return beyond;
}

// The column lines the pins take beyond the row pins.  A pin beyond them is
// a column pin, which meets the one column line of its slot: an input (but
// on a dedicated input) or an output whose driver crosses to no cell takes
// a line of its own, while an output whose driver crosses anyway may sit
// on its driver's line.  The row pins go first to the outputs that would
// take a line, then to the inputs; so placed the pins take the fewest lines
// and, where the dedicated inputs are not all taken, the fewest column pins
// too (an input moved from a row pin to a dedicated input makes room for an
// output that would take a column pin).
int pin_lines(const fit_basalt_line_model& m, const RowPins& p, int both) {
  if (m.row_pins <= 0) return 0;
  int outputs = 0;
  for (int r = 0; r < 2; ++r) outputs += std::max(0, p.settled[r] - m.row_pins);
  return outputs + std::max(0, both + inputs_beyond(m, p, p.settled) - m.dedicated_inputs);
}

// The column pins the pins beyond the row pins take: every output beyond
// them, and the inputs beyond them and those read in both rows that the
// dedicated inputs leave (the row pins go first to the outputs, which no
// dedicated input takes).
int column_pins_needed(const fit_basalt_line_model& m, const RowPins& p, int both) {
  if (m.row_pins <= 0 || m.column_pins <= 0) return 0;
  int outputs = 0;
  for (int r = 0; r < 2; ++r) outputs += std::max(0, p.driven[r] - m.row_pins);
  return outputs + std::max(0, both + inputs_beyond(m, p, p.driven) - m.dedicated_inputs);
}

// Whether a complete filling fits each column's own share of the lines
// and column pins.  A column holds its rows' LABs; a cell read in the
// other row takes a line of its own column; an output beyond its row's
// row pins takes a column pin of its driver's column (and a line there
// unless the driver crosses anyway); an input beyond the row pins and the
// dedicated inputs takes a column pin and its line in either column.  The
// row pins go first to the outputs of drivers that do not cross (giving
// one to a crossing driver instead moves no line), then as many outputs
// as are tried, then inputs.  Which cells sit in which column counts only
// through those numbers, so the check runs over the numbers alone: what it
// leaves out (a driver of two pins split over both columns, say) can only
// let a filling through.
bool columns_fit(const fit_basalt_line_model& m, std::uint64_t row0, std::uint64_t row1) {
  if (m.columns <= 1 || m.row_pins <= 0 || m.column_pins <= 0) return true;
  const int lines = m.lines / m.columns, slots = m.column_pins / m.columns, lab = m.row_cells / m.columns;
  const std::uint64_t rows[2] = {row0, row1};
  int crossers[2] = {0, 0};
  const int n = static_cast<int>(m.readers.size());
  for (int k = 0; k < n; ++k)
    for (int r = 0; r < 2; ++r)
      if ((rows[r] & bit(k)) && (m.readers[static_cast<std::size_t>(k)] & rows[1 - r])) ++crossers[r];
  int both = 0, one[2] = {0, 0};
  for (std::uint64_t rd : m.input_readers) {
    const bool in0 = (rd & row0) != 0, in1 = (rd & row1) != 0;
    both += in0 && in1;
    one[0] += in0 && !in1;
    one[1] += in1 && !in0;
  }
  const RowPins p = row_pins_of(m, row0, row1, one);
  const int k_low = std::max(0, crossers[0] - lab) + std::max(0, crossers[1] - lab);
  const int k_high = std::min(lab, crossers[0]) + std::min(lab, crossers[1]);
  const int c = crossers[0] + crossers[1];
  for (int t0 = 0; t0 <= std::min(m.row_pins, p.driven[0]); ++t0)
    for (int t1 = 0; t1 <= std::min(m.row_pins, p.driven[1]); ++t1) {
      const int t[2] = {t0, t1};
      int settled = 0, crossing = 0, left = both;
      for (int r = 0; r < 2; ++r) {
        settled += std::max(0, p.settled[r] - t[r]);
        crossing += p.driven[r] - p.settled[r] - std::max(0, t[r] - p.settled[r]);
        left += std::max(0, p.alone[r] - (m.row_pins - t[r]));
      }
      const int w = std::max(0, left - m.dedicated_inputs);
      const int l = settled + w;  // the pins that take a line of their own
      for (int l1 = 0; l1 <= l; ++l1) {
        const bool pins = std::max(0, crossing + l - l1 - slots) <= std::min(crossing, slots - l1);
        const bool cells = std::max(k_low, c + l - l1 - lines) <= std::min(k_high, lines - l1);
        if (pins && cells) return true;
      }
    }
  return false;
}

// What the cells placed so far (row0, row1) already need, whatever rows
// the others take: column lines and column pins.
struct Needs {
  int lines = 0, column_pins = 0;
};

// Lines: a cell read in the other row; a cell not yet placed that is read
// in both; of the cells not yet placed that are read in one row alone,
// those beyond the room that row has left (they go to the other row, read
// from this one); an input read in both rows beyond the dedicated inputs
// (so also one with more readers left than a row has room); the pins
// beyond the row pins.
Needs needed(const fit_basalt_line_model& m, std::uint64_t row0, std::uint64_t row1) {
  int lines = 0, pulled0 = 0, pulled1 = 0;
  const int n = static_cast<int>(m.readers.size());
  for (int k = 0; k < n; ++k) {
    const std::uint64_t r = m.readers[static_cast<std::size_t>(k)];
    if (row0 & bit(k)) {
      lines += (r & row1) != 0;
    } else if (row1 & bit(k)) {
      lines += (r & row0) != 0;
    } else {
      const bool in0 = (r & row0) != 0, in1 = (r & row1) != 0;
      lines += in0 && in1;
      pulled0 += in0 && !in1;
      pulled1 += in1 && !in0;
    }
  }
  lines += std::max(0, pulled0 - (m.row_cells - std::popcount(row0))) +
           std::max(0, pulled1 - (m.row_cells - std::popcount(row1)));
  // An input is read in a row where a cell placed there reads it, or where
  // its readers not yet placed are more than the other row has room for.
  const int room0 = m.row_cells - std::popcount(row0), room1 = m.row_cells - std::popcount(row1);
  int both = 0, one[2] = {0, 0};
  for (std::uint64_t r : m.input_readers) {
    const int free = std::popcount(r & ~(row0 | row1));
    const bool in0 = (r & row0) != 0 || free > room1, in1 = (r & row1) != 0 || free > room0;
    both += in0 && in1;
    one[0] += in0 && !in1;
    one[1] += in1 && !in0;
  }
  if (m.row_pins <= 0) return {lines + std::max(0, both - m.dedicated_inputs), 0};
  const RowPins p = row_pins_of(m, row0, row1, one);
  return {lines + pin_lines(m, p, both), column_pins_needed(m, p, both)};
}

// The design's pins that the search counts: inputs read by its cells,
// outputs and read-backs.
int pins_of(const fit_basalt_line_model& m) {
  return static_cast<int>(m.input_readers.size() + m.output_drivers.size() + m.bidir_drivers.size());
}

// A branch and bound over the rows of the design's units (a cell, or the
// cells a read-back keeps together): each unit in turn goes to row 0 or
// row 1 while the rows have room, and a branch stops where the lines that
// its placed cells already need reach the figure it tests.
class Search {
 public:
  explicit Search(const fit_basalt_line_model& m) : m_(m), n_(static_cast<int>(m.readers.size())) {}

  // Whether every filling needs at least `lines` lines or at least
  // `column_pins` column pins; false where one needs fewer of both, or the
  // search reached its bound.
  bool all_need(int lines, int column_pins = std::numeric_limits<int>::max()) {
    if (order_.empty()) units();
    limit_ = lines;
    pin_limit_ = column_pins;
    found_ = false;
    quiet_cut_ = false;
    descend(0, 0, 0);
    return !found_ && !stopped_;
  }

  // The filling the last search found below its figure (the cells of row
  // 0) and the lines it needs; found() is false where it found none.
  bool found() const { return found_; }
  // Whether the last search cut a branch only for the lines the enable
  // cells leave carrying nothing.
  bool quiet_cut() const { return quiet_cut_; }
  std::uint64_t filling() const { return filling_; }
  int filling_lines() const { return filling_lines_; }

 private:

  // The units, the largest groups first, then each cell in the order of
  // its ties to the units before it (so that the lines show early).
  void units() {
    std::vector<int> parent(static_cast<std::size_t>(n_));
    std::iota(parent.begin(), parent.end(), 0);
    for (const std::vector<int>& g : m_.together)
      for (std::size_t k = 1; k < g.size(); ++k)
        parent[static_cast<std::size_t>(find(parent, g[k]))] = find(parent, g[0]);
    std::vector<std::uint64_t> all;
    for (int k = 0; k < n_; ++k) {
      if (find(parent, k) != k) continue;
      std::uint64_t g = 0;
      for (int j = 0; j < n_; ++j)
        if (find(parent, j) == k) g |= bit(j);
      all.push_back(g);
    }
    std::stable_sort(all.begin(), all.end(),
                     [](std::uint64_t a, std::uint64_t b) { return std::popcount(a) > std::popcount(b); });
    std::vector<std::uint64_t> ties(static_cast<std::size_t>(n_), 0);  // cells read by or reading each cell
    for (int k = 0; k < n_; ++k)
      for (int j = 0; j < n_; ++j)
        if (m_.readers[static_cast<std::size_t>(k)] & bit(j)) {
          ties[static_cast<std::size_t>(k)] |= bit(j);
          ties[static_cast<std::size_t>(j)] |= bit(k);
        }
    std::uint64_t placed = 0;
    while (!all.empty()) {
      std::size_t pick = 0;
      if (std::popcount(all.front()) == 1) {
        int most = -1;
        for (std::size_t u = 0; u < all.size(); ++u) {
          const int k = std::countr_zero(all[u]);
          const int t = std::popcount(ties[static_cast<std::size_t>(k)] & placed);
          if (t > most) most = t, pick = u;
        }
      }
      order_.push_back(all[pick]);
      placed |= all[pick];
      all.erase(all.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    if (!m_.enable_cells.empty()) enable_cells_first();
    // A cell alike to one before it (the same readers, read by the same
    // cells and inputs: swapping the two changes no count) goes to row 0
    // only if that one did, so that the fillings that differ only in which
    // of alike cells sit where are searched once.
    alike_.assign(order_.size(), -1);
    for (std::size_t u = 1; u < order_.size(); ++u) {
      if (std::popcount(order_[u]) != 1) continue;
      for (std::size_t v = u; v-- > 0;)
        if (std::popcount(order_[v]) == 1 &&
            alike(std::countr_zero(order_[v]), std::countr_zero(order_[u]))) {
          alike_[u] = std::countr_zero(order_[v]);
          break;
        }
    }
  }

  // The lines beyond those already taken off that the enable cells placed
  // so far leave carrying nothing in every placement of these rows: an
  // enable cell sits on an enable position of its row, and one that no
  // cell reads, or whose readers are all placed in its own row, sends
  // nothing over its line.  -1 where a row holds more enable cells than
  // its enable positions.
  int quiet_lines(std::uint64_t row0, std::uint64_t row1) const {
    int quiet = 0, in_row[2] = {0, 0};
    for (int e : m_.enable_cells) {
      const std::uint64_t readers = m_.readers[static_cast<std::size_t>(e)];
      const int row = (row0 & bit(e)) != 0 ? 0 : (row1 & bit(e)) != 0 ? 1 : -1;
      if (row >= 0) ++in_row[row];
      quiet += readers == 0 || (row >= 0 && (readers & ~(row == 0 ? row0 : row1)) == 0);
    }
    if (in_row[0] > m_.row_enable_positions || in_row[1] > m_.row_enable_positions) return -1;
    return std::max(0, fit_basalt_enable_lines_lost(m_.enable_lines, quiet) - m_.enable_lines_lost);
  }

  // Where an enable cell is read, whether it leaves its line empty shows
  // only once it and its readers are placed: those go first, so that the
  // lines it leaves cut the branches early.
  void enable_cells_first() {
    std::uint64_t first = 0;
    bool read = false;
    for (int e : m_.enable_cells) {
      first |= bit(e);
      const std::uint64_t readers = m_.readers[static_cast<std::size_t>(e)];
      read = read || readers != 0;
      first |= readers;
    }
    if (!read) return;
    std::stable_partition(order_.begin(), order_.end(),
                          [&](std::uint64_t u) { return std::popcount(u) == 1 && (u & first) != 0; });
  }

  bool alike(int a, int b) const {
    auto swapped = [&](std::uint64_t x) {
      const bool at_a = (x & bit(a)) != 0, at_b = (x & bit(b)) != 0;
      x &= ~(bit(a) | bit(b));
      return x | (at_a ? bit(b) : 0) | (at_b ? bit(a) : 0);
    };
    if (swapped(m_.readers[static_cast<std::size_t>(a)]) != m_.readers[static_cast<std::size_t>(b)])
      return false;
    for (int j = 0; j < n_; ++j) {
      const std::uint64_t r = m_.readers[static_cast<std::size_t>(j)];
      if (j != a && j != b && ((r & bit(a)) != 0) != ((r & bit(b)) != 0)) return false;
    }
    for (std::uint64_t r : m_.input_readers)
      if (((r & bit(a)) != 0) != ((r & bit(b)) != 0)) return false;
    // A cell that drives more pins than the other gives its row more pins.
    for (const std::vector<int>* drivers : {&m_.output_drivers, &m_.bidir_drivers})
      if (std::count(drivers->begin(), drivers->end(), a) != std::count(drivers->begin(), drivers->end(), b))
        return false;
    return true;
  }

  void descend(std::size_t unit, std::uint64_t row0, std::uint64_t row1) {
    if (stopped_) return;
    if (++steps_ > m_.most_steps) {
      stopped_ = true;
      return;
    }
    if (found_) return;
    const Needs need = needed(m_, row0, row1);
    if (need.lines >= limit_ || need.column_pins >= pin_limit_) return;
    if (!m_.enable_cells.empty()) {
      const int quiet = quiet_lines(row0, row1);
      if (quiet < 0) return;
      if (need.lines + quiet >= limit_) {
        quiet_cut_ = true;
        return;
      }
    }
    if (unit == order_.size()) {
      if (!columns_fit(m_, row0, row1)) return;
      found_ = true;
      filling_ = row0;
      filling_lines_ = need.lines;
      return;
    }
    const std::uint64_t u = order_[unit];
    const int size = std::popcount(u);
    // The rows are alike: the first unit goes to row 0.
    const bool row0_open = alike_[unit] < 0 || (row0 & bit(alike_[unit])) != 0;
    if (row0_open && std::popcount(row0) + size <= m_.row_cells) descend(unit + 1, row0 | u, row1);
    if (unit > 0 && std::popcount(row1) + size <= m_.row_cells) descend(unit + 1, row0, row1 | u);
  }

  const fit_basalt_line_model& m_;
  const int n_;
  std::vector<std::uint64_t> order_;
  std::vector<int> alike_;  // by unit: the cell alike to it placed before it, or -1
  long long steps_ = 0;  // over every search of the design
  int limit_ = 0, pin_limit_ = 0;
  bool found_ = false, stopped_ = false, quiet_cut_ = false;
  std::uint64_t filling_ = 0;
  int filling_lines_ = 0;
};

bool same_lines(const std::vector<fit_basalt_enable_line>& a, const std::vector<fit_basalt_enable_line>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const fit_basalt_enable_line& x, const fit_basalt_enable_line& y) {
                      return x.positions == y.positions && x.enable_positions == y.enable_positions &&
                             x.pin == y.pin && x.column == y.column;
                    });
}

bool same_model(const fit_basalt_line_model& a, const fit_basalt_line_model& b) {
  return same_lines(a.enable_lines, b.enable_lines) && a.rows == b.rows && a.row_cells == b.row_cells &&
         a.lines == b.lines && a.dedicated_inputs == b.dedicated_inputs && a.most_steps == b.most_steps &&
         a.readers == b.readers && a.input_readers == b.input_readers && a.together == b.together &&
         a.row_pins == b.row_pins && a.output_drivers == b.output_drivers &&
         a.bidir_drivers == b.bidir_drivers && a.column_pins == b.column_pins && a.columns == b.columns &&
         a.enable_cells == b.enable_cells && a.row_enable_positions == b.row_enable_positions &&
         a.enable_lines_lost == b.enable_lines_lost;
}

fit_basalt_line_bound search_bound(const fit_basalt_line_model& m) {
  fit_basalt_line_bound none;
  none.has = m.lines;
  const int n = static_cast<int>(m.readers.size());
  if (m.rows != 2 || n == 0 || n > 64 || n != 2 * m.row_cells) return none;
  // Whether some filling fits the part's lines; where none does, the
  // figure rises while the search proves that none needs fewer.
  // A design whose groups fill no two rows gets no figure either (the
  // fitter tells what it lacks).
  Search search(m);
  const int most = n + pins_of(m);
  if (search.all_need(most + 1) || !search.all_need(m.lines + 1)) return none;
  bool quiet = search.quiet_cut();
  int needs = m.lines + 1;
  while (needs < most && search.all_need(needs + 1)) {
    ++needs;
    quiet = search.quiet_cut();
  }
  fit_basalt_line_bound b{needs, m.lines};
  b.quiet_enables = quiet;
  return b;
}

// The column pins of every filling within the part's lines, where none
// has as few as the part: the figure rises while the search proves that
// none needs fewer.  None where no filling fits the lines (the lines tell
// then), or the search reached its bound.
fit_basalt_line_bound search_column_pin_bound(const fit_basalt_line_model& m) {
  const int n = static_cast<int>(m.readers.size());
  if (m.rows != 2 || n == 0 || n > 64 || n != 2 * m.row_cells || m.row_pins <= 0 || m.column_pins <= 0) return {};
  Search search(m);
  const int within = m.lines + 1, most = pins_of(m);
  if (!search.all_need(within, m.column_pins + 1) || search.all_need(within)) return {};
  int needs = m.column_pins + 1;
  while (needs < most && search.all_need(within, needs + 1)) ++needs;
  fit_basalt_line_bound b;
  b.column_pins_needed = needs;
  b.column_pins_has = m.column_pins;
  return b;
}

// The same with the pins left out: the lines between the rows alone.
fit_basalt_line_bound search_bound_between_rows(const fit_basalt_line_model& m) {
  fit_basalt_line_model rows_alone = m;
  rows_alone.row_pins = 0;
  return search_bound(rows_alone);
}

// The filling with the fewest lines the search reaches, each search asking
// for one below the last; none where no filling fits the part's lines.
// The cells may leave macrocells free: no figure is given then (a relay in
// a free macrocell may carry a read-back to the other row), but rows that
// keep each read-back's cells together are still rows the fitter may take.
std::vector<int> search_rows(const fit_basalt_line_model& m) {
  const int n = static_cast<int>(m.readers.size());
  if (m.rows != 2 || n == 0 || n > 64 || n > 2 * m.row_cells) return {};
  Search search(m);
  bool any = false;
  std::uint64_t best = 0;
  const int pins = m.column_pins > 0 ? m.column_pins + 1 : std::numeric_limits<int>::max();
  for (int below = m.lines + 1; below > 0;) {
    search.all_need(below, pins);
    if (!search.found()) break;
    any = true;
    best = search.filling();
    below = search.filling_lines();
  }
  if (!any) return {};
  std::vector<int> rows(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) rows[static_cast<std::size_t>(k)] = (best & bit(k)) != 0 ? 1 : 2;
  return rows;
}

// The fits of one compile that fail ask again for the same design: each
// search keeps its last answer.
template <auto Search>
auto kept_answer(const fit_basalt_line_model& m) {
  static fit_basalt_line_model last;
  static decltype(Search(m)) answer;
  static bool known = false;
  if (!known || !same_model(m, last)) {
    answer = Search(m);
    last = m;
    last.held.clear();
    last.cells.clear();
    last.enable_drivers.clear();
    last.enabled_pins.clear();
    last.enable_cell_pins.clear();
    known = true;
  }
  return answer;
}

}  // namespace

std::vector<int> fit_basalt_fewest_line_rows(const fit_basalt_line_model& m) { return kept_answer<search_rows>(m); }

fit_basalt_line_bound fit_basalt_column_line_bound(const fit_basalt_line_model& m) {
  // The figure of the lines between the rows alone where it is above the
  // part's; else the one with the pins beyond the row pins.
  const fit_basalt_line_bound alone = kept_answer<search_bound_between_rows>(m);
  if (alone.needs > alone.has || m.row_pins <= 0) return alone;
  fit_basalt_line_bound with_pins = kept_answer<search_bound>(m);
  with_pins.pins = with_pins.needs > with_pins.has;
  if (with_pins.pins) return with_pins;
  // Within the lines, the column pins the pins beyond the row pins take.
  const fit_basalt_line_bound column_pins = kept_answer<search_column_pin_bound>(m);
  with_pins.column_pins_needed = column_pins.column_pins_needed;
  with_pins.column_pins_has = column_pins.column_pins_has;
  return with_pins;
}

namespace {

// The model's enable drivers that no cell reads, and the pins they enable.
void unread_enable_drivers(const fit_basalt_line_model& m, std::vector<const fit_cell*>* drivers,
                           std::vector<const fit_cell*>* pins) {
  for (const fit_basalt_logic_enable& e : fit_basalt_logic_enables()) {
    const auto at = std::find(m.cells.begin(), m.cells.end(), e.driver);
    if (at == m.cells.end() || m.readers[static_cast<std::size_t>(at - m.cells.begin())] != 0) continue;
    drivers->push_back(e.driver);
    pins->insert(pins->end(), e.pins.begin(), e.pins.end());
  }
}

// The column lines that the design's enables from logic cells no cell
// reads leave carrying nothing in every placement: no signal of the
// design can use them, so they come off the part's lines.  Proving a
// figure against the fewer lines takes the search longer (the fillings
// come closer to the lines), so it may take more steps: twenty times as
// many, as a full part's rows with four such drivers and pins beyond the
// row pins on both rows take some 41 million to prove 32 lines of 31.
//
// Every enable cell sits on an enable position of its row, and one whose
// readers all sit in its own row sends nothing over its line either: the
// search counts the lines those leave empty too (a branch and bound over
// the rows then proves more, and its budget is the same twenty times).
void take_enable_lines(fit_basalt_line_model& m) {
  const std::vector<fit_basalt_enable_line> lines = fit_basalt_enable_lines();
  bool read = false;
  if (!lines.empty() && m.rows > 0) {
    for (const fit_basalt_logic_enable& e : fit_basalt_logic_enables()) {
      const auto at = std::find(m.cells.begin(), m.cells.end(), e.driver);
      if (at == m.cells.end()) continue;
      const int k = static_cast<int>(at - m.cells.begin());
      m.enable_cells.push_back(k);
      m.enable_cell_pins.insert(m.enable_cell_pins.end(), e.pins.begin(), e.pins.end());
      read = read || m.readers[static_cast<std::size_t>(k)] != 0;
    }
    int positions = 0;
    for (const fit_basalt_enable_line& l : lines) positions += l.enable_positions;
    m.row_enable_positions = positions / m.rows;
    m.enable_lines = lines;
  }
  std::vector<const fit_cell*> drivers, pins;
  unread_enable_drivers(m, &drivers, &pins);
  const int lost = fit_basalt_enable_lines_lost(lines, static_cast<int>(drivers.size()));
  if (lost > 0 || read) m.most_steps *= 20;
  if (lost <= 0) return;
  m.lines -= lost;
  m.enable_lines_lost = lost;
  m.enable_drivers = drivers;
  m.enabled_pins = pins;
}

// The model of the chip's cells; with `inserted` the cells the fitter
// inserted count as any other, else only the relays no placement goes
// without (and a chip with another gets no model).
fit_basalt_line_model line_model_of(bool inserted_cells) {
  fit_basalt_line_model m;
  if (!fit_is_basalt()) return m;
  m.rows = fit_bme_rows();
  m.row_cells = fit_bme_columns() * fit_bme_max_mc();
  m.lines = fit_bme_columns() * fit_mux_hdr.gv_per_col;
  m.dedicated_inputs = fit_ddf.hdr.TotalDINum;
  // The cells that take a macrocell each; one taking more gets no figure.
  // Cells the fitter inserted are no part of the design, but for the relays
  // no placement goes without: of an output enable from an input pin that
  // reaches the peripheral lines no other way, and of a read-back with more
  // readers than its driver's row holds beside it.  With another, no figure.
  std::vector<const fit_cell*> needed = fit_basalt_relayed_enable_pins();
  for (const fit_basalt_readback& r : fit_basalt_needed_readback_relays()) needed.push_back(r.pin);
  auto needed_relay = [&](const fit_cell* c) {
    return c->ilist != nullptr && c->ilist[0] != nullptr &&
           std::find(needed.begin(), needed.end(), c->ilist[0]) != needed.end();
  };
  std::vector<fit_cell*> cells;
  bool one_each = true;
  w::cells([&](fit_cell* c) {
    if (fit_is_pin_cell(c) || !w::is_core(c) || fit_bme_mc_demand(c) <= 0) return;
    const bool inserted = c->name != nullptr && std::strstr(c->name, "~fit~") != nullptr;
    one_each = one_each && fit_bme_mc_demand(c) == 1 && (!inserted || inserted_cells || needed_relay(c));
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
  m.cells = cells;
  int globals = 0;
  // An enable pin on the global output-enable pin takes that dedicated
  // input as a global's pin does (its logic readers reach it there).
  const std::vector<const fit_cell*> on_global_pins = fit_basalt_enable_pins_on_global_pins();
  w::cells([&](fit_cell* c) {
    if (!fit_is_pin_cell(c) || !(c->rdfbits & (RDFINP | RDFIO | RDFOUT))) return;
    const std::uint64_t r = readers_of(c);
    const int driver = c->ilist != nullptr && c->ilist[0] != nullptr ? index(c->ilist[0]) : -1;
    if ((c->rdfbits & RDFOUT) && (!(c->rdfbits & RDFIO) || r == 0)) {
      // An output, or a bidirectional pin no cell reads back: a pin its
      // driver reaches.
      if (driver >= 0) m.output_drivers.push_back(driver);
    } else if (c->rdfbits & RDFIO) {
      // A bidirectional pin: its driver and readers share a row.
      if (driver < 0 || r == 0) return;
      std::vector<int> g{driver};
      for (int k = 0; k < static_cast<int>(cells.size()); ++k)
        if (r & (std::uint64_t{1} << k)) g.push_back(k);
      m.together.push_back(g);
      m.held.push_back(c);
      m.bidir_drivers.push_back(driver);
    } else if (!(c->rdfbits & RDFOUT) &&
               ((c->rdfbits & FIT_GLOBAL_MASK) != 0 ||
                std::find(on_global_pins.begin(), on_global_pins.end(), c) != on_global_pins.end())) {
      // A global's pin sits on the dedicated input of its kind (a Basalt
      // part has one a kind), which reaches both rows: the other inputs
      // have one dedicated input less.
      ++globals;
    } else if (!(c->rdfbits & RDFOUT) && r != 0) {
      m.input_readers.push_back(r);
    }
  });
  m.dedicated_inputs = std::max(0, m.dedicated_inputs - globals);
  m.row_pins = fit_mux_hdr.io_per_row;
  m.column_pins = fit_bme_columns() * fit_mux_hdr.io_per_col;
  if (inserted_cells) {
    // A placement's counts take the lines its enable drivers leave empty
    // from the drivers' own columns (fit_bme_colpins.cpp).
    m.columns = fit_bme_columns();
    std::vector<const fit_cell*> pins;
    unread_enable_drivers(m, &m.enable_drivers, &pins);
    m.enable_lines = fit_basalt_enable_lines();
  } else {
    take_enable_lines(m);
  }
  return m;
}

}  // namespace

fit_basalt_line_model fit_basalt_line_model_of_design() { return line_model_of(false); }

fit_basalt_line_model fit_basalt_line_model_of_chip() { return line_model_of(true); }
