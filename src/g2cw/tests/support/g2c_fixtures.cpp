/*
 * Draws small schematics for the extraction tests, one circuit per function, by calls on a Sheet.
 * A symbol has to be placed before a line can start at one of its ports, because the line takes
 * its end from the placed symbol. Nets are joined in two ways: connect draws lines from port to
 * port, while wire draws a short stub whose label ties it to the other stubs of that name. Symbols
 * are 64 units wide with the first port 8 below the top, so the free ends written here follow from
 * the symbol positions.
 */
#include "g2c_testsupport.h"

namespace g2c_test::fixture {

// No line is labelled here, so the nets between the pins and the gate exist by geometry alone.
void gate(Sheet& s) {
  auto a = s.input("a", {0, 0});
  auto b = s.input("b", {0, 400});
  auto g = s.primitive("AND2", {400, 0}, {"2", "3"});
  auto y = s.output("y", {800, 0});
  s.connect(a, "PIN", g, "2");
  s.connect(b, "PIN", g, "3");
  s.connect(g, "1", y, "PIN");
}

void gates(Sheet& s) {
  auto a = s.input("a", {0, 0});
  auto b = s.input("b", {0, 400});
  auto c = s.input("c", {0, 800});
  s.wire(a, "PIN", {200, 8}, "a");
  s.wire(b, "PIN", {200, 408}, "b");
  s.wire(c, "PIN", {200, 808}, "c");
  struct Gate {
    const char* type;
    std::vector<const char*> inputs;  // the nodes on ports 2, 3...; "" a power symbol
  };
  const Gate gates[] = {{"OR3", {"a", "b", "c"}}, {"NAND2", {"a", "b"}}, {"NOR2", {"b", "c"}},
                        {"XNOR", {"a", "c"}},     {"NOT", {"b"}},        {"BAND2", {"a", "b"}},
                        {"OR2", {"c", ""}}};
  static const char* const kPorts[] = {"2", "3", "4"};
  int row = 0;
  for (const Gate& g : gates) {
    const std::int32_t y = 400 * row;
    gio_record_id symbol = 0;
    // An initializer list has its length fixed where it is written, so each port count needs a
    // call of its own. The default branch and kPorts both stop at three inputs; a longer table
    // entry needs a change in both.
    switch (g.inputs.size()) {
      case 1:
        symbol = s.primitive(g.type, {800, y}, {"2"});
        break;
      case 2:
        symbol = s.primitive(g.type, {800, y}, {"2", "3"});
        break;
      default:
        symbol = s.primitive(g.type, {800, y}, {"2", "3", "4"});
        break;
    }
    for (std::size_t k = 0; k < g.inputs.size(); ++k) {
      if (*g.inputs[k] != '\0') {
        // The stub ends at the height of its port, which keeps it horizontal: in row 1 the second
        // input of NAND2 is at y 400 + 8 + 16 = 424.
        s.wire(symbol, kPorts[k], {700, y + 8 + 16 * static_cast<std::int32_t>(k)}, g.inputs[k]);
      } else {
        // An empty name gets a ground symbol of its own instead of a named net; for OR2 in row 6
        // it stands at (400, 2600).
        s.connect(s.power(false, {400, y + 200}), "1", symbol, kPorts[k]);
      }
    }
    ++row;
    // row is already raised here while y still holds the old height: the gate of row 0 drives y1
    // at height 0, the last one y7 at height 2400.
    s.connect(symbol, "1", s.output("y" + std::to_string(row), {1600, y}), "PIN");
  }
}

void registers(Sheet& s) {
  auto d = s.input("d", {0, 0});
  auto clk = s.input("clk", {0, 400});
  auto clr = s.input("clr", {0, 800});
  auto ena = s.input("ena", {0, 1200});
  // A port's position follows its place in this list, not its name: port 6 is the fourth input and
  // lies at 8 + 16 * 3 = 56, the height its wire uses below.
  auto dffe = s.primitive("DFFE", {800, 0}, {"2", "3", "4", "6"});
  auto tffe = s.primitive("TFFE", {800, 800}, {"2", "3"});
  auto jk = s.primitive("JKFFE", {800, 1600}, {"2", "3", "4"});
  auto latch = s.primitive("LATCH", {800, 2400}, {"2", "3"});
  auto q1 = s.output("q1", {1600, 0});
  auto q2 = s.output("q2", {1600, 800});
  auto q3 = s.output("q3", {1600, 1600});
  auto q4 = s.output("q4", {1600, 2400});
  s.wire(d, "PIN", {200, 8}, "d");
  s.wire(clk, "PIN", {200, 408}, "clk");
  s.wire(clr, "PIN", {200, 808}, "clr");
  s.wire(ena, "PIN", {200, 1208}, "ena");
  s.wire(dffe, "2", {700, 8}, "d");
  s.wire(dffe, "3", {700, 24}, "clk");
  s.wire(dffe, "4", {700, 40}, "clr");
  s.wire(dffe, "6", {700, 56}, "ena");
  s.wire(tffe, "2", {700, 808}, "d");
  s.wire(tffe, "3", {700, 824}, "clk");
  s.wire(jk, "2", {700, 1608}, "d");
  // On this symbol port 3 takes ena and port 4 the clock, while DFFE and TFFE have clk on port 3.
  s.wire(jk, "3", {700, 1624}, "ena");
  s.wire(jk, "4", {700, 1640}, "clk");
  s.wire(latch, "2", {700, 2408}, "d");
  s.wire(latch, "3", {700, 2424}, "ena");
  s.connect(dffe, "1", q1, "PIN");
  s.connect(tffe, "1", q2, "PIN");
  s.connect(jk, "1", q3, "PIN");
  s.connect(latch, "1", q4, "PIN");
}

void tap(Sheet& s) {
  auto d = s.input("d[3..0]", {0, 0});
  auto g = s.primitive("XOR", {800, 0}, {"2", "3"});
  auto y = s.output("y", {1200, 0});
  s.wire(d, "PIN", {300, 8}, "d[3..0]", true);
  // The bus turns down to (300, 200), where the dot at its second end marks the junction with the
  // two single lines that start there.
  s.line({300, 8}, {300, 200}, true, 0, 1);
  // The labels choose the bits that leave the bus. The gate's stubs repeat them, so XOR reads d2
  // and d0 without a drawn line from the tap.
  s.label(s.line({300, 200}, {500, 200}), "d2");
  s.label(s.line({300, 200}, {300, 300}), "d0");
  s.wire(g, "2", {700, 8}, "d2");
  s.wire(g, "3", {700, 24}, "d0");
  s.connect(g, "1", y, "PIN");
}

void array(Sheet& s) {
  auto a = s.input("a[3..0]", {0, 0});
  auto b = s.input("b[3..0]", {0, 400});
  // This is an ordinary AND2 symbol; only the bus lines and the ranges in their labels make it
  // four bits wide.
  auto g = s.primitive("AND2", {800, 0}, {"2", "3"});
  auto y = s.output("y[3..0]", {1600, 0});
  s.wire(a, "PIN", {200, 8}, "a[3..0]", true);
  s.wire(b, "PIN", {200, 408}, "b[3..0]", true);
  s.wire(g, "2", {700, 8}, "a[3..0]", true);
  s.wire(g, "3", {700, 24}, "b[3..0]", true);
  s.wire(g, "1", {1000, 8}, "y[3..0]", true);
  s.wire(y, "PIN", {1500, 8}, "y[3..0]", true);
}

void register_array(Sheet& s) {
  auto d = s.input("d[3..0]", {0, 0});
  auto clk = s.input("clk", {0, 400});
  auto r = s.primitive("DFF", {800, 0}, {"2", "3"});
  auto q = s.output("q[3..0]", {1600, 0});
  s.wire(d, "PIN", {200, 8}, "d[3..0]", true);
  s.wire(clk, "PIN", {200, 408}, "clk");
  s.wire(r, "2", {700, 8}, "d[3..0]", true);
  // The clock is a single line beside the data buses, one net for the whole array.
  s.wire(r, "3", {700, 24}, "clk");
  s.wire(r, "1", {1000, 8}, "q[3..0]", true);
  s.wire(q, "PIN", {1500, 8}, "q[3..0]", true);
}

void transfer(Sheet& s) {
  auto a = s.input("a[1..0][1..0]", {0, 0});
  // The two sides differ in shape but not in width: 2 * 2 bits against 4. Taken in range order,
  // a1_1 stands beside b3 and a0_0 beside b0.
  auto w = s.primitive("WIRE", {800, 0}, {"2"});
  auto b = s.output("b[3..0]", {1600, 0});
  s.wire(a, "PIN", {200, 8}, "a[1..0][1..0]", true);
  s.wire(w, "2", {700, 8}, "a[1..0][1..0]", true);
  s.wire(w, "1", {1000, 8}, "b[3..0]", true);
  s.wire(b, "PIN", {1500, 8}, "b[3..0]", true);
}

void transfer6(Sheet& s) {
  auto a = s.input("a[1..0][2..0]", {0, 0});
  // Here 2 * 3 = 6 bits meet a range that counts upwards, so in range order a1_2 stands beside b0
  // and a0_0 beside b5.
  auto w = s.primitive("WIRE", {800, 0}, {"2"});
  auto b = s.output("b[0..5]", {1600, 0});
  s.wire(a, "PIN", {200, 8}, "a[1..0][2..0]", true);
  s.wire(w, "2", {700, 8}, "a[1..0][2..0]", true);
  s.wire(w, "1", {1000, 8}, "b[0..5]", true);
  s.wire(b, "PIN", {1500, 8}, "b[0..5]", true);
}

void bidir(Sheet& s) {
  auto d = s.input("d", {0, 0});
  auto oe = s.input("oe", {0, 400});
  auto t = s.primitive("TRI", {800, 0}, {"2", "3"});
  auto io = s.bidir("io", {1600, 0});
  auto n = s.primitive("NOT", {1600, 800}, {"2"});
  auto y = s.output("y", {2400, 800});
  s.connect(d, "PIN", t, "2");
  s.wire(oe, "PIN", {200, 408}, "oe");
  s.wire(t, "3", {700, 24}, "oe");
  // Drawn with line instead of connect, because connect returns no line that could be labelled.
  // The label is what joins the inverter's stub below to this net.
  s.label(s.line(s.port(t, "1"), s.port(io, "PIN")), "io");
  s.wire(n, "2", {1500, 808}, "io");
  s.connect(n, "1", y, "PIN");
}

void array_mixed(Sheet& s) {
  auto a = s.input("a[0..3]", {0, 0});
  auto b = s.input("b[3..0]", {0, 400});
  auto c = s.input("c", {0, 800});
  // The ranges run in opposite directions, so position and index disagree: the first bits are a0,
  // b3 and y3. The single net c has no range at all.
  auto g = s.primitive("AND3", {800, 0}, {"2", "3", "4"});
  auto y = s.output("y[3..0]", {1600, 0});
  s.wire(a, "PIN", {200, 8}, "a[0..3]", true);
  s.wire(b, "PIN", {200, 408}, "b[3..0]", true);
  s.wire(c, "PIN", {200, 808}, "c");
  s.wire(g, "2", {700, 8}, "a[0..3]", true);
  s.wire(g, "3", {700, 24}, "b[3..0]", true);
  s.wire(g, "4", {700, 40}, "c");
  s.wire(g, "1", {1000, 8}, "y[3..0]", true);
  s.wire(y, "PIN", {1500, 8}, "y[3..0]", true);
}

void tribus(Sheet& s) {
  auto a = s.input("a", {0, 0});
  auto b = s.input("b", {0, 400});
  auto ea = s.input("ea", {0, 800});
  auto eb = s.input("eb", {0, 1200});
  auto t1 = s.primitive("TRI", {800, 0}, {"2", "3"});
  auto t2 = s.primitive("TRI", {800, 800}, {"2", "3"});
  auto y = s.output("y", {1600, 0});
  s.connect(a, "PIN", t1, "2");
  // The enables go by name to stay clear of b: its line to t2 bends at x 432 and continues at y
  // 808, the height of this stub, which ends at x 200.
  s.wire(ea, "PIN", {200, 808}, "ea");
  s.wire(t1, "3", {700, 24}, "ea");
  s.connect(b, "PIN", t2, "2");
  s.wire(eb, "PIN", {200, 1208}, "eb");
  s.wire(t2, "3", {700, 824}, "eb");
  // Both buffers and the pin carry the label y, which gives the net two drivers.
  s.wire(t1, "1", {1000, 8}, "y");
  s.wire(t2, "1", {1000, 808}, "y");
  s.wire(y, "PIN", {1500, 8}, "y");
}

void titled(Sheet& s) {
  auto a = s.input("a", {0, 0});
  auto y = s.output("y", {800, 0});
  s.connect(a, "PIN", y, "PIN");
  // Each pair is an attribute number and its text; the title symbol stacks them in this order.
  s.title({2000, 2000}, {{1, "TITLE"}, {20, "Counter"}, {21, "company"}, {22, "Ovanti"}});
}

void chain(Sheet& s) {
  // N is placed before M although its value refers to M. With M = 2, N is 3 and the buses are
  // a[2..0] and y[2..0].
  s.parameter("N", "M+1", {2000, 0});
  s.parameter("M", "2", {2000, 400});
  auto a = s.input("a[N-1..0]", {0, 0});
  auto w = s.primitive("WIRE", {800, 0}, {"2"});
  auto y = s.output("y[N-1..0]", {1600, 0});
  s.wire(a, "PIN", {200, 8}, "a[N-1..0]", true);
  s.wire(w, "2", {700, 8}, "a[N-1..0]", true);
  s.wire(w, "1", {1000, 8}, "y[N-1..0]", true);
  s.wire(y, "PIN", {1500, 8}, "y[N-1..0]", true);
}

}  // namespace g2c_test::fixture
