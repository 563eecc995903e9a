// The devices, pins and rings of the functional netlist, on designs made
// record by record: each case is read back from the written netlist.

#include <gtest/gtest.h>

#include "fsn_testenv.h"
#include "genlib/ge_cfg.h"

namespace {

using fsn_test::Run;
using Pins = std::vector<std::uint32_t>;

// Adds nothing to Run; it only gives these cases a suite name of their own.
class Network : public Run {};

// In a source list a negative id is the inverted source and 0 an absent one. The expected pins
// start with the device's output node, followed by its inputs.
TEST_F(Network, GatesBuffersAndRegistersBecomeTheirDevices) {
  const std::int32_t x = input("x"), d = input("d"), clk = input("clk"), en = input("en"), oe = input("oe");
  const std::int32_t and3 = gate(DBRT_AND3, {x, -x, DB_VCC_ID}, "g");
  const std::int32_t dffe = gate(DBRT_DFFE, {d, 0, clk, DB_VCC_ID, DB_VCC_ID, en}, "r");
  // A toggle register comes out as a JK register with d on both J and K: both high toggles it,
  // both low holds it.
  const std::int32_t tff = gate(DBRT_TFF, {d, 0, clk, DB_VCC_ID, DB_VCC_ID}, "t");
  const std::int32_t srffe = gate(DBRT_SRFFE, {x, d, clk, DB_VCC_ID, DB_VCC_ID, en}, "s");
  const std::int32_t latch = gate(DBRT_LATCH, {d, 0, en}, "l");
  // Only the first source is expected in the netlist: the carry becomes a two-pin DELAY of x, and
  // d does not appear.
  const std::int32_t carry = gate(DBRT_CARRY, {x, d}, "c");
  const std::int32_t tri = gate(DBRT_TRI, {d, 0, oe}, "b");
  // An open drain is expected as a tri-state whose data is node 2, ground, and whose enable is the
  // inverted x: it pulls low while x is low and otherwise lets go.
  const std::int32_t od = gate(DBRT_OPNDRN, {x, 0, 0}, "o");
  // An AND of two inverted inputs equals a NOR of the plain ones, which is the device expected for
  // BAND2.
  const std::int32_t band = gate(DBRT_BAND2, {x, d}, "n");
  for (std::int32_t g : {and3, dffe, tff, srffe, latch, carry, tri, od, band}) output("y" + std::to_string(g), g);
  ASSERT_EQ(extract(), 1);
  const std::uint32_t nx = node_of("x"), nd = node_of("d"), nclk = node_of("clk"), nen = node_of("en");
  struct Case {
    const char* name;
    std::uint32_t type;
    Pins pins;  // 0 where the pin is a node made for the case
  };
  // Constants are checked by node number: 1 is VCC and 2 is ground. In "g" the second input is
  // left at 0 here because it is an inverter's node, examined after the loop.
  const Case cases[] = {
      {"g", SNF_AND, {0, nx, 0, 1}},
      {"r", SNF_DFFEF, {0, nd, nclk, 1, 1, nen}},
      {"t", SNF_JKFF, {0, nd, nd, nclk, 1, 1}},
      {"s", SNF_JKFFE, {0, nx, nd, nclk, 1, 1, nen}},
      {"l", SNF_LATCH, {0, nd, nen}},
      {"c", SNF_DELAY, {0, nx}},
      {"b", SNF_TRI_F, {0, nd, node_of("oe")}},
      {"o", SNF_TRI_F, {0, 2, 0}},
      {"n", SNF_NOR, {0, nx, nd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t node = node_of(c.name);
    ASSERT_NE(node, 0u);
    const qls_snf::Device& dev = driver(node);
    EXPECT_EQ(dev.type, c.type);
    // An ASSERT, because the loop below indexes both lists by the length of the expected one.
    ASSERT_EQ(dev.pins.size(), c.pins.size());
    for (std::size_t k = 0; k < c.pins.size(); ++k)
      if (c.pins[k] != 0) {
        EXPECT_EQ(dev.pins[k], c.pins[k]) << "pin " << k;
      }
  }
  // The inverted source of the AND3 and the open-drain enable are NOTs of x.
  EXPECT_EQ(driver(driver(node_of("g")).pins[2]).type, SNF_NOT);
  EXPECT_EQ(driver(driver(node_of("g")).pins[2]).pins[1], nx);
  EXPECT_EQ(driver(driver(node_of("o")).pins[2]).pins[1], nx);
  // The run gives every borrowed field back.
  for (std::int32_t g : {and3, dffe, x}) EXPECT_EQ(rdf(g), 0);
}

// g1 and g2 both read the inverted a, and the count of two NOTs shows that inverters are not
// shared between readers.
TEST_F(Network, EveryInvertedUseMakesItsOwnInverterAndConstantsAreTheFixedNodes) {
  const std::int32_t a = input("a"), b = input("b");
  const std::int32_t g1 = gate(DBRT_AND2, {-a, b}, "g1");
  // Source 9 is a small fixed id and not a record made here; the case expects it to read as node
  // 2, ground.
  const std::int32_t g2 = gate(DBRT_OR2, {-a, 9}, "g2");
  const std::int32_t g3 = gate(DBRT_XOR, {DB_VCC_ID, DB_GND_ID}, "g3");
  output("y1", g1);
  output("y2", g2);
  output("y3", g3);
  ASSERT_EQ(extract(), 1);
  EXPECT_EQ(count_devices(SNF_NOT), 2);
  EXPECT_NE(driver(node_of("g1")).pins[1], driver(node_of("g2")).pins[1]);
  EXPECT_EQ(driver(node_of("g2")).pins[2], 2u);
  // The XOR keeps its two constant inputs as nodes 1 and 2; the device is not reduced to a
  // constant.
  EXPECT_EQ(driver(node_of("g3")).pins, (Pins{node_of("g3"), 1, 2}));
}

TEST_F(Network, ATriStateEquivalentToAnotherIsLeftOutAndReadsAsGround) {
  const std::int32_t a = input("a"), oe = input("oe");
  const std::int32_t t1 = gate(DBRT_TRI, {a, 0, oe}, "t1");
  const std::int32_t t2 = gate(DBRT_TRI, {a, 0, oe}, "t2");
  // Marks t2 as a duplicate of t1. The output reads t2 on purpose, so the case sees what happens
  // to a reader of the record that is left out.
  db_rec<db_tri>(t2)->equivalent_id = t1;
  output("y", t2);
  ASSERT_EQ(extract(), 1);
  EXPECT_EQ(count_devices(SNF_TRI_F), 1);
  EXPECT_EQ(node_of("t2"), 0u);
  EXPECT_EQ(driver(node_of("y")).pins[1], 2u);
}

TEST_F(Network, ASourceMetBeforeItsTurnIsBuiltOnceAndWiredAtItsTurn) {
  const std::int32_t a = input("a");
  // The source is 0 for now, because the gate it should read does not exist yet. Patching it
  // afterwards makes a record with a lower id read one with a higher id, so the extractor meets
  // the AND2 first as a source.
  const std::int32_t reader = gate(DBRT_NOT, {0}, "reader");
  const std::int32_t later = gate(DBRT_AND2, {a, a}, "later");
  *db_source(db_ptr(reader), 0) = later;
  output("y", reader);
  ASSERT_EQ(extract(), 1);
  // One AND proves that meeting the gate first as a source and then as a record does not build it
  // twice.
  EXPECT_EQ(count_devices(SNF_AND), 1);
  EXPECT_EQ(driver(node_of("reader")).pins[1], node_of("later"));
  EXPECT_EQ(driver(node_of("later")).pins, (Pins{node_of("later"), node_of("a"), node_of("a")}));
}

// --- Pins and rings -----------------------------------------------------------------------------------

TEST_F(Network, LonePinsAreInputNodesOutputNodesAndThreePinWiredAnds) {
  // Three pins without partners: an input, an output and a bidirectional pin driven by a
  // tri-state.
  const std::int32_t a = input("a"), oe = input("oe");
  const std::int32_t t = gate(DBRT_TRI, {a, 0, oe}, "t");
  output("y", a);
  bidir("io", t);
  ASSERT_EQ(extract(), 1);
  const std::uint32_t na = node_of("a"), ny = node_of("y"), nio = node_of("io");
  EXPECT_TRUE(snf.is_input_pin(na));
  EXPECT_TRUE(snf.is_output_pin(ny));
  EXPECT_EQ(driver(ny).type, SNF_WIRE);
  EXPECT_EQ(driver(ny).pins[1], na);
  // The bidirectional pin's device has its own node, the node for the outside value and the
  // tri-state's node: what is seen is the wired-AND of inside and outside.
  const qls_snf::Device& w = driver(nio);
  EXPECT_EQ(w.type, SNF_WAND);
  ASSERT_EQ(w.pins.size(), 3u);
  EXPECT_EQ(snf.nodes()[nio].attribute, SNF_ATTR_BIDIR);
  EXPECT_TRUE(snf.is_input_pin(w.pins[1]));  // the pin's input node
  EXPECT_EQ(w.pins[2], node_of("t"));
}

TEST_F(Network, TwoJoinedOutputsAreOneBidirectionalRingAndStayOutputs) {
  const std::int32_t a = input("a"), b = input("b");
  const std::int32_t y1 = output("y1", a), y2 = output("y2", b);
  list(DBRT_CONNECTED_PINS, {y1, y2});
  ASSERT_EQ(extract(), 1);
  const std::uint32_t n1 = node_of("y1"), n2 = node_of("y2");
  const qls_snf::Device& w = driver(n1);
  EXPECT_EQ(w.type, SNF_WAND);
  // One output plus two inputs for each joined pin: 1 + 2*2 = 5.
  EXPECT_EQ(w.pins.size(), 5u);
  // The second pin of the ring has no wired-AND of its own but copies the first, so both show one
  // value.
  EXPECT_EQ(driver(n2).type, SNF_WIRE);
  EXPECT_EQ(driver(n2).pins[1], n1);
  EXPECT_EQ(snf.nodes()[n1].attribute, SNF_ATTR_OUTPUT);
  // The records must have their own type again after the run, whatever the ring was treated as
  // during it.
  for (std::int32_t y : {y1, y2}) EXPECT_EQ(db_ptr(y)->type, DBRT_OUTPUT);
  // Both pins show the wired-AND of their sources.
  qls_snf::Simulator sim(snf);
  // Different values on a and b tell a join from two separate pins: without the ring y1 would show
  // 1.
  sim.set("a", qls_snf::V1);
  sim.set("b", qls_snf::V0);
  sim.step();
  EXPECT_EQ(sim.output("y1"), qls_snf::V0);
  EXPECT_EQ(sim.output("y2"), qls_snf::V0);
}

// Two kinds of ring: f is joined to an output and follows it, while i1, i2 and i3 have no driver
// in the design and are merged.
TEST_F(Network, InputsJoinedToAnOutputReadItAndInputsJoinedToEachOtherMeetInAWiredAnd) {
  const std::int32_t a = input("a"), b = input("b");
  const std::int32_t i1 = input("i1"), i2 = input("i2"), i3 = input("i3"), f = input("f");
  const std::int32_t y = output("y", gate(DBRT_AND2, {a, b}, "g"));
  output("z", gate(DBRT_AND3, {i1, i2, i3}, "h"));
  output("w", f);
  list(DBRT_CONNECTED_PINS, {y, f});
  list(DBRT_CONNECTED_PINS, {i1, i2, i3});
  ASSERT_EQ(extract(), 1);
  EXPECT_EQ(db_ptr(y)->type, DBRT_OUTPUT);
  const std::uint32_t nf = node_of("f");
  // The joined input is driven from inside the netlist, so its node type is output, while its
  // attribute still records that the design declared an input.
  EXPECT_EQ(snf.nodes()[nf].type, SNF_NODE_OUTPUT);
  EXPECT_EQ(snf.nodes()[nf].attribute, SNF_ATTR_INPUT);
  EXPECT_EQ(driver(nf).type, SNF_DELAY);
  EXPECT_EQ(driver(nf).pins[1], node_of("y"));
  const qls_snf::Device& h = driver(node_of("h"));
  // The three gate inputs must be one and the same node, the wired-AND. Its 4 pins are the output
  // and one input for each of i1, i2 and i3.
  EXPECT_EQ(h.pins[1], h.pins[2]);
  EXPECT_EQ(h.pins[2], h.pins[3]);
  const qls_snf::Device& w = driver(h.pins[1]);
  EXPECT_EQ(w.type, SNF_WAND);
  EXPECT_EQ(w.pins.size(), 4u);
  for (const char* n : {"i1", "i2", "i3"}) EXPECT_TRUE(snf.is_input_pin(node_of(n))) << n;
}

// No CONNECTED_PINS list is made here; p and q belong together only because they have the same
// source t.
TEST_F(Network, BidirectionalPinsOnOneSourceShareOneWiredAndWithoutTheRepeat) {
  const std::int32_t a = input("a"), oe = input("oe");
  const std::int32_t t = gate(DBRT_TRI, {a, 0, oe}, "t");
  bidir("p", t);
  bidir("q", t);
  const std::int32_t c = input("c");
  bidir("k", c);  // a source below no record id: not joined by its source
  ASSERT_EQ(extract(), 1);
  const qls_snf::Device& w = driver(node_of("p"));
  EXPECT_EQ(w.type, SNF_WAND);
  // One output, the input nodes of p and q, and t a single time: 4 pins. Listing t once for each
  // pin would make 5.
  EXPECT_EQ(w.pins.size(), 4u);
  EXPECT_EQ(driver(node_of("q")).type, SNF_WIRE);
}

TEST_F(Network, WideJoinedPinsGetDevicesOfTheirSize) {
  std::vector<std::int32_t> pins;
  for (int k = 0; k < 32; ++k) pins.push_back(output("y" + std::to_string(k), input("a" + std::to_string(k))));
  list(DBRT_CONNECTED_PINS, pins);
  ASSERT_EQ(extract(), 1);
  // Here too there are two inputs for each joined pin: 1 + 2*32 = 65.
  EXPECT_EQ(driver(node_of("y0")).pins.size(), 65u);
}

// --- Runs that fail ---------------------------------------------------------------------------------

TEST_F(Network, ADesignWithoutPinsSaysSoAndWritesNothing) {
  // The gate reads only constants, so the database is not empty and yet has no pin.
  gate(DBRT_AND2, {DB_VCC_ID, DB_VCC_ID}, "g");
  EXPECT_EQ(extract(), 0);
  EXPECT_EQ(fsn_test::count_sent(FSN_E_NO_PINS), 1);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.snf")));
  // The failed run must also release its netlist handle.
  EXPECT_EQ(fsn_snf_handle, SNA_NO_HANDLE);
}

// The ring of y1 and y2 is there so that record types as well as borrowed fields have to be
// restored when the run breaks off.
TEST_F(Network, AnInternalErrorMidNetworkGivesTheDatabaseBackAndKeepsTheOldFile) {
  const std::int32_t a = input("a");
  const std::int32_t y1 = output("y1", a), y2 = output("y2", a);
  list(DBRT_CONNECTED_PINS, {y1, y2});
  const std::int32_t g = gate(DBRT_AND2, {a, a}, "g");
  output("z", g);
  // Stands in for the netlist of an earlier run; the failed run must not touch it.
  qls_test::write_file(dir_.file("top.snf"), "old netlist");
  // A source that cannot be a source (a GROUP) ends the compile mid-network.
  *db_source(db_ptr(g), 1) = list(DBRT_GROUP, {a}, "grp");
  EXPECT_FALSE(extract_under_catch_point());
  EXPECT_EQ(fsn_test::count_sent(FSN_I_BAD_SOURCE), 1);
  // rdf must read 0 again even though the run did not reach its normal end.
  for (std::int32_t id : {a, y1, y2, g}) EXPECT_EQ(rdf(id), 0);
  EXPECT_EQ(db_ptr(y1)->type, DBRT_OUTPUT);
  EXPECT_EQ(db_ptr(y2)->type, DBRT_OUTPUT);
  EXPECT_EQ(qls_test::read_file(dir_.file("top.snf")), "old netlist");
  EXPECT_EQ(fsn_snf_handle, SNA_NO_HANDLE);
}

TEST_F(Network, ANetlistAnotherToolReadsIsRefusedAndKeptAsItWas) {
  output("y", input("a"));
  ASSERT_EQ(extract(), 1);
  const std::vector<std::uint8_t> before = qls_test::read_bytes(dir_.file("top.snf"));
  sna_handle reader = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(dir_.file("top.snf").c_str(), 0, 0, &reader, nullptr), SNA_OK);
  // The open read is what makes the file busy: it has to last across the second extraction and is
  // ended only afterwards.
  ASSERT_EQ(sna_begin_read(reader), SNA_OK);
  EXPECT_FALSE(extract_under_catch_point());
  EXPECT_EQ(fsn_test::count_sent(FSN_F_SNF_LOCKED), 1);
  sna_end_read(reader);
  sna_unload_snf(reader);
  // Compared byte for byte, so a rewrite with the same contents but a different layout would be
  // noticed as well.
  EXPECT_EQ(qls_test::read_bytes(dir_.file("top.snf")), before);
}

TEST_F(Network, TheVersionTagHoldsTheTextAndOneZeroByte) {
  output("y", input("a"));
  ASSERT_EQ(extract(), 1);
  EXPECT_EQ(snf.type(), SNF_FUNCTIONAL_NETLIST);
  // Adding the character '\0' to a std::string lengthens it by one, so the comparison demands
  // exactly one zero byte after the text.
  EXPECT_EQ(snf.version, std::string(fsn_version_text()) + '\0');
  ge_put_cfg("FULL_VERSION", "On");
  ASSERT_EQ(extract(), 1);
  // The version text is asked for again, because the setting made above changes it: the full form
  // contains "rc1".
  EXPECT_EQ(snf.version, std::string(fsn_version_text()) + '\0');
  EXPECT_NE(snf.version.find("rc1"), std::string::npos);
  ge_put_cfg("FULL_VERSION", nullptr);
}

}  // namespace
