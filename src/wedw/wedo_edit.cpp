// The waveform edits of the Edit menu: levels, state values and group
// values inserted or written over the selection, invert, align, grow or
// shrink, count patterns, Undo, Copy, Paste, Repeat, Delete and Cut.  Each
// runs through one edit scope: the locks are released on every path, the
// selections and the last command are recorded only when the file changed,
// and a failed edit takes back only what it changed itself.

#include <cstring>

#include "clpw/clp.h"
#include "mw/mw_windows.h"
#include "wedw/wed_ocmd.h"

namespace {

// Runs the menu commands against an open channel file and keeps the selection, the undo record and
// the clipboard in step with it. A segment command first works out its interval and counts
// matching rows, then hands a callback to an edit scope, which takes the read lock and after it
// the edit lock. The callback's answer becomes the scope's status: 1 keeps and records the change,
// another value takes it back. Delete, Cut, Paste and Repeat ask sca_ok_to_begin_edit instead and
// do their own selection copying and recording. The static last_changed carries the outcome of the
// latest scope to later callers.
constexpr const char* kUnit = "wedo_edit";

// The interval an operation works over: the selection's for waveform
// areas, the document's whole range for signal rows; ordered.
bool selection_interval(wed_db_id db, sca_handle h, sca_time* start, sca_time* end) {
  // With some other kind of selection (text, marker, node name) the answer is false and *start and
  // *end are left as they were, so a caller must not use them then.
  if (wed_b_sel_is_wave(db, h)) {
    wed_b_sel_get_wave_start(db, h, start);
    wed_b_sel_get_wave_end(db, h, end);
  } else if (wed_b_sel_is_signal(db, h)) {
    wed_b_inst_get_start_time(db, start);
    wed_b_inst_get_end_time(db, end);
  } else {
    return false;
  }
  // The stored ends may come in either order. Ends of 500 and 200 leave here as 200 and 500, so
  // the edit primitives below get start <= end.
  wed_u_gen_sort_start_end_time(start, end);
  return true;
}

// Calls item(type, id) for every selected waveform area, or for every
// selected signal row, stopping at the first that answers other than 1:
// that answer, else 1.  *seen counts the items accepted by `wanted`.
template <class Wanted, class Item>
int for_each_selected(wed_db_id db, sca_handle h, Wanted wanted, Item item, int* seen = nullptr) {
  // Whatever is not a waveform selection falls to the signal list, so the callers check the
  // selection kind first, most of them through selection_interval.
  if (wed_b_sel_is_wave(db, h)) {
    for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db, h); w != nullptr; w = wed_b_sel_get_next_waveform(db, h, w)) {
      const int type = wed_b_sel_get_wave_dsp_type(db, h, w);
      if (!wanted(type)) continue;
      if (seen != nullptr) ++*seen;
      // An answer other than 1 leaves the loop with the earlier items already edited. The callers
      // return it as the status of their scope, and finish then takes those earlier changes back
      // together.
      if (const int r = item(type, wed_b_sel_get_wave_id(db, h, w)); r != 1) return r;
    }
  } else {
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr; s = wed_b_sel_get_next_signal(db, h, s)) {
      const int type = wed_b_sel_get_signal_dsp_type(db, h, s);
      if (!wanted(type)) continue;
      if (seen != nullptr) ++*seen;
      if (const int r = item(type, wed_b_sel_get_signal_id(db, h, s)); r != 1) return r;
    }
  }
  return 1;
}

// How many selected items `wanted` accepts (nothing is changed).
template <class Wanted>
int count_selected(wed_db_id db, sca_handle h, Wanted wanted) {
  int seen = 0;
  // The callback answers 1 each time, so the walk is never cut short and `seen` covers the whole
  // selection.
  for_each_selected(db, h, wanted, [](int, std::uint16_t) { return 1; }, &seen);
  return seen;
}

bool is_type(int type, int wanted) { return type == wanted; }

// The edit of one kind of row over the selection's interval: nothing
// (result 1) without a selection or without a row of that kind; a busy
// file also gives 1 (the user has been told).
template <class Change>
int edit_selected_rows(wed_db_id db, sca_handle h, int item_type, Change change) {
  sca_time start = 0, end = 0;
  if (!selection_interval(db, h, &start, &end)) return 1;
  auto wanted = [item_type](int type) { return is_type(type, item_type); };
  // Counting before the edit keeps a command with no matching row from asking for the locks. With
  // three machine rows selected and WED_NODE_ITEM wanted, the count is 0 and the command ends here
  // with 1.
  if (count_selected(db, h, wanted) == 0) return 1;
  const wed_edit_outcome r = wed_o_cmd_edit(db, h, WED_UNDO_FROM_CURRENT, -1, [&] {
    return for_each_selected(db, h, wanted, [&](int, std::uint16_t id) { return change(id, start, end); });
  });
  return r.locked ? r.status : 1;
}

}  // namespace

// The tables shown, read again from the file after its undo or redo; a file
// that has no stored tables (they were first written by the edit just
// taken back) gets them rebuilt from its channels and groups, as loading does.
void wed_o_cmd_reload_tables(wed_db_id db_id, sca_handle scf_handle) {
  // The display tables are read only if the environment was read. A failure of either leads to the
  // rebuild, so the two are not left half from the file and half from before. The caller holds the
  // read lock.
  if (!wed_b_env_read_from_scf(db_id, scf_handle) || !wed_b_dsp_read_dsp_from_scf(db_id, scf_handle))
    wed_b_dsp_reset_dsp_from_scf(db_id, scf_handle);
}

// ---------------------------------------------------------------------------
// The edit scope
// ---------------------------------------------------------------------------

namespace {
// One flag for the whole program, not one per document or scope. Opening a scope clears it and a
// successful finish sets it, so it must be read before another scope is opened.
bool last_changed = false;
}  // namespace

bool wed_o_cmd_changed() { return last_changed; }

// Takes the locks in a fixed order, read before edit, and remembers in read_ and edit_ which were
// obtained. A constructor cannot report failure, so the users ask open() before they change
// anything.
wed_edit_scope::wed_edit_scope(wed_db_id db_id, sca_handle scf_handle, int from)
    : db_(db_id), h_(scf_handle), from_(from) {
  last_changed = false;
  if (!WED_MUST(db_ != WED_NULL_INST && h_ != WED_NULL_SCF, kUnit)) return;
  read_ = wed_request_read_scf(db_, h_, 0) != 0;
  if (!read_) return;
  // The copy has to be made before the edit runs, because the edit may change or rebuild the
  // selection that Undo is to bring back. If no instance can be created, the edit still goes on
  // and finish records the current selection instead.
  if (from_ == WED_UNDO_FROM_SAVED) {
    saved_ = wed_b_sel_create_inst();
    if (saved_ != nullptr) wed_b_sel_copy_sel_list(wed_b_sel_get_sel_id(db_, h_), saved_);
  }
  edit_ = wed_request_edit_scf(db_, h_, 0) != 0;
}

// Releases in the reverse order of taking. The edit lock is still held here only if finish was not
// called. In that case the session is just ended, with nothing taken back and nothing recorded, so
// an open scope should leave through finish.
wed_edit_scope::~wed_edit_scope() {
  if (edit_) wed_end_request_edit_scf(db_, h_, 0);
  if (saved_ != nullptr) {
    wed_b_sel_clear_sel_list(saved_);
    wed_b_sel_delete_inst(saved_);
  }
  if (read_) wed_end_request_read_scf(db_, h_, 0);
}

// Ends the edit and settles its fate: undone on a status other than 1, recorded on 1 if the file
// changed, and left unrecorded if it did not. The read lock stays until the destructor, so the
// tables can still be read again here.
wed_edit_outcome wed_edit_scope::finish(int status, int last_cmd) {
  wed_edit_outcome out;
  out.status = status;
  out.locked = edit_;
  if (!edit_) return out;
  const bool changed = sca_edit_session_changed(h_) != 0;
  wed_end_request_edit_scf(db_, h_, 0);
  // Cleared so that the destructor does not release the edit lock a second time. out.locked was
  // copied from it above for that reason.
  edit_ = false;
  if (status != 1) {
    // Take back what this edit changed, and only that; the tables shown
    // are read again from the file as it is now.
    if (changed && sca_undo_last_edit(h_) == SCA_OK) wed_o_cmd_reload_tables(db_, h_);
    return out;
  }
  out.changed = changed;
  last_changed = changed;
  // An edit that succeeded without changing anything records nothing, so Undo still belongs to the
  // edit before it.
  if (!changed) return out;
  // A WED_UNDO_FROM_SAVED scope whose copy could not be made falls to the second branch and
  // records the selection as it is now.
  if (from_ == WED_UNDO_FROM_SAVED && saved_ != nullptr)
    wed_b_sel_set_undo_with_selection(db_, h_, saved_);
  else if (from_ != WED_UNDO_FROM_NONE)
    wed_b_sel_set_undo(db_, h_);
  if (from_ != WED_UNDO_FROM_NONE) wed_b_sel_set_last_edit(db_, h_);
  // A negative number keeps the command recorded before. The number matters later: wed_o_cmd_undo
  // compares it with 1 to decide whether to refresh the document's time range.
  if (last_cmd >= 0) wed_b_inst_set_last_cmd(db_, last_cmd);
  return out;
}

// ---------------------------------------------------------------------------
// Levels, state values, group values, invert
// ---------------------------------------------------------------------------

int wed_o_cmd_insert_waveform_segment(wed_db_id db_id, sca_handle scf_handle, std::int16_t level, int overwrite) {
  if (!WED_MUST(level >= WED_LEVEL_0 && level <= WED_LEVEL_Z, kUnit)) return 0;
  return edit_selected_rows(db_id, scf_handle, WED_NODE_ITEM, [&](std::uint16_t id, sca_time s, sca_time e) {
    return wed_b_node_change_level(db_id, scf_handle, id, s, e, level, overwrite);
  });
}

// Turns a state name into the value stored in transitions, creating the name if the file does not
// know it. It can rename or create an alias, so it is called inside an edit. *value is written
// only when the answer is 1.
int wed_o_cmd_machine_value(wed_db_id db_id, sca_handle scf_handle, const char* state, std::int16_t* value) {
  std::int16_t found = -1;
  if (wed_b_node_string_to_value(db_id, scf_handle, state, &found) && found >= 0) {
    // Values below SCA_FIRST_STATE_VALUE are returned without looking at an alias. From there up,
    // the stored alias is compared byte for byte with the given text. If they differ, the alias is
    // renamed to that text and the value stays the same.
    if (found >= SCA_FIRST_STATE_VALUE) {
      char alias[WED_NAME_SIZE] = "";
      if (!WED_MUST(SCA_OK == sca_alias_from_node_value(scf_handle, found, alias), kUnit)) return 0;
      if (std::strcmp(alias, state) != 0 && sca_rename_node_value_alias(scf_handle, alias, state) != SCA_OK)
        return 0;
    }
    *value = found;
    return 1;
  }
  std::int32_t created = -1;
  if (sca_create_node_value_alias(scf_handle, state, &created) != SCA_OK) return 0;
  *value = static_cast<std::int16_t>(created);
  return 1;
}

// Does not go through edit_selected_rows, because the name must be resolved once, inside the edit
// and before the first row is changed.
int wed_o_cmd_insert_machine_segment(wed_db_id db_id, sca_handle scf_handle, const char* state, int overwrite) {
  if (!WED_MUST(state != nullptr && state[0] != '\0', kUnit)) return 0;
  sca_time start = 0, end = 0;
  if (!selection_interval(db_id, scf_handle, &start, &end)) return 1;
  auto wanted = [](int type) { return type == WED_MACHINE_ITEM; };
  if (count_selected(db_id, scf_handle, wanted) == 0) return 1;
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, -1, [&] {
    std::int16_t value = -1;
    // A new or renamed alias is part of this same edit. If a row fails later, the alias is taken
    // back along with the rows.
    if (!wed_o_cmd_machine_value(db_id, scf_handle, state, &value)) return 0;
    return for_each_selected(db_id, scf_handle, wanted, [&](int, std::uint16_t id) {
      return wed_b_node_change_level(db_id, scf_handle, id, start, end, value, overwrite);
    });
  });
  return r.locked ? r.status : 1;
}

int wed_o_cmd_ins_ovr_group_segment(wed_db_id db_id, sca_handle scf_handle, const std::int16_t* levels,
                                    int overwrite) {
  if (!WED_MUST(levels != nullptr, kUnit)) return 0;
  // The same levels array is passed for each selected group, so it must stay valid until the edit
  // returns.
  return edit_selected_rows(db_id, scf_handle, WED_GROUP_ITEM, [&](std::uint16_t id, sca_time s, sca_time e) {
    return wed_b_grp_change_level(db_id, scf_handle, id, levels, s, e, overwrite);
  });
}

int wed_o_cmd_invert_waveform_segment(wed_db_id db_id, sca_handle scf_handle) {
  sca_time start = 0, end = 0;
  if (!selection_interval(db_id, scf_handle, &start, &end)) return 1;
  // Machine rows are not wanted here, so in a mixed selection they are passed over without an
  // error, and a selection of machine rows alone ends with 1 and no edit.
  auto wanted = [](int type) { return type == WED_NODE_ITEM || type == WED_GROUP_ITEM; };
  if (count_selected(db_id, scf_handle, wanted) == 0) return 1;
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, -1, [&] {
    return for_each_selected(db_id, scf_handle, wanted, [&](int type, std::uint16_t id) {
      return type == WED_GROUP_ITEM ? wed_b_grp_invert(db_id, scf_handle, id, start, end)
                                    : wed_b_node_invert(db_id, scf_handle, id, start, end);
    });
  });
  return r.locked ? r.status : 1;
}

// ---------------------------------------------------------------------------
// Align, grow or shrink, count
// ---------------------------------------------------------------------------

int wed_o_cmd_align_selection_to_grid(wed_db_id db_id, sca_handle scf_handle, int* done) {
  *done = 0;
  sca_time start = 0, end = 0;
  const bool wave = wed_b_sel_is_wave(db_id, scf_handle) != 0;
  if (!selection_interval(db_id, scf_handle, &start, &end)) return 1;
  auto wanted = [](int type) { return type == WED_NODE_ITEM || type == WED_MACHINE_ITEM || type == WED_GROUP_ITEM; };
  if (count_selected(db_id, scf_handle, wanted) == 0) return 1;
  sca_time doc_start = 0, doc_end = 0;
  wed_b_inst_get_start_time(db_id, &doc_start);
  wed_b_inst_get_end_time(db_id, &doc_end);
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_CURRENT, -1, [&] {
    return for_each_selected(db_id, scf_handle, wanted, [&](int type, std::uint16_t id) {
      return type == WED_GROUP_ITEM ? wed_b_grp_align_to_grid(db_id, scf_handle, id, start, end)
                                    : wed_b_node_align_to_grid(db_id, scf_handle, id, start, end);
    });
  });
  if (!r.locked) return 1;
  // A selection that already lies on the grid gives status 1 without a change. *done then stays 0
  // and the command times keep their former values.
  if (r.status == 1 && r.changed) {
    *done = 1;
    // The range begins at the selection for a waveform area and at the document's start for signal
    // rows. In both cases it runs to the document's end, not to the end of the selection.
    wed_b_inst_set_cmd_start_time(db_id, wave ? start : doc_start);
    wed_b_inst_set_cmd_end_time(db_id, doc_end);
  }
  return r.status;
}

// Stretches or squeezes the selected waveform areas from their stored interval to the new one.
// Other kinds of selection give 1 with nothing done.
int wed_o_cmd_grow_shrink_selection(wed_db_id db_id, sca_handle scf_handle, const sca_time* new_start,
                                    const sca_time* new_end) {
  if (!wed_b_sel_is_wave(db_id, scf_handle)) return 1;
  // Work on copies, because snapping and sorting change both values and the caller's times are
  // const. An end dragged past the other, such as 700 and 300, becomes 300 and 700.
  sca_time ns = *new_start, ne = *new_end;
  if (wed_b_env_get_snap_grid(db_id)) {
    wed_b_util_snap_time_to_grid(db_id, &ns);
    wed_b_util_snap_time_to_grid(db_id, &ne);
  }
  wed_u_gen_sort_start_end_time(&ns, &ne);
  sca_time stored_start = 0, stored_end = 0;
  wed_b_sel_get_wave_start(db_id, scf_handle, &stored_start);
  wed_b_sel_get_wave_end(db_id, scf_handle, &stored_end);
  sca_time start = stored_start, end = stored_end;
  wed_u_gen_sort_start_end_time(&start, &end);
  auto wanted = [](int type) { return type == WED_NODE_ITEM || type == WED_MACHINE_ITEM || type == WED_GROUP_ITEM; };
  if (count_selected(db_id, scf_handle, wanted) == 0) return 1;
  // The command range takes in the old and the new interval. For a stored 200 to 500 and a new 300
  // to 800 it becomes 200 to 800.
  wed_b_inst_set_cmd_start_time(db_id, stored_start < ns ? stored_start : ns);
  wed_b_inst_set_cmd_end_time(db_id, stored_end > ne ? stored_end : ne);
  // The scope is used directly so that the selection can be moved between the edit and finish.
  // WED_UNDO_FROM_SAVED copies the selection here, while it still has the old interval, and Undo
  // gets that copy.
  wed_edit_scope scope(db_id, scf_handle, WED_UNDO_FROM_SAVED);
  if (!scope.open()) return 1;
  const int status = for_each_selected(db_id, scf_handle, wanted, [&](int type, std::uint16_t id) {
    return type == WED_GROUP_ITEM ? wed_b_grp_grow_shrink(db_id, scf_handle, id, start, end, ns, ne)
                                  : wed_b_node_grow_shrink(db_id, scf_handle, id, start, end, ns, ne);
  });
  if (status == 1) {
    // The selection follows the new interval before it is recorded.
    wed_b_sel_set_wave_start(db_id, scf_handle, ns);
    wed_b_sel_set_wave_end(db_id, scf_handle, ne);
    wed_b_sel_set_warea_start_time(db_id, scf_handle, ns);
    wed_b_sel_set_warea_end_time(db_id, scf_handle, ne);
  }
  return scope.finish(status, -1).status;
}

int wed_o_cmd_count_value(wed_db_id db_id, std::uint16_t id, sca_handle scf_handle, const sca_time* start,
                          const sca_time* end, std::uint16_t count, const std::int16_t* start_value, int gray,
                          std::int16_t increment, const sca_time* period, int overwrite) {
  // Works on the one row given by id, not on the selection. With WED_UNDO_FROM_NONE the change
  // stays in the file, but finish records neither an undo selection nor a last edit. The pointers
  // are dereferenced unchecked, so none may be null.
  const wed_edit_outcome r = wed_o_cmd_edit(db_id, scf_handle, WED_UNDO_FROM_NONE, -1, [&] {
    return wed_b_cnt_do_count_edit(db_id, scf_handle, id, *start, *end, count, start_value, gray, increment, *period,
                                   overwrite);
  });
  return r.locked ? r.status : 1;
}

// ---------------------------------------------------------------------------
// Undo
// ---------------------------------------------------------------------------

int wed_o_cmd_undo(wed_db_id db_id, sca_handle scf_handle) {
  // Undo is a toggle: with the flag set the last edit is made again, otherwise it is taken back.
  if (wed_b_inst_get_undo_flag(db_id))
    sca_redo_last_edit(scf_handle);
  else
    sca_undo_last_edit(scf_handle);
  if (wed_request_read_scf(db_id, scf_handle, 0)) {
    wed_o_cmd_reload_tables(db_id, scf_handle);
    // Command 1 is what wed_o_cmd_end_time records. The document keeps its own copy of the time
    // range, so it must follow the file: after an end moved from 1000 to 800 is undone,
    // info.end_time is 1000 again and is copied here.
    if (wed_b_inst_get_last_cmd(db_id) == 1) {
      scf_info info{};
      if (sca_get_scf_info(scf_handle, &info) == SCA_OK) {
        wed_b_inst_set_start_time(db_id, info.start_time);
        wed_b_inst_set_end_time(db_id, info.end_time);
      }
    }
    wed_end_request_read_scf(db_id, scf_handle, 0);
  }
  return wed_b_undo_edit(db_id, scf_handle);
}

// ---------------------------------------------------------------------------
// Copy, Delete, Cut
// ---------------------------------------------------------------------------

int wed_o_cmd_copy(wed_db_id db_id, sca_handle scf_handle, HBITMAP bitmap) {
  // This function takes over the bitmap: it is either handed to the clipboard or deleted below, so
  // the caller must not use it afterwards.
  const bool data = wed_b_sel_is_wave(db_id, scf_handle) || wed_b_sel_is_signal(db_id, scf_handle) ||
                    wed_b_sel_is_text(db_id, scf_handle);
  // The clipboard is emptied only when there is something to put there: a
  // node name alone (it is not written into the channel data) or a failed
  // copy leaves what the clipboard held.
  HGLOBAL block = data ? wed_b_cpy_create_scf(db_id, scf_handle) : nullptr;
  if (block == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    // A selection with nothing to copy counts as done (1), a failed copy as 0. Cut relies on the
    // difference to decide whether it may delete.
    return data ? 0 : 1;
  }
  clp_clear_clipboard(0);
  clp_cut_data(CLP_QLS_SCF, block);
  if (bitmap != nullptr) clp_cut_data(CLP_BITMAP, bitmap);
  wed_b_inst_set_last_cmd(db_id, 0);
  return 1;
}

// At most one of the four results becomes 1, since the branches exclude each other. With no
// matching selection all stay 0 and the answer is still 1, so a caller learns from them whether
// something was deleted.
int wed_o_cmd_delete(wed_db_id db_id, sca_handle scf_handle, int* waves, int* signals, int* markers, int* texts) {
  *waves = *signals = *markers = *texts = 0;
  if (wed_b_sel_is_nodename(db_id, scf_handle)) return 1;
  // A busy file: nothing changes and nothing is recorded.
  if (sca_ok_to_begin_edit(scf_handle) != SCA_OK) {
    wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(db_id));
    return 1;
  }
  wed_sel_id before = wed_b_sel_create_inst();
  if (before == nullptr) return 0;
  wed_b_sel_copy_sel_list(wed_b_sel_get_sel_id(db_id, scf_handle), before);
  int result = 1;
  if (wed_b_sel_is_wave(db_id, scf_handle)) {
    // The start time and row are read before the delete, while they still describe the selected
    // area. They become the anchor only if the delete succeeds.
    sca_time at = 0;
    wed_b_sel_get_warea_start_time(db_id, scf_handle, &at);
    const int row = wed_b_sel_get_warea_start_row(db_id, scf_handle);
    result = wed_b_del_waveform(db_id, scf_handle);
    if (result == 1) {
      *waves = 1;
      wed_b_inst_set_anchor_time(db_id, at);
      wed_b_inst_set_anchor_row(db_id, row);
    }
  } else if (wed_b_sel_is_signal(db_id, scf_handle)) {
    result = wed_b_del_signal(db_id, scf_handle);
    if (result == 1) *signals = 1;
  } else if (wed_b_sel_is_marker(db_id, scf_handle)) {
    result = wed_b_del_marker(db_id, scf_handle);
    if (result == 1) *markers = 1;
  } else if (wed_b_sel_is_text(db_id, scf_handle)) {
    result = wed_b_del_text(db_id, scf_handle);
    if (result == 1) *texts = 1;
  }
  // Selections are recorded only for a delete that was made.
  if (*waves || *signals || *markers || *texts) {
    wed_b_sel_set_undo_with_selection(db_id, scf_handle, before);
    wed_b_sel_clear_sel_list(wed_b_sel_get_last_edit_sel_id(db_id, scf_handle));
  }
  wed_b_sel_clear_sel_list(before);
  wed_b_sel_delete_inst(before);
  return result;
}

int wed_o_cmd_cut(wed_db_id db_id, sca_handle scf_handle, HBITMAP bitmap, int* waves, int* signals, int* markers,
                  int* texts) {
  *waves = *signals = *markers = *texts = 0;
  // The test comes before the copy, so a busy file leaves the clipboard alone. wed_o_cmd_copy is
  // not reached then, and the bitmap has to be deleted here.
  if (sca_ok_to_begin_edit(scf_handle) != SCA_OK) {
    wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(db_id));
    if (bitmap != nullptr) DeleteObject(bitmap);
    return 0;
  }
  const int copied = wed_o_cmd_copy(db_id, scf_handle, bitmap);
  // Deleting after a failed copy would lose the data, so the cut stops and the file is unchanged.
  if (copied != 1) return copied;
  return wed_o_cmd_delete(db_id, scf_handle, waves, signals, markers, texts);
}

// ---------------------------------------------------------------------------
// Paste and Repeat
// ---------------------------------------------------------------------------

namespace {

// After a paste or repeat that was made: the saved selection for Undo, the
// selection rebuilt from what the primitive left, the last edit recorded.
void record_paste(wed_db_id db, sca_handle h, wed_sel_id before, int rebuild) {
  // The order matters: the old selection is stored for Undo first, then the selection is rebuilt,
  // and only then is the last edit recorded, so that it refers to the rebuilt one.
  wed_b_sel_set_undo_with_selection(db, h, before);
  if (rebuild) {
    wed_b_sel_clear_selection(db);
    wed_b_sel_set_objects(db, h);
  }
  wed_b_sel_set_last_edit(db, h);
}

// A failed paste that had edited the file: its change taken back, the
// tables read again.
void take_back(wed_db_id db, sca_handle h) {
  wed_b_sel_clear_selection(db);
  // The session test guards the user's earlier edit: only a change made by this paste is undone.
  // Unlike finish, this runs without a read lock of its own, so one is taken for the tables.
  if (sca_edit_session_changed(h) && sca_undo_last_edit(h) == SCA_OK && wed_request_read_scf(db, h, 0)) {
    wed_o_cmd_reload_tables(db, h);
    wed_end_request_read_scf(db, h, 0);
  }
}

}  // namespace

int wed_o_cmd_paste(wed_db_id db_id, sca_handle scf_handle, sca_time* view_end, int* at_anchor, int* paste_kind) {
  // Cleared before the paste primitive runs, so that a set flag afterwards means this paste began
  // an edit.
  wed_b_inst_set_edit_started_flag(db_id, 0);
  *paste_kind = 0;
  const sca_handle clp = wed_b_inst_get_clp_scf_handle(db_id);
  if (clp == WED_NULL_SCF || (clp_check_clipboard_status() & CLP_QLS_SCF) == 0) return 0;
  HANDLE block = clp_try_retrieve_data(CLP_QLS_SCF);
  if (block == nullptr || sca_replace_scf_from_clp(clp, static_cast<HGLOBAL>(block)) != SCA_OK) return 0;
  if (sca_ok_to_begin_edit(scf_handle) != SCA_OK) {
    wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(db_id));
    return 0;
  }
  // The read lock on the clipboard file covers both the look at its contents and the paste itself.
  // The paths after it all pass through the sca_end_read below.
  if (sca_begin_read(clp) != SCA_OK) return 0;
  scf_info info{};
  int ok = 0;
  bool ran = false;
  wed_sel_id before = nullptr;
  // A clipboard file with neither nodes nor text lines leaves `ran` false, so nothing is recorded
  // or taken back and the answer is 0.
  if (sca_get_scf_info(clp, &info) == SCA_OK && (info.node_count > 0 || info.text_line_count > 0)) {
    before = wed_b_sel_create_inst();
    if (before != nullptr) {
      wed_b_sel_copy_sel_list(wed_b_sel_get_sel_id(db_id, scf_handle), before);
      ok = wed_b_pst_paste(db_id, scf_handle, clp, info, view_end, at_anchor, paste_kind);
      ran = true;
    }
  }
  sca_end_read(clp);
  // Kind 11 keeps the selection as the primitive left it. A failure is taken back only if the edit
  // had started; otherwise there is nothing of this paste in the file.
  if (ran && ok == 1) {
    record_paste(db_id, scf_handle, before, *paste_kind != 11);
  } else if (ran && wed_b_inst_get_edit_started_flag(db_id)) {
    take_back(db_id, scf_handle);
  }
  if (before != nullptr) {
    wed_b_sel_clear_sel_list(before);
    wed_b_sel_delete_inst(before);
  }
  return ran && ok == 1 ? 1 : 0;
}

int wed_o_cmd_repeat(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, scf_info clp_info, sca_time* view_end,
                     int* at_anchor, int count) {
  if (sca_ok_to_begin_edit(scf_handle) != SCA_OK) {
    wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(db_id));
    return 0;
  }
  wed_sel_id before = wed_b_sel_create_inst();
  if (before == nullptr) return 0;
  wed_b_sel_copy_sel_list(wed_b_sel_get_sel_id(db_id, scf_handle), before);
  wed_b_inst_set_edit_started_flag(db_id, 0);
  // Remembered so that sca_end_read is called only for a read that began.
  const bool locked = sca_begin_read(clp) == SCA_OK;
  const int ok = wed_b_pst_repeat_waveform(db_id, scf_handle, clp, clp_info, view_end, at_anchor, count);
  if (locked) sca_end_read(clp);
  if (ok == 1)
    record_paste(db_id, scf_handle, before, 1);
  else if (wed_b_inst_get_edit_started_flag(db_id))
    take_back(db_id, scf_handle);
  wed_b_sel_clear_sel_list(before);
  wed_b_sel_delete_inst(before);
  return ok == 1 ? 1 : 0;
}
