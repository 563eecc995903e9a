// The old project settings file and the device option word: sections and
// their key lines, the precedence of the configuration-scheme bits in the
// project and per-chip forms, pin groups, automatic devices and the
// pre-version-3 style.

#include <gtest/gtest.h>

#include <string>

#include "bak_test_support.h"

namespace {

using bak_test::ConversionTest;
using bak_test::lines_with;

// Feeds old settings text and hexadecimal option words to the converters and compares the
// assignments that reach the project's store. SetUp opens a project and starts one run with the
// settings file as its source; a test then writes top.ini through convert() or calls an
// option-word translator directly. Results are read back as text: converted() filters the store's
// dump to lines tagged {ini}, and setting() narrows that to one keyword. The store outlives a
// single conversion, so tests that convert several inputs in a loop clear the {ini} assignments
// before each one.
class Settings : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    // The project opens while no top.ini exists, so loading has nothing to convert and the
    // assignments a test finds come from its own calls. A top.ini written before this point would
    // already be converted by the load.
    open();
    start_run(BAK_SOURCE_INI);
  }
  // Converts top.ini with the text; 1 or 0, what was printed in out.
  int convert(const std::string& text, std::string* out = nullptr) {
    write("top.ini", text);
    int result = 0;
    // printed() returns the captured output, so the converter's status has to leave the lambda
    // through result.
    const std::string printed = bak_test::printed([&] { result = bak_convert_ini_file(project_path().c_str()); });
    if (out != nullptr) *out = printed;
    return result;
  }
  std::string converted() const { return lines_with(dump(), "{ini}"); }
  // The bar before the keyword and the equals sign after it make the match whole: CARRY_CHAIN does
  // not also pick up CARRY_CHAIN_LENGTH.
  std::string setting(const char* keyword) const { return lines_with(converted(), std::string("| ") + keyword + " ="); }
};

// 1200 holds the bits 0x1000 and 0x0200; the higher one wins and gives PASSIVE_SERIAL, while the
// per-chip form reads the same word as ACTIVE_SERIAL. With no scheme bit set, as in 0000, no
// CONFIG_SCHEME is stored.
TEST_F(Settings, TheProjectFormLetsTheHighestSchemeBitWin) {
  struct Case {
    const char* word;
    const char* scheme;
  };
  const Case cases[] = {
      {"0200", "ACTIVE_SERIAL"},
      {"1200", "PASSIVE_SERIAL"},
      {"0600", "ACTIVE_PARALLEL_UP"},
      {"7E00", "PASSIVE_PARALLEL_ASYNCHRONOUS"},
      {"0000", ""},
  };
  for (const Case& c : cases) {
    // Without the clearing, the scheme stored for 7E00 would still be there when 0000 expects
    // none.
    hrw_acf_clear_file(root(), ACF_FILE_ACF, BAK_SOURCE_INI);
    // The project form is 20 hexadecimal digits: four with the option and scheme bits, then two
    // pin-group words of eight, left at zero here.
    EXPECT_EQ(bak_translate_default_lattix_devopt((std::string(c.word) + std::string(16, '0')).c_str()), 1);
    const std::string expected =
        *c.scheme == '\0' ? "" : std::string("GLOBAL_PROJECT_DEVICE_OPTIONS |  | CONFIG_SCHEME = ") + c.scheme + " {ini}\n";
    EXPECT_EQ(setting("CONFIG_SCHEME"), expected) << c.word;
  }
}

// 4800 is 0x4000 and 0x0800, and the lower bit gives ACTIVE_PARALLEL_DOWN. 7C00 lacks 0x0200, so
// its lowest bit is 0x0400 and the result is ACTIVE_PARALLEL_UP; 7E00 has 0x0200 and falls to
// ACTIVE_SERIAL.
TEST_F(Settings, ThePerChipFormLetsTheLowestSchemeBitWin) {
  struct Case {
    const char* word;
    const char* scheme;
  };
  const Case cases[] = {
      {"1200", "ACTIVE_SERIAL"},
      {"4800", "ACTIVE_PARALLEL_DOWN"},
      {"7E00", "ACTIVE_SERIAL"},
      {"7C00", "ACTIVE_PARALLEL_UP"},
      {"4000", "PASSIVE_PARALLEL_ASYNCHRONOUS"},
  };
  for (const Case& c : cases) {
    hrw_acf_clear_file(root(), ACF_FILE_ACF, BAK_SOURCE_INI);
    // The per-chip form is 40 digits long, and the chip name passed with it becomes the section,
    // CHIP c.
    EXPECT_EQ(bak_translate_individual_lattix_devopt((std::string(c.word) + std::string(36, '0')).c_str(), "c"), 1);
    EXPECT_EQ(setting("CONFIG_SCHEME"), std::string("CHIP c |  | CONFIG_SCHEME = ") + c.scheme + " {ini}\n") << c.word;
  }
}

TEST_F(Settings, TheSeventhSchemeBitNamesNoSchemeAndIsAWarning) {
  // The translator runs without convert(), so the path that its warning quotes is set by hand.
  bak_ctx.source_path = file("top.ini");
  const std::string out = bak_test::printed(
      [] { EXPECT_EQ(bak_translate_default_lattix_devopt(("8000" + std::string(16, '0')).c_str()), 1); });
  EXPECT_NE(out.find("Warning: " + file("top.ini") + ": the old assignment LATTIX_DEVOPT = 8000"), std::string::npos)
      << out;
  EXPECT_EQ(setting("CONFIG_SCHEME"), "");
  EXPECT_NE(setting("USER_CLOCK"), "");  // the rest of the word is converted
}

// In the two pin-group words, 0x40 is set in both and 0x01000000 in the first only. That
// difference is what gives two reserved groups different values, one tri-stated and one driving;
// groups with no bit set come out as UNRESERVED.
TEST_F(Settings, OptionBitsAndPinGroups) {
  // USER_CLOCK and ENABLE_JTAG set; one bit of ADD0_TO_ADD12 reserved and
  // tri-stated, SDOUT reserved and driving.
  EXPECT_EQ(bak_translate_default_lattix_devopt("0101" "01000040" "00000040"), 1);
  const std::string all = converted();
  for (const char* line : {"USER_CLOCK = ON", "ENABLE_JTAG = ON", "AUTO_RESTART = OFF", "DISABLE_TIME_OUT = OFF",
                           "ADD0_TO_ADD12 = RESERVED_TRI_STATED", "SDOUT = RESERVED_DRIVES_OUT",
                           "DATA0 = UNRESERVED", "CLKUSR = UNRESERVED"})
    EXPECT_NE(all.find(std::string("GLOBAL_PROJECT_DEVICE_OPTIONS |  | ") + line + " {ini}"), std::string::npos)
        << line << "\n" << all;
  EXPECT_EQ(lines_with(all, "CONFIG_SCHEME"), "");
  // A per-chip group whose mask meets both skip words gets nothing: DATA0
  // (0x8) here; DATA1_TO_DATA7 (0x10) meets only the first.
  hrw_acf_clear_file(root(), ACF_FILE_ACF, BAK_SOURCE_INI);
  // The last two words are the skip words, 0x18 and 0x08. The mask 0x10 shares a bit with 0x18 but
  // none with 0x08, so DATA1_TO_DATA7 is still stored.
  EXPECT_EQ(bak_translate_individual_lattix_devopt("0000" "00000000" "00000000" "0000" "00000018" "00000008", "c"), 1);
  EXPECT_EQ(setting("DATA0"), "");
  EXPECT_EQ(setting("DATA1_TO_DATA7"), "CHIP c |  | DATA1_TO_DATA7 = UNRESERVED {ini}\n");
}

TEST_F(Settings, ASettingsFileIsConvertedSectionBySection) {
  // The text mixes lines that convert with lines that must be passed over without failing the
  // file: keys before the first section, a blank line, a default value, an unknown key and the
  // contents of [system]. Counts of 0 and 100 give no automatic device, -1 gives one without a
  // count, and 3 is kept as the count. The ES ending of LM0896J84ES is dropped.
  const char* ini =
      "KEY = ignored before any section\n"
      "DEVICE1 = 2,BW0610J28\n"
      "[PROJECT]\n"
      "FAMILY = SL2064\n"
      "PRE_VER_3 = OFF\n"
      "COMPILER_REPORT = 1,0,1\n"
      "XNF_TRI_STATE_OPTION = USE_DEVICE_PINS\n"
      "GLOBAL_CLOCK = DEFAULT\n"
      "NOT_A_SETTING = 1\n"
      "\t \n"
      "[DEVICES]\n"
      "NUM_DEVICES = 4\n"
      "DEVICE1 = 0,BW0610J28\n"
      "DEVICE2 = 100,BW0610J28\n"
      "DEVICE3 = -1,LM0896J84ES\n"
      "DEVICE4 = 3,BW0610D24\n"
      "[PROJECT.SLATE]\n"
      "XOR = OFF\n"
      "SLOW = DEF\n"
      "[system]\n"
      "ANYTHING = 1\n";
  ASSERT_EQ(convert(ini), 1);
  // The whole text is compared, so an extra {ini} assignment fails the test as much as a missing
  // one. The lines stand in alphabetical order and not in file order: DEVICE4's part comes before
  // DEVICE3's.
  EXPECT_EQ(converted(),
            "COMPILER_INTERFACES_CONFIGURATION |  | XNF_EMULATE_TRI_STATE_BUSES = DEVICE_PINS {ini}\n"
            "COMPILER_PROCESSING_CONFIGURATION |  | RPT_FILE_EQUATIONS = OFF {ini}\n"
            "COMPILER_PROCESSING_CONFIGURATION |  | RPT_FILE_HIERARCHY = OFF {ini}\n"
            "COMPILER_PROCESSING_CONFIGURATION |  | RPT_FILE_LCELL_INTERCONNECT = ON {ini}\n"
            "COMPILER_PROCESSING_CONFIGURATION |  | RPT_FILE_USER_ASSIGNMENTS = ON {ini}\n"
            "DEFAULT_DEVICES |  | AUTO_DEVICE = BW0610D24 3 {ini}\n"
            "DEFAULT_DEVICES |  | AUTO_DEVICE = LM0896J84 {ini}\n"
            "DEFINE_LOGIC_SYNTHESIS_STYLE PROJECT.SLATE |  | XOR_SYNTHESIS = OFF {ini}\n"
            "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS |  | DEVICE_FAMILY = SLATE {ini}\n"
            "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS |  | MULTI_LEVEL_SYNTHESIS = on {ini}\n");
  // Entering DEVICES removed the automatic devices that were there.
  EXPECT_EQ(lines_with(lines_with(dump(), "AUTO_DEVICE"), "{ini}"), lines_with(dump(), "AUTO_DEVICE"));
}

TEST_F(Settings, PreVersion3FilesGetAProjectStyle) {
  // PARALLEL_EXPANDERS without ALL_STYLES: the style "_top" from the table
  // and the four old global keys.
  ASSERT_EQ(convert("[PROJECT]\nPARALLEL_EXPANDERS = ON\nTURBO = OFF\nMINIMIZATION = PARTIAL\nXOR_SYNTHESIS = DEFAULT\n"),
            1);
  const std::string style = lines_with(converted(), "_top");
  EXPECT_EQ(lines_with(converted(), "| STYLE ="), "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS |  | STYLE = _top {ini}\n");
  struct Case {
    const char* definition;
    const char* option;
  };
  // Letter case tells where a value came from: upper-case OFF, ON and PARTIAL were saved from the
  // file, lower-case off and full are table defaults. TURBO = OFF therefore shows as OFF for SLATE
  // but as off for RIDGE, which does not take the saved value.
  const Case cases[] = {
      {"_top.SLATE", "TURBO_BIT = OFF"},          // the saved value
      {"_top.BARROW", "TURBO_BIT = OFF"},
      {"_top.RIDGE", "TURBO_BIT = off"},          // the default
      {"_top.LOOM", "TURBO_BIT = off"},
      {"_top.SLATE", "PARALLEL_EXPANDERS = ON"},
      {"_top.RIDGE", "PARALLEL_EXPANDERS = off"},
      {"_top.BARROW", "MINIMIZATION = PARTIAL"},
      {"_top.LOOM", "MINIMIZATION = full"},
      {"_top.BARROW", "XOR_SYNTHESIS = off"},     // the default of the family
      {"_top.LOOM", "CARRY_CHAIN_LENGTH = 2"},
      {"_top.LOOM", "CASCADE_CHAIN_LENGTH = 32"},
      {"_top.RIDGE", "CARRY_CHAIN = ignore"},
      {"_top.SLATE", "EXPANDER_FACTORING = on"},
      {"_top.LOOM", "SUBFACTOR_EXTRACTION = on"},
  };
  for (const Case& c : cases)
    EXPECT_NE(style.find(std::string("DEFINE_LOGIC_SYNTHESIS_STYLE ") + c.definition + " |  | " + c.option + " {ini}"),
              std::string::npos)
        << c.definition << " " << c.option << "\n" << style;
  // XOR_SYNTHESIS was DEFAULT: the Ridge and Slate definitions take no value.
  EXPECT_EQ(lines_with(lines_with(style, "_top.SLATE"), "XOR_SYNTHESIS"), "");
  // Options that a family does not take must be absent from its definition, not stored with a
  // default.
  EXPECT_EQ(lines_with(lines_with(style, "_top.LOOM"), "IO_CELL_REGISTER"), "");
  EXPECT_EQ(lines_with(style, "CARRY_CHAIN_LENGTH").find("_top.SLATE"), std::string::npos);
}

// The same PARALLEL_EXPANDERS line makes the _top style in the test before; ALL_STYLES alone stops
// it here.
TEST_F(Settings, AFileWithAllStylesGetsNoProjectStyle) {
  ASSERT_EQ(convert("[PROJECT]\nPARALLEL_EXPANDERS = ON\nALL_STYLES = ON\n"), 1);
  EXPECT_EQ(lines_with(converted(), "_top"), "");
}

TEST_F(Settings, OldNamesNoAssignmentHasAreConversionWarnings) {
  std::string out;
  // The file still succeeds: an unknown name costs a warning and the lines after it are read,
  // which the converted XOR at the end shows.
  ASSERT_EQ(convert("[PROJECT]\n"
                    "NOT_A_SETTING = 1\n"
                    "NOT_ONE_EITHER = DEFAULT\n"
                    "LATTIX_DEVOPT = " + std::string(20, '0') + "\n"
                    "TURBO = ON\n"
                    "[S.SLATE]\n"
                    "NO_SUCH_OPTION = ON\n"
                    "NO_OTHER_OPTION = def\n"
                    "XOR = OFF\n",
                    &out),
            1);
  const std::string warning = "Warning: " + file("top.ini") + ": the old assignment ";
  EXPECT_NE(out.find(warning + "NOT_A_SETTING = 1 is not converted: no project setting of this release has that name"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(warning + "NO_SUCH_OPTION = ON is not converted: no logic option of this release has that name"),
            std::string::npos)
      << out;
  // Those two only: keys the reader takes itself and default values are no loss.
  std::size_t warnings = 0;
  // Each search starts one character past the last hit; starting at the hit itself would find it
  // again without end.
  for (std::size_t at = out.find("is not converted"); at != std::string::npos; at = out.find("is not converted", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 2u) << out;
  // The first letter is left out so that both Internal and internal are found.
  EXPECT_EQ(out.find("nternal"), std::string::npos) << out;
  EXPECT_EQ(setting("XOR_SYNTHESIS"), "DEFINE_LOGIC_SYNTHESIS_STYLE S.SLATE |  | XOR_SYNTHESIS = OFF {ini}\n");
}

TEST_F(Settings, LinesTheReaderCannotTakeFailTheFile) {
  struct Case {
    const char* text;
    const char* kept;  // an assignment made before the line stays
  };
  // In order: an unknown section, a line with separators but no key, the same before any section,
  // a device without a part, and a key in [DEVICES] that is no DEVICE entry. Text before the first
  // section is ignored only when it has a key.
  const Case cases[] = {
      {"[PROJECT]\nXNF_TRI_STATE_OPTION = DEVICE_PINS\n[OPTIONS]\n", "XNF_EMULATE_TRI_STATE_BUSES = DEVICE_PINS"},
      {"[PROJECT]\nXNF_TRI_STATE_OPTION = DEVICE_PINS\n = \t=\n", "XNF_EMULATE_TRI_STATE_BUSES = DEVICE_PINS"},
      {"==\n", ""},
      {"[DEVICES]\nDEVICE1 = 3\n", ""},
      {"[DEVICES]\nPART = 3,BW0610J28\n", ""},
  };
  for (const Case& c : cases) {
    // The first two cases keep the same assignment, so without the clearing the second could pass
    // on what the first left behind.
    hrw_acf_clear_file(root(), ACF_FILE_ACF, BAK_SOURCE_INI);
    bak_ctx.found = false;
    std::string out;
    EXPECT_EQ(convert(c.text, &out), 0) << c.text;
    EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.ini") + "'"), std::string::npos) << out;
    // The file converter does not take back what it stored before the bad line. Restoring the
    // store belongs to the conversion around it, which the tests in bak_run_test.cpp check.
    if (*c.kept != '\0') {
      EXPECT_NE(converted().find(c.kept), std::string::npos) << c.text;
    }
  }
}

}  // namespace
