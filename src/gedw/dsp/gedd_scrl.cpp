// Scrolling: the visible area moves over the sheet by a distance in pixels,
// the window contents move with the platform and only the strip that came
// into view is repainted; sixteen scroll codes, the scroll bars, and the
// auto-scroll timer of a drag.

#include "gedw/dsp/gedd_internal.h"

namespace {

// Width of the grid's label column and height of its label row, in pixels.
constexpr SIZE grid_text_size{24, 7};
// The same id is used to start and to kill the timer; the period is in milliseconds.
constexpr UINT kTimerId = 1;
constexpr UINT kTimerPeriod = 100;

// One auto-scroll timer serves all windows. A nonzero flag means it is running, and timer_window
// remembers its owner, since a timer can only be killed through the window it was set for.
UINT timer_flag = 0;
HWND timer_window = nullptr;
// Whether a window's bar already shows the range 0..limit at pos.  Each
// window keeps its own bar: a range remembered from whichever window set one
// last would leave a window that was resized meanwhile (a maximised window
// restored behind a new one, then maximised again) with a stale bar.
bool bar_shows(HWND hwnd, int bar, std::int32_t limit, std::int32_t pos) {
  int low = 0, high = 0;
  GetScrollRange(hwnd, bar, &low, &high);
  return low == 0 && high == limit && GetScrollPos(hwnd, bar) == pos;
}

RECT client_of(const ged_dsp_inst& p) {
  RECT r{0, 0, 0, 0};
  // A display without a window gets an empty rectangle, so the callers can compute their strips
  // without a check of their own.
  if (p.hwnd != nullptr) GetClientRect(p.hwnd, &r);
  return r;
}

std::int32_t min32(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// Moves the view one step: the platform scroll, the strip, the origin, the
// pointer, the caret and the scroll bar.  dx, dy: the origin's change in
// logical units; the strip to repaint in client coordinates.
void scroll_step(ged_dsp_id d, std::int32_t dx, std::int32_t dy, std::int32_t dp, RECT strip, bool vertical_bar,
                 int scroll) {
  ged_dsp_inst& p = ged_d_inst(d);
  // The caret is removed before the pixels move, or its image would be carried along with them; it
  // is created again once the new origin is in place.
  ged_d_text_destroy_cursor(d);
  RECT client = client_of(p);
  if (scroll != 0 && p.hwnd != nullptr) {
    // The contents move against the view: a falling x origin shifts them right. The logical y axis
    // points up, so a falling y origin shifts them up, a negative distance on the screen.
    if (dx != 0) ScrollWindow(p.hwnd, dx < 0 ? dp : -dp, 0, &client, nullptr);
    else ScrollWindow(p.hwnd, 0, dy < 0 ? -dp : dp, &client, nullptr);
  }
  if (p.hwnd != nullptr) InvalidateRect(p.hwnd, &strip, FALSE);
  ged_dsp_inst& q = ged_d_inst(d);
  // The origin must be changed before UpdateWindow below, because that call paints at once and has
  // to use the new position. The snap pointer moves by the same amount and so keeps its place
  // within the window.
  q.log_origin.x += dx;
  q.log_origin.y += dy;
  q.snap_pointer.x += dx;
  q.snap_pointer.y += dy;
  ged_d_map_set_model_trans(d);
  ged_d_text_create_cursor(d);
  if (scroll != 0 && q.hwnd != nullptr) UpdateWindow(q.hwnd);
  if (vertical_bar) ged_d_scrl_set_vscroll_bar(d);
  else ged_d_scrl_set_hscroll_bar(d);
}

// Labels stay at the window's left and top edges while the contents move. Scrolling right or down
// pulls drawing over them, away from the repainted strip, so their band is invalidated separately.
void invalidate_labels(ged_dsp_id d, RECT band, int scroll) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.grid_flag != 0 && p.hwnd != nullptr) InvalidateRect(p.hwnd, &band, scroll != 0 ? TRUE : FALSE);
}

// A page is a multiple of 8 pixels and at least 8 short of the window, so some of the old view
// stays visible: 605 gives 597, cut to 592.
std::int32_t page_step(std::int32_t extent) { return (extent - 8) & ~7; }

}  // namespace

int ged_d_scrl_left(ged_dsp_id d, std::int32_t pixels, int scroll) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.log_origin.x <= 0 || p.sheet_size.width <= p.log_win_size.width) return 0;
  // The request is limited to what is left before the sheet's edge. The limited step is then
  // converted back to pixels, so the window contents move as far as the origin does. A request too
  // small to make one logical unit returns 0.
  const std::int32_t step = min32(p.log_origin.x, ged_d_map_rel_phy_to_log(d, pixels));
  if (step <= 0) return 0;
  const std::int32_t dp = ged_d_map_rel_log_to_phy(d, step);
  RECT strip = client_of(p);
  strip.left = 0;
  // The old label column moves right along with the contents, so the strip is widened to cover it;
  // the 8 extra pixels overlap the part that was already visible.
  strip.right = dp + 8 + (p.grid_flag != 0 ? grid_text_size.cx : 0);
  scroll_step(d, -step, 0, dp, strip, false, scroll);
  return 1;
}

int ged_d_scrl_right(ged_dsp_id d, std::int32_t pixels, int scroll) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Logical distance between the right edge of the view and that of the sheet; zero or less means
  // there is nothing further to show.
  const std::int32_t room = p.sheet_size.width - p.log_origin.x - p.log_win_size.width;
  if (room <= 0 || p.sheet_size.width <= p.log_win_size.width) return 0;
  const std::int32_t step = min32(room, ged_d_map_rel_phy_to_log(d, pixels));
  if (step <= 0) return 0;
  const std::int32_t dp = ged_d_map_rel_log_to_phy(d, step);
  RECT client = client_of(p);
  RECT strip = client;
  strip.left = client.right - dp - 8;
  scroll_step(d, step, 0, dp, strip, false, scroll);
  invalidate_labels(d, RECT{0, client.top, grid_text_size.cx, client.bottom}, scroll);
  return 1;
}

int ged_d_scrl_down(ged_dsp_id d, std::int32_t pixels, int scroll) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.log_origin.y <= 0 || p.sheet_size.height <= p.log_win_size.height) return 0;
  // Down means towards y 0 of the sheet, so the distance left is the origin itself and the new
  // strip appears at the bottom of the window.
  const std::int32_t step = min32(p.log_origin.y, ged_d_map_rel_phy_to_log(d, pixels));
  if (step <= 0) return 0;
  const std::int32_t dp = ged_d_map_rel_log_to_phy(d, step);
  RECT client = client_of(p);
  RECT strip = client;
  strip.top = client.bottom - dp - 8;
  scroll_step(d, 0, -step, dp, strip, true, scroll);
  invalidate_labels(d, RECT{client.left, 0, client.right, grid_text_size.cy}, scroll);
  return 1;
}

int ged_d_scrl_up(ged_dsp_id d, std::int32_t pixels, int scroll) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const std::int32_t room = p.sheet_size.height - p.log_origin.y - p.log_win_size.height;
  if (room <= 0 || p.sheet_size.height <= p.log_win_size.height) return 0;
  const std::int32_t step = min32(room, ged_d_map_rel_phy_to_log(d, pixels));
  if (step <= 0) return 0;
  const std::int32_t dp = ged_d_map_rel_log_to_phy(d, step);
  RECT strip = client_of(p);
  strip.top = 0;
  // As in ged_d_scrl_left, the strip includes the label row that has moved down with the contents.
  strip.bottom = dp + 8 + (p.grid_flag != 0 ? grid_text_size.cy : 0);
  scroll_step(d, 0, step, dp, strip, true, scroll);
  return 1;
}

int ged_d_scrl_generic(ged_dsp_id d, int code, int scroll) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Codes 0 to 3 move by 72 pixels, 4 to 7 by a page, 8 to 11 to an edge of the sheet and 12 to 15
  // into a corner. The result is 1 if the view moved and 0 if it did not.
  switch (code) {
    case 0: return ged_d_scrl_up(d, 72, scroll);
    case 1: return ged_d_scrl_down(d, 72, scroll);
    case 2: return ged_d_scrl_left(d, 72, scroll);
    case 3: return ged_d_scrl_right(d, 72, scroll);
    case 4: return ged_d_scrl_up(d, page_step(p.phy_win_size.height), scroll);
    case 5: return ged_d_scrl_down(d, page_step(p.phy_win_size.height), scroll);
    case 6: return ged_d_scrl_left(d, page_step(p.phy_win_size.width), scroll);
    case 7: return ged_d_scrl_right(d, page_step(p.phy_win_size.width), scroll);
    case 8:
      return ged_d_scrl_up(d, ged_d_map_rel_log_to_phy(d, p.sheet_size.height - p.log_origin.y - p.log_win_size.height),
                           scroll);
    case 9: return ged_d_scrl_down(d, ged_d_map_rel_log_to_phy(d, p.log_origin.y), scroll);
    case 10: return ged_d_scrl_left(d, ged_d_map_rel_log_to_phy(d, p.log_origin.x), scroll);
    case 11:
      return ged_d_scrl_right(d, ged_d_map_rel_log_to_phy(d, p.sheet_size.width - p.log_origin.x - p.log_win_size.width),
                              scroll);
    case 12:
    case 13:
    case 14:
    case 15: {
      // Each corner is a pair of edge codes: top left, bottom right, top right, bottom left. Both
      // moves run with scroll 0, which changes the origin without shifting pixels or painting at
      // once, so the view is painted a single time at its final position.
      static const int kPairs[4][2] = {{8, 10}, {9, 11}, {8, 11}, {9, 10}};
      const int first = ged_d_scrl_generic(d, kPairs[code - 12][0], 0);
      const int second = ged_d_scrl_generic(d, kPairs[code - 12][1], 0);
      if (first == 0 && second == 0) return 0;
      ged_d_draw_paint(d, GED_PAINT_VIEW);
      return 1;
    }
    default: break;
  }
  ged_d_must(d, false, "ged_d_scrl_generic: no such scroll code");
  return 0;
}

ged_dsp_id ged_d_scrl_hor_slider_moved(ged_dsp_id d, std::int32_t position) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // The slider position is in logical units, like the range set on the bar, and becomes pixels
  // because the scroll functions take pixels.
  const std::int32_t delta = ged_d_map_rel_log_to_phy(d, position - p.log_origin.x);
  if (delta > 0) ged_d_scrl_right(d, delta, 1);
  else if (delta < 0) ged_d_scrl_left(d, -delta, 1);
  return d;
}

ged_dsp_id ged_d_scrl_ver_slider_moved(ged_dsp_id d, std::int32_t position) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // The bar counts from the top while the origin counts from the bottom. With a sheet height of
  // 1000 and a view of 300, position 0 means origin 700, the top of the sheet.
  const std::int32_t target = p.sheet_size.height - p.log_win_size.height - position;
  const std::int32_t delta = ged_d_map_rel_log_to_phy(d, target - p.log_origin.y);
  if (delta > 0) ged_d_scrl_up(d, delta, 1);
  else if (delta < 0) ged_d_scrl_down(d, -delta, 1);
  return d;
}

ged_dsp_id ged_d_scrl_set_hscroll_bar(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.kind != GED_DSP_WINDOW || p.hwnd == nullptr) return d;
  if (p.sheet_size.width > p.log_win_size.width) {
    const std::int32_t limit = p.sheet_size.width - p.log_win_size.width;
    const std::int32_t pos = p.log_origin.x;
    // An unchanged bar is left alone, which avoids needless redrawing; otherwise the range is set
    // without a redraw and the position then draws both.
    if (!bar_shows(p.hwnd, SB_HORZ, limit, pos)) {
      SetScrollRange(p.hwnd, SB_HORZ, 0, limit, FALSE);
      SetScrollPos(p.hwnd, SB_HORZ, pos, TRUE);
    }
  } else {
    // An empty range makes the platform hide the bar when the whole sheet fits.
    SetScrollRange(p.hwnd, SB_HORZ, 0, 0, TRUE);
  }
  return d;
}

ged_dsp_id ged_d_scrl_set_vscroll_bar(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.kind != GED_DSP_WINDOW || p.hwnd == nullptr) return d;
  if (p.sheet_size.height > p.log_win_size.height) {
    const std::int32_t limit = p.sheet_size.height - p.log_win_size.height;
    // The inverse of the conversion in ged_d_scrl_ver_slider_moved; the two must stay in step.
    const std::int32_t pos = limit - p.log_origin.y;
    if (!bar_shows(p.hwnd, SB_VERT, limit, pos)) {
      SetScrollRange(p.hwnd, SB_VERT, 0, limit, FALSE);
      SetScrollPos(p.hwnd, SB_VERT, pos, TRUE);
    }
  } else {
    SetScrollRange(p.hwnd, SB_VERT, 0, 0, TRUE);
  }
  return d;
}

ged_dsp_id ged_d_scrl_check_scroll(ged_dsp_id d, int mode) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // A mode of 0 counts as inside, so it stops a running timer wherever the pointer is.
  const bool outside = mode != 0 && (p.snap_pointer.x < p.log_origin.x ||
                                     p.snap_pointer.x > p.log_origin.x + p.log_win_size.width ||
                                     p.snap_pointer.y < p.log_origin.y ||
                                     p.snap_pointer.y > p.log_origin.y + p.log_win_size.height);
  if (outside && timer_flag == 0 && p.hwnd != nullptr) {
    timer_flag = SetTimer(p.hwnd, kTimerId, kTimerPeriod, nullptr);
    // If the timer could not be set, the flag stays 0 and the next call tries again.
    timer_window = timer_flag != 0 ? p.hwnd : nullptr;
  } else if (!outside && timer_flag != 0) {
    KillTimer(timer_window != nullptr ? timer_window : p.hwnd, kTimerId);
    timer_flag = 0;
    timer_window = nullptr;
  }
  return d;
}

void ged_d_scrl_stop_timer(HWND hwnd) {
  if (timer_flag == 0) return;
  // The window that was passed in is used only if no owner is recorded.
  KillTimer(timer_window != nullptr ? timer_window : hwnd, kTimerId);
  timer_flag = 0;
  timer_window = nullptr;
}

int ged_d_scrl_timer_running() { return timer_flag != 0 ? 1 : 0; }
