// The information panel's text on the test device with its router tables.

#include <string>

#include "fed_test_device.h"

namespace {

class FedInfo : public FedFakeEngine {
 protected:
  void SetUp() override {
    FedFakeEngine::SetUp();
    a_ = placed(1, &mc(0, 0, 0));
    a_->name = "a";
    mc(0, 0, 0).row_lines[0] = &gh_[0][0];
    mc(0, 0, 0).gv[1] = &gv_[0][1];
    mc(0, 0, 1).row_lines[0] = &gh_[0][1];
    gh_[0][0].source = signal(a_);
    gh_[0][0].mcells[0] = &mc(0, 0, 0);
    gh_[0][1].mcells[0] = &mc(0, 0, 1);
    gh_[0][3].source = signal(a_);  // a line no macrocell drives
    fed_fault_line = 0;
    open(1);
  }
  static bool has(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }
  fit_cell* a_ = nullptr;
};

// A coordinate of -1 leaves out that direction's section: row pin (0, -1) shows only row counts,
// column pin (-1, 1) only column counts.
TEST_F(FedInfo, SectionsFollowTheSelectedPosition) {
  EXPECT_EQ(fed_info_text(), " No current selection");
  struct Case {
    int row, col, index;
    bool is_mc, row_section, col_section;
  } cases[] = {
      {-1, -1, 0, false, false, false},  // dedicated input
      {0, -1, 0, false, true, false},    // row pin
      {-1, 1, 0, false, false, true},    // column pin
      {0, 0, 0, true, true, true},       // macrocell
  };
  for (const Case& c : cases) {
    fed_select_position({0, c.row, c.col, c.index});
    const std::string text = fed_info_text();
    SCOPED_TRACE(text);
    EXPECT_EQ(has(text, " Total Gh Lines Used = "), c.row_section);
    EXPECT_EQ(has(text, " Gv Lines Used = "), c.col_section);
    EXPECT_TRUE(has(text, "\nDebug Info:\n"));
  }
}

TEST_F(FedInfo, MacrocellPanel) {
  std::int32_t legal[] = {0, 3, 12, 0};
  fit_bme_cell bme{};
  bme.legal_mcells = legal;
  a_->bme = &bme;
  // Each entry packs three fields into one integer. The panel splits them over two lists in the
  // same order, so the first entry gives A1 and GH, the second PERIPH and PIA.
  std::int32_t bad[] = {(2 << 16) | (1 << 8) | 4, (9 << 16) | (3 << 8) | 5};
  a_->bad_mux_lab_list = bad;
  a_->bad_mux_lab_list_size = 2;
  fed_select_position({0, 0, 0, 0});
  const std::string text = fed_info_text();
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // this block.
  EXPECT_EQ(text.rfind(" LC1_A1 = a\n\n Fan In = 0,   Fan Out = 0\n Lab Fan In = 0\n Total Gh Lines Used = 2\n"
                       " Gv Lines Used = 0 \n\nDebug Info:\n Fitter Index=0    Mux Index=0\n",
                       0),
            0u)
      << text;
  EXPECT_TRUE(has(text, " bad_mux_vpin:  0\n bad_mux_lab_list:\n   A1 PERIPH\n bad_mux_lab_list_cause:\n   GH PIA\n"))
      << text;
  EXPECT_TRUE(has(text, " legal_mcells:\n  320\n")) << text;
  EXPECT_TRUE(has(text, " GV drivers used:\n       XX\n       0X\n")) << text;
  EXPECT_TRUE(has(text, " GH drivers used:\n        10\n")) << text;
  EXPECT_TRUE(has(text, " Extra GH lines used:\n        01\n")) << text;
  EXPECT_EQ(fed_fault_line, 0);
}

TEST_F(FedInfo, WeaveCountsHalfLinesBySection) {
  fed_part_mask = GE_DDF_WEAVE;
  gh_[0][1].source = signal(a_);  // section 0 of row 0
  fed_select_position({0, 0, -1, 0});
  const std::string text = fed_info_text();
  EXPECT_TRUE(has(text, " Full Gh Lines Used = 1\n Half Gh Lines Used (section 0) = 2\n"
                        " Half Gh Lines Used (section 1) = 0\n"))
      << text;
}

}  // namespace
