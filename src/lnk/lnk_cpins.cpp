// The pin table of the linker: every top-level pin and every subdesign pin
// node has one entry; pins that are one net (a connected-pins assignment,
// bidirectional pins on one source, the pins of a subdesign's own
// wired-AND, a top-level pin on a subdesign output) form a ring.  The
// fan-out lists of subdesign output pins let the readers of a pin absorbed
// into a group be rewired to the group node.  From the table the pin
// structures are made (lnk_pins.cpp).

#include <algorithm>
#include <cstdlib>

#include "cmpw/cmp.h"
#include "lnk/lnk_internal.h"

// Fills an open-addressed table with the top-level and subdesign pins and links the entries of one
// net through their next fields. lnk_create_output_structures drives it: list the pin nodes, size
// and fill the table, build the fan-out lists, merge top-level pins with the subdesign pins that
// feed them, then make the structures. The steps share the table, its size, the fan-out pool and
// lnk_linked_pins, and their order is fixed, as merging needs the finished rings and making needs
// the merged entries. The rdf_id field of pin records serves first as a mark and later as a linked
// node id.
lnk_pin_entry* lnk_pin_table = nullptr;
std::int32_t lnk_pin_count = 0;
// The fan-out lists share this pool. Their links are positions plus one, so 0 ends a list, and the
// heads live in the nodes' own data words.
std::vector<lnk_snf_id_node> lnk_fanout_pool;
lnk_pin_list lnk_linked_pins;

namespace {

constexpr std::uint32_t kBuiltPinMark = 0x4;

bool is_empty(const lnk_pin_entry& e) { return e.db_id == 0 && e.snf_id == 0; }

lnk_pin_entry& entry(int i) { return lnk_pin_table[i]; }

std::int32_t pin_source(std::int32_t pin) { return *db_source(db_ptr(pin), 0); }

bool valid_id(std::int32_t id) { return id >= DB_FIRST_ID && db_is_valid_record(id); }

bool output_or_bidir(std::uint32_t node) { return node != 0 && sna_output_or_bidir_pin(node, lnk_linked_handle); }

bool input_pin(std::uint32_t node) { return node != 0 && sna_input_pin(node, lnk_linked_handle); }

bool is_primitive(std::int32_t id) { return (db_record_info_array[db_ptr(id)->type].flags & DB_PRIMITIVE) != 0; }

std::uint32_t* fanout_head(std::uint32_t node) {
  return static_cast<std::uint32_t*>(sna_get_node_data(node, lnk_linked_handle));
}

// The entry of a key when the table holds it; -1 otherwise.
int held_db(std::int32_t db_id) {
  const int k = lnk_database_pin_index(db_id);
  return k >= 0 && entry(k).db_id == std::abs(db_id) ? k : -1;
}

int held_snf(std::uint32_t node) {
  const int k = lnk_snf_pin_index(node);
  return k >= 0 && entry(k).snf_id == node ? k : -1;
}

int alone(int i) { return entry(i).next == i; }

// True when the instances' device stamps describe every device of the
// linked netlist from lnk_linked_pins.device_begin on.
bool devices_stamped() {
  const lnk_pin_list& list = lnk_linked_pins;
  return list.device_end == lnk_linked_header()->device_count && list.device_begin <= list.device_end &&
         list.device_begin >= 1;
}

// The linked id of a subdesign device or node of an instance.
std::uint32_t linked_device(const lnk_subnet_entry& e, std::uint32_t device) { return device + e.device_base - 1; }
// Nodes 0 to 2 keep their numbers in the linked netlist, and the rest are moved so that node 3
// lands on node_base. With node_base 50, node 7 becomes 54.
std::uint32_t linked_node(const lnk_subnet_entry& e, std::uint32_t node) {
  return node < 3 ? node : node + e.node_base - 3;
}

void link_wand_pins(std::uint32_t d) {
  if (const snf_device* device = lnk_device(d); device != nullptr && device->type == SNF_WAND && device->pin_count() > 3)
    lnk_link_connected_snf_pins(d);
}

// Every wired-AND of more than three pins has its input pins joined to its
// output's ring, in device order.
void link_wands() {
  const std::uint32_t devices = lnk_linked_header()->device_count;
  if (!devices_stamped()) {
    for (std::uint32_t d = 1; d < devices; ++d) link_wand_pins(d);
    return;
  }
  for (std::uint32_t d = 1; d < lnk_linked_pins.device_begin; ++d) link_wand_pins(d);
  for (int i = 0; i < lnk_subnet_count; ++i) {
    const lnk_subnet_entry& e = lnk_subnets[static_cast<std::size_t>(i)];
    // The stamped wands are linked without the pin count test, so the stamp must name just the
    // wired-ANDs of more than three pins.
    if (e.devices)
      for (std::uint32_t w : e.devices->wands) lnk_link_connected_snf_pins(linked_device(e, w));
  }
}

int predecessor(int i) {
  // Rings are singly linked, so finding the entry before i takes a walk. The step limit ends it on
  // a ring that never returns to i.
  int k = i;
  for (int steps = 0; steps <= lnk_pin_count; ++steps) {
    if (entry(k).next == i) return k;
    k = entry(k).next;
  }
  return i;
}

// Probes from the home slot of key for the entry whose field holds it or
// the first empty one; -1 after I/79/17.
template <class Field>
int probe(std::uint32_t key, Field field) {
  if (lnk_pin_count > 0 && lnk_pin_table != nullptr) {
    // Linear probing with wrap-around: in a table of 10, key 27 starts at slot 7 and goes on to 8,
    // 9 and 0. Entries of the other kind hold 0 in the compared field and are passed over, so a
    // key must not be 0 itself.
    int k = static_cast<int>(key % static_cast<std::uint32_t>(lnk_pin_count));
    for (int probes = 0; probes <= lnk_pin_count; ++probes) {
      if (field(entry(k)) == key || is_empty(entry(k))) return k;
      k = k + 1 == lnk_pin_count ? 0 : k + 1;
    }
  }
  LNK_IMPOSSIBLE();
  return -1;
}

}  // namespace

// A pin that drives and is also read takes two neighbouring nodes, the second an input node under
// the same nonzero name. The bounds test comes first because node + 1 must exist before it is
// mapped.
int lnk_output_pin_has_input_pin(std::uint32_t node, sna_handle handle) {
  if (node + 1 >= sna_get_node_count(handle)) return 0;
  const snf_node* n = sna_map_node(node, handle);
  const snf_node* half = sna_map_node(node + 1, handle);
  return n != nullptr && half != nullptr && half->node_type == SNF_NODE_INPUT && n->first_name != 0 &&
                 half->first_name == n->first_name
             ? 1
             : 0;
}

std::vector<lnk_pin_node> lnk_list_pin_nodes(sna_handle handle, std::uint32_t first, std::uint32_t end) {
  std::vector<lnk_pin_node> pins;
  end = std::min(end, sna_get_node_count(handle));
  for (std::uint32_t n = std::max(first, 1u); n < end; ++n) {
    // The clock is read every 64 nodes: a node takes far less than a tick.
    if ((n & 63) == 0) mdp_AdvanceClock();
    // Input is asked first, so a node is listed at most once. The ascending order puts an output
    // pin just before its input half, which lnk_read_connected_pins relies on to skip the half.
    if (sna_input_pin(n, handle))
      pins.push_back({n, true});
    else if (sna_output_or_bidir_pin(n, handle))
      pins.push_back({n, false});
  }
  return pins;
}

std::vector<lnk_pin_node> lnk_linked_pin_nodes() {
  const lnk_pin_list& list = lnk_linked_pins;
  const std::uint32_t nodes = lnk_linked_header()->node_count;
  // Nodes that no instance brought (or a list that lost count) are asked.
  if (list.end != nodes || list.begin > list.end) return lnk_list_pin_nodes(lnk_linked_handle, 0, nodes);
  std::vector<lnk_pin_node> pins = lnk_list_pin_nodes(lnk_linked_handle, 0, list.begin);
  pins.insert(pins.end(), list.pins.begin(), list.pins.end());
  return pins;
}

int lnk_create_output_structures() {
  mdp_AdvanceClock();
  const std::vector<lnk_pin_node> pins = lnk_linked_pin_nodes();
  lnk_pin_count = db_record_count(DBRT_INPUT) + db_record_count(DBRT_OUTPUT) + db_record_count(DBRT_BIDIR) +
                  lnk_count_snf_pins(pins);
  if (!lnk_read_connected_pins(pins)) return 0;
  if (!lnk_create_fanout_lists(pins)) return 0;
  // Merging comes after the rings are closed, since it chooses its case by whether an entry stands
  // alone.
  lnk_combine_snf_and_db_groups();
  lnk_gen_output_and_bidir_pins();
  return 1;
}

std::int32_t lnk_count_snf_pins(const std::vector<lnk_pin_node>& pins) {
  // Counted from node 2 on.
  return static_cast<std::int32_t>(
      std::count_if(pins.begin(), pins.end(), [](const lnk_pin_node& p) { return p.node >= 2; }));
}

// next points at the entry itself, so a cleared entry is a ring of one, and the final -1 means no
// source entry.
void lnk_clear_pin_entry(int i) { entry(i) = {0, 0, 0, i, 0, 0, -1}; }

int lnk_add_pin_to_table(std::int32_t db_id, std::uint32_t node) {
  const int k = db_id != 0 ? lnk_database_pin_index(db_id) : lnk_snf_pin_index(node);
  if (k < 0) return 0;
  std::int32_t type = 0;
  if (db_id != 0)
    type = db_ptr(db_id)->type;
  else
    type = sna_bidir_pin(node, lnk_linked_handle) ? DBRT_BIDIR : input_pin(node) ? DBRT_INPUT : DBRT_OUTPUT;
  // Writing the entry resets its ring, so a pin must be added before it is linked and not added
  // again afterwards.
  entry(k) = {type, std::abs(db_id), db_id != 0 ? 0 : node, k, 0, 0, -1};
  return 1;
}

int lnk_database_pin_index(std::int32_t db_id) {
  return probe(static_cast<std::uint32_t>(std::abs(db_id)),
               [](const lnk_pin_entry& e) { return static_cast<std::uint32_t>(e.db_id); });
}

int lnk_snf_pin_index(std::uint32_t node) {
  return probe(node, [](const lnk_pin_entry& e) { return e.snf_id; });
}

int lnk_search_pin_table_for_db_id(std::int32_t db_id) {
  for (int k = 0; k < lnk_pin_count; ++k)
    if (entry(k).db_id == db_id && db_id != 0 && entry(k).marked == 0) return k;
  return -1;
}

// A full scan and not a probe: lnk_combine_snf_and_db_groups clears entries and moves ids between
// slots, and a probe could then stop at a hole short of the entry.
int lnk_search_pin_table_for_snf_id(std::uint32_t node) {
  for (int k = 0; k < lnk_pin_count; ++k)
    if (entry(k).snf_id == node && node != 0 && entry(k).marked == 0) return k;
  return -1;
}

int lnk_pin_in_loop(int a, int b) {
  int k = a;
  for (int steps = 0; steps <= lnk_pin_count; ++steps) {
    if (k == b) return 1;
    k = entry(k).next;
    if (k == a) break;
  }
  return 0;
}

void lnk_link_pins(int a, int b) {
  if (a < 0 || b < 0 || lnk_pin_in_loop(a, b)) return;
  // Exchanging the links splices two separate rings: A-B and C become A-C-B. Within one ring the
  // same exchange would split it, hence the lnk_pin_in_loop test, while an index of -1 from a
  // failed lookup is dropped.
  std::swap(entry(a).next, entry(b).next);
}

void lnk_link_connected_db_pins(std::int32_t record) {
  const db_connected_pins* cp = db_rec<db_connected_pins>(record);
  const std::int32_t* member = db_tail<std::int32_t>(cp);
  const int first = cp->cnt > 0 ? held_db(member[0]) : -1;
  for (std::int32_t k = 1; k < cp->cnt; ++k) lnk_link_pins(first, held_db(member[k]));
}

void lnk_link_connected_snf_pins(std::uint32_t device) {
  const int out = held_snf(lnk_get_pin(device, 0));
  const std::uint32_t pins = lnk_pin_count_of(device);
  for (std::uint32_t k = 1; k < pins; ++k) {
    const std::uint32_t node = lnk_get_pin(device, k);
    if (!input_pin(node)) continue;
    int e = held_snf(node);
    // An input half has no entry of its own; if node 41 is the half of output pin 40, the entry to
    // join is that of 40.
    if (e < 0 && node > 1 && output_or_bidir(node - 1) && lnk_output_pin_has_input_pin(node - 1, lnk_linked_handle))
      e = held_snf(node - 1);
    if (out >= 0 && e >= 0) lnk_link_pins(out, e);
  }
}

int lnk_check_pin_source(int i) {
  const std::int32_t pin = entry(i).db_id;
  const std::int32_t src = std::abs(pin_source(pin));
  // A constant or missing source joins nothing.
  if (!valid_id(src) || lnk_is_port_record(src)) return 1;
  if (db_ptr(src)->type != DBRT_INPUT && !is_primitive(src)) {
    LNK_IMPOSSIBLE();
    return 0;
  }
  // The source's field remembers the first bidirectional pin found on it. If pins 12 and 15 both
  // hang on source 30, the first call stores 12 there and the second links the entry of 15 to that
  // of 12. The field must start at 0.
  std::int32_t& mark = *lnk_rdf_id_field(src);
  if (mark == 0)
    mark = pin;
  else
    lnk_link_pins(i, held_db(mark));
  return 1;
}

int lnk_read_connected_pins(const std::vector<lnk_pin_node>& pins) {
  lnk_pin_table = static_cast<lnk_pin_entry*>(lnk_alloc(sizeof(lnk_pin_entry) * static_cast<std::size_t>(lnk_pin_count)));
  if (lnk_pin_table == nullptr) return 0;
  for (int k = 0; k < lnk_pin_count; ++k) lnk_clear_pin_entry(k);
  for (std::int32_t type : {DBRT_INPUT, DBRT_OUTPUT, DBRT_BIDIR})
    for (std::int32_t id = DB_FIRST_ID; (id = db_find_next_record(id, type)) != 0;) {
      mdp_AdvanceClock();
      if (!lnk_add_pin_to_table(id, 0)) return 0;
    }
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_CONNECTED_PINS)) != 0;) lnk_link_connected_db_pins(id);
  // The input half of an output pin is the output pin's entry.
  std::uint32_t half = 0;
  for (std::size_t k = 0; k < pins.size(); ++k) {
    if ((k & 63) == 0) mdp_AdvanceClock();
    const lnk_pin_node& p = pins[k];
    if (p.node == half) continue;
    if (!lnk_add_pin_to_table(0, p.node)) return 0;
    if (!p.input && lnk_output_pin_has_input_pin(p.node, lnk_linked_handle)) half = p.node + 1;
  }
  link_wands();
  for (int k = 0; k < lnk_pin_count; ++k)
    if (entry(k).db_id != 0 && entry(k).type == DBRT_BIDIR && !lnk_check_pin_source(k)) return 0;
  // The marks must go, because lnk_connect_fanout_pins later reads the same field as a linked node
  // id.
  lnk_clear_rdf_id_fields();
  return 1;
}

void lnk_clear_rdf_id_fields() {
  for (std::int32_t id = db_next_record(DB_FIRST_ID); id != 0; id = db_next_record(id)) {
    const std::int32_t type = db_ptr(id)->type;
    if (type == DBRT_INPUT || type == DBRT_OUTPUT || type == DBRT_BIDIR || is_primitive(id)) *lnk_rdf_id_field(id) = 0;
  }
}

// --- Fan-out lists ---------------------------------------------------------------------------

int lnk_create_fanout_lists(const std::vector<lnk_pin_node>& pins) {
  lnk_fanout_pool.clear();
  // Which nodes are output or bidirectional pins, read for every device pin.
  std::vector<std::uint8_t> output(lnk_linked_header()->node_count, 0);
  for (const lnk_pin_node& p : pins) output[p.node] = p.input ? 0 : 1;
  const auto add = [&output](std::uint32_t d, std::uint32_t node) {
    const bool is_output = node < output.size() ? output[node] != 0 : output_or_bidir(node);
    std::uint32_t* head = is_output ? fanout_head(node) : nullptr;
    if (head == nullptr) return;
    // Each element is put in front of its list. The first one pushed has position 0 and next 0,
    // and the head becomes 1.
    lnk_fanout_pool.push_back({*head, d});
    *head = static_cast<std::uint32_t>(lnk_fanout_pool.size());
  };
  const auto add_device = [&add](std::uint32_t d) {
    // The device looked up once for all its pins (nothing here changes it).
    const snf_device* device = lnk_device(d);
    const std::uint32_t count = device != nullptr ? device->pin_count() : 0;
    for (std::uint32_t k = 1; k < count; ++k) add(d, device->pins()[k]);
  };
  const std::uint32_t devices = lnk_linked_header()->device_count;
  if (!devices_stamped()) {
    for (std::uint32_t d = 1; d < devices; ++d) add_device(d);
    return 1;
  }
  // The instances' devices in order, each through the pins its stamp names.
  for (std::uint32_t d = 1; d < lnk_linked_pins.device_begin; ++d) add_device(d);
  for (int i = 0; i < lnk_subnet_count; ++i) {
    const lnk_subnet_entry& e = lnk_subnets[static_cast<std::size_t>(i)];
    if (e.devices)
      for (const lnk_device_stamp::reader& r : e.devices->readers) add(linked_device(e, r.device), linked_node(e, r.node));
  }
  return 1;
}

void lnk_renumber_fanout_list(std::uint32_t node, std::uint32_t new_node) {
  std::uint32_t* head = node != 0 ? fanout_head(node) : nullptr;
  if (head == nullptr) return;
  for (std::uint32_t at = *head; at != 0;) {
    const lnk_snf_id_node& element = lnk_fanout_pool[at - 1];
    const std::uint32_t pins = lnk_pin_count_of(element.device);
    // Pin 0 is the device's output and stays as it is. The list is emptied afterwards, and its
    // readers are not added to the list of new_node.
    for (std::uint32_t k = 1; k < pins; ++k)
      if (lnk_get_pin(element.device, k) == node) lnk_set_pin(element.device, k, new_node);
    at = element.next;
  }
  *head = 0;
}

// Turns the readers of a group's input pins to its output node. A device that is itself in one of
// those lists has its own input pins rewired too, so the group device has to be newer than the
// lists.
void lnk_renumber_fanouts(std::uint32_t device) {
  const std::uint32_t out = lnk_get_pin(device, 0);
  const std::uint32_t pins = lnk_pin_count_of(device);
  for (std::uint32_t k = 1; k < pins; ++k) {
    const std::uint32_t node = lnk_get_pin(device, k);
    if (output_or_bidir(node)) lnk_renumber_fanout_list(node, out);
  }
}

void lnk_free_fanout_lists() {
  const snf_header* h = lnk_linked_header();
  for (std::uint32_t n = 1; h != nullptr && n < h->node_count && !lnk_fanout_pool.empty(); ++n)
    if (std::uint32_t* head = fanout_head(n); head != nullptr) *head = 0;
  lnk_fanout_pool.clear();
}

// --- Joining top-level pins to subdesign pins -------------------------------------------------------

void lnk_combine_snf_and_db_groups() {
  for (int i = 0; i < lnk_pin_count; ++i) {
    lnk_pin_entry& p = entry(i);
    if (p.db_id == 0 || p.type == DBRT_INPUT) continue;
    const std::int32_t src = pin_source(p.db_id);
    if (!valid_id(src) || !lnk_is_port_record(src)) continue;
    const std::uint32_t node = static_cast<std::uint32_t>(db_rec<db_port>(src)->n.rdf_id);
    const int e = node != 0 ? lnk_search_pin_table_for_snf_id(node) : -1;
    // The entry of a pin merged earlier in this loop can be found again as itself, and is then
    // left alone.
    if (e < 0 || e == i) continue;
    lnk_pin_entry& s = entry(e);
    if (s.db_id != 0) {
      // The subdesign pin already belongs to another top-level pin, and just one of them can hold
      // the node. A bidirectional pin is preferred: an output pin that came first hands the node
      // over and takes the newcomer as its source. In the other cases the newcomer takes the
      // holder as its source.
      if (s.type == DBRT_BIDIR || p.type != DBRT_BIDIR) {
        p.source = e;
      } else {
        s.source = i;
        p.snf_id = s.snf_id;
        s.snf_id = 0;
      }
    } else if (alone(e)) {
      p.snf_id = node;
      lnk_clear_pin_entry(e);
    } else if (alone(i)) {
      // The entry keeps the subdesign pin's type, so the type of the top-level pin has to be read
      // from its record later on.
      s.db_id = p.db_id;
      lnk_clear_pin_entry(i);
    } else {
      lnk_link_snf_and_db_groups(e, i);
    }
  }
}

void lnk_link_snf_and_db_groups(int snf_entry, int db_entry) {
  lnk_pin_entry& e = entry(snf_entry);
  lnk_pin_entry& i = entry(db_entry);
  i.snf_id = e.snf_id;
  const int before = predecessor(snf_entry);
  if (lnk_pin_in_loop(snf_entry, db_entry)) {
    entry(before).next = e.next;
  } else {
    // Takes the subdesign entry out and closes both rings into one. From S-X and D-Y, X is linked
    // to Y and D to X, which gives D-X-Y.
    entry(before).next = i.next;
    i.next = e.next;
  }
  lnk_clear_pin_entry(snf_entry);
}

// --- Making the structures -----------------------------------------------------------------------------

void lnk_gen_output_and_bidir_pins() {
  for (int k = 0; k < lnk_pin_count; ++k) {
    lnk_pin_entry& e = entry(k);
    const std::uint32_t d = e.snf_id != 0 ? lnk_driver_of(e.snf_id) : 0;
    if (d == 0) continue;
    if (lnk_device_type(d) == SNF_WAND) {
      e.wand_id = d;
    } else {
      const std::uint32_t feeding = lnk_driver_of(lnk_get_pin(d, 1));
      if (feeding != 0 && lnk_device_type(feeding) == SNF_WAND) e.wand_id = feeding;
    }
  }
  for (int k = 0; k < lnk_pin_count; ++k) {
    mdp_AdvanceClock();
    const lnk_pin_entry& e = entry(k);
    // Entries with a source wait for lnk_connect_fanout_pins, since they need the node made for
    // that source. Marked ones have already been dealt with.
    if (e.db_id == 0 || (db_ptr(e.db_id)->flags & kBuiltPinMark) != 0 || e.type == DBRT_INPUT || e.source >= 0) continue;
    if (!alone(k)) {
      lnk_create_connected_pin_group(e.db_id);
      continue;
    }
    db_ptr(e.db_id)->flags |= kBuiltPinMark;
    if (e.snf_id != 0)
      lnk_promote_pin(e.db_id, e.snf_id);
    else
      lnk_create_output_or_bidir(e.db_id, db_ptr(e.db_id)->type == DBRT_OUTPUT ? 1 : 0);
  }
  lnk_connect_fanout_pins();
  for (int k = 0; k < lnk_pin_count; ++k) {
    lnk_pin_entry& e = entry(k);
    // Subdesign output and bidirectional pins that no top-level pin claimed turn into buried
    // nodes, and the input half of a bidirectional one stops being an input node as well.
    if (e.db_id == 0 && e.snf_id != 0 && e.type != DBRT_INPUT) {
      if (e.type == DBRT_BIDIR && lnk_output_pin_has_input_pin(e.snf_id, lnk_linked_handle))
        lnk_set_node_kind(e.snf_id + 1, SNF_NODE_NONE, SNF_ATTR_BURIED);
      if (snf_node* n = lnk_node(e.snf_id); n != nullptr) n->node_attribute = SNF_ATTR_BURIED;
    }
    e.marked = 0;
  }
}

void lnk_connect_fanout_pins() {
  for (int i = 0; i < lnk_pin_count; ++i) {
    const lnk_pin_entry& e = entry(i);
    if (e.source < 0) continue;
    const lnk_pin_entry& j = entry(e.source);
    if (!valid_id(e.db_id) || !valid_id(j.db_id)) {
      LNK_REFUSED("LNKF_VALID_ID(id) && LNKF_VALID_ID(source_id)");
      continue;
    }
    // The source pin's field must by now hold its linked node; 0 means it has none, and this pin
    // is refused while the loop goes on.
    const std::uint32_t node = static_cast<std::uint32_t>(*lnk_rdf_id_field(j.db_id));
    if (node == 0) {
      LNK_REFUSED("sna_id != 0");
      continue;
    }
    if (db_ptr(e.db_id)->type == DBRT_OUTPUT)
      lnk_create_output_or_bidir(e.db_id, 1);
    else
      lnk_add_bidir_to_wand(e.db_id, node);
  }
}
