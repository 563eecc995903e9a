// A locate request of another tool: the signal a message points to is
// found on its row, selected with the message's time interval (or whole,
// or with the reference cursor moved to its time), brought into view and
// the window repainted.

#include <algorithm>

#include "msgw/msg_id.h"
#include "wedw/wedc_internal.h"

namespace {

// Joins three 16-bit words, lowest first: {2, 1, 0} gives 2 + 65536 = 65538. The upper words are
// widened before the shift, since shifting by 32 would overflow an int.
sca_time time_of(const msg_time48& t) {
  return t.word[0] | (sca_time{t.word[1]} << 16) | (sca_time{t.word[2]} << 32);
}

// The channel number is tried first, as a node and then as types 2, 4, 5 and 3, in that order; the
// first hit wins. The name is used only when the channel is 0 or matched nothing.
bool find_row(wed_db_id db, sca_handle h, const msg_location& l, int* row) {
  if (l.channel != 0) {
    if (wed_b_dsp_find_signal(db, h, WED_NODE_ITEM, l.channel, row, 0)) return true;
    for (int type : {2, 4, 5, 3})
      if (wed_b_dsp_find_signal(db, h, type, l.channel, row, 1)) return true;
  }
  return l.node_name[0] != '\0' && wed_b_dsp_find_signal_by_name(db, h, l.node_name, row) != 0;
}

}  // namespace

LRESULT wed_c_qls_locate(HWND window, LPARAM lparam) {
  const auto* l = reinterpret_cast<const msg_location*>(lparam);
  const wed_db_id db = wed_c_inst_get_db_id(window);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (l == nullptr || db == WED_NULL_INST || d == nullptr || h == WED_NULL_SCF) return 0;
  int row = 1;
  bool found = false;
  if (wed_request_read_scf(db, h, 0) == 1) {
    found = find_row(db, h, *l, &row);
    wed_end_request_read_scf(db, h, 0);
  }
  const sca_time from = time_of(l->start_time), to = time_of(l->end_time);
  const bool names_nothing = l->channel == 0 && l->node_name[0] == '\0' && from == to;
  // A failed search leaves here before anything is cleared, so the user's selection stays. A
  // message with no channel, no name and equal times is still served, as a plain move to a time.
  if (!found && !names_nothing) return 0;
  if (!found) row = 1;
  wed_d_sel_clear_selection(d, 1);
  wed_b_sel_clear_selection(db);
  wed_b_asel_clear_area(db);
  sca_time doc_start = 0, doc_end = 0;
  wed_b_inst_get_start_time(db, &doc_start);
  wed_b_inst_get_end_time(db, &doc_end);
  const sca_time start = std::max(doc_start, from), end = std::min(doc_end, to);
  // The order of the raw times chooses the action: 100 to 300 selects that interval, 300 to 100
  // selects the whole signal by its name, and 300 to 300 moves the reference cursor.
  if (from < to) {
    wed_b_asel_set_start_row(db, row);
    wed_b_asel_set_end_row(db, row);
    wed_b_asel_set_start_time(db, start);
    wed_b_asel_set_end_time(db, end);
    wed_b_asel_set_obj_type(db, WED_OBJ_NODE_WAVE);
    wed_b_sel_set_objects(db, h);
    wed_b_inst_set_insert_row(db, row);
    // At least one pixel wide: zoom in while the interval is narrower.
    for (;;) {
      sca_time per_pixel = 0;
      wed_d_map_find_time_per_pixel(d, &per_pixel);
      if (end - start >= per_pixel || wed_d_map_under_min_scale(d, &d->scale_time, d->scale_pixel)) break;
      const sca_time before = d->scale_time;
      const int before_pixels = d->scale_pixel;
      wed_c_view_vzoom_in(window, 1);
      // A zoom that changed neither value would change nothing next time either; without this test
      // the loop would not end.
      if (d->scale_time == before && d->scale_pixel == before_pixels) break;
    }
    wed_d_map_set_dsp_at_sel(d);
  } else if (from > to) {
    wed_b_asel_set_start_row(db, row);
    wed_b_asel_set_end_row(db, row);
    wed_b_asel_set_obj_type(db, WED_OBJ_NAME);
    wed_b_sel_set_objects(db, h);
    wed_b_inst_set_insert_row(db, row);
    wed_d_map_set_dsp_at_sel(d);
  } else {
    wed_d_map_set_dsp_at_row(d, row);
    wed_b_inst_set_insert_row(db, row);
    wed_c_view_move_cursor_to_time(window, &start);
  }
  wed_d_map_set_hscroll_bar(d);
  wed_d_map_set_vscroll_bar(d);
  wed_d_draw_paint(d, WED_PAINT_ALL);
  // A request that named only a time returns 0, although the window has moved.
  return found ? 1 : 0;
}
