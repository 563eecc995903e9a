// The conversion adders: chip specifications, devices and their options,
// logic options, timing requirements and project settings with the old
// names and values they rewrite, skip or replace.

#include <gtest/gtest.h>

#include <string>

#include "bak_test_support.h"
#include "hrw/hrw_asg_style.h"

namespace {

using bak_test::ConversionTest;
using bak_test::lines_with;

// Each test starts with an open project and a run already begun as BAK_SOURCE_PRB, so what the
// adders write is tagged {prb}. Assignments seeded by hand under another source, such as
// BAK_SOURCE_INI, stay out of converted().
class Adders : public ConversionTest {
 protected:
  // The order matters: the base prepares the test first, then the project is opened, and only then
  // can a run start on it.
  void SetUp() override {
    ConversionTest::SetUp();
    open();
    start_run(BAK_SOURCE_PRB);
  }
  // The assignments tagged "prb".
  std::string converted() const { return lines_with(dump(), "{prb}"); }
  // The name starts out empty, so a lookup that writes nothing gives "" and not stray bytes.
  std::string family() const {
    char name[64] = "";
    hrw_get_device_family(root(), name, sizeof name);
    return name;
  }
};

TEST_F(Adders, ChipSpecificationsNameChipAndLocation) {
  struct Case {
    const char* spec;
    const char* assignment;
  };
  // A specification is chip@place. With nothing before the @ the chip is the project's, "top";
  // with no @ at all the node is only tied to the chip, as LOCATION = ANY. LC and MC numbers are
  // logic cells and both come out as LC, so @MC12 gives LC12, while another place is a pin in
  // capitals.
  const Case cases[] = {
      {"@12", "CHIP top | |a | PIN = 12 {prb}\n"},
      {"@lc5", "CHIP top | |a | LOCATION = LC5 {prb}\n"},
      {"@MC12", "CHIP top | |a | LOCATION = LC12 {prb}\n"},
      {"@m12", "CHIP top | |a | PIN = M12 {prb}\n"},  // an M not followed by C stays
      {"ctl@44", "CHIP ctl | |a | PIN = 44 {prb}\n"},
      {"ctl", "CHIP ctl | |a | LOCATION = ANY {prb}\n"},
  };
  for (const Case& c : cases) {
    // The rows share one project, and converted() is compared whole, so the store must be emptied
    // before each row. The found flag goes back to false with it, as at the start of a source that
    // has added nothing yet.
    hrw_acf_clear_file(root(), ACF_FILE_ACF, 0);
    bak_ctx.found = false;
    EXPECT_EQ(bak_add_chip_assign(c.spec, "a"), 1) << c.spec;
    EXPECT_EQ(converted(), c.assignment) << c.spec;
  }
}

TEST_F(Adders, AChipAssignmentReplacesTheNodesEarlierOneOfTheSameKind) {
  EXPECT_EQ(bak_add_chip_assign("ctl@4", "a"), 1);
  EXPECT_EQ(bak_add_chip_assign("ctl@7", "a"), 1);
  // PIN and LOCATION are two kinds: pin 7 replaced pin 4, but LC2 is added beside pin 7 and does
  // not remove it.
  EXPECT_EQ(bak_add_chip_assign("ctl@lc2", "a"), 1);
  EXPECT_EQ(converted(), "CHIP ctl | |a | LOCATION = LC2 {prb}\nCHIP ctl | |a | PIN = 7 {prb}\n");
}

TEST_F(Adders, TheDefaultChipTakesTheNameOfTheFirstDevice) {
  EXPECT_EQ(bak_add_chip_assign("@3", "a"), 1);
  EXPECT_EQ(bak_add_chip_assign("@lc4", "b"), 1);
  // The device has to come after the two nodes: they were filed under "top" for want of a chip
  // name, and this call moves both to mychip.
  EXPECT_EQ(bak_set_device("mychip", BAK_VAR_DEVICE, "BW0610J28"), 1);
  EXPECT_EQ(converted(),
            "CHIP mychip |  | DEVICE = BW0610J28 {prb}\n"
            "CHIP mychip | |a | PIN = 3 {prb}\n"
            "CHIP mychip | |b | LOCATION = LC4 {prb}\n");
  // The part's family became the project's.
  EXPECT_EQ(family(), "BARROW");
}

TEST_F(Adders, DeviceValues) {
  struct Case {
    const char* value;
    const char* assignment;
  };
  // DEFAULT and an empty value succeed but write nothing. The last row loses its ES ending and is
  // put in capitals. Keep it last, since the check after the loop expects the family that this row
  // sets.
  const Case cases[] = {
      {"AUTO", "CHIP c |  | DEVICE = AUTO {prb}\n"},
      {"DEFAULT", ""},
      {"", ""},
      {"lm0896j84es", "CHIP c |  | DEVICE = LM0896J84 {prb}\n"},  // the engineering sample's part
  };
  for (const Case& c : cases) {
    hrw_acf_clear_file(root(), ACF_FILE_ACF, 0);
    bak_ctx.found = false;
    const std::string before = family();
    EXPECT_EQ(bak_set_device("c", BAK_VAR_DEVICE, c.value), 1) << c.value;
    EXPECT_EQ(converted(), c.assignment) << c.value;
    // Only a real part may change the family; AUTO, DEFAULT and an empty value must leave it as it
    // was before the call.
    if (std::string(c.value) != "lm0896j84es") {
      EXPECT_EQ(family(), before) << c.value;
    }
  }
  EXPECT_EQ(family(), "LOOM");
}

TEST_F(Adders, TheFirstValueOfADeviceOptionStaysButANewDeviceReplacesTheOld) {
  // Options and the device follow opposite rules. SECURITY = ON is kept when OFF comes later, but
  // BW0610J28 takes the place of BW0610D24. Called without a value, the name itself is the device.
  EXPECT_EQ(bak_add_device("c", "SECURITY", "ON"), 1);
  EXPECT_EQ(bak_add_device("c", "SECURITY", "OFF"), 1);
  EXPECT_EQ(bak_add_device("c", "TURBO", "ON"), 1);  // the old keyword of TURBO_BIT
  EXPECT_EQ(bak_add_device("c", "BW0610D24"), 1);
  EXPECT_EQ(bak_add_device("c", "BW0610J28"), 1);
  // A name that is no device option is a logic option of the chip's name.
  EXPECT_EQ(bak_add_device("c", "SLOW", "ON"), 1);
  EXPECT_EQ(converted(),
            "CHIP c |  | DEVICE = BW0610J28 {prb}\n"
            "CHIP c |  | SECURITY = ON {prb}\n"
            "CHIP c |  | TURBO_BIT = ON {prb}\n"
            "LOGIC_OPTIONS | |c | SLOW_SLEW_RATE = ON {prb}\n");
}

TEST_F(Adders, LogicOptionValues) {
  struct Case {
    const char* name;
    const char* value;
    const char* assignment;
  };
  // Names are matched in any case and old ones are rewritten, as casc to CASCADE_CHAIN. For the
  // two chain options on becomes auto and OFF becomes manual; other options keep on as it is. Any
  // leading part of DEFAULT, down to D, counts as a default and writes nothing, and so do DEFAULTS
  // and an empty value.
  const Case cases[] = {
      {"CARRY_CHAIN", "on", "LOGIC_OPTIONS | |n | CARRY_CHAIN = auto {prb}\n"},
      {"casc", "OFF", "LOGIC_OPTIONS | |n | CASCADE_CHAIN = manual {prb}\n"},
      {"CARRY_CHAIN", "ignore", "LOGIC_OPTIONS | |n | CARRY_CHAIN = ignore {prb}\n"},
      {"pterm_alloc", "on", "LOGIC_OPTIONS | |n | PARALLEL_EXPANDERS = on {prb}\n"},
      {"SLOW", "def", ""},
      {"SLOW", "D", ""},
      {"SLOW", "", ""},
      {"SLOW", "DEFAULT", ""},
      {"SLOW", "DEFAULTS", ""},
      {"OPTIMIZATION", "3", ""},  // a project setting, and never written
      {"XOR", "maybe", ""},        // a value the option does not take
      {"NO_SUCH_OPTION", "on", ""},
  };
  for (const Case& c : cases) {
    hrw_acf_clear_file(root(), ACF_FILE_ACF, 0);
    bak_ctx.found = false;
    // Only a value that a known option refuses is a failure. Defaults, project settings and
    // unknown names return 1, so a conversion can go on past them.
    EXPECT_EQ(bak_add_logic_option(c.name, c.value, "n", false), std::string(c.name) == "XOR" ? 0 : 1) << c.name;
    EXPECT_EQ(converted(), c.assignment) << c.name << " = " << c.value;
  }
}

TEST_F(Adders, OldNamesNoAssignmentHasAreConversionWarnings) {
  // The warning begins with this path, so it must be set before an adder is called.
  bak_ctx.source_path = file("top.prb");
  struct Case {
    const char* name;
    const char* value;
    // The adders take different arguments; lambdas without captures bring them to this one
    // signature, so that they fit a plain function pointer.
    int (*add)(const char* name, const char* value);
    const char* warning;  // after "the old assignment "; none for a default value
  };
  const Case cases[] = {
      {"NO_SUCH_OPTION", "on", [](const char* n, const char* v) { return bak_add_logic_option(n, v, "n", false); },
       "NO_SUCH_OPTION = on is not converted: no logic option of this release has that name"},
      {"NO_SUCH_OPTION", "on", [](const char* n, const char* v) { return bak_add_device("c", n, v); },
       "NO_SUCH_OPTION = on is not converted: no logic option of this release has that name"},
      {"NO_SUCH_TIMING", "20ns", [](const char* n, const char* v) { return bak_add_timing(n, v, "n"); },
       "NO_SUCH_TIMING = 20ns is not converted: no timing requirement of this release has that name"},
      {"NO_SUCH_OPTION", "def", [](const char* n, const char* v) { return bak_add_logic_option(n, v, "n", true); },
       nullptr},
  };
  for (const Case& c : cases) {
    int result = 0;
    const std::string out = bak_test::printed([&] { result = c.add(c.name, c.value); });
    EXPECT_EQ(result, 1) << c.name;
    if (c.warning != nullptr) {
      EXPECT_NE(out.find("Warning: " + file("top.prb") + ": the old assignment " + c.warning), std::string::npos)
          << out;
    } else {
      EXPECT_EQ(out.find("is not converted"), std::string::npos) << out;
    }
    // Without its first letter the word is found whether it is printed as Internal or internal.
    EXPECT_EQ(out.find("nternal"), std::string::npos) << out;
  }
  EXPECT_EQ(converted(), "");
}

TEST_F(Adders, ALogicOptionReplacesTheSameOptionOfAnySource) {
  hrw_asg_add_logic_option(root(), ACF_FILE_ACF, BAK_SOURCE_INI, 1, "S.SLATE", 22, "ON");
  // The seeded ON belongs to the ini source, which the clearing of earlier prb assignments does
  // not touch. It goes because the same option of the same style is replaced whatever its source.
  // The last argument, true, files the option under a style and not under a node.
  EXPECT_EQ(bak_add_logic_option("SLOW", "OFF", "S.SLATE", true), 1);
  EXPECT_EQ(lines_with(dump(), "S.SLATE"), "DEFINE_LOGIC_SYNTHESIS_STYLE S.SLATE |  | SLOW_SLEW_RATE = OFF {prb}\n");
}

TEST_F(Adders, TimingRequirements) {
  struct Case {
    const char* name;
    const char* value;
    const char* assignment;
  };
  // The name is matched in any case, but the case of the value cut carries meaning: CUT gives ON
  // and cut gives OFF.
  const Case cases[] = {
      {"TIMING", "CUT", "TIMING_POINT | |n | CUT = ON {prb}\n"},
      {"timing", "cut", "TIMING_POINT | |n | CUT = OFF {prb}\n"},
      {"tpd", "20ns", "TIMING_POINT | |n | TPD = 20ns {prb}\n"},
      {"FMAX", "50MHz", "TIMING_POINT | |n | FREQUENCY = 50MHz {prb}\n"},
  };
  for (const Case& c : cases) {
    hrw_acf_clear_file(root(), ACF_FILE_ACF, 0);
    bak_ctx.found = false;
    EXPECT_EQ(bak_add_timing(c.name, c.value, "n"), 1) << c.name;
    EXPECT_EQ(converted(), c.assignment) << c.name << " = " << c.value;
  }
}

TEST_F(Adders, ProjectSettingValues) {
  struct Case {
    int variable;
    const char* value;
    const char* setting;
  };
  // A family may be given by a short name, a part number or its name with a suffix, in any case,
  // and is stored under its full name: rdg gives RIDGE and SL2064 gives SLATE.
  const Case cases[] = {
      {BAK_VAR_XNF_EMULATE_TRI_STATE_BUSES, "use_device_pins", "XNF_EMULATE_TRI_STATE_BUSES = device_pins"},
      {BAK_VAR_DEVICE_FAMILY, "rdg", "DEVICE_FAMILY = RIDGE"},
      {BAK_VAR_DEVICE_FAMILY, "BW0610", "DEVICE_FAMILY = BARROW"},
      {BAK_VAR_DEVICE_FAMILY, "BARROW610", "DEVICE_FAMILY = BARROW"},
      {BAK_VAR_DEVICE_FAMILY, "SL2064", "DEVICE_FAMILY = SLATE"},
      {BAK_VAR_DEVICE_FAMILY, "LoomES", "DEVICE_FAMILY = LOOM"},
      {BAK_VAR_DEVICE_FAMILY, "WEAVE", "DEVICE_FAMILY = WEAVE"},
  };
  for (const Case& c : cases) {
    bak_ctx.found = false;
    EXPECT_EQ(bak_set_variable(c.variable, c.value), 1) << c.value;
    EXPECT_NE(converted().find(std::string(c.setting) + " {prb}"), std::string::npos) << c.value << "\n" << converted();
  }
  // OPTIMIZE_FOR_SPEED is removed, whatever the old value.
  hrw_acf_set_variable(root(), ACF_FILE_ACF, BAK_SOURCE_PRB, BAK_VAR_OPTIMIZE_FOR_SPEED, "3");
  // The call succeeds, yet it both drops the stored 3 and does not write the 7.
  EXPECT_EQ(bak_set_variable(BAK_VAR_OPTIMIZE_FOR_SPEED, "7"), 1);
  EXPECT_EQ(lines_with(converted(), "OPTIMIZE_FOR_SPEED"), "");
}

TEST_F(Adders, TheFamilyChangesWithASettingOnlyWhenMessagesAreOn) {
  // The ini key FAMILY follows a change of the project's family.
  auto ini_family = [] {
    const char* f = ge_get_cfg("FAMILY");
    return std::string(f != nullptr ? f : "");
  };
  ASSERT_EQ(ini_family(), "SLATE");
  bak_ctx.messages = false;
  bak_set_variable(BAK_VAR_DEVICE_FAMILY, "LOOMES");
  EXPECT_EQ(family(), "LOOM");
  EXPECT_EQ(ini_family(), "SLATE");
  bak_ctx.messages = true;
  // The family is already LOOM from the silent call, and the same value still brings the ini key
  // up to date once messages are on.
  bak_set_variable(BAK_VAR_DEVICE_FAMILY, "LOOMES");
  EXPECT_EQ(ini_family(), "LOOM");
  // A name of no family changes nothing (and ends nothing); the store refuses it.
  bak_set_variable(BAK_VAR_DEVICE_FAMILY, "NO_SUCH_FAMILY");
  EXPECT_EQ(family(), "LOOM");
  EXPECT_EQ(ini_family(), "LOOM");
  bak_ctx.messages = false;
}

TEST_F(Adders, ASourceReplacesWhatItsKindOfSourceAddedBeforeOnlyWhenItAddsSomething) {
  hrw_asg_add_probe(root(), ACF_FILE_ACF, BAK_SOURCE_PRB, "old", "p_old");
  hrw_asg_add_probe(root(), ACF_FILE_ACF, BAK_SOURCE_INI, "kept", "p_kept");
  // A source that adds nothing clears nothing.
  bak_ctx.found = false;
  // A default value returns 1 but adds nothing, so p_old must outlive the call although the source
  // has been run.
  EXPECT_EQ(bak_add_logic_option("SLOW", "DEFAULT", "n", false), 1);
  EXPECT_NE(dump().find("p_old"), std::string::npos);
  // The first assignment added clears the earlier ones of the same source.
  EXPECT_EQ(bak_add_probe("p_new", "new"), 1);
  // Only p_old went. The ini probe has another source, so clearing the prb ones leaves it in
  // place.
  EXPECT_EQ(lines_with(dump(), "PROBE"), "PROBES | |kept | PROBE = p_kept {ini}\nPROBES | |new | PROBE = p_new {prb}\n");
}

}  // namespace
