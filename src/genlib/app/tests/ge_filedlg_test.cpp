// The Open, Save As and Delete File dialogs run on the window layer
// (headless) and driven by keys queued before they open.  A key F12 in the
// queue is a checkpoint: the test looks at the open dialog there.  Message
// boxes are answered from a script.
#include "genlib/app/ge_filedlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "mw/mw_windows.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"

namespace fs = std::filesystem;

namespace {

using qls_test::at;
using qls_test::dialog;
using qls_test::key;
using qls_test::text_of;
using qls_test::type;

// --- Box answers ---------------------------------------------------------------------------------------

std::deque<int> box_answers;
// Texts of the boxes in the order they appeared. Tests check the count as well, to show that no
// further question was asked.
std::vector<std::string> box_texts;

// Answers are used up from the front, one for each box. When none is left, the box gets the
// default answer for its style, so a test that expects only error boxes needs no script.
int box_hook(HWND, LPCSTR text, LPCSTR, UINT style) {
  box_texts.emplace_back(text);
  if (!box_answers.empty()) {
    int answer = box_answers.front();
    box_answers.pop_front();
    return answer;
  }
  return MwMessageBoxDefaultAnswer(style);
}

// Replaces the name box's text (it has the focus and its text is selected
// after every OK) and presses Enter.
void enter_name(const std::string& s) {
  // The keys are just queued here. They take effect when a dialog runs, which is why the tests
  // call this before opening one.
  type(s);
  key(VK_RETURN);
}
// Reads the dialog that is open now, so it belongs inside a checkpoint. An LB_ERR count is
// negative and gives an empty list.
std::vector<std::string> file_list() {
  std::vector<std::string> out;
  auto n = static_cast<int>(SendDlgItemMessage(dialog(), GE_DLG_FILE_LIST, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT is not told the size of the buffer, so the array has to be larger than any name
    // the tests list.
    char text[1100] = "";
    SendDlgItemMessage(dialog(), GE_DLG_FILE_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

// The types offered, in the order of the type list; the 0 ends the array.
const int kGdfTdf[] = {GE_FT_GDF, GE_FT_TDF, 0};

// Each test queues keys and checkpoints first and then opens the dialog, which works through the
// queue before the call returns. Expectations inside at() therefore run later than the lines
// written below them, during that call.
class GeFileDlg : public ::testing::Test {
 protected:
  // Gives each test a fresh project directory with files of both types at two levels, so a wrong
  // type or a wrong directory shows in the file list.
  void SetUp() override {
    script_ = std::make_unique<qls_test::DialogScript>();
    old_cwd_ = fs::current_path();
    proj_ = dir_.path() + "/proj";
    fs::create_directories(proj_ + "/sub");
    for (const char* f : {"design.gdf", "other.gdf", "top.tdf", "sub/inner.gdf", "sub/inner.tdf"})
      qls_test::write_file(proj_ + "/" + f, "x");
    // The dialog starts in the process's current directory, so the expected paths depend on this.
    // TearDown restores the old one.
    fs::current_path(proj_);
    // A global that keeps the directory browsed by the test before; cleared so that each test
    // starts from the project.
    ge_curr_path[0] = '\0';
    box_answers.clear();
    box_texts.clear();
    MwSetMessageBoxHook(box_hook);
  }
  void TearDown() override {
    // A checkpoint that was not reached would skip its expectations silently, and the test would
    // pass without having checked them.
    EXPECT_TRUE(script_->finished()) << "every checkpoint was reached";
    MwSetMessageBoxHook(nullptr);
    fs::current_path(old_cwd_);
    script_.reset();
  }
  int open(char* out) { return ge_open_file_dlg(nullptr, "Open", kGdfTdf, GE_FT_GDF, out); }
  int save_as(const char* initial, char* out) {
    return ge_save_file_as_dlg(nullptr, "Save As", initial, kGdfTdf, GE_FT_GDF, out);
  }
  // Runs the keys queued so far. The delete dialog hands no path back: the result is 0 and the
  // buffer keeps its text even after files were deleted.
  void delete_dialog() {
    char out[GE_CURR_PATH_SIZE] = "untouched";
    EXPECT_EQ(ge_delete_file_dlg(nullptr, "Delete File", kGdfTdf, GE_FT_GDF, out), 0);
    EXPECT_STREQ(out, "untouched");
  }

  qls_test::TempDir dir_;
  std::string proj_;
  fs::path old_cwd_;
  std::unique_ptr<qls_test::DialogScript> script_;
};

// --- Open ----------------------------------------------------------------------------------------------

TEST_F(GeFileDlg, OpenShowsTheDefaultTypesFilesAndReturnsATypedName) {
  at([&] {
    EXPECT_EQ(text_of(GE_DLG_NAME_BOX), "*.gdf");
    EXPECT_EQ(text_of(GE_DLG_PATTERN_TEXT), proj_ + "/*.gdf");
    EXPECT_EQ(text_of(GE_DLG_DIR_TEXT), proj_);
    EXPECT_EQ(file_list(), (std::vector<std::string>{"design.gdf", "other.gdf"}));
    char caption[64] = "";
    GetWindowText(dialog(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Open");
  });
  // Queued behind the checkpoint, so the checkpoint sees the dialog as it opened. The name has no
  // extension; the chosen type adds .gdf.
  enter_name("design");
  char out[GE_CURR_PATH_SIZE] = "";
  EXPECT_EQ(open(out), 1);
  EXPECT_EQ(std::string(out), proj_ + "/design.gdf");
  EXPECT_TRUE(box_texts.empty());
}

// Typing a directory name changes to it instead of ending the dialog, so the pattern is back in
// the name box and the next keys act on the new lists.
TEST_F(GeFileDlg, OpenEntersATypedDirectoryAndPicksFromTheList) {
  enter_name("sub");
  at([&] {
    EXPECT_EQ(std::string(ge_curr_path), proj_ + "/sub");
    EXPECT_EQ(text_of(GE_DLG_NAME_BOX), "*.gdf");
    EXPECT_EQ(file_list(), std::vector<std::string>{"inner.gdf"});
  });
  key(VK_TAB);   // to the file list
  key(VK_DOWN);  // selects inner.gdf, which goes into the name box
  at([&] { EXPECT_EQ(text_of(GE_DLG_NAME_BOX), "inner.gdf"); });
  key(VK_RETURN);
  char out[GE_CURR_PATH_SIZE] = "";
  EXPECT_EQ(open(out), 1);
  EXPECT_EQ(std::string(out), proj_ + "/sub/inner.gdf");
  EXPECT_EQ(fs::current_path().string(), proj_ + "/sub") << "the next dialog opens where the user browsed";
}

// Starts one level down, in sub, so that there is a parent inside the project to move to.
TEST_F(GeFileDlg, OpenMovesUpThroughTheDirectoryList) {
  fs::current_path(proj_ + "/sub");
  key(VK_TAB);
  key(VK_TAB);   // to the directory list, on the current directory
  key(VK_UP);    // its parent
  key(VK_RETURN);
  at([&] {
    EXPECT_EQ(std::string(ge_curr_path), proj_);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog(), GE_DLG_DIR_LIST)) << "the focus stays on the directory list";
    EXPECT_EQ(file_list(), (std::vector<std::string>{"design.gdf", "other.gdf"}));
  });
  // The cancelled dialog returns 0 and leaves the caller's buffer alone, although the browsing
  // before it did change the directory.
  key(VK_ESCAPE);
  char out[GE_CURR_PATH_SIZE] = "untouched";
  EXPECT_EQ(open(out), 0);
  EXPECT_STREQ(out, "untouched");
}

// The box has no scripted answer and gets the default one. The dialog stays open after it, so an
// Escape has to end the call.
TEST_F(GeFileDlg, OpenRefusesAMissingFileAndKeepsTheDialog) {
  enter_name("missing");
  at([&] {
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_NE(box_texts[0].find("Can't open file '" + proj_ + "/missing.gdf'"), std::string::npos);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog(), GE_DLG_NAME_BOX));
  });
  // Without this key nothing would close the dialog, since the refused name does not.
  key(VK_ESCAPE);
  char out[GE_CURR_PATH_SIZE] = "";
  EXPECT_EQ(open(out), 0);
}

TEST_F(GeFileDlg, ChosenTypeListsItsFilesAlsoInOtherDirectories) {
  at([&] {
    HWND types = GetDlgItem(dialog(), GE_DLG_TYPE_LIST);
    EXPECT_EQ(SendMessage(types, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(types, CB_GETCURSEL, 0, 0), 0);
    SendMessage(types, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sends no notification by itself, so the test sends the one a user's choice
    // would cause.
    SendMessage(dialog(), WM_COMMAND, MAKELONG(GE_DLG_TYPE_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
    EXPECT_EQ(file_list(), std::vector<std::string>{"top.tdf"});
    EXPECT_EQ(text_of(GE_DLG_NAME_BOX), "*.tdf");
    SetFocus(GetDlgItem(dialog(), GE_DLG_NAME_BOX));  // as a click into the name box
    // Selects the whole text, so that the name typed next replaces *.tdf instead of being added to
    // it.
    SendDlgItemMessage(dialog(), GE_DLG_NAME_BOX, EM_SETSEL, 0, -1);
  });
  enter_name("sub");
  // The chosen type has to survive the change of directory: sub also holds inner.gdf, which must
  // not be listed.
  at([&] { EXPECT_EQ(file_list(), std::vector<std::string>{"inner.tdf"}); });
  enter_name("inner");
  char out[GE_CURR_PATH_SIZE] = "";
  EXPECT_EQ(open(out), 1);
  EXPECT_EQ(std::string(out), proj_ + "/sub/inner.tdf");
}

// --- Save As ---------------------------------------------------------------------------------------------

TEST_F(GeFileDlg, SaveAsCreatesANewFile) {
  key(VK_RETURN);  // the initial name as it is
  char out[GE_CURR_PATH_SIZE] = "";
  EXPECT_EQ(save_as("report", out), 1);
  EXPECT_EQ(std::string(out), proj_ + "/report.gdf");
  EXPECT_FALSE(fs::exists(out)) << "the check before saving leaves the file to the caller";
}

// The three answers differ in what happens to the dialog: Cancel closes it with 0, No returns to
// it with the name kept, and Yes closes it with 1.
TEST_F(GeFileDlg, SaveAsOverExistingFileAsksFirst) {
  struct Case {
    int answer;  // of the overwrite prompt
    int result;
    bool stays;
  };
  // All cases can use the same design.gdf because the dialog leaves the file as it is, even after
  // Yes.
  for (Case c : {Case{IDCANCEL, 0, false}, Case{IDNO, 0, true}, Case{IDYES, 1, false}}) {
    SCOPED_TRACE(c.answer);
    box_texts.clear();
    box_answers = {c.answer};
    enter_name("design");
    // Only the No case leaves the dialog open, so only it gets a checkpoint and an Escape; in the
    // other cases those keys would stay unread.
    if (c.stays) {
      at([&] { EXPECT_EQ(text_of(GE_DLG_NAME_BOX), "design"); });
      key(VK_ESCAPE);
    }
    char out[GE_CURR_PATH_SIZE] = "";
    EXPECT_EQ(save_as("", out), c.result);
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_NE(box_texts[0].find("already exists"), std::string::npos);
    if (c.result == 1) {
      EXPECT_EQ(std::string(out), proj_ + "/design.gdf");
    }
    EXPECT_EQ(qls_test::read_file(proj_ + "/design.gdf"), "x") << "never written by the dialog";
  }
}

// Both new and new/deeper are missing, yet a single question covers them: one answer is queued and
// one box is expected.
TEST_F(GeFileDlg, SaveAsCreatesMissingDirectoriesWhenAsked) {
  box_answers = {IDYES};
  enter_name("new/deeper/x");
  char out[GE_CURR_PATH_SIZE] = "";
  EXPECT_EQ(save_as("", out), 1);
  EXPECT_EQ(std::string(out), proj_ + "/new/deeper/x.gdf");
  EXPECT_TRUE(fs::is_directory(proj_ + "/new/deeper"));
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_NE(box_texts[0].find("does not exist. Create it?"), std::string::npos);
}

// One dialog takes three bad names in turn. The boxes add up over the checkpoints: none after the
// pattern, two after the second name, three after the third.
TEST_F(GeFileDlg, SaveAsRefusesPatternsAndNamesThatCannotBeWritten) {
  enter_name("*.tdf");  // nothing happens but the selection
  at([&] {
    EXPECT_TRUE(box_texts.empty());
    EXPECT_EQ(file_list(), (std::vector<std::string>{"design.gdf", "other.gdf"})) << "the lists stay";
  });
  // Yes to creating the directory, so that the attempt is made and fails because design.gdf is a
  // file. The first box is the question, the second the failure.
  box_answers = {IDYES};
  enter_name("design.gdf/inside");  // a file where the directory should be
  at([&] {
    ASSERT_EQ(box_texts.size(), 2u);
    EXPECT_NE(box_texts[1].find("Can't create directory"), std::string::npos);
  });
  // 1100 characters, well past the limit of 1024 that the message names.
  enter_name(std::string(1100, 'n'));
  at([&] {
    ASSERT_EQ(box_texts.size(), 3u);
    EXPECT_NE(box_texts[2].find("longer than 1024 characters"), std::string::npos);
  });
  key(VK_ESCAPE);
  char out[GE_CURR_PATH_SIZE] = "";
  EXPECT_EQ(save_as("", out), 0);
}

// --- Delete -------------------------------------------------------------------------------------------------

TEST_F(GeFileDlg, DeleteAsksThenDeletesAndStaysOpen) {
  // The first answer lets other.gdf go, the second keeps design.gdf. Between the two the dialog
  // stays open, so one run covers both.
  box_answers = {IDOK, IDCANCEL};  // the answers of the two questions below
  at([&] {
    char label[32] = "";
    GetDlgItemText(dialog(), IDOK, label, sizeof label);
    EXPECT_STREQ(label, "D&elete");
    GetDlgItemText(dialog(), IDCANCEL, label, sizeof label);
    EXPECT_STREQ(label, "&Close");
  });
  enter_name("other");  // the dialog's extension is added
  at([&] {
    EXPECT_FALSE(fs::exists(proj_ + "/other.gdf"));
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_NE(box_texts[0].find("Delete file '" + proj_ + "/other.gdf'?"), std::string::npos);
    EXPECT_EQ(file_list(), std::vector<std::string>{"design.gdf"}) << "the list is refreshed";
    EXPECT_EQ(text_of(GE_DLG_NAME_BOX), "");
  });
  // The name box was emptied by the delete before, so this name is typed into an empty box.
  enter_name("design");
  at([&] { EXPECT_TRUE(fs::exists(proj_ + "/design.gdf")) << "Cancel keeps it"; });
  key(VK_ESCAPE);  // Close
  delete_dialog();
}

TEST_F(GeFileDlg, DeleteWithoutAskingNeverTakesADirectory) {
  // Settings outlast the test, so the last line puts this one back to unset; otherwise later tests
  // would delete without asking.
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", "off");
  enter_name("design.gdf");
  at([&] {
    EXPECT_FALSE(fs::exists(proj_ + "/design.gdf"));
    EXPECT_TRUE(box_texts.empty()) << "no question";
  });
  enter_name("sub");  // enters the directory instead
  at([&] {
    EXPECT_TRUE(fs::is_directory(proj_ + "/sub"));
    EXPECT_EQ(std::string(ge_curr_path), proj_ + "/sub");
  });
  // The dialog is in sub by now, so this pattern matches inner.tdf, which must still be there
  // afterwards.
  enter_name("*.tdf");
  at([&] { EXPECT_TRUE(fs::exists(proj_ + "/sub/inner.tdf")) << "a pattern only lists"; });
  key(VK_ESCAPE);
  delete_dialog();
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", nullptr);
}

// A name typed with a directory: after the delete the lists show that
// directory, and the name picked from them next is deleted there, not in
// the directory the dialog was in.
TEST_F(GeFileDlg, AfterADeleteInASubdirectoryTheNextPickIsTakenWhereTheListShowsIt) {
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", "off");
  // victim.gdf exists in both directories on purpose: a delete in the wrong one would succeed too,
  // and only the two checks at the end tell them apart.
  for (const char* f : {"sub/zz.gdf", "sub/victim.gdf", "victim.gdf"}) qls_test::write_file(proj_ + "/" + f, "x");
  // The typed path moves the dialog along with it. The texts, the lists, ge_curr_path and the
  // process's directory must all agree on sub, or the next bare name would be looked up elsewhere.
  enter_name("sub/zz");
  at([&] {
    EXPECT_FALSE(fs::exists(proj_ + "/sub/zz.gdf"));
    EXPECT_EQ(file_list(), (std::vector<std::string>{"inner.gdf", "victim.gdf"}));
    EXPECT_EQ(text_of(GE_DLG_DIR_TEXT), proj_ + "/sub");
    EXPECT_EQ(text_of(GE_DLG_PATTERN_TEXT), proj_ + "/sub/*.gdf");
    EXPECT_EQ(std::string(ge_curr_path), proj_ + "/sub");
    EXPECT_EQ(fs::current_path(), fs::path(proj_ + "/sub"));
    HWND list = GetDlgItem(dialog(), GE_DLG_FILE_LIST);
    // Selecting by message sends no notification, so the WM_COMMAND after it plays the part of the
    // click. The -1 starts the search at the top of the list.
    SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("victim.gdf"));
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(GE_DLG_FILE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(text_of(GE_DLG_NAME_BOX), "victim.gdf");
  });
  // Deletes the bare name the list put into the box, which must now mean sub/victim.gdf.
  key(VK_RETURN);
  at([&] {
    EXPECT_FALSE(fs::exists(proj_ + "/sub/victim.gdf")) << "the file picked from the list";
    EXPECT_TRUE(fs::exists(proj_ + "/victim.gdf")) << "the file the list never showed stays";
  });
  key(VK_ESCAPE);
  delete_dialog();
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", nullptr);
}

// The link and its target are both .gdf files in the same directory, so following the link would
// remove design.gdf.
TEST_F(GeFileDlg, DeletingALinkLeavesWhatItNames) {
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", "off");
  fs::create_symlink(proj_ + "/design.gdf", proj_ + "/alias.gdf");
  enter_name("alias");
  at([&] {
    // symlink_status looks at the link itself. A plain status would follow it and so could not
    // tell whether the link is gone.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(proj_ + "/alias.gdf")));
    EXPECT_EQ(qls_test::read_file(proj_ + "/design.gdf"), "x") << "the file the link named stays";
  });
  key(VK_ESCAPE);
  delete_dialog();
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", nullptr);
}

TEST_F(GeFileDlg, FailedDeleteSaysWhy) {
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", "off");
  enter_name("/proc/version");  // a file nobody may delete
  at([&] {
    ASSERT_EQ(box_texts.size(), 1u);
    // Two messages are accepted, since either the check for write access or the delete itself may
    // be the step that fails.
    bool why = box_texts[0].find("Can't delete file '/proc/version': ") != std::string::npos ||
               box_texts[0].find("Can't write to file '/proc/version': it is read-only") != std::string::npos;
    EXPECT_TRUE(why) << box_texts[0];
    EXPECT_TRUE(fs::exists("/proc/version"));
  });
  key(VK_ESCAPE);
  delete_dialog();
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", nullptr);
}

// --- The checks before saving, without a dialog ---------------------------------------------------------------

TEST_F(GeFileDlg, ChecksBeforeSaving) {
  // A pattern is refused without a box, which the empty box_texts below confirms; the 1 in the
  // next call skips the question about the existing file.
  EXPECT_EQ(ge_ok_to_save_file((proj_ + "/*.gdf").c_str(), 0), GE_SAVE_REFUSED);
  EXPECT_EQ(ge_ok_to_save_file((proj_ + "/design.gdf").c_str(), 1), GE_SAVE_GO_AHEAD) << "without question";
  EXPECT_TRUE(box_texts.empty());
  // The same question about a missing directory gives two results: No is a refusal, Cancel is
  // reported apart as cancelled. Neither creates the directory.
  box_answers = {IDNO};
  EXPECT_EQ(ge_ok_to_save_file((proj_ + "/none/x.gdf").c_str(), 0), GE_SAVE_REFUSED);
  EXPECT_FALSE(fs::exists(proj_ + "/none"));
  box_answers = {IDCANCEL};
  EXPECT_EQ(ge_ok_to_save_file((proj_ + "/none/x.gdf").c_str(), 0), GE_SAVE_CANCELLED);
  // A new file is only probed: a caller that then fails leaves none behind.
  EXPECT_EQ(ge_ok_to_save_file((proj_ + "/fresh.svf").c_str(), 0), GE_SAVE_GO_AHEAD);
  EXPECT_FALSE(fs::exists(proj_ + "/fresh.svf"));
  // Yes creates the directory but not the file in it, which is left to the caller.
  box_answers = {IDYES};
  EXPECT_EQ(ge_ok_to_save_file((proj_ + "/made/x.gdf").c_str(), 0), GE_SAVE_GO_AHEAD);
  EXPECT_TRUE(fs::is_directory(proj_ + "/made"));
  EXPECT_FALSE(fs::exists(proj_ + "/made/x.gdf"));
}

}  // namespace

namespace {

// Reacts to no notification, so nothing but the test's direct calls runs the list handlers. TRUE
// for WM_INITDIALOG lets the system set the first focus.
std::intptr_t idle_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// The list handlers of a dialog whose lists the platform fills.
TEST_F(GeFileDlg, PlatformFilledListsFillTheNameBox) {
  ge_register_file_dialog(MwModuleInstance("ge"));
  HWND dlg = CreateDialogParam(MwModuleInstance("ge"), "GE_DLG_OPEN", nullptr, idle_proc, 0);
  ASSERT_NE(dlg, nullptr);
  ge_file_dlg_record record{};
  std::snprintf(record.extension, sizeof record.extension, "gdf");
  // The global now points to a local record, so it has to be cleared before the test ends, as is
  // done below.
  ge_dlg_info = &record;
  // DlgDirList may change the string it is given, so the pattern is built in an array and not
  // passed as a constant.
  char pattern[GE_CURR_PATH_SIZE];
  std::snprintf(pattern, sizeof pattern, "%s", (proj_ + "/*").c_str());
  ASSERT_NE(DlgDirList(dlg, pattern, GE_DLG_DIR_LIST, 0, GE_LIST_DIRECTORIES), 0);
  SetDlgItemText(dlg, GE_DLG_NAME_BOX, "x.gdf");
  // DlgDirList puts directory names in square brackets, so the entry to look for is [sub]; the
  // handler has to strip them to get sub/x.gdf.
  SendDlgItemMessage(dlg, GE_DLG_DIR_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>("[sub]"));
  ge_dlg_dir_list(dlg, LBN_SELCHANGE);
  char text[GE_CURR_PATH_SIZE] = "";
  GetDlgItemText(dlg, GE_DLG_NAME_BOX, text, sizeof text);
  EXPECT_STREQ(text, "sub/x.gdf") << "the directory goes in front of the name";
  // Losing the focus must also drop the selection, and LB_GETCURSEL reports LB_ERR when nothing is
  // selected.
  ge_dlg_dir_list(dlg, LBN_KILLFOCUS);
  EXPECT_EQ(SendDlgItemMessage(dlg, GE_DLG_DIR_LIST, LB_GETCURSEL, 0, 0), LB_ERR);

  SendDlgItemMessage(dlg, GE_DLG_FILE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("design.gdf"));
  SendDlgItemMessage(dlg, GE_DLG_FILE_LIST, LB_SETCURSEL, 0, 0);
  // Unlike a directory, a picked file replaces the whole text: sub/x.gdf becomes design.gdf.
  ge_dlg_file_list(dlg, LBN_SELCHANGE);
  GetDlgItemText(dlg, GE_DLG_NAME_BOX, text, sizeof text);
  EXPECT_STREQ(text, "design.gdf");
  ge_dlg_file_list(dlg, LBN_KILLFOCUS);
  EXPECT_EQ(SendDlgItemMessage(dlg, GE_DLG_FILE_LIST, LB_GETCURSEL, 0, 0), LB_ERR);
  ge_dlg_info = nullptr;
  DestroyWindow(dlg);
}

}  // namespace
