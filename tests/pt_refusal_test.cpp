// Refusals of designs one unit too large for a product-term part: for each
// resource, a design that needs one more of it than the part has, compiled
// by the installed program, is refused with one error that gives both
// figures, the design's need and the part's resource, and the compile
// writes no programming file.
//
// Synthesis gives a function more logic cells rather than more product
// terms or shareable expanders than a macrocell and its LAB hold, so a
// design outgrows those as logic cells (the macrocell rows below).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/qls_testutil.h"

namespace {

// n inputs a0.. and n - 1 outputs, each the AND of two neighbours.
std::string pins_design(int inputs) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  ";
  for (int k = 0; k < inputs; ++k) t << (k ? ", " : "") << "a" << k;
  t << " : INPUT;\n  ";
  for (int k = 0; k + 1 < inputs; ++k) t << (k ? ", " : "") << "y" << k;
  t << " : OUTPUT;\n)\nBEGIN\n";
  for (int k = 0; k + 1 < inputs; ++k) t << "  y" << k << " = a" << k << " & a" << k + 1 << ";\n";
  t << "END;\n";
  return t.str();
}

// A shift register of n bits: n macrocells, 3 pins.
std::string shift_design(int bits) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, din : INPUT;\n  dout : OUTPUT;\n)\nVARIABLE\n  s[" << bits - 1
    << "..0] : DFF;\nBEGIN\n  s[].clk = clk;\n  s[0].d = din;\n  s[" << bits - 1 << "..1].d = s[" << bits - 2
    << "..0].q;\n  dout = s[" << bits - 1 << "].q;\nEND;\n";
  return t.str();
}

// One output, the AND of n inputs: a cell of n LAB inputs.
std::string wide_and_design(int inputs) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  ";
  for (int k = 0; k < inputs; ++k) t << (k ? ", " : "") << "a" << k;
  t << " : INPUT;\n  y : OUTPUT;\n)\nBEGIN\n  y = ";
  for (int k = 0; k < inputs; ++k) t << (k ? " & " : "") << "a" << k;
  t << ";\nEND;\n";
  return t.str();
}

// A register clocked by the AND of n inputs: the partitioner splits wide
// data sums, enables and clears, but a clock keeps its timing, so the cell
// reads its data and all n inputs in one LAB.
std::string wide_clock_design(int inputs) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  d";
  for (int k = 0; k < inputs; ++k) t << ", a" << k;
  t << " : INPUT;\n  y : OUTPUT;\n)\nVARIABLE\n  r : DFF;\nBEGIN\n  r.d = d;\n  r.clk = ";
  for (int k = 0; k < inputs; ++k) t << (k ? " & " : "") << "a" << k;
  t << ";\n  y = r.q;\nEND;\n";
  return t.str();
}

// n registers, each clocked by a global clock of its own.
std::string global_clocks_design(int clocks) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  d, ";
  for (int k = 0; k < clocks; ++k) t << (k ? ", " : "") << "c" << k;
  t << " : INPUT;\n  ";
  for (int k = 0; k < clocks; ++k) t << (k ? ", " : "") << "q" << k;
  t << " : OUTPUT;\n)\nVARIABLE\n  r[" << clocks - 1 << "..0] : DFF;\nBEGIN\n  r[].d = d;\n";
  for (int k = 0; k < clocks; ++k) t << "  r" << k << ".clk = GLOBAL(c" << k << ");\n  q" << k << " = r" << k << ".q;\n";
  t << "END;\n";
  return t.str();
}

// n tri-state outputs, each enabled by an input pin of its own.
std::string output_enables_design(int enables) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  d, ";
  for (int k = 0; k < enables; ++k) t << (k ? ", " : "") << "e" << k;
  t << " : INPUT;\n  ";
  for (int k = 0; k < enables; ++k) t << (k ? ", " : "") << "t" << k;
  t << " : OUTPUT;\n)\nBEGIN\n";
  for (int k = 0; k < enables; ++k) t << "  t" << k << " = TRI(d, e" << k << ");\n";
  t << "END;\n";
  return t.str();
}

// 7 inputs (3 beyond the dedicated ones, each on an I/O pin that takes its
// macrocell on Ridge, whose pin and macrocell share a line) and a chain of
// n buried registers with one output: n + 3 macrocells, 8 pins.
std::string inputs_and_cells_design(int registers) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, a0, a1, a2, a3, a4, a5 : INPUT;\n  q : OUTPUT;\n)\nVARIABLE\n  r[" << registers - 1
    << "..0] : DFF;\nBEGIN\n  r[].clk = clk;\n  r0.d = a0 & a1;\n";
  for (int k = 1; k < registers; ++k) t << "  r" << k << ".d = r" << k - 1 << ".q $ a" << k % 6 << ";\n";
  t << "  q = r" << registers - 1 << ".q;\nEND;\n";
  return t.str();
}

struct Refusal {
  const char* resource;
  const char* part;
  std::string design;
  const char* error;  // the whole error line
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.resource << " on " << r.part; }

const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> r = {
      {"pins", "BW0610D24", pins_design(11), "Error: The design needs 21 pins, but the part has 20"},
      {"pins", "RG2016D24", pins_design(11), "Error: The design needs 21 pins, but the part has 20"},
      {"pins", "BS1064J44", pins_design(15), "Error: The design needs 29 pins, but the part has 28"},
      {"macrocells", "RG2016D24", shift_design(17), "Error: The design needs 17 logic cells, but the part has 16"},
      {"macrocells", "SL2064J68", shift_design(65), "Error: The design needs 65 logic cells, but the part has 64"},
      {"macrocells with inputs on I/O pins", "RG2016D24", inputs_and_cells_design(14),
       "Error: The design needs 17 macrocells, for its 14 logic cells and the 3 inputs that the dedicated inputs do "
       "not take, but the part has 16"},
      // Each of the 37 inputs takes a LAB-input multiplexer of the cell's
      // LAB, those on the dedicated inputs too; the LAB is the one the
      // repair left the cell in.
      {"LAB inputs", "SL2064J68", wide_and_design(37), "Error: LAB D needs 37 interconnect inputs, but it has 36"},
      {"clocks", "SL2064J68", global_clocks_design(3),
       "Error: The design needs 3 sources, but the part has 2 pins for global Clock signals"},
      {"clocks", "BS1064J44", global_clocks_design(2),
       "Error: The design needs 2 sources, but the part has 1 pins for global Clock signals"},
      {"output enables", "SL2064J68", output_enables_design(3),
       "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1' and 'e2'"},
  };
  return r;
}

std::string first_error(const std::string& printed) {
  const std::size_t at = printed.find("Error:");
  if (at == std::string::npos) return "";
  return printed.substr(at, printed.find('\n', at) - at);
}

class PtRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PtRefusal, GivesTheDesignsNeedAndThePartsResource) {
  const Refusal& r = GetParam();
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), r.design);
  qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + r.part + ";\nEND;\n");
  const qls_test::Outcome o = qls_test::run_quellis(dir, "-c top");
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(first_error(o.out), r.error) << o.out;
  EXPECT_EQ(o.out.find("Internal Error"), std::string::npos);
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.pof")));
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.jed")));
}

// A design the partitioner refuses ends the compile there, with the
// errors that say why: the fitter does not run on chips that cannot hold
// it (it used to, and ended in an internal error of its own).
// The LAB's figure is the assigned part's own, though the project's list
// of parts to choose from names the family's larger one.  (BW0948J68 takes
// the design: its dedicated inputs reach every LAB without an interconnect
// input, which the fit cases check.)
TEST(PtRefusalOfThePartitioner, EndsTheCompileBeforeTheFitter) {
  struct Case {
    const char* part;
    const char* error;
  };
  for (const Case& c : {Case{"BW0610J28", "Error: 'y' has 26 interconnect inputs, but a LAB takes 20"}}) {
    SCOPED_TRACE(c.part);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), wide_clock_design(25));
    qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + c.part +
                                                  ";\nEND;\n\nDEFAULT_DEVICES\nBEGIN\n\tAUTO_DEVICE = BW0948J68;\n"
                                                  "\tAUTO_DEVICE = BW0610J28;\nEND;\n");
    const qls_test::Outcome o = qls_test::run_quellis(dir, "-c top");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.out.find(c.error), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Error: The design cannot be partitioned"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("**** Fitter"), std::string::npos) << o.out;
  }
}

INSTANTIATE_TEST_SUITE_P(ProductTermParts, PtRefusal, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& i) {
                           std::string n = std::string(i.param.resource) + "_" + i.param.part;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
