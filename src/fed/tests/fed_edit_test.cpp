// Moves, swaps and drags in the Fit Editor, on the test device with the
// engine's and router's fakes: what moves, what is refused and with which
// reason, and the fit result after an edit.

#include <algorithm>

#include "fed_test_device.h"
#include "fitter/fit_bme.h"

namespace {

class FedEdit : public FedFakeEngine {
 protected:
  // Opens the model on two placed cells: a at A1 macrocell 0, b at A2 macrocell 0.
  void SetUp() override {
    FedFakeEngine::SetUp();
    a_ = placed(1, &mc(0, 0, 0));
    a_->name = "a";
    b_ = placed(3, &mc(0, 1, 0));
    b_->name = "b";
    pin_ = cell(0, nullptr, &hio_[0][0]);
    pin_->name = "p";
    pin_->rdfbits = RDFPIN | RDFINP;
    pin_->pin = 13;  // row A's pin 0
    list_.push_back(pin_);
    gh_[0][0].source = signal(a_);
    mc(0, 0, 0).row_lines[0] = &gh_[0][0];
    gh_[0][2].source = signal(b_);
    mc(0, 1, 0).row_lines[0] = &gh_[0][2];
    open(1);
  }
  fit_cell* a_ = nullptr;
  fit_cell* b_ = nullptr;
  fit_cell* pin_ = nullptr;
};

TEST_F(FedEdit, DragsAsATable) {
  struct Case {
    const char* what;
    fed_position down, current;
    bool swapped;
    int refusals;
  } cases[] = {
      {"an empty macrocell onto a cell moves the cell", {0, 0, 0, 1}, {0, 0, 0, 0}, true, 0},
      {"a macrocell onto a pin does nothing", {0, 0, 1, 0}, {0, 0, -1, 0}, false, 0},
      {"a pin onto a macrocell does nothing", {0, 0, -1, 0}, {0, 0, 2, 0}, false, 0},
      {"two empty positions: nothing to move", {0, 1, 2, 0}, {0, 1, 2, 1}, false, 0},
      {"a pin onto a position the part lacks", {0, 0, -1, 0}, {0, 1, -1, 0}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    refusals.clear();
    EXPECT_EQ(fed_drag_drop(c.down, c.current), c.swapped);
    EXPECT_EQ(static_cast<int>(refusals.size()), c.refusals);
    if (!c.swapped && (c.down.row >= 0) != (c.current.row >= 0)) {
      EXPECT_EQ(fed_selected_row, c.down.row);  // the selection returns to the button-down position
    }
  }
  EXPECT_EQ(fed_get_cell(0, 0, 0, 1), a_);  // the first drag moved a
  EXPECT_EQ(a_->fed_pin, 2);
  ASSERT_FALSE(refusals.empty());
  EXPECT_EQ(refusals.back(), "p @ Pin  (Row 2) - Pin not bounded out in this device");
}

TEST_F(FedEdit, ReservedPinsAndPinTypesAreRefused) {
  pin_->reserved_pin = FIT_RESERVED_CELL;
  EXPECT_FALSE(fed_swap_cells(0, 0, -1, 0, 1, 0, -1, 0));  // not even into the unplaced view
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0], "p @ Pin P13 (Row 1) - Reserved pins cannot be moved or unplaced");
  pin_->reserved_pin = 0;
  pin_->rdfbits = RDFPIN | RDFINP | RDFCLK;  // a clock input: the row pins cannot take it
  EXPECT_FALSE(fed_swap_cells(0, 0, -1, 0, 0, 0, 3, 1));
  EXPECT_EQ(refusals.back(), "p @ Pin P14 (Row 1) - Incompatible I/O pin types");
  EXPECT_EQ(fed_get_cell(0, 0, -1, 0), pin_);
}

TEST_F(FedEdit, TwoIllegalLabsAreBothReported) {
  illegal = {a_, b_};
  EXPECT_FALSE(fed_swap_cells(0, 0, 0, 0, 0, 0, 1, 0));
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], "a @ LC1_A2 - Lab would be illegal");
  EXPECT_EQ(refusals[1], "b @ LC1_A1 - Lab would be illegal");
  EXPECT_EQ(fed_get_cell(0, 0, 0, 0), a_);  // nothing moved
  EXPECT_EQ(a_->pin, 1);
}

TEST_F(FedEdit, AnEditNeedsAReroute) {
  EXPECT_TRUE(fed_swap_cells(0, 0, 0, 0, 0, 0, 1, 0));
  EXPECT_EQ(fed_get_cell(0, 0, 1, 0), a_);
  EXPECT_EQ(fed_get_cell(0, 0, 0, 0), b_);
  EXPECT_EQ(a_->pin, 3);
  EXPECT_EQ(b_->pin, 1);
  EXPECT_EQ(fed_needs_reroute, 1);
  EXPECT_EQ(fit_return_status, 2);
  EXPECT_EQ(fed_status_text().rfind(" Needs REROUTE: ", 0), 0u);
  EXPECT_EQ(fed_fault_line, 0);
}

TEST_F(FedEdit, ParkingAndRerouting) {
  fed_reroute_on_edit = 1;
  EXPECT_TRUE(fed_swap_cells(0, 0, 0, 0, 1, 0, 0, 0));  // a double click parks a
  EXPECT_EQ(fed_get_cell(1, 0, 0, 0), a_);
  EXPECT_EQ(a_->fed_unplaced_pin, 1);
  EXPECT_EQ(a_->fed_pin, 0);
  EXPECT_EQ(fed_num_unplaced_cells, 1);
  EXPECT_EQ(fit_return_status, 1);  // the router answered
  EXPECT_EQ(questions, 0);
  reroute_result = 1;  // the router now fails: the user is asked
  EXPECT_TRUE(fed_swap_cells(1, 0, 0, 0, 0, 0, 0, 0));  // and back
  EXPECT_EQ(fed_get_cell(0, 0, 0, 0), a_);
  EXPECT_EQ(fed_num_unplaced_cells, 0);
  EXPECT_EQ(fit_return_status, 2);
  EXPECT_EQ(questions, 1);
  fed_reroute_on_edit = 0;
  EXPECT_EQ(fed_fault_line, 0);
  EXPECT_EQ(fed_close_result(), 2);
}

}  // namespace

namespace {

TEST_F(FedEdit, SourcesAndDestinationsOfTheSelection) {
  fit_cell* to_b[] = {b_, nullptr};
  fit_cell* from_a[] = {a_, nullptr};
  a_->olist = to_b;
  b_->ilist = from_a;
  mux_old_pia pia{0, 1, signal(a_)};
  gh_[0][0].pia[1][0] = &pia;
  fed_select_position({0, 0, 0, 0});
  EXPECT_TRUE(fed_do_sources_dests(FED_MODE_DESTS));
  EXPECT_TRUE(fed_get_fed_cell(0, 0, 0)->on_route);
  EXPECT_TRUE(fed_get_fed_cell(0, 1, 0)->is_dest);
  EXPECT_EQ(fed_data.rows[0].labs[1].gh_input[0], 1);
  fed_select_position({0, 0, 1, 0});
  EXPECT_TRUE(fed_do_sources_dests(FED_MODE_SOURCES));  // marks again (and had marks before)
  EXPECT_TRUE(fed_get_fed_cell(0, 1, 0)->is_dest);
  EXPECT_TRUE(fed_get_fed_cell(0, 0, 0)->on_route);
  fed_select_position({0, 1, 2, 0});  // an empty position
  EXPECT_TRUE(fed_do_sources_dests(FED_MODE_DESTS));  // the old marks needed erasing
  EXPECT_FALSE(fed_do_sources_dests(FED_MODE_DESTS));
}

TEST_F(FedEdit, FullRerouteFreesCellsByTheOptions) {
  pin_->userpin = 13;
  fed_keep_user_pins = 1;
  EXPECT_EQ(fit_return_status, 1);
  reroute_result = 1;
  fed_do_full_reroute();
  EXPECT_EQ(unplaced_calls.size(), 2u);  // a and b; the user-assigned pin stays
  EXPECT_EQ(fit_return_status, 2);
  fed_keep_user_pins = 0;
  reroute_result = 0;
  fed_do_full_reroute();
  EXPECT_EQ(unplaced_calls.size(), 5u);
  EXPECT_EQ(fit_return_status, 1);
}

// A freed buried cell goes back into the engine's row and column, so that
// the router picks its macrocell there; a freed pin goes back to the
// periphery as a whole, also one the engine keeps in no row or column (a
// dedicated input such as a clock), and the router gives it a pin.
TEST_F(FedEdit, AFullRerouteReturnsFreedPinsToThePeriphery) {
  fit_bme_cell in_lab{}, row_pin{}, dedicated{};
  in_lab.row = 1;
  in_lab.col = 2;
  row_pin.row = 1;
  row_pin.col = FIT_BME_PERIPHERY;
  a_->bme = &in_lab;
  pin_->bme = &row_pin;
  fit_cell* clk = cell(0, nullptr, nullptr);
  clk->name = "clk";
  clk->rdfbits = RDFPIN | RDFINP | RDFCLK;
  clk->pin = 26;          // dedicated input 0
  clk->bme = &dedicated;  // row and column 0: in neither
  list_.push_back(clk);
  open(1);
  fed_do_full_reroute();
  struct Expected {
    const fit_cell* cell;
    int row, col;
  };
  const Expected expected[] = {{a_, 1, 2},
                               {b_, 0, 0},
                               {pin_, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY},
                               {clk, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.cell->name);
    const auto it = std::find_if(put_back.begin(), put_back.end(),
                                 [&](const put_back_call& c) { return c.cell == e.cell; });
    ASSERT_NE(it, put_back.end());
    EXPECT_EQ(it->row, e.row);
    EXPECT_EQ(it->col, e.col);
  }
  a_->bme = pin_->bme = clk->bme = nullptr;
}

}  // namespace

namespace {

TEST_F(FedEdit, SelectingACellBringsItIntoView) {
  fed_scale = 8;
  const RECT client{0, 0, 100, 100};
  fed_compute_limits(0, client);
  fed_x0[0] = fed_y0[0] = 0;
  EXPECT_TRUE(fed_select_cell(b_, client));  // A2 lies right of a 100-pixel view at scale 8
  EXPECT_EQ(fed_selected_row, 0);
  EXPECT_EQ(fed_selected_col, 1);
  EXPECT_TRUE(fed_selected_is_mc);
  RECT r{};
  fed_get_selected_rect(0, 0, 1, 0, true, &r);
  EXPECT_NEAR((r.left + r.right) / 2, 50, 4);
  EXPECT_FALSE(fed_select_cell(b_, client));  // already visible: no scroll
  fed_select_cell(pin_, client);  // a row pin
  EXPECT_FALSE(fed_selected_is_mc);
  EXPECT_EQ(fed_selected_col, -1);
}

}  // namespace
