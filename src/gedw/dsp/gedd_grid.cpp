// The guideline grid: dotted lines over the sheet every grid size times 8
// units with their grid coordinates along two edges.  On raster devices each
// line is copied from a one-pixel image made once per output kind, zoom
// level, sheet size and grid size; elsewhere it is drawn with the grid pen.

#include <cstdio>
#include <cstdlib>

#include "gedw/dsp/gedd_internal.h"

namespace {

// One pair of line images serves every display. Each handle stays null until its image is made,
// and drawing falls back to the pen unless both memory DCs are there.
HDC hor_mem_hdc = nullptr, ver_mem_hdc = nullptr;
HBITMAP hor_bitmap = nullptr, ver_bitmap = nullptr;
HGDIOBJ old_hor_bitmap = nullptr, old_ver_bitmap = nullptr;
// Key of the cached images. The value -1 marks them as belonging to no output kind or zoom level,
// so the next raster draw rebuilds them.
int last_medium = -1, last_zoom_level = -1;
ged_size last_log_page_size{-1, -1};
ged_size last_grid_size{-1, -1};
// Where the last label ended (vertical lines) or stood (horizontal lines).
// ged_d_text_start_grid_text sets it before each run of labels and ged_d_text_draw_grid_text moves
// it on.
gio_point prev_grid_point{0, 0};

constexpr std::int32_t kCellWidth = 8;   // font 0's cell
constexpr std::int32_t kCellHeight = 7;

// Makes one line image of length pixels (horizontal: width; vertical: height).
bool make_image(const ged_dsp_inst& p, std::int32_t length, std::int32_t step_units, bool horizontal, HDC* dc,
                HBITMAP* bitmap, HGDIOBJ* old) {
  // On failure the handles made so far stay in the output arguments; the caller has to release
  // them, as create_bitmap does through ged_d_grid_delete_bitmap.
  if (length <= 0) return false;
  *dc = CreateCompatibleDC(p.hdc);
  *bitmap = CreateCompatibleBitmap(p.hdc, horizontal ? length : 1, horizontal ? 1 : length);
  if (*dc == nullptr || *bitmap == nullptr) return false;
  *old = SelectObject(*dc, *bitmap);
  HGDIOBJ brush = SelectObject(*dc, ged_d_gdi(p, GED_GDI_BACK_BRUSH));
  // A new bitmap has undefined contents, so it is filled with the background brush before the dots
  // go in. The line is later copied with SRCCOPY, so this background also replaces what lay under
  // it.
  PatBlt(*dc, 0, 0, horizontal ? length : 1, horizontal ? 1 : length, PATCOPY);
  SelectObject(*dc, brush);
  const COLORREF colour = ged_d_obj_get_color(p, GED_CLR_GRID);
  constexpr int kMaxDots = 1 << 15;
  // Static because 32768 entries of four bytes are too much for the stack. The buffer is shared
  // between calls, so this code must not run on two threads at once.
  static std::int32_t dots[kMaxDots];
  int count = 0;
  ged_d_grid_image_dots(p.zoom_level, length, step_units, dots, kMaxDots, &count);
  for (int i = 0; i < count; ++i) {
    // The vertical image runs from the area's top down, as its horizontal
    // lines are counted.
    if (horizontal) SetPixel(*dc, dots[i], 0, colour);
    else SetPixel(*dc, 0, dots[i], colour);
  }
  return true;
}

// The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old one
// is selected back first. Null handles are skipped, which lets this run on a half-made image or
// twice in a row.
void release(HDC* dc, HBITMAP* bitmap, HGDIOBJ* old) {
  if (*dc != nullptr && *old != nullptr) SelectObject(*dc, *old);
  if (*dc != nullptr) DeleteDC(*dc);
  if (*bitmap != nullptr) DeleteObject(*bitmap);
  *dc = nullptr;
  *bitmap = nullptr;
  *old = nullptr;
}

// Length of the printed number, counting a minus sign: 120 gives 3, -5 gives 2.
int digits(int value) {
  char text[16];
  return std::snprintf(text, sizeof text, "%d", value);
}

// Prepares the device for draw_grid_line: either both images are ready afterwards, or the grid pen
// is selected. Every kind except the printer counts as raster here.
void create_bitmap(ged_dsp_id d, const gio_rect& area) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const bool raster = p.kind != GED_DSP_PRINTER;
  if (raster) {
    const bool same = hor_mem_hdc != nullptr && ver_mem_hdc != nullptr && last_medium == p.kind &&
                      last_zoom_level == p.zoom_level && last_log_page_size.width == p.sheet_size.width &&
                      last_log_page_size.height == p.sheet_size.height && last_grid_size.width == p.grid_size.width &&
                      last_grid_size.height == p.grid_size.height;
    if (!same) {
      // Deleting also resets the key, so the new key has to be stored after this call and not
      // before it.
      ged_d_grid_delete_bitmap();
      last_medium = p.kind;
      last_zoom_level = p.zoom_level;
      last_log_page_size = p.sheet_size;
      last_grid_size = p.grid_size;
      const std::int32_t w = ged_d_map_rel_log_to_phy(d, area.x2 - area.x1);
      const std::int32_t h = ged_d_map_rel_log_to_phy(d, area.y2 - area.y1);
      // If either image fails, both are dropped and the key is reset. This draw then uses the pen,
      // and the next one tries again.
      if (!make_image(p, w, p.grid_size.width * 8, true, &hor_mem_hdc, &hor_bitmap, &old_hor_bitmap) ||
          !make_image(p, h, p.grid_size.height * 8, false, &ver_mem_hdc, &ver_bitmap, &old_ver_bitmap))
        ged_d_grid_delete_bitmap();
    }
  }
  if (!raster || hor_mem_hdc == nullptr || ver_mem_hdc == nullptr) ged_d_select(p, GED_GDI_GRID_PEN);
}

// For a vertical line b must be the end with the larger logical y: the copy starts at b and runs
// down the device, matching the top-down order of the image's dots.
void draw_grid_line(ged_dsp_id d, gio_point a, gio_point b, bool vertical) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const POINT pa = ged_d_map_point(d, a), pb = ged_d_map_point(d, b);
  if (p.kind != GED_DSP_PRINTER && hor_mem_hdc != nullptr && ver_mem_hdc != nullptr) {
    if (vertical) BitBlt(p.hdc, pb.x, pb.y, 1, std::abs(pa.y - pb.y), ver_mem_hdc, 0, 0, SRCCOPY);
    else BitBlt(p.hdc, pa.x, pa.y, std::abs(pb.x - pa.x), 1, hor_mem_hdc, 0, 0, SRCCOPY);
    return;
  }
  MoveToEx(p.hdc, pa.x, pa.y, nullptr);
  LineTo(p.hdc, pb.x, pb.y);
}

}  // namespace

void ged_d_grid_image_dots(int zoom_level, std::int32_t length, std::int32_t step_units, std::int32_t* dots,
                           int capacity, int* count) {
  *count = 0;
  // Keeps the list strictly rising and inside 1 to length - 1. Comparing with the last entry is
  // enough to drop duplicates because the callers below produce positions in rising order.
  auto put = [&](std::int32_t at) {
    if (at <= 0 || at >= length || *count >= capacity) return;
    if (*count > 0 && dots[*count - 1] == at) return;
    dots[(*count)++] = at;
  };
  if (zoom_level >= GED_ZOOM_TEXT) {
    if (zoom_level == 11) {
      // Three dots per 16 pixels, at 0, 5 and 10, with the very first 0 dropped by put. A length
      // of 40 gives 5, 10, 16, 21, 26, 32, 37.
      for (std::int32_t run = 0; run < length; run += 16)
        for (std::int32_t at : {run, run + 5, run + 10}) put(at);
      return;
    }
    const std::int32_t every = zoom_level == 13 ? 16 : zoom_level == 12 ? 8 : 4;
    for (std::int32_t at = every; at < length; at += every) put(at);
    return;
  }
  // Below level 10 only the crossings: the device lengths of k times the
  // spacing, each from its own product so that a spacing shorter than a
  // pixel still ends the walk.
  static constexpr std::int32_t kUnits[10] = {64, 48, 32, 24, 16, 12, 8, 6, 4, 3};
  // With a step of zero the position would stay at 0 and the loop below would never reach length.
  if (step_units <= 0) return;
  const std::int32_t units = kUnits[zoom_level];
  for (std::int64_t k = 1;; ++k) {
    // Multiplying before dividing keeps rounding from adding up. A step of 80 at level 9 (3 units
    // per pixel) gives 26, 53, 80, where repeated steps of 26 would give 78 for the third. A step
    // of 8 at level 0 gives 0 for k up to 7 and 1 at k = 8; put drops the repeats.
    const std::int64_t at = k * step_units / units;
    if (at >= length || *count >= capacity) break;
    put(static_cast<std::int32_t>(at));
  }
}

// Forgets the handles without releasing them, so it belongs at module start, or after
// ged_d_grid_delete_bitmap.
void ged_d_grid_init() {
  hor_mem_hdc = ver_mem_hdc = nullptr;
  hor_bitmap = ver_bitmap = nullptr;
  old_hor_bitmap = old_ver_bitmap = nullptr;
  last_medium = last_zoom_level = -1;
}

ged_dsp_id ged_d_grid_init_inst(ged_dsp_id d, int new_display) {
  // A reset passes 0 here and keeps the display's grid flag and size.
  if (new_display == 0) return d;
  ged_dsp_inst& p = ged_d_inst(d);
  p.grid_flag = 0;
  // Ten grid units are 80 sheet units, so a new display gets a line every 80.
  p.grid_size = ged_size{10, 10};
  return d;
}

ged_dsp_id ged_d_grid_set_flag(ged_dsp_id d, int flag) {
  ged_d_inst(d).grid_flag = flag;
  return d;
}
int ged_d_grid_get_flag(ged_dsp_id d) { return ged_d_inst(d).grid_flag; }

int ged_d_grid_set_grid_size(ged_dsp_id d, ged_size size) {
  // A size below 1 is refused with 0 and the old size stays; the spacing computed from it is used
  // as a loop step and a divisor.
  if (size.width < 1 || size.height < 1) return 0;
  ged_d_inst(d).grid_size = size;
  return 1;
}
ged_size ged_d_grid_get_grid_size(ged_dsp_id d) { return ged_d_inst(d).grid_size; }

void ged_d_grid_delete_bitmap() {
  release(&hor_mem_hdc, &hor_bitmap, &old_hor_bitmap);
  release(&ver_mem_hdc, &ver_bitmap, &old_ver_bitmap);
  last_medium = last_zoom_level = -1;
}

// Sets the point one step before the first label; the caller advances it before each label.
// Nonzero lines means labels for the vertical lines, zero those for the horizontal ones.
ged_dsp_id ged_d_text_start_grid_text(ged_dsp_id d, gio_point* point, int lines, const gio_point* offset) {
  const ged_dsp_inst& p = ged_d_inst(d);
  SetTextColor(p.hdc, ged_d_obj_get_color(p, GED_CLR_GRID));
  // The 80-unit margin round the sheet must match the one ged_d_grid_draw adds to its area, or
  // labels and lines drift apart.
  const std::int32_t m = p.editor != 0 && p.kind != GED_DSP_CLP_BITMAP && p.kind != GED_DSP_CLP_METAFILE ? 80 : 0;
  const std::int32_t ext_w = p.sheet_size.width + 2 * m, ext_h = p.sheet_size.height + 2 * m;
  const bool window = p.kind == GED_DSP_WINDOW;
  if (lines != 0) {
    point->x = -m;
    // When the sheet with its margins is taller than the window, the labels stick to the window's
    // edge so that they stay visible while scrolling. Otherwise they sit at the edge of the
    // margin.
    point->y = window && ext_h > p.log_win_size.height ? p.log_origin.y + p.log_win_size.height : p.sheet_size.height + m;
  } else {
    point->x = window && ext_w > p.log_win_size.width ? p.log_origin.x : -m;
    point->y = p.sheet_size.height + m;
  }
  if (offset != nullptr) {
    point->x += p.log_origin.x;
    point->y += p.log_origin.y;
    if (lines != 0) point->x += offset->x;
    else point->y += p.grid_size.height * 8 - offset->y;
  }
  prev_grid_point = *point;
  return d;
}

ged_dsp_id ged_d_text_draw_grid_text(ged_dsp_id d, gio_point point, int value) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Tells the two label runs apart: labels of horizontal lines keep the x set by
  // ged_d_text_start_grid_text, while those of vertical lines have already moved on by a spacing.
  const bool horizontal_line = point.x == prev_grid_point.x;
  if (horizontal_line) {
    // Labels too close to the last one drawn are left out, here under 14 device pixels.
    // prev_grid_point stays put on a skip, so the distance grows until a label fits.
    if (std::abs(ged_d_map_rel_log_to_phy(d, point.y - prev_grid_point.y)) < 2 * kCellHeight) return d;
  } else if (std::abs(ged_d_map_rel_log_to_phy(d, point.x - prev_grid_point.x)) < kCellWidth) {
    return d;
  }
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  HGDIOBJ old = SelectObject(p.hdc, p.kind == GED_DSP_PRINTER ? ged_d_text_get_printer_font(0, 0)
                                                              : ged_d_text_get_fixed_font(GED_ZOOM_NORMAL, 0, 0));
  POINT q = ged_d_map_point(d, point);
  // The cell height is a pixel count on screen but is taken as logical units on the printer, where
  // it has to be scaled to the device.
  if (!horizontal_line) q.y += p.kind == GED_DSP_PRINTER ? ged_d_map_rel_log_to_phy(d, kCellHeight) : kCellHeight;
  TextOutA(p.hdc, q.x, q.y, text, n);
  if (old != nullptr) SelectObject(p.hdc, old);
  // Stores the end of the label, not its start: 120 takes three cells, so the next distance is
  // measured from 24 pixels further right.
  if (!horizontal_line) prev_grid_point.x = point.x + ged_d_map_rel_phy_to_log(d, digits(value) * kCellWidth);
  else prev_grid_point.y = point.y;
  return d;
}

// A null offset draws the whole sheet from its own edges. Otherwise offset, first_x and first_y
// come from ged_d_grid_area_offset, so that a part of the sheet keeps the sheet's line positions
// and numbers.
ged_dsp_id ged_d_grid_draw(ged_dsp_id d, const gio_point* offset, int first_x, int first_y) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.grid_flag == 0 || p.grid_size.width < 1 || p.grid_size.height < 1) return d;
  const std::int32_t sx = p.grid_size.width * 8, sy = p.grid_size.height * 8;
  gio_rect area{0, 0, p.sheet_size.width, p.sheet_size.height};
  if (offset != nullptr) {
    area.x1 += p.log_origin.x;
    area.x2 += p.log_origin.x;
    area.y1 += p.log_origin.y;
    area.y2 += p.log_origin.y;
  }
  if (p.editor != 0 && p.kind != GED_DSP_CLP_BITMAP && p.kind != GED_DSP_CLP_METAFILE)
    area = gio_rect{area.x1 - 80, area.y1 - 80, area.x2 + 80, area.y2 + 80};
  create_bitmap(d, area);
  gio_point label{};
  ged_d_text_start_grid_text(d, &label, 1, offset);
  int value = offset != nullptr ? first_x : 0;
  // Line, label position and value advance together, even when the label itself is left out. With
  // grid size 10, no margin and a sheet 400 wide, lines fall at 80, 160, 240 and 320 with labels
  // 10 to 40.
  for (std::int32_t x = area.x1 + sx + (offset != nullptr ? offset->x : 0); x < area.x2; x += sx) {
    draw_grid_line(d, gio_point{x, area.y1}, gio_point{x, area.y2}, true);
    label.x += sx;
    value += p.grid_size.width;
    ged_d_text_draw_grid_text(d, label, value);
  }
  ged_d_text_start_grid_text(d, &label, 0, offset);
  value = offset != nullptr ? first_y : 0;
  // Rows are counted from the top edge down, so values grow as y falls: on a sheet 400 high
  // without margin, y = 320 gets 10.
  for (std::int32_t y = area.y2 - (offset != nullptr ? offset->y : sy); y > area.y1; y -= sy) {
    draw_grid_line(d, gio_point{area.x1, y}, gio_point{area.x2, y}, false);
    label.y -= sy;
    value += p.grid_size.height;
    ged_d_text_draw_grid_text(d, label, value);
  }
  return d;
}

ged_dsp_id ged_d_grid_area_offset(ged_dsp_id d, const gio_rect& area, gio_point* offset, int* first_x, int* first_y) {
  const ged_dsp_inst& p = ged_d_inst(d);
  *offset = gio_point{0, 0};
  *first_x = *first_y = 0;
  const std::int32_t sx = p.grid_size.width * 8, sy = p.grid_size.height * 8;
  if (sx <= 0 || sy <= 0) return d;
  std::int32_t g = sx;
  while (g < area.x1) {
    g += sx;
    *first_x += p.grid_size.width;
  }
  offset->x = g - sx - area.x1;
  std::int32_t f = p.sheet_size.height - sy;
  // The same from the top down. With sheet height 800 and y2 = 500, f stops at 480, first_y is 30
  // and the offset is 20, so the first line lies 20 below the area's top and is labelled 40.
  while (area.y2 < f) {
    f -= sy;
    *first_y += p.grid_size.height;
  }
  offset->y = area.y2 - f;
  return d;
}

// Returns 1 when the point lies on a line in either direction; it need not be a crossing. While
// the grid is on, the caller's point->y is overwritten, so pass a copy if the old value is still
// needed.
int ged_d_grid_point_on_grid(ged_dsp_id d, gio_point* point) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.grid_flag == 0) return 0;
  point->y = p.sheet_size.height - point->y;
  if (p.editor != 0) point->y += p.sheet_size.width;
  const std::int32_t sx = p.grid_size.width * 8, sy = p.grid_size.height * 8;
  return (sx > 0 && point->x % sx == 0) || (sy > 0 && point->y % sy == 0) ? 1 : 0;
}
