// `quellis -c <project>` run as a user runs it, on a project whose top
// design is a schematic, on one whose top design is an ODF file and on one
// whose top design is an OrCAD schematic with a sheet: the netlist
// extractor writes the design's netlist, the database builder reads it and
// adds the assignments, and the debug run of these two stages ends without
// error.

#include <gtest/gtest.h>

#include <string>

#include "database/db.h"
#include "g2c_testsupport.h"
#include "orcgen.h"

namespace {

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

// The project settings of the ladder's first rung: stages 0 and 1.
void copy_settings(const qls_test::TempDir& dir) {
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/1_builder/";
  qls_test::write_file(dir.file("quellis.ini"), qls_test::read_file(rung + "quellis.ini"));
  qls_test::write_file(dir.file("top.acf"), qls_test::read_file(rung + "top.acf"));
}

void expect_stages_ran(const Outcome& r) {
  EXPECT_NE(r.out.find("**** Compiler Netlist Extractor  ****\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("**** Database Builder  ****\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Project compilation was successful: 0 errors, 0 warnings\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
}

using g2c_test::Extraction;
using g2c_test::Records;
using g2c_test::Sheet;

TEST_F(Extraction, AProjectWhoseTopDesignIsASchematicCompilesThroughItsNetlist) {
  draw("top", [](Sheet& s) {
    auto a = s.input("a", {0, 0});
    auto b = s.input("b", {0, 400});
    auto g = s.primitive("AND2", {400, 0}, {"2", "3"});
    auto y = s.output("y", {800, 0});
    s.connect(a, "PIN", g, "2");
    s.connect(b, "PIN", g, "3");
    s.connect(g, "1", y, "PIN");
  });
  copy_settings(dir_);
  const Outcome r = quellis(dir_, "-c top");
  expect_stages_ran(r);
  ASSERT_TRUE(qls_test::file_exists(dir_.file("top.cnf"))) << r.out;
  Records e;
  const std::int32_t a = e.input("a"), b = e.input("b");
  e.output("y", e.prim(DBRT_AND2, {a, b}));
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("top.cnf")), e.finish()), "");
}

TEST_F(Extraction, AProjectWhoseTopDesignIsAnOdfFileCompilesThroughItsNetlist) {
  qls_test::write_file(dir_.file("top.odf"), "Top\nPART: AUTO\nINPUTS: a, b\nOUTPUTS: y\nNETWORK:\n"
                                             "a = INP(a)\nb = INP(b)\ny = OUT(n)\nn = XOR(a, b)\nEND$\n");
  copy_settings(dir_);
  const Outcome r = quellis(dir_, "-c top");
  expect_stages_ran(r);
  ASSERT_TRUE(qls_test::file_exists(dir_.file("top.cnf"))) << r.out;
  Records e;
  const std::int32_t a = e.input("a"), b = e.input("b");
  e.output("y", e.prim(DBRT_XOR, {a, b}));
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("top.cnf")), e.finish()), "");
}

TEST_F(Extraction, AFaultySchematicStopsTheCompileWithItsMessageAndNoNetlist) {
  draw("top", [](Sheet& s) {
    auto g = s.primitive("NOT", {400, 0}, {"2"});
    auto y = s.output("y", {800, 0});
    s.wire(g, "2", {200, 8}, "floating");
    s.connect(g, "1", y, "PIN");
  });
  copy_settings(dir_);
  const Outcome r = quellis(dir_, "-c top");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Error: Input 'IN' (:1.IN) is not driven by anything\n"), std::string::npos) << r.out;
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.cnf")));
}

// The database the builder wrote (top.dbf), as a netlist model.
qls_cnf::Design built_design(const qls_test::TempDir& dir) {
  qls_cnf::Design d;
  std::string error;
  EXPECT_EQ(db_read_database(dir.file("top.dbf").c_str()), 1);
  EXPECT_TRUE(d.from_database(1, db_get_last_record(), &error)) << error;
  return d;
}

// The OrCAD project of the compile ladder (tests/compile/ladder/1_orcad): a
// 16-bit top.sch with a NAND from top.lib and a sheet sub.sch (32-bit) with
// an inverter.  Built by the database builder, it is the same logic as the
// same hierarchy written in OHDL.
TEST_F(Extraction, AProjectWhoseTopDesignIsAnOrcadSchematicMeansItsOhdlDesign) {
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/1_orcad/";
  for (const char* name : {"top.sch", "sub.sch", "top.lib"})
    qls_test::write_bytes(dir_.file(name), qls_test::read_bytes(rung + name));
  copy_settings(dir_);
  const Outcome r = quellis(dir_, "-c top");
  expect_stages_ran(r);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top(1).cnf"))) << "the sheet's netlist";
  const qls_cnf::Design orcad = built_design(dir_);

  qls_test::TempDir ohdl;
  qls_test::write_file(ohdl.file("top.tdf"),
                       "FUNCTION sub (p) RETURNS (q);\n"
                       "SUBDESIGN top\n(\n  a, b, c : INPUT;\n  y, z : OUTPUT;\n)\n"
                       "VARIABLE\n  u : sub;\nBEGIN\n  y = !(a & b);\n  u.p = c;\n  z = u.q;\nEND;\n");
  qls_test::write_file(ohdl.file("sub.tdf"), "SUBDESIGN sub\n(\n  p : INPUT;\n  q : OUTPUT;\n)\nBEGIN\n  q = !p;\nEND;\n");
  copy_settings(ohdl);
  expect_stages_ran(quellis(ohdl, "-c top"));
  const qls_cnf::Design text = built_design(ohdl);

  EXPECT_EQ(orcad.inputs(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(orcad.outputs(), (std::vector<std::string>{"Y", "Z"}));
  EXPECT_EQ(orcad.inputs(), text.inputs());
  EXPECT_EQ(orcad.outputs(), text.outputs());
  EXPECT_EQ(qls_cnf::compare_exhaustive(orcad, text), "");
}

// A part that no OrCAD library holds is left out of the drawing with a
// warning of the extractor, and the compile goes on.
TEST_F(Extraction, AnOrcadPartNoLibraryHoldsIsAWarningOfTheCompile) {
  std::string error;
  ASSERT_TRUE(orcgen::write_files("schematic top.sch 32\nport 100 100 30 input 0 a\nwire 130 100 300 100\n"
                                  "port 300 100 30 output 0 y\npart 500 500 0 0 GONE\n",
                                  dir_.path(), &error))
      << error;
  copy_settings(dir_);
  const Outcome r = quellis(dir_, "-c top");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Warning: OrCAD part GONE is in no OrCAD library: it is left out of the drawing\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Project compilation was successful: 0 errors, 1 warning"), std::string::npos) << r.out;
}

}  // namespace
