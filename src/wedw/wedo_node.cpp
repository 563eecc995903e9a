// The row edits of a document: its end time, new groups from selected
// rows, group names and radixes, the ends of the overwrite-by-drag
// gestures and the rows moved or copied by their handles.  They follow the
// edit scope of wedo_edit.cpp and never paint.

#include <cstring>

#include "wedw/wed_ocmd.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr const char* kUnit = "wedo_node";

// The tables shown, saved into the file under the caller's edit lock.
int save_tables(wed_db_id db, sca_handle h) {
  return wed_b_dsp_save_dsp(db, h) && wed_b_env_save_env(db, h) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// End time
// ---------------------------------------------------------------------------

int wed_o_cmd_end_time(wed_db_id db_id, sca_handle scf_handle, const sca_time* time) {
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, 1, [&] {
    return sca_set_channel_end_time(scf_handle, *time) == SCA_OK ? 1 : 0;
  });
  if (!r.locked || r.status != 1) return 0;
  if (wed_b_sel_is_wave(db_id, scf_handle)) {
    sca_time end = 0;
    wed_b_sel_get_wave_end(db_id, scf_handle, &end);
    if (*time < end) {
      for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db_id, scf_handle); w != nullptr;
           w = wed_b_sel_get_next_waveform(db_id, scf_handle, w))
        w->end_time = *time;
      wed_b_sel_set_warea_end_time(db_id, scf_handle, *time);
    }
  }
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
  if (rc != SCA_OK) return wed_u_gen_sca_to_wed_status(rc, db);
  if (!wed_b_dsp_add_group_to_display(db, h, *new_id, WED_GROUP_ITEM)) return 0;
  return save_tables(db, h);
}

}  // namespace

int wed_o_cmd_enter_group_from_multi_types(wed_db_id db_id, sca_handle scf_handle, scf_group_info* group,
                                           std::uint16_t* new_id) {
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_SAVED, 16,
                                            [&] { return create_group_row(db_id, scf_handle, group, new_id); });
  return r.locked && r.status == 1 ? 1 : 0;
}

int wed_o_cmd_enter_multi_group(wed_db_id db_id, sca_handle scf_handle, scf_group_info* group,
                                std::uint16_t* new_id, const char* name, int radix) {
  group->display = radix;
  std::strncpy(group->name, name, sizeof group->name - 1);
  group->name[sizeof group->name - 1] = '\0';
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_SAVED, 16, [&] {
    if (create_group_row(db_id, scf_handle, group, new_id) != 1) return 0;
    wed_b_sel_set_objects(db_id, scf_handle);
    return 1;
  });
  return r.locked && r.status == 1 ? 1 : 0;
}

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
  const int row = wed_b_asel_get_start_row(db_id);
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, 7, [&] {
    if (wed_b_inst_ovrt_wave_end(db_id, scf_handle, id, *start, *end) != 1) return 0;
    wed_b_sel_set_objects(db_id, scf_handle);
    return 1;
  });
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return r.locked ? r.status : 0;
}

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
  if (start == doc_start && wed_b_node_get_level_at_time(db_id, scf_handle, node_id, start, &level)) {
    wed_b_inst_set_ovrt_left_level(db_id, level);
    wed_b_inst_set_ovrt_right_level(db_id, level);
    return 1;
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return 0;
}

int wed_o_cmd_ovrt_mach_cont(wed_db_id, sca_handle, std::uint16_t, const sca_time*, const sca_time*) { return 1; }

int wed_o_cmd_ovrt_mach_end(wed_db_id db_id, sca_handle scf_handle, const sca_time* start, const sca_time* end,
                            const char* state) {
  wed_sel_wave* w = wed_b_sel_get_first_waveform(db_id, scf_handle);
  if (w == nullptr || state == nullptr || state[0] == '\0') {
    wed_end_request_read_scf(db_id, scf_handle, 0);
    return 0;
  }
  const std::uint16_t id = wed_b_sel_get_wave_id(db_id, scf_handle, w);
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, 7, [&] {
    std::int16_t value = -1;
    if (*end <= *start) return 0;
    if (sca_delete_transitions(scf_handle, id, *start, *end) != SCA_OK) return 0;
    if (!wed_o_cmd_machine_value(db_id, scf_handle, state, &value)) return 0;
    scf_transition t{};
    t.set_duration(*end - *start);
    t.level = value;
    return sca_insert_transitions(scf_handle, &t, 1, id, *start) == SCA_OK ? 1 : 0;
  });
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return r.locked ? r.status : 0;
}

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
  if (scope.open()) {
    status = wed_b_grp_change_level(db_id, scf_handle, group_id, levels, *start, *end, 1);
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
  const int copy = wed_b_asel_get_copy_flag(db_id);
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_SAVED, copy ? 4 : 9, [&] {
    int target = wed_b_asel_get_end_row(db_id);
    if (!copy && !wed_b_dsp_delete_selected_rows(db_id, scf_handle, &target)) return 0;
    if (below) ++target;
    wed_b_asel_set_start_row(db_id, target);
    wed_b_asel_set_end_row(db_id, target + row_count - 1);
    if (wed_b_ent_add_sel_signals_at_row(db_id, scf_handle, target) != 1) return 0;
    if (save_tables(db_id, scf_handle) != 1) return 0;
    wed_b_sel_clear_selection(db_id);
    wed_b_sel_set_objects(db_id, scf_handle);
    return 1;
  });
  return r.locked ? r.status : 0;
}
