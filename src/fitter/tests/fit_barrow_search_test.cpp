// The 48-macrocell Barrow part's placement model: what a placement breaks,
// and the search that places a dense model whose placements take every
// position, global cell and interconnect input.

#include <gtest/gtest.h>

#include "fitter/fit_barrow_a_search.h"

namespace {

using fit_bw::cell;
using fit_bw::model;

// Two logic LABs of four positions, one global cell each, no interconnect
// limit, one dedicated input.
model small() {
  model m;
  m.logic_labs = 2;
  m.dedicated = 1;
  m.positions = 4;
  m.globals = 1;
  return m;
}

cell logic(std::vector<int> readers = {}) {
  cell c;
  c.labs = {1, 2};
  c.positions = 1;
  c.readers = std::move(readers);
  return c;
}

cell input(std::vector<int> readers) {
  cell c = logic(std::move(readers));
  c.labs = {0, 1, 2};
  return c;
}

TEST(FitBarrowSearch, TheCostCountsWhatEachLabAndThePartBreak) {
  struct row {
    const char* what;
    std::vector<int> lab_of;
    int cost;
  };
  // Cells 0..4: an input read by 1 and 2; 1 reads nothing more; 2 is read by
  // 3; 3 and 4 read nothing; cell 4 is an output whose enable is logic,
  // read by 1.
  model m = small();
  m.cells = {input({1, 2}), logic(), logic({3}), logic(), logic({1})};
  m.cells[4].never_global = true;
  const row rows[] = {
      {"all in LAB 1 but the input on its dedicated input", {0, 1, 1, 1, 1}, 0},
      {"five positions in LAB 1", {1, 1, 1, 1, 1}, 1},
      {"the input in LAB 2 read in LAB 1: LAB 2's one global", {2, 1, 1, 1, 1}, 0},
      {"the input and 2 read in LAB 2: LAB 1 holds two globals", {1, 2, 1, 2, 2}, 1},
      {"the output read outside its LAB: global, and one reader outside", {0, 1, 1, 1, 2}, 2},
  };
  for (const row& r : rows) EXPECT_EQ(fit_bw::model_cost(m, r.lab_of), r.cost) << r.what;

  // Two inputs on the one dedicated input, and interconnect inputs over the
  // LAB's: every feeder outside the dedicated inputs takes one of each LAB
  // it feeds, its own LAB's too.
  model d = small();
  d.cells = {input({2}), input({2}), logic(), logic()};
  EXPECT_EQ(fit_bw::model_cost(d, {0, 0, 1, 1}), 1);
  d.lab_inputs = 1;
  d.cells[3].readers = {2};
  EXPECT_EQ(fit_bw::model_cost(d, {0, 1, 1, 1}), 1);  // LAB 1 fed by cells 1 and 3
  d.lab_inputs = 2;
  EXPECT_EQ(fit_bw::model_cost(d, {0, 1, 1, 1}), 0);

  // A cell that reads its own output (a register's into its sum) takes an
  // interconnect input of its own LAB, as a reader beside it would.
  model s = small();
  s.lab_inputs = 1;
  s.cells = {logic({1}), logic()};
  EXPECT_EQ(fit_bw::model_cost(s, {1, 1}), 0);
  s.cells[1].reads_itself = true;
  EXPECT_EQ(fit_bw::model_cost(s, {1, 1}), 1);  // LAB 1 fed by cell 0 and by cell 1 itself
  s.lab_inputs = 2;
  EXPECT_EQ(fit_bw::model_cost(s, {1, 1}), 0);

  // A local macrocell feeds its own LAB on a line of its own; a global one
  // takes an interconnect input of each LAB it feeds, its own too.
  struct local_row {
    const char* what;
    bool local;
    std::vector<int> lab_of;  // cell 0 read by 1 and 2, cell 1 reads itself, cell 2 read by 1
    int cost;
  };
  const local_row local_rows[] = {
      {"all in LAB 1, each feeder on an input", false, {1, 1, 1}, 2},
      {"all in LAB 1, each on its own line", true, {1, 1, 1}, 0},
      {"cell 2 in LAB 2: cell 0 global, on an input of each LAB", true, {1, 1, 2}, 1},
      {"cell 0 alone in LAB 2: one input of LAB 1", true, {2, 1, 1}, 0},
      {"cells 1 and 2 in LAB 2: cell 0 on its input", true, {1, 2, 2}, 0},
      {"cell 1 alone in LAB 2: two inputs of it, two globals in LAB 1", true, {1, 2, 1}, 2},
  };
  for (const local_row& r : local_rows) {
    model l = small();
    l.lab_inputs = 1;
    l.cells = {logic({1, 2}), logic(), logic({1})};
    l.cells[1].reads_itself = true;
    for (cell& c : l.cells) c.local_line = r.local;
    EXPECT_EQ(fit_bw::model_cost(l, r.lab_of), r.cost) << r.what;
  }
}

// Four LABs of six positions, one global cell each, five interconnect
// inputs; eight chains of two cells (a -> b) and eight cells x(k), each read
// by the heads of chains k and k + 1 (mod 8).  LAB j holding chains 2j - 2
// and 2j - 1 with x(2j - 2) and x(2j - 1) takes every position, global cell
// and interconnect input; the search, started with every cell in LAB 1,
// finds a placement that breaks nothing.
// Where a position serves an input on its pin and a buried cell in its
// macrocell, an input and a local buried cell of one LAB take one position
// between them, as many pairs as there are of each and of global positions
// no other global cell takes; elsewhere each takes its own.
TEST(FitBarrowSearch, InputsShareTheirPositionsWithLocalBuriedCells) {
  struct row {
    const char* what;
    bool share;
    std::vector<int> lab_of;  // cells 0, 1 inputs read by 2, 3; 2, 3 buried, read by 4; 4 an output
    int cost;
  };
  const row rows[] = {
      {"five cells in four positions", false, {1, 1, 1, 1, 1}, 1},
      {"two inputs beside two local buried cells", true, {1, 1, 1, 1, 1}, 0},
      {"inputs in LAB 1, buried cells in LAB 2: nothing to share", true, {1, 1, 2, 2, 1}, 0},
  };
  for (const row& r : rows) {
    model m = small();
    m.globals = 4;
    m.inputs_share = r.share;
    m.cells = {input({2}), input({3}), logic({4}), logic({4}), logic()};
    for (int c : {0, 1}) m.cells[static_cast<std::size_t>(c)].input = true;
    for (int c : {2, 3}) m.cells[static_cast<std::size_t>(c)].buried = true;
    EXPECT_EQ(fit_bw::model_cost(m, r.lab_of), r.cost) << r.what;
  }
  // A buried cell read in the other LAB is global: it shares no position.
  model m = small();
  m.globals = 4;
  m.inputs_share = true;
  m.cells = {input({1}), logic({2}), logic(), logic(), logic(), logic()};
  m.cells[0].input = true;
  m.cells[1].buried = true;
  EXPECT_EQ(fit_bw::model_cost(m, {1, 1, 2, 1, 1, 1}), 1);  // five positions in LAB 1
  EXPECT_EQ(fit_bw::model_cost(m, {1, 1, 1, 1, 1, 1}), 1);  // local: six cells, five positions
  // Where every position is global, a global buried cell reaches the other
  // LAB from its macrocell and shares its position with the input; the
  // positions then bound the global cells (four in LAB 1's four positions
  // here, of one global position by the part's count).
  m.positions = m.globals = 4;
  m.buried_share = true;
  EXPECT_EQ(fit_bw::model_cost(m, {1, 1, 2, 1, 1, 1}), 0);
  m.cells.push_back(logic());  // one cell more than LAB 1 holds
  EXPECT_EQ(fit_bw::model_cost(m, {1, 1, 2, 1, 1, 1, 1}), 1);
}

// A bidirectional pin and its macrocell take one position: the two cells
// are tied to one LAB.  A placement that parts them breaks the model once,
// and the search moves them together, as the fitter's records do, so that
// the placement it returns is the one the records take.
TEST(FitBarrowSearch, TiedCellsKeepOneLab) {
  model m = small();
  m.positions = 3;
  // Cells 0 and 1 tied (a pin's read-back, read by 2 and 3, and the
  // macrocell driving the pin); 4 and 5 fill the rest.
  m.cells = {logic({2, 3}), logic(), logic(), logic(), logic(), logic()};
  m.cells[0].tied = 1;
  m.cells[1].tied = 0;
  EXPECT_EQ(fit_bw::model_cost(m, {1, 1, 1, 2, 2, 2}), 0);  // cell 0 global in LAB 1, its one global
  EXPECT_EQ(fit_bw::model_cost(m, {1, 2, 1, 1, 2, 2}), 1);  // the pair parted
  EXPECT_EQ(fit_bw::model_cost(m, {2, 1, 2, 2, 1, 1}), 1);

  // Searched from a start that fills LAB 1 over its positions, every
  // placement tried keeps the pair together: the one found does too.
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    std::vector<int> lab_of = {1, 1, 1, 1, 1, 2};
    EXPECT_EQ(fit_bw::model_search(m, lab_of, 20000, 2, seed), 0) << seed;
    EXPECT_EQ(lab_of[0], lab_of[1]) << seed;
    EXPECT_EQ(fit_bw::model_cost(m, lab_of), 0) << seed;
  }
  // A start that parts them is mended before the search: the second
  // follows the first.
  std::vector<int> parted = {1, 2, 1, 2, 2, 2};
  fit_bw::model_search(m, parted, 20000, 2, 5u);
  EXPECT_EQ(parted[0], parted[1]);
  // Where the second may take only a LAB the first may not, the first
  // joins it, and stays in the one LAB both may take.
  m.cells[1].labs = {2};
  std::vector<int> bound = {1, 2, 1, 1, 2, 2};
  EXPECT_EQ(fit_bw::model_search(m, bound, 20000, 2, 6u), 0);
  EXPECT_EQ(bound[0], 2);
  EXPECT_EQ(bound[1], 2);
}

TEST(FitBarrowSearch, TheSearchPlacesADenseModel) {
  model m;
  m.logic_labs = 4;
  m.dedicated = 0;
  m.positions = 6;
  m.globals = 1;
  m.lab_inputs = 5;
  for (int k = 0; k < 8; ++k) {
    m.cells.push_back(logic({2 * k + 1}));
    m.cells.push_back(logic());
  }
  for (int k = 0; k < 8; ++k) m.cells.push_back(logic({2 * k, 2 * ((k + 1) % 8)}));
  for (cell& c : m.cells) c.labs = {1, 2, 3, 4};
  std::vector<int> known(m.cells.size());
  for (int k = 0; k < 8; ++k) known[2 * k] = known[2 * k + 1] = known[16 + k] = 1 + k / 2;
  ASSERT_EQ(fit_bw::model_cost(m, known), 0);
  std::vector<int> lab_of(m.cells.size(), 1);
  ASSERT_GT(fit_bw::model_cost(m, lab_of), 0);
  EXPECT_EQ(fit_bw::model_search(m, lab_of, 400000, 4, 1u), 0);
  EXPECT_EQ(fit_bw::model_cost(m, lab_of), 0);
  for (std::size_t c = 0; c < lab_of.size(); ++c) EXPECT_GE(lab_of[c], 1);
  // Searched again from the same start and seed, the same placement.
  std::vector<int> again(m.cells.size(), 1);
  fit_bw::model_search(m, again, 400000, 4, 1u);
  EXPECT_EQ(again, lab_of);
}

// The two halves of a bidirectional pin share one position, so the
// search moves them together: here the pin half is read only in LAB 2 and
// cannot be global, which would send it there alone (nothing broken, but
// no placement the fitter can take); tied to its macrocell half, both go
// to LAB 2, one position over its four, the cheapest placement that keeps
// them together.
TEST(FitBarrowSearch, TheHalvesOfOnePositionMoveTogether) {
  model m = small();
  m.cells = {logic(), logic(), logic(), logic(), logic(), logic(), logic()};
  m.cells[1].positions = 0;  // the pin half
  m.cells[1].readers = {6};
  m.cells[1].never_global = true;
  for (int c = 2; c <= 6; ++c) m.cells[static_cast<std::size_t>(c)].labs = {2};  // LAB 2's four cells, a reader
  m.cells[6].positions = 0;
  std::vector<int> apart = {1, 1, 2, 2, 2, 2, 2};
  ASSERT_EQ(fit_bw::model_search(m, apart, 20000, 1, 1u), 0);
  EXPECT_NE(apart[0], apart[1]);  // untied, the halves part

  m.cells[0].tied = 1;
  m.cells[1].tied = 0;
  for (const std::vector<int>& start : {std::vector<int>{1, 1, 2, 2, 2, 2, 2}, std::vector<int>{1, 2, 2, 2, 2, 2, 2}}) {
    std::vector<int> lab_of = start;
    EXPECT_EQ(fit_bw::model_search(m, lab_of, 20000, 1, 1u), 1);
    EXPECT_EQ(lab_of[0], 2);
    EXPECT_EQ(lab_of[1], lab_of[0]);
    EXPECT_EQ(fit_bw::model_cost(m, lab_of), 1);
  }
}

}  // namespace
