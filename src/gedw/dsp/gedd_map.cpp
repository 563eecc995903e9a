// Coordinate mapping and zoom: drawing units to device pixels through the
// zoom table, the visible area and its origin, the transformation of a
// symbol body, pointer positions from mouse messages (grid snapping,
// clamping to the sheet, auto-scrolling), centring and bringing objects into
// view.  All arithmetic is integer: products before divisions, divisions
// truncating toward zero, grid rounding by clearing the low three bits.

#include <cstdlib>

#include <utility>

#include "gedw/dsp/gedd_internal.h"

namespace {

// Converts between drawing units and device pixels and keeps each display's view of its sheet. A
// point goes through the record's matrix and translation, then the zoom ratio, and finally a
// vertical flip, since drawings count y upward and devices downward. Changes of zoom or window
// size recompute log_win_size first, because centring and the scroll bars read it. A new
// log_origin takes effect only once the translation is set from it. A symbol's transformation
// replaces the view's own until ged_d_map_set_model_trans is called again.
struct scale_entry {
  std::int32_t pixels;
  std::int32_t units;
};

// Indexed by zoom level, from the smallest scale to the largest. At level 4, 160 units become 10
// pixels; at level 11, 3 units become 2. Each level needs a row: a missing one would be zero and
// lead to a division by zero.
constexpr scale_entry scale_map_table[GED_ZOOM_LEVELS] = {
    {1, 64}, {1, 48}, {1, 32}, {1, 24}, {1, 16}, {1, 12}, {1, 8},
    {1, 6},  {1, 4},  {1, 3},  {1, 2},  {2, 3},  {1, 1},  {2, 1},
};

// The device position at which auto-scrolling was last tested (all displays).
POINT prev_pointer{0, 0};

// Clears the low three bits, which rounds down to a multiple of 8 for negative values too: 13
// gives 8 and -1 gives -8.
constexpr std::int32_t grid_floor(std::int32_t v) { return v & ~7; }

// The signed 16-bit type matters: a mouse position left of or above the client area arrives as a
// word such as 0xFFFF and must become -1, not 65535.
std::int16_t low_word(LPARAM v) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(v) & 0xFFFF); }
std::int16_t high_word(LPARAM v) { return static_cast<std::int16_t>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFF); }

std::int32_t clamp(std::int32_t v, std::int32_t low, std::int32_t high) { return v < low ? low : v > high ? high : v; }

void set_bars(ged_dsp_id d) {
  ged_d_scrl_set_hscroll_bar(d);
  ged_d_scrl_set_vscroll_bar(d);
}

// The new origin of one axis when centring (rules 1 to 5).
std::int32_t centred_origin(std::int32_t sheet, std::int32_t visible, std::int32_t origin, int button_status,
                            const std::int32_t* point) {
  // A sheet smaller than the view gets a negative origin, which leaves equal margins: sheet 800 in
  // a view of 1000 gives -100.
  if (sheet <= visible) return (sheet - visible) >> 1;
  // An origin outside the sheet is brought back to its edge first, and the point is then ignored.
  if (origin < 0) return 0;
  if (origin + visible > sheet) return sheet - visible;
  // With sheet 1000 and view 400, point 500 gives origin 300, and point 950 gives 750, limited to
  // 600. While a button is held the point has no effect, so the view doesn't jump during a drag.
  if (button_status == 0 && point != nullptr) return clamp(*point - visible / 2, 0, sheet - visible);
  return origin;
}

bool cursor_in_client(HWND hwnd) {
  POINT p;
  if (!GetCursorPos(&p)) return false;
  ScreenToClient(hwnd, &p);
  RECT client;
  GetClientRect(hwnd, &client);
  return PtInRect(&client, p) != FALSE;
}

}  // namespace

namespace {

// A level outside the zoom table is the display's internal error (the
// level setters never store one), never a read past the table's end.
void check_zoom_level(ged_dsp_id d, int level) {
  if (level < 0 || level >= GED_ZOOM_LEVELS) ged_d_must(d, false, "ged_d_map: zoom level outside the table");
}

// The zoom table's entry for a level.
const scale_entry& scale_of(ged_dsp_id d, int level) {
  check_zoom_level(d, level);
  return scale_map_table[level];
}

}  // namespace

// At level 11, 101 pixels are 101 * 3 / 2 = 151 units.
std::int32_t ged_d_map_rel_phy_to_log(ged_dsp_id d, std::int32_t value) {
  const scale_entry& s = scale_of(d, ged_d_inst(d).zoom_level);
  return value * s.units / s.pixels;
}

// Truncation makes a round trip inexact: at level 11, 10 units are 6 pixels, and 6 pixels are 9
// units.
std::int32_t ged_d_map_rel_log_to_phy(ged_dsp_id d, std::int32_t value) {
  const scale_entry& s = scale_of(d, ged_d_inst(d).zoom_level);
  return value * s.pixels / s.units;
}

// Gives the units that cover, at the new level, as many pixels as value did at the old one: 400
// units at 1:1 become 200 at 2:1. The 64-bit product keeps the two ratios from overflowing. The 0
// passed to scale_of serves only its level check.
std::int32_t ged_d_map_scale_after_zoom(std::int32_t value, int old_level, int new_level) {
  const scale_entry& o = scale_of(0, old_level);
  const scale_entry& n = scale_of(0, new_level);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * (o.pixels * n.units) / (o.units * n.pixels));
}

namespace {

// A logical point on the device of display p (ged_d_map_rel_log_to_phy on
// each transformed coordinate), the zoom level's scale known to the compiler
// so that its division is no divide instruction.
template <int Level>
POINT log_to_phy_at(const ged_dsp_inst& p, gio_point point) {
  constexpr scale_entry s = scale_map_table[Level];
  // The translation is in drawing units and is added before scaling, so truncation acts on the
  // finished sum.
  const std::int32_t x = p.a * point.x + p.c * point.y + p.tx;
  const std::int32_t y = p.b * point.x + p.d * point.y + p.ty;
  // At 1:1 in a window 600 pixels high, a transformed y of 100 lands on device row 500.
  return POINT{x * s.pixels / s.units, p.phy_win_size.height - y * s.pixels / s.units};
}

template <int... Levels>
POINT log_to_phy_levels(const ged_dsp_inst& p, gio_point point, std::integer_sequence<int, Levels...>) {
  using mapper = POINT (*)(const ged_dsp_inst&, gio_point);
  // One function per zoom level, in level order, so the level is the index.
  static constexpr mapper by_level[] = {&log_to_phy_at<Levels>...};
  return by_level[p.zoom_level](p, point);
}

POINT log_to_phy(ged_dsp_id d, const ged_dsp_inst& p, gio_point point) {
  // Must come before the call below, which uses the level as an index without a test of its own.
  check_zoom_level(d, p.zoom_level);
  return log_to_phy_levels(p, point, std::make_integer_sequence<int, GED_ZOOM_LEVELS>{});
}

}  // namespace

ged_dsp_id ged_d_map_log_to_phy_point(ged_dsp_id d, gio_point point, POINT* out) {
  *out = log_to_phy(d, ged_d_inst(d), point);
  return d;
}

ged_dsp_id ged_d_map_phy_to_log_point(ged_dsp_id d, POINT point, gio_point* out) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Undoes the zoom, the flip and the translation but not the matrix, so it is valid only under
  // the view's own transformation, not a symbol's. With origin 100 at 1:1, pixel 50 gives 50 + 100
  // = 150.
  out->x = ged_d_map_rel_phy_to_log(d, point.x) - p.tx;
  out->y = ged_d_map_rel_phy_to_log(d, p.phy_win_size.height - point.y) - p.ty;
  return d;
}

POINT ged_d_map_point(ged_dsp_id d, gio_point point) {
  POINT out;
  ged_d_map_log_to_phy_point(d, point, &out);
  return out;
}

ged_dsp_id ged_d_map_log_to_phy_rect(ged_dsp_id d, const gio_rect& rect, RECT* out) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // The lower left corner supplies left and bottom, the upper right one right and top. Under a
  // turned or mirrored symbol the result may come out reversed; ged_d_map_device_rect puts it in
  // order.
  const POINT a = log_to_phy(d, p, gio_point{rect.x1, rect.y1});
  const POINT b = log_to_phy(d, p, gio_point{rect.x2, rect.y2});
  *out = RECT{a.x, b.y, b.x, a.y};
  return d;
}

ged_dsp_id ged_d_map_phy_to_log_rect(ged_dsp_id d, const RECT& rect, gio_rect* out) {
  gio_point a, b;
  ged_d_map_phy_to_log_point(d, POINT{rect.left, rect.bottom}, &a);
  ged_d_map_phy_to_log_point(d, POINT{rect.right, rect.top}, &b);
  *out = gio_rect{a.x, a.y, b.x, b.y};
  return d;
}

RECT ged_d_map_device_rect(ged_dsp_id d, const gio_rect& rect) {
  RECT r;
  ged_d_map_log_to_phy_rect(d, rect, &r);
  // A half turn, for example, swaps both pairs; callers such as the arc and circle drawing add 1
  // to right and bottom and need those to be the larger values.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// --- Set-up -----------------------------------------------------------------------------------

ged_dsp_id ged_d_map_set_model_trans(ged_dsp_id d) {
  // Maps log_origin to the lower left corner of the device. It has to run after each direct change
  // of log_origin, and after drawing a symbol body to get back to sheet coordinates.
  ged_dsp_inst& p = ged_d_inst(d);
  p.a = 1;
  p.b = 0;
  p.c = 0;
  p.d = 1;
  p.tx = -p.log_origin.x;
  p.ty = -p.log_origin.y;
  p.mirrored = 0;
  return d;
}

ged_dsp_id ged_d_map_init_inst(ged_dsp_id d, int reset) {
  ged_dsp_inst& p = ged_d_inst(d);
  if (reset != 0) {
    p.unit_mode = 0;
    // The level must be set before any size is converted below, since the conversion reads it.
    p.zoom_level = p.kind == GED_DSP_PRINTER ? GED_ZOOM_LARGEST : GED_ZOOM_NORMAL;
    p.log_origin = gio_point{0, 0};
    gio_db_get_sheet_size(p.db_id, &p.sheet_size);
  }
  if (p.kind == GED_DSP_PRINTER) {
    // Two device units per drawing unit, the ratio of the zoom table's last row.
    p.phy_win_size = ged_size{2 * p.sheet_size.width, 2 * p.sheet_size.height};
  } else if (p.kind == GED_DSP_WINDOW) {
    RECT client{0, 0, 0, 0};
    // Without a window the client rectangle stays empty and both sizes become zero.
    if (p.hwnd != nullptr) GetClientRect(p.hwnd, &client);
    p.phy_win_size = ged_size{client.right - client.left, client.bottom - client.top};
    p.log_win_size = ged_size{ged_d_map_rel_phy_to_log(d, p.phy_win_size.width),
                              ged_d_map_rel_phy_to_log(d, p.phy_win_size.height)};
    // A fresh view starts at the top of the sheet: height 800 with 300 visible gives an origin y
    // of 500.
    if (reset != 0) p.log_origin.y = p.sheet_size.height - p.log_win_size.height;
    ged_d_map_set_model_trans(d);
    // ged_d_map_center_view sets the scroll bars only when it moves the origin. If it returns 0,
    // the bars still have to follow the new sizes, so they are set here; the other callers do the
    // same.
    if (!ged_d_map_center_view(d, nullptr)) set_bars(d);
  }
  // A printer gets its transformation only here, as the window branch above doesn't run for it.
  ged_d_map_set_model_trans(d);
  SetMapMode(p.hdc, p.kind == GED_DSP_PRINTER ? MM_ISOTROPIC : MM_TEXT);
  p.button_status = 0;
  return d;
}

ged_dsp_id ged_d_map_set_unit_mode(ged_dsp_id d, int mode) {
  ged_d_inst(d).unit_mode = mode;
  return d;
}
int ged_d_map_get_unit_mode(ged_dsp_id d) { return ged_d_inst(d).unit_mode; }

ged_dsp_id ged_d_map_set_sheet_size(ged_dsp_id d) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  ged_size size{};
  gio_db_get_sheet_size(db, &size);
  // The sheet belongs to the drawing, so every display showing it takes the new size and is
  // centred again; displays of other drawings are skipped.
  for (ged_dsp_id e = ged_d_first_display(); e != 0; e = ged_d_next_display(e)) {
    if (ged_d_inst(e).db_id != db) continue;
    ged_d_inst(e).sheet_size = size;
    if (!ged_d_map_center_view(e, nullptr)) set_bars(e);
  }
  return d;
}

ged_size ged_d_map_get_sheet_size(ged_dsp_id d) { return ged_d_inst(d).sheet_size; }

ged_dsp_id ged_d_map_set_log_win_size(ged_dsp_id d, LPARAM size) {
  ged_dsp_inst& p = ged_d_inst(d);
  // The argument is packed as in WM_SIZE: width in the low word, height in the high word.
  p.phy_win_size = ged_size{low_word(size), high_word(size)};
  p.log_win_size = ged_size{ged_d_map_rel_phy_to_log(d, p.phy_win_size.width),
                            ged_d_map_rel_phy_to_log(d, p.phy_win_size.height)};
  if (!ged_d_map_center_view(d, nullptr)) set_bars(d);
  // Comes last, when the size and origin that place the text cursor are settled.
  ged_d_text_create_cursor(d);
  return d;
}

ged_dsp_id ged_d_map_get_log_win_size(ged_dsp_id d, gio_rect* rect) {
  const ged_dsp_inst& p = ged_d_inst(d);
  *rect = gio_rect{p.log_origin.x, p.log_origin.y, p.log_origin.x + p.log_win_size.width,
                   p.log_origin.y + p.log_win_size.height};
  return d;
}

gio_point ged_d_map_get_log_origin(ged_dsp_id d) { return ged_d_inst(d).log_origin; }
ged_size ged_d_map_get_phy_win_size(ged_dsp_id d) { return ged_d_inst(d).phy_win_size; }

// --- Zoom ---------------------------------------------------------------------------------------

int ged_d_map_get_zoom_level(ged_dsp_id d) { return ged_d_inst(d).zoom_level; }

ged_dsp_id ged_d_map_set_zoom_level(ged_dsp_id d, int level) {
  ged_dsp_inst& p = ged_d_inst(d);
  // Checked before it is stored, because every later conversion uses the level to index the zoom
  // table.
  ged_d_must(d, level >= 0 && level < GED_ZOOM_LEVELS, "ged_d_map_set_zoom_level: no such level");
  p.zoom_level = level;
  // The pixel size is unchanged, so the visible size is computed afresh from it. The lower left
  // corner keeps its place unless centring moves it, whereas ged_d_map_zoom holds a chosen point.
  p.log_win_size = ged_size{ged_d_map_rel_phy_to_log(d, p.phy_win_size.width),
                            ged_d_map_rel_phy_to_log(d, p.phy_win_size.height)};
  ged_d_map_set_model_trans(d);
  if (!ged_d_map_center_view(d, nullptr)) set_bars(d);
  return d;
}

int ged_d_map_can_zoom(ged_dsp_id d, int out) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (out == 0) return p.zoom_level < GED_ZOOM_LARGEST ? 1 : 0;
  if (p.zoom_level <= 0) return 0;
  // Zooming out is allowed while some of the sheet is out of view, or while the level is still
  // above normal even if the whole sheet shows.
  return p.log_win_size.width < p.sheet_size.width || p.log_win_size.height < p.sheet_size.height ||
                 p.zoom_level > GED_ZOOM_NORMAL
             ? 1
             : 0;
}

int ged_d_map_zoom(ged_dsp_id d, int out, gio_point point) {
  if (!ged_d_map_can_zoom(d, out)) return 0;
  ged_dsp_inst& p = ged_d_inst(d);
  const int old_level = p.zoom_level;
  const int new_level = out != 0 ? old_level - 1 : old_level + 1;
  p.log_win_size.width = ged_d_map_scale_after_zoom(p.log_win_size.width, old_level, new_level);
  p.log_win_size.height = ged_d_map_scale_after_zoom(p.log_win_size.height, old_level, new_level);
  // Scales the distance from the origin to the point, so the point keeps its place on screen. From
  // 1:1 to 2:1 with origin 100 and point 300, the distance 200 becomes 100 and the origin 200; the
  // point stays 200 pixels from the left.
  p.log_origin.x = point.x - ged_d_map_scale_after_zoom(point.x - p.log_origin.x, old_level, new_level);
  p.log_origin.y = point.y - ged_d_map_scale_after_zoom(point.y - p.log_origin.y, old_level, new_level);
  p.zoom_level = new_level;
  ged_d_map_set_model_trans(d);
  // No centring here, as it could shift the point that was just held in place. The bars are set
  // once level, sizes and origin all agree.
  set_bars(d);
  return 1;
}

// --- Translations ----------------------------------------------------------------------------------

ged_dsp_id ged_d_map_set_translation(ged_dsp_id d, gio_point point) {
  ged_dsp_inst& p = ged_d_inst(d);
  // The origin is kept as the negative of the translation, so later calls that rebuild the
  // translation from it give the same view. The matrix is left as it is.
  p.log_origin = gio_point{-point.x, -point.y};
  p.tx = point.x;
  p.ty = point.y;
  return d;
}

ged_dsp_id ged_d_map_move_translation(ged_dsp_id d, gio_point vector) {
  ged_dsp_inst& p = ged_d_inst(d);
  // A positive vector shifts the drawing right and up, which means the origin moves left and down.
  p.log_origin.x -= vector.x;
  p.log_origin.y -= vector.y;
  p.tx = -p.log_origin.x;
  p.ty = -p.log_origin.y;
  return d;
}

ged_dsp_id ged_d_map_set_sym_trans(ged_dsp_id d, gio_record_id symbol) {
  ged_dsp_inst& p = ged_d_inst(d);
  const gio_point at = gio_sym_get_loc(p.db_id, symbol);
  const ged_size size = gio_sym_get_size(p.db_id, symbol);
  std::int32_t e1 = 0, e2 = 0;
  gio_sym_get_ext(p.db_id, symbol, &e1, &e2);
  const int orientation = gio_sym_get_orientation(p.db_id, symbol);
  ged_d_must(d, orientation >= 0 && orientation <= 7, "ged_d_map_set_sym_trans: orientation outside 0 to 7");
  // The width takes in the symbol's extensions on both sides: e2 adds to it and a negative e1
  // widens it as well.
  const std::int32_t w = size.width + e2 - e1, h = size.height;
  const std::int32_t tx0 = at.x - p.log_origin.x, ty0 = at.y - p.log_origin.y;
  // Half sums are rounded down to the grid, so a body on the grid stays on it after a quarter
  // turn.
  auto r = [](std::int32_t v) { return grid_floor(v >> 1); };
  struct row {
    int a, b, c, d, mirrored;
    std::int32_t tx, ty;
  };
  // Rows 0 to 3 are the turns, 4 to 7 the mirrored ones. The offsets keep a quarter-turned body
  // about its centre: for w = 96 and h = 64, row 1 adds r(160) = 80 to x and r(-32) = -16 to y, so
  // the body covers x 16 to 80 and y -16 to 80 around the same centre (48, 32).
  const row rows[8] = {
      {1, 0, 0, 1, 0, tx0, ty0},
      {0, 1, -1, 0, 0, tx0 + r(h + w), ty0 + r(h - w)},
      {-1, 0, 0, -1, 0, tx0 + w, ty0 + h},
      {0, -1, 1, 0, 0, tx0 + r(w - h), ty0 + r(w + h)},
      {1, 0, 0, -1, 1, tx0, ty0 + h},
      {-1, 0, 0, 1, 1, tx0 + w, ty0},
      {0, -1, -1, 0, 1, tx0 + r(w + h), ty0 + r(w + h)},
      {0, 1, 1, 0, 1, tx0 + r(w - h), ty0 + r(h - w)},
  };
  const row& m = rows[orientation];
  p.a = m.a;
  p.b = m.b;
  p.c = m.c;
  p.d = m.d;
  // Arc drawing reads this flag to swap its end points.
  p.mirrored = m.mirrored;
  p.tx = m.tx;
  p.ty = m.ty;
  return d;
}

// --- Centring ----------------------------------------------------------------------------------------

int ged_d_map_center_view(ged_dsp_id d, const gio_point* point) {
  ged_dsp_inst& p = ged_d_inst(d);
  const gio_point old = p.log_origin;
  const std::int32_t nx = centred_origin(p.sheet_size.width, p.log_win_size.width, p.log_origin.x, p.button_status,
                                         point != nullptr ? &point->x : nullptr);
  const std::int32_t ny = centred_origin(p.sheet_size.height, p.log_win_size.height, p.log_origin.y,
                                         p.button_status, point != nullptr ? &point->y : nullptr);
  // Returns 0 with nothing touched, not even the scroll bars; the caller must set those if sizes
  // have changed.
  if (nx == old.x && ny == old.y) return 0;
  p.log_origin = gio_point{nx, ny};
  ged_d_map_set_model_trans(d);
  set_bars(d);
  // While a button is held the mouse cursor moves along with the drawing, so it stays over the
  // same spot. At 1:1, an origin x going from 100 to 60 shifts the drawing and the cursor 40
  // pixels right; y is subtracted because screen rows count downward.
  if (p.button_status != 0 && point != nullptr && p.hwnd != nullptr && cursor_in_client(p.hwnd)) {
    POINT c;
    GetCursorPos(&c);
    SetCursorPos(c.x + ged_d_map_rel_log_to_phy(d, old.x - nx), c.y - ged_d_map_rel_log_to_phy(d, old.y - ny));
  }
  return 1;
}

ged_dsp_id ged_d_map_get_center_point(ged_dsp_id d, gio_point* out) {
  const ged_dsp_inst& p = ged_d_inst(d);
  out->x = grid_floor(p.log_origin.x + p.log_win_size.width / 2);
  out->y = grid_floor(p.log_origin.y + p.log_win_size.height / 2);
  return d;
}

ged_dsp_id ged_d_map_visible_obj(ged_dsp_id d, gio_record_type type, gio_record_id id) {
  ged_dsp_inst& p = ged_d_inst(d);
  gio_rect box{};
  // While the text cursor is in state 1 or 2 the caret is what must be visible, and the given
  // object is ignored.
  if (p.cursor_state == 1 || p.cursor_state == 2)
    box = gio_rect{p.caret_point.x - 8, p.caret_point.y - 8, p.caret_point.x + 8, p.caret_point.y + 8};
  else
    gio_obj_get_border(p.db_id, type, id, &box);
  const std::int32_t right = p.log_origin.x + p.log_win_size.width;
  const std::int32_t top = p.log_origin.y + p.log_win_size.height;
  // These are positive when the box sticks out past that edge of the view and zero or negative
  // otherwise.
  const std::int32_t over_left = p.log_origin.x - box.x1, over_right = box.x2 - right;
  const std::int32_t over_below = p.log_origin.y - box.y1, over_above = box.y2 - top;
  const bool left = box.x1 < p.log_origin.x, rightward = box.x2 > right;
  const bool below = box.y1 < p.log_origin.y, above = box.y2 > top;
  const int tests = int(left) + int(rightward) + int(below) + int(above);
  const std::int32_t half_w = p.log_win_size.width / 2, half_h = p.log_win_size.height / 2;
  // Scrolling is used when at most one edge is crossed, by no more than half the view. A box
  // already in view also comes here and leaves without any scrolling. Crossing two edges, as a box
  // wider than the view does, leads to centring instead.
  if (tests <= 1 && over_left <= half_w && over_right <= half_w && over_below <= half_h && over_above <= half_h) {
    // Adds a margin and rounds down to the grid before converting to pixels: 20 units over gives
    // 36, then 32, which is 32 pixels at 1:1.
    auto step = [&](std::int32_t over) { return ged_d_map_rel_log_to_phy(d, grid_floor(over + 16)); };
    if (left) ged_d_scrl_left(d, step(over_left), 1);
    if (rightward) ged_d_scrl_right(d, step(over_right), 1);
    if (below) ged_d_scrl_down(d, step(over_below), 1);
    if (above) ged_d_scrl_up(d, step(over_above), 1);
    return d;
  }
  const gio_point centre{box.x1 + ((box.x2 - box.x1) >> 1), box.y1 + ((box.y2 - box.y1) >> 1)};
  ged_d_map_center_view(d, &centre);
  // The text cursor is removed before the repaint and made again afterward, so it takes its place
  // from the new origin.
  ged_d_text_destroy_cursor(d);
  ged_d_draw_paint(d, GED_PAINT_VIEW);
  ged_d_text_create_cursor(d);
  return d;
}

// --- Pointer --------------------------------------------------------------------------------------------

ged_dsp_id ged_d_map_set_pointer(ged_dsp_id d, LPARAM position, int mode) {
  ged_dsp_inst& p = ged_d_inst(d);
  p.dev_pointer = gio_point{low_word(position), high_word(position)};
  gio_point l;
  ged_d_map_phy_to_log_point(d, POINT{p.dev_pointer.x, p.dev_pointer.y}, &l);
  p.fine_pointer = l;
  // Adding 4 before rounding down picks the nearest grid point: 11 gives 8 and 12 gives 16.
  // wnd_pointer keeps this value unclamped, so it may lie outside the sheet.
  p.snap_pointer = p.wnd_pointer = gio_point{grid_floor(l.x + 4), grid_floor(l.y + 4)};
  p.fine_pointer = gio_point{clamp(p.fine_pointer.x, 0, p.sheet_size.width), clamp(p.fine_pointer.y, 0, p.sheet_size.height)};
  p.snap_pointer = gio_point{clamp(p.snap_pointer.x, 0, p.sheet_size.width), clamp(p.snap_pointer.y, 0, p.sheet_size.height)};
  // Small jitter doesn't scroll. A timer message passes even without movement, so the view goes on
  // scrolling while the mouse rests outside it.
  const bool moved = std::abs(p.dev_pointer.x - prev_pointer.x) > 4 || std::abs(p.dev_pointer.y - prev_pointer.y) > 4;
  if (moved || mode == static_cast<int>(WM_TIMER)) {
    if (mode != 0) {
      // snap_pointer is already limited to the sheet, so scrolling in a direction ends once the
      // view reaches the sheet's edge there.
      if (p.snap_pointer.x < p.log_origin.x) ged_d_scrl_left(d, 64, 1);
      if (p.snap_pointer.x > p.log_origin.x + p.log_win_size.width) ged_d_scrl_right(d, 64, 1);
      if (p.snap_pointer.y < p.log_origin.y) ged_d_scrl_down(d, 64, 1);
      if (p.snap_pointer.y > p.log_origin.y + p.log_win_size.height) ged_d_scrl_up(d, 64, 1);
    }
    // Updated only after a test, so slow movement adds up until it exceeds 4 pixels.
    prev_pointer = POINT{p.dev_pointer.x, p.dev_pointer.y};
  }
  ged_d_scrl_check_scroll(d, mode);
  return d;
}

// Unit mode 0 gives the grid position, any other mode the exact one; both are limited to the
// sheet.
ged_dsp_id ged_d_map_get_pointer(ged_dsp_id d, gio_point* out) {
  const ged_dsp_inst& p = ged_d_inst(d);
  *out = p.unit_mode == 0 ? p.snap_pointer : p.fine_pointer;
  return d;
}

ged_dsp_id ged_d_map_get_pixel_pointer(ged_dsp_id d, gio_point* out) {
  *out = ged_d_inst(d).fine_pointer;
  return d;
}

ged_dsp_id ged_d_map_get_wnd_pointer(ged_dsp_id d, gio_point* out) {
  *out = ged_d_inst(d).wnd_pointer;
  return d;
}

// --- Moves and the sheet ------------------------------------------------------------------------------

ged_dsp_id ged_d_map_relative_move(ged_dsp_id d, const gio_rect& rect, gio_point from, gio_point to, gio_point* out,
                                   int clamp_to_sheet) {
  const ged_dsp_inst& p = ged_d_inst(d);
  gio_point v{to.x - from.x, to.y - from.y};
  if (clamp_to_sheet != 0) {
    // Limits the vector so the moved box stays on the sheet: x2 = 250 on a sheet 300 wide allows
    // 50 to the right, and x1 = 30 allows 30 to the left.
    if (v.x > 0 && v.x > p.sheet_size.width - rect.x2) v.x = p.sheet_size.width - rect.x2;
    if (v.x < 0 && v.x < -rect.x1) v.x = -rect.x1;
    if (v.y > 0 && v.y > p.sheet_size.height - rect.y2) v.y = p.sheet_size.height - rect.y2;
    if (v.y < 0 && v.y < -rect.y1) v.y = -rect.y1;
  }
  // Rounds down after limiting, so a move of 50 becomes 48 and one of -20 becomes -24.
  if (p.unit_mode == 0) v = gio_point{grid_floor(v.x), grid_floor(v.y)};
  *out = v;
  return d;
}

int ged_d_map_rect_in_page(ged_dsp_id d, gio_rect* rect) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Decided before the clamping below changes the rectangle, so the result tells whether it fitted
  // as given.
  const bool inside =
      rect->x1 >= 0 && rect->y1 >= 0 && rect->x2 <= p.sheet_size.width && rect->y2 <= p.sheet_size.height;
  rect->x1 = clamp(rect->x1, 0, p.sheet_size.width);
  rect->x2 = clamp(rect->x2, 0, p.sheet_size.width);
  rect->y1 = clamp(rect->y1, 0, p.sheet_size.height);
  rect->y2 = clamp(rect->y2, 0, p.sheet_size.height);
  return inside ? 1 : 0;
}

int ged_d_map_get_button_status(ged_dsp_id d) { return ged_d_inst(d).button_status; }
ged_dsp_id ged_d_map_set_button_status(ged_dsp_id d, int status) {
  // A status other than 0 makes centring ignore its point and lets it carry the mouse cursor along
  // with the view.
  ged_d_inst(d).button_status = status;
  return d;
}
