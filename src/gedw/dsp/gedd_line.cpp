// Lines, arcs, circles and dots: nodes and buses in their styles and
// selection colours with their connection dots and line texts, arcs and
// circles, and the inversion bubbles of symbol pin stubs.  The same routines
// draw the drawing's own lines and, under a symbol's transformation, the
// lines of a symbol body.

#include <strings.h>

#include <cstdlib>

#include "gedw/dsp/gedd_internal.h"
#include "gedw/dsp/gedd_prt.h"
#include "genlib/ge_cfg.h"

namespace {

// Draws the line-like records of a drawing into a display's device context. ged_d_line_draw_all
// walks the record lists and hands every record to its own draw routine, which reads the visible
// and selection status, takes a pen slot from ged_d_line_get_pen_type, and maps the points through
// the display's current transformation. Dots come after the outline, once the XOR mode has ended.
// Pens and brushes stay selected between calls, so each routine picks its own before drawing. The
// flag here is shared by dots, circles and bubbles and stays false until ged_d_line_init has read
// the configuration.
bool print_square_circles = false;

int sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Points exactly on the area's border count as inside, so a dot at the edge of the area is shown
// selected.
bool in_area(gio_drawing_handle db, gio_point point) {
  gio_rect area{};
  gio_db_get_area_rect(db, &area);
  return point.x >= area.x1 && point.x <= area.x2 && point.y >= area.y1 && point.y <= area.y2;
}

// A line of a body whose pin stub the current symbol instance lacks.
bool absent_port(const ged_dsp_inst& p, gio_record_type type, gio_record_id id) {
  // A line that belongs to no pin stub can't be absent.
  const gio_record_id stub = gio_line_get_pinstub_rec_id(p.db_id, type, id);
  if (stub == 0) return false;
  // The test applies only while a placed symbol is being drawn. With no current symbol, or with
  // the drawing's own symbol as the current one, the body shows all its stubs.
  const gio_record_id current = gio_db_get_sym_mode(p.db_id);
  if (current == 0 || current == gio_sym_get_drawing_id(p.db_id)) return false;
  return gio_sym_port_is_present(p.db_id, current, stub) == 0;
}

}  // namespace

// A missing setting counts as off, and so does any value but ON in upper or lower case.
void ged_d_line_init() {
  const char* value = ge_get_app_cfg("Graphic Editor", "PRINT_SQUARE_CIRCLES");
  print_square_circles = value != nullptr && strcasecmp(value, "ON") == 0;
}

bool ged_d_line_get_print_square_circles() { return print_square_circles; }

// Moving wins over selected, and selected over the plain pens; a printer ignores selection, so
// paper shows the plain pens. A selected thin line of style 2 gets slot 18 + 2 = 20 on screen and
// 12 + 2 = 14 on paper. The style must be 0 to 4, because 12 + 5 is already the bus pen's slot.
int ged_d_line_get_pen_type(ged_dsp_id d, int style, int bus, int selected, int moving) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Below the text zoom a bus falls back to the solid thin pen of its group; its style is ignored
  // at every zoom.
  const bool thick = p.zoom_level >= GED_ZOOM_TEXT;
  if (moving != 0) return GED_GDI_MOVING_LINE_PEN;
  if (selected != 0 && p.kind != GED_DSP_PRINTER) {
    if (bus == 0) return GED_GDI_SELECTED_PEN + style;
    return thick ? GED_GDI_SELECTED_BUS_PEN : GED_GDI_SELECTED_PEN;
  }
  if (bus == 1) return thick ? GED_GDI_BUS_PEN : GED_GDI_NODE_PEN;
  return GED_GDI_NODE_PEN + style;
}

int ged_d_line_get_pen_style(ged_dsp_id d, int style) {
  static const int kStyles[5] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  // The check has to come before the lookup, since the style is used directly as an index into
  // five entries.
  ged_d_must(d, style >= 0 && style <= 4, "ged_d_line_get_pen_style: no such line style");
  return kStyles[style];
}

void ged_d_line_draw_line(ged_dsp_id d, gio_point p1, gio_point p2, int slot) {
  const ged_dsp_inst& p = ged_d_inst(d);
  ged_d_select(p, slot);
  const POINT a = ged_d_map_point(d, p1);
  POINT b = ged_d_map_point(d, p2);
  // LineTo leaves out its last pixel, so a horizontal or vertical line is made one pixel longer to
  // cover both ends: from x 10 to 20 it is drawn to 21 and fills 10 to 20. The direction comes
  // from sign(), so a line running left or up grows the right way. Slanting lines and the two bus
  // pens are left as mapped.
  if (slot != GED_GDI_BUS_PEN && slot != GED_GDI_SELECTED_BUS_PEN) {
    if (a.y == b.y && a.x != b.x) b.x += sign(b.x - a.x);
    else if (a.x == b.x && a.y != b.y) b.y += sign(b.y - a.y);
  }
  MoveToEx(p.hdc, a.x, a.y, nullptr);
  LineTo(p.hdc, b.x, b.y);
}

void ged_d_line_draw_dot(ged_dsp_id d, int bus, gio_point point, int select_status) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Connection dots are left out at small zooms, at the same limit where buses become thin.
  if (p.zoom_level < GED_ZOOM_TEXT) return;
  int half = bus != 0 ? 4 : 3;
  // On paper the size goes through the printer's mapping: a fixed size in
  // device pixels with thick bus lines, else scaled with the drawing.
  if (p.kind == GED_DSP_PRINTER) half = ged_d_prt_phy_to_log(d, half);
  const POINT c = ged_d_map_point(d, point);
  // Status 2 means that only the part inside the area is selected, so each end's dot is judged by
  // its own position.
  const bool selected = select_status == 1 || (select_status == 2 && in_area(p.db_id, point));
  ged_d_select(p, GED_GDI_NULL_PEN);
  ged_d_select(p, selected ? GED_GDI_SELECTED_DOT_BRUSH : GED_GDI_DOT_BRUSH);
  if (p.kind == GED_DSP_PRINTER && p.editor == 0 && print_square_circles)
    Rectangle(p.hdc, c.x - half, c.y - half, c.x + half + 1, c.y + half + 1);
  else
    Ellipse(p.hdc, c.x - half, c.y - half, c.x + half + 1, c.y + half + 1);
  // Leaves the hollow brush selected, so that a shape drawn next isn't filled by accident. The
  // null pen stays selected too; line drawing picks its own pen.
  ged_d_select(p, GED_GDI_NULL_BRUSH);
}

namespace {

// The part of a line inside the area, in the selected pen.
void draw_area_line(ged_dsp_id d, gio_record_type type, gio_point p1, gio_point p2, int slot) {
  // Cuts the line to the area by raising p1 and lowering p2, which relies on p1 being the left or
  // lower end: a line from x 0 to 100 with an area from 40 to 60 gives 40 to 60. Other line types
  // are drawn whole.
  if (type == GIO_HLINE || type == GIO_VLINE) {
    gio_rect area{};
    gio_db_get_area_rect(ged_d_inst(d).db_id, &area);
    p1 = gio_point{std::max(p1.x, area.x1), std::max(p1.y, area.y1)};
    p2 = gio_point{std::min(p2.x, area.x2), std::min(p2.y, area.y2)};
  }
  ged_d_line_draw_line(d, p1, p2, slot);
}

}  // namespace

void ged_d_line_draw_db_line(ged_dsp_id d, gio_record_type type, gio_record_id id, int check_ports) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  int visible = gio_obj_get_visible_status(db, type, id);
  // The line of a stub that the current symbol instance lacks is handled as hidden, which also
  // drops its dots and texts.
  if (p.editor == 0 && visible != 1 && check_ports != 0 && absent_port(p, type, id)) visible = 1;
  if (visible == 1 || visible == 3) return;
  const int select = gio_obj_get_select_status(db, type, id);
  const int style = gio_line_get_style(db, type, id);
  const int bus = gio_line_get_width(db, type, id);
  gio_point p1{}, p2{};
  gio_line_get_points(db, type, id, &p1, &p2);
  {
    // The braces limit XOR mode to the line itself; dots and texts below are drawn in copy mode
    // again. Drawing a moving line a second time in XOR mode erases it.
    ged_d_xor_scope mode(p.hdc, visible == 2);
    ged_d_line_draw_line(d, p1, p2, ged_d_line_get_pen_type(d, style, bus, select == 1, visible == 2));
    // For a partly selected line the whole line is drawn in its plain pen first, then the selected
    // part over it.
    if (select == 2) draw_area_line(d, type, p1, p2, ged_d_line_get_pen_type(d, style, bus, 1, 0));
  }
  if (visible == 0) {
    int dot1 = 0, dot2 = 0;
    gio_line_get_dots(db, type, id, &dot1, &dot2);
    if (dot1 != 0) ged_d_line_draw_dot(d, bus, p1, select);
    if (dot2 != 0) ged_d_line_draw_dot(d, bus, p2, select);
  }
  // Only horizontal and vertical lines carry texts here. They are drawn for a moving line as well,
  // though its dots are not.
  if (type == GIO_HLINE || type == GIO_VLINE) {
    const gio_record_id sheet = gio_sym_get_drawing_id(db);
    for (gio_record_id t = gio_rec_first_kid(db, type, id, GIO_LINETEXT); t != 0; t = gio_rec_next(db, GIO_LINETEXT, t))
      ged_d_text_draw_db_text(d, GIO_LINETEXT, t, sheet);
  }
}

void ged_d_line_draw_db_arc(ged_dsp_id d, gio_record_id id) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  const int visible = gio_obj_get_visible_status(db, GIO_ARC, id);
  if (visible == 1 || visible == 3) return;
  gio_point centre{};
  std::int32_t radius = 0;
  gio_arc_get_coordinates(db, id, &centre, &radius, nullptr, nullptr);
  gio_rect border{};
  gio_arc_get_border(db, id, 0, &border);
  gio_point p1{}, p2{};
  gio_arc_get_points(db, id, &p1, &p2);
  int dot1 = 0, dot2 = 0;
  gio_line_get_dots(db, GIO_ARC, id, &dot1, &dot2);
  // Arc runs counterclockwise from its start to its end point. Mirroring reverses that sense, so
  // without the swap the complementary part of the circle would be drawn. The dots change places
  // with their ends.
  if (p.mirrored != 0) {
    std::swap(p1, p2);
    std::swap(dot1, dot2);
  }
  const int select = p.kind == GED_DSP_PRINTER ? 0 : gio_obj_get_select_status(db, GIO_ARC, id);
  const int slot = ged_d_line_get_pen_type(d, 0, 0, select != 0, visible == 2);
  {
    ged_d_xor_scope mode(p.hdc, visible == 2);
    // An arc with a radius below 3 is drawn as a straight line between its ends, or not at all
    // when the ends coincide.
    if (radius >= 3) {
      RECT r = ged_d_map_device_rect(d, border);
      const POINT a = ged_d_map_point(d, p1), b = ged_d_map_point(d, p2);
      ged_d_select(p, slot);
      ged_d_select(p, GED_GDI_NULL_BRUSH);
      // GDI leaves the right and bottom edges of the bounding box out, hence the + 1.
      Arc(p.hdc, r.left, r.top, r.right + 1, r.bottom + 1, a.x, a.y, b.x, b.y);
    } else if (p1.x != p2.x || p1.y != p2.y) {
      ged_d_line_draw_line(d, p1, p2, slot);
    }
  }
  if (visible == 0) {
    if (dot1 != 0) ged_d_line_draw_dot(d, 0, p1, select);
    if (dot2 != 0) ged_d_line_draw_dot(d, 0, p2, select);
  }
}

void ged_d_line_draw_db_circle(ged_dsp_id d, gio_record_id id) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  const int visible = gio_obj_get_visible_status(db, GIO_CIRCLE, id);
  gio_point centre{};
  std::int32_t radius = 0;
  gio_circle_get_coordinates(db, id, &centre, &radius);
  // Unlike a small arc, a circle with a radius below 3 has no substitute and is simply not drawn.
  if (visible == 1 || visible == 3 || radius < 3) return;
  const int select = gio_obj_get_select_status(db, GIO_CIRCLE, id);
  // A moving circle is drawn hollow even if it has the fill attribute, so only its outline is
  // XORed.
  const bool filled = gio_circle_get_attr_fill(db, id) != 0 && visible != 2;
  ged_d_select(p, ged_d_line_get_pen_type(d, 0, 0, select != 0, visible == 2));
  ged_d_select(p, filled ? GED_GDI_DOT_BRUSH : GED_GDI_NULL_BRUSH);
  const RECT r = ged_d_map_device_rect(d, gio_rect{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
  {
    ged_d_xor_scope mode(p.hdc, visible == 2);
    // Only small circles turn square on paper: radius 6 gives a square, radius 7 stays round.
    if (p.kind == GED_DSP_PRINTER && p.editor == 0 && print_square_circles && radius <= 6)
      Rectangle(p.hdc, r.left, r.top, r.right + 1, r.bottom + 1);
    else
      Ellipse(p.hdc, r.left, r.top, r.right + 1, r.bottom + 1);
  }
  ged_d_select(p, GED_GDI_NULL_BRUSH);
}

void ged_d_line_draw_all(ged_dsp_id d) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  // Diagonal lines are drawn without the port test; horizontal and vertical ones may belong to a
  // pin stub and are tested.
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE})
    for (gio_record_id id = gio_rec_first(db, type); id != 0; id = gio_rec_next(db, type, id))
      ged_d_line_draw_db_line(d, type, id, type != GIO_DLINE ? 1 : 0);
  for (gio_record_id id = gio_rec_first(db, GIO_ARC); id != 0; id = gio_rec_next(db, GIO_ARC, id))
    ged_d_line_draw_db_arc(d, id);
  for (gio_record_id id = gio_rec_first(db, GIO_CIRCLE); id != 0; id = gio_rec_next(db, GIO_CIRCLE, id))
    ged_d_line_draw_db_circle(d, id);
}

// --- Inversion bubbles ------------------------------------------------------------------------

void ged_d_line_get_bubble_boundary(ged_dsp_id d, gio_record_id symbol, gio_record_id stub, gio_rect* rect) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  const gio_point l = gio_pinstub_get_loc(db, stub);
  gio_rect bound{};
  gio_sym_get_logical_boundary(db, symbol, &bound);
  enum Side { kRight, kBottom, kTop, kLeft };
  // The side is the boundary edge the stub lies on, with y growing upward, so y1 is the bottom. A
  // stub on the lower right corner counts as right, and one that matches no tested edge counts as
  // left.
  const Side side = l.x == bound.x2 ? kRight : l.y == bound.y1 ? kBottom : l.y == bound.y2 ? kTop : kLeft;
  gio_record_type line_type = 0;
  const gio_record_id line = gio_pinstub_get_vh_line(db, symbol, stub, &line_type);
  if (line != 0) {
    gio_point a{}, b{};
    gio_line_get_points(db, line_type, line, &a, &b);
    // q is the end of the stub's line away from the stub. The 6 by 6 box starts there and reaches
    // back toward the stub, but not past the boundary. With the right edge at 100, q.x = 84 gives
    // 84 to 90, while q.x = 96 is limited to 94 to 100.
    const gio_point q = (a.x == l.x && a.y == l.y) ? b : a;
    switch (side) {
      case kRight: rect->x2 = std::min(q.x + 6, bound.x2); rect->x1 = rect->x2 - 6; break;
      case kBottom: rect->y1 = std::max(q.y - 6, bound.y1); rect->y2 = rect->y1 + 6; break;
      case kTop: rect->y2 = std::min(q.y + 6, bound.y2); rect->y1 = rect->y2 - 6; break;
      case kLeft: rect->x1 = std::max(q.x - 6, bound.x1); rect->x2 = rect->x1 + 6; break;
    }
    if (side == kRight || side == kLeft) rect->y1 = q.y - 3, rect->y2 = q.y + 3;
    else rect->x1 = q.x - 3, rect->x2 = q.x + 3;
    return;
  }
  // Without a line the box touches the stub and lies inside the body: a stub at (100, 40) on the
  // right gives x 94 to 100 and y 37 to 43.
  switch (side) {
    case kRight: rect->x1 = l.x - 6; rect->x2 = l.x; break;
    case kBottom: rect->y1 = l.y; rect->y2 = l.y + 6; break;
    case kTop: rect->y1 = l.y - 6; rect->y2 = l.y; break;
    case kLeft: rect->x1 = l.x; rect->x2 = l.x + 6; break;
  }
  if (side == kRight || side == kLeft) rect->y1 = l.y - 3, rect->y2 = l.y + 3;
  else rect->x1 = l.x - 3, rect->x2 = l.x + 3;
}

void ged_d_line_draw_inv_bubble(ged_dsp_id d, gio_record_id symbol, gio_record_id stub) {
  const ged_dsp_inst& p = ged_d_inst(d);
  gio_rect box{};
  ged_d_line_get_bubble_boundary(d, symbol, stub, &box);
  const RECT r = ged_d_map_device_rect(d, box);
  // The background brush hides whatever was drawn under the bubble, so bubbles have to come after
  // the stub's line. The old brush is put back at the end, but the node pen stays selected.
  HGDIOBJ old_brush = SelectObject(p.hdc, ged_d_gdi(p, GED_GDI_BACK_BRUSH));
  ged_d_select(p, GED_GDI_NODE_PEN);
  if (p.kind == GED_DSP_PRINTER && print_square_circles) Rectangle(p.hdc, r.left, r.top, r.right, r.bottom);
  else Ellipse(p.hdc, r.left, r.top, r.right, r.bottom);
  SelectObject(p.hdc, old_brush);
}
