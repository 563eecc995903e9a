// Tool windows as the shell drives them: a file opened in its editor, found
// again when it is asked for a second time, saved, saved under a new name
// (with a new hierarchy id), closed with one save prompt per changed file;
// titles, maximised windows, locating and printing, the project-change
// agreement and an editor's compile request.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_string.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "qlsw/tests/qls_shell_fixture.h"

namespace {

using namespace shell_test;
namespace fs = std::filesystem;

std::string save_as_answer;  // what the Save As dialog hands back ("" = Cancel)
std::string new_answer;      // the kind the New dialog hands back (its extension text)

}  // namespace

// The New dialog of the application UI services, answered by the test.
int ffd_dlg_new(HWND, const char*, char* out, int size) {
  ge_strncpy(out, new_answer.c_str(), size);
  return 1;
}

// The Save As dialog of the application UI services, answered by the test.
int ffd_dlg_save_as(HWND, const char*, int, const char*, char* out, int size) {
  ge_strncpy(out, save_as_answer.c_str(), size);
  return save_as_answer.empty() ? 0 : 1;
}

namespace {

class ToolsTest : public ShellTest {
 protected:
  // A design file of the scratch directory, open in the fake editor.
  static HWND open_file(const std::string& name) {
    const std::string path = file(name);
    qls_test::write_file(path, "SUBDESIGN " + name.substr(0, name.find('.')) + " ( a : INPUT; ) BEGIN END;\n");
    EXPECT_NE(frame_file_message(QLSM_LOAD_FILE, 0, path), 0) << name;
    pump();
    return active_tool();
  }
  static std::string title(HWND window) {
    char text[300] = "";
    GetWindowText(window, text, sizeof text);
    return text;
  }
  static void close_all() {
    for (auto it = windows().begin(); it != windows().end(); it = windows().begin())
      SendMessage(it->first, QLSM_CLOSE, 1, 0);
    pump();
  }
  void TearDown() override {
    close_all();
    ShellTest::TearDown();
  }
};

TEST_F(ToolsTest, AFileOpensInItsEditorOnceAndIsFoundAgain) {
  const std::string project = qls_get_project_name();
  EXPECT_EQ(title(frame()), "Quellis Manager - " + project);
  HWND editor = open_file("top.tdf");
  ASSERT_NE(fake(editor), nullptr);
  EXPECT_EQ(fake(editor)->path, file("top.tdf"));
  EXPECT_EQ(title(editor), "Fake Editor - top.tdf");
  EXPECT_EQ(title(frame()), "Quellis - " + project) << "a tool window is open";
  const std::intptr_t id = fake(editor)->hierarchy_id;
  HWND compiler = open_tool(4);
  EXPECT_EQ(active_tool(), compiler);
  // Asking for the file again activates its window.
  EXPECT_EQ(frame_file_message(QLSM_LOAD_FILE, 0, file("top.tdf")), id);
  EXPECT_EQ(active_tool(), editor);
  EXPECT_EQ(qls_get_iapp_count(), 2);
  close_all();
  EXPECT_EQ(title(frame()), "Quellis Manager - " + project);
  EXPECT_EQ(menu_string(GetMenu(frame()), 0), "&Quellis") << "the init menu is back";
}

TEST_F(ToolsTest, AnEditorThatCannotLoadIsClosedAgain) {
  qls_test::write_file(file("bad.tdf"), "x\n");
  HWND editor = open_tool(3, 1);
  fake(editor)->load_answer_offset = -1;
  EXPECT_EQ(qls_load_file(editor, 0, file("bad.tdf").c_str(), 1), 0);
  const auto texts = take_boxes();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Can't load the file"), std::string::npos) << texts[0];
}

TEST_F(ToolsTest, SaveAndSaveAsKeepWindowAndHierarchyInStep) {
  HWND editor = open_file("sub.tdf");
  fake(editor)->modified = true;
  saved_files().clear();
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FILE_SAVE, 0);
  EXPECT_EQ(saved_files(), std::vector<std::string>{file("sub.tdf")});
  const std::intptr_t old_id = fake(editor)->hierarchy_id;
  save_as_answer = file("copy.tdf");
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FILE_SAVE_AS, 0);
  ASSERT_EQ(saved_files().size(), 2u);
  EXPECT_EQ(saved_files()[1], file("copy.tdf"));
  EXPECT_NE(fake(editor)->hierarchy_id, old_id) << "a new name, a new hierarchy id";
  EXPECT_STREQ(qls_window_path(editor), file("copy.tdf").c_str());
  EXPECT_EQ(title(editor), "Fake Editor - copy.tdf");
  // Cancelling Save As changes nothing.
  save_as_answer.clear();
  EXPECT_EQ(qls_file_save_as(editor), 0);
  EXPECT_STREQ(qls_window_path(editor), file("copy.tdf").c_str());
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(ToolsTest, NewOpensAnUntitledFileOfTheChosenKind) {
  new_answer = "";  // the text kind: the default text editor, no extension
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FILE_NEW, 0);
  pump();
  HWND text = active_tool();
  ASSERT_NE(fake(text), nullptr);
  const std::string name = fs::path(fake(text)->path).filename().string();
  EXPECT_EQ(name.rfind("Untitled", 0), 0u) << name;
  EXPECT_EQ(name.find('.'), std::string::npos) << name;
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(ToolsTest, SaveOfAnUntitledOrDeletedFileAsksForAName) {
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FIRST_TOOL + qls_instance_to_mapp_id(MwModuleInstance("fked")), 0);
  pump();
  HWND untitled = active_tool();
  ASSERT_NE(fake(untitled), nullptr);
  EXPECT_EQ(fake(untitled)->path.rfind("Untitled", 0), 0u) << fake(untitled)->path;
  saved_files().clear();
  save_as_answer = file("named.tdf");
  EXPECT_EQ(qls_file_save(untitled), 1);
  EXPECT_EQ(saved_files(), std::vector<std::string>{file("named.tdf")});
  HWND gone = open_file("gone.tdf");
  std::remove(file("gone.tdf").c_str());
  save_as_answer = file("back.tdf");
  qls_file_save(gone);
  const auto texts = take_boxes();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Can't write the file"), std::string::npos) << texts[0];
  EXPECT_EQ(saved_files().back(), file("back.tdf"));
  save_as_answer.clear();
}

TEST_F(ToolsTest, ClosingAsksOnlyForTheLastWindowOnAFile) {
  HWND first = open_file("pair.tdf");
  SendMessage(frame(), WM_COMMAND, QLS_CMD_NEW_WINDOW, 0);
  pump();
  HWND second = active_tool();
  ASSERT_NE(first, second);
  EXPECT_EQ(fake(second)->path, file("pair.tdf"));
  EXPECT_EQ(title(second), "Fake Editor - pair.tdf");
  fake(first)->modified = fake(second)->modified = true;
  SendMessage(frame(), QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(second));
  pump();
  EXPECT_FALSE(IsWindow(second));
  EXPECT_TRUE(take_boxes().empty()) << "another window still shows the file";
  answers() = {IDNO};
  SendMessage(frame(), QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(first));
  pump();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(take_boxes().size(), 1u);
}

TEST_F(ToolsTest, NewWindowsFollowAMaximisedEditorExceptBackgroundTools) {
  HWND editor = open_tool(3, 1);
  ShowWindow(editor, SW_MAXIMIZE);
  HWND second = open_tool(3, 1);
  EXPECT_TRUE(IsZoomed(second));
  HWND compiler = open_tool(4);
  EXPECT_FALSE(IsZoomed(compiler));
}

// The Message Processor resolves a message's node path before it asks for
// the locate; an error in the top design then names its node by the
// hierarchy path "|" alone, without a file: the top design file is opened.
TEST_F(ToolsTest, LocateOfAnErrorInTheTopDesignOpensTheDesignFile) {
  const std::string top = file("chip.tdf");
  qls_test::write_file(top, "SUBDESIGN chip ( a : INPUT; ) BEGIN END;\n");
  ASSERT_EQ(hrw_project_change(top.c_str()), 1);
  auto location = std::make_unique<hrw_location>();
  std::memset(location.get(), 0, sizeof(hrw_location));
  ge_strncpy(location->node_path, "|", sizeof location->node_path);
  location->line = 1;
  ASSERT_EQ(hrw_location_to_hpath(hrw_get_project_tree_id(), location.get()), 1);
  SendMessage(frame(), QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(location.get()));
  HWND editor = active_tool();
  ASSERT_NE(fake(editor), nullptr) << "an editor opened on the design file";
  EXPECT_EQ(fake(editor)->log.back(), QLSM_LOCATE);
  EXPECT_EQ(fake(editor)->path, top);
  EXPECT_TRUE(IsWindow(frame())) << "the program goes on";
}

TEST_F(ToolsTest, ActivationSwitchesTheMenuBarAndKeepsOneTaskAtATime) {
  HWND editor = open_tool(3, 1);
  const std::vector<std::string> editor_bar = menu_texts(GetMenu(frame()));
  EXPECT_EQ(editor_bar, (std::vector<std::string>{"&Quellis", "F&ile", "&Edit", "&Options", "&Window", "&Help"}));
  HWND compiler = open_tool(4);
  EXPECT_EQ(menu_texts(GetMenu(frame())),
            (std::vector<std::string>{"&Quellis", "&File", "&Assign", "&Options", "&Window", "&Help"}));
  SendMessage(client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(editor), 0);
  EXPECT_EQ(menu_texts(GetMenu(frame())), editor_bar);
  SendMessage(frame(), QLSM_TASK_BEGIN, 4, 0);
  EXPECT_EQ(SendMessage(frame(), QLSM_IS_TASK_RUNNING, 1, 0), 1);
  SendMessage(frame(), QLSM_TASK_END, 4, 0);
  (void)compiler;
}

TEST_F(ToolsTest, LocateAndPrintOpenTheFileThenHandTheRequestOn) {
  qls_test::write_file(file("loc.tdf"), "SUBDESIGN loc ( a : INPUT; ) BEGIN END;\n");
  auto location = std::make_unique<hrw_location>();
  std::memset(location.get(), 0, sizeof(hrw_location));
  ge_strncpy(location->file, file("loc.tdf").c_str(), sizeof location->file);
  SendMessage(frame(), QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(location.get()));
  HWND editor = active_tool();
  ASSERT_NE(fake(editor), nullptr);
  EXPECT_EQ(fake(editor)->log.back(), QLSM_LOCATE);
  // Printing a file that is open leaves its window; one that is not closes it again.
  frame_file_message(QLSM_PRINT, 0, file("loc.tdf"));
  EXPECT_EQ(fake(editor)->log.back(), QLSM_PRINT);
  EXPECT_EQ(qls_get_iapp_count(), 1);
  qls_test::write_file(file("other.tdf"), "SUBDESIGN other ( a : INPUT; ) BEGIN END;\n");
  frame_file_message(QLSM_PRINT, 0, file("other.tdf"));
  pump();
  EXPECT_EQ(qls_get_iapp_count(), 1) << "opened for printing, then closed";
}

TEST_F(ToolsTest, AProjectChangeIsAgreedByTheUserAndEveryTool) {
  HWND editor = open_tool(3, 1);
  const std::string other = file("next.tdf");
  answers() = {IDCANCEL};
  EXPECT_EQ(SendMessage(frame(), QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(other.c_str())), 0);
  EXPECT_EQ(take_boxes().size(), 1u);
  fake(editor)->agrees_to_design_change = false;
  EXPECT_EQ(SendMessage(frame(), QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(other.c_str())), 0);
  fake(editor)->agrees_to_design_change = true;
  EXPECT_EQ(SendMessage(frame(), QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(other.c_str())), 1);
  take_boxes();
  // Made current, the project is told to every tool and shown in the title.
  qls_test::write_file(other, "SUBDESIGN next ( a : INPUT; ) BEGIN END;\n");
  SendMessage(frame(), QLSM_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(other.c_str()));
  EXPECT_EQ(std::string(qls_get_project_name()), file("next"));
  EXPECT_EQ(title(frame()), "Quellis - " + file("next"));
  EXPECT_EQ(fake(editor)->log.back(), QLSM_DESIGN_CHANGE);
  // The same project under another extension needs no question.
  const std::string same = file("next.gdf");
  EXPECT_EQ(SendMessage(frame(), QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(same.c_str())), 1);
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(ToolsTest, AnEditorsCompileRequestGoesToTheCompilerWindow) {
  const std::string top = file("cmp.tdf");
  qls_test::write_file(top, "SUBDESIGN cmp ( a : INPUT; ) BEGIN END;\n");
  qls_design_change(top.c_str());
  HWND editor = open_file("cmp.tdf");
  ASSERT_NE(fake(editor), nullptr);
  SendMessage(frame(), QLSM_COMPILE, QLS_COMPILE_INCLUDE_FILE, 0);
  pump();
  HWND compiler = qls_get_iapp_rec_ptr(qls_mapp_type_to_iapp_id(4))->window;
  ASSERT_NE(fake(compiler), nullptr);
  EXPECT_EQ(fake(compiler)->log.back(), QLSM_COMPILE) << "posted to the compiler, which was opened for it";
}

}  // namespace
