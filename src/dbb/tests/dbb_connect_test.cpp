// Connectivity: instances joined to their designs' pins (defaults, NOT
// gates for inverted ports, the messages of ports and pins that don't
// fit), and every input resolved to its real driver, however long the
// chain that carries it.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;
using dbb_test::Port;

// A subdesign "sub" with input pins i (default given) and j, and output o = i & j.
Netlist sub_design(std::int32_t i_default = 0) {
  Netlist sub("sub");
  const std::int32_t i = sub.input("i", i_default);
  const std::int32_t j = sub.input("j");
  const std::int32_t g = sub.gate(DBRT_AND2, "g", {i, j});
  sub.output("o", g);
  return sub;
}

// top: inputs a and b, one instance of sub with the given ports, output y
// from the instance's port o when it has one, else from a.
Netlist top_design(const std::vector<Port>& ports) {
  Netlist top("top");
  top.input("a");
  top.input("b");
  const std::int32_t u = top.instance("sub", 1, "u", ports);
  std::int32_t y = 27;
  for (std::size_t k = 0; k < ports.size(); ++k)
    if (ports[k].name == "o") y = u + 1 + static_cast<std::int32_t>(k);
  top.output("y", y);
  return top;
}

class ConnectTest : public BuilderTest {};

TEST_F(ConnectTest, PortsAndPinsThatDontFitAreReported) {
  struct Case {
    const char* what;
    std::vector<Port> ports;
    std::int32_t i_default;
    int result;  // of the build: 1, 0 after errors, -2 after a fatal error
    std::vector<std::string> messages;
  } cases[] = {
      {"all joined", {{DBRT_IPORT, "i", 27}, {DBRT_IPORT, "j", 28}, {DBRT_OPORT, "o"}}, 0, 1, {}},
      {"an open input takes its pin's default",
       {{DBRT_IPORT, "i", 0, DBB_PORT_UNCONNECTED}, {DBRT_IPORT, "j", 28}, {DBRT_OPORT, "o"}}, DB_VCC_ID, 1, {}},
      {"an open input without default",
       {{DBRT_IPORT, "i", 0}, {DBRT_IPORT, "j", 28}, {DBRT_OPORT, "o"}}, 0, 0,
       {"Error: Input port 'i' is not connected and its pin has no default value"}},
      {"a pin no port names takes its default", {{DBRT_IPORT, "j", 28}, {DBRT_OPORT, "o"}}, DB_GND_ID, 1, {}},
      {"a pin no port names without default", {{DBRT_IPORT, "j", 28}, {DBRT_OPORT, "o"}}, 0, 0,
       {"Error: Input pin 'i' is not connected and has no default value"}},
      {"a port of no pin",
       {{DBRT_IPORT, "i", 27}, {DBRT_IPORT, "k", 28}, {DBRT_OPORT, "o"}}, 0, 0,
       {"Error: Design of the instance has no pin for port 'k'",
        "Error: Input pin 'j' is not connected and has no default value"}},
      {"an unconnected port of no pin is no error",
       {{DBRT_IPORT, "i", 27}, {DBRT_IPORT, "j", 28}, {DBRT_IPORT, "k", 0, DBB_PORT_UNCONNECTED}, {DBRT_OPORT, "o"}},
       0, 0, {"Error: Instance '|sub:1|' has 4 ports, but its design has only 3 pins"}},
      {"more ports than pins",
       {{DBRT_IPORT, "i", 27}, {DBRT_IPORT, "j", 28}, {DBRT_IPORT, "k", 28}, {DBRT_OPORT, "o"}}, 0, 0,
       {"Error: Design of the instance has no pin for port 'k'",
        "Error: Instance '|sub:1|' has 4 ports, but its design has only 3 pins"}},
      {"an output port on an input pin", {{DBRT_IPORT, "i", 27}, {DBRT_OPORT, "j"}, {DBRT_OPORT, "o"}}, 0, -2,
       {"Port 'j' and pin 'j' don't match: one is an input and the other an output"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project({top_design(c.ports), sub_design(c.i_default)});
    EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION, false, 1, 1), c.result) << out_;
    for (const std::string& m : c.messages) EXPECT_TRUE(said(m)) << m << "\n" << out_;
    if (c.messages.empty()) {
      EXPECT_FALSE(said("Error")) << out_;
    }
  }
}

TEST_F(ConnectTest, AnOpenInputWithADefaultDrivesPinAndPort) {
  project({top_design({{DBRT_IPORT, "i", 0, DBB_PORT_UNCONNECTED}, {DBRT_IPORT, "j", 28}, {DBRT_OPORT, "o"}}),
           sub_design(DB_VCC_ID)});
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::vector<std::int32_t> ports = records(DBRT_IPORT);
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(db_rec<db_port>(ports[0])->source[0], DB_VCC_ID);
  const std::vector<std::int32_t> pins = records(DBRT_INPUT);
  EXPECT_EQ(db_rec<db_pin>(pins.at(2))->source[0], DB_VCC_ID);  // sub's pin i
}

// An inverted port gets a NOT gate on its side of the boundary, counted in
// the subdesign's run and named after the signal it inverts.
TEST_F(ConnectTest, InvertedPortsGetANotGate) {
  project({top_design({{DBRT_IPORT, "i", 27, DBB_PORT_INVERTED}, {DBRT_IPORT, "j", 28},
                       {DBRT_OPORT, "o", 0, DBB_PORT_INVERTED}}),
           sub_design()});
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::vector<std::int32_t> nots = records(DBRT_NOT);
  ASSERT_EQ(nots.size(), 2u);
  const std::vector<std::int32_t> descs = records(DBRT_NET_DESC);
  const db_net_desc* sub = db_rec<db_net_desc>(descs.at(1));
  EXPECT_EQ(sub->first_record + sub->record_count, nots[1] + 1);  // both in sub's run
  for (std::int32_t n : nots) {
    EXPECT_TRUE(db_ptr(n)->flags & DBB_FLAG_ADDED);
    EXPECT_EQ(db_rec<db_node>(n)->synthesis_suffix, 1);
  }
  // Input side: a -> NOT -> sub's pin i; output side: sub's AND -> NOT -> port o.
  EXPECT_EQ(*db_source(db_ptr(nots[0]), 0), records(DBRT_INPUT).at(0));
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t y = records(DBRT_OUTPUT).at(0);
  EXPECT_EQ(db_rec<db_pin>(y)->source[0], nots[1]);
  char path[DBB_PATH_SIZE] = "";
  db_get_hpath_of_primitive(path, nots[0]);
  EXPECT_STREQ(path, "a~1");
}

TEST_F(ConnectTest, AWireLoopWithoutDriverIsReported) {
  Netlist top("top");
  top.input("a");
  const std::int32_t w1 = top.wire(0, "w1");
  const std::int32_t w2 = top.wire(w1, "w2");
  top.connect(w1, 0, w2);
  top.output("y", w1);
  project({top});
  EXPECT_EQ(build_and_complete(), 0);
  // The trace enters w1 a third time and names its source.
  EXPECT_TRUE(said("Error: Node 'w2' has no driver: its wires, pins, ports or tri-state buses form a loop")) << out_;
}

TEST_F(ConnectTest, AStateMachineIsNoPrimitiveInput) {
  Netlist top("top");
  const std::int32_t clk = top.input("clk");
  const std::int32_t m = top.gate(DBRT_MACHINE, "", {0, 0, clk}, "sm");
  const std::int32_t g = top.gate(DBRT_AND2, "g", {m, clk});
  top.output("y", g);
  project({top});
  EXPECT_EQ(build_and_complete(), 0);
  EXPECT_TRUE(said("Error: State machine 'sm' can't be used as an input of a primitive")) << out_;
}

TEST_F(ConnectTest, AStateMachineDrivesNoPinDirectly) {
  Netlist top("top");
  const std::int32_t clk = top.input("clk");
  const std::int32_t m = top.gate(DBRT_MACHINE, "", {0, 0, clk}, "sm");
  top.output("z", m);
  top.output("w", m);
  project({top});
  EXPECT_EQ(build_and_complete(), 0);
  // Once per pin; the machine is marked as reported.
  EXPECT_TRUE(said("Error: State machine drives output pin 'z' directly")) << out_;
  EXPECT_TRUE(said("Error: State machine drives output pin 'w' directly")) << out_;
}

// 100,000 buffers in a row, as wires and as logic cells: every input is
// resolved without the trace running out of stack, and the wires become
// 100,000 synonyms of one node in the names database.
TEST_F(ConnectTest, ChainsOfAHundredThousandBuffersAreResolved) {
  for (std::int32_t type : {DBRT_WIRE, DBRT_MCELL}) {
    SCOPED_TRACE(db_record_info_array[type].name);
    Netlist top("top");
    std::int32_t at = top.input("a");
    for (int k = 0; k < 100000; ++k) at = top.gate(type, "", {at});
    top.output("y", at);
    project({top}, "");
    ASSERT_EQ(build_and_complete(1), 1) << out_.substr(0, 2000);
    const std::int32_t y = records(DBRT_OUTPUT).at(0);
    const std::int32_t a = records(DBRT_INPUT).at(0);
    if (type == DBRT_WIRE) {
      EXPECT_EQ(db_rec<db_pin>(y)->source[0], a);
    } else {
      EXPECT_EQ(dbb_type(db_rec<db_pin>(y)->source[0]), DBRT_MCELL);
      EXPECT_EQ(*db_source(db_ptr(records(DBRT_MCELL).front()), 0), a);
    }
    close_database();
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    std::remove(dir_.file("top.acf").c_str());
  }
}

}  // namespace
