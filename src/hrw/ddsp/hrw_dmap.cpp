// Mapping between the layout's logical units and a window's or a printer's
// pixels through a zoom level and a reference point (the logical point at
// the window's top-left corner), the choice of the level that fits the tree,
// zooming, the window's logical size and the recorded mouse pointer.
//
// Every scaling divides by the display's own rounding rule.  Levels above
// the table's last keep halving the factor; a fit never goes beyond
// HRW_ZOOM_MAX, so the factor's denominator always fits its 32 bits, and an
// empty window or tree never divides by zero.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "genlib/ge_cfg.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"

namespace {

// A multiple of every denominator in the scale table, so the table's factors become whole numbers
// that can be compared directly: 648, 486, 405, 324 and 216 for levels 1 to 5.
constexpr std::uint32_t kCommonDenominator = 486;  // 3 x 1 x 6 x 3 x 9
// Keeps pixel positions within the range of signed 16-bit coordinates.
constexpr std::int32_t kCoordinateLimit = 32000;
constexpr const char* kSection = "Hierarchy";

struct scale_row {
  std::uint32_t numerator;
  std::uint32_t denominator;
  std::uint32_t over_common;  // numerator x 486 / denominator, computed at init
  std::uint32_t common;
};

// Pixels per logical unit: level 1 enlarges by 4/3, level 2 is one to one, and level 5 shrinks to
// 4/9. The last two columns are filled by hrw_d_map_init.
scale_row hrw_scale_table[HRW_ZOOM_TABLE_LAST + 1] = {
    {0, 1, 0, 0}, {4, 3, 0, 0}, {1, 1, 0, 0}, {5, 6, 0, 0}, {2, 3, 0, 0}, {4, 9, 0, 0},
};

struct factor {
  std::uint32_t numerator;
  std::uint32_t denominator;
};

int clamp_level(int level) { return std::clamp(level, 1, HRW_ZOOM_MAX); }

// The scale factor of a level; the instance keeps the one last computed
// (every conversion needs it), and levels above the table halve it per step.
factor level_factor(hrw_dsp_info* d, int level) {
  level = clamp_level(level);
  if (level <= HRW_ZOOM_TABLE_LAST) {
    const scale_row& row = hrw_scale_table[level];
    d->scale_numerator = static_cast<std::int32_t>(row.numerator);
    d->scale_denominator = static_cast<std::int32_t>(row.denominator);
  } else {
    d->scale_numerator = 4;
    // Each step doubles the denominator: level 6 gives 4/18 and level 7 gives 4/36.
    d->scale_denominator = 9 << (level - HRW_ZOOM_TABLE_LAST);
  }
  return {static_cast<std::uint32_t>(d->scale_numerator), static_cast<std::uint32_t>(d->scale_denominator)};
}

// The level belongs to the root of the active tree, not to the instance, so all instances convert
// at the same level.
factor current_factor(hrw_dsp_info* d) { return level_factor(d, hrw_d_map_get_zoom_level()); }

// value x times / by with the rounding rule: the quotient goes up when the
// rest reaches half the divisor (rounded down), or one more for 1 and 3.
std::uint64_t divide64(std::uint64_t n, std::uint64_t by) {
  if (by == 0) return 0;
  const std::uint64_t q = n / by, r = n % by;
  std::uint64_t t = by / 2;
  // For a divisor of 1 the half is 0, and without this step even an exact quotient would go up.
  // For 3 the threshold becomes 2, so 4/3 gives 1 and 5/3 gives 2. For 5 it stays 2, so 7/5
  // already gives 2.
  if (by % 2 >= by / 2) ++t;
  return r >= t ? q + 1 : q;
}

// Multiplies in 64 bits before dividing, so no precision is lost early, and caps the result at the
// largest signed 32-bit value so that callers can cast and negate it.
std::uint32_t scale(std::uint64_t value, std::uint64_t times, std::uint64_t by) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(divide64(value * times, by), 0x7FFFFFFFu));
}

// Scales the distance from the reference point and gives it back its sign. With reference 100 at
// level 3 (5/6), logical 250 becomes pixel 125 and logical 40 becomes pixel -50.
std::int32_t to_phy_axis(std::int32_t v, std::int32_t reference, factor f, std::int32_t extent) {
  if (v < reference) {
    const std::uint32_t p = scale(static_cast<std::uint32_t>(reference - v), f.numerator, f.denominator);
    return -static_cast<std::int32_t>(std::min<std::uint32_t>(p, kCoordinateLimit));
  }
  const std::uint32_t p = scale(static_cast<std::uint32_t>(v - reference), f.numerator, f.denominator);
  // The far side is capped only when the point lies beyond both the window's extent and the limit;
  // the near side above is capped at the limit alone.
  if (p > static_cast<std::uint32_t>(std::max(extent, 0)) && p > static_cast<std::uint32_t>(kCoordinateLimit))
    return kCoordinateLimit;
  return static_cast<std::int32_t>(p);
}

// The inverse of to_phy_axis with numerator and denominator swapped: pixel 125 with reference 100
// at 5/6 gives 250. Rounding makes the round trip inexact at small scales: at 4/9, logical 1
// becomes pixel 1, which comes back as logical 2.
std::int32_t to_log_axis(std::int32_t p, std::int32_t reference, factor f) {
  if (p < 0) return reference - static_cast<std::int32_t>(scale(static_cast<std::uint32_t>(-p), f.denominator, f.numerator));
  return reference + static_cast<std::int32_t>(scale(static_cast<std::uint32_t>(p), f.denominator, f.numerator));
}

// A missing key counts as not equal, so the caller's other choice acts as the default; case is
// ignored.
bool ini_is(const char* key, const char* value) {
  const char* text = ge_get_app_cfg(kSection, key);
  return text != nullptr && strcasecmp(text, value) == 0;
}

hdb_inode* root_or_none() { return hrw_d_active_root(); }

}  // namespace

// Must run before hrw_d_map_calc_fit_zoom is used: while over_common is still 0, a tree that is
// too large would be given the normal level.
void hrw_d_map_init() {
  for (int level = 1; level <= HRW_ZOOM_TABLE_LAST; ++level) {
    scale_row& row = hrw_scale_table[level];
    row.over_common = row.numerator * kCommonDenominator / row.denominator;
    row.common = kCommonDenominator;
  }
}

// Plain division by the display's rounding rule; a divisor of 0 gives 0.
std::uint32_t hrw_d_map_divide(std::uint32_t dividend, std::uint32_t divisor) { return scale(dividend, 1, divisor); }

// A window loads its orientation and autofit from the settings and starts at the normal zoom
// level. Any other kind keeps what it copied from its source and takes the tree's size as its
// extent.
void hrw_d_map_init_inst(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  if (d->kind == HRW_DSP_WINDOW) {
    d->orientation = ini_is("HRW_ORIENTATION", "VERT") ? HRW_VERTICAL : HRW_HORIZONTAL;
    d->vbar_width = d->hbar_height = 0;
    d->autofit = ini_is("HRW_AUTOFIT", "ON") ? 1 : 0;
    hrw_d_scrl_set_hscroll_bar(id);
    hrw_d_scrl_set_vscroll_bar(id);
    RECT client{};
    if (d->window != nullptr) GetClientRect(d->window, &client);
    // The client size in pixels is taken as the logical size without scaling, which fits the
    // normal level set below.
    d->win_log_width = static_cast<std::uint32_t>(std::max<LONG>(0, client.right - client.left));
    d->win_log_height = static_cast<std::uint32_t>(std::max<LONG>(0, client.bottom - client.top));
    if (d->device_context != nullptr) SetMapMode(d->device_context, MM_TEXT);
    hrw_d_map_set_zoom_level(id, HRW_ZOOM_NORMAL);
    return;
  }
  d->win_phy_width = static_cast<std::int32_t>(std::min<std::uint32_t>(d->tree_width, kCoordinateLimit));
  d->win_phy_height = static_cast<std::int32_t>(std::min<std::uint32_t>(d->tree_height, kCoordinateLimit));
  // This mode lets the logical and device extents be chosen freely for output that is not drawn
  // pixel by pixel.
  if (d->device_context != nullptr) SetMapMode(d->device_context, MM_ANISOTROPIC);
}

// Runs for each deleted instance, so the one deleted last decides which orientation and autofit
// are stored.
void hrw_d_map_end_inst(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  ge_put_app_cfg(kSection, "HRW_ORIENTATION", d->orientation == HRW_VERTICAL ? "VERT" : "HORIZ");
  ge_put_app_cfg(kSection, "HRW_AUTOFIT", d->autofit ? "ON" : "OFF");
}

// Both the level and the reference point come from the active root; without a project the normal
// level and the origin are used. An invalid id gives the point 0, 0.
POINT hrw_d_map_log_to_phy(std::uint16_t id, POINT logical) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return POINT{0, 0};
  const factor f = current_factor(d);
  POINT reference{0, 0};
  hrw_d_map_get_refer_pt(&reference);
  return POINT{to_phy_axis(logical.x, reference.x, f, d->win_phy_width),
               to_phy_axis(logical.y, reference.y, f, d->win_phy_height)};
}

// Converts the two corners rather than a corner and a size, so rectangles that share a logical
// edge also share the pixel edge after rounding.
RECT hrw_d_map_log_to_phy_rect(std::uint16_t id, const hrw_log_rect& logical) {
  const POINT a = hrw_d_map_log_to_phy(id, POINT{logical.left, logical.top});
  const POINT b = hrw_d_map_log_to_phy(id, POINT{logical.right, logical.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

POINT hrw_d_map_phy_to_log(std::uint16_t id, POINT physical) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return POINT{0, 0};
  const factor f = current_factor(d);
  POINT reference{0, 0};
  hrw_d_map_get_refer_pt(&reference);
  return POINT{to_log_axis(physical.x, reference.x, f), to_log_axis(physical.y, reference.y, f)};
}

hrw_log_rect hrw_d_map_phy_to_log_rect(std::uint16_t id, const RECT& physical) {
  const POINT a = hrw_d_map_phy_to_log(id, POINT{physical.left, physical.top});
  const POINT b = hrw_d_map_phy_to_log(id, POINT{physical.right, physical.bottom});
  // The two x values come first here and then the two y values, unlike the order in RECT.
  return hrw_log_rect{a.x, b.x, a.y, b.y};
}

// Scales a length without the reference point. The magnitude is rounded and the sign put back, so
// 5 and -5 at 2/3 give 3 and -3.
std::int32_t hrw_d_map_log_to_phy_len(std::uint16_t id, std::int32_t length) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return 0;
  const factor f = current_factor(d);
  const std::uint32_t p = scale(static_cast<std::uint32_t>(std::abs(length)), f.numerator, f.denominator);
  return length < 0 ? -static_cast<std::int32_t>(p) : static_cast<std::int32_t>(p);
}

std::int32_t hrw_d_map_phy_to_log_len(std::uint16_t id, std::int32_t length) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return 0;
  const factor f = current_factor(d);
  const std::uint32_t v = scale(static_cast<std::uint32_t>(std::abs(length)), f.denominator, f.numerator);
  return length < 0 ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
}

// Clamps the stored value, so callers get a usable level whatever the root holds.
int hrw_d_map_get_zoom_level() {
  hdb_inode* root = root_or_none();
  return root != nullptr ? clamp_level(hrw_b_inod_get_zoom_level(root)) : HRW_ZOOM_NORMAL;
}

// The level is stored in the root, so nothing is kept when no project is loaded. The instance's
// remembered factor is cleared because it belongs to the previous level.
void hrw_d_map_set_zoom_level(std::uint16_t id, int level) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d != nullptr) d->scale_numerator = d->scale_denominator = 0;
  hdb_inode* root = root_or_none();
  if (root != nullptr) hrw_b_inod_set_zoom_level(root, clamp_level(level));
}

void hrw_d_map_get_refer_pt(POINT* point) {
  *point = POINT{0, 0};
  hdb_inode* root = root_or_none();
  if (root != nullptr) hrw_b_inod_get_reference_pt(root, point);
}

void hrw_d_map_set_refer_pt(POINT point) {
  hdb_inode* root = root_or_none();
  if (root != nullptr) hrw_b_inod_set_reference_pt(root, &point);
}

// Finds the level at which a logical length fits into a physical one. A fit never enlarges:
// whatever fits at one to one gets the normal level.
int hrw_d_map_calc_fit_zoom(std::int32_t physical, std::uint32_t logical) {
  if (logical == 0) return HRW_ZOOM_NORMAL;
  const std::uint32_t p = static_cast<std::uint32_t>(std::max(physical, 1));
  // The available scale in units of 1/486: 600 pixels for 1000 units give 291. The loop below then
  // passes 486, 405 and 324 and stops at 216, which is level 5.
  const std::uint64_t f = static_cast<std::uint64_t>(kCommonDenominator) * p / logical;
  if (f >= kCommonDenominator) return HRW_ZOOM_NORMAL;
  if (f < hrw_scale_table[HRW_ZOOM_TABLE_LAST].over_common) {
    // Counts the halvings needed below 4/9. For 200 pixels and 1000 units h is 4000 / 1800 = 2,
    // which has two bits, so the level is 7: its factor 1/9 needs 111 pixels, while level 6 would
    // need 222.
    std::uint64_t h = (4ULL * logical) / (9ULL * p);
    int bits = 0;
    for (; h != 0; h >>= 1) ++bits;
    return clamp_level(HRW_ZOOM_TABLE_LAST + bits);
  }
  for (int level = HRW_ZOOM_NORMAL; level <= HRW_ZOOM_TABLE_LAST; ++level)
    if (hrw_scale_table[level].over_common <= f) return level;
  hrw_d_display_error("hrw_d_map_calc_fit_zoom");
  return HRW_ZOOM_NORMAL;
}

int hrw_d_map_get_fit_zoom_level(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return 0;
  if (d->win_log_width == 0 || d->win_log_height == 0) return hrw_d_map_get_zoom_level();
  // The space taken by the scroll bars is added back, so the fit is measured against the window
  // without them.
  const int across = hrw_d_map_calc_fit_zoom(d->win_phy_width + d->vbar_width, d->tree_width);
  const int down = hrw_d_map_calc_fit_zoom(d->win_phy_height + d->hbar_height, d->tree_height);
  // A higher level is a smaller scale, so the larger of the two fits both directions.
  const int level = std::max(across, down);
  return level == 1 ? HRW_ZOOM_NORMAL : level;
}

// Changes the level while the window keeps its pixel size, so its logical size is rescaled by old
// factor over new factor. From level 2 to level 4 that is 3/2, and 600 units become 900. Returns 1
// when the view changed and 0 otherwise.
int hrw_d_map_zoom(std::uint16_t id, int level) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return 0;
  level = clamp_level(level);
  const int old_level = hrw_d_map_get_zoom_level();
  const factor old_factor = level_factor(d, old_level);
  // Old_factor is a copy, so the instance's remembered factor can be replaced here while both are
  // needed.
  d->scale_numerator = d->scale_denominator = 0;
  const factor new_factor = level_factor(d, level);
  const std::uint64_t times = static_cast<std::uint64_t>(old_factor.numerator) * new_factor.denominator;
  const std::uint64_t by = static_cast<std::uint64_t>(old_factor.denominator) * new_factor.numerator;
  auto rescale = [&](std::uint64_t v) { return scale(v, times, by); };
  const std::uint32_t width = rescale(d->win_log_width);
  const std::uint32_t height = rescale(d->win_log_height);
  // Nothing changes when the level stays the same or the window is empty; the new level is then
  // not stored, and the factor remembered for it is cleared.
  if (width == d->win_log_width && height == d->win_log_height) {
    d->scale_numerator = d->scale_denominator = 0;
    return 0;
  }
  d->win_log_width = width;
  d->win_log_height = height;
  d->ptr_log_x = static_cast<std::int32_t>(rescale(static_cast<std::uint32_t>(std::max(d->ptr_log_x, 0))));
  d->ptr_log_y = static_cast<std::int32_t>(rescale(static_cast<std::uint32_t>(std::max(d->ptr_log_y, 0))));
  POINT reference{0, 0};
  hrw_d_map_get_refer_pt(&reference);
  // A tree narrower or lower than the window is shown from its origin in that direction, since
  // there is nothing to scroll to.
  if (d->tree_width < d->win_log_width) reference.x = 0;
  if (d->tree_height < d->win_log_height) reference.y = 0;
  hrw_d_map_set_refer_pt(reference);
  hrw_d_map_set_zoom_level(id, level);
  return 1;
}

// Takes the size packed as width in the low word and height in the high word, as WM_SIZE delivers
// it. Id 0 is ignored silently, where the lookup would report an error.
void hrw_d_map_set_log_win_size(std::uint16_t id, LPARAM size) {
  if (id == 0) return;
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  d->win_phy_width = LOWORD(size);
  d->win_phy_height = HIWORD(size);
  // The logical size has to be renewed before the view is repositioned, because that step compares
  // it with the tree's size.
  d->win_log_width = static_cast<std::uint32_t>(hrw_d_map_phy_to_log_len(id, d->win_phy_width));
  d->win_log_height = static_cast<std::uint32_t>(hrw_d_map_phy_to_log_len(id, d->win_phy_height));
  hrw_d_map_view_reposition(id);
  hrw_d_scrl_set_hscroll_bar(id);
  hrw_d_scrl_set_vscroll_bar(id);
}

void hrw_d_map_view_reposition(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  POINT reference{0, 0};
  hrw_d_map_get_refer_pt(&reference);
  if (d->tree_width < d->win_log_width) reference.x = 0;
  if (d->tree_height < d->win_log_height) reference.y = 0;
  hrw_d_map_set_refer_pt(reference);
}

// After a collapse or expansion has moved the button, shifts the view to bring it back under the
// pointer. With the button now at 300, the pointer at 250 and the reference at 100, the reference
// becomes 150 and the button is again 150 units from the corner.
void hrw_d_map_view_translate(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || d->collapse_target == nullptr) return;
  const hrw_log_rect button = hrw_d_button_rect(d->collapse_target);
  if (hrw_d_point_in(button, d->ptr_log_x, d->ptr_log_y)) return;
  POINT reference{0, 0};
  hrw_d_map_get_refer_pt(&reference);
  // A direction that stands at its origin is not moved, and the result never goes below 0.
  if (reference.x != 0) reference.x = std::max<LONG>(0, reference.x + button.left - d->ptr_log_x);
  if (reference.y != 0) reference.y = std::max<LONG>(0, reference.y + button.top - d->ptr_log_y);
  hrw_d_map_set_refer_pt(reference);
}

void hrw_d_map_set_ptr(std::uint16_t id, LPARAM position, UINT mode) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  // The words are read as signed, since a captured mouse reports negative positions to the left of
  // or above the window.
  const auto x = static_cast<std::int16_t>(LOWORD(position));
  const auto y = static_cast<std::int16_t>(HIWORD(position));
  // The extent itself is allowed, not just the last pixel, so that the tests for the right and
  // bottom edges below can be met.
  d->ptr_phy_x = std::clamp<std::int32_t>(x, 0, std::max(d->win_phy_width, 0));
  d->ptr_phy_y = std::clamp<std::int32_t>(y, 0, std::max(d->win_phy_height, 0));
  const POINT logical = hrw_d_map_phy_to_log(id, POINT{d->ptr_phy_x, d->ptr_phy_y});
  d->ptr_log_x = logical.x;
  d->ptr_log_y = logical.y;
  // On a timer tick, a pointer held at or beyond an edge scrolls one step in that direction, so
  // dragging goes on without mouse movement. A direction in which the tree fits the window is
  // skipped.
  if (mode == WM_TIMER) {
    POINT reference{0, 0};
    hrw_d_map_get_refer_pt(&reference);
    if (d->tree_width > d->win_log_width) {
      if (d->ptr_log_x <= reference.x) hrw_d_scrl_generic(id, 3, 1);
      else if (d->ptr_log_x >= reference.x + static_cast<std::int32_t>(d->win_log_width)) hrw_d_scrl_generic(id, 4, 1);
    }
    if (d->tree_height > d->win_log_height) {
      if (d->ptr_log_y <= reference.y) hrw_d_scrl_generic(id, 1, 1);
      else if (d->ptr_log_y >= reference.y + static_cast<std::int32_t>(d->win_log_height)) hrw_d_scrl_generic(id, 2, 1);
    }
  }
  hrw_d_scrl_check_scroll(id, static_cast<int>(mode));
}

// Logical sizes do not depend on the zoom level; they are packed as width in the low word and
// height in the high word, so names give 9 | 12 << 16.
std::uint32_t hrw_d_map_get_log_font_size(int kind) {
  if (kind == 1) return HRW_NAME_CHAR_WIDTH | HRW_NAME_CHAR_HEIGHT << 16;
  if (kind == 2) return HRW_EXT_CHAR_WIDTH | HRW_EXT_CHAR_HEIGHT << 16;
  hrw_d_display_error("hrw_d_font_get_size");
  return 0;
}

std::uint32_t hrw_d_map_get_log_pic_bmap_size() { return HRW_PIC_BMAP_WIDTH | HRW_PIC_BMAP_HEIGHT << 16; }

std::uint32_t hrw_d_map_get_log_button_size() { return HRW_BUTTON_SIZE | HRW_BUTTON_SIZE << 16; }
