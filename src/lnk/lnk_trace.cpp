// Tracing the top level of a linked design: its gates, registers, buffers,
// input pins and the ports that feed subdesign inputs become zero-delay
// devices and nodes of the linked netlist, connected to the subdesign pins
// that the insertion brought in.  A record's node is kept in its rdf_id;
// sources are built without their own inputs, which are connected at their
// own turn of the interconnect pass, so tracing never goes deeper than one
// record (two through an inverted source).

#include "cmpw/cmp.h"
#include "lnk/lnk_internal.h"

// Builds the nodes and devices for top-level records, with lnk_trace_record choosing the routine
// by record type. Results come back in lnk_node_id and lnk_device_id, which each nested trace
// overwrites; a routine that traces inputs therefore saves its own pair first and restores it at
// the end. With with_inputs at 0 only the record's own node is made or found, which is how sources
// are reached. A record's node is created once and found again through its rdf_id.
std::uint32_t lnk_node_id = 0;
// Not set on every path: a source that is a constant or an output port leaves the value of an
// earlier trace here.
std::uint32_t lnk_device_id = 0;

namespace {

// Both ends are included. The gate tests depend on the record types of one gate kind being
// numbered without gaps.
bool in_range(std::int32_t type, std::int32_t first, std::int32_t last) { return type >= first && type <= last; }

std::uint32_t flags_of(std::int32_t type) { return db_record_info_array[type].flags; }

bool is_tff(std::int32_t type) { return type == DBRT_TFF || type == DBRT_TFFE; }

bool is_register_device(std::uint32_t device) {
  switch (device) {
    case SNF_DFF_F: case SNF_DFFEF: case SNF_JKFF: case SNF_JKFFE: case SNF_LATCH: return true;
    default: return false;
  }
}

std::int32_t source_of(std::int32_t id, int slot) { return *db_source(db_ptr(id), slot); }

// The node and device of a record: its built node (for a buffer, the
// device behind a wired-AND), or a new named node of type Output driven by
// a new device of the kind's type and pin count.
void make_record_node(std::int32_t id, std::uint32_t type, std::uint32_t pins, bool buffer) {
  std::int32_t& rdf = *lnk_rdf_id_field(id);
  // A record reached earlier as a source already has its node, so the later pass with inputs
  // completes the same device.
  if (rdf != 0) {
    lnk_node_id = static_cast<std::uint32_t>(rdf);
    lnk_device_id = buffer ? lnk_get_device(lnk_node_id, id) : lnk_driver_of(lnk_node_id);
    return;
  }
  const std::uint32_t node = lnk_new_node();
  const std::uint32_t device = lnk_new_device(type, pins);
  lnk_drive(device, node);
  lnk_set_node_kind(node, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
  lnk_add_symbol_to_node(node, id);
  // Pin -1 asks for the name of the output.
  lnk_add_default_symbol_to_node(node, id, -1);
  *lnk_rdf_id_field(id) = static_cast<std::int32_t>(node);
  lnk_node_id = node;
  lnk_device_id = device;
}

// Traces input slot of record id onto pin of its device.
std::uint32_t connect(std::int32_t id, std::uint32_t device, int slot, std::uint32_t pin) {
  // Overwrites lnk_node_id and lnk_device_id, so callers must have saved their own. The source's
  // node is returned so that they can name it.
  lnk_trace_source(source_of(id, slot));
  lnk_set_pin(device, pin, lnk_node_id);
  return lnk_node_id;
}

}  // namespace

// Gates with inverted inputs map to the equivalent plain gate: BNOR is 1 only when no inverted
// input is 1, so when all inputs are 1, which is AND. A result of 0 means that lnk_trace_record
// has to handle the type itself.
std::uint32_t lnk_device_of_type(std::int32_t type) {
  if (in_range(type, DBRT_AND12, DBRT_AND8) || in_range(type, DBRT_BNOR12, DBRT_BNOR8)) return SNF_AND;
  if (in_range(type, DBRT_BAND12, DBRT_BAND8) || in_range(type, DBRT_NOR12, DBRT_NOR8)) return SNF_NOR;
  if (in_range(type, DBRT_BNAND12, DBRT_BNAND8) || in_range(type, DBRT_OR12, DBRT_OR8)) return SNF_OR;
  if (in_range(type, DBRT_BOR12, DBRT_BOR8) || in_range(type, DBRT_NAND12, DBRT_NAND8)) return SNF_NAND;
  switch (type) {
    case DBRT_EXP: case DBRT_NOT: return SNF_NOT;
    case DBRT_CARRY: case DBRT_CASCADE: case DBRT_MCELL: case DBRT_SCLK: case DBRT_SOFT: case DBRT_WIRE:
    case DBRT_GLOBAL: case DBRT_LCELL:
      return SNF_DELAY;
    case DBRT_XOR: return SNF_XOR;
    case DBRT_XNOR: return SNF_XNOR;
    case DBRT_DFFE: return SNF_DFFEF;
    case DBRT_DFF: return SNF_DFF_F;
    case DBRT_LATCH: return SNF_LATCH;
    // SR and toggle registers run on the JK device; for a toggle register, lnk_trace_register
    // feeds J and K from the same node.
    case DBRT_JKFFE: case DBRT_SRFFE: case DBRT_TFFE: return SNF_JKFFE;
    case DBRT_JKFF: case DBRT_SRFF: case DBRT_TFF: return SNF_JKFF;
    default: return 0;
  }
}

std::int32_t* lnk_rdf_id_field(std::int32_t id) { return &db_rec<db_node>(id)->rdf_id; }

// A record that does not exist gives node 0.
void lnk_trace_record(std::int32_t id, int with_inputs) {
  if (!db_is_valid_record(id)) {
    lnk_node_id = 0;
    return;
  }
  const std::int32_t type = db_ptr(id)->type;
  if (const std::uint32_t device = lnk_device_of_type(type); device != 0) {
    if (is_register_device(device))
      lnk_trace_register(id, device, with_inputs);
    else
      lnk_trace_primitive(id, device, with_inputs);
    return;
  }
  switch (type) {
    case DBRT_TRI: lnk_trace_tristate(id, with_inputs); return;
    case DBRT_OPNDRN: lnk_trace_opendrain(id, with_inputs); return;
    case DBRT_INPUT: lnk_generate_input_pin(id); return;
    case DBRT_IPORT: case DBRT_MACHINE_IPORT: lnk_trace_iport(id, with_inputs); return;
    case DBRT_IOPORT: case DBRT_OPORT: case DBRT_MACHINE_OPORT:
      // The node was set when the subdesign was inserted; nothing is created here, and 0 means
      // that the port has none.
      lnk_node_id = static_cast<std::uint32_t>(db_rec<db_port>(id)->n.rdf_id);
      return;
    case DBRT_TRI_BUS: lnk_report_tri_bus(id); return;
    case DBRT_MACHINE: case DBRT_STATE: case DBRT_STATE_BIT: case DBRT_STATE_REF: case DBRT_MACHINE_REF:
      LNK_IMPOSSIBLE();
      return;
    default: return;
  }
}

// Handles the signed form of a source: -57 means the inverse of record 57. Nodes 1 and 2 are the
// constants for high and low, and an unconnected input reads as low.
void lnk_trace_source(std::int32_t source) {
  if (source == DB_VCC_ID) {
    lnk_node_id = 1;
    return;
  }
  if (source == 0 || source == DB_GND_ID) {
    lnk_node_id = 2;
    return;
  }
  if (source > 0) {
    lnk_trace_record(source, 0);
    return;
  }
  // Each inverted use gets its own inverter; it is not recorded anywhere for reuse.
  const std::uint32_t node = lnk_new_node();
  const std::uint32_t inverter = lnk_new_device(SNF_NOT, 2);
  lnk_drive(inverter, node);
  lnk_trace_record(-source, 0);
  lnk_set_pin(inverter, 1, lnk_node_id);
  // The trace of the record has overwritten lnk_node_id, and the result must be the inverted node.
  lnk_node_id = node;
  lnk_device_id = inverter;
}

void lnk_trace_primitive(std::int32_t id, std::uint32_t device_type, int with_inputs) {
  // Input pins start at 1 and one more pin is the output: a three-input gate has four pins, with
  // slots 0 to 2 on pins 1 to 3.
  const std::uint32_t pins = device_type == SNF_DELAY || device_type == SNF_NOT
                                 ? 2
                                 : static_cast<std::uint32_t>(db_record_info_array[db_ptr(id)->type].inputs + 1);
  make_record_node(id, device_type, pins, false);
  if (!with_inputs) return;
  const std::uint32_t node = lnk_node_id, device = lnk_device_id;
  for (std::uint32_t k = 0; k + 1 < pins; ++k) connect(id, device, static_cast<int>(k), k + 1);
  lnk_node_id = node;
  lnk_device_id = device;
}

void lnk_trace_register(std::int32_t id, std::uint32_t device_type, int with_inputs) {
  const std::int32_t type = db_ptr(id)->type;
  const bool skips = (flags_of(type) & DB_SKIPS_SECOND_INPUT) != 0;
  const int inputs = db_record_info_array[type].inputs;
  // With five inputs and the second skipped, a D register has five pins. A toggle register keeps
  // six, because pin 2 is still needed for K.
  const std::uint32_t pins = static_cast<std::uint32_t>(inputs + 1 - (skips && !is_tff(type) ? 1 : 0));
  make_record_node(id, device_type, pins, false);
  if (!with_inputs) return;
  const std::uint32_t node = lnk_node_id, device = lnk_device_id;
  std::uint32_t pin = 1;
  for (int k = 0; k < inputs && pin < pins; ++k) {
    if (skips && k == 1) {
      // Leaves pin 2 free for the copy made after the loop; other registers close the gap, so slot
      // 2 goes to pin 2.
      if (is_tff(type)) ++pin;
      continue;
    }
    if (connect(id, device, k, pin) != 0) lnk_add_default_symbol_to_node(lnk_node_id, id, k);
    ++pin;
  }
  // With J and K on the same node, the device toggles at 1 and holds at 0.
  if (is_tff(type)) lnk_set_pin(device, 2, lnk_get_pin(device, 1));
  lnk_node_id = node;
  lnk_device_id = device;
}

void lnk_trace_tristate(std::int32_t id, int with_inputs) {
  // Passing true matters when several buffers drive one net: the node then belongs to a wired-AND,
  // and the buffer's own device must be found behind it.
  make_record_node(id, SNF_TRI_F, 3, true);
  if (!with_inputs) return;
  const std::uint32_t node = lnk_node_id, device = lnk_device_id;
  // Slot 2 of the record goes to pin 2 and slot 0 to pin 1; slot 1 is not read.
  if (connect(id, device, 2, 2) != 0) lnk_add_default_symbol_to_node(lnk_node_id, id, 2);
  if (connect(id, device, 0, 1) != 0) lnk_add_default_symbol_to_node(lnk_node_id, id, 0);
  lnk_node_id = node;
  lnk_device_id = device;
}

// Modelled as a tri-state buffer with constant low data and the inverted input as its enable:
// input 0 enables it and pulls the net low, input 1 releases the net.
void lnk_trace_opendrain(std::int32_t id, int with_inputs) {
  make_record_node(id, SNF_TRI_F, 3, true);
  if (!with_inputs) return;
  const std::uint32_t node = lnk_node_id, device = lnk_device_id;
  const std::uint32_t enable = lnk_new_node();
  const std::uint32_t inverter = lnk_new_device(SNF_NOT, 2);
  lnk_drive(inverter, enable);
  lnk_set_pin(device, 2, enable);
  lnk_trace_source(source_of(id, 0));
  lnk_set_pin(inverter, 1, lnk_node_id);
  lnk_set_pin(device, 1, 2);
  lnk_node_id = node;
  lnk_device_id = device;
}

void lnk_generate_input_pin(std::int32_t id) {
  lnk_device_id = 0;
  std::int32_t& rdf = *lnk_rdf_id_field(id);
  if (rdf != 0) {
    lnk_node_id = static_cast<std::uint32_t>(rdf);
    return;
  }
  // Cleared so that a nonzero value afterwards can only come from lnk_trace_off_chip. If it stays
  // 0, a fresh input node is made.
  lnk_node_id = 0;
  lnk_trace_off_chip(id);
  std::uint32_t node = lnk_node_id;
  if (node == 0) {
    node = lnk_new_node();
    lnk_set_node_kind(node, SNF_NODE_INOUT, SNF_ATTR_INPUT);
    lnk_add_symbol_to_node(node, id);
  }
  *lnk_rdf_id_field(id) = static_cast<std::int32_t>(node);
  lnk_node_id = node;
}

// Works backwards from the other routines: the node is the subdesign's input pin, which exists
// already, and the delay device that feeds it is added here.
void lnk_trace_iport(std::int32_t id, int with_inputs) {
  const std::uint32_t pin = static_cast<std::uint32_t>(db_rec<db_port>(id)->n.rdf_id);
  lnk_node_id = pin;
  // A port that found no pin of its subdesign stays unconnected.
  if (pin == 0) return;
  std::uint32_t delay = lnk_driver_of(pin);
  // The driver is ours to connect if there is none yet or if it is a delay with an open input.
  // Once pin 1 is set this is false, so a second pass changes nothing.
  const bool own = delay == 0 || (lnk_device_type(delay) == SNF_DELAY && lnk_get_pin(delay, 1) == 0);
  if (delay == 0) {
    delay = lnk_new_device(SNF_DELAY, 2);
    lnk_drive(delay, pin);
    lnk_set_node_kind(pin, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
    lnk_add_symbol_to_node(pin, id);
  }
  // An input the subdesign drives itself (a buried input pin) keeps its driver.
  if (with_inputs && own) {
    lnk_trace_source(source_of(id, 0));
    lnk_set_pin(delay, 1, lnk_node_id);
  }
  lnk_node_id = pin;
  lnk_device_id = delay;
}

// Gives the node the record's net id, name and source position. A result of 1 only says that the
// record has a name; an error in storing it is reported but does not change the result.
int lnk_add_symbol_to_node(std::uint32_t node, std::int32_t id) {
  if (id <= DB_FIRST_ID) {
    LNK_REFUSED("id > DB_FIRST_ID");
    return 0;
  }
  const db_node* rec = db_rec<db_node>(id);
  // lnk_find_node later matches on this id, cut to 16 bits in the same way.
  if (snf_node* n = lnk_node(node); n != nullptr) n->net_id = static_cast<std::uint16_t>(rec->net_id);
  const std::string name = lnk_is_port_record(id) ? lnk_db_string(id, db_rec<db_port>(id)->port_name)
                                                  : lnk_hpath_of_primitive(id);
  if (!name.empty()) {
    std::uint32_t offset = 0;
    int code = sna_add_symbol(name.c_str(), &offset, lnk_linked_handle);
    if (code == SNA_OK) code = sna_add_name(node, 0, offset, lnk_linked_handle);
    if (code == SNA_NAME_EXISTS) code = sna_delete_symbol(offset, lnk_linked_handle);
    if (code != SNA_OK) lnk_report_sna_error(code, -1);
  } else {
    LNK_IMPOSSIBLE();
  }
  if (snf_node* n = lnk_node(node); n != nullptr) {
    n->line = static_cast<std::uint32_t>(rec->line);
    n->column = static_cast<std::uint16_t>(rec->col);
  }
  return name.empty() ? 0 : 1;
}

// Adds a name made of the record's path, a dot and the name of the pin. Nodes up to 2 are refused,
// since the shared constants would otherwise collect a name from every input tied to them.
int lnk_add_default_symbol_to_node(std::uint32_t node, std::int32_t id, int pin) {
  if (id <= DB_FIRST_ID || node <= 2 || (flags_of(db_ptr(id)->type) & DB_PRIMITIVE) == 0) return 0;
  const char* port = db_stub_name(db_ptr(id)->type, pin);
  const std::string name = lnk_hpath_of_primitive(id) + "." + (port != nullptr ? port : "");
  std::uint32_t offset = 0;
  int code = sna_add_symbol(name.c_str(), &offset, lnk_linked_handle);
  if (code == SNA_OK) code = sna_add_name(node, 0, offset, lnk_linked_handle);
  if (code == SNA_NAME_EXISTS) code = sna_delete_symbol(offset, lnk_linked_handle);
  if (code != SNA_OK) {
    lnk_report_sna_error(code, -1);
    return 0;
  }
  return 1;
}

// Gives the node that the record itself drives: the node as passed in, or, behind a wired-AND, the
// input with the record's net id. No match gives 0.
std::uint32_t lnk_find_node(std::uint32_t node, std::int32_t id) {
  const std::uint32_t driver = lnk_driver_of(node);
  if (node == 0 || driver == 0) return 0;
  if (lnk_device_type(driver) != SNF_WAND) return node;
  const std::uint16_t net = static_cast<std::uint16_t>(db_rec<db_node>(id)->net_id);
  const std::uint32_t pins = lnk_pin_count_of(driver);
  for (std::uint32_t k = 1; k < pins; ++k) {
    const std::uint32_t input = lnk_get_pin(driver, k);
    const snf_node* n = lnk_node(input);
    if (n != nullptr && n->net_id == net) return input;
  }
  return 0;
}

std::uint32_t lnk_get_device(std::uint32_t node, std::int32_t id) {
  const std::uint32_t device = lnk_driver_of(lnk_find_node(node, id));
  // The 0 still goes back to the caller after the report.
  if (device == 0) LNK_IMPOSSIBLE();
  return device;
}
