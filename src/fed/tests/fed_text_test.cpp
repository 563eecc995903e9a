// The status line, the selection's descriptions and remarks, the label
// rules and the toolbar pictures' states.

#include <string>

#include "fed_test_device.h"
#include "fitter/fit_bme.h"
#include "mw/mw_ctl.h"

namespace {

using FedText = FedSmallDevice;

// Leaves fed_selected_view alone; SetUp has set it to 0. The caller must pass an is_mc that agrees
// with the position.
void fed_select(int row, int col, int index, bool is_mc) {
  fed_selected = 1;
  fed_selected_row = row;
  fed_selected_col = col;
  fed_selected_mc_pin = index;
  fed_selected_is_mc = is_mc ? 1 : 0;
}

// A pending reroute hides a failed result and its counts: result 2 with 4 unplaced still reads
// Needs REROUTE. Without one, a count above zero reads FAILED even when the result is 1, and a
// count of zero is left out of the text.
TEST_F(FedText, RoutingStateLeadsTheStatusLine) {
  struct Case {
    int result, reroute, unplaced, unrouted;
    const char* want;
  } cases[] = {
      {1, 0, 0, 0, " Routing OK:  No current selection"},
      {2, 0, 3, 0, " Routing FAILED: 3 Unplaced:  No current selection"},
      {2, 0, 1, 2, " Routing FAILED: 1 Unplaced: 2 Unrouted:  No current selection"},
      {1, 1, 0, 0, " Needs REROUTE:  No current selection"},
      {2, 1, 4, 0, " Needs REROUTE:  No current selection"},
      {1, 0, 0, 1, " Routing FAILED: 1 Unrouted:  No current selection"},
  };
  for (const Case& c : cases) {
    fit_return_status = c.result;
    fed_needs_reroute = c.reroute;
    fed_num_unplaced_cells = c.unplaced;
    fed_num_unrouted_cells = c.unrouted;
    EXPECT_EQ(fed_status_text(), c.want);
  }
}

// A macrocell's name is built from index, row and column: index 1, row 1, column 2 gives LC2_B3.
// Pins are quoted and show their row or column counted from 1, and a position without a cell shows
// a question mark.
TEST_F(FedText, SelectedPositionsAreDescribed) {
  fit_cell cell{};
  cell.name = "count3";
  // Column 3, one past the last LAB column, addresses the row's pins; index 1 of row 0 is vpin 14.
  fed_get_fed_cell(0, 3, 1)->cell[0] = &cell;
  struct Case {
    int row, col, index;
    bool is_mc;
    const char* want;
  } cases[] = {
      {1, 2, 1, true, " Routing OK:  LC2_B3 = ?"},                 // empty macrocell
      {0, 3, 1, false, " Routing OK:  Pin P14 (Row 1)  = \"count3\""},
      {-1, 1, 0, false, " Routing OK:  Pin P22 (Col  2) = \"?\""},
      {-1, -1, 1, false, " Routing OK:  Pin P27     = \"?\""},
  };
  for (const Case& c : cases) {
    fed_select(c.row, c.col, c.index, c.is_mc);
    EXPECT_EQ(fed_status_text(), c.want);
  }
}

// The lead depends on both the mode and the kind of position. With no mode chosen the routing
// state comes back, even though the multiplexer display is still on.
TEST_F(FedText, MultiplexerDisplayReplacesTheRoutingState) {
  fed_mux_connections = 1;
  struct Case {
    int row, col, mode;
    const char* lead;
  } cases[] = {
      {0, 0, FED_MODE_SOURCES, " Showing IOs that share lines with LE:"},
      {0, 0, FED_MODE_DESTS, " Showing IOs that can be outputs of LE:"},
      {0, -1, FED_MODE_SOURCES, " Showing LEs that can be outputs to IO:"},
      {2, 1, FED_MODE_DESTS, " Showing LEs that share lines with IO:"},
      {-1, -1, FED_MODE_SOURCES, " Pin "},  // a dedicated input: the description straight away
      {0, 0, FED_MODE_NONE, " Routing OK: "},
  };
  for (const Case& c : cases) {
    // A macrocell lies inside the 2 by 3 array; -1 or one past the end, such as row 2, is a pin.
    fed_select(c.row, c.col, 0, c.row >= 0 && c.row < 2 && c.col >= 0 && c.col < 3);
    fed_btn_mode = c.mode;
    const std::string text = fed_status_text();
    // Searching backwards from position 0 can match only at the start, so this tests the lead
    // alone.
    EXPECT_EQ(text.rfind(c.lead, 0), 0u) << text;
  }
}

// One cell is given every remark at once, to fix their order and the wording of the short and long
// forms.
TEST_F(FedText, RemarksAndUserAssignmentInBothForms) {
  fit_bme_chip_rec chip;
  chip.periphery = std::make_unique<fit_bme_periphery>();
  fit_cell prev{}, cell{}, partner{};
  partner.name = "partner";
  cell.name = "c";
  cell.lender = &prev;
  cell.borrower = &partner;
  cell.packed_dual = &partner;
  cell.cell_flags = FIT_CELL_CARRY;
  cell.userpin = 14;
  chip.periphery->count[FIT_BME_PERIPH_CLK] = 1;
  chip.periphery->source[FIT_BME_PERIPH_CLK][0] = &cell;
  // The cell is the second of two sources here, so it is found only if the search goes past entry
  // 0.
  chip.periphery->count[FIT_BME_PERIPH_CLR] = 2;
  chip.periphery->source[FIT_BME_PERIPH_CLR][1] = &cell;
  fed_lattix_chip = &chip;
  fed_get_fed_cell(0, 3, 1)->cell[0] = &cell;
  fed_select(0, 3, 1, false);
  fed_text shortf, longf;
  // A last argument of 1 asks for the one-line form, 0 for the form with line breaks.
  fed_selected_mc_name_string(shortf, 1);
  fed_selected_mc_name_string(longf, 0);
  // chip is local to this test, so the global must not keep pointing at it.
  fed_lattix_chip = nullptr;
  EXPECT_EQ(shortf.str(),
            " Pin P14 (Row 1)  = \"c\" (User assigned to P14) - Peripheral Clock and Clear - Carry In & Out"
            " - Packed Register with = partner");
  EXPECT_EQ(longf.str(),
            " Pin P14 (Row 1)  = \"c\"\n (User assigned to P14)\n Generates Peripheral Clock and Clear\n Uses Carry"
            " In & Out - Packed Register with = partner");
  // For this part the same lender and borrower are described as parallel expanders instead of
  // carry.
  fed_part_mask = GE_DDF_BASALT;
  fed_text basalt;
  fed_other_cell_info(&cell, basalt, 1);
  EXPECT_NE(basalt.str().find(" - Parallel Expanders In & Out"), std::string::npos);
}

// The text fills the buffer up to its terminator, hence FED_TEXT_MAX - 1 characters; the cut falls
// in the name, and the lead survives.
TEST_F(FedText, LongNamesAreCutAtTheBufferEnd) {
  const std::string huge(10000, 'x');
  fit_cell cell{};
  cell.name = huge.c_str();
  fed_get_fed_cell(0, 0, 0)->cell[0] = &cell;
  fed_select(0, 0, 0, true);
  const std::string text = fed_status_text();
  EXPECT_EQ(text.size(), FED_TEXT_MAX - 1);
  EXPECT_EQ(text.rfind(" Routing OK:  LC1_A1 = xxx", 0), 0u);
}

TEST_F(FedText, LabelsAndButtonPictures) {
  fed_scale = 1;
  EXPECT_TRUE(fed_col_label_shown(0));
  EXPECT_FALSE(fed_col_label_shown(1));
  fed_scale = 2;
  EXPECT_TRUE(fed_col_label_shown(1));
  // Pairs of scale and repeats: up to 4 a label appears once, then each doubling adds one, as 8
  // gives 2 and 32 gives 4.
  const int repeats[][2] = {{1, 1}, {4, 1}, {8, 2}, {16, 3}, {32, 4}};
  for (const auto& r : repeats) EXPECT_EQ(fed_row_label_repeats(r[0]), r[1]) << r[0];
  fed_btn_mode = FED_MODE_SOURCES;
  fed_unplaced_visible = 1;
  // States are 0 up, 1 down, 2 disabled and -1 for an id without a picture. The mode and the
  // visible unplaced window hold 4103 and 4107 down without ODS_SELECTED, and disabled wins over
  // selected.
  struct Case {
    int id;
    unsigned state;
    int want;
  } cases[] = {{4103, 0, 1}, {4104, 0, 0}, {4104, ODS_SELECTED, 1}, {4107, 0, 1},
               {4105, 0, 0}, {4100, ODS_DISABLED | ODS_SELECTED, 2}, {4002, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(fed_button_picture_state(c.id, c.state), c.want) << c.id;
}

}  // namespace
