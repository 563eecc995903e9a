// Pins of the functional netlist.  The pin table sorts every INPUT, OUTPUT
// and BIDIR record into rings of pins that are one electrical net: pins of a
// connected-pins assignment, and bidirectional pins driven by one source.
// A lone input becomes an input node, a lone output an output node driven by
// a WIRE from its source; a ring with a bidirectional pin becomes one shared
// node driven by a wired-AND of every pin's input node and source; inputs
// joined only to each other meet in a wired-AND of their input nodes.

#include <cstdlib>

#include "cmpw/cmp.h"
#include "fsn/fsn_internal.h"

namespace {

std::int32_t pin_source(std::int32_t pin) { return *db_source(db_ptr(pin), 0); }

// The type the database holds now. It differs from recorded_type once fsn_convert_connected_opins
// has turned an OUTPUT into a BIDIR. An invalid id gives 0.
std::int32_t current_type(std::int32_t id) { return db_is_valid_record(id) ? db_ptr(id)->type : 0; }

bool is_output_or_bidir(std::int32_t id) {
  const std::int32_t t = current_type(id);
  return t == DBRT_OUTPUT || t == DBRT_BIDIR;
}

// Gives a reference into the record, so assigning to it stores the value. The record must have
// this field: fsn_rdf_id_field can return null, and the pointer is not tested here.
std::int32_t& rdf_of(std::int32_t id) { return *fsn_rdf_id_field(id); }

// A record that may feed a joined pin and keep the node of the joined pins.
bool may_feed_joined_pins(std::int32_t id) {
  if (!db_is_valid_record(id)) return false;
  const std::int32_t t = db_ptr(id)->type;
  return t == DBRT_INPUT || t == DBRT_STATE || t == DBRT_STATE_BIT ||
         (db_record_info_array[t].flags & DB_PRIMITIVE) != 0;
}

// The ids of the ring of pin `id`, starting with the member after it (or
// with the pin itself when from_self), in ring order.
std::vector<std::int32_t> ring_of(std::int32_t id, bool from_self) {
  std::vector<std::int32_t> ring;
  const int start = fsn_pin_index(id);
  if (start < 0) return ring;
  // A pin joined to nothing has itself as next, so the result is empty without from_self and holds
  // just that pin with it.
  int k = from_self ? start : fsn_pin_table[start].next;
  // The step limit ends the walk even if the next indices do not lead back to start.
  for (int steps = 0; steps <= fsn_pin_count; ++steps) {
    if (!from_self && k == start) break;
    ring.push_back(fsn_pin_table[k].id);
    k = fsn_pin_table[k].next;
    if (from_self && k == start) break;
  }
  return ring;
}

// The type the pin had when the table was filled, so an output converted to BIDIR still reads as
// DBRT_OUTPUT here.
std::int32_t recorded_type(std::int32_t id) {
  const int k = fsn_pin_index(id);
  return k >= 0 ? fsn_pin_table[k].type : 0;
}

// A wired-AND driving node from the inputs given.
void wand_onto(std::uint32_t node, std::uint32_t device, const std::vector<std::uint32_t>& inputs) {
  // Device 0 means the inputs were too many for one device. The tree is built from the whole list
  // in one call, so every input must be final by then.
  if (device == 0) {
    fsn_wide_device_onto(node, SNF_WAND, inputs);
    return;
  }
  // Pin 0 is the output, so inputs[0] goes on pin 1.
  for (std::size_t k = 0; k < inputs.size(); ++k) fsn_set_pin(device, static_cast<std::uint32_t>(k + 1), inputs[k]);
}

// A wired-AND of pin_count pins when one device can hold them (0 when the
// inputs will be combined by a tree of devices instead).
std::uint32_t wand_of(std::uint32_t pin_count) {
  // pin_count includes the output pin: a wired-AND of three inputs asks for 4.
  return pin_count <= FSN_MAX_DEVICE_PINS ? fsn_new_device(SNF_WAND, pin_count) : 0;
}

}  // namespace

// --- The pin table ---------------------------------------------------------------------------

void fsn_clear_rdf_id_fields() {
  int count = 0;
  for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
    if (std::int32_t* rdf = fsn_rdf_id_field(id); rdf != nullptr) *rdf = 0;
    if (++count % 101 == 0) mdp_AdvanceClock();
  }
}

// Hash lookup with linear probing, used both to find a pin and to find the free slot for a new
// one. With 5 slots, ids 12 and 17 both hash to 2, so the second one added lands in slot 3. A
// result may therefore be an empty slot, and callers that need a real pin must test its id for 0.
// Emptying a slot would cut off pins stored beyond it. The sign of id is ignored.
int fsn_pin_index(std::int32_t id) {
  const std::int32_t key = std::abs(id);
  if (fsn_pin_count > 0 && fsn_pin_table != nullptr) {
    int k = key % fsn_pin_count;
    for (int probes = 0; probes <= fsn_pin_count; ++probes) {
      if (fsn_pin_table[k].id == key || fsn_pin_table[k].id == 0) return k;
      k = k + 1 == fsn_pin_count ? 0 : k + 1;
    }
  }
  fsn_internal_error(FSN_I_PIN_TABLE, fsn_call_string("fsn_pin_index(%d)", key));
  return -1;
}

int fsn_add_pin_to_table(std::int32_t id) {
  const int k = fsn_pin_index(id);
  if (k < 0) return 0;
  // The pin starts as a ring of one, with next naming its own slot. Adding a pin again would reset
  // its next and break its ring, so all pins go in before any are linked.
  fsn_pin_table[k] = {db_ptr(id)->type, id, k};
  return 1;
}

int fsn_pin_in_loop(int a, int b) {
  int k = a;
  for (int steps = 0; steps <= fsn_pin_count; ++steps) {
    if (k == b) return 1;
    k = fsn_pin_table[k].next;
    if (k == a) break;
  }
  return 0;
}

int fsn_link_pins(std::int32_t id1, std::int32_t id2) {
  const int a = fsn_pin_index(id1);
  const int b = fsn_pin_index(id2);
  // A pin that is not in the table is passed over without an error. Two pins already in one ring
  // must be left alone, because the swap below would split that ring in two.
  if (a < 0 || b < 0 || fsn_pin_table[a].id == 0 || fsn_pin_table[b].id == 0 || fsn_pin_in_loop(a, b)) return 1;
  // Swapping the next indices of two separate rings merges them. With a->b->a and c->c, linking a
  // and c gives a->c->b->a.
  std::swap(fsn_pin_table[a].next, fsn_pin_table[b].next);
  return 1;
}

int fsn_link_connected_pins(std::int32_t connected_pins_id) {
  const db_connected_pins* cp = db_rec<db_connected_pins>(connected_pins_id);
  const std::int32_t* member = db_tail<std::int32_t>(cp);
  // Each member is linked to the first, which puts them all in one ring; a count of 0 or 1 links
  // nothing.
  for (std::int32_t k = 1; k < cp->cnt; ++k) fsn_link_pins(member[0], member[k]);
  return 1;
}

int fsn_convert_connected_opins() {
  // An output that shares its ring with another output or a bidirectional pin becomes BIDIR. The
  // tests read the type kept in the table, which the change does not touch, so of two joined
  // outputs both are converted, whichever comes first.
  for (std::int32_t k = 0; k < fsn_pin_count; ++k) {
    if (fsn_pin_table[k].type != DBRT_OUTPUT) continue;
    for (int m = fsn_pin_table[k].next, steps = 0; m != k && steps <= fsn_pin_count; m = fsn_pin_table[m].next, ++steps) {
      if (fsn_pin_table[m].type != DBRT_INPUT) {
        db_change_type(fsn_pin_table[k].id, DBRT_BIDIR);
        break;
      }
    }
  }
  return 1;
}

// Joins bidirectional pins that have the same source. The source's rdf field serves as a temporary
// mark: if pins 40 and 41 share a source, 40 leaves its id there and 41 is then linked to it. The
// fields must be 0 before the first call.
int fsn_check_pin_source(std::int32_t bidir_id) {
  const std::int32_t s = std::abs(pin_source(bidir_id));
  if (s < DB_FIRST_ID) return 1;
  if (!may_feed_joined_pins(s)) {
    fsn_internal_error(FSN_I_BAD_SOURCE, fsn_call_string("fsn_check_pin_source(%d)", bidir_id));
    return 0;
  }
  std::int32_t& mark = rdf_of(s);
  if (mark != 0)
    fsn_link_pins(bidir_id, mark);
  else
    mark = bidir_id;
  return 1;
}

// The order of the passes matters. All pins must be in the table before they are linked, the rings
// must be complete before outputs are converted, and the source pass comes last so that it also
// meets the outputs just turned into BIDIR.
int fsn_fill_pin_table() {
  int ok = 1;
  for (std::int32_t type : {DBRT_INPUT, DBRT_OUTPUT, DBRT_BIDIR})
    for (std::int32_t id = 0; ok && (id = db_find_next_record(id, type)) != 0;) {
      ok = fsn_add_pin_to_table(id);
      mdp_AdvanceClock();
    }
  for (std::int32_t id = 0; ok && (id = db_find_next_record(id, DBRT_CONNECTED_PINS)) != 0;) {
    ok = fsn_link_connected_pins(id);
    mdp_AdvanceClock();
  }
  if (ok) ok = fsn_convert_connected_opins();
  for (std::int32_t id = 0; ok && (id = db_find_next_record(id, DBRT_BIDIR)) != 0;) {
    ok = fsn_check_pin_source(id);
    mdp_AdvanceClock();
  }
  // The marks left by fsn_check_pin_source are pin ids, which later code would take for node ids,
  // so they are wiped even when a pass failed.
  fsn_clear_rdf_id_fields();
  return ok;
}

// --- Output and bidirectional pins ----------------------------------------------------------------

std::uint32_t fsn_name_output_pin(std::int32_t output_id) {
  std::int32_t& rdf = rdf_of(output_id);
  if (rdf != 0) return static_cast<std::uint32_t>(rdf);
  const std::uint32_t node = fsn_new_node();
  fsn_set_node_kind(node, SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT);
  fsn_add_symbol_info_to_node(node, output_id);
  rdf_of(output_id) = static_cast<std::int32_t>(node);
  return node;
}

int fsn_generate_bidir_pins() {
  fsn_begin_step("fsn_generate_bidir_pins()");
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_OUTPUT)) != 0;) {
    fsn_name_output_pin(id);
    mdp_AdvanceClock();
  }
  int ok = 1;
  for (std::int32_t id = 0; ok && (id = db_find_next_record(id, DBRT_BIDIR)) != 0;) {
    ok = fsn_trace_bidir_pin(id) != 0 ? 1 : 0;
    mdp_AdvanceClock();
  }
  fsn_percent_done += 5;
  fsn_advance_meter(fsn_percent_done);
  fsn_end_step("fsn_generate_bidir_pins()");
  return ok;
}

std::uint32_t fsn_trace_bidir_pin(std::int32_t pin_id) {
  if (rdf_of(pin_id) != 0) return static_cast<std::uint32_t>(rdf_of(pin_id));
  const std::uint32_t n = fsn_new_node();
  // The node is recorded before any source is traced, so logic that leads back to this pin finds
  // the node instead of tracing the pin again.
  rdf_of(pin_id) = static_cast<std::int32_t>(n);
  std::vector<std::int32_t> members{pin_id};
  for (std::int32_t m : ring_of(pin_id, false))
    if (is_output_or_bidir(m)) {
      rdf_of(m) = static_cast<std::int32_t>(n);
      members.push_back(m);
    }
  // One output pin plus two inputs for each member: two members need 5 pins, with input nodes on
  // pins 1 and 3 and sources on pins 2 and 4.
  const std::uint32_t pins = static_cast<std::uint32_t>(1 + 2 * members.size());
  const std::uint32_t w = wand_of(pins);
  fsn_drive(w, n);
  std::vector<std::uint32_t> inputs(pins - 1, 0);
  for (std::size_t k = 0; k < members.size(); ++k)
    inputs[2 * k] = fsn_create_input_output_node(members[k], n, k == 0 ? 1 : 0);
  // A single device gets its input nodes now and its sources one by one below, while a tree waits
  // until the list is complete.
  if (w != 0) wand_onto(n, w, inputs);
  for (std::size_t k = 0; k < members.size(); ++k) {
    const std::uint32_t source = fsn_trace_source(pin_source(members[k]));
    if (source == 0) fsn_internal_error(FSN_I_NO_SOURCE_NODE, pin_id, "fsn_trace_bidir_pin()");
    inputs[2 * k + 1] = source;
    fsn_set_pin(w, static_cast<std::uint32_t>(2 * k + 2), source);
  }
  if (w == 0) wand_onto(n, 0, inputs);
  for (std::int32_t m : members) {
    const std::int32_t s = pin_source(m);
    if (s <= DB_FIRST_ID) continue;
    if (may_feed_joined_pins(s))
      rdf_of(s) = static_cast<std::int32_t>(n);
    else
      fsn_internal_error(FSN_I_BAD_SOURCE, fsn_call_string("fsn_trace_bidir_pin(%d)", pin_id));
  }
  // Members with a common source put the same node on several pins. The search covers the device
  // that drives n, not the lower levels of a tree.
  fsn_remove_duplicate_inputs(fsn_driver_of(n));
  return n;
}

std::uint32_t fsn_create_input_output_node(std::int32_t pin_id, std::uint32_t shared_node, int first) {
  // The recorded type is used so that a converted output keeps the attributes of an output,
  // although its record now says BIDIR.
  const std::int32_t t = recorded_type(pin_id);
  std::uint32_t e = shared_node;
  // The first member takes the shared node as its own output node; each later one gets a separate
  // node fed from it by a WIRE, so every pin can carry its own name.
  if (!first) {
    e = fsn_new_node();
    const std::uint32_t wire = fsn_new_device(SNF_WIRE, 2);
    fsn_drive(wire, e);
    fsn_set_pin(wire, 1, shared_node);
  }
  const std::uint32_t i = fsn_new_node();
  const bool bidir = t == DBRT_BIDIR;
  fsn_set_node_kind(i, SNF_NODE_INPUT, bidir ? SNF_ATTR_BIDIR : SNF_ATTR_NONE);
  fsn_set_node_kind(e, SNF_NODE_OUTPUT, bidir ? SNF_ATTR_BIDIR : SNF_ATTR_OUTPUT);
  fsn_add_symbol_info_to_node(e, pin_id);
  const snf_node* en = sna_map_node(e, fsn_snf_handle);
  snf_node* in = sna_map_node(i, fsn_snf_handle);
  // Both nodes of the pin carry the same name and net id.
  if (en != nullptr && in != nullptr) {
    in->first_name = en->first_name;
    in->net_id = en->net_id;
  }
  return i;
}

int fsn_remove_duplicate_inputs(std::uint32_t device) {
  const std::uint32_t n = fsn_pin_count_of(device);
  // Fewer than three pins means at most one input, so there is nothing to compare.
  if (n < 3 || fsn_device_type(device) != SNF_WAND) return 0;
  std::vector<std::uint32_t> pins(n);
  for (std::uint32_t k = 0; k < n; ++k) pins[k] = fsn_get_pin(device, k);
  bool removed = false;
  for (std::uint32_t j = 1; j + 1 < n; ++j)
    for (std::uint32_t k = j + 1; k < n; ++k)
      if (pins[j] != 0 && pins[k] == pins[j]) {
        pins[k] = 0;
        removed = true;
      }
  if (!removed) return 0;
  // With pins {9, 4, 7, 4} the second 4 is dropped, and a new three-pin device with inputs 4 and 7
  // drives node 9 in place of the old one. Pins that were already 0 are dropped too.
  std::vector<std::uint32_t> kept;
  for (std::uint32_t k = 1; k < n; ++k)
    if (pins[k] != 0) kept.push_back(pins[k]);
  const std::uint32_t fresh = fsn_new_device(SNF_WAND, static_cast<std::uint32_t>(kept.size() + 1));
  fsn_drive(fresh, pins[0]);
  wand_onto(pins[0], fresh, kept);
  fsn_sna_error(sna_delete_device(device, fsn_snf_handle));
  return 1;
}

// --- Input pins ---------------------------------------------------------------------------------

std::uint32_t fsn_generate_input_pin(std::int32_t input_id) {
  if (rdf_of(input_id) != 0) return static_cast<std::uint32_t>(rdf_of(input_id));
  // A result of 0 means that the pin is joined to no other pin, and it then gets a plain input
  // node.
  std::uint32_t node = fsn_trace_off_chip(input_id);
  if (node == 0) {
    node = fsn_new_node();
    fsn_set_node_kind(node, SNF_NODE_INOUT, SNF_ATTR_INPUT);
    fsn_add_symbol_info_to_node(node, input_id);
  }
  rdf_of(input_id) = static_cast<std::int32_t>(node);
  return node;
}

std::uint32_t fsn_trace_off_chip(std::int32_t input_id) {
  const std::vector<std::int32_t> others = ring_of(input_id, false);
  std::uint32_t f = 0;
  for (std::int32_t m : others) {
    const std::int32_t t = current_type(m);
    // Naming the output makes its node without tracing its source; an input needs no more than the
    // node to connect to.
    if (t == DBRT_OUTPUT) f = fsn_name_output_pin(m);
    if (t == DBRT_BIDIR) f = fsn_trace_bidir_pin(m);
    if (t == DBRT_OUTPUT || t == DBRT_BIDIR) break;
  }
  if (f != 0) {
    const std::uint32_t node = fsn_new_node();
    fsn_add_symbol_info_to_node(node, input_id);
    fsn_set_node_kind(node, SNF_NODE_OUTPUT, SNF_ATTR_INPUT);
    // The input keeps a node of its own, which follows the output's or bidirectional pin's node
    // through a DELAY.
    const std::uint32_t delay = fsn_new_device(SNF_DELAY, 2);
    fsn_drive(delay, node);
    fsn_set_pin(delay, 1, f);
    return node;
  }
  int inputs = 0;
  for (std::int32_t m : others) {
    if (current_type(m) != DBRT_INPUT) continue;
    // Joined inputs share one result. Of three, the first builds the wired-AND with a count of 3,
    // and the others find its node here once fsn_generate_input_pin has stored it.
    if (rdf_of(m) != 0) return static_cast<std::uint32_t>(rdf_of(m));
    ++inputs;
  }
  return inputs > 0 ? fsn_add_connected_inputs(input_id, inputs + 1) : 0;
}

std::uint32_t fsn_add_connected_inputs(std::int32_t input_id, int count) {
  // count includes input_id itself and must match the INPUT pins found in the ring below; the
  // extra pin is the output.
  const std::uint32_t w = wand_of(static_cast<std::uint32_t>(count + 1));
  const std::uint32_t out = fsn_new_node();
  fsn_drive(w, out);
  std::vector<std::uint32_t> inputs;
  for (std::int32_t m : ring_of(input_id, true)) {
    if (current_type(m) != DBRT_INPUT) continue;
    const std::uint32_t node = fsn_new_node();
    inputs.push_back(node);
    fsn_add_symbol_info_to_node(node, m);
    fsn_set_node_kind(node, SNF_NODE_INOUT, SNF_ATTR_INPUT);
  }
  wand_onto(out, w, inputs);
  return out;
}

std::uint32_t fsn_trace_output_pin(std::int32_t output_id) {
  std::uint32_t node = static_cast<std::uint32_t>(rdf_of(output_id));
  // A node alone is not enough to stop here, because fsn_name_output_pin may have made it without
  // a driver. In that case the WIRE is added to the existing node.
  if (node != 0 && fsn_driver_of(node) != 0) return node;
  if (node == 0) {
    node = fsn_new_node();
    fsn_set_node_kind(node, SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT);
    fsn_add_symbol_info_to_node(node, output_id);
  }
  const std::uint32_t source = fsn_trace_source(pin_source(output_id));
  if (source == 0) fsn_internal_error(FSN_I_NO_SOURCE_NODE, output_id, "fsn_trace_output_pin()");
  const std::uint32_t wire = fsn_new_device(SNF_WIRE, 2);
  fsn_drive(wire, node);
  fsn_set_pin(wire, 1, source);
  rdf_of(output_id) = static_cast<std::int32_t>(node);
  return node;
}
