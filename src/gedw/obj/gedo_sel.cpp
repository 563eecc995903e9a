// The selection of drawing records: the selection list of the drawing
// (newest entry first) mirrored by each record's select status.  Texts owned
// by a selected record read as selected through it and get no entry.

#include "gedw/obj/gedo_internal.h"

using gedo::mv;

namespace {

// Runs before the owner itself is selected. A text that was selected on its own loses its entry
// here, so that it isn't listed beside the owner it now reads as selected through.
void unselect_owned(gio_record_type owner_type, gio_record_id owner, gio_record_type kid_type) {
  ged_o_obj_unselect_kids(owner_type, owner, kid_type);
}

}  // namespace

// The shared move state goes back to its defaults first, which also resets the symbol_was_moved
// flag that ged_o_obj_select consults for rubber records.
void ged_o_obj_init() {
  mv() = gedo::move_state{};
  ged_o_line_init();
  ged_o_sym_init();
  ged_o_text_init();
}

// Returns the new list entry, or 0 when none was added for this record: it was selected already,
// or it is a rubber.
gio_record_id ged_o_obj_select(gio_record_type type, gio_record_id id) {
  if (type == GIO_HLINE || type == GIO_VLINE) {
    unselect_owned(type, id, GIO_LINETEXT);
  } else if (type == GIO_SYMBOL) {
    unselect_owned(type, id, GIO_ASGTEXT);
    unselect_owned(type, id, GIO_PROPTEXT);
  }
  // A rubber never gets an entry of its own. Its line is selected in its place, unless a symbol
  // was moved, and the result is 0 even when that line did get an entry.
  if (type == GIO_RUBBER) {
    if (mv().symbol_was_moved == 1) return 0;
    gio_record_type t = 0;
    gio_record_id line = 0;
    gio_line_rub_get_line(ged_db_id, id, &t, &line, 0);
    if (line != 0) ged_o_obj_select(t, line);
    return 0;
  }
  // This test keeps the list to one entry per record, which ged_o_obj_unselect relies on, as it
  // removes just the first match.
  if (gio_obj_get_select_status(ged_db_id, type, id) != 0) return 0;
  const gio_record_id entry = gio_rec_create(ged_db_id, GIO_SELECT);
  gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, entry, type, id);
  gio_rec_connect(ged_db_id, GIO_SELECT, entry, false);
  gio_obj_set_select_status(ged_db_id, type, id, 1);
  return entry;
}

// Does nothing for a record without an entry; its select status isn't touched either.
void ged_o_obj_unselect(gio_record_type type, gio_record_id id) {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id i = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &t, &i);
    if (t == type && i == id) {
      gio_obj_set_select_status(ged_db_id, type, id, 0);
      gio_rec_delete(ged_db_id, GIO_SELECT, e);
      // Leaving here matters, since the loop would otherwise step on from the entry just deleted.
      return;
    }
  }
}

gio_record_type ged_o_obj_unselect_kids(gio_record_type owner_type, gio_record_id owner, gio_record_type kid_type) {
  gio_record_id k = gio_rec_first_kid(ged_db_id, owner_type, owner, kid_type);
  while (k != 0) {
    const gio_record_id next = gio_rec_next(ged_db_id, kid_type, k);
    if (gio_obj_is_selected(ged_db_id, kid_type, k) == 1) ged_o_obj_unselect(kid_type, k);
    k = next;
  }
  return owner_type;
}

gio_record_type ged_o_obj_clear_selections(gio_record_type keep_type, gio_record_id keep_id) {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id i = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &t, &i);
    if (t == keep_type && i == keep_id) continue;
    if (i != 0) gio_obj_set_select_status(ged_db_id, t, i, 0);
  }
  return keep_type;
}

// Reuses the old record's entry, so the place in the list stays the same. The new record should
// have no entry yet, as that isn't checked.
void ged_o_obj_replace_select(gio_record_type old_type, gio_record_id old_id, gio_record_type new_type,
                              gio_record_id new_id) {
  const gio_record_id entry = ged_o_obj_is_selected(old_type, old_id);
  if (entry == 0) return;
  gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, entry, new_type, new_id);
  gio_obj_set_select_status(ged_db_id, old_type, old_id, 0);
  gio_obj_set_select_status(ged_db_id, new_type, new_id, 1);
}

// The result is the list entry's id, not a plain yes or no; ged_o_obj_replace_select writes to
// that entry.
gio_record_id ged_o_obj_is_selected(gio_record_type type, gio_record_id id) {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id i = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &t, &i);
    if (t == type && i == id) return e;
  }
  return 0;
}

int ged_o_obj_get_select_count(int counts[GED_O_SELECT_COUNTS]) {
  for (int k = 0; k < GED_O_SELECT_COUNTS; ++k) counts[k] = 0;
  int total = 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &t, nullptr);
    // A type outside the array still counts in the total, so the total can exceed the sum of the
    // counts.
    if (t >= 0 && t < GED_O_SELECT_COUNTS) ++counts[t];
    ++total;
  }
  return total;
}
