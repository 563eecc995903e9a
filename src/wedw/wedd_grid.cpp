// The dotted grid lines at the multiples of the grid size (copied from a
// shared one-pixel-wide bitmap on screens, drawn with the dotted pen on
// printed pages) and the time scale above the waveform area with its
// ticks and time labels.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "clrw/clr.h"
#include "mw/mw_batch.h"
#include "wedw/wedd_internal.h"

using namespace wed_time;

namespace {

constexpr const char* kUnit = "weddgrid";

HDC grid_hdc = nullptr;
HBITMAP grid_bmp = nullptr;
HGDIOBJ wed_old_bitmap = nullptr;
int grid_bmp_size = 0;
std::vector<int> grid_columns;  // the columns of the lines one drawing copies

}  // namespace

void wed_d_grid_init() {
  grid_hdc = nullptr;
  grid_bmp = nullptr;
  wed_old_bitmap = nullptr;
  grid_bmp_size = 0;
}

void wed_d_grid_end() { wed_d_grid_delete_grid_bmp(); }

void wed_d_grid_delete_grid_bmp() {
  if (grid_hdc != nullptr) {
    if (wed_old_bitmap != nullptr) SelectObject(grid_hdc, wed_old_bitmap);
    DeleteDC(grid_hdc);
  }
  if (grid_bmp != nullptr) DeleteObject(grid_bmp);
  wed_d_grid_init();
}

void wed_d_grid_create_grid_bmp(wed_dsp_inst* d, int height) {
  const COLORREF color = clr_c_sys_get_color(d->hdc, CLR_GRID_AND_GUIDE_LINES);
  if (grid_hdc != nullptr && grid_bmp != nullptr && grid_bmp_size == height) return;
  wed_d_grid_delete_grid_bmp();
  if (height <= 0) return;
  grid_bmp = CreateCompatibleBitmap(d->hdc, 1, height);
  if (grid_bmp == nullptr) return;
  grid_hdc = CreateCompatibleDC(d->hdc);
  if (grid_hdc == nullptr) return;
  wed_old_bitmap = SelectObject(grid_hdc, grid_bmp);
  if (d->brush[WED_BRUSH_BACKGROUND] != nullptr) {
    HGDIOBJ previous = SelectObject(grid_hdc, d->brush[WED_BRUSH_BACKGROUND]);
    PatBlt(grid_hdc, 0, 0, 1, height, PATCOPY);
    SelectObject(grid_hdc, previous);
  }
  for (int y = 0; y < height; y += 4) SetPixel(grid_hdc, 0, y, color);
  grid_bmp_size = height;
}

void wed_d_grid_draw_grid_line(wed_dsp_inst* d, int first_row, int, const sca_time* t0, const sca_time* t1) {
  if (!wed_b_env_get_show_grid(d->db_id)) return;
  sca_time g = 0, r = 0;
  wed_b_env_get_grid_size(d->db_id, &g);
  wed_d_map_find_time_per_pixel(d, &r);
  // A grid of 0 (a damaged file) has no lines; nor do lines under four pixels apart.
  if (g == 0 || static_cast<wide>(r) * 4 > g) return;
  const int y0 = wed_d_map_find_y_coord(d, first_row), y1 = wed_d_map_get_wdsp_bottom(d);
  // The dots keep their places in the rows whichever row a repaint starts
  // at and however far the rows were scrolled (a scroll moves the dots
  // drawn with the rows): the copy starts at the dot phase of the row's
  // place in the whole list of rows.
  const long long from_first = static_cast<long long>(y0 - wed_d_map_get_wdsp_top(d)) +
                               static_cast<long long>(d->top_row - 1) * d->row_height;
  const int phase = static_cast<int>((from_first % 4 + 4) % 4);
  if (d->kind == WED_DSP_PRINTER)
    wed_d_grid_delete_grid_bmp();
  else
    wed_d_grid_create_grid_bmp(d, y1 - y0 + 4);
  sca_time t = *t0;
  wed_b_util_snap_time_to_grid(d->db_id, &t);
  const bool copied = grid_hdc != nullptr && d->kind != WED_DSP_PRINTER;
  std::vector<int>& xs = grid_columns;
  xs.clear();
  // A line before the view's start is left out; one less than a pixel
  // after it maps into the first column, with the start's.
  const int left = wed_d_map_get_wdsp_left(d);
  while (t <= *t1) {
    const int x = t >= *t0 ? wed_d_map_find_x_coord(d, &t) : left - 1;
    if (x >= left) {
      if (copied)
        xs.push_back(x);
      else
        wed_d_obj_draw_vline(d, y0, y1, x, R2_COPYPEN, WED_PEN_GRID);
    }
    bool overflow = false;
    t = add(t, g, &overflow);
    if (overflow) break;
  }
  // The copied lines go in one call, which fills them row by row.
  if (copied)
    MwBitBltColumns(d->hdc, xs.data(), static_cast<int>(xs.size()), y0, std::abs(y1 - y0), grid_hdc, 0,
                    phase);
}

void wed_d_grid_draw_scale(wed_dsp_inst* d) {
  RECT r{};
  wed_d_rect_get_scale(d, &r);
  wed_d_obj_draw_filled_rect(d, r.left, r.top, r.right, r.bottom, R2_COPYPEN, WED_BRUSH_BACKGROUND);
  wed_d_grid_draw_border(d);
  // The clipping in force comes back whole afterwards: the window's own
  // context keeps no clip region once a paint is over.
  const int saved = SaveDC(d->hdc);
  if (!WED_MUST(saved != 0, kUnit)) return;
  if (IntersectClipRect(d->hdc, r.left, r.top, r.right, r.bottom) == ERROR)
    wed_u_err_must("%", "IntersectClipRect", kUnit, __LINE__);
  wed_d_grid_draw_marks(d);
  RestoreDC(d->hdc, saved);
}

void wed_d_grid_draw_border(wed_dsp_inst* d) {
  wed_d_obj_draw_hline(d, d->client_rect.left, d->client_rect.right, wed_d_map_get_sdsp_bottom(d), R2_COPYPEN,
                       WED_PEN_BORDER);
}

void wed_d_grid_draw_marks(wed_dsp_inst* d) {
  sca_time interval = 0;
  wed_d_map_get_scale_interval(d, &interval);
  interval = guard(interval);
  const sca_time end = wed_d_doc_end(d);
  // From the mark before the one at or left of the view's start: its label,
  // centred on it, may reach into the area, where a scroll leaves it (the
  // scale is clipped to the area).  The mark at 0 is never drawn.
  const sca_time before = d->start_time / interval;
  sca_time t = t48(static_cast<wide>(before > 1 ? before - 1 : 1) * interval);
  // Never more marks than pixels: a view whose scale maps every time to one
  // column (a scale of 0 over 0) ends there.
  for (int marks = wed_d_map_get_wdsp_right(d) - wed_d_map_get_wdsp_left(d) + 2; marks > 0; --marks) {
    const int drawn = wed_d_grid_draw_scale_mark(d, &t);
    bool overflow = false;
    const sca_time next = add(t, interval, &overflow);
    if (overflow || next <= t) break;
    t = next;
    if (!drawn || t > end) break;
  }
}

int wed_d_grid_draw_scale_mark(wed_dsp_inst* d, const sca_time* t) {
  const int b = wed_d_map_get_sdsp_bottom(d);
  const int x = wed_d_map_find_x_coord_unbounded(d, t);
  char label[WED_TIME_TEXT_SIZE] = "";
  wed_d_time_text(*t, label);
  const int w = wed_d_obj_get_string_width(d, label);
  if (x - w / 2 >= wed_d_map_get_wdsp_right(d)) return 0;
  const int tick_top = b - 2 * d->row_spacing;
  wed_d_obj_draw_vline(d, tick_top, b, x, R2_COPYPEN, WED_PEN_BORDER);
  wed_d_obj_draw_text(d, x - w / 2, tick_top - d->char_height, label, static_cast<int>(std::strlen(label)),
                      WED_COLOR_LABEL);
  return 1;
}
