// The object unit of the command layer: the insertion/selection point of a
// drawing, picking the record under the pointer, the pin and line-end hit
// from which a new line starts, dragging the selection (a move, or a copy
// with Ctrl), the rubberbanding flag, the anchor and context help.

#include <cstdlib>
#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "gedw/main/gedc_internal.h"
#include "msgw/msg.h"
#include "hlpw/hlp.h"

namespace {

// Raised by ged_c_obj_process_help only around its own pick. While it is 1, ged_c_obj_ok_to_find
// drops the orientation rule of the text tool, so it must be back at 0 before the next ordinary
// pick.
int help_flag = 0;

// The drag of the selection (one for the program).
struct drag_state {
  gio_record_type ptr_rec_type = 0;
  // 0 when the drag began over no record; ged_c_obj_move_end then leaves the selection alone after
  // a plain click.
  gio_record_id ptr_rec_id = 0;
  // The select status from before ged_c_obj_move_start changed the selection. It lets the end of
  // the drag tell a click on an already selected record from a click that has just selected one.
  int ptr_sel_status = 0;
  int ctrl_flag = 0;
  // Shift as it was at the press; the click handling in ged_c_obj_move_end goes by this, not by
  // the key state at release.
  int shift_flag = 0;
  // Least distance on one axis, measured with exact_pointer(), that counts as movement; set for
  // each drag from the unit mode.
  int min_move = 4;
  // Start of the drag as handed in by the caller, compared with pointer(). The next field is the
  // same moment read from exact_pointer(), and the two must not be mixed.
  gio_point move_start_point{0, 0};
  gio_point pixel_start_point{0, 0};
  // The two axis flags describe the present distance only: they are recomputed at each step and
  // fall back to 0 when the pointer returns near its start.
  int mouse_moved_x = 0;
  int mouse_moved_y = 0;
  // Unlike the axis flags this one latches: once 1, it stays 1 until the next drag starts.
  int mouse_moved_flag = 0;
  // 1 between ged_o_obj_move_start and ged_o_obj_move_end, that is, while the database has a move
  // open.
  int obj_moved_flag = 0;
  // 2 moves the selection, 0 copies it; chosen from Ctrl at the press.
  int move_command_type = 2;
  // 1 when the last step was not painted: at the start of a drag, or after ged_o_obj_can_move set
  // its second argument. The next step then leaves out the paint that otherwise precedes the move.
  int prev_overlap_flag = 1;
};
drag_state drag;
// The last drag closed a command of its own for undo.
int move_recorded = 0;

gio_point pointer() {
  gio_point p{0, 0};
  ged_d_map_get_pointer(ged_dsp_id_current, &p);
  return p;
}

gio_point exact_pointer() {
  gio_point p{0, 0};
  ged_d_map_get_pixel_pointer(ged_dsp_id_current, &p);
  return p;
}

// Both range tests rest on the numbering of the record types; a new type placed between the two
// ends is taken in without any change here.
bool is_text(gio_record_type type) { return type >= GIO_TEXT && type <= GIO_LINETEXT; }
bool is_figure(gio_record_type type) { return type >= GIO_HLINE && type <= GIO_CIRCLE; }

// The first record of the found list that the filter takes; the list is emptied.
template <class Filter>
gio_record_id take_found(gio_record_type* type, Filter&& filter) {
  // The caller's type is written only on a hit, so it keeps its initial value when 0 is returned.
  gio_record_id found = 0;
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0 && found == 0;
       f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &t, &id);
    // Entries without an object, or whose visible status is not 0, are passed over before the
    // filter sees them.
    if (id == 0 || gio_obj_get_visible_status(ged_db_id, t, id) != 0) continue;
    if (filter(t, id)) {
      found = id;
      *type = t;
    }
  }
  // Deleted after a miss as well as after a hit, so that no entry of this search is left behind
  // for the next one.
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return found;
}

// Starts the database move of the drag: from here on the objects follow.
void start_database_move() {
  // The wait cursor is for a rubberbanding move that the pointer really began. A symbol whose move
  // is opened at the press, with no movement yet, does not show it.
  const bool wait = drag.mouse_moved_flag != 0 && drag.move_command_type == 2 && ged_c_obj_get_rub_flag() != 0;
  if (wait) ged_c_view_cursor_wait();
  ged_o_obj_move_start(drag.move_start_point, drag.move_command_type);
  drag.obj_moved_flag = 1;
  int back = 0;
  // If the first position is refused, the move stays open and prev_overlap_flag stays 1, so the
  // next accepted step skips its leading paint.
  if (ged_o_obj_can_move(pointer(), &back) != 0) {
    ged_o_obj_move_cont();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    drag.prev_overlap_flag = 0;
  }
  if (wait) ged_c_view_cursor_prev();
}

// The point is taken by value because the grid call gets its address; the caller's point cannot
// change.
bool on_guideline(gio_point p) { return ged_d_grid_get_flag(ged_dsp_id_current) != 0 && ged_d_grid_point_on_grid(ged_dsp_id_current, &p) != 0; }

// The symbol instance under a text of the graphic editor that has no topic
// of its own: its parent when it has one, else the symbol under the pointer.
gio_record_id symbol_of_text(gio_record_type type, gio_record_id id) {
  if (type == GIO_SYMTEXT || type == GIO_ASGTEXT || type == GIO_PROPTEXT) {
    gio_record_type parent_type = 0;
    // A parent that is not a symbol does not count; the search under the pointer then decides, and
    // may return 0.
    const gio_record_id parent = gio_rec_get_parent(ged_db_id, type, id, &parent_type);
    if (parent != 0 && parent_type == GIO_SYMBOL) return parent;
  }
  gio_find_records(ged_db_id, GIO_SYMBOL, exact_pointer());
  gio_record_type t = 0;
  return take_found(&t, [](gio_record_type, gio_record_id) { return true; });
}

}  // namespace

void ged_c_obj_init() {
  ged_rub_flag = 1;
  help_flag = 0;
  ged_o_obj_init();
}

// --- The insertion/selection point --------------------------------------------------------------

int ged_c_obj_set_ins_sel_point(int kind, int reset_anchor) {
  if (ged_db_id == 0) return 1;
  gio_point stored{0, 0};
  const int current = gio_db_get_ins_sel_point(ged_db_id, &stored);
  // Kind 0 keeps the point already stored; the other kinds take the pointer's position.
  const gio_point point = kind == 0 ? stored : pointer();
  int result = 1;
  // Only leaving kind 3 can change the result: it is then that of ending the text entry. Otherwise
  // the function returns 1.
  if (current == 3) result = ged_c_text_enter_end();
  // The old cursor is erased before the new point is stored, while the database still holds the
  // kind and place it was drawn for.
  if (current == 2 || current == 4 || current == 6) ged_d_text_erase_cursor(ged_dsp_id_current);
  if (ged_editor == GED_GRAPHIC && kind == 1) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    if (ged_o_line_is_one_selected(&type, &id) != 0 && (type == GIO_HLINE || type == GIO_VLINE)) {
      gio_rect r{};
      gio_obj_get_border(ged_db_id, type, id, &r);
      // Kind 1 turns into 6 when the only selected object is a horizontal or vertical line and the
      // point lies within its border, edges included. With a border of x 10 to 50 and y 20 to 20,
      // the point (30,20) gives 6 and (30,21) stays 1.
      if (point.x >= r.x1 && point.x <= r.x2 && point.y >= r.y1 && point.y <= r.y2) kind = 6;
    }
  }
  gio_db_set_ins_sel_point(ged_db_id, kind, point);
  if (kind == 2 || kind == 6) ged_d_text_display_cursor(ged_dsp_id_current, 2);
  if (reset_anchor != 0) gio_db_set_anchor_point(ged_db_id, gio_point{-1, -1}, gio_point{-1, -1});
  return result;
}

int ged_c_obj_get_ins_sel_point(gio_point* point) {
  if (ged_db_id == 0) return 0;
  gio_point p{0, 0};
  const int kind = gio_db_get_ins_sel_point(ged_db_id, &p);
  if (point != nullptr) *point = p;
  // Kind 6 is a special form of 1 and is reported as 1, so callers need not know of it; 0 also
  // stands for no open drawing.
  return kind == 6 ? 1 : kind;
}

void ged_c_obj_select(gio_record_type type, gio_record_id id) {
  // Selected before the point is set, because the choice between kinds 1 and 6 asks for the one
  // selected line.
  ged_o_obj_select(type, id);
  ged_c_obj_set_ins_sel_point(1, 1);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_LAST_SELECTED);
}

void ged_c_obj_unselect(gio_record_type type, gio_record_id id) {
  ged_o_obj_unselect(type, id);
  ged_d_draw_object(ged_dsp_id_current, type, id);
  // With nothing left selected the kind becomes 0, which leaves the point where it was.
  ged_c_obj_set_ins_sel_point(gio_rec_first(ged_db_id, GIO_SELECT) != 0 ? 1 : 0, 1);
}

int ged_c_obj_clear_selections(gio_record_type type, gio_record_id id, int reset_anchor) {
  if (ged_db_id == 0) return 1;
  if (gio_db_get_ins_sel_point(ged_db_id, nullptr) == 5) ged_c_area_undefine(reset_anchor);
  // A given record that is already selected ends up as the only selection: it is taken out here,
  // the rest is cleared, and it is selected again at the end.
  const bool keep = id != 0 && gio_obj_get_select_status(ged_db_id, type, id) == 1;
  if (keep) ged_o_obj_unselect(type, id);
  if (gio_rec_first(ged_db_id, GIO_SELECT) != 0) {
    ged_o_obj_clear_selections(type, id);
    // Painted while the selection list still exists; the list is dropped only afterwards.
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
    gio_rec_delete_list(ged_db_id, GIO_SELECT);
  }
  // The result is kept from this call, before the record is selected again, because this is the
  // call that may end a text entry.
  const int result = ged_c_obj_set_ins_sel_point(0, reset_anchor);
  if (keep) ged_c_obj_select(type, id);
  return result;
}

gio_point ged_c_obj_set_anchor_point(gio_point value) {
  const gio_point p = pointer();
  gio_db_set_anchor_point(ged_db_id, p, p);
  return value;
}

void ged_c_obj_get_anchor_point(gio_point* point) {
  gio_point second{0, 0};
  gio_db_get_anchor_point(ged_db_id, point, &second);
}

void ged_c_obj_set_rub_flag(int flag) { ged_rub_flag = flag; }
int ged_c_obj_get_rub_flag() { return ged_rub_flag; }

// --- Picking --------------------------------------------------------------------------------------

int ged_c_obj_ok_to_find(int tool, gio_record_type type, gio_record_id id) {
  // Context help picks with the text tool too, but help_flag keeps the text tool's restrictions
  // out of it.
  const bool text_tool = help_flag == 0 && tool == GED_TOOL_TEXT;
  if (ged_editor == GED_SYMBOL) {
    // In the symbol editor the only refusal is a text of nonzero orientation under the text tool.
    if (text_tool && is_text(type)) return gio_text_get_orientation(ged_db_id, type, id) == 0 ? 1 : 0;
    return 1;
  }
  if ((type == GIO_ASGTEXT || type == GIO_PROPTEXT) && ged_o_isp_is_valid_isp(type, id) == 0) return 0;
  if (is_text(type)) {
    // This applies to every tool: a text whose edit attribute is not 1 cannot be picked in the
    // graphic editor.
    if (gio_text_get_attr_edit(ged_db_id, type, id) != 1) return 0;
    if (text_tool) {
      gio_record_id symbol = 0;
      // The absolute orientation is asked relative to a symbol: the parent for these two types,
      // the drawing's own id for the other texts.
      if (type == GIO_SYMTEXT || type == GIO_ASGTEXT) symbol = gio_rec_get_parent(ged_db_id, type, id, nullptr);
      else symbol = gio_sym_get_drawing_id(ged_db_id);
      if (gio_text_get_abs_orientation(ged_db_id, type, id, symbol) != 0) return 0;
    }
  }
  return 1;
}

gio_record_id ged_c_obj_find_under_point(int tool, gio_record_type* type, const gio_point* exact,
                                         const gio_point* point) {
  gio_record_type t = 0;
  gio_record_id id = 0;
  auto accepted = [tool](gio_record_type ft, gio_record_id fid) { return ged_c_obj_ok_to_find(tool, ft, fid) == 1; };
  if (exact != nullptr) {
    // Symbol texts are searched on their own first, so that one lying over another object wins
    // whatever the order of the general search.
    gio_find_records(ged_db_id, GIO_SYMTEXT, *exact);
    id = take_found(&t, accepted);
    if (id == 0) {
      gio_find_records(ged_db_id, GIO_ALL_DRAWABLE, *exact);
      id = take_found(&t, accepted);
    }
  }
  // The second position is a fallback for lines, arcs and circles only. Texts and symbols must be
  // hit at the exact point. This pass does not ask ged_c_obj_ok_to_find.
  if (id == 0 && point != nullptr) {
    gio_find_records(ged_db_id, GIO_ALL_DRAWABLE, *point);
    id = take_found(&t, [](gio_record_type ft, gio_record_id) { return is_figure(ft); });
  }
  if (type != nullptr) *type = id != 0 ? t : 0;
  return id;
}

gio_record_id ged_c_obj_find_under_pointer(int tool, gio_record_type* type) {
  if (ged_db_id == 0 || ged_dsp_id_current == 0) {
    if (type != nullptr) *type = 0;
    return 0;
  }
  const gio_point exact = exact_pointer();
  const gio_point p = pointer();
  return ged_c_obj_find_under_point(tool, type, &exact, &p);
}

gio_record_id ged_c_obj_find_near_pointer(int tool, gio_record_type* type) {
  const gio_point e = exact_pointer();
  // The four corners around the exact pointer, tried in this order; the first hit wins. For
  // (100,100) they are (96,96), (96,104), (104,96) and (104,104). The pointer's own position is
  // not tried.
  const gio_point around[4] = {{e.x - 4, e.y - 4}, {e.x - 4, e.y + 4}, {e.x + 4, e.y - 4}, {e.x + 4, e.y + 4}};
  for (const gio_point& p : around) {
    const gio_record_id id = ged_c_obj_find_under_point(tool, type, &p, nullptr);
    if (id != 0) return id;
  }
  if (type != nullptr) *type = 0;
  return 0;
}

int ged_c_obj_hit_pinstub(int tool, int* style_out) {
  // Stays 7 for a pin stub without a text record; a text makes it 5 for a bus name and 0 for any
  // other.
  int style = 7;
  bool hit = false;
  gio_record_type type = 0;
  gio_record_id id = ged_c_obj_find_near_pointer(tool, &type);
  gio_record_id stub = 0;
  if (type == GIO_SYMBOL && ged_o_trc_find_stub(id, exact_pointer(), &stub, 0)) {
    hit = true;
    const gio_record_id text = gio_pinstub_get_text_rec_id(ged_db_id, stub);
    if (text != 0) {
      const char* alt = gio_text_get_alt_text(ged_db_id, GIO_TEXT, text);
      // The alternative text takes precedence over the stored text unless it is null or empty.
      const char* name = alt != nullptr && alt[0] != '\0' ? alt : gio_text_get_text(ged_db_id, GIO_TEXT, text);
      style = name != nullptr && ged_u_gen_is_bus_name(name) ? 5 : 0;
    }
  } else {
    // No stub was hit, so the near result is discarded and the pick is made again at the pointer
    // itself, now for the end of a line.
    id = ged_c_obj_find_under_pointer(tool, &type);
    const gio_point p = pointer();
    if (id != 0 && type >= GIO_HLINE && type <= GIO_ARC) {
      int line_style = gio_line_get_style(ged_db_id, type, id);
      // A line of style 0 and width 1 is reported as 5, the same value a pin stub with a bus name
      // gets.
      if (line_style == 0 && gio_line_get_width(ged_db_id, type, id) == 1) line_style = 5;
      // An arc has no end points read here and no branch below accepts it, so it is never a hit.
      gio_point a{}, b{};
      if (type != GIO_ARC) gio_line_get_points(ged_db_id, type, id, &a, &b);
      const std::int32_t dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
      const bool at_end = (p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y);
      // Only an end of the line counts, and a line exactly 8 long is refused: from (16,40) to
      // (24,40) is no hit, to (32,40) is. For a diagonal both extents must be 8 to be refused.
      if (type == GIO_HLINE) hit = p.y == a.y && (p.x == a.x || p.x == b.x) && dx != 8;
      else if (type == GIO_VLINE) hit = p.x == a.x && (p.y == a.y || p.y == b.y) && dy != 8;
      else if (type == GIO_DLINE) hit = at_end && !(dx == 8 && dy == 8);
      if (hit) style = line_style;
    }
  }
  // The caller's style is written only on a hit and is otherwise left untouched.
  if (hit && style_out != nullptr) *style_out = style;
  return hit ? 1 : 0;
}

// --- Dragging the selection -------------------------------------------------------------------------

int ged_c_obj_mouse_was_moved() {
  const gio_point p = pointer();
  const gio_point e = exact_pointer();
  // Besides giving its answer, the function updates the axis flags that ged_c_obj_move_cont reads.
  // With min_move 4 and a start at x 100, 103 leaves the flag at 0 and 104 sets it.
  drag.mouse_moved_x = std::abs(e.x - drag.pixel_start_point.x) >= drag.min_move ? 1 : 0;
  drag.mouse_moved_y = std::abs(e.y - drag.pixel_start_point.y) >= drag.min_move ? 1 : 0;
  // Both conditions are needed: the exact distance must reach the threshold and pointer() must
  // have left the start point.
  const bool differs = p.x != drag.move_start_point.x || p.y != drag.move_start_point.y;
  return differs && (drag.mouse_moved_x != 0 || drag.mouse_moved_y != 0) ? 1 : 0;
}

void ged_c_obj_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys) {
  // The capture keeps mouse messages coming when the pointer leaves the window; ged_c_obj_move_end
  // releases it.
  SetCapture(ged_main_hwnd);
  drag.ctrl_flag = keys.ctrl;
  drag.shift_flag = keys.shift;
  SetCursor(LoadCursor(ged_main_instance, "ged_move_cursor"));
  SetCursor(LoadCursor(ged_main_instance, keys.ctrl != 0 ? "ged_copy_cursor" : "ged_move_cursor"));
  drag.ptr_rec_type = type;
  drag.ptr_rec_id = id;
  // Must be read before the selection changes below, or each record would look selected already.
  drag.ptr_sel_status = id != 0 ? gio_obj_get_select_status(ged_db_id, type, id) : 0;
  // Pressing on an unselected record makes it the selection, or adds it with Shift. Pressing on a
  // selected one changes nothing yet, so that the whole selection can be dragged.
  if (drag.ptr_sel_status == 0) {
    if (keys.shift == 0) ged_c_obj_clear_selections(0, 0, 1);
    if (id != 0) ged_c_obj_select(type, id);
  }
  drag.min_move = ged_d_map_get_unit_mode(ged_dsp_id_current) == 0 ? 4 : 1;
  drag.prev_overlap_flag = 1;
  drag.obj_moved_flag = 0;
  drag.mouse_moved_x = drag.mouse_moved_y = 0;
  drag.move_start_point = point;
  drag.move_command_type = keys.ctrl != 0 ? 0 : 2;
  gio_db_set_command_type(ged_db_id, drag.move_command_type);
  drag.pixel_start_point = exact_pointer();
  // Both start points and min_move must be set by now, since this call measures against them.
  drag.mouse_moved_flag = ged_c_obj_mouse_was_moved();
  const bool rubber_symbol =
      type == GIO_SYMBOL && drag.move_command_type == 2 && keys.shift == 0 && ged_c_obj_get_rub_flag() != 0;
  // An ordinary press waits here with no database move open; ged_c_obj_move_cont opens it once the
  // pointer has moved far enough. A symbol moved with rubberbanding goes on at once.
  if (drag.mouse_moved_flag == 0 && !rubber_symbol) return;
  start_database_move();
}

void ged_c_obj_move_cont(LPARAM position) {
  // The message position has to reach the map first, because pointer() and exact_pointer() read it
  // from there.
  ged_d_map_set_pointer(ged_dsp_id_current, position, GED_POINTER_DRAG);
  const int moved_now = ged_c_obj_mouse_was_moved();  // recomputes the axes every time
  drag.mouse_moved_flag = drag.mouse_moved_flag != 0 || moved_now != 0 ? 1 : 0;
  if (drag.obj_moved_flag == 0) {
    if (drag.mouse_moved_flag != 0) start_database_move();
    // start_database_move has already tried the first step at this position, so nothing more is
    // done for this message.
    return;
  }
  gio_point target = pointer();
  // An axis below the threshold is held at its start, which keeps a nearly straight drag straight:
  // with min_move 4 and an exact offset of 10 by 2, only x follows.
  if (drag.mouse_moved_x == 0) target.x = drag.move_start_point.x;
  if (drag.mouse_moved_y == 0) target.y = drag.move_start_point.y;
  int back = 0;
  // A refused target leaves the objects at the last accepted position, and the drag goes on.
  if (ged_o_obj_can_move(target, &back) == 0) return;
  if (drag.prev_overlap_flag == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  else drag.prev_overlap_flag = 0;
  ged_o_obj_move_cont();
  if (back != 0) drag.prev_overlap_flag = 1;
  else ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
}

void ged_c_obj_move_end(int) {
  const int rub = ged_c_obj_get_rub_flag();
  ged_key_status keys{};
  // Ctrl is read again at release and affects only the rubberbanding test below; move or copy was
  // settled at the press.
  ged_c_proc_get_key_status(&keys);
  ReleaseCapture();
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  const bool rubber_symbol =
      rub != 0 && drag.move_command_type == 2 && keys.ctrl == 0 && drag.ptr_rec_type == GIO_SYMBOL;
  // Stays 1 when no database move was opened, so a plain click skips the whole closing of a
  // command.
  int unchanged = 1;
  int accepted = 1;
  move_recorded = 0;
  if (drag.obj_moved_flag != 0) {
    if (!rubber_symbol && drag.mouse_moved_flag != 0 && drag.prev_overlap_flag == 0)
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    unchanged = ged_o_obj_move_end(&accepted);
  }
  drag.obj_moved_flag = 0;
  // A click without movement on a record that was selected before: Shift takes it out, otherwise
  // it becomes the only selection. A record selected by this same press is left selected.
  if (drag.mouse_moved_flag == 0 && drag.ptr_rec_id != 0 && drag.ptr_sel_status != 0) {
    if (drag.shift_flag != 0) ged_c_obj_unselect(drag.ptr_rec_type, drag.ptr_rec_id);
    else ged_c_obj_clear_selections(drag.ptr_rec_type, drag.ptr_rec_id, 1);
  }
  if (unchanged == 0) {
    ged_c_obj_set_ins_sel_point(1, 1);
    ged_c_view_cursor_wait();
    // Without an overlap question the answer stays No, which keeps the move and converts nothing.
    int answer = MSG_ANSWER_NO;
    if (rubber_symbol && ged_o_line_check_overlap() != 0) {
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
      answer = ged_u_err_ask_user(ged_err_id_current, GED_ST_OVERLAP_QUESTION);
      if (answer == MSG_ANSWER_YES) ged_o_line_convert_to_diagonal();
    }
    // Merging and checking the text associations come before the command is saved, so their
    // changes belong to the same undo step.
    if (ged_o_obj_move_need_merge() != 0) ged_o_line_merge(1);
    if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
    if (answer != MSG_ANSWER_CANCEL) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    // Saved even on Cancel, since the undo on the next line needs a closed command to take back.
    ged_o_obj_save_last_command();
    if (answer == MSG_ANSWER_CANCEL) ged_c_edit_undo();
    else move_recorded = 1;
    ged_c_view_cursor_prev();
  }
  ged_o_rub_rel_init();
  if (accepted == 0) ged_u_err_haveto(ged_err_id_current, false, GED_ST_ISP_CANT_PLACE);
  ged_c_edit_update_buttons();
  ged_o_isp_display_amb_assn();
}

// Tells of the latest ged_c_obj_move_end only; it is 0 after a click, an unchanged move or a
// cancelled one.
int ged_c_obj_move_recorded() { return move_recorded; }

// --- Context help -------------------------------------------------------------------------------------

int ged_c_obj_is_qls_macro(const char* name) {
  const char* value = ge_get_cfg("QUELLIS_LIB");
  std::string list = value != nullptr ? value : "";
  // The conversion works in place on the string's buffer, while its length stays as it was.
  ge_convert_path_case(list.data());
  std::size_t start = 0;
  // The bound includes size() so that the last entry needs no closing semicolon. For "a;b" start
  // runs 0, 2, 4 and the loop ends as 4 exceeds 3.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string dir = list.substr(start, end - start);
    // Empty entries, as in "a;;b" or an unset configuration value, are skipped; otherwise the path
    // would begin at the root.
    if (!dir.empty()) {
      std::string path = dir + "/" + name + "." + ge_get_file_ext(54);
      if (ged_u_io_file_exist(path.c_str())) return 1;
    }
    start = end + 1;
  }
  return 0;
}

void ged_c_obj_help_symbol(gio_record_type type, gio_record_id id, std::string* topic) {
  ged_u_err_must(ged_err_id_current, type == GIO_SYMBOL && id != 0, GED_ST_INTERNAL_COMMAND,
                 "ged_c_obj_help_symbol: not a symbol instance");
  const int kind = gio_sym_get_component_type(ged_db_id, id, nullptr);
  const char* raw = gio_sym_get_name(ged_db_id, id);
  std::string name = raw != nullptr ? raw : "";
  // Kinds 1 and 3 share one page for all sizes by dropping the digits at the end: "AND4" gives
  // "ge_prim_AND". Kind 2 has a page under its own name only if its file is found in the library
  // list.
  if (kind == 1 || kind == 3) {
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    *topic = "ge_prim_" + name;
  } else if (kind == 2 && !name.empty() && ged_c_obj_is_qls_macro(name.c_str()) != 0) {
    *topic = name;
  } else {
    *topic = "ge_context";
  }
}

void ged_c_obj_help_text(gio_record_type type, gio_record_id id, std::string* topic) {
  const int attr = gio_text_get_attr_type(ged_db_id, type, id);
  switch (attr) {
    case 0: *topic = "ge_basic_text_blk"; return;
    case 1:
    case 19: *topic = "ge_basic_sym_name"; return;
    case 2: case 3: case 4: case 46: case 47: case 48: *topic = "ge_basic_pinstub_name"; return;
    case 5: *topic = "ge_basic_pin_name"; return;
    case 6: {
      // One attribute serves both nodes and buses, so the text itself decides the page.
      const char* text = gio_text_get_text(ged_db_id, type, id);
      *topic = text != nullptr && ged_u_gen_is_bus_name(text) ? "ge_basic_bus_name" : "ge_basic_node_name";
      return;
    }
    case 7: *topic = "ge_basic_sigdef"; return;
    case 40: *topic = "ge_basic_probe"; return;
    case 41: *topic = "ge_basic_sym_num"; return;
    case 42: *topic = "ge_basic_pmc"; return;
    case 43: *topic = "ge_basic_clique"; return;
    case 44: *topic = "ge_basic_logic"; return;
    case 45: *topic = "ge_basic_timing"; return;
    case 50: *topic = "ge_tool_param"; return;
    default: break;
  }
  // The assignment and parameter kinds without a page of their own are
  // valid texts: they get the general page.
  if ((attr >= 11 && attr <= 15) || attr == 49 || attr > 50) {
    *topic = "ge_context";
    return;
  }
  // The symbol's own texts without a page of their own are explained by
  // their symbol.
  if (ged_editor == GED_SYMBOL) {
    *topic = "ge_basic_text_blk";
    return;
  }
  // Kinds such as 8, 16 or 20 arrive here in the graphic editor, and the symbol found supplies the
  // topic.
  const gio_record_id symbol = symbol_of_text(type, id);
  if (symbol != 0) ged_c_obj_help_symbol(GIO_SYMBOL, symbol, topic);
  else *topic = "ge_context";
}

WPARAM ged_c_obj_process_help(WPARAM code, LPARAM position) {
  // The code is returned unchanged on every path; only a low word of 2 brings up help.
  if ((code & 0xFFFF) != 2 || ged_dsp_id_current == 0) return code;
  ged_d_map_set_pointer(ged_dsp_id_current, position, GED_POINTER_PLAIN);
  const gio_point p = pointer();
  gio_point snapped{0, 0};
  ged_d_map_get_wnd_pointer(ged_dsp_id_current, &snapped);
  gio_record_type type = 0;
  gio_record_id id = 0;
  const bool on_sheet = ged_o_brd_pointer_in_sheet() != 0;
  if (on_sheet) {
    // With the flag up, a rotated text can be picked for help although the text tool would refuse
    // it.
    help_flag = 1;
    id = ged_c_obj_find_under_pointer(GED_TOOL_TEXT, &type);
    help_flag = 0;
  }
  std::string topic = "ge_context";
  if (id == 0) {
    int sides = 0;
    // The border is tested before the guideline, so a point on both gets the border page. The
    // symbol editor tests the window pointer, the graphic editor the map pointer.
    if (ged_editor == GED_SYMBOL && on_sheet && ged_o_brd_point_on_border(snapped, &sides) != 0) topic = "ge_basic_sym_bord";
    else if (ged_editor == GED_SYMBOL && on_guideline(snapped)) topic = "ge_basic_guide";
    else if (ged_editor == GED_GRAPHIC && on_guideline(p)) topic = "ge_basic_guide";
  } else {
    switch (type) {
      case GIO_PINSTUB: topic = "ge_basic_pinstub"; break;
      case GIO_HLINE:
      case GIO_VLINE:
      case GIO_DLINE:
        // A line that is a node is explained by its width, nonzero meaning a bus; any other line
        // by its direction.
        if (ged_o_trc_is_node(type, id)) topic = gio_line_get_width(ged_db_id, type, id) != 0 ? "ge_basic_bus" : "ge_basic_node";
        else topic = type == GIO_DLINE ? "ge_basic_diag" : "ge_basic_ortho";
        break;
      case GIO_ARC: topic = "ge_basic_arc"; break;
      case GIO_CIRCLE: topic = "ge_basic_circle"; break;
      case GIO_SYMBOL: ged_c_obj_help_symbol(type, id, &topic); break;
      default:
        if (is_text(type)) ged_c_obj_help_text(type, id, &topic);
        else ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_obj_process_help: no such record type");
    }
  }
  // Stored before the help is shown, so the topic can already be read during that call.
  ged_c_obj_last_help_topic() = topic;
  hlp_display_help_topic(topic.c_str());
  return code;
}

std::string& ged_c_obj_last_help_topic() {
  // One string for the whole program, returned by reference: the next help request overwrites it,
  // so a caller that wants to keep the topic must copy it.
  static std::string last;
  return last;
}
