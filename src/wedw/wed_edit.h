// The editing commands of the document model: delete (wedb_del.cpp), undo
// (wedb_undo.cpp), copy into the clipboard channel file (wedb_cpy.cpp),
// paste and repeat (wedb_pst.cpp), node and group changes (wedb_ent.cpp),
// find and replace (wedb_find.cpp), sorting rows by name (wedb_sort.cpp),
// the menu rules (wedb_menu.cpp) and what the clipboard holds
// (wedo_clip.cpp).  The window's commands call them; each says which locks
// it takes itself.
#pragma once

#include <cstdint>
#include <vector>

#include "wedw/wed_s2s.h"
#include "wedw/wed_wave.h"

// ---------------------------------------------------------------------------
// Delete (wedb_del.cpp)
// ---------------------------------------------------------------------------

// The selected intervals cut out (locks taken here): the deletion's result,
// 0 when a lock was refused.
int wed_b_del_waveform(wed_db_id db_id, sca_handle scf_handle);
// The same under the caller's edit lock: 1 or 0.
int wed_b_del_wave_from_scf(wed_db_id db_id, sca_handle scf_handle);
// The selected rows with what no other row shows (locks taken here): 1 when
// nothing is selected, 0 when a lock was refused.
int wed_b_del_signal(wed_db_id db_id, sca_handle scf_handle);
int wed_b_del_signal_from_scf(wed_db_id db_id, sca_handle scf_handle);
int wed_b_del_grp_signal_from_scf(wed_db_id db_id, sca_handle scf_handle, int dsp_type, std::uint16_t group_id);
int wed_b_del_marker(wed_db_id db_id, sca_handle scf_handle);
int wed_b_del_text(wed_db_id db_id, sca_handle scf_handle);
// In the node name being edited: the selected characters, else one before
// (direction 1) or at (2) the caret.  *changed 1 when something went.
int wed_b_del_sel_text_or_one_char(wed_db_id db_id, sca_handle scf_handle, int direction, int* changed);
int wed_b_del_sel_text(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry);
int wed_b_del_one_char(wed_db_id db_id, sca_handle scf_handle, wed_sel_name* entry, int direction);

// ---------------------------------------------------------------------------
// Undo (wedb_undo.cpp)
// ---------------------------------------------------------------------------

// Moves the three selections by the last command's rule and flips undo_flag.
int wed_b_undo_edit(wed_db_id db_id, sca_handle scf_handle);
int wed_b_undo_nodename_selected(wed_db_id db_id, sca_handle scf_handle);
void wed_b_undo_enter_separator(wed_db_id db_id, sca_handle scf_handle);

// ---------------------------------------------------------------------------
// Copy (wedb_cpy.cpp)
// ---------------------------------------------------------------------------

// The selection into the clipboard channel file and that file as a block
// (the caller's), or null when nothing was written.  Takes its own locks.
HGLOBAL wed_b_cpy_create_scf(wed_db_id db_id, sca_handle scf_handle);
int wed_b_cpy_write_wave_to_clpscf(wed_db_id db_id, sca_handle scf_handle);
int wed_b_cpy_write_signal_to_clpscf(wed_db_id db_id, sca_handle scf_handle);
int wed_b_cpy_write_text_to_clpscf(wed_db_id db_id, sca_handle scf_handle);
// number 0 keeps the source's record; else the channel is named by it.
int wed_b_cpy_write_node_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int number,
                                   std::uint16_t node_id, std::uint16_t* clp_id, sca_time start, sca_time end);
int wed_b_cpy_write_mach_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int number,
                                   std::uint16_t node_id, std::uint16_t* clp_id, sca_time start, sca_time end);
int wed_b_cpy_write_group_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int* number,
                                    std::uint16_t group_id, std::uint16_t* clp_id, sca_time start, sca_time end);
int wed_b_cpy_write_text_sel_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, std::uint16_t line,
                                       std::uint16_t* clp_id, sca_time start, sca_time end);
int wed_b_cpy_create_node_in_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int number,
                                    int node_type, std::uint16_t node_id, std::uint16_t* clp_id);
wed_envir_tab* wed_b_cpy_create_envir_table(int* ok);
wed_dsp_entry* wed_b_cpy_create_dsp_table(int rows, int* ok);
void wed_b_cpy_delete_envir_table(wed_envir_tab** table);
void wed_b_cpy_delete_dsp_table(wed_dsp_entry** table);
int wed_b_cpy_write_tables_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp,
                                     const wed_envir_tab* envir, const wed_dsp_entry* dsp, int whole_signal,
                                     int rows);

// ---------------------------------------------------------------------------
// Paste and Repeat (wedb_pst.cpp)
// ---------------------------------------------------------------------------

// One entry of the expanded wave list (groups replaced by their members).
struct wed_pst_entry {
  int type;
  std::uint16_t id;
};

// Pastes the clipboard channel file (whose info is clp_info; the caller
// holds a read lock on it).  *paste_kind: 0, then 2 (whole signals), 11
// (texts) or 8 (waveforms); *at_anchor 1 when waveforms went in at the
// anchor.  1, or 0 on failure, refusal or nothing to paste.
int wed_b_pst_paste(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, scf_info clp_info, sca_time* view_time,
                    int* at_anchor, int* paste_kind);
// The clipboard's waveforms count times in a row: 1 or 0.
int wed_b_pst_repeat_waveform(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, scf_info clp_info,
                              sca_time* view_time, int* at_anchor, int count);
int wed_b_pst_do_repeat(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info, int rows,
                        const wed_dsp_entry* clp_dsp_tab, int count, sca_time* view_time, int* at_anchor);
// The expanded list (entry 0 unused); its length n.
int wed_p_pst_expand_clp_waveforms(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int rows,
                                   const wed_dsp_entry* clp_dsp_tab, std::vector<wed_pst_entry>* list);
// 0 refused, 1 paste, 3 paste leaving out a partly covered group.
int wed_b_pst_ok_to_paste_waveform(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int n,
                                   const wed_pst_entry* list);
// 0 no fit, 1 fit, 2 fit but the list ends inside a group row.
int wed_b_pst_is_pasteable_area(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int start_row, int n,
                                const wed_pst_entry* list);
int wed_b_pst_is_equal_number_of_waves(wed_db_id db_id, sca_handle scf_handle, int n);
int wed_b_pst_paste_clp_wave(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info, int n,
                             const wed_pst_entry* list, int count, int partial_group, sca_time* view_time,
                             int* at_anchor);
int wed_b_pst_paste_waveform(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info, int n,
                             const wed_pst_entry* list, int start_row, sca_time start, int partial_group, int count);
int wed_b_pst_paste_clp_text_wave_to_scf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp,
                                         std::uint16_t clp_line, std::uint16_t target_line, sca_time start);
// Whole signals and comment texts.
int wed_b_pst_paste_clp_signal(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                               int rows, const wed_dsp_entry* clp_dsp_tab);
int wed_b_pst_paste_signal(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                           int insert_row, int rows, const wed_dsp_entry* clp_dsp_tab);
int wed_b_pst_paste_node(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                         std::uint16_t clp_id, std::uint16_t* target_id);
int wed_b_pst_paste_group(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                          const wed_dsp_entry* clp_dsp_tab, int clp_row, std::uint16_t* target_id);
int wed_b_pst_update_existing_group(wed_db_id db_id, sca_handle scf_handle, const scf_group_info& record,
                                    std::uint16_t target_id);
int wed_b_pst_paste_text_signal(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, std::uint16_t clp_line,
                                std::uint16_t* target_line);
int wed_b_pst_signals_are_different(const scf_node_info& a, const scf_node_info& b);
int wed_b_pst_pasting_text_block(wed_db_id db_id, sca_handle scf_handle);
int wed_b_pst_paste_text_block(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int rows,
                               const wed_dsp_entry* clp_dsp_tab);
// A clipboard channel into a target channel at start, count times.
int wed_b_pst_paste_clp_trans_to_scf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                                     std::uint16_t clp_id, std::uint16_t target_id, int node_type, sca_time start,
                                     int count);

// ---------------------------------------------------------------------------
// What the clipboard holds (wedo_clip.cpp)
// ---------------------------------------------------------------------------

// 2 whole signals, 8 waveforms, 11 comment texts (a channel-file block,
// read into the document's clipboard channel file), 4 plain text, else 0.
int wed_o_cmd_get_clipboard_object(wed_db_id db_id, sca_handle scf_handle);
// The same kinds for what the clipboard channel file holds now.
int wed_o_cmd_clipboard_file_kind(sca_handle clp);

// ---------------------------------------------------------------------------
// Node and group information changes (wedb_ent.cpp); the caller holds the
// read and edit locks
// ---------------------------------------------------------------------------

// Applies an edited record to the node shown on row (renaming it, or
// converting it to or from a state machine, its waveform set to the level
// of level_text when one is given): 1 or 0.
int wed_b_ent_change_node_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t node_id,
                               const scf_node_info& old_record, const scf_node_info& new_record,
                               const char* level_text, int* overwritten, int* changed, int* name_changed);
// Renames (or gives the row a group of its own when another row shows it)
// and sets the radix: 1, or 0 after error 21 when the name is taken.
int wed_b_ent_change_group_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t group_id,
                                scf_group_info* record, int radix, int* radix_changed, int* name_changed,
                                const char* new_name);
void wed_b_ent_change_sel_multi_or_group(wed_db_id db_id, sca_handle scf_handle, const scf_node_info& shown,
                                         const scf_node_info& edited, const char* level_text);
// The merged record of the selected nodes and members; *changeable 0 when a
// change must not touch one of them.
void wed_b_ent_init_nodes_info(wed_db_id db_id, sca_handle scf_handle, scf_node_info* record, int* changeable);
// A node, or for NAME[a..b] a bus of nodes and its group, at row: 1.
int wed_b_ent_create_new_node(wed_db_id db_id, sca_handle scf_handle, int row, const scf_node_info& record,
                              const char* level_text);
int wed_b_ent_add_sel_signals_at_row(wed_db_id db_id, sca_handle scf_handle, int row);
// A new channel from new_record carrying the node's waveform, shown on row.
int wed_b_ent_change_node_name(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int row,
                               const scf_node_info& new_record);
int wed_b_ent_convert_signal_to_machine(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                        const scf_node_info& old_record, const scf_node_info& new_record,
                                        const char* level_text, int* changed, int* overwritten);
int wed_b_ent_convert_signal_to_node(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                     const scf_node_info& old_record, const scf_node_info& new_record,
                                     const char* level_text, int* changed, int* overwritten);
int wed_b_ent_overwrite_signal(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, std::int16_t level);
void wed_b_ent_change_signal_type(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int from_type,
                                  int to_type);
int wed_b_ent_find_node_in_group(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int* row);
void wed_b_ent_init_groups_info(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int* first,
                                scf_node_info* record, int* changeable);
void wed_b_ent_merge_nodes_info(const scf_node_info& record, scf_node_info* merged);
int wed_b_ent_is_group_member_changeable(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                                         std::uint16_t member_id, const scf_node_info& member);
scf_node_info wed_b_ent_set_new_node_info(wed_db_id db_id, const scf_node_info& shown, const scf_node_info& edited,
                                          const scf_node_info& current);
int wed_b_ent_create_group_members(wed_db_id db_id, sca_handle scf_handle, const char* base, const char* first,
                                   const char* second, const char* suffix, const scf_node_info& record,
                                   const char* level_text, int row);
void wed_b_ent_get_member_name(const char* base, long number, int width, const char* suffix, char* name);

// ---------------------------------------------------------------------------
// Find and replace (wedb_find.cpp)
// ---------------------------------------------------------------------------

// The options from the ini file section "Search/Replace" (the match reset),
// and back.
void wed_b_find_get_options(wed_db_id db_id);
void wed_b_find_set_options(wed_db_id db_id);
void wed_b_find_set_pattern(wed_db_id db_id, const char* text);
void wed_b_find_get_pattern(wed_db_id db_id, char* buffer, int size);
void wed_b_find_set_replace(wed_db_id db_id, const char* text);
void wed_b_find_get_replace(wed_db_id db_id, char* buffer, int size);
void wed_b_find_set_found_name(wed_db_id db_id, const char* text);
void wed_b_find_get_found_name(wed_db_id db_id, char* buffer, int size);
void wed_b_find_set_whole_word(wed_db_id db_id, int value);
int wed_b_find_get_whole_word(wed_db_id db_id);
void wed_b_find_set_pause_at_end(wed_db_id db_id, int value);
int wed_b_find_get_pause_at_end(wed_db_id db_id);
void wed_b_find_set_go_down(wed_db_id db_id, int value);
int wed_b_find_get_go_down(wed_db_id db_id);
void wed_b_find_set_confirm(wed_db_id db_id, int value);
int wed_b_find_get_confirm(wed_db_id db_id);
void wed_b_find_set_node_grp_names(wed_db_id db_id, int value);
int wed_b_find_get_node_grp_names(wed_db_id db_id);
void wed_b_find_set_node_types(wed_db_id db_id, int value);
int wed_b_find_get_node_types(wed_db_id db_id);
void wed_b_find_set_state_names(wed_db_id db_id, int value);
int wed_b_find_get_state_names(wed_db_id db_id);
void wed_b_find_set_comments(wed_db_id db_id, int value);
int wed_b_find_get_comments(wed_db_id db_id);
void wed_b_find_set_edit_scf(wed_db_id db_id, int value);
int wed_b_find_get_edit_scf(wed_db_id db_id);
void wed_b_find_set_last_found_type(wed_db_id db_id, int type);
int wed_b_find_get_last_found_type(wed_db_id db_id);
void wed_b_find_set_last_found_row(wed_db_id db_id, int row);
int wed_b_find_get_last_found_row(wed_db_id db_id);
void wed_b_find_set_last_found_time(wed_db_id db_id, sca_time time);
void wed_b_find_get_last_found_time(wed_db_id db_id, sca_time* time);
void wed_b_find_set_int_start(wed_db_id db_id, sca_time time);
void wed_b_find_get_int_start(wed_db_id db_id, sca_time* time);
void wed_b_find_set_int_end(wed_db_id db_id, sca_time time);
void wed_b_find_get_int_end(wed_db_id db_id, sca_time* time);
// Searches on from the last match (down or up): 1 with the match state
// updated, else 0 with it unchanged.  The caller holds a read lock.
int wed_b_find_text(wed_db_id db_id, sca_handle scf_handle, wed_dsp_inst* dsp_id);
int wed_b_find_match_text_down(wed_db_id db_id, sca_handle scf_handle, wed_dsp_inst* dsp_id);
int wed_b_find_match_text_up(wed_db_id db_id, sca_handle scf_handle, wed_dsp_inst* dsp_id);
int wed_b_find_match_text_in_row(wed_db_id db_id, sca_handle scf_handle, int row, wed_dsp_inst* dsp_id);
int wed_b_find_match_text_in_node(wed_db_id db_id, sca_handle scf_handle, int row, const scf_node_info& node);
int wed_b_find_match_text_in_group(wed_db_id db_id, sca_handle scf_handle, int row, const scf_group_info& group);
int wed_b_find_match_text_in_warea(wed_db_id db_id, sca_handle scf_handle, int row, wed_dsp_inst* dsp_id);
int wed_b_find_match_text_with_type(wed_db_id db_id, int row, std::int32_t node_type);
int wed_b_find_match_text_with_mach_value(wed_db_id db_id, sca_handle scf_handle, int row);
int wed_b_find_match_text_with_grp_value(wed_db_id db_id, sca_handle scf_handle, int row, const scf_group_info& group);
int wed_b_find_match_string_with_pattern(wed_db_id db_id, const char* text);
// Replaces the last match in the file (edit lock taken here).
void wed_b_find_replace_text(wed_db_id db_id, sca_handle scf_handle);
// The replaced form of text, in place (a buffer of 1025): 1, or 0 when it
// would exceed 1024 characters (text unchanged).
int wed_b_find_replace_string_with_pattern(wed_db_id db_id, char* text);
void wed_b_find_replace_node_name(wed_db_id db_id, sca_handle scf_handle);
void wed_b_find_replace_group_name(wed_db_id db_id, sca_handle scf_handle);
void wed_b_find_replace_group_state_name(wed_db_id db_id, sca_handle scf_handle);
void wed_b_find_replace_comment_text(wed_db_id db_id, sca_handle scf_handle);
void wed_b_find_replace_mach_state_name(wed_db_id db_id, sca_handle scf_handle);

// ---------------------------------------------------------------------------
// Sorting rows by name (wedb_sort.cpp); the caller holds a read lock
// ---------------------------------------------------------------------------

// Entries (name, I/O-type byte, 0, then the row's item type and id) for the
// selected signal rows or for every row, appended to list (one slot per
// row); *count grows.  1, or 0 when building stopped early.
int wed_b_sort_make_sel_nodename_list(wed_db_id db_id, sca_handle scf_handle, char** list, int* count);
int wed_b_sort_make_all_nodename_list(wed_db_id db_id, sca_handle scf_handle, char** list, int* count);
// The sorted block where the first selected row was: 1.
int wed_b_sort_update_sel_dsptab(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int ascending);
// The sorted signals in the places of the signal rows: 1.
int wed_b_sort_update_all_dsptab(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int ascending);
int wed_b_sort_dsptab_ascend(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int first_row,
                             int overwrite);
int wed_b_sort_dsptab_descend(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int first_row,
                              int overwrite);
int wed_b_sort_find_node_in_scf(wed_db_id db_id, sca_handle scf_handle, std::uint16_t after_id, const char* entry,
                                std::uint16_t* id, int* dsp_type);
int wed_b_sort_find_node_in_sel(wed_db_id db_id, sca_handle scf_handle, std::uint16_t after_id, const char* name,
                                std::uint16_t* id, int* dsp_type);
void wed_b_sort_set_dsptab_item(wed_db_id db_id, int row, std::uint16_t id, int dsp_type, int overwrite);
void wed_b_sort_free_name_list(char** list, int count);

// ---------------------------------------------------------------------------
// Menu enabling rules (wedb_menu.cpp): 1 enabled, 0 not
// ---------------------------------------------------------------------------

int wed_b_menu_enable_undo(wed_db_id db_id);
int wed_b_menu_enable_cut(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_copy(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_delete(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_paste(wed_db_id db_id, sca_handle scf_handle, int edit_box_open);
int wed_b_menu_enable_repeat(wed_db_id db_id, sca_handle scf_handle);
// The Overwrite and Insert forms (both set to 0 first).
void wed_b_menu_enable_ovr_ins_count(wed_db_id db_id, sca_handle scf_handle, int* overwrite, int* insert);
void wed_b_menu_enable_ovr_ins_clock(wed_db_id db_id, sca_handle scf_handle, int* overwrite, int* insert);
int wed_b_menu_enable_ovr_ins_values(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_ovr_invert(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_ovr_ins_group(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_ovr_ins_mach(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_grow_shrink(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_overwrite_menu(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_insert_menu(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_group(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_ungroup(wed_db_id db_id, sca_handle scf_handle);
int wed_b_find_enable_node_edit(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_insert_node(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_enter_snf_nodes(wed_db_id db_id, sca_handle scf_handle);
int wed_b_menu_enable_src_dest_cutoff(wed_db_id db_id, sca_handle scf_handle, int in_design_tree);
