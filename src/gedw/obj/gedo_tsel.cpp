// Character selection inside one text: by the mouse, by a double click on
// a word, by the Shift arrow keys and for found text; deleting the
// selected characters (which starts an in-place edit), the Enter key's
// next text, and texts through the clipboard.

#include <cstring>
#include <string>
#include <vector>

#include "gedw/obj/gedo_internal.h"
#include "gedw/obj/gedo_text_state.h"
#include "mw/mw_winconst.h"

using gedo::slot;
using gedo::ts;

namespace {

// A null text becomes an empty string, so callers can take its size without a test. The returned
// string is a copy, which stays usable after the record gets a new text.
std::string text_of(gio_record_type type, gio_record_id id) {
  const char* t = gio_text_get_text(ged_db_id, type, id);
  return t != nullptr ? t : "";
}

// Looks for a parent only for the types from GIO_SYMTEXT to GIO_PROPTEXT and gives 0 for the rest.
// Callers read 0 as "belongs to no symbol".
gio_record_id owning_symbol(gio_record_type type, gio_record_id id) {
  if (type < GIO_SYMTEXT || type > GIO_PROPTEXT) return 0;
  gio_record_type pt = 0;
  return gio_rec_get_parent(ged_db_id, type, id, &pt);
}

// Also true when no window is current: nothing can be measured then, so the width arithmetic falls
// back on whole cells.
bool builtin_face(gio_record_type type, gio_record_id id) {
  const char* f = gio_text_get_attr_font_string(ged_db_id, type, id);
  return f == nullptr || f[0] == '\0' || ged_dsp_id_current == 0;
}

// Never returns less than 1, because ged_o_text_set_range divides by the result. Without a window,
// or when the measured width is not positive, it is 8.
std::int32_t measured_cell_width(gio_record_type type, gio_record_id id) {
  ged_size cell{8, 8};
  if (ged_dsp_id_current != 0) ged_d_text_get_char_size(ged_dsp_id_current, type, id, &cell);
  return cell.width > 0 ? cell.width : 8;
}

// The cells kept while ged_o_text_keep_cell_widths is on.
struct kept_cell {
  // Window, drawing, type and font together are the key of a kept width. The record's id is not
  // part of it, so texts of one type and font share a single measurement.
  ged_dsp_id window;
  gio_drawing_handle drawing;
  gio_record_type type;
  int font;
  std::int32_t width;
};
struct kept_cells {
  bool on = false;
  std::vector<kept_cell> cells;
};
// One set for the whole program, built at the first call.
kept_cells& kept() {
  static kept_cells k;
  return k;
}

// A fixed-width font's cell (the text has no font description).
std::int32_t cell_width(gio_record_type type, gio_record_id id) {
  kept_cells& k = kept();
  if (!k.on) return measured_cell_width(type, id);
  const int font = gio_text_get_attr_font(ged_db_id, type, id);
  for (const kept_cell& c : k.cells)
    if (c.window == ged_dsp_id_current && c.drawing == ged_db_id && c.type == type && c.font == font)
      return c.width;
  const std::int32_t width = measured_cell_width(type, id);
  k.cells.push_back(kept_cell{ged_dsp_id_current, ged_db_id, type, font, width});
  return width;
}

// The width of the first k characters; false when it cannot be measured.
bool width_of(gio_record_type type, gio_record_id id, std::int32_t k, std::int32_t* w) {
  // With whole cells the width is a plain product: five characters of an 8 wide cell give 40.
  if (builtin_face(type, id)) {
    *w = cell_width(type, id) * k;
    return true;
  }
  // A window is current here, since builtin_face is true without one. On failure `*w` is left as
  // it was.
  ged_size size{};
  if (ged_d_text_obj_get_size(ged_dsp_id_current, type, id, k, &size) == nullptr) return false;
  *w = size.width;
  return true;
}

// strchr also finds the terminating zero of its search string, so '\0' has to be ruled out
// separately.
bool is_white(char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0'; }

// Stores the size of the record's present text, so it belongs after each change of the text.
// Without a window, or when measuring fails, the record keeps its earlier size.
void measure(gio_record_type type, gio_record_id id) {
  if (ged_dsp_id_current == 0) return;
  ged_size size{};
  if (ged_d_text_obj_get_size(ged_dsp_id_current, type, id, -1, &size) != nullptr)
    gio_text_set_attr_size(ged_db_id, type, id, size);
}

gio_record_id new_his_entry() {
  const gio_record_id e = gio_rec_create(ged_db_id, GIO_HISTORY);
  gio_rec_connect(ged_db_id, GIO_HISTORY, e, false);
  return e;
}

}  // namespace

// The cells are dropped on switching on as well as off, so a width kept in an earlier period is
// not used again in a later one.
void ged_o_text_keep_cell_widths(bool on) {
  kept().on = on;
  kept().cells.clear();
}

// Besides the select record this fills the state that ged_o_text_select_next_text starts from: the
// text's border and its type and id. The range is stored as given, so `start` may lie after `end`.
void ged_o_text_create_select_rec(gio_record_type type, gio_record_id id, std::int32_t start, std::int32_t end) {
  const gio_record_id ref = gio_rec_create(ged_db_id, GIO_SELECT);
  gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, ref, type, id);
  gio_ref_set_selected_text_range(ged_db_id, ref, start, end);
  gio_rec_connect(ged_db_id, GIO_SELECT, ref, false);
  gio_obj_set_select_status(ged_db_id, type, id, 1);
  ts().obj_border = gedo::db_border(type, id);
  ts().last_rec_type = type;
  ts().last_rec_id = id;
}

// Turns the two points kept in the text state into character offsets, so sel_start_point and
// sel_end_point must be set before the call. Offsets lie between characters, from 0 to the text's
// length.
void ged_o_text_set_range(gio_record_type type, gio_record_id id, std::int32_t* start, std::int32_t* end) {
  const gio_point p = gio_text_get_abs_start_point(ged_db_id, type, id, owning_symbol(type, id));
  const std::int32_t n = static_cast<std::int32_t>(text_of(type, id).size());
  const gio_point a = ts().sel_start_point, b = ts().sel_end_point;
  if (builtin_face(type, id)) {
    // Half a cell is added to round to the nearest boundary. With a text at x 100 and a cell of 8,
    // x 111 gives (11 + 4) / 8 = 1 and x 113 gives (13 + 4) / 8 = 2. Points outside the text are
    // clamped to 0 or `n`.
    const std::int32_t c = cell_width(type, id);
    *start = std::max(0, std::min(n, (a.x - p.x + c / 2) / c));
    *end = std::max(0, std::min(n, (b.x - p.x + c / 2) / c));
    return;
  }
  *start = 0;
  *end = n;
  bool start_found = false, end_found = false;
  std::int32_t previous = 0;
  // Proportional characters have no common width, so the text is measured one character longer at
  // each step until both points are placed.
  for (std::int32_t i = 1; i <= n && !(start_found && end_found); ++i) {
    std::int32_t w = 0;
    // A failed measurement leaves `previous` alone, so the next character's span begins at the
    // last known edge.
    if (!width_of(type, id, i, &w)) continue;
    // Character `i` covers the span from the width of the first i - 1 characters to the width of
    // the first `i`, the right edge excluded.
    const std::int32_t left = p.x + previous, right = p.x + w;
    previous = w;
    if (!start_found && a.x >= left && a.x < right) {
      *start = (right - a.x) < (a.x - left) ? i : i - 1;
      start_found = true;
    }
    // Takes the nearer edge, like the start, but a tie goes the other way. For a character from 20
    // to 30, x 27 gives its right edge for both; at x 25 the start takes the left edge and the end
    // the right one.
    if (!end_found && b.x >= left && b.x < right) {
      *end = (right - b.x) <= (b.x - left) ? i : i - 1;
      end_found = true;
    }
  }
}

namespace {

// The selection history entry's invalid rectangle: the characters between
// the old and the new range, across the text's drawn border `r`.
void set_select_inv_rect_within(gio_rect r, gio_record_type type, gio_record_id id, std::int32_t new_start,
                                std::int32_t new_end, std::int32_t old_start, std::int32_t old_end) {
  std::int32_t lo = 0, hi = 0;
  // When one end stays put, only the strip the other end crossed needs drawing. From 2..5 to 2..7
  // the strip is 5..7; with the border at 100 and a cell of 8 that is x 140 to 156.
  if (new_start == old_start) {
    lo = std::min(new_end, old_end);
    hi = std::max(new_end, old_end);
  } else if (new_end == old_end) {
    lo = std::min(new_start, old_start);
    hi = std::max(new_start, old_start);
  } else {
    // Both ends moved: take everything from the lowest to the highest of the four offsets.
    lo = std::min(std::min(new_start, new_end), std::min(old_start, old_end));
    hi = std::max(std::max(new_start, new_end), std::max(old_start, old_end));
  }
  // Kept apart because `r.x1` is overwritten below while both edges are counted from the border's
  // left side.
  const std::int32_t left = r.x1;
  if (builtin_face(type, id)) {
    // Fixed-width characters: one cell measured for both ends.
    const std::int32_t cell = cell_width(type, id);
    r.x2 = left + cell * hi;
    r.x1 = left + cell * lo;
  } else {
    std::int32_t w = 0;
    // If a width cannot be measured, that side stays at the text's border, so the rectangle comes
    // out too large rather than too small.
    if (width_of(type, id, hi, &w)) r.x2 = left + w;
    if (width_of(type, id, lo, &w)) r.x1 = left + w;
  }
  // The entry may be absent or already deleted, so its id is checked before it is written to.
  if (ts().sel_his_rec_id != 0 && gio_rec_is_allocated(ged_db_id, GIO_HISTORY, ts().sel_his_rec_id))
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, ts().sel_his_rec_id, r);
}

}  // namespace

void ged_o_text_set_select_inv_rect(gio_record_type type, gio_record_id id, std::int32_t new_start,
                                    std::int32_t new_end, std::int32_t old_start, std::int32_t old_end) {
  set_select_inv_rect_within(gedo::drawn_border(type, id), type, id, new_start, new_end, old_start, old_end);
}

// More than a query: command type 4 is turned into 40 even if the answer is then false. A range
// counts as selected only under type 40 with a select record present, and the first such record is
// the one reported. The output pointers may be null and are not written on false.
bool ged_o_text_is_range_selected(gio_record_id* ref, gio_record_type* type, gio_record_id* id) {
  if (gio_db_get_command_type(ged_db_id) == 4) gio_db_set_command_type(ged_db_id, 40);
  const gio_record_id first = gio_rec_first(ged_db_id, GIO_SELECT);
  if (gio_db_get_command_type(ged_db_id) != 40 || first == 0) return false;
  slot s;
  gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, first, &s.type, &s.id);
  if (ref != nullptr) *ref = first;
  if (type != nullptr) *type = s.type;
  if (id != nullptr) *id = s.id;
  return true;
}

// Both points must be set to `p` before ged_o_text_set_range reads them. The history entry made
// here receives the invalid rectangles of the following ged_o_text_select_cont calls, and
// ged_o_text_select_end deletes it.
void ged_o_text_select_start(gio_point p, gio_record_type type, gio_record_id id) {
  ts().sel_start_point = p;
  ts().sel_end_point = p;
  std::int32_t start = 0, end = 0;
  ged_o_text_set_range(type, id, &start, &end);
  ged_o_text_create_select_rec(type, id, start, end);
  ts().sel_his_rec_id = new_his_entry();
  gio_db_set_command_type(ged_db_id, 40);
  gio_db_set_command_status(ged_db_id, 2);
  ts().cont_sel_on = 0;
}

// Returns 0 when the end of the range moved and 1 when it did not or when there is nothing to
// extend.
int ged_o_text_select_cont(gio_point p) {
  if (ts().cont_sel_on == 0) {
    // Small movements do not begin a drag: after a press at x 100, x 103 is ignored and x 104
    // starts it. Once cont_sel_on is set, every later movement counts, however small.
    if (std::abs(p.x - ts().sel_end_point.x) <= 3) return 1;
    ts().cont_sel_on = 1;
  }
  gio_record_id ref = 0;
  gio_record_type type = 0;
  gio_record_id id = 0;
  if (!ged_o_text_is_range_selected(&ref, &type, &id)) return 1;
  // The old range is needed for the invalid rectangle, so it is read before the new one replaces
  // it.
  std::int32_t old_start = 0, old_end = 0;
  gio_ref_get_selected_text_range(ged_db_id, ref, &old_start, &old_end);
  // Only the end point follows the mouse; the start point stays as the anchor. Dragging to the
  // left of it therefore gives an end smaller than the start.
  ts().sel_end_point = p;
  std::int32_t start = 0, end = 0;
  ged_o_text_set_range(type, id, &start, &end);
  gio_ref_set_selected_text_range(ged_db_id, ref, start, end);
  ged_o_text_set_select_inv_rect(type, id, start, end, old_start, old_end);
  return end != old_end ? 0 : 1;
}

// Returns true when no characters are selected: either there is no select record or its range is
// empty. The select record itself is kept; only the history entry goes, and its id is cleared so
// that it is not used again.
bool ged_o_text_select_end() {
  if (ts().sel_his_rec_id != 0 && gio_rec_is_allocated(ged_db_id, GIO_HISTORY, ts().sel_his_rec_id))
    gio_rec_delete(ged_db_id, GIO_HISTORY, ts().sel_his_rec_id);
  ts().sel_his_rec_id = 0;
  const gio_record_id first = gio_rec_first(ged_db_id, GIO_SELECT);
  if (first == 0) return true;
  std::int32_t s = 0, e = 0;
  gio_ref_get_selected_text_range(ged_db_id, first, &s, &e);
  return s == e;
}

void ged_o_text_select_word(gio_point p, gio_record_type type, gio_record_id id) {
  ts().sel_start_point = p;
  ts().sel_end_point = p;
  std::int32_t start = 0, end = 0;
  ged_o_text_set_range(type, id, &start, &end);
  const std::string s = text_of(type, id);
  // Only a blank ends a word here, not a tab or a line break. In "ab cde f" a click at offset 4
  // widens to 3..6, the end being exclusive.
  const std::int32_t n = static_cast<std::int32_t>(s.size());
  while (start > 0 && s[static_cast<std::size_t>(start - 1)] != ' ') --start;
  while (end < n && s[static_cast<std::size_t>(end)] != ' ') ++end;
  ged_o_text_create_select_rec(type, id, start, end);
  ts().sel_his_rec_id = new_his_entry();
  // Passing an empty old range at `start` makes the whole word count as changed.
  ged_o_text_set_select_inv_rect(type, id, start, end, start, start);
  gio_rect r{0, 0, 0, 0};
  gio_his_get_invalid_rect(ged_db_id, GIO_HISTORY, ts().sel_his_rec_id, &r);
  // Moves the anchor to the word's left edge, which is where the rectangle just set begins, so
  // that a drag after the double click extends the selection from the start of the word.
  ts().sel_start_point.x = r.x1;
  gio_db_set_command_type(ged_db_id, 40);
  gio_db_set_command_status(ged_db_id, 2);
  ts().cont_sel_on = 0;
}

// The select record must come first, since creating it stores the border used below. The mouse
// points are not touched.
gio_record_id ged_o_text_select_range(gio_record_type type, gio_record_id id, std::int32_t start, std::int32_t end) {
  ged_o_text_create_select_rec(type, id, start, end);
  ts().sel_his_rec_id = new_his_entry();
  // A text is drawn within its border: the one just kept with the selection.
  set_select_inv_rect_within(ts().obj_border, type, id, start, end, start, start);
  gio_db_set_command_type(ged_db_id, 40);
  gio_db_set_command_status(ged_db_id, 2);
  return ts().sel_his_rec_id;
}

// Widens or narrows the selected range, or starts from an empty range at the cursor of the text
// being edited. Returns the new history entry, or 0 when there is neither a range nor an edit, or
// when the key changes nothing.
gio_record_id ged_o_text_kb_select_range(int key, bool ctrl) {
  gio_record_id ref = 0;
  gio_record_type type = 0;
  gio_record_id id = 0;
  std::int32_t start = 0, end = 0;
  if (ged_o_text_is_range_selected(&ref, &type, &id)) {
    gio_ref_get_selected_text_range(ged_db_id, ref, &start, &end);
  } else {
    const gio_record_id entry = ged_o_text_get_edit_text(true, &type, &id);
    if (entry == 0 || id == 0) return 0;
    start = end = gio_his_get_cursor_offset(ged_db_id, GIO_HISTORY, entry);
  }
  const std::string s = text_of(type, id);
  const std::int32_t n = static_cast<std::int32_t>(s.size());
  std::int32_t ns = start, ne = end;
  switch (key) {
    case 0x23:
      if (!ctrl) ne = n;
      break;
    case 0x24:
      if (!ctrl) ns = 0;
      break;
    case 0x25:
      if (!ctrl) {
        if (end > start) ne = end - 1;
        else if (start > 0) ns = start - 1;
      } else {
        // Goes left until it stands on a white character, which joins the selection: in "ab cd" a
        // start of 5 becomes 2. Without one it stops at 0.
        while (ns > 0) {
          --ns;
          if (is_white(s[static_cast<std::size_t>(ns)])) break;
        }
      }
      break;
    case 0x27:
      if (!ctrl) {
        if (end < n) ne = end + 1;
      } else {
        // Goes right until it has passed a white character: in "ab cd" an end of 0 becomes 3.
        // Without one it stops at the text's end.
        while (ne < n) {
          ++ne;
          if (is_white(s[static_cast<std::size_t>(ne - 1)])) break;
        }
      }
      break;
    default:
      break;
  }
  // Leaves before any record is made, so a key without effect adds neither a selection nor a
  // history entry.
  if (ns == start && ne == end) return 0;
  ged_o_text_create_select_rec(type, id, ns, ne);
  ts().sel_his_rec_id = new_his_entry();
  ged_o_text_set_select_inv_rect(type, id, ns, ne, start, end);
  return ts().sel_his_rec_id;
}

namespace {

// The hidden copy of a record changed in place sits just after it in its
// list, so that when an undo shows the copy instead, the drawing keeps its
// order and is written as it was.
gio_record_id hidden_copy_beside(gio_record_type type, gio_record_id id, gio_record_id* entry) {
  const gio_record_id copy = ged_o_obj_duplicate_beside(type, id, entry, true);
  gio_obj_set_visible_status(ged_db_id, type, copy, 1);
  return copy;
}

}  // namespace

gio_record_id ged_o_text_duplicate(gio_record_type type, gio_record_id id, gio_record_id* entry) {
  // A pin name in the graphic editor is copied with its whole symbol. If no owning symbol is
  // found, the text alone is copied.
  if (ged_editor == GED_GRAPHIC && type == GIO_SYMTEXT &&
      gio_text_get_attr_type(ged_db_id, type, id) == GIO_ATTR_PIN_NAME) {
    const gio_record_id symbol = owning_symbol(type, id);
    if (symbol != 0) return hidden_copy_beside(GIO_SYMBOL, symbol, entry);
  }
  return hidden_copy_beside(type, id, entry);
}

// The result tells whether characters were removed, not whether an edit began: for an empty range
// the copy and history entry are still made, the command type still becomes 7, and false is
// returned.
bool ged_o_text_delete_selected_text() {
  gio_record_id ref = 0;
  gio_record_type type = 0;
  gio_record_id id = 0;
  if (!ged_o_text_is_range_selected(&ref, &type, &id)) return false;
  std::int32_t start = 0, end = 0;
  gio_ref_get_selected_text_range(ged_db_id, ref, &start, &end);
  ged_o_obj_unselect(type, id);
  gio_record_id entry = 0;
  // The copy has to be made before the text changes, as it holds the old state for an undo.
  ged_o_text_duplicate(type, id, &entry);
  // The hidden copy sits in the object slot, the edited record in the saved
  // slot (the whole symbol for a pin symbol's name).
  ged_o_text_set_inv_rect(type, id, entry);
  // A range dragged leftwards has its end first, so it is put in order. For 4..1 in "RESET" the
  // cursor goes to 1 and three characters are erased, leaving "RT".
  const std::int32_t lo = std::min(start, end), hi = std::max(start, end);
  gio_his_set_cursor_offset(ged_db_id, GIO_HISTORY, entry, lo);
  bool removed = false;
  if (lo != hi) {
    std::string s = text_of(type, id);
    const std::int32_t n = static_cast<std::int32_t>(s.size());
    // The range was stored earlier, so it is limited to the present length; std::string::erase
    // throws when its start lies beyond the end.
    const std::int32_t a = std::max(0, std::min(lo, n)), b = std::max(0, std::min(hi, n));
    s.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    // The border must be read before the new text is set, because gio_find_update_rec is given the
    // old one.
    const gio_rect old = gedo::db_border(type, id);
    gio_text_set_text(ged_db_id, type, id, s.c_str());
    measure(type, id);
    ged_o_text_check_sym_size(type, id, entry);
    gio_find_update_rec(ged_db_id, type, id, &old);
    removed = b > a;
  }
  gio_db_set_command_type(ged_db_id, 7);
  return removed;
}

// Returns 4 when another text was selected, 2 when there was none but the place below is free, and
// 0 otherwise.
int ged_o_text_select_next_text() {
  gedo::text_state& t = ts();
  if (t.last_rec_id == 0 || !gio_rec_is_allocated(ged_db_id, t.last_rec_type, t.last_rec_id)) return 0;
  gio_rect column = t.obj_border;
  if (t.last_rec_type == GIO_SYMTEXT) {
    const gio_record_id symbol = owning_symbol(t.last_rec_type, t.last_rec_id);
    if (symbol != 0) column = gedo::drawn_border(GIO_SYMBOL, symbol);
  }
  // Smaller y is further down, so the search area runs from the last text, or its symbol, to y 0.
  column.y1 = 0;
  gio_find_records_area(ged_db_id, t.last_rec_type, column, false);
  const int last_attr = gio_text_get_attr_type(ged_db_id, t.last_rec_type, t.last_rec_id);
  // Attribute types 9 to 39 count as one kind; any other type matches only itself.
  auto same_kind = [&](int attr) {
    if (last_attr >= 9 && last_attr <= 39) return attr >= 9 && attr <= 39;
    return attr == last_attr;
  };
  slot best;
  gio_point best_at{0, 0};
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    slot x;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &x.type, &x.id);
    if (x.type != t.last_rec_type || x.id == t.last_rec_id) continue;
    if (gedo::ok_to_find(3, x.type, x.id) == 0) continue;
    const gio_point at = gio_text_get_abs_start_point(ged_db_id, x.type, x.id, owning_symbol(x.type, x.id));
    // Leaves out texts that start level with the last one's upper edge or higher, and then those
    // in the same row, within 3 units, that lie to its left.
    if (at.y >= t.obj_border.y2) continue;
    if (std::abs(at.y - t.obj_border.y1) <= 3 && at.x < t.obj_border.x1) continue;
    if (!same_kind(gio_text_get_attr_type(ged_db_id, x.type, x.id))) continue;
    gio_rect b = gedo::drawn_border(x.type, x.id);
    if (x.type == GIO_SYMTEXT) {
      const gio_record_id symbol = owning_symbol(x.type, x.id);
      if (symbol != 0) b = gedo::drawn_border(GIO_SYMBOL, symbol);
    }
    if (b.x1 == t.obj_border.x1 && b.y1 == t.obj_border.y1 && b.x2 == t.obj_border.x2 && b.y2 == t.obj_border.y2)
      continue;
    // Prefers the highest text, and the leftmost within a row. With the best at y 200, one at 210
    // replaces it, while one at 198 does so only if it is further left.
    if (best.id == 0 || at.y > best_at.y + 4 || (std::abs(at.y - best_at.y) <= 3 && at.x < best_at.x)) {
      best = x;
      best_at = at;
    }
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  if (best.id != 0) {
    // Selects the whole text and makes it the last one, so that repeated calls walk on through the
    // column.
    ged_o_text_create_select_rec(best.type, best.id, 0, static_cast<std::int32_t>(text_of(best.type, best.id).size()));
    gio_db_set_command_type(ged_db_id, 40);
    return 4;
  }
  if (t.last_rec_type == GIO_TEXT) {
    // One text height further down: a border from y 100 to 120 gives 80. The point is used only if
    // it is above 0 and no drawable record is found there.
    const gio_point below{t.obj_border.x1, 2 * t.obj_border.y1 - t.obj_border.y2};
    gio_record_type ft = 0;
    if (below.y > 0 && gio_find_record(ged_db_id, GIO_ALL_DRAWABLE, below, &ft) == 0) {
      if (ged_dsp_id_current != 0) {
        POINT w{};
        ged_d_map_log_to_phy_point(ged_dsp_id_current, below, &w);
        ged_d_map_set_pointer(ged_dsp_id_current, MAKELPARAM(w.x, w.y), 0);
      }
      return 2;
    }
  }
  return 0;
}

bool ged_o_text_clp_copy(ged_size* size) {
  gio_record_id ref = 0;
  gio_record_type type = 0;
  gio_record_id id = 0;
  if (!ged_o_text_is_range_selected(&ref, &type, &id)) return false;
  std::int32_t start = 0, end = 0;
  gio_ref_get_selected_text_range(ged_db_id, ref, &start, &end);
  const std::string s = text_of(type, id);
  const std::int32_t n = static_cast<std::int32_t>(s.size());
  const std::int32_t lo = std::max(0, std::min(std::min(start, end), n)), hi = std::max(0, std::min(std::max(start, end), n));
  // Tested before the new record is created, so an empty selection leaves nothing behind.
  if (lo >= hi) return false;
  const gio_record_id t = gio_rec_create(ged_db_id, GIO_TEXT);
  gio_text_move_rec(ged_db_id, type, id, GIO_TEXT, t);
  gio_text_set_text(ged_db_id, GIO_TEXT, t, s.substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo)).c_str());
  // Measured after the text is cut down, so that the size handed back is that of the selected
  // characters when a window is current.
  measure(GIO_TEXT, t);
  gio_text_set_start_point(ged_db_id, GIO_TEXT, t, gio_point{0, 0});
  gio_text_set_attr_type(ged_db_id, GIO_TEXT, t, GIO_ATTR_FREE);
  gio_ref_save_record(ged_db_id, GIO_TEXT, t);
  if (size != nullptr) *size = gio_text_get_size(ged_db_id, GIO_TEXT, t);
  return true;
}

void ged_o_text_clp_enter() {
  for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SAVE); r != 0; r = gio_rec_next(ged_db_id, GIO_SAVE, r)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, r, &s.type, &s.id);
    // A saved entry without a record is skipped.
    if (s.id == 0) continue;
    gio_rec_connect(ged_db_id, s.type, s.id, true);
    ged_o_obj_note_created(s.type, s.id);
    ged_o_obj_record(s.type, s.id);
    ged_o_obj_select(s.type, s.id);
  }
  gio_db_set_command_type(ged_db_id, 10);
  gio_db_set_command_status(ged_db_id, 3);
  // The list is deleted only after the loop, which steps from one of its records to the next.
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
}

// Enters the first saved record's text into the text being edited, as if it were typed. Nothing
// happens without a saved record or a running edit, and the saved list is kept.
void ged_o_text_clp_insert() {
  const gio_record_id first = gio_rec_first(ged_db_id, GIO_SAVE);
  if (first == 0) return;
  slot from;
  gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, first, &from.type, &from.id);
  const std::string s = text_of(from.type, from.id);
  gio_record_type type = 0;
  gio_record_id id = 0;
  const gio_record_id entry = ged_o_text_get_edit_text(true, &type, &id);
  if (entry == 0 || id == 0) return;
  const gio_record_id symbol = type == GIO_SYMTEXT ? owning_symbol(type, id) : 0;
  // Typing can change the symbol's extent, so its border is taken beforehand and later united with
  // the new one to cover both.
  const gio_rect before = symbol != 0 ? gedo::drawn_border(GIO_SYMBOL, symbol) : gio_rect{0, 0, 0, 0};
  // The cast keeps characters above 127 from arriving as negative numbers. A nonzero result stops
  // the input; the characters entered before it are not taken back here.
  for (char c : s)
    if (ged_o_text_enter_cont(static_cast<unsigned char>(c)) != 0) break;
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry,
                           symbol != 0 ? gedo::unite(before, gedo::drawn_border(GIO_SYMBOL, symbol))
                                       : gedo::drawn_border(type, id));
}
