// Moving, copying, deleting and rotating the selection.  A drag duplicates
// each selected record into a moving image (visible status 2) held in the
// object slot of its history entry; the end of the drag shows the images
// and hides (move) or keeps (copy) the sources.

#include <algorithm>

#include "gedw/obj/gedo_internal.h"

using gedo::mv;
using gedo::object_of;
using gedo::saved_of;
using gedo::slot;

namespace {

slot selection_ref(gio_record_id entry) {
  slot s;
  gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, entry, &s.type, &s.id);
  return s;
}

// A text that is marked as a stub text but has no stub record is handled as plain text.
bool is_stub_text(gio_record_type type, gio_record_id id) {
  return type == GIO_TEXT && gio_text_is_pinstub_text(ged_db_id, type, id) != 0 &&
         gio_text_get_pinstub_rec_id(ged_db_id, type, id) != 0;
}

// In the graphic editor a selected symbol text moves with its symbol.
void symbol_texts_to_symbols() {
  // Unselecting and selecting change the list being walked, so the scan starts over after each
  // symbol text and ends with a pass that meets none.
  bool again = true;
  while (again) {
    again = false;
    for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
      const slot s = selection_ref(e);
      if (s.type != GIO_SYMTEXT) continue;
      gio_record_type pt = 0;
      const gio_record_id symbol = gio_rec_get_parent(ged_db_id, s.type, s.id, &pt);
      ged_o_obj_unselect(s.type, s.id);
      if (symbol != 0) ged_o_obj_select(GIO_SYMBOL, symbol);
      again = true;
      break;
    }
  }
}

// An empty slot gives -1, which matches none of the statuses 0, 1 and 2 tested by the callers.
int visible(const slot& s) { return s.id != 0 ? gio_obj_get_visible_status(ged_db_id, s.type, s.id) : -1; }

// The smallest rectangle that holds both a and b.
gio_rect bounding(const gio_rect& a, const gio_rect& b) {
  return gio_rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

}  // namespace

// Counts the moving images alone, so it has to run after they have status 2. With no image the
// result is the zero rectangle.
void ged_o_obj_set_move_rect() {
  gio_rect all{0, 0, 0, 0};
  bool any = false;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    const slot o = object_of(GIO_HISTORY, e);
    if (o.id == 0 || visible(o) != 2) continue;
    gio_rect b = gedo::db_border(o.type, o.id);
    if (o.type == GIO_PINSTUB) {
      // The margin around a stub is left out of the rectangle: a border from 0 to 20 counts as 4
      // to 16.
      b = gio_rect{b.x1 + 4, b.y1 + 4, b.x2 - 4, b.y2 - 4};
    } else if (o.type == GIO_RUBBER) {
      if (b.x2 - b.x1 > 8) b.x1 += 8, b.x2 -= 8;
      if (b.y2 - b.y1 > 8) b.y1 += 8, b.y2 -= 8;
    }
    // The first border replaces the zero rectangle; joining the two would pull the origin into the
    // result.
    all = any ? bounding(all, b) : b;
    any = true;
  }
  mv().move_rect = all;
}

// Command type 2 is a move and 0 a copy; ged_o_obj_move_end reads the type back from the database
// to decide what becomes of the sources.
void ged_o_obj_move_start(gio_point start, int command_type) {
  gedo::move_state& m = mv();
  m.start_move_point = start;
  m.prev_move_point = start;
  m.rel_move = gio_point{0, 0};
  m.move_rub_flag = gedo::rub_flag();
  m.symbol_was_moved = 0;
  ged_o_rub_sym_init();
  if (ged_editor == GED_GRAPHIC) symbol_texts_to_symbols();
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    const slot s = selection_ref(e);
    if (s.id == 0) continue;
    // Rubber bands are set up for a move alone. A nonzero result for a line means it needs no
    // plain image here, while a symbol gets its image below as well.
    if (command_type == 2 && m.move_rub_flag == 1) {
      if (gedo::is_line(s.type) && ged_o_rub_line_move_start(s.type, s.id, 0) != 0) continue;
      if (s.type == GIO_SYMBOL) {
        ged_o_rub_sym_move_start(s.id);
        m.symbol_was_moved = 1;
      }
    }
    // Stubs and their texts are started together by the stub code, so no duplicate is made here.
    if (s.type == GIO_PINSTUB || is_stub_text(s.type, s.id)) {
      ged_o_stub_move_start(s.type, s.id, command_type);
      continue;
    }
    if (command_type == 0 && gedo::is_text(s.type) && ged_o_text_cant_copy(s.type, s.id)) continue;
    const gio_record_id copy = ged_o_obj_duplicate(s.type, s.id, nullptr);
    if (command_type == 0 && s.type == GIO_SYMBOL) ged_o_isp_remove_after_copy(copy);
    if (s.type == GIO_ASGTEXT || s.type == GIO_PROPTEXT) ged_o_isp_move_start(s.type, copy);
    gio_obj_set_visible_status(ged_db_id, s.type, copy, 2);
  }
  // Must follow the loop, since the rectangle is built from the images just given status 2.
  ged_o_obj_set_move_rect();
  gio_db_set_command_type(ged_db_id, command_type);
  gio_db_set_command_status(ged_db_id, 2);
}

// Sets the step that ged_o_obj_move_cont applies next, and returns 1 if there is one. rel_move is
// the step since the last call, not the whole way from the start.
int ged_o_obj_can_move(gio_point pointer, int* back_at_start) {
  gedo::move_state& m = mv();
  gio_point step{0, 0};
  if (ged_dsp_id_current != 0) {
    ged_d_map_relative_move(ged_dsp_id_current, m.move_rect, m.prev_move_point, pointer, &step, 1);
  } else {
    step = gio_point{pointer.x - m.prev_move_point.x, pointer.y - m.prev_move_point.y};
  }
  m.rel_move = step;
  // Advances by the step taken, not to the pointer. If the pointer is 13 away and the step comes
  // out as 8, the remaining 5 still count in the next call.
  m.prev_move_point.x += step.x;
  m.prev_move_point.y += step.y;
  if (back_at_start != nullptr) *back_at_start = gedo::same(m.prev_move_point, m.start_move_point) ? 1 : 0;
  return step.x != 0 || step.y != 0 ? 1 : 0;
}

void ged_o_obj_move_object(gio_record_type type, gio_record_id id, gio_point step) {
  // The old border has to be read before the move, because the search data is updated from it
  // afterwards.
  const gio_rect old = gedo::db_border(type, id);
  gio_obj_move_object(ged_db_id, type, id, step);
  gio_find_update_rec(ged_db_id, type, id, &old);
}

// Applies the step left in rel_move by ged_o_obj_can_move to each image, then brings the move
// rectangle up to date, since the next step is worked out from it.
void ged_o_obj_move_cont() {
  gedo::move_state& m = mv();
  if (m.move_rub_flag == 1) ged_o_rub_set_rel_move(m.rel_move);
  // While only symbols move, the move rectangle is the union of their
  // borders once moved, gathered here: no other object's move changes a
  // symbol's border.  Anything else moving (a rubber band reshapes lines)
  // has the rectangle worked out afresh once all have moved.
  bool only_symbols = true;
  gio_rect symbols{0, 0, 0, 0};
  bool any_symbol = false;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    const slot o = object_of(GIO_HISTORY, e);
    if (o.id == 0 || visible(o) != 2) continue;
    if (o.type == GIO_RUBBER) ged_o_rub_move_cont(o.id);
    else if (o.type == GIO_PINSTUB) ged_o_stub_move_cont(o.id, m.rel_move);
    else ged_o_obj_move_object(o.type, o.id, m.rel_move);
    if (o.type != GIO_SYMBOL) {
      only_symbols = false;
    } else if (only_symbols && m.move_rub_flag == 1) {
      gio_rect b{0, 0, 0, 0};
      gio_sym_get_boundary(ged_db_id, o.id, &b);
      symbols = any_symbol ? bounding(symbols, b) : b;
      any_symbol = true;
    }
  }
  if (m.move_rub_flag == 1) {
    if (only_symbols) m.move_rect = symbols;
    else ged_o_obj_set_move_rect();
  } else {
    // Without rubber bands no image is reshaped, so shifting the rectangle by the same step is
    // enough.
    m.move_rect.x1 += m.rel_move.x;
    m.move_rect.x2 += m.rel_move.x;
    m.move_rect.y1 += m.rel_move.y;
    m.move_rect.y2 += m.rel_move.y;
  }
}

// Takes the stretched image out of an entry and leaves its former area in the invalid rectangle.
// The object slot is emptied before the record is deleted, so the entry does not refer to a
// deleted record.
void ged_o_obj_cancel_rubberbanding(gio_record_id entry, gio_record_type type, gio_record_id id) {
  gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
  gio_rect r{0, 0, 0, 0};
  gio_his_get_invalid_rect(ged_db_id, GIO_HISTORY, entry, &r);
  if (gedo::is_line_or_arc(type)) {
    // The drawn border can be read only while the record still exists.
    r = gedo::unite(r, gedo::drawn_border(type, id));
    gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
    ged_o_obj_delete_record(type, id);
  } else if (type == GIO_RUBBER) {
    gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
    ged_o_rub_cancel(id, &r);
  }
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, r);
}

// Puts the source back in view and makes an unstretched copy, which takes over the selection and
// the entry's object slot.
void ged_o_obj_make_copy(gio_record_id entry, gio_record_type type, gio_record_id id) {
  gio_obj_set_visible_status(ged_db_id, type, id, 0);
  ged_o_obj_unselect(type, id);
  const gio_record_id copy = gio_rec_duplicate(ged_db_id, type, id);
  // The displacement comes from the rubber band code, as rel_move holds just the last step. The
  // copy is moved before it is connected, so it is connected at its final place.
  gio_obj_move_object(ged_db_id, type, copy, ged_o_rub_get_rel_move());
  gio_rec_connect(ged_db_id, type, copy, true);
  ged_o_obj_note_created(type, copy);
  gio_obj_set_visible_status(ged_db_id, type, copy, 0);
  ged_o_obj_select(type, copy);
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, type, copy);
  gio_rect r{0, 0, 0, 0};
  gio_his_get_invalid_rect(ged_db_id, GIO_HISTORY, entry, &r);
  r = gedo::unite(r, gedo::drawn_border(type, copy));
  gio_his_set_border(ged_db_id, GIO_HISTORY, entry, gedo::drawn_border(type, id), r);
}

// Settles each history entry and returns 1 if the drag was cancelled, which happens when it ends
// where it began or when ged_o_isp_move_end gives 0.
int ged_o_obj_move_end(int* attach) {
  gedo::move_state& m = mv();
  const int attached = ged_o_isp_move_end();
  if (attach != nullptr) *attach = attached;
  const int command_type = gio_db_get_command_type(ged_db_id);
  int rub = 0;
  if (command_type == 0) {
    // For a copy the flag is kept in rub and cleared in the shared state, so the loop below does
    // not treat the entries as a rubber band move.
    rub = m.move_rub_flag;
    m.move_rub_flag = 0;
    m.symbol_was_moved = 0;
  }
  const bool cancelled = gedo::same(m.prev_move_point, m.start_move_point) || attached == 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0;) {
    // Taken first, because the entry itself may be deleted in this pass.
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_HISTORY, e);
    const slot o = object_of(GIO_HISTORY, e);
    const slot s = saved_of(GIO_HISTORY, e);
    // Read before anything changes the status; the later tests ask what the object was during the
    // drag.
    const int was = visible(o);
    if (o.type == GIO_PINSTUB && was == 2) {
      gio_point p = gio_pinstub_get_loc(ged_db_id, o.id);
      // Rounds to the nearest multiple of 8, with halves going up: 11 becomes 8, while 12 and 13
      // become 16.
      p.x = (p.x + 4) & ~7;
      p.y = (p.y + 4) & ~7;
      const gio_rect old = gedo::db_border(GIO_PINSTUB, o.id);
      gio_pinstub_set_loc(ged_db_id, o.id, p);
      gio_find_update_rec(ged_db_id, GIO_PINSTUB, o.id, &old);
    }
    // A copy must not leave lines stretched. The stretched image is dropped, and a source line
    // that is selected gets a plain copy instead; one that was merely attached gets none.
    if (rub == 1 && (o.type == GIO_RUBBER || o.id == 0 || (gedo::is_line_or_arc(o.type) && was == 2))) {
      if (gedo::is_line_or_arc(s.type)) {
        ged_o_obj_cancel_rubberbanding(e, o.type, o.id);
        if (gio_obj_get_select_status(ged_db_id, s.type, s.id) != 0) ged_o_obj_make_copy(e, s.type, s.id);
      }
      e = next;
      continue;
    }
    if (o.type == GIO_RUBBER) {
      ged_o_rub_move_end(o.id);
    } else if (o.id == 0) {
      // An entry without an object has nothing to show in place of its source, so a completed move
      // just hides the source.
      if (m.move_rub_flag == 1 && !cancelled && s.id != 0) gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
    }
    if (cancelled && o.id != 0) {
      // On a cancelled drag the slot is emptied, the image is deleted and the source is shown
      // again; the entries themselves go after the loop.
      gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
      if (o.type == GIO_RUBBER) {
        gio_rect r{0, 0, 0, 0};
        ged_o_rub_cancel(o.id, &r);
      } else {
        ged_o_obj_delete_record(o.type, o.id);
      }
      if (s.id != 0) gio_obj_set_visible_status(ged_db_id, s.type, s.id, 0);
    }
    // From here on just the images of a completed drag are handled.
    if (was != 2 || cancelled) {
      e = next;
      continue;
    }
    if (command_type == 0 && gedo::is_text(o.type) && ged_o_text_cant_copy(o.type, o.id)) {
      gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
      gio_rec_delete(ged_db_id, GIO_HISTORY, e);
      ged_o_obj_delete_record(o.type, o.id);
      e = next;
      continue;
    }
    gio_obj_set_visible_status(ged_db_id, o.type, o.id, 0);
    // The selection passes from the source to the image, so a following command acts on what was
    // moved or copied.
    if (s.id != 0) ged_o_obj_unselect(s.type, s.id);
    ged_o_obj_select(o.type, o.id);
    const gio_rect now = gedo::drawn_border(o.type, o.id);
    const gio_rect before = s.id != 0 ? gedo::drawn_border(s.type, s.id) : now;
    gio_his_set_border(ged_db_id, GIO_HISTORY, e, before, now);
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, e, now);
    if (command_type == 2) {
      if (s.id != 0) gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
    } else if (command_type == 0) {
      // A source that still shows was not changed by the copy, so the entry keeps no saved record
      // for it.
      if (s.id != 0 && visible(s) == 0) gio_his_set_save_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
      if (o.type == GIO_SYMBOL) {
        // Without a new net id the copied symbol would share the one duplicated from its source.
        ged_o_sym_set_new_net_id(o.id);
        ged_o_isp_remove_after_copy(o.id);
      }
    }
    e = next;
  }
  gio_db_set_command_status(ged_db_id, 3);
  if (cancelled) {
    gio_rec_delete_list(ged_db_id, GIO_HISTORY);
    ged_o_obj_forget_created();
  }
  return cancelled ? 1 : 0;
}

// Returns 1 at once if a rubber band took part. Otherwise it looks for a horizontal or vertical
// line in the move rectangle that is not active, so that rectangle must be current.
int ged_o_obj_move_need_merge() {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e))
    if (object_of(GIO_HISTORY, e).type == GIO_RUBBER) return 1;
  int result = 0;
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE}) gio_find_records_area(ged_db_id, t, mv().move_rect, false);
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0 && result == 0;
       f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    gio_record_type t = 0;
    gio_record_id i = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &t, &i);
    if (gio_obj_is_active(ged_db_id, t, i) == 0) result = 1;
  }
  // Reached after an early stop too, so the found list is emptied on each path that filled it.
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return result;
}

// Returns 0 once at least one object was deleted and 1 if none was. A text that may not be deleted
// raises a message and stays selected.
int ged_o_obj_delete(int command_type) {
  int result = 1;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_SELECT, e);
    const slot s = selection_ref(e);
    if (gedo::is_text(s.type) && ged_o_text_cant_delete(s.type, s.id)) {
      const char* text = gio_text_get_text(ged_db_id, s.type, s.id);
      ged_u_err_make_msg(GED_ST_TEXT_CANT_DELETE, text != nullptr ? text : "");
      ged_u_err_display_last_msg(ged_err_id_current);
    } else if (s.id != 0) {
      // Deleting here means recording the object and hiding it with status 1; its record is not
      // removed by this loop.
      ged_o_obj_record(s.type, s.id);
      gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
      gio_obj_set_select_status(ged_db_id, s.type, s.id, 0);
      gio_rec_delete(ged_db_id, GIO_SELECT, e);
      if (s.type == GIO_PINSTUB || is_stub_text(s.type, s.id)) ged_o_stub_delete(s.type, s.id, 1);
      result = 0;
    }
    e = next;
  }
  gio_db_set_command_type(ged_db_id, command_type);
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

// Turns a duplicate and hides the original with status 1, so the unturned state is kept. Returns 1
// if nothing in the selection could be turned.
int ged_o_obj_rotate(int kind, int area) {
  int result = 1;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s = selection_ref(e);
    if (s.id == 0 || s.type == GIO_ASGTEXT || s.type == GIO_PINSTUB || s.type == GIO_PROPTEXT) continue;
    if (s.type == GIO_LINETEXT && area != 0) continue;
    result = 0;
    gio_rect b = gedo::db_border(s.type, s.id);
    gio_record_id n = gio_rec_duplicate(ged_db_id, s.type, s.id);
    gio_rec_connect(ged_db_id, s.type, n, true);
    ged_o_obj_note_created(s.type, n);
    const gio_record_id e1 = ged_o_obj_record(s.type, n);
    // A stub text is tied to its stub, so the stub is duplicated as well and the copy is connected
    // to the new text; otherwise the new text would be left with the hidden stub.
    if (is_stub_text(s.type, s.id)) {
      const gio_record_id stub = gio_text_get_pinstub_rec_id(ged_db_id, s.type, s.id);
      const gio_record_id stub_copy = ged_o_obj_duplicate(GIO_PINSTUB, stub, nullptr);
      gio_obj_set_visible_status(ged_db_id, GIO_PINSTUB, stub, 1);
      ged_o_stub_connect(stub_copy, s.type, n);
    }
    ged_o_obj_record(s.type, s.id);
    gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
    gio_obj_set_select_status(ged_db_id, s.type, s.id, 0);
    // The selection entry is pointed at the duplicate in place, so the walk over the list can go
    // on from it.
    gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, e, s.type, n);
    gio_obj_set_select_status(ged_db_id, s.type, n, 1);
    gio_record_type t = s.type;
    if (gedo::is_line(t)) {
      ged_o_line_rotate(t, n, kind, area, e, e1);
      // Turning a line can change its record, as horizontal and vertical lines are separate types,
      // so type and id are read back from the selection entry before they are used below.
      gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &t, &n);
    } else if (t == GIO_ARC || t == GIO_CIRCLE) {
      ged_o_arc_rotate(t, n, kind, area);
    } else if (t == GIO_TEXT || t == GIO_SYMTEXT || t == GIO_LINETEXT) {
      ged_o_text_rotate(t, n, kind, area);
    } else if (t == GIO_SYMBOL) {
      ged_o_sym_rotate(n, kind, area);
    } else {
      gedo::must(false, "a record that cannot turn is selected");
    }
    if (t == GIO_SYMBOL || t == GIO_HLINE || t == GIO_VLINE) b.x1 += 8;
    gio_find_update_rec(ged_db_id, t, n, &b);
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, e1, gedo::drawn_border(t, n));
  }
  gio_db_set_command_type(ged_db_id, kind >= 1 && kind <= 3 ? 5 : 6);
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}
