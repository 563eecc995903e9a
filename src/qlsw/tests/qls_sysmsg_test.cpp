// Supervisor messages sent to a running frame, as the tools send them: the
// dispatcher's answer for each code of its table, the codes it ignores, the
// yield that carries out what is queued, and the order in which a key is
// taken by the MDI keys, the shell's accelerators and the active tool's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_string.h"
#include "hlpw/hlp.h"
#include "hrw/hrw_edit.h"
#include "mw/mw_help.h"
#include "mw/mw_resource.h"
#include "qlsw/tests/qls_shell_fixture.h"

namespace {

using namespace shell_test;

// The shell of these tests has a fake of every tool kind it forwards to.
class SysMsgTest : public ShellTest {
 protected:
  // This hides the fixture's own set-up, so the table with the fake timing analyzer and programmer
  // is used. start() returns at once when a shell already runs in the process, so the table counts
  // only if this suite is the first to start one.
  static void SetUpTestSuite() { start({}, test_table(true)); }
};

// Sends straight to the frame's window procedure and returns its answer. Whatever the frame posts
// while handling the code is still queued on return and needs a pump().
LRESULT send(UINT code, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendMessage(qls_get_frame_window(), code, wparam, lparam);
}

// Looks through the window's whole log, which grows from its creation until WM_DESTROY erases the
// entry. A true answer therefore means "at some time since it opened", and a check that a code did
// not arrive must come before the step that sends it. A window that is gone answers false.
bool received(HWND window, UINT code) {
  const fake_window* w = fake(window);
  return w != nullptr && std::find(w->log.begin(), w->log.end(), code) != w->log.end();
}

// Closes the tools by sending QLSM_CLOSE with wParam 1 to each window itself, so the fake destroys
// itself without a close query or a save prompt.
void close_all_tools() {
  // The loop starts again from begin() each time: the window's WM_DESTROY erases its entry from
  // the map during the send, which leaves the old iterator invalid.
  for (auto it = windows().begin(); it != windows().end(); it = windows().begin())
    SendMessage(it->first, QLSM_CLOSE, 1, 0);
  pump();
}

TEST_F(SysMsgTest, QueriesAnswerFromTheShellsState) {
  EXPECT_EQ(send(QLSM_FIRST), 0);
  EXPECT_EQ(send(QLSM_CANCEL_MODE), 0);
  EXPECT_EQ(send(QLSM_NO_SENDER), 0);
  // The shell is module 1. The next check sends 65537, which is 0x10001: its low word is 1 again,
  // so the shell's own instance is expected.
  EXPECT_EQ(send(QLSM_GET_MODULE_ID), 1);
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(send(QLSM_GET_INSTANCE, 65537)), qls_get_current_instance())
      << "only the low 16 bits name the module";
  // 120 is the module id that the fake editor's row in kFakes reports. No module has 999, and the
  // answer is a null instance.
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(send(QLSM_GET_INSTANCE, 120)), MwModuleInstance("fked"));
  EXPECT_EQ(send(QLSM_GET_INSTANCE, 999), 0);
  // The buffer starts with text that matches neither expected prefix, so the comparison passes
  // only if the frame really wrote to it.
  char prefix[8] = "xxxxxxx";
  send(QLSM_GET_ACTIVE_PREFIX, 0, reinterpret_cast<LPARAM>(prefix));
  EXPECT_STREQ(prefix, "qls");
  EXPECT_EQ(reinterpret_cast<HWND>(send(QLSM_GET_ACTIVE_WINDOW)), frame());
  // None of the fakes has one of these types. The empty box list checked at the end of the test
  // shows that such a request is turned down without a message.
  for (int type : {10, 2, 14}) EXPECT_EQ(send(QLSM_CREATE_APP, type, 0), 0) << type;

  HWND editor = open_tool(3, 1);
  ASSERT_NE(editor, nullptr);
  send(QLSM_GET_ACTIVE_PREFIX, 0, reinterpret_cast<LPARAM>(prefix));
  EXPECT_STREQ(prefix, "FKE");
  EXPECT_EQ(reinterpret_cast<HWND>(send(QLSM_GET_ACTIVE_WINDOW)), editor);
  // open_tool() pumps after creating the window, so the posted code has already arrived here.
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
  // The order of the two sends matters. received() sees the whole log, so the check that the
  // floorplan editor got nothing for kind 1 must come before kind 6 is sent to it.
  send(QLSM_ISP_EDIT, 1);
  EXPECT_TRUE(received(editor, QLSM_ISP_EDIT));
  EXPECT_FALSE(received(floorplan, QLSM_ISP_EDIT)) << "kind 1 reaches the editors only";
  send(QLSM_ISP_EDIT, 6);
  EXPECT_TRUE(received(floorplan, QLSM_ISP_EDIT));
  send(QLSM_FIT_UPDATE);
  EXPECT_TRUE(received(floorplan, QLSM_FIT_UPDATE));
  EXPECT_FALSE(received(editor, QLSM_FIT_UPDATE));
  send(QLSM_TOOL_DBLCLK, 7, 0);
  // The double click goes to whichever tool is active, so the receiver is looked up rather than
  // named.
  EXPECT_TRUE(received(active_tool(), QLSM_TOOL_DBLCLK));
  EXPECT_EQ(send(QLSM_HELP, 10), 0) << "refreshes the shell's tools";
  close_all_tools();
}

// The recorder is a plain function with no argument for test state, so what it records is kept at
// namespace scope and cleared by the test that uses it.
std::vector<UINT> help_commands;
BOOL record_help(HWND, const char*, UINT command, std::uintptr_t) {
  help_commands.push_back(command);
  return TRUE;
}

// Context help clicked where no tool is (the frame's empty client area)
// comes to the frame as a point: it shows the help's contents, without an
// internal error box.
TEST_F(SysMsgTest, ContextHelpOnTheFramesOwnAreaShowsTheContents) {
  help_commands.clear();
  // While the recorder is in place, no help viewer is started. The previous call is put back
  // before the checks, so later tests get the usual one.
  const hlp_viewer_call before = hlp_set_viewer_call(record_help);
  // MAKELPARAM puts 300 in the low word as x and 200 in the high word as y.
  send(QLSM_HELP, 2, MAKELPARAM(300, 200));
  hlp_set_viewer_call(before);
  EXPECT_EQ(help_commands, std::vector<UINT>{HELP_CONTENTS});
  EXPECT_EQ(take_boxes(), std::vector<std::string>{});
}

TEST_F(SysMsgTest, OneBackgroundTaskAtATime) {
  HWND compiler = open_tool(4);
  HWND simulator = open_tool(5);
  // wParam 1 asks about a task of whatever tool: it answers 0 now, and 1 once the compiler has
  // begun. Other values are tool types, so with type 4 running, 4 answers 1 and 5 answers 0.
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 1), 0);
  send(QLSM_TASK_BEGIN, 4);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 1), 1);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 4), 1);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 5), 0);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 3), 0) << "editors never run tasks";
  // The tool that began the task is told as well, not just the other one.
  EXPECT_TRUE(received(compiler, QLSM_TASK_BEGIN) && received(simulator, QLSM_TASK_BEGIN))
      << "every background tool hears of it";
  send(QLSM_TASK_END, 4);
  EXPECT_EQ(send(QLSM_IS_TASK_RUNNING, 1), 0);
  EXPECT_TRUE(received(simulator, QLSM_TASK_END));
  close_all_tools();
}

TEST_F(SysMsgTest, FileRequestsForFilesNoEditorHas) {
  // With no tool open there is nothing to save, and both save requests count that as success (1).
  // Unloading answers a hierarchy id, so finding no match gives 0.
  EXPECT_EQ(frame_file_message(QLSM_SAVE_FILE, 0, file("none.tdf")), 1);
  EXPECT_EQ(frame_file_message(QLSM_QUERY_FILE_SAVE, 0, file("none.tdf")), 1);
  EXPECT_EQ(frame_file_message(QLSM_UNLOAD_FILE, 0, file("none.tdf")), 0) << "hierarchy id 0 matches nothing";
  EXPECT_EQ(send(QLSM_QUERY_PROJECT_SAVE), 1);
  EXPECT_EQ(send(QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(qls_get_project_name())), 0)
      << "an untitled project is refused";
  // No window holds id 12345, so no editor takes the new id. The frame answers 0 instead of 678,
  // which an editor that made the change would have answered.
  hierarchy_change_rec change{12345, 678};
  EXPECT_EQ(send(QLSM_CHANGE_HRW_ID, 0, reinterpret_cast<LPARAM>(&change)), 0);
  // A file that cannot be read is said so, and nothing opens.
  EXPECT_EQ(frame_file_message(QLSM_LOAD_FILE, 0, file("missing.tdf")), 0);
  // Boxes have been gathered since SetUp, so a count of exactly one also shows that the requests
  // above raised none.
  const auto texts = take_boxes();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Can't read the file"), std::string::npos) << texts[0];
  // The count covers the whole shell, so this also relies on earlier tests in the same process
  // having closed their tools.
  EXPECT_EQ(qls_get_iapp_count(), 0);
}

TEST_F(SysMsgTest, YieldCarriesOutWhatIsQueued) {
  EXPECT_EQ(send(QLSM_YIELD), 0) << "an empty queue returns at once";
  HWND editor = open_tool(3, 1);
  ASSERT_NE(editor, nullptr);
  // The request is posted to the frame, with wParam 0 and the tool in lParam, so nothing happens
  // until the queue is run. The fake destroys its window only on QLSM_CLOSE with wParam 1, so its
  // disappearance shows that the frame passed the close on in that form.
  PostMessage(frame(), QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(editor));
  EXPECT_TRUE(IsWindow(editor));
  EXPECT_EQ(send(QLSM_YIELD), 0);
  EXPECT_FALSE(IsWindow(editor)) << "the posted close ran inside the yield";
  EXPECT_EQ(qls_get_iapp_count(), 0);
}

TEST_F(SysMsgTest, KeysGoToTheShellsTableBeforeTheTools) {
  HWND editor = open_tool(3, 1);
  ASSERT_NE(editor, nullptr);
  // Key input goes to the window with the focus, so the tool must have it before its accelerators
  // can be tried.
  SetFocus(editor);
  // Ctrl+U is the tool's own: its command reaches the tool window.
  MwInputKey(VK_CONTROL, true);
  // The accelerator needs Ctrl to be down when U goes down, so Ctrl is pressed first and released
  // last.
  MwInputKey('U', true);
  MwInputKey('U', false);
  MwInputKey(VK_CONTROL, false);
  pump();
  pump();
  // fake() gives null for a window that has gone, so this is checked before the log is read.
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
  // A command from the tool's own Ctrl+O would have added 0x4004 after the 0x4003 left by Ctrl+U.
  EXPECT_EQ(fake(editor)->commands, std::vector<UINT>{0x4003}) << "the tool's Ctrl+O never ran";
  close_all_tools();
}

// An assignment file opened under its design's hierarchy id shares that id
// with the design's window; whether it was changed is the assignment file's
// window's answer, never the design's.
TEST_F(SysMsgTest, AssignmentFileChangesAreAskedOfItsOwnWindow) {
  qls_test::write_file(file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
  ASSERT_NE(frame_file_message(QLSM_LOAD_FILE, 0, file("top.tdf")), 0);
  HWND design = active_tool();
  ASSERT_NE(fake(design), nullptr);
  // The id is copied, not referenced, because the same value is used to open the second file and
  // then to ask about it.
  const std::intptr_t id = fake(design)->hierarchy_id;
  // The load names the design's id instead of 0, and the frame must answer that same id. No
  // top.acf was written to disk, yet the load is expected to succeed.
  ASSERT_EQ(frame_file_message(QLSM_LOAD_FILE, id, file("top.acf")), id);
  HWND assignments = active_tool();
  ASSERT_NE(fake(assignments), nullptr);
  // The assignment file must get a window of its own. If it reused the design's window, the
  // question of which one is asked would mean nothing.
  ASSERT_NE(assignments, design);
  struct Case {
    bool design_changed, assignments_changed;
    LRESULT answer;
  };
  // The four combinations show that the answer follows the second flag alone: a changed design
  // with an unchanged assignment file gives 0. The fake reports a change as 0x10000, and the
  // frame's own answer is 1.
  for (const Case c :
       {Case{true, false, 0}, Case{false, true, 1}, Case{true, true, 1}, Case{false, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.design_changed) + std::to_string(c.assignments_changed));
    fake(design)->modified = c.design_changed;
    fake(assignments)->modified = c.assignments_changed;
    // Clearing inside the loop limits the count below to the one question this case causes.
    deliveries().clear();
    EXPECT_EQ(send(QLSM_ACF_TED_EDIT, 0, id), c.answer);
    ASSERT_EQ(deliveries().size(), 1u);
    EXPECT_EQ(deliveries()[0].window, assignments);
    EXPECT_EQ(deliveries()[0].code, QLSM_FILE_MODIFIED);
  }
  EXPECT_TRUE(take_boxes().empty()) << "wParam 0: the user is not told";
  close_all_tools();
}

// --- Every code of the frame, in one table -------------------------------------------------------

// The windows the rows of the table address.
enum class Tool { compiler, simulator, floorplan, programmer, analyzer, editor, acf_editor, probe };

// A window that is no tool: registered with the shell by the table's rows
// themselves, it shows the registration codes on their own.
LRESULT CALLBACK probe_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The probe writes to deliveries() but has no entry in windows(). fake() is therefore null for
  // it, received() cannot see it, and close_all_tools() leaves it alone.
  if (message >= QLSM_FIRST && message <= QLSM_LAST)
    deliveries().push_back({window, message, wparam, lparam});
  return DefWindowProc(window, message, wparam, lparam);
}

// Finds the window through the shell's own registration records, not the fakes' map, and so works
// for a tool that is not active. It gives null when the shell has no record for that type.
HWND window_of_type(int type) {
  const iapp_rec* r = qls_get_iapp_rec_ptr(qls_mapp_type_to_iapp_id(type));
  return r != nullptr ? r->window : nullptr;
}

// One row: a code sent to the frame as a tool sends it, the answer, and the
// windows that receive a code from the shell in turn.
struct Row {
  // The rows are built before the first one runs, but many need ids and windows that earlier rows
  // produce. Such values are therefore functions called when the row runs, while the code and
  // wParam are plain values that must be known from the start.
  UINT code;
  WPARAM wparam = 0;
  std::function<LPARAM()> lparam = nullptr;   // null: 0
  std::function<void()> before = nullptr;     // the state the row needs
  std::function<LRESULT()> answer = nullptr;  // null: 0; read after the effect
  // The order in this list does not matter, but the number does: a window listed once must receive
  // the code exactly once.
  std::vector<Tool> reached = {};             // the windows that receive `delivered`
  UINT delivered = 0;                         // 0: the row's own code
  bool same_arguments = false;                // they receive the sender's wParam and lParam
  bool posted = false;                        // it reaches them from the queue, after the call
  // The number of boxes must match exactly. An empty list states that the row shows none.
  std::vector<const char*> boxes = {};        // the message boxes shown (a part of each text)
  std::function<void()> effect = nullptr;     // further checks
};

// The rows form one long session, not separate cases. Each starts from the windows, ids, active
// tool and project that the rows before it left, so moving, adding or removing one can change what
// later rows should expect.
TEST_F(SysMsgTest, EveryCodeOfTheFrameReachesItsHandler) {
  // These strings must outlive the rows, because the functions in the table keep references to
  // them and the records sent to the frame point into their text.
  const std::string top = file("top.tdf"), acf = file("top.acf"), alt = file("alt.tdf");
  const std::string other_project = file("other.tdf");
  qls_test::write_file(top, "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
  qls_test::write_file(alt, "SUBDESIGN alt ( a : INPUT; ) BEGIN END;\n");
  // A second hierarchy id, held by the test, that an editor's file may be moved to.
  const hdb_hid alt_hid = hrw_load_hierarchy(nullptr, alt.c_str());
  // The id is the hierarchy's pointer as an integer. The test's own load keeps it valid while an
  // editor holds it, and is matched by the unload at the end.
  ASSERT_NE(alt_hid, nullptr);
  const auto alt_id = reinterpret_cast<std::intptr_t>(alt_hid);

  // Says which window currently stands for each name. Rows update it when they open or replace a
  // window, and the functions in the table look it up when called, so they get the current handle.
  std::map<Tool, HWND> tools;
  // The editor and the timing analyzer are left out on purpose: rows of the table open them and
  // check that they appear.
  const std::pair<Tool, int> background[] = {
      {Tool::compiler, 4}, {Tool::simulator, 5}, {Tool::floorplan, 13}, {Tool::programmer, 6}};
  for (const auto& [tool, type] : background) ASSERT_NE(tools[tool] = open_tool(type), nullptr) << type;
  WNDCLASS wc{};
  wc.lpfnWndProc = probe_proc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = "qls_sysmsg_probe";
  RegisterClass(&wc);
  // The probe is a popup outside the MDI client and does not announce itself on creation. The
  // shell does not know it until the QLSM_MDI_CHILD_CREATE row registers it.
  tools[Tool::probe] =
      CreateWindow("qls_sysmsg_probe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(tools[Tool::probe], nullptr);

  // What the rows send and what they learn.
  std::intptr_t none = 0, top_id = 0, acf_id = 0;
  // One record serves all the file rows. It is filled just before the send, and SendMessage
  // returns before the next row can overwrite it.
  file_msg_rec record{};
  // The id is taken by reference so that a row can use one learned after the table was built. The
  // arguments must be named variables: a temporary would be gone by the time the function runs.
  auto file_record = [&](const std::intptr_t& id, const std::string& path) {
    return [&record, &id, &path] {
      record = {0, id, path.c_str()};
      return reinterpret_cast<LPARAM>(&record);
    };
  };
  auto text = [](const std::string& s) { return [&s] { return reinterpret_cast<LPARAM>(s.c_str()); }; };
  // Keeps a copy, which suits values fixed when the table is built. id_of() below keeps a
  // reference instead and reads the id when called: top_id is still 0 at building time and gets
  // its value in the first load row.
  auto value = [](LPARAM v) { return [v] { return v; }; };
  auto id_of = [](const std::intptr_t& id) { return [&id] { return static_cast<LRESULT>(id); }; };
  auto window = [&](Tool t) { return [&tools, t] { return reinterpret_cast<LPARAM>(tools[t]); }; };
  auto activate = [&](Tool t) {
    return [&tools, t] { SendMessage(client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(tools[t]), 0); };
  };
  auto active_is = [&](Tool t) { return [&tools, t] { EXPECT_EQ(active_tool(), tools[t]); }; };
  char prefix[8] = "xxxxxxx";
  hierarchy_change_rec change{};
  auto moved = [&change](const std::intptr_t& from, const std::intptr_t& to) {
    return [&change, &from, &to] {
      change = {from, to};
      return reinterpret_cast<LPARAM>(&change);
    };
  };
  // The record is zeroed first so that the file name is the only thing set in it, then sent by
  // address. The row expects the editor to receive that same pointer.
  auto location = std::make_unique<hrw_location>();
  std::memset(location.get(), 0, sizeof(hrw_location));
  ge_strncpy(location->file, top.c_str(), sizeof location->file);
  const std::string upper_top = file("TOP.TDF");
  // Named strings, because text() keeps a reference and the address sent must still be the same
  // when the delivery is compared.
  const std::string a = "a", b = "b", c = "c";
  const std::vector<Tool> first_four = {Tool::compiler, Tool::simulator, Tool::floorplan, Tool::programmer};
  // The fake editor registers a menu of its own, whose "F&ile" and "&Edit" show up in the bar. The
  // simulator registers none, so the second bar is expected for it.
  const std::vector<std::string> editor_bar = {"&Quellis", "F&ile", "&Edit", "&Options", "&Window", "&Help"};
  const std::vector<std::string> tool_bar = {"&Quellis", "&File", "&Assign", "&Options", "&Window", "&Help"};
  int registered = 0;

  // Fields left out keep their defaults, so a row with just a code states that the frame answers
  // 0, shows no box and passes that code to no window.
  const std::vector<Row> rows = {
      // Codes the frame ignores.
      {.code = QLSM_FIRST},
      {.code = QLSM_CANCEL_MODE},
      {.code = QLSM_NO_SENDER},
      // Queries.
      {.code = QLSM_GET_MODULE_ID, .answer = value(1)},
      {.code = QLSM_GET_INSTANCE,
       .wparam = 65537,
       .answer = [] { return reinterpret_cast<LRESULT>(qls_get_current_instance()); }},
      {.code = QLSM_IS_TASK_RUNNING, .wparam = 1},
      // The project.
      {.code = QLSM_DESIGN_CHANGE,
       .lparam = text(top),
       .reached = first_four,
       .effect = [&] { EXPECT_EQ(std::string(qls_get_project_name()), file("top")); }},
      {.code = QLSM_QUERY_DESIGN_CHANGE,
       .lparam = text(other_project),
       .answer = value(1),
       .reached = first_four,
       .same_arguments = true,
       .boxes = {"the current project?"}},
      // Files.
      {.code = QLSM_LOAD_FILE,
       .lparam = file_record(none, top),
       .answer = id_of(top_id),
       .reached = {Tool::editor},
       .effect =
           [&] {
             tools[Tool::editor] = active_tool();
             ASSERT_NE(fake(active_tool()), nullptr);
             // The id is taken from what the editor was given, and the row's answer is read after
             // this. Comparing the two shows that the frame gave its caller the same id as the
             // editor.
             top_id = fake(active_tool())->hierarchy_id;
             EXPECT_NE(top_id, 0);
             EXPECT_EQ(fake(active_tool())->path, top);
           }},
      {.code = QLSM_LOAD_FILE,
       .lparam = file_record(none, top),
       .before = activate(Tool::compiler),
       .answer = id_of(top_id),
       .effect = active_is(Tool::editor)},
      {.code = QLSM_GET_ACTIVE_WINDOW, .answer = window(Tool::editor)},
      {.code = QLSM_GET_ACTIVE_PREFIX,
       .lparam = [&] { return reinterpret_cast<LPARAM>(prefix); },
       .effect = [&] { EXPECT_STREQ(prefix, "FKE"); }},
      {.code = QLSM_LOAD_FILE,
       .lparam = file_record(none, acf),
       .answer = id_of(acf_id),
       .reached = {Tool::acf_editor},
       .effect =
           [&] {
             tools[Tool::acf_editor] = active_tool();
             ASSERT_NE(fake(active_tool()), nullptr);
             EXPECT_NE(active_tool(), tools[Tool::editor]);
             acf_id = fake(active_tool())->hierarchy_id;
             EXPECT_NE(acf_id, 0);
           }},
      {.code = QLSM_ACF_TED_EDIT,
       .wparam = 1,
       .lparam = id_of(top_id),
       .reached = {Tool::acf_editor},
       .delivered = QLSM_FILE_MODIFIED},
      {.code = QLSM_ACF_TED_EDIT,
       .wparam = 1,
       .lparam = id_of(top_id),
       .before =
           [&] {
             // The editor is brought to the front after the change is set. Otherwise the
             // assignment window could already be active, and the check that the frame activates
             // it would prove nothing.
             fake(tools[Tool::acf_editor])->modified = true;
             SendMessage(client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(tools[Tool::editor]), 0);
           },
       .answer = value(1),
       .reached = {Tool::acf_editor},
       .delivered = QLSM_FILE_MODIFIED,
       .boxes = {"assignment file is open and changed"},
       .effect =
           [&] {
             EXPECT_EQ(active_tool(), tools[Tool::acf_editor]) << "the user is shown the changed file";
             // The flag is reset so that later rows, such as the unload of this file, find an
             // unchanged file and cause no save prompt.
             fake(tools[Tool::acf_editor])->modified = false;
           }},
      {.code = QLSM_SAVE_FILE,
       .lparam = file_record(none, top),
       .answer = value(1),
       .reached = {Tool::editor},
       .effect = [&] { EXPECT_EQ(saved_files().back(), top); }},
      // Another letter case is another file here, which no editor has.
      {.code = QLSM_SAVE_FILE, .lparam = file_record(none, upper_top), .answer = value(1)},
      {.code = QLSM_QUERY_FILE_SAVE,
       .lparam = file_record(none, top),
       .before = [&] { fake(tools[Tool::editor])->modified = true; },
       .answer = value(1),
       .reached = {Tool::editor},
       .delivered = QLSM_SAVE_FILE,
       .boxes = {"has changed. Save the changes?"}},
      {.code = QLSM_QUERY_PROJECT_SAVE, .answer = value(1)},
      {.code = QLSM_CHANGE_HRW_ID,
       .lparam = moved(top_id, alt_id),
       .answer = value(alt_id),
       .reached = {Tool::editor},
       .effect = [&] { EXPECT_EQ(fake(tools[Tool::editor])->hierarchy_id, alt_id); }},
      {.code = QLSM_CHANGE_HRW_ID,
       .lparam = moved(alt_id, top_id),
       .answer = id_of(top_id),
       .reached = {Tool::editor}},
      {.code = QLSM_LOCATE,
       .lparam = value(reinterpret_cast<LPARAM>(location.get())),
       .reached = {Tool::editor},
       .same_arguments = true},
      {.code = QLSM_PRINT,
       .lparam = file_record(none, top),
       .reached = {Tool::editor},
       .effect =
           [&] { EXPECT_TRUE(IsWindow(tools[Tool::editor])) << "the file was open: its window stays"; }},
      // Requests the shell passes on.
      {.code = QLSM_HELP,
       .wparam = 1,
       .lparam = value(77),
       .reached = {Tool::editor},
       .same_arguments = true},
      {.code = QLSM_TOOL_DBLCLK,
       .wparam = 7,
       .lparam = value(8),
       .reached = {Tool::editor},
       .same_arguments = true},
      {.code = QLSM_SYSCOLORCHANGE,
       .reached = {Tool::compiler, Tool::simulator, Tool::floorplan, Tool::programmer, Tool::editor,
                   Tool::acf_editor}},
      {.code = QLSM_ISP_EDIT, .wparam = 6, .reached = {Tool::floorplan, Tool::editor, Tool::acf_editor}},
      {.code = QLSM_ISP_EDIT, .wparam = 1, .reached = {Tool::editor, Tool::acf_editor}},
      {.code = QLSM_FIT_UPDATE, .reached = {Tool::floorplan}},
      {.code = QLSM_NAMES_DB_UPDATE,
       .wparam = 3,
       .lparam = value(4),
       .reached = {Tool::floorplan},
       .same_arguments = true},
      {.code = QLSM_L2P_UPDATE,
       .wparam = 5,
       .lparam = value(6),
       .reached = {Tool::programmer},
       .same_arguments = true},
      {.code = QLSM_FLED_LOCATE,
       .wparam = 9,
       .lparam = value(10),
       .reached = {Tool::floorplan},
       .same_arguments = true,
       .effect = active_is(Tool::floorplan)},
      {.code = QLSM_TASK_BEGIN, .wparam = 4, .reached = {Tool::compiler, Tool::simulator, Tool::programmer}},
      {.code = QLSM_IS_TASK_RUNNING, .wparam = 1, .answer = value(1)},
      {.code = QLSM_TASK_END, .wparam = 4, .reached = {Tool::compiler, Tool::simulator, Tool::programmer}},
      {.code = QLSM_TA_SOURCE,
       .wparam = 1,
       .lparam = text(a),
       .reached = {Tool::analyzer},
       .same_arguments = true,
       .effect =
           [&] {
             // The window is found by its type because it opens minimised behind the active tool,
             // so active_tool() would give another window.
             tools[Tool::analyzer] = window_of_type(11);
             ASSERT_NE(fake(tools[Tool::analyzer]), nullptr) << "the timing analyzer was opened";
             EXPECT_TRUE(IsIconic(tools[Tool::analyzer])) << "minimised: another tool was in front";
           }},
      {.code = QLSM_TA_DEST,
       .wparam = 2,
       .lparam = text(b),
       .reached = {Tool::analyzer},
       .same_arguments = true},
      {.code = QLSM_TA_CUTOFF,
       .wparam = 3,
       .lparam = text(c),
       .reached = {Tool::analyzer},
       .same_arguments = true},
      {.code = QLSM_TA_CLEAR,
       .wparam = 4,
       .lparam = value(5),
       .reached = {Tool::analyzer},
       .same_arguments = true},
      {.code = QLSM_TA_PREDICT,
       .wparam = 6,
       .lparam = value(7),
       .reached = {Tool::analyzer},
       .same_arguments = true,
       .posted = true},
      {.code = QLSM_COMPILE,
       .wparam = 1,
       .before = activate(Tool::editor),
       .reached = {Tool::compiler},
       .posted = true,
       .effect =
           [&] {
             // The row sends lParam 0 and the compiler must receive the active editor's id
             // instead. That is why the arguments are checked here and not through same_arguments.
             const delivery& d = deliveries().back();
             EXPECT_EQ(d.wparam, 1u);
             EXPECT_EQ(d.lparam, top_id) << "the editor's hierarchy id";
           }},
      {.code = QLSM_CONVERT_OLD,
       .before = activate(Tool::editor),
       .boxes = {"were converted"},
       .effect = active_is(Tool::compiler)},
      // Tool windows.
      {.code = QLSM_CLOSE,
       .lparam = window(Tool::simulator),
       .reached = {Tool::simulator},
       .effect = [&] { EXPECT_FALSE(IsWindow(tools[Tool::simulator])); }},
      {.code = QLSM_CREATE_APP,
       .wparam = 5,
       .answer = window(Tool::simulator),
       .reached = {Tool::simulator},
       .delivered = QLSM_CHILD_CREATED,
       .posted = true,
       .effect =
           [&] {
             // The row before destroyed the old simulator, so its handle is replaced here. The
             // expected answer and receiver are looked up afterwards and so refer to the new
             // window.
             tools[Tool::simulator] = active_tool();
             ASSERT_NE(fake(active_tool()), nullptr);
             EXPECT_EQ(fake(active_tool())->module, "fksim");
           }},
      // A window registers, is activated and goes: the window the simulator's
      // gives way to, without a module of its own, takes the menus of the
      // instance registered last.
      {.code = QLSM_MDI_CHILD_ACTIVATE, .lparam = window(Tool::simulator)},
      {.code = QLSM_MDI_CHILD_CREATE,
       .wparam = reinterpret_cast<WPARAM>(MwModuleInstance("fked")),
       .lparam = window(Tool::probe),
       .before = [&] { registered = qls_get_iapp_count(); },
       .reached = {Tool::probe},
       .delivered = QLSM_CHILD_CREATED,
       .posted = true,
       .effect =
           [&] {
             // Compared with the count taken just before the row, so it does not depend on how
             // many tools earlier rows left open.
             EXPECT_EQ(qls_get_iapp_count(), registered + 1);
             EXPECT_EQ(qls_get_last_registered_instance(), MwModuleInstance("fked"));
           }},
      {.code = QLSM_MDI_CHILD_ACTIVATE,
       .wparam = 1,
       .lparam = window(Tool::probe),
       .effect = [&] { EXPECT_EQ(menu_texts(GetMenu(frame())), editor_bar); }},
      {.code = QLSM_MDI_CHILD_DESTROY,
       .lparam = window(Tool::probe),
       .effect = [&] { EXPECT_EQ(qls_get_iapp_count(), registered); }},
      {.code = QLSM_MDI_CHILD_ACTIVATE,
       .wparam = 1,
       .lparam = window(Tool::simulator),
       .effect = [&] { EXPECT_EQ(menu_texts(GetMenu(frame())), tool_bar); }},
      // A yield carries out what is queued.
      {.code = QLSM_YIELD,
       .before = [&] { PostMessage(frame(), QLSM_TOOL_DBLCLK, 11, 12); },
       .reached = {Tool::simulator},
       .delivered = QLSM_TOOL_DBLCLK},
      {.code = QLSM_UNLOAD_FILE,
       .lparam = file_record(acf_id, acf),
       .answer = id_of(acf_id),
       .reached = {Tool::acf_editor},
       .effect = [&] { EXPECT_FALSE(IsWindow(tools[Tool::acf_editor])); }},
      // Without a floorplan editor window, the locate request opens one.
      {.code = QLSM_FLED_LOCATE,
       .wparam = 13,
       .lparam = value(14),
       .before = [&] { send(QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(tools[Tool::floorplan])); },
       .reached = {Tool::floorplan},
       .same_arguments = true,
       .effect =
           [&] {
             // The map still holds the window closed in the row's preparation, so this must be
             // checked before the handle is replaced by the new one.
             EXPECT_FALSE(IsWindow(tools[Tool::floorplan]));
             tools[Tool::floorplan] = window_of_type(13);
             ASSERT_NE(fake(tools[Tool::floorplan]), nullptr);
             EXPECT_EQ(active_tool(), tools[Tool::floorplan]);
           }},
  };

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE("row " + std::to_string(i) + ", code " + std::to_string(row.code));
    // The preparation runs first and the records are cleared after it, so messages and boxes it
    // causes itself, such as a close or an activation, are not counted for the row.
    if (row.before) row.before();
    take_boxes();
    deliveries().clear();
    // Worked out once, after the preparation, and kept so that the deliveries can be compared with
    // exactly the value that was sent.
    const LPARAM lparam = row.lparam ? row.lparam() : 0;
    const LRESULT result = send(row.code, row.wparam, lparam);
    const UINT delivered = row.delivered != 0 ? row.delivered : row.code;
    // Collects the windows that got the expected code and ignores other codes, which the shell may
    // send along the way. Duplicates are kept, so a window reached twice makes the comparison
    // fail. For posted rows it runs both before and after the queue.
    auto receivers = [&] {
      std::vector<HWND> got;
      for (const delivery& d : deliveries()) {
        if (d.code != delivered) continue;
        got.push_back(d.window);
        if (row.same_arguments) {
          EXPECT_EQ(d.wparam, row.wparam);
          EXPECT_EQ(d.lparam, lparam);
        }
      }
      // Sorted by handle, as the expected list is, so the order in which the shell reaches its
      // windows is not part of the test.
      std::sort(got.begin(), got.end());
      return got;
    };
    if (row.posted) {
      EXPECT_TRUE(receivers().empty()) << "posted, not sent";
      pump();
    }
    // Taken after the pump, so for a posted row boxes shown by queued work count too.
    const std::vector<std::string> shown = take_boxes();
    ASSERT_EQ(shown.size(), row.boxes.size()) << (shown.empty() ? "" : shown[0]);
    for (std::size_t k = 0; k < shown.size(); ++k)
      EXPECT_NE(shown[k].find(row.boxes[k]), std::string::npos) << shown[k];
    // The effect must come before the answer and the receivers are compared, because it stores the
    // ids and window handles that both of them read.
    if (row.effect) row.effect();
    // A failed ASSERT inside an effect leaves only that function, not the test. The loop stops
    // here because later rows would use a window or id that was never stored.
    if (HasFatalFailure()) break;
    EXPECT_EQ(result, row.answer ? row.answer() : 0);
    std::vector<HWND> expected;
    for (Tool t : row.reached) expected.push_back(tools[t]);
    std::sort(expected.begin(), expected.end());
    // For QLSM_ISP_EDIT with wParam 1, for example, both lists must hold exactly two handles: the
    // design's editor and the assignment file's.
    EXPECT_EQ(receivers(), expected);
  }
  // The probe has to be destroyed by hand, since close_all_tools() goes through the fakes' map and
  // the probe is not in it.
  DestroyWindow(tools[Tool::probe]);
  close_all_tools();
  // Gives back the hierarchy loaded at the start, after the last tool window has gone.
  hrw_unload_hierarchy(alt_hid, alt.c_str());
}

}  // namespace
