// The random sweep: random designs (support/random_design.h) at about a
// quarter and a half of each part of the default list, compiled by the
// installed program and checked as support/random_design_check.h checks
// them: a design compiles with status 0 and its chip, read back from every
// programming file, and its timing netlist step beside the design's netlist
// model over its vector file; or it is refused with an error that shows it
// larger than the part.  Each part is one test, over a fixed set of seeds
// and families; the part x outcome table is printed by the last test (the
// rows meet in a folder of the build tree).  Failures that are known today
// are listed in support/random_design_known.h; a listed failure that the
// sweep no longer meets fails the table test.  scripts/soak runs the same
// check on any number of seeds.
//
// And the generator itself (same options, same design; families kept;
// vector files that drive what the design reads), the vector reader and the
// refusal rule, the faults the sweep found (each as a small design), and
// planted faults of the families (a latch held in clear, an open-drain pin
// always enabled, an XOR input inverted) that the comparison finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/db.h"
#include "support/chip_model.h"
#include "support/pt_chip_decoder.h"
#include "support/qls_testutil.h"
#include "support/random_design.h"
#include "support/random_design_check.h"
#include "support/random_design_known.h"
#include "support/user_style.h"

namespace {

using random_check::Outcome;
using random_check::Part;
using random_check::Result;
using random_design::Family;

// --- The generator --------------------------------------------------------------------------------

random_design::Options options(std::uint32_t seed, const Family& family, int cells = 40, int pins = 30) {
  random_design::Options o;
  o.seed = seed;
  o.family = family;
  o.cells = cells;
  o.pins = pins;
  o.vectors = 40;
  return o;
}

TEST(RandomDesign, TheSameOptionsGiveTheSameDesignAndOtherSeedsOthers) {
  const random_design::Design a = random_design::generate(options(7, random_design::kEverythingFamily));
  const random_design::Design b = random_design::generate(options(7, random_design::kEverythingFamily));
  const random_design::Design c = random_design::generate(options(8, random_design::kEverythingFamily));
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.vectors, b.vectors);
  EXPECT_NE(a.text, c.text);
}

// Over a run of seeds a family's designs hold only its features, and hold
// each of them in some design.
TEST(RandomDesign, FamiliesHoldTheirFeaturesAndNoOthers) {
  for (const Family& f : random_design::kFamilies) {
    SCOPED_TRACE(f.name);
    std::uint32_t seen = 0;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
      const random_design::Design d = random_design::generate(options(seed, f));
      EXPECT_EQ(d.features & ~f.features, 0u) << random_design::feature_names(d.features & ~f.features);
      seen |= d.features;
    }
    EXPECT_EQ(seen, f.features) << "never used: " << random_design::feature_names(f.features & ~seen);
  }
}

// The size is near the logic cells asked for, and the pins stay within the
// number asked for.
TEST(RandomDesign, SizeFollowsTheCellsAndPinsAskedFor) {
  for (int cells : {8, 40, 200}) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      const random_design::Design d = random_design::generate(options(seed, random_design::kRegisterFamily, cells, 40));
      EXPECT_GE(d.estimated_cells, cells * 0.8) << cells << " cells, seed " << seed;
      EXPECT_LE(d.estimated_cells, cells * 1.3 + 4) << cells << " cells, seed " << seed;
      EXPECT_LE(d.pins, 41) << cells << " cells, seed " << seed;
    }
  }
}

// The text design compiler takes every family's designs, and the vector
// file drives every input pin the netlist has; a bidirectional pin is
// undriven exactly while the design drives it.
TEST(RandomDesign, DesignsCompileAndTheirVectorsDriveTheirInputs) {
  const Part& part = *random_check::part_named("WV4000Q100");
  for (const Family& f : random_design::kFamilies) {
    SCOPED_TRACE(f.name);
    qls_test::TempDir dir;
    const random_design::Design d = random_design::generate(options(11, f, 24, 40));
    ASSERT_TRUE(random_design::write(d, dir.path()));
    const Outcome o = random_check::run(part, dir.path(), d.name);
    EXPECT_NE(o.result, Result::Broken) << o.detail << d.text;
    random_check::Vectors v;
    std::string error;
    ASSERT_TRUE(random_check::read_vectors(d.vectors, &v, &error)) << error;
    EXPECT_EQ(v.steps.size(), d.clocks.empty() ? 40u : 80u);
    ASSERT_EQ(db_begin(), 1);
    qls_cnf::Design model;
    const bool read = model.read_cnf(dir.file("top.cnf"), &error);
    db_end();
    ASSERT_TRUE(read) << error;
    for (const std::string& in : model.inputs())
      EXPECT_NE(std::find(v.inputs.begin(), v.inputs.end(), in), v.inputs.end()) << in;
  }
}

// --- Vector files ---------------------------------------------------------------------------------

TEST(VectorFile, GroupsMeetInOneStepAtEachTime) {
  random_check::Vectors v;
  std::string error;
  ASSERT_TRUE(random_check::read_vectors("UNIT ns; START 0; STOP 2000;\n"
                                         "INPUTS clk; PATTERN 0> 0 500> 1 1000> 0 1500> 1;\n"
                                         "% a comment; with a semicolon %\n"
                                         "INPUTS a b; PATTERN 0> 1 Z\n 1000> 0 x;\nOUTPUTS y;\n",
                                         &v, &error))
      << error;
  EXPECT_EQ(v.inputs, (std::vector<std::string>{"CLK", "A", "B"}));
  EXPECT_EQ(v.times, (std::vector<long>{0, 500, 1000, 1500}));
  using qls_cnf::V0, qls_cnf::V1, qls_cnf::VX, qls_cnf::VZ;
  EXPECT_EQ(v.steps, (std::vector<std::vector<qls_cnf::Value>>{{V0, V1, VZ}, {V1, V1, VZ}, {V0, V0, VX}, {V1, V0, VX}}));
}

TEST(VectorFile, FaultsAreLocated) {
  const std::pair<const char*, const char*> cases[] = {
      {"INPUTS a;\nPATTERN 0> 1\n 1000> 2;", "line 2: a pattern row at 1000 needs 1 values"},
      {"INPUTS a;\nPATTERN 0> 1\n 0> 0;", "line 2: time 0 is not after"},
      {"PATTERN 0> 1;", "line 1: a PATTERN without INPUTS"},
      {"INPUTS a;\n\nSTEPS 4;", "line 3: 'STEPS' is no statement"},
      {"UNIT ns;", "gives no pattern"},
  };
  for (const auto& [text, want] : cases) {
    random_check::Vectors v;
    std::string error;
    EXPECT_FALSE(random_check::read_vectors(text, &v, &error)) << text;
    EXPECT_NE(error.find(want), std::string::npos) << text << "\n" << error;
  }
}

// --- Refusals -------------------------------------------------------------------------------------

TEST(Refusal, IsInOrderOnlyWithTheLargerFigureBesideThePartsOwn) {
  const random_check::Resources r{64, 68, "", 64};
  const std::pair<const char*, bool> cases[] = {
      {"Error: The design needs 103 logic cells, but the part has 64", true},
      {"Error: The design needs 72 pins, but the part has 68", true},
      {"Error: The design needs 60 logic cells, but the part has 64", false},
      {"Error: The design needs 103 logic cells, but a LAB has 16", false},
      {"Error: The design has 3 sources, but the part has 2 pins for global Output Enable signals", true},
      {"Error: The design has 2 sources, but the part has 2 pins for global Output Enable signals", false},
      {"Error: The design needs 9 peripheral lines where the part has 8: Output Enable signals", true},
      {"Error: The design uses 13 distinct signals where the LABs of the part take 12: Clear and load signals", true},
      {"Error: The design uses 12 distinct signals where the LABs of the part take 12: Clear and load signals", false},
      {"Error: LAB A1 needs 3 clear and load signals, but it has 2 clear and load lines", false},
      {"Error: The design needs 65 shareable expanders, but the part has 64", true},
      {"Error: The design needs 65 shareable expanders (58 for logic and 7 for inputs the dedicated inputs do not "
       "take), but the part has 64",
       true},
      {"Error: Chip 'top' needs 70 shareable expanders, but its part has 64", true},
      {"Error: The design needs 65 shareable expanders, but the part has 16", false},
      {"Error: The design needs 60 shareable expanders, but the part has 64", false},
      {"Error: LAB B needs 65 expanders, but it has 64", false},
      {"Error: The design needs at least 36 column lines between its rows however its cells are placed, but the part "
       "has 32: its cells fill all 64 macrocells",
       true},
      {"Error: The design needs at least 30 column lines between its rows however its cells are placed, but the part "
       "has 32: its cells fill all 64 macrocells",
       false},
      {"Error: Columns 1 and 2 need 18 and 20 column lines for 's0x2', 'n6', 'n9' and 1 more; the part has 16 a column",
       false},
      {"Error: Not enough pins are left for the inputs and outputs", false},
      {"Info: The design needs 103 logic cells, but the part has 64", false},
      {"Project compilation was unsuccessful", false},
  };
  for (const auto& [text, in_order] : cases) EXPECT_EQ(random_check::refusal_fault(text, r).empty(), in_order) << text;
}

// A Slate part's output enables come from its global output-enable pins
// alone, and its clocks may take the array clock: a shortage of global pins
// is in order only where the design's own distinct enables are more than
// the part's enable pins, with the design's figure and the part's.
TEST(Refusal, OfSlateEnablePinsOnlyForTheDesignsDistinctEnables) {
  const random_check::Resources r{64, 68, "", 64, 2};
  const struct {
    const char* text;
    random_check::EnableCount enables;  // the design's distinct enables
    bool in_order;
  } cases[] = {
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'oe1', "
       "the enable of 't0' and the enable of 't2'",
       {3, 3}, true},
      // One of the design's enables may be a constant the compile finds.
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1' and 'e2'",
       {2, 3}, true},
      // The compile counted an enable twice.
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1' and 'e2'",
       {2, 2}, false},
      // Two enables may differ only in states the steps do not reach.
      {"Error: The design needs 4 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1', 'e2' and 1 more",
       {3, 3}, true},
      // The compile took two enables the steps show apart for one.
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1' and 'e2'",
       {4, 4}, false},
      {"Error: The design needs 3 global output enables, but the part has 3 pins for global output enables: 'e0', "
       "'e1' and 'e2'",
       {3, 3}, false},
      // Enables apart as logic (registers' outputs free) and never in the
      // states the registers reach: the compile may count them apart, but
      // not more of them than are apart as logic.
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'oe1', "
       "the enable of 't0' and the enable of 't2'",
       {2, 2, 3}, true},
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1' and 'e2'",
       {2, 2, 4}, true},
      {"Error: The design needs 4 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1', 'e2' and 1 more",
       {2, 2, 3}, false},
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1' and 'e2'",
       {2, 2, 2}, false},
      // The clocks could take the array.
      {"Error: The design needs 4 global clocks and output enables, but the part has 3 pins for global clocks and "
       "output enables: 'clk0', 'i3', 'oe0' and 1 more",
       {2, 2}, false},
      {"Error: The design needs 4 global clocks and output enables, but the part has 3 pins for global clocks and "
       "output enables: 'clk0', 'e0', 'e1' and 'e2'",
       {3, 3}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(random_check::refusal_fault(c.text, r, c.enables).empty(), c.in_order) << c.text;
}

// A bad refusal's detail gives the design's distinct enables beside the
// part's enable pins only where an error is about output enables: a
// refusal for the routing carried them too, "0 to 0 distinct output
// enables", which said nothing about it.
TEST(Refusal, NotesTheEnableFiguresOnlyForAnEnableRefusal) {
  const random_check::Resources slate{64, 68, "", 64, 2};
  const random_check::Resources no_enable_pins{64, 68, "", 64, -1};
  const struct {
    const char* text;
    const random_check::Resources* part;
    const char* note;
  } cases[] = {
      {"Error: 'i9' could not be routed to LAB 'D' because its path into the LAB is already used", &slate, ""},
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', "
       "'e1' and 'e2'",
       &slate, "(the design has 1 to 2 distinct output enables, 0 as logic, the part 2 pins for them)\n"},
      {"Error: 'e0' could not be routed to I/O cell Output Enable because of positional constraints", &slate,
       "(the design has 1 to 2 distinct output enables, 0 as logic, the part 2 pins for them)\n"},
      {"Info: no output enable was needed\nError: 'i9' could not be placed", &slate, ""},
      {"Error: The design needs 3 global output enables, but the part has 2 pins for global output enables", &no_enable_pins,
       ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(random_check::refusal_enable_note(c.text, *c.part, {1, 2}), c.note) << c.text;
}

// A Slate enable that is no pin of the design takes an output pin out and a
// global output-enable pin back in, as many pairs as the part has enable
// pins at most: a pin shortage beyond the design's pins and those pairs
// counts pins for enables the part cannot bring back.
TEST(Refusal, OfSlatePinsOnlyUpToTheDesignsPinsAndAPairForEachEnablePin) {
  const random_check::Resources slate{128, 68, "", 128, 2}, other{64, 68, "", 64};
  const struct {
    const char* text;
    const random_check::Resources* part;
    int design_pins;
    bool in_order;
  } cases[] = {
      {"Error: The design needs 69 pins, but the part has 68", &slate, 66, true},
      {"Error: The design needs 69 pins, but the part has 68", &slate, 65, true},
      // Five open-drain outputs of 61 pins: four pairs counted, two possible.
      {"Error: The design needs 69 pins, but the part has 68", &slate, 61, false},
      {"Error: The design needs 71 pins, but the part has 68", &slate, 61, false},
      // Not known, or a part whose macrocells take their own enables.
      {"Error: The design needs 71 pins, but the part has 68", &slate, 0, true},
      {"Error: The design needs 71 pins, but the part has 68", &other, 61, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(random_check::refusal_fault(c.text, *c.part, {}, c.design_pins).empty(), c.in_order)
        << c.text << " for " << c.design_pins << " pins";
}

// The distinct enables of a design, from its netlist model: a signal and
// its complement are two, a node equal to a pin and an open-drain output
// of its complement are that pin's, and a constant is none; an enable
// that the steps show always on may be one, or not.
TEST(Refusal, CountsADesignsDistinctEnables) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), R"(SUBDESIGN top
(
  d, a, b : INPUT;
  t0, t1, t2, t3, t4, t5, t6 : OUTPUT;
)
VARIABLE
  n : NODE;
  z : DFF;
BEGIN
  n = a;
  t0 = TRI(d, a);
  t1 = TRI(!d, !a);
  t2 = TRI(d, a & b);
  t3 = TRI(b, n);
  t4 = OPNDRN(!a);
  t5 = TRI(d, VCC);
  z.clk = a;
  z.d = GND;
  t6 = TRI(d, !z.q);
END;
)");
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = SL2064J68;\nEND;\n");
  std::string out, err;
  qls_test::run_command("cd '" + dir.path() + "' && QUELLIS_INI='" + dir.path() + "' '" + qls_test::bin_dir() +
                            "/quellis' -c top </dev/null",
                        &out, &err);
  qls_cnf::Design design;
  std::string error;
  ASSERT_EQ(db_begin(), 1);
  const bool read = design.read_cnf(dir.file("top.cnf"), &error);
  db_end();
  ASSERT_TRUE(read) << error << out << err;
  const random_check::EnableCount n = random_check::enables_apart(design, {});
  EXPECT_EQ(n.least, 3);
  EXPECT_EQ(n.most, 4);  // and the complement of a register that stays 0, always on
  EXPECT_EQ(random_check::resources(*random_check::part_named("SL2064J68")).enable_pins, 2);
  EXPECT_EQ(random_check::resources(*random_check::part_named("RG1064J84")).enable_pins, -1);
}

// Compiles a design for SL2064J68 in dir and reads its netlist model.
qls_cnf::Design compiled_model(const qls_test::TempDir& dir, const std::string& project,
                               const std::string& tdf, std::string* out) {
  qls_test::write_file(dir.file(project + ".tdf"), tdf);
  qls_test::write_file(dir.file(project + ".acf"),
                       "CHIP " + project + "\nBEGIN\n\tDEVICE = SL2064J68;\nEND;\n");
  std::string err;
  qls_test::run_command("cd '" + dir.path() + "' && QUELLIS_INI='" + dir.path() + "' '" +
                            qls_test::bin_dir() + "/quellis' -c " + project + " </dev/null",
                        out, &err);
  *out += err;
  qls_cnf::Design design;
  std::string error;
  EXPECT_EQ(db_begin(), 1);
  EXPECT_TRUE(design.read_cnf(dir.file(project + ".cnf"), &error)) << error << *out;
  db_end();
  return design;
}

// A register refused for its clear and preset beside each other: in order
// only where the part's macrocells offer one asynchronous input (Barrow's
// clear, from the device files) and a register's two act apart.  p's
// preset acts only while its clear does not, and each acts alone; q's
// preset acts only while its clear acts too; r has a preset alone; t's
// preset acts alone only where ten inputs are high at once (1 in 2,048
// input combinations).
TEST(Refusal, OfAClearBesideAPresetOnlyWhereTheyActApartOnAPartWithOneInput) {
  qls_test::TempDir dir;
  std::string out;
  const qls_cnf::Design design = compiled_model(dir, "top", R"(SUBDESIGN top
(
  clk, d, c, e, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9 : INPUT;
  p, q, r, s, t : OUTPUT;
)
VARIABLE
  rp, rq, rr, rs, rt : DFF;
BEGIN
  rp.clk = clk; rp.d = d; rp.clrn = c; rp.prn = e # !c;
  rq.clk = clk; rq.d = d; rq.clrn = c; rq.prn = e # c;
  rr.clk = clk; rr.d = d; rr.prn = e;
  rs.clk = clk; rs.d = GND; rs.clrn = c; rs.prn = !(e & rs.q) # !c;
  rt.clk = clk; rt.d = d; rt.clrn = c; rt.prn = !(a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7 & a8 & a9) # !c;
  p = rp.q; q = rq.q; r = rr.q; s = rs.q; t = rt.q;
END;
)",
                                                &out);
  EXPECT_EQ(random_check::registers_with_controls_apart(design, {}), 3) << out;
  const random_check::Resources barrow = random_check::resources(*random_check::part_named("BW0948J68"));
  const random_check::Resources ridge = random_check::resources(*random_check::part_named("RG1064J84"));
  EXPECT_EQ(barrow.async_inputs, 1);
  EXPECT_EQ(ridge.async_inputs, 2);
  const char* text =
      "Error: The preset of 'rp' can't be programmed beside its clear: the two act apart, so the register "
      "needs "
      "2 asynchronous inputs, but the macrocells of BARROW parts have 1, a clear";
  const struct {
    const random_check::Resources* part;
    int apart;
    bool in_order;
  } cases[] = {{&barrow, 1, true}, {&barrow, 0, false}, {&ridge, 1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(random_check::refusal_fault(text, *c.part, {}, 0, 0, c.apart).empty(), c.in_order)
        << c.part->async_inputs << " inputs, " << c.apart << " registers apart";
}

// Enables counted as logic, every register's output a free input: r is
// cleared whenever it could load a 1 (its clear is its clock and data),
// so a # r.q never shows apart from a in any state r reaches, yet differs
// from it as logic; a # (r.q & !r.q) is a as logic, whatever r holds.
TEST(Refusal, CountsEnablesApartAsLogicWithRegistersFree) {
  qls_test::TempDir dir;
  std::string out;
  const qls_cnf::Design design = compiled_model(dir, "held_enables", R"(SUBDESIGN held_enables
(
  d, a, b, c : INPUT;
  t0, t1, t2 : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.d = b;
  r.clk = c;
  r.clrn = !(c & b);
  t0 = TRI(d, a);
  t1 = TRI(d, a # r.q);
  t2 = TRI(d, a # (r.q & !r.q));
END;
)", &out);
  ASSERT_FALSE(design.nodes().empty()) << out;
  const random_check::EnableCount n = random_check::enables_apart(design, {});
  EXPECT_EQ(n.least, 1) << out;
  EXPECT_EQ(n.most, 1);
  EXPECT_EQ(n.logic, 2);
}

// The registers whose chip powers them up high, from the report's
// equations: a register cell named <register>[~copy]~NOT is inverted by
// NOT-gate push-back, whether buried or merged into an output pin's cell
// (named by the pin, the register after it in its node line).  A register
// inverted in one cell and not in another, or an inverted cell of no
// register the design names, changes no register's power-up.
TEST(Refusal, ReadsThePowerUpOfRegistersInvertedByPushBack) {
  qls_test::TempDir dir;
  std::string out;
  const qls_cnf::Design design = compiled_model(dir, "top", R"(SUBDESIGN top
(
  clk, s, a : INPUT;
  o, o2, o4 : OUTPUT;
)
VARIABLE
  r : SRFF;
  q : DFF;
  p : TFF;
BEGIN
  r.s = s;
  r.r = GND;
  r.clk = clk;
  q.d = a;
  q.clk = clk;
  p.t = a;
  p.clk = clk;
  o = !r.q;
  o2 = q.q;
  o4 = p.q;
END;
)",
                                                &out);
  std::map<std::string, std::int32_t> id;
  for (const auto& [record, n] : design.nodes())
    if (!n.instance.empty()) id[n.instance] = record;
  ASSERT_EQ(id.size(), 3u);
  using qls_cnf::V1;
  const std::string head = "** EQUATIONS **\n\nclk      : INPUT;\n\n";
  const struct {
    const char* what;
    std::string report;
    std::map<std::string, qls_cnf::Value> power_up;
  } cases[] = {
      {"buried, inverted",
       head + "-- Node name is 'r' \n!r       = r~NOT;\nr~NOT    = TFF( _EQ001, GLOBAL( clk),  VCC,  VCC);\n"
              "  _EQ001 = !r~NOT & s;\n",
       {{"r", V1}}},
      {"merged into output cells, both copies inverted",
       head + "-- Node name is 'o' = 'r' from file \"top.tdf\" line 18, column 3\n"
              "-- Equation name is 'o', type is output \n"
              "o        = r~NOT;\nr~NOT    = TFF( _EQ001, GLOBAL( clk),  VCC,  VCC);\n\n"
              "-- Node name is 'o3' = 'r~1' from file \"top.tdf\" line 19, column 3\no3       = r~1~NOT;\n"
              "r~1~NOT  = DFFE( _EQ002, GLOBAL( clk),  VCC,  VCC,  a);\n",
       {{"r", V1}}},
      {"one copy inverted, one not",
       head + "-- Node name is 'o' = 'r' from file \"top.tdf\" line 18, column 3\no        = r~NOT;\n"
              "r~NOT    = TFF( _EQ001, GLOBAL( clk),  VCC,  VCC);\n\n"
              "-- Node name is 'o3' = 'r~1' from file \"top.tdf\" line 19, column 3\n"
              " o3      = DFF( _EQ002 $  GND, GLOBAL( clk),  VCC,  VCC);\n",
       {}},
      {"none inverted",
       head + "-- Node name is 'o2' = 'q' from file \"top.tdf\" line 19, column 3\n o2      = "
              "DFF( a $  GND, GLOBAL( clk),  VCC,  VCC);\n-- Node name is 'p' \np        = TFF( a, "
              "GLOBAL( clk),  VCC,  VCC);\n",
       {}},
      {"a name in other case",
       head + "-- Node name is 'R' \n!R       = R~NOT;\nR~NOT    = DFF( s, GLOBAL( clk),  VCC,  VCC);\n",
       {{"r", V1}}},
      {"an inverted cell of no register",
       head + "-- Node name is 'p' \np        = TFF( a, GLOBAL( clk),  VCC,  VCC);\n"
              "-- Node name is '~12~1' \n~12~1~NOT = DFF( a, GLOBAL( clk),  VCC,  VCC);\n",
       {}},
      {"a combinational cell named ~NOT, no register",
       head + "-- Node name is 'o4' \no4~NOT   = LCELL( a $  GND);\n",
       {}},
      {"cells before the equations",
       "-- Node name is 'r' \nr~NOT    = TFF( s, GLOBAL( clk),  VCC,  VCC);\n",
       {}},
  };
  for (const auto& c : cases) {
    std::map<std::int32_t, qls_cnf::Value> want;
    for (const auto& [name, v] : c.power_up) want[id.at(name)] = v;
    EXPECT_EQ(random_check::chip_power_up(design, c.report), want) << c.what;
  }
  // The inverted register cells of no register are listed, so that the
  // comparison knows some register's power-up is not the report's.
  std::vector<std::string> unnamed;
  random_check::chip_power_up(design, cases[5].report + cases[0].report.substr(head.size()), &unnamed);
  EXPECT_EQ(unnamed, std::vector<std::string>{"~12~1~NOT"});
}

// Enables that read a register inverted by NOT-gate push-back are counted
// from the chip's power-up, where the register is 1: a # r.q and b # r.q
// are always on, and the design has the three enables oe0, oe1 and a & b
// (and one always on).  From a power-up at 0 they look apart from each
// other and from the rest in the first cycles.
TEST(Refusal, CountsEnablesFromTheChipsPowerUp) {
  qls_test::TempDir dir;
  std::string out;
  const std::string project = "pushback_enables";
  const qls_cnf::Design design = compiled_model(
      dir, project, qls_test::read_file(qls_test::source_dir() + "/tests/pt_fit_cases/" + project + ".tdf"),
      &out);
  ASSERT_NE(out.find("Registers inverted by NOT-gate push-back power up high"), std::string::npos) << out;
  const random_check::PowerUp power_up =
      random_check::chip_power_up(design, qls_test::read_file(dir.file(project + ".rpt")));
  ASSERT_EQ(power_up.size(), 1u);
  EXPECT_EQ(design.nodes().at(power_up.begin()->first).instance, "r");
  EXPECT_EQ(power_up.begin()->second, qls_cnf::V1);
  const random_check::EnableCount chip =
      random_check::enables_apart(design, {}, random_check::kEnableSteps, 8, power_up);
  EXPECT_EQ(chip.least, 3);
  EXPECT_EQ(chip.most, 4);
  const random_check::EnableCount at_zero =
      random_check::enables_apart(design, {}, random_check::kEnableSteps, 8);
  EXPECT_EQ(at_zero.least, 5);
}

// A register two pins read in opposite polarities, beside one that NOT-gate
// push-back inverts in its only cell (so the compile reports push-back):
// the chip powers s up high, as the report's equations say, and r low.  A
// chip whose pin o5 is a copy of r of the other polarity (which powers up
// low, as every macrocell register does) shows r's complement wrong until
// the first clock, and the comparison, which starts the design's
// registers as the report gives them, finds it.
constexpr const char* kCopiesApart = R"(SUBDESIGN top
(
  clk, a, b : INPUT;
  o3, o5, o7 : OUTPUT;
)
VARIABLE
  r, s : DFF;
BEGIN
  r.d = a;
  r.clk = clk;
  s.d = b;
  s.clk = clk;
  o3 = r.q;
  o5 = !r.q;
  o7 = !s.q;
END;
)";

// A copy of the register that drives O3, of the other polarity, drives O5.
bool inverted_copy(chip_model::Netlist* chip, const std::map<std::string, int>& pins, std::string* where) {
  const auto o3 = pins.find("O3"), o5 = pins.find("O5");
  if (o3 == pins.end() || o5 == pins.end() || chip->drivers.count(o3->second) == 0 ||
      chip->drivers.count(o5->second) == 0)
    return false;
  const chip_model::Ref q = chip->drivers[o3->second].data;
  if (q.kind != chip_model::Ref::Kind::Cell || q.inverted) return false;
  chip_model::Cell copy = chip->cells.at(static_cast<std::size_t>(q.index));
  if (copy.kind != chip_model::Cell::Kind::Register) return false;
  copy.d = !copy.d;
  copy.name += ", copied inverted";
  *where = copy.name;
  chip->drivers[o5->second].data = chip_model::Ref::cell(chip->add(copy));
  return true;
}

TEST(ChipPowerUp, ACopyOfARegisterPoweredUpApartDiffers) {
  std::string vectors = "UNIT ns;\nSTART 0;\nSTOP 16000;\n\nINPUTS clk a b;\nPATTERN\n";
  for (int k = 0; k < 32; ++k)
    vectors += "  " + std::to_string(500 * k) + "> " + std::to_string(k % 2) + " " +
               std::to_string((k / 2) % 3 == 0) + " " + std::to_string((k / 4) % 2) +
               (k == 31 ? ";\n" : "\n");
  vectors += "\nOUTPUTS o3 o5 o7;\n";
  // Multi-level synthesis makes the pins' copies of a register itself
  // (Barrow synthesises in two levels only).
  const std::string multi_level =
      "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n";
  for (const auto& [name, assignments] :
       std::vector<std::pair<const char*, std::string>>{{"RG1064J84", ""},
                                                        {"SL2064J68", ""},
                                                        {"BW0610D24", ""},
                                                        {"RG1064J84", multi_level},
                                                        {"SL2064J68", multi_level},
                                                        {"BS1064J44", multi_level}}) {
    SCOPED_TRACE(std::string(name) + (assignments.empty() ? "" : ", multi-level"));
    const Part& part = *random_check::part_named(name);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), kCopiesApart);
    qls_test::write_file(dir.file("top.vec"), vectors);
    const Outcome clean = random_check::run(part, dir.path(), "top", assignments);
    ASSERT_EQ(random_check::result_name(clean.result), std::string("ok")) << clean.detail;
    ASSERT_NE(qls_test::read_file(dir.file("top.rpt")).find("s~NOT"), std::string::npos)
        << "s is no longer inverted by push-back, and the compile reports none";
    std::string where;
    random_check::Plant plant;
    plant.chip = [&](chip_model::Netlist* chip, const std::map<std::string, int>& pins) {
      ASSERT_TRUE(inverted_copy(chip, pins, &where)) << "no register drives O3";
    };
    const Outcome faulty = random_check::run(part, dir.path(), "top", assignments, plant);
    EXPECT_EQ(random_check::result_name(faulty.result), std::string("chip differs")) << where << "\n"
                                                                                     << faulty.detail;
    EXPECT_NE(faulty.detail.find("O5"), std::string::npos) << faulty.detail;
  }
}

// A random netlist (seed 7500327) whose registers r7 and r8 load the same
// value: multi-level synthesis merges them into r8, which push-back
// inverts for o0 = !r7.q, so r7 powers up high as well, though no cell of
// the report names it.  A register no cell names starts unknown, and the
// chip is the design (it differed at step 0 when r7 started low).
TEST(ChipPowerUp, ARegisterMergedIntoAnotherStartsUnknown) {
  const std::string project = "pwrup_merged23";
  qls_test::TempDir dir;
  for (const char* ext : {".tdf", ".vec"})
    qls_test::write_file(
        dir.file(project + ext),
        qls_test::read_file(qls_test::source_dir() + "/tests/pt_fit_cases/" + project + ext));
  const Outcome o = random_check::run(
      *random_check::part_named("BS1064J44"), dir.path(), project,
      "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n");
  EXPECT_EQ(random_check::result_name(o.result), std::string("ok")) << o.detail;
  const std::string report = qls_test::read_file(dir.file(project + ".rpt"));
  EXPECT_NE(report.find("r8~NOT"), std::string::npos) << "r8 is no longer inverted by push-back";
}

// The logic cells the fitter inserted, which a refusal for logic cells may
// count: each named once, wherever the report lists it.
TEST(Refusal, CountsTheLogicCellsTheFitterInsertedOnce) {
  const char* report =
      "** INPUTS **\n"
      "  14      9    B      BIDIR              4      3     8    0    2    0  io0\n"
      "** BURIED LOGIC **\n"
      "   -     ??    ?    ?        SOFT   s    r     0      0     0    1    0    9  io0~fit~out\n"
      "   -     ??    ?    ?        SOFT   s    r     0      0     1    0    0   29  i1~fit~out\n"
      "   -     12    A            SOFT   s    r     0      0     1    0    0   29  i1~fit~out  \n"
      "   -     13    A            SOFT   s          0      0     1    0    0    2  ~91~1\n"
      "-- Node name is 'io0~fit~out' \n"
      "-- Equation name is 'io0~fit~out', type is buried \n";
  EXPECT_EQ(random_check::fitter_inserted_cells(report), 2);
  EXPECT_EQ(random_check::fitter_inserted_cells("Total logic cells required: 70\n"), 0);
}

// Compiles the top.tdf written in `dir` for BS1064J44 and reads its netlist
// back: empty when read, else why not, with the compile's output.
std::string compile_for_basalt(const qls_test::TempDir& dir, qls_cnf::Design* design) {
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = BS1064J44;\nEND;\n");
  std::string out, err;
  qls_test::run_command("cd '" + dir.path() + "' && QUELLIS_INI='" + dir.path() + "' '" + qls_test::bin_dir() +
                            "/quellis' -c top </dev/null",
                        &out, &err);
  std::string error;
  if (db_begin() != 1) return "the database did not open";
  const bool read = design->read_cnf(dir.file("top.cnf"), &error);
  db_end();
  return read ? "" : error + out + err;
}

// The relay cells a Basalt part needs for output enables from input pins,
// counted from the design's netlist: the global output-enable pin takes one
// such pin, and a pin that also clocks or clears registers takes its own
// dedicated pin, so that its enables need a relay (and the pin beside it
// may take the output-enable pin); a relay carries a pin in its true
// polarity, an open-drain output's enable being its input's complement.
TEST(Refusal, CountsTheBasaltRelaysOfEnablesFromInputPins) {
  struct Row {
    const char* what;
    const char* logic;  // what the registers and enables read
    int relays;
  };
  const Row rows[] = {
      {"one enable pin", "r.clk = clk; t = TRI(d, e); u = TRI(!d, e); v = d & f;", 0},
      {"two enable pins", "r.clk = clk; t = TRI(d, e); u = TRI(!d, f); v = d & f;", 1},
      {"the clock's pin enables", "r.clk = clk; t = TRI(d, clk); u = TRI(!d, clk); v = d & f;", 1},
      {"the clear's pin enables", "r.clk = clk; r.clrn = f; t = TRI(d, f); u = TRI(!d, e); v = d & e;", 1},
      {"the clock's pin and another", "r.clk = clk; t = TRI(d, clk); u = TRI(!d, e); v = d & f;", 1},
      {"the clock's pin and two others", "r.clk = clk; t = TRI(d, clk); u = TRI(!d, e); v = TRI(d, f);", 2},
      // An open-drain output is enabled while its input is 0: an output
      // of a pin's complement is enabled by the pin; a pin's complement
      // as an enable is a term of the macrocell's own, with no relay.
      {"an open-drain output of a pin's complement", "r.clk = clk; t = TRI(d, e); u = OPNDRN(!f); v = d & f;", 1},
      {"an open-drain output of a pin", "r.clk = clk; t = TRI(d, e); u = OPNDRN(f); v = d & f;", 0},
      {"an enable pin's complement", "r.clk = clk; t = TRI(d, e); u = TRI(!d, !f); v = d & f;", 0},
  };
  const Part& part = *random_check::part_named("BS1064J44");
  for (const Row& row : rows) {
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), std::string("SUBDESIGN top\n(\n  clk, d, e, f : INPUT;\n"
                                                          "  q, t, u, v : OUTPUT;\n)\nVARIABLE\n  r : DFF;\nBEGIN\n"
                                                          "  r.d = d;\n  q = r.q;\n  ") +
                                              row.logic + "\nEND;\n");
    qls_cnf::Design design;
    ASSERT_EQ(compile_for_basalt(dir, &design), "") << row.what;
    EXPECT_EQ(random_check::basalt_relays_needed(part, design, ""), row.relays) << row.what;
  }
}

// An enable written as logic that equals an input pin (here `d $ f $ d`,
// which is `f`) may be reduced to the pin by synthesis, and then takes a
// relay as the pin would: the count finds it only where it may simulate.
TEST(Refusal, CountsARelayForAnEnableOfLogicThatEqualsAPin) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"),
                       "SUBDESIGN top\n(\n  clk, d, e, f : INPUT;\n  q, t, u : OUTPUT;\n)\n"
                       "VARIABLE\n  r : DFF;\nBEGIN\n  r.d = d;\n  r.clk = clk;\n  q = r.q;\n"
                       "  t = TRI(d, e);\n  u = TRI(!d, d $ f $ d);\nEND;\n");
  qls_cnf::Design design;
  ASSERT_EQ(compile_for_basalt(dir, &design), "");
  const Part& part = *random_check::part_named("BS1064J44");
  const random_check::Vectors none;  // the random steps alone
  EXPECT_EQ(random_check::basalt_relays_needed(part, design, "", &none), 1);
  EXPECT_EQ(random_check::basalt_relays_needed(part, design, ""), 0);
}

// A Basalt refusal for the column lines a design "can use" is in order only
// where the part's figure is no more than the lines the check itself
// finds usable (0: not found), and the design's above it.
TEST(Refusal, OfBasaltColumnLinesOnlyWithinTheLinesTheEnablesLeave) {
  const random_check::Resources r{64, 28, "", 64};
  auto with_pins = [](int needs, int has) {
    return "Error: The design needs at least " + std::to_string(needs) +
           " column lines however its cells are placed, with pins beyond 6 row pins a row, but the part has " +
           std::to_string(has) + " it can use: " + std::to_string(32 - has) +
           " of its 32 have no pin and at each position one of the 4 cells driving the output enables of 'od0', "
           "'od1', 't0' and 1 more";
  };
  const std::string between =
      "Error: The design needs at least 32 column lines between its rows however its cells are placed, but the part "
      "has 31 it can use: 1 of its 32 have no pin and at each position one of the 4 cells driving the output enables "
      "of 'a1', 'b2', 'c3' and 1 more";
  // The figure that counts the lines enable cells sending nothing to the
  // other row leave empty, against every line the part has.
  auto quiet = [](int needs, int has) {
    return "Error: The design needs at least " + std::to_string(needs) +
           " column lines however its cells are placed, with pins beyond 6 row pins a row, but the part has " +
           std::to_string(has) +
           " it can use: counting the lines left empty by the 4 enable cells of 'od0', 'od1', 't0' and 1 more that "
           "stay in their rows";
  };
  struct Row {
    std::string text;
    int usable;
    bool in_order;
  };
  const Row rows[] = {
      {quiet(33, 32), 32, true},
      {quiet(32, 32), 32, false},  // the design's figure within the part's
      {quiet(33, 32), 0, false},   // not found
      {with_pins(32, 31), 31, true},
      {between, 31, true},
      {with_pins(33, 32), 31, true},   // fewer lines lost than the check finds
      {with_pins(32, 31), 32, false},  // the check finds every line usable
      {with_pins(32, 31), 0, false},   // not found
      {with_pins(31, 30), 31, false},  // more lines lost than the check finds
      {with_pins(31, 31), 31, false},  // the design's figure within the part's
      {between, 32, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(random_check::refusal_fault(row.text, r, {}, 0, row.usable).empty(), row.in_order)
        << row.usable << " " << row.text;
}

// BS1064J44's six output-enable lines are fed by six macrocells, two on
// each of three column lines no pin meets (read from its routing
// architecture file); every driver beyond one a line leaves a line with no
// signal.  The designs' enables from logic cells that nothing else reads,
// distinct from each other and from the pins, count; so do the relays of
// enable pins beyond the global one.
TEST(BasaltEnableLines, CostTheColumnLinesOfTheDesignsDistinctEnablesFromLogic) {
  const Part& part = *random_check::part_named("BS1064J44");
  {
    const pt_decode::Part p(qls_test::bin_dir(), part.name, part.generic);
    ASSERT_EQ(p.error(), "");
    ASSERT_NE(p.routing(), nullptr);
    const std::vector<random_check::EnableLine> lines = random_check::basalt_enable_lines(*p.routing());
    ASSERT_EQ(lines.size(), 3u);
    for (const random_check::EnableLine& l : lines) {
      EXPECT_EQ(l.positions, 2);
      EXPECT_EQ(l.enable_positions, 2);
      EXPECT_FALSE(l.pin);
    }
    for (const auto& [drivers, lost] : {std::pair{3, 0}, {4, 1}, {6, 3}, {9, 3}})
      EXPECT_EQ(random_check::enable_lines_lost(lines, drivers), lost) << drivers;
  }
  struct Row {
    const char* what;
    const char* logic;  // t0 .. t3 and v, over the nodes x0 .. x3
    int usable;
  };
  const Row rows[] = {
      {"three enables from logic", "x0 = a & b; x1 = a & c; x2 = b & c; x3 = a $ b; t3 = d; v = x3;", 32},
      {"four enables from logic", "x0 = a & b; x1 = a & c; x2 = b & c; x3 = a $ b; t3 = TRI(d, x3); v = f;", 31},
      {"four, one also read by logic",
       "x0 = a & b; x1 = a & c; x2 = b & c; x3 = a $ b; t3 = TRI(d, x3); v = x3 # f;", 32},
      {"four, two alike", "x0 = a & b; x1 = a & c; x2 = b & c; x3 = b & a; t3 = TRI(d, x3); v = f;", 32},
      {"four, one an open drain's input",
       "x0 = a & b; x1 = a & c; x2 = b & c; x3 = a $ b; t3 = OPNDRN(x3); v = f;", 31},
      {"three from logic and a pin's relay",
       "x0 = a & b; x1 = a & c; x2 = b & c; x3 = a $ b; t3 = TRI(d, f); v = TRI(!d, e);", 31},
      {"three from logic and the global pin", "x0 = a & b; x1 = a & c; x2 = b & c; x3 = a $ b; t3 = TRI(d, e); v = x3;",
       32},
  };
  for (const Row& row : rows) {
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"),
                         std::string("SUBDESIGN top\n(\n  a, b, c, d, e, f : INPUT;\n  t0, t1, t2, t3, v : OUTPUT;\n)\n"
                                     "VARIABLE\n  x0, x1, x2, x3 : NODE;\nBEGIN\n  t0 = TRI(d, x0);\n"
                                     "  t1 = TRI(!d, x1);\n  t2 = TRI(d & c, x2);\n  ") +
                             row.logic + "\nEND;\n");
    qls_cnf::Design design;
    ASSERT_EQ(compile_for_basalt(dir, &design), "") << row.what;
    EXPECT_EQ(random_check::basalt_usable_column_lines(part, design, {}), row.usable) << row.what;
  }
  // Another family has no such lines.
  qls_cnf::Design none;
  EXPECT_EQ(random_check::basalt_usable_column_lines(*random_check::part_named("RG1064J84"), none, {}), 0);
}

// --- Compiles that end by a signal -----------------------------------------------------------------

// A compile stopped by its time limit is a timeout (known for some parts'
// large fits); one killed before its limit, by the memory running out or a
// crash, is a failure of its own.  Its status was read as a timeout, so a
// compile that ran out of memory in a minute passed as a known slow fit.
// Each row is a stand-in for the program that ends as the row says.
TEST(CompileEnd, OnlyACompileThatRanToItsLimitIsATimeout) {
  struct Case {
    const char* name;
    const char* script;  // the stand-in program's body
    int limit;
    Result result;
    const char* detail;  // in the outcome's detail
  };
  const Case cases[] = {
      {"runs past its limit", "exec sleep 30\n", 2, Result::Timeout, "did not end within 2 s"},
      {"killed at once", "kill -KILL $$\n", 60, Result::Broken, "ended by signal 9 after 0 s, before its limit"},
      {"out of memory", "echo \"  what():  std::bad_alloc\" >&2\nkill -ABRT $$\n", 60, Result::Broken,
       "ended by signal 6 after 0 s, before its limit (out of memory)\n  what():  std::bad_alloc"},
      {"crashes without a limit", "kill -SEGV $$\n", 0, Result::Broken, "ended by signal 11 after 0 s\n"},
  };
  const Part& part = *random_check::part_named("BW0610D24");
  const char* bin_before = std::getenv("QLS_BIN_DIR");
  const std::string restore = bin_before != nullptr ? bin_before : "", real_bin = qls_test::bin_dir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The program's folder (its device files) with the stand-in for it.
    qls_test::TempDir bin, dir;
    for (const auto& f : std::filesystem::directory_iterator(real_bin))
      if (f.path().filename() != "quellis") std::filesystem::create_symlink(f.path(), bin.file(f.path().filename()));
    qls_test::write_file(bin.file("quellis"), std::string("#!/bin/sh\n") + c.script);
    std::filesystem::permissions(bin.file("quellis"), std::filesystem::perms::owner_all);
    qls_test::write_file(dir.file("top.tdf"), "SUBDESIGN top (a : INPUT; y : OUTPUT;) BEGIN y = a; END;\n");
    setenv("QLS_BIN_DIR", bin.path().c_str(), 1);
    const Outcome o = random_check::run(part, dir.path(), "top", "", {}, c.limit);
    if (bin_before != nullptr) setenv("QLS_BIN_DIR", restore.c_str(), 1); else unsetenv("QLS_BIN_DIR");
    EXPECT_EQ(random_check::result_name(o.result), std::string(random_check::result_name(c.result))) << o.detail;
    EXPECT_NE(o.detail.find(c.detail), std::string::npos) << o.detail;
  }
}

// --- The sweep ------------------------------------------------------------------------------------

// The designs each part gets: a family at a fraction of the part.  No
// design takes more than kMostCells cells here (the halves of the parts of
// more than 96 logic cells, the quarters of the two largest), so that the
// sweep stays short; scripts/soak gives them their full sizes.
struct Case {
  const Family* family;
  double size;
};
const Case kCases[] = {{&random_design::kLogicFamily, 0.25},
                       {&random_design::kRegisterFamily, 0.5},
                       {&random_design::kRegisterFamily, 0.25},
                       {&random_design::kLatchFamily, 0.25},
                       {&random_design::kOpenDrainFamily, 0.5}};
constexpr int kMostCells = 48;
constexpr int kVectors = 150;

std::string results_dir() {
  const char* dir = std::getenv("QLS_RANDOM_SWEEP_DIR");
  return dir != nullptr ? dir : "";
}

// The table's outcomes: the results, and "known" for the failures the
// table of known failures lists.
std::vector<std::string> outcome_names() {
  std::vector<std::string> names;
  for (Result r : random_check::kResults) {
    names.push_back(random_check::result_name(r));
    if (r == Result::Refused) names.push_back("known");
  }
  return names;
}

// With QLS_RANDOM_SWEEP_KEEP set, a failing design is kept there with its
// vector file and outcome (<folder>/<seed>-<part>/), as scripts/soak keeps
// them.
void keep(const qls_test::TempDir& dir, const Part& part, std::uint32_t seed, const Outcome& out) {
  const char* folder = std::getenv("QLS_RANDOM_SWEEP_KEEP");
  if (folder == nullptr || *folder == '\0') return;
  const std::filesystem::path to = std::filesystem::path(folder) / (std::to_string(seed) + "-" + part.name);
  std::filesystem::create_directories(to);
  for (const char* ext : {".tdf", ".vec", ".acf"})
    std::filesystem::copy_file(dir.file(std::string("top") + ext), to / (std::string("top") + ext),
                               std::filesystem::copy_options::overwrite_existing);
  qls_test::write_file((to / "outcome.txt").string(),
                       std::string(random_check::result_name(out.result)) + "\n" + out.detail);
}

class Sweep : public ::testing::TestWithParam<Part> {};

TEST_P(Sweep, EveryDesignIsRefusedAsLargerThanThePartOrProgrammedAsWritten) {
  const Part& part = GetParam();
  const random_check::Resources r = random_check::resources(part);
  ASSERT_EQ(r.error, "");
  std::map<std::string, int> counts;
  std::set<const random_known::KnownFailure*> matched;
  std::uint32_t seed = 1000;
  for (const Part& p : random_check::default_parts()) {
    if (std::string(p.name) == part.name) break;
    seed += 100;
  }
  for (const Case& c : kCases) {
    ++seed;
    random_design::Options o = random_check::sized_for(part, r, c.size, *c.family, seed);
    o.cells = std::min(o.cells, kMostCells);
    o.vectors = kVectors;
    const random_design::Design d = random_design::generate(o);
    qls_test::TempDir dir;
    ASSERT_TRUE(random_design::write(d, dir.path()));
    const Outcome out = random_check::run(part, dir.path(), d.name);
    const std::string what = std::string(c.family->name) + " design of seed " + std::to_string(seed) + " (" +
                             std::to_string(d.estimated_cells) + " cells, " + std::to_string(d.pins) + " pins)";
    if (const random_known::KnownFailure* k = random_known::known_failure(part.name, d.features, out)) {
      matched.insert(k);
      ++counts["known"];
      std::cout << part.name << ": " << what << " fails as known (" << k->reason << "):\n" << out.detail << "\n";
      continue;
    }
    ++counts[random_check::result_name(out.result)];
    if (out.failed()) keep(dir, part, seed, out);
    if (out.failed())
      ADD_FAILURE() << part.name << ": " << what << ": " << random_check::result_name(out.result) << "\n"
                    << out.detail << "\n" << d.text;
  }
  std::ostringstream row;
  row << part.name;
  for (const std::string& name : outcome_names()) row << "\t" << counts[name];
  std::cout << row.str() << "\n";
  if (!results_dir().empty()) {
    std::filesystem::create_directories(results_dir());
    qls_test::write_file(results_dir() + "/" + part.name, row.str() + "\n");
    std::string known;
    for (const random_known::KnownFailure* k : matched)
      known += std::to_string(k - random_known::kKnownFailures) + "\n";
    qls_test::write_file(results_dir() + "/" + part.name + ".known", known);
  }
}

INSTANTIATE_TEST_SUITE_P(DefaultParts, Sweep, ::testing::ValuesIn(random_check::default_parts()),
                         [](const ::testing::TestParamInfo<Part>& i) { return std::string(i.param.name); });

// Prints the table from the rows the part tests left (ctest runs it after
// them); a part whose test did not run is "not run".  When every part ran,
// an entry of the known failures that the sweep should meet and no part
// met is stale.
TEST(SweepTable, PrintAndFindStaleKnownFailures) {
  if (results_dir().empty()) GTEST_SKIP() << "QLS_RANDOM_SWEEP_DIR names no folder";
  std::ostringstream table;
  table << "part";
  for (const std::string& name : outcome_names()) table << "\t" << name;
  table << "\n";
  bool all_ran = true;
  std::set<long> met;
  for (const Part& p : random_check::default_parts()) {
    const std::string path = results_dir() + "/" + p.name;
    all_ran = all_ran && qls_test::file_exists(path);
    table << (qls_test::file_exists(path) ? qls_test::read_file(path) : std::string(p.name) + "\tnot run\n");
    std::istringstream known(qls_test::file_exists(path + ".known") ? qls_test::read_file(path + ".known") : "");
    for (long k; known >> k;) met.insert(k);
  }
  std::cout << table.str();
  if (!all_ran) return;
  for (const random_known::KnownFailure& k : random_known::kKnownFailures)
    if (random_known::met_by(k, "sweep") && met.count(&k - random_known::kKnownFailures) == 0)
      ADD_FAILURE() << "no design of the sweep fails as '" << k.reason << "' on the " << k.part
                    << " parts any more (" << random_check::result_name(k.result) << ", '" << k.detail
                    << "'): take its entry out of random_known::kKnownFailures";
}

// --- Replaying a kept design ----------------------------------------------------------------------

// random_design_soak --again replays a kept folder with the assignments the
// folder kept (its top.acf, which the compiler wrote with the sweep's
// --assign in it), on the part of its DEVICE unless --parts names one; an
// explicit --assign takes the place of the kept assignments.  A design swept
// with a synthesis style once replayed without it, a different compile that
// could pass for a mend.  The kept assignment here gives a value the
// compiler refuses, so that whether it reached the compile shows in the
// outcome whatever the design compiles to.
constexpr const char* kReplayDesign =
    "SUBDESIGN top\n(\n  a, b : INPUT;\n  y : OUTPUT;\n)\nBEGIN\n  y = a $ b;\nEND;\n";
constexpr const char* kReplayVectors =
    "UNIT ns;\nSTART 0;\nSTOP 4000;\n\nINPUTS a b;\nPATTERN\n  0> 0 0\n  1000> 0 1\n  2000> 1 0\n  3000> 1 1;\n\n"
    "OUTPUTS y;\n";

std::string kept_acf(const std::string& device, const std::string& chip_lines, const std::string& synthesis) {
  std::string acf = "CHIP top\nBEGIN\n\tDEVICE = " + device + ";\n" + chip_lines + "END;\n";
  if (!synthesis.empty()) acf += "\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\t" + synthesis + "\nEND;\n";
  return acf;
}

TEST(Replay, TakesTheKeptFoldersAssignmentsAndDeviceUnlessGivenOthers) {
  const std::string bad_style = "MULTI_LEVEL_SYNTHESIS = BOGUS;";
  struct Row {
    const char* what;
    std::string acf;      // the folder's top.acf ("": the folder keeps none)
    std::string args;     // after --again DIR; FILE stands for an assignment file of MULTI_LEVEL_SYNTHESIS = ON
    std::string outcome;  // the first line printed
    std::string shown;    // printed too ("": nothing asked); an outcome ending in ": " is a failure
  };
  const Row rows[] = {
      {"the kept synthesis option reaches the compile", kept_acf("RG1032J44", "", bad_style), "",
       "RG1032J44: ", ""},
      {"an explicit --assign takes the kept assignments' place", kept_acf("RG1032J44", "", bad_style),
       "--assign FILE", "RG1032J44: ok", ""},
      {"--assign /dev/null replays with none", kept_acf("RG1032J44", "", bad_style), "--assign /dev/null",
       "RG1032J44: ok", ""},
      {"a kept pin assignment beside the device is kept",
       kept_acf("RG1032J44", "\t|y : OUTPUT_PIN = 2;\n", ""), "",
       "RG1032J44: ", "Error: 'y' is a logic cell or an output and cannot go on a dedicated input pin"},
      {"the kept device is the part when --parts is not given", kept_acf("BS1064J44", "", ""), "",
       "BS1064J44: ok", ""},
      {"--parts wins over the kept device", kept_acf("BS1064J44", "", ""), "--parts RG1032J44",
       "RG1032J44: ok", ""},
      {"a folder without assignments replays on the part given", "", "--parts RG1032J44", "RG1032J44: ok",
       ""},
  };
  qls_test::TempDir scratch;
  const std::string style = scratch.file("style.acf");
  qls_test::write_file(style, "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n");
  for (const Row& row : rows) {
    qls_test::TempDir kept;
    qls_test::write_file(kept.file("top.tdf"), kReplayDesign);
    qls_test::write_file(kept.file("top.vec"), kReplayVectors);
    if (!row.acf.empty()) qls_test::write_file(kept.file("top.acf"), row.acf);
    std::string args = row.args;
    if (const std::size_t at = args.find("FILE"); at != std::string::npos) args.replace(at, 4, style);
    std::string out, err;
    qls_test::run_command(std::string("QLS_BIN_DIR='") + qls_test::bin_dir() + "' '" + QLS_SOAK_DRIVER +
                              "' --again '" + kept.path() + "' " + args,
                          &out, &err);
    const std::string first = out.substr(0, out.find('\n'));
    EXPECT_EQ(first.substr(0, row.outcome.size()), row.outcome) << row.what << "\n" << out << err;
    if (row.outcome.back() == ' ')
      EXPECT_NE(first.rfind(row.outcome + "ok", 0), 0U) << row.what << ": the kept assignment was left out\n" << out;
    if (!row.shown.empty()) EXPECT_NE(out.find(row.shown), std::string::npos) << row.what << "\n" << out << err;
  }
}

// --- Faults the sweep found -----------------------------------------------------------------------

// An output that shows what a bidirectional pin reads (y = io, ny = !io,
// or logic that synthesis reduces to the pin alone, w) compiled into an
// output driven by the pin's tri-state buffer itself, which every family
// refused as a buffer driving two pins; it is the read-back, as any other
// logic reading the pin.  A tri-state buffer whose output is wired to an
// output and a bidirectional pin is still refused.  Sums over the pin that
// reduce to its complement only in the later optimisation (v, from seed
// 20542 of the soak) made the look-up-table parts copy the pin's tri-state
// buffer into the output: v floated while oe was 0.
constexpr const char* kReadBack = R"(SUBDESIGN top
(
  a, oe, b : INPUT;
  y, ny, z, w, v : OUTPUT;
  io : BIDIR;
)
VARIABLE
  d[2..0], s[2..0] : NODE;
BEGIN
  io = TRI(a $ b, oe);
  y = io;
  ny = !io;
  z = io & b;
  w = io & (b # !b);
  d[] = (GND, GND, io) - (GND, b, GND);
  s[] = (GND, d[0], d[2]) + (GND, !d[2], d[1]);
  v = s[1];
END;
)";
constexpr const char* kReadBackVectors = R"(UNIT ns;
INPUTS a oe b io;
PATTERN
  0> 0 0 0 0
  1000> 0 0 1 1
  2000> 1 0 0 1
  3000> 1 1 1 Z
  4000> 0 1 1 Z
  5000> 1 1 0 Z
  6000> 0 0 1 0
  7000> 1 0 1 1;
OUTPUTS y ny z w v io;
)";
constexpr const char* kTwoPins = R"(SUBDESIGN top
(
  a, oe : INPUT;
  y : OUTPUT;
  io : BIDIR;
)
VARIABLE
  t : TRI;
BEGIN
  t.in = a;
  t.oe = oe;
  io = t.out;
  y = t.out;
END;
)";

TEST(ReadBack, AnOutputShowingABidirectionalPinIsProgrammedOnEveryFamily) {
  for (const char* name : {"BW0948J68", "RG1032J44", "SL2064J68", "BS1064J44", "LM1048J44", "WV1064Q100"}) {
    const Part& part = *random_check::part_named(name);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), kReadBack);
    qls_test::write_file(dir.file("top.vec"), kReadBackVectors);
    const Outcome o = random_check::run(part, dir.path(), "top");
    EXPECT_EQ(random_check::result_name(o.result), std::string("ok")) << name << "\n" << o.detail;
    qls_test::TempDir two;
    qls_test::write_file(two.file("top.tdf"), kTwoPins);
    qls_test::write_file(two.file("top.vec"), kReadBackVectors);
    const Outcome t = random_check::run(part, two.path(), "top");
    EXPECT_NE(t.detail.find("Tri-state buffer 't' drives"), std::string::npos) << name << "\n" << t.detail;
  }
}

// A hand-written design's vector file that leaves out a bidirectional pin:
// the pin is undriven from outside, so it shows what the design drives
// onto it.  The timing netlist was run with the pin unknown from outside
// and differed wherever the design drove it.
constexpr const char* kBidirNotInVectors = R"(SUBDESIGN top
(
  a, b, oe : INPUT;
  z : OUTPUT;
  io : BIDIR;
)
BEGIN
  io = TRI(a $ b, oe);
  z = io & a;
END;
)";
constexpr const char* kBidirNotInVectorsVectors = R"(UNIT ns;
INPUTS a b oe;
PATTERN
  0> 0 0 1
  1000> 1 0 1
  2000> 1 1 1
  3000> 0 1 1
  4000> 1 0 0;
)";

TEST(ReadBack, ABidirectionalPinTheVectorsLeaveOutShowsWhatTheDesignDrives) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), kBidirNotInVectors);
  qls_test::write_file(dir.file("top.vec"), kBidirNotInVectorsVectors);
  const Outcome o = random_check::run(*random_check::part_named("RG1032J44"), dir.path(), "top");
  EXPECT_EQ(random_check::result_name(o.result), std::string("ok")) << o.detail;
}

// A register on the global clock and two tri-state outputs enabled from
// two pins take the three global pins of a Slate part; the clock took the
// pin that can also carry an output enable, and the second enable found
// no pin: an internal error.  The clock now yields it.
constexpr const char* kTwoEnablesAndAClock = R"(SUBDESIGN top
(
  clk0, oe0, a, b, c : INPUT;
  t0 : OUTPUT;
  io0 : BIDIR;
)
VARIABLE
  r : DFF;
BEGIN
  io0 = TRI(a, oe0);
  r.d = b;
  r.clk = clk0;
  t0 = TRI(r.q, c);
END;
)";

TEST(SlateGlobalPins, AClockYieldsThePinAnOutputEnableNeeds) {
  std::string vectors = "UNIT ns;\nINPUTS clk0;\nPATTERN\n";
  for (int k = 0; k < 64; ++k) vectors += "  " + std::to_string(k * 500) + "> " + std::to_string(k & 1) + "\n";
  vectors += "  32000> 0;\nINPUTS oe0 a b c io0;\nPATTERN\n";
  for (int k = 0; k < 32; ++k) {
    const int oe = (k * 7) % 3 == 0, a = k & 1, b = (k >> 1) & 1, c = (k * 5) % 4 != 0;
    vectors += "  " + std::to_string(k * 1000) + "> " + std::to_string(oe) + " " + std::to_string(a) + " " +
               std::to_string(b) + " " + std::to_string(c) + (oe ? " Z" : " " + std::to_string(b ^ a)) + "\n";
  }
  vectors += "  32000> 0 0 0 0 0;\nOUTPUTS t0 io0;\n";
  for (const char* name : {"SL2064J68", "SL2128J84"}) {
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), kTwoEnablesAndAClock);
    qls_test::write_file(dir.file("top.vec"), vectors);
    const Outcome o = random_check::run(*random_check::part_named(name), dir.path(), "top");
    EXPECT_EQ(random_check::result_name(o.result), std::string("ok")) << name << "\n" << o.detail;
  }
}

// A register read through a NOT gate, on a Basalt part: NOT-gate push-back
// left VCC in the XOR's second input, which a Basalt macrocell takes only
// as GND, and nothing else there complements the data: the design was
// refused.  The NOT gate now stays in logic.
constexpr const char* kInvertedRegister = R"(SUBDESIGN top
(
  clk, a, b, c : INPUT;
  nq, y : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = a & b;
  nq = !r.q;
  y = r.q $ c;
END;
)";

TEST(BasaltPushBack, ARegisterReadThroughANotGateIsProgrammed) {
  std::string vectors = "UNIT ns;\nINPUTS clk;\nPATTERN\n";
  for (int k = 0; k < 64; ++k) vectors += "  " + std::to_string(k * 500) + "> " + std::to_string(k & 1) + "\n";
  vectors += "  32000> 0;\nINPUTS a b c;\nPATTERN\n";
  for (int k = 0; k < 32; ++k)
    vectors += "  " + std::to_string(k * 1000) + "> " + std::to_string(k & 1) + " " + std::to_string((k >> 1) & 1) +
               " " + std::to_string((k >> 2) & 1) + "\n";
  vectors += "  32000> 0 0 0;\nOUTPUTS nq y;\n";
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), kInvertedRegister);
  qls_test::write_file(dir.file("top.vec"), vectors);
  const Outcome o = random_check::run(*random_check::part_named("BS1064J44"), dir.path(), "top");
  EXPECT_EQ(random_check::result_name(o.result), std::string("ok")) << o.detail;
}

// Pins driving the complement of a bidirectional pin, with multi-level
// synthesis: NOT-gate push-back took the bidirectional pin for logic it
// could invert, so that the pin drove the complement of its data and its
// readers were turned round as well: io, y and t differed on every Ridge
// and Slate part (seed 10083 on SL2064J68).
constexpr const char* kReadersOfAnInvertedPad = R"(SUBDESIGN top
(
  oe, a, b : INPUT;
  y, t : OUTPUT;
  io : BIDIR;
)
BEGIN
  io = TRI(a, oe);
  y = io & !b;
  t = TRI(!io, (io & !b) # !io);
END;
)";

TEST(MultiLevelPushBack, PinsReadingABidirectionalPinInvertedReadItsPad) {
  std::string vectors = "UNIT ns;\nINPUTS oe a b io;\nPATTERN\n";
  for (int k = 0; k < 32; ++k) {
    const int oe = (k * 5) % 3 == 0, a = k & 1, b = (k >> 1) & 1, pad = (k >> 2) & 1;
    vectors += "  " + std::to_string(k * 1000) + "> " + std::to_string(oe) + " " + std::to_string(a) + " " +
               std::to_string(b) + (oe ? " Z" : " " + std::to_string(pad)) + "\n";
  }
  vectors += "  32000> 0 0 0 0;\nOUTPUTS y t io;\n";
  const std::string multi_level =
      "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n";
  for (const char* name : {"RG1032J44", "SL2064J68"}) {
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), kReadersOfAnInvertedPad);
    qls_test::write_file(dir.file("top.vec"), vectors);
    const Outcome o = random_check::run(*random_check::part_named(name), dir.path(), "top", multi_level);
    EXPECT_EQ(random_check::result_name(o.result), std::string("ok")) << name << "\n" << o.detail;
  }
}

// A latch read through a NOT gate is inverted by NOT-gate push-back as a
// register is, and powers up holding the complement as well; the compile
// said so for registers only, and the latch's power-up changed silently.
TEST(LatchPushBack, IsReportedAsARegisterIs) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), R"(SUBDESIGN top
(
  g, d : INPUT;
  nq : OUTPUT;
)
VARIABLE
  l : LATCH;
BEGIN
  l.d = d;
  l.ena = g;
  nq = !l.q;
END;
)");
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = BS1064J44;\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Registers inverted by NOT-gate push-back power up high"), std::string::npos) << r.out;
}

// --- Designs the soak kept -------------------------------------------------------------------------

// Designs scripts/soak met failing, each made again from its seed as the
// soak made it (its part, size and family, at most `most_cells` cells, the
// soak's assignments), compiled and read back: each must be programmed as
// written.  Add the seed of a fault mended here, with the fault it met.
struct KeptSeed {
  std::uint32_t seed;
  const char* part;
  double size;
  const char* family;
  int most_cells;
  const char* assignments;  // the soak's -a FILE ("" none)
  const char* fault;
  // The part the design is compiled on when not the one it was sized for
  // (a larger part of the family, for a design that the timing-driven
  // synthesis makes too large for its own).
  const char* compiled_on = nullptr;
};

// The assignments of the soaks that met them.
constexpr const char* kMultiLevel =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n";
constexpr const char* kRegisterPacking =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tAUTO_REGISTER_PACKING = ON;\nEND;\n";
constexpr const char* kNoGlobals =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tAUTO_GLOBAL_CLOCK = OFF;\n\tAUTO_GLOBAL_CLEAR = OFF;\n"
    "\tAUTO_GLOBAL_PRESET = OFF;\n\tAUTO_GLOBAL_OE = OFF;\n\tAUTO_OPEN_DRAIN_PINS = OFF;\n\tOPTIMIZE_FOR_SPEED = 0;\nEND;\n";


// A bidirectional pin whose feedback other rows read, sent to a column pin
// by the placer, found no column line for its feedback: the line that
// drove the pin was its only one ("'io3' could not be routed to LAB B21").
constexpr const char* kColumnBidir = "a read-back bidirectional pin on a column pin";
// A logic cell the partitioner put in front of a register's clock had no
// product terms counted, so register packing paired it with a register
// whose three control terms then found no position in it ("No free
// position for the control product term", an internal error).
constexpr const char* kInsertedCellTerms = "a packed cell inserted before partitioning";
// A register packed with a combinational cell kept a position free for a
// shared expander that its partner's sum term took; the fitter hosted an
// expander there and its literals were programmed into the sum term (a
// chip unlike the design, the compile ending with status 0).
constexpr const char* kPackedExpanderPosition = "a packed register's expander position in its partner's sum";
// A bidirectional pin's readers, five registers each cleared by its own
// signal, were kept in one section of two LABs with four clear and load
// lines: refused in every section ("Column 1 to 2 has too few clear and
// load signals") though the design filled a third of the part.
constexpr const char* kBidirReaderControls = "a bidirectional pin's readers with more clears than a section has";
// The parity rebuild gave cells other sums after the whole design's
// allocation; their positions stayed those of the sums they had, and
// register packing took a register of three sum positions for one of a
// single term (internal errors: "Product-term type 3 at position 4 …
// conflicts with packing", "No free position for the control product
// term", "cannot be packed into one logic cell").
constexpr const char* kRewrittenCellTerms = "a cell whose sum the parity rebuild rewrote";
// Two XOR trees and adders over the same inputs: the look-up-table
// mapping listed every union of its fanins' candidate covers as often as
// pairs gave it, the lists multiplied level by level and the logic
// synthesizer filled the memory (10 GB for 25 cells) without ending.
constexpr const char* kRepeatedCovers = "covers of a reconvergent cone listed once a pair";
// Factoring folded a quotient and a divisor that were both products and
// held the same literal into one AND that held it twice; the next
// factoring of that gate found the gate itself as its kernel and recursed
// until the stack ran out (a segmentation fault, no message).
constexpr const char* kRepeatedLiteral = "a literal both factors of a product held";

// Two carry chains crossed between the same two LABs in opposite
// directions: neither LAB was the head of a chain, so the router's LAB
// placement left both without a physical LAB and stopped on its own check
// (an internal error).
constexpr const char* kChainRing = "two carry chains crossing between two LABs both ways";
// A latch built from logic whose set term took the enable and three other
// inputs: the look-up-table mapping tried the set term first, and the
// cover that absorbed it had no room for the hold term (!en & q), which
// became a cell of its own.  When the enable fell the set term could drop
// before the hold term rose; the chip lost the latch's value (6 of 400
// steps), while the timing netlist's model held it and the compile ended
// with status 0.
constexpr const char* kLatchHoldTermApart = "a latch's hold term mapped apart from its loop";
// The same with a latch whose loop ran through a buffer cell: its hold term
// read the buffer, not the loop's head, and went to the cascade input of
// the head's cell while the set term stayed in the head's own table (the
// chip differed in 14 of 400 steps).
constexpr const char* kLatchHoldTermThroughBuffer = "a latch's hold term reading its loop through a buffer";
// A carry cell that no output reached any more after the sum/carry merge
// (under the user style's timing requirements) kept its links out to cells
// whose carry-in had been dropped; the check after the chain cut stopped on
// a sum whose carry-in did not name it (an internal error).  Sized for the
// smaller part, the design takes 104 cells there, more than it has.
constexpr const char* kUnreachedCarry = "an unreached carry cell's links out";
// The same design on the part it was sized for: synthesised for the user
// style's timing requirements it takes 104 logic cells of 96, without them
// 91, and the compile refused it ("The design needs 104 logic cells, but
// the part has 96").
constexpr const char* kTimingDrivenOverflow = "a design only the timing-driven synthesis makes too large";
// Synthesised for the user style's timing requirements, a design the
// partitioner placed in all 48 logic cells of its part; the fitter added
// one, and its refusal stood after the partitioner's recovery ("The design
// needs 49 logic cells, but the part has 48").  Without the requirements
// in synthesis it fits in 43.
constexpr const char* kTimingDrivenFitterOverflow =
    "a design the fitter refuses only as the timing-driven synthesis made it";
// Synthesised for the user style's timing requirements, a design within
// its part's 64 logic cells whose routing ran out in the fitter ("The
// output pins could not be reached from 'n25'"), the refusal standing
// after the partitioner's recovery; without the requirements in synthesis
// it takes 55 cells and is routed.
constexpr const char* kTimingDrivenRoutingOverflow =
    "a design the fitter cannot route only as the timing-driven synthesis made it";
// A carry chain of 7 cells and its sum, as long as a Weave part takes,
// with a cascade behind its sum: the part places the two as one run of 9
// cells, and the design of 19 cells was refused for it.
constexpr const char* kCascadeBehindChain = "a cascade behind a carry chain as long as the part takes";
// The LAB partition of a row put one member of a carry chain in another
// LAB between two runs of the chain in one LAB: that LAB took its carry
// from two LABs, and the router's LAB placement stopped on its own check
// (an internal error).
constexpr const char* kChainMemberInAnotherLab = "a carry chain member put between two runs of its chain's LAB";
// A register built inverted for its preset (Barrow has none) was grouped
// while its preset term was being rewritten to cells, from a register whose
// logic reads it: the clear copied from that term kept naming a register
// primitive, and the partitioner stopped on it (an internal error).
constexpr const char* kCopiedClearTerm = "an inverted register's clear copied from a term being rewritten";
// A register whose preset logic is always active (its two NANDs read a
// signal and its complement) was held as VCC once don't-care reduction
// found the preset constant.  The design's model applied the first step's
// presets from every register at 0, so another register's preset, read
// from that one, took the instant before it was set as a level: the model
// set that register, the chip (rightly) did not, and a right chip was read
// as differing in 11 of 400 steps.
constexpr const char* kPowerUpInstantPreset = "a preset asserted only in the power-up instant";
// A carry whose cell was full (its partner a sum) was read outside its
// chain, and the partner fed a cascade: the carry's buffer in the next cell
// made that cell the partner's cell's second borrower (and, where the
// carry's sum read the partner's cascade, that sum's cell a second lender).
// The write-back's own check stopped on it (an internal error).
constexpr const char* kCascadeFromFullCarryCell = "a cascade out of a full carry cell buffered in the next cell";
// A latch whose enable read a register that a preset held from power-up
// sets: the netlist model let the latch take its data in the power-up
// instant, with the register still 0, and held that as the design's value;
// the chip, its register 1 from the start, kept the latch closed (differs
// in 1 of 400 steps).  What the latch took then races the preset and is
// unknown; the chip is right.
constexpr const char* kPowerUpInstantLatch = "a latch that only the power-up instant opens";
// A latch built from logic whose loop ran through a macrocell that only
// buffered the latch's sum of its set and hold terms: the sum headed a
// cascade chain as an inverted AND, so its cell held the latch's
// complement and the chip's latch powered up at 1 (step 0 of 400), while
// the timing netlist powered it up at 0 as the design does.
constexpr const char* kLatchLoopComplement = "a latch's loop through a cell that holds its complement";
// A register whose clear read its own 1 and whose preset its own 0 flipped
// in every round of the design's model, which kept the value the count of
// its rounds left: one round more at the first step and a right chip was
// read as differing at step 0.
constexpr const char* kNeverSettlingControls = "a register's clear and preset that never settle";
// A Weave row filled to its last cells with signals that need row lines
// (read in both halves of the row, or from row pins): the LAB partition
// of the row found more of them than the row's lines, attempt after
// attempt, because every row partition after the failure built the same
// full row again; the design fitted the part and was refused ("'n17'
// could not be routed to LAB B2 because its designated row Spanline paths
// are already used").
constexpr const char* kRowShortOfRowLines = "a row partition that fills a row past its row lines";
// The same kind of rows, where the attempts that keep them to fewer cells
// failed as well: the replay of the earlier attempts' failure, which the
// report is made from and which routed the chip before those attempts
// came in, started from their last routing's positions and from the
// legal macrocells their LAB partitions had let the router ignore, and no
// longer routed ("The peripheral clock, clear and output enable lines
// could not be reached from 'oe0'").
constexpr const char* kReplayAfterCappedRows = "the report's replay after the attempts with fewer cells in short rows";

// A register whose clock enable read a signal inverted and whose load data
// read it true: counted once, the signal let a soft table into the cell
// although the enable and the load data take two positions, and the cell's
// inputs did not fit its table (an internal error).  With room kept, the
// enable's twin of the other polarity, carried through the register's
// cone, left the load data reading the twin inverted, which its position
// cannot take (the database check stopped on the cell).
constexpr const char* kEnableIsLoadData = "one signal a register's clock enable and its load data";

// Designs that fit from the refused runs without SOFT buffers as
// expanders, where the weighings that followed started from them (deep
// logic kept as buffers, the trial with the bits of sums unbuffered): a
// compile that went back from those runs to the refusal with the step,
// where they were refused at no fewer logic cells, refused them (39 logic
// cells refused at 42, 38 at 40).
constexpr const char* kRefusalWithSoftsTakenBack = "the refusal with SOFT buffers as expanders taken back to alone";

const KeptSeed kKeptSeeds[] = {
    {26343018, "LM1536Q208", 0.5, "logic", 200, "", kColumnBidir},
    {26343918, "LM1536Q208", 0.5, "logic", 200, "", kColumnBidir},
    {26370678, "LM1536Q208", 1.0, "registers", 200, "", kColumnBidir},
    {26374038, "LM1536Q208", 1.0, "logic", 200, "", kColumnBidir},
    {26381038, "LM1536Q208", 0.9, "logic", 200, kMultiLevel, kColumnBidir},
    {26343019, "WV4000Q100", 0.5, "logic", 200, "", kColumnBidir},
    {26371619, "WV4000Q100", 0.25, "logic", 200, "", kColumnBidir},
    {26600410, "WV1064Q100", 0.75, "logic", 200, "", kColumnBidir},
    {26601316, "WV1064Q100", 0.9, "logic", 200, "", kColumnBidir},
    {27250133, "BS1064J44", 0.75, "registers", 200, kRegisterPacking, kInsertedCellTerms},
    {27350032, "BS1064J44", 0.25, "latch", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350064, "BS1064J44", 0.25, "everything", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350112, "BS1064J44", 0.25, "latch", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350192, "BS1064J44", 0.25, "latch", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350288, "BS1064J44", 0.25, "open-drain", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350044, "BS1064J44", 1.0, "latch", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350124, "BS1064J44", 1.0, "latch", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350140, "BS1064J44", 1.0, "open-drain", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350184, "BS1064J44", 0.75, "registers", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350200, "BS1064J44", 0.75, "latch", 200, kRegisterPacking, kPackedExpanderPosition},
    {27350236, "BS1064J44", 1.0, "everything", 200, kRegisterPacking, kPackedExpanderPosition},
    {28977365, "WV1064Q100", 0.25, "registers", 200, "", kBidirReaderControls},
    {27250153, "BS1064J44", 1.0, "registers", 200, kRegisterPacking, kRewrittenCellTerms},
    {27250313, "BS1064J44", 1.0, "open-drain", 200, kRegisterPacking, kRewrittenCellTerms},
    {27350148, "BS1064J44", 0.5, "everything", 200, kRegisterPacking, kRewrittenCellTerms},
    {27350312, "BS1064J44", 0.75, "everything", 200, kRegisterPacking, kRewrittenCellTerms},
    {27350340, "BS1064J44", 0.5, "registers", 200, kRegisterPacking, kRewrittenCellTerms},
    {27250414, "LM0896J84", 0.25, "logic", 200, "", kRepeatedCovers},
    {28900288, "WV4000Q100", 0.5, "open-drain", 600, "", kRepeatedLiteral},
    {29650099, "WV4000Q100", 0.5, "everything", 100000, random_check::kUserStyle, kChainRing},
    {29702439, "WV1064Q100", 0.5, "everything", 100000, random_check::kUserStyle, kChainRing},
    {29701665, "WV1064Q100", 0.5, "latch", 100000, random_check::kUserStyle, kLatchHoldTermApart},
    {29913725, "WV1064Q100", 0.5, "latch", 100000, random_check::kUserStyle, kLatchHoldTermApart},
    {29913131, "WV1064Q100", 0.5, "everything", 100000, random_check::kUserStyle,
     kLatchHoldTermThroughBuffer},
    {29975143, "LM0896G100", 0.9, "logic", 100000, random_check::kUserStyle, kUnreachedCarry, "LM1536Q208"},
    {29975143, "LM0896G100", 0.9, "logic", 100000, random_check::kUserStyle, kTimingDrivenOverflow},
    {29915068, "WV1064Q100", 0.25, "latch", 100000, random_check::kUserStyle, kCascadeBehindChain},
    {30600869, "BW0948J68", 0.9, "everything", 200, "", kCopiedClearTerm},
    {31000058, "LM1536Q208", 0.5, "registers", 100000, "", kPowerUpInstantPreset},
    {30840246, "LM0896G100", 0.5, "logic", 100000, random_check::kUserStyle, kCascadeFromFullCarryCell},
    {30841450, "LM0896G100", 0.9, "logic", 100000, random_check::kUserStyle, kCascadeFromFullCarryCell},
    {31240075, "WV4000Q100", 0.5, "everything", 100000, random_check::kUserStyle, kPowerUpInstantLatch},
    {31311054, "LM0896J84", 0.25, "everything", 300, random_check::kUserStyle, kLatchLoopComplement},
    {31202058, "LM1536Q208", 0.5, "registers", 100000, "", kNeverSettlingControls},
    {31240187, "WV4000Q100", 0.9, "open-drain", 100000, random_check::kUserStyle, kChainMemberInAnotherLab},
    {31240569, "LM1048J44", 0.9, "logic", 100000, random_check::kUserStyle, kTimingDrivenFitterOverflow},
    {31700182, "WV1064Q100", 0.9, "latch", 100000, random_check::kUserStyle, kTimingDrivenRoutingOverflow},
    {31300317, "WV1064Q100", 0.9, "open-drain", 300, "", kRowShortOfRowLines},
    {31301277, "WV1064Q100", 0.9, "logic", 300, "", kRowShortOfRowLines},
    {31360077, "WV1064Q100", 0.9, "counters", 300, "", kRowShortOfRowLines},
    {31320137, "WV1064Q100", 0.75, "xor-heavy", 300, kNoGlobals, kRowShortOfRowLines},
    {31720070, "WV1064Q100", 0.75, "registers", 100000, "", kRowShortOfRowLines},
    {31720345, "WV1064Q100", 0.9, "everything", 100000, "", kRowShortOfRowLines},
    {31720660, "WV1064Q100", 0.9, "logic", 100000, "", kRowShortOfRowLines},
    {31751140, "WV1064Q100", 0.75, "logic", 100000, "", kReplayAfterCappedRows},
    {31753392, "WV1064Q100", 0.75, "registers", 100000, "", kReplayAfterCappedRows},
    {31754707, "WV1064Q100", 0.9, "open-drain", 100000, "", kReplayAfterCappedRows},
    {31754758, "WV1064Q100", 0.75, "everything", 100000, "", kReplayAfterCappedRows},
    {31754851, "WV1064Q100", 0.9, "logic", 100000, "", kReplayAfterCappedRows},
    {31755402, "WV1064Q100", 0.75, "registers", 100000, "", kReplayAfterCappedRows},
    {31751522, "WV1064Q100", 0.75, "registers", 100000, "", kEnableIsLoadData},
    {32060426, "RG1164J68", 0.75, "logic", 200, "", kRefusalWithSoftsTakenBack},
    {32040496, "RG1164J68", 0.9, "open-drain", 200, "", kRefusalWithSoftsTakenBack},
};

// One test a kept seed, so that the designs (some of them minutes of a
// sanitized compile) compile side by side under ctest.
class KeptSeeds : public ::testing::TestWithParam<KeptSeed> {};
void PrintTo(const KeptSeed& k, std::ostream* os) { *os << k.seed << " on " << k.part << " (" << k.fault << ")"; }

TEST_P(KeptSeeds, EachDesignIsProgrammedAsWritten) {
  const KeptSeed& k = GetParam();
  const Part* part = random_check::part_named(k.part);
  const random_design::Family* family = random_design::family_named(k.family);
  ASSERT_NE(part, nullptr);
  ASSERT_NE(family, nullptr);
  const random_check::Resources r = random_check::resources(*part);
  random_design::Options o = random_check::sized_for(*part, r, k.size, *family, k.seed);
  o.cells = std::min(o.cells, k.most_cells);
  const random_design::Design d = random_design::generate(o);
  qls_test::TempDir dir;
  ASSERT_TRUE(random_design::write(d, dir.path()));
  const Part* target = k.compiled_on != nullptr ? random_check::part_named(k.compiled_on) : part;
  ASSERT_NE(target, nullptr);
  const Outcome out = random_check::run(*target, dir.path(), d.name, k.assignments);
  EXPECT_EQ(random_check::result_name(out.result), std::string("ok")) << out.detail;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, KeptSeeds, ::testing::ValuesIn(kKeptSeeds),
                         [](const ::testing::TestParamInfo<KeptSeed>& i) {
                           return std::to_string(i.param.seed) + "_" + i.param.part +
                                  (i.param.compiled_on != nullptr ? std::string("_on_") + i.param.compiled_on : "");
                         });

// --- Planted faults -------------------------------------------------------------------------------

// A design of a family that compiles and reads back as itself on a part
// gets a fault planted in each chip read back, of the kind the family
// holds; the comparison must find it.
struct Planted {
  const char* name;
  const char* part;
  const Family* family;
  std::uint32_t seed;
  // Plants the fault in a chip; false when the chip holds nothing to plant it in.
  bool (*plant)(chip_model::Netlist* chip, const std::map<std::string, int>& pins, std::string* where);
};
void PrintTo(const Planted& p, std::ostream* os) { *os << p.name << " on " << p.part; }

// Every latch held in clear.
bool latch_clear(chip_model::Netlist* chip, const std::map<std::string, int>&, std::string* where) {
  for (chip_model::Cell& c : chip->cells)
    if (c.kind == chip_model::Cell::Kind::Latch) {
      c.clear = chip_model::Ref::constant(true);
      *where += c.name + " ";
    }
  return !where->empty();
}

// The first open-drain output enabled always.
bool open_drain_enable(chip_model::Netlist* chip, const std::map<std::string, int>& pins, std::string* where) {
  const auto od = pins.find("OD0");
  if (od == pins.end() || chip->drivers.count(od->second) == 0) return false;
  chip->drivers[od->second].enable = chip_model::Ref::constant(true);
  *where = "OD0 on pin " + std::to_string(od->second);
  return true;
}

// Whether a look-up table's output depends on its input k.
bool depends_on(const chip_model::Cell& c, std::size_t k) {
  for (unsigned i = 0; i < (1u << c.inputs.size()) && i < 32; ++i)
    if (((c.mask >> i) & 1u) != ((c.mask >> (i ^ (1u << k))) & 1u)) return true;
  return false;
}

// One input of the XOR that drives the first output: a macrocell's second
// XOR input, or an input of a look-up table the output reads.
bool xor_input(chip_model::Netlist* chip, const std::map<std::string, int>& pins, std::string* where) {
  const auto o = pins.find("O0");
  if (o == pins.end() || chip->drivers.count(o->second) == 0) return false;
  const chip_model::Ref data = chip->drivers[o->second].data;
  if (data.kind != chip_model::Ref::Kind::Cell) return false;
  chip_model::Cell& c = chip->cells.at(static_cast<std::size_t>(data.index));
  if (c.kind == chip_model::Cell::Kind::Xor) {
    c.b = !c.b;
    *where = c.name + ", its second input";
    return true;
  }
  if (c.kind == chip_model::Cell::Kind::Lut)
    for (std::size_t k = 0; k < c.inputs.size(); ++k)
      if (depends_on(c, k)) {
        c.inputs[k] = !c.inputs[k];
        *where = c.name + ", its input " + std::to_string(k);
        return true;
      }
  return false;
}

const Planted kPlanted[] = {
    {"latch clear", "BS1064J44", &random_design::kLatchFamily, 45, latch_clear},
    {"open-drain enable", "RG1032J44", &random_design::kOpenDrainFamily, 42, open_drain_enable},
    {"XOR input", "RG1032J44", &random_design::kOpenDrainFamily, 43, xor_input},
    {"XOR input", "LM0896J84", &random_design::kRegisterFamily, 44, xor_input},
};

class PlantedFault : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, IsFoundByTheComparison) {
  const Planted& p = GetParam();
  const Part& part = *random_check::part_named(p.part);
  const random_check::Resources r = random_check::resources(part);
  random_design::Options o = random_check::sized_for(part, r, 0.25, *p.family, p.seed);
  o.vectors = kVectors;
  const random_design::Design d = random_design::generate(o);
  qls_test::TempDir dir;
  ASSERT_TRUE(random_design::write(d, dir.path()));
  const Outcome clean = random_check::run(part, dir.path(), d.name);
  ASSERT_EQ(clean.result, Result::Ok) << "the chip before the fault: " << clean.detail << d.text;
  std::string where;
  bool planted = false;
  random_check::Plant plant;
  plant.chip = [&](chip_model::Netlist* chip, const std::map<std::string, int>& pins) {
    where.clear();
    planted = p.plant(chip, pins, &where) || planted;
  };
  const Outcome faulty = random_check::run(part, dir.path(), d.name, "", plant);
  ASSERT_TRUE(planted) << "the chip holds nothing to plant the fault in\n" << d.text;
  EXPECT_EQ(random_check::result_name(faulty.result), std::string("chip differs")) << where << "\n" << faulty.detail;
}

INSTANTIATE_TEST_SUITE_P(Families, PlantedFault, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& i) {
                           std::string n = std::string(i.param.name) + "_" + i.param.part;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace

namespace random_check {
void PrintTo(const Part& p, std::ostream* os) { *os << p.name; }
}  // namespace random_check
