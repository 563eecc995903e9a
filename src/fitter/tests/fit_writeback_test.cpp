// Writing the fit back (output enables tied off, duplicated registers, a
// failed fit, the names database) and product-term allocation with the
// shared expanders (the budget and its message, the hosts of expanders).

#include <filesystem>

#include "database/db.h"
#include "fit_testenv.h"
#include "logsyn/ls.h"
#include "nam/nam.h"
#include "support/qls_testutil.h"

namespace {

using fit_test::texts;

class FitWriteBack : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    vcc_ = eq_of_pterms({pterm({1})});
    gnd_ = eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
  }
  std::int32_t vcc_ = 0, gnd_ = 0;
};

// Buried cells drive no pin: their output enable becomes power, except the
// one sharing its macrocell with an input pin, whose becomes ground.
TEST_F(FitWriteBack, OutputEnablesOfBuriedCellsAreTied) {
  device_.install();
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  const std::int32_t shared = rdf("shared", RDFMC | RDFCOM);
  const std::int32_t other = rdf("other", RDFMC | RDFCOM);
  const std::int32_t out = rdf("out", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(out)->input_eqs[10] = 0;
  build();
  const int v = device_.vpin_of_cell(2, 0);
  Fit_Assign_Pin(cell(in), v);
  Fit_Assign_Pin(cell(shared), v);
  Fit_Assign_Pin(cell(other), device_.vpin_of_cell(2, 1));
  Fit_Assign_Pin(cell(out), device_.vpin_of_cell(2, 2));
  fit_update_rdf_records();
  EXPECT_EQ(R(shared)->input_eqs[10], gnd_);
  EXPECT_EQ(R(other)->input_eqs[10], vcc_);
  EXPECT_EQ(R(out)->input_eqs[10], 0) << "a pin cell keeps its own";
  EXPECT_EQ(R(in)->pin, v);
  EXPECT_EQ(R(shared)->mc, fit_vp(v).mc);
  for (std::int32_t id : {in, shared, other, out}) EXPECT_TRUE(R(id)->mode_bits & DB_RDF_LEGALLY_PLACED);
}

TEST_F(FitWriteBack, CellsOfOneRegisterAreMarkedUnlessMadeAutomatically) {
  struct Case {
    const char* name;
    std::uint32_t second;
    bool marked;
  };
  for (const Case& c : {Case{"two cells of one register", 0, true}, Case{"one of them automatic", RDFAUTO, false}}) {
    SCOPED_TRACE(c.name);
    device_.install();
    const std::int32_t reg = db_malloc_record(DBRT_DFFE, sizeof(db_node));
    const std::int32_t a = rdf("a", RDFMC | RDFCOM), b = rdf("b", RDFMC | RDFCOM | c.second);
    const std::int32_t lone = rdf("lone", RDFMC | RDFCOM);
    R(a)->reg_id = R(b)->reg_id = reg;
    build();
    fit_update_rdf_records();
    EXPECT_EQ((R(a)->more_bits & DB_RDF_DUP_REG_ID) != 0, c.marked);
    EXPECT_EQ((R(b)->more_bits & DB_RDF_DUP_REG_ID) != 0, c.marked);
    EXPECT_EQ(R(lone)->more_bits & DB_RDF_DUP_REG_ID, 0u);
    next_chip();
  }
}

// A failed product-term fit writes the pins of the cells that have one and
// leaves the others as they were.
TEST_F(FitWriteBack, AFailedFitWritesThePinsItHas) {
  device_.install();
  const std::int32_t pinned = rdf("pinned", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  const std::int32_t loose = rdf("loose", RDFMC | RDFCOM);
  R(loose)->mc = 7;
  build();
  Fit_Assign_Pin(cell(pinned), 3);
  fit_fail_update_rdf_records();
  EXPECT_EQ(R(pinned)->pin, 3);
  EXPECT_EQ(R(pinned)->mc, 0);
  EXPECT_TRUE(R(pinned)->mode_bits & DB_RDF_LEGALLY_PLACED);
  EXPECT_EQ(R(loose)->pin, 0);
  EXPECT_EQ(R(loose)->mc, 7);
  EXPECT_FALSE(R(loose)->mode_bits & DB_RDF_LEGALLY_PLACED);
}

// The names database after a fit: fan-outs as source/destination pairs, the
// global mark of a clock, expander counts; a cell without a name source is
// reported and left out.  The written file is compared with its golden.
TEST_F(FitWriteBack, TheNamesDatabaseGetsTheFittedNetlist) {
  device_.install();
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
  const std::int32_t a = rdf("a", RDFPIN | RDFINP);
  const std::int32_t r = rdf("r", RDFMC | RDFSYN | RDFPIN | RDFOUT);
  const std::int32_t c = rdf("c", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  const std::int32_t nameless = rdf("n", RDFMC | RDFCOM);
  R(r)->input_eqs[0] = eq({{a}});
  R(r)->input_eqs[2] = eq({{clk}});
  R(c)->input_eqs[0] = eq({{r, a}, {-nameless}});
  R(nameless)->input_eqs[0] = eq({{a}});
  build();
  R(nameless)->auto_pin_name[0] = '\0';  // its name source is gone
  const nam_db_id db = db_lock_names_database(1);
  ASSERT_GE(db, 0);
  for (const char* name : {"clk", "a", "r", "c"}) nam_add_name_to_db(db, name, name, 0x1, 0);
  db_unlock_names_database(0, 1);
  cell(r)->exp_count = 2;
  fit_update_names_database();
  EXPECT_EQ(texts(FIT_I_TEXT).size(), 1u) << "the nameless cell, once";
  ASSERT_EQ(db_lock_names_database(1), db);
  nam_write_names_db(db);
  db_unlock_names_database(1, 1);
  db_unlock_names_database(1, 0);
  std::string written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
    if (e.path().extension() == ".ndb") written = qls_test::read_file(e.path().string());
  ASSERT_FALSE(written.empty());
  const std::string golden = qls_test::source_dir() + "/src/fitter/tests/golden/fitted.ndb";
  if (std::getenv("QLS_WRITE_GOLDEN") != nullptr) qls_test::write_file(golden, written);
  EXPECT_EQ(written, qls_test::read_file(golden));
}

// --- Product-term allocation ----------------------------------------------------------------------------

struct Allocation {
  std::vector<std::pair<std::int32_t, int>> free_slots;  // (RDF, slots of code 4)
};
Allocation allocation;

void fake_allocator(std::int32_t) {
  for (const auto& [rdf, slots] : allocation.free_slots)
    for (int k = 0; k < 16; ++k) db_rec<db_rdf>(rdf)->pterm_types[k] = k < slots ? 4 : 2;
}

class FitAllocation : public FitWriteBack {
 protected:
  void SetUp() override {
    FitWriteBack::SetUp();
    allocation = {};
    previous_ = fit_set_pterm_alloc_hook(fake_allocator);
  }
  void TearDown() override {
    fit_set_pterm_alloc_hook(previous_);
    FitWriteBack::TearDown();
  }
  // A shared expander: a product term other terms use inverted.
  std::int32_t expander(std::int32_t source) {
    const std::int32_t e = pterm({source});
    db_rec<db_pterm>(e)->dest_as_exp = 1;
    return e;
  }
  fit_pterm_alloc_hook previous_ = nullptr;
};

// The budget: T = free slots + unused macrocells' share; a design needing
// more than T shared expanders is refused with D + (ShrExpNum - T).
TEST_F(FitAllocation, TooFewSharedExpandersAreCountedAgainstThePart) {
  device_.install();  // 8 macrocells, 8 shared expanders
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  std::vector<std::int32_t> cells;
  for (int k = 0; k < 8; ++k) cells.push_back(rdf(("m" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
  for (int k = 0; k < 5; ++k)  // D = 5, each used by one cell
    R(cells[static_cast<std::size_t>(k)])->input_eqs[0] = eq_of_pterms({pterm({-expander(in)})});
  build();
  for (int k = 0; k < 8; ++k) R(cells[static_cast<std::size_t>(k)])->mc = k + 1;  // U = 8
  allocation.free_slots = {{cells[0], 1}, {cells[1], 1}};  // F = 2, so T = 2
  cell(cells[0])->exp_count = 1;
  EXPECT_EQ(fit_call_pterm_alloc(), 1);
  const std::vector<std::string> said = texts(FIT_E_EXPANDERS);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0],
            "The design needs 11 shareable expanders (11 for logic and 0 for inputs the dedicated inputs do "
            "not take), "
            "but the part has 8");
  // A part without macrocells shares nothing and divides by nothing.
  fit_ddf.hdr.TotalMC = 0;
  fit_ddf.hdr.MaxMC = 0;
  EXPECT_EQ(fit_call_pterm_alloc(), 1);
}

// Hosts of shared expanders: one used by a turbo and a non-turbo cell of a
// LAB gets a turbo host (a new empty record when no turbo macrocell has a
// free slot); one used in two LABs gets a host in each.
TEST_F(FitAllocation, SharedExpandersGetHostsOfTheirUsersSpeedInEachLab) {
  device_.install();
  fit_ddf.hdr.ExpPlacement = 1;
  fit_ddf.hdr.MaxExp = 4;
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  const std::int32_t e = expander(in);
  const std::int32_t fast = rdf("fast", RDFMC | RDFCOM), slow = rdf("slow", RDFMC | RDFCOM);
  const std::int32_t far = rdf("far", RDFMC | RDFCOM);
  for (std::int32_t id : {fast, slow, far}) R(id)->input_eqs[0] = eq_of_pterms({pterm({in, -e})});
  R(fast)->mode_bits |= DB_RDF_TURBO_BIT;
  build();
  Fit_Assign_Pin(cell(fast), device_.vpin_of_cell(2, 0));
  Fit_Assign_Pin(cell(slow), device_.vpin_of_cell(2, 1));
  Fit_Assign_Pin(cell(far), device_.vpin_of_cell(3, 0));
  fit_update_rdf_records();
  R(slow)->pterm_types[0] = 4;  // a free slot, but not turbo
  R(far)->pterm_types[0] = 4;
  fit_place_expanders();
  const std::int32_t record = db_rec<db_pterm>(e)->exp_id;
  ASSERT_NE(record, 0);
  const std::int32_t* hosts = db_tail<std::int32_t>(db_rec<db_bit_address>(record));
  const db_rdf* host2 = R(hosts[0]);
  EXPECT_TRUE(host2->mode_bits & DB_RDF_TURBO_BIT);
  EXPECT_TRUE(host2->mode_bits & DB_RDF_IS_EMPTY);
  EXPECT_EQ(fit_vp(device_.vpin_of_cell(2, 2)).mc, host2->mc) << "the first free macrocell of LAB 2";
  ASSERT_NE(hosts[1], 0) << "a host in LAB 3 too";
  EXPECT_EQ(hosts[1], far) << "LAB 3's non-turbo user hosts it";
}

}  // namespace
