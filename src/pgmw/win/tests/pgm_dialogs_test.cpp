// The Programmer's dialogs on the headless window layer: the programming
// file dialog's answers (another project asks the shell, JTAG mode does
// not, a running task refuses, a missing file stays), the part dialog on
// the loaded part, the optional verifies and the report information.

#include <filesystem>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using namespace pgmwin_test;

// Drives modal dialogs by queuing steps for with_steps, which runs them against the open dialog
// while the given call blocks and returns how many were never used. A result of 0 therefore means
// the dialog lived long enough for the whole script. Each test then compares three outcomes: the
// call's return value, the globals or configuration keys the dialog wrote, and what the recorded
// shell was asked or told. The fixture opens the window on a freshly made programming file, and
// tests that raise a global mode flag lower it again themselves.
class DialogsTest : public ProgrammerWindow {
 protected:
  std::string other;
  // The programming file has to be on disk before open(), because the part dialog test relies on
  // its part being loaded. The copy in the subdirectory has identical content, so only its path
  // can make it count as another project's file.
  void SetUp() override {
    ProgrammerWindow::SetUp();
    make_pof("RG1032J44", "counter.pof");
    std::filesystem::create_directory(file("other"));
    other = file("other/other.pof");
    std::filesystem::copy_file(file("counter.pof"), other);
    hardware(Hardware::none);
    open();
  }
  // Written by each note_open() step that runs, so read it together with a leftover count of 0,
  // which shows that the step did run.
  bool still_open = false;
  Step note_open() {
    return [this](HWND d) {
      char t[128] = "";
      GetWindowText(d, t, sizeof t);
      still_open = std::string(t) == "Select Programming File";
    };
  }
};

TEST_F(DialogsTest, AnotherProjectsFileAsksTheShell) {
  // An answer of 0 makes the shell refuse the change. The dialog then stays up after OK, and the
  // script needs its own IDCANCEL to end the call.
  query_answer = 0;
  int chosen = -1;
  int left = with_steps({text(PGM_ID_NAME, other), click(IDOK), note_open(), click(IDCANCEL)},
                        [&] { chosen = pgm_get_file_name(); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(still_open) << "a refused change keeps the dialog open";
  EXPECT_EQ(chosen, 0);
  ASSERT_EQ(queried.size(), 1u);
  EXPECT_EQ(queried[0], other);
  EXPECT_TRUE(design_changes.empty());
  query_answer = 1;
  queried.clear();
  left = with_steps({text(PGM_ID_NAME, other), click(IDOK)}, [&] { chosen = pgm_get_file_name(); });
  EXPECT_EQ(left, 0);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(pgm_change_project, 1);
  EXPECT_STREQ(pgm_new_pof_name, other.c_str());
  ASSERT_EQ(design_changes.size(), 1u);
  EXPECT_EQ(design_changes[0], other);
}

TEST_F(DialogsTest, JtagModeTakesAnyFileAndARunningTaskRefuses) {
  // The buffer works both ways: its initial text selects the mode, and OK overwrites it with the
  // chosen path. That is why the dialog procedure is started directly here, with the buffer as its
  // parameter.
  char buffer[PGM_TEXT_SIZE] = "JTAG";
  int left = with_steps({text(PGM_ID_NAME, other), click(IDOK)}, [&] {
    ge_dialog_box_param(MwModuleInstance("pgm"), "PGM_SELECT_POF", window, pgm_file_name_dialog,
                        reinterpret_cast<LPARAM>(buffer));
  });
  EXPECT_EQ(left, 0);
  EXPECT_STREQ(buffer, other.c_str());
  EXPECT_TRUE(queried.empty()) << "JTAG mode leaves the project alone";
  pgm_background_active = 1;
  left = with_steps({text(PGM_ID_NAME, other), click(IDOK), note_open(), click(IDCANCEL)},
                    [&] { EXPECT_EQ(pgm_get_file_name(), 0); });
  // Lowered before the missing-file run, so that the refusal there comes from the file and not
  // from the running task.
  pgm_background_active = 0;
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(said("another tool")) << texts();
  shell.rec.boxes.clear();
  left = with_steps({text(PGM_ID_NAME, file("missing.pof")), click(IDOK), note_open(), click(IDCANCEL)},
                    [&] { pgm_get_file_name(); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(said("missing.pof")) << texts();
}

TEST_F(DialogsTest, TheFileInfoButtonFollowsTheName) {
  // A wildcard pattern names no single file, so the button is disabled until a plain name replaces
  // it.
  const int left = with_steps(
      {text(PGM_ID_NAME, "*.pof"),
       look([](HWND d) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PGM_ID_FILE_INFO))); }),
       text(PGM_ID_NAME, "counter.pof"),
       look([](HWND d) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, PGM_ID_FILE_INFO))); }), click(IDCANCEL)},
      [&] { pgm_get_file_name(); });
  EXPECT_EQ(left, 0);
}

TEST_F(DialogsTest, ThePartDialogOpensOnTheLoadedPart) {
  std::string family, part;
  const int left = with_steps({[&](HWND d) {
                                 family = item_text(d, PGM_ID_FAMILY);
                                 const LRESULT at = SendDlgItemMessage(d, PGM_ID_FILES, LB_GETCURSEL, 0, 0);
                                 char t[64] = "";
                                 // LB_GETCURSEL gives a negative value when nothing is selected;
                                 // the part then stays empty and the comparison below fails.
                                 if (at >= 0) SendDlgItemMessage(d, PGM_ID_FILES, LB_GETTEXT, at, reinterpret_cast<LPARAM>(t));
                                 part = t;
                               },
                               click(IDOK)},
                              [&] { EXPECT_EQ(pgm_get_part_name(), 1); });
  EXPECT_EQ(left, 0);
  EXPECT_EQ(family, "RIDGE");
  EXPECT_EQ(part, "RG1032J44");
  EXPECT_STREQ(pgm_text_buffer, "RG1032J44");
}

TEST_F(DialogsTest, OptionalVerifiesAndReportInformation) {
  pgm_auto_test = 1;
  // BM_CLICK lets the button change its own state and notify the dialog, as a user's click does.
  const auto press = [](int id) -> Step { return [id](HWND d) { SendDlgItemMessage(d, id, BM_CLICK, 0, 0); }; };
  // Automatic testing starts on, so one press turns it off, while one press on each of the other
  // three turns its skip setting on.
  int left = with_steps({press(PGM_ID_OV_BLANK), press(PGM_ID_OV_CHALLENGE), press(PGM_ID_OV_FINAL),
                         press(PGM_ID_OV_TEST), click(IDOK)},
                        [] { pgm_set_optional_verify(); });
  EXPECT_EQ(left, 0);
  EXPECT_STREQ(ge_get_cfg("PGM_SKIP_BLANK_CHECK"), "ON");
  EXPECT_STREQ(ge_get_cfg("PGM_SKIP_CHALLENGE_VERIFY"), "ON");
  EXPECT_STREQ(ge_get_cfg("PGM_SKIP_FINAL_VERIFY"), "ON");
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_TESTING"), "OFF");
  EXPECT_EQ(pgm_skip_blank_check, 1);
  EXPECT_EQ(pgm_auto_test, 0);
  pgm_active = 1;
  left = with_steps({look([](HWND d) {
                       EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
                       EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PGM_ID_OV_TEST)));
                     }),
                     click(IDCANCEL)},
                    [] { pgm_set_optional_verify(); });
  pgm_active = 0;
  EXPECT_EQ(left, 0);
  ge_put_cfg("PGM_RPT_STATION", "old");
  bool open_after_cancel = false;
  left = with_steps({look([](HWND d) { EXPECT_EQ(item_text(d, PGM_ID_RPT_STATION), "old"); }),
                     text(PGM_ID_RPT_OPERATOR, "ann"), text(PGM_ID_RPT_STATION, ""), click(IDCANCEL),
                     [&](HWND d) { open_after_cancel = IsWindow(d) && GetDlgItem(d, PGM_ID_RPT_OPERATOR) != nullptr; },
                     click(IDOK)},
                    [] { pgm_get_report_info(); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(open_after_cancel) << "only OK closes the report dialog";
  EXPECT_STREQ(ge_get_cfg("PGM_RPT_OPERATOR"), "ann");
  EXPECT_STREQ(ge_get_cfg("PGM_RPT_STATION"), "");
}

}  // namespace

namespace {

TEST_F(DialogsTest, TheLongestPathTheDialogTakesArrivesWhole) {
  // Directories of 100 characters down to a file whose path is as long as
  // the file dialogs' paths may be (room left for "/*" and an extension).
  constexpr std::size_t kLongest = 1017;
  std::string path = dir.path();
  // Adds 101 characters a turn while the path is shorter than 896. A start of 20 ends at 929 after
  // nine directories, leaving 83 characters for the name: 929 + 1 + 83 + 4 = 1017. Stopping there
  // keeps every single name well below common file name limits.
  while (path.size() + 101 < kLongest - 20) {
    path += "/" + std::string(100, 'd');
    std::filesystem::create_directory(path);
  }
  const std::size_t name = kLongest - path.size() - 1 - 4;
  path += "/" + std::string(name, 'f') + ".pof";
  ASSERT_EQ(path.size(), kLongest);
  std::filesystem::copy_file(file("counter.pof"), path);
  std::string shown;
  // The third step is a way out: it runs only if OK did not close the dialog, recording the text
  // shown and cancelling so that the test cannot hang. Success therefore leaves exactly one step
  // unused.
  const int left = with_steps({text(PGM_ID_NAME, path), click(IDOK), [&](HWND d) {
                                 shown = item_text(d, PGM_ID_NAME);
                                 SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                               }},
                              [&] { pgm_get_file_name(); });
  EXPECT_EQ(left, 1) << "the dialog ended with OK; it showed " << shown.size() << " characters: " << texts();
  EXPECT_EQ(std::string(pgm_text_buffer), path);
  EXPECT_EQ(std::string(pgm_new_pof_name), path);
}

}  // namespace
