// Pens, brushes and colours of a display (the 40 slots of gdi_objects), made
// from the user's screen-object colours for the display's device, and the
// drawing around the objects: the sheet with its workspace and border, the
// Symbol Editor's body outline and the XOR feedback of moves, entries, areas
// and body resizing.

#include "clrw/clr.h"
#include "gedw/dsp/gedd_internal.h"
#include "genlib/ge_ui.h"

namespace {

// Slots are plain integers because the array holds pen and brush handles as well as the text
// colours.
void set_slot(ged_dsp_inst& p, int slot, HGDIOBJ object) { p.gdi_objects[slot] = reinterpret_cast<std::uintptr_t>(object); }

HGDIOBJ pen(const ged_dsp_inst& p, int style, int width, COLORREF colour) {
  // CreatePen draws dashes and dots only for pens at most one device unit wide, so the requested
  // width is dropped for broken styles. Width 0 on a printer means one device pixel whatever the
  // mapping.
  if (style != PS_SOLID) width = p.kind == GED_DSP_PRINTER ? 0 : 1;
  return CreatePen(style, width, colour);
}

// An 8 x 8 pattern of the background with colour 20 on two columns (or rows).
HBRUSH dot_brush(const ged_dsp_inst& p, bool columns) {
  // The brush belongs to the caller. A null result means that the bitmap, the memory context or
  // the brush could not be made.
  HBITMAP bitmap = CreateCompatibleBitmap(p.hdc, 8, 8);
  HDC memory = CreateCompatibleDC(p.hdc);
  if (bitmap == nullptr || memory == nullptr) {
    if (memory != nullptr) DeleteDC(memory);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  // The background brush must already be in its slot, which is why ged_d_obj_create_pens makes it
  // before the pattern brushes.
  HGDIOBJ old_brush = SelectObject(memory, ged_d_gdi(p, GED_GDI_BACK_BRUSH));
  PatBlt(memory, 0, 0, 8, 8, PATCOPY);
  const COLORREF colour = ged_d_obj_get_color(p, GED_CLR_SYMBOL);
  // With columns true the pixels at x = 0 and x = 4 are set in all eight rows, giving vertical
  // lines four pixels apart once the pattern repeats; otherwise the same happens with the rows y =
  // 0 and y = 4.
  for (int i = 0; i < 8; ++i) {
    if (columns) {
      SetPixel(memory, 0, i, colour);
      SetPixel(memory, 4, i, colour);
    } else {
      SetPixel(memory, i, 0, colour);
      SetPixel(memory, i, 4, colour);
    }
  }
  SelectObject(memory, old_brush);
  // The bitmap has to leave the memory context before it is made into a brush and deleted.
  // CreatePatternBrush takes its own copy of the pattern, so the bitmap is no longer needed after
  // that.
  SelectObject(memory, old_bitmap);
  DeleteDC(memory);
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

void ged_d_obj_create_sym_brush(ged_dsp_inst& p) {
  p.gdi_objects[GED_GDI_HDOT_BRUSH] = 0;
  p.gdi_objects[GED_GDI_VDOT_BRUSH] = 0;
  // Both slots stay 0 on a display that cannot use patterns.
  if (p.pattern_ok == 0) return;
  set_slot(p, GED_GDI_HDOT_BRUSH, dot_brush(p, true));
  set_slot(p, GED_GDI_VDOT_BRUSH, dot_brush(p, false));
}

// Draws r (device, right and bottom included) as an outline with the
// selected pen and the null brush.
void outline(HDC dc, RECT r) { Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1); }

}  // namespace

COLORREF ged_d_obj_get_color(const ged_dsp_inst& p, int object) {
  // A window asks with no device context, while printers and clipboard displays pass theirs, so
  // that the colour is chosen for that device.
  return clr_c_sys_get_color(p.kind == GED_DSP_WINDOW ? nullptr : p.hdc, object);
}

// Fills the slots once for a display whose hdc already exists. ged_d_obj_delete_pens is the
// counterpart and must run before the slots are filled again, or the old objects would be lost.
void ged_d_obj_create_pens(ged_dsp_id d) {
  ged_dsp_inst& p = ged_d_inst(d);
  const COLORREF background = ged_d_obj_get_color(p, GED_CLR_BACKGROUND);
  const COLORREF selected = clr_w_get_selected_node_color();
  const COLORREF nodes = ged_d_obj_get_color(p, GED_CLR_NODES);
  // Pens used in XOR mode need a colour already combined with the background, so that the wanted
  // colour appears on the sheet and a second drawing removes it.
  auto xor_of = [&](COLORREF c) { return clr_c_get_xor_color(c, background); };
  set_slot(p, GED_GDI_NULL_BRUSH, GetStockObject(NULL_BRUSH));
  set_slot(p, GED_GDI_BACK_BRUSH, CreateSolidBrush(background));
  set_slot(p, GED_GDI_WORKSPACE_BRUSH,
           p.kind == GED_DSP_WINDOW ? CreateSolidBrush(ged_d_obj_get_color(p, GED_CLR_WORKSPACE)) : nullptr);
  set_slot(p, GED_GDI_DOT_BRUSH, CreateSolidBrush(nodes));
  set_slot(p, GED_GDI_SELECTED_DOT_BRUSH, CreateSolidBrush(selected));
  set_slot(p, GED_GDI_SELECTED_BRUSH, CreateSolidBrush(selected));
  ged_d_obj_create_sym_brush(p);
  set_slot(p, GED_GDI_NULL_PEN, GetStockObject(NULL_PEN));
  set_slot(p, GED_GDI_SYM_BORDER_PEN, pen(p, PS_DOT, 1, ged_d_obj_get_color(p, GED_CLR_SYMBOL)));
  set_slot(p, GED_GDI_BODY_XOR_PEN, pen(p, PS_SOLID, 1, xor_of(ged_d_obj_get_color(p, GED_CLR_SYMBOL))));
  set_slot(p, GED_GDI_ISP_BORDER_PEN, pen(p, PS_DOT, 1, ged_d_obj_get_color(p, GED_CLR_ASSIGNMENTS)));
  set_slot(p, GED_GDI_AREA_PEN, pen(p, PS_SOLID, 1, xor_of(ged_d_obj_get_color(p, GED_CLR_AREA))));
  set_slot(p, GED_GDI_GRID_PEN, pen(p, PS_DOT, 1, ged_d_obj_get_color(p, GED_CLR_GRID)));
  set_slot(p, GED_GDI_CROSSHAIR_PEN, pen(p, PS_DOT, 1, xor_of(nodes)));
  set_slot(p, GED_GDI_STUB_PEN, pen(p, PS_SOLID, 1, ged_d_obj_get_color(p, GED_CLR_PIN_NAMES)));
  set_slot(p, GED_GDI_MOVING_LINE_PEN, pen(p, PS_SOLID, 1, xor_of(selected)));
  set_slot(p, GED_GDI_MOVING_PEN, pen(p, PS_SOLID, 1, xor_of(selected)));
  set_slot(p, GED_GDI_SHEET_PEN, pen(p, PS_SOLID, 1, ged_d_obj_get_color(p, GED_CLR_SHEET_BORDER)));
  set_slot(p, GED_GDI_FRAME_PEN, pen(p, PS_SOLID, 3, selected));
  static const int kStyles[5] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  for (int s = 0; s < 5; ++s) {
    // The five styles take consecutive slots in the order of kStyles: GED_GDI_NODE_PEN + 2 is the
    // dotted pen. Slots and table must keep the same order.
    set_slot(p, GED_GDI_NODE_PEN + s, pen(p, kStyles[s], 1, nodes));
    set_slot(p, GED_GDI_SELECTED_PEN + s, pen(p, kStyles[s], 1, selected));
  }
  set_slot(p, GED_GDI_BUS_PEN, pen(p, PS_SOLID, 3, nodes));
  set_slot(p, GED_GDI_SELECTED_BUS_PEN, pen(p, PS_SOLID, 3, selected));
  // Selecting the null pen returns the pen the context had before. It is kept so that
  // ged_d_obj_delete_pens can put it back, and the same goes for the brush. From here on the null
  // pen and null brush are the resting state.
  set_slot(p, GED_GDI_SAVED_PEN, SelectObject(p.hdc, GetStockObject(NULL_PEN)));
  set_slot(p, GED_GDI_SAVED_BRUSH, SelectObject(p.hdc, GetStockObject(NULL_BRUSH)));
  static const int kTextObjects[6] = {GED_CLR_NODES, GED_CLR_PIN_NAMES, GED_CLR_TEXT,
                                      GED_CLR_ASSIGNMENTS, GED_CLR_SYMBOL, GED_CLR_TEXT};
  // These are colour values, not handles. They must not be passed to DeleteObject, and 0 is a
  // valid entry, namely black.
  for (int i = 0; i < 6; ++i) p.gdi_objects[GED_GDI_TEXT_COLORS + i] = ged_d_obj_get_color(p, kTextObjects[i]);
  ged_d_obj_check_pens(d);
}

void ged_d_obj_check_pens(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Slots 1 to 23 must be filled on each kind of display, 26 to 32 only on windows. 24 and 25 are
  // left out here and in ged_d_obj_delete_pens.
  for (int slot = 1; slot <= 23; ++slot)
    if (p.gdi_objects[slot] == 0) ge_out_of_memory_or_resources();
  if (p.kind != GED_DSP_WINDOW) return;
  for (int slot = 26; slot <= 32; ++slot)
    if (p.gdi_objects[slot] == 0) ge_out_of_memory_or_resources();
}

void ged_d_obj_delete_pens(ged_dsp_id d) {
  ged_dsp_inst& p = ged_d_inst(d);
  if (p.kind != GED_DSP_CLP_METAFILE) {
    // The original objects go back into the context first, because a pen or brush still selected
    // cannot be deleted.
    if (p.gdi_objects[GED_GDI_SAVED_PEN] != 0) SelectObject(p.hdc, ged_d_gdi(p, GED_GDI_SAVED_PEN));
    if (p.gdi_objects[GED_GDI_SAVED_BRUSH] != 0) SelectObject(p.hdc, ged_d_gdi(p, GED_GDI_SAVED_BRUSH));
  }
  for (int slot = 1; slot <= 32; ++slot) {
    if (slot >= 24 && slot <= 25) continue;
    // The slots of the null pen and null brush hold stock objects, for which DeleteObject does no
    // harm. Zeroing the slot afterwards keeps a second call from deleting the same handle again.
    if (p.gdi_objects[slot] != 0) DeleteObject(ged_d_gdi(p, slot));
    p.gdi_objects[slot] = 0;
  }
  ged_d_grid_delete_bitmap();
}

// --- The sheet and its frame --------------------------------------------------------------------

void ged_d_obj_draw_sheet(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const bool symbol = p.editor != 0;
  // In this state the sheet is left alone, since filling it would wipe out the XOR outline that
  // ged_d_obj_draw_symbol_border draws from the changing size.
  if (symbol && gio_db_get_command_type(p.db_id) == 42 && gio_db_get_command_status(p.db_id) == 2) return;
  // The Symbol Editor shows a margin of 80 logical units around the body: a body of 200 x 100
  // gives a sheet from -80,-80 to 280,180.
  const std::int32_t m = symbol ? 80 : 0;
  const RECT sheet = ged_d_map_device_rect(d, gio_rect{-m, -m, p.sheet_size.width + m, p.sheet_size.height + m});
  // Nothing is filled on a printer, where the paper is the background.
  if (p.kind != GED_DSP_PRINTER) {
    ged_d_select(p, GED_GDI_NULL_PEN);
    if (p.kind == GED_DSP_WINDOW && p.gdi_objects[GED_GDI_WORKSPACE_BRUSH] != 0) {
      RECT client{0, 0, p.phy_win_size.width, p.phy_win_size.height};
      ged_d_select(p, GED_GDI_WORKSPACE_BRUSH);
      const std::int32_t sheet_w = p.sheet_size.width + 2 * m, sheet_h = p.sheet_size.height + 2 * m;
      auto strip = [&](LONG l, LONG t, LONG r, LONG b) {
        // The null pen makes a Rectangle one pixel smaller, hence the + 1: a strip 0,0,10,5 fills
        // the pixels 0 to 9 by 0 to 4. Strips without width or height are skipped, as when the
        // sheet begins left of the window.
        if (r > l && b > t) Rectangle(p.hdc, l, t, r + 1, b + 1);
      };
      strip(client.left, client.top, sheet.left, client.bottom);
      // The strips on the right, above and below are needed only in a direction where the whole
      // sheet fits into the window.
      if (sheet_w <= p.log_win_size.width) strip(sheet.right, client.top, client.right, client.bottom);
      if (sheet_h <= p.log_win_size.height) {
        strip(client.left, client.top, client.right, sheet.top);
        strip(client.left, sheet.bottom, client.right, client.bottom);
      }
    }
    ged_d_select(p, GED_GDI_BACK_BRUSH);
    Rectangle(p.hdc, sheet.left - 1, sheet.top - 1, sheet.right + 2, sheet.bottom + 2);
    ged_d_select(p, GED_GDI_NULL_BRUSH);
  }
  if (p.sheet_border_flag != 0 && (p.kind == GED_DSP_WINDOW || p.kind == GED_DSP_PRINTER)) {
    ged_d_select(p, GED_GDI_SHEET_PEN);
    ged_d_select(p, GED_GDI_NULL_BRUSH);
    // In a window the top edge lies one pixel higher than on a printer: for sheet.top 20 it is 18
    // instead of 19.
    const LONG top = sheet.top - 1 - (p.kind == GED_DSP_WINDOW ? 1 : 0);
    Rectangle(p.hdc, sheet.left - 1, top, sheet.right + 2, sheet.bottom + 2);
    ged_d_select(p, GED_GDI_NULL_PEN);
  }
}

void ged_d_obj_draw_symbol_border(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.editor == 0) return;
  ged_size size = p.sheet_size;
  // While command 42 is in status 2 the size comes from the database, as p.sheet_size does not
  // follow it; at other times the display's own size is used.
  if (gio_db_get_command_type(p.db_id) == 42 && gio_db_get_command_status(p.db_id) == 2)
    gio_db_get_sheet_size(p.db_id, &size);
  const RECT r = ged_d_map_device_rect(d, gio_rect{0, 0, size.width, size.height});
  const bool printer = p.kind == GED_DSP_PRINTER;
  // On a printer the outline is drawn plainly with the sheet pen. Elsewhere it is drawn in XOR
  // mode, so a second call with the same size removes it.
  ged_d_select(p, printer ? GED_GDI_SHEET_PEN : GED_GDI_BODY_XOR_PEN);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
  {
    ged_d_xor_scope mode(p.hdc, !printer);
    outline(p.hdc, r);
  }
  ged_d_select(p, GED_GDI_NULL_PEN);
}

void ged_d_obj_draw_resize_border(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  {
    // The scope ends with its block, before ged_d_obj_draw_symbol_border opens its own. Pinstubs
    // and outline are both in XOR mode, so the same call shows and removes them as long as the
    // data stay unchanged between the two.
    ged_d_xor_scope mode(p.hdc, true);
    const gio_record_id sheet = gio_sym_get_drawing_id(p.db_id);
    for (gio_record_id s = gio_rec_first(p.db_id, GIO_PINSTUB); s != 0; s = gio_rec_next(p.db_id, GIO_PINSTUB, s))
      ged_d_text_draw_db_pinstub(d, s, sheet);
  }
  ged_d_obj_draw_symbol_border(d);
}

void ged_d_obj_draw_area_border(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // The area has a border only while this value is 5, so callers may call this without checking
  // for an area themselves.
  if (gio_db_get_ins_sel_point(p.db_id, nullptr) != 5) return;
  gio_rect area{};
  gio_db_get_area_rect(p.db_id, &area);
  const RECT r = ged_d_map_device_rect(d, area);
  ged_d_select(p, GED_GDI_AREA_PEN);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
  {
    ged_d_xor_scope mode(p.hdc, p.kind != GED_DSP_PRINTER);
    outline(p.hdc, r);
  }
  ged_d_select(p, GED_GDI_NULL_PEN);
}

void ged_d_obj_draw_dogleg_lines(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // The crosshair exists only in this state, and callers rely on the test: ged_d_draw_database and
  // ged_d_draw_find_list call this on each redraw.
  if (gio_db_get_command_type(p.db_id) != 16 || gio_db_get_command_status(p.db_id) != 2) return;
  const gio_record_id first = gio_rec_first(p.db_id, GIO_HISTORY);
  if (first == 0) return;
  gio_point a{}, pointer{};
  gio_his_get_pointer(p.db_id, GIO_HISTORY, first, &a, &pointer);
  const ged_size size = gio_sym_get_size(p.db_id, gio_sym_get_drawing_id(p.db_id));
  ged_d_xor_scope mode(p.hdc, true);
  // The lines cross at the pointer and span the whole sheet: on 800 x 600 with the pointer at
  // 300,200 they run from 0,200 to 800,200 and from 300,0 to 300,600.
  ged_d_line_draw_line(d, gio_point{0, pointer.y}, gio_point{size.width, pointer.y}, GED_GDI_CROSSHAIR_PEN);
  ged_d_line_draw_line(d, gio_point{pointer.x, 0}, gio_point{pointer.x, size.height}, GED_GDI_CROSSHAIR_PEN);
}

// Only stores the flag. The border appears or vanishes when ged_d_obj_draw_sheet next runs, so the
// caller has to ask for a repaint.
void ged_d_obj_set_border_flag(ged_dsp_id d, int flag) { ged_d_inst(d).sheet_border_flag = flag; }
