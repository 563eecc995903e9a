// Parameters, synthesis styles and logic options as the extractors see
// them: the lookups each design makes while it is extracted, with the
// precedence of instance assignments, netlist parameters, styles,
// enclosing instances and the project-wide values.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

// top -> mid (instance u1, parameters WIDTH 8, LATENCY 1, MINIMIZATION NONE)
//     -> leaf (unnamed instance 1, parameter DEPTH 3).  The unnamed instance
// takes options assigned to "|mid:u1|:1"; "|mid:u1|leaf:1" names it for the
// hierarchy but is none of the builder's forms of its path.
std::vector<Netlist> param_designs() {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t u = top.instance("mid", 1, "u1", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}},
                                      {{"WIDTH", "8"}, {"LATENCY", "1"}, {"MINIMIZATION", "NONE"}});
  top.output("y", u + 2);
  Netlist mid("mid");
  const std::int32_t i = mid.input("i");
  const std::int32_t l = mid.instance("leaf", 1, "", {{DBRT_IPORT, "i", i}, {DBRT_OPORT, "o"}}, {{"DEPTH", "3"}});
  mid.output("o", l + 2);
  Netlist leaf("leaf");
  const std::int32_t li = leaf.input("i");
  leaf.output("o", leaf.gate(DBRT_MCELL, "b", {li}));
  return {top, mid, leaf};
}

const char* const kAcf =
    "GLOBAL_PARAMETERS\nBEGIN\n\tWIDTH = 16;\n\tLATENCY = 2;\n\tCOLOUR = red;\n\tSTYLE = odd;\nEND;\n\n"
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = SLATE;\n\tSTYLE = NORMAL;\nEND;\n\n"
    "LOGIC_OPTIONS\nBEGIN\n\t\"|mid:u1\" : MINIMIZATION = PARTIAL;\n\t\"|mid:u1\" : STYLE = quick;\n"
    "\t\"|mid:u1|:1\" : XOR_SYNTHESIS = OFF;\n\t\"|mid:u1|leaf:1\" : DECOMPOSE_GATES = OFF;\n\t\"|\" : SLOW_SLEW_RATE = ON;\nEND;\n\n"
    "DEFINE_LOGIC_SYNTHESIS_STYLE quick.SLATE\nBEGIN\n\tREDUCE_LOGIC = OFF;\n\tMINIMIZATION = NONE;\nEND;\n";

class ParamTest : public BuilderTest {
 protected:
  // What each design asked for and got, "design NAME=value" or "design NAME?".
  std::vector<std::string> asked;
  std::map<std::string, std::vector<const char*>> questions = {
      {"top", {"WIDTH", "COLOUR", "DEVICE_FAMILY", "STYLE", "SLOW_SLEW_RATE"}},
      {"mid", {"WIDTH", "LATENCY", "MINIMIZATION", "REDUCE_LOGIC", "STYLE", "SLOW_SLEW_RATE", "COLOUR"}},
      {"leaf", {"WIDTH", "LATENCY", "DEPTH", "MINIMIZATION", "XOR_SYNTHESIS", "REDUCE_LOGIC"}},
  };
  void SetUp() override {
    BuilderTest::SetUp();
    fake_.on_extract = [this](const dbb_extract_request& r) {
      char base[GE_BASE_SIZE] = "";
      ge_splitpath(r.source_path, nullptr, nullptr, base, nullptr);
      for (const char* name : questions[base]) {
        char value[DBB_PATH_SIZE] = "";
        asked.push_back(std::string(base) + " " + name +
                        (dbb_get_parameter_value(name, value) ? std::string("=") + value : std::string("?")));
      }
      if (std::string(base) == "leaf") dbb_add_expected_parameter("LATENCY", "9");
    };
  }
};

TEST_F(ParamTest, InnermostLevelFirstAndOneLevelValuesStayWithTheirInstance) {
  project(param_designs(), kAcf);
  run(DBBE_NETLIST_EXTRACTION);
  const std::vector<std::string> expected = {
      // The project-wide values: global parameters, the global style and
      // family, logic options assigned to the root; STYLE is no parameter.
      "top WIDTH=16", "top COLOUR=red", "top DEVICE_FAMILY=SLATE", "top STYLE=NORMAL", "top SLOW_SLEW_RATE=ON",
      // The instance's own values come first: the assignment to u1 before
      // the netlist's parameter, both before the style of u1.
      "mid WIDTH=8", "mid LATENCY=1", "mid MINIMIZATION=PARTIAL", "mid REDUCE_LOGIC=OFF", "mid STYLE=quick",
      "mid SLOW_SLEW_RATE=ON", "mid COLOUR=red",
      // Nearest ancestor for WIDTH; LATENCY of u1 stops the search one
      // level down even though the project has one; the enclosing
      // instance's assignment and style still reach leaf.
      "leaf WIDTH=8", "leaf LATENCY?", "leaf DEPTH=3", "leaf MINIMIZATION=PARTIAL", "leaf XOR_SYNTHESIS=OFF",
      "leaf REDUCE_LOGIC=OFF"};
  EXPECT_EQ(asked, expected) << out_;
  // Global parameters that can't be parameters, and the LATENCY top and mid
  // never declared.
  EXPECT_TRUE(said("Warning: 'STYLE' can't be used as a parameter -- ignored")) << out_;
  EXPECT_TRUE(said("Warning: Parameter 'LATENCY' is not declared by the design of instance '|'")) << out_;
  EXPECT_TRUE(said("Warning: Parameter 'LATENCY' is not declared by the design of instance '|mid:1|'")) << out_;
  EXPECT_TRUE(said("Warning: Logic option DECOMPOSE_GATES assigned to '|mid:u1|leaf:1' is not used")) << out_;
  // The instance options go back to the assignments at the end of the
  // build; the netlist's MINIMIZATION differs from the one assigned to u1.
  EXPECT_TRUE(said("Warning: Node '|mid:u1' is given conflicting assignments -- the first one is used")) << out_;
}

TEST_F(ParamTest, ParameterRecordsFormChainsWithTheirFlags) {
  project(param_designs(), kAcf);
  run(DBBE_NETLIST_EXTRACTION);
  // The instance chain of u1: its assignments at the head (file-specific),
  // then the netlist's parameters, then the options of its style.
  const std::int32_t u1 = records(DBRT_SUB_NET).at(0);
  std::vector<std::string> chain;
  std::int32_t steps = 20;
  for (std::int32_t p = db_rec<db_sub_net>(u1)->lpm_properties; p != 0 && steps-- > 0;
       p = db_rec<db_module_property>(p)->next_prop) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "%04x", db_rec<db_module_property>(p)->parameter_flags);
    chain.push_back(dbb_param_name(p) + "=" + dbb_param_value(p) + " " + flags);
  }
  EXPECT_EQ(chain, (std::vector<std::string>{"STYLE=quick 00a0", "MINIMIZATION=PARTIAL 00a0", "WIDTH=8 0002",
                                             "LATENCY=1 1006", "MINIMIZATION=NONE 0022", "REDUCE_LOGIC=OFF 00c2",
                                             "MINIMIZATION=NONE 00c2"}));
  // The options of the instance are back in the working copy at the end
  // of the build, the assigned values first.
  std::vector<std::string> options;
  for (const dbb_assignment& a : dbb_find_assignments(10, nullptr, "|mid:u1", 0))
    options.push_back(a.variable_name + "=" + a.value);
  std::sort(options.begin(), options.end());
  EXPECT_EQ(options, (std::vector<std::string>{"MINIMIZATION=PARTIAL", "STYLE=quick"}));
}

TEST_F(ParamTest, AnUnknownFamilyIsReportedAndItsNameUsedForTheStyles) {
  ge_put_cfg("NI_FORCE_FAMILY", "PLASTIC");
  project(param_designs());
  run(DBBE_NETLIST_EXTRACTION);
  ge_put_cfg("NI_FORCE_FAMILY", nullptr);
  EXPECT_TRUE(said("NI_FORCE_FAMILY is set to PLASTIC in the ini file")) << out_;
  EXPECT_TRUE(said("Error: Device or family 'PLASTIC' assigned to 'top' is not known")) << out_;
  EXPECT_STREQ(dbb_family_for_style, "PLASTIC");
}

// A parameter's name compared in place answers as the comparison of its
// copied text: without regard to case, the whole name and nothing more.
TEST_F(ParamTest, ANameComparedInPlaceAnswersAsItsCopy) {
  project({Netlist("top")});
  db_begin();
  open_ = true;
  const std::int32_t id = dbb_create_new_property_record(0, "Width", "8");
  const std::uint32_t name = dbb_param(id)->prop_name;
  const struct {
    std::uint32_t index;
    const char* asked;
  } cases[] = {{name, "Width"}, {name, "WIDTH"}, {name, "width"}, {name, "WID"}, {name, "WIDTHS"},
               {name, "WIDT_"}, {name, ""},      {0, ""},         {0, "Width"}, {1000, ""},
               {1000, "x"},     {name + 6, "8"}, {name + 6, "9"}};
  for (const auto& c : cases)
    EXPECT_EQ(dbb_string_is(id, c.index, c.asked), dbb_same_text(dbb_string(id, c.index), c.asked))
        << c.index << " " << c.asked;
  EXPECT_TRUE(dbb_string_is(id, name, "wIdTh"));
  EXPECT_FALSE(dbb_string_is(id, name, "Widt"));
}

}  // namespace
