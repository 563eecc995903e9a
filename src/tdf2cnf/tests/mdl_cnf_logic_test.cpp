// What the netlists of text designs mean: each design is compiled to its
// netlist file, read back with the compiler database's reader and run by
// the netlist evaluator, and its outputs are checked against what the
// design says: truth tables over all inputs, counters counting and
// wrapping, state machines stepping, and 4-bit arithmetic and comparisons
// against integer arithmetic, built from gates and from library modules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db_types.h"
#include "db_cnf_eval.h"
#include "genlib/ge_path.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

// The database builder's answer about library modules is the test's.
int use_lpm = 0;
int dbb_is_ohdl_use_lpm_on() { return use_lpm; }

namespace {

using db_cnf_eval::Netlist;
using db_cnf_eval::Simulator;
using db_cnf_eval::V0;
using db_cnf_eval::V1;

class NetlistMeaning : public ::testing::Test {
 protected:
  void SetUp() override {
    use_lpm = 0;
    ge_set_src_path(dir.file("t.tdf").c_str());
  }
  void TearDown() override { use_lpm = 0; }

  // Compiles text as <name>.tdf; the netlist read back (ok() false when the
  // compile failed, with its messages).
  std::unique_ptr<Netlist> compile(const std::string& text, const std::string& name = "t") {
    const std::string path = dir.file(name + ".tdf");
    qls_test::write_file(path, text);
    shell.clear();
    const int ok = mdl_compile_tdf(path.c_str(), dir.file(name + ".cnf").c_str(), MDL_ACTION_NETLIST);
    messages = shell.texts();
    EXPECT_EQ(ok, 1) << ::testing::PrintToString(messages);
    return std::make_unique<Netlist>(dir.file(name + ".cnf"));
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
  std::vector<std::string> messages;
};

TEST_F(NetlistMeaning, DecoderTruthTableOverAllInputs) {
  auto netlist = compile(
      "SUBDESIGN t (a[1..0], en : INPUT; y[3..0] : OUTPUT)\nBEGIN\n"
      "  IF en THEN\n    CASE a[] IS\n      WHEN 0 => y[] = 1;\n      WHEN 1 => y[] = 2;\n"
      "      WHEN 2 => y[] = 4;\n      WHEN 3 => y[] = 8;\n    END CASE;\n  END IF;\nEND;\n");
  ASSERT_TRUE(netlist->ok()) << netlist->error();
  Simulator sim(*netlist);
  for (unsigned a = 0; a < 4; ++a) {
    for (bool en : {false, true}) {
      sim.set_bus("a", 2, a);
      sim.set("en", en);
      EXPECT_EQ(sim.get_bus("y", 4), en ? 1 << a : 0) << "a=" << a << " en=" << en;
    }
  }
  EXPECT_TRUE(sim.errors().empty()) << ::testing::PrintToString(sim.errors());
}

TEST_F(NetlistMeaning, CounterCountsAndWraps) {
  auto netlist = compile(qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"), "counter");
  ASSERT_TRUE(netlist->ok()) << netlist->error();
  Simulator sim(*netlist);
  sim.set("clrn", true);
  sim.set("ena", true);
  sim.set("clk", false);
  sim.step();
  EXPECT_EQ(sim.get_bus("q", 4), 0);
  for (int n = 1; n <= 20; ++n) {
    sim.pulse("clk");
    EXPECT_EQ(sim.get_bus("q", 4), n % 16) << n;
  }
  sim.set("ena", false);
  sim.pulse("clk");
  EXPECT_EQ(sim.get_bus("q", 4), 4);
  sim.set("clrn", false);
  sim.step();
  EXPECT_EQ(sim.get_bus("q", 4), 0);
  EXPECT_TRUE(sim.errors().empty()) << ::testing::PrintToString(sim.errors());
}

TEST_F(NetlistMeaning, FourStateMachineSteps) {
  auto netlist = compile(
      "SUBDESIGN t (clk, reset, go, back : INPUT; busy, done : OUTPUT)\n"
      "VARIABLE\n  ss : MACHINE WITH STATES (idle, load, run, finish);\nBEGIN\n"
      "  ss.clk = clk;\n  ss.reset = reset;\n"
      "  CASE ss IS\n"
      "    WHEN idle => IF go THEN ss = load; END IF;\n"
      "    WHEN load => ss = run;\n"
      "    WHEN run => IF back THEN ss = load; ELSE ss = finish; END IF;\n"
      "    WHEN finish => ss = idle;\n"
      "  END CASE;\n"
      "  busy = (ss == load) # (ss == run);\n  done = ss == finish;\nEND;\n");
  ASSERT_TRUE(netlist->ok()) << netlist->error();
  Simulator sim(*netlist);
  sim.set("reset", false);
  sim.set("go", false);
  sim.set("back", false);
  sim.set("clk", false);
  sim.step();
  EXPECT_EQ(sim.state_of("ss"), "idle");
  sim.pulse("clk");
  EXPECT_EQ(sim.state_of("ss"), "idle");  // holds without go
  sim.set("go", true);
  const char* expected[] = {"load", "run", "finish", "idle", "load"};
  for (const char* state : expected) {
    sim.pulse("clk");
    EXPECT_EQ(sim.state_of("ss"), state);
    EXPECT_EQ(sim.get("busy"), std::string(state) == "load" || std::string(state) == "run" ? V1 : V0) << state;
    EXPECT_EQ(sim.get("done"), std::string(state) == "finish" ? V1 : V0) << state;
  }
  sim.pulse("clk");
  EXPECT_EQ(sim.state_of("ss"), "run");
  sim.set("back", true);
  sim.pulse("clk");
  EXPECT_EQ(sim.state_of("ss"), "load");
  sim.set("reset", true);
  sim.step();
  EXPECT_EQ(sim.state_of("ss"), "idle");
  EXPECT_TRUE(sim.errors().empty()) << ::testing::PrintToString(sim.errors());
}

TEST_F(NetlistMeaning, FourBitArithmeticAndComparisonsMatchIntegers) {
  const std::string design =
      "SUBDESIGN t (a[3..0], b[3..0] : INPUT;\n"
      "  s[3..0], d[3..0], n[3..0], eq, ne, lt, le, gt, ge : OUTPUT)\nBEGIN\n"
      "  s[] = a[] + b[];\n  d[] = a[] - b[];\n  n[] = -a[];\n"
      "  eq = a[] == b[];\n  ne = a[] != b[];\n  lt = a[] < b[];\n"
      "  le = a[] <= b[];\n  gt = a[] > b[];\n  ge = a[] >= b[];\nEND;\n";
  for (int lpm : {0, 1}) {
    SCOPED_TRACE(lpm ? "library modules" : "gates");
    use_lpm = lpm;
    auto netlist = compile(design);
    ASSERT_TRUE(netlist->ok()) << netlist->error();
    // With library modules every operator is an instance; with gates none is.
    int adders = 0, comparators = 0;
    for (std::int32_t id : netlist->of_type(DBRT_SUB_NET)) {
      const std::string& module = netlist->record(id)->net_name;
      adders += module == "LPM_ADD_SUB";
      comparators += module == "LPM_COMPARE";
    }
    EXPECT_EQ(adders, lpm ? 2 : 0);
    EXPECT_EQ(comparators, lpm ? 6 : 0);
    Simulator sim(*netlist);
    for (int a = 0; a < 16; ++a) {
      for (int b = 0; b < 16; ++b) {
        sim.set_bus("a", 4, static_cast<unsigned>(a));
        sim.set_bus("b", 4, static_cast<unsigned>(b));
        const std::string at = std::to_string(a) + ", " + std::to_string(b);
        EXPECT_EQ(sim.get_bus("s", 4), (a + b) & 15) << at;
        EXPECT_EQ(sim.get_bus("d", 4), (a - b) & 15) << at;
        EXPECT_EQ(sim.get_bus("n", 4), (-a) & 15) << at;
        const std::pair<const char*, bool> comparisons[] = {{"eq", a == b}, {"ne", a != b}, {"lt", a < b},
                                                            {"le", a <= b}, {"gt", a > b},  {"ge", a >= b}};
        for (const auto& [pin, truth] : comparisons) EXPECT_EQ(sim.get(pin), truth ? V1 : V0) << pin << " " << at;
      }
    }
    EXPECT_TRUE(sim.errors().empty()) << ::testing::PrintToString(sim.errors());
  }
}

}  // namespace
