// RAM word configurations, packed registers taking their partner's
// secondary signals, and the fan-out limits with the splitting they drive.

#include "acf/acf.h"
#include "database/db.h"
#include "fit_testenv.h"
#include "fitter/fit_bme.h"
#include "hrw/hrw_project.h"
#include "logsyn/ls.h"

namespace {

using fit_test::texts;

// Drives the fitter's setup steps one at a time on small hand-built designs and reads the results
// back from the database records, the fit cells and the message log. A test picks the part and its
// column count with install(), and the tests that need fit cells create their records before
// Fit_Init(). The device tables, the assignments and the messages are shared state, so a test that
// changes configuration midway has to reset what it depends on.
class FitBmeRam : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    eq_of_pterms({pterm({1})});
    eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
  }
  // The row and column counts are written after device_.install(), so the geometry a test asks for
  // is the one that stands.
  void install(std::uint32_t mask, int columns) {
    device_.part_mask = mask;
    device_.install();
    fit_ddf.aux_hdr.rows = 2;
    fit_ddf.aux_hdr.columns = static_cast<std::int16_t>(columns);
  }
  // Links cell, RAM record and slice by record id; the depth is 2^address_bits words, so 8 gives
  // 256.
  std::int32_t ram_cell(const char* name, int address_bits) {
    const std::int32_t id = rdf(name, RDFMC);
    const std::int32_t slice = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
    db_rec<db_ram_slice>(slice)->address_width = address_bits;
    const std::int32_t ram = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
    db_rec<db_rdf_ram>(ram)->ram_slice_id = slice;
    R(id)->ram_rdf = ram;
    return id;
  }
  // A fatal assertion leaves only this helper, so a caller carries on after a rejected text.
  void options(const char* text) {
    const int reports = acf_sem_report_count();
    acf_parse_text(hrw_get_compiler_hnode_id(), 1, "top.acf", text);
    ASSERT_EQ(acf_sem_report_count(), reports) << acf_sem_last_report().text;
  }
  fit_cell* cell(std::int32_t id) { return fit_cell_of_rdf(id); }
  // Needs the null-terminated list to be filled, hence the call after Fit_Init().
  void give_bme() {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      (*p)->bme = static_cast<fit_bme_cell*>(fit_alloc(sizeof(fit_bme_cell)));
  }
  fit_test::Device device_;
};

TEST_F(FitBmeRam, TheWidestWordThatTheSliceFits) {
  install(0x4080000, 4);
  fit_ddf.ram_hdr.max_bits = 2048;
  fit_ddf.ram_hdr.config_flags = 0x100000 | 0x80000 | 0x40000 | 0x20000 | 0x10000;
  // 2^12 = 4096 words exceed the 2048 bits even at one bit a word, so the deep cell keeps no
  // configuration bit.
  const std::int32_t a = ram_cell("a", 8), deep = ram_cell("deep", 12);
  Fit_Init();
  fit_bme_init_ram_cells();
  EXPECT_EQ(db_rec<db_rdf_ram>(R(a)->ram_rdf)->ram_bits, 0x80000u) << "256 words of 8 bits fill 2048";
  EXPECT_EQ(db_rec<db_rdf_ram>(R(deep)->ram_rdf)->ram_bits, 0u);
  EXPECT_EQ(texts(FIT_I_UNEXPECTED).size(), 1u) << "4096 words fit no configuration";
}

TEST_F(FitBmeRam, APackedRegisterLendsItsSignalsToTheOwner) {
  install(0x480000, 4);
  const std::int32_t owner = rdf("owner", RDFMC | RDFCOM), reg = rdf("reg", RDFMC | RDFASY);
  Fit_Init();
  give_bme();
  fit_cell* o = cell(owner);
  fit_cell* r = cell(reg);
  o->packed_dual = r;
  r->packed_dual = o;
  r->cell_flags |= FIT_CELL_PACKED;
  r->bme->clk_src = o;
  r->bme->clk_index = 4;
  // Both cells carry a clear, 2 here and 9 on the owner, while only the register has a clock: one
  // signal is taken over, the other is not.
  r->bme->clr_index = 2;
  o->bme->clr_index = 9;
  fit_bme_init_packed_reg();
  EXPECT_EQ(o->bme->clk_src, o);
  EXPECT_EQ(o->bme->clk_index, 4);
  EXPECT_EQ(o->bme->clr_index, 9) << "its own signal stays";
}

TEST_F(FitBmeRam, FanoutLimits) {
  struct Case {
    int columns;
    const char* acf;
    int logic, secondary, user, warnings;
  };
  // INT_MAX stands for no limit.
  const int none = INT_MAX;
  const Case cases[] = {
      {52, "", 40, 104, 0, 0},
      {52, "OTHER_CONFIGURATION\nBEGIN\n\tDESIGN_MAX_LOGIC_FANOUT = 20;\nEND;\n", 20, none, 1, 0},
      {52, "OTHER_CONFIGURATION\nBEGIN\n\tWEAVE_52_COLUMNS = 60;\nEND;\n", 60, 104, 0, 1},
      {24, "OTHER_CONFIGURATION\nBEGIN\n\tWEAVE_24_COLUMNS = 30;\nEND;\n", 30, none, 0, 0},
      {36, "", none, none, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.columns);
    // Warnings are counted per case, so earlier ones must go.
    fit_test::messages().clear();
    install(0x4080000, k.columns);
    if (k.acf[0] != '\0') options(k.acf);
    const fit_bme_fanout_limits l = fit_bme_fanout_limits_of_design();
    EXPECT_EQ(l.logic, k.logic);
    EXPECT_EQ(l.secondary, k.secondary);
    EXPECT_EQ(l.user, k.user);
    EXPECT_EQ(static_cast<int>(texts(FIT_W_FANOUT_ABOVE_DEFAULT).size()), k.warnings);
    // Without this deletion the 20 set by the second case would still be in force in the third.
    acf_assignment_info all{};
    all.file_types = ACF_FILE_COMPILER | 1;
    all.section_type = 19;  // OTHER_CONFIGURATION
    acf_delete_assignment(hrw_get_compiler_hnode_id(), &all);
  }
}

TEST_F(FitBmeRam, AGlobalClockIsNeverSplitAndOtherPartsNotAtAll) {
  install(0x4080000, 52);
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
  // Sixty readers exceed the limit of 40, so only the clock's exemption keeps them on one source.
  for (int k = 0; k < 60; ++k) {
    const std::int32_t r = rdf(("r" + std::to_string(k)).c_str(), RDFMC | RDFSYN);
    R(r)->input_eqs[2] = eq({{clk}});
  }
  Fit_Init();
  EXPECT_EQ(fit_bme_split_high_cell_fanout(), FIT_GOOD);
  // Recounts after the split call; a split would have left clk fewer than 60.
  fit_count_rdf_fanout();
  EXPECT_EQ(R(clk)->temp_id, 60) << "counted, and above the limit 40";
  // The same design meets another part mask; messages are not cleared, so the search below covers
  // both calls.
  install(0x480000, 4);
  EXPECT_EQ(fit_bme_split_high_cell_fanout(), FIT_GOOD);
  bool debug = false;
  for (const std::string& t : texts(FIT_D_TEXT)) debug |= t.find("max logic fanout = 40") != std::string::npos;
  EXPECT_TRUE(debug);
}

}  // namespace
