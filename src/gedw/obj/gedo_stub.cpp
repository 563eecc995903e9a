// Pin stubs of the symbol editor: a stub on the sheet border and its name
// text inside it are entered, moved, copied for an edit and deleted
// together; stubs slide along the border; names must lie by their stubs.

#include <cstring>
#include <string>

#include "gedw/obj/gedo_internal.h"

using gedo::slot;

namespace {

ged_size sheet() {
  ged_size s{0, 0};
  gio_db_get_sheet_size(ged_db_id, &s);
  return s;
}

// The other record of a pair: the name text of a stub or the stub of a text.
slot partner(gio_record_type type, gio_record_id id) {
  if (type == GIO_PINSTUB) return slot{GIO_TEXT, gio_pinstub_get_text_rec_id(ged_db_id, id)};
  return slot{GIO_PINSTUB, gio_text_get_pinstub_rec_id(ged_db_id, type, id)};
}

}  // namespace

// The stub must be the only entry in the whole list. A stub selected along with its name gives 0,
// because a second entry exists.
gio_record_id ged_o_stub_is_one_selected() {
  const gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT);
  if (e == 0 || gio_rec_next(ged_db_id, GIO_SELECT, e) != 0) return 0;
  slot s;
  gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
  return s.type == GIO_PINSTUB ? s.id : 0;
}

// Sets both directions of the link, so either record can find the other through partner(). Both
// must be in the same state, present or gone (visible status 1), before they are tied.
void ged_o_stub_connect(gio_record_id stub, gio_record_type text_type, gio_record_id text) {
  if (stub == 0 || text == 0) return;
  const bool text_gone = gio_obj_get_visible_status(ged_db_id, text_type, text) == 1;
  const bool stub_gone = gio_obj_get_visible_status(ged_db_id, GIO_PINSTUB, stub) == 1;
  gedo::must(text_gone == stub_gone, "a pin stub and its name in different states");
  gio_text_set_pinstub_rec_id(ged_db_id, text_type, text, stub);
  gio_pinstub_set_text_rec_id(ged_db_id, stub, text);
}

// Makes a copy and its history entry, and returns 0 when the record is missing or already active.
gio_record_id ged_o_stub_duplicate(gio_record_type type, gio_record_id id, bool in_place) {
  if (id == 0 || gio_obj_is_active(ged_db_id, type, id) != 0) return 0;
  gio_record_id entry = 0;
  const gio_record_id copy = ged_o_obj_duplicate(type, id, &entry);
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::drawn_border(type, id));
  // For a selected record that isn't edited in place, the copy gets status 2 and the original
  // stays as it was. Otherwise the original gets status 1, the one ged_o_stub_connect reads as
  // gone, and the copy takes its place.
  if (gio_obj_get_select_status(ged_db_id, type, id) == 1 && !in_place) {
    gio_obj_set_visible_status(ged_db_id, type, copy, 2);
  } else {
    gio_obj_set_visible_status(ged_db_id, type, id, 1);
  }
  return copy;
}

// Acts for command type 2 alone. Stub and name are both copied, whichever of them was passed in.
void ged_o_stub_move_start(gio_record_type type, gio_record_id id, int command_type) {
  if (command_type != 2) return;
  const slot other = partner(type, id);
  const gio_record_id copy = ged_o_stub_duplicate(type, id, false);
  const gio_record_id other_copy = other.id != 0 ? ged_o_stub_duplicate(other.type, other.id, false) : 0;
  // Linking needs both copies. If either is missing, for instance because its original was already
  // active, the links are left as they are.
  if (copy == 0 || other_copy == 0) return;
  // The copies are linked to each other here, so that a later change to one copy reaches the other
  // copy and not the original.
  if (type == GIO_PINSTUB) {
    gio_text_set_pinstub_rec_id(ged_db_id, other.type, other_copy, copy);
    gio_pinstub_set_text_rec_id(ged_db_id, copy, other_copy);
  } else {
    gio_text_set_pinstub_rec_id(ged_db_id, type, copy, other_copy);
    gio_pinstub_set_text_rec_id(ged_db_id, other_copy, copy);
  }
}

// Moves a stub by v, keeping only the part of v that runs along its edge. In a corner both edges
// are open and the larger part wins: from (0, 0), v = (24, 8) gives (24, 0), while equal parts
// move it vertically.
void ged_o_stub_move_cont(gio_record_id stub, gio_point v) {
  const ged_size s = sheet();
  gio_point l = gio_pinstub_get_loc(ged_db_id, stub);
  const bool corner = (l.x == 0 || l.x == s.width) && (l.y == 0 || l.y == s.height);
  if (corner) {
    if (std::abs(v.x) > std::abs(v.y)) l.x += v.x;
    else l.y += v.y;
  } else if (l.x == 0 || l.x == s.width) {
    l.y += v.y;
  } else {
    l.x += v.x;
  }
  // The border has to be read before the location changes, since the search update below is given
  // the old place.
  const gio_rect old = gedo::db_border(GIO_PINSTUB, stub);
  gio_pinstub_set_loc(ged_db_id, stub, l);
  gio_find_update_rec(ged_db_id, GIO_PINSTUB, stub, &old);
}

// Deletes the partner of the given record, not the record itself. With record == 1 the partner is
// kept for the history and only gets status 1; otherwise it is deleted outright.
void ged_o_stub_delete(gio_record_type type, gio_record_id id, int record) {
  const slot p = partner(type, id);
  if (p.id == 0 || !gio_rec_is_allocated(ged_db_id, p.type, p.id)) return;
  if (record == 1) {
    // A partner that is selected itself or already active is left alone, so this call adds no
    // further history entry for it.
    if (gio_obj_get_select_status(ged_db_id, p.type, p.id) == 1) return;
    if (gio_obj_is_active(ged_db_id, p.type, p.id) != 0) return;
    ged_o_obj_record(p.type, p.id);
    gio_obj_set_visible_status(ged_db_id, p.type, p.id, 1);
  } else {
    ged_o_obj_delete_record(p.type, p.id);
  }
}

// Enters a new stub and name at the border nearest to p, or, if a single stub is selected, puts a
// new pair in its place with the old name's font, start point and orientation.
int ged_o_stub_enter(gio_point p, const char* name, const char* alt, int kind, int display) {
  const ged_size s = sheet();
  const gio_record_id old_stub = ged_o_stub_is_one_selected();
  const gio_record_id old_text = old_stub != 0 ? gio_pinstub_get_text_rec_id(ged_db_id, old_stub) : 0;
  std::string font = ged_font_string;
  if (old_stub != 0) {
    if (old_text != 0) {
      const char* f = gio_text_get_attr_font_string(ged_db_id, GIO_TEXT, old_text);
      font = f != nullptr ? f : "";
    }
    // The old stub leaves the selection before the new pair is selected further down.
    ged_o_obj_unselect(GIO_PINSTUB, old_stub);
  }
  // Distances from p to the left, right, bottom and top edges. On an 800 by 600 sheet, p = (53,
  // 30) gives 53, 747, 30 and 570; 30 is the smallest, so side is 8, the bottom. A tie between the
  // two directions goes to left or right.
  const std::int32_t dl = p.x, dr = s.width - p.x, db = p.y, dt = s.height - p.y;
  const int h_side = dl < dr ? 1 : 4, v_side = db < dt ? 8 : 2;
  const std::int32_t h_dist = dl < dr ? dl : dr, v_dist = db < dt ? db : dt;
  const int side = v_dist < h_dist ? v_side : h_side;
  // An estimate of 8 units per character, used when there is no display or no font to measure
  // with.
  ged_size size{static_cast<std::int32_t>(8 * std::strlen(name)), 7};
  if (!font.empty() && ged_dsp_id_current != 0) ged_d_text_get_size(ged_dsp_id_current, name, font.c_str(), 0, -1, &size);
  const std::int32_t w = size.width, h = size.height;
  gio_point l{}, t{};
  int orientation = 0;
  if (old_stub == 0) {
    switch (side) {
      case 1: l = {0, p.y & ~7}, t = {20, l.y - 5}; break;
      case 4: l = {s.width, p.y & ~7}, t = {s.width - 16 - w, l.y - 5}; break;
      case 2:
        l = {p.x & ~7, s.height};
        t = {l.x - 2 + ((h - w) >> 1), s.height - 16 - w + ((w - h) >> 1)};
        orientation = 1;
        break;
      // Names on the top and bottom edges are turned, so half the difference between width and
      // height is shifted from one axis to the other. For p = (53, 30) and a name of 24 by 7, l is
      // (48, 0) and t is (48 - 2 - 9, 20 + 8) = (37, 28).
      default:
        l = {p.x & ~7, 0};
        t = {l.x - 2 + ((h - w) >> 1), 20 + ((w - h) >> 1)};
        orientation = 1;
        break;
    }
  } else {
    l = gio_pinstub_get_loc(ged_db_id, old_stub);
    if (old_text != 0) {
      t = gio_text_get_start_point(ged_db_id, GIO_TEXT, old_text);
      orientation = gio_text_get_orientation(ged_db_id, GIO_TEXT, old_text);
      // Keeps the right end of the name in place at the right edge: if the old name was 40 wide
      // and the new one is 24, the start moves 16 to the right.
      if (orientation == 0 && side == 4) t.x += gio_text_get_size(ged_db_id, GIO_TEXT, old_text).width - w;
    }
  }
  const gio_record_id text = gio_text_create(ged_db_id, GIO_TEXT, t, 0, 0, 4, display, 1, kind, orientation,
                                             font.c_str(), name);
  if (ged_dsp_id_current != 0) {
    ged_size drawn{};
    if (ged_d_text_obj_get_size(ged_dsp_id_current, GIO_TEXT, text, -1, &drawn) != nullptr)
      gio_text_set_attr_size(ged_db_id, GIO_TEXT, text, drawn);
  }
  if (alt != nullptr && alt[0] != '\0') gio_text_set_alt_text(ged_db_id, GIO_TEXT, text, alt);
  gio_rec_connect(ged_db_id, GIO_TEXT, text, true);
  const gio_record_id stub = gio_text_create_pinstub(ged_db_id, GIO_TEXT, text, l, true);
  ged_o_obj_note_created(GIO_TEXT, text);
  if (stub != 0) ged_o_obj_note_created(GIO_PINSTUB, stub);
  ged_o_obj_select(GIO_TEXT, text);
  if (stub != 0) ged_o_obj_select(GIO_PINSTUB, stub);
  const gio_record_id te = ged_o_obj_record(GIO_TEXT, text);
  // The old name isn't deleted. It gets status 1 and becomes the object of the new text's history
  // entry, whose rectangle covers both places so that old and new are redrawn. The stub is treated
  // the same way below.
  if (old_stub != 0 && old_text != 0) {
    const gio_rect before = gedo::drawn_border(GIO_TEXT, old_text);
    if (gio_obj_is_selected(ged_db_id, GIO_TEXT, old_text) != 0) ged_o_obj_unselect(GIO_TEXT, old_text);
    gio_obj_set_visible_status(ged_db_id, GIO_TEXT, old_text, 1);
    gio_his_set_object_rec(ged_db_id, GIO_HISTORY, te, GIO_TEXT, old_text);
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, te, gedo::unite(before, gedo::drawn_border(GIO_TEXT, text)));
  }
  if (stub != 0) {
    const gio_record_id se = ged_o_obj_record(GIO_PINSTUB, stub);
    if (old_stub != 0) {
      const gio_rect before = gedo::drawn_border(GIO_PINSTUB, old_stub);
      gio_obj_set_visible_status(ged_db_id, GIO_PINSTUB, old_stub, 1);
      gio_his_set_object_rec(ged_db_id, GIO_HISTORY, se, GIO_PINSTUB, old_stub);
      gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, se, gedo::unite(before, gedo::drawn_border(GIO_PINSTUB, stub)));
    }
  }
  gio_db_set_command_type(ged_db_id, 21);
  gio_db_set_command_status(ged_db_id, 3);
  return 1;
}

// Returns 0 when each stub has its name beside it or the user answered 0 for those that haven't;
// the first other answer ends the check and is returned.
int ged_o_stub_check_names_loc() {
  const ged_size s = sheet();
  for (gio_record_id k = gio_rec_first(ged_db_id, GIO_PINSTUB); k != 0; k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
    const gio_point l = gio_pinstub_get_loc(ged_db_id, k);
    // The strip inside the border where the name is looked for. A stub at (0, 96) gets x from 0 to
    // 36 and y from 91 to 101, which takes in the start point (20, 91) that ged_o_stub_enter uses.
    // The x tests come first, so a corner counts as left or right.
    gio_rect zone{};
    if (l.x == 0) zone = {0, l.y - 5, 36, l.y + 5};
    else if (l.x == s.width) zone = {s.width - 32, l.y - 5, s.width, l.y + 5};
    else if (l.y != 0) zone = {l.x - 5, s.height - 32, l.x + 5, s.height};
    else zone = {l.x - 5, 0, l.x + 5, 36};
    gio_record_type ft = 0;
    const gio_record_id found = gio_find_record_area(ged_db_id, GIO_TEXT, zone, false, &ft);
    const gio_record_id own = gio_pinstub_get_text_rec_id(ged_db_id, k);
    // Finding some text isn't enough: it must be the stub's own name, or the user is asked.
    if (found != 0 && found == own) continue;
    const char* name = own != 0 ? gio_text_get_text(ged_db_id, GIO_TEXT, own) : "";
    const int answer = ged_u_err_ask_user(ged_err_id_current, GED_ST_STUB_NAME_OFF, name != nullptr ? name : "");
    if (answer != 0) return answer;
  }
  return 0;
}
