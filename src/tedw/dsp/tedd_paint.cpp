// Painting the text windows: the module's start and end, WM_PAINT, the
// background, the invalidation and redisplay that each paint request of
// the editor's commands asks for, across every window of a document.
//
// Before each request the colour states are brought up to date (after an
// edit, for the lines it touched and those whose start state changed); a
// row holds the classes of the first 2048 screen columns, and the drawing
// of a longer line takes the last class for the rest, so that such a line
// is never seen as a stale row.

#include <algorithm>
#include <cstring>

#include "clrw/clr.h"
#include "tedw/dsp/tedd_color.h"
#include "tedw/dsp/tedd_internal.h"

#define TED_UNIT "teddpain"

void ted_d_draw_list_reset();

namespace {

COLORREF back_color = RGB(255, 255, 255);
HBRUSH back_brush = nullptr;

void replace_brush(COLORREF color) {
  if (back_brush != nullptr) DeleteObject(back_brush);
  back_brush = CreateSolidBrush(color);
}

// The whole-window redisplay of paint types 0, 21 and 22.
void do_all(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  ted_d_draw_update_syntax_colors(dsp, 1, ted_d_draw_get_last_visible_line(dsp));
  ++d->full_paints;
  ted_d_draw_invalidate_window(dsp, nullptr);
  ted_d_draw_update_window(dsp);
}

// The vertical page step's redisplay: every visible row's colours refilled,
// and what the step invalidated painted (the rows the pages share were
// moved by the step and keep their pixels).
void do_page(ted_dsp_id dsp) {
  ted_d_draw_update_syntax_colors(dsp, 1, ted_d_draw_get_last_visible_line(dsp));
  ted_d_draw_update_window(dsp);
}

// The edit redisplay: the changed lines' colour rows refilled and the lines
// repainted in every window of the document.
void do_edit(ted_dsp_id dsp, std::int32_t first, std::int32_t last, int type) {
  for (ted_dsp_id id : ted_d_shared(dsp))
    ted_d_draw_update_syntax_colors(id, first,
                                    ted_d_dsp(id)->log_win_ref.line + ted_d_dsp(id)->log_win_size.line);
  ted_d_draw_invalidate_all_shared(dsp, first, last, type);
  ted_d_draw_update_all_shared(dsp);
}

// The shared redisplay: every window of the document repainted whole.
void do_all_shared(ted_dsp_id dsp, int type) {
  for (ted_dsp_id id : ted_d_shared(dsp)) {
    ted_d_draw_update_syntax_colors(id, 1, ted_d_draw_get_last_visible_line(id));
    ++ted_d_dsp(id)->full_paints;
  }
  ted_d_draw_invalidate_all_shared(dsp, 1, ted_b_get_max_lines(ted_d_draw_get_db_id(dsp)), type);
  ted_d_draw_update_all_shared(dsp);
}

// The lines between two points (the selection feedback repaints them), in
// every window of the document: each draws the document's selection, so
// the others follow a drag in one of them as it goes.
void do_lines(ted_dsp_id dsp, ted_point a, ted_point b) {
  ted_log_rect r{1, std::max(a.line, b.line), ted_b_get_max_col(ted_d_draw_get_db_id(dsp)),
                 std::min(a.line, b.line)};
  if (r.bottom < 1) r.bottom = 1;
  if (r.top < 1) r.top = r.bottom;
  for (ted_dsp_id id : ted_d_shared(dsp)) ted_d_draw_invalidate_window(id, &r);
  ted_d_draw_update_all_shared(dsp);
}

}  // namespace

void ted_d_draw_init() {
  ted_d_draw_list_reset();
  back_color = clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND);
  replace_brush(back_color);
  ted_d_text_init();
}

void ted_d_draw_end() {
  if (back_brush != nullptr) DeleteObject(back_brush);
  back_brush = nullptr;
  ted_d_draw_list_reset();
  ted_d_text_end();
}

void ted_d_draw_update_window(ted_dsp_id dsp) {
  if (const ted_dsp_inst* d = ted_d_dsp(dsp)) UpdateWindow(d->hwnd);
}

void ted_d_draw_update_all_shared(ted_dsp_id dsp) {
  for (ted_dsp_id id : ted_d_shared(dsp)) ted_d_draw_update_window(id);
}

void ted_d_draw_invalidate_window(ted_dsp_id dsp, const ted_log_rect* rect) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  if (rect == nullptr) {
    InvalidateRect(d->hwnd, nullptr, TRUE);
    return;
  }
  const std::int32_t top = d->log_win_ref.line, bottom = top + d->log_win_size.line;
  if (rect->top < top || rect->bottom > bottom) return;
  ted_log_rect r = *rect;
  r.bottom = std::max(r.bottom, top);
  r.top = std::min(r.top, bottom);
  RECT px{};
  ted_d_map_log_to_phy_rect(dsp, &r, &px);
  // The rows run the whole width of the text area, from the margin on.
  px.left = TED_MARGIN_WIDTH;
  px.right = d->phy_win_size.x;
  InvalidateRect(d->hwnd, &px, TRUE);
}

void ted_d_draw_invalidate_all_shared(ted_dsp_id dsp, std::int32_t first, std::int32_t last, int type) {
  for (ted_dsp_id id : ted_d_shared(dsp)) {
    const ted_dsp_inst* d = ted_d_dsp(id);
    const std::int32_t top = d->log_win_ref.line, bottom = top + d->log_win_size.line;
    switch (type) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 7:
      case 27:
        ted_d_draw_invalidate_window(id, nullptr);
        break;
      case 16:
        if (last >= top && first <= bottom) {
          const ted_log_rect r{0, last, ted_b_get_max_col(d->db_id), first};
          ted_d_draw_invalidate_window(id, &r);
        }
        break;
      case 17:
      case 18:
        if (last >= top && first <= bottom) {
          const ted_log_rect r{0, bottom, ted_b_get_max_col(d->db_id), first};
          ted_d_draw_invalidate_window(id, &r);
        }
        break;
      default:
        TED_MUST(0, TED_MUST_DISPLAY);
        return;
    }
  }
}

int ted_d_draw_paint_all(ted_dsp_id dsp, const ted_log_rect* rect) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 1;
  const std::int32_t first = std::max(d->log_win_ref.line, rect->bottom);
  const std::int32_t last =
      std::min({rect->top, d->log_win_ref.line + d->log_win_size.line, ted_d_lines(*d)});
  std::vector<char> expanded(static_cast<std::size_t>(4001 + d->tab_space + 1));
  int ok = 1;
  for (std::int32_t line = first; line <= last && ok != 0; ++line) {
    const char* text = ted_b_get_line(d->db_id, static_cast<std::uint32_t>(line));
    if (!TED_MUST(text != nullptr, TED_MUST_DISPLAY)) continue;
    const int length = ted_d_map_tab_expand(dsp, text, expanded.data());
    const int skip = length < d->log_win_ref.col - 1 ? -1 : d->log_win_ref.col - 1;
    ok = ted_d_text_draw_text(dsp, expanded.data(), skip, ted_point{d->log_win_ref.col, line});
  }
  if (ok != 0) {
    ted_d_map_set_hscroll_bar(dsp);
    ted_d_map_set_vscroll_bar(dsp);
  }
  return ok;
}

void ted_d_draw_process_paint_msg(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  PAINTSTRUCT ps{};
  BeginPaint(d->hwnd, &ps);
  int ok = 1;
  FillRect(d->hdc, &ps.rcPaint, back_brush);
  if (IsIconic(d->hwnd) == 0 && d->ok_to_draw != 0) {
    ted_log_rect r{};
    ted_d_map_phy_to_log_rect(dsp, &ps.rcPaint, &r);
    ok = ted_d_draw_paint_all(dsp, &r);
  }
  EndPaint(d->hwnd, &ps);
  // A stale colour row: the rows are refilled and the window painted once
  // more (the refill makes every row current, so this does not repeat).
  static int refilling = 0;
  if (ok == 0 && refilling == 0) {
    refilling = 1;
    ted_d_draw_paint(dsp, TED_PAINT_ALL);
    refilling = 0;
  }
}

void ted_d_draw_paint(ted_dsp_id dsp, int type) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  ted_point anchor{}, prev_anchor{}, free_pt{}, prev_free{};
  ted_b_get_anchor_point(d->db_id, &anchor);
  ted_b_get_prev_anchor_point(d->db_id, &prev_anchor);
  ted_b_get_free_point(d->db_id, &free_pt);
  ted_b_get_prev_free_point(d->db_id, &prev_free);
  const std::int32_t lines = ted_d_lines(*d);
  // The colour states: recomputed for an edit, else brought up to the last
  // visible line.  An edit whose colours reach past its own lines repaints
  // down to where they stop.
  std::int32_t color_first = 0, color_last = 0;
  switch (type) {
    case TED_PAINT_LOAD:
    case TED_PAINT_REPLACE_ALL:
    case TED_PAINT_CUT:
    case TED_PAINT_PASTE:
    case TED_PAINT_CHAR:
    case TED_PAINT_CR:
    case TED_PAINT_JOIN:
      ted_d_draw_update_syntax_color_states_on_edit(dsp, &color_first, &color_last, type);
      break;
    default:
      ted_d_draw_update_syntax_color_states(dsp, type);
      break;
  }
  switch (type) {
    case TED_PAINT_PAGE_DOWN:
    case TED_PAINT_PAGE_UP:
      do_page(dsp);
      break;
    case TED_PAINT_ALL:
    case TED_PAINT_PAGE_LEFT:
    case TED_PAINT_PAGE_RIGHT:
      do_all(dsp);
      break;
    case TED_PAINT_LOAD:
    case TED_PAINT_REPLACE_ALL:
      do_edit(dsp, 1, lines, type);
      break;
    case TED_PAINT_UNDO:
    case TED_PAINT_DRAG_DROP:
    case TED_PAINT_SHARED:
      do_all_shared(dsp, type);
      break;
    case TED_PAINT_CUT:
      do_edit(dsp, anchor.line, anchor.line + 1, type);
      break;
    case TED_PAINT_PASTE:
      do_edit(dsp, std::min(prev_anchor.line, anchor.line), anchor.line + 1, type);
      break;
    case TED_PAINT_CHAR:
      if (color_last > anchor.line)
        do_edit(dsp, anchor.line, color_last, TED_PAINT_CR);
      else
        do_edit(dsp, anchor.line, anchor.line, type);
      break;
    case TED_PAINT_CR:
      ted_d_draw_update_logical_coordinates(dsp, anchor.line, 1);
      do_edit(dsp, anchor.line - 1, anchor.line + 1, type);
      break;
    case TED_PAINT_JOIN:
      ted_d_draw_update_logical_coordinates(dsp, anchor.line, -1);
      do_edit(dsp, anchor.line, anchor.line, type);
      break;
    // Selection feedback: the lines whose highlight changed are repainted.
    case TED_PAINT_SEL_MOVED:
    case TED_PAINT_WORD_MOVED:
    case TED_PAINT_LINE_MOVED:
      do_lines(dsp, prev_free.line != 0 ? prev_free : anchor, free_pt.line != 0 ? free_pt : anchor);
      break;
    case TED_PAINT_SEL_REMOVED:
    case TED_PAINT_SEL_SHOWN:
    case TED_PAINT_AREA_REMOVED:
    case TED_PAINT_AREA_SHOWN:
      do_lines(dsp, anchor, free_pt.line != 0 ? free_pt : anchor);
      break;
    case TED_PAINT_AREA_MOVED: {
      const ted_point lo{0, std::min({anchor.line, prev_free.line != 0 ? prev_free.line : anchor.line,
                                      free_pt.line != 0 ? free_pt.line : anchor.line})};
      const ted_point hi{0, std::max({anchor.line, prev_free.line, free_pt.line})};
      do_lines(dsp, lo, hi);
      break;
    }
    case TED_PAINT_SCROLL_UP:
    case TED_PAINT_SCROLL_DOWN:
      ted_d_draw_update_syntax_colors_on_up_down_scroll(dsp, type);
      ted_d_draw_update_window(dsp);
      break;
    case TED_PAINT_SCROLL_LEFT:
    case TED_PAINT_SCROLL_RIGHT:
      ted_d_draw_update_window(dsp);
      break;
    default:
      TED_MUST(0, TED_MUST_DISPLAY);
      break;
  }
}

void ted_d_draw_set_back_color(ted_dsp_id dsp, COLORREF color) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  back_color = color;
  SetBkColor(d->hdc, color);
  replace_brush(color);
}

void ted_d_draw_color_change(ted_dsp_id dsp, int repaint) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  ted_d_draw_set_back_color(dsp, clr_c_sys_get_color(d->hdc, CLR_WINDOW_BACKGROUND));
  if (repaint != 0) ted_d_draw_paint(dsp, TED_PAINT_ALL);
}

void ted_d_draw_update_logical_coordinates(ted_dsp_id dsp, std::int32_t line, int delta) {
  const ted_dsp_inst* self = ted_d_dsp(dsp);
  if (self == nullptr) return;
  const std::int32_t lines = ted_d_lines(*self);
  for (ted_dsp_id id : ted_d_shared(dsp)) {
    if (id == dsp) continue;
    ted_dsp_inst* d = ted_d_dsp(id);
    if (d->log_win_ref.line > line)
      d->log_win_ref.line = std::max(1, std::min(d->log_win_ref.line + delta, lines));
  }
}
