// The event queue and time stepping: node changes wait in headers ordered by
// time, each a first-in first-out list of cells.  One step takes the earliest
// time point, applies its events, evaluates the devices they feed and
// schedules the results; results for the same time point form further
// passes of the step.  The glitch and oscillation checks run per pass.
// sim_simulate repeats steps while the simulator runs, writing results back
// when enough have gathered.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "simw/sim_debug.h"
#include "simw/sim_dff.h"
#include "simw/sim_model.h"

sim_time sim_current_time = 0;
sim_time sim_start_time = 0;
sim_time sim_end_time = 0;
sim_time sim_last_injection = 0;
sim_time sim_glitch_interval = 0;
sim_time sim_oscillation_interval = 0;
int sim_options = 0;
int sim_initializing = 0;
std::uint32_t sim_transitions = 0;
int sim_update_channel = 0;
int sim_first_eheader = 0;
int sim_success = 0;
sim_event_header* sim_event_list = nullptr;
sim_event_header* old_elist = nullptr;
sim_result* sim_results = nullptr;
sim_model_data_rec sim_model_data{};
sim_node_data** sim_input_node_data = nullptr;
sim_node_data** sim_output_node_data = nullptr;
sim_node_data** sim_buried_node_data = nullptr;
std::int32_t sim_first_active_device = -1;
std::uint64_t sim_event_count = 0;
int sim_models_only = 0;

const sim_model_proc sim_proc_table[SIM_DEVICE_TYPES] = {
    nullptr,
    sim_eval_and,
    sim_eval_delay,
    sim_eval_dff,
    sim_eval_latch,
    sim_eval_nand,
    sim_eval_not,
    sim_eval_or,
    sim_eval_tristate,
    sim_eval_wired_and,
    sim_eval_xor2,
    sim_eval_xor3,
    sim_eval_enabled_dff,
    sim_eval_nor,
    sim_eval_xnor2,
    sim_eval_functional_tristate,
    sim_eval_functional_dff,
    sim_eval_functional_dffe,
    sim_eval_functional_jkff,
    sim_eval_functional_jkffe,
    sim_eval_filter,
    sim_eval_rise_fall,
    sim_eval_bdd,
    sim_eval_tdd,
    sim_eval_compiled_bdd,
    sim_eval_compiled_tdd,
    sim_eval_lut3,
    sim_eval_mux21,
    sim_eval_wire,
    sim_eval_ram,
    nullptr,
};

namespace {

constexpr int kHeadersPerBlock = 16;
// The first array lent to a header whose own cells are full; it doubles
// when full, so that lent arrays are of kFirstLent << k cells, k below
// kLentSizes (a header holds fewer than 2^32 cells).
constexpr std::size_t kFirstLent = 32;
constexpr std::size_t kLentSizes = 27;
static_assert((kFirstLent << (kLentSizes - 1)) <= 0xFFFFFFFFu && (kFirstLent << kLentSizes) > 0xFFFFFFFFu);
constexpr sim_time kOneMicrosecond = 10000;
constexpr std::size_t kNamesTextLimit = 255;

// The pool: blocks of headers, each block as allocated and its headers
// aligned to a cache line, kept until the run structures are cleared.
struct header_block {
  void* allocated;
  sim_event_header* headers;
};
std::vector<header_block> sim_eheader_pool;
// The pool's free headers, in two lists by what they last held (their
// `input`): kOtherHeaders, and kInputHeaders, those that held an input's
// change.  An input's refill takes the latter first, so that the headers
// of the changes queued ahead go round among themselves (each reads and
// writes its first line alone) and the others, whose cells the loop fills
// and reads at once, stay few and recently touched.  A header is taken
// from the inputs' list when the others run out, before a new block is made.
constexpr int kOtherHeaders = 0;
constexpr int kInputHeaders = 1;
std::array<sim_event_header*, 2> free_headers{};
sim_event_header*& sim_next_free_eheader = free_headers[kOtherHeaders];
sim_event_header*& sim_free_input_headers = free_headers[kInputHeaders];

// The lent arrays no header holds, by size (kFirstLent << k cells).  A
// header of the others' list keeps its array for its next passes, which
// the loop fills and reads while they are recently touched; a header going
// to the inputs' list (or dropped with the queue, or taken for an input's
// change) gives it back, and the next header whose cells run out takes the
// one given back last.  Each list is linked through its arrays' first bytes.
std::array<sim_event_cell*, kLentSizes> spare_arrays{};

// The header the last event of a later time than the first header's
// joined: the next one for a later time usually joins it or a header
// shortly after it.  Always a header of the list later than its first
// header (a header becoming the first, or the list cut, forgets it), so
// that a hint at an event's time is the one header of that time.
sim_event_header* sim_queue_hint = nullptr;

std::uint32_t sim_step_count = 0;

// The steps of a command-line run between its yields (sim_set_batch_steps_per_yield).
int batch_steps_per_yield = 1;

// The time of the last pass that may have changed a delayed copy of a
// flip-flop's input stage: every pass but one of pulse filters alone.  A
// copy whose last change is the current time changed in an earlier pass of
// this step only when this is the time.
sim_time copies_moved_at = ~sim_time{0};

// The list of spare arrays of capacity cells (kFirstLent << k).
sim_event_cell*& spare_arrays_of(std::size_t capacity) {
  return spare_arrays[static_cast<std::size_t>(std::countr_zero(capacity / kFirstLent))];
}

void give_back_array(sim_event_cell* array, std::size_t capacity) {
  sim_event_cell*& spare = spare_arrays_of(capacity);
  std::memcpy(static_cast<void*>(array), &spare, sizeof spare);
  spare = array;
}

// A spare array of capacity cells, else a new one; null when there is no memory.
sim_event_cell* take_array(std::size_t capacity) {
  sim_event_cell*& spare = spare_arrays_of(capacity);
  if (spare == nullptr) return static_cast<sim_event_cell*>(sim_alloc(sizeof(sim_event_cell) * capacity));
  sim_event_cell* const array = spare;
  std::memcpy(&spare, static_cast<const void*>(array), sizeof spare);
  return array;
}

// A header that holds a lent array gives it back and takes its own cells
// again.
[[gnu::noinline]] void give_back_cells(sim_event_header* h) {
  give_back_array(h->first, static_cast<std::size_t>(h->limit - h->first));
  h->first = h->end = h->cells;
  h->limit = h->cells + SIM_HEADER_CELLS;
}

// Puts header at the front of the pool's free headers of its kind, its own
// cells taken again.
[[gnu::always_inline]] inline void free_header(sim_event_header* header) {
  if (header->first != header->cells) give_back_cells(header);
  sim_event_header*& list = free_headers[static_cast<std::size_t>(header->input != 0)];
  header->next = list;
  list = header;
}

// Takes h, the first header of the free list `list`, for time, before next.
inline sim_event_header* take_header_of(sim_event_header*& list, sim_event_header* h, sim_time time,
                                        sim_event_header* next) {
  list = h->next;
  h->end = h->first;
  h->input = 0;
  h->clock_copies = 0;
  h->next = next;
  h->time = time;
  return h;
}

// Takes h, the pool's first free header of the others' list, for time, before next.
inline sim_event_header* take_free_header(sim_event_header* h, sim_time time, sim_event_header* next) {
  return take_header_of(sim_next_free_eheader, h, time, next);
}

// A header for time when the others' list is empty: one of the inputs'
// list, else one of a new block; null when there is no memory.  Apart, so
// that finding a header's place saves no registers for it.
[[gnu::noinline, gnu::cold]] sim_event_header* new_header_of_new_block(sim_time time) {
  if (sim_event_header* const h = sim_free_input_headers; h != nullptr)
    return take_header_of(sim_free_input_headers, h, time, nullptr);
  if (sim_alloc_eheader_pool() != SIM_OK) return nullptr;
  return take_free_header(sim_next_free_eheader, time, nullptr);
}

inline sim_event_header* new_header(sim_time time) {
  sim_event_header* h = sim_next_free_eheader;
  if (h == nullptr) [[unlikely]]
    return new_header_of_new_block(time);
  return take_free_header(h, time, nullptr);
}

// The header of a later pass of the first header's time t, made after it
// (header_for when that pass has no header yet).
[[gnu::noinline]] sim_event_header* new_pass_header(sim_event_header* first, sim_time t) {
  sim_event_header* h = new_header(first->next != nullptr ? sim_current_time : t);
  if (h != nullptr) h->next = first->next, first->next = h;
  return h;
}

// header_for where the hint's neighbour does not take the event.
[[gnu::noinline]] sim_event_header* header_for_elsewhere(sim_time t) {
  sim_event_header* first = sim_event_list;
  if (first == nullptr) return sim_event_list = new_header(t);
  if (t < first->time) {
    sim_event_header* h = new_header(t);
    if (h != nullptr) h->next = first, sim_event_list = h;
    return h;
  }
  if (t == first->time) {
    // The first header's cells are being applied: the event is a later pass.
    if (first->next != nullptr && first->next->time == sim_current_time) return first->next;
    return new_pass_header(first, t);
  }
  sim_event_header* previous = first;
  if (sim_queue_hint != nullptr && sim_queue_hint->time <= t) {
    if (sim_queue_hint->time == t) return sim_queue_hint;
    previous = sim_queue_hint;
  }
  sim_event_header* current = previous->next;
  while (current != nullptr && current->time < t) previous = current, current = current->next;
  if (current != nullptr && current->time == t) return sim_queue_hint = current;
  sim_event_header* h = new_header(t);
  if (h != nullptr) h->next = current, previous->next = h, sim_queue_hint = h;
  return h;
}

// The header an event at time t joins, made when needed (ordering rules),
// for a time other than the first header's (first, the list's first
// header), where joining_header found it is not a new time right after the
// first header's with a header in the pool; a header later than the first
// one becomes the hint.  Mostly a new time just after the hint's (a result
// after a longer delay than the hint's): a header of the list before t
// whose next one is later.  That case is kept small and calls nothing, so
// that it saves no registers; the rest (and a new block of headers) is
// apart.  The hint is later than the first header: a hint before t means
// that t is after the first header's time too.
[[gnu::noinline]] sim_event_header* header_for(sim_time t, sim_event_header* const first) {
  sim_event_header* const h = sim_next_free_eheader;
  if (first != nullptr && first->time < t && h != nullptr) {
    sim_event_header* const hint = sim_queue_hint;
    if (hint != nullptr && hint->time < t) {
      sim_event_header* const after = hint->next;
      if (after == nullptr || after->time > t)
        return sim_queue_hint = hint->next = take_free_header(h, t, after);
    }
  }
  return header_for_elsewhere(t);
}

// Moves a full header's events to a lent array of twice its capacity (the
// first one of kFirstLent from its own cells), giving the old one back;
// false when there is no memory.
[[gnu::noinline]] bool grow_events(sim_event_header* header) {
  const std::size_t count = static_cast<std::size_t>(header->end - header->first);
  const std::size_t old_capacity = static_cast<std::size_t>(header->limit - header->first);
  const bool own = header->first == header->cells;
  const std::size_t capacity = own ? kFirstLent : old_capacity * 2;
  if (capacity <= old_capacity || capacity > 0xFFFFFFFFu) return false;
  sim_event_cell* const moved = take_array(capacity);
  if (moved == nullptr) return false;
  std::copy_n(header->first, count, moved);
  if (!own) give_back_array(header->first, old_capacity);
  header->first = moved;
  header->end = moved + count;
  header->limit = moved + capacity;
  return true;
}

// Appends `cell` at `end` of a header filled in a loop that keeps its end
// and limit in registers (header->end is stored only on growing); false
// when there is no memory.
[[gnu::always_inline]] inline bool append_event(sim_event_header* header, sim_event_cell*& end,
                                                sim_event_cell*& limit, const sim_event_cell& cell) {
  if (end == limit) {
    header->end = end;
    if (!grow_events(header)) return false;
    end = header->end;
    limit = header->limit;
  }
  *end++ = cell;
  return true;
}

// The header an event at time t (masked) joins; null when there is no
// memory.  The hint is tried first: a device's results and the next
// device's mostly go to the same time, and a hint at t is the header
// header_for would give.  Then a new time right after the first header's
// (a device's result after a shorter delay than the hint's), which takes a
// header of the pool here, without a call.  A result for the time being
// applied joins the next pass's header.
[[gnu::always_inline]] inline sim_event_header* joining_header(sim_time t) {
  sim_event_header* const hint = sim_queue_hint;
  if (hint != nullptr && hint->time == t) return hint;
  sim_event_header* const first = sim_event_list;
  if (first == nullptr || t != first->time) {
    // Mostly a new time right after the first header's, with a header in the pool.
    if (first != nullptr && first->time < t) {
      sim_event_header* const after = first->next;
      sim_event_header* const h = sim_next_free_eheader;
      if (h != nullptr && (after == nullptr || after->time > t))
        return sim_queue_hint = first->next = take_free_header(h, t, after);
    }
    return header_for(t, first);
  }
  if (first->next != nullptr && first->next->time == sim_current_time) return first->next;
  return new_pass_header(first, t);
}

// Appends an event to the header of its time (joining_header) and returns
// that header, or null when there is no memory.  Every result comes here, so
// it is kept inline in the evaluation loop.
[[gnu::always_inline]] inline sim_event_header* queue_event_into(logic_level level, std::uint32_t node,
                                                                 sim_time time, sim_node_data* data,
                                                                 bool input) {
  sim_event_header* const header = joining_header(time & SIM_TIME_MASK);
  if (header == nullptr) return nullptr;
  if (header->end == header->limit && !grow_events(header)) return nullptr;
  *header->end++ = sim_event_cell{level, node, data};
  if (input) header->input = 1;
  return header;
}

// Appends count events, cells, to the header of time (masked) and returns
// that header, or null when there is no memory: as queue_event_into for
// each in turn, where none of them is an input's.
sim_event_header* queue_events_into(const sim_event_cell* cells, std::size_t count, sim_time time) {
  sim_event_header* const header = joining_header(time & SIM_TIME_MASK);
  if (header == nullptr) return nullptr;
  while (static_cast<std::size_t>(header->limit - header->end) < count)
    if (!grow_events(header)) return nullptr;
  header->end = std::copy_n(cells, count, header->end);
  return header;
}

[[gnu::always_inline]] inline int queue_event(logic_level level, std::uint32_t node, sim_time time,
                                              sim_node_data* data, bool input) {
  return queue_event_into(level, node, time, data, input) != nullptr ? SIM_OK : SIM_OUT_OF_MEMORY;
}

// Schedules a result of a run of devices evaluated one after the other,
// all for time t, where it is not the node's projected level already (as
// schedule_if_new does): the first queued through queue_event, the others
// at the end of the header it joined (*joined), which queue_event would
// find for them, no other result coming between.
[[gnu::always_inline]] inline int schedule_in_run_if_new(logic_level level, std::uint32_t node, sim_time t,
                                                         sim_node_data* data, sim_event_header** joined) {
  if (level == data->projected_level) return SIM_OK;
  sim_event_header* const header = *joined;
  if (header == nullptr) {
    *joined = queue_event_into(level, node, t, data, false);
    if (*joined == nullptr) return SIM_OUT_OF_MEMORY;
  } else {
    if (header->end == header->limit && !grow_events(header)) return SIM_OUT_OF_MEMORY;
    *header->end++ = sim_event_cell{level, node, data};
  }
  data->projected_level = level;
  return SIM_OK;
}

// Nodes of the cells of headers at the current time, nearest named node
// each, without duplicates, newest first; an event on a shared device's
// node stands for each of its members.
void collect_oscillating(const sim_event_header* header, std::vector<std::uint32_t>* nodes) {
  const auto collect = [nodes](std::uint32_t node) {
    const std::uint32_t named = sim_find_node_with_netid(node);
    if (named == 0 || std::find(nodes->begin(), nodes->end(), named) != nodes->end()) return;
    nodes->insert(nodes->begin(), named);
  };
  for (const sim_event_cell* c = header->first; c != sim_events_end(header); ++c) {
    if (const std::vector<std::uint32_t>* members = sim_shared_members(c->node))
      for (std::uint32_t m : *members) collect(m);
    else
      collect(c->node);
  }
}

// The oscillations of the run: the nodes of the loops already warned
// about and how many oscillations were found.  A loop goes on oscillating
// at every stimulus that drives it, each time through some of its nodes: an
// oscillation through a node of a loop already warned about is that loop
// again, and the run's end says how many there were in all
// (sim_report_oscillations).
std::vector<std::uint32_t> oscillation_nodes;
std::uint32_t oscillations_found = 0, oscillation_loops = 0;

void report_oscillation(const std::vector<std::uint32_t>& nodes) {
  ++oscillations_found;
  bool known = false;
  for (std::uint32_t n : nodes) {
    if (std::find(oscillation_nodes.begin(), oscillation_nodes.end(), n) != oscillation_nodes.end()) {
      known = true;
    } else {
      oscillation_nodes.push_back(n);
    }
  }
  if (known) return;
  ++oscillation_loops;
  std::string names;
  sim_generate_oscillation_names(nodes, &names);
  sim_warning(SIM_W_OSCILLATION, sim_time_text(sim_current_time).c_str(), names.c_str());
}

// The gates whose inputs the loop counts: ANDs, NANDs, ORs and NORs of
// three inputs or more (mark_counted_gates), by device id.  counts: of the
// fan-out cells that name the gate, how many come from a node at its
// controlling level (0 for AND and NAND, 1 for OR and NOR), in the high 16
// bits, and how many from a node at neither 0 nor 1, in the low 16 bits.
// An event on an input moves them by the node's old and new level, so that
// the gate's level is known without reading its inputs.  They follow the
// events the loop applies; after a write from outside the loop
// (sim_note_node_writes) they are counted again from the levels before
// they are next read (counts_synced).
// Padded to 32 bytes, so that a fan-out cell finds its gate with one shift.
struct alignas(32) counted_gate {
  std::uint32_t counts = 0;
  std::uint32_t left_off = 0;          // the last pass (counting_pass) that did not list it
  const sim_node_data* out = nullptr;  // its output; null for every other device
  std::uint8_t high_controls = 0;      // an OR or a NOR
  // Its level by held_of(counts): its row of kCountedLevels, reversed, kept
  // beside the counts so that reading it takes no look-up of the row.
  logic_level levels[3] = {};
};
std::vector<counted_gate> counted_gates;
// The records of the counted gates' inputs, each once.
std::vector<sim_node_data*> counted_inputs;
// The fan-out of each counted gate's input as device ids, in its list's
// order, the inputs' runs one after another in counted_readers: a change of
// such an input walks its readers along the array, whose next reader is
// known before the current one is looked at, instead of along the list's
// links, whose next cell is known only once the current one is read.
struct counted_fanout {
  const sim_node_data* record = nullptr;  // the id's record; null where none is kept
  std::uint32_t first = 0, end = 0;       // its readers in counted_readers
};
std::vector<counted_fanout> counted_fanouts;  // by node id
std::vector<std::uint32_t> counted_readers;
// Whether the loop's table, made for this netlist, has counted gates.
bool any_counted = false;
// node_writes when the counts were last counted from the levels (0: never).
std::uint64_t counts_synced = 0;
std::uint32_t counting_pass = 0;

// A counted gate's level by row (AND, NAND, OR, NOR) and by what its counts
// hold: a controlling input, else an unknown input, else neither.
constexpr logic_level kCountedLevels[4][3] = {
    {SIM_LEVEL_0, SIM_LEVEL_X, SIM_LEVEL_1},
    {SIM_LEVEL_1, SIM_LEVEL_X, SIM_LEVEL_0},
    {SIM_LEVEL_1, SIM_LEVEL_X, SIM_LEVEL_0},
    {SIM_LEVEL_0, SIM_LEVEL_X, SIM_LEVEL_1},
};

// What an input at level l adds to a gate's counts.
[[gnu::always_inline]] constexpr std::uint32_t count_of(logic_level l, bool high_controls) {
  const logic_level controlling = high_controls ? SIM_LEVEL_1 : SIM_LEVEL_0;
  const logic_level other = high_controls ? SIM_LEVEL_0 : SIM_LEVEL_1;
  return l == controlling ? 0x10000u : l == other ? 0u : 1u;
}

// What a gate's counts hold, as an index of counted_gate::levels: 2 for a
// controlling input, else 1 for an unknown input, else 0.  Written as tests
// in turn: the compiler's branches take fewer instructions here than the
// sum of two comparisons.
[[gnu::always_inline]] inline unsigned held_of(std::uint32_t counts) {
  return counts >= 0x10000u ? 2u : counts != 0 ? 1u : 0u;
}

[[gnu::always_inline]] inline logic_level counted_level(const counted_gate& g) {
  // Mostly some input of three or more is at the controlling level: that
  // level is read at its fixed place, without working out an index.
  if (g.counts >= 0x10000u) [[likely]]
    return g.levels[2];
  return g.levels[held_of(g.counts)];
}

// A level as an index of kCountMoves: 0, 1, X and Z as they are, any other
// level as X (count_of counts it as neither 0 nor 1).
[[gnu::always_inline]] inline unsigned move_index(logic_level l) {
  const auto u = static_cast<std::uint16_t>(l);
  return u <= SIM_LEVEL_Z ? u : static_cast<unsigned>(SIM_LEVEL_X);
}

// The change of a counted gate's counts by an input's old and new level
// (move_index), for the ANDs and NANDs [0] and the ORs and NORs [1]
// (modulo 2^32): looked up, since working it out at each event takes
// a dozen branches.
struct count_move_table {
  std::uint32_t by[4][4][2];
  constexpr count_move_table() : by() {
    for (int o = 0; o < 4; ++o)
      for (int n = 0; n < 4; ++n)
        for (int h = 0; h < 2; ++h) {
          const auto old = static_cast<logic_level>(o), level = static_cast<logic_level>(n);
          by[o][n][h] = count_of(level, h != 0) - count_of(old, h != 0);
        }
  }
};
constexpr count_move_table kCountMoves;

// The change of a counted gate's counts when an input goes from old to
// level, by[0] for the ANDs and NANDs, by[1] for the ORs and NORs.
struct count_moves {
  const std::uint32_t* by;
  count_moves(logic_level old, logic_level level) : by(kCountMoves.by[move_index(old)][move_index(level)]) {}
};

// A node's fan-out cells walked one device at a time: along its list, or
// along its run of counted_readers.
struct fanlist_cursor {
  const sim_fanlist_cell* c;
  bool done() const { return c == nullptr; }
  std::uint32_t device() const { return c->device; }
  void next() { c = c->next; }
};
struct reader_run_cursor {
  const std::uint32_t* at;
  const std::uint32_t* end;
  bool done() const { return at == end; }
  std::uint32_t device() const { return *at; }
  void next() { ++at; }
};

// Moves the counts of the counted gates of a node's fan-out cells from the
// cursor's cell on by the node's change from old.
template <class cursor>
[[gnu::always_inline]] inline void move_counts_from(const sim_node_data* node, logic_level old, cursor c) {
  const count_moves moves(old, node->level);
  counted_gate* const gates = counted_gates.data();
  for (; !c.done(); c.next())
    if (counted_gate& g = gates[c.device()]; g.out != nullptr) g.counts += moves.by[g.high_controls];
}

[[gnu::always_inline]] inline void move_counts(const sim_node_data* node, logic_level old,
                                               const sim_fanlist_cell* from) {
  move_counts_from(node, old, fanlist_cursor{from});
}

// Puts the devices a node feeds on the active list headed by *first, each once.
[[gnu::always_inline]] inline void list_fanout(const sim_node_data* node, std::int32_t* first,
                                               std::int32_t* const links = sim_active_links.data()) {
  std::int32_t head = *first;
  for (const sim_fanlist_cell* c = node->fanout; c != nullptr; c = c->next) {
    std::int32_t& link = links[c->device];
    if (link != 0) continue;
    link = head;
    head = static_cast<std::int32_t>(c->device);
  }
  *first = head;
}

// As list_fanout for a node that changed from old and feeds counted gates,
// its fan-out walked by the cursor, their counts moved: a counted gate not
// listed yet whose level is its output's projected level is left off (its
// evaluation would schedule nothing) and marked with the pass.  False when a
// gate left off earlier in this pass now needs its evaluation: the rest of
// the node's counts are moved and nothing more is listed, for the pass to be
// listed again in full (its order is the order of the gates' first events).
template <class cursor>
[[gnu::always_inline]] inline bool list_counted_fanout(const sim_node_data* node, logic_level old, cursor c,
                                                       std::int32_t* first, std::int32_t* const links,
                                                       std::uint32_t pass) {
  const count_moves moves(old, node->level);
  counted_gate* const gates = counted_gates.data();
  std::int32_t head = *first;
  for (; !c.done(); c.next()) {
    const std::uint32_t device = c.device();
    std::int32_t& link = links[device];
    if (counted_gate& g = gates[device]; g.out != nullptr) {
      g.counts += moves.by[g.high_controls];
      if (link == 0) {
        // Mostly so: an input's change rarely moves a wide gate's level.
        if (counted_level(g) == g.out->projected_level) [[likely]] {
          g.left_off = pass;
          continue;
        }
        if (g.left_off == pass) {
          *first = head;
          c.next();
          move_counts_from(node, old, c);
          return false;
        }
      }
    }
    if (link != 0) continue;
    link = head;
    head = static_cast<std::int32_t>(device);
  }
  *first = head;
  return true;
}

// list_counted_fanout for the event in cell e: along the node's run of
// counted_readers where one is kept for the cell's id, else along its list.
[[gnu::always_inline]] inline bool list_counted_fanout_of(const sim_event_cell& e, logic_level old,
                                                          std::int32_t* first, std::int32_t* const links,
                                                          std::uint32_t pass) {
  const sim_node_data* const node = e.data;
  if (e.node < counted_fanouts.size()) [[likely]] {
    const counted_fanout& run = counted_fanouts[e.node];
    if (run.record == node) [[likely]] {
      const std::uint32_t* const readers = counted_readers.data();
      return list_counted_fanout(node, old, reader_run_cursor{readers + run.first, readers + run.end}, first,
                                 links, pass);
    }
  }
  return list_counted_fanout(node, old, fanlist_cursor{node->fanout}, first, links, pass);
}

// Drops every header of the current time point: the nodes of their cells
// become X, and the devices they feed go on the active list, so that the
// step evaluates them and the unknown level reaches every node of the loop
// and what it drives.  A node left at a level its dropped events would have
// changed would disagree with the nodes it feeds; once the loop is driven
// again it may settle at that same level, and nothing would drive its
// readers.  The nodes go to *nodes for the warning.
void drop_current_time_point(std::vector<std::uint32_t>* nodes) {
  const bool hardware = (sim_options & SIM_OPT_HARDWARE) != 0;
  sim_note_node_writes();
  copies_moved_at = sim_current_time;
  while (sim_event_list != nullptr && sim_event_list->time == sim_current_time) {
    sim_event_header* h = sim_event_list;
    collect_oscillating(h, nodes);
    for (const sim_event_cell* c = h->first; c != sim_events_end(h); ++c) {
      sim_node_data* node = sim_get_node_data(c->node);
      if (node->channel_index > 0) sim_record_output(node, node->channel_index, SIM_LEVEL_X, sim_current_time);
      node->level = node->projected_level = SIM_LEVEL_X;
      node->last_change = sim_current_time;
      if (!hardware) list_fanout(node, &sim_first_active_device);
    }
    sim_event_list = h->next;
    sim_destroy_event_queue(h);
    // The hint is later than the first header.
    if (sim_queue_hint == sim_event_list) sim_queue_hint = nullptr;
  }
}

void decrement_pending(std::int16_t channel_index, bool refill) {
  const std::size_t entry = static_cast<std::size_t>(-channel_index);
  if (entry >= sim_input_nodes.size()) return;
  sim_input_channel& input = sim_input_nodes[entry];
  if (input.pending > 0 && --input.pending == 0 && refill) sim_inject_inputs(static_cast<int>(entry));
}

// Schedules a result unless the node is already heading for its level.
[[gnu::always_inline]] inline int schedule_if_new(logic_level level, std::uint32_t node, sim_time time,
                                                  sim_node_data* data) {
  if (level == data->projected_level) return SIM_OK;
  const int r = queue_event(level, node, time, data, false);
  if (r == SIM_OK) data->projected_level = level;
  return r;
}

// A functional DFF_F (or DFFEF): Q takes its level now.
template <bool enabled>
[[gnu::always_inline]] inline int functional_flip_flop(sim_device_data* device, const snf_device* record,
                                                       sim_node_data* const* in, sim_node_data* out) {
  const logic_level q =
      sim_dff::functional_level(record, device->model_data, in, out->projected_level, enabled);
  return schedule_if_new(q, device->output_node, sim_current_time, out);
}

// A timing DFF (or DFFE): the input stage's delayed copies, then Q after
// parameter 5 when the core runs.
template <bool enabled>
[[gnu::always_inline]] inline int timing_flip_flop(sim_device_data* device, const snf_device* record,
                                                   sim_node_data* const* in, sim_node_data* out, bool init) {
  sim_result delayed[5];
  int written = 0;
  constexpr int count = enabled ? 5 : 4;
  const bool run = sim_dff::input_stage<count>(record, in, device->buried, enabled, init, delayed, &written);
  int result = SIM_OK;
  if (run) {
    const logic_level q =
        sim_dff::timing_core(record, device->model_data, device->buried, out->projected_level, enabled);
    result = schedule_if_new(q, device->output_node, sim_current_time + sim_param(record, 5), out);
  }
  for (int i = 0; i < written && result == SIM_OK && delayed[i].node != 0; ++i)
    result = schedule_if_new(delayed[i].level, delayed[i].node, delayed[i].time, delayed[i].data);
  return result;
}

// The devices most netlists are made of are evaluated here, dispatched on
// their type once, without the model record and the results array: the
// plain gates (one result, after parameter 0), the pulse filters (one
// result, now) and the D flip-flops, whose results are scheduled in the
// order the scheduler takes them from their models (Q, then the delayed
// input copies in pin order).  True when the device was one of them.  The
// flip-flops' set-up and hold checks need the model record: with the checks
// on they go through their models, and so does a device whose output is
// node 0 (none), whose results the scheduler takes none of; it stops as well
// at a delayed copy of node 0.
bool evaluate_in_loop(sim_device_data* device, const snf_device* record, std::uint32_t type, bool init,
                      int* r) {
  using namespace sim_model;
  sim_node_data* const* const in = device->inputs;
  sim_node_data* const out = device->outputs[0];
  const auto inputs = [device, in] { return static_cast<std::uint32_t>(device->outputs - in); };
  logic_level level = LX;
  switch (type) {
    case SNF_AND:
      level = and_of(in, inputs());
      break;
    case SNF_NAND:
      level = invert(and_of(in, inputs()));
      break;
    case SNF_OR:
      level = or_of(in, inputs());
      break;
    case SNF_NOR:
      level = invert(or_of(in, inputs()));
      break;
    case SNF_XOR:
      level = xor_of(in, 2);
      break;
    case SNF_XNOR:
      level = invert(xor_of(in, 2));
      break;
    case SNF_NOT:
      level = invert(in[0]->level);
      break;
    case SNF_DELAY:
      level = z_to_x(in[0]->level);
      break;
    case SNF_WIRE:
      level = in[0]->level;
      break;
    case SNF_FILTER:
      if (device->output_node == 0) return false;
      *r =
          schedule_if_new(sim_filter_level(record, *in[0], *out), device->output_node, sim_current_time, out);
      return true;
    case SNF_DFF_F:
    case SNF_DFFEF:
      if ((sim_options & SIM_OPT_SETUP_HOLD) || device->output_node == 0) return false;
      *r = type == SNF_DFFEF ? functional_flip_flop<true>(device, record, in, out)
                             : functional_flip_flop<false>(device, record, in, out);
      return true;
    case SNF_DFF:
    case SNF_DFFE:
      if ((sim_options & SIM_OPT_SETUP_HOLD) || device->output_node == 0) return false;
      *r = type == SNF_DFFE ? timing_flip_flop<true>(device, record, in, out, init)
                            : timing_flip_flop<false>(device, record, in, out, init);
      return true;
    default:
      return false;
  }
  // A plain gate's one result.
  if (level == out->projected_level) return true;
  *r = queue_event(level, device->output_node, sim_current_time + sim_param(record, 0), out, false);
  if (*r == SIM_OK) out->projected_level = level;
  return true;
}

// The loop's own record of a device, for every device by id side by side:
// what the kinds it evaluates itself read, so that evaluating one reads one
// record and the nodes of its pins.  Made from the device records at the
// first evaluation of a run (sim_forget_device_table).  A device of any
// other kind, or one whose pins the scheduler would treat apart (an output
// or a delayed copy on node 0, a copy on its output's node), is "model":
// evaluate_in_loop or its model takes it, as the record says.
enum class fast_kind : std::uint8_t {
  model,
  and_gate,
  nand_gate,
  or_gate,
  nor_gate,
  xor_gate,
  xnor_gate,
  not_gate,
  delay,
  delay_run,  // a delay with another after it in a run (fast_next_delay)
  wire,
  filter,
  tristate,
  rise_fall,
  wired_and,
  dff,
  dffe,
  dff_f,
  dffef,
  counted_gate,  // an AND, NAND, OR or NOR of counted inputs (counted_gates)
  pin_tristate,  // a tristate buffer and its pin's wired AND as one (pin_chains)
};

struct fast_flip_flop;

// Padded to 64 bytes: the loop finds an entry by its device id with one
// shift, where 48 bytes took two additions and a shift.
struct alignas(64) fast_device {
  sim_node_data* out;
  sim_node_data* const* in;
  sim_device_data* device;
  fast_flip_flop* flip_flop;        // a timing flip-flop's entry in fast_flip_flops
  std::uint32_t delay;              // parameter 0 (16 bits)
  std::uint32_t output_node;
  // Parameters 1 and 2: a pulse filter's limits, a tristate buffer's
  // enable delays (off, on), a rise/fall delay's fall (high).
  std::uint16_t high, low;
  std::uint16_t inputs;
  fast_kind kind;
  std::uint16_t param3;  // parameter 3: a tristate buffer's output delay
  std::uint32_t chain;   // a pin_tristate's entry in pin_chains
};

// What a timing DFF's or DFFE's input stage reads, read once from its
// records: each input's node, its delayed copy's node and record and the
// copy's delay (parameters 0, 0, 4, 3 and 6 by pin), and Q's delay
// (parameter 5).
struct fast_flip_flop {
  sim_node_data* in[5];
  sim_node_data* copy[5];
  sim_time delay[5];
  std::uint32_t copy_node[5];
  // The device's record and model block, read here by the core without
  // going through the device.
  const snf_device* record;
  void* model;
  sim_time q_delay;
  // node_writes when the stage of a DFF marked apart last ran in full in a
  // pass of flip-flops alone: from then on every copy is projected at its
  // input's level (a stage leaves them so, and only events change the
  // inputs, each evaluating the DFF), until a write from outside the loop.
  std::uint64_t synced;
  std::uint64_t listed;  // the last pass of apply_to_flip_flops that met it
  bool apart;            // its copies marked reader_note
};

std::vector<fast_device> fast_table;
struct fast_fanout_reader {
  const fast_device* device;
  fast_flip_flop* flip_flop;  // the device's
  bool clock;                 // the node is the DFF's clock
};
std::vector<fast_flip_flop> fast_flip_flops;
// The timing DFFs of a pass of apply_to_flip_flops, one an event, and the
// count of those passes.
std::vector<const fast_device*> fast_pass_readers;
std::uint64_t flip_flop_passes = 0;
// Delays that read one node with one delay are evaluated in a run: a node's
// change puts the devices it feeds on the active list in the reverse order of
// its fan-out, so that two such delays side by side in the fan-out come one
// right after the other in the list.  fast_next_delay[d]: the delay that
// follows delay d so in the list when both were put there by the same
// change (the one before d in the fan-out), else 0.  The run ends where the
// list holds another device.
std::vector<std::int32_t> fast_next_delay;
// The device count the table was made for; kNoTable while it is to be made.
constexpr std::uint32_t kNoTable = 0xFFFFFFFFu;
// The writes of node levels from outside the loop (sim_note_node_writes),
// one more at every table made.
std::uint64_t node_writes = 1;
std::uint32_t fast_table_devices = kNoTable;
int fast_table_models_only = 0;  // sim_models_only when the table was made
// The set-up and hold checks' option bit when the table was made: with the
// checks the flip-flops go through their models, "model" in the table.
int fast_table_setup_hold = 0;

// Output-pin chains.  An output pin is a tristate buffer T, whose output y
// follows its delayed copies after its parameter 3, and a wired AND of y
// and the pin's receiving side, whose output is the pin p.  With the
// receiving side undriven (at Z) and no delay on the wired AND, p takes
// y's level, Z included, whenever y changes, in the pass after y's.  The
// loop takes T and the wired AND as one device (pin_tristate): T's output
// event goes to p, and y takes its level with it (land_pin_chain), so that
// both change in the step they would have, without y's event, the wired
// AND's evaluation and p's pass.
//
// That is the same run while nothing tells y's pass from p's, or sees the
// events queued:
//   - y is read by the wired AND alone, has no channel and is no pin; p
//     has a channel (which records its changes), no reader, and only the
//     wired AND writes it;
//   - T's output delay is not 0 and its copies change only by their own
//     events (its data delay is not 0, and its enable delays are not 0 or
//     its enable is held: undriven, no stimulus, its copy at its level
//     already), so that y changes in
//     the first pass of a time at most, once: its events were all queued at
//     earlier times (no oscillation's dropped passes hold them), and T's
//     output moves only at its copies' landings, all in that pass;
//   - no check reads the passes or the events (glitches, oscillations,
//     expected outputs), no dump shows the queue, and neither the hardware
//     nor the models run.
// Where the table is made again, or the run stops (a pause lets the user
// look at the queue or turn a check on), p's queued events become y's
// again (unfold_pin_chains).
struct pin_chain {
  sim_node_data* out;  // y
  sim_node_data* pin;  // p
  std::uint32_t out_node, pin_node;
};
std::vector<pin_chain> pin_chains;
std::size_t pin_chains_taken = 0;  // by the table made last
// Whether the table's chains were allowed (pin_chains_allowed) when it was made.
bool fast_table_chains = false;

bool pin_chains_allowed() {
  constexpr int kReadingPasses = SIM_OPT_GLITCH | SIM_OPT_OSCILLATION | SIM_OPT_CHECK_OUTPUTS | SIM_OPT_HARDWARE;
  return !sim_models_only && !sim_initializing && (sim_options & kReadingPasses) == 0 &&
         !(sim_debug_mode == 1 && sim_debug_options != 0);
}

void unfold_pin_chains();

fast_kind kind_of(const sim_device_data* device, std::uint32_t inputs) {
  if (device == nullptr || device->record == nullptr || device->output_node == 0) return fast_kind::model;
  const snf_device* record = device->record;
  const std::uint32_t type = device->type;
  if (type != record->type) return fast_kind::model;
  // The delayed copies (buried pins) of the kinds that have them: none on
  // node 0, on the output's node or on another copy's node.
  const auto copies_apart = [&](std::uint32_t count) {
    const std::uint32_t pins = record->pin_count();
    if (pins < count + 1 || device->buried == nullptr) return false;
    for (std::uint32_t k = pins - count; k < pins; ++k) {
      const std::uint32_t node = record->pins()[k];
      if (node == 0 || node == device->output_node) return false;
      for (std::uint32_t j = pins - count; j < k; ++j)
        if (record->pins()[j] == node) return false;
    }
    return true;
  };
  switch (type) {
    case SNF_AND:
      return inputs >= 1 ? fast_kind::and_gate : fast_kind::model;
    case SNF_NAND:
      return inputs >= 1 ? fast_kind::nand_gate : fast_kind::model;
    case SNF_OR:
      return inputs >= 1 ? fast_kind::or_gate : fast_kind::model;
    case SNF_NOR:
      return inputs >= 1 ? fast_kind::nor_gate : fast_kind::model;
    case SNF_XOR:
      return inputs >= 2 ? fast_kind::xor_gate : fast_kind::model;
    case SNF_XNOR:
      return inputs >= 2 ? fast_kind::xnor_gate : fast_kind::model;
    case SNF_NOT:
      return inputs >= 1 ? fast_kind::not_gate : fast_kind::model;
    case SNF_DELAY:
      return inputs >= 1 ? fast_kind::delay : fast_kind::model;
    case SNF_WIRE:
      return inputs >= 1 ? fast_kind::wire : fast_kind::model;
    case SNF_FILTER:
      return inputs >= 1 ? fast_kind::filter : fast_kind::model;
    case SNF_TRI:
      return inputs >= 2 && copies_apart(2) ? fast_kind::tristate : fast_kind::model;
    case SNF_RFDLY:
      return inputs >= 1 && copies_apart(1) && device->model_data != nullptr ? fast_kind::rise_fall
                                                                             : fast_kind::model;
    case SNF_WAND:
      return inputs >= 1 ? fast_kind::wired_and : fast_kind::model;
    case SNF_DFF:
      return inputs >= 4 && device->buried != nullptr ? fast_kind::dff : fast_kind::model;
    case SNF_DFFE:
      return inputs >= 5 && device->buried != nullptr ? fast_kind::dffe : fast_kind::model;
    case SNF_DFF_F:
      return inputs >= 4 ? fast_kind::dff_f : fast_kind::model;
    case SNF_DFFEF:
      return inputs >= 5 ? fast_kind::dffef : fast_kind::model;
    default:
      return fast_kind::model;
  }
}

// The input stage's record of a timing flip-flop of `count` inputs (kind_of
// has checked its pins).
fast_flip_flop flip_flop_of(const sim_device_data* device, std::uint32_t count) {
  fast_flip_flop f{};
  const snf_device* record = device->record;
  const std::uint32_t buried_first = record->pin_count() - count;
  for (std::uint32_t i = 0; i < count; ++i) {
    f.in[i] = device->inputs[i];
    f.copy[i] = device->buried[i];
    f.delay[i] = sim_param(record, sim_dff::input_delay_parameter(static_cast<int>(i)));
    f.copy_node[i] = record->pins()[buried_first + i];
  }
  f.record = record;
  f.model = device->model_data;
  f.q_delay = sim_param(record, 5);
  return f;
}

// Whether every reader of a node of fan-out c is a timing DFF of the table
// (the kind the loop takes in runs), none listed twice, at most
// kFlipFlopsRead of them.
constexpr std::size_t kFlipFlopsRead = 64;
bool read_by_flip_flops_alone(const sim_fanlist_cell* c) {
  std::size_t n = 0;
  for (const sim_fanlist_cell* e = c; e != nullptr; e = e->next, ++n) {
    if (n == kFlipFlopsRead || e->device >= fast_table.size() || fast_table[e->device].kind != fast_kind::dff)
      return false;
    for (const sim_fanlist_cell* b = c; b != e; b = b->next)
      if (b->device == e->device) return false;
  }
  return n >= 2;
}

// A clock copy of a fan-out group's reader: its record and its node.
struct fast_clock_copy {
  sim_node_data* data;  // a reader's clock copy (fast_flip_flop::copy[kClk])
  std::uint32_t node;   // and its node (copy_node[kClk])
};

// The readers of a node read by timing DFFs alone (SIM_SOLE_FLIP_FLOPS), the
// fan-out's last first (the order the active list would hold them), each
// with whether the node is its clock; and, when the node is every reader's
// clock and every clock copy has the same delay, not 0, that delay (else
// 0): the copies that follow the clock then all join one header.
// copies_alone: each reader's clock copy is a node of that reader alone
// (SIM_SOLE_FLIP_FLOP), so that a header of these copies is a pass of
// apply_to_flip_flops.
//
// in_turn: copies_alone, and no clock copy is the node of a stimulus, whose
// change may inject inputs: landing one copy then touches nothing another
// reader reads and queues nothing, so that their landing may apply each
// copy and evaluate its reader in turn (land_clock_copies).
//
// copies_synced: node_writes when a fan-out pass last marked a header of
// the group's copies (sim_event_header::clock_copies), which it does only
// when every reader's stage was known to leave its other copies as they
// are (fast_flip_flop::synced): while node_writes stays so, every reader's
// still is.
// What the landing of a reader's clock copy reads when the reader's stage
// is known synced (land_synced_reader), straight from the reader's records
// so that the landing loop takes one record a reader: its clear, preset
// and data copies, its edge state, its output and Q's delay.
struct fast_landing {
  const sim_node_data* clear;
  const sim_node_data* preset;
  const sim_node_data* data;
  sim_edge_state* state;
  sim_node_data* out;
  sim_time q_delay;
  std::uint32_t output_node;
  const fast_fanout_reader* reader;  // its entry of the group's readers
  sim_node_data* clock;              // its clock copy
};

struct fast_fanout_group {
  std::vector<fast_fanout_reader> readers;
  std::vector<fast_landing> landings;  // the readers', in their order
  // The readers' clock copies, in the readers' order, for the fan-out of a
  // group whose every reader is known synced (fanout_synced_clock_copies).
  std::vector<fast_clock_copy> clock_copies;
  // The events of those copies, in the same order, to level 0 and to level
  // 1: a clock's change that moves every copy queues them as one block.
  std::vector<sim_event_cell> copy_events[2];
  sim_time clock_delay = 0;
  std::uint64_t copies_synced = 0;
  bool copies_alone = false;
  bool in_turn = false;
};
constexpr std::size_t kFanoutGroups = 255;
std::vector<fast_fanout_group> fast_fanout_groups;

// Whether every reader of a node of fan-out c, two cells or more, is a
// functional DFF_F or DFFEF of the table (SIM_SOLE_FUNCTIONAL_FLIP_FLOPS).
bool read_by_functional_flip_flops_alone(const sim_fanlist_cell* c) {
  if (c == nullptr || c->next == nullptr) return false;
  for (const sim_fanlist_cell* e = c; e != nullptr; e = e->next)
    if (e->device >= fast_table.size() ||
        (fast_table[e->device].kind != fast_kind::dff_f && fast_table[e->device].kind != fast_kind::dffef))
      return false;
  return true;
}

// The readers of a node read by functional flip-flops alone, each once, in
// the order the active list would hold them after the node's change: by
// their first cell in the fan-out, the last first.  clocked: the node is
// every reader's clock; clear and preset: the nodes of every reader's CLRN
// and PRN when all readers share them, else null.
struct fast_functional_group {
  std::vector<const fast_device*> readers;
  bool clocked = false;
  const sim_node_data* clear = nullptr;
  const sim_node_data* preset = nullptr;
};
std::vector<fast_functional_group> fast_functional_groups;

// Marks the nodes whose one reader is a pulse filter of the table, as its
// input, or a timing DFF of the table, on one pin, and the nodes read by
// timing DFFs alone, or by functional ones alone (sole_reader), up to
// kFanoutGroups of each, each given its readers' group; every other node's
// marks are cleared.  A record several ids share is marked once.
void mark_sole_readers() {
  fast_fanout_groups.clear();
  fast_functional_groups.clear();
  for (std::uint32_t n = 0; n < sim_node_count; ++n)
    if (sim_node_data* node = sim_get_node_data(n)) node->sole_reader = node->reader_note = 0;
  for (std::uint32_t n = 0; n < sim_node_count; ++n) {
    sim_node_data* node = sim_get_node_data(n);
    if (node == nullptr || node->sole_reader != 0) continue;
    const sim_fanlist_cell* c = node->fanout;
    const bool one = c != nullptr && c->next == nullptr && c->device < fast_table.size();
    const fast_device* f = one ? &fast_table[c->device] : nullptr;
    if (f != nullptr && f->kind == fast_kind::filter && f->inputs >= 1 && f->in[0] == node) {
      node->sole_reader = SIM_SOLE_FILTER;
    } else if (f != nullptr && f->kind == fast_kind::dff) {
      node->sole_reader = SIM_SOLE_FLIP_FLOP;
    } else if (c != nullptr && fast_fanout_groups.size() < kFanoutGroups && read_by_flip_flops_alone(c)) {
      fast_fanout_group group;
      group.clock_delay = fast_table[c->device].flip_flop->delay[sim_dff::kClk];
      for (const sim_fanlist_cell* e = c; e != nullptr; e = e->next) {
        const fast_device& g = fast_table[e->device];
        const bool clock = g.in[sim_dff::kClk] == node;
        if (!clock || g.flip_flop->delay[sim_dff::kClk] != group.clock_delay) group.clock_delay = 0;
        group.readers.insert(group.readers.begin(), fast_fanout_reader{&g, g.flip_flop, clock});
      }
      fast_fanout_groups.push_back(std::move(group));
      node->sole_reader = SIM_SOLE_FLIP_FLOPS;
      node->reader_note = static_cast<std::uint8_t>(fast_fanout_groups.size());
    } else if (fast_functional_groups.size() < kFanoutGroups && read_by_functional_flip_flops_alone(c)) {
      fast_functional_group group;
      std::vector<const fast_device*>& readers = group.readers;
      for (const sim_fanlist_cell* e = c; e != nullptr; e = e->next) {
        const fast_device* g = &fast_table[e->device];
        if (std::find(readers.begin(), readers.end(), g) == readers.end()) readers.insert(readers.begin(), g);
      }
      group.clocked = std::all_of(readers.begin(), readers.end(),
                                  [node](const fast_device* g) { return g->in[sim_dff::kClk] == node; });
      const auto shared = [&readers](int pin) {
        const sim_node_data* n = readers.front()->in[pin];
        for (const fast_device* g : readers)
          if (g->in[pin] != n) return static_cast<const sim_node_data*>(nullptr);
        return n;
      };
      group.clear = shared(sim_dff::kClrn);
      group.preset = shared(sim_dff::kPrn);
      if (group.clear == nullptr || group.preset == nullptr) group.clear = group.preset = nullptr;
      fast_functional_groups.push_back(std::move(group));
      node->sole_reader = SIM_SOLE_FUNCTIONAL_FLIP_FLOPS;
      node->reader_note = static_cast<std::uint8_t>(fast_functional_groups.size());
    }
  }
  // Each clock copy read by its own flip-flop alone.
  for (fast_fanout_group& group : fast_fanout_groups) {
    group.copies_alone = true;
    bool stimulus = false;
    for (const fast_fanout_reader& reader : group.readers) {
      const fast_flip_flop& ff = *reader.flip_flop;
      group.landings.push_back({ff.copy[sim_dff::kClrn], ff.copy[sim_dff::kPrn], ff.copy[sim_dff::kD],
                                static_cast<sim_edge_state*>(ff.model), reader.device->out, ff.q_delay,
                                reader.device->output_node, &reader, ff.copy[sim_dff::kClk]});
      sim_node_data* copy = reader.flip_flop->copy[sim_dff::kClk];
      group.clock_copies.push_back({copy, reader.flip_flop->copy_node[sim_dff::kClk]});
      for (logic_level level : {SIM_LEVEL_0, SIM_LEVEL_1})
        group.copy_events[level].push_back({level, reader.flip_flop->copy_node[sim_dff::kClk], copy});
      if (copy->sole_reader != SIM_SOLE_FLIP_FLOP || &fast_table[copy->fanout->device] != reader.device)
        group.copies_alone = false;
      if (copy->channel_index < 0) stimulus = true;
    }
    group.in_turn = group.copies_alone && !stimulus;
  }
}

// Marks the delayed copies of the timing DFFs whose stage the loop may
// leave out at a copy's landing (reader_note): each copy on a node of its
// own that nothing else writes or reads, and no input a buried node of any
// device (a buried node changes at once, with no event to evaluate the
// DFF), so that only events change the inputs and each evaluates the DFF.
// By node, how many device pins write it (an output or a buried pin) and
// how many buried pins it is on, each up to 2.
struct node_writers {
  std::vector<std::uint8_t> written, buried;
};

node_writers count_node_writers() {
  node_writers w{std::vector<std::uint8_t>(sim_node_count, 0), std::vector<std::uint8_t>(sim_node_count, 0)};
  const auto count = [](std::uint8_t& c) { c = static_cast<std::uint8_t>(std::min(c + 1, 2)); };
  for (std::uint32_t d = 1; d < sim_device_count && d < sim_device_data_pointers.size(); ++d) {
    const sim_device_data* device = sim_device_data_pointers[d];
    if (device == nullptr || device->record == nullptr || device->record->type >= SIM_DEVICE_TYPES) continue;
    const snf_device* record = device->record;
    const sim_device_kind& kind = sim_procedure_reference[record->type];
    const std::uint32_t pins = record->pin_count();
    for (std::uint32_t p = 0; p < pins; ++p) {
      const std::uint32_t node = record->pins()[p];
      const bool hidden = p + static_cast<std::uint32_t>(kind.buried) >= pins;
      if (node >= sim_node_count) continue;
      if (p < static_cast<std::uint32_t>(kind.outputs) || hidden) count(w.written[node]);
      if (hidden) count(w.buried[node]);
    }
  }
  return w;
}

// The marks (reader_note) of a SIM_SOLE_FLIP_FLOP node of a DFF marked
// apart: one of its delayed copies, or its input of pin kStageInput + pin.
constexpr std::uint8_t kStageCopy = 1;
constexpr std::uint8_t kStageInput = 2;

void mark_stage_copies(const node_writers& writers) {
  const std::vector<std::uint8_t>& written = writers.written;
  const std::vector<std::uint8_t>& buried = writers.buried;
  for (std::uint32_t d = 1; d < fast_table.size(); ++d) {
    const fast_device& f = fast_table[d];
    if (f.kind != fast_kind::dff) continue;
    const snf_device* record = f.device->record;
    const std::uint32_t first_input =
        static_cast<std::uint32_t>(sim_procedure_reference[record->type].outputs);
    bool apart = true;
    for (std::uint32_t i = 0; i < 4 && apart; ++i) {
      const std::uint32_t input = record->pins()[first_input + i], copy = f.flip_flop->copy_node[i];
      const sim_fanlist_cell* readers = f.flip_flop->copy[i]->fanout;
      apart = input < sim_node_count && buried[input] == 0 && copy != 0 && copy < sim_node_count &&
              written[copy] == 1 && readers != nullptr && readers->device == d && readers->next == nullptr;
    }
    f.flip_flop->apart = apart;
    for (std::uint32_t i = 0; i < 4 && apart; ++i) f.flip_flop->copy[i]->reader_note = kStageCopy;
    // Its inputs read by it alone, each on one pin.
    for (std::uint32_t i = 0; i < 4 && apart; ++i) {
      sim_node_data* const in = f.flip_flop->in[i];
      bool one_pin = true;
      for (std::uint32_t j = 0; j < 4; ++j)
        if (j != i && f.flip_flop->in[j] == in) one_pin = false;
      if (one_pin && in->sole_reader == SIM_SOLE_FLIP_FLOP && in->fanout->device == d)
        in->reader_note = static_cast<std::uint8_t>(kStageInput + i);
    }
  }
}

// The row of kCountedLevels of a gate of the table that may be counted, else -1.
int counted_row(fast_kind kind) {
  switch (kind) {
    case fast_kind::and_gate:
      return 0;
    case fast_kind::nand_gate:
      return 1;
    case fast_kind::or_gate:
      return 2;
    case fast_kind::nor_gate:
      return 3;
    default:
      return -1;
  }
}

// Whether device d, an AND, NAND, OR or NOR of the table, may have its
// inputs counted: three inputs or more; its output written by it alone and
// no stimulus's; each input a node no buried pin writes (a buried node
// changes at once, with no event), with no other mark, that lists d in its
// fan-out.
bool may_count(const fast_device& f, std::uint32_t d, const node_writers& writers) {
  constexpr std::uint32_t kFewestCounted = 3;
  if (counted_row(f.kind) < 0 || f.inputs < kFewestCounted || f.output_node >= sim_node_count ||
      writers.written[f.output_node] != 1 || f.out->channel_index < 0)
    return false;
  const snf_device* record = f.device->record;
  const std::uint32_t first_input = static_cast<std::uint32_t>(sim_procedure_reference[record->type].outputs);
  for (std::uint32_t i = 0; i < f.inputs; ++i) {
    const std::uint32_t node = record->pins()[first_input + i];
    const sim_node_data* in = f.in[i];
    if (node >= sim_node_count || writers.buried[node] != 0 || in->sole_reader != 0) return false;
    bool listed = false;
    for (const sim_fanlist_cell* c = in->fanout; c != nullptr && !listed; c = c->next)
      listed = c->device == d;
    if (!listed) return false;
  }
  return true;
}

// Chooses the counted gates (counted_gate in the table) and marks their
// inputs (SIM_COUNTED_READERS); the counts are counted at their first use.
// A gate is counted only when every fan-out cell naming it is of one of
// its inputs, and fewer than 2^15 name it, so that its counts stay apart.
void mark_counted_gates(const node_writers& writers) {
  counted_gates.assign(fast_table.size(), counted_gate{});
  counted_inputs.clear();
  any_counted = false;
  counts_synced = 0;
  std::vector<std::uint8_t> candidate(fast_table.size(), 0);
  for (std::uint32_t d = 1; d < fast_table.size(); ++d) candidate[d] = may_count(fast_table[d], d, writers);
  // Every node record once (records several ids share among them).
  std::vector<sim_node_data*> records;
  for (std::uint32_t n = 0; n < sim_node_count; ++n)
    if (sim_node_data* node = sim_get_node_data(n); node != nullptr && node->fanout != nullptr)
      records.push_back(node);
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  std::vector<std::uint16_t> cells(fast_table.size(), 0);
  for (const sim_node_data* node : records) {
    for (const sim_fanlist_cell* c = node->fanout; c != nullptr; c = c->next) {
      const std::uint32_t d = c->device;
      if (d >= candidate.size() || candidate[d] == 0) continue;
      const fast_device& f = fast_table[d];
      const bool input = std::find(f.in, f.in + f.inputs, node) != f.in + f.inputs;
      if (!input || ++cells[d] >= 0x8000u) candidate[d] = 0;
    }
  }
  for (std::uint32_t d = 1; d < fast_table.size(); ++d) {
    if (candidate[d] == 0) continue;
    fast_device& f = fast_table[d];
    const int row = counted_row(f.kind);
    counted_gates[d] = counted_gate{0,
                                    0,
                                    f.out,
                                    static_cast<std::uint8_t>(row >= 2),
                                    {kCountedLevels[row][2], kCountedLevels[row][1], kCountedLevels[row][0]}};
    f.kind = fast_kind::counted_gate;
    for (std::uint32_t i = 0; i < f.inputs; ++i) {
      if (f.in[i]->sole_reader == SIM_COUNTED_READERS) continue;
      f.in[i]->sole_reader = SIM_COUNTED_READERS;
      counted_inputs.push_back(f.in[i]);
    }
    any_counted = true;
  }
  // Each counted input's readers as a run of counted_readers, for every id
  // of its record.
  counted_fanouts.assign(any_counted ? sim_node_count : 0, counted_fanout{});
  counted_readers.clear();
  std::vector<counted_fanout> runs(counted_inputs.size());
  std::sort(counted_inputs.begin(), counted_inputs.end());
  for (std::size_t k = 0; k < counted_inputs.size(); ++k) {
    counted_fanout& run = runs[k];
    run.record = counted_inputs[k];
    run.first = static_cast<std::uint32_t>(counted_readers.size());
    for (const sim_fanlist_cell* c = run.record->fanout; c != nullptr; c = c->next)
      counted_readers.push_back(c->device);
    run.end = static_cast<std::uint32_t>(counted_readers.size());
  }
  for (std::uint32_t n = 0; n < counted_fanouts.size(); ++n) {
    const sim_node_data* node = sim_get_node_data(n);
    if (node == nullptr || node->sole_reader != SIM_COUNTED_READERS) continue;
    const auto at = std::lower_bound(counted_inputs.begin(), counted_inputs.end(), node);
    if (at != counted_inputs.end() && *at == node)
      counted_fanouts[n] = runs[static_cast<std::size_t>(at - counted_inputs.begin())];
  }
}

// Whether a node's record is at level with nothing on its way.
bool settled_at(const sim_node_data* node, logic_level level) {
  return node->level == level && node->projected_level == level;
}

// Chooses the output-pin chains the loop takes as one device (pin_chain,
// where every condition told there holds) and marks their pins.
void mark_pin_chains(const node_writers& writers) {
  pin_chains.clear();
  pin_chains_taken = 0;
  if (!pin_chains_allowed() || sim_node_count < 3) return;
  const std::vector<std::uint8_t>& written = writers.written;
  std::vector<std::uint8_t> queued(sim_node_count, 0);
  for (const sim_event_header* h = sim_event_list; h != nullptr; h = h->next)
    for (const sim_event_cell* c = h->first; c != sim_events_end(h); ++c)
      if (c->node < sim_node_count) queued[c->node] = 1;
  for (std::uint32_t d = 1; d < fast_table.size() && pin_chains.size() < 255; ++d) {
    fast_device& f = fast_table[d];
    if (f.kind != fast_kind::tristate || f.delay == 0 || f.param3 == 0) continue;
    const snf_device* t = f.device->record;
    if (t->type != SNF_TRI || t->pin_count() != 5) continue;
    const std::uint32_t y = t->pins()[0], e = t->pins()[2];
    sim_node_data* const out = f.out;
    // An enable held: undriven, no stimulus, and its copy at its level already.
    const bool enable_held = e < sim_node_count && written[e] == 0 && f.in[1]->channel_index >= 0 &&
                             settled_at(f.device->buried[1], f.in[1]->level) &&
                             f.in[1]->projected_level == f.in[1]->level;
    if (y >= sim_node_count || (!enable_held && (f.high == 0 || f.low == 0))) continue;
    if (written[y] != 1 || queued[y] || out->channel_index != 0 || sna_input_pin(y, sim_snf_handle) ||
        sna_output_or_bidir_pin(y, sim_snf_handle) || sna_bidir_pin(y, sim_snf_handle) ||
        out->fanout == nullptr || out->fanout->next != nullptr || out->level != out->projected_level)
      continue;
    // The pin's wired AND: no delay, of y and an undriven receiving side at Z.
    const std::uint32_t w = out->fanout->device;
    if (w >= fast_table.size() || fast_table[w].kind != fast_kind::wired_and || fast_table[w].delay != 0) continue;
    const fast_device& wand = fast_table[w];
    const snf_device* wr = wand.device->record;
    if (wr->type != SNF_WAND || wr->pin_count() != 3 || wand.inputs != 2) continue;
    const bool y_first = wr->pins()[1] == y;
    const std::uint32_t p = wr->pins()[0], b = wr->pins()[y_first ? 2 : 1];
    if (wr->pins()[y_first ? 1 : 2] != y || b == y || p >= sim_node_count || b >= sim_node_count) continue;
    sim_node_data* const side = wand.in[y_first ? 1 : 0];
    sim_node_data* const pin = wand.out;
    if (written[b] != 0 || side->channel_index < 0 || !settled_at(side, SIM_LEVEL_Z)) continue;
    if (written[p] != 1 || queued[p] || pin->channel_index <= 0 || pin->fanout != nullptr ||
        pin->sole_reader != 0 || !settled_at(pin, out->level) || pin == out || pin == side || side == out)
      continue;
    f.kind = fast_kind::pin_tristate;
    f.chain = static_cast<std::uint32_t>(pin_chains.size());
    pin_chains.push_back({out, pin, y, p});
    pin->sole_reader = SIM_PIN_OF_CHAIN;
    pin->reader_note = static_cast<std::uint8_t>(pin_chains.size());
  }
  pin_chains_taken = pin_chains.size();
}

// Counts every counted gate's inputs again from the levels.
void recount_gates() {
  for (counted_gate& g : counted_gates) g.counts = 0;
  for (const sim_node_data* node : counted_inputs)
    for (const sim_fanlist_cell* c = node->fanout; c != nullptr; c = c->next)
      if (counted_gate& g = counted_gates[c->device]; g.out != nullptr)
        g.counts += count_of(node->level, g.high_controls != 0);
  counts_synced = node_writes;
}

void build_fast_table() {
  // The chains of the table made before give their events back first.
  unfold_pin_chains();
  any_counted = false;
  fast_table.assign(sim_device_count,
                    fast_device{nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, fast_kind::model, 0, 0});
  fast_flip_flops.clear();
  for (std::uint32_t d = 1; d < sim_device_count && d < sim_device_data_pointers.size(); ++d) {
    sim_device_data* device = sim_device_data_pointers[d];
    fast_device& f = fast_table[d];
    f.device = device;
    if (device == nullptr || device->inputs == nullptr || device->outputs == nullptr) continue;
    const std::uint32_t inputs = static_cast<std::uint32_t>(device->outputs - device->inputs);
    f.in = device->inputs;
    f.out = device->outputs[0];
    f.output_node = device->output_node;
    f.inputs = static_cast<std::uint16_t>(std::min<std::uint32_t>(inputs, 0xFFFF));
    if (device->record != nullptr) {
      f.delay = static_cast<std::uint32_t>(sim_param(device->record, 0));
      f.high = static_cast<std::uint16_t>(sim_param(device->record, 1));
      f.low = static_cast<std::uint16_t>(sim_param(device->record, 2));
      f.param3 = static_cast<std::uint16_t>(sim_param(device->record, 3));
    }
    f.kind = inputs <= 0xFFFF && !sim_models_only ? kind_of(device, inputs) : fast_kind::model;
    const bool flip_flop = f.kind == fast_kind::dff || f.kind == fast_kind::dffe || f.kind == fast_kind::dff_f ||
                           f.kind == fast_kind::dffef;
    if (flip_flop && (sim_options & SIM_OPT_SETUP_HOLD) != 0) f.kind = fast_kind::model;
    if (f.kind == fast_kind::dff || f.kind == fast_kind::dffe)
      fast_flip_flops.push_back(flip_flop_of(device, f.kind == fast_kind::dffe ? 5 : 4));
  }
  // The delays' runs, from the fan-out lists of the nodes.
  fast_next_delay.assign(fast_table.size(), 0);
  const auto same_delay = [](const fast_device& a, const fast_device& b) {
    const auto delay = [](const fast_device& f) {
      return f.kind == fast_kind::delay || f.kind == fast_kind::delay_run;
    };
    return delay(a) && delay(b) && a.inputs == 1 && b.inputs == 1 &&
           a.in[0] == b.in[0] && a.delay == b.delay;
  };
  for (std::uint32_t n = 0; n < sim_node_count; ++n) {
    const sim_node_data* node = sim_get_node_data(n);
    if (node == nullptr) continue;
    for (const sim_fanlist_cell* c = node->fanout; c != nullptr && c->next != nullptr; c = c->next) {
      const std::uint32_t before = c->device, after = c->next->device;
      if (before == after || before >= fast_table.size() || after >= fast_table.size()) continue;
      const fast_device& a = fast_table[before];
      if (same_delay(a, fast_table[after]) && a.in[0] == node)
        fast_next_delay[after] = static_cast<std::int32_t>(before);
    }
  }
  for (std::size_t d = 0; d < fast_table.size(); ++d)
    if (fast_next_delay[d] != 0) fast_table[d].kind = fast_kind::delay_run;
  // The flip-flops' records found by address once all are made.
  std::size_t next_flip_flop = 0;
  for (fast_device& f : fast_table)
    if (f.kind == fast_kind::dff || f.kind == fast_kind::dffe)
      f.flip_flop = &fast_flip_flops[next_flip_flop++];
  mark_sole_readers();
  const node_writers writers = count_node_writers();
  mark_stage_copies(writers);
  mark_counted_gates(writers);
  fast_table_chains = pin_chains_allowed();
  mark_pin_chains(writers);
  // The groups the headers name may be others now.
  for (sim_event_header* list : {sim_event_list, old_elist})
    for (sim_event_header* h = list; h != nullptr; h = h->next) h->clock_copies = 0;
  fast_pass_readers.assign(fast_flip_flops.size(), nullptr);
  fast_table_devices = sim_device_count;
  fast_table_models_only = sim_models_only;
  fast_table_setup_hold = sim_options & SIM_OPT_SETUP_HOLD;
}

// A delayed copy of an input follows it (the tristate buffer's model): a
// result after delay, or at once when the delay is 0.  True when the
// result is due.
[[gnu::always_inline]] inline bool follow_copy(sim_node_data& copy, logic_level level, sim_time delay,
                                               sim_time now, sim_time* at) {
  if (level == copy.projected_level) return false;
  if (delay != 0) {
    *at = now + delay;
    return true;
  }
  copy.level = copy.projected_level = level;
  copy.last_change = now;
  return false;
}

// The node of buried pin k of a device whose last `count` pins are buried.
inline std::uint32_t copy_pin(const snf_device* record, std::uint32_t count, std::uint32_t k) {
  return record->pins()[record->pin_count() - count + k];
}

// A timing DFF (or DFFE) from its fast_flip_flop record, as
// timing_flip_flop evaluates it: the input stage (a copy whose input
// differs from its projected level follows at once without a delay, or when
// a clear or preset is released, else after its delay), the core when a copy
// changed now, then Q and the delayed copies in pin order, up to a copy on
// node 0.  The levels the delayed copies take are read by the stage, as the
// model reads them.
template <bool enabled>
[[gnu::always_inline]] inline int fast_timing_flip_flop(const fast_device& f, const fast_flip_flop& ff, bool init) {
  using namespace sim_model;
  constexpr int count = enabled ? 5 : 4;
  const sim_time now = sim_current_time;
  bool run = init;
  unsigned waiting = 0;  // bit i: copy i follows its input after its delay
  logic_level levels[count];
  for (int i = 0; i < count; ++i) {
    const logic_level level = ff.in[i]->level;
    sim_node_data& copy = *ff.copy[i];
    if (level != copy.projected_level) {
      const bool released = (i == sim_dff::kClrn || i == sim_dff::kPrn) && level == L1 && copy.level == L0 &&
                            (enabled || copy.projected_level == L0);
      if (ff.delay[i] != 0 && !released) {
        waiting |= 1u << i;
        levels[i] = level;
      } else {
        copy.level = copy.projected_level = level;
        copy.last_change = now;
        run = true;
      }
    }
    if (copy.last_change == now) run = true;
  }
  int result = SIM_OK;
  if (run) {
    const logic_level q = sim_dff::timing_core(ff.record, ff.model, ff.copy, f.out->projected_level, enabled);
    result = schedule_if_new(q, f.output_node, now + ff.q_delay, f.out);
  }
  // The waiting copies lowest pin first, straight from one to the next.
  for (; waiting != 0 && result == SIM_OK; waiting &= waiting - 1) {
    const int i = __builtin_ctz(waiting);
    if (ff.copy_node[i] == 0) break;
    result = schedule_if_new(levels[i], ff.copy_node[i], now + ff.delay[i], ff.copy[i]);
  }
  return result;
}

// A timing DFF at a copy's landing whose stage would leave every copy as it
// is (each projected at its input's level, fast_flip_flop::synced): the
// core runs, as the landed copy changed now, and Q follows.
[[gnu::always_inline]] inline int fast_flip_flop_core(const fast_device& f, const fast_flip_flop& ff) {
  const logic_level q = sim_dff::timing_core(ff.record, ff.model, ff.copy, f.out->projected_level, false);
  return schedule_if_new(q, f.output_node, sim_current_time + ff.q_delay, f.out);
}

// The same at the landing of the clock's copy at level clock, known to the
// caller.
template <logic_level clock>
[[gnu::always_inline]] inline int fast_flip_flop_core_clocked(const fast_device& f,
                                                              const fast_flip_flop& ff) {
  const logic_level q =
      sim_dff::timing_core_clocked(ff.record, ff.model, ff.copy, f.out->projected_level, false, clock);
  return schedule_if_new(q, f.output_node, sim_current_time + ff.q_delay, f.out);
}

// A timing DFF whose stage would leave every copy as it is (each projected
// at its input's level, fast_flip_flop::synced) but the copy of pin i, the
// pin of the node that changed: that copy alone follows, as the whole
// stage (fast_timing_flip_flop) would have it, the core running when it
// follows at once or, when moved (a copy may have changed in an earlier
// pass of this step, copies_moved_at), when a copy changed now; then Q
// and the copy are scheduled.  A DFF marked apart has no copy on node 0.
[[gnu::always_inline]] inline int fast_input_stage(const fast_device& f, const fast_flip_flop& ff, unsigned i,
                                                   bool moved) {
  using namespace sim_model;
  const sim_time now = sim_current_time;
  const logic_level level = ff.in[i]->level;
  sim_node_data& copy = *ff.copy[i];
  bool run = false, waiting = false;
  if (level != copy.projected_level) {
    const bool released = (i == sim_dff::kClrn || i == sim_dff::kPrn) && level == L1 && copy.level == L0 &&
                          copy.projected_level == L0;
    if (ff.delay[i] != 0 && !released) {
      waiting = true;
    } else {
      copy.level = copy.projected_level = level;
      copy.last_change = now;
      run = true;
    }
  }
  if (moved && !run)
    run = ff.copy[0]->last_change == now || ff.copy[1]->last_change == now ||
          ff.copy[2]->last_change == now || ff.copy[3]->last_change == now;
  int result = SIM_OK;
  if (run) result = fast_flip_flop_core(f, ff);
  if (waiting && result == SIM_OK) result = schedule_if_new(level, ff.copy_node[i], now + ff.delay[i], &copy);
  return result;
}

// The header of a later time the last delayed copy of a pass joined: the
// one header of its time, which queue_event would find for the next copy
// of that time, whatever else the pass queued meanwhile.
struct copy_header {
  sim_event_header* header = nullptr;
  sim_time time = 0;
};

// Schedules a delayed copy of a later time, as schedule_if_new does: the
// node is not heading for the level.
[[gnu::always_inline]] inline int schedule_copy(logic_level level, std::uint32_t node, sim_time time,
                                                sim_node_data* data, copy_header* joined) {
  const sim_time t = time & SIM_TIME_MASK;
  sim_event_header* const header = joined->header;
  if (header == nullptr || joined->time != t) {
    joined->header = queue_event_into(level, node, t, data, false);
    if (joined->header == nullptr) return SIM_OUT_OF_MEMORY;
    joined->time = t;
  } else {
    if (header->end == header->limit && !grow_events(header)) return SIM_OUT_OF_MEMORY;
    *header->end++ = sim_event_cell{level, node, data};
  }
  data->projected_level = level;
  return SIM_OK;
}

// A timing DFF whose stage has its clock alone to follow (every other copy
// projected at its input's level, fast_flip_flop::synced) when the clock's
// node changed: the clock's copy follows, the core runs when a copy
// changed now, then Q and the clock's copy are scheduled, as the whole
// stage would have it, the copy through *joined (schedule_copy).  Unless
// moved, no copy changed in an earlier pass of this step (copies_moved_at).
// With one_delay every clock copy of the pass has the same delay, not 0,
// and so the same time: the header the first joined takes the others, and
// *pushed counts the copies scheduled.  clock_level: the clock's level.
template <bool moved, bool one_delay>
[[gnu::always_inline]] inline int fast_clock_stage(const fast_device& f, const fast_flip_flop& ff,
                                                   logic_level clock_level, copy_header* joined,
                                                   std::size_t* pushed) {
  using sim_dff::kClk;
  const sim_time now = sim_current_time;
  const logic_level level = clock_level;
  sim_node_data& clock = *ff.copy[kClk];
  bool waiting = false, run = false;
  if (level != clock.projected_level) {
    if (one_delay || ff.delay[kClk] != 0) {
      waiting = true;
    } else {
      clock.level = clock.projected_level = level;
      clock.last_change = now;
      run = true;
    }
  }
  if (moved && !run)
    run = clock.last_change == now || ff.copy[sim_dff::kD]->last_change == now ||
          ff.copy[sim_dff::kClrn]->last_change == now || ff.copy[sim_dff::kPrn]->last_change == now;
  int result = SIM_OK;
  if (run) result = fast_flip_flop_core(f, ff);
  if (!waiting || result != SIM_OK) return result;
  if (!one_delay) return schedule_copy(level, ff.copy_node[kClk], now + ff.delay[kClk], &clock, joined);
  sim_event_header* const header = joined->header;
  if (header == nullptr) {
    joined->header = queue_event_into(level, ff.copy_node[kClk], now + ff.delay[kClk], &clock, false);
    if (joined->header == nullptr) return SIM_OUT_OF_MEMORY;
  } else {
    if (header->end == header->limit && !grow_events(header)) return SIM_OUT_OF_MEMORY;
    *header->end++ = sim_event_cell{level, ff.copy_node[kClk], &clock};
  }
  clock.projected_level = level;
  ++*pushed;
  return SIM_OK;
}

// Evaluates device d, of the loop's own kinds, and schedules its results in
// the order their models' results are scheduled: the device for the loop to
// take off the list (d, or the last delay of a run), 0 for a "model" kind.
[[gnu::always_inline]] inline std::int32_t evaluate_fast(const fast_device& f, std::int32_t d, bool init, int* r,
                                                          std::int32_t* const links,
                                                          const fast_device* const table) {
  using namespace sim_model;
  sim_node_data* const* const in = f.in;
  sim_node_data* const out = f.out;
  logic_level level = LX;
  // The kinds the lists of a timing netlist hold most, tested in turn before
  // the switch: the lists repeat the same order of kinds pass after pass,
  // which a chain of tests follows better than one jump through the table.
  // Kept to five: with eight tests the compiler made the chain a table again.
  const fast_kind kind = f.kind;
  if (kind == fast_kind::rise_fall) goto rise_fall;
  if (kind == fast_kind::and_gate) goto and_gate;
  if (kind == fast_kind::tristate) goto tristate;
  if (kind == fast_kind::xor_gate) goto xor_gate;
  if (kind == fast_kind::wired_and) goto wired_and;
  switch (kind) {
    case fast_kind::model:
      return 0;
    case fast_kind::counted_gate:
      level = counted_level(counted_gates[static_cast<std::uint32_t>(d)]);
      break;
    case fast_kind::and_gate:
    and_gate:
      level = and_of(in, f.inputs);
      break;
    case fast_kind::nand_gate:
      level = invert(and_of(in, f.inputs));
      break;
    case fast_kind::or_gate:
      level = or_of(in, f.inputs);
      break;
    case fast_kind::nor_gate:
      level = invert(or_of(in, f.inputs));
      break;
    case fast_kind::xor_gate:
    xor_gate:
      level = xor_of(in, 2);
      break;
    case fast_kind::xnor_gate:
      level = invert(xor_of(in, 2));
      break;
    case fast_kind::not_gate:
      level = invert(in[0]->level);
      break;
    case fast_kind::delay:
      level = z_to_x(in[0]->level);
      break;
    case fast_kind::delay_run: {
      // The delays of a run one after the other, as the loop would take
      // them: the same level after the same delay, each to its own node.
      level = z_to_x(in[0]->level);
      const sim_time at = sim_current_time + f.delay;
      const std::int32_t* const next_delay = fast_next_delay.data();
      const fast_device* g = &f;
      int result = SIM_OK;
      sim_event_header* joined = nullptr;
      for (;;) {
        result = schedule_in_run_if_new(level, g->output_node, at, g->out, &joined);
        const std::int32_t next = next_delay[d];
        if (next == 0 || links[d] != next || result != SIM_OK) break;
        links[d] = 0;
        d = next;
        g = &table[next];
      }
      *r = result;
      return d;
    }
    case fast_kind::wire:
      level = in[0]->level;
      break;
    case fast_kind::filter: {
      // The pulse filters the active list holds one after the other (the
      // changes of their inputs came so), in turn: their results are for
      // now, the next pass's header.
      const sim_time now = sim_current_time;
      const fast_device* g = &f;
      int result = SIM_OK;
      sim_event_header* joined = nullptr;
      for (;;) {
        sim_node_data* const o = g->out;
        result = schedule_in_run_if_new(filter_level_within(g->high, g->low, g->output_node, *g->in[0], *o),
                                        g->output_node, now, o, &joined);
        const std::int32_t next = links[d];
        if (next <= 0 || table[next].kind != fast_kind::filter || result != SIM_OK) break;
        links[d] = 0;
        d = next;
        g = &table[next];
      }
      *r = result;
      return d;
    }
    case fast_kind::pin_tristate:
    case fast_kind::tristate:
    tristate : {
      const snf_device* record = f.device->record;
      sim_node_data* const* const copies = f.device->buried;
      sim_node_data& data_copy = *copies[0];
      sim_node_data& enable_copy = *copies[1];
      const logic_level data = in[0]->level, enable = in[1]->level;
      const sim_time now = sim_current_time;
      sim_time data_at = 0, enable_at = 0;
      const bool data_due = follow_copy(data_copy, data, f.delay, now, &data_at);
      const bool enable_due =
          follow_copy(enable_copy, enable, enable == L1 ? f.low : f.high, now, &enable_at);
      const logic_level e = enable_copy.level;
      const logic_level q = e == L1 ? z_to_x(data_copy.level) : e == L0 ? LZ : LX;
      int result = SIM_OK;
      if (kind != fast_kind::pin_tristate) {
        result = schedule_if_new(q, f.output_node, now + f.param3, out);
      } else if (q != out->projected_level) {
        // The pin's event, y heading for its level with it.
        const pin_chain& chain = pin_chains[f.chain];
        result = queue_event(q, chain.pin_node, now + f.param3, chain.pin, false);
        if (result == SIM_OK) out->projected_level = chain.pin->projected_level = q;
      }
      if (result == SIM_OK && data_due)
        result = schedule_if_new(data, copy_pin(record, 2, 0), data_at, &data_copy);
      if (result == SIM_OK && enable_due)
        result = schedule_if_new(enable, copy_pin(record, 2, 1), enable_at, &enable_copy);
      *r = result;
      return d;
    }
    case fast_kind::rise_fall:
    rise_fall : {
      auto* state = static_cast<sim_rise_fall_state*>(f.device->model_data);
      sim_node_data& copy = *f.device->buried[0];
      int result = SIM_OK;
      const bool put =
          rise_fall_step(f.delay, f.high, state, copy, in[0]->level, *out, [&](logic_level d, sim_time t) {
            result = schedule_if_new(d, copy_pin(f.device->record, 1, 0), t, &copy);
          });
      *r = result;
      if (put && result == SIM_OK) *r = schedule_if_new(copy.level, f.output_node, sim_current_time, out);
      return d;
    }
    case fast_kind::wired_and:
    wired_and : {
      logic_level accumulated = in[0]->level;
      bool contention = false;
      for (std::uint32_t k = 1, n = f.inputs; k < n && !contention; ++k) {
        const logic_level d = in[k]->level;
        if (accumulated == LX)
          contention = d != LZ;
        else if (accumulated == LZ)
          accumulated = d;
        else
          contention = d != LZ && d != accumulated;
      }
      if (contention) sim_locate_contention(f.output_node, sim_current_time);
      level = contention ? LX : accumulated;
      break;
    }
    // With the set-up and hold checks the flip-flops are "model" kinds.
    case fast_kind::dff: {
      // The flip-flops the active list holds one after the other (a clock's
      // change reaches them together), in turn.
      const fast_device* g = &f;
      int result = SIM_OK;
      for (;;) {
        result = fast_timing_flip_flop<false>(*g, *g->flip_flop, init);
        const std::int32_t next = links[d];
        if (next <= 0 || table[next].kind != fast_kind::dff || result != SIM_OK) break;
        links[d] = 0;
        d = next;
        g = &table[next];
      }
      *r = result;
      return d;
    }
    case fast_kind::dffe:
      *r = fast_timing_flip_flop<true>(f, *f.flip_flop, init);
      return d;
    case fast_kind::dff_f:
      *r = functional_flip_flop<false>(f.device, f.device->record, in, out);
      return d;
    case fast_kind::dffef:
      *r = functional_flip_flop<true>(f.device, f.device->record, in, out);
      return d;
    default:
      // Every record holds one of the kinds above (build_fast_table).
      __builtin_unreachable();
  }
  // A one-output device's result, after parameter 0.
  if (level == out->projected_level) return d;
  *r = queue_event(level, f.output_node, sim_current_time + f.delay, out, false);
  if (*r == SIM_OK) out->projected_level = level;
  return d;
}

// Schedules a device's results whose level differs from the node's projected one.
int schedule_results() {
  int r = SIM_OK;
  // Scheduling never moves the results array: its address is read once.
  sim_result* const results = sim_results;
  for (int i = 0; i < SIM_MAX_RESULTS && results[i].node != 0; ++i) {
    sim_result& result = results[i];
    if (r == SIM_OK) {
      sim_node_data* node = result.data != nullptr ? result.data : sim_node_data_pointers[result.node];
      if (result.level != node->projected_level) {
        r = queue_event(result.level, result.node, result.time, node, false);
        if (r == SIM_OK) node->projected_level = result.level;
      }
    }
    result = sim_result{-1, 0, 0, nullptr};
  }
  return r;
}

}  // namespace

// --- Pools -----------------------------------------------------------------------------------

int sim_alloc_eheader_pool() {
  constexpr std::size_t kAlign = alignof(sim_event_header);
  void* const allocated = sim_alloc(sizeof(sim_event_header) * kHeadersPerBlock + kAlign - 1);
  if (allocated == nullptr) return SIM_OUT_OF_MEMORY;
  const auto address = (reinterpret_cast<std::uintptr_t>(allocated) + kAlign - 1) & ~(kAlign - 1);
  auto* const block = reinterpret_cast<sim_event_header*>(address);
  sim_eheader_pool.push_back({allocated, block});
  for (int i = 0; i < kHeadersPerBlock; ++i) {
    block[i].first = block[i].end = block[i].cells;
    block[i].limit = block[i].cells + SIM_HEADER_CELLS;
    block[i].next = i == 0 ? sim_next_free_eheader : &block[i - 1];
  }
  sim_next_free_eheader = &block[kHeadersPerBlock - 1];
  return SIM_OK;
}

namespace {

// The step's first header, done, back to the pool, next being the list's
// first header now: the hint, later than the first header, is forgotten
// when it is next.  Most passes held no input's change: their header goes
// to the others' list as it is, a lent array kept (spare_arrays).
[[gnu::always_inline]] inline void release_first_header(sim_event_header* header,
                                                        const sim_event_header* next) {
  if (header->input) {
    free_header(header);
  } else {
    header->next = sim_next_free_eheader;
    sim_next_free_eheader = header;
  }
  if (sim_queue_hint == next) sim_queue_hint = nullptr;
}

}  // namespace

void sim_destroy_event_queue(sim_event_header* header) {
  if (header == nullptr) return;
  free_header(header);
  if (sim_queue_hint == header) sim_queue_hint = nullptr;
}

void sim_forget_queue_hint() { sim_queue_hint = nullptr; }

namespace {

// Every event an output-pin chain queued on its pin becomes y's, where it
// is, for the wired AND to pass on; the pin heads for its level again.
// Where y's events are in their headers does not matter: y's one reader
// is the wired AND, whose result goes to the next pass.
void unfold_pin_chains() {
  if (pin_chains.empty()) return;
  for (sim_event_header* h = sim_event_list; h != nullptr; h = h->next)
    for (sim_event_cell* c = h->first; c != h->end; ++c)
      if (c->data->sole_reader == SIM_PIN_OF_CHAIN && c->data->reader_note - 1u < pin_chains.size()) {
        const pin_chain& chain = pin_chains[c->data->reader_note - 1u];
        if (chain.pin == c->data && chain.pin_node == c->node) *c = sim_event_cell{c->level, chain.out_node, chain.out};
      }
  for (const pin_chain& chain : pin_chains) {
    chain.pin->projected_level = chain.pin->level;
    chain.pin->sole_reader = chain.pin->reader_note = 0;
  }
  pin_chains.clear();
  // The table's chains are gone with them.
  fast_table_devices = kNoTable;
}

}  // namespace

int sim_expand_shared_events() {
  const auto expanded_size = [](const sim_event_header* h) {
    std::size_t size = 0;
    for (const sim_event_cell* c = h->first; c != sim_events_end(h); ++c) {
      const std::vector<std::uint32_t>* members = sim_shared_members(c->node);
      size += members != nullptr ? members->size() : 1;
    }
    return size;
  };
  // Every array is grown first, so that nothing is changed when memory runs out.
  for (sim_event_header* h = sim_event_list; h != nullptr; h = h->next)
    while (static_cast<std::size_t>(h->limit - h->first) < expanded_size(h))
      if (!grow_events(h)) return SIM_OUT_OF_MEMORY;
  std::vector<sim_event_cell> cells;
  for (sim_event_header* h = sim_event_list; h != nullptr; h = h->next) {
    h->clock_copies = 0;
    if (expanded_size(h) == static_cast<std::size_t>(h->end - h->first)) continue;
    cells.clear();
    for (const sim_event_cell* c = h->first; c != sim_events_end(h); ++c) {
      if (const std::vector<std::uint32_t>* members = sim_shared_members(c->node))
        for (std::uint32_t m : *members) cells.push_back(sim_event_cell{c->level, m, sim_get_node_data(m)});
      else
        cells.push_back(*c);
    }
    std::copy(cells.begin(), cells.end(), h->first);
    h->end = h->first + cells.size();
  }
  return SIM_OK;
}

void sim_forget_device_table() {
  fast_table_devices = kNoTable;
  any_counted = false;
}

void sim_note_node_writes() { ++node_writes; }

std::size_t sim_pin_chains_taken() { return pin_chains_taken; }

void sim_drop_queue() {
  while (sim_event_list != nullptr) {
    sim_event_header* h = sim_event_list;
    sim_event_list = h->next;
    sim_destroy_event_queue(h);
  }
}

int sim_new_queue_at(sim_time time) {
  sim_queue_hint = nullptr;
  sim_event_list = new_header(time);
  return sim_event_list != nullptr ? SIM_OK : SIM_OUT_OF_MEMORY;
}

void sim_free_event_pools() {
  for (header_block& block : sim_eheader_pool) {
    for (int i = 0; i < kHeadersPerBlock; ++i)
      if (sim_event_header& h = block.headers[i]; h.first != h.cells) sim_free_func(&h.first);
    sim_free_func(&block.allocated);
  }
  std::vector<header_block>().swap(sim_eheader_pool);
  for (sim_event_cell*& spare : spare_arrays) {
    while (spare != nullptr) {
      sim_event_cell* array = spare;
      std::memcpy(&spare, static_cast<const void*>(array), sizeof spare);
      sim_free_func(&array);
    }
  }
  sim_next_free_eheader = sim_free_input_headers = nullptr;
  sim_event_list = nullptr;
  old_elist = nullptr;
  sim_queue_hint = nullptr;
  sim_step_count = 0;
  fast_table_devices = kNoTable;
  any_counted = false;
  pin_chains.clear();
}

// --- Scheduling ------------------------------------------------------------------------------

int sim_schedule_transition(const sim_result* result, int input) {
  sim_node_data* data = result->data != nullptr ? result->data : sim_node_data_pointers[result->node];
  return queue_event(result->level, result->node, result->time, data, input != 0);
}

int sim_schedule_input(sim_result* result) {
  const int r = sim_schedule_transition(result, 1);
  if (r == SIM_OK) sim_get_node_data(result->node)->projected_level = result->level;
  *result = sim_result{-1, 0, 0, nullptr};
  return r;
}

int sim_schedule_input_at(std::uint32_t node, logic_level level, sim_time time) {
  sim_result result{level, node, time, nullptr};
  return sim_schedule_input(&result);
}

int sim_schedule_input_of(const sim_input_node& input, logic_level level, sim_time time) {
  const int r = queue_event(level, input.node, time, input.queued, true);
  if (r == SIM_OK) input.projected->projected_level = level;
  return r;
}

namespace {

// The header an input change at t joins when the run's previous change
// went into `previous` (earlier than t): the header right after it when that
// one is at t, or a new one put between them when none follows or the next
// is later, as header_for would place it; null where the list must be
// searched (or the pool has no free header), which joining_header does.
// A new header is one of those that last held an input's change, when the
// pool has one, else one of the others, its own cells taken again.
[[gnu::always_inline]] inline sim_event_header* header_after(sim_event_header* previous, sim_time t) {
  if (previous == nullptr || previous->time >= t) return nullptr;
  sim_event_header* const after = previous->next;
  if (after != nullptr && after->time < t) return nullptr;
  if (after != nullptr && after->time == t) return sim_queue_hint = after;
  if (sim_event_header* const h = sim_free_input_headers; h != nullptr)
    return sim_queue_hint = previous->next = take_header_of(sim_free_input_headers, h, t, after);
  sim_event_header* const h = sim_next_free_eheader;
  if (h == nullptr) return nullptr;
  take_free_header(h, t, after);
  if (h->first != h->cells) give_back_cells(h);
  return sim_queue_hint = previous->next = h;
}

}  // namespace

std::size_t sim_schedule_input_run(const sim_input_node& input, const sim_input_change* changes,
                                   std::size_t count, sim_event_header** previous) {
  // Kept in registers: the headers' stores cannot change them.
  const std::uint32_t node = input.node;
  sim_node_data* const queued = input.queued;
  sim_event_header* header = *previous;
  std::size_t done = 0;
  for (; done < count; ++done) {
    const sim_time t = changes[done].time & SIM_TIME_MASK;
    sim_event_header* joined = header_after(header, t);
    if (joined == nullptr) joined = joining_header(t);
    if (joined == nullptr) break;
    if (joined->end == joined->limit && !grow_events(joined)) break;
    *joined->end++ = sim_event_cell{changes[done].level, node, queued};
    joined->input = 1;
    header = joined;
  }
  if (done > 0) input.projected->projected_level = changes[done - 1].level;
  *previous = header;
  return done;
}

// --- Applying and evaluating -----------------------------------------------------------------

namespace {

// The pin of an output-pin chain takes its level: y takes it at the same
// time, as its own event would have given it in the pass before.
[[gnu::noinline]] void land_pin_chain(const sim_node_data* pin, logic_level level, sim_time now) {
  const std::size_t index = pin->reader_note - 1u;
  if (index >= pin_chains.size() || pin_chains[index].pin != pin) return;
  sim_node_data* const out = pin_chains[index].out;
  out->level = level;
  out->last_change = now;
}

// An event's level given to its node: recorded where the node has a
// channel, or counted off where its channel's inputs are pending.  Most
// nodes have neither, and pass with one test.

[[gnu::always_inline]] inline void apply_level(sim_node_data* node, logic_level level, sim_time now) {
  if (const std::int16_t channel = node->channel_index; channel != 0) [[unlikely]] {
    if (channel > 0) {
      sim_record_output(node, channel, level, now);
      if (node->sole_reader == SIM_PIN_OF_CHAIN) [[unlikely]] land_pin_chain(node, level, now);
    } else {
      decrement_pending(channel, true);
    }
  }
  node->level = level;
}

// Applies the events of a header: each node takes its level at the current
// time (an output's change recorded, an input's pending count taken down),
// and unless the hardware runs the devices it feeds go on an active list,
// whose head is returned.  From cell `from` on (the first when null), the
// devices put on the list headed by first_active.  The links' address is
// read once: no output record or input refill resizes them within a step.
//
// With counted gates in the table, their counts follow the events; with
// leave_off, a counted gate whose evaluation would schedule nothing is not
// listed (list_counted_fanout), unless one left off needs its evaluation at
// a later event of the pass: what the pass listed is then taken back and
// listed again in full, so that the list is the one every device listed
// would leave, without the gates that schedule nothing.
template <bool leave_off>
[[gnu::always_inline]] inline std::int32_t apply_counted_events(const sim_event_header* header,
                                                                const sim_event_cell* from,
                                                                std::int32_t first_active) {
  const sim_time now = sim_current_time;
  std::int32_t* const links = sim_active_links.data();
  const sim_event_cell* const end = sim_events_end(header);
  if (counts_synced != node_writes) recount_gates();
  const std::uint32_t pass = ++counting_pass;
  const std::int32_t listed_before = first_active;
  bool leaving = leave_off;
  for (const sim_event_cell* c = from; c != end; ++c) {
    sim_node_data* node = c->data;
    const logic_level old = node->level;
    apply_level(node, c->level, now);
    node->last_change = now;
    if (node->sole_reader != SIM_COUNTED_READERS) {
      list_fanout(node, &first_active, links);
    } else if (!leaving) {
      move_counts(node, old, node->fanout);
      list_fanout(node, &first_active, links);
    } else if (!list_counted_fanout_of(*c, old, &first_active, links, pass)) {
      leaving = false;
      while (first_active != listed_before) {
        const std::int32_t following = links[first_active];
        links[first_active] = 0;
        first_active = following;
      }
      for (const sim_event_cell* e = from; e <= c; ++e) list_fanout(e->data, &first_active, links);
    }
  }
  sim_event_count += static_cast<std::uint64_t>(end - from);
  return first_active;
}

template <bool hardware, bool leave_off = false>
[[gnu::always_inline]] inline std::int32_t apply_events(const sim_event_header* header,
                                                        const sim_event_cell* from = nullptr,
                                                        std::int32_t first_active = -1) {
  // The list head and the time kept in locals: the node records
  // written below could alias them as far as the compiler knows.
  const sim_time now = sim_current_time;
  std::int32_t* const links = sim_active_links.data();
  // No event joins the header being applied (one for its time joins the
  // next pass's header, an input refilled here a later one), so its end is
  // read once and its array stays where it is.
  const sim_event_cell* const end = sim_events_end(header);
  if (from == nullptr) from = header->first;
  if (hardware) {
    // The counts do not follow the hardware's levels.
    counts_synced = 0;
  } else if (any_counted) {
    return apply_counted_events<leave_off>(header, from, first_active);
  }
  for (const sim_event_cell* c = from; c != end; ++c) {
    sim_node_data* node = c->data;
    apply_level(node, c->level, now);
    if (!hardware) list_fanout(node, &first_active, links);
    node->last_change = now;
  }
  sim_event_count += static_cast<std::uint64_t>(end - from);
  return first_active;
}

}  // namespace

int sim_generate_active_list(sim_event_header* header) {
  copies_moved_at = sim_current_time;
  sim_first_active_device =
      (sim_options & SIM_OPT_HARDWARE) != 0 ? apply_events<true>(header) : apply_events<false>(header);
  return SIM_OK;
}

int sim_gen_init_active_list(sim_event_header* header) {
  sim_note_node_writes();
  copies_moved_at = sim_current_time;
  for (const sim_event_cell* c = header->first; c != sim_events_end(header); ++c) {
    sim_node_data* node = c->data;
    if (node->channel_index < 0) decrement_pending(node->channel_index, false);
    if (sim_init_value(c->node) == -1) node->level = node->projected_level = c->level;
    list_fanout(node, &sim_first_active_device);
    node->last_change = sim_current_time;
  }
  return SIM_OK;
}

namespace {

// Makes the loop's table of the devices when the netlist, the models-only
// switch or the set-up and hold checks have changed since it was made (an
// option changes between steps, never within one).
inline void check_fast_table() {
  if (fast_table_devices != sim_device_count || fast_table_models_only != sim_models_only ||
      fast_table_setup_hold != (sim_options & SIM_OPT_SETUP_HOLD) || fast_table_chains != pin_chains_allowed())
    build_fast_table();
}

// Evaluates the devices of the active list headed by d, each once, in list
// order, and schedules their results; the list is left empty.  With
// table_checked the caller has checked the loop's table in this step
// (nothing a pass does changes the netlist).  With counts_checked the
// caller has just applied the pass's events through apply_events, which
// brings the counted gates' counts in step when the table has any, and
// nothing since has written a node from outside the loop.
template <bool table_checked = false, bool counts_checked = false>
[[gnu::always_inline]] inline int evaluate_active_list(std::int32_t d, int init) {
  sim_model_data.mode = init ? SIM_MODE_INIT : 0;
  copies_moved_at = sim_current_time;
  int r = SIM_OK;
  // The table's address read once: the models' stores could alias it as far
  // as the compiler knows.
  sim_device_data* const* const devices = sim_device_data_pointers.data();
  std::int32_t* const links = sim_active_links.data();
  if (!table_checked) check_fast_table();
  if (!counts_checked && any_counted && counts_synced != node_writes) recount_gates();
  const fast_device* const table = fast_table.data();
  while (d > 0) {
    // The device to take off: d, or the last of a run of delays.
    std::int32_t done = evaluate_fast(table[d], d, init != 0, &r, links, table);
    if (done == 0) {
      done = d;
      sim_device_data* device = devices[static_cast<std::uint32_t>(d)];
      const snf_device* record = device->record;
      const std::uint32_t type = device->type;
      if (type == 0 || type >= SIM_DEVICE_TYPES - 1) {
        sim_internal_error(SIM_I_INTERNAL, "simevent", "sim_evaluate_active_devices");
        r = SIM_INTERNAL;
      } else {
        // The result through a local of its own, so that the loop's stays
        // in a register.
        int in_loop = SIM_OK;
        if (sim_models_only || !evaluate_in_loop(device, record, type, init != 0, &in_loop)) {
          sim_model_data.device = record;
          sim_model_data.model_data = device->model_data;
          sim_input_node_data = device->inputs;
          sim_output_node_data = device->outputs;
          sim_buried_node_data = device->buried;
          sim_proc_table[type](&sim_model_data);
          in_loop = schedule_results();
        }
        r = in_loop;
      }
    }
    const std::int32_t following = links[done];
    links[done] = 0;
    d = following;
    if (r != SIM_OK) break;
  }
  // After a failure the rest of the list is taken off unevaluated.
  while (d > 0) {
    const std::int32_t following = links[d];
    links[d] = 0;
    d = following;
  }
  sim_first_active_device = -1;
  return r;
}

// Where a pass meets an event its shortcut does not take, at cell c: the
// devices the events applied so far feed are listed first, in their order,
// and the pass goes on from c as any other.
int go_on_as_any_pass(const sim_event_header* header, const sim_event_cell* c, std::int32_t* links) {
  std::int32_t first = -1;
  for (const sim_event_cell* e = header->first; e != c; ++e) list_fanout(e->data, &first, links);
  first = apply_events<false, true>(header, c, first);
  sim_first_active_device = first;
  return evaluate_active_list<true, true>(first, 0);
}

int fan_out_to_flip_flops(sim_node_data* node, logic_level level);

// What apply_to_filters adds to its result when it took the next pass too.
constexpr int kFusedPass = 0x100;

// A pass whose every event changes a node read by a pulse filter alone,
// none twice or at a time it changed already (mostly a clock's delays into
// the pulse filters of their flip-flops), lists no device: its filters are
// what the active list would hold, one each, its last event's first, a run
// of filters that the loop would take in turn.  They are evaluated so, from
// the cells, once every event is applied.  At the first other event the
// pass goes on as any other, the filters of the events applied so far
// listed first, in their order.  The header's first event is on such a
// node.
//
// With may_fuse (the step may take one more pass before its oscillation
// check), one filter whose result is a change of a node read by timing
// DFFs alone, with no later pass of this time queued yet, takes that next
// pass at once: its result would be the one event of a header of its own,
// the next one, taken by fan_out_to_flip_flops.  The result is then that
// pass's plus kFusedPass, for the step to count both passes.
[[gnu::noinline]] int apply_to_filters(const sim_event_header* header, bool may_fuse) {
  const sim_event_cell* const end = sim_events_end(header);
  const sim_event_cell* c = header->first;
  const sim_time now = sim_current_time;
  for (; c != end; ++c) {
    sim_node_data* node = c->data;
    if (node->sole_reader != SIM_SOLE_FILTER || node->last_change == now) break;
    apply_level(node, c->level, now);
    node->last_change = now;
  }
  sim_event_count += static_cast<std::uint64_t>(c - header->first);
  if (c != end) return go_on_as_any_pass(header, c, sim_active_links.data());
  sim_model_data.mode = 0;
  const fast_device* const table = fast_table.data();
  sim_event_header* joined = nullptr;
  if (may_fuse && header->first + 1 == end) {
    // The filter is evaluated once (it reports a pulse it stops).
    const fast_device& g = table[header->first->data->fanout->device];
    sim_node_data* const o = g.out;
    const logic_level level = sim_model::filter_level_within(g.high, g.low, g.output_node, *g.in[0], *o);
    const sim_event_header* const next = header->next;
    if (level != o->projected_level && o->sole_reader == SIM_SOLE_FLIP_FLOPS &&
        (next == nullptr || next->time != now)) {
      o->projected_level = level;
      return kFusedPass + fan_out_to_flip_flops(o, level);
    }
    sim_first_active_device = -1;
    return schedule_in_run_if_new(level, g.output_node, now, o, &joined);
  }
  int r = SIM_OK;
  for (const sim_event_cell* e = end; e != header->first && r == SIM_OK;) {
    const fast_device& g = table[(--e)->data->fanout->device];
    sim_node_data* const o = g.out;
    r = schedule_in_run_if_new(sim_model::filter_level_within(g.high, g.low, g.output_node, *g.in[0], *o),
                               g.output_node, now, o, &joined);
  }
  sim_first_active_device = -1;
  return r;
}

// Any clock level, for land_one_reader: the core reads the copy's level.
constexpr int kAnyClock = -1;

// One reader of a clock-copies pass (land_clock_copies) once its copy is
// applied: its core alone when its stage is known to leave the other copies
// as they are, the core told the copy's level when it is clock (else the
// core reads it), or else its whole stage.
template <int clock>
[[gnu::always_inline]] inline int land_one_reader(const fast_fanout_reader& reader, logic_level level,
                                                  std::uint64_t writes) {
  const fast_device& f = *reader.device;
  fast_flip_flop& ff = *reader.flip_flop;
  // A clock copy is marked (reader_note) when its flip-flop is apart.
  if (ff.apart && ff.synced == writes) [[likely]] {
    if (clock != kAnyClock && level == clock)
      return fast_flip_flop_core_clocked<static_cast<logic_level>(clock)>(f, ff);
    return fast_flip_flop_core(f, ff);
  }
  const int r = fast_timing_flip_flop<false>(f, ff, false);
  if (ff.apart) ff.synced = writes;
  return r;
}

// The core of a flip-flop following its clock alone (land_one_reader's
// likely case) whose clock copy landed at level clock, with clear and
// preset inactive, as timing_core_clocked takes it: without an edge Q
// holds (nothing to schedule unless it is projected Z), at a rising edge
// it takes D.  With clear or preset active, the whole core.  The edge is
// told before anything is written, so that the core finds the state as
// it was.
template <logic_level clock>
[[gnu::noinline]] int land_core_clocked(const fast_device& f, const fast_flip_flop& ff) {
  return fast_flip_flop_core_clocked<clock>(f, ff);
}

// Its records read through the reader's landing record (fast_landing).
template <logic_level clock>
[[gnu::always_inline]] inline int land_synced_reader(const fast_landing& landing, sim_time now) {
  using namespace sim_model;
  if (landing.preset->level != L1 || landing.clear->level != L1) [[unlikely]]
    return land_core_clocked<clock>(*landing.reader->device, *landing.reader->flip_flop);
  sim_edge_state& state = *landing.state;
  sim_node_data* const out = landing.out;
  logic_level q;
  if (clock == L1 && state.previous_level == L0) {
    state.edge_time = now;
    q = z_to_x(landing.data->level);
  } else {
    q = z_to_x(out->projected_level);
  }
  state.previous_level = clock;
  // Mostly Q holds: the queueing's operands are read only when it moves.
  if (q == out->projected_level) return SIM_OK;
  return schedule_if_new(q, landing.output_node, now + landing.q_delay, out);
}

// The landing of a group whose readers may take their copies in turn
// (fast_fanout_group::in_turn): each copy applied and its reader evaluated,
// the last first, as the whole pass would leave them (each reader reads its
// own copies alone, and applying a copy queues nothing), clock being the
// level the first cell brings: every cell of such a pass brings it (the
// copies of one pass follow one clock, sim_event_header::clock_copies).
// After a failure the copies not yet applied are applied, as the pass
// applies every copy before it evaluates a reader.
//
// With all_synced every reader's stage is known synced (copies_synced).
template <logic_level clock, bool all_synced>
[[gnu::noinline]] int land_clock_copies_in_turn(const sim_event_cell* cells, const fast_fanout_group& group) {
  const std::size_t n = group.readers.size();
  const sim_time now = sim_current_time;
  sim_event_count += n;
  sim_model_data.mode = 0;
  const std::uint64_t writes = node_writes;
  sim_first_active_device = -1;
  // The readers' landing records walked down by pointer, the last first:
  // the cells are their clock copies in their order.
  const fast_landing* const landings = group.landings.data();
  for (const fast_landing* landing = landings + n; landing != landings;) {
    --landing;
    sim_node_data* const node = landing->clock;
    apply_level(node, clock, now);
    node->last_change = now;
    int r;
    if (all_synced) {
      r = land_synced_reader<clock>(*landing, now);
    } else {
      const fast_fanout_reader& reader = *landing->reader;
      const fast_flip_flop& ff = *reader.flip_flop;
      // A clock copy is marked (reader_note) when its flip-flop is apart.
      r = ff.apart && ff.synced == writes ? land_synced_reader<clock>(*landing, now)
                                          : land_one_reader<clock>(reader, clock, writes);
    }
    if (r != SIM_OK) [[unlikely]] {
      for (const sim_event_cell *c = cells, *const cell = cells + (landing - landings); c != cell; ++c) {
        apply_level(c->data, c->level, now);
        c->data->last_change = now;
      }
      return r;
    }
  }
  return SIM_OK;
}

// A pass of the clock copies of a fan-out group's readers, exactly those
// the fan-out pass scheduled, one a reader in the readers' order
// (sim_event_header::clock_copies): applied, then each reader evaluated,
// the last event's first, as apply_to_flip_flops takes them, without
// looking each one up from its node.  The readers one at a time, apart
// from the landings in turn (land_clock_copies).
[[gnu::noinline]] int land_clock_copies_apart(const sim_event_header* header,
                                              const fast_fanout_group& group) {
  const sim_event_cell* const cells = header->first;
  const std::size_t n = group.readers.size();
  const sim_time now = sim_current_time;
  for (std::size_t i = 0; i < n; ++i) {
    sim_node_data* const node = cells[i].data;
    apply_level(node, cells[i].level, now);
    node->last_change = now;
  }
  sim_event_count += n;
  sim_model_data.mode = 0;
  const std::uint64_t writes = node_writes;
  sim_first_active_device = -1;
  for (const fast_fanout_reader* reader = group.readers.data() + n; reader != group.readers.data();) {
    --reader;
    const int r = land_one_reader<kAnyClock>(*reader, 0, writes);
    if (r != SIM_OK) return r;
  }
  return SIM_OK;
}

// The same pass, the landings of a group whose readers land in turn at a
// clock of 0 or 1 chosen inline, so that the step calls them straight.
[[gnu::always_inline]] inline int land_clock_copies(const sim_event_header* header,
                                                    const fast_fanout_group& group) {
  const sim_event_cell* const cells = header->first;
  if (group.in_turn) {
    const bool synced = group.copies_synced == node_writes;
    if (cells[0].level == SIM_LEVEL_0)
      return synced ? land_clock_copies_in_turn<SIM_LEVEL_0, true>(cells, group)
                    : land_clock_copies_in_turn<SIM_LEVEL_0, false>(cells, group);
    if (cells[0].level == SIM_LEVEL_1)
      return synced ? land_clock_copies_in_turn<SIM_LEVEL_1, true>(cells, group)
                    : land_clock_copies_in_turn<SIM_LEVEL_1, false>(cells, group);
  }
  return land_clock_copies_apart(header, group);
}

// As apply_to_filters for a pass whose every event changes a node read by
// a timing DFF alone, no DFF twice: they are evaluated from the cells, the
// last event's first, as the loop takes a run of them.  While the events
// are applied, each DFF met is marked with the pass (fast_flip_flop::
// listed), so that the next event on one of its pins is seen as its
// second, and kept in fast_pass_readers in the events' order.  A pass of
// a fan-out group's clock copies lands before this (apply_and_evaluate).
[[gnu::noinline]] int apply_to_flip_flops(const sim_event_header* header) {
  const sim_event_cell* const end = sim_events_end(header);
  const sim_event_cell* c = header->first;
  const sim_time now = sim_current_time;
  const bool moved = copies_moved_at == now;
  copies_moved_at = now;
  if (c + 1 == end) {
    // One event (mostly a data copy landing): its DFF alone, as below.
    sim_node_data* const node = c->data;
    const fast_device& f = fast_table[node->fanout->device];
    fast_flip_flop& ff = *f.flip_flop;
    apply_level(node, c->level, now);
    node->last_change = now;
    ++sim_event_count;
    sim_model_data.mode = 0;
    sim_first_active_device = -1;
    const std::uint64_t writes = node_writes;
    if (ff.synced == writes) {
      if (node->reader_note == kStageCopy) return fast_flip_flop_core(f, ff);
      if (node->reader_note >= kStageInput)
        return fast_input_stage(f, ff, node->reader_note - kStageInput, moved);
    }
    const int r = fast_timing_flip_flop<false>(f, ff, false);
    if (node->reader_note == kStageCopy) ff.synced = writes;
    return r;
  }
  const fast_device* const table = fast_table.data();
  // Each event applied is of another DFF: there are no more of them than DFFs.
  const fast_device** const readers = fast_pass_readers.data();
  const std::uint64_t pass = ++flip_flop_passes;
  std::size_t n = 0;
  for (; c != end; ++c) {
    sim_node_data* node = c->data;
    if (node->sole_reader != SIM_SOLE_FLIP_FLOP) break;
    const fast_device* f = &table[node->fanout->device];
    fast_flip_flop& ff = *f->flip_flop;
    if (ff.listed == pass) break;
    ff.listed = pass;
    readers[n++] = f;
    apply_level(node, c->level, now);
    node->last_change = now;
  }
  sim_event_count += n;
  if (c != end) return go_on_as_any_pass(header, c, sim_active_links.data());
  sim_model_data.mode = 0;
  const std::uint64_t writes = node_writes;
  int r = SIM_OK;
  // After a failure the rest are not evaluated, as from the list.  A copy
  // landing on a flip-flop whose stage ran in full at a landing since the
  // last write from outside runs its core alone; a change of one of its
  // inputs, that input's copy's stage.  Each evaluation changes its own
  // DFF's copies alone, none another event's.
  for (const sim_event_cell* e = end; n > 0 && r == SIM_OK;) {
    const sim_node_data* const node = (--e)->data;
    const fast_device& f = *readers[--n];
    fast_flip_flop& ff = *f.flip_flop;
    if (ff.synced == writes && node->reader_note == kStageCopy) {
      r = fast_flip_flop_core(f, ff);
    } else if (ff.synced == writes && node->reader_note >= kStageInput) {
      r = fast_input_stage(f, ff, node->reader_note - kStageInput, moved);
    } else {
      r = fast_timing_flip_flop<false>(f, ff, false);
      if (node->reader_note == kStageCopy) ff.synced = writes;
    }
  }
  sim_first_active_device = -1;
  return r;
}

// The readers of a changed node read by timing DFFs alone, in turn
// (apply_to_fanout_flip_flops), moved and one_delay as fast_clock_stage
// takes them.  A flip-flop whose stage ran in full since the last write
// from outside, clocked by the node, follows its clock alone.
//
// With one_delay, when every reader's copy went to a header that held
// nothing else, that header is marked as the group's (clock_copies), so
// that their landing is taken as a whole (land_clock_copies).
//
// The node's level is read once, and again after a reader's whole stage:
// a flip-flop following its clock alone writes no level at once (with
// one_delay every reader follows its clock after a delay).
template <bool moved, bool one_delay>
[[gnu::always_inline]] inline int fanout_flip_flops(const fast_fanout_group& group, std::uint32_t index,
                                                    const sim_node_data* node) {
  const std::uint64_t writes = node_writes;
  copy_header joined;
  logic_level level = node->level;
  // Every reader so far followed its clock alone, and the header its
  // copy joined first was empty.
  bool alone = one_delay && group.copies_alone;
  std::size_t pushed = 0;  // the copies scheduled
  for (const fast_fanout_reader& reader : group.readers) {
    const fast_device& f = *reader.device;
    fast_flip_flop& ff = *reader.flip_flop;
    int r;
    // With one_delay every reader is clocked by the node (fast_fanout_group).
    if (ff.synced == writes && (one_delay || reader.clock)) {
      sim_event_header* const before = joined.header;
      r = fast_clock_stage<moved, one_delay>(f, ff, one_delay ? level : ff.in[sim_dff::kClk]->level, &joined,
                                             &pushed);
      if (one_delay && before == nullptr && joined.header != nullptr)
        alone = alone && joined.header->end - joined.header->first == 1;
    } else {
      r = fast_timing_flip_flop<false>(f, ff, false);
      if (ff.apart) ff.synced = writes;
      alone = false;
      level = node->level;
    }
    if (r != SIM_OK) return r;
  }
  // One copy a reader, and nothing else in their header (no Q due then).
  if (one_delay && alone && pushed == group.readers.size() &&
      static_cast<std::size_t>(joined.header->end - joined.header->first) == pushed) {
    joined.header->clock_copies = index + 1;
    fast_fanout_groups[index].copies_synced = writes;
  }
  return SIM_OK;
}

// A clock's fall kept off the queue.  In the plain steps of a batch run
// without breakpoints (run_plain_steps, falls_deferred), the falling copies
// of a fan-out group whose readers land in turn (fast_fanout_group::in_turn)
// mostly make a header of their own, marked as the group's, and so a step
// of their own, which changes only the copies and the readers' edge states.
// Such a fall (every copy moving, no event at their time yet, that time
// before the end) is kept here instead of queued: its copies head for 0 as
// queued ones would, and before each step the loop looks whether its time
// has come (take_deferred_fall).  Where the next step is later, or there is
// none, the fall lands through land_clock_copies_in_turn as its step would
// have, the loop counting that step; where an event joined its time, or
// the loop leaves its steps, its events are queued after all
// (queue_deferred_fall), first in their header as the fan-out would have
// queued them.
struct deferred_fall {
  std::uint32_t group = 0;  // its group plus one; 0 when none is kept
  sim_time at = 0;
};
deferred_fall kept_fall;
bool falls_deferred = false;
std::uint64_t kept_falls_landed = 0;

// Whether a header for time t is in the list.
bool header_at(sim_time t) {
  for (const sim_event_header* h = sim_event_list; h != nullptr && h->time <= t; h = h->next)
    if (h->time == t) return true;
  return false;
}

// The kept fall's events queued as the fan-out would have queued them: a
// header of their own at their time, marked as the group's, or, where
// events joined that time since, before those.
[[gnu::noinline]] int queue_deferred_fall() {
  const std::uint32_t index = kept_fall.group - 1u;
  const sim_time at = kept_fall.at;
  kept_fall.group = 0;
  const fast_fanout_group& group = fast_fanout_groups[index];
  const std::vector<sim_event_cell>& cells = group.copy_events[SIM_LEVEL_0];
  const std::size_t count = cells.size();
  sim_event_header* previous = nullptr;
  sim_event_header* h = sim_event_list;
  while (h != nullptr && h->time < at) previous = h, h = h->next;
  if (h == nullptr || h->time != at) {
    sim_event_header* const made = new_header(at);
    if (made == nullptr) return SIM_OUT_OF_MEMORY;
    made->next = h;
    (previous != nullptr ? previous->next : sim_event_list) = made;
    h = made;
  }
  const std::size_t held = static_cast<std::size_t>(h->end - h->first);
  while (static_cast<std::size_t>(h->limit - h->first) < held + count)
    if (!grow_events(h)) return SIM_OUT_OF_MEMORY;
  std::memmove(static_cast<void*>(h->first + count), h->first, held * sizeof(sim_event_cell));
  std::copy_n(cells.data(), count, h->first);
  h->end = h->first + held + count;
  h->clock_copies = index + 1;
  return SIM_OK;
}

// Before a step of run_plain_steps with a fall kept: false while its time
// has not come, or where another event is queued for it (the fall's events
// are queued then, first in their header); true where the next step is
// later or there is none: the fall lands now, as its own step would have
// landed it (land_clock_copies with the copies' header), *r its result.
// Nothing came between that step and this point, so that what the landing
// reads and queues (a core's Q where clear or preset is active, say) is
// what that step would have read and queued.
[[gnu::noinline]] bool take_deferred_fall(int* r) {
  const sim_time at = kept_fall.at;
  const sim_event_header* const next = sim_event_list;
  if (next != nullptr && next->time < at) return false;
  if (next != nullptr && next->time == at) {
    *r = queue_deferred_fall();
    return false;
  }
  const fast_fanout_group& group = fast_fanout_groups[kept_fall.group - 1u];
  kept_fall.group = 0;
  ++kept_falls_landed;
  sim_current_time = sim_model_data.time = at;
  copies_moved_at = at;
  const sim_event_cell* const cells = group.copy_events[SIM_LEVEL_0].data();
  *r = group.copies_synced == node_writes ? land_clock_copies_in_turn<SIM_LEVEL_0, true>(cells, group)
                                          : land_clock_copies_in_turn<SIM_LEVEL_0, false>(cells, group);
  // Its header off the list.
  if (sim_queue_hint == next) sim_queue_hint = nullptr;
  return true;
}

// The clock copies from `copy` on projected at level, up to the first that
// is heading for it already, which is returned (or the end).  Four copies
// a turn: each is still tested and written in its order, and the loop's
// own count and test come once for four.
[[gnu::always_inline]] inline const fast_clock_copy* project_clock_copies(const fast_clock_copy* copy,
                                                                          const fast_clock_copy* const end,
                                                                          logic_level level) {
  for (; end - copy >= 4; copy += 4) {
    if (level == copy[0].data->projected_level) return copy;
    copy[0].data->projected_level = level;
    if (level == copy[1].data->projected_level) return copy + 1;
    copy[1].data->projected_level = level;
    if (level == copy[2].data->projected_level) return copy + 2;
    copy[2].data->projected_level = level;
    if (level == copy[3].data->projected_level) return copy + 3;
    copy[3].data->projected_level = level;
  }
  for (; copy != end && level != copy->data->projected_level; ++copy) copy->data->projected_level = level;
  return copy;
}

// fanout_clock_copies for a group whose every reader's stage is known
// synced (fast_fanout_group::copies_synced is node_writes): every reader
// follows its clock alone, so that its clock copy is queued unless it is
// heading for the level already, and no reader's whole stage runs (nor
// changes the level).  The copies are read from the group's own list.
//
// At a clock level of 0 or 1 the copies that move, up to the first that is
// heading for the level already, are queued as one block of the group's
// own events (copy_events), which are those the copies would queue one by
// one; the rest one at a time.
[[gnu::always_inline]] inline int fanout_synced_clock_copies(const fast_fanout_group& group,
                                                             std::uint32_t index, logic_level level) {
  const sim_time at = sim_current_time + group.clock_delay;
  const fast_clock_copy* copy = group.clock_copies.data();
  const fast_clock_copy* const copies_end = copy + group.clock_copies.size();
  sim_event_header* header = nullptr;
  bool alone = false;
  std::size_t pushed = 0;  // the copies queued
  if (level == SIM_LEVEL_0 || level == SIM_LEVEL_1) [[likely]] {
    copy = project_clock_copies(copy, copies_end, level);
    pushed = static_cast<std::size_t>(copy - group.clock_copies.data());
    if (level == SIM_LEVEL_0 && falls_deferred && copy == copies_end && kept_fall.group == 0 && group.in_turn &&
        at < sim_end_time && !header_at(at)) {
      kept_fall = {index + 1, at};
      return SIM_OK;
    }
    if (pushed != 0) {
      header = queue_events_into(group.copy_events[level].data(), pushed, at);
      if (header == nullptr) return SIM_OUT_OF_MEMORY;
      alone = group.copies_alone && static_cast<std::size_t>(header->end - header->first) == pushed;
    }
  }
  while (copy != copies_end && level == copy->data->projected_level) ++copy;
  if (copy == copies_end && header == nullptr) return SIM_OK;
  if (header == nullptr) {
    // The first copy queued finds its header.
    header = queue_event_into(level, copy->node, at, copy->data, false);
    if (header == nullptr) return SIM_OUT_OF_MEMORY;
    alone = group.copies_alone && header->end - header->first == 1;
    copy->data->projected_level = level;
    pushed = 1;
    ++copy;
  }
  sim_event_cell* end = header->end;
  sim_event_cell* limit = header->limit;
  for (; copy != copies_end; ++copy) {
    sim_node_data& clock = *copy->data;
    if (level == clock.projected_level) continue;
    if (!append_event(header, end, limit, {level, copy->node, &clock})) return SIM_OUT_OF_MEMORY;
    clock.projected_level = level;
    ++pushed;
  }
  header->end = end;
  // One copy a reader, and nothing else in their header (no Q due then).
  if (alone && pushed == group.clock_copies.size() && static_cast<std::size_t>(end - header->first) == pushed)
    header->clock_copies = index + 1;
  return SIM_OK;
}

// fanout_flip_flops<false, true>: no copy changed in an earlier pass of
// this step, and every clock copy has the group's one delay.  A reader
// following its clock alone then runs no core and queues its clock copy
// alone, so that the copies of such readers are appended to the header the
// first one joined from an end kept here, stored back before a reader's
// whole stage (which may queue into that header too) and at the end.
[[gnu::always_inline]] inline int fanout_clock_copies(const fast_fanout_group& group, std::uint32_t index,
                                                      const sim_node_data* node) {
  const std::uint64_t writes = node_writes;
  if (group.copies_synced == writes) return fanout_synced_clock_copies(group, index, node->level);
  const sim_time at = sim_current_time + group.clock_delay;
  logic_level level = node->level;
  // Every reader so far followed its clock alone, and the header its copy
  // joined first was empty.
  bool alone = group.copies_alone;
  const fast_fanout_reader* reader = group.readers.data();
  const fast_fanout_reader* const readers_end = reader + group.readers.size();
  // A reader's whole stage, as fanout_flip_flops takes it.
  const auto whole_stage = [&](fast_flip_flop& ff) {
    const int r = fast_timing_flip_flop<false>(*reader->device, ff, false);
    if (ff.apart) ff.synced = writes;
    alone = false;
    level = node->level;
    return r;
  };
  // Up to the first copy queued, which finds its header.
  sim_event_header* header = nullptr;
  for (; reader != readers_end && header == nullptr; ++reader) {
    fast_flip_flop& ff = *reader->flip_flop;
    if (ff.synced == writes) {
      sim_node_data& clock = *ff.copy[sim_dff::kClk];
      if (level == clock.projected_level) continue;
      header = queue_event_into(level, ff.copy_node[sim_dff::kClk], at, &clock, false);
      if (header == nullptr) return SIM_OUT_OF_MEMORY;
      alone = alone && header->end - header->first == 1;
      clock.projected_level = level;
    } else if (const int r = whole_stage(ff); r != SIM_OK) {
      return r;
    }
  }
  if (header == nullptr) return SIM_OK;
  std::size_t pushed = 1;  // the copies queued
  sim_event_cell* end = header->end;
  sim_event_cell* limit = header->limit;
  for (; reader != readers_end; ++reader) {
    fast_flip_flop& ff = *reader->flip_flop;
    if (ff.synced == writes) {
      sim_node_data& clock = *ff.copy[sim_dff::kClk];
      if (level == clock.projected_level) continue;
      if (!append_event(header, end, limit, {level, ff.copy_node[sim_dff::kClk], &clock}))
        return SIM_OUT_OF_MEMORY;
      clock.projected_level = level;
      ++pushed;
    } else {
      header->end = end;
      const int r = whole_stage(ff);
      end = header->end;
      limit = header->limit;
      if (r != SIM_OK) return r;
    }
  }
  header->end = end;
  // One copy a reader, and nothing else in their header (no Q due then).
  if (alone && pushed == group.readers.size() && static_cast<std::size_t>(end - header->first) == pushed) {
    header->clock_copies = index + 1;
    fast_fanout_groups[index].copies_synced = writes;
  }
  return SIM_OK;
}

// A pass of one event, a change of node to level, where node is read by
// timing DFFs alone (a clock's change reaching its flip-flops): applied, it
// would list them all, the fan-out's last first, and the loop would take
// them in a run.  They are evaluated so, straight from the fan-out.
[[gnu::noinline]] int fan_out_to_flip_flops(sim_node_data* node, logic_level level) {
  const sim_time now = sim_current_time;
  apply_level(node, level, now);
  node->last_change = now;
  ++sim_event_count;
  sim_model_data.mode = 0;
  const bool moved = copies_moved_at == now;
  copies_moved_at = now;
  const std::uint32_t index = node->reader_note - 1u;
  const fast_fanout_group& group = fast_fanout_groups[index];
  const bool one_delay = group.clock_delay != 0;
  const int r = moved ? (one_delay ? fanout_flip_flops<true, true>(group, index, node)
                                   : fanout_flip_flops<true, false>(group, index, node))
                      : (one_delay ? fanout_clock_copies(group, index, node)
                                   : fanout_flip_flops<false, false>(group, index, node));
  sim_first_active_device = -1;
  return r;
}

// One functional flip-flop of a clock's pass, f, taken as functional_level
// takes it.  With clear and preset inactive, the two cases most evaluations
// are: no edge at a known clock, where Q holds (nothing to schedule unless
// it is Z), and an edge, enabled, where Q takes D.  Anything else through
// the flip-flop's own path, which finds the clock's state as it was.  With
// hoisted, the pass has found the clear and the preset inactive and the
// clock known, at level clock, for every reader.
template <bool hoisted>
[[gnu::always_inline]] inline int functional_reader(const fast_device* f, logic_level clock, sim_time now) {
  using namespace sim_model;
  using sim_dff::kClk, sim_dff::kClrn, sim_dff::kD, sim_dff::kEna, sim_dff::kPrn;
  sim_node_data* const* const in = f->in;
  sim_edge_state& state = *static_cast<sim_edge_state*>(f->device->model_data);
  if (!hoisted) clock = in[kClk]->level;
  const bool enabled = f->kind == fast_kind::dffef;
  if (hoisted || (in[kPrn]->level == L1 && in[kClrn]->level == L1)) {
    if (clock != L1 || state.previous_level != L0) {
      if ((hoisted || known(clock)) && f->out->projected_level != LZ) {
        state.previous_level = clock;
        return SIM_OK;
      }
    } else if (!enabled || in[kEna]->level == L1) {
      state.edge_time = now;
      state.previous_level = clock;
      return schedule_if_new(z_to_x(in[kD]->level), f->output_node, now, f->out);
    }
  }
  return enabled ? functional_flip_flop<true>(f->device, f->device->record, in, f->out)
                 : functional_flip_flop<false>(f->device, f->device->record, in, f->out);
}

// A pass of one event on a node read by functional flip-flops alone (a
// clock's change): applied, it would list them, each once, and the loop
// would evaluate them in that order, stopping at a failure.  They are
// evaluated so, straight from their group; most only note the clock's level
// and schedule nothing.  Their results are for the next pass: no level
// changes while they are evaluated.
[[gnu::noinline]] int apply_to_functional_flip_flops(const sim_event_header* header) {
  const sim_event_cell& c = *header->first;
  sim_node_data* const node = c.data;
  const sim_time now = sim_current_time;
  apply_level(node, c.level, now);
  node->last_change = now;
  ++sim_event_count;
  sim_model_data.mode = 0;
  copies_moved_at = now;
  if (any_counted && counts_synced != node_writes) recount_gates();
  const fast_functional_group& group = fast_functional_groups[node->reader_note - 1u];
  const logic_level clock = node->level;
  int r = SIM_OK;
  if (group.clocked && group.clear != nullptr && group.clear->level == SIM_LEVEL_1 &&
      group.preset->level == SIM_LEVEL_1 && sim_model::known(clock)) {
    for (const fast_device* f : group.readers)
      if ((r = functional_reader<true>(f, clock, now)) != SIM_OK) break;
  } else {
    for (const fast_device* f : group.readers)
      if ((r = functional_reader<false>(f, clock, now)) != SIM_OK) break;
  }
  sim_first_active_device = -1;
  return r;
}

// A pass of one event on a node of one reader (mostly a delay's or a
// pin's device's output): the active list would hold that device alone.
// counted: the node is an input of a counted gate, that reader, whose
// counts follow the event; with no change of its level it schedules nothing.
template <bool counted>
[[gnu::always_inline]] inline int apply_to_one_reader_as(const sim_event_header* header) {
  const sim_event_cell& c = *header->first;
  sim_node_data* const node = c.data;
  const sim_time now = sim_current_time;
  const logic_level old = node->level;
  apply_level(node, c.level, now);
  node->last_change = now;
  ++sim_event_count;
  const std::int32_t d = static_cast<std::int32_t>(node->fanout->device);
  const fast_device* const table = fast_table.data();
  std::int32_t* const links = sim_active_links.data();
  if (counted) {
    if (counts_synced != node_writes)
      recount_gates();
    else
      move_counts(node, old, node->fanout);
  }
  if (!counted && table[d].kind == fast_kind::model) {
    links[d] = -1;
    sim_first_active_device = d;
    return evaluate_active_list<true>(d, 0);
  }
  // Of the loop's own kinds: evaluated as the loop takes a list of one
  // (off the list, it is the last of any run it could begin).
  sim_model_data.mode = 0;
  copies_moved_at = now;
  if (counted && counted_level(counted_gates[static_cast<std::uint32_t>(d)]) == table[d].out->projected_level) {
    sim_first_active_device = -1;
    return SIM_OK;
  }
  int r = SIM_OK;
  evaluate_fast(table[d], d, false, &r, links, table);
  sim_first_active_device = -1;
  return r;
}

[[gnu::noinline]] int apply_to_counted_reader(const sim_event_header* header) {
  return apply_to_one_reader_as<true>(header);
}

[[gnu::noinline]] int apply_to_plain_reader(const sim_event_header* header) {
  return apply_to_one_reader_as<false>(header);
}

// A pass of one event on a node whose one reader is a plain delay (most
// often an input pin's) or a two-input XOR (a counter's sum bit), f: as
// apply_to_one_reader_as takes it, kept small so that it saves no
// registers for the other kinds' evaluation.
template <fast_kind kind>
[[gnu::noinline]] int apply_to_one_gate(const sim_event_header* header, const fast_device& f) {
  static_assert(kind == fast_kind::delay || kind == fast_kind::xor_gate);
  const sim_event_cell& c = *header->first;
  sim_node_data* const node = c.data;
  const sim_time now = sim_current_time;
  apply_level(node, c.level, now);
  node->last_change = now;
  ++sim_event_count;
  sim_model_data.mode = 0;
  copies_moved_at = now;
  sim_first_active_device = -1;
  const logic_level level =
      kind == fast_kind::delay ? sim_model::z_to_x(f.in[0]->level) : sim_model::xor_of(f.in, 2);
  return schedule_if_new(level, f.output_node, now + f.delay, f.out);
}

int apply_to_one_reader(const sim_event_header* header) {
  const sim_node_data* const node = header->first->data;
  // The table is checked: a node so marked is read by a counted gate.
  if (node->sole_reader == SIM_COUNTED_READERS) return apply_to_counted_reader(header);
  const fast_device& f = fast_table[node->fanout->device];
  if (f.kind == fast_kind::delay) return apply_to_one_gate<fast_kind::delay>(header, f);
  if (f.kind == fast_kind::xor_gate) return apply_to_one_gate<fast_kind::xor_gate>(header, f);
  return apply_to_plain_reader(header);
}

// A pass that no shortcut takes: the header's events applied and the
// devices they feed evaluated, as sim_generate_active_list and
// sim_evaluate_active_devices do one after the other, in one function.
[[gnu::noinline]] int apply_to_any(const sim_event_header* header) {
  const std::int32_t first = apply_events<false, true>(header);
  sim_first_active_device = first;
  return evaluate_active_list<true, true>(first, 0);
}

// One pass of a step outside the initialisation and without the debug
// dumps and the hardware, through its shortcut or apply_to_any.  The step
// has checked the loop's table.  Kept inline in the step, so that a pass
// that a shortcut takes saves none of the registers the evaluation loop
// needs.
//
// *passes: the step's passes before this one, one more when the pass of
// pulse filters takes the next pass too (apply_to_filters), which it may
// while the step's oscillation check would not come between.
[[gnu::always_inline]] inline int apply_and_evaluate(const sim_event_header* header, int* passes) {
  const sim_event_cell* const end = sim_events_end(header);
  // One test for the passes whose first node has no mark (every pass of a
  // functional netlist).
  if (header->first != end && header->first->data->sole_reader != 0) {
    const std::uint8_t sole = header->first->data->sole_reader;
    if (sole == SIM_SOLE_FILTER) {
      const int r = apply_to_filters(header, *passes < SIM_OSCILLATION_PASSES);
      if (r < kFusedPass) return r;
      ++*passes;
      return r - kFusedPass;
    }
    if (sole == SIM_SOLE_FLIP_FLOP) {
      // The clock copies of a fan-out group land before apply_to_flip_flops,
      // whose entry saves the registers its other passes need.
      if (header->clock_copies != 0) {
        const fast_fanout_group& group = fast_fanout_groups[header->clock_copies - 1u];
        if (static_cast<std::size_t>(end - header->first) == group.readers.size()) {
          copies_moved_at = sim_current_time;
          return land_clock_copies(header, group);
        }
      }
      return apply_to_flip_flops(header);
    }
    if (sole == SIM_SOLE_FLIP_FLOPS && header->first + 1 == end)
      return fan_out_to_flip_flops(header->first->data, header->first->level);
    if (sole == SIM_SOLE_FUNCTIONAL_FLIP_FLOPS && header->first + 1 == end)
      return apply_to_functional_flip_flops(header);
  }
  // One event on a node of one reader is taken before apply_to_any, whose
  // entry saves the registers its loop needs.
  if (header->first + 1 == end) {
    const sim_fanlist_cell* const readers = header->first->data->fanout;
    if (readers != nullptr && readers->next == nullptr) return apply_to_one_reader(header);
  }
  return apply_to_any(header);
}

}  // namespace

std::uint64_t sim_kept_falls_landed() { return kept_falls_landed; }

int sim_evaluate_active_devices(int init) { return evaluate_active_list(sim_first_active_device, init); }

// --- Stepping --------------------------------------------------------------------------------

namespace {

// Whether the next step of sim_simulate is plain at its start (no output
// check, dump, hardware or check of glitches or oscillations), tested at
// once.
inline bool next_step_plain() {
  return (sim_options & (SIM_OPT_CHECK_OUTPUTS | SIM_OPT_HARDWARE | SIM_OPT_GLITCH | SIM_OPT_OSCILLATION)) ==
             0 &&
         !(sim_debug_mode == 1 && sim_debug_options != 0);
}

// Set by a step that stopped for an oscillation, whose handling may have
// waited for an answer: the options a step is plain by may have changed.
bool step_gave_turn = false;

// One step; kept inline in sim_simulate's loop, which runs it at every time
// point with init 0.
//
// With plain_at_start the caller has found the step plain (next_step_plain):
// outside the initialisation, with no output check, dump, hardware or
// check of glitches or oscillations at its start, and has checked the
// loop's table since anything could change it.  With batch the caller is a
// command-line run (sim_batch_run), whose meter the step leaves alone.
//
// A batch step's caller has found the list not empty.  Only a step that is
// not plain at its start reads sim_first_eheader, which every step leaves
// 0, so a batch step leaves it alone.
//
// first_passes: the passes of this step taken already, by a caller that
// met the oscillation check (more than SIM_OSCILLATION_PASSES) and leaves
// the rest of the step here (run_plain_steps); else 0.
template <bool plain_at_start = false, bool batch = false>
[[gnu::always_inline]] inline int step_simulation(int init, int first_passes = 0) {
  if (!batch && sim_event_list == nullptr) return SIM_OK;
  // The step's time kept in a local too: the stores of its passes could
  // alias sim_current_time as far as the compiler knows.
  sim_time now = sim_event_list->time;
  sim_current_time = sim_model_data.time = now;
  if (!plain_at_start && (sim_options & SIM_OPT_CHECK_OUTPUTS) && !sim_first_eheader) sim_check_outputs(0);
  if (!batch) sim_first_eheader = 1;
  int r = SIM_OK;
  // The dumps are chosen in a dialog, never within a step.
  const bool dumps = !plain_at_start && sim_debug_mode == 1 && sim_debug_options != 0;
  // What this step's checks, dumps or hardware read are the plain chains'.
  if (!plain_at_start && !pin_chains.empty() && !pin_chains_allowed()) unfold_pin_chains();
  // The dumps show every member's event and device.
  if (dumps && sim_devices_shared() && sim_unshare_devices() != SIM_OK) return SIM_OUT_OF_MEMORY;
  // The passes go through apply_and_evaluate.
  const bool in_one = plain_at_start || (!init && !dumps && (sim_options & SIM_OPT_HARDWARE) == 0);
  if (in_one && !plain_at_start) check_fast_table();
  // Most steps: no check, no dump, no hardware; each pass applies and
  // evaluates in one.
  const auto plain_step = [in_one] { return in_one && (sim_options & (SIM_OPT_GLITCH | SIM_OPT_OSCILLATION)) == 0; };
  bool plain = plain_at_start || plain_step();
  for (int passes = first_passes;;) {
    if (passes > SIM_OSCILLATION_PASSES) {
      step_gave_turn = true;
      if (!sim_clear_oscillation()) {
        // The devices fed by dropped nodes see them unknown; what they
        // schedule is a later step at this time.  Unknown levels only
        // spread, so the loop settles.
        if (sim_first_active_device > 0) r = sim_evaluate_active_devices(0);
        break;
      }
      // Going on may have waited for an answer: the table and the checks
      // are looked at again.
      if (in_one) check_fast_table();
      plain = plain_step();
      passes = 0;
      now = sim_current_time;
    }
    sim_event_header* header = sim_event_list;
    if (plain) {
      r = apply_and_evaluate(header, &passes);
      if (header->input) sim_last_injection = now;
    } else {
      if (dumps && sim_debug_dump_on(SIM_DEBUG_EVENT_HEADER)) sim_dump_event_header(header);
      if (dumps && sim_debug_dump_on(SIM_DEBUG_EVENT_QUEUE)) sim_dump_event_list();
      if (dumps && sim_debug_dump_on(SIM_DEBUG_OUTPUT_BUFFERS)) sim_debug_dump_output_change();
      if (sim_options & SIM_OPT_GLITCH) sim_chk_glitch_violation();
      if (sim_options & SIM_OPT_HARDWARE) {
        sim_generate_active_list(header);
      } else if (in_one) {
        // A check between passes sees each (no pass takes the next).
        int one = SIM_OSCILLATION_PASSES;
        r = apply_and_evaluate(header, &one);
      } else {
        if (init)
          sim_gen_init_active_list(header);
        else
          sim_generate_active_list(header);
        if (dumps && sim_debug_dump_on(SIM_DEBUG_ACTIVE_DEVICES)) sim_dump_active_devices();
        r = sim_evaluate_active_devices(init);
      }
      if (header->input) sim_last_injection = sim_current_time;
      if (sim_options & SIM_OPT_OSCILLATION) sim_chk_osc_violation();
    }
    sim_event_header* const next = header->next;
    sim_event_list = next;
    release_first_header(header, next);
    ++passes;
    if (next == nullptr || r != SIM_OK || next->time != now) break;
  }
  if (!batch) sim_first_eheader = 0;
  // A plain step runs without the hardware, unless an answer within it
  // turned the hardware on.
  if ((!plain_at_start || step_gave_turn) && (sim_options & SIM_OPT_HARDWARE)) {
    // The hardware's levels are read back into the nodes.
    sim_note_node_writes();
    const int applied = sim_hardware_apply();
    if (r == SIM_OK) r = applied;
  }
  if (r != SIM_OK) return r;
  if (sim_transitions > sim_write_back_limit) sim_update_channel = 1;
  // A command-line run's meter moves at its write-backs and at its end.
  if (!init && !batch && !sim_batch_run && (++sim_step_count & 15) == 0) sim_update_meters(sim_current_time);
  return SIM_OK;
}

// The rest of a plain batch step whose passes reached the oscillation
// check, passes of them taken: apart, so that the loop of run_plain_steps
// saves no registers for it.
[[gnu::noinline, gnu::cold]] int finish_oscillating_step(int passes) {
  return step_simulation<true, true>(0, passes);
}

// A command-line run without breakpoints, after a plain step whose result
// was r: the next plain steps back to back, for as long as the run's loop
// would do nothing else between them (no failure, turn, write-back, end or
// yield due; no state but running), so that the loop's tests between its
// steps are made once each; the last step's result.  *steps_to_yield is
// counted down by the steps taken, as the loop would.
//
// Each step is step_simulation<true, true>'s, its passes taken here as long
// as none fails and the oscillation check is not due: the step's time and
// the header stay in registers, and neither the plain test nor the turn is
// looked at again between passes.  A step whose passes reach the check goes
// on in step_simulation, which gives the turn, and ends the run of steps.
//
// With keeps_falls the table has fan-out groups, whose clock falls the
// steps may keep (falls_deferred); without them no fall is ever kept, and
// the steps test none.
template <bool keeps_falls>
int run_plain_steps_of(int r, int* steps_to_yield) {
  int left = *steps_to_yield;
  if (r != SIM_OK || step_gave_turn) return r;
  // The falls it keeps are queued again before it leaves.
  const auto leave = [&left, steps_to_yield](int result) {
    falls_deferred = false;
    if (keeps_falls && kept_fall.group != 0) {
      const int queued = queue_deferred_fall();
      if (result == SIM_OK) result = queued;
    }
    *steps_to_yield = left;
    return result;
  };
  falls_deferred = keeps_falls;
  while (left > 1 && !sim_update_channel && sim_current_time < sim_end_time && sim_event_list != nullptr &&
         sim_state == SIM_STATE_RUNNING) {
    if (keeps_falls && kept_fall.group != 0) [[unlikely]] {
      if (take_deferred_fall(&r)) {
        // The step it stands for.
        --left;
        if (r != SIM_OK) return leave(r);
        if (sim_transitions > sim_write_back_limit) sim_update_channel = 1;
        continue;
      }
      if (r != SIM_OK) return leave(r);
      if (sim_event_list == nullptr) break;
    }
    --left;
    sim_event_header* header = sim_event_list;
    const sim_time now = header->time;
    sim_current_time = sim_model_data.time = now;
    for (int passes = 0;;) {
      r = apply_and_evaluate(header, &passes);
      if (header->input) sim_last_injection = now;
      sim_event_header* const next = header->next;
      sim_event_list = next;
      release_first_header(header, next);
      if (r != SIM_OK) return leave(r);
      if (next == nullptr || next->time != now) break;
      if (++passes > SIM_OSCILLATION_PASSES) [[unlikely]] {
        const int queued = leave(SIM_OK);
        return queued != SIM_OK ? queued : finish_oscillating_step(passes);
      }
      header = next;
    }
    if (sim_transitions > sim_write_back_limit) sim_update_channel = 1;
  }
  return leave(r);
}

// The run of steps of the table as it is: the netlists without fan-out
// groups (the functional ones) take the steps without the kept fall's test.
int run_plain_steps(int r, int* steps_to_yield) {
  return fast_fanout_groups.empty() ? run_plain_steps_of<false>(r, steps_to_yield)
                                    : run_plain_steps_of<true>(r, steps_to_yield);
}

}  // namespace

int sim_step_simulation(int init) { return step_simulation(init); }

int sim_init_step() { return sim_step_simulation(1); }

void sim_set_batch_steps_per_yield(int steps) { batch_steps_per_yield = std::max(steps, 1); }

int sim_simulate() {
  sim_trace("sim_simulate");
  sim_forget_device_table();
  if (sim_reset_marker() != SIM_OK) sim_state = SIM_STATE_STOPPED;
  int r = SIM_OK;
  // A window's run yields at every step; a command-line run once per
  // batch_steps_per_yield steps.
  const int steps_per_yield = sim_batch_run ? batch_steps_per_yield : 1;
  int steps_to_yield = steps_per_yield;
  // Whether the loop's table has been checked, and the next step found
  // plain, since the last yield, write-back, breakpoint test, step of
  // another kind or oscillation: the netlist and the options change between
  // steps only when the user has a turn.
  bool table_checked = false;
  while (sim_state == SIM_STATE_RUNNING) {
    if (table_checked || next_step_plain()) {
      if (!table_checked) check_fast_table(), table_checked = true;
      r = step_simulation<true>(0);
      if (sim_batch_run && sim_breakpoints == nullptr) r = run_plain_steps(r, &steps_to_yield);
      if (step_gave_turn) step_gave_turn = false, table_checked = false;
    } else {
      r = step_simulation(0);
      step_gave_turn = false;
    }
    if (r == SIM_OK && sim_update_channel) {
      sim_update_meters(sim_current_time);
      r = sim_write_outputs(0);
      table_checked = false;
      // A write-back refused for the lock keeps its results and is tried again.
      if (r == SIM_EDIT_LOCK_TIMEOUT) r = SIM_OK;
    }
    int fired = 0;
    if (r == SIM_OK && sim_breakpoints != nullptr) {
      table_checked = false;
      if (sim_evaluate_breakpoints(&fired) == SIM_OK && fired) {
        if (sim_event_list != nullptr) sim_current_time = sim_event_list->time;
        sim_state = SIM_STATE_PAUSED;
      }
    }
    if (r != SIM_OK) sim_state = SIM_STATE_STOPPED;
    if (sim_end_time <= sim_current_time || sim_event_list == nullptr) {
      sim_state = SIM_STATE_STOPPED;
      sim_success = 1;
    }
    if (--steps_to_yield == 0) {
      steps_to_yield = steps_per_yield;
      sim_yield();
      table_checked = false;
    }
  }
  // A pause lets the user look at the queue or turn a check on: the events
  // queued are the plain chains'.
  unfold_pin_chains();
  if ((sim_options & SIM_OPT_CHECK_OUTPUTS) && sim_state == SIM_STATE_STOPPED && !sim_user_stopped &&
      r == SIM_OK)
    sim_check_outputs(1);
  return r;
}

int sim_yield() {
  ge_send_message(sim_mdi_frame_window, SIM_QLSM_YIELD, 0, 0);
  return sim_state == SIM_STATE_ABANDONED || sim_state == SIM_STATE_CLOSING ? 0 : 1;
}

// --- Checks ----------------------------------------------------------------------------------

// An event on a shared device's node is a glitch of each of its members,
// which changed when it did.
void sim_chk_glitch_violation() {
  if (sim_current_time == 0) return;
  for (const sim_event_cell* c = sim_event_list->first; c != sim_events_end(sim_event_list); ++c) {
    const sim_node_data* node = sim_get_node_data(c->node);
    const sim_time width = sim_current_time - node->last_change;
    const bool glitch =
        (width > 0 && width <= sim_glitch_interval) || (width == 0 && sim_globals.functional_netlist);
    if (!glitch) continue;
    const auto warn = [node](std::uint32_t n) {
      const std::uint32_t located = sim_locate_node(n, node->last_change, 0);
      sim_warning(SIM_W_GLITCH, sim_time_text(sim_current_time).c_str(), sim_node_name_text(located).c_str());
    };
    if (const std::vector<std::uint32_t>* members = sim_shared_members(c->node))
      for (std::uint32_t m : *members) warn(m);
    else
      warn(c->node);
  }
}

void sim_chk_osc_violation() {
  if (sim_current_time - sim_last_injection < sim_oscillation_interval) return;
  std::vector<std::uint32_t> nodes;
  collect_oscillating(sim_event_list, &nodes);
  report_oscillation(nodes);
}

void sim_report_oscillations() {
  if (oscillations_found > oscillation_loops)
    sim_info(SIM_M_OSCILLATIONS, static_cast<unsigned>(oscillations_found),
             static_cast<unsigned>(oscillation_loops));
  sim_forget_oscillations();
}

void sim_forget_oscillations() {
  oscillation_nodes.clear();
  oscillations_found = oscillation_loops = 0;
}

void sim_generate_oscillation_names(const std::vector<std::uint32_t>& nodes, std::string* text) {
  *text = nodes.size() == 1 ? " " : "s ";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::string separator = i == 0 ? "" : ", ";
    const std::string name = sim_node_name_text(sim_find_node_with_netid(nodes[i]));
    if (text->size() + separator.size() + name.size() > kNamesTextLimit) {
      if (text->size() + 4 <= kNamesTextLimit) *text += " ...";
      return;
    }
    const std::uint32_t located = sim_locate_node(nodes[i], sim_last_injection, 0);
    *text += separator + sim_node_name_text(located);
  }
}

int sim_clear_oscillation() {
  if (sim_debug_messages) sim_debug(SIM_D_TRACE, "Suppressing an oscillation");
  std::vector<std::uint32_t> nodes;
  if (sim_initializing) {
    // While the run is prepared the queue holds only what settling made.
    sim_note_node_writes();
    for (std::uint32_t n = 0; n < sim_node_count; ++n) {
      sim_node_data* node = sim_get_node_data(n);
      if (node->last_change > kOneMicrosecond) node->level = node->projected_level = SIM_LEVEL_X;
    }
    sim_drop_queue();
    return 0;
  }
  if (!sim_globals.functional_netlist && !sim_globals.mixed_netlist) {
    // Only this time point's events go; later stimuli stay queued.
    drop_current_time_point(&nodes);
    report_oscillation(nodes);
    return 0;
  }
  const int answer = sim_info(SIM_N_OSCILLATION, sim_time_text(sim_current_time).c_str());
  if (answer == MSG_ANSWER_YES) return 1;
  if (answer == MSG_ANSWER_NO) {
    // Not going on with this time point leaves its nodes unknown, as a
    // timing run does.
    drop_current_time_point(&nodes);
    report_oscillation(nodes);
    return 0;
  }
  if (answer == MSG_ANSWER_CANCEL) {
    sim_state = SIM_STATE_STOPPED;
    return 0;
  }
  sim_internal_error(SIM_I_INTERNAL, "simevent", "sim_clear_oscillation");
  return 0;
}
