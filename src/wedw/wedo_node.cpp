// The row edits of a document: its end time, new groups from selected
// rows, group names and radixes, the ends of the overwrite-by-drag
// gestures and the rows moved or copied by their handles.  They follow the
// edit scope of wedo_edit.cpp and never paint.

#include <algorithm>
#include <cstring>
#include <vector>

#include "genlib/ge_sort.h"

#include "wedw/wed_ocmd.h"
#include "wedw/wedc_internal.h"

namespace {

// Edits the rows, names, groups, markers and comments of a document and brings the selection and
// the stored display tables into line with each change. A command runs its primitive in an edit
// scope, saves the tables in that same scope if rows moved, and so has both taken back together on
// failure. Drag gestures are split: a start that answers 1 keeps a read lock, and the matching end
// must be called once to release it. Text editing works in begin and end pairs too, but holds no
// lock in between. The find commands at the end turn the last match into a selection.
constexpr const char* kUnit = "wedo_node";

// The tables shown, saved into the file under the caller's edit lock.
int save_tables(wed_db_id db, sca_handle h) {
  // Callers return 0 from their edit when this fails. The scope then undoes the row change as
  // well, and the file does not keep rows that its stored tables fail to show.
  return wed_b_dsp_save_dsp(db, h) && wed_b_env_save_env(db, h) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// End time
// ---------------------------------------------------------------------------

int wed_o_cmd_end_time(wed_db_id db_id, sca_handle scf_handle, const sca_time* time) {
  // Recorded as command 1, the number by which wed_o_cmd_undo knows that it must read the
  // document's time range from the file again.
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, 1, [&] {
    return sca_set_channel_end_time(scf_handle, *time) == SCA_OK ? 1 : 0;
  });
  if (!r.locked || r.status != 1) return 0;
  if (wed_b_sel_is_wave(db_id, scf_handle)) {
    sca_time end = 0;
    wed_b_sel_get_wave_end(db_id, scf_handle, &end);
    // A selection may not reach past the new end. With 200 to 900 selected and a new end of 600,
    // each selected waveform and the area end at 600. A selection of 200 to 500 is left alone.
    if (*time < end) {
      for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db_id, scf_handle); w != nullptr;
           w = wed_b_sel_get_next_waveform(db_id, scf_handle, w))
        w->end_time = *time;
      wed_b_sel_set_warea_end_time(db_id, scf_handle, *time);
    }
  }
  // The document's own copy of the end changes only after the file accepted the new time, so a
  // refused or busy edit leaves the two equal.
  wed_b_inst_set_end_time(db_id, *time);
  return 1;
}

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

namespace {

// Creates the group of the record and shows it in place of the selected
// rows (under the caller's edit lock): 1 and *new_id, 0 after error 22
// when the name is taken.
int create_group_row(wed_db_id db, sca_handle h, scf_group_info* group, std::uint16_t* new_id) {
  const sca_error_code rc = sca_create_group(h, group, new_id);
  if (rc == SCA_GROUP_EXISTS) {
    wed_u_err_ask_user(WED_ERR_BAD_GROUP_NAME, group->name);
    return 0;
  }
  // Other errors are turned into a program status. Both callers compare the result with 1, so any
  // other value ends their edit as failed.
  if (rc != SCA_OK) return wed_u_gen_sca_to_wed_status(rc, db);
  // If the row cannot be shown or the tables cannot be saved, the group has already been created
  // in the file. The failing answer makes the scope remove it again.
  if (!wed_b_dsp_add_group_to_display(db, h, *new_id, WED_GROUP_ITEM)) return 0;
  return save_tables(db, h);
}

}  // namespace

int wed_o_cmd_enter_group_from_multi_types(wed_db_id db_id, sca_handle scf_handle, scf_group_info* group,
                                           std::uint16_t* new_id) {
  // The selected rows are replaced by the group's row during the edit, so the scope keeps a copy
  // of the selection from before for Undo.
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_SAVED, 16,
                                            [&] { return create_group_row(db_id, scf_handle, group, new_id); });
  return r.locked && r.status == 1 ? 1 : 0;
}

int wed_o_cmd_enter_multi_group(wed_db_id db_id, sca_handle scf_handle, scf_group_info* group,
                                std::uint16_t* new_id, const char* name, int radix) {
  group->display = radix;
  // strncpy leaves no terminator when the name fills the buffer, so the last byte is set by hand.
  // A name that is too long is cut to the buffer size less one.
  std::strncpy(group->name, name, sizeof group->name - 1);
  group->name[sizeof group->name - 1] = '\0';
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_SAVED, 16, [&] {
    if (create_group_row(db_id, scf_handle, group, new_id) != 1) return 0;
    // Done inside the edit, so that the selection is already rebuilt when finish records the last
    // edit.
    wed_b_sel_set_objects(db_id, scf_handle);
    return 1;
  });
  return r.locked && r.status == 1 ? 1 : 0;
}

// Changes a group's name, radix or both, and reports through the two flags which of them changed.
// A file that cannot be opened for editing gives 0 here, while wed_o_cmd_edit_node_info gives 1 in
// that case.
int wed_o_cmd_edit_group_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t group_id,
                              scf_group_info* group, int radix, int* radix_changed, int* name_changed,
                              const char* new_name) {
  *radix_changed = *name_changed = 0;
  wed_edit_scope scope(db_id, scf_handle, WED_UNDO_FROM_CURRENT);
  if (!scope.open()) return 0;
  const int ok = wed_b_ent_change_group_info(db_id, scf_handle, row, group_id, group, radix, radix_changed,
                                             name_changed, new_name);
  return scope.finish(ok, -1).status;
}

// ---------------------------------------------------------------------------
// Overwrite by drag: the start takes the read lock the end releases
// ---------------------------------------------------------------------------

int wed_o_cmd_ovrt_wave_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const sca_time* start) {
  // The read lock taken here outlives the call if the answer is 1. If the gesture cannot begin,
  // the lock is released at once and the end function must not be called.
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  if (wed_b_inst_ovrt_wave_start(db_id, scf_handle, node_id, *start) == 1) return 1;
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return 0;
}

int wed_o_cmd_ovrt_wave_cont(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const sca_time* start,
                             const sca_time* current) {
  return wed_b_inst_ovrt_wave_cont(db_id, scf_handle, node_id, *start, *current);
}

int wed_o_cmd_ovrt_wave_end(wed_db_id db_id, sca_handle scf_handle, const sca_time* start, const sca_time* end) {
  // The row comes from the active selection and not from a parameter, so the active selection must
  // still name the dragged row when the drag ends.
  const int row = wed_b_asel_get_start_row(db_id);
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, 7, [&] {
    if (wed_b_inst_ovrt_wave_end(db_id, scf_handle, id, *start, *end) != 1) return 0;
    wed_b_sel_set_objects(db_id, scf_handle);
    return 1;
  });
  // Releases the lock from wed_o_cmd_ovrt_wave_start. It is reached whether the edit succeeded,
  // failed or found the file busy, so the gesture does not leave the file locked.
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return r.locked ? r.status : 0;
}

// Sets the levels shown left and right of the dragged stretch. For an X overwrite both are X and
// the node is not looked at. The answers of 1 keep the read lock for wed_o_cmd_ovrt_mach_end.
int wed_o_cmd_ovrt_mach_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const sca_time*,
                              int x_flag) {
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  if (x_flag) {
    wed_b_inst_set_ovrt_left_level(db_id, WED_LEVEL_X);
    wed_b_inst_set_ovrt_right_level(db_id, WED_LEVEL_X);
    return 1;
  }
  if (wed_b_inst_set_ovrt_start_level(db_id, scf_handle, node_id) == 1) return 1;
  // At the document's start there is no level before: both sides are the
  // level at the start.
  sca_time start = 0, doc_start = 0;
  wed_b_asel_get_start_time(db_id, &start);
  wed_b_inst_get_start_time(db_id, &doc_start);
  std::int16_t level = 0;
  // The fallback is limited to a drag that begins exactly at the document's start. Elsewhere a
  // missing start level is a failure, and the lock is released below.
  if (start == doc_start && wed_b_node_get_level_at_time(db_id, scf_handle, node_id, start, &level)) {
    wed_b_inst_set_ovrt_left_level(db_id, level);
    wed_b_inst_set_ovrt_right_level(db_id, level);
    return 1;
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return 0;
}

int wed_o_cmd_ovrt_mach_cont(wed_db_id, sca_handle, std::uint16_t, const sca_time*, const sca_time*) { return 1; }

// Replaces the dragged stretch of a machine row by one transition to the given state. The row is
// that of the first selected waveform, so a selection must exist.
int wed_o_cmd_ovrt_mach_end(wed_db_id db_id, sca_handle scf_handle, const sca_time* start, const sca_time* end,
                            const char* state) {
  wed_sel_wave* w = wed_b_sel_get_first_waveform(db_id, scf_handle);
  // Refusing the gesture still has to give back the read lock of its start.
  if (w == nullptr || state == nullptr || state[0] == '\0') {
    wed_end_request_read_scf(db_id, scf_handle, 0);
    return 0;
  }
  const std::uint16_t id = wed_b_sel_get_wave_id(db_id, scf_handle, w);
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, 7, [&] {
    std::int16_t value = -1;
    // An empty or backward drag is refused before the file is touched, so the scope finds nothing
    // to take back.
    if (*end <= *start) return 0;
    // The old transitions go first to make room for the new one. If the state name or the insert
    // fails after this, the 0 returned makes the scope restore them.
    if (sca_delete_transitions(scf_handle, id, *start, *end) != SCA_OK) return 0;
    if (!wed_o_cmd_machine_value(db_id, scf_handle, state, &value)) return 0;
    scf_transition t{};
    // One transition fills the gap exactly: for a drag from 300 to 500 it is inserted at 300 with
    // a duration of 200.
    t.set_duration(*end - *start);
    t.level = value;
    return sca_insert_transitions(scf_handle, &t, 1, id, *start) == SCA_OK ? 1 : 0;
  });
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return r.locked ? r.status : 0;
}

// Holds two things for the length of the drag, the read lock and the group working memory. Both
// are kept on an answer of 1 and both are given back on 0. For an X overwrite *group is not filled
// in.
int wed_o_cmd_ovrt_group_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                               const sca_time*, int x_flag, scf_group_info* group) {
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  if (!wed_c_ovrt_alloc_group_info()) {
    wed_end_request_read_scf(db_id, scf_handle, 0);
    return 0;
  }
  if (x_flag) {
    wed_b_inst_set_ovrt_left_level(db_id, WED_LEVEL_X);
    wed_b_inst_set_ovrt_right_level(db_id, WED_LEVEL_X);
    return 1;
  }
  wed_b_inst_start_at_group_section(db_id, scf_handle, group_id);
  int found = 0;
  // group->members must point to room for WED_MAX_GROUP_MEMBERS ids, since that is the limit
  // passed on. A missing group record or member array counts as a failed start.
  if (group != nullptr && group->members != nullptr &&
      sca_get_group_info(scf_handle, group_id, WED_MAX_GROUP_MEMBERS, group, &found) == SCA_OK && found)
    return 1;
  wed_c_ovrt_free_group_info();
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return 0;
}

int wed_o_cmd_ovrt_group_cont(wed_db_id, sca_handle, std::uint16_t, const sca_time*, const sca_time*) { return 1; }

int wed_o_cmd_ovrt_group_end(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, const sca_time* start,
                             const sca_time* end, const std::int16_t* levels) {
  wed_edit_scope scope(db_id, scf_handle, WED_UNDO_FROM_CURRENT);
  int status = 0;
  // If the file cannot be edited, status stays 0 and control goes on to the releases below.
  // Returning early would leave the drag's memory and lock behind.
  if (scope.open()) {
    status = wed_b_grp_change_level(db_id, scf_handle, group_id, levels, *start, *end, 1);
    // Run before finish, so that the selection is in place when the last edit is recorded.
    wed_b_sel_set_objects(db_id, scf_handle);
    status = scope.finish(status, 7).status;
  }
  // The read lock of the start goes after the scope's own.
  wed_c_ovrt_free_group_info();
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return status;
}

// ---------------------------------------------------------------------------
// Rows moved or copied by their handles
// ---------------------------------------------------------------------------

int wed_o_cmd_drag_node_handle_end(wed_db_id db_id, sca_handle scf_handle, int, int row_count, int below) {
  // The flag decides two things: whether the selected rows are first removed (a move) or kept (a
  // copy), and whether command 9 or 4 is recorded.
  const int copy = wed_b_asel_get_copy_flag(db_id);
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_SAVED, copy ? 4 : 9, [&] {
    int target = wed_b_asel_get_end_row(db_id);
    // Removing rows can shift the place where they are to be dropped, so the target goes in by
    // address and its value after the call is used from here on.
    if (!copy && !wed_b_dsp_delete_selected_rows(db_id, scf_handle, &target)) return 0;
    if (below) ++target;
    wed_b_asel_set_start_row(db_id, target);
    // The active selection now spans the dropped rows. With target 5, `below` set and 3 rows, it
    // runs from 6 to 8.
    wed_b_asel_set_end_row(db_id, target + row_count - 1);
    // The rows to add are taken from the selection, so the selection must not be cleared before
    // this call. It is rebuilt afterwards from the rows set in the active selection.
    if (wed_b_ent_add_sel_signals_at_row(db_id, scf_handle, target) != 1) return 0;
    if (save_tables(db_id, scf_handle) != 1) return 0;
    wed_b_sel_clear_selection(db_id);
    wed_b_sel_set_objects(db_id, scf_handle);
    return 1;
  });
  return r.locked ? r.status : 0;
}

// ---------------------------------------------------------------------------
// Node records
// ---------------------------------------------------------------------------

int wed_o_cmd_edit_node_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t node_id,
                             const scf_node_info* old_record, const scf_node_info* new_record,
                             const char* level_text, int* changed, int* overwritten, int* name_changed) {
  *changed = *overwritten = *name_changed = 0;
  // A busy file gives 1, like the segment edits. The three flags were zeroed first, so they then
  // still say that nothing changed.
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, -1, [&] {
    return wed_b_ent_change_node_info(db_id, scf_handle, row, node_id, *old_record, *new_record, level_text,
                                      overwritten, changed, name_changed);
  });
  return r.locked ? r.status : 1;
}

int wed_o_cmd_edit_sel_multi_or_group(wed_db_id db_id, sca_handle scf_handle, const scf_node_info* new_record,
                                      const scf_node_info* old_record, const char* level_text) {
  // The changes go into the file without an undo selection or a last edit. The callback answers 1,
  // so the scope keeps whatever was changed.
  wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_NONE, -1, [&] {
    wed_b_ent_change_sel_multi_or_group(db_id, scf_handle, *old_record, *new_record, level_text);
    return 1;
  });
  return 1;
}

int wed_o_cmd_create_new_node(wed_db_id db_id, sca_handle scf_handle, int row, const scf_node_info* record,
                              const char* level_text) {
  wed_edit_scope scope(db_id, scf_handle, WED_UNDO_FROM_CURRENT);
  if (!scope.open()) return 0;
  const int ok = wed_b_ent_create_new_node(db_id, scf_handle, row, *record, level_text);
  const int status = scope.finish(ok, -1).status;
  // The flag belongs to the scope just finished, so it is read before another one can open. After
  // a failed creation, or one that changed nothing, the selection stays.
  if (wed_o_cmd_changed()) wed_b_sel_clear_selection(db_id);
  return status;
}

// ---------------------------------------------------------------------------
// Names edited in place
// ---------------------------------------------------------------------------

int wed_o_cmd_text_node_begin(wed_db_id db_id, sca_handle scf_handle, int row, char* name, int* kind) {
  // Fetches the name to be edited and says what it names: *kind is 1 for a node or machine row and
  // 2 for a group. Other rows give 0, with name and *kind untouched. The caller's buffer must hold
  // a full name from the record.
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  int ok = 0;
  if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM) {
    scf_node_info node{};
    if (sca_get_node_info(scf_handle, id, &node) == SCA_OK) {
      std::strcpy(name, node.name);
      *kind = 1;
      ok = 1;
    }
  } else if (type == WED_GROUP_ITEM) {
    // Only the name is wanted, but the call also fills in the member ids, so the record needs an
    // array as large as the limit passed with it.
    std::vector<std::uint16_t> ids(WED_MAX_GROUP_MEMBERS, 0);
    scf_group_info group{};
    group.members = ids.data();
    int found = 0;
    if (sca_get_group_info(scf_handle, id, WED_MAX_GROUP_MEMBERS, &group, &found) == SCA_OK && found) {
      std::strcpy(name, group.name);
      *kind = 2;
      ok = 1;
    }
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return ok;
}

// Checks the new name and then renames through the same edits the dialogs' data would take. `row`
// must still be the row given to wed_o_cmd_text_node_begin, as its type and id are looked up
// afresh.
int wed_o_cmd_text_node_end(wed_db_id db_id, sca_handle scf_handle, int row, const char* new_name, int report) {
  // The read lock spans the lookup, the name check and the edit. The edit's scope asks for its own
  // locks inside it and releases them before this one goes.
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  int ok = 0;
  if (type == WED_GROUP_ITEM) {
    std::vector<std::uint16_t> ids(WED_MAX_GROUP_MEMBERS, 0);
    scf_group_info group{};
    group.members = ids.data();
    int found = 0;
    if (sca_get_group_info(scf_handle, id, WED_MAX_GROUP_MEMBERS, &group, &found) == SCA_OK && found &&
        wed_b_grp_is_valid_group_name(db_id, scf_handle, new_name, group.iob_type, group.member_count, id, 0,
                                      report)) {
      int radix_changed = 0, name_changed = 0;
      // The group's present radix is passed as the new one, so the name is the only thing that can
      // differ.
      ok = wed_o_cmd_edit_group_info(db_id, scf_handle, row, id, &group, group.display, &radix_changed,
                                     &name_changed, new_name);
    }
  } else if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM) {
    scf_node_info node{};
    if (sca_get_node_info(scf_handle, id, &node) == SCA_OK &&
        wed_b_node_is_valid_node_name(db_id, scf_handle, new_name, node.iob_type, type, id, 0, report, 0)) {
      // The edit compares an old record with a new one. Starting from a full copy and replacing
      // the name alone keeps the other fields of the node equal.
      scf_node_info renamed = node;
      std::strncpy(renamed.name, new_name, sizeof renamed.name - 1);
      renamed.name[sizeof renamed.name - 1] = '\0';
      int changed = 0, overwritten = 0, name_changed = 0;
      ok = wed_o_cmd_edit_node_info(db_id, scf_handle, row, id, &node, &renamed, "", &changed, &overwritten,
                                    &name_changed);
    }
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return ok;
}

// ---------------------------------------------------------------------------
// Sorting rows by name
// ---------------------------------------------------------------------------

namespace {

// The names of the rows to sort, the list freed with its entries.
struct name_list {
  char** names;
  int count = 0;
  // A size of 0 still asks for one entry, so a null pointer means that memory ran out and not that
  // there was nothing to sort.
  explicit name_list(int size)
      : names(static_cast<char**>(wed_u_mem_alloc(sizeof(char*) * static_cast<std::size_t>(std::max(size, 1))))) {}
  ~name_list() {
    // Frees `count` entries as well as the array, so whoever fills the list must keep count equal
    // to the number of names stored.
    if (names != nullptr) wed_b_sort_free_name_list(names, count);
  }
  // A copy would free the same names twice.
  name_list(const name_list&) = delete;
  name_list& operator=(const name_list&) = delete;
};

}  // namespace

// Sorts the selected signal rows among themselves by name, saves the tables, and selects the
// sorted rows again.
int wed_o_cmd_sort_selected_names(wed_db_id db_id, sca_handle scf_handle, int ascending) {
  wed_edit_scope scope(db_id, scf_handle, WED_UNDO_FROM_CURRENT);
  if (!scope.open()) return 0;
  name_list list(wed_b_sel_get_signal_count(db_id, scf_handle));
  // The scope is already open, so it is closed through finish with a failed status. Nothing has
  // changed at this point, and nothing is taken back.
  if (list.names == nullptr) return scope.finish(0, -1).status;
  int first = 0;
  // The first selected row is noted now, since the sort changes what the rows hold. It is where
  // the new selection will begin.
  if (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle)) first = s->row;
  int ok = wed_b_sort_make_sel_nodename_list(db_id, scf_handle, list.names, &list.count);
  if (ok && list.count > 0) {
    // The list is sorted the same way for both directions. `ascending` is applied only when the
    // rows are written back to the table.
    ge_lexsort(list.names, list.count);
    ok = wed_b_sort_update_sel_dsptab(db_id, scf_handle, list.names, list.count, ascending) &&
         save_tables(db_id, scf_handle);
  }
  const wed_edit_outcome r = scope.finish(ok ? 1 : 0, 37);
  if (r.status == 1 && r.changed) {
    wed_b_sel_clear_selection(db_id);
    wed_b_asel_set_obj_type(db_id, WED_OBJ_HANDLE);
    wed_b_asel_set_start_row(db_id, first);
    // The new selection covers list.count rows from the first one: with first 4 and 3 names, rows
    // 4 to 6.
    wed_b_asel_set_end_row(db_id, first + list.count - 1);
    wed_b_sel_set_objects(db_id, scf_handle);
  }
  return r.status;
}

int wed_o_cmd_sort_all_names(wed_db_id db_id, sca_handle scf_handle, int ascending) {
  wed_edit_scope scope(db_id, scf_handle, WED_UNDO_FROM_CURRENT);
  if (!scope.open()) return 0;
  // Room for one name per display row. The list function sets count to the number it stored.
  name_list list(wed_b_env_get_dsp_rows(db_id));
  if (list.names == nullptr) return scope.finish(0, -1).status;
  int ok = wed_b_sort_make_all_nodename_list(db_id, scf_handle, list.names, &list.count);
  if (ok && list.count > 0) {
    ge_lexsort(list.names, list.count);
    ok = wed_b_sort_update_all_dsptab(db_id, scf_handle, list.names, list.count, ascending) &&
         save_tables(db_id, scf_handle);
  }
  const wed_edit_outcome r = scope.finish(ok ? 1 : 0, 37);
  // The rows have moved, so a selection made by row would now point at other names. It is dropped,
  // not rebuilt as in the sort of selected names.
  if (r.status == 1 && r.changed) wed_b_sel_clear_selection(db_id);
  return r.status;
}

// ---------------------------------------------------------------------------
// Separators
// ---------------------------------------------------------------------------

int wed_o_cmd_create_separator(wed_db_id db_id, sca_handle scf_handle, const sca_time* time) {
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, 18, [&] {
    return sca_create_marker(scf_handle, SCA_MARKER_SEPARATOR, *time, 0) == SCA_OK ? 1 : 0;
  });
  if (!r.locked || r.status != 1) return 0;
  wed_b_sel_clear_selection(db_id);
  wed_b_asel_set_obj_type(db_id, WED_OBJ_SEPARATOR);
  // A separator is a point in time, so the interval that wed_b_sel_set_objects selects from has
  // the same start and end.
  wed_b_asel_set_start_time(db_id, *time);
  wed_b_asel_set_end_time(db_id, *time);
  wed_b_sel_set_objects(db_id, scf_handle);
  return 1;
}

// ---------------------------------------------------------------------------
// Comment rows
// ---------------------------------------------------------------------------

int wed_o_cmd_text_warea_begin(wed_db_id db_id, sca_handle scf_handle, int row, const sca_time* time,
                               std::uint16_t* line, char* text, int size) {
  // The size must be at least 1, because the terminator is written before anything else is known.
  if (!WED_MUST(text && size > 0, kUnit)) return 0;
  text[0] = '\0';
  *line = 0;
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  if (type == WED_TEXT_ITEM) {
    if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
    *line = wed_b_dsp_get_id(db_id, row);
    // A text row without a string at this time is no error: the text is empty, the answer is 1,
    // and *line tells the caller which line the row shows.
    if (sca_get_text_string(scf_handle, *line, *time, text, static_cast<std::size_t>(size)) != SCA_OK) text[0] = '\0';
    wed_end_request_read_scf(db_id, scf_handle, 0);
    return 1;
  }
  if (type != WED_NODE_ITEM && type != WED_MACHINE_ITEM && type != WED_GROUP_ITEM && type != WED_EMPTY_ITEM) return 0;
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_NONE, -1, [&] {
    // The row is placed with id 0, which marks a comment row without a text line.
    // wed_o_cmd_text_warea_end looks for that 0 to decide between creating a line and removing the
    // placeholder. *line stays 0 as well.
    if (!wed_b_dsp_place_row(db_id, row, 0, WED_TEXT_ITEM)) return 0;
    return save_tables(db_id, scf_handle);
  });
  return r.locked ? r.status : 0;
}

// Stores the edited comment. Empty text deletes the string at that time, and the row too if it was
// the last one. Other text creates the line, adds a string to it or changes the one already there.
int wed_o_cmd_text_warea_end(wed_db_id db_id, sca_handle scf_handle, int row, const char* text,
                             const sca_time* time) {
  if (wed_b_dsp_get_dsp_type(db_id, row) != WED_TEXT_ITEM) return 0;
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_NONE, -1, [&] {
    std::uint16_t line = wed_b_dsp_get_id(db_id, row);
    char old_text[WED_MAX_WAREA_TEXT_LENGTH + 1] = "";
    // A placeholder has no line to ask about, so the test of line comes first and keeps id 0 from
    // being looked up.
    const bool has_text = line != 0 && sca_get_text_string(scf_handle, line, *time, old_text, sizeof old_text) == SCA_OK;
    if (text[0] == '\0') {
      // A row placed for this comment and never given a text line: the
      // placeholder goes again.
      if (line == 0) {
        // The row number goes in through a copy, because the call takes it by address and `row`
        // itself is captured by reference.
        int r2 = row;
        wed_b_dsp_delete_row(db_id, scf_handle, &r2);
        return save_tables(db_id, scf_handle);
      }
      if (has_text && sca_delete_text_string(scf_handle, line, *time) != SCA_OK) return 0;
      sca_time doc_start = 0, next = 0;
      wed_b_inst_get_start_time(db_id, &doc_start);
      int found = 0;
      char probe[2];
      // Two questions are needed to learn whether the line still has a string: one for a string
      // exactly at the document's start and one for a string after it.
      const bool at_start = sca_get_text_string(scf_handle, line, doc_start, probe, sizeof probe) == SCA_OK;
      const bool later =
          sca_get_next_text_string(scf_handle, line, doc_start, &next, probe, sizeof probe, &found) == SCA_OK && found;
      // The row goes only with its last string. With strings at 0 and 500 in a document that
      // starts at 0, deleting the one at 500 leaves at_start true, and the row stays.
      if (!at_start && !later) {
        int r2 = row;
        wed_b_dsp_delete_row(db_id, scf_handle, &r2);
        return save_tables(db_id, scf_handle);
      }
      return 1;
    }
    if (line == 0) {
      if (sca_create_text_line(scf_handle, text, *time, &line) != SCA_OK) return 0;
      // The placeholder becomes a real comment row once it has the new line's id. The tables are
      // saved in the same edit, so the file does not keep a line that no row shows.
      wed_b_dsp_set_id(db_id, row, line);
      return save_tables(db_id, scf_handle);
    }
    if (!has_text) return sca_add_text_string(scf_handle, line, text, *time) == SCA_OK ? 1 : 0;
    return sca_change_text_string(scf_handle, line, text, *time) == SCA_OK ? 1 : 0;
  });
  return r.locked ? r.status : 0;
}

int wed_o_cmd_warea_begin_txt_on_txt(wed_db_id db_id, sca_handle scf_handle, int, const sca_time* time,
                                     std::uint16_t line, char* text, int size, int text_present) {
  if (!WED_MUST(text && size > 0, kUnit)) return 0;
  text[0] = '\0';
  // With no text at the place there is nothing to read. The empty string set above is the answer,
  // and no lock is asked for.
  if (!text_present) return 1;
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  const int ok = sca_get_text_string(scf_handle, line, *time, text, static_cast<std::size_t>(size)) == SCA_OK ? 1 : 0;
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return ok;
}

// ---------------------------------------------------------------------------
// Find
// ---------------------------------------------------------------------------

int wed_o_cmd_find_text(HWND window) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (db == WED_NULL_INST || h == WED_NULL_SCF || !wed_request_read_scf(db, h, 0)) return 0;
  const int found = wed_b_find_text(db, h, wed_c_inst_get_dsp_id(window));
  wed_end_request_read_scf(db, h, 0);
  // Set whether or not something was found. A missing document or a file that cannot be read
  // returns before this and keeps the former command.
  wed_b_inst_set_last_cmd(db, 32);
  return found;
}

// Selects what the last find reported. It fills in the active selection according to the type
// found and then has the real selection built from it.
void wed_o_cmd_select_find_text(HWND window) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (db == WED_NULL_INST || h == WED_NULL_SCF) return;
  const int type = wed_b_find_get_last_found_type(db);
  // A type outside 1 to 7 means there is no match to show, and the return comes before the
  // clearing, so the present selection survives.
  if (type < 1 || type > 7) return;
  wed_b_sel_clear_selection(db);
  sca_time s = 0, e = 0;
  wed_b_find_get_int_start(db, &s);
  wed_b_find_get_int_end(db, &e);
  if (type == 4) {
    char found[WED_NAME_SIZE] = "";
    wed_b_find_get_found_name(db, found, sizeof found);
    const int n = static_cast<int>(std::strlen(found));
    wed_b_asel_set_obj_type(db, WED_OBJ_TEXT_WAVE);
    wed_b_asel_set_name(db, found);
    wed_b_asel_set_start_char(db, 1);
    wed_b_asel_set_first_dsp_char(db, 1);
    // Characters count from 1 and the end is one past the last. A found name of three characters
    // is selected from 1 to 4.
    wed_b_asel_set_end_char(db, n + 1);
    wed_b_asel_set_last_dsp_char(db, n + 1);
    wed_b_asel_set_start_time(db, s);
    wed_b_asel_set_end_time(db, e);
  } else if (type == 5 || type == 6) {
    // Types 5 and 6 select the interval as a whole, so the start and end times are set but no
    // characters.
    wed_b_asel_set_obj_type(db, 6);
    wed_b_asel_set_start_time(db, s);
    wed_b_asel_set_end_time(db, e);
  } else {
    wed_b_asel_set_obj_type(db, WED_OBJ_NAME);
  }
  const int row = wed_b_find_get_last_found_row(db);
  // A match lies in a single row, so both ends of the row range are the same.
  wed_b_asel_set_start_row(db, row);
  wed_b_asel_set_end_row(db, row);
  // Must come last, because it builds the selection from the active-selection fields set above.
  wed_b_sel_set_objects(db, h);
}
