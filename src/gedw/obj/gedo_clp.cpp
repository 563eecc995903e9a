// The drawing clipboard: copies of the selection set aside (visible status
// 3) in the save list for the block writer, moved so that the block starts
// at the origin; and the records read from a block placed at the paste
// point with a history and a fresh selection.

#include "gedw/obj/gedo_internal.h"

using gedo::slot;

// Returns the union of the drawn borders of the selected objects, or a zero rectangle when nothing
// usable is selected. All four coordinates are rounded down to a multiple of 8, negative ones too:
// 13 becomes 8 and -3 becomes -8, so a border from 13 to 37 gives 8 to 32.
void ged_o_obj_set_clp_rect(gio_rect* rect) {
  gio_rect r{0, 0, 0, 0};
  bool any = false;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    if (s.type == 0 || s.id == 0) continue;
    const gio_rect b = gedo::drawn_border(s.type, s.id);
    // The first border replaces the zero rectangle instead of joining it; otherwise a lone border
    // from 40 to 60 would stretch back to 0.
    if (!any) r = b;
    else r = gio_rect{std::min(r.x1, b.x1), std::min(r.y1, b.y1), std::max(r.x2, b.x2), std::max(r.y2, b.y2)};
    any = true;
  }
  *rect = gio_rect{r.x1 & ~7, r.y1 & ~7, r.x2 & ~7, r.y2 & ~7};
}

// Returns 1 when at least one object was copied and 0 otherwise; size may be null. The selected
// objects stay where they are, since the move, the status and the save entry are applied to the
// copies.
int ged_o_obj_clp_copy(ged_size* size) {
  gio_rect r{};
  ged_o_obj_set_clp_rect(&r);
  if (size != nullptr) *size = ged_size{r.x2 - r.x1, r.y2 - r.y1};
  // The corner is a multiple of 8, so the move keeps each coordinate's remainder modulo 8: with
  // the corner at 16, an x of 27 becomes 11, and both leave 3.
  const gio_point offset{-r.x1, -r.y1};
  int result = 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    // Pin stubs are not copied, but their borders still counted in the rectangle above.
    if (s.id == 0 || s.type == GIO_PINSTUB) continue;
    slot copy;
    if (!gedo::is_text(s.type)) {
      // Duplicated directly, not through ged_o_obj_duplicate, which would add a history entry and
      // make the copy part of the running command.
      copy = slot{s.type, gio_rec_duplicate(ged_db_id, s.type, s.id)};
    } else if (s.type == GIO_LINETEXT || s.type == GIO_ASGTEXT || s.type == GIO_SYMTEXT || s.type == GIO_PROPTEXT ||
               ged_o_text_cant_delete(s.type, s.id) || gio_text_is_pinstub_text(ged_db_id, s.type, s.id) != 0) {
      // Owned texts copied alone (a parameter text too) become free texts
      // where they are on the sheet.
      copy = slot{GIO_TEXT, gio_rec_create(ged_db_id, GIO_TEXT)};
      gio_text_move_rec(ged_db_id, s.type, s.id, GIO_TEXT, copy.id);
      gio_text_set_attr_type(ged_db_id, GIO_TEXT, copy.id, GIO_ATTR_FREE);
      gio_text_set_pinstub_rec_id(ged_db_id, GIO_TEXT, copy.id, 0);
      if (s.type == GIO_SYMTEXT || s.type == GIO_ASGTEXT || s.type == GIO_PROPTEXT) {
        gio_record_type pt = 0;
        const gio_record_id symbol = gio_rec_get_parent(ged_db_id, s.type, s.id, &pt);
        // The sheet position is worked out from the original and its parent. This must come before
        // the move below, because the offset is in sheet coordinates.
        gio_text_set_start_point(ged_db_id, GIO_TEXT, copy.id,
                                 gio_text_get_abs_start_point(ged_db_id, s.type, s.id, symbol));
      }
    } else {
      copy = slot{s.type, gio_rec_duplicate(ged_db_id, s.type, s.id)};
    }
    if (copy.type == GIO_SYMBOL) {
      gio_rec_connect(ged_db_id, GIO_SYMBOL, copy.id, false);
      for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, copy.id, GIO_ASGTEXT); t != 0;) {
        // The next kid is read before the deletion, as a deleted record can't be stepped from.
        const gio_record_id next = gio_rec_next(ged_db_id, GIO_ASGTEXT, t);
        gio_rec_delete(ged_db_id, GIO_ASGTEXT, t);
        t = next;
      }
    }
    gio_obj_move_object(ged_db_id, copy.type, copy.id, offset);
    gio_obj_set_visible_status(ged_db_id, copy.type, copy.id, 3);
    gio_ref_save_record(ged_db_id, copy.type, copy.id);
    result = 1;
  }
  return result;
}

// Returns 1 when the paste area holds a horizontal or vertical line that is not active. The paste
// point is the corner with the smallest x and the largest y: at (100, 200) with a size of 40 by 24
// the area runs from 100 to 140 and from 176 to 200.
int ged_o_obj_clp_paste_need_merge(gio_point at, ged_size size) {
  const gio_rect area{at.x, at.y - size.height, at.x + size.width, at.y};
  gio_find_records_area(ged_db_id, GIO_HLINE, area, false);
  gio_find_records_area(ged_db_id, GIO_VLINE, area, false);
  int result = 0;
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0 && result == 0;
       f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &s.type, &s.id);
    if (gio_obj_is_active(ged_db_id, s.type, s.id) == 0) result = 1;
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return result;
}

// Expects the save list to hold records whose block starts at the origin. Each is shifted so that
// the block fills the same area as the merge test uses; the list is used up by the end.
void ged_o_obj_clp_paste(gio_point at, ged_size size) {
  bool any = false;
  for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SAVE); r != 0; r = gio_rec_next(ged_db_id, GIO_SAVE, r)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, r, &s.type, &s.id);
    if (s.id == 0) continue;
    gio_obj_move_object(ged_db_id, s.type, s.id, gio_point{at.x, at.y - size.height});
    if (s.type == GIO_SYMBOL) ged_o_sym_set_new_net_id(s.id);
    gio_rec_add_lookup(ged_db_id, s.type, s.id);
    // Noted as made by this command, so that ged_o_obj_take_back deletes the record instead of
    // showing it again.
    ged_o_obj_note_created(s.type, s.id);
    const gio_record_id e = gio_rec_create(ged_db_id, GIO_HISTORY);
    // Only the object slot is filled, as there is no earlier record to pair with; an undo then
    // just hides the pasted object and a second one shows it.
    gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, s.type, s.id);
    // The border is taken after the move, so the area to redraw is the new place.
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, e, gedo::drawn_border(s.type, s.id));
    gio_rec_connect(ged_db_id, GIO_HISTORY, e, false);
    ged_o_obj_select(s.type, s.id);
    any = true;
  }
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  // With nothing pasted, the command type and status stay as they were.
  if (!any) return;
  gio_db_set_command_type(ged_db_id, 10);
  gio_db_set_command_status(ged_db_id, 3);
}
