// The driver: the steps of a run and their error gate, the ini switches,
// ignored carry and cascade primitives, the memory held at the end of a
// product-term run, the blocks a run keeps for reuse, the clean-up, and the
// internal-error path.

#include <algorithm>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;

std::vector<int>& steps() {
  static std::vector<int> s;
  return s;
}

// What a hook saw at each step: the network's size.
std::vector<int>& sizes() {
  static std::vector<int> s;
  return s;
}

void record_step(int step) {
  steps().push_back(step);
  int n = 0;
  for (const mls_node* node = mls_node_list; node != nullptr; node = node->next) ++n;
  sizes().push_back(n);
}

class Driver : public mls_test::Run {
 protected:
  explicit Driver(int family = mls_test::kLoom) : mls_test::Run(family) {}
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
    steps().clear();
    sizes().clear();
  }
  void TearDown() override {
    for (const char* key : {"MLS_BYPASS_ODC", "MLS_EQN_FILE", "MLS_DMP_FILE", "MLS_DEBUG"})
      ge_put_cfg(key, nullptr);
    mls_test::Run::TearDown();
  }
  static int rdf_records() {
    int n = 0;
    for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RDF)) != 0;) ++n;
    return n;
  }
  static bool saw(int step) { return std::find(steps().begin(), steps().end(), step) != steps().end(); }
};

class DriverProductTerm : public Driver {
 protected:
  DriverProductTerm() : Driver(mls_test::kRidge) {}
};

TEST(DriverSwitches, OnlyOnOneAndTrueInAnyCaseAreOn) {
  qls_test::TempDir dir;
  struct Case {
    const char* value;
    int on;
  };
  for (const Case& c :
       {Case{"TRUE", 1}, {"on", 1}, {"1", 1}, {"True", 1}, {"yes", 0}, {"off", 0}, {"0", 0}, {"", 0}}) {
    ge_put_cfg("MLS_BYPASS_ODC", c.value);
    EXPECT_EQ(mls_cfg_is_on("MLS_BYPASS_ODC"), c.on) << c.value;
  }
  ge_put_cfg("MLS_BYPASS_ODC", nullptr);
  EXPECT_EQ(mls_cfg_is_on("MLS_BYPASS_ODC"), 0);
}

TEST_F(Driver, ARunGoesThroughEveryStepAndWritesTheMappedCells) {
  const std::int32_t a = make_input("a"), b = make_input("b"), clk = make_input("clk");
  make_output(mls_test::make_register(DBRT_DFFE, {make_gate(DBRT_XOR, {a, b}), 0, clk}), "q");
  mls_set_step_hook(record_step);
  EXPECT_TRUE(run_stage());
  std::vector<int> all;
  for (int s = 1; s <= 46; ++s) all.push_back(s);
  EXPECT_EQ(steps(), all);
  EXPECT_GT(sizes()[8], 0);                     // the network after reading
  EXPECT_EQ(sizes()[43], 0);                    // freed by the clean-up of step 44
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  EXPECT_GT(rdf_records(), 0);  // the cells of the mapped network
  EXPECT_EQ(count(MLS_D_START_LUT), 1);
  EXPECT_EQ(count(MLS_D_MEMORY_HELD), 0);
}

TEST_F(Driver, AnErrorOfTheNetworkCheckSkipsEverythingUpToTheCleanUp) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t tri = mls_test::make_tri(a, -1);
  make_output(make_gate(DBRT_AND2, {tri, b}), "o");
  mls_set_step_hook(record_step);
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(count(MLS_W_TRI_NEVER_ENABLED), 1);
  EXPECT_EQ(count(MLS_E_TRI_FEEDS_LOGIC), 1);
  EXPECT_TRUE(saw(16));
  for (int s = 17; s <= 43; ++s) EXPECT_FALSE(saw(s)) << s;
  for (int s : {44, 45, 46}) EXPECT_TRUE(saw(s)) << s;
  EXPECT_EQ(rdf_records(), 0);
}

TEST_F(Driver, AGlobalFedByLogicIsReportedOnceAndNothingIsWrittenBack) {
  const std::int32_t d = make_input("d"), a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_GLOBAL, {make_gate(DBRT_AND2, {a, b})});
  make_output(mls_test::make_register(DBRT_DFFE, {d, 0, g}), "q1");
  make_output(mls_test::make_register(DBRT_DFFE, {-d, 0, g, g}), "q2");
  mls_set_step_hook(record_step);
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(count(MLS_E_GLOBAL_FROM_LOGIC), 1);
  EXPECT_EQ(rdf_records(), 0);
  for (int s : {44, 45, 46}) EXPECT_TRUE(saw(s)) << s;
  EXPECT_EQ(sizes()[steps().size() - 3], 0);  // the clean-up ran
}

TEST_F(Driver, BypassingDontCareReductionAndTheDumpsFollowTheIniKeys) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  ge_put_cfg("MLS_EQN_FILE", "on");
  EXPECT_TRUE(run_stage());
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top.eqn")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.dmp")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.dm0")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.eqn.tmp")));
  EXPECT_NE(qls_test::read_file(dir_.file("top.eqn")).find("# Before mls_flatten_all_lut_nodes()"),
            std::string::npos);
  ge_put_cfg("MLS_DEBUG", "on");
  EXPECT_TRUE(run_stage());
  for (const char* ext : {".dm0", ".eq0", ".dm1", ".d10", ".e10", ".dm4", ".dm9"})
    EXPECT_TRUE(qls_test::file_exists(dir_.file(std::string("top") + ext))) << ext;
}

TEST_F(Driver, IgnoredCarryPrimitivesAreCountedOnceOnADeviceWithCarryChains) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  std::vector<std::int32_t> carries;
  for (int k = 0; k < 3; ++k) {
    carries.push_back(make_gate(DBRT_CARRY, {make_gate(DBRT_AND2, {a, b})}));
    ls_test::set_own_option(carries.back(), GE_AT_CARRY_CHAIN, MLS_OPTION_THIRD);
    make_output(carries.back(), "o");
  }
  db_ptr(carries[2])->flags |= 0x2000;  // not counted
  mls_open_ddf();
  mls_do_ignore_carry_casc();
  EXPECT_EQ(count(MLS_M_CARRY_IGNORED), 1);
  for (std::int32_t c : carries) EXPECT_EQ(db_ptr(c)->type, DBRT_WIRE);
}

TEST_F(DriverProductTerm, IgnoredCarryPrimitivesAreSilentWithoutCarryChains) {
  const std::int32_t c = make_gate(DBRT_CARRY, {make_input("a")});
  ls_test::set_own_option(c, GE_AT_CARRY_CHAIN, MLS_OPTION_THIRD);
  make_output(c, "o");
  mls_open_ddf();
  mls_do_ignore_carry_casc();
  EXPECT_EQ(count(MLS_M_CARRY_IGNORED), 0);
  EXPECT_EQ(db_ptr(c)->type, DBRT_WIRE);
}

void leak_a_block(int step) {
  if (step == 10) mls_alloc(64);
}

TEST_F(DriverProductTerm, AProductTermRunThatKeepsABlockReportsIt) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(count(MLS_D_MEMORY_HELD), 0);
  EXPECT_EQ(count(MLS_D_START_PTERM), 1);
  mls_set_step_hook(leak_a_block);
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(count(MLS_D_MEMORY_HELD), 1);
  mls_num_allocs = 0;  // the block was the test's own
}

TEST_F(Driver, ALookUpTableRunNeverReportsHeldMemory) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  mls_set_step_hook(leak_a_block);
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(count(MLS_D_MEMORY_HELD), 0);
  mls_num_allocs = 0;
}

// A block freed during a run and asked for again: each size with whether
// the freed block is to be kept (below a node's size; a node goes back to
// its pool, which hands out its lowest free block), and what was seen:
// whether it was kept, and whether the block handed out next holds the size
// asked for and comes cleared, every byte, however the freed one was
// written.
struct Reuse {
  std::size_t size;
  bool kept, holds, cleared;
};
std::vector<Reuse>& reuses() {
  static std::vector<Reuse> r;
  return r;
}
struct ReuseCase {
  std::size_t size;
  bool kept;
};
const ReuseCase kReuseCases[] = {{1, true},    {8, true},     {16, true},   {20, true},
                                 {32, true},   {40, true},    {48, true},   {56, true},
                                 {64, true},   {200, true},   {960, true},  {1000, false},
                                 {sizeof(mls_node), false}};

void free_and_ask_again(int step) {
  if (step != 10) return;
  for (const ReuseCase& c : kReuseCases) {
    void* p = mls_alloc(c.size);
    std::memset(p, 0xA5, ge_alloc_size(p));
    const std::size_t kept_before = mls_kept_block_bytes();
    mls_free_block(&p);
    Reuse r{c.size, mls_kept_block_bytes() > kept_before, false, false};
    void* q = mls_alloc(c.size);
    const std::size_t held = ge_alloc_size(q);
    const auto* bytes = static_cast<const unsigned char*>(q);
    r.holds = held >= c.size;
    r.cleared = std::all_of(bytes, bytes + held, [](unsigned char b) { return b == 0; });
    mls_free_block(&q);
    reuses().push_back(r);
  }
}

TEST_F(Driver, ABlockFreedInARunIsKeptBelowANodesSizeAndHandedOutAgainCleared) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  reuses().clear();
  mls_set_step_hook(free_and_ask_again);
  EXPECT_TRUE(run_stage());
  mls_set_step_hook(nullptr);
  ASSERT_EQ(reuses().size(), std::size(kReuseCases));
  for (std::size_t k = 0; k < reuses().size(); ++k) {
    const Reuse& r = reuses()[k];
    EXPECT_EQ(r.kept, kReuseCases[k].kept) << r.size;
    EXPECT_TRUE(r.holds) << r.size;
    EXPECT_TRUE(r.cleared) << r.size;
  }
  // None outlives the run, and the run's accounting balances.
  EXPECT_EQ(mls_kept_block_bytes(), 0u);
  EXPECT_EQ(mls_num_allocs, 0);
  EXPECT_EQ(mls_total_mem, 0);
}

void free_a_block_then_fail(int step) {
  if (step != 11) return;
  void* p = mls_alloc(64);
  mls_free_block(&p);
  mls_internal_error("test", 3);
}

TEST_F(Driver, NoBlockIsKeptOutsideARunNorAfterOneThatFails) {
  void* p = mls_alloc(64);
  mls_free_block(&p);
  EXPECT_EQ(mls_kept_block_bytes(), 0u);
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  mls_set_step_hook(free_a_block_then_fail);
  EXPECT_FALSE(ends_normally([] { mls_begin(); }));
  mls_set_step_hook(nullptr);
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
  EXPECT_EQ(mls_kept_block_bytes(), 0u);
}

TEST_F(Driver, TheCleanUpMayRunWithoutARunAndTwice) {
  mls_clean_up();
  mls_clean_up();
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  EXPECT_TRUE(run_stage());
  mls_clean_up();
  EXPECT_EQ(mls_node_list, nullptr);
  EXPECT_EQ(mls_total_mem, 0);
}

// An internal error whose clean-up meets a broken record: the first error
// is reported, once, and the second makes no second dump or clean-up.
void break_and_fail(int step) {
  if (step != 11) return;
  mls_node* n = mls_create_node(nullptr, 0, nullptr);
  n->support_list = mls_alloc_of<mls_support_set>();
  mls_internal_error("test", 1);
}

TEST_F(Driver, AnInternalErrorInsideTheCleanUpIsNotDumpedAgain) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  mls_set_step_hook(break_and_fail);
  EXPECT_FALSE(ends_normally([] { mls_begin(); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
  const std::string eqn = qls_test::read_file(dir_.file("top.eqn"));
  EXPECT_NE(eqn.find("# after internal error"), std::string::npos);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top.dmp")));
  // The broken record is mended so that the test's own clean-up can free it.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->fit_flags &= ~MLS_FIT_DELETED;
    if (n->support_list != nullptr) n->support_list->flags |= MLS_SUPPORT_LISTED;
  }
  mls_set_step_hook(nullptr);
}

// The report of an internal error comes before its dumps, which walk the
// network the fault left and may meet it again in a form no check catches
// (a freed node ended the program there, and the compile stopped without
// a message): the report stands however the dumps end.
std::string dumps_dir;
bool dumped_before_report = true;
void note_report(msg_id id) {
  if (id != MLS_I_INTERNAL) return;
  dumped_before_report = false;
  for (const char* f : {"/top.eqn", "/top.eqn.tmp", "/top.dmp", "/top.dmp.tmp"})
    if (qls_test::file_exists(dumps_dir + f)) dumped_before_report = true;
}
void fail(int step) {
  if (step == 11) mls_internal_error("test", 2);
}

TEST_F(Driver, AnInternalErrorIsReportedBeforeItsDumps) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  dumps_dir = dir_.path();
  mls_set_report_observer(note_report);
  mls_set_step_hook(fail);
  EXPECT_FALSE(ends_normally([] { mls_begin(); }));
  mls_set_step_hook(nullptr);
  EXPECT_FALSE(dumped_before_report);
  EXPECT_NE(qls_test::read_file(dir_.file("top.eqn")).find("# after internal error"), std::string::npos);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top.dmp")));
}

}  // namespace
