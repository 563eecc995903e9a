// The fewest column lines a full Basalt part's two rows need between them
// over every placement, on small models of designs: cells read across the
// rows, inputs read in both rows beyond the dedicated inputs, and the
// cells a bidirectional pin keeps in one row.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "fitter/fit_internal.h"

namespace {

struct Row {
  const char* what;
  int row_cells;
  std::vector<std::vector<int>> readers;  // by cell: the cells that read it
  std::vector<std::vector<int>> inputs;   // by input pin: the cells that read it
  std::vector<std::vector<int>> together;
  int dedicated;
  int needs;  // 0: no figure
};

std::uint64_t mask(const std::vector<int>& cells) {
  std::uint64_t m = 0;
  for (int c : cells) m |= std::uint64_t{1} << c;
  return m;
}

TEST(FitBasaltLines, TheFewestColumnLinesOverEveryPlacement) {
  const std::vector<std::vector<int>> none(8);
  const Row rows[] = {
      // Two chains of four, one a row: nothing crosses.
      {"two chains", 4, {{1}, {2}, {3}, {}, {5}, {6}, {7}, {}}, {}, {}, 4, 0},
      // A cell read by all the others has readers in both rows.
      {"one read by all", 4, {{1, 2, 3, 4, 5, 6, 7}, {}, {}, {}, {}, {}, {}, {}}, {}, {}, 4, 1},
      // Six inputs read by every cell: the two beyond the dedicated inputs
      // take a column pin each.
      {"inputs in both rows", 4, none, std::vector<std::vector<int>>(6, {0, 1, 2, 3, 4, 5, 6, 7}), {}, 4, 2},
      {"inputs within the dedicated",
       4,
       none,
       std::vector<std::vector<int>>(4, {0, 1, 2, 3, 4, 5, 6, 7}),
       {},
       4,
       0},
      // Cell 1 reads 4 to 7; alone it would join them, but a pin's read-back
      // keeps it with 0, 2 and 3, so all four cross.
      {"a read-back's row", 4, {{1}, {}, {}, {}, {1}, {1}, {1}, {1}}, {}, {{0, 1, 2, 3}}, 4, 4},
      // Alone, 1 has five cells to share a row with, and two of them cross.
      {"no read-back", 4, {{1}, {}, {}, {}, {1}, {1}, {1}, {1}}, {}, {}, 4, 2},
      // Two read-backs whose rows the search chooses: apart they cost a
      // line, together none.
      {"two read-backs", 4, {{}, {4}, {}, {}, {}, {}, {}, {}}, {}, {{0, 1}, {4, 5}}, 4, 0},
      // A design that leaves cells free, or a group larger than a row: no
      // figure.
      {"cells left free", 5, {{1, 2, 3, 4, 5, 6, 7}, {}, {}, {}, {}, {}, {}, {}}, {}, {}, 4, 0},
      {"a group beyond a row", 4, none, {}, {{0, 1, 2, 3, 4}}, 4, 0},
  };
  for (const Row& row : rows) {
    fit_basalt_line_model m;
    m.rows = 2;
    m.row_cells = row.row_cells;
    m.lines = 0;  // every figure is above the part's
    m.dedicated_inputs = row.dedicated;
    for (const auto& r : row.readers) m.readers.push_back(mask(r));
    for (const auto& r : row.inputs) m.input_readers.push_back(mask(r));
    m.together = row.together;
    const fit_basalt_line_bound b = fit_basalt_column_line_bound(m);
    EXPECT_EQ(b.needs, row.needs) << row.what;
    EXPECT_EQ(b.has, 0) << row.what;
  }
}

// A row's pins beyond its row pins take column lines: inputs read in that
// row alone, read-backs and outputs, but not an output whose driver
// crosses anyway (its line reaches a column pin); dedicated inputs take
// the place of some.  A chain of eight cells, each read by the next, of
// which the fewest lines one line crosses (between cells 3 and 4), on a
// part of one line, so that only the pins make a figure.
TEST(FitBasaltLines, PinsBeyondTheRowPinsTakeColumnLines) {
  struct Row {
    const char* what;
    std::vector<std::vector<int>> inputs;  // by input pin: its readers
    std::vector<int> outputs, readbacks;   // by pin: its driver
    int dedicated;
    int needs;  // 0: no figure
  };
  const std::vector<int> first{0}, last{7};
  const Row rows[] = {
      {"two inputs a row", {first, first, last, last}, {}, {}, 0, 0},
      {"three inputs a row", {first, first, first, last, last, last}, {}, {}, 0, 3},
      {"within the dedicated inputs", {first, first, first, last, last, last}, {}, {}, 2, 0},
      {"an output beside two inputs", {first, first}, {1}, {}, 0, 2},
      {"an output whose driver crosses", {first, first}, {3}, {}, 0, 0},
      {"a read-back beside two inputs", {first, first}, {}, {1}, 0, 2},
  };
  for (const Row& row : rows) {
    fit_basalt_line_model m;
    m.rows = 2;
    m.row_cells = 4;
    m.lines = 1;
    m.row_pins = 2;
    m.dedicated_inputs = row.dedicated;
    for (int k = 0; k < 8; ++k) m.readers.push_back(k < 7 ? mask({k + 1}) : 0);
    for (const auto& r : row.inputs) m.input_readers.push_back(mask(r));
    m.output_drivers = row.outputs;
    m.bidir_drivers = row.readbacks;
    const fit_basalt_line_bound b = fit_basalt_column_line_bound(m);
    EXPECT_EQ(b.needs, row.needs) << row.what;
    EXPECT_EQ(b.pins, row.needs > 0) << row.what;
    // Without the pins one line serves.
    m.row_pins = 0;
    EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 0) << row.what;
  }
}

// A figure only where no filling fits the part's lines, raised as far as
// the search proves; none where the search reaches its bound, or on a part
// of four rows.
TEST(FitBasaltLines, AFigureOnlyBeyondThePartsLinesAndWithinTheSearch) {
  fit_basalt_line_model m;
  m.rows = 2;
  m.row_cells = 32;
  m.dedicated_inputs = 4;
  // A ring of 64 cells, each read by the next: two cells cross at least.
  m.readers.assign(64, 0);
  for (int k = 0; k < 64; ++k) m.readers[static_cast<std::size_t>(k)] = std::uint64_t{1} << ((k + 1) % 64);
  m.lines = 1;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 2);
  m.lines = 2;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 0);
  // A read-back holding every other cell of the ring: most of its 28 cells
  // sit beside cells of the other row.
  std::vector<int> group;
  for (int k = 0; k < 28; ++k) group.push_back(k * 2);
  m.together = {group};
  m.lines = 20;
  const int needs = fit_basalt_column_line_bound(m).needs;
  EXPECT_GT(needs, 20);
  m.lines = needs - 1;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, needs);
  m.lines = needs;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 0);
  m.lines = 20;
  m.most_steps = 10;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 0);
  m.most_steps = 4000000;
  m.rows = 4;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 0);
}

// Inputs each read by more cells than a row holds are read in both rows
// however the cells are placed, which the search counts before it places
// their readers: a ring of 64 cells and 16 such inputs needs 13 column pins
// beyond 3 dedicated inputs, proved within a few steps.
TEST(FitBasaltLines, InputsWithMoreReadersThanARowTakeColumnPinsAtOnce) {
  fit_basalt_line_model m;
  m.rows = 2;
  m.row_cells = 32;
  m.lines = 32;
  m.dedicated_inputs = 3;
  m.row_pins = 6;
  m.column_pins = 12;
  m.most_steps = 1000;
  m.readers.assign(64, 0);
  for (int k = 0; k < 64; ++k) m.readers[static_cast<std::size_t>(k)] = std::uint64_t{1} << ((k + 1) % 64);
  for (int i = 0; i < 16; ++i) {
    std::uint64_t r = 0;
    for (int j = 0; j < 36; ++j) r |= std::uint64_t{1} << ((i * 4 + j) % 64);
    m.input_readers.push_back(r);
  }
  m.output_drivers = {63};
  fit_basalt_line_bound b = fit_basalt_column_line_bound(m);
  EXPECT_EQ(b.needs, 0);
  EXPECT_EQ(b.column_pins_needed, 13);
  EXPECT_EQ(b.column_pins_has, 12);
  EXPECT_TRUE(fit_basalt_fewest_line_rows(m).empty());
  // With one input fewer the pins fit, and the rows are found.
  m.input_readers.pop_back();
  b = fit_basalt_column_line_bound(m);
  EXPECT_EQ(b.column_pins_needed, 0);
  EXPECT_EQ(fit_basalt_fewest_line_rows(m).size(), 64u);
}

// The column lines a filling needs, counted apart from the search: the
// cells read in the other row and the inputs read in both beyond the
// dedicated inputs.
int lines_of(const fit_basalt_line_model& m, const std::vector<int>& rows) {
  int lines = 0;
  for (std::size_t k = 0; k < m.readers.size(); ++k)
    for (std::size_t j = 0; j < m.readers.size(); ++j)
      if ((m.readers[k] >> j & 1) != 0 && rows[j] != rows[k]) {
        ++lines;
        break;
      }
  int both = 0;
  for (std::uint64_t r : m.input_readers) {
    bool in[3] = {false, false, false};
    for (std::size_t j = 0; j < m.readers.size(); ++j)
      if ((r >> j & 1) != 0) in[rows[j]] = true;
    both += in[1] && in[2];
  }
  return lines + std::max(0, both - m.dedicated_inputs);
}

// 40 alike cells read by the same five, beside 19 cells no one reads: the
// five take a row with 27 of the 40, and the other 13 cross.  The search
// proves it within a few thousand steps only by taking the alike cells in
// one order and counting those a row has no room for; the rows it finds
// for the fitter need the figure, keep a read-back's cells together, and
// are none where the part's lines are fewer.
TEST(FitBasaltLines, AlikeCellsAndFullRowsWithinASmallSearch) {
  fit_basalt_line_model m;
  m.rows = 2;
  m.row_cells = 32;
  m.dedicated_inputs = 4;
  m.most_steps = 20000;
  m.readers.assign(64, 0);
  for (int k = 0; k < 40; ++k) m.readers[static_cast<std::size_t>(k)] = mask({40, 41, 42, 43, 44});
  m.lines = 12;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 13);
  EXPECT_TRUE(fit_basalt_fewest_line_rows(m).empty());
  m.lines = 13;
  EXPECT_EQ(fit_basalt_column_line_bound(m).needs, 0);
  std::vector<int> rows = fit_basalt_fewest_line_rows(m);
  ASSERT_EQ(rows.size(), 64u);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), 32);
  EXPECT_EQ(lines_of(m, rows), 13);
  // A read-back holding two of the readers, two of the alike cells and a
  // cell no one reads, which takes the place of a 27th alike cell.
  m.together = {{40, 41, 50, 0, 1}};
  m.lines = 32;
  rows = fit_basalt_fewest_line_rows(m);
  ASSERT_EQ(rows.size(), 64u);
  for (int k : {41, 50, 0, 1}) EXPECT_EQ(rows[static_cast<std::size_t>(k)], rows[40]) << k;
  EXPECT_EQ(lines_of(m, rows), 14);
  // Six inputs that 18 of the cells no one reads take: those share the
  // other row, and the inputs cross nothing.
  m.together.clear();
  m.input_readers.assign(6, mask({45, 46, 47, 48, 49, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63}));
  rows = fit_basalt_fewest_line_rows(m);
  ASSERT_EQ(rows.size(), 64u);
  EXPECT_EQ(lines_of(m, rows), 13);
}

// Every filling and every way of giving its pins places, counted apart
// from the search: an input on a row pin of the one row that reads it, on
// a dedicated input or on a column pin; an output or read-back on a row
// pin of its driver's row or on a column pin.  A column pin takes a column
// line but for an output whose driver crosses anyway.  The figures the
// bound gives follow: the lines between the rows alone, else with the
// pins, else the column pins of the fillings within the part's lines.
// The random models' numbers: a seeded linear sequence, so that a failing
// trial reproduces.
struct Draw {
  std::uint32_t seed;
  int operator()(int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(below));
  }
};

// A model of two rows of four cells, its figures drawn: one to four
// lines, up to two dedicated inputs, one or two row pins a row and one or
// two column pins.
fit_basalt_line_model two_rows_of_four(Draw& next) {
  fit_basalt_line_model m;
  m.rows = 2;
  m.row_cells = 4;
  m.lines = 1 + next(4);
  m.dedicated_inputs = next(3);
  m.row_pins = 1 + next(2);
  m.column_pins = 1 + next(2);
  return m;
}

// Gives a model n random cells: each reads each other at odds of one in
// reader_odds; fewer than inputs_below inputs, each read by two cells;
// outputs_least and fewer than outputs_below more outputs; and at odds of
// one in readback_odds a read-back, whose driver and a reader stay in one
// row.
void add_random_cells(fit_basalt_line_model& m, Draw& next, int n, int reader_odds, int inputs_below,
                      int outputs_least, int outputs_below, int readback_odds) {
  for (int k = 0; k < n; ++k) {
    std::uint64_t r = 0;
    for (int j = 0; j < n; ++j)
      if (j != k && next(reader_odds) == 0) r |= std::uint64_t{1} << j;
    m.readers.push_back(r);
  }
  for (int i = next(inputs_below); i > 0; --i)
    m.input_readers.push_back((std::uint64_t{1} << next(n)) | (std::uint64_t{1} << next(n)));
  for (int o = outputs_least + next(outputs_below); o > 0; --o) m.output_drivers.push_back(next(n));
  if (next(readback_odds) == 0) {
    const int d = next(n), reader = (d + 1 + next(n - 1)) % n;
    m.bidir_drivers.push_back(d);
    m.together.push_back({d, reader});
  }
}

// The cells in row 0 of a row for every cell.
std::uint64_t row0_of(const std::vector<int>& rows) {
  std::uint64_t row0 = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) row0 |= rows[k] == 1 ? std::uint64_t{1} << k : 0;
  return row0;
}

struct Exhaustive {
  int alone = 1 << 20, lines = 1 << 20, column_pins = 1 << 20;
};

// The figures of one filling (the cells of row 0), over every way of
// giving its pins places; all 1 << 20 where the filling is none (a row
// beyond its cells, or a read-back's cells apart).
Exhaustive exhaustive_of_filling(const fit_basalt_line_model& m, std::uint64_t row0) {
  Exhaustive e;
  const int n = static_cast<int>(m.readers.size());
  if (std::popcount(row0) > m.row_cells || n - std::popcount(row0) > m.row_cells) return e;
  auto row = [&](int k) { return (row0 >> k & 1) != 0 ? 0 : 1; };
  bool kept = true;
  for (const auto& g : m.together)
    for (int k : g) kept = kept && row(k) == row(g[0]);
  if (!kept) return e;
  std::vector<bool> crosses(static_cast<std::size_t>(n), false);
  int crossing = 0;
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < n; ++j)
      if ((m.readers[static_cast<std::size_t>(k)] >> j & 1) != 0 && row(j) != row(k))
        crosses[static_cast<std::size_t>(k)] = true;
    crossing += crosses[static_cast<std::size_t>(k)];
  }
  // The pins: an input's rows (bit 0, bit 1), an output's driver.
  struct Pin {
    int rows, driver;
  };
  std::vector<Pin> pins;
  int both = 0;
  for (std::uint64_t r : m.input_readers) {
    int rows = 0;
    for (int j = 0; j < n; ++j)
      if ((r >> j & 1) != 0) rows |= 1 << row(j);
    pins.push_back({rows, -1});
    both += rows == 3;
  }
  for (const std::vector<int>* drivers : {&m.output_drivers, &m.bidir_drivers})
    for (int d : *drivers) pins.push_back({0, drivers == &m.bidir_drivers ? -2 - d : d});
  e.alone = std::min(e.alone, crossing + std::max(0, both - m.dedicated_inputs));
  // Each pin's place in turn: 0 a row pin, 1 a dedicated input, 2 a
  // column pin.
  std::vector<int> place(pins.size(), 0);
  for (;;) {
    int row_pins[2] = {0, 0}, dedicated = 0, column = 0, lines = crossing;
    bool fits = true;
    for (std::size_t p = 0; p < pins.size(); ++p) {
      const Pin& pin = pins[p];
      const bool input = pin.driver == -1;
      const int driver = pin.driver >= 0 ? pin.driver : -2 - pin.driver;
      if (place[p] == 0) {
        const int r = input ? (pin.rows == 1 ? 0 : pin.rows == 2 ? 1 : -1) : row(driver);
        if (r < 0) fits = fits && pin.rows == 0;
        if (r >= 0) ++row_pins[r];
      } else if (place[p] == 1) {
        fits = fits && input;
        ++dedicated;
      } else {
        ++column;
        lines += input || pin.driver < -1 || !crosses[static_cast<std::size_t>(driver)];
      }
    }
    fits = fits && row_pins[0] <= m.row_pins && row_pins[1] <= m.row_pins && dedicated <= m.dedicated_inputs;
    if (fits) {
      e.lines = std::min(e.lines, lines);
      if (lines <= m.lines) e.column_pins = std::min(e.column_pins, column);
    }
    // The next places; an output skips the dedicated inputs.
    std::size_t p = 0;
    while (p < place.size() && place[p] == 2) place[p++] = 0;
    if (p == place.size()) break;
    place[p] += pins[p].driver == -1 ? 1 : 2;
  }
  return e;
}

// The fewest of each figure over every filling.
Exhaustive exhaustive(const fit_basalt_line_model& m) {
  Exhaustive e;
  for (std::uint64_t row0 = 0; row0 < (std::uint64_t{1} << m.readers.size()); ++row0) {
    const Exhaustive f = exhaustive_of_filling(m, row0);
    e.alone = std::min(e.alone, f.alone);
    e.lines = std::min(e.lines, f.lines);
    e.column_pins = std::min(e.column_pins, f.column_pins);
  }
  return e;
}

// Small random models of designs filling two rows of four cells, each
// bound against the exhaustive count: cells reading each other, inputs,
// outputs and a read-back beside row pins, dedicated inputs, column pins
// and lines of a few each.  Alike cells of which one drives a pin are no
// longer taken in one order.
TEST(FitBasaltLines, TheBoundIsTheFewestOverEveryFillingAndPinPlace) {
  Draw next{12345u};
  int figures[3] = {0, 0, 0};
  for (int trial = 0; trial < 600; ++trial) {
    fit_basalt_line_model m = two_rows_of_four(next);
    add_random_cells(m, next, 8, 7, 6, 0, 5, 3);
    const Exhaustive e = exhaustive(m);
    const fit_basalt_line_bound b = fit_basalt_column_line_bound(m);
    const std::string what = "trial " + std::to_string(trial);
    if (e.alone > m.lines) {
      EXPECT_EQ(b.needs, e.alone) << what;
      EXPECT_FALSE(b.pins) << what;
      ++figures[0];
    } else if (e.lines > m.lines) {
      EXPECT_EQ(b.needs, e.lines) << what;
      EXPECT_TRUE(b.pins) << what;
      ++figures[1];
    } else {
      EXPECT_EQ(b.needs, 0) << what;
      EXPECT_EQ(b.column_pins_needed, e.column_pins > m.column_pins ? e.column_pins : 0) << what;
      if (e.column_pins > m.column_pins) {
        EXPECT_EQ(b.column_pins_has, m.column_pins) << what;
      }
      figures[2] += e.column_pins > m.column_pins;
    }
    // The rows the fitter starts again from fit both figures where any do.
    const std::vector<int> rows = fit_basalt_fewest_line_rows(m);
    EXPECT_EQ(rows.empty(), e.lines > m.lines || e.column_pins > m.column_pins) << what;
  }
  // The models reach each figure.
  for (int f : figures) EXPECT_GT(f, 10) << figures[0] << " " << figures[1] << " " << figures[2];
}

// Designs that leave macrocells free: the rows the fitter starts again
// from, where the row partition (which counts no pins) left no routing.
// Small random models of 5 to 7 cells in two rows of four, with pins of
// a few each, against the exhaustive count over every filling: rows are
// found where a filling fits the part's lines and column pins, and those
// found fit both and keep a read-back's cells together.  Among them,
// models whose output drivers the rows must share out between them, as
// a row's pins beyond its row pins take the part's few column pins.
TEST(FitBasaltLines, TheRowsToStartFromLeaveMacrocellsFree) {
  Draw next{2104605u};
  int found = 0, none = 0, shared_out = 0;
  for (int trial = 0; trial < 600; ++trial) {
    fit_basalt_line_model m = two_rows_of_four(next);
    const int n = 5 + next(3);
    add_random_cells(m, next, n, 6, 6, 0, 6, 3);
    const std::string what = "trial " + std::to_string(trial);
    const Exhaustive e = exhaustive(m);
    const bool fits = e.lines <= m.lines && e.column_pins <= m.column_pins;
    const std::vector<int> rows = fit_basalt_fewest_line_rows(m);
    EXPECT_EQ(rows.empty(), !fits) << what;
    if (rows.empty()) {
      ++none;
      continue;
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(n)) << what;
    const std::uint64_t row0 = row0_of(rows);
    const Exhaustive f = exhaustive_of_filling(m, row0);
    EXPECT_LE(f.lines, m.lines) << what;
    EXPECT_LE(f.column_pins, m.column_pins) << what;
    ++found;
    // The output drivers all in one row would take more column pins.
    std::uint64_t drivers = 0;
    for (int d : m.output_drivers) drivers |= std::uint64_t{1} << d;
    bool one_row_fits = false;
    for (std::uint64_t r0 = 0; r0 < (std::uint64_t{1} << n) && !one_row_fits; ++r0) {
      if ((drivers & r0) != drivers && (drivers & r0) != 0) continue;
      const Exhaustive g = exhaustive_of_filling(m, r0);
      one_row_fits = g.lines <= m.lines && g.column_pins <= m.column_pins;
    }
    shared_out += !one_row_fits;
  }
  // The models reach each case.
  EXPECT_GT(found, 50);
  EXPECT_GT(none, 50);
  EXPECT_GT(shared_out, 10);
}

}  // namespace

namespace {

// Whether a filling (the cells of row 0) fits with each column's own share
// of the lines and column pins, over every way of giving its cells columns
// (a row's share of cells each) and its pins places: an input on a row pin
// of the one row that reads it, a dedicated input, or a column pin of
// either column; an output or read-back on a row pin of its driver's row
// or a column pin of its driver's column.  A column pin takes a line of its
// column but for an output whose driver crosses anyway, and every cell
// read in the other row takes a line of its own column.
bool exhaustive_columns_fit(const fit_basalt_line_model& m, std::uint64_t row0) {
  const int n = static_cast<int>(m.readers.size());
  const int lab = m.row_cells / m.columns, lines = m.lines / m.columns, slots = m.column_pins / m.columns;
  auto row = [&](int k) { return (row0 >> k & 1) != 0 ? 0 : 1; };
  for (const auto& g : m.together)
    for (int k : g)
      if (row(k) != row(g[0])) return false;
  std::vector<bool> crosses(static_cast<std::size_t>(n), false);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      if ((m.readers[static_cast<std::size_t>(k)] >> j & 1) != 0 && row(j) != row(k))
        crosses[static_cast<std::size_t>(k)] = true;
  struct Pin {
    int rows, driver;
    bool readback;
  };
  std::vector<Pin> pins;
  for (std::uint64_t r : m.input_readers) {
    int rows = 0;
    for (int j = 0; j < n; ++j)
      if ((r >> j & 1) != 0) rows |= 1 << row(j);
    pins.push_back({rows, -1, false});
  }
  for (int d : m.output_drivers) pins.push_back({0, d, false});
  for (int d : m.bidir_drivers) pins.push_back({0, d, true});
  for (std::uint64_t col1 = 0; col1 < (std::uint64_t{1} << n); ++col1) {
    int in_lab[2][2] = {}, used[2] = {0, 0};
    for (int k = 0; k < n; ++k) {
      const int c = (col1 >> k & 1) != 0 ? 1 : 0;
      ++in_lab[row(k)][c];
      used[c] += crosses[static_cast<std::size_t>(k)];
    }
    if (in_lab[0][0] > lab || in_lab[0][1] > lab || in_lab[1][0] > lab || in_lab[1][1] > lab) continue;
    // Each pin's place: 0 a row pin, 1 a dedicated input, 2 + c a column
    // pin of column c.
    std::vector<int> place(pins.size(), 0);
    for (;;) {
      int row_pins[2] = {0, 0}, dedicated = 0, column_pins[2] = {0, 0}, column_lines[2] = {used[0], used[1]};
      bool fits = true;
      for (std::size_t p = 0; p < pins.size(); ++p) {
        const Pin& pin = pins[p];
        const bool input = pin.driver < 0;
        if (place[p] == 0) {
          const int r = input ? (pin.rows == 1 ? 0 : pin.rows == 2 ? 1 : -1) : row(pin.driver);
          if (r < 0) fits = fits && pin.rows == 0;
          if (r >= 0) ++row_pins[r];
        } else if (place[p] == 1) {
          fits = fits && input;
          ++dedicated;
        } else {
          const int c = place[p] - 2;
          fits = fits && (input || ((col1 >> pin.driver & 1) != 0 ? 1 : 0) == c);
          ++column_pins[c];
          column_lines[c] += input || pin.readback || !crosses[static_cast<std::size_t>(pin.driver)];
        }
      }
      fits = fits && row_pins[0] <= m.row_pins && row_pins[1] <= m.row_pins && dedicated <= m.dedicated_inputs;
      for (int c = 0; c < 2; ++c) fits = fits && column_pins[c] <= slots && column_lines[c] <= lines;
      if (fits) return true;
      std::size_t p = 0;
      while (p < place.size() && place[p] == 3) place[p++] = 0;
      if (p == place.size()) break;
      ++place[p];
    }
  }
  return false;
}

}  // namespace

// The rows a fit starts again from also fit each column's own share of
// the lines and column pins, as a column's pins meet only its own lines
// and an output's pin is one of its driver's column.  Small random models
// of 5 or 6 cells in two rows of two columns of two, with one or two lines
// and one or two column pins a column, against the exhaustive count over
// every filling, column and pin place: rows are never refused where some
// filling fits each column; the rows found fit the pooled lines and
// column pins, and, where each cell drives at most one pin, some columns
// and pin places of them fit each column; the pooled count is unchanged.
TEST(FitBasaltLines, TheRowsToStartFromFitEachColumnsLinesAndPins) {
  Draw next{2500768u};
  int found = 0, one_pin_each = 0;
  for (int trial = 0; trial < 400; ++trial) {
    fit_basalt_line_model m;
    m.rows = 2;
    m.columns = 2;
    m.row_cells = 4;
    m.lines = 2 * (1 + next(2));
    m.dedicated_inputs = next(2);
    m.row_pins = 1;
    m.column_pins = 2 * (1 + next(2));
    const int n = 5 + next(2);
    add_random_cells(m, next, n, 3, 5, 1, 4, 4);
    const std::string what = "trial " + std::to_string(trial);
    bool pooled = false, columns = false;
    for (std::uint64_t row0 = 0; row0 < (std::uint64_t{1} << n); ++row0) {
      const Exhaustive f = exhaustive_of_filling(m, row0);
      if (f.lines > m.lines || f.column_pins > m.column_pins) continue;
      pooled = true;
      if (!columns && exhaustive_columns_fit(m, row0)) columns = true;
    }
    const std::vector<int> rows = fit_basalt_fewest_line_rows(m);
    fit_basalt_line_model pooled_model = m;
    pooled_model.columns = 0;
    EXPECT_EQ(fit_basalt_fewest_line_rows(pooled_model).empty(), !pooled) << what;
    if (columns) {
      // Never refused where a placement fits each column.
      EXPECT_FALSE(rows.empty()) << what;
    }
    if (!rows.empty()) {
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(n)) << what;
      const std::uint64_t row0 = row0_of(rows);
      const Exhaustive f = exhaustive_of_filling(m, row0);
      EXPECT_LE(f.lines, m.lines) << what;
      EXPECT_LE(f.column_pins, m.column_pins) << what;
      // A cell that drives two pins counts as two drivers, which may sit
      // apart: where each cell drives at most one pin the rows fit.
      std::vector<int> drivers = m.output_drivers;
      drivers.insert(drivers.end(), m.bidir_drivers.begin(), m.bidir_drivers.end());
      std::sort(drivers.begin(), drivers.end());
      if (std::adjacent_find(drivers.begin(), drivers.end()) == drivers.end()) {
        EXPECT_TRUE(exhaustive_columns_fit(m, row0)) << what;
        ++one_pin_each;
      }
      ++found;
    }
  }
  // The models reach each case.
  EXPECT_GT(found, 50) << found << " " << one_pin_each;
  EXPECT_GT(one_pin_each, 20) << found << " " << one_pin_each;
}

// The column lines that enable drivers no cell reads leave with no signal
// in every placement: each line keeps its signal while one of its
// positions holds another cell, or where a pin meets it; every driver
// beyond those positions fills a line.
TEST(FitBasaltLines, EnableDriversLeaveLinesEmptyOnlyBeyondTheRoomOfTheLines) {
  using Line = fit_basalt_enable_line;
  const std::vector<Line> three{{2, 2, false}, {2, 2, false}, {2, 2, false}};  // as on BS1064J44
  struct Row {
    const char* what;
    std::vector<Line> lines;
    int drivers, lost;
  };
  const Row rows[] = {
      {"no drivers", three, 0, 0},
      {"one a line", three, 3, 0},
      {"one line short", three, 4, 1},
      {"every position", three, 6, 3},
      {"more drivers than positions", three, 8, 3},
      {"a pin meets the lines", {{2, 2, true}, {2, 2, true}, {2, 2, true}}, 6, 0},
      {"a pin meets one line", {{2, 2, true}, {2, 2, false}, {2, 2, false}}, 4, 0},
      {"a pin meets one line, one driver more", {{2, 2, true}, {2, 2, false}, {2, 2, false}}, 5, 1},
      {"a line one of whose positions feeds no enable", {{2, 1, false}, {2, 2, false}}, 3, 1},
      {"a line of one position", {{1, 1, false}, {2, 2, false}}, 1, 0},
      {"a line of one position, two drivers", {{1, 1, false}, {2, 2, false}}, 2, 1},
      {"lines of four rows", {{4, 4, false}, {4, 4, false}}, 7, 1},
      {"no lines", {}, 4, 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(fit_basalt_enable_lines_lost(row.lines, row.drivers), row.lost) << row.what;
}

// An enable cell sits on an enable position of its row, one a row here, on
// the one line both rows' enable positions share.  Where no pin meets that
// line and neither of the line's cells sends a signal to the other row,
// it carries nothing: the figure counts it as needed, and says so.  A cell
// the other row reads takes a line of its own instead (no such count).
TEST(FitBasaltLines, CountTheLinesEnableCellsLeaveEmpty) {
  struct Case {
    const char* what;
    std::vector<int> enable_cells;
    bool pin;
    std::vector<std::vector<int>> together;
    int needs;
    bool quiet;
  };
  const Case cases[] = {
      // 0 unread, 1 read by 2: with 2 beside 1 the line is empty, with 2 in
      // 0's row 1 crosses.
      {"read in its own row or crossing", {0, 1}, false, {}, 1, true},
      {"a line a pin meets", {0, 1}, true, {}, 0, false},
      {"no enable cells", {}, false, {}, 0, false},
      // A read-back keeps 2 with 0, so 1 crosses to it in every placement.
      {"read in the other row", {0, 1}, false, {{0, 2}}, 1, false},
  };
  for (const Case& c : cases) {
    fit_basalt_line_model m;
    m.rows = 2;
    m.row_cells = 4;
    m.lines = 0;
    m.dedicated_inputs = 4;
    m.readers.assign(8, 0);
    m.readers[1] = mask({2});
    m.together = c.together;
    m.enable_cells = c.enable_cells;
    fit_basalt_enable_line line;
    line.positions = 2;
    line.enable_positions = 2;
    line.pin = c.pin;
    m.enable_lines = {line};
    m.row_enable_positions = 1;
    const fit_basalt_line_bound b = fit_basalt_column_line_bound(m);
    EXPECT_EQ(b.needs, c.needs) << c.what;
    EXPECT_EQ(b.quiet_enables, c.quiet) << c.what;
  }
}
