// Counts, macrocell display types and route marks read from the small
// router table of the test device.

#include "fed_test_device.h"

namespace {

using FedRoute = FedSmallRouter;

// Works on cells and line links set by hand, then reads back the type, count or mark that results.
// Here the three links of the macrocell stay the same in each case and only the line sources
// change, so the type follows from which lines carry the cell's signal. A column line adds 4 to
// the type: 2, 3, 4 and 1 become 6, 7, 8 and 5.
TEST_F(FedRoute, MacrocellDisplayTypes) {
  // Lines of row 0: 0 full (section -1), 1 half (section 0), 2 full, 3 half.
  struct Case {
    bool full, half, column;
    int type;
  } cases[] = {{true, true, false, 2}, {false, true, false, 3}, {true, false, false, 4}, {false, false, true, 5},
               {true, true, true, 6},  {false, true, true, 7},  {true, false, true, 8},  {false, false, false, 1}};
  for (const Case& c : cases) {
    mux_old_mcell& m = mc(0, 1, 0);
    // The same table element serves each case, so it is reset before its position and links are
    // filled in again.
    m = mux_old_mcell{};
    m.row = 0;
    m.column = 1;
    fit_cell* f = cell(3, &m, nullptr);
    m.row_lines[0] = &gh_[0][0];
    m.row_lines[1] = &gh_[0][1];
    m.gv[0] = &gv_[1][0];
    gh_[0][0].source = c.full ? signal(f) : nullptr;
    gh_[0][1].source = c.half ? signal(f) : nullptr;
    gv_[1][0].source = c.column ? signal(f) : nullptr;
    EXPECT_EQ(fed_get_cell_type_of_mcell(f), c.type) << c.full << c.half << c.column;
  }
  // A cell with no router element is simply unrouted. One that has only a pin element gets the
  // same type but also records a fault, so the check for no fault has to stand between the two
  // calls.
  EXPECT_EQ(fed_get_cell_type_of_mcell(cell(3, nullptr, nullptr)), FED_TYPE_UNROUTED);
  EXPECT_EQ(fed_fault_line, 0);
  EXPECT_EQ(fed_get_cell_type_of_mcell(cell(3, nullptr, &hio_[0][0])), FED_TYPE_UNROUTED);
  EXPECT_NE(fed_fault_line, 0);  // a macrocell cell with only a pin element
}

// The rdfbits choose between input, output and bidirectional, but a cell without a router element
// is unrouted, and no cell at all gives the empty pin type. The bidirectional cell hangs on a
// macrocell element instead of a pin element.
TEST_F(FedRoute, PinDisplayTypes) {
  fit_cell* in = cell(13, nullptr, &hio_[0][0]);
  in->rdfbits = RDFPIN | RDFINP;
  fit_cell* out = cell(14, nullptr, &hio_[0][1]);
  out->rdfbits = RDFPIN | RDFOUT;
  fit_cell* periph = cell(15, &mc(0, 0, 0), nullptr);
  periph->rdfbits = RDFOUT | RDFIO | 0x80000000u;
  EXPECT_EQ(fed_io_type_from_cell(nullptr), FED_TYPE_EMPTY_PIN);
  EXPECT_EQ(fed_io_type_from_cell(in), FED_TYPE_INPUT);
  EXPECT_EQ(fed_io_type_from_cell(out), FED_TYPE_OUTPUT);
  EXPECT_EQ(fed_io_type_from_cell(periph), FED_TYPE_BIDIR);
  EXPECT_EQ(fed_io_type_from_cell(cell(16, nullptr, nullptr)), FED_TYPE_UNROUTED);
}

TEST_F(FedRoute, CountsOfUsedLinesAndLabInputs) {
  fit_cell* a = cell(1, &mc(0, 0, 0), nullptr);
  fit_cell* b = cell(2, &mc(0, 0, 1), nullptr);
  gh_[0][0].source = signal(a);
  gh_[0][2].source = signal(b);
  gh_[0][3].source = signal(b);
  gv_[2][1].source = signal(a);
  mux_old_pia pia_a{0, 1, signal(a)}, pia_b{0, 1, signal(b)}, stale{0, 2, signal(a)};
  gh_[0][0].pia[1][0] = &pia_a;
  gh_[0][2].pia[1][1] = &pia_b;
  gh_[0][3].pia[1][0] = &pia_b;  // one input fed by two lines counts twice
  // The line carries b and this LAB input carries a, so the input is not counted and LAB column 2
  // stays at 0.
  gh_[0][3].pia[2][0] = &stale;  // carries another signal than the line
  EXPECT_EQ(fed_bme_gh_row_count(0, 0), 1);
  EXPECT_EQ(fed_bme_gh_row_count(0, 1), 2);
  EXPECT_EQ(fed_bme_gh_row_count(0, 2), 3);
  EXPECT_EQ(fed_bme_gh_row_count(1, 2), 0);
  EXPECT_EQ(fed_bme_gv_col_count(2), 1);
  EXPECT_EQ(fed_bme_lab_inputs(0, 1, 0), 1);
  EXPECT_EQ(fed_bme_lab_inputs(0, 1, 1), 2);
  EXPECT_EQ(fed_bme_lab_inputs(0, 1, 2), 3);
  EXPECT_EQ(fed_bme_lab_inputs(0, 2, 2), 0);
}

TEST_F(FedRoute, LocalConnectionMarksOnlyItsTwoPositions) {
  fit_cell* src = cell(1, &mc(0, 0, 0), nullptr);
  fit_cell* dst = cell(2, &mc(0, 0, 1), nullptr);
  gh_[0][0].source = signal(src);
  mc(0, 0, 0).row_lines[0] = &gh_[0][0];
  EXPECT_TRUE(fed_set_route_out(src, dst));
  const fed_cell* s = fed_get_fed_cell(0, 0, 0);
  const fed_cell* d = fed_get_fed_cell(0, 0, 1);
  EXPECT_TRUE(s->on_route && s->is_local && !s->is_dest);
  EXPECT_TRUE(d->is_dest && d->is_local && !d->on_route);
  EXPECT_EQ(fed_data.rows[0].gh_used[0], 0);
}

TEST_F(FedRoute, RowLineToAnotherLabAndAPin) {
  fit_cell* src = cell(1, &mc(0, 0, 0), nullptr);  // LAB A1
  fit_cell* dst = cell(6, &mc(0, 2, 1), nullptr);  // LAB A3, macrocell 1
  gh_[0][2].source = signal(src);
  mc(0, 0, 0).row_lines[2] = &gh_[0][2];
  mux_old_pia pia{0, 2, signal(src)};
  gh_[0][2].pia[2][1] = &pia;
  hio_[0][1].source = signal(src);  // row pin 1: the right end
  gh_[0][2].hio[0] = &hio_[0][1];
  EXPECT_TRUE(fed_set_route_out(src, dst));
  EXPECT_EQ(fed_data.rows[0].gh_used[1], 1);
  EXPECT_EQ(fed_data.rows[0].gh_min_col[1], 0);
  EXPECT_EQ(fed_data.rows[0].gh_max_col[1], 3);  // to the right end of the row
  EXPECT_EQ(fed_data.rows[0].labs[2].gh_input[1], 1);
  EXPECT_TRUE(fed_get_fed_cell(0, 2, 1)->is_dest);
  EXPECT_TRUE(fed_get_fed_cell(0, 3, 1)->on_route);
  EXPECT_TRUE(fed_get_fed_cell(0, 0, 0)->on_route);
  EXPECT_EQ(fed_data.rows[0].gh_used[0], 0);
}

// With no destination cell the route is still marked. The range runs from -1 to 3, past both ends
// of LAB columns 0 to 2.
TEST_F(FedRoute, PeripheralSignalMarksTheWholeGroup) {
  fit_cell* src = cell(1, &mc(0, 0, 0), nullptr);
  gh_[0][1].source = signal(src);
  mc(0, 0, 0).row_lines[1] = &gh_[0][1];
  mux_periph_signal p{0, signal(src), nullptr, 0};
  gh_[0][1].periph[3] = &p;
  EXPECT_TRUE(fed_set_route_out(src, nullptr));
  EXPECT_EQ(fed_data.rows[0].gh_periph[0], 1);
  EXPECT_EQ(fed_data.rows[0].gh_min_col[0], -1);
  EXPECT_EQ(fed_data.rows[0].gh_max_col[0], 3);
}

// The input drives a line of row 1 only, yet the bus range starts at row 0, because the bus runs
// down from the top edge.
TEST_F(FedRoute, DedicatedInputBusAndBottomColumnPin) {
  fit_cell* in = cell(26, nullptr, &din_[0]);
  fit_cell* dst = cell(8, &mc(1, 0, 1), nullptr);
  gh_[1][0].source = signal(in);
  din_[0].dedicated_gh[1][2] = &gh_[1][0];
  mux_old_pia pia{1, 0, signal(in)};
  gh_[1][0].pia[0][0] = &pia;
  EXPECT_TRUE(fed_set_route_out(in, dst));
  EXPECT_EQ(fed_data.input_bus_used, 1);
  EXPECT_EQ(fed_data.input_bus_min_row, 0);
  EXPECT_EQ(fed_data.input_bus_max_row, 1);
  EXPECT_TRUE(fed_get_fed_cell(-1, -1, 0)->on_route);
  EXPECT_TRUE(fed_get_fed_cell(1, 0, 1)->is_dest);

  // Clears the input's marks so that the column route below is checked by itself. Row 2 stands for
  // the bottom end, one past the last LAB row.
  fed_clear_routing_flags();
  fit_cell* src = cell(3, &mc(0, 1, 0), nullptr);
  gv_[1][0].source = signal(src);
  mc(0, 1, 0).gv[0] = &gv_[1][0];
  vio_[1][1].source = signal(src);  // column pin 1: the bottom end
  gv_[1][0].vio[4] = &vio_[1][1];
  EXPECT_TRUE(fed_set_route_out(src, nullptr));
  EXPECT_EQ(fed_data.cols[1].gv_used, 1);
  EXPECT_EQ(fed_data.cols[1].gv_min_row, 0);
  EXPECT_EQ(fed_data.cols[1].gv_max_row, 2);  // down to the bottom end
  EXPECT_TRUE(fed_get_fed_cell(2, 1, 1)->on_route);
}

// A parked source fails even though it has a router element, and a placed one fails without an
// element; each has its own position marked illegal. A destination with neither a pin nor a parked
// position also fails, and a fault is recorded.
TEST_F(FedRoute, ParkedOrUnroutedSourcesAreIllegal) {
  fit_cell* parked = cell(0, &mc(0, 0, 0), nullptr);
  parked->fed_unplaced_pin = 1;
  fit_cell* dst = cell(2, &mc(0, 0, 1), nullptr);
  EXPECT_FALSE(fed_set_route_out(parked, dst));
  EXPECT_TRUE(fed_get_fed_cell(0, 0, 0)->is_illegal);
  fit_cell* unrouted = cell(4, nullptr, nullptr);
  EXPECT_FALSE(fed_set_route_out(unrouted, dst));
  EXPECT_TRUE(fed_get_fed_cell(0, 1, 1)->is_illegal);
  fit_cell* nowhere = cell(0, nullptr, nullptr);
  EXPECT_FALSE(fed_set_route_out(dst, nowhere));
  EXPECT_NE(fed_fault_line, 0);
}

// No line has a source here: the marks come from the links alone and show what could be connected,
// not what is routed. Destinations follow the macrocell's line out to pin 2, while sources look
// for pins that can drive that line, which finds pin 3. The flags are cleared between queries so
// that an earlier mark cannot satisfy a later check.
TEST_F(FedRoute, MultiplexerConnections) {
  mux_old_mcell& m = mc(0, 1, 0);
  m.row_lines[0] = &gh_[0][0];
  gh_[0][0].hio[0] = &hio_[0][2];  // the macrocell's line can feed row pin 2 (left end)
  hio_[0][3].gh[0] = &gh_[0][0];   // row pin 3 drives the same line
  fed_do_mux_connections(FED_MODE_DESTS, 0, 1, 0);
  EXPECT_TRUE(fed_get_fed_cell(0, -1, 2)->on_route);
  EXPECT_FALSE(fed_get_fed_cell(0, 3, 3)->on_route);
  EXPECT_TRUE(fed_get_fed_cell(0, 1, 0)->on_route);
  fed_clear_routing_flags();
  fed_do_mux_connections(FED_MODE_SOURCES, 0, 1, 0);
  EXPECT_TRUE(fed_get_fed_cell(0, 3, 3)->on_route);
  EXPECT_FALSE(fed_get_fed_cell(0, -1, 2)->on_route);
  fed_clear_routing_flags();
  fed_do_mux_connections(FED_MODE_SOURCES, 0, -1, 2);  // a pin: the macrocells that can feed it
  EXPECT_TRUE(fed_get_fed_cell(0, 1, 0)->on_route);
  fed_clear_routing_flags();
  fed_do_mux_connections(FED_MODE_SOURCES, -1, -1, 0);  // a dedicated input: nothing
  EXPECT_FALSE(fed_get_fed_cell(0, 1, 0)->on_route);
  EXPECT_EQ(fed_data.rows[0].gh_used[0], 0);
}

}  // namespace
