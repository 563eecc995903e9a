// Device cache, package geometry and chip resources.
#include "genlib/ge_ddfcache.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_devio.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"

namespace {

// Keeps a linked list of opened device records, one for each part name, and hands out integer ids
// for them. ge_init_ddf opens or shares an entry, the other calls find it by id, and ge_flush_ddf
// drops one use and frees the entry with the last. Geometry and resource name tables are built on
// first demand, stored in the entry and owned by it, so pointers to them end with that last flush.
// The tables take their sizes from the geometry, which is therefore computed first.
constexpr const char* kUnit = "geddfres";

ddf_wrapper* g_cache = nullptr;  // newest first
// Only ever counts up, so ids start at 1 and the id of a freed entry is not given to a later one.
int g_last_id_given = 0;
// The last lookup, kept so that loops over one device do not search.
int g_last_id = GE_INVALID_DDF_ID;
ddf_wrapper* g_last_entry = nullptr;

// Element width of each resource table, by type.
constexpr int kWidth[GE_MAX_RSRC] = {0, 5, 11, 7, 2, 7, 9, 7};

// The entry must already be out of the list. The name tables go before chip_rsrc because their
// pointers are stored in it, and the entry itself goes last.
void free_entry(ddf_wrapper* w) {
  ge_close_ddf(&w->ddf);
  ge_dev_free(&w->chip_view_pins);
  ge_dev_free(&w->lab_view_pins);
  ge_dev_free(&w->pkg_geometry);
  ge_dev_free(&w->lab_infos);
  if (w->chip_rsrc)
    for (char*& t : w->chip_rsrc->table) ge_dev_free(&t);
  ge_dev_free(&w->chip_rsrc);
  ge_dev_free(&w->max_pins_per_cols);
  ge_dev_free(&w->max_pins_per_rows);
  ge_dev_free(&w);
}

}  // namespace

// ---- Cache entries ------------------------------------------------------------

ddf_wrapper* ge_find_ddf_wrapper(int ddf_id) {
  // The pointer test matters at the start and after a flush, when g_last_id is -1 and no entry is
  // remembered. A search that fails leaves the remembered pair alone.
  if (ddf_id == g_last_id && g_last_entry) return g_last_entry;
  for (ddf_wrapper* w = g_cache; w; w = w->next)
    if (w->id == ddf_id) {
      g_last_id = ddf_id;
      g_last_entry = w;
      return w;
    }
  return nullptr;
}

int ge_init_ddf(const char* part_name) {
  if (part_name && strcasecmp(part_name, "AUTO") == 0) return GE_INVALID_DDF_ID;
  GE_DEV_CHECK(ge_mode_generic_part_name(GE_FRONT_END_MODE, part_name) != nullptr, kUnit);
  // The match is case-sensitive, unlike the "AUTO" test. Each hit adds a use that needs its own
  // ge_flush_ddf.
  for (ddf_wrapper* w = g_cache; w; w = w->next)
    if (std::strcmp(w->part_name, part_name) == 0) {
      ++w->use_count;
      return w->id;
    }
  auto* w = static_cast<ddf_wrapper*>(ge_dev_alloc(sizeof(ddf_wrapper)));
  if (!w) {
    ge_dev_report_plain(GE_MSG_OUT_OF_MEMORY);
    return -2;
  }
  std::snprintf(w->part_name, sizeof w->part_name, "%s", part_name);
  // The entry is linked only after the open succeeds, so an exception leaves the list as it was
  // and only the entry block has to be released.
  try {
    ge_open_ddf(&w->ddf, part_name);
  } catch (...) {
    ge_dev_free(&w);
    throw;
  }
  w->id = ++g_last_id_given;
  w->use_count = 1;
  w->next = g_cache;
  g_cache = w;
  return w->id;
}

int ge_flush_ddf(int ddf_id) {
  // Walking the address of the link lets the first entry and a later one be unlinked by the same
  // assignment.
  ddf_wrapper** link = &g_cache;
  while (*link && (*link)->id != ddf_id) link = &(*link)->next;
  bool found_ddf = *link != nullptr;
  GE_DEV_CHECK(found_ddf, kUnit);
  ddf_wrapper* w = *link;
  if (--w->use_count > 0) return ddf_id;
  *link = w->next;
  // Without this reset, ge_find_ddf_wrapper would keep returning the freed entry for this id.
  if (g_last_entry == w) {
    g_last_entry = nullptr;
    g_last_id = GE_INVALID_DDF_ID;
  }
  free_entry(w);
  return ddf_id;
}

ddf_wrapper* ge_get_ddf_wrapper(int ddf_id) {
  GE_DEV_CHECK(ddf_id != GE_INVALID_DDF_ID, kUnit);
  ddf_wrapper* result = ge_find_ddf_wrapper(ddf_id);
  GE_DEV_CHECK(result != NULL, kUnit);
  return result;
}

// ---- Package geometry ---------------------------------------------------------------

int ge_int_sqrt(int x) {
  // Counts up to the first root whose square reaches x: 225 gives 15, while 200 also stops at 15
  // and fails the last check because 225 is not 200. The bound 181 ends the loop for larger input,
  // which then fails the same check.
  GE_DEV_CHECK(x >= 0, kUnit);
  int sqrt_x = 0;
  while (sqrt_x < 181 && sqrt_x * sqrt_x < x) ++sqrt_x;
  GE_DEV_CHECK(sqrt_x * sqrt_x == x, kUnit);
  return sqrt_x;
}

// An unknown id yields 0 here and in ge_get_physical_pincount, not an internal error.
int ge_get_total_pincount(int ddf_id) {
  ddf_wrapper* w = ge_find_ddf_wrapper(ddf_id);
  return w ? w->ddf.pkg_pin_count : 0;
}

int ge_get_physical_pincount(int ddf_id) {
  ddf_wrapper* w = ge_find_ddf_wrapper(ddf_id);
  if (!w) return 0;
  int n = 0;
  for (int i = 0; i < w->ddf.pkg_pin_count; ++i) n += w->ddf.pkg_pins[i] != 0;
  return n;
}

namespace {

pkg_geometry compute_geometry(const ddf_wrapper* w) {
  const ddf& d = w->ddf;
  pkg_geometry g{};
  g.package_type = ge_mode_package_type(GE_FRONT_END_MODE, w->part_name);
  g.num_pins = d.pkg_pin_count;
  for (int i = 0; i < d.pkg_pin_count; ++i) g.num_physical_pins += d.pkg_pins[i] != 0;
  // These two package types are treated as square grids, so the position count, including
  // positions without a virtual pin, must be a perfect square: 225 positions give 15 by 15.
  if (g.package_type == 3 || g.package_type == 6) {
    g.pins_height = g.pins_width = ge_int_sqrt(d.pkg_pin_count);
  } else {
    g.pins_height = d.pkg_height;
    g.pins_width = d.pkg_width;
  }
  bool row_col = GE_DDF_ROW_COL_ROUTING(&d);
  g.lattix_rows = row_col ? d.aux_hdr.rows : -5;
  g.lattix_cols = row_col ? d.aux_hdr.columns : -5;
  // LAB 1 holds the dedicated inputs and is not counted. With LABNum 9 and TotalMC 128 this gives
  // 8 LABs of 16 cells.
  g.num_labs = d.hdr.LABNum - 1;
  g.num_lcells_per_lab = d.hdr.TotalMC / (d.hdr.LABNum - 1);
  bool eabs = ge_ddf_has_eabs(&d);
  // For example, max_bits 2048 and max_width 8 give 2048 >> 8 = 8 cells per block.
  g.num_ecells_per_eab = eabs ? d.ram_hdr.max_bits >> d.ram_hdr.max_width : -1;
  g.exp_per_lab = d.hdr.MaxExp;
  g.lab_inputs = d.hdr.MaxLABIn;
  g.hdr_bit7_clear = (d.hdr.flags & GE_DDF_HDR_BIT7) ? 0 : 1;
  g.eab_bits = eabs ? d.ram_hdr.max_bits : 0;
  // The column just past the left half: 24 LAB columns give 13. This is why the column count must
  // be even below.
  g.eab_col = eabs ? g.lattix_cols / 2 + 1 : -1;
  if (eabs) {
    GE_DEV_CHECK(GE_DDF_ROW_COL_ROUTING(&(w->ddf)), kUnit);
    GE_DEV_CHECK(g.lattix_cols % 2 == 0, kUnit);
    GE_DEV_CHECK(w->ddf.ram_hdr.ram_columns == 1, kUnit);
  }
  return g;
}

}  // namespace

pkg_geometry* ge_ddf_geometry(ddf_wrapper* w) {
  if (w->pkg_geometry) return w->pkg_geometry;
  pkg_geometry g = compute_geometry(w);
  w->pkg_geometry = static_cast<pkg_geometry*>(ge_dev_alloc(sizeof(pkg_geometry)));
  // The pointer stays null on failure, so a later call computes and allocates again.
  if (!w->pkg_geometry) {
    ge_dev_report_plain(GE_MSG_OUT_OF_MEMORY);
    return nullptr;
  }
  *w->pkg_geometry = g;
  return w->pkg_geometry;
}

// The caller gets a copy, which stays valid after the entry is flushed.
int ge_get_pkg_geometry(int ddf_id, pkg_geometry* out) {
  pkg_geometry* g = ge_ddf_geometry(ge_get_ddf_wrapper(ddf_id));
  if (!g) return 0;
  *out = *g;
  return 1;
}

// ---- Chip resources -------------------------------------------------------------------

namespace {

// Allocates the table of a resource type with `count` elements; false (and
// the table left out) when that fails.
bool new_table(chip_rsrc* r, int type, int count) {
  r->count[type] = 0;
  // An empty table counts as success and has no storage; false is kept for a failed allocation.
  if (count <= 0) return true;
  r->table[type] = static_cast<char*>(ge_dev_alloc(static_cast<std::size_t>(kWidth[type]) * count));
  if (!r->table[type]) return false;
  // Set only once the storage exists, so a nonzero count implies a table.
  r->count[type] = count;
  return true;
}

char* element(chip_rsrc* r, int type, int i) { return r->table[type] + static_cast<std::size_t>(kWidth[type]) * i; }

// max_chars must be at most the element width minus 1, to leave room for the terminating NUL;
// longer text is cut.
void put(chip_rsrc* r, int type, int i, const char* text, std::size_t max_chars) {
  std::size_t n = std::strlen(text);
  if (n > max_chars) n = max_chars;
  std::memcpy(element(r, type, i), text, n);
  element(r, type, i)[n] = 0;
}

bool fill_pins(ddf_wrapper* w, chip_rsrc* r, const pkg_geometry& g) {
  if (!new_table(r, GE_PIN_RSRC, g.num_physical_pins)) return false;
  // Positions without a virtual pin are skipped, so an element index is not a package position:
  // pins {5, 0, 9} fill elements 0 and 1.
  int k = 0;
  for (int b = 0; b < g.num_pins; ++b) {
    int v = w->ddf.pkg_pins[b];
    if (!v) continue;
    GE_DEV_CHECK(k < g.num_physical_pins, kUnit);
    put(r, GE_PIN_RSRC, k++, w->ddf.vp[v].pin_name, 4);
  }
  return true;
}

bool fill_cells(ddf_wrapper* w, chip_rsrc* r, int type, std::uint32_t bit, int count, std::size_t max_chars) {
  if (!new_table(r, type, count)) return false;
  int num_lcells = count;
  int k = 0;
  for (int v = 1; v <= w->ddf.hdr.VPNum; ++v) {
    if (!(w->ddf.vp[v].mask & bit)) continue;
    GE_DEV_CHECK(k < num_lcells, kUnit);
    const char* name = type == GE_LCELL_RSRC ? ge_lc_assign_string_of_vpin(&w->ddf, v)
                                             : ge_ec_assign_string_of_vpin(&w->ddf, v);
    put(r, type, k++, name, max_chars);
  }
  // The geometry's cell count and the virtual pins carrying the mask bit must agree exactly; the
  // check in the loop stops an excess before it is written past the table.
  GE_DEV_CHECK(k == num_lcells, kUnit);
  return true;
}

bool fill_eabs(ddf_wrapper* w, chip_rsrc* r) {
  int n = w->ddf.ram_hdr.num_eabs;
  if (!new_table(r, GE_EAB_RSRC, n)) return false;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "EAB_%c", ge_ec_eab_name_of_eab(i));
    put(r, GE_EAB_RSRC, i - 1, name, GEC_MAX_EAB_NAME_LEN);
  }
  return true;
}

bool fill_labs(ddf_wrapper* w, chip_rsrc* r, const pkg_geometry& g) {
  if (!new_table(r, GE_LAB_RSRC, g.num_labs)) return false;
  if (!GE_DDF_ROW_COL_ROUTING(&w->ddf)) {
    for (int i = 0; i < g.num_labs; ++i) {
      char name[2] = {static_cast<char>('A' + i), 0};
      put(r, GE_LAB_RSRC, i, name, GEC_MAX_LAB_NAME_LEN);
    }
    return true;
  }
  // Elements run row by row: with 24 columns, row 2 column 1 is element 24.
  int k = 0;
  for (int row = 1; row <= g.lattix_rows; ++row)
    for (int c = 1; c <= g.lattix_cols; ++c) {
      char name[32];
      std::snprintf(name, sizeof name, "%c%d", ge_lc_row_name_of_row(row), c);
      GE_DEV_CHECK(k < g.num_labs, kUnit);
      GE_DEV_CHECK(std::strlen(name) <= GEC_MAX_LAB_NAME_LEN, kUnit);
      put(r, GE_LAB_RSRC, k++, name, GEC_MAX_LAB_NAME_LEN);
    }
  return true;
}

bool fill_rows_and_columns(ddf_wrapper* w, chip_rsrc* r, const pkg_geometry& g) {
  if (!GE_DDF_ROW_COL_ROUTING(&w->ddf)) return true;
  bool eabs = ge_ddf_has_eabs(&w->ddf);
  if (!new_table(r, GE_ROW_RSRC, g.lattix_rows) || !new_table(r, GE_COL_RSRC, g.lattix_cols + (eabs ? 1 : 0)))
    return false;
  for (int i = 0; i < g.lattix_rows; ++i) {
    char name[2] = {static_cast<char>(ge_lc_row_name_of_row(i + 1)), 0};
    put(r, GE_ROW_RSRC, i, name, 1);
  }
  for (int i = 0; i < g.lattix_cols; ++i) put(r, GE_COL_RSRC, i, std::to_string(i + 1).c_str(), 6);
  // The embedded-array column is listed last, after the numbered ones, although eab_col places it
  // in the middle of the floorplan.
  if (eabs) put(r, GE_COL_RSRC, g.lattix_cols, "EAB", 6);
  return true;
}

}  // namespace

int ge_get_chip_resources(int ddf_id) {
  ddf_wrapper* ddf_list = ge_get_ddf_wrapper(ddf_id);
  // May run once per entry; a second call after the tables exist is an internal error.
  GE_DEV_CHECK(!ddf_list->chip_rsrc, kUnit);
  pkg_geometry* g = ge_ddf_geometry(ddf_list);
  if (!g) return 0;
  ddf_list->chip_rsrc = static_cast<chip_rsrc*>(ge_dev_alloc(sizeof(chip_rsrc)));
  if (!ddf_list->chip_rsrc) {
    ge_dev_report_plain(GE_MSG_OUT_OF_MEMORY);
    return 0;
  }
  chip_rsrc* r = ddf_list->chip_rsrc;
  bool ok = fill_pins(ddf_list, r, *g);
  // The fill call stands before "&& ok" so that it still runs after an earlier failure and the
  // remaining tables are built.
  ok = fill_cells(ddf_list, r, GE_LCELL_RSRC, GE_VP_LCELL, g->num_labs * g->num_lcells_per_lab, 10) && ok;
  if (ge_ddf_has_eabs(&ddf_list->ddf)) {
    GE_DEV_CHECK(ddf_list->ddf.ram_hdr.ram_columns == 1, kUnit);
    ok = fill_cells(ddf_list, r, GE_ECELL_RSRC, GE_VP_ECELL, ddf_list->ddf.ram_hdr.num_eabs * g->num_ecells_per_eab, 8) &&
         ok;
    ok = fill_eabs(ddf_list, r) && ok;
  }
  ok = fill_labs(ddf_list, r, *g) && ok;
  ok = fill_rows_and_columns(ddf_list, r, *g) && ok;
  if (!ok) ge_dev_report_plain(GE_MSG_OUT_OF_MEMORY);
  return ok ? 1 : 0;
}

int ge_get_next_rsrc_value(int ddf_id, int rsrc_type, int rsrc_id, char* dst, int size) {
  GE_DEV_CHECK(rsrc_type > GE_NULL_RSRC && rsrc_type < GE_MAX_RSRC, kUnit);
  ddf_wrapper* w = ge_get_ddf_wrapper(ddf_id);
  if (!ge_ddf_geometry(w)) return -1;
  if (!w->chip_rsrc) {
    // Iteration has to begin with GEC_GET_FIRST_RSRC while the tables are not yet built.
    GE_DEV_CHECK(rsrc_id == GEC_GET_FIRST_RSRC, kUnit);
    if (!ge_get_chip_resources(ddf_id)) return -1;
  }
  int index = 0;
  // An id is the index of the next element. With 3 elements the calls return 1, 2, 3 and then -1;
  // passing that -1 back fails the check.
  if (rsrc_id != GEC_GET_FIRST_RSRC) {
    GE_DEV_CHECK(rsrc_id > 0, kUnit);
    index = rsrc_id;
  }
  // A table that does not apply to the device, or that could not be
  // allocated, has no elements.
  chip_rsrc* r = w->chip_rsrc;
  if (!r->table[rsrc_type] || index >= r->count[rsrc_type]) return -1;
  // A null dst or a size of 0 just steps on, which lets a caller count elements.
  if (dst && size > 0) ge_strncpy(dst, element(r, rsrc_type, index), static_cast<unsigned>(size));
  return index + 1;
}
