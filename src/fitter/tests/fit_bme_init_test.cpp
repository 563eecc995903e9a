// The row/column engine's initialisation on fixture cells: secondary-signal
// numbering per source, kind and polarity with its debug line, LAB and row
// assignments that do not fit, promotion of input pins to global pins, and
// the clean-up.  The router's device data is stood in here.

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "fit_testenv.h"
#include "fitter/fit_bme.h"
#include "logsyn/ls.h"
#include "logsyn/ls_run.h"

namespace {

mux_old_maf_header mux_header{0, 0, 4, 4, 2, 2, 0, 0, 0};
mux_maf_device_data device_data{};

}  // namespace

mux_maf_device_data* mux_get_maf_device_data_ptrs() { return &device_data; }
void mux_init_horizontal_io_to_vpin(int***) {}
int mux_section_feeding_pin_via_hh(int) { return 0; }
void mux_mcells_feeding_single_pin_resource(int, int, std::int32_t* list, int) { list[0] = 0; }
int mux_mcell_feeds_periphery(int) { return 0; }
int mux_horizontals_feed_every_row() { return 1; }
int mux_io_feeds_periphery(int) { return 0; }
void mux_get_io_gh_drivers(int, int** drivers) {
  static int none[1] = {0};
  *drivers = none;
}
int mux_section_feeding_ram_via_hh() { return -1; }

namespace {

using fit_test::texts;

class FitBmeInit : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    eq_of_pterms({pterm({1})});
    eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
    device_data = mux_maf_device_data{};
    device_data.header = &mux_header;
    fit_assume_global_routing = 0;
  }
  void install(std::uint32_t mask) {
    device_.part_mask = mask;
    device_.labs = 6;
    device_.install();
    fit_ddf.aux_hdr.rows = 3;
    fit_ddf.aux_hdr.columns = 2;
  }
  // A register clocked (slot 2) by a literal: a cell id, negated for the inverted signal, or ±1.
  std::int32_t reg(const char* name, int slot, std::int32_t literal, std::uint32_t bits = RDFMC | RDFASY) {
    const std::int32_t id = rdf(name, bits);
    R(id)->input_eqs[slot] = (literal == 1 || literal == -1) ? literal : eq({{literal}});
    return id;
  }
  int start() {
    Fit_Init();
    return fit_bme_init();
  }
  fit_cell* cell(std::int32_t id) { return fit_cell_of_rdf(id); }
  std::string counts_line() {
    for (const std::string& t : texts(FIT_D_TEXT))
      if (t.rfind("Clock ", 0) == 0) return t;
    return "";
  }
  fit_test::Device device_;
};

TEST_F(FitBmeInit, SignalsAreNumberedPerSourceKindAndPolarity) {
  install(0x480000);
  const std::int32_t s = rdf("s", RDFMC | RDFCOM);
  const std::int32_t a = reg("a", 2, s), b = reg("b", 2, -s), c = reg("c", 2, s), k = reg("k", 2, 1);
  const std::int32_t e = reg("e", 3, -s);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(a)->bme->clk_src, cell(s));
  EXPECT_EQ(cell(a)->bme->clk_index, cell(c)->bme->clk_index);
  EXPECT_NE(cell(a)->bme->clk_index, cell(b)->bme->clk_index);
  EXPECT_EQ(cell(s)->bme->pclk, cell(a)->bme->clk_index);
  EXPECT_EQ(cell(s)->bme->nclk, cell(b)->bme->clk_index);
  EXPECT_EQ(cell(k)->bme->clk_src, nullptr);
  EXPECT_EQ(cell(k)->bme->clk_index, fit_clk_vcc_index);
  EXPECT_EQ(cell(e)->bme->clr_index, cell(s)->bme->nclr);
  EXPECT_EQ(counts_line(), "Clock   3  Clear   1  ALoad   0  ClkEn   0  OE   0");
}

TEST_F(FitBmeInit, AConstantClockCountsOnceAndAVccClearIsLeftOutOfTheCountOffLoom) {
  install(0x4080000);  // a Weave part
  const std::int32_t a = reg("a", 2, 1), b = reg("b", 2, 1);
  reg("c", 3, 1);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(a)->bme->clk_index, cell(b)->bme->clk_index);
  EXPECT_EQ(counts_line(), "Clock   1  Clear   0  ALoad   0  ClkEn   0  OE   0");
}

TEST_F(FitBmeInit, OnBasaltOnlyPinCellsGetSignalsAndAGlobalClockNone) {
  device_.cells = 16;  // Basalt LABs hold 16 cells; peripheral sources take the last
  install(0x1080000);
  const std::int32_t s = rdf("s", RDFMC | RDFCOM);
  const std::int32_t core = reg("core", 2, s);
  const std::int32_t pin_reg = reg("pin_reg", 2, s, RDFPIN | RDFASY);
  const std::int32_t pin_glob = reg("pin_glob", 2, s, RDFPIN | RDFSYN);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(core)->bme->clk_src, nullptr);
  EXPECT_EQ(cell(pin_reg)->bme->clk_src, cell(s));
  EXPECT_EQ(cell(pin_glob)->bme->clk_src, nullptr);
  EXPECT_EQ(fit_bme_legal_mcells_get(cell(s), 1), 16) << "a peripheral clock source";
  EXPECT_TRUE(texts(FIT_I_ASSERT_CELL).empty());
}

TEST_F(FitBmeInit, LabAndRowAssignmentsThatDoNotFitAreDroppedWithWarnings) {
  install(0x480000);
  std::vector<std::int32_t> lab_cells, row_cells;
  for (int i = 0; i < 5; ++i) lab_cells.push_back(rdf(("l" + std::to_string(i)).c_str(), RDFMC | RDFCOM));
  for (int i = 0; i < 9; ++i) {
    row_cells.push_back(rdf(("r" + std::to_string(i)).c_str(), RDFMC | RDFCOM));
    R(row_cells.back())->userrow = 3;
  }
  Fit_Init();
  for (std::int32_t id : lab_cells) cell(id)->lab = 2;
  EXPECT_EQ(fit_bme_init(), FIT_GOOD);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cell(lab_cells[static_cast<std::size_t>(i)])->bme->row, 1) << "LAB 2 is row 1";
    EXPECT_EQ(cell(lab_cells[static_cast<std::size_t>(i)])->bme->col, 1) << "and column 1";
  }
  EXPECT_EQ(cell(lab_cells[4])->lab, 0);
  ASSERT_EQ(texts(FIT_W_LAB_FULL).size(), 1u);
  EXPECT_EQ(fit_bme_row_rec(3)->mcell_count, 8);
  EXPECT_EQ(fit_bme_row_rec(3)->unlocked, 0);
  EXPECT_EQ(cell(row_cells[8])->bme->user_row, 0);
  EXPECT_EQ(texts(FIT_W_ROW_FULL).size(), 1u);
}

TEST_F(FitBmeInit, AnInputPinClockingRegistersIsPromotedToTheClockPin) {
  install(0x480000);
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  const std::int32_t a = reg("a", 2, in), b = reg("b", 2, -in);
  cmp_get_options()->auto_global_clock = 1;
  EXPECT_EQ(start(), FIT_GOOD);
  const int clock_pin = device_.first_dedicated();
  EXPECT_EQ(cell(in)->userpin, clock_pin);
  EXPECT_TRUE(cell(in)->rdfbits & RDFCLK);
  EXPECT_TRUE(cell(a)->rdfbits & RDFSYN);
  EXPECT_FALSE(cell(a)->rdfbits & RDFASY);
  EXPECT_EQ(cell(a)->bme->clk_index, cell(in)->bme->pgclk) << "positive moves to the global positive index";
  EXPECT_EQ(cell(b)->bme->clk_index, cell(in)->bme->ngclk);
  bool announced = false;
  for (const std::string& t : texts(FIT_D_TEXT)) announced |= t.find("promoted to Auto Global Signal") != std::string::npos;
  EXPECT_TRUE(announced);
}

TEST_F(FitBmeInit, CleanUpTwiceAndCliquesGetTheirRecords) {
  install(0x480000);
  rdf("x", RDFMC | RDFCOM);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(fit_bme_init_cliques(5), 5);
  fit_bme_cleanup();
  fit_bme_cleanup();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) EXPECT_EQ((*p)->bme, nullptr);
}

}  // namespace

namespace {

class FitBmeReservedPins : public FitBmeInit {};

// Two reserved programming pins (functions "nCONFIG" and "DATA0"), the second tri-stated;
// then a part whose options ask for a function no pin carries.
TEST_F(FitBmeReservedPins, ACellPerReservedPinAndW92) {
  install(0x4080000);
  ddf_pin_rec recs[2] = {};
  std::snprintf(recs[0].func, sizeof recs[0].func, "nCONFIG");
  std::snprintf(recs[1].func, sizeof recs[1].func, "DATA0");
  fit_ddf.pin_recs = recs;
  fit_ddf.pin_rec_count = 2;
  const int first = device_.first_dedicated() + 1, second = first + 1;
  device_.vp[static_cast<std::size_t>(first)].aux_mask = 0x1;
  device_.vp[static_cast<std::size_t>(first)].pin_func = 1;
  device_.vp[static_cast<std::size_t>(second)].aux_mask = 0x1 | 0x2;
  device_.vp[static_cast<std::size_t>(second)].pin_func = 2;
  db_part* part = db_rec<db_part>(part_);
  part->lattix_devopt_res_ppins = 0x1;
  part->lattix_devopt_tristate_ppins = 0x2;
  part->lattix_devopt_options = 0x100;
  rdf("x", RDFMC | RDFCOM);
  Fit_Init();
  const int before = fit_list_length(Single_Cell_List);
  fit_bme_reserved_pins();
  ASSERT_EQ(fit_list_length(Single_Cell_List), before + 2);
  const fit_cell* driven = Single_Cell_List[before];
  const fit_cell* tri = Single_Cell_List[before + 1];
  EXPECT_STREQ(driven->name, "reserved programming pin 'nCONFIG'");
  EXPECT_EQ(driven->userpin, first);
  EXPECT_EQ(fit_rdf(driven->rdf_id)->input_eqs[10], ls_get_db_id(DBRT_DB_EQUATION, 1)) << "driven low: enable VCC";
  EXPECT_EQ(fit_rdf(tri->rdf_id)->input_eqs[10], ls_get_db_id(DBRT_DB_EQUATION, -1)) << "tri-stated: enable GND";
  EXPECT_EQ(fit_rdf(tri->rdf_id)->input_eqs[0], ls_get_db_id(DBRT_DB_EQUATION, -1));
  EXPECT_TRUE(tri->reserved_pin & FIT_RESERVED_TRI_STATED);
  ASSERT_NE(driven->bme, nullptr);
  EXPECT_EQ(texts(FIT_W_NO_RESERVED_FUNCTION).size(), 1u) << "no pin carries function bit 0x2000000";
  fit_ddf.pin_recs = nullptr;
  fit_ddf.pin_rec_count = 0;
}

}  // namespace

namespace {

// Pins weigh 4 for clock, 1 for output enable, 2 each for preset, clear and load; lighter first, ties by vpin.
TEST_F(FitBmeInit, GlobalPinOrderAndTies) {
  install(0x480000);
  std::vector<ddf_vp> vp(6);
  vp[1].mask = 0x8;                     // clock: 4
  vp[2].mask = 0x2000000;               // output enable: 1
  vp[3].mask = 0x4000000 | 0x40000000;  // clear and load: 4
  vp[4].mask = 0x2000000;               // output enable: 1
  vp[5].mask = 0x800;                   // RAM write enable: 0
  fit_ddf.vp = vp.data();
  fit_ddf.hdr.VPNum = 5;
  std::vector<int> pins = {1, 2, 3, 4, 5};
  std::stable_sort(pins.begin(), pins.end(), [](int a, int b) { return fit_bme_global_vpin_cmp(&a, &b) < 0; });
  EXPECT_EQ(pins, (std::vector<int>{5, 2, 4, 1, 3}));
  fit_ddf.vp = device_.vp.data();
}

// Two input pins clocking one register each: the same score, so the earlier cell takes the clock pin.
TEST_F(FitBmeInit, EqualScoresGoToTheEarlierCell) {
  install(0x480000);
  const std::int32_t a = rdf("a_in", RDFPIN | RDFINP), b = rdf("b_in", RDFPIN | RDFINP);
  reg("ra", 2, a);
  reg("rb", 2, b);
  cmp_get_options()->auto_global_clock = 1;
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(a)->userpin, device_.first_dedicated());
  EXPECT_EQ(cell(b)->userpin, 0);
}

}  // namespace

namespace {

TEST_F(FitBmeInit, TheGuideReadsTheEnginesPositions) {
  install(0x480000);
  const std::int32_t x = rdf("x", RDFMC | RDFCOM);
  EXPECT_EQ(start(), FIT_GOOD);
  fit_bme_place_cell(cell(x), 2, 1);
  int row = -1, col = -1;
  EXPECT_EQ(fit_bme_tpr_position(x, &row, &col), 1);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(fit_bme_tpr_position(part_, &row, &col), 0) << "no fitter cell";
}

}  // namespace
