// Weave load distributions and line delay models on WV1064 (two rows of
// four LABs): a connection routed over a row line recorded by the pass, the
// row-line model with the middle's extra distance, the table variant, the
// fast line, a peripheral bus feeding a LAB input, values that are not a
// number, loads past the precalculated tables, the fan-in lists, the
// picture, a swap multiplexer driving its partner column's half-row line,
// the columns a missing load or a stray source is reported in and the LAB-local
// feedback that keeps cells of one LAB off the row lines.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

class Lines : public sn_test::Run {
 protected:
  std::int32_t cell(Builder& b, int mc, std::int32_t input) {
    Macrocell m;
    m.name = "c" + std::to_string(mc);
    m.mc = mc;
    m.registered = true;
    m.eqs[0] = b.signal(input != 0 ? input : DB_VCC_ID);
    const std::int32_t id = b.macrocell(m);
    db_rec<db_rdf>(id)->lut_inputs[0] = input;
    return id;
  }
  static std::int32_t at(std::int32_t element, int row, int column) {
    db_mux_element* m = db_rec<db_mux_element>(element);
    m->info_row = row;
    m->info_column = column;
    return element;
  }
  // Source in row 0 column 0, destination in row 0 column 3, routed
  // MCELL -> MCSWAP -> GH -> PIA.
  void SetUp() override {
    sn_test::Run::SetUp();
    b_ = std::make_unique<Builder>("WV1064Q100");
    src_ = cell(*b_, 1, 0);
    dst_ = cell(*b_, 25, src_);
    at(b_->mux(SN_MT_MCELL, {}, dst_), 0, 3);
    pia_ = at(b_->mux(SN_MT_PIA, {}), 0, 3);
    gh_ = at(b_->mux(SN_MT_GH, {pia_}), 0, -1);
    swap_ = at(b_->mux(SN_MT_MCSWAP, {gh_}), 0, 0);
    at(b_->mux(SN_MT_MCELL, {swap_}, src_), 0, 0);
  }
  bool pass() {
    return sn_begin() && sn_read_timing_model() && sn_fill_resource_table() && sn_fill_bme_labs() &&
           sn_preprocess_load_information();
  }
  sn_route_context gh_context() {
    sn_route_context c;
    c.source = sn_resource_index(src_);
    c.destination = sn_resource_index(dst_);
    c.element = gh_;
    c.previous_element = pia_;
    c.parent = swap_;
    return c;
  }
  // A right half-row line from the source in row 0, column 2 (LAB 2) by
  // default, into the destination in column 3, and its route once the pass
  // ran.  Column 1 is column 3's partner in the left half: its swap
  // multiplexer drives the right half's lines too.
  struct HalfRow {
    std::int32_t near, pia, hhr, swap;
  };
  HalfRow half_row_line(int column = 2) {
    HalfRow h{};
    h.near = cell(*b_, 8 * column + 1, 0);
    db_rec<db_rdf>(dst_)->input_eqs[1] = b_->signal(h.near);
    h.pia = at(b_->mux(SN_MT_PIA, {}), 0, 3);
    h.hhr = at(b_->mux(SN_MT_HHR, {h.pia}), 0, -1);
    h.swap = at(b_->mux(SN_MT_MCSWAP, {h.hhr}), 0, column);
    at(b_->mux(SN_MT_MCELL, {h.swap}, h.near), 0, column);
    return h;
  }
  sn_route_context half_row_context(const HalfRow& h) {
    sn_route_context c = gh_context();
    c.source = sn_resource_index(h.near);
    c.element = h.hhr;
    c.previous_element = h.pia;
    c.parent = h.swap;
    return c;
  }
  static float table(const std::vector<std::vector<std::vector<float>>>& t, int type, int i) {
    return t[0][static_cast<std::size_t>(type)][static_cast<std::size_t>(i)];
  }
  std::int32_t& word(int w) { return sn_timing_model[0][w]; }

  std::unique_ptr<Builder> b_;
  std::int32_t src_ = 0, dst_ = 0, pia_ = 0, gh_ = 0, swap_ = 0;
};

TEST_F(Lines, ThePassRecordsTheRowLine) {
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  const sn_load_distribution* r = sn_load_distribution_of(gh_, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->size, 4 + 5);
  EXPECT_EQ(r->loads, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(r->fanin_position, 2);
  EXPECT_EQ(r->load_count, 1);
  EXPECT_EQ(r->global_only, 0);
  EXPECT_EQ(sn_load_distribution_of(swap_, 0), nullptr) << "a swap multiplexer is no line";
}

// The row-line model from the recorded loads: position 5 against the
// driving position 2 lies across the middle, which adds 3.
TEST_F(Lines, RowLineAcrossTheMiddle) {
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  sn_route_context c = gh_context();
  const float q = table(sn_ll_coefficient_table, 0, 3 + 3);
  const float s = table(sn_ll_tlab_numerator_table, 0, 1) / (1.0f * 6.0f + 1.0f);
  float t = (s + 0.0f) * q + 0.1f;
  t = static_cast<float>(static_cast<double>(t) * 10.0);
  t = t * 1.0f + 2.0f;
  EXPECT_EQ(sn_ll_gh_or_hh(&c), static_cast<std::int32_t>(std::ceil(t)));
  EXPECT_EQ(sn_routing_delay_function(SN_MT_GH, SN_MT_GH, &c), sn_ll_gh_or_hh(&c));
  // Fifty loads at one position: past the precalculated weights, the formula.
  sn_routing_load_distributions[0][static_cast<std::size_t>(gh_ - sn_first_mux)]->loads[5] = 50;
  const std::int32_t many = sn_ll_gh_or_hh(&c);
  EXPECT_GT(many, 0);
  EXPECT_NE(many, 0x7FFFFFFF);
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 0);
}

TEST_F(Lines, TableVariantByConnectionsAndDistance) {
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  word(SN_W(THUNDRED)) = 1;
  sn_route_context c = gh_context();
  auto& r = *sn_routing_load_distributions[0][static_cast<std::size_t>(gh_ - sn_first_mux)];
  r.load_count = 3;
  // D = 3: the first mark of 3 or more is 6 (index 1); up to 4 connections.
  EXPECT_EQ(sn_ll_gh_or_hh(&c), 39 - 1);
  r.load_count = 40;
  EXPECT_EQ(sn_ll_gh_or_hh(&c), 71 - 1);
}

TEST_F(Lines, ValuesThatAreNotNumbersAndBusesIntoLabs) {
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  // Missing LLGVK9 and LLGVS9: 0 / 0.
  word(145 + 9) = 0;
  word(145 + 11 + 9) = 0;
  EXPECT_EQ(sn_ll_final_delay(0, 1, 0.5f, 0.5f), 0x7FFFFFFF);
  EXPECT_NE(sn_ll_final_delay(0, 0, 0.5f, 0.5f), 0x7FFFFFFF);
  // A clock-enable bus whose first fed element is a LAB input costs nothing.
  sn_route_context c = gh_context();
  c.element = b_->mux(SN_MT_PCE, {pia_});
  EXPECT_EQ(sn_ll_pbus(&c), 0);
}

TEST_F(Lines, FanInListsCountControlSourcesOncePerLab) {
  std::array<sn_fanin_entry, 41> list{};
  EXPECT_EQ(sn_locate_in_fanin_list(list.data(), 30, 0, 1, 2), 0);
  ASSERT_EQ(sn_add_to_fanin_list(list.data(), 30, 0, 1), 1);
  EXPECT_EQ(sn_locate_in_fanin_list(list.data(), 30, 1, 2, 2), 1) << "a clock: any entry of the source";
  EXPECT_EQ(sn_locate_in_fanin_list(list.data(), 30, 0, 2, 0), 0) << "data of another cell: traced again";
  EXPECT_EQ(sn_locate_in_fanin_list(list.data(), 30, 0, 1, 0), 1);
  for (int k = 1; k < 41; ++k) ASSERT_EQ(sn_add_to_fanin_list(list.data(), 30 + k, 0, 1), 1);
  EXPECT_EQ(sn_add_to_fanin_list(list.data(), 99, 0, 1), 0) << "a 42nd source";
  std::array<sn_ram_fanin_entry, 21> ram{};
  for (int k = 0; k < 21; ++k) ASSERT_EQ(sn_add_to_ram_fanin_list(ram.data(), 30 + k, 0), 1);
  EXPECT_EQ(sn_add_to_ram_fanin_list(ram.data(), 99, 0), 0) << "a 22nd source";
  EXPECT_EQ(sn_locate_in_ram_fanin_list(ram.data(), 30, 1), 0);
}

TEST_F(Lines, Picture) {
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  const std::string path = dir_.file("loads.txt");
  sn_dump_load_distribution_picture(path.c_str());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  char id[16];
  std::snprintf(id, sizeof id, "%d\t%s", gh_, gh_ < 1000 ? "\t" : "");
  const std::string want = std::string("Part number 1\n\n") +
                           "ID\t\tTYPE\tROW/COL\tINDEX\tFAN-IN POS\tL/T Pin\t\tL-PBUS\t0\t1\t2\t3\tR-PBUS\tR/B Pin\t\tRAM\n\n" +
                           id + "GH\t\t0\t\t0\t\t" + "1\t\t\t\t" + "0\t\t0\t\t" + "0\t0\t0\t1\t" + "\t0\t\t" + "\t0\t\t" + "0\n";
  EXPECT_EQ(text.str(), want);
}

// A second cell of LAB 3 reading the source: by its clock it adds no load
// (a control source counts once per LAB), by its data input it adds one
// (a data source counts once per cell).
TEST_F(Lines, ControlSourcesCountOncePerLabDataSourcesPerCell) {
  for (const bool data : {false, true}) {
    SCOPED_TRACE(data ? "data" : "clock");
    const std::int32_t second = cell(*b_, 26, data ? src_ : 0);
    db_rec<db_rdf>(second)->mux = db_rec<db_rdf>(dst_)->mux;
    db_rec<db_rdf>(second)->input_eqs[2] = b_->signal(src_);
    db_rec<db_rdf>(dst_)->input_eqs[2] = b_->signal(src_);
    ASSERT_TRUE(pass()) << sn_test::sent_text();
    const sn_load_distribution* r = sn_load_distribution_of(gh_, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->loads[5], data ? 2 : 1);
    sn_end();
    db_rec<db_rdf>(second)->mc = 0;
    db_rec<db_rdf>(second)->input_eqs[0] = db_rec<db_rdf>(second)->input_eqs[2] = 0;
  }
}

// A connection with the global flag ends on the fast row line it reaches;
// without the flag the search goes on to the LAB input, recording the line
// as an ordinary one.
TEST_F(Lines, TheGlobalFlagStopsAtAFastRowLine) {
  const std::int32_t clk = b_->input("clk", 1);
  const std::int32_t fast = at(b_->mux(SN_MT_FINPGH, {pia_}), 0, -1);
  const std::int32_t finp = at(b_->mux(SN_MT_FINP, {fast}, clk), -1, -1);
  db_rec<db_rdf>(dst_)->input_eqs[2] = b_->signal(clk);
  db_rec<db_rdf>(dst_)->rdf_bits |= RDFSYN;
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  const sn_load_distribution* r = sn_load_distribution_of(fast, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->global_only, 1);
  EXPECT_EQ(r->loads[5], 1);
  // Global loads only: the fast-line model, the one-load weight from the
  // right bus position (size - 3 = 6) to position 5.
  sn_route_context c;
  c.source = sn_resource_index(clk);
  c.destination = sn_resource_index(dst_);
  c.element = fast;
  c.previous_element = pia_;
  c.parent = finp;
  const float s = table(sn_ll_tlab_numerator_table, 3, 1) / (1.0f * 1.0f + 1.0f);
  EXPECT_EQ(sn_ll_fast_line(&c), sn_ll_final_delay(0, 3, s, table(sn_ll_coefficient_table, 3, 1)));
  sn_end();
  db_rec<db_rdf>(dst_)->rdf_bits &= ~RDFSYN;
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  r = sn_load_distribution_of(fast, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->global_only, 0);
  EXPECT_EQ(r->loads[5], 1);
  // One ordinary load: the row-line model, driven from the right bus position.
  sn_route_context c2;
  c2.source = sn_resource_index(clk);
  c2.destination = sn_resource_index(dst_);
  c2.element = fast;
  c2.previous_element = pia_;
  c2.parent = finp;
  EXPECT_EQ(sn_ll_fast_line(&c2), sn_ll_gh_or_hh(&c2));
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 0) << sn_test::sent_text();
}

// A right half-row line from column 2 into column 3: positions count from
// the middle, and a half line adds no distance for the middle.
TEST_F(Lines, HalfRowLineHasNoMiddleTerm) {
  const HalfRow h = half_row_line();
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  const sn_load_distribution* r = sn_load_distribution_of(h.hhr, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->size, 4 / 2 + 5);
  EXPECT_EQ(r->fanin_position, 2);
  EXPECT_EQ(r->loads[3], 1);
  sn_route_context c = half_row_context(h);
  const float s = table(sn_ll_tlab_numerator_table, 0, 1) / (1.0f * 1.0f + 1.0f);
  EXPECT_EQ(sn_ll_gh_or_hh(&c), sn_ll_final_delay(0, 0, s, table(sn_ll_coefficient_table, 0, 1)));
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 0) << sn_test::sent_text();
}

// A swap multiplexer in the left partner column 1 driving the right
// half-row line: the pass records the line driven at position 1 (column 1
// less the half's 2, plus 2), not at a pin end, and the line model, which
// reads the same position, agrees and takes distance 2 to column 3.
TEST_F(Lines, PartnerColumnSwapDrivesTheRightHalfRowLine) {
  const HalfRow h = half_row_line(1);
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  const sn_load_distribution* r = sn_load_distribution_of(h.hhr, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->fanin_position, 1);
  EXPECT_EQ(r->loads, (std::vector<std::int32_t>{0, 0, 0, 1, 0, 0, 0}));
  sn_route_context c = half_row_context(h);
  const float s = table(sn_ll_tlab_numerator_table, 0, 1) / (1.0f * 2.0f + 1.0f);
  EXPECT_EQ(sn_ll_gh_or_hh(&c), sn_ll_final_delay(0, 0, s, table(sn_ll_coefficient_table, 0, 2)));
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT) + sn_test::count_sent(SN_I_ASSERTION), 0) << sn_test::sent_text();
}

// A line driven elsewhere than the connection's source names both
// positions in full, within the 80 characters of the message: a right
// half-row line and a column line, each recorded as driven from its
// bottom pin end.
TEST_F(Lines, ASourceOffTheFaninPositionNamesBothPositions) {
  const HalfRow h = half_row_line();
  const std::int32_t gv = at(b_->mux(SN_MT_GV, {pia_}), -1, 0);
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  ASSERT_EQ(sn_create_load_distribution_table(gv, 0), 2 + 5);
  shell = std::make_unique<qls_cnf::CompileShell>();
  sn_route_context gv_context = gh_context();
  gv_context.element = gv;
  const struct {
    sn_route_context context;
    std::int32_t line;
    std::int32_t (*model)(sn_route_context*);
    std::string text;
  } cases[] = {{half_row_context(h), h.hhr, sn_ll_gh_or_hh, "LL GH/HH:Source col 2 is not fanin col R/B Pin of mux "},
               {gv_context, gv, sn_ll_gv_or_ram_gv, "LL GV:Source row 0 is not fanin row R/B Pin of mux "}};
  for (const auto& k : cases) {
    sn_routing_load_distributions[0][static_cast<std::size_t>(k.line - sn_first_mux)]->fanin_position = 5;
    sn_route_context c = k.context;
    EXPECT_EQ(k.model(&c), 0);
    ASSERT_FALSE(shell->texts().empty());
    EXPECT_NE(shell->texts().back().find(k.text + std::to_string(k.line) + "\n"), std::string::npos)
        << shell->texts().back();
  }
}

// A connection whose line holds no load where it leaves names the column
// (the half line's own column on a right half-row line).
TEST_F(Lines, AMissingLoadNamesItsColumn) {
  const HalfRow h = half_row_line();
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  shell = std::make_unique<qls_cnf::CompileShell>();
  const struct {
    sn_route_context context;
    std::int32_t line;
    std::size_t position;
  } cases[] = {{gh_context(), gh_, 5}, {half_row_context(h), h.hhr, 3}};
  for (const auto& k : cases) {
    sn_route_context c = k.context;
    sn_routing_load_distributions[0][static_cast<std::size_t>(k.line - sn_first_mux)]->loads[k.position] = 0;
    EXPECT_EQ(sn_ll_gh_or_hh(&c), 0);
    ASSERT_FALSE(shell->texts().empty());
    EXPECT_NE(shell->texts().back().find("LL GH/HH:Load distribution table for " + std::to_string(k.line) +
                                         " does not have a load in column 3\n"),
              std::string::npos)
        << shell->texts().back();
  }
}

// Weave LABs feed their own cells locally: a source in the destination's
// LAB, or the cell itself, takes the LAB feedback (none for the cell
// itself) and no row line, and the pass records no load for it.
TEST_F(Lines, CellsOfOneLabFeedEachOtherWithoutRowLines) {
  const std::int32_t mate = cell(*b_, 2, src_);  // LAB 0, beside the source
  db_rec<db_rdf>(src_)->input_eqs[0] = b_->signal(src_);
  db_rec<db_rdf>(src_)->lut_inputs[0] = src_;
  ASSERT_TRUE(pass()) << sn_test::sent_text();
  const int s = sn_resource_index(src_), m = sn_resource_index(mate);
  EXPECT_EQ(sn_in_same_lab(s, m), 1);
  EXPECT_EQ(sn_calculate_feedback_delay(m, s, sn_resource[static_cast<std::size_t>(s)].kind, 0, 0, 0),
            sn_tm(s, SN_W(TRLF)) + sn_logic_cell_delay(s, m, 1, 0));
  EXPECT_EQ(sn_calculate_feedback_delay(s, s, sn_resource[static_cast<std::size_t>(s)].kind, 0, 0, 0),
            sn_logic_cell_delay(s, s, 1, 0));
  const sn_load_distribution* r = sn_load_distribution_of(gh_, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->load_count, 1) << "only the connection into LAB 3";
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT) + sn_test::count_sent(SN_I_NO_PATH), 0) << sn_test::sent_text();
}

}  // namespace
