// The file dialogs' directory and drive lists over a temporary directory
// tree, in a dialog of the window layer (headless): the lists' contents, the
// paths their selections give, OK processing of typed names, unreadable and
// hidden directories, long names and the owner-drawn entries.
#include "genlib/ge_dirlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "box_recorder.h"
#include "canvas.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace fs = std::filesystem;

namespace {

// Control numbers of the test dialog. The tests pass them to the list functions, which find their
// controls by number, so they must match the template below.
enum : int { kNameBox = 111, kDirText = 116, kFileList = 117, kDirList = 118, kDrives = 120 };

// Handles nothing beyond accepting the default focus. Notifications from the lists therefore lead
// nowhere, and the tests call the ge_process_ functions themselves.
std::intptr_t quiet_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

HINSTANCE instance() { return MwModuleInstance("ge_dirlist_test"); }

// The styles matter to the tests. The owner-drawn controls need the HASSTRINGS styles, or reading
// an entry would not return its text. The file list is sorted, while the directory list is not,
// because its order is the tree itself.
void register_dialog() {
  MwRegisterDialog(instance(), "LISTS", MwDlgTemplate{WS_POPUP | WS_CAPTION, 0, 0, 300, 200, "Lists"},
                   {{"EDIT", "", kNameBox, WS_BORDER | ES_AUTOHSCROLL, 5, 5, 150, 12},
                    {"STATIC", "", kDirText, SS_LEFT, 5, 20, 250, 10},
                    {"LISTBOX", "", kFileList, WS_BORDER | LBS_NOTIFY | LBS_SORT, 5, 35, 120, 100},
                    {"LISTBOX", "", kDirList, WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 130,
                     35, 120, 100},
                    {"COMBOBOX", "", kDrives, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 130, 140,
                     120, 60},
                    {"STATIC", "Drives:", GE_DRIVE_LABEL_ID, SS_LEFT, 5, 140, 40, 10}});
}

// One line of the directory list: its text and its item data, which tells a parent, the current
// directory and a subdirectory apart.
struct Entry {
  std::string text;
  int kind;
};

class GeDirList : public ::testing::Test {
 protected:
  // Controls and template must be registered before the dialog can be created from them. The
  // working directory is saved because filling the lists changes it for the whole process.
  void SetUp() override {
    MwResetWindows();
    MwRegisterControls();
    register_dialog();
    old_cwd_ = fs::current_path();
    root_ = dir_.path();
    for (const char* d : {"proj", "proj/sub", "proj/.hidden", "lib", "a", "a/b", "a/b/x", "a/b/y"})
      fs::create_directories(root_ + "/" + d);
    for (const char* f : {"proj/design.gdf", "proj/other.gdf", "proj/top.tdf", "proj/.secret.gdf",
                          "lib/x.gdf", "a/b/readme"})
      qls_test::write_file(root_ + "/" + f, "x");
    dialog_ = CreateDialogParam(instance(), "LISTS", nullptr, quiet_proc, 0);
    ASSERT_NE(dialog_, nullptr);
    // The current path and the recorded boxes are global and outlive a test, so both are emptied
    // here.
    ge_curr_path[0] = '\0';
    BoxRecorder::texts().clear();
  }
  void TearDown() override {
    // Leaves the temporary tree before dir_ is destroyed; the tests often end with a directory
    // inside it as the current one.
    fs::current_path(old_cwd_);
    MwResetWindows();
  }

  std::vector<Entry> dir_entries() {
    std::vector<Entry> out;
    auto n = static_cast<int>(SendDlgItemMessage(dialog_, kDirList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // LB_GETTEXT takes no buffer size, so the buffer must be larger than the longest entry a
      // test creates.
      char text[1100] = "";
      SendDlgItemMessage(dialog_, kDirList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back({text, static_cast<int>(SendDlgItemMessage(dialog_, kDirList, LB_GETITEMDATA, i, 0))});
    }
    return out;
  }
  std::vector<std::string> files() {
    std::vector<std::string> out;
    auto n = static_cast<int>(SendDlgItemMessage(dialog_, kFileList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[1100] = "";
      SendDlgItemMessage(dialog_, kFileList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  std::string item_text(int id) {
    char text[2100] = "";
    GetDlgItemText(dialog_, id, text, sizeof text);
    return text;
  }
  // The entries of the directory list from the first component of root_ on
  // down to the end: the parents above root_ are the system's.
  std::vector<Entry> entries_below_root() {
    // The list holds "/" and then one entry for each component. For a root_ of "/tmp/x" the two
    // slashes skip "/" and "tmp", which leaves "x" in front. This works only while the list shows
    // root_ or a directory below it; otherwise the start would lie beyond the end.
    std::vector<Entry> all = dir_entries();
    std::size_t skip = 0;
    for (char c : root_)
      if (c == '/') ++skip;
    return std::vector<Entry>(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end());
  }
  // Types a name, runs the OK processing and returns its result. The path buffer is handed out
  // whatever the result, so a test can also see what was left in it after a refusal.
  int ok(const std::string& typed, const char* pattern, std::string* path = nullptr) {
    SetDlgItemText(dialog_, kNameBox, typed.c_str());
    char buffer[GE_CURR_PATH_SIZE] = "";
    int result = ge_process_ok(dialog_, kNameBox, kDirList, kFileList, kDirText, buffer, pattern);
    if (path != nullptr) *path = buffer;
    return result;
  }
  // Shows `dir` in both lists, after which ge_curr_path and the process's working directory both
  // name it. A failed ASSERT here ends only this helper and not the test that called it.
  void enter(const std::string& dir) {
    ASSERT_EQ(ge_DlgDirDriveList(dialog_, dir.c_str(), kDirList, kDrives), 1);
    ASSERT_NE(ge_DlgDirList(dialog_, (dir + "/*.gdf").c_str(), kFileList, kDirText, GE_LIST_FILES), 0);
  }

  qls_test::TempDir dir_;
  BoxRecorder boxes_;
  std::string root_;
  fs::path old_cwd_;
  HWND dialog_ = nullptr;
};

TEST_F(GeDirList, DirectoryListIsTheTreeOfTheCurrentPath) {
  ASSERT_EQ(ge_DlgDirDriveList(dialog_, (root_ + "/a/b").c_str(), kDirList, kDrives), 1);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a/b");
  std::vector<Entry> all = dir_entries();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].text, "/");
  EXPECT_EQ(all[0].kind, GE_DIR_PARENT);
  // Ancestors come first, then the current directory, then its subdirectories in order. Below
  // root_'s parents that makes five entries: root_'s own name, a, b, x and y.
  std::vector<Entry> tail = entries_below_root();
  ASSERT_EQ(tail.size(), 5u);
  const std::vector<std::pair<std::string, int>> expected = {
      {fs::path(root_).filename().string(), GE_DIR_PARENT}, {"a", GE_DIR_PARENT}, {"b", GE_DIR_CURRENT},
      {"x", GE_DIR_SUB}, {"y", GE_DIR_SUB}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(tail[i].text, expected[i].first) << i;
    EXPECT_EQ(tail[i].kind, expected[i].second) << i;
  }
  // The selection rests on the current directory, not on the first or last entry.
  auto selected = static_cast<int>(SendDlgItemMessage(dialog_, kDirList, LB_GETCURSEL, 0, 0));
  EXPECT_EQ(dir_entries()[static_cast<std::size_t>(selected)].text, "b");

  // "dir/*.gdf" names dir; a trailing separator adds no empty entry.
  ASSERT_EQ(ge_DlgDirDriveList(dialog_, (root_ + "/proj/*.gdf").c_str(), kDirList, kDrives), 1);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/proj");
  std::vector<Entry> proj = entries_below_root();
  ASSERT_EQ(proj.size(), 3u) << "the hidden directory is not listed";
  EXPECT_EQ(proj[1].text, "proj");
  EXPECT_EQ(proj[2].text, "sub");

  char path[GE_CURR_PATH_SIZE];
  // The return value is the buffer size that was passed in, not the length of the path.
  EXPECT_EQ(ge_GetCurrentDirectory(sizeof path, path), static_cast<int>(sizeof path));
  EXPECT_EQ(std::string(path), root_ + "/proj");
  char small[5];
  // A short buffer gets a cut path that is still terminated: five bytes hold four characters.
  ge_GetCurrentDirectory(sizeof small, small);
  EXPECT_EQ(std::string(small), root_.substr(0, 4));
}

TEST_F(GeDirList, MissingDirectoriesChangeNothing) {
  ASSERT_EQ(ge_DlgDirDriveList(dialog_, (root_ + "/a").c_str(), kDirList, kDrives), 1);
  std::size_t before = dir_entries().size();
  EXPECT_EQ(ge_DlgDirDriveList(dialog_, "/qls-missing-entry", kDirList, kDrives), 0)
      << "the walk up never tries the root itself";
  // A bare pattern has no directory part and fails as well. After both failures the list and
  // ge_curr_path must be what the first call made them.
  EXPECT_EQ(ge_DlgDirDriveList(dialog_, "*.gdf", kDirList, kDrives), 0);
  EXPECT_EQ(dir_entries().size(), before);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a");
  // A missing tail walks up to the deepest existing directory.
  ASSERT_EQ(ge_DlgDirDriveList(dialog_, (root_ + "/a/b/none/deeper").c_str(), kDirList, kDrives), 1);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a/b");
}

TEST_F(GeDirList, SelectedEntriesGiveTheirPaths) {
  ASSERT_EQ(ge_DlgDirDriveList(dialog_, (root_ + "/a/b").c_str(), kDirList, kDrives), 1);
  auto n = static_cast<int>(dir_entries().size());
  struct Case {
    int index;
    std::string path;
  };
  // The last four entries are a, b, x and y, hence n - 4 to n - 1. A parent's path ends at its own
  // entry, and a subdirectory's path is the current directory plus its name, so y must not pick up
  // x, the sibling listed before it.
  for (Case c : {Case{0, "/"}, Case{n - 4, root_ + "/a"}, Case{n - 3, root_ + "/a/b"}, Case{n - 1, root_ + "/a/b/y"}}) {
    SendDlgItemMessage(dialog_, kDirList, LB_SETCURSEL, c.index, 0);
    char path[GE_CURR_PATH_SIZE] = "";
    EXPECT_EQ(ge_DlgDirDriveSelectEx(dialog_, path, sizeof path, kDirList), 1);
    EXPECT_EQ(std::string(path), c.path) << c.index;
  }
}

TEST_F(GeDirList, DoubleClickEntersADirectory) {
  enter(root_ + "/a/b");
  // Both are created after the lists were filled, so they can only show up if entering x reads the
  // disk again.
  fs::create_directories(root_ + "/a/b/x/deep");
  qls_test::write_file(root_ + "/a/b/x/one.gdf", "");
  auto n = static_cast<int>(dir_entries().size());
  SendDlgItemMessage(dialog_, kDirList, LB_SETCURSEL, n - 2, 0);  // x
  ge_process_dir_list(dialog_, kDirList, kFileList, kDrives, kDirText, LBN_SELCHANGE, "*.gdf");
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a/b") << "a selection change only selects";
  ge_process_dir_list(dialog_, kDirList, kFileList, kDrives, kDirText, LBN_DBLCLK, "*.gdf");
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a/b/x");
  EXPECT_EQ(fs::current_path().string(), root_ + "/a/b/x") << "the listed directory is current";
  EXPECT_EQ(files(), std::vector<std::string>{"one.gdf"});
  EXPECT_EQ(item_text(kDirText), root_ + "/a/b/x");
  EXPECT_EQ(entries_below_root().back().text, "deep");

  // OK with the focus on the directory list does the same.
  SendDlgItemMessage(dialog_, kDirList, LB_SETCURSEL, static_cast<int>(dir_entries().size()) - 4, 0);  // a
  SetFocus(GetDlgItem(dialog_, kNameBox));
  // With the focus elsewhere the function returns 0 and leaves the selection alone, so OK can go
  // on to the typed name. With the focus on the directory list it returns 1 and enters the entry.
  EXPECT_EQ(ge_process_key_in_dir_list(dialog_, kFileList, kDirList, kDrives, kDirText, "*.gdf"), 0);
  SetFocus(GetDlgItem(dialog_, kDirList));
  EXPECT_EQ(ge_process_key_in_dir_list(dialog_, kFileList, kDirList, kDrives, kDirText, "*.gdf"), 1);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a");
}

TEST_F(GeDirList, DirectoryGoneBeforeItIsEnteredIsReported) {
  enter(root_ + "/a/b");
  std::vector<Entry> before = dir_entries();
  SendDlgItemMessage(dialog_, kDirList, LB_SETCURSEL, static_cast<int>(before.size()) - 2, 0);  // x
  // The list still offers x after the removal, so the failure shows only when the entry is opened.
  fs::remove(root_ + "/a/b/x");
  ge_process_dir_list(dialog_, kDirList, kFileList, kDrives, kDirText, LBN_DBLCLK, "*.gdf");
  ASSERT_EQ(BoxRecorder::texts().size(), 1u);
  EXPECT_NE(BoxRecorder::texts()[0].find("Can't open directory '" + root_ + "/a/b/x'"), std::string::npos);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a/b");
  EXPECT_EQ(entries_below_root().back().text, "y") << "the lists show the directory they showed";
  EXPECT_EQ(fs::current_path().string(), root_ + "/a/b");
}

TEST_F(GeDirList, UnreadableDirectoryIsReportedAndTheListsStay) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  fs::create_directories(root_ + "/proj/locked");
  chmod((root_ + "/proj/locked").c_str(), 0);
  enter(root_ + "/proj");
  std::vector<Entry> before = dir_entries();
  // The list ends with proj, locked and sub, so the second from the end is the locked directory.
  SendDlgItemMessage(dialog_, kDirList, LB_SETCURSEL, static_cast<int>(before.size()) - 2, 0);  // locked
  ge_process_dir_list(dialog_, kDirList, kFileList, kDrives, kDirText, LBN_DBLCLK, "*.gdf");
  ASSERT_EQ(BoxRecorder::texts().size(), 1u);
  EXPECT_NE(BoxRecorder::texts()[0].find("Can't open directory '" + root_ + "/proj/locked'"), std::string::npos);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/proj");
  EXPECT_EQ(dir_entries().size(), before.size());
  // The file list also keeps its old contents. The hidden .secret.gdf and top.tdf, which the
  // pattern does not match, were never in it.
  EXPECT_EQ(files(), (std::vector<std::string>{"design.gdf", "other.gdf"}));
  chmod((root_ + "/proj/locked").c_str(), 0755);
}

// OK processing of typed names, from a dialog showing root_/proj.
TEST_F(GeDirList, TypedNames) {
  // The path is compared only when the result is GE_OK_FILE. `boxes` is the number of message
  // boxes the name must raise.
  struct Case {
    std::string typed;
    const char* pattern;
    int result;
    std::string path;     // expected path for 22
    std::string current;  // ge_curr_path afterwards
    int boxes;
  };
  const std::string p = root_ + "/proj";
  // A name without an extension takes the one from the pattern, so "design" becomes design.gdf
  // under "*.gdf". Under "*.*" there is none to take, and the name is reported as missing. A typed
  // extension wins over the pattern, and a file in another directory is accepted without changing
  // the current one.
  const std::vector<Case> cases = {
      {"../lib/x.gdf", "*.gdf", GE_OK_FILE, root_ + "/lib/x.gdf", p, 0},
      {"design", "*.gdf", GE_OK_FILE, p + "/design.gdf", p, 0},
      {"design.gdf", "*.*", GE_OK_FILE, p + "/design.gdf", p, 0},
      {"design", "*.*", GE_OK_UNCHANGED, "", p, 1},
      {p + "/top.tdf", "*.gdf", GE_OK_FILE, p + "/top.tdf", p, 0},
      {"*.tdf", "*.gdf", GE_OK_UNCHANGED, "", p, 0},
      {"name.abcde", "*.gdf", GE_OK_UNCHANGED, "", p, 1},
      {"nothere", "*.gdf", GE_OK_UNCHANGED, "", p, 1},
      {"nodir/*.gdf", "*.gdf", GE_OK_UNCHANGED, "", p, 1},
      {"sub", "*.gdf", GE_OK_DIRECTORY, "", p + "/sub", 0},
      {"..", "*.gdf", GE_OK_DIRECTORY, "", root_, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Entered anew for each name, because "sub" and ".." move the dialog to another directory. The
    // boxes are cleared as well, so that the count belongs to this name alone.
    enter(p);
    BoxRecorder::texts().clear();
    std::string path;
    EXPECT_EQ(ok(c.typed, c.pattern, &path), c.result);
    if (c.result == GE_OK_FILE) {
      EXPECT_EQ(path, c.path);
    }
    EXPECT_EQ(std::string(ge_curr_path), c.current);
    EXPECT_EQ(static_cast<int>(BoxRecorder::texts().size()), c.boxes);
    if (c.result == GE_OK_DIRECTORY) {
      EXPECT_EQ(item_text(kNameBox), "*.gdf") << "the pattern again";
    }
    // The focus ends on the name box after every outcome, success included.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kNameBox));
  }
  enter(p);
  ok("*.tdf", "*.gdf");
  EXPECT_EQ(files(), std::vector<std::string>{"top.tdf"}) << "a pattern refills the file list";
  BoxRecorder::texts().clear();
  ok("nothere", "*.gdf");
  ASSERT_EQ(BoxRecorder::texts().size(), 1u);
  // The message gives the name that was looked for, with the extension added, and not the text as
  // typed.
  EXPECT_NE(BoxRecorder::texts()[0].find("Can't find 'nothere.gdf'"), std::string::npos);
  BoxRecorder::texts().clear();
  SetDlgItemText(dialog_, kNameBox, "nothere");
  char path[GE_CURR_PATH_SIZE];
  // The result is 0 as for any name that is no existing file, but a name to save under need not
  // exist yet, so no box may appear.
  EXPECT_EQ(ge_process_save_as_ok(dialog_, kNameBox, kDirList, kFileList, kDirText, path, "*.gdf"), 0);
  EXPECT_TRUE(BoxRecorder::texts().empty()) << "Save As reports nothing";
}

TEST_F(GeDirList, ParentOfADirectoryBelowTheRoot) {
  ASSERT_EQ(ge_DlgDirDriveList(dialog_, "/tmp", kDirList, kDrives), 1);
  std::string path;
  EXPECT_EQ(ok("../qls-no-such-file", "*.gdf", &path), GE_OK_UNCHANGED);
  // The parent of /tmp joins to "/qls-no-such-file.gdf" with one slash. The buffer is filled
  // although the result is GE_OK_UNCHANGED, so callers must go by the result and not by the path.
  EXPECT_EQ(path, "/qls-no-such-file.gdf");
  BoxRecorder::texts().clear();
  EXPECT_EQ(ok("..", "*.gdf", &path), GE_OK_UNCHANGED) << "an empty parent is a missing file";
  EXPECT_EQ(BoxRecorder::texts().size(), 1u);
  EXPECT_EQ(std::string(ge_curr_path), "/tmp");
}

TEST_F(GeDirList, LongNamesAreKeptWholeOrRefused) {
  const std::string long_name(200, 'n');
  qls_test::write_file(root_ + "/proj/" + long_name + ".gdf", "");
  enter(root_ + "/proj");
  std::vector<std::string> listed = files();
  // The three are design.gdf, other.gdf and the long name, which has 204 characters with its
  // extension.
  ASSERT_EQ(listed.size(), 3u);
  auto at = static_cast<int>(SendDlgItemMessage(dialog_, kFileList, LB_FINDSTRINGEXACT, -1,
                                                reinterpret_cast<LPARAM>((long_name + ".gdf").c_str())));
  ASSERT_GE(at, 0);
  SendDlgItemMessage(dialog_, kFileList, LB_SETCURSEL, at, 0);
  // A selection change in the file list copies the entry to the name box, and it must arrive there
  // uncut.
  ge_process_file_list(dialog_, kFileList, kNameBox, LBN_SELCHANGE);
  EXPECT_EQ(item_text(kNameBox), long_name + ".gdf");

  // A directory whose path is longer than the dialogs' paths is refused, not cut.
  std::string deep = root_;
  // Five components of 250 characters and a slash add 1255 characters, well over the 1024 allowed,
  // while each name alone stays within the usual limit of 255 so that the directories can be
  // created.
  for (int i = 0; i < 5; ++i) deep += "/" + std::string(250, static_cast<char>('a' + i));
  fs::create_directories(deep);
  BoxRecorder::texts().clear();
  EXPECT_EQ(ok(deep, "*.gdf"), GE_OK_UNCHANGED);
  ASSERT_EQ(BoxRecorder::texts().size(), 1u);
  EXPECT_NE(BoxRecorder::texts()[0].find("is longer than 1024 characters"), std::string::npos);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/proj");
  // The direct call refuses the path too. It does not walk up to a shorter parent that would fit,
  // as it does for a missing tail.
  EXPECT_EQ(ge_DlgDirDriveList(dialog_, deep.c_str(), kDirList, kDrives), 0);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/proj");

  // A directory text wider than its control is shortened at the front, visibly.
  const std::string wide = root_ + "/" + std::string(120, 'w');
  fs::create_directories(wide);
  enter(wide);
  const std::string shown = item_text(kDirText);
  EXPECT_EQ(shown.rfind("...", 0), 0u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 20), std::string(20, 'w')) << "the end of the path stays";
}

TEST_F(GeDirList, DriveListOffersTheRootAndTheHomeDirectory) {
  const char* old_home = std::getenv("HOME");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  std::string saved = old_home != nullptr ? old_home : "";
  // HOME has to be set before the drive list is filled, since that is where the second entry comes
  // from.
  setenv("HOME", (root_ + "/a").c_str(), 1);
  enter(root_ + "/a/b");
  ge_fillin_DriveList(dialog_, kDrives);
  HWND combo = GetDlgItem(dialog_, kDrives);
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  char text[1100];
  SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "/");
  SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::string(text), root_ + "/a");
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), GE_DRIVE_FIXED);
  // The root holds the current directory as well, so the deeper of the two matching entries must
  // be the one selected.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1) << "the home directory holds the current one";
  EXPECT_TRUE(IsWindowEnabled(combo));

  SendMessage(combo, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called by hand with that code.
  ge_process_drive_list(dialog_, kDirList, kFileList, kDrives, kDirText, "*.gdf", CBN_SELCHANGE);
  EXPECT_STREQ(ge_curr_path, "/");
  // At the root there are no parents, and the first entry is itself the current directory.
  EXPECT_EQ(dir_entries().front().kind, GE_DIR_CURRENT);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  ge_process_drive_list(dialog_, kDirList, kFileList, kDrives, kDirText, "*.gdf", CBN_SELCHANGE);
  EXPECT_EQ(std::string(ge_curr_path), root_ + "/a");
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  if (old_home != nullptr) setenv("HOME", saved.c_str(), 1);
}

TEST_F(GeDirList, PlatformListSelections) {
  HWND list = GetDlgItem(dialog_, kFileList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // The platform's own notation: [-c-] is a drive, [sub] a directory and anything else a file. The
  // brackets are stripped, and only a directory returns 1 and gets a trailing slash; a drive
  // becomes "c:" and returns 0.
  for (const char* s : {"[-c-]", "[sub]", "file.gdf"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  struct Case {
    const char* entry;
    int result;
    const char* out;
  };
  for (Case c : {Case{"[-c-]", 0, "c:"}, Case{"[sub]", 1, "sub/"}, Case{"file.gdf", 0, "file.gdf"}}) {
    // The list is sorted, so entries are selected by text and not by position; -1 starts the
    // search at the top.
    SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.entry));
    char out[64] = "";
    EXPECT_EQ(ge_DlgDirSelectEx(dialog_, out, sizeof out, kFileList), c.result) << c.entry;
    EXPECT_STREQ(out, c.out);
  }
  char tiny[4] = "old";
  // The selection is still file.gdf from the last case, which needs nine bytes with its terminator
  // and finds four.
  EXPECT_EQ(ge_DlgDirSelectEx(dialog_, tiny, sizeof tiny, kFileList), 0);
  EXPECT_STREQ(tiny, "old") << "a text that does not fit is not cut";
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // With nothing selected the function returns 0 as it does for a file, so 0 alone does not mean
  // that a name was delivered.
  EXPECT_EQ(ge_DlgDirSelectEx(dialog_, tiny, sizeof tiny, kFileList), 0);
}

TEST(GeDirListText, SplitPathAndDriveLetters) {
  struct Case {
    const char* path;
    const char* first;
    const char* rest;
  };
  // The cut is at the first slash, which goes to neither half. A leading slash thus gives an empty
  // first part, and in "a//b" the second slash stays at the front of the rest.
  for (Case c : {Case{"/a/b", "", "a/b"}, Case{"a/b/c", "a", "b/c"}, Case{"abc", "abc", ""}, Case{"a//b", "a", "/b"}}) {
    char first[GE_CURR_PATH_SIZE], rest[GE_CURR_PATH_SIZE];
    split_path(c.path, first, rest);
    EXPECT_STREQ(first, c.first) << c.path;
    EXPECT_STREQ(rest, c.rest) << c.path;
  }
  // A list of terminated strings closed by an empty one. Each entry takes three bytes, so "C:"
  // starts at drives + 3. It has to be a writable array, because is_drive lower-cases the entries
  // where they stand.
  char drives[] = "A:\0C:\0\0";
  EXPECT_EQ(is_drive('c', drives), 1);
  EXPECT_STREQ(drives + 3, "c:") << "lower-cased in place";
  EXPECT_EQ(is_drive('C', drives), 0) << "the letter is compared unchanged";
  EXPECT_EQ(is_drive('d', drives), 0);
}

// --- Owner drawing ---------------------------------------------------------------------------------

TEST_F(GeDirList, EntriesAreIndentedByLevelWithTransparentPictures) {
  // The pictures are global and must be loaded before any entry is drawn; the test frees them
  // again at its end.
  ge_load_file_dir_bitmaps(instance());
  ASSERT_NE(ffdw_current_dir_bmp, nullptr);
  ASSERT_NE(ffdw_drive_mask_bmp, nullptr);
  HWND list = GetDlgItem(dialog_, kDirList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  ge_DlgDirDriveList(dialog_, (root_ + "/a/b").c_str(), kDirList, kDrives);
  auto n = static_cast<int>(dir_entries().size());
  struct Case {
    int index, x;
  };
  // The current directory is third from the end, before x and y. Each level indents by 4 after a
  // margin of 2, so an entry up to here starts at 4 * index + 2. Both subdirectories are one level
  // deeper, at 4 * current + 6, although y is two places further down the list.
  const int current = n - 3;
  // The pictures' first dark pixel: the open folder's outline starts at column
  // 2 of row 2, the closed one likewise.
  for (Case c : {Case{0, 2}, Case{1, 6}, Case{current, 4 * current + 2}, Case{n - 1, 4 * current + 6}}) {
    Canvas canvas(300, 20);
    // Built as the window layer would send it, with the entry's kind as item data, so that the
    // drawing code can run without a paint message.
    DRAWITEMSTRUCT draw{ODT_LISTBOX, kDirList, static_cast<UINT>(c.index), ODA_DRAWENTIRE, 0, list, canvas.dc(),
                        RECT{0, 0, 300, 18},
                        static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(c.index), 0))};
    ge_process_ownerdraw_directory_list(dialog_, kDirList, &draw);
    ge_process_ownerdraw_drive_list(dialog_, kDrives, &draw);  // not its control: draws nothing
    SCOPED_TRACE(c.index);
    EXPECT_EQ(canvas.at(c.x + 2, 3), RGB(0, 0, 0)) << "the folder's outline";
    EXPECT_EQ(canvas.at(c.x + 1, 3), GetSysColor(COLOR_WINDOW)) << "transparent where the picture is white";
    EXPECT_EQ(canvas.at(c.x + 19, 3), GetSysColor(COLOR_WINDOW));
  }
  // A selected entry shows the highlight behind a transparent picture.
  Canvas selected(300, 20);
  DRAWITEMSTRUCT draw{ODT_LISTBOX, kDirList, 0, ODA_DRAWENTIRE, ODS_SELECTED, list, selected.dc(),
                      RECT{0, 0, 300, 18}, GE_DIR_PARENT};
  ge_process_ownerdraw_directory_list(dialog_, kDirList, &draw);
  // The first point lies in a white part of the picture and the second far to the right of the
  // text, so the highlight must fill the whole row and show through the folder.
  EXPECT_EQ(selected.at(3, 3), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(selected.at(200, 10), GetSysColor(COLOR_HIGHLIGHT));
  ge_delete_file_dir_bitmaps_obj();
  EXPECT_EQ(ffdw_current_dir_bmp, nullptr);
}

}  // namespace
