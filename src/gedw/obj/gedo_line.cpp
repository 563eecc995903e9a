// Line entry: orthogonal lines entered as a horizontal and a vertical
// segment meeting at a corner, diagonal lines as one segment; and the line
// record operations the other line edits share.

#include <cstdlib>

#include "gedw/obj/gedo_internal.h"

namespace {

// Runs the entry of a line as a start, a series of pointer moves and an end, with the records and
// their history entry held in one shared state, so a single entry can run at a time. The can_cont
// functions store the pointer that the cont functions then draw to, so they must be called first.
// An entry ending where it began deletes its records and history and returns 1; otherwise empty
// segments are dropped and the rest selected. Creating records, setting ends and converting
// straight diagonals also stand alone for other callers.
struct entry_state {
  int line_orient = 0;
  gio_point start_point{0, 0};
  gio_point prev_point{0, 0};
  gio_record_id entry = 0;  // history entry of the line being entered
  gio_record_id hline = 0, vline = 0, dline = 0;
};
entry_state st;

// Style 0 with width 1 shows as item 5, the same pairing that line type 5 stands for when entry
// starts.
void show_style_in_toolbar() {
  gedo::select_tb_line_item(ged_module_id, ged_line_style == 0 && ged_line_width == 1 ? 5 : ged_line_style);
}

// Places the corner by orientation: from 10,10 to 50,30, orientation 1 runs horizontally first
// with the corner at 50,10, and otherwise the corner is at 10,30.
void reshape() {
  gio_his_set_pointer(ged_db_id, GIO_HISTORY, st.entry, st.prev_point, st.start_point);
  const gio_point s = st.start_point, p = st.prev_point;
  if (st.line_orient == 1) {
    const gio_point corner{p.x, s.y};
    ged_o_line_set_points(GIO_HLINE, st.hline, s, corner, 0, 0);
    ged_o_line_set_points(GIO_VLINE, st.vline, corner, p, 0, 0);
  } else {
    const gio_point corner{s.x, p.y};
    ged_o_line_set_points(GIO_VLINE, st.vline, s, corner, 0, 0);
    ged_o_line_set_points(GIO_HLINE, st.hline, corner, p, 0, 0);
  }
}

bool zero_length(gio_record_type type, gio_record_id id) {
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, id, &a, &b);
  return gedo::same(a, b);
}

}  // namespace

void ged_o_line_init() {
  ged_line_style = 0;
  ged_line_width = 0;
  // This forgets the ids of a running entry without deleting its records.
  st = entry_state{};
}

// The record starts with both ends on one point and has no length until its ends are set.
gio_record_id ged_o_line_rec_create(gio_record_type type, gio_point at, int style, int width) {
  const gio_record_id id = gio_rec_create(ged_db_id, type);
  gio_line_set_points(ged_db_id, type, id, at, at);
  gio_line_set_style(ged_db_id, type, id, style);
  gio_line_set_width(ged_db_id, type, id, width);
  gio_rec_connect(ged_db_id, type, id, true);
  ged_o_obj_note_created(type, id);
  return id;
}

void ged_o_line_set_points(gio_record_type type, gio_record_id id, gio_point first, gio_point second, int dot1,
                           int dot2) {
  gedo::must(gedo::is_line_or_arc(type), "the ends of a record that is no line");
  // Read before the ends change, because the search index is updated from the old rectangle.
  const gio_rect old = gedo::db_border(type, id);
  if (type == GIO_ARC) gio_arc_set_points(ged_db_id, id, first, second);
  else gio_line_set_points(ged_db_id, type, id, first, second);
  gio_find_update_rec(ged_db_id, type, id, &old);
  // Dots follow their ends: a horizontal line given from x 50 to x 10 has its dots stored in
  // swapped order, the one for x 10 first. Diagonals and arcs keep the order given.
  const bool swap = (type == GIO_HLINE && second.x < first.x) || (type == GIO_VLINE && second.y < first.y);
  if (swap) gio_line_set_dots(ged_db_id, type, id, dot2, dot1);
  else gio_line_set_dots(ged_db_id, type, id, dot1, dot2);
}

// Makes a horizontal or vertical copy of a diagonal that came out straight, with its style, width,
// dots and node id. The diagonal itself remains for the caller to delete. A slanted one returns 0
// and leaves the outputs untouched; one of zero length counts as horizontal.
int ged_o_line_dia_convert(gio_record_id diagonal, gio_record_type* type, gio_record_id* id) {
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, GIO_DLINE, diagonal, &a, &b);
  gio_record_type t = 0;
  if (a.y == b.y) t = GIO_HLINE;
  else if (a.x == b.x) t = GIO_VLINE;
  else return 0;
  int d1 = 0, d2 = 0;
  gio_line_get_dots(ged_db_id, GIO_DLINE, diagonal, &d1, &d2);
  const gio_record_id n = ged_o_line_rec_create(t, a, gio_line_get_style(ged_db_id, GIO_DLINE, diagonal),
                                                gio_line_get_width(ged_db_id, GIO_DLINE, diagonal));
  ged_o_line_set_points(t, n, a, b, d1, d2);
  gio_line_set_node_id(ged_db_id, t, n, gio_line_get_node_id(ged_db_id, GIO_DLINE, diagonal));
  if (type != nullptr) *type = t;
  if (id != nullptr) *id = n;
  return 1;
}

void ged_o_line_vh_enter_start(gio_point start, int line_type) {
  st.line_orient = 0;
  st.start_point = start;
  st.prev_point = start;
  int style = 0, width = 0;
  // Type 7 takes the current style and width, type 5 means style 0 with width 1, and other values
  // are the style itself.
  if (line_type == 7) {
    style = ged_line_style;
    width = ged_line_width;
    show_style_in_toolbar();
  } else if (line_type == 5) {
    width = 1;
  } else {
    style = line_type;
  }
  st.hline = ged_o_line_rec_create(GIO_HLINE, start, style, width);
  st.vline = ged_o_line_rec_create(GIO_VLINE, start, style, width);
  gio_obj_set_visible_status(ged_db_id, GIO_HLINE, st.hline, 2);
  gio_obj_set_visible_status(ged_db_id, GIO_VLINE, st.vline, 2);
  st.entry = gio_rec_create(ged_db_id, GIO_HISTORY);
  // One entry carries both segments, the horizontal in the saved slot and the vertical in the
  // object slot; the end of entry relies on this when it clears a slot.
  gio_his_set_save_rec(ged_db_id, GIO_HISTORY, st.entry, GIO_HLINE, st.hline);
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, st.entry, GIO_VLINE, st.vline);
  gio_rec_connect(ged_db_id, GIO_HISTORY, st.entry, false);
  gio_db_set_command_type(ged_db_id, 16);
  gio_db_set_command_status(ged_db_id, 2);
}

int ged_o_line_vh_enter_can_cont(gio_point pointer) {
  if (gedo::same(pointer, st.prev_point)) return 0;
  // The larger travel from the start picks the orientation, ties going to horizontal: a move by
  // 30,10 gives 1, by 10,30 gives 2. It then holds until the pointer returns to the start.
  if (gedo::same(st.prev_point, st.start_point))
    st.line_orient = std::abs(pointer.x - st.start_point.x) >= std::abs(pointer.y - st.start_point.y) ? 1 : 2;
  st.prev_point = pointer;
  return 1;
}

void ged_o_line_vh_enter_cont() { reshape(); }

int ged_o_line_vh_can_toggle() { return st.line_orient != 0 && !gedo::same(st.prev_point, st.start_point) ? 1 : 0; }

void ged_o_line_vh_toggle_orient() {
  st.line_orient = st.line_orient == 1 ? 2 : 1;
  reshape();
}

// Returns 1 when the entry was discarded and 0 when at least one segment remains.
int ged_o_line_vh_enter_end() {
  if (gedo::same(st.prev_point, st.start_point)) {
    gio_rec_delete(ged_db_id, GIO_HISTORY, st.entry);
    ged_o_obj_delete_record(GIO_HLINE, st.hline);
    ged_o_obj_delete_record(GIO_VLINE, st.vline);
    ged_o_obj_forget_created();
    gio_db_set_command_status(ged_db_id, 3);
    return 1;
  }
  gio_obj_set_visible_status(ged_db_id, GIO_HLINE, st.hline, 0);
  gio_obj_set_visible_status(ged_db_id, GIO_VLINE, st.vline, 0);
  // The border is taken while both segments still exist, as an empty one is deleted next.
  gio_his_set_border(ged_db_id, GIO_HISTORY, st.entry, gedo::drawn_border(GIO_HLINE, st.hline),
                     gedo::drawn_border(GIO_VLINE, st.vline));
  // A line from 10,10 to 50,10 leaves the vertical segment empty. The slot is cleared before its
  // record is deleted so that the entry does not name a freed one.
  if (zero_length(GIO_HLINE, st.hline)) {
    gio_his_set_save_rec(ged_db_id, GIO_HISTORY, st.entry, 0, 0);
    ged_o_obj_delete_record(GIO_HLINE, st.hline);
  } else {
    ged_o_obj_select(GIO_HLINE, st.hline);
  }
  if (zero_length(GIO_VLINE, st.vline)) {
    gio_his_set_object_rec(ged_db_id, GIO_HISTORY, st.entry, 0, 0);
    ged_o_obj_delete_record(GIO_VLINE, st.vline);
  } else {
    ged_o_obj_select(GIO_VLINE, st.vline);
  }
  gio_db_set_command_status(ged_db_id, 3);
  return 0;
}

void ged_o_line_dia_enter_start(gio_point start) {
  st.start_point = start;
  st.prev_point = start;
  show_style_in_toolbar();
  st.dline = ged_o_line_rec_create(GIO_DLINE, start, ged_line_style, ged_line_width);
  gio_obj_set_visible_status(ged_db_id, GIO_DLINE, st.dline, 2);
  st.entry = ged_o_obj_record(GIO_DLINE, st.dline);
  gio_db_set_command_type(ged_db_id, 17);
  gio_db_set_command_status(ged_db_id, 2);
}

int ged_o_line_dia_enter_can_cont(gio_point pointer) {
  if (gedo::same(pointer, st.prev_point)) return 0;
  st.prev_point = pointer;
  return 1;
}

void ged_o_line_dia_enter_cont() { ged_o_line_set_points(GIO_DLINE, st.dline, st.start_point, st.prev_point, 0, 0); }

int ged_o_line_dia_enter_end() {
  gio_obj_set_visible_status(ged_db_id, GIO_DLINE, st.dline, 0);
  if (gedo::same(st.prev_point, st.start_point)) {
    gio_rec_delete(ged_db_id, GIO_HISTORY, st.entry);
    ged_o_obj_delete_record(GIO_DLINE, st.dline);
    ged_o_obj_forget_created();
    gio_db_set_command_status(ged_db_id, 3);
    return 1;
  }
  gio_record_type type = GIO_DLINE;
  gio_record_id id = st.dline;
  gio_record_type t = 0;
  gio_record_id n = 0;
  if (ged_o_line_dia_convert(st.dline, &t, &n) != 0) {
    // The entry must refer to the replacement before the diagonal goes.
    gio_his_set_save_rec(ged_db_id, GIO_HISTORY, st.entry, t, n);
    ged_o_obj_delete_record(GIO_DLINE, st.dline);
    type = t;
    id = n;
  }
  gio_point a{}, b{};
  // The ends are read back from the final record, so each dot is worked out for the end it is
  // stored with.
  gio_line_get_points(ged_db_id, type, id, &a, &b);
  gio_line_set_dots(ged_db_id, type, id, ged_o_line_is_cnt_dot(a), ged_o_line_is_cnt_dot(b));
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, st.entry, gedo::drawn_border(type, id));
  ged_o_obj_select(type, id);
  gio_db_set_command_status(ged_db_id, 3);
  return 0;
}
