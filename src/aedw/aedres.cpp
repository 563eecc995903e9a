// The Floorplan Editor's drawing resources, one set for the module: the
// indexed pens and brushes with the meaning of each colour, the special
// pens of selections, chains and routing lines, the 22 zoom-scaled viewer
// fonts and the fixed fonts of the control panel and the list, and the
// text metrics measured once.

#include <utility>

#include "aedw/aed_wnd.h"
#include "mw/mw_windows.h"

// Builds the module's GDI objects into globals that drawing code reads directly, and keeps a
// second, black-and-white set beside them. aed_create_resources must run first, with
// aed_current_instance already set; aed_fit_control_panel_font may then replace one font.
// aed_use_color exchanges handles between the two sets, so drawing code uses the same names in
// both modes. aed_free_resources goes back to colour, deletes what was created and leaves null
// handles, after which the set can be built again.
HPEN aed_pens[AED_MAX_PEN_TYPE] = {};
HBRUSH aed_brushes[AED_MAX_BRUSH_TYPE] = {};
HFONT aed_fonts[AED_VIEWER_FONTS] = {};
HFONT aed_control_window_font = nullptr, aed_control_panel_font = nullptr, aed_legend_font = nullptr;
HFONT aed_large_horiz_font = nullptr, aed_large_vert_font = nullptr;
HPEN aed_selection_pen = nullptr, aed_selection_pen_thin = nullptr, aed_chain_pen = nullptr;
HPEN aed_fanin_pen = nullptr, aed_fanout_pen = nullptr, aed_path_pen = nullptr, aed_area_select_pen = nullptr;
HPEN aed_alternate_pens[AED_MAX_PEN_TYPE] = {};
HBRUSH aed_alternate_brushes[AED_MAX_BRUSH_TYPE] = {};
HPEN aed_fanin_alternate_pen = nullptr, aed_fanout_alternate_pen = nullptr;
// A black-and-white print shows no colour: the selection and the path in black.
HPEN aed_selection_alternate_pen = nullptr, aed_selection_thin_alternate_pen = nullptr, aed_path_alternate_pen = nullptr;
HBITMAP aed_hatch_bitmaps[6] = {};
HCURSOR aed_drag_drop_cursor = nullptr, aed_invalid_move_cursor = nullptr;
// 1 while the alternate handles sit in the main variables. aed_use_color compares against it, so
// asking twice for the same mode does not swap the sets back.
int aed_mono_in_use = 0;
int aed_line_height = 0, aed_char_width = 0, aed_min_selector_height = 0;

namespace {

// Stock number (-1: a solid object of the colour), colour, and the
// black-and-white set's pen style or hatch (-1 none).
struct colour_row {
  // The mark for "not stock" is -1 and not 0, because WHITE_BRUSH is itself stock object 0.
  int stock;
  COLORREF colour;
  // For a pen row this is a CreatePen style, for a brush row an index into aed_hatch_bitmaps.
  int alternate;
};

const colour_row kPens[AED_MAX_PEN_TYPE] = {
    {NULL_PEN, 0, -1},
    {BLACK_PEN, 0, -1},
    {-1, RGB(0, 0, 255), PS_SOLID},
    {-1, RGB(0, 255, 0), PS_DASHDOT},
    {-1, RGB(255, 0, 0), PS_DASHDOTDOT},
    {-1, RGB(255, 192, 0), PS_DOT},
    {-1, RGB(0, 191, 191), PS_SOLID},
};

// Hatches: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward, 4 cross, 5 diagonal cross.
const colour_row kBrushes[AED_MAX_BRUSH_TYPE] = {
    {NULL_BRUSH, 0, -1},
    {WHITE_BRUSH, RGB(255, 255, 255), -1},
    {BLACK_BRUSH, RGB(0, 0, 0), -1},
    {GRAY_BRUSH, RGB(128, 128, 128), -1},
    {-1, RGB(0, 0, 255), 3},
    {-1, RGB(0, 255, 0), 1},
    {-1, RGB(255, 0, 0), 5},
    {-1, RGB(255, 255, 0), 2},
    {-1, RGB(255, 0, 255), 0},
    {-1, RGB(0, 255, 255), 4},
    {-1, RGB(0, 191, 191), 0},
};

HFONT viewer_font(int height, int escapement, int weight) {
  return CreateFont(height, 0, escapement, 0, weight, 0, 0, 0, 0, 3, 2, 1, 0x22, "Arial");
}

// The control panel's font as the module asks for it.
constexpr int kPanelFontHeight = 15, kPanelFontWidth = 8, kPanelFontWeight = 700;

HFONT fixed_font(int height, int width, int weight) {
  return CreateFont(height, width, 0, 0, weight, 0, 0, 0, 0, 3, 2, 2, 0x22, "MS Sans Serif");
}

template <typename T>
void drop(T& object) {
  if (object != nullptr) DeleteObject(object);
  object = nullptr;
}

}  // namespace

// Index 0 and indexes out of range give white: row 0 is the null brush, whose table colour of 0
// would read as black. Index 4 gives RGB(0, 0, 255), also while the black-and-white set is in use.
COLORREF aed_brush_color(int index) {
  return index > 0 && index < AED_MAX_BRUSH_TYPE ? kBrushes[index].colour : RGB(255, 255, 255);
}

// Overwrites the handles without deleting earlier ones, so it may run again only after
// aed_free_resources. Order matters: pictures are registered before the bitmaps load, bitmaps load
// before the pattern brushes, and fonts exist before they are measured.
void aed_create_resources() {
  aed_mono_in_use = 0;
  // The pictures are the module's resources; without an instance (a
  // program that draws floorplans without the shell) they are drawn for it.
  aed_register_pictures(aed_current_instance);
  for (int i = 0; i < 6; ++i) aed_hatch_bitmaps[i] = LoadBitmap(aed_current_instance, aed_hatch_name(i));
  for (int i = 0; i < AED_MAX_PEN_TYPE; ++i) {
    const bool stock = kPens[i].stock >= 0;
    aed_pens[i] = stock ? static_cast<HPEN>(GetStockObject(kPens[i].stock)) : CreatePen(PS_SOLID, 1, kPens[i].colour);
    // Keeps the row's colour and changes the line style. The width stays 1 because GDI draws wider
    // CreatePen pens solid. A stock pen gets null here, which tells aed_use_color to leave it in
    // place.
    aed_alternate_pens[i] = stock ? nullptr : CreatePen(kPens[i].alternate, 1, kPens[i].colour);
  }
  for (int i = 0; i < AED_MAX_BRUSH_TYPE; ++i) {
    const bool stock = kBrushes[i].stock >= 0;
    aed_brushes[i] =
        stock ? static_cast<HBRUSH>(GetStockObject(kBrushes[i].stock)) : CreateSolidBrush(kBrushes[i].colour);
    const int hatch = kBrushes[i].alternate;
    // Index 4, blue, takes hatch bitmap 3. If that bitmap did not load the entry stays null, and
    // the solid brush then serves in both modes.
    aed_alternate_brushes[i] =
        !stock && hatch >= 0 && aed_hatch_bitmaps[hatch] != nullptr ? CreatePatternBrush(aed_hatch_bitmaps[hatch]) : nullptr;
  }
  aed_selection_pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  aed_selection_pen_thin = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
  aed_chain_pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HDC info = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const bool sixteen = info != nullptr && (GetDeviceCaps(info, PLANES) == 4 || GetDeviceCaps(info, BITSPIXEL) == 4);
  aed_fanin_pen = CreatePen(PS_SOLID, 2, sixteen ? RGB(127, 0, 127) : RGB(63, 192, 63));
  aed_fanout_pen = CreatePen(PS_SOLID, 2, sixteen ? RGB(0, 127, 127) : RGB(192, 63, 63));
  aed_path_pen = CreatePen(PS_SOLID, 2, sixteen ? RGB(0, 0, 127) : RGB(192, 192, 63));
  aed_area_select_pen = CreatePen(PS_SOLID, 1, sixteen ? RGB(0, 0, 127) : RGB(255, 255, 0));
  aed_fanin_alternate_pen = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  aed_fanout_alternate_pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  aed_selection_alternate_pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  aed_selection_thin_alternate_pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  aed_path_alternate_pen = CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0));
  const int dpi = info != nullptr ? GetDeviceCaps(info, LOGPIXELSY) : 96;
  for (int i = 0; i < AED_VIEWER_FONTS; ++i)
    aed_fonts[i] = viewer_font(aed_viewer_font_height(i, dpi), (i % 2) != 0 ? 900 : 0, i < 4 ? 400 : 700);
  const aed_ratio four = aed_scale_info[4];
  // Multiplies before dividing to keep precision. With a ratio of 7/1 at 96 dpi, 1344 / 35 gives
  // 38, so the height is -38; a negative height asks for character height, not cell height.
  const int large = -((2 * four.num * dpi) / (35 * four.den));
  aed_large_horiz_font = viewer_font(large, 0, 700);
  aed_large_vert_font = viewer_font(large, 900, 700);
  aed_control_window_font = fixed_font(17, 8, 400);
  aed_control_panel_font = fixed_font(kPanelFontHeight, kPanelFontWidth, kPanelFontWeight);
  aed_legend_font = fixed_font(8, 4, 700);
  if (info != nullptr) {
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(info, aed_fonts[0]);
    GetTextMetrics(info, &tm);
    aed_min_selector_height = 2 * tm.tmHeight + 38;
    SelectObject(info, aed_control_window_font);
    GetTextMetrics(info, &tm);
    aed_line_height = tm.tmHeight + tm.tmExternalLeading;
    aed_char_width = tm.tmAveCharWidth;
    SelectObject(info, old);
    DeleteDC(info);
  }
  aed_drag_drop_cursor = LoadCursor(aed_current_instance, "drag");
  aed_invalid_move_cursor = LoadCursor(aed_current_instance, "no");
}

namespace {

// DT_CALCRECT keeps the given width and grows the bottom as words wrap, so too many lines show in
// r.bottom; a single word wider than the box shows in r.right. An empty list fits.
bool captions_fit(HDC dc, HFONT font, const std::vector<aed_caption_box>& captions) {
  HGDIOBJ old = SelectObject(dc, font);
  bool fit = true;
  for (const aed_caption_box& c : captions) {
    RECT r{0, 0, c.width, 0};
    DrawText(dc, c.caption, -1, &r, DT_WORDBREAK | DT_CALCRECT);
    fit = fit && r.right <= c.width && r.bottom <= c.height;
  }
  // The caller deletes a font that does not fit, so it must not stay selected in the context.
  SelectObject(dc, old);
  return fit;
}

}  // namespace

void aed_fit_control_panel_font(const std::vector<aed_caption_box>& captions) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (dc == nullptr) return;
  // Tries widths 8, 7, 6 and 5 and keeps the first at which the captions fit. Width 5 is kept
  // whether they fit or not, so the loop always ends with a font in place.
  for (int width = kPanelFontWidth; width > kPanelFontWidth / 2; --width) {
    HFONT font = fixed_font(kPanelFontHeight, width, kPanelFontWeight);
    if (!captions_fit(dc, font, captions) && width > kPanelFontWidth / 2 + 1) {
      DeleteObject(font);
      continue;
    }
    // Deletes the font made earlier, so this has to happen before a control receives it:
    // WM_SETFONT hands over the handle and makes no copy.
    drop(aed_control_panel_font);
    aed_control_panel_font = font;
    break;
  }
  DeleteDC(dc);
}

void aed_use_color(int use_colour) {
  const int mono = use_colour ? 0 : 1;
  if (mono == aed_mono_in_use) return;
  // A null alternate marks an entry shared by both sets. The chain and area-select pens have no
  // alternate either and stay as they are.
  for (int i = 0; i < AED_MAX_PEN_TYPE; ++i)
    if (aed_alternate_pens[i] != nullptr) std::swap(aed_pens[i], aed_alternate_pens[i]);
  for (int i = 0; i < AED_MAX_BRUSH_TYPE; ++i)
    if (aed_alternate_brushes[i] != nullptr) std::swap(aed_brushes[i], aed_alternate_brushes[i]);
  std::swap(aed_fanin_pen, aed_fanin_alternate_pen);
  std::swap(aed_fanout_pen, aed_fanout_alternate_pen);
  std::swap(aed_selection_pen, aed_selection_alternate_pen);
  std::swap(aed_selection_pen_thin, aed_selection_thin_alternate_pen);
  std::swap(aed_path_pen, aed_path_alternate_pen);
  aed_mono_in_use = mono;
}

void aed_free_resources() {
  // Clears aed_mono_in_use together with the swap, so the flag cannot stay 1 over an emptied set.
  aed_use_color(1);
  for (int i = 0; i < AED_MAX_PEN_TYPE; ++i) {
    if (kPens[i].stock < 0) drop(aed_pens[i]);
    aed_pens[i] = nullptr;
    drop(aed_alternate_pens[i]);
  }
  for (int i = 0; i < AED_MAX_BRUSH_TYPE; ++i) {
    if (kBrushes[i].stock < 0) drop(aed_brushes[i]);
    aed_brushes[i] = nullptr;
    drop(aed_alternate_brushes[i]);
  }
  drop(aed_fanin_alternate_pen);
  drop(aed_fanout_alternate_pen);
  drop(aed_selection_alternate_pen);
  drop(aed_selection_thin_alternate_pen);
  drop(aed_path_alternate_pen);
  for (HBITMAP& b : aed_hatch_bitmaps) drop(b);
  aed_drag_drop_cursor = aed_invalid_move_cursor = nullptr;  // shared resources, not deleted
  // Leaves aed_fonts[0] null, which aed_qls_init takes as the sign to create the resources again.
  for (HFONT& f : aed_fonts) drop(f);
  for (HFONT* f : {&aed_large_horiz_font, &aed_large_vert_font, &aed_control_window_font, &aed_control_panel_font,
                   &aed_legend_font})
    drop(*f);
  for (HPEN* p : {&aed_selection_pen, &aed_selection_pen_thin, &aed_chain_pen, &aed_fanin_pen, &aed_fanout_pen,
                  &aed_path_pen, &aed_area_select_pen})
    drop(*p);
}

HFONT aed_map_get_font_handle(const aed_display* display, int kind, int clamps, int vertical) {
  if (display == nullptr) return nullptr;
  const int index = aed_map_font_index(display->zoom_level, kind, clamps, vertical);
  if (index < 0) return nullptr;
  // Fonts 20 and 21 of the fit zoom depend on the window, so each display holds its own: index 21
  // is fit_fonts[1]. The caller does not own the returned handle.
  if (display->zoom_level == AED_FIT_ZOOM_LEVEL && index >= 20) return display->fit_fonts[index - 20];
  return aed_fonts[index];
}
