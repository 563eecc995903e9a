// The gate graph of the design: one node per logic element, pin or state
// record with its input and fan-out lists, for the expander-network check.
// Peeling removes, forward from registers, input pins and states, every
// element whose inputs are all gone, and backward from registers and output
// pins every element whose outputs are all gone; what stays are the
// combinational loops and the logic joining them.

#include <algorithm>
#include <array>
#include <vector>

#include "drc/drc_internal.h"

drc_graph_node** drc_graph_blocks = nullptr;
int drc_graph_block_count = 0;
std::int32_t* drc_graph_input_block = nullptr;
std::int32_t* drc_graph_output_block = nullptr;
drc_graph_node** drc_node_table = nullptr;
std::int32_t drc_node_table_size = 0;

namespace {

std::vector<drc_graph_node*> node_table;
// By record id while the graph is built: the uses the input lists make of
// the record, counted by the input pass; then, in the output pass, where
// the record's next fan-out entry goes in the block of output lists.  Kept
// apart from the nodes: the passes take a step here for every edge, and
// this array is a fifth of the nodes' size.  kNoUses marks a record
// without a node (drc_assign_pointer gives a record its node and its 0
// here together), so that a step learns from this word alone whether the
// source has its node.
constexpr std::int32_t kNoUses = -1;
std::vector<std::int32_t> uses_of;
// The live counts of the scan under way, by record id: while a counted
// scan peels, the count that way of every node (live_inputs forward,
// live_outputs backward) is kept here rather than in the node, and
// kNoNode stands for a record without one.  A step of the walk then reads
// one word of an array of four bytes a record instead of the neighbour's
// entry of the node table and the node itself; the node is read only when
// the walk enters it.  The nodes get their counts back when the scan
// settles the lists.
constexpr std::int32_t kNoNode = -1;
std::vector<std::int32_t> live_of;
// By record id during a swept scan (see sweep_forward): peeled, or left
// without live edges by a record peeled before the sweep got to it.
constexpr std::uint8_t kPeeled = 1, kDue = 2;
std::vector<std::uint8_t> sweep_state;
std::vector<std::int32_t> sweep_work;

void forget_node_table() {
  node_table.clear();
  uses_of.clear();
  live_of.clear();
  sweep_state.clear();
  drc_node_table = nullptr;
  drc_node_table_size = 0;
}

int current_graph_block = 0;
int current_block_entry = 0;
std::size_t inputs_handed_out = 0;

// Records that get an input list, and those that get an output list.
bool gets_input_list(std::int32_t id) {
  const std::int32_t type = drc_type(id);
  return (drc_logic_element(id) && type != DBRT_WIRE && type != DBRT_MACHINE_REF) || type == DBRT_OUTPUT ||
         type == DBRT_BIDIR;
}

bool gets_output_list(std::int32_t id) {
  const std::int32_t type = drc_type(id);
  return (drc_logic_element(id) && type != DBRT_WIRE) || type == DBRT_INPUT || type == DBRT_BIDIR ||
         type == DBRT_OUTPUT || type == DBRT_STATE || type == DBRT_STATE_BIT;
}

bool may_own_node(std::int32_t type) {
  return (db_record_info_array[type].flags & DB_PRIMITIVE) != 0 || type == DBRT_INPUT || type == DBRT_BIDIR ||
         type == DBRT_OUTPUT || type == DBRT_STATE || type == DBRT_STATE_BIT;
}

// The input-list entry of a source, or 0 when it is left out.
std::int32_t input_entry(std::int32_t source) {
  if (source == DB_VCC_ID || source == DB_GND_ID) return source;
  std::int32_t s = DB_ABS(source);
  if (!drc_has_record(s)) return 0;
  if (drc_type(s) == DBRT_STATE_REF) {
    s = DB_ABS(db_rec<db_state_ref>(s)->state_id);
    if (!drc_has_record(s)) return 0;
  }
  // A source that cannot own a node (an equation, a port) joins no loop.
  return may_own_node(drc_type(s)) ? s : 0;
}

// Removes the first occurrence of id from a list; false when it is not
// there.  The first entry goes by moving the list's start.
bool remove_entry(std::int32_t*& list, std::int32_t& count, std::int32_t id) {
  for (int k = 0; k < count; ++k) {
    if (list[k] != id) continue;
    if (k == 0) {
      ++list;
    } else {
      for (int j = k + 1; j < count; ++j) list[j - 1] = list[j];
    }
    --count;
    return true;
  }
  return false;
}

// Removes id from a node's input list (which 1) or output list (else) and
// counts one live edge fewer that way; false when the list lacks it.  The
// peels take this step for every edge of the graph, so it stays inline.
bool drop_edge(drc_graph_node* node, std::int32_t id, int which) {
  if (which == 1) {
    if (!remove_entry(node->inputs, node->input_count, id)) return false;
    if (node->live_inputs > 0) --node->live_inputs;
  } else {
    if (!remove_entry(node->outputs, node->output_count, id)) return false;
    if (node->live_outputs > 0) --node->live_outputs;
  }
  return true;
}

// A peel's removal of one edge: as drc_remove_pin, without a call.
drc_graph_node* peel_edge(drc_graph_node* node, std::int32_t id, int which) {
  if (node == nullptr || !drop_edge(node, id, which)) return drc_remove_pin(node, id, which);
  return node;
}

// The node of a record, handed out when it has none yet.
drc_graph_node* node_or_new(std::int32_t id) {
  drc_graph_node* node = drc_node_of(id);
  if (node != nullptr) return node;
  drc_assign_pointer(id);
  return drc_node_of(id);
}

int build_input_list(std::int32_t id) {
  drc_advance_clock();
  drc_graph_node* node = node_or_new(id);
  if (node == nullptr) {
    DRC_CHECK_FAILED("drcmisc");
    return 1;
  }
  const int slots = drc_get_input_pin_count(id);
  if (slots > 0) {
    if (drc_graph_input_block == nullptr) return 2;
    node->inputs = drc_graph_input_block + inputs_handed_out;
    inputs_handed_out += static_cast<std::size_t>(slots);
  }
  int kept = 0;
  for (int k = 0; k < slots; ++k)
    if (const std::int32_t entry = input_entry(drc_sources(id)[k]); entry != 0) node->inputs[kept++] = entry;
  node->input_count = node->live_inputs = kept;
  for (int k = 0; k < kept; ++k) {
    const std::int32_t s = node->inputs[k];
    if (s < DB_FIRST_ID) continue;
    const std::size_t i = static_cast<std::size_t>(s);
    if (i >= uses_of.size() || uses_of[i] == kNoUses) {
      if (node_or_new(s) == nullptr) return 2;  // a record given its node lies within the table
    }
    ++uses_of[i];
  }
  return 0;
}

// Allocates the block of every input list (the slots of all records that
// get one) or of every output list (the uses counted by the input pass).
bool allocate_list_block(std::int32_t** block, std::size_t entries) {
  if (entries == 0) return true;
  *block = drc_alloc_array<std::int32_t>(entries);
  return *block != nullptr;
}

// Gives every node its fan-out list in the block (as many entries as the
// input lists use the record, all live) and leaves in uses_of where each
// list's first entry goes.
void hand_out_output_lists() {
  std::int32_t next = 0;
  for (std::size_t id = 0; id < node_table.size(); ++id) {
    drc_graph_node* node = node_table[id];
    if (node == nullptr) continue;
    const std::int32_t uses = uses_of[id];  // a node's count, never kNoUses
    node->output_count = node->live_outputs = uses;
    if (uses > 0) node->outputs = drc_graph_output_block + next;
    uses_of[id] = next;
    next += uses;
  }
}

int build_output_list(std::int32_t id) {
  drc_advance_clock();
  const drc_graph_node* node = drc_node_of(id);
  for (int k = 0; k < node->input_count; ++k) {
    const std::int32_t s = node->inputs[k];
    if (!drc_has_record(s)) continue;
    const std::size_t i = static_cast<std::size_t>(s);
    if (i >= uses_of.size() || uses_of[i] == kNoUses) {  // the record has no node
      DRC_CHECK_FAILED("drcmisc");
      return 1;
    }
    drc_graph_output_block[uses_of[i]++] = id;
  }
  return 0;
}

// What the pass below asks of a record's type, by type: whether the record
// gets an input list, starts a forward peel (registers, input pins,
// states), is a logic element, and may own a node.
enum : std::uint8_t { kHasInputList = 1, kStartsPeel = 2, kLogic = 4, kOwnsNode = 8 };

const std::uint8_t* type_classes() {
  static const std::array<std::uint8_t, DB_NUMBER_OF_TYPES> classes = [] {
    std::array<std::uint8_t, DB_NUMBER_OF_TYPES> c{};
    for (std::int32_t type = 0; type < DB_NUMBER_OF_TYPES; ++type) {
      const bool logic = (drc_type_properties()[type] & DRC_TYPE_LOGIC) != 0;
      const bool synchronous = (drc_type_properties()[type] & DRC_TYPE_SYNCHRONOUS) != 0;
      if ((logic && type != DBRT_WIRE && type != DBRT_MACHINE_REF) || type == DBRT_OUTPUT ||
          type == DBRT_BIDIR)
        c[static_cast<std::size_t>(type)] |= kHasInputList;
      if (synchronous || type == DBRT_INPUT || type == DBRT_BIDIR || type == DBRT_STATE)
        c[static_cast<std::size_t>(type)] |= kStartsPeel;
      if (logic) c[static_cast<std::size_t>(type)] |= kLogic;
      if (may_own_node(type)) c[static_cast<std::size_t>(type)] |= kOwnsNode;
    }
    return c;
  }();
  return classes.data();
}

// The table of type_classes while the pass below runs.
const std::uint8_t* pass_classes = nullptr;

// The class of a type; false for a type outside the table.
bool class_of_type(std::int32_t type, std::uint8_t& c) {
  if (type < 0 || type >= DB_NUMBER_OF_TYPES) return false;
  c = pass_classes[type];
  return true;
}
bool class_of(std::int32_t id, std::uint8_t& c) { return class_of_type(drc_type(id), c); }

// By id, what the pass below knows of each record's forward peel.
enum : std::uint8_t { kStays = 0, kPeels = 1, kUnknown = 2 };
std::vector<std::uint8_t> peels_forward;
// The records whose peel waits for a source above them.
std::vector<std::int32_t> peels_pending;

// Whether the forward scan peels record id, which gets an input list (of
// the entries input_entry gives): kPeels when every entry's record peels,
// kStays when one does not, kUnknown while one is not known yet; -1 when a
// record's type lies outside the table.  `visited` is the highest id the
// pass has been given so far; a source above it is known only when it has
// no input list (it peels when it is a logic element, whose live inputs are
// none, or starts a peel) or starts a peel.
int peels_forward_after_sources(std::int32_t id, std::uint8_t c, std::int32_t visited) {
  if (c & kStartsPeel) return kPeels;
  const bool logic = (c & kLogic) != 0;
  const std::int32_t* sources = drc_sources(id);
  const int slots = drc_get_input_pin_count(id);
  int entries = 0;
  bool unknown = false;
  for (int k = 0; k < slots; ++k) {
    const std::int32_t source = sources[k];
    if (source == DB_VCC_ID || source == DB_GND_ID) {
      // A logic element's constants leave its list; anything else keeps
      // them and never loses its last live input.
      ++entries;
      if (!logic) return kStays;
      continue;
    }
    std::int32_t s = DB_ABS(source);
    if (!drc_has_record(s)) continue;
    std::int32_t type = drc_type(s);
    if (type == DBRT_STATE_REF) {
      s = DB_ABS(db_rec<db_state_ref>(s)->state_id);
      if (!drc_has_record(s)) continue;
      type = drc_type(s);
    }
    std::uint8_t sc = 0;
    if (!class_of_type(type, sc)) return -1;
    if ((sc & kOwnsNode) == 0) continue;
    ++entries;
    std::uint8_t peels = kUnknown;
    if (s <= visited)
      peels = peels_forward[static_cast<std::size_t>(s)];
    else if ((sc & kHasInputList) == 0)
      peels = (sc & (kLogic | kStartsPeel)) != 0 ? kPeels : kStays;
    else if ((sc & kStartsPeel) != 0)
      peels = kPeels;
    if (peels == kStays) return kStays;
    unknown |= peels == kUnknown;
  }
  if (!logic && entries == 0) return kStays;
  return unknown ? kUnknown : kPeels;
}

// Settles the records left waiting by the pass over the records: each
// round takes those whose sources are now known (a source still waiting
// counts as not peeling yet), the rounds going alternately down and up the
// ids, until a round settles none; those left then stay (the least answer
// the scan's rule allows, as the scan reaches them only by peeling).
// False when a logic element stays, or when the rounds run out.
bool settle_pending(std::int32_t last) {
  constexpr int kRounds = 16;
  for (int round = 0; round < kRounds && !peels_pending.empty(); ++round) {
    bool settled = false;
    std::size_t kept = 0;
    const auto take = [&](std::int32_t id) {
      std::uint8_t c = 0;
      class_of(id, c);
      const int peels = peels_forward_after_sources(id, c, last);
      if (peels < 0) return false;
      if (peels == kUnknown) {
        peels_pending[kept++] = id;
        return true;
      }
      if (peels == kStays && (c & kLogic) != 0) return false;
      peels_forward[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(peels);
      settled = true;
      return true;
    };
    if (round % 2 == 0) {
      std::reverse(peels_pending.begin(), peels_pending.end());
      for (std::size_t k = 0, n = peels_pending.size(); k < n; ++k)
        if (!take(peels_pending[k])) return false;
      peels_pending.resize(kept);
      std::reverse(peels_pending.begin(), peels_pending.end());
    } else {
      for (std::size_t k = 0, n = peels_pending.size(); k < n; ++k)
        if (!take(peels_pending[k])) return false;
      peels_pending.resize(kept);
    }
    if (!settled) {
      // What still waits waits on itself: it never peels.
      for (std::int32_t id : peels_pending) {
        std::uint8_t c = 0;
        class_of(id, c);
        if ((c & kLogic) != 0) return false;
        peels_forward[static_cast<std::size_t>(id)] = kStays;
      }
      peels_pending.clear();
    }
  }
  return peels_pending.empty();
}

}  // namespace

bool drc_graph_peels_every_logic_element() {
  const std::int32_t last = db_get_last_record();
  if (last < 1 || drc_graph_blocks != nullptr) return false;
  peels_forward.assign(static_cast<std::size_t>(last) + 1, kStays);
  peels_pending.clear();
  pass_classes = type_classes();
  bool every = true;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    drc_advance_clock();
    // A record marked before the scans is not entered when it loses its
    // last live input, which the pass does not follow; records are marked
    // only where they are met, so every record is asked.
    std::uint8_t c = 0;
    if (id > last || drc_mark_path.test(id) || !class_of(id, c)) {
      every = false;
      break;
    }
    int peels = kStays;
    if (c & kHasInputList) {
      peels = peels_forward_after_sources(id, c, id - 1);
      if (peels < 0 || (peels == kStays && (c & kLogic) != 0)) {
        every = false;
        break;
      }
      if (peels == kUnknown) peels_pending.push_back(id);
    } else if (c & kOwnsNode) {
      peels = (c & (kLogic | kStartsPeel)) != 0 ? kPeels : kStays;
    }
    peels_forward[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(peels);
  }
  if (every) every = settle_pending(last);
  // The scans set and clear the path mark on every record they enter.
  if (every) {
    const auto peeled = std::find(peels_forward.begin(), peels_forward.end(), kPeels);
    if (peeled != peels_forward.end()) {
      const std::int32_t entered = static_cast<std::int32_t>(peeled - peels_forward.begin());
      drc_mark_path.set(entered);
      drc_mark_path.clear(entered);
    }
  }
  peels_forward.clear();
  peels_pending.clear();
  pass_classes = nullptr;
  return every;
}

int drc_allocate_graph_memory() {
  drc_advance_clock();
  int result = 0;
  const std::int32_t last = db_get_last_record();
  if (last < 1) {
    DRC_CHECK_FAILED("drcmisc");
    result = 1;
  } else {
    const int blocks = (last - 1) / DRC_GRAPH_BLOCK_NODES + 1;
    drc_graph_blocks = drc_alloc_array<drc_graph_node*>(static_cast<std::size_t>(blocks));
    if (drc_graph_blocks == nullptr) {
      result = 2;
    } else {
      drc_graph_block_count = 0;
      while (drc_graph_block_count < blocks) {
        drc_graph_node* block = drc_alloc_array<drc_graph_node>(DRC_GRAPH_BLOCK_NODES);
        if (block == nullptr) {
          drc_cleanup_graph();
          result = 2;
          break;
        }
        drc_graph_blocks[drc_graph_block_count++] = block;
      }
    }
  }
  current_graph_block = 0;
  current_block_entry = 0;
  node_table.assign(result == 0 ? static_cast<std::size_t>(last) + 1 : 0, nullptr);
  uses_of.assign(node_table.size(), kNoUses);
  drc_node_table = node_table.data();
  drc_node_table_size = static_cast<std::int32_t>(node_table.size());
  return result;
}

void drc_assign_pointer(std::int32_t id) {
  if (!drc_has_record(id) || !may_own_node(drc_type(id)) || drc_graph_blocks == nullptr ||
      current_graph_block >= drc_graph_block_count) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  drc_temp_ptr(id) = current_graph_block * DRC_GRAPH_BLOCK_NODES + current_block_entry + 1;
  if (id < drc_node_table_size) {
    drc_node_table[id] = &drc_graph_blocks[current_graph_block][current_block_entry];
    uses_of[static_cast<std::size_t>(id)] = 0;
  }
  if (++current_block_entry == DRC_GRAPH_BLOCK_NODES) {
    current_block_entry = 0;
    ++current_graph_block;
  }
}

int drc_generate_input_lists() {
  std::size_t slots = 0;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id))
    if (gets_input_list(id)) slots += static_cast<std::size_t>(drc_get_input_pin_count(id));
  inputs_handed_out = 0;
  if (!allocate_list_block(&drc_graph_input_block, slots)) return 2;
  int result = 0;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); result == 0 && id != 0; id = drc_next_record(id))
    if (gets_input_list(id)) result = build_input_list(id);
  return result;
}

int drc_generate_output_lists() {
  std::size_t uses = 0;
  for (const std::int32_t n : uses_of)
    if (n != kNoUses) uses += static_cast<std::size_t>(n);
  if (!allocate_list_block(&drc_graph_output_block, uses)) return 2;
  hand_out_output_lists();
  int result = 0;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); result == 0 && id != 0; id = drc_next_record(id))
    if (gets_output_list(id) && drc_node_of(id) != nullptr) result = build_output_list(id);
  return result;
}

drc_graph_node* drc_remove_pin(drc_graph_node* node, std::int32_t id, int which) {
  if (node == nullptr) {
    DRC_CHECK_FAILED("drcmisc");
    return node;
  }
  if (!drop_edge(node, id, which)) DRC_CHECK_FAILED("drcmisc");
  return node;
}

namespace {

// One peel in one direction, the direction fixed at compile time: the walk
// takes a step for every edge of the graph, and a test of the direction at
// each reads as much as the step.
//
// Counted (the scans' peels): a step only counts the neighbour's live edge
// that way one fewer (in live_of) and leaves the neighbour's list as it is;
// the scan takes the entries out afterwards, all at once (settle_inputs,
// settle_outputs).  The walk reads only the live counts of its neighbours
// and the lists of the records it enters, so it takes the same steps in the
// same order either way, and the lists end as removing the entries one by
// one leaves them, without a search through the neighbour's list (a record
// fed by thousands) and without reading it at every step.
template <bool Forward, bool Counted>
void peel(std::int32_t id) {
  struct frame {
    std::int32_t id;
    drc_graph_node* node;
    std::int32_t next;  // the entry of the record's own list to follow next
  };
  auto enter = [](std::int32_t x) {
    drc_advance_clock();
    drc_mark_path.set(x);
  };
  enter(id);
  // One stack for every peel (the peel calls nothing that peels again).
  static std::vector<frame> stack;
  stack.clear();
  stack.push_back({id, drc_node_of(id), 0});
  std::int32_t* const live = live_of.data();
  const std::size_t live_size = live_of.size();
  while (!stack.empty()) {
    frame& f = stack.back();
    drc_graph_node* node = f.node;
    std::int32_t*& list = Forward ? node->outputs : node->inputs;
    std::int32_t& count = Forward ? node->output_count : node->input_count;
    if (f.next >= count) {
      if (count > 0) list += count;
      count = 0;
      (Forward ? node->live_outputs : node->live_inputs) = 0;
      drc_mark_path.clear(f.id);
      stack.pop_back();
      continue;
    }
    const std::int32_t n = list[f.next++];
    if (!Forward && (n == DB_VCC_ID || n == DB_GND_ID)) continue;
    if constexpr (Counted) {
      const std::size_t i = static_cast<std::size_t>(DB_ABS(n));
      if (i >= live_size || live[i] == kNoNode) {
        drc_remove_pin(nullptr, f.id, Forward ? 1 : 0);
        continue;
      }
      std::int32_t& live_that_way = live[i];
      if (live_that_way > 0) --live_that_way;
      if (live_that_way == 0 && !drc_mark_path.test(n)) {
        enter(n);
        stack.push_back({n, drc_node_of(n), 0});
      }
    } else {
      drc_graph_node* other = peel_edge(drc_node_of(n), f.id, Forward ? 1 : 0);
      if (other == nullptr) continue;
      const std::int32_t live_count = Forward ? other->live_inputs : other->live_outputs;
      if (live_count == 0 && !drc_mark_path.test(n)) {
        enter(n);
        stack.push_back({n, other, 0});
      }
    }
  }
}

// Calls visit(node) for every node handed out.
template <class Visit>
void for_each_node(Visit visit) {
  for (int b = 0; b <= current_graph_block && b < drc_graph_block_count; ++b) {
    drc_graph_node* block = drc_graph_blocks[b];
    const int end = b < current_graph_block ? DRC_GRAPH_BLOCK_NODES : current_block_entry;
    for (int k = 0; k < end; ++k) visit(block[k]);
  }
}

// The nodes handed out so far.
std::size_t nodes_handed_out() {
  return static_cast<std::size_t>(current_graph_block) * DRC_GRAPH_BLOCK_NODES +
         static_cast<std::size_t>(current_block_entry);
}

// How a scan peels the graph as it stands.
enum class scan_way { edge_by_edge, counted, swept };

// Fills live_of for a counted scan (live_inputs when inputs, else
// live_outputs) and tells how the scan may peel.  It may count when every
// node's list that way holds as many entries as it has live edges, as the
// lists stand when the graph is built and after each scan (the counted
// peels rely on it to find the lists they changed), and every node handed
// out is its record's node in the table.  It may sweep when besides no
// node holds the path mark (a record marked before the scan is not entered
// when its last live edge goes, which makes the outcome depend on the
// order of the walk).
scan_way gather_live_counts(bool inputs) {
  live_of.assign(node_table.size(), kNoNode);
  bool match = true, marked = false;
  std::size_t nodes = 0;
  for (std::size_t id = 0; id < node_table.size(); ++id) {
    const drc_graph_node* node = node_table[id];
    if (node == nullptr) continue;
    ++nodes;
    live_of[id] = inputs ? node->live_inputs : node->live_outputs;
    match &= inputs ? node->input_count == node->live_inputs : node->output_count == node->live_outputs;
    marked |= drc_mark_path.test(static_cast<std::int32_t>(id));
  }
  if (nodes == nodes_handed_out() && match) return marked ? scan_way::counted : scan_way::swept;
  live_of.clear();
  return scan_way::edge_by_edge;
}

// The swept scans.  A counted peel's outcome does not depend on the order
// in which it enters records: each record entered walks its own list once
// (it is emptied after), so a record's live count ends as its starting
// count less the entries naming it in the lists of the records entered
// (never below 0), and a record is entered when it is a starting point or
// when those entries reach its count (one at least).  The sweep therefore
// takes the records in the order of their ids, forward from the lowest,
// backward from the highest, the way the design's sources mostly run, so
// that it reads the nodes, their lists and the live counts in the order
// they lie in memory.  A record left without live edges that the sweep has
// already passed is entered at once (from a list of records to enter), one
// it has yet to reach is noted due and entered when the sweep gets to it.
// Each record entered is entered once (entering it again would walk an
// empty list).

// Enters id and every record it leaves without live edges that the sweep
// at record `at` has passed, counting down the live edges of their
// neighbours that way.
template <bool Forward>
void sweep_enter(std::int32_t at, std::int32_t id) {
  std::int32_t* const live = live_of.data();
  std::uint8_t* const state = sweep_state.data();
  const std::size_t size = live_of.size();
  drc_advance_clock();
  state[id] |= kPeeled;
  sweep_work.clear();
  sweep_work.push_back(id);
  while (!sweep_work.empty()) {
    const std::int32_t x = sweep_work.back();
    sweep_work.pop_back();
    drc_graph_node* node = node_table[static_cast<std::size_t>(x)];
    std::int32_t*& list = Forward ? node->outputs : node->inputs;
    std::int32_t& count = Forward ? node->output_count : node->input_count;
    for (int k = 0; k < count; ++k) {
      const std::int32_t n = list[k];
      if (!Forward && (n == DB_VCC_ID || n == DB_GND_ID)) continue;
      const std::size_t i = static_cast<std::size_t>(DB_ABS(n));
      if (i >= size || live[i] == kNoNode) {
        drc_remove_pin(nullptr, x, Forward ? 1 : 0);
        continue;
      }
      if (live[i] > 0) --live[i];
      if (live[i] != 0 || (state[i] & kPeeled) != 0) continue;
      if (Forward ? i <= static_cast<std::size_t>(at) : i >= static_cast<std::size_t>(at)) {
        drc_advance_clock();
        state[i] |= kPeeled;
        sweep_work.push_back(static_cast<std::int32_t>(i));
      } else {
        state[i] |= kDue;
      }
    }
    if (count > 0) list += count;
    count = 0;
    (Forward ? node->live_outputs : node->live_inputs) = 0;
  }
}

// The walk uses the path mark as the walks it stands for do (they set it
// on every record entered and clear it when they leave).
void note_path_mark_used(std::int32_t id) {
  drc_mark_path.set(id);
  drc_mark_path.clear(id);
}

// The forward scan as a sweep: registers, input pins and states, and logic
// elements whose inputs are all constants (taken out of their lists here,
// as scan_forward does) start a peel; any other record is entered when it
// has lost its last live input.
void sweep_forward() {
  sweep_state.assign(node_table.size(), 0);
  bool entered = false;
  for (std::size_t at = 0; at < node_table.size(); ++at) {
    drc_graph_node* node = node_table[at];
    if (node == nullptr) continue;
    const std::int32_t id = static_cast<std::int32_t>(at);
    drc_advance_clock();
    const std::int32_t type = drc_type(id);
    bool start = false;
    if (drc_synchronous_device(id) || type == DBRT_INPUT || type == DBRT_BIDIR || type == DBRT_STATE) {
      node->live_outputs = 0;
      start = true;
    } else if (drc_logic_element(id)) {
      std::int32_t& live_inputs = live_of[at];
      while (remove_entry(node->inputs, node->input_count, DB_VCC_ID) ||
             remove_entry(node->inputs, node->input_count, DB_GND_ID))
        if (live_inputs > 0) --live_inputs;
      if (live_inputs == 0) {
        node->live_outputs = 0;
        start = true;
      }
    } else {
      start = (sweep_state[at] & kDue) != 0;
    }
    if (!start || (sweep_state[at] & kPeeled) != 0) continue;
    if (!entered) note_path_mark_used(id);
    entered = true;
    sweep_enter<true>(id, id);
  }
  sweep_state.clear();
}

// The backward scan as a sweep from the highest id: registers and output
// pins start a peel; any other record is entered when it has lost its last
// live fan-out.
void sweep_backwards() {
  sweep_state.assign(node_table.size(), 0);
  bool entered = false;
  for (std::size_t at = node_table.size(); at-- > 0;) {
    drc_graph_node* node = node_table[at];
    if (node == nullptr) continue;
    const std::int32_t id = static_cast<std::int32_t>(at);
    drc_advance_clock();
    const std::int32_t type = drc_type(id);
    bool start = false;
    if (drc_synchronous_device(id) || type == DBRT_OUTPUT || type == DBRT_BIDIR) {
      node->live_inputs = 0;
      start = true;
    } else {
      start = (sweep_state[at] & kDue) != 0;
    }
    if (!start || (sweep_state[at] & kPeeled) != 0) continue;
    if (!entered) note_path_mark_used(id);
    entered = true;
    sweep_enter<false>(id, id);
  }
  sweep_state.clear();
}

// After the counted forward peels: gives each node its live input count
// back and takes out of each input list the entries of the records peeled
// forward.  A record peeled forward has emptied its fan-out list, and one
// that was not still lists every use the input lists make of it, so an
// entry goes exactly when its record's fan-out list is empty.  Constants
// stay (the scan took them out of the logic elements' lists itself).
void settle_inputs() {
  for (std::size_t id = 0; id < node_table.size(); ++id) {
    drc_graph_node* node = node_table[id];
    if (node == nullptr) continue;
    node->live_inputs = live_of[id];
    if (node->input_count == node->live_inputs) continue;
    int kept = 0;
    if (node->live_inputs > 0) {
      for (int k = 0; k < node->input_count; ++k) {
        const std::int32_t s = node->inputs[k];
        const drc_graph_node* source = s < DB_FIRST_ID ? nullptr : drc_node_of(s);
        if (s < DB_FIRST_ID || (source != nullptr && source->output_count > 0)) node->inputs[kept++] = s;
      }
    }
    if (kept != node->live_inputs) DRC_CHECK_FAILED("drcmisc");
    node->input_count = kept;
  }
  live_of.clear();
}

// After the counted backward peels: gives each node its live fan-out count
// back and takes out of each fan-out list the entries of the records
// peeled backward, which have emptied their input lists (a record that was
// not still lists every source feeding it).
void settle_outputs() {
  for (std::size_t id = 0; id < node_table.size(); ++id) {
    drc_graph_node* node = node_table[id];
    if (node == nullptr) continue;
    node->live_outputs = live_of[id];
    if (node->output_count == node->live_outputs) continue;
    int kept = 0;
    if (node->live_outputs > 0) {
      for (int k = 0; k < node->output_count; ++k) {
        const std::int32_t o = node->outputs[k];
        const drc_graph_node* user = drc_node_of(o);
        if (user != nullptr && user->input_count > 0) node->outputs[kept++] = o;
      }
    }
    if (kept != node->live_outputs) DRC_CHECK_FAILED("drcmisc");
    node->output_count = kept;
  }
  live_of.clear();
}

template <bool Counted>
void scan_forward() {
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    drc_advance_clock();
    drc_graph_node* node = drc_node_of(id);
    if (node == nullptr) continue;
    const std::int32_t type = drc_type(id);
    if (drc_synchronous_device(id) || type == DBRT_INPUT || type == DBRT_BIDIR || type == DBRT_STATE) {
      node->live_outputs = 0;
      peel<true, Counted>(id);
    } else if (drc_logic_element(id)) {
      std::int32_t& live_inputs = Counted ? live_of[static_cast<std::size_t>(id)] : node->live_inputs;
      while (remove_entry(node->inputs, node->input_count, DB_VCC_ID) ||
             remove_entry(node->inputs, node->input_count, DB_GND_ID))
        if (live_inputs > 0) --live_inputs;
      if (live_inputs == 0) {
        node->live_outputs = 0;
        peel<true, Counted>(id);
      }
    }
  }
}

template <bool Counted>
void scan_backwards() {
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    drc_advance_clock();
    drc_graph_node* node = drc_node_of(id);
    if (node == nullptr) continue;
    const std::int32_t type = drc_type(id);
    if (drc_synchronous_device(id) || type == DBRT_OUTPUT || type == DBRT_BIDIR) {
      node->live_inputs = 0;
      peel<false, Counted>(id);
    }
  }
}

}  // namespace

// Peels record id out of the graph in one direction; a neighbour left
// without live edges that way is peeled first (depth first, no recursion).
// A record's own list that way is walked in order and emptied as a whole
// when its last neighbour is done: each entry would go as the list's first
// (the peels of the neighbours change only other records' lists that way
// and their own), so the list ends where removing them one by one leaves it.
void drc_push_pull_gate(std::int32_t id, int forward) {
  if (!drc_has_record(id) || drc_node_of(id) == nullptr) return;
  if (forward)
    peel<true, false>(id);
  else
    peel<false, false>(id);
}

// The scans peel by counts (see peel) when every list matches its live
// count, as a graph just built does, and settle the lists after; a graph
// whose counts were changed otherwise is peeled entry by entry.
void drc_scan_forward() {
  const scan_way way = drc_graph_blocks == nullptr ? scan_way::edge_by_edge : gather_live_counts(true);
  if (way == scan_way::edge_by_edge) return scan_forward<false>();
  if (way == scan_way::swept)
    sweep_forward();
  else
    scan_forward<true>();
  settle_inputs();
}

void drc_scan_backwards() {
  const scan_way way = drc_graph_blocks == nullptr ? scan_way::edge_by_edge : gather_live_counts(false);
  if (way == scan_way::edge_by_edge) return scan_backwards<false>();
  if (way == scan_way::swept)
    sweep_backwards();
  else
    scan_backwards<true>();
  settle_outputs();
}

void drc_cleanup_graph() {
  drc_advance_clock();
  drc_free(&drc_graph_input_block);
  drc_free(&drc_graph_output_block);
  for (int b = 0; b < drc_graph_block_count; ++b) {
    drc_advance_clock();
    drc_free(&drc_graph_blocks[b]);
  }
  drc_free(&drc_graph_blocks);
  drc_graph_block_count = 0;
  forget_node_table();
  drc_clear_all_temp_ptrs();
}
