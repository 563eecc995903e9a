// The timing analyzer in batch, run as a user runs it: the installed
// program on a project "top" whose timing netlist is written from the
// analyzer's worked example.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "snfaccss/sna.h"
#include "snfgen.h"
#include "support/qls_testutil.h"

namespace {

const auto quellis = qls_test::run_quellis;

const char* const kExample =
    "netlist timing\n"
    "input a b clk\n"
    "output y\n"
    "and g1 = a b delay 30\n"
    "dff r1 = g1 clk vcc vcc | r1~d r1~c r1~r r1~p delay 20 15 5 0 0 10\n"
    "not g2 = r1 delay 10\n"
    "dff r2 = g2 clk vcc vcc | r2~d r2~c r2~r r2~p delay 20 15 5 0 0 10\n"
    "not g4 = a delay 15\n"
    "or y = r2 a g4 delay 40\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TimingAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_test::write_file(dir.file("top.tdf"), "SUBDESIGN top ( a, b, clk : INPUT; y : OUTPUT; ) BEGIN y = a; END;\n");
  }
  void netlist() {
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(kExample, "example", dir.file("top.snf"), &error)) << error;
    sna_cleanup();
  }
  std::string read(const std::string& name) { return qls_test::read_file(dir.file(name)); }

  qls_test::TempDir dir;
};

TEST_F(TimingAnalysis, TheThreeAnalysesWriteTheirFiles) {
  netlist();
  qls_test::Outcome r = quellis(dir, "-ta_delay top");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string delay = read("top.tao");
  EXPECT_TRUE(contains(delay, std::string(34, ' ') + "DELAY MATRIX\n")) << delay;
  EXPECT_TRUE(contains(delay, " S                  a   4.0ns/5.5ns    \n")) << delay;
  EXPECT_TRUE(contains(delay, " u                clk      7.0ns       \n")) << delay;

  r = quellis(dir, "-ta_setup top -tao st");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(read("st.tao"), " n                  a   4.5ns/0.0ns    \n")) << read("st.tao");

  r = quellis(dir, "-ta_reg top");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(read("top.tao"), "      Source: r1\n Destination: r2\nClock period: 5.5ns\n   Frequency: 181.81MHz\n"))
      << read("top.tao");
}

TEST_F(TimingAnalysis, SettingsComeFromTheAssignmentFile) {
  netlist();
  qls_test::write_file(dir.file("top.acf"),
                       "TIMING_ANALYZER_CONFIGURATION\nBEGIN\n\tCELL_WIDTH = 40;\n\t|a :\tDELAY_MATRIX_SOURCE;\n"
                       "\tclk :\tDELAY_MATRIX_SOURCE;\nEND;\n");
  const qls_test::Outcome r = quellis(dir, "-ta_delay top");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string text = read("top.tao");
  EXPECT_TRUE(contains(text, " S " + std::string(39, ' ') + "a") && !contains(text, " b ")) << text;
  EXPECT_TRUE(contains(text, std::string(43, ' ') + " " + std::string(39, '-') + "\n")) << text;
}

TEST_F(TimingAnalysis, AFailedRunExitsOneAndKeepsTheOldFile) {
  qls_test::write_file(dir.file("top.tao"), "old\n");
  const qls_test::Outcome r = quellis(dir, "-ta_delay top");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "No timing netlist")) << r.out;
  EXPECT_EQ(read("top.tao"), "old\n");
}

// The counter example compiled for RG1032J44: the compile writes its timing
// netlist, which the three analyses read as they find it.
TEST(TimingAnalysisOfTheCounter, TheCompiledCounterIsAnalysed) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("counter.tdf"), qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
  qls_test::write_file(dir.file("counter.acf"), "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
  qls_test::Outcome r = quellis(dir, "-c counter");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(qls_test::file_exists(dir.file("counter.snf"))) << r.out;

  r = quellis(dir, "-ta_delay counter -tao counter");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string delay = qls_test::read_file(dir.file("counter.tao"));
  EXPECT_TRUE(contains(delay, "             q0                q1                q2        \n")) << delay;
  EXPECT_TRUE(contains(delay, " S                clk      13.0ns            13.0ns            13.0ns      \n")) << delay;
  EXPECT_TRUE(contains(delay, " S                clk      13.0ns      \n")) << "q3 in the second box: " << delay;

  r = quellis(dir, "-ta_reg counter");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string perf = qls_test::read_file(dir.file("counter.tao"));
  EXPECT_TRUE(contains(perf, "       Clock: clk\n")) << perf;
  EXPECT_TRUE(contains(perf, "Clock period: 21.0ns\n   Frequency: 47.61MHz\n")) << perf;
}

// The counter example on the look-up-table parts of the default list runs
// well above its vector file's 50 MHz: the registered performance of its
// slowest path, two look-up-table levels (the enable makes the top bit a
// function of five signals) with one row or column hop each, some of them
// between rows.  The Loom timing model once counted a level's table three
// times over (TLUT, TSUM, and TRFT at a combinational cell's output), added
// a product-term bus delay (TGBW) to every row/column hop, and took 2.0 ns
// of setup: 23.0 ns, 43 MHz.
TEST(TimingAnalysisOfTheCounter, TheCounterRunsWellAboveFiftyMegahertzOnTheLookUpTableParts) {
  for (const char* part : {"LM0896J84", "LM1048J44", "WV1064Q100"}) {
    SCOPED_TRACE(part);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("counter.tdf"),
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    qls_test::write_file(dir.file("counter.acf"), std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + part + ";\nEND;\n");
    qls_test::Outcome r = quellis(dir, "-c counter");
    ASSERT_EQ(r.status, 0) << r.out;
    r = quellis(dir, "-ta_reg counter");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string perf = qls_test::read_file(dir.file("counter.tao"));
    const std::size_t at = perf.find("Frequency: ");
    ASSERT_NE(at, std::string::npos) << perf;
    EXPECT_GE(std::stod(perf.substr(at + 11)), 55.0) << perf;
  }
}

}  // namespace
