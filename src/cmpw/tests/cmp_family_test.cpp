// The decisions before and between stages: the synthesis device, the
// family, the timing-driven compile check, the synthesis method and the
// stack check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmp_test_support.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_family.h"
#include "mw/mw_box.h"

namespace {

using cmp_test::CompilerTest;

// The tests put chips, parts, families and settings into the fixture's project, call one decision
// function directly and then compare its result with cmp_opt, the project's settings or the
// captured output. State is held in both the project and cmp_opt, so the order of storing, reading
// the options and deciding matters.
class Family : public CompilerTest {
 protected:
  static void add_device(const char* chip, const char* part) {
    hrw_asg_add_device_option(hrw_get_project_hnode_id(), 1, 0, chip, 56, part);
  }
  static std::string stored_device() {
    const char* d = cmp_get_synthesis_device(1);
    return d != nullptr ? d : "<none>";
  }
  // The options are read last, so that cmp_opt is filled from the project after its family has
  // changed.
  static void change_family(const char* name) {
    hrw_device_family_change(hrw_get_project_tree_id(), name, 1);
    hrw_save_project_assignments(0);
    cmp_read_option_file();
  }
  std::string timing_check() {
    ::testing::internal::CaptureStdout();
    cmp_check_for_timing_compile();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Family, TheSynthesisDeviceComesFromTheChipsOrTheFamily) {
  // No usable chip: the family name.
  add_device("alpha", "AUTO");
  // Neither AUTO nor a part that does not exist names a device, so the result falls back to the
  // family, SLATE.
  add_device("beta", "NOSUCHPART");
  cmp_maintain_synthesis_device();
  EXPECT_EQ(stored_device(), "SLATE");
  // The chip that sorts first.
  add_device("zulu", "BW0610J28");
  // The chips alpha and beta are still assigned and sort before bravo, so BW0610D24 also shows
  // that chips without a usable part are passed over.
  add_device("bravo", "BW0610D24");
  EXPECT_STREQ(cmp_determine_synthesis_device(), "BW0610D24");
  // The chip named after the design, even when others sort earlier.
  add_device("top", "LM0896J84");
  cmp_maintain_synthesis_device();
  EXPECT_EQ(stored_device(), "LM0896J84");
}

TEST_F(Family, StableSynthesisKeepsALookUpTableDeviceOfTheFamily) {
  change_family("LOOM");
  // The stored device differs on purpose from the part of the chip top: G100 afterwards means it
  // was kept, J84 that it was determined again.
  cmp_set_synthesis_device(1, "LM0896G100");
  add_device("top", "LM0896J84");
  ge_put_prj_cfg("MAINTAIN_STABLE_SYNTHESIS", "ON");
  cmp_maintain_synthesis_device();
  EXPECT_EQ(stored_device(), "LM0896G100");
  ge_put_prj_cfg("MAINTAIN_STABLE_SYNTHESIS", "OFF");
  cmp_maintain_synthesis_device();
  EXPECT_EQ(stored_device(), "LM0896J84");
}

TEST_F(Family, AnIniOverrideIsSeenByTheToolsButNotStored) {
  cmp_set_synthesis_device(1, "BW0610D24");
  hrw_save_project_assignments(0);
  ge_put_cfg("NI_FORCE_PART", "BW0610J28");
  EXPECT_STREQ(cmp_get_synthesis_device(0), "BW0610J28");
  EXPECT_EQ(stored_device(), "BW0610D24");
  ge_put_cfg("NI_FORCE_PART", nullptr);
  EXPECT_STREQ(cmp_get_synthesis_device(0), "BW0610D24");
}

TEST_F(Family, ALookUpTableProjectWithRequirementsTurnsTheTimingSnfOn) {
  change_family("WEAVE");
  ge_put_prj_cfg("COMPILER_SNF", "OFF");
  cmp_read_option_file();
  // Set after the options were read, so that the read cannot replace the requirement.
  std::snprintf(cmp_opt.default_tpd, sizeof cmp_opt.default_tpd, "20ns");
  std::string out = timing_check();
  EXPECT_EQ(cmp_opt.has_timing_requirements, 1);
  EXPECT_EQ(cmp_opt.do_timing_snf, 1);
  EXPECT_STREQ(ge_get_prj_cfg("COMPILER_SNF"), "ON");
  EXPECT_NE(out.find("was turned on"), std::string::npos) << out;
  // The first check already switched the extractor on, so the second one reports the check itself
  // instead of the switch.
  out = timing_check();
  EXPECT_NE(out.find("checks the timing requirements"), std::string::npos) << out;
  // The 20ns requirement is still in the record; ignoring the assignments alone takes the flag
  // back to 0.
  cmp_opt.ignore_timing_assignments = 1;
  timing_check();
  EXPECT_EQ(cmp_opt.has_timing_requirements, 0);
}

TEST_F(Family, AProductTermProjectDoesNotCheckTimingRequirements) {
  cmp_read_option_file();
  std::snprintf(cmp_opt.default_fmax, sizeof cmp_opt.default_fmax, "50MHz");
  const std::string out = timing_check();
  EXPECT_EQ(cmp_opt.has_timing_requirements, 0);
  EXPECT_NE(out.find("Timing requirements are not checked"), std::string::npos) << out;
}

TEST_F(Family, TheSynthesisMethodByFamilyAndSetting) {
  struct Case {
    int family;
    const char* setting;
    int mls;
  };
  // Family 2 follows the setting, in either letter case. Family 3 stays at 0 even with ON, while
  // 16 and 6 give 1 even with OFF.
  const Case cases[] = {{2, "OFF", 0}, {2, "off", 0}, {2, "ON", 1}, {3, "ON", 0}, {16, "OFF", 1}, {6, "OFF", 1}};
  for (const Case& c : cases) {
    hrw_acf_set_variable(hrw_get_project_hnode_id(), 1, 0, 84, c.setting);
    hrw_save_project_assignments(0);
    cmp_opt.family = c.family;
    cmp_compute_use_mls();
    EXPECT_EQ(cmp_use_mls, c.mls) << c.family << " " << c.setting;
  }
}

TEST_F(Family, TheCurrentFamilyIsTheProjectsFamily) {
  cmp_opt.family = 2;
  cmp_set_current_family(16, 0);
  EXPECT_EQ(cmp_opt.family, 16);
  char name[33] = "";
  hrw_get_device_family(hrw_get_project_tree_id(), name, sizeof name);
  EXPECT_STREQ(name, "WEAVE");
  ge_put_cfg("FAMILY", nullptr);
}

// A project whose family went (unset, or a name no family has) after a
// compile on another family: the current family follows it, the project's
// family stays as it was written, and no internal error is raised.
TEST_F(Family, AFamilyThatIsGoneOrUnknownChangesNothingInTheHierarchy) {
  // Static, so that the hook's lambda can reach it without a capture; it therefore outlives the
  // test body and is cleared before use.
  static std::vector<std::string> boxes;
  boxes.clear();
  const MwMessageBoxHook before = MwSetMessageBoxHook([](HWND, LPCSTR text, LPCSTR, UINT) {
    boxes.emplace_back(text);
    return IDOK;
  });
  for (const int family : {0, ge_mode_family_of_family_name(GE_FRONT_END_MODE, "NOSUCHFAMILY")}) {
    SCOPED_TRACE(family);
    // Set again in every round, so that both values are tried as a change away from family 16.
    cmp_opt.family = 16;
    cmp_set_current_family(family, 0);
    EXPECT_EQ(cmp_opt.family, family);
    // The streamed boxes.front() is evaluated only if the expectation fails, which means that the
    // vector has an element.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
  }
  MwSetMessageBoxHook(before);
}

TEST_F(Family, TheVerifySettingAndTheStack) {
  ge_put_prj_cfg("CMP_VERIFY_SNFS", "1");
  cmp_check_verify();
  EXPECT_EQ(cmp_do_verify, 1);
  // Removing the setting must bring the flag back to 0, not leave the 1 of the previous check.
  ge_put_prj_cfg("CMP_VERIFY_SNFS", nullptr);
  cmp_check_verify();
  EXPECT_EQ(cmp_do_verify, 0);
  EXPECT_EQ(cmp_check_stackavail(), 0);
}

}  // namespace
