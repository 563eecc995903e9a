// Chip membership and the pins a chip needs, and the partitioner's
// utilities: the random generator every choice draws from, the meter and
// the sort order of the available parts.

#include <functional>

#include "mpp_testenv.h"

namespace {

// The helpers are public because the builders in the count table are plain lambdas that reach the
// fixture through a reference. Order matters: start() makes the model, cell() and connect() fill
// it, and only then do mpp_add_member() or fix() place cells on chips.
class MppChips : public mpp_test::Env {
 public:
  // A model of `cells` cells made by hand and `count` chips on roomy parts.
  void start(int cells, int count) {
    start_cells(cells);
    start_chips(cells, count);
  }
  // Only a cell with RDFMC weighs one macrocell, so an input pin adds nothing to a chip's
  // macrocell total. The flags are ORed in, which keeps those that add_cell() set.
  int cell(const char* name, std::uint32_t bits, std::uint32_t flags = 0) {
    const int n = add_cell(rdf(name, bits));
    mpp_cell[n]->flags |= flags;
    mpp_cell[n]->mcells = (bits & RDFMC) ? 1 : 0;
    return n;
  }
  // Fixes a cell to several chips, as a user assignment does.
  void fix(int cell, std::vector<int> chips) {
    // The whole chip list and MPP_UL are in place before the first mpp_add_member() call, so
    // membership is recorded on a cell that already counts as assigned.
    mpp_assign_list& a = mpp_cell[cell]->assign;
    a.count = static_cast<int>(chips.size());
    for (std::size_t k = 0; k < chips.size(); ++k) a.chips[k] = chips[k];
    mpp_cell[cell]->flags |= MPP_UL;
    for (int chip : chips) mpp_add_member(chip, cell);
  }
};

// The four numbers are what chip 1 must report; chip 2 is there just to hold readers outside it.
struct CountCase {
  const char* what;
  std::function<void(MppChips&)> build;
  int inputs, outputs, bidirs, extra;
};

TEST_F(MppChips, TheInputOutputAndExtraCountsOfAChip) {
  const CountCase kCases[] = {
      {"an input pin feeding three members counts once",
       [](MppChips& t) {
         // The pin itself is never added to chip 1: its three readers there make it an input, and
         // they share one.
         const int p = t.cell("p", RDFPIN | RDFINP, MPP_I);
         for (const char* n : {"a", "b", "c"}) {
           const int m = t.cell(n, RDFMC);
           t.connect(m, {p});
           mpp_add_member(1, m);
         }
       },
       1, 0, 0, 0},
      {"a member feeding another chip needs an output pin",
       [](MppChips& t) {
         const int a = t.cell("a", RDFMC), x = t.cell("x", RDFMC);
         t.connect(x, {a});
         mpp_add_member(1, a);
         mpp_add_member(2, x);
       },
       0, 1, 0, 0},
      {"a member also on the chips its fan-outs are on needs none",
       [](MppChips& t) {
         // Chip 2 has its own copy of a, so x reads that one and nothing leaves chip 1.
         const int a = t.cell("a", RDFMC), x = t.cell("x", RDFMC);
         t.connect(x, {a});
         t.fix(a, {1, 2});
         mpp_add_member(2, x);
       },
       0, 0, 0, 0},
      {"an output pin driving another chip without an enable needs an extra output",
       [](MppChips& t) {
         // Two outputs: the pin's own and a second that carries the signal to chip 2, driven by
         // the one extra cell. The next case differs by MPP_EN alone and drops both additions.
         const int o = t.cell("o", RDFMC | RDFPIN | RDFOUT, MPP_O), x = t.cell("x", RDFMC);
         t.connect(x, {o});
         mpp_add_member(1, o);
         mpp_add_member(2, x);
       },
       0, 2, 0, 1},
      {"an output pin whose output is enabled needs only its pin",
       [](MppChips& t) {
         const int o = t.cell("o", RDFMC | RDFPIN | RDFOUT, MPP_O | MPP_EN), x = t.cell("x", RDFMC);
         t.connect(x, {o});
         mpp_add_member(1, o);
         mpp_add_member(2, x);
       },
       0, 1, 0, 0},
      {"a cell that feeds a peripheral output takes an extra logic cell",
       [](MppChips& t) {
         const int a = t.cell("a", RDFMC, MPP_FEEDS_OUTPUT), x = t.cell("x", RDFMC);
         t.connect(x, {a});
         mpp_add_member(1, a);
         mpp_add_member(2, x);
       },
       0, 1, 0, 1},
      {"an inverted source into a cell that cannot absorb it",
       [](MppChips& t) {
         // This needs both flags, one on the source and one on its reader: the plain pair above,
         // without them, has the same single output and no extra cell.
         const int a = t.cell("a", RDFMC, MPP_INVERTED_SOURCE), x = t.cell("x", RDFMC, MPP_NO_INVERSION);
         t.connect(x, {a});
         mpp_add_member(1, a);
         mpp_add_member(2, x);
       },
       0, 1, 0, 1},
      {"an output pin with nothing leaving the chip",
       [](MppChips& t) { mpp_add_member(1, t.cell("o", RDFMC | RDFPIN | RDFOUT, MPP_O)); }, 0, 1, 0, 0},
  };
  for (const CountCase& c : kCases) {
    // A new model for each case, freed at the end of the loop, keeps members of one case out of
    // the next one's counts.
    start(8, 2);
    c.build(*this);
    EXPECT_EQ(mpp_input_count(1), c.inputs) << c.what;
    EXPECT_EQ(mpp_output_count(1), c.outputs) << c.what;
    EXPECT_EQ(mpp_bidir_count(1), c.bidirs) << c.what;
    EXPECT_EQ(mpp_extra_mcell_count(1), c.extra) << c.what;
    // The counts must leave no inversion mark behind on a cell. Index 0 is checked too, and the
    // bound is inclusive because cells are numbered from 1.
    for (int k = 0; k <= mpp_cell_count; ++k) EXPECT_EQ(mpp_cell[k]->flags & MPP_INVERSION_MARK, 0u) << c.what;
    EXPECT_TRUE(mpp_test::texts(MPP_I_TEXT).empty()) << c.what;
    free_model();
  }
}

TEST_F(MppChips, AMemberIsAddedOnceAndAFreeCellIsNoChipsMember) {
  start(4, 2);
  const int p = cell("p", RDFPIN | RDFINP, MPP_I);
  const int a = cell("a", RDFMC), b = cell("b", RDFMC);
  // Three product terms make a double addition visible: the chip would show 6.
  mpp_cell[a]->pterms = 3;
  connect(a, {p});
  mpp_add_member(1, a);
  mpp_add_member(1, a);
  // Adding the input pin leaves the member count at 1 and its use at 1, the one member that reads
  // it.
  mpp_add_member(1, p);
  const mpp_chip* chip = mpp_chip_of(1);
  EXPECT_EQ(chip->cells.count, 1);
  EXPECT_EQ(chip->mcells_used, 1);
  EXPECT_EQ(chip->pterms_used, 3);
  EXPECT_EQ(chip->input_use[p], 1);
  EXPECT_EQ(mpp_cell[a]->assign.count, 1);
  EXPECT_EQ(mpp_cell[a]->assign.chips[0], 1);
  EXPECT_EQ(mpp_cells_in_same_chip(a, b), 0);
  // A cell on no chip does not even share one with itself.
  EXPECT_EQ(mpp_cells_in_same_chip(b, b), 0);
  // Recomputing the membership must give the same single member, not a second entry. The free list
  // then holds b without the input pin, and a zero ends it.
  mpp_set_chip_used_members();
  EXPECT_EQ(chip->cells.count, 1);
  EXPECT_EQ(mpp_free_cells.count, 1);
  EXPECT_EQ(mpp_free_cells.items[0], b);
  EXPECT_EQ(mpp_free_cells.items[1], 0);
  mpp_add_member(1, b);
  EXPECT_EQ(mpp_cells_in_same_chip(a, b), 1);
}

TEST(MppUtilities, TheRandomSequenceFromSeedOneAndItsCount) {
  mpp_rand_seed = 1;
  // Seed and count are globals, so both are set here rather than taken from whatever ran before.
  mpp_rand_count = 0;
  std::vector<int> drawn;
  for (int k = 0; k < 4; ++k) drawn.push_back(mpp_rand(32768));
  EXPECT_EQ(drawn, (std::vector<int>{41, 18467, 6334, 26500}));
  // A bound of 1 can only give 0, yet the draw still counts: four draws and this one make 5.
  EXPECT_EQ(mpp_rand(1), 0);
  EXPECT_EQ(mpp_rand_count, 5);
}

TEST(MppUtilities, TheSortOrderOfAvailableParts) {
  auto part = [](int mcells, int pins, int id, int allowed) {
    // Zeroing the part keeps the fields not set here equal, so they cannot decide a comparison.
    mpp_avail_part p{};
    p.cap.mcells = mcells;
    p.cap.io_pins = pins;
    p.part_id = id;
    p.allowed = allowed;
    return p;
  };
  // Each row ties on the earlier keys and differs on the next: macrocells, then I/O pins, then
  // part id. 16 macrocells sort before 32 despite more pins and a higher id. Last, an allowed of 0
  // sorts before -1, while 2 and -1 tie.
  const struct {
    mpp_avail_part a, b;
    int order;
  } kCases[] = {
      {part(16, 40, 9, -1), part(32, 20, 1, -1), -1},
      {part(32, 30, 9, -1), part(32, 40, 1, -1), -1},
      {part(32, 40, 2, -1), part(32, 40, 3, -1), -1},
      {part(32, 40, 3, 0), part(32, 40, 3, -1), -1},
      {part(32, 40, 3, 2), part(32, 40, 3, -1), 0},
  };
  // Swapping the arguments must negate the result, which a sort relies on; a tie stays 0 both
  // ways.
  for (const auto& c : kCases) {
    EXPECT_EQ(mpp_chip_cmp(&c.a, &c.b), c.order);
    EXPECT_EQ(mpp_chip_cmp(&c.b, &c.a), -c.order);
  }
}

}  // namespace
