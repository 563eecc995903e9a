// Designs compiled by the program as a debug run through logic synthesis
// (the database file written, the partitioner not run), read back, and
// given to the partitioner: its model, dumped to <design>.AP1, equals the
// golden beside the fixture, and is the same byte for byte when built a
// second time and when the project is compiled again in another folder.
// QLS_UPDATE_GOLDEN=1 rewrites the goldens.

#include <unistd.h>

#include <cstdlib>

#include "mpp_testenv.h"

namespace {

struct Fixture {
  const char* name;
  int family;
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Fixture& f, std::ostream* out) { *out << f.name; }

std::string fixture_file(const char* fixture, const char* file) {
  return qls_test::source_dir() + "/src/mpp/tests/data/" + fixture + "/" + file;
}

class MppFixture : public mpp_test::Env, public testing::WithParamInterface<Fixture> {
 protected:
  MppFixture() : Env(GetParam().family) {}

  // Compiles the fixture's sources in `dir` and reads the database back.
  void compile_in(const std::string& dir) {
    compile_project(dir, qls_test::read_file(fixture_file(GetParam().name, "top.tdf")),
                    qls_test::read_file(fixture_file(GetParam().name, "top.acf")));
  }

  // The partitioner's model of the database and its dump.
  std::string model_dump(const std::string& dir) {
    free_model();
    mpp_test::messages().clear();
    mpp_init();
    for (const auto& m : mpp_test::messages()) {
      const char kind = static_cast<char>(m.id >> 24);
      EXPECT_TRUE(kind == 'M' || kind == 'D') << m.text;
    }
    EXPECT_GT(mpp_cell_count, 0);
    mpp_debug_dump_cell_list(1);
    return qls_test::read_file(dir + "/top.AP1");
  }
};

TEST_P(MppFixture, TheModelOfTheSynthesizedDesignIsItsGoldenAndTheSameEveryTime) {
  ASSERT_EQ(mpp_dump_debug, 0);
  compile_in(dir_.path());
  auto_devices_of_family();
  const std::string dump = model_dump(dir_.path());
  const std::string golden = fixture_file(GetParam().name, "top.AP1");
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, dump);
  EXPECT_EQ(dump, qls_test::read_file(golden));
  EXPECT_EQ(model_dump(dir_.path()), dump) << "built a second time";
  {
    qls_test::TempDir copy;
    compile_in(copy.path());
    ASSERT_EQ(chdir(copy.path().c_str()), 0);
    const std::string again = model_dump(copy.path());
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    EXPECT_EQ(again, dump) << "compiled in another folder";
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, MppFixture,
                         testing::Values(Fixture{"ridge_counter", ls_test::kRidge}, Fixture{"slate_shift", ls_test::kSlate},
                                         Fixture{"basalt_logic", ls_test::kBasalt}, Fixture{"ridge_fsm", ls_test::kRidge}),
                         [](const testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

}  // namespace
