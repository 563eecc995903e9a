// Client rectangles of the picture's items (units, LABs, macrocells, pins and
// dedicated inputs) in one view, and the rows and columns that a client
// rectangle touches.  A rectangle's far edge is its near edge plus the
// converted length, so that items keep their size wherever they lie.

#include <algorithm>

#include "fed/fed_internal.h"

namespace {

// One axis of a unit: the margin before the core, a unit of the core, or
// the margin after it.
void fed_unit_span(int index, int count, int unit, int core, int pict, int origin, LONG* lo, LONG* hi) {
  const int w = fed_io_bond_wire_gap;
  // With a margin of 10, a unit of 100 and 4 units, index -1 covers picture positions 0 to 10,
  // index 2 starts at 210, and index 4 is the margin after the core.
  if (index < 0) {
    *lo = fed_p(0, origin);
    *hi = fed_p(w, origin);
  } else if (index < count) {
    *lo = fed_p(w + index * unit, origin);
    *hi = *lo + fed_l(unit);
  } else {
    *lo = fed_p(w + core, origin);
    *hi = fed_p(pict, origin);
  }
}

void fed_set_wire(int* wx, int* wy, LONG x, LONG y) {
  // Callers that need only the rectangle pass null for the wire point.
  if (wx != nullptr) *wx = static_cast<int>(x);
  if (wy != nullptr) *wy = static_cast<int>(y);
}

// First and last unit that a client span touches along one axis.
void fed_unit_range(int lo, int hi, int origin, int unit, int count, int* first, int* last) {
  // Converts client pixels back to picture units. With fed_scale 2, origin 0, margin 10, unit 100
  // and 4 units, the span 150 to 250 gives first 1 and last 3: the end is rounded up. The limits
  // keep first at 0 or more and last below count, so a span outside the core can give first above
  // last, an empty range.
  const int w = fed_io_bond_wire_gap;
  *first = std::max((((lo - 1) * 2) / fed_scale + origin - w) / unit, 0);
  *last = std::min(((((hi + fed_scale / 2 - 1) * 2) / fed_scale) + origin + unit - w - 1) / unit, count - 1);
}

}  // namespace

void fed_get_unit_rect(int view, int row, int col, RECT* rect) {
  // A row or column of -1, or one equal to the count, selects the margin, so corners and edges are
  // addressed like units.
  fed_unit_span(row, fed_num_rows, fed_unit_y, fed_core_y, fed_pict_y, fed_y0[view], &rect->top, &rect->bottom);
  fed_unit_span(col, fed_num_cols, fed_unit_x, fed_core_x, fed_pict_x, fed_x0[view], &rect->left, &rect->right);
}

void fed_get_lab_rect(int view, int row, int col, RECT* rect) {
  const int w = fed_io_bond_wire_gap;
  rect->left = fed_p(col * fed_unit_x + fed_gv_to_lab_left + w, fed_x0[view]);
  rect->right = rect->left + fed_l(fed_lab_x);
  rect->top = fed_p(row * fed_unit_y + fed_gh_y + fed_gh_to_lab + w, fed_y0[view]);
  rect->bottom = rect->top + fed_l(fed_lab_y + fed_lab_border);
}

void fed_get_mc_rect(int view, int row, int col, int index, RECT* rect) {
  const int w = fed_io_bond_wire_gap;
  rect->left = fed_p(col * fed_unit_x + fed_gv_to_lab_left + fed_lab_border + w, fed_x0[view]);
  rect->right = rect->left + fed_l(fed_mc_x);
  const int base =
      fed_p(row * fed_unit_y + fed_gh_y + fed_gh_to_lab + fed_lab_border + fed_mc_space_y / 2 + w, fed_y0[view]);
  // The pitch is converted once and then multiplied, so neighbouring macrocells are equally far
  // apart at any scale.
  rect->top = base + index * fed_l(fed_mc_y + fed_mc_space_y);
  rect->bottom = rect->top + fed_l(fed_mc_y);
}

void fed_get_gv_pin_rect(int view, int col, int pin, RECT* rect, int* wx, int* wy) {
  const int s = fed_io_short_side, g = fed_io_space, l = fed_io_long_side;
  const int n = fed_num_io_per_gv;
  // Pins are spread around the right boundary of the column. With n = 6, s = 10 and g = 4,
  // relative index 0 lies 42 to the left of it and index 3 starts exactly on it.
  rect->left = fed_p((col + 1) * fed_unit_x + fed_io_bond_wire_gap, fed_x0[view]) +
               fed_l((fed_gv_rel_ind_from_io_ind(pin) - (n + 1) / 2) * (s + g));
  rect->right = rect->left + fed_l(s);
  const bool bottom_end = fed_gv_t_b_end_from_io_ind(pin) == 1;
  rect->top = fed_p(bottom_end ? fed_pict_y - l - g : g, fed_y0[view]);
  rect->bottom = rect->top + fed_l(l);
  // The wire meets the pin at the middle of its short side, on the edge that faces the core.
  fed_set_wire(wx, wy, rect->left + ((s / 2) * fed_scale) / 2, bottom_end ? rect->top : rect->bottom);
}

void fed_get_gh_pin_rect(int view, int row, int pin, RECT* rect, int* wx, int* wy) {
  const int s = fed_io_short_side, g = fed_io_space, l = fed_io_long_side;
  // The pins of a row form four groups, two ends by two sides, and q is a quarter of them rounded
  // up: 10 pins give q = 3.
  const int q = (fed_num_io_per_gh + 3) / 4;
  const int w = fed_io_bond_wire_gap;
  const int base = fed_gh_a_b_end_from_io_ind(pin) == 1
                       ? fed_p((row + 1) * fed_unit_y + w - fed_gh_space_y / 2 - fed_gh_y - q * (s + g), fed_y0[view])
                       : fed_p(row * fed_unit_y + fed_gh_space_y / 2 + w, fed_y0[view]);
  // The relative index starts again in each group: with q = 3, index 4 takes slot 1.
  rect->top = base + fed_l(s) + fed_l((fed_gh_rel_ind_from_io_ind(pin) % q) * (s + g));
  rect->bottom = rect->top + fed_l(s);
  const bool right_end = fed_gh_l_r_end_from_io_ind(pin) == 1;
  rect->left = fed_p(right_end ? fed_pict_x - l - g : g, fed_x0[view]);
  rect->right = rect->left + fed_l(l);
  fed_set_wire(wx, wy, right_end ? rect->left : rect->right, rect->top + ((s / 2) * fed_scale) / 2);
}

void fed_get_pin_rect(int view, int row, int col, int pin, RECT* rect, int* wx, int* wy) {
  // The column is tested first, so a valid column means a column pin whatever the row is. If no
  // branch applies, the rectangle and wire point are left untouched, so callers should initialise
  // them.
  if (col >= 0 && col < fed_num_cols) {
    fed_get_gv_pin_rect(view, col, pin, rect, wx, wy);
  } else if (row >= 0 && row < fed_num_rows) {
    fed_get_gh_pin_rect(view, row, pin, rect, wx, wy);
  } else if (row < 0 && col < 0) {
    int x = 0, y = 0;
    // A dedicated input borrows its height and size from a column pin and is then moved sideways.
    // With g = 4 and s = 10, input 3 starts at picture position 46, and the wire point moves by
    // the same distance.
    fed_get_gv_pin_rect(view, -1, 0, rect, &x, &y);
    const int s = fed_io_short_side, g = fed_io_space;
    const LONG dx = fed_p(g + pin * (s + g), fed_x0[view]) - rect->left;
    rect->left += dx;
    rect->right += dx;
    fed_set_wire(wx, wy, x + dx, y);
  }
}

void fed_get_selected_rect(int view, int row, int col, int index, bool is_mc, RECT* rect) {
  if (is_mc) {
    fed_get_mc_rect(view, row, col, index, rect);
    // A macrocell gives up its last pixel row and column before the frame is grown by the pen
    // width; pins keep their full size.
    rect->right -= 1;
    rect->bottom -= 1;
  } else {
    fed_get_pin_rect(view, row, col, index, rect, nullptr, nullptr);
  }
  InflateRect(rect, fed_select_pen0_width, fed_select_pen0_width);
}

void fed_get_row_range(int view, const RECT& rect, int* first, int* last) {
  fed_unit_range(static_cast<int>(rect.top), static_cast<int>(rect.bottom), fed_y0[view], fed_unit_y, fed_num_rows,
                 first, last);
}

void fed_get_col_range(int view, const RECT& rect, int* first, int* last) {
  fed_unit_range(static_cast<int>(rect.left), static_cast<int>(rect.right), fed_x0[view], fed_unit_x, fed_num_cols,
                 first, last);
}

void fed_interpolate_rect(const RECT& from, const RECT& to, RECT* out, int step, int steps) {
  // Multiplying before dividing makes the last step land exactly on the target. From 10 to 20 in 4
  // steps, step 1 gives 12. steps must not be 0.
  out->left = from.left + ((to.left - from.left) * step) / steps;
  out->top = from.top + ((to.top - from.top) * step) / steps;
  out->right = from.right + ((to.right - from.right) * step) / steps;
  out->bottom = from.bottom + ((to.bottom - from.bottom) * step) / steps;
}

namespace {

// The right and bottom edges do not belong to the rectangle, so touching rectangles never both
// hold a point.
bool fed_in_rect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The first pin of a kind whose grown rectangle holds the point.
bool fed_hit_pin(int view, int row, int col, int count, int x, int y, fed_hit* hit) {
  // Half the gap, rounded up, is added on each side so that a click between two pins still finds
  // one. Where grown rectangles overlap, the lower index wins.
  const int slack = ((fed_io_space + 1) / 2) * fed_scale / 2;
  for (int i = 0; i < count; ++i) {
    RECT r{};
    fed_get_pin_rect(view, row, col, i, &r, nullptr, nullptr);
    InflateRect(&r, slack, slack);
    if (!fed_in_rect(r, x, y)) continue;
    hit->index = i;
    hit->is_pin = true;
    return true;
  }
  return false;
}

}  // namespace

fed_hit fed_hit_test(int view, int x, int y) {
  fed_hit hit{};
  const int ux = x * 2 / fed_scale + fed_x0[view] - fed_io_bond_wire_gap;
  const int uy = y * 2 / fed_scale + fed_y0[view] - fed_io_bond_wire_gap;
  // The sign is tested before dividing because integer division rounds toward zero: -5 / 100 would
  // give column 0 instead of the margin.
  hit.col = ux < 0 ? -1 : ux / fed_unit_x;
  hit.row = uy < 0 ? -1 : uy / fed_unit_y;
  const bool row_in = hit.row >= 0 && hit.row < fed_num_rows, col_in = hit.col >= 0 && hit.col < fed_num_cols;
  if (row_in && col_in) {
    const int slack = (fed_mc_space_y / 2) * fed_scale / 2;
    for (int i = 0; i < fed_num_mc_per_lab; ++i) {
      RECT r{};
      fed_get_mc_rect(view, hit.row, hit.col, i, &r);
      InflateRect(&r, slack, slack);
      if (!fed_in_rect(r, x, y)) continue;
      hit.index = i;
      hit.is_mc = true;
      return hit;
    }
    // A point inside a unit but on no macrocell still returns its row and column, without is_mc
    // being set.
    return hit;
  }
  // Outside the core the margin decides the kind: above or below it column pins are tried, beside
  // it row pins, and in the top left corner the dedicated inputs.
  if (!row_in && hit.col >= 0) {
    fed_hit_pin(view, hit.row, hit.col, fed_num_io_per_gv, x, y, &hit);
  } else if (!col_in && hit.row >= 0) {
    fed_hit_pin(view, hit.row, hit.col, fed_num_io_per_gh, x, y, &hit);
  } else if (hit.row < 0 && hit.col < 0) {
    fed_hit_pin(view, -1, -1, fed_num_inputs, x, y, &hit);
  }
  return hit;
}
