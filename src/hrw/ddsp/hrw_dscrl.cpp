// Scrolling and the view commands: the two scroll bars (their ranges scaled
// down to 16-bit steps for large trees), scrolling by lines, pages and thumb
// positions, the auto-scroll timer while the mouse drags at an edge, and
// zoom, fit, orientation, compaction and collapsing.

#include <algorithm>

#include "hrw/ddsp/hrw_ddsp_internal.h"

// Turns scroll bar messages and view commands into changes of the reference point, the zoom level
// or the layout, followed by a repaint. Bar messages run through hrw_d_scrl_generic or
// scroll_to_thumb into scroll_axis, which moves the view and then has set_bar refresh the bar.
// Commands that change the layout must recalculate it before painting, because set_bar and the
// scroll limits read the tree size it stores. The flag below is 0 while a thumb is being tracked,
// so that set_bar leaves the thumb to the mouse.
int hrw_update_thumb = 1;
// Logical units per bar step: set_bar writes the factors and scroll_to_thumb multiplies by them,
// so both must use the same value.
std::int32_t hscroll_scale_factor = 1;
std::int32_t vscroll_scale_factor = 1;
// 1 while the auto-scroll timer runs, which keeps hrw_d_scrl_check_scroll from starting it again
// on each call.
int timer_flag = 0;

namespace {

constexpr std::int32_t kLine = 72;
// Thumb positions arrive in a signed 16-bit half of the message parameter, so the limit has to
// stay below 32768.
constexpr std::int32_t kMaxSteps = 16000;
constexpr std::int32_t kStripExtra = 10;
constexpr UINT kTimerId = 1;
constexpr UINT kTimerMs = 100;

// hrw_d_scrl_generic takes these as a plain int, so the numbers are part of its interface.
enum request { kUp = 1, kDown = 2, kLeft = 3, kRight = 4, kPageUp = 5, kPageDown = 6, kPageLeft = 7, kPageRight = 8 };

// The point is fetched without a display id, so it is shared state; printing saves and restores it
// for that reason.
POINT reference_point() {
  POINT p{0, 0};
  hrw_d_map_get_refer_pt(&p);
  return p;
}

// One axis of the view: the reference coordinate, the window's and the tree's extent.
struct axis {
  bool horizontal;
  // This and the two extents are in logical units; pixel amounts must be converted before they are
  // compared with them.
  std::int32_t reference;
  std::int32_t window;
  std::int32_t tree;
};

axis axis_of(const hrw_dsp_info& d, bool horizontal) {
  const POINT r = reference_point();
  return horizontal ? axis{true, r.x, static_cast<std::int32_t>(d.win_log_width), static_cast<std::int32_t>(d.tree_width)}
                    : axis{false, r.y, static_cast<std::int32_t>(d.win_log_height),
                           static_cast<std::int32_t>(d.tree_height)};
}

// Reads the whole point back first so that the other axis keeps its value.
void store_reference(bool horizontal, std::int32_t value) {
  POINT r = reference_point();
  (horizontal ? r.x : r.y) = value;
  hrw_d_map_set_refer_pt(r);
}

// Moves the view toward the origin (back) or away from it by p pixels.
void scroll_axis(std::uint16_t id, bool horizontal, bool back, std::int32_t p, int update) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  const axis a = axis_of(*d, horizontal);
  // With hrw_update_thumb set the scroll runs even when there is no room left: the amount becomes
  // 0, but the edge strip and the bar are still refreshed. During tracking such a call ends here.
  const bool runs = back ? (a.reference != 0 && a.tree > a.window) || hrw_update_thumb
                         : (a.reference + a.window < a.tree && a.window < a.tree) || hrw_update_thumb;
  if (!runs) return;
  const std::int32_t room = back ? a.reference : std::max(0, a.tree - a.reference - a.window);
  // The move is clamped in logical units and converted back to pixels, so the window contents
  // shift by the same distance as the reference point. With 30 units left, a request worth 72
  // moves 30.
  const std::int32_t amount = std::min(room, hrw_d_map_phy_to_log_len(id, p));
  p = hrw_d_map_log_to_phy_len(id, amount);
  RECT client{};
  GetClientRect(d->window, &client);
  const int dx = horizontal ? (back ? p : -p) : 0;
  const int dy = horizontal ? 0 : (back ? p : -p);
  if (update) ScrollWindow(d->window, dx, dy, &client, nullptr);
  RECT strip = client;
  // The strip to repaint lies on the side the contents move away from: scrolling back by 72 pixels
  // exposes the left 72, widened by 10 to 82.
  if (horizontal && back) strip.right = client.left + p + kStripExtra;
  if (horizontal && !back) strip.left = client.right - p - kStripExtra;
  if (!horizontal && back) strip.bottom = client.top + p + kStripExtra;
  if (!horizontal && !back) strip.top = client.bottom - p - kStripExtra;
  InvalidateRect(d->window, &strip, FALSE);
  // Must come before UpdateWindow, which paints at once and needs the new origin.
  store_reference(horizontal, back ? a.reference - amount : a.reference + amount);
  if (update) UpdateWindow(d->window);
  if (horizontal) hrw_d_scrl_set_hscroll_bar(id);
  else hrw_d_scrl_set_vscroll_bar(id);
}

// The range of one bar; its scroll factor keeps it within 16000 steps.
void set_bar(std::uint16_t id, bool horizontal) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || d->kind != HRW_DSP_WINDOW) return;
  const axis a = axis_of(*d, horizontal);
  const int bar = horizontal ? SB_HORZ : SB_VERT;
  std::int32_t& size = horizontal ? d->hbar_height : d->vbar_width;
  std::int32_t& factor = horizontal ? hscroll_scale_factor : vscroll_scale_factor;
  // The horizontal bar stays while the view is scrolled away from the origin.
  const bool hidden = a.tree <= a.window && (!horizontal || a.reference == 0);
  if (hidden) {
    // An empty range makes Windows hide the bar, and the zero size records that for
    // hrw_d_scrl_remove_bars.
    SetScrollRange(d->window, bar, 0, 0, TRUE);
    size = 0;
    return;
  }
  std::int32_t range = std::max(0, a.tree - a.window);
  // A range of 40000 gives 40000 / 16000 + 1 = 3 and 13333 steps; a range of exactly 16000 keeps
  // factor 1.
  factor = range > kMaxSteps ? range / kMaxSteps + 1 : 1;
  range /= factor;
  SetScrollRange(d->window, bar, 0, range, FALSE);
  size = GetSystemMetrics(horizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
  if (hrw_update_thumb) SetScrollPos(d->window, bar, a.reference / factor, TRUE);
}

// Moves the view to a thumb position of one bar.
void scroll_to_thumb(std::uint16_t id, bool horizontal, int position) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  const axis a = axis_of(*d, horizontal);
  // The division in set_bar rounds down, so the last step can fall short of the end: 13333 * 3 =
  // 39999 of 40000.
  const std::int32_t target = position * (horizontal ? hscroll_scale_factor : vscroll_scale_factor);
  if (target < a.reference) scroll_axis(id, horizontal, true, hrw_d_map_log_to_phy_len(id, a.reference - target), 1);
  else scroll_axis(id, horizontal, false, hrw_d_map_log_to_phy_len(id, target - a.reference), 1);
}

void scroll_bar_message(HWND window, WPARAM wparam, bool horizontal) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  // Reset for every message, so the first one after tracking, even one the switch ignores, ends
  // the tracking state.
  hrw_update_thumb = 1;
  switch (LOWORD(wparam)) {
    case SB_LINEUP: hrw_d_scrl_generic(id, horizontal ? kLeft : kUp, 1); break;
    case SB_LINEDOWN: hrw_d_scrl_generic(id, horizontal ? kRight : kDown, 1); break;
    case SB_PAGEUP: hrw_d_scrl_generic(id, horizontal ? kPageLeft : kPageUp, 1); break;
    case SB_PAGEDOWN: hrw_d_scrl_generic(id, horizontal ? kPageRight : kPageDown, 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      hrw_update_thumb = LOWORD(wparam) == SB_THUMBPOSITION ? 1 : 0;
      scroll_to_thumb(id, horizontal, static_cast<std::int16_t>(HIWORD(wparam)));
      break;
    default: break;
  }
}

// Fills both outputs; a false return means the window has no display and d is null.
bool window_id(HWND window, std::uint16_t* id, hrw_dsp_info** d) {
  *id = hrw_c_window_dsp_id(window);
  *d = *id != 0 ? hrw_d_inst_get_dsp_info(*id) : nullptr;
  return *d != nullptr;
}

void relayout(std::uint16_t id) {
  hrw_d_pos_calculate(id);
  hrw_d_map_view_reposition(id);
  hrw_d_draw_paint(id, HRW_PAINT_ALL);
}

void set_orientation(HWND window, int orientation) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d) || d->orientation == orientation) return;
  // The old scroll position has no meaning in the other layout, so the view starts again at the
  // origin.
  hrw_d_map_set_refer_pt(POINT{0, 0});
  d->orientation = orientation;
  // Only the horizontal layout uses compaction, so a later switch back starts uncompacted.
  if (orientation == HRW_VERTICAL) d->compact = 0;
  hrw_d_pos_calculate(id);
  hrw_d_draw_paint(id, HRW_PAINT_ALL);
}

bool uncollapse(hdb_inode* node) {
  bool changed = false;
  // The recursive call stands before the || so that it runs for every child; the other way round,
  // the first change would skip the remaining siblings.
  for (hdb_inode* c = hrw_d_child(node); c != nullptr; c = hrw_d_sibling(c)) changed = uncollapse(c) || changed;
  if (hrw_d_collapsed(node)) {
    hrw_b_inod_set_collapsed_flag(node, 0);
    changed = true;
  }
  return changed;
}

}  // namespace

// Lines are 72 pixels and pages a full window extent; scroll_axis clamps both at the tree's edges.
void hrw_d_scrl_generic(std::uint16_t id, int request, int update) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  switch (request) {
    case kUp: scroll_axis(id, false, true, kLine, update); break;
    case kDown: scroll_axis(id, false, false, kLine, update); break;
    case kLeft: scroll_axis(id, true, true, kLine, update); break;
    case kRight: scroll_axis(id, true, false, kLine, update); break;
    case kPageUp: scroll_axis(id, false, true, d->win_phy_height, update); break;
    case kPageDown: scroll_axis(id, false, false, d->win_phy_height, update); break;
    case kPageLeft: scroll_axis(id, true, true, d->win_phy_width, update); break;
    case kPageRight: scroll_axis(id, true, false, d->win_phy_width, update); break;
    default: hrw_d_display_error("hrw_d_scrl_generic"); break;
  }
}

void hrw_d_scrl_set_hscroll_bar(std::uint16_t id) { set_bar(id, true); }

void hrw_d_scrl_set_vscroll_bar(std::uint16_t id) { set_bar(id, false); }

void hrw_d_scrl_remove_bars(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || (d->hbar_height == 0 && d->vbar_width == 0)) return;
  SetScrollRange(d->window, SB_HORZ, 0, 0, TRUE);
  SetScrollRange(d->window, SB_VERT, 0, 0, TRUE);
  d->hbar_height = d->vbar_width = 0;
}

void hrw_d_scrl_check_scroll(std::uint16_t id, int flag) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  const POINT r = reference_point();
  const auto w = static_cast<std::int32_t>(d->win_log_width), h = static_cast<std::int32_t>(d->win_log_height);
  // The edges themselves count: with the view at 100 and 400 wide, pointer positions 100 and 500
  // scroll, 101 to 499 do not.
  const bool across = d->tree_width > d->win_log_width && (d->ptr_log_x <= r.x || d->ptr_log_x >= r.x + w);
  const bool down = d->tree_height > d->win_log_height && (d->ptr_log_y <= r.y || d->ptr_log_y >= r.y + h);
  if (flag != 0 && (across || down)) {
    // If SetTimer fails the flag stays 0, and the next call tries again.
    if (!timer_flag) timer_flag = SetTimer(d->window, kTimerId, kTimerMs, nullptr) != 0 ? 1 : 0;
  } else if (timer_flag) {
    KillTimer(d->window, kTimerId);
    timer_flag = 0;
  }
}

// --- View commands -------------------------------------------------------------------------

void hrw_c_view_zoom_in(HWND window) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d)) return;
  const int level = hrw_d_map_get_zoom_level();
  // Lower levels are closer, with 1 the closest; a refused zoom causes no repaint.
  if (level > 1 && hrw_d_map_zoom(id, level - 1)) hrw_d_draw_paint(id, HRW_PAINT_ALL);
}

void hrw_c_view_zoom_out(HWND window) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d)) return;
  const int level = hrw_d_map_get_zoom_level();
  // Zooming out stops at the level that fits the tree: with a fit level of 4, 3 to 4 is allowed
  // and 4 to 5 is not.
  if (hrw_d_map_get_fit_zoom_level(id) >= level + 1 && hrw_d_map_zoom(id, level + 1)) hrw_d_draw_paint(id, HRW_PAINT_ALL);
}

void hrw_c_view_fit(HWND window) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d)) return;
  const int fit = hrw_d_map_get_fit_zoom_level(id);
  if (fit == 0) return;
  if (hrw_d_map_get_zoom_level() != fit && hrw_d_map_zoom(id, fit)) hrw_d_draw_paint(id, HRW_PAINT_ALL);
  // Reached even when the level already fitted, so leftover bars go too.
  hrw_d_scrl_remove_bars(id);
}

void hrw_c_view_autofit(HWND window) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d)) return;
  d->autofit = d->autofit ? 0 : 1;
  // Switching it off leaves the current zoom level alone.
  if (d->autofit) hrw_c_view_fit(window);
}

void hrw_c_view_normal(HWND window) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d)) return;
  if (hrw_d_map_get_zoom_level() != HRW_ZOOM_NORMAL && hrw_d_map_zoom(id, HRW_ZOOM_NORMAL))
    hrw_d_draw_paint(id, HRW_PAINT_ALL);
}

void hrw_c_view_orient_ver(HWND window) { set_orientation(window, HRW_VERTICAL); }

void hrw_c_view_orient_hor(HWND window) { set_orientation(window, HRW_HORIZONTAL); }

void hrw_c_view_compact(HWND window) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d)) return;
  d->compact = d->compact ? 0 : 1;
  relayout(id);
}

void hrw_c_view_uncollapse_all(HWND window) {
  std::uint16_t id;
  hrw_dsp_info* d;
  if (!window_id(window, &id, &d)) return;
  hdb_inode* root = hrw_d_active_root();
  // When nothing was collapsed, layout and painting are skipped.
  if (root != nullptr && uncollapse(root)) relayout(id);
}

void hrw_c_view_hscroll(HWND window, WPARAM wparam) { scroll_bar_message(window, wparam, true); }

void hrw_c_view_vscroll(HWND window, WPARAM wparam) { scroll_bar_message(window, wparam, false); }

void hrw_c_proc_collapse(std::uint16_t id, hdb_inode* node) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || node == nullptr) return;
  hrw_b_inod_set_collapsed_flag(node, hrw_d_collapsed(node) ? 0 : 1);
  d->collapse_target = node;
  hrw_d_pos_calculate(id);
  // The vertical layout centres a parent over its children, so toggling can move the node itself;
  // the horizontal one places a node before its children, and it stays put.
  if (d->orientation == HRW_VERTICAL) hrw_d_map_view_translate(id);
  hrw_d_map_view_reposition(id);
  hrw_d_draw_paint(id, HRW_PAINT_COLLAPSE);
}
