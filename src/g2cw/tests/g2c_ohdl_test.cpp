// The fixture schematics mean the same logic as the same designs written in
// OHDL: each is extracted into its netlist, its text design (in
// tests/fixtures) is compiled into another by the text design compiler, and
// the netlist evaluator runs both, through every combination of the inputs
// where the design has no registers, through long random sequences where
// it has.

#include <map>

#include "g2c_testsupport.h"
#include "genlib/ge_string.h"
#include "qls_ohdl.h"

namespace {

// The values the instantiating design gives the parameters of the design
// being extracted or compiled.
std::map<std::string, std::string>& parent_values() {
  static std::map<std::string, std::string> values;
  return values;
}

}  // namespace

// The database builder's answers, replacing the extractors' stand-ins.
int dbb_get_parameter_value(const char* name, char* value) {
  value[0] = '\0';
  auto it = parent_values().find(name);
  if (it == parent_values().end()) return 0;
  ge_strncpy(value, it->second.c_str(), 1025);
  return 1;
}

int dbb_add_expected_parameter(const char*, const char*) { return 1; }

namespace {

using g2c_test::Sheet;

struct Case {
  const char* name;    // the test's
  const char* design;  // the drawing's and the text design's file name
  void (*draw)(Sheet&);
  const char* parent_m;  // the parent's value of parameter M, or none
  bool registers;        // random sequences instead of every combination
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SameAsOhdl : public g2c_test::Extraction, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    parent_values().clear();
    Extraction::TearDown();
  }
};

TEST_P(SameAsOhdl, TheSchematicAndItsTextDesignMeanTheSameLogic) {
  const Case& c = GetParam();
  parent_values().clear();
  if (c.parent_m != nullptr) parent_values()["M"] = c.parent_m;
  draw(c.design, c.draw);
  ASSERT_EQ(extract(c.design), 1) << testing::PrintToString(texts(0));
  const qls_cnf::Design schematic = g2c_test::read_design(dir_.file(std::string(c.design) + ".cnf"));
  qls_cnf::Design ohdl;
  std::string error;
  const std::string source = qls_test::source_dir() + "/src/g2cw/tests/fixtures/" + c.design + ".tdf";
  ASSERT_TRUE(qls_ohdl::compile(source, dir_.path(), &ohdl, &error))
      << error << testing::PrintToString(texts(0));
  EXPECT_EQ(schematic.inputs(), ohdl.inputs());
  EXPECT_EQ(schematic.outputs(), ohdl.outputs());
  if (c.registers) {
    for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(qls_cnf::compare(schematic, ohdl, 1000, seed), "") << seed;
  } else {
    EXPECT_EQ(qls_cnf::compare_exhaustive(schematic, ohdl), "");
  }
}

namespace fixture = g2c_test::fixture;

const Case kCases[] = {
    {"gate", "gate", fixture::gate, nullptr, false},
    {"gates", "gates", fixture::gates, nullptr, false},
    {"registers", "regs", fixture::registers, nullptr, true},
    {"register_array", "regarray", fixture::register_array, nullptr, true},
    {"tap", "tap", fixture::tap, nullptr, false},
    {"array", "array", fixture::array, nullptr, false},
    {"array_mixed", "arraymix", fixture::array_mixed, nullptr, false},
    {"transfer", "transfer", fixture::transfer, nullptr, false},
    {"transfer6", "transfer6", fixture::transfer6, nullptr, false},
    {"tribus", "tribus", fixture::tribus, nullptr, false},
    {"bidir", "bidirpin", fixture::bidir, nullptr, false},
    {"titled", "titled", fixture::titled, nullptr, false},
    {"chain", "chain", fixture::chain, nullptr, false},
    {"chain_with_parent", "chain", fixture::chain, "3", false},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, SameAsOhdl, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
