// Schematics extracted into netlists whose logic the netlist model checks
// against the same designs built as database records.

#include <functional>
#include <set>

#include "g2c_testsupport.h"

namespace {

using g2c_test::Extraction;
using g2c_test::Records;
using g2c_test::Sheet;

// Draws small schematics, extracts them and judges the netlists by meaning: the expected design is
// built from records by hand, and an empty result of the comparison means equal logic. Further
// tests read single records of the file where their number or contents matter. Two tables of
// faulty drawings check the reported messages and whether a netlist is left behind. The last tests
// feed truncated and altered drawing files, where a refusal is fine but an internal error is not.
// All drawings go through the shared Extraction fixture, whose messages add up within a test.
TEST_F(Extraction, AGateBetweenPinsMeansTheSameLogicAsItsRecords) {
  draw("gate", g2c_test::fixture::gate);
  ASSERT_EQ(extract("gate"), 1) << testing::PrintToString(texts(0));
  Records r;
  const std::int32_t a = r.input("a"), b = r.input("b");
  r.output("y", r.prim(DBRT_AND2, {a, b}));
  const qls_cnf::Design expected = r.finish();
  const qls_cnf::Design got = g2c_test::read_design(dir_.file("gate.cnf"));
  EXPECT_EQ(qls_cnf::compare(got, expected), "");
}

}  // namespace

namespace {

TEST_F(Extraction, RegistersOfEveryKindMeanTheSameLogicAsTheirRecords) {
  draw("regs", g2c_test::fixture::registers);
  ASSERT_EQ(extract("regs"), 1) << testing::PrintToString(texts(0));
  Records r;
  const std::int32_t d = r.input("d"), clk = r.input("clk"), clr = r.input("clr"), ena = r.input("ena");
  // The position in the list is the input slot, and a 0 holds the place of an input left open. So
  // clk stays third and clr fourth although the second slot is unused.
  r.output("q1", r.prim(DBRT_DFFE, {d, 0, clk, clr, 0, ena}));
  r.output("q2", r.prim(DBRT_TFFE, {d, 0, clk}));
  // The second slot is in use here, where the other registers have a 0.
  r.output("q3", r.prim(DBRT_JKFFE, {d, ena, clk}));
  r.output("q4", r.prim(DBRT_LATCH, {d, 0, ena}));
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("regs.cnf")), r.finish()), "");
}

TEST_F(Extraction, NodeLinesTappingABusReadItsBitsByName) {
  draw("tap", g2c_test::fixture::tap);
  ASSERT_EQ(extract("tap"), 1) << testing::PrintToString(texts(0));
  Records r;
  std::int32_t bit[4];
  // Counts down so that d3 is made first and d0 last, the order in which a name d[3..0] expands.
  for (int k = 3; k >= 0; --k) bit[k] = r.input("d" + std::to_string(k));
  r.output("y", r.prim(DBRT_XOR, {bit[2], bit[0]}));
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("tap.cnf")), r.finish()), "");
}

TEST_F(Extraction, ASymbolArrayIsOneGatePerBusBit) {
  draw("array", g2c_test::fixture::array);
  ASSERT_EQ(extract("array"), 1) << testing::PrintToString(texts(0));
  Records r;
  std::int32_t a[4], b[4];
  for (int k = 3; k >= 0; --k) a[k] = r.input("a" + std::to_string(k));
  for (int k = 3; k >= 0; --k) b[k] = r.input("b" + std::to_string(k));
  // Bit k of y depends on bit k of a and b only, so an array that pairs its bits in the wrong
  // order is noticed.
  for (int k = 3; k >= 0; --k) r.output("y" + std::to_string(k), r.prim(DBRT_AND2, {a[k], b[k]}));
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("array.cnf")), r.finish()), "");
}

TEST_F(Extraction, ADimensionTransferJoinsTheBitsOfTwoBusShapes) {
  draw("transfer", g2c_test::fixture::transfer);
  ASSERT_EQ(extract("transfer"), 1) << testing::PrintToString(texts(0));
  Records r;
  const std::int32_t a11 = r.input("a1_1"), a10 = r.input("a1_0"), a01 = r.input("a0_1"), a00 = r.input("a0_0");
  // The bits are joined in the order their names expand, with the row first: a1_1 is 1 * 2 + 1 = 3
  // and meets b3, a0_1 is 0 * 2 + 1 = 1 and meets b1.
  r.output("b3", a11);
  r.output("b2", a10);
  r.output("b1", a01);
  r.output("b0", a00);
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("transfer.cnf")), r.finish()), "");
}

TEST_F(Extraction, TriStateDriversOfOneNodeBecomeATriStateBus) {
  draw("tribus", g2c_test::fixture::tribus);
  ASSERT_EQ(extract("tribus"), 1) << testing::PrintToString(texts(0));
  Records r;
  const std::int32_t a = r.input("a"), b = r.input("b"), ea = r.input("ea"), eb = r.input("eb");
  const std::int32_t t1 = r.prim(DBRT_TRI, {a, 0, ea}), t2 = r.prim(DBRT_TRI, {b, 0, eb});
  // The 12 bytes are three slots, two drivers and the one that ends the list, which is why
  // bus_width is 3.
  const std::int32_t bus = db_malloc_record(DBRT_TRI_BUS, sizeof(db_tri_bus) + 12);
  db_rec<db_tri_bus>(bus)->bus_width = 3;
  db_tail<std::int32_t>(db_rec<db_tri_bus>(bus))[0] = t1;
  db_tail<std::int32_t>(db_rec<db_tri_bus>(bus))[1] = t2;
  r.output("y", bus);
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("tribus.cnf")), r.finish()), "");
  // The records of the file are counted as well, so that both drivers are known to share one bus
  // record.
  int buses = 0;
  for (const auto& f : g2c_test::file_records(dir_.file("tribus.cnf"))) buses += f.type == DBRT_TRI_BUS ? 1 : 0;
  EXPECT_EQ(buses, 1);
}

}  // namespace

namespace {

TEST_F(Extraction, TheNetlistModelTellsDifferentLogicApart) {
  // A check of the comparison itself: the other tests would pass for any netlist if it always
  // returned an empty text.
  Records x;
  const std::int32_t a = x.input("a"), b = x.input("b"), c = x.input("c");
  x.output("y", x.prim(DBRT_AND2, {a, b}));
  x.output("q", x.prim(DBRT_DFFE, {a, 0, c}));
  const qls_cnf::Design and_gate = x.finish();
  Records y;
  const std::int32_t a2 = y.input("a"), b2 = y.input("b"), c2 = y.input("c");
  // Only the gate differs from the first design; the register stays the same.
  y.output("y", y.prim(DBRT_OR2, {a2, b2}));
  y.output("q", y.prim(DBRT_DFFE, {a2, 0, c2}));
  EXPECT_NE(qls_cnf::compare(and_gate, y.finish()), "");
  Records z;
  const std::int32_t a3 = z.input("a"), b3 = z.input("b"), c3 = z.input("c");
  z.output("y", z.prim(DBRT_AND2, {a3, b3}));
  // Here the gate stays the same and the register takes b instead of a, so the comparison has to
  // look at registers as well.
  z.output("q", z.prim(DBRT_DFFE, {b3, 0, c3}));
  EXPECT_NE(qls_cnf::compare(and_gate, z.finish()), "");
}

TEST_F(Extraction, ATitleBlockGivesTheTitleTextAndTheAutomaticPart) {
  draw("titled", g2c_test::fixture::titled);
  ASSERT_EQ(extract("titled"), 1) << testing::PrintToString(texts(0));
  const auto records = g2c_test::file_records(dir_.file("titled.cnf"));
  // The three header records are indexed below, so a shorter file must stop the test here.
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].type, DBRT_NETLIST);
  EXPECT_EQ(records[0].text(16), "titled");
  EXPECT_EQ(records[1].type, DBRT_TITLE);
  EXPECT_EQ(records[1].text(56), "Title: Counter\nCompany: Ovanti\n");
  // The two lines have 15 and 16 characters, and the closing NUL makes 32.
  EXPECT_EQ(records[1].word(52), 32);
  EXPECT_EQ(records[2].type, DBRT_PART);
  // The expected part is the default that stands in when the title block names no device.
  EXPECT_EQ(records[2].text(52), "AUTO");
  EXPECT_EQ(static_cast<std::uint32_t>(records[2].word(24)), (2u << 10) | (2u << 20));
}

// A drawing fault, the messages it raises and whether a netlist is written.
struct Fault {
  // Serves as the drawing's file name and as the test's name, so it must be unique in the table
  // and made of letters, digits or underscores.
  const char* name;
  std::function<void(Sheet&)> draw;
  // Also decides the expected outcome: an error must leave no netlist, a warning must still give
  // one.
  msg_type kind;
  // Compared with the first message of that kind; later messages of the drawing are not checked.
  const char* text;
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class ExtractionFaults : public Extraction, public ::testing::WithParamInterface<Fault> {};

TEST_P(ExtractionFaults, ReportTheirMessageAndAnErrorWritesNoNetlist) {
  const Fault& f = GetParam();
  draw(f.name, f.draw);
  const int result = extract(f.name);
  const std::vector<std::string> got = texts(f.kind);
  // Stops the test when no message came, since the next line reads the first one.
  ASSERT_FALSE(got.empty()) << testing::PrintToString(texts(0));
  EXPECT_EQ(got[0], f.text) << testing::PrintToString(texts(0));
  const bool error = f.kind == MSG_TYPE_ERROR;
  EXPECT_EQ(result, error ? 0 : 1);
  EXPECT_EQ(qls_test::file_exists(dir_.file(std::string(f.name) + ".cnf")), !error);
  // Holds for both outcomes: after a success the temporary file has taken the netlist's place,
  // after a failure it must be gone.
  EXPECT_FALSE(qls_test::file_exists(dir_.file(std::string(f.name) + ".cnf.tmp")));
}

const Fault kFaults[] = {
    {"undriven",
     [](Sheet& s) {
       // Symbols are numbered in the order they are placed, which gives the ids in the messages:
       // this first one is ':1'.
       auto g = s.primitive("NOT", {400, 0}, {"2"});
       auto y = s.output("y", {800, 0});
       // The label names a node on which nothing else lies, so the input is connected to a wire
       // but has no driver.
       s.wire(g, "2", {200, 8}, "floating");
       s.connect(g, "1", y, "PIN");
     },
     MSG_TYPE_ERROR, "Error: Input 'IN' (:1.IN) is not driven by anything"},
    {"twodrivers",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto b = s.input("b", {0, 400});
       auto g1 = s.primitive("NOT", {400, 0}, {"2"});
       auto g2 = s.primitive("NOT", {400, 400}, {"2"});
       auto y = s.output("y", {1200, 0});
       s.connect(a, "PIN", g1, "2");
       s.connect(b, "PIN", g2, "2");
       // The three wires do not touch; the shared label "y" makes them one node with two outputs
       // on it.
       s.wire(g1, "1", {600, 8}, "y");
       s.wire(g2, "1", {600, 408}, "y");
       s.wire(y, "PIN", {1100, 8}, "y");
     },
     MSG_TYPE_ERROR, "Error: Outputs 'OUT' (:3.OUT) and 'OUT' (:4.OUT) drive the same node"},
    {"badtap",
     [](Sheet& s) {
       auto d = s.input("d[3..0]", {0, 0});
       s.wire(d, "PIN", {300, 8}, "d[3..0]", true);
       // The bus holds d3 to d0, so a line named q1 can tap none of its bits. This is only a
       // warning, and the netlist is written.
       s.label(s.line({300, 8}, {500, 8}), "q1");
     },
     MSG_TYPE_WARNING, "Warning: No bus at the junction of 'd[3..0]' includes every name of the junction"},
    {"unconnected",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto y = s.output("y", {1200, 0});
       auto g = s.primitive("NOT", {400, 400}, {"2"});
       s.connect(a, "PIN", y, "PIN");
       // The input is driven through the label "a", so the open output is the only thing left to
       // complain about.
       s.wire(g, "2", {200, 408}, "a");
     },
     MSG_TYPE_WARNING, "Warning: Primitive 'NOT' (:3) drives nothing; it is left out of the netlist"},
    {"overlap",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto y = s.output("y", {800, 0});
       s.connect(a, "PIN", y, "PIN");
       // Placed 16 units to the right of and below the output pin, so the two symbols share only
       // part of their area. On exactly the same spot it is an error, as the "inside" drawing
       // shows.
       s.primitive("NOT", {816, 16}, {"2"});
     },
     MSG_TYPE_WARNING, "Warning: Symbol 'OUTPUT' (:2) overlaps another symbol"},
    {"twonames",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto y = s.output("y", {1200, 0});
       s.connect(a, "PIN", y, "PIN");
       // The two lines meet at (400, 400) and form one node, which then carries the labels "p" and
       // "q".
       s.label(s.line({200, 400}, {400, 400}), "p");
       s.label(s.line({400, 400}, {600, 400}), "q");
     },
     MSG_TYPE_ERROR, "Error: The node already has another name: 'q' cannot name it too"},
    {"samename",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto x1 = s.output("x", {800, 0});
       auto x2 = s.output("x", {800, 400});
       s.connect(a, "PIN", x1, "PIN");
       // Both pins are driven properly, so the repeated name is the only fault.
       s.connect(a, "PIN", x2, "PIN");
     },
     MSG_TYPE_ERROR, "Error: Pin name 'x' is used by more than one pin: x:2 and x:3"},
    {"pinnode",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto y = s.output("y", {800, 0});
       // The label "z" joins both pins into one node, and the message names the input pin, whose
       // own name is different.
       s.wire(a, "PIN", {200, 8}, "z");
       s.wire(y, "PIN", {700, 8}, "z");
     },
     MSG_TYPE_ERROR, "Error: Pin name 'a' differs from the name of the node it is on (a:1)"},
    {"width",
     [](Sheet& s) {
       auto b = s.input("b[7..0]", {0, 0});
       auto sub = s.subdesign("filter", {800, 0}, {"a[3..0]"}, {"q"});
       auto y = s.output("y", {1600, 0});
       s.wire(b, "PIN", {200, 8}, "b[7..0]", true);
       // Eight bits meet a port of four; the names of bus and port differ, and only the width
       // matters here.
       s.wire(sub, "a[3..0]", {700, 8}, "b[7..0]", true);
       s.connect(sub, "q", y, "PIN");
     },
     MSG_TYPE_ERROR, "Error: The width of 'a[3..0]' (:2.a[3..0]) does not match the width of its node"},
    {"nooutputs",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       // The empty last list means a subdesign without any output port.
       auto sub = s.subdesign("sink", {800, 0}, {"d"}, {});
       s.connect(a, "PIN", sub, "d");
     },
     MSG_TYPE_ERROR, "Error: Subdesign 'sink' (:2) has inputs but no outputs"},
    {"inside",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto y = s.output("y", {800, 0});
       s.connect(a, "PIN", y, "PIN");
       // The same position as the output pin, so one symbol covers the other.
       s.primitive("NOT", {800, 0}, {"2"});
     },
     MSG_TYPE_ERROR, "Error: Symbol 'OUTPUT' (:2) lies on top of another symbol"},
    {"macroname",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       // The blank and the exclamation mark are what makes the name invalid.
       auto sub = s.subdesign("bad name!", {800, 0}, {"d"}, {"q"});
       auto y = s.output("y", {1600, 0});
       s.connect(a, "PIN", sub, "d");
       s.connect(sub, "q", y, "PIN");
     },
     MSG_TYPE_ERROR, "Error: Design |: 'bad name!' is not a valid macrofunction name"},
    {"tiedbuses",
     [](Sheet& s) {
       auto a = s.input("a", {0, 0});
       auto s1 = s.subdesign("src", {800, 0}, {"c"}, {"q[3..0]"});
       auto s2 = s.subdesign("src", {800, 800}, {"c"}, {"q[3..0]"});
       auto y = s.output("d[3..0]", {1600, 0});
       s.wire(a, "PIN", {200, 8}, "a");
       s.wire(s1, "c", {700, 8}, "a");
       s.wire(s2, "c", {700, 808}, "a");
       // Both 4-bit outputs are put on d[3..0]. The single inputs are joined by the label "a", so
       // that only the buses conflict.
       s.wire(s1, "q[3..0]", {1000, 8}, "d[3..0]", true);
       s.wire(s2, "q[3..0]", {1000, 808}, "d[3..0]", true);
       s.wire(y, "PIN", {1500, 8}, "d[3..0]", true);
     },
     MSG_TYPE_ERROR, "Error: Outputs of buses are tied together: 'q[3..0]' (:2.q[3..0])"},
};

// Names each test after its row instead of its index, so a failure tells the drawing and rows can
// be moved freely.
INSTANTIATE_TEST_SUITE_P(Table, ExtractionFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The shape of a line does not change what it connects: a bidirectional
// pin fed by a tri-state buffer through two segments, or three, or with
// the label on the segment away from the buffer, is the drawing of one
// segment (the bidir fixture).
TEST_F(Extraction, ABidirectionalPinFedThroughASplitLineIsItsBuffersPin) {
  // The expected design is itself extracted, from the drawing with one segment. The test therefore
  // asks for equal results from all shapes, not for a particular netlist.
  draw("one", g2c_test::fixture::bidir);
  ASSERT_EQ(extract("one"), 1) << testing::PrintToString(texts(0));
  const qls_cnf::Design expected = g2c_test::read_design(dir_.file("one.cnf"));
  // Each shape draws the connection from the buffer's output to the pin, in this order of
  // arguments, and labels exactly one of its segments.
  const std::function<void(Sheet&, gio_point, gio_point)> shapes[] = {
      [](Sheet& s, gio_point t, gio_point io) {
        // Halfway across and level with the buffer: from x 900 to 1600 the lines meet at 1250.
        const gio_point mid{(t.x + io.x) / 2, t.y};
        s.label(s.line(t, mid), "io");
        s.line(mid, io);
      },
      [](Sheet& s, gio_point t, gio_point io) {
        const gio_point mid{(t.x + io.x) / 2, t.y};
        s.line(t, mid);
        s.label(s.line(mid, io), "io");
      },
      [](Sheet& s, gio_point t, gio_point io) {
        // The label sits on the middle segment, which touches neither the buffer nor the pin.
        const gio_point a{t.x + 100, t.y}, b{t.x + 200, t.y};
        s.line(t, a);
        s.label(s.line(a, b), "io");
        s.line(b, io);
      },
  };
  for (std::size_t k = 0; k < std::size(shapes); ++k) {
    // Adds the index of the shape to any failure, since the assertions are the same for all of
    // them.
    SCOPED_TRACE(k);
    const std::string name = "split" + std::to_string(k);
    draw(name, [&](Sheet& s) {
      auto d = s.input("d", {0, 0});
      auto oe = s.input("oe", {0, 400});
      auto t = s.primitive("TRI", {800, 0}, {"2", "3"});
      auto io = s.bidir("io", {1600, 0});
      auto n = s.primitive("NOT", {1600, 800}, {"2"});
      auto y = s.output("y", {2400, 800});
      s.connect(d, "PIN", t, "2");
      s.wire(oe, "PIN", {200, 408}, "oe");
      s.wire(t, "3", {700, 24}, "oe");
      // The end points are asked from the placed symbols, so the lines meet the ports wherever the
      // symbols put them.
      shapes[k](s, s.port(t, "1"), s.port(io, "PIN"));
      // Reads the node back by its label alone, so a split that separated the label from the
      // buffer would change the logic of y.
      s.wire(n, "2", {1500, 808}, "io");
      s.connect(n, "1", y, "PIN");
    });
    ASSERT_EQ(extract(name), 1) << testing::PrintToString(texts(0)) << testing::PrintToString(texts(MSG_TYPE_ERROR));
    EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file(name + ".cnf")), expected), "");
  }
}

}  // namespace

namespace {

// The tri-state bus of a node whose drivers are the given buffers.
std::vector<std::int32_t> bus_sources(const std::string& path) {
  for (const g2c_test::FileRecord& f : g2c_test::file_records(path)) {
    // Only the first tri-state bus of the file is read, so the drawings that use this must have a
    // single one.
    if (f.type != DBRT_TRI_BUS) continue;
    std::vector<std::int32_t> sources;
    // The word at 84 is the bus width, which is one more than the number of sources: a width of 3
    // reads the words at 88 and 92.
    for (std::int32_t k = 0; k + 1 < f.word(84); ++k) sources.push_back(f.word(88 + 4 * static_cast<std::size_t>(k)));
    return sources;
  }
  // Without a bus the list is empty, so the callers fail on its size.
  return {};
}

// Every tri-state driver of a node is a source of its bus, however many
// there are.
TEST_F(Extraction, ANodeOfManyTriStateDriversKeepsThemAll) {
  constexpr int kDrivers = 300;
  draw("many", [](Sheet& s) {
    auto a = s.input("a", {0, 0});
    auto e = s.input("e", {0, 400});
    auto y = s.output("y", {400, 800});
    // The inputs and the output reach the buffers by label only, which spares the drawing hundreds
    // of crossing lines.
    s.wire(a, "PIN", {200, 8}, "a");
    s.wire(e, "PIN", {200, 408}, "e");
    s.wire(y, "PIN", {300, 808}, "y");
    for (int k = 0; k < kDrivers; ++k) {
      // Places the buffers 20 to a row so that they do not overlap: number 45 lands at x = 1200 +
      // 800 * 5 = 5200 and y = 400 * 2 = 800.
      auto t = s.primitive("TRI", {1200 + 800 * (k % 20), 400 * (k / 20)}, {"2", "3"});
      const gio_point in = s.port(t, "2"), oe = s.port(t, "3"), out = s.port(t, "1");
      s.wire(t, "2", {in.x - 100, in.y}, "a");
      s.wire(t, "3", {oe.x - 100, oe.y}, "e");
      // Every buffer drives "y", which puts all 300 on one node.
      s.wire(t, "1", {out.x + 100, out.y}, "y");
    }
  });
  ASSERT_EQ(extract("many"), 1) << testing::PrintToString(texts(MSG_TYPE_ERROR));
  const std::vector<std::int32_t> sources = bus_sources(dir_.file("many.cnf"));
  EXPECT_EQ(sources.size(), static_cast<std::size_t>(kDrivers));
  // A set drops repeated ids, so equal sizes mean that no driver was entered twice to make up the
  // number.
  EXPECT_EQ(std::set<std::int32_t>(sources.begin(), sources.end()).size(), sources.size());
}

// A node labelled twice with its own name is one node: its two drivers
// are the bus's two sources, once each.
TEST_F(Extraction, ALabelRepeatedOnANodeCountsItsDriversOnce) {
  draw("twice", [](Sheet& s) {
    g2c_test::fixture::tribus(s);
    // A second label "y" on a line of the same node.
    s.label(s.line({1000, 8}, {1000, 200}), "y");
  });
  ASSERT_EQ(extract("twice"), 1) << testing::PrintToString(texts(MSG_TYPE_ERROR));
  EXPECT_EQ(bus_sources(dir_.file("twice.cnf")).size(), 2u);
}

}  // namespace

namespace {

// Drawings damaged in ways the drawing editor never writes: each is
// reported as a damaged file, never as an internal error.
struct Damage {
  // Also the file name of the drawing and the name of the test, with the same limits as in the
  // fault table.
  const char* name;
  std::function<void(Sheet&)> draw;
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class DamagedDrawings : public Extraction, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDrawings, AreReportedAsDamagedFiles) {
  const Damage& d = GetParam();
  draw(d.name, [&](Sheet& s) {
    // A complete small design comes first, so the damage added after it is the only reason for
    // refusing the file.
    auto a = s.input("a", {0, 0});
    auto y = s.output("y", {800, 0});
    s.connect(a, "PIN", y, "PIN");
    d.draw(s);
  });
  EXPECT_EQ(extract(d.name), 0);
  // Checked on its own, because an internal error would also make the extraction fail.
  EXPECT_TRUE(texts(MSG_TYPE_INTERNAL).empty()) << testing::PrintToString(texts(0));
  const std::vector<std::string> fatal = texts(MSG_TYPE_FATAL);
  ASSERT_EQ(fatal.size(), 1u) << testing::PrintToString(texts(0));
  EXPECT_NE(fatal[0].find("is damaged"), std::string::npos) << fatal[0];
  // The message must name the drawing with its full path, not only say that something is damaged.
  EXPECT_NE(fatal[0].find(dir_.file(std::string(d.name) + ".gdf")), std::string::npos) << fatal[0];
  EXPECT_FALSE(qls_test::file_exists(dir_.file(std::string(d.name) + ".cnf")));
}

const Damage kDamage[] = {
    {"nonetid",
     [](Sheet& s) {
       auto g = s.primitive("NOT", {400, 400}, {"2"});
       // Looks through the texts of the placed symbol for the one that holds its net id.
       for (gio_record_id t = gio_rec_first_kid(s.handle(), GIO_SYMBOL, g, GIO_SYMTEXT); t != 0;
            t = gio_rec_next(s.handle(), GIO_SYMTEXT, t)) {
         if (gio_text_get_attr_type(s.handle(), GIO_SYMTEXT, t) != GIO_ATTR_NET_ID) continue;
         gio_rec_delete(s.handle(), GIO_SYMTEXT, t);
         // Leaves the loop at once, since the step to the next text would start from the record
         // just deleted.
         break;
       }
     }},
    {"twoports",
     [](Sheet& s) {
       const gio_drawing_handle h = s.handle();
       // A pin symbol with two output ports, where a drawn pin has one.
       auto pin = s.place("INPUT", GIO_ATTR_COMPONENT_NAME, {{"PIN", GIO_ATTR_OUTPUT}, {"MORE", GIO_ATTR_OUTPUT}}, {0, 800});
       // Gives the pin a name of its own, so that the extra port and not a missing name is the
       // damage.
       gio_record_id t = gio_text_create(h, GIO_SYMTEXT, {0, 4}, 1, 0, 4, 1, 1, GIO_ATTR_PIN_NAME, 0, "", "b");
       gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, pin);
       gio_rec_connect(h, GIO_SYMTEXT, t, false);
     }},
    {"netlist", [](Sheet& s) { s.primitive("NETLIST", {400, 800}, {"2"}); }},
};

INSTANTIATE_TEST_SUITE_P(Table, DamagedDrawings, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// A drawing file cut short is told as a damaged drawing, not in the words
// of another file format.
TEST_F(Extraction, ATruncatedDrawingIsADamagedFile) {
  draw("cut", g2c_test::fixture::gate);
  const std::vector<std::uint8_t> whole = qls_test::read_bytes(dir_.file("cut.gdf"));
  // Once half of the file is missing and once only the last 7 bytes, so that a loss close to the
  // end is noticed as well.
  for (const std::size_t keep : {whole.size() / 2, whole.size() - 7}) {
    SCOPED_TRACE(keep);
    // Messages add up over both rounds, so each round checks for one more than before.
    const std::size_t before = texts(MSG_TYPE_FATAL).size();
    // Overwrites the drawing with a prefix of the bytes held in memory; the second round does not
    // depend on the file left by the first.
    qls_test::write_bytes(dir_.file("cut.gdf"), std::vector<std::uint8_t>(whole.begin(), whole.begin() + keep));
    EXPECT_EQ(extract("cut"), 0);
    EXPECT_TRUE(texts(MSG_TYPE_INTERNAL).empty()) << testing::PrintToString(texts(0));
    const std::vector<std::string> fatal = texts(MSG_TYPE_FATAL);
    ASSERT_EQ(fatal.size(), before + 1) << testing::PrintToString(texts(0));
    EXPECT_EQ(fatal.back(), "Error: Drawing file '" + dir_.file("cut.gdf") + "' is damaged: its records cannot be read");
  }
}

}  // namespace

namespace {

// Drawings with bytes changed at random (a fixed sequence) are read, or
// refused as damaged, or reported as faulty designs: never an internal
// error of the extractor.
TEST_F(Extraction, MutatedDrawingsNeverEndInInternalErrors) {
  std::vector<std::vector<std::uint8_t>> originals;
  for (auto* fixture : {g2c_test::fixture::gate, g2c_test::fixture::tribus, g2c_test::fixture::bidir,
                        g2c_test::fixture::registers, g2c_test::fixture::titled, g2c_test::fixture::tap,
                        g2c_test::fixture::array, g2c_test::fixture::transfer, g2c_test::fixture::array_mixed}) {
    // All fixtures are drawn to the same file name; only the bytes read back are kept.
    draw("original", fixture);
    originals.push_back(qls_test::read_bytes(dir_.file("original.gdf")));
  }
  // A fixed start makes every run use the same changes, so the round number in a failure is enough
  // to repeat it.
  std::uint32_t state = 12345;
  const auto next = [&] {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are dropped. The
    // multiplication above wraps at 32 bits, which is well defined for unsigned values.
    return state >> 8;
  };
  for (int round = 0; round < 900; ++round) {
    // Takes the nine originals in turn, so 900 rounds give each of them 100 variants, always
    // starting from an unchanged copy.
    std::vector<std::uint8_t> bytes = originals[static_cast<std::size_t>(round) % originals.size()];
    // One to three bytes are changed, few enough that much of a drawing stays readable and the
    // damage can reach the later steps.
    const int changes = 1 + static_cast<int>(next() % 3);
    for (int k = 0; k < changes; ++k) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next());
    qls_test::write_bytes(dir_.file("mutant.gdf"), bytes);
    const std::size_t before = texts(MSG_TYPE_INTERNAL).size();
    // The result is not looked at: success, refusal and reported faults are all acceptable here.
    extract("mutant");
    const std::vector<std::string> internal = texts(MSG_TYPE_INTERNAL);
    // Stops at the first internal error, so the message shown belongs to the round named with it.
    ASSERT_EQ(internal.size(), before) << "round " << round << ": " << internal.back();
  }
}

}  // namespace
