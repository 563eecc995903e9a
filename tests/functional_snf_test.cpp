// `quellis -c` of the functional rung of the compile ladder, run as a user
// runs it: the functional netlist it writes (top.snf) is simulated beside
// the model of the design's own netlist (top.cnf) on random inputs, with
// the connected pins of its assignments and the memory contents of its
// memory initialisation file; every output agrees at every step.

#include <gtest/gtest.h>

#include <filesystem>

#include "database/db.h"
#include "qls_snf_eval.h"
#include "support/qls_testutil.h"

namespace {

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

void copy_folder(const std::filesystem::path& folder, const qls_test::TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file())
      qls_test::write_bytes(dir.file(entry.path().filename().string()), qls_test::read_bytes(entry.path().string()));
}

TEST(FunctionalSnf, TheNetlistOfTheFunctionalRungBehavesAsItsDesign) {
  qls_test::TempDir dir;
  copy_folder(std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder/2_functional", dir);
  const Outcome r = quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_snf::Netlist netlist;
  std::string error;
  ASSERT_TRUE(netlist.load(dir.file("top.snf"), &error)) << error;
  EXPECT_EQ(netlist.type(), 5);
  ASSERT_EQ(db_begin(), 1);
  qls_cnf::Design design;
  ASSERT_TRUE(design.read_cnf(dir.file("top.cnf"), &error)) << error;
  design.join({"p", "q"});
  design.join({"f", "fb"});
  design.join({"ci1", "ci2", "ci3"});
  design.set_ram_contents(0, {1, 2, 3, 0});
  for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(qls_snf::compare(netlist, design, {500, seed, {}}), "") << seed;
  db_end();
}

TEST(FunctionalSnf, ProbesNameTheNodesTheyProbe) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"),
                       "SUBDESIGN top\n(\n  a, b : INPUT;\n  y : OUTPUT;\n)\nVARIABLE\n  n : NODE;\nBEGIN\n"
                       "  n = a & b;\n  y = !n;\nEND;\n");
  qls_test::write_file(dir.file("top.acf"),
                       "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                       "\tFUNCTIONAL_SNF_EXTRACTOR = ON;\nEND;\n\nPROBES\nBEGIN\n\t|n : PROBE = pn;\n\t|a : PROBE = pa;\n"
                       "\t|nothing : PROBE = px;\nEND;\n");
  const Outcome r = quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_snf::Netlist netlist;
  std::string error;
  ASSERT_TRUE(netlist.load(dir.file("top.snf"), &error)) << error;
  const std::uint32_t n = netlist.node("n"), a = netlist.node("a");
  ASSERT_NE(n, 0u);
  ASSERT_NE(a, 0u);
  // On a node the probe is the name shown first; on an input pin the pin
  // keeps its own name first.
  EXPECT_EQ(netlist.nodes()[n].names.front(), "pn");
  EXPECT_EQ(netlist.nodes()[a].names.front(), "a");
  EXPECT_EQ(netlist.node("pa"), a);
  EXPECT_EQ(netlist.node("px"), 0u);
}

}  // namespace
