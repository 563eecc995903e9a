// The analysis engine: the backward step over a device, the result table,
// and the four searches that fill it (plain and pruned exhaustive, memoised,
// longest path), driven once per destination by tan_calculate_delays.
//
// Delays are signed 32-bit counts of 0.1 ns taken from the netlist's
// parameter words; sums wrap as 32-bit words do, so a netlist with absurd
// parameters gives absurd figures, never undefined arithmetic.

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "tanw/tan_internal.h"

// Indexed by netlist node number. The source, destination and cut-off flags must be in place
// before tan_calculate_delays. Its searches add DONE and LOOP_PARENT marks that carry over from
// one destination to the next, so a new calculation needs fresh records.
std::vector<tan_node_data> tan_nodes;
std::vector<std::uint32_t> tan_sources, tan_destinations;
// One map per destination, keyed by source index. Pairs without a connection have no entry, which
// keeps the table sparse.
std::vector<std::map<int, tan_delay_entry>> tan_delays;
bool tan_delays_allocated = false;
// Depth and delay of the node being visited, counted from the destination at level 0. expand
// raises them before a visit and puts them back afterwards.
int tan_recursion_level = 0;
std::int32_t tan_cumulative_delay = 0;
// The input pin through which the search left the destination's device. expand sets it at level 0,
// and tan_found_source uses it to tell clock, address and data delays apart.
int tan_destination_pin = 0;
int tan_destination_index = 0;
char tan_last_search = 0;
// A value other than 0 overrides the choice of search in tan_calculate_delays; the letters are
// those of its switch.
char tan_force_search = 0;

namespace {


bool is_register(std::uint32_t type) { return type == SNF_DFF || type == SNF_DFFE; }

// Stack guard: the deepest address the searches may reach.
const char* stack_base = nullptr;
std::size_t stack_budget = 0;
bool stack_reported = false;

// Must be called from the frame that starts the searches, because the address of its local becomes
// the base for measuring depth. With a limit of 8 MiB the budget is 4 MiB; it is capped at 64 MiB,
// and an unlimited or unreadable limit counts as 8 MiB.
void start_stack_guard() {
  char here = 0;
  stack_base = &here;
  rlimit limit{};
  std::size_t total = 8u << 20;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) total = limit.rlim_cur;
  stack_budget = std::min<std::size_t>(total / 2, 64u << 20);
  stack_reported = false;
}

// True (after one out-of-memory report) when the stack is too deep for another level.
bool out_of_stack() {
  if (!tan_check_stackavail()) return false;
  // Setting the stop flag makes the whole search unwind through halted(), so callers can return 1
  // as for an ordinary dead end.
  tan_stopped = 1;
  if (!stack_reported) tan_message(TAN_S_NO_MEMORY);
  stack_reported = true;
  return true;
}

// A node that is both source and destination does not count at level 0, where it would report
// itself with delay 0. Reached again through feedback at level 1 or deeper, it does.
bool accepted_source(const tan_node_data& data) {
  return (data.flags & TAN_NODE_SOURCE) && (!(data.flags & TAN_NODE_DESTINATION) || tan_recursion_level >= 1);
}

// Both limits are inclusive, and a limit is tested only while its switch is on.
bool inside_window() {
  return (!tan_use_min_delay || tan_cumulative_delay >= tan_min_delay) &&
         (!tan_use_max_delay || tan_cumulative_delay <= tan_max_delay);
}

bool halted() { return tan_stopped || tan_closing; }

// The backward step: visits the node on every traced input pin of the
// node's driving device with the depth raised and the step delay added.
template <class Visit>
int expand(std::uint32_t node, Visit visit) {
  // The window stays alive (and Stop reachable) however long a search runs.
  static unsigned steps = 0;
  if ((++steps & 0xFF) == 0) tan_yield();
  // A bidirectional pin ends the trace below the destination. The return of 1 means nothing more
  // to follow; 0 is kept for a failure that ends the search.
  if (tan_stop_at_bidirs && tan_recursion_level > 0 && sna_bidir_pin(node, tan_snf_handle)) return 1;
  const std::uint32_t device_id = tan_driver_id(node);
  const snf_device* device = tan_driver(node);
  if (device == nullptr) return 1;
  const int last = tan_device_inputs(device);
  const std::uint32_t count = static_cast<std::uint32_t>(tan_nodes.size());
  for (int pin = 1; pin <= last; ++pin) {
    if (!tan_trace_pin(tan_recursion_level, device_id, device, pin)) continue;
    const std::uint32_t child = device->pins()[pin];
    // Node 0 stands for no connection, and the upper check keeps a bad netlist from indexing past
    // tan_nodes.
    if (child == 0 || child >= count) continue;
    std::int32_t step = tan_get_device_delay(device, pin);
    // Registered performance leaves the delay of the destination's own device out of the sum, so
    // its step is 0 at level 0.
    if (tan_recursion_level == 0) {
      tan_destination_pin = pin;
      if (tan_analysis_mode == REGISTERED_PERFORMANCE) step = 0;
    }
    ++tan_recursion_level;
    // The old sum is saved and put back instead of subtracting the step. This happens before the
    // failure test, so the globals are right on either exit.
    const std::int32_t before = tan_cumulative_delay;
    tan_cumulative_delay = tan_add32(before, step);
    const int ok = visit(child, step);
    --tan_recursion_level;
    tan_cumulative_delay = before;
    if (!ok) return 0;
  }
  return 1;
}

void negative_loops(int count) {
  if (count < 0) tan_internal_error(TAN_I_CONSISTENCY, "Negative loop_end_count", count, "tandelay");
}

// --- Lists of the memoised search -------------------------------------------------------------

void clear_current(tan_node_data& data) {
  data.current.reset();
  data.current_offset = 0;
}

// Makes the node's current list its own and free of offset.
void own_current(tan_node_data& data) {
  // Nodes may share one list while holding different offsets. Editing a shared list would change
  // the other holders' figures, so it is copied first. Then an item of 30 with offset 20 becomes
  // 50 with offset 0.
  auto& list = data.current;
  if (list.use_count() > 1) {
    auto copy = std::make_shared<std::vector<tan_delay_list_item>>(*list);
    list = copy;
  }
  if (data.current_offset != 0) {
    for (auto& item : *list) {
      item.max_delay = tan_add32(item.max_delay, data.current_offset);
      item.min_delay = tan_add32(item.min_delay, data.current_offset);
    }
  }
  data.current_offset = 0;
}

// Adds the child's sources to the node's list, moved by the step delay. Both lists must be sorted
// by source number; a list starts with one item and the merge below keeps the order.
void add_list(std::uint32_t node, std::uint32_t child, std::int32_t step) {
  tan_node_data& n = tan_nodes[node];
  tan_node_data& c = tan_nodes[child];
  if (!c.current || c.current->empty()) return;
  if (!n.current || n.current->empty()) {
    // The first child's list is taken over whole and just the offset changes: a child offset of 20
    // with a step of 15 gives 35, and no item is touched.
    n.current_offset = tan_add32(c.current_offset, step);
    // A list that is also the child's known one must stay with the child for later visits, so it
    // is shared. Otherwise it is moved, which leaves the child without a current list.
    if (c.current != c.known)
      n.current = std::move(c.current);
    else
      n.current = c.current;
    return;
  }
  own_current(n);
  const std::int32_t shift = tan_add32(c.current_offset, step);
  std::vector<tan_delay_list_item> merged;
  merged.reserve(n.current->size() + c.current->size());
  auto a = n.current->begin();
  auto b = c.current->begin();
  while (a != n.current->end() || b != c.current->end()) {
    if (b == c.current->end() || (a != n.current->end() && a->source < b->source)) {
      merged.push_back(*a++);
      continue;
    }
    tan_delay_list_item item{b->source, tan_add32(b->max_delay, shift), tan_add32(b->min_delay, shift)};
    ++b;
    if (a != n.current->end() && a->source == item.source) {
      // A source reached through both lists keeps the widest range: {max 50, min 40} and {max 60,
      // min 45} give {max 60, min 40}.
      item.max_delay = std::max(a->max_delay, item.max_delay);
      item.min_delay = std::min(a->min_delay, item.min_delay);
      ++a;
    }
    merged.push_back(item);
  }
  *n.current = std::move(merged);
}

// Compares the sums of item and offset, so 30 with offset 20 equals 45 with offset 5. known_set
// tells a recorded empty list from none recorded yet.
bool known_equals_current(const tan_node_data& data) {
  if (!data.known_set) return false;
  const std::size_t kn = data.known ? data.known->size() : 0;
  const std::size_t cn = data.current ? data.current->size() : 0;
  if (kn != cn) return false;
  for (std::size_t i = 0; i < kn; ++i) {
    const auto& k = (*data.known)[i];
    const auto& c = (*data.current)[i];
    if (k.source != c.source || tan_add32(k.max_delay, data.known_offset) != tan_add32(c.max_delay, data.current_offset) ||
        tan_add32(k.min_delay, data.known_offset) != tan_add32(c.min_delay, data.current_offset))
      return false;
  }
  return true;
}

void release_chain(tan_path_ref& chain) { chain.reset(); }

}  // namespace

// --- Devices -----------------------------------------------------------------------------------

std::int32_t tan_param(const snf_device* device, unsigned index) {
  // A parameter the device does not carry reads as 0, so the delay formulas need no length checks
  // of their own.
  if (device == nullptr || index >= device->delay_count) return 0;
  return static_cast<std::int32_t>(device->delays()[index]);
}

// The number of entries at the end of the pin list that are not inputs; tan_device_inputs takes
// them off.
int tan_device_internal_nodes(const snf_device* device) {
  switch (device->type) {
    case SNF_DFF: return 4;
    case SNF_DFFE: return 5;
    case SNF_TRI: return 2;
    case SNF_RFDLY: return 1;
    case SNF_RAM: return 4;
    default: return 0;
  }
}

int tan_device_inputs(const snf_device* device) {
  // Pin 0 is not an input either, hence the extra 1: a DFF with 9 pins has 9 - 4 - 1 = 4 inputs.
  // Too short a pin list gives 0, and expand then follows nothing.
  const int last = static_cast<int>(device->pin_count()) - tan_device_internal_nodes(device) - 1;
  return std::max(last, 0);
}

std::int32_t tan_get_device_delay(const snf_device* device, int pin) {
  const auto p = [device](unsigned i) { return tan_param(device, i); };
  switch (device->type) {
    case SNF_DFF:
    case SNF_DFFE:
      // With p(0) = 12 and p(5) = 8, pins 1, 2 and 5 give 20. Pins 3 and 4 replace the first term
      // with p(4) and p(3).
      if (pin == 1 || pin == 2 || pin == 5) return tan_add32(p(0), p(5));
      if (pin == 3) return tan_add32(p(4), p(5));
      if (pin == 4) return tan_add32(p(3), p(5));
      break;
    case SNF_LATCH:
      if (pin == 1 || pin == 2) return p(0);
      break;
    case SNF_TRI:
      if (pin == 1) return tan_add32(p(0), p(3));
      if (pin == 2) return tan_add32(std::max(p(1), p(2)), p(3));
      break;
    case SNF_RFDLY: return std::max(p(0), p(1));
    case SNF_RAM:
      if (pin == 1 || pin == 2) return tan_add32(p(0), p(3));
      if (pin >= 3 && pin <= 18) return tan_add32(p(0), p(1));
      break;
    default: return p(0);
  }
  tan_internal_error(TAN_I_BAD_PIN, pin, static_cast<unsigned>(device->type));
  return 0;
}

// Pins outside a device's known roles (a malformed netlist) are not followed,
// so neither the step delay nor the slot choice ever meets an unknown pin.
bool tan_trace_pin(int depth, std::uint32_t device_id, const snf_device* device, int pin) {
  const std::uint32_t type = device->type;
  const bool reg = is_register(type);
  // Pins 3 and 4 are dropped at every depth, the destination's own register included.
  if (reg && tan_stop_at_clear_preset && (pin == 3 || pin == 4)) return false;
  if (reg && pin > (type == SNF_DFFE ? 5 : 4)) return false;
  if (type == SNF_LATCH && pin > 2) return false;
  if (type == SNF_TRI && pin > 2) return false;
  if (type == SNF_RAM && pin > 18) return false;
  switch (tan_analysis_mode) {
    // At the destination every known pin is followed. Further back the trace ends at register pins
    // 1 and 5 but still passes through pins 2, 3 and 4.
    case DELAY_MATRIX: return depth == 0 || !(reg && (pin == 1 || pin == 5));
    case SETUP_HOLD_MATRIX:
      // The search starts from pins 1, 2 and 5, or from any known pin of a RAM. Deeper down a
      // register can be passed through pins 3 and 4 alone, and a RAM whose mode reads as 1 is not
      // passed.
      if (depth == 0) return type == SNF_RAM || pin == 1 || pin == 2 || pin == 5;
      if (reg) return !(pin == 1 || pin == 2 || pin == 5);
      if (type == SNF_RAM) {
        std::uint16_t index = 0;
        int mode = 0;
        // A block whose mode cannot be read counts as not synchronous.
        if (device_id != 0 && sna_get_ram_index_from_device_id(tan_snf_handle, device_id, &index) == 0 &&
            sna_get_ram_mode(tan_snf_handle, index, &mode) == 0 && mode == 1)
          return false;
      }
      return true;
    case REGISTERED_PERFORMANCE:
      if (depth == 0) return pin == 1 || pin == 5;
      return !(reg && (pin == 1 || pin == 5));
    default: return false;
  }
}

// Returns 0 for a missing netlist, a node out of range or a node without a driver. Device number 0
// is therefore never a usable driver.
std::uint32_t tan_driver_id(std::uint32_t node) {
  const snf_header* header = sna_get_header(tan_snf_handle);
  if (header == nullptr || node == 0 || node >= header->node_count) return 0;
  const snf_node* record = sna_map_node(node, tan_snf_handle);
  if (record == nullptr || record->device == 0 || record->device >= header->device_count) return 0;
  return record->device;
}

const snf_device* tan_driver(std::uint32_t node) {
  const std::uint32_t id = tan_driver_id(node);
  return id != 0 ? sna_map_device(id, tan_snf_handle) : nullptr;
}

bool tan_check_stackavail() {
  // Outside a calculation there is no base, so the check reports enough room. The subtraction
  // below relies on a stack that grows towards lower addresses.
  if (stack_base == nullptr) return false;
  char here = 0;
  const std::size_t used = static_cast<std::size_t>(stack_base - &here);
  return used > stack_budget;
}

// --- Node records and the result table ---------------------------------------------------------

void tan_clear_node_data() {
  const snf_header* header = tan_snf_handle != SNA_NO_HANDLE ? sna_get_header(tan_snf_handle) : nullptr;
  tan_nodes.assign(header != nullptr ? header->node_count : 0, tan_node_data{});
}

// Takes its row count from tan_destinations, so that list must be final before the call. Earlier
// results are dropped.
bool tan_alloc_delay_table() {
  tan_free_delay_table();
  tan_delays.assign(tan_destinations.size(), {});
  tan_delays_allocated = true;
  return true;
}

void tan_free_delay_table() {
  tan_delays.clear();
  tan_delays_allocated = false;
}

tan_delay_entry* tan_make_delay_entry(int destination_index, int source_index) {
  if (destination_index < 0 || destination_index >= static_cast<int>(tan_delays.size())) return nullptr;
  // Creates the entry when the pair is new, unlike tan_find_delay_entry. The pointer survives
  // later insertions, as std::map does not move its elements.
  return &tan_delays[destination_index][source_index];
}

const tan_delay_entry* tan_find_delay_entry(int destination_index, int source_index) {
  if (destination_index < 0 || destination_index >= static_cast<int>(tan_delays.size())) return nullptr;
  const auto& row = tan_delays[destination_index];
  const auto it = row.find(source_index);
  return it != row.end() ? &it->second : nullptr;
}

void tan_found_source(std::uint32_t node, std::int32_t delay, const tan_path_ref& path) {
  tan_delay_entry* entry = tan_make_delay_entry(tan_destination_index, tan_nodes[node].source_index);
  if (entry == nullptr) return;
  std::int32_t* longest = &entry->max_data;
  std::int32_t* shortest = &entry->min_data;
  // Only this mode splits the result by the pin the search started from: pin 2 is clock, pins 3 to
  // 18 of a RAM are address, and the rest is data.
  if (tan_analysis_mode == SETUP_HOLD_MATRIX) {
    const snf_device* device = tan_driver(tan_destinations[tan_destination_index]);
    const int pin = tan_destination_pin;
    const bool ram = device != nullptr && device->type == SNF_RAM;
    if (pin == 2) {
      longest = &entry->max_clock, shortest = &entry->min_clock;
    } else if (ram && pin >= 3 && pin <= 18) {
      longest = &entry->max_addr, shortest = &entry->min_addr;
    } else if (!(pin == 1 || (!ram && pin == 5))) {
      tan_internal_error(TAN_I_BAD_PIN_SETUP, pin);
      return;
    }
  }
  if (delay > *longest) *longest = delay;
  if (delay < *shortest) *shortest = delay;
  // Counts reports rather than distinct paths: a finished node in the memoised search reports a
  // source once or twice, however many paths lie behind it.
  ++entry->count;
  if (path && tan_record_delay_paths) entry->paths.insert(entry->paths.begin(), path);
}

// --- Plain exhaustive search -------------------------------------------------------------------

// Cycles are cut by the on-path flag (the destination at depth 0 left
// unmarked), so zero-delay loops end as surely as others.
int tan_process_node(std::uint32_t node, const tan_path_ref& parent_path, int* found) {
  *found = 0;
  if (out_of_stack()) return 1;
  tan_node_data& data = tan_nodes[node];
  // An on-path node closes a loop. No finished mark exists here, so a node is walked again for
  // each path that reaches it, and the work can grow steeply where paths fork and rejoin.
  if (halted() || (data.flags & (TAN_NODE_CUTOFF | TAN_NODE_ON_PATH))) return 1;
  tan_path_ref path = tan_record_delay_paths ? std::make_shared<tan_delay_path>() : nullptr;
  if (path) path->node = node, path->delay = tan_cumulative_delay;
  if (tan_recursion_level > 0) data.flags |= TAN_NODE_ON_PATH;
  if (accepted_source(data) && inside_window()) {
    tan_found_source(node, tan_cumulative_delay, path);
    *found = 1;
  }
  const int ok = expand(node, [&](std::uint32_t child, std::int32_t) {
    int child_found = 0;
    const int r = tan_process_node(child, path, &child_found);
    if (child_found) *found = 1;
    return r;
  });
  // Linking after the children have returned is enough, since the table holds the same shared
  // record. The chain runs from source to destination, and branches without a source stay unlinked
  // and are freed.
  if (path && ok && *found) path->toward = parent_path;
  tan_nodes[node].flags &= ~TAN_NODE_ON_PATH;
  return ok;
}

// --- Pruned exhaustive search ------------------------------------------------------------------

int tan_gen_paths(std::uint32_t node, std::uint32_t parent, int* open_loops, const tan_path_ref& parent_path,
                  int* found) {
  *found = 0;
  *open_loops = 0;
  if (out_of_stack()) return 1;
  tan_node_data& data = tan_nodes[node];
  // The loop is counted on the node where it closes and also returned to the caller. In D, A, B, A
  // the second A gives 1, B passes it up, and the first A subtracts its own count, leaving 0.
  if (data.flags & TAN_NODE_ON_PATH) {
    ++data.loop_count;
    *open_loops = 1;
    // A child below such a parent is walked again even when finished, because its first visit may
    // have been cut at other nodes. The searches do not clear this mark.
    tan_nodes[parent].flags |= TAN_NODE_LOOP_PARENT;
    return 1;
  }
  if (halted() || (data.flags & TAN_NODE_CUTOFF) ||
      ((data.flags & TAN_NODE_DONE) && !(tan_nodes[parent].flags & TAN_NODE_LOOP_PARENT)))
    return 1;
  tan_path_ref path = tan_record_delay_paths ? std::make_shared<tan_delay_path>() : nullptr;
  if (path) path->node = node, path->delay = tan_cumulative_delay;
  // A source outside the delay window still counts as found. The node then stays unfinished, and a
  // later arrival with another sum may fall inside the window.
  if (accepted_source(data)) {
    *found = 1;
    if (inside_window()) tan_found_source(node, tan_cumulative_delay, path);
  }
  const bool is_destination = (data.flags & TAN_NODE_DESTINATION) != 0;
  if (!(is_destination && tan_recursion_level == 0)) data.flags |= TAN_NODE_ON_PATH;
  data.loop_count = 0;
  const int ok = expand(node, [&](std::uint32_t child, std::int32_t) {
    int child_loops = 0, child_found = 0;
    const int r = tan_gen_paths(child, node, &child_loops, path, &child_found);
    *open_loops += child_loops;
    if (child_found) *found = 1;
    return r;
  });
  if (path && ok && *found) path->toward = parent_path;
  tan_node_data& after = tan_nodes[node];
  *open_loops -= after.loop_count;
  after.loop_count = 0;
  // DONE means here that no source lies behind the node, so later walks skip it, also those for
  // other destinations. With loops still open the answer depends on the current path and must not
  // be kept.
  if (*open_loops == 0 && !*found && !is_destination) after.flags |= TAN_NODE_DONE;
  after.flags &= ~TAN_NODE_ON_PATH;
  negative_loops(*open_loops);
  return ok;
}

// --- Memoised search ---------------------------------------------------------------------------

int tan_fast_process_node(std::uint32_t node, std::uint32_t parent, int* open_loops, int* found) {
  *found = 0;
  *open_loops = 0;
  if (out_of_stack()) return 1;
  tan_node_data& data = tan_nodes[node];
  if (data.flags & TAN_NODE_ON_PATH) {
    ++data.loop_count;
    *open_loops = 1;
    tan_nodes[parent].flags |= TAN_NODE_LOOP_PARENT;
    return 1;
  }
  // A finished node normally goes to the known list at the end. Below a loop parent it is walked
  // afresh.
  if (!(data.flags & TAN_NODE_DONE) || (tan_nodes[parent].flags & TAN_NODE_LOOP_PARENT)) {
    if (halted() || (data.flags & TAN_NODE_CUTOFF)) return 1;
    clear_current(data);
    if (accepted_source(data)) {
      if (inside_window()) {
        tan_found_source(node, tan_cumulative_delay, nullptr);
        *found = 1;
      }
      // List delays are counted from the node itself, hence the zeros. That makes the list usable
      // at any depth and for any destination.
      data.current = std::make_shared<std::vector<tan_delay_list_item>>(1, tan_delay_list_item{node, 0, 0});
    }
    const bool is_destination = (data.flags & TAN_NODE_DESTINATION) != 0;
    if (!(is_destination && tan_recursion_level == 0)) data.flags |= TAN_NODE_ON_PATH;
    data.loop_count = 0;
    const int ok = expand(node, [&](std::uint32_t child, std::int32_t step) {
      int child_loops = 0, child_found = 0;
      const int r = tan_fast_process_node(child, node, &child_loops, &child_found);
      *open_loops += child_loops;
      // The child's current list belongs to its latest visit, so it must be merged before the next
      // pin is followed, which may reach the same child and replace it.
      if (r && child_found) {
        *found = 1;
        add_list(node, child, step);
      }
      return r;
    });
    tan_node_data& after = tan_nodes[node];
    *open_loops -= after.loop_count;
    after.loop_count = 0;
    // Unlike in the pruned search, DONE also covers nodes with sources behind them, since the
    // known list can answer for them.
    if (*open_loops == 0 && !is_destination) {
      after.flags |= TAN_NODE_DONE;
      // A node revisited from a loop parent may see other cut points than at
      // its first visit; its latest list replaces the earlier one.
      if (!known_equals_current(after)) {
        after.known = *found ? after.current : nullptr;
        after.known_offset = after.current_offset;
        after.known_set = true;
      }
    }
    after.flags &= ~TAN_NODE_ON_PATH;
    negative_loops(*open_loops);
    return ok;
  }
  // A finished node: its sources are reported through its known list.
  if (data.known && !data.known->empty()) {
    // An item with max 30, a known offset of 20 and a path sum of 45 is reported as 95. Both
    // extremes are reported, or one if they are equal.
    const std::int32_t base = tan_add32(data.known_offset, tan_cumulative_delay);
    const auto known = data.known;
    for (const auto& item : *known) {
      const std::int32_t longest = tan_add32(item.max_delay, base);
      const std::int32_t shortest = tan_add32(item.min_delay, base);
      tan_found_source(item.source, longest, nullptr);
      if (shortest != longest) tan_found_source(item.source, shortest, nullptr);
    }
    *found = 1;
  }
  tan_node_data& again = tan_nodes[node];
  // The parent reads the current list whether the child was walked or answered from memory, so the
  // known one is put there.
  again.current = again.known;
  again.current_offset = again.known_offset;
  return 1;
}

// --- Longest-path search -----------------------------------------------------------------------

int tan_list_max_path(std::uint32_t node, std::uint32_t parent, int* open_loops, int* found) {
  *found = 0;
  *open_loops = 0;
  if (out_of_stack()) return 1;
  tan_node_data& data = tan_nodes[node];
  if (data.flags & TAN_NODE_ON_PATH) {
    ++data.loop_count;
    *open_loops = 1;
    tan_nodes[parent].flags |= TAN_NODE_LOOP_PARENT;
    return 1;
  }
  if (!(data.flags & TAN_NODE_DONE) || (tan_nodes[parent].flags & TAN_NODE_LOOP_PARENT)) {
    if (halted() || (data.flags & TAN_NODE_CUTOFF)) return 1;
    // Results of an earlier visit must go first, or their length would compete with the new
    // candidates.
    release_chain(data.current_chain);
    data.current_offset = 0;
    if (accepted_source(data)) {
      *found = 1;
      data.current_chain = std::make_shared<tan_delay_path>();
      data.current_chain->node = node;
    }
    const bool is_destination = (data.flags & TAN_NODE_DESTINATION) != 0;
    if (!(is_destination && tan_recursion_level == 0)) data.flags |= TAN_NODE_ON_PATH;
    data.loop_count = 0;
    const int ok = expand(node, [&](std::uint32_t child, std::int32_t step) {
      int child_loops = 0, child_found = 0;
      const int r = tan_list_max_path(child, node, &child_loops, &child_found);
      *open_loops += child_loops;
      if (r && child_found) {
        *found = 1;
        tan_node_data& n = tan_nodes[node];
        const tan_node_data& c = tan_nodes[child];
        const std::int32_t length = tan_add32(c.current_offset, step);
        // On a tie the later pin wins. The equality also lets a zero-length link to a further
        // source replace a source's own one-record chain.
        if (c.current_chain && length >= n.current_offset) {
          auto record = std::make_shared<tan_delay_path>();
          record->node = node;
          // In this search toward leads to the source, the reverse of the order the table expects.
          // The child's chain is shared and stays unchanged.
          record->toward = c.current_chain;
          n.current_chain = record;
          n.current_offset = length;
        }
      }
      return r;
    });
    tan_node_data& after = tan_nodes[node];
    *open_loops -= after.loop_count;
    after.loop_count = 0;
    if (*open_loops == 0 && !is_destination) {
      after.flags |= TAN_NODE_DONE;
      // The known chain is replaced when the length differs; another chain of equal length leaves
      // the earlier one in place.
      if (!after.known_set || after.current_offset != after.known_offset) {
        after.known_chain = *found ? after.current_chain : nullptr;
        after.known_offset = after.current_offset;
        after.known_set = true;
      }
    }
    after.flags &= ~TAN_NODE_ON_PATH;
    negative_loops(*open_loops);
    return ok;
  }
  if (data.known_chain) *found = 1;
  if (data.current_chain != data.known_chain) {
    data.current_chain = data.known_chain;
    data.current_offset = data.known_offset;
  }
  return 1;
}

int tan_max_path_top(std::uint32_t destination, int* open_loops) {
  int found = 0;
  const int ok = tan_list_max_path(destination, destination, open_loops, &found);
  if (!ok) return 0;
  const tan_node_data& data = tan_nodes[destination];
  if (!data.current_chain) return 1;
  const std::int32_t length = data.current_offset;
  tan_path_ref previous;
  // Copying while walking reverses the chain: D, A, S becomes S, A, D, with the source at the head
  // as in the other searches. Every copy carries the full length, and one path is reported per
  // destination.
  for (const tan_delay_path* record = data.current_chain.get(); record != nullptr; record = record->toward.get()) {
    auto copy = std::make_shared<tan_delay_path>();
    copy->node = record->node;
    copy->delay = length;
    copy->toward = previous;
    previous = copy;
  }
  tan_found_source(previous->node, length, previous);
  return 1;
}

// --- The calculation ---------------------------------------------------------------------------

int tan_calculate_delays() {
  const int saved_min = tan_use_min_delay, saved_max = tan_use_max_delay;
  // The delay window applies to the delay matrix alone. Restore puts the user's switches back on
  // every way out.
  if (tan_analysis_mode != DELAY_MATRIX) tan_use_min_delay = tan_use_max_delay = 0;
  struct Restore {
    int a, b;
    ~Restore() { tan_use_min_delay = a, tan_use_max_delay = b; }
  } restore{saved_min, saved_max};
  if (!tan_alloc_delay_table()) return 0;
  const bool fast = !tan_cfg_is("TAN_FAST_ALGORITHM", "OFF");
  if (!tan_thorough_paths && tan_cfg_is("TAN_THOROUGH_PATHS", "ON")) tan_thorough_paths = 1;
  const bool thorough = tan_thorough_paths != 0;
  const bool window = tan_use_min_delay || tan_use_max_delay;
  // A window rules out the memoised search, whose lists keep just the extremes and cannot test
  // single paths. Without one, recording paths gives 'g' when thorough and 'l' otherwise, and no
  // recording gives 'm'.
  char search = !fast ? 'p' : (window || (tan_record_delay_paths && thorough)) ? 'g' : tan_record_delay_paths ? 'l' : 'm';
  if (tan_force_search != 0) search = tan_force_search;
  tan_last_search = search;
  start_stack_guard();
  int ok = 1;
  for (int d = 0; d < static_cast<int>(tan_destinations.size()) && ok && !halted(); ++d) {
    tan_destination_index = d;
    tan_recursion_level = 0;
    tan_cumulative_delay = 0;
    const std::uint32_t destination = tan_destinations[d];
    int loops = 0, found = 0;
    // The destination is passed as its own parent, so the searches can read the parent's flags at
    // level 0 too.
    switch (search) {
      case 'p': ok = tan_process_node(destination, nullptr, &found); break;
      case 'g': ok = tan_gen_paths(destination, destination, &loops, nullptr, &found); break;
      case 'l': ok = tan_max_path_top(destination, &loops); break;
      default: ok = tan_fast_process_node(destination, destination, &loops, &found); break;
    }
    // Each loop is subtracted at the node where it closed, so a finished walk must end at 0. A
    // stopped one may not.
    if (ok && !tan_stopped && loops != 0)
      tan_internal_error(TAN_I_CONSISTENCY, "Logic loop count is invalid", loops, "tandelay");
    if (!halted()) tan_update_percent_done(d + 1, static_cast<long>(tan_destinations.size()));
  }
  // Frees the working lists and chains; the result table and its recorded paths remain. The DONE
  // flags stay set although the lists behind them are gone.
  for (auto& data : tan_nodes) {
    data.current.reset(), data.known.reset();
    data.current_chain.reset(), data.known_chain.reset();
  }
  stack_base = nullptr;
  // A stop does not turn this into 0, so a caller has to check the stop flag as well.
  return ok;
}
