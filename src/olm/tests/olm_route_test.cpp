// The older router's routing run on LM0896J84 with LABs the fitter placed:
// a small design routes in two passes, every pin written back, every
// reservation count back to 0, and its multiplexer records pass the route
// checker against the part's old-flavour routing architecture; a LAB fed by
// more signals than it has inputs fails its cells with typed bad-mux-LAB
// entries and writes no record, and a later run that fits clears them; the
// chain-group fit test packs groups into bins as a brute-force packing does;
// records are written depth first with every element once, a cell asking
// for both polarities of a kind gets the true one first, and MUX_ALIGN_PIAS
// 2 moves a pair's lone signal or exchanges its two.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "genlib/app/ge_maf.h"
#include "mux/mux.h"
#include "mux_route_check.h"
#include "olm/olm_labpl.h"
#include "olm_testenv.h"

namespace {

using olm_part::Cell;
using olm_test::Env;

constexpr std::uint32_t kRouteInput = OLM_RDFINP | OLM_RDFPIN;
constexpr std::uint32_t kRouteOutput = OLM_RDFOUT | OLM_RDFPIN;

class OlmRoute : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    part_ = part_record("LM0896J84", "chip.pof");
    ASSERT_EQ(stops([&] { olm_init_device_info(part_, part_ddf("LM0896J84"), 0); }), "");
    periphery_ = std::make_unique<fit_periphery>();
    saved_services_ = mux_get_fitter_services();
    mux_fitter_services s = saved_services_;
    s.place_and_assign_pin = [](fit_cell* c, int vpin) { c->pin = vpin; };
    s.unassign_pin = [](fit_cell* c) { c->pin = 0; };
    mux_set_fitter_services(s);
  }
  void TearDown() override {
    olm_free_design_info();
    mux_set_fitter_services(saved_services_);
    Env::TearDown();
  }
  // A new database with the part and no cells, for a case of a table.
  void restart_design() {
    olm_free_design_info();
    db_end();
    ASSERT_EQ(db_begin(), 1);
    part_ = part_record("LM0896J84", "chip.pof");
    cells_.clear();
  }
  Cell& add(const std::string& name, std::uint32_t rdfbits, int row = 0, int col = 0) {
    cells_.push_back(std::make_unique<Cell>(name, rdfbits, row, col));
    Cell& c = *cells_.back();
    c.cell.rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    return c;
  }
  // Binds the cells and routes them without LAB placement; the result, or -1 when stopped.
  int route() {
    list_ = olm_part::cell_list(cells_);
    int result = -1;
    const std::string stop = stops([&] {
      olm_fitter_bme_periphery = periphery_.get();
      olm_init_design_info(list_.data(), nullptr);
      result = olm_route_design(0, 0);
    });
    EXPECT_EQ(stop, "");
    return result;
  }
  olm_cell* cell(const Cell& c) const { return olm_cell_of(&c.cell); }

  // Every node's reservation counts are back to 0 and none is below it.
  std::string reservations() const {
    std::string out;
    auto look = [&](const char* kind, int blocked, int avoid) {
      if (blocked != 0 || avoid != 0) out += std::string(kind) + " ";
    };
    for (int l = 0; l < olm_number_of_labs; ++l) {
      for (int i = 0; i < olm_number_of_mcells_per_lab; ++i)
        if (const olm_mcell* m = olm_mcell_array[l][i]) look("mcell", m->blocked, m->avoid);
      for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
        if (const olm_pia* p = olm_pia_array[l][i]) look("pia", 0, p->avoid);
    }
    for (int r = 0; r < olm_number_of_rows; ++r) {
      for (int i = 0; i < olm_number_of_gh_per_row; ++i)
        if (const olm_gh* g = olm_gh_array[r][i]) look("gh", g->blocked, g->avoid);
      for (int i = 0; i < olm_number_of_io_per_row; ++i)
        if (const olm_io* io = olm_row_io_array[r][i]) look("row io", io->blocked, io->avoid);
    }
    for (int c = 0; c < olm_number_of_columns; ++c) {
      for (int i = 0; i < olm_number_of_gv_per_column; ++i)
        if (const olm_gv* g = olm_gv_array[c][i]) look("gv", g->blocked, g->avoid);
      for (int i = 0; i < olm_number_of_io_per_column; ++i)
        if (const olm_io* io = olm_column_io_array[c][i]) look("column io", io->blocked, io->avoid);
      if (olm_col_info[c].total_gv < 0 || olm_col_info[c].total_io < 0) out += "column count ";
    }
    for (int l = 0; l < olm_number_of_labs; ++l)
      if (olm_lab_info[l].total_gh < 0) out += "lab count ";
    for (int r = 0; r < olm_number_of_rows; ++r)
      if (olm_row_info[r].inputs_used < 0) out += "row count ";
    return out;
  }

  // The route checker's problems with the records of the chip, against the
  // part's old-flavour routing architecture read independently.
  std::string checked_records() {
    const std::vector<std::uint8_t> image =
        qls_test::read_bytes(qls_test::bin_dir() + "/olm/" + std::string(olm_loaded_device) + ".maf");
    maf_record maf{};
    if (ge_parse_maf(&maf, image.data(), image.size(), 1, 0) != 0) return "unreadable routing architecture";
    const std::string problems = mux_route_check::text(mux_route_check::check_records(maf, part_));
    ge_close_maf(&maf);
    return problems;
  }

  // Two inputs, four macrocells over the rows and columns of a part of
  // `rows` x `columns` (one feeding its own row and another), a macrocell
  // driving an output pin.
  void small_design(int rows, int columns) {
    Cell& in_a = add("in_a", kRouteInput);
    Cell& in_b = add("in_b", kRouteInput);
    Cell& m0 = add("m0", OLM_RDFMC, 1, 1);
    Cell& m1 = add("m1", OLM_RDFMC, 2, std::min(3, columns));
    Cell& m2 = add("m2", OLM_RDFMC, rows, columns);
    Cell& m3 = add("m3", OLM_RDFMC, 1, 2);
    Cell& driver = add("driver", OLM_RDFMC, rows, columns - 1);
    Cell& out = add("out", kRouteOutput);
    in_a.feeds(m0);
    in_a.feeds(m1);
    in_b.feeds(m3);
    m0.feeds(m1);  // another row: over a column line
    m0.feeds(m3);  // the same row
    m1.feeds(m2);
    m3.feeds(m2);
    m2.feeds(driver);
    driver.feeds(out);
  }

  std::int32_t part_ = 0;
  std::vector<std::unique_ptr<Cell>> cells_;
  std::vector<fit_cell*> list_;
  std::unique_ptr<fit_periphery> periphery_;
  mux_fitter_services saved_services_;
};

TEST_F(OlmRoute, ASmallDesignRoutesInTwoPassesAndItsRecordsPassTheChecker) {
  small_design(3, 4);
  olm_test::project_settings()["OLM_DUMP_STATS"] = "on";
  ASSERT_EQ(route(), 0) << olm_test::problems();
  EXPECT_NE(olm_test::texts(OLM_D_DEBUG).find("made 2 passes through the cell list\n"), std::string::npos);
  EXPECT_NE(olm_test::texts(OLM_D_DEBUG).find("made 0 reassignments\n"), std::string::npos);
  EXPECT_EQ(olm_test::problems(), "Project chip sets OLM_DUMP_STATS to on for the older router\n");
  // The statistics: its tables add up (no debug line says otherwise) and are the golden ones.
  EXPECT_EQ(olm_test::texts(OLM_D_DEBUG).find("stats.dmp:"), std::string::npos) << olm_test::texts(OLM_D_DEBUG);
  const std::string stats = qls_test::read_file(project_.file("stats.dmp"));
  const std::string golden = qls_test::source_dir() + "/src/olm/tests/golden/stats_lm0896.dmp";
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, stats);
  EXPECT_EQ(stats, qls_test::read_file(golden));
  for (const auto& c : cells_) {
    const olm_cell* rc = cell(*c);
    EXPECT_TRUE(rc->mcell != nullptr || rc->io != nullptr) << c->name;
    EXPECT_NE(c->cell.pin, 0) << c->name << ": its pin written back";
    EXPECT_EQ(c->cell.bad_user_mux, 0) << c->name;
  }
  EXPECT_EQ(cell(*cells_[2])->mcell->row, 0);
  EXPECT_EQ(cell(*cells_[3])->mcell->column, 2);
  EXPECT_EQ(reservations(), "");

  olm_test::seen().clear();
  ASSERT_EQ(stops([] { olm_create_mux_records(); }), "");
  EXPECT_GT(db_record_count(DBRT_MUX_ELEMENT), 8);
  EXPECT_EQ(checked_records(), "");
  // Each cell's RDF names the record of its output's element.
  for (const auto& c : cells_) EXPECT_NE(db_rec<db_rdf>(c->cell.rdf_id)->mux, 0) << c->name;
}

TEST_F(OlmRoute, TheSmallDesignRoutesOnABasaltPartToo) {
  part_ = part_record("BS1064J44", "chip.pof");
  ASSERT_EQ(stops([&] { olm_init_device_info(part_, part_ddf("BS1064J44"), 0); }), "");
  small_design(2, 2);
  ASSERT_EQ(route(), 0) << olm_test::problems();
  EXPECT_NE(olm_test::texts(OLM_D_DEBUG).find("made 2 passes through the cell list\n"), std::string::npos);
  for (const auto& c : cells_) EXPECT_NE(c->cell.pin, 0) << c->name;
  EXPECT_EQ(reservations(), "");
  ASSERT_EQ(stops([] { olm_create_mux_records(); }), "");
  EXPECT_EQ(checked_records(), "");
}

TEST_F(OlmRoute, ASlateChipRoutesItsInputsAndMacrocellsWholeWith2x2MultiplexersUsedIgnoredOrAbsent) {
  // Dedicated inputs and macrocells feeding each other across the LABs of
  // the one row; no output pin (the old flavour of the Slate parts has no
  // path from a macrocell to its pin).
  struct Case {
    const char* part;
    int ignore_2x2;
  };
  for (const Case& c : {Case{"SL2064J68", 0}, Case{"SL2128J84", 1}, Case{"SL2128J84", 0}}) {
    SCOPED_TRACE(c.part);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    part_ = part_record(c.part, "chip.pof");
    cells_.clear();
    Cell& clk = add("clk", kRouteInput);
    Cell& ena = add("ena", kRouteInput);
    Cell& q0 = add("q0", OLM_RDFMC, 1, 1);
    Cell& q1 = add("q1", OLM_RDFMC, 1, 2);
    Cell& q2 = add("q2", OLM_RDFMC, 1, 4);
    clk.feeds(q0);
    clk.feeds(q1);
    ena.feeds(q2);
    q0.feeds(q1);
    q0.feeds(q2);
    q1.feeds(q2);
    q2.feeds(q0);
    list_ = olm_part::cell_list(cells_);
    int result = -1;
    ASSERT_EQ(stops([&] {
      result = olm_entry(part_, list_.data(), part_ddf(c.part), nullptr, periphery_.get(), 0, c.ignore_2x2);
    }), "");
    EXPECT_EQ(result, 0) << olm_test::problems();
    EXPECT_NE(olm_test::texts(OLM_D_DEBUG).find("made 2 passes through the cell list\n"), std::string::npos);
    for (const auto& cell : cells_) EXPECT_NE(cell->cell.pin, 0) << cell->name << ": its pin written back";
    EXPECT_EQ(checked_records(), "");
    EXPECT_GT(db_record_count(DBRT_MUX_ELEMENT), 10);
    if (c.ignore_2x2 == 0 && std::string(c.part) == "SL2128J84") {
      EXPECT_NE(olm_test::texts(OLM_D_DEBUG).find("set counts: size4 = "), std::string::npos);
      EXPECT_GT(db_record_count(DBRT_MUX_ELEMENT), 14) << "PIA inputs between the row lines and the PIAs";
    }
  }
}

TEST_F(OlmRoute, ANoBudget2x2SearchFailsTheCellsThatNeedIt) {
  olm_test::project_settings()["MUX_2X2_RECURSION_LIMIT"] = "0";
  part_ = part_record("SL2128J84", "chip.pof");
  Cell& clk = add("clk", kRouteInput);
  Cell& q0 = add("q0", OLM_RDFMC, 1, 1);
  Cell& q1 = add("q1", OLM_RDFMC, 1, 2);
  clk.feeds(q0);
  q0.feeds(q1);
  list_ = olm_part::cell_list(cells_);
  int result = -1;
  ASSERT_EQ(stops([&] { result = olm_entry(part_, list_.data(), part_ddf("SL2128J84"), nullptr, periphery_.get(), 0, 0); }),
            "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(db_record_count(DBRT_MUX_ELEMENT), 0);
  EXPECT_EQ(q0.cell.bad_user_mux, 1);
  const std::uint32_t entry = static_cast<std::uint32_t>(q0.cell.bad_mux_lab_list[0]);
  EXPECT_EQ((entry >> 8) & 0xFF, 1u);
  EXPECT_EQ(entry & 0xFF, 5u) << "the path into the LAB";
}

TEST_F(OlmRoute, AnOverfedLabFailsItsGroupWithTypedEntriesUntilARunFits) {
  // Every LAB has 24 inputs, and each column four column lines into the
  // LAB's row: 30 signals from other rows cannot all enter.
  std::vector<Cell*> inputs;
  Cell& sink = add("sink", OLM_RDFMC, 2, 2);
  for (int i = 0; i < 30; ++i) {
    Cell& m = add("m" + std::to_string(i), OLM_RDFMC, 1 + (i % 3 == 1 ? 2 : 0), 1 + (i % 4));
    m.feeds(sink);
    inputs.push_back(&m);
  }
  olm_test::project_settings()["OLM_DUMP_DESIGN"] = "ON";
  ASSERT_EQ(route(), 1);
  olm_test::project_settings().erase("OLM_DUMP_DESIGN");
  EXPECT_EQ(olm_test::problems(), "Project chip sets OLM_DUMP_DESIGN to ON for the older router\n");
  // The design dump (the chip's programming-file name with .dmp) shows the
  // cells that did not route, with their LAB entries.
  const std::string dump = qls_test::read_file(project_.file("chip.dmp"));
  EXPECT_NE(dump.find("PLACED              NO\n"), std::string::npos);
  const std::size_t failed_cell = dump.find("PLACED              NO\n");
  EXPECT_NE(dump.find("BAD_MUX_LAB_LIST.VALUE   " + std::to_string(olm_lab_info[cell(sink)->lab].device_lab), failed_cell),
            std::string::npos)
      << dump.substr(failed_cell == std::string::npos ? 0 : failed_cell, 1500);
  // Cells that found nothing free bumped others, and the bumped ones that
  // had nowhere else to go kept their nodes: every count is back where it
  // was, and the LAB inputs in use are those of the cells placed.
  EXPECT_EQ(olm_test::texts(OLM_D_DEBUG).find("made 0 reassignments"), std::string::npos);
  EXPECT_EQ(reservations(), "");
  int fed = 0, pias = 0;
  for (int i = 0; i < olm_number_of_cells; ++i)
    if (olm_cell_list[i]->mcell != nullptr || olm_cell_list[i]->io != nullptr) fed += olm_cell_list[i]->labs_fed;
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_number_of_pia_per_lab; ++i) pias += olm_pia_array[l][i]->source != nullptr ? 1 : 0;
  EXPECT_EQ(fed, pias);
  int failed = 0;
  const int sink_lab = olm_lab_info[cell(sink)->lab].device_lab;
  for (const Cell* m : inputs) {
    if (!m->cell.bad_user_mux) continue;
    ++failed;
    // Its one destination LAB: type 1 with the LAB's device number, the
    // path into the LAB (5) or the row lines (4) used up.
    const std::uint32_t entry = static_cast<std::uint32_t>(m->cell.bad_mux_lab_list[0]);
    EXPECT_EQ(static_cast<int>(entry >> 16), sink_lab) << m->name;
    EXPECT_EQ((entry >> 8) & 0xFF, 1u) << m->name;
    EXPECT_TRUE((entry & 0xFF) == 5 || (entry & 0xFF) == 4 || (entry & 0xFF) == 3) << m->name << " " << entry;
    EXPECT_EQ(cell(*m)->mcell, nullptr);
  }
  EXPECT_GE(failed, 6);

  // A second run with fewer signals (three a column, within its four column
  // lines) fits and clears every mark.
  olm_free_design_info();
  for (int i = 12; i < 30; ++i) {
    Cell& m = *inputs[static_cast<std::size_t>(i)];
    m.olist.assign(1, nullptr);
    m.cell.olist = m.olist.data();
  }
  sink.ilist.resize(13);
  sink.ilist[12] = nullptr;
  sink.cell.ilist = sink.ilist.data();
  ASSERT_EQ(route(), 0) << olm_test::problems();
  for (const Cell* m : inputs) {
    EXPECT_EQ(m->cell.bad_user_mux, 0) << m->name;
    EXPECT_TRUE(std::all_of(m->bad.begin(), m->bad.end(), [](std::int32_t e) { return e == 0; })) << m->name;
  }
}

TEST_F(OlmRoute, TheWholeChipRunWritesRecordsOnlyForARoutedChip) {
  Cell& in = add("in", kRouteInput);
  Cell& m0 = add("m0", OLM_RDFMC, 1, 1);
  in.feeds(m0);
  list_ = olm_part::cell_list(cells_);
  int result = -1;
  ASSERT_EQ(stops([&] { result = olm_entry(part_, list_.data(), olm_ddf, nullptr, periphery_.get(), 0, 0); }), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(db_record_count(DBRT_MUX_ELEMENT), 4) << "the input, its row line, the PIA; the macrocell";
  EXPECT_EQ(checked_records(), "");
  EXPECT_EQ(olm_cell_list, nullptr) << "the design is freed";

  // 30 signals into one LAB: no record at all.
  db_end();
  ASSERT_EQ(db_begin(), 1);
  part_ = part_record("LM0896J84", "chip.pof");
  cells_.clear();
  Cell& sink = add("sink", OLM_RDFMC, 2, 2);
  for (int i = 0; i < 30; ++i) add("m" + std::to_string(i), OLM_RDFMC, 1 + (i % 3 == 1 ? 2 : 0), 1 + (i % 4)).feeds(sink);
  list_ = olm_part::cell_list(cells_);
  ASSERT_EQ(stops([&] { result = olm_entry(part_, list_.data(), olm_ddf, nullptr, periphery_.get(), 0, 0); }), "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(db_record_count(DBRT_MUX_ELEMENT), 0);
}

TEST_F(OlmRoute, AClockSourceReachesItsPeripheralSignalWithTheRequestedPolarity) {
  Cell& src = add("src", OLM_RDFMC, 1, 1);
  Cell& in = add("in", kRouteInput);
  Cell& m0 = add("m0", OLM_RDFMC, 1, 2);
  in.feeds(src);
  src.feeds(m0);
  src.cell.periph = FIT_PERIPH_CLK_POS;
  periphery_->clock_cells[0] = &src.cell;
  periphery_->clock_count = 1;
  ASSERT_EQ(route(), 0) << olm_test::problems();
  int signals = 0;
  olm_each_signal_of(cell(src), [&](olm_peripheral_signal* s) {
    ++signals;
    EXPECT_EQ(s->source, cell(src));
  });
  EXPECT_EQ(signals, 1);
  EXPECT_EQ(reservations(), "");
  ASSERT_EQ(stops([] { olm_create_mux_records(); }), "");
  EXPECT_EQ(checked_records(), "");
  std::vector<int> used_as;
  for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0; id = db_find_next_record(id, DBRT_MUX_ELEMENT))
    if (db_rec<db_mux_element>(id)->info_type == OLM_PCLK) used_as.push_back(db_rec<db_mux_element>(id)->used_as);
  EXPECT_EQ(used_as, std::vector<int>{3});
}

TEST_F(OlmRoute, LabInputPairsAndTakenRowLinesScoreAsTheirTermsSay) {
  Cell& in = add("in", kRouteInput);
  Cell& m0 = add("m0", OLM_RDFMC, 1, 1);
  in.feeds(m0);
  list_ = olm_part::cell_list(cells_);
  olm_fitter_bme_periphery = periphery_.get();
  ASSERT_EQ(stops([&] { olm_init_design_info(list_.data(), nullptr); }), "");
  olm_reset_routing_info();
  olm_cell* c = cell(in);
  olm_pia* pair[2] = {olm_pia_array[0][0], olm_pia_array[0][1]};
  olm_cell* other = cell(m0);
  struct Case {
    int count0, count1;
    bool taken0, taken1;
    int avoid1;
    int score, blocked_by_pia;
  };
  const Case cases[] = {
      {0, 0, false, false, 0, 100 + 100 + 1000, 0},
      {7, 8, false, false, 0, 53 + 0 + 1000, 0},   // a count of 8 or more adds nothing
      {0, 1, true, false, 1, 90, 0},              // the free one is being vacated: no bonus
      {0, 0, true, true, 0, -1, 1},                // both held, neither can move
  };
  for (const Case& k : cases) {
    pair[0]->number_which_can_feed = k.count0;
    pair[1]->number_which_can_feed = k.count1;
    pair[0]->source = k.taken0 ? other : nullptr;
    pair[1]->source = k.taken1 ? other : nullptr;
    pair[0]->alternate = pair[1]->alternate = nullptr;
    pair[0]->avoid = 0;
    pair[1]->avoid = k.avoid1;
    c->blocked_by_pia = 0;
    int taken = 0;
    int score = 0;
    ASSERT_EQ(stops([&] { score = olm_pia_metric(pair, c, &taken); }), "");
    EXPECT_EQ(score, k.score) << k.count0 << " " << k.count1;
    EXPECT_EQ(c->blocked_by_pia, k.blocked_by_pia);
    EXPECT_EQ(taken, k.taken0 || k.taken1 ? 1 : 0);
  }
  pair[0]->source = pair[1]->source = nullptr;
  pair[1]->avoid = 0;

  // Four row lines of the row, all held: -1, one count in blocked_by_gh,
  // and cause 4 on the entries of the row's LABs.
  olm_gh* lines[4];
  for (int k = 0; k < 4; ++k) {
    lines[k] = olm_gh_array[0][k];
    lines[k]->source = other;
  }
  c->blocked_by_gh = 0;
  int score = 0;
  ASSERT_EQ(stops([&] { score = olm_gh_metric(lines, 0, c, 0, 1); }), "");
  EXPECT_EQ(score, -1);
  EXPECT_EQ(c->blocked_by_gh, 1);
  const std::uint32_t entry = static_cast<std::uint32_t>(in.cell.bad_mux_lab_list[0]);
  EXPECT_EQ(entry, static_cast<std::uint32_t>(olm_lab_info[0].device_lab << 16 | 1 << 8 | 4));
  for (olm_gh* g : lines) {
    EXPECT_EQ(g->metric, -1);
    EXPECT_EQ(g->blocked, 0);
    g->source = nullptr;
  }
  // A cell feeding no LAB scores 1 on any list.
  EXPECT_EQ(olm_gh_metric(lines, 0, other, 1, 0), 1);
}

// A row/column chip record for the LAB placement: which LABs are locked,
// and the physical places the placement writes back (1-based).
struct FakeChip {
  bool all_locked = false;
  std::map<std::pair<int, int>, std::pair<int, int>> physical;
  fit_periphery* periphery = nullptr;
  std::vector<std::unique_ptr<Cell>>* cells = nullptr;
};
FakeChip* fake_chip = nullptr;

TEST_F(OlmRoute, LabPlacementPlacesTheFitterLabsInTheirRowsAndTheRunRoutesOnThem) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "all locked" : "free");
    FakeChip chip;
    chip.all_locked = locked;
    chip.periphery = periphery_.get();
    chip.cells = &cells_;
    fake_chip = &chip;
    mux_fitter_services s = mux_get_fitter_services();
    s.chip_periphery = [](void*) { return fake_chip->periphery; };
    s.lab_locked = [](void*, int, int) { return fake_chip->all_locked ? 1 : 0; };
    s.set_physical_lab = [](void*, int r, int c, int pr, int pc) { fake_chip->physical[{r, c}] = {pr, pc}; };
    // The fitter's cells follow their LABs, as the engine's renumbering does.
    s.renumber_labs = [] {
      for (auto& c : *fake_chip->cells) {
        const auto it = fake_chip->physical.find({c->bme.row, c->bme.col});
        if (c->bme.row > 0 && c->bme.col > 0 && it != fake_chip->physical.end()) {
          c->bme.row = it->second.first;
          c->bme.col = it->second.second;
        }
      }
    };
    mux_set_fitter_services(s);
    // The router's cells go before the fitter cells they point back to.
    olm_free_design_info();
    cells_.clear();
    small_design(3, 4);
    list_ = olm_part::cell_list(cells_);
    int result = -1;
    olm_fitter_bme_periphery = nullptr;
    ASSERT_EQ(stops([&] {
      olm_init_design_info(list_.data(), &chip);
      result = olm_route_design(1, 0);
    }), "");
    EXPECT_EQ(result, 0) << olm_test::problems();
    const std::string debug = olm_test::texts(OLM_D_DEBUG);
    EXPECT_NE(debug.find("Kernighan-Lin took 0 hours 0 minutes 0 seconds"), std::string::npos);
    EXPECT_NE(olm_test::texts(OLM_D_PLACED), "") << "the placement is legal";
    // Every fitter LAB got a physical place of its own row, and no place twice.
    ASSERT_EQ(chip.physical.size(), 12u);
    std::set<std::pair<int, int>> places;
    for (const auto& [virtual_place, physical_place] : chip.physical) {
      EXPECT_EQ(physical_place.first, virtual_place.first);
      EXPECT_TRUE(physical_place.second >= 1 && physical_place.second <= 4);
      places.insert(physical_place);
      if (locked) {
        EXPECT_EQ(physical_place, virtual_place) << "an all-locked chip stays";
      }
    }
    EXPECT_EQ(places.size(), 12u);
    // The cells stand in the physical LABs of their fitter LABs.
    const olm_cell* m2 = cell(*cells_[4]);
    const auto moved = chip.physical.at({3, 4});
    EXPECT_EQ(m2->row + 1, moved.first);
    EXPECT_EQ(m2->column + 1, moved.second);
    EXPECT_EQ(m2->mcell->column, m2->column);
    EXPECT_EQ(reservations(), "");
    fake_chip = nullptr;
  }
}

TEST_F(OlmRoute, ThePlacementQualityWeighsViolationsOverSquaresOfUse) {
  for (int c = 0; c < olm_number_of_columns; ++c) {
    olm_col_info[c].max_gv_lines_used = 0;
    for (int r = 0; r < MAX_ROW; ++r) olm_col_info[c].max_gh_drivers_used[r] = 0;
  }
  olm_col_info[1].max_gh_drivers_used[0] = 3;
  olm_col_info[1].max_gh_drivers_used[1] = 1;
  olm_col_info[1].max_gv_lines_used = 4;
  for (int& k : olm_min_problem) k = 0;
  EXPECT_EQ(olm_qualify_one_placement(1), 26);
  olm_min_problem[OLM_GV_LINE_PROBLEM] = 1;
  EXPECT_EQ(olm_qualify_one_placement(1), 26 + 1048576);
  olm_min_problem[OLM_GV_LINE_PROBLEM] = 0;
  EXPECT_EQ(olm_qualify_one_placement(0), 0) << "the optimistic counts are all 0";
}

// The multiplexer records as a forest: every record's destinations were
// written after it, each destination's whole subtree before the next
// destination (depth first), and no routing element has two records, so a
// row line that a column line also reaches is written once.
std::string record_forest_problems() {
  std::string out;
  std::map<std::int32_t, std::vector<std::int32_t>> children;
  std::map<std::tuple<int, int, int, int>, int> elements;
  for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0; id = db_find_next_record(id, DBRT_MUX_ELEMENT)) {
    const db_mux_element* r = db_rec<db_mux_element>(id);
    if (++elements[{r->info_type, r->info_row, r->info_column, r->info_index}] == 2)
      out += "element " + std::to_string(r->info_type) + "/" + std::to_string(r->info_row) + "/" +
             std::to_string(r->info_column) + "/" + std::to_string(r->info_index) + " has two records\n";
    for (int i = 0; i < r->count; ++i) children[id].push_back(db_tail<std::int32_t>(r)[i]);
  }
  // The highest id in a record's subtree.
  std::function<std::int32_t(std::int32_t)> last = [&](std::int32_t id) {
    std::int32_t high = id;
    for (std::int32_t c : children[id]) high = std::max(high, last(c));
    return high;
  };
  for (const auto& [id, kids] : children) {
    std::int32_t after = id;
    for (std::int32_t c : kids) {
      if (c <= after) out += "record " + std::to_string(c) + " is not written after its elder siblings' subtrees\n";
      after = last(c);
    }
  }
  return out;
}

TEST_F(OlmRoute, RecordsAreWrittenDepthFirstWithEveryElementOnce) {
  small_design(3, 4);
  // m0 reaches rows 2 and 3 over its column line and its own row over its row line.
  Cell& far = add("far", OLM_RDFMC, 3, 1);
  cells_[2]->feeds(far);
  ASSERT_EQ(route(), 0) << olm_test::problems();
  ASSERT_EQ(stops([] { olm_create_mux_records(); }), "");
  EXPECT_EQ(checked_records(), "");
  EXPECT_EQ(record_forest_problems(), "");
  // The column line of m0 writes the row lines of the other rows; the one
  // its macrocell drives directly comes once, under the macrocell.
  const olm_cell* m0 = cell(*cells_[2]);
  const std::int32_t m0_record = db_rec<db_rdf>(cells_[2]->cell.rdf_id)->mux;
  ASSERT_NE(m0_record, 0);
  int row_lines = 0, column_lines = 0;
  for (int i = 0; i < db_rec<db_mux_element>(m0_record)->count; ++i) {
    const db_mux_element* d = db_rec<db_mux_element>(db_tail<std::int32_t>(db_rec<db_mux_element>(m0_record))[i]);
    row_lines += d->info_type == OLM_GH;
    column_lines += d->info_type == OLM_GV;
  }
  EXPECT_EQ(column_lines, 1) << "the other rows";
  EXPECT_EQ(m0->mcell->row, 0);
  // Its column line's record lists row lines of both other rows.
  std::set<int> rows;
  for (int i = 0; i < db_rec<db_mux_element>(m0_record)->count; ++i) {
    const db_mux_element* d = db_rec<db_mux_element>(db_tail<std::int32_t>(db_rec<db_mux_element>(m0_record))[i]);
    if (d->info_type != OLM_GV) continue;
    for (int k = 0; k < d->count; ++k) {
      const db_mux_element* g = db_rec<db_mux_element>(db_tail<std::int32_t>(d)[k]);
      if (g->info_type == OLM_GH) rows.insert(g->info_row);
    }
  }
  EXPECT_TRUE(rows.count(1) && rows.count(2)) << row_lines << " row lines under the macrocell itself";
}

TEST_F(OlmRoute, BothPolaritiesOfAKindGoToTwoSignalsAndAThirdIsAnInternalError) {
  for (const int listed : {2, 3}) {
    SCOPED_TRACE(listed);
    ASSERT_NO_FATAL_FAILURE(restart_design());
    *periphery_ = fit_periphery{};
    // The second row has three output-enable signals.
    Cell& src = add("src", OLM_RDFMC, 2, 1);
    Cell& in = add("in", kRouteInput);
    in.feeds(src);
    src.cell.periph = FIT_PERIPH_OE_POS | FIT_PERIPH_OE_NEG;
    for (int k = 0; k < listed; ++k) periphery_->oe_cells[k] = &src.cell;
    periphery_->oe_count = listed;
    ASSERT_EQ(route(), 0) << olm_test::problems();
    int signals = 0;
    olm_each_signal_of(cell(src), [&](olm_peripheral_signal*) { ++signals; });
    ASSERT_EQ(signals, listed);
    const std::string stop = stops([] { olm_create_mux_records(); });
    std::vector<int> used_as;
    for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0;
         id = db_find_next_record(id, DBRT_MUX_ELEMENT))
      if (db_rec<db_mux_element>(id)->info_type == OLM_POE) used_as.push_back(db_rec<db_mux_element>(id)->used_as);
    if (listed == 2) {
      EXPECT_EQ(stop, "");
      EXPECT_EQ(used_as, (std::vector<int>{1, 2})) << "true first, then inverted";
      EXPECT_EQ(checked_records(), "");
    } else {
      EXPECT_NE(stop.find("peripheral information is invalid"), std::string::npos) << stop;
      EXPECT_EQ(olm_test::last_stop().id, OLM_I_STATE);
      EXPECT_EQ(used_as, (std::vector<int>{1, 2, 0})) << "the third stays without a polarity";
    }
  }
}

// A macrocell's signal may go out on a second line that reaches the same
// peripheral signal (a second row line of its row taken for LAB inputs, or
// here a column line landing on a row line that feeds it): the signal is
// one record all the same, written once with its polarity, not again with
// the other polarity or as "peripheral information is invalid".
TEST_F(OlmRoute, APeripheralSignalReachedOnTwoLinesOfItsSourceIsWrittenOnce) {
  struct Case {
    const char* what;
    std::uint32_t periph;
    int listed;
    std::vector<int> used_as;
  };
  const Case cases[] = {
      {"one polarity", FIT_PERIPH_OE_POS, 1, {1}},
      {"both polarities", FIT_PERIPH_OE_POS | FIT_PERIPH_OE_NEG, 2, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(restart_design());
    *periphery_ = fit_periphery{};
    Cell& src = add("src", OLM_RDFMC, 2, 1);
    Cell& in = add("in", kRouteInput);
    in.feeds(src);
    src.cell.periph = c.periph;
    for (int k = 0; k < c.listed; ++k) periphery_->oe_cells[k] = &src.cell;
    periphery_->oe_count = c.listed;
    ASSERT_EQ(route(), 0) << olm_test::problems();
    olm_cell* source = cell(src);
    olm_peripheral_signal* first = nullptr;
    olm_each_signal_of(source, [&](olm_peripheral_signal* s) {
      if (first == nullptr) first = s;
    });
    ASSERT_NE(first, nullptr);
    // A free row line of another row that reaches the first signal, carried
    // there by one of the macrocell's column lines.
    bool second_line = false;
    for (olm_gv* gv : source->mcell->gv)
      for (int r = 0; gv != nullptr && r < olm_number_of_rows && !second_line; ++r)
        for (olm_gh* gh : gv->gh[r]) {
          if (second_line || gh == nullptr || gh->source != nullptr) continue;
          if (!olm_gh_feeds_peripheral_signal(gh, first)) continue;
          if (gv->source != nullptr && gv->source != source) continue;
          gv->source = source;
          gh->source = source;
          second_line = true;
        }
    ASSERT_TRUE(second_line) << "no second line reaches the signal";
    EXPECT_EQ(stops([] { olm_create_mux_records(); }), "");
    std::vector<int> used_as;
    for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0;
         id = db_find_next_record(id, DBRT_MUX_ELEMENT))
      if (db_rec<db_mux_element>(id)->info_type == OLM_POE) used_as.push_back(db_rec<db_mux_element>(id)->used_as);
    std::sort(used_as.begin(), used_as.end());
    EXPECT_EQ(used_as, c.used_as);
  }
}

TEST_F(OlmRoute, PiaFlippingMovesALoneSignalAndExchangesAPairsAndABadSettingWarns) {
  struct Case {
    const char* value;
    bool flips;
  };
  for (const Case& c : {Case{"2", true}, Case{"5", false}, Case{"0", false}}) {
    SCOPED_TRACE(c.value);
    ASSERT_NO_FATAL_FAILURE(restart_design());
    small_design(3, 4);
    ASSERT_EQ(route(), 0) << olm_test::problems();
    // Each used LAB input and its pair's other one, before the records.
    struct Used {
      olm_pia *pia, *other;
      olm_cell *source, *other_source;
    };
    std::vector<Used> used;
    for (int l = 0; l < olm_number_of_labs; ++l)
      for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
        if (olm_pia* p = olm_pia_array[l][i]; p != nullptr && p->source != nullptr && p->alternate != nullptr)
          used.push_back({p, p->alternate, p->source, p->alternate->source});
    ASSERT_FALSE(used.empty());
    olm_test::project_settings()["MUX_ALIGN_PIAS"] = c.value;
    ASSERT_EQ(stops([] { olm_create_mux_records(); }), "");
    olm_test::project_settings().erase("MUX_ALIGN_PIAS");
    EXPECT_EQ(olm_test::texts(OLM_W_BAD_VALUE) != "", std::string(c.value) == "5") << olm_test::problems();
    for (const Used& u : used) {
      if (!c.flips) {
        EXPECT_EQ(u.pia->source, u.source);
        continue;
      }
      EXPECT_EQ(u.other->source, u.source) << "the signal moved to the other input of its pair";
      EXPECT_EQ(u.pia->source, u.other_source) << "and the pair's other signal, if any, to this one";
    }
    EXPECT_EQ(checked_records(), "");
    EXPECT_EQ(record_forest_problems(), "");
  }
}

TEST_F(OlmRoute, AnEmptyDesignMakesOnePass) {
  ASSERT_EQ(route(), 0);
  EXPECT_NE(olm_test::texts(OLM_D_DEBUG).find("made 1 passes through the cell list\n"), std::string::npos);
}

// ---- The chain-group fit test -------------------------------------------------------------
// Whether the groups fit into the bins, each group into one bin, by trying
// every assignment.
bool brute_force_fit(const std::vector<int>& bins, const std::vector<int>& groups) {
  std::vector<int> room = bins;
  std::function<bool(std::size_t)> place = [&](std::size_t g) {
    if (g == groups.size()) return true;
    for (int& r : room)
      if (r >= groups[g]) {
        r -= groups[g];
        if (place(g + 1)) return true;
        r += groups[g];
      }
    return false;
  };
  return place(0);
}

int packs(const std::vector<int>& bins, const std::vector<int>& groups) {
  int b[MAX_MCELLS_PER_LAB + 1] = {};
  int g[MAX_MCELLS_PER_LAB + 1] = {};
  for (std::size_t i = 0; i < bins.size(); ++i) b[0] += b[i + 1] = bins[i];
  for (std::size_t i = 0; i < groups.size(); ++i) g[0] += g[i + 1] = groups[i];
  return olm_do_groups_fit_in_bins(b, g, static_cast<int>(bins.size()), static_cast<int>(groups.size()));
}

TEST(OlmBins, GroupsFitIntoBinsAsTheirCasesSay) {
  struct Case {
    std::vector<int> bins, groups;
    int fits;
  };
  const Case cases[] = {
      {{4, 2, 2}, {3, 2}, 1},   // 2 into 2 exactly, 3 into 4
      {{3, 3}, {2, 2, 2}, 0},   // equal totals, yet no bin holds two groups of 2
      {{3, 3}, {4, 2}, 0},      // a group longer than the largest bin
      {{5, 1, 1}, {3, 2}, 1},   // bins too small for any group are dropped
      {{8}, {}, 1},             // no other chain
      {{6, 2}, {3, 3, 2}, 1},
      {{4, 4}, {3, 3, 2}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(packs(c.bins, c.groups), c.fits) << ::testing::PrintToString(c.bins) << " "
                                                << ::testing::PrintToString(c.groups);
}

TEST(OlmBins, ThePackingSearchNeverClaimsAFitThatDoesNotExist) {
  // Every multiset of up to four bins and three groups of sizes 1 to 6: a
  // claimed fit is one a brute-force packing finds.
  std::vector<int> bins, groups;
  int claimed = 0, exists = 0;
  for (int mask = 0; mask < 6 * 6 * 6 * 6; ++mask) {
    bins.clear();
    for (int k = 0, m = mask; k < 4; ++k, m /= 6)
      if (m % 6) bins.push_back(m % 6);
    std::sort(bins.rbegin(), bins.rend());
    for (int gm = 1; gm < 7 * 7 * 7; ++gm) {
      groups.clear();
      for (int k = 0, m = gm; k < 3; ++k, m /= 7)
        if (m % 7) groups.push_back(m % 7);
      if (bins.empty() || groups.empty()) continue;
      const bool fit = brute_force_fit(bins, groups);
      const int answer = packs(bins, groups);
      exists += fit ? 1 : 0;
      claimed += answer;
      if (answer == 1) {
        EXPECT_TRUE(fit) << ::testing::PrintToString(bins) << " " << ::testing::PrintToString(groups);
      }
    }
  }
  EXPECT_GT(claimed, exists / 2);
}

}  // namespace
