// The frame's menus: the init menu's popups and items with their shortcut
// texts and the accelerators behind them, a tool's own menu completed with
// the system popups without duplicates, the recent projects, the enabling of
// the shell's items, and the commands that go to the tools.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "qlsw/tests/qls_shell_fixture.h"

namespace {

using namespace shell_test;
using texts = std::vector<std::string>;

// Drives the shell's frame with the window messages a user's actions would cause, then compares
// the texts, gray states and accelerators that result. The cases reach a menu by its title through
// popup(), and read states after opened(), because the frame settles enabling and the recent
// projects when a popup opens. The bar belongs to the frame and changes with the active tool, so
// it is looked up again after a tool opens instead of being kept. Tools opened by a case live in
// the fixture's windows() map, and TearDown closes them while the rest of the fixture still
// stands.
class MenusTest : public ShellTest {
 protected:
  static HMENU bar() { return GetMenu(frame()); }
  // The popup of the bar (or of a popup) whose title is title.
  static HMENU popup(HMENU menu, const std::string& title) {
    // The match is on the whole text, mnemonic mark included: "&File" does not find a popup titled
    // "F&ile". The first match wins, and nullptr means no item has that title.
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
      if (menu_string(menu, i) == title) return GetSubMenu(menu, i);
    return nullptr;
  }
  // Opens a popup as the frame does (its items are enabled first).
  static HMENU opened(HMENU popup_menu) {
    // SendMessage returns only after the frame has handled the message, so states and texts can be
    // read straight away. Opening File also brings the recent projects in its nested Project popup
    // up to date.
    SendMessage(frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup_menu), 0);
    return popup_menu;
  }
  // By the Win32 contract GetMenuState answers 0xFFFFFFFF for an id the menu lacks, and that value
  // has the MF_GRAYED bit set. An absent item then reads as grayed, so expecting false here also
  // shows that the item exists.
  static bool grayed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
  static void close_all() {
    // Closing a window changes the map, which would leave a stepped iterator dangling, so each
    // round starts again at begin(). The loop ends only when the map is empty: every close must
    // take its entry out.
    for (auto it = windows().begin(); it != windows().end(); it = windows().begin())
      SendMessage(it->first, QLSM_CLOSE, 1, 0);
    pump();
  }
  void TearDown() override {
    // The windows go first, since closing them needs the frame and the message queue that the base
    // fixture looks after.
    close_all();
    ShellTest::TearDown();
  }
};

TEST_F(MenusTest, TheInitMenuHoldsTheSystemPopups) {
  EXPECT_EQ(menu_texts(bar()), (texts{"&Quellis", "&File", "&Assign", "&Options", "&Help"}));
  EXPECT_EQ(menu_texts(popup(bar(), "&Quellis")),
            (texts{"&Hierarchy Display", "&Fake Editor", "&Floorplan Editor", "&Compiler", "S&imulator",
                   "&Programmer", "&Message Processor"}))
      << "by module type, then by name";
  HMENU file = popup(bar(), "&File");
  // With no tool open there is no Close, Save or Info; compare the File popup of an editor in
  // AToolsOwnMenuIsCompletedWithoutDuplicates. The lists are compared whole, so an added, missing
  // or moved item fails.
  EXPECT_EQ(menu_texts(file), (texts{"Pro&ject", "-", "&New...", "&Open...\tCtrl+O", "Delete File...", "-",
                                     "Hierarchy Project &Top\tCtrl+T", "-", "E&xit Quellis\tAlt+F4"}));
  EXPECT_EQ(menu_texts(popup(file, "Pro&ject")),
            (texts{"&Name...\tCtrl+J", "S&et Project to Current File\tCtrl+Shift+J", "Save && Chec&k\tCtrl+K",
                   "&Save && Compile\tCtrl+L", "Sa&ve && Simulate\tCtrl+Shift+L",
                   "Save, &Compile && Simulate\tCtrl+Shift+K", "-", "&Archive...", "-"}));
  EXPECT_EQ(menu_texts(popup(bar(), "&Assign")),
            (texts{"&Device...", "&Pin/Location/Chip...", "&Timing Requirements...", "&Clique...",
                   "Logic &Options...", "Pro&be...", "Co&nnected Pins...", "-", "&Global Project Device Options...",
                   "G&lobal Project Parameters...", "Global Project Timing &Requirements...",
                   "Global Project Logic &Synthesis...", "-", "&Ignore Project Assignments...",
                   "Cl&ear Project Assignments...", "Bac&k-Annotate Project...", "-",
                   "Convert Obsolete Assignment &Format"}));
  EXPECT_EQ(menu_texts(popup(bar(), "&Options")),
            (texts{"&User Libraries...", "Color Pal&ette...", "-", "Preference&s..."}));
  HMENU help = popup(bar(), "&Help");
  EXPECT_EQ(menu_texts(help),
            (texts{"&Search for Help on...", "-", "Qu&ellis Table of Contents", "Quellis Manager He&lp", "-",
                   "OH&DL", "&VHDL", "Megaf&unctions/LPM", "Old-Style Macro&functions", "&Primitives",
                   "Devi&ces && Adapters", "-", "&Messages", "&Glossary", "-", "&READ.ME",
                   "&New Features in This Release", "How &to Use Quellis Help", "-", "&How to Use Help",
                   "&About Quellis..."}));
  EXPECT_EQ(menu_texts(popup(help, "Quellis Manager He&lp")),
            (texts{"&Table of Contents", "&Introduction", "&Basic Tools", "&Commands", "&Procedures",
                   "G&olden Rules", "&Shortcuts"}));
}

// The accelerator an item's shortcut text names: every one the shell shows
// (but those the window system takes) is in the shell's table with its id.
TEST_F(MenusTest, EveryShortcutShownIsAnAcceleratorOfItsCommand) {
  ACCEL table[64];
  const int n = CopyAcceleratorTable(qls_get_system_accelerators(), table, 64);
  ASSERT_GT(n, 0);
  // The flags are compared for equality, not as a mask: Ctrl+Shift+J must not pass for Ctrl+J, as
  // the two carry different commands. FVIRTKEY is added here so that the rows below name only the
  // modifiers. No entry gives -1.
  auto command_of = [&](BYTE flags, WORD key) {
    for (int i = 0; i < n; ++i)
      if (table[i].fVirt == (flags | FVIRTKEY) && table[i].key == key) return static_cast<int>(table[i].cmd);
    return -1;
  };
  struct shortcut {
    UINT id;
    BYTE flags;
    WORD key;
  } shown[] = {{QLS_CMD_FILE_OPEN, FCONTROL, 'O'},          {QLS_CMD_PROJECT_TOP, FCONTROL, 'T'},
               {QLS_CMD_PROJECT_NAME, FCONTROL, 'J'},       {QLS_CMD_PROJECT_SET_CURRENT, FCONTROL | FSHIFT, 'J'},
               {QLS_CMD_SAVE_AND_CHECK, FCONTROL, 'K'},     {QLS_CMD_SAVE_AND_COMPILE, FCONTROL, 'L'},
               {QLS_CMD_SAVE_AND_SIMULATE, FCONTROL | FSHIFT, 'L'},
               {QLS_CMD_SAVE_COMPILE_AND_SIMULATE, FCONTROL | FSHIFT, 'K'},
               {QLS_CMD_FILE_SAVE, FCONTROL, 'S'},          {QLS_CMD_FILE_INFO, FCONTROL, 'I'},
               {QLS_CMD_TILE_HORIZONTALLY, FSHIFT, VK_F4},  {QLS_CMD_CASCADE, FSHIFT, VK_F5}};
  for (const shortcut& s : shown) EXPECT_EQ(command_of(s.flags, s.key), static_cast<int>(s.id)) << s.id;
}

TEST_F(MenusTest, AToolsOwnMenuIsCompletedWithoutDuplicates) {
  HWND editor = open_tool(3, 1);
  ASSERT_NE(editor, nullptr);
  // The tool's spelling of the title stays on the bar, and no second File popup appears beside it.
  EXPECT_EQ(menu_texts(bar()), (texts{"&Quellis", "F&ile", "&Edit", "&Options", "&Window", "&Help"}))
      << "the tool's F&ile is the File popup; editors have no Assign";
  HMENU file = popup(bar(), "F&ile");
  const texts items = menu_texts(file);
  EXPECT_EQ(items, (texts{"Pro&ject", "-", "&New...", "&Open...\tCtrl+O", "Delete File...", "Retrie&ve...",
                          "&Close\tCtrl+F4", "&Save\tCtrl+S", "Save &As...", "&Info...\tCtrl+I", "&Save\tCtrl+S",
                          "&Fake Export...", "-", "E&xit Quellis\tAlt+F4"}));
  // Two items read "&Save\tCtrl+S", so text cannot tell them apart and the check goes by position.
  // Counting from 0, the shell's Save is at 7 and the tool's own is at 10.
  EXPECT_TRUE((GetMenuState(file, 10, MF_BYPOSITION) & MF_GRAYED) != 0) << "the tool's own Save is grayed";
  EXPECT_FALSE((GetMenuState(file, 7, MF_BYPOSITION) & MF_GRAYED) != 0);
  EXPECT_EQ(menu_texts(popup(bar(), "&Window"))[0], "&New Window");
  // A tool without menus of its own gets every system popup.
  open_tool(4);
  EXPECT_EQ(menu_texts(bar()), (texts{"&Quellis", "&File", "&Assign", "&Options", "&Window", "&Help"}));
  // The fourth Help item follows the active tool: the same place holds "Quellis Manager He&lp"
  // when no tool is open.
  EXPECT_EQ(menu_texts(popup(bar(), "&Help"))[3], "Compiler He&lp");
  // The hierarchy display has no Assign; the floorplan editor's File has
  // the hierarchy's top but no file items.
  open_tool(8);
  EXPECT_EQ(menu_texts(bar()), (texts{"&Quellis", "&File", "&Options", "&Window", "&Help"}));
  open_tool(13);
  const texts floorplan_file = menu_texts(popup(bar(), "&File"));
  EXPECT_EQ(floorplan_file, (texts{"Pro&ject", "-", "&New...", "&Open...\tCtrl+O", "Delete File...", "-",
                                   "Hierarchy Project &Top\tCtrl+T", "-", "E&xit Quellis\tAlt+F4"}));
  EXPECT_NE(menu_texts(popup(bar(), "&Window"))[0], "&New Window");
}

TEST_F(MenusTest, RecentProjectsAreListedWithTheirAmpersandsDoubled) {
  HMENU file_popup = popup(bar(), "&File");
  HMENU project = popup(file_popup, "Pro&ject");
  // Taken before the list is filled, as the baseline for both later comparisons.
  const texts fixed = menu_texts(project);
  // A single ampersand in a menu text marks a mnemonic, so the path must appear as "r&&d" to be
  // shown as "r&d".
  qls_set_project_list(0, qls_get_string_id("/w/r&d/top"));
  qls_set_project_list(1, qls_get_string_id("/w/other"));
  opened(file_popup);
  // The popup's last separator is replaced by the list's own.
  ASSERT_EQ(fixed.back(), "-");
  texts expected = fixed;
  // The digit is the slot plus one: slot 0 is listed as 1, and slot 1 as 2.
  expected.push_back("&1  /w/r&&d/top");
  expected.push_back("&2  /w/other");
  EXPECT_EQ(menu_texts(project), expected);
  // An empty first slot lists nothing after it, but keeps the separator.
  qls_set_project_list(0, 0);
  opened(file_popup);
  EXPECT_EQ(menu_texts(project), fixed);
  // Slot 0 is empty already; clearing slot 1 too leaves no recent project behind.
  qls_set_project_list(1, 0);
}

TEST_F(MenusTest, ItemsAreEnabledByTheStateOfTheProjectAndTheTools) {
  HMENU project = opened(popup(popup(bar(), "&File"), "Pro&ject"));
  for (UINT id : {6914, 6915, 6916, 6917, 6920}) EXPECT_TRUE(grayed(project, id)) << "untitled: " << id;
  EXPECT_FALSE(grayed(project, QLS_CMD_PROJECT_NAME));
  EXPECT_TRUE(grayed(project, QLS_CMD_PROJECT_SET_CURRENT)) << "no editor is active";
  EXPECT_TRUE(grayed(opened(popup(bar(), "&Assign")), QLS_CMD_CONVERT_OLD));
  // A titled project enables the save commands until a task runs.
  const std::string top = file("menu.tdf");
  qls_test::write_file(top, "SUBDESIGN menu ( a : INPUT; ) BEGIN END;\n");
  qls_design_change(top.c_str());
  // The popup is looked up and opened anew after each change of state, because the gray states are
  // those of its last opening.
  project = opened(popup(popup(bar(), "&File"), "Pro&ject"));
  for (UINT id : {6914, 6915, 6916, 6917, 6920}) EXPECT_FALSE(grayed(project, id)) << "titled: " << id;
  open_tool(5);
  // The task is begun and ended with the same number, 5, that the tool was opened with. Without
  // the matching end the checks further down would run in the busy state.
  SendMessage(frame(), QLSM_TASK_BEGIN, 5, 0);
  project = opened(popup(popup(bar(), "&File"), "Pro&ject"));
  for (UINT id : {6912, 6913, 6914, 6920}) EXPECT_TRUE(grayed(project, id)) << "busy: " << id;
  SendMessage(frame(), QLSM_TASK_END, 5, 0);
  // These queries answer whether to disable: 1 means the command is grayed, 0 that it is
  // available.
  EXPECT_EQ(qls_disable_file_save(), 1) << "the simulator has no file";
  // An editor with a file may save it.
  ASSERT_NE(frame_file_message(QLSM_LOAD_FILE, 0, top), 0);
  EXPECT_EQ(qls_disable_file_save(), 0);
  // Loading the file has made an editor the active tool, hence its title "F&ile".
  EXPECT_FALSE(grayed(opened(popup(bar(), "F&ile")), QLS_CMD_FILE_SAVE));
  EXPECT_EQ(qls_disable_project_set_current_file(), 0);
}

TEST_F(MenusTest, CommandIdsOfTheToolsGoToTheActiveTool) {
  EXPECT_EQ(SendMessage(frame(), WM_COMMAND, 0x4123, 0), 0) << "no tool: dropped";
  HWND editor = open_tool(3, 1);
  // The tools' range is 0x4000 to 0xEFFF, both ends included. 0x3FFF and 0xF000 lie one step
  // outside it and must not reach the editor.
  for (UINT id : {0x4000u, 0x4123u, 0xEFFFu, 0x3FFFu, 0xF000u}) SendMessage(frame(), WM_COMMAND, id, 0);
  // Choosing the manager's own entry is no tool command either: the editor gets nothing and no box
  // appears.
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FIRST_TOOL + qls_query_master_app_id(), 0);
  pump();
  EXPECT_EQ(fake(editor)->commands, (std::vector<UINT>{0x4000, 0x4123, 0xEFFF}));
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(MenusTest, AMessageProcessorWindowBringsItsCommandsAndKeys) {
  // Both ids fall in the range passed on to the active tool: 16386 is 0x4002 and 16387 is 0x4003.
  constexpr UINT kSaveAs = 16386, kPrint = 16387;  // the Message Processor's commands
  constexpr int kCounter = 16647;                  // its message counter
  // Two warnings of the general library, reported on a handle of our own,
  // open a Message Processor window.
  msg_handle handle = 0;
  ASSERT_EQ(msg_init(frame(), 42, "Menus", &handle), 0);
  msg_reset(handle);
  // The code packs the parts of the message's name: 0x57 is the letter W, 0x2A is 42, the number
  // given to msg_init, and 0x001C is 28.
  msg_msg(handle, 0x572A001C);  // W-42-28
  msg_msg(handle, 0x572A001E);  // W-42-30
  msg_done(handle);
  HWND window = msg_get_handle_record(handle)->message_window;
  ASSERT_NE(window, nullptr);
  // The bar takes in the window's commands only while it is the active one, so it is activated
  // before File is read.
  SendMessage(client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  pump();
  ASSERT_EQ(active_tool(), window);
  HMENU file = opened(popup(bar(), "&File"));
  EXPECT_EQ(menu_texts(file), (texts{"Pro&ject", "-", "&New...", "&Open...\tCtrl+O", "Delete File...",
                                     "Select &Messages...", "Save Messages &As...", "-", "&Print...\tCtrl+P",
                                     "Print Set&up...", "-", "Hierarchy Project &Top\tCtrl+T", "-",
                                     "E&xit Quellis\tAlt+F4"}));
  EXPECT_FALSE(grayed(file, kSaveAs));
  EXPECT_FALSE(grayed(file, kPrint));

  // Its keys: F8 steps through the messages, Ctrl+P is Print.
  auto counter = [&] {
    char text[32] = "";
    GetWindowText(GetDlgItem(window, kCounter), text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(counter(), "0 of 2");
  // Nothing is selected at first; the third press wraps from the last message back to the first.
  for (const char* expected : {"1 of 2", "2 of 2", "1 of 2"}) {
    // The key is handed straight to the shell's dispatcher, so the test covers the step that turns
    // a key into a command.
    MSG key{window, WM_KEYDOWN, VK_F8, 0, 0, {0, 0}};
    qls_dispatch_message(&key);
    pump();
    EXPECT_EQ(counter(), expected);
  }
  ACCEL table[8];
  // This is the table in force with the Message Processor active, asked for by another call than
  // the shell's own table in the shortcut test above.
  const int n = CopyAcceleratorTable(qls_get_accelerators(), table, 8);
  bool print = false;
  for (int i = 0; i < n; ++i) print = print || (table[i].fVirt == (FVIRTKEY | FCONTROL) && table[i].key == 'P' &&
                                                table[i].cmd == kPrint);
  EXPECT_TRUE(print) << "the key the Print item shows";

  // An empty list has nothing to save or print.
  msg_reset(handle);
  msg_done(handle);
  file = opened(popup(bar(), "&File"));
  EXPECT_TRUE(grayed(file, kSaveAs));
  EXPECT_TRUE(grayed(file, kPrint));
  msg_terminate(handle);
  pump();
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(MenusTest, ChoosingAToolOpensItOrBringsItsWindowForward) {
  // A tool's command is QLS_CMD_FIRST_TOOL plus its module id, which is looked up by module name
  // at run time and not fixed here.
  const std::uint16_t compiler = qls_instance_to_mapp_id(MwModuleInstance("fkcmp"));
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FIRST_TOOL + compiler, 0);
  HWND first = active_tool();
  ASSERT_NE(fake(first), nullptr);
  // Another tool takes the activation away; otherwise the compiler would still be active and the
  // second choice would prove nothing.
  open_tool(3, 1);
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FIRST_TOOL + compiler, 0);
  EXPECT_EQ(active_tool(), first) << "a one-window tool is activated, not opened again";
  // The compiler and the editor make two; a second compiler would make three.
  EXPECT_EQ(qls_get_iapp_count(), 2);
  // The programmer is not built: choosing it says so.
  const std::uint16_t programmer = qls_instance_to_mapp_id(MwModuleInstance("pgm"));
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FIRST_TOOL + programmer, 0);
  const auto shown = take_boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "The Programmer module is not available in this build of Quellis");
  EXPECT_EQ(qls_get_iapp_count(), 2);
}

TEST_F(MenusTest, OpenLoadsTheChosenFileInItsEditor) {
  // The fixture gives this path as the answer of the Open dialog, so it must be set before the
  // command is sent. An empty answer, as further down, stands for Cancel.
  open_answer = file("opened.tdf");
  qls_test::write_file(open_answer, "SUBDESIGN opened ( a : INPUT; ) BEGIN END;\n");
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FILE_OPEN, 0);
  ASSERT_NE(fake(active_tool()), nullptr);
  EXPECT_EQ(fake(active_tool())->path, open_answer);
  open_answer.clear();
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FILE_OPEN, 0);
  // The one counted is the editor from the first Open.
  EXPECT_EQ(qls_get_iapp_count(), 1) << "a cancelled Open opens nothing";
}

TEST_F(MenusTest, FullVersionLeavesItsSettingAsItWas) {
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FULL_VERSION, 0);
  // Sent while the setting is absent, the command must not create it; sent again with "Off"
  // stored, it must not change it. Each of the two sends shows one box.
  EXPECT_EQ(ge_get_cfg("FULL_VERSION"), nullptr);
  ge_put_cfg("FULL_VERSION", "Off");
  SendMessage(frame(), WM_COMMAND, QLS_CMD_FULL_VERSION, 0);
  EXPECT_STREQ(ge_get_cfg("FULL_VERSION"), "Off");
  const auto shown = take_boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], std::string("Quellis ") + "Version 1.0 Build 1") << "the long version text";
}

}  // namespace
