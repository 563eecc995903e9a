// The checker's message log in the report file: where it lands, that a
// second run replaces it, and that the report is replaced only whole.

#include "tpd_testenv.h"

namespace {

using TpdRun = tpd_test::Run;

const std::vector<std::string> kLog = {"Warning: first", "Info: second"};
// The sample path has 10 characters, so 49 blanks right-align it in its 59 columns, as the page
// heading's %59s does.
const std::string kPage = "Project Information" + std::string(49, ' ') + "/p/top.rpt\n";  // 19 + 59 columns
// The block brings its own leading blank line and its own closing form feed, so whatever follows
// it starts on a new page.
const std::string kBlock =
    "\n** PROJECT TIMING-DRIVEN COMPILATION MESSAGES **\n\nWarning: first\nInfo: second\n\n\f\n";

TEST(TpdInsertion, TheLogLandsAfterTheCompilerMessagesOrOnAPageOfItsOwn) {
  struct Case {
    const char* what;
    std::string report;
    std::string expected;
  };
  const std::string first = "Header\nfirst page\n\f\n";
  const std::string messages = "** PROJECT COMPILATION MESSAGES **\n\nWarning: w1\nInfo: i1\n\n\n";
  // In the first case the two blank lines and the form feed after "Info: i1" are not kept beside
  // the block's own: the expected text has one blank line before the block and one form feed after
  // it.
  const Case cases[] = {
      {"after the compiler's message page's last message", first + messages + "\f\nrest\n",
       first + "** PROJECT COMPILATION MESSAGES **\n\nWarning: w1\nInfo: i1\n" + kBlock + "rest\n"},
      {"a new page after the first", first + "Device summary\n\f\nrest\n",
       first + kPage + kBlock + "Device summary\n\f\nrest\n"},
      {"no form feed: the report copied whole once", "only\nlines\n", "only\nlines\n" + kPage + kBlock},
      {"an empty report", "", kPage + kBlock},
      {"a message page without its form feed", first + messages,
       first + "** PROJECT COMPILATION MESSAGES **\n\nWarning: w1\nInfo: i1\n" + kBlock},
      {"a last line without its line break", "a\n\f\nb", "a\n\f\n" + kPage + kBlock + "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tpd_insert_log(c.report, kLog, "/p/top.rpt").text, c.expected);
  }
}

TEST(TpdInsertion, ASecondRunReplacesTheFirstRunsMessages) {
  const std::vector<std::string> again = {"Warning: again"};
  const std::string on_messages = "H\n\f\n** PROJECT COMPILATION MESSAGES **\nWarning: w\n\f\nrest\n";
  const std::string on_page = "H\n\f\nsummary\n\f\nrest\n";
  // The first report takes the log on its existing message page, the second on an added page,
  // whose heading must not pile up on a second run either.
  for (const std::string& report : {on_messages, on_page}) {
    const std::string once = tpd_insert_log(report, kLog, "/p/top.rpt").text;
    const std::string twice = tpd_insert_log(once, again, "/p/top.rpt").text;
    // Running twice must equal running once on the untouched report, so no blank line, heading or
    // form feed of the earlier run may remain.
    EXPECT_EQ(twice, tpd_insert_log(report, again, "/p/top.rpt").text);
    EXPECT_EQ(twice.find("first"), std::string::npos);
  }
}

// The rows of the timing assignments, each as "%-5s %-15s %10s %10s   %6s   "
// and its path: fields shorter than their columns are padded, longer ones
// kept whole.
TEST_F(TpdRun, ReportRowsPadTheirColumnsAndKeepLongFieldsWhole) {
  struct Row {
    const char* type;
    const char* status;
    std::string location;
    const char* assignment;
    const char* value;
    std::string path;
  };
  // The last row sits on the column limits: "clock", 15 x's and "1234567890" fill their columns
  // exactly, while "-1234567890" is one character too wide and must not be cut.
  const Row rows[] = {
      {"tpd", "", "i0", "100.0 ns", "7.5 ns", "i0 to o1\n"},
      {"tsu", "Failed", "|top|unit0|unit1|unit2:reg", "12345678901.5 ns", "99999999999.9 ns", "a to register b\n"},
      {"fmax", "", "", "", "", "\n"},
      {"clock", "Failed", std::string(15, 'x'), "1234567890", "-1234567890", "x\n"},
  };
  tpd_rpt_file = rpt_path();
  std::string expected;
  for (const Row& row : rows) {
    ASSERT_EQ(tpd_write_to_report_file(row.type, row.status, row.location, row.assignment, row.value, row.path), 1);
    char line[256];
    // printf's own padding serves as the reference for the writer, which pads by hand. The status
    // is passed second but stands last before the path.
    std::snprintf(line, sizeof line, "%-*s %-*s %*s %*s   %6s   ", 5, row.type, 15, row.location.c_str(), 10,
                  row.assignment, 10, row.value, row.status);
    expected += line + row.path;
  }
  // Rows are held in memory until about 1 MiB has gathered or the report is closed, so reading the
  // file before this call would miss them.
  tpd_close_report();
  const std::string text = report();
  // Without this guard a shorter text would make the unsigned subtraction below wrap, and substr
  // would throw instead of the test failing plainly.
  ASSERT_GE(text.size(), expected.size());
  // Only the tail is compared, since the first row also writes the page and column headings.
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  EXPECT_NE(text.find("** TIMING ASSIGNMENTS **"), std::string::npos);
}

TEST_F(TpdRun, AnEmptyLogLeavesTheReportUntouched) {
  tpd_test::write(rpt_path(), "H\n\f\nrest\n");
  tpd_log.clear();
  tpd_write_log_to_rpt_file(rpt_path().c_str());
  EXPECT_EQ(report(), "H\n\f\nrest\n");
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.rrr")));
}

TEST_F(TpdRun, TheReportIsReplacedThroughATemporaryFile) {
  tpd_test::write(rpt_path(), "H\n\f\nrest\n");
  tpd_log = {"Warning: w"};
  tpd_write_log_to_rpt_file(rpt_path().c_str());
  // The match runs from the message across the form feed into the old text, which proves the
  // position as well as the presence.
  EXPECT_NE(report().find("Warning: w\n\n\f\nrest\n"), std::string::npos);
  EXPECT_TRUE(tpd_log.empty());
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.rrr")));
  // A report that cannot be read is left alone, and so is the log's page.
  tpd_log = {"Warning: w"};
  tpd_write_log_to_rpt_file(dir_.file("missing.rpt").c_str());
  EXPECT_FALSE(qls_test::file_exists(dir_.file("missing.rpt")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.rrr")));
  // Where the temporary file cannot be made, the old report stays.
  ASSERT_EQ(mkdir(dir_.file("top.rrr").c_str(), 0700), 0);
  const std::string before = report();
  tpd_log = {"Warning: lost"};
  tpd_write_log_to_rpt_file(rpt_path().c_str());
  EXPECT_EQ(report(), before);
  rmdir(dir_.file("top.rrr").c_str());
}

}  // namespace
