// Chips that compiled "successfully" and did not do what their design says:
// each case is compiled by the installed program for the parts it went
// wrong on and their neighbours, the chip read back from its programming
// files by the decoders of support/ (pt_chip_decoder for JEDEC files and
// POFs, lut_chip_decoder for SRAM object files), which know nothing but the
// part's device files, and run beside the design's own netlist model (the
// text design compiler's netlist, before synthesis) over random cycles; the
// fitted timing netlist is run beside the same model.

#include <gtest/gtest.h>

#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "database/db.h"
#include "support/chip_model.h"
#include "support/lut_chip_decoder.h"
#include "support/pt_chip_decoder.h"
#include "support/qls_snf_eval.h"
#include "support/qls_testutil.h"

namespace {

using chip_model::Stimulus;
using chip_model::V0;
using chip_model::V1;

constexpr int kCycles = 500;

struct Part {
  const char* name;
  const char* generic;
  bool lut;  // a look-up-table part, read back from its SOF
};

const Part kRidge[] = {{"RG2016D24", "RG2016", false}, {"RG1032J44", "RG1032", false},
                       {"RG1116J28", "RG1116", false}, {"RG1164J68", "RG1164", false},
                       {"RG1064J84", "RG1064", false}, {"RG1256Q208", "RG1256", false},
                       {"RG3064J84", "RG3064", false}};
const Part kBarrow[] = {{"BW0610D24", "BW0610", false}, {"BW0948J68", "BW0948", false}};
const Part kSlate[] = {{"SL2064J68", "SL2064", false}, {"SL2128J84", "SL2128", false}};
const Part kBasalt[] = {{"BS1064J44", "BS1064", false}};
const Part kLoom[] = {{"LM0896J84", "LM0896", true}, {"LM1048J44", "LM1048", true},
                      {"LM1536Q208", "LM1536", true}};
const Part kWeave[] = {{"WV1064Q100", "WV1064", true}, {"WV4000Q100", "WV4000", true}};

std::vector<Part> parts_of(std::initializer_list<std::span<const Part>> families) {
  std::vector<Part> all;
  for (std::span<const Part> f : families) all.insert(all.end(), f.begin(), f.end());
  return all;
}

std::string first_line_with(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

// The chip read back from its programming files against the design: ""
// when they agree.
std::string chip_against_design(const Part& p, const qls_test::TempDir& dir, const qls_cnf::Design& design,
                                const Stimulus& stimulus, int cycles) {
  if (p.lut) {
    lut_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
    if (!part.error().empty()) return part.error();
    return lut_decode::check_compiled(part, dir.path(), "top", design, stimulus, cycles);
  }
  pt_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  if (!part.error().empty()) return part.error();
  return pt_decode::check_compiled(part, dir.path(), "top", design, stimulus, cycles);
}

// The fitted timing netlist against the design: "" when they agree.
std::string netlist_against_design(const qls_test::TempDir& dir, const qls_cnf::Design& design, int cycles,
                                   bool unknown_power_up) {
  qls_snf::Netlist netlist;
  std::string error;
  if (!netlist.load(dir.file("top.snf"), &error)) return error;
  return qls_snf::compare(netlist, design, {cycles, 1, {}, unknown_power_up});
}

// A design that needs what some parts lack: on parts whose name begins with
// `prefix` it is refused with an error that holds `error`.
struct Refusal {
  const char* prefix;
  const char* error;
};

bool refused_as_expected(const Part& p, const std::vector<Refusal>& refusals, const std::string& out) {
  for (const Refusal& r : refusals)
    if (std::string(p.name).rfind(r.prefix, 0) == 0 && out.find(r.error) != std::string::npos) return true;
  return false;
}

// Whether the compile says it builds registers inverted, which power up
// high where the design's power up low (NOT-gate push-back, a preset built
// as the clear of the inverted register).
bool says_registers_power_up_high(const std::string& out) {
  return out.find("inverted by NOT-gate push-back") != std::string::npos ||
         out.find("powers up high") != std::string::npos;
}

// Compiles the design for the part; "" when it compiled with status 0 and
// its chip and its timing netlist are the design, or when it was refused
// as `refusals` expect.  With `powers_up_high` the timing netlist, stepped
// on random inputs alone, may power up its registers high (built inverted).
// Where the compile says its registers power up high, the chip and the
// timing netlist are compared with the design's registers unknown until
// they load.
// `chip_lines` go into the CHIP section beside the device (pin
// assignments).
std::string compile_and_check(const Part& p, const std::string& text, const Stimulus& stimulus,
                              const std::vector<Refusal>& refusals = {}, int cycles = kCycles,
                              const std::string& assignments = "", bool powers_up_high = false,
                              const std::string& chip_lines = "") {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), text);
  qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name + ";\n" +
                                                chip_lines + "END;\n" + assignments);
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  if (const std::string line = first_line_with(r.out, "Internal Error"); !line.empty()) return line;
  if (r.status != 0 && refused_as_expected(p, refusals, r.out)) return "";
  if (r.status != 0) return "status " + std::to_string(r.status) + ": " + first_line_with(r.out, "rror");
  if (db_begin() != 1) return "no database";
  qls_cnf::Design design;
  std::string error, out;
  if (!design.read_cnf(dir.file("top.cnf"), &error)) out = "the design's netlist: " + error;
  const bool said_high = says_registers_power_up_high(r.out);
  Stimulus run = stimulus;
  run.power_up_unknown = run.power_up_unknown || said_high;
  if (out.empty()) {
    if (const std::string chip = chip_against_design(p, dir, design, run, cycles); !chip.empty())
      out += "chip: " + chip;
    if (const std::string snf = netlist_against_design(dir, design, cycles, powers_up_high || said_high);
        !snf.empty())
      out += "timing netlist: " + snf + "\n";
  }
  db_end();
  return out;
}

struct Case {
  const char* name;
  const char* text;
  Stimulus stimulus;
  std::vector<Part> parts;
  std::vector<Refusal> refusals = {};
  const char* assignments = "";  // appended to the assignment file
  bool powers_up_high = false;  // registers built inverted: see compile_and_check
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// --- Latches ---------------------------------------------------------------------------------------------

constexpr const char* kLatch = R"(SUBDESIGN top
(
  d, g : INPUT;
  q : OUTPUT;
)
VARIABLE
  f : LATCH;
BEGIN
  f.d = d;
  f.ena = g;
  q = f.q;
END;
)";

// Latches whose data and gate come from logic, one of them read by logic
// rather than by a pin.
constexpr const char* kLatchesInLogic = R"(SUBDESIGN top
(
  a, b, c, d, e : INPUT;
  u, v : OUTPUT;
)
VARIABLE
  f, h : LATCH;
BEGIN
  f.d = a & b;
  f.ena = c # d;
  h.d = f.q $ e;
  h.ena = !c;
  u = f.q $ h.q;
  v = h.q;
END;
)";

// Every register kind without a clear or a preset.
constexpr const char* kRegisterKinds = R"(SUBDESIGN top
(
  clk, a, b, en : INPUT;
  qd, qe, qt, qte, qjk, qsr : OUTPUT;
)
VARIABLE
  rd : DFF;
  re : DFFE;
  rt : TFF;
  rte : TFFE;
  rjk : JKFF;
  rsr : SRFF;
BEGIN
  rd.clk = clk;  rd.d = a;
  re.clk = clk;  re.d = a $ b;  re.ena = en;
  rt.clk = clk;  rt.t = a;
  rte.clk = clk;  rte.t = b;  rte.ena = en;
  rjk.clk = clk;  rjk.j = a;  rjk.k = b;
  rsr.clk = clk;  rsr.s = a & !b;  rsr.r = b & !a;
  qd = rd.q;  qe = re.q;  qt = rt.q;  qte = rte.q;  qjk = rjk.q;  qsr = rsr.q;
END;
)";

// --- NOT-gate push-back --------------------------------------------------------------------------------

// A register of the complement of logic that other logic reads as well:
// the register's cell takes the logic's equations, which NOT-gate push-back
// complements back, so that the cell holds the register itself.  Its
// readers once took the cell's complement, the first of them or all.
constexpr const char* kRegisterOfSharedNot = R"(SUBDESIGN top
(
  clk, a, b, c, d, e, f, g, h, k : INPUT;
  v, u : OUTPUT;
)
VARIABLE
  p, np, w : NODE;
  r : DFF;
BEGIN
  p = a $ b $ c;
  np = !p;
  r.clk = clk;
  r.d = np;
  w = d $ e $ f $ g $ h $ np;
  v = w & k;
  u = r.q $ d;
END;
)";

// --- Pins whose data is constant ------------------------------------------------------------------------

// An open-drain output from logic: it pulls low while a & b is 0.
constexpr const char* kOpenDrain = R"(SUBDESIGN top
(
  a, b : INPUT;
  y : OUTPUT;
)
BEGIN
  y = OPNDRN(a & b);
END;
)";

// Open-drain outputs from an input pin, from a register and from an
// inverted product.
constexpr const char* kOpenDrains = R"(SUBDESIGN top
(
  clk, a, b, c : INPUT;
  y1, y2, y3 : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = a $ b;
  y1 = OPNDRN(c);
  y2 = OPNDRN(r.q);
  y3 = OPNDRN(!(b & c));
END;
)";

// Tri-state outputs enabled by the complement of an input pin, of a
// register and of logic.
constexpr const char* kInvertedEnables = R"(SUBDESIGN top
(
  clk, a, b, c, d : INPUT;
  y1, y2, y3 : OUTPUT;
)
VARIABLE
  r : DFF;
  t1, t2, t3 : TRI;
BEGIN
  r.clk = clk;
  r.d = a # b;
  t1.in = a $ b;
  t1.oe = !d;
  t2.in = b & c;
  t2.oe = !r.q;
  t3.in = a # c;
  t3.oe = !(b & d);
  y1 = t1.out;
  y2 = t2.out;
  y3 = t3.out;
END;
)";

// Six tri-state outputs, each enabled from logic of its own: as many output
// enables as Basalt's peripheral lines, whose feeding macrocells all lie in
// a row's last LAB.
constexpr const char* kSixEnables = R"(SUBDESIGN top
(
  a[5..0], b[5..0], w : INPUT;
  y[5..0] : OUTPUT;
)
VARIABLE
  t[5..0] : TRI;
BEGIN
  t[].in = w $ a[];
  t[].oe = a[] & b[];
  y[] = t[].out;
END;
)";

// Tri-state outputs that drive a constant while enabled from logic.
constexpr const char* kTristateConstants = R"(SUBDESIGN top
(
  a, b, c : INPUT;
  lo, hi : OUTPUT;
)
VARIABLE
  tl, th : TRI;
BEGIN
  tl.in = GND;
  tl.oe = a & b;
  th.in = VCC;
  th.oe = b # c;
  lo = tl.out;
  hi = th.out;
END;
)";

// Tri-state pins whose enables fold to GND: an output that never drives
// and a bidirectional pin that is only ever an input.
constexpr const char* kNeverEnabled = R"(SUBDESIGN top
(
  a, b, c : INPUT;
  never, y : OUTPUT;
  io : BIDIR;
)
BEGIN
  never = TRI(a & b, b & !b);
  io = TRI(c, a & !a);
  y = io $ a;
END;
)";

// Six registers with a preset of their own and six with a clear of their
// own: on LM1048J44 exactly one clear and one load for each of its six
// LABs, as a preset is a load and a register without a clear takes no
// clear line.
constexpr const char* kPresetsAndClears = R"(SUBDESIGN top
(
  clk, d, p[5..0], c[5..0] : INPUT;
  qp[5..0], qc[5..0] : OUTPUT;
)
VARIABLE
  rp[5..0], rc[5..0] : DFF;
BEGIN
  rp[].clk = clk;
  rp[].d = d;
  rp[].prn = p[];
  rc[].clk = clk;
  rc[].d = !d;
  rc[].clrn = c[];
  qp[] = rp[].q;
  qc[] = rc[].q;
END;
)";

// Outputs that are constants, beside one that is not.
constexpr const char* kConstantOutputs = R"(SUBDESIGN top
(
  a, b : INPUT;
  zero, one, y : OUTPUT;
)
BEGIN
  zero = GND;
  one = VCC;
  y = a $ b;
END;
)";

// --- Sums ------------------------------------------------------------------------------------------------

// Zero-extended sums and a difference, as random designs write them, over
// inputs and XORs they share: a bit and the borrow of the difference read
// at pins.  The XOR feeding the difference holds i3 and j twice; the
// constant sweep after look-up-table mapping once left such a cancelled
// pair marked, and the next gate lost its literal of it: the difference's
// pins differed on every Loom and Weave part, in both styles.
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
// the first operand's inputs (n7 is n1), compiled with multi-level
// synthesis: the bit's second XOR input is a product term the carry shares
// (a shared expander on the chip), once read in the wrong polarity, so
// that the bit's pin differed on every cycle on the Ridge and Slate parts.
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

// A random design (seed 83054 of the soak, 129 logic cells on WV4000Q100)
// shrunk to the subtraction and comparison that went wrong: n20 and n46
// (a product of !i4, i0, i6 and n30) are shared, and the comparison reads
// their product.  There the don't-care reduction made n30 known as what it
// reduced to under n20 (i9 = 1) while n46 kept n30, so n20 reduced to VCC
// and the product became n46 alone, which lost i9.
constexpr const char* kSubtractionCompared = R"(SUBDESIGN top
(
  i0, i3, i4, i6, i9 : INPUT;
  o3 : OUTPUT;
)
VARIABLE
  n20, n30, n31, n36, n41, n46, n119 : NODE;
  s1x[4..0] : NODE;
  s6x[4..0] : NODE;
BEGIN
  n20 = i6 & i9;
  n30 = VCC $ i9 $ n20;
  n31 = !n30;
  n36 = i0 & i6 & n30;
  n41 = !(n36 $ n31);
  n46 = n36 & !i4;
  s1x[] = (GND, GND, GND, GND, VCC) - (GND, GND, i6, GND, n46);
  n119 = (n20, GND) <= (s1x[0], GND);
  s6x[] = (GND, n41, GND, GND, n119) + (GND, GND, i3, VCC, VCC);
  o3 = s6x[4] # s6x[1];
END;
)";

// Multi-level synthesis in place of the product-term minimiser.
constexpr const char* kMultiLevel =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n";

// Bidirectional pins driven by a register and by a sum that logic reads
// too, and read by logic themselves, compiled with multi-level synthesis:
// on a part whose pin and macrocell serve one cell each driver needs a
// buried cell of its own (they were refused as dual I/O cells no pin of the
// part takes).
constexpr const char* kReadDriversOnReadPins = R"(SUBDESIGN top
(
  clk, d, e, a, b, c : INPUT;
  q, p, s : OUTPUT;
  io, jo : BIDIR;
)
VARIABLE
  r : DFF;
  m : NODE;
BEGIN
  r.clk = clk;
  r.d = d $ io;
  io = TRI(r.q, e);
  q = r.q & a;
  p = io $ a;
  m = a & b # c & !d;
  jo = TRI(m, e);
  s = m $ jo $ b;
END;
)";

// The second bit of a difference whose operands hold a product and its
// complement (it is the complement of n2), compiled with multi-level
// synthesis: its XOR read the complement through a buffer that mapping
// replaced by the product, which counted the inversion twice, so that the
// bit's pin showed n2 itself on every cycle.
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

// A comparison that reduces to the complement of a bidirectional pin,
// compiled with multi-level synthesis: the output's inversion was pushed
// into the other pin's tri-state buffer, and the output became a copy of
// that pin's driver, floating while its enable was low.  (The constant
// bits as the random design had them, one through a second node: the
// comparison then reduces only after reading.)
constexpr const char* kComparedReadBack = R"(SUBDESIGN top
(
  e, a, b, c : INPUT;
  o : OUTPUT;
  io : BIDIR;
)
VARIABLE
  zero, one, also_one, n, m : NODE;
BEGIN
  io = TRI(a, e);
  zero = GND;
  one = VCC;
  also_one = one;
  n = !(io # b);
  m = !c;
  o = (io, one, zero) <= (n, also_one, m);
END;
)";

// --- Registers cleared and clocked by logic ---------------------------------------------------------

// A register whose preset is held off while its clear is active, read
// inverted (so built in the complement's phase, its clear and preset
// exchanged), compiled with multi-level synthesis: the don't-care reduction
// read the preset under the clear inactive and dropped !clrn, so that both
// were active at once and the part's own order set the register where the
// design clears it.
constexpr const char* kPresetHeldOffByTheClear = R"(SUBDESIGN top
(
  clk, clrn, a, b, d : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = d;
  r.clrn = clrn;
  r.prn = !(a & b) # !clrn;
  q = !r.q;
END;
)";

// A register cleared while b is high and clocked by g while b is low: b's
// fall releases the clear and makes the clock's rising edge at once, which
// stores d.  The don't-care reduction read the clock under the clear
// inactive (as a register's data is read) and made it g, which has no edge
// there: the register kept its cleared value.
constexpr const char* kClockedAsClearIsReleased = R"(SUBDESIGN top
(
  clk, d, s, g : INPUT;
  q, p : OUTPUT;
)
VARIABLE
  b, r : DFF;
BEGIN
  b.clk = clk;
  b.d = s;
  r.clk = g & !b.q;
  r.clrn = !b.q;
  r.d = d;
  q = r.q;
  p = b.q;
END;
)";

// A register of data VCC read inverted: 0 until its first clock, then 1.
// NOT-gate push-back inverts it, and the inverted register, of data 0, was
// reduced as one never set, to the constant its power-up gives, where the
// design's register is 0 until it loads; nothing said that it powers up
// high (a random design of the soak with multi-level synthesis, on
// SL2064J68).
constexpr const char* kInvertedNeverSet = R"(SUBDESIGN top
(
  clk : INPUT;
  y : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = VCC;
  y = !r.q;
END;
)";

// A register clocked by one whose preset is always active: synthesis takes
// the preset register as VCC, so the clock is 1 from power-up and never
// rises.  The test models held the preset register at 0 through the first
// step's clocks and applied the preset after them, so the second step saw
// a rising clock the chip never sees (a random design of the soak, a JKFF
// clocked so, on BS1064J44).
constexpr const char* kClockedByAHeldPreset = R"(SUBDESIGN top
(
  clk, d : INPUT;
  q, y : OUTPUT;
)
VARIABLE
  s, r : DFF;
BEGIN
  s.clk = clk;
  s.d = d;
  s.prn = GND;
  r.clk = s.q;
  r.d = VCC;
  q = r.q;
  y = s.q;
END;
)";

// Registers whose clock enable folds to GND: they never load and change by
// their preset and clear alone.  A look-up-table cell kept the GND enable,
// which no input of the cell can carry, and the assembler's check of the
// cells ended in an internal error.
constexpr const char* kNeverLoaded = R"(SUBDESIGN top
(
  clk, d, p, c, e : INPUT;
  q, t, u : OUTPUT;
)
VARIABLE
  off : NODE;
  re : DFFE;
  rt : TFFE;
  rc : DFFE;
BEGIN
  off = !(e # !e);
  re.clk = clk;  re.d = d;  re.ena = off;  re.prn = p;
  rt.clk = clk;  rt.t = d;  rt.ena = GND;  rt.prn = p;
  rc.clk = clk;  rc.d = !d;  rc.ena = off & d;  rc.prn = c;
  q = re.q;  t = rt.q;  u = rc.q $ d;
END;
)";

// A random design (seed 8896 of the random sweep, 18 logic cells on
// LM1048J44): latches and registers feeding sums whose XORs hold a literal
// twice.  The constant sweep left the cancelled pair's node marked, and a
// latch read by a sum was dropped from the sums after it.
constexpr const char* kRandomLatches = R"(SUBDESIGN top
(
  clk0, clrn0, en0, i0, i1, i2, i3, i4 : INPUT;
  o0, o1, o2 : OUTPUT;
)
VARIABLE
  n0, n1, n2 : NODE;
  s0x[4..0] : NODE;
  s1x[4..0] : NODE;
  l0 : LATCH;
  r1 : DFF;
  l2 : LATCH;
  r3 : DFF;
BEGIN
  n0 = i0 & i1 & i2 & i3;  % AND of 4 %
  n1 = i4 & n0 & n0 & i3;  % AND of 4 %
  l0.d = n1;
  l0.ena = clk0;
  n2 = !(i2 $ l0.q $ n1 $ r3.q);  % XNOR of 4 %
  s0x[] = (GND, n1, i0, l0.q, i4) + (GND, n0, l0.q, r1.q, n2);
  r1.d = s0x[3];
  r1.clk = clk0;
  l2.d = l0.q;
  l2.ena = en0;
  r3.d = n2;
  r3.clk = clk0;
  r3.clrn = clrn0;
  s1x[] = (GND, r1.q, s0x[0], s0x[4], r3.q) + (GND, l2.q, l2.q, r3.q, s0x[1]);
  o0 = s0x[2] $ s1x[4];
  o1 = s1x[3] $ s1x[2];
  o2 = s1x[1] $ s1x[0];
END;
)";

// A random design (seed 70314 of the soak, 55 logic cells on LM0896J84)
// shrunk to the comparison and parity that went wrong: the sum behind
// n10 continues past fanout into the comparison's shared sum, and the
// don't-care reduction knew that sum's product by its reduction recorded
// under the parity, so it reduced the parity under a literal that held only
// where the parity was 0 (o was 0 where a and r.q are 1, b and d 0).
constexpr const char* kComparedParity = R"(SUBDESIGN top
(
  clk, a, b, d : INPUT;
  o : OUTPUT;
)
VARIABLE
  n2, n3, n5, n10 : NODE;
  r : DFF;
BEGIN
  r.d = VCC;
  r.clk = clk;
  n2 = b $ d;
  n3 = !(n2 $ a);
  n5 = (d == n3) & r.q;
  n10 = !(a & n3 & n5);
  o = (n10 & (n5 # n10)) $ n2;
END;
)";

// A random design (seed 91996 of the soak, 27 logic cells on LM1048J44)
// shrunk: four output enables, one of them a pin's relayed by a cell.  A
// cell that drives the periphery sits on a LAB's first macrocell, so a
// row of three LABs takes three; the row partition counted only cells
// flagged as output-enable sources, put four in one row and refused the
// design ("'oe0' and 'r0' could not be placed in a LAB").
constexpr const char* kFourEnablesInTwoRows = R"(SUBDESIGN top
(
  clk0, clrn0, prn0, en0, oe0, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9 : INPUT;
  o0, o1, t0, t1, od0, od1 : OUTPUT;
  io0 : BIDIR;
)
VARIABLE
  s0x[2..0] : NODE;
  r0 : SRFF;
  r1 : DFF;
  r5 : TFF;
  r6 : DFFE;
BEGIN
  s0x[] = (GND, i3, i4) + (GND, i5, i6);
  r0.s = VCC;
  r0.r = VCC;
  r0.clk = clk0;
  r1.d = VCC;
  r1.clk = clk0;
  io0 = TRI(r1.q, oe0);
  r5.t = VCC;
  r5.clk = clk0;
  r6.d = VCC;
  r6.clk = clk0;
  t0 = GND;
  t1 = TRI((i4, io0) == (s0x[2], !s0x[2]), r0.q # r5.q);
  od0 = OPNDRN(r0.q);
  od1 = OPNDRN(r5.q);
  o0 = GND;
  o1 = !r6.q;
END;
)";

// A bidirectional pin's read-back as another pin's output enable.  On the
// look-up-table parts only a column pin at slot 0 reaches the peripheral
// lines and only a LAB's first cell drives that pin, so the pin and its
// driver had one path between them; the fit found none ("The output pins
// could not be reached from 'io'").  A logic cell relays the read-back.
constexpr const char* kBidirReadBackAsEnable = R"(SUBDESIGN top
(
  a, b, c, oe : INPUT;
  y, t : OUTPUT;
  io : BIDIR;
)
VARIABLE
  n : NODE;
BEGIN
  n = !(a # b);
  io = TRI(n, oe);
  y = n $ c;
  t = TRI(c, io);
END;
)";

// A tri-state output whose data, after mapping, reduces to VCC (the cone
// keeps a sum of a register and its complement until the register's data
// reduction after mapping): the buffer read the reduced cell, which had no
// record in the write-back (internal error on LM1048J44 and WV1064Q100).
constexpr const char* kTristateDataReducedAfterMapping = R"(SUBDESIGN top
(
  clk, oe, a, b, c, d, e : INPUT;
  y, t : OUTPUT;
)
VARIABLE
  n1, n2, n4, n6, n9, n11, n12 : NODE;
  s[4..0] : NODE;
  q : DFF;
  p : DFF;
BEGIN
  n1 = !(d # e # (b $ c));
  n2 = !(a & n1);
  n4 = n2 $ b;
  n6 = !q.q $ n4;
  n9 = !q.q;
  n11 = a # n6;
  n12 = b $ n11 $ p.q;
  s[] = (GND, q.q, !n6, VCC, VCC) + (GND, GND, a, n9, n12);
  q.d = VCC;
  q.clk = clk;
  p.d = n12;
  p.clk = clk;
  t = TRI(s[4] # s[3] # s[2], oe);
  y = s[1] # s[0];
END;
)";

// A random design (seed 91844 of the soak with multi-level synthesis, on
// RG3064J84) shrunk: the comparison's XNORs of pin pairs are sums no
// macrocell holds yet when z's cell is fitted over them, and its function
// flattened into one product term.  The minimiser opened the sums and gave
// back a product of new sums, which the fit took for one product term and
// no macrocell builds: mapping met a sum inside a product term (an internal
// error on every Ridge, Slate and Basalt part).
constexpr const char* kProductOverSums = R"(SUBDESIGN top
(
  clk0, clk1, i0, i1, i7, i9, i12, i13, i14 : INPUT;
  y, z : OUTPUT;
)
VARIABLE
  n : NODE;
  a, b, c : DFF;
BEGIN
  a.d = VCC;
  a.clk = clk0;
  n = (!(a.q & b.q), GND, i0, i12) != (VCC, i0 $ i1 $ i7 $ i9, i13, i14);
  b.d = VCC;
  b.clk = clk1;
  c.d = n;
  c.clk = clk1;
  z = c.q;
  y = !(b.q # n);
END;
)";

// The FAST style: sums in carry chains on the look-up-table parts.
constexpr const char* kFastStyle =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = FAST;\nEND;\n";

// The FAST style with the mapping weighing speed fully (cascade chains
// taken wherever they shorten a path).
constexpr const char* kFastStyleForSpeed =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = FAST;\n\tOPTIMIZE_FOR_SPEED = 10;\nEND;\n";

// --- Registers and latches from logic -------------------------------------------------------------

// A preset from a pin and a parity of five inputs on Barrow, whose
// macrocells have a clear and no preset: the register is built inverted
// (powering up high, so the pin presets it first) with the preset's
// complement as its clear, a sum of 17 product terms where a macrocell's
// data sum has 8, so it comes from a tree of cells.
constexpr const char* kWidePresetFromParity = R"(SUBDESIGN top
(
  clk, prn, a, b, c, d, e, w : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = w;
  r.prn = prn & !(a $ b $ c $ d $ e);
  q = r.q;
END;
)";

// A latch whose data is a sum of three inputs, read through a parity, under
// the FAST style for speed: the latch's loop (its data, its enable and its
// own output, five inputs) is split into a cascade chain, and an OR root
// would be built as the complement of an AND chain, so the chip's latch
// held 1 from power-up while the design's holds 0 until its enable first
// rises.
constexpr const char* kLatchOfAWideSum = R"(SUBDESIGN top
(
  g, a, b, c, d, e : INPUT;
  q : OUTPUT;
)
VARIABLE
  f : LATCH;
BEGIN
  f.d = a # b # c;
  f.ena = g;
  q = f.q $ d $ e;
END;
)";

// A latch enabled by a comparison that reads another latch: when the other
// latch and an input change together, the comparison is 0 before and after,
// and the latch stays closed (its enable is no glitch of the order in which
// the models visit the latches).
constexpr const char* kLatchEnabledThroughALatch = R"(SUBDESIGN top
(
  en, a, b, c, d, e : INPUT;
  q : OUTPUT;
)
VARIABLE
  first, second : LATCH;
BEGIN
  first.d = !a;
  first.ena = en;
  second.d = e;
  second.ena = (c, first.q, b) >= (!a, d, e);
  q = second.q;
END;
)";

// A tri-state output whose data reads a bidirectional pin through a sum that
// reduced as a whole: the don't-care reduction read the sum's equivalent
// in the data and recorded the same node, under the enable's literals, as
// VCC; the second pass read that record back in the data, and the output
// was built as one input alone.
constexpr const char* kTristateDataOverBidir = R"(SUBDESIGN top
(
  oe0, i0, i1, i2, i3, i4, i5, i6 : INPUT;
  o0, o1, t0 : OUTPUT;
  io0 : BIDIR;
)
VARIABLE
  n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13 : NODE;
  s0x[4..0] : NODE;
BEGIN
  n0 = !(i0 & i1 & i2);
  n1 = i3 $ i4 $ i5 $ i6 $ n0;
  n2 = !(i6 & n1 & n0);
  n3 = !(i4 # n2 # n1 # n0);
  n4 = !i2;
  n5 = !n4;
  n6 = !n4;
  io0 = TRI(n2, oe0);
  n7 = n0 & n2 & n4 & n3;
  n8 = n3 $ io0;
  n9 = !n6;
  s0x[] = (GND, n9, n3, n7, n8) - (GND, io0, n6, i6, i4);
  n10 = !(n6 # s0x[3] # n7);
  n11 = s0x[4] $ n8;
  n12 = !n10;
  n13 = (i2, n1, s0x[3]) != (s0x[0], n2, i0);
  t0 = TRI(n5 $ s0x[2], s0x[1] # i4);
  o0 = s0x[1] # n11;
  o1 = n12 $ n13;
END;
)";

// A toggle register that reads its own output and drives a bidirectional
// pin another register reads: the register's read of itself was taken for
// the macrocell's own feedback inside the cell, so the pin's input merged
// into the register's cell and the register read the pin (toggling on
// whatever the pin was driven to while its enable was low).
constexpr const char* kRegisterReadingItselfOnItsPin = R"(SUBDESIGN top
(
  clk, oe : INPUT;
  q : OUTPUT;
  io : BIDIR;
)
VARIABLE
  r7, r8 : TFF;
BEGIN
  r7.clk = clk;
  r8.clk = clk;
  r7.t = r7.q;
  io = TRI(r7.q, oe);
  r8.t = io;
  q = r8.q;
END;
)";

// Registers that read themselves and drive bidirectional pins enabled by a
// pin: a D register whose data reads it through logic, a toggle register
// whose toggle condition does, a toggle register of its own output read by
// a third cell as well (the pin's input then stays beside it), a divider
// whose own read is the cell's toggle alone, and a JK register whose J and
// K are its own output (a toggle of its own output, as above, whose pin
// logic reads); each pin read through logic or by a register.
constexpr const char* kRegistersReadingThemselvesOnTheirPins = R"(SUBDESIGN top
(
  clk, oe, a, b : INPUT;
  q1, q2, q3, q4, q5 : OUTPUT;
  io1, io2, io3, io4, io5 : BIDIR;
)
VARIABLE
  d1, d3, d4 : DFF;
  t2, t3 : TFF;
  j5 : JKFF;
BEGIN
  d1.clk = clk;
  d1.d = !d1.q & a # b;
  io1 = TRI(d1.q, oe);
  q1 = io1 & b;
  t2.clk = clk;
  t2.t = t2.q & a # b;
  io2 = TRI(t2.q, oe);
  q2 = io2 $ a;
  t3.clk = clk;
  t3.t = t3.q;
  io3 = TRI(t3.q, oe);
  d3.clk = clk;
  d3.d = t3.q $ io3;
  q3 = d3.q;
  d4.clk = clk;
  d4.d = !d4.q;
  io4 = TRI(d4.q, oe);
  q4 = io4 & !a;
  j5.clk = clk;
  j5.j = j5.q;
  j5.k = j5.q;
  io5 = TRI(j5.q, oe);
  q5 = io5 & a;
END;
)";

// Registers that read themselves and drive bidirectional pins enabled by
// logic terms.
constexpr const char* kRegistersReadingThemselvesOnPinsEnabledByLogic = R"(SUBDESIGN top
(
  clk, oe, a, b : INPUT;
  q1, q2 : OUTPUT;
  io1, io2 : BIDIR;
)
VARIABLE
  t1 : TFF;
  d2 : DFF;
BEGIN
  t1.clk = clk;
  t1.t = t1.q;
  io1 = TRI(t1.q, oe & a);
  q1 = io1 # b;
  d2.clk = clk;
  d2.d = !d2.q & a # b;
  io2 = TRI(d2.q, a # !b);
  q2 = io2 $ oe;
END;
)";

const std::vector<Part> kEveryPart = parts_of({kRidge, kBarrow, kSlate, kBasalt, kLoom, kWeave});
// A part of each family (and its kind of pins): Ridge, Barrow, Slate, Basalt,
// Loom, Weave.
const Part kOnePerFamily[] = {kRidge[1], kBarrow[1], kSlate[0], kBasalt[0], kLoom[1], kWeave[0]};
const std::vector<Part> kEveryFamily = parts_of({kOnePerFamily});
// The parts of the pins' and sums' cases: one of each family, every
// look-up-table part.
const std::vector<Part> kPinParts = parts_of({std::span<const Part>(kOnePerFamily).first(4), kLoom, kWeave});

// The look-up-table parts.
const std::vector<Part> kLutParts = parts_of({kLoom, kWeave});

// A family of each kind but Barrow: a Barrow register with a preset is
// built inverted on a clear, and its timing netlist powers up at 1 where
// the design's registers power up at 0 (the chip is compared after a
// preset, the timing netlist from power-up).
const Part kNeverLoadedFamilies[] = {kRidge[1], kSlate[0], kBasalt[0], kLoom[1], kWeave[0]};
const std::vector<Part> kNeverLoadedParts = parts_of({kNeverLoadedFamilies});

// A Slate output enable comes from a global output-enable pin alone.
const std::vector<Refusal> kSlateEnables = {{"SL", "pins for global output enables"}};

// A Barrow macrocell has a clear and no preset.
const std::vector<Refusal> kBarrowPresets = {{"BW", "can't be programmed beside its clear"}};

// The product-term families and the largest Ridge part.
const std::vector<Part> kProductTermFamilies =
    parts_of({std::span<const Part>(kOnePerFamily).first(4), std::span<const Part>(kRidge).subspan(5, 1)});

// A part of each family, Ridge's the part a register reading itself on
// its own bidirectional pin was found on.
const std::vector<Part> kDualPinParts = {kRidge[4], kBarrow[1], kSlate[0], kBasalt[0], kLoom[1], kWeave[0]};

// Multi-level synthesis on product-term parts: Ridge, Slate, Basalt.
const std::vector<Part> kMultiLevelPtParts = {kRidge[6], kSlate[0], kBasalt[0]};

const Case kCases[] = {
    {"latch", kLatch, {}, kEveryPart},
    {"latches in logic", kLatchesInLogic, {}, kEveryFamily},
    {"register kinds", kRegisterKinds, {{"CLK"}, {}}, kEveryFamily},
    {"register of a shared NOT", kRegisterOfSharedNot, {{"CLK"}, {}}, kProductTermFamilies},
    {"open drain", kOpenDrain, {}, kPinParts},
    {"open drains", kOpenDrains, {{"CLK"}, {}}, kPinParts, kSlateEnables},
    {"inverted enables", kInvertedEnables, {{"CLK"}, {}}, kPinParts, kSlateEnables},
    {"six enables", kSixEnables, {}, kPinParts, kSlateEnables},
    {"tri-state constants", kTristateConstants, {}, kPinParts},
    {"constant outputs", kConstantOutputs, {}, kPinParts},
    {"shared sums", kSharedSums, {}, kPinParts},
    {"shared sums fast", kSharedSums, {}, kLutParts, {}, kFastStyle},
    {"sum over a reduced XOR", kSumOverReducedXor, {}, kProductTermFamilies, {}, kMultiLevel},
    {"read drivers on read pins", kReadDriversOnReadPins, {{"CLK"}, {}}, kProductTermFamilies, {}, kMultiLevel},
    {"difference of complements", kDifferenceOfComplements, {}, kProductTermFamilies, {}, kMultiLevel},
    {"compared read-back", kComparedReadBack, {}, kProductTermFamilies, {}, kMultiLevel},
    {"preset held off by the clear", kPresetHeldOffByTheClear, {{"CLK"}, {}}, kProductTermFamilies, kBarrowPresets,
     kMultiLevel},
    {"clocked as the clear is released", kClockedAsClearIsReleased, {{"CLK"}, {}}, kEveryFamily},
    {"clocked by a held preset", kClockedByAHeldPreset, {{"CLK"}, {}}, kEveryFamily},
    {"random latches", kRandomLatches, {{"CLK0"}, {}}, kLutParts},
    {"compared parity", kComparedParity, {{"CLK"}, {}}, kEveryFamily},
    {"four enables in two rows", kFourEnablesInTwoRows, {{"CLK0"}, {}}, kLutParts},
    {"bidirectional read-back as an enable", kBidirReadBackAsEnable, {}, kLutParts},
    {"never enabled", kNeverEnabled, {}, kPinParts},
    {"presets and clears", kPresetsAndClears, {{"CLK"}, {}}, parts_of({kLoom, kWeave})},
    {"wide preset from a parity", kWidePresetFromParity, {{"CLK"}, {{"PRN", V0}}}, parts_of({kBarrow}), {}, "", true},
    {"latch enabled through a latch", kLatchEnabledThroughALatch, {}, {kRidge[3], kBasalt[0]}},
    {"latch of a wide sum fast", kLatchOfAWideSum, {{"G"}, {}}, kLutParts, {}, kFastStyleForSpeed},
    {"never loaded", kNeverLoaded, {{"CLK"}, {{"P", V0}, {"C", V0}}}, kNeverLoadedParts},
    {"subtraction compared", kSubtractionCompared, {}, kLutParts},
    {"tri-state data reduced after mapping", kTristateDataReducedAfterMapping, {{"CLK"}, {}}, {kLoom[1], kWeave[0]}},
    {"tri-state data over a bidirectional pin", kTristateDataOverBidir, {}, {kWeave[0]}},
    {"product over sums", kProductOverSums, {{"CLK0", "CLK1"}, {}}, kMultiLevelPtParts, {}, kMultiLevel},
    {"inverted never set", kInvertedNeverSet, {{"CLK"}, {}}, kMultiLevelPtParts, {}, kMultiLevel},
    {"register reading itself on its pin", kRegisterReadingItselfOnItsPin, {{"CLK"}, {}}, kDualPinParts},
    {"registers reading themselves on their pins", kRegistersReadingThemselvesOnTheirPins, {{"CLK"}, {}},
     kDualPinParts},
    {"registers reading themselves on pins enabled by logic", kRegistersReadingThemselvesOnPinsEnabledByLogic,
     {{"CLK"}, {}}, kDualPinParts, kSlateEnables},
};

class ChipCase : public ::testing::TestWithParam<Case> {};

TEST_P(ChipCase, ProgramsTheDesignOnEveryPart) {
  const Case& c = GetParam();
  for (const Part& p : c.parts) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(compile_and_check(p, c.text, c.stimulus, c.refusals, kCycles, c.assignments, c.powers_up_high), "");
  }
}

// --- Bidirectional pins on column pins ---------------------------------------------------------------

// A bidirectional pin whose own value other logic reads, assigned to a
// column pin of a row/column part: the line that drives the pin cannot
// also carry what the pin holds, so the pin's feedback takes a column line
// of its own.  With one line for both the compile was refused on every
// column pin (Loom and Weave: "The 0 signals out of column 17 could not all
// be given one of its 32 column lines", and the placer itself sent such
// pins to column pins; Basalt: "The output pins could not be reached from
// 'io'", even with the readers in the driver's LAB).  The chip must read
// the pad, not the driver: with the enable low the readers see what the
// vectors drive onto the pin.
constexpr const char* kBidirReadBack = R"(SUBDESIGN top
(
  a, b, c, oe : INPUT;
  y, z : OUTPUT;
  io : BIDIR;
)
BEGIN
  io = TRI(a & b, oe);
  y = io & c;
  z = io $ b;
END;
)";

TEST(BidirOnColumnPin, ItsFeedbackRoutesAndTheChipReadsThePad) {
  struct Row {
    Part part;
    const char* pin;  // a column pin of the part's package
  };
  const Row rows[] = {
      {kLoom[2], "84"}, {kLoom[2], "10"},  {kLoom[0], "10"}, {kLoom[0], "15"},  {kLoom[1], "11"},
      {kWeave[0], "3"}, {kWeave[0], "20"}, {kWeave[1], "3"}, {kWeave[1], "36"},
      {kBasalt[0], "4"}, {kBasalt[0], "9"},  {kBasalt[0], "11"}, {kBasalt[0], "17"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.part.name) + " pin " + r.pin);
    EXPECT_EQ(compile_and_check(r.part, kBidirReadBack, {}, {}, kCycles, "", false,
                                std::string("\t|io : PIN = ") + r.pin + ";\n"),
              "");
  }
}

// A bidirectional pin driven by logic that a register reads too, on parts
// whose pin and macrocell serve one cell (Ridge, Slate): the logic moves
// into a buried cell of its own, named after the pin with a suffix.  The
// parity's input that cancels itself leaves the logic no node name of its
// own.  The buried cell took the pin's name without the suffix, so the
// pin's assignment went to both cells and the design was refused on the
// very pin its own fit had given ("'io' and 'io' are both assigned to
// logic cell 49").
constexpr const char* kReadPinDriver = R"(SUBDESIGN top
(
  clk, a, b, c, d, e, oe : INPUT;
  q, s : OUTPUT;
  io : BIDIR;
)
VARIABLE
  r : TFF;
  n : NODE;
BEGIN
  n = a $ b $ c $ d $ e $ e;
  io = TRI(n, oe);
  r.t = n;
  r.clrn = !(n & e);
  r.clk = clk;
  q = r.q;
  s = !io;
END;
)";

TEST(ReadPinDriver, FitsOnThePinItsOwnFitGave) {
  struct Row {
    Part part;
    const char* pin;  // the pin the unassigned fit gives io
  };
  const Row rows[] = {
      {kRidge[0], "17"}, {kRidge[3], "49"}, {kRidge[5], "134"}, {kRidge[6], "57"}, {kSlate[0], "48"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.part.name) + " pin " + r.pin);
    EXPECT_EQ(compile_and_check(r.part, kReadPinDriver, {{"CLK"}, {}}, {}, kCycles, "", false,
                                std::string("\t|io : BIDIR_PIN = ") + r.pin + ";\n"),
              "");
  }
}

// Loom: a column pin is reached over one column line, which a single
// macrocell position of each LAB of its column drives; a row pin of the
// same slot is reached from that same position of any LAB of its row.
// With u on such a column pin and v on such a row pin, the LAB partition
// did not know u's position and put both drivers in one LAB; the router
// gave the position to v and the design was refused ("The output pins
// could not be reached from 'u'", "'u' could not be given a pin: the pins
// that the lines of row B and column 2 reach are taken").  A pair whose
// drivers never met (LM1048J44 pins 3 and 31) fitted before.
constexpr const char* kTwoPinDrivers = R"(SUBDESIGN top
(
  a, b, c, d : INPUT;
  u, v : OUTPUT;
)
BEGIN
  u = a $ b $ c $ d;
  v = (a & b) # (c & d);
END;
)";

TEST(LoomPinPositions, DriversOfAColumnPinAndARowPinOfOneSlotFit) {
  struct Row {
    Part part;
    const char* column_pin;  // u's
    const char* row_pin;     // v's
  };
  const Row rows[] = {
      {kLoom[0], "9", "45"},  {kLoom[0], "20", "46"}, {kLoom[1], "9", "31"}, {kLoom[1], "16", "32"},
      {kLoom[2], "90", "168"}, {kLoom[1], "3", "31"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.part.name) + " pins " + r.column_pin + " and " + r.row_pin);
    EXPECT_EQ(compile_and_check(r.part, kTwoPinDrivers, {}, {}, kCycles, "", false,
                                std::string("\t|u : OUTPUT_PIN = ") + r.column_pin + ";\n\t|v : OUTPUT_PIN = " +
                                    r.row_pin + ";\n"),
              "");
  }
}

// The 48-macrocell Barrow part: each logic LAB takes the global clock from
// a clock pin of its own (pins 1 to 4 for LABs A to D), and each macrocell
// clocks its register on that clock or on an array clock of its own.  A
// register on the global clock and one clocked by logic may share a LAB,
// as the unassigned fit places them; on pins that put them in one LAB the
// design was refused before placement ("Registers 'q' and 'p' with
// synchronous and asynchronous clocks cannot share a LAB").
constexpr const char* kTwoClockKinds = R"(SUBDESIGN top
(
  clk, a, b, c, d : INPUT;
  q, p : OUTPUT;
)
VARIABLE
  r, s : DFF;
BEGIN
  r.d = a $ c;
  r.clk = clk;
  s.d = b # d;
  s.clk = a & b;
  q = r.q;
  p = s.q;
END;
)";

// Fourteen registers on one clock take two LABs, so the clock takes the
// clock pins of two.  With inputs assigned to other LABs' clock pins, the
// clock was given a LAB whose clock pin the user had given an input ("'b'
// and 'clk' are both assigned to pin 3").
constexpr const char* kClockOverTwoLabs = R"(SUBDESIGN top
(
  clk, a, b, c, d : INPUT;
  q, s : OUTPUT;
)
VARIABLE
  r[13..0] : DFF;
BEGIN
  r[].clk = clk;
  r[0].d = a $ b;
  r[13..1].d = r[12..0].q $ (c & d);
  q = r[13].q;
  s = r[0].q $ r[1].q $ r[2].q $ r[3].q $ r[4].q $ r[5].q $ r[6].q $ r[7].q $ r[8].q $ r[9].q $ r[10].q $
      r[11].q $ r[12].q $ r[13].q;
END;
)";

// Eight registers on one clock, six of them on pins of LAB D, with inputs
// on the clock pins of the other three LABs: only LAB D may take the clock,
// and it holds all eight.  Its pinned registers were counted both as the
// clock's registers and as macrocells the LAB had no longer free, and
// every clock assignment was refused ("'clk' could not be placed").
constexpr const char* kClockRegistersPinnedInItsLab = R"(SUBDESIGN top
(
  clk, a, b, c : INPUT;
  q[5..0], s : OUTPUT;
)
VARIABLE
  r[7..0] : DFF;
BEGIN
  r[].clk = clk;
  r[0].d = a $ b;
  r[7..1].d = r[6..0].q $ c;
  q[] = r[5..0].q;
  s = r[6].q $ r[7].q;
END;
)";
constexpr const char* kLabDRegisterPins =
    "\t|q0 : OUTPUT_PIN = 44;\n\t|q1 : OUTPUT_PIN = 45;\n\t|q2 : OUTPUT_PIN = 46;\n"
    "\t|q3 : OUTPUT_PIN = 47;\n\t|q4 : OUTPUT_PIN = 48;\n\t|q5 : OUTPUT_PIN = 49;\n"
    "\t|a : INPUT_PIN = 1;\n\t|b : INPUT_PIN = 2;\n\t|c : INPUT_PIN = 3;\n";

TEST(BarrowLabClocks, PinsThatTheLabClocksAllowFit) {
  struct Row {
    const char* text;
    std::string pins;
  };
  const Row rows[] = {
      {kTwoClockKinds, "\t|q : OUTPUT_PIN = 44;\n\t|p : OUTPUT_PIN = 45;\n\t|clk : INPUT_PIN = 4;\n"},
      {kTwoClockKinds, "\t|q : OUTPUT_PIN = 5;\n\t|p : OUTPUT_PIN = 6;\n"},
      {kClockOverTwoLabs, "\t|a : INPUT_PIN = 1;\n\t|b : INPUT_PIN = 3;\n"},
      {kClockOverTwoLabs, "\t|a : INPUT_PIN = 2;\n\t|b : INPUT_PIN = 3;\n\t|clk : INPUT_PIN = 1;\n"},
      {kClockRegistersPinnedInItsLab, kLabDRegisterPins},
      {kClockRegistersPinnedInItsLab, std::string(kLabDRegisterPins) + "\t|clk : INPUT_PIN = 4;\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pins);
    EXPECT_EQ(compile_and_check(kBarrow[1], r.text, {{"CLK"}, {}}, {}, kCycles, "", false, r.pins), "");
  }
}

// The older router (CMP_USE_OLD_MUX on) on the same pins, and an output on
// a row pin: it took the placement engine's position of a placed pin (its
// other coordinate -1, the periphery) for a constraint demanding a row
// I/O and a column I/O at once, and refused every assigned output pin
// ("The output pins could not be reached from 'io'", "'io' could not be
// placed in a LAB").  Unassigned on BS1064J44, where every macrocell
// reaches a row pin of its row, more than a row has, the LAB placement's
// cost of a bidirectional pin kept to its row went negative and stopped
// the compile with an internal error ("check 'metric >= 0' failed").
constexpr const char* kPinnedOutput = R"(SUBDESIGN top
(
  a, b : INPUT;
  io : OUTPUT;
)
BEGIN
  io = a & b;
END;
)";

TEST(BidirOnColumnPin, TheOlderRouterRoutesItAndAssignedOutputPins) {
  struct Row {
    Part part;
    const char* design;
    const char* pin;  // "" unassigned
  };
  const Row rows[] = {
      {kLoom[0], kBidirReadBack, "10"},  {kLoom[0], kBidirReadBack, "15"},  {kLoom[1], kBidirReadBack, "11"},
      {kBasalt[0], kBidirReadBack, "4"}, {kBasalt[0], kBidirReadBack, "17"}, {kBasalt[0], kBidirReadBack, ""},
      {kLoom[0], kPinnedOutput, "25"},   {kBasalt[0], kPinnedOutput, "18"},
      // Tri-state outputs enabled from logic: the fitter counts a Basalt
      // row's output-enable sources by the kinds of peripheral signal the
      // router says each macrocell reaches; a plain yes counted none.
      {kBasalt[0], kInvertedEnables, ""}, {kBasalt[0], kSixEnables, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.part.name) + " pin " + r.pin);
    const std::string pin = r.pin[0] == '\0' ? "" : std::string("\t|io : PIN = ") + r.pin + ";\n";
    EXPECT_EQ(compile_and_check(r.part, r.design, {}, {}, kCycles,
                                "OTHER_CONFIGURATION\nBEGIN\n\tCMP_USE_OLD_MUX = ON;\nEND;\n", false, pin),
              "");
  }
}

// --- Designs from outside ----------------------------------------------------------------------------

// A design of tests/designs/ (public benchmark netlists written as OHDL),
// as the project's top design.
std::string benchmark(const std::string& name) {
  std::string text = qls_test::read_file(qls_test::source_dir() + "/tests/designs/" + name + ".tdf");
  const std::string header = "SUBDESIGN " + name;
  if (const std::size_t at = text.find(header); at != std::string::npos) text.replace(at, header.size(), "SUBDESIGN top");
  return text;
}

// c499, a 32-bit single-error-correcting circuit of XOR trees (41 inputs,
// 32 outputs): multi-level synthesis's don't-care reduction once dropped a
// literal of the decoding of three neighbouring outputs on LM1536Q208.
TEST(OutsideDesigns, C499ProgramsItsFunction) {
  EXPECT_EQ(compile_and_check({"LM1536Q208", "LM1536", true}, benchmark("c499"), {}, {}, 300), "");
}

INSTANTIATE_TEST_SUITE_P(Designs, ChipCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
