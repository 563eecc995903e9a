// Supervisor messages sent to a running frame, as the tools send them: the
// dispatcher's answer for each code of its table, the codes it ignores, the
// yield that carries out what is queued, and the order in which a key is
// taken by the MDI keys, the shell's accelerators and the active tool's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_resource.h"
#include "qlsw/tests/qls_shell_fixture.h"

namespace {

using namespace shell_test;

class SysMsgTest : public ShellTest {};

LRESULT send(UINT code, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendMessage(qls_get_frame_window(), code, wparam, lparam);
}

bool received(HWND window, UINT code) {
  const fake_window* w = fake(window);
  return w != nullptr && std::find(w->log.begin(), w->log.end(), code) != w->log.end();
}

void close_all_tools() {
  for (auto it = windows().begin(); it != windows().end(); it = windows().begin())
    SendMessage(it->first, QLSM_CLOSE, 1, 0);
  pump();
}

TEST_F(SysMsgTest, QueriesAnswerFromTheShellsState) {
  EXPECT_EQ(send(QLSM_FIRST), 0);
  EXPECT_EQ(send(QLSM_CANCEL_MODE), 0);
  EXPECT_EQ(send(QLSM_NO_SENDER), 0);
  EXPECT_EQ(send(QLSM_GET_MODULE_ID), 1);
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(send(QLSM_GET_INSTANCE, 65537)), qls_get_current_instance())
      << "only the low 16 bits name the module";
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(send(QLSM_GET_INSTANCE, 120)), MwModuleInstance("fked"));
  EXPECT_EQ(send(QLSM_GET_INSTANCE, 999), 0);
  char prefix[8] = "xxxxxxx";
  send(QLSM_GET_ACTIVE_PREFIX, 0, reinterpret_cast<LPARAM>(prefix));
  EXPECT_STREQ(prefix, "qls");
  EXPECT_EQ(reinterpret_cast<HWND>(send(QLSM_GET_ACTIVE_WINDOW)), frame());
  for (int type : {10, 2, 14}) EXPECT_EQ(send(QLSM_CREATE_APP, type, 0), 0) << type;

  HWND editor = open_tool(3, 1);
  ASSERT_NE(editor, nullptr);
  send(QLSM_GET_ACTIVE_PREFIX, 0, reinterpret_cast<LPARAM>(prefix));
  EXPECT_STREQ(prefix, "FKE");
  EXPECT_EQ(reinterpret_cast<HWND>(send(QLSM_GET_ACTIVE_WINDOW)), editor);
  EXPECT_TRUE(received(editor, QLSM_CHILD_CREATED)) << "posted once the window was registered";
  EXPECT_TRUE(take_boxes().empty());
  close_all_tools();
}

TEST_F(SysMsgTest, NoticesReachTheToolsTheyAreFor) {
  HWND editor = open_tool(3, 1);
  HWND floorplan = open_tool(13);
  HWND compiler = open_tool(4);
  ASSERT_TRUE(editor && floorplan && compiler);
  send(QLSM_SYSCOLORCHANGE);
  for (HWND w : {editor, floorplan, compiler}) EXPECT_TRUE(received(w, QLSM_SYSCOLORCHANGE));
  send(QLSM_ISP_EDIT, 1);
  EXPECT_TRUE(received(editor, QLSM_ISP_EDIT));
  EXPECT_FALSE(received(floorplan, QLSM_ISP_EDIT)) << "kind 1 reaches the editors only";
  send(QLSM_ISP_EDIT, 6);
  EXPECT_TRUE(received(floorplan, QLSM_ISP_EDIT));
  send(QLSM_FIT_UPDATE);
  EXPECT_TRUE(received(floorplan, QLSM_FIT_UPDATE));
  EXPECT_FALSE(received(editor, QLSM_FIT_UPDATE));
  send(QLSM_TOOL_DBLCLK, 7, 0);
  EXPECT_TRUE(received(active_tool(), QLSM_TOOL_DBLCLK));
  EXPECT_EQ(send(QLSM_HELP, 10), 0) << "refreshes the shell's tools";
  close_all_tools();
}

TEST_F(SysMsgTest, OneBackgroundTaskAtATime) {
  HWND compiler = open_tool(4);
  HWND simulator = open_tool(5);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 1), 0);
  send(QLSM_TASK_BEGIN, 4);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 1), 1);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 4), 1);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 5), 0);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 3), 0) << "editors never run tasks";
  EXPECT_TRUE(received(compiler, QLSM_TASK_BEGIN) && received(simulator, QLSM_TASK_BEGIN))
      << "every background tool hears of it";
  send(QLSM_TASK_END, 4);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 1), 0);
  EXPECT_TRUE(received(simulator, QLSM_TASK_END));
  close_all_tools();
}

TEST_F(SysMsgTest, FileRequestsForFilesNoEditorHas) {
  EXPECT_EQ(frame_file_message(QLSM_SAVE_FILE, 0, file("none.tdf")), 1);
  EXPECT_EQ(frame_file_message(QLSM_QUERY_FILE_SAVE, 0, file("none.tdf")), 1);
  EXPECT_EQ(frame_file_message(QLSM_UNLOAD_FILE, 0, file("none.tdf")), 0) << "hierarchy id 0 matches nothing";
  EXPECT_EQ(send(QLSM_QUERY_PROJECT_SAVE), 1);
  EXPECT_EQ(send(QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(qls_get_project_name())), 0)
      << "an untitled project is refused";
  hierarchy_change_rec change{12345, 678};
  EXPECT_EQ(send(QLSM_CHANGE_HRW_ID, 0, reinterpret_cast<LPARAM>(&change)), 0);
  // A file that cannot be read is said so, and nothing opens.
  EXPECT_EQ(frame_file_message(QLSM_LOAD_FILE, 0, file("missing.tdf")), 0);
  const auto texts = take_boxes();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Can't read the file"), std::string::npos) << texts[0];
  EXPECT_EQ(qls_get_iapp_count(), 0);
}

TEST_F(SysMsgTest, YieldCarriesOutWhatIsQueued) {
  EXPECT_EQ(send(QLSM_YIELD), 0) << "an empty queue returns at once";
  HWND editor = open_tool(3, 1);
  ASSERT_NE(editor, nullptr);
  PostMessage(frame(), QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(editor));
  EXPECT_TRUE(IsWindow(editor));
  EXPECT_EQ(send(QLSM_YIELD), 0);
  EXPECT_FALSE(IsWindow(editor)) << "the posted close ran inside the yield";
  EXPECT_EQ(qls_get_iapp_count(), 0);
}

TEST_F(SysMsgTest, KeysGoToTheShellsTableBeforeTheTools) {
  HWND editor = open_tool(3, 1);
  ASSERT_NE(editor, nullptr);
  SetFocus(editor);
  // Ctrl+U is the tool's own: its command reaches the tool window.
  MwInputKey(VK_CONTROL, true);
  MwInputKey('U', true);
  MwInputKey('U', false);
  MwInputKey(VK_CONTROL, false);
  pump();
  pump();
  ASSERT_NE(fake(editor), nullptr);
  EXPECT_EQ(fake(editor)->commands, std::vector<UINT>{0x4003});
  // Ctrl+O is in both tables: the shell's Open runs (its dialog cancelled).
  open_dialogs = 0;
  MwInputKey(VK_CONTROL, true);
  MwInputKey('O', true);
  MwInputKey('O', false);
  MwInputKey(VK_CONTROL, false);
  pump();
  EXPECT_EQ(open_dialogs, 1);
  EXPECT_TRUE(take_boxes().empty());
  EXPECT_EQ(fake(editor)->commands, std::vector<UINT>{0x4003}) << "the tool's Ctrl+O never ran";
  close_all_tools();
}

}  // namespace
