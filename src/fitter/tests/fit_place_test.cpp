// The greedy LAB placer and its helpers as rules on small fixture chips:
// the difficult unit, the best LAB, the local-cell margin, units placed
// alone from the sixteenth LAB on, the repair's move budget, random ties
// and LAB tables beyond 32 LABs, the tightening of the interconnect limits,
// the swap weights, the smallest parts' placer, the LABs of inputs that
// cost expanders, the parting of clock kinds, the search after failed
// attempts and the exhaustive one after it (within the expanders and the
// interconnect inputs), and repeated fits.

#include <map>
#include <set>

#include "fit_testenv.h"

namespace {

class FitPlace : public fit_test::Env {
 protected:
  std::int32_t input(const std::string& name) { return rdf(name.c_str(), RDFPIN | RDFINP); }
  // A buried combinatorial macrocell: the AND of its sources.
  std::int32_t logic(const std::string& name, const std::vector<std::int32_t>& from, std::uint32_t more = 0) {
    const std::int32_t id = rdf(name.c_str(), RDFMC | RDFCOM | more);
    if (!from.empty()) R(id)->input_eqs[0] = eq({from});
    return id;
  }
  std::vector<int> labs_of_cells() const {
    std::vector<int> labs;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) labs.push_back((*p)->lab);
    return labs;
  }
};

TEST_F(FitPlace, TheDifficultUnitLacksThePriorityBitAndTiesGoToTheFirst) {
  struct Case {
    const char* name;
    std::uint32_t mask_a, mask_b, priority;
    const char* chosen;
  };
  const Case cases[] = {
      {"equal units: the first", 0, 0, 0x4000, "a"},
      {"a was in that LAB before: +1000 for b", 0x4000, 0, 0x4000, "b"},
      {"another bit does not count", 0x2000, 0, 0x4000, "a"},
      {"priority 0 gives no unit the bonus", 0x4000, 0, 0, "a"},
      {"both lack the bit: the first", 0x1, 0x1, 0x4000, "a"},
  };
  device_.install();
  const std::int32_t i0 = input("i0");
  logic("a", {i0});
  logic("b", {i0});
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fit_cell* a = nullptr;
    fit_cell* b = nullptr;
    for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
      if (std::string((*p)->name) == "a") a = *p;
      if (std::string((*p)->name) == "b") b = *p;
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->priority_mask = c.mask_a;
    b->priority_mask = c.mask_b;
    fit_cell* d = Fit_Choose_Difficult_Cell(c.priority);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, c.chosen);
  }
}

TEST_F(FitPlace, TheBestLabHasTheLowestScoreAndTiesGoToTheHigherLab) {
  device_.labs = 3;
  device_.install();
  const std::int32_t i0 = input("i0"), i1 = input("i1");
  const std::int32_t placed = logic("p", {i0});
  const std::int32_t x = logic("x", {i0, i1});
  build();
  EXPECT_EQ(Fit_Choose_Best_LAB(cell(x), 0), 4) << "empty LABs: the highest";
  Fit_Place_Cell(cell(placed), 2);
  EXPECT_EQ(Fit_Choose_Best_LAB(cell(x), 0), 2) << "a LAB that i0 already feeds costs one input less";
  // A unit of more macrocells than any LAB has: none strictly, the highest relaxed.
  Fit_Unplace_Cell(cell(placed));
  cell(x)->extra_mcells = 4;
  EXPECT_EQ(Fit_Choose_Best_LAB(cell(x), 0), 0);
  EXPECT_EQ(Fit_Choose_Best_LAB(cell(x), 1), 4);
}

// A local cell is taken only while the LAB keeps 8 interconnect inputs spare.
TEST_F(FitPlace, NoLocalCellWithinEightInputsOfTheLimit) {
  for (int limit : {11, 10}) {
    SCOPED_TRACE(limit);
    device_.part_mask = 0x180;
    device_.install();
    fit_ddf.hdr.MaxLABIn = static_cast<std::int16_t>(limit);
    const std::int32_t i0 = input("i0"), i1 = input("i1"), i2 = input("i2");
    const std::int32_t local = logic("l", {i0, i1, i2});
    const std::int32_t seed = logic("s", {local});
    logic("t", {local});
    build();
    for (std::int32_t i : {i0, i1, i2}) Fit_Place_Cell(cell(i), 3);  // each reaches LAB 2 through the interconnect
    Fit_Place_Cell(cell(seed), 2);
    fit_cell* chosen = Fit_Choose_Local_Cell(2);
    if (limit == 11) {
      ASSERT_NE(chosen, nullptr) << "3 inputs, 8 to spare";
      EXPECT_STREQ(chosen->name, "l");
    } else {
      EXPECT_EQ(chosen, nullptr) << "3 inputs leave only 7";
    }
    EXPECT_EQ(cell(local)->lab, 0) << "the choice leaves the placement as it was";
    next_chip();
  }
}

// Fifteen LABs are grown around their seed (priority bits 0x4000 to 0x1);
// from the sixteenth on, each unit is placed alone.
TEST_F(FitPlace, UnitsArePlacedAloneFromTheSixteenthLabOn) {
  device_.labs = 18;
  device_.cells = 2;
  device_.io = 2;
  device_.install();
  for (int k = 0; k < 17; ++k) {
    const std::string n = std::to_string(k);
    const std::int32_t f = logic("f" + n, {input("i" + n)});
    logic("s" + n, {f});
  }
  build();
  fit_settings_value.attempt_limit = 1;
  Fit_Qls(0);
  std::map<std::uint32_t, int> units_of_bit;
  int alone = 0;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    if ((*p)->rdfbits & RDFINP) continue;
    if ((*p)->priority_mask == 0) {
      ++alone;
    } else {
      ++units_of_bit[(*p)->priority_mask];
    }
  }
  ASSERT_EQ(units_of_bit.size(), 15u);
  for (std::uint32_t bit = 0x4000, k = 0; k < 15; bit >>= 1, ++k) EXPECT_EQ(units_of_bit[bit], 2) << std::hex << bit;
  EXPECT_EQ(alone, 4);
}

// The repair ends when a LAB's problem outlasts 32 moves.
TEST_F(FitPlace, TheRepairMakesAtMost32MovesPerLab) {
  device_.install();
  const std::int32_t big = logic("big", {});
  logic("other", {});
  build();
  cell(big)->exp_count = 9;  // more expanders than any LAB has
  Fit_Place_Cell(cell(big), 2);
  int moves = 0;
  EXPECT_EQ(fit_check_and_fix_labs(&moves), FIT_BAD);
  EXPECT_GE(moves, 32);
  EXPECT_LE(moves, 64);
}

// Among moves of equal value a fresh random number decides: the later
// candidate wins when its bit 0x80 is set.
TEST_F(FitPlace, EqualMovesAreDecidedByBit0x80OfARandomNumber) {
  std::set<std::string> winners;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    device_.install();
    const std::int32_t a = logic("a", {}), b = logic("b", {}), c = logic("c", {});
    logic("d", {}), logic("e", {});
    build();
    for (std::int32_t id : {a, b, c}) Fit_Place_Cell(cell(id), 2);
    for (const char* n : {"d", "e"})
      for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
        if (std::string((*p)->name) == n) Fit_Place_Cell(*p, 2);
    fit_swap_cell_init();
    fit_get_lab_problem(2);
    fit_srand(seed);
    std::string expected = "a";
    for (const char* later : {"b", "c", "d", "e"})
      if (fit_rand() & 0x80) expected = later;
    fit_srand(seed);
    fit_swap_cell_from_or_into_lab(2);
    std::string moved;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->lab == 3) moved = (*p)->name;
    EXPECT_EQ(moved, expected);
    winners.insert(moved);
    next_chip();
  }
  EXPECT_GT(winners.size(), 1u) << "the seeds decide differently";
}

// The repair's tables cover every LAB: on a part of 40 logic LABs a cell
// that was in LAB 3 may still go to LAB 35 (no aliasing modulo 32), and a
// problem in LAB 36 is repaired.
TEST_F(FitPlace, TheRepairServesPartsOfMoreThan32Labs) {
  device_.labs = 40;
  device_.cells = 2;
  device_.io = 0;
  device_.install();
  const std::int32_t x = logic("x", {});
  const std::int32_t y = logic("y", {}), z = logic("z", {}), w = logic("w", {});
  build();
  Fit_Place_Cell(cell(x), 3);
  fit_swap_cell_init();
  EXPECT_EQ(fit_no_swap_back, 1);
  fit_get_lab_problem(35);
  fit_swap_cell_from_or_into_lab(35);
  EXPECT_EQ(cell(x)->lab, 35);
  Fit_Unplace_Cell(cell(x));
  for (std::int32_t id : {x, y, z}) Fit_Place_Cell(cell(id), 36);
  Fit_Place_Cell(cell(w), 40);
  int moves = 0;
  EXPECT_EQ(fit_check_and_fix_labs(&moves), FIT_GOOD);
  EXPECT_LE(LABInfo[36].mcells, 2);
  EXPECT_GT(moves, 0);
}

// Tightening lowers each LAB's interconnect limit while a repair stays
// cheap, never below its floor; a tightening the repair cannot meet is
// undone exactly.
TEST_F(FitPlace, TighteningStopsAtTheFloorAndIsUndoneExactly) {
  device_.install();
  fit_ddf.hdr.MaxLABIn = 20;
  const std::int32_t i0 = input("i0"), i1 = input("i1"), i2 = input("i2");
  const std::int32_t a = logic("a", {i0, i1, i2}), b = logic("b", {i0, i1, i2});
  build();
  Fit_Place_Cell(cell(a), 2);
  Fit_Place_Cell(cell(b), 3);
  for (int n = 2; n <= 3; ++n) {
    LABInfo[n].pia_floor = LABInfo[n].pia_inputs;  // 3
    LABInfo[n].pia_limit = LABInfo[n].pia_inputs + 2;
  }
  EXPECT_EQ(fit_check_and_fix_labs_loop(), FIT_GOOD);
  EXPECT_EQ(LABInfo[2].pia_limit, 3);
  EXPECT_EQ(LABInfo[3].pia_limit, 3);
  // A floor of 0: the limit 2 cannot be met, so the cells and limits stay.
  for (int n = 2; n <= 3; ++n) LABInfo[n].pia_floor = 0;
  const std::vector<int> before = labs_of_cells();
  const int pia2 = LABInfo[2].pia_inputs, pia3 = LABInfo[3].pia_inputs;
  EXPECT_EQ(fit_check_and_fix_labs_loop(), FIT_GOOD);
  EXPECT_EQ(labs_of_cells(), before);
  EXPECT_EQ(LABInfo[2].pia_limit, 3);
  EXPECT_EQ(LABInfo[3].pia_limit, 3);
  EXPECT_EQ(LABInfo[2].pia_inputs, pia2);
  EXPECT_EQ(LABInfo[3].pia_inputs, pia3);
  EXPECT_EQ(LABInfo[2].mcells + LABInfo[3].mcells, 2);
}

TEST_F(FitPlace, SwapTiesWeighFeedersByTheirFanoutsInTheLab) {
  const int weights[] = {0, 1000, 300, 90, 30, 10, 3, 1, 0, 0};
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(fit_swap_concentration(n), weights[n]) << n;
  // Moving u to LAB 3, where its feeder already has n fan-outs: a new input
  // when there are none, else the weight of n + 1 fan-outs.
  for (int n = 0; n <= 8; ++n) {
    SCOPED_TRACE(n);
    device_.cells = 12;
    device_.io = 0;
    device_.install();
    fit_ddf.hdr.MaxLABIn = 40;
    const std::int32_t f = logic("f", {});
    const std::int32_t u = logic("u", {f});
    std::vector<std::int32_t> others;
    for (int k = 0; k < n; ++k) others.push_back(logic("o" + std::to_string(k), {f}));
    build();
    Fit_Place_Cell(cell(f), 2);
    Fit_Place_Cell(cell(u), 2);
    for (std::int32_t o : others) Fit_Place_Cell(cell(o), 3);
    int d_from = 0, d_to = 0, tie = 0;
    fit_swap_eval_pia_inc(cell(u), 2, 3, &d_from, &d_to, &tie);
    EXPECT_EQ(d_to, n == 0 ? 1 : 0);
    EXPECT_EQ(tie, n == 0 ? 0 : fit_swap_concentration(n + 1));
    next_chip();
  }
}

// The smallest parts: inputs beyond the dedicated ones wait for the second
// sweep, after the registers had the highest LAB.
TEST_F(FitPlace, PicoTakesSurplusInputsOnlyInItsSecondSweep) {
  device_.cells = 2;
  device_.io = 2;
  device_.dedicated = 1;
  device_.install();
  const std::int32_t i0 = input("i0"), i1 = input("i1");
  const std::int32_t r0 = rdf("r0", RDFMC | RDFPIN | RDFOUT), r1 = rdf("r1", RDFMC | RDFPIN | RDFOUT);
  R(r0)->input_eqs[0] = eq({{i0}});
  R(r1)->input_eqs[0] = eq({{i1}});
  build();
  Fit_Pico();
  EXPECT_EQ(cell(i0)->lab, 1) << "the dedicated input";
  EXPECT_EQ(cell(r0)->lab, 3);
  EXPECT_EQ(cell(r1)->lab, 3);
  EXPECT_EQ(cell(i1)->lab, 2);
  for (std::int32_t id : {i0, i1, r0, r1}) EXPECT_NE(cell(id)->pin, 0) << cell(id)->name;
}

// Where a pin and its macrocell serve one cell (flag 0x10), an input on a
// logic LAB's I/O pin takes the pin's macrocell: the first-fit sweep keeps
// a LAB's inputs and logic cells within its macrocells, so that every cell
// finds a pin or a macrocell of its own.
TEST_F(FitPlace, PicoCountsTheMacrocellsOfInputsOnIoPins) {
  device_.cells = 2;
  device_.io = 2;
  device_.dedicated = 0;
  device_.part_mask |= 0x10;
  device_.install();
  const std::int32_t i0 = input("i0"), i1 = input("i1");
  const std::int32_t buried = logic("b", {i0, i1});
  const std::int32_t y = logic("y", {buried}, RDFPIN | RDFOUT);
  build();
  Fit_Pico();
  for (int lab = 2; lab <= 3; ++lab) EXPECT_LE(LABInfo[lab].mcells + LABInfo[lab].inputs, 2) << "LAB " << lab;
  for (std::int32_t id : {i0, i1, y}) EXPECT_NE(cell(id)->pin, 0) << cell(id)->name;
  EXPECT_NE(cell(buried)->mcell, 0);
}

// An input on an I/O pin costs its LAB an expander: it takes the first LAB
// with a free pin and place unless that LAB's expanders are spent, then the
// first that can pay; where none can, the first as before (the repair moves
// it later).
TEST_F(FitPlace, AnInputGoesToTheFirstLabThatPaysItsExpander) {
  struct Case {
    const char* name;
    int spent2, spent3, lab;
  };
  const Case cases[] = {
      {"the first LAB pays", 3, 0, 2},
      {"the first LAB's expanders are spent", 4, 0, 3},
      {"no LAB pays: the first", 4, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_.dedicated = 0;
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    const std::int32_t i = input("i");
    const std::int32_t x = logic("x", {i}), y = logic("y", {i});
    build();
    fit_set_virtual_lab_real();
    cell(i)->exp_count = 1;
    cell(x)->exp_count = c.spent2;
    cell(y)->exp_count = c.spent3;
    Fit_Place_Cell(cell(x), 2);
    Fit_Place_Cell(cell(y), 3);
    Fit_Place_Inputs();
    EXPECT_EQ(cell(i)->lab, c.lab);
    next_chip();
  }
}

// On a Slate part the attempt gives the dedicated inputs to the global
// sources alone; the inputs left after the LABs are filled take those the
// global sources leave, first in the list first, where they cost no LAB a
// pin or an expander; each still takes an interconnect input in every LAB
// it feeds, as on an I/O pin.  Elsewhere the attempt chose the dedicated
// inputs at its start, and the inputs left take logic LABs' pins.
TEST_F(FitPlace, TheInputsLeftTakeTheDedicatedInputsTheGlobalSourcesLeave) {
  struct Case {
    const char* name;
    bool slate, global_source;
    std::set<std::string> dedicated;  // the inputs in LAB 1 afterwards
  };
  const Case cases[] = {
      {"Slate, a global enable on one", true, true, {"g", "a"}},
      {"Slate, no global source", true, false, {"a", "b"}},
      {"Ridge", false, true, {"g"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_.part_mask = 0x100 | (c.slate ? 0x40u : 0u);
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    const std::int32_t g = input("g"), a = input("a"), b = input("b"), d = input("d");
    const std::int32_t x = logic("x", {a, b}), y = logic("y", {a, d});
    build();
    if (c.global_source) {
      cell(g)->rdfbits |= RDFGLOE_SOURCE;  // as the global-signal pass marks a source
      fit_place_global_sources(cell(g));
    }
    for (std::int32_t id : {g, a, b, d}) cell(id)->exp_count = 1;
    Fit_Place_Cell(cell(x), 2);
    Fit_Place_Cell(cell(y), 3);
    Fit_Place_Inputs();
    std::set<std::string> on_dedicated;
    for (std::int32_t id : {g, a, b, d}) {
      EXPECT_NE(cell(id)->lab, 0) << cell(id)->name << " placed";
      if (cell(id)->lab == 1) on_dedicated.insert(cell(id)->name);
    }
    EXPECT_EQ(on_dedicated, c.dedicated);
    int expanders = 0;
    for (int n = 2; n <= 3; ++n) expanders += LABInfo[n].exp_count + LABInfo[n].shared_exps;
    EXPECT_EQ(expanders, 4 - static_cast<int>(c.dedicated.size())) << "one an input on an I/O pin";
    EXPECT_EQ(Fit_Count_PIA(&LABInfo[2]), 2) << "a and b";
    EXPECT_EQ(Fit_Count_PIA(&LABInfo[3]), 2) << "a and d";
    next_chip();
  }
}

// The search after failed attempts exchanges plain inputs on the dedicated
// pins with inputs on the LABs' pins (on a part whose dedicated inputs
// feed the LABs directly, as the small Barrow parts' do), never a global
// source: moved to a logic LAB's pin it would leave its global line
// without a pin.  Three inputs read in both LABs are one more than each
// LAB's 2 interconnect inputs until one of them takes the plain input's
// dedicated pin.
TEST_F(FitPlace, TheSearchKeepsGlobalSourcesOnTheDedicatedPins) {
  device_.part_mask = 0x100;
  device_.dedicated = 3;
  device_.install();
  fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
  fit_ddf.hdr.MaxLABIn = 2;
  const std::int32_t oe = input("oe"), clr = input("clr"), d = input("d");
  const std::int32_t a = input("a"), b = input("b"), c = input("c");
  const std::int32_t p = logic("p", {a, b, c}), q = logic("q", {a, b, c});
  build();
  cell(oe)->rdfbits |= RDFGLOE_SOURCE;  // as the global-signal pass marks the sources
  cell(clr)->rdfbits |= RDFGLCLR_SOURCE;
  for (std::int32_t id : {oe, clr}) fit_place_global_sources(cell(id));
  Fit_Place_Cell(cell(d), 1);
  Fit_Place_Cell(cell(a), 2);
  Fit_Place_Cell(cell(b), 2);
  Fit_Place_Cell(cell(c), 3);
  cell(p)->userlab = 2;
  cell(q)->userlab = 3;
  Fit_Place_Cell(cell(p), 2);
  Fit_Place_Cell(cell(q), 3);
  EXPECT_EQ(fit_lab_placement_cost(), 2);
  EXPECT_EQ(fit_lab_anneal(fit_lab_placement_cost, fit_anneal_inputs::exchange_dedicated), FIT_GOOD);
  EXPECT_EQ(cell(oe)->lab, 1);
  EXPECT_EQ(cell(clr)->lab, 1);
  EXPECT_GE(cell(d)->lab, 2) << "the plain input gave up its dedicated pin";
  EXPECT_EQ(LABInfo[1].inputs, 3);
  for (int n = 2; n <= 3; ++n) EXPECT_LE(Fit_Count_PIA(&LABInfo[n]), 2) << "LAB " << n;
}

// The repair moves an input out of a LAB over its expanders where the
// fitter assigns the pins itself; on Slate parts the router gives inputs
// their pins, and the repair leaves them.
TEST_F(FitPlace, TheRepairMovesAnInputOutOfALabOverItsExpanders) {
  for (const bool slate : {false, true}) {
    SCOPED_TRACE(slate ? "Slate" : "Ridge");
    device_.part_mask = 0x100 | (slate ? 0x40u : 0u);
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    const std::int32_t i = input("i");
    const std::int32_t x = logic("x", {i});
    build();
    fit_set_virtual_lab_real();
    cell(i)->exp_count = 1;
    cell(x)->exp_count = 4;
    cell(x)->userlab = 2;  // the logic cell stays: only the input can make room
    Fit_Place_Cell(cell(x), 2);
    Fit_Place_Cell(cell(i), 2);
    for (int n = 2; n <= 3; ++n) LABInfo[n].pia_limit = fit_hdr().MaxLABIn;
    EXPECT_EQ(fit_check_and_fix_labs(nullptr), slate ? FIT_BAD : FIT_GOOD);
    EXPECT_EQ(cell(i)->lab, slate ? 2 : 3);
    EXPECT_EQ(LABInfo[2].exp_count + LABInfo[2].shared_exps, slate ? 5 : 4);
    next_chip();
  }
}

// Registers of the global clock and registers of array clocks cannot share
// a LAB: the repair parts them where another LAB is free, except on parts
// whose LABs take both (part-mask 0x20).
TEST_F(FitPlace, TheRepairPartsSynchronousFromArrayClockedRegisters) {
  for (const bool mixing_allowed : {false, true}) {
    SCOPED_TRACE(mixing_allowed ? "LABs take both" : "LABs take one kind");
    device_.part_mask = 0x100 | (mixing_allowed ? 0x20u : 0u);
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK), t = input("t");
    const std::int32_t s0 = logic("s0", {t}, RDFSYN), s1 = logic("s1", {t}, RDFSYN), a0 = logic("a0", {t}, RDFASY);
    for (std::int32_t id : {s0, s1}) R(id)->input_eqs[2] = eq({{clk}});
    R(a0)->input_eqs[2] = eq({{t}});
    build();
    fit_set_virtual_lab_real();
    for (std::int32_t id : {s0, s1, a0}) Fit_Place_Cell(cell(id), 2);
    for (int n = 2; n <= 3; ++n) LABInfo[n].pia_limit = fit_hdr().MaxLABIn;
    int moves = 0;
    EXPECT_EQ(fit_check_and_fix_labs(&moves), FIT_GOOD);
    if (mixing_allowed) {
      EXPECT_EQ(moves, 0);
      EXPECT_EQ(cell(a0)->lab, 2);
    } else {
      EXPECT_GT(moves, 0);
      for (int n = 2; n <= 3; ++n) EXPECT_FALSE(fit_lab_mixes_clocks(LABInfo[n])) << "LAB " << n;
      EXPECT_NE(cell(s0)->lab, cell(a0)->lab);
      EXPECT_EQ(cell(s0)->lab, cell(s1)->lab);
    }
    next_chip();
  }
}

// The search after failed attempts: cells whose expanders fit the LABs
// only in pairs the greedy order misses are parted until every LAB holds
// within its 4 expanders; where no placement exists it ends above 0 and
// puts every cell back where it was.
TEST_F(FitPlace, TheSearchPlacesWithinEveryLabsExpandersWhereThatCanBe) {
  struct Case {
    const char* name;
    std::vector<int> expanders;
    int result;
  };
  const Case cases[] = {
      {"3 + 1 and 3 + 1", {3, 3, 1, 1}, FIT_GOOD},
      {"2 + 2 and 4", {2, 4, 2}, FIT_GOOD},
      {"three of 3 on two LABs of 4", {3, 3, 3}, FIT_BAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    std::vector<std::int32_t> ids;
    for (std::size_t k = 0; k < c.expanders.size(); ++k) ids.push_back(logic("x" + std::to_string(k), {}));
    build();
    fit_set_virtual_lab_real();
    for (std::size_t k = 0; k < ids.size(); ++k) {
      cell(ids[k])->exp_count = c.expanders[k];
      Fit_Place_Cell(cell(ids[k]), k < 2 ? 2 : 3);  // the two first together: over 4 in every case
    }
    EXPECT_GT(fit_lab_placement_cost(), 0);
    EXPECT_EQ(fit_lab_anneal(), c.result);
    if (c.result == FIT_GOOD) {
      EXPECT_EQ(fit_lab_placement_cost(), 0);
      for (int n = 2; n <= 3; ++n) EXPECT_LE(LABInfo[n].exp_count + LABInfo[n].shared_exps, 4) << "LAB " << n;
    } else {
      for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(cell(ids[k])->lab, k < 2 ? 2 : 3) << "put back";
      EXPECT_EQ(LABInfo[2].exp_count, 6);
    }
    for (std::int32_t id : ids) EXPECT_GE(cell(id)->lab, 2) << "every cell stays placed";
    next_chip();
  }
}

// The search parts registers of the global clock from registers of array
// clocks where the LABs' expanders leave one way to: each LAB of 4
// expanders takes a cell of 3 and one of 1, so the kinds part only as
// {s0, s1} and {a0, a1}; the placement's cost counts a mixed LAB's smaller
// kind more than one expander over.
TEST_F(FitPlace, TheSearchPartsClockKindsWithinTheLabsExpanders) {
  device_.part_mask = 0x100;
  device_.install();
  fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK), t = input("t");
  const std::int32_t s0 = logic("s0", {t}, RDFSYN), s1 = logic("s1", {t}, RDFSYN);
  const std::int32_t a0 = logic("a0", {t}, RDFASY), a1 = logic("a1", {t}, RDFASY);
  for (std::int32_t id : {s0, s1}) R(id)->input_eqs[2] = eq({{clk}});
  for (std::int32_t id : {a0, a1}) R(id)->input_eqs[2] = eq({{t}});
  build();
  fit_set_virtual_lab_real();
  const std::map<std::int32_t, int> expanders{{s0, 3}, {s1, 1}, {a0, 1}, {a1, 3}};
  for (const auto& [id, count] : expanders) cell(id)->exp_count = count;
  // Both LABs mixed, each within its expanders.
  Fit_Place_Cell(cell(s0), 2);
  Fit_Place_Cell(cell(a0), 2);
  Fit_Place_Cell(cell(s1), 3);
  Fit_Place_Cell(cell(a1), 3);
  for (int n = 2; n <= 3; ++n) LABInfo[n].pia_limit = fit_hdr().MaxLABIn;
  const int mixed = fit_lab_placement_cost();
  EXPECT_GT(mixed, 2) << "two mixed LABs weigh more than two expanders over";
  EXPECT_EQ(fit_lab_anneal(), FIT_GOOD);
  EXPECT_EQ(fit_lab_placement_cost(), 0);
  EXPECT_EQ(cell(s0)->lab, cell(s1)->lab);
  EXPECT_EQ(cell(a0)->lab, cell(a1)->lab);
  EXPECT_NE(cell(s0)->lab, cell(a0)->lab);
  for (int n = 2; n <= 3; ++n) {
    EXPECT_FALSE(fit_lab_mixes_clocks(LABInfo[n])) << "LAB " << n;
    EXPECT_LE(LABInfo[n].exp_count + LABInfo[n].shared_exps, 4) << "LAB " << n;
  }
}

// Between the Slate router's tries the search counts each LAB's inputs
// against the limit the router's failures lowered: two LABs within the
// part's 12 inputs but over their lowered limit of 2 are parted into the
// only placement that meets it, each pair of cells that share their
// inputs in one LAB; the part's figure alone sees nothing to mend.
TEST_F(FitPlace, TheSearchMeetsTheLabsLoweredInterconnectLimits) {
  device_.install();
  fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
  const std::int32_t i0 = input("i0"), i1 = input("i1"), i2 = input("i2"), i3 = input("i3");
  const std::int32_t p = logic("p", {i0, i1}), q = logic("q", {i2, i3});
  const std::int32_t r = logic("r", {i0, i1}), s = logic("s", {i2, i3});
  build();
  fit_set_virtual_lab_real();
  Fit_Place_Cell(cell(p), 2);
  Fit_Place_Cell(cell(q), 2);
  Fit_Place_Cell(cell(r), 3);
  Fit_Place_Cell(cell(s), 3);
  for (int n = 2; n <= 3; ++n) LABInfo[n].pia_limit = 2;
  EXPECT_EQ(fit_lab_placement_cost(), 0) << "within the part's figure";
  EXPECT_GT(fit_lab_placement_cost_within_limits(), 0) << "over the lowered limits";
  EXPECT_EQ(fit_lab_anneal(fit_lab_placement_cost_within_limits), FIT_GOOD);
  EXPECT_EQ(fit_lab_placement_cost_within_limits(), 0);
  EXPECT_EQ(cell(p)->lab, cell(r)->lab);
  EXPECT_EQ(cell(q)->lab, cell(s)->lab);
  EXPECT_NE(cell(p)->lab, cell(q)->lab);
  for (int n = 2; n <= 3; ++n) EXPECT_LE(Fit_Count_PIA(&LABInfo[n]), 2) << "LAB " << n;
}

// The exhaustive search after the annealing, on two LABs of 4 expanders:
// cells that share expanders fit only where each LAB counts them once, or
// only where they are parted (the one way to the figures); with no
// placement within them it puts every cell back where it was.  Each design
// starts over the figures.
TEST_F(FitPlace, TheExhaustiveSearchFindsTheOnePlacementWithinTheExpanders) {
  struct Case {
    const char* name;
    std::vector<int> own;                        // each cell's own expanders
    std::vector<std::vector<std::int32_t>> shared;  // and its shared ones
    std::vector<int> start;                       // the LAB each cell starts in
    int result;
  };
  const Case cases[] = {
      // a and b share 1 and 2: together with c they are 2 + 2, d and e
      // 3 + 1; the LABs are exactly full.
      {"sharers together", {0, 0, 2, 3, 1}, {{1, 2}, {1, 2}, {}, {}, {}}, {2, 3, 2, 3, 2}, FIT_GOOD},
      // a and b share 3 and have 1 each: together 5, parted 4 and 4.
      {"sharers parted", {1, 1}, {{1, 2, 3}, {1, 2, 3}}, {2, 2}, FIT_GOOD},
      {"three of 3 on two LABs of 4", {3, 3, 3}, {{}, {}, {}}, {2, 2, 3}, FIT_BAD},
      // 8 expanders counted once each, but no way to part them: a and b
      // together are 5, either with c 6.
      {"no placement within the expanders counted once", {1, 1, 3}, {{1, 2}, {1, 3}, {}}, {2, 2, 3}, FIT_BAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    std::vector<std::int32_t> ids;
    for (std::size_t k = 0; k < c.own.size(); ++k) ids.push_back(logic("x" + std::to_string(k), {}));
    build();
    fit_set_virtual_lab_real();
    std::vector<std::vector<std::int32_t>> lists;
    for (const auto& l : c.shared) {
      lists.push_back(l);
      lists.back().push_back(0);
    }
    for (std::size_t k = 0; k < ids.size(); ++k) {
      cell(ids[k])->exp_count = c.own[k];
      cell(ids[k])->shared_exps = lists[k].data();
      Fit_Place_Cell(cell(ids[k]), c.start[k]);
    }
    EXPECT_GT(fit_lab_placement_cost(), 0);
    EXPECT_EQ(fit_lab_exact_search(), c.result);
    if (c.result == FIT_GOOD) {
      EXPECT_EQ(fit_lab_placement_cost(), 0);
      for (int n = 2; n <= 3; ++n) EXPECT_LE(LABInfo[n].exp_count + LABInfo[n].shared_exps, 4) << "LAB " << n;
    } else {
      for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(cell(ids[k])->lab, c.start[k]) << "put back";
      int spent = 0;
      for (int n = 2; n <= 3; ++n) spent += LABInfo[n].exp_count;
      int own = 0;
      for (int e : c.own) own += e;
      EXPECT_EQ(spent, own) << "the LABs count every cell once";
    }
    for (std::int32_t id : ids) EXPECT_GE(cell(id)->lab, 2) << "every cell stays placed";
    for (std::int32_t id : ids) cell(id)->shared_exps = nullptr;
    next_chip();
  }
}

// The exhaustive search on eight LABs of 4 expanders and 2 pins, full to
// their expanders: eight cells of 2 expanders and sixteen of 1 expander and
// an output pin fit only as one of 2 and two of 1 in every LAB.  With the
// LABs tried in turn, the cells of 2 go two to a LAB and the others find
// expanders only in LABs whose pins are spent, and the search runs out of
// steps in their orders; begun again with the LABs of fewer expanders
// first, it places every cell at once.
TEST_F(FitPlace, TheExhaustiveSearchSpreadsTheCellsOfManyExpanders) {
  device_.labs = 8;
  device_.io = 2;
  device_.install();
  fit_ddf.hdr.BigLABNum = 9;  // one LAB size: every LAB counts as large
  std::vector<std::int32_t> pairs, singles;
  for (int k = 0; k < 8; ++k) pairs.push_back(logic("p" + std::to_string(k), {}));
  for (int k = 0; k < 16; ++k) singles.push_back(logic("s" + std::to_string(k), {}, RDFPIN | RDFOUT));
  build();
  fit_set_virtual_lab_real();
  // Start as the LAB order left them: the cells of 2 two to a LAB in the
  // first four LABs, the others four to a LAB in the last four.
  for (int k = 0; k < 8; ++k) {
    cell(pairs[static_cast<std::size_t>(k)])->exp_count = 2;
    Fit_Place_Cell(cell(pairs[static_cast<std::size_t>(k)]), 2 + k / 2);
  }
  for (int k = 0; k < 16; ++k) {
    cell(singles[static_cast<std::size_t>(k)])->exp_count = 1;
    Fit_Place_Cell(cell(singles[static_cast<std::size_t>(k)]), 6 + k / 4);
  }
  ASSERT_EQ(cell(singles[0])->pins_needed, 1);
  ASSERT_GT(fit_lab_placement_cost(), 0);
  EXPECT_EQ(fit_lab_exact_search(), FIT_GOOD);
  EXPECT_EQ(fit_lab_placement_cost(), 0);
  for (int n = 2; n <= 9; ++n) {
    EXPECT_EQ(LABInfo[n].exp_count, 4) << "LAB " << n;
    EXPECT_EQ(LABInfo[n].pins, 2) << "LAB " << n;
  }
}

// The exhaustive search on a part with LAB-local feedback (as on Slate),
// two LABs of 4 macrocells: four sources of no inputs and four cells each
// reading some of them, a source beside its readers costing its LAB no
// interconnect input.  Each design starts over its figure (or its lowered
// limits); where a placement within it exists the search finds one, the
// sources not yet placed costing no LAB an input, and where none does it
// puts every cell back where it was.
TEST_F(FitPlace, TheExhaustiveSearchKeepsEachLabWithinItsInterconnectInputs) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> reads;  // the sources (0 to 3) each of the four readers reads
    int part_inputs, lowered;             // the part's figure; each LAB's lowered limit (0: none)
    int result;
  };
  const Case cases[] = {
      // Only sources beside their readers leave each LAB one input at most.
      {"pairs of sources beside their readers", {{0, 1}, {0, 1}, {2, 3}, {2, 3}}, 1, 0, FIT_GOOD},
      {"within the lowered limits", {{0, 1}, {0, 1}, {2, 3}, {2, 3}}, 12, 1, FIT_GOOD},
      // Each reader reads three sources: any LAB with a reader lacks two.
      {"no placement within one input", {{0, 1, 2}, {0, 1, 3}, {2, 3, 0}, {2, 3, 1}}, 1, 0, FIT_BAD},
  };
  // s0 s2 r0 r2 | s1 s3 r1 r3: every reader apart from one of its sources.
  const int start[8] = {2, 3, 2, 3, 2, 3, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_.part_mask = 0x180;
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    fit_ddf.hdr.MaxLABIn = static_cast<std::int16_t>(c.part_inputs);
    std::vector<std::int32_t> ids;
    for (int k = 0; k < 4; ++k) ids.push_back(logic("s" + std::to_string(k), {}));
    for (int k = 0; k < 4; ++k) {
      std::vector<std::int32_t> from;
      for (int s : c.reads[static_cast<std::size_t>(k)]) from.push_back(ids[static_cast<std::size_t>(s)]);
      ids.push_back(logic("r" + std::to_string(k), from));
    }
    build();
    fit_set_virtual_lab_real();
    for (std::size_t k = 0; k < ids.size(); ++k) Fit_Place_Cell(cell(ids[k]), start[k]);
    for (int n = 2; n <= 3; ++n) LABInfo[n].pia_limit = c.lowered;
    const fit_lab_inputs inputs =
        c.lowered > 0 ? fit_lab_inputs::lowered_limits : fit_lab_inputs::part_figure;
    const auto cost = [&] {
      return c.lowered > 0 ? fit_lab_placement_cost_within_limits() : fit_lab_placement_cost();
    };
    const int figure = c.lowered > 0 ? c.lowered : c.part_inputs;
    ASSERT_GT(cost(), 0);
    if (c.lowered > 0) EXPECT_EQ(fit_lab_placement_cost(), 0) << "within the part's figure";
    EXPECT_EQ(fit_lab_exact_search(inputs), c.result);
    if (c.result == FIT_GOOD) {
      EXPECT_EQ(cost(), 0);
      for (int n = 2; n <= 3; ++n) EXPECT_LE(Fit_Count_PIA(&LABInfo[n]), figure) << "LAB " << n;
    } else {
      for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(cell(ids[k])->lab, start[k]) << "put back";
    }
    for (std::int32_t id : ids) EXPECT_GE(cell(id)->lab, 2) << "every cell stays placed";
    next_chip();
  }
}

// The same design fitted twice gets the same placement and pins.
TEST_F(FitPlace, FittingTwiceGivesTheSamePlacement) {
  device_.labs = 3;
  device_.install();
  fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
  std::vector<std::int32_t> in;
  for (int k = 0; k < 4; ++k) in.push_back(input("i" + std::to_string(k)));
  for (int k = 0; k < 8; ++k)
    logic("y" + std::to_string(k), {in[static_cast<std::size_t>(k % 4)], in[static_cast<std::size_t>((k + 1) % 4)]},
          k % 2 ? RDFPIN | RDFOUT : 0u);
  build();
  fit_settings_value.attempt_limit = 4;
  const int first = Fit_Qls(0);
  std::vector<int> labs = labs_of_cells(), pins;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) pins.push_back((*p)->pin);
  EXPECT_EQ(first, FIT_GOOD);
  Fit_ReInit(1);
  EXPECT_EQ(Fit_Qls(0), first);
  EXPECT_EQ(labs_of_cells(), labs);
  std::vector<int> again;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) again.push_back((*p)->pin);
  EXPECT_EQ(again, pins);
}

}  // namespace
