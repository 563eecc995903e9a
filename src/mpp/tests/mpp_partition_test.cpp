// Placing cells and the partition loop.  On generated designs of about 300
// to 3,000 cells that start on 2 to 8 automatic chips: every cell placed,
// every chip within its precheck, the pins between chips no more after
// improvement than after the initial placement, cliques on one chip,
// user-fixed cells where the user put them, and the same placement from a
// second run.  Then the edge cases of placement (the chip chosen for a
// cell, new chips and their names, the low-usage messages) and of the
// resource reduction.

#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

struct Size {
  int groups, bits, stages, chips;
  bool twice;  // run a second time on a fresh database
};

// The size in the test's name: its registers and chips.
std::string size_name(const Size& s) {
  // Googletest accepts only letters, digits and underscores in a parameterized test's name, so the
  // parts are joined with underscores. Size{16, 8, 8, 2, true} gives 16 * (8 + 8) = 256, hence
  // "256_registers_on_2_chips".
  return std::to_string(s.groups * (s.bits + s.stages)) + "_registers_on_" + std::to_string(s.chips) +
         "_chips";
}
// Googletest finds this by argument-dependent lookup and calls it when it prints the parameter;
// otherwise it would dump the bytes of the struct.
void PrintTo(const Size& s, std::ostream* out) { *out << size_name(s); }

// The pins the chips need together.
int total_pins() {
  int pins = 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip)
    pins += mpp_input_count(chip) + mpp_output_count(chip) - mpp_bidir_count(chip);
  return pins;
}

// The first chip of each cell in cell order, with 0 for a cell that has no chip. Chips are
// numbered from 1, so 0 cannot be mistaken for one. Two runs compare equal only if the cells are
// numbered alike as well.
std::vector<int> placement() {
  std::vector<int> chips;
  for (int cell = 1; cell <= mpp_cell_count; ++cell)
    chips.push_back(mpp_cell[cell]->assign.count > 0 ? mpp_cell[cell]->assign.chips[0] : 0);
  return chips;
}

class MppGenerated : public mpp_test::Env, public testing::WithParamInterface<Size> {
 protected:
  // Builds the design and the model; every seventh register of the first
  // few is fixed to chip 1 by the user.
  void build(bool offer_parts = true) {
    const Size s = GetParam();
    std::vector<std::int32_t> parts;
    for (int k = 0; k < s.chips; ++k) parts.push_back(part("AUTO", ("chip" + std::to_string(k + 1)).c_str()));
    const std::vector<std::int32_t> registers = generate_design(s.groups, s.bits, s.stages);
    // A test may build twice. The ids left from the first database would mean nothing in the
    // second.
    fixed_.clear();
    // Takes registers 0, 7 and 14 of the generated list, so the list must hold at least 15.
    for (int k = 0; k < 3; ++k) fixed_.push_back(registers[static_cast<std::size_t>(k * 7)]);
    for (std::int32_t r : fixed_) assign_to_chips(r, {parts[0]});
    cmp_get_options()->ask_before_adding_devices = 0;
    // Comes last: the parts, the user's assignments and the option have to be in the database
    // before the model is made from it.
    init_model(offer_parts);
  }

  std::vector<std::int32_t> fixed_;
};

TEST_P(MppGenerated, EveryCellIsPlacedWithinEveryChipsPrecheckTheSameEveryTime) {
  build();
  ASSERT_GT(mpp_cell_count, 0);
  // On failure the ids of the error messages are printed, since the return value alone does not
  // tell the cause.
  ASSERT_EQ(mpp_assign_all_cells(), 1) << ::testing::PrintToString(mpp_test::ids_of_kind('E'));
  EXPECT_EQ(mpp_free_cells.count, 0);
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    char* text = nullptr;
    const int passed = mpp_fit_precheck(chip, &text);
    EXPECT_EQ(passed, 1) << "chip " << chip << ": " << (text != nullptr ? text : "");
  }
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* c = mpp_cell[cell];
    // Input cells take no macrocell and need not have a chip of their own, so the checks below do
    // not apply to them.
    if (c->flags & MPP_I) continue;
    ASSERT_GE(c->assign.count, 1) << cell;
    if (c->clique == nullptr) continue;
    for (int k = 0; k < c->clique->members.count; ++k)
      EXPECT_TRUE(mpp_cells_in_same_chip(cell, c->clique->members.items[k])) << cell;
  }
  // fixed_ holds database ids; the record's index leads from there to the partitioner's cell
  // number.
  for (std::int32_t r : fixed_) EXPECT_EQ(mpp_cell[R(r)->index]->assign.chips[0], 1);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
  if (!GetParam().twice) return;
  // Has to be copied before fresh_database(), because the second build replaces the model that
  // placement() reads.
  const std::vector<int> first = placement();
  const int chips = mpp_chips_used.count;
  fresh_database();
  build(false);
  ASSERT_EQ(mpp_assign_all_cells(), 1);
  EXPECT_EQ(mpp_chips_used.count, chips);
  EXPECT_EQ(placement(), first);
}

TEST_P(MppGenerated, ImprovementNeverRaisesThePinsOfTheInitialPlacement) {
  build();
  // A result of 2 asks for another pass, so the call is repeated until the assignments settle. The
  // work is all in the condition.
  while (mpp_check_legal_assignments() == 2) {
  }
  mpp_check_chip_count(0);
  mpp_set_chip_changed();
  int r = 2;
  // Here too 2 means try again. The chips' used inputs are counted anew before each try, and the
  // limit of 100 turns an endless retry into a failure: r is then still 2 and the assertion below
  // stops the test.
  for (int tries = 0; r == 2 && tries < 100; ++tries) {
    mpp_set_chip_used_inputs();
    r = mpp_design_initial_placement(1);
  }
  ASSERT_EQ(r, 0);
  const int initial = total_pins();
  mpp_design_improvement(0);
  // Equal is allowed, as the improvement may find nothing better.
  EXPECT_LE(total_pins(), initial);
  EXPECT_EQ(mpp_free_cells.count, 0);
}

// The sizes come to 256, 960 and 2,700 registers. The largest is not run a second time.
INSTANTIATE_TEST_SUITE_P(Sizes, MppGenerated,
                         testing::Values(Size{16, 8, 8, 2, true}, Size{60, 8, 8, 4, true},
                                         Size{150, 10, 8, 8, false}),
                         [](const testing::TestParamInfo<Size>& info) { return size_name(info.param); });

// --- Placement ------------------------------------------------------------------------------------

class MppPlacement : public mpp_test::Env {
 protected:
  // `chips` chips of `usable` macrocells for `cells` cells made by hand.
  void start(int cells, int chips, int usable) {
    start_cells(cells + 1);
    start_chips(cells, chips);
    for (int chip = 1; chip <= chips; ++chip) {
      mpp_capacity& c = mpp_chip_of(chip)->cap;
      c.mcells = c.usable_mcells = usable;
      // Five product terms a macrocell, so 10 macrocells bring 50. The hand-made cells take one of
      // each, which makes macrocells the limit that is reached first.
      c.pterms = c.usable_pterms = usable * 5;
    }
  }
  int cell(std::uint32_t flags = 0) {
    const int n = add_cell(0);
    mpp_cell[n]->flags |= flags;
    mpp_cell[n]->mcells = (flags & MPP_I) ? 0 : 1;
    mpp_cell[n]->pterms = (flags & MPP_I) ? 0 : 1;
    return n;
  }
  // Raises the use count directly without placing a cell, so a test can set a chip's affinity and
  // leave its usage alone.
  void uses(int chip, int cell) { ++mpp_chip_of(chip)->input_use[cell]; }
};

TEST_F(MppPlacement, TheSearchStopsAtAnAffinityEqualToTheFanIn) {
  start(6, 3, 10);
  const int a = cell(MPP_I), b = cell(MPP_I), x = cell();
  connect(x, {a, b});
  // Chip 2 has both inputs of x; chip 3 has them and x's own signal too.
  for (int chip : {2, 3}) {
    uses(chip, a);
    uses(chip, b);
  }
  uses(3, x);
  EXPECT_EQ(mpp_cell_cost(3, x, 1), 3);
  // x has two inputs. Chip 2 already scores 2, the fan-in, and ends the search, so chip 3 with its
  // higher score of 3 is never preferred.
  EXPECT_EQ(mpp_find_place_cell(x, 1), 2);
}

TEST_F(MppPlacement, EqualAffinitiesGoToTheLowerUsageThenTheLowerChip) {
  start(6, 3, 10);
  const int a = cell(MPP_I), x = cell(), y = cell();
  connect(x, {a});
  connect(y, {a});
  EXPECT_EQ(mpp_find_place_cell(x, 1), 1) << "all equal: the first chip";
  mpp_chip_of(1)->mcells_used = 5;
  mpp_chip_of(2)->mcells_used = 3;
  mpp_chip_of(3)->mcells_used = 3;
  EXPECT_EQ(mpp_find_place_cell(x, 1), 2) << "lower usage, then the lower chip of equal usage";
  // Chip 2 is now at 10 of 10. Of the others chip 3 at 3 beats chip 1 at 5.
  mpp_chip_of(2)->mcells_used = 10;
  EXPECT_EQ(mpp_find_place_cell(x, 1), 3) << "a full chip is no candidate";
}

class MppNewChips : public mpp_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    // The base of the new chips' names, "counter", comes from this file name.
    ge_set_src_path(dir_.file("counter.tdf").c_str());
    cmp_get_options()->ask_before_adding_devices = 0;
  }
  std::vector<std::string> names(int first) {
    std::vector<std::string> n;
    for (int chip = first; chip <= mpp_chips_used.count; ++chip) n.push_back(mpp_chip_of(chip)->pof_name);
    return n;
  }
};

TEST_F(MppNewChips, NewChipsAreNamedAfterTheDesignWithinEightCharacters) {
  part("AUTO", "top");
  init_model();
  // Eleven chips are needed to reach two-digit numbers: "counter" and one digit fill the eight
  // characters, so from 10 on the base is cut to "counte".
  for (int k = 0; k < 11; ++k) ASSERT_EQ(mpp_create_new_chip(1), 1);
  EXPECT_EQ(names(2),
            (std::vector<std::string>{"counter1", "counter2", "counter3", "counter4", "counter5", "counter6",
                                      "counter7", "counter8", "counter9", "counte10", "counte11"}));
  EXPECT_EQ(texts(MPP_M_NEW_CHIP).front(),
            "Chip 'counter1' of the RIDGE family was added to hold the design");
  // A new chip takes a part above the automatic one when there is one.
  EXPECT_GT(mpp_chip_of(2)->cap.mcells, mpp_chips_avail.items[mpp_auto_get_smallest()].cap.mcells);
  EXPECT_TRUE(mpp_chip_of(2)->is_auto);
  EXPECT_EQ(db_rec<db_part>(mpp_chip_of(2)->part_rdf_id)->chip_number, 2);
}

TEST_F(MppNewChips, AnExistingChipNameIsSkippedWhateverItsCase) {
  part("AUTO", "COUNTER1");
  init_model();
  ASSERT_EQ(mpp_create_new_chip(1), 1);
  // "COUNTER1" differs from "counter1" only in case and still counts as taken, so numbering goes
  // on with 2.
  EXPECT_EQ(names(2), std::vector<std::string>{"counter2"});
}

TEST_F(MppNewChips, LowUsageIsReportedAtEachNewThreshold) {
  part("AUTO", "top");
  init_model();
  // With a capacity of 100 the macrocell counts below read as percentages.
  mpp_chip_of(1)->cap.mcells = 100;
  mpp_test::messages().clear();
  const struct {
    int macrocells;
    const char* reported;
  } kCases[] = {{45, "50"}, {44, nullptr}, {30, "40"}, {28, "30"}};
  // The order of the cases matters, because the last reported threshold is remembered between
  // calls. 45 reports 50; 44 is under the same threshold and stays silent; 30 is not less than 30
  // and so reports 40; 28 reports 30.
  for (const auto& c : kCases) {
    mpp_test::messages().clear();
    mpp_macrocell_count = c.macrocells;
    mpp_low_usage_warning();
    if (c.reported == nullptr) {
      EXPECT_TRUE(texts(MPP_M_LOW_USAGE).empty()) << c.macrocells;
    } else {
      EXPECT_EQ(texts(MPP_M_LOW_USAGE),
                std::vector<std::string>{std::string("The chips are less than ") + c.reported + "% used"})
          << c.macrocells;
    }
  }
}

// --- Reduction ---------------------------------------------------------------------------------------

TEST_F(MppPlacement, AFailingChipIsCutByFivePerCentOfItsLimitOrByWhatCanMove) {
  const struct {
    int movable;
    int cut;
  } kCases[] = {{100, 5}, {3, 3}};
  for (const auto& c : kCases) {
    start(101, 2, 100);
    for (int k = 0; k < 100; ++k) {
      // The first c.movable cells are free and the rest are fixed by the user. Five per cent of
      // 100 is 5, but with 3 free cells only 3 can leave, which gives a limit of 97 instead of 95.
      const int n = cell(k < c.movable ? 0 : MPP_UL);
      mpp_add_member(1, n);
    }
    ASSERT_EQ(mpp_chip_of(1)->mcells_used, 100);
    EXPECT_EQ(mpp_reduce_chip_count(1, 0), c.cut) << "new limit " << 100 - c.cut;
    // The next case starts a new model of its own.
    free_model();
  }
}

TEST_F(MppPlacement, AChipWhoseCellsAreAllFixedAsksToIgnoreAssignments) {
  start(4, 1, 4);
  std::snprintf(mpp_chip_of(1)->pof_name, sizeof mpp_chip_of(1)->pof_name, "top");
  for (int k = 0; k < 3; ++k) mpp_add_member(1, cell(MPP_UL));
  mpp_user_assign.chips = 1;
  EXPECT_EQ(mpp_reduce_chip_count(1, 0), 0) << "declined without a window";
  EXPECT_STREQ(mpp_local_message, "Chip 'top' is over its limits and none of its cells can move");
}

// --- Ignoring assignments ----------------------------------------------------------------------------

class MppIgnore : public MppPlacement {
 protected:
  void keep(int slot, const char* text) { mpp_keep_must_ignore(slot, text); }
};

TEST_F(MppIgnore, AnIgnoreOptionAlreadyOnDropsWithoutAQuestion) {
  start(2, 1, 4);
  const int c = cell();
  mpp_assign_list& a = mpp_cell[c]->assign;
  a.count = 1;
  a.chips[0] = 1;
  a.types[0] = MPP_ASG_OUTPUT_PIN;
  a.vpins[0] = 7;
  mpp_chip_of(1)->has_pin_assignments = 1;
  mpp_user_assign.pins = 1;
  // With this option on, the first call clears the pin and the count of pin assignments and
  // returns 1 without asking.
  mpp_ignore_assign.pins = 1;
  EXPECT_EQ(mpp_ignore_user_assignments("reason", 0, 1), 1);
  EXPECT_EQ(a.vpins[0], 0);
  EXPECT_EQ(mpp_user_assign.pins, 0);
  EXPECT_STREQ(mpp_local_message, "") << "no question";
  // Nothing left to drop: the question comes, and without a window the answer is no.
  EXPECT_EQ(mpp_ignore_user_assignments("reason", 0, 1), 0);
  EXPECT_STREQ(mpp_local_message, "reason");
}

TEST_F(MppIgnore, TheRecordedProblemsAreOfferedChipsFirstThenPinsCellsAndCliques) {
  start(2, 1, 4);
  mpp_user_assign.chips = mpp_user_assign.pins = 1;
  const struct {
    std::vector<int> slots;
    const char* asked;
  } kCases[] = {{{0, 1, 2, 3}, "slot 2"}, {{0, 1, 3}, "slot 0"}, {{1, 3}, "slot 1"}, {{3}, "slot 3"}};
  for (const auto& c : kCases) {
    // Texts kept by the previous case would otherwise be offered again.
    for (int slot = 0; slot < MPP_MUST_IGNORE_SLOTS; ++slot) mpp_free_func(&mpp_must_ignore[slot]);
    for (int slot : c.slots) keep(slot, ("slot " + std::to_string(slot)).c_str());
    mpp_local_message[0] = '\0';
    // The question is declined, so the call ends with the first problem offered and its text stays
    // in mpp_local_message. The cases show the order of the slots as 2, 0, 1, 3.
    EXPECT_EQ(mpp_ignore_necessary(), 0);
    EXPECT_STREQ(mpp_local_message, c.asked);
  }
}

TEST_F(MppIgnore, AnAutomaticChipWithoutAPartStopsTheQuestionsAtOnce) {
  start(2, 1, 4);
  mpp_user_assign.chips = 1;
  keep(MPP_MUST_IGNORE_AUTO, "no part");
  keep(MPP_MUST_IGNORE_CHIP, "two chips");
  mpp_local_message[0] = '\0';
  EXPECT_EQ(mpp_ignore_necessary(), 0);
  // The chip slot is filled too and would be asked about on its own; the empty message shows that
  // the automatic slot is looked at before it.
  EXPECT_STREQ(mpp_local_message, "");
}

}  // namespace
