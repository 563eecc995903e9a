// The fewest column lines a full Basalt part's two rows need between them
// over every placement, on small models of designs: cells read across the
// rows, inputs read in both rows beyond the dedicated inputs, and the
// cells a bidirectional pin keeps in one row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

}  // namespace
