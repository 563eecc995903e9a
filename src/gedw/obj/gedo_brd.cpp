// The sheet border: resizing the symbol editor's border by a side or a
// corner with the pin stubs going along and the contents shifted when the
// left or bottom side moves; the contents' and the selection's rectangles,
// moving all contents, and the border and sheet tests of the pointer.

#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::slot;

namespace {

// Changes the sheet size in steps while a border side is dragged, and measures the contents so
// that they are not cut off. A resize runs start, then can_resize and cont for each pointer step,
// then end; can_resize leaves the new size and the content shift in the shared state, and cont
// applies them. Sides are bits: 1 for x = 0, 4 for x = width, 8 for y = 0 and 2 for y = height.
// Because the origin stays at (0,0), moving a side at zero means shifting the contents instead.
struct brd_state {
  // Set by the first cont step, so the records are duplicated once per resize and the end knows
  // whether there is anything to save.
  int resize_start = 0;
  ged_size start_sheet_size{0, 0};
  int ged_move_type = 0;
  ged_size new_sheet_size{0, 0};
  // Shift of the contents for one step, nonzero only if a side at x = 0 or y = 0 moves.
  gio_point obj_move{0, 0};
};
brd_state bs;

ged_size sheet() {
  ged_size s{0, 0};
  gio_db_get_sheet_size(ged_db_id, &s);
  return s;
}

void take_in(gio_rect* r, const gio_rect& b) {
  r->x1 = std::min(r->x1, b.x1);
  r->y1 = std::min(r->y1, b.y1);
  r->x2 = std::max(r->x2, b.x2);
  r->y2 = std::max(r->y2, b.y2);
}

void apply_to_displays() {
  if (ged_dsp_id_current != 0) ged_d_map_set_sheet_size(ged_dsp_id_current);
}

}  // namespace

// Gathers the box around the contents, with the select area included if one is active. Pin stubs
// are left out, as they travel with the border.
void ged_o_brd_get_min_border(gio_rect* rect) {
  const ged_size s = sheet();
  // Starts inside out so that the first box replaces the limits. On an empty sheet of 200 by 100
  // the result stays {200,100,0,0}, with x1 greater than x2.
  gio_rect r{s.width, s.height, 0, 0};
  gio_point p{};
  if (gio_db_get_ins_sel_point(ged_db_id, &p) == 5) {
    gio_rect area{};
    gio_db_get_area_rect(ged_db_id, &area);
    take_in(&r, area);
  }
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE}) {
    for (gio_record_id id = gio_rec_first(ged_db_id, t); id != 0; id = gio_rec_next(ged_db_id, t, id)) {
      take_in(&r, gedo::db_border(t, id));
      for (gio_record_id k = gio_rec_first_kid(ged_db_id, t, id, GIO_LINETEXT); k != 0;
           k = gio_rec_next(ged_db_id, GIO_LINETEXT, k))
        take_in(&r, gedo::db_border(GIO_LINETEXT, k));
    }
  }
  for (gio_record_type t : {GIO_DLINE, GIO_ARC, GIO_CIRCLE})
    for (gio_record_id id = gio_rec_first(ged_db_id, t); id != 0; id = gio_rec_next(ged_db_id, t, id))
      take_in(&r, gedo::db_border(t, id));
  for (gio_record_id id = gio_rec_first(ged_db_id, GIO_TEXT); id != 0; id = gio_rec_next(ged_db_id, GIO_TEXT, id)) {
    if (ged_editor == GED_SYMBOL && gio_text_get_attr_type(ged_db_id, GIO_TEXT, id) == GIO_ATTR_PARAMETERS) continue;
    take_in(&r, gedo::db_border(GIO_TEXT, id));
  }
  if (ged_editor == GED_SYMBOL)
    for (gio_record_id id = gio_rec_first(ged_db_id, GIO_SYMTEXT); id != 0; id = gio_rec_next(ged_db_id, GIO_SYMTEXT, id))
      take_in(&r, gedo::db_border(GIO_SYMTEXT, id));
  const gio_record_id own = gio_sym_get_drawing_id(ged_db_id);
  for (gio_record_id id = gio_rec_first(ged_db_id, GIO_SYMBOL); id != 0; id = gio_rec_next(ged_db_id, GIO_SYMBOL, id)) {
    // The drawing's own symbol record is not part of its contents.
    if (id == own) continue;
    take_in(&r, gedo::db_border(GIO_SYMBOL, id));
    for (gio_record_type k : {GIO_SYMTEXT, GIO_ASGTEXT, GIO_PROPTEXT})
      for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, id, k); t != 0; t = gio_rec_next(ged_db_id, k, t))
        take_in(&r, gedo::db_border(k, t));
  }
  *rect = r;
}

// The first object's box seeds the result, so the zero corner is not drawn into it. An empty
// selection gives {0,0,0,0}.
void ged_o_brd_get_sel_border(gio_rect* rect) {
  gio_rect r{0, 0, 0, 0};
  bool any = false;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    if (s.id == 0) continue;
    const gio_rect b = gedo::db_border(s.type, s.id);
    if (!any) r = b;
    else take_in(&r, b);
    any = true;
  }
  *rect = r;
}

// Tests only the sides being moved. With contents starting at x = 30, dragging the left side to 20
// leaves them at 10 and passes; dragging it to 40 would put them at -10 and is refused.
int ged_o_brd_ok_to_reduce(ged_size size, gio_point shift) {
  gio_rect c{};
  ged_o_brd_get_min_border(&c);
  bool ok = true;
  if ((bs.ged_move_type & 1) != 0) ok = ok && c.x1 + shift.x >= 0;
  else if ((bs.ged_move_type & 4) != 0) ok = ok && c.x2 + shift.x <= size.width;
  if ((bs.ged_move_type & 8) != 0) ok = ok && c.y1 + shift.y >= 0;
  else if ((bs.ged_move_type & 2) != 0) ok = ok && c.y2 + shift.y <= size.height;
  return ok ? 1 : 0;
}

void ged_o_brd_resize_start(gio_point, int sides) {
  bs.resize_start = 0;
  bs.start_sheet_size = sheet();
  bs.new_sheet_size = bs.start_sheet_size;
  // Kept in the database because ged_o_brd_resize_undo swaps it with the current size.
  gio_db_set_prev_sheet_size(ged_db_id, bs.start_sheet_size);
  bs.ged_move_type = sides;
  gio_db_set_command_type(ged_db_id, 42);
  gio_db_set_command_status(ged_db_id, 2);
}

// Pulling the left side of a sheet 200 wide to x = 16 gives width 184 and shift -16; pulling it to
// -16 gives 216 and +16. Only a reduction is checked against the contents. Returns 1 if the size
// would change.
int ged_o_brd_can_resize(gio_point p) {
  const ged_size s = sheet();
  ged_size n = s;
  gio_point shift{0, 0};
  if ((bs.ged_move_type & 1) != 0) {
    n.width = s.width - p.x;
    shift.x = -p.x;
    if (p.x > 0 && ged_o_brd_ok_to_reduce(n, shift) == 0) {
      // A refusal resets this axis only, so at a corner the other one can still follow the
      // pointer.
      n.width = s.width;
      shift.x = 0;
    }
  } else if ((bs.ged_move_type & 4) != 0) {
    n.width = p.x;
    if (p.x < s.width && ged_o_brd_ok_to_reduce(n, shift) == 0) n.width = s.width;
  }
  // Height comes after width has been settled, because the check looks at both axes again with the
  // values in n and shift.
  if ((bs.ged_move_type & 8) != 0) {
    n.height = s.height - p.y;
    shift.y = -p.y;
    if (p.y > 0 && ged_o_brd_ok_to_reduce(n, shift) == 0) {
      n.height = s.height;
      shift.y = 0;
    }
  } else if ((bs.ged_move_type & 2) != 0) {
    n.height = p.y;
    if (p.y < s.height && ged_o_brd_ok_to_reduce(n, shift) == 0) n.height = s.height;
  }
  bs.new_sheet_size = n;
  bs.obj_move = shift;
  return n.width != s.width || n.height != s.height ? 1 : 0;
}

void ged_o_brd_set_stubs_vis_status(int status) {
  for (gio_record_id k = gio_rec_first(ged_db_id, GIO_PINSTUB); k != 0; k = gio_rec_next(ged_db_id, GIO_PINSTUB, k))
    gio_obj_set_visible_status(ged_db_id, GIO_PINSTUB, k, status);
}

void ged_o_brd_duplicate_all() {
  for (gio_record_type t = GIO_HLINE; t <= GIO_SYMTEXT; ++t) {
    // Ids are collected first, so the walk does not run over a list to which copies are being
    // added.
    std::vector<gio_record_id> ids;
    for (gio_record_id id = gio_rec_first(ged_db_id, t); id != 0; id = gio_rec_next(ged_db_id, t, id))
      if (gio_obj_get_visible_status(ged_db_id, t, id) == 0 && gio_obj_is_active(ged_db_id, t, id) == 0)
        ids.push_back(id);
    for (gio_record_id id : ids) {
      // Asked again because handling an earlier id may have made this record active since the
      // collection.
      if (gio_obj_is_active(ged_db_id, t, id) != 0) continue;
      if (t == GIO_TEXT && gio_text_is_pinstub_text(ged_db_id, t, id) != 0 &&
          gio_text_get_pinstub_rec_id(ged_db_id, t, id) != 0) {
        // The text and its stub are kept hidden for undo; their copies move.
        ged_o_stub_move_start(t, id, 2);
        continue;
      }
      const gio_record_id copy = ged_o_obj_duplicate(t, id, nullptr);
      // The copy is the hidden one here and the original stays visible, unlike in an area move,
      // where the copy is the record that gets dragged.
      gio_obj_set_visible_status(ged_db_id, t, copy, 1);
    }
  }
}

// Must run before the new sheet size is stored, since a stub's side is recognised by comparing its
// place with the old size. Widening from 200 to 240 takes a stub at x = 200 to 240.
void ged_o_brd_move_stubs(ged_size size, gio_point shift) {
  const ged_size s = sheet();
  if (size.width == s.width && size.height == s.height) return;
  for (gio_record_id k = gio_rec_first(ged_db_id, GIO_PINSTUB); k != 0; k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
    const gio_point l = gio_pinstub_get_loc(ged_db_id, k);
    gio_point n = l;
    // Both axes are tested on the old place l, not on n, so the first adjustment cannot change how
    // the second is judged.
    if (l.x == 0) n.y += shift.y;
    else if (l.x == s.width) n.x = size.width, n.y += shift.y;
    if (l.y == 0) n.x += shift.x;
    else if (l.y == s.height) n.y = size.height, n.x += shift.x;
    // The old box is taken before the move, because the search update needs it along with the
    // record.
    const gio_rect old = gedo::db_border(GIO_PINSTUB, k);
    gio_pinstub_set_loc(ged_db_id, k, n);
    gio_find_update_rec(ged_db_id, GIO_PINSTUB, k, &old);
  }
}

// The symbol editor moves the records one by one through the object layer and stops there.
// Otherwise the anchor points and the area rectangle are shifted too, and the search is restarted
// once at the end.
void ged_o_brd_move_all(gio_point v) {
  if (ged_editor == GED_SYMBOL) {
    for (gio_record_type t = GIO_HLINE; t <= GIO_SYMTEXT; ++t)
      for (gio_record_id id = gio_rec_first(ged_db_id, t); id != 0; id = gio_rec_next(ged_db_id, t, id))
        ged_o_obj_move_object(t, id, v);
    return;
  }
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC, GIO_CIRCLE, GIO_TEXT, GIO_SYMBOL})
    for (gio_record_id id = gio_rec_first(ged_db_id, t); id != 0; id = gio_rec_next(ged_db_id, t, id))
      gio_obj_move_object(ged_db_id, t, id, v);
  gio_point a{}, b{};
  gio_db_get_anchor_point(ged_db_id, &a, &b);
  // An anchor with both coordinates negative is left where it is.
  if (!(a.x < 0 && a.y < 0))
    gio_db_set_anchor_point(ged_db_id, gio_point{a.x + v.x, a.y + v.y}, gio_point{b.x + v.x, b.y + v.y});
  gio_rect area{};
  gio_db_get_area_rect(ged_db_id, &area);
  gio_db_set_area_rect(ged_db_id, gio_rect{area.x1 + v.x, area.y1 + v.y, area.x2 + v.x, area.y2 + v.y});
  gio_find_restart(ged_db_id);
}

// Applies the step prepared by ged_o_brd_can_resize. That call measures against the current sheet,
// so each step needs a fresh one, or the shift would be applied twice.
void ged_o_brd_resize_cont() {
  if (bs.resize_start == 0) {
    ged_o_brd_duplicate_all();
    ged_o_brd_set_stubs_vis_status(2);
    bs.resize_start = 1;
  }
  ged_o_brd_move_stubs(bs.new_sheet_size, bs.obj_move);
  ged_o_brd_move_all(bs.obj_move);
  if (ged_dsp_id_current != 0) ged_d_map_move_translation(ged_dsp_id_current, gio_point{-bs.obj_move.x, -bs.obj_move.y});
  // Stored last, as the stubs above were placed by the old size.
  gio_db_set_sheet_size(ged_db_id, bs.new_sheet_size);
}

// Compares with the size at the start, so a border dragged away and back counts as unchanged: it
// returns 1 and the duplicates made for undo are cleaned up.
int ged_o_brd_resize_end() {
  const bool changed = bs.new_sheet_size.width != bs.start_sheet_size.width ||
                       bs.new_sheet_size.height != bs.start_sheet_size.height;
  int result = 1;
  if (changed) {
    apply_to_displays();
    gio_db_set_modified_flag(ged_db_id, 1);
    result = 0;
  }
  ged_o_brd_set_stubs_vis_status(0);
  gio_db_set_command_status(ged_db_id, 3);
  if (bs.resize_start == 1) {
    ged_o_obj_save_last_command();
    if (!changed) ged_o_obj_clean_up_undo();
  }
  return result;
}

// Swaps the current and the previous size, so a second call brings the resized sheet back. The
// selection is dropped first.
void ged_o_brd_resize_undo() {
  ged_o_obj_clear_selections(0, 0);
  gio_rec_delete_list(ged_db_id, GIO_SELECT);
  ged_size now = sheet(), prev{0, 0};
  gio_db_get_prev_sheet_size(ged_db_id, &prev);
  gio_db_set_sheet_size(ged_db_id, prev);
  gio_db_set_prev_sheet_size(ged_db_id, now);
  apply_to_displays();
}

// Corners combine two bits: (0,0) gives 1 + 8 = 9 and (width,height) gives 4 + 2 = 6. The match is
// exact, without tolerance, and sides may be null.
int ged_o_brd_point_on_border(gio_point p, int* sides) {
  const ged_size s = sheet();
  int bits = 0;
  if (p.x == 0) bits |= 1;
  else if (p.x == s.width) bits |= 4;
  if (p.y == 0) bits |= 8;
  else if (p.y == s.height) bits |= 2;
  if (sides != nullptr) *sides = bits;
  return bits != 0 ? 1 : 0;
}

// Points on the border count as inside; without a current display the answer is 0.
int ged_o_brd_pointer_in_sheet() {
  if (ged_dsp_id_current == 0) return 0;
  gio_point p{};
  ged_d_map_get_wnd_pointer(ged_dsp_id_current, &p);
  const ged_size s = sheet();
  return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height ? 1 : 0;
}
