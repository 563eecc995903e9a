// The routing selects of a Slate part lie in a region of their own after
// the arrays, never in a LAB's product terms: a design placed in LAB B
// compiles, with the installed program, to a JEDEC file in which every fuse
// of LAB A's array is erased.  The file is read through the DAF's JEDEC
// groups alone (LAB A's group: one line of pt_wls fuses per row slot).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/prog_file_readers.h"
#include "genlib/ge_daf.h"
#include "genlib/ge_devio.h"
#include "support/qls_testutil.h"

namespace {

struct SlateChip {
  const char* part;
  const char* generic;
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const SlateChip& s, std::ostream* out) { *out << s.part; }

class SlateArrays : public ::testing::TestWithParam<SlateChip> {};

INSTANTIATE_TEST_SUITE_P(Parts, SlateArrays,
                         ::testing::Values(SlateChip{"SL2064J68", "SL2064"}, SlateChip{"SL2128J84", "SL2128"}),
                         [](const auto& info) { return std::string(info.param.part); });

constexpr const char* kSlateCounter =
    "SUBDESIGN top\n(\n  clk, clrn, load, d[3..0] : INPUT;\n  q[3..0] : OUTPUT;\n)\nVARIABLE\n  c[3..0] : "
    "DFF;\n"
    "BEGIN\n  c[].clk = clk;\n  c[].clrn = clrn;\n  IF load THEN\n    c[].d = d[];\n  ELSE\n"
    "    c[].d = c[].q + 1;\n  END IF;\n  q[] = c[].q;\nEND;\n";

TEST_P(SlateArrays, ADesignInLabBProgramsNoFuseOfLabA) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), kSlateCounter);
  qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + GetParam().part +
                                                ";\n\t|c0 : LOCATION = LC17;\n\t|c1 : LOCATION = LC18;\n"
                                                "\t|c2 : LOCATION = LC19;\n\t|c3 : LOCATION = LC20;\nEND;\n");
  std::string out;
  ASSERT_EQ(qls_test::run_command("cd '" + dir.path() + "' && '" + qls_test::bin_dir() + "/quellis' -c top </dev/null 2>&1",
                                  &out),
            0)
      << out;
  const prog_files::Jedec jed = prog_files::read_jedec(qls_test::read_file(dir.file("top.jed")));
  ASSERT_EQ(jed.error, "");

  std::vector<std::uint8_t> bytes;
  daf_record daf{};
  ASSERT_TRUE(ge_dev_load_file(qls_test::bin_dir() + "/" + GetParam().generic + ".daf", bytes));
  ASSERT_EQ(ge_read_daf(bytes.data(), bytes.size(), &daf, 0), GE_DAF_OK);
  const daf_bit_jed_conv g = daf.bit_jed_conv[1];
  const int row_slots = daf.hdr.wl_offset, word_lines = daf.hdr.pt_wls;
  ge_free_daf(&daf);
  ASSERT_EQ(g.num_strands, row_slots);
  ASSERT_EQ(g.num_bits, word_lines);
  int programmed = 0;
  for (int s = 0; s < g.num_strands; ++s)
    for (int k = 0; k < g.num_bits; ++k) {
      const long f = g.jed_array_baseaddr + static_cast<long>(s) * g.jed_strand_offset + static_cast<long>(k) * g.jed_array_offset;
      ASSERT_LT(f, static_cast<long>(jed.fuses.size()));
      if (jed.fuses[static_cast<std::size_t>(f)] == 0 && programmed++ == 0)
        ADD_FAILURE() << "LAB A's row " << s << ", word line " << k << " is programmed";
    }
  EXPECT_EQ(programmed, 0);
  // The counter itself is in the file: LAB B's group has programmed fuses.
  EXPECT_NE(std::count(jed.fuses.begin(), jed.fuses.end(), 0), 0);
}

}  // namespace
