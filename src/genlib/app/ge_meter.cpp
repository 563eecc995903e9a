// Meters, percent rectangles and animated pictures, drawn with rectangle,
// line, text and bitmap calls into the owner's device context.  The meter
// keeps no state: its owner holds the frame and the percent drawn last and
// asks for the changed band of the bar only.

#include "genlib/app/ge_meter.h"

#include <chrono>
#include <cstring>

#include "clrw/clr.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"

namespace {

constexpr msg_id kBadPictureCount = 0x492A0042;  // I/42/66: count, name
constexpr int kNameSize = 128;
// A 32-pixel icon leaves four columns and four rows free here; the percent frame, rows 30 to 35,
// uses those rows and covers the icon's last two.
constexpr int kIconCell = 36;
constexpr RECT kPercentFrame{0, 30, 32, 36};
constexpr RECT kPercentBar{1, 31, 31, 35};

constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Hundredths of a second within the current minute, 0 to 5999. For example, 61234 ms after the
// epoch gives 1 * 100 + 23 = 123. The count falls back to 0 each minute, which
// ge_it_is_time_for_next has to allow for.
int system_clock_hundredths() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<int>((ms / 1000) % 60 * 100 + (ms % 1000) / 10);
}

// One clock shared by every picture. A replacement must keep to 0 to 5999, because -1 in a time
// stamp means that no interval is running.
ge_pict_clock pict_clock = system_clock_hundredths;

// A pen and a solid brush of one colour, deleted with the object.
struct PenBrush {
  HPEN pen;
  HBRUSH brush;
  PenBrush(COLORREF pen_color, COLORREF brush_color, int width = 1)
      : pen(CreatePen(PS_SOLID, width, pen_color)), brush(CreateSolidBrush(brush_color)) {}
  ~PenBrush() {
    DeleteObject(pen);
    DeleteObject(brush);
  }
  // A copy would delete the same pen and brush a second time.
  PenBrush(const PenBrush&) = delete;
  PenBrush& operator=(const PenBrush&) = delete;
};

// Selects a pen for a few strokes and puts the old one back.
class PenScope {
 public:
  PenScope(HDC dc, COLORREF color, int width) : dc_(dc), pen_(CreatePen(PS_SOLID, width, color)) {
    old_ = SelectObject(dc, pen_);
  }
  ~PenScope() {
    // The old pen goes back first, since GDI does not delete a pen that is still selected.
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

// A memory device context with a bitmap selected, restored when done.
class MemoryDc {
 public:
  // The bitmap stays the caller's. It can be selected into one device context at a time, so this
  // object must end before the bitmap is deleted or selected elsewhere.
  MemoryDc(HDC dc, HBITMAP bitmap) : dc_(CreateCompatibleDC(dc)) { old_ = SelectObject(dc_, bitmap); }
  ~MemoryDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

void polyline(HDC dc, std::initializer_list<POINT> points) {
  Polyline(dc, points.begin(), static_cast<int>(points.size()));
}

RECT with_right(RECT r, int right) {
  r.right = right;
  return r;
}
RECT with_left(RECT r, int left) {
  r.left = left;
  return r;
}
int width_of(const RECT& r) { return r.right - r.left; }

// --- Scale labels of the meter ----------------------------------------------------------------

void glyph_zero(HDC dc, int x0, int y) {
  // Polyline leaves out the end point, so each stroke names one pixel beyond its last: this one
  // sets columns x0 + 1 and x0 + 2. The four strokes form a zero 4 pixels wide and 6 high with
  // open corners.
  polyline(dc, {{x0 + 1, y}, {x0 + 3, y}});
  polyline(dc, {{x0 + 3, y + 1}, {x0 + 3, y + 5}});
  polyline(dc, {{x0 + 2, y + 5}, {x0, y + 5}});
  polyline(dc, {{x0, y + 4}, {x0, y}});
}

void glyph_five(HDC dc, int x0, int y) {
  polyline(dc, {{x0 + 3, y},
                {x0, y},
                {x0, y + 2},
                {x0 + 2, y + 2},
                {x0 + 3, y + 3},
                {x0 + 3, y + 4},
                {x0 + 1, y + 6},
                {x0 - 1, y + 6}});
}

void glyph_one(HDC dc, int x0, int y) { polyline(dc, {{x0 + 2, y + 1}, {x0 + 3, y}, {x0 + 3, y + 6}}); }

void draw_scale(HDC dc, const RECT& bar) {
  PenScope pen(dc, kBlack, 1);
  // Digits are 4 pixels wide and set 5 apart. With a bar from 9 to 191, the 0 starts at 9, the 50
  // at 95 and 100, and the 100 at 176, 181 and 186.
  int y = bar.top - 9;
  glyph_zero(dc, bar.left, y);
  int mid = (bar.left + bar.right) / 2;
  glyph_five(dc, mid - 5, y);
  glyph_zero(dc, mid, y);
  glyph_one(dc, bar.right - 15, y);
  glyph_zero(dc, bar.right - 10, y);
  glyph_zero(dc, bar.right - 5, y);
}

void draw_meter_panel(HDC dc, const RECT& frame, const RECT& bar) {
  // The panel's fill covers the whole frame, so the bar and the scale have to be drawn after it.
  PenBrush panel(kBlack, kLightGrey);
  ge_draw_rect(dc, &frame, panel.pen, panel.brush);
  RECT outline = bar;
  // The outline lies one pixel outside the bar, so later redraws of the bar alone leave it intact.
  InflateRect(&outline, 1, 1);
  ge_draw_rect(dc, &outline, panel.pen, panel.brush);
  {
    // The block puts the white pen back before the grey one is selected. The shadow comes second
    // and wins where the two meet at the corners.
    PenScope highlight(dc, kWhite, 2);
    polyline(dc, {{frame.right - 2, frame.top + 2}, {frame.left + 2, frame.top + 2}, {frame.left + 2, frame.bottom - 2}});
  }
  PenScope shadow(dc, kGrey, 1);
  polyline(dc, {{frame.right - 2, frame.top + 1}, {frame.right - 2, frame.bottom - 2}, {frame.left + 1, frame.bottom - 2}});
  polyline(dc, {{frame.right - 3, frame.top + 2}, {frame.right - 3, frame.bottom - 3}, {frame.left + 2, frame.bottom - 3}});
}

// --- Text clipped to a part of a percent rectangle -----------------------------------------------

void clipped_text(HDC dc, const RECT& clip, int x, int y, const char* text, COLORREF color) {
  // The colour is left changed in the device context; ge_draw_percent_rect_string restores it
  // after its last call.
  SetTextColor(dc, color);
  ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, text, static_cast<UINT>(std::strlen(text)), nullptr);
}

// --- Pictures ----------------------------------------------------------------------------------------

// Steps the numbering character: 0..8 and A..Y count on; anything else becomes A.
void advance_name(char* name) {
  std::size_t n = std::strlen(name);
  if (n == 0) return;
  char& c = name[n - 1];
  // '9' and 'Z' are left out so that they fall through to 'A': a series runs PIC8, PIC9, PICA,
  // PICB.
  bool counts = (c >= '0' && c < '9') || (c >= 'A' && c < 'Z');
  c = counts ? static_cast<char>(c + 1) : 'A';
}

void* load_picture(HINSTANCE instance, const char* name, int bitmaps) {
  if (bitmaps) return LoadBitmap(instance, name);
  return LoadIcon(instance, name);
}

void delete_pictures(void* const* handles, int count, int bitmaps) {
  if (!bitmaps) return;  // icons belong to the resources
  for (int i = 0; i < count; ++i) DeleteObject(static_cast<HGDIOBJ>(handles[i]));
}

// Fills an icon cell with the series' background colour and draws the icon.
void draw_icon_cell(const pict_info* pict, HDC cell, int cx, int cy) {
  HBRUSH back = CreateSolidBrush(clr_c_sys_get_color(cell, pict->background));
  RECT all{0, 0, cx, cy};
  // The fill must come first, because the icon's transparent pixels show what is already in the
  // cell.
  FillRect(cell, &all, back);
  DeleteObject(back);
  DrawIcon(cell, 0, 0, static_cast<HICON>(pict->handles[pict->current]));
}

void stamp(pict_info* pict) { pict->time_stamp = pict_clock(); }

// Wraps to the first picture: with three pictures, 2 is followed by 0. The count is at least 1, as
// ge_init_pict_info rejects an empty series.
void step(pict_info* pict) { pict->current = (pict->current + 1) % pict->count; }

}  // namespace

// --- Percent arithmetic and rectangles -----------------------------------------------------------------

int ge_get_x_for_percent(int mode, const RECT* rectangle, int percent) {
  // Multiplying before dividing keeps the precision; the result is rounded down. From 9 to 191, 50
  // percent gives 9 + 9100 / 100 = 100.
  int x = rectangle->left + (percent * (rectangle->right - rectangle->left)) / 100;
  if (mode != GE_RUN_RUNNING) return x;
  // While running, one pixel is kept for each part, so the bar looks neither empty nor full: from
  // 9 to 191, 0 percent gives 10 and 100 percent gives 190.
  if (x <= rectangle->left) return rectangle->left + 1;
  if (x >= rectangle->right) return rectangle->right - 1;
  return x;
}

namespace {

// The rectangle outlined in the selected pen and filled with the selected
// brush; one 3 pixels or less wide or high is the brush's fill alone.
void outline_or_fill(HDC dc, const RECT& r) {
  // PatBlt ignores the pen, so a narrow part still shows its fill colour instead of being nearly
  // all outline.
  if (r.right - r.left > 3 && r.bottom - r.top > 3) {
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  } else {
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  }
}

}  // namespace

void ge_draw_rect(HDC dc, const RECT* rectangle, HPEN pen, HBRUSH brush) {
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  outline_or_fill(dc, *rectangle);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
}

// The pen and brush stay selected on return, so the caller must select others before deleting
// them.
void ge_draw_rect_keeping_ink(HDC dc, const RECT* rectangle, HPEN pen, HBRUSH brush) {
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  outline_or_fill(dc, *rectangle);
}

void ge_draw_3d_border(HDC dc, const RECT* rectangle) {
  PenScope pen(dc, kLightGrey, 1);
  const RECT& r = *rectangle;
  // Each pass moves one pixel right and up. The three lines fill the strip that a rectangle
  // shifted by (-3, 3) leaves free at its right and top.
  for (int i = 0; i < 3; ++i) {
    polyline(dc, {{r.right + i, r.bottom - i - 1}, {r.right + i, r.top - i - 1}, {r.left + i, r.top - i - 1}});
  }
}

// --- Percent rectangle -------------------------------------------------------------------------------------

void ge_draw_percent_rect(HDC dc, int raised, int kind, const RECT* rectangle, int percent, int start) {
  PenBrush done(clr_c_sys_get_color(dc, CLR_ACTIVE_MODULE), clr_c_sys_get_color(dc, CLR_ACTIVE_MODULE));
  PenBrush rest(clr_c_sys_get_color(dc, CLR_INACTIVE_MODULE), clr_c_sys_get_color(dc, CLR_INACTIVE_MODULE));
  if (kind == GE_RUN_IDLE) percent = 0;
  // 101 rather than 100, because the full-rectangle branch tests for more than 100. A running 100
  // percent still goes through the split below and keeps one pixel of the rest.
  if (kind == GE_RUN_FINISHED) percent = 101;
  if (kind != GE_RUN_RUNNING) start = -1;
  if (percent > 100) {
    RECT all = *rectangle;
    if (raised) {
      OffsetRect(&all, -3, 3);
      ge_draw_3d_border(dc, &all);
    }
    ge_draw_rect(dc, &all, done.pen, done.brush);
    return;
  }
  int x = ge_get_x_for_percent(kind, rectangle, percent);
  // With a start percent only the band between the old and new positions is drawn. On a rectangle
  // from 0 to 200, going from 40 to 60 gives a done part from 80 to 120, and a rest part from 120
  // to 80 whose negative width skips it. Going back from 60 to 40 draws only the rest part.
  int xs = start >= 0 ? ge_get_x_for_percent(kind, rectangle, start) : 0;
  RECT done_part = with_right(*rectangle, x);
  if (start >= 0) done_part.left = xs;
  if (raised) OffsetRect(&done_part, -3, 3);
  if (width_of(done_part) > 0) {
    if (raised) ge_draw_3d_border(dc, &done_part);
    ge_draw_rect(dc, &done_part, done.pen, done.brush);
  }
  RECT rest_part = with_left(*rectangle, x);
  if (start >= 0) rest_part.right = xs;
  if (width_of(rest_part) > 0) ge_draw_rect(dc, &rest_part, rest.pen, rest.brush);
}

void ge_draw_percent_rect_string(HDC dc, int kind, const RECT* rectangle, int percent, int start, int x, int y,
                                 const char* text) {
  // Transparent mode keeps the text from painting a background box over the parts already filled.
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old_color = GetTextColor(dc);
  COLORREF active = clr_c_sys_get_color(dc, CLR_ACTIVE_MODULE);
  COLORREF inactive = clr_c_sys_get_color(dc, CLR_INACTIVE_MODULE);
  if (kind == GE_RUN_IDLE) percent = 0;
  if (kind == GE_RUN_FINISHED) percent = 100;
  if (kind != GE_RUN_RUNNING) start = -1;
  if (percent >= 100) {
    RECT all = *rectangle;
    // There is no raised flag here: the done part and its text are always shifted by (-3, 3),
    // matching a raised ge_draw_percent_rect.
    OffsetRect(&all, -3, 3);
    clipped_text(dc, all, x - 3, y + 3, text, inactive);
  } else {
    int xp = ge_get_x_for_percent(kind, rectangle, percent);
    int xs = start >= 0 ? ge_get_x_for_percent(kind, rectangle, start) : 0;
    RECT done_part = with_right(*rectangle, xp);
    if (start >= 0) done_part.left = xs;
    OffsetRect(&done_part, -3, 3);
    // The same text is drawn once per part and clipped to it, so a letter crossing the boundary
    // changes colour there. Each part's text uses the other part's fill colour to stand out.
    if (width_of(done_part) > 0) clipped_text(dc, done_part, x - 3, y + 3, text, inactive);
    RECT rest_part = with_left(*rectangle, xp);
    if (start >= 0) rest_part.right = xs;
    if (width_of(rest_part) > 0) clipped_text(dc, rest_part, x, y, text, active);
  }
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_color);
}

// --- Meter ----------------------------------------------------------------------------------------------------

void ge_get_bar_rect(const RECT* frame, RECT* bar) {
  // A frame of 200 by 60 at the origin gives (8, 39, 192, 46), then (9, 40, 191, 45) after the
  // inset. ge_check_meter compares paint rectangles with this result for equality, so
  // ge_update_meter must get its bar from here too.
  SetRect(bar, frame->left + 8, frame->bottom - 21, frame->right - 8, frame->bottom - 14);
  InflateRect(bar, -1, -1);
}

void ge_draw_meter(HDC dc, int mode, const RECT* frame, int percent) {
  if (ge_in_command_line_mode()) return;
  RECT bar;
  ge_get_bar_rect(frame, &bar);
  draw_meter_panel(dc, *frame, bar);
  ge_draw_meter_bar(dc, mode, &bar, percent, -1);
  draw_scale(dc, bar);
}

void ge_draw_meter_bar(HDC dc, int mode, const RECT* bar, int percent, int previous) {
  PenBrush done(RGB(128, 0, 0), RGB(255, 0, 0));
  PenBrush rest(kGrey, kWhite);
  int x = ge_get_x_for_percent(mode, bar, percent);
  // A negative previous percent means that nothing usable is on screen, and the whole bar is
  // drawn.
  if (previous >= 0) {
    int xp = ge_get_x_for_percent(mode, bar, previous);
    if (xp == x) return;
    // The band reaches two pixels past the old position, so the outlines where the old parts met
    // are painted over.
    HRGN band = xp > x ? CreateRectRgn(x, bar->top, xp + 2, bar->bottom)
                       : CreateRectRgn(xp - 2, bar->top, x, bar->bottom);
    SelectClipRgn(dc, band);
    // SelectClipRgn works with a copy of the region, so the handle can go at once.
    DeleteObject(band);
  }
  RECT done_part = with_right(*bar, x);
  ge_draw_rect(dc, &done_part, done.pen, done.brush);
  RECT rest_part = with_left(*bar, x);
  ge_draw_rect(dc, &rest_part, rest.pen, rest.brush);
}

int ge_check_meter(HDC dc, int mode, const RECT* frame, int percent, int previous, const RECT* paint) {
  if (ge_in_command_line_mode()) return 0;
  RECT bar;
  ge_get_bar_rect(frame, &bar);
  // ge_update_meter invalidates exactly the bar, so an equal rectangle means that just the percent
  // changed. If other areas were invalid as well, the paint rectangle is larger and the full meter
  // is drawn. The result is 3 for the bar, 2 for the full meter and 0 for nothing.
  if (EqualRect(paint, &bar)) {
    ge_draw_meter_bar(dc, mode, &bar, percent, previous);
    return 3;
  }
  RECT common;
  if (!IntersectRect(&common, frame, paint)) return 0;
  ge_draw_meter(dc, mode, frame, percent);
  return 2;
}

void ge_update_meter(HWND window, const RECT* frame) {
  if (ge_in_command_line_mode()) return;
  RECT bar;
  ge_get_bar_rect(frame, &bar);
  // FALSE leaves the background unerased, which avoids flicker; UpdateWindow then has the bar
  // painted at once.
  InvalidateRect(window, &bar, FALSE);
  UpdateWindow(window);
}

// --- Animated pictures ---------------------------------------------------------------------------------------------

pict_info* ge_init_pict_info(const char* name, int numbered, int bitmaps, HINSTANCE instance) {
  char current[kNameSize + 1];
  ge_strncpy(current, name != nullptr ? name : "", kNameSize);
  if (numbered) ge_strncat(current, "0", sizeof current);
  // One slot more than the limit, so that an oversized series can be noticed and its last handle
  // still released.
  void* handles[GE_PICT_MAX + 1] = {};
  int count = 0;
  for (;;) {
    void* handle = load_picture(instance, current, bitmaps);
    if (handle != nullptr) handles[count++] = handle;
    // Stops after a single unnumbered picture, at the first name that does not load, or one past
    // the limit. With PIC0 to PIC2 present, PIC3 fails and the count is 3.
    if (!numbered || handle == nullptr || count > GE_PICT_MAX) break;
    advance_name(current);
  }
  if (count < 1 || count > GE_PICT_MAX) {
    delete_pictures(handles, count, bitmaps);
    ge_internal_error(kBadPictureCount, count, name != nullptr ? name : "");
    return nullptr;
  }
  auto* pict = static_cast<pict_info*>(ge_alloc(sizeof(pict_info)));
  if (pict == nullptr) {
    delete_pictures(handles, count, bitmaps);
    return nullptr;
  }
  pict->count = count;
  pict->bitmaps = bitmaps;
  pict->time_stamp = -1;
  pict->last_percent = -1;
  if (bitmaps) {
    BITMAP info{};
    // The first bitmap's size is used to draw the whole series, so all its bitmaps should have the
    // same size.
    GetObject(static_cast<HGDIOBJ>(handles[0]), sizeof info, &info);
    pict->width = info.bmWidth;
    pict->height = info.bmHeight;
    pict->background = CLR_WINDOW_BACKGROUND;
  } else {
    pict->width = pict->height = 32;
    pict->background = CLR_APPLICATION_WORKSPACE;
  }
  std::memcpy(pict->handles, handles, sizeof(void*) * static_cast<std::size_t>(count));
  return pict;
}

void ge_free_pict_info(pict_info** pict) {
  if (pict == nullptr || *pict == nullptr) return;
  // The handles are stored in the record, so they must be released before it is.
  delete_pictures((*pict)->handles, (*pict)->count, (*pict)->bitmaps);
  ge_free_alloc_ptr(pict);
}

void ge_local_draw_pict(pict_info* pict, HDC dc) {
  if (pict->bitmaps) {
    MemoryDc source(dc, static_cast<HBITMAP>(pict->handles[pict->current]));
    BitBlt(dc, pict->x, pict->y, pict->width, pict->height, source.get(), 0, 0, SRCCOPY);
    return;
  }
  // ge_init_pict_info gives icons the workspace colour and thus the 36-pixel cell; the icon's own
  // size applies once the background is set to the window colour.
  bool own_size = pict->background == CLR_WINDOW_BACKGROUND;
  int cx = own_size ? pict->width : kIconCell;
  int cy = own_size ? pict->height : kIconCell;
  // The icon is composed off screen and copied in one step, so the bare background never shows.
  // The bitmap is made from dc because a new memory context is monochrome.
  HBITMAP cell_bitmap = CreateCompatibleBitmap(dc, cx, cy);
  {
    MemoryDc cell(dc, cell_bitmap);
    draw_icon_cell(pict, cell.get(), cx, cy);
    BitBlt(dc, pict->x, pict->y, cx, cy, cell.get(), 0, 0, SRCCOPY);
  }
  DeleteObject(cell_bitmap);
}

void ge_local_draw_pict_percent_bar(pict_info* pict, HDC dc, int percent) {
  pict->last_percent = percent;
  HBITMAP cell_bitmap = nullptr;
  // A bitmap series gets the bar painted into the loaded bitmap itself; icons are first drawn into
  // a temporary cell.
  HBITMAP target = static_cast<HBITMAP>(pict->handles[pict->current]);
  if (!pict->bitmaps) target = cell_bitmap = CreateCompatibleBitmap(dc, kIconCell, kIconCell);
  {
    MemoryDc cell(dc, target);
    if (!pict->bitmaps) draw_icon_cell(pict, cell.get(), kIconCell, kIconCell);
    PenBrush frame(kBlack, clr_c_sys_get_color(cell.get(), pict->background));
    ge_draw_rect(cell.get(), &kPercentFrame, frame.pen, frame.brush);
    // The bar is always drawn whole, as the frame's fill has just erased it. At 50 percent the
    // parts meet at 1 + 15 = 16.
    ge_draw_meter_bar(cell.get(), GE_RUN_RUNNING, &kPercentBar, percent, -1);
    BitBlt(dc, pict->x, pict->y, kIconCell, kIconCell, cell.get(), 0, 0, SRCCOPY);
  }
  if (cell_bitmap != nullptr) DeleteObject(cell_bitmap);
}

void ge_draw_pict(pict_info* pict, HDC dc) {
  // Clearing the stamp makes the next ge_it_is_time_for_next start a new interval. Clearing the
  // percent forces the next bar to be drawn, since this picture replaces it.
  pict->time_stamp = -1;
  pict->last_percent = -1;
  ge_local_draw_pict(pict, dc);
}

void ge_draw_next_pict(pict_info* pict, HDC dc) {
  pict->last_percent = -1;
  stamp(pict);
  step(pict);
  ge_local_draw_pict(pict, dc);
}

void ge_draw_pict_percent_bar(pict_info* pict, HDC dc, int percent) {
  pict->time_stamp = -1;
  // Skips the drawing when the position on the 32-pixel frame is unchanged: 50 and 53 percent both
  // give 16, 54 gives 17.
  if (pict->last_percent >= 0 && ge_get_x_for_percent(GE_RUN_RUNNING, &kPercentFrame, pict->last_percent) ==
                                     ge_get_x_for_percent(GE_RUN_RUNNING, &kPercentFrame, percent)) {
    return;
  }
  ge_local_draw_pict_percent_bar(pict, dc, percent);
}

void ge_draw_next_pict_percent_bar(pict_info* pict, HDC dc, int percent) {
  // The picture changes here, so the bar is redrawn even for an equal percent.
  step(pict);
  stamp(pict);
  ge_local_draw_pict_percent_bar(pict, dc, percent);
}

int ge_it_is_time_for_next(pict_info* pict) {
  // The first call only starts the interval.
  if (pict->time_stamp == -1) {
    stamp(pict);
    return 0;
  }
  int passed = pict_clock() - pict->time_stamp;
  // Corrects for the clock's wrap at the minute: from 5980 to 20 is -5960, which becomes 40. Waits
  // of a minute or more cannot be told from shorter ones.
  if (passed < 0) passed += 6000;
  return passed > 49 ? 1 : 0;
}

void ge_update_icon(HWND window) {
  if (!IsIconic(window)) return;
  // Painting is switched on in the MDI client first, so that the update below can show.
  SendMessage(ge_mdi_client_window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

ge_pict_clock ge_set_pict_clock(ge_pict_clock clock) {
  ge_pict_clock old = pict_clock;
  // Null brings the system clock back. The previous clock is returned so that the caller can
  // reinstate it.
  pict_clock = clock != nullptr ? clock : system_clock_hundredths;
  return old;
}
