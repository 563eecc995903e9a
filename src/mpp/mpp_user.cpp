// The user's assignments in the model.  Every cell gets three assignment
// lists: `assign` (its chips and locations; entry 0 is where it is
// placed), `input_assign` (an input pin's copies, one per chip) and
// `output_assign` (pin assignments of a cell whose output pin the per-chip
// rewrite creates).  They are read from the ASSIGN records of the cell's
// pin, tri-state buffer, register and carry partner, in that order; items
// of one node are merged, conflicts reported at the assignment's line, and
// the first text of each class kept for the question whether to ignore it.
// Also the names-database update of the logic cells.

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "mpp/mpp_internal.h"
#include "nam/nam.h"

// Collects location and option assignments cell by cell. mpp_get_user_assignments passes each cell
// from 1 up to read_cell, which finds up to four ASSIGN records, sizes the lists and hands the
// records to mpp_get_pin_chip_assign. That function routes each item to the input, output or main
// list, where resolve turns it into a virtual pin or a LAB, row or column number. The item is then
// stored, merged or reported against the entry already held. The position of a record (0 to 3) is
// its kind and indexes this table in messages.
const char* mpp_pin_tri_reg_name[4] = {"pin", "tri-state", "register", "carry"};

namespace {

constexpr std::size_t kTextSize = 1025;
constexpr int kTurboShift = 10, kSlewShift = 18;
// A two-bit option holding 2 carries no user setting: merging skips it in an item and overwrites
// it in an entry.
constexpr std::uint32_t kNotSet = 2;
// With one of these flags set, a location is a LAB, row or column number; otherwise it is a
// virtual pin.
constexpr int kLocations = MPP_ASG_LAB | MPP_ASG_COLUMN | MPP_ASG_ROW;

// The location an item resolves to on its chip.
struct location {
  // At most one of vpin and number is filled, and both zero means that the item gives no location.
  int vpin = 0;
  int number = 0;
  int flags = 0;
  bool checked = true;  // false after a failed check (reported)
};

bool has_part(std::int32_t part) { return mpp_is_type(part, DBRT_PART); }

// Null stands both for an id that is no PART record and for a chip number outside 0 to count, so
// callers need a single test.
mpp_chip* chip_of_part(std::int32_t part) {
  if (!has_part(part)) return nullptr;
  const int n = db_rec<db_part>(part)->chip_number;
  return n >= 0 && n <= mpp_chips_used.count ? mpp_chip_of(n) : nullptr;
}

// Returns 0 when there is no PART record; chip_of_part is the way to tell whether a chip exists.
int chip_number_of(std::int32_t part) { return has_part(part) ? db_rec<db_part>(part)->chip_number : 0; }

// A pin text of up to four zeros (or none) names no pin for the warning
// about locations on automatic chips.
bool names_a_pin(std::int32_t assign, const db_assign_entry* e) {
  // The text is compared over its own length: an empty text, "0" and "0000" match and name no pin,
  // while "00000" is too long and counts as a pin.
  char pin[kTextSize];
  mpp_assign_string(assign, e->pin_assignment, pin);
  const std::size_t n = std::strlen(pin);
  return !(n <= 4 && strncasecmp(pin, "0000", n) == 0);
}

bool lut_family() { return (mpp_family_flags() & 0x80000) != 0; }

// The location of an item on its chip; `pin_class` is the class the check
// of a virtual pin uses (0: the item's own flags).
location resolve(std::int32_t assign, int item, int pin_class) {
  location where;
  const db_assign_entry* e = mpp_assign_entry(assign, item);
  const int chip = chip_number_of(e->chip);
  const mpp_chip* c = chip_of_part(e->chip);
  if (c == nullptr) return where;
  // No location is taken on a chip whose avail_index is 0. The result stays zero with checked
  // true, so callers treat the item as a bare chip assignment; the warning is given just for a
  // logic cell or a real pin name.
  if (c->avail_index == 0) {
    if (e->mc != 0 || names_a_pin(assign, e)) mpp_auto_ignore_pin_warning(0);
    return where;
  }
  where.number = mpp_get_lab_row_col_assign(assign, item, &where.flags);
  // The flags set by the call above decide the path. A LAB, row or column number has its own check
  // and must not fall through to the virtual pin lookup.
  if (where.flags & kLocations) {
    where.checked = mpp_check_lab_row_col_assign(assign, item, where.number, chip, where.flags) != 0;
    return where;
  }
  where.vpin = mpp_get_vpin(assign, item, &where.flags);
  where.checked =
      mpp_check_vpins(assign, item, where.vpin, chip, pin_class != 0 ? pin_class : where.flags) != 0;
  // A location that failed its check is still returned with its number; dropping it is left to the
  // caller.
  return where;
}

// The copy lives in the character pool because the callers' text is a temporary string. The result
// can be null, so readers of texts[] put "" in its place.
char* pool_text(const char* text) {
  const std::size_t n = std::strlen(text);
  char* copy = mpp_alloc_of<char>(MPP_POOL_CHAR, static_cast<int>(n + 1));
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

// Appends an entry to a list; -1 when the list is full.
int append(mpp_assign_list* list) {
  // The test on chips covers a list that has a capacity but got no arrays.
  if (list->count >= list->capacity || list->chips == nullptr) return -1;
  const int e = list->count++;
  // Slots are reused after the count has been cut back, so each field is cleared here rather than
  // once at allocation.
  list->part_ids[e] = list->chips[e] = list->vpins[e] = list->lab_row_col[e] = list->types[e] = 0;
  list->assign_ids[e] = list->assign_index[e] = list->values[e] = list->rdf_ids[e] = 0;
  list->texts[e] = nullptr;
  ge_init_attribute_struct(&list->attributes[e]);
  return e;
}

// Besides dropping the count, this clears entry 0, so a read of it that ignores the count finds no
// chip and no location.
void empty_list(mpp_assign_list* list) {
  list->count = 0;
  if (list->chips == nullptr) return;
  list->part_ids[0] = list->chips[0] = list->vpins[0] = list->lab_row_col[0] = 0;
}

// A capacity of 0 marks a list that was not set up. The test matters because mpp_init_assign
// resets the whole list and would lose its entries.
void ensure_list(mpp_assign_list* list, int capacity) {
  if (list->capacity == 0) mpp_init_assign(list, capacity);
}

// Stores a location in an entry: the virtual pin, or the LAB, row or
// column number.
void store_location(mpp_assign_list* list, int e, const location& where) {
  // The flags are stored with the value because they tell which of the two fields holds the
  // location.
  list->types[e] = where.flags;
  if (where.flags & kLocations) {
    list->lab_row_col[e] = where.number;
  } else {
    list->vpins[e] = where.vpin;
  }
}

void note_vpin_cell(std::int32_t part, int vpin, int cell) {
  mpp_chip* c = chip_of_part(part);
  if (c == nullptr || c->vpin_cells == nullptr || vpin <= 0) return;
  // The virtual pin is an index into the chip's table, so it must lie in 1 to VPNum of the chip's
  // device, or of the automatic device when the chip has none. Other pins are ignored without a
  // message.
  const ddf* d = c->device != nullptr ? c->device : mpp_auto_ddf;
  if (d == nullptr || vpin > d->hdr.VPNum) return;
  mpp_place_int(&c->vpin_cells[vpin], cell);
}

bool packs_registers() { return (mpp_family_flags() & 0x5000000) != 0; }

// The item's text as an assignment text.
std::string item_text(std::int32_t assign, int item) {
  char text[kTextSize];
  mpp_get_assign_text(assign, item, text);
  return text;
}

// Reports a conflict at an entry of a list, with the entries' locations first.
void locate_entries(const mpp_assign_list& list, int first, int last) {
  // Both ends are included, so first equal to last locates a single entry.
  for (int k = first; k <= last; ++k) mpp_locate(list.assign_ids[k], list.assign_index[k]);
}

void copy_attributes(mpp_assign_list* list, int e, std::int32_t assign, int item) {
  list->attributes[e] = mpp_assign_entry(assign, item)->attributes;
}

// Options are two bits wide in fields[1]. For example, 0x800 shifted down by 10 gives 2, which is
// kNotSet.
std::uint32_t field_of(const at_struct& a, int shift) { return (a.fields[1] >> shift) & 3u; }
// The value must be 0 to 3: it is not masked, and a larger one would spill into the neighbouring
// options.
void set_field(at_struct& a, int shift, std::uint32_t value) {
  a.fields[1] = (a.fields[1] & ~(3u << shift)) | (value << shift);
}

// Merges one two-bit option of an item into an entry.
void merge_option(at_struct& entry, std::uint32_t value, int shift, std::uint32_t on_conflict, msg_id warning,
                  std::int32_t assign, int item) {
  // An unset or equal value changes nothing, and an unset entry takes the value silently. Two
  // different settings give a warning and leave on_conflict in the entry: with 1 held, 0 arriving
  // and on_conflict 0, the entry ends at 0, and a later 1 warns again.
  const std::uint32_t held = field_of(entry, shift);
  if (value == kNotSet || held == value) return;
  if (held == kNotSet) {
    set_field(entry, shift, value);
    return;
  }
  char node[kTextSize];
  mpp_assign_node_name(assign, node);
  mpp_locate(assign, item);
  mpp_warning_locate(assign, item, 0, warning, node);
  set_field(entry, shift, on_conflict);
}

// Stores the item's location into an input or output entry, or reports a
// conflict with the one it holds.
void take_pin_location(mpp_assign_list* list, int e, std::int32_t assign, int item, int cell, bool input) {
  // The pin class replaces the item's own flags just for the virtual pin check, since a pin may be
  // legal for an input and refused for an output.
  location where = resolve(assign, item, input ? MPP_ASG_INPUT_PIN : MPP_ASG_OUTPUT_PIN);
  // A failed output location is dropped here, so it is neither stored nor compared; a failed input
  // location goes on to be stored.
  if (!input && !where.checked) where.vpin = where.number = 0;
  if (where.vpin == 0 && where.number == 0) return;
  // The first location wins. Its source and text are kept because a later conflict is reported at
  // that assignment.
  if (list->vpins[e] == 0 && list->lab_row_col[e] == 0) {
    store_location(list, e, where);
    list->assign_ids[e] = assign;
    list->assign_index[e] = item;
    list->texts[e] = pool_text(item_text(assign, item).c_str());
    return;
  }
  // A zero in the item is not compared, but a zero in the entry is. With virtual pin 12 held, an
  // item naming LAB 3 differs, because 3 is compared with the entry's 0.
  const bool differs = (where.vpin != 0 && where.vpin != list->vpins[e]) ||
                       (where.number != 0 && where.number != list->lab_row_col[e]);
  if (!differs) return;
  // An input with RDFCLK set may have differing locations: the first stays and nothing is
  // reported.
  if (input && (mpp_cell[cell]->rdf_bits & RDFCLK)) return;
  char node[kTextSize];
  mpp_assign_node_name(list->assign_ids[e], node);
  const std::string text = item_text(assign, item);
  const char* held = list->texts[e] != nullptr ? list->texts[e] : "";
  locate_entries(*list, e, e);
  if (input) {
    mpp_error_locate_keep(list->assign_ids[e], list->assign_index[e], MPP_MUST_IGNORE_PIN,
                          MPP_E_LOCATION_CONFLICT, node, text.c_str(), held);
  } else {
    mpp_error_locate_keep(list->assign_ids[e], list->assign_index[e], MPP_MUST_IGNORE_PIN,
                          MPP_E_OUTPUT_CONFLICT, node);
  }
}

// The entry of an input or output list for the item's PART, appended when
// missing; -1 when the list is full (reported for an output list).
int pin_entry(mpp_assign_list* list, std::int32_t assign, int item, bool input) {
  const std::int32_t part = mpp_assign_entry(assign, item)->chip;
  // Entries are matched by PART record, so repeated items for one chip share an entry and are
  // compared with each other.
  for (int k = 0; k < list->count; ++k)
    if (list->part_ids[k] == part) return k;
  const int e = append(list);
  if (e < 0) {
    char node[kTextSize];
    mpp_assign_node_name(assign, node);
    mpp_locate(assign, item);
    // An output list has room for one entry, so a second PART ends here as an output conflict. An
    // input list has mpp_max_num_chips entries and reports a chip conflict when they run out.
    const msg_id id = input ? MPP_E_CHIPS_CONFLICT : MPP_E_OUTPUT_CONFLICT;
    mpp_error_locate_keep(assign, item, input ? MPP_MUST_IGNORE_CHIP : MPP_MUST_IGNORE_PIN, id, node);
    return -1;
  }
  list->part_ids[e] = part;
  return e;
}

void add_pin_item(std::int32_t assign, int item, int cell, bool input) {
  mpp_cell_t* c = mpp_cell[cell];
  mpp_assign_list* list = input ? &c->input_assign : &c->output_assign;
  ensure_list(list, input ? mpp_max_num_chips : 1);
  const int e = pin_entry(list, assign, item, input);
  if (e < 0) return;
  const mpp_chip* chip = chip_of_part(list->part_ids[e]);
  // Without a usable chip no location can be stored. The call to resolve is made just for its
  // warning and its result is dropped. An input entry stays with its PART but chip 0, while the
  // output list is emptied so its single slot is free for the next item.
  if (chip == nullptr || chip->avail_index == 0) {
    if (chip != nullptr) resolve(assign, item, 0);
    if (!input) empty_list(list);
    return;
  }
  list->chips[e] = chip_number_of(list->part_ids[e]);
  take_pin_location(list, e, assign, item, cell, input);
}

}  // namespace

void mpp_init_assign(mpp_assign_list* list, int count) {
  // A count of 0 still allocates one slot, but the capacity stays 0, so append refuses the list.
  // The list is overwritten as a whole, so entries it held are lost to it.
  const int n = count > 0 ? count : 1;
  *list = mpp_assign_list{};
  list->capacity = count;
  list->texts = mpp_alloc_of<char*>(MPP_POOL_VOID, n + 1);
  list->assign_ids = mpp_alloc_of<int>(MPP_POOL_DBID, n);
  list->assign_index = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->part_ids = mpp_alloc_of<int>(MPP_POOL_DBID, n);
  list->chips = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->vpins = mpp_alloc_of<int>(MPP_POOL_VPIN, n);
  list->lab_row_col = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->types = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->values = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->attributes = mpp_alloc_of<at_struct>(MPP_POOL_ATTRIB, n);
  list->rdf_ids = mpp_alloc_of<int>(MPP_POOL_DBID, n);
  if (list->attributes != nullptr)
    for (int k = 0; k < n; ++k) ge_init_attribute_struct(&list->attributes[k]);
}

// Returns 0 when the item has no PART record and 1 otherwise, even if the text is empty. The
// buffer must hold kTextSize bytes, the limit used for the copies below.
int mpp_get_assign_text(std::int32_t assign, int item, char* buffer) {
  buffer[0] = '\0';
  const db_assign_entry* e = mpp_assign_entry(assign, item);
  if (e == nullptr || !has_part(e->chip)) return 0;
  const mpp_chip* chip = chip_of_part(e->chip);
  // A chip that cannot be found or has a number below 1 gives an empty text, yet still counts as
  // an assignment.
  if (chip == nullptr || chip_number_of(e->chip) < 1) return 1;
  char text[kTextSize];
  const char* at = "";
  // The most specific location wins: logic cell, pin, LAB, row, then column. For a chip named
  // "top" and LAB text "A2" the result is "top@LAB_A2"; with no location it is just "top".
  if (e->mc != 0) {
    at = (e->assign_flags & 0x10) ? "@EC" : "@LC";
    mpp_assign_string(assign, e->mc, text);
  } else if (e->pin_assignment != 0) {
    at = "@";
    mpp_assign_string(assign, e->pin_assignment, text);
  } else if (e->lab_assignment != 0) {
    at = (e->assign_flags & 0x10) ? "@EAB_" : "@LAB_";
    mpp_assign_string(assign, e->lab_assignment, text);
  } else if (e->row_assignment != 0) {
    at = "@ROW_";
    mpp_assign_string(assign, e->row_assignment, text);
  } else if (e->col_assignment != 0) {
    at = "@COL_";
    mpp_assign_string(assign, e->col_assignment, text);
  } else {
    text[0] = '\0';
  }
  ge_strncpy(buffer, chip->pof_name, kTextSize);
  ge_strncat(buffer, at, kTextSize);
  ge_strncat(buffer, text, kTextSize);
  return 1;
}

// The item is passed along just to place the warnings. Its values are compared with what the entry
// already holds, so the order of items decides which one is warned about.
void mpp_merge_attributes(int cell, int entry, const at_struct* attributes, std::int32_t assign, int item) {
  at_struct& held = mpp_cell[cell]->assign.attributes[entry];
  merge_option(held, field_of(*attributes, kTurboShift), kTurboShift, 0, MPP_W_TURBO_CONFLICT, assign, item);
  // This is the slew setting left after a conflict: 1 for family code 11 and 0 for the others.
  const std::uint32_t slew = mpp_family_code() == 11 ? 1 : 0;
  merge_option(held, field_of(*attributes, kSlewShift), kSlewShift, slew, MPP_W_SLEW_CONFLICT, assign, item);
}

void mpp_add_new_assignment(std::int32_t assign, int item, int cell, int kind) {
  mpp_cell_t* c = mpp_cell[cell];
  mpp_assign_list* list = &c->assign;
  const int e = append(list);
  // A full list drops the item without a message; mpp_get_duplicate_assignment notices this by the
  // unchanged count.
  if (e < 0) return;
  const db_assign_entry* entry = mpp_assign_entry(assign, item);
  list->part_ids[e] = entry->chip;
  // An item without a PART record stores just its options: the cell does not get MPP_UL, and no
  // source or text is recorded.
  if (has_part(entry->chip)) {
    list->chips[e] = chip_number_of(entry->chip);
    const location where = resolve(assign, item, 0);
    store_location(list, e, where);
    if (!(where.flags & kLocations) && !(where.flags & MPP_ASG_EMBEDDED) && packs_registers())
      note_vpin_cell(entry->chip, where.vpin, cell);
    c->flags |= MPP_UL;
    // Source, kind and text are kept so that a later conflicting item can name this one in its
    // message.
    list->assign_ids[e] = assign;
    list->assign_index[e] = item;
    list->values[e] = kind;
    mpp_user_assign.chips = 1;
    list->texts[e] = pool_text(item_text(assign, item).c_str());
  }
  // The options are copied over the entry, not merged, so a caller that replaces an entry has to
  // merge the old options back itself.
  copy_attributes(list, e, assign, item);
}

// Entry e must belong to the same PART as the item, since just the locations and options are
// compared here, not the chips.
void mpp_add_to_existing_assignment(std::int32_t assign, int item, int e, int cell, int kind) {
  mpp_assign_list* list = &mpp_cell[cell]->assign;
  const location where = resolve(assign, item, 0);
  const bool has_location = where.vpin != 0 || where.number != 0;
  if (has_location && list->vpins[e] == 0 && list->lab_row_col[e] == 0) {
    store_location(list, e, where);
    if (!(where.flags & kLocations) && packs_registers()) note_vpin_cell(list->part_ids[e], where.vpin, cell);
    // The kind follows the item that supplied the location, because it decides below whether a
    // later conflict is an error or a warning.
    list->values[e] = kind;
  } else if ((where.vpin != 0 && list->vpins[e] != 0 && where.vpin != list->vpins[e]) ||
             (where.number != 0 && list->lab_row_col[e] != 0 && where.number != list->lab_row_col[e])) {
    // Conflicts are looked for within one sort of location: both virtual pins, or both numbers,
    // must be set and differ. LAB 3 against virtual pin 12 is passed over. The held location stays
    // in either case.
    const std::string text = item_text(assign, item);
    const char* held = list->texts[e] != nullptr ? list->texts[e] : "";
    char node[kTextSize], item_node[kTextSize];
    mpp_assign_node_name(list->assign_ids[e], node);
    mpp_assign_node_name(assign, item_node);
    locate_entries(*list, e, e);
    // Two locations from the same kind of record are an error. From different kinds they give a
    // warning: a pin at virtual pin 12 and a register at 14 leaves 12 in place.
    if (list->values[e] == kind) {
      mpp_error_locate_keep(list->assign_ids[e], list->assign_index[e], MPP_MUST_IGNORE_PIN,
                            MPP_E_LOCATION_CONFLICT, node, held, text.c_str());
    } else {
      mpp_warning_locate(list->assign_ids[e], list->assign_index[e], 0, MPP_W_KINDS_DISAGREE,
                         mpp_pin_tri_reg_name[kind & 3], item_node, text.c_str(),
                         mpp_pin_tri_reg_name[list->values[e] & 3], node, held);
    }
  }
  // Options are merged even after a location conflict, since they are independent of the location.
  mpp_merge_attributes(cell, e, &mpp_assign_entry(assign, item)->attributes, assign, item);
}

// Expects a list whose entry 0 has a PART record and which has no entry for the item's PART.
void mpp_get_duplicate_assignment(std::int32_t assign, int item, int kind, int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  mpp_assign_list* list = &c->assign;
  // When the held chip came from another kind of record, the first chip stays and the item is
  // dropped with a warning, or silently if bit 31 of rdf_bits is set.
  if (list->count == 1 && list->values[0] != kind) {
    if (c->rdf_bits & 0x80000000u) return;
    char node[kTextSize], held_node[kTextSize];
    mpp_assign_node_name(assign, node);
    mpp_assign_node_name(list->assign_ids[0], held_node);
    const std::string text = item_text(assign, item);
    locate_entries(*list, 0, 0);
    mpp_warning_locate(list->assign_ids[0], list->assign_index[0], 0, MPP_W_KINDS_DISAGREE,
                       mpp_pin_tri_reg_name[kind & 3], node, text.c_str(),
                       mpp_pin_tri_reg_name[list->values[0] & 3], held_node,
                       list->texts[0] != nullptr ? list->texts[0] : "");
    return;
  }
  // A second chip for a node: the item is added, reported with every entry
  // concerned, and the list cut back to the first chip.  A full list (no
  // room for the item) is reported alike.
  const int before = list->count;
  mpp_add_new_assignment(assign, item, cell, kind);
  // The message depends on the entries' types: two or more output pins give the output conflict,
  // anything else the chip conflict. The item has to be in the list already to be counted.
  int outputs = 0;
  for (int k = 0; k < list->count; ++k) outputs += list->types[k] == MPP_ASG_OUTPUT_PIN;
  const msg_id id = outputs > 1 ? MPP_E_OUTPUT_CONFLICT : MPP_E_CHIPS_CONFLICT;
  char node[kTextSize];
  mpp_assign_node_name(assign, node);
  locate_entries(*list, 0, list->count - 1);
  std::int32_t at = assign;
  int at_item = item;
  // A grown count means the item is the last entry and was located with the others. Otherwise the
  // list was full, so the item is located separately.
  if (list->count > before) {
    at = list->assign_ids[list->count - 1];
    at_item = list->assign_index[list->count - 1];
  } else {
    mpp_locate(assign, item);
  }
  mpp_error_locate_keep(at, at_item, MPP_MUST_IGNORE_CHIP, id, node);
  list->count = 1;
}

void mpp_add_new_input(std::int32_t assign, int item, int cell) { add_pin_item(assign, item, cell, true); }

void mpp_add_output_assign(std::int32_t assign, int item, int cell) {
  add_pin_item(assign, item, cell, false);
}

// Returns the record id, or 0 when it is not an ASSIGN record. Each item goes to exactly one of
// the three lists, or is dropped.
std::int32_t mpp_get_pin_chip_assign(std::int32_t assign, int cell, int kind) {
  if (!mpp_is_type(assign, DBRT_ASSIGN)) return 0;
  mpp_cell_t* c = mpp_cell[cell];
  const int items = db_rec<db_assign>(assign)->cnt;
  for (int item = 0; item < items; ++item) {
    const db_assign_entry* e = mpp_assign_entry(assign, item);
    // An item is an input one if the cell is a pure input with no dual I/O partner, or if its own
    // flags have 0x1 without 0x2.
    const bool input_pin = (c->rdf_bits & RDFINP) && !(c->rdf_bits & RDFOUT) && c->dualio_rdf_id == 0;
    if (input_pin || ((e->assign_flags & 0x1) && !(e->assign_flags & 0x2))) {
      mpp_add_new_input(assign, item, cell);
      continue;
    }
    // On these families a pin location on a cell that is not an output goes to the output list, so
    // it does not place the cell itself. If the cell has MPP_FEEDS_OE_OUTPUT, the item is dropped.
    if (lut_family() && !(c->rdf_bits & RDFOUT) && !(c->rdf_bits & 0x80000000u) && e->pin_assignment != 0) {
      if (!(c->flags & MPP_FEEDS_OE_OUTPUT)) mpp_add_output_assign(assign, item, cell);
      continue;
    }
    mpp_assign_list* list = &c->assign;
    int found = -1;
    for (int k = 0; k < list->count; ++k)
      if (list->part_ids[k] == e->chip) found = k;
    // Items without a PART record carry options alone. These two tests separate a second chip,
    // options for a placed cell, and a chip arriving after options.
    const bool item_part = has_part(e->chip);
    const bool entry0_part = list->count > 0 && has_part(list->part_ids[0]);
    if (found < 0 && list->count > 0 && entry0_part && item_part) {
      mpp_get_duplicate_assignment(assign, item, kind, cell);
    } else if (list->count > 0 && entry0_part && !item_part) {
      mpp_merge_attributes(cell, 0, &e->attributes, assign, item);
    } else if (list->count > 0 && !entry0_part) {
      if (item_part) {
        // The options are copied out first because the new entry reuses slot 0 and overwrites
        // them. If 1 was held and the new item leaves the option at 2, the merge restores 1.
        const at_struct kept = list->attributes[0];
        empty_list(list);
        mpp_add_new_assignment(assign, item, cell, kind);
        if (list->count > 0) mpp_merge_attributes(cell, 0, &kept, assign, item);
      } else {
        mpp_merge_attributes(cell, 0, &e->attributes, assign, item);
      }
    }
    // The count is read again here: an item added by the replacement above leaves it at 1 and so
    // is not added twice.
    if (found < 0 && list->count == 0) {
      mpp_add_new_assignment(assign, item, cell, kind);
    } else if (found >= 0 && item_part) {
      mpp_add_to_existing_assignment(assign, item, found, cell, kind);
    }
  }
  return assign;
}

namespace {

std::int32_t assign_of_primitive(std::int32_t primitive) {
  // Validity, type and size are tested before the record is read as a db_node, since a shorter
  // record would have no Assign field to read.
  if (primitive == 0 || !db_is_valid_record(primitive)) return 0;
  if (db_ptr(primitive)->type == DBRT_GLOBAL || db_record_size(primitive) < sizeof(db_node)) return 0;
  const std::int32_t a = db_rec<db_node>(primitive)->Assign;
  return mpp_is_type(a, DBRT_ASSIGN) ? a : 0;
}

int item_count(std::int32_t assign) {
  return mpp_is_type(assign, DBRT_ASSIGN) ? db_rec<db_assign>(assign)->cnt : 0;
}

// The ASSIGN records of a cell: its pin, tri-state, register and carry
// partner, in that order.
void records_of(const mpp_cell_t* c, std::int32_t records[4]) {
  const db_rdf* r = mpp_rdf(c->rdf_id);
  // A nonzero suffix means that the assignment on the pin is not taken for this cell; the register
  // and the carry partner follow the same rule.
  records[0] = r->pin_sfx != 0 ? 0 : assign_of_primitive(r->pin_id);
  records[1] = assign_of_primitive(r->tri_id);
  records[2] = r->reg_sfx != 0 ? 0 : assign_of_primitive(r->reg_id);
  records[3] = 0;
  // An assignment on the RDF itself replaces those of its pin, tri-state buffer and register. It
  // takes the register's place, so messages call it "register".
  if (mpp_is_type(r->Assign, DBRT_ASSIGN)) {
    records[2] = r->Assign;
    records[0] = records[1] = 0;
  }
  if (c->carry_rdf_id != 0 && mpp_is_type(c->carry_rdf_id, DBRT_RDF)) {
    const db_rdf* p = mpp_rdf(c->carry_rdf_id);
    records[3] = p->reg_sfx != 0 ? 0 : assign_of_primitive(p->reg_id);
    if (mpp_is_type(p->Assign, DBRT_ASSIGN)) records[3] = p->Assign;
  }
}

void read_cell(int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  std::int32_t records[4];
  records_of(c, records);
  // The largest single record sets the capacity, not the sum: records with 2, 0, 3 and 0 items
  // give 3. The minimum of 1 leaves room for an entry even without items.
  int capacity = 1;
  for (std::int32_t a : records) capacity = std::max(capacity, item_count(a));
  mpp_init_assign(&c->assign, capacity);
  if (mpp_rdf(c->rdf_id)->rdf_bits & RDFINP) mpp_init_assign(&c->input_assign, mpp_max_num_chips);
  // For a cell with RDFAUTO and no assignment on its own RDF, the records of its primitives are
  // ignored. The lists are already allocated by then, so they are empty but usable.
  if ((c->rdf_bits & RDFAUTO) && !mpp_is_type(mpp_rdf(c->rdf_id)->Assign, DBRT_ASSIGN)) return;
  // The order matters because the first location stored is the one kept on conflict, so a pin's
  // location outranks a register's.
  for (int kind = 0; kind < 4; ++kind) mpp_get_pin_chip_assign(records[kind], cell, kind);
  for (std::int32_t a : records)
    if (a != 0 && db_rec<db_assign>(a)->clique != 0) mpp_get_clique_assign(a, cell);
}

}  // namespace

void mpp_get_user_assignments() {
  // This has to be read before the first cell, because resolving a location depends on it.
  mpp_demote_vpin_to_lab = mpp_check_demote_vpin_to_LAB();
  mpp_global_init(0);
  // Cell 0 is not read below, so it gets its input and output lists here, unless they exist
  // already.
  if (mpp_cell[0] != nullptr) {
    if (mpp_cell[0]->input_assign.capacity == 0) mpp_init_assign(&mpp_cell[0]->input_assign, 1);
    if (mpp_cell[0]->output_assign.capacity == 0) mpp_init_assign(&mpp_cell[0]->output_assign, 1);
  }
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mdp_AdvanceClock();
    mpp_init_global_signals(cell);
    read_cell(cell);
  }
  // This scans the finished lists, so it has to follow the loop.
  mpp_warn_for_first_time_assign();
}

// A cell assigned just to a chip gives 0: a virtual pin or a LAB, row or column number must be set
// in one of the three lists.
int mpp_cell_has_pin_mc_assignments(int cell) {
  const mpp_cell_t* c = mpp_cell[cell];
  for (const mpp_assign_list* list : {&c->assign, &c->input_assign, &c->output_assign})
    for (int k = 0; k < list->count; ++k)
      if (list->vpins[k] != 0 || list->lab_row_col[k] != 0) return 1;
  return 0;
}

void mpp_warn_for_first_time_assign() {
  const char* design = ge_get_design_name();
  char path[kTextSize] = "";
  ge_get_src_path(path, design != nullptr ? design : "", ".fit");
  struct stat st {};
  // An existing .fit file for the design ends the check. An empty path counts as no file.
  if (path[0] != '\0' && stat(path, &st) == 0) return;
  for (int cell = 1; cell <= mpp_cell_count; ++cell)
    if (mpp_cell_has_pin_mc_assignments(cell)) {
      // One located cell is enough, so the warning comes at most once per call.
      mpp_warning(MPP_W_NO_FIT_FILE);
      return;
    }
}

void mpp_update_names_database() {
  // Until the partitioner has built its model for this compile (a single
  // chip passed straight to the fitter), it has added no records and its
  // own names are the fitter's.
  if (mpp_last_db_record_id == 0) return;
  const nam_db_id names = db_lock_names_database(1);
  // The records split at mpp_last_db_record_id. With a mark of 100, ids 100 and 120 are added here
  // with 0x4000, and id 40 is left to the second loop with 0x40. Empty records are skipped in
  // both.
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    if (r >= mpp_last_db_record_id && !(mpp_rdf(r)->mode_bits & DB_RDF_IS_EMPTY))
      db_add_rdf_to_names_db(r, 0x4000);
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0 && r < mpp_last_db_record_id;
       r = db_find_next_record(r, DBRT_RDF)) {
    if (mpp_rdf(r)->mode_bits & DB_RDF_IS_EMPTY) continue;
    db_add_rdf_to_names_db(r, 0x40);
    if (mpp_rdf(r)->rdf_bits & 0x8000u) mpp_add_eab_info_to_names_db(r, names);
  }
  // The lock taken above covers both loops, since the block counts are written through the handle
  // it returned.
  db_unlock_names_database(0, 1);
}

void mpp_add_eab_info_to_names_db(std::int32_t rdf, int names_db) {
  const db_rdf* r = mpp_rdf(rdf);
  if (!mpp_is_type(r->ram_rdf, DBRT_RDF_RAM) || mpp_auto_ddf == nullptr) return;
  const std::int32_t slice = db_rec<db_rdf_ram>(r->ram_rdf)->ram_slice_id;
  if (!mpp_is_type(slice, DBRT_RAM_SLICE)) return;
  const db_ram_slice* s = db_rec<db_ram_slice>(slice);
  const int span = s->last_address - s->first_address;
  const int width = mpp_auto_ddf->ram_hdr.max_width;
  // The depth of one block at its greatest width. A zero width gives 0 and leads to the return
  // below, which also prevents a division by zero.
  const int per_block = width > 0 ? mpp_auto_ddf->ram_hdr.max_bits / width : 0;
  if (per_block <= 0) return;
  // Rounds up to whole blocks: 2048 bits at width 8 give 256 words per block, and a span of 300
  // gives (300 + 255) / 256 = 2.
  const int blocks = (span + per_block - 1) / per_block;
  char name[kTextSize];
  if (mpp_get_primitive_name(rdf, name))
    nam_set_ram_cells(names_db, name, static_cast<std::uint32_t>(blocks));
}
