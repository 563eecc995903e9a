// Stand-ins for the services of the Floorplan Editor's windows while they
// are not built (weak definitions: theirs replace them, and this file goes
// when they land).  Without a window nothing is drawn, selected or
// scrolled: each stand-in records that it was asked, so that the model's
// callers can be followed.  The segment test is geometry and answers as the
// window code will.

#include <algorithm>
#include <string>
#include <vector>

#include "aedw/aed_dsp.h"

std::vector<std::string>& aed_window_calls() {
  static std::vector<std::string> calls;
  return calls;
}

namespace {

void record(const std::string& call) { aed_window_calls().push_back(call); }

std::string name_of(const AEDS_OBJECT* object) {
  return object != nullptr && object->text != nullptr ? object->text : "-";
}

}  // namespace

__attribute__((weak)) void aed_invalidate_src_objects_rect(aed_display*, aed_name* name) {
  record(std::string("invalidate_src_objects ") + (name != nullptr && name->text != nullptr ? name->text : "-"));
}

__attribute__((weak)) void aed_select_object_in_viewer(int, AEDS_OBJECT* object, int start_new, const char*) {
  record("select_object " + name_of(object) + (start_new ? " new" : " add"));
}

__attribute__((weak)) void aed_clear_selection_in_viewer(int) { record("clear_selection"); }

__attribute__((weak)) void aed_set_menus(aed_display*) { record("set_menus"); }

__attribute__((weak)) void aed_update_selected_asgn_display(aed_display*) { record("update_selected_asgn"); }

__attribute__((weak)) void aed_set_list_vertical_scroll(aed_display*) { record("set_list_vertical_scroll"); }

__attribute__((weak)) void aed_get_physical_bounding_rect(aed_display*, AEDS_OBJECT*, RECT* rect) {
  *rect = RECT{};
}

__attribute__((weak)) void aed_get_selections_bounding_rect(aed_display*, AEDS_OBJECT*, RECT* rect) {
  *rect = RECT{};
}

__attribute__((weak)) void aed_get_visible_lines_bounding_rect(aed_display*, AEDS_OBJECT*, int, RECT* rect) {
  *rect = RECT{};
}

__attribute__((weak)) void aed_get_resource_bounding_rect(int, RECT* rect) {
  if (rect != nullptr) *rect = RECT{};
  record("resource_bounding_rect");
}

__attribute__((weak)) void aed_invalidate_viewer_rect(aed_display*, const RECT*, int) { record("invalidate_viewer"); }

namespace {

// Where a point lies against a rectangle (Cohen-Sutherland codes).
int outcode(double x, double y, const RECT& r) {
  int code = 0;
  if (x < r.left) code |= 1;
  if (x > r.right) code |= 2;
  if (y < r.top) code |= 4;
  if (y > r.bottom) code |= 8;
  return code;
}

}  // namespace

__attribute__((weak)) int aed_line_intersect_rect(aed_point start, aed_point end, const RECT* rect) {
  double x0 = start.x, y0 = start.y, x1 = end.x, y1 = end.y;
  int c0 = outcode(x0, y0, *rect), c1 = outcode(x1, y1, *rect);
  while (true) {
    if ((c0 | c1) == 0) return 1;
    if ((c0 & c1) != 0) return 0;
    const int out = c0 != 0 ? c0 : c1;
    double x = 0, y = 0;
    if (out & 8) {
      x = x0 + (x1 - x0) * (rect->bottom - y0) / (y1 - y0);
      y = rect->bottom;
    } else if (out & 4) {
      x = x0 + (x1 - x0) * (rect->top - y0) / (y1 - y0);
      y = rect->top;
    } else if (out & 2) {
      y = y0 + (y1 - y0) * (rect->right - x0) / (x1 - x0);
      x = rect->right;
    } else {
      y = y0 + (y1 - y0) * (rect->left - x0) / (x1 - x0);
      x = rect->left;
    }
    if (out == c0) {
      x0 = x;
      y0 = y;
      c0 = outcode(x0, y0, *rect);
    } else {
      x1 = x;
      y1 = y;
      c1 = outcode(x1, y1, *rect);
    }
  }
}
