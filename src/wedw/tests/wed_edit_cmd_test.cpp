// The waveform editor's Edit commands and editing gestures in a window
// under a stand-in shell (headless): an overwrite by dragging and its
// toggling Undo, commands on a file another tool holds, rows moved and
// copied by their handles, group drags, Ungroup at the display's limit and
// the size of the clipboard picture.
#include <string>
#include <vector>

#include "clpw/clp.h"
#include "mw/mw_win.h"
#include "wedw/tests/wed_window_support.h"
#include "wedw/wedc_edit_internal.h"

namespace {

using wed_wtest::drain;
using wed_wtest::EditorTest;
using wed_wtest::pump;

// Rows a, b, e, f, g, h (0 throughout) and bus (c d), whose value changes
// at 300 ns; the members show in the bus row only.
constexpr const char* kEditCmdFile =
    "end 100000\n"
    "node a in 0:0\n"
    "node b in 0:0\n"
    "node c in 0:0 3000:1\n"
    "node d in 0:1 3000:0\n"
    "node e in 0:0\n"
    "node f in 0:0\n"
    "node g in 0:0\n"
    "node h in 0:0\n"
    "group bus bin c d\n";
constexpr const char* kRows = "1:1 1:2 1:5 1:6 1:7 1:8 3:1 ";

class EditCmdTest : public EditorTest {
 protected:
  HWND open_file(const std::string& name = "e.scf", const char* text = kEditCmdFile) {
    HWND w = open(fixture(name, text));
    wed_c_inst_set_hrw_id(w, 0);
    d_ = dsp(w);
    const sca_time a = 0, b = 10000;  // the first microsecond
    wed_c_view_process_time_range(w, &a, &b);
    repaint(w);
    return w;
  }
  int x_at(sca_time t) const { return wed_d_map_find_x_coord(d_, &t); }
  int y_at(int row) const { return wed_d_map_find_y_coord(d_, row) + d_->row_height / 2; }
  int handle_x() const { return wed_d_map_get_bdsp_left(d_) + 2; }
  static void mouse(HWND w, UINT message, int x, int y) {
    SendMessage(w, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
  void drag(HWND w, int x0, int y0, int x1, int y1) {
    mouse(w, WM_LBUTTONDOWN, x0, y0);
    mouse(w, WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2);
    mouse(w, WM_MOUSEMOVE, x1, y1);
    mouse(w, WM_LBUTTONUP, x1, y1);
  }
  static void command(HWND w, int id) { SendMessage(w, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  std::string undo_text(HWND w) {
    HMENU bar = GetMenu(frame_);
    SendMessage(w, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    char text[128] = "";
    GetMenuString(bar, 0x4200, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // The levels of a channel as "level@start" runs.
  static std::string runs(HWND w, const char* name) {
    const sca_handle h = wed_c_inst_get_scf_handle(w);
    std::string out;
    sca_begin_read(h);
    std::uint16_t id = 0;
    int found = 0;
    sca_find_node(h, name, SCA_NO_IOB, 0, &id, &found);
    sca_time at = 0;
    for (sca_time t = 0; found && t < 100000;) {
      std::int16_t level = 0;
      wed_b_node_get_level_at_time(doc(w), h, id, t, &level);
      sca_time next = 0;
      wed_b_node_get_change(doc(w), h, id, WED_NEXT_CHANGE, t, &next);
      out += std::to_string(level) + "@" + std::to_string(at) + " ";
      if (next <= t) break;
      t = at = next;
    }
    sca_end_read(h);
    return out;
  }
  static std::string rows(HWND w) {
    std::string out;
    const wed_db_id db = doc(w);
    for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row)
      out += std::to_string(wed_b_dsp_get_dsp_type(db, row)) + ":" + std::to_string(wed_b_dsp_get_id(db, row)) + " ";
    return out;
  }
  static void select(HWND w, int obj, int r1, int r2, sca_time t1 = 0, sca_time t2 = 0) {
    const wed_db_id db = doc(w);
    wed_b_asel_set_obj_type(db, obj);
    wed_b_asel_set_start_row(db, r1);
    wed_b_asel_set_end_row(db, r2);
    wed_b_asel_set_start_time(db, t1);
    wed_b_asel_set_end_time(db, t2);
    wed_b_sel_set_objects(db, wed_c_inst_get_scf_handle(w));
  }

  wed_dsp_inst* d_ = nullptr;
};

TEST_F(EditCmdTest, ADragOverwritesAndUndoTogglesIt) {
  HWND w = open_file();
  wed_c_btn_wave(w);
  ASSERT_EQ(wed_c_inst_get_state(w), WED_WAVE_TOOL_STATE);
  drag(w, x_at(1000), y_at(1), x_at(3000), y_at(1));
  EXPECT_EQ(wed_c_inst_get_state(w), WED_WAVE_TOOL_STATE) << "the tool stays after a written drag";
  EXPECT_EQ(runs(w, "a"), "0@0 1@1000 0@3000 ");
  EXPECT_FALSE(sca_locked_for_read(wed_c_inst_get_scf_handle(w))) << "the drag's read lock is given back";
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 7);
  EXPECT_EQ(undo_text(w), "&Undo Overwrite\tCtrl+Z");
  command(w, 0x4200);
  EXPECT_EQ(runs(w, "a"), "0@0 ");
  EXPECT_EQ(undo_text(w), "&Undo Undo\tCtrl+Z");
  command(w, 0x4200);
  EXPECT_EQ(runs(w, "a"), "0@0 1@1000 0@3000 ");
}

TEST_F(EditCmdTest, UndoTakesBackTheEditsOfATextTypedInPlace) {
  HWND w = open_file();
  // 38 to 40: a text entered, backspaced or a character deleted in place,
  // then kept; Undo outside the edit takes the edit back (no internal error).
  for (int code : {38, 39, 40}) {
    wed_b_sel_clear_selection(doc(w));
    select(w, 8, 1, 1, 1000, 3000);
    command(w, 0x4206);
    ASSERT_EQ(runs(w, "a"), "0@0 1@1000 0@3000 ") << code;
    wed_b_inst_set_last_cmd(doc(w), code);
    command(w, 0x4200);
    EXPECT_EQ(runs(w, "a"), "0@0 ") << code;
  }
}

TEST_F(EditCmdTest, CommandsOnABusyFileChangeAndRecordNothing) {
  HWND w = open_file();
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  select(w, 8, 1, 1, 1000, 3000);
  command(w, 0x4206);  // Overwrite 1: the edit the later Undo must still take back
  ASSERT_EQ(runs(w, "a"), "0@0 1@1000 0@3000 ");
  ASSERT_EQ(wed_b_inst_get_last_cmd(doc(w)), 7);
  // Another tool reads the file now: the editor may read it but not edit it.
  sca_handle other = 0;
  ASSERT_EQ(sca_open_scf(nullptr, wed_b_inst_get_fname(doc(w)), 0, &other, 0), SCA_OK);
  ASSERT_EQ(sca_begin_read(other), SCA_OK);
  const std::string before_a = runs(w, "a"), before_rows = rows(w);
  struct Case {
    int id;
    const char* what;
    int obj, r1, r2;  // the selection the command gets
  };
  const Case cases[] = {
      {0x4205, "Overwrite 0", 8, 1, 1}, {0x4208, "Overwrite Z", 8, 1, 1}, {0x4209, "Invert", 8, 1, 1},
      {0x420E, "Insert 0", 8, 1, 1},    {0x4216, "Align", 8, 1, 1},       {0x4204, "Delete", 8, 1, 1},
      {0x4201, "Cut", 8, 1, 1},         {0x4204, "Delete rows", 1, 1, 2}, {0x4303, "Ungroup", 1, 7, 7},
  };
  for (const Case& c : cases) {
    wed_b_sel_clear_selection(doc(w));
    select(w, c.obj, c.r1, c.r2, 1000, 3000);
    wed_wtest::shell.boxes.clear();
    command(w, c.id);
    EXPECT_EQ(runs(w, "a"), before_a) << c.what;
    EXPECT_EQ(rows(w), before_rows) << c.what;
    EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 7) << c.what << " records no command";
    EXPECT_FALSE(sca_locked_for_read(h)) << c.what << " leaves no lock";
    ASSERT_FALSE(wed_wtest::shell.boxes.empty()) << c.what;
    EXPECT_NE(wed_wtest::shell.boxes.back().find("busy"), std::string::npos) << c.what;
  }
  sca_end_read(other);
  sca_close_scf(other);
  command(w, 0x4200);
  EXPECT_EQ(runs(w, "a"), "0@0 ") << "Undo takes back the overwrite made before";
}

TEST_F(EditCmdTest, RowsMoveByTheirHandlesAndCopyWithControl) {
  HWND w = open_file();
  const std::string start = rows(w);
  ASSERT_EQ(start, kRows);
  // Rows 2 and 3 selected, dragged by row 2's handle below row 5.
  select(w, 1, 2, 3);
  drag(w, handle_x(), y_at(2), handle_x(), y_at(5));
  pump();
  EXPECT_EQ(rows(w), "1:1 1:6 1:7 1:2 1:5 1:8 3:1 ");
  EXPECT_EQ(undo_text(w), "&Undo Move\tCtrl+Z");
  command(w, 0x4200);
  EXPECT_EQ(rows(w), start);
  // With Control at button-up they are copied.
  wed_b_sel_clear_selection(doc(w));
  select(w, 1, 2, 3);
  mouse(w, WM_LBUTTONDOWN, handle_x(), y_at(2));
  mouse(w, WM_MOUSEMOVE, handle_x(), y_at(5));
  MwInputKey(VK_CONTROL, true);
  drain();
  mouse(w, WM_LBUTTONUP, handle_x(), y_at(5));
  MwInputKey(VK_CONTROL, false);
  drain();
  EXPECT_EQ(rows(w), "1:1 1:2 1:5 1:6 1:7 1:2 1:5 1:8 3:1 ");
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 4);
  command(w, 0x4200);
  // Released on the row it started from: nothing moves.
  wed_b_sel_clear_selection(doc(w));
  select(w, 1, 2, 3);
  drag(w, handle_x(), y_at(3), handle_x(), y_at(3));
  EXPECT_EQ(rows(w), start);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE);
}

TEST_F(EditCmdTest, AGroupDragFromAChangeCopiesTheValueAndInsideAValueAsks) {
  HWND w = open_file();
  wed_c_btn_wave(w);
  // From the change at 300 ns to the right: the value before it (c 0, d 1)
  // is carried on, without a dialog.
  drag(w, x_at(3000), y_at(7), x_at(5000), y_at(7));
  EXPECT_EQ(runs(w, "c"), "0@0 1@5000 ");
  EXPECT_EQ(runs(w, "d"), "1@0 0@5000 ");
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 7);
  // Inside a constant value the value dialog is asked: cancelled, nothing
  // changes and the tool stays.
  const std::string c_before = runs(w, "c");
  MwInputKey(VK_ESCAPE, true);
  MwInputKey(VK_ESCAPE, false);
  drag(w, x_at(6000), y_at(7), x_at(8000), y_at(7));
  EXPECT_EQ(runs(w, "c"), c_before);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_WAVE_TOOL_STATE);
  EXPECT_FALSE(sca_locked_for_read(wed_c_inst_get_scf_handle(w)));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "the dialog took the Escape";
}

TEST_F(EditCmdTest, UngroupingAtTheDisplaysLimitIsRefused) {
  std::string text = "end 1000\n";
  std::string members;
  for (int i = 0; i < 200; ++i) {
    text += "node m" + std::to_string(i) + " in 0:0\n";
    members += " m" + std::to_string(i);
  }
  text += "node last in 0:0\n";
  text += "group wide bin" + members + "\n";
  HWND w = open_file("u.scf", text.c_str());
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  // Rows: the group and the node "last"; empty rows between them fill the
  // display to 3900 rows.
  ASSERT_EQ(rows(w), "1:201 3:1 ");
  for (int row = 1; row < 3899; ++row) ASSERT_TRUE(wed_b_dsp_insert_row(db, row, 0, WED_EMPTY_ITEM));
  wed_b_util_save_dsptab_envtab(db, h);
  ASSERT_EQ(wed_b_dsp_get_row_count(db), 3900);
  const int group_row = 3900;
  ASSERT_EQ(wed_b_dsp_get_dsp_type(db, group_row), WED_GROUP_ITEM);
  wed_wtest::shell.boxes.clear();
  wed_b_sel_clear_selection(db);
  select(w, 1, group_row, group_row);
  command(w, 0x4303);
  EXPECT_EQ(wed_b_dsp_get_row_count(db), 3900);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(db, group_row), WED_GROUP_ITEM) << "the group stays grouped";
  EXPECT_FALSE(wed_wtest::shell.boxes.empty());
  EXPECT_NE(wed_b_inst_get_last_cmd(db), 17);
  // With room the group gives way to its 200 members.
  for (int row = 3898; row >= 1; --row) {
    int r = row;
    wed_b_dsp_delete_row(db, h, &r);
  }
  ASSERT_EQ(rows(w), "1:201 3:1 ");
  wed_b_sel_clear_selection(db);
  select(w, 1, 2, 2);
  command(w, 0x4303);
  EXPECT_EQ(wed_b_dsp_get_row_count(db), 201);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(db, 2), WED_NODE_ITEM);
  EXPECT_EQ(wed_b_sel_get_signal_count(db, h), 200);
  EXPECT_EQ(wed_b_inst_get_last_cmd(db), 17);
}

TEST_F(EditCmdTest, TheClipboardPictureIsSizedByTheSelectionAndCapped) {
  HWND w = open_file();
  d_->scale_time = 100;  // 10 ns
  d_->scale_pixel = 20;
  struct Case {
    sca_time start, end;
    int rows;
    int width;
  };
  const Case cases[] = {
      {1000, 2000, 1, 200},     // 100 ns at 20 pixels per 10 ns
      {2000, 1000, 2, 200},     // given in either order; one bitmap row per waveform
      {0, 100000, 1, 5000},     // wider than the cap
  };
  for (const Case& c : cases) {
    wed_b_sel_clear_selection(doc(w));
    select(w, 8, 1, c.rows, c.start, c.end);
    wed_dsp_inst* clp = wed_d_clp_create_dsp_id(d_);
    ASSERT_NE(clp, nullptr);
    EXPECT_EQ(clp->client_rect.right, c.width) << c.start << ".." << c.end;
    EXPECT_EQ(clp->client_rect.bottom, c.rows * d_->row_height);
    ASSERT_TRUE(wed_request_read_scf(doc(w), wed_c_inst_get_scf_handle(w), 0));
    wed_d_clp_draw_bitmap(clp);
    wed_end_request_read_scf(doc(w), wed_c_inst_get_scf_handle(w), 0);
    EXPECT_EQ(clp->scale_time * static_cast<sca_time>(c.width), static_cast<sca_time>(clp->scale_pixel) * 
              (c.end > c.start ? c.end - c.start : c.start - c.end))
        << "the whole interval over the picture";
    HBITMAP picture = clp->clip_bmp;
    wed_d_clp_destroy_dsp_id(clp);
    EXPECT_EQ(rows(w), kRows) << "the document's rows are back";
    DeleteObject(picture);
  }
  // Whole rows: the scale band below them; a selection of more rows than
  // fit is capped in height too.
  wed_b_sel_clear_selection(doc(w));
  select(w, 1, 1, 3);
  int width = 0, height = 0;
  wed_d_clp_get_size(d_, &width, &height);
  EXPECT_EQ(height, 3 * d_->row_height + wed_d_map_get_sdsp_bottom(d_) - wed_d_map_get_sdsp_top(d_));
  EXPECT_EQ(width, WED_CLP_MAX_WIDTH) << "10 us at 2 pixels a nanosecond";
}

TEST_F(EditCmdTest, TheClipboardPicturesHeightIsCappedLikeItsWidth) {
  std::string text = "end 1000\n";
  for (int i = 0; i < 400; ++i) text += "node n" + std::to_string(i) + " in 0:0\n";
  HWND w = open_file("tall.scf", text.c_str());
  const int band = wed_d_map_get_sdsp_bottom(d_) - wed_d_map_get_sdsp_top(d_);
  for (int obj : {1, 8}) {
    wed_b_sel_clear_selection(doc(w));
    select(w, obj, 1, 400, 0, 1000);
    wed_dsp_inst* clp = wed_d_clp_create_dsp_id(d_);
    ASSERT_NE(clp, nullptr);
    const int rows_band = obj == 1 ? band : 0;
    EXPECT_LE(clp->client_rect.bottom, WED_CLP_MAX_HEIGHT) << obj;
    EXPECT_EQ(clp->client_rect.bottom,
              (WED_CLP_MAX_HEIGHT - rows_band) / d_->row_height * d_->row_height + rows_band)
        << "as many whole rows as fit";
    ASSERT_TRUE(wed_request_read_scf(doc(w), wed_c_inst_get_scf_handle(w), 0));
    wed_d_clp_draw_bitmap(clp);
    wed_end_request_read_scf(doc(w), wed_c_inst_get_scf_handle(w), 0);
    HBITMAP picture = clp->clip_bmp;
    wed_d_clp_destroy_dsp_id(clp);
    DeleteObject(picture);
  }
}

TEST_F(EditCmdTest, CopyLeavesTheClipboardAloneWithNothingToCopyAndOffersAPicture) {
  clp_init();
  HWND w = open_file();
  clp_clear_clipboard(0);
  command(w, 0x4202);
  EXPECT_EQ(clp_check_clipboard_status(), 0u) << "nothing selected: nothing copied";
  // A node name alone is not copied: the clipboard keeps what it held.
  select(w, 8, 1, 2, 1000, 3000);
  command(w, 0x4202);
  wed_b_sel_clear_selection(doc(w));
  wed_b_sel_add_nodename(doc(w), 1, WED_NODE_ITEM, wed_b_dsp_get_id(doc(w), 1), SCA_INPUT);
  command(w, 0x4202);
  const unsigned status = clp_check_clipboard_status();
  EXPECT_NE(status & CLP_QLS_SCF, 0u);
  EXPECT_NE(status & CLP_BITMAP, 0u);
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 3);
  // Paste into another file's window.
  HWND other = open_file("p.scf");
  select(other, 8, 5, 6, 5000, 7000);
  command(other, 0x4203);
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(other)), 5);
}

}  // namespace
