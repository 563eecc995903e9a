// Tri-state buses: buses at output pins become one real buffer, buses read
// by logic become gates whose value is that of the enabled buffer (checked
// with the logic oracle), and buses fed by what is no tri-state driver, or
// by each other, are reported.

#include "dbb_test_support.h"
#include "ls_oracle.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

class TriTest : public BuilderTest {
 protected:
  std::string type_of(std::int32_t id) { return db_record_info_array[db_ptr(dbb_abs(id))->type].name; }
  std::int32_t input(std::int32_t id, int k) { return *db_source(db_ptr(dbb_abs(id)), k); }
  // The top design's pin of a name.
  std::int32_t pin(const std::string& name) {
    for (std::int32_t type : {DBRT_INPUT, DBRT_OUTPUT})
      for (std::int32_t id : records(type))
        if (db_get_net_desc(id) == dbb_top_level_net_desc &&
            dbb_string(id, db_rec<db_node>(id)->symbol) == name)
          return id;
    return 0;
  }
  // A design of `count` buffers d<k> enabled by e<k> driving one bus; the
  // bus drives pin y directly, or through an inverter when read by logic.
  void bus_design(int count, bool read_by_logic) {
    Netlist top("top");
    std::vector<std::int32_t> buffers;
    std::vector<std::pair<std::int32_t, std::int32_t>> inputs;
    for (int k = 0; k < count; ++k) inputs.push_back({top.input("d" + std::to_string(k)), top.input("e" + std::to_string(k))});
    for (int k = 0; k < count; ++k)
      buffers.push_back(top.gate(DBRT_TRI, "t" + std::to_string(k), {inputs[k].first, 0, inputs[k].second}));
    const std::int32_t b = top.bus(buffers);
    top.output("y", read_by_logic ? top.gate(DBRT_NOT, "n", {b}) : b);
    project({top});
  }
  // The inputs d0, e0, d1, e1 ... in that order.
  std::vector<std::int32_t> data_and_enables(int count) {
    std::vector<std::int32_t> ids;
    for (int k = 0; k < count; ++k) {
      ids.push_back(pin("d" + std::to_string(k)));
      ids.push_back(pin("e" + std::to_string(k)));
    }
    return ids;
  }
};

TEST_F(TriTest, WithoutBusesOnlyTheEnablesDefault) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  top.output("y", top.gate(DBRT_TRI, "t", {a}));
  top.output("z", top.gate(DBRT_AND2, "g", {top.gate(DBRT_TRI, "u", {a, 0, a}), a}));
  project({top});
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_TRUE(said("NO TRI_BUSES found") || !dbb_debug_messages) << out_;
  const std::vector<std::int32_t> buffers = records(DBRT_TRI);
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(input(buffers[0], 2), DB_VCC_ID);
  // A buffer that drives logic but no bus stays a buffer.
  EXPECT_EQ(type_of(input(pin("z"), 0)), "AND2");
  EXPECT_EQ(type_of(input(input(pin("z"), 0), 0)), "TRI");
}

TEST_F(TriTest, ABusOfOneBufferLeavesTheBufferAtThePin) {
  bus_design(1, false);
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t t = input(pin("y"), 0);
  ASSERT_EQ(type_of(t), "TRI");
  EXPECT_EQ(db_rec<db_tri>(t)->equivalent_id, t);
  EXPECT_EQ(db_rec<db_tri>(t)->feeds, 0);
  EXPECT_EQ(input(t, 0), pin("d0"));
  EXPECT_EQ(input(t, 2), pin("e0"));
}

// Three buffers at a pin: a new buffer of the bus, enabled by the OR of the
// three enables; the bus's data is the AND of one OR gate per buffer.
TEST_F(TriTest, ABusOfThreeBuffersAtAPinGetsOneRealBuffer) {
  bus_design(3, false);
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t t = input(pin("y"), 0);
  ASSERT_EQ(type_of(t), "TRI");
  EXPECT_EQ(db_rec<db_tri>(t)->equivalent_id, t);
  const std::int32_t data = input(t, 0), enable = input(t, 2);
  EXPECT_EQ(type_of(data), "AND3");
  EXPECT_EQ(type_of(enable), "OR3");
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(type_of(input(data, k)), "OR2") << k;
    EXPECT_EQ(input(enable, k), pin("e" + std::to_string(k))) << k;
  }
  // With exactly one buffer enabled the data is that buffer's input.
  ls_oracle::Evaluator ev(data_and_enables(3));
  for (std::uint64_t bits = 0; bits < 64; ++bits) {
    int enabled = -1, count = 0;
    for (int k = 0; k < 3; ++k)
      if ((bits >> (2 * k + 1)) & 1) enabled = k, ++count;
    if (count != 1) continue;
    ev.set_bits(bits);
    EXPECT_EQ(ev.value(data), ((bits >> (2 * enabled)) & 1) != 0) << bits;
    EXPECT_TRUE(ev.value(enable)) << bits;
  }
  EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
}

// A bus read by logic: the logic reads a chain of AND2 gates beyond twelve
// buffers; a buffer without enable is always enabled (its OR gate reads GND).
TEST_F(TriTest, ABusReadByLogicBecomesGates) {
  bus_design(13, true);
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t n = input(pin("y"), 0);
  ASSERT_EQ(type_of(n), "NOT");
  std::int32_t gate = input(n, 0);
  int ands = 0;
  while (type_of(gate) == "AND2") {
    ++ands;
    gate = input(gate, 1);
  }
  EXPECT_EQ(ands, 12);
  EXPECT_TRUE(records(DBRT_TRI_BUS).size() == 1u);
  ls_oracle::Evaluator ev(data_and_enables(13));
  for (int enabled = 0; enabled < 13; ++enabled) {
    for (bool value : {false, true}) {
      std::uint64_t bits = std::uint64_t{1} << (2 * enabled + 1);
      if (value) bits |= std::uint64_t{1} << (2 * enabled);
      ev.set_bits(bits);
      EXPECT_EQ(ev.value(input(n, 0)), value) << enabled;
    }
  }
  EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();

  forget_project();
  Netlist top("top");
  const std::int32_t d = top.input("d");
  top.output("y", top.gate(DBRT_NOT, "n", {top.bus({top.gate(DBRT_TRI, "t", {d})})}));
  project({top});
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t data = input(input(pin("y"), 0), 0);
  const std::int32_t buffer_gate = type_of(data) == "WIRE" ? input(data, 0) : data;
  ASSERT_EQ(type_of(buffer_gate), "OR2");
  EXPECT_EQ(input(buffer_gate, 0), pin("d"));
  EXPECT_EQ(input(buffer_gate, 1), DB_GND_ID);
}

// A bus at a pin and read by logic: the pin gets its real buffer, and the
// logic reads the bus's data gate, never that buffer.
TEST_F(TriTest, LogicBesideAPinReadsTheBusData) {
  Netlist top("top");
  std::vector<std::int32_t> buffers;
  for (int k = 0; k < 3; ++k) {
    const std::int32_t d = top.input("d" + std::to_string(k));
    const std::int32_t e = top.input("e" + std::to_string(k));
    buffers.push_back(top.gate(DBRT_TRI, "t" + std::to_string(k), {d, 0, e}));
  }
  const std::int32_t b = top.bus(buffers);
  top.output("y", b);
  top.output("z", top.gate(DBRT_NOT, "n", {b}));
  project({top});
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t t = input(pin("y"), 0);
  ASSERT_EQ(type_of(t), "TRI");
  const std::int32_t data = input(t, 0);
  EXPECT_EQ(type_of(data), "AND3");
  const std::int32_t n = input(pin("z"), 0);
  ASSERT_EQ(type_of(n), "NOT");
  EXPECT_EQ(input(n, 0), data);
  // z is the complement of the enabled buffer's data.
  ls_oracle::Evaluator ev(data_and_enables(3));
  for (int enabled = 0; enabled < 3; ++enabled) {
    for (bool value : {false, true}) {
      std::uint64_t bits = std::uint64_t{1} << (2 * enabled + 1);
      if (value) bits |= std::uint64_t{1} << (2 * enabled);
      ev.set_bits(bits);
      EXPECT_EQ(ev.value(n), !value) << enabled;
    }
  }
  EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
}

TEST_F(TriTest, BadBusesAreReported) {
  struct Case {
    std::string what;
    std::function<void(Netlist&, std::int32_t)> design;  // with input a
    std::string error;
  } cases[] = {
      {"a gate among the sources",
       [](Netlist& top, std::int32_t a) {
         top.output("y", top.bus({top.gate(DBRT_TRI, "t", {a, 0, a}), top.gate(DBRT_AND2, "g", {a, a})}));
       },
       "Error: 'g' drives a tri-state bus but is no tri-state buffer"},
      {"two buses feeding each other",
       [](Netlist& top, std::int32_t a) {
         const std::int32_t t = top.gate(DBRT_TRI, "t", {a, 0, a});
         const std::int32_t first = top.bus({t, 0});
         const std::int32_t second = top.bus({first});
         top.edit([=](std::int32_t) { db_tail<std::int32_t>(db_rec<db_tri_bus>(first))[1] = second; });
         top.output("y", second);
       },
       "has no driver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Netlist top("top");
    c.design(top, top.input("a"));
    project({top});
    EXPECT_EQ(build_and_complete(), 0) << out_;
    EXPECT_TRUE(said(c.error)) << out_;
    forget_project();
  }
}

}  // namespace
