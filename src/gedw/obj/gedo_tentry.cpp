// Text entry: new texts typed onto a drawing and existing texts edited in
// place, one keystroke at a time, as one command (type 39) whose first
// history entry holds the text being entered.

#include <cctype>
#include <cstring>
#include <string>

#include "gedw/obj/gedo_internal.h"
#include "gedw/obj/gedo_text_state.h"

using gedo::slot;

namespace {

// Stores a size only when the current display can measure the text; otherwise the record keeps the
// size it had. It measures the record, not a string, so the new text must be set first.
void measure(gio_record_type type, gio_record_id id) {
  if (ged_dsp_id_current == 0) return;
  ged_size size{};
  if (ged_d_text_obj_get_size(ged_dsp_id_current, type, id, -1, &size) != nullptr)
    gio_text_set_attr_size(ged_db_id, type, id, size);
}

// Returns a copy, with null turned into an empty string, so a caller can edit it and write the
// result back to the same record.
std::string text_of(gio_record_type type, gio_record_id id) {
  const char* t = gio_text_get_text(ged_db_id, type, id);
  return t != nullptr ? t : "";
}

// Relies on the numbering of the record types: whatever lies from GIO_SYMTEXT to GIO_PROPTEXT
// counts as belonging to a symbol. Other types give 0, which callers read as "no symbol".
gio_record_id owning_symbol(gio_record_type type, gio_record_id id) {
  if (type < GIO_SYMTEXT || type > GIO_PROPTEXT) return 0;
  gio_record_type pt = 0;
  return gio_rec_get_parent(ged_db_id, type, id, &pt);
}

// The symbol text of attribute 5 of a held symbol, the last of its list.
gio_record_id pin_name_of(gio_record_id symbol) {
  gio_record_id last = 0;
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t) == GIO_ATTR_PIN_NAME) last = t;
  return last;
}

}  // namespace

namespace gedo {

// The state is built on the first call and lives until the program ends; callers get a reference
// to the one shared object.
text_state& ts() {
  static text_state state;
  return state;
}

}  // namespace gedo

// Looks at the first history entry alone. Its saved slot holds the text being typed, its object
// slot the copy from before the edit, which is empty for a new text. When the slot holds a symbol,
// the symbol's pin name stands in for it. The entry is returned even when no text was found, so
// callers test both entry and id.
gio_record_id ged_o_text_get_edit_text(bool saved, gio_record_type* type, gio_record_id* id) {
  const gio_record_id entry = gio_rec_first(ged_db_id, GIO_HISTORY);
  slot s;
  if (entry != 0) s = saved ? gedo::saved_of(GIO_HISTORY, entry) : gedo::object_of(GIO_HISTORY, entry);
  if (s.type == GIO_SYMBOL && s.id != 0) s = slot{GIO_SYMTEXT, pin_name_of(s.id)};
  if (type != nullptr) *type = s.type;
  if (id != nullptr) *id = s.id;
  return entry;
}

// Null and empty text count as blank, which ged_o_text_enter_end relies on to drop a text with
// nothing in it. The set of blanks is fixed and does not depend on the locale.
bool ged_o_text_is_space(const char* text) {
  if (text == nullptr) return true;
  for (const char* p = text; *p != '\0'; ++p)
    if (std::strchr(" \t\n\v\f\r", *p) == nullptr) return false;
  return true;
}

// True when the text keeps its start and grows towards larger x as it is typed, false when it
// grows towards smaller x. ged_o_text_can_enter and ged_o_text_set_inv_rect choose their
// rectangles by this answer, so a change here moves both.
bool ged_o_text_is_fixed_start_point(gio_record_type type, gio_record_id id) {
  if (type == 0 || id == 0) return true;
  const int attr = gio_text_get_attr_type(ged_db_id, type, id);
  if (type == GIO_ASGTEXT) {
    const gio_record_id symbol = owning_symbol(type, id);
    // A pin assignment grows away from its symbol: with the symbol at x 100, a text starting at 60
    // gives false and one starting at 120 gives true.
    if (attr == GIO_ATTR_PIN_ASSIGN && symbol != 0)
      return !(gio_text_get_abs_start_point(ged_db_id, type, id, symbol).x < gio_sym_get_loc(ged_db_id, symbol).x);
    if (attr == GIO_ATTR_CLIQUE) return false;
    if (attr == GIO_ATTR_PROBE) return gio_text_get_start_point(ged_db_id, type, id).x != 0;
    return true;
  }
  if (type == GIO_SYMTEXT) {
    const gio_record_id symbol = owning_symbol(type, id);
    const int o = symbol != 0 ? gio_sym_get_orientation(ged_db_id, symbol) : 0;
    const bool left_pin_name = attr == GIO_ATTR_PIN_NAME && gio_text_get_start_point(ged_db_id, type, id).x < 8;
    // In these four orientations the answer is reversed: a pin name starting below x 8 becomes the
    // fixed one, and the symbol's other texts become the ones that grow backwards.
    const bool turned = o == 1 || o == 2 || o == 5 || o == 6;
    return turned ? left_pin_name : !left_pin_name;
  }
  return true;
}

// Tests whether the string fits at the start point, without changing a record. An id of 0 stands
// for a text not yet made, which is measured in the current font.
bool ged_o_text_can_enter(gio_record_type type, gio_record_id id, gio_point start, const char* string) {
  const char* font = id != 0 ? gio_text_get_attr_font_string(ged_db_id, type, id) : ged_font_string;
  const std::string s = string != nullptr ? string : "";
  ged_size size{0, 0};
  bool measured = false;
  if (font != nullptr && font[0] != '\0' && ged_dsp_id_current != 0) {
    measured = ged_d_text_get_size(ged_dsp_id_current, s.c_str(), font, 0, -1, &size) != 0;
    // Both sides are rounded up to the next multiple of 8, so a width of 33 counts as 40 and one
    // of 40 stays.
    if (measured && ged_editor == GED_GRAPHIC) size = ged_size{(size.width + 7) & ~7, (size.height + 7) & ~7};
  }
  // Fallback for a missing font string, a missing display or a failed measurement: the size is
  // worked out from the string and the current style.
  if (!measured) size = gio_text_get_string_size(s.c_str(), ged_text_style, ged_editor == GED_SYMBOL ? 1 : 0);
  // The rectangle is drawn in by 4 on each side, so a text may reach slightly over the page edge.
  // A 40 by 16 text at (100, 200) is tested as 104..136 by 204..212.
  gio_rect test{start.x + 4, start.y + 4, start.x + size.width - 4, start.y + size.height - 4};
  if (!ged_o_text_is_fixed_start_point(type, id) && !s.empty()) {
    // A text that grows backwards is tested one average character further left. With five
    // characters in a width of 40 the shift is 8. The test for an empty string above also keeps
    // this division from dividing by zero.
    const std::int32_t average = size.width / static_cast<std::int32_t>(s.size());
    test.x1 -= average;
    test.x2 -= average;
  }
  // ged_o_text_enter_cont passes the text as it is before the insertion, so a text of GIO_TEXT_MAX
  // - 1 characters is accepted and ends up exactly at the limit.
  if (s.size() >= static_cast<std::size_t>(GIO_TEXT_MAX)) return false;
  if (ged_dsp_id_current == 0) return true;
  return ged_d_map_rect_in_page(ged_dsp_id_current, &test) == 1;
}

// Returns 0 when the text was made and 1 when the start point was refused. The command type and
// status are set in both cases, so a refused start still leaves command 39 at status 2, and
// ged_o_text_enter_end then finds no entry made here.
int ged_o_text_enter_start(gio_point start, int first, gio_record_type parent_type, gio_record_id parent) {
  const bool line_text = ged_editor == GED_GRAPHIC && parent != 0;
  const gio_record_type type = line_text ? GIO_LINETEXT : GIO_TEXT;
  int result = 1;
  if (ged_o_text_can_enter(0, 0, start, "")) {
    const char text[2] = {static_cast<char>(first), '\0'};
    const gio_record_id id = gio_text_create(ged_db_id, type, start, 1, ged_text_style, line_text ? 8 : 5, 1, 1,
                                             line_text ? GIO_ATTR_NODE_NAME : GIO_ATTR_FREE, 0, ged_font_string, text);
    measure(type, id);
    // The parent is set before the record is connected, the same order ged_o_trc_reassoc_text
    // keeps when it moves a text to another line.
    if (line_text) gio_rec_set_parent(ged_db_id, type, id, parent_type, parent);
    gio_rec_connect(ged_db_id, type, id, true);
    ged_o_obj_note_created(type, id);
    const gio_record_id entry = ged_o_obj_record(type, id);
    // The caret stands behind the first character, which is already part of the new record.
    gio_his_set_cursor_offset(ged_db_id, GIO_HISTORY, entry, 1);
    result = 0;
  }
  gio_db_set_command_type(ged_db_id, 39);
  gio_db_set_command_status(ged_db_id, 2);
  return result;
}

// Works out what one keystroke repaints and stores it in the entry, replacing the rectangle there.
// The caret is read from the entry, so callers must have it at the place of the change when they
// call.
void ged_o_text_set_inv_rect(gio_record_type type, gio_record_id id, gio_record_id entry) {
  gio_rect r = gedo::drawn_border(type, id);
  ged_size cell{8, 8};
  if (ged_dsp_id_current != 0) ged_d_text_get_char_size(ged_dsp_id_current, type, id, &cell);
  const std::int32_t caret = gio_his_get_cursor_offset(ged_db_id, GIO_HISTORY, entry);
  // With a fixed start, what lies before the caret does not move, so repainting begins at the
  // caret and runs one cell past the end. A border of 100..140 with the caret at 3 and cells of 8
  // gives 124..148.
  if (ged_o_text_is_fixed_start_point(type, id)) {
    const char* font = gio_text_get_attr_font_string(ged_db_id, type, id);
    std::int32_t before = cell.width * caret;
    if (font != nullptr && font[0] != '\0' && ged_dsp_id_current != 0) {
      ged_size part{};
      if (ged_d_text_obj_get_size(ged_dsp_id_current, type, id, caret, &part) != nullptr) before = part.width;
    }
    r.x1 += before;
    r.x2 += cell.width;
    // The width before the caret can exceed the border, so the left side is held at the right one
    // and the rectangle does not turn inside out.
    if (r.x1 > r.x2) r.x1 = r.x2;
  } else {
    r.x1 -= cell.width;
  }
  if ((ged_dsp_id_current != 0 && ged_d_map_get_zoom_level(ged_dsp_id_current) < 12) || type == GIO_ASGTEXT ||
      type == GIO_PROPTEXT) {
    r.x1 -= 8;
    r.x2 += 8;
  }
  const gio_record_id stub = gio_text_get_pinstub_rec_id(ged_db_id, type, id);
  if (stub != 0 && ged_dsp_id_current != 0) ged_d_text_add_ref_stub_text(ged_dsp_id_current, stub, &r);
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, r);
}

// Fits a symbol's extension to the width of its pin name, growing or shrinking it in steps of 32.
// The text must have been measured before, as the stored width is used. Call it after the text's
// own rectangle is set, because a resized symbol replaces that rectangle with its larger one.
void ged_o_text_check_sym_size(gio_record_type type, gio_record_id id, gio_record_id entry) {
  if (ged_editor != GED_GRAPHIC || type != GIO_SYMTEXT) return;
  if (gio_text_get_attr_type(ged_db_id, type, id) != GIO_ATTR_PIN_NAME) return;
  const gio_record_id symbol = owning_symbol(type, id);
  if (symbol == 0) return;
  std::int32_t left = 0, right = 0;
  gio_sym_get_ext(ged_db_id, symbol, &left, &right);
  const std::int32_t sx = gio_text_get_start_point(ged_db_id, type, id).x;
  const std::int32_t w = gio_text_get_size(ged_db_id, type, id).width;
  // Here d is the extension wanted minus the one present. A width of 120 wants (120 - 80 + 4) & ~7
  // = 40; widths up to 80 want none.
  std::int32_t d = w > 80 ? ((w - 80 + 4) & ~7) - (left + right) : -(left + right);
  std::int32_t h = 0;
  if (d > 0) {
    // Growth is rounded up and shrinking down: 40 missing becomes 64, with h 32. With 64 present
    // and 40 wanted, the surplus of 24 rounds to 0 and the symbol stays, so it does not flip back
    // and forth between keystrokes.
    d = (d + 31) & ~31;
    h = (d / 2) & ~7;
  } else {
    const std::int32_t m = (-d) & ~31;
    d = -m;
    h = -((m / 2) & ~7);
  }
  const std::int32_t new_left = sx >= 8 ? 0 : left + d, new_right = sx >= 8 ? right + d : 0;
  if (new_left == left && new_right == right) return;
  const int o = gio_sym_get_orientation(ged_db_id, symbol);
  gedo::must(o >= 0 && o <= 7, "a symbol turned by an unknown kind");
  gio_point p = gio_sym_get_loc(ged_db_id, symbol);
  const bool low = sx < 8;
  // The location moves with the extension, by an amount that depends on orientation. For d 64 and
  // a name starting below x 8, orientation 2 moves x by 64, while orientation 1 moves x by 32 and
  // y by -32. Orientations 0 and 4 stay put.
  switch (o) {
    case 1:
    case 7: p = low ? gio_point{p.x + h, p.y - h} : gio_point{p.x - h, p.y + h}; break;
    case 2:
    case 5: p = low ? gio_point{p.x + d, p.y} : gio_point{p.x - d, p.y}; break;
    case 3:
    case 6: p = low ? gio_point{p.x + h, p.y + h} : gio_point{p.x - h, p.y - h}; break;
    default: break;
  }
  // Both borders must be read before the symbol changes: one for the repaint, the other so
  // gio_find_update_rec knows where the symbol was registered.
  const gio_rect before = gedo::drawn_border(GIO_SYMBOL, symbol);
  const gio_rect old = gedo::db_border(GIO_SYMBOL, symbol);
  gio_sym_set_loc(ged_db_id, symbol, p);
  gio_sym_set_ext(ged_db_id, symbol, new_left, new_right);
  if (entry != 0)
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::unite(before, gedo::drawn_border(GIO_SYMBOL, symbol)));
  gio_find_update_rec(ged_db_id, GIO_SYMBOL, symbol, &old);
}

// Inserts one character at the caret and returns 0, or 1 when there is no text under edit or it no
// longer fits.
int ged_o_text_enter_cont(int character) {
  gio_record_type type = 0;
  gio_record_id id = 0;
  const gio_record_id entry = ged_o_text_get_edit_text(true, &type, &id);
  if (entry == 0 || id == 0) return 1;
  const gio_point start = gio_text_get_abs_start_point(ged_db_id, type, id, owning_symbol(type, id));
  std::string s = text_of(type, id);
  std::int32_t caret = gio_his_get_cursor_offset(ged_db_id, GIO_HISTORY, entry);
  // The stored caret may lie past the end of the text, and inserting there would be undefined, so
  // it is held within 0 and the length.
  caret = std::max<std::int32_t>(0, std::min<std::int32_t>(caret, static_cast<std::int32_t>(s.size())));
  if (!ged_o_text_can_enter(type, id, start, s.c_str())) return 1;
  const gio_rect old = gedo::db_border(type, id);
  s.insert(s.begin() + caret, static_cast<char>(character));
  gio_text_set_text(ged_db_id, type, id, s.c_str());
  measure(type, id);
  // The caret is still the old one here, so the repaint starts at the new character. Typing X into
  // "AB" at caret 1 repaints from behind the A, and then the caret becomes 2.
  ged_o_text_set_inv_rect(type, id, entry);
  ged_o_text_check_sym_size(type, id, entry);
  gio_his_set_cursor_offset(ged_db_id, GIO_HISTORY, entry, caret + 1);
  gio_find_update_rec(ged_db_id, type, id, &old);
  return 0;
}

// Serves two cases: a selected character range, whose far end acts as the caret, and a text under
// entry, whose caret is in the history entry. Returns whether the caret was set. Without a text it
// returns false and leaves *ranged untouched.
bool ged_o_text_move_cursor(int key, bool* ranged) {
  gio_record_type type = 0;
  gio_record_id id = 0;
  gio_record_id ref = 0;
  std::int32_t start = 0, end = 0;
  const bool range = ged_o_text_is_range_selected(&ref, &type, &id);
  gio_record_id entry = 0;
  if (range) {
    gio_ref_get_selected_text_range(ged_db_id, ref, &start, &end);
  } else {
    entry = ged_o_text_get_edit_text(true, &type, &id);
    if (entry == 0 || id == 0) return false;
    end = gio_his_get_cursor_offset(ged_db_id, GIO_HISTORY, entry);
    start = end;
  }
  if (ranged != nullptr) *ranged = range && start != end;
  const std::int32_t n = static_cast<std::int32_t>(text_of(type, id).size());
  const bool non_empty = range && start != end;
  std::int32_t caret = end;
  bool moved = false;
  switch (key) {
    case 0x23:
      caret = n;
      moved = true;
      break;
    case 0x24:
      moved = caret != 0;
      caret = 0;
      break;
    case 0x25:
      // A non-empty range collapses to one of its ends without a further step: for 2..5, key 0x25
      // gives 2 and key 0x27 gives 5.
      if (non_empty) caret = std::min(start, end), moved = true;
      else if (caret > 0) --caret, moved = true;
      break;
    case 0x27:
      if (non_empty) caret = std::max(start, end), moved = true;
      else if (caret < n) ++caret, moved = true;
      break;
    default:
      gedo::must(false, "an unknown caret key");
  }
  if (moved) {
    // Both ends are set to the caret, which leaves an empty range.
    if (range) gio_ref_set_selected_text_range(ged_db_id, ref, caret, caret);
    else gio_his_set_cursor_offset(ged_db_id, GIO_HISTORY, entry, caret);
  }
  return moved;
}

bool ged_o_text_delete_char(bool forward) {
  gio_record_type type = 0;
  gio_record_id id = 0;
  const gio_record_id entry = ged_o_text_get_edit_text(true, &type, &id);
  if (entry == 0 || id == 0) return true;
  std::string s = text_of(type, id);
  std::int32_t caret = gio_his_get_cursor_offset(ged_db_id, GIO_HISTORY, entry);
  const std::int32_t n = static_cast<std::int32_t>(s.size());
  if ((forward && caret >= n) || (!forward && caret <= 0)) return true;
  // Deleting backwards is a caret step followed by a forward deletion: "ABC" at caret 2 goes to
  // caret 1, loses the B and becomes "AC".
  if (!forward) {
    --caret;
    gio_his_set_cursor_offset(ged_db_id, GIO_HISTORY, entry, caret);
  }
  const gio_rect old = gedo::db_border(type, id);
  // Called before the character is erased, so that the rectangle spans the old, longer text and
  // what disappears is repainted too.
  ged_o_text_set_inv_rect(type, id, entry);
  s.erase(static_cast<std::size_t>(caret), 1);
  gio_text_set_text(ged_db_id, type, id, s.c_str());
  measure(type, id);
  ged_o_text_check_sym_size(type, id, entry);
  gio_find_update_rec(ged_db_id, type, id, &old);
  return true;
}

// Closes the entry in one of several ways: a new blank text is dropped, an emptied one is erased
// or put back, an unchanged one loses its history entry, and a real change stays. Returns 1 only
// when the old text had to be put back.
int ged_o_text_enter_end() {
  gio_record_type type = 0, copy_type = 0;
  gio_record_id id = 0, copy = 0;
  const gio_record_id entry = ged_o_text_get_edit_text(true, &type, &id);
  ged_o_text_get_edit_text(false, &copy_type, &copy);
  int result = 0;
  if (entry == 0 || id == 0) {
    gio_db_set_command_status(ged_db_id, 3);
    return 0;
  }
  gedo::text_state& t = gedo::ts();
  // Recorded before the branches below, which may delete the text.
  t.obj_border = gedo::db_border(type, id);
  t.last_rec_type = type;
  t.last_rec_id = id;
  const std::string live = text_of(type, id);
  // This is the slot as stored, without the step from symbol to pin name, so deleting it removes
  // the whole held record. It has to be read before the entry goes.
  const slot held = gedo::saved_of(GIO_HISTORY, entry);
  bool entry_left = true;
  if (ged_o_text_is_space(live.c_str())) {
    if (copy == 0) {
      gio_rec_delete(ged_db_id, GIO_HISTORY, entry);
      ged_o_obj_delete_record(held.type, held.id);
      ged_o_obj_forget_created();
      entry_left = false;
    } else if (ged_o_text_cant_erase(copy_type, copy)) {
      const std::string old = text_of(copy_type, copy);
      ged_u_err_make_msg(GED_ST_TEXT_CANT_ERASE, old.c_str());
      ged_u_err_display_last_msg(ged_err_id_current);
      gio_text_set_text(ged_db_id, type, id, old.c_str());
      measure(type, id);
      gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::drawn_border(type, id));
      ged_o_text_check_sym_size(type, id, entry);
      result = 1;
    } else {
      // Emptying the save slot leaves the entry with just the old copy in its object slot, while
      // the record under edit is deleted.
      gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
      ged_o_obj_delete_record(held.type, held.id);
    }
  } else if (copy != 0 && text_of(copy_type, copy) == live) {
    const slot copy_held = gedo::object_of(GIO_HISTORY, entry);
    gio_rec_delete(ged_db_id, GIO_HISTORY, entry);
    ged_o_obj_delete_record(copy_held.type, copy_held.id);
    entry_left = false;
  }
  // The edited text and its old copy must not share one pin stub: the duplicate goes to the edited
  // text and the original back to the copy. The allocation test skips a text that was just erased.
  if (entry_left && result == 0 && copy != 0 && gio_text_get_pinstub_rec_id(ged_db_id, copy_type, copy) != 0 &&
      gio_rec_is_allocated(ged_db_id, type, id) && id != 0) {
    const gio_record_id stub = gio_text_get_pinstub_rec_id(ged_db_id, copy_type, copy);
    const gio_record_id stub_copy = ged_o_stub_duplicate(GIO_PINSTUB, stub, false);
    if (stub_copy != 0) {
      ged_o_stub_connect(stub_copy, type, id);
      ged_o_stub_connect(stub, copy_type, copy);
    }
  }
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}
