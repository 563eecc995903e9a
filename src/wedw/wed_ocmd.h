// The editor's edit operations (wedo_edit.cpp, wedo_node.cpp): each edits
// the current selection of one document through one file handle, under
// the file's read and edit locks, and never paints.  The window's commands
// and gestures call them and repaint after.
#pragma once

#include <cstdint>

#include "wedw/wed_edit.h"
#include "wedw/wed_wave.h"

// ---------------------------------------------------------------------------
// The edit protocol shared by the operations
// ---------------------------------------------------------------------------

// Which selection Undo is to restore after a successful edit.
enum wed_undo_from : int {
  WED_UNDO_FROM_CURRENT = 0,  // the current selection as it is after the edit
  WED_UNDO_FROM_SAVED = 1,    // the current selection as it was before it
  WED_UNDO_FROM_NONE = 2,     // no selection is recorded
};

// What one edit came to.
struct wed_edit_outcome {
  int status = 0;        // the work's result (1 done), 0 when a lock was refused
  bool locked = false;   // both locks were granted and the work ran
  bool changed = false;  // the file was changed (and kept: status 1)
};

// Runs work() as one edit: read lock, edit lock, the work, the edit lock
// released; on success with a change the undo selection (by `from`), the
// last-edit selection and, when last_cmd >= 0, the last command are
// recorded; a failed work that changed the file is taken back once with
// the file's undo, and nothing is recorded.  Locks are released on every
// path.  after(ok) runs after the records, under the read lock.
class wed_edit_scope {
 public:
  wed_edit_scope(wed_db_id db_id, sca_handle scf_handle, int from);
  ~wed_edit_scope();
  wed_edit_scope(const wed_edit_scope&) = delete;
  wed_edit_scope& operator=(const wed_edit_scope&) = delete;

  // Both locks held: the work may run.
  bool open() const { return edit_; }
  // Releases the edit lock; keeps or takes back the change by status, and
  // records the selections and last_cmd (when >= 0) on a kept change.
  wed_edit_outcome finish(int status, int last_cmd);
  // The selection saved before the edit (WED_UNDO_FROM_SAVED), or null.
  wed_sel_id saved() const { return saved_; }

 private:
  wed_db_id db_;
  sca_handle h_;
  int from_;
  bool read_ = false;
  bool edit_ = false;
  wed_sel_id saved_ = nullptr;
};

// Whether the latest edit scope kept a change of the file: the commands
// record their last command only then (a busy file, a failed primitive or
// an edit that found nothing to change leave it, so that Undo still takes
// back the edit before).
bool wed_o_cmd_changed();

template <class Work>
wed_edit_outcome wed_o_cmd_edit(wed_db_id db_id, sca_handle scf_handle, int from, int last_cmd, Work work) {
  wed_edit_scope scope(db_id, scf_handle, from);
  if (!scope.open()) return {};
  return scope.finish(work(), last_cmd);
}

// The tables shown read again from the file (rebuilt from its channels and
// groups when it stores none), after its undo or redo.
void wed_o_cmd_reload_tables(wed_db_id db_id, sca_handle scf_handle);

// ---------------------------------------------------------------------------
// Waveform edits (wedo_edit.cpp)
// ---------------------------------------------------------------------------

int wed_o_cmd_insert_waveform_segment(wed_db_id db_id, sca_handle scf_handle, std::int16_t level, int overwrite);
int wed_o_cmd_insert_machine_segment(wed_db_id db_id, sca_handle scf_handle, const char* state, int overwrite);
int wed_o_cmd_ins_ovr_group_segment(wed_db_id db_id, sca_handle scf_handle, const std::int16_t* levels,
                                    int overwrite);
int wed_o_cmd_invert_waveform_segment(wed_db_id db_id, sca_handle scf_handle);
int wed_o_cmd_align_selection_to_grid(wed_db_id db_id, sca_handle scf_handle, int* done);
int wed_o_cmd_grow_shrink_selection(wed_db_id db_id, sca_handle scf_handle, const sca_time* new_start,
                                    const sca_time* new_end);
int wed_o_cmd_count_value(wed_db_id db_id, std::uint16_t id, sca_handle scf_handle, const sca_time* start,
                          const sca_time* end, std::uint16_t count, const std::int16_t* start_value, int gray,
                          std::int16_t increment, const sca_time* period, int overwrite);
int wed_o_cmd_undo(wed_db_id db_id, sca_handle scf_handle);
// bitmap: the selection's picture (the clipboard takes it) or null.
int wed_o_cmd_copy(wed_db_id db_id, sca_handle scf_handle, HBITMAP bitmap);
int wed_o_cmd_paste(wed_db_id db_id, sca_handle scf_handle, sca_time* view_end, int* at_anchor, int* paste_kind);
int wed_o_cmd_repeat(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, scf_info clp_info, sca_time* view_end,
                     int* at_anchor, int count);
int wed_o_cmd_delete(wed_db_id db_id, sca_handle scf_handle, int* waves, int* signals, int* markers, int* texts);
int wed_o_cmd_cut(wed_db_id db_id, sca_handle scf_handle, HBITMAP bitmap, int* waves, int* signals, int* markers,
                  int* texts);
// The level, state or value text as a value of the state-machine node's
// alias table (renamed to the entered spelling, or created): 1 and *value.
int wed_o_cmd_machine_value(wed_db_id db_id, sca_handle scf_handle, const char* state, std::int16_t* value);

// ---------------------------------------------------------------------------
// Node, group and row edits and the overwrite gestures (wedo_node.cpp)
// ---------------------------------------------------------------------------

int wed_o_cmd_enter_group_from_multi_types(wed_db_id db_id, sca_handle scf_handle, scf_group_info* group,
                                           std::uint16_t* new_id);
int wed_o_cmd_enter_multi_group(wed_db_id db_id, sca_handle scf_handle, scf_group_info* group,
                                std::uint16_t* new_id, const char* name, int radix);
int wed_o_cmd_edit_group_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t group_id,
                              scf_group_info* group, int radix, int* radix_changed, int* name_changed,
                              const char* new_name);
int wed_o_cmd_ovrt_wave_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const sca_time* start);
int wed_o_cmd_ovrt_wave_cont(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const sca_time* start,
                             const sca_time* current);
int wed_o_cmd_ovrt_wave_end(wed_db_id db_id, sca_handle scf_handle, const sca_time* start, const sca_time* end);
int wed_o_cmd_ovrt_mach_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const sca_time* start,
                              int x_flag);
int wed_o_cmd_ovrt_mach_cont(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const sca_time* start,
                             const sca_time* current);
int wed_o_cmd_ovrt_mach_end(wed_db_id db_id, sca_handle scf_handle, const sca_time* start, const sca_time* end,
                            const char* state);
int wed_o_cmd_ovrt_group_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                               const sca_time* start, int x_flag, scf_group_info* group);
int wed_o_cmd_ovrt_group_cont(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                              const sca_time* start, const sca_time* current);
int wed_o_cmd_ovrt_group_end(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, const sca_time* start,
                             const sca_time* end, const std::int16_t* levels);
int wed_o_cmd_drag_node_handle_end(wed_db_id db_id, sca_handle scf_handle, int start_row, int row_count, int below);

int wed_o_cmd_edit_node_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t node_id,
                             const scf_node_info* old_record, const scf_node_info* new_record,
                             const char* level_text, int* changed, int* overwritten, int* name_changed);
int wed_o_cmd_edit_sel_multi_or_group(wed_db_id db_id, sca_handle scf_handle, const scf_node_info* new_record,
                                      const scf_node_info* old_record, const char* level_text);
int wed_o_cmd_create_new_node(wed_db_id db_id, sca_handle scf_handle, int row, const scf_node_info* record,
                              const char* level_text);
// The name of a node or state-machine row (kind 1) or of a group row (kind 2).
int wed_o_cmd_text_node_begin(wed_db_id db_id, sca_handle scf_handle, int row, char* name, int* kind);
int wed_o_cmd_text_node_end(wed_db_id db_id, sca_handle scf_handle, int row, const char* new_name, int report);
int wed_o_cmd_sort_selected_names(wed_db_id db_id, sca_handle scf_handle, int ascending);
int wed_o_cmd_sort_all_names(wed_db_id db_id, sca_handle scf_handle, int ascending);
int wed_o_cmd_create_separator(wed_db_id db_id, sca_handle scf_handle, const sca_time* time);
int wed_o_cmd_text_warea_begin(wed_db_id db_id, sca_handle scf_handle, int row, const sca_time* time,
                               std::uint16_t* line, char* text, int size);
int wed_o_cmd_text_warea_end(wed_db_id db_id, sca_handle scf_handle, int row, const char* text,
                             const sca_time* time);
int wed_o_cmd_warea_begin_txt_on_txt(wed_db_id db_id, sca_handle scf_handle, int row, const sca_time* time,
                                     std::uint16_t line, char* text, int size, int text_present);
int wed_o_cmd_find_text(HWND window);
void wed_o_cmd_select_find_text(HWND window);

// The overwrite gesture's shared group record (wedc_ovrt.cpp): its member
// block is allocated by the group start and freed by the group end.
int wed_c_ovrt_alloc_group_info();
void wed_c_ovrt_free_group_info();
