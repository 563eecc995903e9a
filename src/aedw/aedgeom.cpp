// Geometry of the viewer: the window rectangles that objects, pin labels,
// chain lines and highlighted routing resources occupy (for repaints and
// hit tests), the trimming of repaint areas so that they spare the pinned
// selector strips, conversions of points between window and logical
// coordinates, the test of a segment against a rectangle and the outline
// of a pin, which points the way of the node assigned to it.

#include <algorithm>
#include <initializer_list>
#include <string>

#include "aedw/aed_db.h"
#include "aedw/aed_ddb.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_rout.h"
#include "aedw/aed_wnd.h"
#include "mw/mw_windows.h"

namespace {

// Picks the branch of aed_get_physical_bounding_rect: types named here are mapped without clamps,
// the rest with the clamps of their type. A chip counts as small only in the device view.
bool is_small(const aed_display* d, int type) {
  return type == AEDE_PIN_OBJECT || type == AEDE_IOC_OBJECT || type == AEDE_LCELL_OBJECT ||
         type == AEDE_EC_OBJECT || (type == AEDE_CHIP_OBJECT && d->view_type == AEDC_DSP_DEVICE_VIEW);
}

// Lets RECT{} serve as the start of a running union: an empty r adds nothing, and an empty target
// is replaced, so the point (0, 0) is not dragged into the result.
void join(RECT* into, const RECT& r) {
  if (IsRectEmpty(&r)) return;
  if (IsRectEmpty(into))
    *into = r;
  else
    UnionRect(into, into, &r);
}

HWND viewer_of(const aed_display* d) { return d != nullptr ? d->child_hwnd[AEDC_CHILD_VIEWER] : nullptr; }

// Prefers the live window's client area and falls back to the stored client_rect when there is no
// viewer or its window is gone. The display itself must not be null.
RECT client_of(const aed_display* d) {
  RECT c = d->client_rect;
  if (HWND v = viewer_of(d); v != nullptr && IsWindow(v)) GetClientRect(v, &c);
  return c;
}

// A device context for measuring: the viewer's, or a memory one without it.
class measuring_dc {
 public:
  explicit measuring_dc(HWND viewer) : viewer_(viewer) {
    dc_ = viewer_ != nullptr ? GetDC(viewer_) : CreateCompatibleDC(nullptr);
  }
  // A DC from GetDC has to go back through ReleaseDC and one from CreateCompatibleDC through
  // DeleteDC, so the destructor repeats the constructor's test of viewer_.
  ~measuring_dc() {
    if (viewer_ != nullptr)
      ReleaseDC(viewer_, dc_);
    else
      DeleteDC(dc_);
  }
  // A copy would hand the same DC back twice.
  measuring_dc(const measuring_dc&) = delete;
  measuring_dc& operator=(const measuring_dc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND viewer_;
  HDC dc_;
};

}  // namespace

// The thicknesses hc and wr are fixed in the window, while the far ends xc and yr scroll with the
// view. With top_strip_right 300 and view_org.x -120, xc is 180.
void aed_strip_extents(const aed_display* d, int* xc, int* hc, int* yr, int* wr) {
  *wr = d->left_strip_width;
  *hc = d->top_strip_height;
  *xc = d->top_strip_right + d->view_org.x;
  *yr = d->left_strip_bottom + d->view_org.y;
}

// Takes pin_rect in physical units and answers in the same, before view_org is added. The result
// stays empty for anything but a pin, for a zoom of zero or less, and for a pin on none of the
// four sides.
void aed_util_get_pin_text_physical_rect(aed_display* d, HDC dc, AEDS_OBJECT* pin, const RECT* pin_rect, RECT* rect) {
  *rect = RECT{};
  if (pin == nullptr || pin->base.type != AEDE_PIN_OBJECT || d->zoom_level <= 0) return;
  const int view = d->view_type == AEDC_DSP_DEVICE_VIEW ? AEDC_DEVICE_VIEW : AEDC_LAB_VIEW;
  const int side = aed_object_pin_get_pos(pin, view);
  if (side < AEDE_LEFT || side > AEDE_BOTTOM) return;
  aed_name* name = aed_object_get_next_assignment(pin, nullptr);
  std::string text = name != nullptr && name->text != nullptr ? name->text : "";
  // The program name stands in when the pin has no assigned name or an empty one.
  if (text.empty() && aed_object_pin_get_prog_name(pin) != nullptr) text = aed_object_pin_get_prog_name(pin);
  const bool vertical = side == AEDE_TOP || side == AEDE_BOTTOM;
  HFONT font = aed_map_get_font_handle(d, AED_FONT_PIN_TEXT, 0, vertical ? 1 : 0);
  // Without a font or text the size stays zero, which makes the rectangle below empty, and join
  // then ignores it.
  SIZE t{};
  if (font != nullptr && !text.empty()) {
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &t);
    // The old font goes back in because the DC belongs to the caller.
    SelectObject(dc, old);
  }
  const RECT& p = *pin_rect;
  switch (side) {
    case AEDE_LEFT:
    case AEDE_RIGHT:
      // Leaves a gap of 2 beside the pin: with p.left 100 and a text 30 wide the label runs from
      // 68 to 98.
      rect->left = side == AEDE_LEFT ? p.left - t.cx - 2 : p.right + 2;
      rect->top = (p.top + p.bottom - t.cy) / 2;
      rect->right = rect->left + t.cx;
      rect->bottom = rect->top + t.cy;
      break;
    case AEDE_TOP:
      // The text is turned on these sides, so its height t.cy becomes the width of the rectangle
      // and its length t.cx the height. With p.top 50 and t.cx 30 it runs from 18 to 48.
      rect->left = (p.left + p.right - t.cy) / 2;
      rect->top = p.top - t.cx - 2;
      rect->right = rect->left + t.cy;
      rect->bottom = p.top - 2;
      break;
    default:
      rect->left = (p.left + p.right - t.cy) / 2;
      rect->top = p.bottom + 2;
      rect->right = rect->left + t.cy;
      rect->bottom = p.bottom + t.cx + 2;
      break;
  }
}

// Gives the rectangle in window coordinates, not cut to the client area. A null object or one
// without a table gives an empty rectangle.
void aed_get_physical_bounding_rect(aed_display* d, AEDS_OBJECT* object, RECT* rect) {
  *rect = RECT{};
  if (d == nullptr || object == nullptr || object->table == nullptr) return;
  const int type = object->base.type;
  RECT r{};
  aed_object_table_get_object_rect(object->table, object, &r);
  // Keeps the bare object, since r grows by label and bars while the measured label must be placed
  // against the pin alone.
  const RECT kept = r;
  if (is_small(d, type)) {
    if (type == AEDE_PIN_OBJECT) {
      RECT label{};
      aed_object_pin_get_text_rect(object, &label);
      join(&r, label);
    }
    // Route bars: none for an I/O cell, nor for a pin on no side.
    const bool sided_pin = type != AEDE_PIN_OBJECT || object->record.pin->lab_side != AEDE_NO_SIDE;
    if (aed_object_table_is_route_info_view_mode(object->table) && type != AEDE_IOC_OBJECT && sided_pin) {
      RECT bars{};
      aed_object_get_route_bars_bounding_rect(object, &bars);
      join(&r, bars);
    }
    // Up to here everything is in logical units, so the joined area is mapped once.
    aed_map_logical_to_physical_rect(d, 0, &r);
    if (type == AEDE_PIN_OBJECT) {
      RECT pin = kept;
      aed_map_logical_to_physical_rect(d, 0, &pin);
      // The label's extent depends on the font, so it is measured in pixels on a DC and joined
      // only after the mapping.
      measuring_dc dc(viewer_of(d));
      RECT label{};
      aed_util_get_pin_text_physical_rect(d, dc.get(), object, &pin, &label);
      join(&r, label);
    }
  } else {
    const int clamps = aed_map_clamps_of_type(type);
    // The size is mapped on its own as a point, beside the rectangle, because the recentring below
    // needs the mapped extent separately from the mapped position.
    POINT size{r.right - r.left, r.bottom - r.top};
    aed_map_logical_to_physical_rect(d, clamps, &r);
    aed_map_logical_to_physical_pt(d, clamps, &size);
    // Columns take their centre from the mapped rectangle and their width from the mapped size. A
    // rectangle from 100 to 140 with a size of 30 becomes 105 to 135. Rows do the same vertically.
    if (type == AEDE_COLUMN_OBJECT || type == AEDE_ANY_COLUMN_OBJECT) {
      const int centre = r.left + (r.right - r.left) / 2;
      r.left = centre - size.x / 2;
      r.right = r.left + size.x;
    } else if (type == AEDE_ROW_OBJECT || type == AEDE_ANY_ROW_OBJECT) {
      const int centre = r.top + (r.bottom - r.top) / 2;
      r.top = centre - size.y / 2;
      r.bottom = r.top + size.y;
    }
    const bool top_strip = type == AEDE_COLUMN_OBJECT || type == AEDE_ANY_COLUMN_OBJECT || type == AEDE_CHIP_OBJECT;
    const bool left_strip = type == AEDE_ROW_OBJECT || type == AEDE_ANY_ROW_OBJECT || type == AEDE_CHIP_OBJECT;
    // Cancels the scroll that is added at the end, so a pinned selector stays put: with view_org.y
    // -40 it moves by 40 here and by -40 below. A positive origin is not cancelled. A chip is held
    // in both directions.
    if (top_strip && d->view_org.y <= 0) OffsetRect(&r, 0, -d->view_org.y);
    if (left_strip && d->view_org.x <= 0) OffsetRect(&r, -d->view_org.x, 0);
  }
  OffsetRect(&r, d->view_org.x, d->view_org.y);
  *rect = r;
}

// Works only in the LAB view and leaves the rectangle empty elsewhere. With only_chains set,
// routing lines are left out even if they are visible.
void aed_get_visible_lines_bounding_rect(aed_display* d, AEDS_OBJECT* object, int only_chains, RECT* rect) {
  *rect = RECT{};
  if (d == nullptr || object == nullptr || d->view_type != AEDC_DSP_LAB_VIEW) return;
  RECT u{};
  auto count = [&](const aed_line* l) {
    const bool routing = aed_line_get_line_type(l) == AEDE_ROUTING_LINE;
    // Lines of other kinds count without a visibility test; a routing line must be both wanted and
    // visible.
    if (routing && (only_chains || !aed_line_is_line_visible(l))) return;
    RECT lr{};
    aed_line_get_line_rect(l, &lr);
    join(&u, lr);
  };
  // A line hangs on the name at each of its ends, so both the leaving and the entering lists of
  // each assigned name are walked.
  for (aed_list_node<aed_name>* n = object->assignments; n != nullptr; n = n->next) {
    const aed_name* name = n->data;
    if (name == nullptr) continue;
    for (const aed_line* l = name->src_line; l != nullptr; l = aed_line_get_next_src_line(l, 0)) count(l);
    for (const aed_line* l = name->dest_line; l != nullptr; l = aed_line_get_next_dest_line(l, 0)) count(l);
  }
  // Returning here keeps an empty result empty; the origin and the extra pixel would otherwise
  // shift and widen it.
  if (IsRectEmpty(&u)) return;
  aed_map_logical_to_physical_rect(d, 0, &u);
  OffsetRect(&u, d->view_org.x, d->view_org.y);
  u.left -= 1;
  *rect = u;
}

namespace {

// One object's part of a repaint area, joined into it.
void join_object_area(aed_display* d, AEDS_OBJECT* o, const RECT& client, RECT* area) {
  RECT r{};
  aed_get_physical_bounding_rect(d, o, &r);
  // The margin is added before the cut to the client area, so it cannot reach outside the window.
  // Chain lines join afterwards and get no margin.
  InflateRect(&r, 6, 6);
  if (o->base.type == AEDE_LCELL_OBJECT) {
    RECT chains{};
    aed_get_visible_lines_bounding_rect(d, o, 1, &chains);
    join(&r, chains);
  }
  RECT cut{};
  if (!IntersectRect(&cut, &r, &client)) return;
  const int t = o->base.type;
  // Only types in this range are trimmed off the selector strips. A piece lying wholly under a
  // strip comes back inverted, which join treats as empty.
  if (t >= AEDE_PIN_OBJECT && t <= AEDE_EAB_OBJECT) aed_util_clip_update_rect(d, &cut);
  join(area, cut);
}

}  // namespace

// With an object given, only that one is covered; with null, the whole selection is. The areas are
// in window coordinates and cut to the client area.
void aed_get_selections_bounding_rect(aed_display* d, AEDS_OBJECT* object, RECT* rect) {
  *rect = RECT{};
  if (d == nullptr || d->db_id == nullptr) return;
  const RECT client = client_of(d);
  const bool row_col = aed_db_device_has_row_col(d->db_id) != 0;
  auto one = [&](AEDS_OBJECT* o) {
    join_object_area(d, o, client, rect);
    const int t = o->base.type;
    // On devices without rows and columns a pin or logic cell brings in the record connected to
    // it, so both are repainted together.
    if (!row_col && (t == AEDE_PIN_OBJECT || t == AEDE_LCELL_OBJECT))
      if (AEDS_OBJECT* c = aed_obj_get_connected_rec_id(d->db_id, o); c != nullptr) join_object_area(d, c, client, rect);
  };
  if (object != nullptr) {
    one(object);
    return;
  }
  aed_list<AEDS_OBJECT>* selected = aed_object_table_get_selected_list(aed_ddb_get_object_table(d->db_id));
  for (aed_list_node<AEDS_OBJECT>* n = selected != nullptr ? selected->head : nullptr; n != nullptr; n = n->next)
    if (n->data != nullptr) one(n->data);
}

void aed_get_selected_chains_bounding_rect(aed_display* d, RECT* rect) {
  *rect = RECT{};
  if (d == nullptr || d->db_id == nullptr) return;
  aed_list<AEDS_OBJECT>* selected = aed_object_table_get_selected_list(aed_ddb_get_object_table(d->db_id));
  for (aed_list_node<AEDS_OBJECT>* n = selected != nullptr ? selected->head : nullptr; n != nullptr; n = n->next) {
    AEDS_OBJECT* o = n->data;
    if (o == nullptr) continue;
    RECT r{};
    aed_get_visible_lines_bounding_rect(d, o, 1, &r);
    join(rect, r);
    // For this type the enclosing EAB and the object itself are added to its lines. Each getter
    // resets r first, so reusing it carries nothing over.
    if (o->base.type == AEDE_EC_OBJECT) {
      if (AEDS_OBJECT* eab = aed_object_get_parent_of_type(o->parent, AEDE_EAB_OBJECT); eab != nullptr) {
        aed_get_physical_bounding_rect(d, eab, &r);
        join(rect, r);
      }
      aed_get_physical_bounding_rect(d, o, &r);
      join(rect, r);
    }
  }
}

// Rebuilds the display's resource list from the selection. With a rect it also returns the area of
// the old and the new resources together, so that one repaint removes the former and shows the
// latter. A null rect only rebuilds the list.
void aed_get_resource_bounding_rect(int dsp_id, RECT* rect) {
  aed_display* d = aed_get_display(dsp_id);
  if (rect != nullptr) *rect = RECT{};
  if (d == nullptr || d->db_id == nullptr) return;
  aed_list<AEDS_OBJECT>* list = d->db_id->resource_list;
  if (list == nullptr) return;
  const RECT client = client_of(d);
  auto join_list = [&] {
    for (aed_list_node<AEDS_OBJECT>* n = list->head; n != nullptr; n = n->next) {
      RECT r{}, cut{};
      aed_get_physical_bounding_rect(d, n->data, &r);
      if (IntersectRect(&cut, &r, &client)) join(rect, cut);
    }
  };
  if (rect != nullptr) {
    for (aed_list_node<AEDS_OBJECT>* n = list->head; n != nullptr; n = n->next)
      aed_object_clear_resource_display_flags(n->data, 15);
    // Has to come before the list is cleared, as the old resources cannot be found afterwards.
    join_list();
  }
  aed_list_clear(list);
  aed_setup_resources_on_selection(dsp_id, list);
  if (rect != nullptr) {
    join_list();
    // An empty rectangle is left alone, because inflating it would turn it into a real area 12 by
    // 12.
    if (!IsRectEmpty(rect)) InflateRect(rect, 6, 6);
  }
}

// Trims only where the remainder is still a rectangle. If r sticks out past a strip both along and
// across it, the rest would be L-shaped and that strip leaves r unchanged.
void aed_util_clip_update_rect(const aed_display* d, RECT* r) {
  int xc = 0, hc = 0, yr = 0, wr = 0;
  aed_strip_extents(d, &xc, &hc, &yr, &wr);
  if (r->left < xc) {
    // First case: r lies within the strip's height but runs past its end, so the part beyond xc is
    // kept. Second case: r ends before xc, so the part below hc is kept. With xc 200 and hc 20, a
    // rectangle 50 to 100 by 10 to 60 gets top 20.
    if (xc < r->right && r->bottom <= hc)
      r->left = xc;
    else if (xc >= r->right && r->top < hc)
      r->top = hc;
  }
  // The same for the left strip with the axes exchanged, working on what the first step left.
  if (r->top < yr) {
    if (yr < r->bottom && r->right <= wr)
      r->top = yr;
    else if (yr >= r->bottom && r->left <= wr)
      r->left = wr;
  }
}

int aed_point_in_strips(const aed_display* d, POINT p) {
  int xc = 0, hc = 0, yr = 0, wr = 0;
  aed_strip_extents(d, &xc, &hc, &yr, &wr);
  // The maximum keeps the shared corner covered even when scrolling has brought xc or yr close to
  // zero. PtInRect leaves out the right and bottom edges, so y equal to hc is below the top strip.
  const RECT top{0, 0, std::max(xc, wr), hc};
  const RECT left{0, 0, wr, std::max(yr, hc)};
  return PtInRect(&top, p) || PtInRect(&left, p) ? 1 : 0;
}

int aed_is_in_clip_offset_area(HWND window, POINT point) {
  aed_display* d = aed_get_display(aed_get_display_id_from_window(window));
  return d != nullptr ? aed_point_in_strips(d, point) : 0;
}

// The origin is in pixels and must come off before the mapping: window x 30 with view_org.x -50 is
// physical 80. The inverse function does the steps in reverse order.
void aed_window_to_logical_point(const aed_display* d, POINT* p) {
  p->x -= d->view_org.x;
  p->y -= d->view_org.y;
  aed_map_physical_to_logical_pt(d, 0, p);
}

void aed_logical_to_window_point(const aed_display* d, POINT* p) {
  aed_map_logical_to_physical_pt(d, 0, p);
  p->x += d->view_org.x;
  p->y += d->view_org.y;
}

// A window without a display leaves the point unchanged, as does the opposite conversion.
void aed_convert_to_logical_point(HWND window, POINT* point) {
  if (aed_display* d = aed_get_display(aed_get_display_id_from_window(window)); d != nullptr)
    aed_window_to_logical_point(d, point);
}

void aed_convert_to_device_point(HWND window, POINT* point) {
  if (aed_display* d = aed_get_display(aed_get_display_id_from_window(window)); d != nullptr)
    aed_logical_to_window_point(d, point);
}

// Compares rect->top directly with the mapped selector height, so rect must be in physical units.
// A top exactly on the limit counts as inside.
int aed_is_in_bounded_area(const aed_display* d, const RECT* rect) {
  return rect->top <= aed_map_to_physical(d, 0, AED_CLAMP_TOP, aed_min_selector_height) ? 1 : 0;
}

namespace {

// One bit for each side the point lies beyond: 1 left, 2 above, 4 right, 8 below. Zero means
// inside, and here all four edges belong to the rectangle.
int outcode(const aed_point& p, const RECT& r) {
  int code = 0;
  if (p.x < r.left) code |= 1;
  if (p.y < r.top) code |= 2;
  if (p.x > r.right) code |= 4;
  if (p.y > r.bottom) code |= 8;
  return code;
}

}  // namespace

// Finds the answer by repeated halving instead of computing crossings, which needs no division by
// a slope and so no special case for vertical lines.
int aed_line_intersect_rect(aed_point start, aed_point end, const RECT* rect) {
  aed_point a = start, b = end;
  // Each round halves the segment, so it ends within the coordinates' bits.
  while (true) {
    const int ca = outcode(a, *rect), cb = outcode(b, *rect);
    if (ca == 0 || cb == 0) return 1;
    // Both ends lie beyond the same side, so the whole segment does.
    if ((ca & cb) != 0) return 0;
    // The sum is formed in 64 bits, as two large 32-bit coordinates could overflow.
    const aed_point m{static_cast<std::int32_t>((static_cast<long long>(a.x) + b.x) / 2),
                      static_cast<std::int32_t>((static_cast<long long>(a.y) + b.y) / 2)};
    // Ends such as 5 and 6 have the midpoint 5, so the segment cannot be halved further; without
    // this test the loop would not end.
    if ((m.x == a.x && m.y == a.y) || (m.x == b.x && m.y == b.y)) return 0;
    const int cm = outcode(m, *rect);
    if (cm == 0) return 1;
    // When m shares a side with a, the half from a to m is outside. Otherwise m shares one with b,
    // since a point between the ends can only be beyond a side that one of them is beyond. For the
    // rectangle 0 to 10, (-10, 4) and (4, -10) give m (-3, -3), and the next round answers 0.
    if ((cm & ca) != 0)
      a = m;  // the answer is that of the second end to m
    else
      b = m;
  }
}

int aed_pin_outline(int side, int name_type, const RECT& r, POINT d, POINT* points) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  const int mx = L + (R - L) / 2, my = T + (B - T) / 2;
  auto put = [&](std::initializer_list<POINT> list) {
    int n = 0;
    for (const POINT& p : list) points[n++] = p;
    return n;
  };
  const bool across = side == 3 || side == 4;  // left or right side
  const bool along = side == 1 || side == 2;   // top or bottom side
  const bool in = name_type == AEDE_INPUT_NAME, out = name_type == AEDE_OUTPUT_NAME;
  if (across) {
    // An input on the left and an output on the right both have their tip on the right edge. With
    // L 0, T 0, R 20, B 10 and d.x 3 the corners are (0,0), (0,10), (17,10), (20,5), (17,0).
    if ((side == 3 && in) || (side == 4 && out))
      return put({{L, T}, {L, B}, {R - d.x, B}, {R, my}, {R - d.x, T}});
    if ((side == 3 && out) || (side == 4 && in))
      return put({{L + d.x, T}, {L, my}, {L + d.x, B}, {R, B}, {R, T}});
    if (name_type == AEDE_BIDIR_NAME)
      return put({{L + d.x, T}, {L, my}, {L + d.x, B}, {R - d.x, B}, {R, my}, {R - d.x, T}});
  } else if (along) {
    if ((side == 1 && out) || (side == 2 && in)) return put({{mx, T}, {L, T + d.y}, {L, B}, {R, B}, {R, T + d.y}});
    if ((side == 1 && in) || (side == 2 && out)) return put({{L, T}, {L, B - d.y}, {mx, B}, {R, B - d.y}, {R, T}});
    if (name_type == AEDE_BIDIR_NAME)
      return put({{mx, T}, {L, T + d.y}, {L, B - d.y}, {mx, B}, {R, B - d.y}, {R, T + d.y}});
  }
  // A pin on no side, or with a name of no listed type, stays a plain rectangle.
  return put({{L, T}, {L, B}, {R, B}, {R, T}});
}

void aed_get_pin_dimensions(aed_display* d, AEDS_OBJECT* pin, const RECT* rect, POINT* points, int* count) {
  // Two logical units are mapped to pixels, so the depth of the tip follows the zoom.
  POINT step{2, 2};
  aed_map_logical_to_physical_pt(d, 0, &step);
  aed_name* name = aed_object_get_next_assignment(pin, nullptr);
  // Only the first assigned name counts, with -1 passed when there is none. Without a database the
  // side is 0, which gives the plain rectangle.
  const int side = d->db_id != nullptr ? aed_obj_get_pin_pos(d->db_id, pin) : 0;
  *count = aed_pin_outline(side, name != nullptr ? name->type : -1, *rect, step, points);
}
