// Prechecks and the placement check of the row/column engine, one crafted
// design per reason: too many periphery cells (E 10/79), each word of the
// peripheral-line check (E 10/144), LAB secondary signals (E 10/126),
// chained pins (E 10/147, 148), RAM blocks and RAM positions (E 10/28, 117,
// 55), chain length and chain signals (E 10/65, 66), the combined code, and
// the placement check's messages (E 10/3 per violation, E 10/67).

#include "database/db.h"
#include "fit_bme_testenv.h"

// The router's row queries: every row I/O reaches every LAB, and there is no
// device data or peripheral reach to consult.
int mux_horizontals_feed_every_row() { return 1; }
mux_maf_device_data* mux_get_maf_device_data_ptrs() { return nullptr; }
int mux_io_feeds_periphery(int) { return 0; }

namespace {

using fit_test::texts;

class FitBmePrecheck : public fit_bme_test::ModelEnv {
 protected:
  void SetUp() override {
    fit_bme_test::ModelEnv::SetUp();
    fit_bme_clock_index = fit_bme_clear_index = fit_bme_aload_index = fit_bme_ce_index = fit_bme_oe_index = 1;
  }
  void TearDown() override {
    fit_bme_clock_index = fit_bme_clear_index = fit_bme_aload_index = fit_bme_ce_index = fit_bme_oe_index = 1;
    fit_bme_test::ModelEnv::TearDown();
  }
  // A Loom-like chip: 2 rows of 4 LABs of 8, one section, per-LAB lines 2/2/2.
  void chip(std::uint32_t family = 0x400000, int ram_columns = 0) {
    device(2, 4, 8, ram_columns, {1, 1, 1, 1});
    fit_ddf.hdr.flags = family;
    fit_ddf.hdr.MaxLABIn = 22;
    fit_ddf.hdr.IONum = 8;
    fit_ddf.hdr.TotalDINum = 2;
    fit_ddf.aux_hdr.lab_clocks = fit_ddf.aux_hdr.lab_clears = fit_ddf.aux_hdr.lab_aloads = 2;
  }
  // n peripheral signals of a kind, each from a source of its own with the given flags.
  void periph_signals(int kind, int n, std::uint32_t source_bits = 0) {
    fit_bme_periphery& p = *fit_bme_chip.periphery;
    for (int k = 0; k < n; ++k) {
      fit_cell* s = core("s" + std::to_string(kind) + "_" + std::to_string(k));
      s->rdfbits |= source_bits;
      p.signal[kind][p.count[kind]] = 100 * kind + k + 1;
      p.source[kind][p.count[kind]++] = s;
    }
  }
  int code_of(const char* word) {
    int n = 0;
    for (const std::string& t : texts(FIT_E_PERIPH_SIGNALS)) n += t.find(std::string(": ") + word + " signals") != std::string::npos;
    return n;
  }
};

TEST_F(FitBmePrecheck, PeripheralLinesEachWord) {
  struct Case {
    const char* word;
    int oe, clk, clr, ce;
    std::uint32_t clk_bits, oe_bits;
    std::uint32_t family;
  };
  // Lines: 1 clock-only, 1 clear-only, 1 OE-only, 1 of each shared pair; 2 global and 2 array clocks.
  const Case cases[] = {
      {"Clock", 0, 5, 0, 0, RDFCLK, 0, 0x400000},
      {"global Clock", 0, 3, 0, 0, RDFCLK, 0, 0x400000},
      {"array Clock", 0, 3, 0, 0, 0, 0, 0x400000},
      {"Clear", 0, 0, 4, 0, 0, 0, 0x400000},
      {"Clock Enable", 0, 0, 0, 4, 0, 0, 0x400000},
      {"Output Enable", 5, 0, 0, 0, 0, 0, 0x400000},
      {"global Output Enable", 2, 0, 0, 0, 0, RDFGLOE_SOURCE, 0x1000000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.word);
    fit_test::messages().clear();
    cells_.clear();
    bmes_.clear();
    chip(k.family);
    ddf_aux_hdr& a = fit_ddf.aux_hdr;
    a.periph_clk = a.periph_clr = a.periph_oe = a.periph_oe_clk = a.periph_oe_clr = a.periph_clr_ce = a.periph_clk_ce =
        a.periph_oe_ce = 1;
    a.periph_global_clk = a.periph_array_clk = 2;
    build();
    periph_signals(FIT_BME_PERIPH_OE, k.oe, k.oe_bits);
    periph_signals(FIT_BME_PERIPH_CLK, k.clk, k.clk_bits);
    periph_signals(FIT_BME_PERIPH_CLR, k.clr);
    periph_signals(FIT_BME_PERIPH_CE, k.ce);
    EXPECT_EQ(fit_bme_precheck_periphery(), 5);
    EXPECT_EQ(code_of(k.word), 1) << (texts(FIT_E_PERIPH_SIGNALS).empty() ? "" : texts(FIT_E_PERIPH_SIGNALS)[0]);
    fit_bme_free_tables();
  }
}

TEST_F(FitBmePrecheck, ThreeClocksUseTheSharedLinesInOrder) {
  chip();
  ddf_aux_hdr& a = fit_ddf.aux_hdr;
  a.periph_clk = a.periph_oe_clk = a.periph_clk_ce = 1;
  a.periph_oe = 1;
  a.periph_global_clk = a.periph_array_clk = 3;
  build();
  periph_signals(FIT_BME_PERIPH_CLK, 3);
  EXPECT_EQ(fit_bme_precheck_periphery(), 1);
  // The OE/clock line went to a clock: two output enables no longer fit, one does.
  periph_signals(FIT_BME_PERIPH_OE, 2);
  EXPECT_EQ(fit_bme_precheck_periphery(), 5);
  EXPECT_EQ(code_of("Output Enable"), 1);
}

TEST_F(FitBmePrecheck, TheFiveHundredAndFirstSignalIsCounted) {
  chip();
  fit_ddf.aux_hdr.periph_oe = 400;
  build();
  fit_bme_chip.periphery->overflow[FIT_BME_PERIPH_OE] = 1;
  periph_signals(FIT_BME_PERIPH_OE, 400);
  EXPECT_EQ(fit_bme_precheck_periphery(), 5);
  ASSERT_EQ(texts(FIT_E_PERIPH_SIGNALS).size(), 1u);
  EXPECT_NE(texts(FIT_E_PERIPH_SIGNALS)[0].find("401"), std::string::npos);
}

TEST_F(FitBmePrecheck, TooManyPeripheryCells) {
  chip();
  for (int k = 0; k < 11; ++k) pin("p" + std::to_string(k));
  build();
  for (fit_cell& c : cells_) fit_bme_place_cell(&c, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);
  EXPECT_EQ(fit_bme_precheck_periphery(), 5);
  EXPECT_EQ(texts(FIT_E_ALL_PINS).size(), 1u);
}

TEST_F(FitBmePrecheck, LabSecondarySignalsOfTheWholeChip) {
  chip();
  build();
  struct Case {
    int* counter;
    int count;
    const char* word;
  };
  // 8 LABs: 16 clocks, 16 presets, 16 clock enables (clears below).
  for (const Case& k : {Case{&fit_bme_clock_index, 17, "Clock"}, Case{&fit_bme_aload_index, 17, "Preset"},
                        Case{&fit_bme_ce_index, 17, "Clock Enable"}}) {
    fit_test::messages().clear();
    *k.counter = k.count;
    EXPECT_EQ(fit_bme_precheck_lab_secondary(), 1) << k.word << " at the limit";
    *k.counter = k.count + 1;
    EXPECT_EQ(fit_bme_precheck_lab_secondary(), 6) << k.word;
    ASSERT_EQ(texts(FIT_E_LAB_SIGNALS).size(), 1u);
    EXPECT_NE(texts(FIT_E_LAB_SIGNALS)[0].find(std::string(": ") + k.word + " signals"), std::string::npos);
    *k.counter = 1;
  }
}

// Clears and loads share the LABs' 32 clear lines (2 clear and 2 load lines
// a LAB): the distinct signals the registers take count, a register
// cleared by VCC (no clear) takes none, and an index no register uses (a
// pin's index before it became a global clear) is not counted.
TEST_F(FitBmePrecheck, ClearsAndLoadsOfTheWholeChipShareTheLabsClearLines) {
  chip();
  std::vector<fit_cell*> regs;
  for (int k = 0; k < 18; ++k) regs.push_back(core("r" + std::to_string(k)));
  build();
  fit_clr_vcc_index = 40;
  fit_bme_clear_index = 42;
  fit_bme_aload_index = 17;
  // 16 registers with a clear and a load of their own, one cleared by VCC
  // with the load of the first: 32 signals.
  for (int k = 0; k < 16; ++k) {
    regs[k]->bme->clr_index = 2 + k;
    regs[k]->bme->aload_index = 1 + k;
  }
  regs[16]->bme->clr_index = fit_clr_vcc_index;
  regs[16]->bme->aload_index = 1;
  EXPECT_EQ(fit_bme_precheck_lab_secondary(), 1) << "at the limit";
  EXPECT_TRUE(texts(FIT_E_LAB_SIGNALS).empty());
  EXPECT_EQ(fit_bme_clr_aload_value(regs[16]), 0) << "a clear of VCC takes no line of its LAB";
  EXPECT_NE(fit_bme_clr_aload_value(regs[0]), 0);
  regs[17]->bme->clr_index = 41;
  EXPECT_EQ(fit_bme_precheck_lab_secondary(), 6);
  ASSERT_EQ(texts(FIT_E_LAB_SIGNALS).size(), 1u);
  EXPECT_EQ(texts(FIT_E_LAB_SIGNALS)[0],
            "The design uses 33 distinct signals where the LABs of the part take 32: Clear and load signals");
  fit_clr_vcc_index = 0;
}

TEST_F(FitBmePrecheck, ChainedPinsFollowTheDevicesChain) {
  chip();
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  fit_cell* c = core("c");
  fit_cell* d = core("d");
  build();
  vp_[1].borrower_vpin = 2;
  vp_[3].borrower_vpin = 4;
  a->borrower = b;
  b->lender = a;
  c->borrower = d;
  d->lender = c;
  a->userpin = 1, b->userpin = 2;  // follows
  c->userpin = 3, d->userpin = 5;  // does not
  c->cell_flags |= FIT_CELL_CASCADE;
  EXPECT_EQ(fit_bme_precheck_pin_assign(), 6);
  EXPECT_EQ(texts(FIT_E_CASCADE_PINS).size(), 1u);
  c->cell_flags = FIT_CELL_SUM;
  fit_test::messages().clear();
  EXPECT_EQ(fit_bme_precheck_pin_assign(), 6);
  EXPECT_EQ(texts(FIT_E_CARRY_PINS).size(), 1u);
}

TEST_F(FitBmePrecheck, ChainLengthAndChainSignals) {
  chip();  // longest chain: 4 columns × 8 cells
  std::vector<fit_cell*> chain;
  for (int k = 0; k < 33; ++k) chain.push_back(core("k" + std::to_string(k)));
  build();
  auto link = [&](int n) {
    for (fit_cell* c : chain) c->borrower = c->lender = nullptr, c->cell_flags = 0;
    for (int k = 0; k + 1 < n; ++k) {
      chain[static_cast<std::size_t>(k)]->borrower = chain[static_cast<std::size_t>(k + 1)];
      chain[static_cast<std::size_t>(k + 1)]->lender = chain[static_cast<std::size_t>(k)];
    }
    chain[0]->cell_flags = FIT_CELL_SUM;
  };
  EXPECT_EQ(fit_bme_longest_chain(), 32);
  link(32);
  EXPECT_EQ(fit_bme_precheck_chain(), 1);
  link(33);
  EXPECT_EQ(fit_bme_precheck_chain(), 6);
  EXPECT_EQ(texts(FIT_E_CHAIN_TOO_LONG).size(), 1u);
  // A chain of 10 touches (10 - 2) / 8 + 2 = 3 LABs: 6 clocks pass, 7 fail.
  link(10);
  for (int k = 1; k < 10; ++k) chain[static_cast<std::size_t>(k)]->bme->clk_index = (k - 1) % 6 + 1;
  EXPECT_EQ(fit_bme_precheck_chain(), 1);
  chain[9]->bme->clk_index = 7;
  EXPECT_EQ(fit_bme_precheck_chain(), 6);
  ASSERT_EQ(texts(FIT_E_CHAIN_SIGNALS).size(), 1u);
  EXPECT_NE(texts(FIT_E_CHAIN_SIGNALS)[0].find("clock"), std::string::npos);
}

TEST_F(FitBmePrecheck, RamBlocksAndRamPositions) {
  chip(0x4000000, 1);
  fit_ddf.ram_hdr.max_bits = 2048;
  fit_ddf.ram_hdr.max_width = 8;  // 256 words at the widest
  fit_ddf.ram_hdr.ram_rows = 1;
  fit_ddf.ram_hdr.ram_columns = 1;
  std::vector<fit_cell*> rams;
  for (int k = 0; k < 3; ++k) rams.push_back(ram("m" + std::to_string(k)));
  build();
  auto slice = [&](fit_cell* c, int address_bits, std::int32_t data) {
    const std::int32_t s = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
    db_rec<db_ram_slice>(s)->address_width = address_bits;
    c->ram_rdf = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
    db_rec<db_rdf_ram>(c->ram_rdf)->ram_slice_id = s;
    db_rec<db_rdf_ram>(c->ram_rdf)->source_eqs[0] = data;
  };
  // Three bits of one 256-word memory share their inputs but data: three groups of 256 bits... each its own block.
  for (int k = 0; k < 3; ++k) slice(rams[static_cast<std::size_t>(k)], 8, 0);
  EXPECT_EQ(fit_bme_precheck_ram_lab_used(), 1) << "one group of 768 bits: one block";
  for (int k = 0; k < 3; ++k) db_rec<db_rdf_ram>(rams[static_cast<std::size_t>(k)]->ram_rdf)->ram_bits = static_cast<std::uint32_t>(k);
  EXPECT_EQ(fit_bme_precheck_ram_lab_used(), 0) << "three groups need three blocks";
  EXPECT_EQ(texts(FIT_E_RAM_BLOCKS).size(), 1u);
  // Positions: 256 words in 2048 bits take 8-bit words; bit 8 of the block does not exist.
  vp_[5].cell_index = 8;
  vp_[6].cell_index = 3;
  rams[0]->userpin = 5;
  rams[1]->userpin = 6;
  rams[2]->userpin = 6;
  for (fit_cell* r : rams) fit_bme_place_cell(r, 1, 5);
  EXPECT_EQ(fit_bme_precheck_ram_pin_assign(), 0);
  EXPECT_EQ(texts(FIT_E_ECELL_CAPABILITY).size(), 1u);
  EXPECT_EQ(texts(FIT_E_RAM_SAME_POSITION).size(), 1u);
  EXPECT_EQ(fit_bme_precheck_ram(), 6);
}

TEST_F(FitBmePrecheck, APeripheryFailureAndAnotherGiveSix) {
  chip();
  build();
  periph_signals(FIT_BME_PERIPH_OE, 1);
  EXPECT_EQ(fit_bme_precheck(), 5);
  fit_bme_clock_index = 100;
  EXPECT_EQ(fit_bme_precheck(), 6);
}

TEST_F(FitBmePrecheck, ThePlacementCheckNamesEveryViolation) {
  chip();
  fit_ddf.aux_hdr.lab_clocks = 1;
  fit_ddf.aux_hdr.lab_aloads = 0;
  fit_ddf.aux_hdr.lab_clears = 0;
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  build();
  fit_mux_hdr.gh_per_row = 0;
  a->bme->clk_index = 1;
  b->bme->clk_index = 2;
  b->bme->aload_index = 3;
  fit_bme_place_cell(a, 1, 1);
  fit_bme_place_cell(b, 1, 1);
  EXPECT_EQ(fit_bme_check(), FIT_BAD);
  // Clocks, clear-and-load, load: three messages, one each.
  EXPECT_EQ(texts(FIT_E_LAB_CHECK).size(), 3u);
  EXPECT_TRUE(texts(FIT_E_ROW_LINES).empty());
}

}  // namespace
