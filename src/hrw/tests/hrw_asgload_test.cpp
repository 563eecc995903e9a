// Loading a project's assignments when it is loaded and the compiler's copy
// when it becomes current.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "acf/acf.h"
#include "bak/bak.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asgload.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "support/qls_testutil.h"

namespace {

constexpr int kDeviceFamily = 91;
constexpr int kExplicitFamily = 190;
constexpr int kSourceIni = 3;
constexpr int kSourcePrb = 6;

// Families SLATE (2) and BASALT (10); S1 and S2 are offered for automatic
// selection, SX is not.
const char* const kParts =
    "5\n"
    "SLATE - - 0 0 - 0 0 0 0 1 0 2\n"
    "BASALT - - 0 0 - 0 0 0 0 1 0 10\n"
    "S1 GS - 7 1 S1 0 0 1 1 0 0 2\n"
    "SX GS - 7 1 SX 0 0 1 0 0 0 2\n"
    "S2 GS - 7 1 S2 0 0 1 1 0 0 2\n";

class AsgLoadTest : public ::testing::Test {
 protected:
  // Loading converts old projects with the old-project conversion, as in
  // the program.
  void SetUp() override {
    old_converter_ =
        hrw_set_old_project_converter({bak_convert_old_ini, bak_convert_old_project, bak_convert_old_fit});
    ASSERT_EQ(ge_parse_part_and_family_info(kParts, std::strlen(kParts)), 1);
  }
  void TearDown() override {
    hrw_set_old_project_converter(old_converter_);
    release_projects();
    ge_free_part_and_family_info();
  }
  static void release_projects() {
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  }
  // Makes the design top.tdf of the temporary directory the current project.
  hrw_hnode_id open(const std::string& acf = "", bool with_acf = false) {
    qls_test::write_file(dir_.file("top.tdf"), "x\n");
    if (with_acf) qls_test::write_file(dir_.file("top.acf"), acf);
    EXPECT_EQ(hrw_project_change(dir_.file("top.tdf").c_str()), 1);
    return hrw_get_project_hnode_id();
  }
  static std::string variable(hrw_hnode_id node, int kind, int id) {
    char text[256] = "";
    hrw_acf_get_variable(node, kind, 0, id, nullptr, text, sizeof text);
    return text;
  }
  static int count_auto_devices(hrw_hnode_id node) {
    int n = 0;
    for (const void* r = hrw_asg_get_next_auto_device(nullptr, node, 1, 0, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                                      nullptr, nullptr, 0);
         r != nullptr; r = hrw_asg_get_next_auto_device(r, node, 1, 0, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                                        nullptr, nullptr, 0))
      ++n;
    return n;
  }
  std::string acf() const { return qls_test::read_file(dir_.file("top.acf")); }
  // The .acf assignments of a source.
  static int count_of_source(hrw_hnode_id node, int source) {
    int n = 0;
    for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
      acf_assignment_info key{};
      key.file_types = ACF_FILE_ACF;
      key.section_type = section;
      key.source = source;
      while (acf_get_next_assignment(node, &key) != nullptr) ++n;
    }
    return n;
  }

  qls_test::TempDir dir_;
  hrw_old_project_converter old_converter_{};
};

TEST_F(AsgLoadTest, ANewDesignGetsTheDefaultsAndAWrittenAcf) {
  const std::string family = "SLATE";
  ge_put_cfg("FAMILY", "SLATE");
  const hrw_hnode_id top = open();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(variable(top, 1, kDeviceFamily), family);
  EXPECT_EQ(variable(top, 1, kExplicitFamily), "0");
  EXPECT_GT(count_auto_devices(top), 0);
  const std::string golden =
      qls_test::read_file(qls_test::source_dir() + "/src/hrw/tests/data/new_project.acf");
  EXPECT_EQ(acf(), golden);
}

TEST_F(AsgLoadTest, TheFamilyComesFromTheAcfTheIniOrTheDefault) {
  const std::string fallback = "SLATE";  // the family of code 2
  const std::string other = "BASALT";
  struct Case {
    const char* ini;         // [system] FAMILY before loading, null: none
    const char* acf_family;  // DEVICE_FAMILY in the .acf, null: none
    std::string want;        // DEVICE_FAMILY after loading
    std::string ini_after;
  } cases[] = {
      {other.c_str(), nullptr, other, other},          // the ini names the family
      {"NO_SUCH_FAMILY", nullptr, fallback, fallback},  // a bad key is replaced by the default
      {nullptr, nullptr, fallback, fallback},
      {nullptr, other.c_str(), other, ""},              // the .acf's own family wins
  };
  for (const Case& c : cases) {
    release_projects();
    ge_put_cfg("FAMILY", c.ini);
    std::string text;
    if (c.acf_family != nullptr)
      text = std::string("GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = ") + c.acf_family +
             ";\nEND;\n";
    const hrw_hnode_id top = open(text, c.acf_family != nullptr);
    EXPECT_EQ(variable(top, 1, kDeviceFamily), c.want) << c.want;
    const char* key = ge_get_cfg("FAMILY");
    EXPECT_EQ(std::string(key != nullptr ? key : ""), c.ini_after) << c.want;
    std::remove(dir_.file("top.acf").c_str());
  }
}

TEST_F(AsgLoadTest, ACorruptAcfIsNeverOverwritten) {
  const std::string corrupt = "CHIP top\nBEGIN\n\tthis is ! not an assignment\n";
  const hrw_hnode_id top = open(corrupt, true);
  ASSERT_NE(top, nullptr);
  EXPECT_NE(acf_get_corrupt_flag(top), 0);
  hdb_project_free(hdb_current_project());
  EXPECT_EQ(acf(), corrupt);
}

TEST_F(AsgLoadTest, AnOldProjectWhoseConversionFailsOpensWithoutItAndWritesNoAcf) {
  // The settings file converts; the probe file's second line has a type no
  // release knew, after its first line was converted.
  const std::string ini = "[PROJECT]\nCOMPILER_REPORT = 1,1,1,1\n";
  const std::string prb = "PROBE p1 a\nNO_SUCH_TYPE x y\n";
  qls_test::write_file(dir_.file("top.ini"), ini);
  qls_test::write_file(dir_.file("top.prb"), prb);
  const hrw_hnode_id top = open();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(count_of_source(top, kSourceIni) + count_of_source(top, kSourcePrb), 0);
  hdb_project_write_and_free(hdb_current_project());
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.acf")));
  EXPECT_EQ(qls_test::read_file(dir_.file("top.ini")), ini);
  EXPECT_EQ(qls_test::read_file(dir_.file("top.prb")), prb);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.ink")) || qls_test::file_exists(dir_.file("top.prk")));

  // Mended, the next load converts it.
  qls_test::write_file(dir_.file("top.prb"), "PROBE p1 a\n");
  const hrw_hnode_id again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_GT(count_of_source(again, kSourceIni), 0);
  EXPECT_EQ(count_of_source(again, kSourcePrb), 1);
  EXPECT_NE(acf().find("PROBE = p1 {prb};"), std::string::npos) << acf();
  EXPECT_EQ(qls_test::read_file(dir_.file("top.ink")), ini);
}

TEST_F(AsgLoadTest, TheCompilerSeesTheAcfAndTheLastFit) {
  qls_test::write_file(dir_.file("top.fit"), "CHIP top\nBEGIN\n\tDEVICE = first;\nEND;\n");
  const hrw_hnode_id top = open("PROBES\nBEGIN\n\t|a : PROBE = pa;\nEND;\n", true);
  const hrw_hnode_id compiler = hrw_get_compiler_hnode_id();
  char probe[64] = "";
  hrw_asg_get_next_probe(nullptr, compiler, 1, 0, "|a", nullptr, nullptr, nullptr, 0, probe, sizeof probe);
  EXPECT_STREQ(probe, "pa");  // kind 1 on the compiler's node is its copy (16)
  char device[64] = "";
  hrw_asg_get_next_device_option(nullptr, compiler, 4, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                 device, sizeof device);
  EXPECT_STREQ(device, "first");
  // Becoming current again loads nothing a second time.
  qls_test::write_file(dir_.file("top.fit"), "CHIP top\nBEGIN\n\tDEVICE = second;\nEND;\n");
  ASSERT_EQ(hrw_project_change(dir_.file("top.tdf").c_str()), 1);
  hrw_asg_get_next_device_option(nullptr, compiler, 4, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                 device, sizeof device);
  EXPECT_STREQ(device, "first");
  EXPECT_EQ(hrw_get_project_hnode_id(), top);
}

}  // namespace
