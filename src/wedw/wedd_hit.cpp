// The screen object under a point of a waveform window (the first match
// of separator marker, waveform area, text columns, reference-cursor
// handle, information band and time scale), and the marker under a point.
// Both read the file silently: a busy file finds no marker.

#include "wedw/wedc_internal.h"

namespace {

// Resolves a pixel to an object code by running area tests in a fixed order, each later test
// running only while nothing has matched. The tests compare the point with the column and row
// limits of the current layout; only the marker search reads the file. The time of a separator
// found there is passed on to the selection test, which also needs the row and the time under the
// pointer.
constexpr const char* kUnit = "weddhit";

// Both limits count here, while the next helper leaves both out: for 10 to 20, the value 10 is
// inside but not strictly inside.
bool inside(int v, int low, int high) { return low <= v && v <= high; }
bool strictly(int v, int low, int high) { return low < v && v < high; }

// The hit box of a marker at time m (its handle's width around x(m)).
bool on_marker(wed_dsp_inst* d, POINT p, sca_time m, int top, int bottom, int w) {
  // The halves are whole numbers, so a handle 9 wide at x 100 is hit from 96 to 104.
  const int x = wed_d_map_find_x_coord(d, &m);
  return inside(p.x, x - w / 2, x + w / 2) && inside(p.y, top, bottom);
}

int waveform_object(wed_dsp_inst* d, int x, int y) {
  if (!inside(x, wed_d_map_get_wdsp_left(d), wed_d_map_get_wdsp_right(d)) ||
      !inside(y, wed_d_map_get_wdsp_top(d), wed_d_map_get_wdsp_bottom(d)))
    return WED_OBJ_NONE;
  const int row = wed_d_map_find_row_in_window(d, y);
  // A row at or past the limit gives no object, which lets the caller go on to its later tests.
  if (row >= WED_MAX_DISPLAY_ROW) return WED_OBJ_NONE;
  return wed_u_gen_display_item_to_screen_obj(wed_b_dsp_get_dsp_type(d->db_id, row));
}

int column_object(wed_dsp_inst* d, int x, int y) {
  // The limits are exclusive, so a point exactly on a column's edge belongs to no column.
  if (!strictly(y, wed_d_map_get_wdsp_top(d), wed_d_map_get_wdsp_bottom(d))) return WED_OBJ_NONE;
  if (strictly(x, wed_d_map_get_vdsp_left(d), wed_d_map_get_vdsp_right(d))) return WED_OBJ_VALUE;
  if (strictly(x, wed_d_map_get_tdsp_left(d), wed_d_map_get_tdsp_right(d))) return WED_OBJ_TYPE;
  if (strictly(x, wed_d_map_get_ndsp_left(d), wed_d_map_get_ndsp_right(d))) return WED_OBJ_NAME;
  if (strictly(x, wed_d_map_get_bdsp_left(d), wed_d_map_get_bdsp_right(d))) return WED_OBJ_HANDLE;
  return WED_OBJ_NONE;
}

bool on_ref_handle(wed_dsp_inst* d, int x, int y) {
  if (d->scf_handle == WED_NULL_SCF) return false;
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, &h, &w);
  const int left = wed_d_map_rcur_handle_left(d);
  // One pixel above the handle, to suit the exclusive test below: with h 9 and the cursor's top at
  // 50, top is 45 and rows 46 to 54 hit, nine in all.
  const int top = wed_d_map_get_rcur_top(d) - h / 2 - 1;
  return strictly(x, left, left + w + 1) && strictly(y, top, top + h + 1);
}

int info_object(wed_dsp_inst* d, int x, int y) {
  static constexpr struct {
    int rect;
    int object;
  } kOrder[] = {
      {WED_INFO_LEFT_ARROW, WED_OBJ_LEFT_ARROW}, {WED_INFO_RIGHT_ARROW, WED_OBJ_RIGHT_ARROW},
      {WED_INFO_REF_LABEL, WED_OBJ_REF_LABEL},   {WED_INFO_REF_VALUE, WED_OBJ_REF_VALUE},
      {WED_INFO_TIME_LABEL, WED_OBJ_TIME_LABEL}, {WED_INFO_TIME_VALUE, WED_OBJ_TIME_VALUE},
      {WED_INFO_INT_LABEL, WED_OBJ_INTERVAL},    {WED_INFO_INT_VALUE, WED_OBJ_INTERVAL},
  };
  const POINT p{x, y};
  // The first rectangle holding the point wins; PtInRect leaves out the right and bottom edges.
  for (const auto& e : kOrder)
    if (PtInRect(&d->info_rect[e.rect], p)) return e.object;
  return WED_OBJ_NONE;
}

bool on_scale(wed_dsp_inst* d, int x, int y) {
  return inside(x, wed_d_map_get_wdsp_left(d), wed_d_map_get_wdsp_right(d)) && wed_d_map_get_sdsp_top(d) <= y &&
         y < wed_d_map_get_sdsp_bottom(d);
}

}  // namespace

// Returns 1 and fills time and extra on a hit; otherwise returns 0 and leaves both untouched.
int wed_d_map_is_marker_at_ptr(wed_dsp_inst* d, POINT point, int kind, sca_time* time, sca_time* extra) {
  if (!WED_MUST(d != WED_NULL_INST, kUnit) || !WED_MUST(d->db_id != WED_NULL_INST, kUnit)) return 0;
  if (d->scf_handle == WED_NULL_SCF || !wed_d_read_begin(d, d->scf_handle)) return 0;
  int top = 0, bottom = 0, h = 0, w = 0;
  wed_d_mark_get_marker_rect_limit(d, &top, &bottom);
  wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, &h, &w);
  int result = 0;
  sca_time m = d->start_time, second = 0;
  int found = 0;
  // A marker right at the document's start is looked up directly, and only when the view begins
  // there; the others come from the forward search.
  if (d->start_time == wed_d_doc_start(d) && sca_find_marker(d->scf_handle, kind, m, &second) == SCA_OK) found = 1;
  if (!found) sca_find_next_marker(d->scf_handle, kind, d->start_time, &m, &second, &found);
  // Markers are visited in time order, so the first one at or past the view's end finishes the
  // search. Where two handles overlap, the earlier marker is reported.
  while (found && m < d->end_time) {
    if (on_marker(d, point, m, top, bottom, w)) {
      *time = m;
      *extra = second;
      result = 1;
      break;
    }
    sca_find_next_marker(d->scf_handle, kind, m, &m, &second, &found);
  }
  // Every path after a successful read begin passes here, so the loop leaves by break and not by
  // return.
  wed_d_read_end(d, d->scf_handle);
  return result;
}

int wed_d_map_winxy_to_object(wed_dsp_inst* d, int x, int y, int* selected) {
  *selected = 0;
  if (!WED_MUST(d != WED_NULL_INST, kUnit) || d->db_id == WED_NULL_INST) return WED_OBJ_NONE;
  int object = WED_OBJ_NONE;
  sca_time marker_time = 0, extra = 0;
  int top = 0, bottom = 0;
  wed_d_mark_get_marker_rect_limit(d, &top, &bottom);
  // The area is checked first, so a point outside it costs no file search.
  if (inside(x, wed_d_map_get_wdsp_left(d), wed_d_map_get_wdsp_right(d)) && inside(y, top, bottom) &&
      wed_d_map_is_marker_at_ptr(d, POINT{x, y}, SCA_MARKER_SEPARATOR, &marker_time, &extra))
    object = WED_OBJ_SEPARATOR;
  if (object == WED_OBJ_NONE) object = waveform_object(d, x, y);
  if (object == WED_OBJ_NONE) object = column_object(d, x, y);
  if (object == WED_OBJ_NONE && on_ref_handle(d, x, y)) object = WED_OBJ_REF_HANDLE;
  if (object == WED_OBJ_NONE) object = info_object(d, x, y);
  if (object == WED_OBJ_NONE && on_scale(d, x, y)) object = WED_OBJ_SCALE;
  // Without a window that has a control id there is no selection to ask about, and selected stays
  // 0.
  if (d->window == nullptr || wed_c_inst_get_ctrl_id(d->window) == nullptr) return object;
  sca_time unsnapped = 0, snapped = 0;
  wed_d_map_find_time_in_window(d, x, &unsnapped, 0);
  // A separator is tested at its own time, since the pointer may be up to half a handle's width
  // away from it.
  if (object == WED_OBJ_SEPARATOR)
    snapped = marker_time;
  else
    wed_d_map_find_time_in_window(d, x, &snapped, wed_b_env_get_snap_grid(d->db_id));
  const int row = wed_d_map_find_row_in_window(d, y);
  if (row < WED_MAX_DISPLAY_ROW) *selected = wed_b_sel_is_object_sel(d->window, object, row, snapped, unsnapped);
  return object;
}
