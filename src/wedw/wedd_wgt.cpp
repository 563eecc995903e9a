// The window's gadgets and information band: two arrow buttons that step
// the reference cursor (or the selection's start) from change to change,
// repeating while held; three grab handles on the column edges that drag
// the name, type and value widths in whole characters; and the "Ref:",
// "Time:", "Interval:" boxes ("Start:", "End:", "Interval:" while a
// waveform or signal is selected).

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clrw/clr.h"
#include "hlpw/hlp.h"
#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

// Five child windows and a band of text boxes are laid out from the display instance's info_rect
// and the map unit's column edges. wed_d_wgt_init must run first, since the gadgets take their
// size from its bitmaps and their behaviour from its window classes; wed_d_wgt_init_inst then
// creates them hidden, and wed_d_wgt_resize places and shows them. The two window procedures
// capture the mouse, keep the press or drag in variables shared by all editors, and act on the
// parent window. The boxes read their times afresh on each update and are drawn by draw_box, which
// records the mode that wed_d_wgt_paint_controls compares.
constexpr const char* kUnit = "weddwgt";
constexpr const char* kControlClass = "ovanti_gadget_wed_control";
constexpr const char* kHandleClass = "ovanti_gadget_wed_handle";
// The position in this list is the bitmap index: kLeftDown to kRightUp name the first four
// entries, and bmp_handle keeps each loaded bitmap at the same place. A longer list also needs the
// size of bmp_handle, the loading loop and the range test in wed_d_wgt_get_bmp_dimensions changed.
constexpr const char* kBitmapNames[11] = {"wedlbd",  "wedlbu",  "wedrbd",   "wedrbu",  "zoomidn", "zoomiup",
                                          "zoomioff", "zoomodn", "zoomoup", "zoomooff", "wedhdl"};
constexpr int kLeftDown = 0, kLeftUp = 1, kRightDown = 2, kRightUp = 3;
constexpr UINT kRepeatTimer = 1;
// A held arrow steps once at the press and then about five times a second.
constexpr UINT kRepeatMs = 200;
constexpr UINT kHelpMessage = 1032;

HBITMAP bmp_handle[11] = {};

// The arrow press in progress (mouse capture keeps one at a time).
int arrow_pressed = 0;
// Tells whether the pointer is over the pressed button; the timer steps only while it is.
int arrow_inside = 0;
// The grab drag in progress.
int grab_dragging = 0;
// The limits are taken once at the button press and hold for the whole drag.
int grab_lowest = 0;
int grab_highest = 0;
// The column where the outline now stands on the screen. It must match what was drawn, because the
// outline is removed by drawing it again at this place.
int grab_x = 0;

wed_dsp_inst* dsp_of(HWND editor) {
  // The control instance is tested before the display is asked for. A window without one gives
  // null, so each caller still has to check the result.
  wed_dsp_inst* d = wed_c_inst_get_ctrl_id(editor) != nullptr ? wed_c_inst_get_dsp_id(editor) : nullptr;
  WED_MUST(d != WED_NULL_INST, kUnit);
  return d;
}

int text_width(HDC dc, const char* text) {
  SIZE s{};
  GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &s);
  return static_cast<int>(s.cx);
}

// One pixel more on each side, where the frame around a value is drawn.
RECT grown(const RECT& r) { return RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}; }

void blit(HDC dc, int index, int x, int y) {
  HBITMAP bmp = bmp_handle[index];
  // A bitmap that failed to load draws nothing.
  if (bmp == nullptr) return;
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(index, &h, &w);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bmp);
  BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory context before that is deleted, or it would still count as
  // selected and could not be freed later.
  SelectObject(memory, old);
  DeleteDC(memory);
}

// One box: label and framed value, in the editor's text colour; fill 2
// also erases the value frame's surroundings first.
void draw_box(HWND window, int label_rect, int value_rect, const char* label, const char* value, int fill_label) {
  wed_dsp_inst* d = dsp_of(window);
  if (d == nullptr) return;
  const COLORREF previous = SetTextColor(d->hdc, clr_c_sys_get_color(d->hdc, CLR_TEXT));
  SelectObject(d->hdc, wed_d_obj_get_font_handle(d));
  RECT lr = d->info_rect[label_rect];
  const RECT vr = d->info_rect[value_rect];
  // The first two boxes tell the mode the band now shows.
  if (label_rect != WED_INFO_INT_LABEL) d->band_mode = label[0] == 'S' || label[0] == 'E' ? 2 : 1;
  // The label is erased before it is written again in every mode: text
  // drawn over itself would darken its smoothed edges.
  wed_d_obj_draw_filled_rect(d, lr.left, lr.top, lr.right - 1, lr.bottom - 1, R2_COPYPEN, WED_BRUSH_BACKGROUND);
  if (fill_label == 2) {
    const RECT g = grown(vr);
    wed_d_obj_draw_filled_rect(d, g.left, g.top, g.right - 1, g.bottom - 1, R2_COPYPEN, WED_BRUSH_BACKGROUND);
  }
  DrawText(d->hdc, label, -1, &lr, DT_VCENTER | DT_SINGLELINE);
  const RECT frame = grown(vr);
  wed_d_obj_draw_rect(d, frame.left, frame.top, frame.right, frame.bottom, R2_COPYPEN, WED_BRUSH_BACKGROUND,
                      WED_PEN_BORDER);
  RECT text = vr;
  text.left += 2;
  DrawText(d->hdc, value, -1, &text, DT_VCENTER | DT_SINGLELINE);
  // The device context lives on in the display instance, so its text colour is put back.
  SetTextColor(d->hdc, previous);
}

void time_text(sca_time t, char* text) { wed_d_time_text(t, text); }

// "-" and |b - a| when b lies before a, else b - a.
void signed_interval(sca_time a, sca_time b, char* text) {
  char magnitude[WED_TIME_TEXT_SIZE] = "";
  // The smaller time is subtracted from the larger one: a = 30 and b = 12 give a minus sign and
  // the text of 18, and equal times give no sign. The caller's buffer needs WED_TIME_TEXT_SIZE + 1
  // characters to have room for the sign.
  time_text(b >= a ? b - a : a - b, magnitude);
  std::snprintf(text, WED_TIME_TEXT_SIZE + 1, "%s%s", b < a ? "-" : "", magnitude);
}

// The selection's start and end as the boxes show them.
void selection_times(HWND window, sca_time* start, sca_time* end) {
  wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  // A waveform selection has its own times, and a selected signal takes the start and end times of
  // the instance. Anything else, such as a drag still in progress, reads the area selection.
  if (wed_b_sel_is_wave(db, h)) {
    wed_b_sel_get_wave_start(db, h, start);
    wed_b_sel_get_wave_end(db, h, end);
  } else if (wed_b_sel_is_signal(db, h)) {
    wed_b_inst_get_start_time(db, start);
    wed_b_inst_get_end_time(db, end);
  } else {
    wed_b_asel_get_start_time(db, start);
    wed_b_asel_get_end_time(db, end);
  }
}

// --- Arrow buttons --------------------------------------------------------------------------------

int direction_of(HWND button) { return GetWindowLong(button, GWL_ID) == WED_ID_LEFT_ARROW ? 1 : 2; }

void draw_arrow(HWND button, HDC dc, bool pressed) {
  const bool left = direction_of(button) == 1;
  blit(dc, left ? (pressed ? kLeftDown : kLeftUp) : (pressed ? kRightDown : kRightUp), 0, 0);
}

void draw_arrow_now(HWND button, bool pressed) {
  // Draws outside WM_PAINT, so a press or release shows at once.
  HDC dc = GetDC(button);
  draw_arrow(button, dc, pressed);
  ReleaseDC(button, dc);
}

void arrow_step(HWND button) {
  HWND editor = GetParent(button);
  const int id = GetWindowLong(button, GWL_ID);
  // direction_of turns any id but the left arrow's into 2, so a foreign id is stopped here before
  // it can count as a right arrow.
  if (id != WED_ID_LEFT_ARROW && id != WED_ID_RIGHT_ARROW) {
    wed_u_err_must("%", "arrow button id", kUnit, __LINE__);
    return;
  }
  if (wed_b_sel_is_wave(wed_c_inst_get_db_id(editor), wed_c_inst_get_scf_handle(editor)))
    wed_c_sel_chg_start_to_trans(editor, direction_of(button));
  else
    wed_c_view_move_cursor(editor, direction_of(button));
}

// --- Grab handles -----------------------------------------------------------------------------------

struct grab_role {
  // All three are x positions in the editor window: the column's present right edge and the range
  // the outline may move in.
  int edge;
  int lowest;
  int highest;
};

grab_role role_of(HWND handle) {
  wed_dsp_inst* d = dsp_of(GetParent(handle));
  // Without a display all three positions are zero.
  if (d == nullptr) return {};
  // A character width of zero would otherwise divide by zero in set_width.
  const int a = std::max(1, d->char_width);
  const int right = wed_d_map_get_wdsp_right(d), vr = wed_d_map_get_vdsp_right(d);
  switch (GetWindowLong(handle, GWL_ID)) {
    case WED_ID_NAME_HANDLE: {
      const int edge = wed_d_map_get_ndsp_right(d);
      // At least one character of the name stays. Widening the name pushes the type and value
      // columns along, so the limit leaves room for them: with right 600, value edge 250 and name
      // edge 100, the highest is 600 - 150 = 450, where the value edge just reaches 600.
      return {edge, wed_d_map_get_ndsp_left(d) + a, right - (vr - edge)};
    }
    case WED_ID_TYPE_HANDLE: {
      const int edge = wed_d_map_get_tdsp_right(d);
      // The type column may shrink to nothing, as its lowest position is the name column's right
      // edge.
      return {edge, wed_d_map_get_ndsp_right(d), right - (vr - edge)};
    }
    default: return {vr, wed_d_map_get_tdsp_right(d), right};
  }
}

// Sets the dragged column's width from the outline's x: true when a width was set.
bool set_width(HWND handle, int x) {
  HWND editor = GetParent(handle);
  wed_dsp_inst* d = dsp_of(editor);
  if (d == nullptr) return false;
  const int a = std::max(1, d->char_width);
  wed_db_id db = wed_c_inst_get_db_id(editor);
  switch (GetWindowLong(handle, GWL_ID)) {
    // The width counts whole characters from the column's own left edge, rounded down, and a name
    // keeps at least one. With left 4, x 84 and 8 pixels per character it is 10.
    case WED_ID_NAME_HANDLE: wed_b_env_set_name_len(db, std::max(1, (x - wed_d_map_get_ndsp_left(d)) / a)); break;
    case WED_ID_TYPE_HANDLE: wed_b_env_set_type_len(db, (x - wed_d_map_get_ndsp_right(d)) / a); break;
    default: wed_b_env_set_value_len(db, (x - wed_d_map_get_tdsp_right(d)) / a); break;
  }
  return true;
}

void grab_button_up(HWND handle) {
  ReleaseCapture();
  // Drawing the outline a second time at grab_x removes it. This has to happen before the columns
  // change and the window is painted again.
  wed_d_wgt_draw_outline_line(handle, grab_x, grab_x, grab_lowest, grab_highest);
  const grab_role role = role_of(handle);
  // A click that did not move the outline sets no width, so nothing is saved or painted for it.
  const bool changed = grab_x != role.edge && set_width(handle, grab_x);
  grab_dragging = 0;
  HWND editor = GetParent(handle);
  wed_db_id db = wed_c_inst_get_db_id(editor);
  // The last command and the toolbar are reset even when no width changed.
  wed_b_inst_set_last_cmd(db, WED_NULL_CMD);
  wed_c_btn_update_toolbar(editor);
  if (!changed) return;
  wed_b_util_save_dsptab_envtab(db, wed_c_inst_get_scf_handle(editor));
  // The order counts: the new widths must reach the map before the editor is painted, and the
  // handles are moved last because they stand on the new column edges.
  wed_d_map_reset_dsp(wed_c_inst_get_dsp_id(editor));
  InvalidateRect(editor, nullptr, FALSE);
  UpdateWindow(editor);
  wed_d_wgt_resize(editor);
}

void show(HWND gadget, int x, int y) {
  if (gadget == nullptr) return;
  // Only the position changes; the gadget keeps the bitmap size it was created with.
  SetWindowPos(gadget, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  if (!IsWindowVisible(gadget)) ShowWindow(gadget, SW_SHOW);
}

HWND create_gadget(wed_dsp_inst* d, const char* window_class, int id, int bitmap) {
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(bitmap, &h, &w);
  // The gadget's id travels in the menu argument, as usual for child windows, and the procedures
  // read it back with GWL_ID. Without WS_VISIBLE the gadget stays hidden until show() places it.
  return CreateWindowEx(0, window_class, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, w, h, d->window,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), wed_instance, nullptr);
}

bool registered(const char* name) {
  WNDCLASS probe{};
  // wed_d_wgt_end leaves the classes registered, so a later wed_d_wgt_init must find them here
  // instead of failing to register them again.
  return GetClassInfo(wed_instance, name, &probe) != 0;
}

}  // namespace

// --- Module ---------------------------------------------------------------------------------------------

int wed_d_wgt_init() {
  // Frees the bitmaps of an earlier call, so that calling this again does not leak them.
  wed_d_wgt_end();
  // A bitmap that cannot be loaded stays null and does not make the function fail.
  for (int i = 0; i < 11; ++i) bmp_handle[i] = LoadBitmap(wed_instance, kBitmapNames[i]);
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.hInstance = wed_instance;
  wc.lpfnWndProc = wed_d_wgt_arrow_wnd_proc;
  wc.lpszClassName = kControlClass;
  if (!registered(kControlClass) && RegisterClass(&wc) == 0) return 0;
  // The same record serves the second class; the cursor is set only now, so the arrow class has
  // none of its own.
  wc.lpfnWndProc = wed_d_wgt_grab_wnd_proc;
  wc.hCursor = LoadCursor(wed_instance, "wed_horiz_split_cursor");
  wc.lpszClassName = kHandleClass;
  return registered(kHandleClass) || RegisterClass(&wc) != 0 ? 1 : 0;
}

void wed_d_wgt_end() {
  for (HBITMAP& b : bmp_handle) {
    if (b != nullptr) DeleteObject(b);
    b = nullptr;
  }
}

int wed_d_wgt_init_inst(wed_dsp_inst* d) {
  // A display that is not a window gets no gadgets, and that counts as success.
  if (!WED_MUST(d != WED_NULL_INST, kUnit) || d->kind != WED_DSP_WINDOW || d->window == nullptr) return 1;
  d->arrow_wnd[0] = create_gadget(d, kControlClass, WED_ID_LEFT_ARROW, kLeftDown);
  // The index given here decides only the window's size, and the layout gives both arrows the size
  // of this bitmap. Which picture is shown is chosen from the id when the button is drawn.
  d->arrow_wnd[1] = create_gadget(d, kControlClass, WED_ID_RIGHT_ARROW, kLeftDown);
  d->grab_wnd[2] = create_gadget(d, kHandleClass, WED_ID_VALUE_HANDLE, WED_BMP_HANDLE);
  d->grab_wnd[1] = create_gadget(d, kHandleClass, WED_ID_TYPE_HANDLE, WED_BMP_HANDLE);
  d->grab_wnd[0] = create_gadget(d, kHandleClass, WED_ID_NAME_HANDLE, WED_BMP_HANDLE);
  wed_d_wgt_set_time_ref_int_rects(d->window);
  return 1;
}

int wed_d_wgt_end_inst(wed_dsp_inst* d) {
  int ok = 1;
  for (HWND* w : {&d->arrow_wnd[0], &d->arrow_wnd[1], &d->grab_wnd[0], &d->grab_wnd[1], &d->grab_wnd[2]}) {
    // A gadget may already be gone, for example destroyed with its parent. That counts as a
    // failure only for a window display, and each handle is cleared so a second call destroys
    // nothing twice.
    if (*w != nullptr && IsWindow(*w))
      ok &= DestroyWindow(*w) ? 1 : 0;
    else if (d->kind == WED_DSP_WINDOW)
      ok = 0;
    *w = nullptr;
  }
  return ok;
}

void wed_d_wgt_get_bmp_dimensions(int index, int* height, int* width) {
  *height = *width = 0;
  BITMAP info{};
  // The sizes are already zero at this point, so a bad index or a missing bitmap yields an empty
  // size instead of stale values.
  if (index < 0 || index > 10 || bmp_handle[index] == nullptr || GetObject(bmp_handle[index], sizeof info, &info) == 0)
    return;
  *height = static_cast<int>(info.bmHeight);
  *width = static_cast<int>(info.bmWidth);
}

void wed_d_wgt_draw_bmp(HWND window, int index, int x, int y) {
  // An editor window draws through its own device context, which also
  // keeps the clipping of a paint in progress.
  if (wed_dsp_inst* d = wed_c_inst_get_ctrl_id(window) != nullptr ? wed_c_inst_get_dsp_id(window) : nullptr) {
    blit(d->hdc, index, x, y);
    return;
  }
  HDC dc = GetDC(window);
  blit(dc, index, x, y);
  ReleaseDC(window, dc);
}

// --- Layout of the information band ------------------------------------------------------------------------

void wed_d_wgt_set_time_ref_int_rects(HWND window) {
  wed_dsp_inst* d = dsp_of(window);
  if (d == nullptr) return;
  HDC dc = d->hdc;
  // The widths below are measured with whatever font is selected, so the display's font has to be
  // chosen first.
  SelectObject(dc, wed_d_obj_get_font_handle(d));
  const int wm = text_width(dc, "M");
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(kLeftDown, &h, &w);
  RECT client{};
  GetClientRect(window, &client);
  const int a = d->char_width, s = d->row_spacing;
  // Each of the three boxes gets a third of what the two arrows and three gaps leave. With a
  // client width of 660, arrows 20 wide and an M of 10, g is (660 - 40 - 30) / 3 = 196.
  const int g = (client.right - 2 * w - 3 * wm) / 3;
  // The label gets the wider of the texts of both modes, so the boxes do not shift when the band
  // changes mode.
  const int l1 = std::max(text_width(dc, "Ref: "), text_width(dc, "Start: "));
  // With g 196 and l1 46 the value would get 150, but ten M widths hold it to 100. All three value
  // boxes share this width.
  const int v = std::min(g - l1, 10 * wm);
  const int top = client.top + s, bottom = top + h;
  RECT* r = d->info_rect;
  r[WED_INFO_REF_LABEL] = RECT{a, top, a + l1, bottom};
  r[WED_INFO_REF_VALUE] = RECT{a + l1, top, a + l1 + v, bottom};
  const int arrow = r[WED_INFO_REF_VALUE].right + wm / 2;
  r[WED_INFO_LEFT_ARROW] = RECT{arrow, top, arrow + w, bottom};
  r[WED_INFO_RIGHT_ARROW] = RECT{arrow + w, bottom - h, arrow + 2 * w, bottom};
  const int l2 = std::max(text_width(dc, "Time: "), text_width(dc, "End: "));
  const int box2 = r[WED_INFO_RIGHT_ARROW].right + wm;
  r[WED_INFO_TIME_LABEL] = RECT{box2, top, box2 + l2, bottom};
  r[WED_INFO_TIME_VALUE] = RECT{box2 + l2, top, box2 + l2 + v, bottom};
  const int l3 = text_width(dc, "Interval: ");
  const int box3 = r[WED_INFO_TIME_VALUE].right + wm;
  r[WED_INFO_INT_LABEL] = RECT{box3, top, box3 + l3, bottom};
  r[WED_INFO_INT_VALUE] = RECT{box3 + l3, top, box3 + l3 + v, bottom};
}

void wed_d_wgt_resize(HWND window) {
  // This only moves gadgets. The arrows stand where info_rect says, so after a change of window
  // width or font wed_d_wgt_set_time_ref_int_rects has to run before it.
  wed_d_wgt_show_grab_buttons(window);
  wed_d_wgt_show_arrow_buttons(window);
}

void wed_d_wgt_show_grab_buttons(HWND window) {
  wed_dsp_inst* d = dsp_of(window);
  if (d == nullptr) return;
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, &h, &w);
  // The handles are centred on the area's top edge and, below, on the column edges.
  const int top = wed_d_map_get_wdsp_top(d) - h / 2;
  show(d->grab_wnd[0], wed_d_map_get_ndsp_right(d) - w / 2, top);
  const int type = wed_b_inst_get_file_type(d->db_id);
  if (type == WED_WDF_FILE) {
    show(d->grab_wnd[1], wed_d_map_get_tdsp_right(d) - w / 2, top);
  } else {
    // With an unknown file type the function ends here, before the value handle is placed.
    if (!WED_MUST(type == WED_SCF_FILE, kUnit)) return;
    if (d->grab_wnd[1] != nullptr) ShowWindow(d->grab_wnd[1], SW_HIDE);
  }
  show(d->grab_wnd[2], wed_d_map_get_vdsp_right(d) - w / 2, top);
}

void wed_d_wgt_show_arrow_buttons(HWND window) {
  wed_dsp_inst* d = dsp_of(window);
  if (d == nullptr) return;
  show(d->arrow_wnd[0], d->info_rect[WED_INFO_LEFT_ARROW].left, d->info_rect[WED_INFO_LEFT_ARROW].top);
  show(d->arrow_wnd[1], d->info_rect[WED_INFO_RIGHT_ARROW].left, d->info_rect[WED_INFO_RIGHT_ARROW].top);
}

// --- The boxes ------------------------------------------------------------------------------------------------

void wed_d_wgt_updt_ref_cursor_box(HWND window, int) {
  sca_time t = 0;
  wed_b_inst_get_ref_cursor(wed_c_inst_get_db_id(window), &t);
  char text[WED_TIME_TEXT_SIZE] = "";
  time_text(t, text);
  draw_box(window, WED_INFO_REF_LABEL, WED_INFO_REF_VALUE, "Ref: ", text, 1);
}

void wed_d_wgt_updt_time_value_box(HWND window, int) {
  sca_time t = 0;
  wed_b_inst_get_time_value(wed_c_inst_get_db_id(window), &t);
  char text[WED_TIME_TEXT_SIZE] = "";
  time_text(t, text);
  draw_box(window, WED_INFO_TIME_LABEL, WED_INFO_TIME_VALUE, "Time: ", text, 1);
}

void wed_d_wgt_updt_int_box(HWND window, int) {
  wed_db_id db = wed_c_inst_get_db_id(window);
  sca_time ref = 0, value = 0;
  wed_b_inst_get_ref_cursor(db, &ref);
  wed_b_inst_get_time_value(db, &value);
  char text[WED_TIME_TEXT_SIZE + 1] = "";
  // The interval runs from the reference cursor to the time value, so a time before the cursor
  // shows a minus sign.
  signed_interval(ref, value, text);
  draw_box(window, WED_INFO_INT_LABEL, WED_INFO_INT_VALUE, "Interval: ", text, 2);
}

void wed_d_wgt_updt_sel_start_box(HWND window, int) {
  sca_time start = 0, end = 0;
  selection_times(window, &start, &end);
  char text[WED_TIME_TEXT_SIZE] = "";
  time_text(start, text);
  draw_box(window, WED_INFO_REF_LABEL, WED_INFO_REF_VALUE, "Start: ", text, 1);
}

void wed_d_wgt_updt_sel_end_box(HWND window, int) {
  sca_time start = 0, end = 0;
  selection_times(window, &start, &end);
  char text[WED_TIME_TEXT_SIZE] = "";
  time_text(end, text);
  draw_box(window, WED_INFO_TIME_LABEL, WED_INFO_TIME_VALUE, "End: ", text, 1);
}

void wed_d_wgt_updt_sel_int_box(HWND window) {
  sca_time start = 0, end = 0;
  selection_times(window, &start, &end);
  char text[WED_TIME_TEXT_SIZE + 1] = "";
  signed_interval(start, end, text);
  draw_box(window, WED_INFO_INT_LABEL, WED_INFO_INT_VALUE, "Interval: ", text, 0);
}

void wed_d_wgt_updt_sel_boxes(HWND window, int flag) {
  wed_d_wgt_updt_sel_start_box(window, flag);
  wed_d_wgt_updt_sel_end_box(window, flag);
  wed_d_wgt_updt_sel_int_box(window);
}

void wed_d_wgt_init_ovrt_boxes(HWND window, int flag) {
  // Any other flag leaves the boxes alone.
  if (flag != 0) return;
  wed_d_wgt_updt_ref_cursor_box(window, flag);
  wed_d_wgt_updt_time_value_box(window, flag);
}

int wed_d_wgt_paint_controls(HWND window) {
  if (wed_c_inst_get_ctrl_id(window) == nullptr || dsp_of(window) == nullptr) return 1;
  const int s = wed_c_inst_get_state(window);
  wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  // A drag counts only once the mouse has moved, so a plain press keeps the cursor boxes. While it
  // lasts, selection_times can fall through to the area being dragged out.
  const bool dragging = (s == WED_SEL_AREA_STATE || s == WED_OVRT_NODE_STATE || s == WED_OVRT_MACH_STATE ||
                         s == WED_OVRT_GROUP_STATE) &&
                        wed_mouse_move;
  const int mode = dragging || wed_b_sel_is_wave(db, h) || wed_b_sel_is_signal(db, h) ? 2 : 1;
  // A paint draws only inside its update region: when the boxes changed
  // mode since they were last drawn, the part of the band outside it still
  // shows the other mode's labels and values, so the whole band is painted
  // again.
  wed_dsp_inst* d = dsp_of(window);
  // The test must come before the boxes are drawn, because draw_box overwrites band_mode. Zero
  // means that no box has set a mode yet.
  if (d->band_mode != 0 && d->band_mode != mode) {
    const RECT& first = d->info_rect[WED_INFO_REF_LABEL];
    const RECT& last = d->info_rect[WED_INFO_INT_VALUE];
    // One pixel more on each side takes in the frames around the values.
    const RECT band{first.left - 1, first.top - 1, last.right + 1, last.bottom + 1};
    // This asks for a further paint. By then the boxes drawn below have set band_mode to the
    // present mode, so the request does not repeat itself.
    InvalidateRect(window, &band, FALSE);
  }
  if (mode == 2) {
    wed_d_wgt_updt_sel_boxes(window, 0);
  } else {
    wed_d_wgt_updt_ref_cursor_box(window, 0);
    wed_d_wgt_updt_time_value_box(window, 0);
    wed_d_wgt_updt_int_box(window, 0);
  }
  return 1;
}

// --- Gadget procedures ----------------------------------------------------------------------------------------

LRESULT CALLBACK wed_d_wgt_arrow_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND editor = GetParent(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(window, &ps);
      // arrow_pressed is shared by both buttons, so the capture tells whether this is the one
      // being held.
      draw_arrow(window, dc, arrow_pressed && GetCapture() == window);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      wed_c_inst_cleanup(editor);
      SetCapture(window);
      draw_arrow_now(window, true);
      arrow_pressed = arrow_inside = 1;
      // The first step comes with the press itself; the timer adds the repeats.
      arrow_step(window);
      SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
      return 0;
    case WM_TIMER:
      // Off the button the timer keeps running without effect, and the steps go on when the
      // pointer returns.
      if (arrow_pressed && arrow_inside) arrow_step(window);
      return 0;
    case WM_MOUSEMOVE: {
      RECT client{};
      GetClientRect(window, &client);
      // With the mouse captured the pointer can be left of or above the button. The casts keep
      // such positions negative: -5 would otherwise read as 65531 and land on the wrong side.
      const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (PtInRect(&client, p)) {
        if (arrow_pressed && !arrow_inside) {
          draw_arrow_now(window, true);
          arrow_inside = 1;
        }
      } else if (arrow_pressed && arrow_inside) {
        draw_arrow_now(window, false);
        arrow_inside = 0;
      }
      return 0;
    }
    case WM_LBUTTONUP:
      ReleaseCapture();
      KillTimer(window, kRepeatTimer);
      draw_arrow_now(window, false);
      arrow_pressed = arrow_inside = 0;
      return 0;
    case kHelpMessage:
      hlp_display_help_topic(wed_b_sel_is_wave(wed_c_inst_get_db_id(editor), wed_c_inst_get_scf_handle(editor))
                                 ? "we_basic_selectbutton"
                                 : "we_basic_cursorbutton");
      return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

LRESULT CALLBACK wed_d_wgt_grab_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(window, &ps);
      blit(dc, WED_BMP_HANDLE, 0, 0);
      EndPaint(window, &ps);
      return 0;
    }
    // The bitmap fills the whole handle, so erasing it first would only add flicker.
    case WM_ERASEBKGND: return 0;
    case WM_LBUTTONDOWN: {
      wed_c_inst_cleanup(GetParent(window));
      SetCapture(window);
      const grab_role role = role_of(window);
      grab_lowest = role.lowest;
      grab_highest = role.highest;
      // The outline first appears on the column's present edge, and its place is kept for the next
      // move.
      grab_x = wed_d_wgt_draw_outline_line(window, role.edge, role.edge, grab_lowest, grab_highest);
      grab_dragging = 1;
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!grab_dragging) return 0;
      POINT p{};
      GetCursorPos(&p);
      // The column edges are in the editor's coordinates while the message's own are relative to
      // the handle, so the pointer is read and converted instead.
      ScreenToClient(GetParent(window), &p);
      // The old outline is removed first. Its place is also the anchor of the new one, so the
      // steps stay whole characters counted from the edge where the drag began.
      wed_d_wgt_draw_outline_line(window, grab_x, grab_x, grab_lowest, grab_highest);
      grab_x = wed_d_wgt_draw_outline_line(window, grab_x, p.x, grab_lowest, grab_highest);
      return 0;
    }
    case WM_LBUTTONUP:
      // A release without a drag has no outline to remove, and drawing one would leave it on the
      // screen.
      if (grab_dragging) grab_button_up(window);
      return 0;
    case kHelpMessage:
      switch (GetWindowLong(window, GWL_ID)) {
        case WED_ID_NAME_HANDLE: hlp_display_help_topic("we_basic_name"); break;
        case WED_ID_TYPE_HANDLE: hlp_display_help_topic("we_basic_type"); break;
        default: hlp_display_help_topic("we_basic_value"); break;
      }
      return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

// --- Outlines ------------------------------------------------------------------------------------------------------

void wed_d_wgt_draw_info_outline(HWND window, int x, int y, int child) {
  // A gadget passes itself with child set; the outline is drawn on its parent, the editor.
  HWND editor = child ? GetParent(window) : window;
  wed_dsp_inst* d = dsp_of(editor);
  if (d == nullptr) return;
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, &h, &w);
  // XOR drawing makes a second call with the same arguments restore the pixels, which is how
  // callers remove the outline.
  wed_d_obj_draw_vline(d, wed_d_map_get_wdsp_top(d), wed_d_map_get_wdsp_bottom(d), x, R2_XORPEN, WED_PEN_DRAG_OUTLINE);
  wed_d_obj_draw_vline(d, y - h / 2, y + h / 2, x - w / 2, R2_XORPEN, WED_PEN_DRAG_OUTLINE);
  wed_d_obj_draw_vline(d, y - h / 2, y + h / 2, x + w / 2 - 1, R2_XORPEN, WED_PEN_DRAG_OUTLINE);
  // The horizontal lines begin one pixel right of the left side, since a corner pixel drawn twice
  // with XOR would vanish.
  wed_d_obj_draw_hline(d, x - w / 2 + 1, x + w / 2 - 1, y - h / 2, R2_XORPEN, WED_PEN_DRAG_OUTLINE);
  wed_d_obj_draw_hline(d, x - w / 2 + 1, x + w / 2 - 1, y + h / 2, R2_XORPEN, WED_PEN_DRAG_OUTLINE);
}

void wed_d_wgt_xor_tmp_ref_cursor(HWND window, int x) {
  wed_dsp_inst* d = dsp_of(window);
  // Positions on or outside the area's edges draw nothing. The test depends only on x and those
  // edges, so a second call with both unchanged removes exactly what the first one drew.
  if (d == nullptr || x <= wed_d_map_get_wdsp_left(d) || x >= wed_d_map_get_wdsp_right(d)) return;
  wed_d_obj_draw_vline(d, wed_d_map_get_rcur_top(d), wed_d_map_get_rcur_bottom(d), x, R2_XORPEN, WED_PEN_REF_CURSOR);
}

int wed_d_wgt_draw_outline_line(HWND handle, int anchor, int x, int lowest, int highest) {
  wed_dsp_inst* d = dsp_of(GetParent(handle));
  // Returning the anchor keeps the caller's column unchanged when nothing can be drawn.
  if (d == nullptr) return anchor;
  const int a = std::max(1, d->char_width);
  x = std::max(std::min(x, highest), lowest);
  const int delta = x - anchor;
  // Rounds to the nearest whole number of characters in either direction; division drops the
  // fraction toward zero, so each sign needs its own half. With a = 8 and anchor 100, x 113 gives
  // (13 + 4) / 8 = 2 and outline 116, while x 90 gives (-10 - 4) / 8 = -1 and outline 92.
  const int q = delta >= 0 ? (delta + a / 2) / a : (delta - a / 2) / a;
  const int outline = anchor + q * a;
  wed_d_wgt_draw_info_outline(handle, outline, wed_d_map_get_wdsp_top(d), 1);
  return outline;
}
