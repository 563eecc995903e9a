// The Project Name dialog on the window layer (headless), driven by keys
// queued before it opens: the hierarchy tops of a directory, the choice
// steps for typed names and patterns, directory creation and the refused
// extensions; and the root table's rules.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arcw/arc.h"
#include "ffdw/ffd.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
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

// Drives the dialog without a user: a test first queues typed text, keys and checkpoints, then
// calls run(), which opens the dialog and works through the queue until it closes. Checkpoints
// look at the controls while the dialog is open; results, settings and raised boxes are checked
// afterwards. The message box hook records texts and captions in these globals and takes its
// replies from answers. The last test calls the root table directly and opens no dialog.
std::vector<std::string> boxes;
std::vector<std::string> captions;
std::deque<int> answers;
// Replies are used up from the front, one for each box; with none queued the box is answered with
// OK. Null texts are recorded as empty strings.
int answer_box(HWND, LPCSTR text, LPCSTR caption, UINT) {
  boxes.emplace_back(text != nullptr ? text : "");
  captions.emplace_back(caption != nullptr ? caption : "");
  if (answers.empty()) return IDOK;
  const int a = answers.front();
  answers.pop_front();
  return a;
}

// Queues the text and Enter; nothing happens until run(). The dialog opens with its whole edit
// text selected, so the typed text replaces the proposal.
void enter(const std::string& s) {
  qls_test::type(s);
  key(VK_RETURN);
}
// Reads the file list, control 264, of the open dialog, so it belongs inside a checkpoint.
std::vector<std::string> list() {
  std::vector<std::string> out;
  auto n = static_cast<int>(SendDlgItemMessage(dialog(), 264, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog(), 264, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}
// The marker keeps an absent setting apart from one that is present but empty.
std::string cfg(const char* key) {
  const char* v = ge_get_cfg(key);
  return v != nullptr ? v : "<absent>";
}

class ArcProject : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ge_register_supervisor_callback([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ffd_file_info_db_check(0);
  }
  void SetUp() override {
    dir_ = std::make_unique<qls_test::TempDir>();
    script_ = std::make_unique<qls_test::DialogScript>();
    old_cwd_ = fs::current_path();
    root_ = dir_->file("work");
    fs::create_directories(root_ + "/top");  // a subdirectory named like a design
    fs::create_directories(root_ + "/sub");
    for (const char* f : {"top.tdf", "top.hif", "other.gdf", "notes.txt", "sub/inner.gdf", "sub/inner.tdf"})
      qls_test::write_file(root_ + "/" + f, "x");
    ge_put_cfg("DESIGN_NAME", (root_ + "/top.tdf").c_str());
    ge_put_cfg("PROJECT_HIERARCHY_TOPS", "ON");
    // These are globals and would otherwise carry boxes and unused answers over from the previous
    // test.
    boxes.clear();
    captions.clear();
    answers.clear();
    MwSetMessageBoxHook(answer_box);
  }
  // The script is checked before it is destroyed, so a checkpoint the dialog never reached fails
  // the test. The working directory is moved back before the temporary folder goes, because the
  // dialog leaves it inside.
  void TearDown() override {
    EXPECT_TRUE(qls_test::DialogScript::finished()) << "every checkpoint was reached";
    MwSetMessageBoxHook(nullptr);
    fs::current_path(old_cwd_);
    script_.reset();
    dir_.reset();
  }
  static std::pair<int, std::string> run() {
    // The starting text shows whether the call wrote to the buffer; a cancelled dialog leaves it.
    char out[1024] = "untouched";
    const int result = arc_dlg_get_project_name(nullptr, out, sizeof out);
    return {result, out};
  }
  std::unique_ptr<qls_test::TempDir> dir_;
  std::unique_ptr<qls_test::DialogScript> script_;
  std::string root_;
  fs::path old_cwd_;
};

TEST_F(ArcProject, HierarchyTopsAreListedAndTheSingleOneProposed) {
  at([this] {
    EXPECT_EQ(text_of(262), root_);
    EXPECT_EQ(text_of(263), "&Projects:");
    // top has top.hif, while other has just a gdf file and is left out.
    EXPECT_EQ(list(), std::vector<std::string>{"top"}) << "only names with a hierarchy file";
    EXPECT_EQ(text_of(260), "top.tdf") << "the current project's file is proposed";
    EXPECT_EQ(IsDlgButtonChecked(dialog(), 267), BST_CHECKED);
  });
  // Sends the check box's command directly: the low word is the id 267 and the notification code
  // is 0.
  at([] { SendMessage(dialog(), WM_COMMAND, 267, 0); });  // show files instead
  at([] {
    EXPECT_EQ(text_of(263), "&Files:");
    EXPECT_EQ(list(), (std::vector<std::string>{"other.gdf", "top.tdf"}));
  });
  key(VK_ESCAPE);
  EXPECT_EQ(run().first, 0);
  EXPECT_EQ(cfg("PROJECT_HIERARCHY_TOPS"), "ON") << "cancelling writes nothing";
}

TEST_F(ArcProject, ChoosingAFileWritesTheListSetting) {
  enter("top.tdf");
  EXPECT_EQ(run(), std::make_pair(1, root_ + "/top.tdf"));
  EXPECT_EQ(cfg("PROJECT_HIERARCHY_TOPS"), "ON");
  ge_put_cfg("PROJECT_HIERARCHY_TOPS", "OFF");
  enter("other.gdf");
  EXPECT_EQ(run(), std::make_pair(1, root_ + "/other.gdf"));
  EXPECT_EQ(cfg("PROJECT_HIERARCHY_TOPS"), "OFF");
}

TEST_F(ArcProject, ChoiceSteps) {
  // A list entry beats a subdirectory of the same name.
  enter("top");
  // /top is an existing directory, so the dialog would open it, but the list of tops holds top as
  // well and the entry is chosen. The empty extension is accepted.
  EXPECT_EQ(run(), std::make_pair(1, root_ + "/top"));
  // A subdirectory is opened with the pattern kept; a subdirectory with a
  // pattern opens with that pattern; a pattern in a missing directory
  // changes nothing.
  ge_put_cfg("PROJECT_HIERARCHY_TOPS", "OFF");
  enter("sub");
  at([this] {
    EXPECT_EQ(text_of(262), root_ + "/sub");
    EXPECT_EQ(list(), (std::vector<std::string>{"inner.gdf", "inner.tdf"}));
  });
  enter("*.gdf");
  at([] { EXPECT_EQ(list(), std::vector<std::string>{"inner.gdf"}); });
  // The missing directory raises no question, since a pattern was typed; the dialog redraws with
  // the directory and pattern it had.
  enter("../nodir/*.tdf");
  at([this] {
    EXPECT_EQ(text_of(262), root_ + "/sub");
    EXPECT_EQ(text_of(260), "*.gdf");
  });
  key(VK_ESCAPE);
  EXPECT_EQ(run().first, 0);
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

TEST_F(ArcProject, AMissingDirectoryIsCreatedOnYes) {
  struct Case {
    int answer;
    int result;
    bool created;
  };
  int n = 0;
  // Yes and Cancel both close the dialog, with 1 and 0, so just the No round needs an Escape to
  // end it.
  for (const Case& c : {Case{IDNO, 0, false}, Case{IDCANCEL, 0, false}, Case{IDYES, 1, true}}) {
    boxes.clear();
    captions.clear();
    answers = {c.answer};
    const std::string name = "new" + std::to_string(++n);
    enter(name + "/design.tdf");
    if (c.answer == IDNO) key(VK_ESCAPE);  // No keeps the dialog open
    const auto [result, out] = run();
    EXPECT_EQ(result, c.result) << c.answer;
    if (c.result == 1) { EXPECT_EQ(out, root_ + "/" + name + "/design.tdf"); }
    EXPECT_EQ(fs::is_directory(root_ + "/" + name), c.created) << c.answer;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(root_ + "/" + name + " does not exist"), std::string::npos) << boxes[0];
    EXPECT_EQ(captions[0], "Quellis - Project Name") << "titled after the dialog that asks";
    // The dialog has moved the working directory; each round starts again from the project folder.
    fs::current_path(root_);
  }
}

TEST_F(ArcProject, OnlyDesignAndProgrammingExtensionsAreChosen) {
  enter("notes.xyz");
  // The refused name leaves the dialog open, so Escape is needed to end the run.
  key(VK_ESCAPE);
  EXPECT_EQ(run().first, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(".xyz is not the extension of a design"), std::string::npos) << boxes[0];
  EXPECT_EQ(captions[0], "Quellis - Project Name");
  // SetUp writes none of these files: the dialog checks the extension, not that the file exists,
  // and a name without one passes.
  for (const char* ok : {"chip.pof", "chip.jed", "chip.sof", "plain", "x.vhd"}) {
    enter(ok);
    EXPECT_EQ(run(), std::make_pair(1, root_ + "/" + ok)) << ok;
  }
}

TEST_F(ArcProject, WithoutDesignNameTheWorkingDirectoryIsShown) {
  ge_put_cfg("DESIGN_NAME", nullptr);
  fs::current_path(root_ + "/sub");
  at([this] {
    EXPECT_EQ(text_of(262), root_ + "/sub");
    EXPECT_EQ(list(), (std::vector<std::string>{"inner"})) << "no hierarchy file: every name, once";
    // With no design name to propose, the edit field keeps the pattern, which for a single top is
    // its name.
    EXPECT_EQ(text_of(260), "inner");
  });
  key(VK_ESCAPE);
  EXPECT_EQ(run().first, 0);
}

// --- The root table ---------------------------------------------------------------------------------

TEST_F(ArcProject, RootTableRules) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> tops;
    std::vector<std::string> folders = {};
  };
  const Case cases[] = {
      {{"a.gdf", "b.tdf", "c.vhd", "d.txt"}, {"a", "b", "c"}},  // no hif: every name
      {{"a.gdf", "a.hif", "b.tdf"}, {"a"}},                      // gdf and hif of a name: once
      {{"x.hif", "y.hif", "y.tdf"}, {"y", "x"}},                 // in scan order: tdf before hif
      {{}, {}},
      {{"f.tdf"}, {"f"}, {"e.tdf", "g.hif"}},  // a folder named as a design is none
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string d = dir_->file("rt" + std::to_string(++n));
    fs::create_directories(d);
    for (const std::string& f : c.files) qls_test::write_file(d + "/" + f, "x");
    for (const std::string& f : c.folders) fs::create_directories(d + "/" + f);
    // The scan takes its directory from this setting, so no dialog and no change of working
    // directory is needed.
    arc_set_current_dir_path(d.c_str());
    EXPECT_EQ(arc_hierarchy_tops(), c.tops) << n;
  }
  // The table holds 1999 names; the next file found reports out of memory
  // and no hierarchy tops are listed.
  const std::string full = dir_->file("full");
  fs::create_directories(full);
  // One file more than the table holds, so the scan fails on the last one it finds, whichever that
  // is.
  for (int i = 0; i < 2000; ++i) qls_test::write_file(full + "/d" + std::to_string(i) + ".gdf", "");
  arc_set_current_dir_path(full.c_str());
  EXPECT_TRUE(arc_hierarchy_tops().empty());
  EXPECT_EQ(arc_root_table_count(), 0) << "freed";
  // With one file fewer, 1999 names just fit, which fixes the limit from both sides.
  fs::remove(full + "/d0.gdf");
  EXPECT_EQ(arc_hierarchy_tops().size(), 1999u);
}

}  // namespace
