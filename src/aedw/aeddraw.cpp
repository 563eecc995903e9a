// Painting of the viewer: the device view (the package and its pins) and
// the LAB view (LABs, EABs and their cells, rows and columns with their
// selectors and bins, pins and I/O cells), each object in the colour of its
// assignments, with the row and column selectors pinned to the window's
// edges while the view is scrolled; the control panel's colour legend; and
// the text shown when the chip has no floorplan.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "aedw/aed_db.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "mw/mw_windows.h"

namespace {

// State of one paint of one display.
struct paint_state {
  // Not owned. Painting also writes to it: draw_selector records the extents of the pinned strips
  // there.
  aed_display* d;
  HDC dc;
  bool fix_x = false;  // column selectors pinned to the top edge
  bool fix_y = false;  // row selectors pinned to the left edge
  // The viewer's client area, the union of the selectors of rows, columns,
  // the two "any" bins and the device (screen units), and the client area
  // without them.  Made in the paint set-up, freed at the end of the paint.
  HRGN client_region = nullptr;
  // All three regions stay null in the state that aed_draw_route_info builds, since it paints no
  // selectors and no lines.
  HRGN exclude_region = nullptr;
  HRGN clip_region = nullptr;
};

// Paint set-up: pin flags cleared, the client region made (and the clip
// region with it), the selectors pinned to the edges the view is scrolled past (never while
// printing), the DC's viewport origin set to the display's.
void init_viewer_paint(paint_state& p, POINT* old_org) {
  p.fix_x = p.fix_y = false;
  const RECT& c = p.d->client_rect;
  p.client_region = CreateRectRgn(c.left, c.top, c.right, c.bottom);
  // Until a selector is painted nothing is excluded.
  if (p.clip_region != nullptr) CombineRgn(p.clip_region, p.client_region, nullptr, RGN_COPY);
  // The flags cross over: scrolling sideways (x) pins the row selectors, scrolling down (y) the
  // column selectors. An origin of 0 also sets the flag, but then pin_rect shifts by nothing. A
  // positive origin leaves the selectors where the view puts them.
  if (!p.d->printing) {
    p.fix_y = p.d->view_org.x < 1;
    p.fix_x = p.d->view_org.y < 1;
  }
  // From here on coordinates are in the view's units and the DC adds the scroll offset. The former
  // origin goes back to the caller, which has to restore it.
  SetViewportOrgEx(p.dc, p.d->view_org.x, p.d->view_org.y, old_org);
}

// Skips regions that were not made and nulls each handle, so a second call would delete nothing
// twice.
void free_paint_regions(paint_state& p) {
  for (HRGN* r : {&p.client_region, &p.exclude_region, &p.clip_region}) {
    if (*r != nullptr) DeleteObject(*r);
    *r = nullptr;
  }
}

// Selects a pen and a brush for the length of a scope and puts the former ones back at its end. A
// null pen or brush leaves the DC's current one in place. The objects are not owned, and the DC
// must outlive the scope.
class selected_objects {
 public:
  selected_objects(HDC dc, HGDIOBJ pen, HGDIOBJ brush) : dc_(dc) {
    old_pen_ = pen != nullptr ? SelectObject(dc, pen) : nullptr;
    old_brush_ = brush != nullptr ? SelectObject(dc, brush) : nullptr;
  }
  ~selected_objects() {
    if (old_pen_ != nullptr) SelectObject(dc_, old_pen_);
    if (old_brush_ != nullptr) SelectObject(dc_, old_brush_);
  }
  // A copy would restore the old objects a second time, possibly after something else had been
  // selected.
  selected_objects(const selected_objects&) = delete;
  selected_objects& operator=(const selected_objects&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_pen_, old_brush_;
};

// The object's logical box in the view's physical units. The scroll offset is not in it: the DC's
// viewport origin adds that, and code that needs screen units adds view_org itself.
RECT mapped_rect(const paint_state& p, const AEDS_OBJECT* o, int clamps) {
  RECT r{};
  aed_obj_get_bounding_rect(p.d->db_id, o, &r);
  aed_map_logical_to_physical_rect(p.d, clamps, &r);
  return r;
}

// An index outside the table is pulled to its nearest end, so -1 gives the first brush instead of
// reading before the array.
HBRUSH brush(int index) { return aed_brushes[std::clamp(index, 0, AED_MAX_BRUSH_TYPE - 1)]; }

// The fill of an assigned cell or bin from its route flags (2 another
// row, 4 another column, 8 moved).
int route_fill(int flags, bool moved_test) {
  // A moved assignment outranks the row and column flags, but only where the caller asks for that
  // test.
  if (moved_test && (flags & 8) != 0) return 3;
  // Both bits have to be tested before either one alone, or flags 6 would stop at the column test.
  // So 6 gives 9, 4 gives 8, 2 gives 5 and 0 gives 7.
  if ((flags & 6) == 6) return 9;
  if ((flags & 4) != 0) return 8;
  if ((flags & 2) != 0) return 5;
  return 7;
}

// Returns 0 for an object without assignments, which leaves the fill to the caller. An unrouted
// assignment wins over everything else. Cells ask for the moved test here; draw_bin looks at the
// moved flag itself, and only when this returns 0.
int assigned_fill(const paint_state& p, AEDS_OBJECT* o, bool moved_test) {
  aed_ddb* db = p.d->db_id;
  if (aed_obj_has_unrouted_assignment(db, o)) return 6;
  if (aed_obj_has_assignments(db, o) == 0) return 0;
  return route_fill(aed_obj_get_route_info(db, o, p.d->moved_cell_gray, p.d->last_compilation), moved_test);
}

void draw_text(HDC dc, HFONT font, const std::string& text, RECT r, UINT format) {
  // An empty rectangle paints nothing even when the format has DT_NOCLIP, so a label without room
  // simply disappears.
  if (font == nullptr || text.empty() || r.right <= r.left || r.bottom <= r.top) return;
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SelectObject(dc, old);
}

// A missing font or an empty text measures 0 by 0; draw_pin takes a width of 0 as "no label".
SIZE text_size(HDC dc, HFONT font, const std::string& text) {
  SIZE s{0, 0};
  if (font == nullptr || text.empty()) return s;
  HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  return s;
}

void draw_lcell(const paint_state& p, AEDS_OBJECT* cell) {
  RECT r = mapped_rect(p, cell, 0);
  POINT u{1, 1};
  // u becomes the size of one logical unit in pixels at the present zoom; the frame and the fill
  // below are both measured in it.
  aed_map_logical_to_physical_pt(p.d, 0, &u);
  const bool selected = aed_object_is_selected(cell) != 0;
  SetBkMode(p.dc, p.d->printing ? OPAQUE : TRANSPARENT);
  {
    selected_objects s(p.dc, selected ? aed_selection_pen : aed_pens[1], selected ? aed_brushes[4] : aed_brushes[2]);
    // The frame grows by half a unit on each side. With u 4 and a cell from 100 to 140 it runs
    // from 98 to 142, and the fill from 102 to 139, so a ring of the frame brush stays visible and
    // shows whether the cell is selected.
    Rectangle(p.dc, r.left - u.x / 2, r.top - u.y / 2, r.right + u.x / 2, r.bottom + u.y / 2);
  }
  int fill = assigned_fill(p, cell, true);
  // An unassigned cell gets the plain fill 1, except an EC that is in use, which gets 7. The type
  // is tested first so that aed_is_ec_used is asked about EC objects only.
  if (fill == 0) fill = cell->base.type == AEDE_EC_OBJECT && aed_is_ec_used(cell) ? 7 : 1;
  // The fill: the frame deflated by one logical unit, right and bottom one pixel further.
  RECT inner{r.left - u.x / 2 + u.x, r.top - u.y / 2 + u.y, r.right + u.x / 2 - u.x + 1, r.bottom + u.y / 2 - u.y + 1};
  // At a small scale the deflated rectangle can turn empty; then the frame alone stands for the
  // cell.
  if (inner.right > inner.left && inner.bottom > inner.top) FillRect(p.dc, &inner, brush(fill));
}

void draw_ioc(const paint_state& p, AEDS_OBJECT* ioc) {
  const RECT r = mapped_rect(p, ioc, 0);
  int fill = 1;
  aed_ddb* db = p.d->db_id;
  const std::uint8_t flags = aed_object_get_assigned_names_flags(ioc);
  // The order of the tests is the order of precedence: unrouted (6), then moved (3) if the display
  // greys moved cells, then assigned (9, 5 or 8). What passes none of them keeps 1.
  if ((flags & 1) != 0 || aed_obj_has_unrouted_assignment(db, ioc)) {
    fill = 6;
  } else if ((flags & 8) != 0 && p.d->moved_cell_gray) {
    fill = 3;
  } else if (aed_obj_has_assignments(db, ioc) != 0) {
    // 9 stands until the location says more. A column from 1 to the column count gives 5, and
    // otherwise a valid row gives 8. The column is tested first, so a cell with both gets 5, and
    // one at 0, 0 keeps 9.
    fill = 9;
    if (aed_db_device_has_row_col(db)) {
      std::uint32_t column = 0, row = 0;
      aed_obj_get_loc(db, ioc, &column, &row);
      if (column >= 1 && static_cast<std::int64_t>(column) <= aed_get_num_columns(db))
        fill = 5;
      else if (row >= 1 && static_cast<std::int64_t>(row) <= aed_get_num_rows(db))
        fill = 8;
    }
  }
  selected_objects s(p.dc, aed_object_is_selected(ioc) ? aed_selection_pen : aed_pens[1], brush(fill));
  // Rectangle leaves out its right and bottom edge, hence the added pixel.
  Rectangle(p.dc, r.left, r.top, r.right + 1, r.bottom + 1);
}

// Paints the pin's shape, then its texts, and stores the rectangle the texts cover with the pin.
// The view number, 1 for the device view and 0 for the LAB view, is what decides on which side the
// pin lies.
void draw_pin(const paint_state& p, AEDS_OBJECT* pin) {
  const int view = p.d->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0;
  const RECT r = mapped_rect(p, pin, 0);
  const int side = aed_object_pin_get_pos(pin, view);
  {
    selected_objects s(p.dc, aed_object_is_selected(pin) ? aed_selection_pen : aed_pens[1],
                       brush(aed_map_get_pin_brush_index(p.d, pin)));
    if (side != AEDE_NO_SIDE && view == 0 && aed_object_get_next_assignment(pin, nullptr) != nullptr) {
      // An assigned pin of the LAB view points the way of its node.
      POINT outline[6] = {};
      int count = 0;
      RECT at = r;
      aed_get_pin_dimensions(p.d, pin, &at, outline, &count);
      Polygon(p.dc, outline, count);
    } else if (side != AEDE_NO_SIDE) {
      // Pins with a side are boxes. A pin without one is a circle in the device view and is not
      // painted at all in the LAB view.
      Rectangle(p.dc, r.left, r.top, r.right, r.bottom);
    } else if (view == 1) {
      Ellipse(p.dc, r.left, r.top, r.right, r.bottom);
    } else {
      // Leaves before the text part, so the text rectangle stored with the pin stays as it was.
      // The pen and brush are still restored, by the destructor.
      return;
    }
  }
  // Stays empty at zoom level 0 and for a pin without a side; storing it then clears what an
  // earlier paint at a higher zoom left behind.
  RECT stored{};
  if (p.d->zoom_level >= 1 && side != AEDE_NO_SIDE) {
    // The label is the first assigned name; the name from aed_object_pin_get_prog_name steps in
    // when there is none or it is empty.
    aed_name* name = aed_object_get_next_assignment(pin, nullptr);
    std::string text = name != nullptr && name->text != nullptr ? name->text : "";
    if (text.empty() && aed_object_pin_get_prog_name(pin) != nullptr) text = aed_object_pin_get_prog_name(pin);
    const bool vertical = side == AEDE_TOP || side == AEDE_BOTTOM;
    // Pins at the top and bottom use the vertical font. The size is measured along the text, so
    // the cases for these two sides swap width and height.
    HFONT font = aed_map_get_font_handle(p.d, AED_FONT_PIN_TEXT, 0, vertical ? 1 : 0);
    const SIZE t = text_size(p.dc, font, text);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    RECT tr{};
    if (t.cx > 0 && font != nullptr) {
      HGDIOBJ old = SelectObject(p.dc, font);
      SetBkMode(p.dc, TRANSPARENT);
      // The label lies outside the pin, two pixels off and centred on it. For a left pin with left
      // edge 200, centre 55 and a text of 30 by 12 the rectangle is 168, 49 to 198, 61.
      switch (side) {
        case AEDE_LEFT: tr = RECT{r.left - 2 - t.cx, cy - t.cy / 2, r.left - 2, cy - t.cy / 2 + t.cy}; break;
        case AEDE_RIGHT: tr = RECT{r.right + 2, cy - t.cy / 2, r.right + 2 + t.cx, cy - t.cy / 2 + t.cy}; break;
        case AEDE_TOP: tr = RECT{cx - t.cy / 2, r.top - 2 - t.cx, cx - t.cy / 2 + t.cy, r.top - 2}; break;
        default: tr = RECT{cx - t.cy / 2, r.bottom + 2, cx - t.cy / 2 + t.cy, r.bottom + 2 + t.cx}; break;
      }
      // Vertical text starts at the bottom left of its rectangle, horizontal text at the top left.
      if (vertical)
        MwVerticalTextOut(p.dc, tr.left, tr.bottom, text.c_str(), static_cast<int>(text.size()));
      else
        TextOut(p.dc, tr.left, tr.top, text.c_str(), static_cast<int>(text.size()));
      SelectObject(p.dc, old);
    }
    // In the device view the pin's own text goes on the opposite side of the pin, inside the
    // package: for a left pin it starts two pixels right of the box. It is horizontal on all four
    // sides, so width and height are not swapped here.
    if (view == 1 && aed_object_get_text(pin) != nullptr) {
      const std::string number = aed_object_get_text(pin);
      HFONT hf = aed_map_get_font_handle(p.d, AED_FONT_PIN_TEXT, 0, 0);
      const SIZE n = text_size(p.dc, hf, number);
      RECT nr{};
      switch (side) {
        case AEDE_LEFT: nr = RECT{r.right + 2, cy - n.cy / 2, r.right + 2 + n.cx, cy - n.cy / 2 + n.cy}; break;
        case AEDE_RIGHT: nr = RECT{r.left - 2 - n.cx, cy - n.cy / 2, r.left - 2, cy - n.cy / 2 + n.cy}; break;
        case AEDE_TOP: nr = RECT{cx - n.cx / 2, r.bottom + 2, cx - n.cx / 2 + n.cx, r.bottom + 2 + n.cy}; break;
        default: nr = RECT{cx - n.cx / 2, r.top - 2 - n.cy, cx - n.cx / 2 + n.cx, r.top - 2}; break;
      }
      draw_text(p.dc, hf, number, nr, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
      // UnionRect ignores an empty rectangle, so a pin without a label ends up with the number's
      // rectangle alone.
      if (nr.right > nr.left) UnionRect(&tr, &tr, &nr);
    }
    stored = tr;
    // Kept in logical units, like the object's other geometry. An empty rectangle is stored
    // unmapped.
    if (stored.right > stored.left) aed_map_physical_to_logical_rect(p.d, 0, &stored);
  }
  aed_object_pin_set_text_rect(pin, &stored);
}

// The chip's selector belongs to both groups: it sits in the corner and has to stay put whichever
// way the view is scrolled.
bool pinned_to_top(int type) { return type == AEDE_COLUMN_OBJECT || type == AEDE_ANY_COLUMN_OBJECT || type == AEDE_CHIP_OBJECT; }
bool pinned_to_left(int type) { return type == AEDE_ROW_OBJECT || type == AEDE_ANY_ROW_OBJECT || type == AEDE_CHIP_OBJECT; }

// draw_selector also serves LABs and EABs on a device without rows and columns. Those are left out
// here, so the lines are not clipped away from them.
bool excluded_selector(int type) {
  return type == AEDE_ROW_OBJECT || type == AEDE_COLUMN_OBJECT || type == AEDE_ANY_ROW_OBJECT ||
         type == AEDE_ANY_COLUMN_OBJECT || type == AEDE_CHIP_OBJECT;
}

// Takes the scroll offset out again so that the DC's origin cancels it. With view_org.y at -150 a
// column selector at 10 moves to 160 in the view, which is 10 on the screen. Everything belonging
// to a selector (box, bin, label, bars) has to go through here, or it would scroll away from it.
void pin_rect(const paint_state& p, int type, RECT* r) {
  if (p.fix_x && pinned_to_top(type)) OffsetRect(r, 0, -p.d->view_org.y);
  if (p.fix_y && pinned_to_left(type)) OffsetRect(r, -p.d->view_org.x, 0);
}

// A column's box keeps its clamped width in the middle of its unclamped
// place, a row's its clamped height.
void recentre_bin(int type, POINT size, RECT* area) {
  // With a place from 100 to 200 and a clamped width of 60 the box becomes 120 to 180. Where the
  // clamp does not bite, size equals the width and nothing moves. The device's bin is in neither
  // group and keeps its place.
  if (type == AEDE_COLUMN_OBJECT || type == AEDE_ANY_COLUMN_OBJECT) {
    area->left = (area->left + area->right - size.x) / 2;
    area->right = area->left + size.x;
  } else if (type == AEDE_ROW_OBJECT || type == AEDE_ANY_ROW_OBJECT) {
    area->top = (area->top + area->bottom - size.y) / 2;
    area->bottom = area->top + size.y;
  }
}

void draw_bin(const paint_state& p, AEDS_OBJECT* o) {
  const int type = o->base.type;
  const int clamps = aed_map_clamps_of_type(type);
  RECT area{};
  aed_object_table_get_object_hit_rect(p.d->db_id->object_table, o, &area);
  // An object without a hit rectangle has no bin to paint.
  if (area.right <= area.left || area.bottom <= area.top) return;
  // Taken before the mapping, which overwrites area. Position and size are mapped separately
  // because they differ once a clamp takes hold; recentre_bin then brings them together.
  POINT size{area.right - area.left, area.bottom - area.top};
  aed_map_logical_to_physical_rect(p.d, clamps, &area);
  aed_map_logical_to_physical_pt(p.d, clamps, &size);
  recentre_bin(type, size, &area);
  POINT depth{2, 2};
  aed_map_logical_to_physical_pt(p.d, clamps, &depth);
  pin_rect(p, type, &area);
  // The box is drawn with depth: its front leaves a strip free at the top and at the right. An
  // area of 100, 50 to 160, 90 with a depth of 4 gives a front of 100, 54 to 156, 90.
  const RECT front{area.left, area.top + depth.y, area.right - depth.x, area.bottom};
  int fill = assigned_fill(p, o, false);
  // An empty bin turns grey when something was moved out of it and the display greys moved cells;
  // an assignment that is still there has already set its own fill.
  if (fill == 0) {
    const std::uint8_t flags = aed_object_get_assigned_names_flags(o);
    fill = (flags & 8) != 0 && p.d->moved_cell_gray ? 3 : 1;
  }
  HPEN pen = aed_object_is_selected(o) ? aed_selection_pen : aed_pens[1];
  {
    selected_objects s(p.dc, pen, brush(fill));
    Rectangle(p.dc, front.left, front.top, front.right, front.bottom);
  }
  {
    // The top and side faces share the front's edges, so together the three shapes fill exactly
    // the area.
    selected_objects s(p.dc, pen, aed_brushes[3]);
    const POINT top[] = {{front.left, front.top},
                         {front.left + depth.x, front.top - depth.y},
                         {front.right + depth.x, front.top - depth.y},
                         {front.right, front.top}};
    Polygon(p.dc, top, 4);
    const POINT right[] = {{front.right, front.top},
                           {front.right + depth.x, front.top - depth.y},
                           {front.right + depth.x, front.bottom - depth.y},
                           {front.right, front.bottom}};
    Polygon(p.dc, right, 4);
  }
  // A bin without assignments shows no number rather than a 0.
  const std::uint32_t count = aed_object_get_assignment_count(o);
  if (count != 0)
    draw_text(p.dc, aed_map_get_font_handle(p.d, AED_FONT_LABEL, AED_CLAMP_FONT, 0), std::to_string(count), front,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// The clamps of a selector's own rectangle by its bin kind: its outer
// edges stop growing beyond the 3:2 scale, as its bin does.
int selector_clamps(int bin_kind) {
  // A kind not listed gets 0, the same value mapped_rect is given for cells and pins.
  switch (bin_kind) {
    case AEDE_BIN_ROW: return AED_CLAMP_RIGHT;
    case AEDE_BIN_COLUMN: return AED_CLAMP_BOTTOM;
    case AEDE_BIN_ANY_ROW: return AED_CLAMP_TOP | AED_CLAMP_RIGHT;
    case AEDE_BIN_ANY_COLUMN: return AED_CLAMP_LEFT | AED_CLAMP_BOTTOM;
    case AEDE_BIN_DEVICE: return AED_CLAMP_RIGHT | AED_CLAMP_BOTTOM;
    default: return 0;
  }
}

// The clamps of its bin, its size and depth.
int bin_clamps(int bin_kind) {
  switch (bin_kind) {
    case AEDE_BIN_ROW:
    case AEDE_BIN_ANY_ROW: return AED_CLAMP_HORIZONTAL;
    case AEDE_BIN_COLUMN: return AED_CLAMP_VERTICAL;
    case AEDE_BIN_ANY_COLUMN: return AED_CLAMP_ANY_COLUMN;
    case AEDE_BIN_DEVICE: return AED_CLAMP_ALL;
    default: return 0;
  }
}

// The selector's label: above its bin box, two lines for rows ("Row" over
// the letter), centred on the bin for the any-column bin, else across the
// selector.
RECT selector_label_rect(const paint_state& p, AEDS_OBJECT* o, int bin_kind, const RECT& s, HFONT font,
                         const char* label) {
  // The selector and its bin are clamped differently, so a label placed between them needs both
  // sets: own for the margin, other for the bin's position and size.
  const int own = selector_clamps(bin_kind), other = bin_clamps(bin_kind);
  RECT h{};
  aed_object_table_get_object_hit_rect(p.d->db_id->object_table, o, &h);
  POINT size{h.right - h.left, h.bottom - h.top};
  aed_map_logical_to_physical_rect(p.d, other, &h);
  aed_map_logical_to_physical_pt(p.d, other, &size);
  POINT margin{0, 2};
  aed_map_logical_to_physical_pt(p.d, own | AED_CLAMP_Y, &margin);
  // Repeats the steps of draw_bin, so that the label is centred on the front of the box, without
  // the depth at its right.
  if (bin_kind == AEDE_BIN_ANY_COLUMN) {
    POINT depth{2, 2};
    aed_map_logical_to_physical_pt(p.d, other, &depth);
    recentre_bin(AEDE_ANY_COLUMN_OBJECT, size, &h);
    h.right -= depth.x;
  }
  // The selector rectangle s arrives already pinned; the bin's has to follow, or the label would
  // drift away while the view is scrolled.
  pin_rect(p, o->base.type, &h);
  // Only the part before the line break is measured. A label that starts with the break would give
  // nothing, so then the whole label is measured.
  const std::string first_line(label, std::strcspn(label, "\n"));
  const SIZE t = text_size(p.dc, font, first_line.empty() ? std::string(label) : first_line);
  const bool two_lines = bin_kind == AEDE_BIN_ROW || bin_kind == AEDE_BIN_ANY_ROW;
  // The label ends a margin above the clamped bin. With the bin's place from 60 to 100, a clamped
  // height of 20 and a margin of 4 the bottom is 66; two lines of 12 put the top at 42.
  RECT r{s.left + 1, 0, s.right, (h.top + h.bottom - size.y) / 2 - margin.y};
  r.top = r.bottom - (two_lines ? 2 : 1) * t.cy;
  if (bin_kind == AEDE_BIN_ANY_COLUMN) {
    const int centre = (h.left + h.right) / 2;
    r.left = centre - t.cx / 2;
    r.right = r.left + t.cx;
  }
  return r;
}

// Paints the box and the label of a selector and keeps the books for what comes later: the region
// the lines must stay out of and the extents of the pinned strips. A selector with an empty
// rectangle adds to neither.
void draw_selector(const paint_state& p, AEDS_OBJECT* o) {
  const int type = o->base.type;
  const int bin_kind = aed_obj_get_bin_type(p.d->db_id, o);
  RECT s = mapped_rect(p, o, selector_clamps(bin_kind));
  pin_rect(p, type, &s);
  if (s.right <= s.left || s.bottom <= s.top) return;
  {
    selected_objects sel(p.dc, aed_pens[1], aed_brushes[1]);
    Rectangle(p.dc, s.left, s.top, s.right + 1, s.bottom + 1);
  }
  // Regions are in device units, which the viewport origin does not shift, so view_org is added by
  // hand. The clip region is rebuilt after each selector as the client area less all selectors so
  // far.
  if (excluded_selector(type) && p.exclude_region != nullptr) {
    // Off limits to what is painted after it: the selector in screen units.
    HRGN part = CreateRectRgn(s.left + p.d->view_org.x, s.top + p.d->view_org.y, s.right + 1 + p.d->view_org.x,
                              s.bottom + 1 + p.d->view_org.y);
    CombineRgn(p.exclude_region, p.exclude_region, part, RGN_OR);
    DeleteObject(part);
    if (p.clip_region != nullptr && p.client_region != nullptr)
      CombineRgn(p.clip_region, p.client_region, p.exclude_region, RGN_DIFF);
  }
  // The device's selector (in the corner) counts too: on a device without
  // rows and columns it is the only pinned one, and scrolling must spare it.
  if (p.fix_x && pinned_to_top(type)) {
    // The strips are the farthest right and bottom edges of the pinned selectors, in screen units:
    // a bottom of 179 with view_org.y at -150 makes the strip 30 high. They only grow here, so
    // aed_draw_viewer has to zero them first.
    p.d->top_strip_height = std::max(p.d->top_strip_height, static_cast<int>(s.bottom + 1 + p.d->view_org.y));
    p.d->top_strip_right = std::max(p.d->top_strip_right, static_cast<int>(s.right + 1 + p.d->view_org.x));
  }
  if (p.fix_y && pinned_to_left(type)) {
    p.d->left_strip_width = std::max(p.d->left_strip_width, static_cast<int>(s.right + 1 + p.d->view_org.x));
    p.d->left_strip_bottom = std::max(p.d->left_strip_bottom, static_cast<int>(s.bottom + 1 + p.d->view_org.y));
  }
  // Room for 20 characters and the terminator.
  char label[21] = "";
  aed_obj_get_selector_text(p.d->db_id, o, label, sizeof label);
  HFONT font = aed_map_get_font_handle(p.d, AED_FONT_LABEL, AED_CLAMP_FONT, 0);
  const RECT r = selector_label_rect(p, o, bin_kind, s, font, label);
  draw_text(p.dc, font, label, r, DT_CENTER | DT_NOPREFIX);
}

// Labels a grid of pins: numbers above and below the package, row labels to its left and right.
// The extent of the grid is not stored anywhere here but worked out from the positions of the
// pins.
void draw_pga_text(const paint_state& p) {
  aed_object_table* t = p.d->db_id->object_table;
  AEDS_OBJECT* chip = aed_object_table_get_chip_id(t);
  if (chip == nullptr) return;
  RECT c{};
  aed_obj_get_bounding_rect(p.d->db_id, chip, &c);
  int max_x = 0, max_y = 0;
  aed_object_table_for_each(t, [&](AEDS_OBJECT* o) {
    if (o->base.type != AEDE_PIN_OBJECT) return;
    RECT r{};
    aed_obj_get_bounding_rect(p.d->db_id, o, &r);
    // Pins lie 18 units apart from 100 on, and the 9 rounds to the nearest place: a pin at 136
    // gives (36 + 9) / 18 + 1 = 3.
    max_x = std::max(max_x, static_cast<int>((r.left - 100 + 9) / 18 + 1));
    max_y = std::max(max_y, static_cast<int>((r.top - 100 + 9) / 18 + 1));
  });
  HFONT font = aed_map_get_font_handle(p.d, AED_FONT_LABEL, 0, 0);
  if (font == nullptr) return;
  HGDIOBJ old = SelectObject(p.dc, font);
  SetBkMode(p.dc, TRANSPARENT);
  // Takes a logical point. The alignment it sets stays in the DC until the reset at the end of the
  // function.
  auto at = [&](int x, int y, UINT align, const std::string& text) {
    POINT pt{x, y};
    aed_map_logical_to_physical_pt(p.d, 0, &pt);
    SetTextAlign(p.dc, align);
    TextOut(p.dc, pt.x, pt.y, text.c_str(), static_cast<int>(text.size()));
  };
  for (int i = 0; i < max_x; ++i) {
    at(103 + 18 * i, c.top - 2, TA_BOTTOM | TA_CENTER, std::to_string(i + 1));
    at(103 + 18 * i, c.bottom + 2, TA_TOP | TA_CENTER, std::to_string(i + 1));
  }
  const std::vector<std::string> rows = aed_pga_row_labels(max_y);
  for (int j = 0; j < max_y; ++j) {
    // Rows count from the bottom: with three rows, row 0 is at 136, row 1 at 118 and row 2 at 100.
    const int y = 100 + 18 * (max_y - 1) - 18 * j;
    at(c.left - 2, y, TA_TOP | TA_RIGHT, rows[static_cast<std::size_t>(j)]);
    at(c.right + 2, y, TA_TOP | TA_LEFT, rows[static_cast<std::size_t>(j)]);
  }
  // The other labels place their text by its top left corner, so this alignment has to be back
  // before anything else is painted.
  SetTextAlign(p.dc, TA_TOP | TA_LEFT);
  SelectObject(p.dc, old);
}

// One usage bar at a screen rectangle: white with a black outline, its used
// share filled (teal from the left, green from the bottom).
void usage_bar(HDC dc, RECT r, std::int32_t used, std::int32_t total, bool horizontal) {
  {
    selected_objects s(dc, aed_pens[1], aed_brushes[1]);
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
  }
  // A total of 0 would divide by zero below; the bar then stays an empty frame, as it does when
  // nothing is used.
  if (used <= 0 || total <= 0) return;
  // More used than available fills the bar but does not run out of it.
  used = std::min(used, total);
  RECT fill = r;
  // The fill starts inside the outline. A bar from 10 to 50 that is three quarters used fills from
  // 11 up to but not including 41, which is 40 * 3 / 4 = 30 pixels. Multiplying first keeps the
  // fraction from being lost in the integer division.
  InflateRect(&fill, -1, -1);
  fill.right += 1;
  fill.bottom += 1;
  if (horizontal)
    fill.right = fill.left + (r.right - r.left) * used / total;
  else
    fill.top = fill.bottom - (r.bottom - r.top) * used / total;
  if (fill.right > fill.left && fill.bottom > fill.top) FillRect(dc, &fill, brush(horizontal ? 10 : 5));
}

// The callers pass total 0 for the used count and 1 for the available one. A negative count is
// taken as 0.
std::int32_t count_of(const AEDS_OBJECT* o, int kind, int total) {
  return std::max(aed_object_get_resource_count(o, kind, total), 0);
}

RECT bar_rect(const paint_state& p, aed_point at, int w, int h, int clamps) {
  RECT r{at.x, at.y, at.x + w, at.y + h};
  aed_map_logical_to_physical_rect(p.d, clamps, &r);
  return r;
}

// Drawn over a finished bar to mark it, so it relies on aed_brushes[0] leaving the inside as it
// is. The thin pen below zoom level 5 keeps small bars readable.
void frame_bar(const paint_state& p, RECT r) {
  selected_objects s(p.dc, p.d->zoom_level < 5 ? aed_selection_pen_thin : aed_selection_pen, aed_brushes[0]);
  Rectangle(p.dc, r.left, r.top, r.right + 1, r.bottom + 1);
}

// Adds the usage bars of one object on top of its shape, so it has to run after the shape is
// painted. Types not named here have no bars.
void draw_route_info(const paint_state& p, AEDS_OBJECT* o) {
  const int type = o->base.type;
  if (type == AEDE_PIN_OBJECT) {
    // The bar's place and display flags belong to the I/O cell behind the pin, but the counts come
    // from the pin itself. A pin without such a cell has no bar.
    AEDS_OBJECT* ioc = aed_pin_rec(o) != nullptr ? aed_pin_rec(o)->cell : nullptr;
    if (ioc == nullptr || ioc->base.type != AEDE_IOC_OBJECT) return;
    const int side = aed_object_pin_get_pos(o, 0);
    // A pin on no side (or any other value) gets no bar.
    if (side != AEDE_LEFT && side != AEDE_TOP && side != AEDE_RIGHT && side != AEDE_BOTTOM) return;
    // Pins at the top and bottom have an upright bar of 2 by 6 for resource 1, those at the left
    // and right a lying one of 6 by 2 for resource 2.
    const bool vertical = side == AEDE_TOP || side == AEDE_BOTTOM;
    const int kind = vertical ? AEDE_RESOURCE_1 : AEDE_RESOURCE_2;
    const RECT r = bar_rect(p, aed_ioc_rec(ioc)->bar, vertical ? 2 : 6, vertical ? 6 : 2, 0);
    usage_bar(p.dc, r, count_of(o, kind, 0), count_of(o, kind, 1), !vertical);
    if ((aed_ioc_rec(ioc)->display_flags & 3) != 0 || aed_object_is_selected(o)) frame_bar(p, r);
  } else if (type == AEDE_LCELL_OBJECT || type == AEDE_EC_OBJECT) {
    const aed_cell_record* c = aed_cell_rec(o);
    const bool selected = aed_object_is_selected(o) != 0;
    // A cell has up to three bars, each with its own resource and its own bit in the display
    // flags. Selecting the cell frames all of them, a set bit only its own bar.
    struct one {
      aed_point at;
      int w, h, kind, flag;
      bool horizontal;
    } bars[] = {{c->bars[0], 6, 2, AEDE_RESOURCE_2, 2, true},
                {c->bars[2], 4, 2, AEDE_RESOURCE_4, 4, true},
                {c->bars[1], 2, 6, AEDE_RESOURCE_1, 1, false}};
    for (const one& b : bars) {
      // An x of 0 marks a bar that has no place on this object; the LAB, column and row bars below
      // follow the same rule.
      if (b.at.x == 0) continue;
      const RECT r = bar_rect(p, b.at, b.w, b.h, 0);
      usage_bar(p.dc, r, count_of(o, b.kind, 0), count_of(o, b.kind, 1), b.horizontal);
      if ((c->display_flags & b.flag) != 0 || selected) frame_bar(p, r);
    }
  } else if (type == AEDE_LAB_OBJECT || type == AEDE_EAB_OBJECT || type == AEDE_COLUMN_OBJECT) {
    const bool column = type == AEDE_COLUMN_OBJECT;
    const aed_point at = column ? aed_column_rec(o)->bar : aed_block_rec(o)->bar;
    if (at.x == 0) return;
    RECT r = bar_rect(p, at, 4, column ? 30 : 16, column ? AED_CLAMP_VERTICAL : 0);
    // A column's bar lies on its selector and has to be pinned with it; a LAB's bar scrolls with
    // the view.
    if (column) pin_rect(p, type, &r);
    usage_bar(p.dc, r, count_of(o, AEDE_RESOURCE_1, 0), count_of(o, AEDE_RESOURCE_1, 1), false);
  } else if (type == AEDE_ROW_OBJECT) {
    const aed_row_record* row = aed_row_rec(o);
    if (row->bars[0].x != 0) {
      RECT r = bar_rect(p, row->bars[0], 36, 4, AED_CLAMP_RIGHT);
      pin_rect(p, type, &r);
      usage_bar(p.dc, r, count_of(o, AEDE_RESOURCE_2, 0), count_of(o, AEDE_RESOURCE_2, 1), true);
    }
    if (row->bars[1].x != 0) {
      RECT r = bar_rect(p, row->bars[1], 36, 4, AED_CLAMP_RIGHT);
      pin_rect(p, type, &r);
      // The second bar is shared by two resources, 4 on the left and 1 on the right. From 100 to
      // 172 the middle is 136: the left outline ends on pixel 136 and the right one starts on 137,
      // so they touch but do not overlap.
      const int mid = (r.left + r.right) / 2;
      usage_bar(p.dc, RECT{r.left, r.top, mid, r.bottom}, count_of(o, AEDE_RESOURCE_4, 0),
                count_of(o, AEDE_RESOURCE_4, 1), true);
      usage_bar(p.dc, RECT{mid + 1, r.top, r.right, r.bottom}, count_of(o, AEDE_RESOURCE_1, 0),
                count_of(o, AEDE_RESOURCE_1, 1), true);
    }
  }
}

}  // namespace

// Repaints the bars of one object outside a full paint. It sets no viewport origin, so the DC has
// to carry the view's already.
void aed_draw_route_info(aed_display* d, HDC dc, AEDS_OBJECT* object) {
  if (d == nullptr || d->db_id == nullptr || object == nullptr) return;
  paint_state p{d, dc};
  // The same rule as in init_viewer_paint; without it the bars of rows and columns would land
  // beside their pinned selectors.
  if (!d->printing) {
    p.fix_y = d->view_org.x < 1;
    p.fix_x = d->view_org.y < 1;
  }
  draw_route_info(p, object);
}

std::string aed_no_floorplan_text(int last_compilation, int fit_file_exists) {
  std::string text = "Can't display a floorplan: ";
  // The second text appears only when the display shows the last compilation and there is no fit
  // file; all other cases are put down to the AUTO device.
  if (!last_compilation || fit_file_exists) return text + "the current chip is assigned to an AUTO device.";
  return text + "project has not been compiled or is targeted for an advanced information device.";
}

void aed_paint_viewer(HWND viewer, HDC dc, const RECT* update) {
  const int id = aed_get_display_id_from_window(viewer);
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  // Brought up to date first, since aed_draw_viewer compares the update rectangle with it and
  // builds its clip region from it.
  GetClientRect(viewer, &d->client_rect);
  if (d->db_id != nullptr) {
    aed_draw_viewer(id, dc, update);
    return;
  }
  const std::string text = aed_no_floorplan_text(d->last_compilation, aed_fit_file_exists());
  HGDIOBJ old = SelectObject(dc, aed_control_window_font);
  SetBkMode(dc, TRANSPARENT);
  RECT measure = d->client_rect;
  // Measures the height of the wrapped text without drawing it. A text 40 high in a client area of
  // 300 then gets a band from 130 to 171.
  DrawText(dc, text.c_str(), -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  const int h = measure.bottom - measure.top;
  RECT band{d->client_rect.left, (d->client_rect.top + d->client_rect.bottom - h) / 2, d->client_rect.right, 0};
  band.bottom = band.top + h + 1;
  DrawText(dc, text.c_str(), -1, &band, DT_CENTER | DT_WORDBREAK);
  SelectObject(dc, old);
}

// Paints the whole floorplan in layers, later ones over earlier ones. What it changes in the DC's
// origin and clipping it undoes at its end, and it leaves the strip extents in the display for the
// lines and the area border.
void aed_draw_viewer(int dsp_id, HDC dc, const RECT* update) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  paint_state p{d, dc};
  // CombineRgn writes into a region that already exists, so both need some region to start with.
  p.exclude_region = CreateRectRgn(0, 0, 1, 1);
  p.clip_region = CreateRectRgn(0, 0, 1, 1);
  // A partial repaint paints only what meets the update rectangle (a top
  // of 1 counts as 0), clipped to it; no rectangle, or the whole client,
  // paints everything.  On screen the rectangle is in window pixels; a
  // print passes its page in the view's units, mapped onto the paper by
  // the context, and clips to the paper itself.
  RECT area = d->client_rect;
  // An empty update rectangle counts as none and paints everything.
  const bool partial = update != nullptr && !EqualRect(update, &d->client_rect) && !IsRectEmpty(update);
  int clip_level = 0;
  if (partial) {
    area = *update;
    if (area.top == 1 && !d->printing) area.top = 0;
    // The clip is set before init_viewer_paint moves the origin, because the rectangle is in
    // window pixels. The saved level is what undoes it at the end.
    clip_level = SaveDC(dc);
    if (!d->printing) IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  }
  // What meets the area, in the view's units.
  RECT view_area = area;
  // The opposite of what the DC's origin does: with view_org.y at -150 the top of the window, 0,
  // is 150 in the view.
  if (!d->printing) OffsetRect(&view_area, -d->view_org.x, -d->view_org.y);
  // A print of the full page skips nothing; a print with its own rectangle leaves out what lies
  // outside it.
  const bool cull = !d->printing || partial;
  POINT old_org{};
  init_viewer_paint(p, &old_org);
  aed_object_table* t = d->db_id->object_table;
  RECT bound{};
  aed_get_view_bounding_rect(d->db_id, d->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0, &bound);
  aed_map_logical_to_physical_rect(d, 0, &bound);
  {
    selected_objects s(dc, aed_pens[1], aed_brushes[0]);
    Rectangle(dc, bound.left, bound.top, bound.right + 1, bound.bottom + 1);
  }
  // Has to come before the first draw_selector, which can only enlarge the strips. The device view
  // paints no selectors and leaves them at 0.
  d->left_strip_width = d->left_strip_bottom = d->top_strip_right = d->top_strip_height = 0;
  // Each call walks the whole object table for one type, so the order of the calls below is the
  // order in which the types are layered.
  auto each = [&](int type, auto f) {
    aed_object_table_for_each(t, [&](AEDS_OBJECT* o) {
      if (o->base.type == type) f(o);
    });
  };
  if (d->view_type == AEDC_DSP_DEVICE_VIEW) {
    AEDS_OBJECT* chip = aed_object_table_get_chip_id(t);
    if (chip != nullptr) {
      const RECT c = mapped_rect(p, chip, 0);
      selected_objects s(dc, aed_pens[1], aed_brushes[0]);
      Rectangle(dc, c.left, c.top, c.right, c.bottom);
    }
    // One pin without a side is enough to take the package for a pin grid, which gets its row and
    // column labels after all pins are painted.
    bool grid = false;
    each(AEDE_PIN_OBJECT, [&](AEDS_OBJECT* o) {
      draw_pin(p, o);
      grid = grid || aed_object_pin_get_pos(o, 1) == AEDE_NO_SIDE;
    });
    if (grid) draw_pga_text(p);
  } else {
    const bool route_info = aed_object_table_is_route_info_view_mode(t) != 0;
    // Objects wholly outside the area are not painted (a pin's label may
    // reach far beyond its box, hence the margin).
    auto in_view = [&](const AEDS_OBJECT* o, int margin) {
      if (!cull || view_area.right <= view_area.left || view_area.bottom <= view_area.top) return true;
      RECT r = mapped_rect(p, o, 0);
      InflateRect(&r, margin, margin);
      RECT both{};
      return IntersectRect(&both, &r, &view_area) != 0;
    };
    auto info = [&](AEDS_OBJECT* o) {
      if (route_info) draw_route_info(p, o);
    };
    for (int type : {AEDE_LCELL_OBJECT, AEDE_EC_OBJECT})
      each(type, [&](AEDS_OBJECT* o) {
        if (!in_view(o, 16)) return;
        draw_lcell(p, o);
        info(o);
      });
    const bool row_col = aed_db_device_has_row_col(d->db_id) != 0;
    for (int type : {AEDE_LAB_OBJECT, AEDE_EAB_OBJECT})
      each(type, [&](AEDS_OBJECT* o) {
        if (!in_view(o, 32)) return;
        // On a device with rows and columns these serve as selectors; without them each LAB and
        // EAB carries its own.
        if (!row_col) draw_selector(p, o);
        draw_bin(p, o);
        info(o);
      });
    each(AEDE_IOC_OBJECT, [&](AEDS_OBJECT* o) {
      // An I/O cell whose pin has no side in this view is left out, just as draw_pin leaves out
      // the pin. A cell without a pin is painted.
      const AEDS_OBJECT* pin = aed_object_get_parent_object_id(o);
      if (!in_view(o, 16)) return;
      if (pin == nullptr || aed_object_pin_get_pos(pin, 0) != AEDE_NO_SIDE) draw_ioc(p, o);
    });
    each(AEDE_PIN_OBJECT, [&](AEDS_OBJECT* o) {
      if (!in_view(o, 400)) return;
      draw_pin(p, o);
      info(o);
    });
    // Selectors last, so that the pinned ones lie over what scrolled under them.
    for (int type : {AEDE_ROW_OBJECT, AEDE_COLUMN_OBJECT, AEDE_ANY_ROW_OBJECT, AEDE_ANY_COLUMN_OBJECT, AEDE_CHIP_OBJECT})
      each(type, [&](AEDS_OBJECT* o) {
        // The chip's copy that stands for the package body of the device
        // view has no place in the LAB view.
        if (type == AEDE_CHIP_OBJECT && o != aed_object_table_get_chip_id(t)) return;
        // The bin lies on the selector and the bars on top of both, so this order matters.
        draw_selector(p, o);
        draw_bin(p, o);
        info(o);
      });
    // The lines: off the selectors (the clip region) and off the pinned
    // strips as they are now.
    const int saved = SaveDC(dc);
    // Replaces the clip in force, including that of a partial repaint, which is why the DC was
    // saved just before and is restored after the lines.
    SelectClipRgn(dc, p.clip_region);
    // Trims the strip extents in the display, so it has to run before the region for the lines is
    // made from them.
    if (row_col) aed_setup_clip_offset(d, dc, aed_object_table_get_chip_id(t));
    if (HRGN lines = aed_make_clip_region_for_lines(d); lines != nullptr) {
      // The DC keeps a copy of the region, so the handle can be deleted at once. If no region was
      // made, the clip region selected above stays in force.
      CombineRgn(lines, lines, p.clip_region, RGN_AND);
      SelectClipRgn(dc, lines);
      DeleteObject(lines);
    }
    if (partial) {
      // Only the visible lines that cross the update rectangle.
      // Wide pens reach a few pixels beyond a line.
      RECT logical = view_area;
      // Four pixels are added before the mapping for the width of the pens, and one logical unit
      // after it to make up for rounding.
      InflateRect(&logical, 4, 4);
      aed_map_physical_to_logical_rect(d, 0, &logical);
      InflateRect(&logical, 1, 1);
      // Without a line table the array is null and the count 0, so the loop does not run.
      aed_line** lines = d->line_table != nullptr ? aed_graphics_table_get_visible_line_array(d->line_table) : nullptr;
      const std::uint32_t n = lines != nullptr ? aed_graphics_table_visible_line_array_get_count(d->line_table) : 0;
      for (std::uint32_t i = 0; i < n; ++i)
        if (lines[i] != nullptr && aed_line_intersect_rect(lines[i]->start, lines[i]->end, &logical))
          aed_draw_line(d, dc, lines[i]);
    } else {
      aed_draw_all_visible_lines(d, dc);
    }
    RestoreDC(dc, saved);
  }
  // The origin goes back first, then the clip; the regions can be freed last because the DC holds
  // none of them.
  SetViewportOrgEx(dc, old_org.x, old_org.y, nullptr);
  if (partial) RestoreDC(dc, clip_level);
  free_paint_regions(p);
}

void aed_setup_clip_offset(aed_display* d, HDC dc, AEDS_OBJECT* chip) {
  // Nothing is trimmed for a chip without a column entry. The dc is tested here but not used
  // otherwise.
  if (d == nullptr || dc == nullptr || chip == nullptr || chip->record.chip == nullptr) return;
  if (chip->record.chip->column == nullptr) return;
  // The pinned selectors painted so far set the strips; a strip never
  // reaches beyond the client area, whatever part of the view scrolled
  // under it.
  if (!d->printing && d->view_org.y < 1) d->top_strip_right = std::min(d->top_strip_right, static_cast<int>(d->client_rect.right));
  // A strip that would end at 900 in a client area 600 high is cut to 600.
  if (!d->printing && d->view_org.x < 1)
    d->left_strip_bottom = std::min(d->left_strip_bottom, static_cast<int>(d->client_rect.bottom));
}

namespace {

// A raised edge: bottom and right black, top and left white.
void draw_bump(HDC dc, const RECT& r) {
  // One continuous path: black from the bottom left over the bottom right to the top right, then
  // white from there back to the start. Changing the pen does not move the current position, so no
  // second MoveToEx is needed.
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.left, r.bottom);
  SelectObject(dc, old);
}

// An etched frame: grey, and white one pixel further down and right.
void draw_frame(HDC dc, const RECT& r) {
  // Owned by this function. It may be deleted at the end because the old pen is back in the DC by
  // then.
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old_pen = SelectObject(dc, grey);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Rectangle(dc, r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(grey);
}

}  // namespace

void aed_draw_bump(HDC dc, const RECT& r) { draw_bump(dc, r); }

// Lists the boxes of the colour legend by position and brush; the indices are those the painting
// functions fill with, so a change of colour there has to be made here too.
std::vector<aed_legend_box> aed_legend_boxes(int view_type, int row_col, int moved_cell_gray, int printed) {
  // Columns at x 10 and 155, rows 22 apart from y 15 (the printed legend's units).
  constexpr int kLeft = 10, kRight = 155, kTop = 15, kStep = 22;
  // The boxes have fixed slots, here 10, 15 and 10, 37. When a box is left out, its slot stays
  // empty and the others do not move up.
  std::vector<aed_legend_box> boxes{{kLeft, kTop, 1, false}, {kLeft, kTop + kStep, 6, false}};
  // The printed legend has the box for moved cells whether or not the display greys them.
  if (printed || moved_cell_gray) boxes.push_back({kLeft, kTop + 2 * kStep, 3, false});
  boxes.push_back({kRight, kTop, 9, false});
  if (row_col) {
    boxes.push_back({kRight, kTop + kStep, 8, false});
    boxes.push_back({kRight, kTop + 2 * kStep, 5, false});
  }
  // The last row, at y 81, depends on the view: fill 7 and the box with the chain line belong to
  // the LAB view, a box with brush 2 to the device view.
  if (view_type == AEDC_DSP_LAB_VIEW) {
    boxes.push_back({kRight, kTop + 3 * kStep, 7, false});
    boxes.push_back({kLeft, kTop + 3 * kStep, 1, true});
  } else {
    boxes.push_back({kLeft, kTop + 3 * kStep, 2, false});
  }
  return boxes;
}

void aed_paint_control_panel(HWND panel, HDC dc) {
  const int id = aed_get_display_id_from_window(panel);
  if (id == 0) return;
  const aed_display* d = aed_get_display(id);
  RECT c{};
  GetClientRect(panel, &c);
  // draw_bump draws on the right and bottom coordinates themselves, which would lie just outside
  // the client area.
  c.right -= 1;
  c.bottom -= 1;
  draw_bump(dc, c);
  // A panel narrower than 441 gets its raised edge but no legend.
  if (c.right - c.left < 441) return;
  draw_frame(dc, RECT{10, 40, 320, 145});
  const bool row_col = d->db_id != nullptr && aed_db_device_has_row_col(d->db_id);
  for (const aed_legend_box& b : aed_legend_boxes(d->view_type, row_col, d->moved_cell_gray, 0)) {
    // 10 and 40 are the corner of the etched frame, so the first box lies at 20, 55.
    const int x = b.x + 10, y = b.y + 40;
    {
      selected_objects s(dc, aed_pens[1], brush(b.brush_index));
      Rectangle(dc, x, y, x + 15, y + 10);
    }
    // A short line from 5 above the box into its middle shows the chain in its own pen.
    if (b.chain_line) {
      HGDIOBJ old = SelectObject(dc, aed_chain_pen);
      MoveToEx(dc, x + 7, y - 5, nullptr);
      LineTo(dc, x + 7, y + 5);
      SelectObject(dc, old);
    }
  }
}

// The largest bitmap met so far while painting the list; it grows and is not reset here.
SIZE aed_bit_map_size{0, 0};

void aed_paint_list_window(HWND list, HDC dc) {
  const int id = aed_get_display_id_from_window(list);
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  const aed_name_table* t = d->name_table_id;
  if (t == nullptr) return;
  const std::uint32_t count = aed_name_table_unassigned_array_get_count(t);
  if (count == 0) return;
  RECT c{};
  GetClientRect(list, &c);
  d->list_rect = c;
  // A line height of 0 would divide by zero when the rows are counted.
  const int line = std::max(aed_line_height, 1);
  const std::uint32_t first = static_cast<std::uint32_t>(std::max(d->list_top_row, 0));
  // One row more than fits, for the one cut off at the bottom. With a height of 205, lines of 20
  // and first 3 the rows run from 3 to 13. A first row beyond the count gives an empty loop.
  const std::uint32_t last = std::min<std::uint32_t>(count, first + static_cast<std::uint32_t>((c.bottom - c.top) / line) + 1);
  HGDIOBJ old_font = SelectObject(dc, aed_control_window_font);
  SetBkMode(dc, TRANSPARENT);
  HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
  // The sideways scroll is counted in characters; pictures and text both move left by it.
  const int shift = d->list_left_column * aed_char_width;
  HDC bitmaps = CreateCompatibleDC(dc);
  for (std::uint32_t i = first; i < last; ++i) {
    const int top = static_cast<int>(i - first) * line;
    // The highlight wins over the red of an unplaced name, so a selected row does not show that
    // state.
    const bool selected = aed_is_name_selected(t, i) != 0;
    if (selected) {
      RECT row{c.left, top, c.right, top + line};
      FillRect(dc, &row, highlight);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, aed_is_unplaced_unassigned_name(t, i) ? RGB(255, 0, 0) : RGB(0, 0, 0));
    }
    HBITMAP picture = LoadBitmap(aed_current_instance, aed_name_type_bitmap(aed_get_unassigned_name_type(t, i)));
    // Stays all zero when the picture cannot be loaded; the text then starts at 4 instead of
    // behind a picture.
    BITMAP info{};
    if (picture != nullptr) GetObject(picture, sizeof info, &info);
    aed_bit_map_size.cx = std::max<LONG>(aed_bit_map_size.cx, info.bmWidth);
    aed_bit_map_size.cy = std::max<LONG>(aed_bit_map_size.cy, info.bmHeight);
    if (picture != nullptr) {
      HGDIOBJ old_bitmap = SelectObject(bitmaps, picture);
      BitBlt(dc, 2 - shift, top + (line - info.bmHeight) / 2, info.bmWidth, info.bmHeight, bitmaps, 0, 0, SRCCOPY);
      // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
      SelectObject(bitmaps, old_bitmap);
      DeleteObject(picture);
    }
    char text[AEDC_NODE_NAME_SIZE] = "";
    aed_get_node_name_text(t, i, text, sizeof text);
    TextOut(dc, info.bmWidth + 4 - shift, top, text, static_cast<int>(std::strlen(text)));
  }
  DeleteDC(bitmaps);
  DeleteObject(highlight);
  SelectObject(dc, old_font);
}

// The border is drawn with XOR, so drawing it again removes it; band_shown keeps this from drawing
// one that is not there.
void aed_hide_area_border(HWND viewer) {
  aed_display* d = aed_get_display(aed_get_display_id_from_window(viewer));
  if (d != nullptr && d->band_shown) aed_draw_area_border(viewer);
}

// Each call flips the border between shown and hidden. To erase it, the call has to find the same
// anchor, band point and view origin it was drawn with, so hide it before changing any of them and
// draw it again afterwards.
void aed_draw_area_border(HWND viewer) {
  aed_display* d = aed_get_display(aed_get_display_id_from_window(viewer));
  if (d == nullptr) return;
  POINT a = d->anchor_pt, b = d->band_pt;
  aed_convert_to_device_point(viewer, &a);
  aed_convert_to_device_point(viewer, &b);
  // The selection can be dragged in any direction, so the corners are sorted before the rectangle
  // is built.
  const RECT frame{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  d->band_shown = !d->band_shown;
  HDC dc = GetDC(viewer);
  HGDIOBJ old_pen = SelectObject(dc, aed_area_select_pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetROP2(dc, R2_XORPEN);
  // Needed for LPtoDP below. It is set back to 0 before the rectangle is drawn, whose corners are
  // already in device units.
  SetViewportOrgEx(dc, d->view_org.x, d->view_org.y, nullptr);
  POINT corner{d->top_strip_right, d->left_strip_bottom};
  LPtoDP(dc, &corner, 1);
  HRGN region = nullptr;
  // The clip is needed only when the anchor lies in one of the strips; a strip of size 0 does not
  // exist.
  const bool from_strip = (d->left_strip_width != 0 && a.x < d->left_strip_width) ||
                          (d->top_strip_height != 0 && a.y < d->top_strip_height);
  if (from_strip) {
    // Everything but the pinned strips (the top one to the corner's x and
    // top_strip_height down, the left one left_strip_width wide to the
    // corner's y), so that the frame never covers the selectors.
    RECT client{};
    GetClientRect(viewer, &client);
    const int wr = d->left_strip_width, hc = d->top_strip_height;
    // Keeps the corner from falling inside the crossing of the two strips, where the outline below
    // would cross itself.
    const int x = std::max(wr, static_cast<int>(corner.x)), y = std::max(hc, static_cast<int>(corner.y));
    const POINT outline[] = {{0, y}, {0, client.bottom}, {client.right, client.bottom}, {client.right, 0},
                             {x, 0}, {x, hc},           {wr, hc},                      {wr, y}};
    // With strips 40 wide and 30 high and the corner at 300, 200 this leaves out the top band up
    // to x 300 and the left band down to y 200.
    region = CreatePolygonRgn(outline, 8, WINDING);
    SelectClipRgn(dc, region);
  }
  SetViewportOrgEx(dc, 0, 0, nullptr);
  Rectangle(dc, frame.left, frame.top, frame.right + 1, frame.bottom + 1);
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  ReleaseDC(viewer, dc);
  if (region != nullptr) DeleteObject(region);
}
