// The CNF writer: the records it makes for gates, flip-flops, wired-AND
// nets and tri-state buses, the netlist's behaviour when run, and the
// faults of user netlists reported at their lines with no new file written.

#include <algorithm>
#include <cstring>
#include <random>

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "qls_cnf_eval.h"
#include "support/qls_testutil.h"
#include "x2c/x2c_cnf.h"
#include "x2c/x2c_tdf.h"
#include "x2c_support.h"

namespace {

using x2c_test::kHeader;
using x2c_test::Xnf;

int32_t word(const x2c_cnf_node& n, size_t offset) {
  int32_t v;
  std::memcpy(&v, &n.record[offset], 4);
  return v;
}
std::vector<int32_t> elements(const x2c_cnf_node& n) {
  std::vector<int32_t> e;
  for (int32_t k = 0; k + 1 < word(n, 72); ++k) e.push_back(word(n, 76 + 4 * static_cast<size_t>(k)));
  return e;
}

class Cnf : public Xnf {
 protected:
  // Reads the netlist and builds its records in memory (the file goes to
  // the scratch directory).
  int build(const std::string& body, bool device_pins = false) {
    if (load(std::string(kHeader) + body, device_pins) == 0) return 0;
    if (x2c_make_sorted_pin_lists() == 0) return 0;
    return x2c_write_cnf(dir_.file("t.cnf").c_str());
  }
  const x2c_cnf_node& record_of(const char* net) { return *static_cast<x2c_cnf_node*>(find(net)->cnf_record); }
  int32_t id_of(const char* net) { return x2c_get_cnf_id(find(net)); }
  const x2c_cnf_node* first_of_type(int32_t type) {
    for (const auto& n : x2c_cnf_records()) {
      if (word(n, 0) == type) return &n;
    }
    return nullptr;
  }
  qls_test::TempDir dir_;
};

// The design's pins are listed in name order (x2c_lexcmp), names equal in
// that order in the order of the table: numbers by value whatever their
// leading zeros, letters in either case, separators counting only after a
// digit, and names equal but for those taken by their bytes.  Names made
// of such pieces at random, and a few by hand.
TEST_F(Cnf, PinsAreListedInNameOrder) {
  std::vector<std::string> names = {"a1",   "a01",  "A1",   "a001", "a1_",  "a_1", "a1/2", "a1/10", "a1/02",
                                    "x",    "X",    "x0",   "x00",  "a9b",  "a9_b", "a10", "a9",   "A9",
                                    "n" + std::string(200, '7'), "n0" + std::string(200, '7') + "_"};
  std::mt19937 random(7);
  static const char kPieces[] = "aAbB0019_/-.";
  for (int k = 0; k < 600; ++k) {
    std::string name(1, "abAB"[random() % 4]);
    for (size_t n = 1 + random() % 8; n > 0; --n) name.push_back(kPieces[random() % (sizeof kPieces - 1)]);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string body;
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string out = "o" + names[k];
    body += "SYM, b" + std::to_string(k) + ", BUF\nPIN, I, I, " + names[k] + "\nPIN, O, O, " + out + "\nEND\n";
    body += "EXT, " + names[k] + ", I\nEXT, " + out + ", O\n";
  }
  ASSERT_NE(load(std::string(kHeader) + body), 0);
  ASSERT_NE(x2c_make_sorted_pin_lists(), 0);
  for (auto [list, flag] : {std::pair{&x2c_input_pins, X2C_F_INPUT_PIN}, std::pair{&x2c_output_pins, X2C_F_OUTPUT_PIN}}) {
    std::vector<x2c_primitive*> expected = x2c_flagged_in_table_order(flag);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const x2c_primitive* a, const x2c_primitive* b) { return x2c_lexcmp(a, b) < 0; });
    ASSERT_EQ(list->size(), names.size());
    EXPECT_EQ(*list, expected);
  }
}

// Records of many sizes, from a few bytes to more than a quarter of the
// records' block, keep the bytes written into them wherever their room
// lies, a record grown after others were made included; a copy kept past
// the converter's end keeps its bytes.
TEST_F(Cnf, RecordsKeepTheirBytesAcrossTheirRoomsBlocks) {
  std::mt19937 random(7);
  std::vector<std::pair<x2c_cnf_node*, size_t>> made;
  for (size_t k = 0; k < 6000; ++k) {
    const size_t size = k % 1000 == 999 ? X2C_HUGE_BLOCK / 4 + 1000 + k : 16 + 4 * (random() % 90);
    x2c_record_bytes r(size);
    for (size_t j = 0; j < size; ++j) r[j] = static_cast<unsigned char>(k * 31 + j);
    r[0] = 1;  // a type below the pins' types
    r[1] = r[2] = r[3] = 0;
    made.emplace_back(x2c_add_cnf_record(std::move(r), nullptr), k);
  }
  x2c_cnf_node* grown = made[10].first;
  grown->record.resize(grown->record.size() + 5000, 0xA5);
  for (const auto& [n, k] : made) {
    SCOPED_TRACE(k);
    ASSERT_EQ(n->record[0], 1);
    const size_t size = n == grown ? n->record.size() - 5000 : n->record.size();
    for (size_t j = 4; j < size; ++j) ASSERT_EQ(n->record[j], static_cast<unsigned char>(k * 31 + j)) << j;
  }
  for (size_t j = grown->record.size() - 5000; j < grown->record.size(); ++j) ASSERT_EQ(grown->record[j], 0xA5);
  const x2c_record_bytes kept = made[20].first->record;
  const size_t kept_size = made[20].first->record.size();
  x2c_end();
  ASSERT_EQ(kept.size(), kept_size);
  for (size_t j = 4; j < kept.size(); ++j) ASSERT_EQ(kept[j], static_cast<unsigned char>(20 * 31 + j)) << j;
}

TEST_F(Cnf, GatesBecomeEquationsInInfixOrder) {
  ASSERT_EQ(build("SYM, g, NAND\nPIN, 1, I, a\nPIN, 2, I, b, INV\nPIN, O, O, y\nEND\n"
                  "SYM, w1, WAND\nPIN, I, I, a\nPIN, O, O, w\nEND\nSYM, w2, WAND\nPIN, I, I, b\nPIN, O, O, w\nEND\n"
                  "SYM, w3, WAND\nPIN, I, I, c\nPIN, O, O, w\nEND\n"
                  "SYM, e, EQN, EQN=(~I0*I1)\nPIN, I1, I, a\nPIN, I0, I, c\nPIN, O, O, q\nEND\n"
                  "EXT, a, I\nEXT, b, I\nEXT, c, I\nEXT, y, O\nEXT, w, O\nEXT, q, O\nEOF\n"),
            1);
  const int32_t a = id_of("a"), b = id_of("b"), c = id_of("c");
  EXPECT_EQ(elements(record_of("y")), (std::vector<int32_t>{7, 5, a, 2, -b, 6}));
  EXPECT_EQ(word(record_of("y"), 72), 7);
  EXPECT_EQ(elements(record_of("w")), (std::vector<int32_t>{c, 2, b, 2, a}));
  EXPECT_EQ(elements(record_of("q")), (std::vector<int32_t>{5, 7, c, 2, a, 6}));
  // Every OUTPUT record is driven by its pin's record.
  EXPECT_EQ(word(*static_cast<x2c_cnf_node*>(find("y")->io_cnf_record), 72), record_of("y").cnf_id);
}

// An equation that reads its pins several times and nests deeper than its
// pin count alone would allow is written whole.
TEST_F(Cnf, EquationsLongerThanTheirPinCountAreWrittenWhole) {
  ASSERT_EQ(build("SYM, e, EQN, EQN=((I0*~I1)+I0)\nPIN, I1, I, a\nPIN, I0, I, c\nPIN, O, O, q\nEND\n"
                  "SYM, f, EQN, EQN=((((I0*I0)*(I0*I0))*((I0*I0)*(I0*I0)))+~I0)\nPIN, I0, I, a, INV\nPIN, O, O, r\nEND\n"
                  "EXT, a, I\nEXT, c, I\nEXT, q, O\nEXT, r, O\nEOF\n"),
            1);
  EXPECT_EQ(shell_->count(MSG_TYPE_INTERNAL), 0);
  const int32_t a = id_of("a"), c = id_of("c");
  EXPECT_EQ(elements(record_of("q")), (std::vector<int32_t>{5, 5, c, 2, 7, a, 6, 3, c, 6}));
  const std::vector<int32_t> r = elements(record_of("r"));
  EXPECT_EQ(r.size(), 34u);
  EXPECT_EQ(std::count(r.begin(), r.end(), -a), 9);
  EXPECT_EQ(r[r.size() - 3], 7);
}

// Every record's id kept beside its link is its record's own, through
// gates, flip-flops, buffers taken over and tri-state buses, and a pin's
// source answers with it.
TEST_F(Cnf, EveryLinkKeepsItsRecordsId) {
  ASSERT_EQ(build("SYM, g, AND\nPIN, 1, I, a\nPIN, 2, I, q\nPIN, O, O, y\nEND\n"
                  "SYM, f, DFF\nPIN, D, I, y\nPIN, C, I, c\nPIN, Q, O, q\nEND\n"
                  "SYM, i, INV\nPIN, I, I, q\nPIN, O, O, n\nEND\n"
                  "SYM, h, OR\nPIN, 1, I, n\nPIN, 2, I, b\nPIN, O, O, z\nEND\n"
                  "SYM, t1, TBUF\nPIN, I, I, a\nPIN, T, I, b\nPIN, O, O, bus\nEND\n"
                  "SYM, t2, TBUF\nPIN, I, I, z\nPIN, T, I, c\nPIN, O, O, bus\nEND\n"
                  "SYM, u, PULLUP\nPIN, O, O, bus\nEND\n"
                  "EXT, a, I\nEXT, b, I\nEXT, c, I\nEXT, z, O\nEXT, bus, O\nEXT, y, O\nEOF\n"),
            1);
  size_t linked = 0;
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) {
    // A pin's source is asked for its id by the id alone: none without a record.
    if (p->cnf_record == nullptr) {
      EXPECT_EQ(p->cnf_id, 0) << p->name;
      continue;
    }
    ++linked;
    EXPECT_EQ(p->cnf_id, static_cast<x2c_cnf_node*>(p->cnf_record)->cnf_id) << p->name;
    if (x2c_newest_of(p) == p) EXPECT_EQ(x2c_get_cnf_id(p), p->cnf_id) << p->name;
  }
  EXPECT_GE(linked, 4u);
  for (const char* net : {"y", "q", "z", "bus"}) EXPECT_EQ(id_of(net), record_of(net).cnf_id) << net;
}

TEST_F(Cnf, FlipFlopInputsMapToTheirPositionsAndTwoPinsAreCombined) {
  ASSERT_EQ(build("SYM, f, DFF\nPIN, D, I, d\nPIN, C, I, clk\nPIN, RD, I, r\nPIN, GR, I, g\nPIN, CE, I, e\n"
                  "PIN, Q, O, q\nEND\nEXT, d, I\nEXT, clk, I\nEXT, r, I\nEXT, g, I\nEXT, e, I\nEXT, q, O\nEOF\n"),
            1);
  const x2c_cnf_node& ff = record_of("q");
  EXPECT_EQ(word(ff, 0), 33);
  EXPECT_EQ(word(ff, 72), id_of("d"));
  EXPECT_EQ(word(ff, 80), id_of("clk"));
  EXPECT_EQ(word(ff, 92), id_of("e"));
  EXPECT_EQ(word(ff, 88), 0);  // PRN unconnected
  const x2c_cnf_node* gate = first_of_type(66);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(word(ff, 84), -gate->cnf_id);
  EXPECT_EQ(word(*gate, 72), id_of("r"));
  EXPECT_EQ(word(*gate, 76), id_of("g"));
  EXPECT_GT(gate->cnf_id, ff.cnf_id);
}

TEST_F(Cnf, TriStateBusesEmulatedOrConnectedAsDevicePins) {
  const std::string bus = "SYM, t1, TBUF\nPIN, I, I, d1\nPIN, T, I, t1\nPIN, O, O, B\nEND\n"
                          "SYM, t2, TBUF\nPIN, I, I, d2\nPIN, T, I, t2\nPIN, O, O, B\nEND\n"
                          "SYM, u, PULLUP\nPIN, O, O, B\nEND\n";
  ASSERT_EQ(build(bus + "EXT, d1, I\nEXT, d2, I\nEXT, t1, I\nEXT, t2, I\nEXT, B, O\nEOF\n"), 1);
  const int32_t d1 = id_of("d1"), d2 = id_of("d2"), t1 = id_of("t1"), t2 = id_of("t2");
  // Newest driver first; the pull-up adds the term for no driver enabled.
  EXPECT_EQ(elements(record_of("B")),
            (std::vector<int32_t>{5, d2, 2, t2, 6, 3, 5, d1, 2, t1, 6, 3, 5, -t2, 2, -t1, 6}));

  // The bus is read before its drivers: its drivers become device pins tied to it.
  ASSERT_EQ(build("SYM, g, INV\nPIN, I, I, B\nPIN, O, O, nb\nEND\n"
                  "SYM, t1, TBUF\nPIN, I, I, d1\nPIN, T, I, e1\nPIN, O, O, B\nEND\n"
                  "SYM, t2, TBUF\nPIN, I, I, d2\nPIN, T, I, e2\nPIN, O, O, B\nEND\n"
                  "EXT, d1, I\nEXT, d2, I\nEXT, e1, I\nEXT, e2, I\nEXT, nb, O\nEOF\n",
                  true),
            1);
  const x2c_cnf_node* group = first_of_type(115);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(word(*group, 12), 3);
  EXPECT_EQ(word(*group, 16), static_cast<x2c_cnf_node*>(find("B")->io_cnf_record)->cnf_id);
  bool named = false;
  for (const auto& t : texts()) named = named || t.find("\"B\", \"t2\", \"t1\"") != std::string::npos;
  EXPECT_TRUE(named);
}

// The XNF netlist evaluated directly: the reference the written netlist is
// run against.
struct Reference {
  bool a = false, b = false, c = false, q = false;
  bool y() const { return !(a && !b); }
  void clock() { q = y() != c; }
};

TEST_F(Cnf, WrittenNetlistRunsLikeTheXnfNetlist) {
  const std::string xnf = std::string(kHeader) +
                          "SYM, g, NAND\nPIN, 1, I, a\nPIN, 2, I, b, INV\nPIN, O, O, y\nEND\n"
                          "SYM, x, XOR\nPIN, 1, I, y\nPIN, 2, I, cb\nPIN, O, O, n\nEND\n"
                          "SYM, i1, IBUF\nPIN, I, I, c\nPIN, O, O, cb\nEND\n"
                          "SYM, f, DFF\nPIN, D, I, n\nPIN, C, I, clk\nPIN, Q, O, qi\nEND\n"
                          "SYM, o, OBUF\nPIN, I, I, qi\nPIN, O, O, q\nEND\n"
                          "SYM, o2, OBUF\nPIN, I, I, y\nPIN, O, O, yo\nEND\n"
                          "EXT, a, I\nEXT, b, I\nEXT, c, I\nEXT, clk, I\nEXT, q, O\nEXT, yo, O\nEOF\n";
  qls_test::write_file(dir_.file("d.xnf"), xnf);
  ASSERT_TRUE(db_begin());
  cmp_get_options()->xnf_write_tdx = 0;
  ASSERT_EQ(x2c_root(dir_.file("d.xnf").c_str(), dir_.file("d.cnf").c_str(), 1), 1)
      << ::testing::PrintToString(texts());
  qls_cnf::Design design;
  std::string error;
  ASSERT_TRUE(design.read_cnf(dir_.file("d.cnf"), &error)) << error;
  qls_cnf::Simulator sim(design);
  Reference ref;
  std::mt19937 random(7);
  sim.set("clk", qls_cnf::V0);
  sim.step();
  for (int k = 0; k < 64; ++k) {
    ref.a = random() & 1;
    ref.b = random() & 1;
    ref.c = random() & 1;
    sim.set("a", ref.a ? qls_cnf::V1 : qls_cnf::V0);
    sim.set("b", ref.b ? qls_cnf::V1 : qls_cnf::V0);
    sim.set("c", ref.c ? qls_cnf::V1 : qls_cnf::V0);
    sim.step();
    EXPECT_EQ(sim.output("yo"), ref.y() ? qls_cnf::V1 : qls_cnf::V0) << k;
    sim.set("clk", qls_cnf::V1);
    sim.step();
    ref.clock();
    EXPECT_EQ(sim.output("q"), ref.q ? qls_cnf::V1 : qls_cnf::V0) << k;
    sim.set("clk", qls_cnf::V0);
    sim.step();
  }
  db_end();
}

// Netlists of many times the file buffer's size, and small ones after
// them, are written byte for byte: the file header, then every record as
// it lies in memory.
TEST_F(Cnf, LargeAndSmallNetlistsAreWrittenWhole) {
  for (const int gates : {12000, 3, 30000, 0}) {
    SCOPED_TRACE(gates);
    std::string body = "SYM, g, AND\nPIN, 1, I, a\nPIN, 2, I, b\nPIN, O, O, n0\nEND\n";
    for (int k = 1; k <= gates; ++k) {
      const std::string n = std::to_string(k);
      body += "SYM, g" + n + (k % 2 != 0 ? ", XOR" : ", OR") + "\nPIN, 1, I, n" + std::to_string(k - 1) +
              "\nPIN, 2, I, " + (k % 3 != 0 ? "a" : "b, INV") + "\nPIN, O, O, n" + n + "\nEND\n";
    }
    body += "EXT, a, I\nEXT, b, I\nEXT, n" + std::to_string(gates) + ", O\nEOF\n";
    ASSERT_EQ(build(body), 1);
    std::string records;
    for (const auto& n : x2c_cnf_records()) records.append(n.record.begin(), n.record.end());
    const std::string file = qls_test::read_file(dir_.file("t.cnf"));
    ASSERT_EQ(file.size(), 8 + records.size());
    EXPECT_TRUE(file.compare(8, std::string::npos, records) == 0);
    if (gates > 10000) EXPECT_GT(file.size(), size_t{1} << 20);
  }
}

TEST_F(Cnf, FaultsOfUserNetlistsAreLocatedAndLeaveTheOldNetlist) {
  struct Case {
    std::string body;
    std::string text;
    int line;
  };
  const std::vector<Case> cases = {
      // A loop of buffers: reported at the SYM line of a buffer of the loop
      // (b1 on line 3, the one the walk meets first), never followed, and
      // not at the file's end.
      {"SYM, b1, BUF\nPIN, I, I, l2\nPIN, O, O, l1\nEND\nSYM, b2, INV\nPIN, I, I, l1\nPIN, O, O, l2\nEND\n"
       "SYM, g, AND\nPIN, 1, I, a\nPIN, 2, I, l1\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, y, O\nEOF\n",
       "loop", 3},
      // A gate reading a net nothing drives: at the gate's SYM line (3),
      // naming the symbol and the net, not the EXT record of its output.
      {"SYM, g, AND\nPIN, 1, I, a\nPIN, 2, I, nowhere\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, y, O\nEOF\n",
       "Symbol 'g' reads net 'nowhere', which nothing drives", 3},
      // An output driven by a type that has no record.
      {"SYM, o, GND\nPIN, I, I, a\nPIN, O, O, y\nEND\nSYM, g, AND\nPIN, 1, I, a\nPIN, O, O, z\nEND\nEXT, a, I\nEXT, y, O\nEXT, z, O\nEOF\n",
       "cannot drive", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    qls_test::write_file(dir_.file("t.cnf"), "old");
    shell_->clear();
    EXPECT_EQ(build(c.body), 0);
    EXPECT_EQ(qls_test::read_file(dir_.file("t.cnf")), "old");
    bool found = false;
    for (const auto& m : shell_->messages) {
      if (m.text.find(c.text) == std::string::npos) continue;
      found = true;
      ASSERT_FALSE(m.locations.empty());
      if (c.line != 0) {
        EXPECT_EQ(m.locations.back().line, c.line) << m.text;
        EXPECT_EQ(m.locations.size(), 1u) << "one location, not a second at the reader's line";
        if (c.text == "loop") EXPECT_NE(m.text.find("Line " + std::to_string(c.line) + ","), std::string::npos) << m.text;
      }
    }
    EXPECT_TRUE(found) << (texts().empty() ? "" : texts().back());
  }
}

}  // namespace

namespace {

// Buffers and inverters collapse into the pins that read them: an inverter
// of an inverted pin passes its net on unchanged, the others invert once.
TEST_F(Cnf, CollapsedInvertersInvertOnlyAnOddNumberOfTimes) {
  struct Case {
    const char* chain;  // symbols between a and the AND gate's first pin
    bool inverted;
  } cases[] = {
      {"SYM, i, INV\nPIN, I, I, a, INV\nPIN, O, O, m\nEND\n", false},
      {"SYM, i, INV\nPIN, I, I, a\nPIN, O, O, m\nEND\n", true},
      {"SYM, i, BUF\nPIN, I, I, a, INV\nPIN, O, O, m\nEND\n", true},
      {"SYM, i, INV\nPIN, I, I, k\nPIN, O, O, m\nEND\nSYM, j, INV\nPIN, I, I, a\nPIN, O, O, k\nEND\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    ASSERT_EQ(build(std::string(c.chain) + "SYM, g, AND\nPIN, 1, I, m\nPIN, 2, I, b\nPIN, O, O, y\nEND\n"
                    "EXT, a, I\nEXT, b, I\nEXT, y, O\nEOF\n"),
              1);
    const int32_t a = id_of("a");
    EXPECT_EQ(elements(record_of("y")).front(), c.inverted ? -a : a);
  }
}

}  // namespace

namespace {

// A tri-state bus net named by an EXT record becomes a design pin whatever
// the order of the records: with buses emulated, a pin driven by the bus's
// equation (made once, however many of its drivers the walk meets, and
// with the logic every driver reads); with
// buses at device pins, the bus's input pin tied to its drivers' pins.
TEST_F(Cnf, ExtRecordsOnTriStateBusesGiveTheBusAsPin) {
  const std::string t1 = "SYM, t1, TBUF\nPIN, I, I, d1\nPIN, T, I, e1\nPIN, O, O, B\nEND\n";
  const std::string t2 = "SYM, t2, TBUF\nPIN, I, I, d2\nPIN, T, I, e2\nPIN, O, O, B\nEND\n";
  const std::string load = "SYM, g, INV\nPIN, I, I, B\nPIN, O, O, nb\nEND\n";
  const std::string ins = "EXT, d1, I\nEXT, d2, I\nEXT, e1, I\nEXT, e2, I\n";
  struct Case {
    std::string body;
    bool device_pins;
    int32_t pin_type;  // the record type of B's pin
  };
  const std::vector<Case> cases = {
      // Named between its drivers: marked on the older one.
      {t1 + "EXT, B, O\n" + t2 + ins + "EOF\n", false, 63},
      {load + t1 + "EXT, B, O\n" + t2 + ins + "EXT, nb, O\nEOF\n", false, 40},
      // Read before its drivers, so the load reads the older driver (which
      // keeps the net's loads: the newest is an output).
      {load + t1 + t2 + ins + "EXT, B, B\nEXT, nb, O\nEOF\n", false, 63},
      // Its older driver reads logic that nothing else reads.
      {"SYM, a, AND\nPIN, 1, I, x\nPIN, 2, I, y\nPIN, O, O, d1\nEND\n" + t1 + t2 +
           "EXT, x, I\nEXT, y, I\nEXT, d2, I\nEXT, e1, I\nEXT, e2, I\nEXT, B, O\nEOF\n",
       false, 63},
      // Named while a gate drove it, before the tri-state drivers came.
      {"SYM, a, AND\nPIN, 1, I, d1\nPIN, 2, I, d2\nPIN, O, O, B\nEND\nEXT, B, O\n" + t1 + t2 + ins + "EOF\n",
       true, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    shell_->clear();
    ASSERT_EQ(build(c.body, c.device_pins), 1) << ::testing::PrintToString(texts());
    EXPECT_EQ(shell_->count(MSG_TYPE_INTERNAL), 0) << ::testing::PrintToString(texts());
    EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0) << ::testing::PrintToString(texts());
    size_t pins_of_b = 0;
    for (const x2c_primitive* p : x2c_output_pins) pins_of_b += p->name == "B";
    for (const x2c_primitive* p : x2c_bidir_pins) pins_of_b += p->name == "B";
    for (const x2c_primitive* p : x2c_input_pins) pins_of_b += p->name == "B";
    EXPECT_EQ(pins_of_b, 1u);
    const x2c_primitive* b = find("B");
    const x2c_primitive* pin = b;
    for (const x2c_primitive* d = b; d != nullptr; d = d->same_name_next)
      if (d->io_cnf_record != nullptr) pin = d;
    ASSERT_NE(pin->io_cnf_record, nullptr);
    const x2c_cnf_node& io = *static_cast<const x2c_cnf_node*>(pin->io_cnf_record);
    EXPECT_EQ(word(io, 0), c.pin_type);
    if (c.device_pins) {
      const x2c_cnf_node* group = first_of_type(115);
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(word(*group, 12), 3);
      EXPECT_EQ(word(*group, 16), io.cnf_id);
      continue;
    }
    // Driven by the bus's one equation, complete once.
    EXPECT_EQ(word(io, 72), record_of("B").cnf_id);
    const int32_t d1 = id_of("d1"), d2 = id_of("d2"), e1 = id_of("e1"), e2 = id_of("e2");
    EXPECT_EQ(elements(record_of("B")), (std::vector<int32_t>{5, d2, 2, e2, 6, 3, 5, d1, 2, e1, 6}));
  }
}

}  // namespace

namespace {

// The netlist writer replays the events of the walk that tagged the
// netlist instead of walking it again: for netlists whose walks collapse
// chains of buffers and inverters, skip design pins an earlier pin's walk
// reached, share bus and wired-AND records, read sources nothing drives or
// fail in a record maker, the netlist's bytes and the messages with their
// places are those of a walk of its own.
TEST_F(Cnf, ReplayedWalkWritesWhatItsOwnWalkWrites) {
  const std::vector<std::string> bodies = {
      // Logic three gates deep, an inverter between two of them, a gate
      // read by two others: records are made before those they read.
      "SYM, g1, AND\nPIN, 1, I, a\nPIN, 2, I, b\nPIN, O, O, n1\nEND\nSYM, i1, INV\nPIN, I, I, n1\nPIN, O, O, n2\nEND\n"
      "SYM, g2, OR\nPIN, 1, I, n2\nPIN, 2, I, a\nPIN, O, O, n3\nEND\n"
      "SYM, g3, XOR\nPIN, 1, I, n3\nPIN, 2, I, n1\nPIN, O, O, y\nEND\n"
      "SYM, g4, NAND\nPIN, 1, I, n3\nPIN, 2, I, b\nPIN, O, O, z\nEND\nEXT, a, I\nEXT, b, I\nEXT, y, O\nEXT, z, O\nEOF\n",
      // Chains of buffers and inverters into gates, one gate read twice.
      "SYM, i1, INV\nPIN, I, I, a\nPIN, O, O, m1\nEND\nSYM, b1, BUF\nPIN, I, I, m1\nPIN, O, O, m2\nEND\n"
      "SYM, g1, AND\nPIN, 1, I, m2\nPIN, 2, I, b, INV\nPIN, O, O, y\nEND\n"
      "SYM, g2, XOR\nPIN, 1, I, y\nPIN, 2, I, m1\nPIN, 3, I, m2\nPIN, O, O, z\nEND\n"
      "SYM, f, DFF\nPIN, D, I, z\nPIN, C, I, c\nPIN, Q, O, q\nEND\n"
      "EXT, a, I\nEXT, b, I\nEXT, c, I\nEXT, y, O\nEXT, z, O\nEXT, q, O\nEOF\n",
      // A bidirectional pin read by an output's logic before its own turn.
      "SYM, g, OR\nPIN, 1, I, a\nPIN, 2, I, io\nPIN, O, O, y\nEND\n"
      "SYM, t, TBUF\nPIN, I, I, y\nPIN, T, I, a\nPIN, O, O, io\nEND\n"
      "SYM, h, AND\nPIN, 1, I, io\nPIN, 2, I, a\nPIN, O, O, w\nEND\n"
      "EXT, a, I\nEXT, io, B\nEXT, w, O\nEXT, y, O\nEOF\n",
      // A bus of three drivers with a pull-up, read by two outputs.
      "SYM, t1, TBUF\nPIN, I, I, a\nPIN, T, I, e1\nPIN, O, O, bus\nEND\n"
      "SYM, t2, TBUF\nPIN, I, I, b\nPIN, T, I, e2, INV\nPIN, O, O, bus\nEND\n"
      "SYM, p, PULLUP\nPIN, O, O, bus\nEND\n"
      "SYM, t3, TBUF\nPIN, I, I, a\nPIN, T, I, e2\nPIN, O, O, bus\nEND\n"
      "SYM, g, AND\nPIN, 1, I, bus\nPIN, 2, I, b\nPIN, O, O, y\nEND\n"
      "SYM, k, BUF\nPIN, I, I, bus\nPIN, O, O, z\nEND\n"
      "EXT, a, I\nEXT, b, I\nEXT, e1, I\nEXT, e2, I\nEXT, y, O\nEXT, z, O\nEOF\n",
      // A wired-AND net.
      "SYM, w1, WAND\nPIN, I, I, a\nPIN, O, O, n\nEND\nSYM, w2, WAND\nPIN, I, I, b\nPIN, O, O, n\nEND\n"
      "SYM, g, XOR\nPIN, 1, I, n\nPIN, 2, I, a\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, b, I\nEXT, y, O\nEOF\n",
      // A source nothing drives, behind a buffer and read twice.
      "SYM, k, BUF\nPIN, I, I, nowhere\nPIN, O, O, m\nEND\n"
      "SYM, g, AND\nPIN, 1, I, a\nPIN, 2, I, m\nPIN, O, O, y\nEND\n"
      "SYM, h, OR\nPIN, 1, I, m\nPIN, 2, I, nowhere\nPIN, O, O, z\nEND\nEXT, a, I\nEXT, y, O\nEXT, z, O\nEOF\n",
      // A record maker failing in the middle of the walk.
      "SYM, o, GND\nPIN, I, I, a\nPIN, O, O, m\nEND\nSYM, g, AND\nPIN, 1, I, a\nPIN, 2, I, m\nPIN, O, O, y\nEND\n"
      "SYM, h, AND\nPIN, 1, I, a\nPIN, O, O, z\nEND\nEXT, a, I\nEXT, z, O\nEXT, y, O\nEOF\n",
  };
  struct Outcome {
    int result;
    std::string file;
    std::vector<std::string> messages;  // each with its places
  };
  const auto convert = [&](const std::string& body, bool replay) {
    qls_test::write_file(dir_.file("t.cnf"), "old");
    Outcome o;
    o.result = load(std::string(kHeader) + body);
    if (o.result != 0) {
      x2c_freeze_names();
      o.result = x2c_make_sorted_pin_lists();
    }
    if (o.result != 0) o.result = x2c_trace_outputs_and_bidirs(nullptr);
    if (o.result != 0) {
      EXPECT_NE(x2c_walk_log(), nullptr);
      if (!replay) x2c_walk_log_clear();
      o.result = x2c_write_cnf(dir_.file("t.cnf").c_str());
    }
    o.file = qls_test::read_file(dir_.file("t.cnf"));
    for (const auto& m : shell_->messages) {
      std::string text = m.text;
      for (const auto& l : m.locations) text += " @" + l.file + ":" + std::to_string(l.line);
      o.messages.push_back(text);
    }
    x2c_end();
    return o;
  };
  int written = 0;
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const Outcome walked = convert(body, false);
    const Outcome replayed = convert(body, true);
    EXPECT_EQ(replayed.result, walked.result);
    EXPECT_EQ(replayed.file, walked.file);
    EXPECT_EQ(replayed.messages, walked.messages);
    written += walked.result;
  }
  // Most of them are written, the last two fail.
  EXPECT_EQ(written, static_cast<int>(bodies.size()) - 2);
}

}  // namespace
