// Waveform edits of a document: one node's waveform (wedb_node.cpp), group
// values and members (wedb_grp.cpp) and count patterns (wedb_cnt.cpp).  The
// caller holds the read lock on the handle, and for changes the edit lock.
#pragma once

#include <cstdint>

#include "wedw/wed_doc.h"

// ---------------------------------------------------------------------------
// Node waveforms (wedb_node.cpp)
// ---------------------------------------------------------------------------

// A transition list: the editor's own copy of a stretch of waveform.
inline constexpr int WED_TRANS_BLOCK_RUNS = 50;
struct wed_trans_block {
  int count;       // runs used, 0..50
  sca_time total;  // sum of their lengths
  scf_transition runs[WED_TRANS_BLOCK_RUNS];
  wed_trans_block* next;
};
using wed_trans_list = wed_trans_block*;

// A cursor on a run and the run's start.
struct wed_node_cursor {
  sca_trans_ref ref;
  sca_time start = 0;
};

inline constexpr int WED_PREV_CHANGE = 1;
inline constexpr int WED_NEXT_CHANGE = 2;

// The level at time (X beyond the runs): 1, or 0 when the position is refused.
int wed_b_node_get_level_at_time(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time time,
                                 std::int16_t* level);
int wed_b_node_get_trans_at_time(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time time,
                                 wed_node_cursor* cursor);
// The end of the cursor's run; the document's end for a null cursor.
void wed_b_node_get_next_change(wed_db_id db_id, sca_handle scf_handle, const wed_node_cursor* cursor,
                                sca_time* out);
void wed_b_node_get_prev_change(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                const wed_node_cursor* cursor, sca_time time, sca_time* out);
// The previous (1) or next (2) change from time; time itself when it can't be positioned.
void wed_b_node_get_change(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int direction,
                           sca_time time, sca_time* out);
// "0", "1", "X", "Z" or a state name: 1 and the level, or 0 and -1.
int wed_b_node_string_to_value(wed_db_id db_id, sca_handle scf_handle, const char* text, std::int16_t* level);
// One run of level over [start, end), replacing what was there when overwrite is set.
int wed_b_node_change_level(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                            sca_time end, std::int16_t level, int overwrite);
int wed_b_node_invert(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start, sca_time end);
// A new list holding [start, end) of the node (the caller frees it): 1 or 0.
int wed_b_node_convert_scf_to_transition_list(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                              sca_time start, sca_time end, wed_trans_list* list);
int wed_b_node_add_transition_list_to_scf(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                          sca_time time, wed_trans_list list, int repeat);
wed_trans_block* wed_b_node_alloc_transition();
void wed_b_node_free_transition_list(wed_trans_list* list);
// Appends a run to a list, linking a new block when the last one is full: 1 or 0.
int wed_b_node_append_run(wed_trans_list list, sca_time length, std::int16_t level);
// Aligns the interval's changes to the grid (a grid of 0 is refused): 1 or 0.
int wed_b_node_align_to_grid(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                             sca_time end);
int wed_b_node_align_transition_list(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                     sca_time end, wed_trans_list list);
// Fits the interval's waveform into [new_start, new_end).
int wed_b_node_grow_shrink(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                           sca_time end, sca_time new_start, sca_time new_end);
int wed_b_node_fit_wave_in_interval(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                    sca_time end, wed_trans_list list, sca_time new_start, sca_time new_end);
// 1 and the first group row at or after *row whose group holds the node.
int wed_b_node_in_group(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int* row);
int wed_b_node_is_valid_node_name(wed_db_id db_id, sca_handle scf_handle, const char* name, int iob_type,
                                  int node_type, std::uint16_t own_id, int accept_existing, int report,
                                  int allow_empty);
// Advances the cursors of count nodes to time and gives each node's level.
void wed_u_gen_get_value_from_trans(sca_time time, int count, wed_node_cursor* cursors, std::int16_t* levels);

// ---------------------------------------------------------------------------
// Group values and members (wedb_grp.cpp)
// ---------------------------------------------------------------------------

// Every member's level at time (with compare set: of the matched nodes of
// the compare file, read without messages): 1 or 0.
int wed_b_grp_get_value_at_time(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int compare,
                                sca_time time, std::int16_t* levels);
int wed_b_grp_get_trans_at_time(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int compare,
                                sca_time time, int* count, wed_node_cursor* cursors);
void wed_b_grp_get_next_change(wed_db_id db_id, sca_handle scf_handle, int count, const wed_node_cursor* cursors,
                               sca_time* out);
void wed_b_grp_get_prev_change(wed_db_id db_id, sca_handle scf_handle, sca_time time, int count,
                               const std::uint16_t* member_ids, const wed_node_cursor* cursors, sca_time* out);
void wed_b_grp_get_change(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int direction,
                          sca_time time, sca_time* out);
// The value's digits in the group's radix, after its prefix when asked: 1 or 0.
int wed_b_grp_get_value_in_radix(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                                 const std::int16_t* levels, char* text, int prefix);
// The group's state name for the value, else its digits.
int wed_b_grp_value_to_string(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                              const std::int16_t* levels, char* text, int prefix);
int wed_b_grp_string_to_value(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, const char* text,
                              const scf_group_info* group, std::int16_t* levels);
int wed_b_grp_is_in_cmp_file(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id);
int wed_b_grp_is_valid_group_name(wed_db_id db_id, sca_handle scf_handle, const char* name, int iob_type,
                                  int member_count, std::uint16_t own_id, int own_name_refused, int report);
std::uint16_t wed_b_grp_create_one_scf_member(wed_db_id db_id, sca_handle scf_handle, scf_node_info* node,
                                              const char* value_text);
std::uint16_t wed_b_grp_create_members_and_grp(wed_db_id db_id, sca_handle scf_handle, const char* group_name,
                                               int member_count, const char* member_names, scf_node_info* nodes,
                                               const char* value_text);
int wed_b_grp_is_scalar_member(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                               std::uint16_t node_id);
int wed_b_grp_get_mem_count(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id);
int wed_b_grp_change_level(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                           const std::int16_t* levels, sca_time start, sca_time end, int overwrite);
int wed_b_grp_invert(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, sca_time start, sca_time end);
int wed_b_grp_align_to_grid(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, sca_time start,
                            sca_time end);
int wed_b_grp_grow_shrink(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, sca_time start,
                          sca_time end, sca_time new_start, sca_time new_end);
// Proposes a name for a group of group->members (empty when they don't form a bus).
void wed_b_grp_init_group_name(wed_db_id db_id, sca_handle scf_handle, scf_group_info* group);
void wed_b_grp_get_group_name(const char* base, const char* first, const char* last, const char* suffix,
                              char* name);
// The radix common to the selected groups, or 4 when they differ.
void wed_b_grp_set_init_info(wed_db_id db_id, sca_handle scf_handle, int* radix);

// ---------------------------------------------------------------------------
// Count patterns (wedb_cnt.cpp)
// ---------------------------------------------------------------------------

// The channel-file calls that count patterns made so far (for measuring).
extern std::uint64_t wed_cnt_channel_calls;

// Fills [start, end) of a node (count 1) or group with a counter from the
// start value (Gray code when gray is set) advancing by increment every
// period: 1 when written whole.  A period of 0 is refused (error 34).
int wed_b_cnt_do_count_edit(wed_db_id db_id, sca_handle scf_handle, std::uint16_t id, sca_time start, sca_time end,
                            int count, const std::int16_t* start_value, int gray, std::int16_t increment,
                            sca_time period, int overwrite);
int wed_b_cnt_do_fast_count_edit(wed_db_id db_id, sca_handle scf_handle, std::uint16_t id, sca_time start,
                                 sca_time end, int count, std::int16_t* start_value, int gray, sca_time period,
                                 int overwrite);
int wed_b_cnt_do_fast_binary_count(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                   sca_time length, int bit, int count, const std::int16_t* binary_value,
                                   sca_time half_period, sca_time period, int overflow);
int wed_b_cnt_do_fast_gray_count(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                 sca_time length, int bit, int count, const std::int16_t* binary_value,
                                 sca_time half_period, sca_time period, int overflow);
int wed_b_cnt_do_fast_overflow_count(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                     sca_time length, int bit, int count, const std::int16_t* binary_value,
                                     sca_time period, int gray);
int wed_b_cnt_insert_partial_pattern(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time time,
                                     const scf_transition* pattern, int run_count, sca_time offset,
                                     sca_time length);
