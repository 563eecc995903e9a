// The drawing objects of every display instance (27 numbered pens, 14
// brushes and 10 text colours made from the editor colours of the shared
// colour table), the module's five fonts and seven handle bitmaps, the
// primitives that draw by those numbers and a raster operation, and the
// parts of a row every kind of signal has: handle, name, type word, value
// and the column borders.

#include <algorithm>
#include <cstring>
#include <string>

#include "clrw/clr.h"
#include "genlib/ge_ui.h"
#include "wedw/wedd_internal.h"

namespace {

// Makes GDI pens, brushes and text colours for a display instance, keeps them in arrays on that
// instance and draws with them by number. Bitmaps and fonts belong to the module instead and are
// shared, so wed_d_obj_init has to run before wed_d_obj_init_inst, which copies the bitmap size.
// wed_d_obj_create_pens parks the objects it finds in the device context in spare slots, and
// wed_d_obj_delete_pens selects them again before it deletes its own. The row functions take
// column edges from the wed_d_map functions and draw through the primitives.
constexpr const char* kUnit = "weddobj";

// The order is part of the drawing code: wed_d_obj_draw_node_handle picks 0 to 2 by I/O type and
// adds 3 for a group, so an output in a group is 1 + 3 = 4, "outgrp".
constexpr const char* kBitmapNames[7] = {"input", "output", "buried", "ingrp", "outgrp", "burgrp", "text"};
constexpr int kTextBitmap = 6;
HBITMAP bmp_handle[7] = {};
// Height and width are read from the first bitmap alone and used for the other six too, so the
// seven must have one size. Both stay 0 when the first did not load.
int bmp_height = 0;
int bmp_width = 0;

struct font_row {
  const char* face;
  int height;
};
// The position is the font index. A negative height asks Windows for that character height, not
// for the height of the whole cell.
constexpr font_row kFonts[5] = {{"Arial", -13}, {"Arial", -9}, {"Arial", -5}, {"Small Fonts", -3}, {"Small Fonts", -3}};
HFONT font_handle[5] = {};

bool dsp_ok(const wed_dsp_inst* d) { return WED_MUST(d != WED_NULL_INST, kUnit); }
bool printer(const wed_dsp_inst* d) { return d->kind == WED_DSP_PRINTER; }

// The editor colours, as the colour table gives them for this surface.
struct editor_colors {
  // The order must match the braces in colors_of: background, nodes, groups, state machines,
  // waveform separator, text, selected node.
  COLORREF b, n, g, m, s, t, l;
};
editor_colors colors_of(const wed_dsp_inst* d) {
  // A window asks for its colours without a device context, other kinds with their own. The
  // selected node colour is asked for without one in both cases.
  HDC dc = d->kind == WED_DSP_WINDOW ? nullptr : d->hdc;
  return {clr_c_sys_get_color(dc, CLR_WINDOW_BACKGROUND), clr_c_sys_get_color(dc, CLR_NODES_AND_DOTS),
          clr_c_sys_get_color(dc, CLR_GROUPS),            clr_c_sys_get_color(dc, CLR_STATE_MACHINE_NODES),
          clr_c_sys_get_color(dc, CLR_WAVEFORM_SEPARATOR), clr_c_sys_get_color(dc, CLR_TEXT),
          clr_w_get_selected_node_color()};
}

HPEN pen(int style, int width, COLORREF color) {
  LOGPEN lp{};
  lp.lopnStyle = static_cast<UINT>(style);
  lp.lopnWidth = POINT{width, 0};
  lp.lopnColor = color;
  return CreatePenIndirect(&lp);
}

// An entry's position in the table is its pen number, counted from 1: the 18th, {3, c.n}, is pen
// 18. An entry put in the middle would renumber the pens after it. The 24 entries and the grid pen
// together have to fill 1 to 25, the range that wed_d_obj_check_pens and wed_d_obj_delete_pens
// walk.
void make_pens(wed_dsp_inst* d, const editor_colors& c) {
  const auto x = clr_c_get_xor_color;
  d->pen[0] = static_cast<HPEN>(GetStockObject(NULL_PEN));
  const struct {
    int width;
    COLORREF color;
  } kPens[] = {
      {2, c.s},          {2, x(c.s, c.b)}, {1, c.s},          {1, x(c.s, c.b)}, {1, c.s},       {1, c.s},
      {1, x(c.s, c.b)},  {1, c.s},         {1, x(c.s, c.b)},  {1, c.n},         {1, x(c.n, c.b)}, {1, c.n},
      {1, x(c.n, c.b)},  {1, c.m},         {1, x(c.n, c.m)},  {1, c.g},         {1, x(c.g, c.m)}, {3, c.n},
      {3, x(c.n, c.m)},  {1, c.t},         {1, x(c.t, c.m)},  {1, c.l},         {3, c.l},       {1, c.l},
  };
  int k = 1;
  for (const auto& p : kPens) d->pen[k++] = pen(PS_SOLID, p.width, p.color);
  // Made apart from the table because it is dotted; GDI draws a dotted pen of this sort only at
  // width 1.
  d->pen[WED_PEN_GRID] = pen(PS_DOT, 1, c.l);
}

void make_brushes(wed_dsp_inst* d, const editor_colors& c) {
  const auto x = clr_c_get_xor_color;
  d->brush[0] = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  // Other surfaces get no background brush. wed_d_obj_draw_filled_rect skips a null brush, so
  // fills with brush 1 leave their background untouched.
  d->brush[1] = d->kind == WED_DSP_WINDOW ? CreateSolidBrush(c.b) : nullptr;
  d->brush[2] = CreateSolidBrush(x(c.b, c.b));
  d->brush[3] = CreateSolidBrush(c.n);
  d->brush[4] = CreateSolidBrush(x(c.n, c.b));
  // The gaps between hatch lines show what lies beneath, because wed_d_obj_create_pens sets the
  // background mode to TRANSPARENT.
  d->brush[5] = CreateHatchBrush(HS_DIAGCROSS, c.n);
  d->brush[6] = CreateSolidBrush(c.s);
  d->brush[7] = CreateSolidBrush(x(c.s, c.b));
  d->brush[8] = CreateSolidBrush(c.s);
  d->brush[9] = CreateSolidBrush(x(c.s, c.b));
  d->brush[10] = CreateSolidBrush(c.l);
  d->brush[11] = CreateHatchBrush(HS_DIAGCROSS, c.l);
  d->brush[12] = CreateSolidBrush(c.l);
}

void make_colors(wed_dsp_inst* d, const editor_colors& c) {
  // The position is the colour number passed to wed_d_obj_draw_text. Slot 0 only fills the place,
  // since that function clamps numbers to 1 or more.
  const COLORREF table[WED_COLORS] = {0, c.n, c.g, c.m, c.t, c.g, c.m, c.t, c.t, c.t, c.l};
  std::copy(std::begin(table), std::end(table), d->color);
}

void select_font(wed_dsp_inst* d) {
  // A printer keeps the font already selected in its device context, for measuring as well as for
  // drawing.
  if (!printer(d)) SelectObject(d->hdc, wed_d_obj_get_font_handle(d));
}

// Measures with whatever font is selected, so callers run select_font first. An empty or negative
// length gives 0 without asking GDI, and so does a failed measurement, because the size starts
// zeroed.
int extent(wed_dsp_inst* d, const char* text, int length) {
  if (length <= 0) return 0;
  SIZE s{};
  GetTextExtentPoint(d->hdc, text, length, &s);
  return static_cast<int>(s.cx);
}

int row_top(wed_dsp_inst* d, int row) { return wed_d_map_find_y_coord(d, row); }

void blit_bitmap(wed_dsp_inst* d, int index, int x, int y) {
  HBITMAP bmp = bmp_handle[index];
  // A bitmap that did not load is simply not drawn.
  if (bmp == nullptr) return;
  HDC memory = CreateCompatibleDC(d->hdc);
  HGDIOBJ old = SelectObject(memory, bmp);
  BitBlt(d->hdc, x, y, bmp_width, bmp_height, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory context before that is deleted: the handle is shared, and a
  // bitmap can be selected into only one context at a time.
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace

// --- Module resources ------------------------------------------------------------------------------

void wed_d_obj_init() {
  // Lets the function run again: bitmaps from an earlier call are deleted before the new ones
  // replace their handles.
  for (HBITMAP& b : bmp_handle) {
    if (b != nullptr) DeleteObject(b);
    b = nullptr;
  }
  for (int i = 0; i < 7; ++i) bmp_handle[i] = LoadBitmap(wed_instance, kBitmapNames[i]);
  bmp_height = bmp_width = 0;
  BITMAP info{};
  if (bmp_handle[0] != nullptr && GetObject(bmp_handle[0], sizeof info, &info) != 0) {
    bmp_height = static_cast<int>(info.bmHeight);
    bmp_width = static_cast<int>(info.bmWidth);
  }
  // Frees the fonts only, so the bitmaps loaded just above survive. It has to come before
  // wed_d_obj_create_fonts, which overwrites the handles without deleting them.
  wed_d_obj_end();
  wed_d_obj_create_fonts();
}

void wed_d_obj_end() {
  for (HFONT& f : font_handle) {
    if (f != nullptr) DeleteObject(f);
    f = nullptr;
  }
}

void wed_d_obj_create_fonts() {
  for (int i = 0; i < 5; ++i) {
    LOGFONT lf{};
    lf.lfHeight = kFonts[i].height;
    lf.lfWeight = 400;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x22;
    // Copies at most one byte less than the array holds, and the zeroed structure supplies the
    // terminator.
    std::strncpy(lf.lfFaceName, kFonts[i].face, sizeof lf.lfFaceName - 1);
    font_handle[i] = CreateFontIndirect(&lf);
  }
}

// An index out of range takes the nearest font: 7 gives font 4, and -2 gives font 0.
HFONT wed_d_obj_get_font_handle(wed_dsp_inst* d) { return font_handle[std::clamp(d->font_index, 0, 4)]; }
HFONT wed_d_obj_get_module_font(int index) { return font_handle[std::clamp(index, 0, 4)]; }

// --- Per instance ------------------------------------------------------------------------------------

void wed_d_obj_init_inst(wed_dsp_inst* d) {
  wed_d_obj_create_pens(d);
  d->bmp_height = bmp_height;
  d->bmp_width = bmp_width;
}

void wed_d_obj_end_inst(wed_dsp_inst* d) { wed_d_obj_delete_pens(d); }

// Overwrites the handles and the two saved originals, so a second call for the same instance must
// follow wed_d_obj_delete_pens. The colours are read once and shared by pens, brushes and text.
void wed_d_obj_create_pens(wed_dsp_inst* d) {
  if (!dsp_ok(d)) return;
  const editor_colors c = colors_of(d);
  SetBkColor(d->hdc, c.b);
  make_brushes(d, c);
  // Selecting brush 0 returns the brush the context held before. It is kept for
  // wed_d_obj_delete_pens and not owned here. make_brushes must run first, as it fills slot 0.
  d->brush[WED_BRUSH_PREVIOUS] = static_cast<HBRUSH>(SelectObject(d->hdc, d->brush[0]));
  make_pens(d, c);
  d->pen[WED_PEN_PREVIOUS] = static_cast<HPEN>(SelectObject(d->hdc, d->pen[0]));
  SetBkMode(d->hdc, TRANSPARENT);
  SetTextColor(d->hdc, c.t);
  make_colors(d, c);
  wed_d_obj_check_pens(d);
}

void wed_d_obj_delete_pens(wed_dsp_inst* d) {
  if (!dsp_ok(d)) return;
  // The originals go back first, because GDI objects must not be deleted while selected in a
  // context.
  if (d->pen[WED_PEN_PREVIOUS] != nullptr) SelectObject(d->hdc, d->pen[WED_PEN_PREVIOUS]);
  if (d->brush[WED_BRUSH_PREVIOUS] != nullptr) SelectObject(d->hdc, d->brush[WED_BRUSH_PREVIOUS]);
  // Starts at 1 since pen 0 is a stock object. Cleared handles leave a repeated call nothing to
  // delete.
  for (int k = 1; k <= 25; ++k) {
    if (d->pen[k] != nullptr) DeleteObject(d->pen[k]);
    d->pen[k] = nullptr;
  }
  for (int k = 1; k <= 12; ++k) {
    if (d->brush[k] != nullptr) DeleteObject(d->brush[k]);
    d->brush[k] = nullptr;
  }
}

void wed_d_obj_check_pens(wed_dsp_inst* d) {
  for (int k = 1; k <= 25; ++k)
    if (d->pen[k] == nullptr) ge_out_of_memory_or_resources();
  // Only a window has to have the full set of brushes; elsewhere brush 1 is null on purpose.
  if (d->kind != WED_DSP_WINDOW) return;
  for (int k = 1; k <= 12; ++k)
    if (d->brush[k] == nullptr) ge_out_of_memory_or_resources();
}

// --- Primitives ----------------------------------------------------------------------------------------

void wed_d_obj_draw_hline(wed_dsp_inst* d, int x1, int x2, int y, int rop, int pen_no) {
  wed_d_obj_draw_dline(d, x1, y, x2, y, rop, pen_no);
}

void wed_d_obj_draw_vline(wed_dsp_inst* d, int y1, int y2, int x, int rop, int pen_no) {
  wed_d_obj_draw_dline(d, x, y1, x, y2, rop, pen_no);
}

// LineTo leaves out the end point, so a one-pixel line from x 10 to x 20 covers 10 to 19. pen_no
// is used as an index unchecked.
void wed_d_obj_draw_dline(wed_dsp_inst* d, int x1, int y1, int x2, int y2, int rop, int pen_no) {
  if (!dsp_ok(d)) return;
  SetROP2(d->hdc, rop);
  SelectObject(d->hdc, d->pen[pen_no]);
  MoveToEx(d->hdc, x1, y1, nullptr);
  LineTo(d->hdc, x2, y2);
  // The raster operation goes back to plain copying for whatever draws next. The pen stays
  // selected, which is why wed_d_obj_delete_pens has to select the original again.
  SetROP2(d->hdc, R2_COPYPEN);
}

void wed_d_obj_draw_rect(wed_dsp_inst* d, int left, int top, int right, int bottom, int rop, int brush_no, int pen_no) {
  SetROP2(d->hdc, rop);
  SelectObject(d->hdc, d->brush[brush_no]);
  SelectObject(d->hdc, d->pen[pen_no]);
  Rectangle(d->hdc, left, top, right, bottom);
  SetROP2(d->hdc, R2_COPYPEN);
}

void wed_d_obj_draw_filled_rect(wed_dsp_inst* d, int left, int top, int right, int bottom, int rop, int brush_no) {
  if (d->brush[brush_no] == nullptr) return;
  SetROP2(d->hdc, rop);
  // FillRect excludes the right and bottom edges, so 1 is added to include them: left 10 and right
  // 12 paint three columns. wed_d_obj_draw_rect passes its edges on unchanged, and Rectangle
  // leaves the last ones out.
  const RECT r{left, top, right + 1, bottom + 1};
  FillRect(d->hdc, &r, d->brush[brush_no]);
  SetROP2(d->hdc, R2_COPYPEN);
}

void wed_d_obj_draw_text(wed_dsp_inst* d, int x, int y, const char* text, int length, int color) {
  select_font(d);
  SetTextColor(d->hdc, d->color[std::clamp(color, 1, WED_COLORS - 1)]);
  TextOut(d->hdc, x, y, text, length);
}

int wed_d_obj_get_string_width(wed_dsp_inst* d, const char* text) {
  select_font(d);
  return extent(d, text, static_cast<int>(std::strlen(text)));
}

// Subtracts the widths of two tails: for "CLOCK" from 1 to 3, "LOCK" less "CK" leaves the width of
// "LO". Both positions must lie within the text or at its end.
int wed_d_obj_get_text_width(wed_dsp_inst* d, const char* text, int from, int to) {
  return wed_d_obj_get_string_width(d, text + from) - wed_d_obj_get_string_width(d, text + to);
}

// Saves the bounding box of the present clip and clips to rect. The new region belongs to the
// caller until it is handed to wed_d_obj_release_rgn, which deletes it.
void wed_d_obj_get_rgn(wed_dsp_inst* d, RECT* saved, const RECT* rect, HRGN* region) {
  if (!dsp_ok(d)) return;
  GetClipBox(d->hdc, saved);
  *region = CreateRectRgnIndirect(rect);
  if (SelectClipRgn(d->hdc, *region) == ERROR) wed_u_err_must("%", "SelectClipRgn", kUnit, __LINE__);
}

void wed_d_obj_release_rgn(wed_dsp_inst* d, const RECT* saved, HRGN region) {
  if (!dsp_ok(d)) return;
  HRGN back = CreateRectRgnIndirect(saved);
  // SelectClipRgn works on a copy, so both regions can be deleted straight after.
  SelectClipRgn(d->hdc, back);
  DeleteObject(back);
  DeleteObject(region);
}

// --- Row parts -------------------------------------------------------------------------------------------

void wed_d_obj_draw_borders(wed_dsp_inst* d) {
  if (!dsp_ok(d)) return;
  const int top = wed_d_map_get_wdsp_top(d), bottom = wed_d_map_get_wdsp_bottom(d);
  const int scale_bottom = wed_d_map_get_sdsp_bottom(d);
  wed_d_obj_draw_hline(d, wed_d_map_get_bdsp_left(d), wed_d_map_get_wdsp_right(d), scale_bottom, R2_COPYPEN,
                       WED_PEN_BORDER);
  wed_d_obj_draw_vline(d, top, bottom, wed_d_map_get_ndsp_right(d), R2_COPYPEN, WED_PEN_BORDER);
  wed_d_obj_draw_vline(d, top, bottom, wed_d_map_get_tdsp_right(d), R2_COPYPEN, WED_PEN_BORDER);
  // The value column's line starts above the scale's bottom edge: with that edge at 60, spacing 3
  // and character height 13 it begins at 60 - 6 - 13 = 41.
  wed_d_obj_draw_vline(d, scale_bottom - 2 * d->row_spacing - d->char_height, bottom, wed_d_map_get_vdsp_right(d),
                       R2_COPYPEN, WED_PEN_BORDER);
}

void wed_d_obj_get_iob_text_label(wed_dsp_inst*, int iob_type, char* buffer, int size) {
  // A label takes four bytes with its terminator; the check asks for five. A smaller buffer is
  // left unwritten.
  if (!WED_MUST(size >= 5, kUnit)) return;
  const char* label = iob_type == SCA_INPUT ? "[I]" : iob_type == SCA_OUTPUT ? "[O]" : iob_type == SCA_BURIED ? "[B]" : nullptr;
  if (label == nullptr) {
    wed_u_err_must("%", "I/O type of a label", kUnit, __LINE__);
    label = "[B]";
  }
  std::strcpy(buffer, label);
}

void wed_d_obj_draw_node_handle(wed_dsp_inst* d, int row, int iob_type, int group) {
  const int x = wed_d_map_get_bdsp_left(d), top = row_top(d, row);
  if (printer(d)) {
    char label[34] = "";
    wed_d_obj_get_iob_text_label(d, iob_type, label, sizeof label);
    wed_d_obj_draw_text(d, x, top + d->text_offset, label, static_cast<int>(std::strlen(label)), WED_COLOR_NODE_NAME);
    return;
  }
  // A file may carry an I/O type the editor does not know: it shows as buried.
  const int kind = iob_type == SCA_INPUT ? 0 : iob_type == SCA_OUTPUT ? 1 : 2;
  // Centres the bitmap in the row: a height of 12 in a row of 20 starts 4 pixels down. A bitmap
  // taller than the row starts above it.
  blit_bitmap(d, kind + (group ? 3 : 0), x, top + (d->row_height - bmp_height) / 2);
}

void wed_d_obj_draw_text_node_handle(wed_dsp_inst* d, int row) {
  if (printer(d)) return;
  blit_bitmap(d, kTextBitmap, wed_d_map_get_bdsp_left(d), row_top(d, row) + (d->row_height - bmp_height) / 2);
}

// A name too long for its column loses characters at the front, so its end stays readable.
void wed_d_obj_draw_name(wed_dsp_inst* d, int row, const char* name, int color) {
  const int left = wed_d_map_get_ndsp_left(d);
  int first = 0;
  wed_d_obj_fit_text(d, name, wed_d_map_get_ndsp_right(d) - left, &first);
  const char* tail = name + first;
  wed_d_obj_draw_text(d, left, row_top(d, row) + d->text_offset, tail, static_cast<int>(std::strlen(tail)), color);
}

void wed_d_obj_draw_node_type(wed_dsp_inst* d, int row, int node_type) {
  if (!dsp_ok(d)) return;
  const int left = wed_d_map_get_tdsp_left(d), right = wed_d_map_get_tdsp_right(d);
  if (right - left <= 0) return;
  // Slot 0 lets node_type serve as the index directly; it is not read, because 0 takes the
  // fallback word.
  static constexpr const char* kWords[] = {"INPUT", "INPUT", "MACHINE", "REG", "COMB"};
  const char* word = node_type >= 1 && node_type <= 4 ? kWords[node_type] : "INPUT";
  const int top = row_top(d, row);
  RECT r{left, top, right, top + d->row_height - 1};
  select_font(d);
  SetTextColor(d->hdc, d->color[WED_COLOR_TYPE]);
  // DT_VCENTER works only together with DT_SINGLELINE. DrawText clips a word wider than the column
  // to the rectangle.
  DrawText(d->hdc, word, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Overwrites the caller's text with "-" when it is too wide, so the buffer must be writable and
// hold at least two bytes. The result is centred: left 100, column 60 and text 20 start at 100 +
// 30 - 10 = 120.
void wed_d_obj_draw_value(wed_dsp_inst* d, int row, char* text, int color) {
  const int left = wed_d_map_get_vdsp_left(d);
  const int w = wed_d_map_get_vdsp_right(d) - left;
  int tw = wed_d_obj_get_string_width(d, text);
  if (w < tw) {
    std::strcpy(text, "-");
    tw = wed_d_obj_get_string_width(d, text);
  }
  wed_d_obj_draw_text(d, left + w / 2 - tw / 2, row_top(d, row) + d->text_offset, text,
                      static_cast<int>(std::strlen(text)), color);
}

// Finds the smallest start whose tail fits by dropping one leading character at a time. When no
// character fits, first ends up at the terminator and the tail is empty.
void wed_d_obj_fit_text(wed_dsp_inst* d, const char* text, int width, int* first) {
  const int length = static_cast<int>(std::strlen(text));
  select_font(d);
  int f = 0;
  while (f < length && extent(d, text + f, length - f) > width) ++f;
  *first = f;
}

// Shortens the text from its end until the part from first on fits. With six characters of 8
// pixels, first 0 and width 30, lengths 6, 5 and 4 are too wide and 3 takes 24, so last is 2. When
// 0 is returned, last is not written.
int wed_d_obj_find_last_dsp_char(wed_dsp_inst* d, const char* text, int width, int first, int* last) {
  if (width <= 0 || text[0] == '\0') return 0;
  std::string copy = text;
  int l = static_cast<int>(copy.size()) - 1;
  select_font(d);
  while (true) {
    if (l < 0) {
      wed_u_err_must("%", "last shown character", kUnit, __LINE__);
      return 0;
    }
    if (extent(d, copy.c_str() + first, l + 1 - first) <= width) break;
    --l;
  }
  *last = l;
  return 1;
}

// x counts from the left edge of character first. Whole widths are subtracted until x falls inside
// a character, and its nearer side wins: at 8 pixels each and x 21, 5 remain in character 2, past
// its half of 4, so the position is 3; x 20 leaves 4 and gives 2. Beyond the last character it is
// the text's length.
int wed_d_obj_find_cursor_text_pos(wed_dsp_inst* d, const char* text, int x, int first, int* position) {
  if (x <= 0) return 0;
  const int length = static_cast<int>(std::strlen(text));
  select_font(d);
  int rest = x, i = first;
  for (; i < length; ++i) {
    const int w = extent(d, text + i, 1);
    if (w < rest) {
      rest -= w;
      continue;
    }
    *position = w / 2 < rest ? i + 1 : i;
    return 1;
  }
  *position = length;
  return 1;
}
