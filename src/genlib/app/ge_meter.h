// Meters and animated pictures: the progress displays the tools share.
//
// The percent rectangle (a bar split at a percentage, with a text across it),
// the meter (a raised panel with a red-and-white bar and the scale 0, 50,
// 100, redrawn band by band) and the animated picture series that busy tools
// show in their minimised windows.  Everything is drawn with plain GDI calls
// into the device context the owner passes.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"

// Run states the owners pass as the kind and mode of the functions below.
inline constexpr int GE_RUN_IDLE = 0;
inline constexpr int GE_RUN_RUNNING = 1;
inline constexpr int GE_RUN_FINISHED = 2;

// Most pictures a series may hold.
inline constexpr int GE_PICT_MAX = 35;

// One animated picture series.
struct pict_info {
  std::int32_t count;         // pictures held, 1 to 35
  std::int32_t current;       // index of the picture shown
  std::int32_t bitmaps;       // non-zero: bitmaps; 0: icons
  std::int32_t time_stamp;    // hundredths within the minute of the last step; -1 not timed
  std::int32_t last_percent;  // percent last drawn into the picture's bar; -1 none
  std::int32_t width;
  std::int32_t height;
  std::int32_t x;  // where the owner draws the picture
  std::int32_t y;
  std::int32_t background;  // colour-table entry behind icons (1 or 24)
  void* handles[GE_PICT_MAX];  // HBITMAP or HICON, in series order
};

// --- Percent arithmetic and rectangles -------------------------------------------------------

// left + percent x width / 100; mode 1 keeps the result inside the rectangle.
int ge_get_x_for_percent(int mode, const RECT* rectangle, int percent);
// Outlines the rectangle with pen and fills it with brush (only fills it when
// 3 pixels or less wide or high); the dc's pen and brush are restored.
void ge_draw_rect(HDC dc, const RECT* rectangle, HPEN pen, HBRUSH brush);
// The same, leaving pen and brush selected: for a caller drawing many
// shapes, mostly in the ink of the one before, that puts back what the dc
// held once at the end.
void ge_draw_rect_keeping_ink(HDC dc, const RECT* rectangle, HPEN pen, HBRUSH brush);
// The 3-pixel light-grey edge along the right and top of a raised rectangle.
void ge_draw_3d_border(HDC dc, const RECT* rectangle);

// --- Percent rectangle -------------------------------------------------------------------------

// Draws the done part (from start percent, or the left edge when start is
// -1, up to percent; raised when asked) and the rest.  kind 0 draws 0 %,
// 2 complete, 1 the given percent.
void ge_draw_percent_rect(HDC dc, int raised, int kind, const RECT* rectangle, int percent, int start);
// Draws text across a percent rectangle in the contrasting colour of each part.
void ge_draw_percent_rect_string(HDC dc, int kind, const RECT* rectangle, int percent, int start, int x,
                                 int y, const char* text);

// --- Meter ---------------------------------------------------------------------------------------

// The bar rectangle of a meter drawn in frame.
void ge_get_bar_rect(const RECT* frame, RECT* bar);
// Draws the whole meter (nothing in command-line mode).
void ge_draw_meter(HDC dc, int mode, const RECT* frame, int percent);
// Draws the bar, or with previous >= 0 only the band between the two
// positions (that band stays the dc's clip region).
void ge_draw_meter_bar(HDC dc, int mode, const RECT* bar, int percent, int previous);
// The meter's part of a WM_PAINT: 3 after drawing the changed band (paint
// rectangle = the bar), 2 after drawing the whole meter (paint rectangle
// meets the frame), else 0 (always 0 in command-line mode).
int ge_check_meter(HDC dc, int mode, const RECT* frame, int percent, int previous, const RECT* paint);
// Invalidates the meter's bar and repaints the window at once.
void ge_update_meter(HWND window, const RECT* frame);

// --- Animated pictures -------------------------------------------------------------------------------

// Loads name (numbered: name0 ... name9, nameA ... nameY) from instance;
// null after internal error 0x492A0042 when no or too many pictures load.
pict_info* ge_init_pict_info(const char* name, int numbered, int bitmaps, HINSTANCE instance);
// Deletes the bitmaps (not icons), frees the record and clears *pict.
void ge_free_pict_info(pict_info** pict);
// Draws the current picture (not timed).
void ge_draw_pict(pict_info* pict, HDC dc);
// Steps to the next picture, stamps the time and draws it.
void ge_draw_next_pict(pict_info* pict, HDC dc);
// Draws the current picture with its percent bar, unless the bar would not move.
void ge_draw_pict_percent_bar(pict_info* pict, HDC dc, int percent);
// Steps to the next picture, stamps the time and draws it with its bar.
void ge_draw_next_pict_percent_bar(pict_info* pict, HDC dc, int percent);
// 1 when half a second has passed since the stamp; an unstamped series is
// stamped now and gives 0.
int ge_it_is_time_for_next(pict_info* pict);
// Repaints a minimised window's icon.
void ge_update_icon(HWND window);
// The drawing steps of the functions above.
void ge_local_draw_pict(pict_info* pict, HDC dc);
void ge_local_draw_pict_percent_bar(pict_info* pict, HDC dc, int percent);

// The clock of the animations: hundredths of a second within the minute
// (0 to 5999).  Tests install their own; null restores the system clock.
using ge_pict_clock = int (*)();
ge_pict_clock ge_set_pict_clock(ge_pict_clock clock);
