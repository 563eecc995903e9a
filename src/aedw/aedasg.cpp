// The assignments a floorplan display shows: its store (the project's
// current assignments, or the compiler's last fit), the chips of that store
// and their devices, the load of a chip's location assignments into the
// object and name tables, and the translations between objects and the
// (variable, value) pairs of the CHIP section.

#include "aedw/aed_asg.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "aedw/aed_db.h"
#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_rout.h"
#include "aedw/aed_asg_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"

// Maps the assignment records of a project or of its last fit onto the objects and names a display
// draws, and maps objects back to (variable, value) pairs. The display's last_compilation flag
// picks the node and file type that the chip, device, load and query functions pass to the
// assignment store. aed_load_assignment_info walks the CHIP section and hands each record to
// place_record, which finds or makes the name, resolves the object and links the two. The load
// clears name flags but not existing links, so aed_delete_assignment_info must run first when old
// links should go. Chip enumeration keeps one cursor shared by all displays.
int aed_load_assignments = 1;
int aed_edit_display = 0;

namespace {

constexpr const char* kUnit = "aedasg";
constexpr int kSectionChip = 2;

// The cursor of aed_get_next_chip.
const void* aed_chip_cursor = nullptr;

}  // namespace

// --- Assignment source ---------------------------------------------------------------------

hrw_hnode_id aed_get_current_inode_id(int dsp_id) {
  // Must branch on the same flag as aed_get_current_acf_type: callers pass the two results
  // together, and a compiler node paired with the project file type would search the wrong store.
  return aed_get_display(dsp_id)->last_compilation ? hrw_get_compiler_hnode_id() : hrw_get_project_hnode_id();
}

int aed_get_current_acf_type(int dsp_id) {
  return aed_get_display(dsp_id)->last_compilation ? ACF_FILE_FIT : ACF_FILE_ACF;
}

// --- Objects and locations ----------------------------------------------------------------

void aed_get_asgn_type_and_location(const AEDS_OBJECT* object, int* variable, char* value, int size) {
  // Works on a local copy because the chip and "Any" cases replace the object's own text, and the
  // prefix is stripped in place before the result is copied to the caller.
  char text[AEDC_NODE_NAME_SIZE];
  ge_strncpy(text, aed_object_get_text(object), sizeof text);
  const std::int32_t type = aed_object_get_type(object);
  switch (type) {
    case AEDE_PIN_OBJECT:
      // The pin's direction selects the variable, so an input pin yields AEDC_VAR_INPUT_PIN, while
      // a pin with no listed direction falls back to the plain AEDC_VAR_PIN.
      switch (aed_object_pin_get_type(object)) {
        case AEDE_PIN_INPUT: *variable = AEDC_VAR_INPUT_PIN; break;
        case AEDE_PIN_OUTPUT: *variable = AEDC_VAR_OUTPUT_PIN; break;
        case AEDE_PIN_BIDIR: *variable = AEDC_VAR_BIDIR_PIN; break;
        default: *variable = AEDC_VAR_PIN; break;
      }
      break;
    case AEDE_IOC_OBJECT: *variable = AEDC_VAR_IOC; break;
    case AEDE_LCELL_OBJECT: *variable = AEDC_VAR_LC; break;
    case AEDE_EC_OBJECT: *variable = AEDC_VAR_EC; break;
    case AEDE_LAB_OBJECT: *variable = AEDC_VAR_LAB; break;
    case AEDE_EAB_OBJECT: *variable = AEDC_VAR_EAB; break;
    case AEDE_COLUMN_OBJECT: *variable = AEDC_VAR_COLUMN; break;
    case AEDE_ROW_OBJECT: *variable = AEDC_VAR_ROW; break;
    case AEDE_CHIP_OBJECT:
      *variable = AEDC_VAR_ANY;
      // A chip object is identified by its chip name, not by its displayed text, so the copy made
      // above is overwritten.
      ge_strncpy(text, aed_object_chip_object_get_chip_name(object), sizeof text);
      break;
    case AEDE_ANY_COLUMN_OBJECT:
      *variable = AEDC_VAR_COLUMN;
      ge_strncpy(text, "Any", sizeof text);
      break;
    case AEDE_ANY_ROW_OBJECT:
      *variable = AEDC_VAR_ROW;
      ge_strncpy(text, "Any", sizeof text);
      break;
    default: aed_fail_internal(kUnit, __LINE__);
  }
  // Undoes the prefixing done in aed_location_of_assignment: stored values carry no object prefix,
  // while object texts may. It runs after the switch so that it acts on the final text.
  aed_strip_prefix_from_object_name(type, text);
  ge_strncpy(value, text, static_cast<unsigned>(size));
}

// Inverse of the pin cases in aed_location_of_assignment: AEDE_INPUT_NAME gives
// AEDC_VAR_INPUT_PIN, which maps back to AEDE_INPUT_NAME. Directions not listed give the
// undirected pin variable.
int aed_pin_variable_of_direction(std::int32_t direction) {
  switch (direction) {
    case AEDE_INPUT_NAME: return AEDC_VAR_INPUT_PIN;
    case AEDE_OUTPUT_NAME: return AEDC_VAR_OUTPUT_PIN;
    case AEDE_BIDIR_NAME: return AEDC_VAR_BIDIR_PIN;
    default: return AEDC_VAR_PIN;
  }
}

// Turns a (variable, value) pair into the name type, object type and text used for table lookups.
// A null value is treated as empty text. An unknown variable returns false with AEDE_INVALID_NAME
// and leaves *object_type unwritten, so callers must test the result before reading it.
bool aed_location_of_assignment(int variable, const char* value, std::int32_t* name_type, std::int32_t* object_type,
                                std::string* object_text) {
  const std::string v = value != nullptr ? value : "";
  auto with_prefix = [&](int type) {
    // The eight extra bytes leave room for the prefix, which is added in place after the value has
    // been cut to AEDC_NODE_NAME_SIZE.
    char text[AEDC_NODE_NAME_SIZE + 8];
    ge_strncpy(text, v.c_str(), AEDC_NODE_NAME_SIZE);
    aed_add_prefix_to_object_name(type, text);
    return std::string(text);
  };
  *object_text = v;
  switch (variable) {
    // Unrouted is a valid assignment without a location: the result is true, but object type 0
    // tells aed_object_of_assignment that there is nothing to look up.
    case AEDC_VAR_UNROUTED: *name_type = AEDE_ANY_NAME; *object_type = 0; object_text->clear(); return true;
    case AEDC_VAR_ANY: *name_type = AEDE_BURIED_NAME; *object_type = AEDE_CHIP_OBJECT; *object_text = "AoD"; return true;
    case AEDC_VAR_PIN: *name_type = AEDE_PIN_OR_ROWCOL_NAME; *object_type = AEDE_PIN_OBJECT; return true;
    case AEDC_VAR_INPUT_PIN: *name_type = AEDE_INPUT_NAME; *object_type = AEDE_PIN_OBJECT; return true;
    case AEDC_VAR_OUTPUT_PIN: *name_type = AEDE_OUTPUT_NAME; *object_type = AEDE_PIN_OBJECT; return true;
    case AEDC_VAR_BIDIR_PIN: *name_type = AEDE_BIDIR_NAME; *object_type = AEDE_PIN_OBJECT; return true;
    case AEDC_VAR_IOC:
      *name_type = AEDE_BURIED_NAME;
      *object_type = AEDE_IOC_OBJECT;
      *object_text = with_prefix(AEDE_IOC_OBJECT);
      return true;
    case AEDC_VAR_LC:
      *name_type = AEDE_BURIED_NAME;
      *object_type = AEDE_LCELL_OBJECT;
      *object_text = with_prefix(AEDE_LCELL_OBJECT);
      return true;
    case AEDC_VAR_LAB: *name_type = AEDE_BURIED_NAME; *object_type = AEDE_LAB_OBJECT; return true;
    case AEDC_VAR_ROW:
      *name_type = AEDE_PIN_OR_ROWCOL_NAME;
      // The comparison ignores case, so "ANY" and "any" both select the any-row object. The text
      // set here is a lookup key, so its exact spelling, line break included, matters. Other
      // values are prefixed and name one specific row.
      if (strcasecmp(v.c_str(), "Any") == 0) {
        *object_type = AEDE_ANY_ROW_OBJECT;
        *object_text = "Any\nRow";
      } else {
        *object_type = AEDE_ROW_OBJECT;
        *object_text = with_prefix(AEDE_ROW_OBJECT);
      }
      return true;
    case AEDC_VAR_COLUMN:
      *name_type = AEDE_PIN_OR_ROWCOL_NAME;
      if (strcasecmp(v.c_str(), "Any") == 0) {
        *object_type = AEDE_ANY_COLUMN_OBJECT;
        *object_text = "Any Col";
      } else {
        *object_type = AEDE_COLUMN_OBJECT;
        *object_text = with_prefix(AEDE_COLUMN_OBJECT);
      }
      return true;
    case AEDC_VAR_EC:
      *name_type = AEDE_MEMORY_NAME;
      *object_type = AEDE_EC_OBJECT;
      *object_text = with_prefix(AEDE_EC_OBJECT);
      return true;
    case AEDC_VAR_EAB:
      *name_type = AEDE_MEMORY_NAME;
      *object_type = AEDE_EAB_OBJECT;
      *object_text = with_prefix(AEDE_EAB_OBJECT);
      return true;
    default: *name_type = AEDE_INVALID_NAME; return false;
  }
}

// Returns null when the display has no device database, the variable is unknown, the assignment is
// unrouted, or no object matches. Callers have to handle null as a normal result.
AEDS_OBJECT* aed_object_of_assignment(int dsp_id, int variable, const char* value) {
  aed_ddb* db = aed_get_display(dsp_id)->db_id;
  if (db == nullptr) return nullptr;
  std::int32_t name_type = 0, object_type = 0;
  std::string text;
  if (!aed_location_of_assignment(variable, value, &name_type, &object_type, &text) || object_type == 0) return nullptr;
  aed_object_table* t = db->object_table;
  AEDS_OBJECT* o = aed_object_table_hash_table_lookup_by_text(t, text.c_str(), object_type);
  // The typed lookup comes first so that an object of the expected type wins; only when it fails
  // may an object of another type with the same text be taken.
  if (o == nullptr) o = aed_object_table_hash_table_lookup_by_text(t, text.c_str(), AEDE_ANY_OBJECT);
  if (o == nullptr && object_type == AEDE_IOC_OBJECT) {
    // For these two families an IOC value may be a pin name. The raw value is looked up here,
    // since text already carries the IOC prefix, and the object connected to that pin is returned.
    const int family = aed_get_current_device_family(db);
    if (family == 11 || family == 15) {
      AEDS_OBJECT* pin = aed_object_table_hash_table_lookup_by_text(t, value, AEDE_PIN_OBJECT);
      if (pin != nullptr) o = aed_obj_get_connected_rec_id(db, pin);
    }
  }
  return o;
}

std::string aed_full_node_name(const char* text) {
  char full[AEDC_NODE_NAME_SIZE + 1];
  ge_strncpy(full, text, AEDC_NODE_NAME_SIZE);
  aed_create_full_node_name(full);
  return full;
}

// Applies the top-level name check to a copy. Lookups and insertions in the name table within this
// code go through it, so that a node is filed and found under the same spelling.
std::string aed_table_name_text(const char* text) {
  char name[AEDC_NODE_NAME_SIZE];
  ge_strncpy(name, text, sizeof name);
  aed_check_top_level_name(name);
  return name;
}

// --- Chips and devices ---------------------------------------------------------------------

int aed_is_fit_available(const char* chip, int* incomplete) { return hrw_enable_fit_button(chip, incomplete); }

// An empty buffer starts a new walk; passing back the previous chip name continues it. The caller
// must therefore clear the buffer before the first call and leave it filled between calls. As the
// cursor is shared, two walks, even on different displays, must not be interleaved.
int aed_get_next_chip(int dsp_id, char* buffer, int size) {
  const bool first = buffer[0] == '\0';
  if (first) aed_chip_cursor = nullptr;
  aed_chip_cursor = hrw_asg_get_next_chip_group(aed_chip_cursor, aed_get_current_inode_id(dsp_id),
                                                aed_get_current_acf_type(dsp_id), 0, "", buffer, size);
  if (aed_chip_cursor != nullptr) return 1;
  // Running out of chips after at least one was returned ends the walk. Only a walk that finds no
  // chip at all goes on to offer the project's macro name as its single chip.
  if (!first) return 0;
  hrw_get_macro_name(hrw_get_project_hnode_id(), buffer, size);
  return buffer[0] != '\0' ? 1 : 0;
}

// Returns 1 with a part name the library recognises or with "AUTO", and 0 after reporting an
// unknown device, in which case the buffer still holds the unrecognised name. The source, chip and
// variable outputs of the query are not used.
int aed_get_device_of_chip(int dsp_id, const char* chip, char* buffer, int size) {
  int source = 0, variable = 0;
  char chip_out[AEDC_CHIP_NAME_SIZE] = "";
  hrw_asg_get_next_device_option(nullptr, aed_get_current_inode_id(dsp_id), aed_get_current_acf_type(dsp_id), 0, chip,
                                 AEDC_VAR_DEVICE, nullptr, &source, chip_out, sizeof chip_out, &variable, buffer, size);
  // No device and any casing of "auto" are both normalised to "AUTO", which skips the part lookup
  // because it is not a part name.
  if (buffer[0] == '\0' || strcasecmp(buffer, "AUTO") == 0) {
    ge_strncpy(buffer, "AUTO", static_cast<unsigned>(size));
    return 1;
  }
  if (ge_mode_generic_part_name(GE_FRONT_END_MODE, buffer) == nullptr) {
    aed_message(AED_S_UNKNOWN_DEVICE, buffer);
    return 0;
  }
  return 1;
}

// --- The load ---------------------------------------------------------------------------------

namespace {

// The name of an assignment's node: under the mapped type, else under its
// assignable name, looked up as any type, else made; *via_assignable tells
// whether the assignable name was used.
aed_name* name_of_record(int dsp_id, const char* node, std::int32_t type, bool* via_assignable) {
  aed_display* d = aed_get_display(dsp_id);
  std::string text = aed_table_name_text(node);
  *via_assignable = false;
  aed_name* name = aed_name_table_hash_table_lookup_by_text(d->name_table_id, text.c_str(), type);
  // An entry of the mapped type ends the search, so the assignable name is never consulted and
  // *via_assignable stays false.
  if (name != nullptr) return name;
  char assignable[AEDC_NODE_NAME_SIZE] = "";
  // If no assignable name is found, text keeps the node's own name, and the any-type lookup and
  // the creation below use that instead.
  if (aed_get_assignable_name(d->name_db_id, text.c_str(), assignable, sizeof assignable, 1)) {
    text = aed_table_name_text(assignable);
    *via_assignable = true;
  }
  name = aed_name_table_hash_table_lookup_by_text(d->name_table_id, text.c_str(), AEDE_ANY_NAME);
  if (name == nullptr) name = aed_name_table_name_create_add(d->name_table_id, text.c_str(), AEDE_ANY_NAME);
  AED_ASSERT(name != AEDC_NULL_NAME_ID, "name != AEDC_NULL_NAME_ID", kUnit);
  return name;
}

void place_record(int dsp_id, const char* chip, const acf_assignment_info& record) {
  aed_display* d = aed_get_display(dsp_id);
  std::int32_t name_type = 0, object_type = 0;
  std::string object_text;
  const int variable = static_cast<int>(record.variable);
  // Records with variables that have no location mapping, and records without a node name, are
  // dropped before any name is created for them.
  if (!aed_location_of_assignment(variable, record.value, &name_type, &object_type, &object_text)) return;
  if (record.node_name == nullptr || record.node_name[0] == '\0') return;
  std::uint8_t flags = 0;
  // A name counts as moved only when the display shows the project's assignments and the record is
  // not also in the fit. In a last-compilation display the flag is never set.
  if (!d->last_compilation && (record.file_types & ACF_FILE_FIT) == 0) flags |= AEDC_NAME_MOVED;
  bool via_assignable = false;
  aed_name* name = name_of_record(dsp_id, record.node_name, name_type, &via_assignable);
  AEDS_OBJECT* target = nullptr;
  if (variable != AEDC_VAR_UNROUTED) {
    // A record for another chip, or for no chip, gets a marker instead of an object of this
    // display. The name then counts as placed elsewhere, not as unrouted.
    if (record.section_id == nullptr || strcasecmp(record.section_id, chip) != 0)
      target = AEDC_OTHER_CHIP_OBJECT;
    else
      target = aed_object_of_assignment(dsp_id, variable, record.value);
  }
  if (target != nullptr) {
    // The marker is not a real object, so it must not reach the object functions. The has-name
    // test keeps a repeated record from listing the same name twice on one object.
    if (target != AEDC_OTHER_CHIP_OBJECT && !aed_object_has_name(target, name)) aed_object_assign(target, name);
    // The first location wins: with records placing a node on a LAB and then on a row, both
    // objects list the name, but the name keeps pointing at the LAB.
    if (name->object_id == nullptr) name->object_id = target;
    // The record was filed under the assignable name, so an existing entry for the node's own name
    // is pointed at the same target too, unless it already has one. No entry is created for it
    // here.
    if (via_assignable) {
      const std::string own = aed_table_name_text(record.node_name);
      aed_name* named = aed_name_table_hash_table_lookup_by_text(d->name_table_id, own.c_str(), AEDE_ANY_NAME);
      if (named != nullptr && named->object_id == nullptr) named->object_id = target;
    }
  } else {
    // Reached both for explicitly unrouted records and for locations that match no object in this
    // device, so either kind leaves the name flagged as unrouted.
    flags |= AEDC_NAME_UNROUTED;
  }
  aed_name_set_flags(name, flags);
}

}  // namespace

// Needs a name table and does nothing without one. Without a device database no records are
// placed, yet the flags are still cleared and the unassigned array is still built.
void aed_load_assignment_info(int dsp_id, const char* chip, int with_routing) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->name_table_id == nullptr) return;
  // Has to precede the loop, since place_record sets the moved and unrouted flags afresh and stale
  // ones would otherwise survive a reload.
  aed_name_table_clear_all_name_flags(d->name_table_id);
  if (d->db_id != nullptr) {
    hrw_hnode_id node = aed_get_current_inode_id(dsp_id);
    // The cursor carries both the search filter and the walk's position between calls. Record
    // details go into a separate structure so that they cannot overwrite either of them.
    acf_assignment_info cursor{};
    cursor.file_types = aed_get_current_acf_type(dsp_id);
    cursor.section_type = kSectionChip;
    while (const void* record = acf_get_next_assignment(node, &cursor)) {
      acf_assignment_info found{};
      acf_get_record_info(record, &found);
      place_record(dsp_id, chip, found);
    }
    aed_object_table_reset_pin_text_max_length(d->db_id->object_table, dsp_id);
  }
  // Runs after the loop, when the names placed by it already have their objects; building the
  // array earlier would work from links that are not yet made.
  aed_name_table_unassigned_array_init(d->name_table_id);
  if (d->db_id != nullptr && with_routing) aed_routing_init_from_acf(dsp_id);
}

// Links are held on both sides, objects listing names and names pointing at objects, so both
// tables are cleared together. Clearing one alone would leave references to assignments the other
// no longer has.
void aed_delete_assignment_info(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id != nullptr) aed_object_table_clear_all_assignments(d->db_id->object_table);
  if (d->name_table_id != nullptr) aed_name_table_clear_all_assignment(d->name_table_id);
}

// Returns 1 when no stored record matches the given assignment, or when the match is not in the
// fit file; returns 0 only for an assignment the fit also holds.
int aed_asg_is_assignment_moved(hrw_hnode_id node, const acf_assignment_info* info) {
  acf_assignment_info key = *info;
  // Clearing the record in a copy makes the search start from the beginning instead of after the
  // caller's record, and leaves the caller's structure unchanged.
  key.record = nullptr;
  const void* record = acf_get_next_assignment(node, &key);
  if (record == nullptr) return 1;
  acf_assignment_info found{};
  acf_get_record_info(record, &found);
  return (found.file_types & ACF_FILE_FIT) == 0 ? 1 : 0;
}

// Looks up a node's first chip assignment and returns 0 if there is none. chip is both input and
// output: its content on entry filters the search, and the chip found replaces it. A null or empty
// chip means no filter.
int aed_get_asg_info(int dsp_id, const char* node, char* chip, int chip_size, int* kind, int* bin_kind, char* text,
                     int text_size, AEDS_OBJECT** object) {
  const std::string full = aed_full_node_name(node);
  int source = 0, variable = 0;
  char node_out[AEDC_NODE_NAME_SIZE] = "", chip_out[AEDC_CHIP_NAME_SIZE] = "", value[AEDC_NODE_NAME_SIZE] = "";
  // Copied before the query because chip is overwritten with the result further down.
  const std::string filter = chip != nullptr ? chip : "";
  const void* found = hrw_asg_get_next_chip_spec(nullptr, aed_get_current_inode_id(dsp_id),
                                                 aed_get_current_acf_type(dsp_id), 0, full.c_str(), filter.c_str(), 0,
                                                 "", &source, node_out, sizeof node_out, chip_out, sizeof chip_out,
                                                 &variable, value, sizeof value);
  if (found == nullptr) return 0;
  if (chip != nullptr) ge_strncpy(chip, chip_out, static_cast<unsigned>(chip_size));
  // Callers that only need the chip may pass null for either kind pointer; text and object are
  // then left unwritten even if they were supplied.
  if (kind == nullptr || bin_kind == nullptr) return 1;
  // shown is the label for display and may differ from the stored value: a logic cell value of "3"
  // is shown as "LC3", and a row value of "any" as "Any Row".
  std::string shown = value;
  const bool any = strcasecmp(value, "Any") == 0;
  switch (variable) {
    case AEDC_VAR_ANY: *kind = AEDE_REC_BIN; *bin_kind = AEDE_BIN_DEVICE; shown = "Anywhere \non Device"; break;
    case AEDC_VAR_PIN:
    case AEDC_VAR_INPUT_PIN:
    case AEDC_VAR_OUTPUT_PIN:
    case AEDC_VAR_BIDIR_PIN: *kind = AEDE_REC_PIN; *bin_kind = AEDE_BIN_NONE; break;
    case AEDC_VAR_IOC: *kind = AEDE_REC_IOC; *bin_kind = AEDE_BIN_NONE; shown = std::string("IOC_") + value; break;
    case AEDC_VAR_LC: *kind = AEDE_REC_CELL; *bin_kind = AEDE_BIN_NONE; shown = std::string("LC") + value; break;
    case AEDC_VAR_LAB: *kind = AEDE_REC_BIN; *bin_kind = AEDE_BIN_LAB; break;
    case AEDC_VAR_ROW:
      *kind = AEDE_REC_BIN;
      *bin_kind = any ? AEDE_BIN_ANY_ROW : AEDE_BIN_ROW;
      if (any) shown = "Any Row";
      break;
    case AEDC_VAR_COLUMN:
      *kind = AEDE_REC_BIN;
      *bin_kind = any ? AEDE_BIN_ANY_COLUMN : AEDE_BIN_COLUMN;
      if (any) shown = "Any Column";
      break;
    case AEDC_VAR_EC: *kind = AEDE_REC_CELL; *bin_kind = AEDE_BIN_NONE; break;
    case AEDC_VAR_EAB: *kind = AEDE_REC_BIN; *bin_kind = AEDE_BIN_LAB; break;
    default: *kind = AEDE_REC_UNKNOWN; *bin_kind = AEDE_BIN_NONE; break;
  }
  if (text != nullptr) ge_strncpy(text, shown.c_str(), static_cast<unsigned>(text_size));
  // The object is resolved as the load resolves the assignment.
  if (object != nullptr) *object = aed_object_of_assignment(dsp_id, variable, value);
  return 1;
}

// Gives the text of the pin attached to the logic cell a name is assigned to. The buffer is
// emptied first, so it must hold at least one character, and an empty result means there is no
// object, no logic cell or no pin.
void aed_asg_get_assignment_loc_for_slatee_ioc(int, const aed_name* name, char* buffer, int size) {
  buffer[0] = '\0';
  AEDS_OBJECT* o = aed_name_get_associated_object_id(name);
  // The order of the tests matters: the object must exist and be a logic cell before its cell
  // record may be read.
  if (o == nullptr || o->base.type != AEDE_LCELL_OBJECT || o->record.cell->pin == nullptr) return;
  ge_strncpy(buffer, o->record.cell->pin->text, static_cast<unsigned>(size));
}
