// The editing commands of the document model: delete (wedb_del.cpp), undo
// (wedb_undo.cpp), copy into the clipboard channel file (wedb_cpy.cpp),
// paste and repeat (wedb_pst.cpp), node and group changes (wedb_ent.cpp),
// find and replace (wedb_find.cpp), sorting rows by name (wedb_sort.cpp),
// the menu rules (wedb_menu.cpp) and what the clipboard holds
// (wedo_clip.cpp).  The window's commands call them; each says which locks
// it takes itself.
#pragma once

#include <cstdint>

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
