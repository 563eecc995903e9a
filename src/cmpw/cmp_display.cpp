// The Compiler window's display: the layout of the stage boxes, their icon
// zone, the clock, the meter and the buttons for a client size; the paint
// that draws only the rectangle the progress services invalidated (a box's
// area, the meter's bar, the clock); and the pictures (file icons, clocks,
// the minimised window's animation).

#include <algorithm>
#include <cstring>

#include "cmpw/cmp_internal.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_module.h"
#include "mw/mw_windows.h"

// Computes the rectangles of the window's parts for a client size and paints from them.
// cmp_change_window_size stores them in cmp_box, cmp_clock_rect and cmp_window_percent_rect; the
// update functions at the end invalidate those same rectangles, and cmp_do_paint compares them
// with the paint rectangle to find what to draw. last_drawn_percent and cmp_old_total_percent_done
// hold the progress already on screen, and -1 there asks for a full redraw. Pictures should be
// loaded before the layout, because their sizes enter it and a missing one counts as 0.
int cmp_window_width = 0;
int cmp_window_height = 0;
int cmp_box_width = 0;
int cmp_box_height = 0;
int cmp_box_line_height = 0;

namespace {

constexpr int kFileIcons = 16;
constexpr int kBackground = 24;
constexpr int kMinimumMeterWidth = 76;
constexpr int kMinimumGap = 7;

struct cmp_bitmap_entry {
  pict_info* picture;
  const char* name;
};

// A box's icon_index selects an entry by position, so the order must not change. The pictures stay
// null until cmp_load_all_bitmaps has run.
cmp_bitmap_entry cmp_data_bitmap[kFileIcons] = {
    {nullptr, "cnf_ico"},  {nullptr, "rpt_ico"},         {nullptr, "snf_ico"},  {nullptr, "edf_ico"},
    {nullptr, "vo_ico"},   {nullptr, "vo_plus_ico"},     {nullptr, "vhdl_ico"}, {nullptr, "vhdl_plus_ico"},
    {nullptr, "pof_ico"},  {nullptr, "jed_ico"},         {nullptr, "sof_ico"},  {nullptr, "fit_ico"},
    {nullptr, "fit_ignored_ico"}, {nullptr, "drc_norm"}, {nullptr, "drc_ok"},   {nullptr, "drc_fail"},
};
pict_info* cmp_clock_gray_info = nullptr;
pict_info* cmp_clock_fed_info = nullptr;
pict_info* cmp_clock_info = nullptr;
pict_info* cmp_icon_info = nullptr;

// The first picture's height stands for all of them when the layout reserves the icon strip.
int icon_height() {
  const pict_info* p = cmp_data_bitmap[0].picture;
  return p != nullptr ? p->height : 0;
}

// The widest of the output files' pictures, which a box shows centred
// below itself however narrow the box is.
int icon_width() {
  int w = 0;
  for (const cmp_bitmap_entry& e : cmp_data_bitmap)
    if (e.picture != nullptr) w = std::max(w, e.picture->width);
  return w;
}

int clock_width() { return cmp_clock_info != nullptr ? cmp_clock_info->width : 0; }
int clock_height() { return cmp_clock_info != nullptr ? cmp_clock_info->height : 0; }

// Null or empty text measures 0 by 0, so callers need no test of their own.
void text_extent(HDC dc, const char* text, SIZE* size) {
  *size = SIZE{0, 0};
  if (text != nullptr && text[0] != '\0') GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), size);
}

// Step 1 of the box row: the widest line, each box's text width, the line and block heights.
// Before the window exists (its first layout) the screen's DC measures.
void measure_boxes(HWND window) {
  HDC dc = GetDC(window);
  cmp_box_width = cmp_box_height = 0;
  SIZE one{};
  GetTextExtentPoint32(dc, "X", 1, &one);
  // The height of "X" serves for each line; draw_box_text steps by the same value, which keeps
  // measuring and drawing in agreement.
  cmp_box_line_height = one.cy;
  for (cmp_box_rec& box : cmp_box) {
    box.text_width = 0;
    int block = 0;
    for (int line = 0; line < box.line_count; ++line) {
      SIZE s{};
      text_extent(dc, box.text[line], &s);
      box.text_width = std::max<int>(box.text_width, s.cx);
      // Empty lines count too: three lines of height 16 need 48 even if one is blank.
      block += one.cy;
    }
    // All boxes share the largest width and height. Hidden boxes are measured as well, so showing
    // one does not change the common size.
    cmp_box_width = std::max(cmp_box_width, box.text_width);
    cmp_box_height = std::max(cmp_box_height, block);
  }
  ReleaseDC(window, dc);
}

// Step 2: the window's natural width, kept inside the MDI client.
void default_width_from_boxes(int shown) {
  // Nonzero means the width is already settled, so the natural width is worked out only once.
  if (cmp_default_window_width != 0) return;
  // Six boxes of width 80 give 480 + 35 + 10 = 525: the smallest gap of 7 between boxes, and the
  // meter's margin of 5 on either side.
  cmp_default_window_width = shown * cmp_box_width + 7 * (shown - 1) + 10;
  RECT client{};
  if (cmp_mdi_client_window != nullptr) GetClientRect(cmp_mdi_client_window, &client);
  const int widest = client.right - 1 - 2 * GetSystemMetrics(SM_CXFRAME) - 2 * GetSystemMetrics(SM_CXBORDER);
  if (cmp_default_window_width > widest) {
    cmp_default_window_width = widest;
    cmp_default_window_x = cmp_default_window_y = 0;
  } else if (cmp_default_window_x != static_cast<int>(CW_USEDEFAULT) &&
             cmp_default_window_x + cmp_default_window_width > widest) {
    cmp_default_window_x = std::max(0, widest - cmp_default_window_width);
  }
  // Comes last so that the minimum wins even over a narrower MDI client.
  cmp_default_window_width = std::max(cmp_default_window_width, cmp_minimum_window_width);
}

void place_clock(int bottom) {
  const cmp_box_rec& partitioner = cmp_box[CMP_BOX_MPP];
  const int w = clock_width(), h = clock_height();
  int left;
  // Hidden boxes have no width, so this asks whether the partitioner is shown. If not, the clock
  // is centred over the span from the logic synthesis box to the fitter box, and failing that by
  // the meter's width.
  if (partitioner.box.right > partitioner.box.left) {
    left = (partitioner.box.left + partitioner.box.right - w) / 2;
  } else if (cmp_box[CMP_BOX_FIT].box.right - cmp_box[CMP_BOX_LOGSYN].box.left > 0) {
    left = (cmp_box[CMP_BOX_LOGSYN].box.left + cmp_box[CMP_BOX_FIT].box.right - w) / 2;
  } else {
    const int meter = cmp_window_percent_rect.right - cmp_window_percent_rect.left;
    left = (meter - w) / 2;
  }
  // Places the clock between the boxes and the meter, 3 below the exact middle. Bottom 277, meter
  // top 320 and height 32 give (277 + 320 - 32 + 6) / 2 = 285.
  const int top = (bottom + cmp_window_percent_rect.top - h + 6) / 2;
  cmp_clock_rect = RECT{left, top, left + w, top + h};
  // The three clock pictures take the same place because cmp_draw_clock shows one of them at a
  // time.
  for (pict_info* p : {cmp_clock_info, cmp_clock_gray_info, cmp_clock_fed_info})
    if (p != nullptr) {
      p->x = left;
      p->y = top;
    }
}

// The layout is built upwards from the window's bottom, so the free height t lies above the boxes.
// It is shared out in fifths: for t 50 the boxes rise 40, the clock 30, the meter 20 and the
// buttons, moved by the caller, 10.
void spread_free_space(int t) {
  for (cmp_box_rec& box : cmp_box) {
    box.box.top -= 4 * t / 5;
    box.box.bottom -= 4 * t / 5;
    box.area.top -= 4 * t / 5;
    // The area's bottom rises less than the box, so the strip for the icon grows by about a fifth
    // of t.
    box.area.bottom -= 3 * t / 5;
  }
  OffsetRect(&cmp_clock_rect, 0, -(3 * t / 5));
  for (pict_info* p : {cmp_clock_info, cmp_clock_gray_info, cmp_clock_fed_info})
    if (p != nullptr) p->y = cmp_clock_rect.top;
  OffsetRect(&cmp_window_percent_rect, 0, -(2 * t / 5));
}

int stage_percent(const cmp_box_rec& box, int index) {
  if (box.run_status == 2) return 100;
  // A box marked as running but not active shows 0, since cmp_module_percent_done belongs to the
  // active stage alone.
  return box.run_status == 1 && index == cmp_box_active ? cmp_module_percent_done : 0;
}

void draw_box_text(HDC dc, const cmp_box_rec& box, int percent) {
  const int box_width = box.box.right - box.box.left;
  // Text wider than its box starts at the left edge instead of being centred, so its beginning
  // stays inside.
  const int x = box.text_width < box_width ? (box.box.left + box.box.right) / 2 - box.text_width / 2 : box.box.left;
  int y = box.box.top;
  for (int line = 0; line < box.line_count; ++line, y += cmp_box_line_height) {
    const char* text = box.text[line];
    // The loop header advances y, so a blank line is skipped but keeps its height.
    if (text == nullptr || text[0] == '\0') continue;
    ge_draw_percent_rect_string(dc, box.run_status, &box.box, percent, -1, x, y, text);
  }
}

bool is_time(pict_info* p) { return p != nullptr && ge_it_is_time_for_next(p) != 0; }

}  // namespace

int cmp_default_window_x = static_cast<int>(CW_USEDEFAULT);
int cmp_default_window_y = static_cast<int>(CW_USEDEFAULT);
// 0 means not chosen yet: the first layout then fills in the width and height, and later size
// changes update them.
int cmp_default_window_width = 0;
int cmp_default_window_height = 0;
int cmp_default_window_maximized = 0;
int cmp_default_window_minimized = 0;
int cmp_minimum_window_width = 0;
int cmp_minimum_window_height = 0;

// --- Layout ----------------------------------------------------------------------------------

void cmp_compute_box_display(int bottom, HWND window) {
  measure_boxes(window);
  int shown = 0, sum = 0, last = -1;
  for (int b = 0; b < CMP_BOX_COUNT; ++b)
    if (cmp_box[b].shown) {
      ++shown;
      sum += cmp_box[b].weight;
      last = b;
    }
  // At least 1, so that the divisions below stay defined when no box is shown.
  shown = std::max(shown, 1);
  sum = std::max(sum, 1);
  default_width_from_boxes(shown);
  const int meter = cmp_window_percent_rect.right - cmp_window_percent_rect.left;
  const int free = meter - shown * cmp_box_width;
  // Splits the free width into equal shares, one padding per box and one gap between neighbours.
  // Meter 590 with six boxes of 80 leaves 110; d is 220 / 11 = 20, so pad and gap are 10 and 6 *
  // 90 + 5 * 10 fills 590.
  const int d = 2 * free / (2 * shown - 1);
  int pad = d / 2, gap = (d + 1) / 2;
  if (gap < kMinimumGap) {
    gap = kMinimumGap;
    // The gap is kept at the cost of the padding. With 30 free for six boxes pad is 5 - 7 = -2, so
    // the boxes become narrower than their widest text.
    pad = free / shown - kMinimumGap;
  }
  const cmp_box_rec* previous = nullptr;
  for (cmp_box_rec& box : cmp_box) {
    if (previous == nullptr) {
      // The first shown box starts at the meter's left edge; hidden boxes
      // before it have no width there.
      const int right = cmp_window_percent_rect.left + (box.shown ? cmp_box_width + pad : 0);
      box.start_percent = 0;
      box.span_percent = box.shown ? (box.weight * 100 + sum / 2) / sum : 0;
      box.box = RECT{cmp_window_percent_rect.left, bottom - cmp_box_height, right, bottom};
      if (box.shown) previous = &box;
    } else if (box.shown) {
      box.start_percent = previous->start_percent + previous->span_percent;
      box.span_percent = (box.weight * 100 + sum / 2) / sum;
      const int left = previous->box.right + gap;
      box.box = RECT{left, previous->box.top, left + cmp_box_width + pad, previous->box.bottom};
      previous = &box;
    } else {
      // A hidden box collapses to no width and no share at the right edge of the last shown one.
      // previous stays where it is, so the next shown box keeps a single gap.
      box.start_percent = previous->start_percent;
      box.span_percent = 0;
      box.box = RECT{previous->box.right, previous->box.top, previous->box.right, previous->box.bottom};
    }
  }
  // The last shown box takes up the rounding error: three equal weights give 33 each with starts
  // 0, 33 and 66, and the last span becomes 34.
  if (last >= 0) cmp_box[last].span_percent = 100 - cmp_box[last].start_percent;
  for (cmp_box_rec& box : cmp_box) {
    box.last_drawn_percent = -1;
    box.area = RECT{box.box.left - 3, box.box.top - 3, box.box.right + 3, box.box.bottom + icon_height() + 11};
    // A box narrower than its picture: the area reaches as far as the
    // picture does, so that a repaint of the box draws the picture whole.
    const int centre = (box.box.left + box.box.right) / 2, half = (icon_width() + 1) / 2 + 1;
    box.area.left = std::min<LONG>(box.area.left, centre - half);
    box.area.right = std::max<LONG>(box.area.right, centre + half);
  }
  place_clock(bottom);
}

void cmp_change_window_size(HWND window, LPARAM size) {
  // A minimised window's size says nothing about the layout, so the rectangles and default sizes
  // are kept and only a repaint is requested.
  if (window != nullptr && !ge_in_command_line_mode() && IsIconic(window)) {
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  // Everything may move, so no progress on screen can be built upon.
  cmp_old_total_percent_done = -1;
  for (cmp_box_rec& box : cmp_box) box.last_drawn_percent = -1;
  const int h = HIWORD(size), w = LOWORD(size);
  cmp_window_height = h;
  cmp_window_width = w;
  if (cmp_default_window_width != 0) cmp_default_window_width = w;
  if (cmp_default_window_height != 0) cmp_default_window_height = h;
  // Width 600 puts Start at 151 and Stop at 375. In a narrow window Start ends at the middle and
  // Stop begins there, so the two never overlap.
  int start_x = (w + 1) / 3 - 49;
  if (start_x + 74 > w / 2) start_x = w / 2 - 74;
  const int stop_x = std::max((2 * w - 1) / 3 - 24, w / 2);
  int buttons_y = h - 29;
  cmp_window_percent_rect = RECT{5, h - 80, std::max(w - 5, 5 + kMinimumMeterWidth), h - 39};
  // Reserves the strip whose height cmp_compute_box_display adds below each box, so before the
  // spreading it ends exactly at the meter's top.
  const int bottom = h - 80 - (icon_height() + 11);
  cmp_compute_box_display(bottom, window);
  const int t = cmp_box[0].box.top - 5;
  // The natural height is the client height without the room left above the boxes: height 400 with
  // t 50 gives 350, and t -20 gives 420.
  if (cmp_default_window_height == 0) cmp_default_window_height = h - t;
  if (t > 0) {
    spread_free_space(t);
    buttons_y -= t / 5;
  }
  if (cmp_start_window != nullptr) MoveWindow(cmp_start_window, start_x, buttons_y, 74, 24, TRUE);
  if (cmp_stop_window != nullptr) MoveWindow(cmp_stop_window, stop_x, buttons_y, cmp_stop_window_width, 24, TRUE);
}

// --- Painting ----------------------------------------------------------------------------------

void cmp_draw_bitmap(HDC dc, int index, int x, int y) {
  if (index < 0 || index >= kFileIcons || cmp_data_bitmap[index].picture == nullptr) return;
  pict_info* p = cmp_data_bitmap[index].picture;
  p->x = x;
  p->y = y;
  ge_draw_pict(p, dc);
}

void cmp_update_bitmap(HDC dc, int index) {
  cmp_box_rec& box = cmp_box[index];
  // State 1 asks for the icon, 2 means drawn, 3 asks for its removal and 0 is none. A
  // last_drawn_percent of -1 marks the area as erased, so a drawn icon goes back to 1.
  if (box.last_drawn_percent == -1 && box.icon_state == 2) box.icon_state = 1;
  if (box.icon_state == 1) {
    const pict_info* p = box.icon_index >= 0 && box.icon_index < kFileIcons ? cmp_data_bitmap[box.icon_index].picture
                                                                             : nullptr;
    const int w = p != nullptr ? p->width : 0, h = p != nullptr ? p->height : 0;
    // Centred under the box and 6 above the area's bottom. cmp_draw_bitmap stores the position in
    // the picture, where cmp_icon_rect reads it later.
    cmp_draw_bitmap(dc, box.icon_index, (box.box.left + box.box.right - w) / 2, box.area.bottom - h - 6);
    box.icon_state = 2;
  } else if (box.icon_state == 3) {
    // Nothing is painted over the old icon; its removal relies on the background having been
    // erased.
    box.icon_state = 0;
  }
}

void cmp_update_box(HDC dc, int index) {
  cmp_box_rec& box = cmp_box[index];
  // Must run before last_drawn_percent is updated below, because it tests that value for -1.
  cmp_update_bitmap(dc, index);
  ge_draw_3d_border(dc, &box.box);
  const int percent = stage_percent(box, index);
  ge_draw_percent_rect(dc, 1, box.run_status, &box.box, percent, box.last_drawn_percent);
  draw_box_text(dc, box, percent);
  if (box.run_status == 1) box.last_drawn_percent = percent;
}

void cmp_draw_clock(HDC dc) {
  if (cmp_compile_state != 1) {
    if (cmp_clock_gray_info != nullptr) ge_draw_pict(cmp_clock_gray_info, dc);
  } else if (cmp_fed_active) {
    if (cmp_clock_fed_info != nullptr) {
      // The second frame is used only for state 2 and only if the picture has one; otherwise the
      // first is drawn.
      cmp_clock_fed_info->current = cmp_fed_active == 2 && cmp_clock_fed_info->count > 1 ? 1 : 0;
      ge_draw_pict(cmp_clock_fed_info, dc);
    }
  } else if (cmp_clock_info != nullptr) {
    // A repaint between two frames draws the current one again, so uncovering the window does not
    // speed up the clock.
    if (ge_it_is_time_for_next(cmp_clock_info)) ge_draw_next_pict(cmp_clock_info, dc);
    else ge_draw_pict(cmp_clock_info, dc);
  }
}

void cmp_update_compiler_window(HDC dc) {
  for (int b = 0; b < CMP_BOX_COUNT; ++b) {
    if (!cmp_box[b].shown) continue;
    cmp_box[b].last_drawn_percent = -1;
    cmp_update_box(dc, b);
  }
  cmp_draw_clock(dc);
  cmp_old_total_percent_done = -1;
}

void cmp_do_paint(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (IsIconic(window)) {
    if (cmp_icon_info != nullptr) {
      if (cmp_compile_state != 1) {
        ge_draw_pict(cmp_icon_info, dc);
      } else if (ge_it_is_time_for_next(cmp_icon_info)) {
        ge_draw_next_pict_percent_bar(cmp_icon_info, dc, cmp_total_percent_done);
        cmp_old_total_percent_done = cmp_total_percent_done;
      }
    }
    EndPaint(window, &ps);
    return;
  }
  // The meter is checked first; result 3 ends the paint without looking at the boxes or the clock.
  const int meter = ge_check_meter(dc, cmp_compile_state == 1 ? 1 : 0, &cmp_window_percent_rect,
                                   cmp_total_percent_done, cmp_old_total_percent_done, &ps.rcPaint);
  if (meter != 0) cmp_old_total_percent_done = cmp_total_percent_done;
  if (meter == 3) {
    EndPaint(window, &ps);
    return;
  }
  // Works because the update functions invalidate exactly these rectangles. If several invalid
  // parts were merged, the result usually equals none of them and the whole window is drawn.
  if (EqualRect(&ps.rcPaint, &cmp_clock_rect)) {
    cmp_draw_clock(dc);
  } else {
    int match = -1;
    for (int b = 0; b < CMP_BOX_COUNT && match < 0; ++b)
      if (cmp_box[b].shown && EqualRect(&ps.rcPaint, &cmp_box[b].area)) match = b;
    if (match >= 0) {
      cmp_update_box(dc, match);
      // Boxes whose areas reach into this one (a narrow window) were erased
      // there too: they are drawn again whole, inside the area only.
      for (int b = 0; b < CMP_BOX_COUNT; ++b) {
        RECT common{};
        if (b == match || !cmp_box[b].shown || !IntersectRect(&common, &cmp_box[b].area, &ps.rcPaint)) continue;
        cmp_box[b].last_drawn_percent = -1;
        cmp_update_box(dc, b);
      }
    } else {
      cmp_update_compiler_window(dc);
    }
  }
  EndPaint(window, &ps);
}

// --- Pictures ----------------------------------------------------------------------------------

int cmp_load_all_bitmaps(int value) {
  for (cmp_bitmap_entry& e : cmp_data_bitmap)
    if (e.picture == nullptr) e.picture = ge_init_pict_info(e.name, 0, 0, cmp_current_instance);
  if (cmp_clock_gray_info == nullptr) cmp_clock_gray_info = ge_init_pict_info("cmp_clock_gray", 0, 0, cmp_current_instance);
  if (cmp_clock_fed_info == nullptr) cmp_clock_fed_info = ge_init_pict_info("fedclk", 0, 0, cmp_current_instance);
  if (cmp_icon_info == nullptr) cmp_icon_info = ge_init_pict_info("cmp_icon", 1, 0, cmp_current_instance);
  if (cmp_clock_info == nullptr) cmp_clock_info = ge_init_pict_info("cmp_clock", 1, 0, cmp_current_instance);
  for (cmp_bitmap_entry& e : cmp_data_bitmap)
    if (e.picture != nullptr) e.picture->background = kBackground;
  for (pict_info* p : {cmp_clock_gray_info, cmp_clock_fed_info, cmp_icon_info, cmp_clock_info})
    if (p != nullptr) p->background = kBackground;
  return value;
}

// Call this only when no more painting is due. Pictures that were never loaded are skipped.
void cmp_delete_all_bitmaps() {
  for (cmp_bitmap_entry& e : cmp_data_bitmap)
    if (e.picture != nullptr) ge_free_pict_info(&e.picture);
  for (pict_info** p : {&cmp_clock_gray_info, &cmp_clock_fed_info, &cmp_icon_info, &cmp_clock_info})
    if (*p != nullptr) ge_free_pict_info(p);
}

int cmp_get_string_width(HDC dc, const char* text) {
  SIZE s{};
  text_extent(dc, text, &s);
  return s.cx;
}

int cmp_get_string_height(HDC dc, const char* text) {
  SIZE s{};
  text_extent(dc, text, &s);
  return s.cy;
}

// --- The progress services' seams ---------------------------------------------------------------

bool cmp_window_shown() { return cmp_window_handle != nullptr && !IsIconic(cmp_window_handle); }

// Not the opposite of cmp_window_shown: without a window both are false, and in command line mode
// this one is false even for an iconic window.
bool cmp_window_minimized() {
  return cmp_window_handle != nullptr && !ge_in_command_line_mode() && IsIconic(cmp_window_handle);
}

void cmp_invalidate_box(int box, bool erase) {
  if (!cmp_window_shown() || box < 0 || box >= CMP_BOX_COUNT) return;
  InvalidateRect(cmp_window_handle, &cmp_box[box].area, erase ? TRUE : FALSE);
  // Paints at once, before another invalidation can be merged with this one and force cmp_do_paint
  // into a full redraw.
  UpdateWindow(cmp_window_handle);
}

void cmp_update_icon() {
  if (cmp_window_minimized()) ge_update_icon(cmp_window_handle);
}

void cmp_update_meter() {
  if (cmp_window_shown()) ge_update_meter(cmp_window_handle, &cmp_window_percent_rect);
}

void cmp_update_clock() {
  if (!cmp_window_shown()) return;
  // No erase: the old face stays until the new one is drawn over it, which avoids flicker.
  InvalidateRect(cmp_window_handle, &cmp_clock_rect, FALSE);
  UpdateWindow(cmp_window_handle);
}

bool cmp_clock_frame_due() { return is_time(cmp_clock_info); }

bool cmp_icon_frame_due() { return is_time(cmp_icon_info); }

// Gives the place where the picture was last drawn, so it means something only once the icon has
// been painted; cmp_dbl_click asks only for boxes in icon state 2. On false, *rect is left
// untouched.
bool cmp_icon_rect(int box, RECT* rect) {
  if (box < 0 || box >= CMP_BOX_COUNT) return false;
  const int index = cmp_box[box].icon_index;
  if (index < 0 || index >= kFileIcons || cmp_data_bitmap[index].picture == nullptr) return false;
  const pict_info* p = cmp_data_bitmap[index].picture;
  *rect = RECT{p->x, p->y, p->x + p->width, p->y + p->height};
  return true;
}
