// Printing drawings.  A printer display, a duplicate of the window's display
// on the printer's device context, draws the drawing once per page; each
// page maps its piece of the printed region onto the paper, placed against
// the edges where it meets its neighbours.

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "gedw/dsp/gedd_internal.h"
#include "gedw/dsp/gedd_prt.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "prtw/prt.h"

namespace {

// Page metrics in device pixels, shared by everything that lays out a page. They are filled from
// the printer at the start of a document and again by ged_d_prt_map_area_to_page. After set_margin
// has run, page_offset holds the enlarged margin, no longer the value the device reported.
POINT page_size{0, 0};
POINT page_offset{0, 0};
// Where the laid-out page starts on the device: the margin the layout keeps
// beyond the device's own unprintable one.
POINT page_shift{0, 0};
// Set by print_page_header and read by map_area_to_page, which both shrinks the extent and moves
// the origin by it, so a page's header must be drawn before the page is mapped.
int page_header_height = 0;
// Stays false until ged_d_prt_init has run; it only affects ged_d_prt_phy_to_log.
bool print_thick_bus_lines = false;

// The drawing's file name and extension (its bare name while it has no
// file yet).
std::string file_name_of(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // A display without a database yields an empty name; a null or empty file name falls back to the
  // drawing's name, and ge_splitpath then leaves out the directory.
  const char* path = p.db_id != 0 ? gio_db_get_drawing_fname(p.db_id) : "";
  if ((path == nullptr || path[0] == '\0') && p.db_id != 0) path = gio_db_get_drawing_name(p.db_id);
  char base[GE_PATH_SIZE] = "", ext[GE_PATH_SIZE] = "";
  ge_splitpath(path != nullptr ? path : "", nullptr, nullptr, base, ext);
  return std::string(base) + ext;
}

ged_size region_size(const gio_rect& r) { return ged_size{std::abs(r.x2 - r.x1), std::abs(r.y2 - r.y1)}; }

// A page keeps a quarter of an inch clear at each edge of the paper, so
// that a device that prints to the edge cuts neither the sheet border nor
// the header: the device's unprintable margin counts toward it, and the
// layout, made for a margin of page_offset, moves in by the rest.
void set_margin(HDC dc) {
  // Needs a page_offset freshly read from the device, because it is overwritten below; a second
  // call on the result would give a shift of 0. At 600 dots per inch the margin is 150: a device
  // offset of 100 gives page_offset 150 and page_shift 50, while a device offset of 200 stays 200
  // with shift 0.
  const POINT device = page_offset;
  const POINT margin{GetDeviceCaps(dc, LOGPIXELSX) / 4, GetDeviceCaps(dc, LOGPIXELSY) / 4};
  page_offset = POINT{std::max(device.x, margin.x), std::max(device.y, margin.y)};
  page_shift = POINT{page_offset.x - device.x, page_offset.y - device.y};
}

void print_page_header(ged_dsp_id d, int page_number, int n, int page) {
  HDC dc = ged_d_inst(d).hdc;
  // The header is positioned in device pixels, so any scaling and origins left by an earlier page
  // are undone first; map_area_to_page sets its own mapping afterwards.
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // Eleven points in device pixels, with 36 added to round to the nearest: at 600 dots per inch,
  // 6636 / 72 gives 92.
  const int height = (GetDeviceCaps(dc, LOGPIXELSY) * 11 + 36) / 72;
  HFONT font = CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 0, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                          VARIABLE_PITCH | FF_SWISS, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  int x = page_shift.x + 1, y = page_shift.y + 1;
  // With the bottom alignment, y is the lower edge of the text rather than its upper one, so the
  // header grows upwards from the end of the usable height.
  if (n > 1 && ged_d_prt_header_at_bottom(n, page)) {
    y = page_shift.y + page_size.y - 2 * page_offset.y;
    SetTextAlign(dc, TA_BOTTOM);
  } else {
    SetTextAlign(dc, TA_TOP | TA_LEFT);
  }
  const std::uint32_t extent = prt_draw_page_header(dc, x, y, file_name_of(d).c_str(), page_number);
  // The high 16 bits of the result are taken as the text height; one more pixel separates the
  // header from the drawing.
  page_header_height = static_cast<int>(extent >> 16) + 1;
  // The old font goes back in first, since GDI does not delete a font properly while it is
  // selected into a device context.
  SelectObject(dc, old);
  DeleteObject(font);
}

void map_area_to_page(ged_dsp_id d, int scale, const gio_rect& piece, int n, int page) {
  HDC dc = ged_d_inst(d).hdc;
  SetMapMode(dc, MM_ISOTROPIC);
  // Window units are half logical units, hence the doubled coordinates here and in the corners
  // below. In MM_ISOTROPIC the window extent has to be set before the viewport extent, because GDI
  // adjusts the latter to keep both axes at one scale.
  SetWindowOrgEx(dc, 2 * piece.x1, 2 * piece.y1, nullptr);
  SetWindowExtEx(dc, 2 * (piece.x2 - piece.x1), std::abs(2 * (piece.y2 - piece.y1)), nullptr);
  // Scale codes 4 and 5 only choose the number of pages, so a page of a spread drawing takes code
  // 3, the full usable extent.
  const ged_size extent =
      ged_d_prt_extent(ged_size{page_size.x, page_size.y}, page_offset, page_header_height, n > 1 ? 3 : scale);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, extent.width, extent.height, nullptr);
  // The isotropic mapping usually fills the extent along one axis only, so the size the piece
  // really gets is measured by converting its corners. The viewport origin is still 0 here and is
  // set for good once that size is known.
  POINT corners[2] = {{2 * piece.x1, 2 * piece.y1}, {2 * piece.x2, 2 * piece.y2}};
  LPtoDP(dc, corners, 2);
  const ged_size device{std::abs(corners[1].x) - std::abs(corners[0].x), std::abs(corners[1].y) - std::abs(corners[0].y)};
  int h = 0, v = 0;
  // A single page keeps 0 for both directions and is therefore centred.
  if (n > 1) ged_d_prt_placement(n, page, &h, &v);
  const POINT at = ged_d_prt_place(h, v, ged_size{page_size.x, page_size.y}, page_offset, extent, device);
  SetViewportOrgEx(dc, page_shift.x + at.x, page_shift.y + at.y + page_header_height, nullptr);
  // The pens are remade only after the page's mapping is complete, so that they are created
  // against the device context as the page will use it.
  ged_d_obj_delete_pens(d);
  ged_d_obj_create_pens(d);
}

// Draws in layers: border, grid, blank areas under visible symbols, then the objects. The find
// list is walked twice because every symbol's background must be cleared before anything is drawn;
// clearing during the second walk could wipe out a neighbour already on the page.
void draw_area(ged_dsp_id d, const gio_rect& area, const gio_point* grid_offset, int grid_x, int grid_y) {
  ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle h = p.db_id;
  if (p.sheet_border_flag != 0) ged_d_obj_draw_area_border(d);
  if (ged_d_grid_get_flag(d) != 0) ged_d_grid_draw(d, grid_offset, grid_x, grid_y);
  gio_find_records_area(h, 24, area, false);
  std::set<std::pair<gio_record_type, gio_record_id>> listed;
  for (gio_record_id e = gio_rec_first(h, GIO_FIND); e != 0; e = gio_rec_next(h, GIO_FIND, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_FIND, e, &t, &id);
    // Holds type and id of each record found, so that the second walk can tell whether a text's
    // parent is in the list, whichever of the two comes first.
    listed.insert({t, id});
    if (t == GIO_SYMBOL && gio_obj_get_visible_status(h, t, id) == 0) ged_d_sym_clear_grid(d, id);
  }
  for (gio_record_id e = gio_rec_first(h, GIO_FIND); e != 0; e = gio_rec_next(h, GIO_FIND, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_FIND, e, &t, &id);
    if (p.editor == 0 && t >= GIO_SYMTEXT && t <= GIO_LINETEXT) {
      // A listed parent draws its own texts.
      gio_record_type parent_type = 0;
      const gio_record_id parent = gio_rec_get_parent(h, t, id, &parent_type);
      // Drawing the text here as well would put it on the page twice. A text whose parent lies
      // outside the area is not skipped and is drawn on its own.
      if (parent != 0 && listed.count({parent_type, parent}) != 0) continue;
    }
    ged_d_obj_draw_obj(d, t, id);
  }
  // The list is searched anew for each page, so it is dropped once both walks are done.
  gio_rec_delete_list(h, GIO_FIND);
}

// One document; the result of the last page, 0 when none was sent.
int print_drawing(ged_dsp_id d, int options, int scale) {
  // Option 0x10 prints the database's area rectangle instead of the whole sheet, and 0x20 adds
  // page headers. A negative result comes from a failed page and keeps the caller from ending the
  // document normally or starting another copy.
  ged_dsp_inst& p = ged_d_inst(d);
  const bool area = (options & 0x10) != 0;
  gio_rect region{};
  gio_rect area_rect{};
  gio_point grid_offset{};
  int grid_x = 0, grid_y = 0;
  if (area) {
    gio_db_get_area_rect(p.db_id, &area_rect);
    ged_d_grid_area_offset(d, area_rect, &grid_offset, &grid_x, &grid_y);
    // Moves the area's corner to the origin, so that the region below can start at 0,0 just as it
    // does for a whole sheet.
    ged_d_map_set_translation(d, gio_point{-area_rect.x1, -area_rect.y1});
    ged_dsp_inst& q = ged_d_inst(d);
    // The area stands in for the sheet on this display, which ged_d_prt_draw deletes after the
    // copy. The physical size uses the same two units per logical unit as map_area_to_page: an
    // area of 1000 by 700 becomes 2000 by 1400.
    q.sheet_size = ged_size{area_rect.x2 - area_rect.x1, area_rect.y2 - area_rect.y1};
    q.phy_win_size = ged_size{2 * q.sheet_size.width, 2 * q.sheet_size.height};
    region = gio_rect{0, 0, q.sheet_size.width, q.sheet_size.height};
  } else {
    gio_obj_get_border(p.db_id, GIO_SYMBOL, gio_sym_get_drawing_id(p.db_id), &region);
    region = gio_rect{0, 0, region.x2 - region.x1, region.y2 - region.y1};
  }
  // Cleared so that a header from an earlier document does not take up room in one printed without
  // headers.
  page_header_height = 0;
  HDC dc = ged_d_inst(d).hdc;
  Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page_size);
  Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &page_offset);
  set_margin(dc);
  auto draw = [&] {
    if (area) draw_area(d, area_rect, &grid_offset, grid_x, grid_y);
    else ged_d_draw_database(d);
  };
  // Code 4 spreads the drawing over 2 by 2 pages and code 5 over 3 by 3; any other code prints one
  // page, whose size ged_d_prt_extent reduces.
  const int n = scale == 4 ? 2 : scale == 5 ? 3 : 1;
  int result = 0;
  for (int page = 0; page < n * n; ++page) {
    // The order matters: the header fixes page_header_height and leaves a pixel mapping behind,
    // then the display is reset, and only then is the piece mapped and drawn.
    if ((options & 0x20) != 0) print_page_header(d, page + 1, n, page);
    ged_d_draw_reset_inst(d);
    const gio_rect piece = n == 1 ? region : ged_d_prt_piece(n, page, region_size(region));
    map_area_to_page(d, scale, piece, n, page);
    draw();
    result = Escape(ged_d_inst(d).hdc, NEWFRAME, 0, nullptr, nullptr);
    if (result < 0) {
      prt_process_print_errors(result, 0);
      break;
    }
    if (n > 1) ged_d_draw_reset_inst(d);
  }
  return result;
}

}  // namespace

// --- Geometry ---------------------------------------------------------------------------------------

ged_size ged_d_prt_extent(ged_size page, POINT offset, int header_height, int scale) {
  // The percentages of the scale codes are of the paper's area, not of its width: one half per
  // side gives 25 %, 10/14 about 51 % and 20/23 about 76 %. With a page width of 5100 and an
  // offset of 150, w is 4500, which code 0 halves to 2250.
  std::int32_t w = page.width - 4 * offset.x, h = page.height - 4 * offset.y - header_height;
  switch (scale) {
    case 0: return ged_size{w >> 1, h >> 1};
    case 1: return ged_size{w * 10 / 14, h * 10 / 14};
    case 2: return ged_size{w * 20 / 23, h * 20 / 23};
    default: return ged_size{w, h};
  }
}

gio_rect ged_d_prt_piece(int n, int page, ged_size region) {
  // Division remainders are not lost. For three columns the middle one takes them: a width of 100
  // gives 0..33, 33..67 and 67..100. For two columns the right one does: 101 gives 0..50 and
  // 50..101. Any n other than 2 is treated as 3, and page must lie in 0..n*n-1, as it indexes the
  // tables unchecked.
  const std::int32_t W = region.width, H = region.height, w = W / n, h = H / n;
  if (n == 2) {
    static const int kColumn[4] = {0, 0, 1, 1};
    static const int kBottom[4] = {1, 0, 0, 1};
    const std::int32_t x0 = kColumn[page] != 0 ? w : 0, x1 = kColumn[page] != 0 ? W : w;
    return kBottom[page] != 0 ? gio_rect{x0, h, x1, H} : gio_rect{x0, 0, x1, H - h};
  }
  // Up the left column, down the middle one, up the right one.
  static const int kColumn[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  static const int kRow[9] = {2, 1, 0, 0, 1, 2, 2, 1, 0};  // 0 top, 2 bottom
  const std::int32_t xs[3][2] = {{0, w}, {w, W - w}, {W - w, W}};
  const std::int32_t ys[3][2] = {{0, h}, {h, H - h}, {H - h, H}};
  return gio_rect{xs[kColumn[page]][0], ys[kRow[page]][0], xs[kColumn[page]][1], ys[kRow[page]][1]};
}

void ged_d_prt_placement(int n, int page, int* horizontal, int* vertical) {
  if (n == 2) {
    // Each piece is pushed towards its neighbours so that the sheets can be joined: page 0 of four
    // holds the bottom left piece and goes against the right and top edges. The tables follow the
    // page order of ged_d_prt_piece and must change together with it.
    static const int kH[4] = {1, 1, -1, -1};
    static const int kV[4] = {-1, 1, 1, -1};
    *horizontal = kH[page];
    *vertical = kV[page];
    return;
  }
  static const int kH[9] = {1, 1, 1, 0, 0, 0, -1, -1, -1};
  static const int kV[9] = {-1, 0, 1, 1, 0, -1, -1, 0, 1};
  *horizontal = kH[page];
  *vertical = kV[page];
}

// The result leaves out page_shift and the header, which the caller adds. With page width 5100,
// offset 150 and a piece 3000 wide, the right edge gives 5100 - 300 - 3000 = 1800; centred in an
// extent of 4500 it gives 750.
POINT ged_d_prt_place(int horizontal, int vertical, ged_size page, POINT offset, ged_size extent, ged_size piece) {
  POINT at{0, 0};
  if (horizontal < 0) at.x = 0;
  else if (horizontal > 0) at.x = page.width - 2 * offset.x - piece.width;
  else at.x = piece.width < extent.width ? (extent.width - piece.width) / 2 : offset.x / 2;
  if (vertical < 0) at.y = 0;
  else if (vertical > 0) at.y = page.height - 2 * offset.y - piece.height;
  else at.y = piece.height < extent.height ? (extent.height - piece.height) / 2 : offset.y / 2;
  return at;
}

bool ged_d_prt_header_at_bottom(int n, int page) {
  // These are the pages that ged_d_prt_placement sets against the top edge, where they join the
  // page above; the header moves to the outer edge to keep off the join.
  if (n == 2) return page == 0 || page == 3;
  if (n == 3) return page == 0 || page == 5 || page == 6;
  return false;
}

int ged_d_prt_header_height() { return page_header_height; }

// --- Printing -----------------------------------------------------------------------------------------

void ged_d_prt_init() {
  // A missing entry counts as off, and the comparison ignores case.
  const char* v = ge_get_app_cfg("Graphic Editor", "PRINT_THICK_BUS_LINES");
  print_thick_bus_lines = v != nullptr && strcasecmp(v, "ON") == 0;
}

HDC ged_d_prt_create_printer_dc(ged_dsp_id d) {
  DEVMODE mode{};
  prt_get_current_printer_devmode(&mode);
  HDC dc = CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(), &mode);
  if (dc != nullptr) return dc;
  // A failure with the stored printer settings is reported, then a second attempt uses the
  // driver's defaults. That may fail too, so the caller has to check for null; it also owns the
  // context and deletes it.
  ged_u_err_ask_user(ged_d_inst(d).err_id, 54);
  return CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(), nullptr);
}

ged_dsp_id ged_d_prt_draw(ged_dsp_id d, int options, int scale, int copies) {
  HDC dc = ged_d_prt_create_printer_dc(d);
  ged_u_err_haveto(ged_d_inst(d).err_id, dc != nullptr, 31);
  const std::string name = file_name_of(d);
  HWND window = ged_d_inst(d).hwnd;
  int result = 1;
  // Each copy is a separate document with its own printer display, all on the one device context.
  // The initial result of 1 lets the first copy run, and a result of 0 or below ends the loop.
  for (int copy = 0; copy < copies && result > 0; ++copy) {
    const ged_dsp_id printer = ged_d_draw_duplicate_inst(d, 1, dc);
    ged_dsp_inst& p = ged_d_inst(printer);
    p.sheet_border_flag = (options & 0x02) != 0 ? 1 : 0;
    p.sym_border_flag = (options & 0x01) != 0 ? 1 : 0;
    ged_d_text_set_pin_asgn_flag(printer, (options & 0x04) != 0 ? 1 : 0);
    ged_d_grid_set_flag(printer, ged_d_grid_get_flag(d));
    prt_setup_abort_print(dc);
    prt_display_print_abort_dlg(window, name.c_str());
    result = Escape(dc, STARTDOC, static_cast<int>(name.size() + 1), name.c_str(), nullptr);
    if (result < 0) prt_process_print_errors(result, 1);
    else result = print_drawing(printer, options, scale);
    // The document is ended normally only if no page failed and the user did not abort; the abort
    // handling and the printer display are cleaned up in either case.
    if (result >= 0 && prt_get_print_abort_status() == 0) Escape(dc, ENDDOC, 0, nullptr, nullptr);
    prt_end_abort_print(window, dc, 1);
    ged_d_draw_delete_inst(printer);
  }
  DeleteDC(dc);
  return d;
}

void ged_d_prt_map_area_to_page(ged_dsp_id d, int scale, const gio_rect& piece, int page) {
  // Reads the page metrics itself, so it works without print_drawing, but uses whatever header
  // height the last header or document left.
  HDC dc = ged_d_inst(d).hdc;
  Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page_size);
  Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &page_offset);
  set_margin(dc);
  map_area_to_page(d, scale, piece, scale == 4 ? 2 : scale == 5 ? 3 : 1, page);
}

std::int32_t ged_d_prt_phy_to_log(ged_dsp_id d, std::int32_t v) {
  if (!print_thick_bus_lines) return v;
  HDC dc = ged_d_inst(d).hdc;
  SIZE viewport{}, window{};
  // Without usable extents the size passes through unchanged, which also avoids dividing by zero.
  // With a window of 2000 over a viewport of 6000, a v of 6 means 12 device pixels and gives 4
  // window units.
  if (GetViewportExtEx(dc, &viewport) == 0 || GetWindowExtEx(dc, &window) == 0 || viewport.cx == 0) return v;
  // Rounded, so that the dot keeps its size in device pixels whatever the
  // page's scale makes of a window unit.
  return static_cast<std::int32_t>(std::lround(double(v) * 2 * window.cx / viewport.cx));
}
