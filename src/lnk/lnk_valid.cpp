// Validation before anything is linked: the top level holds no state
// machine, and every port of every instance finds a pin of the right
// direction under its name in the instance's netlist.  On the way each
// port record learns its pin node, the netlist types and the top-level
// logic decide whether the linked netlist is timing, functional or mixed,
// and the names every instance brings are counted for the name tree.

#include <strings.h>

#include "cmpw/cmp.h"
#include "lnk/lnk_internal.h"

namespace {

int lnk_tracing_output_pin = 0;

// The netlist of the instance validated last, kept while its neighbour
// names the same file.
sna_handle kept = SNA_NO_HANDLE;
std::string kept_path;
// The pin nodes of the kept netlist, listed for its first instance.
sna_handle kept_pins_handle = SNA_NO_HANDLE;
std::vector<lnk_pin_node> kept_pins;

const std::vector<lnk_pin_node>& pins_of(sna_handle handle) {
  if (kept_pins_handle != handle) {
    kept_pins = lnk_list_pin_nodes(handle, 1, sna_get_node_count(handle));
    kept_pins_handle = handle;
  }
  return kept_pins;
}

constexpr std::uint32_t kWalkMark = 0x1;

std::int32_t port_source(std::int32_t id) { return *db_source(db_ptr(id), 0); }


std::string node_name(std::uint32_t node, sna_handle handle) {
  char text[SNA_MAX_NAME + 1] = "";
  sna_node_name(node, text, handle);
  return text;
}

const lnk_subnet_entry& entry_of(int entry) { return lnk_subnets[static_cast<std::size_t>(entry)]; }

// One port record against its pin in the netlist; false when the instance
// is invalid (its message sent).
bool port_is_valid(sna_handle handle, std::int32_t id, int entry, int* has_input) {
  const lnk_subnet_entry& e = entry_of(entry);
  const std::string port = lnk_db_string(id, db_rec<db_port>(id)->port_name);
  if (port.empty()) {
    LNK_IMPOSSIBLE();
    return true;
  }
  const std::uint32_t node = lnk_node_named(port, handle);
  if (node == 0) {
    db_locate(id);
    lnk_message(LNK_W_PORT_NOT_FOUND, e.net_name.c_str(), port.c_str(), e.snf_path.c_str());
    return true;
  }
  std::int32_t& rdf = db_rec<db_port>(id)->n.rdf_id;
  switch (db_ptr(id)->type) {
    case DBRT_IOPORT:
      if (sna_bidir_pin(node, handle)) {
        rdf = static_cast<std::int32_t>(node);
        return true;
      }
      db_locate(id);
      lnk_message(LNK_E_NOT_OUTPUT_PIN, e.net_name.c_str(), port.c_str(), e.snf_path.c_str());
      return false;
    case DBRT_IPORT:
    case DBRT_MACHINE_IPORT: {
      std::uint32_t pin = 0;
      if (sna_input_pin(node, handle))
        pin = node;
      else if (node + 1 < sna_get_node_count(handle) && sna_input_pin(node + 1, handle))
        pin = node + 1;
      if (pin != 0) {
        rdf = static_cast<std::int32_t>(pin);
        *has_input = 1;
        return true;
      }
      if (sna_buried_input_pin(node, handle)) return lnk_check_connected_pin(handle, node, id, entry) != 0;
      db_locate(id);
      lnk_message(LNK_E_NOT_INPUT_PIN, e.net_name.c_str(), port.c_str(), e.snf_path.c_str());
      return false;
    }
    case DBRT_OPORT:
    case DBRT_MACHINE_OPORT:
      if (sna_output_or_bidir_pin(node, handle)) {
        rdf = static_cast<std::int32_t>(node);
        return true;
      }
      db_locate(id);
      lnk_message(LNK_E_NOT_OUTPUT_PIN, e.net_name.c_str(), port.c_str(), e.snf_path.c_str());
      return false;
    default:
      LNK_IMPOSSIBLE();
      return true;
  }
}

// The ports of one instance against the netlist loaded for it, with E/79/7
// when no input port found an input pin.
bool instance_is_valid(sna_handle handle, int entry) {
  int has_input = 0;
  const lnk_subnet_entry& e = entry_of(entry);
  const int valid = lnk_ports_are_valid(handle, &has_input, db_next_record(e.sub_net_id), entry);
  if (!has_input) {
    db_locate(e.sub_net_id);
    lnk_message(LNK_E_NO_INPUT_PORT, e.net_name.c_str());
    return false;
  }
  if (valid) lnk_validate_pins(handle, entry);
  return valid != 0;
}

bool port_matches_pin(std::int32_t type, bool input_pin) {
  if (input_pin) return type == DBRT_IPORT || type == DBRT_IOPORT || type == DBRT_MACHINE_IPORT;
  return type == DBRT_OPORT || type == DBRT_IOPORT || type == DBRT_MACHINE_OPORT;
}

void release(sna_handle* handle, bool read) {
  if (*handle == SNA_NO_HANDLE) return;
  if (*handle == kept_pins_handle) {
    kept_pins_handle = SNA_NO_HANDLE;
    kept_pins.clear();
  }
  if (read) sna_end_read(*handle);
  sna_unload_snf(*handle);
  *handle = SNA_NO_HANDLE;
}

}  // namespace

int lnk_validate_netlists() {
  if (!lnk_check_for_state_machines()) return 0;
  std::uint32_t n = 0;
  bool valid = lnk_subnet_is_valid(0, &n) != 0;
  lnk_total_name_count = n + 1;
  for (int i = 1; valid && i < lnk_subnet_count; ++i) {
    mdp_AdvanceClock();
    valid = lnk_subnet_is_valid(i, &n) != 0;
    lnk_total_name_count += n;
  }
  if (valid) lnk_check_for_functional_paths();
  return valid ? 1 : 0;
}

int lnk_check_for_state_machines() {
  const std::int32_t machine = db_find_next_record(DB_FIRST_ID, DBRT_MACHINE);
  if (machine != 0) {
    db_locate(machine);
    lnk_message(LNK_E_STATE_MACHINE, lnk_hpath_of_primitive(machine).c_str());
    return 0;
  }
  int ok = 1;
  for (std::int32_t type : {DBRT_MACHINE_BITS, DBRT_STATE, DBRT_STATE_BIT, DBRT_STATE_REF}) {
    const std::int32_t id = db_find_next_record(DB_FIRST_ID, type);
    if (id == 0) continue;
    db_locate(id);
    lnk_message(LNK_E_STATE_MACHINE, lnk_hpath_of_primitive(id).c_str());
    ok = 0;
  }
  return ok;
}

void lnk_release_validation_netlist() {
  release(&kept, true);
  kept_path.clear();
}

// Every instance is checked, also one whose netlist its neighbour already
// loaded: each has port records of its own.  The netlist of the last
// instance checked stays loaded while the next instance names the same file.
int lnk_subnet_is_valid(int entry, std::uint32_t* name_count_out) {
  const lnk_subnet_entry& e = entry_of(entry);
  if (kept != SNA_NO_HANDLE && kept_path != e.snf_path) release(&kept, true);
  bool fresh = false;
  if (kept == SNA_NO_HANDLE) {
    if (const int code = sna_load_snf(e.snf_path.c_str(), 0, 0, &kept, nullptr); code != SNA_OK) {
      kept = SNA_NO_HANDLE;
      lnk_report_sna_error(code, entry);
      return 0;
    }
    if (sna_begin_read(kept) != SNA_OK) {
      release(&kept, false);
      lnk_message(LNK_F_SNF_LOCKED, e.snf_path.c_str());
      return 0;
    }
    kept_path = e.snf_path;
    fresh = true;
  }
  const bool valid = instance_is_valid(kept, entry);
  if (valid) {
    if (fresh) lnk_get_subnet_type(kept);
    const snf_header* h = sna_get_header(kept);
    *name_count_out = h != nullptr && h->name_count > 0 ? h->name_count - 1 : 0;
  }
  const bool last = entry + 1 >= lnk_subnet_count || entry_of(entry + 1).snf_path != e.snf_path;
  // The netlist of the last instances stays loaded for the insertion when
  // the first instance to insert names it too (and it is not the file the
  // link writes).
  const bool handed_on = entry + 1 >= lnk_subnet_count && e.snf_path == entry_of(0).snf_path &&
                         strcasecmp(e.snf_path.c_str(), lnk_linked_path().c_str()) != 0;
  if (!valid || (last && !handed_on)) release(&kept, true);
  return valid ? 1 : 0;
}

sna_handle lnk_take_validation_netlist(const std::string& path) {
  if (kept == SNA_NO_HANDLE || kept_path != path) return SNA_NO_HANDLE;
  const sna_handle handle = kept;
  kept = SNA_NO_HANDLE;
  kept_path.clear();
  kept_pins_handle = SNA_NO_HANDLE;
  kept_pins.clear();
  return handle;
}

int lnk_ports_are_valid(sna_handle handle, int* has_input_out, std::int32_t first_record, int entry) {
  *has_input_out = 0;
  bool valid = true;
  for (std::int32_t id = first_record; id != 0 && lnk_is_port_record(id); id = db_next_record(id)) {
    mdp_AdvanceClock();
    if (!port_is_valid(handle, id, entry, has_input_out)) valid = false;
  }
  return valid ? 1 : 0;
}

int lnk_check_connected_pin(sna_handle handle, std::uint32_t node, std::int32_t port_record, int entry) {
  const std::int32_t source = DB_ABS(port_source(port_record));
  if (source <= 23 || !db_is_valid_record(source)) return 1;
  const snf_device* d = sna_map_device(sna_map_node(node, handle)->device, handle);
  const std::uint32_t driving = d != nullptr && d->pin_count() > 1 ? d->pins()[1] : 0;
  std::string source_port, driving_name;
  if (lnk_is_port_record(source)) {
    source_port = lnk_db_string(source, db_rec<db_port>(source)->port_name);
    driving_name = node_name(driving, handle);
    if (driving != 0 && sna_output_or_bidir_pin(driving, handle) && !source_port.empty() &&
        lnk_node_named(source_port, handle) == driving)
      return 1;
  }
  const lnk_subnet_entry& e = entry_of(entry);
  db_locate(port_record);
  lnk_message(LNK_E_BURIED_INPUT, e.net_name.c_str(), source_port.c_str(), driving_name.c_str());
  return 0;
}

void lnk_validate_pins(sna_handle handle, int entry) {
  const snf_header* h = sna_get_header(handle);
  if (h == nullptr) {
    LNK_REFUSED("snf_header != NULL");
    return;
  }
  const lnk_subnet_entry& e = entry_of(entry);
  std::vector<std::pair<std::int32_t, std::string>> ports;
  const std::int32_t end_id = db_find_next_record(e.sub_net_id, DBRT_SUB_NET);
  for (std::int32_t id = db_next_record(e.sub_net_id); id != 0 && (end_id == 0 || id < end_id); id = db_next_record(id)) {
    if (!lnk_is_port_record(id)) continue;
    const std::string port = lnk_db_string(id, db_rec<db_port>(id)->port_name);
    if (port.empty()) LNK_IMPOSSIBLE();
    ports.emplace_back(db_ptr(id)->type, port);
  }
  // The input half of an output pin is the output pin's.
  std::uint32_t half = 0;
  for (const lnk_pin_node& p : pins_of(handle)) {
    mdp_AdvanceClock();
    const std::uint32_t node = p.node;
    if (node == half) continue;
    const bool input = p.input, output = !p.input;
    const std::string name = node_name(node, handle);
    if (!name.empty()) {
      bool used = false;
      for (const auto& [type, port] : ports)
        used = used || (port_matches_pin(type, input) && strcasecmp(port.c_str(), name.c_str()) == 0);
      if (!used) {
        db_locate(e.sub_net_id);
        lnk_message(LNK_W_PIN_NOT_USED, name.c_str(), e.net_name.c_str());
      }
    }
    if (output && lnk_output_pin_has_input_pin(node, handle)) half = node + 1;
  }
}

void lnk_get_subnet_type(sna_handle handle) {
  switch (sna_get_snf_type(handle)) {
    case SNF_TIMING_NETLIST:
    case SNF_LINKED_TIMING_NETLIST: lnk_found_timing_subnet = 1; break;
    case SNF_LINKED_MIXED_NETLIST: lnk_found_timing_subnet = lnk_found_functional_subnet = 1; break;
    case SNF_LINKED_FUNCTIONAL_NETLIST:
    case SNF_FUNCTIONAL_NETLIST: lnk_found_functional_subnet = 1; break;
    default: LNK_IMPOSSIBLE(); break;
  }
}

void lnk_check_for_functional_paths() {
  for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0 && !lnk_found_functional_subnet; id = db_next_record(id)) {
    mdp_AdvanceClock();
    const std::int32_t type = db_ptr(id)->type;
    const bool pin = type == DBRT_OUTPUT || type == DBRT_BIDIR;
    const bool port = type == DBRT_IOPORT || type == DBRT_IPORT || type == DBRT_MACHINE_IPORT;
    if (!pin && !port) continue;
    const std::int32_t source = DB_ABS(*db_source(db_ptr(id), 0));
    if (source <= 23 || !db_is_valid_record(source)) continue;
    lnk_tracing_output_pin = pin ? 1 : 0;
    lnk_recurse_on_functional_path(source);
    db_clear_all_flags(kWalkMark);
  }
}

// The walk keeps its own stack: a deep chain of gates cannot exhaust the
// program's stack.
void lnk_recurse_on_functional_path(std::int32_t record) {
  std::vector<std::int32_t> stack{record};
  while (!stack.empty() && !lnk_found_functional_subnet) {
    const std::int32_t r = stack.back();
    stack.pop_back();
    const std::int32_t type = db_ptr(r)->type;
    if (type == DBRT_INPUT || type == DBRT_BIDIR) {
      if (lnk_tracing_output_pin) lnk_found_functional_subnet = 1;
      continue;
    }
    if ((db_record_info_array[type].flags & DB_PRIMITIVE) == 0) continue;
    const int inputs = lnk_is_small_gate(r) ? 1 : db_record_info_array[type].inputs;
    for (int k = 0; k < inputs; ++k) {
      const std::int32_t in = DB_ABS(*db_source(db_ptr(r), k));
      if (in <= 23 || !db_is_valid_record(in)) continue;
      if ((db_ptr(in)->flags & kWalkMark) != 0) {
        lnk_found_functional_subnet = 1;
        return;
      }
      db_ptr(in)->flags |= kWalkMark;
      stack.push_back(in);
    }
  }
}
