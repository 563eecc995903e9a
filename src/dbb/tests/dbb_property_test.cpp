// Assignments from the netlists: properties written on nodes become
// assignments of the working copy and the project, instance boundary
// options reach the primitives at the instance's ports, and I/O-cell
// register options move from pins to the registers behind them.

#include "dbb_test_support.h"
#include "hrw/hrw_asg_api.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

constexpr const char* kSlate = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = SLATE;\nEND;\n";

class PropertyTest : public BuilderTest {
 protected:
  // "variable=value" of the working copy's assignments of a node in a section (and chip).
  std::vector<std::string> working(int section, const char* chip, const std::string& node) {
    std::vector<std::string> found;
    // The store keeps a top-level name with its bar.
    const std::string stored = node[0] == '|' ? node : "|" + node;
    for (const dbb_assignment& a : dbb_find_assignments(section, chip, stored.c_str(), 0))
      if (a.node_name == stored) found.push_back(a.section_id + " " + a.variable_name + "=" + a.value);
    std::sort(found.begin(), found.end());
    return found;
  }
  // The project's chip assignments of a node, "chip variable value".
  std::vector<std::string> project_chip_specs(const std::string& node) {
    std::vector<std::string> found;
    char chip[256], value[256];
    int variable = 0;
    for (const void* r = hrw_asg_get_next_chip_spec(nullptr, hrw_get_project_hnode_id(), 1, 2, node.c_str(), nullptr, 0,
                                                   nullptr, nullptr, nullptr, 0, chip, sizeof chip, &variable, value,
                                                   sizeof value);
         r != nullptr; r = hrw_asg_get_next_chip_spec(r, hrw_get_project_hnode_id(), 1, 2, node.c_str(), nullptr, 0,
                                                      nullptr, nullptr, nullptr, 0, chip, sizeof chip, &variable,
                                                      value, sizeof value))
      found.push_back(std::string(chip) + " " + std::to_string(variable) + " " + value);
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(PropertyTest, StringPairsAreReadBackToFront) {
  const std::vector<dbb_string_pair> pairs = dbb_get_string_pairs(" c1 @ LC 12 , c2@44,c3, =x, name = value");
  std::vector<std::string> got;
  for (const dbb_string_pair& p : pairs)
    got.push_back(p.name.value_or("-") + " " + std::to_string(p.type) + " " + p.value.value_or("-"));
  EXPECT_EQ(got, (std::vector<std::string>{"name 4 value", "- 4 x", "c3 1 -", "c2 3 44", "c1 3 LC12"}));
}

// Chip items: a location after "@" selects the variable; both stores get
// the assignment with the source "edif"; the next compile derives them anew.
TEST_F(PropertyTest, ChipPropertiesBecomeChipAssignments) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t g = top.gate(DBRT_NOT, "g", {a});
  const std::int32_t h = top.gate(DBRT_NOT, "h", {g});
  top.output("y", h);
  top.property(g, 1, "c1@LC12, c2@44");
  top.property(h, 4, "c3@EC3, c4@MC7, @5, c5@");
  top.property(h, 2, "grp");
  top.property(g, 2, "grp");
  top.property(g, 2, "grp");
  project({top}, kSlate);
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_EQ(working(2, nullptr, "g"), (std::vector<std::string>{"c1 LOCATION=12", "c2 PIN=44"}));
  EXPECT_EQ(project_chip_specs("g"), (std::vector<std::string>{"c1 50 12", "c2 45 44"}));
  EXPECT_EQ(working(2, nullptr, "h"), (std::vector<std::string>{"c3 LOCATION=3", "c4 LOCATION=7"}));
  EXPECT_TRUE(said("Warning: Illegal assignment '5' -- ignored")) << out_;
  EXPECT_TRUE(said("Error: Chip assignment in a property has no chip name or no location")) << out_;
  EXPECT_TRUE(said("Warning: Node 'g' is already in another clique")) << out_;
  EXPECT_TRUE(said("Info: Assignments of the design files were added to the project's assignments")) << out_;
  // The ASSIGN record of g holds both chips.
  std::int32_t assign = 0;
  for (std::int32_t id : records(DBRT_ASSIGN))
    if (dbb_string(id, db_rec<db_assign>(id)->hierarchy) == "g") assign = id;
  ASSERT_NE(assign, 0);
  EXPECT_EQ(db_rec<db_assign>(assign)->cnt, 2);
  // Again: no warning that they exist already.
  close_database();
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_FALSE(said("already assigned to chip")) << out_;
  EXPECT_EQ(project_chip_specs("g"), (std::vector<std::string>{"c1 50 12", "c2 45 44"}));
}

// HIERARCHICAL_SYNTHESIS gives every port's driver the option; the others
// only the drivers of the output ports.
TEST_F(PropertyTest, BoundaryOptionsReachThePortsDrivers) {
  struct Case {
    std::string option;
    std::vector<std::string> nodes;  // those that get IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL or the option
    std::string added;
  } cases[] = {
      {"HIERARCHICAL_SYNTHESIS", {"na", "nb", "|sub:u1|g"}, "IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL=ON"},
      {"INSERT_ADDITIONAL_LOGIC_CELL", {"|sub:u1|g"}, "INSERT_ADDITIONAL_LOGIC_CELL=ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Netlist top("top");
    const std::int32_t na = top.gate(DBRT_NOT, "na", {top.input("a")});
    const std::int32_t nb = top.gate(DBRT_NOT, "nb", {top.input("b")});
    const std::int32_t u = top.instance("sub", 1, "u1", {{DBRT_IPORT, "i1", na}, {DBRT_IPORT, "i2", nb}, {DBRT_OPORT, "o"}});
    top.output("y", u + 3);
    Netlist sub("sub");
    sub.output("o", sub.gate(DBRT_AND2, "g", {sub.input("i1"), sub.input("i2")}));
    project({top, sub}, std::string(kSlate) + "LOGIC_OPTIONS\nBEGIN\n\t\"|sub:u1\" : " + c.option + " = ON;\nEND;\n");
    ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
    for (const char* node : {"na", "nb", "|sub:u1|g"}) {
      const bool expected = std::find(c.nodes.begin(), c.nodes.end(), node) != c.nodes.end();
      EXPECT_EQ(working(10, nullptr, node), expected ? std::vector<std::string>{" " + c.added} : std::vector<std::string>{})
          << node;
    }
    forget_project();
  }
}

// I/O-cell register options move from a pin to the register behind it,
// through inverters and tri-state buffers but not through an inverted
// connection; a register whose option the pins or the project contradict
// keeps the first it got (the project's, then the output pin's, whose
// record comes first).
TEST_F(PropertyTest, IoCellRegisterOptionsMoveToRegisters) {
  struct Case {
    std::string what, a, y, r;  // the options of the pins a, y and the register r ("" none)
    bool inverted;              // the inverter reads a inverted
    std::string expected;       // the register's option afterwards ("" none)
    bool warning;
  } cases[] = {
      {"input pin through an inverter", "ON", "", "", false, "IO_CELL_REGISTER=ON", false},
      {"output pin through a tri-state buffer", "", "OFF", "", false, "IO_CELL_REGISTER=OFF", false},
      {"both pins agree", "ON", "ON", "", false, "IO_CELL_REGISTER=ON", false},
      {"the pins disagree", "ON", "OFF", "", false, "IO_CELL_REGISTER=OFF", true},
      {"the project says otherwise", "ON", "", "OFF", false, "IO_CELL_REGISTER=OFF", true},
      {"an inverted connection", "ON", "", "", true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Netlist top("top");
    const std::int32_t a = top.input("a");
    const std::int32_t clk = top.input("clk");
    const std::int32_t r = top.gate(DBRT_DFF, "r", {top.gate(DBRT_NOT, "n", {c.inverted ? -a : a}), 0, clk});
    top.output("y", top.gate(DBRT_TRI, "t", {r}));
    std::string options;
    for (const auto& [node, value] : {std::pair{"|a", c.a}, std::pair{"|y", c.y}, std::pair{"|r", c.r}})
      if (!value.empty()) options += std::string("\t") + node + " : IO_CELL_REGISTER = " + value + ";\n";
    project({top}, std::string(kSlate) + "LOGIC_OPTIONS\nBEGIN\n" + options + "END;\n");
    ASSERT_EQ(build_and_complete(), 1) << out_;
    EXPECT_EQ(working(10, nullptr, "r"),
              c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{" " + c.expected});
    EXPECT_EQ(said("Warning: Node 'r' is given conflicting assignments"), c.warning) << out_;
    forget_project();
  }
}

}  // namespace
