// Generated designs through mls_begin on a look-up-table and a
// product-term part: after every step from reading (9) to the last
// optimisation step (31), and on the look-up-table part through mapping and
// write-back (43), the network computes what the database does; on the
// product-term parts the logic cells written back compute what the network
// read does; and a second run on the same database writes the same
// equation dump, also when resynthesis counts every cone down to the cells.

#include "database/db.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "mls_testenv.h"

namespace {

struct Setting {
  const char* name;
  mls_gen::Circuit (*make)();
  int family;
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

mls_gen::Circuit alu8() { return mls_gen::alu(8); }
mls_gen::Circuit multiplier6() { return mls_gen::multiplier(6); }
mls_gen::Circuit one_hot12() { return mls_gen::one_hot(12); }
mls_gen::Circuit random16() { return mls_gen::random_gates(7, 120, 16, 6); }
mls_gen::Circuit random10() { return mls_gen::random_gates(11, 60, 10, 4); }
// A random function of many products: expander covers, groups of cover
// forms and XOR forms.
mls_gen::Circuit function120() { return mls_gen::random_function(29, 10, 120); }

class Generated : public mls_test::Run, public ::testing::WithParamInterface<Setting> {
 protected:
  Generated() : mls_test::Run(GetParam().family) {}
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
    ge_put_cfg("MLS_EQN_FILE", "on");
  }
  void TearDown() override {
    ge_put_cfg("MLS_EQN_FILE", nullptr);
    mls_test::stop_watching();
    mls_test::Run::TearDown();
  }
};

TEST_P(Generated, EveryOptimisationStepKeepsTheLogicAndTwoRunsAgree) {
  GetParam().make();
  // A look-up-table part is checked through its mapping and write-back, a
  // product-term part through its optimisation and then by its cells.
  const bool lut = GetParam().family == mls_test::kLoom;
  mls_test::watch_steps({}, false, lut ? 43 : 31, 12);
  EXPECT_TRUE(run_stage());
  for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
  // Both mappings are built: no error.
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  if (!lut) {
    ASSERT_NE(mls_test::read_model(), nullptr);
    EXPECT_EQ(mls_eval::compare(*mls_test::read_model(), *mls_eval::cell_model(mls_eval::free_storage()), 1024, 12),
              "");
  }
  // The cells, read from their records alone, compute what the database
  // does.  (Registers whose preset became a clear store their complement,
  // which the records do not tell the oracle: that design is compared
  // through the network above.)
  if (lut && std::string(GetParam().name) != "registers_loom") {
    auto database = mls_eval::database_model(mls_eval::free_storage());
    auto cells = mls_eval::cell_model(mls_eval::free_storage());
    EXPECT_EQ(mls_eval::compare(*database, *cells, 4096, 12), "");
  }
  const std::string first = qls_test::read_file(dir_.file("top.eqn"));
  EXPECT_NE(first.find("INORDER"), std::string::npos);
  mls_test::stop_watching();
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(qls_test::read_file(dir_.file("top.eqn")), first);
  // Resynthesis counting every cone down to the cells writes the same.
  mls_resyn_depth_order = false;
  EXPECT_TRUE(run_stage());
  mls_resyn_depth_order = true;
  EXPECT_EQ(qls_test::read_file(dir_.file("top.eqn")), first);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, Generated,
    ::testing::Values(Setting{"alu8_loom", alu8, mls_test::kLoom},
                      Setting{"alu8_ridge", alu8, mls_test::kRidge},
                      Setting{"multiplier6_loom", multiplier6, mls_test::kLoom},
                      Setting{"multiplier6_ridge", multiplier6, mls_test::kRidge},
                      Setting{"one_hot12_loom", one_hot12, mls_test::kLoom},
                      Setting{"one_hot12_ridge", one_hot12, mls_test::kRidge},
                      Setting{"registers_loom", mls_gen::register_controls, mls_test::kLoom},
                      Setting{"registers_ridge", mls_gen::register_controls, mls_test::kRidge},
                      Setting{"random16_loom", random16, mls_test::kLoom},
                      Setting{"random16_ridge", random16, mls_test::kRidge},
                      Setting{"random10_loom", random10, mls_test::kLoom},
                      Setting{"alu8_slate", alu8, mls_test::kSlate},
                      Setting{"registers_slate", mls_gen::register_controls, mls_test::kSlate},
                      Setting{"random10_basalt", random10, mls_test::kBasalt},
                      Setting{"registers_basalt", mls_gen::register_controls, mls_test::kBasalt},
                      Setting{"function120_slate", function120, mls_test::kSlate}),
    [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

// Seeded random networks of up to 16 inputs, exhaustively compared.
class RandomNetworks : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
  }
  void TearDown() override {
    mls_test::stop_watching();
    mls_test::Run::TearDown();
  }
};

TEST_F(RandomNetworks, EverySeedKeepsItsLogicThroughTheOptimisation) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    fresh_database();
    mls_gen::random_gates(seed, 20 + static_cast<int>(seed) * 6, 4 + static_cast<int>(seed), 3);
    mls_test::watch_steps({}, false, 31);
    EXPECT_TRUE(run_stage());
    for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
  }
}

// Seeded random networks under the FAST style, whose carry and cascade
// chains pair sums and carries into cells that share their inputs and
// carry-in: the cells written, read from their records alone, compute what
// the database does and read round no loop.  Each network here once had a
// pair merged whose carry-in, or whose shared inputs, read the pair's own
// sum or carry (directly or through a later cell of its chain).
class FastChains : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
    set_style("FAST");
  }
  void TearDown() override {
    set_style("");
    mls_test::Run::TearDown();
  }
  static void set_style(const char* style) {
    hrw_acf_set_variable(hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id()), 1, 1, HRW_VAR_DEFAULT_STYLE, style);
  }
};

TEST_F(FastChains, CellsKeepTheLogicAndReadRoundNoLoop) {
  struct Case {
    int gates, seed, inputs, outputs;
  };
  // The sum's output read by the carry-in; a wrong pin value; the sum's
  // output read by its own carry; the carry's output read by the sum's
  // inputs; a loop closed through the inputs of an earlier pair.
  const Case cases[] = {
      {120, 11, 12, 4}, {250, 7, 32, 12}, {2000, 5, 32, 12}, {1000, 2, 64, 32}, {1000, 9, 64, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gates) + " gates, seed " + std::to_string(c.seed));
    fresh_database();
    mls_gen::random_gates(static_cast<std::uint64_t>(c.seed), c.gates, c.inputs, c.outputs);
    ASSERT_TRUE(run_stage());
    EXPECT_EQ(mls_number_of_errors_reported, 0);
    int pairs = 0;
    for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RDF)) != 0;)
      pairs += (db_rec<db_rdf>(id)->mode_bits & DB_RDF_SUM) != 0;
    EXPECT_GT(pairs, 0) << "no chain to check";
    auto database = mls_eval::database_model(mls_eval::free_storage());
    auto cells = mls_eval::cell_model(mls_eval::free_storage());
    EXPECT_EQ(mls_eval::compare(*database, *cells, 1024, 12), "");
    EXPECT_TRUE(cells->errors().empty()) << cells->errors().front();
    mls_clean_up();
  }
}

// A step that breaks the logic is caught, though the steps before it left
// the network alone and were not compared again.
int broken_step = 0;
int repeats_before = 0;  // the steps not compared again before it
void break_logic_then_check(int step) {
  if (step == broken_step) repeats_before = mls_test::repeated_steps();
  if (step == broken_step)
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      if (n->db_type == DBRT_OUTPUT && n->term_count > 0) {
        n->terms[0].term_flags ^= MLS_TF_INVERT;
        break;
      }
  mls_test::watched_step(step);
}

TEST_F(RandomNetworks, AStepThatBreaksTheLogicAfterStepsThatChangedNothingIsCaught) {
  for (const int step : {12, 20, 31}) {
    SCOPED_TRACE(step);
    fresh_database();
    mls_gen::random_gates(3, 38, 7, 3);
    mls_test::watch_steps({}, false, 31);
    broken_step = step;
    mls_set_step_hook(break_logic_then_check);
    run_stage();
    const std::vector<std::string>& failures = mls_test::step_failures();
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front().rfind("step " + std::to_string(step) + ": ", 0), 0u) << failures.front();
    if (step > 12) EXPECT_GT(repeats_before, 0);
  }
  broken_step = 0;
}

}  // namespace
