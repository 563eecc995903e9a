// The builder's rung of the compile ladder (tests/compile/ladder/1_builder)
// holds the netlist files and the hierarchy file that a compile of its
// three-level design leaves behind.  This test makes them as that compile
// does and checks that the rung holds them; with QLS_UPDATE_GOLDEN set it
// writes them into the rung instead.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;

class LadderTest : public BuilderTest {};

TEST_F(LadderTest, TheBuilderRungHoldsTheFilesACompileLeaves) {
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/1_builder/";
  project(dbb_test::three_levels());
  for (const char* source : {"top.tdf", "sub.tdf", "leaf.tdf"}) {
    qls_test::write_file(dir_.file(source), qls_test::read_file(rung + source));
    dbb_test::touch(dir_.file(source), -100);
  }
  fake_.on_extract = [](const dbb_extract_request& r) {
    if (std::string(r.source_path).find("sub.tdf") != std::string::npos) dbb_add_expected_parameter("WIDTH", "1");
  };
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;  // the hierarchy file is written at its end
  const bool update = std::getenv("QLS_UPDATE_GOLDEN") != nullptr;
  for (const char* file : {"top.cnf", "top(1).cnf", "top(2).cnf", "top(3).cnf", "top.hif"}) {
    SCOPED_TRACE(file);
    const std::vector<std::uint8_t> made = qls_test::read_bytes(dir_.file(file));
    ASSERT_FALSE(made.empty());
    if (update) qls_test::write_bytes(rung + file, made);
    EXPECT_EQ(made, qls_test::read_bytes(rung + file));
  }
}

}  // namespace
