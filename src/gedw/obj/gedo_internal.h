// Internals of the object-editing layer shared by its files: the state of
// the running drag, the hooks into the command layer, and small helpers on
// rectangles and on the drawing of the active window.
#pragma once

#include <algorithm>

#include "gedw/obj/gedo.h"

namespace gedo {

// The state of the running drag (one drag at a time for the program).
struct move_state {
  gio_point start_move_point{0, 0};
  gio_point prev_move_point{0, 0};
  gio_rect move_rect{0, 0, 0, 0};
  gio_point rel_move{0, 0};
  int move_rub_flag = 0;
  int symbol_was_moved = 0;
};
move_state& mv();

// The command layer's answers through the hooks it registered; without a
// hook: the window's rubber-band option, every record may be picked, the
// toolbar is left alone.
int rub_flag();
int ok_to_find(int mode, gio_record_type type, gio_record_id id);
void select_tb_line_item(std::int16_t module, int item);

inline bool rect_empty(const gio_rect& r) { return r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0; }
inline gio_rect unite(const gio_rect& a, const gio_rect& b) {
  if (rect_empty(a)) return b;
  if (rect_empty(b)) return a;
  return gio_rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}
inline bool same(gio_point a, gio_point b) { return a.x == b.x && a.y == b.y; }
inline bool is_line(gio_record_type t) { return t >= GIO_HLINE && t <= GIO_DLINE; }
inline bool is_line_or_arc(gio_record_type t) { return t >= GIO_HLINE && t <= GIO_ARC; }
inline bool is_text(gio_record_type t) { return t >= GIO_TEXT && t <= GIO_LINETEXT; }
inline bool is_owned_text(gio_record_type t) { return t >= GIO_SYMTEXT && t <= GIO_LINETEXT; }

// The rectangle a record occupies as drawn (the database's border when the
// window has no display).
gio_rect drawn_border(gio_record_type type, gio_record_id id);
// The database border of a record.
gio_rect db_border(gio_record_type type, gio_record_id id);

// The component type of an instance (1 primitive, 2 sub-design, 3 pin
// symbol, its pin name copied when asked); 0 for an instance whose body
// carries no name, which a damaged drawing may hold.
int component_type(gio_record_id symbol, char* pin_name);

// The slots of a history or undo entry.
struct slot {
  gio_record_type type = 0;
  gio_record_id id = 0;
};
slot saved_of(gio_record_type list, gio_record_id entry);
slot object_of(gio_record_type list, gio_record_id entry);
// True when the rubber-band set holds (type, id) in one of its slots.
bool rub_holds(gio_record_id set, gio_record_type type, gio_record_id id);

// Raises an internal error of object editing when the condition fails.
inline void must(bool condition, const char* where) {
  ged_u_err_must(ged_err_id_current, condition, GED_ST_INTERNAL_EDIT, where);
}

}  // namespace gedo

// ged_o_obj_duplicate, with the copy linked just after the record in its
// list when `beside` is set (else at the list's end, as a new record).
gio_record_id ged_o_obj_duplicate_beside(gio_record_type type, gio_record_id id, gio_record_id* entry, bool beside);
