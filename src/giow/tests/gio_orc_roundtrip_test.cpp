// OrCAD schematics of both variants with every kind of object, on the grid,
// imported, exported and imported again give the same drawing record for
// record, and a second export is byte for byte the first, schematic and
// generated library; a 16-bit schematic written as 32-bit and back as well.

#include "gio_orc_support.h"

namespace {

using gio_test::dump;

// Every object kind on the grid (file coordinates multiples of 10), with
// rectangle parts whose pins lie off the body's corners, their names in
// upper case as the 16-bit part-name table keeps them.
std::string everything(int bits) {
  std::string b = std::to_string(bits);
  return "schematic top.sch " + b + "\n"
         "title\n"
         "wire 100 100 300 100\n"
         "wire 300 100 300 200\n"
         "wire 500 100 600 100\n"
         "bus 100 400 400 400\n"
         "bus 400 400 400 600\n"
         "dashed 700 700 800 700\n"
         "entry 200 400 1\n"
         "entry 300 400 3\n"
         "junction 300 100\n"
         "label 120 100 h clk\n"
         "label 300 130 v d[3..0]\n"
         "text 50 900 h a free text\n"
         "text 900 900 v upright\n"
         "power 600 100 0\n"
         "power 700 300 1\n"
         "power 900 300 2\n"
         "power 1100 300 3\n"
         "port 100 1000 30 input 2 a\n"
         "port 100 1100 80 input 2 longname9\n"
         "port 800 1000 30 output 1 y\n"
         "port 800 1100 30 bidir 3 io\n"
         "sheet 1200 100 100 60 sub.sch\n"
         "pin 0 10 input x\n"
         "pin -40 20 output z\n"
         "part 1500 500 0 0 GATE\n"
         "part 1500 800 1 0 GATE\n"
         "part 1800 800 2 1 GATE\n"
         "part 1800 500 3 1 GATE\n"
         "part 2000 500 0 1 BUF\n"
         "part 2000 800 0 0 7400\n"
         // The schematic's own library: the export writes it anew.
         "library top.lib " + b + "\n"
         "part GATE 30 40\n"
         "pin left 1 input a\n"
         "pin left 2 input b\n"
         "pin right 1 output y\n"
         "pin bottom 1 input c\n"
         "part 7400 30 30\n"
         "pin left 1 input A\n"
         "pin left 2 input B\n"
         "pin right 1 output Y\n"
         // Another library: its part stays there.
         "library parts.lib " + b + "\n"
         "part BUF 20 20\n"
         "pin left 1 input i short\n"
         "pin right 1 output o clock dot\n";
}

const char* kGates = "BEGIN FUNCTION NAND2 (IN1, IN2) RETURNS (OUT) FUNCTION 7400 (A, B) RETURNS (Y) END\n";

class RoundTrip : public gio_test::Orcad, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, ImportExportImportGivesTheSameDrawingAndTheSameBytes) {
  const int bits = GetParam();
  if (bits == 32) ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "on");
  files(everything(bits));
  lmf(kGates);
  gio_drawing_handle first = imported("top.sch");
  const std::string original = dump(first);
  ASSERT_EQ(write(first), 0) << ged_u_err_last_msg();
  const std::vector<std::uint8_t> sch1 = bytes("top.sch"), lib1 = bytes("top.lib");
  gio_drawing_handle second = imported("top.sch");
  EXPECT_EQ(dump(second), original);
  ASSERT_EQ(write(second), 0) << ged_u_err_last_msg();
  EXPECT_EQ(gio_test::first_difference(bytes("top.sch"), sch1), "same");
  EXPECT_EQ(gio_test::first_difference(bytes("top.lib"), lib1), "same");
  EXPECT_TRUE(gio_test::orcad_warnings().empty()) << testing::PrintToString(gio_test::orcad_warnings());
}

INSTANTIATE_TEST_SUITE_P(Variants, RoundTrip, ::testing::Values(16, 32),
                         [](const auto& info) { return "bits" + std::to_string(info.param); });

using gio_test::Orcad;

TEST_F(Orcad, A16BitSchematicWrittenAs32BitAndBackIsTheSameDrawing) {
  files(everything(16));
  lmf(kGates);
  gio_drawing_handle first = imported("top.sch");
  const std::string original = dump(first);
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "on");
  ASSERT_EQ(write(first), 0) << ged_u_err_last_msg();
  gio_drawing_handle wide = imported("top.sch");
  EXPECT_EQ(gio_db_get_file_version(wide), 6);
  EXPECT_EQ(dump(wide), original);
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "off");
  ASSERT_EQ(write(wide), 0) << ged_u_err_last_msg();
  EXPECT_EQ(dump(imported("top.sch")), original);
}

// The compile ladder's OrCAD project keeps the files orcgen writes from its
// description.
TEST(OrcadFixtures, TheLaddersOrcadFilesAreThoseOfTheirDescription) {
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/1_orcad/";
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::string error;
  ASSERT_TRUE(orcgen::generate(qls_test::read_file(rung + "design.orc"), &files, &error)) << error;
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, bytes] : files) EXPECT_EQ(qls_test::read_bytes(rung + name), bytes) << name;
}

}  // namespace
