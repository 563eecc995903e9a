// The assignment pass: assignments pushed down the hierarchy (a table of
// small trees), conflicts between them, the ASSIGN records and the links
// of primitives and netlists to them, and the readers' ignore switches.

#include "dbb_test_support.h"
#include "genlib/ge_logopt.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

constexpr const char* kSlate = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = SLATE;\nEND;\n";

// top: inputs a, b; two instances u1, u2 of sub, their outputs on y1, y2.
// sub: the inverter n of its input i on its output o.
std::vector<Netlist> two_instances() {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t b = top.input("b");
  const std::int32_t u1 = top.instance("sub", 1, "u1", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}});
  const std::int32_t u2 = top.instance("sub", 2, "u2", {{DBRT_IPORT, "i", b}, {DBRT_OPORT, "o"}});
  top.output("y1", u1 + 2);
  top.output("y2", u2 + 2);
  Netlist sub("sub");
  sub.output("o", sub.gate(DBRT_NOT, "n", {sub.input("i")}));
  return {top, sub};
}

std::string section(const std::string& header, const std::vector<std::string>& lines) {
  std::string text = header + "\nBEGIN\n";
  for (const std::string& l : lines) text += "\t" + l + "\n";
  return text + "END;\n";
}

class AssignTest : public BuilderTest {
 protected:
  // The ASSIGN record of a node name; 0 when there is none.
  std::int32_t assign_of(const std::string& name) {
    for (std::int32_t id : records(DBRT_ASSIGN))
      if (dbb_string(id, db_rec<db_assign>(id)->hierarchy) == name) return id;
    return 0;
  }
  const db_assign_entry& element(std::int32_t assign, int k) {
    return db_tail<db_assign_entry>(db_rec<db_assign>(assign))[k];
  }
  int option(std::int32_t assign, int k, int option) {
    return ge_get_db_value_in_at_struct(option, &element(assign, k).attributes);
  }
  static int value_of(int option, const char* text) { return ge_get_db_value_from_string(option, text); }
  std::string text(std::int32_t assign, std::uint32_t index) { return dbb_string(assign, index); }
  int count(const std::string& t) const {
    int n = 0;
    for (std::size_t at = out_.find(t); at != std::string::npos; at = out_.find(t, at + 1)) ++n;
    return n;
  }
};

// Assignments of an instance reach the nodes inside it that carry
// assignments of their own, whatever the order they are read in; what a
// node sets itself stays, and only two values of one node conflict.
TEST_F(AssignTest, AssignmentsArePushedDownTheHierarchy) {
  struct Case {
    std::string what, acf;
    std::function<void(std::int32_t)> check;  // the ASSIGN record of |sub:u1|n
  } cases[] = {
      {"an instance's option reaches a node with an option of its own",
       section("LOGIC_OPTIONS", {"\"|sub:u1\" : MINIMIZATION = PARTIAL;", "\"|sub:u1|n\" : XOR_SYNTHESIS = ON;"}),
       [this](std::int32_t n) {
         EXPECT_EQ(option(n, 0, GE_AT_MINIMIZATION), value_of(GE_AT_MINIMIZATION, "PARTIAL"));
         EXPECT_EQ(option(n, 0, GE_AT_XOR_SYNTHESIS), value_of(GE_AT_XOR_SYNTHESIS, "ON"));
       }},
      {"the node's own value stays",
       section("LOGIC_OPTIONS", {"\"|sub:u1\" : MINIMIZATION = PARTIAL;", "\"|sub:u1|n\" : MINIMIZATION = NONE;"}),
       [this](std::int32_t n) {
         EXPECT_EQ(option(n, 0, GE_AT_MINIMIZATION), value_of(GE_AT_MINIMIZATION, "NONE"));
         EXPECT_FALSE(said("conflicting")) << out_;
       }},
      {"an instance's chip reaches a node without one",
       section("CHIP c1", {"\"|sub:u1\" : LOCATION = ANY;"}) +
           section("LOGIC_OPTIONS", {"\"|sub:u1|n\" : XOR_SYNTHESIS = ON;"}),
       [this](std::int32_t n) {
         ASSERT_EQ(db_rec<db_assign>(n)->cnt, 1);
         EXPECT_EQ(element(n, 0).chip, records(DBRT_PART).at(0));
         EXPECT_STREQ(db_rec<db_part>(records(DBRT_PART).at(0))->pof, "c1");
         EXPECT_EQ(option(n, 0, GE_AT_XOR_SYNTHESIS), value_of(GE_AT_XOR_SYNTHESIS, "ON"));
       }},
      {"an instance's clique reaches a node inside it",
       section("CLIQUE grp", {"\"|sub:u1\" : CLIQUE;"}) + section("LOGIC_OPTIONS", {"\"|sub:u1|n\" : XOR_SYNTHESIS = ON;"}),
       [this](std::int32_t n) {
         EXPECT_EQ(text(n, db_rec<db_assign>(n)->clique), "grp");
         EXPECT_EQ(db_rec<db_assign>(n)->clique_type, 0);  // the type does not pass
       }},
      {"a node read before its instance still gets the instance's option",
       section("LOGIC_OPTIONS", {"\"|sub:u1|n\" : XOR_SYNTHESIS = ON;", "\"|sub:u1\" : MINIMIZATION = PARTIAL;"}),
       [this](std::int32_t n) {
         EXPECT_EQ(option(n, 0, GE_AT_MINIMIZATION), value_of(GE_AT_MINIMIZATION, "PARTIAL"));
         EXPECT_EQ(option(n, 0, GE_AT_XOR_SYNTHESIS), value_of(GE_AT_XOR_SYNTHESIS, "ON"));
       }},
      {"an instance's option reaches the node's entry on the same chip",
       section("LOGIC_OPTIONS", {"\"|sub:u1\" : MINIMIZATION = PARTIAL;"}) +
           section("CHIP c1", {"\"|sub:u1\" : LOCATION = ANY;", "\"|sub:u1|n\" : LOCATION = LC5;"}),
       [this](std::int32_t n) {
         ASSERT_EQ(db_rec<db_assign>(n)->cnt, 1);
         EXPECT_EQ(text(n, element(n, 0).mc), "5");
         EXPECT_EQ(option(n, 0, GE_AT_MINIMIZATION), value_of(GE_AT_MINIMIZATION, "PARTIAL"));
       }},
      {"two values for one node under two names: the first stays, with a warning",
       section("LOGIC_OPTIONS", {"\"|sub:u1|n\" : MINIMIZATION = NONE;", "\"|sub:1|n\" : MINIMIZATION = PARTIAL;"}),
       [this](std::int32_t n) {
         EXPECT_EQ(option(n, 0, GE_AT_MINIMIZATION), value_of(GE_AT_MINIMIZATION, "NONE"));
         // At the .acf line of the assignment that was not used (line 8).
         EXPECT_TRUE(said("Warning: Line 8, File " + dir_.file("top.acf") +
                          ": Node '|sub:u1|n' is given conflicting assignments -- the first one is used"))
             << out_;
       }},
      {"the other instance's node is not reached",
       section("LOGIC_OPTIONS", {"\"|sub:u2\" : MINIMIZATION = PARTIAL;", "\"|sub:u1|n\" : XOR_SYNTHESIS = ON;"}),
       [this](std::int32_t n) { EXPECT_EQ(option(n, 0, GE_AT_MINIMIZATION), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project(two_instances(), std::string(kSlate) + c.acf);
    ASSERT_EQ(build_and_complete(), 1) << out_;
    const std::int32_t n = assign_of("|sub:u1|n");
    ASSERT_NE(n, 0) << out_;
    // The inverter is governed by its own record.
    for (std::int32_t gate : records(DBRT_NOT))
      if (dbb_get_object_hpath_of_id(gate) == "|sub:u1|n") {
        EXPECT_EQ(db_rec<db_node>(gate)->Assign, n);
      }
    c.check(n);
    forget_project();
  }
}

// A primitive without assignments of its own is governed by its instance's
// record, else by the top level's; the top level's options become the
// design's defaults.
TEST_F(AssignTest, PrimitivesAndNetlistsAreLinkedToTheirGoverningRecord) {
  project(two_instances(),
          std::string(kSlate) + section("LOGIC_OPTIONS", {"\"|sub:u1\" : MINIMIZATION = PARTIAL;"}) +
              section("CHIP top", {"|a : PIN = 12;"}));
  ASSERT_EQ(build_and_complete(), 1) << out_;
  // An instance's name is kept in the short form of its location.
  const std::int32_t u1 = assign_of("u1");
  ASSERT_NE(u1, 0) << out_;
  EXPECT_TRUE(db_rec<db_assign>(u1)->flag_word & DB_ASSIGN_REFERENCED);
  for (std::int32_t gate : records(DBRT_NOT)) {
    const std::string path = dbb_get_object_hpath_of_id(gate);
    EXPECT_EQ(db_rec<db_node>(gate)->Assign, path == "|sub:u1|n" ? u1 : 0) << path;
  }
  // The pin: its own record, a pin 12 on the single chip.
  const std::int32_t a = assign_of("a");
  ASSERT_NE(a, 0);
  EXPECT_EQ(text(a, element(a, 0).pin_assignment), "12");
  EXPECT_EQ(element(a, 0).assign_flags, 2u);
  EXPECT_EQ(element(a, 0).chip, records(DBRT_PART).at(0));
  EXPECT_EQ(db_rec<db_pin>(records(DBRT_INPUT).at(0))->n.Assign, a);
}

TEST_F(AssignTest, ConflictingLocationsKeepTheFirst) {
  project(two_instances(), std::string(kSlate) + section("CHIP c1", {"|a : PIN = 12;", "|a : PIN = 14;",
                                                                        "\"|sub:u1|n\" : LOCATION = LC12345;"}));
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_TRUE(said("Warning: Node 'a' already has another pin assignment on its chip -- pin 14 is ignored")) << out_;
  EXPECT_TRUE(said("Warning: Illegal assignment '12345' -- ignored")) << out_;
  const std::int32_t a = assign_of("a");
  ASSERT_EQ(db_rec<db_assign>(a)->cnt, 2);
  EXPECT_EQ(text(a, element(a, 0).pin_assignment), "12");
  EXPECT_EQ(element(a, 1).pin_assignment, 0u);
}

// A logic-cell placement says the node is no I/O-cell register: outside
// the SlateE and SlateS families a contradicting option is warned about.
TEST_F(AssignTest, APlacementDecidesTheIoCellRegister) {
  project(two_instances(), "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = WEAVE;\nEND;\n" +
                               section("LOGIC_OPTIONS", {"\"|sub:u1|n\" : IO_CELL_REGISTER = ON;"}) +
                               section("CHIP c1", {"\"|sub:u1|n\" : LOCATION = LC5;"}));
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_TRUE(said("Warning: Placement of node '|sub:u1|n' contradicts its I/O cell register option")) << out_;
  EXPECT_EQ(option(assign_of("|sub:u1|n"), 0, GE_AT_PERIPHERAL_REGISTER), 1);
  // The same node on a SlateS design: no warning, the option off as well.
  std::snprintf(dbb_device_family, sizeof dbb_device_family, "SLATES");
  dbb_assign_node* node = nullptr;
  call([&] {
    node = dbb_create_assign_record_info("|sub:u1|n", "|sub:u1|n", 0);
    ge_set_db_value_in_at_struct(GE_AT_PERIPHERAL_REGISTER, 0, &node->attributes);
    const std::size_t entry = dbb_create_chip_assign_node(node, "c1");
    dbb_map_attributes(&node->items[entry].attributes, &node->attributes, "c1");
    dbb_add_resource_to_assign_node(node, entry, "5", 50);
    return 1;
  });
  EXPECT_FALSE(said("contradicts")) << out_;
  EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_PERIPHERAL_REGISTER, &node->items[0].attributes), 1);
  EXPECT_STREQ(node->items[0].location, "5");
  dbb_free_assignment_memory();
}

TEST_F(AssignTest, ReadersHonourTheIgnoreSwitchesAndReportWhatTheySkip) {
  project(two_instances(),
          std::string(kSlate) + section("IGNORED_ASSIGNMENTS", {"IGNORE_PIN_ASSIGNMENTS = ON;"}) +
              section("CHIP c1", {"|a : PIN = 12;", "|b : LOCATION = LC3;"}) +
              section("CLIQUE one", {"|a : CLIQUE;"}) + section("CLIQUE two", {"|a : CLIQUE;"}) +
              section("TIMING_POINT", {"|y1 : TPD = 10ns;", "|y1 : CUT;"}) +
              section("CONNECTED_PINS grp", {"|a : PIN;", "|nothing : PIN;"}));
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_EQ(count("Warning: Ignoring pin assignments"), 1) << out_;
  EXPECT_TRUE(said("Warning: Node 'a' is already in another clique -- the clique assignment is ignored")) << out_;
  EXPECT_TRUE(said("Warning: Illegal assignment 'nothing' -- ignored")) << out_;
  EXPECT_FALSE(said("conflicting")) << out_;
  EXPECT_TRUE(records(DBRT_CONNECTED_PINS).empty());
  const std::int32_t a = assign_of("a");
  ASSERT_NE(a, 0);
  EXPECT_EQ(text(a, db_rec<db_assign>(a)->clique), "one");
  EXPECT_EQ(element(a, 0).pin_assignment, 0u);  // the chip-less entry of a clique only
  const std::int32_t b = assign_of("b");
  EXPECT_EQ(text(b, element(b, 0).mc), "3");
  const std::int32_t y1 = assign_of("y1");
  EXPECT_STREQ(element(y1, 0).Tpd, "10ns");
  EXPECT_EQ(element(y1, 0).Cut, 1);
}

TEST_F(AssignTest, TwoRunsOfOneProjectGiveTheSameDatabase) {
  const std::string acf = std::string(kSlate) +
                          section("LOGIC_OPTIONS", {"\"|sub:u1|n\" : XOR_SYNTHESIS = ON;", "\"|sub:u2|n\" : XOR_SYNTHESIS = OFF;",
                                                    "|a : SLOW_SLEW_RATE = ON;", "|b : SLOW_SLEW_RATE = OFF;"});
  project(two_instances(), acf);
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::string first = dump();
  forget_project();
  project(two_instances(), acf);
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_EQ(dump(), first);
}

}  // namespace
