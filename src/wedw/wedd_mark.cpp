// Markers of the channel file (separators, the simulator's progress mark
// and two older kinds) and the reference cursor with its handle, time label
// and insertion tick.  On screens marks are drawn in XOR, so the same call
// takes them off again; the progress mark is drawn in copy mode and stays.

#include <algorithm>
#include <cstring>

#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

// Draws and erases the vertical marks and the reference cursor of a view, and reports the areas
// they cover. Marker calls go from the channel file's search, through the pen and mix chosen for
// the kind, to a line and, for two kinds, a box at its top. Drawing and erasing share the same
// path and read time scale, selection and cursor position afresh, so an XOR mark must be erased
// before any of these change. The size of one handle bitmap sets the marker boxes, the cursor's
// handle and the areas reported for both.
constexpr const char* kUnit = "weddmark";

bool dsp_ok(const wed_dsp_inst* d) { return WED_MUST(d != WED_NULL_INST, kUnit); }
bool printer(const wed_dsp_inst* d) { return d->kind == WED_DSP_PRINTER; }

void handle_size(int* h, int* w) { wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, h, w); }

// The pen and mix of a marker line; false for a kind that is not drawn.
bool marker_line(const wed_dsp_inst* d, int kind, int* pen, int* rop, int* top_offset) {
  int h = 0, w = 0;
  handle_size(&h, &w);
  *rop = printer(d) ? R2_COPYPEN : R2_XORPEN;
  switch (kind) {
    case 0: *pen = printer(d) ? WED_PEN_MARK0_PRINT : WED_PEN_MARK0; *top_offset = 0; return true;
    case SCA_MARKER_PROGRESS: *pen = WED_PEN_PROGRESS; *rop = R2_COPYPEN; *top_offset = 0; return true;
    case 2: *pen = printer(d) ? WED_PEN_MARK2_PRINT : WED_PEN_MARK2; *top_offset = -h / 2 - 1; return true;
    case SCA_MARKER_SEPARATOR: *pen = printer(d) ? WED_PEN_SEP_PRINT : WED_PEN_SEP; *top_offset = -h / 2; return true;
    default: return false;
  }
}

sca_time reference(wed_dsp_inst* d) {
  sca_time t = 0;
  wed_b_inst_get_ref_cursor(d->db_id, &t);
  return t;
}

int label_top(wed_dsp_inst* d) { return wed_d_map_get_rcur_top(d) - d->label_gap - d->char_height; }

// Whether the cursor is drawn (or erased) now, with its x.
bool cursor_place(wed_dsp_inst* d, int* x) {
  // Drawing and erasing both pass through this test. If the selection or the window's state
  // changes between the two, the erase does nothing and the cursor stays on screen.
  if (d->scf_handle == WED_NULL_SCF || !wed_d_mark_is_cursor_visible(d)) return false;
  const sca_time t = reference(d);
  if (t < d->start_time || t > d->end_time) return false;
  *x = wed_d_map_find_x_coord(d, &t);
  return true;
}

// The cursor's line and the insertion tick, in XOR.
void xor_line_and_tick(wed_dsp_inst* d, int x) {
  int h = 0, w = 0;
  handle_size(&h, &w);
  // With the cursor's top at 30 and a handle 9 high, the handle fills rows 26 to 34 and the line
  // starts at 36, so the XOR line never crosses the bitmap.
  const int handle_top = wed_d_map_get_rcur_top(d) - h / 2;
  wed_d_obj_draw_vline(d, handle_top + h + 1, wed_d_map_get_rcur_bottom(d), x, R2_XORPEN, WED_PEN_REF_CURSOR);
  int insert_row = 0;
  wed_b_inst_get_insert_row(d->db_id, &insert_row);
  // The tick is drawn only while the insertion row is in view. Erase it before that row or the
  // scroll position changes, or the second XOR lands elsewhere.
  if (insert_row >= d->top_row && insert_row <= wed_d_map_get_bottom_dsp_row(d)) {
    const int y = wed_d_map_find_y_coord(d, insert_row) + d->row_spacing;
    wed_d_obj_draw_hline(d, x, x + 8, y, R2_XORPEN, WED_PEN_REF_CURSOR);
  }
}

}  // namespace

void wed_d_mark_init() {}
void wed_d_mark_end() {}

void wed_d_mark_draw_all_markers(wed_dsp_inst* d) {
  if (!dsp_ok(d) || !WED_MUST(d->scf_handle != WED_NULL_SCF, kUnit)) return;
  wed_d_mark_draw_all_by_type(d, SCA_MARKER_SEPARATOR);
  wed_d_mark_draw_all_by_type(d, SCA_MARKER_PROGRESS);
}

// The second drawing cancels the XOR separators, provided view and selection are as they were; the
// progress mark is simply drawn again.
void wed_d_mark_delete_all_markers(wed_dsp_inst* d) { wed_d_mark_draw_all_markers(d); }

void wed_d_mark_draw_all_by_type(wed_dsp_inst* d, int kind) {
  if (!dsp_ok(d) || !WED_MUST(d->scf_handle != WED_NULL_SCF, kUnit)) return;
  if (!wed_d_read_begin(d, d->scf_handle)) return;
  sca_time t = d->start_time, second = 0;
  int found = 0;
  // Only at the document's start is a marker looked up exactly at the view's first time; elsewhere
  // the search goes on from that time.
  if (t == wed_d_doc_start(d) && sca_find_marker(d->scf_handle, kind, t, &second) == SCA_OK) found = 1;
  if (!found) sca_find_next_marker(d->scf_handle, kind, d->start_time, &t, &second, &found);
  while (found) {
    // Stored before the end test, so a progress mark beyond the view still updates the simulation
    // time although it is not drawn.
    if (kind == SCA_MARKER_PROGRESS) wed_b_inst_set_sim_prog_time(d->db_id, t);
    if (t >= d->end_time) break;
    wed_d_mark_draw_marker(d, &t, kind);
    sca_find_next_marker(d->scf_handle, kind, t, &t, &second, &found);
  }
  wed_d_read_end(d, d->scf_handle);
}

int wed_d_mark_box_reach(wed_dsp_inst*) {
  int h = 0, w = 0;
  handle_size(&h, &w);
  // The box of a line at x spans x - w / 2 - 1 to x + w / 2 + 1 (its frame
  // outside the handle's size); a pixel more each way.
  return w / 2 + 3;
}

void wed_d_mark_box_rows(wed_dsp_inst* d, int* top, int* bottom) {
  int h = 0, w = 0;
  handle_size(&h, &w);
  const int area_top = wed_d_map_get_wdsp_top(d);
  *top = area_top - h / 2 - 2;
  *bottom = area_top + h / 2 + 3;
}

// Tells whether a boxed marker lies in the view or so close outside it that its box reaches in.
// With a handle 9 wide the reach is 7 columns, taken as 8; at 100 time units per 10 pixels that is
// 80, plus 1, so 81 units are added on each side.
int wed_d_mark_boxes_near_view(wed_dsp_inst* d) {
  if (!dsp_ok(d) || d->scf_handle == WED_NULL_SCF || d->scale_time == 0) return 0;
  // The time of the columns a box reaches beyond its line, rounded up.
  const sca_time reach = mul_div(static_cast<sca_time>(wed_d_mark_box_reach(d) + 1), d->scale_time,
                                 guard(static_cast<sca_time>(w16(d->scale_pixel)))) + 1;
  // Times are not taken below zero: a start of 50 with a reach of 81 searches from 0.
  const sca_time from = d->start_time > reach ? d->start_time - reach : 0;
  const sca_time to = add(d->end_time, reach);
  if (!wed_d_read_begin(d, d->scf_handle)) return 0;
  int near = 0;
  for (const int kind : {2, static_cast<int>(SCA_MARKER_SEPARATOR)}) {
    sca_time t = from, second = 0;
    int found = 0;
    // A marker exactly at the first time counts too, so it is looked up before the search for a
    // later one.
    if (sca_find_marker(d->scf_handle, kind, from, &second) == SCA_OK) found = 1;
    if (!found) sca_find_next_marker(d->scf_handle, kind, from, &t, &second, &found);
    if (found && t <= to) near = 1;
  }
  wed_d_read_end(d, d->scf_handle);
  return near;
}

void wed_d_mark_draw_marker(wed_dsp_inst* d, const sca_time* t, int kind) {
  if (!dsp_ok(d)) return;
  int pen = 0, rop = 0, offset = 0;
  if (!marker_line(d, kind, &pen, &rop, &offset)) return;
  const int x = wed_d_map_find_x_coord(d, t);
  wed_d_obj_draw_vline(d, wed_d_map_get_wdsp_top(d) + offset, wed_d_map_get_wdsp_bottom(d), x, rop, pen);
  // The box is inverted or framed according to the selection at this moment, so erase a marker
  // before selecting or deselecting it.
  if (kind == 2 || kind == SCA_MARKER_SEPARATOR) wed_d_mark_draw_rect(d, t, kind, wed_b_sel_is_marker_sel(d->db_id, *t, kind));
}

void wed_d_mark_delete_marker(wed_dsp_inst* d, const sca_time* t, int kind) { wed_d_mark_draw_marker(d, t, kind); }

void wed_d_mark_draw_rect(wed_dsp_inst* d, const sca_time* t, int kind, int selected) {
  int h = 0, w = 0;
  handle_size(&h, &w);
  const int x = wed_d_map_find_x_coord(d, t), top = wed_d_map_get_wdsp_top(d);
  const RECT r{x - w / 2, top - h / 2, x + w / 2, top + h / 2};
  // For x 100 and a handle 9 wide, the selected box inverts columns 96 to 103, as InvertRect
  // leaves out the right and bottom edges. Inverting again restores the pixels.
  if (selected) {
    InvertRect(d->hdc, &r);
    return;
  }
  // The frame lies one pixel outside the handle's size, from 95 to 105 in the same example.
  wed_d_obj_draw_rect(d, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, R2_XORPEN,
                      kind == 2 ? WED_BRUSH_MARK2_BOX : WED_BRUSH_MARK_BOX, WED_PEN_SEP);
}

void wed_d_mark_get_marker_rect_limit(wed_dsp_inst* d, int* top, int* bottom) {
  int h = 0, w = 0;
  handle_size(&h, &w);
  const int area_top = wed_d_map_get_wdsp_top(d);
  *top = area_top - h / 2;
  *bottom = area_top + h / 2;
}

int wed_d_mark_get_end_position(wed_dsp_inst* d, int kind) {
  return kind >= 0 && kind <= 3 ? wed_d_map_get_wdsp_bottom(d) : 0;
}

int wed_d_mark_is_cursor_visible(wed_dsp_inst* d) {
  // A view without a window or control has no drag or selection state to hide the cursor, so it
  // counts as visible.
  if (d->window == nullptr || wed_c_inst_get_ctrl_id(d->window) == nullptr) return 1;
  switch (wed_c_inst_get_state(d->window)) {
    case WED_DRAG_REF_CURSOR_STATE:
    case WED_SEL_AREA_STATE:
    case WED_SEL_WHOLE_WAVE_STATE:
    case WED_SEL_SIGNAL_STATE:
    case WED_OVRT_NODE_STATE:
    case WED_OVRT_MACH_STATE:
    case WED_OVRT_GROUP_STATE:
    case WED_TEXT_EDIT_STATE: return 0;
    default: break;
  }
  const sca_handle h = d->scf_handle;
  if (wed_b_sel_is_wave(d->db_id, h) || wed_b_sel_is_text(d->db_id, h) || wed_b_sel_is_signal(d->db_id, h) ||
      wed_b_sel_is_marker(d->db_id, h))
    return 0;
  return 1;
}

void wed_d_mark_draw_ref_cursor(wed_dsp_inst* d) {
  int x = 0;
  if (!dsp_ok(d) || !cursor_place(d, &x)) return;
  int h = 0, w = 0;
  handle_size(&h, &w);
  // The handle is a bitmap and not an XOR drawing, which is why erasing paints background over it.
  wed_d_wgt_draw_bmp(d->window, WED_BMP_HANDLE, wed_d_map_rcur_handle_left(d), wed_d_map_get_rcur_top(d) - h / 2);
  xor_line_and_tick(d, x);
  char label[WED_TIME_TEXT_SIZE] = "";
  wed_d_time_text(reference(d), label);
  wed_d_obj_draw_text(d, x + w / 2 + 2, label_top(d), label, static_cast<int>(std::strlen(label)), WED_COLOR_LABEL);
}

void wed_d_mark_delete_ref_cursor(wed_dsp_inst* d) {
  int x = 0;
  if (!dsp_ok(d) || !cursor_place(d, &x)) return;
  int h = 0, w = 0;
  handle_size(&h, &w);
  const int left = wed_d_map_rcur_handle_left(d), top = wed_d_map_get_rcur_top(d) - h / 2;
  // The handle and label are painted out, while the line and tick are drawn a second time to
  // cancel themselves.
  wed_d_obj_draw_filled_rect(d, left, top, left + w - 1, top + h - 1, R2_COPYPEN, WED_BRUSH_BACKGROUND);
  xor_line_and_tick(d, x);
  char label[WED_TIME_TEXT_SIZE] = "";
  wed_d_time_text(reference(d), label);
  const int length = static_cast<int>(std::strlen(label));
  // The fill allows one character more than the label has. With x 100, handle width 9, character
  // width 8 and 5 characters it runs from 96 to 153, and the text starts at 106.
  wed_d_obj_draw_filled_rect(d, x - w / 2, label_top(d), x + w / 2 + d->char_width * (length + 1) + 1,
                             label_top(d) + d->char_height, R2_COPYPEN, WED_BRUSH_BACKGROUND);
}

void wed_d_mark_get_ref_cursor_rect(wed_dsp_inst* d, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  // The rectangle stays empty when there is no file or instance, or when the cursor is outside the
  // view. Selection and window state are not asked, so a hidden cursor still has its rectangle.
  if (!dsp_ok(d) || d->scf_handle == WED_NULL_SCF || d->db_id == WED_NULL_INST) return;
  const sca_time t = reference(d);
  if (t < d->start_time || t > d->end_time) return;
  const int x = wed_d_map_find_x_coord(d, &t);
  if (x < wed_d_map_get_wdsp_left(d) || x > wed_d_map_get_wdsp_right(d)) return;
  int h = 0, w = 0;
  handle_size(&h, &w);
  char label[WED_TIME_TEXT_SIZE] = "";
  wed_d_time_text(t, label);
  const int length = static_cast<int>(std::strlen(label));
  // The right edge is one past the label fill used for erasing: 154 where that fill ends at 153.
  const int l = x - w / 2, r = x + w / 2 + d->char_width * (length + 1) + 2;
  rect->left = std::min(x - w, l);
  rect->top = std::min(wed_d_map_get_rcur_top(d) - h / 2, label_top(d));
  rect->right = std::max(x + w, r);
  rect->bottom = wed_d_map_get_rcur_bottom(d);
}
