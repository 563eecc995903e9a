// The converters of single old files: the probe file, the old fit file,
// the pin file of a text design file with the commented copy of that file,
// and the old texts of a schematic.

#include <gtest/gtest.h>

#include <string>

#include "bak_gdf_fixture.h"
#include "bak_test_support.h"
#include "genlib/ge_cfg.h"
#include "hrw/hrw_asg_style.h"

namespace {

using bak_test::ConversionTest;
using bak_test::lines_with;
using bak_test::printed;

// No run is started here, unlike in a fixture for one source: each test begins its own with the
// source it converts, and the old fit conversion is called without one.
class Files : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    open();
  }
  // The tag is the source's short name, as prb, tdf or gdf. Lines without a tag, such as those of
  // the fit assignments, cannot be found this way and are compared through dump().
  std::string tagged(const char* tag, int kinds = ACF_FILE_ACF) const {
    return lines_with(dump(kinds), std::string("{") + tag + "}");
  }
};

// --- Probe files ------------------------------------------------------------------------------

TEST_F(Files, AProbeFileIsConvertedLineByLine) {
  // One LATTIX_DEVOPT item stands for several device options. CONFIG_SCHEME and USER_CLOCK in the
  // expected lines come from this word, as no other line of the probe file names them.
  const std::string word = "0200" + std::string(36, '0');
  // The text varies what the reader has to accept: a node with or without its leading bar, a
  // keyword in lower case, a line of blanks, and spaces around = and the comma. In a line with a
  // list the last word is the node. The CHIP lines stand before DEVICE on purpose, so the chip is
  // still unnamed when they are read.
  write("top.prb",
        "PROBE p1 |a\n"
        "alias p2 b   extra words are ignored\n"
        "CHIP @12 c\n"
        "CHIP @lc3 d\n"
        "\t \n"
        "DEVICE mychip BW0610J28,SECURITY=ON,LATTIX_DEVOPT=" + word + "\n"
        "ATTRIBUTES SLOW = ON , PTERM_ALLOC = on  e\n"
        "CLIQUE grp f\n"
        "TIMING TPD=20ns,TIMING=CUT g\n");
  start_run(BAK_SOURCE_PRB);
  // The converter is handed the path of the project, not of top.prb; the converters of the other
  // old files are called the same way and find their own file.
  EXPECT_EQ(bak_convert_probe_file(project_path().c_str()), 1);
  const std::string prb = tagged("prb");
  // The chip assignments of the default chip moved to the chip the DEVICE line named.
  for (const char* line : {"PROBES | |a | PROBE = p1", "PROBES | |b | PROBE = p2", "CHIP mychip | |c | PIN = 12",
                           "CHIP mychip | |d | LOCATION = LC3", "CHIP mychip |  | DEVICE = BW0610J28",
                           "CHIP mychip |  | SECURITY = ON", "CHIP mychip |  | CONFIG_SCHEME = ACTIVE_SERIAL",
                           "CHIP mychip |  | USER_CLOCK = OFF", "LOGIC_OPTIONS | |e | SLOW_SLEW_RATE = ON",
                           "LOGIC_OPTIONS | |e | PARALLEL_EXPANDERS = on", "CLIQUE grp | |f | CLIQUE = ON",
                           "TIMING_POINT | |g | TPD = 20ns", "TIMING_POINT | |g | CUT = ON"})
    EXPECT_NE(prb.find(std::string(line) + " {prb}"), std::string::npos)
        << line << "\n" << prb;
  // A line left under top would mean that a node was copied to mychip and not moved.
  EXPECT_EQ(lines_with(prb, "CHIP top"), "");
  end_run();
}

TEST_F(Files, AProbeLineTheConverterCannotTakeStopsTheFile) {
  struct Case {
    const char* line;
    const char* report;
  };
  // Two kinds of report are told apart: a line whose form is wrong gets the general one, while a
  // bad item in a list is named with its keyword. The doubled comma in the last row makes an empty
  // item, which is an error and is not skipped.
  const Case cases[] = {
      {"PROBE p1", "is not a valid file of its kind"},
      {"SIGNAL a b", "is not a valid file of its kind"},
      {"ATTRIBUTES SLOW n", "ATTRIBUTES item 'SLOW' has no value"},
      {"TIMING TPD n", "TIMING item 'TPD' has no value"},
      {"TIMING SLOW=ON n", "'SLOW' names no timing requirement"},
      {"DEVICE c BW0610J28,,SECURITY=ON", "a DEVICE item of chip 'c' has no name"},
  };
  for (const Case& c : cases) {
    write("top.prb", std::string("PROBE early x\n") + c.line + "\nPROBE late y\n");
    // The row before left its early probe behind, so the prb assignments are cleared before a new
    // run starts.
    hrw_acf_clear_file(root(), ACF_FILE_ACF, BAK_SOURCE_PRB);
    start_run(BAK_SOURCE_PRB);
    // Starts as success, so only the converter's own 0 can pass the check.
    int result = 1;
    const std::string out = printed([&] { result = bak_convert_probe_file(project_path().c_str()); });
    end_run();
    EXPECT_EQ(result, 0) << c.line;
    EXPECT_NE(out.find(c.report), std::string::npos) << c.line << "\n" << out;
    EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.prb") + "'"), std::string::npos) << out;
    // The lines before the failing one were converted, the ones after not.
    EXPECT_EQ(lines_with(tagged("prb"), "PROBE"), "PROBES | |x | PROBE = early {prb}\n") << c.line;
  }
}

TEST_F(Files, AListOfAHundredItemsIsRefused) {
  std::string list = "SLOW=ON";
  // One item plus 98 more makes 99, the longest list that is taken. One further item below makes
  // 100 and the whole file fails. All items are the same, so the number of items counts and not
  // the number of different options.
  for (int i = 1; i < 99; ++i) list += ",SLOW=ON";
  write("top.prb", "ATTRIBUTES " + list + " n\n");
  start_run(BAK_SOURCE_PRB);
  EXPECT_EQ(bak_convert_probe_file(project_path().c_str()), 1);  // 99 items
  write("top.prb", "ATTRIBUTES " + list + ",SLOW=ON n\n");
  std::string out = printed([&] { EXPECT_EQ(bak_convert_probe_file(project_path().c_str()), 0); });
  end_run();
}

// --- Old fit files ------------------------------------------------------------------------------

TEST_F(Files, AnOldFitFileIsToldByItsFirstToken) {
  struct Case {
    const char* text;
    int old_format;
  };
  // Comments in both styles and blanks are passed over until the first real token, which must be
  // the whole word DESIGN in any case. DESIGNER does not count, and a file that is empty or holds
  // only a comment is not an old one.
  const Case cases[] = {
      {"% a comment\nover two lines %\n  design is top", 1},
      {"-- a comment\n\tDESIGN IS \"top\"", 1},
      {"%one%%two% Design", 1},
      {"CHIP top\nBEGIN\nEND;", 0},
      {"DESIGNER", 0},
      {"% only a comment %\n", 0},
      {"", 0},
  };
  start_run(BAK_SOURCE_USER, ACF_FILE_FIT);
  for (const Case& c : cases) {
    write("top.fit", c.text);
    // The answer only tells the two formats apart and says nothing of whether the rest can be
    // read: the row that ends after Design still gives 1.
    EXPECT_EQ(bak_fit_is_not_acf_format(project_path().c_str()), c.old_format) << c.text;
  }
  end_run();
}

TEST_F(Files, AnOldFitFileBecomesTheFitAssignments) {
  // The pins cover each type with a way to place it: a logic cell, plain numbers, no place at all
  // for e, and CH1 for f. Two CONNECTED_PINS groups are needed to see that each gets a name of its
  // own.
  const char* fit =
      "DESIGN IS \"top\" BEGIN\n"
      "  DEVICE \"top\" IS \"BW0610J28\" BEGIN\n"
      "    a @ LC5 : OUTPUT; b @ 12 : INPUT; c @ 13 : BURIED; d @ 14 : MACRO; e : BIDIR; f @ CH1 : INPUT;\n"
      "  END;\n"
      "  CLIQUE grp BEGIN a : OUTPUT; END;\n"
      "  CONNECTED_PINS BEGIN b @ 12 : INPUT; g @ 15 : OUTPUT; END;\n"
      "  CONNECTED_PINS BEGIN h @ 16 : BIDIR; i @ 17 : MACRO; END;\n"
      "END;\n";
  write("top.fit", fit);
  // This probe is already in the fit store and must be gone afterwards, since a conversion that
  // succeeds replaces the old contents.
  hrw_asg_add_probe(root(), ACF_FILE_FIT, 0, "earlier", "p");
  int old_format = 0;
  int result = 0;
  // No start_run comes before this call: the function takes the project itself and does not need
  // the test to open a run.
  const std::string out = printed([&] { result = bak_convert_old_fit(project(), &old_format); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(old_format, 1);
  // Fit assignments carry no source tag ("user").
  EXPECT_EQ(dump(ACF_FILE_FIT),
            "CHIP top |  | DEVICE = BW0610J28\n"
            "CHIP top | |a | LOCATION = LC5\n"
            "CHIP top | |b | INPUT_PIN = 12\n"
            "CHIP top | |c | LOCATION = IOC_13\n"
            "CONNECTED_PINS ~top_pins_0 | |b | INPUT_PIN = ON\n"
            "CONNECTED_PINS ~top_pins_0 | |g | OUTPUT_PIN = ON\n"
            "CONNECTED_PINS ~top_pins_1 | |h | BIDIR_PIN = ON\n");
  // What has no equivalent is a conversion warning naming the old setting.
  EXPECT_NE(out.find(file("top.fit") + ": the old assignment 'd @ 14 : MACRO' is not converted"), std::string::npos)
      << out;
  EXPECT_NE(out.find("'i @ 17 : MACRO' is not converted"), std::string::npos) << out;
  EXPECT_NE(out.find("the old assignment CLIQUE grp is not converted"), std::string::npos) << out;
  EXPECT_EQ(out.find("nternal"), std::string::npos) << out;
  // Converting only reads the old file; its text must stay as it was.
  EXPECT_EQ(read("top.fit"), fit);
}

TEST_F(Files, AnOldFitFileThatCannotBeReadLeavesTheFitAssignmentsAsTheyWere) {
  // The pin list breaks off after the device's first pin.
  write("top.fit", "DESIGN IS \"top\" BEGIN\n  DEVICE \"top\" IS \"BW0610J28\" BEGIN\n    a @ LC5 : OUTPUT;\n");
  hrw_asg_add_probe(root(), ACF_FILE_FIT, 0, "earlier", "p");
  // Taken after the probe is added, so the comparison at the end shows both that nothing of the
  // broken file was kept and that the earlier probe was not cleared.
  const std::string before = dump(ACF_FILE_FIT);
  int old_format = 0;
  int result = 1;
  const std::string out = printed([&] { result = bak_convert_old_fit(project(), &old_format); });
  EXPECT_EQ(result, 0) << out;
  EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.fit") + "'"), std::string::npos) << out;
  // The format and the result are separate answers: the file is known to be an old one even though
  // its conversion failed.
  EXPECT_EQ(old_format, 1);
  EXPECT_EQ(dump(ACF_FILE_FIT), before);
}

TEST_F(Files, AFitFileInAcfSyntaxIsNoOldOne) {
  write("top.fit", "CHIP top\nBEGIN\n\tDEVICE = BW0610J28;\nEND;\n");
  // Starts as 1 to show that the call writes 0 itself. A file in the new syntax is no failure, so
  // the result is 1, but its device is not read into the store either.
  int old_format = 1;
  EXPECT_EQ(bak_convert_old_fit(project(), &old_format), 1);
  EXPECT_EQ(old_format, 0);
  EXPECT_EQ(lines_with(dump(ACF_FILE_FIT), "BW0610J28"), "");
}

// --- Text design files ------------------------------------------------------------------------------

// The old text design file and the pin file its conversion compile writes.
const char* const kOldTdf =
    "OPTIONS STYLE = FAST, SEC = ON;\n"
    "OPTIONS TPD = 20ns, TURBO = ON;\n"
    "DESIGN IS \"top\"\n"
    "BEGIN\n"
    "  DEVICE \"top\" IS \"BW0610J28\"\n"
    "  BEGIN\n"
    "    clk @ 43, q0 @ LC12 : INPUT;\n"
    "  END;\n"
    "END;\n"
    "SUBDESIGN top ( clk : INPUT; q0 : OUTPUT; )\n"
    "BEGIN\n"
    "  q0 = clk;\n"
    "END;\n";
// Richer than the DESIGN section of kOldTdf: b, m, free, mac, the clique and the connected pins
// stand only here. A test can therefore tell from b which of the two texts was read. Pin options
// follow the type in parentheses, and every design option has an OPTIONS statement of its own.
const char* const kOldFin =
    " OPTIONS STYLE = FAST; OPTIONS SEC = ON;\n"
    " OPTIONS TPD = 20ns; OPTIONS TURBO = ON;\n"
    " DESIGN IS \"top\" BEGIN\n"
    "\n"
    " DEVICE \"top\" IS \"BW0610J28\" BEGIN OPTIONS SECURITY = ON;\n"
    "\n"
    " clk @ 43 : INPUT; q0 @ LC12 : OUTPUT (SLOW = ON); b @ 5 : BURIED; m @ 7 : MACRO; free : OUTPUT;"
    " mac : MACRO (XOR = OFF); END; CLIQUE fast BEGIN clk : INPUT; q0 : OUTPUT; END;"
    " CONNECTED_PINS BEGIN x @ 3 : INPUT; z @ 5 : BURIED; END; CONNECTED_PINS BEGIN u @ 6 : OUTPUT; END; END;";

// Tests that call compiled() can run the pin file conversion alone, without the text design
// compiler. They must close the run it opens with end_run.
class TextDesign : public Files {
 protected:
  // What the conversion compile leaves: the regions and the pin file.
  void compiled() {
    write("top.tdf", kOldTdf);
    write("top.fin", kOldFin);
    start_run(BAK_SOURCE_TDF);
    bak_set_comment_block(3, 9);
    bak_set_comment_block(1, 1);
    bak_set_comment_block(2, 2);
  }
};

TEST_F(TextDesign, ThePinFileBecomesAssignments) {
  compiled();
  std::string out = printed([&] { EXPECT_EQ(bak_convert_fin_file(project_path().c_str()), 1); });
  const std::string tdf = tagged("tdf");
  // Some lines are worth tracing. A pin without a place, like free, becomes LOCATION = ANY. The
  // macro mac has no place to lose, so its XOR option is kept under its new name. SEC is enough to
  // find SECURITY_BIT. TPD belongs to no node, hence the empty one, and TURBO goes into the
  // definition of style FAST for each family.
  for (const char* line : {
           "CHIP top |  | DEVICE = BW0610J28", "CHIP top |  | SECURITY = ON", "CHIP top | |clk | INPUT_PIN = 43",
           "CHIP top | |q0 | LOCATION = LC12", "CHIP top | |b | LOCATION = IOC_5", "CHIP top | |free | LOCATION = ANY",
           "LOGIC_OPTIONS | |q0 | SLOW_SLEW_RATE = ON", "LOGIC_OPTIONS | |mac | XOR_SYNTHESIS = OFF",
           "CLIQUE fast | |clk | CLIQUE = ON", "CLIQUE fast | |q0 | CLIQUE = ON",
           "CONNECTED_PINS ~top_pins_0 | |x | INPUT_PIN = ON", "CONNECTED_PINS ~top_pins_1 | |u | OUTPUT_PIN = ON",
           // the design-level options: the style, SECURITY by its leading part, a timing requirement of
           // the root, a logic option in each family definition of the style
           "| STYLE = FAST", "| SECURITY_BIT = ON", "TIMING_POINT | | | TPD = 20ns",
           "DEFINE_LOGIC_SYNTHESIS_STYLE FAST.RIDGE |  | TURBO_BIT = ON",
           "DEFINE_LOGIC_SYNTHESIS_STYLE FAST.LOOM |  | TURBO_BIT = ON"})
    EXPECT_NE(tdf.find(line), std::string::npos) << line << "\n" << tdf;
  // The bars on both sides keep mac from matching a search for m.
  EXPECT_EQ(lines_with(tdf, "|m |"), "");
  EXPECT_EQ(lines_with(tdf, "|z |"), "");
  EXPECT_NE(out.find(file("top.tdf") + ": the old assignment 'm @ 7 : MACRO' is not converted"), std::string::npos)
      << out;
  EXPECT_NE(out.find("'z @ 5 : BURIED' is not converted"), std::string::npos) << out;
  // Converted with consent: the regions stay to be commented out.
  EXPECT_NE(out.find("holds assignments in the format of an older release"), std::string::npos) << out;
  // The regions must outlive the conversion, because bak_create_commented_tdf reads them
  // afterwards.
  EXPECT_NE(bak_ctx.bak_tdf_region_list, nullptr);
  end_run();
}

TEST_F(TextDesign, ADesignOptionNoAssignmentHasIsAConversionWarning) {
  compiled();
  // The unknown option is put first, so the device found further down shows that the conversion
  // went on after the warning.
  write("top.fin", std::string(" OPTIONS NO_SUCH_NAME = 3;\n") + kOldFin);
  std::string out = printed([&] { EXPECT_EQ(bak_convert_fin_file(project_path().c_str()), 1); });
  EXPECT_NE(out.find("Warning: " + file("top.tdf") +
                     ": the old assignment NO_SUCH_NAME = 3 is not converted: no setting, logic option or timing "
                     "requirement of this release has that name"),
            std::string::npos)
      << out;
  EXPECT_NE(tagged("tdf").find("CHIP top |  | DEVICE = BW0610J28"), std::string::npos);
  end_run();
}

TEST_F(TextDesign, TheCommentedCopyCommentsOutEveryRegion) {
  compiled();
  // This takes the full path of the text design file, not the project path that the converters
  // take, and it must be called while the run still holds the regions.
  ASSERT_EQ(bak_create_commented_tdf(file("top.tdf").c_str()), 1);
  // Writing the copy uses the list up, so the same regions cannot be commented out a second time.
  EXPECT_EQ(bak_ctx.bak_tdf_region_list, nullptr);
  end_run();
  std::string dated = read("top.tdb");
  const std::size_t at = dated.find("-- Modified: ");
  ASSERT_NE(at, std::string::npos) << dated;
  // The date changes with every run, so it is masked before the comparison: the label before it is
  // 13 characters long, and date and time take 17.
  dated.replace(at + 13, 17, "MM/DD/YY HH:MM:SS");
  EXPECT_EQ(dated,
            "-- Quellis Version 1.0\n"
            "-- Modified: MM/DD/YY HH:MM:SS\n\n"
            "-- Portions of this TDF have been commented out because the assignment/options\n"
            "-- information has been converted to a new format in top.acf. \n\n"
            "-- OPTIONS STYLE = FAST, SEC = ON;\n"
            "-- OPTIONS TPD = 20ns, TURBO = ON;\n"
            "-- DESIGN IS \"top\"\n"
            "-- BEGIN\n"
            "--   DEVICE \"top\" IS \"BW0610J28\"\n"
            "--   BEGIN\n"
            "--     clk @ 43, q0 @ LC12 : INPUT;\n"
            "--   END;\n"
            "-- END;\n"
            "SUBDESIGN top ( clk : INPUT; q0 : OUTPUT; )\n"
            "BEGIN\n"
            "  q0 = clk;\n"
            "END;\n");
  // The commented text goes to top.tdb; the design file itself is left alone.
  EXPECT_EQ(read("top.tdf"), kOldTdf);
}

TEST_F(TextDesign, RegionsAreKeptInLineOrder) {
  start_run(BAK_SOURCE_TDF);
  // Traced: 20-22 is the first head and 5-6 goes before it. 5-9 begins with the head and goes
  // right after it, 12-12 falls between 5-9 and 20-22, and 5-5 again goes right after the head, so
  // it comes before 5-9.
  for (const auto& [first, last] : {std::pair{20, 22}, {5, 6}, {5, 9}, {12, 12}, {5, 5}}) bak_set_comment_block(first, last);
  std::string order;
  for (const bak_region* r = bak_ctx.bak_tdf_region_list; r != nullptr; r = r->next)
    order += std::to_string(r->first_line) + "-" + std::to_string(r->last_line) + " ";
  // A region that begins where the head begins goes right after the head.
  EXPECT_EQ(order, "5-6 5-5 5-9 12-12 20-22 ");
  std::string text;
  for (int n = 1; n <= 24; ++n) text += std::to_string(n) + "\n";
  write("top.tdf", text);
  ASSERT_EQ(bak_create_commented_tdf(file("top.tdf").c_str()), 1);
  end_run();
  const std::string tdb = read("top.tdb");
  std::string commented;
  for (int n = 1; n <= 24; ++n)
    if (tdb.find("\n-- " + std::to_string(n) + "\n") != std::string::npos) commented += std::to_string(n) + " ";
  EXPECT_EQ(commented, "5 6 7 8 9 12 20 21 22 ");
}

TEST_F(TextDesign, WithThirdPartyAssignmentsTheFileIsConvertedWithoutAskingAndLeftAsItIs) {
  compiled();
  // With this flag set the question about the older release is not asked and the assignments are
  // still converted. The regions are dropped, so nothing is left to be commented out.
  bak_ctx.external_tool = true;
  std::string out = printed([&] { EXPECT_EQ(bak_convert_fin_file(project_path().c_str()), 1); });
  bak_ctx.external_tool = false;
  EXPECT_EQ(out.find("older release"), std::string::npos) << out;
  EXPECT_NE(tagged("tdf").find("CHIP top |  | DEVICE = BW0610J28"), std::string::npos);
  EXPECT_EQ(bak_ctx.bak_tdf_region_list, nullptr);
  end_run();
}

TEST_F(TextDesign, AFileWithoutOldAssignmentsConvertsNothingAndAsksNothing) {
  write("top.tdf", "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
  start_run(BAK_SOURCE_TDF);
  std::string out = printed([&] { EXPECT_EQ(bak_convert_tdf_file(project_path().c_str()), 1); });
  end_run();
  // No output at all is allowed: neither the question nor a warning, as there was nothing old to
  // convert.
  EXPECT_EQ(out, "");
  EXPECT_EQ(tagged("tdf"), "");
}

TEST_F(TextDesign, TheTextDesignCompilerWritesThePinFileAnew) {
  // A pin file an earlier run left is not read: the conversion compile
  // writes the DESIGN section of the file as it is now.
  write("top.tdf", kOldTdf);
  write("top.fin", kOldFin);
  start_run(BAK_SOURCE_TDF);
  // This is the whole path, compile and conversion together, where the tests above start from a
  // finished pin file. The regions come from the compiler here and not from compiled().
  std::string out = printed([&] { EXPECT_EQ(bak_convert_tdf_file(project_path().c_str()), 1); });
  EXPECT_NE(bak_ctx.bak_tdf_region_list, nullptr);
  end_run();
  EXPECT_NE(out.find("holds assignments in the format of an older release"), std::string::npos) << out;
  const std::string tdf = tagged("tdf");
  for (const char* line : {"CHIP top |  | DEVICE = BW0610J28", "CHIP top | |clk | INPUT_PIN = 43",
                           "CHIP top | |q0 | LOCATION = LC12", "| STYLE = FAST", "| SECURITY_BIT = ON",
                           "TIMING_POINT | | | TPD = 20ns"})
    EXPECT_NE(tdf.find(line), std::string::npos) << line << "\n" << tdf;
  // The stale pin file places b at 5, but the design text has no b, so finding it would mean that
  // the old file was read.
  EXPECT_EQ(lines_with(tdf, "|b |"), "");  // only in the old pin file
}

// --- Schematics ---------------------------------------------------------------------------------------

TEST_F(Files, ASchematicGivesItsPinNumbersAndTitleBlock) {
  // The fixture's writer returns 0 for success, the opposite of the converters, which return 1.
  ASSERT_EQ(bak_test::write_old_schematic(file("top.gdf")), 0);
  start_run(BAK_SOURCE_GDF);
  EXPECT_EQ(bak_convert_gdf_file(project_path().c_str()), 1);
  end_run();
  // The pin numbers, a logic cell among them; "000" and no number give
  // nothing; the first title block only.
  EXPECT_EQ(tagged("gdf"),
            "CHIP top |  | DEVICE = BW0610J28 {gdf}\n"
            "CHIP top |  | SECURITY = OFF {gdf}\n"
            "CHIP top |  | TURBO_BIT = ON {gdf}\n"
            "CHIP top | |clk | PIN = 43 {gdf}\n"
            "CHIP top | |q0 | LOCATION = LC12 {gdf}\n");
  char family[32] = "";
  hrw_get_device_family(root(), family, sizeof family);
  // The title block's device sets the family of the project, as a device given to bak_set_device
  // does.
  EXPECT_STREQ(family, "BARROW");
}

TEST_F(Files, ADrawingThatCannotBeReadFailsItsConversion) {
  write("top.gdf", "not a drawing");
  start_run(BAK_SOURCE_GDF);
  // The 0 alone would not tell the user which source failed, so the printed text is kept and
  // checked below.
  const std::string out = printed([&] { EXPECT_EQ(bak_convert_gdf_file(project_path().c_str()), 0); });
  end_run();
  EXPECT_EQ(tagged("gdf"), "");
  // What failed is said, as for every other old source.
  EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.gdf") + "'"), std::string::npos) << out;
}

}  // namespace
