// What the window paints: the views from the chip model (with the palette
// selected), the connections that have no route to show drawn as red lines
// across the views, the owner-drawn label strips, status line and toolbar
// buttons, the selection colours' animation, and the repaint requests when
// the selection or the display mode changes.

#include <cstdio>
#include <cstring>
#include <memory>

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_ddf.h"
#include "mux/mux.h"
#include "mw/mw_windows.h"

// Draws the chip model into the placed and unplaced views and the strips around them, using a
// palette and a pen set that are created beforehand and shared through globals. A paint message
// goes through fed_wm_paint, which draws the view and then lays the red lines over it; strips and
// buttons arrive through fed_wm_drawitem. Drawing a red line sets fed_illegal_routes_shown, and
// fed_change_btn_mode_of_sel reads it later to decide whether the background must be erased.
// Without a pen set the views are not drawn.
HPALETTE fed_hpalette = nullptr;
int fed_can_do_animation = 0;
int fed_illegal_routes_shown = 0;
fed_pens* fed_pen_set = nullptr;

namespace {

// Entries 0 and 1 hold the two selection colours that fed_animate_palette swaps; the cell type
// colours follow, type t at entry 2 + t.
constexpr int kPaletteEntries = 2 + FED_TYPES;

PALETTEENTRY fed_entry(COLORREF color, BYTE flags) {
  return PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), flags};
}

// The view's palette selected and realised for the life of the object.
class fed_palette_scope {
 public:
  // The object must end before its device context is released or the paint is ended, because the
  // destructor selects the old palette back into it.
  explicit fed_palette_scope(HDC dc) : dc_(dc) {
    if (fed_hpalette != nullptr) {
      old_ = SelectPalette(dc_, fed_hpalette, FALSE);
      RealizePalette(dc_);
    }
  }
  ~fed_palette_scope() {
    // old_ stays null when there was no palette to select, and then nothing is restored.
    if (old_ != nullptr) SelectPalette(dc_, old_, FALSE);
  }
  fed_palette_scope(const fed_palette_scope&) = delete;
  fed_palette_scope& operator=(const fed_palette_scope&) = delete;

 private:
  HDC dc_;
  HPALETTE old_ = nullptr;
};

// A point of another window in the client coordinates of `to`.
POINT fed_point_between(HWND from, HWND to, POINT p) {
  if (from == to || from == nullptr || to == nullptr) return p;
  ClientToScreen(from, &p);
  ScreenToClient(to, &p);
  return p;
}

void fed_error_line(HDC dc, POINT a, POINT b) {
  if (fed_pen_set == nullptr) return;
  // The previous pen goes back afterwards, since GDI does not allow a pen to be deleted while it
  // is selected and fed_delete_pens may delete this one.
  HGDIOBJ old = SelectObject(dc, fed_pen_set->error_pen);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
  SelectObject(dc, old);
  fed_illegal_routes_shown = 1;
}

// The wire point of a pin vpin, or a macrocell's right (source) or left edge at its centre height.
POINT fed_src_dest_x_y_from_vpin(int view, bool is_source, int vpin) {
  int row = 0, col = 0, index = 0;
  if (!fed_params_from_vpin(vpin, &row, &col, &index)) return POINT{};
  RECT r{};
  if (fed_class_from_row_col(row, col) == FED_MACROCELL) {
    fed_get_mc_rect(view, row, col, index, &r);
    // Signals leave a macrocell on the right and enter on the left. With a rectangle from (100,
    // 20) to (140, 30), the source point is (140, 25) and the destination point (100, 25).
    return POINT{is_source ? r.right : r.left, (r.top + r.bottom) / 2};
  }
  int x = 0, y = 0;
  fed_get_pin_rect(view, row, col, index, &r, &x, &y);
  return POINT{x, y};
}

// Where an illegal route of a cell ends, in the client coordinates of `view`.
POINT fed_get_illegal_route_point(int view, bool is_source, const fit_cell* cell) {
  // A placed cell is measured in view 0 and a parked one in view 1; the point is then converted
  // through screen coordinates, so one line can join cells of different windows.
  if (cell->fed_unplaced_pin == 0) {
    if (cell->fed_pin == 0) fed_model_fault("fedpaint", __LINE__);
    return fed_point_between(fed_placed_hwnd, fed_view_hwnd(view), fed_src_dest_x_y_from_vpin(0, is_source, cell->fed_pin));
  }
  if (fed_unplaced_visible || fed_button_hwnd[7] == nullptr) {
    const POINT p = fed_src_dest_x_y_from_vpin(1, is_source, cell->fed_unplaced_pin);
    return fed_point_between(fed_unplaced_hwnd, fed_view_hwnd(view), p);
  }
  // While the unplaced view is hidden, the line ends at the bottom centre of button 7 instead of
  // at a cell that cannot be seen.
  RECT b{};
  GetClientRect(fed_button_hwnd[7], &b);
  return fed_point_between(fed_button_hwnd[7], fed_view_hwnd(view), POINT{(b.left + b.right) / 2, b.bottom});
}

void fed_draw_one_illegal_route(int view, HDC dc, const fit_cell* source, const fit_cell* dest) {
  fed_error_line(dc, fed_get_illegal_route_point(view, true, source), fed_get_illegal_route_point(view, false, dest));
}

void fed_draw_illegal_periph_signal(int view, HDC dc, const fit_cell* cell, const mux_periph_signal& entry) {
  const POINT from = fed_get_illegal_route_point(view, true, cell);
  // The height lies in the row of the entry's pin_row. Two lines are drawn from the cell to this
  // height, one to the left pin edge and one to the right.
  const int y = fed_p(entry.pin_row * fed_unit_y + fed_io_bond_wire_gap, fed_y0[view]) + fed_l(fed_io_gh_mux_y) / 2 -
                fed_l(fed_gh_space_y + fed_gh_y + fed_io_gh_mux_y_ext);
  fed_error_line(dc, from, POINT{fed_p(fed_io_long_side, fed_x0[view]), y});
  fed_error_line(dc, from, POINT{fed_p(fed_pict_x - fed_io_long_side, fed_x0[view]), y});
}

// The peripheral control signals of a cell that has a routing record but no element.
void fed_check_illegal_periph_dests(int view, HDC dc, const fit_cell* cell) {
  const mux_old_cell* s = fed_signal_of(cell);
  // A signal with a macrocell or I/O element is left alone here, and so is a device without
  // peripheral tables.
  if (s == nullptr || s->mcell != nullptr || s->io != nullptr || fed_device_data == nullptr ||
      fed_device_data->periph == nullptr)
    return;
  for (int kind = 0; kind < MUX_PERIPH_KINDS; ++kind) {
    if (fed_periph_source_count(cell, kind) == 0 || fed_device_data->periph[kind] == nullptr) continue;
    for (int k = 0; k < MUX_PERIPH_SIGNALS; ++k) {
      const mux_periph_signal* e = fed_device_data->periph[kind][k];
      // Only entries with this signal as their first source are drawn. An entry that names it as
      // second source too is skipped, and a different second source is reported as a fault after
      // drawing.
      if (e == nullptr || e->source != s || e->source2 == s) continue;
      fed_draw_illegal_periph_signal(view, dc, cell, *e);
      if (e->source2 != nullptr) fed_model_fault("fedpaint", __LINE__);
    }
  }
}

void fed_draw_label(HDC dc, const char* text, RECT box) {
  SetBkMode(dc, TRANSPARENT);
  // DT_NOCLIP lets a text wider than its box run over the edges, so the box only sets the centre.
  DrawText(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

// The strip's background, then its texts.
void fed_clear_strip(HDC dc, HWND strip) {
  RECT box{};
  GetClientRect(strip, &box);
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

void fed_draw_col_labels(int view, HDC dc) {
  RECT clip{};
  GetClipBox(dc, &clip);
  // Starting with last below first leaves the loop empty if no column is found.
  int first = 0, last = -1;
  fed_get_col_range(view, clip, &first, &last);
  for (int k = first; k <= last && k < static_cast<int>(fed_col_labels.size()); ++k) {
    if (!fed_col_label_shown(k)) continue;
    const RECT box{fed_p(k * fed_unit_x + fed_io_bond_wire_gap, fed_x0[view]), 0,
                   fed_p((k + 1) * fed_unit_x + fed_io_bond_wire_gap, fed_x0[view]), fed_col_label_y};
    fed_draw_label(dc, fed_col_labels[static_cast<std::size_t>(k)].c_str(), box);
  }
}

void fed_draw_row_labels(int view, HDC dc) {
  RECT clip{};
  GetClipBox(dc, &clip);
  int first = 0, last = -1;
  fed_get_row_range(view, clip, &first, &last);
  const int m = fed_row_label_repeats(fed_scale);
  // A row's name is repeated m times over its height. With fed_unit_y 101, fed_scale 2 and m 3,
  // each box is 33 high and the tops lie at 0, 33 and 67; multiplying by j before dividing keeps
  // the rounding from adding up.
  const int height = ((fed_unit_y * fed_scale) / 2) / m;
  for (int k = first; k <= last && k < static_cast<int>(fed_row_labels.size()); ++k) {
    for (int j = 0; j < m; ++j) {
      const int top = fed_p(k * fed_unit_y + fed_io_bond_wire_gap, fed_y0[view]) + ((j * fed_unit_y * fed_scale) / 2) / m;
      fed_draw_label(dc, fed_row_labels[static_cast<std::size_t>(k)].c_str(), RECT{0, top, fed_row_label_x, top + height});
    }
  }
}

void fed_draw_status(HDC dc, HWND window) {
  fed_clear_strip(dc, window);
  RECT box{};
  GetClientRect(window, &box);
  const std::string text = fed_status_text();
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text.c_str(), -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

void fed_draw_button(const DRAWITEMSTRUCT& item) {
  // The control id becomes an index into fed_button_info with no check here; fed_wm_drawitem has
  // tested the range.
  const int i = static_cast<int>(item.CtlID) - FED_ID_FIRST_BUTTON;
  pict_info* pict = fed_button_info[i];
  if (pict == nullptr) return;
  pict->current = fed_button_picture_state(static_cast<int>(item.CtlID), item.itemState);
  pict->x = pict->y = 0;
  ge_draw_pict(pict, item.hDC);
  // Only this button carries text: the number of unplaced cells, drawn over its picture.
  if (static_cast<int>(item.CtlID) != FED_ID_UNPLACE) return;
  char count[16];
  std::snprintf(count, sizeof count, "%d", fed_num_unplaced_cells);
  SetBkMode(item.hDC, TRANSPARENT);
  TextOut(item.hDC, pict->width / 2 - 2, 2, count, static_cast<int>(std::strlen(count)));
}

}  // namespace

void fed_create_palette() {
  // LOGPALETTE already contains one entry, so the buffer has room for one more than is used.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + kPaletteEntries * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = kPaletteEntries;
  // PC_RESERVED is what allows AnimatePalette to change these two entries; the type colours go
  // without it and stay fixed.
  lp->palPalEntry[0] = fed_entry(fed_select_color0, PC_RESERVED);
  lp->palPalEntry[1] = fed_entry(fed_select_color1, PC_RESERVED);
  for (int t = 0; t < FED_TYPES; ++t) lp->palPalEntry[2 + t] = fed_entry(fed_cell_color[t], 0);
  fed_hpalette = CreatePalette(lp);
  fed_can_do_animation = 0;
  if (fed_placed_hwnd == nullptr) return;
  HDC dc = GetDC(fed_placed_hwnd);
  // Animation works only on a palette device. On a true-colour display the flag stays 0 and
  // fed_animate_palette returns at once.
  fed_can_do_animation = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0 ? 1 : 0;
  ReleaseDC(fed_placed_hwnd, dc);
}

void fed_delete_palette() {
  if (fed_hpalette != nullptr) DeleteObject(fed_hpalette);
  fed_hpalette = nullptr;
  fed_can_do_animation = 0;
}

void fed_create_pens() {
  // The old pens are dropped first, so this can be called again for a new fed_scale. The two
  // widths are copied to globals because the selection rectangles are grown by them.
  fed_delete_pens();
  fed_pen_set = new fed_pens(fed_scale);
  fed_select_pen0_width = fed_pen_set->select_pen0_width;
  fed_select_pen1_width = fed_pen_set->select_pen1_width;
}

void fed_delete_pens() {
  delete fed_pen_set;
  fed_pen_set = nullptr;
}

void fed_animate_palette() {
  if (!fed_can_do_animation || fed_hpalette == nullptr || fed_placed_hwnd == nullptr) return;
  HDC dc = GetDC(fed_placed_hwnd);
  {
    fed_palette_scope palette(dc);
    PALETTEENTRY e[2]{};
    GetPaletteEntries(fed_hpalette, 0, 2, e);
    // Swapping the two colours changes the pixels already drawn with them, with no repaint; a
    // second call brings the first state back.
    const PALETTEENTRY swapped[2] = {e[1], e[0]};
    AnimatePalette(fed_hpalette, 0, 2, swapped);
  }
  ReleaseDC(fed_placed_hwnd, dc);
}

void fed_draw_illegal_routes(int view, HDC dc) {
  // Cleared before the early returns, so a mode without routes also leaves the flag at 0.
  fed_illegal_routes_shown = 0;
  if (!fed_selected || (fed_btn_mode != FED_MODE_SOURCES && fed_btn_mode != FED_MODE_DESTS)) return;
  const fit_cell* cell = fed_get_cell(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin);
  if (cell == nullptr) return;
  if (fed_btn_mode == FED_MODE_DESTS) {
    const fed_cell* selection = fed_get_fed_cell(fed_selected_row, fed_selected_col, fed_selected_mc_pin);
    for (fit_cell** d = cell->olist; d != nullptr && *d != nullptr; ++d) {
      // For destinations the illegal mark sits on the selected position and applies to its whole
      // olist. For sources, further down, it is read from each source's own position.
      if (selection != nullptr && selection->is_illegal) fed_draw_one_illegal_route(view, dc, cell, *d);
    }
    fed_check_illegal_periph_dests(view, dc, cell);
    return;
  }
  for (fit_cell** s = cell->ilist; s != nullptr && *s != nullptr; ++s) {
    const fed_cell* source = fed_cell_from_cell(*s);
    if (source != nullptr && source->is_illegal) fed_draw_one_illegal_route(view, dc, *s, cell);
  }
}

void fed_wm_paint(HWND window) {
  PAINTSTRUCT ps{};
  // BeginPaint and EndPaint run even if nothing is drawn; otherwise the update region would stay
  // invalid and paint messages would keep coming.
  HDC dc = BeginPaint(window, &ps);
  if (dc != nullptr && !IsIconic(window) && fed_pen_set != nullptr) {
    const int view = fed_view_of(window);
    fed_palette_scope palette(dc);
    fed_paint(view, dc, *fed_pen_set, ps.rcPaint);
    // The lines come after the view so that they lie on top of it.
    fed_draw_illegal_routes(view, dc);
  }
  EndPaint(window, &ps);
}

void fed_wm_drawitem(const DRAWITEMSTRUCT* item) {
  const int id = static_cast<int>(item->CtlID);
  switch (id) {
    case FED_ID_COL_LABELS:
    case FED_ID_UNPLACED_COL_LABELS:
      fed_clear_strip(item->hDC, item->hwndItem);
      fed_draw_col_labels(id == FED_ID_COL_LABELS ? 0 : 1, item->hDC);
      return;
    case FED_ID_ROW_LABELS:
    case FED_ID_UNPLACED_ROW_LABELS:
      fed_clear_strip(item->hDC, item->hwndItem);
      fed_draw_row_labels(id == FED_ID_ROW_LABELS ? 0 : 1, item->hDC);
      return;
    case FED_ID_STATUS:
      fed_draw_status(item->hDC, item->hwndItem);
      return;
    default:
      break;
  }
  if (id >= FED_ID_FIRST_BUTTON && id <= FED_ID_LAST_BUTTON) {
    fed_draw_button(*item);
    return;
  }
  fed_model_fault("fedpaint", __LINE__);
}

void fed_change_btn_mode_of_sel(int mode, bool erase) {
  const auto shows = [](int m) { return m == FED_MODE_SOURCES || m == FED_MODE_DESTS; };
  bool changed = false;
  // Both the old and the new mode count: leaving a sources or destinations display needs the
  // update as much as entering one.
  if (shows(fed_btn_mode) || shows(mode)) changed = fed_do_sources_dests(mode);
  if (erase || changed || shows(fed_btn_mode) || shows(mode) || fed_illegal_routes_shown) {
    // Red lines run across the gaps between items, so repainting the items alone would leave them
    // behind; the background is erased too.
    fed_request_repaint(erase || changed || fed_illegal_routes_shown);
  } else if (fed_selected && fed_view_hwnd(fed_selected_view) != nullptr) {
    RECT r{};
    fed_get_selected_rect(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin,
                          fed_selected_is_mc != 0, &r);
    // fed_get_selected_rect has already grown the rectangle by this width, so the repainted area
    // reaches two pen widths beyond the item.
    InflateRect(&r, fed_select_pen0_width, fed_select_pen0_width);
    InvalidateRect(fed_view_hwnd(fed_selected_view), &r, FALSE);
  }
  // Set only now, because the tests above compare the old mode with the new one.
  fed_btn_mode = mode;
  if (fed_status_hwnd != nullptr) InvalidateRect(fed_status_hwnd, nullptr, TRUE);
}

void fed_erase_selected() {
  if (!fed_selected) return;
  RECT r{};
  fed_get_selected_rect(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin,
                        fed_selected_is_mc != 0, &r);
  InflateRect(&r, fed_select_pen0_width, fed_select_pen0_width);
  // Cleared before UpdateWindow, which paints at once: the view is then drawn without a selection.
  // The flag is cleared even if the view has no window.
  fed_selected = 0;
  HWND window = fed_view_hwnd(fed_selected_view);
  if (window == nullptr) return;
  InvalidateRect(window, &r, TRUE);
  UpdateWindow(window);
}
