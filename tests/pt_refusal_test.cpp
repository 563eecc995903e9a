// Refusals of designs one unit too large for a product-term part: for each
// resource, a design that needs one more of it than the part has, compiled
// by the installed program, is refused with one error that gives both
// figures, the design's need and the part's resource, and the compile
// writes no programming file.
//
// Synthesis gives a function more logic cells rather than more product
// terms or shareable expanders than a macrocell and its LAB hold, so a
// design outgrows those as logic cells (the macrocell rows below).  The
// part's whole count of shareable expanders, which inputs beyond the
// dedicated inputs draw on too, is outgrown by a random design.
//
// Each whole-chip refusal is followed by Info lines that name what the
// user can act on: the inputs beyond the dedicated inputs and the design
// signals that take the most of the resource.  Each line is printed at the
// design line of the first signal it counts (the pins' and inputs'
// declarations, a register's, an equation's).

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

// A register cleared by c and preset by p, each acting alone.
const char* const kClearAndPresetDesign = R"(SUBDESIGN top
(
  clk, d, c, p : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk; r.d = d; r.clrn = c; r.prn = p;
  q = r.q;
END;
)";

// A random design whose logic and inputs beyond the dedicated inputs
// together need one shareable expander more than RG1116J28 has.
const char* const kExpandersDesign = R"(SUBDESIGN top
(
  clk0, clrn0, en0, oe0, i0, i1, i2, i3, i4, i5, i6, i7 : INPUT;
  o0, o1, t0, od0, od1 : OUTPUT;
  io0 : BIDIR;
)
VARIABLE
  n0, n1, n2, n3, n4, n5 : NODE;
  r0, r1, r2 : JKFF;
  r3 : DFF;
BEGIN
  n0 = !i0;
  n1 = !(i1 $ i2);
  r0.j = i3;  r0.k = r3.q;  r0.clk = clk0;
  n2 = i4 & r1.q & i5;
  io0 = TRI(i6, oe0);
  n3 = !n1;
  r1.j = i1;  r1.k = r0.q;  r1.clk = clk0;
  n4 = r0.q $ r1.q $ i4 $ i7 $ io0;
  r2.j = n1;  r2.k = i2;  r2.clk = r3.q;  r2.clrn = !(n2 & r0.q);
  r3.d = r1.q;  r3.clk = clk0;  r3.clrn = !(n2 & n4);  r3.prn = (!(io0 & n4)) # !(!(n2 & n4));
  n5 = n1 $ r2.q $ n2 $ r1.q $ n3;
  t0 = TRI(n0, oe0);
  od0 = OPNDRN(n5);
  od1 = OPNDRN(r0.q);
  o0 = n4;
  o1 = r0.q;
END;
)";

// A random design whose cells that other LABs read need more of the
// 48-macrocell Barrow part's global macrocells than it has (beside more
// logic cells than it has).
const char* const kGlobalMacrocellsDesign = R"(SUBDESIGN top
(
  oe0, oe1, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14, i15, i16, i17, i18, i19, i20, i21, i22, i23, i24, i25, i26, i27, i28 : INPUT;
  o0, o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, t0, t1, t2, t3 : OUTPUT;
  io0, io1, io2 : BIDIR;
)
VARIABLE
  n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15 : NODE;
  n16, n17, n18, n19 : NODE;
  s0x[4..0] : NODE;
  s1x[3..0] : NODE;
BEGIN
  n0 = i0 $ i1 $ i2 $ i3 $ i4 $ i5 $ i6;  % parity of 7 %
  n1 = i7 $ i8;  % XOR of 2 %
  n2 = !(i9 # n1);  % NOR of 2 %
  io0 = TRI(n2, oe1);
  n3 = n2 # i10;  % OR of 2 %
  n4 = i11 $ i2;  % XOR of 2 %
  s0x[] = (GND, n3, i12, i21, n4) + (GND, io0, i16, n0, i13);
  s1x[] = (GND, s0x[3], i14, io0) + (GND, s0x[4], i15, s0x[0]);
  io1 = TRI(i16, oe0);
  n5 = n0 # s1x[0];  % OR of 2 %
  n6 = s1x[1] & s1x[3] & i17;  % AND of 3 %
  n7 = !(s1x[0] $ io1 $ s1x[2]);  % XNOR of 3 %
  n8 = n6 # n2;  % OR of 2 %
  n9 = n7 $ i21 $ n6;  % XOR of 3 %
  n10 = (n9, n1, i18, io1) < (n5, n7, s1x[0], n8);
  n11 = (io1, io0, n2, n8) < (n7, i19, n9, n1);
  io2 = TRI(n8, oe1);
  n12 = !(n10 & i14 & n7 & io2);  % NAND of 4 %
  n13 = !s1x[2];  % NOT of 1 %
  n14 = !(n11 $ n10);  % XNOR of 2 %
  n15 = n9;  % OR of 1 %
  n16 = n11 # n10 # n15;  % OR of 3 %
  n17 = n12 # n10 # i20;  % OR of 3 %
  n18 = n5 $ i21 $ s1x[0] $ i22 $ i23 $ i24;  % parity of 6 %
  n19 = n14 $ i9 $ n15 $ s0x[0] $ n18 $ n2 $ i3 $ n16 $ n12;  % parity of 9 %
  t0 = TRI(s0x[2], oe1);
  t1 = TRI(s0x[1], i19 # n17);
  t2 = TRI(n13, oe1);
  t3 = TRI(n17, n14 # i25);
  o0 = n19;
  o1 = n17;
  o2 = i1;
  o3 = n13;
  o4 = n14;
  o5 = n13;
  o6 = i25;
  o7 = n18;
  o8 = n19;
  o9 = n13;
  o10 = n6;
  o11 = n17;
END;
)";

struct Refusal {
  const char* resource;
  const char* part;
  std::string design;
  const char* error;                    // the whole error line ("{tdf}": the design file's path)
  std::vector<std::string> infos = {};  // the lines right after it that name what to act on
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.resource << " on " << r.part; }

const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> r = {
      {"pins", "BW0610D24", pins_design(11),
       "Error: Line 3, File {tdf}: The design needs 21 pins, but the part has 20"},
      {"pins", "RG2016D24", pins_design(11),
       "Error: Line 3, File {tdf}: The design needs 21 pins, but the part has 20"},
      {"pins", "BS1064J44", pins_design(15),
       "Error: Line 3, File {tdf}: The design needs 29 pins, but the part has 28"},
      {"macrocells",
       "RG2016D24",
       shift_design(17),
       "Error: Line 7, File {tdf}: The design needs 17 logic cells, but the part has 16",
       {"Info: Line 12, File {tdf}: The design signals that take the most logic cells: 'dout' (1), 's0' (1), "
        "'s1' (1) and 14 more"}},
      {"macrocells", "SL2064J68", shift_design(65),
       "Error: Line 7, File {tdf}: The design needs 65 logic cells, but the part has 64"},
      // Equal shares by name, numbers by value: 's2' before 's10'.
      {"macrocells",
       "BS1064J44",
       shift_design(65),
       "Error: Line 7, File {tdf}: The design needs 65 logic cells, but the part has 64",
       {"Info: Line 7, File {tdf}: The design signals that take the most logic cells: 's0' (1), 's1' (1), "
        "'s2' (1) and 62 more"}},
      {"macrocells with inputs on I/O pins",
       "RG2016D24",
       inputs_and_cells_design(14),
       "Error: Line 3, File {tdf}: The design needs 17 macrocells, for its 14 logic cells and the 3 inputs "
       "that the dedicated inputs do "
       "not take, but the part has 16",
       {"Info: Line 3, File {tdf}: 3 of the inputs 'a0', 'a1', 'a2' and 4 more take a macrocell each, beyond "
        "the 4 that the dedicated "
        "inputs take",
        "Info: Line 24, File {tdf}: The design signals that take the most logic cells: 'q' (1), 'r0' (1), "
        "'r1' (1) and 11 more"}},
      // The figure counts the expanders of the logic and one for each input
      // beyond the dedicated inputs, and says so; plain inputs are named
      // before the global sources, which the placer gives the dedicated
      // inputs first.
      {"shareable expanders",
       "RG1116J28",
       kExpandersDesign,
       "Error: Line 3, File {tdf}: The design needs 17 shareable expanders (11 for logic and 6 for inputs "
       "the dedicated inputs do not "
       "take), but the part has 16",
       {"Info: Line 3, File {tdf}: 6 of the inputs 'i0', 'i1', 'i2' and 7 more take a shareable expander "
        "each, beyond the 4 that the "
        "dedicated inputs take",
        "Info: Line 24, File {tdf}: The design signals that take the most shareable expanders: 'od0' (4), "
        "'o0' (3), 'r3' (3) and 1 more"}},
      // Each of the 37 inputs takes a LAB-input multiplexer of the cell's
      // LAB, those on the dedicated inputs too; the LAB is the one the
      // repair left the cell in.
      {"LAB inputs", "SL2064J68", wide_and_design(37),
       "Error: Line 7, File {tdf}: LAB D needs 37 interconnect inputs, but it has 36"},
      // The clocks that want the pins are named, as the design wrote them.
      {"clocks", "SL2064J68", global_clocks_design(3),
       "Error: Line 10, File {tdf}: The design needs 3 global Clock signals, but the part's pins for global "
       "Clock signals carry 2: 'c0', "
       "'c1' and 'c2'"},
      {"clocks", "BS1064J44", global_clocks_design(2),
       "Error: Line 10, File {tdf}: The design needs 2 global Clock signals, but the part's pins for global "
       "Clock signals carry 1: 'c0' "
       "and 'c1'"},
      {"clocks", "BW0610D24", global_clocks_design(2),
       "Error: Line 10, File {tdf}: The design needs 2 global Clock signals, but the part's pins for global "
       "Clock signals carry 1: 'c0' "
       "and 'c1'"},
      {"clocks", "BW0948J68", global_clocks_design(5),
       "Error: Line 10, File {tdf}: The design needs 5 global Clock signals, but the part's pins for global "
       "Clock signals carry 4: 'c0', "
       "'c1', 'c2' and 2 more"},
      {"clocks", "RG2016D24", global_clocks_design(2),
       "Error: Line 10, File {tdf}: The design needs 2 global Clock signals, but the part's pins for global "
       "Clock signals carry 1: 'c0' "
       "and 'c1'"},
      // A register whose clear and preset each act alone needs both of the
      // macrocell's asynchronous inputs; a Barrow macrocell has a clear.
      {"asynchronous inputs", "BW0610D24", kClearAndPresetDesign,
       "Error: Line 7, File {tdf}: The preset of 'r' can't be programmed beside its clear: the two act "
       "apart, so "
       "the register needs 2 asynchronous inputs, but the macrocells of BARROW parts have 1, a clear"},
      {"output enables",
       "SL2064J68",
       output_enables_design(3),
       "Error: Line 3, File {tdf}: The design needs 3 global output enables, but the part has 2 pins for "
       "global output enables: 'e0', "
       "'e1' and 'e2'",
       {"Error: Line 3, File {tdf}: 3 output enable sources need a peripheral line, but the part has 2: "
        "'e0', 'e1' and 'e2'"}},
  };
  return r;
}

std::string first_error(const std::string& printed) {
  const std::size_t at = printed.find("Error:");
  if (at == std::string::npos) return "";
  return printed.substr(at, printed.find('\n', at) - at);
}

// The `count` lines after the first error.
std::vector<std::string> lines_after_first_error(const std::string& printed, std::size_t count) {
  std::vector<std::string> lines;
  std::size_t at = printed.find("Error:");
  if (at == std::string::npos) return lines;
  at = printed.find('\n', at);
  while (at != std::string::npos && lines.size() < count) {
    const std::size_t end = printed.find('\n', at + 1);
    lines.push_back(printed.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    at = end;
  }
  return lines;
}

// An expected line with the design file's path for "{tdf}".
std::string in_dir(std::string line, const qls_test::TempDir& dir) {
  for (std::size_t at = line.find("{tdf}"); at != std::string::npos; at = line.find("{tdf}"))
    line.replace(at, 5, dir.file("top.tdf"));
  return line;
}

class PtRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PtRefusal, GivesTheDesignsNeedAndThePartsResource) {
  const Refusal& r = GetParam();
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), r.design);
  qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + r.part + ";\nEND;\n");
  const qls_test::Outcome o = qls_test::run_quellis(dir, "-c top");
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(first_error(o.out), in_dir(r.error, dir)) << o.out;
  if (!r.infos.empty()) {
    std::vector<std::string> infos;
    for (const std::string& i : r.infos) infos.push_back(in_dir(i, dir));
    EXPECT_EQ(lines_after_first_error(o.out, r.infos.size()), infos) << o.out;
  }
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
  for (const Case& c :
       {Case{"BW0610J28", "Error: Line 7, File {tdf}: 'y' has 26 interconnect inputs, but a LAB takes 20"}}) {
    SCOPED_TRACE(c.part);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), wide_clock_design(25));
    qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + c.part +
                                                  ";\nEND;\n\nDEFAULT_DEVICES\nBEGIN\n\tAUTO_DEVICE = BW0948J68;\n"
                                                  "\tAUTO_DEVICE = BW0610J28;\nEND;\n");
    const qls_test::Outcome o = qls_test::run_quellis(dir, "-c top");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.out.find(in_dir(c.error, dir)), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Error: The design cannot be partitioned"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("**** Fitter"), std::string::npos) << o.out;
  }
}

// The refusal for the 48-macrocell Barrow part's global macrocells gives
// both figures and names the design signals that need them, both lines at
// the design line of the first signal named (io0's equation).
TEST(PtRefusalOfGlobalMacrocells, NamesTheSignalsOtherLabsRead) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), kGlobalMacrocellsDesign);
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = BW0948J68;\nEND;\n");
  const qls_test::Outcome o = qls_test::run_quellis(dir, "-c top");
  EXPECT_NE(o.status, 0);
  EXPECT_NE(
      o.out.find(in_dir("Error: Line 16, File {tdf}: The design needs 50 global macrocells (macrocells whose "
                        "outputs reach other LABs), but the part has 48\nInfo: Line 16, File {tdf}: 'io0', "
                        "'io1', 'n10' and 47 more need a global macrocell each: other LABs read them\n",
                        dir)),
      std::string::npos)
      << o.out;
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.pof")));
}

// With automatic SOFT buffers off (the WYSIWYG style) a parity of nine
// inputs fits no macrocell, and synthesis says whose logic it cannot
// build.  That is the design's signal as written: a named node by its own
// name, logic written inside an operator, TRI or OPNDRN by the pin or
// signal that reads it, never by an inner node's number (':77'); at the
// line that writes it.
TEST(PtRefusalOfSynthesis, NamesTheDesignsSignal) {
  struct Case {
    const char* equations;
    const char* error;
  };
  const std::string parity = "i0 $ i1 $ i2 $ i3 $ i4 $ i5 $ i6 $ i7 $ i8";
  const Case cases[] = {
      {"  n = PARITY;\n  y = n;\n", "Error: Line 9, File {tdf}: Can't synthesize the logic of 'n'"},
      {"  n = PARITY;\n  y = (a, b, c, d) <= (n, i8, i1, i2);\n",
       "Error: Line 10, File {tdf}: Can't synthesize the logic of 'y'"},
      {"  n = a & b;\n  y = TRI(PARITY, n);\n",
       "Error: Line 10, File {tdf}: Can't synthesize the logic of 'y'"},
      {"  n = a & b;\n  y = OPNDRN(PARITY # n);\n",
       "Error: Line 10, File {tdf}: Can't synthesize the logic of 'y'"},
  };
  for (const Case& c : cases) {
    std::string equations = c.equations;
    equations.replace(equations.find("PARITY"), 6, parity);
    SCOPED_TRACE(equations);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"),
                         "SUBDESIGN top\n(\n  i0, i1, i2, i3, i4, i5, i6, i7, i8, a, b, c, d "
                         ": INPUT;\n  y : OUTPUT;\n)\nVARIABLE\n  n : NODE;\nBEGIN\n" +
                             equations + "END;\n");
    qls_test::write_file(dir.file("top.acf"),
                         "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n"
                         "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = WYSIWYG;\nEND;\n");
    const qls_test::Outcome o = qls_test::run_quellis(dir, "-c top");
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(first_error(o.out), in_dir(c.error, dir)) << o.out;
    EXPECT_FALSE(qls_test::file_exists(dir.file("top.pof")));
  }
}

// A wide comparison under the WYSIWYG style leaves, while it is being
// built, branches of its expansion that nothing reads yet; a refusal of
// such a branch's node names the signal the comparison is written for
// (here 'n12' at line 54), found by the line it was written at, and not
// the node's number.  A random design (seed 25030090, registers) where
// no named record reads the refused node.
TEST(PtRefusalOfSynthesis, NamesTheSignalOfAnUnreadBranchByItsLine) {
  const char* design = R"(% A random design: seed 25030090, family registers, about 27 logic cells. %
SUBDESIGN top
(
  clk0, clk1, clrn0, oe0, oe1, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14, i15, i16, i17, i18, i19 : INPUT;
  o0, o1, o2, o3, o4, o5, o6, o7, o8, t0, t1 : OUTPUT;
  io0, io1, io2 : BIDIR;
)
VARIABLE
  n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12 : NODE;
  r0 : JKFF;
  r1 : TFF;
  r2 : JKFF;
  r3 : TFF;
  r4 : JKFF;
  r5 : TFFE;
  r6 : TFF;
BEGIN
  n0 = !i0;  % NOT of 1 %
  n1 = !(i1 & i2 & i3);  % NAND of 3 %
  r0.j = i4;
  r0.k = i17;
  r0.clk = n0;
  r0.prn = !(n0 & n1);
  io0 = TRI(n1, oe1);
  n2 = !(io0 $ i5 $ n0);  % XNOR of 3 %
  n3 = r5.q;  % XOR of 1 %
  n4 = !r0.q;  % NOT of 1 %
  r1.t = n3;
  r1.clk = clk1;
  r1.prn = !(n1 & r0.q);
  n5 = !(n4 # i6 # io0);  % NOR of 3 %
  n6 = i7 $ n3 $ r1.q;  % XOR of 3 %
  r2.j = r0.q;
  r2.k = r3.q;
  r2.clk = clk0;
  r2.clrn = clrn0;
  n7 = r2.q & i8 & n3;  % AND of 3 %
  n8 = r1.q $ i9;  % XOR of 2 %
  io1 = TRI(n5, oe0);
  n9 = r1.q # i10 # r2.q # r0.q;  % OR of 4 %
  r3.t = r1.q;
  r3.clk = clk0;
  n10 = !r3.q;  % NOT of 1 %
  n11 = n6 $ n8 $ n3 $ n10 $ r2.q $ i11 $ n7;  % parity of 7 %
  r4.j = n11;
  r4.k = n10;
  r4.clk = clk0;
  r4.prn = !(r3.q & r6.q);
  io2 = TRI(n7, oe1);
  r5.t = i12;
  r5.clk = clk1;
  r5.ena = i13 # i14;
  r5.prn = !(n9 & n10);
  n12 = (r4.q, n11, i15, io1) >= (io2, n9, n8, i8);
  r6.t = r5.q;
  r6.clk = n12;
  r6.clrn = clrn0;
  t0 = TRI(n2, n10 # r4.q);
  t1 = TRI(io2, io2 # r4.q);
  o0 = n12;
  o1 = r4.q;
  o2 = r5.q;
  o3 = r2.q;
  o4 = i16;
  o5 = r6.q;
  o6 = n11;
  o7 = n11;
  o8 = i15;
END;
)";
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), design);
  qls_test::write_file(dir.file("top.acf"),
                       "CHIP top\nBEGIN\n\tDEVICE = BW0948J68;\nEND;\n\n"
                       "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = WYSIWYG;\nEND;\n");
  const qls_test::Outcome o = qls_test::run_quellis(dir, "-c top");
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(first_error(o.out),
            in_dir("Error: Line 54, File {tdf}: Can't synthesize the logic of 'n12'", dir))
      << o.out;
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.pof")));
}

INSTANTIATE_TEST_SUITE_P(ProductTermParts, PtRefusal, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& i) {
                           std::string n = std::string(i.param.resource) + "_" + i.param.part;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
