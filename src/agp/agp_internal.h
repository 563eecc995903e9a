// Internals of the resource-constrained partitioner: the module globals of
// the current instance, the bipartition record, and every step of the
// algorithm, grouped by the source file that defines it.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "agp/agp.h"
#include "agp/agp_msg_ids.h"

// ---------------------------------------------------------------------------
// Bipartition record
// ---------------------------------------------------------------------------

struct agp_heap {
  // agp_partition_new gives 0 to the two locked heaps and 1 to the two free ones, so only free
  // cells need a gain vector before they are inserted.
  int ordered;     // 1: kept in gain order, 0: a plain list
  int number;      // heap number 0..7 (the cells' heap_index entry)
  int capacity;
  int count;
  // Position 0 holds no cell, so a walk runs from 1 up to and including count, and a heap for n
  // cells needs n + 1 places.
  agp_cell** elems;  // positions 1..count
};

// One side of a bipartition.
struct agp_side {
  // Has slot_capacity entries, which side_load copies in full; loops that add limits up run over
  // slots 1..nslots instead.
  agp_slot_limits* limits;  // per slot, copied from the chip
  // Owns storage obtained with agp_globals_malloc, so a side is duplicated through
  // agp_globals_copy and not by plain assignment, which would leave two sides sharing one block.
  agp_globals globals;
  // Indexed by cell->slot when a member is added, so a cell's slot must lie below the
  // slot_capacity the array was made with.
  agp_size* used;           // per slot
  // Null when chip 1 of the instance has no position record. Code that writes through it tests for
  // that first, as side_load does before it sets the chip id.
  agp_positions* positions;
  // Made with room for the sum of chip 1's input limits, whichever two chips are loaded later.
  agp_inputs inputs;
  // Held by value: agp_assign_partition copies it with a plain assignment, and side_load takes its
  // chip field from the chip being loaded.
  agp_set set;
};

// Heap numbers differ from the state numbers of agp_cell_state. State 0 is free A and state 1 is
// locked A, while heap 0 is locked A and heap 1 is free A, so a state must go through
// agp_heap_of_state before it is used as an index here.
inline constexpr int AGP_HEAP_LOCKED_A = 0, AGP_HEAP_FREE_A = 1, AGP_HEAP_LOCKED_B = 2, AGP_HEAP_FREE_B = 3;

// Owns its heaps and both side records. The order of use is agp_partition_new once,
// agp_set_partition for each pair of chips, then agp_partition_free; loading a new pair reuses the
// storage.
struct agp_partition {
  agp_heap* heaps[4];  // locked A, free A, locked B, free B
  // Weight of the edges between the two chips plus the price of each net flagged as cut. With edge
  // weight 7 and two cut nets priced 5 and 3 it starts at 15.
  long long cost;
  // The share of the net prices in cost that comes from nets with locked cells on both sides.
  // Moving free cells cannot uncut such a net, so a pass cannot get rid of this part.
  long long lower_bound;
  // Index 0 is side A and index 1 is side B; a state number divided by two gives the same index.
  agp_side side[2];
};

// ---------------------------------------------------------------------------
// Module globals (agp_util.cpp)
// ---------------------------------------------------------------------------

extern agp_instance* agp_global_handle;
extern agp_instance agp_tmp_handle;
// Bound on the index into a cell's gain vector: net terms that would land at this index or above
// are dropped. With a value of 3, a net with three movers on the cell's own side adds no positive
// term.
extern int agp_max_gain;
extern std::uint32_t agp_rand_seed;
extern int agp_rand_count;
extern agp_move_log* agp_moves;
extern agp_free_cell_list* agp_free_cells;
extern int agp_adv_clk_count;
// The first is the price of a net flagged AGP_NET_EXTERNAL, the second that of any other net;
// agp_net_price makes the choice.
extern long long agp_net_cost1, agp_net_cost2;
extern int agp_place_weight_scale, agp_swap_weight_scale;
extern int agp_suppress_internal;
extern int agp_stop_and_gen_rpt;
extern int agp_spread_out;
extern int agp_freeze_temperature;
extern agp_heap* agp_heaps_used[AGP_NUM_HEAPS];

// Speed-ups that keep every result; tests switch them off to compare.
inline constexpr unsigned AGP_FAST_CLIQUE_MARKS = 1;    // epoch-stamped clique marks
inline constexpr unsigned AGP_FAST_MERGE_INDEX = 2;     // indexed clique-list merges
inline constexpr unsigned AGP_FAST_INFERIOR_WALK = 4;   // free heaps walked in pop order
inline constexpr unsigned AGP_FAST_LEGAL_SCAN = 8;      // no walk of a heap without a legal cell
// The four bits together, 1 + 2 + 4 + 8. A fifth speed-up would take bit 16 and raise this to 31,
// or it would stay off when all are asked for.
inline constexpr unsigned AGP_FAST_ALL = 15;
// A mask of the AGP_FAST_ bits, so a single speed-up is tested with & and not by comparing the
// whole value.
extern unsigned agp_speedups;

// What the inferior-move searches did since the counts were last zeroed
// (for tests and the benchmark): searches made, cells popped from the free
// heaps in pop order, heaps not walked because no cell of theirs could
// move, and, when `timed` is set, the seconds the searches took.
struct agp_walk_counts {
  long long searches, pops, skipped;
  bool timed;
  double seconds;
};
extern agp_walk_counts agp_walk_stats;

// Problems with more cells than agp_large_problem_cells make at most
// agp_large_pass_moves moves a bipartition pass (tests lower the bound).
extern int agp_large_problem_cells;
extern long long agp_large_pass_moves;

// The compile's heartbeat (mdp_AdvanceClock unless a test installed another).
using agp_clock_hook = void (*)();
void agp_set_clock_hook(agp_clock_hook hook);

// Returns the bare global, which may be null: agp_partition_free tests for that, while
// agp_partition_new, agp_set_partition and the side helpers use the result at once and need an
// instance to be current.
inline agp_instance* agp_cur() { return agp_global_handle; }

// Calls fn for the cell alone, or for every member of its clique (a clique
// always moves as a whole).
template <class Cell, class Fn>
void agp_for_each_mover(Cell* cell, Fn fn) {
  // A cell without a clique has a null pointer here, not a clique of one, so it must be handled
  // before members is read.
  if (cell->clique == nullptr) {
    fn(cell);
    return;
  }
  // The count and the array are read afresh on each round, so an fn that added or removed clique
  // members could make the loop skip or repeat one. The cell passed in is visited in its place in
  // the list, not first.
  for (int i = 0; i < cell->clique->members.count; ++i) fn(cell->clique->members.cells[i]);
}

// ---------------------------------------------------------------------------
// Diagnostics (agp_dll.cpp)
// ---------------------------------------------------------------------------

void agp_internal(msg_id id, ...);
void agp_fatal(msg_id id, ...);
void agp_debug(msg_id id, ...);
// The attribute makes the compiler check the arguments against the format string, which is
// parameter 1, with the values starting at 2. The functions above take a message id instead, so
// their arguments get no such check.
void agp_vdebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void agp_announce(const char* key, const char* value);  // M 68 38
void agp_report_error(int code, agp_cell* cell, agp_chip* chip);
const char* agp_cell_name(const agp_cell* cell);  // "" for none

// ---------------------------------------------------------------------------
// Memory (agp_mem.cpp)
// ---------------------------------------------------------------------------

void* agp_calloc(long long count, long long size);
void agp_free_ptr(void** pointer);
// Takes the address of the pointer so that it can be nulled, which keeps a later test against
// nullptr meaningful. No destructor runs, so T must be a plain type.
template <class T>
inline void agp_free(T** pointer) {
  // A T** does not convert to a void**, so the value goes through a void* of its own. agp_free_ptr
  // can change only this copy, which is why the caller's pointer is nulled separately afterwards.
  void* p = static_cast<void*>(*pointer);
  agp_free_ptr(&p);
  *pointer = nullptr;
}
// Counts in elements, not bytes. No constructor runs, so default member values of T are not
// applied; the result is given back with agp_free.
template <class T>
inline T* agp_new_array(long long count) {
  return static_cast<T*>(agp_calloc(count, sizeof(T)));
}
// Pool words are 8 bytes; kinds 0 cell arrays, 1 byte arrays, 2 weights.
void* agp_alloc_type(int kind, long long words);
void agp_alloc_type_init();
void agp_free_alloc_type(int kind);
void agp_free_all_alloc_types();
agp_cell** agp_pool_cells(int count);
int* agp_pool_ints(int count);

// ---------------------------------------------------------------------------
// Current instance, work budget, options, membership (agp_util.cpp)
// ---------------------------------------------------------------------------

void agp_advance_meter(int percent);
void agp_charge(int units);
// Clique visited marks: cleared for all cliques, set, tested.
void agp_clique_marks_clear();
// agp_set_single_net_flags passes source->clique here without testing it, so null has to be
// accepted for a source that is in no clique.
void agp_clique_mark(agp_clique* clique);
// The marks form one set shared by all walks: a walk clears them first, and a nested walk that
// cleared them again would make the outer one count a clique twice.
bool agp_clique_is_marked(const agp_clique* clique);
void agp_ensure_slot_capacity(int slot);

void agp_add_member(agp_chip* chip, agp_cell* cell);
void agp_delete_member(agp_cell* cell, agp_cell** slot_hint);
int agp_chip_member(const agp_cell* cell, const agp_chip* chip);
void agp_chip_append(agp_chip* chip, agp_cell* cell);  // list only
void agp_chip_clear_list(agp_chip* chip);              // list only
void agp_realloc_cell_list(agp_cell_list* list, int extra);
long long agp_clamp_ll(long long v, long long lo, long long hi);
// Lets sums be built in long long and narrowed at the end, as agp_inputs_limit_sum does, so that
// large limits do not wrap to a negative number.
int agp_to_int(long long v);                           // saturated

// ---------------------------------------------------------------------------
// Resource families (agp_rsrc.cpp)
// ---------------------------------------------------------------------------

int agp_size_is_legal(const agp_size* used, const agp_slot_limits* limits);
int agp_size_would_be_legal(const agp_size* used, const agp_size* size, const agp_slot_limits* limits);
int agp_size_would_be_legal_eval(const agp_size* used, const agp_size* size, const agp_slot_limits* limits);
void agp_size_add(agp_size* used, const agp_size* size);
void agp_size_subtract(agp_size* used, const agp_size* size);
void agp_size_clear(agp_size* used);
int agp_size_field(const agp_size* size, int kind);  // kind 0..6 in the kinds-table order
int agp_limit_of_size_kind(const agp_slot_limits* limits, int kind);
const agp_size* agp_moving_size(const agp_cell* cell);  // clique size or own

void agp_globals_init();
// side_new calls this before any clear, add or copy touches the record; agp_globals_free in
// side_free is its counterpart.
void agp_globals_malloc(agp_globals* globals);
void agp_globals_free(agp_globals* globals);
void agp_globals_add(agp_globals* globals, const agp_cell* cell);
void agp_globals_subtract(agp_globals* globals, const agp_cell* cell);
void agp_globals_clear(agp_globals* globals);
void agp_globals_copy(agp_globals* to, const agp_globals* from);
int agp_globals_are_legal(const agp_globals* globals, const agp_slot_limits* limits, int group_limit);
// The record is not const here, unlike the one in agp_size_would_be_legal, so a caller needs a
// writable record even to ask the question.
int agp_globals_would_be_legal(agp_globals* globals, const agp_cell* cell, const agp_slot_limits* limits);
int agp_globals_would_be_legal_eval(agp_globals* globals, const agp_cell* cell, const agp_slot_limits* limits);
int agp_globals_in_common(agp_globals* globals, const agp_cell* cell);
int agp_globals_in_common_critical(const agp_globals* globals, const agp_cell* cell);
int agp_globals_distinct(const agp_globals* globals, int slot, int kind);
int agp_limit_of_global_kind(const agp_slot_limits* limits, int kind);

agp_positions* agp_positions_malloc(int npositions);
void agp_positions_free(agp_positions** positions);
// Like agp_positions_clear, this is handed side.positions without a test, and that pointer is null
// when chip 1 has no positions.
void agp_positions_add(agp_positions* positions, const agp_cell* cell);
void agp_positions_subtract(agp_positions* positions, const agp_cell* cell);
void agp_positions_clear(agp_positions* positions);
// agp_assign_partition sets the chip id itself after this call, so do not count on the copy to
// carry it over.
void agp_positions_copy(agp_positions* to, const agp_positions* from);
int agp_positions_are_legal(const agp_positions* positions);
int agp_positions_would_be_legal(agp_positions* positions, const agp_cell* cell);
int agp_positions_would_be_legal_eval(agp_positions* positions, const agp_cell* cell);
int agp_position_of(const agp_positions* positions, const agp_cell* cell);

// The limit is fixed when the record is made; side_new passes the saturated sum of chip 1's input
// limits over its slots.
void agp_inputs_malloc(agp_inputs* inputs, int limit);
void agp_inputs_free(agp_inputs* inputs);
void agp_inputs_add(agp_inputs* inputs, const agp_cell* cell);
void agp_inputs_subtract(agp_inputs* inputs, const agp_cell* cell);
void agp_inputs_clear(agp_inputs* inputs);
void agp_inputs_copy(agp_inputs* to, const agp_inputs* from);
int agp_inputs_are_legal(const agp_inputs* inputs);
int agp_inputs_would_be_legal(const agp_inputs* inputs, const agp_cell* cell);
int agp_inputs_would_be_legal_eval(const agp_inputs* from, const agp_inputs* to, const agp_cell* cell);

void agp_set_add(agp_set* set, const agp_cell* cell);
void agp_set_subtract(agp_set* set, const agp_cell* cell);
void agp_set_clear(agp_set* set);
int agp_set_is_legal(const agp_set* set);
int agp_set_would_be_legal(const agp_set* set, const agp_cell* cell);
int agp_set_would_be_legal_eval(const agp_set* set, const agp_cell* cell);

int agp_partition_is_legal(agp_partition* partition);
int agp_partition_would_be_legal(const agp_cell* cell, int to_side, agp_partition* partition);
int agp_partition_would_be_legal_eval(const agp_cell* cell, int to_side, agp_partition* partition);

// Explanations (agp_rsrc_error.cpp).
void agp_size_is_legal_error(const agp_size* used, const agp_slot_limits* limits, agp_chip* chip);
void agp_size_would_be_legal_error(const agp_size* used, const agp_size* size, const agp_slot_limits* limits,
                                   agp_cell* cell, agp_chip* chip);
void agp_globals_are_legal_error(const agp_globals* globals, const agp_slot_limits* limits, agp_chip* chip,
                                 int group_limit);
void agp_globals_would_be_legal_error(agp_globals* globals, agp_cell* cell, const agp_slot_limits* limits,
                                      agp_chip* chip);
void agp_positions_are_legal_error(agp_positions* positions, agp_cell* cell, agp_chip* chip);
void agp_positions_would_be_legal_error(agp_positions* positions, agp_cell* cell, agp_chip* chip);

// ---------------------------------------------------------------------------
// Bipartition state (agp_kl.cpp)
// ---------------------------------------------------------------------------

int agp_cell_state(const agp_cell* cell);  // 0..3, -1 outside or none
// Needs a current instance with its chips, cells and move log in place, because the sizes are
// worked out from them. The heaps and sides stay empty until agp_set_partition loads a pair.
void agp_partition_new(agp_partition* partition);
void agp_partition_free(agp_partition* partition);
void agp_set_partition(agp_partition* partition, agp_chip* chip_a, agp_chip* chip_b);
void agp_set_net_flags(agp_chip* chip_a, agp_chip* chip_b);
// Adds to the counters in source->net and does not zero them, so calling it twice for one net
// doubles the counts unless the net record is cleared in between.
void agp_set_single_net_flags(agp_cell* source);
// Adds onto cell->gain, so the vector must be zero beforehand. agp_reset_gain_vector does both
// steps for a cell and its clique.
void agp_set_gain_vector(agp_cell* cell);
void agp_set_gain_vector_IO_weights(agp_cell* cell);
void agp_set_gain_vector_weights(agp_cell* cell, const agp_edge_list* list);
void agp_reset_gain_vector(agp_cell* cell);
// Stores the state in the cells' saved_side, not in the partition, so there is room for one saved
// state at a time and a second save replaces the first.
void agp_save_partition(agp_partition* partition);
// Goes back to the last save by making real moves, which keeps heaps, cost and side records in
// step with the cells. Without an earlier save, saved_side has no meaning here.
void agp_restore_partition(agp_partition* partition);
// Frees what the target held before it copies, so the two must be different records, and the
// target must be either zeroed or a valid partition.
void agp_assign_partition(agp_partition* to, const agp_partition* from);
long long agp_weight_count(const agp_chip* chip_a, const agp_chip* chip_b);
// Counts distinct sources and leaves AGP_INPUT_MARK set on them, whereas agp_output_count counts
// from the driving cells and changes no flags.
int agp_input_count(const agp_chip* chip);
int agp_output_count(const agp_chip* chip);
int agp_input_feeds_cell_globally(const agp_cell* source, const agp_cell* target);
long long agp_net_price(const agp_cell* net);
int agp_inputs_limit_sum(const agp_chip* chip);

// ---------------------------------------------------------------------------
// Heaps (agp_heap.cpp)
// ---------------------------------------------------------------------------

int agp_cell_cmp(const agp_cell* a, const agp_cell* b);
// The capacity has to cover the unused position 0, which is why heap_capacity adds one to the
// number of cells.
agp_heap* agp_heap_new(int capacity, int ordered);
void agp_heap_free(agp_heap** heap);
// In an ordered heap the cell's gain vector must be final before this call, as gain_members sees
// to; a later change of gain needs a resift.
void agp_heap_insert(agp_heap* heap, agp_cell* cell);
void agp_heap_delete(agp_heap* heap, agp_cell* cell);
agp_cell* agp_heap_pop(agp_heap* heap);
void agp_heap_reheapify(agp_heap* heap, agp_cell* cell);
void agp_heap_reheapify_all(agp_heap* heap);
agp_cell* agp_heap_top_next(agp_heap* heap, agp_cell* cell);
// The copy belongs to the caller: agp_assign_partition puts it in the target record, and
// agp_partition_free releases it.
agp_heap* agp_heap_copy(const agp_heap* heap);
// Lets the same heaps serve the next pair of chips: agp_set_partition calls it before it loads
// members, or cells of the previous pair would remain.
void agp_heap_reset(agp_heap* heap);
void agp_heap_merge(agp_heap* target, const agp_heap* a, const agp_heap* b);
int agp_heap_max_child(agp_heap* heap, int i);
void agp_dump_heap(const agp_heap* heap);
bool agp_heap_holds(const agp_heap* heap, const agp_cell* cell);
// Pops that can be taken back: the walk of the free heaps in pop order.
struct agp_heap_journal;
// The journal type is left incomplete, so callers can only hold a pointer to it and pass it on to
// the pop and restore calls.
agp_heap_journal* agp_heap_journal_start(agp_heap* heap);
agp_cell* agp_heap_journal_pop(agp_heap_journal* journal);
void agp_heap_journal_restore(agp_heap_journal* journal);

// ---------------------------------------------------------------------------
// Gain-driven passes (agp_kl_pass.cpp)
// ---------------------------------------------------------------------------

agp_instance* agp_design_improvement(agp_instance* instance, int* counter);
int agp_bipartition(agp_partition* partition, agp_chip* chip_a, agp_chip* chip_b);
int agp_bipartition_pass(agp_partition* partition);
void agp_set_chips(agp_partition* partition, agp_chip* chip_a, agp_chip* chip_b);
void agp_updated_chip_from_partition(agp_partition* partition, agp_chip* chip_a, agp_chip* chip_b);
void agp_update_unchanged_count(int i, int j);
agp_cell* agp_get_cell_to_move(agp_partition* partition);
agp_cell* agp_get_inferior_cell_to_move(agp_partition* partition);
agp_cell* agp_get_illegal_cell_to_move(agp_partition* partition);
int agp_current_ratio(const agp_partition* partition);
// The from and to arguments are state numbers 0..3, not heap numbers or sides. The heaps change
// during the call, so a loop over elems must look at its position again afterwards, as
// agp_restore_partition does.
long long agp_move_cell(agp_cell* cell, agp_partition* partition, int from, int to);
void agp_move_cell_update_cell(agp_cell* cell, agp_partition* partition, int from, int to);
void agp_net_update(agp_cell* net, agp_cell* moved, int from, int to, agp_partition* partition);
void agp_net_gain_update(agp_cell* net, agp_cell* moved, agp_partition* partition, int old_a, int new_a,
                         int old_b, int new_b);
void agp_update_net_member(agp_partition* partition, agp_cell* cell, long long w, int old_a, int new_a,
                           int old_b, int new_b);
void agp_IO_weight_gain_update(agp_partition* partition, agp_cell* cell, int side_changed);
void agp_weight_gain_update(agp_partition* partition, agp_cell* cell, const agp_edge_list* list,
                            int side_changed);
void agp_add_first_order_gain(agp_partition* partition, agp_cell* cell, long long delta, int resift);
void agp_free_locked_cells(agp_partition* partition);
// The one place to turn a state into a heap; load_members uses it to file a fixed cell of side B,
// state 3, in the locked B heap.
agp_heap* agp_heap_of_state(agp_partition* partition, int state);

// ---------------------------------------------------------------------------
// Initial placement and swapping (agp_swap.cpp)
// ---------------------------------------------------------------------------

int agp_design_initial_placement(agp_instance* instance, int check);
int agp_find_place_cell(agp_cell* cell, int check);
agp_chip* agp_find_place_clique(agp_clique* clique, int check);
int agp_find_place_cell_by_bumping(agp_cell* cell);
void agp_place_clique(agp_chip* chip, agp_clique* clique);
void agp_place_cell_error(agp_cell* cell);
int agp_cell_cost(agp_chip* chip, const agp_cell* cell, int check);
int agp_current_cell_cost(agp_chip* chip, const agp_cell* cell, int check);
long long agp_cell_cost_from_weights(const agp_chip* chip, const agp_edge_list* list);
// Has the signature of a qsort comparison, so each argument points to an array element and not
// directly to what that element refers to.
int agp_difficult_place_cmp(const void* a, const void* b);
void agp_set_chip_used_members();
void agp_set_free_cell_list();
void agp_set_chip_used_inputs();
void agp_clear_chip_inputs(int* input_use);
int agp_swap_cells_to_fit(int slot);
void agp_swap_init();
int agp_swap_check_chip(agp_chip* chip, int slot);
long long agp_swap_eval_chip(agp_chip* chip, int slot);
agp_chip* agp_swap_cell_from_or_into_chip(agp_chip* chip, int slot);
void agp_mark_chip_changed(agp_chip* chip);
void agp_free_cell_append(agp_cell* cell);  // onto the free-cell list, with its size

// ---------------------------------------------------------------------------
// Driver (agp_part.cpp)
// ---------------------------------------------------------------------------

void agp_set_chip_changed();
void agp_unplace_overflow_cells();
int agp_adjust_net_cost_ratio();
void agp_restart_partitioning(int unplace);
void agp_prt_output_status(int code);

// ---------------------------------------------------------------------------
// Improvement loop, limit reduction and diagnosis (agp_part_reduce.cpp)
// ---------------------------------------------------------------------------

agp_instance* agp_design_improvement_loop(agp_instance* instance, int* counter);
int agp_evaluate_partition(agp_chip** chip, int* slot);
int agp_evaluate_chip_partition(agp_chip** chip);
int agp_evaluate_slot_partition(int* slot);
int agp_get_size_to_reduce(agp_chip* chip, int slot);
void agp_save_chips();
void agp_restore_chips();
int agp_adjust_partition();
int agp_reduce_resources(agp_chip* chip);
int agp_reduce_chip_slot_resources(agp_chip* chip, int slot, int amount);
int agp_reduce_chip_count(agp_chip* chip, int slot);
void agp_set_metric_to_move(agp_chip* chip, agp_cell* cell, int check);
int agp_free_best_cells(int n, agp_chip* chip, int slot, int give_back);
int agp_remove_excess_cells();
int agp_check_chip_count();
int agp_check_chip_count_with(int extra_need);
int agp_fit_precheck(agp_chip* chip, int report);
void agp_print_chip_errors();
