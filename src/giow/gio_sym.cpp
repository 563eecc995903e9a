// Symbol instances and bodies: placement, extensions and orientation, the
// transform from a symbol's frame into drawing coordinates, bounding
// rectangles, names, component types and net ids, and the port and
// parameter texts an instance copies from its body.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "giow/gio_internal.h"

namespace {

// Returns a reference into the record, so the setters below write the stored fields by assigning
// through it.
gio_symbol_rec& sym(gio_drawing_handle h, gio_record_id id) { return gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, id); }
// Follows the instance's body id to the shared body record. Size and the cached name live there,
// so a write through this reference is seen by every instance that uses the same body.
gio_body_rec& body_of(gio_drawing_handle h, gio_record_id symbol) {
  return gio_rec<gio_body_rec>(h, GIO_BODY, sym(h, symbol).body);
}

bool is_name_attr(int attr) { return attr == GIO_ATTR_SYMBOL_NAME || attr == GIO_ATTR_COMPONENT_NAME; }

bool same_point(gio_point a, gio_point b) { return a.x == b.x && a.y == b.y; }

// Case is ignored, and a null on either side is no match, so two texts without a string do not
// count as equal.
bool same_name(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

// The body's name text: the cached one while it is still a name text, else
// the first body text of attribute 19 or 1, which is cached; 0 when none.
gio_record_id name_text(gio_drawing_handle h, gio_record_id symbol) {
  gio_record_id cached = body_of(h, symbol).name_text;
  // The record is checked for being allocated before its attribute is read, because the cached id
  // may outlive the text it named or point to a text whose type has since changed.
  if (cached != 0 && gio_rec_is_allocated(h, GIO_TEXT, cached) &&
      is_name_attr(gio_text_get_attr_type(h, GIO_TEXT, cached)))
    return cached;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    if (!is_name_attr(gio_text_get_attr_type(h, GIO_TEXT, t))) continue;
    // A hit is cached on the body, so other instances of that body find it without a search. A
    // failed search caches nothing and is repeated on the next call.
    body_of(h, symbol).name_text = t;
    return t;
  }
  return 0;
}

// The instance's first symbol text of an attribute type, or 0.
gio_record_id first_symtext(gio_drawing_handle h, gio_record_id symbol, int attr) {
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == attr) return t;
  return 0;
}

// Pin stubs of a symbol: the drawing's lists while it is current, else its kids.
gio_record_id first_stub(gio_drawing_handle h, gio_record_type parent_type, gio_record_id symbol) {
  if (symbol == gio_db_get_sym_mode(h)) return gio_rec_first(h, GIO_PINSTUB);
  return gio_rec_first_kid(h, parent_type, symbol, GIO_PINSTUB);
}

// Follows the same rule as first_stub for a record type of the caller's choice, with the parent
// fixed to GIO_SYMBOL. While the symbol is the one the drawing is in, its records are taken from
// the drawing's own lists.
gio_record_id first_of(gio_drawing_handle h, gio_record_id symbol, gio_record_type type) {
  if (symbol == gio_db_get_sym_mode(h)) return gio_rec_first(h, type);
  return gio_rec_first_kid(h, GIO_SYMBOL, symbol, type);
}

// Copies the fields of a text into a new symbol text of the instance.
gio_record_id copy_to_symtext(gio_drawing_handle h, gio_record_id symbol, gio_record_id body_text, int edit) {
  // The returned text has a parent but is not connected yet. The caller sets any remaining fields
  // first and then calls gio_rec_connect.
  gio_text_base source = gio_text(h, GIO_TEXT, body_text);
  gio_record_id t = gio_text_create(
      h, GIO_SYMTEXT, source.start, edit, gio_text_get_attr_font(h, GIO_TEXT, body_text),
      gio_text_get_attr_color(h, GIO_TEXT, body_text), gio_text_get_attr_display(h, GIO_TEXT, body_text),
      gio_text_get_attr_zoom(h, GIO_TEXT, body_text), gio_text_get_attr_type(h, GIO_TEXT, body_text),
      source.orientation, source.font, source.text);
  gio_text_set_attr_size(h, GIO_SYMTEXT, t, ged_size{source.width, source.height});
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, symbol);
  return t;
}

// The symbol and older-drawing file names of a name.
std::string with_extension(const char* name, int file_type) {
  char path[1024];
  ge_strncpy(path, name, sizeof path);
  ge_add_ext(path, ge_get_file_ext(file_type));
  return path;
}

}  // namespace

// --- Fields -------------------------------------------------------------------------------

gio_point gio_sym_get_loc(gio_drawing_handle h, gio_record_id symbol) { return sym(h, symbol).loc; }
void gio_sym_set_loc(gio_drawing_handle h, gio_record_id symbol, gio_point location) { sym(h, symbol).loc = location; }

// Either pointer may be null when the caller wants just one side.
void gio_sym_get_ext(gio_drawing_handle h, gio_record_id symbol, std::int32_t* left, std::int32_t* right) {
  if (left != nullptr) *left = sym(h, symbol).ext_left;
  if (right != nullptr) *right = sym(h, symbol).ext_right;
}

void gio_sym_set_ext(gio_drawing_handle h, gio_record_id symbol, std::int32_t left, std::int32_t right) {
  sym(h, symbol).ext_left = left;
  sym(h, symbol).ext_right = right;
}

int gio_sym_get_orientation(gio_drawing_handle h, gio_record_id symbol) { return sym(h, symbol).orientation; }
void gio_sym_set_orientation(gio_drawing_handle h, gio_record_id symbol, int orientation) {
  // The value is kept in 8 bits, so 256 would be stored as 0. gio_sym_abs_point accepts 0 to 7 and
  // reports anything else as an internal error.
  sym(h, symbol).orientation = static_cast<std::uint8_t>(orientation);
}

// The size comes from the shared body, while the extensions belong to the instance. Code that
// needs the full width has to combine both.
ged_size gio_sym_get_size(gio_drawing_handle h, gio_record_id symbol) {
  const gio_body_rec& b = body_of(h, symbol);
  return ged_size{b.width, b.height};
}

void gio_sym_set_size(gio_drawing_handle h, gio_record_id symbol, ged_size size) {
  // Resizes the body, and with it every instance that refers to the same body.
  gio_body_rec& b = body_of(h, symbol);
  b.width = size.width;
  b.height = size.height;
}

gio_record_id gio_sym_get_graph_rec_id(gio_drawing_handle h, gio_record_id symbol) { return sym(h, symbol).body; }

void gio_sym_set_graph_rec_id(gio_drawing_handle h, gio_record_id symbol, gio_record_id body) {
  // Keeps the use counts of the bodies in step with the instances that point at them. Id 0 stands
  // for no body on either side, so a first assignment just counts up and clearing just counts
  // down. A body whose count falls to 0 is not deleted here.
  gio_record_id old = sym(h, symbol).body;
  if (old != 0 && old != body) gio_rec<gio_body_rec>(h, GIO_BODY, old).use_count -= 1;
  if (body != 0) gio_rec<gio_body_rec>(h, GIO_BODY, body).use_count += 1;
  sym(h, symbol).body = body;
}

gio_record_id gio_sym_get_drawing_id(gio_drawing_handle h) { return gio_inst(h).drawing_id; }
std::int32_t gio_sym_get_max_net_id(gio_drawing_handle h) { return gio_inst(h).max_net_id; }
void gio_sym_set_max_net_id(gio_drawing_handle h, std::int32_t n) { gio_inst(h).max_net_id = n; }

// --- Geometry -----------------------------------------------------------------------------

gio_point gio_sym_abs_point(gio_drawing_handle h, gio_record_id symbol, gio_point point) {
  const gio_symbol_rec& s = sym(h, symbol);
  ged_size size = gio_sym_get_size(h, symbol);
  // This is the sum of the left edge, -ext_left, and the right edge, width + ext_right, so v - x
  // swaps the two edges. With width 64, ext_left 8 and ext_right 16, v is 72: the left edge -8
  // goes to 80 and the right edge 80 goes to -8.
  std::int32_t v = size.width + s.ext_right - s.ext_left;
  std::int32_t ht = size.height;
  // These offsets serve the orientations that swap x and y, and they turn the symbol about its
  // middle instead of its origin. For v 64 and ht 32 the halves before gio_floor8 are 48, -16 and
  // 16.
  std::int32_t a = gio_floor8((v + ht) >> 1);
  std::int32_t b = gio_floor8((ht - v) >> 1);
  // Computed on its own because it is not simply -b: shifting rounds down, so a difference of 15
  // gives 7 while -15 gives -8.
  std::int32_t c = gio_floor8((v - ht) >> 1);
  std::int32_t x = point.x, y = point.y;
  gio_point d{x, y};
  // Orientations 0, 2, 4 and 5 keep the axes and at most mirror them, while 1, 3, 6 and 7 swap
  // them. For v 64 and ht 32, orientation 2 takes (0, 8) to (64, 24), and orientation 4 takes it
  // to (0, 24).
  switch (s.orientation) {
    case 0: break;
    case 1: d = {a - y, b + x}; break;
    case 2: d = {v - x, ht - y}; break;
    case 3: d = {c + y, a - x}; break;
    case 4: d = {x, ht - y}; break;
    case 5: d = {v - x, y}; break;
    case 6: d = {a - y, a - x}; break;
    case 7: d = {c + y, b + x}; break;
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_sym_abs_point: orientation above 7");
  }
  // The location is added last, so the turn happens in the symbol's own frame and does not depend
  // on where the instance is placed.
  return gio_point{s.loc.x + d.x, s.loc.y + d.y};
}

void gio_sym_get_logical_boundary(gio_drawing_handle h, gio_record_id symbol, gio_rect* boundary) {
  // The result is in the symbol's own frame: neither location nor orientation is applied. Width 64
  // with ext_left 8 and ext_right 16 spans x from -8 to 80. The min and max calls keep the
  // rectangle ordered even if an extension or size is negative enough to cross the edges.
  const gio_symbol_rec& s = sym(h, symbol);
  ged_size size = gio_sym_get_size(h, symbol);
  std::int32_t right = size.width + s.ext_right;
  *boundary = gio_rect{std::min(-s.ext_left, right), std::min(0, size.height), std::max(-s.ext_left, right),
                       std::max(0, size.height)};
}

void gio_sym_get_boundary(gio_drawing_handle h, gio_record_id symbol, gio_rect* boundary) {
  *boundary = gio_sym_boundary(h, symbol);
}

// --- Names, types and net ids -------------------------------------------------------------

const char* gio_sym_get_name(gio_drawing_handle h, gio_record_id symbol) {
  // A symbol without a name text is an internal error here, whereas gio_sym_find_name merely
  // passes over it.
  gio_record_id t = name_text(h, symbol);
  gio_must(h, t != 0, GED_ST_INTERNAL_DB, "gio_sym_get_name: symbol without a name");
  return gio_text_get_text(h, GIO_TEXT, t);
}

void gio_sym_set_name(gio_drawing_handle h, gio_record_id symbol, const char* name) {
  // Changes the text that the body caches as its name, so the other instances of this body report
  // the new name too.
  gio_record_id t = name_text(h, symbol);
  gio_must(h, t != 0, GED_ST_INTERNAL_DB, "gio_sym_set_name: symbol without a name");
  gio_text_set_text(h, GIO_TEXT, t, name);
}

// Returns the first symbol in list order whose name matches without regard to case, or 0. Symbols
// that have no name text are skipped, and a null name matches nothing.
gio_record_id gio_sym_find_name(gio_drawing_handle h, const char* name) {
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
    gio_record_id t = name_text(h, s);
    if (t != 0 && same_name(gio_text_get_text(h, GIO_TEXT, t), name)) return s;
  }
  return 0;
}

// Returns 2 for a symbol name, 1 for a component name and 3 for a component name when the instance
// also has a pin name text. pin_name may be null; otherwise it needs room for GIO_TEXT_MAX + 1
// characters, and it is written just for result 3.
int gio_sym_get_component_type(gio_drawing_handle h, gio_record_id symbol, char* pin_name) {
  int type = 0;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (!is_name_attr(attr)) continue;
    type = attr == GIO_ATTR_COMPONENT_NAME ? 1 : 2;
    // The loop runs on to the end, so the last name text decides the type. Storing it in the cache
    // makes a following gio_sym_get_name return the same text.
    body_of(h, symbol).name_text = t;
  }
  if (type == 1) {
    // The pin name is looked up among the instance's symbol texts and not on the body, because
    // instances that share a body each have their own pin.
    gio_record_id pin = first_symtext(h, symbol, GIO_ATTR_PIN_NAME);
    if (pin != 0) {
      type = 3;
      if (pin_name != nullptr) ge_strncpy(pin_name, gio_text_get_text(h, GIO_SYMTEXT, pin), GIO_TEXT_MAX + 1);
    }
  }
  gio_must(h, type != 0, GED_ST_INTERNAL_DB, "gio_sym_get_component_type: symbol without a name");
  return type;
}

std::int32_t gio_sym_get_net_id(gio_drawing_handle h, gio_record_id symbol) {
  gio_record_id t = first_symtext(h, symbol, GIO_ATTR_NET_ID);
  if (t == 0) {
    // The drawing's own symbol may lack a net id and then yields 0. For other symbols a missing id
    // is an internal error.
    gio_must(h, symbol == gio_sym_get_drawing_id(h), GED_ST_INTERNAL_DB, "gio_sym_get_net_id: no net id");
    return 0;
  }
  const char* text = gio_text_get_text(h, GIO_SYMTEXT, t);
  // The id is stored as decimal text. Parsing stops at the first character that does not fit, so
  // "12a" reads as 12, and a text with no leading number reads as 0.
  return text != nullptr ? static_cast<std::int32_t>(std::strtol(text, nullptr, 10)) : 0;
}

void gio_sym_set_net_id(gio_drawing_handle h, gio_record_id symbol, std::int32_t n) {
  // Rewrites an existing net id text and does not create one, so gio_sym_create_net_id_rec must
  // have run for the instance before.
  gio_record_id t = first_symtext(h, symbol, GIO_ATTR_NET_ID);
  gio_must(h, t != 0, GED_ST_INTERNAL_DB, "gio_sym_set_net_id: no net id");
  // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
  // enough.
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  gio_text_set_text(h, GIO_SYMTEXT, t, text);
}

// Adds a net id text without looking for an existing one. The lookups above use the first one
// found, so call this for an instance that has none. The drawing's max_net_id is left as it is.
gio_record_id gio_sym_create_net_id_rec(gio_drawing_handle h, gio_record_id symbol, std::int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  gio_record_id t = gio_text_create(h, GIO_SYMTEXT, gio_point{0, 0}, 0, 0, 3, 1, 1, GIO_ATTR_NET_ID, 0, "", text);
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, symbol);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
  return t;
}

// --- Ports and parameters -----------------------------------------------------------------

void gio_sym_instantiate_ports(gio_drawing_handle h, gio_record_id symbol) {
  // One port text on the instance is enough to treat it as done. Repeated calls therefore add no
  // duplicates, but a partly filled set is not completed either.
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_is_port_attr(gio_text_get_attr_type(h, GIO_SYMTEXT, t))) return;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    if (gio_is_port_attr(gio_text_get_attr_type(h, GIO_TEXT, t))) gio_sym_instantiate_one_port(h, symbol, t);
}

gio_record_id gio_sym_instantiate_one_port(gio_drawing_handle h, gio_record_id symbol, gio_record_id body_text) {
  // Copies the port's text fields, its pin stub id and, if present, its alternate text. Edit is 0,
  // unlike the parameter text made below, and the record is connected last, when all its fields
  // are set.
  gio_record_id t = copy_to_symtext(h, symbol, body_text, 0);
  gio_text_set_pinstub_rec_id(h, GIO_SYMTEXT, t, gio_text_get_pinstub_rec_id(h, GIO_TEXT, body_text));
  const char* alt = gio_text_get_alt_text(h, GIO_TEXT, body_text);
  if (alt != nullptr) gio_text_set_alt_text(h, GIO_SYMTEXT, t, alt);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
  return t;
}

void gio_sym_instantiate_params(gio_drawing_handle h, gio_record_id symbol) {
  gio_record_id source = 0;
  // The walk ends at the first parameter text of either kind; later ones are ignored.
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_TEXT); t != 0 && source == 0;
       t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (attr == GIO_ATTR_PARAMETERS || attr == GIO_ATTR_PARAMETERS_GEN) source = t;
  }
  if (source == 0) return;
  gio_text_base s = gio_text(h, GIO_TEXT, source);
  // The copy is a property text of type GIO_ATTR_PARAMETERS_GEN whichever of the two types the
  // source had. Each call creates a new one without checking for an earlier copy, so it belongs in
  // the first setup of an instance.
  gio_record_id p = gio_text_create(
      h, GIO_PROPTEXT, gio_point{0, 0}, 1, gio_text_get_attr_font(h, GIO_TEXT, source),
      gio_text_get_attr_color(h, GIO_TEXT, source), gio_text_get_attr_display(h, GIO_TEXT, source),
      gio_text_get_attr_zoom(h, GIO_TEXT, source), GIO_ATTR_PARAMETERS_GEN, s.orientation, s.font, s.text);
  gio_text_set_attr_size(h, GIO_PROPTEXT, p, ged_size{s.width, s.height});
  gio_text_set_offset(h, GIO_PROPTEXT, p, 0);
  gio_rec_set_parent(h, GIO_PROPTEXT, p, GIO_SYMBOL, symbol);
  gio_rec_connect(h, GIO_PROPTEXT, p, true);
}

// Carries the used or unused state of each port from the source instance to the port of the same
// name. Ports that the source does not have keep their state.
void gio_sym_update_port_status(gio_drawing_handle h, gio_record_id symbol, gio_record_id source) {
  for (gio_record_id s = gio_rec_first_kid(h, GIO_SYMBOL, source, GIO_SYMTEXT); s != 0;
       s = gio_rec_next(h, GIO_SYMTEXT, s)) {
    int state = gio_text_get_attr_type(h, GIO_SYMTEXT, s);
    if (!gio_is_port_attr(state)) continue;
    bool used = gio_is_used_port_attr(state);
    for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
         t = gio_rec_next(h, GIO_SYMTEXT, t)) {
      int attr = gio_text_get_attr_type(h, GIO_SYMTEXT, t);
      if (!gio_is_port_attr(attr) ||
          !same_name(gio_text_get_text(h, GIO_SYMTEXT, t), gio_text_get_text(h, GIO_SYMTEXT, s)))
        continue;
      // Used and unused types of one port direction lie 44 apart, so the shift changes the state
      // and keeps the direction. An unused 46 becomes a used 2, and a used 3 becomes an unused 47.
      if (used && !gio_is_used_port_attr(attr)) gio_text_set_attr_type(h, GIO_SYMTEXT, t, attr - 44);
      if (!used && gio_is_used_port_attr(attr)) gio_text_set_attr_type(h, GIO_SYMTEXT, t, attr + 44);
      // The search ends at the first port of that name, changed or not, so a second port with the
      // same name on the instance is not touched.
      break;
    }
  }
}

// Replaces the instance's bubbles with copies of the source's. The old ones are deleted before the
// source is read, so source must be a different symbol, or there would be nothing left to copy.
void gio_sym_update_port_bubble(gio_drawing_handle h, gio_record_id symbol, gio_record_id source) {
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;) {
    // The successor is fetched first because t may be deleted before the loop moves on.
    gio_record_id next = gio_rec_next(h, GIO_SYMTEXT, t);
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == GIO_ATTR_BUBBLE) gio_rec_delete(h, GIO_SYMTEXT, t);
    t = next;
  }
  for (gio_record_id b = gio_rec_first_kid(h, GIO_SYMBOL, source, GIO_SYMTEXT); b != 0;
       b = gio_rec_next(h, GIO_SYMTEXT, b)) {
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, b) != GIO_ATTR_BUBBLE) continue;
    gio_record_id source_stub = gio_text_get_pinstub_rec_id(h, GIO_SYMTEXT, b);
    if (source_stub == 0) continue;
    // Stub ids differ between the two symbols, so the source stub is turned into its port name and
    // that name is looked up on the target. A bubble whose port has no counterpart is dropped.
    const char* port = gio_text_get_text(h, GIO_TEXT, gio_pinstub_get_text_rec_id(h, source_stub));
    gio_record_id stub = gio_sym_find_stub(h, GIO_SYMBOL, symbol, port, nullptr);
    if (stub == 0) continue;
    gio_record_id copy = gio_rec_duplicate(h, GIO_SYMTEXT, b);
    gio_rec_set_parent(h, GIO_SYMTEXT, copy, GIO_SYMBOL, symbol);
    // The copy still refers to the source's stub at this point. It is given the target's stub
    // before its text is placed relative to that stub.
    gio_text_set_pinstub_rec_id(h, GIO_SYMTEXT, copy, stub);
    gio_text_set_bubble_text_loc(h, symbol, stub, copy);
    gio_rec_connect(h, GIO_SYMTEXT, copy, false);
  }
}

// Ports are matched by name and not by position, so usage and bubbles carry over even when the
// ports have moved on the new symbol.
void gio_sym_update_ports(gio_drawing_handle h, gio_record_id symbol, gio_record_id source) {
  gio_sym_update_port_status(h, symbol, source);
  gio_sym_update_port_bubble(h, symbol, source);
}

// Gives the port texts back the attribute types of the body's ports, which undoes the shifts of
// gio_sym_update_port_status. Name and start point must both agree, so ports that share a name are
// told apart by place.
void gio_sym_reset_ports(gio_drawing_handle h, gio_record_id symbol) {
  for (gio_record_id stub = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_PINSTUB); stub != 0;
       stub = gio_rec_next(h, GIO_PINSTUB, stub)) {
    gio_record_id port = gio_pinstub_get_text_rec_id(h, stub);
    if (port == 0) continue;
    int attr = gio_text_get_attr_type(h, GIO_TEXT, port);
    gio_point start = gio_text_get_start_point(h, GIO_TEXT, port);
    const char* name = gio_text_get_text(h, GIO_TEXT, port);
    for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
         t = gio_rec_next(h, GIO_SYMTEXT, t)) {
      if (!same_name(gio_text_get_text(h, GIO_SYMTEXT, t), name) ||
          !same_point(gio_text_get_start_point(h, GIO_SYMTEXT, t), start))
        continue;
      gio_text_set_attr_type(h, GIO_SYMTEXT, t, attr);
      break;
    }
  }
}

// Returns 1 when the instance's text for this stub has a used port type, and 0 when it is unused
// or not found. The start point must agree, but the name may match either the text or its
// alternate text.
int gio_sym_port_is_present(gio_drawing_handle h, gio_record_id symbol, gio_record_id stub) {
  gio_record_id port = gio_pinstub_get_text_rec_id(h, stub);
  const char* name = gio_text_get_text(h, GIO_TEXT, port);
  gio_point start = gio_text_get_start_point(h, GIO_TEXT, port);
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t)) {
    bool named = same_name(gio_text_get_text(h, GIO_SYMTEXT, t), name) ||
                 same_name(gio_text_get_alt_text(h, GIO_SYMTEXT, t), name);
    if (!named || !same_point(gio_text_get_start_point(h, GIO_SYMTEXT, t), start)) continue;
    return gio_is_used_port_attr(gio_text_get_attr_type(h, GIO_SYMTEXT, t)) ? 1 : 0;
  }
  return 0;
}

gio_record_id gio_sym_find_stub(gio_drawing_handle h, gio_record_type parent_type, gio_record_id symbol,
                                const char* name, const gio_point* point) {
  if (name == nullptr || name[0] == '\0') return 0;
  // The point is a preference and not a filter. With stubs "clk" at (0, 16) and (0, 32), the point
  // (0, 32) finds the second, while (0, 48) falls back to the first. A null point accepts the
  // first stub of that name.
  gio_record_id fallback = 0;
  for (gio_record_id stub = first_stub(h, parent_type, symbol); stub != 0; stub = gio_rec_next(h, GIO_PINSTUB, stub)) {
    gio_record_id port = gio_pinstub_get_text_rec_id(h, stub);
    if (port == 0 || !same_name(gio_text_get_text(h, GIO_TEXT, port), name)) continue;
    if (point == nullptr || same_point(gio_text_get_start_point(h, GIO_TEXT, port), *point)) return stub;
    if (fallback == 0) fallback = stub;
  }
  return fallback;
}

// Links each pin stub to at most one line that starts or ends exactly at its location. Horizontal
// lines are tried before vertical ones, and a line that merely passes through the point does not
// count.
void gio_sym_update_line_pinstub_id(gio_drawing_handle h, gio_record_id symbol) {
  for (gio_record_id stub = first_of(h, symbol, GIO_PINSTUB); stub != 0; stub = gio_rec_next(h, GIO_PINSTUB, stub)) {
    gio_point at = gio_pinstub_get_loc(h, stub);
    bool attached = false;
    for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
      for (gio_record_id line = first_of(h, symbol, type); line != 0 && !attached; line = gio_rec_next(h, type, line)) {
        gio_point a{}, b{};
        gio_line_get_points(h, type, line, &a, &b);
        if (!same_point(a, at) && !same_point(b, at)) continue;
        gio_line_set_pinstub_rec_id(h, type, line, stub);
        attached = true;
      }
      // The inner loop ends through its own condition once a line is attached; this leaves the
      // loop over line types as well.
      if (attached) break;
    }
  }
}

int gio_sym_file_exist(const char* file_name, int* source_id, int* source_type, int* which) {
  int id = 0, type = 0, version = 0;
  // The symbol file takes precedence and sets which to 0. The older-drawing file is tried after
  // that fails, and it counts just when its version is at most 1, with which set to 1.
  if (gio_db_get_info(with_extension(file_name, GE_FT_SYM).c_str(), &id, &type, &version) == GED_ST_NONE) {
    if (which != nullptr) *which = 0;
  } else if (gio_db_get_info(with_extension(file_name, GE_FT_GDF).c_str(), &id, &type, &version) == GED_ST_NONE &&
             version <= 1) {
    if (which != nullptr) *which = 1;
  } else {
    // Nothing has been written to the caller's variables on this path, so they keep their earlier
    // values. Each of the three pointers may be null.
    return 0;
  }
  if (source_id != nullptr) *source_id = id;
  if (source_type != nullptr) *source_type = type;
  return 1;
}
