// The status bar and its texts: quellis.sta read as the status bar reads it
// (comments, quotes inside texts, the first of two entries, a last line
// without its end), a malformed line reported with its place and skipped,
// buckets that are never negative, the generated file read back entry for
// entry, the generator's own checks, and the window showing, keeping and
// erasing a key.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "tlmw/tlm.h"

namespace {

// Collects the text of every message box raised during a test. It stands outside the fixture
// because the hook is a plain function, which has no object to store into.
std::vector<std::string> boxes;

int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  // A null text becomes an empty string, since building a std::string from a null pointer is
  // undefined.
  boxes.emplace_back(text != nullptr ? text : "");
  return IDOK;
}

bool built_in(std::string_view prefix) { return prefix == "tlm" || prefix == "ge" || prefix == "sy" || prefix == "msg"; }

class StatTest : public ::testing::Test {
 protected:
  // The hook goes in before anything is loaded, so reports are recorded and not shown. The vector
  // outlives a single test and has to be emptied here.
  void SetUp() override {
    MwSetMessageBoxHook(record_box);
    ge_set_module_table_query(built_in);
    boxes.clear();
  }
  // The texts are released while the hook is still in place. Hook and query are global to the
  // process, so both are taken out again for the tests that follow.
  void TearDown() override {
    tlm_b_stat_end();
    MwSetMessageBoxHook(nullptr);
    ge_set_module_table_query(nullptr);
  }
  // Loads text as the program directory's quellis.sta; 1 when loaded.
  int load(const std::string& text) {
    qls_test::write_file(dir.file("quellis.sta"), text);
    // Only the directory part matters: no program named quellis is created there, but quellis.sta
    // is looked up beside that path.
    ge_set_exe_path(dir.file("quellis").c_str());
    return tlm_b_stat_init();
  }
  static std::string info(const char* key) {
    const char* text = tlm_b_stat_get_info(key);
    // Keeps a missing key apart from an entry with an empty text, and makes the result comparable
    // as a string.
    return text != nullptr ? text : "(none)";
  }

  qls_test::TempDir dir;
};

TEST_F(StatTest, EntriesAreReadAsTheStatusBarReadsThem) {
  ASSERT_EQ(load("/* the status texts\n"
                 "\n"
                 "\"GED Options Line Style\"  \"Chooses the line style\"\n"
                 "\"quoted\" \"says \"yes\" twice \" \n"
                 "\"Same\" \"first\"\n"
                 "\"SAME\" \"second\"\n"
                 "a line without quotes\n"
                 "\"\" \"an empty key is no entry\"\n"
                 "\"last\" \"without a line end\""),
            1);
  EXPECT_EQ(info("GED Options Line Style"), "Chooses the line style");
  EXPECT_EQ(info("ged options line style"), "Chooses the line style") << "keys ignore letter case";
  EXPECT_EQ(info("quoted"), "says \"yes\" twice ") << "up to the line's last double quote";
  EXPECT_EQ(info("same"), "first");
  EXPECT_EQ(info("last"), "(none)") << "a last line without its end is not read";
  EXPECT_EQ(info(""), "(none)");
  // Unlike the layout reader, this one passes over a line without any quotes silently; the empty
  // key causes no report either.
  EXPECT_TRUE(boxes.empty());
  const std::uint32_t id = tlm_b_stat_get_key_id("GED OPTIONS LINE STYLE");
  ASSERT_NE(id, 0u);
  // The id was asked for in capitals, but the keyword comes back as the file spells it.
  EXPECT_STREQ(tlm_b_stat_get_keyword(id), "GED Options Line Style");
}

TEST_F(StatTest, AMalformedLineIsReportedWithItsPlaceAndSkipped) {
  ASSERT_EQ(load("\"before\" \"kept\"\n"
                 "\"three\" \"quotes\n"
                 "\"" + std::string(120, 'k') + "\" \"key too long\"\n"
                 "\"after\" \"kept too\"\n"),
            1)
      << "the file still loads";
  EXPECT_EQ(info("before"), "kept");
  EXPECT_EQ(info("after"), "kept too");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find(dir.file("quellis.sta") + ", line 2 is malformed"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("\"three\" \"quotes"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("line 3"), std::string::npos) << boxes[1];
}

TEST_F(StatTest, BucketsAreNeverNegative) {
  // The sum 97 + 98 + 99 is below the table size of 1013 and stays as it is.
  EXPECT_EQ(tlm_b_stat_hash("abc"), 294);
  EXPECT_EQ(tlm_b_stat_hash("ABC"), 294);
  EXPECT_EQ(tlm_b_stat_hash("\xff\xff"), 1011) << "a sum of -2";
  // 600 * -128 = -76800, whose remainder is -825, so the bucket is 188. Adding 1013 to the bare
  // sum would not be enough; the remainder has to be taken first.
  EXPECT_EQ(tlm_b_stat_hash(std::string(600, '\x80').c_str()), (600 * -128) % 1013 + 1013);
  ASSERT_EQ(load("\"\xe9t\xe9\" \"summer\"\n"), 1);
  EXPECT_EQ(info("\xe9t\xe9"), "summer");
}

TEST_F(StatTest, TheGeneratedFileIsReadBackEntryForEntry) {
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  ASSERT_EQ(tlm_b_stat_init(), 1) << "quellis.sta beside the program";
  std::ifstream description(qls_test::source_dir() + "/data/status/quellis_status.txt");
  int entries = 0;
  for (std::string line; std::getline(description, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The first " = " divides key from text, so a later one belongs to the text; the 3 below skips
    // the separator.
    const std::size_t eq = line.find(" = ");
    ASSERT_NE(eq, std::string::npos) << line;
    EXPECT_EQ(info(line.substr(0, eq).c_str()), line.substr(eq + 3)) << line;
    ++entries;
  }
  // An unreadable description would end the loop at once, with nothing compared.
  EXPECT_GT(entries, 50);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(StatTest, TheGeneratorRefusesWhatCouldNotBeReadBack) {
  const std::string stagen = qls_test::bin_dir() + "/../tools/stagen";
  struct Case {
    std::string line;
    const char* error;
  } cases[] = {
      {"no separator here", "expected \"key = text\""},
      {" = text without key", "empty key"},
      {"a \"quoted\" key = text", "double quote in the key"},
      {std::string(101, 'k') + " = long key", "key longer than 100 characters"},
      {"key = " + std::string(200, 't'), "text longer than 199 characters"},
      {"Twice = one\ntwice = two", "given twice"},
  };
  // The bad entry follows a valid comment line, and in the last case a valid entry too, so the
  // generator must refuse the file even after a good start.
  for (const Case& c : cases) {
    qls_test::write_file(dir.file("bad.txt"), "# a description\n" + c.line + "\n");
    std::string out, err;
    const int status = qls_test::run_command("'" + stagen + "' '" + dir.file("bad.txt") + "' '" +
                                                 dir.file("out.sta") + "'",
                                             &out, &err);
    EXPECT_NE(status, 0) << c.line;
    EXPECT_NE(err.find(dir.file("bad.txt") + ":"), std::string::npos) << err;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.line << "\n" << err;
    EXPECT_FALSE(qls_test::file_exists(dir.file("out.sta"))) << "nothing is written";
  }
}

// The status-bar window on a plain parent, without a display.
class StatusBarTest : public StatTest {
 protected:
  void SetUp() override {
    StatTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "tlm_test_frame";
    RegisterClass(&wc);
    tlm_root_init();
    parent = CreateWindow("tlm_test_frame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                          nullptr, nullptr, nullptr);
    // The texts are in memory before tlm_c_stat_init and the creation of the bar, so the keys used
    // below can be resolved.
    load("\"shown\" \"A text shown by a tool\"\n\"other\" \"Another text\"\n");
    tlm_c_stat_init();
    bar = tlm_api_create_status_bar(parent);
    ShowWindow(bar, SW_SHOW);
  }
  void TearDown() override {
    // The bar goes before its parent, and the global handle takes the returned value, so it does
    // not keep naming a destroyed window. The base class releases the texts last.
    tlm_status_hwnd = tlm_c_stat_end(tlm_status_hwnd);
    DestroyWindow(parent);
    StatTest::TearDown();
  }
  static bool text_drawn(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    // One pure black pixel counts as text. The margins keep the window's edges out of the search,
    // and since the screen itself is read, painting must be finished before the call.
    for (int x = r.left + 10; x < r.left + 120; ++x)
      for (int y = r.top + 3; y < r.bottom - 2; ++y)
        if (MwScreenPixel(x, y) == RGB(0, 0, 0)) return true;
    return false;
  }

  HWND parent = nullptr;
  HWND bar = nullptr;
};

TEST_F(StatusBarTest, AKeyIsShownOnceAndKeptUntilAnotherComes) {
  ASSERT_EQ(tlm_status_file_exist, 1);
  UpdateWindow(bar);
  EXPECT_FALSE(text_drawn(bar));
  tlm_api_update_status_bar("shown");
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "shown");
  // No UpdateWindow comes before this check: the update call itself has to paint.
  EXPECT_TRUE(text_drawn(bar));
  // The result 0 tells that nothing was repainted.
  EXPECT_EQ(tlm_c_stat_update_status_bar(bar, 1, "SHOWN", 0), 0) << "the same key in other case: no repaint";
  EXPECT_EQ(tlm_c_stat_update_status_bar(bar, 1, "shown   ", 0), 0) << "trailing blanks do not count";
  // While hidden the bar drops keys; shown again it still has the last one.
  ShowWindow(bar, SW_HIDE);
  tlm_api_update_status_bar("other");
  ShowWindow(bar, SW_SHOW);
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "shown");
  tlm_api_update_status_bar("");
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "");
  UpdateWindow(bar);
  EXPECT_FALSE(text_drawn(bar)) << "the empty key shows only the bar";
}

TEST_F(StatusBarTest, ATextFromTheToolbarGoesWithTheTimerATextFromAModuleStays) {
  // Static, so that the clock function can be a lambda without captures that still sees the
  // changes made by tick.
  static DWORD now = 1000;
  MwSetClock([] { return now; });
  auto tick = [] {
    // Moves the clock on by 1100 ms without waiting, then dispatches what is queued, so a timer
    // that has come due runs inside tick().
    now += 1100;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  // The final 1 marks the text as the toolbar's; the timer erases such a text once the pointer is
  // elsewhere. The module's text below goes through the same tick and stays.
  tlm_c_stat_update_status_bar(bar, 1, "shown", 1);  // as the toolbar shows its tool's key
  tick();
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "") << "the pointer is not over the toolbar";
  tlm_api_update_status_bar("other");
  tick();
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "other");
  // The clock is global as well. The checks above are EXPECTs, which do not leave the function, so
  // this line is reached even when one fails.
  MwSetClock(nullptr);
}

}  // namespace
