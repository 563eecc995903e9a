// The programmed Basalt chip (BS1064J44), read back from its POF and JEDEC
// file by the decoder of support/pt_chip_decoder.h and run beside the
// design's netlist model for 2,000 random cycles after a reset:
// - register packing: a register and a combinational cell share a
//   macrocell, the register taking P0, and the chip is the design;
// - routing capacity: logic that is mostly local at three quarters of the
//   part's cells, and mixed logic at two thirds, routes and programs;
// - latches, pin output enables, clear with preset, toggles;
// - planted faults the comparison finds: a data-term fuse flipped, a bit of
//   an output pin's routing select moved.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/db.h"
#include "support/chip_model.h"
#include "support/maf_route.h"
#include "support/prog_file_readers.h"
#include "support/pt_chip_decoder.h"
#include "support/qls_testutil.h"

namespace {

using chip_model::Stimulus;
using chip_model::V0;

constexpr int kCycles = 2000;
constexpr const char* kPart = "BS1064J44";
constexpr const char* kGeneric = "BS1064";

struct Compiled {
  qls_test::TempDir dir;
  qls_test::Outcome run;
  qls_cnf::Design design;
  std::string report;

  // A figure of the report ("Total logic cells required:"), -1 when absent.
  int figure(const std::string& key) const {
    const std::size_t at = report.find(key);
    return at == std::string::npos ? -1 : std::stoi(report.substr(at + key.size()));
  }
};

// Compiles a design for BS1064J44 with the installed program, with the
// synthesis options given, and reads the text design compiler's netlist.
void compile(Compiled* c, const std::string& text, const std::string& options = "") {
  qls_test::write_file(c->dir.file("top.tdf"), text);
  qls_test::write_file(c->dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + kPart + ";\nEND;\n\n" +
                                                   "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n"
                                                   "\tDEVICE_FAMILY = BASALT;\n" + options + "END;\n");
  c->run = qls_test::run_quellis(c->dir, "-c top");
  c->report = qls_test::read_file(c->dir.file("top.rpt"));
  ASSERT_EQ(db_begin(), 1);
  std::string error;
  const bool read = c->design.read_cnf(c->dir.file("top.cnf"), &error);
  db_end();
  ASSERT_TRUE(read) << error;
}

// Eight-bit counters, each counting while its enable is high and telling
// when it is full: every cell's inputs lie in its own counter.
std::string counters(int n, int bits) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, clrn : INPUT;\n";
  for (int i = 0; i < n; ++i) t << "  en" << i << " : INPUT;\n  tc" << i << " : OUTPUT;\n";
  t << ")\nVARIABLE\n";
  for (int i = 0; i < n; ++i) t << "  c" << i << "[" << bits - 1 << "..0] : DFF;\n";
  t << "BEGIN\n";
  for (int i = 0; i < n; ++i)
    t << "  c" << i << "[].clk = clk;\n  c" << i << "[].clrn = clrn;\n  IF en" << i << " THEN c" << i << "[] = c" << i
      << "[] + 1; ELSE c" << i << "[] = c" << i << "[]; END IF;\n  tc" << i << " = c" << i << "[] == " << (1 << bits) - 1
      << ";\n";
  t << "END;\n";
  return t.str();
}

// An accumulator with four operations, a counter of its zeros and a state
// machine watching both: signals cross between the three everywhere.
constexpr const char* kMixed = R"(SUBDESIGN top
(
  clk, clrn, ld, sel[1..0], d[7..0] : INPUT;
  q[7..0], zero, big, st[1..0] : OUTPUT;
)
VARIABLE
  acc[7..0] : DFF;
  cnt[5..0] : DFF;
  m : MACHINE OF BITS (b[1..0]) WITH STATES (s0 = 0, s1 = 1, s2 = 2, s3 = 3);
BEGIN
  acc[].clk = clk;
  acc[].clrn = clrn;
  cnt[].clk = clk;
  cnt[].clrn = clrn;
  m.clk = clk;
  m.reset = !clrn;
  IF ld THEN
    acc[] = d[];
  ELSIF sel[] == 0 THEN
    acc[] = acc[] + d[];
  ELSIF sel[] == 1 THEN
    acc[] = acc[] $ d[];
  ELSIF sel[] == 2 THEN
    acc[] = acc[] & d[];
  ELSE
    acc[] = acc[] # d[];
  END IF;
  IF zero THEN cnt[] = cnt[] + 1; ELSE cnt[] = cnt[]; END IF;
  CASE m IS
    WHEN s0 => IF big THEN m = s1; END IF;
    WHEN s1 => IF cnt[] == 63 THEN m = s2; END IF;
    WHEN s2 => IF zero THEN m = s3; ELSE m = s0; END IF;
    WHEN s3 => m = s0;
  END CASE;
  q[] = acc[];
  zero = acc[] == 0;
  big = acc[] > d[];
  st[] = b[];
END;
)";

// Two registers that pack with the combinational cells they feed.
constexpr const char* kPacking = R"(SUBDESIGN top
(
  clk, a, b, c, d : INPUT;
  y, z : OUTPUT;
)
VARIABLE
  q[3..0] : DFF;
  r1, r2 : DFF;
BEGIN
  q[].clk = clk;
  q[] = q[] + 1;
  r1.clk = clk;
  r2.clk = clk;
  r1.d = a;
  r2.d = b;
  y = q0 & q1 & q2 & q3 & r1;
  z = r2 # (c & d);
END;
)";

constexpr const char* kShift = R"(SUBDESIGN top
(
  clk, din : INPUT;
  q[7..0] : OUTPUT;
)
VARIABLE
  s[7..0] : DFF;
BEGIN
  s[].clk = clk;
  s[0].d = din;
  s[7..1].d = s[6..0].q;
  q[] = s[].q;
END;
)";

TEST(BasaltChip, PackedRegistersProgramAndReadBackAsTheDesign) {
  Compiled c;
  compile(&c, kPacking, "\tAUTO_REGISTER_PACKING = ON;\n");
  ASSERT_EQ(c.run.status, 0) << c.run.out;
  EXPECT_EQ(c.figure("Total packed registers required:"), 2) << c.report;
  const pt_decode::Part part(qls_test::bin_dir(), kPart, kGeneric);
  ASSERT_EQ(part.error(), "");
  const pt_decode::Bits bits = pt_decode::pof_bits(part, qls_test::read_bytes(c.dir.file("top.pof")));
  ASSERT_EQ(bits.error, "");
  const pt_decode::ChipDecoder chip(part, bits.bits);
  int packed = 0;
  for (int m = 1; m <= part.daf().hdr.n_mcs; ++m) packed += chip.macrocell(m).packed;
  EXPECT_EQ(packed, 2) << "two macrocells hold a packed pair";
  EXPECT_EQ(pt_decode::check_compiled(part, c.dir.path(), "top", c.design, {{"CLK"}, {}}, kCycles), "");
}

// Three quarters of the 64 cells in counters that keep to themselves, about
// two thirds in logic whose signals cross (42 cells as synthesis builds it;
// its counter has 6 bits since the copies of the cells that drive pins are
// taken into them, which left 39 with 4 bits): each compiles, routes and is
// the design.
TEST(BasaltChip, DesignsRouteAtTheCapacityTheRuleGives) {
  struct Case {
    const char* what;
    std::string text;
    int least_cells;
    Stimulus stimulus;
  } cases[] = {
      {"mostly local logic", counters(6, 8), 48, {{"CLK"}, {{"CLRN", V0}}}},
      {"mixed logic", kMixed, 42, {{"CLK"}, {{"CLRN", V0}}}},
  };
  const pt_decode::Part part(qls_test::bin_dir(), kPart, kGeneric);
  ASSERT_EQ(part.error(), "");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Compiled c;
    compile(&c, k.text);
    ASSERT_EQ(c.run.status, 0) << c.run.out;
    EXPECT_GE(c.figure("Total logic cells used:"), k.least_cells) << c.report;
    EXPECT_EQ(pt_decode::check_compiled(part, c.dir.path(), "top", c.design, k.stimulus, kCycles), "");
  }
}

// What the sweep's designs leave out, each programmed as the design: a
// latch (transparent while its gate, the array clock term, is 1: record
// 23), outputs enabled from a pin (the dedicated output-enable input over
// an output-enable line: record 77), a register with both clear and preset
// beside one clocked on the falling edge, and toggle flip-flops.
TEST(BasaltChip, LatchesPinEnablesClearWithPresetAndTogglesProgramAsTheDesign) {
  struct Case {
    const char* what;
    const char* text;
    Stimulus stimulus;
  } cases[] = {
      {"a latch",
       "SUBDESIGN top\n(\n  g, d, a, b : INPUT;\n  q, y : OUTPUT;\n)\nVARIABLE\n  l : LATCH;\nBEGIN\n  l.ena = g;\n"
       "  l.d = d;\n  q = l.q;\n  y = a & b;\nEND;\n",
       {}},
      {"outputs enabled from a pin",
       "SUBDESIGN top\n(\n  a, b, c, oe : INPUT;\n  y[2..0] : OUTPUT;\n)\nBEGIN\n  y0 = TRI(a, oe);\n  y1 = TRI(b, oe);\n"
       "  y2 = TRI(c & a, oe);\nEND;\n",
       {}},
      {"clear with preset, and a falling-edge clock",
       "SUBDESIGN top\n(\n  clk, d, c, p, e : INPUT;\n  q, r : OUTPUT;\n)\nVARIABLE\n  v, w : DFF;\nBEGIN\n  v.clk = clk;\n"
       "  v.d = d;\n  v.clrn = !c;\n  v.prn = !p;\n  w.clk = !clk;\n  w.d = d $ e;\n  w.prn = c # e;\n  q = v;\n  r = w;\nEND;\n",
       {{"CLK"}, {}}},
      {"toggle flip-flops",
       "SUBDESIGN top\n(\n  clk, t, u : INPUT;\n  q[1..0] : OUTPUT;\n)\nVARIABLE\n  f[1..0] : TFF;\nBEGIN\n"
       "  f[].clk = clk;\n  f0.t = t;\n  f1.t = t & u;\n  q[] = f[];\nEND;\n",
       {{"CLK"}, {}}},
  };
  const pt_decode::Part part(qls_test::bin_dir(), kPart, kGeneric);
  ASSERT_EQ(part.error(), "");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Compiled c;
    compile(&c, k.text);
    ASSERT_EQ(c.run.status, 0) << c.run.out;
    EXPECT_EQ(pt_decode::check_compiled(part, c.dir.path(), "top", c.design, k.stimulus, kCycles), "");
  }
}

// A fault planted in the chip's bits, which the comparison must find.
enum class Plant { DataFuse, RoutingSelect };
// The fault's name, in the test's name.
const char* plant_name(Plant p) {
  return p == Plant::DataFuse ? "DataTermFuseFlipped" : "RoutingSelectBitMoved";
}
void PrintTo(Plant p, std::ostream* out) { *out << plant_name(p); }

// Flips the bit that connects the complement of the first literal of the
// first data term that has one: the term becomes 0.
std::string plant_data_fuse(const pt_decode::Part& part, std::vector<int>* bits) {
  const pt_decode::ChipDecoder chip(part, *bits);
  for (int m = 1; m <= part.daf().hdr.n_mcs; ++m) {
    const pt_decode::Macrocell mc = chip.macrocell(m);
    for (int p : mc.inputs.at(pt_decode::kData).positions) {
      const pt_decode::Term t = chip.array().pterm(m, p);
      if (t.gnd || t.literals.empty()) continue;
      for (int w : {2 * t.literals.front().pair, 2 * t.literals.front().pair + 1}) {
        const std::int64_t b = chip.array().pterm_bit(m, p, w);
        if (chip.array().bit(b) == 0) continue;
        (*bits)[static_cast<std::size_t>(b)] = 0;
        return "macrocell " + std::to_string(m) + " P" + std::to_string(p) + " (" + chip.term_text(t) + "), word line " +
               std::to_string(w);
      }
    }
  }
  return "";
}

// Moves one set bit of the select of the first driven row pin to the
// lowest clear bit of the field: the pin takes another source, or none.
std::string plant_routing_select(const pt_decode::Part& part, std::vector<int>* bits) {
  constexpr int kRowPin = 6;
  const maf_route::Routing& r = *part.routing();
  for (int e = 0; e < r.maf().num_elements; ++e) {
    if (r.code(e) != kRowPin) continue;
    const maf_route::Routing::Field f = r.field(e);
    int set = -1, clear = -1;
    for (int k = 0; k < f.bits; ++k) {
      const int v = (*bits)[static_cast<std::size_t>(f.address + k)];
      if (v && set < 0) set = k;
      if (!v && clear < 0) clear = k;
    }
    if (set < 0 || clear < 0) continue;
    (*bits)[static_cast<std::size_t>(f.address + set)] = 0;
    (*bits)[static_cast<std::size_t>(f.address + clear)] = 1;
    return r.name(e) + ", select bit " + std::to_string(set) + " moved to bit " + std::to_string(clear);
  }
  return "";
}

class BasaltPlantedFault : public ::testing::TestWithParam<Plant> {};

TEST_P(BasaltPlantedFault, IsFoundByTheCycleComparison) {
  Compiled c;
  compile(&c, kShift);
  ASSERT_EQ(c.run.status, 0) << c.run.out;
  const pt_decode::Part part(qls_test::bin_dir(), kPart, kGeneric);
  ASSERT_EQ(part.error(), "");
  const Stimulus stimulus{{"CLK"}, {}};
  ASSERT_EQ(pt_decode::check_compiled(part, c.dir.path(), "top", c.design, stimulus, kCycles), "")
      << "the chip before the fault";
  pt_decode::Bits bits = pt_decode::pof_bits(part, qls_test::read_bytes(c.dir.file("top.pof")));
  ASSERT_EQ(bits.error, "");
  const std::string where =
      GetParam() == Plant::DataFuse ? plant_data_fuse(part, &bits.bits) : plant_routing_select(part, &bits.bits);
  ASSERT_NE(where, "") << "nothing to plant the fault in";
  const chip_model::Netlist faulty = pt_decode::ChipDecoder(part, bits.bits).netlist();
  const chip_model::Comparison result = chip_model::compare(
      faulty, c.design, chip_model::fit_pins(qls_test::read_file(c.dir.file("top.fit"))), stimulus, kCycles, 1);
  EXPECT_GT(result.differing, 0) << where;
}

INSTANTIATE_TEST_SUITE_P(BS1064J44, BasaltPlantedFault,
                         ::testing::Values(Plant::DataFuse, Plant::RoutingSelect),
                         [](const ::testing::TestParamInfo<Plant>& i) {
                           return std::string(plant_name(i.param));
                         });

}  // namespace
