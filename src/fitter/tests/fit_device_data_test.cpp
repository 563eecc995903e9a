// The device data the fitter reads for its product-term chains and shareable
// expanders: devgen refuses, naming the part, a Basalt description whose
// allocation groups or expander figures the fitter cannot use, and writes
// the part from the description as shipped.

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
      {"a chain longer than PTAllocNum reaches", "grp      2 3 8 2 2\n", "grp      3 3 8 2 2\n",
       "part BS1064: grp row 4 is a chain of 3 macrocells; PTAllocNum 10 allows 1 to 2"},
      {"no row for a borrower that drives no pin", "grp      2 0 8 0 0\n", "",
       "part BS1064: no grp row for a chain of 2 macrocells with pin-kind mask 0"},
      {"the rows of the old description", "grp      2 0 8 0 0\ngrp      2 1 8 1 1\ngrp      2 2 8 1 1\ngrp      2 3 8 2 2\n",
       "grp      2 1 4 0 1\ngrp      3 3 2 0 2\n", "part BS1064: grp row 2 is a chain of 3 macrocells"},
      {"a pin kind beyond the last link", "grp      2 2 8 1 1\n", "grp      2 4 8 1 1\n",
       "part BS1064: grp row 3 has pin-kind mask 4 beyond its 2 links"},
      {"more output pins than links", "grp      2 3 8 2 2\n", "grp      2 3 8 2 3\n",
       "part BS1064: grp row 4 has output pins 2 to 3"},
      {"a negative count", "grp      2 1 8 1 1\n", "grp      2 1 -1 1 1\n", "part BS1064: grp row 2 has a negative count"},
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
