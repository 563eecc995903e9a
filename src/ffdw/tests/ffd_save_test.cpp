// The Save As, File Info and User Libraries dialogs on the window layer
// (headless), driven by keys queued before they open; message boxes are
// recorded and answered from a queue (OK when it is empty).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ffdw/ffd.h"
#include "ffdw/ffd_dlg_internal.h"
#include "ffdw/tests/support/ffd_testsupport.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_box.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"

namespace fs = std::filesystem;

namespace {

using qls_test::at;
using qls_test::dialog;
using qls_test::key;
using qls_test::text_of;

// Filled by answer_box in the order the boxes appear. Tests that open several dialogs clear it
// between them to keep the counts per dialog.
std::vector<std::string> save_boxes;
std::deque<int> answers;
// The returned value is what the dialog takes as the pressed button. Caption and button flags are
// ignored, so a test must queue an answer that suits the box it expects.
int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  save_boxes.emplace_back(text != nullptr ? text : "");
  if (answers.empty()) return IDOK;
  const int a = answers.front();
  answers.pop_front();
  return a;
}

// The project the Save As dialog asks about: the files open in editors and
// the project's top design file.
std::vector<std::string> open_files;
std::string project_top;
// 0 refuses the path because an editor has it open. The comparison is on the whole string, so
// open_files must hold full paths, as p() builds them.
int ok_to_overwrite(const char* path) {
  for (const std::string& f : open_files)
    if (f == path) return 0;
  return 1;
}
void top_path(char* buffer, int size) { ge_strncpy(buffer, project_top.c_str(), size); }
// Accepts a name that is not empty and has no space: "bad name" gives 0, and so does "", whose
// first character is already the terminator.
int valid_name(const char* name) {
  for (const char* c = name; *c != '\0'; ++c)
    if (*c == ' ') return 0;
  return name[0] != '\0';
}
// The dialogs keep using this table after SetUp returns, so it has static lifetime. TearDown
// unregisters it.
const ffd_project_calls kCalls{ok_to_overwrite, top_path, valid_name};

// Only queues the keys. Call it before the dialog is opened, because the call that opens the
// dialog does not return until it closes.
void enter(const std::string& s) {
  qls_test::type(s);
  key(VK_RETURN);
}
// Reads the list of the dialog that is open now, so it belongs inside an at() step. LB_GETTEXT
// takes no buffer size; the 1100 bytes must hold the longest entry.
std::vector<std::string> list_entries(int id) {
  std::vector<std::string> out;
  auto n = static_cast<int>(SendDlgItemMessage(dialog(), id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog(), id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}
// The id is captured by value because the step runs later, when click has long returned.
void click(int id) {
  at([id] { SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
}
// LB_SETCURSEL does not notify the parent window, so LBN_SELCHANGE is sent by hand; otherwise the
// dialog would not learn of the new selection.
void select_entry(int index) {
  at([index] {
    SendDlgItemMessage(dialog(), FFD_LIB_LIST, LB_SETCURSEL, index, 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(FFD_LIB_LIST, LBN_SELCHANGE), 0);
  });
}

class FfdSaveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ffd_qls_init(nullptr, nullptr, MwModuleInstance("ffd"));
    ffd_test::start_table();
  }
  static void TearDownTestSuite() { ffd_test::stop_table(); }
  // Each test gets its own project directory with four small files and becomes its working
  // directory, so that relative names typed into a dialog resolve there. The old directory is
  // saved before the change.
  void SetUp() override {
    dir_ = std::make_unique<qls_test::TempDir>();
    script_ = std::make_unique<qls_test::DialogScript>();
    old_cwd_ = fs::current_path();
    proj_ = dir_->path() + "/proj";
    fs::create_directories(proj_ + "/lib");
    for (const char* f : {"design.gdf", "other.sch", "top.tdf", "notes.txt"}) qls_test::write_file(proj_ + "/" + f, "x");
    fs::current_path(proj_);
    // The extension chosen in Save As outlives the dialog. Without this reset, the .sch picked in
    // one test would be proposed in the next.
    ffd_reset_save_as_memory();
    save_boxes.clear();
    answers.clear();
    open_files.clear();
    project_top.clear();
    ffd_set_project_calls(&kCalls);
    MwSetMessageBoxHook(answer_box);
  }
  // The working directory is restored before dir_ is destroyed, so the process does not stand in a
  // directory that is being removed.
  void TearDown() override {
    EXPECT_TRUE(qls_test::DialogScript::finished()) << "every checkpoint was reached";
    MwSetMessageBoxHook(nullptr);
    ffd_set_project_calls(nullptr);
    fs::current_path(old_cwd_);
    script_.reset();
    dir_.reset();
  }
  // Runs the dialog to its end and returns its result with the path it wrote. The buffer starts as
  // "untouched", so a dialog that leaves it alone can be told from one that clears it, as a
  // cancelled dialog does.
  std::pair<int, std::string> save_as(int kind, const std::string& path) {
    char out[1000] = "untouched";
    const int result = ffd_dlg_save_as(nullptr, "Save As", kind, path.c_str(), out, sizeof out);
    return {result, out};
  }
  std::string p(const std::string& name) const { return proj_ + "/" + name; }

  std::unique_ptr<qls_test::TempDir> dir_;
  std::unique_ptr<qls_test::DialogScript> script_;
  std::string proj_;
  fs::path old_cwd_;
};

// --- Save As -------------------------------------------------------------------------------------

TEST_F(FfdSaveTest, ItsOwnNameIsTakenWithoutAPrompt) {
  // The pattern comes from the file's own extension, so of the four files in the project only
  // design.gdf is listed.
  at([] {
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "design.gdf");
    EXPECT_EQ(text_of(FFD_PATTERN_TEXT), "*.gdf");
    EXPECT_EQ(list_entries(FFD_FILE_LIST), std::vector<std::string>{"design.gdf"});
  });
  key(VK_RETURN);
  EXPECT_EQ(save_as(2, p("design.gdf")), std::make_pair(1, p("design.gdf")));
  EXPECT_TRUE(save_boxes.empty());
}

TEST_F(FfdSaveTest, AnotherExistingFileAsksYesNoOrCancel) {
  struct Case {
    std::deque<int> answers;
    int result;
    std::size_t prompts;
  };
  // Yes accepts the name and Cancel ends the whole dialog with 0. No only ends the question, so
  // that case needs an Escape to close the dialog.
  for (const Case& c : {Case{{IDYES}, 1, 1}, Case{{IDCANCEL}, 0, 1}, Case{{IDNO}, 0, 1}}) {
    save_boxes.clear();
    answers = c.answers;
    enter("other.sch");
    if (c.answers.front() == IDNO) key(VK_ESCAPE);  // No leaves the dialog open
    const auto [result, out] = save_as(2, p("design.gdf"));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.result == 1 ? p("other.sch") : "");
    ASSERT_EQ(save_boxes.size(), c.prompts);
    EXPECT_NE(save_boxes[0].find(p("other.sch") + " already exists"), std::string::npos) << save_boxes[0];
    EXPECT_TRUE(fs::exists(p("other.sch")));
  }
}

TEST_F(FfdSaveTest, RefusedNamesKeepTheDialogOpen) {
  struct Case {
    int kind;
    std::string typed;
    std::string box;  // part of the message
  };
  const Case cases[] = {
      {2, "other.sch", "is open in an editor"},          // open elsewhere
      {2, "top.tdf", "extension \"tdf\" are not"},      // existing file of another kind
      {2, "fresh.tdf", "extension \"tdf\" are not"},    // new file of another kind
      {1, "fresh.snf", "extension \"snf\" are not"},    // binary type without editor
      {2, "nodir/bad name.gdf", "path is not valid"},  // a space below a missing directory
  };
  // Makes ok_to_overwrite refuse other.sch, which is why the first case gets the editor message
  // and not the question about replacing a file.
  open_files = {p("other.sch")};
  for (const Case& c : cases) {
    save_boxes.clear();
    enter(c.typed);
    // The answer queue is empty, so the refusal is answered with OK and the dialog stays open.
    // Escape then closes it, and the result 0 comes from that.
    key(VK_ESCAPE);
    EXPECT_EQ(save_as(c.kind, p(c.kind == 2 ? "design.gdf" : "top.tdf")).first, 0) << c.typed;
    ASSERT_EQ(save_boxes.size(), 1u) << c.typed;
    EXPECT_NE(save_boxes[0].find(c.box), std::string::npos) << save_boxes[0];
    EXPECT_FALSE(fs::exists(p("fresh.tdf")) || fs::exists(p("fresh.snf"))) << "the probe file is removed";
    // A dialog can leave the process in another directory; the next case's relative name must
    // start from the project again.
    fs::current_path(proj_);
  }
}

TEST_F(FfdSaveTest, ATextEditorSavesUnderAnExtensionNoRowHas) {
  // The text kind accepts .xyz because no table row claims it. The .snf of the test above is
  // refused because its row is a binary type.
  enter("fresh.xyz");
  EXPECT_EQ(save_as(1, p("top.tdf")), std::make_pair(1, p("fresh.xyz")));
  EXPECT_FALSE(fs::exists(p("fresh.xyz"))) << "only probed";
  EXPECT_TRUE(save_boxes.empty());
}

TEST_F(FfdSaveTest, ANameWithoutExtensionNeverRemovesTheExistingFile) {
  // "design" is completed to the existing design.gdf, which is confirmed like
  // any other existing file and never probed (and so never removed).
  // An untitled file without extension lists no pattern, so the name is
  // completed with the kind's extension after the name was resolved.
  answers = {IDCANCEL};
  enter("design");
  EXPECT_EQ(save_as(2, ge_generate_untitled_name()).first, 0);
  ASSERT_EQ(save_boxes.size(), 1u);
  EXPECT_NE(save_boxes[0].find("design.gdf already exists"), std::string::npos) << save_boxes[0];
  // The content written by SetUp is still there, so the file was neither emptied nor removed and
  // created again.
  EXPECT_EQ(qls_test::read_file(p("design.gdf")), "x");
}

TEST_F(FfdSaveTest, TheOwnNameComparesExactly) {
  // Another spelling of the file's name is another file on this system.
  qls_test::write_file(p("Design.gdf"), "y");
  answers = {IDCANCEL};
  enter("Design.gdf");
  EXPECT_EQ(save_as(2, p("design.gdf")).first, 0);
  EXPECT_EQ(save_boxes.size(), 1u) << "asked before replacing Design.gdf";
}

TEST_F(FfdSaveTest, MissingDirectoriesAreCreatedOnRequest) {
  // One Yes covers both missing levels, first and second. The typed name has no extension, so .tdf
  // is added to it.
  answers = {IDYES};
  enter("first/second/name");
  const auto [result, out] = save_as(1, p("top.tdf"));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(out, p("first/second/name.tdf"));
  ASSERT_EQ(save_boxes.size(), 1u);
  EXPECT_NE(save_boxes[0].find("first/second does not exist"), std::string::npos) << save_boxes[0];
  EXPECT_TRUE(fs::is_directory(p("first/second")));
  EXPECT_FALSE(fs::exists(out)) << "the shell writes the file";
}

TEST_F(FfdSaveTest, AnUntitledFileIsProposedUnderTheProjectsName) {
  // The proposal joins two sources: the base name of the project's top file, top, and the
  // extension of the untitled file, .gdf.
  project_top = p("top.tdf");
  at([] { EXPECT_EQ(text_of(FFD_NAME_EDIT), "top.gdf"); });
  key(VK_RETURN);
  EXPECT_EQ(save_as(2, std::string(ge_generate_untitled_name()) + ".gdf"), std::make_pair(1, p("top.gdf")));
}

TEST_F(FfdSaveTest, TheChosenExtensionIsRememberedPerKind) {
  at([] {
    HWND combo = GetDlgItem(dialog(), FFD_EXT_LIST);
    // The index -1 makes the search start at the top of the list. CB_SELECTSTRING sends no
    // CBN_SELCHANGE, so the next line does; the pattern and the file list are refreshed in answer
    // to it.
    SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(".sch"));
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(FFD_EXT_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(text_of(FFD_PATTERN_TEXT), "*.sch");
    EXPECT_EQ(list_entries(FFD_FILE_LIST), std::vector<std::string>{"other.sch"});
  });
  // The choice is kept even though this dialog is cancelled. The second one opens with .sch, which
  // turns "plain" into plain.sch.
  key(VK_ESCAPE);
  save_as(2, ge_generate_untitled_name());
  at([] { EXPECT_EQ(ffd_combo_selection(dialog(), FFD_EXT_LIST), ".sch"); });
  enter("plain");
  EXPECT_EQ(save_as(2, ge_generate_untitled_name()), std::make_pair(1, p("plain.sch")));
}

TEST_F(FfdSaveTest, FoundExtensionByKind) {
  struct Case {
    int kind;
    const char* ext;
    int found;
  };
  // The text kind takes the extensions of text types and unknown ones such as .xyz, but not .gdf,
  // which belongs to the graphic kind, nor the binary .snf. Case is ignored, and an unknown kind
  // such as 999 finds nothing.
  for (const Case& c : {Case{FFD_GRAPHIC_BUTTON, ".GDF", 1}, Case{FFD_GRAPHIC_BUTTON, ".tdf", 0},
                        Case{FFD_SYMBOL_BUTTON, ".sym", 1}, Case{FFD_WAVEFORM_BUTTON, ".wdf", 1},
                        Case{FFD_TEXT_BUTTON, ".tdf", 1}, Case{FFD_TEXT_BUTTON, ".xyz", 1},
                        Case{FFD_TEXT_BUTTON, ".snf", 0}, Case{FFD_TEXT_BUTTON, ".gdf", 0}, Case{999, ".tdf", 0}})
    EXPECT_EQ(ffd_found_extension(nullptr, c.kind, c.ext), c.found) << c.kind << c.ext;
}

// --- File Info -----------------------------------------------------------------------------------

TEST_F(FfdSaveTest, FileInfoShowsTheWrittenDateAndSizeOrNA) {
  qls_test::write_file(p("top.tdf"), "12345");
  // With UTIME_NOW the seconds field is ignored. The second entry is 31,536,000 seconds, the start
  // of 1971 in UTC. The two times lie far apart, so showing the read time by mistake would fail
  // the check for 1971.
  struct timespec times[2] = {{0, UTIME_NOW}, {86400 * 365, 0}};  // read now, written in 1971
  utimensat(AT_FDCWD, p("top.tdf").c_str(), times, 0);
  at([] {
    EXPECT_EQ(text_of(FFD_INFO_SIZE), "5");
    EXPECT_NE(text_of(FFD_INFO_DATE).find("1971"), std::string::npos) << text_of(FFD_INFO_DATE);
    EXPECT_EQ(text_of(FFD_INFO_HIERARCHY), "top");
    EXPECT_EQ(text_of(FFD_INFO_MODIFIED), "Yes");
  });
  key(VK_RETURN);
  // The last two arguments appear in the dialog as they are passed: "top" as the hierarchy and 1
  // as "Yes".
  EXPECT_EQ(ffd_dlg_file_info(nullptr, "Info", p("top.tdf").c_str(), "top", 1), 1);
  // No Untitled1.tdf exists in the project, so there is neither a date nor a size to show. Escape
  // makes the call return 0 where Return gave 1.
  at([] {
    EXPECT_EQ(text_of(FFD_INFO_DATE), "N/A");
    EXPECT_EQ(text_of(FFD_INFO_SIZE), "N/A");
    EXPECT_EQ(text_of(FFD_INFO_MODIFIED), "No");
  });
  key(VK_ESCAPE);
  EXPECT_EQ(ffd_dlg_file_info(nullptr, "Info", "Untitled1.tdf", "", 0), 0);
}

// --- User Libraries ------------------------------------------------------------------------------

int user_libraries() {
  char out[100] = "x";
  return ffd_dlg_user_libraries(nullptr, "User Libraries", "*.*", out, sizeof out);
}
// A missing key reads as "<absent>", which keeps it apart from a key that is stored with an empty
// value.
std::string user_lib() {
  const char* v = ge_get_cfg("USER_LIB");
  return v != nullptr ? v : "<absent>";
}

TEST_F(FfdSaveTest, TheStoredListIsReadUpToItsFirstEmptyPart) {
  // The slash after /two is dropped and the empty part between the two semicolons ends the list,
  // so /four is not shown. Confirming writes the shortened list back.
  ge_put_cfg("USER_LIB", "/one;/two/;;/four");
  at([] { EXPECT_EQ(list_entries(FFD_LIB_LIST), (std::vector<std::string>{"/one", "/two"})); });
  key(VK_RETURN);
  EXPECT_EQ(user_libraries(), 1);
  EXPECT_EQ(user_lib(), "/one;/two");
}

TEST_F(FfdSaveTest, AddedDirectoriesAreCleanedAndMovedNotDuplicated) {
  ge_put_cfg("USER_LIB", ("/a;" + proj_ + "/lib;/c").c_str());
  struct Step {
    std::string text;
    std::vector<std::string> list;
  };
  select_entry(0);  // "/a" selected: additions go before it
  at([this] {
    // The trailing slash is removed first, so the text equals the stored entry. That entry is
    // taken out and put in before /a, which moves /a from index 0 to 1.
    ffd_insert_string(dialog(), (proj_ + "/lib/").c_str());  // an existing entry moves before the selection
    EXPECT_EQ(list_entries(FFD_LIB_LIST), (std::vector<std::string>{proj_ + "/lib", "/a", "/c"}));
    EXPECT_EQ(SendDlgItemMessage(dialog(), FFD_LIB_LIST, LB_GETCURSEL, 0, 0), 1) << "/a stays selected";
    // The result is the index of the new entry. It goes in before the selected /a at 1, which
    // pushes /a to 2; a refused text gives -1 and leaves the list as it was.
    EXPECT_EQ(ffd_insert_string(dialog(), "c:/"), 1) << "a \"/\" after \":\" is kept";
    EXPECT_EQ(ffd_insert_string(dialog(), "."), -1);
    EXPECT_EQ(ffd_insert_string(dialog(), ""), -1);
    EXPECT_EQ(ffd_insert_string(dialog(), std::string(1001, 'd').c_str()), -1);
    EXPECT_EQ(list_entries(FFD_LIB_LIST), (std::vector<std::string>{proj_ + "/lib", "c:/", "/a", "/c"}));
  });
  click(FFD_LIB_UP);  // /a above c:/
  at([this] { EXPECT_EQ(list_entries(FFD_LIB_LIST), (std::vector<std::string>{proj_ + "/lib", "/a", "c:/", "/c"})); });
  // The selection moves along with the entry: /a goes from index 1 to 2 and then to 3, the last
  // place, where the third click changes nothing.
  click(FFD_LIB_DOWN);
  click(FFD_LIB_DOWN);
  click(FFD_LIB_DOWN);  // at the bottom: nothing more
  at([this] { EXPECT_EQ(list_entries(FFD_LIB_LIST), (std::vector<std::string>{proj_ + "/lib", "c:/", "/c", "/a"})); });
  key(VK_RETURN);
  EXPECT_EQ(user_libraries(), 1);
  EXPECT_EQ(user_lib(), proj_ + "/lib;c:/;/c;/a");
}

TEST_F(FfdSaveTest, AddTakesDirectoriesOnly) {
  // Add reads the edit field at the moment of the click, so the text is set in a step of its own
  // before each click.
  at([this] { SetDlgItemText(dialog(), FFD_NAME_EDIT, (proj_ + "/lib/").c_str()); });
  click(FFD_LIB_ADD);
  at([this] { SetDlgItemText(dialog(), FFD_NAME_EDIT, p("top.tdf").c_str()); });
  click(FFD_LIB_ADD);  // an existing file: nothing, no box of this dialog
  at([this] { SetDlgItemText(dialog(), FFD_NAME_EDIT, p("none").c_str()); });
  click(FFD_LIB_ADD);
  at([this] { EXPECT_EQ(list_entries(FFD_LIB_LIST), std::vector<std::string>{proj_ + "/lib"}); });
  key(VK_RETURN);
  EXPECT_EQ(user_libraries(), 1);
  EXPECT_EQ(user_lib(), proj_ + "/lib");
  // The library search now finds a design that lies only there (the
  // dialog left the working directory in lib: the project's is proj).
  qls_test::write_file(proj_ + "/lib/only_here.tdf", "x");
  fs::current_path(proj_);
  // The search works from the project's source path, so it is set before the call. A result of 0
  // means the file was found and its full path written to the buffer.
  ge_set_src_path(p("top.tdf").c_str());
  char found[1025] = "";
  EXPECT_EQ(ge_search_config_paths("only_here.tdf", found), 0);
  EXPECT_EQ(std::string(found), proj_ + "/lib/only_here.tdf");
  // Calling back() on an empty vector is undefined, so the test has to stop here if no box was
  // recorded. The last box is the one for the missing "none".
  ASSERT_FALSE(save_boxes.empty());
  EXPECT_NE(save_boxes.back().find("is not an existing directory"), std::string::npos) << save_boxes.back();
}

TEST_F(FfdSaveTest, AnEmptyListRemovesTheKeyAndALongOneIsRefused) {
  ge_put_cfg("USER_LIB", "/only");
  // Remove acts on the selected entry, so the selection comes first. With the list empty,
  // confirming deletes the key and does not store an empty string.
  select_entry(0);
  click(FFD_LIB_REMOVE);
  key(VK_RETURN);
  EXPECT_EQ(user_libraries(), 1);
  EXPECT_EQ(user_lib(), "<absent>");

  std::string longer;
  // Eleven parts of 96 characters and ten semicolons make 1066 characters. Each part uses another
  // letter, a to k, so no two are equal and none is merged as a duplicate.
  for (int i = 0; i < 11; ++i) longer += (i ? ";/" : "/") + std::string(95, static_cast<char>('a' + i));
  ge_put_cfg("USER_LIB", longer.c_str());
  save_boxes.clear();
  key(VK_RETURN);  // refused: the dialog stays
  // This step runs after the refused Return, so it shows that the dialog is still open with its
  // eleven entries.
  at([] { EXPECT_EQ(list_entries(FFD_LIB_LIST).size(), 11u); });
  key(VK_ESCAPE);
  EXPECT_EQ(user_libraries(), 0);
  ASSERT_EQ(save_boxes.size(), 1u);
  EXPECT_NE(save_boxes[0].find("too long"), std::string::npos);
  // A refused list is not written, so the setting keeps the value it had before the dialog opened.
  EXPECT_EQ(user_lib(), longer);
}

}  // namespace
