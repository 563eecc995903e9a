// The network tracer: every logic record of the database becomes one
// zero-delay SNF device driving the node that stands for the record.  The
// primary walk visits the records in id order and builds each one with its
// inputs; a source met before its own turn is built at once as far as its
// node and device go (secondary), and its inputs are connected when the walk
// reaches it.  The node made for a record is kept in its rdf_id field, so a
// record is built once however often it is read.

#include <algorithm>

#include "cmpw/cmp.h"
#include "fsn/fsn_internal.h"

namespace {

// fsn_trace_source maps a source of this value to node 2, the same node it gives for DB_GND_ID.
constexpr std::int32_t kDontCare = 9;

bool in_range(std::int32_t type, std::int32_t first, std::int32_t last) { return type >= first && type <= last; }

// The range test guards the table index, so an unknown type simply has no flags; inputs_of below
// has no such test and needs the id of a valid record.
std::uint32_t flags_of_type(std::int32_t type) {
  return type >= 0 && type < DB_NUMBER_OF_TYPES ? db_record_info_array[type].flags : 0;
}

std::int32_t inputs_of(std::int32_t id) { return db_record_info_array[db_ptr(id)->type].inputs; }

// Slots count from 0. The value keeps its sign: a negative one means the inverted output of the
// record with the positive id, which fsn_trace_source resolves.
std::int32_t source_of(std::int32_t id, int slot) { return *db_source(db_ptr(id), slot); }

bool is_tff(std::int32_t type) { return type == DBRT_TFF || type == DBRT_TFFE; }

// A TRI whose equivalent_id names another record is left out of the netlist.
bool tri_is_built(std::int32_t id) {
  const std::int32_t e = db_rec<db_tri>(id)->equivalent_id;
  return e == 0 || e == id;
}

// Counts calls of the primary walk; every call after the first sets the meter.
int fsn_progress_counter = 0;

}  // namespace

// --- SNF building blocks ----------------------------------------------------------------

std::uint32_t fsn_new_node() {
  std::uint32_t id = 0;
  if (!fsn_sna_error(sna_add_node(&id, SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, fsn_snf_handle))) return 0;
  // fsn_id holds the id of the latest node or device made; fsn_new_device sets it too.
  fsn_id = id;
  return id;
}

std::uint32_t fsn_new_device(std::uint32_t type, std::uint32_t pin_count) {
  std::uint32_t id = 0;
  // At least one element is kept, so pins.data() points at real storage even when pin_count is 0.
  const std::vector<std::uint32_t> pins(std::max<std::uint32_t>(pin_count, 1), 0);
  if (!fsn_sna_error(sna_add_device(type, 1, fsn_device_delays, pin_count, pins.data(), &id, fsn_snf_handle)))
    return 0;
  fsn_id = id;
  return id;
}

// Device 0, a device that cannot be mapped and a pin past the end are ignored without a message,
// so callers may pass on the result of a failed fsn_new_device. The same cases read as 0 in the
// getters below.
void fsn_set_pin(std::uint32_t device, std::uint32_t pin, std::uint32_t node) {
  if (device == 0) return;
  snf_device* d = sna_map_device(device, fsn_snf_handle);
  if (d != nullptr && pin < d->pin_count()) d->pins()[pin] = node;
}

std::uint32_t fsn_get_pin(std::uint32_t device, std::uint32_t pin) {
  if (device == 0) return 0;
  const snf_device* d = sna_map_device(device, fsn_snf_handle);
  return d != nullptr && pin < d->pin_count() ? d->pins()[pin] : 0;
}

std::uint32_t fsn_pin_count_of(std::uint32_t device) {
  if (device == 0) return 0;
  const snf_device* d = sna_map_device(device, fsn_snf_handle);
  return d != nullptr ? d->pin_count() : 0;
}

std::uint32_t fsn_device_type(std::uint32_t device) {
  if (device == 0) return 0;
  const snf_device* d = sna_map_device(device, fsn_snf_handle);
  return d != nullptr ? d->type : 0;
}

// Pin 0 of a device is its output. Both directions of the link are set together, and neither is
// touched when one id is 0. A device that drove the node before keeps its own pin 0.
void fsn_drive(std::uint32_t device, std::uint32_t node) {
  if (device == 0 || node == 0) return;
  fsn_set_pin(device, 0, node);
  if (snf_node* n = sna_map_node(node, fsn_snf_handle); n != nullptr) n->device = device;
}

std::uint32_t fsn_driver_of(std::uint32_t node) {
  if (node == 0) return 0;
  const snf_node* n = sna_map_node(node, fsn_snf_handle);
  return n != nullptr ? n->device : 0;
}

void fsn_set_node_kind(std::uint32_t node, std::uint8_t type, std::uint8_t attribute) {
  if (node == 0) return;
  if (snf_node* n = sna_map_node(node, fsn_snf_handle); n != nullptr) {
    n->node_type = type;
    n->node_attribute = attribute;
  }
}

// Returns the device that drives node, where fsn_wide_device returns the node. The type must be
// associative: splitting a NAND or NOR this way would change its function.
std::uint32_t fsn_wide_device_onto(std::uint32_t node, std::uint32_t type, const std::vector<std::uint32_t>& inputs) {
  std::vector<std::uint32_t> level = inputs;
  // Devices of the same associative type combine the inputs a record at a
  // time until one device can take what is left.
  while (level.size() + 1 > FSN_MAX_DEVICE_PINS) {
    std::vector<std::uint32_t> next;
    // One pin is the output, so a device takes M = FSN_MAX_DEVICE_PINS - 1 inputs. With 2M + 1
    // inputs the chunks are M, M and 1, which leaves three nodes for a final device of four pins.
    // Each recursive call gets at most M inputs and therefore never splits again.
    for (std::size_t k = 0; k < level.size(); k += FSN_MAX_DEVICE_PINS - 1) {
      const std::size_t end = std::min(level.size(), k + FSN_MAX_DEVICE_PINS - 1);
      const std::uint32_t out = fsn_new_node();
      fsn_set_node_kind(out, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
      fsn_wide_device_onto(out, type, std::vector<std::uint32_t>(level.begin() + static_cast<long>(k),
                                                                  level.begin() + static_cast<long>(end)));
      next.push_back(out);
    }
    level.swap(next);
  }
  const std::uint32_t device = fsn_new_device(type, static_cast<std::uint32_t>(level.size() + 1));
  fsn_drive(device, node);
  for (std::size_t k = 0; k < level.size(); ++k) fsn_set_pin(device, static_cast<std::uint32_t>(k + 1), level[k]);
  return device;
}

std::uint32_t fsn_wide_device(std::uint32_t type, const std::vector<std::uint32_t>& inputs, std::uint32_t* device) {
  const std::uint32_t node = fsn_new_node();
  const std::uint32_t d = fsn_wide_device_onto(node, type, inputs);
  if (device != nullptr) *device = d;
  return node;
}

// --- Record kinds -------------------------------------------------------------------------

std::uint32_t fsn_device_of_type(std::int32_t type) {
  // The range tests need the type numbers of each gate family to be contiguous, from its 12 type
  // up to its 8 type. The B families share a device with their De Morgan partner (BNOR with AND,
  // BAND with NOR, BNAND with OR, BOR with NAND), which is the same function once their inputs
  // count as inverted.
  if (in_range(type, DBRT_AND12, DBRT_AND8) || in_range(type, DBRT_BNOR12, DBRT_BNOR8)) return SNF_AND;
  if (in_range(type, DBRT_BAND12, DBRT_BAND8) || in_range(type, DBRT_NOR12, DBRT_NOR8)) return SNF_NOR;
  if (in_range(type, DBRT_BNAND12, DBRT_BNAND8) || in_range(type, DBRT_OR12, DBRT_OR8)) return SNF_OR;
  if (in_range(type, DBRT_BOR12, DBRT_BOR8) || in_range(type, DBRT_NAND12, DBRT_NAND8)) return SNF_NAND;
  switch (type) {
    case DBRT_XOR: return SNF_XOR;
    case DBRT_XNOR: return SNF_XNOR;
    case DBRT_NOT: case DBRT_EXP: return SNF_NOT;
    case DBRT_WIRE: case DBRT_CARRY: case DBRT_CASCADE: case DBRT_MCELL: case DBRT_SCLK: case DBRT_SOFT:
    case DBRT_GLOBAL: case DBRT_LCELL:
      return SNF_DELAY;
    case DBRT_DFF: return SNF_DFF_F;
    case DBRT_DFFE: return SNF_DFFEF;
    // SR and T registers use the JK devices as well; for a T register fsn_trace_register puts the
    // one input on both pins 1 and 2.
    case DBRT_JKFF: case DBRT_SRFF: case DBRT_TFF: return SNF_JKFF;
    case DBRT_JKFFE: case DBRT_SRFFE: case DBRT_TFFE: return SNF_JKFFE;
    case DBRT_LATCH: return SNF_LATCH;
    default: return 0;
  }
}

bool fsn_is_register_type(std::int32_t type) {
  // The answer follows from the device, so a new record type mapped to one of these devices counts
  // as a register without a change here.
  switch (fsn_device_of_type(type)) {
    case SNF_DFF_F: case SNF_DFFEF: case SNF_JKFF: case SNF_JKFFE: case SNF_LATCH: return true;
    default: return false;
  }
}

std::int32_t* fsn_rdf_id_field(std::int32_t id) {
  // The size test ensures that the record is long enough to be read as a db_node before the
  // address of its field is handed out. Callers must expect null for other kinds of record.
  if (!db_is_valid_record(id) || db_record_size(id) < sizeof(db_node)) return nullptr;
  const std::int32_t type = db_ptr(id)->type;
  const bool has_field = (flags_of_type(type) & DB_PRIMITIVE) != 0 || type == DBRT_INPUT || type == DBRT_OUTPUT ||
                         type == DBRT_BIDIR || type == DBRT_STATE || type == DBRT_STATE_BIT;
  return has_field ? &db_rec<db_node>(id)->rdf_id : nullptr;
}

int fsn_node_is_namable(std::int64_t value) { return value == 0 || value == 1 || value == -1 ? 0 : 1; }

int fsn_is_synchronous(std::int32_t segment) {
  const std::int32_t ram = db_rec<db_ram_slice>(segment)->parent;
  // The parent is checked to be a RAM before it is read as one; a segment without such a parent
  // counts as not synchronous.
  if (!db_is_valid_record(ram) || db_ptr(ram)->type != DBRT_RAM) return 0;
  return (db_rec<db_ram>(ram)->ram_bits & 0x40) != 0 ? 1 : 0;
}

// --- The walk -------------------------------------------------------------------------------

int fsn_generate_network() {
  fsn_begin_step("fsn_generate_network()");
  int ok = 1;
  // Starting one below DB_FIRST_ID lets db_next_record return the first record itself. The walk
  // ends at id 0 or at the first record whose trace returns 0.
  for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); ok && id != 0; id = db_next_record(id))
    ok = fsn_trace_primary_record(id);
  // The walk owns 65 points of the meter. fsn_percent_done stays fixed until here because
  // fsn_trace_primary_record adds its share to it as an offset.
  fsn_percent_done += 65;
  fsn_advance_meter(fsn_percent_done);
  fsn_end_step("fsn_generate_network()");
  return ok;
}

int fsn_trace_primary_record(std::int32_t id) {
  if (fsn_progress_counter >= 1) {
    // The floor of 1 avoids a division by zero. With a last record of 1000, id 500 adds 500 * 65 /
    // 1000 = 32 points; the product is taken in 64 bits because it would overflow 32 bits for ids
    // above about 33 million.
    const std::int64_t last = fsn_last_db_record > 0 ? fsn_last_db_record : 1;
    fsn_advance_meter(fsn_percent_done + static_cast<int>(std::int64_t{id} * 65 / last));
    fsn_progress_counter = 0;
  }
  ++fsn_progress_counter;
  const std::int32_t type = db_ptr(id)->type;
  if (const std::uint32_t device = fsn_device_of_type(type); device != 0)
    return fsn_is_register_type(type) ? fsn_trace_register(id, device) : fsn_trace_primitive(id, device);
  // A result of 0 stops the whole walk, so types with nothing to build here return 1. BIDIR, STATE
  // and STATE_BIT are among them; fsn_trace_secondary_record gives them a node when something
  // reads them.
  switch (type) {
    case DBRT_INPUT: return fsn_generate_input_pin(id) != 0 ? 1 : 0;
    case DBRT_OUTPUT: return fsn_trace_output_pin(id) != 0 ? 1 : 0;
    case DBRT_TRI: return tri_is_built(id) ? fsn_trace_tri_primitive(id) : 1;
    case DBRT_OPNDRN: return fsn_trace_open_drain(id);
    case DBRT_RAM_SLICE: return fsn_trace_ram_slice(id);
    default: return 1;
  }
}

std::uint32_t fsn_trace_secondary_record(std::int32_t id) {
  if (!db_is_valid_record(id)) return 0;
  const std::int32_t type = db_ptr(id)->type;
  std::uint32_t device = 0;
  // Gates and registers are generated without tracing their inputs. This is what ends the
  // recursion on feedback: a register that reads its own output through a gate gets the gate's
  // node back at once.
  if (const std::uint32_t t = fsn_device_of_type(type); t != 0)
    return fsn_is_register_type(type) ? fsn_generate_register(id, t, &device) : fsn_generate_primitive(id, t, &device);
  switch (type) {
    case DBRT_BIDIR: return fsn_trace_bidir_pin(id);
    case DBRT_INPUT: return fsn_generate_input_pin(id);
    case DBRT_OUTPUT: return fsn_trace_output_pin(id);
    case DBRT_STATE: return fsn_get_state(id);
    case DBRT_STATE_BIT: return fsn_get_state_bit(id);
    // Readers of a TRI that is left out get node 2, the ground node, instead of a failure.
    case DBRT_TRI: return tri_is_built(id) ? fsn_generate_tri_primitive(id, &device) : 2;
    case DBRT_OPNDRN: return fsn_generate_tri_primitive(id, &device);
    case DBRT_RAM_SLICE: return fsn_generate_ram_slice(id, &device);
    case DBRT_STATE_REF: case DBRT_TRI_BUS: return 0;
    default:
      fsn_internal_error(FSN_I_BAD_SOURCE, fsn_call_string("fsn_trace_secondary_record(%d)", id));
      return 0;
  }
}

std::uint32_t fsn_trace_source(std::int32_t source) {
  // The constants are tested before the sign, as they are no records to trace. Nodes 1 and 2 stand
  // for VCC and GND throughout the tracer.
  if (source == DB_VCC_ID) return 1;
  if (source == DB_GND_ID || source == kDontCare) return 2;
  if (source >= 0) return fsn_trace_secondary_record(source);
  // A negative source gets an inverter: -120 yields a new node m driven by a NOT whose pin 1 is
  // the node of record 120. Every inverted read makes its own inverter; none is shared or
  // remembered.
  const std::uint32_t m = fsn_new_node();
  const std::uint32_t x = fsn_new_device(SNF_NOT, 2);
  fsn_drive(x, m);
  fsn_set_pin(x, 1, fsn_trace_secondary_record(-source));
  return m;
}

// --- Devices of records -----------------------------------------------------------------------

namespace {

// The node and device of a record of a device type: the built ones, or a
// new node of type Output driven by a new device of pin_count pins and
// named after the record.
std::uint32_t generate_device_node(std::int32_t id, std::uint32_t type, std::uint32_t pin_count,
                                   std::uint32_t* device) {
  // Null means a record without an rdf_id field, and nothing is built. The field is looked up
  // again for the write below instead of keeping this pointer across the calls that build and name
  // the node.
  std::int32_t* rdf = fsn_rdf_id_field(id);
  if (rdf == nullptr) return 0;
  // The device is searched for rather than taken as the node's driver, because a wired-AND may
  // drive the node by now. It can come back 0, so callers test both results.
  if (*rdf != 0) {
    *device = fsn_get_device(static_cast<std::uint32_t>(*rdf), id);
    return static_cast<std::uint32_t>(*rdf);
  }
  // The new node goes into rdf_id before any caller traces an input, so a loop that leads back to
  // this record finds it built.
  const std::uint32_t n = fsn_new_node();
  const std::uint32_t d = fsn_new_device(type, pin_count);
  fsn_drive(d, n);
  fsn_set_node_kind(n, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
  fsn_add_symbol_info_to_node(n, id);
  // Port -1 is passed for the node the record drives; connect_input passes the slot of an input
  // instead.
  fsn_add_default_symbol_to_node(n, id, -1);
  *fsn_rdf_id_field(id) = static_cast<std::int32_t>(n);
  *device = d;
  return n;
}

// Traces record input `slot` onto device pin `pin` and names it after the
// record's port; the node.
std::uint32_t connect_input(std::int32_t id, std::uint32_t device, int slot, std::uint32_t pin) {
  const std::uint32_t node = fsn_trace_source(source_of(id, slot));
  fsn_set_pin(device, pin, node);
  // A source that yields no node leaves the pin at 0 and is not named.
  if (node != 0) fsn_add_default_symbol_to_node(node, id, slot);
  return node;
}

}  // namespace

std::uint32_t fsn_generate_primitive(std::int32_t id, std::uint32_t device_type, std::uint32_t* device) {
  // NOT and DELAY devices have one input whatever the record type lists. Other gates get a pin for
  // each input plus the output, so three inputs make 4 pins.
  const std::uint32_t pins = device_type == SNF_NOT || device_type == SNF_DELAY
                                 ? 2
                                 : static_cast<std::uint32_t>(inputs_of(id) + 1);
  return generate_device_node(id, device_type, pins, device);
}

std::uint32_t fsn_generate_tri_primitive(std::int32_t id, std::uint32_t* device) {
  return generate_device_node(id, SNF_TRI_F, 3, device);
}

std::uint32_t fsn_generate_register(std::int32_t id, std::uint32_t device_type, std::uint32_t* device) {
  const std::int32_t type = db_ptr(id)->type;
  std::int32_t pins = inputs_of(id) + 1;
  // A skipped second input takes no pin, except on a T register, whose pin 2 is kept for the copy
  // of pin 1. With five listed inputs and the flag set, a T register gets 6 pins and another
  // register 5.
  if (!is_tff(type) && (flags_of_type(type) & DB_SKIPS_SECOND_INPUT) != 0) --pins;
  return generate_device_node(id, device_type, static_cast<std::uint32_t>(pins), device);
}

int fsn_trace_primitive(std::int32_t id, std::uint32_t device_type) {
  std::uint32_t device = 0;
  if (fsn_generate_primitive(id, device_type, &device) == 0 || device == 0) return 0;
  const std::uint32_t pins = fsn_pin_count_of(device);
  // Input slot i goes to pin i + 1, since pin 0 is the output. Testing i + 1 < pins also copes
  // with a pin count of 0, where pins - 1 would wrap around.
  for (std::uint32_t i = 0; i + 1 < pins; ++i) connect_input(id, device, static_cast<int>(i), i + 1);
  return 1;
}

int fsn_trace_register(std::int32_t id, std::uint32_t device_type) {
  std::uint32_t device = 0;
  if (fsn_generate_register(id, device_type, &device) == 0 || device == 0) return 0;
  const std::int32_t type = db_ptr(id)->type;
  const bool skips = (flags_of_type(type) & DB_SKIPS_SECOND_INPUT) != 0;
  const std::uint32_t n = fsn_pin_count_of(device) - 1;
  // i counts record slots and j device inputs. With the flag set and five listed inputs, slots 0,
  // 2, 3, 4 go to pins 1 to 4; on a T register they go to pins 1, 3, 4, 5, because the skipped
  // slot still advances j.
  for (std::uint32_t i = 0, j = 0; j < n; ++i) {
    if (skips && i == 1) {
      if (is_tff(type)) ++j;
      continue;
    }
    connect_input(id, device, static_cast<int>(i), j + 1);
    ++j;
  }
  // Equal J and K make a JK register toggle on 1 and hold on 0, which is the T function. This must
  // come after the loop, when pin 1 has its node.
  if (is_tff(type)) fsn_set_pin(device, 2, fsn_get_pin(device, 1));
  return 1;
}

int fsn_trace_tri_primitive(std::int32_t id) {
  std::uint32_t device = 0;
  if (fsn_generate_tri_primitive(id, &device) == 0 || device == 0) return 0;
  // Only slots 0 and 2 of the record are read. Slot 2 is traced first, so its source is built and
  // named before that of slot 0.
  connect_input(id, device, 2, 2);
  connect_input(id, device, 0, 1);
  return 1;
}

int fsn_trace_open_drain(std::int32_t id) {
  std::uint32_t device = 0;
  if (fsn_generate_tri_primitive(id, &device) == 0 || device == 0) return 0;
  const std::uint32_t in = fsn_trace_source(source_of(id, 0));
  // The device's pin 1 is tied to the ground node and its pin 2 gets the inverted input. A low
  // input thus pulls the node low, and a high one leaves it undriven.
  const std::uint32_t x = fsn_new_device(SNF_NOT, 2);
  const std::uint32_t m = fsn_new_node();
  fsn_drive(x, m);
  fsn_set_pin(x, 1, in);
  fsn_set_pin(device, 2, m);
  fsn_set_pin(device, 1, 2);
  return 1;
}

// --- States and state bits --------------------------------------------------------------------

namespace {

// Makes the node only; it has no driver until state_node_with_device adds one. A STATE gets no
// default name here, unlike a STATE_BIT.
std::uint32_t name_state_node(std::int32_t id) {
  const std::uint32_t n = fsn_new_node();
  fsn_set_node_kind(n, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
  fsn_add_symbol_info_to_node(n, id);
  if (db_ptr(id)->type == DBRT_STATE_BIT) fsn_add_default_symbol_to_node(n, id, -1);
  *fsn_rdf_id_field(id) = static_cast<std::int32_t>(n);
  return n;
}

// The node of a STATE or STATE_BIT with its driving device of type and
// pin count, made when missing.  A node made earlier without a device (the
// source of a pin) gets the device; one behind the wired-AND of joined pins
// is found by its name.
std::uint32_t state_node_with_device(std::int32_t id, std::uint32_t type, std::uint32_t pins, std::uint32_t* device) {
  std::uint32_t n = static_cast<std::uint32_t>(*fsn_rdf_id_field(id));
  // If the name search finds nothing, n becomes 0 and a new node is made below, whose id replaces
  // the one in rdf_id.
  if (n != 0 && fsn_driver_of(n) != 0 && fsn_device_type(fsn_driver_of(n)) == SNF_WAND) n = fsn_find_node(n, id);
  // An existing driver is returned as it is; its type and pin count are not compared with those
  // asked for.
  if (n != 0 && fsn_driver_of(n) != 0) {
    *device = fsn_driver_of(n);
    return n;
  }
  if (n == 0) n = name_state_node(id);
  *device = fsn_new_device(type, pins);
  fsn_drive(*device, n);
  return n;
}

}  // namespace

std::uint32_t fsn_get_state(std::int32_t id) {
  // The field is read without a null test, so id must be a valid STATE or STATE_BIT record.
  const std::int32_t rdf = *fsn_rdf_id_field(id);
  return rdf != 0 ? static_cast<std::uint32_t>(rdf) : name_state_node(id);
}

std::uint32_t fsn_get_state_bit(std::int32_t id) { return fsn_get_state(id); }

// pins includes the output pin. The caller gets the node and can reach the AND device through
// fsn_driver_of.
std::uint32_t fsn_generate_state(std::int32_t id, std::uint32_t pins) {
  std::uint32_t device = 0;
  return state_node_with_device(id, SNF_AND, pins, &device);
}

std::uint32_t fsn_generate_state_bit(std::int32_t id, std::uint32_t* device) {
  // Six pins are the output and five inputs, which stay 0 until the caller sets them.
  return state_node_with_device(id, SNF_DFFEF, 6, device);
}

// --- Finding built devices ----------------------------------------------------------------------

std::uint32_t fsn_find_node(std::uint32_t node, std::int32_t id) {
  const std::uint32_t driver = fsn_driver_of(node);
  if (node == 0 || driver == 0) return 0;
  // Without a wired-AND in between, the node is the record's own. Otherwise the node that carries
  // the record's path as a name is the one its device drives, so this works only once that name
  // has been entered.
  if (fsn_device_type(driver) != SNF_WAND) return node;
  char path[FSN_PATH_SIZE] = "";
  db_get_hpath_of_primitive(path, id);
  const std::uint32_t name = sna_find_name(0, path, fsn_snf_handle);
  if (name == 0) return 0;
  const snf_name* n = sna_map_name(name, fsn_snf_handle);
  return n != nullptr ? n->node : 0;
}

std::uint32_t fsn_get_device(std::uint32_t node, std::int32_t id) {
  const std::uint32_t found = fsn_find_node(node, id);
  const std::uint32_t device = fsn_driver_of(found);
  // Every way of finding no device ends here: an undriven node, no matching name, or a named node
  // without a driver. If the message returns, the caller gets 0.
  if (device == 0) fsn_internal_error(FSN_I_NO_DEVICE, fsn_call_string("fsn_get_device(%d, %d)", node, id));
  return device;
}
