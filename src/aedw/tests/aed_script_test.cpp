// The floorplan model driven by scripts (tests/scripts/*.asc): each
// script's printout, with the .acf after every edit, is compared with its
// golden text (.out).  QLS_UPDATE_GOLDEN=1 rewrites the goldens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "aedw/tests/support/aed_script.h"
#include "support/qls_testutil.h"

namespace {

std::string scripts_dir() { return qls_test::source_dir() + "/src/aedw/tests/scripts"; }

std::vector<std::string> scripts() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(scripts_dir()))
    if (e.path().extension() == ".asc") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Script : public ::testing::TestWithParam<std::string> {};

TEST_P(Script, PrintsItsGolden) {
  const std::string base = scripts_dir() + "/" + GetParam();
  const std::string printed = aed_test::run_script(qls_test::read_file(base + ".asc"));
  const char* update = std::getenv("QLS_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") qls_test::write_file(base + ".out", printed);
  EXPECT_EQ(printed, qls_test::read_file(base + ".out"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, Script, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
