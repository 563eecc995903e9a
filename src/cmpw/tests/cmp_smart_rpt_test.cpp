// The report update of a restart after the fitter: a fixture report is
// copied with the new compile time, without the old timing-driven messages
// and the old settings page, and with changed part names replaced; any
// unexpected shape leaves the report as it was and deletes .db2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmp_test_support.h"
#include "database/db.h"
#include "database/db_types.h"

namespace {

using cmp_test::CompilerTest;

// The summary has three kinds of row: a plain one, a chip whose name begins with another chip's
// name, and a name too long for its column, whose part stands on the next line.
const char* const kFirstPage =
    "Quellis Compiler Report File\n"
    "Version 1.0  01/01/95\n"
    "Compiled: 01/02/95 10:11:12\n"
    "\n"
    "** DEVICE SUMMARY **\n"
    "\n"
    "Chip/     Device        Input   Output\n"
    "POF       Part          Pins    Pins\n"
    "top       BW0610D24     4       4\n"
    "topx      LM0896J84     2       1\n"
    "wrapped_chip_name\n"
    "          BW0610J28     1       1\n";

// The timing-driven section runs to the end of the page. An update drops its heading and messages
// but keeps the section before it, including the blank line between them.
const char* const kProjectPage =
    "\f\n"
    "Project Information                                  top.rpt\n"
    "\n"
    "** PROJECT COMPILATION MESSAGES **\n"
    "Info: kept\n"
    "\n"
    "** PROJECT TIMING-DRIVEN COMPILATION MESSAGES **\n"
    "Warning: an old timing message\n";

// A form feed starts each page and the line after the heading names the chip, which decides whose
// part is replaced there. The chip top has two pages, with its part after a label, alone on a line
// and inside a sentence.
const char* const kDevicePages =
    "\f\n"
    "Device-Specific Information:                         top.rpt\n"
    "top\n"
    "\n"
    "Device: BW0610D24\n"
    "            BW0610D24\n"
    "   +----------------------+\n"
    "\f\n"
    "Device-Specific Information:                         top.rpt\n"
    "top\n"
    "** EQUATIONS ** of BW0610D24 parts\n"
    "\f\n"
    "Device-Specific Information:                         top.rpt\n"
    "topx\n"
    "Device: LM0896J84\n";

const char* const kSettingsPage =
    "\f\n"
    "Project Information                                  top.rpt\n"
    "\n"
    "** COMPILATION SETTINGS & TIMES **\n"
    "old settings\n";

// "MM/DD/YY HH:MM:SS\n".
bool is_date_and_time(const std::string& text) {
  // A 9 in the shape stands for any digit; every other character must match exactly, including the
  // final newline.
  const std::string shape = "99/99/99 99:99:99\n";
  if (text.size() != shape.size()) return false;
  // The cast is needed because isdigit is undefined for negative char values other than EOF.
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  return true;
}

// Tests fill the global chip list with add_chip and pass a report to update() or expect_failed().
// SetUp leaves a saved .db2 in place, so its presence afterwards tells whether the update was
// accepted.
class ReportUpdate : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    record_services();
    fakes_.parts = {};
    cmp_smart_build_paths();
    qls_test::write_file(dir_.file("top.db2"), "saved\n");
  }
  void TearDown() override {
    cmp_smart_rpt_cleanup();
    CompilerTest::TearDown();
  }
  static void add_chip(const char* name, const char* old_part, const char* new_part) {
    // Value initialisation zeroes the fields not set below, and snprintf cuts a name that is too
    // long while keeping the terminator.
    cmp_smart_chip chip{};
    std::snprintf(chip.name, sizeof chip.name, "%s", name);
    std::snprintf(chip.old_part, sizeof chip.old_part, "%s", old_part);
    std::snprintf(chip.new_part, sizeof chip.new_part, "%s", new_part);
    chip.part_changed = std::strcmp(old_part, new_part) != 0;
    cmp_smart_chips.push_back(chip);
  }
  // Runs the update on a report; the report afterwards.
  std::string update(const std::string& report) {
    qls_test::write_file(dir_.file("top.rpt"), report);
    // The counter is cleared so that a count of 1 afterwards comes from this update alone.
    cmp_num_errors = 0;
    ::testing::internal::CaptureStdout();
    cmp_smart_modify_rpt_file();
    output_ = ::testing::internal::GetCapturedStdout();
    // Whether the update succeeds or fails, no .rrr file may be left beside the report.
    EXPECT_FALSE(qls_test::file_exists(dir_.file("top.rrr")));
    return qls_test::read_file(dir_.file("top.rpt"));
  }
  // The update failed: report unchanged, .db2 gone, the fatal message counted.
  void expect_failed(const std::string& report) {
    // The caller must have a .db2 on disk beforehand, or the check that it was deleted proves
    // nothing.
    EXPECT_EQ(update(report), report);
    EXPECT_FALSE(qls_test::file_exists(dir_.file("top.db2")));
    EXPECT_EQ(cmp_num_errors, 1);
    EXPECT_NE(output_.find("Can't update report file"), std::string::npos) << output_;
  }
  std::string output_;
};

TEST_F(ReportUpdate, EditsTheChangedPartsAndDropsWhatThisCompileWritesAnew) {
  // The old part of wrapped_chip_name is the new part of top. Replacing names across the whole
  // report, one chip after another, would turn top's BW0610J28 into BW0610T32, so each edit must
  // stay with its own chip.
  add_chip("top", "BW0610D24", "BW0610J28");
  // The new name is one character longer, so the row gives up one of its five blanks and the pin
  // counts stay in their columns.
  add_chip("topx", "LM0896J84", "LM0896G100");
  add_chip("wrapped_chip_name", "BW0610J28", "BW0610T32");
  const std::string before = std::string(kFirstPage) + kProjectPage + kDevicePages + kSettingsPage;
  std::string after = update(before);
  ASSERT_EQ(cmp_num_errors, 0) << output_;
  // The compile time is today's.
  const std::size_t at = after.find("Compiled: ");
  ASSERT_NE(at, std::string::npos) << after;
  // "Compiled: " is 10 characters long; the 18 taken after it are the 17 of date and time plus the
  // newline.
  EXPECT_TRUE(is_date_and_time(after.substr(at + 10, 18))) << after;
  // Only 17 characters are replaced, which keeps the newline for the comparison of the whole text.
  after.replace(at + 10, 17, "<now>");
  const std::string expected =
      "Quellis Compiler Report File\n"
      "Version 1.0  01/01/95\n"
      "Compiled: <now>\n"
      "\n"
      "** DEVICE SUMMARY **\n"
      "\n"
      "Chip/     Device        Input   Output\n"
      "POF       Part          Pins    Pins\n"
      "top       BW0610J28     4       4\n"
      "topx      LM0896G100    2       1\n"
      "wrapped_chip_name\n"
      "          BW0610T32     1       1\n"
      "\f\n"
      "Project Information                                  top.rpt\n"
      "\n"
      "** PROJECT COMPILATION MESSAGES **\n"
      "Info: kept\n"
      "\n"
      "\f\n"
      "Device-Specific Information:                         top.rpt\n"
      "top\n"
      "\n"
      "Device: BW0610J28\n"
      "            BW0610J28\n"
      "   +----------------------+\n"
      "\f\n"
      "Device-Specific Information:                         top.rpt\n"
      "top\n"
      "** EQUATIONS ** of BW0610J28 parts\n"
      "\f\n"
      "Device-Specific Information:                         top.rpt\n"
      "topx\n"
      "Device: LM0896G100\n";
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top.db2")));
  EXPECT_NE(std::find(fakes_.calls.begin(), fakes_.calls.end(), "mpp_write_fit_file"), fakes_.calls.end());
}

TEST_F(ReportUpdate, AFirstPageWithoutDeviceSummaryOnlyGetsTheNewTime) {
  add_chip("top", "BW0610D24", "BW0610J28");
  // An unchanged chip must still be listed, because a device page naming a chip that is not in the
  // list makes the update fail.
  add_chip("topx", "LM0896J84", "LM0896J84");
  const std::string page = "Version 1.0\nCompiled: 01/02/95 10:11:12\ntop       BW0610D24\n";
  const std::string after = update(page + kProjectPage + kDevicePages + kSettingsPage);
  EXPECT_EQ(cmp_num_errors, 0) << output_;
  EXPECT_EQ(after.find("01/02/95 10:11:12"), std::string::npos);
  // Without the summary heading the row is not taken for a device row, so the old part stays
  // although the chip's part changed.
  EXPECT_NE(after.find("top       BW0610D24\n\f\nProject Information"), std::string::npos) << after;
}

TEST_F(ReportUpdate, ShapesItCannotEditLeaveTheReportAlone) {
  struct Case {
    const char* name;
    const char* old_part;
    const char* new_part;
    std::string report;
  };
  // The first page built from this passes the version check, so each case fails on its own defect
  // and not on the version.
  const std::string summary = "Version 1.0\nCompiled: x\n** DEVICE SUMMARY **\n";
  const std::string rest = std::string(kProjectPage) + kSettingsPage;
  // A new name may use the old name's width plus the blanks after it, less one to separate the
  // columns. BW0610D24LONG needs 13 where 9 + 2 = 11 are free, and BW0610D24XX needs 11 where 9 +
  // 1 = 10 are. The last two cases keep the part unchanged, which shows that the page structure is
  // checked even with nothing to replace.
  const std::vector<Case> cases = {
      {"a new name longer than the blanks after the old one", "BW0610D24", "BW0610D24LONG",
       summary + "top  BW0610D24  4\n" + rest},
      {"a new name that would run into the next column", "BW0610D24", "BW0610D24XX",
       summary + "top  BW0610D24 4 4\n" + rest},
      {"a part that is the row's last word", "BW0610D24", "BW0610J28", summary + "top  BW0610D24\n" + rest},
      {"a row whose part is nowhere", "BW0610D24", "BW0610J28", summary + "top  XYZ 4\nnext\n" + rest},
      {"a report that ends after its first page", "BW0610D24", "BW0610J28", summary + "top  BW0610D24 4\n"},
      {"a chip page of an unknown chip", "BW0610D24", "BW0610D24",
       summary + rest.substr(0, std::strlen(kProjectPage)) + "\f\nDevice-Specific Information:\nstranger\n" +
           kSettingsPage},
      {"a page of an unknown kind", "BW0610D24", "BW0610D24",
       summary + rest.substr(0, std::strlen(kProjectPage)) + "\f\nSomething else\n" + kSettingsPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The chip list is global and add_chip appends to it, so without this the chips of earlier
    // cases would still be there.
    cmp_smart_chips.clear();
    add_chip("top", c.old_part, c.new_part);
    // The failure in the previous case deleted the file, so it is written again for this one.
    qls_test::write_file(dir_.file("top.db2"), "saved\n");
    expect_failed(c.report);
  }
}

TEST_F(ReportUpdate, AReportOfAnotherVersionDropsEverySavedFile) {
  // The part stays the same, so it is the version line alone that stops the update. Unlike a shape
  // that cannot be edited, this removes .db1 as well as .db2.
  add_chip("top", "BW0610D24", "BW0610D24");
  qls_test::write_file(dir_.file("top.db1"), "saved\n");
  const std::string report = std::string("Version 0.9\n") + kProjectPage + kSettingsPage;
  EXPECT_EQ(update(report), report);
  EXPECT_NE(output_.find("written by another version"), std::string::npos) << output_;
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.db1")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.db2")));
}

TEST_F(ReportUpdate, PartRecordsTakeTheNewPart) {
  add_chip("top", "BW0610D24", "BW0610J28");
  ASSERT_EQ(db_begin(), 1);
  // The record is kept by its id and looked up through db_rec at each use, so no pointer is held
  // across the update.
  const std::int32_t id = db_malloc_record(71, sizeof(db_part));
  std::snprintf(db_rec<db_part>(id)->pof, sizeof db_part::pof, "TOP");
  // The record has TOP and a lower-case part while the chip list has top and upper case, so the
  // match must ignore case. The new part is stored as the list spells it.
  std::snprintf(db_rec<db_part>(id)->part_name, sizeof db_part::part_name, "bw0610d24");
  // SetUp installed recording services; the default ones are put back before the records are
  // updated.
  cmp_set_services(cmp_default_services());
  cmp_smart_update_device_records(0);
  EXPECT_STREQ(db_rec<db_part>(id)->part_name, "BW0610J28");
  db_end();
}

TEST(ReportWords, WordsAreFoundAndComparedWhole) {
  // Words are numbered from 1 and the result is a column counted from 0: two blanks put top at 2,
  // and its three letters and two more blanks put EPM1 at 7. A word number past the end gives -1.
  EXPECT_EQ(cmp_smart_index_of_word("  top  EPM1 x\n", 1), 2);
  EXPECT_EQ(cmp_smart_index_of_word("  top  EPM1 x\n", 2), 7);
  EXPECT_EQ(cmp_smart_index_of_word("  top\n", 3), -1);
  EXPECT_EQ(cmp_smart_compare_word_at_index("top2 x", 0, "top"), 0);  // a prefix is not the word
  EXPECT_EQ(cmp_smart_compare_word_at_index("top x", 0, "top"), 1);
  EXPECT_EQ(cmp_smart_compare_word_at_index("top\n", 0, "top"), 1);
  EXPECT_EQ(cmp_smart_compare_word_at_index("TOP x", 0, "top"), 0);  // case matters
  // The flag starts at 1 so that clearing it is visible. The line has two words and the third is
  // asked for, so ok tells a missing word from one that merely differs, as both return 0.
  int ok = 1;
  EXPECT_EQ(cmp_smart_compare_word("a b", 3, "c", &ok), 0);
  EXPECT_EQ(ok, 0);
}

}  // namespace
