// The ODF fixtures of tests/fixtures mean the same logic as the same
// designs written in OHDL beside them: each is compiled into its netlist,
// the text design into another by the text design compiler, and the
// netlist evaluator runs both, through every combination of the inputs
// where the design has no registers, through long random sequences where
// it has.

#include "an_support.h"
#include "qls_ohdl.h"

namespace {

struct Case {
  const char* name;  // the fixture's file name, of the .odf and the .tdf
  bool registers;    // random sequences instead of every combination
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class OdfSameAsOhdl : public an_test::Odf, public ::testing::WithParamInterface<Case> {};

TEST_P(OdfSameAsOhdl, TheOdfDesignAndItsTextDesignMeanTheSameLogic) {
  const Case& c = GetParam();
  const std::string fixtures = qls_test::source_dir() + "/src/odftonet/tests/fixtures/";
  ASSERT_EQ(compile(c.name, qls_test::read_file(fixtures + c.name + ".odf")), 1)
      << testing::PrintToString(texts());
  const qls_cnf::Design odf = netlist(c.name);
  qls_cnf::Design ohdl;
  std::string error;
  ASSERT_TRUE(qls_ohdl::compile(fixtures + c.name + ".tdf", dir_.path(), &ohdl, &error))
      << error << testing::PrintToString(texts());
  EXPECT_EQ(odf.inputs(), ohdl.inputs());
  EXPECT_EQ(odf.outputs(), ohdl.outputs());
  if (c.registers) {
    for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(qls_cnf::compare(odf, ohdl, 1000, seed), "") << seed;
  } else {
    EXPECT_EQ(qls_cnf::compare_exhaustive(odf, ohdl), "");
  }
}

const Case kCases[] = {
    {"gates", false}, {"registers", true}, {"bidir", false}, {"equations", false}, {"pins", true},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, OdfSameAsOhdl, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
