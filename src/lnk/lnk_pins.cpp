// The pin structures of the linked netlist.  A lone output or bidirectional
// pin is a pin node and its input half, driven by a wired-AND of the pin's
// source and the half.  A top-level pin that is a subdesign's pin takes that
// node under its own name.  A ring of connected pins becomes one group node,
// driven by a wired-AND of every member's input half and source, that
// absorbs the subdesign pins of the ring; every further member's pin node
// is fed from the group node.  Inputs tied to a built pin, or only to each
// other, get their nodes here too.

#include <algorithm>
#include <cstdlib>

#include "cmpw/cmp.h"
#include "lnk/lnk_internal.h"

namespace {

// Set in a member's database record when lnk_create_wand_pins builds that member an output node of
// its own, fed from the group node.
constexpr std::uint32_t kBuiltPinMark = 0x4;
// Most pins one device record takes, the output at pin 0 included, so a single wired-AND has at
// most kMaxPins - 1 inputs.
constexpr std::uint32_t kMaxPins = SNA_MAX_DEVICE_WORDS - 4;

lnk_pin_entry& entry(int i) { return lnk_pin_table[i]; }

std::int32_t pin_source(std::int32_t pin) { return *db_source(db_ptr(pin), 0); }

// Node 0 stands for "no node" and is answered here, without asking the netlist.
bool has_half(std::uint32_t node) { return node != 0 && lnk_output_pin_has_input_pin(node, lnk_linked_handle); }

bool top_output_or_bidir(const lnk_pin_entry& e) {
  if (e.db_id == 0) return false;
  const std::int32_t type = db_ptr(e.db_id)->type;
  return type == DBRT_OUTPUT || type == DBRT_BIDIR;
}

bool top_input(const lnk_pin_entry& e) { return e.db_id != 0 && db_ptr(e.db_id)->type == DBRT_INPUT; }

// The entries of the ring of e0, e0 first.
std::vector<int> ring_from(int e0) {
  std::vector<int> ring;
  int k = e0;
  // The step limit ends the walk even when the next links never lead back to e0. A pin that is
  // linked only to itself gives a ring of one.
  for (int steps = 0; steps <= lnk_pin_count; ++steps) {
    ring.push_back(k);
    k = entry(k).next;
    if (k == e0) break;
  }
  return ring;
}

// A wired-AND (a tree of them when too wide for one record) driving node
// from the inputs; the device driving node.
std::uint32_t wand_onto(std::uint32_t node, std::vector<std::uint32_t> inputs) {
  // Each pass replaces the inputs by the outputs of partial wired-ANDs until they fit one record.
  // Were kMaxPins 5, nine inputs would split into 4, 4 and 1, and the last device would read three
  // new nodes. A partial wired-AND has at most kMaxPins - 1 inputs, so the inner call never splits
  // again. The vector is passed by value, so the caller's list stays whole.
  while (inputs.size() + 1 > kMaxPins) {
    std::vector<std::uint32_t> level;
    for (std::size_t k = 0; k < inputs.size(); k += kMaxPins - 1) {
      const std::size_t end = std::min(inputs.size(), k + kMaxPins - 1);
      const std::uint32_t out = lnk_new_node();
      wand_onto(out, std::vector<std::uint32_t>(inputs.begin() + static_cast<long>(k), inputs.begin() + static_cast<long>(end)));
      level.push_back(out);
    }
    inputs.swap(level);
  }
  const std::uint32_t w = lnk_new_device(SNF_WAND, static_cast<std::uint32_t>(inputs.size() + 1));
  lnk_drive(w, node);
  for (std::size_t k = 0; k < inputs.size(); ++k) lnk_set_pin(w, static_cast<std::uint32_t>(k + 1), inputs[k]);
  return w;
}

// The linked node of a pin's source, traced with its inputs.
std::uint32_t traced_source(std::int32_t pin) {
  const std::int32_t source = pin_source(pin);
  if (source > 0)
    lnk_trace_record(source, 1);
  else
    lnk_trace_source(source);
  return lnk_node_id;
}

// Both nodes then share one chain of name records; the records themselves are not changed and keep
// the node they name.
void copy_first_name(std::uint32_t from, std::uint32_t to) {
  const snf_node* f = lnk_node(from);
  snf_node* t = lnk_node(to);
  if (f != nullptr && t != nullptr) {
    t->first_name = f->first_name;
    t->net_id = f->net_id;
  }
}

}  // namespace

// Does nothing for a pin whose id field is already set. Otherwise the new pin node is left in the
// id field and in lnk_node_id.
void lnk_create_output_or_bidir(std::int32_t pin, int output) {
  std::int32_t& rdf = *lnk_rdf_id_field(pin);
  if (rdf != 0) return;
  const std::uint32_t p = lnk_new_node();
  lnk_set_node_kind(p, SNF_NODE_OUTPUT, output ? SNF_ATTR_OUTPUT : SNF_ATTR_BIDIR);
  lnk_add_symbol_to_node(p, pin);
  *lnk_rdf_id_field(pin) = static_cast<std::int32_t>(p);
  // The half must be the node created right after the pin node: the rest of the linker code here
  // finds it as p + 1.
  const std::uint32_t m = lnk_new_node();
  lnk_set_node_kind(m, SNF_NODE_INPUT, output ? SNF_ATTR_NONE : SNF_ATTR_BIDIR);
  copy_first_name(p, m);
  const std::uint32_t w = lnk_new_device(SNF_WAND, 3);
  lnk_drive(w, p);
  lnk_set_pin(w, 2, m);
  // The pin's id field is already set here, so a trace that leads back to this pin returns at the
  // first test instead of building it twice. The traced node comes back in lnk_node_id, which is
  // why it is read at once and set to p afterwards.
  lnk_trace_source(pin_source(pin));
  lnk_set_pin(w, 1, lnk_node_id);
  lnk_node_id = p;
}

// With use_node the given node itself becomes the pin; without it a new node is wired from the
// given one and always gets a half. When use_node and want_half are both set, node must be the
// newest node of the netlist, or its half would not land at node + 1.
void lnk_create_input_output_node(std::int32_t pin, std::uint32_t node, int use_node, int want_half) {
  const int e = lnk_search_pin_table_for_db_id(pin);
  const bool bidir = e >= 0 && entry(e).type == DBRT_BIDIR;
  std::uint32_t p = node;
  if (!use_node) {
    p = lnk_new_node();
    const std::uint32_t wire = lnk_new_device(SNF_WIRE, 2);
    lnk_drive(wire, p);
    lnk_set_pin(wire, 1, node);
  }
  // The symbol goes on before the half is made, since the half copies the pin node's first name.
  lnk_add_symbol_to_node(p, pin);
  if (!use_node || want_half) {
    const std::uint32_t m = lnk_new_node();
    copy_first_name(p, m);
    if (const snf_node* pn = lnk_node(p); pn != nullptr)
      if (snf_node* mn = lnk_node(m); mn != nullptr) {
        mn->line = pn->line;
        mn->column = pn->column;
      }
    lnk_set_node_kind(m, SNF_NODE_INPUT, bidir ? SNF_ATTR_BIDIR : SNF_ATTR_NONE);
    // The half directly follows the pin node, so m - 1 is the pin node; callers take the pin from
    // lnk_node_id and the half from lnk_node_id + 1.
    lnk_node_id = m - 1;
  }
  lnk_set_node_kind(p, SNF_NODE_OUTPUT, bidir ? SNF_ATTR_BIDIR : SNF_ATTR_OUTPUT);
}

// Lets a top-level pin take over a subdesign's pin node under its own name. The pin must have a
// name and its source must be a named port; otherwise an internal error is reported and nothing
// changes.
void lnk_promote_pin(std::int32_t pin, std::uint32_t node) {
  const std::string name = lnk_db_string(pin, db_rec<db_pin>(pin)->n.symbol);
  const std::int32_t source = std::abs(pin_source(pin));
  const bool port = db_is_valid_record(source) && lnk_is_port_record(source) &&
                    !lnk_db_string(source, db_rec<db_port>(source)->port_name).empty();
  if (name.empty() || !port) {
    LNK_IMPOSSIBLE();
    return;
  }
  const bool half = has_half(node);
  std::uint32_t offset = 0;
  if (sna_add_symbol(name.c_str(), &offset, lnk_linked_handle) == SNA_OK)
    sna_add_default_name(node, 0, offset, lnk_linked_handle);
  *lnk_rdf_id_field(pin) = static_cast<std::int32_t>(node);
  // Adding the name may change the node's first name, so the half's copy is renewed.
  if (half) copy_first_name(node, node + 1);
}

// Appends the names of one node to those of another and points the moved records at their new
// node. The two nodes must differ, or the chain would close on itself and the last loop would not
// end. The source node keeps its first name, so callers delete it afterwards.
void lnk_transfer_symbols(std::uint32_t from, std::uint32_t to) {
  snf_node* f = lnk_node(from);
  snf_node* t = lnk_node(to);
  if (f == nullptr || t == nullptr || f->first_name == 0) return;
  // Joining at the tail leaves an existing first name of the target in place, and with it the copy
  // held by the target's half.
  std::uint32_t last = 0;
  for (std::uint32_t name = t->first_name; name != 0; name = sna_map_name(name, lnk_linked_handle)->next) last = name;
  if (last == 0)
    t->first_name = f->first_name;
  else
    sna_map_name(last, lnk_linked_handle)->next = f->first_name;
  for (std::uint32_t name = f->first_name; name != 0; name = sna_map_name(name, lnk_linked_handle)->next)
    sna_map_name(name, lnk_linked_handle)->node = to;
}

// Builds the group once per ring: lnk_get_wand_pin_count stores the group node in the id field of
// each output or bidirectional member, so a later call for any of them returns it at the first
// test.
void lnk_create_connected_pin_group(std::int32_t pin) {
  std::int32_t& rdf = *lnk_rdf_id_field(pin);
  if (rdf != 0) {
    lnk_node_id = static_cast<std::uint32_t>(rdf);
    return;
  }
  const std::uint32_t g = lnk_new_node();
  *lnk_rdf_id_field(pin) = static_cast<std::int32_t>(g);
  const int e0 = lnk_search_pin_table_for_db_id(pin);
  if (e0 < 0) return;
  // Readers move to the group node before lnk_create_wand_pins deletes the subdesign node they
  // read.
  if (entry(e0).snf_id != 0) lnk_renumber_fanout_list(entry(e0).snf_id, g);
  int half = 0;
  // lnk_get_wand_pin_count takes the group node from lnk_node_id, so this must come before the
  // call.
  lnk_node_id = g;
  const std::uint32_t count = lnk_get_wand_pin_count(pin, &half);
  lnk_create_input_output_node(pin, g, 1, half);
  // One slot for each wired-AND pin but the output. Two connected top-level outputs A and B count
  // 1 + 2 + 2 = 5, so four slots: A's half, A's source, B's half, B's source. lnk_create_wand_pins
  // leaves both sources 0 and lnk_trace_wand_inputs fills them.
  std::vector<std::uint32_t> inputs(count > 0 ? count - 1 : 0, 0);
  lnk_create_wand_pins(pin, g, inputs);
  lnk_trace_wand_inputs(pin, inputs);
  lnk_assign_feedback_ids(pin, g);
  // Members can share a source, which would then be an input twice.
  lnk_remove_duplicate_inputs(wand_onto(g, inputs));
  // Every reader of a subdesign pin the group absorbed reads the group node.
  for (std::uint32_t input : inputs)
    if (input != 0 && sna_output_or_bidir_pin(input, lnk_linked_handle)) lnk_renumber_fanout_list(input, g);
  lnk_node_id = g;
}

// Also stores the group node in the members' id fields. The half is asked for only if the first
// member counted has one.
std::uint32_t lnk_get_wand_pin_count(std::int32_t pin, int* has_half_out) {
  *has_half_out = 0;
  std::uint32_t count = 1;
  bool first = true;
  const std::uint32_t group = lnk_node_id;
  for (int k : ring_from(lnk_search_pin_table_for_db_id(pin))) {
    const lnk_pin_entry& e = entry(k);
    if (e.db_id == 0 && e.snf_id != 0 && sna_output_or_bidir_pin(e.snf_id, lnk_linked_handle)) {
      const bool half = has_half(e.snf_id);
      count += half ? 2 : 1;
      if (first && half) *has_half_out = 1;
      first = false;
    } else if (top_output_or_bidir(e)) {
      count += 2;
      *lnk_rdf_id_field(e.db_id) = static_cast<std::int32_t>(group);
      if (first) *has_half_out = 1;
      first = false;
    }
  }
  return count;
}

// Fills the slots in ring order, a member's half before its source; a 0 is a source that is still
// to be traced. Devices and nodes the group replaces are deleted on the way.
void lnk_create_wand_pins(std::int32_t pin, std::uint32_t group_node, std::vector<std::uint32_t>& inputs) {
  std::size_t k = 0;
  auto put = [&](std::uint32_t node) {
    if (k < inputs.size()) inputs[k] = node;
    ++k;
  };
  const int e0 = lnk_search_pin_table_for_db_id(pin);
  if (has_half(group_node)) put(group_node + 1);
  if (const std::uint32_t h = entry(e0).snf_id; h != 0) {
    std::uint32_t d = lnk_driver_of(h);
    std::uint32_t s = 0;
    // A driver that is not a wired-AND has the pin's source on its pin 1. The source is read
    // before the device goes, and the entry's wand_id then names the wired-AND to delete.
    if (d != 0 && lnk_device_type(d) != SNF_WAND) {
      s = lnk_get_pin(d, 1);
      lnk_delete_device(d);
      d = entry(e0).wand_id;
    }
    if (d != 0) lnk_delete_device(d);
    lnk_transfer_symbols(h, group_node);
    if (has_half(h)) {
      lnk_delete_node(h);
      lnk_delete_node(h + 1);
      put(lnk_find_wand_input(d, h + 1));
    } else {
      lnk_delete_node(h);
      put(s);
    }
  } else {
    put(0);
  }
  for (int o : ring_from(e0)) {
    if (o == e0) continue;
    const lnk_pin_entry& e = entry(o);
    const std::uint32_t t = e.snf_id;
    const std::uint32_t u = t != 0 ? lnk_driver_of(t) : 0;
    // A member driven by a wired-AND keeps its node, now wired from the group, while its half and
    // source move to the group. With node 40 driven from 41 (its half) and 17, the slots get 41
    // and 17.
    if (t != 0 && u != 0 && lnk_device_type(u) == SNF_WAND) {
      const std::uint32_t wire = lnk_new_device(SNF_WIRE, 2);
      lnk_drive(wire, t);
      lnk_set_pin(wire, 1, group_node);
      if (has_half(t)) {
        put(t + 1);
        put(lnk_find_wand_input(u, t + 1));
      }
      // Only now, as the source was still to be found among its pins.
      lnk_delete_device(u);
      if (e.db_id != 0) lnk_promote_pin(e.db_id, t);
    } else if (t != 0) {
      if (e.db_id != 0) {
        db_ptr(e.db_id)->flags |= kBuiltPinMark;
        lnk_create_input_output_node(e.db_id, group_node, 0, 0);
        put(lnk_node_id + 1);
        lnk_transfer_symbols(t, lnk_node_id);
        lnk_delete_node(t);
      }
      // The source is read before the driver is deleted or, for a pure subdesign pin, turned round
      // to feed the pin from the group node.
      put(u != 0 ? lnk_get_pin(u, 1) : 0);
      if (e.db_id != 0)
        lnk_delete_device(u);
      else
        lnk_set_pin(u, 1, group_node);
      if (e.wand_id != 0) lnk_delete_device(e.wand_id);
    } else if (top_output_or_bidir(e)) {
      db_ptr(e.db_id)->flags |= kBuiltPinMark;
      lnk_create_input_output_node(e.db_id, group_node, 0, 0);
      put(lnk_node_id + 1);
      put(0);
    }
  }
}

// Relies on a source standing directly after its half. The last pin is not compared, having no pin
// after it.
std::uint32_t lnk_find_wand_input(std::uint32_t device, std::uint32_t node) {
  const std::uint32_t pins = lnk_pin_count_of(device);
  for (std::uint32_t k = 1; k + 1 < pins; ++k)
    if (lnk_get_pin(device, k) == node) return lnk_get_pin(device, k + 1);
  LNK_IMPOSSIBLE();
  return 0;
}

// Walks the ring in the same order as lnk_create_wand_pins, so that k stays in step with the
// slots: it passes a half, then a source already known, and traces only a top-level output or
// bidirectional pin whose slot is 0.
void lnk_trace_wand_inputs(std::int32_t pin, std::vector<std::uint32_t>& inputs) {
  std::size_t k = 0;
  auto is_half = [&](std::uint32_t node) {
    const snf_node* n = lnk_node(node);
    return n != nullptr && n->node_type == SNF_NODE_INPUT;
  };
  for (int o : ring_from(lnk_search_pin_table_for_db_id(pin))) {
    const lnk_pin_entry& e = entry(o);
    if (k < inputs.size() && is_half(inputs[k])) ++k;
    if (k < inputs.size() && inputs[k] != 0) {
      ++k;
    } else if (top_output_or_bidir(e)) {
      const std::uint32_t node = traced_source(e.db_id);
      if (node == 0) LNK_IMPOSSIBLE();
      if (k < inputs.size()) inputs[k] = node;
      ++k;
    } else if (!top_input(e) && k < inputs.size()) {
      LNK_IMPOSSIBLE();
    }
  }
}

// Runs after the sources were traced, and points their id fields at the group node so that later
// lookups there find the group instead of the bare source.
void lnk_assign_feedback_ids(std::int32_t pin, std::uint32_t group_node) {
  for (int o : ring_from(lnk_search_pin_table_for_db_id(pin))) {
    lnk_pin_entry& e = entry(o);
    if (top_output_or_bidir(e)) {
      const std::int32_t s = std::abs(pin_source(e.db_id));
      if (s > 23 && db_is_valid_record(s)) {
        const std::int32_t type = db_ptr(s)->type;
        if (type == DBRT_INPUT || (db_record_info_array[type].flags & DB_PRIMITIVE) != 0 || lnk_is_port_record(s))
          *lnk_rdf_id_field(s) = static_cast<std::int32_t>(group_node);
        else
          LNK_IMPOSSIBLE();
      }
    }
    // The half has a table entry of its own, found by its node number, and is marked along with
    // the ring.
    if (e.snf_id != 0 && has_half(e.snf_id))
      if (const int half = lnk_search_pin_table_for_snf_id(e.snf_id + 1); half >= 0) entry(half).marked = 1;
  }
  for (int o : ring_from(lnk_search_pin_table_for_db_id(pin))) entry(o).marked = 1;
}

// Returns 1 when the device was replaced, after which its old number must not be used. Inputs 51,
// 17, 52, 17 become a new device with 51, 17, 52. Pins of 0 do not count as duplicates, but are
// dropped when a replacement is built.
int lnk_remove_duplicate_inputs(std::uint32_t device) {
  const std::uint32_t n = lnk_pin_count_of(device);
  if (n < 3) return 0;
  std::vector<std::uint32_t> pins(n);
  for (std::uint32_t k = 0; k < n; ++k) pins[k] = lnk_get_pin(device, k);
  bool removed = false;
  for (std::uint32_t i = 1; i + 1 < n; ++i)
    for (std::uint32_t j = i + 1; j < n; ++j)
      if (pins[i] != 0 && pins[j] == pins[i]) {
        pins[j] = 0;
        removed = true;
      }
  if (!removed) return 0;
  std::vector<std::uint32_t> kept;
  for (std::uint32_t k = 1; k < n; ++k)
    if (pins[k] != 0) kept.push_back(pins[k]);
  const std::uint32_t fresh = lnk_new_device(SNF_WAND, static_cast<std::uint32_t>(kept.size() + 1));
  lnk_drive(fresh, pins[0]);
  for (std::size_t k = 0; k < kept.size(); ++k) lnk_set_pin(fresh, static_cast<std::uint32_t>(k + 1), kept[k]);
  lnk_delete_device(device);
  return 1;
}

// Joins a bidirectional pin to the wired-AND driving node. If that has inputs 12 and 14 and the
// pin becomes 60 with half 61, node is then driven from 12, 14 and 61, and 60 is wired from node.
void lnk_add_bidir_to_wand(std::int32_t pin, std::uint32_t node) {
  if (*lnk_rdf_id_field(pin) != 0) return;
  const std::uint32_t d = lnk_driver_of(node);
  lnk_create_output_or_bidir(pin, 0);
  const std::uint32_t p = static_cast<std::uint32_t>(*lnk_rdf_id_field(pin));
  const std::uint32_t m = p + 1;
  // Both old drivers are looked up before new devices drive these nodes, and deleted once their
  // inputs are no longer needed.
  const std::uint32_t own = lnk_driver_of(p);
  std::vector<std::uint32_t> inputs;
  for (std::uint32_t k = 1; k < lnk_pin_count_of(d); ++k) inputs.push_back(lnk_get_pin(d, k));
  inputs.push_back(m);
  wand_onto(node, inputs);
  const std::uint32_t wire = lnk_new_device(SNF_WIRE, 2);
  lnk_drive(wire, p);
  lnk_set_pin(wire, 1, node);
  lnk_delete_device(d);
  lnk_delete_device(own);
}

std::uint32_t lnk_check_for_connected_inputs(int e0) {
  std::vector<int> inputs;
  for (int o : ring_from(e0))
    if (top_input(entry(o))) inputs.push_back(o);
  // A single input is connected to no other input, so no group node is made.
  if (inputs.size() < 2) return 0;
  const std::uint32_t g = lnk_new_node();
  std::vector<std::uint32_t> nodes;
  // Each input's id field gets the common node, not its own, so a later lookup for any input of
  // the ring finds the same group.
  for (int o : inputs) {
    *lnk_rdf_id_field(entry(o).db_id) = static_cast<std::int32_t>(g);
    const std::uint32_t node = lnk_new_node();
    lnk_add_symbol_to_node(node, entry(o).db_id);
    lnk_set_node_kind(node, SNF_NODE_INOUT, SNF_ATTR_INPUT);
    nodes.push_back(node);
  }
  wand_onto(g, nodes);
  return g;
}

// Gives a pin that is fed from outside the chip an output node, delayed from what drives it: its
// own built node, else that of the first built output or bidirectional member of its ring, else
// the group of its connected inputs. With none of these, lnk_node_id is left as it was.
void lnk_trace_off_chip(std::int32_t pin) {
  std::uint32_t b = static_cast<std::uint32_t>(*lnk_rdf_id_field(pin));
  const int e0 = lnk_search_pin_table_for_db_id(pin);
  if (b == 0 && e0 >= 0) {
    for (int o : ring_from(e0)) {
      if (top_output_or_bidir(entry(o))) b = static_cast<std::uint32_t>(*lnk_rdf_id_field(entry(o).db_id));
      if (b != 0) break;
    }
    if (b == 0) b = lnk_check_for_connected_inputs(e0);
  }
  if (b == 0) return;
  const std::uint32_t node = lnk_new_node();
  lnk_set_node_kind(node, SNF_NODE_OUTPUT, SNF_ATTR_INPUT);
  lnk_add_symbol_to_node(node, pin);
  const std::uint32_t delay = lnk_new_device(SNF_DELAY, 2);
  lnk_drive(delay, node);
  lnk_set_pin(delay, 1, b);
  lnk_node_id = node;
}
