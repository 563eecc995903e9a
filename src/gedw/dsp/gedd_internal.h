// Inside the display layer: the display instance record, its table and the
// helpers every drawing file shares.
#pragma once

#include <cstdint>

#include "gedw/dsp/gedd.h"
#include "mw/mw_windows.h"

// Slots of the pen and brush table (gdi_objects).
inline constexpr int GED_GDI_NULL_PEN = 0;
inline constexpr int GED_GDI_SYM_BORDER_PEN = 1;
inline constexpr int GED_GDI_BODY_XOR_PEN = 2;
inline constexpr int GED_GDI_ISP_BORDER_PEN = 3;
inline constexpr int GED_GDI_AREA_PEN = 4;
inline constexpr int GED_GDI_GRID_PEN = 5;
inline constexpr int GED_GDI_CROSSHAIR_PEN = 6;
inline constexpr int GED_GDI_STUB_PEN = 7;
inline constexpr int GED_GDI_MOVING_LINE_PEN = 8;
inline constexpr int GED_GDI_MOVING_PEN = 9;
inline constexpr int GED_GDI_SHEET_PEN = 10;
inline constexpr int GED_GDI_FRAME_PEN = 11;
inline constexpr int GED_GDI_NODE_PEN = 12;   // + style 0 to 4
inline constexpr int GED_GDI_BUS_PEN = 17;
inline constexpr int GED_GDI_SELECTED_PEN = 18;  // + style 0 to 4
inline constexpr int GED_GDI_SELECTED_BUS_PEN = 23;
inline constexpr int GED_GDI_SAVED_PEN = 24;
inline constexpr int GED_GDI_NULL_BRUSH = 25;
inline constexpr int GED_GDI_BACK_BRUSH = 26;
inline constexpr int GED_GDI_WORKSPACE_BRUSH = 27;
inline constexpr int GED_GDI_DOT_BRUSH = 28;
inline constexpr int GED_GDI_SELECTED_DOT_BRUSH = 29;
inline constexpr int GED_GDI_SELECTED_BRUSH = 30;
inline constexpr int GED_GDI_HDOT_BRUSH = 31;
inline constexpr int GED_GDI_VDOT_BRUSH = 32;
inline constexpr int GED_GDI_SAVED_BRUSH = 33;
inline constexpr int GED_GDI_TEXT_COLORS = 34;  // + colour class 0 to 5
inline constexpr int GED_GDI_SLOTS = 40;

// Screen objects of the colour settings the display uses.
inline constexpr int GED_CLR_WORKSPACE = 1;
inline constexpr int GED_CLR_AREA = 2;
inline constexpr int GED_CLR_SHEET_BORDER = 4;
inline constexpr int GED_CLR_GRID = 5;
inline constexpr int GED_CLR_NODES = 13;
inline constexpr int GED_CLR_ASSIGNMENTS = 17;
inline constexpr int GED_CLR_SYMBOL = 20;
inline constexpr int GED_CLR_PIN_NAMES = 21;
inline constexpr int GED_CLR_TEXT = 22;
inline constexpr int GED_CLR_BACKGROUND = 24;

// One display instance.  The record lives in a global table that may move
// when it grows, so it holds plain values only.
struct ged_dsp_inst {
  std::int32_t kind;
  HWND hwnd;
  HDC hdc;
  std::int32_t editor;
  std::int32_t unit_mode;
  hdb_hid hrw_id;
  std::int32_t zoom_level;
  ged_size sheet_size;
  ged_size log_win_size;
  gio_point log_origin;
  gio_point snap_pointer;
  gio_point fine_pointer;
  gio_point wnd_pointer;
  ged_size phy_win_size;
  gio_point dev_pointer;
  std::int32_t a, b, c, d;  // orientation matrix
  std::int32_t tx, ty;      // translation
  std::int32_t mirrored;
  std::int32_t cursor_state;
  gio_point caret_point;
  std::int32_t caret_height;
  std::uintptr_t gdi_objects[GED_GDI_SLOTS];
  std::int32_t pattern_ok;
  std::int32_t sheet_border_flag;
  std::int32_t sym_border_flag;
  std::int32_t pin_asgn_flag;
  std::int32_t isp_show_flags;
  std::int32_t grid_flag;
  ged_size grid_size;
  std::int32_t button_status;
  gio_drawing_handle db_id;
  ged_err_id err_id;
  ged_dsp_id next;
};

// The display records and their count, index 0 unused (gedd_inst.cpp).
struct ged_dsp_table {
  ged_dsp_inst* list;
  std::int32_t count;
};
extern ged_dsp_table ged_d_table;
// Fails with status 39 on error instance 0: no such display.
void ged_d_inst_missing();
// The record of a display index; an index that names no record fails with
// status 39 on error instance 0.
inline ged_dsp_inst& ged_d_inst(ged_dsp_id d) {
  if (d == 0 || d >= ged_d_table.count || ged_d_table.list == nullptr) ged_d_inst_missing();
  return ged_d_table.list[d];
}
// The first and next display (in creation order) of the same drawing as d.
ged_dsp_id ged_d_first_display();
ged_dsp_id ged_d_next_display(ged_dsp_id d);
// The display module's instance (icons).
HINSTANCE ged_d_module_instance();
// Fails the display's internal check (status 39) when condition is false.
void ged_d_must(ged_dsp_id d, bool condition, const char* where);

// Pen, brush and colour slots.
inline HGDIOBJ ged_d_gdi(const ged_dsp_inst& p, int slot) {
  return reinterpret_cast<HGDIOBJ>(p.gdi_objects[slot]);
}
inline COLORREF ged_d_gdi_color(const ged_dsp_inst& p, int slot) {
  return static_cast<COLORREF>(p.gdi_objects[slot]);
}
inline void ged_d_select(const ged_dsp_inst& p, int slot) {
  if (p.gdi_objects[slot] != 0) SelectObject(p.hdc, ged_d_gdi(p, slot));
}
// The colour of a screen object for the display's device.
COLORREF ged_d_obj_get_color(const ged_dsp_inst& p, int object);
// The device rectangle of a logical one, its left/top the smaller values.
RECT ged_d_map_device_rect(ged_dsp_id d, const gio_rect& rect);
// A logical point converted to a device point.
POINT ged_d_map_point(ged_dsp_id d, gio_point point);
// The level a text is drawn or measured at (12 below 10).
int ged_d_text_level(int zoom_level);
// Text scale of a level (10 to 13).
void ged_d_text_scale(int level, int* n, int* d);
// The built-in face's cell of a font number at scale 1.
ged_size ged_d_text_font_cell(int font);
// Lists the given faces as the available ones, in that order, as the
// enumeration of the display's faces lists them (for tests: another
// machine's faces).
void ged_d_text_load_fontfaces(const LOGFONT* faces, int count);
// The grid's pixel offsets of its line images (for tests).
void ged_d_grid_image_dots(int zoom_level, std::int32_t length, std::int32_t step_units, std::int32_t* dots,
                           int capacity, int* count);

// The moving pen and the hollow brush, as a moving image's outline is drawn.
inline void ged_d_select_moving_outline(const ged_dsp_inst& p) {
  ged_d_select(p, GED_GDI_MOVING_PEN);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
}
// True when all a symbol draws of itself is its moving image's outline: it
// is shown moving (visible status 2) and has no pin stubs and no assignment
// or property texts.
bool ged_d_sym_is_bare_moving(ged_dsp_id d, gio_record_id symbol);
// The outline of a symbol's moving image, in the DC's pen and raster
// operation as they are (ged_d_select_moving_outline under an XOR scope).
void ged_d_sym_draw_moving_outline(ged_dsp_id d, gio_record_id symbol);

// An XOR raster operation for the life of the object.
class ged_d_xor_scope {
 public:
  ged_d_xor_scope(HDC dc, bool on) : dc_(dc), on_(on) {
    if (on_) SetROP2(dc_, R2_XORPEN);
  }
  ~ged_d_xor_scope() {
    if (on_) SetROP2(dc_, R2_COPYPEN);
  }
  ged_d_xor_scope(const ged_d_xor_scope&) = delete;
  ged_d_xor_scope& operator=(const ged_d_xor_scope&) = delete;

 private:
  HDC dc_;
  bool on_;
};
