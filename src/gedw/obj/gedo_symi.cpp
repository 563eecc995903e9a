// Symbol instances: placing a new instance, the title-block fields, turns
// of a symbol, Update Symbol from the symbol files, finding a symbol's
// file, and the questions about selected symbols.

#include <strings.h>

#include <unistd.h>

#include <cstring>
#include <vector>
#include <string>

#include "gedw/obj/gedo_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_edit.h"

using gedo::slot;

namespace {

constexpr int kCompanyField = 22;
constexpr int kDesignerField = 24;
constexpr const char* kPlaceholder = "YOUR NAME";

// Applying kind k to orientation o.
constexpr int map_sym_orientation[8][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 0, 6, 7, 5, 4}, {2, 3, 0, 1, 5, 4, 7, 6}, {3, 0, 1, 2, 7, 6, 4, 5},
    {4, 7, 5, 6, 0, 2, 3, 1}, {5, 6, 4, 7, 2, 0, 1, 3}, {6, 4, 7, 5, 1, 3, 0, 2}, {7, 5, 6, 4, 3, 1, 2, 0},
};

// The orientations in which width and height change places on the sheet.
bool turned(int o) { return o == 1 || o == 3 || o == 6 || o == 7; }
// Rounds down to a multiple of 8, also below zero: 13 becomes 8 and -3 becomes -8.
std::int32_t grid_down(std::int32_t v) { return v & ~7; }

// Stores the size of a text as drawn. Without a display the stored size stays, so call this after
// each change of the text.
void measure(gio_record_type type, gio_record_id id) {
  if (ged_dsp_id_current == 0) return;
  ged_size size{};
  if (ged_d_text_obj_get_size(ged_dsp_id_current, type, id, -1, &size) != nullptr)
    gio_text_set_attr_size(ged_db_id, type, id, size);
}

bool nonempty(const char* s) { return s != nullptr && s[0] != '\0'; }

bool is_file(const std::string& path) { return ged_u_io_file_exist(path.c_str()); }

bool old_drawing(const std::string& path) {
  // Starts at -1 so that a version which was never filled in doesn't pass for 0.
  int version = -1;
  return is_file(path) && gio_db_get_info(path.c_str(), nullptr, nullptr, &version) == 0 &&
         (version == 0 || version == 1);
}

hdb_hid window_node() { return ged_dsp_id_current != 0 ? ged_d_draw_get_hrw_id(ged_dsp_id_current) : 0; }

}  // namespace

// Kind 0 changes nothing; orientation 1 with kind 4 gives 6. A value outside 0 to 7 would read
// past the table, so the orientation is then returned unchanged.
int ged_o_sym_map_orientation(int orientation, int kind) {
  if (orientation < 0 || orientation > 7 || kind < 0 || kind > 7) return orientation;
  return map_sym_orientation[orientation][kind];
}

void ged_o_sym_update_title_block(gio_record_id symbol) {
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t)) {
    const int attr = gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t);
    // While this stays null the field keeps its text; a setting that is missing or empty therefore
    // never blanks a field.
    const char* value = nullptr;
    if (attr == kCompanyField) {
      value = ge_get_cfg("COMPANY_NAME");
    } else if (attr == kDesignerField) {
      const char* text = gio_text_get_text(ged_db_id, GIO_SYMTEXT, t);
      const std::string d = nonempty(text) ? text : kPlaceholder;
      const char* designer = gio_db_get_designer_name(ged_db_id);
      if (!nonempty(designer)) gio_db_set_designer_name(ged_db_id, d.c_str());
      // Only the placeholder, in any case of letters, or an empty field is filled in. A designer's
      // name already typed stays. The project setting goes before the general configuration.
      if (strcasecmp(d.c_str(), kPlaceholder) == 0) {
        value = hrw_get_prj_setting("DESIGNER_NAME");
        if (!nonempty(value)) value = ge_get_cfg("DESIGNER_NAME");
      }
    } else {
      continue;
    }
    if (!nonempty(value)) continue;
    gio_text_set_text(ged_db_id, GIO_SYMTEXT, t, value);
    measure(GIO_SYMTEXT, t);
  }
}

// The point is the symbol's upper left corner while the location is the lower one, so the height
// is taken off: at (80, 200) with height 64 the location is (80, 136).
gio_record_id ged_o_sym_enter(gio_record_id symbol, gio_point at) {
  gio_sym_set_orientation(ged_db_id, symbol, 0);
  const ged_size size = gio_sym_get_size(ged_db_id, symbol);
  gio_sym_set_loc(ged_db_id, symbol, gio_point{at.x, at.y - size.height});
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PROPTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_PROPTEXT, t)) {
    if (gio_text_get_attr_type(ged_db_id, GIO_PROPTEXT, t) != GIO_ATTR_PARAMETERS_GEN) continue;
    // Read before the size changes, because the search update below needs the border the text was
    // filed under.
    const gio_rect old = gedo::db_border(GIO_PROPTEXT, t);
    if (ged_dsp_id_current != 0) {
      ged_size s{};
      ged_d_text_get_stacked_size(ged_dsp_id_current, gio_text_get_text(ged_db_id, GIO_PROPTEXT, t),
                                  gio_text_get_attr_font(ged_db_id, GIO_PROPTEXT, t),
                                  gio_text_get_attr_font_string(ged_db_id, GIO_PROPTEXT, t), &s);
      gio_text_set_attr_size(ged_db_id, GIO_PROPTEXT, t, s);
    }
    // With the type changed, the text is no longer picked by the test above and isn't laid out
    // this way again.
    gio_text_set_attr_type(ged_db_id, GIO_PROPTEXT, t, GIO_ATTR_PARAMETERS);
    if (gio_rec_is_connected(ged_db_id, GIO_SYMBOL, symbol)) gio_find_update_rec(ged_db_id, GIO_PROPTEXT, t, &old);
  }
  ged_o_sym_update_title_block(symbol);
  gio_rec_connect(ged_db_id, GIO_SYMBOL, symbol, true);
  ged_o_obj_note_created(GIO_SYMBOL, symbol);
  // The number is drawn only for a symbol that is being entered, and before the history entry is
  // made.
  ged_o_sym_set_new_net_id(symbol);
  ged_o_obj_select(GIO_SYMBOL, symbol);
  ged_o_obj_record(GIO_SYMBOL, symbol);
  gio_db_set_command_type(ged_db_id, 20);
  gio_db_set_command_status(ged_db_id, 3);
  return symbol;
}

// With area == 0 only the orientation changes. Otherwise the symbol is also carried round the area
// rectangle, so that it keeps its place among the other objects turned with it.
void ged_o_sym_rotate(gio_record_id symbol, int kind, int area) {
  // Taken before the orientation is set, as it is the old border that gets mapped to the new
  // place.
  const gio_rect b = gedo::db_border(GIO_SYMBOL, symbol);
  const int o = ged_o_sym_map_orientation(gio_sym_get_orientation(ged_db_id, symbol), kind);
  gio_sym_set_orientation(ged_db_id, symbol, o);
  if (area == 0) return;
  gio_rect pivot{0, 0, 0, 0};
  gio_db_get_area_rect(ged_db_id, &pivot);
  gio_point p = gio_obj_trans_point(gio_point{b.x1, b.y1}, kind, pivot);
  gio_point q = gio_obj_trans_point(gio_point{b.x2, b.y2}, kind, pivot);
  p = gio_point{grid_down(p.x), grid_down(p.y)};
  q = gio_point{grid_down(q.x), grid_down(q.y)};
  // A turn can swap the corners, so they are put back in order to give the lower left one.
  const gio_rect r{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  std::int32_t left = 0, right = 0;
  gio_sym_get_ext(ged_db_id, symbol, &left, &right);
  // The border includes what sticks out on the left, but the location doesn't, so that part is
  // added back.
  gio_point loc{r.x1 + left, r.y1};
  // The location belongs to the unturned box, which shares its centre with the turned one. With w
  // = 64, h = 32 and r at (80, 80), the unturned corner is (80 - 16, 80 + 16) = (64, 96), before
  // left is added.
  if (turned(o)) {
    const ged_size size = gio_sym_get_size(ged_db_id, symbol);
    const std::int32_t w = size.width + left + right, h = size.height;
    loc = gio_point{grid_down(r.x1 - ((w - h) >> 1)) + left, grid_down(r.y1 - ((h - w) >> 1))};
  }
  gio_sym_set_loc(ged_db_id, symbol, loc);
  const gio_rect n = gedo::db_border(GIO_SYMBOL, symbol);
  // Rounding to the grid can leave the border beside its target, so it is measured again and moved
  // by one grid step in each direction where it differs.
  if (n.x1 < r.x1) loc.x += 8;
  else if (n.x1 > r.x1) loc.x -= 8;
  if (n.y1 < r.y1) loc.y += 8;
  else if (n.y1 > r.y1) loc.y -= 8;
  gio_sym_set_loc(ged_db_id, symbol, loc);
}

// Carries the texts of the old symbol over to the new one, matched by attribute type. If the old
// symbol has several texts of one type, the last one wins.
void ged_o_sym_replace_text(gio_record_id old_symbol, gio_record_id new_symbol) {
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, new_symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t)) {
    const int attr = gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t);
    for (gio_record_id u = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, old_symbol, GIO_SYMTEXT); u != 0;
         u = gio_rec_next(ged_db_id, GIO_SYMTEXT, u)) {
      const int ua = gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, u);
      // Texts with these attribute types aren't carried over; the new symbol keeps what it has.
      if ((ua >= 2 && ua <= 4) || (ua >= 46 && ua <= 49)) continue;
      if (ua != attr) continue;
      const char* text = gio_text_get_text(ged_db_id, GIO_SYMTEXT, u);
      gio_text_set_text(ged_db_id, GIO_SYMTEXT, t, text != nullptr ? text : "");
      measure(GIO_SYMTEXT, t);
    }
  }
}

// Records the exchange as one history entry, with the old symbol as the saved record and the new
// one as the object. The old symbol gets status 1 and isn't deleted, since the entry still refers
// to it.
void ged_o_sym_update_record(gio_record_id old_symbol, gio_record_id new_symbol) {
  const gio_record_id e = gio_rec_create(ged_db_id, GIO_HISTORY);
  gio_his_set_save_rec(ged_db_id, GIO_HISTORY, e, GIO_SYMBOL, old_symbol);
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, GIO_SYMBOL, new_symbol);
  gio_rec_connect(ged_db_id, GIO_HISTORY, e, false);
  gio_obj_set_visible_status(ged_db_id, GIO_SYMBOL, old_symbol, 1);
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, e,
                           gedo::unite(gedo::drawn_border(GIO_SYMBOL, old_symbol), gedo::drawn_border(GIO_SYMBOL, new_symbol)));
}

// Turns a symbol name into a file path and returns 0 if no file was found. The path buffer must
// hold 1024 bytes and is written in either case.
int ged_o_sym_file_name(const char* name, char* path) {
  char drive[1024] = "", dir[1024] = "", base[1024] = "", ext[1024] = "";
  ge_splitpath(name, drive, dir, base, ext);
  const bool no_ext = ext[0] == '\0';
  char found_path[1024] = "";
  // The library is searched even when the name has a directory, because the result also decides on
  // the message at the end.
  const int in_library = hrw_get_sym_in_cfg_path(window_node(), base, found_path, sizeof found_path);
  std::string out = found_path;
  int found = 0;
  // A name with a drive or directory is looked for in that place only, with no fallback to the
  // library.
  if (drive[0] != '\0' || dir[0] != '\0') {
    char m[1024];
    std::snprintf(m, sizeof m, "%s%s", name, no_ext ? ".sym" : "");
    ge_ResolvePath(m);
    out = m;
    found = is_file(out) ? 1 : 0;
    if (found == 0 && no_ext) {
      // Cuts off the four characters of ".sym", so "a/inv.sym" becomes "a/inv.gdf". This is tried
      // only if the caller gave no extension, and only a drawing of version 0 or 1 is accepted.
      std::string g = out.substr(0, out.size() - 4) + ".gdf";
      if (old_drawing(g)) {
        out = g;
        found = 1;
      }
    }
  } else {
    // A bare name is tried in the current directory first, then as an old drawing there, and last
    // in the library, whose path is already in out.
    const std::string p = std::string(name) + (no_ext ? ".sym" : "");
    if (is_file(p)) {
      out = p;
      found = 1;
    } else if (no_ext && old_drawing(std::string(name) + ".gdf")) {
      out = std::string(name) + ".gdf";
      found = 1;
    } else {
      found = in_library;
    }
    // A file found by its bare name gets the current directory in front, so the path stays valid
    // if that directory changes later.
    if (found != 0 && out.find('/') == std::string::npos) {
      char cwd[1024] = "";
      if (getcwd(cwd, sizeof cwd) != nullptr) out = std::string(cwd) + "/" + out;
    }
  }
  std::snprintf(path, 1024, "%s", out.c_str());
  // The message is only a notice: the file is still used. It doesn't appear when the library has a
  // symbol of the same base name.
  if (found != 0 && in_library == 0) {
    ged_u_err_make_msg(GED_ST_SYMBOL_OUTSIDE, base);
    ged_u_err_display_last_msg(ged_err_id_current);
  }
  return found;
}

// Directory and extension are ignored; only the base name is compared.
gio_record_id ged_o_sym_find_name(const char* file_name) {
  char drive[1024] = "", dir[1024] = "", base[1024] = "", ext[1024] = "";
  ge_splitpath(file_name, drive, dir, base, ext);
  return gio_sym_find_name(ged_db_id, base);
}

int ged_o_sym_is_title_block(gio_record_id symbol) {
  const char* name = gio_sym_get_name(ged_db_id, symbol);
  return name != nullptr && strcasecmp(name, "title") == 0 ? 1 : 0;
}

// Returns the first selected symbol in list order, passing over title blocks unless title_too is
// set.
gio_record_id ged_o_sym_is_selected(int title_too) {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    if (s.type != GIO_SYMBOL) continue;
    if (title_too == 0 && ged_o_sym_is_title_block(s.id) != 0) continue;
    return s.id;
  }
  return 0;
}

// Other selected objects don't matter here, unlike in ged_o_stub_is_one_selected, but a second
// symbol makes the result 0. Title blocks count as symbols.
gio_record_id ged_o_sym_is_one_selected() {
  gio_record_id one = 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    if (s.type != GIO_SYMBOL) continue;
    if (one != 0) return 0;
    one = s.id;
  }
  return one;
}

void ged_o_sym_clean_up() {}

// Replaces each symbol that uses the given body. The file is read once, for the first such symbol;
// the others get duplicates of that new symbol, with place, orientation, texts, ports and
// parameters taken from the symbol they replace.
void ged_o_sym_replace_graph(gio_record_id body, int select) {
  gio_record_id made = 0;
  bool first = true;
  for (gio_record_id o = gio_rec_first(ged_db_id, GIO_SYMBOL); o != 0;) {
    // Fetched now because the symbol may be deleted before the loop moves on.
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_SYMBOL, o);
    if (gio_sym_get_graph_rec_id(ged_db_id, o) != body || o == made) {
      o = next;
      continue;
    }
    gio_record_id n = 0;
    if (first) {
      first = false;
      const char* name_text = gio_sym_get_name(ged_db_id, o);
      const std::string name = name_text != nullptr ? name_text : "";
      if (name == "TITLE") return;
      char path[1024] = "";
      // Without a file nothing has been changed yet, so the old symbols stay as they are after the
      // message.
      if (ged_o_sym_file_name(name.c_str(), path) == 0) {
        ged_u_err_make_msg(GED_ST_SYMBOL_NOT_FOUND, name.c_str());
        ged_u_err_display_last_msg(ged_err_id_current);
        return;
      }
      n = gio_rec_create(ged_db_id, GIO_SYMBOL);
      ged_o_obj_note_created(GIO_SYMBOL, n);
      // The new symbol gets a fresh body before the file is read into it. This also keeps new
      // symbols from matching the body being replaced.
      gio_sym_set_graph_rec_id(ged_db_id, n, gio_rec_create(ged_db_id, GIO_BODY));
      gio_read_symbol_enter(ged_db_id, n, path);
    } else {
      n = gio_rec_duplicate(ged_db_id, GIO_SYMBOL, made);
      ged_o_obj_note_created(GIO_SYMBOL, n);
    }
    // Place and orientation are set before the symbol is connected to the drawing.
    gio_sym_set_loc(ged_db_id, n, gio_sym_get_loc(ged_db_id, o));
    gio_sym_set_orientation(ged_db_id, n, gio_sym_get_orientation(ged_db_id, o));
    gio_rec_connect(ged_db_id, GIO_SYMBOL, n, true);
    if (made == 0) made = n;
    ged_o_sym_replace_text(o, n);
    gio_sym_update_ports(ged_db_id, n, o);
    ged_o_sym_update_params(ged_db_id, n, o);
    // With select == 1 the old symbol is kept for the history and the new one is selected;
    // otherwise the old one is deleted for good.
    if (select == 1) {
      ged_o_obj_select(GIO_SYMBOL, n);
      ged_o_sym_update_record(o, n);
    } else {
      ged_o_obj_delete_record(GIO_SYMBOL, o);
    }
    o = next;
  }
}

// Works in two passes: the bodies in question are first gathered on the save list, then each is
// replaced. Returns 1 if there was nothing to update, and 0 otherwise, even if a symbol file
// wasn't found.
int ged_o_sym_update(int all) {
  if (all == 1) {
    for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s))
      ged_o_obj_save(GIO_BODY, gio_sym_get_graph_rec_id(ged_db_id, s));
  } else {
    for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0;) {
      // Read before the entry is deleted below, as the walk couldn't go on from a deleted one.
      const gio_record_id next = gio_rec_next(ged_db_id, GIO_SELECT, e);
      slot s;
      gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
      if (s.type == GIO_SYMBOL) {
        ged_o_obj_save(GIO_BODY, gio_sym_get_graph_rec_id(ged_db_id, s.id));
        // The old symbols leave the selection because ged_o_sym_replace_graph selects the new
        // ones.
        gio_obj_set_select_status(ged_db_id, GIO_SYMBOL, s.id, 0);
        gio_rec_delete(ged_db_id, GIO_SELECT, e);
      }
      e = next;
    }
  }
  // The ids are copied out so that the save list can be emptied before any symbol is replaced.
  std::vector<gio_record_id> bodies;
  for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SAVE); r != 0; r = gio_rec_next(ged_db_id, GIO_SAVE, r)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, r, &s.type, &s.id);
    if (s.type == GIO_BODY) bodies.push_back(s.id);
  }
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  for (gio_record_id b : bodies) ged_o_sym_replace_graph(b, 1);
  gio_db_set_command_type(ged_db_id, 37);
  gio_db_set_command_status(ged_db_id, 3);
  return bodies.empty() ? 1 : 0;
}
