// Syntax colours of the text windows: colour rows and colour states kept up
// to date for every display of a document, and the background computation
// of the states by the document's one timer.

#include <algorithm>
#include <cstring>

#include "genlib/ge_ui.h"
#include "tedw/dsp/tedd_color.h"
#include "tedw/dsp/tedd_internal.h"
#include "tedw/teds.h"

// Colour states belong to the document, while each display holds a table of colour rows whose row
// 0 stands for the top line of its view, log_win_ref.line. An edit turns its paint type into a
// line range, has the states recomputed for it and starts the timer for the rest; refilling the
// visible rows is a separate step for each display sharing the document. Scrolling shifts the rows
// still in view and refills the uncovered ones. Row refills here all end in
// ted_s_tkpr_fill_color_table, so the view must already be moved when they run.
#define TED_UNIT "teddsynt"

namespace {

std::uint64_t rows_filled = 0;

// Computes the states through the last line in one blocking call; used when no timer can be had.
void fill_all(ted_doc_id db) { ted_s_tkpr_set_color_states(db, ted_b_get_max_lines(db)); }

}  // namespace

std::uint64_t ted_d_draw_get_rows_filled() { return rows_filled; }

// Fills table rows from row onward with lines first to last. Both ends must lie within the
// document and be in order, or the call asserts and fills nothing.
void ted_s_tkpr_fill_color_table(ted_dsp_id dsp, std::int32_t first, std::int32_t last, std::int32_t row) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || d->color_table.empty()) return;
  if (first > last) return ted_u_err_assert("start_line <= end_line", TED_UNIT, __LINE__);
  if (last > ted_b_get_max_lines(d->db_id))
    return ted_u_err_assert("end_line <= ted_b_get_max_lines(dsp->db_id)", TED_UNIT, __LINE__);
  // Rows beyond the table are not filled.
  if (row < 0 || row >= d->color_rows) return;
  // Cuts the range to the rows left below row: with 40 rows, row 5 and first 100, last is at most
  // 134.
  last = std::min(last, first + (d->color_rows - 1 - row));
  const int syntax = d->syntax_coloring != 0 && ted_b_get_color_scheme(d->db_id) != nullptr ? 1 : 0;
  ted_s_tkpr_fill_rows(d->db_id, syntax, d->tab_space, first, last,
                       &d->color_table[static_cast<std::size_t>(row) * d->color_columns], d->color_columns);
  rows_filled += static_cast<std::uint64_t>(last - first + 1);
}

// Clips the range to the view, so lines outside it cost nothing. With top 50, a range starting at
// 53 fills from row 3.
void ted_d_draw_update_syntax_colors(ted_dsp_id dsp, std::int32_t first, std::int32_t last) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || d->color_table.empty()) return;
  const std::int32_t top = d->log_win_ref.line;
  const std::int32_t visible = ted_d_draw_get_last_visible_line(dsp);
  const std::int32_t start = std::max(first, top);
  const std::int32_t end = std::min(last, visible);
  if (start <= visible && end >= top && start <= end)
    ted_s_tkpr_fill_color_table(dsp, start, end, start - top);
}

// Expects the scroll to have moved the view already and its update region to be still pending,
// since the height of that region tells how many lines were uncovered.
void ted_d_draw_update_syntax_colors_on_up_down_scroll(ted_dsp_id dsp, int type) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  if (type != TED_PAINT_SCROLL_UP && type != TED_PAINT_SCROLL_DOWN) {
    TED_MUST(0, TED_MUST_DISPLAY);
    return;
  }
  RECT update{};
  GetUpdateRect(d->hwnd, &update, FALSE);
  ted_point a{}, b{};
  ted_d_map_phy_to_log_window(dsp, POINT{update.left, update.top}, &a);
  ted_d_map_phy_to_log_window(dsp, POINT{update.left, update.bottom}, &b);
  const std::int32_t n = b.line - a.line;
  const std::int32_t top = d->log_win_ref.line;
  const std::int32_t visible = ted_d_draw_get_last_visible_line(dsp);
  std::int32_t start = top, end = visible;
  const std::size_t columns = static_cast<std::size_t>(d->color_columns);
  if (n <= 2 && !d->color_table.empty()) {
    unsigned char* table = d->color_table.data();
    if (type == TED_PAINT_SCROLL_DOWN) {
      start = visible - n;
      end = visible;
      if (d->color_rows > n)
        std::memmove(table, table + n * columns, static_cast<std::size_t>(d->color_rows - n) * columns);
    } else {
      start = top;
      end = top + n;
      if (d->color_rows > n)
        std::memmove(table + n * columns, table, static_cast<std::size_t>(d->color_rows - n) * columns);
    }
  }
  start = std::max(start, 1);
  end = std::min(end, ted_b_get_max_lines(d->db_id));
  if (start <= end) ted_s_tkpr_fill_color_table(dsp, start, end, std::max(0, start - top));
}

void ted_d_draw_update_syntax_colors_for_all_shared(ted_dsp_id dsp, std::int32_t first, std::int32_t last,
                                                    int type) {
  for (ted_dsp_id id : ted_d_shared(dsp)) {
    ted_dsp_inst* d = ted_d_dsp(id);
    switch (type) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 7:
      case 17:
      case 18:
      case 27: {
        const std::int32_t lines = ted_b_get_max_lines(d->db_id);
        // An edit made in one window can leave another's top line past the end of the document, so
        // the view is pulled back before its rows are filled.
        if (d->log_win_ref.line > lines) ted_d_map_set_log_win_ref(id, ted_point{d->log_win_ref.col, lines});
        ted_d_draw_update_syntax_colors(id, first, ted_d_draw_get_last_visible_line(id));
        break;
      }
      case 16:
        // Only this type trusts last; the types above may shift or recolour everything below
        // first, so they refill to the bottom of each view.
        ted_d_draw_update_syntax_colors(id, first, last);
        break;
      default:
        TED_MUST(0, TED_MUST_DISPLAY);
        return;
    }
  }
}

void ted_d_draw_update_syntax_color_states(ted_dsp_id dsp, int reason) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || ted_s_tkpr_color_states_are_valid(d->db_id) != 0) return;
  switch (reason) {
    case 0:
    case 3:
    case 7:
    case 19:
    case 23:
    case 24:
    case 27:
      break;
    default:
      return;
  }
  const std::int32_t visible = ted_d_draw_get_last_visible_line(dsp);
  // The hourglass is shown only when the uncomputed region begins above the bottom of the view.
  const bool busy = ted_b_get_color_state_region_start(d->db_id) < visible;
  if (busy) ge_set_hourglass();
  ted_s_tkpr_set_color_states(d->db_id, visible);
  if (busy) ge_unset_hourglass();
}

// On an early return first and last are left untouched, so the caller must have set them.
// Otherwise last receives the line returned by the state computation, not simply the end of the
// edit.
void ted_d_draw_update_syntax_color_states_on_edit(ted_dsp_id dsp, std::int32_t* first, std::int32_t* last,
                                                   int type) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  const ted_doc_id db = d->db_id;
  const std::int32_t visible = ted_d_draw_get_last_visible_line_in_all_shared(dsp);
  ted_point anchor{}, prev{};
  ted_b_get_anchor_point(db, &anchor);
  ted_b_get_prev_anchor_point(db, &prev);
  std::int32_t f = 1, l = 1;
  switch (type) {
    case 1:
    case 2:
      f = 1;
      l = ted_b_get_max_lines(db);
      break;
    case 4:
      f = anchor.line;
      l = anchor.line + 1;
      break;
    case 5:
      f = prev.line;
      l = anchor.line + 1;
      break;
    case 16:
    case 18:
      f = l = anchor.line;
      break;
    case 17:
      f = anchor.line - 1;
      l = anchor.line + 1;
      break;
    default:
      TED_MUST(0, TED_MUST_DISPLAY);
      return;
  }
  f = std::max(1, f);
  l = std::max(f, std::min(l, ted_b_get_max_lines(db)));
  *first = f;
  *last = ted_s_tkpr_set_color_states_on_edit(db, f, l, visible);
  ted_d_draw_start_syntax_color_timer(dsp);
}

int ted_d_draw_syntax_timer_is_on(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->syntax_timer_on : 0;
}

void ted_d_draw_start_syntax_color_timer(ted_dsp_id dsp) {
  ted_dsp_inst* self = ted_d_dsp(dsp);
  if (self == nullptr || ted_s_tkpr_color_states_are_valid(self->db_id) != 0) return;
  // One timer serves all displays of the document, so a running one in any of them is enough.
  for (ted_dsp_id id : ted_d_shared(dsp))
    if (ted_d_dsp(id)->syntax_timer_on != 0) return;
  if (SetTimer(self->hwnd, TED_SYNTAX_TIMER, TED_SYNTAX_TIMER_PERIOD, nullptr) != 0)
    self->syntax_timer_on = 1;
  else
    fill_all(self->db_id);
}

// The timer may belong to another window than the caller's, hence the search through all sharing
// displays.
void ted_d_draw_kill_syntax_color_timer(ted_dsp_id dsp) {
  for (ted_dsp_id id : ted_d_shared(dsp)) {
    ted_dsp_inst* d = ted_d_dsp(id);
    if (d->syntax_timer_on == 0) continue;
    KillTimer(d->hwnd, TED_SYNTAX_TIMER);
    d->syntax_timer_on = 0;
  }
}

void ted_d_draw_syntax_color_timer(ted_dsp_id dsp, int finish) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  const ted_doc_id db = d->db_id;
  // With finish set the target is the whole document; otherwise work proceeds in steps from where
  // the states stop being computed.
  std::int32_t target =
      finish != 0 ? ted_b_get_max_lines(db) : ted_b_get_color_state_region_start(db) + TED_SYNTAX_STEP;
  for (;;) {
    ted_s_tkpr_set_color_states(db, target);
    if (ted_s_tkpr_color_states_are_valid(db) != 0) {
      ted_d_draw_kill_syntax_color_timer(dsp);
      return;
    }
    target += TED_SYNTAX_STEP;
    MSG m;
    // The waiting message stays in the queue for the main loop. The timer keeps running, so a
    // later tick resumes from the region start.
    if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) != 0) return;
  }
}
