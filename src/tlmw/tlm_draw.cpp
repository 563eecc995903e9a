// Painting the toolbar and drawing one button in its state: raised,
// pressed, disabled (the glyph engraved) or a pressed toggle button (the
// face dithered).  A glyph's light grey and white pixels are its background:
// a one-bit mask built from them lets the disabled and toggled looks keep
// only the glyph's dark pixels.

#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

// Fixed colours the glyphs are painted with.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The ternary raster operations of the toggled and disabled looks.
constexpr DWORD kDSPDxax = 0x00E20746;  // the pattern where the source is 1
constexpr DWORD kPSDPxax = 0x00B8074A;  // the pattern where the source is 0

HDC tlm_glyphs_hdc = nullptr;
HDC tlm_mono_hdc = nullptr;
HBRUSH tlm_dither_hbrush = nullptr;
COLORREF tlm_face_color = CLR_INVALID;
COLORREF tlm_highlight_color = CLR_INVALID;

// The colours a button is drawn with, filled for each button.
struct tlm_system_color {
  COLORREF text, shadow, face, highlight, frame;
};

tlm_system_color button_colors() {
  return tlm_system_color{GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE),
                          kWhite, GetSysColor(COLOR_WINDOWFRAME)};
}

// Fills a rectangle with a colour by an opaque empty text output.
void PatB(HDC dc, int x, int y, int width, int height, COLORREF color) {
  const RECT r{x, y, x + width, y + height};
  SetBkColor(dc, color);
  ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// The button's frame (corners left out), face and 3-D edges.
void tlm_d_btn_draw_blank(HDC dc, int x, int y, int w, int h, int pressed, const tlm_system_color& c) {
  PatB(dc, x + 1, y, w - 2, 1, c.frame);
  PatB(dc, x + 1, y + h - 1, w - 2, 1, c.frame);
  PatB(dc, x, y + 1, 1, h - 2, c.frame);
  PatB(dc, x + w - 1, y + 1, 1, h - 2, c.frame);
  const int ix = x + 1, iy = y + 1, iw = w - 2, ih = h - 2;
  PatB(dc, ix, iy, iw, ih, c.face);
  if (pressed != 0) {
    PatB(dc, ix, iy, 1, ih, c.shadow);
    PatB(dc, ix, iy, iw, 1, c.shadow);
    return;
  }
  PatB(dc, ix, iy, 1, ih - 1, c.highlight);
  PatB(dc, ix, iy, iw - 1, 1, c.highlight);
  PatB(dc, ix + iw - 1, iy, 1, ih, c.shadow);
  PatB(dc, ix, iy + ih - 1, iw, 1, c.shadow);
  PatB(dc, ix + iw - 2, iy + 1, 1, ih - 2, c.shadow);
  PatB(dc, ix + 1, iy + ih - 2, iw - 2, 1, c.shadow);
}

// The mask of a glyph placed at (gx, gy): 1 outside the glyph and on its
// light grey and white pixels, 0 on its dark pixels.
void MaskCreate(int mask_width, int mask_height, int gw, int gh, int gx, int gy) {
  PatBlt(tlm_mono_hdc, 0, 0, mask_width, mask_height, WHITENESS);
  SetBkColor(tlm_glyphs_hdc, kLightGrey);
  BitBlt(tlm_mono_hdc, gx, gy, gw, gh, tlm_glyphs_hdc, 0, 0, SRCCOPY);
  SetBkColor(tlm_glyphs_hdc, kWhite);
  BitBlt(tlm_mono_hdc, gx, gy, gw, gh, tlm_glyphs_hdc, 0, 0, SRCPAINT);
}

// Blits the mask onto the target through the selected brush under rop,
// with mask bits 1 read as white and 0 as black.
void blit_mask(HDC dc, HBRUSH brush, int x, int y, int width, int height, DWORD rop) {
  SetTextColor(dc, kBlack);
  SetBkColor(dc, kWhite);
  HGDIOBJ old = SelectObject(dc, brush);
  BitBlt(dc, x, y, width, height, tlm_mono_hdc, 0, 0, rop);
  SelectObject(dc, old);
}

void blit_mask_in(HDC dc, COLORREF color, int x, int y, int width, int height) {
  HBRUSH brush = CreateSolidBrush(color);
  blit_mask(dc, brush, x, y, width, height, kPSDPxax);
  DeleteObject(brush);
}

// The slot's button if it is laid out and shown there.
const tlm_button_rec* shown_button(int area, int position) {
  const int kind = tlm_d_dsp_get_tool_type(area, position);
  if (kind != TLM_TOOLBAR_BUTTON && kind != TLM_PALETTE_BUTTON) return nullptr;
  const tlm_button_rec* b = tlm_b_map_button(tlm_d_dsp_get_db_id(area, position), kind,
                                             tlm_d_dsp_get_tool_id(area, position), "tlm_d_draw_bmap_from_db");
  return b != nullptr && b->shown != 0 ? b : nullptr;
}

void draw_from_db(HDC dc, int area, int position, bool palette) {
  const tlm_button_rec* b = shown_button(area, position);
  if (b == nullptr) return;
  int w = 0, h = 0;
  if (palette) tlm_d_pal_get_tool_size(area, position, &w, &h);
  else tlm_d_dsp_get_tool_size(area, position, &w, &h);
  POINT p;
  if (!tlm_d_dsp_map_pos_id_to_point(area, position, &p)) return;
  tlm_d_btn_draw(dc, p.x, p.y, w, h, b->bitmap, w - 5, h - 5, b->pressed, b->enabled);
}

// Shows a combo box laid out on the toolbar; a bitmap box selects its default.
void show_cbox(int entry, int kind, int index) {
  const tlm_cbox_common* box = tlm_b_cbox(entry, kind, index, "tlm_d_draw_process_paint_msg");
  if (box == nullptr || box->window == nullptr) {
    tlm_u_msgs_ierr(3, "tlm_d_draw_process_paint_msg", index);
    return;
  }
  ShowWindow(box->window, SW_SHOWNA);
  if (kind != TLM_BITMAP_CBOX) return;
  const tlm_bitmap_cbox_rec* bitmap_box = tlm_b_bitmap_cbox(entry, index, "tlm_d_draw_process_paint_msg");
  const int item = tlm_b_cbox_bmap_table_index(entry, index, bitmap_box->default_bmap);
  if (item != -1) SendMessage(box->window, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

}  // namespace

// --- Painting ---------------------------------------------------------------------------------------------

void tlm_d_draw_process_paint_msg(HWND window, WPARAM) {
  if (!IsWindowVisible(window)) return;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!IsIconic(window)) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    LineTo(dc, client.right, client.bottom - 1);
    SelectObject(dc, old_pen);
    for (int p = 1; p <= tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR) && p <= TLM_MAX_POSITION; ++p) {
      const int kind = tlm_d_dsp_get_tool_type(TLM_AREA_TOOLBAR, p);
      if (kind == TLM_TOOLBAR_BUTTON) tlm_d_draw_bmap_from_db(dc, TLM_AREA_TOOLBAR, p);
      if (kind == TLM_TEXT_CBOX || kind == TLM_BITMAP_CBOX) {
        show_cbox(tlm_d_dsp_get_db_id(TLM_AREA_TOOLBAR, p), kind, tlm_d_dsp_get_tool_id(TLM_AREA_TOOLBAR, p));
      }
    }
  }
  EndPaint(window, &ps);
}

void tlm_d_draw_paint(HWND window, int) {
  if (window == nullptr || !IsWindowVisible(window)) return;
  InvalidateRect(window, nullptr, TRUE);
  SendMessage(window, WM_PAINT, 0, 0);
}

void tlm_d_draw_bmap_from_db(HDC dc, int area, int position) { draw_from_db(dc, area, position, false); }

void tlm_d_pal_draw_bmap_from_db(HDC dc, int area, int position) { draw_from_db(dc, area, position, true); }

// --- One button -------------------------------------------------------------------------------------------

int tlm_d_btn_draw(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int glyph_width, int glyph_height,
                   int pressed, int enabled) {
  if (dc == nullptr || tlm_mono_hdc == nullptr) return 0;
  HBITMAP mask = CreateBitmap(width - 2, height - 2, 1, 1, nullptr);
  if (mask == nullptr) return 0;
  HGDIOBJ old_mask = SelectObject(tlm_mono_hdc, mask);
  const int saved = SaveDC(dc);
  const tlm_system_color colors = button_colors();
  tlm_d_btn_draw_blank(dc, x, y, width, height, pressed, colors);
  const int ix = x + 1, iy = y + 1, iw = width - 2, ih = height - 2;
  const int p = pressed != 0 ? 1 : 0;
  const int ox = ((iw - glyph_width) >> 1) + p;
  const int oy = ((ih - glyph_height) >> 1) + p;
  HGDIOBJ old_glyph = SelectObject(tlm_glyphs_hdc, bitmap);
  if (enabled != 0) {
    BitBlt(dc, ix + ox, iy + oy, glyph_width, glyph_height, tlm_glyphs_hdc, 0, 0, SRCCOPY);
    if (pressed != 0) {
      HBRUSH dither = tlm_d_btn_create_dither_brush(colors.face, colors.highlight);
      MaskCreate(iw, ih, glyph_width, glyph_height, ox - 1, oy - 1);
      if (dither != nullptr) blit_mask(dc, dither, ix + 1, iy + 1, iw - 1, ih - 1, kDSPDxax);
    }
  } else {
    MaskCreate(iw, ih, glyph_width, glyph_height, ox, oy);
    blit_mask_in(dc, colors.highlight, ix + 1, iy + 1, iw - 2, ih - 2);
    blit_mask_in(dc, colors.shadow, ix, iy, iw - 2, ih - 2);
  }
  SelectObject(tlm_glyphs_hdc, old_glyph);
  SelectObject(tlm_mono_hdc, old_mask);
  DeleteObject(mask);
  RestoreDC(dc, saved);
  return 1;
}

// --- Drawing resources ------------------------------------------------------------------------------------

int tlm_d_btn_init() {
  HDC screen = GetDC(nullptr);
  tlm_glyphs_hdc = CreateCompatibleDC(screen);
  tlm_mono_hdc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  tlm_dither_hbrush = tlm_d_btn_create_dither_brush(GetSysColor(COLOR_BTNFACE), kWhite);
  if (tlm_glyphs_hdc != nullptr && tlm_mono_hdc != nullptr && tlm_dither_hbrush != nullptr) return 1;
  tlm_d_btn_end();
  return 0;
}

void tlm_d_btn_end() {
  if (tlm_mono_hdc != nullptr) DeleteDC(tlm_mono_hdc);
  if (tlm_glyphs_hdc != nullptr) DeleteDC(tlm_glyphs_hdc);
  if (tlm_dither_hbrush != nullptr) DeleteObject(tlm_dither_hbrush);
  tlm_mono_hdc = tlm_glyphs_hdc = nullptr;
  tlm_dither_hbrush = nullptr;
  tlm_face_color = tlm_highlight_color = CLR_INVALID;
}

// An 8x8 checkerboard of the face and the highlight colour, remade only
// when either colour changed.  The pattern's top-left pixel is the highlight.
HBRUSH tlm_d_btn_create_dither_brush(COLORREF face, COLORREF highlight) {
  if (tlm_dither_hbrush != nullptr && face == tlm_face_color && highlight == tlm_highlight_color) {
    return tlm_dither_hbrush;
  }
  tlm_face_color = face;
  tlm_highlight_color = highlight;
  const auto pixel = [](COLORREF c) {
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 |
           GetBValue(c);
  };
  std::uint32_t pixels[64];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = ((x + y) & 1) == 0 ? pixel(highlight) : pixel(face);
  }
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, pixels);
  HBRUSH brush = bitmap != nullptr ? CreatePatternBrush(bitmap) : nullptr;
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (brush == nullptr) return nullptr;
  if (tlm_dither_hbrush != nullptr) DeleteObject(tlm_dither_hbrush);
  tlm_dither_hbrush = brush;
  return brush;
}
