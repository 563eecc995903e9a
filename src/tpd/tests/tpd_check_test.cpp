// Requirement checks through whole runs of the checker: fixture projects
// with golden reports, and tables of the cases each kind of requirement
// has (limits, precedence, tri-state pins, clocks, filters, ripple clocks).

#include "tpd_testenv.h"

namespace {

using TpdCheck = tpd_test::Run;

// The report with its "Project Information" lines (whose path changes from
// run to run) masked.
std::string masked(std::string text, const std::string& rpt_path) {
  char line[2048];
  std::snprintf(line, sizeof line, "%-19s%59s\n", "Project Information", rpt_path.c_str());
  for (std::size_t at; (at = text.find(line)) != std::string::npos;)
    text.replace(at, std::strlen(line), "@PROJECT INFORMATION@\n");
  return text;
}

class Fixture : public TpdCheck {
 protected:
  // Loads fixtures/<name>: the netlist, the assignments and the report.
  void load(const std::string& name) {
    const std::string dir = qls_test::source_dir() + "/src/tpd/tests/fixtures/" + name + "/";
    netlist(tpd_test::read(dir + "netlist.txt"));
    std::istringstream lines(tpd_test::read(dir + "assign.txt"));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line.substr(0, line.find('#')));
      std::string a, b, c;
      if (!(words >> a >> b)) continue;
      words >> c;
      if (a == "global")
        global(b == "TPD"   ? &cmp_options::default_tpd
               : b == "TCO" ? &cmp_options::default_tco
               : b == "TSU" ? &cmp_options::default_tsu
                            : &cmp_options::default_fmax,
               c.c_str());
      else
        assign(b.c_str(), variable(a), c.c_str());
    }
    tpd_test::write(rpt_path(), tpd_test::read(dir + "in.rpt"));
    golden_ = dir + "golden.rpt";
  }
  static int variable(const std::string& word) {
    return word == "TPD"         ? TPD_VAR_TPD
           : word == "TCO"       ? TPD_VAR_TCO
           : word == "TSU"       ? TPD_VAR_TSU
           : word == "FREQUENCY" ? TPD_VAR_FREQUENCY
                                 : TPD_VAR_CUT;
  }
  void expect_golden() {
    const std::string got = masked(report(), rpt_path());
    if (std::getenv("TPD_UPDATE_GOLDEN") != nullptr) tpd_test::write(golden_, got);
    EXPECT_EQ(got, tpd_test::read(golden_));
  }
  std::string golden_;
};

TEST_F(Fixture, CounterReportMatchesItsGolden) {
  load("counter");
  ASSERT_TRUE(check());
  EXPECT_EQ(result_, 1);
  expect_golden();
  EXPECT_EQ(tpd_test::count_sent(TPD_M_FAILED), 1);
}

TEST_F(Fixture, ASecondRunReplacesTheMessagesAndAppendsItsSection) {
  load("counter");
  ASSERT_TRUE(check());
  const std::string once = report();
  ASSERT_TRUE(check());
  const std::string twice = report();
  const auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(twice, "** PROJECT TIMING-DRIVEN COMPILATION MESSAGES **"), 1);
  EXPECT_EQ(count(twice, "** TIMING ASSIGNMENTS **"), 2);
  EXPECT_EQ(twice.substr(0, once.size()), once);
}

TEST_F(TpdCheck, ANetlistOfAnotherTypeEndsTheRunQuietly) {
  netlist("input a\noutput y\nWIRE y 1 : a\n", SNF_FUNCTIONAL_NETLIST);
  global(&cmp_options::default_tpd, "1ns");
  tpd_test::write(rpt_path(), "H\n\f\nrest\n");
  ASSERT_TRUE(check());
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(report(), "H\n\f\nrest\n");
  EXPECT_EQ(texts(MSG_TYPE_WARNING).size() + texts(MSG_TYPE_ERROR).size(), 0u);
}

TEST_F(TpdCheck, AMissingNetlistIsAFatalError) {
  tpd_test::write(rpt_path(), "H\n");
  EXPECT_FALSE(check());
  EXPECT_EQ(tpd_test::count_sent(TPD_F_NO_FILE), 1);
  EXPECT_EQ(report(), "H\n");
  EXPECT_EQ(tpd_snf_handle, SNA_NO_HANDLE);
}

// A tpd of 2.5 ns against requirements around it.
TEST_F(TpdCheck, ADelayEqualToItsRequirementPasses) {
  netlist("input a\noutput y\nNOT n 20 : a\nWIRE y 5 : n\n");
  const struct {
    const char* required;
    bool failed;
  } cases[] = {{"2.5ns", false}, {"2.4ns", true}, {"2.4", true}, {"0.0025us", false}, {"400MHz", false}};
  tpd_test::write(rpt_path(), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.required);
    global(&cmp_options::default_tpd, c.required);
    ASSERT_TRUE(check());
    EXPECT_EQ(tpd_test::count_sent(TPD_W_TPD_FAILED), c.failed ? 1 : 0);
    EXPECT_EQ(tpd_test::count_sent(TPD_D_TPD_MET), c.failed ? 0 : 1);
    EXPECT_EQ(tpd_test::count_sent(c.failed ? TPD_M_FAILED : TPD_M_ALL_MET), 1);
  }
}

TEST_F(TpdCheck, ATriStateRequirementIsCheckedAtItsNearestBidirectionalPin) {
  netlist(R"(
    input a
    input oe
    bidir p1
    bidir p2
    NOT t 10 : a
    TRI tb 5 7 0 3 : t oe
    DELAY far 40 : tb
    WIRE p1 2 : far
    WIRE p2 1 : tb
    NOT lone 4 : a
    TRI tl 5 7 0 3 : lone oe
  )");
  tpd_test::write(rpt_path(), "");
  assign("tb", TPD_VAR_TPD, "3ns");
  assign("tl", TPD_VAR_TPD, "3ns");  // drives no pin
  assign("tl", TPD_VAR_TCO, "3ns");
  ASSERT_TRUE(check());
  const std::vector<std::string> r = rows();
  // p2 only, and no second check of it by the global passes: a to p2 is
  // 10 + 8 + 1, oe to p2 7 + 3 + 1.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[0].find("a to tb"), std::string::npos);
  EXPECT_NE(r[0].find("1.9 ns"), std::string::npos);
  EXPECT_NE(r[1].find("oe to tb"), std::string::npos);
  EXPECT_EQ(tpd_test::count_sent(TPD_W_TRI_NO_BIDIR), 2);  // once for each requirement on tl
}

TEST_F(TpdCheck, AnInputAndAnOutputRequirementReportAPairOnceUnderTheOutputs) {
  netlist("input a\noutput y\noutput z\nNOT n 20 : a\nWIRE y 5 : n\nWIRE z 1 : n\n");
  tpd_test::write(rpt_path(), "");
  assign("a", TPD_VAR_TPD, "1ns");
  assign("y", TPD_VAR_TPD, "3ns");
  ASSERT_TRUE(check());
  const std::vector<std::string> r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].substr(0, 22), "tpd   y               ");  // met under y's own
  EXPECT_EQ(r[1].substr(0, 22), "tpd   a               ");
  EXPECT_NE(r[1].find("Failed   a to z"), std::string::npos);
}

TEST_F(TpdCheck, TcoTakesTheWorstPathPerClockInput) {
  netlist(R"(
    input d
    input clk
    output y
    DELAY ck 10 : clk
    DFF r1 10 20 0 0 0 5 : d ck
    DFF r2 10 20 0 0 0 5 : d ck
    DELAY slow 30 : r2
    OR o 10 : r1 slow
    WIRE y 0 : o
  )");
  tpd_test::write(rpt_path(), "");
  assign("y", TPD_VAR_TCO, "7ns");
  ASSERT_TRUE(check());
  const std::vector<std::string> r = rows();
  ASSERT_EQ(r.size(), 1u);
  // 10 (clock path) + 15 (clock to output) + 40 (through slow) = 6.5 ns.
  EXPECT_NE(r[0].find("6.5 ns"), std::string::npos);
  EXPECT_NE(r[0].find("clk to y, through register r2"), std::string::npos);
}

TEST_F(TpdCheck, TsuIsDataPlusSetUpLessTheClockPath) {
  const std::string design = R"(
    input d
    input c1
    input c2
    output y
    DELAY dd 120 : d
    DELAY k1 30 : c1
    DELAY k2 10 : c2
    OR k 0 : k1 k2
    DFF r 10 20 0 0 0 10 : dd k
    WIRE y 0 : r
  )";
  netlist(design);
  tpd_test::write(rpt_path(), "");
  assign("d", TPD_VAR_TSU, "11ns");
  ASSERT_TRUE(check());
  // The shorter clock, c2: 12.0 + 2.0 - 1.0 = 13.0 ns.
  EXPECT_NE(rows().at(0).find("13.0 ns   Failed   d to register r, using Clock c2"), std::string::npos);
  // An fmax requirement on c1 makes it the capturing clock: 12.0 + 2.0 - 3.0.
  assign("c1", TPD_VAR_FREQUENCY, "10");
  ASSERT_TRUE(check());
  const std::vector<std::string> r = rows();
  ASSERT_FALSE(r.empty());
  bool found = false;
  for (const std::string& row : r)
    found |= row.find("11.0 ns            d to register r, using Clock c1") != std::string::npos;
  EXPECT_TRUE(found);
}

// Registers fed by one input or driving one output on different clocks, in
// turn: each row takes its own register's clock, and a register's fmax
// found for its own requirement is the one its clock pin reports.
TEST_F(TpdCheck, RegistersOnAlternatingClocksEachTakeTheirOwnClock) {
  netlist(R"(
    input d
    input c1
    input c2
    output y
    DELAY dd 50 : d
    DELAY k1 30 : c1
    DELAY k2 10 : c2
    DFF r1 10 20 0 0 0 5 : dd k1
    DFF r2 10 20 0 0 0 5 : dd k2
    DFF r3 10 20 0 0 0 5 : dd k1
    OR o 10 : r1 r2
    WIRE y 0 : o
  )");
  tpd_test::write(rpt_path(), "");
  assign("d", TPD_VAR_TSU, "10ns");
  assign("y", TPD_VAR_TCO, "10ns");
  assign("r1", TPD_VAR_FREQUENCY, "100MHz");
  assign("c1", TPD_VAR_FREQUENCY, "100MHz");
  ASSERT_TRUE(check());
  const std::vector<std::string> expected = {
      // 5.0 (data) + 2.0 (set-up) - the register's own clock path.
      "tsu   d                  10.0 ns     4.0 ns            d to register r1, using Clock c1",
      "tsu   d                  10.0 ns     6.0 ns            d to register r2, using Clock c2",
      "tsu   d                  10.0 ns     4.0 ns            d to register r3, using Clock c1",
      // The clock path + 1.5 (clock to output) + 1.0 (through o).
      "tco   y                  10.0 ns     5.5 ns            c1 to y, through register r1",
      "tco   y                  10.0 ns     3.5 ns            c2 to y, through register r2",
      // 1.5 + 2.0: r1 reaches no register.
      "fmax  r1              100.00 MHz 285.71 MHz            register r1 to register r1",
      "fmax  c1              100.00 MHz 285.71 MHz            c1 to register r1 to register r1",
  };
  EXPECT_EQ(rows(), expected);
}

TEST_F(TpdCheck, ANegativeTsuPassesAndShowsAsZero) {
  netlist(R"(
    input d
    input clk
    output y
    DELAY ck 90 : clk
    DFF r 10 20 0 0 0 10 : d2 ck
    WIRE d2 10 : d
    WIRE y 0 : r
  )");
  tpd_test::write(rpt_path(), "");
  global(&cmp_options::default_tsu, "1ns");
  ASSERT_TRUE(check());
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0],
            "tsu   <default>           1.0 ns     0.0 ns            d to register r, using Clock clk");
  EXPECT_EQ(tpd_test::count_sent(TPD_D_TSU_MET), 1);
}

TEST_F(TpdCheck, MemoryTsuUsesTheWriteEnablePathAndThePinsSetUpTime) {
  netlist(R"(
    input d
    input a0
    input we
    input clk
    output y
    output y2
    DELAY dd 50 : d
    DELAY ad 30 : a0
    DELAY wd 20 : we
    RAM m 10 5 0 0 7 0 9 : dd wd ad
    WIRE y 0 : m
    DELAY ck 5 : clk
    DFF r 10 20 0 0 0 5 : dd ck
    WIRE w2 1 : r
    RAM m2 10 5 0 0 7 0 9 : dd w2 ad
    WIRE y2 0 : m2
  )");
  tpd_test::write(rpt_path(), "");
  global(&cmp_options::default_tsu, "3ns");
  ASSERT_TRUE(check());
  const std::vector<std::string> r = rows();
  // Data pin: 5.0 + 0.9 (p6) - 2.0; address pin: 3.0 + 0.7 (p4) - 2.0.
  const std::vector<std::string> expected = {
      "tsu   <default>           3.0 ns     1.7 ns            a0 to memory m, using Write Enable we",
      "tsu   <default>           3.0 ns     3.9 ns   Failed   d to memory m, using Write Enable we",
      "tsu   <default>           3.0 ns     6.5 ns   Failed   d to register r, using Clock clk",  // 5.0 + 2.0 - 0.5
  };
  EXPECT_EQ(r, expected);
  // m2's write enable comes from a register: a ripple clock, and no tsu.
  EXPECT_EQ(tpd_test::count_sent(TPD_W_RIPPLE_CLOCK), 1);
  EXPECT_EQ(tpd_test::count_sent(TPD_D_NO_WE_PIN), 2);  // from a0 and from d
}

TEST_F(TpdCheck, FmaxAtAFilteredClockAndAtRippleClocks) {
  netlist(R"(
    input clk
    input lone
    output y
    FILTER ck 5 40 60 : clk
    DFF r1 10 20 0 0 0 5 : d1 ck
    WIRE d1 1 : y2
    DFF r2 10 20 0 0 0 5 : d2 ck
    WIRE d2 30 : r1
    WIRE y2 0 : r2
    WIRE rc 1 : r2
    DFF r3 10 20 0 0 0 5 : d1 rc
    DFF r4 10 20 0 0 0 5 : d1 rc
    WIRE y 0 : r3
  )");
  tpd_test::write(rpt_path(), "");
  assign("clk", TPD_VAR_FREQUENCY, "20MHz");
  assign("lone", TPD_VAR_FREQUENCY, "20MHz");  // clocks no register: W/85/26
  global(&cmp_options::default_fmax, "10");    // lone again, silently
  ASSERT_TRUE(check());
  // r1 to r2: 15 + 20 + 30 = 65 < the filter's 40 + 60: measured at 100.
  bool widened = false;
  for (const std::string& row : rows()) widened |= row.find("100.00 MHz") != std::string::npos;
  EXPECT_TRUE(widened);
  EXPECT_EQ(tpd_test::count_sent(TPD_W_FMAX_NO_REGISTER), 1);
  EXPECT_EQ(tpd_test::count_sent(TPD_W_RIPPLE_CLOCK), 1);  // r3 and r4: once a run
}

}  // namespace
