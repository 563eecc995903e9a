// The report pages of row/column parts, on the row/column engine's model
// and counts: the LAB and count-matrix tables, the spanline
// interconnect page; the clock and clear pages; and the reach check of
// secondary signals on row lines.

#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "fit_rpt_testenv.h"
#include "support/qls_fit_builder.h"

namespace {

// A routing element of a type in a row and column of the chip, feeding `dests`.
std::int32_t element(int type, int row, int column, const std::vector<std::int32_t>& dests = {}) {
  const std::int32_t id =
      db_malloc_record(DBRT_MUX_ELEMENT, static_cast<std::uint32_t>(sizeof(db_mux_element) + 4 * (dests.size() + 1)));
  auto* e = db_rec<db_mux_element>(id);
  e->info_type = type;
  e->info_row = row;
  e->info_column = column;
  e->part = fit_part_record_id;
  e->count = static_cast<std::int32_t>(dests.size());
  for (std::size_t k = 0; k < dests.size(); ++k) db_tail<std::int32_t>(e)[k] = dests[k];
  return id;
}

}  // namespace

namespace {

using fit_test::count_of;
using fit_test::lines_of;

// A Loom-like (or, with `weave`, a Weave-like) part of 3 rows and 4 LAB
// columns of 8 cells, and one embedded-array column on the Weave part (whose
// columns form two sections); the report reads the engine's own model of it.
class FitRowColumn : public fit_test::ReportEnv {
 protected:
  void TearDown() override {
    fit_bme_free_tables();
    fit_bme_chip.sections.clear();
    fit_bme_chip.max_section = 0;
    fit_mux_hdr = {};
    Single_Cell_List = nullptr;
    ReportEnv::TearDown();
  }
  void part(bool weave) {
    fit_bme_free_tables();
    fit_ddf = ddf{};
    fit_ddf.hdr.flags = weave ? 0x4000000u : 0x400000u;
    fit_ddf.hdr.MaxMC = 8;
    fit_ddf.hdr.MaxLABIn = 22;
    fit_ddf.aux_hdr.rows = 3;
    fit_ddf.aux_hdr.columns = 4;
    fit_ddf.ram_hdr.ram_columns = weave ? 1 : 0;
    std::snprintf(fit_part_name, sizeof fit_part_name, "NOPART");  // no routing file: the header's counts
    fit_bme_chip.sections = weave ? std::vector<std::int32_t>{1, 1, 1, 2, 2} : std::vector<std::int32_t>{1, 1, 1, 1, 1};
    fit_bme_chip.max_section = weave ? 2 : 1;
    list_.assign(1, nullptr);
    Single_Cell_List = list_.data();
    fit_bme_alloc_tables(8);
  }
  // Line capacities of the routing architecture: row lines, column lines, row and column pins.
  void lines(int gh, int gv, int row_pins, int column_pins) { fit_mux_hdr = {gh, gv, row_pins, column_pins}; }
  // n routing elements of a type in a row (or, by_column, a column).
  void elements(int n, int type, int index, bool by_column = false) {
    for (int k = 0; k < n; ++k) element(type, by_column ? 0 : index, by_column ? index : 0);
  }
  // A cell with the engine's record and number; placed in a LAB when row and col are given.
  fit_cell* cell(std::uint32_t bits, int row = 0, int col = 0) {
    fit_cell& c = cells_.emplace_back();
    c.rdfbits = bits;
    c.bme = &bmes_.emplace_back();
    c.bme->cell_number = static_cast<std::int32_t>(cells_.size());
    if (row > 0) fit_bme_place_cell(&c, row, col);
    return &c;
  }
  void fill(int row, int col, int n) {
    for (int k = 0; k < n; ++k) cell(RDFMC | RDFCOM, row, col);
  }
  // to reads from: each list null-terminated.
  void feed(fit_cell* from, fit_cell* to) {
    append(inputs_[to], from);
    to->ilist = inputs_[to].data();
    append(outputs_[from], to);
    from->olist = outputs_[from].data();
  }
  static void append(std::vector<fit_cell*>& list, fit_cell* c) {
    if (!list.empty()) list.pop_back();
    list.push_back(c);
    list.push_back(nullptr);
  }

  std::deque<fit_cell> cells_;
  std::deque<fit_bme_cell> bmes_;
  std::vector<fit_cell*> list_;
  std::map<fit_cell*, std::vector<fit_cell*>> inputs_, outputs_;
};

TEST_F(FitRowColumn, SpanlinesOfAPartWithoutEmbeddedArrays) {
  part(false);
  lines(88, 16, 4, 2);
  elements(12, 8, 0);        // 12 of 88 global row lines in row A
  elements(5, 13, 2, true);  // column 03
  const std::string text = capture([] { fit_rpt_bme_row_col_tracks("chip"); });
  EXPECT_NE(text.find("** SPANLINE INTERCONNECT UTILIZATION **\n\nRow Spanline Interconnect:\n\n"
                      "         Spanline                                 \n"
                      "Row     Interconnect    Input Pins     Output Pins     Bidir Pins\n"
                      "A:      12/ 88( 13%)    0/ 4(  0%)      0/ 4(  0%)     0/ 4(  0%)\n"
                      "B:       0/ 88(  0%)    0/ 4(  0%)      0/ 4(  0%)     0/ 4(  0%)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Column  Interconnect    Input Pins     Output Pins     Bidir Pins\n"
                      "01:      0/16(  0%)     0/2(  0%)      0/2(  0%)       0/2(  0%)\n"
                      "02:      0/16(  0%)     0/2(  0%)      0/2(  0%)       0/2(  0%)\n"
                      "03:      5/16( 31%)     0/2(  0%)      0/2(  0%)       0/2(  0%)\n"
                      "04:      0/16(  0%)     0/2(  0%)      0/2(  0%)       0/2(  0%)\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("EA:"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 1), "\n") << "nothing follows the last column line";
}

TEST_F(FitRowColumn, SpanlinesOfAWeavePartWithHalfRows) {
  part(true);
  lines(40, 16, 4, 2);
  elements(10, 8, 1);
  elements(3, 11, 1);         // left half-row lines of row B
  elements(20, 12, 1);        // right half-row lines: all of them
  elements(7, 14, -1, true);  // the embedded-array column
  const std::string text = capture([] { fit_rpt_bme_row_col_tracks("chip"); });
  EXPECT_NE(text.find("          Global         Left Half-      Right Half-\n"
                      "         Spanline       Spanline       Spanline \n"
                      "Row     Interconnect    Interconnect    Interconnect    Input Pins     Output Pins     Bidir Pins\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("B:      10/ 40( 25%)     3/ 20( 15%)    20/ 20(100%)    0/ 4(  0%)"), std::string::npos) << text;
  EXPECT_NE(text.find("EA:      7/16( 43%)"), std::string::npos) << text;
}

TEST_F(FitRowColumn, PinsAreCountedInTheirRowAndColumn) {
  part(false);
  lines(88, 16, 4, 2);
  std::vector<ddf_vp> vp(5);
  vp[1].row = 1;  // a row pin of row B
  vp[1].col = -1;
  vp[2].row = -1;  // a column pin of column 02
  vp[2].col = 1;
  vp[3] = vp[1];
  fit_ddf.vp = vp.data();
  fit_ddf.hdr.VPNum = 4;
  std::vector<fit_cell> cells(3);
  cells[0].rdfbits = RDFPIN | RDFINP;
  cells[0].pin = 1;
  cells[1].rdfbits = RDFPIN | RDFOUT;
  cells[1].pin = 2;
  cells[2].rdfbits = RDFPIN | RDFOUT;
  cells[2].pin = 3;
  std::vector<fit_cell*> list = {&cells[0], &cells[1], &cells[2], nullptr};
  for (fit_cell& c : cells) c.rdf_id = rdf("p", c.rdfbits);
  Single_Cell_List = list.data();
  const std::string text = capture([] { fit_rpt_bme_row_col_tracks("chip"); });
  Single_Cell_List = nullptr;
  fit_ddf.vp = nullptr;
  EXPECT_NE(text.find("B:       0/ 88(  0%)    1/ 4( 25%)      1/ 4( 25%)     0/ 4(  0%)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("02:      0/16(  0%)     0/2(  0%)      1/2( 50%)       0/2(  0%)\n"), std::string::npos) << text;
}

TEST_F(FitRowColumn, CountMatrixWithTheEmbeddedArraysInTheMiddle) {
  const auto cells = [this] {
    fill(1, 1, 8);
    fill(1, 4, 3);
    fill(3, 2, 5);
  };
  part(true);
  cells();
  std::fill(&ecs_used_in_eab[0][0], &ecs_used_in_eab[0][0] + 121, 0);
  ecs_used_in_eab[2][1] = 4;
  const std::string weave = capture([] { fit_rpt_lattix_matrix(0); });
  EXPECT_EQ(weave,
            "Logic Cell and Embedded Cell Counts\n\n"
            "Column:  01  02  EA  03  04  Total(LC/EC)\n"
            " A:      8   0   0   0   3     11/0  \n"
            " B:      0   0   4   0   0      0/4  \n"
            " C:      0   5   0   0   0      5/0  \n"
            "\nTotal:   8   5   4   0   3     16/4  \n\n");
  part(false);
  cells();
  const std::string loom = capture([] { fit_rpt_lattix_matrix(0); });
  EXPECT_EQ(loom,
            "Logic Cell Counts\n\n"
            "Column:  01  02  03  04  Total\n"
            " A:      8   0   0   3     11\n"
            " B:      0   0   0   0      0\n"
            " C:      0   5   0   0      5\n"
            "\nTotal:   8   5   0   3     16\n\n");
}

// LAB B3 holds six cells reading three input pins; two drive cells of other
// rows (column lines), two drive cells of their own row elsewhere or a pin
// assigned to the row (row lines); two clocks and one load among them (the
// device's port table offers no LAB clock lines here).  The cells they
// drive in A1 and B1 each read one input from outside.
TEST_F(FitRowColumn, LabTableListsTheLabsThatHoldCells) {
  part(false);
  std::vector<fit_cell*> pins, lab;
  for (int k = 0; k < 3; ++k) pins.push_back(cell(RDFPIN | RDFINP));
  for (int k = 0; k < 6; ++k) {
    lab.push_back(cell(RDFMC | RDFCOM, 2, 3));
    feed(pins[static_cast<std::size_t>(k % 3)], lab.back());
    feed(pins[static_cast<std::size_t>((k + 1) % 3)], lab.back());
    lab.back()->bme->clk_index = k < 4 ? 1 : 2;
  }
  lab[0]->bme->aload_index = lab[1]->bme->aload_index = 5;
  fit_cell* other_row = cell(RDFMC | RDFCOM, 1, 1);
  fit_cell* row_pin = cell(RDFPIN | RDFOUT);
  row_pin->bme->row = 3;
  feed(lab[0], other_row);
  feed(lab[1], row_pin);
  fit_cell* same_row = cell(RDFMC | RDFCOM, 2, 1);
  fit_cell* assigned_pin = cell(RDFPIN | RDFOUT);
  assigned_pin->bme->user_row = 2;
  feed(lab[2], same_row);
  feed(lab[3], assigned_pin);
  const std::string text = capture([] { fit_wrt_lattix_lab_summary(); });
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 8u) << text;
  EXPECT_EQ(lines[3], "A1       1/ 8( 12%)   0/ 8(  0%)   0/ 8(  0%)    0/0    0/0       1/22(  4%)   ");
  EXPECT_EQ(lines[4], "B1       1/ 8( 12%)   0/ 8(  0%)   0/ 8(  0%)    0/0    0/0       1/22(  4%)   ");
  EXPECT_EQ(lines[5], "B3       6/ 8( 75%)   2/ 8( 25%)   2/ 8( 25%)    2/0    1/0       3/22( 13%)   ");
}

// --- Clock, clear and secondary signals --------------------------------------------------------

class FitSecondary : public fit_test::ReportEnv {
 protected:
  void SetUp() override {
    ReportEnv::SetUp();
    device_.labs = 2;
    device_.cells = 16;
    device_.install();
  }
  // The row/column record of a cell, as the engine gives one.
  fit_bme_cell* bme(fit_cell* c) {
    if (c->bme == nullptr) c->bme = static_cast<fit_bme_cell*>(fit_alloc(sizeof(fit_bme_cell)));
    return c->bme;
  }
};

TEST_F(FitSecondary, ClockAndClearPages) {
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t pin = chip.rdf("pin_clk", RDFPIN | RDFINP), reg = chip.rdf("reg_clk", RDFMC | RDFSYN);
  const std::int32_t comb = chip.rdf("comb_clr", RDFMC | RDFCOM);
  std::vector<std::int32_t> loads;
  for (int k = 0; k < 3; ++k) loads.push_back(chip.rdf("load" + std::to_string(k), RDFMC | RDFCOM));
  R(loads[0])->input_eqs[0] = eq({{pin, reg}});
  R(loads[1])->input_eqs[0] = eq({{pin}});
  R(loads[2])->input_eqs[0] = eq({{pin, reg, comb}});
  R(reg)->input_eqs[0] = eq({{comb}});
  R(reg)->input_eqs[2] = eq({{pin}});
  chip.build();
  bme(chip.cell(pin))->clk[0] = 1;
  bme(chip.cell(reg))->clk[2] = 2;
  bme(chip.cell(comb))->clr[1] = 1;
  fit_create_sort_array();
  const std::string clocks = capture([] { fit_print_clocks("chip"); });
  const std::string clears = capture([] { fit_print_clears("chip"); });
  // Largest fan-out list first; the printed fan-out is the stored counts.
  EXPECT_NE(clocks.find("** CLOCK SIGNALS **\n\nType     Fan-out       Name\n"
                        "INPUT        3         pin_clk\n"
                        "DFF          2         reg_clk\n"),
            std::string::npos)
      << clocks;
  EXPECT_NE(clears.find("** CLEAR SIGNALS **\n\nType     Fan-out       Name\n"
                        "LCELL        2         comb_clr\n"),
            std::string::npos)
      << clears;
  // Without such cells there is no page at all.
  chip.cell(comb)->bme->clr[1] = 0;
  EXPECT_EQ(capture([] { fit_print_clears("chip"); }), "");
}

TEST_F(FitSecondary, ReachLimitsByDistance) {
  const struct {
    int kind, distance, limit;
  } cases[] = {{1, -1, 0}, {1, 0, 6},  {1, 6, 6},  {1, 7, 4},  {1, 13, 4}, {1, 14, 4}, {1, 24, 4}, {1, 25, 3},
               {1, 30, 3}, {1, 31, 2}, {2, 6, 6},  {2, 7, 4},  {2, 14, 3}, {2, 24, 3}, {2, 31, 3}};
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t src = chip.rdf("src", RDFMC | RDFCOM);
  chip.build();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " distance " << c.distance);
    fit_test::messages().clear();
    EXPECT_EQ(fit_weave_gen_secondary_msg(chip.cell(src), c.kind, 0, c.limit, c.distance), 0);
    EXPECT_EQ(fit_weave_gen_secondary_msg(chip.cell(src), c.kind, 2, c.limit + 1, c.distance), 1);
    const std::vector<std::string> texts = fit_test::texts(FIT_E_SECONDARY_REACH);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("'src' reaches too many LABs along a row line of row C"), std::string::npos) << texts[0];
  }
  EXPECT_EQ(fit_weave_gen_secondary_msg(chip.cell(src), 3, 0, 99, 0), 0) << "another kind issues nothing";
}

// A source that enters a global or half-row line of row A at column 10 and
// reaches the LABs of the given columns, whose registers it clocks; the
// line also leads back to the source's first element (a routing cycle).
TEST_F(FitSecondary, ReachOfASourceAlongItsRowLine) {
  const struct {
    const char* what;
    int line;  // 8 global, 11 left half
    std::vector<int> columns;
    bool reported;
  } cases[] = {
      {"7 LABs on the left, the farthest 6 away", 8, {4, 5, 6, 7, 8, 9, 10}, true},
      {"7 LABs on the left, the farthest 7 away", 8, {3, 5, 6, 7, 8, 9, 10}, true},
      {"4 LABs, the farthest 20 away", 8, {30, 20, 15, 10}, false},
      {"a half-row line to 4 LABs, the farthest 14 away", 11, {24, 20, 15, 10}, true},
      {"a half-row line to 3 LABs, the farthest 14 away", 11, {24, 20, 10}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fit_Clean_Up();
    fit_part_record_id = part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    qls_fit::ChipBuilder chip(part_);
    const std::int32_t src = chip.rdf("src", RDFMC | RDFCOM);
    std::vector<std::int32_t> regs;
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      regs.push_back(chip.rdf("r" + std::to_string(k), RDFMC));
      R(regs.back())->input_eqs[0] = eq({{src}});
    }
    chip.build();
    std::vector<std::int32_t> pias;
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      fit_bme_cell* b = bme(chip.cell(regs[k]));
      b->row = 1;
      b->col = c.columns[k] + 1;
      b->clk_src = chip.cell(src);
      pias.push_back(element(4, 0, c.columns[k]));
    }
    // The source's macrocell in column 10 feeds the line, which leads back to it.
    const std::int32_t first = element(2, 0, 10, {0});
    pias.push_back(first);
    db_tail<std::int32_t>(db_rec<db_mux_element>(first))[0] = element(c.line, 0, 0, pias);
    R(src)->mux = first;
    bme(chip.cell(src))->secondary_source = 1;
    fit_test::messages().clear();
    fit_weave_secondarys_msg(0);  // not a part of that kind: clears the table and reports nothing
    EXPECT_TRUE(fit_test::texts(FIT_E_SECONDARY_REACH).empty());
    fit_weave_set_secondarys(chip.cell(src), 10, first);
    fit_weave_out_secondarys(chip.cell(src));
    EXPECT_EQ(fit_test::texts(FIT_E_SECONDARY_REACH).size(), c.reported ? 1u : 0u);
  }
}

}  // namespace
