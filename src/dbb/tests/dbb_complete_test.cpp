// Netlist completion: primitive variants turned into their full forms,
// unconnected inputs given their defaults or reported, output pins giving
// their names to their drivers, and group members pointed at sources.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;
using dbb_test::Port;

class CompleteTest : public BuilderTest {
 protected:
  std::int32_t input(std::int32_t id, int k) { return *db_source(db_ptr(id), k); }
  std::string type_of(std::int32_t id) { return db_record_info_array[db_ptr(id)->type].name; }
};

// Each primitive with the inputs the design gives it, then the type and
// inputs it has after the completion.
TEST_F(CompleteTest, VariantsBecomeFullFormsWithDefaultInputs) {
  struct Case {
    std::int32_t type;
    std::vector<std::int32_t> inputs;  // 1 stands for input a, 2 for clk
    std::string family;
    std::string type_after;
    std::vector<std::int32_t> inputs_after;  // 1 a, 2 clk, -1 not a, 99 VCC, -99 GND
  } cases[] = {
      {DBRT_DFF, {1, 0, 2}, "SLATE", "DFFE", {1, 0, 2, 99, 99, 99}},
      {DBRT_DFFE, {1, 0, 2, 0, 0, 1}, "SLATE", "DFFE", {1, 0, 2, 99, 99, 1}},
      {DBRT_JKFF, {1, 1, 2}, "SLATE", "JKFFE", {1, 1, 2, 99, 99, 99}},
      {DBRT_TFF, {1, 0, 2}, "SLATE", "TFFE", {1, 0, 2, 99, 99, 99}},
      {DBRT_SRFF, {1, 1, 2}, "SLATE", "SRFFE", {1, 1, 2, 99, 99, 99}},
      {DBRT_LCELL, {1}, "SLATE", "MCELL", {1, 0}},
      {DBRT_SCLK, {1}, "SLATE", "GLOBAL", {1, 0}},
      {DBRT_TRI, {1}, "SLATE", "TRI", {1, 0, 99}},
      {DBRT_OPNDRN, {1}, "SLATE", "TRI", {-99, 0, -1}},
      {DBRT_OPNDRN, {1}, "WEAVE", "OPNDRN", {1, 0, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(db_record_info_array[c.type].name + (" on " + c.family));
    Netlist top("top");
    const std::int32_t a = top.input("a");
    const std::int32_t clk = top.input("clk");
    std::vector<std::int32_t> inputs;
    for (std::int32_t k : c.inputs) inputs.push_back(k == 1 ? a : k == 2 ? clk : k);
    top.output("y", top.gate(c.type, "p", inputs));
    project({top}, "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = " + c.family + ";\nEND;\n");
    ASSERT_EQ(build_and_complete(1), 1) << out_;
    const std::int32_t p = db_rec<db_pin>(records(DBRT_OUTPUT).at(0))->source[0];
    EXPECT_EQ(type_of(p), c.type_after);
    const std::int32_t ra = records(DBRT_INPUT).at(0), rclk = records(DBRT_INPUT).at(1);
    for (std::size_t k = 0; k < c.inputs_after.size(); ++k) {
      const std::int32_t want = c.inputs_after[k];
      const std::int32_t expected = want == 1 ? ra : want == -1 ? -ra : want == 2 ? rclk
                                  : want == 99 ? DB_VCC_ID : want == -99 ? DB_GND_ID : 0;
      EXPECT_EQ(input(p, static_cast<int>(k)), expected) << "input " << k;
    }
    if (c.type == DBRT_OPNDRN && c.type_after == "TRI") {
      EXPECT_TRUE(db_rec<db_tri>(p)->open_drain_word & 0x80000000u);
    }
    close_database();
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  }
}

TEST_F(CompleteTest, InputsLeftOpenAreReported) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t clk = top.input("clk");
  top.output("y", top.gate(DBRT_DFF, "noclock", {a}));
  top.output("z", top.gate(DBRT_JKFFE, "nok", {a, 0, clk}));
  top.output("m", top.gate(DBRT_AND2, "half", {a}));
  top.gate(DBRT_MACHINE, "", {}, "sm");
  project({top});
  EXPECT_EQ(build_and_complete(), 0);
  for (const char* m : {"Error: Primitive 'noclock' has an unconnected input: CLK",
                        "Error: Primitive 'nok' has an unconnected input: K",
                        "Error: Primitive 'half' has an unconnected input: IN2",
                        "Error: Primitive 'sm' has an unconnected input: CLK"})
    EXPECT_TRUE(said(m)) << m << "\n" << out_;
}

TEST_F(CompleteTest, AnOutputPinWithoutSourceIsReported) {
  Netlist top("top");
  top.output("y", top.gate(DBRT_NOT, "n", {top.input("a")}));
  top.output("open", 0);
  project({top});
  EXPECT_EQ(build_and_complete(), 0);
  EXPECT_TRUE(said("Error: Node 'open' has no source")) << out_;
}

// The subdesign's pins and every port go; the top design's pins stay.
TEST_F(CompleteTest, PortsAndSubdesignPinsAreDeleted) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t u = top.instance("sub", 1, "u", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}});
  top.output("y", u + 2);
  Netlist sub("sub");
  sub.output("o", sub.gate(DBRT_NOT, "n", {sub.input("i")}));
  project({top, sub});
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_EQ(records(DBRT_INPUT).size(), 2u);
  EXPECT_EQ(records(DBRT_IPORT).size(), 1u);
  EXPECT_EQ(dbb_check_if_pin_has_probe_name("A"), 1);
  EXPECT_EQ(dbb_check_if_pin_has_probe_name("zz"), 0);
  EXPECT_EQ(run(DBBE_ADD_ASSIGNMENTS, true), 1) << out_;
  EXPECT_EQ(records(DBRT_INPUT).size(), 1u);
  EXPECT_EQ(records(DBRT_OUTPUT).size(), 1u);
  EXPECT_TRUE(records(DBRT_IPORT).empty());
  EXPECT_TRUE(records(DBRT_OPORT).empty());
  // y is driven straight by the inverter, which is driven by a.
  const std::int32_t n = db_rec<db_pin>(records(DBRT_OUTPUT).at(0))->source[0];
  EXPECT_EQ(type_of(n), "NOT");
  EXPECT_EQ(input(n, 0), records(DBRT_INPUT).at(0));
}

// An output pin gives its name to the logic that drives it.
TEST_F(CompleteTest, ATopOutputPinNamesItsDriver) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  top.output("out", top.gate(DBRT_DFF, "r", {a, 0, a}, "regout"));
  project({top});
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t r = records(DBRT_DFFE).at(0);
  EXPECT_EQ(db_rec<db_node>(r)->symbol, 0u);
}

// A group's members through ports and subdesign pins point at their
// sources once the hierarchy is in; the list's closing 0 stays.
TEST_F(CompleteTest, GroupMembersPointAtTheirSources) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t b = top.input("b");
  const std::int32_t u = top.instance("sub", 1, "u", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}});
  top.group("bus", {u + 2, a, u + 1});
  top.output("y", top.gate(DBRT_AND2, "g", {u + 2, b}));
  Netlist sub("sub");
  sub.output("o", sub.gate(DBRT_NOT, "n", {sub.input("i")}));
  project({top, sub});
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const auto* group = db_rec<db_group>(records(DBRT_GROUP).at(0));
  const std::int32_t* members = db_tail<std::int32_t>(group);
  EXPECT_EQ(type_of(members[0]), "NOT");                   // port o: its source
  EXPECT_EQ(members[1], records(DBRT_INPUT).at(0));        // a top pin stays
  EXPECT_EQ(members[2], records(DBRT_INPUT).at(0));        // port i: its source a
  EXPECT_EQ(members[3], 0);
}

}  // namespace
