// The devices the extractor builds for small fits on product-term parts:
// tri-state and register delays from the part's timing model, wide product
// terms split for netlist writers, reused terms with a rise/fall device per
// macrocell, terms borrowed from a neighbour, the pin's wired-AND and the
// marks of its nodes, open-drain pins, and the look-up-table model.

#include <gtest/gtest.h>

#include <algorithm>

#include "cmpw/cmp.h"
#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

class Devices : public sn_test::Run {
 protected:
  void TearDown() override {
    cmp_get_options()->do_snf2edf = 0;
    sn_test::Run::TearDown();
  }
  // A pin cell of one product term over the factors.
  Macrocell pin_cell(Builder& b, const char* name, int mc, const std::vector<std::int32_t>& factors) {
    Macrocell m{name, mc, true, false};
    m.eqs[0] = b.equation({b.term(factors)});
    return m;
  }
  const qls_snf::Device& tri(const std::string& pin) { return tri_of(pin); }
  std::vector<std::uint32_t> delays(const qls_snf::Device& d) { return d.delays; }
  // The node feeding the OR of a product-term cell: the XOR's pin 1.
  const qls_snf::Device& or_of(const std::string& comb_name) { return driver(driver(snf.node(comb_name)).pins[1]); }
};

TEST_F(Devices, TriStateAndRegisterDelaysComeFromTheTimingModel) {
  // RG1032J44: TTRI 50, TTXZ 40, TTZX 60, TSRA 30, TACOP 10; TREG 60,
  // TRPR 50, TRCL 40, TRSU 30, TRH 30.
  Builder b("RG1032J44");
  const std::int32_t a = b.input("a", 36), clk = b.input("clk", 33);
  b.macrocell(pin_cell(b, "y", 1, {a}));
  Macrocell slow = pin_cell(b, "s", 2, {a});
  slow.slow_slew = true;
  b.macrocell(slow);
  Macrocell q = pin_cell(b, "q", 3, {a});
  q.registered = true;
  q.eqs[2] = b.signal(clk);  // a product-term clock: no RDFSYN, so TACOP counts
  b.macrocell(q);
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  load();
  EXPECT_EQ(delays(tri("y")), (std::vector<std::uint32_t>{10, 0, 20, 40}));
  EXPECT_EQ(delays(tri("s")), (std::vector<std::uint32_t>{10, 0, 20, 70}));
  EXPECT_EQ(delays(tri("q")), (std::vector<std::uint32_t>{20, 0, 20, 40}));
  const qls_snf::Device& dff = snf.devices()[register_of("q_reg")];
  EXPECT_EQ(dff.type, SNF_DFF);
  EXPECT_EQ(dff.pins.size(), 9u);
  EXPECT_EQ(dff.delays, (std::vector<std::uint32_t>{20, 30, 30, 10, 0, 40}));
}

TEST_F(Devices, WideTermsSplitIntoSubTermsOfSixteenFactors) {
  cmp_get_options()->do_snf2edf = 1;
  Builder b("RG1032J44");
  std::vector<std::int32_t> inputs;
  for (int k = 0; k < 4; ++k) inputs.push_back(b.input("i" + std::to_string(k), 33 + k));
  const auto factors = [&](int n) {
    std::vector<std::int32_t> f;
    for (int k = 0; k < n; ++k) f.push_back(inputs[static_cast<std::size_t>(k) % inputs.size()]);
    return f;
  };
  b.macrocell(pin_cell(b, "w16", 1, factors(16)));
  b.macrocell(pin_cell(b, "w17", 2, factors(17)));
  b.macrocell(pin_cell(b, "w32", 3, factors(32)));
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  load();
  struct Case {
    const char* cell;
    std::vector<std::size_t> top_and_subs;  // pin counts: the top AND, then its sub-terms
  };
  const Case cases[] = {{"w16_mc.IN", {17}}, {"w17_mc.IN", {3, 17, 2}}, {"w32_mc.IN", {3, 17, 17}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    const qls_snf::Device& top = driver(or_of(c.cell).pins[1]);
    ASSERT_EQ(top.type, SNF_AND);
    std::vector<std::size_t> got{top.pins.size()};
    if (top.pins.size() < 17)
      for (std::size_t k = 1; k < top.pins.size(); ++k) got.push_back(driver(top.pins[k]).pins.size());
    EXPECT_EQ(got, c.top_and_subs);
  }
}

TEST_F(Devices, ATermReusedInItsLabGetsOneRiseFallDevicePerMacrocell) {
  Builder b("RG1032J44");  // TLPA 60
  const std::int32_t a = b.input("a", 36), c = b.input("c", 35);
  const std::int32_t shared = b.term({a, c});
  for (int k = 0; k < 2; ++k) {
    Macrocell m{"r" + std::to_string(k), 1 + k, true, false};
    m.turbo = false;
    m.eqs[0] = b.equation({shared});
    b.macrocell(m);
  }
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  load();
  const qls_snf::Device& r0 = driver(or_of("r0_mc.IN").pins[1]);
  const qls_snf::Device& r1 = driver(or_of("r1_mc.IN").pins[1]);
  ASSERT_EQ(r0.type, SNF_RFDLY);
  EXPECT_EQ(r0.delays, (std::vector<std::uint32_t>{60, 0}));
  EXPECT_EQ(r0.pins[1], r1.pins[1]) << "both read the one AND of the term";
  int readers = 0;
  for (std::uint32_t d : snf.devices_of(SNF_RFDLY)) readers += snf.devices()[d].pins[1] == r0.pins[1];
  EXPECT_EQ(readers, 2);
}

TEST_F(Devices, BorrowedTermsEnterThroughTheLendersOr) {
  // A test device: RG3064J84 as shipped borrows no product terms, so once the
  // extractor has opened it, it gets back the reach of 20 terms a macrocell
  // (four macrocells of five) its description had when it offered borrowing.
  sn_ddf_opened_for_tests = [](ddf* part) { part->hdr.PTAllocNum = 20; };
  Builder b("RG3064J84");
  const std::int32_t a = b.input("a", 68);
  // Positions 1 to 5 hold a macrocell's data sum: the lender keeps the
  // first for its own term and lends the other four.
  Macrocell lender{"l", 2, false, false};
  lender.eqs[0] = b.equation({b.term({a})});
  lender.pterm_types = {0, 2, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::int32_t l = b.macrocell(lender);
  std::vector<std::int32_t> terms;
  for (int k = 0; k < 6; ++k) terms.push_back(b.term({k % 2 ? a : -a}));
  Macrocell m = pin_cell(b, "big", 1, {a});
  m.eqs[0] = b.equation(terms);
  m.pterm_types = {0, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  m.lender = l;
  b.macrocell(m);
  const auto sum_positions = [](const Macrocell& cell, int type) {
    return static_cast<std::size_t>(std::count(cell.pterm_types.begin(), cell.pterm_types.end(), type));
  };
  const std::size_t own_terms = sum_positions(m, 2), lent_terms = terms.size() - own_terms;
  ASSERT_LE(lent_terms, sum_positions(lender, 5));
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  load();
  // The own OR: its output, its own terms, and the lender's OR last.
  const qls_snf::Device& own = or_of("big_mc.IN");
  ASSERT_EQ(own.pins.size(), 1 + own_terms + 1);
  const qls_snf::Device& borrowed = driver(own.pins.back());
  EXPECT_EQ(borrowed.type, SNF_OR);
  ASSERT_EQ(borrowed.pins.size(), 1 + lent_terms);
  const sn_test::Model model = sn_test::read_model("RG3064J84");
  EXPECT_EQ(borrowed.delays[0], static_cast<std::uint32_t>(model["TOR3"] + model["TPEXPF"]));
  for (std::size_t k = 1; k < borrowed.pins.size(); ++k) EXPECT_EQ(driver(borrowed.pins[k]).type, SNF_AND) << k;
  for (std::size_t k = 1; k + 1 < own.pins.size(); ++k) EXPECT_EQ(driver(own.pins[k]).type, SNF_AND) << k;
}

TEST_F(Devices, PinsAreWiredAndsWithMarkedPinAndReceivingNodes) {
  Builder b("RG1032J44");
  const std::int32_t a = b.input("a", 36);
  b.macrocell(pin_cell(b, "o", 1, {a}));
  Macrocell bidir = pin_cell(b, "io", 2, {a});
  bidir.bidir = true;
  b.macrocell(bidir);
  Macrocell drain = pin_cell(b, "od", 3, {a});
  drain.open_drain = true;
  b.macrocell(drain);
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  load();
  struct Case {
    const char* pin;
    std::uint8_t bus_type, bus_attribute, receiving_type, receiving_attribute;
  };
  const Case cases[] = {{"o", 2, 2, 1, 4}, {"io", 2, 3, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    const std::uint32_t bus = snf.node(c.pin);
    const qls_snf::Device& wand = driver(bus);
    ASSERT_EQ(wand.type, SNF_WAND);
    ASSERT_EQ(wand.pins.size(), 3u);
    EXPECT_EQ(wand.pins[1], bus + 1);
    EXPECT_EQ(snf.nodes()[bus].type, c.bus_type);
    EXPECT_EQ(snf.nodes()[bus].attribute, c.bus_attribute);
    EXPECT_EQ(snf.nodes()[bus + 1].type, c.receiving_type);
    EXPECT_EQ(snf.nodes()[bus + 1].attribute, c.receiving_attribute);
    EXPECT_EQ(snf.nodes()[bus + 1].device, 0u);
    EXPECT_EQ(driver(wand.pins[2]).type, SNF_TRI);
  }
  const qls_snf::Device& od = tri("od");
  EXPECT_EQ(od.pins[1], 2u);
  EXPECT_EQ(driver(od.pins[2]).type, SNF_NOT);
}

// In a netlist of two chips whose output pins share a board connection,
// each driver's tri-state buffer follows its own cell's open-drain setting.
TEST_F(Devices, EachDriverOfARingFollowsItsOwnOpenDrainSetting) {
  Builder b("RG1032J44", "c1");
  const std::int32_t second = b.add_part("RG1032J44", "c2");
  const std::int32_t a = b.input("a", 36);
  const std::int32_t a2 = b.input("a2", 36, false, second);
  const std::int32_t plain = b.macrocell(pin_cell(b, "bus", 1, {a}));
  Macrocell drain = pin_cell(b, "bus2", 1, {a2});
  drain.part = second;
  drain.open_drain = true;
  const std::int32_t od = b.macrocell(drain);
  db_rec<db_rdf>(plain)->pin_next = od;
  db_rec<db_rdf>(od)->pin_next = plain;
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  load();
  // The first driver's pin node is the bus node; the other's reads it through a WIRE.
  std::uint32_t bus = snf.node("bus");
  if (driver(bus).type == SNF_WIRE) bus = driver(bus).pins[1];
  const qls_snf::Device& wand = driver(bus);
  ASSERT_EQ(wand.type, SNF_WAND);
  ASSERT_EQ(wand.pins.size(), 5u);
  int open_drain = 0, plain_drivers = 0;
  for (std::size_t k : {2u, 4u}) {
    const qls_snf::Device& tri = driver(wand.pins[k]);
    ASSERT_EQ(tri.type, SNF_TRI);
    if (tri.pins[1] == 2 && driver(tri.pins[2]).type == SNF_NOT) ++open_drain;
    else if (tri.pins[2] == 1) ++plain_drivers;
  }
  EXPECT_EQ(open_drain, 1);
  EXPECT_EQ(plain_drivers, 1);
}

// An I/O-cell input register whose cell has its combinatorial node already
// reads that node on its data pin.
TEST_F(Devices, AnInputRegisterReadsItsCellsExistingCombinatorialNode) {
  Builder b("RG1032J44");
  const std::int32_t clk = b.input("clk", 33);
  const std::int32_t in = b.input("p", 5, true);
  db_rec<db_rdf>(in)->rdf_bits |= RDFPERIPH;
  db_rec<db_rdf>(in)->mode_bits |= DB_RDF_PERIPH_INP;
  db_rec<db_rdf>(in)->input_eqs[2] = b.signal(clk);
  db_rec<db_rdf>(in)->input_eqs[3] = b.signal(DB_GND_ID);
  db_rec<db_rdf>(in)->input_eqs[4] = b.signal(DB_VCC_ID);
  ASSERT_TRUE(sn_begin() && sn_read_timing_model() && sn_fill_resource_table());
  ASSERT_TRUE(sn_open_snf());
  const int r = sn_resource_index(in);
  ASSERT_EQ(sn_resource[static_cast<std::size_t>(r)].kind, SN_IO_REGISTER_INPUT);
  const std::uint32_t existing = sn_new_node();
  sn_resource[static_cast<std::size_t>(r)].comb_feedback = existing;
  const std::uint32_t q = sn_trace_buried_register(r, 0);
  const snf_device* dff = sna_map_device(sna_map_node(q, sn_snf_handle)->device, sn_snf_handle);
  EXPECT_EQ(dff->pins()[1], existing);
}

// The look-up-table model (the look-up-table families' extraction is not
// built yet): a cell of mask 0x1234 gives its high byte to the first LUT3
// and its low byte to the second, in creation order.
TEST_F(Devices, LookUpTableCellsAppendTheirMaskBytesInDeviceOrder) {
  Builder b("RG1032J44");
  const std::int32_t a = b.input("a", 36), c = b.input("c", 35);
  Macrocell m{"l", 1, false, false};
  m.eqs[0] = b.signal(a);
  const std::int32_t cell = b.macrocell(m);
  db_rec<db_rdf>(cell)->lut_mask = 0x1234;
  db_rec<db_rdf>(cell)->lut_inputs[0] = a;
  db_rec<db_rdf>(cell)->lut_inputs[3] = c;
  ASSERT_TRUE(sn_begin() && sn_read_timing_model() && sn_fill_resource_table());
  ASSERT_TRUE(sn_open_snf());
  sn_lut_enable = 1;
  const std::uint32_t out = sn_trace_buried_combinatorial(sn_resource_index(cell));
  ASSERT_EQ(sn_lut3_count, 2);
  EXPECT_EQ(sn_lut3_data[0], 0x12);
  EXPECT_EQ(sn_lut3_data[1], 0x34);
  const snf_device* mux = sna_map_device(sna_map_node(out, sn_snf_handle)->device, sn_snf_handle);
  ASSERT_EQ(mux->type, SNF_MUX21);
  const std::uint32_t high = sna_map_node(mux->pins()[2], sn_snf_handle)->device;
  const std::uint32_t low = sna_map_node(mux->pins()[1], sn_snf_handle)->device;
  EXPECT_LT(high, low) << "the high byte's LUT3 is made first";
  EXPECT_EQ(sna_map_device(high, sn_snf_handle)->type, SNF_LUT3);
  sn_lut_enable = 0;
}

}  // namespace
