// The Floorplan Editor's drawing resources, one set for the module: the
// indexed pens and brushes with the meaning of each colour, the special
// pens of selections, chains and routing lines, the 22 zoom-scaled viewer
// fonts and the fixed fonts of the control panel and the list, and the
// text metrics measured once.

#include "aedw/aed_wnd.h"
#include "mw/mw_windows.h"

HPEN aed_pens[AED_MAX_PEN_TYPE] = {};
HBRUSH aed_brushes[AED_MAX_BRUSH_TYPE] = {};
HFONT aed_fonts[AED_VIEWER_FONTS] = {};
HFONT aed_control_window_font = nullptr, aed_control_panel_font = nullptr, aed_legend_font = nullptr;
HFONT aed_large_horiz_font = nullptr, aed_large_vert_font = nullptr;
HPEN aed_selection_pen = nullptr, aed_selection_pen_thin = nullptr, aed_chain_pen = nullptr;
HPEN aed_fanin_pen = nullptr, aed_fanout_pen = nullptr, aed_path_pen = nullptr, aed_area_select_pen = nullptr;
int aed_line_height = 0, aed_char_width = 0, aed_min_selector_height = 0;

namespace {

struct colour_row {
  int stock;  // -1: a solid object of the colour
  COLORREF colour;
};

const colour_row kPens[AED_MAX_PEN_TYPE] = {
    {NULL_PEN, 0},        {BLACK_PEN, 0},       {-1, RGB(0, 0, 255)},    {-1, RGB(0, 255, 0)},
    {-1, RGB(255, 0, 0)}, {-1, RGB(255, 192, 0)}, {-1, RGB(0, 191, 191)},
};

const colour_row kBrushes[AED_MAX_BRUSH_TYPE] = {
    {NULL_BRUSH, 0},          {WHITE_BRUSH, RGB(255, 255, 255)}, {BLACK_BRUSH, RGB(0, 0, 0)},
    {GRAY_BRUSH, RGB(128, 128, 128)}, {-1, RGB(0, 0, 255)},  {-1, RGB(0, 255, 0)},
    {-1, RGB(255, 0, 0)},     {-1, RGB(255, 255, 0)},            {-1, RGB(255, 0, 255)},
    {-1, RGB(0, 255, 255)},   {-1, RGB(0, 191, 191)},
};

HFONT viewer_font(int height, int escapement, int weight) {
  return CreateFont(height, 0, escapement, 0, weight, 0, 0, 0, 0, 3, 2, 1, 0x22, "Arial");
}

HFONT fixed_font(int height, int width, int weight) {
  return CreateFont(height, width, 0, 0, weight, 0, 0, 0, 0, 3, 2, 2, 0x22, "MS Sans Serif");
}

template <typename T>
void drop(T& object) {
  if (object != nullptr) DeleteObject(object);
  object = nullptr;
}

}  // namespace

COLORREF aed_brush_color(int index) {
  return index > 0 && index < AED_MAX_BRUSH_TYPE ? kBrushes[index].colour : RGB(255, 255, 255);
}

void aed_create_resources() {
  for (int i = 0; i < AED_MAX_PEN_TYPE; ++i)
    aed_pens[i] = kPens[i].stock >= 0 ? static_cast<HPEN>(GetStockObject(kPens[i].stock))
                                      : CreatePen(PS_SOLID, 1, kPens[i].colour);
  for (int i = 0; i < AED_MAX_BRUSH_TYPE; ++i)
    aed_brushes[i] = kBrushes[i].stock >= 0 ? static_cast<HBRUSH>(GetStockObject(kBrushes[i].stock))
                                            : CreateSolidBrush(kBrushes[i].colour);
  aed_selection_pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  aed_selection_pen_thin = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
  aed_chain_pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HDC info = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const bool sixteen = info != nullptr && (GetDeviceCaps(info, PLANES) == 4 || GetDeviceCaps(info, BITSPIXEL) == 4);
  aed_fanin_pen = CreatePen(PS_SOLID, 2, sixteen ? RGB(127, 0, 127) : RGB(63, 192, 63));
  aed_fanout_pen = CreatePen(PS_SOLID, 2, sixteen ? RGB(0, 127, 127) : RGB(192, 63, 63));
  aed_path_pen = CreatePen(PS_SOLID, 2, sixteen ? RGB(0, 0, 127) : RGB(192, 192, 63));
  aed_area_select_pen = CreatePen(PS_SOLID, 1, sixteen ? RGB(0, 0, 127) : RGB(255, 255, 0));
  const int dpi = info != nullptr ? GetDeviceCaps(info, LOGPIXELSY) : 96;
  for (int i = 0; i < AED_VIEWER_FONTS; ++i)
    aed_fonts[i] = viewer_font(aed_viewer_font_height(i, dpi), (i % 2) != 0 ? 900 : 0, i < 4 ? 400 : 700);
  const aed_ratio four = aed_scale_info[4];
  const int large = -((2 * four.num * dpi) / (35 * four.den));
  aed_large_horiz_font = viewer_font(large, 0, 700);
  aed_large_vert_font = viewer_font(large, 900, 700);
  aed_control_window_font = fixed_font(17, 8, 400);
  aed_control_panel_font = fixed_font(15, 8, 700);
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
}

void aed_free_resources() {
  for (int i = 0; i < AED_MAX_PEN_TYPE; ++i) {
    if (kPens[i].stock < 0) drop(aed_pens[i]);
    aed_pens[i] = nullptr;
  }
  for (int i = 0; i < AED_MAX_BRUSH_TYPE; ++i) {
    if (kBrushes[i].stock < 0) drop(aed_brushes[i]);
    aed_brushes[i] = nullptr;
  }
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
  if (display->zoom_level == AED_FIT_ZOOM_LEVEL && index >= 20) return display->fit_fonts[index - 20];
  return aed_fonts[index];
}
