// Showing a found text in the text window: the match selected, or only the
// caret placed, and brought into view.

#include <cstring>
#include <vector>

#include "tedw/win/tedc_more.h"

#define TED_UNIT "tedcfind"

void ted_c_find_show_and_validate_anchor(HWND window, std::int32_t line, std::int32_t column,
                                         std::int32_t end_column) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const ted_doc_id db = r->db_id;
  const int mode = ted_b_get_insert_mode(db);
  if (mode == 1 || mode == 2)
    ted_c_text_remove_selection(window);
  else if (mode != 0)
    TED_MUST(0, TED_MUST_GENERAL);
  if (end_column != 0) {
    HideCaret(window);
    const ted_point a{column, line};
    ted_b_set_anchor_point(db, &a);
    ted_w_wgt_pos_paint(r->gadgets);
    ted_b_set_prev_free_point(db, &a);
    const ted_point f{end_column, line};
    ted_b_set_free_point(db, &f);
    ted_b_set_insert_mode(db, 1);
    ted_d_draw_paint(r->dsp_id, TED_PAINT_SEL_SHOWN);
    ted_d_map_do_scroll(r->dsp_id, ted_point{1, line}, 1);
    ted_d_map_do_scroll(r->dsp_id, f, 1);
    ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
    return;
  }
  // A column beyond the line's end (its width with tabs expanded, plus one)
  // becomes 1.
  const char* text = ted_b_get_line(db, static_cast<std::uint32_t>(line));
  std::vector<char> expanded(static_cast<std::size_t>(4001 + 17 + 1));
  const int width = text != nullptr ? ted_d_map_tab_expand(r->dsp_id, text, expanded.data()) : 0;
  if (column > width + 1) column = 1;
  const ted_point a{column, line};
  ted_b_set_anchor_point(db, &a);
  ted_w_wgt_pos_paint(r->gadgets);
  ted_b_reset_free_point(db);
  ted_b_set_insert_mode(db, 0);
  ted_d_map_do_scroll(r->dsp_id, a, 1);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
  if (GetFocus() == window) ted_d_text_display_cursor(r->dsp_id);
}
