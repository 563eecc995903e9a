// Netlist insertion: a NET_DESC per instance, the netlist's records read or
// copied behind it, the netlist-local ids inside them turned into database
// ids, the netlist tied to its parent instance and its names checked.  Also
// the short traces through wires, pins and ports that later steps use.

#include <cstring>

#include "dbb/dbb_internal.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_hpath.h"

int dbb_net_desc_instance_number = 0;
// Replaced by dbb_create_net_desc_record as soon as a NET_DESC is its own parent.
std::int32_t dbb_top_level_net_desc = DB_FIRST_ID;
std::int32_t dbb_last_record = DB_FIRST_ID - 1;
// 0 until the first NET_DESC exists; afterwards the tail of the chain linked through
// next_net_desc.
std::int32_t dbb_last_net_desc_id = 0;

namespace {

constexpr std::int32_t kReserved = DB_FIRST_ID - 1;  // ids -23 to 23 are fixed

// Moves the id words by the offset; marks the records they name when asked.
void move(std::int32_t* words, int count, std::int32_t offset, bool mark) {
  for (int k = 0; k < count; ++k) {
    // The move has to come before the mark, because the mark looks the record up by its database
    // id.
    words[k] = dbb_add_offset_to_id(words[k], offset);
    if (mark) dbb_mark_if_output_port(words[k]);
  }
}

void move_one(std::int32_t& word, std::int32_t offset, bool mark = false) { move(&word, 1, offset, mark); }

void renumber_primitive(db_record* rec, std::int32_t offset) {
  auto* node = reinterpret_cast<db_node*>(rec);
  // The record type fixes how many source words there are. Sources and the machine are marked as
  // reads, while synthesized_from just links to the record's origin and is moved without a mark.
  move(db_source(rec, 0), db_record_info_array[rec->type].inputs, offset, true);
  move_one(node->machine, offset, true);
  move_one(node->synthesized_from, offset);
  if (rec->type == DBRT_RAM_SLICE) move_one(reinterpret_cast<db_ram_slice*>(rec)->parent, offset);
}

// The renumbering of one record by its type (see dbb_update_ids_of_records).
void renumber_record(db_record* rec, std::int32_t offset) {
  const std::int32_t type = rec->type;
  auto* node = reinterpret_cast<db_node*>(rec);
  if (dbb_is_logic_primitive_type(type) || type == DBRT_STATE_BIT) return renumber_primitive(rec, offset);
  if (dbb_is_output_pin_type(type) || dbb_is_input_port_type(type)) {
    move_one(*db_source(rec, 0), offset, true);
    move_one(node->synthesized_from, offset);
    return;
  }
  if (dbb_is_input_pin_type(type) || dbb_is_output_port_type(type)) {
    *db_source(rec, 0) = 0;
    move_one(node->synthesized_from, offset);
    return;
  }
  switch (type) {
    case DBRT_MACHINE: {
      auto* m = reinterpret_cast<db_machine*>(rec);
      move(m->source, 6, offset, true);
      move_one(m->machine_bits, offset, true);
      move_one(node->machine, offset, true);
      move_one(m->reset_state, offset, true);
      move_one(node->synthesized_from, offset);
      break;
    }
    case DBRT_EQUATION: {
      auto* e = reinterpret_cast<db_equation*>(rec);
      std::int32_t* list = db_tail<std::int32_t>(e);
      // The list ends at its count or at the first 0, whichever comes first.
      for (std::int32_t k = 0; k < e->count && list[k] != 0; ++k) move_one(list[k], offset, true);
      move_one(node->synthesized_from, offset);
      break;
    }
    case DBRT_STATE: {
      auto* s = reinterpret_cast<db_state*>(rec);
      move_one(node->machine, offset, true);
      move_one(s->tran_eq, offset, true);
      move_one(s->state_value, offset, true);
      move_one(node->synthesized_from, offset);
      break;
    }
    case DBRT_STATE_REF:
      move_one(node->machine, offset, true);
      move_one(node->synthesized_from, offset);
      break;
    case DBRT_GROUP: case DBRT_MACHINE_BITS: {
      auto* g = reinterpret_cast<db_group*>(rec);
      move(db_tail<std::int32_t>(g), g->count, offset, false);
      break;
    }
    // parent_netlist is not moved: dbb_update_parent_fields has already stored a database id
    // there, and an offset would spoil it.
    case DBRT_SUB_NET: {
      auto* s = reinterpret_cast<db_sub_net*>(rec);
      move_one(s->lpm_properties, offset);
      // Tested after the move, since the id names a database record only then; a link to no record
      // is cut so that nobody follows it.
      if (s->lpm_properties != 0 && !db_is_valid_record(s->lpm_properties)) s->lpm_properties = 0;
      break;
    }
    case DBRT_PROPERTY: move_one(reinterpret_cast<db_property*>(rec)->cnf_db_id, offset); break;
    case DBRT_CONNECTED_PINS: {
      auto* c = reinterpret_cast<db_connected_pins*>(rec);
      move(db_tail<std::int32_t>(c), c->cnt, offset, false);
      break;
    }
    case DBRT_MODULE_PROPERTY: move_one(reinterpret_cast<db_module_property*>(rec)->next_prop, offset); break;
    case DBRT_RAM: {
      auto* r = reinterpret_cast<db_ram*>(rec);
      move_one(r->initial_content, offset);
      move(db_tail<std::int32_t>(r), r->count, offset, false);
      break;
    }
    case DBRT_TRI_BUS: {
      auto* b = reinterpret_cast<db_tri_bus*>(rec);
      move(db_tail<std::int32_t>(b), b->bus_width, offset, true);
      break;
    }
    default: break;
  }
}

// The name a record is checked by for its length, or none.
std::uint32_t name_to_check(std::int32_t id) {
  const std::int32_t type = dbb_type(id);
  if (dbb_is_logic_primitive_type(type)) return db_rec<db_node>(id)->instance_name;
  if (type == DBRT_GROUP) return db_rec<db_group>(id)->symbol;
  if (dbb_is_pin_type(type)) return db_rec<db_node>(id)->symbol;
  if (dbb_is_port_type(type)) return db_rec<db_port>(id)->port_name;
  if (type == DBRT_SUB_NET) return db_rec<db_sub_net>(id)->instance_name;
  if (type == DBRT_RAM) return db_rec<db_node>(id)->instance_name;
  return 0;
}

// Follows sources from `id` while `pass` says a record passes the signal
// on.  Every record on the way is marked while the walk runs, so a chain
// that closes on itself ends where it closed.  Without recursion, so a
// chain of any length the database holds is followed.
template <class Pass, class Unwind>
std::int32_t follow(std::int32_t id, Pass pass, Unwind unwind) {
  struct Step {
    std::int32_t record;
    bool inverted;
  };
  // The chain keeps each record passed and whether it was reached through a negative id. The way
  // back needs both, to clear the marks and to restore the sign.
  std::vector<Step> chain;
  std::int32_t at = id;
  while (true) {
    const std::int32_t a = dbb_abs(at);
    // Stops at an id that names no record, at a record already on the chain, or at a type that
    // does not pass the signal on; that id is the raw result.
    if (!db_is_valid_record(a) || (db_ptr(a)->flags & DBB_FLAG_TRACING) || !pass(db_ptr(a)->type)) break;
    db_ptr(a)->flags |= DBB_FLAG_TRACING;
    chain.push_back({a, at < 0});
    at = *db_source(db_ptr(a), 0);
  }
  std::int32_t result = at;
  // Unwinds from the far end and clears every mark, since one left behind would stop later walks.
  // Inversions are applied step by step and two cancel: -30, a wire fed by -40, gives 40. The
  // callback runs before the negation, so a record it puts in also gets the sign.
  for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
    db_ptr(step->record)->flags &= ~DBB_FLAG_TRACING;
    result = unwind(step->record, result);
    if (step->inverted) result = dbb_negate(result);
  }
  return result;
}

}  // namespace

int dbb_create_net_desc_record(dbb_design_info* info, std::int32_t parent_desc, std::int32_t parent_subnet,
                               int cnf_index) {
  const std::int32_t id = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
  if (id == 0) dbb_fatal(kSyOutOfMemory);
  ++dbb_last_record;
  auto* nd = db_rec<db_net_desc>(id);
  hrw_get_macro_name(info->hid, info->macro_name, sizeof info->macro_name);
  ge_strncpy(nd->net_name, info->macro_name, sizeof nd->net_name);
  nd->up_netlist = parent_desc;
  nd->hierarchy_id = hrw_hid_number(info->hid);
  nd->cnf_index = cnf_index;
  // Instances are numbered from 0 in the order of creation; place_of uses the number to find the
  // hierarchy path.
  nd->instance = dbb_net_desc_instance_number++;
  const auto* subnet = dbb_rec<db_sub_net>(parent_subnet, {DBRT_SUB_NET});
  nd->net_id = subnet != nullptr ? subnet->net_id : 0;
  // Assumes the netlist is inserted directly behind this record, so no other record may be
  // allocated in between.
  nd->first_record = id + 1;
  // For the top, the caller passes as parent the id this record is about to receive.
  if (nd->up_netlist == id) dbb_top_level_net_desc = id;
  if (dbb_last_net_desc_id != 0) {
    db_net_desc* previous = dbb_net_desc(dbb_last_net_desc_id);
    if (previous == nullptr) dbb_assertion_failed("previous NET_DESC", __FILE__, __LINE__);
    previous->next_net_desc = id;
  }
  dbb_last_net_desc_id = id;
  return 1;
}

int dbb_insert_and_check_netlist(dbb_design_info*, const std::string& cnf_path, std::int32_t parent_subnet,
                                 std::int32_t desc) {
  DBB_ASSERT(desc != 0);
  DBB_ASSERT(dbb_net_desc(desc) != nullptr);
  std::int32_t earlier = 0;
  int in = 0;
  // A copy already in memory is looked for just when the design was not freshly extracted; if one
  // is found, its records are duplicated and the file is not read.
  if (!dbb_design_was_just_extracted) earlier = dbb_is_the_netlist_in_memory(desc);
  in = earlier != 0 ? dbb_duplicate_netlist(earlier, desc) : dbb_read_cnf_file(cnf_path, desc);
  if (!in) dbb_trace_error("ERROR: reading cnf file");
  // Runs before the renumbering, which leaves the parent fields alone because they already hold
  // database ids.
  if (in) dbb_update_parent_fields(parent_subnet, db_rec<db_net_desc>(desc)->first_record);
  dbb_tick();
  const bool top = desc == dbb_top_level_net_desc;
  std::int32_t offset = 0;
  if (earlier != 0) {
    // The copied records still hold the ids of the earlier netlist, so they move by the distance
    // between the two NET_DESCs: with earlier 100 and desc 300, id 105 becomes 305.
    offset = desc - earlier + (top ? dbb_global_paramaters_count : 0);
  } else if (db_rec<db_net_desc>(desc)->net_source != DBB_SRC_VHD) {
    // Ids in a netlist file start at DB_FIRST_ID, which has to land on the record behind the
    // NET_DESC: with desc 100 the offset is 77 and 24 becomes 101. For DBB_SRC_VHD the offset
    // stays 0, yet the pass below still runs for its marks, cleared sources and symbol tables.
    offset = desc - kReserved + (top ? dbb_global_paramaters_count : 0);
  }
  if (in) {
    if (!dbb_update_ids_of_records(desc, offset)) {
      dbb_trace_error("ERROR: updating ids of records");
    } else if (earlier == 0 && dbb_check_for_long_node_names(desc)) {
      dbb_map_wire_names(desc);
    }
  }
  // The flag is global, so an error noted earlier fails this insertion as well, even if the
  // netlist was read without trouble.
  if (dbb_non_fatal_errors_detected) {
    dbb_trace_error("Non Fatal errors detected");
    return 0;
  }
  return in;
}

// Expects the NETLIST at first. The loop runs to the end of the database, so this netlist must be
// the last one inserted; SUB_NETs of any netlist behind it would be tied to this one too.
void dbb_update_parent_fields(std::int32_t parent_subnet, std::int32_t first) {
  if (auto* netlist = dbb_rec<db_netlist>(first, {DBRT_NETLIST})) netlist->parent_subnet = parent_subnet;
  const std::int32_t end = db_get_last_record();
  // The search starts behind s - 1 so that s itself is considered, and 0 ends the loop when no
  // SUB_NET is left.
  for (std::int32_t s = first; s < end && (s = db_find_next_record(s - 1, DBRT_SUB_NET)) != 0; ++s)
    db_rec<db_sub_net>(s)->parent_netlist = first;
}

std::int32_t dbb_add_offset_to_id(std::int32_t id, std::int32_t offset) {
  // Negative ids move away from zero so that an inverted reference keeps naming the same record:
  // with offset 77, 30 becomes 107, -30 becomes -107 and 23 stays. The 64-bit sum cannot overflow
  // before the range test.
  std::int64_t moved = id;
  if (id > kReserved) moved += offset;
  if (id < -kReserved) moved -= offset;
  // An id moved past every record there can be names nothing.
  return moved > DB_MAX_ID || moved < -DB_MAX_ID ? 0 : static_cast<std::int32_t>(moved);
}

int dbb_update_ids_of_records(std::int32_t desc, std::int32_t offset) {
  const db_net_desc* nd = dbb_net_desc(desc);
  if (nd == nullptr) return 0;
  const std::int32_t first = nd->first_record;
  const std::int32_t count = nd->record_count;
  // Must run once per netlist, as a second run would add the offset again. A return from inside
  // the loop leaves the records before that point already moved.
  for (std::int32_t id = first; id < first + count; ++id) {
    dbb_tick_at_record(id);
    if (!db_is_valid_record(id)) return 0;
    renumber_record(db_ptr(id), offset);
  }
  const std::int32_t table = db_rec<db_net_desc>(desc)->h.symbol_table;
  if (table == 0) dbb_assertion_failed("netlist_symbol_table != 0", __FILE__, __LINE__);
  // Name indexes are looked up through the record's symbol table, so records without one take the
  // table of their netlist; a table already set is kept.
  for (std::int32_t id = first; id < first + count; ++id)
    if (db_ptr(id)->symbol_table == 0) db_ptr(id)->symbol_table = table;
  return 1;
}

void dbb_mark_if_output_port(std::int32_t id) {
  if (id <= 0) return;
  // Records of other types are passed over, so callers may hand in any id.
  if (auto* port = dbb_rec<db_port>(id, {DBRT_OPORT, DBRT_IOPORT, DBRT_MACHINE_OPORT}))
    port->port_flags |= DBB_PORT_READ;
}

namespace {

// "Line n, File f: " of a record's place in its design.
std::string place_of(std::int32_t id) {
  const std::int32_t n = db_get_net_desc(id);
  char hpath[DBB_PATH_SIZE] = "";
  // Without a NET_DESC or a hierarchy path the place is empty and the message goes out without it.
  if (n == 0 || !db_get_hierarchy(nullptr, hpath, db_rec<db_net_desc>(n)->instance)) return "";
  char name[DBB_PATH_SIZE] = "";
  std::int32_t line = 0;
  std::int16_t col = 0;
  db_get_name_and_netid_l_c(id, name, &line, &col);
  return dbb_place_text(hpath, line);
}

}  // namespace

int dbb_check_for_long_node_names(std::int32_t desc) {
  // The scan goes on after a hit, so one run reports every long name; the result is 0 if there was
  // any.
  bool reported = false;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = desc; id < end; ++id) {
    dbb_tick_at_record(id);
    const std::uint32_t index = name_to_check(id);
    if (index == 0 || dbb_string_length(id, index) <= static_cast<std::size_t>(DBB_MAX_NODE_NAME)) continue;
    // The name is shown cut short: it may run to any length.
    const std::string name = dbb_string(id, index);
    const std::string shown = name.substr(0, DBB_MAX_NODE_NAME) + "...";
    db_locate(id);
    dbb_check_error(kDbbLongName, place_of(id).c_str(), shown.c_str());
    reported = true;
  }
  return reported ? 0 : 1;
}

void dbb_map_wire_names(std::int32_t desc) {
  const std::int32_t end = db_get_last_record();
  for (std::int32_t wire = desc; wire < end && (wire = db_find_next_record(wire - 1, DBRT_WIRE)) != 0; ++wire) {
    dbb_tick_at_record(wire);
    auto* w = db_rec<db_node>(wire);
    const std::int32_t source = *db_source(w, 0);
    const std::int32_t driver = dbb_abs(source);
    const std::int32_t type = dbb_type(driver);
    // A wire fed by another wire is skipped, so the name goes to the gate that directly drives it.
    if (type == 0 || type == DBRT_WIRE || !dbb_is_logic_primitive_type(type)) continue;
    auto* gate = db_rec<db_node>(driver);
    // The name moves as a bare index, which means the same text just within one symbol table. A
    // gate that already has a name keeps it, so when two named wires share a driver the first
    // gives up its name and the second keeps its own.
    if (gate->instance_name != 0 || gate->symbol != 0 || gate->h.symbol_table != w->h.symbol_table) continue;
    gate->instance_name = w->instance_name;
    w->instance_name = 0;
  }
}

// The result is the first record that is neither a wire nor a machine reference, negative when the
// path inverts the signal an odd number of times.
std::int32_t dbb_trace_through_wires(std::int32_t id) {
  return follow(
      id, [](std::int32_t type) { return type == DBRT_WIRE || type == DBRT_MACHINE_REF; },
      [](std::int32_t, std::int32_t result) { return result; });
}

std::int32_t dbb_trace_through_ports(std::int32_t id) {
  return follow(
      id,
      [](std::int32_t type) {
        return dbb_is_pin_type(type) || dbb_is_port_type(type) || type == DBRT_WIRE || type == DBRT_MACHINE_REF;
      },
      [](std::int32_t record, std::int32_t result) {
        // An input pin without a source is where the signal enters, so the pin itself is the
        // result instead of 0.
        return result == 0 && db_ptr(record)->type == DBRT_INPUT ? record : result;
      });
}

std::int32_t dbb_find_feeding_primitive(std::int32_t id) {
  // Each record is passed at most once, so a loop of wires ends the search.
  for (std::int32_t steps = db_get_last_record(); steps > 0 && id >= DB_FIRST_ID; --steps) {
    const std::int32_t type = dbb_type(id);
    if (type == 0) return 0;
    if (dbb_is_logic_primitive_type(type) && type != DBRT_WIRE) return id;
    if (type != DBRT_WIRE && !dbb_is_pin_type(type) && !dbb_is_port_type(type)) return 0;
    id = *db_source(db_ptr(id), 0);
  }
  return 0;
}

std::int32_t dbb_subnet_ports(std::int32_t subnet, int* count) {
  *count = 0;
  const auto* rec = dbb_rec<db_sub_net>(subnet, {DBRT_SUB_NET});
  if (rec == nullptr || rec->port_count < 1) return 0;
  std::int32_t first = 0;
  const std::int32_t end = db_get_last_record();
  // Finds the first port behind the SUB_NET, then counts the unbroken run of port records from
  // there. The count stops at port_count but can be lower if the run ends early.
  for (std::int32_t id = subnet + 1; id < end && first == 0; ++id)
    if (dbb_is_port_type(dbb_type(id))) first = id;
  while (first != 0 && *count < rec->port_count && first + *count < end && dbb_is_port_type(dbb_type(first + *count)))
    ++*count;
  return first;
}

std::int32_t dbb_find_first_pin(std::int32_t netlist, int* count) {
  *count = 0;
  const auto* rec = dbb_rec<db_netlist>(netlist, {DBRT_NETLIST});
  if (rec == nullptr || rec->pin_count < 1) return 0;
  std::int32_t first = 0;
  const std::int32_t end = db_get_last_record();
  // Same scheme as dbb_subnet_ports, with the pins behind the NETLIST record and pin_count as the
  // limit.
  for (std::int32_t id = netlist + 1; id < end && first == 0; ++id)
    if (dbb_is_pin_type(dbb_type(id))) first = id;
  while (first != 0 && *count < rec->pin_count && first + *count < end && dbb_is_pin_type(dbb_type(first + *count)))
    ++*count;
  return first;
}

std::int32_t dbb_find_first_port(std::int32_t subnet) {
  DBB_ASSERT(subnet != 0);
  const auto* rec = dbb_rec<db_sub_net>(subnet, {DBRT_SUB_NET});
  // For callers that know the instance has ports; where it may have none, dbb_subnet_ports answers
  // with 0 instead.
  DBB_ASSERT(rec != nullptr && rec->port_count >= 1);
  int count = 0;
  const std::int32_t first = dbb_subnet_ports(subnet, &count);
  if (first == 0) DBB_INTERNAL();
  return first;
}
