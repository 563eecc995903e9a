// The routing of every cell: passes over the cell list, stages of growing
// freedom, the path search with its metrics, bumping and reassignment of
// other cells' sources, and the undo-stack operations they share.
#pragma once

#include "mux/mux_internal.h"

inline constexpr int MUX_NULL_METRIC = -1;
// A cell whose source reassignment failed this often in a row is left alone.
inline constexpr int MUX_MAX_FAILED_REASSIGNMENTS = 100;
// Nested reassignments beyond this depth fail as blocked, so that a long
// chain of ripped-up cells cannot exhaust the stack.
inline constexpr int MUX_MAX_REASSIGNMENT_DEPTH = 64;

struct MUXT_REASSIGNMENT_INFO {
  std::int32_t level, max_level, total, success, top_total, top_success;
  std::int32_t mcell_total, mcell_success, mcell_top_total, mcell_top_success;
  std::int32_t pin_total, pin_success, pin_top_total, pin_top_success;
  std::int32_t ram_bit_total, ram_bit_success, ram_bit_top_total, ram_bit_top_success;
  std::int32_t depth, max_depth, ignore_pin_assignment, max_failed, max_failed_before_success;
  std::int32_t free_level_start, free_level_last, cell_move_success, cell_move_total, cell_move_depth;
};
static_assert(sizeof(MUXT_REASSIGNMENT_INFO) == 28 * 4);

struct MUXT_FUNCTION_CALL_INFO {
  std::int32_t path_element_metric_calls, bump_calls, valid_dest_metric_calls, alternate_bumps,
      non_alternate_bumps;
};

struct MUXS_PATH_EVALUATION_INFO {
  MUX_CELL_CLASS* cell;
  MUX_CELL_DESTINATION_CLASS* dest;
  int depth;
  MUX_UNDO_STACK_CLASS* stack;
  int best_metric;
  int best_length;
};

struct MUXT_ROUTING_ELEMENT_EVALUATION_INFO {
  int max_path_length;
};

extern MUXT_REASSIGNMENT_INFO mux_reassignment_info;
extern MUXT_FUNCTION_CALL_INFO mux_function_call_info;
extern int mux_max_reassignment_level;
extern int mux_allow_moving_cells;
extern int mux_allow_reassignment;
extern int mux_ignore_assigns_if_necessary;
// Driver state (mux_driver.cpp).
extern void* mux_fitter_bme_chip;
extern int mux_dump_design_flag;
extern std::FILE* mux_dump_fp;
extern char mux_dump_filename[1025];

// ---- Passes (mux_route.cpp) ----
int mux_2x2_routing_active();
int mux_place_and_route_all_cells(int error_recovery);
void mux_route_one_pass_through_cells(int requested_level);
int mux_route_cell(MUX_CELL_CLASS* cell);
int mux_route_fixed_cell(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* element);
void mux_set_max_reassignment_level(int error_recovery, int requested_level);
void mux_sort_cell_list();
void mux_set_required_cells();
void mux_init_lab_info_cell_list();
void mux_reset_routing_info();
void mux_undo_routing_element_stack(int depth);
void mux_undo_and_save_routing_element_stack(int depth, MUX_UNDO_STACK_CLASS* save_stack);
void mux_save_routing_element_stack(int depth, MUX_UNDO_STACK_CLASS* save_stack);
MUX_UNDO_STACK_CLASS* mux_redo_routing_element_stack(MUX_UNDO_STACK_CLASS* save_stack);
void mux_yield();
// One step of the search, counted against the work bound (mux.h).
void mux_charge_work_step();

// ---- Bumping and reassignment (mux_reassign.cpp) ----
void mux_bump_routing_element_source(MUX_ROUTING_ELEMENT_CLASS* root);
void mux_bump_all_dests(MUX_ROUTING_ELEMENT_CLASS* free_element, MUX_ROUTING_ELEMENT_CLASS* root);
void mux_switch_dest(MUX_CELL_CLASS* source_cell, MUX_CELL_CLASS* dest_cell,
                     MUX_ROUTING_ELEMENT_CLASS* driver, MUX_ROUTING_ELEMENT_CLASS* old_dest,
                     MUX_ROUTING_ELEMENT_CLASS* new_dest);
MUX_ROUTING_ELEMENT_CLASS* mux_get_alternate_destination(MUX_ROUTING_ELEMENT_CLASS* driver,
                                                         MUX_ROUTING_ELEMENT_CLASS* element,
                                                         const MUX_CELL_DESTINATION_CLASS* dest);
int mux_can_reassign_source(MUX_ROUTING_ELEMENT_CLASS* element);
void mux_reassign_source(MUX_ROUTING_ELEMENT_CLASS* element, MUX_ROUTING_ELEMENT_CLASS* root);
void mux_try_reassigning_dests(MUX_ROUTING_ELEMENT_CLASS* root, MUX_ROUTING_ELEMENT_LIST_CLASS* leaves);
int mux_increment_level(MUX_ROUTING_ELEMENT_CLASS* element);
void mux_decrement_level(int raised);
void mux_increment_reassignment_totals(MUX_CELL_CLASS* cell);
void mux_increment_reassignment_successes(MUX_CELL_CLASS* cell);

// ---- Macrocell positions by column line (mux_line_order.cpp) ----
// On a part whose column lines are shared (Basalt): whether a cell that no
// other row reads would, at `position`, leave a line no pin meets carrying
// nothing beside a cell that no other row reads either, where one of the
// two keeps its position (fixed, or feeding a peripheral or single-pin
// signal).
int mux_position_leaves_line_idle(const MUX_CELL_CLASS* cell, const MUX_ROUTING_ELEMENT_CLASS* position);
// Whether the cell's positions are tried in two tiers, those that leave no
// line idle first (mux_try_each_source): on such a part, a macrocell that
// no other row reads, outside a chain.
int mux_positions_tried_by_column_line(const MUX_CELL_CLASS* cell);

// ---- Path and destination metrics (mux_metric.cpp) ----
int mux_try_each_source(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_LIST_CLASS* candidates);
int mux_routing_element_metric(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* source,
                               MUXT_ROUTING_ELEMENT_EVALUATION_INFO* info);
int mux_best_path_metric(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* source,
                         MUX_CELL_DESTINATION_CLASS* dest, MUXT_ROUTING_ELEMENT_EVALUATION_INFO* info);
void mux_path_element_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* element, int length,
                             int metric);
int mux_valid_dest_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* previous,
                          MUX_ROUTING_ELEMENT_CLASS* element, int length, int metric);
int mux_calculate_metric_with_path_element(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* previous,
                                           MUX_ROUTING_ELEMENT_CLASS* next, int metric);
int mux_is_valid_path(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* previous,
                      MUX_ROUTING_ELEMENT_CLASS* next, int length, int remaining);
int mux_secondary_signal_loading_okay(MUX_ROUTING_ELEMENT_CLASS* previous, MUX_ROUTING_ELEMENT_CLASS* next);
int mux_virtual_path_element_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* element,
                                    int length);
int mux_try_routing_other_cell_dests(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* source,
                                     int length);
// The active-source bonus of a final element.
int mux_active_source_bonus(int active_sources);

// ---- Unused LAB-input multiplexers (mux_unused.cpp) ----
void mux_assign_unused_pia_inputs_to_used_sources();
void mux_assign_unused_pia_to_used_sources();
void mux_assign_unused_pia_inputs_to_unused_sources();
void mux_assign_unused_pia_to_unused_sources();

// ---- 2x2 multiplexer permutations (mux_perm.cpp; internals in mux_perm.h) ----
// Starts a routing phase's permutation data, freeing the previous phase's sets.
void mux_init_permutation_info();
// The path step onto a row line entering a LAB pair: metric + the pair's
// 2x2 metric, or MUX_NULL_METRIC; the best step's records go to info->stack.
int mux_2x2_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* gh, int length, int metric);
// Unbinds and disconnects every set of the cell (recorded for undo).
void mux_unassign_2x2_for_cell(MUX_CELL_CLASS* cell);
// Frees every set; reports the search's largest step count once it ran.
void mux_free_permutation_array();
// The permutation-set undo commands (9 to 12); 0 for others.
int mux_run_permutation_undo_command(const MUX_UNDO_CLASS& record, int redo);

// ---- Cell moves between LABs (mux_move.cpp) ----
// Moves at most this many cells a routing.
inline constexpr int MUX_MAX_CELL_MOVES = 100;
// 1 when the cell's group head moved to another LAB and everything rerouted.
int mux_move_blocking_cell(MUX_CELL_CLASS* cell);
int mux_move_cell_within_row(MUX_CELL_CLASS* cell);
int mux_move_cell_to_other_row(MUX_CELL_CLASS* cell);
// Routes the moved cell and every cell whose inputs the move changed; sets
// *stop when a changed cell left in the old LAB cannot be routed.
int mux_reroute_changed_cells(MUX_CELL_CLASS* cell, int old_lab, int* stop);
