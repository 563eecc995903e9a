// The highlight of the text that Find or Replace matched: the match is
// brought into view and its rectangle inverted (drawing it again removes
// it); the same rectangle places the replace confirmation away from it.

#include <algorithm>

#include "wedw/wedc_dlg_internal.h"

namespace {

// Turns the last find result into a rectangle and inverts it on the screen. The result's kind
// picks the horizontal extent: 1 to 3 the name column, 4 to 6 a time-dependent place in the
// waveform area, 7 the type column. The drawing method scrolls the match into view before it asks
// for the rectangle, because the coordinates follow the scroll position.
bool has_time(int kind) { return kind >= 4 && kind <= 6; }

}  // namespace

void wed_d_sel_calc_replace_rect(wed_dsp_inst* dsp_id, RECT* rect) {
  if (!WED_MUST(dsp_id != nullptr, "wedd_find.cpp")) return;
  const wed_db_id db_id = dsp_id->db_id;
  const int row = wed_b_find_get_last_found_row(db_id);
  rect->top = wed_d_map_find_y_coord(dsp_id, row) + wed_d_map_get_row_spacing(dsp_id);
  rect->bottom = rect->top + dsp_id->char_height;
  const int kind = wed_b_find_get_last_found_type(db_id);
  char name[WED_NAME_SIZE] = "";
  wed_b_find_get_found_name(db_id, name, sizeof name);
  if (kind >= 1 && kind <= 3) {
    rect->left = wed_d_map_get_ndsp_left(dsp_id);
    rect->right = rect->left + wed_d_obj_get_string_width(dsp_id, name);
  } else if (has_time(kind)) {
    char bare[WED_NAME_SIZE] = "";
    wed_u_gen_remove_hrw_from_alias(name, bare);
    sca_time start = 0, shown = 0;
    wed_b_find_get_int_start(db_id, &start);
    wed_d_map_get_dsp_start_time(dsp_id, &shown);
    // A value that began before the view is placed from the view's start: with start 50 and shown
    // 80, x is the column of time 80.
    const sca_time from = std::max(start, shown);
    const int x = wed_d_map_find_x_coord(dsp_id, &from);
    rect->left = std::max(x, wed_d_map_get_wdsp_left(dsp_id));
    rect->right = std::min(x + wed_d_obj_get_string_width(dsp_id, bare), wed_d_map_get_wdsp_right(dsp_id));
  } else if (kind == 7) {
    rect->left = wed_d_map_get_tdsp_left(dsp_id);
    rect->right = wed_d_map_get_tdsp_right(dsp_id);
  }
}

void wed_d_sel_draw_replace_text(wed_dsp_inst* dsp_id) {
  if (!WED_MUST(dsp_id != nullptr, "wedd_find.cpp")) return;
  const wed_db_id db_id = dsp_id->db_id;
  bool moved = false;
  if (wed_d_map_set_dsp_at_row(dsp_id, wed_b_find_get_last_found_row(db_id))) {
    moved = true;
    wed_d_map_set_vscroll_bar(dsp_id);
  }
  const int kind = wed_b_find_get_last_found_type(db_id);
  if (has_time(kind)) {
    sca_time t = 0, start = 0, end = 0;
    wed_b_find_get_last_found_time(db_id, &t);
    wed_d_map_get_dsp_start_time(dsp_id, &start);
    wed_d_map_get_dsp_end_time(dsp_id, &end);
    if (t < start || t > end) {
      wed_d_map_set_dsp_at_time(dsp_id, &t);
      wed_d_map_set_hscroll_bar(dsp_id);
      moved = true;
    }
  }
  // Zeroed because a kind outside 1 to 7 sets neither left nor right; the rectangle then has no
  // width and nothing is inverted.
  RECT rect{};
  wed_d_sel_calc_replace_rect(dsp_id, &rect);
  // Painting comes before the inversion, which it would otherwise cover. With the match already in
  // view there is no repaint.
  if (moved) wed_d_draw_paint(dsp_id, WED_PAINT_ALL);
  InvertRect(dsp_id->hdc, &rect);
}
