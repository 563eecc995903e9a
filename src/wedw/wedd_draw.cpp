// The paint pipeline: callers name what changed with a paint kind, which
// becomes the rectangles to invalidate (painted at once by a synchronous
// WM_PAINT, or later by the message loop); WM_PAINT turns its rectangle
// into rows, a time range and columns and paints only those.  A busy file
// draws nothing: the window keeps its old pixels until the writer's
// change notice repaints them.

#include <algorithm>
#include <cstring>

#include "genlib/app/ge_meter.h"
#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

constexpr const char* kUnit = "wedddraw";

pict_info* icon_pict_info = nullptr;

bool dsp_ok(const wed_dsp_inst* d) { return WED_MUST(d != WED_NULL_INST, kUnit); }

void invalidate(wed_dsp_inst* d, const RECT& r) {
  if (d->window != nullptr) InvalidateRect(d->window, &r, TRUE);
}

void paint_now(wed_dsp_inst* d, WPARAM wparam, LPARAM lparam) {
  if (d->window != nullptr) SendMessageA(d->window, WM_PAINT, wparam, lparam);
}

void invalidate_waves(wed_dsp_inst* d) {
  RECT r{};
  wed_d_rect_get_scale(d, &r);
  invalidate(d, r);
  wed_d_mark_get_ref_cursor_rect(d, &r);
  invalidate(d, r);
  wed_d_rect_get_wave(d, 1, 0, 0, &r);
  invalidate(d, r);
  // The markers' boxes straddle the line between the time scale and the
  // waveforms: their strip goes with both.
  int top = 0, bottom = 0;
  wed_d_mark_get_marker_rect_limit(d, &top, &bottom);
  invalidate(d, RECT{wed_d_map_get_wdsp_left(d), top, d->client_rect.right, bottom + 1});
  // A cursor that stood at the view's first time reaches left of the
  // waveforms (half its handle, its line's left pixel on the value column's
  // border).  Its rectangle above is the one of the new view, which no
  // longer holds it: the strip it covered goes too.
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, &h, &w);
  const int left = wed_d_map_get_wdsp_left(d);
  invalidate(d, RECT{left - w / 2 - 2, wed_d_map_get_rcur_top(d) - h / 2, left, wed_d_map_get_rcur_bottom(d) + 1});
  // Those of markers in the view's first columns reach left of the area.
  int box_top = 0, box_bottom = 0;
  wed_d_mark_box_rows(d, &box_top, &box_bottom);
  invalidate(d, RECT{left - wed_d_mark_box_reach(d), box_top, left, wed_d_map_get_wdsp_bottom(d) + 1});
}

bool inside(sca_time t, sca_time a, sca_time b) { return a <= t && t <= b; }

sca_time ref_cursor(wed_dsp_inst* d) {
  sca_time t = 0;
  wed_b_inst_get_ref_cursor(d->db_id, &t);
  return t;
}

// One selected item of the insert, overwrite, grow-or-shrink and align feedback.
void invalidate_item(wed_dsp_inst* d, int type, std::uint16_t id, int value, const sca_time* t0, const sca_time* t1) {
  switch (type) {
    case WED_NODE_ITEM: wed_d_rect_invalid_scalar(d, id, type, 0, 0, value, 1, t0, t1, 1); break;
    case WED_MACHINE_ITEM: wed_d_rect_invalid_scalar(d, id, type, 0, 0, value, 1, t0, t1, 0); break;
    case WED_GROUP_ITEM: wed_d_rect_invalid_group(d, id, 0, 0, value, 1, t0, t1); break;
    default: break;
  }
}

void invalidate_selected_waves(wed_dsp_inst* d, int value, const sca_time* t0, const sca_time* t1) {
  wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db, h); w != nullptr; w = wed_b_sel_get_next_waveform(db, h, w))
    invalidate_item(d, wed_b_sel_get_wave_dsp_type(db, h, w), wed_b_sel_get_wave_id(db, h, w), value, t0, t1);
}

void invalidate_selected_signals(wed_dsp_inst* d, int value, const sca_time* t0, const sca_time* t1) {
  wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr; s = wed_b_sel_get_next_signal(db, h, s))
    invalidate_item(d, wed_b_sel_get_signal_dsp_type(db, h, s), wed_b_sel_get_signal_id(db, h, s), value, t0, t1);
}

void do_ins_overwrt(wed_dsp_inst* d, bool insert) {
  wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  const bool waves = wed_b_sel_is_wave(db, h);
  sca_time s = 0, e = 0;
  if (waves) {
    wed_b_sel_get_wave_start(db, h, &s);
    wed_b_sel_get_wave_end(db, h, &e);
  } else if (wed_b_sel_is_signal(db, h)) {
    s = wed_d_doc_start(d);
    e = wed_d_doc_end(d);
  } else {
    return;
  }
  const int value = inside(ref_cursor(d), tmin(s, e), tmax(s, e)) ? 1 : 0;
  sca_time t0 = tmin(s, e), t1 = insert ? d->end_time : tmax(s, e);
  if (waves)
    invalidate_selected_waves(d, value, &t0, &t1);
  else
    invalidate_selected_signals(d, value, &t0, &t1);
}

void do_command_range(wed_dsp_inst* d, bool with_signals) {
  sca_time t0 = 0, t1 = 0;
  wed_b_inst_get_cmd_start_time(d->db_id, &t0);
  wed_b_inst_get_cmd_end_time(d->db_id, &t1);
  const int value = inside(ref_cursor(d), t0, t1) ? 1 : 0;
  invalidate_selected_waves(d, value, &t0, &t1);
  if (with_signals) invalidate_selected_signals(d, value, &t0, &t1);
}

void do_cut_or_paste(wed_dsp_inst* d, bool cut) {
  const int first = wed_b_inst_get_cmd_start_row(d->db_id), last = wed_b_inst_get_cmd_end_row(d->db_id);
  sca_time t0 = 0, t1 = d->end_time;
  wed_b_inst_get_cmd_start_time(d->db_id, &t0);
  if (!cut) wed_b_inst_get_cmd_end_time(d->db_id, &t1);
  wed_d_rect_invalid_paste_wave(d, first, cut ? last + 1 : last, &t0, &t1);
  // What lies after the command's start moves: the values at a reference
  // cursor there change, also when it lies past the view's end (which the
  // rows' repaint above stops at).
  if (ref_cursor(d) >= t0) {
    RECT r{};
    wed_d_rect_get_value(d, 1, 0, 0, &r);
    invalidate(d, r);
  }
}

void paint_kind(wed_dsp_inst* d, int kind) {
  RECT r{};
  switch (kind) {
    case WED_PAINT_ALL:
    case WED_PAINT_ALL_BARE:
      if (d->window != nullptr) InvalidateRect(d->window, nullptr, TRUE);
      paint_now(d, kind == WED_PAINT_ALL ? 0 : WED_PAINT_NO_OVERLAYS, 0);
      return;
    case WED_PAINT_WAVES:
    case WED_PAINT_ZOOM:
      invalidate_waves(d);
      paint_now(d, 0, 0);
      return;
    case WED_PAINT_ZOOM_BARE:
      invalidate_waves(d);
      paint_now(d, WED_PAINT_NO_OVERLAYS, 0);
      return;
    case WED_PAINT_VALUES:
      wed_d_rect_get_value(d, 1, 0, 0, &r);
      invalidate(d, r);
      paint_now(d, 0, WED_PAINT_NO_CURSOR);
      return;
    case WED_PAINT_SCALE:
      wed_d_rect_get_scale(d, &r);
      invalidate(d, r);
      paint_now(d, 0, 0);
      return;
    case WED_PAINT_REF_CURSOR:
      wed_d_mark_get_ref_cursor_rect(d, &r);
      invalidate(d, r);
      paint_now(d, 0, 0);
      return;
    case WED_PAINT_CUT: do_cut_or_paste(d, true); return;
    case WED_PAINT_PASTE: do_cut_or_paste(d, false); return;
    case WED_PAINT_INSERT: do_ins_overwrt(d, true); return;
    case WED_PAINT_OVERWRITE: do_ins_overwrt(d, false); return;
    case WED_PAINT_GROW_SHRINK: do_command_range(d, false); return;
    case WED_PAINT_ALIGN: do_command_range(d, true); return;
    case WED_PAINT_ENTER_GROUP:
      wed_d_rect_invalid_all(d, 0, wed_b_inst_get_cmd_start_row(d->db_id), wed_d_map_get_bottom_dsp_row(d));
      return;
    default: wed_u_err_must("%", "paint kind", kUnit, __LINE__); return;
  }
}

HWND active_child() {
  if (wed_mdi_client_window == nullptr) return nullptr;
  return reinterpret_cast<HWND>(SendMessage(wed_mdi_client_window, WM_MDIGETACTIVE, 0, 0));
}

void draw_caption(wed_dsp_inst* d, const char* text, int left, int right) {
  // A column without width (a printed page has no value column) has no heading.
  if (right <= left) return;
  const int bottom = wed_d_map_get_wdsp_top(d) - d->label_gap;
  RECT r{left, bottom - d->char_height, right, bottom};
  DrawText(d->hdc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

void wed_d_draw_init() {
  if (icon_pict_info != nullptr) ge_free_pict_info(&icon_pict_info);
  icon_pict_info = ge_init_pict_info("icon", 0, 0, wed_instance);
  WED_MUST(icon_pict_info != NULL, kUnit);
}

void wed_d_draw_paint(wed_dsp_inst* d, int kind) {
  // A document worked on without a window (the model's own commands run
  // headless) has nothing to repaint.
  if (d == nullptr || d->db_id == WED_NULL_INST || !wed_d_read_begin(d, d->scf_handle)) return;
  paint_kind(d, kind);
  wed_d_read_end(d, d->scf_handle);
}

void wed_d_draw_process_paint_msg(wed_dsp_inst* d, WPARAM wparam, LPARAM lparam) {
  if (!dsp_ok(d)) return;
  HWND window = d->window;
  PAINTSTRUCT ps{};
  BeginPaint(window, &ps);
  const bool bound = d->scf_handle != WED_NULL_SCF;
  if (d->request_edit) {
    EndPaint(window, &ps);
    return;
  }
  if (IsIconic(window)) {
    if (icon_pict_info != nullptr) ge_draw_pict(icon_pict_info, d->hdc);
    EndPaint(window, &ps);
    return;
  }
  // A busy file (another tool writes it) keeps the old pixels: its notice repaints them.
  if (bound && !wed_d_read_begin(d, d->scf_handle)) {
    d->paint_refused = 1;
    EndPaint(window, &ps);
    return;
  }
  RECT r = ps.rcPaint;
  wed_d_obj_draw_filled_rect(d, r.left, r.top, r.right - 1, r.bottom - 1, R2_COPYPEN, WED_BRUSH_BACKGROUND);
  if (wparam == 0 || wparam == WED_PAINT_NO_OVERLAYS) wed_d_obj_draw_borders(d);
  if (bound) {
    int names = 0, types = 0, values = 0, waves = 0, scale = 0, first = 0, last = 0;
    sca_time t0 = 0, t1 = 0;
    wed_d_draw_get_update_rgns(d, &r, &names, &types, &values, &waves, &scale, &first, &last, &t0, &t1);
    wed_d_draw_paint_rgns(d, names, types, values, waves, scale, first, last, &t0, &t1);
    if (wparam == 0 && lparam != WED_PAINT_NO_CURSOR && GetFocus() == window) wed_d_mark_draw_ref_cursor(d);
    wed_d_read_end(d, d->scf_handle);
    if (wparam != WED_PAINT_NO_OVERLAYS && active_child() == window && GetFocus() == window) wed_d_sel_draw_sel(d);
  }
  wed_d_sel_draw_area(d);
  wed_d_wgt_paint_controls(window);
  EndPaint(window, &ps);
}

void wed_d_draw_color_change(wed_dsp_inst* d, int repaint) {
  if (!dsp_ok(d)) return;
  wed_d_obj_delete_pens(d);
  wed_d_obj_create_pens(d);
  wed_d_grid_delete_grid_bmp();
  wed_d_grid_create_grid_bmp(d, wed_d_map_get_wdsp_bottom(d) - wed_d_map_get_wdsp_top(d));
  if (repaint) wed_d_draw_paint(d, WED_PAINT_ALL);
}

void wed_d_draw_get_update_rgns(wed_dsp_inst* d, RECT* rect, int* names, int* types, int* values, int* waves,
                                int* scale, int* first_row, int* last_row, sca_time* t0, sca_time* t1) {
  *names = *types = *values = *waves = *scale = 1;
  if (wed_b_inst_get_file_type(d->db_id) == WED_SCF_FILE) *types = 0;
  if (rect->left > wed_d_map_get_ndsp_right(d)) {
    *names = 0;
    if (rect->left > wed_d_map_get_tdsp_right(d)) {
      *types = 0;
      if (rect->left > wed_d_map_get_vdsp_right(d)) *values = 0;
    }
  }
  if (rect->right < wed_d_map_get_vdsp_left(d)) {
    *values = 0;
    if (rect->right < wed_d_map_get_tdsp_left(d)) *types = 0;
  }
  const int left = wed_d_map_get_wdsp_left(d), right = wed_d_map_get_wdsp_right(d);
  if (rect->right > left) {
    if (rect->left < left) {
      wed_d_map_find_time_in_window(d, left, t0, 0);
    } else {
      rect->left -= 1;
      wed_d_map_find_time_in_window(d, rect->left, t0, 0);
    }
    if (rect->right < right) {
      rect->right += 1;
      wed_d_map_find_time_in_window(d, rect->right, t1, 0);
    } else {
      wed_d_map_find_time_in_window(d, right, t1, 0);
    }
  } else {
    *waves = 0;
    *t0 = *t1 = 0;
  }
  *first_row = wed_d_map_find_row_in_window(d, rect->top);
  *last_row = std::min(wed_d_map_find_row_in_window(d, rect->bottom), wed_b_dsp_get_row_count(d->db_id));
  if (rect->top > wed_d_map_get_sdsp_bottom(d)) *scale = 0;
}

void wed_d_draw_paint_rgns(wed_dsp_inst* d, int names, int types, int values, int waves, int scale, int first_row,
                           int last_row, const sca_time* t0, const sca_time* t1) {
  const sca_handle cmp = wed_d_cmp_handle(d);
  wed_d_obj_draw_borders(d);
  if (d->kind == WED_DSP_WINDOW && d->scale_time != 0) {
    // The hatching of unknown levels keeps its phase in the waveforms, not
    // on the screen: a scroll moves the hatching drawn before with the
    // waveforms, and what a repaint adds beside it must continue it.
    const sca_time from_zero =
        wed_time::mul_div(d->start_time, static_cast<sca_time>(d->scale_pixel), d->scale_time) % 8;
    const long long above = static_cast<long long>(d->top_row - 1) * d->row_height;
    const int ox = static_cast<int>(((wed_d_map_get_wdsp_left(d) - static_cast<long long>(from_zero)) % 8 + 8) % 8);
    const int oy = static_cast<int>(((wed_d_map_get_wdsp_top(d) - above) % 8 + 8) % 8);
    SetBrushOrgEx(d->hdc, ox, oy, nullptr);
  }
  if (wed_d_read_begin(d, d->scf_handle)) {
    if (cmp == WED_NULL_SCF || wed_d_read_begin(d, cmp)) {
      const int last = std::min(last_row, WED_LAST_ROW);
      if (names || types || values)
        for (int row = first_row; row <= last; ++row) wed_d_draw_info_display(d, row, names, types, values);
      if (waves) {
        wed_d_grid_draw_grid_line(d, first_row, last_row, t0, t1);
        for (int row = first_row; row <= last; ++row) wed_d_draw_wave_display(d, row, t0, t1);
      }
      if (cmp != WED_NULL_SCF) wed_d_read_end(d, cmp);
    }
    wed_d_read_end(d, d->scf_handle);
  }
  if (scale) wed_d_grid_draw_scale(d);
  wed_d_mark_draw_all_markers(d);
  wed_d_draw_name_type_value_labels(d);
}

void wed_d_draw_info_display(wed_dsp_inst* d, int row, int names, int types, int values) {
  if (row < WED_FIRST_ROW || row > WED_LAST_ROW) return;
  const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
  switch (wed_b_dsp_get_dsp_type(d->db_id, row)) {
    case WED_NODE_ITEM: wed_d_node_draw_info(d, id, row, names, types, values); break;
    case WED_MACHINE_ITEM: wed_d_mach_draw_info(d, id, row, names, types, values); break;
    case WED_GROUP_ITEM: wed_d_grp_draw_info(d, id, row, names, types, values); break;
    case WED_TEXT_ITEM: wed_d_text_draw_info(d, id, row, names); break;
    default: break;
  }
}

void wed_d_draw_wave_display(wed_dsp_inst* d, int row, const sca_time* t0, const sca_time* t1) {
  if (row < WED_FIRST_ROW || row > WED_LAST_ROW) return;
  switch (wed_b_dsp_get_dsp_type(d->db_id, row)) {
    case WED_NODE_ITEM: wed_d_node_draw_node(d, row, t0, t1); break;
    case WED_MACHINE_ITEM: wed_d_mach_draw_mach(d, row, t0, t1); break;
    case WED_GROUP_ITEM: wed_d_grp_draw_grp(d, row, t0, t1); break;
    case WED_TEXT_ITEM: wed_d_text_draw_text(d, row, t0, t1); break;
    default: break;
  }
}

void wed_d_draw_name_type_value_labels(wed_dsp_inst* d) {
  // A printer page keeps the font the job chose for its rows: the headings
  // come out the size of the names under them.
  if (d->kind != WED_DSP_PRINTER) SelectObject(d->hdc, wed_d_obj_get_font_handle(d));
  SetTextColor(d->hdc, d->color[4]);
  draw_caption(d, "Name:", wed_d_map_get_bdsp_left(d) + d->char_width, wed_d_map_get_ndsp_right(d));
  if (wed_b_inst_get_file_type(d->db_id) == WED_WDF_FILE)
    draw_caption(d, "Type:", wed_d_map_get_tdsp_left(d) + d->char_width, wed_d_map_get_tdsp_right(d));
  draw_caption(d, "Value:", wed_d_map_get_vdsp_left(d) + d->char_width, wed_d_map_get_vdsp_right(d));
}
