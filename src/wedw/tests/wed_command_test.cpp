// The waveform editor's commands in a window under a stand-in shell
// (headless): the menu state set when a menu opens (Undo and Compare
// texts, checks, grayed items, the Edit submenus by position), the ids that
// are commands, the toolbar's buttons, the view commands and scrolling.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hlpw/hlp.h"
#include "msgw/msg_id.h"
#include "mw/mw_menu.h"
#include "mw/mw_rsrc.h"
#include "wedw/tests/wed_window_support.h"

namespace {

using wed_wtest::EditorTest;
using wed_wtest::pump;

// Two nodes and a bus over 100 us; a's last change is at 6000.
constexpr const char* kFile =
    "end 1000000\n"
    "node a in 0:0 2000:1 6000:0\n"
    "node b in 0:1 3000:0\n"
    "node c in 0:0\n"
    "node d in 0:1\n"
    "group bus hex c d\n";

// For the helpers outside the fixture class, which can reach a window's document only through the
// window handle.
wed_db_id doc_of(HWND w) { return wed_c_inst_get_db_id(w); }

// Gives 0 when the file has no such group: the found flag decides, not the id. The lookup runs
// between sca_begin_read and sca_end_read, and the result is picked only after the read has ended,
// so both outcomes close it.
std::uint16_t channel_of_group(HWND w, const char* name) {
  std::uint16_t id = 0;
  int found = 0;
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  sca_begin_read(h);
  sca_find_group_with_iob(h, name, SCA_NO_IOB, 0, &id, &found);
  sca_end_read(h);
  return found ? id : 0;
}

// Looks the item up by command id through the whole bar, so the test need not know which menu
// holds it. The buffer takes 255 characters and the terminator.
std::string item_text(HMENU bar, UINT id) {
  char text[256] = "";
  GetMenuString(bar, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}
// The last argument lets the same test work by position, which the Edit submenus need because they
// are popups and are looked for by their place in the menu.
bool grayed(HMENU menu, UINT item, UINT by = MF_BYCOMMAND) { return (GetMenuState(menu, item, by) & MF_GRAYED) != 0; }
bool checked(HMENU bar, UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// Each helper goes through SendMessage, so the window has finished with the message when the call
// returns and the test can check results at once. Item texts, checks and gray states are brought
// up to date by open_menu: set the state first, then call it, then read the bar.
class CommandTest : public EditorTest {
 protected:
  // A window on the file, outside any project hierarchy (the stand-in
  // shell's hierarchy ids name no node).
  HWND open(const std::string& path) {
    HWND w = EditorTest::open(path);
    wed_c_inst_set_hrw_id(w, 0);
    return w;
  }
  HMENU bar() const { return GetMenu(frame_); }
  // The bar belongs to the frame but the message goes to the editor window, so with two windows
  // open the argument decides whose state the shared bar shows.
  void open_menu(HWND w) { SendMessage(w, WM_INITMENU, reinterpret_cast<WPARAM>(bar()), 0); }
  static void command(HWND w, int id) { SendMessage(w, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // The box texts shown so far, joined.
  static std::string boxes() {
    // One string holds the boxes so that a single find can look for "Internal Error" in all of
    // them, and a failed check can print them.
    std::string all;
    for (const std::string& b : wed_wtest::shell.boxes) all += b + "\n";
    return all;
  }
};

// The text and the gray state are checked apart because they do not follow from each other:
// commands 3 and 4 have no name in the text and yet leave the item enabled, while 0 and 32 have
// the same text and gray it.
TEST_F(CommandTest, TheUndoItemNamesWhatItWouldUndo) {
  HWND w = open(fixture("u.scf", kFile));
  struct Case {
    int last_cmd;
    int undo_flag;
    const char* text;
    bool enabled;
  };
  // Command 7 appears twice to show what the flag does: with 1 the item offers to undo the Undo,
  // with 0 it names the command itself, Overwrite.
  const Case cases[] = {
      {7, 1, "&Undo Undo\tCtrl+Z", true},      // after an Undo it undoes the Undo
      {7, 0, "&Undo Overwrite\tCtrl+Z", true},
      {0, 0, "&Undo \tCtrl+Z", false},         // nothing to undo
      {3, 0, "&Undo \tCtrl+Z", true},          // commands without a name still undo
      {4, 0, "&Undo \tCtrl+Z", true},
      {32, 0, "&Undo \tCtrl+Z", false},        // a find is not undone
      {40, 0, "&Undo Delete\tCtrl+Z", true},
  };
  // All cases share one window and one menu, so each opening has to replace what the last one
  // left. The order makes the item go from enabled to grayed and back twice: at 0 and then 3, and
  // at 32 and then 40.
  for (const Case& c : cases) {
    wed_b_inst_set_last_cmd(doc(w), c.last_cmd);
    wed_b_inst_set_undo_flag(doc(w), c.undo_flag);
    open_menu(w);
    EXPECT_EQ(item_text(bar(), 0x4200), c.text) << "last command " << c.last_cmd;
    EXPECT_EQ(grayed(bar(), 0x4200), !c.enabled) << "last command " << c.last_cmd;
  }
}

TEST_F(CommandTest, CompareIsCheckedWithoutDotsWhileComparing) {
  HWND w = open(fixture("c.scf", kFile));
  open_menu(w);
  EXPECT_EQ(item_text(bar(), 0x4003), "Co&mpare...");
  EXPECT_FALSE(checked(bar(), 0x4003));
  // The item was read unchecked and with dots just before, so the second opening has to change
  // both the text and the check on the same item.
  wed_b_inst_set_cmp_mode(doc(w), 1);
  open_menu(w);
  EXPECT_EQ(item_text(bar(), 0x4003), "Co&mpare");
  EXPECT_TRUE(checked(bar(), 0x4003));
  wed_b_inst_set_cmp_mode(doc(w), 0);
}

TEST_F(CommandTest, SnapToGridIsCheckedAndGrayedOnADesignFileOnly) {
  HWND scf = open(fixture("s.scf", kFile));
  wed_b_env_set_snap_grid(doc(scf), 0);
  open_menu(scf);
  EXPECT_FALSE(checked(bar(), 0x4600));
  EXPECT_FALSE(grayed(bar(), 0x4600));
  EXPECT_TRUE(grayed(bar(), 0x4305)) << "Enter Separator is for design files";
  EXPECT_TRUE(grayed(bar(), 0x4008)) << "Hierarchy Up is for design files";
  HWND wdf = open(fixture("s.wdf", kFile));
  // The rest depends on the extension having made this a file of type 1; without that the
  // comparison with the first window means nothing.
  ASSERT_EQ(wed_b_inst_get_file_type(doc(wdf)), 1);
  // Snapping is off here just as in the first window, so the check mark expected below comes from
  // the file type and not from the setting.
  wed_b_env_set_snap_grid(doc(wdf), 0);
  open_menu(wdf);
  EXPECT_TRUE(checked(bar(), 0x4600));
  EXPECT_TRUE(grayed(bar(), 0x4600));
  EXPECT_FALSE(grayed(bar(), 0x4305));
  EXPECT_FALSE(grayed(bar(), 0x4008));
  // The toolbar's button says the same.
  EXPECT_TRUE(tlm_api_is_button_toggled(WED_MODULE_ID, 0x4600));
}

TEST_F(CommandTest, TheEditSubmenusAreOnePositionFurtherWhileMaximised) {
  HWND w = open(fixture("m.scf", kFile));
  // The shell's product menu comes first, so Edit is at 2.
  InsertMenu(bar(), 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()), "&Quellis");
  // Nothing is selected: Overwrite and Insert are grayed where they are found.
  HMENU edit = GetSubMenu(bar(), 2);
  // With the product menu at 0 and File at 1, Edit is at 2. Its items 5 and 6 are read by position
  // through the handle taken above, which stays good when the menu moves along the bar.
  open_menu(w);
  EXPECT_TRUE(grayed(edit, 5, MF_BYPOSITION));
  EXPECT_TRUE(grayed(edit, 6, MF_BYPOSITION));
  // Both are enabled again by hand; otherwise the gray left from the first opening would satisfy
  // the checks made after maximising.
  EnableMenuItem(edit, 5, MF_BYPOSITION | MF_ENABLED);
  EnableMenuItem(edit, 6, MF_BYPOSITION | MF_ENABLED);
  // Maximised, the child's system menu comes first in the bar and Edit is at 3.
  InsertMenu(bar(), 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()), "-");
  ShowWindow(w, SW_MAXIMIZE);
  // The extra menu was inserted by hand, so the style bit is checked too: the bar and the window
  // must agree that the child is maximised.
  ASSERT_NE(GetWindowLong(w, GWL_STYLE) & WS_MAXIMIZE, 0);
  // Position 2 now holds File. Its items 5 and 6 are remembered before the menu opens, so that
  // graying done at the old position would show up as a change.
  HMENU file = GetSubMenu(bar(), 2);
  const bool file_5 = grayed(file, 5, MF_BYPOSITION), file_6 = grayed(file, 6, MF_BYPOSITION);
  open_menu(w);
  EXPECT_EQ(GetSubMenu(bar(), 3), edit);
  EXPECT_TRUE(grayed(edit, 5, MF_BYPOSITION));
  EXPECT_TRUE(grayed(edit, 6, MF_BYPOSITION));
  EXPECT_EQ(grayed(file, 5, MF_BYPOSITION), file_5) << "the File menu is not touched by position";
  EXPECT_EQ(grayed(file, 6, MF_BYPOSITION), file_6);
}

// The ids sit at the edges of the accepted runs: 0x400F is a command and 0x4010 is not, 0x4409 is
// and 0x440A is not, and 0x4410 is again. The runs have holes, such as 0x4102 between 0x4100 and
// 0x4107, so comparing with a first and last id would not be enough.
TEST_F(CommandTest, OnlyTheTablesIdsAreCommands) {
  for (unsigned id : {0x4000u, 0x400Fu, 0x4100u, 0x4107u, 0x4218u, 0x4306u, 0x4409u, 0x4410u, 0x4414u, 0x450Eu,
                      0x4510u, 0x4511u, 0x4602u, 0x4802u, 0x4902u, 0x5100u, 0x5101u})
    EXPECT_TRUE(wed_c_menu_is_command_handled(id)) << std::hex << id;
  for (unsigned id : {0x3FFFu, 0x4010u, 0x4102u, 0x4108u, 0x4219u, 0x4307u, 0x440Au, 0x440Fu, 0x4415u, 0x450Fu,
                      0x4512u, 0x4603u, 0x4803u, 0x4903u, 0x5102u})
    EXPECT_FALSE(wed_c_menu_is_command_handled(id)) << std::hex << id;
  HWND w = open(fixture("i.scf", kFile));
  // The dispatcher's return value has to agree with the table: 0 for an id that is no command, 1
  // for one it carried out.
  EXPECT_EQ(wed_c_menu_command(w, 0x4102), 0);
  EXPECT_EQ(wed_c_menu_command(w, 0x4105), 1);
}

TEST_F(CommandTest, FindNextAfterAnotherCommandDoesNothing) {
  HWND w = open(fixture("f.scf", kFile));
  wed_b_inst_set_ref_cursor(doc(w), 1000);
  // Command 7 is an Overwrite, not a find, so there is nothing for the two items to repeat.
  wed_b_inst_set_last_cmd(doc(w), 7);
  open_menu(w);
  EXPECT_TRUE(grayed(bar(), 0x4506));
  EXPECT_TRUE(grayed(bar(), 0x4507));
  // Sent straight to the window, a command is not stopped by its grayed item. The handler itself
  // has to see that there is no find to repeat and leave the cursor at 1000.
  command(w, 0x4506);
  command(w, 0x4507);
  sca_time ref = 0;
  wed_b_inst_get_ref_cursor(doc(w), &ref);
  EXPECT_EQ(ref, 1000u);
  EXPECT_EQ(boxes().find("Internal Error"), std::string::npos) << boxes();
}

TEST_F(CommandTest, FindNextRepeatsATransitionMoveAndIsGrayedAtTheEnd) {
  HWND w = open(fixture("t.scf", kFile));
  command(w, 0x4504);
  sca_time ref = 0;
  wed_b_inst_get_ref_cursor(doc(w), &ref);
  EXPECT_EQ(ref, 2000u);
  // Find Next works from this stored number: the move left 33 behind, and the commands sent below
  // repeat that move.
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 33);
  // The first repeat stops at 3000, where b changes, and the second at 6000, where a changes. The
  // search therefore runs over the rows together and not along one node.
  command(w, 0x4506);
  command(w, 0x4506);
  wed_b_inst_get_ref_cursor(doc(w), &ref);
  EXPECT_EQ(ref, 6000u);
  // No later change on any row: the cursor goes to the end, and Find Next grays.
  command(w, 0x4506);
  wed_b_inst_get_ref_cursor(doc(w), &ref);
  EXPECT_EQ(ref, 1000000u);
  open_menu(w);
  // At the end of the file both forward items gray, while 0x4507 stays enabled because there are
  // still changes to the left. The move back then lands on 6000, the last change in the file.
  EXPECT_TRUE(grayed(bar(), 0x4506));
  EXPECT_TRUE(grayed(bar(), 0x4504));
  EXPECT_FALSE(grayed(bar(), 0x4507));
  command(w, 0x4505);
  wed_b_inst_get_ref_cursor(doc(w), &ref);
  EXPECT_EQ(ref, 6000u);
}

TEST_F(CommandTest, TheToolsSetTheStateAndTheTextToolForgetsTheLastCommand) {
  HWND w = open(fixture("tools.scf", kFile));
  wed_b_inst_set_last_cmd(doc(w), 7);
  command(w, 0x4800);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE);
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 7) << "the Selection Tool keeps Undo";
  // The text tool sets the last command to 0, the value for which the Undo item is grayed.
  command(w, 0x4802);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_TEXT_TOOL_STATE);
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 0);
  EXPECT_TRUE(tlm_api_is_button_toggled(WED_MODULE_ID, 0x4802));
  EXPECT_FALSE(tlm_api_is_button_toggled(WED_MODULE_ID, 0x4800));
  command(w, 0x4801);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_WAVE_TOOL_STATE);
  EXPECT_FALSE(tlm_api_is_button_toggled(WED_MODULE_ID, 0x4802));
  // A tool chosen in the middle of an in-place edit ends it first, without an internal error.
  wed_c_inst_set_state(w, WED_TEXT_EDIT_STATE);
  // The edit state was set directly on the window, so the tool command has to leave it without
  // relying on text having been typed.
  command(w, 0x4800);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE);
  EXPECT_EQ(boxes().find("Internal Error"), std::string::npos) << boxes();
  // Esc in the waveform tool goes back to the selection tool.
  command(w, 0x4801);
  SendMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE);
}

// The class cursor's hot spot: the module's cursors tell themselves apart by it.
POINT class_cursor_hot_spot(HWND w) {
  // The cursor is read from the window class, not from the window, so what comes back is whatever
  // was last set for the class.
  const auto cursor = reinterpret_cast<HICON>(static_cast<std::intptr_t>(GetClassLong(w, GCL_HCURSOR)));
  const mw::IconData* icon = mw::iconOf(cursor);
  // No expected hot spot is negative, so a missing cursor or one without pixels fails the
  // comparison instead of passing for the arrow at {0, 0}.
  if (icon == nullptr || icon->pixels.empty()) return POINT{-1, -1};
  return POINT{icon->hotX, icon->hotY};
}

TEST_F(CommandTest, ThePointerCursorFollowsTheStateAndTheObject) {
  HWND w = open(fixture("cursor.scf", kFile));
  const mw::IconData* modify = mw::iconOf(reinterpret_cast<HICON>(LoadCursor(MwModuleInstance("wed"), "wed_modify_cursor")));
  ASSERT_NE(modify, nullptr);
  EXPECT_EQ(modify->cx, 16);
  // 256 is 16 by 16, one entry for each pixel.
  EXPECT_EQ(modify->pixels.size(), 256u) << "a cursor with its picture";
  struct Case {
    int state, object;
    POINT hot;  // {0, 0}: the arrow
  };
  // The cursor depends on state and object together: a node's waveform gives modify in the
  // waveform tool but the arrow in the selection state, and a reference drag gives split even over
  // a name. Arrow cases stand between the others, so a cursor that was merely left in place is
  // noticed.
  const Case cases[] = {
      {WED_WAVE_TOOL_STATE, WED_OBJ_NODE_WAVE, {1, 14}},   // modify
      {WED_WAVE_TOOL_STATE, WED_OBJ_NAME, {0, 0}},         // arrow
      {WED_WAVE_TOOL_STATE, WED_OBJ_REF_HANDLE, {7, 7}},   // split
      {WED_SELECT_STATE, WED_OBJ_REF_HANDLE, {7, 7}},
      {WED_SELECT_STATE, WED_OBJ_NODE_WAVE, {0, 0}},
      {WED_DRAG_REF_CURSOR_STATE, WED_OBJ_NAME, {7, 7}},
      {WED_OVRT_GROUP_STATE, WED_OBJ_GROUP_WAVE, {1, 14}},
      {WED_WAVE_TOOL_STATE, WED_OBJ_SCALE, {0, 0}},       // the scale always shows the arrow
  };
  for (const Case& c : cases) {
    wed_c_proc_set_cursor(w, c.state, c.object, 0);
    const POINT hot = class_cursor_hot_spot(w);
    EXPECT_EQ(hot.x, c.hot.x) << c.state << " " << c.object;
    EXPECT_EQ(hot.y, c.hot.y) << c.state << " " << c.object;
  }
  // The text tool over a waveform: the inverted T.
  command(w, 0x4802);
  wed_c_proc_set_cursor(w, WED_TEXT_TOOL_STATE, WED_OBJ_NODE_WAVE, 0);
  // Both coordinates are needed: modify at {1, 14} has the same y, and split at {7, 7} has the
  // same x.
  EXPECT_EQ(class_cursor_hot_spot(w).y, 14);
  EXPECT_EQ(class_cursor_hot_spot(w).x, 7);
}

// --- Views and scrolling -------------------------------------------------------------------------------

TEST_F(CommandTest, AZoomAtItsLimitRepaintsNothing) {
  HWND w = open(fixture("z.scf", kFile));
  command(w, 0x4106);  // the maximum magnification
  pump();
  wed_dsp_inst* d = dsp(w);
  const sca_time scale = d->scale_time;
  const int pixels = d->scale_pixel;
  // The premise of the test: 0x4106 must really have reached the limit, or the zoom below would
  // have something to do.
  ASSERT_TRUE(wed_d_map_under_min_scale(d, &d->scale_time, d->scale_pixel));
  // Clears what is still waiting to be painted, so an update region found after the command can
  // only have come from it.
  ValidateRect(w, nullptr);
  command(w, 0x4103);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(d->scale_time, scale);
  EXPECT_EQ(d->scale_pixel, pixels);
  open_menu(w);
  EXPECT_TRUE(grayed(bar(), 0x4103));
  EXPECT_TRUE(grayed(bar(), 0x4106));
  // With the whole file shown a Zoom Out changes nothing either.
  command(w, 0x4100);
  // The fit does repaint, so its painting is taken and the window validated again before the
  // second zoom is tried.
  pump();
  const sca_time whole = d->scale_time;
  ValidateRect(w, nullptr);
  command(w, 0x4104);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(d->scale_time, whole);
}

TEST_F(CommandTest, AReversedTimeRangeFitsTheSameRange) {
  HWND w = open(fixture("r.scf", kFile));
  wed_dsp_inst* d = dsp(w);
  const sca_time a = 20000, b = 50000;
  wed_c_view_process_time_range(w, &a, &b);
  const sca_time start = d->start_time, scale = d->scale_time;
  const int pixels = d->scale_pixel;
  // Showing the whole file in between moves the view away, so the reversed call has to compute the
  // range afresh and cannot pass by leaving the view as it was.
  command(w, 0x4100);
  wed_c_view_process_time_range(w, &b, &a);
  EXPECT_EQ(d->start_time, start);
  EXPECT_EQ(d->scale_time, scale);
  EXPECT_EQ(d->scale_pixel, pixels);
  sca_time ref = 0;
  wed_b_inst_get_ref_cursor(doc(w), &ref);
  // The cursor goes to the earlier time, 20000, although 50000 was passed first.
  EXPECT_EQ(ref, a);
}

// In a file without rows, the ways that select a waveform across every
// row select nothing and raise no internal error (the teardown fails on
// one): Shift+Right from the reference cursor, and Edit > Selection Time
// Range answered by its OK, which still shows the range.
TEST_F(CommandTest, AFileWithoutRowsSelectsNothingByKeyOrByTimeRange) {
  struct Case {
    const char* what;
    bool by_range;
  };
  // The flag is also used in the file name, so the two rounds open different files, k_empty.scf
  // and r_empty.scf.
  for (const Case& c : {Case{"Shift+Right", false}, Case{"the time range's OK", true}}) {
    SCOPED_TRACE(c.what);
    HWND w = open(fixture(std::string(c.by_range ? "r" : "k") + "_empty.scf", "end 100000\n"));
    // Guards the premise: with a row present, both ways would have something to select.
    ASSERT_EQ(wed_b_env_get_dsp_rows(doc(w)), 0);
    const sca_time ref = 20000;
    wed_b_inst_set_ref_cursor(doc(w), ref);
    if (c.by_range) {
      // The Return is put in before the command is sent, because SendMessage does not come back
      // until the dialog has been answered.
      MwInputKey(VK_RETURN, true);
      MwInputKey(VK_RETURN, false);
      command(w, 0x4501);
    } else {
      wed_c_sel_start_wave_by_key(w, 2);
    }
    pump();
    EXPECT_FALSE(wed_b_sel_is_wave(doc(w), wed_c_inst_get_scf_handle(w)));
    EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE);
    // Giving up for lack of rows must still end the read of the file, or the handle would stay
    // locked.
    EXPECT_FALSE(sca_locked_for_read(wed_c_inst_get_scf_handle(w)));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "no dialog took the Return";
    for (const std::string& text : wed_wtest::shell.boxes)
      EXPECT_EQ(text.find("Internal Error"), std::string::npos) << text;
  }
}

TEST_F(CommandTest, LineAndPageStepsOfAHorizontalScroll) {
  HWND w = open(fixture("h.scf", kFile));
  wed_dsp_inst* d = dsp(w);
  const sca_time a = 0, b = 80000;
  wed_c_view_process_time_range(w, &a, &b);
  const sca_time span = wed_d_map_get_span(d);
  const sca_time line = wed_d_scrl_line_step(d);
  // For a view 80000 across, a line is 10000 and a page, seven lines, is 70000; an eighth of the
  // old view stays visible after a page.
  EXPECT_EQ(line, span / 8);
  // Steps are whole pixels: a line moves by the step rounded down to them.
  const sca_time per_line = line * d->scale_pixel / d->scale_time * d->scale_time / d->scale_pixel;
  SendMessage(w, WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(d->start_time, per_line);
  // Back left, the move is whole pixels too; what is less than a pixel
  // goes with the next step.
  SendMessage(w, WM_HSCROLL, SB_LINEUP, 0);
  EXPECT_LT(d->start_time, d->scale_time / d->scale_pixel + 1);
  SendMessage(w, WM_HSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(d->start_time, 0u);
  // 7 is only a marker. Had the handler set the bar again, it would stand at 0 for a view at the
  // start.
  SetScrollPos(w, SB_HORZ, 7, FALSE);
  SendMessage(w, WM_HSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(d->start_time, 0u) << "line left at the start does nothing";
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 7) << "and leaves the bar alone";
  SendMessage(w, WM_HSCROLL, SB_PAGEDOWN, 0);
  const sca_time page = 7 * line;
  EXPECT_EQ(d->start_time, page * d->scale_pixel / d->scale_time * d->scale_time / d->scale_pixel);
  // Zoomed in below 8.0 ns across, a line is still 1.0 ns.
  const sca_time c = 1000, e = 1040;
  wed_c_view_process_time_range(w, &c, &e);
  // An eighth of a span below 80 would be under 10, for example 5 for a span of 40. The lower
  // limit of 10 takes over, and the page below moves seven times that, 70.
  EXPECT_LT(wed_d_map_get_span(d), 80u);
  EXPECT_EQ(wed_d_scrl_line_step(d), 10u);
  const sca_time before = d->start_time;
  SendMessage(w, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(d->start_time - before, 70u);
}

TEST_F(CommandTest, TheThumbShowsTheEndsAndIsFollowedOnlyVertically) {
  std::string text = kFile;
  for (int i = 0; i < 60; ++i) text += "node n" + std::to_string(i) + " in 0:0\n";
  HWND w = open(fixture("thumb.scf", text));
  wed_dsp_inst* d = dsp(w);
  const sca_time a = 0, b = 100000;
  wed_c_view_process_time_range(w, &a, &b);
  // The furthest start that still fills the window: one span before the end of the file.
  const sca_time last = 1000000 - wed_d_map_get_span(d);
  // The thumb's position travels in the high word, beside the scroll code. Horizontally it runs
  // from 0 to 1000 whatever the length of the file.
  SendMessage(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1000), 0);
  EXPECT_EQ(d->start_time, 0u) << "not followed while dragged sideways";
  SendMessage(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000), 0);
  EXPECT_EQ(d->start_time, last);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 1000);
  SendMessage(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(d->start_time, 0u);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
  // Vertically the position is the row itself, not a share of 1000: 5 puts row 5 at the top. The
  // 60 added nodes give the view enough rows to scroll.
  SendMessage(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
  EXPECT_EQ(d->top_row, 5) << "followed while dragged vertically";
  SendMessage(w, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(d->top_row, 4);
}

TEST_F(CommandTest, AFileStartingAfterZeroScrollsOverItsOwnRange) {
  HWND w = open(fixture("late.scf", kFile));
  wed_b_inst_set_start_time(doc(w), 200000);
  wed_dsp_inst* d = dsp(w);
  const sca_time a = 200000, b = 300000;
  wed_c_view_process_time_range(w, &a, &b);
  const sca_time last = 1000000 - wed_d_map_get_span(d);
  SendMessage(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
  // The thumb covers only the range from 200000 to the last start. With a span of 100000 the last
  // start is 900000, and halfway is 200000 + 700000 * 500 / 1000 = 550000.
  const sca_time expected = 200000 + (last - 200000) * 500 / 1000;
  // The start lands on whole pixels of the move.
  EXPECT_LE(d->start_time, expected);
  // The start may fall short of the target by less than a pixel's time, with one more unit for the
  // division's remainder. The thumb is worked out from that rounded start, which is why its
  // position is allowed to differ by 1.
  EXPECT_GT(d->start_time + d->scale_time / d->scale_pixel + 1, expected);
  EXPECT_NEAR(GetScrollPos(w, SB_HORZ), 500, 1);
  SendMessage(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(d->start_time, 200000u);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
}

TEST_F(CommandTest, KeysMoveTheView) {
  HWND w = open(fixture("k.scf", kFile));
  wed_dsp_inst* d = dsp(w);
  const sca_time a = 100000, b = 200000;
  wed_c_view_process_time_range(w, &a, &b);
  SendMessage(w, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(d->start_time, 0u);
  SendMessage(w, WM_KEYDOWN, VK_END, 0);
  EXPECT_GT(d->start_time, 0u);
  // The view may reach past the end of the file, so the end is checked as a lower bound.
  EXPECT_GE(d->end_time, 1000000u);
  // Ctrl+W shows the whole file; W alone does nothing.
  wed_c_view_process_time_range(w, &a, &b);
  SendMessage(w, WM_KEYDOWN, 'W', 0);
  EXPECT_EQ(d->start_time, a);
  // Ctrl is not part of the key message but is read from this shared status, so the test sets it
  // by hand and clears it straight after the call; left set, it would turn later keys into Ctrl
  // keys.
  wed_key_status.ctrl = 1;
  EXPECT_EQ(wed_c_proc_accel_keys(w, 'W', 0), 1);
  wed_key_status.ctrl = 0;
  EXPECT_EQ(d->start_time, 0u);
  EXPECT_GE(d->end_time, 1000000u);
}

// --- Locate and help ---------------------------------------------------------------------------------

msg_time48 t48(sca_time t) {
  // Low word first: 5000000 is 76 * 65536 + 19264 and becomes {19264, 76, 0}. Bits above the 48th
  // are dropped.
  return msg_time48{{static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t >> 16),
                     static_cast<std::uint16_t>(t >> 32)}};
}

// Finds a node even when it shows only inside a bus; whether it has a row of its own is for
// row_showing to tell. Gives 0 for an unknown name.
std::uint16_t channel_of(HWND w, const char* name) {
  std::uint16_t id = 0;
  int found = 0;
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  sca_begin_read(h);
  sca_find_node(h, name, SCA_NO_IOB, 0, &id, &found);
  sca_end_read(h);
  return found ? id : 0;
}

int row_showing(HWND w, int type, std::uint16_t id) {
  // Rows count from 1, which leaves 0 free to mean that nothing shows the channel. The type is
  // compared along with the id: 1 for a node's row and 3 for a group's.
  for (int row = 1; row <= wed_b_dsp_get_row_count(doc_of(w)); ++row)
    if (wed_b_dsp_get_dsp_type(doc_of(w), row) == type && wed_b_dsp_get_id(doc_of(w), row) == id) return row;
  return 0;
}

TEST_F(CommandTest, LocateSelectsTheIntervalOrTheRowOrMovesTheCursor) {
  HWND w = open(fixture("loc.scf", kFile));
  wed_dsp_inst* d = dsp(w);
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  // One location is reused to the end of the test and each step changes only some of its fields,
  // so the steps depend on their order.
  msg_location l{};
  l.channel = channel_of(w, "b");
  ASSERT_NE(l.channel, 0);
  const int b_row = row_showing(w, 1, l.channel);
  // A short interval at the whole-file scale: zoomed in until it covers a pixel.
  command(w, 0x4100);
  l.start_time = t48(30000);
  l.end_time = t48(30005);
  EXPECT_EQ(SendMessage(w, WED_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&l)), 1);
  ASSERT_TRUE(wed_b_sel_is_wave(db, h));
  sca_time s = 0, e = 0, per_pixel = 0;
  wed_b_sel_get_wave_start(db, h, &s);
  wed_b_sel_get_wave_end(db, h, &e);
  EXPECT_EQ(s, 30000u);
  EXPECT_EQ(e, 30005u);
  wed_d_map_find_time_per_pixel(d, &per_pixel);
  // The interval is 5 units long. With the whole file in view it would take 200000 pixels across
  // to give it one, so the locate has to change the scale.
  EXPECT_LE(per_pixel, 5u);
  EXPECT_EQ(wed_b_sel_get_warea_start_row(db, h), b_row);
  // Past the end: up to the end.
  l.end_time = t48(5000000);
  // The start is still 30000 from the step before; only the end is cut back, from 5000000 to
  // 1000000.
  EXPECT_EQ(SendMessage(w, WED_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&l)), 1);
  wed_b_sel_get_wave_end(db, h, &e);
  EXPECT_EQ(e, 1000000u);
  // Start after end: the whole row.
  l.start_time = t48(40000);
  l.end_time = t48(30000);
  EXPECT_EQ(SendMessage(w, WED_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&l)), 1);
  EXPECT_FALSE(wed_b_sel_is_wave(db, h));
  EXPECT_TRUE(wed_b_sel_is_signal(db, h));
  // Equal times: the cursor moves there.
  l.start_time = l.end_time = t48(12000);
  EXPECT_EQ(SendMessage(w, WED_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&l)), 1);
  sca_time ref = 0;
  wed_b_inst_get_ref_cursor(db, &ref);
  EXPECT_EQ(ref, 12000u);
  // A member hidden in a bus is found on the bus's row.
  l.channel = channel_of(w, "c");
  const int bus_row = row_showing(w, 3, channel_of_group(w, "bus"));
  ASSERT_NE(bus_row, 0);
  // The premise of this step: with a row of its own, c would be found there and the bus would
  // prove nothing.
  ASSERT_EQ(row_showing(w, 1, l.channel), 0) << "c shows only in the bus";
  EXPECT_EQ(SendMessage(w, WED_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&l)), 1);
  int insert = 0;
  // The times are still equal, so this locate selects no interval; the insert row tells which row
  // was found.
  wed_b_inst_get_insert_row(db, &insert);
  EXPECT_EQ(insert, bus_row);
  // A channel the window does not show: nothing changes.
  l.channel = 999;
  // Number and name both match nothing in the file, so a search by either one must fail.
  std::snprintf(l.node_name, sizeof l.node_name, "%s", "nowhere");
  // None of the steps above puts the cursor at 777, so finding it there afterwards shows that the
  // refused locate did not move it.
  wed_b_inst_set_ref_cursor(db, 777);
  EXPECT_EQ(SendMessage(w, WED_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&l)), 0);
  wed_b_inst_get_ref_cursor(db, &ref);
  EXPECT_EQ(ref, 777u);
}

// Kept outside the test because the viewer call is a plain function with no place for the test's
// own data.
std::vector<std::string> shown_topics;
BOOL record_topic(HWND, const char*, UINT, std::uintptr_t data) {
  // A call without a keyword is recorded as an empty string, which stays distinct from the
  // "(none)" that help_at gives when there was no call.
  const char* keyword = hlp_multikey_keyword(data);
  shown_topics.emplace_back(keyword != nullptr ? keyword : "");
  return TRUE;
}

TEST_F(CommandTest, ContextHelpKeywords) {
  std::string text = kFile;
  text += "node z in 0:Z\n";
  HWND w = open(fixture("help.scf", text));
  wed_dsp_inst* d = dsp(w);
  const wed_db_id db = doc(w);
  // The recorder replaces the viewer until the last line puts the old one back. The checks in
  // between are EXPECTs, which carry on after a failure; an ASSERT would leave the test before the
  // viewer is restored.
  const hlp_viewer_call previous = hlp_set_viewer_call(record_topic);
  // The list is emptied before each click, so a topic left from an earlier click cannot pass for
  // this one's.
  auto help_at = [&](int x, int y) {
    shown_topics.clear();
    SendMessage(w, WED_QLSM_HELP, 2, MAKELPARAM(x, y));
    return shown_topics.empty() ? std::string("(none)") : shown_topics.back();
  };
  // Half a row's height is added to aim inside the row and not at its edge.
  auto y_row = [&](int row) { return wed_d_map_find_y_coord(d, row) + d->row_height / 2; };
  auto x_time = [&](sca_time t) { return wed_d_map_find_x_coord(d, &t); };
  const int a = row_showing(w, 1, channel_of(w, "a"));
  const int z = row_showing(w, 1, channel_of(w, "z"));
  const int bus = row_showing(w, 3, channel_of_group(w, "bus"));
  const RECT* info = d->info_rect;
  struct Case {
    int x, y;
    const char* keyword;
  };
  // Node a is 0 up to 2000 and 1 up to 6000, so the times 1000 and 4000 fall on its low and high
  // parts. The last two cases are used again below by their indexes 6 and 7, so a new case belongs
  // after them.
  const Case cases[] = {
      {x_time(1000), y_row(a), "we_basic_lowsig"},
      {x_time(4000), y_row(a), "we_basic_highsig"},
      {x_time(4000), y_row(z), "we_basic_zsig"},
      {x_time(4000), y_row(bus), "we_basic_bussig"},
      {wed_d_map_get_ndsp_left(d) + 2, y_row(a), "we_basic_name"},
      {wed_d_map_get_vdsp_left(d) + 2, y_row(a), "we_basic_value"},
      {(info[WED_INFO_TIME_VALUE].left + info[WED_INFO_TIME_VALUE].right) / 2,
       (info[WED_INFO_TIME_VALUE].top + info[WED_INFO_TIME_VALUE].bottom) / 2, "we_basic_timefield"},
      {(info[WED_INFO_REF_VALUE].left + info[WED_INFO_REF_VALUE].right) / 2,
       (info[WED_INFO_REF_VALUE].top + info[WED_INFO_REF_VALUE].bottom) / 2, "we_basic_reffield"},
  };
  for (const Case& c : cases) EXPECT_EQ(help_at(c.x, c.y), c.keyword) << c.x << "," << c.y;
  // With a waveform interval selected the boxes are the selection's.
  wed_b_asel_set_start_row(db, a);
  wed_b_asel_set_end_row(db, a);
  wed_b_asel_set_start_time(db, 1000);
  wed_b_asel_set_end_time(db, 5000);
  wed_b_asel_set_obj_type(db, WED_OBJ_NODE_WAVE);
  // This call is given no range of its own: the rows, times and object type must be set before it.
  wed_b_sel_set_objects(db, wed_c_inst_get_scf_handle(w));
  // The same two points as before now give other topics: the time box counts as the selection's
  // end and the reference box as its start.
  EXPECT_EQ(help_at(cases[6].x, cases[6].y), "we_basic_endfield");
  EXPECT_EQ(help_at(cases[7].x, cases[7].y), "we_basic_startfield");
  // Only a context-help click shows a topic.
  shown_topics.clear();
  SendMessage(w, WED_QLSM_HELP, 1, MAKELPARAM(cases[0].x, cases[0].y));
  EXPECT_TRUE(shown_topics.empty());
  hlp_set_viewer_call(previous);
}

}  // namespace
