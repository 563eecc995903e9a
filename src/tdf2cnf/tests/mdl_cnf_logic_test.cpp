// What the netlists of text designs mean: each design is compiled to its
// netlist file, read back with the compiler database's reader and run by
// the netlist evaluator, and its outputs are checked against what the
// design says: truth tables over all inputs, counters counting and
// wrapping, state machines stepping, and 4-bit arithmetic and comparisons
// against integer arithmetic, built from gates and from library modules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "mdl_testsupport.h"
#include "qls_cnf_eval.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

// The database builder's answer about library modules is the test's.
int use_lpm = 0;
int dbb_is_ohdl_use_lpm_on() { return use_lpm; }

namespace {

using qls_cnf::Design;
using qls_cnf::Simulator;
using qls_cnf::V0;
using qls_cnf::V1;

qls_cnf::Value level(bool v) { return v ? V1 : V0; }

// Drives the pins name0, name1, ... with the bits of value.
void set_bus(Simulator& sim, const std::string& name, int width, unsigned value) {
  for (int i = 0; i < width; ++i) sim.set(name + std::to_string(i), level(((value >> i) & 1) != 0));
}

// The bits of the output pins name0, name1, ...; -1 when one is not 0 or 1.
long get_bus(Simulator& sim, const std::string& name, int width) {
  long v = 0;
  for (int i = 0; i < width; ++i) {
    const qls_cnf::Value bit = sim.output(name + std::to_string(i));
    if (bit != V0 && bit != V1) return -1;
    if (bit == V1) v |= 1L << i;
  }
  return v;
}

// A clock pulse: low for a step, then high for a step.
void pulse(Simulator& sim, const std::string& clock) {
  sim.set(clock, V0);
  sim.step();
  sim.set(clock, V1);
  sim.step();
}

class NetlistMeaning : public ::testing::Test {
 protected:
  void SetUp() override {
    use_lpm = 0;
    ge_set_src_path(dir.file("t.tdf").c_str());
  }
  void TearDown() override {
    use_lpm = 0;
    mdl_test::hierarchy.clear();
  }

  // Compiles text as <name>.tdf; the netlist read back with the compiler
  // database's reader.
  Design compile(const std::string& text, const std::string& name = "t") {
    const std::string path = dir.file(name + ".tdf");
    qls_test::write_file(path, text);
    shell.clear();
    const int ok = mdl_compile_tdf(path.c_str(), dir.file(name + ".cnf").c_str(), MDL_ACTION_NETLIST);
    EXPECT_EQ(ok, 1) << ::testing::PrintToString(shell.texts());
    Design design;
    std::string error;
    db_begin();
    EXPECT_TRUE(design.read_cnf(dir.file(name + ".cnf"), &error)) << error;
    db_end();
    return design;
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

TEST_F(NetlistMeaning, DecoderTruthTableOverAllInputs) {
  const Design netlist = compile(
      "SUBDESIGN t (a[1..0], en : INPUT; y[3..0] : OUTPUT)\nBEGIN\n"
      "  IF en THEN\n    CASE a[] IS\n      WHEN 0 => y[] = 1;\n      WHEN 1 => y[] = 2;\n"
      "      WHEN 2 => y[] = 4;\n      WHEN 3 => y[] = 8;\n    END CASE;\n  END IF;\nEND;\n");
  Simulator sim(netlist);
  for (unsigned a = 0; a < 4; ++a) {
    for (bool en : {false, true}) {
      set_bus(sim, "a", 2, a);
      sim.set("en", level(en));
      EXPECT_EQ(get_bus(sim, "y", 4), en ? 1 << a : 0) << "a=" << a << " en=" << en;
    }
  }
}

TEST_F(NetlistMeaning, CounterCountsAndWraps) {
  const Design netlist = compile(qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"), "counter");
  Simulator sim(netlist);
  sim.set("clrn", V1);
  sim.set("ena", V1);
  sim.set("clk", V0);
  sim.step();
  EXPECT_EQ(get_bus(sim, "q", 4), 0);
  for (int n = 1; n <= 20; ++n) {
    pulse(sim, "clk");
    EXPECT_EQ(get_bus(sim, "q", 4), n % 16) << n;
  }
  sim.set("ena", V0);
  pulse(sim, "clk");
  EXPECT_EQ(get_bus(sim, "q", 4), 4);
  sim.set("clrn", V0);
  sim.step();
  EXPECT_EQ(get_bus(sim, "q", 4), 0);
}

TEST_F(NetlistMeaning, FourStateMachineSteps) {
  const Design netlist = compile(
      "SUBDESIGN t (clk, reset, go, back : INPUT; busy, done : OUTPUT)\n"
      "VARIABLE\n  ss : MACHINE WITH STATES (idle, load, run, finish);\nBEGIN\n"
      "  ss.clk = clk;\n  ss.reset = reset;\n"
      "  CASE ss IS\n"
      "    WHEN idle => IF go THEN ss = load; END IF;\n"
      "    WHEN load => ss = run;\n"
      "    WHEN run => IF back THEN ss = load; ELSE ss = finish; END IF;\n"
      "    WHEN finish => ss = idle;\n"
      "  END CASE;\n"
      "  busy = (ss == load) # (ss == run);\n  done = ss == finish;\nEND;\n");
  Simulator sim(netlist);
  sim.set("reset", V0);
  sim.set("go", V0);
  sim.set("back", V0);
  sim.set("clk", V0);
  sim.step();
  EXPECT_EQ(sim.state_of("ss"), "idle");
  pulse(sim, "clk");
  EXPECT_EQ(sim.state_of("ss"), "idle");  // holds without go
  sim.set("go", V1);
  const char* expected[] = {"load", "run", "finish", "idle", "load"};
  for (const char* state : expected) {
    pulse(sim, "clk");
    EXPECT_EQ(sim.state_of("ss"), state);
    EXPECT_EQ(sim.output("busy"), std::string(state) == "load" || std::string(state) == "run" ? V1 : V0) << state;
    EXPECT_EQ(sim.output("done"), std::string(state) == "finish" ? V1 : V0) << state;
  }
  pulse(sim, "clk");
  EXPECT_EQ(sim.state_of("ss"), "run");
  sim.set("back", V1);
  pulse(sim, "clk");
  EXPECT_EQ(sim.state_of("ss"), "load");
  sim.set("reset", V1);
  sim.step();
  EXPECT_EQ(sim.state_of("ss"), "idle");
}

TEST_F(NetlistMeaning, FourBitArithmeticAndComparisonsMatchIntegers) {
  const std::string design =
      "SUBDESIGN t (a[3..0], b[3..0] : INPUT;\n"
      "  s[3..0], d[3..0], n[3..0], eq, ne, lt, le, gt, ge : OUTPUT)\nBEGIN\n"
      "  s[] = a[] + b[];\n  d[] = a[] - b[];\n  n[] = -a[];\n"
      "  eq = a[] == b[];\n  ne = a[] != b[];\n  lt = a[] < b[];\n"
      "  le = a[] <= b[];\n  gt = a[] > b[];\n  ge = a[] >= b[];\nEND;\n";
  for (int lpm : {0, 1}) {
    SCOPED_TRACE(lpm ? "library modules" : "gates");
    use_lpm = lpm;
    const Design netlist = compile(design);
    // With library modules every operator is an instance; with gates none is.
    int adders = 0, comparators = 0;
    for (const auto& [id, node] : netlist.nodes()) {
      if (node.type != DBRT_SUB_NET) continue;
      adders += node.net_name == "LPM_ADD_SUB";
      comparators += node.net_name == "LPM_COMPARE";
    }
    EXPECT_EQ(adders, lpm ? 2 : 0);
    EXPECT_EQ(comparators, lpm ? 6 : 0);
    Simulator sim(netlist);
    for (int a = 0; a < 16; ++a) {
      for (int b = 0; b < 16; ++b) {
        set_bus(sim, "a", 4, static_cast<unsigned>(a));
        set_bus(sim, "b", 4, static_cast<unsigned>(b));
        const std::string at = std::to_string(a) + ", " + std::to_string(b);
        EXPECT_EQ(get_bus(sim, "s", 4), (a + b) & 15) << at;
        EXPECT_EQ(get_bus(sim, "d", 4), (a - b) & 15) << at;
        EXPECT_EQ(get_bus(sim, "n", 4), (-a) & 15) << at;
        const std::pair<const char*, bool> comparisons[] = {{"eq", a == b}, {"ne", a != b}, {"lt", a < b},
                                                            {"le", a <= b}, {"gt", a > b},  {"ge", a >= b}};
        for (const auto& [pin, truth] : comparisons) EXPECT_EQ(sim.output(pin), truth ? V1 : V0) << pin << " " << at;
      }
    }
  }
}

// The buffers and input pins that the logic of one source reads, through
// the gates between them.
void cut_points(const Design& netlist, std::int32_t id, std::set<std::int32_t>* out) {
  const std::int32_t m = std::abs(id);
  const auto it = netlist.nodes().find(m);
  if (m < DB_FIRST_ID || it == netlist.nodes().end()) return;
  if (it->second.type == DBRT_SOFT || it->second.type == DBRT_INPUT) {
    out->insert(m);
    return;
  }
  for (const std::int32_t s : it->second.sources) cut_points(netlist, s, out);
}

// Drives the 8-bit operands a[] and b[] of a netlist over a grid of values
// and checks its result y[] of `width` bits against integer arithmetic.
void expect_operator_results(const Design& netlist, int width, long (*expected)(int a, int b)) {
  Simulator sim(netlist);
  for (int a = 0; a < 256; a += 7) {
    for (int b = 0; b < 256; b += 5) {
      set_bus(sim, "a", 8, static_cast<unsigned>(a));
      set_bus(sim, "b", 8, static_cast<unsigned>(b));
      EXPECT_EQ(get_bus(sim, "y", width), expected(a, b)) << a << ", " << b;
    }
  }
}

// In the compile's run that cuts them, the carry chains of sums and
// differences and the chains of comparisons are cut by a buffer at every
// bit: between buffers, no carry or borrow reads more than the bit's
// generate and propagate buffers and the carry below, and a comparison no
// more than the result so far, the bit's kept buffer and its two pins (the
// first bit's two pins at the second bit of a strict one).  A product-term
// macrocell takes each carry as one narrow sum; carries cut every few bits
// are wide sums that the sum bits above them copy, flattened (a 4-bit
// adder with its carry out took 19 cells of a 16-macrocell part).  As
// built, the chains are longer and read more.  Either way the extractor
// notes a netlist holding such a chain (the builder writes a netlist of
// the other form again); a netlist of no chain is noted as none.  The results match integer
// arithmetic either way.

TEST_F(NetlistMeaning, CarryAndCompareChainsAreCutAtEveryBitInTheCutRun) {
  struct Case {
    const char* what;
    const char* equation;
    int width;         // of the result y[]
    bool chain;        // a chain the cuts change
    std::size_t most;  // buffers and pins one cut's logic may read
    long (*expected)(int a, int b);
  };
  const Case cases[] = {
      {"sum", "y[] = a[] + b[];", 8, true, 3, [](int a, int b) -> long { return (a + b) & 255; }},
      {"difference", "y[] = a[] - b[];", 8, true, 3, [](int a, int b) -> long { return (a - b) & 255; }},
      {"sum of 4 bits", "y[] = a[3..0] + b[3..0];", 4, true, 3, [](int a, int b) -> long { return (a + b) & 15; }},
      {"less", "y[] = a[] < b[];", 1, true, 5, [](int a, int b) -> long { return a < b; }},
      {"at least", "y[] = a[] >= b[];", 1, true, 5, [](int a, int b) -> long { return a >= b; }},
      {"no chain", "y[] = a[] $ b[];", 8, false, 2, [](int a, int b) -> long { return a ^ b; }},
  };
  for (const Case& c : cases) {
    for (const int cut : {1, 0}) {
      SCOPED_TRACE(std::string(c.what) + (cut ? ", cut" : ", as built"));
      mdl_test::hierarchy.clear();
      mdl_test::hierarchy.cut_chains = cut != 0;
      const Design netlist =
          compile(std::string("SUBDESIGN t (a[7..0], b[7..0] : INPUT; y[") + std::to_string(c.width - 1) +
                  "..0] : OUTPUT)\nBEGIN\n  " + c.equation + "\nEND;\n");
      EXPECT_EQ(mdl_test::hierarchy.holds_chains, c.chain);
      std::size_t widest = 0;
      for (const auto& [id, node] : netlist.nodes()) {
        if (node.type != DBRT_SOFT && node.type != DBRT_OUTPUT) continue;
        std::set<std::int32_t> read;
        for (const std::int32_t s : node.sources) cut_points(netlist, s, &read);
        widest = std::max(widest, read.size());
      }
      if (cut || !c.chain)
        EXPECT_LE(widest, c.most);
      else
        EXPECT_GT(widest, c.most);
      expect_operator_results(netlist, c.width, c.expected);
    }
  }
}

// In the compile's run that weighs them so, the bits of sums, differences
// and comparisons are written without their buffers (each bit's generate,
// propagate and sum, a comparison bit's "keeps"), so that synthesis may
// fold them into their readers; the carry and compare chains keep theirs.
// Either way the extractor notes a netlist holding such bits (the builder
// writes a netlist of the other form again), and the results match
// integer arithmetic.  A sum of stored operands and a constant has no
// buffers in either form, and none are noted.
TEST_F(NetlistMeaning, OperatorBitsAreUnbufferedInTheirRunAndChainsStayCut) {
  struct Case {
    const char* what;
    const char* equation;
    int width;        // of the result y[]
    bool bits;        // bits whose buffers the form changes
    int fewer_softs;  // buffers read that the form leaves out
    long (*expected)(int a, int b);
  };
  const Case cases[] = {
      {"sum", "y[] = a[] + b[];", 8, true, 24, [](int a, int b) -> long { return (a + b) & 255; }},
      {"difference", "y[] = a[] - b[];", 8, true, 24, [](int a, int b) -> long { return (a - b) & 255; }},
      // A strict comparison's first bit decides alone: its "keeps" is read
      // by no chain.
      {"less", "y[] = a[] < b[];", 1, true, 7, [](int a, int b) -> long { return a < b; }},
      {"at least", "y[] = a[] >= b[];", 1, true, 8, [](int a, int b) -> long { return a >= b; }},
      {"no operator", "y[] = a[] $ b[];", 8, false, 0, [](int a, int b) -> long { return a ^ b; }},
  };
  for (const Case& c : cases) {
    int softs[2] = {0, 0};
    for (const int unbuffered : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (unbuffered ? ", unbuffered" : ", buffered"));
      mdl_test::hierarchy.clear();
      mdl_test::hierarchy.unbuffered_bits = unbuffered != 0;
      const Design netlist =
          compile(std::string("SUBDESIGN t (a[7..0], b[7..0] : INPUT; y[") + std::to_string(c.width - 1) +
                  "..0] : OUTPUT)\nBEGIN\n  " + c.equation + "\nEND;\n");
      EXPECT_EQ(mdl_test::hierarchy.holds_operator_bits, c.bits);
      // The buffers some node reads (an adder writes each bit's buffers
      // either way and reads them only where it keeps them).
      std::set<std::int32_t> read;
      for (const auto& [id, node] : netlist.nodes())
        for (const std::int32_t s : node.sources) read.insert(std::abs(s));
      for (const auto& [id, node] : netlist.nodes())
        softs[unbuffered] += node.type == DBRT_SOFT && read.count(id) != 0 ? 1 : 0;
      expect_operator_results(netlist, c.width, c.expected);
    }
    EXPECT_EQ(softs[0] - softs[1], c.fewer_softs) << c.what;
    // The chains keep their cuts: a carry or compare chain of 8 bits stays
    // buffered between its ends.
    if (c.bits) EXPECT_GT(softs[1], 0) << c.what;
  }
}

// A NOT over the instance side of a dot inverts the ports it names, as a
// value and as a target, at that occurrence only.
TEST_F(NetlistMeaning, NotOverAnInstanceInvertsItsPorts) {
  const Design netlist = compile(
      "SUBDESIGN t (a, b, clk : INPUT; w0, w1, w2, w3, w4 : OUTPUT)\n"
      "VARIABLE\n  f, g : DFF;\nBEGIN\n"
      "  f.clk = clk;\n  g.clk = clk;\n"
      "  (!f).d = a;\n  g.d = b;\n"
      "  w0 = (!f).q;\n  w1 = f.q;\n  (w2, w3) = (!(f, g)).q;\n  w4 = (!!g).q;\nEND;\n");
  Simulator sim(netlist);
  for (unsigned v = 0; v < 4; ++v) {
    const bool a = (v & 1) != 0, b = (v & 2) != 0;
    sim.set("a", level(a));
    sim.set("b", level(b));
    pulse(sim, "clk");
    const std::string at = "a=" + std::to_string(a) + " b=" + std::to_string(b);
    EXPECT_EQ(sim.output("w0"), level(a)) << at;
    EXPECT_EQ(sim.output("w1"), level(!a)) << at;
    EXPECT_EQ(sim.output("w2"), level(a)) << at;
    EXPECT_EQ(sim.output("w3"), level(!b)) << at;
    EXPECT_EQ(sim.output("w4"), level(b)) << at;
  }
}

// A name split as row digits and "_" (b3_[..]) marks only its own digits:
// a later b[3..0] stays a subscript of b.
TEST_F(NetlistMeaning, SplitNamesLeaveOtherSubscriptsAlone) {
  for (const char* node : {"b3_", "n3_"}) {
    SCOPED_TRACE(node);
    const std::string n = node;
    const Design netlist = compile("SUBDESIGN t (b[3..0] : INPUT; y[3..0], z[3..0] : OUTPUT)\nVARIABLE\n  " + n +
                                   "[3..0] : NODE;\nBEGIN\n  " + n + "[] = !b[];\n  z[] = " + n +
                                   "[3..0];\n  y[] = b[3..0];\nEND;\n");
    Simulator sim(netlist);
    for (unsigned v = 0; v < 16; ++v) {
      set_bus(sim, "b", 4, v);
      EXPECT_EQ(get_bus(sim, "y", 4), v) << v;
      EXPECT_EQ(get_bus(sim, "z", 4), ~v & 15) << v;
    }
  }
}

// A long chain of one operator is no deep nesting: a0 # a1 # ... of 1,201
// operands compiles, and means what it says.
TEST_F(NetlistMeaning, LongChainsOfOneOperatorCompile) {
  for (const char* op : {" # ", " & ", " $ "}) {
    SCOPED_TRACE(op);
    std::string chain = "a0";
    for (int i = 1; i < 1201; ++i) chain += op + ("a" + std::to_string(i % 3));
    const Design netlist =
        compile("SUBDESIGN t (a0, a1, a2 : INPUT; y : OUTPUT)\nBEGIN\n  y = " + chain + ";\nEND;\n");
    Simulator sim(netlist);
    for (unsigned v = 0; v < 8; ++v) {
      set_bus(sim, "a", 3, v);
      // a0 401 times, a1 and a2 400 times each: their XOR is a0.
      const bool expected = op[1] == '#' ? v != 0 : op[1] == '&' ? v == 7 : (v & 1) != 0;
      EXPECT_EQ(sim.output("y"), level(expected)) << v;
    }
  }
  // Deeper than the evaluator goes: the netlist is written all the same.
  std::string chain = "a0";
  for (int i = 1; i < 50000; ++i) chain += " # a" + std::to_string(i % 3);
  const Design wide = compile("SUBDESIGN t (a0, a1, a2 : INPUT; y : OUTPUT)\nBEGIN\n  y = " + chain + ";\nEND;\n");
  int gates = 0;
  for (const auto& [id, node] : wide.nodes()) gates += node.type == DBRT_OR2;
  EXPECT_EQ(gates, 49999);
}

}  // namespace
