// Text objects: turning and mirroring, face and size, replacing the found
// characters, text and node searches with bus-name comparison.

#include <cstring>
#include <string>
#include <string_view>

#include "gedw/obj/gedo_internal.h"
#include "genlib/ge_string.h"

using gedo::slot;

namespace {

// Without a display, points are snapped to the grid, as they are in unit mode 0.
bool snapping() { return ged_dsp_id_current == 0 || ged_d_map_get_unit_mode(ged_dsp_id_current) == 0; }
// Clears the low three bits, which rounds towards smaller values for negative numbers as well: 13
// gives 8 and -3 gives -8.
std::int32_t grid_down(std::int32_t v) { return v & ~7; }
// The shift rounds down where a division would round towards zero: -3 gives -2, not -1.
std::int32_t half_down(std::int32_t v) { return v >> 1; }

// Must run after a change of text or font, since borders computed afterwards use the stored size.
// Without a display the old size stays.
void measure(gio_record_type type, gio_record_id id) {
  if (ged_dsp_id_current == 0) return;
  ged_size size{};
  if (ged_d_text_obj_get_size(ged_dsp_id_current, type, id, -1, &size) != nullptr)
    gio_text_set_attr_size(ged_db_id, type, id, size);
}

// Assignment and property texts are left out, so both style functions pass over them in a
// selection.
bool is_styled_type(gio_record_type t) { return t == GIO_TEXT || t == GIO_SYMTEXT || t == GIO_LINETEXT; }

std::string lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can have.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Neither argument may be null, as each is turned into a std::string.
bool same_nocase(const char* a, const char* b) { return lower(a) == lower(b); }

// Kinds and buffer sizes of the name parser.
constexpr int kNameRange = 2;
constexpr int kNameNumbered = 3;
// The parser is handed bare buffers with no lengths, so these two sizes are limits that it has to
// respect, terminating zero included.
constexpr int kNameSize = 1025;
constexpr int kIndexSize = 16;

// Null until ged_o_set_name_parser is called. Until then next_name fails and
// ged_o_text_bus_compare finds no match.
ged_o_name_parser name_parser = nullptr;

// An index range with both ends included and lo not above hi, whichever way round the name was
// written.
struct bus_name {
  int kind = 0;
  std::string base;
  long lo = 0, hi = 0;
};

// Reads one name of a list. The parser keeps its place in *position, and *more tells whether it
// returned 1, meaning that the caller should go on. The result is false for kinds other than the
// two accepted here, although *out is filled in then too.
bool next_name(const char* list, int* position, bus_name* out, bool* more) {
  char base[kNameSize] = "";
  char msb[kIndexSize] = "", lsb[kIndexSize] = "";
  int kind = 0;
  *more = false;
  if (name_parser == nullptr) return false;
  *more = name_parser(list, position, &kind, base, msb, lsb) == 1;
  out->kind = kind;
  out->base = base;
  // A missing second index repeats the first: "7" and "" give 7..7, while "7" and "0" give 0..7.
  // Two empty strings give 0..0.
  const long a = std::strtol(msb, nullptr, 10), b = std::strtol(lsb[0] != '\0' ? lsb : msb, nullptr, 10);
  out->lo = std::min(a, b);
  out->hi = std::max(a, b);
  return kind == kNameRange || kind == kNameNumbered;
}

// The lines of a text split at newlines, each compared.
bool matches_by_line(const char* pattern, const std::string& text, bool whole) {
  std::size_t start = 0;
  // The comparison uses <= so that an empty text is still compared once, and so is the empty line
  // behind a final newline: "A\n" is tested as "A" and then as "".
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // The wildcard search has to be given places for the position of the match; they are not used
    // afterwards.
    short s = 0, e = 0;
    if (whole ? ge_wildcard_text_compare(pattern, line.c_str()) != 0
              : ge_wildcard_substr_compare(pattern, line.c_str(), &s, &e) != 0)
      return true;
    if (end == text.size()) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

void ged_o_set_name_parser(ged_o_name_parser parser) { name_parser = parser; }

// Turns the text's own orientation and then, where it applies, moves the text around a pivot. The
// stored size must be up to date, as the new start point is worked out from it.
void ged_o_text_rotate(gio_record_type type, gio_record_id id, int kind, int area) {
  gedo::must(kind >= 0 && kind <= 5, "a text turned by an unknown kind");
  // Taken before the orientation changes, because this is the border that gets transformed.
  const gio_rect b = gedo::db_border(type, id);
  int orientation = gio_text_get_orientation(ged_db_id, type, id);
  // Kinds 1 and 3 swap a text between lying and standing; the other kinds leave its orientation
  // alone.
  if (kind == 1 || kind == 3) orientation = orientation == 0 ? 1 : 0;
  gio_text_set_orientation(ged_db_id, type, id, orientation);
  gio_rect pivot{0, 0, 0, 0};
  if (area != 0) {
    gio_db_get_area_rect(ged_db_id, &pivot);
  } else {
    // Without an area, just a line text on a selected line is moved, around the border of that
    // line. Other texts are done once their orientation is set.
    if (type != GIO_LINETEXT) return;
    gio_record_type lt = 0;
    const gio_record_id line = gio_rec_get_parent(ged_db_id, type, id, &lt);
    if (line == 0 || gio_obj_get_select_status(ged_db_id, lt, line) != 1) return;
    pivot = gedo::db_border(lt, line);
  }
  gio_point p = gio_obj_trans_point(gio_point{b.x1, b.y1}, kind, pivot);
  gio_point q = gio_obj_trans_point(gio_point{b.x2, b.y2}, kind, pivot);
  const bool snap = snapping();
  if (snap) {
    p = gio_point{grid_down(p.x), grid_down(p.y)};
    q = gio_point{grid_down(q.x), grid_down(q.y)};
  }
  // A transformation can swap the corners, so lower and upper ends are sorted again.
  const gio_rect n{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  gio_point start{n.x1, n.y1};
  // The start point of a standing text is not the corner of its border. For a size of 40 by 16 it
  // lies 12 left of and 12 above the corner in y: corner (80, 80) gives (68, 92), snapped to (64,
  // 88).
  if (orientation == 1) {
    const ged_size size = gio_text_get_size(ged_db_id, type, id);
    start = gio_point{n.x1 - half_down(size.width - size.height), n.y1 - half_down(size.height - size.width)};
    if (snap) start = gio_point{grid_down(start.x), grid_down(start.y)};
  }
  gio_text_set_start_point(ged_db_id, type, id, start);
  // Snapping can leave the border one step off, so the real border is compared with the wanted one
  // and the start moved by 8 per axis. The start has to be stored before this, as the border is
  // computed from it.
  if (snap) {
    const gio_rect now = gedo::db_border(type, id);
    if (now.x1 < n.x1) start.x += 8;
    else if (now.x1 > n.x1) start.x -= 8;
    if (now.y1 < n.y1) start.y += 8;
    else if (now.y1 > n.y1) start.y -= 8;
    gio_text_set_start_point(ged_db_id, type, id, start);
  }
}

// Applies a face, a size or both to the selected texts. Null or empty means "keep", and names
// differing only in case count as equal. Returns 0 when at least one text changed and 1 otherwise;
// the command type and status are set either way.
int ged_o_text_set_style(const char* face, const char* size) {
  int result = 1;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    if (!is_styled_type(s.type)) continue;
    char f[GIO_FONT_DESC_SIZE] = "", z[GIO_FONT_DESC_SIZE] = "";
    ged_d_text_convert_font(gio_text_get_attr_font_string(ged_db_id, s.type, s.id),
                            gio_text_get_attr_font(ged_db_id, s.type, s.id), f, z);
    std::string new_face, new_size;
    if (face != nullptr && face[0] != '\0' && !same_nocase(face, f)) {
      new_face = face;
      // A new face without a size keeps the size the text has now, since the font string is built
      // from both.
      new_size = size != nullptr && size[0] != '\0' ? size : z;
    } else if (size != nullptr && size[0] != '\0' && !same_nocase(size, z)) {
      new_face = f;
      new_size = size;
    } else {
      continue;
    }
    result = 0;
    const gio_rect old = gedo::db_border(s.type, s.id);
    gio_rect redraw = gedo::drawn_border(s.type, s.id);
    gio_record_id entry = ged_o_obj_is_active(s.type, s.id);
    // The selected text itself is changed, while its duplicate, held in the entry's object slot,
    // keeps the old font and gets visible status 1. A text already in the command reuses its
    // entry, so no second copy is made.
    if (entry == 0) ged_o_obj_duplicate(s.type, s.id, &entry), gio_obj_set_visible_status(ged_db_id, s.type,
                                                                  gedo::object_of(GIO_HISTORY, entry).id, 1);
    char font_string[GIO_FONT_DESC_SIZE * 2] = "";
    const int number = ged_d_text_conv_font_string(new_face.c_str(), new_size.c_str(), font_string);
    // The buffer has twice the room, but the string is cut to the length of one font description
    // before it is stored.
    font_string[GIO_FONT_DESC_SIZE - 1] = '\0';
    gio_text_set_attr_font(ged_db_id, s.type, s.id, number & 3);
    gio_text_set_attr_font_string(ged_db_id, s.type, s.id, font_string);
    measure(s.type, s.id);
    // Old and new areas are joined, so a text that shrinks leaves nothing behind.
    redraw = gedo::unite(redraw, gedo::drawn_border(s.type, s.id));
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, redraw);
    gio_find_update_rec(ged_db_id, s.type, s.id, &old);
  }
  gio_db_set_command_type(ged_db_id, 11);
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

// Reports the style shared by the selected texts; a face or size that differs among them comes
// back empty. The strings are copied without a length check, so a caller's buffers need
// GIO_FONT_DESC_SIZE characters. Returns false when no text of a styled type is selected.
bool ged_o_text_get_style(char* face, char* size, char* current_face, char* current_size, int* builtin) {
  char cf[GIO_FONT_DESC_SIZE] = "", cz[GIO_FONT_DESC_SIZE] = "";
  ged_d_text_convert_font(ged_font_string, ged_text_style, cf, cz);
  if (current_face != nullptr) std::strcpy(current_face, cf);
  if (current_size != nullptr) std::strcpy(current_size, cz);
  std::string common_face, common_size;
  bool any = false, face_mixed = false, size_mixed = false, empty_string = false;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    if (!is_styled_type(s.type)) continue;
    const char* fs = gio_text_get_attr_font_string(ged_db_id, s.type, s.id);
    if (fs == nullptr || fs[0] == '\0') empty_string = true;
    char f[GIO_FONT_DESC_SIZE] = "", z[GIO_FONT_DESC_SIZE] = "";
    ged_d_text_convert_font(fs, gio_text_get_attr_font(ged_db_id, s.type, s.id), f, z);
    // The first text sets the style that the later ones are compared with.
    if (!any) {
      common_face = f;
      common_size = z;
      any = true;
      continue;
    }
    // The flag has to stay set: the common face is now empty and must not be compared again.
    if (!face_mixed && !same_nocase(f, common_face.c_str())) face_mixed = true, common_face.clear();
    if (!size_mixed && !same_nocase(z, common_size.c_str())) size_mixed = true, common_size.clear();
    if (face_mixed && size_mixed) break;
  }
  if (face != nullptr) std::strcpy(face, common_face.c_str());
  if (size != nullptr) std::strcpy(size, common_size.c_str());
  if (builtin != nullptr) *builtin = empty_string ? 1 : 0;
  return any;
}

// Puts the replacement in place of the selected character range and returns 0 if the text changed.
// With nothing selected the range is 0..0, so the replacement goes in front.
int ged_o_text_replace(gio_record_type type, gio_record_id id, const char* replacement) {
  const gio_record_id ref = gio_rec_first(ged_db_id, GIO_SELECT);
  std::int32_t start = 0, end = 0;
  if (ref != 0) gio_ref_get_selected_text_range(ged_db_id, ref, &start, &end);
  // The text's own string stays as it is until the new one is set.
  const char* old_text = gio_text_get_text(ged_db_id, type, id);
  // This view points into the record's own string, so it must not be read after gio_text_set_text
  // below.
  const std::string_view old = old_text != nullptr ? old_text : "";
  // The range is held within the text and end never falls below start, which keeps the unsigned
  // lengths below from wrapping. Replacing 1..3 of "CLOCK" with "x" gives "CxCK".
  start = std::max<std::int32_t>(0, std::min<std::int32_t>(start, static_cast<std::int32_t>(old.size())));
  end = std::max(start, std::min<std::int32_t>(end, static_cast<std::int32_t>(old.size())));
  const std::string_view with = replacement != nullptr ? replacement : "";
  std::string text;
  text.reserve(old.size() - static_cast<std::size_t>(end - start) + with.size());
  text.append(old.substr(0, static_cast<std::size_t>(start)))
      .append(with)
      .append(old.substr(static_cast<std::size_t>(end)));
  if (text.size() > static_cast<std::size_t>(GIO_TEXT_MAX)) text.resize(GIO_TEXT_MAX);
  int result = 1;
  if (text.empty() && ged_o_text_cant_erase(type, id)) {
    // The view carries no guarantee of a terminating zero, so a string is made for the message.
    ged_u_err_make_msg(GED_ST_TEXT_CANT_ERASE, std::string(old).c_str());
    ged_u_err_display_last_msg(ged_err_id_current);
  } else if (text != old) {
    result = 0;
    if (text.empty()) {
      // An emptied text is removed through the deletion of the selection, not stored as an empty
      // string.
      ged_o_obj_delete(1);
    } else {
      // A text is drawn within its database border, so that border is both
      // what the change repaints and what its lookup entries were made for.
      const gio_rect old_border = gedo::db_border(type, id);
      const gio_rect before = old_border;
      gio_record_id entry = ged_o_obj_is_active(type, id);
      if (entry == 0) ged_o_text_duplicate(type, id, &entry);
      const ged_size old_size = gio_text_get_size(ged_db_id, type, id);
      gio_text_set_text(ged_db_id, type, id, text.c_str());
      measure(type, id);
      // Keeps the corner of a standing text in place when its width changes, to match the offset
      // in ged_o_text_rotate. Growing from 40 to 64 gives d = 12, so the start moves by -12 in x
      // and 12 in y.
      if (gio_text_get_orientation(ged_db_id, type, id) == 1 && type != GIO_SYMTEXT) {
        const ged_size new_size = gio_text_get_size(ged_db_id, type, id);
        std::int32_t d = (std::abs(new_size.width - old_size.width) & ~7) / 2;
        if (new_size.width < old_size.width) d = -d;
        gio_point p = gio_text_get_start_point(ged_db_id, type, id);
        gio_text_set_start_point(ged_db_id, type, id, gio_point{p.x - d, p.y + d});
      }
      // The text's border now, which is also where it is drawn.
      const gio_rect after = gio_find_update_rec(ged_db_id, type, id, &old_border);
      if (entry != 0) gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::unite(before, after));
      // Comes after the rectangle is set, since a resized symbol puts its own larger area into the
      // entry.
      ged_o_text_check_sym_size(type, id, entry);
    }
    // The deletion above may have taken the selection record with it. If it is still there, its
    // range now covers the inserted characters.
    if (ref != 0 && gio_rec_is_allocated(ged_db_id, GIO_SELECT, ref))
      gio_ref_set_selected_text_range(ged_db_id, ref, start, start + static_cast<std::int32_t>(with.size()));
  }
  gio_db_set_command_type(ged_db_id, 4);
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

// True when a name in one list and a name in the other have the same base, ignoring case, and
// share an index. 7..0 and 3..3 meet; 7..4 and 3..0 do not.
bool ged_o_text_bus_compare(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  int pa = 0;
  bool more_a = true;
  while (more_a) {
    bus_name na;
    // A name in the first list that is not of an accepted kind ends the whole comparison; in the
    // second list it ends just the current pass.
    if (!next_name(a, &pa, &na, &more_a)) return false;
    // The second list is read again from its beginning for each name of the first.
    int pb = 0;
    bool more_b = true;
    while (more_b) {
      bus_name nb;
      if (!next_name(b, &pb, &nb, &more_b)) break;
      if (same_nocase(na.base.c_str(), nb.base.c_str()) && nb.hi >= na.lo && nb.lo <= na.hi) return true;
    }
  }
  return false;
}

// Tests the records from first to the end of their list and puts the hits into the save list. Bit
// 0x01 asks for a match of the whole text, bit 0x08 announces a replacement.
void ged_o_text_find_rec(gio_record_type type, gio_record_id first, gio_record_id symbol, const char* pattern,
                         int options) {
  const bool whole = (options & 0x01) != 0, replacing = (options & 0x08) != 0;
  for (gio_record_id t = first; t != 0; t = gio_rec_next(ged_db_id, type, t)) {
    // In the graphic editor hidden texts are not found, and a replacement also passes over texts
    // that may not be edited.
    if (ged_editor == GED_GRAPHIC) {
      if (gio_text_get_attr_display(ged_db_id, type, t) == 0) continue;
      if ((type == GIO_ASGTEXT || type == GIO_PROPTEXT) && ged_o_isp_is_valid_isp(type, t) == 0) continue;
      if (replacing && gio_text_get_attr_edit(ged_db_id, type, t) == 0) continue;
    }
    if (type == GIO_TEXT && gio_text_get_attr_type(ged_db_id, type, t) == GIO_ATTR_PARAMETERS) continue;
    const char* text = gio_text_get_text(ged_db_id, type, t);
    if (text == nullptr) continue;
    bool hit = false;
    if (type == GIO_ASGTEXT || type == GIO_PROPTEXT) {
      hit = matches_by_line(pattern, text, whole);
    } else {
      short s = 0, e = 0;
      hit = whole ? ge_wildcard_text_compare(pattern, text) != 0 : ge_wildcard_substr_compare(pattern, text, &s, &e) != 0;
    }
    if (!hit) continue;
    // For assignments, properties and texts that cannot be edited, the hit is the symbol that owns
    // them; otherwise it is the text itself.
    if (symbol != 0 && (type == GIO_ASGTEXT || type == GIO_PROPTEXT || gio_text_get_attr_edit(ged_db_id, type, t) == 0))
      ged_o_obj_save(GIO_SYMBOL, symbol);
    else
      ged_o_obj_save(type, t);
  }
}

// Each bit of kinds opens one group of texts. Line texts and symbol texts are reached through
// their owners, so that a hit can be reported as the owning symbol.
void ged_o_text_find_text(const char* pattern, int kinds, int options) {
  if ((kinds & 0x01) != 0) ged_o_text_find_rec(GIO_TEXT, gio_rec_first(ged_db_id, GIO_TEXT), 0, pattern, options);
  if ((kinds & 0x02) != 0)
    for (gio_record_type lt : {GIO_HLINE, GIO_VLINE})
      for (gio_record_id l = gio_rec_first(ged_db_id, lt); l != 0; l = gio_rec_next(ged_db_id, lt, l))
        ged_o_text_find_rec(GIO_LINETEXT, gio_rec_first_kid(ged_db_id, lt, l, GIO_LINETEXT), 0, pattern, options);
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s)) {
    if ((kinds & 0x04) != 0) {
      ged_o_text_find_rec(GIO_SYMTEXT, gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_SYMTEXT), s, pattern, options);
      // Free texts inside a symbol are left out when replacing.
      if ((options & 0x08) == 0)
        ged_o_text_find_rec(GIO_TEXT, gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_TEXT), s, pattern, options);
    }
    // Four bits lead to the same search, so setting one of them finds assignments of whatever
    // attribute.
    if ((kinds & 0x78) != 0)
      ged_o_text_find_rec(GIO_ASGTEXT, gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_ASGTEXT), s, pattern, options);
    if ((kinds & 0x80) != 0)
      ged_o_text_find_rec(GIO_PROPTEXT, gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_PROPTEXT), s, pattern, options);
  }
  // In the symbol editor symbol texts are also listed without a symbol above them, hence the 0 for
  // the owner; this search does not depend on kinds.
  if (ged_editor == GED_SYMBOL)
    ged_o_text_find_rec(GIO_SYMTEXT, gio_rec_first(ged_db_id, GIO_SYMTEXT), 0, pattern, options);
}

void ged_o_text_search_node(gio_record_id first, const char* name, gio_record_type line_type, gio_record_id line,
                            bool* found) {
  for (gio_record_id t = first; t != 0; t = gio_rec_next(ged_db_id, GIO_LINETEXT, t)) {
    const char* text = gio_text_get_text(ged_db_id, GIO_LINETEXT, t);
    if (text == nullptr) continue;
    // The name matches either as a wildcard pattern or as a bus sharing an index with the text.
    if (ge_wildcard_text_compare(name, text) != 0 || ged_o_text_bus_compare(name, text)) {
      *found = true;
      gio_point a{}, b{};
      gio_line_get_points(ged_db_id, line_type, line, &a, &b);
      ged_o_trc_lines_in_point(a);
      // One matching name is enough, as the trace has already started from an end of this line.
      // *found is set but not cleared here, so the caller has to start it at false.
      return;
    }
  }
}

// Goes on after a hit on purpose: pieces of a net joined only by name are collected by tracing
// from each line that bears it. Pin names are searched as well, whether or not a line was found.
bool ged_o_text_find_node(const char* name) {
  bool found = false;
  if (name == nullptr || name[0] == '\0') return false;
  for (gio_record_type lt : {GIO_HLINE, GIO_VLINE})
    for (gio_record_id l = gio_rec_first(ged_db_id, lt); l != 0; l = gio_rec_next(ged_db_id, lt, l))
      ged_o_text_search_node(gio_rec_first_kid(ged_db_id, lt, l, GIO_LINETEXT), name, lt, l, &found);
  if (ged_o_sym_find_pin_name(name, 1) != 0) found = true;
  return found;
}

// Saves the first displayed text with this attribute; a hidden one does not end the search.
void ged_o_text_find_sym_text(gio_record_id symbol, int attr) {
  gedo::must(symbol != 0, "a symbol text of no symbol");
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t))
    if (gio_text_get_attr_display(ged_db_id, GIO_SYMTEXT, t) != 0 &&
        gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t) == attr) {
      ged_o_obj_save(GIO_SYMTEXT, t);
      return;
    }
}

void ged_o_text_find_line_text(gio_record_id line, gio_record_type line_type) {
  gedo::must(line != 0, "a line text of no line");
  const gio_record_id t = gio_rec_first_kid(ged_db_id, line_type, line, GIO_LINETEXT);
  if (t != 0) ged_o_obj_save(GIO_LINETEXT, t);
}

bool ged_o_text_is_one_selected(gio_record_type* type, gio_record_id* id) {
  const gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT);
  // A second selected record is enough to fail, even if it is not a text. On failure the caller's
  // variables stay as they were.
  if (e == 0 || gio_rec_next(ged_db_id, GIO_SELECT, e) != 0) return false;
  slot s;
  gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
  if (!gedo::is_text(s.type)) return false;
  if (type != nullptr) *type = s.type;
  if (id != nullptr) *id = s.id;
  return true;
}
