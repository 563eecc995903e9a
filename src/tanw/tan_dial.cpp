// The registered-performance display on the window and the printer: the
// clock line with its drop-down list of clock nets, the worst path's source
// and destination, the dial face with a needle scaled 0 to 160 MHz, and the
// clock period and frequency below it.

#include <algorithm>
#include <cstdio>

#include "clrw/clr.h"
#include "genlib/ge_module.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"

// Needle tip offsets on a circle of radius 100, one point per 5 degrees from lower left (index 0)
// clockwise over the top (index 27, {0, 100}) to lower right (index 54). Positive y points up, so
// draw_needle subtracts it from the screen coordinate.
const int tan_dial_needle_points[55][2] = {
    {-71, -71}, {-76, -64}, {-82, -57}, {-87, -50}, {-91, -42}, {-94, -34}, {-97, -26}, {-98, -17}, {-99, -9},
    {-100, 0},  {-99, 9},   {-98, 17},  {-97, 26},  {-94, 34},  {-91, 42},  {-87, 50},  {-82, 57},  {-76, 64},
    {-71, 71},  {-64, 76},  {-57, 82},  {-50, 87},  {-42, 91},  {-34, 94},  {-26, 97},  {-17, 98},  {-9, 99},
    {0, 100},   {9, 99},    {17, 98},   {26, 97},   {34, 94},   {42, 91},   {50, 87},   {57, 82},   {64, 76},
    {71, 71},   {76, 64},   {82, 57},   {87, 50},   {91, 42},   {94, 34},   {97, 26},   {98, 17},   {99, 9},
    {100, 0},   {99, -9},   {98, -17},  {97, -26},  {94, -34},  {91, -42},  {87, -50},  {82, -57},  {76, -64},
    {71, -71}};

namespace {

constexpr int kGridLines = 5;
constexpr int kText = 22;
constexpr int kBackground = 24;

struct Layout {
  // Midpoint of the gap between the nodes box and the times box; both the bitmap and the needle
  // are centred on it.
  POINT dial_center{};
  RECT clock{}, source{}, destination{}, nodes{}, delay{}, frequency{}, times{};
  // Cleared when the dial bitmap would overlap that block, so a small window drops text instead of
  // drawing it across the dial.
  bool draw_source_dest = true, draw_times = true, draw_clock = true;
};

// Works inwards from both ends: clock and node names are placed down from the top, frequency and
// period up from the bottom, and the dial gets the middle of what remains. Nothing is cached, so a
// change of window size or font takes effect at the next call.
Layout layout() {
  Layout l;
  const RECT& a = tan_analysis_rect;
  const int fw = tan_normal_font_width, fh = tan_normal_font_height, th = tan_title_font_height;
  // Stays 0 on the printer, where no bitmap is drawn, so the overlap tests below then compare
  // against the centre line alone.
  int bh = 0;
  if (!tan_printing) tan_bitmap_dimensions(tan_dial, &bh, nullptr);
  const int cx = a.left + (a.right - a.left) / 2;
  l.clock = RECT{a.left + 5 * fw, a.top + 5 * th / 4 + fh / 8, a.right - 5 * fw, 0};
  l.clock.bottom = l.clock.top + 3 * fh / 2;
  l.source = RECT{l.clock.left, l.clock.bottom + 5 * fh / 8, l.clock.right, l.clock.bottom + 5 * fh / 8 + fh};
  l.destination = l.source;
  OffsetRect(&l.destination, 0, 9 * fh / 8);
  l.frequency = RECT{cx - 15 * fw, 0, cx + 15 * fw, a.bottom - th / 8 - 9 * fh / 8};
  l.frequency.top = l.frequency.bottom - fh;
  l.delay = l.frequency;
  OffsetRect(&l.delay, 0, -9 * fh / 8);
  l.nodes = RECT{l.source.left - fw, l.source.top - fh / 4, l.source.right + fw, l.destination.bottom + fh / 4};
  l.times = RECT{l.delay.left - fw, l.delay.top - fh / 4, l.delay.right + fw, l.frequency.bottom + fh / 4};
  l.dial_center = POINT{cx, l.nodes.bottom + (l.times.top - l.nodes.bottom) / 2};
  // With nodes.bottom 100 and times.top 200 the centre is 150. A bitmap 90 high spans 105 to 195
  // and both blocks are drawn; one 110 high spans 95 to 205 and both are dropped.
  l.draw_times = l.times.top >= l.dial_center.y + bh / 2;
  l.draw_source_dest = l.dial_center.y - bh / 2 >= l.nodes.bottom;
  l.draw_clock = l.dial_center.y - bh / 2 >= tan_clock_listbox_rect.bottom;
  return l;
}

bool perf_mode() { return tan_analysis_mode == REGISTERED_PERFORMANCE; }

// A null tan_normal_font leaves the font already in the DC. DT_NOPREFIX keeps an ampersand in a
// net name from being taken as an underline mark.
void text_in(HDC dc, RECT r, const std::string& text, UINT align) {
  HGDIOBJ old = tan_normal_font != nullptr ? SelectObject(dc, tan_normal_font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text.c_str(), -1, &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (old != nullptr) SelectObject(dc, old);
}

void draw_node_names(HDC dc, const Layout& l) {
  if (!perf_mode() || !l.draw_source_dest) return;
  // text_in draws transparently, so the old name has to be wiped first or it would show through
  // the new one.
  tan_fill_background(dc, l.source);
  tan_fill_background(dc, l.destination);
  text_in(dc, l.source, "Source: " + tan_perf_source, DT_LEFT);
  text_in(dc, l.destination, "Destination: " + tan_perf_destination, DT_LEFT);
}

void draw_frequency(HDC dc, const Layout& l) {
  if (!perf_mode() || !l.draw_times) return;
  // The frequency is in hundredths of a MHz: 8305 prints as 83.05MHz, with %02d keeping the zero
  // after the point.
  const std::int32_t f = tan_time_to_mhz(tan_perf_delay);
  char line[64];
  std::snprintf(line, sizeof line, "Frequency: %d.%02dMHz", f / 100, f % 100);
  tan_fill_background(dc, l.delay);
  tan_fill_background(dc, l.frequency);
  text_in(dc, l.delay, "Clock period: " + tan_time_text(tan_perf_delay), DT_CENTER);
  text_in(dc, l.frequency, line, DT_CENTER);
}

// Uses the list position directly as an index into tan_clocks, which holds because
// tan_perf_fill_clock_list inserts the clocks in that order. No list box, or no selection (CB_ERR,
// -1), gives an empty name.
std::string selected_clock_name() {
  const LRESULT i = tan_clock_listbox != nullptr ? SendMessage(tan_clock_listbox, CB_GETCURSEL, 0, 0) : -1;
  if (i < 0 || i >= static_cast<LRESULT>(tan_clocks.size())) return "";
  return tan_clocks[static_cast<std::size_t>(i)].name;
}

void draw_clock_text(HDC dc, const Layout& l) {
  if (!perf_mode() || !l.draw_clock) {
    // The list box is a child window and would stay visible over another mode's display, so it
    // must be hidden explicitly.
    if (tan_clock_listbox != nullptr && !tan_printing) ShowWindow(tan_clock_listbox, SW_HIDE);
    return;
  }
  tan_fill_background(dc, l.clock);
  if (tan_printing) {
    text_in(dc, l.clock, "Clock: " + selected_clock_name(), DT_LEFT);
    return;
  }
  text_in(dc, l.clock, "Clock: ", DT_LEFT);
  // SW_SHOWNA makes the list visible without activating it, so a repaint does not take the
  // activation from another window.
  if (tan_clock_listbox != nullptr) ShowWindow(tan_clock_listbox, SW_SHOWNA);
}

// With show false, draws the same line in black to take the red needle away. The position comes
// from tan_perf_delay, so a needle must be erased before that variable changes; afterwards the
// black line would land elsewhere.
void draw_needle(HDC dc, const Layout& l, bool show) {
  if (!perf_mode() || tan_printing) return;
  const int index = tan_needle_index(tan_perf_delay);
  // Scales the radius of 100 down to a needle about 20 pixels long.
  const int x = tan_dial_needle_points[index][0] * 20 / 100, y = tan_dial_needle_points[index][1] * 20 / 100;
  HPEN pen = CreatePen(PS_SOLID, 2, show ? RGB(255, 0, 0) : RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, l.dial_center.x, l.dial_center.y, nullptr);
  LineTo(dc, l.dial_center.x + x, l.dial_center.y - y);
  // The pen has to leave the DC before DeleteObject, because a GDI object must not be deleted
  // while it is selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Runs draw on the window's display area.
template <class Draw>
void on_window(Draw draw) {
  // During printing the shared layout is computed for the printer, so window updates are skipped;
  // callers store their values themselves and do not depend on draw being run.
  if (tan_window == nullptr || ge_in_command_line_mode() || tan_printing) return;
  HRGN region = nullptr;
  HDC dc = tan_get_analysis_dc(&region);
  if (dc == nullptr) return;
  draw(dc, layout());
  tan_release_analysis_dc(dc, region);
}

void outline(HDC dc, const RECT& r) {
  // LineTo leaves out its end point, but the following segment starts there, and the last one ends
  // on the pixel drawn first, so the outline closes.
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

}  // namespace

// Rounds to whole MHz, caps at 160 and maps onto the 55 table points. 80.00 MHz arrives as 8000,
// gives 80, and 80 * 54 / 160 = 27, the upright needle; 167 MHz is capped and rests at 54.
int tan_needle_index(std::int32_t period) {
  const std::int32_t f = tan_time_to_mhz(period);
  const int mhz = std::min<std::int32_t>((f + 50) / 100, 160);
  return std::clamp(mhz * 54 / 160, 0, 54);
}

void tan_perf_paint(HDC dc, const RECT* update) {
  if (tan_printing && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) return;
  SetTextColor(dc, clr_c_sys_get_color(dc, kText));
  SetBkColor(dc, clr_c_sys_get_color(dc, kBackground));
  const RECT area = tan_paint_area(update);
  // On the window, drawing is limited to the area being repainted; the printer's clip region is
  // left alone and clip stays null.
  HRGN clip = nullptr;
  if (!tan_printing) {
    clip = CreateRectRgnIndirect(&area);
    SelectClipRgn(dc, clip);
  }
  tan_fill_background(dc, area);
  const Layout l = layout();
  const RECT& a = tan_analysis_rect;
  HGDIOBJ old_font = SelectObject(dc, tan_title_font);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  TextOut(dc, a.left + (a.right - a.left) / 2, a.top + tan_title_font_height / 8, tan_perf_title.c_str(),
          static_cast<int>(tan_perf_title.size()));
  // DrawText, used by text_in further on, needs left and top alignment, so the centring set for
  // the title must be undone here.
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SelectObject(dc, old_font);
  // The bitmap goes down after the background and before the needle, since either other order
  // would cover one of them.
  if (!tan_printing && tan_dial != nullptr) {
    int h = 0, w = 0;
    tan_bitmap_dimensions(tan_dial, &h, &w);
    tan_draw_bitmap(dc, tan_dial, l.dial_center.x - w / 2, l.dial_center.y - h / 2);
  }
  HPEN thin = CreatePen(PS_SOLID, 1, clr_c_sys_get_color(dc, kGridLines));
  HPEN heavy = CreatePen(PS_SOLID, 2, clr_c_sys_get_color(dc, kGridLines));
  HGDIOBJ old_pen = SelectObject(dc, thin);
  if (l.draw_source_dest) {
    outline(dc, l.nodes);
    draw_node_names(dc, l);
  }
  if (l.draw_times) {
    outline(dc, l.times);
    draw_frequency(dc, l);
  }
  draw_clock_text(dc, l);
  draw_needle(dc, l, true);
  // Replaces the thin pen, and old_pen goes back in below, so neither pen is selected when both
  // are deleted. The line sits at bottom - 1 because a RECT's bottom edge is exclusive.
  SelectObject(dc, heavy);
  MoveToEx(dc, a.left, a.bottom - 1, nullptr);
  LineTo(dc, a.right, a.bottom - 1);
  SelectObject(dc, old_pen);
  DeleteObject(thin);
  DeleteObject(heavy);
  if (clip != nullptr) {
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
  }
}

void tan_perf_set_source(const std::string& text) {
  // The text is stored, cut to 1023 characters, even when nothing can be drawn; the next paint
  // then shows it.
  tan_perf_source = text.substr(0, 1023);
  on_window([](HDC dc, const Layout& l) { draw_node_names(dc, l); });
}

void tan_perf_set_destination(const std::string& text) {
  tan_perf_destination = text.substr(0, 1023);
  on_window([](HDC dc, const Layout& l) { draw_node_names(dc, l); });
}

// On the window the needle sweeps to the new period in steps of 1 MHz.
void tan_perf_set_delay(std::int32_t period) {
  if (period == tan_perf_delay) return;
  if (tan_window == nullptr || ge_in_command_line_mode() || !perf_mode()) {
    tan_perf_delay = period;
    return;
  }
  std::int32_t a = tan_time_to_mhz(tan_perf_delay);
  const std::int32_t b = tan_time_to_mhz(period);
  on_window([&](HDC dc, const Layout& l) {
    draw_needle(dc, l, false);
    // Both values are in hundredths of a MHz, so a step is 100. From 5000 to 5350 the needle stops
    // at 5100, 5200 and 5300; the last 50 is left to the final draw with the exact period.
    while (b - a > 100 || a - b > 100) {
      draw_needle(dc, l, false);
      a += b > a ? 100 : -100;
      tan_perf_delay = tan_mhz_to_time(a);
      draw_needle(dc, l, true);
      draw_frequency(dc, l);
    }
    // Erases the last intermediate needle while tan_perf_delay still holds its position; the
    // assignment after this block would lose it.
    draw_needle(dc, l, false);
  });
  tan_perf_delay = period;
  on_window([](HDC dc, const Layout& l) {
    draw_frequency(dc, l);
    draw_needle(dc, l, true);
  });
}

// A negative selected leaves the list without a selection. CB_SETCURSEL sends no CBN_SELCHANGE, so
// the caller has to set source, destination and period itself.
void tan_perf_fill_clock_list(int selected) {
  if (tan_window == nullptr || tan_clock_listbox == nullptr) return;
  EnableWindow(tan_clock_listbox, TRUE);
  SendMessage(tan_clock_listbox, CB_RESETCONTENT, 0, 0);
  for (std::size_t k = 0; k < tan_clocks.size(); ++k) {
    char entry[1100];
    std::snprintf(entry, sizeof entry, "%s (%d paths)", tan_clocks[k].name.c_str(),
                  static_cast<int>(tan_clocks[k].paths.size()));
    // CB_INSERTSTRING does not sort, so list position k stays equal to the index in tan_clocks
    // that the selection code relies on.
    SendMessage(tan_clock_listbox, CB_INSERTSTRING, k, reinterpret_cast<LPARAM>(entry));
  }
  if (selected >= 0) SendMessage(tan_clock_listbox, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

LRESULT tan_process_clock_listbox(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (HIWORD(wparam)) {
    case CBN_SELCHANGE: {
      // With no selection the result is CB_ERR (-1), which becomes a huge unsigned number and
      // fails the range test below.
      const auto i = static_cast<std::size_t>(SendMessage(tan_clock_listbox, CB_GETCURSEL, 0, 0));
      // A clock without paths leaves the previous source, destination and period on display.
      if (i < tan_clocks.size() && !tan_clocks[i].paths.empty()) {
        const tan_delay_name& path = tan_clocks[i].paths.front();
        tan_perf_set_source(path.source);
        tan_perf_set_destination(path.destination);
        tan_perf_set_delay(path.figure);
      }
      tan_setup_windows_and_menus();
      break;
    }
    // The flag stays 1 after the list closes and is cleared when the control loses the focus.
    case CBN_KILLFOCUS: tan_clock_listbox_shown = 0; break;
    case CBN_DROPDOWN: tan_clock_listbox_shown = 1; break;
    default: break;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}
