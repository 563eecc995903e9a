// The viewer's mapping: logical units of the model to screen units by the
// zoom-scale table, the fitted ratio of a display, the fonts a text gets,
// the fill of a pin, scroll steps, centring and the zoom steps.

#include <algorithm>
#include <cstdlib>

#include "aedw/aed_db.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_view.h"
#include "mw/mw_windows.h"

// Scales coordinates by a num/den ratio chosen from a display's zoom level. Both mapping
// directions go through aed_map_ratio, which reads this table by level, or fit_num and fit_den at
// the fit level; aed_map_fit_view fills those two. The rect and point functions pass one clamp bit
// per edge or axis, so parts of a shape can be held at a smaller scale than the rest. The zoom
// steps walk the same table and leave the fit level only by zooming in.
const aed_ratio aed_scale_info[AED_MAX_ZOOM_LEVEL + 1] = {
    {1, 4}, {1, 2}, {1, 1}, {3, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {1, 1},
};

namespace {

constexpr const char* kUnit = "aedmap";
// Clamped parts stop growing at this table entry, 3/2.
constexpr int kClampLevel = 3;

// Gives a level that can index the table even for a bad display. A null display or a level out of
// range is reported and then replaced by 4, a scale of 2:1, so the mapping carries on with a
// usable ratio.
int checked_level(const aed_display* display) {
  if (display == nullptr) {
    aed_report_assertion_failed("dsp != NULL", kUnit, __LINE__);
    return 4;
  }
  if (display->zoom_level < AED_MIN_ZOOM_LEVEL || display->zoom_level > AED_MAX_ZOOM_LEVEL) {
    aed_report_assertion_failed("dsp->zoom_level >= AED_MIN_ZOOM_LEVEL && dsp->zoom_level <= AED_MAX_ZOOM_LEVEL",
                                kUnit, __LINE__);
    return 4;
  }
  return display->zoom_level;
}

}  // namespace

aed_ratio aed_map_ratio(const aed_display* display, int clamps, int bit) {
  int level = checked_level(display);
  if (level == AED_FIT_ZOOM_LEVEL) {
    aed_ratio fitted{display->fit_num, display->fit_den};
    // A zero in either field would make one of the two mapping directions divide by zero, so an
    // unset fit counts as 1:1.
    if (fitted.num == 0 || fitted.den == 0) fitted = aed_ratio{1, 1};
    return fitted;
  }
  // The clamp is a ceiling, not a fixed scale: at level 6 a clamped value of 100 maps to 150
  // instead of 400, while at level 1 it maps to 50 with or without the clamp. The fit level has
  // returned above and ignores clamps.
  if ((clamps & bit) != 0) level = std::min(level, kClampLevel);
  return aed_scale_info[level];
}

// The product is formed in 64 bits so that a large coordinate cannot overflow before the division,
// which truncates toward zero.
int aed_map_to_physical(const aed_display* display, int clamps, int bit, int value) {
  const aed_ratio r = aed_map_ratio(display, clamps, bit);
  return static_cast<int>(static_cast<long long>(value) * r.num / r.den);
}

// Divides by the ratio aed_map_to_physical multiplies by, but truncation means a round trip need
// not return the start: at 3/2, 5 maps to 7, and 7 maps back to 4.
int aed_map_to_logical(const aed_display* display, int clamps, int bit, int value) {
  const aed_ratio r = aed_map_ratio(display, clamps, bit);
  return static_cast<int>(static_cast<long long>(value) * r.den / r.num);
}

// Works in place. Each edge is mapped under its own clamp bit, so width and height can end up at
// different scales when only some bits are set.
void aed_map_logical_to_physical_rect(const aed_display* display, int clamps, RECT* rect) {
  if (rect == nullptr) return;
  rect->left = aed_map_to_physical(display, clamps, AED_CLAMP_LEFT, rect->left);
  rect->top = aed_map_to_physical(display, clamps, AED_CLAMP_TOP, rect->top);
  rect->right = aed_map_to_physical(display, clamps, AED_CLAMP_RIGHT, rect->right);
  rect->bottom = aed_map_to_physical(display, clamps, AED_CLAMP_BOTTOM, rect->bottom);
}

void aed_map_physical_to_logical_rect(const aed_display* display, int clamps, RECT* rect) {
  if (rect == nullptr) return;
  rect->left = aed_map_to_logical(display, clamps, AED_CLAMP_LEFT, rect->left);
  rect->top = aed_map_to_logical(display, clamps, AED_CLAMP_TOP, rect->top);
  rect->right = aed_map_to_logical(display, clamps, AED_CLAMP_RIGHT, rect->right);
  rect->bottom = aed_map_to_logical(display, clamps, AED_CLAMP_BOTTOM, rect->bottom);
}

void aed_map_logical_to_physical_pt(const aed_display* display, int clamps, POINT* point) {
  if (point == nullptr) return;
  point->x = aed_map_to_physical(display, clamps, AED_CLAMP_X, point->x);
  point->y = aed_map_to_physical(display, clamps, AED_CLAMP_Y, point->y);
}

void aed_map_physical_to_logical_pt(const aed_display* display, int clamps, POINT* point) {
  if (point == nullptr) return;
  point->x = aed_map_to_logical(display, clamps, AED_CLAMP_X, point->x);
  point->y = aed_map_to_logical(display, clamps, AED_CLAMP_Y, point->y);
}

// Picks the clamp bits for the mapping functions by object type. A type not listed gets 0 and so
// grows with the full zoom.
int aed_map_clamps_of_type(int type) {
  switch (type) {
    case AEDE_COLUMN_OBJECT: return AED_CLAMP_VERTICAL;
    case AEDE_ROW_OBJECT: return AED_CLAMP_HORIZONTAL;
    case AEDE_CHIP_OBJECT: return AED_CLAMP_ALL;
    case AEDE_ANY_COLUMN_OBJECT: return AED_CLAMP_ANY_COLUMN;
    case AEDE_ANY_ROW_OBJECT: return AED_CLAMP_HORIZONTAL;
    default: return 0;
  }
}

// --- Fit and fonts ---------------------------------------------------------------------------

int aed_map_fit_ratio(const RECT& view, const RECT& client, aed_ratio* ratio) {
  const long long W = view.right - view.left, H = view.bottom - view.top;
  const long long w = client.right - client.left, h = client.bottom - client.top;
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0 || ratio == nullptr) return -1;
  // The 16-bit ratio keeps its meaning for large extents: both halved together.
  auto store = [&](long long num, long long den) {
    // Halving both sides keeps their quotient nearly the same: 50000/100000 is stored as
    // 25000/50000. The floor of 1 below keeps either side from being stored as zero.
    while (num > 0xFFFF || den > 0xFFFF) {
      num = (num + 1) / 2;
      den = (den + 1) / 2;
    }
    *ratio = aed_ratio{static_cast<std::uint16_t>(std::max(1LL, num)), static_cast<std::uint16_t>(std::max(1LL, den))};
  };
  // Compares h/H with w/W by cross-multiplying, which avoids rounding. For a view of 1000 by 500
  // in a client of 500 by 400, 400000 > 250000, so the width limits and the ratio is 500/1000.
  if (h * W > w * H) {
    store(w, W);
    return 0;
  }
  store(h, H);
  return 1;
}

// Two neighbouring indices share one height, since index / 2 picks the scale. Index 6 at 96 dpi
// takes 3/2 and gives -12; a negative height asks CreateFont for character height rather than cell
// height.
int aed_viewer_font_height(int index, int dpi) {
  const aed_ratio r = aed_scale_info[std::clamp(index / 2, 0, AED_MAX_ZOOM_LEVEL)];
  return -((2 * r.num * dpi) / (24 * r.den));
}

int aed_fitted_font_height(aed_ratio ratio, int dpi) {
  if (ratio.den == 0) return -1;
  const long long q = (static_cast<long long>(ratio.num) * dpi * 2) / (static_cast<long long>(ratio.den) * 62);
  // CreateFont reads a height of 0 as a request for its default size, so a very small fit yields
  // -1 instead.
  return q == 0 ? -1 : static_cast<int>(-q);
}

// Puts the display at the fit level and rebuilds its two fonts. It reads client_rect as stored, so
// that must be current; on failure the display keeps its former level, ratio and fonts.
int aed_map_fit_view(aed_display* display) {
  if (display == nullptr || display->db_id == nullptr) return -1;
  RECT view{};
  aed_get_view_bounding_rect(display->db_id, display->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0, &view);
  aed_ratio ratio{};
  const int result = aed_map_fit_ratio(view, display->client_rect, &ratio);
  if (result < 0) return -1;
  display->zoom_level = AED_FIT_ZOOM_LEVEL;
  display->fit_num = ratio.num;
  display->fit_den = ratio.den;
  HDC info = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const int dpi = info != nullptr ? GetDeviceCaps(info, LOGPIXELSY) : 96;
  if (info != nullptr) DeleteDC(info);
  const int height = aed_fitted_font_height(ratio, dpi);
  for (int i = 0; i < 2; ++i) {
    if (display->fit_fonts[i] != nullptr) DeleteObject(display->fit_fonts[i]);
    // Slot 0 holds the horizontal font and slot 1 the one turned by 90 degrees, the angle being
    // given in tenths of a degree. The previous font of each slot is deleted first, so the handles
    // do not pile up.
    display->fit_fonts[i] = CreateFont(height, 0, i == 0 ? 0 : 900, 0, 400, 0, 0, 0, 0, 3, 2, 1, 0x22, "Arial");
  }
  return result;
}

// Fonts are numbered in pairs per level, horizontal then vertical. Level 6 with the font clamp
// counts as 3, so vertical text gets 2 * 2 + 1 = 5, and a label, taken one pair larger, gets 7.
// The result is -1 for an invalid level and for pin text at level 0, and other negative values are
// raised to 0.
int aed_map_font_index(int zoom_level, int kind, int clamps, int vertical) {
  if (zoom_level < AED_MIN_ZOOM_LEVEL || zoom_level > AED_MAX_ZOOM_LEVEL) return -1;
  if (zoom_level == AED_FIT_ZOOM_LEVEL) clamps = 0;
  if (kind == AED_FONT_PIN_TEXT && zoom_level == 0) return -1;
  const int level = (clamps & AED_CLAMP_FONT) != 0 ? std::min(zoom_level, kClampLevel) : zoom_level;
  int index = 2 * (level - 1) + (vertical == 1 ? 1 : 0);
  if (kind == AED_FONT_LABEL && level != AED_FIT_ZOOM_LEVEL) index += 2;
  return std::max(index, 0);
}

// The first matching test wins, so the name flags outrank the assignments, and those outrank the
// pin type.
int aed_map_get_pin_brush_index(const aed_display* display, AEDS_OBJECT* pin) {
  if (display == nullptr || display->db_id == nullptr || pin == nullptr) return 1;
  const std::uint8_t flags = aed_object_get_assigned_names_flags(pin);
  if ((flags & 1) != 0) return 6;
  if ((flags & 8) != 0 && display->moved_cell_gray) return 3;
  const aed_ddb* db = display->db_id;
  if (aed_obj_has_assignments(db, pin) != 0) {
    if (!aed_db_device_has_row_col(db)) return 9;
    std::uint32_t column = 0, row = 0;
    aed_obj_get_loc(db, pin, &column, &row);
    // Rows and columns count from 1, and the column is tried first. Column 0 with row 3 of 5 gives
    // 8; a location outside both ranges gives 9.
    if (column >= 1 && static_cast<std::int64_t>(column) <= aed_get_num_columns(db)) return 5;
    if (row >= 1 && static_cast<std::int64_t>(row) <= aed_get_num_rows(db)) return 8;
    return 9;
  }
  const int kind = aed_obj_get_pin_type(db, pin);
  return kind == 1 || (kind >= 3 && kind <= 6) ? 2 : 1;
}

// --- Placement and scrolling -------------------------------------------------------------------

SIZE aed_view_screen_size(const aed_display* display) {
  if (display == nullptr || display->db_id == nullptr) return SIZE{0, 0};
  RECT view{};
  aed_get_view_bounding_rect(display->db_id, display->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0, &view);
  // No clamp bits here, so all four edges share one scale.
  aed_map_logical_to_physical_rect(display, 0, &view);
  return SIZE{view.right - view.left, view.bottom - view.top};
}

// An origin at or left of zero means the view is shifted by that much: origin -50, client 400 and
// view 1000 give range 600 and position 50. A positive origin, as centring gives a small view,
// leaves nothing to scroll.
void aed_scroll_state(int has_model, int origin, int client_extent, int view_extent, int* range, int* position) {
  if (has_model && origin <= 0) {
    *range = std::abs(client_extent - view_extent);
    *position = -origin;
  } else {
    *range = 0;
    *position = 0;
  }
}

int aed_scroll_delta(int code, int thumb, int position, int range, int client_extent) {
  constexpr int kLine = 72;
  int d = 0;
  switch (code) {
    case SB_LINEUP: d = -kLine; break;
    case SB_LINEDOWN: d = kLine; break;
    case SB_PAGEUP: d = -std::max(client_extent, kLine); break;
    case SB_PAGEDOWN: d = std::max(client_extent, kLine); break;
    // The thumb is read as an unsigned 16-bit value, so positions above 32767 do not turn
    // negative.
    case SB_THUMBPOSITION: d = static_cast<int>(static_cast<std::uint16_t>(thumb)) - position; break;
    case SB_TOP: d = -position; break;
    case SB_BOTTOM: d = range - position; break;
    default: d = 0; break;
  }
  // Keeps the new position within the range: at position 580 of 600, a line down moves 20 instead
  // of 72. The inner max keeps the upper bound from falling below the lower, which std::clamp
  // requires.
  return std::clamp(d, -position, std::max(range - position, -position));
}

// The result is negative on an axis where the view is larger than the client, which
// aed_scroll_state reads as a scrolled position.
POINT aed_centred_origin(const RECT& client, SIZE view) {
  return POINT{(client.right - client.left - view.cx) / 2, (client.bottom - client.top - view.cy) / 2};
}

void aed_next_zoom_level(aed_display* display, int zoom_state) {
  if (display == nullptr) return;
  if (display->zoom_level == AED_FIT_ZOOM_LEVEL) {
    if (zoom_state != AED_ZOOM_IN) {
      aed_report_assertion_failed("zoom_state == AED_ZOOM_IN", kUnit, __LINE__);
      return;
    }
    // Leaving the fit level picks the first table scale not below the fitted one. A fit of 5/4
    // passes over 1/4, 1/2 and 1/1 and stops at 3/2, level 3. A fit above the whole table takes
    // the last level before the fit one.
    const long long num = display->fit_num, den = display->fit_den;
    for (int i = 0; i < AED_FIT_ZOOM_LEVEL; ++i)
      if (num * aed_scale_info[i].den <= den * aed_scale_info[i].num) {
        display->zoom_level = i;
        return;
      }
    display->zoom_level = AED_FIT_ZOOM_LEVEL - 1;
    return;
  }
  // Plain steps stop just short of the fit level, whose ratio comes from the display and not from
  // the table.
  if (zoom_state == AED_ZOOM_IN)
    display->zoom_level = std::min(display->zoom_level + 1, AED_FIT_ZOOM_LEVEL - 1);
  else
    display->zoom_level = std::max(display->zoom_level - 1, AED_MIN_ZOOM_LEVEL);
}
