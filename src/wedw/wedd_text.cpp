// Text rows and the in-place edit box: where the box goes over a name or a
// text of a text row, how it follows scrolling and turns its selected
// characters into the document's selection; and the drawing of a text
// row's texts, clipped at the waveform area's left edge, with the text
// found under a time and its pixel extent.

#include <algorithm>
#include <cstring>

#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

// Positions come from the map unit, which turns rows and times into pixels, and from the font,
// which gives text widths. wed_d_text_init_edit_box prepares the box; the hide and show functions
// then take it away and bring it back, computing its rectangle again from the edit row and edit
// time kept for the window. wed_d_text_set_selection copies the characters selected in the box to
// the document. Drawing steps back to the text that already covers the given time, then walks
// forward to the right edge. Functions that take the read lock give it back before they return.
constexpr const char* kUnit = "weddtext";
constexpr int kTextSize = WED_MAX_WAREA_TEXT_LENGTH + 1;
// EM_LIMITTEXT holds typed input to this many characters; wed_d_text_set_selection sizes its
// buffer one larger for the closing null.
constexpr int kEditLimit = 1025;

// Drawing and the edit box share this height, so the box lies exactly over the drawn text.
int text_y(wed_dsp_inst* d, int row) { return wed_d_map_find_y_coord(d, row) + d->row_spacing + d->label_gap; }

// Both tests matter: callers pass the box handle on to window calls without checking it again.
bool editing(HWND window) {
  return wed_c_inst_get_state(window) == WED_TEXT_EDIT_STATE && wed_c_inst_get_edit_hwnd(window) != nullptr;
}

// The box rectangle of the window's edit row.
void edit_box_rect(wed_dsp_inst* d, HWND window, int* x, int* y, int* w, int* h) {
  const int row = wed_c_inst_get_edit_row(window);
  if (wed_c_inst_get_edit_warea(window)) {
    sca_time t = 0;
    wed_c_inst_get_edit_time(window, &t);
    wed_d_text_get_warea_edit_box_pos(d, row, &t, wed_b_dsp_get_id(d->db_id, row), x, y, w, h);
  } else {
    wed_d_text_get_edit_box_pos(d, row, x, y, w, h);
  }
}

void show_box(HWND edit, int x, int y, int w, int h) {
  MoveWindow(edit, x, y, w, h, FALSE);
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  SendMessage(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

void wed_d_text_init_edit_box(HWND window, HWND edit, int x, int caret, const char* text) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  // SetWindowLong returns the procedure it replaces, and that is stored only while none is stored
  // yet. A second call on an already subclassed box would otherwise store the subclass procedure
  // as its own predecessor.
  const LONG previous = SetWindowLong(edit, GWL_WNDPROC, wed_c_proc_edit_subclass_proc);
  if (wed_c_inst_get_main_wnd_proc(window) == 0) wed_c_inst_set_main_wnd_proc(window, previous);
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(wed_d_obj_get_font_handle(d)), 1);
  SendMessage(edit, EM_LIMITTEXT, kEditLimit, 0);
  SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  const bool warea = wed_c_inst_get_edit_warea(window) != 0;
  if (warea) {
    // 0 and -1 select the whole text, and the next call copies that selection to the document at
    // once.
    SendMessage(edit, EM_SETSEL, 0, -1);
    wed_d_text_set_selection(window);
  } else {
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
  }
  ShowWindow(edit, SW_SHOW);
  UpdateWindow(edit);
  SetFocus(edit);
  // The press is passed on in the box's own coordinates, and a name box begins at the name
  // column's left edge: with that edge at 10, a click at 34 becomes 24.
  if (!warea) SendMessage(edit, WM_LBUTTONDOWN, 0, MAKELPARAM(x - wed_d_map_get_ndsp_left(d), 1));
}

void wed_d_text_get_edit_box_pos(wed_dsp_inst* d, int row, int* x, int* y, int* width, int* height) {
  *x = wed_d_map_get_ndsp_left(d);
  *y = wed_d_map_find_y_coord(d, row) + d->row_spacing + 2;
  *width = wed_d_map_get_ndsp_right(d) - *x;
  *height = d->level_height;
}

void wed_d_text_get_warea_edit_box_pos(wed_dsp_inst* d, int row, const sca_time* t, std::uint16_t id, int* x, int* y,
                                       int* width, int* height) {
  // Without the read lock the four results stay as the caller set them, so callers must initialise
  // them.
  if (!wed_d_read_begin(d, d->scf_handle)) return;
  const int left = wed_d_map_get_wdsp_left(d), right = wed_d_map_get_wdsp_right(d);
  // The unbounded column may lie left of the area, which is what the test against left further
  // down relies on.
  int bx = wed_d_map_find_x_coord_unbounded(d, t);
  *y = text_y(d, row);
  *height = d->level_height;
  int bw = right - bx;
  // The document's end stands in for the next text when id is 0 and no lookup is made.
  sca_time next = wed_d_doc_end(d);
  int found = 1;
  char text[kTextSize] = "";
  if (id != 0) sca_get_next_text_string(d->scf_handle, id, *t, &next, text, sizeof text, &found);
  const int next_x = wed_d_map_find_x_coord_unbounded(d, &next);
  // The box ends where the next text begins, if that is in view. With bx 200 and right 500, a next
  // text at 320 gives width 120, and one at 700 leaves 300.
  if (found && next_x < right) bw = next_x - bx;
  if (bx < left) {
    // Only the part of the text right of the edge counts: a text 90 wide that begins at 60, with
    // left at 100, gets 90 + 60 - 100 = 50.
    if (sca_get_text_string(d->scf_handle, id, *t, text, sizeof text) == SCA_OK)
      bw = wed_d_obj_get_string_width(d, text) + bx - left;
    else
      bw = std::min(found ? next_x : right, right) - left;
    bx = left;
  }
  *x = bx;
  *width = bw;
  wed_d_read_end(d, d->scf_handle);
}

int wed_d_text_calc_cursor_pos(wed_dsp_inst* d, int x, int, int width, const char* name, int* position) {
  int first = 0;
  // This sets first, the character from which both searches below start.
  wed_d_obj_fit_text(d, name, width, &first);
  int ok = wed_d_obj_find_last_dsp_char(d, name, width, first, position);
  const int inside = x - wed_d_map_get_ndsp_left(d);
  // A click strictly inside the column replaces the default position, the last displayed
  // character.
  if (inside > 0 && inside < width) ok = wed_d_obj_find_cursor_text_pos(d, name, inside, first, position);
  return ok;
}

void wed_d_text_set_selection(HWND window) {
  HWND edit = wed_c_inst_get_edit_hwnd(window);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  wed_db_id db = wed_c_inst_get_db_id(window);
  if (edit == nullptr || d == nullptr) return;
  const LRESULT sel = SendMessage(edit, EM_GETSEL, 0, 0);
  // EM_GETSEL packs both positions into one value, start in the low word and end in the high word.
  const int start = LOWORD(sel), end = HIWORD(sel);
  // Clearing comes before the empty test, so a bare caret leaves the document with no selection.
  wed_d_sel_clear_selection(d, 0);
  wed_b_sel_clear_selection(db);
  wed_b_asel_clear_area(db);
  if (start == end) return;
  const int row = wed_c_inst_get_edit_row(window);
  wed_b_asel_set_start_row(db, row);
  wed_b_asel_set_end_row(db, row);
  wed_b_asel_set_obj_type(db, wed_c_inst_get_edit_warea(window) ? 5 : 4);
  char text[kEditLimit + 1] = "";
  SendMessage(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  text[WED_MAX_WAREA_TEXT_LENGTH - 1] = '\0';
  wed_b_asel_set_name(db, text);
  wed_b_asel_set_start_char(db, start);
  wed_b_asel_set_end_char(db, end);
  wed_b_sel_set_objects(db, wed_c_inst_get_scf_handle(window));
}

void wed_d_text_hide_edit_box(wed_dsp_inst* d) {
  if (d->window == nullptr || !editing(d->window)) return;
  HWND edit = wed_c_inst_get_edit_hwnd(d->window);
  // Only the window is hidden; the edit state and handle stay, so editing() still holds and the
  // show functions can bring the box back.
  ShowWindow(edit, SW_HIDE);
  UpdateWindow(edit);
}

void wed_d_text_show_edit_box_vscroll(wed_dsp_inst* d) {
  if (d->window == nullptr || !editing(d->window)) return;
  int x = 0, y = 0, w = 0, h = 0;
  edit_box_rect(d, d->window, &x, &y, &w, &h);
  // A row scrolled above the area leaves the box as it is, normally hidden.
  if (y >= wed_d_map_get_wdsp_top(d)) show_box(wed_c_inst_get_edit_hwnd(d->window), x, y, w, h);
}

void wed_d_text_show_edit_box_hscroll(wed_dsp_inst* d) {
  // A name box does not depend on the time scale, so it has nothing to follow here.
  if (d->window == nullptr || !editing(d->window) || !wed_c_inst_get_edit_warea(d->window)) return;
  int x = 0, y = 0, w = 0, h = 0;
  edit_box_rect(d, d->window, &x, &y, &w, &h);
  if (y < wed_d_map_get_wdsp_top(d) || x < wed_d_map_get_wdsp_left(d)) return;
  show_box(wed_c_inst_get_edit_hwnd(d->window), x, y, w, h);
}

void wed_d_text_draw_text(wed_dsp_inst* d, int row, const sca_time* t, const sca_time*) {
  if (d->scf_handle == WED_NULL_SCF) return;
  const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
  sca_time at = *t;
  // Moves at back to the start of the text that covers it; when none does, at stays at *t and the
  // result can be ignored.
  wed_d_text_warea_calc_begin_time(d, row, id, &at);
  const int y = text_y(d, row), right = wed_d_map_get_wdsp_right(d);
  char text[kTextSize] = "";
  if (sca_get_text_string(d->scf_handle, id, at, text, sizeof text) == SCA_OK)
    wed_d_text_printout(d, wed_d_map_find_x_coord_unbounded(d, &at), y, text, static_cast<int>(std::strlen(text)),
                        WED_COLOR_VALUE);
  int found = 1;
  // The time goes in by value and comes back through the pointer, so each call moves the walk on
  // by one text.
  while (sca_get_next_text_string(d->scf_handle, id, at, &at, text, sizeof text, &found) == SCA_OK && found) {
    const int x = wed_d_map_find_x_coord_unbounded(d, &at);
    // Texts that begin right of the area draw nothing: the walk ends there.
    if (x >= right) break;
    wed_d_text_printout(d, x, y, text, static_cast<int>(std::strlen(text)), WED_COLOR_VALUE);
  }
}

void wed_d_text_printout(wed_dsp_inst* d, int x, int y, const char* text, int length, int color) {
  const int left = wed_d_map_get_wdsp_left(d);
  if (x >= left) {
    wed_d_obj_draw_text(d, x, y, text, length, color);
    return;
  }
  // A text that begins left of the area would run over the columns beside it, so it is clipped.
  // SaveDC and RestoreDC bring the caller's clipping back.
  const int saved = SaveDC(d->hdc);
  const RECT area{left, wed_d_map_get_wdsp_top(d), wed_d_map_get_wdsp_right(d), wed_d_map_get_wdsp_bottom(d)};
  HRGN region = CreateRectRgnIndirect(&area);
  if (SelectClipRgn(d->hdc, region) == ERROR)
    wed_u_err_must("%", "SelectClipRgn", kUnit, __LINE__);
  else
    wed_d_obj_draw_text(d, x, y, text, length, color);
  RestoreDC(d->hdc, saved);
  // SelectClipRgn works on a copy of the region, so this one still has to be deleted here.
  DeleteObject(region);
}

int wed_d_text_warea_calc_begin_time(wed_dsp_inst* d, int, std::uint16_t id, sca_time* t) {
  if (d == nullptr || d->db_id == WED_NULL_INST || !wed_d_read_begin(d, d->scf_handle)) return 0;
  char text[kTextSize] = "";
  sca_time s = 0;
  // The walk begins with a text at time 0, or else with the first one after it.
  int found = sca_get_text_string(d->scf_handle, id, 0, text, sizeof text) == SCA_OK;
  if (!found && (sca_get_next_text_string(d->scf_handle, id, 0, &s, text, sizeof text, &found) != SCA_OK || !found)) {
    wed_d_read_end(d, d->scf_handle);
    return 0;
  }
  int result = 0;
  while (found) {
    if (s > *t) break;  // texts are in time order: none later begins at or before t
    sca_time e = 0;
    // A text's end is the time under its last drawn pixel, so it changes with scale and font: one
    // that begins at column 100 and is 60 wide reaches the time of column 160.
    wed_d_map_find_time_in_window(d, wed_d_map_find_x_coord_unbounded(d, &s) + wed_d_obj_get_string_width(d, text), &e,
                                  0);
    if (s <= *t && *t <= e) {
      *t = s;
      result = 1;
      break;
    }
    if (sca_get_next_text_string(d->scf_handle, id, s, &s, text, sizeof text, &found) != SCA_OK) break;
  }
  wed_d_read_end(d, d->scf_handle);
  return result;
}

int wed_d_text_is_between_times(wed_dsp_inst*, const sca_time* t, const sca_time* start, const sca_time* end) {
  return *start <= *t && *t <= *end ? 1 : 0;
}

int wed_d_text_get_warea_bound_box(wed_dsp_inst* d, int, const sca_time* t, std::uint16_t id, int* x, int* width) {
  if (!wed_d_read_begin(d, d->scf_handle)) return 0;
  char text[kTextSize] = "";
  int result = 0;
  if (sca_get_text_string(d->scf_handle, id, *t, text, sizeof text) == SCA_OK) {
    const int sw = wed_d_obj_get_string_width(d, text), left = wed_d_map_get_wdsp_left(d);
    *x = wed_d_map_find_x_coord_unbounded(d, t);
    *width = sw + 2;
    // The part left of the edge is taken off: width 50 at column 80 with left 100 gives 50 - 20 +
    // 2 = 32. A text wholly left of it gives width 0, yet the result is still 1.
    if (*x < left) {
      *width = std::max(0, sw + (*x - left) + 2);
      *x = left;
    }
    result = 1;
  }
  wed_d_read_end(d, d->scf_handle);
  return result;
}

void wed_d_text_draw_info(wed_dsp_inst* d, std::uint16_t, int row, int names) {
  if (!WED_MUST(d != WED_NULL_INST, kUnit) || !WED_MUST(d->db_id != WED_NULL_INST, kUnit)) return;
  if (names) wed_d_obj_draw_text_node_handle(d, row);
}
