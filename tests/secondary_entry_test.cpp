// `quellis -c <project>` run as a user runs it, on projects whose top
// design is an XNF netlist, a state machine file or a waveform design: the
// first stage converts the design, the database builder reads the netlist,
// and a second run converts nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/qls_testutil.h"
#include "support/qls_wdf.h"

namespace {

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

class SecondaryEntry : public ::testing::Test {
 protected:
  // The project settings of the ladder's first rung: stages 0 and 1.
  void SetUp() override {
    const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/1_builder/";
    qls_test::write_file(dir_.file("quellis.ini"), qls_test::read_file(rung + "quellis.ini"));
    qls_test::write_file(dir_.file("top.acf"), qls_test::read_file(rung + "top.acf"));
  }
  void expect_stages_ran(const Outcome& r) {
    EXPECT_NE(r.out.find("**** Compiler Netlist Extractor  ****\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("**** Database Builder  ****\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Project compilation was successful: 0 errors, 0 warnings\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
  }
  // Modification time of a file in nanoseconds; 0 when it does not exist.
  long long mtime(const std::string& name) {
    struct stat s {};
    if (stat(dir_.file(name).c_str(), &s) != 0) return 0;
    return static_cast<long long>(s.st_mtim.tv_sec) * 1000000000LL + s.st_mtim.tv_nsec;
  }
  // Runs the compile twice: the second run finds every file it made current.
  void compile_twice(const std::vector<std::string>& made) {
    const Outcome first = quellis(dir_, "-c top");
    expect_stages_ran(first);
    std::vector<long long> times;
    for (const std::string& f : made) {
      times.push_back(mtime(f));
      EXPECT_NE(times.back(), 0) << f << "\n" << first.out;
    }
    const Outcome second = quellis(dir_, "-c top");
    expect_stages_ran(second);
    for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(mtime(made[k]), times[k]) << made[k] << " was made again";
  }
  qls_test::TempDir dir_;
};

TEST_F(SecondaryEntry, AnXnfTopDesignCompilesThroughItsNetlistAndTextExport) {
  qls_test::write_file(dir_.file("top.xnf"),
                       "LCANET, 4\nPROG, LCA2XNF, 5.0\nPART, 4005PC84\n"
                       "SYM, g, NAND\nPIN, 1, I, a\nPIN, 2, I, b, INV\nPIN, O, O, n\nEND\n"
                       "SYM, f, DFF\nPIN, D, I, n\nPIN, C, I, clk\nPIN, Q, O, q\nEND\n"
                       "SYM, o, OBUF\nPIN, I, I, q\nPIN, O, O, y\nEND\n"
                       "EXT, a, I\nEXT, b, I\nEXT, clk, I\nEXT, y, O\nEOF\n");
  compile_twice({"top.cnf", "top.tdx"});
  const std::string tdx = qls_test::read_file(dir_.file("top.tdx"));
  EXPECT_NE(tdx.find("SUBDESIGN 'top'\n"), std::string::npos) << tdx;
  EXPECT_NE(tdx.find("D~0.CLK          = clk;\n"), std::string::npos) << tdx;
}

TEST_F(SecondaryEntry, AStateMachineTopDesignCompilesThroughItsOdfFile) {
  qls_test::write_file(dir_.file("top.smf"),
                       "Handshake\nPART: BW0610\nINPUTS: CLK, GO\nOUTPUTS: Q1, Q0\n"
                       "MACHINE: CTRL\nCLOCK: CLK\nSTATES: [Q1 Q0]\nIDLE [0 0]\nRUN [0 1]\nDONE [1 1]\n"
                       "IDLE: IF GO THEN RUN\nRUN: DONE\nDONE: IDLE\nEND$\n");
  compile_twice({"top.odf", "top.cnf"});
  EXPECT_NE(qls_test::read_file(dir_.file("top.odf")).find("Q0.t = IDLE & RUN.n"), std::string::npos);
}

TEST_F(SecondaryEntry, AWaveformTopDesignCompilesThroughItsNetlistAndGetsASymbol) {
  // y = a & b, q <= y at the rising edges of clk, and a machine that runs
  // while a is high (machines are buried: a pin cannot carry one).
  qls_wdf::Design d;
  d.end = 80;
  d.channels = {qls_wdf::input("clk", {{0, "0"}, {10, "1"}, {20, "0"}, {30, "1"}, {40, "0"}, {50, "1"}, {60, "0"}}),
                qls_wdf::input("a", {{0, "0"}, {5, "1"}, {45, "0"}}),
                qls_wdf::input("b", {{0, "0"}, {25, "1"}}),
                qls_wdf::comb("y", {{0, "0"}, {25, "1"}, {45, "0"}}),
                qls_wdf::reg("q", {{0, "0"}, {30, "1"}, {50, "0"}}, "clk"),
                qls_wdf::machine("m", {{0, "IDLE"}, {10, "RUN"}, {50, "IDLE"}}, "clk", "", SCA_BURIED)};
  std::string error;
  ASSERT_TRUE(qls_wdf::write_wdf(dir_.file("top.wdf"), d, &error)) << error;
  compile_twice({"top.cnf", "top.sym"});
}

}  // namespace
