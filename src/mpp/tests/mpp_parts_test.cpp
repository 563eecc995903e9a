// The available parts and the project's chips, and automatic device
// selection, on the Ridge family's parts: RG1116J28 and RG2016D24 (16
// macrocells), RG1032J44 (32), RG1164 (64) in two packages, J68 and Q100,
// RG1064J84 and RG3064J84 (64, with more pins) and RG1256Q208 (256).

#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

class MppParts : public mpp_test::Env {
 protected:
  // The available parts as (part name, allowed) in list order.
  static std::vector<std::pair<std::string, int>> entries() {
    std::vector<std::pair<std::string, int>> v;
    for (int k = 0; k < mpp_chips_avail.count; ++k)
      v.push_back({mpp_chips_avail.items[k].part_name, mpp_chips_avail.items[k].allowed});
    return v;
  }
  int index_of(const char* part_name, bool offered = true) const {
    for (int k = 1; k < mpp_chips_avail.count; ++k)
      if (std::string(mpp_chips_avail.items[k].part_name) == part_name && (mpp_chips_avail.items[k].allowed != 0) == offered)
        return k;
    return -1;
  }
  const mpp_avail_part& entry(const char* part_name) const { return mpp_chips_avail.items[index_of(part_name)]; }
};

TEST(MppReserve, TheReserveIsRoundedAndNeverTakesAWholeFigure) {
  const struct {
    int value, percent, usable;
  } kLogic[] = {{32, 10, 29}, {2, 90, 1}, {32, 0, 32}, {16, 97, 1}, {0, 50, 1}};
  for (const auto& c : kLogic) EXPECT_EQ(mpp_usable_of(c.value, c.percent), c.usable) << c.value << " at " << c.percent;
  const struct {
    int io, ded, percent, io_usable, ded_usable;
  } kPins[] = {{64, 4, 20, 50, 4}, {32, 4, 0, 32, 4}, {4, 4, 50, 2, 2}, {16, 0, 50, 8, 1}};
  for (const auto& c : kPins) {
    int io = 0, ded = 0;
    mpp_usable_pins(c.io, c.ded, c.percent, &io, &ded);
    EXPECT_EQ(std::make_pair(io, ded), std::make_pair(c.io_usable, c.ded_usable)) << c.io << "+" << c.ded;
  }
}

// The settings overriding the global-signal counts are read once for the
// whole list of parts and hold for every entry; an empty one overrides
// nothing.
TEST_F(MppParts, TheGlobalCountSettingsHoldForEveryPartOfTheList) {
  part("AUTO", "top");
  auto_device("RG1032J44", "-1");
  ge_put_cfg("mpp_ddf_gl_clk", "3");
  ge_put_cfg("mpp_ddf_gl_clr", "0");
  ge_put_cfg("mpp_ddf_gl_oe", "");
  mpp_init();
  ge_put_cfg("mpp_ddf_gl_clk", "");
  ge_put_cfg("mpp_ddf_gl_clr", "");
  ASSERT_GT(mpp_chips_avail.count, 2);
  for (int k = 0; k < mpp_chips_avail.count; ++k) {
    const mpp_avail_part& a = mpp_chips_avail.items[k];
    SCOPED_TRACE(a.part_name);
    EXPECT_EQ(a.cap.gl_clk, 3);
    EXPECT_EQ(a.cap.gl_clr, 0);
  }
  EXPECT_EQ(mpp_chips_avail.items[index_of("RG1032J44")].cap.gl_oe, 1);
}

TEST_F(MppParts, TheFamilysPartsAndTheOfferedDevicesAreSortedBySizeBehindTheFamilysEntry) {
  part("AUTO", "top");
  cmp_get_options()->reserved_lcells_percent = 10;
  cmp_get_options()->reserved_pins_percent = 20;
  auto_device("RG1164Q100", "-1");
  auto_device("RG1032J44", "0");
  auto_device("RG1116J28", "2");
  auto_device("RG1164J68", "");
  mpp_init();
  using E = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(entries(), (E{{"RIDGE", 0},
                          {"RG1116J28", 0},
                          {"RG1116J28", 2},
                          {"RG2016D24", 0},
                          {"RG1032J44", 0},
                          {"RG1164J68", 0},
                          {"RG1164J68", -1},
                          {"RG1164Q100", 0},
                          {"RG1164Q100", -1},
                          {"RG1064J84", 0},
                          {"RG3064J84", 0},
                          {"RG1256Q208", 0}}));
  const mpp_capacity& rg1032 = mpp_chips_avail.items[index_of("RG1032J44", false)].cap;
  EXPECT_EQ(rg1032.mcells, 32);
  EXPECT_EQ(rg1032.usable_mcells, 29);
  EXPECT_EQ(rg1032.pterms, 160);
  EXPECT_EQ(rg1032.usable_pterms, 144);
  EXPECT_EQ(rg1032.io_pins, 32);
  EXPECT_EQ(rg1032.usable_io_pins, 25);
  EXPECT_EQ(rg1032.usable_dedicated_inputs, 4);
  EXPECT_EQ(rg1032.gl_clk, 1);
  EXPECT_EQ(rg1032.gl_oe, 1);
  EXPECT_EQ(rg1032.gl_clr, 1);
  EXPECT_EQ(rg1032.gl_total, 3);
  EXPECT_EQ(mpp_test::texts(MPP_M_LCELL_RESERVE), std::vector<std::string>{"10% of every part's logic cells are kept in reserve"});
  EXPECT_EQ(mpp_test::texts(MPP_M_PIN_RESERVE), std::vector<std::string>{"20% of every part's pins are kept in reserve"});
  // The family's entry stands on the device a project without a device is synthesized for.
  EXPECT_EQ(mpp_auto_ddf->hdr.TotalMC, 32);
  // One description a generic part and package: the copies are not closed.
  EXPECT_EQ(mpp_ddf_list.count, 9);
  EXPECT_EQ(mpp_ddf_list.opened[1], 0);
}

TEST_F(MppParts, AnAutomaticDeviceListWithNothingUsableIsAnInternalError) {
  part("AUTO", "top");
  mpp_internal_to_debug = 1;
  auto_device("RG1032J44", "0");
  mpp_init();
  EXPECT_EQ(mpp_test::texts(MPP_A_TEXT),
            std::vector<std::string>{"mppinit: hrw_asg_get_next_auto_device() returned no selected auto devices"});
}

TEST_F(MppParts, ChipsFindTheirPartsAndAutomaticChipsGetTheSmallestThatHoldsThem) {
  const std::int32_t named = part("RG1164Q100", "big");
  const std::int32_t automatic = part("AUTO", "top");
  init_model();
  ASSERT_EQ(mpp_chips_used.count, 2);
  const mpp_chip* big = mpp_chip_of(1);
  EXPECT_EQ(big->avail_index, index_of("RG1164Q100"));
  EXPECT_EQ(big->is_auto, 0);
  EXPECT_TRUE(entry("RG1164Q100").in_use);
  EXPECT_EQ(db_rec<db_part>(named)->chip_number, 1);
  const mpp_chip* top = mpp_chip_of(2);
  EXPECT_EQ(top->is_auto, 1);
  EXPECT_EQ(top->avail_index, index_of("RG1116J28"));
  EXPECT_STREQ(db_rec<db_part>(automatic)->part_name, "RG1116J28");
  EXPECT_EQ(entry("RG1116J28").used, 1);
  EXPECT_EQ(texts(MPP_M_AUTO_PART), std::vector<std::string>{"The compiler chooses a RIDGE part for chip 'top'"});
  EXPECT_TRUE(mpp_test::ids_of_kind('E').empty());
}

TEST_F(MppParts, AnUnknownPartIsAnInternalErrorAndNoPartForTheChip) {
  part("XX9999", "top");
  auto_devices_of_family();
  EXPECT_FALSE(init_under_catch_point());
  EXPECT_EQ(texts(MPP_I_UNKNOWN_PART), std::vector<std::string>{"mppinit: unknown part XX9999"});
  EXPECT_TRUE(texts(MPP_F_NO_AVAIL_PART).empty());
  // With internal errors turned into debug text the fatal error follows.
  free_model();
  mpp_test::messages().clear();
  mpp_internal_to_debug = 1;
  EXPECT_FALSE(init_under_catch_point());
  EXPECT_EQ(texts(MPP_A_TEXT), std::vector<std::string>{"mppinit: unknown part XX9999"});
  EXPECT_EQ(texts(MPP_F_NO_AVAIL_PART), std::vector<std::string>{"No part of the family matches device XX9999"});
}

TEST_F(MppParts, TheSearchesPreferThePackageInUseAndNeverOfferTheChipsOwnDevice) {
  part("RG1164Q100", "big");
  part("RG1116J28", "small");
  init_model();
  const int j68 = index_of("RG1164J68"), q100 = index_of("RG1164Q100");
  // Q100 is in use by chip 1: asked for either package, the search gives it.
  EXPECT_EQ(mpp_auto_get_unique(j68), q100);
  EXPECT_EQ(mpp_auto_get_unique(q100), q100);
  EXPECT_EQ(mpp_auto_get_smallest(), index_of("RG1116J28"));
  EXPECT_EQ(mpp_auto_get_largest(), index_of("RG1256Q208"));
  // The next part in size order: a part of the same size with other pins
  // comes first.
  EXPECT_EQ(mpp_auto_get_larger(2), index_of("RG2016D24"));
  EXPECT_EQ(mpp_auto_get_larger(1), index_of("RG1064J84"));
  EXPECT_EQ(mpp_auto_get_more_mc(2), index_of("RG1032J44"));
  EXPECT_EQ(mpp_auto_get_more_pins(2), index_of("RG1032J44"));
  EXPECT_EQ(mpp_auto_get_more_mc(1), index_of("RG1256Q208"));
  // A part whose count limit is used up is no candidate, except while the
  // fit driver re-chooses the parts of every automatic chip.
  mpp_chips_avail.items[q100].allowed = 1;
  mpp_chips_avail.items[q100].used = 1;
  EXPECT_EQ(mpp_auto_get_unique(j68), j68);
  mpp_fit_set_auto = 1;
  EXPECT_EQ(mpp_auto_get_unique(j68), q100);
  mpp_fit_set_auto = 0;
}

TEST_F(MppParts, AChipThatFitsNoPartIsOfferedTheLargestTriedAndKeepsItsOwn) {
  part("AUTO", "top");
  init_model();
  mpp_chip* top = mpp_chip_of(1);
  const int own = top->avail_index;
  top->mcells_used = 300;
  EXPECT_EQ(mpp_auto_get_auto_part(1), index_of("RG1256Q208"));
  EXPECT_EQ(top->avail_index, own);
  EXPECT_EQ(top->cap.mcells, 16);
  EXPECT_EQ(entry("RG1256Q208").used, 0);
  top->mcells_used = 20;
  EXPECT_EQ(mpp_auto_get_auto_part(1), index_of("RG1032J44"));
}

TEST_F(MppParts, ANewPartIsTakenWithItsCountsAndTheMessagesOfTheChange) {
  part("AUTO", "top");
  init_model();
  mpp_test::messages().clear();
  const int rg1032 = index_of("RG1032J44"), rg1116 = index_of("RG1116J28");
  EXPECT_EQ(mpp_auto_set_new_part(1, 0), 0);
  EXPECT_EQ(mpp_auto_set_new_part(1, rg1032), 1);
  EXPECT_EQ(entry("RG1032J44").used, 1);
  EXPECT_EQ(entry("RG1116J28").used, 0);
  EXPECT_EQ(mpp_chip_of(1)->cap.mcells, 32);
  EXPECT_STREQ(mpp_chip_of(1)->part_name, "RG1032J44");
  // Only a chip leaving the automatic entry is announced.
  EXPECT_TRUE(texts(MPP_M_AUTO_PART).empty());
  mpp_chips_avail.items[rg1116].allowed = 1;
  mpp_chips_avail.items[rg1116].used = 1;
  EXPECT_EQ(mpp_auto_set_new_part(1, rg1116), 0);
  EXPECT_EQ(mpp_auto_set_new_part_silent(1, rg1116), 0);
  EXPECT_EQ(mpp_auto_set_new_part_silent(1, 0), 1);
  EXPECT_EQ(mpp_chip_of(1)->avail_index, 0);
  EXPECT_EQ(entry("RG1032J44").used, 0);
  mpp_chips_avail.items[rg1116].used = 0;
  EXPECT_EQ(mpp_auto_set_new_part(1, rg1116), 1);
  EXPECT_EQ(texts(MPP_M_AUTO_PART), std::vector<std::string>{"The compiler chooses a RIDGE part for chip 'top'"});
  // The warning that assignments were dropped comes once a run.
  mpp_auto_ignore_pin_warning(0);
  mpp_auto_ignore_pin_warning(0);
  EXPECT_EQ(texts(MPP_W_ASSIGNMENTS_DROPPED).size(), 1u);
}

TEST_F(MppParts, TheFourChipLoomPartAllowsFourChipsWhateverTheListSays) {
  family_ = ls_test::kLoom;
  cmp_get_options()->family = ls_test::kLoom;
  db_partinfo_family = ls_test::kLoom;
  for (int k = 0; k < 5; ++k) part(MPP_FOUR_CHIP_PART, ("c" + std::to_string(k)).c_str());
  auto_device(MPP_FOUR_CHIP_PART, "9");
  EXPECT_FALSE(init_under_catch_point());
  EXPECT_EQ(entry(MPP_FOUR_CHIP_PART).allowed, 4);
  EXPECT_EQ(mpp_chips_used.count, 5);
  EXPECT_EQ(texts(MPP_F_TEXT), std::vector<std::string>{"Part LM1048J44 can be used for at most four chips of a project"});
}

}  // namespace
