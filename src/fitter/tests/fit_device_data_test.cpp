// The device data the fitter reads for its product-term chains and shareable
// expanders: devgen refuses, naming the part, a Basalt description whose
// allocation groups or expander figures the fitter (or the assembler) cannot
// use: borrowing no record steers, expander positions allocation never frees
// or no record tells from a sum term; and it writes the part from the
// description as shipped.

#include <gtest/gtest.h>

#include <string>

#include "support/qls_testutil.h"

namespace {

TEST(FitDeviceData, DevgenRefusesGroupsAndExpandersTheFitterCannotUse) {
  const std::string original = qls_test::read_file(qls_test::source_dir() + "/data/devices/basalt_bs1064.dev");
  struct Case {
    const char* what;
    const char* line;         // a line of the shipped description
    const char* replacement;  // what takes its place
    const char* complaint;    // "" when devgen writes the part
  } cases[] = {
      {"as shipped", "", "", ""},
      {"borrowing chains of two macrocells", "PTAllocNum 5", "PTAllocNum 10",
       "part BS1064: PTAllocNum 10 lends product terms to a neighbour, which no record of a Basalt macrocell steers"},
      {"allocation rows", "databits 8\n", "grp      2 0 8 0 0\ngrp      2 1 8 1 1\ndatabits 8\n",
       "part BS1064: grp and pattern rows describe borrowing chains"},
      {"no expander position", "0 0 0 0 1 1\n", "0 0 0 0 0 0\n",
       "part BS1064: ExpPlacement places expanders on macrocells, but the pterm table gives a macrocell no expander "
       "position (type 15)"},
      {"two expander positions for one expander a macrocell", "0 0 0 0 1 1\n", "0 0 0 0 1 2\n",
       "part BS1064: the pterm table gives a macrocell 2 expander positions (type 15), and MaxExp / cells is 1"},
      {"an expander outside the sum", "0 0 0 0 1 1\n", "0 0 0 0 0 1\n",
       "part BS1064: the expander position P0 lies outside the sum (P1 to P5) or every control range"},
      {"no record for the expander position", "arch1    11 ", "arch1    ",
       "part BS1064: no record (type 11) tells the expander at P1 from a sum term"},
      {"chip expanders unlike the LABs'", "TotalExpNum 64", "TotalExpNum 60",
       "part BS1064: TotalExpNum 60 differs from 64 macrocells at 1 each"},
      {"a LAB's expanders not whole per macrocell", "MaxExp 16", "MaxExp 12",
       "part BS1064: MaxExp 12 is not a whole number per macrocell"},
      {"expanders placed where there are none", "TotalExpNum 64 MaxExp 16", "TotalExpNum 0 MaxExp 0",
       "part BS1064: ExpPlacement places expanders but the part has none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string altered = original;
    if (c.line[0] != '\0') {
      const std::size_t at = altered.find(c.line);
      ASSERT_NE(at, std::string::npos) << c.line;
      altered.replace(at, std::string(c.line).size(), c.replacement);
    }
    qls_test::TempDir dir;
    std::string log;
    const int status = qls_test::run_devgen(dir, altered, &log);
    if (c.complaint[0] == '\0') {
      EXPECT_EQ(status, 0) << log;
      EXPECT_TRUE(qls_test::file_exists(dir.file("BS1064.ddf")));
    } else {
      EXPECT_NE(status, 0);
      EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
      EXPECT_FALSE(qls_test::file_exists(dir.file("BS1064.ddf"))) << "nothing is written";
    }
  }
}

}  // namespace
