// The product-term parts take every design that fits them.  Each design
// below lies well within the pins and macrocells of the parts it is
// compiled for, and each is a form that synthesis, the partitioner or the
// fitter once refused: an XOR into a register on Barrow (a toggle, a down
// counter, Gray and up/down counters, a random netlist), a parity of a
// difference's bits on Barrow (an expander the balancer made a macrocell),
// toggles that pins read true and inverted (on Ridge and Slate through
// expanders that read the register), a register with a
// preset and no clear on Barrow (JK, SR, T and enabled registers among
// them, and a preset synthesis leaves as a product of complemented
// expanders), registers whose clear acts only while their preset does or
// the other way round, an accumulator of enabled registers on
// the small Barrow parts, random netlists and a controller on Barrow and
// Basalt, dense random netlists and inputs filling every place on the
// 48-macrocell Barrow part or read in each of its LABs, buried registers
// in the macrocells of input pins (there and on the small Barrow parts), a
// dual I/O register read in every LAB, a tri-stated register that every
// output of a full part reads, open-drain outputs from logic on Basalt (an
// XOR chain's enable among them), sums
// wider than a Basalt macrocell's free product-term positions, an inverted
// parity of expanders too large to complement on Basalt, tri-state
// outputs enabled from two input pins on Basalt (beside a read-back, and
// on a part the design's cells and the relay fill), a large random
// netlist on the largest Ridge part, the designs that fill most pins of
// RG2016D24, and random netlists whose inputs and logic cells fill a
// Ridge part's LABs, whose inputs cost a small Ridge part's LAB its
// expanders, whose rows a Basalt part fills, whose last inputs a Slate
// part places, whose LABs' expanders only a moved input or a search past
// the greedy placement keeps within their figures, whose cells read more
// expanders than the LABs can hold apart, and whose latches keep out of
// the LABs of the global clock's registers; cells that read more signals
// than a LAB of the 48-macrocell Barrow part takes, or (through their
// expanders) than a Ridge or Slate LAB takes, and bidirectional pins
// read in both rows of a Basalt part, a full Basalt part whose rows
// read many of each other's signals, and full Basalt parts whose inputs,
// each read in both rows, fill the column pins or need one more; registers whose clears and
// loads a Weave part's half-row of LABs cannot hold; parities that
// synthesis flattened into more cells than the small Barrow parts, a
// Basalt or a Ridge part have; a global clock or clear that also enables
// an output or clears a register, which one dedicated pin cannot carry
// for both, or that reaches a clear, a clock or an enable in the polarity
// its global line refuses once synthesis simplifies them (by the default
// and by the multi-level synthesis); and an output
// tri-stated by logic, a register or a latch that more cells read than
// its LAB takes on the 48-macrocell Barrow part, a register's sum
// whose expander the balancer read through on Basalt, a cell built on
// Basalt as one product term of some 260 expanders, an inverted sum
// of wide terms on Basalt, whose complement as a sum spilled past a LAB's
// expanders, and a difference's bit over a parity whose sum kept a term
// stuck at GND on Barrow; two clocks beside two output enables on Slate,
// whose enables take the global pins alone, and Slate enables that their
// logic or their registers hold constant or equal (registers held whatever
// a clear too wide to read does, or by a clear that acts whenever they would
// load 1, or clocked by their own output, among them, and registers equal
// over data too wide for a table), and an enable pin beside
// its complement (refused beside an enable of logic, three enables for two
// pins), and enables apart only while a bidirectional pin is driven from
// outside or only in the first cycles from power-up (refused, three
// enables for two pins); parities of 16 and into a register on Ridge and Slate, whose XOR
// cells take an operand more on the macrocell's XOR (within a count of
// cells), beside the parts without it; parities under AND and OR gates whose
// signals the function also reads beside them, on Ridge and Basalt; a
// parity that drives an output and enables an open-drain one, and XORs of
// an equality enabling outputs; a full
// 48-macrocell Barrow part whose bidirectional pin keeps its two halves in
// one LAB, and a register there clocked by a product of 25 pins; and
// parities on Ridge, Basalt and Barrow over cells that hide more signals
// behind them; and on Barrow an XOR tree whose operands cancel, a parity
// under a difference's ANDs and one of a comparison in adders' sum bits,
// within a count of cells, and registers clocked by parities (the array
// clock's one product term), readers of a parity's flattened cells
// whose functions cancel the parity, and sums whose carries were copied
// flattened into the sum bits above them on Barrow; and cells that
// synthesis left computing one function over other gates, which a Basalt
// part takes only as one cell.
// The installed program compiles each
// with status 0, and the chip, read back from its JEDEC file and its POF
// by the decoder
// of support/pt_chip_decoder.h, runs as the design's netlist model for
// 2,000 random cycles (a design kept with its vector file is checked as
// the random sweep checks its designs); a design that synthesis makes
// larger than the part is refused with an error that gives both figures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "database/db.h"
#include "support/chip_model.h"
#include "support/pt_chip_decoder.h"
#include "support/pt_known_failures.h"
#include "support/random_design_check.h"
#include "support/qls_testutil.h"

namespace {

using chip_model::Stimulus;
using chip_model::V0;
using chip_model::V1;

constexpr int kCycles = 2000;

// A parity of 16 inputs, and a register toggled by a parity of 8: on
// Ridge and Slate each XOR cell takes four operands, three in its sum and
// one on the macrocell's XOR, where Barrow's and Basalt's take three
// (Barrow's eight product terms four).
constexpr const char* kParity16 = R"(SUBDESIGN top
(
  a[15..0] : INPUT;
  p : OUTPUT;
)
BEGIN
  p = a0 $ a1 $ a2 $ a3 $ a4 $ a5 $ a6 $ a7 $ a8 $ a9 $ a10 $ a11 $ a12 $ a13 $ a14 $ a15;
END;
)";

constexpr const char* kParityIntoRegister = R"(SUBDESIGN top
(
  clk, a[7..0] : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = r.q $ a0 $ a1 $ a2 $ a3 $ a4 $ a5 $ a6 $ a7;
  q = r.q;
END;
)";

// Registers that never leave their power-up 0: a T register of T GND, a
// D register loading its output AND a pin, and a T register toggled by
// that one; beside them a register loading its own output that a pin
// presets, which does change.
constexpr const char* kHeldRegisters = R"(SUBDESIGN top
(
  clk, a, b, c : INPUT;
  o0, o1, o2 : OUTPUT;
)
VARIABLE
  t0, t1 : TFF;
  d0, p0 : DFF;
BEGIN
  t0.t = GND;
  t0.clk = clk;
  d0.d = d0.q & a;
  d0.clk = clk;
  t1.t = d0.q;
  t1.clk = clk;
  p0.d = p0.q;
  p0.clk = clk;
  p0.prn = c;
  o0 = a & t0.q # b & t1.q;
  o1 = d0.q # b;
  o2 = p0.q $ a;
END;
)";

// An adder whose bit 1 adds !i0 and i0: its sum bit 3 is the complement of
// the carry into it and its carry out (s[4]) equals that carry, so s[3]
// and s[4] are complements, each a cell of a sum XOR a second sum.
constexpr const char* kComplementSumBits = R"(SUBDESIGN top
(
  i0, i1, i2, i3, i4, i5, i6, a, b : INPUT;
  o0, o1, o2 : OUTPUT;
)
VARIABLE
  n0 : NODE;
  s[4..0] : NODE;
BEGIN
  n0 = !i0;
  s[] = (GND, n0, i1, i3, i5) + (GND, i0, i2, i4, i6);
  o0 = s[4] & a # s[3] & b;
  o1 = s[0] # s[1];
  o2 = s[2];
END;
)";

// Parities on Barrow, whose macrocells have no XOR: an XOR tree whose
// operands cancel, leaving the XNOR of i1, i6, i7 and the parity of i0..i2
// XOR a product over that parity (no class of three signals read through
// their parity alone, but two of two); a parity of 7 under the ANDs of a
// difference's bits and beside its own signals; and a parity of 7 over a
// comparison, in the sum bits of two adders that enable an output.  Each
// was flattened into sums of products (5 cells, 35 and 43).
constexpr const char* kCancellingXorTree = R"(SUBDESIGN top
(
  i[7..0] : INPUT;
  o : OUTPUT;
)
VARIABLE
  n0, n2, n3 : NODE;
BEGIN
  n0 = !(i0 $ i1 $ i2);
  n2 = !i3 & n0 & i5 & i4;
  n3 = n2 $ i3 $ n0 $ i5;
  o = i7 $ i6 $ i1 $ n0 $ n3 $ n2 $ n3 $ i3 $ i3;
END;
)";

constexpr const char* kParityUnderDifferenceAnds = R"(SUBDESIGN top
(
  oe0, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9 : INPUT;
  o0, o1, o2, t0, t1 : OUTPUT;
  io0 : BIDIR;
)
VARIABLE
  n0, n1, n2, n3 : NODE;
  s0x[3..0] : NODE;
BEGIN
  n0 = i0 # i1 # i2;
  n1 = i3 $ i4 $ i5 $ i6 $ i7 $ i8 $ i9;
  io0 = TRI(i9, oe0);
  s0x[] = (GND, n1, n0, i4) - (GND, io0, io0, i1);
  n2 = s0x[2] & s0x[1] & n1 & i6;
  n3 = i8 & n2 & n1 & s0x[1];
  t0 = TRI(s0x[3], n2 # i7);
  t1 = TRI(s0x[0], n3 # s0x[0]);
  o0 = n3;
  o1 = s0x[0];
  o2 = io0;
END;
)";

constexpr const char* kParityOfComparisonInSums = R"(SUBDESIGN top
(
  i[21..0] : INPUT;
  o[3..0], t0 : OUTPUT;
)
VARIABLE
  n1, n2 : NODE;
  s0x[3..0], s1x[3..0] : NODE;
BEGIN
  n1 = (i1, i2, i3, i4) < (i5, i6, i7, i8);
  n2 = n1 $ i6 $ i9 $ i10 $ i0 $ i19 $ i18;
  s0x[] = (GND, i20, n2, i12) + (GND, i0, i21, i13);
  s1x[] = (GND, n2, i20, i15) + (GND, s0x[2], i16, i14);
  t0 = TRI(s0x[3], s1x[2] # s1x[1]);
  o[3..0] = s1x[];
END;
)";

// Two registers on Barrow whose array clocks (one product term each) are
// parities of 7 and the complement of one: the clock term took the
// product of the complements of 8 cells of the flattened parity, 18 logic
// cells where the small parts have 16; on XOR cells, 5.
constexpr const char* kParityClocks = R"(SUBDESIGN top
(
  a[7..0], d : INPUT;
  q0, q1 : OUTPUT;
)
VARIABLE
  r0, r1 : DFF;
BEGIN
  r0.clk = a0 $ a1 $ a2 $ a3 $ a4 $ a5 $ a6;
  r0.d = d;
  r1.clk = !(a1 $ a2 $ a3 $ a4 $ a5 $ a6 $ a7);
  r1.d = r0.q;
  q0 = r0.q;
  q1 = r1.q;
END;
)";

constexpr const char* kToggle = R"(SUBDESIGN top
(
  clk : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = !r.q;
  q = r.q;
END;
)";

constexpr const char* kDownCounter = R"(SUBDESIGN top
(
  clk : INPUT;
  q[3..0] : OUTPUT;
)
VARIABLE
  c[3..0] : DFF;
BEGIN
  c[].clk = clk;
  c[].d = c[].q - 1;
  q[] = c[].q;
END;
)";

constexpr const char* kGrayCounter = R"(SUBDESIGN top
(
  clk : INPUT;
  g[3..0] : OUTPUT;
)
VARIABLE
  b[3..0] : DFF;
BEGIN
  b[].clk = clk;
  b[].d = b[].q + 1;
  g[3] = b[3].q;
  g[2..0] = b[3..1].q $ b[2..0].q;
END;
)";

// An up/down counter with a load: 15 pins.
constexpr const char* kUpDownCounter = R"(SUBDESIGN top
(
  clk, up, load, d[5..0] : INPUT;
  q[5..0] : OUTPUT;
)
VARIABLE
  c[5..0] : DFF;
BEGIN
  c[].clk = clk;
  IF load THEN
    c[].d = d[];
  ELSIF up THEN
    c[].d = c[].q + 1;
  ELSE
    c[].d = c[].q - 1;
  END IF;
  q[] = c[].q;
END;
)";

// Registers with a preset and no clear, one preset from logic and read
// through logic; the presets are held at the start, so that a register
// built inverted (its power-up state the complement) is compared from a
// known state.
constexpr const char* kPreset = R"(SUBDESIGN top
(
  clk, prn, c, a, b : INPUT;
  q, y : OUTPUT;
)
VARIABLE
  r, s : DFF;
BEGIN
  r.clk = clk;
  r.prn = prn;
  r.d = a $ b;
  s.clk = clk;
  s.prn = prn # c;
  s.d = b & !s.q;
  q = r.q;
  y = s.q & a;
END;
)";

// A preset from logic whose complement, the clear of the register built
// inverted, takes two product terms where a Barrow clear has one.
constexpr const char* kWidePreset = R"(SUBDESIGN top
(
  clk, prn, c, b : INPUT;
  y : OUTPUT;
)
VARIABLE
  s : DFF;
BEGIN
  s.clk = clk;
  s.prn = prn & c;
  s.d = b;
  y = s.q;
END;
)";

// A 4-bit accumulator of enabled registers with a clear: 13 pins.
// A preset of the XOR of four inputs: on Barrow its complement, the clear
// of the inverted register, takes 8 product terms, a cell of its own (one
// more input and it comes from a tree of cells: chip_cases_test.cpp).
constexpr const char* kXorPreset = R"(SUBDESIGN top
(
  clk, d, a0, a1, a2, a3 : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = d;
  r.prn = a0 $ a1 $ a2 $ a3;
  q = r.q;
END;
)";

// JK, SR and T flip-flops with a preset and no clear: logic synthesis
// builds each into a D register reading its own output, which Barrow
// builds inverted with the preset as its clear; 'd' has a preset that
// reads its own output, and its J reads its output too.
constexpr const char* kJkSrTPresets = R"(SUBDESIGN top
(
  clk, prn, a, b, c : INPUT;
  qj, qs, qt, qd : OUTPUT;
)
VARIABLE
  j, d : JKFF;
  s : SRFF;
  t : TFF;
BEGIN
  j.clk = clk;
  j.prn = prn;
  j.j = a & b;
  j.k = c # t.q;
  qj = j.q;
  s.clk = clk;
  s.prn = prn # a;
  s.s = b & !c;
  s.r = a $ j.q;
  qs = s.q;
  t.clk = clk;
  t.prn = !(t.q & a) & prn;
  t.t = b # c;
  qt = t.q;
  d.clk = clk;
  d.prn = !(d.q & (a $ b)) & prn;
  d.j = !d.q & c;
  d.k = d.q # a;
  qd = d.q;
END;
)";

// The same with clock enables (TFFE, JKFFE, SRFFE, DFFE), which Barrow
// builds into the data sums; the enabled JK register's preset reads its
// own output.
constexpr const char* kEnabledPresets = R"(SUBDESIGN top
(
  clk, prn, e, a, b, c : INPUT;
  qu, qv, qw, qy : OUTPUT;
)
VARIABLE
  u : TFFE;
  v : JKFFE;
  w : SRFFE;
  y : DFFE;
BEGIN
  u.clk = clk;
  u.prn = prn;
  u.t = a $ w.q;
  u.ena = e;
  qu = u.q;
  v.clk = clk;
  v.prn = prn & !(v.q & b & c);
  v.j = a;
  v.k = b $ c;
  v.ena = e # c;
  qv = v.q;
  w.clk = clk;
  w.prn = prn;
  w.s = a & u.q;
  w.r = b;
  w.ena = e;
  qw = !w.q;
  y.clk = clk;
  y.prn = prn;
  y.d = a $ y.q $ b;
  y.ena = e & c;
  qy = y.q;
END;
)";

// A preset that synthesis builds as one product term of complemented
// expanders, the complement of a sum of 41 wide terms (the register's
// output ANDed with a comparison over a parity; seed 754924, shrunk):
// its complement, the clear of the inverted register, is that sum, where
// the complement of the product's value as a sum grew past any bound and
// the preset was refused as an input the part lacks.
constexpr const char* kPresetOfWideTerms = R"(SUBDESIGN top
(
  clk, a, b, c, e, f, g, h, d, i[6..1] : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = d;
  r.prn = !(r.q & (!(i1 $ i2 $ i3 $ i4 $ i5 $ i6) # (a $ (b # c)) # (e $ f) # (g $ h)));
  q = r.q;
END;
)";

// Registers with a clear and a preset where one acts only while the other
// acts too: 'r' is preset only while it is cleared (its preset is left
// out), 's' is cleared only while it is preset (its clear is left out, and
// Barrow builds it inverted with the preset as its clear).
constexpr const char* kControlsActingTogether = R"(SUBDESIGN top
(
  clk, rst, a, d : INPUT;
  q, p : OUTPUT;
)
VARIABLE
  r, s : DFF;
BEGIN
  r.clk = clk;
  r.d = d;
  r.clrn = !rst;
  r.prn = !(rst & a);
  q = r.q;
  s.clk = clk;
  s.d = a $ d;
  s.clrn = !(rst & a);
  s.prn = !rst;
  p = s.q;
END;
)";

constexpr const char* kAccumulator = R"(SUBDESIGN top
(
  clk, ena, clrn, a[3..0] : INPUT;
  v[3..0] : OUTPUT;
)
VARIABLE
  acc[3..0] : DFFE;
BEGIN
  acc[].clk = clk;
  acc[].ena = ena;
  acc[].clrn = clrn;
  acc[].d = acc[].q + a[];
  v[] = acc[].q;
END;
)";

constexpr const char* kOpenDrain = R"(SUBDESIGN top
(
  a, b : INPUT;
  y : OUTPUT;
)
BEGIN
  y = OPNDRN(a & b);
END;
)";

// Open-drain outputs whose enable is an XOR chain's complement: one
// expander a term, past a LAB's 16.  The parity's enable cell takes its
// sum flat (four terms, the rest behind one expander); the wider one
// keeps four terms and reads the rest from a buried cell.
constexpr const char* kOpenDrainParity = R"(SUBDESIGN top
(
  i0, i1, i2, i3, i4 : INPUT;
  od0 : OUTPUT;
)
BEGIN
  od0 = OPNDRN(i0 $ i1 $ i2 $ i3 $ i4);
END;
)";
constexpr const char* kOpenDrainWideXor = R"(SUBDESIGN top
(
  a, c, d, e, i0, i1, i2, i3 : INPUT;
  od0 : OUTPUT;
)
VARIABLE
  n0, n1, n2 : NODE;
BEGIN
  n0 = (i0, i1) == (i2, i3);
  n1 = n0 # d # e;
  n2 = !(n1 # a);
  od0 = OPNDRN(a $ n2 $ c $ i0);
END;
)";

// 17 of 20 pins.
constexpr const char* kComparator = R"(SUBDESIGN top
(
  a[7..0], b[7..0] : INPUT;
  eq : OUTPUT;
)
BEGIN
  eq = a[] == b[];
END;
)";

// A comparison reading a comparison twice, through a node and directly:
// its output's best fit comes from the attempt that dissolves small SOFT
// buffers and takes expanders, which a later attempt entering more factors
// must leave its own.  6 pins.
constexpr const char* kComparisonOfComparison = R"(SUBDESIGN top
(
  i0, i1, i2, i3, i4 : INPUT;
  o0 : OUTPUT;
)
VARIABLE
  n0, n1, n2, n3, n4, n5 : NODE;
BEGIN
  n0 = !(i0 # i1 # i2 # i3);
  n1 = !(i4 $ n0);
  n2 = !n1;
  n3 = !(n0 # i3 # i4);
  n4 = !(n3 $ n1);
  n5 = (i0, n0, i3, n2) <= (n3, n4, n1, n1);
  o0 = (n5, i2, i1, n5) < (i0, !n3, n4, n3);
END;
)";

// A 3x3 multiplier: 12 pins.
constexpr const char* kMultiplier = R"(SUBDESIGN top
(
  a[2..0], b[2..0] : INPUT;
  p[5..0] : OUTPUT;
)
BEGIN
  p[] = (GND, GND, GND, a2 & b0, a1 & b0, a0 & b0)
      + (GND, GND, a2 & b1, a1 & b1, a0 & b1, GND)
      + (GND, a2 & b2, a1 & b2, a0 & b2, GND, GND);
END;
)";

// A toggle register two pins read in opposite polarities, its toggle in
// the macrocell: two cells of it, one inverted, powered up equal and
// toggled together, so the pins never showed a register and its
// complement.
constexpr const char* kTogglePolarities = R"(SUBDESIGN top
(
  clk, a : INPUT;
  o3, o5 : OUTPUT;
)
VARIABLE
  r : TFF;
BEGIN
  r.t = a;
  r.clk = clk;
  o3 = r.q;
  o5 = !r.q;
END;
)";

// 31 logic cells and the 17 inputs that the dedicated inputs do not take,
// each on an I/O pin: the 48 places of BW0948J68 filled.  kOnePlaceOver
// needs one more, which a buried register finds in the macrocell of an
// input's pin (the pin's input and the macrocell reach the arrays apart);
// kOnePinOver needs 57 pins of the 56.
constexpr const char* kFullPlaces = R"(SUBDESIGN top
(
  clk, a[23..0] : INPUT;
  y[23..0] : OUTPUT;
)
VARIABLE
  r[6..0] : DFF;
BEGIN
  r[].clk = clk;
  r[].d = a[6..0] & a[16..10];
  y[6..0] = r[].q $ a[23..17];
  y[23..7] = a[23..7] $ a[16..0];
END;
)";

constexpr const char* kOnePlaceOver = R"(SUBDESIGN top
(
  clk, a[23..0] : INPUT;
  y[23..0] : OUTPUT;
)
VARIABLE
  r[7..0] : DFF;
BEGIN
  r[].clk = clk;
  r[].d = a[7..0] & a[17..10];
  y[7..0] = r[].q $ a[23..16];
  y[23..8] = a[23..8] $ a[15..0];
END;
)";

// 12 buried registers and 4 outputs fill BW0610's 16 macrocells, and the 4
// inputs that the dedicated inputs do not take sit on I/O pins beside
// them (20 places of 16 when an input took its pin's macrocell).
constexpr const char* kBuriedBesideInputs16 = R"(SUBDESIGN top
(
  clk, a[6..0] : INPUT;
  y[3..0] : OUTPUT;
)
VARIABLE
  r[11..0] : DFF;
BEGIN
  r[].clk = clk;
  r[].d = (r[10..0].q, a0) $ (a[6..1], a[6..1]);
  y[] = (r[9].q, r[6].q, r[3].q, r[0].q) & (r[10].q, r[7].q, r[4].q, r[1].q) # (r[11].q, r[8].q, r[5].q, r[2].q);
END;
)";

// A register behind a bidirectional pin that its own data reads: the pin's
// input and the register a dual I/O pair in one position, the register
// read by outputs in every LAB of BW0948J68 (global).
constexpr const char* kDualRegisterReadEverywhere = R"(SUBDESIGN top
(
  clk, a, oe, b[15..0] : INPUT;
  io : BIDIR;
  y[15..0] : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = a $ io;
  io = TRI(r.q, oe);
  y[] = r.q $ b[];
END;
)";

// Three buried registers, each read by all 20 outputs (global), and the 27
// inputs or more that the dedicated inputs left beside the clock do not
// take, on I/O pins: 50 places of BW0948J68's 48, so two inputs take the
// pins of global registers' positions (a global buried cell reaches the
// other LABs from its macrocell, apart from its pin).
constexpr const char* kGlobalBuriedBesideInputs = R"(SUBDESIGN top
(
  clk, a[33..0] : INPUT;
  y[19..0] : OUTPUT;
)
VARIABLE
  r[2..0] : DFF;
BEGIN
  r[].clk = clk;
  r0.d = a20 & a21 & a22 & a23 & a24;
  r1.d = a25 & a26 & a27 & a28 & a29;
  r2.d = a30 & a31 & a32 & a33;
  y[] = a[19..0] $ r0.q $ r1.q $ r2.q;
END;
)";

constexpr const char* kOnePinOver = R"(SUBDESIGN top
(
  clk, a[32..0] : INPUT;
  y[23..0] : OUTPUT;
)
VARIABLE
  r[7..0] : DFF;
BEGIN
  r[].clk = clk;
  r[].d = a[7..0] & a[17..10];
  y[7..0] = r[].q $ a[32..25];
  y[23..8] = a[23..8] $ a[15..0];
END;
)";

// 32 inputs, each read by six or seven of the 16 outputs, so that the 24 on
// I/O pins are read in several LABs whatever the placement: every LAB's
// interconnect lines take them, as they take any macrocell's output or I/O
// pin's input (once four cells a LAB, sixteen in all, were the only ones
// let out of their LABs).
constexpr const char* kInputsReadEverywhere = R"(SUBDESIGN top
(
  a[31..0] : INPUT;
  y[15..0] : OUTPUT;
)
BEGIN
  y0 = a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12;
  y1 = a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12 & a13 & a14;
  y2 = a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12 & a13 & a14 & a15 & a16;
  y3 = a6 & a7 & a8 & a9 & a10 & a11 & a12 & a13 & a14 & a15 & a16 & a17 & a18;
  y4 = a8 & a9 & a10 & a11 & a12 & a13 & a14 & a15 & a16 & a17 & a18 & a19 & a20;
  y5 = a10 & a11 & a12 & a13 & a14 & a15 & a16 & a17 & a18 & a19 & a20 & a21 & a22;
  y6 = a12 & a13 & a14 & a15 & a16 & a17 & a18 & a19 & a20 & a21 & a22 & a23 & a24;
  y7 = a14 & a15 & a16 & a17 & a18 & a19 & a20 & a21 & a22 & a23 & a24 & a25 & a26;
  y8 = a16 & a17 & a18 & a19 & a20 & a21 & a22 & a23 & a24 & a25 & a26 & a27 & a28;
  y9 = a18 & a19 & a20 & a21 & a22 & a23 & a24 & a25 & a26 & a27 & a28 & a29 & a30;
  y10 = a20 & a21 & a22 & a23 & a24 & a25 & a26 & a27 & a28 & a29 & a30 & a31 & a0;
  y11 = a22 & a23 & a24 & a25 & a26 & a27 & a28 & a29 & a30 & a31 & a0 & a1 & a2;
  y12 = a24 & a25 & a26 & a27 & a28 & a29 & a30 & a31 & a0 & a1 & a2 & a3 & a4;
  y13 = a26 & a27 & a28 & a29 & a30 & a31 & a0 & a1 & a2 & a3 & a4 & a5 & a6;
  y14 = a28 & a29 & a30 & a31 & a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8;
  y15 = a30 & a31 & a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10;
END;
)";

// A register on the global clock and one on a clock from logic: on a part
// of one LAB they share it.
constexpr const char* kTwoClockKinds = R"(SUBDESIGN top
(
  clk, a, b : INPUT;
  q1, q2 : OUTPUT;
)
VARIABLE
  r1, r2 : DFF;
BEGIN
  r1.clk = clk;
  r1.d = a $ b;
  r2.clk = a & b;
  r2.d = !r2.q;
  q1 = r1.q;
  q2 = r2.q;
END;
)";

// The complement of a product of six inputs: folded into the sum, six
// terms where a Basalt macrocell has five positions.
constexpr const char* kWideNand = R"(SUBDESIGN top
(
  a, b, c, d, e, f : INPUT;
  y : OUTPUT;
)
BEGIN
  y = !(a & b & c & d & e & f);
END;
)";

// A register's sum of five terms beside a clear from logic, which takes
// one of the five positions.
constexpr const char* kSumBesideClear = R"(SUBDESIGN top
(
  clk, a, b, c, d, e, f, g : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = a # b # c # d # e;
  r.clrn = !(f & g);
  q = r.q;
END;
)";

// Two tri-state outputs enabled from two input pins, one of which logic
// also reads: that one takes the global output-enable pin, the other
// reaches its peripheral line through a routing cell that a failed pass
// made and the next keeps.
constexpr const char* kTwoPinEnables = R"(SUBDESIGN top
(
  e1, e2, a, b : INPUT;
  y1, y2, o : OUTPUT;
)
BEGIN
  y1 = TRI(a $ b, e1);
  y2 = TRI(a & b, e2);
  o = e2 $ a;
END;
)";

// A parity of a difference's bits and inputs: the balancer turns an
// expander that one cell's sum also meets as a plain factor into a
// macrocell, named after the cell it feeds.
constexpr const char* kParityOfDifference = R"(SUBDESIGN top
(
  i0, i1, i2, i3, i4, i5, i6, i8, i9, i13, i14, i15 : INPUT;
  o4 : OUTPUT;
)
VARIABLE
  n0, n1 : NODE;
  s0x[2..0] : NODE;
BEGIN
  n0 = i0 # i1 # i2 # i3;
  n1 = i4 & i5 & i6;
  s0x[] = (GND, n0, i8) - (GND, n1, i9);
  o4 = i13 $ s0x[1] $ s0x[2] $ i14 $ i15;
END;
)";

// Cells that read more signals than a BW0948 LAB takes (24): two wide
// products ORed, a wide product shared by the terms of a flattened XOR, one
// product of 30 inputs, and an output enable of 25 inputs.  Each is built
// with part of it in a cell of its own that the cell reads back.
constexpr const char* kTwoWideTerms = R"(SUBDESIGN top
(
  a[12..0], b[12..0] : INPUT;
  y : OUTPUT;
)
BEGIN
  y = a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12 # b0 & b1 & b2 & b3 &
    b4 & b5 & b6 & b7 & b8 & b9 & b10 & b11 & b12;
END;
)";

constexpr const char* kSharedWideProduct = R"(SUBDESIGN top
(
  a[21..0], b[2..0] : INPUT;
  y : OUTPUT;
)
BEGIN
  y = a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12 & a13 & a14 & a15 & a16
    & a17 & a18 & a19 & a20 & a21 & (b0 $ b1 $ b2);
END;
)";

constexpr const char* kWideProduct = R"(SUBDESIGN top
(
  a[29..0] : INPUT;
  y : OUTPUT;
)
BEGIN
  y = a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12 & a13 & a14 & a15 & a16
    & a17 & a18 & a19 & a20 & a21 & a22 & a23 & a24 & a25 & a26 & a27 & a28 & a29;
END;
)";

constexpr const char* kWideEnable = R"(SUBDESIGN top
(
  a[24..0], d : INPUT;
  y : OUTPUT;
)
BEGIN
  y = TRI(d, a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12 & a13 & a14 &
    a15 & a16 & a17 & a18 & a19 & a20 & a21 & a22 & a23 & a24);
END;
)";

// Shrunk from random designs (seeds 103820 and 104820): a parity of six
// signals, synthesised into cells of eight product terms, whose
// complement a sum's output enable reads as the product of those cells'
// complements, beside an adder's bits; the enable read more signals than
// a LAB takes.
constexpr const char* kParityIntoEnable = R"(SUBDESIGN top
(
  i0, i1, i2, i3, i4, i5, i6, i7 : INPUT;
  t1 : OUTPUT;
)
VARIABLE
  n0, n1, n2, n3 : NODE;
  s0x[4..0] : NODE;
BEGIN
  n0 = !i0;
  n1 = !(i1 & i2);
  n2 = i3 $ i4 $ n0 $ i5 $ n1 $ i6;
  n3 = !(n1 $ n0 $ i7);
  s0x[] = (GND, n0, i7, n2, n3) + (GND, n1, i4, i7, i2);
  t1 = TRI(s0x[2] # s0x[1], s0x[2] # n2);
END;
)";

// A parity of nine beside an OR that reads it, and a toggle of the
// parity: synthesis builds the parity from many cells, and the OR's cell
// reads all of them through its second data input and its data sum, more
// than a Ridge or Slate LAB takes; the partitioner splits it.
constexpr const char* kParityBesideOr = R"(SUBDESIGN top
(
  clk, i0, i1, i2, i3, i4, i5, i6, i7, i8 : INPUT;
  o1, o2 : OUTPUT;
)
VARIABLE
  n0, n1, n2, n3 : NODE;
  r0, r4 : TFFE;
  r1, r2 : TFF;
BEGIN
  n0 = !(i0 # i1 # i2);
  n1 = !(i3 & i4);
  r0.t = i5;
  r0.clk = clk;
  r0.ena = n0 # n1;
  n2 = n1 $ r2.q $ i7 $ i6 $ n0 $ i8 $ r0.q $ i3 $ r0.q;
  r1.t = n0;
  r1.clk = clk;
  r2.t = r0.q;
  r2.clk = clk;
  n3 = r2.q # r1.q # n2;
  r4.t = n2;
  r4.clk = clk;
  r4.ena = n3 # r1.q;
  o1 = n3;
  o2 = r4.q;
END;
)";

// The carries of a sum that reads a parity of 7 in four places: a carry's
// product term, already of some 160 factors (complements of the parity's
// product terms), would have taken a SOFT buffer's 64 more past what a
// product term's factor list holds; the compile stopped there, naming a
// node of its own.
constexpr const char* kParityCarries = R"(SUBDESIGN top
(
  a, b, c, i0, i1, i2, i3, i4, i5, i6 : INPUT;
  o : OUTPUT;
)
VARIABLE
  p : NODE;
  s[4..0] : NODE;
BEGIN
  p = i0 $ i1 $ i2 $ i3 $ i4 $ i5 $ i6;
  s[] = (GND, p, a, b, p) + (GND, c, p, p, i3);
  o = s[4] # s[3];
END;
)";

// Parities of 8 and 10 inputs: flattened into sums of 128 and 512
// product terms they took 11 cells and 6 inputs' macrocells on BW0610;
// rebuilt on XOR cells of four inputs they take 4.
constexpr const char* kTwoParities = R"(SUBDESIGN top
(
  i[9..0] : INPUT;
  o0, o1 : OUTPUT;
)
BEGIN
  o0 = i0 $ i1 $ i2 $ i3 $ i4 $ i5 $ i6 $ i7;
  o1 = i0 $ i1 $ i2 $ i3 $ i4 $ i5 $ i6 $ i7 $ i8 $ i9;
END;
)";

// An output tri-stated by logic whose logic eleven cells read (the
// parities and ORs around it, which synthesis reads through the pin): on
// BW0948J68 such a pin cannot be global, so its feedback reaches its own
// LAB only, and the readers with the signals they read do not fit there.
// Its logic goes to a buried cell that may be global.
constexpr const char* kTriReadAcrossLabs = R"(SUBDESIGN top
(
  oe1, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i13, i14, i15, i16, i19, i20, i21 : INPUT;
  o7, t1 : OUTPUT;
)
VARIABLE
  n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12 : NODE;
BEGIN
  n0 = i0 $ i1;
  n1 = !i2;
  n2 = n0 $ i3;
  n3 = n2 $ i21 $ i16 $ i4;
  n4 = n2 # n1 # i5;
  n5 = (i6, i0, i20) != (i7, i15, n0);
  n6 = n5 # n4 # n2;
  n7 = n2 $ i8 $ i21 $ i1 $ n6 $ i9 $ i10 $ n1 $ i11;
  n8 = !n2;
  n9 = n3;
  n10 = !(n4 # n9);
  n11 = i13;
  n12 = (i8, n10, i14, i16) != (n11, i19, i15, n7);
  t1 = TRI(n8, oe1);
  o7 = n12;
END;
)";

// A register behind a tri-stated output that the 47 other outputs read,
// every macrocell of BW0948J68 taken: no macrocell is left to move the
// register to a buried cell, and the interconnect takes the register's
// own output into the other LABs (not its pin, which the enable may float).
constexpr const char* kTriRegisterReadEverywhere = R"(SUBDESIGN top
(
  clk, oe, i[5..0] : INPUT;
  t, o[46..0] : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = i0 $ i1 $ r.q;
  t = TRI(r.q, oe);
  o[5..0] = i[5..0] $ r.q;
  o[11..6] = i[5..0] & r.q;
  o[17..12] = i[5..0] # r.q;
  o[23..18] = i[5..0] $ !r.q;
  o[29..24] = !i[5..0] & r.q;
  o[35..30] = !i[5..0] # r.q;
  o[41..36] = i[5..0] & !r.q;
  o[46..42] = i[4..0] # !r.q;
END;
)";

// A register behind a tri-stated output that twelve outputs read: the
// register moves to a buried cell, the pin drives its output.
constexpr const char* kTriRegisterReadAcrossLabs = R"(SUBDESIGN top
(
  clk, oe, a, b, d[11..0] : INPUT;
  t, y[11..0] : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = a $ b;
  t = TRI(r.q, oe);
  y[] = r.q $ d[];
END;
)";

// A latch behind a tri-stated output that six outputs read: the latch
// moves to a buried cell and stays a latch there (it once became a
// flip-flop with no clear or preset, an internal error in the timing
// netlist).
constexpr const char* kTriLatchReadAcrossLabs = R"(SUBDESIGN top
(
  d, ena, oe, i[5..0] : INPUT;
  o[5..0], t : OUTPUT;
)
VARIABLE
  l : LATCH;
BEGIN
  l.d = d;
  l.ena = ena;
  o[] = i[] $ l.q;
  t = TRI(l.q, oe);
END;
)";

struct Part {
  const char* name;
  const char* generic;
};

const Part kBW0610D24{"BW0610D24", "BW0610"}, kBW0610J28{"BW0610J28", "BW0610"}, kBW0948J68{"BW0948J68", "BW0948"};
// The complement of an adder's low bit, a parity of ten signals built
// from expanders: its complement as one sum is too large to build, so the
// sum goes to a buried macrocell and the output takes that cell's
// complement (Basalt's XOR takes GND alone).
constexpr const char* kInvertedParity = R"(SUBDESIGN top
(
  clk0, en0, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9 : INPUT;
  o1 : OUTPUT;
)
VARIABLE
  n0, n1 : NODE;
  s0x[3..0] : NODE;
  l0 : LATCH;
  r1, r3 : DFF;
BEGIN
  n0 = i0 $ i1 $ i2 $ i3 $ i4;
  l0.d = i5;
  l0.ena = en0;
  r1.d = l0.q;
  r1.clk = clk0;
  n1 = i4 $ i8 $ i6 $ r1.q $ i7 $ r3.q $ n0;
  r3.d = i8;
  r3.clk = clk0;
  s0x[] = (GND, r1.q, r3.q, n1) + (GND, l0.q, i1, i9);
  o1 = !s0x[0];
END;
)";
// The global clock also enables an output, through a node that synthesis
// folds into the pin (seed 222577): the enable takes its own product term.
constexpr const char* kClockAsEnable = R"(SUBDESIGN top
(
  clk, d : INPUT;
  q, t : OUTPUT;
)
VARIABLE
  n : NODE;
  r : DFF;
BEGIN
  n = clk;
  r.clk = clk;
  r.d = d;
  q = r.q;
  t = TRI(d, clk # n);
END;
)";

// A global clear that also enables an output.
constexpr const char* kClearAsEnable = R"(SUBDESIGN top
(
  clk, c, d : INPUT;
  q, t : OUTPUT;
)
VARIABLE
  n : NODE;
  r : DFF;
BEGIN
  n = c;
  r.clk = clk;
  r.d = d;
  r.clrn = c;
  q = r.q;
  t = TRI(d, c # n);
END;
)";

// A global clock that reaches a clear, a second clock and an enable in the
// polarity their global lines refuse, through equations that name it only
// after synthesis simplifies them (seed 405243): each takes the pin as
// logic.
constexpr const char* kClockInvertedAfterSimplifying = R"(SUBDESIGN top
(
  clk, d, e : INPUT;
  q, p, u, t : OUTPUT;
)
VARIABLE
  r, s, w : DFF;
BEGIN
  r.clk = clk;
  r.d = d;
  q = r.q;
  s.clk = d;
  s.d = e;
  s.clrn = !((e # clk) & clk);
  p = s.q;
  w.clk = !((d # clk) & clk);
  w.d = e;
  u = w.q;
  t = TRI(e, !((d # clk) & clk));
END;
)";

const Part kBS1064J44{"BS1064J44", "BS1064"}, kRG2016D24{"RG2016D24", "RG2016"}, kRG1256Q208{"RG1256Q208", "RG1256"};
const Part kRG1116J28{"RG1116J28", "RG1116"}, kRG1164J68{"RG1164J68", "RG1164"};
const Part kRG1164Q100{"RG1164Q100", "RG1164"}, kRG1064J84{"RG1064J84", "RG1064"};
const Part kSL2064J68{"SL2064J68", "SL2064"}, kRG1032J44{"RG1032J44", "RG1032"};
const Part kSL2128J84{"SL2128J84", "SL2128"}, kRG3064J84{"RG3064J84", "RG3064"};
const Part kWV1064Q100{"WV1064Q100", "WV1064"};
const std::vector<Part> kBarrow = {kBW0610D24, kBW0610J28, kBW0948J68};

// A register's sum wider than a Basalt macrocell's free positions, whose
// rest went behind an expander: the balancer read the rewritten terms
// through and still made a macrocell of the expanders only the old sum
// read, a cell on no chip (an internal error in the partitioner).
// A random netlist (seed 651731), shrunk: the NAND of XOR trees over a
// sum and a difference into an output.  On Basalt synthesis builds the
// output's cell as the inverse of a sum of two wide terms, and the fold
// of that inversion into the sum took its complement as 30 terms, 26 of
// them behind expanders, where a LAB holds 16; the product of the two
// terms' complements is one term of two expanders.
constexpr const char* kInvertedSumOfWideTerms = R"(SUBDESIGN top
(
  a, b, i1, i2, i3, i4, i5, i6, i7, i9, i10, i11 : INPUT;
  y : OUTPUT;
)
VARIABLE
  n1, n3, n7, n8, n9, n10 : NODE;
  s[4..0] : NODE;
  d[2..0] : NODE;
BEGIN
  n1 = (i1, i2) == (i3, i4);
  n3 = !(i5 $ n1 $ i6 $ i7);
  s[] = (GND, n3, i9, i10, n1) + (GND, i5, i1, a, b);
  n7 = s[1] $ i11 $ b $ i10;
  d[] = (GND, a, i7) - (GND, s[2], s[4]);
  n8 = !(i6 $ n7 $ d[1]);
  n9 = !(d[2] # s[0]);
  n10 = n8 $ n1 $ n9;
  y = !(n7 & n3 & n10);
END;
)";

constexpr const char* kExpanderOfAnOldSum = R"(SUBDESIGN top
(
  clk, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9, i10 : INPUT;
  o1, o2, o3 : OUTPUT;
)
VARIABLE
  n0, n2, n3, n6, n7, n8, n10, n11, n12, n13 : NODE;
  r0, r3, r4, r5, r7, r8 : DFF;
BEGIN
  n0 = (i0, i1) <= (i2, i3);
  r0.d = i4;
  r0.clk = clk;
  n2 = r0.q;
  n3 = r4.q # n0;
  r3.d = GND;
  r3.clk = clk;
  r4.d = i10;
  r4.clk = clk;
  n6 = n2 # r3.q # n3;
  n7 = i6 $ i7 $ i8 $ i4 $ i9 $ i10;
  r5.d = n6;
  r5.clk = clk;
  n8 = !r5.q;
  r7.d = n8;
  r7.clk = clk;
  n10 = n7 # r7.q;
  n11 = r5.q # n7;
  r8.d = GND;
  r8.clk = clk;
  n12 = r7.q # r4.q # r8.q;
  n13 = n12 $ i8 $ i4 $ r5.q $ n8 $ i3 $ i5;
  o1 = n10;
  o2 = n11;
  o3 = n13;
END;
)";

// A difference's high bit over a parity of 7 and two inputs: product-term
// processing found a term of its sum stuck at GND and, the sum reading
// more signals than an expression holds, kept that term, which no pass of
// the partitioner reads as a product of signals, so that neither the
// parity rebuild nor the wide-cell split took the sum: 't' read 48 cells
// where a LAB takes 20.
constexpr const char* kBorrowOfAParity = R"(SUBDESIGN top
(
  a, b, i[7..1] : INPUT;
  t : OUTPUT;
)
VARIABLE
  p : NODE;
  s[2..0] : NODE;
BEGIN
  p = i1 $ i2 $ i3 $ i4 $ i5 $ i6 $ i7;
  s[] = (a, b, p) - (p, p, a);
  t = s[2];
END;
)";

// Two clocks and two enables, one from a pin and one from logic: a Slate
// macrocell takes its enable from a global pin alone, its clock from the
// array too; the second clock took the pin that carries a clock or an
// enable, and the design was refused for 4 global sources of 3.
constexpr const char* kTwoClocksTwoEnables = R"(SUBDESIGN top
(
  clk, c2, oe, a, b, d : INPUT;
  q, p, t0, t1 : OUTPUT;
)
VARIABLE
  r, s : DFF;
BEGIN
  r.clk = clk;
  r.d = d;
  q = r.q;
  s.clk = c2;
  s.d = r.q;
  p = s.q;
  t0 = TRI(r.q, oe);
  t1 = TRI(s.q, a & b);
END;
)";

// Slate output enables from an input pin and from its complement, which
// the pin cannot carry (a global enable pin takes no inversion): the
// complement goes out by a pin and comes back by the other enable pin.
// Beside an enable of logic they are three functions for the two pins.
constexpr const char* kPinAndItsComplement = R"(SUBDESIGN top
(
  c, x0, x1 : INPUT;
  t0, t1 : OUTPUT;
)
BEGIN
  t0 = TRI(x0, c);
  t1 = TRI(x1, !c);
END;
)";
constexpr const char* kComplementBesidePinAndLogic = R"(SUBDESIGN top
(
  a, b, c, x0, x1, x2 : INPUT;
  t0, t1, t2 : OUTPUT;
)
BEGIN
  t0 = TRI(x0, c);
  t1 = TRI(x1, !c);
  t2 = TRI(x2, a # b);
END;
)";

// Enables equal only through register state: h0 and h1 load each other
// from power-up 0, so !h0.q is always 1; r1 and r2 (each beside a toggle
// of c) load equal data on one clock, so r1.q # d and r2.q # d are one
// enable; on two clocks they are not.
constexpr const char* kHeldRegisterEnable = R"(SUBDESIGN top
(
  CLK, oe0, a, b, c, d : INPUT;
  t0, t1, t2, y : OUTPUT;
)
VARIABLE
  h0, h1, e : DFF;
BEGIN
  h0.clk = CLK;
  h1.clk = CLK;
  e.clk = CLK;
  h0.d = h1.q & a;
  h1.d = h0.q;
  e.d = b $ e.q;
  t0 = TRI(c, oe0);
  t1 = TRI(d, a # b);
  t2 = TRI(c $ d, !h0.q);
  y = e.q $ h1.q;
END;
)";
constexpr const char* kEqualRegisterEnables = R"(SUBDESIGN top
(
  CLK, oe0, a, b, c, d : INPUT;
  t0, t1, t2, y : OUTPUT;
)
VARIABLE
  r1, r2 : DFF;
  s1, s2 : TFF;
BEGIN
  r1.clk = CLK;
  r2.clk = CLK;
  s1.clk = CLK;
  s2.clk = CLK;
  r1.d = a & b # s1.q;
  r2.d = a & b # s2.q;
  s1.t = c;
  s2.t = c;
  t0 = TRI(c, oe0);
  t1 = TRI(c $ a, r1.q # d);
  t2 = TRI(d, r2.q # d);
  y = s1.q $ s2.q $ a;
END;
)";
constexpr const char* kRegisterEnablesOnTwoClocks = R"(SUBDESIGN top
(
  CLK, C2, oe0, a, b, c, d : INPUT;
  t0, t1, t2 : OUTPUT;
)
VARIABLE
  r1, r2 : DFF;
BEGIN
  r1.clk = CLK;
  r2.clk = C2;
  r1.d = a & b;
  r2.d = a & b;
  t0 = TRI(c, oe0);
  t1 = TRI(c $ a, r1.q # d);
  t2 = TRI(d, r2.q # d);
END;
)";

// A toggle register clocked and toggled by a parity, whose preset is the
// NAND of a signal and a parity of eight with gates among its operands:
// flattened, the register's equations name more symbols than synthesis's
// usual table of them holds.
constexpr const char* kPresetOfWideParity = R"(SUBDESIGN top
(
  a, b, c, d, e, f, g, h, k, m0, m1, m2, m3, m4, m5, m6 : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : TFF;
  n, p : NODE;
BEGIN
  n = a $ !(b & c & d) $ !b $ c $ e $ f $ !(g $ !b) $ h;
  p = m0 $ m1 $ m2 $ m3 $ m4 $ m5 $ m6;
  r.t = p;
  r.clk = p;
  r.prn = !(k & n);
  q = r.q;
END;
)";

// A register clocked by a product of 25 input pins: with its data, 26
// signals into its LAB, where BW0948J68's LAB takes 24 interconnect
// inputs; the part's dedicated inputs reach every LAB as they are, so the
// pins on them take none.
constexpr const char* kArrayClockOf25Pins = R"(SUBDESIGN top
(
  d, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24 : INPUT;
  y : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.d = d;
  r.clk = a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9 & a10 & a11 & a12 & a13 & a14 & a15 & a16 & a17 & a18 &
          a19 & a20 & a21 & a22 & a23 & a24;
  y = r.q;
END;
)";

// A JK and a toggle register that hold each other at 0, the toggle
// cleared by a parity of 15 inputs (more than the partitioner reads as a
// table): the open-drain output is never enabled and t1 is enabled by c
// alone, so the enables take oe0 and c.
constexpr const char* kHeldBesideAWideClear = R"(SUBDESIGN top
(
  clk, oe0, c, k, d0, d1, w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14 : INPUT;
  t0, t1, od0 : OUTPUT;
)
VARIABLE
  j : JKFF;
  t : TFF;
BEGIN
  j.j = t.q;
  j.k = k;
  j.clk = clk;
  t.t = j.q;
  t.clk = clk;
  t.clrn = !(w0 $ w1 $ w2 $ w3 $ w4 $ w5 $ w6 $ w7 $ w8 $ w9 $ w10 $ w11 $ w12 $ w13 $ w14);
  t0 = TRI(d0, oe0);
  t1 = TRI(d1, j.q # c);
  od0 = OPNDRN(!t.q);
END;
)";

// Registers clocked by their own output, straight, inverted or through a
// product, and never preset, and a latch enabled through its own output:
// no clock edge can come and the latch never opens while they hold their
// power-up 0, so they stay 0 and the enables that read them are oe's
// alone, one global pin.  r3's clock also follows b while it is 0, and
// r4 has a preset: both stay registers.
constexpr const char* kSelfClockedEnables = R"(SUBDESIGN top
(
  clk, a, b, c, oe : INPUT;
  t0, t1, t2, q0, q1 : OUTPUT;
)
VARIABLE
  r0 : DFF;
  r1 : TFF;
  r2 : JKFF;
  r3 : DFF;
  r4 : DFF;
  l0 : LATCH;
BEGIN
  r0.d = a;
  r0.clk = r0.q;
  l0.d = c;
  l0.ena = l0.q & b;
  r1.t = a;
  r1.clk = !r1.q;
  r1.clrn = b;
  r2.j = a;
  r2.k = b;
  r2.clk = r2.q & c;
  r3.d = a;
  r3.clk = r3.q # b;
  r3.clrn = c;
  r4.d = a;
  r4.clk = r4.q;
  r4.prn = c;
  t0 = TRI(a, oe # r0.q);
  t1 = TRI(b, oe & !r1.q);
  t2 = TRI(c, oe # r2.q # l0.q);
  q0 = r3.q;
  q1 = r4.q $ clk;
END;
)";

// Registers equal at every step, of four kinds: r1 loads what r0 and p
// load, p driving the pin q; e1 loads r1 as e0 loads r0 (equal only once
// r0 and r1 are); j1 and t1 step as j0 and t0 do.  Each class takes one
// cell (p's: a register with a pin keeps its cell), 7 cells where each
// register took its own, 12, but on Barrow, whose synthesis styles leave
// registers as written unless a logic option says otherwise.
constexpr const char* kEqualRegisters = R"(SUBDESIGN top
(
  clk, clrn, en, a, b, c, d : INPUT;
  o0, o1, o2, q : OUTPUT;
)
VARIABLE
  r0, r1, p : DFF;
  e0, e1 : DFFE;
  j0, j1 : JKFF;
  t0, t1 : TFF;
BEGIN
  r0.d = a & b; r0.clk = clk; r0.clrn = clrn;
  r1.d = b & a; r1.clk = clk; r1.clrn = clrn;
  p.d = a & b; p.clk = clk; p.clrn = clrn; q = p.q;
  e0.d = c $ r0.q; e0.clk = clk; e0.ena = en;
  e1.d = c $ r1.q; e1.clk = clk; e1.ena = en;
  j0.j = a; j0.k = c; j0.clk = clk;
  j1.j = a; j1.k = c; j1.clk = clk;
  t0.t = d; t0.clk = clk;
  t1.t = d; t1.clk = clk;
  o0 = e0.q & d & t0.q;
  o1 = e1.q # j0.q # t1.q;
  o2 = j1.q & !a;
END;
)";

// kComplementSumBits with o0 reading both sum bits in one product: the OR
// of a cell and its complement is 1.
const std::string kComplementSumBitsTogether = [] {
  std::string text = kComplementSumBits;
  const std::string o0 = "o0 = s[4] & a # s[3] & b;";
  return text.replace(text.find(o0), o0.size(), "o0 = s[4] # s[3];");
}();

// kEqualRegisters with o2 reading the equal registers t0 and t1 against
// each other: the product t0 & !t1 is 0, and with it dropped the
// registers take 7 cells as there (t1 kept its cell for it, 8).
const std::string kEqualRegistersReadAgainst = [] {
  std::string text = kEqualRegisters;
  const std::string o2 = "o2 = j1.q & !a;";
  return text.replace(text.find(o2), o2.size(), "o2 = j1.q & !a # (t0.q & !t1.q);");
}();

struct Case {
  const char* name;
  const char* project;  // the design's name: top for a text above, else its file in tests/pt_fit_cases or tests/designs
  const char* text;     // nullptr: the file
  Stimulus stimulus;
  std::vector<Part> parts;
  // The error of a design larger than the part, with both figures ("": it
  // compiles); printed at its line of the design ("{tdf}": the design
  // file's path), except where the random-design checker reads it, which
  // takes messages without their location.
  const char* refusal = "";
  // The most logic cells the compiled design may take (0: any).
  int most_cells = 0;
  // Assignments added to the design's assignment file, a synthesis
  // option, say.
  const char* assignments = "";
};

// Every register of the design left as written (no equal registers taken
// as one): a design that fills a part with copies keeps filling it.
const char* const kRegistersAsWritten =
    "LOGIC_OPTIONS\nBEGIN\n\t\"|\" : REGISTER_OPTIMIZATION = OFF;\nEND;\n";

const char* const kMultiLevel =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n";

// The designer's routing cell after the output q.
const char* const kRoutingCellAfterQ =
    "LOGIC_OPTIONS\nBEGIN\n\t|q : INSERT_ADDITIONAL_LOGIC_CELL = ON;\nEND;\n";

// kToggle whose register is read by logic beside the pin.
constexpr const char* kToggleReadInside = R"(SUBDESIGN top
(
  clk, a : INPUT;
  q, z : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = !r.q;
  q = r.q;
  z = r.q & a;
END;
)";

const Stimulus kClocked{{"CLK"}, {}};
// A part of each product-term family.
// 63 registers and a bidirectional pin whose read-back 33 of them read.
constexpr const char* kReadbackOnFullPart = R"(SUBDESIGN top
(
  clk, din, ein, oe : INPUT;
  y, z : OUTPUT;
  io : BIDIR;
)
VARIABLE
  r[32..0] : DFF;
  s[29..0] : DFF;
  d : DFF;
BEGIN
  r[].clk = clk;
  s[].clk = clk;
  d.clk = clk;
  d.d = din $ s[29].q;
  io = TRI(d.q, oe);
  r[0].d = io $ ein;
  r[32..1].d = r[31..0].q $ io;
  s[0].d = ein;
  s[29..1].d = s[28..0].q;
  y = r[32].q;
  z = s[28].q;
END;
)";

// Two parities of seven, each read whole by a pin, one by a JK register
// beside one of its signals at K, the other by an enabled T register
// beside one of its signals at the enable.
constexpr const char* kRegistersBesideOwnSignals = R"(SUBDESIGN top
(
  clk, a, b, c, d, e, f, g, h, i, j, k, l, m, n : INPUT;
  y0, q0, y1, q1 : OUTPUT;
)
VARIABLE
  n0, n1 : NODE;
  rj : JKFF;
  rt : TFFE;
BEGIN
  n0 = a $ b $ c $ d $ e $ f $ g;
  y0 = n0;
  rj.clk = clk;
  rj.j = n0;
  rj.k = a;
  q0 = rj.q;
  n1 = h $ i $ j $ k $ l $ m $ n;
  y1 = n1;
  rt.clk = clk;
  rt.t = n1;
  rt.ena = h;
  q1 = rt.q;
END;
)";

const std::vector<Part> kOneOfEachFamily = {kBW0610D24, kRG1064J84, kSL2128J84, kBS1064J44};

// The inputs of the buses held high but for one cycle in 64, so that wide
// products of them are true in many cycles and each input is seen low
// alone.
Stimulus mostly_high(std::initializer_list<std::pair<const char*, int>> buses) {
  Stimulus s;
  s.reset_steps = 0;
  s.reset_odds = 64;
  for (const auto& [bus, count] : buses)
    for (int k = 0; k < count; ++k) s.resets[bus + std::to_string(k)] = V0;
  return s;
}

const Case kCases[] = {
    {"toggle", "top", kToggle, kClocked, kBarrow},
    // A routing cell asked for after a register that reads its own output:
    // the routing cell takes the pin and the other readers, the register
    // keeps reading itself.  On Barrow parts the toggle's inverse slot may
    // name only the cell itself; it was rewritten to read the routing cell,
    // and the fitter stopped with an internal error.
    {"a routing cell asked for after a toggling register",
     "top",
     kToggle,
     kClocked,
     {kBW0610D24, kBW0610J28, kBW0948J68, kRG1064J84, kSL2128J84, kBS1064J44},
     "",
     0,
     kRoutingCellAfterQ},
    {"a routing cell asked for after a toggling register read inside too",
     "top",
     kToggleReadInside,
     kClocked,
     {kBW0610D24, kBW0948J68, kRG1064J84, kSL2128J84, kBS1064J44},
     "",
     0,
     kRoutingCellAfterQ},
    {"down counter", "top", kDownCounter, kClocked, kBarrow},
    {"gray counter", "top", kGrayCounter, kClocked, kBarrow},
    {"up/down counter", "top", kUpDownCounter, kClocked, {kBW0610D24, kBW0610J28, kBW0948J68, kRG2016D24}},
    {"rs1", "rs1", nullptr, kClocked, kBarrow},
    // Registers built inverted power up high: the model's registers start
    // unknown, and the presets are held at the start.
    {"jk, sr and t presets",
     "top",
     kJkSrTPresets,
     {{"CLK"}, {{"PRN", V0}}, 2, 16, true},
     {kBW0610D24, kBW0610J28, kBW0948J68, kRG1032J44}},
    {"enabled registers with presets",
     "top",
     kEnabledPresets,
     {{"CLK"}, {{"PRN", V0}}, 2, 16, true},
     {kBW0610D24, kBW0610J28, kBW0948J68, kRG1032J44}},
    {"preset of wide terms", "top", kPresetOfWideTerms, {{"CLK"}, {}, 2, 16, true}, kBarrow},
    {"clear and preset acting together",
     "top",
     kControlsActingTogether,
     {{"CLK"}, {{"RST", V1}}, 2, 16, true},
     {kBW0610D24, kBW0610J28, kBW0948J68, kRG1032J44}},
    {"preset",
     "top",
     kPreset,
     {{"CLK"}, {{"PRN", V0}, {"C", V0}}},
     {kBW0610D24, kBW0610J28, kBW0948J68, kBS1064J44}},
    {"wide preset", "top", kWidePreset, {{"CLK"}, {{"PRN", V0}}}, kBarrow},
    {"xor preset", "top", kXorPreset, {{"CLK"}, {{"A0", V0}, {"A1", V0}, {"A2", V0}, {"A3", V0}}}, kBarrow},
    // The adder's cells open into the registers' sums (the low bits as
    // toggles).
    {"accumulator",
     "top",
     kAccumulator,
     {{"CLK"}, {{"CLRN", V0}}},
     {kRG2016D24, kBW0610D24, kBW0610J28, kBW0948J68}},
    {"rs6", "rs6", nullptr, kClocked, {kBW0610D24, kBW0610J28, kBW0948J68, kBS1064J44}},
    {"controller", "ctl8", nullptr, kClocked, {kBW0948J68, kBS1064J44}},
    {"open drain", "top", kOpenDrain, {}, {kBS1064J44}},
    {"open drain of a parity", "top", kOpenDrainParity, {}, {kBS1064J44}},
    {"open drain of a wide XOR", "top", kOpenDrainWideXor, {}, {kBS1064J44}},
    {"rm11", "rm11", nullptr, kClocked, {kRG1256Q208}},
    // Deep random logic that several inputs read, kept as cells of its own
    // where the design is refused: c3540 fits in 196 of 256, where
    // flattened into every reader it needed 311; rm11 is refused with 44
    // logic cells of 32, where it needed 47 (42 since its SOFT buffers of
    // XOR pairs open into their readers; 40 since the compile's second
    // pass goes back to the refusal with those buffers as expanders, of 40,
    // where the runs without them were refused at 42).
    {"c3540 with shared logic kept", "c3540", nullptr, {}, {kRG1256Q208}, "", 196},
    {"rm11 with shared logic kept, refused",
     "rm11",
     nullptr,
     kClocked,
     {kRG1032J44},
     "Error: Line 67, File {tdf}: The design needs 40 logic cells, but the part has 32"},
    {"comparator", "top", kComparator, {}, {kRG2016D24}},
    {"comparison of a comparison", "top", kComparisonOfComparison, {}, {kBS1064J44, kRG1032J44, kRG2016D24}},
    {"comparison of a comparison beside a bidirectional pin",
     "cmpbidir11",
     nullptr,
     {},
     {kBS1064J44, kRG1032J44, kBW0948J68}},
    // Its partial products and carries open into the sums of the outputs.
    {"multiplier", "top", kMultiplier, {}, {kRG2016D24, kBW0610D24, kBW0610J28, kBW0948J68}},
    {"two clock kinds", "top", kTwoClockKinds, kClocked, {kRG1116J28, kRG2016D24}},
    // An input on an I/O pin takes its pin's macrocell: the LABs' places
    // hold the inputs and the logic cells together.
    {"inputs on macrocells", "latches36", nullptr, {{"CLK0"}, {{"CLRN0", V0}}}, {kRG1164J68}},
    // Each input on an I/O pin costs its LAB an expander: the inputs that
    // the LAB of the comparator's expanders cannot pay for go to the other.
    {"inputs beside expanders", "cmp8io", nullptr, {}, {kRG2016D24}},
    // Sums wider than a Basalt macrocell's free positions take the rest
    // through a shareable expander.
    {"wide nand", "top", kWideNand, {}, {kBS1064J44}},
    {"sum beside a clear", "top", kSumBesideClear, kClocked, {kBS1064J44}},
    {"inverted parity of expanders", "top", kInvertedParity, {{"CLK0"}, {}}, {kBS1064J44}},
    {"two pin enables", "top", kTwoPinEnables, {}, {kBS1064J44}},
    // Rows filled to the last cell leave no way to the output pins.
    {"rows filled less", "regs20", nullptr, {}, {kBS1064J44}},
    // A bidirectional pin read in both rows: its read-back relayed onto a
    // column line, or, on a full part, its readers kept in the driver's row.
    {"read-back relayed", "readback20", nullptr, {}, {kBS1064J44}},
    {"read-back in one row", "readback_full", nullptr, {}, {kBS1064J44}},
    {"multi-level pin cell named after a latch",
     "mls_latch_named_cell",
     nullptr,
     {},
     {kBS1064J44},
     "",
     0,
     kMultiLevel},
    // A register inverted by NOT-gate push-back late in multi-level
    // synthesis: its clear off a dedicated input becomes its preset, and
    // the register no longer has a dedicated clear (it kept the mark, and
    // the assembler stopped with an internal error).
    {"multi-level push-back of a dedicated clear",
     "mls_pushed_clear",
     nullptr,
     {},
     {kRG1116J28, kRG1032J44, kSL2064J68, kBS1064J44},
     "",
     0,
     kMultiLevel},
    // The same push-back through a register with a preset too: the preset's
    // signal, now the clear, was taken for the dedicated clear (a chip
    // that differs, and on SL2064J68 an unfounded refusal).
    {"multi-level push-back of a dedicated clear beside a preset",
     "mls_pushed_clear_preset",
     nullptr,
     {},
     {kRG1032J44, kRG1116J28, kSL2064J68, kBS1064J44},
     "",
     0,
     kMultiLevel},
    // An XOR left one input once its other half is found constant, whose
    // sum is fitted as two expressions on the XOR inputs: the mapping
    // stopped with an internal error.
    {"multi-level XOR of one input over two expressions",
     "mls_xor_of_one",
     nullptr,
     {},
     {kRG1032J44, kRG1064J84, kRG1256Q208, kSL2128J84, kBS1064J44},
     "",
     0,
     kMultiLevel},
    // An XOR mapped over its two fitted inputs released its old inputs,
    // deleting one read by it alone while a root mapped later still read
    // that node through its fit: the mapping stopped with an internal error.
    {"multi-level XOR whose old input a later root reads",
     "mls_xor_dead_input",
     nullptr,
     {{"CLK0"}},
     {kRG1032J44, kRG1164J68, kSL2064J68},
     "",
     0,
     kMultiLevel},
    // An XOR split whose group of four fanins its own split rewrote to a
    // single fanin: the group was mapped from the four fanins the split had
    // given it, by the single fanin's fit, and the mapping stopped with an
    // internal error.
    {"multi-level XOR split over a rewritten group",
     "mls_xor_rewritten_half",
     nullptr,
     {},
     {kSL2064J68, kRG1164J68, kRG1064J84},
     "",
     39,
     kMultiLevel},
    // A gate split into two soft buffers, one of them a single input that
    // became a constant while the halves were fitted: the gate was fitted
    // again over the constant half, whose node has no fit of its own, and
    // synthesis stopped with an internal error.
    {"multi-level soft buffer reduced to a constant",
     "mls_constant_half",
     nullptr,
     {},
     {kBS1064J44},
     "",
     0,
     kMultiLevel},
    // A register that its own logic holds at its power-up 0, which the
    // mapping alone finds: a product of the held register's complement and
    // a pin (o0's low bit, !r0.q & i1) was taken for the constant 1, and o0
    // built as 1.  Multi-level synthesis builds o0 as i0 # i1 in one cell.
    {"multi-level register held by its own logic under a product",
     "mls_held_register",
     nullptr,
     {},
     {kRG2016D24, kRG1032J44, kRG1116J28, kSL2064J68, kBS1064J44},
     "",
     1,
     kMultiLevel},
    {"register held by its own logic under a product",
     "mls_held_register",
     nullptr,
     {},
     {kRG2016D24, kSL2064J68, kBS1064J44, kBW0610D24}},
    // With an output more, o0 = n0 & r0.q, always 0: the parity n0 under
    // it, never mapped, read the held register, and substituting that
    // stopped the mapping with an internal error.
    {"multi-level register held by its own logic under a parity",
     "mls_held_register_parity",
     nullptr,
     {},
     {kRG2016D24, kRG1032J44, kRG1116J28, kSL2064J68, kBS1064J44},
     "",
     2,
     kMultiLevel},
    // An open-drain enable that a register's clear holds off beside three
    // enables of logic and a pin: on Slate, whose enables come from the two
    // global pins alone, the design is refused for the three, by either
    // synthesis (which names them in its own order).
    {"open-drain enable held off by a clear beside three enables",
     "opendrain_cleared_enables",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', the "
     "enable of 't0' and the enable of 't1'"},
    {"open-drain enable held off by a clear beside three enables, multi-level",
     "opendrain_cleared_enables",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', the "
     "enable of 't1' and the enable of 't0'",
     0,
     kMultiLevel},
    // Two enables from input pins: the one off the global pin takes a
    // relay, which the read-back's relay leaves its macrocell.
    {"enables beside a read-back", "enables20", nullptr, {}, {kBS1064J44}},
    // Random netlists that filled the part once synthesis had flattened
    // their parities into the logic around them, so that an enable's or a
    // read-back's relay found no macrocell, or a row drove more pins than
    // its row pins and the column lines ran out: with those parities as
    // cells of their own they take 64 (a relay among them), 51, 51 and 55
    // logic cells, and the chip is the design.  The refusals themselves
    // are the fitter's (src/fitter/tests/fit_rowcol_lcell_test.cpp).
    {"enables on a full part", "enables_full", nullptr, {}, {kBS1064J44}},
    {"read-back beyond a row", "readback_over_row", nullptr, {}, {kBS1064J44}},
    {"read-backs chained beyond a row", "readback_chain", nullptr, {}, {kBS1064J44}},
    {"pins beyond the row pins", "pins_columns", nullptr, {}, {kBS1064J44}},
    // Designs leaving macrocells free whose row partition, which counts no
    // pins, left an output's driver in a row whose pins its lines reach
    // were all taken: row A given more pins than its row pins and the
    // column pins hold (an open-drain output's driver among them) while
    // row B had row pins free, or both rows' row pins and every column
    // line taken.  The attempts start again from rows that share the pins
    // out within the column lines and pins.
    {"pins shared out between the rows", "pins_rows60", nullptr, {}, {kBS1064J44}},
    {"pins and column lines shared out between the rows", "pins_rows63", nullptr, {}, {kBS1064J44}},
    // The same where a relay the fitter inserted for a read-back is among
    // the cells: the rows to start from count it as a cell.
    {"pins shared out beside an inserted relay", "pins_relay63", nullptr, {}, {kBS1064J44}},
    // Designs whose column partition, which counts no pins, left an
    // output's driver in a column whose pins its lines reach were all
    // taken while the other column had pins free: the attempts start
    // again from rows that fit each column's lines and column pins, and
    // then from the same rows with the cells that drive pins shared out
    // over each row's columns.
    {"pin drivers shared out over the columns", "pin_drivers64", nullptr, {}, {kBS1064J44}},
    {"pin drivers shared out over the columns with cells free", "pin_drivers62", nullptr, {}, {kBS1064J44}},
    {"pin drivers shared out over the columns of a full part", "pin_drivers64b", nullptr, {}, {kBS1064J44}},
    // Full parts whose column partition left one column's lines to cells
    // read in the other row and the other's pins to the pins beyond the
    // row pins: the LABs of a row swap cells until each column's lines
    // and pins hold its share, and where the counts come out exactly full
    // and that routing failed, until a pin is left to spare.
    {"pins shared out over the columns' lines", "pin_columns64", nullptr, {}, {kBS1064J44}},
    {"pins shared out over the columns' lines by three swaps", "pin_columns64b", nullptr, {}, {kBS1064J44}},
    {"pins and an output's driver shared out over the columns", "pin_columns64c", nullptr, {}, {kBS1064J44}},
    // Rows one of which holds more pins than its row pins and the column
    // pins reach however its LABs share its cells: cells move or swap
    // between the rows.
    {"pins shared out between the rows of a full part", "pin_rows64", nullptr, {}, {kBS1064J44}},
    {"pins shared out between the rows with cells free", "pin_rows59", nullptr, {}, {kBS1064J44}},
    // A full part whose column pins the pins beyond the row pins fill
    // exactly: once that routing failed, cells move between the rows until
    // a column pin is spare.
    {"pins shared out between the rows until a column pin is spare",
     "pin_rows_spare64",
     nullptr,
     {},
     {kBS1064J44}},
    // An open-drain output of an input pin's complement is enabled by that
    // pin, which beside the pin of the tri-state outputs' enable takes a
    // relay.  The design filled the part (refused at 65 with the relay);
    // with the cells synthesis left computing one function taken as one,
    // it takes 63 with the relay and compiles.
    {"open-drain enable from a pin on a full part", "opendrain_full", nullptr, {}, {kBS1064J44}, "", 63},
    // A full part whose rows send many signals to each other: each row's
    // LABs share those out so that every column's lines hold them.
    {"column lines shared out", "columns64", nullptr, {}, {kBS1064J44}},
    // A full part whose cells no placement routes: a pin's read-back keeps
    // its 27 readers and its driver in one row, and the rows need more
    // column lines between them than the part has, whichever four cells
    // join those.
    {"column lines a full part lacks",
     "readback_columns",
     nullptr,
     {},
     {kBS1064J44},
     "Error: The design needs at least 55 column lines between its rows however its cells are placed, but "
     "the part "
     "has 32: its cells fill all 64 macrocells, and the read-backs of 'io' enter their pins' rows alone, "
     "where their "
     "drivers and readers sit"},
    // The same once, where a read-back's relay took the last macrocell:
    // with its parities as cells of their own the design takes 34 logic
    // cells and compiles.
    {"column lines a full part lacks beside a relay", "readback_relay_columns", nullptr, {}, {kBS1064J44}},
    // A full part whose row partition leaves one signal more crossing the
    // rows than the column lines carry: the attempts start again from the
    // rows of the fewest lines.
    {"rows of the fewest column lines", "rows_fewest_lines", nullptr, {}, {kBS1064J44}},
    // A full part that needed 34 lines however it was placed (the search
    // proved it taking alike cells in one order): with its parities as
    // cells of their own the design takes 61 logic cells and compiles.
    {"column lines over alike cells", "alike_cells_columns", nullptr, {}, {kBS1064J44}},
    // Full parts whose inputs are each read by more cells than a row holds:
    // those the free dedicated inputs leave take the column pins, one a
    // column line.  Twelve fill the part's column pins; one more is refused
    // with both figures, though the column lines would carry it.
    {"inputs filling the column pins", "colpins_edge", nullptr, {}, {kBS1064J44}},
    // The ring over 16 inputs repeats every 16 registers, so r[k], r[k+16],
    // r[k+32] and r[k+48] load equal values at every step: with register
    // optimization off it fills the part, taken as one it takes 16 cells.
    {"inputs beyond the column pins",
     "colpins_over",
     nullptr,
     {},
     {kBS1064J44},
     "Error: The design needs at least 13 column pins however its cells are placed, but the part has 12: "
     "within "
     "its 32 column lines, for inputs read in both rows beyond 3 dedicated inputs and pins beyond 6 row pins "
     "a row; "
     "its 64 cells fill the part",
     0,
     kRegistersAsWritten},
    {"inputs beyond the column pins, equal registers taken as one",
     "colpins_over",
     nullptr,
     {},
     {kBS1064J44},
     "",
     16},
    // A full part whose four output enables from logic cells (one the
    // relay of an enable pin) no cell reads: the part's six enable
    // macrocells lie two on each of three column lines no pin meets, so
    // one of those lines holds two of them and carries no signal, and the
    // rows, which need all 32 lines however they are filled, had 31.  With
    // the parities its readers copied rebuilt, it leaves cells free and
    // compiles.
    {"column lines the enables of a full part leave", "oe_lines64", nullptr, {}, {kBS1064J44}},
    // The same design with two buried registers more, which fill the part
    // again: the rows need all 32 lines however they are filled, and the
    // enable drivers leave 31 (the refusal it had).  With the bits of its
    // sums and comparisons unbuffered, in a trial of the settled run, it
    // takes 55 logic cells and compiles.
    {"column lines the enables of a full part leave, the part filled again",
     "oe_lines_rows64",
     nullptr,
     {},
     {kBS1064J44},
     "",
     55},
    // The same design filled again with registers and inputs read in
    // both rows: the search proved the same figure only after some 41
    // million steps.  With its operators' bits unbuffered, 55 logic cells.
    {"column lines the enables of a full part leave, the part filled with inputs",
     "oe_lines_inputs64",
     nullptr,
     {},
     {kBS1064J44},
     "",
     55},
    // The same design filled again with registers read in the other
    // row: the row and column partition left row A short of pins, and
    // only moves that raise the shortfall for a while reach a placement
    // that routes.
    {"column lines the enables of a full part leave, the part filled with registers",
     "oe_lines_regs64",
     nullptr,
     {},
     {kBS1064J44}},
    // The same design filled again with inputs, the enable pin of the
    // relay among them: every filling within the part's lines keeps the
    // relay's reader in its row, and then the 4 enable cells leave a line
    // empty (33 lines of 32).  With its operators' bits unbuffered, 55
    // logic cells.
    {"column lines the enables of a full part leave, the relay read in its own row",
     "oe_lines_quiet64",
     nullptr,
     {},
     {kBS1064J44},
     "",
     55},
    // A full part whose every column line is needed, with two output
    // enables from logic cells no cell reads in the two LABs of column 2:
    // each takes one of its LAB's three enable macrocells, on different
    // column lines, so that neither line is left carrying nothing.
    {"enables of a full part on lines of their own", "oe_spread64", nullptr, {}, {kBS1064J44}},
    // A random design whose first build filled the part and left an
    // output of row B and column 2 without a pin the part had free.
    {"pins of row B and column 2 in a nearly full part", "colpins58", nullptr, {}, {kBS1064J44}},
    // A full part whose enables come from a global pin and from three
    // cells: the global pin takes the peripheral line of one of row A's
    // three enable macrocells.
    {"enables beside the global enable pin", "oe_rows_full", nullptr, {}, {kBS1064J44}},
    // The three enable sources dealt row B's enable feeders stay in row B
    // when routing starts: row A has one feeder fewer beside the global pin.
    {"enables kept in the row of their feeders", "oe_rows_kept", nullptr, {}, {kBS1064J44}},
    // A fold that drops the last read of a buried cell frees the cell.
    {"buried cell a fold leaves unread", "fold56", nullptr, {}, {kBS1064J44}},
    // On Slate the inputs left at the end go to the first LAB with a free
    // pin, whose expanders pay for them.
    {"inputs at the end", "slate42", nullptr, {}, {kSL2064J68}},
    // The greedy growth of BW0948J68's LABs leaves too many signals
    // crossing them for the global cells; the search it falls back on
    // places the cells.
    {"dense LABs", "dense28", nullptr, {}, {kBW0948J68}},
    // The greedy pass of the 16-macrocell parts left LAB B over its 20
    // interconnect inputs; the LAB search after it finds a placement within
    // them.
    {"LAB interconnect inputs after the greedy pass", "labinputs12", nullptr, {}, {kBW0610J28}},
    {"LAB interconnect inputs after the greedy pass, 15 cells", "labinputs15", nullptr, {}, {kBW0610J28}},
    {"LAB interconnect inputs after the greedy pass, inputs beside 14 cells",
     "labinputs14",
     nullptr,
     {},
     {kBW0610J28}},
    {"LAB interconnect inputs after the greedy pass, 23 signals on BW0610J28",
     "labinputs16",
     nullptr,
     {},
     {kBW0610J28}},
    {"LAB interconnect inputs after the greedy pass, 24 signals on BW0610D24",
     "labinputs14d",
     nullptr,
     {},
     {kBW0610D24}},
    // Which inputs the dedicated inputs of the 16-macrocell parts take
    // decides whether a LAB holds its signals within its interconnect
    // inputs: the LAB search exchanges inputs on them with inputs on the
    // LABs' pins.  The global clock, which both LABs take, holds one of
    // them, not one a LAB.
    {"inputs on the dedicated inputs", "dedicated_choice", nullptr, kClocked, {kBW0610D24, kBW0610J28}},
    {"one clock pin for both LABs", "clock_one_pin", nullptr, kClocked, {kBW0610D24, kBW0610J28}},
    // A cell whose input pins the dedicated inputs may take passes the
    // partitioner's count of interconnect inputs; the design is refused for
    // its size, with both figures (its first synthesis's 19 logic cells,
    // not the 37 flattened; 21 while the parity that clocks r0 stayed
    // flattened in the clock's product term, 20 while readers that cancel a
    // flattened parity kept its cells); with the parity's cells that its
    // readers copied read as its own cell and rebuilt, it fits.
    {"input pins a LAB takes on the dedicated inputs", "parity_pins21", nullptr, {}, {kBW0610J28}},
    {"parity of a difference", "top", kParityOfDifference, {}, kBarrow},
    {"toggles read in both polarities", "toggles9", nullptr, kClocked, kBarrow},
    // An enabled register two pins read in opposite polarities, its toggle
    // in expanders that read the register: the second pin reads the cell
    // that holds it (a second cell of the other polarity toggled on the
    // first one's state and never agreed with it).
    {"toggle read in both polarities through expanders",
     "polarity_toggle21",
     nullptr,
     {},
     {kRG1064J84, kSL2128J84}},
    {"toggle of one term read in both polarities",
     "top",
     kTogglePolarities,
     kClocked,
     {kRG1064J84, kSL2128J84, kBS1064J44, kBW0610D24}},
    // Registers of each kind, none of which reads its own output, that two
    // pins read in opposite polarities: every macrocell register powers up
    // low, so a cell of each polarity would show the register and its
    // complement equal until it first loads (a latch until it is enabled, a
    // register with an enable until the enable comes: the enables and the
    // preset are held off for the first steps).  One cell holds each, and
    // the pin of the other polarity reads it.
    {"register read in both polarities", "polarity_dff", nullptr, kClocked, kOneOfEachFamily},
    {"register with an enable read in both polarities",
     "polarity_dffe",
     nullptr,
     {{"CLK"}, {{"E", V0}}},
     kOneOfEachFamily},
    {"latch read in both polarities", "polarity_latch", nullptr, {{}, {{"E", V0}}}, kOneOfEachFamily},
    {"SR register read in both polarities", "polarity_srff", nullptr, kClocked, kOneOfEachFamily},
    {"JK register read in both polarities", "polarity_jkff", nullptr, kClocked, kOneOfEachFamily},
    // A preset Barrow's macrocells lack builds the register inverted in
    // every cell, powering up high as the compile warns, so Barrow is left
    // out here: the comparison starts the design's register low.
    {"register with a preset read in both polarities",
     "polarity_preset",
     nullptr,
     {{"CLK"}, {{"P", V1}}},
     {kRG1064J84, kSL2128J84, kBS1064J44}},
    {"register read inverted first, by two pins, and true", "polarity_dff3", nullptr, kClocked,
     kOneOfEachFamily},
    // Random netlists whose pins read a latch or register in both
    // polarities: its copies powered up apart, and the pin of the inverted
    // one showed the complement wrong in the first steps.
    {"random latch read in both polarities", "pwrup_latch6", nullptr, {}, {kBW0610D24}},
    {"random register read in both polarities, two pins inverted", "pwrup_dff11", nullptr, {}, {kRG1064J84}},
    {"random register read in both polarities behind a latch", "pwrup_dff9", nullptr, {}, {kSL2064J68}},
    // A register that a pin reads inverted, NOT-gate push-back inverts into
    // the pin's cell; on BW0948J68 the partitioner moves it into a buried
    // cell, as more cells read it than the pin's LAB holds.  That cell held
    // the complement under the register's own name and powered up high, so
    // the design's register started at 1 and the report named no push-back
    // for it: the register is held true there, and the pin reads its
    // complement.
    {"register inverted by push-back moved out of an enabled pin",
     "pwrup_buried26",
     nullptr,
     {},
     {kBW0948J68}},
    // The smallest form: a toggle read inverted by an enabled pin and true
    // by seven outputs.
    {"toggle inverted by push-back moved out of an enabled pin",
     "pushback_buried_toggle",
     nullptr,
     kClocked,
     {kBW0948J68}},
    {"inputs in every place", "top", kFullPlaces, kClocked, {kBW0948J68}},
    {"inputs read in every LAB", "top", kInputsReadEverywhere, mostly_high({{"A", 32}}), {kBW0948J68}},
    // Random netlists whose cells and inputs fill the 48 places: the search
    // on a model of the LABs places the first; the second's registers that
    // read their own outputs take interconnect inputs of their own LABs,
    // which the model counts.
    {"every place, searched on a model", "latches32", nullptr, {}, {kBW0948J68}},
    {"every place, registers reading themselves", "selfread33", nullptr, {}, {kBW0948J68}},
    // Inputs on pins beside local buried cells: 55 cells and inputs in 48
    // positions, placed by the model search that counts the sharing.
    {"inputs beside buried cells, searched on a model", "dualplaces39", nullptr, {}, {kBW0948J68}},
    // A tri-state output's register read in other LABs: the search charges
    // each reader outside its LAB, and draws them in.
    {"tri-state register read elsewhere", "trireg29", nullptr, {}, {kBW0948J68}},
    // Macrocells read only in their own LAB feed it on the lines its array
    // has for them, which the fitter counted as interconnect inputs.
    {"own LAB lines", "ownlines39", nullptr, {}, {kBW0948J68}},
    {"own LAB lines beside a bidirectional pin", "ownlines38", nullptr, {}, {kBW0948J68}},
    // The annealing's placement, which counts no interconnect inputs, fails
    // on them; the model search, two short at first, places it at length.
    {"interconnect inputs placed at length", "nearmodel44", nullptr, {}, {kBW0948J68}},
    {"buried registers beside inputs", "top", kOnePlaceOver, kClocked, {kBW0948J68}},
    {"buried registers beside inputs on 16 macrocells",
     "top",
     kBuriedBesideInputs16,
     kClocked,
     {kBW0610D24, kBW0610J28}},
    {"dual register read in every LAB", "top", kDualRegisterReadEverywhere, kClocked, {kBW0948J68}},
    {"global buried registers beside inputs", "top", kGlobalBuriedBesideInputs, kClocked, {kBW0948J68}},
    // Its placements with inputs beside global buried cells fail on the
    // LABs' interconnect inputs; with each of those cells on a pin of its
    // own, the search finds one.
    {"global buried cells on pins of their own", "ownpins43", nullptr, {}, {kBW0948J68}},
    // Flattened, it fits in 45 logic cells with its carry and compare
    // chains as built; with them cut at every bit it is refused, so the
    // compile, having weighed the cut form, goes back to the chains as built.
    {"global buried cells on pins of their own, every macrocell used",
     "ownpins48",
     nullptr,
     {},
     {kBW0948J68},
     "",
     45},
    {"bidirectional pin halves placed together", "pinhalves46", nullptr, {}, {kBW0948J68}},
    // The partitioner counted the family's first part's figures (no
    // dedicated inputs that reach the LABs, no lines of a LAB's own
    // macrocells) and the fitter every input pin as an interconnect input.
    {"array clock of 25 pins", "top", kArrayClockOf25Pins, {}, {kBW0948J68}},
    // A cell of 25 inputs in a design of 72 logic cells (85 flattened):
    // refused for its size, not for the cell's interconnect inputs, with
    // the figure of its carry chains cut at every bit, the smaller (54
    // before the parities its readers copied were rebuilt).
    {"wide cell in a design too large",
     "widecell85",
     nullptr,
     {},
     {kBW0948J68},
     "Error: The design needs 49 logic cells, but the part has 48"},
    // Near-full parts whose inputs on pins and buried cells beside them are
    // both read in other LABs: a position gives the interconnect two
    // sources, its pin's input and its macrocell's output, each within the
    // part's 48 global cells; the placement test held them to 48 together.
    {"inputs and buried cells, two global sources a position", "twosources46", nullptr, {}, {kBW0948J68}},
    {"two global sources a position, registers and open-drain pins",
     "twosources47",
     nullptr,
     {},
     {kBW0948J68}},
    // A bidirectional pin and its macrocell share one position: the model
    // search placed them in two LABs, which the fitter's records, moving
    // them together, turned into a placement over a LAB's interconnect.
    {"bidirectional pin kept beside its macrocell", "bidirtied43", nullptr, {}, {kBW0948J68}},
    {"one pin too many",
     "top",
     kOnePinOver,
     kClocked,
     {kBW0948J68},
     "Error: Line 3, File {tdf}: The design needs 57 pins, but the part has 56"},
    // The router gives an input a pin only where the pin's LAB has an
    // expander left to pay for it.
    {"input pins within expanders", "slate57", nullptr, {}, {kSL2064J68}},
    {"two wide terms", "top", kTwoWideTerms, mostly_high({{"A", 13}, {"B", 13}}), {kBW0948J68}},
    {"shared wide product", "top", kSharedWideProduct, mostly_high({{"A", 22}}), {kBW0948J68}},
    {"wide product", "top", kWideProduct, mostly_high({{"A", 30}}), {kBW0948J68}},
    {"wide output enable", "top", kWideEnable, mostly_high({{"A", 25}}), {kBW0948J68}},
    {"parity into an enable", "top", kParityIntoEnable, {}, {kBW0948J68}},
    // On the small parts too the parity stays a cell of its own and is
    // rebuilt on XOR cells (flattened, it took 25 cells, more than their
    // 16 macrocells).
    {"parity into an enable on 16 macrocells", "top", kParityIntoEnable, {}, {kBW0610D24, kBW0610J28}, "", 6},
    {"equal registers",
     "top",
     kEqualRegisters,
     {{"CLK"}, {{"CLRN", V0}}},
     {kBS1064J44, kRG1032J44, kRG1164J68, kSL2064J68, kRG2016D24},
     "",
     7},
    {"equal registers on Barrow",
     "top",
     kEqualRegisters,
     {{"CLK"}, {{"CLRN", V0}}},
     {kBW0610J28, kBW0948J68},
     "",
     12},
    {"equal registers on Barrow, registers optimized",
     "top",
     kEqualRegisters,
     {{"CLK"}, {{"CLRN", V0}}},
     {kBW0610J28, kBW0948J68},
     "",
     7,
     "\nLOGIC_OPTIONS\nBEGIN\n\t\"|\" : REGISTER_OPTIMIZATION = ON;\nEND;\n"},
    {"equal registers read against each other",
     "top",
     kEqualRegistersReadAgainst.c_str(),
     {{"CLK"}, {{"CLRN", V0}}},
     {kBS1064J44, kRG1032J44, kRG1164J68, kSL2064J68, kRG2016D24},
     "",
     7},
    // An input on an I/O pin costs its LAB an expander: the repair moves
    // inputs as well as cells out of a LAB over its expanders.
    {"inputs moved for expanders", "xor27", nullptr, {}, {kRG1032J44}},
    // The first-fit sweep of the smallest parts misses the only placements
    // within both LABs' expanders; the search that follows finds one.
    {"every place and expander", "mixed13", nullptr, {}, {kRG2016D24}},
    // The inputs placed last pass over a LAB whose expanders are spent.
    {"inputs past spent expanders", "slate50", nullptr, {}, {kSL2064J68}},
    // The cell of 14 expanders takes at most two inputs beside it: the
    // greedy attempts and the repair, which leaves Slate's inputs, miss
    // every such placement; the search after the last attempt finds one.
    {"expanders beside few inputs", "slate51", nullptr, {}, {kSL2064J68}},
    // Every input beyond the part's dedicated inputs costs the part an
    // expander, 25 of its 29 here (the dedicated inputs take plain inputs
    // too, not only its two global enables).  Built with its parities
    // flattened, the cells' own and shared expanders made 66 of the part's
    // 64 with only the global sources spared, refused before placement;
    // with the parities rebuilt on cells of their own beside the buried
    // cells they read, it fits.  The bound itself is
    // FitCheck.TheDedicatedInputsSpareOnlyTheInputsTheyCanTake.
    {"inputs beyond the expanders", "ioexp66", nullptr, {}, {kSL2064J68}},
    // A latch and a register that share 8 expanders take clocks of
    // different kinds, which no LAB holds together: two LABs count those
    // expanders, 67 of the part's 64 however the cells are placed, refused
    // before placement, where the placer once refused one LAB's figure.
    // With the parities its readers copied rebuilt, the expanders fit.
    {"shared expanders of both clock kinds", "clockexp67", nullptr, {}, {kSL2064J68}},
    // The same design with a latch and a register more over one
    // comparison and three inputs more on I/O cells, an expander each: as
    // first synthesised, placed in 52 logic cells, the count of the
    // expanders l2 and r1 share in each of their LABs is 65 of the part's
    // 64 with every dedicated input spared (67 where only global sources
    // were), and the fitter refused it.  The compiles weighed against that
    // placement (shared logic kept, parities that cancel rewritten) take
    // fewer cells, and the one the fitter takes stands: 46.
    {"shared expanders of both clock kinds, three inputs more",
     "clockexp_inputs67",
     nullptr,
     {},
     {kSL2064J68},
     "",
     46},
    // With one input more, not three, the same count is 63 of the part's
    // 64 where plain inputs take the dedicated inputs beside the global
    // sources (refused at 65 while only global sources were spared).  The
    // LAB placer gave the dedicated inputs to the global sources alone, so
    // every other input took an I/O cell's expander, and it refused a LAB's
    // figure; it puts plain inputs on those the global sources leave.
    {"shared expanders of both clock kinds, one input more",
     "clockexp_dedicated63",
     nullptr,
     {},
     {kSL2064J68}},
    // Two inputs more: the part's 64 exactly.
    {"shared expanders of both clock kinds, two inputs more",
     "clockexp_dedicated64",
     nullptr,
     {},
     {kSL2064J68}},
    // A random design that takes every logic cell of the part: with no
    // plain input on a dedicated input, an output found no pin.
    {"a random design of every logic cell, plain inputs on the dedicated inputs",
     "slatefull64",
     nullptr,
     {},
     {kSL2064J68}},
    // 22 cells joined by the expanders they share fill more than one LAB:
    // the fewest counts of those expanders over every split were 66 of 64
    // with the carry and compare chains as built; cut at every bit, 51.
    {"sharing cells beyond one LAB", "groupexp66", nullptr, {}, {kSL2064J68}, "", 51},
    // 14 cells joined by the expanders they share need more expanders than
    // one LAB has: every split counts some in two LABs.  With those and the
    // inputs beyond the dedicated inputs it needs at most the part's 64
    // (66 while two plain inputs were counted on I/O cells), and it fills
    // them once plain inputs take the dedicated inputs the global sources
    // leave.
    {"sharing cells beyond one LAB's expanders", "labexp66", nullptr, {}, {kSL2064J68}},
    // Flattened, 70 expanders of 64 as built; with the chains cut, 45.
    {"sharing cells beyond one LAB's expanders, flattened", "labexp70", nullptr, {}, {kSL2064J68}, "", 45},
    // A register whose equations name more symbols than synthesis's usual
    // table of them holds.
    {"preset of a wide parity", "top", kPresetOfWideParity, {}, {kSL2128J84}},
    // Latches clocked from the array keep out of the global clock's LABs.
    {"clock kinds apart", "clocks52", nullptr, {}, {kSL2064J68}},
    // More cells reading over half a LAB's expanders each than the part
    // has LABs: synthesis spends a macrocell on one cell's expanders.
    {"expanders beyond the LABs", "wide55", nullptr, {}, {kRG1164J68}},
    // Cells and inputs on I/O pins that fill every LAB's expanders exactly,
    // sharing them, with few placements within the figures: the annealing
    // freezes one over, the exhaustive search after it places them.
    {"shared expanders filling every LAB", "expshare50", nullptr, {}, {kRG1164J68}},
    // A cell reading more cells than its LAB's macrocells, interconnect and
    // dedicated inputs take is split within the interconnect.
    {"parity beside an OR", "top", kParityBesideOr, kClocked, {kRG1164J68, kSL2064J68}},
    // Too large with the parity as cells of its own; flattened, it makes a
    // cell of 46 inputs that no LAB takes.  The refusal is the first's,
    // with its comparison's chain cut at every bit (23 macrocells as built).
    {"parity flattened into too wide a cell",
     "flatwide47",
     nullptr,
     {},
     {kRG2016D24},
     "Error: The design needs 17 macrocells, for its 10 logic cells and the 7 inputs that the dedicated "
     "inputs do not "
     "take, but the part has 16"},
    // Too large with the parities' operands as cells of their own, and
    // larger still flattened (71 logic cells of 64, 60 since the parities
    // whose cells readers copied are rebuilt; 40 of 16), with the carry and
    // compare chains as built: the design the compile then weighed, its
    // chains cut at every bit, fitted in 37 logic cells.  With the compare
    // chains' SOFT buffers of one term's complement as expanders the first
    // synthesis fits in 34.
    {"too large both ways as built, fits with its chains cut",
     "flatlarge65",
     nullptr,
     {},
     {kRG1064J84},
     "",
     34},
    // Too large with the parity's operands as cells of their own (17 logic
    // cells of 16) and larger flattened (21), refused with the first's
    // figures; with the cells synthesis left computing one function taken
    // as one, the first fits the part's 16.
    {"too large both ways", "flatlarge17", nullptr, {}, {kBW0610J28}, "", 16},
    // With one output more (the XOR of 4 read again): 17 logic cells of 16
    // that way, 22 flattened, refused with the first's figures.
    {"too large both ways, refused",
     "flatlarge17b",
     nullptr,
     {},
     {kBW0610J28},
     "Error: Line 11, File {tdf}: The design needs 17 logic cells, but the part has 16"},
    // Too large in every form of its parities' operands; with every XOR
    // tree's buffers it needs fewest (28 logic cells as built, 24 with the
    // chains cut, where the first synthesis takes 37 and 35 and the
    // flattened one 41): the refusal is theirs, not the first's 35.  With
    // the deep logic several inputs read kept as cells of its own it needed
    // 21, and that refusal stood (34 macrocells of 32).  With its SOFT
    // buffers of XOR pairs opened into their readers it fits in 19.
    {"once too large in every form, fits with its buffers opened",
     "wider_refusal24",
     nullptr,
     {},
     {kRG1032J44},
     "",
     19},
    // A NOR over a comparison, !(io0 & !i7 & ...), stayed a SOFT buffer
    // read inside an expander, a macrocell of its own: 10 logic cells and 7
    // inputs, 17 macrocells of 16.  As an expander it takes 9 and fits.
    {"a buffer of one term's complement as an expander", "soft_expander9", nullptr, {}, {kRG1116J28}, "", 9},
    // With every tree's buffers a SOFT buffer became an expander, and the
    // 7 logic cells left needed 17 shareable expanders of 16: the compile
    // starts again without that step, which fits in 9.
    {"refused with buffers as expanders, fits without them",
     "soft_fallback9",
     nullptr,
     {},
     {kRG1116J28},
     "",
     9},
    // Two buffers made expanders left 11 logic cells, below the size where
    // every form is weighed; every tree's buffers take 6.
    {"buffers as expanders count for the forms weighed", "soft_weighed6", nullptr, {}, {kRG1116J28}, "", 6},
    // With a SOFT buffer made an expander the first synthesis is refused
    // (12 logic cells), and so are the others without that step (11 at
    // best); the flattened synthesis with it fits in 10.
    {"refused first with buffers as expanders, fits flattened with them",
     "soft_last_refusal10",
     nullptr,
     {},
     {kRG1116J28},
     "",
     10},
    // The first synthesis with a buffer made an expander fits in 9; without
    // it it is refused, and the chains cut then fit in 8.
    {"fits with buffers as expanders, in fewer cells from a refusal without",
     "soft_without_refused8",
     nullptr,
     {},
     {kRG1116J28},
     "",
     8},
    // The same on RG1032J44: 19 with the buffer made an expander, 16 with
    // every tree's buffers after the refusal without it.
    {"fits with buffers as expanders, fewer with every tree's buffers without",
     "soft_without_refused16",
     nullptr,
     {},
     {kRG1032J44},
     "",
     16},
    // An adder's four sum bits stayed SOFT buffers (XOR pairs of two sums)
    // beside two cells of its carries, a macrocell each: 13 logic cells and
    // 6 inputs, 19 macrocells of 16.  Opened into the pins that OR them, as
    // the sums of products of the pairs, 10 (one sum bit stays).
    {"an adder's sums opened into their readers", "sums_opened10", nullptr, {}, {kRG2016D24}, "", 10},
    // A 4-bit difference whose bits pins OR in pairs: its sum and borrow
    // cells took 12 logic cells and 5 inputs, 17 macrocells of 16; opened
    // into the pins, 7.
    {"a difference's bits opened into the pins that OR them",
     "difference_opened7",
     nullptr,
     {},
     {kRG1116J28},
     "",
     7},
    // Refused once for 24 logic cells (40 flattened), while the readers of
    // its parity's flattened cells whose functions cancel the parity kept
    // those cells: read over the signals they depend on, 14.
    {"a parity's flattened cells that readers cancel, once too large both ways",
     "flatlarge24",
     nullptr,
     {},
     {kBW0610J28},
     "",
     14},
    // Flattened parities read through buried cells whose readers cannot be
    // rebuilt (an output enable of one product term over a sum's bits, a
    // comparison over the parity): the buried cells are rebuilt on XOR
    // cells in their place (41 logic cells, and 17 of 16, before).
    {"parity read through buried cells", "oesum38", nullptr, {}, {kBW0948J68}, "", 38},
    {"parity read through buried cells", "buried14", nullptr, {}, {kBW0610D24}, "", 14},
    // Registers whose clear-and-load pairs need a LAB each leave a section
    // whose LABs cannot take them all (a look-up-table part, read back from
    // its SRAM object file as the random sweep reads it).
    {"clear and load lines of a section", "weave46", nullptr, {}, {kWV1064Q100}},
    {"two parities", "top", kTwoParities, {}, kBarrow},
    {"carries of a parity", "top", kParityCarries, {}, {kBW0610J28}},
    // A parity of 9 into a JK register's K input and a parity of 5 of it
    // and the registers: on XOR cells it takes 6 logic cells of BW0610's 16.
    {"parities into a JK register", "jkparity12", nullptr, {}, {kBW0610J28}},
    // Parities of 6 and 8 into SR and JK registers, flattened over cells
    // of five product terms: 84 logic cells of 64; on XOR cells, 36.
    {"parities into SR and JK registers", "parities34", nullptr, {}, {kBS1064J44}},
    // A parity of 9 into toggle registers' data, enables and a clear:
    // flattened beside the macrocells' XOR it took 66 logic cells of 64.
    {"parity into toggle registers", "parity17", nullptr, {}, {kRG1164Q100}},
    // Parities over ORs, NANDs and a comparison, nested in ORs, XORs and
    // sums: flattened over the gates they read, one LAB needed 28
    // expanders of 16 (60 logic cells); with the gates as cells of their
    // own, 34.
    {"parities of wide gates", "xorgates34", nullptr, {}, {kSL2064J68}},
    // Parities of gates into JK, SR and toggle registers, one inside a
    // comparison: flattened, 95 logic cells of 64; with the gates and the
    // nested parity as cells, 53.
    {"parities of gates into registers", "xorregs53", nullptr, {}, {kBS1064J44}},
    // Nearly full designs whose parity operands, kept as cells of their
    // own, cost a macrocell each where the flattened logic packed (65
    // macrocells of 64, 65 logic cells of 64): the compile synthesises them
    // again flattened.
    // Parities under AND and OR gates whose signals the same function also
    // reads beside them, which the partitioner's rebuild finds no parity
    // in: flattened, an XOR of 3 in an OR and a parity of 8 took 17
    // shareable expanders of RG1116J28's 16, and parities inside a
    // comparison 72 logic cells of Basalt's 64; with the parities as cells
    // of their own, 7 and 45.
    {"parity beside its own signals", "xorbeside7", nullptr, {}, {kRG1116J28}},
    {"parity beside its own signals", "cmpparity45", nullptr, {}, {kBS1064J44}},
    {"parity operands flattened again", "flattened39", nullptr, {}, {kRG1064J84}},
    {"parity operands flattened again, two outputs more", "flattened39b", nullptr, {}, {kRG1064J84}},
    {"parity operands flattened again", "flattened58", nullptr, {}, {kBS1064J44}},
    // Parities whose operands include cells that hide more signals behind
    // them (a NOR of 3 inputs, the bits of a sum): read through those cells
    // the functions over the parities took too many signals, or kept the
    // parity's operands apart, and the parities stayed flattened (33
    // macrocells of 32, 67 of 64); with those cells kept as signals of the
    // parity, 19 and 38 logic cells.
    {"parity over a cell that hides its inputs", "paritynor17", nullptr, {}, {kRG1032J44}},
    {"parity over a cell that hides its inputs", "paritysum32", nullptr, {}, {kRG3064J84}},
    // The same on Basalt and Barrow: 98 logic cells of 64, 18 of 16 and
    // 52 of 48 flattened; 59, 12 and 44 with those cells kept as signals.
    {"parity over a cell that hides its inputs", "parityhid59", nullptr, {}, {kBS1064J44}},
    {"parity over a cell that hides its inputs", "parityhid12", nullptr, {}, {kBW0610J28}},
    {"parity over a cell that hides its inputs", "parityhid44", nullptr, {}, {kBW0948J68}},
    // A parity of 5 under comparisons: with its operands as buffers the
    // comparison is copied into the buffer of an XOR over it, 33 logic
    // cells; the flattened synthesis keeps the comparison a cell, 23.  The
    // compile takes the synthesis of fewer cells.
    {"parity under comparisons, flattened smaller", "parcmp23", nullptr, {}, {kBW0948J68}, "", 23},
    // XOR trees of 14 signals or fewer over ORs and NANDs under a parity of
    // 9: left flattened for the partitioner, 69 logic cells of 64 (109
    // compiled again flattened); with the operands as buffers, 60.
    {"narrow XOR trees on Basalt", "xornarrow60", nullptr, {}, {kBS1064J44}, "", 60},
    // Parities over the bits of three sums and over each other, kept as
    // cells of their own: on Basalt, whose macrocells have no XOR, each was
    // spread over cells of five product terms (a parity of 7 over 13
    // cells), 103 logic cells of 64 with every synthesis (139 flattened);
    // the run back to the buffers builds them as cascades of cells of
    // three operands, 64; 53 with the compiles weighed against that fit.
    {"parities kept as cascades on Basalt", "paritystages64", nullptr, {}, {kBS1064J44}, "", 53},
    // A parity of 5 over a parity of 9, spread over 13 cells of five
    // product terms whose product its readers copied into their own sums:
    // the cells stayed for every reader, 64 logic cells (80 in the first
    // run); with the readers reading the parity's own cell, that cell is
    // rebuilt as a cascade and the 13 go, 44; the run with the parities as
    // cascades of buffers, weighed against that first one, takes 42; the
    // compiles weighed against that fit (shared logic kept, parities that
    // cancel rewritten) take 29.
    {"parity cells copied into readers on Basalt", "paritycopied42", nullptr, {}, {kBS1064J44}, "", 29},
    // A Basalt design that fits its part near its size, or only thanks to
    // the rebuild of parities, is weighed in the other forms of its parity
    // operands, and the one of fewest logic cells is compiled: flattened
    // (55 in the first form), every tree's buffers (52), the cascades (62).
    {"first form weighed against the flattened one on Basalt",
     "formsflat49",
     nullptr,
     {},
     {kBS1064J44},
     "",
     49},
    {"first form weighed against every tree's buffers on Basalt",
     "formswider36",
     nullptr,
     {},
     {kBS1064J44},
     "",
     36},
    {"first form weighed against the cascades on Basalt",
     "formscascades51",
     nullptr,
     {},
     {kBS1064J44},
     "",
     51},
    // A Ridge design the rebuild of parities made smaller is weighed in
    // the other forms too: the flattened one (36 logic cells in the first
    // form, 43 before the rebuild), every tree's buffers (32, 37).
    {"first form weighed against the flattened one on Ridge",
     "ridgeflat32",
     nullptr,
     {},
     {kRG3064J84},
     "",
     32},
    {"first form weighed against every tree's buffers on Ridge",
     "ridgewider27",
     nullptr,
     {},
     {kRG1064J84},
     "",
     27},
    // A parity over gates that read signals in common drives an output and
    // enables an open-drain output: flattened into both, its buried cells
    // were built twice (18 logic cells of 16 on RG2016D24); as a buffer
    // that both read, 11 (10 on RG1032J44).
    {"parity driving an output and enabling an open-drain one",
     "oe_parity11",
     nullptr,
     {},
     {kRG2016D24, kRG1032J44, kSL2064J68, kBW0610J28},
     "",
     11},
    {"parity driving an output and enabling an open-drain one, Basalt",
     "oe_parity11",
     nullptr,
     {},
     {kBS1064J44}},
    // XORs of a 4-bit equality with registers enable a tri-state and an
    // open-drain output: the partitioner's rebuild finds no parity of
    // signals in them, and flattened the equality is copied into each
    // (33 logic cells of 32 on RG1032J44); near the part's size the first
    // synthesis is weighed against every tree's buffers, which keep the
    // equality as a cell of its own: 12.
    {"XORs of an equality enabling outputs", "oe_xor12", nullptr, {}, {kRG1032J44}, "", 12},
    {"XORs of an equality enabling outputs, Slate and Basalt",
     "oe_xor12",
     nullptr,
     {},
     {kSL2064J68, kBS1064J44}},
    {"XORs of an equality enabling outputs on 16 macrocells",
     "oe_xor12",
     nullptr,
     {},
     {kBW0610J28},
     "Error: The design needs 18 logic cells, but the part has 16"},
    // A parity of signals and gates drives an output and enables an
    // open-drain output, reading more signals than the rebuild of
    // parities takes: as a buffer both read, it took a comparison read by
    // it alone into its own sum (18 logic cells); the first synthesis is
    // weighed against the flattened form, which keeps the comparison as a
    // cell both read: 16.  Another such parity takes fewer as a buffer
    // (34 flattened), and the first synthesis stands.
    {"parity beyond the rebuild driving an output and enabling an open-drain one",
     "oe_cmp_parity16",
     nullptr,
     {},
     {kRG1032J44},
     "",
     16},
    {"parity of gates beyond the rebuild driving an output and enabling an open-drain one",
     "oe_gates_parity33",
     nullptr,
     {},
     {kRG1164J68},
     "",
     33},
    // Synthesis leaves cells that compute the same function over other
    // gates, each a macrocell, and the rebuild of parities reads each pair
    // as two signals; taken as one after the rebuild, which then runs
    // again, the second Basalt design fits (65 logic cells of 64 before,
    // with the relay of an enable pin), and the first is refused with a
    // smaller figure (68 before; 66 until the copies of the cells that
    // drive pins were taken into them too, then 64 with an enable pin's
    // relay).  On Ridge and Slate the same designs take as many cells as
    // before; the second is refused on SL2064J68 for its three output
    // enables.  The first names two operands of its parity of 8 twice:
    // the compile with its parities rewritten over the operands left,
    // tried where the usual one is refused, fits Basalt in 42.  Weighed
    // against the usual compile's fit too, it takes 28 on Ridge and Slate,
    // and the second 48 on Basalt.
    {"cells of one function beside a parity on Basalt", "copiesparity66", nullptr, {}, {kBS1064J44}, "", 42},
    {"cells of one function beside a parity on Ridge and Slate",
     "copiesparity66",
     nullptr,
     {},
     {kRG3064J84, kSL2064J68},
     "",
     28},
    {"cells of one function beside an enable's relay on Basalt",
     "copiesrelay60",
     nullptr,
     {},
     {kBS1064J44},
     "",
     48},
    {"cells of one function beside two enable pins on Ridge",
     "copiesrelay60",
     nullptr,
     {},
     {kRG3064J84},
     "",
     33},
    {"three output enables of two pins on Slate",
     "copiesrelay60",
     nullptr,
     {},
     {kSL2064J68},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', "
     "'oe1' and the enable of 't1'"},
    // Whether a Basalt design is near its part's size, and weighed in every
    // form, is judged by its cells before such copies were taken as one:
    // with the chains cut it fits below three quarters of the part (40),
    // and the flattened form, weighed as before, takes 37.
    {"copies taken as one, every form still weighed on Basalt",
     "formscopies37",
     nullptr,
     {},
     {kBS1064J44},
     "",
     37},
    // A global clock that also enables an output or clears a register, a
    // global clear that also enables an output: the enable or clear reads
    // it through the macrocell's own term, or on Slate through a pin pair,
    // on Basalt through a relay cell.
    {"clock that enables an output",
     "top",
     kClockAsEnable,
     kClocked,
     {kRG1116J28, kRG1064J84, kSL2064J68, kBS1064J44}},
    {"clock that clears a register",
     "clock_as_clear",
     nullptr,
     kClocked,
     {kRG1116J28, kSL2064J68, kBS1064J44}},
    {"clear that enables an output", "top", kClearAsEnable, kClocked, {kRG1116J28, kSL2064J68, kBS1064J44}},
    {"clock inverted after simplifying",
     "top",
     kClockInvertedAfterSimplifying,
     kClocked,
     {kRG2016D24, kRG1116J28, kSL2064J68, kBS1064J44, kBW0610D24}},
    // The same through multi-level synthesis, which promotes the pins to
    // global lines by itself as well.
    {"clock that enables an output, multi-level",
     "top",
     kClockAsEnable,
     kClocked,
     {kRG1116J28, kRG1064J84, kSL2064J68, kBS1064J44},
     "",
     0,
     kMultiLevel},
    {"clock that clears a register, multi-level",
     "clock_as_clear",
     nullptr,
     kClocked,
     {kRG1116J28, kSL2064J68, kBS1064J44},
     "",
     0,
     kMultiLevel},
    {"clear that enables an output, multi-level",
     "top",
     kClearAsEnable,
     kClocked,
     {kRG1116J28, kSL2064J68, kBS1064J44},
     "",
     0,
     kMultiLevel},
    {"clock inverted after simplifying, multi-level",
     "top",
     kClockInvertedAfterSimplifying,
     kClocked,
     {kRG2016D24, kRG1116J28, kSL2064J68, kBS1064J44, kBW0610D24},
     "",
     0,
     kMultiLevel},
    // A register clocked by a pin and cleared by its complement once an
    // XOR tree cancels out, on the Ridge parts with dedicated inputs.
    {"clock pin that clears inverted",
     "promoted_clear1",
     nullptr,
     {},
     {kRG1116J28, kRG2016D24, kRG1032J44, kRG1164J68},
     "",
     1},
    {"clock pin that clears inverted, multi-level",
     "promoted_clear1",
     nullptr,
     {},
     {kRG1116J28, kRG2016D24, kRG1032J44, kRG1164J68},
     "",
     1,
     kMultiLevel},
    // A register built inverted for its preset drives a bidirectional pin,
    // and its clear, two product terms, takes a cell of its own that reads
    // a register loaded from that pin: the clear's cell, separated while
    // the pin's cell was still grouped, reached the pin before its input
    // half was made, and the design was refused as using a tri-state
    // buffer as logic.
    {"inverted register's wide clear reading its own bidirectional pin",
     "inverted_clear_bidir2",
     nullptr,
     {},
     kBarrow},
    {"inverted register's wide clear reading its own bidirectional pin, multi-level",
     "inverted_clear_bidir2",
     nullptr,
     {},
     kBarrow,
     "",
     0,
     kMultiLevel},
    {"tri-state output read across LABs", "top", kTriReadAcrossLabs, {}, {kBW0948J68}},
    {"tri-state register read across LABs", "top", kTriRegisterReadAcrossLabs, kClocked, {kBW0948J68}},
    {"tri-state latch read across LABs", "top", kTriLatchReadAcrossLabs, {}, {kBW0948J68}},
    {"tri-state register read by every output", "top", kTriRegisterReadEverywhere, kClocked, {kBW0948J68}},
    {"expander of an old sum", "top", kExpanderOfAnOldSum, kClocked, {kBS1064J44}},
    {"a product term of hundreds of expanders", "wideterm12", nullptr, {}, {kBS1064J44}},
    {"an inverted sum of wide terms", "top", kInvertedSumOfWideTerms, {}, {kBS1064J44}},
    {"borrow of a parity", "top", kBorrowOfAParity, {}, {kBW0610J28}},
    {"two clocks beside two enables",
     "top",
     kTwoClocksTwoEnables,
     {{"CLK", "C2"}, {}},
     {kSL2064J68, kSL2128J84}},
    // Parities on the macrocells' XOR: 6 cells for 16 inputs where cells of
    // three operands took 7 (8 on Basalt), 3 for the register's 9 operands.
    {"parity of 16 on the macrocells' XOR",
     "top",
     kParity16,
     {},
     {kRG1032J44, kRG1164J68, kSL2064J68},
     "",
     6},
    {"parity of 16 without the XOR", "top", kParity16, {}, {kBW0948J68, kBS1064J44}},
    // The held registers are GND and take no cell: 4 logic cells, where
    // they were 7 (on Barrow, whose registers are left as written unless
    // the user asks, with register optimization on).
    {"registers held at their power-up 0",
     "top",
     kHeldRegisters,
     kClocked,
     {kRG1064J84, kSL2128J84, kBS1064J44},
     "",
     4},
    {"registers held at their power-up 0, optimized on Barrow",
     "top",
     kHeldRegisters,
     kClocked,
     {kBW0610D24},
     "",
     4,
     "\nLOGIC_OPTIONS\nBEGIN\n\t\"|\" : REGISTER_OPTIMIZATION = ON;\nEND;\n"},
    // s[3] is read as the complement of s[4]'s cell: 6 cells, where they
    // were 7.
    {"complementary sum bits on the macrocells' XOR",
     "top",
     kComplementSumBits,
     {},
     {kRG1032J44, kSL2064J68},
     "",
     6},
    // o0 = s[4] # s[3] is 1: 5 cells on the macrocells' XOR (7 where its
    // product read both), and 7 on Basalt, where o0's cell read the sum
    // bits' carries as an OR that is 1 (8).
    // r6 is held at 0, found only as the product-term passes run: the run
    // without that step is weighed, 26 cells (27 with r6 made GND late).
    {"a register found held late in synthesis", "held_late26", nullptr, {}, {kRG1164J68}, "", 26},
    // r9 loads GND: it is folded to GND before the parities reading it
    // are built, 36 cells (37 with r9 made GND late).
    {"a register held before its readers are built", "held_early36", nullptr, {}, {kSL2064J68}, "", 36},
    {"complementary sum bits read in one product",
     "top",
     kComplementSumBitsTogether.c_str(),
     {},
     {kRG1116J28, kRG1032J44, kSL2064J68},
     "",
     5},
    {"complementary sum bits read in one product, without the XOR",
     "top",
     kComplementSumBitsTogether.c_str(),
     {},
     {kBS1064J44},
     "",
     7},
    // A pin's cell that is 0 over cells other logic reads keeps its logic:
    // taken as GND it freed none and the compile took 60 cells.  The
    // compiles weighed against its fit take 49.
    {"a constant pin cell that frees no cell", "constant_pin59", nullptr, {}, {kBS1064J44}, "", 49},
    // Sums over the comparison n7 are 0 only through cells of one product
    // term that each of their terms reads beside that term's literals:
    // made GND, n7 and the parity under it go, 11 cells (16 with them).
    {"sums that are 0 through cells of one product term", "zero_sum11", nullptr, {}, {kBS1064J44}, "", 11},
    // Parities of two signals beside functions of others (x $ y $ g): the
    // rebuild plans them on Basalt in a form weighed of its own, which
    // fits these in 25 and 49 logic cells (31 and 54 without).
    {"parities of two beside other logic, weighed with pairs", "pairs25", nullptr, {}, {kBS1064J44}, "", 25},
    {"parities of two beside other logic near the part, weighed with pairs",
     "pairs49",
     nullptr,
     {},
     {kBS1064J44},
     "",
     49},
    // Parities XOR gates of their own operands: the form weighed with pairs
    // splits each as the XOR over the gate's cell (60 logic cells before;
    // a register's slot of one product term once took the XOR's two and
    // stopped the assembler).
    {"parities XOR gates of their operands, split in the form weighed with pairs",
     "xor_split52",
     nullptr,
     {},
     {kBS1064J44},
     "",
     52},
    // Parities over sum bits and gates (n12) read as a parity XOR a gate
    // wider than a cell's five product terms: split over that gate's cells
    // where that leaves fewer macrocells, 26 logic cells (31 before).
    {"a parity XOR a gate wider than a cell, split in the form weighed with pairs",
     "xor_wide_split26",
     nullptr,
     {},
     {kBS1064J44},
     "",
     26},
    // Parities XOR wide gates that the first rebuild splits into fewer
    // macrocells, where the copies taken after and the rebuild run again
    // then leave more (47 against 42 in the partition, 55 against 48):
    // weighed once the preprocessing is done, 44 and 48 (45 and 49 before).
    {"wide splits weighed after the copies are taken", "wide_weighed44", nullptr, {}, {kBS1064J44}, "", 44},
    {"wide splits weighed after the copies are taken, open drain",
     "wide_weighed48",
     nullptr,
     {},
     {kBS1064J44},
     "",
     48},
    // A parity over n0 $ n9 $ i4 (n0 and n9 pin cells, parities of 7 and
    // 3): read over those cells, the difference bits s1x0 and s1x1 share
    // one XOR cell where they shared a cascade of three, 51 (53 before).
    {"a parity over the parity cells of pins", "kept_parities51", nullptr, {}, {kBS1064J44}, "", 51},
    // The pins' parity cells read wherever the rebuild's count saved two
    // cells took 53 (50 without); read in a trial of the settled run,
    // weighed by its placed cells, 49.
    {"the pins' parity cells read in a trial of the settled run",
     "kept_trial49",
     nullptr,
     {},
     {kBS1064J44},
     "",
     49},
    // Deep logic kept as buffers, placed in fewer cells, is fitted
    // quietly first: the fit that followed started from the records that
    // quiet fit had rewritten and refused it ('oe0' reached no peripheral
    // line); from the partition's own records it compiles in 51.
    {"the fit after a quiet fit that took the design", "trial_restore51", nullptr, {}, {kBS1064J44}, "", 51},
    // Refused in every form at 64 logic cells and the relay that takes
    // oe0 to the enable lines (65); the settled run tried with the pins'
    // parity cells read is placed in 63 and fits: 64 with the relay.
    {"the pins' parity cells read in a trial of a refused settled run",
     "kept_refused64",
     nullptr,
     {},
     {kBS1064J44},
     "",
     64},
    // A register held at 0 found late beside a SOFT buffer made an
    // expander: without the step alone 29, without the rule as well 32.
    {"a held register beside a SOFT buffer made an expander",
     "held_softs29",
     nullptr,
     {},
     {kSL2064J68},
     "",
     29},
    // A register held at 0 found late, weighed without the rule in the
    // form of fewest cells (flattened, chains cut): 48, 50 with it GND.
    {"a held register in the flattened form", "held_flat48", nullptr, {}, {kBS1064J44}, "", 48},
    // Registers held at 0 read by parities: flattened without the rule,
    // its chains cut, 36; 39 where only the usual buffers went without it;
    // 34 with the compiles weighed against that fit.
    {"held registers read by parities", "held_parities36", nullptr, {}, {kSL2064J68}, "", 34},
    {"parity into a register on the macrocells' XOR",
     "top",
     kParityIntoRegister,
     kClocked,
     {kRG1032J44, kSL2064J68},
     "",
     3},
    {"parity into a register without the XOR",
     "top",
     kParityIntoRegister,
     kClocked,
     {kBW0948J68, kBS1064J44}},
    {"an XOR tree whose operands cancel, without the XOR", "top", kCancellingXorTree, {}, kBarrow, "", 4},
    {"a parity under a difference's ANDs, without the XOR",
     "top",
     kParityUnderDifferenceAnds,
     {},
     {kBW0610D24, kBW0610J28},
     "",
     16},
    {"a parity of a comparison in sum bits, without the XOR",
     "top",
     kParityOfComparisonInSums,
     {},
     {kBW0948J68},
     "",
     30},
    {"registers clocked by parities, without the XOR", "top", kParityClocks, {}, kBarrow, "", 5},
    {"a register clocked by a parity in a random netlist",
     "parityclock13",
     nullptr,
     {},
     {kBW0610D24},
     "",
     13},
    // Carry chains cut at every bit, weighed where the chains as built are
    // refused: the carries of 4-bit sums are cells of their own where their
    // readers cannot take them, not wide sums copied flattened into every
    // sum bit above (19 cells of 16 and 17 of 16 as built).
    {"a 4-bit sum's carries in a random netlist", "carries14", nullptr, {}, {kBW0610D24}, "", 14},
    {"a 4-bit sum's carries beside tri-state outputs", "carrytri14", nullptr, {}, {kBW0610J28}, "", 14},
    // Comparisons on Ridge whose chains as built make 69 macrocells of 64;
    // cut at every bit, 31 logic cells.
    {"comparisons whose chains fit only cut", "cmpchains31", nullptr, {}, {kRG1164Q100}, "", 31},
    // Sums over gates and registers whose bits, buffered, are cells of
    // their own: the compile settles on 50 logic cells of 48.  The settled
    // run tried once more with the bits unbuffered, which synthesis folds
    // into their readers, fits in 47.
    {"sums whose bits fold into their readers", "opbits47", nullptr, {}, {kBW0948J68}, "", 47},
    // Comparisons beside registers, refused for its macrocells: with the
    // comparisons' bits unbuffered it takes a logic cell more, so the
    // settled run goes once more as it ran and its refusal stands.
    {"comparisons whose unbuffered bits do no better, refused",
     "opbits_refused65",
     nullptr,
     {},
     {kRG1164J68},
     "Error: The design needs 65 macrocells, for its 40 logic cells and the 25 inputs that the dedicated "
     "inputs do "
     "not take, but the part has 64"},
    {"readers of a parity's flattened cells that cancel them",
     "cancelled_parity8",
     nullptr,
     {},
     {kBW0610D24},
     "",
     8},
    // A parity an output reads whole and another parity reads as an
    // operand, over sum bits: flattened into the outer parity it took 33
    // cells of 32; as a cell the outer parity reads, 22.
    {"a parity of a parity an output reads", "nested_parity22", nullptr, {}, {kRG1032J44}, "", 22},
    // A 4-bit inequality read by five gates, flattened into each: 27
    // cells; as a cell of its own, 8.  The comparison is a cell of its own
    // only with every tree's buffers (near the part's size and after a
    // refusal): in a first run that buffer made more designs larger than
    // it made smaller, so this one, far from the part's size, keeps 27.
    {"an inequality of words that five gates read", "unequal_words8", nullptr, {}, {kBS1064J44}, "", 27},
    // A random netlist's inequality of registers and inputs, read by a
    // comparison, a latch and an OR: refused at 75 logic cells of 64; with
    // the inequality a cell of its own, 50.
    {"an inequality of registers that three gates read", "unequal_regs50", nullptr, {}, {kBS1064J44}, "", 50},
    // Every XOR tree's buffers take a shared comparison of words or a
    // nested parity as a cell of its own beside them; the trees' buffers
    // alone, weighed too, take fewer cells: 48, 58 and 34 where only the
    // former were weighed.  The second takes 46 with the compiles weighed
    // against its fit (shared logic kept, parities that cancel rewritten).
    {"every tree's buffers without a comparison's", "trees_alone38", nullptr, {}, {kBS1064J44}, "", 38},
    {"every tree's buffers without a nested parity's",
     "nested_beside_trees55",
     nullptr,
     {},
     {kBS1064J44},
     "",
     46},
    {"every tree's buffers without a nested parity's, Ridge",
     "trees_alone_ridge33",
     nullptr,
     {},
     {kRG1164J68},
     "",
     33},
    // Products that read a cell and its copy, or two equal registers, in
    // opposite senses (0) kept the copy its own cell: the first was refused
    // at 65 logic cells of 64, the second took 25.  The first takes 56
    // with the compiles weighed against its fit (shared logic kept,
    // parities that cancel rewritten).
    {"a cell and its copy read against each other", "against_copies64", nullptr, {}, {kBS1064J44}, "", 56},
    {"equal registers a difference reads against each other",
     "against_registers22",
     nullptr,
     {},
     {kBS1064J44},
     "",
     22},
    // Every product of n8's sum reads two equal registers against each
    // other: dropped, the sum reads GND (a sum of none has no product term
    // to program, and the compile failed).
    {"a sum whose every product reads equal registers against each other",
     "against_gnd29",
     nullptr,
     {},
     {kBS1064J44},
     "",
     29},
    // Equal registers taken as one put a Basalt design under three
    // quarters of the part, where only the cascades were weighed: it took
    // 38 logic cells in its first form (36 before the registers were taken).
    {"equal registers taken as one, every form still weighed",
     "register_share35",
     nullptr,
     {},
     {kBS1064J44},
     "",
     35},
    // A Basalt pin takes its cell's output as it is, so a cell that drives
    // a pin is never taken into its copy; its buried copies were then left
    // beside it (four of them, 39 logic cells), where they can be taken
    // into it.
    {"buried copies of the cells that drive Basalt pins", "pin_copies31", nullptr, {}, {kBS1064J44}, "", 31},
    // 65 logic cells as built and 89 flattened; with its carry and compare
    // chains cut it fills the part (refused at 66 before the copies of the
    // cells that drive pins were taken into them).
    {"chains cut after both forms are too large on Basalt", "flatcut64", nullptr, {}, {kBS1064J44}, "", 64},
    // Buried copies of io0's cell (20) and of a pin's cell (41) taken into
    // them hid parities from the rebuild that runs after (22 and 42 logic
    // cells): the preprocessing weighs the design without them.
    {"a pin's copies weighed against the rebuild after them",
     "pin_copies_weighed20",
     nullptr,
     {},
     {kBS1064J44},
     "",
     20},
    {"a pin's copies weighed, a design of every kind",
     "pin_copies_weighed41",
     nullptr,
     {},
     {kBS1064J44},
     "",
     41},
    // Refused as built and with every tree's buffers, it fit flattened
    // (58 logic cells with its chains cut), and the cascades, which a
    // refusal of the flattened form goes on to, were never run; weighed
    // against that fit they take 51.
    {"the cascades weighed against a flattened fit", "flat_cascades51", nullptr, {}, {kBS1064J44}, "", 51},
    // With a pin's copy taken, its first form filled the part's 64
    // macrocells, and the relay oe1's enable needs (the global
    // output-enable pin is oe0's) made 65: the form counts the relay and
    // the compile goes on to every tree's buffers.
    {"an enable's relay counted in the part's size", "enable_relay62", nullptr, {}, {kBS1064J44}, "", 62},
    // On Basalt each register's pair became a sum over its parity beside
    // that signal, where the partitioner's rebuild built the parity again
    // over its other signals: 46 logic cells.  With every tree's buffers,
    // weighed near the part's size, the parities are buffers the registers
    // read, and the design takes 24 (multi-level synthesis 22).
    {"every register kind beside a shared parity's own signals",
     "register_kinds24",
     nullptr,
     kClocked,
     {kBS1064J44},
     "",
     24},
    // Below half the part too, a parity beside one of its own operands is
    // a buffer: each register took 7 logic cells with its parity (14),
    // and takes 4 (8).
    {"registers beside their parities' own signals, below half the part",
     "top",
     kRegistersBesideOwnSignals,
     kClocked,
     {kBS1064J44},
     "",
     8},
    // r13 reads the parity n8 of four at J beside its K over one of n8's
    // operands: 62 logic cells with the parity built again in the
    // register's sum, 54 with it a buffer the register reads.
    {"a JK register beside its parity's operand", "register_parity54", nullptr, {}, {kBS1064J44}, "", 54},
    // A read-back that more cells read than a row holds beside its driver
    // takes a relay on a full part too: the partitioner counts it, and the
    // refusal names the pin with both figures.
    {"a read-back's relay on a full part",
     "top",
     kReadbackOnFullPart,
     kClocked,
     {kBS1064J44},
     "Error: Line 16, File {tdf}: The read-back of bidirectional pin 'io' has 33 readers, more than the 31 "
     "cells its driver's row holds "
     "beside the driver, and reaches the other rows only through a logic cell: with it the design needs 65 "
     "logic "
     "cells, but the part has 64"},
    // Every tree's buffers read io1 back in 11 cells, for which the fitter
    // adds a relay while the part has room, and won by the partition's
    // count (48 against the usual buffers' 48) to take 51 logic cells: the
    // forms are weighed with those relays, and the usual buffers take 50.
    {"a read-back's relay weighed with the forms", "readback_forms50", nullptr, {}, {kBS1064J44}, "", 50},
    // Designs that fit in half their part or more are weighed in every
    // form and with their chains cut.  Below three quarters of the part
    // these kept their first forms: on Basalt, where a register held at 0
    // became GND (29 and 37 logic cells), and on Ridge, where a SOFT buffer
    // became an expander (32).
    {"half the part, every form weighed", "half_forms24", nullptr, {}, {kBS1064J44}, "", 24},
    {"half the part, the chains cut weighed", "half_chains31", nullptr, {}, {kBS1064J44}, "", 31},
    {"half the part, every form weighed on Ridge", "half_ridge28", nullptr, {}, {kRG1164J68}, "", 28},
    // It fits with a SOFT buffer made an expander (38 logic cells) and is
    // refused with its chains cut: that refusal sends the compile back to
    // the chains as built, not to a compile without the step, which fits
    // in no form.
    {"a fit with buffers as expanders, refused with its chains cut",
     "softs_chains38",
     nullptr,
     {},
     {kRG1164J68},
     "",
     38},
    // Refused in every form with a SOFT buffer made an expander (43 logic
    // cells and 23 inputs beyond the dedicated ones, 66 macrocells of 64):
    // the compile starts again without the step, and fits.
    {"refused in every form with buffers as expanders, a fit without them",
     "softs_restart41",
     nullptr,
     {},
     {kRG1164J68},
     "",
     41},
    // Refused in its first form, every tree's buffers and flattened (81,
    // 81 and 67 logic cells of 64): the flattened refusal stood, and the
    // cascades of its parities, not yet tried, fit.
    {"refused in every form but the cascades, tried before a refusal stands",
     "cascades_last48",
     nullptr,
     {},
     {kBS1064J44},
     "",
     48},
    // Refused in every form: the first and every tree's buffers take 72
    // logic cells, flattened 76, the cascades 79; the refusal is the
    // first form's (it was the cascades', 73 with the chains cut).  With
    // the copies of the cells that drive pins taken into them, the first
    // form takes 70; the compile with its parities rewritten over the
    // operands that do not cancel, tried before the refusal stands, needs
    // 68, whose refusal stood.  With the bits of its sums and comparisons
    // unbuffered, in a trial of that settled run, it takes 60 and compiles.
    {"refused in every form, with the figures of the form of fewest cells",
     "refused_fewest72",
     nullptr,
     {},
     {kBS1064J44},
     "",
     60},
    // Multi-level synthesis: three of an XOR's four operands cancel out.
    {"an XOR whose split finds a constant half", "xorhalf2", nullptr, {}, {kRG1116J28}, "", 2, kMultiLevel},
    // Two of an XOR's four operands are equal: the XOR of the other two is
    // fitted again from the bound it started with.
    {"an XOR fitted again once a constant half is dropped",
     "xorhalf_refit2",
     nullptr,
     {},
     {kRG1116J28},
     "",
     2,
     kMultiLevel},
    // The same within a larger netlist, which then needs more global output
    // enables than the part has pins for: refused for that alone.
    {"an XOR fitted again once a constant half is dropped, enables refused",
     "xorhalf_oe40",
     nullptr,
     {},
     {kSL2128J84},
     "Error: The design needs 4 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', "
     "'oe1', the enable of 't2' and 1 more",
     0,
     kMultiLevel},
    // Multi-level synthesis: an XOR split whose half in the complement is a
    // macrocell of its own, which the pair's total must count.
    {"an XOR split with a half on a macrocell of its own",
     "xorowncell8",
     nullptr,
     {},
     {kSL2064J68},
     "",
     8,
     kMultiLevel},
    // Multi-level synthesis: macrocells turned into product terms, copied
    // for their users, are no macrocells that absorb expanders.
    {"macrocells turned into product terms their users copy",
     "ptermcopies15",
     nullptr,
     {},
     {kSL2128J84},
     "",
     15,
     kMultiLevel},
    // Multi-level synthesis: a latch always enabled becomes a macrocell of
    // its data, which it alone reads.
    {"a latch always enabled reading its data alone",
     "latchdata2",
     nullptr,
     {},
     {kRG1116J28},
     "",
     2,
     kMultiLevel},
    // Multi-level synthesis: an XOR on a macrocell of its own, read through
    // a buffer by one half of another XOR, is one product term there.
    {"an XOR half reading a macrocell through a buffer",
     "xorbufhalf10",
     nullptr,
     {},
     {kRG1116J28},
     "",
     10,
     kMultiLevel},
    // Multi-level synthesis: an open-drain output's enable is the complement
    // of another output's cell, read through a buffer whose fit delivers
    // its complement.
    {"an enable read inverted through a complemented buffer",
     "inverted_enable3",
     nullptr,
     {},
     {kRG1032J44, kRG2016D24, kRG1164J68},
     "",
     3,
     kMultiLevel},
    // A register that its own edge brings under its clear: the chip clears
    // it at once, and the Slate enable pass reads it as 0 wherever its
    // clear acts, so its enable with i4 is i4 alone.  The check's models
    // clear it within the step too (they once held it at 1 for the step and
    // called the chip wrong).
    {"a register cleared within the step its edge sets it", "selfclear_enable4", nullptr, {}, {kSL2064J68}},
    // Enables equal only by their logic: one always on needs no pin, and
    // the cells only it read are read by nothing once it is the constant.
    {"an enable constant by its logic", "constant_enable30", nullptr, {}, {kSL2064J68, kSL2128J84}},
    {"an enable constant by its logic over cells of its own",
     "unread_enable31",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    {"an enable pin and its complement", "top", kPinAndItsComplement, {}, {kSL2064J68, kSL2128J84}},
    {"an enable pin, its complement and logic",
     "top",
     kComplementBesidePinAndLogic,
     {},
     {kSL2064J68, kSL2128J84},
     "Error: Line 3, File {tdf}: The design needs 3 global output enables, but the part has 2 pins for "
     "global output enables: 'c', the "
     "complement of 'c' and the enable of 't2'"},
    // Enables equal only through register state: registers held at their
    // power-up value by their own logic, and registers equal at every step.
    {"an enable constant by a held register", "top", kHeldRegisterEnable, kClocked, {kSL2064J68, kSL2128J84}},
    {"enables of equal registers", "top", kEqualRegisterEnables, kClocked, {kSL2064J68, kSL2128J84}},
    {"enables of registers on two clocks",
     "top",
     kRegisterEnablesOnTwoClocks,
     {{"CLK", "C2"}, {}},
     {kSL2064J68, kSL2128J84},
     "Error: Line 3, File {tdf}: The design needs 3 global output enables, but the part has 2 pins for "
     "global output enables: 'oe0', the "
     "enable of 't1' and the enable of 't2'"},
    {"enables held by registers that load each other",
     "held_enable24",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    {"open-drain outputs of equal registers", "duplicate_enable25", nullptr, {}, {kSL2064J68, kSL2128J84}},
    // Registers held whatever their clear: the figure of a refusal counts
    // the enables the held registers leave.
    {"enables held by registers with a clear too wide to read",
     "top",
     kHeldBesideAWideClear,
     kClocked,
     {kSL2064J68, kSL2128J84}},
    {"enables held by a register cleared whenever it would load 1",
     "held_clear15",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    // t1's enable reads o4, an output that buffers the bidirectional pin
    // io0, beside io0 itself: read through the output, it is always on,
    // and oe1 and t0's enable take the two pins.
    {"an enable constant only through an output that buffers a pin",
     "buffered_enable24",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    // t0's and t1's enables read io0 beside o0 = !io0, an output cell of
    // the bidirectional pin's complement: both are always on, and oe1
    // takes one of the two pins.
    {"enables constant over a bidirectional pin and its complement",
     "inverted_pin_enable6",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    // t0's enable is s0x[0], whose cell drives io2 and carries its name:
    // that cell becomes the output pin that feeds a global enable pin, and
    // it takes a pin name of its own, so that the fit names no two pins
    // alike and the pins connected on the board are the pair alone.
    {"an enable from a cell named after a bidirectional pin",
     "bidir_named_enable",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    {"a refusal counting the enables held registers leave",
     "held_enable30",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84},
     "Error: The design needs 4 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', the "
     "enable of 't0', the enable of 't1' and 1 more"},
    // Enables that differ only in a rare step (a bidirectional pin read back
    // while driven from outside, or the first cycles from power-up): three
    // functions for the two pins.
    {"enables apart only while a bidirectional pin is driven",
     "bidir_enable10",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', the "
     "enable of 't0' and the enable of 't1'"},
    {"open-drain enables apart only in the first cycles",
     "opendrain_start58",
     nullptr,
     {},
     {kSL2128J84},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "the enable "
     "of 'od0', the enable of 'od1' and the enable of 'od2'"},
    // A register NOT-gate push-back inverts powers up high in the chip:
    // enables that read it are counted from that power-up, where those of
    // t1 and t2 are always on.
    {"enables on from power-up through a register inverted by push-back",
     "pushback_enables",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', "
     "'oe1' and the enable of 't4'"},
    {"enables on from power-up through a register inverted by push-back, in a random design",
     "pushback_start48",
     nullptr,
     {},
     {kSL2064J68},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', "
     "'oe1' and the enable of 't0'"},
    {"an open-drain enable on from power-up through a register inverted by push-back",
     "pushback_opendrain81",
     nullptr,
     {},
     {kSL2128J84},
     "Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: "
     "the enable "
     "of 'od1', the enable of 'od2' and the enable of 'od3'"},
    // Only one of a register's copies inverted: the enables read the others.
    {"enables through the copies of a register that push-back left uninverted",
     "pushback_copies28",
     nullptr,
     {},
     {kSL2064J68},
     "Error: The design needs 4 global output enables, but the part has 2 pins for global output enables: "
     "'oe0', the "
     "enable of 't0', the enable of 't1' and 1 more"},
    // A JK register clocked by its own output never leaves its power-up
    // 0, which holds t0's and t1's enables on: oe0 alone takes a global
    // pin (refused before for three enables).
    {"enables held on by a register clocking itself",
     "self_clocked12",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    {"registers clocking themselves beside enables",
     "top",
     kSelfClockedEnables,
     {},
     {kSL2064J68, kSL2128J84, kRG1164J68, kBS1064J44}},
    // Open-drain outputs of registers that load one function of more
    // signals than the partitioner's tables take: compared as written,
    // the registers are equal and their enables share one pair (refused
    // before for three enables, at 0.9 of SL2064J68).
    {"open-drain outputs of equal registers of wide data", "wide_equal_enables45", nullptr, {}, {kSL2064J68}},
    {"open-drain outputs of equal registers of wide data, a second design",
     "wide_equal_enables47",
     nullptr,
     {},
     {kSL2064J68}},
    // Enables equal only once equal registers are taken as one, over more
    // signals than the partitioner's tables take (two bits of a
    // difference, both the borrow out of the bit below), and enables held
    // on by a register's clear, which acts wherever they would read it 1:
    // both refused before for three enables of the two pins.
    {"open-drain enables of one borrow over equal registers",
     "borrow_enables32",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    {"enables held on by a register's clear", "cleared_enables17", nullptr, {}, {kSL2064J68, kSL2128J84}},
    // Enables of one function where one reads a tri-state output's own
    // cell (its data, a comparison) through an expander: the array takes
    // the macrocell's logic, so the enables are one and share a pair.
    {"enables of one function over a tri-state output's cell",
     "tristate_enables9",
     nullptr,
     {},
     {kSL2064J68, kSL2128J84}},
    {"latches kept apart from the global clock's registers", "mixed_clocks58", nullptr, {}, {kSL2128J84}},
    // A LAB-input multiplexer takes a line into its LAB on two inputs only:
    // LABs at their full count of distinct inputs need not route where
    // another placement of the same cells does.
    {"LABs within the limits the router's failures lowered", "lab_paths105", nullptr, {}, {kSL2128J84}},
    // Every shareable expander of the part in use: the search needs more
    // coolings than elsewhere to keep each LAB within 16, and a signal
    // whose path into a LAB was taken lowers that LAB's limit (not the
    // limit of the LAB it comes from) before the next router try.
    {"every expander, paths into a LAB taken", "full_expanders63", nullptr, {}, {kSL2064J68}},
    // The router found a signal's path into a LAB taken: the limit lowered
    // for the next try is that LAB's.
    {"a path into a LAB taken", "lab_paths106", nullptr, {}, {kSL2128J84}},
    // Every LAB within its figures from the first router try, but each line
    // enters a LAB on one input multiplexer, fixed by the macrocell or pin
    // it comes from: the router gives every output a pin only at the 14th
    // placement, past the tries of the attempts before the last.
    {"outputs given pins after many router tries", "router_tries63", nullptr, {}, {kSL2064J68}},
    // The cells' own expanders, the inputs on I/O cells and the shared
    // expanders fill the part's 64: the annealing froze one expander over,
    // and the exhaustive search, trying the LABs in their order, ran out of
    // steps; tried the LABs of fewer expanders first, it places the units
    // at once.
    {"every LAB's expanders full, the cells of many expanders spread",
     "spread_expanders61",
     nullptr,
     {},
     {kSL2064J68}},
    // Five enables of logic, each sent out by a pin and brought back by
    // another: only two come back, so the five are the shortage, and the
    // pins of the three beyond are no part of the pins' figure.
    {"open-drain enables beyond the global enable pins",
     "od_enables61",
     nullptr,
     {},
     {kSL2128J84},
     "Error: The design needs 5 global output enables, but the part has 2 pins for global output enables: "
     "the enable "
     "of 'od0', the enable of 'od1', the enable of 'od2' and 2 more"},
    // A latch always enabled becomes a buffer, which the expander
    // balancer's simplification of the flattened synthesis leaves read by
    // no cell: the buffer was placed on no chip and the partitioner
    // stopped with an internal error.  The design is refused for its
    // enables.
    {"a buffer the balancer leaves unread",
     "latchbuffer92",
     nullptr,
     {},
     {kSL2128J84},
     "Error: The design needs 8 global output enables, but the part has 2 pins for global output enables: "
     "'oe1', the "
     "enable of 't1', the enable of 't2' and 5 more"},
    // An open-drain output enabled by an XOR of three gates: flattened into
    // the enable's one product term it took 5 buried cells and 8 expanders
    // (10 logic cells on RG2016D24, 8 on the other Ridge parts, 9 on Slate
    // and Barrow); the XOR as a cell of its own, which the enable reads,
    // takes 6, 7 on Slate and 8 on Barrow.
    {"an XOR of gates enabling an open-drain output",
     "oe_xor_gates9",
     nullptr,
     {},
     {kRG2016D24, kRG1032J44, kRG1116J28, kRG1164J68},
     "",
     6},
    {"an XOR of gates enabling an open-drain output, Slate and Barrow",
     "oe_xor_gates9",
     nullptr,
     {},
     {kSL2064J68, kBW0948J68, kBW0610D24},
     "",
     8},
    // An XNOR of four whose operands n18 and s1x[0] are always equal: a
    // split of the XNOR puts the two in a group of their own, nested in a
    // group of an outer split, and finds that half constant; the group
    // released the half's fanins, which the XNOR still reads, so they were
    // deleted under it, and the compile ended in an internal error whose
    // dumps met the freed nodes and stopped the program without a message.
    {"a constant half found in a group of an outer XOR split",
     "xorgroup_half5",
     nullptr,
     {},
     {kSL2128J84, kSL2064J68, kRG1064J84, kRG2016D24, kRG1032J44, kRG1116J28},
     "",
     5,
     kMultiLevel},
};

struct Run {
  const Case* c;
  Part part;
};
void PrintTo(const Run& r, std::ostream* os) { *os << r.c->name << " on " << r.part.name; }

std::vector<Run> runs() {
  std::vector<Run> out;
  for (const Case& c : kCases)
    for (const Part& p : c.parts) out.push_back({&c, p});
  return out;
}

std::string first_error(const std::string& printed) {
  const std::size_t at = printed.find("rror");
  if (at == std::string::npos) return "";
  const std::size_t start = printed.rfind('\n', at) + 1;
  return printed.substr(start, printed.find('\n', at) - start);
}

// An expected refusal with the design file's path for "{tdf}" (the
// refusal is printed at its line of the design).
std::string in_dir(std::string line, const std::string& tdf) {
  for (std::size_t at = line.find("{tdf}"); at != std::string::npos; at = line.find("{tdf}"))
    line.replace(at, 5, tdf);
  return line;
}

class FitCase : public ::testing::TestWithParam<Run> {};

TEST_P(FitCase, CompilesIntoTheChipItDescribes) {
  const Case& c = *GetParam().c;
  const Part& p = GetParam().part;
  qls_test::TempDir dir;
  const std::string project = c.project;
  std::string text = c.text != nullptr ? c.text : "";
  for (const char* folder : {"/tests/pt_fit_cases/", "/tests/designs/"}) {
    const std::string path = qls_test::source_dir() + folder + project + ".tdf";
    if (text.empty() && qls_test::file_exists(path)) text = qls_test::read_file(path);
  }
  ASSERT_FALSE(text.empty());
  qls_test::write_file(dir.file(project + ".tdf"), text);
  // A design kept with its vector file (one with bidirectional pins, which
  // the vectors drive while their tri-states are off) is checked as the
  // random sweep checks its designs: the chip read back against the
  // vectors and the netlist model.
  const std::string vectors = qls_test::source_dir() + "/tests/pt_fit_cases/" + project + ".vec";
  if (c.text == nullptr && qls_test::file_exists(vectors)) {
    qls_test::write_file(dir.file(project + ".vec"), qls_test::read_file(vectors));
    const random_check::Outcome o =
        random_check::run(*random_check::part_named(p.name), dir.path(), project, c.assignments);
    // A refusal must be one the sweep counts as the design's size.
    EXPECT_EQ(random_check::result_name(o.result), std::string(c.refusal[0] != '\0' ? "refused" : "ok")) << o.detail;
    if (c.refusal[0] != '\0') {
      EXPECT_EQ(first_error(o.detail), in_dir(c.refusal, dir.file(project + ".tdf")));
    }
    if (c.most_cells > 0) {
      EXPECT_LE(o.cells, c.most_cells);
    }
    return;
  }
  qls_test::write_file(dir.file(project + ".acf"),
                       "CHIP " + project + "\nBEGIN\n\tDEVICE = " + p.name + ";\nEND;\n\n" + c.assignments);
  pt_known::expect_unless_known(p.name, std::string("fit case ") + c.name, [&] {
    const qls_test::Outcome r = qls_test::run_quellis(dir, "-c " + project);
    if (c.refusal[0] != '\0') {
      EXPECT_NE(r.status, 0);
      EXPECT_EQ(first_error(r.out), in_dir(c.refusal, dir.file(project + ".tdf")));
      return;
    }
    ASSERT_EQ(r.status, 0) << first_error(r.out);
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    qls_cnf::Design design;
    std::string error;
    ASSERT_EQ(db_begin(), 1);
    const bool read = design.read_cnf(dir.file(project + ".cnf"), &error);
    db_end();
    ASSERT_TRUE(read) << error;
    pt_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
    ASSERT_EQ(part.error(), "");
    EXPECT_EQ(pt_decode::check_compiled(part, dir.path(), project, design, c.stimulus, kCycles), "");
    if (c.most_cells > 0) {
      const std::string report = qls_test::read_file(dir.file(project + ".rpt"));
      const std::size_t at = report.find("Total logic cells required:");
      ASSERT_NE(at, std::string::npos);
      EXPECT_LE(std::atoi(report.c_str() + at + std::strlen("Total logic cells required:")), c.most_cells);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(ProductTermParts, FitCase, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<Run>& i) {
                           std::string n = std::string(i.param.c->name) + "_" + i.param.part.name;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// A compile restarted at the partitioner after an assignment that only the
// fitter reads (smart recompiling) builds the chip the whole compile
// built.  The restart takes up the saved synthesis only where it is the
// compile's first run; a synthesis kept by weighing it against the runs
// before (the chains cut, the parities as cascades) is compiled again
// whole, since the weighing may end otherwise with the new assignment.
// Once that restart weighed the saved cut chains as if they were built so,
// and went back to the chains as built, refused (carries14: 19 logic cells
// of 16; oe_lines64: a column line short), or built another chip than the
// whole compile (labinputs14, xorregs53, mixed_clocks58).
struct RestartRow {
  const char* project;
  const char* part;
  bool takes_up_saved_synthesis;  // the first run's: the restart reads it
};
void PrintTo(const RestartRow& r, std::ostream* os) { *os << r.project << " on " << r.part; }

const RestartRow kRestartRows[] = {
    {"carries14", "BW0610D24", false},       // Barrow, the carry chain kept cut
    {"carrytri14", "BW0610J28", false},      // Barrow, the same beside tri-state outputs
    {"opbits47", "BW0948J68", false},        // Barrow, the sums' bits unbuffered in a trial
    {"toggles9", "BW0948J68", true},         // Barrow, no chain or parity weighed
    {"labinputs14", "BW0610J28", false},     // Barrow, a LAB's inputs full
    {"parities34", "BS1064J44", false},      // Basalt, parity operands kept as buffers, every form weighed
    {"xorregs53", "BS1064J44", false},       // Basalt, parities of gates into registers
    {"oe_lines64", "BS1064J44", false},      // Basalt, a full part's enables and column lines
    {"oe_xor_gates9", "SL2064J68", true},    // Slate, an XOR kept as a cell
    {"ridgewider27", "RG1064J84", false},    // Ridge, every tree's buffers weighed and kept
    {"mixed_clocks58", "SL2128J84", false},  // Slate, a synthesis of a later run
};

class FitCaseRestart : public ::testing::TestWithParam<RestartRow> {};

TEST_P(FitCaseRestart, BuildsTheChipOfTheWholeCompile) {
  const RestartRow& row = GetParam();
  const Case* found = nullptr;
  for (const Case& c : kCases)
    for (const Part& p : c.parts)
      if (found == nullptr && std::strcmp(c.project, row.project) == 0 && std::strcmp(p.name, row.part) == 0)
        found = &c;
  ASSERT_NE(found, nullptr) << "no fit case of " << row.project << " on " << row.part;
  ASSERT_EQ(found->refusal[0], '\0');
  const std::string project = row.project;
  qls_test::TempDir dir;
  std::string text;
  for (const char* folder : {"/tests/pt_fit_cases/", "/tests/designs/"}) {
    const std::string path = qls_test::source_dir() + folder + project + ".tdf";
    if (text.empty() && qls_test::file_exists(path)) text = qls_test::read_file(path);
  }
  ASSERT_FALSE(text.empty());
  qls_test::write_file(dir.file(project + ".tdf"), text);
  const auto write_assignments = [&](const char* processing) {
    qls_test::write_file(dir.file(project + ".acf"),
                         "CHIP " + project + "\nBEGIN\n\tDEVICE = " + row.part +
                             ";\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tSMART_RECOMPILE = ON;\n" +
                             processing + "END;\n\n" + found->assignments);
  };
  write_assignments("");
  const qls_test::Outcome whole = qls_test::run_quellis(dir, "-c " + project);
  ASSERT_EQ(whole.status, 0) << first_error(whole.out);
  std::vector<std::pair<std::string, std::string>> programming;
  for (const char* ext : {".pof", ".jed"})
    if (qls_test::file_exists(dir.file(project + ext)))
      programming.emplace_back(ext, qls_test::read_file(dir.file(project + ext)));
  ASSERT_FALSE(programming.empty());
  // The report's equations only: the restart point is the partitioner.
  write_assignments("\tRPT_FILE_EQUATIONS = OFF;\n");
  const qls_test::Outcome again = qls_test::run_quellis(dir, "-c " + project);
  ASSERT_EQ(again.status, 0) << first_error(again.out) << "\n" << again.out;
  EXPECT_EQ(again.out.find("Internal Error"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("up to date"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("logic synthesis results of the previous compilation are used") != std::string::npos,
            row.takes_up_saved_synthesis)
      << again.out;
  for (const auto& [ext, bytes] : programming) {
    ASSERT_TRUE(qls_test::file_exists(dir.file(project + ext))) << ext;
    EXPECT_TRUE(qls_test::read_file(dir.file(project + ext)) == bytes) << ext << " differs from the whole compile's";
  }
}

INSTANTIATE_TEST_SUITE_P(ProductTermParts, FitCaseRestart, ::testing::ValuesIn(kRestartRows),
                         [](const ::testing::TestParamInfo<RestartRow>& i) {
                           return std::string(i.param.project) + "_" + i.param.part;
                         });

}  // namespace
