// Routing cells on row/column parts, with the row/column engine's and the
// router's answers faked: fan-out splits, the cells the pin settings and
// carry chains ask for, and the analysis of where signals cannot leave
// their rows (marking cells, or reporting the user's assignments).

#include <utility>

#include "database/db.h"
#include "fit_testenv.h"
#include "logsyn/ls.h"

namespace {

bool horizontals_feed_every_row = false;
// Every peripheral record of the router's table; lines no row line drives
// have row -1.  Output enable 0 and clock 0 are the lines the tests use.
mux_periph_signal periph_records[MUX_PERIPH_KINDS][MUX_PERIPH_SIGNALS];
mux_periph_signal* periph_rows[MUX_PERIPH_KINDS][MUX_PERIPH_SIGNALS];
mux_periph_signal** periph_kinds[MUX_PERIPH_KINDS];
mux_periph_signal (&periph_lines)[MUX_PERIPH_SIGNALS] = periph_records[0];
mux_maf_device_data device_data{};

}  // namespace

// The router's and the engine's answers for these tests.
mux_maf_device_data* mux_get_maf_device_data_ptrs() { return &device_data; }
int mux_horizontals_feed_every_row() { return horizontals_feed_every_row ? 1 : 0; }
int mux_io_feeds_periphery(int) { return 0; }

namespace {

using fit_test::texts;

class FitRowCol : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    eq_of_pterms({pterm({1})});
    eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
    device_.part_mask = 0x480000;  // a Loom-like row/column part
    install();
    horizontals_feed_every_row = false;
    device_data = mux_maf_device_data{};
    for (int k = 0; k < MUX_PERIPH_KINDS; ++k) {
      for (int i = 0; i < MUX_PERIPH_SIGNALS; ++i) {
        periph_records[k][i] = mux_periph_signal{-1, nullptr, nullptr, 0};
        periph_rows[k][i] = &periph_records[k][i];
      }
      periph_kinds[k] = periph_rows[k];
    }
    periph_records[0][0].pin_row = 0;
    periph_records[1][0].pin_row = 0;
    device_data.periph = periph_kinds;
    fit_settings_value = fit_settings{FIT_SET_NORMAL_INSERTION | FIT_SET_ROW_PIN_INSERTION, 50, 100, 1};
  }
  void TearDown() override {
    fit_bme_free_tables();
    fit_settings_value = fit_settings{};
    fit_test::Env::TearDown();
  }
  void install() {
    device_.install();
    fit_ddf.aux_hdr.rows = 3;
    fit_ddf.aux_hdr.columns = 2;
  }
  // The 64-macrocell Basalt part: four LABs of 16 macrocells.
  void install_full_basalt() {
    device_.part_mask = 0x1080000;
    device_.labs = 4;
    device_.cells = 16;
    install();
  }
  // The model as the fitter builds it, with the engine's sub-record of
  // every cell and the rows that the user fixed.
  void start(const std::vector<std::pair<std::int32_t, int>>& user_rows = {}) {
    Fit_Init();
    fit_init_routing_lcells();
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      (*p)->bme = static_cast<fit_bme_cell*>(fit_alloc(sizeof(fit_bme_cell)));
    for (const auto& [id, row] : user_rows) cell(id)->bme->user_row = row;
    // Every cell sources a peripheral output enable.
    fit_bme_alloc_tables(0);
    fit_bme_periphery& periphery = *fit_bme_chip.periphery;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      periphery.source[FIT_BME_PERIPH_OE][periphery.count[FIT_BME_PERIPH_OE]++] = *p;
  }
  std::int32_t reader(const char* name, int slot, std::int32_t source, std::uint32_t bits = RDFMC | RDFCOM) {
    const std::int32_t id = rdf(name, bits);
    R(id)->input_eqs[slot] = eq({{source}});
    return id;
  }
  std::int32_t pin_in(const char* name) { return rdf(name, RDFPIN | RDFINP); }
  // A carry chain of two cells that read `in`: `head` borrows from `tail`.
  std::pair<std::int32_t, std::int32_t> chain(std::int32_t in) {
    const std::int32_t head = reader("head", 0, in);
    const std::int32_t tail = reader("tail", 0, in);
    R(head)->lender = tail;
    R(tail)->borrower = head;
    return {head, tail};
  }
  std::int32_t pin_out(const char* name, std::int32_t source) { return reader(name, 0, source, RDFPIN | RDFOUT); }
  // A bidirectional pin driven by `driver` and enabled by `enable`.
  std::int32_t bidir_pin(const char* name, std::int32_t driver, std::int32_t enable) {
    const std::int32_t io = reader(name, 0, driver, RDFPIN | RDFOUT | RDFIO);
    R(io)->input_eqs[10] = eq({{enable}});
    return io;
  }
  // How many of the fan-outs read each cell, in order of the cells.
  std::vector<int> shares(const std::vector<std::int32_t>& cells, const std::vector<std::int32_t>& fanouts) {
    std::vector<int> counts;
    for (std::int32_t c : cells) {
      int n = 0;
      for (std::int32_t f : fanouts) n += fit_rdf_found_in_eq(c, R(f)->input_eqs[0], 1);
      counts.push_back(n);
    }
    return counts;
  }
  std::vector<std::int32_t> routing_cells() {
    std::vector<std::int32_t> made;
    for (std::int32_t r = db_find_next_rdf(0, part_); r != 0; r = db_find_next_rdf(r, part_))
      if (R(r)->mode_bits & DB_RDF_ROUTING_CELL) made.push_back(r);
    return made;
  }
  bool marked(std::int32_t id, std::uint32_t flag) { return (cell(id)->cell_flags & flag) != 0; }
  // `n` input pins (named `names`, or all "oe"), each the output enable of
  // an output pin that one cell reading `a` drives.
  std::vector<std::int32_t> enable_pins(std::int32_t a, int n, const char* const* names = nullptr) {
    const std::int32_t d = reader("d", 0, a);
    std::vector<std::int32_t> enables;
    for (int k = 0; k < n; ++k) {
      enables.push_back(pin_in(names != nullptr ? names[k] : "oe"));
      const std::int32_t t = pin_out("t", d);
      R(t)->input_eqs[10] = eq({{enables.back()}});
    }
    return enables;
  }
};

// Ten logic fan-outs at a limit of four: three buffers taking 4, 3 and 3,
// or, where the source may keep a share, two copies taking 4 and 3.
TEST_F(FitRowCol, FanOutsAreSplitOverBuffersOrCopies) {
  struct Case {
    const char* what;
    std::uint32_t bits;
    bool fed_by_routing_cell;
    std::vector<int> shares;  // new cells in order, then the source
  };
  const Case cases[] = {
      {"a pin source: buffers", RDFPIN | RDFINP, false, {4, 3, 3, 0}},
      {"a register: copies", RDFMC | RDFCOM, false, {4, 3, 3}},
      {"a register fed by a routing cell: buffers", RDFMC | RDFCOM, true, {4, 3, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t src = rdf("src", c.bits);
    if (c.fed_by_routing_cell) {
      const std::int32_t feeder = rdf("feeder", RDFMC | RDFCOM);
      R(feeder)->mode_bits |= DB_RDF_ROUTING_CELL;
      R(src)->lut_inputs[0] = feeder;
    }
    std::vector<std::int32_t> fanouts;
    for (int k = 0; k < 10; ++k) fanouts.push_back(reader("f", 0, src));
    start();
    const std::int32_t last = db_get_last_record();
    EXPECT_EQ(fit_insert_lcell_to_split_fanout(src, 0, 4, 4, 0), 1);
    std::vector<std::int32_t> made;
    for (std::int32_t r : routing_cells())
      if (r >= last) made.push_back(r);
    made.push_back(src);
    EXPECT_EQ(shares(made, fanouts), c.shares);
    EXPECT_EQ(R(src)->use_count, static_cast<int>(c.shares.size()) - 1);
    next_chip();
  }
}

TEST_F(FitRowCol, ASignalAtItsLimitIsNotSplit) {
  const std::int32_t src = rdf("src", RDFMC | RDFCOM);
  for (int k = 0; k < 4; ++k) reader("f", 0, src);
  start();
  EXPECT_EQ(fit_insert_lcell_to_split_fanout(src, 0, 4, 4, 0), 0);
  EXPECT_TRUE(routing_cells().empty());
}

// A product term that a moved and a staying fan-out share is copied: the
// staying one still reads the source.
TEST_F(FitRowCol, ASharedTermIsCopiedForTheFanOutThatMoves) {
  const std::int32_t src = rdf("src", RDFPIN | RDFINP);
  const std::int32_t shared = pterm({src});
  const std::int32_t a = rdf("a", RDFMC | RDFCOM), b = rdf("b", RDFMC | RDFCOM);
  R(a)->input_eqs[0] = eq_of_pterms({shared});
  R(b)->input_eqs[0] = eq_of_pterms({shared});
  start();
  EXPECT_EQ(fit_insert_lcell_to_split_fanout(src, 0, 1, 1, 1), 1);
  const std::vector<std::int32_t> made = routing_cells();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(shares({made[0], made[1], src}, {a, b}), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(db_tail<std::int32_t>(db_rec<db_pterm>(shared))[0], src) << "the original term is untouched";
}

TEST_F(FitRowCol, ThePinSettingsPutCellsAtThePins) {
  struct Case {
    const char* what;
    int inputs, outputs, all_inputs, all_outputs;
    bool pinned_bidir_before, pinned_bidir_after, bidir_before, bidir_after, input_after, output_before;
  };
  const Case cases[] = {
      {"all inputs", 0, 0, 1, 0, false, true, false, true, true, false},
      {"inputs and outputs, pinned", 1, 1, 0, 0, true, true, false, false, false, false},
      {"all of both", 0, 0, 1, 1, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t in = pin_in("in");
    const std::int32_t out = pin_out("out", in);
    const std::int32_t pinned = reader("pinned", 0, in, RDFPIN | RDFOUT | RDFIO);
    R(pinned)->userpin = 1;
    const std::int32_t bidir = reader("bidir", 0, in, RDFPIN | RDFOUT | RDFIO);
    reader("reads", 0, pinned);
    reader("reads", 0, bidir);
    start();
    EXPECT_EQ(fit_insert_routing_cells_all(c.inputs, c.outputs, c.all_inputs, c.all_outputs), 1);
    auto was = [&](std::int32_t id, std::uint32_t bit) { return (R(id)->mode_bits & bit) != 0; };
    EXPECT_EQ(was(pinned, DB_RDF_WAS_BEFORE), c.pinned_bidir_before);
    EXPECT_EQ(was(pinned, DB_RDF_WAS_AFTER), c.pinned_bidir_after);
    EXPECT_EQ(was(bidir, DB_RDF_WAS_BEFORE), c.bidir_before);
    EXPECT_EQ(was(bidir, DB_RDF_WAS_AFTER), c.bidir_after);
    EXPECT_EQ(was(in, DB_RDF_WAS_AFTER), c.input_after);
    EXPECT_EQ(was(out, DB_RDF_WAS_BEFORE), c.output_before);
    next_chip();
  }
  device_.part_mask = 0x100;
  install();
  EXPECT_EQ(fit_insert_routing_cells_all(1, 1, 1, 1), 0) << "only on row/column parts";
}

TEST_F(FitRowCol, CarryOutCellsSeparateChainsFromTheirPins) {
  const std::int32_t in = pin_in("in");
  const auto [head, tail] = chain(in);
  const std::int32_t out = pin_out("out", head);
  R(out)->userpin = 2;
  start();
  EXPECT_EQ(fit_insert_routing_cells_carry(1), 1);
  EXPECT_TRUE(R(out)->mode_bits & DB_RDF_WAS_BEFORE);
  EXPECT_EQ(fit_insert_routing_cells_carry(1), 0) << "the second run finds every cell made";
}

// What the carry-out insertion would make is what it makes: the count the
// fitter's retry weighs against the part is the insertion's own.
TEST_F(FitRowCol, TheCarryOutCellsWantedAreTheCellsMade) {
  struct Case {
    const char* what;
    bool fixed;         // the pin the chain's head drives has a user pin
    int user_pins_only;
    bool shared;        // the chain's tail enables that same pin
    bool constant;      // the pin's data is VCC (the head only enables it)
    int pins_before;    // pins given a cell in front of them
  };
  const Case cases[] = {
      {"a fixed pin", true, 1, false, false, 1},
      {"a pin left to the fitter, fixed pins only", false, 1, false, false, 0},
      {"a pin left to the fitter, every pin", false, 0, false, false, 1},
      {"one pin that two chain cells drive", true, 1, true, false, 1},
      {"a pin of constant data", true, 1, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t in = pin_in("in");
    const auto [head, tail] = chain(in);
    const std::int32_t out = pin_out("out", head);
    if (c.constant) {
      R(out)->input_eqs[0] = eq({{DB_VCC_ID}});
      R(out)->input_eqs[10] = eq({{head}});
    }
    if (c.shared) R(out)->input_eqs[10] = eq({{tail}});
    if (c.fixed) R(out)->userpin = 2;
    start();
    const int wanted = fit_carry_out_cells_wanted(c.user_pins_only);
    fit_insert_routing_cells_carry(c.user_pins_only);
    EXPECT_EQ(static_cast<int>(routing_cells().size()), wanted);
    EXPECT_EQ((R(out)->mode_bits & DB_RDF_WAS_BEFORE) != 0, c.pins_before > 0);
    Fit_Clean_Up();
    start();
    EXPECT_EQ(fit_carry_out_cells_wanted(c.user_pins_only), 0) << "every cell made is wanted no more";
    next_chip();
  }
}

// The retry after a pass that failed without carry-out cells makes them
// only where the part (8 logic cells) holds the chip with all of them; the
// carry-out setting itself makes them always, and the precheck then tells
// what the part lacks.
TEST_F(FitRowCol, TheRetryMakesCarryOutCellsOnlyWhereThePartHoldsThemAll) {
  struct Case {
    int others;  // logic cells beside the chain's two
    int retry;
    bool made;
  };
  const Case cases[] = {{5, 1, true}, {6, 1, false}, {6, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.others) + " other cells, retry " + std::to_string(c.retry));
    const std::int32_t in = pin_in("in");
    const auto [head, tail] = chain(in);
    const std::int32_t out = pin_out("out", head);
    R(out)->userpin = 2;
    for (int k = 0; k < c.others; ++k) reader("other", 0, in);
    start();
    ASSERT_EQ(fit_carry_out_cells_wanted(1), 1) << "the pin's cell";
    fit_test::messages().clear();
    EXPECT_EQ(fit_insert_routing_cells_carry_out(1, c.retry), c.made ? 1 : 0);
    EXPECT_EQ(routing_cells().empty(), !c.made);
    EXPECT_EQ((R(out)->mode_bits & DB_RDF_WAS_BEFORE) != 0, c.made);
    if (!c.made) {
      EXPECT_EQ(texts(FIT_D_TEXT), std::vector<std::string>{
                                       "Cells after chain outputs: 1, with them the chip's 9 logic cells are more than "
                                       "the part's 8 -- the pass goes on without them"});
    }
    next_chip();
  }
}

TEST_F(FitRowCol, APinOverItsRowFanOutLimitGetsACellAfterIt) {
  // limit: 2 columns x 4 cells x 50 %
  for (int fanouts : {4, 5}) {
    SCOPED_TRACE(fanouts);
    const std::int32_t p = pin_in("p");
    for (int k = 0; k < fanouts; ++k) reader("f", 0, p);
    start({{p, 1}});
    fit_lcell_high_fanout();
    EXPECT_EQ(marked(p, FIT_CELL_INSERT_AFTER), fanouts > 4);
    next_chip();
  }
}

// Sources in rows A, B, B: the chain goes to row B and the source in A gets
// a routing cell after it; with horizontal lines in every row, none.
TEST_F(FitRowCol, TheChainGoesToTheRowOfMostSources) {
  for (bool horizontals : {false, true}) {
    SCOPED_TRACE(horizontals);
    horizontals_feed_every_row = horizontals;
    const std::int32_t a = pin_in("a"), b = pin_in("b"), c = pin_in("c");
    const std::int32_t reg = rdf("reg", RDFMC | RDFCOM);
    R(reg)->input_eqs[0] = eq({{a, b, c}});
    start({{a, 1}, {b, 2}, {c, 2}});
    EXPECT_EQ(fit_lcell_mark_multi_row_cells(0), horizontals ? 0 : 1);
    EXPECT_EQ(marked(a, FIT_CELL_INSERT_AFTER), !horizontals);
    EXPECT_FALSE(marked(b, FIT_CELL_INSERT_AFTER));
    EXPECT_FALSE(marked(c, FIT_CELL_INSERT_AFTER));
    next_chip();
  }
}

TEST_F(FitRowCol, ReportModeNamesTheAssignmentsAndMarksNothing) {
  struct Case {
    const char* what;
    msg_id id;
    const char* text;
  };
  const Case cases[] = {
      {"sources in two rows", FIT_E_ROW_SOURCES, "'reg' is fed by 'a' in row A and by 'b' in row B"},
      {"a source and an output in other rows", FIT_E_ROW_SOURCE_OUTPUT,
       "'reg' is fed by 'a' in row A but drives output pin 'o' in row B"},
      {"a register and its source in other rows", FIT_E_ROW_SOURCE,
       "'reg' is assigned to row B, but its source 'a' is assigned to row A"},
      {"a register and its output in other rows", FIT_E_ROW_OUTPUT, "'reg' in row A cannot drive output pin 'o' in row B"},
      {"outputs in two rows", FIT_E_ROW_CHAIN, "'o' is assigned to row B, but its chain of cells must be placed in row A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit_test::messages().clear();
    const std::int32_t a = pin_in("a"), b = pin_in("b");
    const std::int32_t reg = rdf("reg", RDFMC | RDFCOM);
    const std::int32_t o = pin_out("o", reg);
    const std::int32_t o2 = pin_out("o2", reg);
    std::vector<std::pair<std::int32_t, int>> rows;
    if (c.id == FIT_E_ROW_SOURCES) {
      R(reg)->input_eqs[0] = eq({{a, b}});
      rows = {{a, 1}, {b, 2}};
    } else if (c.id == FIT_E_ROW_SOURCE_OUTPUT) {
      R(reg)->input_eqs[0] = eq({{a}});
      rows = {{a, 1}, {o, 2}};
    } else if (c.id == FIT_E_ROW_SOURCE) {
      R(reg)->input_eqs[0] = eq({{a}});
      rows = {{a, 1}, {reg, 2}};
    } else if (c.id == FIT_E_ROW_OUTPUT) {
      rows = {{reg, 1}, {o, 2}};
    } else {
      rows = {{o2, 1}, {o, 2}};
    }
    start(rows);
    EXPECT_EQ(fit_lcell_mark_multi_row_cells(1), 1);
    EXPECT_EQ(texts(c.id), std::vector<std::string>{c.text});
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      EXPECT_FALSE((*p)->cell_flags & (FIT_CELL_INSERT_AFTER | FIT_CELL_INSERT_BEFORE)) << (*p)->name;
    next_chip();
  }
}

// A dedicated input driving output enables of pins: legal only while the
// peripheral lines its row drives are not all taken.
TEST_F(FitRowCol, PeripheralLinesAreMarkedAsTheyAreUsed) {
  const int v = device_.first_dedicated() + 1;
  device_.vp[static_cast<std::size_t>(v)].mask = 0x4;  // a dedicated input that is no I/O pin
  const std::int32_t oe = rdf("oe", RDFPIN | RDFINP | RDFGLOE_SOURCE);
  R(oe)->userpin = v;
  const std::int32_t out1 = reader("out1", 10, oe, RDFPIN | RDFOUT | RDFGLOE_CELL);
  const std::int32_t out2 = reader("out2", 10, -oe, RDFPIN | RDFOUT | RDFGLOE_CELL);
  start();
  ASSERT_NE(fit_list_length(cell(oe)->direct_olist), 0) << "the output enables arrive directly";
  periph_lines[0] = mux_periph_signal{device_.vp[static_cast<std::size_t>(v)].row, nullptr, nullptr, 0};
  fit_init_mux_peripheral_signals();
  EXPECT_EQ(fit_bme_pin_feeds_periph_legal(cell(oe)), 0) << "one line, two senses";
  EXPECT_EQ(periph_lines[0].used, 1);
  (void)out1;
  (void)out2;
}

// A peripheral-signal source whose macrocells sit away from the periphery
// position: report mode names it and its output pin, mark mode puts a cell
// in front of that pin.
TEST_F(FitRowCol, PeripheralSourcesAwayFromThePeripheryPosition) {
  for (int report : {1, 0}) {
    SCOPED_TRACE(report);
    fit_test::messages().clear();
    device_.vp[2].cell_index = 1;
    const std::int32_t src = rdf("src", RDFMC | RDFCOM);
    const std::int32_t out = pin_out("out", src);
    R(out)->userpin = 1;
    start();
    std::int32_t columns[2] = {2, 2};
    cell(src)->bme->legal_vpins = columns;
    EXPECT_EQ(fit_lcell_bad_legal_mcells(report), report ? FIT_USER : 0);
    EXPECT_EQ(texts(FIT_E_PERIPH_MCELL).size(), report ? 1u : 0u);
    EXPECT_EQ(marked(out, FIT_CELL_INSERT_BEFORE), report == 0);
    columns[1] = 1;  // one column reaches the pin from the periphery position
    cell(out)->cell_flags &= ~FIT_CELL_INSERT_BEFORE;
    EXPECT_EQ(fit_lcell_bad_legal_mcells(report), 0);
    EXPECT_FALSE(marked(out, FIT_CELL_INSERT_BEFORE));
    cell(src)->bme->legal_vpins = nullptr;
    next_chip();
  }
}

TEST_F(FitRowCol, MarkedCellsGetTheirCellsAndNothingTwice) {
  const std::int32_t a = pin_in("a"), b = pin_in("b"), c = pin_in("c");
  const std::int32_t reg = rdf("reg", RDFMC | RDFCOM);
  R(reg)->input_eqs[0] = eq({{a, b, c}});
  start({{a, 1}, {b, 2}, {c, 2}});
  EXPECT_EQ(fit_insert_routing_where_needed(), 1);
  EXPECT_TRUE(R(a)->mode_bits & DB_RDF_WAS_AFTER);
  EXPECT_EQ(routing_cells().size(), 1u);
  EXPECT_EQ(texts(FIT_D_TEXT).back(), "Auto Lcells:    1   0   0  (total = 1)");
  Fit_Clean_Up();
  start({{a, 1}, {b, 2}, {c, 2}});
  EXPECT_EQ(fit_insert_routing_where_needed(), 0) << "the cell is there already";
  EXPECT_EQ(routing_cells().size(), 1u);
}

}  // namespace

namespace {

// A Basalt pin's read-back reaches its own row alone.  A bidirectional pin
// read by more cells than its clique holds (8 on a part of 2 columns of 16
// cells) gets a relay after it while the part has a macrocell for one
// (beside the relays that output enables from input pins need); without
// that macrocell its clique keeps every reader in the driver's row.
// Loom pins, whose read-back reaches other rows, get neither.
TEST_F(FitRowCol, ABasaltPinReadInManyPlacesIsRelayedOrKeptInItsRow) {
  struct Row {
    std::uint32_t mask;
    int readers, fillers;  // fillers: logic cells besides the driver and the readers
    bool pin_enable;       // the pin's enable an input pin (the part has no global one), else the driver
    bool relay, one_row;
  };
  const Row rows[] = {
      {0x1080000, 6, 0, true, false, true},    // driver and readers fill 7 of the clique's 8
      {0x1080000, 7, 0, true, true, false},    // 8: a relay
      {0x1080000, 7, 55, false, true, false},  // the relay takes the last macrocell
      {0x1080000, 7, 55, true, false, true},   // the enable's relay takes it: one row
      {0x1080000, 7, 56, false, false, true},  // the part is full: one row
      {0x1080000, 32, 31, false, true, false},  // full, but the driver's row holds 31 readers: a relay all the same
      {0x480000, 7, 0, true, false, false},    // Loom
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.mask << std::dec << " " << r.readers << " " << r.fillers
                                    << " " << r.pin_enable);
    device_.part_mask = r.mask;
    device_.labs = 4;
    device_.cells = 16;
    install();
    const std::int32_t a = pin_in("a"), oe = pin_in("oe");
    const std::int32_t driver = reader("d", 0, a);
    const std::int32_t io = bidir_pin("io", driver, r.pin_enable ? oe : driver);
    std::vector<std::int32_t> readers;
    for (int k = 0; k < r.readers; ++k) readers.push_back(reader("r", 0, io));
    for (int k = 0; k < r.fillers; ++k) reader("f", 0, a);
    // No cell sources a peripheral signal here.
    auto begin = [&] {
      start();
      fit_bme_chip.periphery->count[FIT_BME_PERIPH_OE] = 0;
    };
    begin();
    fit_lcell_basalt_bidir();
    EXPECT_EQ(marked(io, FIT_CELL_INSERT_AFTER), r.relay);
    // A pin enable gets its own relay besides (the part has no global
    // output-enable pin).
    fit_insert_routing_where_needed();
    std::vector<std::int32_t> relays;
    for (std::int32_t x : routing_cells())
      if (fit_rdf_found_in_eq(io, R(x)->input_eqs[0], 1)) relays.push_back(x);
    ASSERT_EQ(relays.size(), r.relay ? 1u : 0u);
    EXPECT_EQ(routing_cells().size(), relays.size() + (r.mask == 0x1080000 && r.pin_enable ? 1u : 0u));
    Fit_Clean_Up();
    begin();
    fit_init_cliques();
    const fit_cell* group = cell(driver)->clique;
    bool together = true;
    for (std::int32_t x : readers) together &= cell(x)->clique != cell(x) && cell(x)->clique == group;
    EXPECT_EQ(together, r.one_row);
    if (r.relay)
      EXPECT_TRUE(cell(relays[0])->clique == group && group != cell(driver))
          << "the relay stays beside the driver";
    next_chip();
  }
}

}  // namespace

namespace {

// On Basalt the input pins that drive output enables beyond the part's one
// global output-enable pin get a relay each, the first keeping the global
// pin, or the pin the user put there; the pin of a global clock or clear,
// which sits on that kind's dedicated pin, is relayed whatever is left.
TEST_F(FitRowCol, BasaltEnablesFromInputPinsBeyondTheGlobalPinAreRelayed) {
  struct Row {
    std::uint32_t mask;
    int enables;
    int user_on_global;  // the enable (from 0) the user put on the global pin, -1 none
    std::vector<bool> relayed;
    int clock = -1;  // the enable that is also a global clock (or clear), -1 none
    bool clear = false;
  };
  const Row rows[] = {
      {0x1080000, 1, -1, {false}},
      {0x1080000, 3, -1, {false, true, true}},
      {0x1080000, 2, 1, {true, false}},
      {0x480000, 2, -1, {false, false}},  // Loom
      {0x1080000, 1, -1, {true}, 0},
      {0x1080000, 2, -1, {true, false}, 0},
      {0x1080000, 3, -1, {false, true, true}, 1},
      {0x1080000, 2, -1, {true, false}, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.mask << std::dec << " " << r.enables << " "
                                    << r.user_on_global << (r.clear ? " clear " : " clock ") << r.clock);
    device_.part_mask = r.mask;
    install();
    const int global = device_.first_dedicated() + 1;
    device_.vp[static_cast<std::size_t>(global)].mask |= GE_VP_GOE;
    const std::int32_t a = pin_in("a");
    const std::vector<std::int32_t> enables = enable_pins(a, r.enables);
    if (r.user_on_global >= 0) R(enables[static_cast<std::size_t>(r.user_on_global)])->userpin = global;
    if (r.clock >= 0) {
      // The pin clocks (or clears) a register from the global line.
      const std::int32_t clock = enables[static_cast<std::size_t>(r.clock)];
      R(clock)->rdf_bits |= r.clear ? RDFGLCLR_SOURCE : RDFCLK;
      R(reader("q", r.clear ? 3 : 2, clock, RDFMC | (r.clear ? RDFGLCLR_CELL : RDFSYN)))->input_eqs[0] =
          eq({{a}});
    }
    start();
    fit_lcell_basalt_enables();
    std::vector<bool> relayed;
    for (std::int32_t e : enables) relayed.push_back(marked(e, FIT_CELL_INSERT_AFTER));
    EXPECT_EQ(relayed, r.relayed);
    next_chip();
  }
}

}  // namespace

// The global output-enable pins that Basalt input pins take once the
// relays are in: each of them leaves the row whose macrocell also feeds its
// peripheral line one output-enable source less.
TEST_F(FitRowCol, BasaltEnablesFromInputPinsTakeTheGlobalPins) {
  struct Row {
    std::uint32_t mask;
    int enables;
    bool clock;  // the first enable also clocks a register from the global line
    int taken;
  };
  const Row rows[] = {
      {0x1080000, 0, false, 0}, {0x1080000, 1, false, 1}, {0x1080000, 3, false, 1},
      {0x1080000, 1, true, 0},  {0x1080000, 2, true, 1},  {0x480000, 2, false, 0},  // Loom
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.mask << std::dec << " " << r.enables << (r.clock ? " clock" : ""));
    device_.part_mask = r.mask;
    install();
    device_.vp[static_cast<std::size_t>(device_.first_dedicated() + 1)].mask |= GE_VP_GOE;
    const std::int32_t a = pin_in("a");
    const std::vector<std::int32_t> enables = enable_pins(a, r.enables);
    if (r.clock) {
      R(enables[0])->rdf_bits |= RDFCLK;
      R(reader("q", 2, enables[0], RDFMC | RDFSYN))->input_eqs[0] = eq({{a}});
    }
    start();
    EXPECT_EQ(fit_basalt_global_enable_pins_in_use(), r.taken);
    next_chip();
  }
}

namespace {

// Where the relays of Basalt output enables from input pins beyond the
// global output-enable pin are what the full part has no room for, the
// precheck names those pins and the figures with the relays; where the
// design's own cells are too many it says that.
TEST_F(FitRowCol, ABasaltPartFullBeforeItsEnableRelaysNamesThePins) {
  struct Row {
    int enables, own;  // own: the design's logic cells
    msg_id message;
    const char* text;
    bool clock = false;  // the first enable pin is also the global clock
  };
  const Row rows[] = {
      {2, 64, FIT_E_ENABLE_RELAY,
       "Input pin 'oe1' drives output enables beyond the 1 that the part's global output-enable pins carry and "
       "reaches the output-enable lines only through a logic cell: with it the design needs 65 logic cells, but "
       "the part has 64"},
      {3, 63, FIT_E_ENABLE_RELAYS,
       "Input pins 'oe1' and 'oe2' drive output enables beyond the 1 that the part's global output-enable pins carry "
       "and reach the output-enable lines only through a logic cell each: with them the design needs 65 logic "
       "cells, but the part has 64"},
      {2, 65, FIT_E_MACROCELLS, "The design needs 66 logic cells, but the part has 64"},
      {2, 63, 0, nullptr},  // the relay takes the last macrocell
      // The clock's pin takes a relay although the global output-enable pin
      // is free.
      {1, 64, FIT_E_GLOBAL_PIN_RELAY,
       "Input pin 'oe0' clocks or clears registers from its dedicated pin and reaches the output-enable lines only "
       "through a logic cell: with it the design needs 65 logic cells, but the part has 64",
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.enables << " enables, " << r.own << " cells");
    fit_test::messages().clear();
    install_full_basalt();
    const int global = device_.first_dedicated() + 1;
    device_.vp[static_cast<std::size_t>(global)].mask |= GE_VP_GOE;
    static const char* const names[] = {"oe0", "oe1", "oe2"};
    const std::int32_t a = pin_in("a");
    const std::vector<std::int32_t> enables = enable_pins(a, r.enables, names);
    if (r.clock) {
      R(enables[0])->rdf_bits |= RDFCLK;
      R(reader("q", 2, enables[0], RDFMC | RDFSYN))->input_eqs[0] = eq({{a}});
    }
    for (start(); fit_logic_cells_in_use() < r.own; start()) {
      Fit_Clean_Up();
      reader("f", 0, a);
    }
    ASSERT_EQ(fit_logic_cells_in_use(), r.own);
    fit_insert_routing_where_needed();
    Fit_Clean_Up();
    start();
    EXPECT_EQ(fit_basalt_relayed_enable_pins().size(), static_cast<std::size_t>(r.clock ? 1 : r.enables - 1));
    fit_print_flag = 2;
    EXPECT_EQ(Fit_Precheck(), r.text != nullptr ? FIT_BAD : FIT_GOOD);
    if (r.text != nullptr) EXPECT_EQ(texts(r.message), std::vector<std::string>{r.text});
    // Each refusal is followed by the design signals that take the most cells.
    EXPECT_EQ(texts(FIT_M_LARGEST_SIGNALS).size(), r.text != nullptr ? 1u : 0u);
    if (r.message != FIT_E_MACROCELLS) EXPECT_TRUE(texts(FIT_E_MACROCELLS).empty());
    Fit_Clean_Up();
    next_chip();
  }
}

}  // namespace

namespace {

// A read-back relay that a full part has no macrocell for: the precheck
// names the pin, its readers and the row's room beside the driver.
TEST_F(FitRowCol, ABasaltReadBackBeyondARowOnAFullPartNamesThePin) {
  install_full_basalt();
  const std::int32_t a = pin_in("a");
  const std::int32_t driver = reader("d", 0, a);
  const std::int32_t io = bidir_pin("io", driver, driver);
  for (int k = 0; k < 35; ++k) reader("r", 0, io);
  for (int k = 0; k < 28; ++k) reader("f", 0, a);
  start();
  fit_bme_chip.periphery->count[FIT_BME_PERIPH_OE] = 0;
  ASSERT_EQ(fit_logic_cells_in_use(), 64);
  fit_insert_routing_where_needed();
  Fit_Clean_Up();
  start();
  const std::vector<fit_basalt_readback> relays = fit_basalt_needed_readback_relays();
  ASSERT_EQ(relays.size(), 1u);
  EXPECT_EQ(relays[0].readers, 35);
  fit_print_flag = 2;
  EXPECT_EQ(Fit_Precheck(), FIT_BAD);
  EXPECT_EQ(texts(FIT_E_READBACK_RELAY),
            std::vector<std::string>{"The read-back of bidirectional pin 'io' has 35 readers, more than the 31 cells "
                                     "its driver's row holds beside the driver, and reaches the other rows only "
                                     "through a logic cell: with it the design needs 65 logic cells, but the part "
                                     "has 64"});
  EXPECT_TRUE(texts(FIT_E_MACROCELLS).empty());
  Fit_Clean_Up();
}

}  // namespace

namespace {

// Read-backs that a reader of one pin chains to another (the reader drives
// the second pin) keep both pins' drivers and readers in one row: where
// those are more than a row holds, the pin of more cells gets a relay on a
// full part too, and the precheck names the pins with the figures; pins
// whose read-backs share no cell, or a chain a row holds, keep their rows.
TEST_F(FitRowCol, ABasaltChainOfReadBacksBeyondARowGetsARelay) {
  struct Row {
    const char* what;
    int first, second;  // the readers of io0 and of io1
    bool chained;       // a reader of io0 drives io1, else a cell of its own
    bool relay;
  };
  const Row rows[] = {
      {"a chain beyond a row", 20, 15, true, true},
      {"the second pin the larger", 10, 25, true, true},
      {"no chain", 20, 15, false, false},
      {"a chain a row holds", 16, 15, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fit_test::messages().clear();
    install_full_basalt();
    const std::int32_t a = pin_in("a");
    const std::int32_t d0 = reader("d0", 0, a);
    const std::int32_t io0 = bidir_pin("io0", d0, d0);
    std::vector<std::int32_t> first;
    for (int k = 0; k < r.first; ++k) first.push_back(reader("r", 0, io0));
    const std::int32_t d1 = r.chained ? first.back() : reader("d1", 0, a);
    const std::int32_t io1 = bidir_pin("io1", d1, d1);
    for (int k = 0; k < r.second; ++k) reader("s", 0, io1);
    auto begin = [&] {
      start();
      fit_bme_chip.periphery->count[FIT_BME_PERIPH_OE] = 0;
    };
    for (begin(); fit_logic_cells_in_use() < 64; begin()) {
      Fit_Clean_Up();
      reader("f", 0, a);
    }
    fit_lcell_basalt_bidir();
    const bool larger_first = r.first >= r.second;
    EXPECT_EQ(marked(io0, FIT_CELL_INSERT_AFTER), r.relay && larger_first);
    EXPECT_EQ(marked(io1, FIT_CELL_INSERT_AFTER), r.relay && !larger_first);
    fit_insert_routing_where_needed();
    Fit_Clean_Up();
    begin();
    const std::vector<fit_basalt_readback> relays = fit_basalt_needed_readback_relays();
    ASSERT_EQ(relays.size(), r.relay ? 1u : 0u);
    fit_print_flag = 2;
    EXPECT_EQ(Fit_Precheck(), r.relay ? FIT_BAD : FIT_GOOD);
    if (r.relay) {
      const int cells = 1 + r.first + r.second;
      EXPECT_EQ(relays[0].readers, cells);
      EXPECT_EQ(
          texts(FIT_E_READBACK_CHAIN_RELAY),
          std::vector<std::string>{
              "The read-backs of bidirectional pins 'io0' and 'io1' keep their " + std::to_string(cells) +
              " drivers and readers in one row, more than its 32 cells, and reach other "
              "rows only through a logic cell: with one the design needs 65 logic cells, "
              "but the part has 64"});
    }
    EXPECT_TRUE(texts(FIT_E_READBACK_RELAY).empty());
    EXPECT_TRUE(texts(FIT_E_MACROCELLS).empty());
    Fit_Clean_Up();
    next_chip();
  }
}

}  // namespace
