// Resource dispatch, I/O pins and tri-states: the tracer of each resource
// kind, the node that carries a resource's output for its readers, and the
// pins: the bus node of every output or bidirectional pin with its wired-AND
// and one tri-state buffer per driver, the nodes of input pins, and in a
// netlist of several chips the connections between the chips' pins.

#include <algorithm>
#include <strings.h>

#include "cmpw/cmp.h"
#include "simnet/sn_internal.h"

namespace {

constexpr std::uint32_t kPeriph = 0x80000000u;

const db_rdf* cell(std::int32_t id) { return db_rec<db_rdf>(id); }

// A cell with RDFOUT set does not count as a driver when it has a dualio partner and kPeriph is
// set on the cell itself.
bool is_driver(std::int32_t id) {
  const db_rdf* c = cell(id);
  return (c->rdf_bits & RDFOUT) && (c->dualio_id == 0 || (c->rdf_bits & kPeriph) == 0);
}

bool partner_in_io_cell(std::int32_t id) {
  const db_rdf* c = cell(id);
  return c->dualio_id != 0 && (cell(c->dualio_id)->rdf_bits & kPeriph) != 0;
}

// Visits the ring of cells sharing a pin: from start itself or from the
// cell after it, until the walk is back at start.  A netlist of one chip
// visits start only, and nothing when the walk begins after it.  f returns
// false to stop.
template <class F>
void walk_ring(std::int32_t start, bool from_next, F&& f) {
  if (!sn_multi_chip_snf) {
    if (!from_next) f(start);
    return;
  }
  std::int32_t c = from_next ? cell(start)->pin_next : start;
  // The guard ends the walk after sn_rdf_count + 1 steps should a ring never lead back to start.
  for (int guard = 0; c != 0 && guard <= sn_rdf_count; ++guard) {
    if (from_next && c == start) return;
    if (!f(c)) return;
    c = cell(c)->pin_next;
    if (c == start) return;
  }
}

int resource_of(std::int32_t id) { return sn_resource_index(id); }

sn_resource_entry& entry(int resource) { return sn_resource[static_cast<std::size_t>(resource)]; }

// Names a pin node after the cell and its pin record; true when named.
bool name_pin_node(int resource, std::uint32_t node) {
  const db_rdf* c = sn_rdf(resource);
  bool named = false;
  if (c->auto_pin_name[0] != '\0' && sn_add_symbol_info_to_node(node, entry(resource).rdf_id, 0, 0, 0)) named = true;
  // The record is fetched again after the naming call instead of keeping the pointer across it.
  c = sn_rdf(resource);
  if (c->pin_id != 0 && sn_add_symbol_info_to_node(node, c->pin_id, 0, 0, c->pin_sfx)) named = true;
  return named;
}

std::uint32_t first_name_of(std::uint32_t node) {
  const snf_node* n = sna_map_node(node, sn_snf_handle);
  return n != nullptr ? n->first_name : 0;
}

// The two nodes must be created back to back, because sn_create_io_nodes takes bus + 1 as the
// first driver's receiving node.
std::uint32_t new_bus_node() {
  const std::uint32_t bus = sn_new_node();
  sn_new_node();  // the first driver's receiving-side node
  return bus;
}

}  // namespace

std::uint32_t sn_trace_resource(int resource, int kind) {
  mdp_AdvanceClock();
  // The cap keeps the share of tracing at 65 points or less: with 50 of 200 terms done, 65 * 50 /
  // 200 adds 16 to the meter.
  if (sn_pterms_done > sn_total_pterms) sn_pterms_done = sn_total_pterms;
  const int fraction = sn_total_pterms > 0 ? 65 * sn_pterms_done / sn_total_pterms : 0;
  mdp_AdvanceMeter(sn_percent_done + fraction);
  switch (kind) {
    case SN_DEDICATED_INPUT: return sn_trace_dedicated_input(resource);
    case SN_IO_INPUT: return sn_trace_io_input(resource);
    case SN_BURIED_COMB: return sn_trace_flow_through_register(resource);
    case SN_BURIED_REGISTER:
    case SN_IO_REGISTER_INPUT: return sn_trace_buried_register(resource, 0);
    case SN_BURIED_LATCH: return sn_trace_buried_latch(resource);
    case SN_PIN_COMB:
    case SN_PIN_REGISTER:
    case SN_PIN_LATCH: return sn_trace_tri_state(resource);
    case SN_MEMORY_SLICE: return sn_trace_ram_slice(resource);
    default:
      sn_internal_error(SN_I_NO_TRACER, kind, sn_call_string("sn_trace_resource(%d)", resource));
      return 0;
  }
}

// Gives the node a reader connects to. Register and output pin kinds return a feedback node made
// on demand, without tracing the logic behind it, so a loop through a register or pin ends here.
// Inputs and memory slices go to their tracers at once.
std::uint32_t sn_get_source(int resource, int kind) {
  mdp_AdvanceClock();
  switch (kind) {
    case SN_DEDICATED_INPUT: return sn_trace_dedicated_input(resource);
    case SN_IO_INPUT: return sn_trace_io_input(resource);
    case SN_BURIED_COMB:
    case SN_BURIED_REGISTER:
    case SN_BURIED_LATCH:
    case SN_IO_REGISTER_INPUT: return sn_get_register_feedback(resource);
    case SN_PIN_COMB:
    case SN_PIN_REGISTER:
    case SN_PIN_LATCH: return sn_get_pad_feedback(resource);
    case SN_MEMORY_SLICE: return sn_trace_ram_slice(resource);
    default:
      sn_internal_error(SN_I_NO_TRACER, kind, sn_call_string("sn_get_source(%d)", resource));
      return 0;
  }
}

std::uint32_t sn_get_register_feedback(int resource) {
  if (entry(resource).register_feedback == 0) entry(resource).register_feedback = sn_new_node();
  return entry(resource).register_feedback;
}

// Enters the new bus in every driver of the ring, so that whichever is asked first, all share one
// node. The bus has no driver yet; sn_generate_outputs_bidirs recognises that and adds it.
std::uint32_t sn_get_pad_feedback(int resource) {
  if (entry(resource).pad_feedback != 0) return entry(resource).pad_feedback;
  const std::uint32_t bus = new_bus_node();
  entry(resource).pad_feedback = bus;
  walk_ring(entry(resource).rdf_id, true, [&](std::int32_t c) {
    if (is_driver(c))
      if (const int r = resource_of(c); r >= 0) entry(r).pad_feedback = bus;
    return true;
  });
  return bus;
}

std::uint32_t sn_generate_outputs_bidirs(int resource) {
  std::uint32_t bus = entry(resource).pad_feedback;
  // A bus with a driver is already finished. One without came from sn_get_pad_feedback and is
  // completed below under the same node number, so earlier readers stay connected.
  if (bus != 0 && sn_driver_of(bus) != 0) return bus;
  if (bus == 0) {
    bus = new_bus_node();
    entry(resource).pad_feedback = bus;
  }
  // Pin 0 is the bus, and each driver takes two more: its receiving node and its tri-state output.
  // The 3 covers resource itself; one further driver makes 5, with receiving nodes at 1 and 3 and
  // tri-state outputs at 2 and 4. sn_trace_tri_state relies on this layout.
  std::uint32_t pins = 3;
  walk_ring(entry(resource).rdf_id, true, [&](std::int32_t c) {
    if (is_driver(c)) {
      pins += 2;
      if (const int r = resource_of(c); r >= 0) entry(r).pad_feedback = bus;
    }
    return true;
  });
  const std::uint32_t wand = sn_new_device(SNF_WAND, 1, pins);
  sn_drive(wand, bus);
  std::uint32_t p = 1;
  walk_ring(entry(resource).rdf_id, false, [&](std::int32_t c) {
    if (!is_driver(c)) return true;
    const int r = resource_of(c);
    if (r < 0) return true;
    sn_set_pin(wand, p, sn_create_io_nodes(r, bus, p == 1));
    ++p;
    const std::uint32_t tri = sn_create_tri_state(r);
    const std::uint32_t y = sn_new_node();
    sn_drive(tri, y);
    sn_set_pin(wand, p, y);
    ++p;
    const std::int32_t tri_id = cell(c)->tri_id;
    if (sn_add_symbol_info_to_node(y, tri_id, tri_id, -1, 0)) sn_mark_node(y, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
    return true;
  });
  return bus;
}

std::uint32_t sn_create_io_nodes(int resource, std::uint32_t bus, int first) {
  const db_rdf* c = sn_rdf(resource);
  const bool bidir = c->pin_id != 0 && db_is_valid_record(c->pin_id) && db_ptr(c->pin_id)->type == DBRT_BIDIR;
  std::uint32_t pin_node = bus;
  // A further driver gets its own pin node, fed from the bus through a wire without delay, so its
  // names do not mix with those of the bus.
  if (!first) pin_node = sn_one_input(SNF_WIRE, bus, 0);
  c = sn_rdf(resource);
  const std::uint8_t attribute = bidir ? SNF_ATTR_BIDIR : SNF_ATTR_OUTPUT;
  if (c->auto_pin_name[0] != '\0' && sn_add_symbol_info_to_node(pin_node, entry(resource).rdf_id, 0, 0, 0))
    sn_mark_node(pin_node, SNF_NODE_OUTPUT, attribute);
  c = sn_rdf(resource);
  if (c->pin_id != 0 && sn_add_symbol_info_to_node(pin_node, c->pin_id, 0, 0, c->pin_sfx))
    sn_mark_node(pin_node, SNF_NODE_OUTPUT, attribute);
  const std::uint32_t receiving = first ? bus + 1 : sn_new_node();
  const snf_node* p = sna_map_node(pin_node, sn_snf_handle);
  if (p != nullptr && p->node_type == SNF_NODE_OUTPUT) {
    // Name and net are copied out before the next mapping call, so p is not used after it.
    const std::uint32_t name = p->first_name;
    const std::uint16_t net = p->net_id;
    if (snf_node* r = sna_map_node(receiving, sn_snf_handle); r != nullptr) {
      r->first_name = name;
      r->net_id = net;
    }
    sn_mark_node(receiving, SNF_NODE_INPUT, bidir ? SNF_ATTR_BIDIR : SNF_ATTR_NONE);
  }
  if (snf_node* r = sna_map_node(receiving, sn_snf_handle); r != nullptr) r->device = 0;
  return receiving;
}

std::uint32_t sn_create_tri_state(int resource) {
  const std::uint32_t tri = sn_new_device(SNF_TRI, 4, 5);
  sn_add_internal_nodes(tri, 3, 4);
  const db_rdf* c = sn_rdf(resource);
  std::int32_t d = sn_tm(resource, SN_W(TTRI));
  if (entry(resource).kind == SN_PIN_REGISTER && (c->rdf_bits & RDFSYN) == 0) d += sn_tm(resource, SN_W(TACOP));
  const std::int32_t txz = sn_tm(resource, SN_W(TTXZ)), tzx = sn_tm(resource, SN_W(TTZX));
  // The smallest of the three delays goes in slot 3 and the others hold only the excess, so no
  // difference is negative. With d = 5, TTXZ = 7 and TTZX = 6, slot 3 gets 5 and slots 0 to 2 get
  // 0, 2 and 1.
  std::int32_t m = std::min(txz, tzx);
  if (d < m) m = d;
  sn_set_delay(tri, 3, m);
  sn_set_delay(tri, 0, d - m);
  sn_set_delay(tri, 1, txz - m);
  sn_set_delay(tri, 2, tzx - m);
  // Slow slew lengthens the common part and so adds to all three paths alike.
  if (c->mode_bits & DB_RDF_SLOW_SLEW) sn_set_delay(tri, 3, m + sn_tm(resource, SN_W(TSRA)));
  return tri;
}

// Connects the tri-states that sn_generate_outputs_bidirs built, which must have run first. Here p
// steps through the wired-AND pins 2, 4, 6 in time with the drivers, so the first call for a bus
// has to start at the cell the bus was generated from.
std::uint32_t sn_trace_tri_state(int resource) {
  const std::uint32_t bus = entry(resource).pad_feedback;
  const std::uint32_t wand = bus != 0 ? sn_driver_of(bus) : 0;
  if (wand == 0) {
    sn_internal_error(SN_I_NO_BUS, sn_call_string("sn_trace_tri_state(%d)", resource));
    return bus;
  }
  std::uint32_t p = 2;
  bool stop = false;
  walk_ring(entry(resource).rdf_id, false, [&](std::int32_t c) {
    if (stop) return false;
    if (!is_driver(c)) return true;
    const int q = resource_of(c);
    if (q < 0) return true;
    const std::uint32_t tri = sn_driver_of(sn_get_pin(wand, p));
    // An enable pin already set means that an earlier call did this bus, so the walk stops instead
    // of tracing the logic twice.
    if (sn_get_pin(tri, 2) != 0) {
      stop = true;
      return true;
    }
    const std::uint32_t oe = sn_trace_secondary_input(q, 10, 2);
    std::uint32_t data = 0;
    switch (entry(q).kind) {
      case SN_PIN_COMB: data = sn_trace_flow_through_register(q); break;
      case SN_PIN_REGISTER: data = sn_trace_buried_register(q, 1); break;
      case SN_PIN_LATCH: data = sn_trace_buried_latch(q); break;
      case SN_MEMORY_SLICE: data = sn_trace_ram_slice(q); break;
      default: sn_internal_error(SN_I_DRIVER_KIND, sn_call_string("sn_trace_tri_state(%d)", q)); break;
    }
    // Each driver follows its own cell's open-drain setting.
    if (cell(c)->more_bits & DB_RDF_OPEN_DRAIN) {
      // Open drain puts the inverted data on the enable pin, so the buffer is enabled while data
      // is low.
      const std::uint32_t n = sn_one_input(SNF_NOT, data, 0);
      sn_set_pin(tri, 1, 2);
      sn_set_pin(tri, 2, n);
    } else {
      sn_set_pin(tri, 1, data);
      sn_set_pin(tri, 2, oe);
    }
    p += 2;
    return true;
  });
  return bus;
}

std::uint32_t sn_trace_dedicated_input(int resource) {
  // Later readers of the pin share the node kept in pad_feedback, so it is built and named once.
  if (entry(resource).pad_feedback != 0) return entry(resource).pad_feedback;
  std::uint32_t n = sn_trace_off_chip(resource);
  if (n == 0) {
    n = sn_new_node();
    if (name_pin_node(resource, n)) sn_mark_node(n, SNF_NODE_INOUT, SNF_ATTR_INPUT);
  }
  entry(resource).pad_feedback = n;
  return n;
}

std::uint32_t sn_trace_io_input(int resource) {
  if (entry(resource).pad_feedback != 0) return entry(resource).pad_feedback;
  const db_rdf* c = sn_rdf(resource);
  std::uint32_t n = 0;
  // Here the partner cell drives the same pad, so the input reads the partner's node; otherwise
  // the signal comes from another chip or from a new input node.
  if (c->dualio_id != 0 && (cell(c->dualio_id)->rdf_bits & kPeriph) == 0) {
    const int partner = resource_of(c->dualio_id);
    if (partner >= 0) n = sn_get_source(partner, entry(partner).kind);
  } else {
    n = sn_trace_off_chip(resource);
    if (n == 0) {
      n = sn_new_node();
      if (name_pin_node(resource, n)) sn_mark_node(n, SNF_NODE_INOUT, SNF_ATTR_INPUT);
    }
  }
  entry(resource).pad_feedback = n;
  return n;
}

// Looks for what feeds this pin on the other chips and gives 0 if there is nothing. A driver
// elsewhere comes first; failing that, the chips' input pins are joined. The first input traced
// builds the joined node, and the others pick it up from its pad_feedback.
std::uint32_t sn_trace_off_chip(int resource) {
  if (!sn_multi_chip_snf) return 0;
  std::int32_t s = entry(resource).rdf_id;
  if ((cell(s)->rdf_bits & RDFINP) && partner_in_io_cell(s)) s = cell(s)->dualio_id;
  std::int32_t found = 0;
  walk_ring(s, true, [&](std::int32_t c) {
    if (is_driver(c)) found = c;
    else if ((cell(c)->rdf_bits & RDFINP) && cell(c)->dualio_id != 0 && !partner_in_io_cell(c)) found = cell(c)->dualio_id;
    return found == 0;
  });
  std::uint32_t result = 0;
  bool inputs_seen = false;
  if (found == 0) {
    // The count starts at 1 for the cell itself, so it is above 1 only if the walk met another
    // input.
    int count = 1;
    walk_ring(s, true, [&](std::int32_t c) {
      const bool input = (cell(c)->rdf_bits & RDFINP) != 0;
      const bool io_pair = cell(c)->dualio_id != 0 && (cell(c)->rdf_bits & kPeriph);
      if (!input && !io_pair) return true;
      inputs_seen = true;
      ++count;
      const int r = resource_of(input ? c : cell(c)->dualio_id);
      if (r >= 0 && entry(r).pad_feedback != 0) {
        result = entry(r).pad_feedback;
        return false;
      }
      return true;
    });
    if (result == 0 && count > 1) result = sn_add_connected_inputs(resource, count);
  } else {
    const int r = resource_of(found);
    if (r >= 0) result = sn_get_source(r, entry(r).kind);
  }
  if (result != 0 && !inputs_seen) {
    const db_rdf* c = sn_rdf(resource);
    // A pin without a pin record whose automatic name equals the driver's, ignoring case, would
    // bring no new name, so the driver's node is used directly.
    if (found != 0 && c->pin_id == 0 && strcasecmp(c->auto_pin_name, cell(found)->auto_pin_name) == 0) return result;
    result = sn_add_buried_input_pin(resource, result);
  }
  return result;
}

std::uint32_t sn_add_connected_inputs(int resource, int count) {
  std::uint32_t wand = sn_new_device(SNF_WAND, 1, static_cast<std::uint32_t>(count + 1));
  const std::uint32_t joined = sn_new_node();
  std::int32_t s = entry(resource).rdf_id;
  if ((cell(s)->rdf_bits & RDFINP) && partner_in_io_cell(s)) s = cell(s)->dualio_id;
  std::vector<std::uint32_t> nodes;
  std::vector<bool> named;
  std::uint32_t p = 1;
  walk_ring(s, false, [&](std::int32_t c) {
    if (p > static_cast<std::uint32_t>(count)) return false;
    const std::uint32_t n = sn_new_node();
    sn_set_pin(wand, p++, n);
    const int r = resource_of(c);
    if (r >= 0 && name_pin_node(r, n)) sn_mark_node(n, SNF_NODE_INOUT, SNF_ATTR_INPUT);
    nodes.push_back(n);
    named.push_back(first_name_of(n) != 0);
    return true;
  });
  const auto named_count = static_cast<std::uint32_t>(std::count(named.begin(), named.end(), true));
  // Pin nodes without a name are dropped, and a smaller wired-AND replaces the first. With count 3
  // and two named nodes, the second has 3 pins: the joined node at 0 and the named ones at 1 and
  // 2.
  if (named_count < static_cast<std::uint32_t>(count)) {
    const std::uint32_t second = sn_new_device(SNF_WAND, 1, named_count + 1);
    std::uint32_t q = 1;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      if (named[k]) sn_set_pin(second, q++, nodes[k]);
      else sn_sna_error(sna_delete_node(nodes[k], sn_snf_handle));
    }
    sn_sna_error(sna_delete_device(wand, sn_snf_handle));
    wand = second;
  }
  // The joined node gets its driver only now, so that it points to the wired-AND that was kept.
  sn_drive(wand, joined);
  return joined;
}

// A delay device sits between source and a new node, so this chip's pin gets names of its own
// while those of source stay as they are.
std::uint32_t sn_add_buried_input_pin(int resource, std::uint32_t source) {
  const std::uint32_t n = sn_new_node();
  if (name_pin_node(resource, n)) sn_mark_node(n, SNF_NODE_OUTPUT, SNF_ATTR_INPUT);
  const std::uint32_t device = sn_new_device(SNF_DELAY, 1, 2);
  sn_drive(device, n);
  sn_set_pin(device, 1, source);
  return n;
}
