// The device database of a displayed chip: the part's device description
// read once into the object table.  The sizes are set first (the package
// body, and on row/column devices the columns and rows widened for their
// pins and cells); then, in this order, the view sizes of a row/column
// device, its columns, rows and EABs with their embedded cells, the LABs
// each with its logic cells, the pins each with its I/O cell, the centring
// of pins on their columns and rows, the name hash, and the view sizes of
// a LAB-array device (which count the dedicated pins).

#include <cstdio>
#include <cstring>
#include <string>

#include "aedw/aed_ddb.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_otbl.h"
#include "genlib/ge_ddfcache.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_pinclass.h"

namespace {

constexpr const char* kUnit = "aedddb";

// Needs the counts from read_counts. It can be asked before any row object exists, unlike
// aed_db_device_has_row_col.
bool row_col(const aed_ddb* db) { return db->info.num_rows != 0 && db->info.num_columns != 0; }

// R and H return references into the size tables of this database. Positions are computed from
// them once, when an object is added, so set_sizes has to finish before the first record is
// placed.
const aed_size& R(const aed_ddb* db, int type) { return aed_R(db->sizes, type); }
const aed_size& H(const aed_ddb* db, int type) { return aed_H(db->sizes, type); }

// The second offset is relative to the object's own corner, not to the view: callers pass margins
// such as half the difference of two widths. That is why the centring of pins can shift
// rect_offset alone.
void place(AEDS_OBJECT* object, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
  object->graphic.rect_offset = {x, y};
  object->graphic.hit_rect_offset = {dx, dy};
}

// Rows count from 1, so 1 gives A and 3 gives C. Row 0 is the "Any Row" entry and must not be
// passed.
char row_letter(int row) { return static_cast<char>('A' + row - 1); }

// Pin kind of a description pin type, whether it counts as a dedicated pin;
// false for an empty slot.
bool pin_kind_of(int pin_type, std::int32_t* kind, bool* dedicated) {
  *dedicated = false;
  // Dedicated and assignable are separate properties: type 1 is dedicated without a direction,
  // types 2 and 10 are dedicated inputs. For an unknown type the kind is left unwritten, so the
  // caller must drop the slot when false comes back.
  switch (pin_type) {
    case 1: *kind = AEDE_PIN_NONE; *dedicated = true; return true;
    case 2: *kind = AEDE_PIN_INPUT; *dedicated = true; return true;
    case 3: case 4: case 5: case 6: *kind = AEDE_PIN_NONE; return true;
    case 7: *kind = AEDE_PIN_INPUT; return true;
    case 8: *kind = AEDE_PIN_OUTPUT; return true;
    case 9: *kind = AEDE_PIN_BIDIR; return true;
    case 10: *kind = AEDE_PIN_INPUT; *dedicated = true; return true;
    default: return false;
  }
}

// The layout code of the package's pins in the device view: 1 on the
// outline, 2 on a grid.
int layout_code(int ddf_id, const pkg_geometry& g) {
  pin_info p{};
  // Pins are indexed from 0, so index 1 exists only if there are at least two. The layout of that
  // one pin stands for the whole package; when it is 0 or can't be read, the package type decides.
  if (g.num_pins > 1 && ge_get_pin_info(ddf_id, 1, GE_CHIP_VIEW, &p) && p.view_kind != 0) return p.view_kind;
  return g.package_type == 3 || g.package_type == 6 ? 2 : 1;
}

void read_counts(aed_ddb* db, int ddf_id, const pkg_geometry& g) {
  aed_device_info& d = db->info;
  d.pins_vertical = g.pins_height;
  d.pins_horizontal = g.pins_width;
  d.peripheral_pins = layout_code(ddf_id, g) == 1 ? 1 : 0;
  // With this value the device has no lattice. The zero counts make row_col false, and that
  // selects the LAB-array branch throughout the build.
  if (g.lattix_cols == -5) {
    d.num_columns = d.num_rows = d.eab_column = 0;
  } else {
    d.num_columns = g.lattix_cols;
    d.num_rows = g.lattix_rows;
    if (g.eab_col != -1) {
      d.eab_column = g.eab_col;
      d.ecs_per_eab = g.num_ecells_per_eab > 0 ? g.num_ecells_per_eab : 0;
      d.eab_bits = g.eab_bits;
      // The lattice count leaves out the EAB column, which gets a slot of its own. 8 lattice
      // columns with the EABs in column 5 give 9 columns, named Col 1 to Col 4, Col EAB and Col 5
      // to Col 8.
      d.num_columns += 1;
    }
  }
  d.num_pins = g.num_pins;
  d.num_labs = g.num_labs;
  d.lcells_per_lab = g.num_lcells_per_lab;
  d.always_uses_pia = g.hdr_bit7_clear;
  d.expanders_per_lab = g.exp_per_lab;
  d.pia_per_lab = g.lab_inputs;
  // One slot more than the count, because index 0 holds the "Any" entry and the real columns and
  // rows start at 1. The slots are null until the column and row records are added.
  db->columns.assign(static_cast<std::size_t>(d.num_columns) + 1, nullptr);
  db->rows.assign(static_cast<std::size_t>(d.num_rows) + 1, nullptr);
}

// Reads the counts, so it runs after read_counts. The reset comes first, as it would otherwise
// undo the sizes set below; the column and row sizes apply only to row/column devices.
void set_sizes(aed_ddb* db, int ddf_id) {
  aed_size_tables* t = &db->sizes;
  aed_gdb_reset_dimensions(t);
  if (!row_col(db)) aed_gdb_set_lab_size(t, 50, 30);
  aed_gdb_set_device_chip_size_by_pin_numbers(t, static_cast<std::uint32_t>(db->info.pins_vertical),
                                              static_cast<std::uint32_t>(db->info.pins_horizontal),
                                              db->info.peripheral_pins);
  if (!row_col(db)) return;
  aed_gdb_set_column_width_by_pin_numbers(t, static_cast<std::uint32_t>(ge_get_max_pins_per_col(ddf_id)));
  aed_gdb_set_row_height_by_pin_numbers(t, static_cast<std::uint32_t>(ge_get_max_pins_per_row(ddf_id)));
  aed_gdb_set_row_height_by_lcell_numbers(t, static_cast<std::uint32_t>(db->info.lcells_per_lab));
}

AEDS_OBJECT* find_lab(const aed_ddb* db, const char* name) {
  // On a LAB-array device the LABs are added with the chip as their column parent, so the chip's
  // column list holds the LABs themselves.
  for (AEDS_OBJECT* lab = db->object_table->chip->record.chip->column; lab != nullptr; lab = lab->next)
    if (std::strcmp(lab->text, name) == 0) return lab;
  return nullptr;
}

// The parent of a pin in the LAB view and whether it lies on the first side.
AEDS_OBJECT* pin_parent(aed_ddb* db, int ddf_id, const pin_info& lab_view, std::int32_t kind, int* first_side) {
  aed_object_table* table = db->object_table;
  *first_side = 1;
  if (row_col(db)) {
    // A negative coordinate means the pin has no place in the lattice; it still gets a record, but
    // without a parent.
    if (lab_view.x_pos < 0 || lab_view.y_pos < 0) return nullptr;
    *first_side = lab_view.x_pos == 0 || lab_view.y_pos == 0 ? 1 : 0;
    // Position 0, 0 names no particular column or row, so the pin goes to "Any Col".
    if (lab_view.x_pos == 0 && lab_view.y_pos == 0) return db->columns[0];
    const bool column_side = lab_view.pin_pos == 1 || lab_view.pin_pos == 2;
    const bool row_side = lab_view.pin_pos == 3 || lab_view.pin_pos == 4;
    const auto x = static_cast<std::size_t>(lab_view.x_pos);
    const auto y = static_cast<std::size_t>(lab_view.y_pos);
    // The side decides which coordinate matters: 1 and 2 use x for a column, 3 and 4 use y for a
    // row. A pin at x 3, y 0 with side 1 hangs on column 3, and its zero y puts it on the first
    // side. A coordinate beyond the table gives no parent.
    if (column_side && x < db->columns.size()) return db->columns[x];
    if (row_side && y < db->rows.size()) return db->rows[y];
    return nullptr;
  }
  if (kind != AEDE_PIN_NONE && lab_view.mc_id >= 0) {
    lab_info li{};
    ge_get_lab_info(ddf_id, lab_view.lab_id, &li);
    // The LAB is found by its name, so the LAB and logic cell records must exist before any pin is
    // added; a missing LAB fails the assertion below.
    AEDS_OBJECT* lab = find_lab(db, li.name);
    AED_ASSERT(table != nullptr && lab != AEDC_NULL_OBJECT_ID, "table != NULL && lab_id != AEDC_NULL_OBJECT_ID",
               "aedotbl");
    *first_side = lab_view.mc_id < db->info.lcells_per_lab / 2 ? 1 : 0;
    return aed_object_table_get_cell_in_block_by_number(table, lab, static_cast<std::uint32_t>(lab_view.mc_id));
  }
  // Pins that belong to no logic cell but still serve the device hang on the chip itself. Any
  // other pin of a LAB-array device stays without a parent.
  if (kind != AEDE_PIN_NONE && lab_view.mc_id == -2) return table->chip;
  if (lab_view.pin_type == 10) return table->chip;
  return nullptr;
}

// A bidirectional pin with a special function shows both: function TDI gives "(I/O, TDI)". If the
// function is already I/O the prefix is left out, giving "(I/O)" rather than naming it twice.
std::string pin_label(std::int32_t kind, const char* function) {
  std::string label = "(";
  if (kind == AEDE_PIN_BIDIR && std::strcmp(function, "I/O") != 0) label += "I/O, ";
  return label + function + ")";
}

}  // namespace

// --- Device record ---------------------------------------------------------------------

aed_ddb* aed_ddb_record_create() {
  // The size tables are reset right away, so they hold defaults even before set_sizes adapts them
  // to a device.
  auto* db = aed_new<aed_ddb>();
  aed_gdb_reset_dimensions(&db->sizes);
  return db;
}

void aed_ddb_record_destroy(aed_ddb** db) {
  delete *db;
  *db = nullptr;
}

const aed_device_info* aed_ddb_get_device_info(const aed_ddb* db) { return &db->info; }

aed_object_table* aed_ddb_get_object_table(const aed_ddb* db) { return db != nullptr ? db->object_table : nullptr; }

// Reaches the sizes through the table's link to its database, which is passed in when the table is
// created. The reference is writable and valid only as long as that database lives.
aed_size_tables& aed_table_sizes(const aed_object_table* table) {
  AED_ASSERT(table != nullptr && table->ddb != nullptr, "table != NULL && table->ddb != NULL", kUnit);
  return table->ddb->sizes;
}

// --- The build ------------------------------------------------------------------------------

aed_ddb* aed_ddb_create_instance(const char* part_name, const char* chip_name) {
  // From a successful ge_init_ddf on, every return and the rethrow below must flush the
  // description. The finished database needs it no more, since everything was copied into the
  // object table.
  int ddf_id = -1;
  try {
    ddf_id = ge_init_ddf(part_name);
  } catch (const ge_fatal_error&) {
    return nullptr;  // the device layer has said why
  }
  // The device layer can fail in two ways, by throwing or by a negative id; both end in a null
  // result for the caller.
  if (ddf_id < 0) return nullptr;
  pkg_geometry g{};
  if (!ge_get_pkg_geometry(ddf_id, &g)) {
    ge_flush_ddf(ddf_id);
    return nullptr;
  }
  aed_ddb* db = aed_ddb_record_create();
  db->object_table = aed_object_table_create(1024, nullptr, chip_name, part_name, db);
  try {
    read_counts(db, ddf_id, g);
    aed_ddb_setup_device(db, ddf_id);
  } catch (...) {
    ge_flush_ddf(ddf_id);
    aed_ddb_destroy_instance(db);
    throw;
  }
  ge_flush_ddf(ddf_id);
  return db;
}

// The object table is reached through the record, so it goes first. The record's destroy nulls
// only the local pointer; the caller's own copy must not be used afterwards.
void aed_ddb_destroy_instance(aed_ddb* db) {
  if (db == nullptr) return;
  aed_object_table_destroy(db);
  aed_ddb_record_destroy(&db);
}

const char* aed_ddb_get_chip_name(const aed_ddb* db) { return aed_object_table_get_chip_name(db->object_table); }

const char* aed_ddb_get_package_name(const aed_ddb* db) {
  return aed_object_table_get_package_name(db->object_table);
}

// The order matters. EABs and LABs take their position from columns and rows, cells from their
// block, and pins look up a parent among all of these. The name hash is created once the objects
// have been added.
void aed_ddb_setup_device(aed_ddb* db, int ddf_id) {
  set_sizes(db, ddf_id);
  if (row_col(db)) {
    // Needs only counts and sizes on a row/column device, so it can run this early. The LAB-array
    // case waits until the end, because its height depends on the dedicated pins counted while the
    // pins are added.
    aed_ddb_set_bound_rect_size(db);
    aed_ddb_add_column_records(db);
    aed_ddb_add_row_records(db);
    if (db->info.eab_column != 0) aed_ddb_add_eab_records(db);
  }
  aed_ddb_add_lab_records(db, ddf_id);
  aed_ddb_add_pin_records(db, ddf_id);
  if (row_col(db)) aed_object_table_center_pins(db->object_table);
  aed_object_table_hash_table_create(db->object_table);
  if (!row_col(db)) aed_ddb_set_bound_rect_size(db);
}

void aed_ddb_add_column_records(aed_ddb* db) {
  aed_object_table* t = db->object_table;
  const int eab = db->info.eab_column;
  // Starts at 0 for "Any Col" and includes the last column, filling every slot that read_counts
  // reserved. After the EAB column the printed number is one lower than the slot number.
  for (int n = 0; n <= db->info.num_columns; ++n) {
    char name[32];
    if (n == 0)
      std::snprintf(name, sizeof name, "Any Col");
    else if (eab != 0 && n == eab)
      std::snprintf(name, sizeof name, "Col EAB");
    else
      std::snprintf(name, sizeof name, "Col %d", eab != 0 && n > eab ? n - 1 : n);
    AEDS_OBJECT* c = aed_object_table_add_column(t, name, 1);
    // "Any Col" starts right after the chip area and the numbered columns follow it. With a chip
    // width of 40, an any-column width of 20 and a column width of 30, column 3 starts at 40 + 20
    // + 2 * 30 = 120.
    if (n == 0)
      place(c, R(db, AEDE_CHIP_OBJECT).width, 0,
            (R(db, AEDE_ANY_COLUMN_OBJECT).width - H(db, AEDE_ANY_COLUMN_OBJECT).width) / 2, 20);
    else
      place(c, R(db, AEDE_CHIP_OBJECT).width + R(db, AEDE_ANY_COLUMN_OBJECT).width + (n - 1) * R(db, AEDE_COLUMN_OBJECT).width,
            0, (R(db, AEDE_COLUMN_OBJECT).width - H(db, AEDE_COLUMN_OBJECT).width) / 2, 20);
    db->columns[static_cast<std::size_t>(n)] = c;
  }
}

void aed_ddb_add_row_records(aed_ddb* db) {
  aed_object_table* t = db->object_table;
  // Works like the columns, turned to the vertical: slot 0 is "Any Row" below the chip area and
  // the lettered rows follow. The line break in the names puts the letter under the word.
  for (int n = 0; n <= db->info.num_rows; ++n) {
    char name[32];
    if (n == 0)
      std::snprintf(name, sizeof name, "Any\nRow");
    else
      std::snprintf(name, sizeof name, "Row\n%c", row_letter(n));
    AEDS_OBJECT* r = aed_object_table_add_row(t, name, 1, 1, 1);
    if (n == 0)
      place(r, 0, R(db, AEDE_CHIP_OBJECT).height, 10,
            (R(db, AEDE_ANY_ROW_OBJECT).height - H(db, AEDE_ANY_ROW_OBJECT).height) / 2);
    else
      place(r, 0, R(db, AEDE_CHIP_OBJECT).height + R(db, AEDE_ANY_ROW_OBJECT).height + (n - 1) * R(db, AEDE_ROW_OBJECT).height,
            10, (R(db, AEDE_ROW_OBJECT).height - H(db, AEDE_ROW_OBJECT).height) / 2);
    db->rows[static_cast<std::size_t>(n)] = r;
  }
}

void aed_ddb_add_eab_records(aed_ddb* db) {
  aed_object_table* t = db->object_table;
  // The column and row records must already be there, as both the parents and the coordinates come
  // from them. Call this only if the EAB column is not 0, or the EABs would land in "Any Col".
  AEDS_OBJECT* column = db->columns[static_cast<std::size_t>(db->info.eab_column)];
  for (int n = 1; n <= db->info.num_rows; ++n) {
    AEDS_OBJECT* row = db->rows[static_cast<std::size_t>(n)];
    char name[32];
    std::snprintf(name, sizeof name, "EAB_%c", row_letter(n));
    AEDS_OBJECT* eab = aed_object_table_add_eab(t, name, column, row, db->info.pia_per_lab);
    place(eab, column->graphic.rect_offset.x, row->graphic.rect_offset.y, column->graphic.hit_rect_offset.x,
          R(db, AEDE_EAB_OBJECT).height - 16);
    // Embedded cells are named from 1 and stacked 8 units apart, starting 4 below the top of their
    // EAB: the third one in row B is EC3_B at an offset of 4 + 2 * 8 = 20.
    for (int k = 0; k < db->info.ecs_per_eab; ++k) {
      std::snprintf(name, sizeof name, "EC%d_%c", k + 1, row_letter(n));
      AEDS_OBJECT* ec = aed_object_table_add_ec(t, name, eab);
      place(ec, eab->graphic.rect_offset.x + R(db, AEDE_EAB_OBJECT).width / 2 - 8, eab->graphic.rect_offset.y + 4 + k * 8,
            0, 0);
    }
  }
}

void aed_ddb_add_lab_records(aed_ddb* db, int ddf_id) {
  aed_object_table* t = db->object_table;
  for (int i = 0; i < db->info.num_labs; ++i) {
    lab_info li{};
    ge_get_lab_info(ddf_id, i, &li);
    AEDS_OBJECT* lab = nullptr;
    if (row_col(db)) {
      // The description counts from 0, while slot 0 is the "Any" entry here. A LAB at x 0, y 2
      // therefore goes to column slot 1 and row slot 3, which is row C. A position outside the
      // tables is an internal failure, not a skipped LAB.
      const auto c = static_cast<std::size_t>(li.x + 1);
      const auto r = static_cast<std::size_t>(li.y + 1);
      if (c >= db->columns.size() || r >= db->rows.size()) aed_fail_internal(kUnit, __LINE__);
      AEDS_OBJECT* column = db->columns[c];
      AEDS_OBJECT* row = db->rows[r];
      lab = aed_object_table_add_lab(t, li.name, column, row, db->info.pia_per_lab);
      place(lab, column->graphic.rect_offset.x, row->graphic.rect_offset.y, column->graphic.hit_rect_offset.x,
            R(db, AEDE_LAB_OBJECT).height - 16);
    } else {
      lab = aed_object_table_add_lab(t, li.name, t->chip, nullptr, 0);
      // The LABs stand two abreast, even indices left and odd ones right. LAB 3 is the right one
      // of the second pair: i % 2 = 1 and i / 2 = 1.
      place(lab, R(db, AEDE_CHIP_OBJECT).width + (i % 2) * (R(db, AEDE_LAB_OBJECT).width + 150) + 150,
            R(db, AEDE_CHIP_OBJECT).height + (i / 2) * (R(db, AEDE_LAB_OBJECT).height + 100),
            (R(db, AEDE_LAB_OBJECT).width - H(db, AEDE_LAB_OBJECT).width) / 2, 15);
    }
    // Must follow the placing, because the cells take their coordinates from the LAB's offset.
    aed_ddb_add_lcell_records(db, li.name, lab);
  }
}

void aed_ddb_add_lcell_records(aed_ddb* db, const char* lab_name, AEDS_OBJECT* lab) {
  aed_object_table* t = db->object_table;
  const int cells = db->info.lcells_per_lab;
  const int half = cells / 2;
  const aed_point at = lab->graphic.rect_offset;
  for (int k = 0; k < cells; ++k) {
    char name[32];
    AEDS_OBJECT* cell = nullptr;
    if (row_col(db)) {
      std::snprintf(name, sizeof name, "LC%d_%s", k + 1, lab_name);
      cell = aed_object_table_add_lcell(t, name, lab);
      place(cell, at.x + R(db, AEDE_LAB_OBJECT).width / 2 - 5, at.y + 4 + k * 8, 0, 0);
    } else {
      // Cells are numbered through the whole device, from the first letter of the LAB name: with
      // 16 cells per LAB, the first cell of LAB B is (1 * 16) + 0 + 1, LC17. This holds only for
      // LAB names that start with consecutive capital letters.
      std::snprintf(name, sizeof name, "LC%d", (lab_name[0] - 'A') * cells + k + 1);
      cell = aed_object_table_add_lcell(t, name, lab);
      // The cells form two stacks under the LAB, the first half at the left edge and the rest at
      // the right. With 16 cells, k = 9 gives g = 1 and stands level with k = 1.
      const int g = k < half ? k : k - half;
      const std::int32_t x = k < half ? at.x + 2 : at.x + R(db, AEDE_LAB_OBJECT).width - R(db, AEDE_LCELL_OBJECT).width - 2;
      place(cell, x, at.y + R(db, AEDE_LAB_OBJECT).height + g * R(db, AEDE_LCELL_OBJECT).height + 4, 0, 0);
    }
  }
}

void aed_ddb_add_pin_records(aed_ddb* db, int ddf_id) {
  aed_object_table* t = db->object_table;
  // Counted afresh here and read later by aed_ddb_set_lab_bound_rect_size.
  db->ded_pin_count = 0;
  for (int i = 0; i < db->info.num_pins; ++i) {
    // Two views of the same pin are needed: the LAB view gives its type, names and parent, the
    // chip view its place on the package.
    pin_info lab_view{}, device_view{};
    ge_get_pin_info(ddf_id, i, GE_LAB_VIEW, &lab_view);
    ge_get_pin_info(ddf_id, i, GE_CHIP_VIEW, &device_view);
    std::int32_t kind = AEDE_PIN_NONE;
    bool dedicated = false;
    // An empty slot gets neither a record nor a count, so there may be fewer pin objects than
    // info.num_pins.
    if (!pin_kind_of(lab_view.pin_type, &kind, &dedicated)) continue;
    if (dedicated) ++db->ded_pin_count;
    int first_side = 1;
    AEDS_OBJECT* parent = pin_parent(db, ddf_id, lab_view, kind, &first_side);
    const std::string label = pin_label(kind, lab_view.func_name);
    // Negative offsets and peripheral indices are raised to 0 before the cast, which would
    // otherwise turn them into huge unsigned values.
    AEDS_OBJECT* pin = aed_object_table_add_pin(t, lab_view.pin_name, label.c_str(),
                                                static_cast<std::uint32_t>(lab_view.pin_offset > 0 ? lab_view.pin_offset : 0),
                                                static_cast<std::uint32_t>(lab_view.periph_index > 0 ? lab_view.periph_index : 0),
                                                kind, first_side, parent);
    aed_object_pin_object_set_device_info(pin, device_view.x_pos, device_view.y_pos, device_view.pin_pos,
                                          db->info.peripheral_pins);
    // I/O cells exist only on row/column devices and only for pins with a direction. Type 2 inputs
    // get none, though type 10 inputs do.
    if (row_col(db) && lab_view.pin_type != 2 && kind != AEDE_PIN_NONE) {
      std::string name = std::string("IOC_") + lab_view.pin_name;
      aed_object_table_add_ioc(t, name.c_str(), pin);
    }
  }
}

// Requires a row/column device with its pins already added: both the pin lists and the slot counts
// are read here. Pins are shifted from where they stand, so a second call would shift them again.
aed_object_table* aed_object_table_center_pins(aed_object_table* table) {
  AED_ASSERT(table != nullptr && table->chip->record.chip->row != nullptr,
             "table != NULL && table->chip->record.chip->row != NULL", kUnit);
  const aed_size_tables& s = aed_table_sizes(table);
  auto move = [](AEDS_OBJECT* pin, std::int32_t dx, std::int32_t dy) {
    // The pin's cell moves along with it, so the two keep their distance; a pin without a cell
    // moves alone.
    for (AEDS_OBJECT* o : {pin, pin->record.pin->cell}) {
      if (o == nullptr) continue;
      o->graphic.rect_offset.x += dx;
      o->graphic.rect_offset.y += dy;
    }
  };
  for (AEDS_OBJECT* c = table->chip->record.chip->column; c != nullptr; c = c->next) {
    if (c->base.type == AEDE_ANY_COLUMN_OBJECT || c->record.column->pin == nullptr) continue;
    // Half of what the pins' 8-unit slots exceed the column by. Ten slots on a width of 60 give
    // (80 - 60) / 2 = 10 and the pins move 10 left; four slots give (32 - 60) / 2 = -14 and they
    // move 14 right.
    const std::int32_t e =
        (static_cast<std::int32_t>(c->record.column->pin_slots) * 8 - aed_R(s, AEDE_COLUMN_OBJECT).width) / 2;
    for (AEDS_OBJECT* p = c->record.column->pin; p != nullptr; p = p->next) move(p, -e, 0);
  }
  // The same along the height of the rows, so row pins move only vertically.
  for (AEDS_OBJECT* r = table->chip->record.chip->row; r != nullptr; r = r->next) {
    if (r->record.row->pin == nullptr) continue;
    const std::int32_t e =
        (static_cast<std::int32_t>(r->record.row->pin_slots) * 8 - aed_R(s, AEDE_ROW_OBJECT).height) / 2;
    for (AEDS_OBJECT* p = r->record.row->pin; p != nullptr; p = p->next) move(p, 0, -e);
  }
  return table;
}

void aed_ddb_set_bound_rect_size(aed_ddb* db) {
  const aed_size body = R(db, AEDC_PACKAGE_BODY);
  // The pin width is used for both directions, one pin on each side plus a fixed 160. A body 200
  // wide with pins of 10 gives 200 + 20 + 160 = 380.
  const std::int32_t pin = R(db, AEDE_PIN_OBJECT).width;
  aed_object_table_set_view_size(db->object_table, AEDC_DEVICE_VIEW, body.width + 2 * pin + 160,
                                 body.height + 2 * pin + 160);
  aed_ddb_set_lab_bound_rect_size(db);
}

void aed_ddb_set_lab_bound_rect_size(aed_ddb* db) {
  std::int32_t width = 0, height = 0;
  if (row_col(db)) {
    // The columns in the count include the EAB column. The any-column width is taken twice, once
    // for "Any Col" itself and once more as room after the last column.
    width = R(db, AEDE_CHIP_OBJECT).width + 2 * R(db, AEDE_ANY_COLUMN_OBJECT).width +
            db->info.num_columns * R(db, AEDE_LAB_OBJECT).width;
    height = R(db, AEDE_CHIP_OBJECT).height + 2 * R(db, AEDE_ANY_ROW_OBJECT).height +
             db->info.num_rows * R(db, AEDE_LAB_OBJECT).height;
  } else {
    // A single LAB needs the room of one position, two or more that of a pair side by side.
    width = R(db, AEDE_CHIP_OBJECT).width + R(db, AEDE_LAB_OBJECT).width + (db->info.num_labs < 2 ? 350 : 550);
    const std::int32_t block = R(db, AEDE_LAB_OBJECT).height + (db->info.lcells_per_lab / 2) * 8 + 38;
    // One block is a LAB with its half stack of cells beneath. The product is formed before the
    // halving: with a block of 100, three LABs give 100 * 4 / 2 = 200, two blocks high.
    height = R(db, AEDE_CHIP_OBJECT).height + block * (db->info.num_labs + 1) / 2;
    // Each dedicated pin claims 16 units plus a fixed 100; 20 pins need 420, and the view grows to
    // that if the LABs take less.
    const auto dedicated = static_cast<std::int32_t>(db->ded_pin_count) * 16 + 100;
    if (dedicated > height) height = dedicated;
  }
  aed_object_table_set_view_size(db->object_table, AEDC_LAB_VIEW, width, height);
}
