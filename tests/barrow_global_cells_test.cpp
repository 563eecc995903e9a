// `quellis -c` on the 48-macrocell Barrow part (BW0948J68) for designs
// whose signals reach other LABs through global cells: a comparator whose
// inputs feed every LAB, a shift register and wide sums.  Each compiles
// with status 0 and writes its programming file; the fitter puts every
// global cell on the pin of one of its LAB's global cells, so that its
// own check never stops the compile with an internal error.

#include <gtest/gtest.h>

#include <string>

#include "support/qls_testutil.h"

namespace {

struct Design {
  const char* name;
  const char* text;
};

const Design kDesigns[] = {
    {"comparator", "SUBDESIGN comparator\n(\n  a[7..0], b[7..0] : INPUT;\n  eq : OUTPUT;\n)\nBEGIN\n  eq = a[] == b[];\nEND;\n"},
    {"shifter",
     "SUBDESIGN shifter\n(\n  clk, din : INPUT;\n  q[7..0] : OUTPUT;\n)\nVARIABLE\n  r[7..0] : DFF;\nBEGIN\n"
     "  r[].clk = clk;\n  r[0].d = din;\n  r[7..1].d = r[6..0].q;\n  q[] = r[].q;\nEND;\n"},
    {"sums",
     "SUBDESIGN sums\n(\n  a[11..0] : INPUT;\n  y[3..0] : OUTPUT;\n)\nBEGIN\n"
     "  y0 = a0 & a1 # a2 & a3 # a4 & a5 # a6 & a7 # a8 & a9 # a10 & a11 # a0 & a3 # a1 & a4 # a2 & a5 # a6 & a9;\n"
     "  y1 = a0 & !a1 # a2 & !a3 # a4 & !a5 # a6 & !a7 # a8 & !a9 # a10 & !a11 # !a0 & a3 # !a1 & a4 # a8 & a11;\n"
     "  y2 = a0 $ a1 $ a2 $ a3 $ a4 $ a5;\n  y3 = a6 $ a7 $ a8 $ a9 $ a10 $ a11;\nEND;\n"},
};

TEST(BarrowGlobalCells, DesignsReachingSeveralLabsCompile) {
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.name);
    qls_test::TempDir dir;
    const std::string name = d.name;
    qls_test::write_file(dir.file(name + ".tdf"), d.text);
    qls_test::write_file(dir.file(name + ".acf"),
                         "CHIP " + name +
                             "\nBEGIN\n\tDEVICE = BW0948J68;\nEND;\n\n"
                             "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = BARROW;\nEND;\n");
    const qls_test::Outcome r = qls_test::run_quellis(dir, "-c " + name);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Project compilation was successful: 0 errors"), std::string::npos) << r.out;
    EXPECT_TRUE(qls_test::file_exists(dir.file(name + ".pof")));
  }
}

}  // namespace
