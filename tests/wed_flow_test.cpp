// Flows of the waveform document model as scripts: tests/wed/NAME.wsc runs
// in a fresh directory; its printout must equal NAME.out, and when NAME.scf
// exists the channel file NAME.scf that the script saved must equal it byte
// for byte.  QLS_UPDATE_GOLDEN=1 rewrites the golden files instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
#include "support/qls_wed_script.h"

namespace fs = std::filesystem;

namespace {

fs::path script_dir() { return fs::path(qls_test::source_dir()) / "tests" / "wed"; }

std::vector<std::string> scripts() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(script_dir()))
    if (e.path().extension() == ".wsc") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class WedFlow : public ::testing::TestWithParam<std::string> {};

TEST_P(WedFlow, PrintoutAndFileEqualTheirGoldens) {
  const std::string name = GetParam();
  qls_test::TempDir dir;
  const fs::path base = script_dir() / name;
  const std::string printout =
      qls_test::run_wed_script(qls_test::read_file(base.string() + ".wsc"), dir.path());
  const bool update = std::getenv("QLS_UPDATE_GOLDEN") != nullptr;
  const std::string saved = dir.file(name + ".scf");
  if (update) {
    qls_test::write_file(base.string() + ".out", printout);
    if (qls_test::file_exists(saved)) qls_test::write_bytes(base.string() + ".scf", qls_test::read_bytes(saved));
    return;
  }
  EXPECT_EQ(printout, qls_test::read_file(base.string() + ".out"));
  if (qls_test::file_exists(base.string() + ".scf")) {
    ASSERT_TRUE(qls_test::file_exists(saved)) << saved;
    EXPECT_EQ(qls_test::read_bytes(saved), qls_test::read_bytes(base.string() + ".scf"));
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, WedFlow, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
