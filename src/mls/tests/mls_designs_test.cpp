// Whole designs through mls_begin, for a Loom part and the Ridge, Slate and
// Basalt parts: the designs of the compile ladder's multi-level rungs and
// the design of every kind of storage of tests/synthesis_test.cpp (and the
// rungs' design of shared expanders on Ridge and Slate).  The
// program builds each design's database up to the point where multi-level synthesis starts (a
// debug run with state-machine processing and the database file); the
// database is read back here and run through the stage with a step hook.
// The network read equals the database's logic, and after every later step
// it equals the network read; two runs write the same equation dump.  On a
// product-term part the steps are checked up to the mapping, whose
// network stores register inputs as the device takes them; after it the
// logic cells written back equal the network read, no fit record is left
// and every macrocell keeps to the device's limits.

#include <fstream>
#include <sstream>

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "mls_testenv.h"

namespace {

struct Design {
  const char* name;
  const char* project;  // the name of the design's SUBDESIGN
  std::string text;
  bool fast = false;  // the FAST synthesis style: carry and cascade chains
  // false: a register the mapping reduces for what it can never do, which
  // the oracle's free registers do not know (the cells are not compared
  // with the network read)
  bool oracle = true;
  // The stage promotes pins to global lines by itself, as a compile with
  // the project's default options does (the process's own options leave
  // the promotion off).
  bool auto_globals = false;
};

std::string read_source(const std::string& relative) {
  return qls_test::read_file(qls_test::source_dir() + "/" + relative);
}

// The design of tests/synthesis_test.cpp, taken from its source so that
// both tests compile the same text.
std::string storage_design() {
  const std::string source = read_source("tests/synthesis_test.cpp");
  const std::size_t at = source.find("R\"(", source.find("kDesign"));
  const std::size_t end = source.find(")\";", at);
  return source.substr(at + 3, end - at - 3);
}

// Designs whose sums are cheaper over both XOR inputs of a macrocell.
constexpr const char* kParity = R"(SUBDESIGN top
(
  d0, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, clk : INPUT;
  p, q : OUTPUT;
)
VARIABLE
  par : NODE;
  r : DFF;
BEGIN
  par = d0 $ d1 $ d2 $ d3 $ d4 $ d5 $ d6 $ d7 $ d8 $ d9 $ d10 $ d11;
  p = par;
  r.clk = clk;
  r.d = par $ r.q;
  q = r.q;
END;
)";

constexpr const char* kGrayCounter = R"(SUBDESIGN top
(
  clk, ena, clrn : INPUT;
  g[3..0] : OUTPUT;
)
VARIABLE
  b[3..0] : DFF;
BEGIN
  b[].clk = clk;
  b[].clrn = clrn;
  IF ena THEN
    b[].d = b[].q + 1;
  ELSE
    b[].d = b[].q;
  END IF;
  g[3] = b[3].q;
  g[2] = b[3].q $ b[2].q;
  g[1] = b[2].q $ b[1].q;
  g[0] = b[1].q $ b[0].q;
END;
)";

constexpr const char* kComparator = R"(SUBDESIGN top
(
  a0, a1, a2, a3, b0, b1, b2, b3 : INPUT;
  eq, gt : OUTPUT;
)
BEGIN
  eq = !(a0 $ b0) & !(a1 $ b1) & !(a2 $ b2) & !(a3 $ b3);
  gt = a3 & !b3 # !(a3 $ b3) & (a2 & !b2 # !(a2 $ b2) & (a1 & !b1 # !(a1 $ b1) & a0 & !b0));
END;
)";

// A CASCADE primitive read by an AND gate whose other input is an OR over
// one of the primitive's own inputs: the reading cell keeps its cascade
// link through mapping and the clean-up of unused support.
constexpr const char* kCascadeIntoAnd = R"(SUBDESIGN top
(
  w0, w1, w2 : INPUT;
  sel : OUTPUT;
)
VARIABLE
  m : CASCADE;
BEGIN
  m = w0 # w1;
  sel = m & (!w0 # w2);
END;
)";

// A difference of two zero-extended sums' bits, its borrow read beside
// its low bits, over inputs the sums share.
constexpr const char* kSharedSums = R"(SUBDESIGN top
(
  i0, i1, i2, i3, i4, i5, j : INPUT;
  o0, t0 : OUTPUT;
)
VARIABLE
  m, q, n6, n7, n8 : NODE;
  s0x[3..0] : NODE;
  s1x[3..0] : NODE;
BEGIN
  n6 = i0 $ j;
  m = i2 $ i3 $ i4;
  q = !(i5 # m # !(i0 $ i1));
  s0x[] = (GND, m, j, q) + (GND, i1, i3, n6);
  n7 = !(i3 # j);
  n8 = i3 $ s0x[1] $ n6 $ m $ j $ n7 $ s0x[2];
  s1x[] = (GND, s0x[0], s0x[1], s0x[3]) - (GND, i3, n8, j);
  o0 = s1x[1] $ s1x[0];
  t0 = s1x[2];
END;
)";

// A bit of a sum whose second operand holds an XOR that reduces to one of
// the first operand's inputs: the bit's cell takes a product term that the
// carry's sum shares as its second XOR input, through the soft buffer of
// the product in the complement that its fit counts.
constexpr const char* kSumOverReducedXor = R"(SUBDESIGN top
(
  i0, i1, i2, i3, j : INPUT;
  o1, t1 : OUTPUT;
)
VARIABLE
  n1, n2, n3, n5, n7 : NODE;
  s0x[3..0] : NODE;
BEGIN
  n1 = i2 $ i3;
  n2 = !(i0 & i1);
  n3 = !(j & n2 & n1);
  n5 = !n3;
  n7 = !(n5 $ n1 $ n3);
  s0x[] = (GND, i1, n1, j) + (GND, n2, n5, n7);
  t1 = s0x[3];
  o1 = s0x[2];
END;
)";

// The second bit of a difference whose operands hold a product and its
// complement: the bit's XOR reads the complement through a buffer that
// mapping replaces by the product, in the polarity the buffer stands for.
constexpr const char* kDifferenceOfComplements = R"(SUBDESIGN top
(
  a, b, c : INPUT;
  o, p : OUTPUT;
)
VARIABLE
  n1, n2, n3 : NODE;
  s[1..0] : NODE;
BEGIN
  n1 = a & b;
  n2 = n1 $ c;
  n3 = !n1;
  s[] = (n2, n3) - (n3, n1);
  o = s[1];
  p = n1;
END;
)";

// An XOR of four operands, three of which cancel out (the sum bits of a
// random design): the split that finds that half constant leaves the XOR
// one operand, and no fit of an earlier split of the four may stand.
constexpr const char* kXorWithConstantHalf = R"(SUBDESIGN top
(
  clk, en, prn, a, b : INPUT;
  o : OUTPUT;
)
VARIABLE
  n1 : NODE;
  s[4..0] : NODE;
  r : DFFE;
BEGIN
  n1 = !(b # r.q # a);
  r.d = a;
  r.clk = clk;
  r.ena = en;
  r.prn = prn;
  s[] = (GND, r.q, a, a, n1) + (GND, n1, a, a, r.q);
  o = s[4] $ s[3] $ s[2] $ s[1] $ s[0];
END;
)";

// A random design, shrunk: the XOR of the top sum bit and an AND over a
// parity is split into its two operands; with IN1 complemented the half on
// IN1 is fitted as a macrocell of its own, and the pair's combined cost
// counts that macrocell, which the pair kept from IN1 true did not need.
// The bound the split tests a pair against must count it too (a pair under
// the bound that the combination then refused stopped the run).
constexpr const char* kXorHalfOnOwnCell = R"(SUBDESIGN top
(
  clk0, oe0, i0, i1, i2, i3, i4, i6 : INPUT;
  o0, t0 : OUTPUT;
)
VARIABLE
  n0, n1, n2, n3, n4, n5, n7 : NODE;
  s0x[4..0] : NODE;
  r0 : DFF;
  r1 : TFF;
  r2 : TFF;
BEGIN
  n0 = i0 $ i1 $ i2 $ i3 $ i4;
  r0.d = i0;
  r0.clk = clk0;
  r1.t = i0;
  r1.clk = clk0;
  n1 = r1.q # n0;
  n2 = r1.q $ n1 $ i6 $ i0;
  r2.t = i3;
  r2.clk = clk0;
  n3 = r2.q & i2 & i6 & n2;
  n4 = !r0.q;
  n5 = i0 $ n1;
  n7 = n4 $ r2.q $ i0;
  s0x[] = (GND, n7, n4, i0, i0) + (GND, r1.q, n5, i0, i0);
  t0 = TRI(n3 $ s0x[4], oe0);
  o0 = i0;
END;
)";

// A random design, shrunk: two macrocells whose product terms are single
// literals become inverted product terms, read by many users; a user that
// cannot take a product term shared reads a copy of it.  Neither the
// converted macrocells nor those copies are macrocells that later
// candidates may be absorbed into.
constexpr const char* kConvertedCellsCopied = R"(SUBDESIGN top
(
  i0, i1, i2, i7, i8, i9, i11, i12, i13, i16, i17, i18, i20, i22, i23, i26 : INPUT;
  o0, t3 : OUTPUT;
)
VARIABLE
  n1, n4, n6, n7, n9, n10, n12, n13 : NODE;
  n16, n17, n19, n20, n21, n23, n24, n25, n28, n30, n31 : NODE;
  s0x[3..0] : NODE;
BEGIN
  n1 = !(i1 & i0);
  n4 = (i0, i7, n1) <= (i8, i2, i9);
  n6 = (i11, i26, i12) >= (i0, n4, i13);
  n7 = !(n1 # i26);
  n9 = i16 $ i26 $ i17 $ i18;
  n10 = !(i20 $ n6);
  n12 = i0 # n10 # n9;
  n13 = i7 $ n7 $ n12 $ i22 $ i23;
  n16 = n9 $ n10 $ n4;
  n17 = !(n12 & n13);
  n19 = !n12;
  s0x[] = (GND, i0, n19, n6) + (GND, n16, n17, i0);
  n20 = s0x[2] & i0 & i0 & i0;
  n21 = n20;
  n23 = (n21, i0, i0) >= (i0, i0, i0);
  n24 = s0x[3] # i0;
  n25 = !(i0 $ n23);
  n28 = n25 # n21;
  n30 = !(s0x[1] # n24 # i0);
  n31 = n23 $ n13;
  t3 = TRI(n30, n13 # n28);
  o0 = n31;
END;
)";

// A random design: a latch whose enable is always on (its data is true
// wherever the enable's other operand is false) becomes a macrocell of its
// data, and the data, a register input's sum, is then read by that
// macrocell alone.
constexpr const char* kLatchAlwaysEnabled = R"(SUBDESIGN top
(
  oe0, i0, i1 : INPUT;
  t0 : OUTPUT;
)
VARIABLE
  n0, n1 : NODE;
  l0 : LATCH;
BEGIN
  n0 = !(i0 $ i1);
  n1 = (n0, i0) != (i1, n0);
  l0.d = n1;
  l0.ena = n1 # n0;
  t0 = TRI(l0.q, oe0);
END;
)";

// A random design: an XOR fitted as a macrocell of its own clocks a
// register, and a soft buffer of it is one half of a second XOR (the
// register's output beside a pin on the other half).  The half reads that
// macrocell through the buffer, one product term, not the first XOR's own
// product terms, which the second XOR input could never hold.
constexpr const char* kXorReadThroughBuffer = R"(SUBDESIGN top
(
  i0, i1, i2, i3, i6 : INPUT;
  o0 : OUTPUT;
)
VARIABLE
  n1 : NODE;
  s0x[1..0] : NODE;
  r1 : DFF;
BEGIN
  n1 = i0 $ i2 $ i6 $ i3;
  r1.d = i1;
  r1.clk = n1;
  s0x[] = (r1.q, n1) + (i2, n1);
  o0 = s0x[1];
END;
)";

// A random design: the open-drain pin's enable is the complement of o0's
// cell, read through a SOFT buffer of that cell (the comparison reduces to
// n3).  The buffer's fit delivers its complement, and its one reader, the
// enable's OR, goes past the buffer to the cell: it must take the buffer's
// term as written, not as the complemented fit inverted it, or the pin is
// driven low on the wrong half.
constexpr const char* kEnableThroughBuffer = R"(SUBDESIGN top
(
  clk0, i0, i1, i2 : INPUT;
  o0, od0 : OUTPUT;
)
VARIABLE
  n1, n2, n3, n4 : NODE;
  r0 : DFF;
BEGIN
  n1 = !(i1 # i2);
  r0.d = i0;
  r0.clk = clk0;
  n2 = n1 # r0.q;
  n3 = !n2;
  n4 = (n3, r0.q, i0) >= (n2, i1, n1);
  od0 = OPNDRN(n4);
  o0 = n3;
END;
)";

// A random design: the clock pin also clears the register, inverted once
// the XOR tree cancels out (n1 is i1).  Synthesis promotes i1 to a global
// clock for the clock alone; the clear reads it as logic, as the dedicated
// line delivers the pin's level only.
constexpr const char* kPromotedClockClearsInverted = R"(SUBDESIGN top
(
  i0, i1 : INPUT;
  o0 : OUTPUT;
)
VARIABLE
  n0, n1 : NODE;
  r0 : DFF;
BEGIN
  n0 = i0;
  n1 = i1 $ n0 $ n0 $ i0 $ i0;
  r0.d = n0;
  r0.clk = i1;
  r0.clrn = !(i1 & n1);
  o0 = r0.q;
END;
)";

// A random design, shrunk: the adder's top bits s[3] and s[4] over d and
// its complement are never both 1 (the network reads their AND cy as a
// constant half through two soft buffers of d in opposite polarity), so
// the XOR w is left one input, the parity q, whose sum is fitted as two
// expressions on the XOR inputs.  The mapping takes it as any sum of one
// input (it stopped on an XOR of one input fitted other than by its fanin).
constexpr const char* kXorOfOneOverTwoExpressions = R"(SUBDESIGN top
(
  a, b, c, d, e, f, g, h : INPUT;
  o, t : OUTPUT;
)
VARIABLE
  p, q, r, nr, nd, dd, zero, one, d2, cy, w, wo : NODE;
  s[4..0] : NODE;
BEGIN
  p = a $ b $ c $ d;
  q = h $ p $ e $ f;
  r = q $ p;
  nr = !(r);
  nd = !d;
  dd = nd;
  zero = GND;
  one = !(GND);
  d2 = !(dd);
  s[] = (GND, dd, g, d2, GND) + (GND, VCC, zero, one, GND);
  cy = s[3] & s[4];
  w = !(cy $ q);
  wo = w;
  t = TRI(nr, GND # GND);
  o = wo;
END;
)";

// Bidirectional pins read back into logic: one never driven, one always,
// one enabled by a pin.  The chip's logic reads the pin, which is the
// buffer's data while it is enabled and what drives the pin from outside
// otherwise (the cells were once compared with a network that read the
// data alone, and the never-driven pin as GND).
constexpr const char* kBidirectionalPinsRead = R"(SUBDESIGN top
(
  a, b, d, e : INPUT;
  o, p : OUTPUT;
  z0, z1, z2 : BIDIR;
)
BEGIN
  z0 = TRI(GND, GND);
  z1 = TRI(d, VCC);
  z2 = TRI(d $ a, e);
  o = a $ b $ z0;
  p = (z1 & b) # (z2 & !a);
END;
)";

// A random design: the open-drain pin makes i1 a global output enable,
// and two registers load i1 and its complement.  The mapping gives each
// register a buffer of i1, the complemented register's delivered
// complemented; the other register's buffer, already mapped onto i1, must
// keep that, not read the first buffer with its complement counted twice
// (that register loaded !i1).
constexpr const char* kRegistersBesideComplementedGlobal = R"(SUBDESIGN top
(
  clk0, i1 : INPUT;
  o0, o1, od0 : OUTPUT;
)
VARIABLE
  n1, n2 : NODE;
  r0, r1 : DFF;
BEGIN
  n1 = !i1;
  n2 = !i1;
  r0.d = n1;
  r0.clk = clk0;
  r1.d = i1;
  r1.clk = clk0;
  od0 = OPNDRN(n2);
  o0 = r0.q;
  o1 = r1.q;
END;
)";

// A random design, shrunk: o0 is an XNOR over a parity, and two
// tri-states' data and enables share the parity's cone.  The fit flattens
// an XOR of four in that cone into a sum of products over twelve inputs
// whose minimisation fills the minimiser's area; the consensus cube that
// found no room had already absorbed cubes of the sum, which the cover then
// lacked, and o0 was wrong on a few input patterns.
constexpr const char* kConsensusFillsTheMinimiser = R"(SUBDESIGN top
(
  oe0, oe1, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13 : INPUT;
  o0, o1, o2, o3, o4, o5, t0, t1 : OUTPUT;
  io0 : BIDIR;
)
VARIABLE
  n0, n1, n2, n3, n4, n5, n6, n8, n9, n10, n12, n13, n29, n36 : NODE;
  s0x[2..0] : NODE;
BEGIN
  n0 = i0 $ i1 $ i2 $ i3;
  n1 = !(i4 # i5);
  n2 = !(n0 $ i6);
  n3 = i7 # n2 # n1 # i8;
  s0x[] = (GND, i9, n3) + (GND, i10, n2);
  n4 = i10 & s0x[0] & i11 & n1;
  n5 = !(s0x[1] $ n4);
  n6 = !(n4 & n5);
  n8 = n3 # s0x[2] # n5;
  n9 = (i13, s0x[1]) >= (i12, n1);
  n10 = !(n8 # n5 # i12);
  n12 = i12 $ n9 $ n5 $ i13 $ !n8 $ n6 $ n10 $ s0x[0];
  n13 = !(n6 $ n12 $ n8);
  n29 = !i10;
  n36 = (n29, n0, i5) <= (n5 $ n12, VCC, !n13);
  t0 = TRI(n36, n36);
  t1 = TRI(s0x[0] $ n9 $ n29, oe0);
  o0 = !n13;
  io0 = GND;
  o1 = GND;  o2 = GND;  o3 = GND;  o4 = GND;  o5 = GND;
END;
)";

// Read once a process: the test names are made from this table when the
// program starts, in every process ctest runs a test of it in.
const std::vector<Design>& designs() {
  static const std::vector<Design> kDesigns = {
      {"counter", "counter", read_source("tests/compile/ladder/3_mls_loom/counter.tdf")},
      {"gates", "top", read_source("tests/compile/ladder/3_mls_ridge/top.tdf")},
      {"storage", "top", storage_design()},
      {"mixed", "top", read_source("tests/compile/ladder/3_mls_pt_ridge/top.tdf")},
      {"expanders", "top", read_source("tests/compile/ladder/3_mls_pt_ridge_expanders/top.tdf")},
      {"parity", "top", kParity},
      {"gray", "top", kGrayCounter},
      {"comparator", "top", kComparator},
      {"chains", "top", read_source("tests/compile/ladder/3_mls_loom_debug_carry_chains/top.tdf"), true},
      {"arithmetic", "top", read_source("tests/compile/ladder/3_mls_loom_debug_design/top.tdf"), true},
      {"cascades", "top", read_source("tests/compile/ladder/3_mls_loom_debug_user_cascades/top.tdf"), true},
      {"counters", "top", read_source("tests/compile/ladder/3_mls_loom_debug_counter_modes/top.tdf"), true},
      {"registered_cascades", "top",
       read_source("tests/compile/ladder/3_mls_loom_debug_register_cascades/top.tdf"), true},
      {"cascade_into_and", "top", kCascadeIntoAnd, true},
      {"shared_sums", "top", kSharedSums},
      {"sum_over_reduced_xor", "top", kSumOverReducedXor},
      {"difference_of_complements", "top", kDifferenceOfComplements},
      {"xor_with_constant_half", "top", kXorWithConstantHalf},
      {"xor_half_on_own_cell", "top", kXorHalfOnOwnCell},
      {"converted_cells_copied", "top", kConvertedCellsCopied},
      {"latch_always_enabled", "top", kLatchAlwaysEnabled, false, false},
      {"xor_read_through_buffer", "top", kXorReadThroughBuffer},
      {"enable_through_buffer", "top", kEnableThroughBuffer},
      {"promoted_clock_clears_inverted", "top", kPromotedClockClearsInverted, false, true, true},
      // The clock pin clears a second register in the polarity the line
      // takes, once its equation simplifies: one pin drives one kind of
      // line, so the clear reads it as logic.
      {"promoted_clock_clears", "clock_as_clear", read_source("tests/pt_fit_cases/clock_as_clear.tdf"), false, true,
       true},
      {"xor_of_one_over_two_expressions", "top", kXorOfOneOverTwoExpressions},
      {"bidirectional_pins_read", "top", kBidirectionalPinsRead},
      // An XNOR of four, two of its operands always equal: a split of the
      // XNOR finds the equal two a constant half in a group nested in the
      // group of an outer split, and the operands must outlive the group's
      // drop of them, as the XNOR still reads them.
      {"xor_group_with_constant_half", "xorgroup_half5", read_source("tests/pt_fit_cases/xorgroup_half5.tdf")},
      // A parity split one against five and the five one against four,
      // whose group of four its own split leaves a single fanin.
      {"xor_group_rewritten_to_one_fanin", "mls_xor_rewritten_half",
       read_source("tests/pt_fit_cases/mls_xor_rewritten_half.tdf")},
      {"registers_beside_complemented_global", "top", kRegistersBesideComplementedGlobal, false, true, true},
      {"consensus_fills_the_minimiser", "top", kConsensusFillsTheMinimiser, false, true, true}};
  return kDesigns;
}

// The project variables of the fitter settings.
constexpr int kFitterMode = 256, kFanInPercent = 262;

struct Setting {
  int design;
  int family;
  const char* device;
  int fan_in = 100;  // FAN_IN_PER_LCELL_PERCENT: the rungs of shared expanders use 25
};

std::string setting_name(const Setting& s) {
  std::string name = std::string(designs()[static_cast<std::size_t>(s.design)].name) + "_" + s.device;
  if (s.fan_in != 100) name += "_fanin" + std::to_string(s.fan_in);
  return name;
}

void PrintTo(const Setting& s, std::ostream* os) { *os << setting_name(s); }

class Designs : public mls_test::Run, public ::testing::WithParamInterface<Setting> {
 protected:
  Designs() : mls_test::Run(GetParam().family) {}
  void TearDown() override {
    *cmp_get_options() = saved_options_;
    ge_put_cfg("MLS_EQN_FILE", nullptr);
    mls_test::stop_watching();
    mls_test::Run::TearDown();
  }

  // The program builds the database; it is read back into this process.
  void build_database() {
    const Setting& s = GetParam();
    const Design d = designs()[static_cast<std::size_t>(s.design)];
    project_name_ = d.project;
    qls_test::write_file(file(".tdf"), d.text);
    qls_test::write_file(dir_.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
    std::string acf = "CHIP " + project_name_ + "\nBEGIN\n\tDEVICE = " + s.device + ";\nEND;\n\n";
    acf += "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\n";
    if (d.fast) acf += "\tSTYLE = FAST;\n";
    acf += "END;\n\n";
    acf += "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n\n";
    // The extractor, the builder, state machines and the database file.
    acf += "OTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"1,1,0,0,0,1,0,0,0,0,0,0,0,0,1\";\n";
    if (s.fan_in != 100) acf += "\tFAN_IN_PER_LCELL_PERCENT = " + std::to_string(s.fan_in) + ";\n";
    acf += "END;\n";
    qls_test::write_file(file(".acf"), acf);
    std::string out, err;
    const int status = qls_test::run_command("cd '" + dir_.path() + "' && '" + qls_test::bin_dir() +
                                                 "/quellis' -c " + project_name_ + " </dev/null",
                                             &out, &err);
    ASSERT_EQ(status, 0) << out << err;
    qls_test::write_file(dir_.file("quellis.ini"), "");
    read_database();
  }

  // A fresh database keeps the run's family: the stub project names none,
  // and synthesis takes its style defaults from the family's class.
  void read_database() {
    fresh_database();
    ASSERT_EQ(db_read_database(file(".dbf").c_str()), 1);
    ge_set_src_path(file(".tdf").c_str());
    if (designs()[static_cast<std::size_t>(GetParam().design)].auto_globals) {
      cmp_options* o = cmp_get_options();
      o->auto_global_clock = o->auto_global_clear = o->auto_global_preset = o->auto_global_oe = 1;
    }
    // The stage reads the fitter settings from the project in this process.
    if (GetParam().fan_in != 100) {
      cmp_write_fitter_setting_str(kFitterMode, "CUSTOM", 1);
      cmp_write_fitter_setting_percent(kFanInPercent, GetParam().fan_in, 1);
    }
  }

  std::string file(const char* extension) const { return dir_.file(project_name_ + extension); }
  std::string project_name_ = "top";
  const cmp_options saved_options_ = *cmp_get_options();

  // The SOFT buffers of the storage design's database, which closes a loop
  // through one (elsewhere a SOFT buffer is logic like any other).
  static mls_eval::Options soft_cuts() {
    mls_eval::Options o;
    if (GetParam().design != 2) return o;
    for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_SOFT)) != 0;) o.extra_cuts.insert(id);
    return o;
  }
};

TEST_P(Designs, EveryStepKeepsTheLogicOfTheDatabase) {
  build_database();
  const mls_eval::Options cuts = soft_cuts();
  const bool lut = GetParam().family == mls_test::kLoom || GetParam().family == mls_test::kWeave;
  mls_test::watch_steps(cuts, !cuts.extra_cuts.empty(), lut ? 43 : 34);
  ge_put_cfg("MLS_EQN_FILE", "on");
  EXPECT_TRUE(run_stage());
  for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
  // Both mappings are built: no error.
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  EXPECT_EQ(count(MLS_D_MEMORY_HELD), 0);
  const bool oracle = designs()[static_cast<std::size_t>(GetParam().design)].oracle;
  if (!lut && oracle) {
    mls_eval::Options cells = soft_cuts();
    cells.storage_semantics = false;
    ASSERT_NE(mls_test::read_model(), nullptr);
    EXPECT_EQ(mls_eval::compare(*mls_test::read_model(), *mls_eval::cell_model(cells)), "");
  } else if (lut && GetParam().design != 2) {
    // The cells written, read from their records alone (masks over their
    // inputs), compute what the database does.  (The storage design's state
    // bits were simplified with the don't-cares of their machines' codes,
    // which the database reading does not know: its cells are compared
    // with the network through the steps above.)
    mls_eval::Options free = mls_eval::free_storage();
    free.extra_cuts = cuts.extra_cuts;
    auto database = mls_eval::database_model(free);
    auto cells = mls_eval::cell_model(free);
    EXPECT_EQ(mls_eval::compare(*database, *cells), "");
    EXPECT_TRUE(cells->errors().empty()) << cells->errors().front();
  }
  if (designs()[static_cast<std::size_t>(GetParam().design)].auto_globals) {
    // A pin the stage promoted drives one kind of global line.
    for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RDF)) != 0;) {
      const std::uint32_t bits = db_rec<db_rdf>(id)->rdf_bits;
      int kinds = 0;
      for (std::uint32_t k : {RDFCLK, RDFGLCLR_SOURCE, RDFGLPRE_SOURCE, RDFGLOE_SOURCE}) kinds += (bits & k) != 0;
      EXPECT_LE(kinds, 1) << "cell " << id;
    }
  }
  const std::string first = qls_test::read_file(file(".eqn"));
  EXPECT_NE(first.find("INORDER"), std::string::npos);
  // A second run on the same database writes the same dump.
  mls_test::stop_watching();
  read_database();
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(qls_test::read_file(file(".eqn")), first);
}

// The cells whose second XOR input reads logic (a product term over
// other signals, not a constant or the cell's own output).
int cells_using_the_second_xor_input() {
  int cells = 0;
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RDF)) != 0;) {
    const std::int32_t eq = db_rec<db_rdf>(id)->input_eqs[1];
    if (eq <= 0 || db_rec<db_db_equation>(eq)->count < 1) continue;
    const std::int32_t pterm = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0];
    const db_pterm* p = db_rec<db_pterm>(pterm);
    if (p->count < 1) continue;
    const std::int32_t first = db_tail<std::int32_t>(p)[0];
    if (p->count == 1 && (first == id || first == -id)) continue;
    ++cells;
  }
  return cells;
}

class XorDesigns : public Designs {};

TEST_P(XorDesigns, TheirCellsUseTheSecondXorInputAndKeepTheLogic) {
  build_database();
  mls_test::watch_steps({}, false, 34);
  ge_put_cfg("MLS_EQN_FILE", "on");
  EXPECT_TRUE(run_stage());
  for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  ASSERT_NE(mls_test::read_model(), nullptr);
  EXPECT_EQ(mls_eval::compare(*mls_test::read_model(), *mls_eval::cell_model(mls_eval::free_storage())), "");
  EXPECT_GE(cells_using_the_second_xor_input(), 1);
  const std::string first = qls_test::read_file(file(".eqn"));
  mls_test::stop_watching();
  read_database();
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(qls_test::read_file(file(".eqn")), first);
}

INSTANTIATE_TEST_SUITE_P(Ridge, XorDesigns,
                         ::testing::Values(Setting{5, mls_test::kRidge, "RG1032J44"},
                                           Setting{6, mls_test::kRidge, "RG1032J44"},
                                           Setting{7, mls_test::kRidge, "RG1032J44"}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                           return std::string(designs()[static_cast<std::size_t>(info.param.design)].name);
                         });

INSTANTIATE_TEST_SUITE_P(
    Parts, Designs,
    ::testing::Values(Setting{0, mls_test::kLoom, "LM0896J84"}, Setting{0, mls_test::kRidge, "RG1032J44"},
                      Setting{1, mls_test::kLoom, "LM0896J84"}, Setting{1, mls_test::kRidge, "RG1032J44"},
                      Setting{2, mls_test::kLoom, "LM0896J84"}, Setting{2, mls_test::kRidge, "RG1032J44"},
                      Setting{2, mls_test::kSlate, "SL2064J68"}, Setting{2, mls_test::kBasalt, "BS1064J44"},
                      Setting{3, mls_test::kRidge, "RG1032J44"}, Setting{3, mls_test::kSlate, "SL2064J68"},
                      Setting{3, mls_test::kBasalt, "BS1064J44"}, Setting{0, mls_test::kSlate, "SL2064J68"},
                      Setting{4, mls_test::kRidge, "RG1032J44"}, Setting{4, mls_test::kSlate, "SL2064J68"},
                      Setting{4, mls_test::kRidge, "RG1032J44", 25},
                      Setting{4, mls_test::kSlate, "SL2064J68", 25},
                      Setting{8, mls_test::kLoom, "LM0896J84"}, Setting{8, mls_test::kWeave, "WV1064Q100"},
                      Setting{9, mls_test::kLoom, "LM0896J84"}, Setting{9, mls_test::kWeave, "WV1064Q100"},
                      Setting{10, mls_test::kLoom, "LM0896J84"}, Setting{10, mls_test::kWeave, "WV1064Q100"},
                      Setting{11, mls_test::kLoom, "LM0896J84"}, Setting{11, mls_test::kWeave, "WV1064Q100"},
                      Setting{12, mls_test::kLoom, "LM0896J84"}, Setting{12, mls_test::kWeave, "WV1064Q100"},
                      Setting{13, mls_test::kLoom, "LM0896J84"}, Setting{13, mls_test::kWeave, "WV1064Q100"},
                      Setting{14, mls_test::kLoom, "LM0896J84"}, Setting{15, mls_test::kRidge, "RG1032J44"},
                      Setting{15, mls_test::kSlate, "SL2064J68"}, Setting{16, mls_test::kRidge, "RG1032J44"},
                      Setting{16, mls_test::kSlate, "SL2064J68"}, Setting{17, mls_test::kRidge, "RG1116J28"},
                      Setting{18, mls_test::kSlate, "SL2064J68"}, Setting{19, mls_test::kSlate, "SL2128J84"},
                      Setting{20, mls_test::kRidge, "RG1116J28"}, Setting{21, mls_test::kRidge, "RG1116J28"},
                      Setting{22, mls_test::kRidge, "RG1032J44"},
                      Setting{22, mls_test::kRidge, "RG2016D24"}, Setting{22, mls_test::kRidge, "RG1164J68"},
                      Setting{22, mls_test::kSlate, "SL2064J68"}, Setting{23, mls_test::kRidge, "RG1116J28"},
                      Setting{23, mls_test::kRidge, "RG2016D24"}, Setting{23, mls_test::kRidge, "RG1032J44"},
                      Setting{23, mls_test::kRidge, "RG1164J68"}, Setting{24, mls_test::kRidge, "RG1116J28"},
                      Setting{24, mls_test::kSlate, "SL2064J68"}, Setting{25, mls_test::kRidge, "RG1032J44"},
                      Setting{25, mls_test::kSlate, "SL2064J68"}, Setting{26, mls_test::kRidge, "RG1032J44"},
                      Setting{26, mls_test::kSlate, "SL2064J68"}, Setting{26, mls_test::kBasalt, "BS1064J44"},
                      Setting{26, mls_test::kLoom, "LM0896J84"}, Setting{27, mls_test::kSlate, "SL2128J84"},
                      Setting{27, mls_test::kRidge, "RG1064J84"}, Setting{28, mls_test::kSlate, "SL2064J68"},
                      Setting{28, mls_test::kRidge, "RG1164J68"}, Setting{29, mls_test::kRidge, "RG1032J44"},
                      Setting{29, mls_test::kSlate, "SL2064J68"}, Setting{30, mls_test::kBasalt, "BS1064J44"}),
    [](const ::testing::TestParamInfo<Setting>& info) { return setting_name(info.param); });

}  // namespace
