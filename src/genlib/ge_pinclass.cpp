// Pin classes and floorplan view data.
#include "genlib/ge_pinclass.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "genlib/ge_devio.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"

namespace {

// Classifies the package pins of a cached device from their virtual pins' masks and places them in
// the chip view or the LAB view. ge_get_pin_info leads to view_table, which builds a whole table
// on first use: fill_entry takes the class from classify or from the other view's finished table,
// then the coordinate functions set the place. max_pins counts over the LAB table. Tables, LAB
// list and maxima are kept in the device's ddf_wrapper, so later calls read what an earlier one
// stored.
constexpr const char* kUnit = "gepinfo";

// Parts of the installed part list with special floorplan treatment: the
// Slate part whose marked VCC pads are power-down pins (first 8 characters
// of its name), and the three small Barrow parts drawn in the legacy LAB
// layout.
constexpr const char* kPowerDownSlate = "SL2064J6";
constexpr const char* kLegacyBarrow[] = {"BW0610D24", "BW0610J28", "BW0610T32"};

// Shared by ge_get_pin_type and ge_get_input_pin_func, so a pin the first classes as a dedicated
// input passes the second's check.
bool is_ded_input(std::uint32_t m) {
  return (m & GE_VP_INPUT) && (m & GE_VP_DED_INPUT) && !(m & (GE_VP_OUTPUT | GE_VP_NOT_DED | GE_VP_PROG));
}

// The upper bound is inclusive, so number VPNum itself is valid. 0 passes too, although fill_entry
// and ge_equivalent_pin_name take it as no pin.
bool vpin_ok(const ddf* d, int vpin) { return d && d->vp && vpin >= 0 && vpin <= d->hdr.VPNum; }

}  // namespace

// ---- Classes ------------------------------------------------------------------

int ge_get_pin_type(int vpin, ddf_wrapper* entry) {
  GE_DEV_CHECK(vpin_ok(&entry->ddf, vpin), kUnit);
  const ddf_vp& v = entry->ddf.vp[vpin];
  std::uint32_t m = v.mask;
  if (m & GE_VP_INPUT) {
    // The order decides between overlapping masks: an input with its low four bits all set can
    // meet both this test and the mask 9 test, and comes out as I/O.
    if ((m & 7) == 7) return GE_IO_PIN;
    if (is_ded_input(m)) return GE_DED_INPUT_PIN;
    if ((m & 9) == 9 && !(m & GE_VP_DED_INPUT)) return GE_GCLK_PIN;
  } else {
    if (m & GE_VP_PROG) return GE_PROG_PIN;
    // VCC needs the whole mask to be equal, while ground needs just its bit. The programming bit,
    // tested first, outranks both.
    if (m == GE_VP_VCC)
      return v.aux_mask == GE_VP_POWER_DOWN && strncasecmp(entry->part_name, kPowerDownSlate, 8) == 0
                 ? GE_POWER_DOWN_PIN
                 : GE_VCC_PIN;
    if (m & GE_VP_GND) return GE_GND_PIN;
    if (m == 0) return GE_NO_CONNECT_PIN;
  }
  // Inputs that fit none of their three tests also end here. The 0 returned is no pin type.
  ge_dev_reportf(GE_MSG_BAD_PIN_MASK, "Unknown pin mask 0x%X", static_cast<unsigned>(m));
  return 0;
}

int ge_get_input_pin_func(int vpin, const ddf* rec) {
  GE_DEV_CHECK(vpin_ok(rec, vpin), kUnit);
  std::uint32_t mask = rec->vp[vpin].mask;
  GE_DEV_CHECK(is_ded_input(mask), kUnit);
  // Looks at bit 3 and four high bits. Allowed are none of them, bit 3 alone, 0x02000000 with or
  // without bit 3, or one other high bit alone. Other mixes, such as 0x06000000, count as a plain
  // dedicated input.
  switch (mask & 0x4E000008) {
    case 0: case 8: case 0x02000000: case 0x02000008: case 0x04000000: case 0x08000000: case 0x40000000:
      break;
    default:
      return 1;
  }
  // Bit 2 makes the difference between function 5, Clear, and function 6, Global Clear.
  if ((mask & 0x04000001) == 0x04000001 && (mask & 0x04000005) != 0x04000005) return 5;
  if ((mask & 0x04000005) == 0x04000005) return 6;
  // Must precede the next test, whose bits are a subset of these: 0x0200000D would otherwise give
  // 4 instead of 3. Without bit 2, as in 0x02000009, both tests fail and the result is 2.
  if ((mask & 0x0200000D) == 0x0200000D) return 3;
  if ((mask & 0x02000005) == 0x02000005) return 4;
  if ((mask & 0x08000005) == 0x08000005) return 7;
  if ((mask & 9) == 9) return 2;
  return 1;
}

// buf needs 14 bytes, as the longest labels have 13 characters. A class without a label is
// reported and leaves buf as it was, which is why fill_entry passes in an empty string.
char* ge_generate_prog_name(char* buf, int pin_type, int input_func) {
  // Indexed by pin type. Slot 2 is null because dedicated inputs take their label from funcs.
  static const char* const types[] = {nullptr, "Ded. Prog.", nullptr, "VCC", "GND", "Power Down", "No Connect",
                                      nullptr, nullptr, "I/O", "Global CLK"};
  static const char* const funcs[] = {nullptr, "Ded. Input", "Global CLK", "Global OE/CLK", "Global OE",
                                      "Clear", "Global Clear", "Global Preset"};
  const char* text = nullptr;
  if (pin_type == GE_DED_INPUT_PIN)
    text = input_func >= 1 && input_func <= 7 ? funcs[input_func] : nullptr;
  else if (pin_type >= 1 && pin_type <= 10)
    text = types[pin_type];
  if (!text) {
    ge_dev_unexpected(kUnit, __LINE__);
    return buf;
  }
  std::strcpy(buf, text);
  return buf;
}

// ---- Sides and view coordinates -----------------------------------------------------

int ge_get_pin_position(int vpin, const ddf* rec) {
  if (!vpin_ok(rec, vpin) || !ge_ddf_is_array(rec)) return GE_NO_POS;
  const ddf_vp& v = rec->vp[vpin];
  int k = v.periph_index;
  // A column number outranks a row number, and periph_index then picks the side. Each family
  // splits the index its own way: a column pin with index 2 is at the top here but at the bottom
  // in the two families below.
  if (rec->hdr.flags & GE_DDF_BASALT) {
    if (v.col >= 0) return k % 2 == 0 ? GE_TOP_POS : GE_BOTTOM_POS;
    if (v.row >= 0) return k % 2 == 0 ? GE_LEFT_POS : GE_RIGHT_POS;
    return GE_NO_POS;
  }
  if (rec->hdr.flags & GE_DDF_LOOM) {
    if (v.col >= 0) return k < 2 ? GE_TOP_POS : GE_BOTTOM_POS;
    if (v.row >= 0) return k % 2 == 0 ? GE_LEFT_POS : GE_RIGHT_POS;
    return GE_NO_POS;
  }
  if (rec->hdr.flags & GE_DDF_WEAVE) {
    if (v.col >= 0) return k < 2 ? GE_TOP_POS : GE_BOTTOM_POS;
    if (v.row >= 0) return k < 8 ? GE_RIGHT_POS : GE_LEFT_POS;
    return GE_NO_POS;
  }
  ge_dev_unexpected(kUnit, __LINE__);
  return GE_NO_POS;
}

int ge_get_pin_offset(int vpin, const ddf* rec) {
  if (!ge_ddf_is_array(rec)) return -1;
  if (GE_DDF_ROW_COL_ROUTING(rec) && vpin_ok(rec, vpin)) return rec->vp[vpin].pin_offset;
  ge_dev_unexpected(kUnit, __LINE__);
  return 0;
}

// Pins along a side count from 1, which leaves coordinate 0 and width + 1 or height + 1 for the
// edges themselves.
void ge_get_c_vw_pin_coordinates(int pin_index, pin_info* entry, const pkg_geometry* g) {
  int b = pin_index;
  entry->pin_offset = 0;
  entry->lab_id = entry->mc_id = -1;
  switch (g->package_type) {
    case 1:
      GE_DEV_CHECK(g->pins_width == 0, kUnit);
      if (b < g->pins_height) {
        entry->pin_pos = GE_LEFT_POS;
        entry->x_pos = 0;
        entry->y_pos = b + 1;
      } else {
        entry->pin_pos = GE_RIGHT_POS;
        entry->x_pos = g->pins_width + 1;
        // The right side is numbered upwards. With 20 pins a side, index 19 is at y 20 on the
        // left, index 20 at y 20 on the right and index 39 at y 1 on the right.
        entry->y_pos = 2 * g->pins_height - b;
      }
      break;
    case 3: case 6:
      // Also keeps a width of 0 from reaching the divisions below.
      if (g->pins_width != g->pins_height || g->pins_width <= 0) {
        ge_dev_reportf(GE_MSG_BAD_GRID, "Grid package is %d pins wide but %d pins high", g->pins_width, g->pins_height);
        entry->pin_pos = GE_NO_POS;
        entry->x_pos = entry->y_pos = -1;
        break;
      }
      entry->pin_pos = GE_GRID_POS;
      // Grid places count from 0: with a width of 10, index 23 is x 3, y 2.
      entry->x_pos = b % g->pins_width;
      entry->y_pos = b / g->pins_width;
      break;
    default:
      if (b < g->pins_width) {
        entry->pin_pos = GE_TOP_POS;
        entry->x_pos = b + 1;
        entry->y_pos = 0;
      } else if (b < g->pins_width + 2 * g->pins_height) {
        // Left and right pins alternate row by row. With width 30 and height 20, index 30 is left
        // row 1, 31 is right row 1, 69 is right row 20, and 70 starts the bottom side at x 1.
        int d = b - g->pins_width;
        entry->pin_pos = d % 2 == 0 ? GE_LEFT_POS : GE_RIGHT_POS;
        entry->x_pos = d % 2 == 0 ? 0 : g->pins_width + 1;
        entry->y_pos = d / 2 + 1;
      } else {
        entry->pin_pos = GE_BOTTOM_POS;
        entry->y_pos = g->pins_height + 1;
        entry->x_pos = b - g->pins_width - 2 * g->pins_height + 1;
      }
      break;
  }
}

namespace {

void set_markers(pin_info* e, int marker) {
  e->x_pos = e->y_pos = e->lab_id = e->mc_id = marker;
  e->pin_pos = GE_NO_POS;
}

void row_col_lab_coords(int vpin, pin_info* e, ddf_wrapper* w, const pkg_geometry& g) {
  e->lab_id = e->mc_id = -1;
  if (e->pin_type == GE_DED_INPUT_PIN) {
    e->x_pos = e->y_pos = 0;
    e->pin_pos = GE_DEDICATED_POS;
    return;
  }
  if (e->pin_type == GE_PROG_PIN) {
    e->x_pos = e->y_pos = -2;
    e->pin_pos = GE_NO_POS;
    return;
  }
  const ddf_vp& v = w->ddf.vp[vpin];
  e->pin_offset = ge_get_pin_offset(vpin, &w->ddf);
  e->pin_pos = ge_get_pin_position(vpin, &w->ddf);
  // The side fixes one coordinate, and the pin's own column or row, counted from 1, gives the
  // other. Without a side both stay -1.
  e->x_pos = e->y_pos = -1;
  switch (e->pin_pos) {
    case GE_TOP_POS: e->y_pos = 0; break;
    case GE_BOTTOM_POS: e->y_pos = g.lattix_rows + 1; break;
    case GE_LEFT_POS: e->x_pos = 0; break;
    case GE_RIGHT_POS: e->x_pos = g.lattix_cols + 1; break;
    default: ge_dev_unexpected(kUnit, __LINE__); return;
  }
  if (e->pin_pos == GE_TOP_POS || e->pin_pos == GE_BOTTOM_POS)
    e->x_pos = v.col + 1;
  else
    e->y_pos = v.row + 1;
  // Leaves column eab_col free. With 10 columns and eab_col 6, x 5 stays, x 6 becomes 7 and the
  // right edge moves from 11 to 12; right_x in max_pins has to follow the same shift.
  if (g.eab_col != -1 && e->x_pos >= g.eab_col) e->x_pos += 1;
}

void product_term_lab_coords(int vpin, pin_info* e, ddf_wrapper* ddf_list, const pkg_geometry& g) {
  e->x_pos = e->y_pos = -1;
  const ddf_vp& v = ddf_list->ddf.vp[vpin];
  if (e->pin_type == GE_DED_INPUT_PIN) {
    // LAB number 1 holds the dedicated inputs, so the other pins' numbers start at 2 and lab - 2
    // counts from 0.
    GE_DEV_CHECK(ddf_list->ddf.vp[vpin].lab == 1, kUnit);
    e->lab_id = e->mc_id = -2;
    e->pin_pos = GE_DEDICATED_POS;
    return;
  }
  pin_info* lab_pin_info = e;
  lab_pin_info->lab_id = v.lab - 2;
  // Turns a macrocell number that starts at 1 into a place within its LAB: with 16 cells per LAB,
  // number 35 gives 2.
  lab_pin_info->mc_id = (v.mc - 1) % g.num_lcells_per_lab;
  GE_DEV_CHECK(lab_pin_info->mc_id < ddf_list->pkg_geometry->num_lcells_per_lab, kUnit);
  e->pin_pos = e->lab_id < g.num_labs / 2 ? GE_LEFT_POS : GE_RIGHT_POS;
}

}  // namespace

// Coordinates double as markers: -3 for supply and power-down pins, -4 for unconnected ones, -1
// without geometry, and -2 for programming pins on row/column devices. Supply and unconnected pins
// are settled first because they need no geometry.
void ge_get_lab_view_coords(int vpin, pin_info* entry, ddf_wrapper* cached) {
  entry->pin_offset = 0;
  int t = entry->pin_type;
  if (t == GE_VCC_PIN || t == GE_GND_PIN || t == GE_POWER_DOWN_PIN) return set_markers(entry, -3);
  if (t == GE_NO_CONNECT_PIN) return set_markers(entry, -4);
  const pkg_geometry* g = ge_ddf_geometry(cached);
  if (!g) return set_markers(entry, -1);
  if (GE_DDF_ROW_COL_ROUTING(&cached->ddf))
    row_col_lab_coords(vpin, entry, cached, *g);
  else
    product_term_lab_coords(vpin, entry, cached, *g);
}

// ---- Pin tables ------------------------------------------------------------------------

namespace {

void classify(int v, pin_info* e, ddf_wrapper* w) {
  e->pin_type = ge_get_pin_type(v, w);
  // ge_get_input_pin_func raises a check for other classes, so they get 0 without the call.
  e->input_func = e->pin_type == GE_DED_INPUT_PIN ? ge_get_input_pin_func(v, &w->ddf) : 0;
  std::memcpy(e->pin_name, w->ddf.vp[v].pin_name, 4);
  // A name may fill all four bytes and bring no terminator of its own.
  e->pin_name[4] = 0;
  e->periph_index = w->ddf.vp[v].periph_index;
}

void fill_entry(int b, int view, pin_info* e, const pin_info* other, ddf_wrapper* w, const pkg_geometry& g) {
  // 0 means the package pin has no virtual pin. Its entry keeps type 0 and an empty name, which
  // ge_get_pin_info turns into the result 0.
  int v = w->ddf.pkg_pins[b];
  *e = pin_info{};
  if (!v) {
    e->x_pos = e->y_pos = e->lab_id = e->mc_id = -1;
    return;
  }
  // Class, name and function do not depend on the view, so a finished table of the other view
  // spares classifying again. The copied place is overwritten below.
  if (other)
    *e = other[b];
  else
    classify(v, e, w);
  e->view_kind = view == GE_LAB_VIEW ? 0 : (g.package_type == 3 || g.package_type == 6 ? 2 : 1);
  const char* func = ge_ddf_pin_func(&w->ddf, v);
  std::snprintf(e->func_name, sizeof e->func_name, "%s", func ? func : "");
  // The class label stands in for a missing function name, and replaces any function name on VCC
  // pins.
  if (!e->func_name[0] || e->pin_type == GE_VCC_PIN) {
    char label[32] = "";
    ge_generate_prog_name(label, e->pin_type, e->input_func);
    ge_strncpy(e->func_name, label, sizeof e->func_name);
  }
  if (view == GE_CHIP_VIEW)
    ge_get_c_vw_pin_coordinates(b, e, &g);
  else
    ge_get_lab_view_coords(v, e, w);
}

// The table of a view, built on first use; null when it cannot be allocated.
pin_info* view_table(ddf_wrapper* w, int view) {
  // A reference, so the assignment at the end stores the table in the wrapper.
  pin_info*& table = view == GE_CHIP_VIEW ? w->chip_view_pins : w->lab_view_pins;
  if (table) return table;
  const pkg_geometry* g = ge_ddf_geometry(w);
  if (!g) return nullptr;
  const pin_info* other = view == GE_CHIP_VIEW ? w->lab_view_pins : w->chip_view_pins;
  // At least one entry, so that a package without pins does not ask for zero bytes.
  std::size_t n = g->num_pins > 0 ? static_cast<std::size_t>(g->num_pins) : 1;
  auto* t = static_cast<pin_info*>(ge_dev_alloc(n * sizeof(pin_info)));
  if (!t) {
    ge_dev_report_plain(GE_MSG_OUT_OF_MEMORY);
    return nullptr;
  }
  // The wrapper gets the table only once it is complete. An exception frees the partial one and
  // leaves the pointer null, so the next call builds again.
  try {
    for (int b = 0; b < g->num_pins; ++b) fill_entry(b, view, &t[b], other, w, *g);
  } catch (...) {
    ge_dev_free(&t);
    throw;
  }
  table = t;
  return table;
}

}  // namespace

int ge_get_pin_info(int ddf_id, int pin_index, int view_type, pin_info* out) {
  GE_DEV_CHECK(view_type > GE_NULL_VIEW && view_type < GE_MAX_VIEW, kUnit);
  ddf_wrapper* w = ge_find_ddf_wrapper(ddf_id);
  if (!w || !ge_ddf_geometry(w)) return 0;
  if (pin_index < 0 || pin_index >= w->pkg_geometry->num_pins) {
    ge_dev_reportf(GE_MSG_BAD_PIN_INDEX, "Pin index %d is out of range", pin_index);
    return 0;
  }
  pin_info* table = view_table(w, view_type);
  if (!table) return 0;
  *out = table[pin_index];
  // The entry has been copied out even when the result is 0.
  return out->pin_name[0] || out->pin_type != 0 ? 1 : 0;
}

// ---- LABs -------------------------------------------------------------------------------

namespace {

// Compares generic names, so other parts that share a generic part with one of the three match as
// well.
int legacy_layout(const ddf_wrapper* w) {
  const char* own = ge_mode_generic_part_name(GE_FRONT_END_MODE, w->part_name);
  if (!own) return 0;
  bool match = false;
  for (const char* part : kLegacyBarrow) {
    const char* generic = ge_mode_generic_part_name(GE_FRONT_END_MODE, part);
    // One missing generic name gives 0, even after an earlier match.
    if (!generic) return 0;
    match = match || std::strcmp(generic, own) == 0;
  }
  return match ? 1 : 0;
}

void fill_lab(lab_info* l, int i, const ddf_wrapper* w, const pkg_geometry& g, int legacy) {
  if (GE_DDF_ROW_COL_ROUTING(&w->ddf) && g.lattix_cols > 0) {
    int c_count = g.lattix_cols;
    l->x = i % c_count;
    // Skips the middle column in the position but not in the name: with 10 columns, LAB 5 is at x
    // 6 yet is numbered 6 in its row, just after number 5 at x 4.
    if (ge_ddf_has_eabs(&w->ddf) && l->x >= c_count / 2) l->x += 1;
    l->y = i / c_count;
    char name[32];
    std::snprintf(name, sizeof name, "%c%d", ge_lc_row_name_of_row(l->y + 1), i % c_count + 1);
    ge_strncpy(l->name, name, sizeof l->name);
    l->legacy_layout = 0;
    return;
  }
  std::snprintf(l->name, sizeof l->name, "%c", 'A' + i);
  // A single LAB would otherwise give a half of 0 and land in the right column.
  int h = g.num_labs == 1 ? 1 : g.num_labs / 2;
  l->x = i < h ? 0 : 1;
  // Left LABs run down and right ones back up. With 8 LABs, 3 and 4 share y 3, while 0 and 7 share
  // y 0.
  l->y = i < h ? i : 2 * h - i - 1;
  l->legacy_layout = legacy;
}

}  // namespace

// On a missing geometry, a bad index or lack of memory, out is left untouched.
void ge_get_lab_info(int ddf_id, int lab_index, lab_info* out) {
  ddf_wrapper* w = ge_get_ddf_wrapper(ddf_id);
  const pkg_geometry* g = ge_ddf_geometry(w);
  if (!g) return;
  if (lab_index < 0 || lab_index >= g->num_labs) {
    ge_dev_reportf(GE_MSG_BAD_LAB_INDEX, "LAB index %d is out of range", lab_index);
    return;
  }
  if (!w->lab_infos) {
    auto* t = static_cast<lab_info*>(ge_dev_alloc(static_cast<std::size_t>(g->num_labs) * sizeof(lab_info)));
    if (!t) {
      ge_dev_report_plain(GE_MSG_OUT_OF_MEMORY);
      return;
    }
    int legacy = legacy_layout(w);
    try {
      for (int i = 0; i < g->num_labs; ++i) fill_lab(&t[i], i, w, *g, legacy);
    } catch (...) {
      ge_dev_free(&t);
      throw;
    }
    w->lab_infos = t;
  }
  *out = w->lab_infos[lab_index];
}

// ---- Pins per row and column end ----------------------------------------------------------

namespace {

int max_pins(int ddf_id, bool columns) {
  ddf_wrapper* ddf_wrapper = ge_get_ddf_wrapper(ddf_id);
  // 0 stands for not yet counted, so a device whose maximum really is 0 is counted again on each
  // call.
  std::uint8_t& kept = columns ? ddf_wrapper->max_pins_per_col : ddf_wrapper->max_pins_per_row;
  if (kept) return kept;
  if (columns)
    GE_DEV_CHECK(ddf_wrapper->max_pins_per_cols == NULL, kUnit);
  else
    GE_DEV_CHECK(ddf_wrapper->max_pins_per_rows == NULL, kUnit);
  const pin_info* table = view_table(ddf_wrapper, GE_LAB_VIEW);
  if (!table) {
    ge_dev_report_plain(GE_MSG_OUT_OF_MEMORY);
    return kept;
  }
  const pkg_geometry& g = *ddf_wrapper->pkg_geometry;
  if (columns)
    GE_DEV_CHECK(ddf_wrapper->pkg_geometry->lattix_cols > 0, kUnit);
  else
    GE_DEV_CHECK(ddf_wrapper->pkg_geometry->lattix_rows > 0, kUnit);
  // Two bins per position, one for each end. Columns need one position more than rows because of
  // the eab_col shift: the last column can be at lattix_cols + 1.
  int bins = columns ? (g.lattix_cols + 2) * 2 : (g.lattix_rows + 1) * 2;
  std::vector<int> counters(static_cast<std::size_t>(bins), 0);
  int right_x = g.lattix_cols + (g.eab_col != -1 ? 2 : 1);
  for (int b = 0; b < g.num_pins; ++b) {
    const pin_info* pin_info_ptr = &table[b];
    int c = columns ? pin_info_ptr->x_pos : pin_info_ptr->y_pos;
    if (c <= 0) continue;  // the markers -1 to -4, and the left or top edge 0
    // Pins on the right edge belong to rows, just as those on the bottom edge, skipped next,
    // belong to columns.
    if (columns && c == right_x) continue;
    if (!columns && c == g.lattix_rows + 1) continue;
    if (columns) {
      int num_col_bins = bins;
      GE_DEV_CHECK((pin_info_ptr->x_pos * 2) + 1 < num_col_bins, kUnit);
      GE_DEV_CHECK(pin_info_ptr->pin_pos == GE_TOP_POS || pin_info_ptr->pin_pos == GE_BOTTOM_POS, kUnit);
      // Even bins are top ends and odd ones bottom ends: x 3 uses bins 6 and 7.
      ++counters[static_cast<std::size_t>(2 * c + (pin_info_ptr->pin_pos == GE_BOTTOM_POS ? 1 : 0))];
    } else {
      int num_row_bins = bins;
      GE_DEV_CHECK((pin_info_ptr->y_pos * 2) + 1 < num_row_bins, kUnit);
      GE_DEV_CHECK(pin_info_ptr->pin_pos == GE_LEFT_POS || pin_info_ptr->pin_pos == GE_RIGHT_POS, kUnit);
      ++counters[static_cast<std::size_t>(2 * c + (pin_info_ptr->pin_pos == GE_RIGHT_POS ? 1 : 0))];
    }
  }
  int m = 0;
  for (int n : counters) m = n > m ? n : m;
  // The kept field is one byte, so larger counts are held at 255 instead of wrapping.
  kept = static_cast<std::uint8_t>(m > 255 ? 255 : m);
  return kept;
}

}  // namespace

int ge_get_max_pins_per_col(int ddf_id) { return max_pins(ddf_id, true); }
int ge_get_max_pins_per_row(int ddf_id) { return max_pins(ddf_id, false); }

// ---- Equivalent pins ----------------------------------------------------------------------

int ge_equivalent_pin_name(int src_id, int dst_id, const char* pin_name, char* out, int size) {
  // Emptied first, so the early returns leave an empty name.
  if (out && size > 0) out[0] = 0;
  ddf_wrapper* src = ge_get_ddf_wrapper(src_id);
  ddf_wrapper* dst = ge_get_ddf_wrapper(dst_id);
  int source_type = ge_mode_generic_part_type(GE_FRONT_END_MODE, src->part_name);
  int target_type = ge_mode_generic_part_type(GE_FRONT_END_MODE, dst->part_name);
  // Different types are an ordinary no. Two unknown types are equal at 0 and go on to the check
  // below.
  if (source_type != target_type) return 0;
  GE_DEV_CHECK((source_type != 0) && (target_type != 0), kUnit);
  // The virtual pin number links the two parts: it is looked up by name in the first and turned
  // back into a name in the second.
  int v = ge_vpin_of_pin_name(&src->ddf, pin_name);
  if (v <= 0) return 0;
  return ge_pin_name_of_vpin(&dst->ddf, v, out, size);
}
