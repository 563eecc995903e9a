// The Edit menu in a headless editor window: the Undo item's text, which
// Rotate and Flip items are enabled, what Paste does where the user is,
// one level of undo and the undo of the undo, typing and deleting in a
// text, areas, and the clipboard between two windows.
#include <algorithm>
#include <cstdio>

#include "clpw/clp.h"
#include "gedc_edit_fixture.h"
#include "tlmw/tlm_internal.h"

namespace {

using gedc_test::Editing;
using gedc_test::pump;
using gedc_test::shell;
namespace at = gedc_test::at;

TEST(EditMenu, TheUndoItemNamesTheCommandAndGraysAssignments) {
  struct Case {
    int kind, status, type;
    const char* text;
    bool grayed;
  } cases[] = {
      {1, 1, 2, "&Undo Move\tCtrl+Z", false},
      {1, 2, 2, "&Undo Undo\tCtrl+Z", false},
      {3, 1, 2, "&Undo Edit Text\tCtrl+Z", false},
      {1, 1, 25, "&Undo Pins/Location/Chip\tCtrl+Z", true},
      {0, 1, 36, "&Undo Convert Assignments\tCtrl+Z", true},
      {0, 1, 37, "&Undo Update Symbol\tCtrl+Z", false},
      {0, 0, 2, "&Undo\tCtrl+Z", true},
      {0, 1, 44, "&Undo\tCtrl+Z", false},
  };
  for (const Case& c : cases) {
    bool grayed = !c.grayed;
    EXPECT_EQ(ged_c_edit_undo_text(c.kind, c.status, c.type, &grayed), c.text) << c.type;
    EXPECT_EQ(grayed, c.grayed) << c.text;
  }
}

TEST(EditMenu, RotateAndFlipFollowWhatIsSelected) {
  struct Case {
    const char* what;
    int kind;
    std::initializer_list<int> types;
    bool flip, first, others;
  } cases[] = {
      {"a symbol", 1, {GIO_SYMBOL}, true, true, true},
      {"texts and a diagonal line", 1, {GIO_TEXT, GIO_DLINE}, true, true, false},
      {"texts only", 1, {GIO_TEXT, GIO_LINETEXT}, false, true, false},
      {"circles only", 1, {GIO_CIRCLE}, false, false, false},
      {"an area of pin stubs", 5, {GIO_PINSTUB}, false, false, false},
      {"an area with a circle", 5, {GIO_CIRCLE}, true, true, true},
      {"an insertion point", 2, {GIO_SYMBOL}, false, false, false},
  };
  for (const Case& c : cases) {
    int counts[GED_O_SELECT_COUNTS] = {};
    for (int t : c.types) counts[t] = 1;
    const ged_edit_enabling e = ged_c_edit_rotate_enabling(c.kind, counts, ged_edit_enabling{true, true, true});
    EXPECT_EQ(e.flip, c.flip) << c.what;
    EXPECT_EQ(e.rotate_first, c.first) << c.what;
    EXPECT_EQ(e.rotate_others, c.others) << c.what;
  }
}

TEST(EditMenu, PasteGoesWhereItCanAndAsksOtherwise) {
  struct Case {
    int kind;
    bool text, block;
    int result;
  } cases[] = {
      {2, false, true, GED_PASTE_BLOCK}, {2, true, true, GED_PASTE_BLOCK}, {2, true, false, GED_PASTE_TEXT},
      {3, true, false, GED_PASTE_TEXT},  {4, true, true, GED_PASTE_TEXT},  {1, false, true, GED_PASTE_ASK},
      {3, false, true, GED_PASTE_ASK},   {0, true, false, GED_PASTE_ASK},  {1, false, false, GED_PASTE_NOTHING},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ged_c_edit_paste_decision(c.kind, c.text, c.block), c.result)
        << c.kind << " text " << c.text << " block " << c.block;
}

// The Undo item of the frame's menu as the menu bar shows it.
std::string undo_item(HWND frame, HWND window, bool* grayed) {
  SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame)), 0);
  char text[128] = "";
  GetMenuString(GetMenu(frame), 16656, text, sizeof text, MF_BYCOMMAND);
  *grayed = (GetMenuState(GetMenu(frame), 16656, MF_BYCOMMAND) & MF_GRAYED) != 0;
  return text;
}

// The window procedure's paints of a window as the Symbol Editor's border
// drag leaves them: the parameter of each WM_PAINT (1 a whole repaint).
std::vector<WPARAM>& paints() {
  static std::vector<WPARAM> p;
  return p;
}
WNDPROC editor_proc = nullptr;
LRESULT CALLBACK counting_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) paints().push_back(wparam);
  return CallWindowProc(editor_proc, w, message, wparam, lparam);
}

// A drag of the Symbol Editor's sheet border that changes the size repaints
// the whole window (the pin stubs moved with the border were drawn in the
// moving colour until then) and marks the drawing modified; a press on the
// border that moves nothing marks nothing.
TEST_F(Editing, ABorderDragRepaintsTheWholeSymbolAndMarksOnlyAChange) {
  const std::string path = dir_.file("part.sym");
  ASSERT_EQ(gio_test::write_new_file(GIO_SYMBOL_EDITOR, path,
                                     [](gio_drawing_handle h) {
                                       gio_db_set_sheet_size(h, ged_size{320, 240});
                                       gio_test::add_line(h, GIO_HLINE, {80, 80}, {240, 80});
                                     }),
            GED_ST_NONE)
      << ged_u_err_last_msg();
  HWND s = open(GED_SYMBOL, path);
  command(s, GED_CMD_NORMAL);
  gio_point centre{160, 120};
  ged_d_map_center_view(display(s), &centre);
  pump();
  auto at = [&](gio_point p) {
    POINT d{};
    ged_d_map_log_to_phy_point(display(s), p, &d);
    return static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(d.x), static_cast<WORD>(d.y)));
  };
  editor_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(s, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(counting_proc)));
  auto whole_repaints = [] { return std::count(paints().begin(), paints().end(), WPARAM{1}); };
  // The right edge pressed and let go where it was.
  gio_db_set_modified_flag(drawing(s), 0);
  paints().clear();
  SendMessage(s, WM_LBUTTONDOWN, MK_LBUTTON, at({320, 120}));
  SendMessage(s, WM_LBUTTONUP, 0, at({320, 120}));
  pump();
  ged_size size{};
  gio_db_get_sheet_size(drawing(s), &size);
  EXPECT_EQ(size.width, 320);
  EXPECT_EQ(gio_db_get_modified_flag(drawing(s)), 0) << "nothing changed";
  // Dragged 64 to the right.
  paints().clear();
  SendMessage(s, WM_LBUTTONDOWN, MK_LBUTTON, at({320, 120}));
  SendMessage(s, WM_MOUSEMOVE, MK_LBUTTON, at({352, 120}));
  SendMessage(s, WM_MOUSEMOVE, MK_LBUTTON, at({384, 120}));
  const auto before_release = whole_repaints();
  SendMessage(s, WM_LBUTTONUP, 0, at({384, 120}));
  pump();
  gio_db_get_sheet_size(drawing(s), &size);
  EXPECT_EQ(size.width, 384);
  EXPECT_EQ(gio_db_get_modified_flag(drawing(s)), 1);
  EXPECT_GT(whole_repaints(), before_release) << "the whole window painted once the drag ended";
  SetWindowLongPtr(s, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(editor_proc));
}

TEST_F(Editing, UndoTakesTheMoveBackAndASecondUndoRedoesIt) {
  bool grayed = false;
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo\tCtrl+Z");
  EXPECT_TRUE(grayed);
  drag(gio_point{150, 200}, gio_point{150, 232});
  ASSERT_TRUE(has_line("96,232-296,232 w0"));
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Move\tCtrl+Z");
  EXPECT_FALSE(grayed);
  command(w_, GED_CMD_UNDO);
  EXPECT_TRUE(has_line("96,200-296,200 w0")) << ::testing::PrintToString(hlines());
  EXPECT_FALSE(has_line("96,232-296,232 w0"));
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Undo\tCtrl+Z");
  command(w_, GED_CMD_UNDO);
  EXPECT_TRUE(has_line("96,232-296,232 w0")) << ::testing::PrintToString(hlines());
  EXPECT_FALSE(has_line("96,200-296,200 w0"));
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Move\tCtrl+Z");
}

// The toolbar's Undo button: whether it is enabled, and what pressing it
// sends to the window.
struct UndoButton {
  bool enabled;
  std::uint32_t message, wparam;
};
UndoButton undo_button() {
  const int entry = tlm_b_map_mod_id_to_db_id(static_cast<std::uint16_t>(ged_module_id));
  int kind = 0, index = 0;
  if (tlm_b_map_button_id_to_tool(entry, GED_CMD_UNDO, &kind, &index) == 0) return {false, 0, 0};
  return {tlm_b_map_get_enabled(entry, kind, index) != 0, tlm_b_map_get_message(entry, kind, index),
          tlm_b_map_get_wparam(entry, kind, index)};
}

// After an assignment command (here Pins/Location/Chip, recorded as the
// Assign menu records it once its dialog changed the project: the project's
// change, then one history record of the command's type) the Edit menu's
// Undo is grayed but the toolbar's button stays enabled, and pressing it
// undoes the command, the project's change with it; pressing it again
// undoes the undo.
TEST_F(Editing, TheUndoButtonStaysEnabledAfterAnAssignmentAndUndoesIt) {
  const hdb_hid node = ged_c_sys_get_hrw_id(w_);
  ASSERT_NE(node, nullptr);
  qls_test::write_file(dir_.file("sub.tdf"), "x\n");
  hrw_location sub{};
  std::snprintf(sub.design_name, sizeof sub.design_name, "sub");
  sub.instance = 4;
  sub.hierarchy_node = node;
  hrw_begin_edit(node);
  ASSERT_EQ(hrw_editor_add_sub_design(&sub), 1);
  hrw_end_edit(node);
  hdb_inode* child = node->inode->first_child;
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->edit_state, HDB_STATE_ADDED);
  ged_o_obj_clean_up_undo();
  gio_rec_connect(db(), GIO_HISTORY, gio_rec_create(db(), GIO_HISTORY), false);
  gio_db_set_command_type(db(), 25);
  gio_db_set_command_status(db(), 3);
  ged_o_obj_save_last_command();
  ged_c_edit_update_buttons();
  bool grayed = false;
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Pins/Location/Chip\tCtrl+Z");
  EXPECT_TRUE(grayed);
  const UndoButton button = undo_button();
  EXPECT_TRUE(button.enabled);
  ASSERT_EQ(button.message, static_cast<std::uint32_t>(WM_COMMAND));
  ASSERT_EQ(button.wparam, GED_CMD_UNDO);
  // Pressed: the button's command reaches the window.
  SendMessage(w_, button.message, button.wparam, 0);
  pump();
  EXPECT_EQ(gio_db_get_undo_status(db()), 2);
  EXPECT_EQ(child->edit_state, HDB_STATE_DELETED) << "the project's change is taken back";
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Undo\tCtrl+Z");
  EXPECT_FALSE(grayed);
  EXPECT_TRUE(undo_button().enabled);
  SendMessage(w_, button.message, button.wparam, 0);
  pump();
  EXPECT_EQ(gio_db_get_undo_status(db()), 1);
  EXPECT_EQ(child->edit_state, HDB_STATE_ADDED) << "and made again";
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Pins/Location/Chip\tCtrl+Z");
  EXPECT_TRUE(grayed);
  EXPECT_TRUE(undo_button().enabled);
  EXPECT_TRUE(take_boxes().empty());
}

// A save empties the undo history: the Undo item and the toolbar's Undo
// button both say there is nothing to undo, and Ctrl+Z leaves the saved
// drawing as it is.
TEST_F(Editing, ASaveEmptiesTheUndoAndTheUndoButtonFollows) {
  drag(gio_point{150, 200}, gio_point{150, 232});
  ASSERT_TRUE(has_line("96,232-296,232 w0"));
  bool grayed = true;
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Move\tCtrl+Z");
  EXPECT_FALSE(grayed);
  EXPECT_TRUE(undo_button().enabled);
  ASSERT_NE(save(w_, gio_db_get_drawing_fname(db())), 0);
  EXPECT_FALSE(gio_db_get_modified_flag(db()));
  EXPECT_EQ(gio_db_get_undo_status(db()), 0);
  EXPECT_FALSE(undo_button().enabled) << "the button still offers an undo";
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo\tCtrl+Z");
  EXPECT_TRUE(grayed);
  command(w_, GED_CMD_UNDO);
  EXPECT_TRUE(has_line("96,232-296,232 w0")) << ::testing::PrintToString(hlines());
  EXPECT_FALSE(gio_db_get_modified_flag(db()));
}

TEST_F(Editing, TypingATextWithBackspaceAndEnter) {
  click(at::kEmpty);
  ASSERT_EQ(kind(), 2);
  type("ABX");
  EXPECT_EQ(kind(), 3);
  bool grayed = false;
  EXPECT_EQ(undo_item(frame_, w_, &grayed), "&Undo Edit Text\tCtrl+Z");
  type("\b");
  type("C");
  EXPECT_NE(text_named("ABC"), 0);
  type("\r");
  EXPECT_NE(kind(), 3) << "Enter ends the entry";
  EXPECT_NE(text_named("ABC"), 0);
  // Backspace at the start of a text changes nothing.
  const gio_point abc = gio_text_get_start_point(db(), GIO_TEXT, text_named("ABC"));
  command(w_, 0x4201);
  click(gio_point{abc.x + 1, abc.y + 4});
  SendMessage(w_, WM_KEYDOWN, VK_HOME, 0);
  type("\b");
  EXPECT_NE(text_named("ABC"), 0);
  command(w_, 0x4200);
  click(at::kEmpty);
  command(w_, GED_CMD_UNDO);
  EXPECT_EQ(text_named("ABC"), 0) << "Undo takes the new text back";
}

TEST_F(Editing, DeleteCutCopyAndPasteBetweenWindows) {
  // Copy the gate (a click on its body) and paste it into a second window.
  click(gio_point{at::kGate.x + 32, at::kGate.y + 24});
  ASSERT_EQ(selected(), 1);
  const int symbols = gio_test::count(db(), GIO_SYMBOL);
  command(w_, GED_CMD_COPY);
  EXPECT_EQ(gio_test::count(db(), GIO_SYMBOL), symbols) << "the clipboard's copies leave the drawing";
  const unsigned status = clp_check_clipboard_status();
  EXPECT_NE(status & CLP_QLS_GDF, 0u);
  EXPECT_NE(status & CLP_METAFILEPICT, 0u);
  HWND second = open_window(GED_GRAPHIC);
  ged_d_map_center_view(display(second), &at::kGate);
  SendMessage(second, WM_LBUTTONDOWN, MK_LBUTTON, [&] {
    POINT d{};
    ged_d_map_log_to_phy_point(display(second), gio_point{400, 400}, &d);
    return static_cast<LPARAM>(MAKELPARAM(d.x, d.y));
  }());
  SendMessage(second, WM_LBUTTONUP, 0, 0);
  pump();
  ASSERT_EQ(gio_db_get_ins_sel_point(drawing(second), nullptr), 2);
  command(second, GED_CMD_PASTE);
  EXPECT_EQ(gio_test::count(drawing(second), GIO_SYMBOL), 1) << "the gate came over";
  EXPECT_EQ(gio_db_get_undo_command_type(drawing(second)), 10);
  // Paste with records selected asks first; Cancel pastes nothing.
  shell.answers.push_back(IDCANCEL);
  command(second, GED_CMD_PASTE);
  EXPECT_EQ(gio_test::count(drawing(second), GIO_SYMBOL), 1);
  shell.answers.push_back(IDOK);
  take_boxes();
  command(second, GED_CMD_PASTE);

  EXPECT_EQ(gio_test::count(drawing(second), GIO_SYMBOL), 2) << "OK pastes at the centre";
  SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w_), 0);
  pump();
  // Delete and Cut of the wire; Undo brings it back.
  click(gio_point{150, 200});
  command(w_, GED_CMD_DELETE);
  EXPECT_FALSE(has_line("96,200-296,200 w0"));
  command(w_, GED_CMD_UNDO);
  EXPECT_TRUE(has_line("96,200-296,200 w0"));
  click(gio_point{150, 200});
  command(w_, GED_CMD_CUT);
  EXPECT_FALSE(has_line("96,200-296,200 w0"));
  EXPECT_EQ(gio_db_get_undo_command_type(db()), 9);
}

TEST_F(Editing, AnAreaSelectsMovesAndDeletesItsRecords) {
  // An area around the short lines.
  drag(gio_point{80, 540}, gio_point{136, 600});
  ASSERT_EQ(kind(), 5);
  // An area move by 16 units.
  press(gio_point{100, 570});
  move(gio_point{116, 570});
  move(gio_point{132, 570});
  release(gio_point{132, 570});
  EXPECT_TRUE(has_line("128,560-136,560 w0")) << ::testing::PrintToString(hlines());
  EXPECT_TRUE(has_line("128,584-144,584 w0")) << ::testing::PrintToString(hlines());
  EXPECT_EQ(kind(), 5) << "the area stays";
  // A move back to the start records nothing new.
  const int undo_type = gio_db_get_undo_command_type(db());
  press(gio_point{132, 570});
  move(gio_point{148, 570});
  move(gio_point{132, 570});
  release(gio_point{132, 570});
  EXPECT_EQ(gio_db_get_undo_command_type(db()), undo_type);
  // Backspace deletes the area's records.
  ASSERT_EQ(kind(), 5);
  type("\b");
  EXPECT_FALSE(has_line("128,560-136,560 w0"));
  EXPECT_EQ(kind(), 0);
  // Shift-drag toggles: the wire gets selected, no area remains.
  click(gio_point{150, 200});
  key(VK_SHIFT, true);
  drag(gio_point{80, 180}, gio_point{320, 220});
  key(VK_SHIFT, false);
  EXPECT_EQ(selected(), 0) << "the selected wire was toggled off";
  EXPECT_NE(kind(), 5);
}

TEST_F(Editing, CtrlDuringAnAreaMoveUndoesOnlyWhatThisMoveRecorded) {
  // A first edit: the wire moves up.
  drag(gio_point{150, 200}, gio_point{150, 232});
  ASSERT_TRUE(has_line("96,232-296,232 w0"));
  // An area around the short lines, then a move that comes back to its
  // start before Ctrl is pressed: the wire's move stays.
  drag(gio_point{80, 540}, gio_point{136, 600});
  ASSERT_EQ(kind(), 5);
  press(gio_point{100, 570});
  move(gio_point{124, 570});
  move(gio_point{100, 570});
  SendMessage(w_, WM_KEYDOWN, VK_CONTROL, 0);
  SendMessage(w_, WM_KEYUP, VK_CONTROL, 0);
  release(gio_point{100, 570});
  EXPECT_TRUE(has_line("96,232-296,232 w0")) << ::testing::PrintToString(hlines());
  EXPECT_TRUE(has_line("96,560-104,560 w0")) << ::testing::PrintToString(hlines());
}

TEST_F(Editing, ADrawingToolRemovesTheAreaAndTheSelectionToolKeepsIt) {
  drag(gio_point{80, 540}, gio_point{136, 600});
  ASSERT_EQ(kind(), 5);
  command(w_, 0x4200);
  EXPECT_EQ(kind(), 5);
  command(w_, 0x4204);
  EXPECT_EQ(kind(), 0);
}

TEST_F(Editing, RotateTurnsTheSelectedWire) {
  click(gio_point{150, 200});
  command(w_, GED_CMD_ROTATE_90);
  EXPECT_FALSE(has_line("96,200-296,200 w0")) << ::testing::PrintToString(hlines());
  EXPECT_EQ(gio_db_get_undo_command_type(db()), 5);
  command(w_, GED_CMD_UNDO);
  EXPECT_TRUE(has_line("96,200-296,200 w0"));
}

}  // namespace
