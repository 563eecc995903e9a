// Names database entries: every node of the compiled design gets its object
// path, the path of the signal it drives and the path its source file used,
// with synonyms across pins, ports and wires, a node-type mask and the
// source position; then each primitive's names are written back into the
// compiler database as its synonym table.

#include <cstring>

#include "dbb/dbb_internal.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_part.h"
#include "nam/nam.h"

// Enters the paths of the compiled design in the names database, then copies the primitives' names
// back into the compiler database. dbb_register_all_primitives walks the records and sends each
// kind down its own route; apart from groups, these end in dbb_add_names_of_id, and a flag on the
// record tells that its names are in. Names tied to a constant are collected in dbb_vcc_gnd_list
// for dbb_delete_vcc_gnd_names to remove later. The functions that enter names need
// dbb_names_db_id to hold a locked database; dbb_merge_names_db and dbb_register_synthed_prim set
// it back to -1 when they finish.
int dbb_no_synonyms = 0;
std::vector<std::string> dbb_vcc_gnd_list;
int dbb_device_has_ram = 0, dbb_device_has_rom = 0;
ddf dbb_ddf{};

namespace {

constexpr int kVarPreserveSynonyms = 317;  // PRESERVE_ALL_NODE_NAME_SYNONYMS
constexpr int kSectionProcessing = 13;     // COMPILER_PROCESSING_CONFIGURATION
// The bit has another meaning outside this walk (resolved), so dbb_register_all_primitives clears
// it on all records both before and after using it.
constexpr std::uint32_t kNamedFlag = DBB_FLAG_RESOLVED;  // named in this walk

// Ids may be negative for an inverted signal; the flag sits on the record, so the sign is dropped
// here and in mark.
bool named(std::int32_t id) { return (db_ptr(dbb_abs(id))->flags & kNamedFlag) != 0; }
void mark(std::int32_t id) { db_ptr(dbb_abs(id))->flags |= kNamedFlag; }
// False for no driver, for either constant and for an id without a valid record, which the pin and
// port routines then treat alike.
bool real(std::int32_t id) { return id != 0 && id != DB_VCC_ID && id != DB_GND_ID && dbb_is_valid(id); }

// A wire is left out although it is a logic primitive type, while a device pin counts whatever its
// type.
bool primitive_object(std::int32_t type, bool device_pin) {
  return device_pin || (dbb_is_logic_primitive_type(type) && type != DBRT_WIRE) || type == DBRT_STATE ||
         type == DBRT_STATE_BIT || type == DBRT_MACHINE || type == DBRT_EQUATION || type == DBRT_RAM;
}

// Step 3 of entering a record: its object path; true when it was new.
bool add_object_name(std::int32_t id, const std::string& object, std::uint32_t mask, int report) {
  const int status = nam_add_name_to_db(dbb_names_db_id, object.c_str(), nullptr, static_cast<std::int32_t>(mask), id);
  switch (status) {
    case NAME_OK:
      // Only primitive names get a source position. The name was added a moment ago, so not
      // finding it means that the names database is inconsistent.
      if ((mask & NAMC_IS_PRIMITIVE_NAME) &&
          dbb_update_location_in_names_db(dbb_names_db_id, id, object.c_str(), 0) == NAME_NOT_FOUND)
        dbb_assertion_failed("set_loc_status != NAME_NOT_FOUND", __FILE__, __LINE__);
      return true;
    case NAME_ALREADY_EXISTS:
      // With name tracing on, a duplicate is only traced and does not count as an error.
      if (report && (mask & NAMC_IS_PRIMITIVE_NAME)) {
        if (dbb_debug_names) {
          dbb_trace_text("Ignoring Duplication Error", object.c_str());
        } else {
          db_locate(id);
          dbb_check_error(kDbbDuplicateName, object.c_str());
        }
      }
      return false;
    // There is no break because dbb_fatal does not return.
    case NAME_OUT_OF_MEMORY: dbb_fatal(kSyOutOfMemory);
    default:
      dbb_trace_text("Illegal Character", object.c_str());
      DBB_INTERNAL();
  }
}

// Step 4: the node path beside the object path.
void add_node_name(const std::string& object, const std::string& node, const std::string& source,
                   std::uint32_t type_mask, int default_name, std::int32_t id) {
  // Built from the plain type mask, so the node path never carries the primitive bit that the
  // object path may have.
  const std::uint32_t mask = type_mask | (default_name ? NAMC_IS_DEFAULT_NAME : NAMC_IS_SYNONYM);
  const int status = nam_add_name_to_db(dbb_names_db_id, node.c_str(), source.empty() ? nullptr : source.c_str(),
                                        static_cast<std::int32_t>(mask), id);
  if (status == NAME_OK) {
    // The default role moves from the object path to the node path, so that the pair does not end
    // up with two defaults. The object path then becomes a synonym, unless it is the primitive
    // name, which must keep that role.
    if (default_name) {
      nam_clear_mask_for_name(dbb_names_db_id, object.c_str(), 0, NAMC_IS_DEFAULT_NAME);
      if (!nam_test_mask_for_name(dbb_names_db_id, object.c_str(), NAMC_IS_PRIMITIVE_NAME))
        nam_set_mask_for_name(dbb_names_db_id, object.c_str(), 0, NAMC_IS_SYNONYM);
    }
    // Only a node path that was new is joined to the object path; one already present stays with
    // the names it has.
    nam_make_names_equivalent(dbb_names_db_id, object.c_str(), node.c_str());
    if (dbb_debug_names) dbb_debug(kDbbTraceName, "OK node", node.c_str(), mask, id);
  } else if (status == NAME_ALREADY_EXISTS) {
    if (dbb_debug_names) dbb_trace_text("Node already present", node.c_str());
  } else if (status == NAME_OUT_OF_MEMORY) {
    dbb_fatal(kSyOutOfMemory);
  } else {
    dbb_trace_text("Illegal Character", node.c_str());
    DBB_INTERNAL();
  }
}

// The part whose device description stands for a family: the family's own
// entry when it names a description, else the family's first part.
std::string device_of_family(const char* family) {
  const int code = ge_mode_family_of_family_name(GE_ALL_PARTS_MODE, family);
  if (code == 0) return {};
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, family);
  if (generic != nullptr && generic[0] != '\0') return family;
  // A result of 0 means that the family has no part in the default list; otherwise it is the index
  // into the part table. An empty return value tells the caller that there is no description to
  // open.
  const int part = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, code);
  part_info* table = nullptr;
  if (part == 0 || ge_get_part_info_pointer(&table) == 0 || table == nullptr) return {};
  return table[part].part_name;
}

// The driver of a pin or port: its source through wires, mapped to the
// record that stands for it.
std::int32_t driver_of(std::int32_t id) {
  // The record must have a source 0, as pins and ports do. The sign of the result still tells
  // whether the signal is inverted.
  return dbb_get_equivalent_id(dbb_trace_through_wires(*db_source(db_ptr(id), 0)));
}

}  // namespace

// The result depends on DBB_FLAG_TOP_PIN, so that flag must be set before a pin's names are
// entered. A DBRT_INPUT of the top design gives 0x101 with NAMC_OBSERVABLE_NODE added, the same
// record type at a lower level just 0x101.
std::uint32_t dbb_get_names_db_mask(std::int32_t id) {
  const std::int32_t type = dbb_type(id);
  const bool device_pin = (db_ptr(dbb_abs(id))->flags & DBB_FLAG_TOP_PIN) != 0;
  const std::uint32_t pin = device_pin ? NAMC_OBSERVABLE_NODE : 0;
  switch (type) {
    case DBRT_DFFE: case DBRT_JKFFE: case DBRT_LATCH: case DBRT_MACHINE: case DBRT_SRFFE: case DBRT_STATE_BIT:
    case DBRT_TFFE: case DBRT_DFF: case DBRT_JKFF: case DBRT_SRFF: case DBRT_TFF:
      return 0x118;
    case DBRT_GROUP: return 0x10000100;
    case DBRT_BIDIR: case DBRT_IOPORT: return 0x104 | pin;
    case DBRT_INPUT: case DBRT_IPORT: case DBRT_MACHINE_INPUT: case DBRT_MACHINE_IPORT: return 0x101 | pin;
    case DBRT_OUTPUT: case DBRT_OPORT: case DBRT_MACHINE_OUTPUT: case DBRT_MACHINE_OPORT: return 0x102 | pin;
    case DBRT_RAM: case DBRT_RAM_SLICE: return 0x8000108;
    default: return 0x128;
  }
}

int dbb_update_location_in_names_db(int names_db, std::int32_t id, const char* name, int constant) {
  if (id == 0) dbb_assertion_failed("id != 0", __FILE__, __LINE__);
  const std::int32_t type = dbb_type(id);
  std::int32_t row = NAMC_NULL_ROW, column = NAMC_NULL_COLUMN;
  // These types are read below through db_node's line and col, so a type added here must have both
  // fields in the same place.
  const bool located = dbb_is_logic_primitive_type(type) || dbb_is_pin_type(type) || dbb_is_port_type(type) ||
                       type == DBRT_MACHINE || type == DBRT_STATE || type == DBRT_STATE_BIT ||
                       type == DBRT_STATE_REF || type == DBRT_RAM || type == DBRT_TRI_BUS;
  if (located && !constant) {
    const auto* node = db_rec<db_node>(dbb_abs(id));
    if (node->line != 0 || node->col != 0) {
      row = node->line;
      column = node->col;
    }
  }
  return nam_set_location_for_name(names_db, name, row, column);
}

// A tri-state bus stands for the first of its equivalents, a tri-state buffer for its equivalent
// when that is not 0, and any other record for itself. The inversion of the id passed in is
// carried over to the result.
std::int32_t dbb_get_equivalent_id(std::int32_t id) {
  const std::int32_t a = dbb_abs(id);
  std::int32_t equivalent = a;
  if (const auto* bus = dbb_rec<db_tri_bus>(a, {DBRT_TRI_BUS})) {
    equivalent = bus->equivalent_ids[0];
  } else if (const auto* tri = dbb_rec<db_tri>(a, {DBRT_TRI}); tri != nullptr && tri->equivalent_id != 0) {
    equivalent = tri->equivalent_id;
  }
  return id < 0 ? dbb_negate(equivalent) : equivalent;
}

// Enters the object path, then the node path or the source file's path, and last ties the record
// to its partner. An equivalent of 0 means no partner, a constant puts the name on the list for
// deletion, and any other id joins both object paths into one class of synonyms, for which the
// partner's path should already be entered.
void dbb_add_names_of_id(std::int32_t id, std::int32_t equivalent, int report_duplicates, int default_name) {
  const std::int32_t a = dbb_abs(id);
  const std::int32_t type = dbb_type(a);
  int device_pin = 0;
  const std::string source = dbb_get_external_symbol_hpath_of_id(a);
  const std::string object = dbb_get_object_hpath_of_id(a, &device_pin);
  const std::uint32_t type_mask = dbb_get_names_db_mask(a);
  std::uint32_t mask = type_mask;
  // A primitive is always entered as the default name, even when the caller passes 0, so the
  // argument matters only for records such as ports, wires and inner pins.
  if (primitive_object(type, device_pin != 0)) {
    mask |= NAMC_IS_PRIMITIVE_NAME;
    default_name = 1;
  } else {
    mask |= NAMC_IS_SYNONYM;
  }
  // The default and synonym bits exclude each other, so setting the one clears the other.
  if (default_name) mask = (mask | NAMC_IS_DEFAULT_NAME) & ~NAMC_IS_SYNONYM;
  dbb_debug(kDbbTraceName, "ADDING name of", object.c_str(), mask, a);
  const bool added = add_object_name(a, object, mask, report_duplicates);
  const std::string node = dbb_get_node_hpath_of_id(a);
  if (!node.empty() && node != object) {
    add_node_name(object, node, source, type_mask, default_name, a);
  } else if (node.empty() && !source.empty() && added) {
    // Without a node path, the object path itself has to carry the name used in the source file.
    // This is done only if the object path was new, so an earlier entry keeps its own original
    // name.
    nam_set_original_name_for_node_name(dbb_names_db_id, object.c_str(), source.c_str());
    if (dbb_debug_names) dbb_debug(kDbbTraceName, "OK original name", source.c_str(), mask, a);
  }
  if (equivalent == 0) return;
  // A constant has no path to join, so the name is only remembered and the function ends here.
  if (equivalent == DB_VCC_ID || equivalent == DB_GND_ID) {
    dbb_trace_text("Adding name to vcc_gnd", object.c_str());
    dbb_add_name_to_vcc_gnd_list(object.c_str());
    return;
  }
  const std::string other = dbb_get_object_hpath_of_id(dbb_abs(equivalent));
  if (dbb_debug_names) dbb_trace_text("Equivalent", (other + " = " + object).c_str());
  nam_make_names_equivalent(dbb_names_db_id, other.c_str(), object.c_str());
}

// Three cases: no real driver, a driver that already has its names, and a driver met here for the
// first time. In the last case the driver is named and marked too, so the walk skips it when it
// reaches the driver's own record.
void dbb_process_pin_names(std::int32_t pin, std::int32_t driver) {
  const bool pin_named = named(pin);
  if (!real(driver)) {
    // DB_VCC_ID stands for both constants and for a missing driver here; the effect is the same,
    // as the name just goes on the deletion list.
    dbb_add_names_of_id(pin, DB_VCC_ID, 0, 0);
    if (!pin_named) mark(pin);
    return;
  }
  const std::int32_t d = dbb_abs(driver);
  if (named(d)) {
    dbb_add_names_of_id(pin, d, 0, 0);
    if (!pin_named) mark(pin);
    return;
  }
  if (!pin_named) {
    dbb_add_names_of_id(pin, 0, 0, 1);
    mark(pin);
  }
  // Joins the driver to the pin's object path, which is why the pin had to be entered first.
  dbb_add_names_of_id(d, pin, 0, 0);
  mark(d);
}

// Follows the same three cases as a pin, but the direction picks the default name: an output port
// offers its own, while for an input port the driver's is preferred. A bidirectional port asks for
// neither.
void dbb_process_port_names(std::int32_t port, std::int32_t type, std::int32_t driver) {
  const bool output = type == DBRT_OPORT || type == DBRT_MACHINE_OPORT;
  const bool input = type == DBRT_IPORT || type == DBRT_MACHINE_IPORT;
  if (!real(driver)) {
    dbb_add_names_of_id(port, DB_VCC_ID, 0, 0);
    return;
  }
  const std::int32_t d = dbb_abs(driver);
  const bool port_named = named(port);
  if (named(d)) {
    dbb_add_names_of_id(port, d, 0, !port_named && output ? 1 : 0);
    if (!port_named) mark(port);
    return;
  }
  if (!port_named) {
    dbb_add_names_of_id(port, 0, 0, output ? 1 : 0);
    mark(port);
  }
  dbb_add_names_of_id(d, port, 0, input ? 1 : 0);
  mark(d);
}

void dbb_add_group_name(std::int32_t group) {
  const auto* rec = dbb_rec<db_group>(group, {DBRT_GROUP});
  // Symbol offset 0 marks a group without a name, which gets no entry.
  if (rec == nullptr || rec->symbol == 0) return;
  dbb_trace_number("Group Names of id", group);
  const std::string symbol = dbb_string(group, rec->symbol);
  const std::string internal = dbb_get_record_prefix(group, false) + symbol;
  // Despite its name, the unnamed field is read as the string offset of the group's original name.
  const std::string orig = dbb_string(group, static_cast<std::uint32_t>(rec->unnamed));
  std::string source;
  // A separate source path is built only when the group has an original name or its level has an
  // external path. The symbol fills in when just the level differs.
  if (!orig.empty() || dbb_id_has_external_base_hpath(group))
    source = dbb_get_record_prefix(group, true) + (orig.empty() ? symbol : orig);
  dbb_trace_text("Internal Name", internal.c_str());
  dbb_trace_text("Original Name", source.c_str());
  const int status = nam_add_name_to_db(dbb_names_db_id, internal.c_str(), source.empty() ? nullptr : source.c_str(),
                                        static_cast<std::int32_t>(dbb_get_names_db_mask(group)), group);
  // Any other status, an already existing name included, is passed over silently.
  if (status == NAME_OUT_OF_MEMORY) dbb_fatal(kSyOutOfMemory);
}

// Starts with the record that follows the given id. Drivers may lie ahead of or behind the pins
// and ports they feed, so the flag and not the order of ids decides whether a record still needs
// its names.
void dbb_register_all_primitives(std::int32_t after) {
  dbb_trace("dbb_register_all_primitives()");
  // The variable is the inverse of the option: with synonyms not preserved, groups, ports and the
  // pins below the top level are skipped.
  dbb_no_synonyms = dbb_is_global_synthesis_option_on(kVarPreserveSynonyms, kSectionProcessing) ? 0 : 1;
  db_clear_all_flags(kNamedFlag);
  bool top_level = true;
  for (std::int32_t id = dbb_next(after); id != 0; id = dbb_next(id)) {
    dbb_tick();
    const std::int32_t type = db_ptr(id)->type;
    // The top design's NET_DESC names itself as its upper netlist. The first one that does not
    // ends the top level for good, so the records of the top design must come first.
    if (type == DBRT_NET_DESC && db_rec<db_net_desc>(id)->up_netlist != id) top_level = false;
    if (dbb_is_logic_primitive_type(type) && type != DBRT_WIRE) {
      if (!named(id)) dbb_add_names_of_id(id, 0, 1, 1);
    } else if (type == DBRT_GROUP) {
      if (!dbb_no_synonyms) dbb_add_group_name(id);
    } else if (dbb_is_pin_type(type)) {
      if (top_level) {
        // Must precede the next call, which reads the flag to work out the mask and to treat the
        // pin as a primitive.
        db_ptr(id)->flags |= DBB_FLAG_TOP_PIN;
        dbb_add_names_of_id(id, 0, 1, 0);
      } else if (!dbb_no_synonyms) {
        dbb_process_pin_names(id, driver_of(id));
      }
    } else if (dbb_is_port_type(type)) {
      if (!dbb_no_synonyms) dbb_process_port_names(id, type, driver_of(id));
    } else if (type == DBRT_MACHINE || type == DBRT_STATE) {
      if (!named(id)) dbb_add_names_of_id(id, 0, 0, 0);
    } else if (type == DBRT_EQUATION || type == DBRT_STATE_BIT || type == DBRT_RAM) {
      if (!named(id)) dbb_add_names_of_id(id, 0, 1, 0);
    } else {
      // Other record types have no names and stay unmarked.
      continue;
    }
    mark(id);
  }
  db_clear_all_flags(kNamedFlag);
}

// The wire is entered first, so that its object path exists when the driver is joined to it. A
// driver that is neither a valid record nor a constant leaves the wire unnamed.
void dbb_name_traced_wire(std::int32_t wire, std::int32_t driver) {
  const std::int32_t d = dbb_abs(driver);
  if (d >= DB_FIRST_ID && dbb_is_valid(d)) {
    dbb_add_names_of_id(wire, 0, 0, 0);
    dbb_add_names_of_id(d, wire, 0, 0);
  } else if (driver == DB_VCC_ID || driver == DB_GND_ID) {
    dbb_add_names_of_id(wire, driver, 0, 0);
  }
}

// The text is copied, so the caller may pass a temporary. Repeated names are kept.
void dbb_add_name_to_vcc_gnd_list(const char* name) { dbb_vcc_gnd_list.emplace_back(name); }

void dbb_delete_vcc_gnd_names() {
  dbb_trace("dbb_delete_vcc_gnd_names()");
  // A listed name may have become the synonym of names a level further
  // down (a port fed by this port): the whole class is the constant's node,
  // and no name of it may outlive the node, which has no primitive.
  for (const std::string& name : dbb_vcc_gnd_list) {
    dbb_trace_text("Deleting name", name.c_str());
    nam_delete_name_from_db(dbb_names_db_id, name.c_str(), 1);
  }
}

// The deletion above leaves the list filled, so it has to be emptied here before names of another
// build are collected.
void dbb_clean_up_vcc_gnd_list() {
  dbb_trace("dbb_clean_up_vcc_gnd_list()");
  dbb_vcc_gnd_list.clear();
}

// The extra 2 are the unused byte at offset 0 and the name's own terminator; each synonym adds its
// length and a terminator. A name of 2 characters with synonyms of 2 and 2 needs 4 + 3 + 3 = 10
// bytes.
int dbb_calculate_symbol_table_size(const nam_names_list* entry) {
  std::size_t size = entry->name.size() + 2;
  for (const nam_names_list_syn* s = entry->synonyms; s != nullptr; s = s->next) size += s->name.size() + 1;
  return static_cast<int>(size);
}

// Each primitive gets one DBRT_SYMBOLS record with its names as consecutive zero-terminated
// strings: a default synonym first, then the primitive's own name, then the other synonyms. The
// own name's offset is stored beside the table's id, since it need not be the first string.
int dbb_add_synonyms_to_database() {
  dbb_trace("dbb_add_synonyms_to_database()");
  nam_names_list* list = nullptr;
  if (!nam_get_names_list(dbb_names_db_id, "*", 0, NAMC_IS_PRIMITIVE_NAME, 1, 1, &list)) dbb_fatal(kSyOutOfMemory);
  for (const nam_names_list* e = list; e != nullptr; e = e->next) {
    dbb_tick();
    const int size = dbb_calculate_symbol_table_size(e);
    const std::int32_t table = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + size));
    if (table == 0) continue;
    auto* symbols = db_rec<db_symbols>(table);
    symbols->length = size;
    char* text = db_tail<char>(symbols);
    // Strings start at offset 1. With the name |a, the default synonym |b and the synonym |c, the
    // offsets are 1 for |b, 4 for |a and 7 for |c, and the writing ends at 10, the size computed
    // above.
    std::size_t at = 1;
    auto put = [&](const std::string& name) {
      std::memcpy(text + at, name.c_str(), name.size() + 1);
      const std::size_t index = at;
      at += name.size() + 1;
      return index;
    };
    const nam_names_list_syn* rest = e->synonyms;
    // Only the head of the synonyms is tested, so a default name gets the first place only when
    // the list delivers it first.
    if (rest != nullptr && (rest->bit_field & NAMC_IS_DEFAULT_NAME)) {
      put(rest->name);
      rest = rest->next;
    }
    const std::size_t own = put(e->name);
    for (; rest != nullptr; rest = rest->next) put(rest->name);
    const std::int32_t id = e->database_id;
    // The two fields written below belong to db_node, so the record must be at least that large.
    // The list is freed first because the internal error does not come back.
    if (!dbb_is_valid(id) || db_record_info_array[dbb_type(id)].size < static_cast<std::int32_t>(sizeof(db_node))) {
      nam_free_names_list(&list);
      DBB_INTERNAL();
    }
    auto* node = db_rec<db_node>(id);
    node->hpath_synonym_symbol_table = table;
    node->hpath_of_primitive = static_cast<std::uint32_t>(own);
  }
  nam_free_names_list(&list);
  return 1;
}

// Builds the same table for a single name without synonyms: a path of 5 characters takes 7 bytes,
// and the name always starts at offset 1.
int dbb_create_and_fill_symbol(std::int32_t id) {
  if (dbb_debug_names) dbb_trace("dbb_create_and_fill_symbol()");
  if (!dbb_is_valid(id)) dbb_assertion_failed("valid record", __FILE__, __LINE__);
  const std::string path = dbb_get_object_hpath_of_id(id);
  const auto size = static_cast<std::int32_t>(path.size() + 2);
  const std::int32_t table = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + size));
  if (table == 0) DBB_INTERNAL();
  auto* symbols = db_rec<db_symbols>(table);
  symbols->length = size;
  std::memcpy(db_tail<char>(symbols) + 1, path.c_str(), path.size() + 1);
  auto* node = db_rec<db_node>(dbb_abs(id));
  node->hpath_synonym_symbol_table = table;
  node->hpath_of_primitive = 1;
  return 1;
}

// Called back by the database for a single new primitive, so it takes and releases the names
// database by itself and resets dbb_names_db_id.
int dbb_register_synthed_prim(std::int32_t id) {
  dbb_register_string_table();
  // An abandoned action is caught here, so the unlocking below still takes place and the exception
  // does not reach the database code that called. The result is 1 in that case too.
  try {
    if (dbb_debug_names) dbb_trace("dbb_register_synthed_prim()");
    dbb_names_db_id = db_lock_names_database(1);
    if (dbb_names_db_id == -1) dbb_assertion_failed("dbb_names_db_id != NAM_INVALID_NAM_ID", __FILE__, __LINE__);
    dbb_add_names_of_id(id, 0, 1, 0);
    if (!dbb_create_and_fill_symbol(id)) DBB_INTERNAL();
  } catch (const dbb_abandoned&) {
  }
  db_unlock_names_database(0, 1);
  dbb_names_db_id = -1;
  return 1;
}

namespace {

// The database hands every primitive synthesis makes to the names; installed
// when the program starts.
[[maybe_unused]] const db_synthesized_prim_namer kPreviousNamer = db_set_synthesized_prim_namer(dbb_register_synthed_prim);

}  // namespace

// Carries the names of the old database over into the fresh one and then deletes those marked
// NAMC_MPP_GENERATED from the fresh one. Both locks are held in local variables, so
// dbb_names_db_id is not changed.
void dbb_smart_prepare_names_db() {
  dbb_trace("dbb_smart_prepare_names_db()");
  const int fresh = db_lock_names_database(1);
  const int old = db_lock_names_database(0);
  if (!nam_merge_databases(fresh, old, 0, 0, 1, 1)) dbb_fatal(kSyOutOfMemory);
  nam_names_list* list = nullptr;
  if (nam_get_list_with_masks(fresh, "*", 0, NAMC_MPP_GENERATED, 0, 0, &list)) {
    for (const nam_names_list* e = list; e != nullptr; e = e->next) nam_delete_name_from_db(fresh, e->name.c_str(), 0);
  }
  nam_free_names_list(&list);
  db_unlock_names_database(0, 1);
  db_unlock_names_database(0, 0);
}

// Any synonym will do: it is first mapped to its primitive name and that to the record id. The
// result is 0 when no database is locked, the name is null or it leads to no primitive.
std::int32_t dbb_search_for_id_of_string(const char* name) {
  if (dbb_names_db_id == -1 || name == nullptr) return 0;
  char primitive[DBB_PATH_SIZE] = "";
  if (nam_get_primitive_name(dbb_names_db_id, name, primitive, sizeof primitive) != NAME_OK) return 0;
  return nam_get_database_id_for_name(dbb_names_db_id, primitive);
}

void dbb_check_device_for_memory() {
  dbb_trace("Opening DDF");
  // Reset first, so that an early return or a failed read leaves no answer from an earlier family.
  dbb_device_has_ram = dbb_device_has_rom = 0;
  // An unknown family has been reported (E-94-24); it has no description.
  const std::string device = device_of_family(dbb_device_family);
  if (device.empty()) return;
  // The reader's exception is turned into dbb_abandoned, the one that the builder's own code
  // catches.
  try {
    ge_open_ddf(&dbb_ddf, device.c_str());
  } catch (const ge_fatal_error&) {
    // The description's reader has reported why it could not be read.
    throw dbb_abandoned{};
  }
  if (dbb_ddf.ram_hdr.ram_columns >= 1 && dbb_ddf.ram_hdr.ram_rows >= 1) {
    dbb_device_has_ram = 1;
    dbb_trace("Device has RAM");
  }
  // ROM is considered only for a device with RAM: 1 column, 3 rows and config_flags 0 give RAM
  // without ROM.
  if (dbb_device_has_ram && dbb_ddf.ram_hdr.config_flags != 0) {
    dbb_device_has_rom = 1;
    dbb_trace("Device has ROM");
  }
}

// The names of this build go into the existing database. Fan-in is computed after the merge so
// that it covers the merged names, and the result is written out only for DBBE_SAVE_AND_CHECK.
// Once the id is back at -1, dbb_search_for_id_of_string returns 0.
int dbb_merge_names_db(int action) {
  dbb_trace("dbb_merge_names_db()");
  dbb_names_db_id = db_lock_names_database(1);
  const int existing = db_lock_names_database(0);
  nam_merge_databases(existing, dbb_names_db_id, 64, 0xC000, 1, 1);
  if (!nam_compute_fan_in(existing)) dbb_fatal(kSyOutOfMemory);
  if (action == DBBE_SAVE_AND_CHECK) nam_write_names_db(existing);
  db_unlock_names_database(0, 1);
  db_unlock_names_database(0, 0);
  dbb_names_db_id = -1;
  return 0;
}
