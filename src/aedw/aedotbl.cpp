// The object table: every device object of the displayed chip stored once in
// a block table (its address is its id), the per-type records, the
// hierarchy of per-parent lists built by pushing at their heads, the names
// assigned to each object, the resource counters, the 997-bucket name hash,
// the selection and the text search.

#include <cstring>
#include <strings.h>

#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_rout.h"
#include "genlib/ge_string.h"

namespace {

constexpr const char* kUnit = "aedotbl";

// Maps a resource kind to its place in an object's resources array. The order is 2, 1, 4, not
// numeric, so the array must not be indexed by kind. Callers treat -1 as "no such counter": writes
// are dropped and reads give 0.
int resource_slot(int kind) {
  switch (kind) {
    case AEDE_RESOURCE_2: return 0;
    case AEDE_RESOURCE_1: return 1;
    case AEDE_RESOURCE_4: return 2;
    default: return -1;
  }
}

void check_pin(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr && object->base.type == AEDE_PIN_OBJECT,
             "object != NULL && object->base.type == AEDE_PIN_OBJECT", kUnit);
}

bool is_column_type(std::int32_t t) { return t == AEDE_COLUMN_OBJECT || t == AEDE_ANY_COLUMN_OBJECT; }
bool is_row_type(std::int32_t t) { return t == AEDE_ROW_OBJECT || t == AEDE_ANY_ROW_OBJECT; }
bool is_block_type(std::int32_t t) { return t == AEDE_LAB_OBJECT || t == AEDE_EAB_OBJECT; }
bool is_cell_type(std::int32_t t) { return t == AEDE_LCELL_OBJECT || t == AEDE_EC_OBJECT; }

// Places an object: its corner and hit offset.
void place(AEDS_OBJECT* object, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
  object->graphic.rect_offset = {x, y};
  object->graphic.hit_rect_offset = {dx, dy};
}

// Forgets the table's name iterator when the node it stands on goes.
void forget_iterator(AEDS_OBJECT* object, aed_list_node<aed_name>* node) {
  // The iterator is shared by the whole table, so it can stand on a node that is about to be
  // destroyed. This has to run before the node goes, or the next aed_object_get_next_assignment
  // would read freed memory.
  if (object->table != nullptr && object->table->assignment_iterator == node)
    object->table->assignment_iterator = nullptr;
}

}  // namespace

// --- Per-type records --------------------------------------------------------------------

aed_pin_record* aed_pin_rec(const AEDS_OBJECT* pin) {
  // The member of record to use depends on base.type. This accessor and the ones after it check
  // the type first, so that a record is not read as one of another kind.
  check_pin(pin);
  return pin->record.pin;
}

aed_column_record* aed_column_rec(const AEDS_OBJECT* column) {
  // The any-column passes too, because it carries the same kind of record as a numbered column;
  // the row accessor accepts the any-row in the same way.
  AED_ASSERT(column != nullptr && is_column_type(column->base.type), "object->base.type == AEDE_COLUMN_OBJECT",
             kUnit);
  return column->record.column;
}

aed_row_record* aed_row_rec(const AEDS_OBJECT* row) {
  AED_ASSERT(row != nullptr && is_row_type(row->base.type), "object->base.type == AEDE_ROW_OBJECT", kUnit);
  return row->record.row;
}

aed_block_record* aed_block_rec(const AEDS_OBJECT* block) {
  AED_ASSERT(block != nullptr && is_block_type(block->base.type), "object->base.type == AEDE_LAB_OBJECT", kUnit);
  return block->record.block;
}

aed_cell_record* aed_cell_rec(const AEDS_OBJECT* cell) {
  AED_ASSERT(cell != nullptr && is_cell_type(cell->base.type), "object->base.type == AEDE_LCELL_OBJECT", kUnit);
  return cell->record.cell;
}

aed_ioc_record* aed_ioc_rec(const AEDS_OBJECT* ioc) {
  AED_ASSERT(ioc != nullptr && ioc->base.type == AEDE_IOC_OBJECT, "ioc != NULL && ioc->base.type == AEDE_IOC_OBJECT",
             kUnit);
  return ioc->record.ioc;
}

aed_chip_record* aed_chip_rec(const aed_object_table* table) {
  AED_ASSERT(table != nullptr && table->chip != nullptr, "table != NULL", kUnit);
  return table->chip->record.chip;
}

// --- Objects -----------------------------------------------------------------------------

AEDS_OBJECT* aed_object_init(AEDS_OBJECT* object, std::int32_t type, const char* name, aed_text_table* text_table,
                             AEDS_OBJECT* parent, AEDS_OBJECT* next) {
  // Resets the whole object before filling it, so whatever it held is lost. The record pointer is
  // not set here: the aed_object_table_add functions attach it once the object is stored.
  AED_ASSERT(object != nullptr && name != nullptr, "object != NULL && text != NULL", kUnit);
  *object = AEDS_OBJECT{};
  object->base.type = type;
  object->text_table = text_table;
  // With a text table the name is stored there; without one the object gets a duplicate of its
  // own.
  object->text = text_table != nullptr ? aed_text_table_add_text(text_table, name) : aed_mem_strdup(name);
  object->parent = parent;
  object->next = next;
  object->maf_index = -1;
  // 255 stands for "no route information yet" and is told apart from real bits in
  // aed_object_set_route_info.
  object->route_info = 255;
  return object;
}

AEDS_OBJECT* aed_object_init_temp(AEDS_OBJECT* object, std::int32_t type, const char* name, AEDS_OBJECT* parent) {
  AED_ASSERT(object != nullptr && name != nullptr, "object != NULL && text != NULL", kUnit);
  *object = AEDS_OBJECT{};
  object->base.type = type;
  // Unlike aed_object_init this borrows the caller's string, so the object may not outlive it.
  // That suits a short-lived search key, which needs just a type and a text.
  object->text = name;
  object->parent = parent;
  object->route_info = 255;
  return object;
}

std::int32_t aed_object_get_type(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  return object->base.type;
}

const char* aed_object_get_text(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  return object->text;
}

AEDS_OBJECT* aed_object_get_parent_object_id(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  return object->parent;
}

AEDS_OBJECT* aed_object_get_parent_of_type(AEDS_OBJECT* object, std::int32_t type) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  // The search begins with the object itself, so a column asked for its column returns itself. The
  // types are compared exactly: looking for AEDE_COLUMN_OBJECT does not stop at the any-column.
  for (AEDS_OBJECT* o = object; o != nullptr; o = o->parent)
    if (o->base.type == type) return o;
  return nullptr;
}

int aed_object_select(AEDS_OBJECT* object, int state) {
  // Both sides are reduced to true or false first, so states 1 and 2 count as the same. The table
  // relies on the result to keep its selection list free of duplicates.
  const int changed = (object->selected != 0) != (state != 0) ? 1 : 0;
  object->selected = state ? 1 : 0;
  return changed;
}

int aed_object_is_selected(const AEDS_OBJECT* object) { return object->selected; }

std::int32_t aed_object_set_route_info(AEDS_OBJECT* object, std::int32_t bits, int on) {
  if (on) {
    // The "unset" value has its low eight bits set, so OR-ing into it would lose the new bit. It
    // is replaced by 0 first: 255 with bit 4 switched on gives 4, not 255.
    if (object->route_info == 255) object->route_info = 0;
    object->route_info |= bits;
  } else {
    object->route_info &= ~bits;
  }
  return object->route_info;
}

std::int32_t aed_object_get_route_info(const AEDS_OBJECT* object) { return object->route_info; }

AEDS_OBJECT* aed_object_assign(AEDS_OBJECT* object, aed_name* name) {
  AED_ASSERT(object != nullptr && name != AEDC_NULL_NAME_ID, "object != NULL && name_id != AEDC_NULL_NAME_ID", kUnit);
  // The new name goes to the head, which makes it the one used when the pin labels are measured.
  // Duplicates are not checked: assigning a name twice makes two nodes and raises both counters
  // twice.
  object->assignments = aed_list_node_create(name, object->assignments);
  ++object->assignment_count;
  ++name->placements;
  return object;
}

AEDS_OBJECT* aed_object_remove_assignment(AEDS_OBJECT* object, aed_name* name) {
  AED_ASSERT(object != nullptr && name != AEDC_NULL_NAME_ID, "object != NULL && name_id != AEDC_NULL_NAME_ID", kUnit);
  aed_list_node<aed_name>* prev = nullptr;
  aed_list_node<aed_name>* node = object->assignments;
  // Names are matched by address. The first matching node is removed, so a name assigned twice
  // stays once. Removing a name the object does not have fails the assertion below.
  while (node != nullptr && node->data != name) {
    prev = node;
    node = node->next;
  }
  AED_ASSERT(node != nullptr, "delete_asgn != NULL", kUnit);
  (prev == nullptr ? object->assignments : prev->next) = node->next;
  // Has to come after unlinking and before destroying, while the node's address can still be
  // compared with the iterator.
  forget_iterator(object, node);
  aed_list_node_destroy(&node);
  --object->assignment_count;
  if (name->placements > 0) --name->placements;
  return object;
}

AEDS_OBJECT* aed_object_clear_assignment(AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  // Takes nodes off the head until the list is empty, so an object without names is fine. The
  // names are written to through placements and must therefore still exist when this runs.
  while (object->assignments != nullptr) {
    aed_list_node<aed_name>* node = object->assignments;
    object->assignments = node->next;
    if (node->data->placements > 0) --node->data->placements;
    forget_iterator(object, node);
    aed_list_node_destroy(&node);
  }
  object->assignment_count = 0;
  return object;
}

// Steps through an object's names: pass null for the first one, then the name returned last, until
// null comes back. The table's iterator remembers the current node, which saves a search from the
// head at each step.
aed_name* aed_object_get_next_assignment(AEDS_OBJECT* object, aed_name* name) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  aed_list_node<aed_name>* local = nullptr;
  // A reference, so that the assignments below update the table's iterator itself. An object that
  // belongs to no table uses the local one, which starts at null and makes each step search the
  // list.
  aed_list_node<aed_name>*& it = object->table != nullptr ? object->table->assignment_iterator : local;
  if (name == nullptr) {
    it = object->assignments;
  } else {
    // If the iterator does not stand on the given name, the name is looked up from the head. A
    // name that is no longer in the list ends the walk, so a caller that removes names on the way
    // must fetch the next one first.
    aed_list_node<aed_name>* at = it != nullptr && it->data == name ? it : nullptr;
    if (at == nullptr)
      for (at = object->assignments; at != nullptr && at->data != name; at = at->next) {
      }
    it = at != nullptr ? at->next : nullptr;
  }
  return it != nullptr ? it->data : nullptr;
}

std::uint32_t aed_object_get_assignment_count(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  std::uint32_t n = 0;
  // Counts the nodes themselves and does not use the assignment_count field.
  for (const aed_list_node<aed_name>* node = object->assignments; node != nullptr; node = node->next) ++n;
  return n;
}

int aed_object_has_name(const AEDS_OBJECT* object, const aed_name* name) {
  // Compares addresses, not texts: two name entries with equal text are different names here.
  for (const aed_list_node<aed_name>* node = object->assignments; node != nullptr; node = node->next)
    if (node->data == name) return 1;
  return 0;
}

int aed_object_assignment_info_compare(const aed_name* a, const aed_name* b) {
  AED_ASSERT(a != nullptr && b != nullptr, "assignment1 != NULL && assignment2 != NULL", kUnit);
  if (a == b) return 0;
  // Orders by address. That is enough to sort and to find equal entries, but the order has nothing
  // to do with the text and can differ from run to run.
  return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b) ? -1 : 1;
}

AEDS_OBJECT* aed_object_set_resource_count(AEDS_OBJECT* object, std::int32_t value, int kind, int total) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  const int slot = resource_slot(kind);
  // An unknown kind is ignored without a report. A nonzero total selects the available amount,
  // zero the used one.
  if (slot >= 0) (total ? object->resources[slot].total : object->resources[slot].used) = value;
  return object;
}

AEDS_OBJECT* aed_object_increment_resource_count(AEDS_OBJECT* object, int kind, int total) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  const int slot = resource_slot(kind);
  if (slot < 0) return object;
  std::int32_t& count = total ? object->resources[slot].total : object->resources[slot].used;
  // Adding to the marker value would turn it into an ordinary looking number.
  if (count == AEDC_UNKNOWN_COUNT) return object;  // an unknown count stays unknown
  ++count;
  return object;
}

std::int32_t aed_object_get_resource_count(const AEDS_OBJECT* object, int kind, int total) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  const int slot = resource_slot(kind);
  if (slot < 0) return 0;
  return total ? object->resources[slot].total : object->resources[slot].used;
}

namespace {

// Finds the flag byte for the object types that have one. A pin has none and answers for its I/O
// cell, so it must have been given one by aed_object_table_add_ioc; types not listed end in an
// internal error. The setter, the clearer and the getter go through here.
std::uint8_t* display_flags_of(AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  switch (object->base.type) {
    case AEDE_PIN_OBJECT: {
      AEDS_OBJECT* ioc = object->record.pin->cell;
      AED_ASSERT(ioc != nullptr && ioc->base.type == AEDE_IOC_OBJECT, "ioc != NULL && ioc->base.type == AEDE_IOC_OBJECT",
                 kUnit);
      return &ioc->record.ioc->display_flags;
    }
    case AEDE_IOC_OBJECT: return &object->record.ioc->display_flags;
    case AEDE_LCELL_OBJECT:
    case AEDE_EC_OBJECT: return &object->record.cell->display_flags;
    default: aed_fail_internal(kUnit, __LINE__);
  }
}

}  // namespace

AEDS_OBJECT* aed_object_set_resource_display_flags(AEDS_OBJECT* object, std::uint8_t bits) {
  *display_flags_of(object) |= bits;
  return object;
}

AEDS_OBJECT* aed_object_clear_resource_display_flags(AEDS_OBJECT* object, std::uint8_t bits) {
  *display_flags_of(object) &= static_cast<std::uint8_t>(~bits);
  return object;
}

std::uint8_t aed_object_get_resource_display_flags(const AEDS_OBJECT* object) {
  // The const is cast away just to share the lookup; the flags are read and not changed.
  return *display_flags_of(const_cast<AEDS_OBJECT*>(object));
}

void aed_object_set_maf_index(AEDS_OBJECT* object, std::int32_t index) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  object->maf_index = index;
}

std::int32_t aed_object_get_maf_index(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  return object->maf_index;
}

std::int32_t aed_object_pin_get_type(const AEDS_OBJECT* pin) { return aed_pin_rec(pin)->kind; }

std::int32_t aed_object_pin_get_pos(const AEDS_OBJECT* pin, int view) {
  const aed_pin_record* r = aed_pin_rec(pin);
  // The two views keep separate sides for a pin, so the answer depends on the view asked for.
  // Another view value is reported and answered with 0.
  if (view == AEDC_LAB_VIEW) return r->lab_side;
  if (view == AEDC_DEVICE_VIEW) return r->device_side;
  aed_report_internal_error(kUnit, __LINE__);
  return 0;
}

void aed_object_pin_set_text_rect(AEDS_OBJECT* pin, const RECT* rect) { aed_pin_rec(pin)->text_rect = *rect; }

void aed_object_pin_get_text_rect(const AEDS_OBJECT* pin, RECT* rect) { *rect = aed_pin_rec(pin)->text_rect; }

const char* aed_object_pin_get_prog_name(const AEDS_OBJECT* pin) { return aed_pin_rec(pin)->label; }

void aed_object_pin_object_set_device_info(AEDS_OBJECT* pin, int column, int row, int side, int peripheral) {
  aed_pin_record* r = aed_pin_rec(pin);
  switch (side) {
    case 1: r->device_side = AEDE_TOP; break;
    case 2: r->device_side = AEDE_BOTTOM; break;
    case 3: r->device_side = AEDE_LEFT; break;
    case 4: r->device_side = AEDE_RIGHT; break;
    // Side values outside 1 to 4 leave the pin without a side, and the label measurement then
    // skips it in the device view.
    default: r->device_side = AEDE_NO_SIDE; break;
  }
  // The package body of the device view sits at (80, 80), so pin places are counted from there.
  std::int32_t x = 80, y = 80;
  if (peripheral) {
    // Column 0 lies on the body's edge at 80 - 6 = 74. Column 3 comes to 80 + 48 + 4 = 132, or 140
    // for a pin on the right side. Rows work the same way, with the extra 8 for the bottom side.
    x = column == 0 ? x - 6 : x + column * 16 + 4 + (r->device_side == AEDE_RIGHT ? 8 : 0);
    y = row == 0 ? y - 6 : y + row * 16 + 4 + (r->device_side == AEDE_BOTTOM ? 8 : 0);
  } else {
    // Pins that are not peripheral form a plain grid with a step of 18: column 3 lies at 80 + 54 +
    // 20 = 154.
    x += column * 18 + 20;
    y += row * 18 + 20;
  }
  r->device_graphic.rect_offset = {x, y};
  r->device_graphic.hit_rect_offset = {0, 0};
}

AEDS_OBJECT* aed_object_get_associated_row(AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  switch (object->base.type) {
    case AEDE_PIN_OBJECT:
    // Climbs the parents, so a pin on a column, on a cell or on the chip has no row here. An I/O
    // cell is a child of its pin and gets the same answer as the pin.
    case AEDE_IOC_OBJECT: return aed_object_get_parent_of_type(object, AEDE_ROW_OBJECT);
    case AEDE_LCELL_OBJECT:
    case AEDE_EC_OBJECT:
      // A cell takes the row of its block, which is a plain link in the block record. The row is
      // not in the parent chain, which leads from the block to its column or to the chip.
      return object->parent != nullptr && is_block_type(object->parent->base.type) ? object->parent->record.block->row
                                                                                  : nullptr;
    case AEDE_LAB_OBJECT:
    case AEDE_EAB_OBJECT: return object->record.block->row;
    case AEDE_ROW_OBJECT: return object;
    default: return nullptr;
  }
}

AEDS_OBJECT* aed_object_set_associated_line(AEDS_OBJECT* object, aed_line* line) {
  AED_ASSERT(object != nullptr && line != nullptr, "object != NULL && line != NULL", kUnit);
  // The line is what the LAB-view relayout moves together with the column or row. Other object
  // types have no place for one and end in an internal error.
  if (is_column_type(object->base.type))
    object->record.column->line = line;
  else if (is_row_type(object->base.type))
    object->record.row->line = line;
  else
    aed_fail_internal(kUnit, __LINE__);
  return object;
}

std::uint32_t aed_object_get_object_number(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  switch (object->base.type) {
    case AEDE_PIN_OBJECT: return object->record.pin->index;
    case AEDE_IOC_OBJECT: return object->record.ioc->index;
    case AEDE_LCELL_OBJECT:
    case AEDE_EC_OBJECT: return object->record.cell->number;
    case AEDE_COLUMN_OBJECT:
    case AEDE_ANY_COLUMN_OBJECT: return object->record.column->number;
    case AEDE_ROW_OBJECT:
    case AEDE_ANY_ROW_OBJECT: return object->record.row->number;
    case AEDE_LAB_OBJECT:
    case AEDE_EAB_OBJECT:
    // Blocks answer 0 although their record holds a number. Code that needs it must read
    // record.block->number, as the LAB-array relayout does.
    case AEDE_CHIP_OBJECT: return 0;
    default: aed_report_internal_error(kUnit, __LINE__); return 0;
  }
}

const char* aed_object_chip_object_get_chip_name(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr && object->base.type == AEDE_CHIP_OBJECT,
             "object != NULL && object->base.type == AEDE_CHIP_OBJECT", kUnit);
  return aed_object_table_get_chip_name(object->record.chip->table);
}

int aed_object_compare(const AEDS_OBJECT* a, const AEDS_OBJECT* b) {
  AED_ASSERT(a != nullptr && b != nullptr, "object1 != NULL && object2 != NULL", kUnit);
  // Different types are ordered by type value and do not get as far as the text. AEDE_ANY_OBJECT
  // on either side switches the type test off, which lets a search key match by text alone. The
  // text comparison ignores case.
  if (a->base.type != b->base.type && a->base.type != AEDE_ANY_OBJECT && b->base.type != AEDE_ANY_OBJECT)
    return a->base.type - b->base.type;
  return strcasecmp(a->text, b->text);
}

// --- The table ---------------------------------------------------------------------------

aed_object_table* aed_object_table_create(std::uint32_t start_count, aed_text_table* text_table,
                                          const char* chip_name, const char* part_name, aed_ddb* db) {
  auto* t = aed_new<aed_object_table>();
  // A table made here belongs to the object table and is destroyed with it; one passed in stays
  // the caller's.
  if (text_table == nullptr) {
    text_table = aed_text_table_create(1024);
    t->owns_text_table = 1;
  }
  t->text_table = text_table;
  t->chip_name = aed_text_table_add_text(text_table, chip_name);
  t->package_name = aed_text_table_add_text(text_table, part_name);
  // The second figure is half the first but at least 1, so a start count of 0 or 1 does not lead
  // to 0.
  t->objects = aed_table_create<AEDS_OBJECT>(start_count, start_count / 2 > 0 ? start_count / 2 : 1);
  t->records.chips = aed_table_create<aed_chip_record>(2, 2);
  t->records.pins = aed_table_create<aed_pin_record>(1024, 1024);
  t->records.iocs = aed_table_create<aed_ioc_record>(1024, 1024);
  t->records.cells = aed_table_create<aed_cell_record>(1024, 1024);
  t->records.blocks = aed_table_create<aed_block_record>(256, 256);
  t->records.columns = aed_table_create<aed_column_record>(64, 64);
  t->records.rows = aed_table_create<aed_row_record>(64, 64);
  t->ddb = db;
  // The LAB-view chip "AoD" and its copy, the package body of the device view.
  AEDS_OBJECT chip;
  aed_object_init(&chip, AEDE_CHIP_OBJECT, "AoD", text_table, nullptr, nullptr);
  chip.table = t;
  // The stored copy is the one that counts from here on; the local object is just the template for
  // it.
  t->chip = aed_table_add_item(t->objects, chip);
  aed_chip_record* record = aed_table_add_item(t->records.chips, aed_chip_record{});
  record->table = t;
  t->chip->record.chip = record;
  place(t->chip, 0, 0, 10, 20);
  // Copied after the record was attached, so both chip objects share one chip record.
  AEDS_OBJECT device = *t->chip;
  // The parent link marks the device-view copy. The hash lookup uses it to hand back the LAB-view
  // chip when it meets the copy.
  device.parent = t->chip;
  AEDS_OBJECT* device_chip = aed_table_add_item(t->objects, device);
  place(device_chip, 80, 80, 0, 0);
  // aed_object_table_get_chip_id reaches the device-view chip through this link.
  t->chip->next = device_chip;
  // Both chips went in through aed_table_add_item and not aed_object_table_add, so they have to be
  // counted by hand.
  t->count = 2;
  t->selected_list = aed_list_create<AEDS_OBJECT>();
  // -1 means that no wildcard search is under way.
  t->find_index = -1;
  return t;
}

void aed_object_table_destroy(aed_ddb* db) {
  aed_object_table* t = db->object_table;
  if (t == nullptr) return;
  // Comes first because it walks the objects and their records and lowers the placement counts of
  // the names. The tables below must still be alive for that, and so must the names.
  aed_object_table_clear_all_assignments(t);
  // The flag tells whether the route-information setup has been done and not been dropped since;
  // without it there is no exit call.
  if (t->flags & AEDC_ROUTE_INFO_SETUP) aed_routing_mode_exit(t);
  if (t->owns_text_table) aed_text_table_destroy(&t->text_table);
  aed_list_destroy(&t->selected_list);
  if (t->hash_table != nullptr) aed_object_table_hash_table_destroy(t);
  aed_table_destroy(&t->objects);
  aed_table_destroy(&t->records.chips);
  aed_table_destroy(&t->records.pins);
  aed_table_destroy(&t->records.iocs);
  aed_table_destroy(&t->records.cells);
  aed_table_destroy(&t->records.blocks);
  aed_table_destroy(&t->records.columns);
  aed_table_destroy(&t->records.rows);
  delete t;
  db->object_table = nullptr;
}

AEDS_OBJECT* aed_object_table_add(aed_object_table* table, const AEDS_OBJECT& object) {
  AED_ASSERT(table != nullptr, "table != NULL && object != NULL", kUnit);
  // The object is stored by copy, and the returned address is its id from now on. Links must be
  // made to this address and not to the argument.
  AEDS_OBJECT* stored = aed_table_add_item(table->objects, object);
  stored->table = table;
  ++table->count;
  return stored;
}

AEDS_OBJECT* aed_object_table_add_object_indirect(aed_object_table* table, std::int32_t type, const char* name,
                                                  AEDS_OBJECT* parent, AEDS_OBJECT* next) {
  AEDS_OBJECT object;
  // The new object's next is the old head of the list, but the caller still has to store the new
  // one as head and attach its record. It is also not entered in the name hash: after
  // aed_object_table_hash_table_create that takes a call to aed_object_table_hash_table_add.
  aed_object_init(&object, type, name, table->text_table, parent, next);
  return aed_object_table_add(table, object);
}

AEDS_OBJECT* aed_object_table_add_column(aed_object_table* table, const char* name, std::int32_t total1) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_chip_record* chip = aed_chip_rec(table);
  AEDS_OBJECT* head = chip->column;
  AEDS_OBJECT* c = aed_object_table_add_object_indirect(table, AEDE_COLUMN_OBJECT, name, table->chip, head);
  c->record.column = aed_table_add_item(table->records.columns, aed_column_record{});
  // The first column added becomes the any-column with number 0, and later ones count on from the
  // head. Three calls give the numbers 0, 1 and 2, and the list then reads 2, 1, 0, so the
  // any-column is at its end.
  if (head == nullptr) {
    c->base.type = AEDE_ANY_COLUMN_OBJECT;
    chip->any_column = c;
  } else {
    c->record.column->number = head->record.column->number + 1;
  }
  chip->column = c;
  aed_object_set_resource_count(c, total1, AEDE_RESOURCE_1, 1);
  return c;
}

AEDS_OBJECT* aed_object_table_add_row(aed_object_table* table, const char* name, std::int32_t total2,
                                      std::int32_t total4, std::int32_t total1) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_chip_record* chip = aed_chip_rec(table);
  // Works as for columns: the first row turns into the any-row with number 0 and real rows start
  // at 1. Number 0 can therefore also serve as "no row" in the number queries.
  AEDS_OBJECT* head = chip->row;
  AEDS_OBJECT* r = aed_object_table_add_object_indirect(table, AEDE_ROW_OBJECT, name, table->chip, head);
  r->record.row = aed_table_add_item(table->records.rows, aed_row_record{});
  if (head == nullptr) {
    r->base.type = AEDE_ANY_ROW_OBJECT;
    chip->any_row = r;
  } else {
    r->record.row->number = head->record.row->number + 1;
  }
  chip->row = r;
  aed_object_set_resource_count(r, total2, AEDE_RESOURCE_2, 1);
  aed_object_set_resource_count(r, total4, AEDE_RESOURCE_4, 1);
  aed_object_set_resource_count(r, total1, AEDE_RESOURCE_1, 1);
  return r;
}

namespace {

AEDS_OBJECT* add_block(aed_object_table* table, std::int32_t type, const char* name, AEDS_OBJECT* parent,
                       AEDS_OBJECT* row, std::int32_t total1) {
  AEDS_OBJECT** first = nullptr;
  // On a LAB-array device the blocks take the place of the columns and hang in the chip's column
  // list. On a row/column device they hang in the lab list of their column.
  if (parent->base.type == AEDE_CHIP_OBJECT)
    first = &parent->record.chip->column;
  else if (is_column_type(parent->base.type))
    first = &parent->record.column->lab;
  else
    aed_fail_internal(kUnit, __LINE__);
  AEDS_OBJECT* head = *first;
  AEDS_OBJECT* b = aed_object_table_add_object_indirect(table, type, name, parent, head);
  b->record.block = aed_table_add_item(table->records.blocks, aed_block_record{});
  b->record.block->row = row;
  // The type of the head is checked because the chip's column list can also hold columns, whose
  // record has no block number. Numbers start at 0 and run within one list, so blocks in different
  // columns can share a number.
  if (head != nullptr && is_block_type(head->base.type)) b->record.block->number = head->record.block->number + 1;
  *first = b;
  // With a row the block joins a second list, linked through next_in_row, besides the one under
  // its parent. The total is set only here: for a block without a row total1 has no effect.
  if (row != nullptr) {
    b->record.block->next_in_row = row->record.row->lab;
    row->record.row->lab = b;
    aed_object_set_resource_count(b, total1, AEDE_RESOURCE_1, 1);
  }
  return b;
}

AEDS_OBJECT* add_cell(aed_object_table* table, std::int32_t type, const char* name, AEDS_OBJECT* block) {
  // The caller must pass a LAB or EAB, as its block record is used straight away. Cells are
  // numbered from 0 within their block, and the list has the highest number at its head.
  aed_block_record* br = block->record.block;
  AEDS_OBJECT* head = br->cell;
  AEDS_OBJECT* c = aed_object_table_add_object_indirect(table, type, name, block, head);
  c->record.cell = aed_table_add_item(table->records.cells, aed_cell_record{});
  if (head != nullptr) c->record.cell->number = head->record.cell->number + 1;
  br->cell = c;
  return c;
}

}  // namespace

AEDS_OBJECT* aed_object_table_add_lab(aed_object_table* table, const char* name, AEDS_OBJECT* parent,
                                      AEDS_OBJECT* row, std::int32_t total1) {
  AED_ASSERT(table != nullptr && parent != nullptr, "table != NULL", kUnit);
  return add_block(table, AEDE_LAB_OBJECT, name, parent, row, total1);
}

AEDS_OBJECT* aed_object_table_add_eab(aed_object_table* table, const char* name, AEDS_OBJECT* column,
                                      AEDS_OBJECT* row, std::int32_t total1) {
  // An EAB must stand in a numbered column and have a row. The any-column is refused, while
  // aed_object_table_add_lab accepts any column type, the chip as parent and a null row.
  AED_ASSERT(table != nullptr && column != nullptr && column->base.type == AEDE_COLUMN_OBJECT,
             "table != NULL && parent->base.type == AEDE_COLUMN_OBJECT", kUnit);
  AED_ASSERT(row != AEDC_NULL_OBJECT_ID, "row != AEDC_NULL_OBJECT_ID", kUnit);
  return add_block(table, AEDE_EAB_OBJECT, name, column, row, total1);
}

AEDS_OBJECT* aed_object_table_add_lcell(aed_object_table* table, const char* name, AEDS_OBJECT* lab) {
  AED_ASSERT(table != nullptr && lab != nullptr, "table != NULL", kUnit);
  return add_cell(table, AEDE_LCELL_OBJECT, name, lab);
}

AEDS_OBJECT* aed_object_table_add_ec(aed_object_table* table, const char* name, AEDS_OBJECT* eab) {
  AED_ASSERT(table != nullptr && eab != nullptr, "table != NULL", kUnit);
  return add_cell(table, AEDE_EC_OBJECT, name, eab);
}

namespace {

// The LAB-view place of a new pin by its parent (the pin is not linked yet;
// `previous` is the pin that headed the parent's list before it).
void place_pin(aed_object_table* table, AEDS_OBJECT* pin, AEDS_OBJECT* parent, AEDS_OBJECT* previous,
               std::uint32_t offset, int first_side) {
  // Positions come from the parent's corner, the size tables and the view size as they are at this
  // moment. The parent must be placed before, and the LAB view size must be set before pins go to
  // the bottom or right side.
  const aed_size_tables& s = aed_table_sizes(table);
  aed_pin_record* r = pin->record.pin;
  std::int32_t x = 0, y = 0;
  auto next_index = [&]() { return previous != nullptr ? previous->record.pin->index + 1 : 0u; };
  if (parent == nullptr) {
    r->lab_side = AEDE_NO_SIDE;
    r->index = 0;
  } else if (parent->base.type == AEDE_ANY_COLUMN_OBJECT) {
    r->lab_side = AEDE_TOP;
    // Just the first pin uses the given offset; the later ones count on from their predecessor and
    // the offset passed for them is ignored.
    r->index = previous != nullptr ? previous->record.pin->index + 1 : offset;
    // These pins run from right to left in steps of 8. With the strip at 0 and a width of 79,
    // index 0 lies at 73 and index 2 at 57. The cast keeps the subtraction signed.
    x = parent->graphic.rect_offset.x + aed_R(s, AEDE_ANY_COLUMN_OBJECT).width - 6 -
        static_cast<std::int32_t>(r->index) * 8;
    y = aed_R(s, AEDE_COLUMN_OBJECT).height + aed_R(s, AEDE_ANY_ROW_OBJECT).height - 8;
  } else if (parent->base.type == AEDE_COLUMN_OBJECT) {
    // Here the index is the slot given by the caller, so gaps are possible. Offset 3 puts the pin
    // 3 * 8 + 2 = 26 to the right of the column's corner.
    r->index = offset;
    x = parent->graphic.rect_offset.x + static_cast<std::int32_t>(offset) * 8 + 2;
    if (first_side) {
      r->lab_side = AEDE_TOP;
      y = aed_R(s, AEDE_COLUMN_OBJECT).height + aed_R(s, AEDE_ANY_ROW_OBJECT).height - 18;
    } else {
      r->lab_side = AEDE_BOTTOM;
      y = table->lab_view_size.height - aed_R(s, AEDE_ANY_ROW_OBJECT).height + 12;
    }
  } else if (is_row_type(parent->base.type)) {
    // Covers the any-row as well as numbered rows; unlike the any-column, both take the caller's
    // offset as index.
    r->index = offset;
    y = parent->graphic.rect_offset.y + static_cast<std::int32_t>(offset) * 8 + 2;
    if (first_side) {
      r->lab_side = AEDE_LEFT;
      x = aed_R(s, AEDE_ROW_OBJECT).width + aed_R(s, AEDE_ANY_COLUMN_OBJECT).width - 18;
    } else {
      r->lab_side = AEDE_RIGHT;
      x = table->lab_view_size.width - aed_R(s, AEDE_ANY_COLUMN_OBJECT).width + 12;
    }
  } else if (parent->base.type == AEDE_LCELL_OBJECT) {
    r->index = next_index();
    const aed_point c = parent->graphic.rect_offset;
    // Centres the pin on the cell's height: a cell of 14 and a pin of 6 give an offset of 4.
    y = c.y + (aed_R(s, AEDE_LCELL_OBJECT).height - aed_R(s, AEDE_PIN_OBJECT).height) / 2;
    if (first_side) {
      r->lab_side = AEDE_LEFT;
      x = c.x - aed_R(s, AEDE_PIN_OBJECT).width - 10;
    } else {
      r->lab_side = AEDE_RIGHT;
      x = c.x + aed_R(s, AEDE_LCELL_OBJECT).width + 10;
    }
  } else if (parent->base.type == AEDE_CHIP_OBJECT) {
    r->lab_side = AEDE_LEFT;
    r->index = next_index();
    x = 70;
    // Pins on the chip are stacked below the chip's height in steps of 16, all on the left side.
    y = aed_R(s, AEDE_CHIP_OBJECT).height + static_cast<std::int32_t>(r->index) * 16 + 70;
  }
  place(pin, x, y, 0, 0);
}

}  // namespace

AEDS_OBJECT* aed_object_table_add_pin(aed_object_table* table, const char* name, const char* label,
                                      std::uint32_t offset, std::uint32_t routing_index, std::int32_t kind,
                                      int first_side, AEDS_OBJECT* parent) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_chip_record* chip = aed_chip_rec(table);
  // Finds the sibling list the pin belongs to and, for columns and rows, the slot count to keep
  // up. A null parent gives no list: the pin is then reachable through the chip's list of all
  // pins, has the chip as parent and gets no side.
  AEDS_OBJECT** list = nullptr;
  std::uint32_t* slots = nullptr;
  if (parent != nullptr) {
    if (is_column_type(parent->base.type)) {
      list = &parent->record.column->pin;
      slots = &parent->record.column->pin_slots;
    } else if (is_row_type(parent->base.type)) {
      list = &parent->record.row->pin;
      slots = &parent->record.row->pin_slots;
    } else if (parent->base.type == AEDE_LCELL_OBJECT) {
      list = &parent->record.cell->pin;
    } else if (parent->base.type == AEDE_CHIP_OBJECT) {
      list = &chip->chip_pin;
    } else {
      aed_fail_internal(kUnit, __LINE__);
    }
  }
  // The old head serves both as the new pin's next and as the source of its index, so it has to be
  // read before the list is changed.
  AEDS_OBJECT* previous = list != nullptr ? *list : nullptr;
  AEDS_OBJECT* pin = aed_object_table_add_object_indirect(table, AEDE_PIN_OBJECT, name,
                                                          parent != nullptr ? parent : table->chip, previous);
  aed_pin_record* r = aed_table_add_item(table->records.pins, aed_pin_record{});
  pin->record.pin = r;
  r->kind = kind;
  r->routing_index = routing_index;
  r->label = aed_text_table_add_text(table->text_table, label);
  // The corner of the package body is a placeholder until aed_object_pin_object_set_device_info
  // supplies the real place.
  r->device_graphic.rect_offset = {80, 80};
  // Two lists run through a pin: next links the pins of one parent, next_pin links the pins of the
  // whole table. Loops over all pins need the second.
  r->next_pin = chip->pin;
  chip->pin = pin;
  place_pin(table, pin, parent, previous, offset, first_side);
  // For a cell's pin this field leads to the cell, for an I/O pin later to its I/O cell. That is
  // why users of the field test the type first.
  if (parent != nullptr && parent->base.type == AEDE_LCELL_OBJECT) r->cell = parent;
  if (list != nullptr) *list = pin;
  // Holds the highest index plus one and not the number of pins: a single pin in slot 5 gives 6.
  if (slots != nullptr && *slots < r->index + 1) *slots = r->index + 1;
  return pin;
}

AEDS_OBJECT* aed_object_table_add_ioc(aed_object_table* table, const char* name, AEDS_OBJECT* pin) {
  AED_ASSERT(table != nullptr && pin != nullptr && pin->base.type == AEDE_PIN_OBJECT,
             "parent->base.type == AEDE_PIN_OBJECT", kUnit);
  aed_pin_record* pr = pin->record.pin;
  // Whatever the pin pointed to before becomes the next of the new I/O cell, so several can be
  // chained and the one added last is found first.
  AEDS_OBJECT* ioc = aed_object_table_add_object_indirect(table, AEDE_IOC_OBJECT, name, pin, pr->cell);
  ioc->record.ioc = aed_table_add_item(table->records.iocs, aed_ioc_record{});
  ioc->record.ioc->index = pr->index;
  pr->cell = ioc;
  // Derived from the pin's present place, so the pin must be placed first. The cell moves 8 away
  // from the pin's side and 1 back across it: a left pin at (100, 50) gives (108, 49), a right one
  // (92, 49).
  aed_point p = pin->graphic.rect_offset;
  switch (pr->lab_side) {
    case AEDE_LEFT: p = {p.x + 8, p.y - 1}; break;
    case AEDE_TOP: p = {p.x - 1, p.y + 8}; break;
    case AEDE_RIGHT: p = {p.x - 8, p.y - 1}; break;
    case AEDE_BOTTOM: p = {p.x - 1, p.y - 8}; break;
    default: break;
  }
  place(ioc, p.x, p.y, 0, 0);
  return ioc;
}

AEDS_OBJECT* aed_object_table_get_chip_id(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  if (table->view_type == AEDC_LAB_VIEW) return table->chip;
  if (table->view_type == AEDC_DEVICE_VIEW) return table->chip->next;
  return nullptr;
}

void aed_object_table_set_view_type(aed_object_table* table, std::int32_t view) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // The value is stored unchecked. With one that is neither the LAB nor the device view,
  // aed_object_table_get_chip_id returns null and aed_object_table_get_bounding_rect ends in an
  // internal error.
  table->view_type = view;
}

std::int32_t aed_object_table_get_view_type(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->view_type;
}

void aed_object_table_set_view_size(aed_object_table* table, int view, std::int32_t width, std::int32_t height) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  if (view == AEDC_LAB_VIEW)
    table->lab_view_size = {width, height};
  else if (view == AEDC_DEVICE_VIEW)
    table->device_view_size = {width, height};
  else
    aed_fail_internal(kUnit, __LINE__);
}

void aed_object_table_get_bounding_rect(const aed_object_table* table, RECT* rect) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_size s;
  if (table->view_type == AEDC_LAB_VIEW)
    s = table->lab_view_size;
  else if (table->view_type == AEDC_DEVICE_VIEW)
    s = table->device_view_size;
  else
    aed_fail_internal(kUnit, __LINE__);
  *rect = RECT{0, 0, s.width, s.height};
}

void aed_object_table_get_rect_size_for_type(const aed_object_table* table, int type, aed_size* out) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  *out = aed_R(aed_table_sizes(table), type);
}

std::int32_t aed_object_table_get_column_width(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return aed_R(aed_table_sizes(table), AEDE_COLUMN_OBJECT).width;
}

std::int32_t aed_object_table_get_row_height(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return aed_R(aed_table_sizes(table), AEDE_ROW_OBJECT).height;
}

const char* aed_object_table_get_chip_name(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->chip_name;
}

const char* aed_object_table_get_package_name(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->package_name;
}

AEDS_OBJECT* aed_object_table_get_object(const aed_object_table* table, AEDS_OBJECT* id) {
  AED_ASSERT(table != nullptr && id != AEDC_NULL_OBJECT_ID, "table != NULL && id != AEDC_NULL_OBJECT_ID", kUnit);
  // The id is the object's address, so there is nothing to look up. It is not checked that the
  // object belongs to this table.
  return id;
}

std::uint32_t aed_object_table_get_count(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->count;
}

aed_text_table* aed_object_table_get_text_table(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->text_table;
}

AEDS_OBJECT* aed_object_table_get_object_from_index(const aed_object_table* table, std::uint32_t index) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // Indexes follow the order of adding: 0 is the LAB-view chip, 1 its device-view copy, and other
  // objects start at 2.
  if (index >= table->count) return nullptr;
  return aed_table_get_item_from_index(table->objects, index);
}

AEDS_OBJECT* aed_object_table_find_next_object_from_index(const aed_object_table* table, std::int32_t type,
                                                          std::uint32_t* index) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // The search includes the object at the given index. On a hit the index is set to that object,
  // so the caller has to add 1 before asking for the next one.
  std::uint32_t i = *index;
  std::uint32_t k = 0;
  for (aed_table_block<AEDS_OBJECT>* b = table->objects->blocks; b != nullptr; b = b->next) {
    // k is the index of the current block's first item. With blocks of 4 and 3 items and a start
    // at 5, the first block is skipped, k becomes 4 and the scan begins at item 1 of the second.
    if (i >= k + b->used) {
      k += b->used;
      continue;
    }
    // Both counters advance together, so after a block without a hit i equals the index of the
    // next block's first item and j starts there at 0.
    for (std::uint32_t j = i - k; j < b->used; ++j, ++i) {
      AEDS_OBJECT* o = &b->data[j];
      if (type == AEDE_ANY_OBJECT || o->base.type == type) {
        *index = i;
        return o;
      }
    }
    k += b->used;
  }
  *index = table->count;
  return nullptr;
}

aed_object_table* aed_object_table_select_object(aed_object_table* table, AEDS_OBJECT* id, int state) {
  AED_ASSERT(table != nullptr && id != AEDC_NULL_OBJECT_ID, "table != NULL && id != AEDC_NULL_OBJECT_ID", kUnit);
  // Stops when the state does not change. Without this a second selection would list the object
  // twice, and deselecting an unselected one would look for an entry that is not there.
  if (!aed_object_select(id, state)) return table;
  if (state)
    aed_list_add(table->selected_list, id);
  else if (table->selected_list->head != nullptr)
    aed_list_delete(table->selected_list, id);
  return table;
}

aed_object_table* aed_object_table_clear_selections(aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // The flags live in the objects and are reset while the list still says which ones to visit.
  // Clearing the list first would leave objects marked as selected.
  for (aed_list_node<AEDS_OBJECT>* n = table->selected_list->head; n != nullptr; n = n->next)
    aed_object_select(n->data, 0);
  aed_list_clear(table->selected_list);
  return table;
}

aed_list<AEDS_OBJECT>* aed_object_table_get_selected_list(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->selected_list;
}

std::uint32_t aed_object_get_hash_index(const AEDS_OBJECT* object) {
  // The bucket depends on the text alone. Objects of different types with the same text share one,
  // which lets a key of type AEDE_ANY_OBJECT find them.
  return aed_get_hash_value(object->text) % AEDC_HASH_BUCKETS;
}

aed_object_table* aed_object_table_hash_table_create(aed_object_table* table) {
  AED_ASSERT(table != nullptr && table->hash_table == nullptr, "table != NULL && table->hash_table == NULL", kUnit);
  // The trailing parentheses set the buckets to null; the chains are built on that. Allocation
  // failure is checked by hand because nothrow returns null.
  table->hash_table = new (std::nothrow) aed_list_node<AEDS_OBJECT>*[AEDC_HASH_BUCKETS]();
  if (table->hash_table == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  aed_object_table_for_each(table, [&](AEDS_OBJECT* o) { aed_object_table_hash_table_add(table, o); });
  return table;
}

aed_object_table* aed_object_table_hash_table_add(aed_object_table* table, AEDS_OBJECT* object) {
  AED_ASSERT(table != nullptr && object != nullptr, "table != NULL && object != NULL", kUnit);
  AED_ASSERT(table->hash_table != nullptr, "table->hash_table != NULL", kUnit);
  aed_list_node<AEDS_OBJECT>*& head = table->hash_table[aed_object_get_hash_index(object)];
  // Adds at the head without looking for the same object, so adding one twice makes two entries.
  // Of several objects that match a key, the one added last is found first.
  head = aed_list_node_create(object, head);
  return table;
}

aed_object_table* aed_object_table_hash_table_destroy(aed_object_table* table) {
  AED_ASSERT(table != nullptr && table->hash_table != nullptr, "table != NULL && table->hash_table != NULL", kUnit);
  for (std::uint32_t i = 0; i < AEDC_HASH_BUCKETS; ++i) aed_list_node_delete_all(&table->hash_table[i]);
  delete[] table->hash_table;
  // Null allows the table to be built again and makes lookups in the meantime return null.
  table->hash_table = nullptr;
  return table;
}

AEDS_OBJECT* aed_object_table_hash_table_lookup_by_object(const aed_object_table* table, const AEDS_OBJECT* key) {
  // A table whose hash has not been built answers "not found" and does not fail.
  if (table == nullptr || table->hash_table == nullptr || key == nullptr) return nullptr;
  for (aed_list_node<AEDS_OBJECT>* n = table->hash_table[aed_object_get_hash_index(key)]; n != nullptr; n = n->next) {
    if (aed_object_compare(n->data, key) != 0) continue;
    AEDS_OBJECT* found = n->data;
    // Both chip objects carry the same text and can both match. Stepping from the copy to its
    // parent makes the answer the LAB-view chip whichever one comes first.
    if (found->base.type == AEDE_CHIP_OBJECT && found->parent != nullptr) return found->parent;
    return found;
  }
  return nullptr;
}

AEDS_OBJECT* aed_object_table_hash_table_lookup_by_text(const aed_object_table* table, const char* name,
                                                        std::int32_t type) {
  if (name == nullptr) return nullptr;
  AEDS_OBJECT key;
  // The key lives on the stack and borrows the name, which is fine because it is needed for this
  // one lookup.
  aed_object_init_temp(&key, type, name, nullptr);
  return aed_object_table_hash_table_lookup_by_object(table, &key);
}

AEDS_OBJECT* aed_object_table_find_text(aed_object_table* table, const char* text, std::int32_t type, int forward) {
  AED_ASSERT(table != nullptr && table->count > 0, "table != NULL && table->count > 0", kUnit);
  AEDS_OBJECT* found = nullptr;
  // A text without a star is looked up in the hash, by text and type. With a star the objects are
  // scanned in index order, by text alone, and each call goes on from the place of the last hit.
  if (std::strchr(text, '*') == nullptr) {
    found = aed_object_table_hash_table_lookup_by_text(table, text, type);
    table->find_index = 0;
  } else {
    // Signed 64-bit values hold both -1 and any 32-bit count, so the loop can run off either end
    // without wrapping.
    const std::int64_t count = table->count;
    std::int64_t i = 0;
    bool run = true;
    if (forward) {
      // -1 starts at the first object, another value just behind the last hit. Going backward, -1
      // starts at the last object and another value just before the hit.
      i = table->find_index == -1 ? 0 : table->find_index + 1;
      if (i >= count) {
        table->find_index = -1;
        run = false;
      }
    } else {
      // Index 0 has nothing before it, so the search ends here without a result and the next
      // backward call starts again from the end.
      if (table->find_index == 0) {
        table->find_index = -1;
        run = false;
      }
      i = table->find_index == -1 ? count - 1 : table->find_index - 1;
    }
    if (run) {
      for (; i >= 0 && i < count; i += forward ? 1 : -1) {
        AEDS_OBJECT* o = aed_table_get_item_from_index(table->objects, static_cast<std::uint32_t>(i));
        if (ge_wildcard_text_compare(text, o->text)) {
          found = o;
          break;
        }
      }
      // A miss leaves the index just outside the end that was reached, so the search can be turned
      // round. With 10 objects and hits at 3 and 7, forward calls give 3, 7 and null with index
      // 10; a backward call then starts at 9 and finds 7 again.
      table->find_index = found != nullptr ? i : (forward ? count : -1);
    }
  }
  table->last_found = found;
  return found;
}

aed_object_table* aed_object_table_clear_find_text_info(aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // Forgets the position so that the next wildcard search starts from its end of the table. The
  // position is not tied to a text, so a search for a new one should begin with this call.
  table->find_index = -1;
  table->last_found = nullptr;
  return table;
}

AEDS_OBJECT* aed_object_table_get_last_found_object(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->last_found;
}

AEDS_OBJECT* aed_object_lab_clear_all_assignments(AEDS_OBJECT* lab) {
  AED_ASSERT(lab != nullptr, "lab != NULL", kUnit);
  // The object's own names go before the type is tested, so an object that is no block still loses
  // them when the error is reported.
  aed_object_clear_assignment(lab);
  if (!is_block_type(lab->base.type)) {
    aed_report_internal_error(kUnit, __LINE__);
    return lab;
  }
  for (AEDS_OBJECT* c = lab->record.block->cell; c != nullptr; c = c->next) aed_object_clear_assignment(c);
  return lab;
}

aed_object_table* aed_object_table_clear_all_assignments(aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_chip_record* chip = aed_chip_rec(table);
  aed_object_clear_assignment(table->chip);
  // Decides what the chip's column list holds: columns with blocks below them, or the blocks
  // themselves on a LAB-array device.
  const bool row_col = chip->row != nullptr;
  for (AEDS_OBJECT* c = chip->column; c != nullptr; c = c->next) {
    if (row_col) {
      for (AEDS_OBJECT* b = c->record.column->lab; b != nullptr; b = b->next) aed_object_lab_clear_all_assignments(b);
      aed_object_clear_assignment(c);
    } else {
      aed_object_lab_clear_all_assignments(c);
    }
  }
  for (AEDS_OBJECT* r = chip->row; r != nullptr; r = r->next) aed_object_clear_assignment(r);
  // Uses the chip's list of all pins, which also reaches pins without a parent list. The cell
  // behind a pin may be a logic cell cleared above already; clearing it again does nothing.
  for (AEDS_OBJECT* p = chip->pin; p != nullptr; p = p->record.pin->next_pin) {
    aed_object_clear_assignment(p);
    if (p->record.pin->cell != nullptr) aed_object_clear_assignment(p->record.pin->cell);
  }
  return table;
}

AEDS_OBJECT* aed_object_table_get_cell_in_block_by_number(const aed_object_table* table, AEDS_OBJECT* block,
                                                          std::uint32_t number) {
  AED_ASSERT(table != nullptr && block != AEDC_NULL_OBJECT_ID, "table != NULL && lab_id != AEDC_NULL_OBJECT_ID",
             kUnit);
  if (!is_block_type(block->base.type)) return nullptr;
  // A plain walk from the highest number down. An object that is no block, or a number the block
  // does not have, gives null.
  for (AEDS_OBJECT* c = block->record.block->cell; c != nullptr; c = c->next)
    if (c->record.cell->number == number) return c;
  return nullptr;
}

std::uint32_t aed_object_table_get_row_number_for_object(const aed_object_table*, AEDS_OBJECT* id) {
  AEDS_OBJECT* row = aed_object_get_associated_row(id);
  // 0 stands for "no row"; since the any-row has number 0 too, the two cannot be told apart from
  // the result.
  return row != nullptr ? row->record.row->number : 0;
}

std::uint32_t aed_object_table_get_column_number_for_object(const aed_object_table*, AEDS_OBJECT* id) {
  // Climbs from a cell through its block to the column. The any-column does not match the type, so
  // objects under it give 0, as do objects that stand in no column.
  AEDS_OBJECT* column = aed_object_get_parent_of_type(id, AEDE_COLUMN_OBJECT);
  return column != nullptr ? column->record.column->number : 0;
}
