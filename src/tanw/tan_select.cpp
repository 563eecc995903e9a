// Sources, destinations and cut-off nodes of a run: by name from the mode's
// name lists, or by the mode's default rule, which also writes the chosen
// names into the (empty) list; and the name lists themselves.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <numeric>

#include "genlib/ge_string.h"
#include "tanw/tan_internal.h"

// Turns the user's name lists, or the mode's default rule when a list is empty, into the node
// numbers that a run works on. Names and default loops both pass candidate nodes to the same two
// add functions, which check them against the mode, mark them in tan_nodes and append them to the
// selection. Sources must be selected before destinations, as that step checks the mode and
// discards the old delay table. Throughout, a return of 0 means that the selection must end, while
// a node that merely does not fit is passed over with 1.
std::vector<std::string> tan_source_names[3], tan_destination_names[3], tan_cutoff_names[3];
// Parallel to the name list of the last selection: entry i is the node that name i selected.
std::vector<std::uint32_t> tan_source_name_nodes, tan_destination_name_nodes;

namespace {

constexpr int kMaxSelected = TAN_MAX_NODES - 1;

bool register_device(const snf_device* device) {
  return device != nullptr && (device->type == SNF_DFF || device->type == SNF_DFFE);
}

bool setup_destination_device(const snf_device* device) {
  // Wider than the rule for registers: setup and hold times also apply to latches and memories.
  return device != nullptr && (device->type == SNF_DFF || device->type == SNF_DFFE ||
                               device->type == SNF_LATCH || device->type == SNF_RAM);
}

// Polled in the default loops, which can pass over a whole netlist, so a stop takes effect between
// two nodes.
bool halted() { return tan_stopped || tan_closing; }

// Offers each node that a name stands for until one is added or an offer fails.
int select_by_name(const char* name, int (*offer)(std::uint32_t, int*)) {
  // Stays 0 when a node is refused or already selected, and the search then goes on to the next
  // match. A pattern thus adds at most one node per call.
  int added = 0;
  const std::uint32_t count = static_cast<std::uint32_t>(tan_nodes.size());
  // The search starts at 0 and ends when 0 comes back. The test against count protects the add
  // functions, which index tan_nodes without a check.
  for (std::uint32_t node = sna_find_node(0, name, tan_snf_handle); node != 0 && node < count;
       node = sna_find_node(node, name, tan_snf_handle)) {
    if (!offer(node, &added)) return 0;
    if (added) return 1;
  }
  // Nodes without a name are listed as "~NODE" and a number, which the search by name may not
  // find. A name that matches nothing returns 1, so one stale name does not end the run.
  const std::uint32_t numbered = tan_numbered_node(name);
  return numbered != 0 ? offer(numbered, &added) : 1;
}

// Sorts a default selection by name, keeping nodes and names paired.
void sort_selection(std::vector<std::uint32_t>& nodes, std::vector<std::string>& names, std::size_t first) {
  const std::size_t n = nodes.size();
  // Nodes and names are paired by position from first on, so with fewer names than nodes nothing
  // is moved.
  if (n == 0 || names.size() < first + n) return;
  // Sorts positions instead of the data, so that both lists can follow the same order: the names
  // C, A, B give 1, 2, 0.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ge_lexcmp(names[first + a].c_str(), names[first + b].c_str()) < 0;
  });
  std::vector<std::uint32_t> sorted_nodes(n);
  std::vector<std::string> sorted_names(n);
  for (std::size_t i = 0; i < n; ++i) {
    sorted_nodes[i] = nodes[order[i]];
    sorted_names[i] = names[first + order[i]];
  }
  nodes = std::move(sorted_nodes);
  std::move(sorted_names.begin(), sorted_names.end(), names.begin() + static_cast<std::ptrdiff_t>(first));
}

// The default loop over named pins of modes 0 and 1.
int default_pins(bool (*wanted)(std::uint32_t), int (*offer)(std::uint32_t, int*), std::vector<std::string>& list) {
  const std::uint32_t count = static_cast<std::uint32_t>(tan_nodes.size());
  for (std::uint32_t node = sna_find_node(0, "*", tan_snf_handle); node != 0 && node < count;
       node = sna_find_node(node, "*", tan_snf_handle)) {
    // Returning 0 makes the whole selection fail; the run then reports the stop.
    if (halted()) return 0;
    if (!wanted(node)) continue;
    int added = 0;
    if (!offer(node, &added)) return 0;
    if (added && !tan_add_name_to_list(tan_display_name(node).c_str(), list)) return 0;
    // The node after a bidirectional pin is skipped: after pin 7 the search resumes behind 8. At
    // the last node it stays where it is, which keeps the number in range.
    if (sna_bidir_pin(node, tan_snf_handle)) node = node + 1 < count ? node + 1 : node;
  }
  return 1;
}

// The default loop over register outputs of modes 1 and 2.
int default_registers(bool (*wanted)(const snf_device*), int (*offer)(std::uint32_t, int*),
                      std::vector<std::string>& list) {
  const snf_header* header = sna_get_header(tan_snf_handle);
  // Without a header no device is visited, and the caller then reports an empty selection.
  const std::uint32_t devices = header != nullptr ? header->device_count : 0;
  for (std::uint32_t id = 1; id < devices; ++id) {
    if (halted()) return 0;
    const snf_device* device = sna_map_device(id, tan_snf_handle);
    // Both rules passed in reject a null device, which is why pin_count can be called after them.
    if (!wanted(device) || device->pin_count() == 0) continue;
    const std::uint32_t node = device->pins()[0];
    if (node == 0 || node >= tan_nodes.size()) continue;
    int added = 0;
    if (!offer(node, &added)) return 0;
    if (added && !tan_add_name_to_list(tan_display_name(node).c_str(), list)) return 0;
  }
  return 1;
}

bool input_or_bidir(std::uint32_t node) {
  return sna_input_pin(node, tan_snf_handle) || sna_bidir_pin(node, tan_snf_handle);
}
bool output_or_bidir(std::uint32_t node) { return sna_output_or_bidir_pin(node, tan_snf_handle) != 0; }

int add_default_sources() {
  auto& list = tan_source_names[tan_analysis_mode];
  switch (tan_analysis_mode) {
    case REGISTERED_PERFORMANCE: return default_registers(register_device, tan_add_source, list);
    case DELAY_MATRIX:
    case SETUP_HOLD_MATRIX: return default_pins(input_or_bidir, tan_add_source, list);
    default: tan_internal_error(TAN_I_BAD_MODE); return 0;
  }
}

int add_default_destinations() {
  auto& list = tan_destination_names[tan_analysis_mode];
  switch (tan_analysis_mode) {
    case DELAY_MATRIX: return default_pins(output_or_bidir, tan_add_destination, list);
    case SETUP_HOLD_MATRIX: return default_registers(setup_destination_device, tan_add_destination, list);
    case REGISTERED_PERFORMANCE: return default_registers(register_device, tan_add_destination, list);
    default: tan_internal_error(TAN_I_BAD_MODE); return 0;
  }
}

// Fills one side of the selection from the names or by default.
// name_nodes receives, per name, the node that name selected (0 for none).
int add_all(std::vector<std::uint32_t>& nodes, std::vector<std::string>& names, int (*by_name)(const char*),
            int (*by_default)(), int* defaulted, std::vector<std::uint32_t>& name_nodes) {
  nodes.clear();
  name_nodes.clear();
  *defaulted = 0;
  if (!names.empty()) {
    // The loop runs over a copy, so it stays valid even if the list changes while messages are
    // shown.
    const std::vector<std::string> copy = names;
    for (const auto& name : copy) {
      const std::size_t before = nodes.size();
      const int ok = by_name(name.c_str());
      // An entry is added for each name, also for one that selected nothing, because the positions
      // must match the name list.
      name_nodes.push_back(nodes.size() > before ? nodes.back() : 0);
      if (!ok) return 0;
    }
    return 1;
  }
  *defaulted = 1;
  const std::size_t first = names.size();
  if (!by_default()) return 0;
  sort_selection(nodes, names, first);
  // Taken after the sort, so that it follows the sorted names.
  name_nodes = nodes;
  return 1;
}

}  // namespace

std::uint32_t tan_numbered_node(const char* name) {
  long id = 0;
  char rest = 0;
  // The trailing %c catches leftovers: "~NODE12" yields one value and is accepted, "~NODE12x"
  // yields two and is refused. The number must also lie within tan_nodes, as the result is used as
  // an index.
  if (std::sscanf(name, "~NODE%ld%c", &id, &rest) == 1 && id > 0 && static_cast<std::uint64_t>(id) < tan_nodes.size())
    return static_cast<std::uint32_t>(id);
  return 0;
}

std::string tan_display_name(std::uint32_t node) {
  char buffer[SNA_MAX_NAME + 1] = "";
  if (sna_node_name(node, buffer, tan_snf_handle) && buffer[0] != '\0') return buffer;
  // The form that tan_numbered_node reads back, so a nameless node chosen by default can be
  // selected again from its listed name.
  return "~NODE" + std::to_string(node);
}

int tan_add_name_to_list(const char* name, std::vector<std::string>& list) {
  if (list.size() >= static_cast<std::size_t>(TAN_MAX_NODES)) {
    tan_message(TAN_S_NAME_LIST_FULL);
    return 0;
  }
  if (name == nullptr) return 1;
  const std::string text(name, strnlen(name, TAN_MAX_NAME));
  // Case does not count: with "CLK" in the list, "clk" is not added and the first spelling stays.
  // The return is 1, since a known name is no failure.
  for (const auto& present : list)
    if (strcasecmp(present.c_str(), text.c_str()) == 0) return 1;
  list.push_back(text);
  return 1;
}

int tan_add_source(std::uint32_t node, int* added) {
  tan_node_data& data = tan_nodes[node];
  // The flag keeps a node from being selected twice when several names or patterns reach it. Like
  // the refusals below, this returns 1 and leaves added alone, so callers set it to 0 first.
  if (data.flags & TAN_NODE_SOURCE) return 1;
  const snf_device* device = tan_driver(node);
  // A delay matrix accepts any node as a source; the other two modes check what kind it is.
  if (tan_analysis_mode == REGISTERED_PERFORMANCE && !register_device(device)) return 1;
  if (tan_analysis_mode == SETUP_HOLD_MATRIX && !input_or_bidir(node)) return 1;
  if (static_cast<int>(tan_sources.size()) + 1 > kMaxSelected) {
    tan_message(TAN_S_SOURCES_FULL, TAN_MAX_NODES);
    return 0;
  }
  data.flags |= TAN_NODE_SOURCE;
  tan_sources.push_back(node);
  *added = 1;
  return 1;
}

int tan_add_destination(std::uint32_t node, int* added) {
  *added = 0;
  tan_node_data& data = tan_nodes[node];
  if (data.flags & TAN_NODE_DESTINATION) return 1;
  const snf_device* device = tan_driver(node);
  if (tan_analysis_mode == REGISTERED_PERFORMANCE && !register_device(device)) return 1;
  // Here the driving device decides, while a source in this mode has to be an input or
  // bidirectional pin.
  if (tan_analysis_mode == SETUP_HOLD_MATRIX && !setup_destination_device(device)) return 1;
  if (static_cast<int>(tan_destinations.size()) + 1 > kMaxSelected) {
    tan_message(TAN_S_DESTINATIONS_FULL, TAN_MAX_NODES);
    return 0;
  }
  data.flags |= TAN_NODE_DESTINATION;
  tan_destinations.push_back(node);
  *added = 1;
  return 1;
}

int tan_add_sources(const char* name) { return select_by_name(name, tan_add_source); }
int tan_add_destinations(const char* name) { return select_by_name(name, tan_add_destination); }

int tan_add_cutoffs(const char* name) {
  const std::uint32_t count = static_cast<std::uint32_t>(tan_nodes.size());
  // Unlike the selection of sources, this marks every match, so one pattern can cut off many
  // nodes. A name without a match changes nothing.
  for (std::uint32_t node = sna_find_node(0, name, tan_snf_handle); node != 0 && node < count;
       node = sna_find_node(node, name, tan_snf_handle))
    tan_nodes[node].flags |= TAN_NODE_CUTOFF;
  return 1;
}

int tan_add_all_sources(int* defaulted) {
  // The table belongs to the previous selection, so it is dropped even if the new one fails.
  tan_free_delay_table();
  if (tan_analysis_mode < 0 || tan_analysis_mode > 2) {
    tan_internal_error(TAN_I_BAD_MODE);
    return 0;
  }
  if (!add_all(tan_sources, tan_source_names[tan_analysis_mode], tan_add_sources, add_default_sources, defaulted,
               tan_source_name_nodes))
    return 0;
  if (tan_sources.empty()) {
    tan_message(TAN_S_NO_SOURCE);
    return 0;
  }
  // Set only now, because the default selection is sorted after the nodes were added and earlier
  // positions would be wrong.
  for (std::size_t i = 0; i < tan_sources.size(); ++i) tan_nodes[tan_sources[i]].source_index = static_cast<int>(i);
  return 1;
}

int tan_add_all_destinations(int* defaulted) {
  // Uses the mode as an index without a check; tan_add_all_sources has already refused a mode
  // outside 0 to 2.
  if (!add_all(tan_destinations, tan_destination_names[tan_analysis_mode], tan_add_destinations,
               add_default_destinations, defaulted, tan_destination_name_nodes))
    return 0;
  if (tan_destinations.empty()) {
    tan_message(TAN_S_NO_DESTINATION);
    return 0;
  }
  return 1;
}

int tan_add_all_cutoffs() {
  // An empty list simply means no cut-offs: there is no default rule here, and the step cannot
  // fail.
  for (const auto& name : tan_cutoff_names[tan_analysis_mode]) tan_add_cutoffs(name.c_str());
  return 1;
}
