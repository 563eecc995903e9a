// Where timing paths start and end: the sources (input and bidirectional
// pins, tri-state nodes with a requirement, register outputs) and the
// destinations (output and bidirectional pins, register data, enable and
// clock pins, memory pins), each sorted by name with its name and device
// entry beside it; the cut-off nodes; and, once the delays are known, the
// reversed lists that give per source the destinations it reaches.

#include <algorithm>
#include <numeric>

#include "genlib/ge_string.h"
#include "tpd/tpd_internal.h"

// Builds index-aligned tables of the nodes where timing paths begin and end, then answers
// questions about them by node or by index. tpd_add_all_sources and tpd_add_all_destinations
// collect nodes from the mapped netlist, sort them by name and number them; the numbers mean
// nothing before that sort. Once tpd_destination_lists holds delays,
// tpd_create_reversed_source_lists turns it round per source and caches pin kinds, drivers and
// data loads for the query functions. Membership is also marked in the flags of tpd_nodes, which
// must already be sized when nodes are added.
std::vector<std::uint32_t> tpd_sources;
std::vector<std::string> tpd_source_names;
std::vector<std::uint32_t> tpd_destinations;
std::vector<std::string> tpd_destination_names;
// The first device and pin recorded for each destination; device 0 means that none was, as for an
// output pin that feeds no register or memory.
std::vector<tpd_dest_device> tpd_destination_devices;
// Unlike tpd_destination_devices, this keeps each recorded device pin, so a node that feeds three
// registers has three entries here.
std::vector<std::vector<tpd_dest_device>> tpd_destination_loads;
// Filled by tpd_add_to_cutoff_list and emptied by tpd_free_user_specs, not by
// tpd_free_source_tables.
std::vector<std::string> tpd_cutoff_names;
std::vector<std::vector<tpd_reversed_entry>> tpd_reversed_source_lists;

namespace {

// Node id to position in tpd_destinations. Sorting moves the positions, so the map is rebuilt
// after it.
std::unordered_map<std::uint32_t, std::int32_t> destination_index;

// Per source index and per destination index (tpd_create_reversed_source_lists).
constexpr std::uint8_t kInputPin = 1, kRegisterOutput = 2, kOutputPin = 4, kRegisterData = 8,
                       kRegisterClock = 16;
// Bits from the constants above, which may be combined. An empty table means nothing has been
// learnt yet, and known_source then gives -1.
std::vector<std::uint8_t> source_kinds;
std::vector<const snf_device*> source_drivers;
std::vector<std::uint8_t> destination_kinds;
// Per destination its data loads, one after the other: those of
// destination d start at data_load_begin[d].
std::vector<tpd_data_load> data_loads;
// Has one more element than there are destinations: load counts of 2, 0 and 3 give 0, 2, 2, 5, so
// the end of each run is the start of the next.
std::vector<std::size_t> data_load_begin;

// The source index of a node, -1 when it has no kinds learnt.
std::int32_t known_source(std::uint32_t node) {
  // The range test must come first, as it guards the access to tpd_nodes. The flag test matters
  // because source_index is assigned here just for nodes in the source table.
  if (node >= tpd_nodes.size() || !(tpd_nodes[node].flags & TPD_NODE_SOURCE)) return -1;
  const std::int32_t s = tpd_nodes[node].source_index;
  return s >= 0 && static_cast<std::size_t>(s) < source_kinds.size() ? s : -1;
}

// Without a netlist header both counts are 0, so the scans do not run and the lookups give null.
std::uint32_t node_count() { return tpd_snf_header != nullptr ? tpd_snf_header->node_count : 0; }
std::uint32_t device_count() { return tpd_snf_header != nullptr ? tpd_snf_header->device_count : 0; }

int percent(int base, std::uint32_t id, std::uint32_t count) {
  // Spreads a scan over five points of the meter: base 15 with id 500 of 1000 gives 15 + 2500 /
  // 1000 = 17. The 64-bit product cannot overflow, and the max avoids dividing by zero.
  return base + static_cast<int>(5ULL * id / std::max<std::uint32_t>(count, 1));
}

bool named(std::uint32_t node) {
  const snf_node* n = sna_map_node(node, tpd_snf_handle);
  return n != nullptr && n->first_name != 0;
}

// The order of names (ge_lexcmp), applied to the node table and whatever
// tables travel with it.
std::vector<std::size_t> name_order(const std::vector<std::string>& names) {
  // order[k] is the old position of the entry that moves to k: names c, a, b in alphabetical order
  // give 1, 2, 0.
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A stable sort keeps nodes of equal name in the order in which they were found.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ge_lexcmp(names[a].c_str(), names[b].c_str()) < 0;
  });
  return order;
}

// The order must hold each index exactly once, because elements are moved out of the old table and
// a repeated index would read an emptied one.
template <class T>
void permute(std::vector<T>& table, const std::vector<std::size_t>& order) {
  std::vector<T> sorted;
  sorted.reserve(table.size());
  for (std::size_t k : order) sorted.push_back(std::move(table[k]));
  table = std::move(sorted);
}

// Returns 0 just when the table is full. A node already present or unfit as a source gives 1 with
// added false, so that scans carry on.
int tpd_add_source(std::uint32_t node, bool* added) {
  *added = false;
  tpd_node_data& n = tpd_nodes[node];
  // Keeps a node found by several passes from being entered twice. Clearing the tables does not
  // clear this flag, so a new run needs fresh tpd_nodes.
  if (n.flags & TPD_NODE_SOURCE) return 1;
  const snf_device* d = tpd_driver(node);
  if (!tpd_is_register(d) && !(d != nullptr && d->type == SNF_TRI) && !tpd_is_input_pin(node)) return 1;
  // One slot stays unused: with a limit of 10 the ninth node is accepted (8 + 1 < 10) and the
  // tenth is refused.
  if (tpd_sources.size() + 1 >= TPD_TABLE_SLOTS) {
    tpd_log_message(TPD_W_SOURCES_FULL, TPD_TABLE_SLOTS);
    return 0;
  }
  // Set after the capacity test, so a refused node is not marked as a source it never became.
  n.flags |= TPD_NODE_SOURCE;
  tpd_sources.push_back(node);
  tpd_source_names.push_back(tpd_node_name(node));
  *added = true;
  return 1;
}

// Reads requirement lists, so tpd_get_user_specs has to run before the sources are collected.
int add_spec_sources(const tpd_spec_list& list) {
  bool added = false;
  for (const tpd_user_spec& s : list)
    if (s.node != 0 && !tpd_add_source(s.node, &added)) return 0;
  return 1;
}

int tpd_add_default_sources() {
  bool added = false;
  const std::uint32_t nodes = node_count();
  // Ids 0 to 2 are not examined by the pin scans.
  for (std::uint32_t id = 3; id < nodes; ++id) {
    tpd_AdvanceMeter(percent(15, id, nodes));
    if (!named(id) || !tpd_is_input_pin(id)) continue;
    if (!tpd_add_source(id, &added)) return 0;
    // Together with the loop's own step this passes over the next id: after a bidirectional pin at
    // 10 the scan goes on at 12. Node 11 can still enter below as a tri-state or register output.
    if (sna_bidir_pin(id, tpd_snf_handle)) ++id;
  }
  if (!add_spec_sources(tpd_tpd_spec.tri) || !add_spec_sources(tpd_tco_spec.tri)) return 0;
  const std::uint32_t devices = device_count();
  for (std::uint32_t id = 1; id < devices; ++id) {
    tpd_AdvanceMeter(percent(20, id, devices));
    const snf_device* d = tpd_device(id);
    // Pin 0 of a register is its output node. The count is tested before the pin is read, and node
    // 0 means unconnected.
    if (tpd_is_register(d) && d->pin_count() > 0 && d->pins()[0] != 0 &&
        !tpd_add_source(d->pins()[0], &added))
      return 0;
  }
  // The order is computed once, before the names move, and applied to both tables so that they
  // stay aligned.
  const std::vector<std::size_t> order = name_order(tpd_source_names);
  permute(tpd_sources, order);
  permute(tpd_source_names, order);
  return 1;
}

// Applies no test of its own to the node; the caller decides what counts as a destination. The
// four tables and the index grow together, so one position serves them all.
int tpd_add_destination(std::uint32_t node, bool* added) {
  *added = false;
  tpd_node_data& n = tpd_nodes[node];
  if (n.flags & TPD_NODE_DESTINATION) return 1;
  if (tpd_destinations.size() + 1 >= TPD_TABLE_SLOTS) {
    tpd_log_message(TPD_W_DESTINATIONS_FULL, TPD_TABLE_SLOTS);
    return 0;
  }
  n.flags |= TPD_NODE_DESTINATION;
  tpd_destinations.push_back(node);
  tpd_destination_names.push_back(tpd_node_name(node));
  tpd_destination_devices.push_back({});
  tpd_destination_loads.emplace_back();
  // A provisional position, needed while device pins are still being added to this entry.
  destination_index[node] = static_cast<std::int32_t>(tpd_destinations.size() - 1);
  *added = true;
  return 1;
}

// Adds the node on an input pin of a device; the destination's device
// entry keeps the first device and pin recorded for it.
int tpd_add_device_destination(const snf_device* d, std::uint32_t device, std::uint32_t pin) {
  // A pin the device lacks or leaves unconnected counts as success, so the caller goes on to its
  // next pin.
  if (pin >= d->pin_count() || d->pins()[pin] == 0) return 1;
  bool added = false;
  const std::uint32_t node = d->pins()[pin];
  if (!tpd_add_destination(node, &added)) return 0;
  // The entry exists by now, whether the node was added just above or earlier, so the lookup does
  // not create one.
  const std::int32_t index = destination_index[node];
  tpd_dest_device& entry = tpd_destination_devices[index];
  // If a node feeds pin 1 of device 7 and then pin 2 of device 9, the entry stays {7, 1} while the
  // loads list holds both.
  if (entry.device == 0) entry = {device, pin};
  tpd_destination_loads[index].push_back({device, pin});
  return 1;
}

int add_device_destinations(std::uint32_t id) {
  const snf_device* d = tpd_device(id);
  if (d == nullptr) return 1;
  // Pin 1 is data and pin 2 the clock.
  static constexpr std::uint32_t kDffPins[] = {1, 2};
  // Pin 5 is the enable. It comes before the clock, so a node on both pins of one register has 5
  // in its device entry.
  static constexpr std::uint32_t kDffePins[] = {1, 5, 2};
  if (d->type == SNF_DFF) {
    for (std::uint32_t pin : kDffPins)
      if (!tpd_add_device_destination(d, id, pin)) return 0;
  } else if (d->type == SNF_DFFE) {
    for (std::uint32_t pin : kDffePins)
      if (!tpd_add_device_destination(d, id, pin)) return 0;
  } else if (d->type == SNF_RAM) {
    // Pins beyond the device's pin count are passed over by tpd_add_device_destination.
    for (std::uint32_t pin = 1; pin <= 18; ++pin) tpd_add_device_destination(d, id, pin);
  }
  return 1;
}

int tpd_add_default_destinations() {
  bool added = false;
  const std::uint32_t nodes = node_count();
  for (std::uint32_t id = 3; id < nodes; ++id) {
    tpd_AdvanceMeter(percent(25, id, nodes));
    if (!named(id) || !tpd_is_output_pin(id)) continue;
    if (!tpd_add_destination(id, &added)) return 0;
    // Passes over the id after a bidirectional pin, as the source scan does.
    if (sna_bidir_pin(id, tpd_snf_handle)) ++id;
  }
  const std::uint32_t devices = device_count();
  for (std::uint32_t id = 1; id < devices; ++id) {
    tpd_AdvanceMeter(percent(30, id, devices));
    if (!add_device_destinations(id)) return 0;
  }
  // The devices and loads must follow the same order as the names, or a destination would show
  // another node's registers.
  const std::vector<std::size_t> order = name_order(tpd_destination_names);
  permute(tpd_destinations, order);
  permute(tpd_destination_names, order);
  permute(tpd_destination_devices, order);
  permute(tpd_destination_loads, order);
  // The positions stored while adding are stale after the sort, so the map is built again from the
  // final table.
  destination_index.clear();
  for (std::size_t k = 0; k < tpd_destinations.size(); ++k)
    destination_index[tpd_destinations[k]] = static_cast<std::int32_t>(k);
  return 1;
}

}  // namespace

// Gives null for id 0, for an id out of range and without a netlist header, so callers need not
// test ids themselves.
const snf_device* tpd_device(std::uint32_t id) {
  return id != 0 && id < device_count() ? sna_map_device(id, tpd_snf_handle) : nullptr;
}

// An undriven node has device 0, which tpd_device turns into null.
const snf_device* tpd_driver(std::uint32_t node) {
  const snf_node* n = node != 0 && node < node_count() ? sna_map_node(node, tpd_snf_handle) : nullptr;
  return n != nullptr ? tpd_device(n->device) : nullptr;
}

// A parameter the device does not have reads as 0. The device itself must not be null, here and in
// tpd_pin_node.
std::int64_t tpd_parameter(const snf_device* d, std::uint32_t k) {
  return k < d->delay_count ? d->delays()[k] : 0;
}

std::uint32_t tpd_pin_node(const snf_device* d, std::uint32_t pin) {
  return pin < d->pin_count() ? d->pins()[pin] : 0;
}

// Accepts null, so the result of tpd_driver can be passed straight in.
bool tpd_is_register(const snf_device* d) {
  return d != nullptr && (d->type == SNF_DFF || d->type == SNF_DFFE);
}

// A bidirectional pin passes both this test and tpd_is_output_pin, so one node can be a source and
// a destination.
bool tpd_is_input_pin(std::uint32_t node) {
  return sna_input_pin(node, tpd_snf_handle) || sna_bidir_pin(node, tpd_snf_handle);
}

bool tpd_is_output_pin(std::uint32_t node) {
  return sna_output_pin(node, tpd_snf_handle) || sna_bidir_pin(node, tpd_snf_handle);
}

std::string tpd_node_name(std::uint32_t node) {
  char name[TPD_NAME_SIZE] = "";
  if (sna_node_name(node, name, tpd_snf_handle) && name[0] != '\0') return name;
  // A nameless node still needs a text to sort and show: node 12 becomes ~NODE12.
  std::snprintf(name, sizeof name, "~NODE%lu", static_cast<unsigned long>(node));
  return name;
}

int tpd_add_all_sources() {
  tpd_sources.clear();
  tpd_source_names.clear();
  if (!tpd_add_default_sources()) return 0;
  if (tpd_sources.empty()) {
    tpd_message(TPD_D_NO_SOURCE);
    tpd_AdvanceMeter(15);
    return 0;
  }
  // Numbered after the sort, because source_index must be the position in the sorted table.
  for (std::size_t k = 0; k < tpd_sources.size(); ++k)
    tpd_nodes[tpd_sources[k]].source_index = static_cast<std::int32_t>(k);
  tpd_AdvanceMeter(15);
  return 1;
}

int tpd_add_all_destinations() {
  tpd_destinations.clear();
  tpd_destination_names.clear();
  tpd_destination_devices.clear();
  tpd_destination_loads.clear();
  destination_index.clear();
  // Held in a variable rather than returned at once, so the meter advances on failure too.
  int result = tpd_add_default_destinations();
  if (result && tpd_destinations.empty()) {
    tpd_message(TPD_D_NO_DESTINATION);
    result = 0;
  }
  tpd_AdvanceMeter(25);
  return result;
}

int tpd_add_all_cutoffs() {
  const std::size_t count = tpd_cutoff_names.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The division is reached just when there is a name, so count is not 0 here.
    tpd_AdvanceMeter(25 + static_cast<int>(2 * i / count));
    // Each search resumes after the last match and ends at 0, so one name can cut several nodes.
    for (std::uint32_t node = sna_find_node(0, tpd_cutoff_names[i].c_str(), tpd_snf_handle); node != 0;
         node = sna_find_node(node, tpd_cutoff_names[i].c_str(), tpd_snf_handle))
      if (node < tpd_nodes.size()) tpd_nodes[node].flags |= TPD_NODE_CUTOFF;
  }
  tpd_AdvanceMeter(30);
  return 1;
}

// Gives -1 for a node that is no destination. An index kept from before the final sort would point
// at another node.
std::int32_t tpd_get_dest_index_from_id(std::uint32_t node) {
  const auto it = destination_index.find(node);
  return it != destination_index.end() ? it->second : -1;
}

// Needs the numbered sources and the delays in tpd_destination_lists. If destination 0 is reached
// from sources 1 and 2, and destination 1 from source 1, then source 1 lists 0 and 1 and source 2
// lists 0.
int tpd_create_reversed_source_lists() {
  // Each source's list in ascending destination order, sized first.
  tpd_reversed_source_lists.assign(tpd_sources.size(), {});
  // Both passes use this one test, so the sizes counted match the entries pushed; an entry whose
  // source has no valid index is left out.
  const auto source_of = [](const tpd_dest_entry& e) {
    const std::int32_t s = tpd_nodes[e.source].source_index;
    return s >= 0 && static_cast<std::size_t>(s) < tpd_reversed_source_lists.size() ? s : -1;
  };
  std::vector<std::size_t> sizes(tpd_sources.size(), 0);
  const std::size_t lists = std::min(tpd_destinations.size(), tpd_destination_lists.size());
  for (std::size_t d = 0; d < lists; ++d)
    for (const tpd_dest_entry& e : tpd_destination_lists[d])
      if (const std::int32_t s = source_of(e); s >= 0) ++sizes[s];
  for (std::size_t s = 0; s < sizes.size(); ++s) tpd_reversed_source_lists[s].reserve(sizes[s]);
  for (std::size_t d = 0; d < lists; ++d)
    for (const tpd_dest_entry& e : tpd_destination_lists[d])
      if (const std::int32_t s = source_of(e); s >= 0)
        tpd_reversed_source_lists[s].push_back(
            {static_cast<std::int32_t>(d), e.longest_delay, e.shortest_delay});
  source_kinds.assign(tpd_sources.size(), 0);
  source_drivers.assign(tpd_sources.size(), nullptr);
  for (std::size_t s = 0; s < tpd_sources.size(); ++s) {
    source_drivers[s] = tpd_driver(tpd_sources[s]);
    // Two independent bits: a bidirectional pin driven by a register gets both.
    source_kinds[s] = static_cast<std::uint8_t>((tpd_is_input_pin(tpd_sources[s]) ? kInputPin : 0) |
                                                (tpd_is_register(source_drivers[s]) ? kRegisterOutput : 0));
  }
  destination_kinds.assign(tpd_destinations.size(), 0);
  data_loads.clear();
  data_load_begin.assign(tpd_destinations.size() + 1, 0);
  for (std::size_t d = 0; d < tpd_destinations.size(); ++d) {
    std::uint8_t kinds = tpd_is_output_pin(tpd_destinations[d]) ? kOutputPin : 0;
    data_load_begin[d] = data_loads.size();
    for (const tpd_dest_device& e : tpd_destination_loads[d]) {
      const snf_device* device = tpd_device(e.device);
      if (device == nullptr) continue;
      const bool reg = tpd_is_register(device);
      // Kinds add up over the loads, so a node that is data for one register and clock for another
      // carries both bits.
      if ((e.pin == 1 || e.pin == 2) && reg) kinds |= e.pin == 1 ? kRegisterData : kRegisterClock;
      // Keeps register pins 1 and 5 and the memory pins other than 2. A node that just clocks
      // registers therefore has an empty run.
      if ((reg && (e.pin == 1 || e.pin == 5)) || (device->type == SNF_RAM && e.pin != 2))
        data_loads.push_back({device, e});
    }
    destination_kinds[d] = kinds;
  }
  // Closes the last run, so that reading the element after any valid destination works.
  data_load_begin[tpd_destinations.size()] = data_loads.size();
  return 1;
}

// Also drops the cached device pointers. Afterwards the source queries ask the netlist again,
// tpd_destination_register_pins gives -1 and tpd_destination_data_loads an empty span.
void tpd_free_reversed_source_lists() {
  tpd_reversed_source_lists.clear();
  source_kinds.clear();
  source_drivers.clear();
  destination_kinds.clear();
  data_loads.clear();
  data_load_begin.clear();
}

bool tpd_source_is_input_pin(std::uint32_t node) {
  // Uses the cached answer if there is one and asks the netlist otherwise, so the query also works
  // before the reversed lists exist.
  const std::int32_t s = known_source(node);
  return s >= 0 ? (source_kinds[s] & kInputPin) != 0 : tpd_is_input_pin(node);
}

bool tpd_source_is_register_output(std::uint32_t node) {
  const std::int32_t s = known_source(node);
  return s >= 0 ? (source_kinds[s] & kRegisterOutput) != 0 : tpd_is_register(tpd_driver(node));
}

const snf_device* tpd_source_driver(std::uint32_t node) {
  const std::int32_t s = known_source(node);
  return s >= 0 ? source_drivers[s] : tpd_driver(node);
}

// Bit 1 is data and bit 2 clock, so 3 means both and 0 neither; -1 means the destination is out of
// range or its kinds are not learnt.
int tpd_destination_register_pins(std::int32_t destination) {
  if (destination < 0 || static_cast<std::size_t>(destination) >= destination_kinds.size()) return -1;
  const std::uint8_t kinds = destination_kinds[destination];
  return (kinds & kRegisterData ? 1 : 0) | (kinds & kRegisterClock ? 2 : 0);
}

std::span<const tpd_data_load> tpd_destination_data_loads(std::int32_t destination) {
  // With three destinations the table has four elements: index 2 passes and 3 is refused. An empty
  // table refuses each index.
  if (destination < 0 || static_cast<std::size_t>(destination) + 1 >= data_load_begin.size()) return {};
  // The span points into data_loads, so it must not be kept across a rebuild or
  // tpd_free_reversed_source_lists.
  return {data_loads.data() + data_load_begin[destination],
          data_loads.data() + data_load_begin[destination + 1]};
}

bool tpd_destination_is_output_pin(std::int32_t destination) {
  if (destination < 0 || static_cast<std::size_t>(destination) >= tpd_destinations.size()) return false;
  // Before the kinds are learnt the netlist is asked instead.
  return static_cast<std::size_t>(destination) < destination_kinds.size()
             ? (destination_kinds[destination] & kOutputPin) != 0
             : tpd_is_output_pin(tpd_destinations[destination]);
}

// Leaves the node flags, the cut-off names and the learnt kinds alone; the kinds go with
// tpd_free_reversed_source_lists.
void tpd_free_source_tables() {
  tpd_sources.clear();
  tpd_source_names.clear();
  tpd_destinations.clear();
  tpd_destination_names.clear();
  tpd_destination_devices.clear();
  tpd_destination_loads.clear();
  destination_index.clear();
}
