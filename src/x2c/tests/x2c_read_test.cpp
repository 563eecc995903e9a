// The XNF reader: what each record makes of the netlist, and the syntax
// errors and warnings of malformed files.

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "qls_testutil.h"
#include "x2c_support.h"

namespace {

using x2c_test::kHeader;
using x2c_test::Xnf;

bool contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const auto& t : texts) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST_F(Xnf, DriverReadAfterItsLoadTakesOverThePlaceholderInPlace) {
  const std::string text = std::string(kHeader) +
                           "SYM, g1, AND\nPIN, 1, I, a\nPIN, 2, I, b, INV\nPIN, O, O, y\nEND\n"
                           "SYM, i1, INV\nPIN, I, I, c\nPIN, O, O, a\nEND\n"
                           "SYM, i2, INV\nPIN, I, I, y\nPIN, O, O, c\nEND\n"
                           "EXT, b, I\nEXT, y, O\nEOF\n";
  ASSERT_EQ(load(text), 1);
  EXPECT_TRUE(texts().empty()) << texts().front();
  x2c_primitive* y = find("y");
  x2c_primitive* a = find("a");
  ASSERT_NE(y, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(y->pin_count, 2);
  EXPECT_EQ(y->pins[0].net, a);  // the placeholder made for a is now the inverter
  EXPECT_EQ(a->cold().instance_name, "i1");
  EXPECT_EQ(a->fanout, 1);
  EXPECT_EQ(y->pins[1].port, X2C_P_I);
  EXPECT_EQ(y->pins[1].inverted, 1);
  EXPECT_NE(find("b")->flags & X2C_F_INPUT_PIN, 0u);
  // y drives and is read by i2: bidirectional by the connections so far.
  EXPECT_NE(y->flags & X2C_F_BIDIR_PIN, 0u);
}

// Placeholders taken over in every position of their buckets: the table
// walk still meets every net once.
TEST_F(Xnf, TheTableWalkMeetsEveryNetAfterTakeOvers) {
  std::string text = kHeader;
  constexpr int kNets = 3000;  // about three in each bucket
  for (int k = 0; k < kNets; ++k) {
    // Each gate reads the net of the gate after it, so that net is a
    // placeholder until its driver comes.
    text += "SYM, g" + std::to_string(k) + ", INV\nPIN, I, I, n" + std::to_string(k + 1) + "\nPIN, O, O, n" +
            std::to_string(k) + "\nEND\n";
  }
  text += "EXT, n" + std::to_string(kNets) + ", I\nEXT, n0, O\nEOF\n";
  ASSERT_EQ(load(text), 1) << ::testing::PrintToString(texts());
  std::set<std::string> met;
  size_t walked = 0;
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) {
    met.insert(p->name);
    ++walked;
  }
  EXPECT_EQ(walked, met.size());
  for (int k = 0; k <= kNets; ++k) EXPECT_EQ(met.count("n" + std::to_string(k)), 1u) << k;
}

TEST_F(Xnf, PortsAreRemappedAndAttributesSet) {
  const std::string text = std::string(kHeader) +
                           "SYM, f1, DFF, INIT=R, FAST\nPIN, D, I, d\nPIN, C, I, clk\nPIN, GSR, I, r\n"
                           "PIN, Q, O, q\nEND\n"
                           "SYM, l1, DLAT\nPIN, D, I, d\nPIN, G, I, en\nPIN, Q, O, l\nEND\n"
                           "SYM, o1, OBUF\nPIN, I, I, q\nPIN, GTS, I, t\nPIN, O, O, pad\nEND\n"
                           "SYM, e1, EQN, EQN=(I0*I1)\nPIN, I0, I, d\nPIN, O, O, e\nEND\nEOF\n";
  ASSERT_EQ(load(text), 1);
  x2c_primitive* q = find("q");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->flags, X2C_F_INIT_R | X2C_F_FAST);
  ASSERT_EQ(q->pin_count, 3);
  EXPECT_EQ(q->pins[2].port, X2C_P_RD);
  EXPECT_EQ(find("l")->pins[1].port, X2C_P_L);
  x2c_primitive* pad = find("pad");
  EXPECT_EQ(pad->type, X2C_OBUFT);
  EXPECT_NE(pad->flags & X2C_F_GTS_TRISTATE, 0u);
  EXPECT_EQ(pad->pins[1].port, X2C_P_T);
  EXPECT_EQ(pad->pins[1].inverted, 1);
  EXPECT_EQ(find("e")->cold().equation, "EQN=(I0*I1)");
}

TEST_F(Xnf, OutputPortOfAnotherClassDrivesItsNetThroughABuffer) {
  // Q names the output of flip-flops and latches only; on a gate it is a
  // buffer fed from the gate's D pin.
  ASSERT_EQ(load(std::string(kHeader) + "SYM, g, AND\nPIN, D, I, a\nPIN, Q, O, z\nEND\nEOF\n"), 1);
  x2c_primitive* z = find("z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->type, X2C_BUF);
  ASSERT_EQ(z->pin_count, 1);
  EXPECT_EQ(z->pins[0].net, find("a"));
}

TEST_F(Xnf, PowerRecordsTieNetsToTheConstants) {
  ASSERT_EQ(load(std::string(kHeader) + "PWR, 1, hi\nPWR, 0, GND\nSYM, g, AND\nPIN, 1, I, hi\nPIN, O, O, z\nEND\nEOF\n"), 1);
  x2c_primitive* hi = find("hi");
  ASSERT_NE(hi, nullptr);
  EXPECT_EQ(hi->flags, X2C_F_VCC);
  EXPECT_EQ(hi->pins[0].net, find("VCC"));
  EXPECT_EQ(find("VCC")->fanout, 1);
  EXPECT_TRUE(texts().empty());
}

TEST_F(Xnf, DeviceAndInternalTriStateBuses) {
  const std::string text = std::string(kHeader) +
                           "SYM, t1, TBUF\nPIN, I, I, d1\nPIN, T, I, e1\nPIN, O, O, B\nEND\n"
                           "SYM, t2, TBUF\nPIN, I, I, d2\nPIN, T, I, e2\nPIN, O, O, B\nEND\nEOF\n";
  ASSERT_EQ(load(text), 1);
  // Emulated: both drivers filed under B, newest first.
  ASSERT_NE(find("B"), nullptr);
  EXPECT_EQ(find("B")->cold().instance_name, "t2");
  EXPECT_EQ(find("B")->same_name_next->cold().instance_name, "t1");

  ASSERT_EQ(load(text, true), 1);
  x2c_primitive* bus = find("B");
  ASSERT_NE(bus, nullptr);
  EXPECT_NE(bus->flags & X2C_F_INPUT_PIN, 0u);
  ASSERT_NE(bus->cold().bus_next, nullptr);
  EXPECT_EQ(bus->cold().bus_next->name, "t2");
  ASSERT_NE(bus->cold().bus_next->cold().bus_next, nullptr);
  EXPECT_EQ(bus->cold().bus_next->cold().bus_next->name, "t1");
  EXPECT_EQ(find("t1")->type, X2C_OBUFT);
  EXPECT_NE(find("t1")->flags & X2C_F_OUTPUT_PIN, 0u);
}

TEST_F(Xnf, MalformedFilesAreLocatedSyntaxErrors) {
  const std::string sym17 = [] {
    std::string s = "SYM, big, AND\n";
    for (int k = 1; k <= 17; ++k) s += "PIN, " + std::to_string(k) + ", I, i" + std::to_string(k) + "\n";
    return s + "PIN, O, O, z\nEND\n";
  }();
  struct Case {
    std::string body;
    int result;
    std::string text;  // part of the E 81/3 text
  };
  const std::vector<Case> cases = {
      {sym17, 1, "Symbol \"big\" has more than 16 sources"},
      {"EOF \n", 1, "\"EOF \""},
      {"EOF\nSYM, a, BUF\n", 0, "after the End of File marker"},
      {"EOF\n\n", 0, "after the End of File marker"},
      {"PART, a, b\n", 0, "Invalid PART record"},
      {"SYM, a, NOPE\nEND\n", 1, "Invalid symbol type: \"NOPE\""},
      {"SYM, a, BUF\nPIN, I, O, x\nEND\n", 1, "doesn't agree with port name \"I\""},
      {"SYM, a, BUF\nPIN, ZZ, I, x\nEND\n", 1, "Unknown port type \"ZZ\""},
      {"SYM, a, BUF\nPIN, I, I, x\nEND\n", 1, "Symbol has no output port: \"a\""},
      {"PIN, I, I, x\n", 1, "Record \"PIN\" must exist within symbol definition"},
      {"SYM, a, BUF\nEXT, x\nEND\n", 1, "\"EXT\" record not allowed within symbol definition"},
      {"SYM, a, BUF\nENDMOD\nEND\n", 1, "found without corresponding \"MODEL\" record"},
      {"LCANET, x\n", 1, "Invalid LCANET record"},
      {"PWR, 2, n\n", 1, "Invalid PWR record"},
      {"SYM, a, BUF\nPIN, I, I, x\nPIN, O, O, y\nEND\nEXT, x\nEXT, q\nSYM, b, INV\nPIN, I, I, y\nPIN, O, O, q\nEND\n", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(load(std::string(kHeader) + c.body), c.result);
    if (c.text.empty()) {
      EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0);
      continue;
    }
    EXPECT_TRUE(contains(texts(MSG_TYPE_ERROR), c.text));
    ASSERT_FALSE(shell_->messages.empty());
    bool located = false;
    for (const auto& m : shell_->messages) {
      for (const auto& l : m.locations) located = located || (l.line > 0 && l.file == "t.xnf");
    }
    EXPECT_TRUE(located);
  }
}

TEST_F(Xnf, SymbolAfterASyntaxErrorIsNotFiledAndDroppedTypesAreReported) {
  ASSERT_EQ(load(std::string(kHeader) + "SYM, a, NOPE\nEND\nSYM, b, BUF\nPIN, I, I, x\nPIN, O, O, y\nEND\n"), 1);
  EXPECT_EQ(find("y"), nullptr);

  ASSERT_EQ(load(std::string(kHeader) + "SYM, r, RAM\nPIN, O, O, y\nEND\nEOF\n"), 1);
  EXPECT_EQ(x2c_ram_block_count, 1);
  EXPECT_TRUE(contains(texts(MSG_TYPE_ERROR), "RAM"));
  EXPECT_EQ(find("y"), nullptr);
}

TEST_F(Xnf, WarningsOfTheReader) {
  struct Case {
    std::string text;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"SYM, a, BUF\nPIN, I, I, x\nPIN, O, O, y\nEND\nEOF\n", "LCA2XNF"},
      {std::string(kHeader) + "SYM, s, FMAP\nPIN, O, O, y\nEND\nEOF\n", "FMAP"},
      {std::string(kHeader) + "EXT, nowhere\nEOF\n", "nowhere"},
      {std::string(kHeader) + "SYM, o, OSC\nPIN, O, O, osc\nEND\nEOF\n", "osc"},
      {std::string(kHeader) + "SYM, f, DFF, INIT=S\nPIN, D, I, d\nPIN, C, I, c\nPIN, Q, O, q\nEND\nEOF\n", "INIT=S"},
      {std::string(kHeader) + "SYM, t, OBUFT\nPIN, I, I, d\nPIN, T, I, e\nPIN, O, O, p\nEND\n"
                              "SYM, u, PULLUP\nPIN, O, O, p\nEND\nEOF\n", "Pull-up on 'p'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(load(c.text), 1);
    EXPECT_TRUE(contains(texts(MSG_TYPE_WARNING), c.warning)) << (texts().empty() ? "" : texts().front());
    EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0);
  }
}

// A power-on preset on a symbol that drives nothing a lookup finds (an
// ignored type kept in the table) is warned of under the symbol's own net,
// printed as the writers print names; a preset on a driven net still names
// that net.
TEST_F(Xnf, PowerOnPresetOfAnIgnoredSymbolNamesItsOwnNet) {
  const struct {
    const char* symbols;
    const char* named;
  } cases[] = {
      {"SYM, u, PULLUP, INIT=S\nPIN, O, O, q.1\nEND\n", "'q~1'"},
      {"SYM, s, STARTUP, INIT=S\nPIN, O, O, q\nEND\n", "'q'"},
      {"SYM, s, TIMESPEC, INIT=S\nPIN, O, O, q\nEND\n", "'q'"},
      {"SYM, t, OBUFT\nPIN, I, I, d\nPIN, T, I, e\nPIN, O, O, p\nEND\n"
       "SYM, u, PULLUP, INIT=S\nPIN, O, O, p\nEND\n", "'p'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbols);
    EXPECT_EQ(load(std::string(kHeader) + c.symbols + "EOF\n"), 1);
    EXPECT_EQ(shell_->count(MSG_TYPE_INTERNAL), 0) << ::testing::PrintToString(texts());
    bool named = false;
    for (const auto& t : texts(MSG_TYPE_WARNING))
      named = named || (t.find("INIT=S") != std::string::npos && t.find(c.named) != std::string::npos);
    EXPECT_TRUE(named) << ::testing::PrintToString(texts());
  }
}

// Many warnings of pull-ups, pull-downs and power-on presets come in the
// table's order, each naming its own net, whatever the order of the file;
// among them flip-flops whose nets were read before them (each takes over
// its net's placeholder).
TEST_F(Xnf, ReadersWarningsComeInTableOrder) {
  std::string text = kHeader;
  for (int k = 0; k < 400; ++k) {
    const std::string n = std::to_string(k);
    if (k % 3 == 0) {
      if (k % 2 == 0) text += "SYM, r" + n + ", BUF\nPIN, I, I, q" + n + "\nPIN, O, O, r" + n + "\nEND\n";
      text += "SYM, f" + n + ", DFF, INIT=S\nPIN, D, I, d\nPIN, C, I, c\nPIN, Q, O, q" + n + "\nEND\n";
    } else {
      text += "SYM, t" + n + ", OBUFT\nPIN, I, I, d\nPIN, T, I, e\nPIN, O, O, p" + n + "\nEND\n";
      text += "SYM, u" + n + (k % 3 == 1 ? ", PULLUP" : ", PULLDOWN") + "\nPIN, O, O, p" + n + "\nEND\n";
    }
  }
  ASSERT_EQ(load(text + "EOF\n"), 1);
  std::vector<std::string> expected;
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) {
    if (p->type == X2C_PULLUP || p->type == X2C_PULLDOWN || (p->flags & X2C_F_INIT_S) != 0)
      expected.push_back("'" + p->name + "'");
  }
  const std::vector<std::string> warnings = texts(MSG_TYPE_WARNING);
  ASSERT_EQ(warnings.size(), expected.size());
  ASSERT_EQ(expected.size(), 400u);
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_NE(warnings[k].find(expected[k]), std::string::npos) << k << ": " << warnings[k];
}

TEST_F(Xnf, LongNamesKeepTheirLast256CharactersAndCrLfLinesRead) {
  const std::string name(300, 'n');
  ASSERT_EQ(load(std::string(kHeader) + "SYM, a, BUF\r\nPIN, I, I, x\r\nPIN, O, O, " + name + "z\r\nEND\r\nEOF\r\n"), 1);
  EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0);
  EXPECT_NE(find((std::string(255, 'n') + "z").c_str()), nullptr);
}

// A netlist read from a file gives what its text gives, whole: a file
// larger than any read buffer, an empty file and a pipe, whose size cannot
// be asked.
TEST_F(Xnf, FilesPipesAndEmptyFilesReadAsTheirText) {
  qls_test::TempDir dir;
  std::string text = std::string(kHeader);
  for (int k = 0; k < 3000; ++k)
    text += "SYM, g" + std::to_string(k) + ", AND\nPIN, 1, I, i" + std::to_string(k % 7) + "\nPIN, 2, I, n" +
            std::to_string(k > 0 ? k - 1 : 0) + "\nPIN, O, O, n" + std::to_string(k) + "\nEND\n";
  text += "EXT, i0, I\nEOF\n";
  auto names = [] {
    std::vector<std::string> found;
    for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p))
      found.push_back(p->name + "/" + std::to_string(p->pin_count));
    return found;
  };
  ASSERT_EQ(load(text), 1);
  const std::vector<std::string> expected = names();
  ASSERT_GT(expected.size(), 3000u);
  const std::string path = dir.file("big.xnf");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  x2c_begin();
  shell_->clear();
  EXPECT_EQ(x2c_load_xnf(path.c_str()), 1);
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(shell_->count(MSG_TYPE_FATAL), 0);

  const std::string fifo = dir.file("pipe.xnf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out << text;
  });
  x2c_begin();
  shell_->clear();
  EXPECT_EQ(x2c_load_xnf(fifo.c_str()), 1);
  writer.join();
  EXPECT_EQ(names(), expected);

  const std::string empty = dir.file("empty.xnf");
  { std::ofstream out(empty, std::ios::binary); }
  x2c_begin();
  shell_->clear();
  x2c_load_xnf(empty.c_str());
  EXPECT_EQ(shell_->count(MSG_TYPE_FATAL), 0);
  EXPECT_EQ(x2c_primitive_count(), 2u);  // VCC and GND alone
}

// Symbols of every pin count up to the most a symbol may have, their nets
// named far back and just before, in a large text (its name index and
// records beyond the caches) ending inside its last PIN line: every pin
// finds its net.
TEST_F(Xnf, PinsFindTheirNetsWhateverTheLookAheadAsked) {
  std::string text = std::string(kHeader);
  std::map<std::string, int> fanout;
  int made = 0;
  const int per_count = 2000;
  for (int pins = 1; pins < X2C_MAX_PINS; ++pins) {
    for (int k = 0; k < per_count; ++k, ++made) {
      text += "SYM, g" + std::to_string(made) + ", AND\n";
      for (int p = 0; p < pins; ++p) {
        const int from = (made * 7 + p * 13) % (made + 1);  // made itself: a net not yet driven
        const std::string net = "n" + std::to_string(from);
        ++fanout[net];
        text += (p % 3 == 0 ? "PIN, " : " pin,") + std::to_string(p + 1) + ", I, " + net + (p % 2 ? ", INV\n" : "\n");
      }
      text += "PIN, O, O, n" + std::to_string(made) + "\nEND\n";
    }
  }
  // The last symbol's output on a last line without its end.
  text += "SYM, last, BUF\nPIN, I, I, n0\nPIN, O, O, tail";
  ++fanout["n0"];
  ASSERT_GE(text.size(), X2C_PINS_AHEAD_FROM);
  load_exact(text);
  for (int k = 0; k < made; ++k) {
    const std::string net = "n" + std::to_string(k);
    x2c_primitive* p = find(net.c_str());
    ASSERT_NE(p, nullptr) << net;
    EXPECT_EQ(p->cold().instance_name, "g" + std::to_string(k));
    EXPECT_EQ(p->fanout, fanout[net]) << net;
    EXPECT_EQ(p->pin_count, k / per_count + 1) << net;
    for (int q = 0; q < p->pin_count; ++q) {
      const int from = (k * 7 + q * 13) % (k + 1);
      EXPECT_EQ(p->pins[static_cast<size_t>(q)].net, find(("n" + std::to_string(from)).c_str())) << net << " " << q;
    }
  }
  x2c_primitive* tail = find("tail");
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->cold().instance_name, "last");
}

// The same lines read at the end of a large netlist and of a small one give
// the same records, pins and line numbers, for lines with CR LF ends, a CR
// before another byte, tabs, small letters, empty fields and blank lines.
TEST_F(Xnf, FieldsReadAheadGiveWhatFieldsReadInTurnGive) {
  const std::string quirky =
      "SYM, q1, AND\r\n"
      "PIN, 1, I, a\r\n"
      "\tpin,2,I,\tb , INV\n"
      "PIN, 3, I, c\rX\n"
      "PIN, O, O, y1\r\n"
      "end\r\n"
      "\n"
      "SYM, q2, OR, FAST\n"
      "PIN, 1, I, y1, , INV\n"
      "PIN, 2, I, a, INV, INV\n"
      "PIN, O, O, y2\n"
      "END\n"
      "sym, q3, INV\n"
      "PIN, I, I, y2\rPIN, O, O, ignored\n"
      "PIN, O, O, y3\n"
      "END\n"
      "EXT, a, I\nEXT, b , I\nEXT, c, I\nEXT, y3, O\n";
  struct Pin {
    std::string net;
    int port;
    int inverted;
    bool operator==(const Pin&) const = default;
  };
  struct Record {
    std::string instance;
    std::vector<Pin> pins;
    int fanout;
    uint32_t flags;
    long line;
    bool operator==(const Record&) const = default;
  };
  // The records of the quirky lines, their lines counted from the first.
  const auto records = [&](long first_line) {
    std::map<std::string, Record> found;
    for (const char* net : {"a", "b ", "c", "y1", "y2", "y3"}) {
      x2c_primitive* p = find(net);
      if (p == nullptr) continue;
      Record r{p->cold().instance_name, {}, p->fanout, p->flags, p->line - first_line};
      for (int k = 0; k < p->pin_count; ++k) {
        const x2c_pin& pin = p->pins[static_cast<size_t>(k)];
        r.pins.push_back({pin.net != nullptr ? pin.net->name : "", pin.port, pin.inverted});
      }
      found[net] = r;
    }
    return found;
  };
  ASSERT_EQ(load(std::string(kHeader) + quirky + "EOF\n"), 1);
  EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0) << ::testing::PrintToString(texts());
  const auto small = records(3);
  const long small_end = x2c_line_count;
  ASSERT_EQ(small.size(), 6u);
  EXPECT_EQ(small.at("y1").pins.size(), 3u);
  EXPECT_EQ(small.at("y1").pins[1], (Pin{"b ", X2C_P_I, 1}));  // a field keeps the blanks after it
  EXPECT_EQ(small.at("y2").pins[1], (Pin{"a", X2C_P_I, 0}));  // INV twice
  EXPECT_EQ(small.at("y3").instance, "q3");

  std::string big = kHeader;
  long lines = 2;
  for (int k = 0; big.size() < X2C_PINS_AHEAD_FROM + 4096; ++k, lines += 5)
    big += "SYM, f" + std::to_string(k) + ", AND\nPIN, 1, I, a\nPIN, 2, I, f" + std::to_string(k > 0 ? k - 1 : 0) +
           "\nPIN, O, O, f" + std::to_string(k) + "\nEND\n";
  const std::string text = big + quirky + "EOF\n";
  ASSERT_EQ(load_exact(text), 1);
  EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0) << ::testing::PrintToString(texts());
  auto large = records(lines + 1);
  // The filler reads a too: its fanout differs, nothing else.
  ASSERT_EQ(large.count("a"), 1u);
  large.at("a").fanout = small.at("a").fanout;
  EXPECT_EQ(large.size(), small.size());
  for (const auto& [net, r] : small) {
    SCOPED_TRACE(net);
    ASSERT_EQ(large.count(net), 1u);
    EXPECT_EQ(large.at(net).instance, r.instance);
    EXPECT_EQ(large.at(net).pins, r.pins);
    EXPECT_EQ(large.at(net).fanout, r.fanout);
    EXPECT_EQ(large.at(net).flags, r.flags);
    EXPECT_EQ(large.at(net).line, r.line);
  }
  EXPECT_EQ(x2c_line_count - (lines - 2), small_end);
}

// Fields, long names, CRs before another byte and CR LF ends at every
// place of a 64-byte stretch of the text, at the end of a large netlist,
// give what they give in a small one.
TEST_F(Xnf, FieldsReadAheadAtEveryPlaceOfAWindow) {
  std::string block;
  for (int k = 0; k < 64; ++k) {
    const std::string in(static_cast<size_t>(70 + k), 'L');
    block += std::string(static_cast<size_t>(k % 7), ' ') + "SYM, w" + std::to_string(k) + ", AND\r\n" +
             "PIN, 1,\t" + std::string(static_cast<size_t>(k % 5), ' ') + "I, " + in + "\rX\n" +
             "PIN, 2, I," + std::string(static_cast<size_t>(k), '\t') + "b , , INV\n" + "PIN, O, O, w" +
             std::to_string(k) + "o\r\nEND\n" + "EXT, " + in + ", I\n";
  }
  block += "EXT, b , I\n";
  // Each symbol's output net: its instance, its pins and its line.
  const auto records = [&](long first_line) {
    std::vector<std::string> found;
    for (int k = 0; k < 64; ++k) {
      x2c_primitive* p = find(("w" + std::to_string(k) + "o").c_str());
      if (p == nullptr) {
        found.push_back("none");
        continue;
      }
      std::string r = p->cold().instance_name + " " + std::to_string(p->line - first_line);
      for (int q = 0; q < p->pin_count; ++q) {
        const x2c_pin& pin = p->pins[static_cast<size_t>(q)];
        r += " " + (pin.net != nullptr ? pin.net->name : "") + ":" + std::to_string(pin.port) + ":" +
             std::to_string(pin.inverted);
      }
      found.push_back(r);
    }
    return found;
  };
  ASSERT_EQ(load(std::string(kHeader) + block + "EOF\n"), 1);
  EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0) << ::testing::PrintToString(texts());
  const auto small = records(3);
  ASSERT_EQ(small[63].substr(0, 4), "w63 ");
  EXPECT_NE(small[63].find(" b :3:1"), std::string::npos) << small[63];

  std::string big = kHeader;
  long lines = 2;
  for (int k = 0; big.size() < X2C_PINS_AHEAD_FROM + 1000; ++k, lines += 4)
    big += "SYM, f" + std::to_string(k) + ", BUF\nPIN, I, I, f" + std::to_string(k > 0 ? k - 1 : 0) +
           "\nPIN, O, O, f" + std::to_string(k) + "\nEND\n";
  const std::string text = big + block + "EOF";  // the last line without its end
  ASSERT_EQ(load_exact(text), 1);
  EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0) << ::testing::PrintToString(texts());
  EXPECT_EQ(records(lines + 1), small);
}

// The column count the reading leaves is that after the field it took last,
// in a small text and in a large one, also when it stops at an error.
TEST_F(Xnf, ColumnCountAfterTheLastFieldTaken) {
  std::string big = kHeader;
  for (int k = 0; big.size() < X2C_PINS_AHEAD_FROM + 1000; ++k)
    big += "SYM, f" + std::to_string(k) + ", BUF\nPIN, I, I, f" + std::to_string(k > 0 ? k - 1 : 0) +
           "\nPIN, O, O, f" + std::to_string(k) + "\nEND\n";
  const struct {
    const char* tail;
    int result;
    long column;
  } cases[] = {
      {"EOF\n", 1, 1},     {"EOF", 1, 4},        {"EOF\r\n", 1, 1},         {"EOF, x", 1, 7},
      {"EOF,", 1, 5},       {"EOF\n  ", 1, 3},   {"EOF\nZZZ, y, z\n", 0, 5},  // stops after ZZZ
  };
  for (const auto& c : cases) {
    for (const bool large : {false, true}) {
      SCOPED_TRACE(std::string(c.tail) + (large ? " (large)" : ""));
      const std::string text = (large ? big : std::string(kHeader)) + c.tail;
      ASSERT_EQ(large, text.size() >= X2C_PINS_AHEAD_FROM);
      EXPECT_EQ(load_exact(text), c.result);
      EXPECT_EQ(x2c_char_count, c.column);
    }
  }
}

// A file read whole is scanned with the NUL put after its text ending the
// loops: it gives the records, messages, lines and columns its text gives
// read from memory, also for a NUL within a field or before one, empty
// fields and lines, and a last line that ends inside a field, after a
// comma, a CR or blanks.
TEST_F(Xnf, FileReadWholeGivesWhatItsTextGives) {
  using namespace std::string_literals;
  const std::string body =
      "SYM, g1, AND\nPIN, 1, I, a\nPIN, 2, I, b, INV\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, b, I\n";
  const std::string cases[] = {
      body + "EOF\n",
      body + "EOF",
      body + "EXT, y, O",
      body + "EXT, y,",
      body + "EXT, y\r",
      body + "EOF\n  \t",
      body + "SYM, g2, INV\nPIN, I, I, y\nPIN, O, O, z\0w\nEND\nEXT, z\0w, O\n"s,
      body + "SYM, g2, INV\nPIN, I, I, y\nPIN, O, O,\0z\nEND\n"s,
      body + "\0EXT, y, O\n"s,
      body + "SYM, g2, INV\r\nPIN, I, I, y\rX\nPIN, O, O, z\r\nEND\r\nZZZ, q\n",
      body + "SYM, g2, INV\nPIN, I, I, y\nPIN, O, O, z",
      body + "SYM, g2, INV\n\n ,\nPIN, I, I, y, , INV\nPIN, O, O, z,\nEND\n",  // empty fields and lines
  };
  struct Outcome {
    int result;
    long line;
    long column;
    std::vector<std::string> messages;  // text and every location
    std::vector<std::string> records;   // name, instance, pins' nets
  };
  const auto outcome = [&](int result) {
    Outcome o{result, x2c_line_count, x2c_char_count, {}, {}};
    for (const auto& m : shell_->messages) {
      std::string shown = std::to_string(static_cast<int>(m.type)) + " " + m.text;
      for (const auto& l : m.locations) shown += " @" + std::to_string(l.line) + ":" + std::to_string(l.column);
      o.messages.push_back(shown);
    }
    for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) {
      std::string r = p->name + "/" + p->cold().instance_name + "/" + std::to_string(p->line);
      for (int k = 0; k < p->pin_count; ++k) {
        const x2c_pin& pin = p->pins[static_cast<size_t>(k)];
        r += " " + (pin.net != nullptr ? pin.net->name : "-") + ":" + std::to_string(pin.inverted);
      }
      o.records.push_back(r);
    }
    return o;
  };
  qls_test::TempDir dir;
  const std::string path = dir.file("whole.xnf");
  for (const std::string& tail : cases) {
    const std::string text = kHeader + tail;
    SCOPED_TRACE(tail.substr(body.size()));
    x2c_begin();
    shell_->clear();
    const Outcome from_text = outcome(x2c_load_xnf_text(text, path.c_str()));
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text;
    }
    x2c_begin();
    shell_->clear();
    const Outcome from_file = outcome(x2c_load_xnf(path.c_str()));
    EXPECT_EQ(from_file.result, from_text.result);
    EXPECT_EQ(from_file.line, from_text.line);
    EXPECT_EQ(from_file.column, from_text.column);
    EXPECT_EQ(from_file.messages, from_text.messages);
    EXPECT_EQ(from_file.records, from_text.records);
    EXPECT_GT(from_text.records.size(), 2u);
  }
}

TEST_F(Xnf, MissingFileIsFatal) {
  x2c_begin();
  EXPECT_EQ(x2c_load_xnf("/nonexistent/dir/design"), 0);
  EXPECT_EQ(x2c_xnf_filename, "/nonexistent/dir/design.xnf");
  EXPECT_EQ(shell_->count(MSG_TYPE_FATAL), 1);
}

}  // namespace
