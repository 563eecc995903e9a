// Netlist completion: once every netlist is in and joined, the inverters
// the builder inserted are named, tri-state buses resolved, output pins
// give their names to the logic that drives them, every name goes into the
// new names database and is checked, the records the flattened netlist no
// longer needs are deleted and every primitive gets its default inputs.

#include <strings.h>

#include "dbb/dbb_internal.h"
#include "genlib/ge_part.h"
#include "nam/nam.h"

namespace {

constexpr std::uint32_t kCompletionFlags = 0x45000007u;

// The record types whose second input may stay open.
bool second_input_may_be_open(std::int32_t type) {
  // The check runs after convert_variant, so flip-flops and cells appear here only in their full
  // forms; DBRT_OPNDRN remains only on families 15 and 16.
  switch (type) {
    case DBRT_SOFT: case DBRT_MCELL: case DBRT_GLOBAL: case DBRT_DFFE: case DBRT_TFFE: case DBRT_TRI:
    case DBRT_OPNDRN: case DBRT_LATCH:
      return true;
    default: return false;
  }
}

// Step 1 of the primitive defaults: the variants without enables become
// their full forms; an open-drain buffer becomes a tri-state buffer that
// drives GND, enabled by its inverted input, except on families 15 and 16.
void convert_variant(std::int32_t id, int family) {
  struct Variant {
    std::int32_t from, to;
  };
  static constexpr Variant kVariants[] = {{DBRT_SCLK, DBRT_GLOBAL}, {DBRT_DFF, DBRT_DFFE}, {DBRT_JKFF, DBRT_JKFFE},
                                          {DBRT_SRFF, DBRT_SRFFE},  {DBRT_TFF, DBRT_TFFE}, {DBRT_LCELL, DBRT_MCELL}};
  // The type is read once, before any change, so a record converted by the table is not matched a
  // second time and the open-drain test below sees the original type.
  const std::int32_t type = db_ptr(id)->type;
  for (const Variant& v : kVariants)
    if (type == v.from) db_change_type(id, v.to);
  if (type == DBRT_OPNDRN && family != 15 && family != 16) {
    db_change_type(id, DBRT_TRI);
    auto* tri = db_rec<db_tri>(id);
    // The enable has to be taken from the data input before the next line overwrites that input
    // with GND. With input n the enable becomes not n: a low n drives the output low, a high n
    // releases it.
    tri->source[2] = dbb_negate(tri->source[0]);
    tri->source[0] = DB_GND_ID;
    tri->equivalent_id = 0;
    tri->open_drain_word |= 0x80000000u;
  }
}

// Zero means unconnected, so a connection made by the design is never replaced.
void set_if_open(std::int32_t* word, std::int32_t value) {
  if (*word == 0) *word = value;
}

// Step 2: the inputs an unconnected input defaults to, by type.
void fill_defaults(std::int32_t id) {
  // Expects the converted type: a DFF gets its VCC defaults only because convert_variant has
  // already made it a DFFE. Types without a case keep their open inputs for check_inputs to judge.
  db_record* rec = db_ptr(id);
  switch (rec->type) {
    case DBRT_DFFE: case DBRT_JKFFE: case DBRT_SRFFE: case DBRT_TFFE:
      for (int k : {3, 4, 5}) set_if_open(db_source(rec, k), DB_VCC_ID);
      break;
    case DBRT_MACHINE:
      for (int k : {3, 4, 5}) set_if_open(db_source(rec, k), DB_VCC_ID);
      break;
    case DBRT_TRI: case DBRT_OPNDRN: set_if_open(db_source(rec, 2), DB_VCC_ID); break;
    case DBRT_RAM_SLICE: {
      auto* slice = reinterpret_cast<db_ram_slice*>(rec);
      set_if_open(&slice->source[1], DB_VCC_ID);
      set_if_open(&slice->source[2], DB_VCC_ID);
      // This input defaults to GND, unlike its neighbours, which default to VCC.
      set_if_open(&slice->source[3], DB_GND_ID);
      set_if_open(&slice->source[4], DB_VCC_ID);
      set_if_open(&slice->source[5], DB_VCC_ID);
      // Address inputs occupy sources 6 to 16. With an address width of 8, sources 14, 15 and 16
      // are tied to VCC if open; a negative width counts as 0 and covers all eleven, and a width
      // above 10 leaves nothing to fill.
      for (int a = slice->address_width < 0 ? 0 : slice->address_width; a <= 10; ++a)
        set_if_open(&slice->source[6 + a], DB_VCC_ID);
      const auto* ram = dbb_rec<db_ram>(slice->parent, {DBRT_RAM});
      // A plain assignment, not set_if_open: when the parent RAM has this bit set, input 0 becomes
      // VCC even if it was connected.
      if (ram != nullptr && (ram->ram_bits & 2u)) slice->source[0] = DB_VCC_ID;
      break;
    }
    default: break;
  }
}

// Step 3: inputs still open are errors.
void check_inputs(std::int32_t id) {
  // Runs after fill_defaults, so a source that is still zero has no default. Each open input is
  // reported separately and the scan goes on, so one compile shows them all.
  db_record* rec = db_ptr(id);
  const std::int32_t type = rec->type;
  if (dbb_is_logic_primitive_type(type)) {
    const int inputs = db_record_info_array[type].inputs;
    for (int k = 0; k < inputs; ++k) {
      if (*db_source(rec, k) != 0 || (k == 1 && second_input_may_be_open(type))) continue;
      char path[DBB_PATH_SIZE] = "";
      db_get_hpath_of_primitive(path, id);
      const char* stub = db_stub_name(type, k);
      db_locate(id);
      dbb_check_error(kDbbUnconnected, path, stub != nullptr ? stub : "");
    }
  } else if (dbb_is_output_pin_type(type) && dbb_instance_of_record(id) == 0 && *db_source(rec, 0) == 0) {
    db_locate(id);
    dbb_check_error(kDbbPinNoSource, dbb_get_object_hpath_of_id(id).c_str());
  } else if (type == DBRT_MACHINE && *db_source(rec, 2) == 0) {
    db_locate(id);
    dbb_check_error(kDbbUnconnected, dbb_get_object_hpath_of_id(id).c_str(), "CLK");
  }
}

// Steps 4 and 5 of the completion pass: the names database check and the
// synonym tables; 0 when the names database is not sound.
int check_names(int action) {
  // Both outcomes are decided by this one test of the names database. On the sound path, a
  // save-and-check action stops before the synonym tables are built; on the other, the result is 0
  // whatever the later steps do.
  if (nam_are_all_names_equivalent_to_primitive(dbb_names_db_id)) {
    dbb_trace("Names db is OK");
    dbb_names_db_need_to_be_merged = 1;
    if (action == DBBE_SAVE_AND_CHECK) return 1;
    if (!dbb_add_synonyms_to_database()) {
      dbb_trace_error("ERROR: adding synonyms_to db");
      return 0;
    }
    dbb_tick();
    mdp_AdvanceMeter(70);
    return 1;
  }
  dbb_trace_error("Names db is NOT ok");
  if (!dbb_debug_names) DBB_INTERNAL();
  if (nam_write_names_db(dbb_names_db_id) != NAME_OK) dbb_fatal(kSyOutOfMemory);
  dbb_add_synonyms_to_database();
  dbb_trace("Symbol Tables were built (with errors)");
  return 0;
}

}  // namespace

// Returns 1 only if the names are sound and no non-fatal error is flagged by the end. There is no
// early return, so the names database locked here is unlocked on failure as well as on success.
int dbb_check_netlist_and_add_names(int action) {
  dbb_trace("dbb_check_netlist_and_add_names()");
  dbb_need_hrw_end_compile = 0;
  dbb_names_db_id = db_lock_names_database(1);
  // Sets the origin and suffix of inserted inverters before dbb_register_all_primitives goes over
  // the primitives.
  dbb_update_inverted_port_syn_from_field();
  if (dbb_allow_port_and_pin_shorting) {
    dbb_process_tri_state_nodes();
    dbb_tick();
    mdp_AdvanceMeter(10);
    // The pins are checked first in any case, so their errors are reported even if an earlier step
    // has already flagged one. Registration goes ahead only when both conditions hold.
    if (dbb_zero_out_symbol_of_top_level_pins_sources() && !dbb_non_fatal_errors_detected) {
      dbb_register_all_primitives(DB_FIRST_ID - 1);
      dbb_tick();
      mdp_AdvanceMeter(30);
      dbb_check_for_sourceless_nodes();
      dbb_delete_vcc_gnd_names();
    } else {
      dbb_non_fatal_errors_detected = 1;
    }
  }
  int result = 0;
  if (dbb_non_fatal_errors_detected) {
    dbb_trace_error("Non fatal errors detected");
  } else {
    dbb_tick();
    mdp_AdvanceMeter(60);
    result = check_names(action);
    if (result) {
      if (action != DBBE_SAVE_AND_CHECK) {
        // Deletion comes before the defaults, so ports and lower-level pins that are about to
        // vanish are neither filled in nor reported for open inputs.
        if (dbb_allow_port_and_pin_shorting) dbb_delete_unused_records();
        dbb_apply_primitive_defaults();
        dbb_warn_combinational_loops();
        dbb_tick();
        mdp_AdvanceMeter(75);
      }
      // The steps above return nothing; an error they find reaches the result only through this
      // flag.
      if (dbb_non_fatal_errors_detected) {
        dbb_trace_error("Non fatal errors detected");
        result = 0;
      }
    }
  }
  db_clear_all_flags(kCompletionFlags);
  db_unlock_names_database(0, 1);
  dbb_names_db_id = -1;
  return result;
}

void dbb_update_inverted_port_syn_from_field() {
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = db_find_next_record(0, DBRT_NOT); id != 0 && id < end; id = db_find_next_record(id, DBRT_NOT)) {
    dbb_tick();
    auto* gate = db_rec<db_node>(id);
    // Only inverters inserted by the builder are renamed; those of the design keep their own
    // names.
    if (!(gate->h.flags & DBB_FLAG_ADDED)) continue;
    const std::int32_t traced = dbb_trace_through_ports(*db_source(gate, 0));
    const std::int32_t a = dbb_abs(traced);
    // A negative reference is reduced to its record id. The size test ensures that the record
    // reaches as far as the db_node fields used below; shorter records cannot hold the suffix
    // counter.
    if (dbb_is_valid(a) && db_record_info_array[dbb_type(a)].size >= static_cast<std::int32_t>(sizeof(db_node))) {
      auto* from = db_rec<db_node>(a);
      gate->synthesized_from = a;
      // The counter lives in the source node and is raised before use, so two inverters on a node
      // whose counter is 0 get suffixes 1 and 2 and stay distinct.
      gate->synthesis_suffix = ++from->previous_synthesis_suffix;
    } else {
      gate->synthesized_from = 0;
      gate->synthesis_suffix = 0;
    }
  }
}

int dbb_zero_out_symbol_of_top_level_pins_sources() {
  const db_net_desc* top = dbb_net_desc(dbb_top_level_net_desc);
  if (top == nullptr || top->up_netlist != dbb_top_level_net_desc)
    dbb_assertion_failed("DBB_IS_NET_DESC_TOP_LEVEL(dbb_top_level_net_desc)", __FILE__, __LINE__);
  int result = 1;
  // The top netlist is one consecutive run of ids: a first record of 100 and a count of 20 cover
  // 100 to 119.
  for (std::int32_t id = top->first_record; id < top->first_record + top->record_count; ++id) {
    dbb_tick();
    if (!dbb_is_output_pin_type(dbb_type(id))) continue;
    const std::int32_t source = *db_source(db_ptr(id), 0);
    if (source == 0) {
      db_locate(id);
      dbb_check_error(kDbbPinNoSource, dbb_string(id, db_rec<db_node>(id)->symbol).c_str());
      // One pin without a source makes the whole result 0, but the loop continues so that the
      // remaining pins are checked too.
      result = 0;
      continue;
    }
    const std::int32_t driver = dbb_abs(source);
    const std::int32_t type = dbb_type(driver);
    // Clearing the driver's symbol leaves the pin's name as the one for that signal. Drivers of
    // other types keep their symbols.
    if (dbb_is_logic_primitive_type(type) || dbb_is_port_type(type)) db_rec<db_node>(driver)->symbol = 0;
  }
  return result;
}

void dbb_delete_unused_records() {
  std::int32_t desc = 0;
  for (std::int32_t id = dbb_next(DB_FIRST_ID - 1); id != 0; id = dbb_next(id)) {
    dbb_tick();
    const std::int32_t type = db_ptr(id)->type;
    // Ownership follows record order: every record belongs to the last NET_DESC passed, so the
    // walk must go in ascending order.
    if (type == DBRT_NET_DESC) desc = id;
    const bool top = desc == dbb_top_level_net_desc;
    // Ports go in every netlist, the top one included; pins, titles, parts and connected-pin lists
    // go only below the top.
    bool drop = dbb_is_port_type(type);
    if (!top && (dbb_is_pin_type(type) || type == DBRT_TITLE || type == DBRT_PART || type == DBRT_CONNECTED_PINS))
      drop = true;
    if (!drop && (type == DBRT_OUTPUT || type == DBRT_MACHINE_OUTPUT)) {
      const std::int32_t source = *db_source(db_ptr(id), 0);
      const std::int32_t machine = dbb_abs(source);
      if (dbb_type(machine) == DBRT_MACHINE) {
        // The mark on the machine keeps dbb_short_out_state_ref from reporting the same record
        // again. It is not tested here, so each pin driven by a machine gets its own message.
        db_ptr(machine)->flags |= DBB_FLAG_REPORTED;
        db_locate(id);
        dbb_check_error(kDbbMachinePin, dbb_get_object_hpath_of_id(id).c_str());
      }
    }
    // The walk goes on from this id after the record is freed, so dbb_next has to accept the id of
    // a deleted record.
    if (drop && !db_free_record(id)) {
      const db_net_desc* nd = dbb_net_desc(desc);
      dbb_fatal(kDbbCantDelete, id, dbb_call_string(kDbbArgNetDesc, desc, nd != nullptr ? nd->net_name : ""));
    }
  }
}

void dbb_apply_primitive_defaults() {
  const int family = ge_family_of_family_name(dbb_device_family);
  for (std::int32_t id = dbb_next(DB_FIRST_ID - 1); id != 0; id = dbb_next(id)) {
    dbb_tick();
    // The order matters for each record: conversion decides which defaults apply, and the check
    // may only see inputs that no default has filled.
    convert_variant(id, family);
    fill_defaults(id);
    check_inputs(id);
  }
}

// Replaces group members that are ports or lower-level pins by what drives them. It reads their
// source fields, so it has to run while those records still exist, before
// dbb_delete_unused_records.
void dbb_update_group_record_ids() {
  const std::int32_t end = db_get_last_record();
  for (std::int32_t g = db_find_next_record(0, DBRT_GROUP); g != 0 && g < end; g = db_find_next_record(g, DBRT_GROUP)) {
    auto* group = db_rec<db_group>(g);
    std::int32_t* members = db_tail<std::int32_t>(group);
    // The last entry of the tail is left alone: a count of 5 handles members 0 to 3.
    for (std::int32_t k = 0; k + 1 < group->count; ++k) {
      const std::int32_t member = members[k];
      const std::int32_t type = dbb_type(member);
      if (type == 0) continue;
      const bool port = dbb_is_port_type(type);
      const bool sub_pin = dbb_is_pin_type(type) && db_get_net_desc(dbb_abs(member)) != dbb_top_level_net_desc;
      if (port || sub_pin) members[k] = *db_source(db_ptr(dbb_abs(member)), 0);
    }
  }
}

// Returns the id of the state that the reference names, or the reference itself when none is
// found, so a caller can tell failure by getting its argument back.
std::int32_t dbb_short_out_state_ref(std::int32_t ref) {
  auto* rec = db_rec<db_state_ref>(ref);
  const std::int32_t machine = dbb_trace_through_ports(rec->n.machine);
  // A negative result is an inverted signal, which cannot stand for a machine, so only a positive
  // id is accepted.
  if (machine > 0 && dbb_type(machine) == DBRT_MACHINE) {
    const std::string name = dbb_string(ref, rec->n.symbol);
    const std::int32_t end = db_get_last_record();
    for (std::int32_t s = db_find_next_record(0, DBRT_STATE); s != 0 && s < end; s = db_find_next_record(s, DBRT_STATE)) {
      const auto* state = db_rec<db_state>(s);
      // State names may repeat between machines, so the machine must match as well as the name;
      // case is ignored.
      if (state->n.machine == machine && strcasecmp(dbb_string(s, state->n.symbol).c_str(), name.c_str()) == 0)
        return s;
    }
    db_locate(ref);
    db_locate(machine);
    dbb_check_error(kDbbNoSuchState, dbb_get_object_hpath_of_id(ref).c_str(),
                    dbb_get_object_hpath_of_id(machine).c_str());
    return ref;
  }
  // The message concerns the node named in the reference, not the one reached through ports. Its
  // flag limits this to one report however many references name it, and a trace that ends at 0
  // gives no message here.
  const std::int32_t named = dbb_abs(rec->n.machine);
  if (machine != 0 && dbb_is_valid(named) && !(db_ptr(named)->flags & DBB_FLAG_REPORTED)) {
    db_ptr(named)->flags |= DBB_FLAG_REPORTED;
    db_locate(named);
    dbb_check_error(kDbbNotAMachine, dbb_get_object_hpath_of_id(named).c_str());
  }
  return ref;
}

// Scans pins and ports of all netlists still in the database, ignoring case, and stops at the
// first match. The name must not be null, since it goes straight to strcasecmp.
int dbb_check_if_pin_has_probe_name(const char* name) {
  for (std::int32_t id = dbb_next(DB_FIRST_ID - 1); id != 0; id = dbb_next(id)) {
    const std::int32_t type = db_ptr(id)->type;
    if (!dbb_is_pin_type(type) && !dbb_is_port_type(type)) continue;
    if (strcasecmp(dbb_string(id, db_rec<db_node>(id)->symbol).c_str(), name) == 0) return 1;
  }
  return 0;
}
