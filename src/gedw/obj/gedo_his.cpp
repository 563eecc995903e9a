// The edit history of the running command, the undo list of the last
// closed one, and the undo toggle.  A command never changes a record an
// undo needs: it records it, or duplicates it and hides one of the pair;
// undo swaps what is shown with what is hidden, a second undo swaps back.

#include <algorithm>
#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::object_of;
using gedo::saved_of;
using gedo::slot;

namespace {

// Records the running command made (copies and new records), so that a
// command that fails part-way can be taken back.  Forgotten when a command
// closes, is cancelled or is taken back.
std::vector<slot>& created() {
  static std::vector<slot> list;
  return list;
}

bool was_created(gio_record_type type, gio_record_id id) {
  return std::any_of(created().begin(), created().end(),
                     [&](const slot& s) { return s.type == type && s.id == id; });
}

gio_record_id new_entry() { return gio_rec_create(ged_db_id, GIO_HISTORY); }

// Deletes a hidden record of the undo list that nothing else keeps.
bool drop_if_unused(const slot& s) {
  if (s.id == 0 || !gio_rec_is_allocated(ged_db_id, s.type, s.id)) return false;
  if (gio_obj_get_visible_status(ged_db_id, s.type, s.id) != 1) return false;
  if (gio_obj_is_active(ged_db_id, s.type, s.id) != 0) return false;
  if (ged_editor == GED_GRAPHIC && gedo::is_owned_text(s.type)) {
    gio_record_type pt = 0;
    const gio_record_id parent = gio_rec_get_parent(ged_db_id, s.type, s.id, &pt);
    if (parent != 0 && gio_obj_is_active(ged_db_id, pt, parent) != 0) return false;
  }
  ged_o_obj_delete_record(s.type, s.id);
  return true;
}

void toggle(const slot& s, int command_type) {
  if (s.id == 0 || !gio_rec_is_allocated(ged_db_id, s.type, s.id)) return;
  const int visible = gio_obj_get_visible_status(ged_db_id, s.type, s.id);
  if (visible == 1) {
    gio_obj_set_visible_status(ged_db_id, s.type, s.id, 0);
    if (command_type != 7) ged_o_obj_select(s.type, s.id);
  } else if (visible == 0) {
    gio_obj_set_select_status(ged_db_id, s.type, s.id, 0);
    gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
  }
}

bool refers(const slot& s, gio_record_type type, gio_record_id id, bool through_sets) {
  if (s.id == 0) return false;
  if (s.type == type && s.id == id) return true;
  return through_sets && s.type == GIO_RUBBER && gedo::is_line(type) && gedo::rub_holds(s.id, type, id);
}

}  // namespace

void ged_o_obj_note_created(gio_record_type type, gio_record_id id) { created().push_back(slot{type, id}); }

void ged_o_obj_forget_created() { created().clear(); }

gio_record_id ged_o_obj_record(gio_record_type type, gio_record_id id) {
  const gio_record_id entry = new_entry();
  gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, type, id);
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::drawn_border(type, id));
  gio_rec_connect(ged_db_id, GIO_HISTORY, entry, false);
  return entry;
}

gio_record_id ged_o_obj_duplicate(gio_record_type type, gio_record_id id, gio_record_id* entry_out) {
  return ged_o_obj_duplicate_beside(type, id, entry_out, false);
}

gio_record_id ged_o_obj_duplicate_beside(gio_record_type type, gio_record_id id, gio_record_id* entry_out,
                                         bool beside) {
  const gio_record_id copy = gio_rec_duplicate(ged_db_id, type, id);
  if (beside && gio_rec_is_connected(ged_db_id, type, id)) {
    gio_rec_connect_after(ged_db_id, type, copy, id);
    gio_rec_add_lookup_near(ged_db_id, type, copy, id);
  } else {
    gio_rec_connect(ged_db_id, type, copy, true);
  }
  created().push_back(slot{type, copy});
  const gio_record_id entry = gio_rec_create(ged_db_id, GIO_HISTORY);
  gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, type, id);
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, type, copy);
  gio_rec_connect(ged_db_id, GIO_HISTORY, entry, false);
  if (entry_out != nullptr) *entry_out = entry;
  return copy;
}

void ged_o_obj_delete_record(gio_record_type type, gio_record_id id) {
  if (id == 0 || !gio_rec_is_allocated(ged_db_id, type, id)) return;
  if (gio_obj_is_selected(ged_db_id, type, id) != 0) ged_o_obj_unselect(type, id);
  gio_rec_delete(ged_db_id, type, id);
}

gio_record_id ged_o_obj_save(gio_record_type type, gio_record_id id) {
  if (gio_rec_is_saved(ged_db_id, type, id)) return 0;
  return gio_ref_save_record(ged_db_id, type, id);
}

gio_record_id ged_o_obj_save_once(gio_record_type type, gio_record_id id) {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SAVE); e != 0; e = gio_rec_next(ged_db_id, GIO_SAVE, e)) {
    gio_record_type t = 0;
    gio_record_id i = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, e, &t, &i);
    if (t == type && i == id) return 0;
  }
  const gio_record_id entry = gio_rec_create(ged_db_id, GIO_SAVE);
  gio_ref_set_obj_rec(ged_db_id, GIO_SAVE, entry, type, id);
  gio_rec_connect(ged_db_id, GIO_SAVE, entry, false);
  return entry;
}

gio_record_id ged_o_obj_is_active(gio_record_type type, gio_record_id id) {
  if (id == 0 || gio_obj_is_active(ged_db_id, type, id) == 0) return 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    if (refers(saved_of(GIO_HISTORY, e), type, id, false) || refers(object_of(GIO_HISTORY, e), type, id, true))
      return e;
  }
  return 0;
}

gio_record_id ged_o_obj_is_parent_active(gio_record_type type, gio_record_id id) {
  if (ged_editor == GED_SYMBOL || !gedo::is_owned_text(type)) return 0;
  gio_record_type pt = 0;
  const gio_record_id parent = gio_rec_get_parent(ged_db_id, type, id, &pt);
  return parent != 0 ? ged_o_obj_is_active(pt, parent) : 0;
}

int ged_o_obj_was_active(gio_record_type type, gio_record_id id) {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_UNDO); e != 0; e = gio_rec_next(ged_db_id, GIO_UNDO, e))
    if (refers(saved_of(GIO_UNDO, e), type, id, false) || refers(object_of(GIO_UNDO, e), type, id, true)) return 1;
  return 0;
}

int ged_o_obj_delete_his_obj(gio_record_type type, gio_record_id id, gio_record_id entry, bool object_slot,
                             int set_aside) {
  const slot s = object_slot ? object_of(GIO_HISTORY, entry) : saved_of(GIO_HISTORY, entry);
  if (s.id == 0) return 0;
  bool match = s.type == type && s.id == id;
  if (!match && s.type == GIO_RUBBER && gedo::is_line(type)) {
    for (int k = 0; k < 5; ++k) {
      gio_record_type t = 0;
      gio_record_id i = 0;
      gio_line_rub_get_line(ged_db_id, s.id, &t, &i, k);
      if (i == id && t == type) {
        gio_line_rub_set_line(ged_db_id, s.id, 0, 0, k);
        gio_obj_set_active_flag(ged_db_id, type, id, 0);
        match = true;
        break;
      }
    }
  }
  if (!match) return 0;
  if (s.type != GIO_RUBBER) {
    if (object_slot) gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
    else gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
  }
  if (set_aside == 1) {
    if (gio_obj_is_selected(ged_db_id, type, id) != 0) ged_o_obj_unselect(type, id);
    gio_obj_set_visible_status(ged_db_id, type, id, 3);
  } else {
    ged_o_obj_delete_record(type, id);
  }
  return 1;
}

int ged_o_obj_delete_active_obj(gio_record_type type, gio_record_id id, int set_aside) {
  // A merge asks this for each line it takes in, of a history that holds
  // every record the command moved: the drawing database finds the entry
  // in one walk that reads each entry's fields in place, and only that
  // entry's field is then let go, as the walk of ged_o_obj_delete_his_obj
  // over every entry would have.
  bool object_field = false;
  const gio_record_id e = gio_his_find_holder(ged_db_id, GIO_HISTORY, type, id, gedo::is_line(type), &object_field);
  if (e == 0) return 0;
  return ged_o_obj_delete_his_obj(type, id, e, object_field, set_aside);
}

void ged_o_obj_remove_rubline(gio_record_id set) {
  for (int k = 0; k < 5; ++k) gio_line_rub_set_line(ged_db_id, set, 0, 0, k);
  gio_rec_delete(ged_db_id, GIO_RUBBER, set);
}

void ged_o_obj_clean_up_undo() {
  if (ged_db_id == 0) return;
  // The entries read first: deleting a record or a rubber-band set they
  // name never changes an entry of the list.
  static thread_local std::vector<gio_his_records> entries;
  gio_his_entries(ged_db_id, GIO_UNDO, &entries);
  for (const gio_his_records& e : entries) {
    drop_if_unused(slot{e.saved_type, e.saved});
    const slot o{e.object_type, e.object};
    const bool dropped = drop_if_unused(o);
    if (!dropped && o.type == GIO_RUBBER && gio_rec_is_allocated(ged_db_id, GIO_RUBBER, o.id) &&
        gio_obj_is_active(ged_db_id, GIO_RUBBER, o.id) == 0)
      ged_o_obj_remove_rubline(o.id);
  }
  gio_rec_delete_list(ged_db_id, GIO_UNDO);
  gio_db_set_undo_status(ged_db_id, 0);
  if (ged_editor == GED_SYMBOL) gio_db_set_sym_mode(ged_db_id, gio_sym_get_drawing_id(ged_db_id));
}

void ged_o_obj_save_last_command() {
  created().clear();
  if (ged_db_id == 0 || gio_rec_first(ged_db_id, GIO_HISTORY) == 0) return;
  ged_o_obj_clean_up_undo();
  gio_his_move_to_undo(ged_db_id);
  gio_db_set_undo_status(ged_db_id, 1);
  if (ged_o_isp_update_hrw() == 0) gio_db_set_modified_flag(ged_db_id, 1);
  ged_o_line_update_all_node_id(1);
  ged_o_line_update_all_node_id(0);
}

void ged_o_obj_undo_redo() {
  const int command_type = gio_db_get_undo_command_type(ged_db_id);
  // The entries read first: toggling a record changes its state and the
  // selection, never an entry of the list.
  static thread_local std::vector<gio_his_records> entries;
  gio_his_entries(ged_db_id, GIO_UNDO, &entries);
  for (const gio_his_records& e : entries) {
    toggle(slot{e.saved_type, e.saved}, command_type);
    toggle(slot{e.object_type, e.object}, command_type);
  }
}

gio_record_id ged_o_obj_find_prev_edit(gio_record_type* type) {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_UNDO); e != 0; e = gio_rec_next(ged_db_id, GIO_UNDO, e)) {
    for (const slot& s : {object_of(GIO_UNDO, e), saved_of(GIO_UNDO, e)}) {
      if (s.id != 0 && gio_rec_is_allocated(ged_db_id, s.type, s.id) &&
          gio_obj_get_visible_status(ged_db_id, s.type, s.id) == 0) {
        if (type != nullptr) *type = s.type;
        return s.id;
      }
    }
  }
  return 0;
}

void ged_o_obj_select_undo_list() {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_UNDO); e != 0; e = gio_rec_next(ged_db_id, GIO_UNDO, e)) {
    for (const slot& s : {saved_of(GIO_UNDO, e), object_of(GIO_UNDO, e)}) {
      if (s.id != 0 && gio_rec_is_allocated(ged_db_id, s.type, s.id) &&
          gio_obj_get_visible_status(ged_db_id, s.type, s.id) == 0)
        ged_o_obj_select(s.type, s.id);
    }
  }
}

void ged_o_obj_take_back() {
  if (ged_db_id == 0) return;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    for (const slot& s : {object_of(GIO_HISTORY, e), saved_of(GIO_HISTORY, e)}) {
      if (s.id == 0 || !gio_rec_is_allocated(ged_db_id, s.type, s.id)) continue;
      if (was_created(s.type, s.id)) continue;
      const int visible = gio_obj_get_visible_status(ged_db_id, s.type, s.id);
      if (visible == 1 || visible == 2) gio_obj_set_visible_status(ged_db_id, s.type, s.id, 0);
    }
  }
  gio_rec_delete_list(ged_db_id, GIO_HISTORY);
  // The copies go after the history released them; a copy that a later
  // copy of the command was made from is gone with its own entry already.
  for (auto it = created().rbegin(); it != created().rend(); ++it) {
    if (!gio_rec_is_allocated(ged_db_id, it->type, it->id)) continue;
    if (it->type == GIO_RUBBER) ged_o_obj_remove_rubline(it->id);
    else ged_o_obj_delete_record(it->type, it->id);
  }
  created().clear();
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  gio_db_set_command_status(ged_db_id, 3);
}
