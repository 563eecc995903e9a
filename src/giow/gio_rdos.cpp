// The older drawing format (file versions 0 and 1), read only: the drawing
// name, the drawing's own symbol, the information record and the graph of
// lines, quarter arcs, texts and symbols.  y is measured from the far edge
// there, so every y is flipped against a flip height; version 0 counts most
// coordinates in units of 8.  Loose node names are attached to the wires
// they lie on afterwards.
//
// The flip height and sheet height start from sheet 'D' at every read, so
// that nothing of one file carries over into the next.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "giow/gio_internal.h"

// Turns the labelled records of an older file into database records. take and require step through
// the labels, and the record readers decode the bytes behind each label and hand them to the
// gio_rdos_enter functions, which create and connect the records. Two heights are shared by all of
// this: start_read sets them first and the information record may replace them, so it has to be
// read before the drawing's graph. Lines have their y flipped as they are decoded. Texts are
// entered with the y of the file and flipped together later by gio_rdos_update_text_coords, which
// must run once for each group of texts.
std::int32_t gio_dos_y_dimension = 0;
// Kept apart from the flip height: an information record without a sheet label sets the flip
// height back to this value, and read_instance needs both to place a symbol.
std::int32_t gio_dos_sheet_height = 0;

namespace {

constexpr int kLabelName = 128;
constexpr int kLabelOwnSymbol = 136;
constexpr int kLabelSymbol = 96;
constexpr int kLabelText = 80;
constexpr int kLabelGraphics = 112;
constexpr int kLabelInfo = 102;
constexpr int kLabelSheet = 119;
constexpr int kLabelInstance = 104;

ged_io_id io_of(gio_drawing_handle h) { return gio_inst(h).io; }
bool version0(gio_drawing_handle h) { return gio_db_get_file_version(h) == 0; }
// The label is optional here: the result tells whether it was there, which is what drives the
// loops over repeated records.
bool take(gio_drawing_handle h, ged_io_channel channel, int label) {
  return ged_u_io_read_label(io_of(h), channel, label, false);
}
// The result is dropped, so dealing with a missing label is left to the read call itself, through
// its last argument.
void require(gio_drawing_handle h, ged_io_channel channel, int label) {
  ged_u_io_read_label(io_of(h), channel, label, true);
}

// A coordinate: 16-bit unsigned, times 8 in version 0.
std::int32_t coord(gio_drawing_handle h, ged_io_channel channel) {
  // A stored 100 becomes 800 in version 0 and stays 100 in version 1. The largest value, 65535 * 8
  // = 524280, fits the 32-bit result.
  std::int32_t v = gio_read_u16(h, channel);
  return version0(h) ? v * 8 : v;
}

// Has to run before any coordinate is flipped. gio_rdos_symbol_enter reads no information record,
// so there the sheet height stays the one set here.
void start_read() {
  ged_size d{};
  ged_u_gen_sheet_size_from_name('D', &d);
  gio_dos_sheet_height = d.height;
  gio_dos_y_dimension = d.height;
}

// Reads and drops the bytes in pieces of at most 128, so 300 bytes take reads of 128, 128 and 44.
// A count of 0 or less reads nothing.
void skip_bytes(gio_drawing_handle h, ged_io_channel channel, int count) {
  unsigned char scratch[128];
  while (count > 0) {
    int n = std::min(count, 128);
    ged_u_io_read_file(io_of(h), channel, scratch, static_cast<std::size_t>(n));
    count -= n;
  }
}

// The name is not stored; its bytes are read only to bring the channel to the next label. The loop
// ends after the zero byte, or when no bytes are left if there is none.
void gio_rdos_drawing_name(gio_drawing_handle h, ged_io_channel channel) {
  require(h, channel, kLabelName);
  while (ged_u_io_bytes_left(channel) > 0) {
    unsigned char c = 0;
    ged_u_io_read_file(io_of(h), channel, &c, 1);
    if (c == 0) return;
  }
}

// Reads a text record after its label.
void gio_rdos_text_record(gio_drawing_handle h, ged_io_channel channel, gio_dos_text& entry) {
  // Callers may pass a used entry, so nothing of an earlier text is left in it.
  entry = gio_dos_text{};
  entry.length = gio_read_u8(h, channel);
  entry.start.x = gio_read_u16(h, channel);
  entry.start.y = gio_read_u16(h, channel);
  if (version0(h)) {
    // Version 0 keeps the pin in single bytes, so a stored 10 means 80. The start point above is
    // two 16-bit values in both versions and is not scaled.
    entry.pin.x = gio_read_u8(h, channel) * 8;
    entry.pin.y = gio_read_u8(h, channel) * 8;
  } else {
    entry.pin.x = gio_read_u16(h, channel);
    entry.pin.y = gio_read_u16(h, channel);
  }
  entry.attr = static_cast<std::uint16_t>(gio_read_u16(h, channel));
  ged_u_io_read_file(io_of(h), channel, entry.chars, static_cast<std::size_t>(entry.length));
}

// The texts of a symbol definition: edit-bit texts become symbol texts of
// the symbol, the others body texts.  How many symbol texts were entered.
int read_definition_texts(gio_drawing_handle h, ged_io_channel channel, bool enter, gio_record_id symbol) {
  // With enter false the records are still read in full, as the channel must stand behind the last
  // text for the label that follows. The count lets gio_rdos_symbol tell read_instance that symbol
  // texts are waiting to be flipped.
  int symbol_texts = 0;
  while (take(h, channel, kLabelText)) {
    gio_dos_text entry;
    gio_rdos_text_record(h, channel, entry);
    // Done on the y of the file, before the flip, so the shift ends up subtracted from the final
    // y.
    gio_rdos_transform_text_origin(h, entry);
    if (!enter) continue;
    bool edit = (entry.attr & 1) != 0;
    gio_rdos_enter_text_record(h, edit ? GIO_SYMTEXT : GIO_TEXT, entry, symbol);
    if (edit) ++symbol_texts;
  }
  return symbol_texts;
}

// The order of labels is fixed: symbol, any number of texts, graphics. Both kinds of text are
// flipped only after the graphics record, with the flip height in force by then. With enter false
// the function only moves the channel forward and changes no texts.
void gio_rdos_token_definition(gio_drawing_handle h, bool enter, gio_record_id symbol, ged_io_channel channel) {
  require(h, channel, kLabelSymbol);
  read_definition_texts(h, channel, enter, symbol);
  require(h, channel, kLabelGraphics);
  gio_rgrp_read_symgraph_record(h, enter, symbol, channel);
  if (!enter) return;
  gio_rdos_update_text_coords(h, GIO_SYMTEXT);
  gio_rdos_update_text_coords(h, GIO_TEXT);
  gio_sym_create_net_id_rec(h, symbol, 0);
}

// Two labels stand in front of the definition: the own-symbol label taken here and the symbol
// label that gio_rdos_token_definition requires.
void gio_rdos_token(gio_drawing_handle h, ged_io_channel channel, bool enter, gio_record_id symbol) {
  require(h, channel, kLabelOwnSymbol);
  gio_rdos_token_definition(h, enter, symbol, channel);
}

void gio_rdos_skip_fill_area(gio_drawing_handle h, ged_io_channel channel) {
  skip_bytes(h, channel, version0(h) ? 9 : 125);
}

void gio_rdos_drawing_info_rec(gio_drawing_handle h, ged_io_channel channel) {
  require(h, channel, kLabelInfo);
  // Version 0 has no source fields in its record, so these defaults are what gets stored for it.
  // In version 1 the type is a signed byte: 255 in the file becomes -1.
  int source_id = 2;
  int source_type = 0;
  if (!version0(h)) {
    source_id = gio_read_u16(h, channel);
    source_type = static_cast<signed char>(gio_read_u8(h, channel));
  }
  gio_db_set_source_id(h, source_id);
  gio_db_set_source_type(h, source_type);
  gio_rdos_skip_fill_area(h, channel);
  // Without a sheet label the sheet height stays as it was, and only the flip height is set back
  // to it.
  if (!take(h, channel, kLabelSheet)) {
    gio_dos_y_dimension = gio_dos_sheet_height;
    return;
  }
  auto letter = static_cast<signed char>(gio_read_u8(h, channel));
  // Two values are read and dropped to keep the channel in step; the height comes from the sheet
  // letter alone.
  gio_read_u16(h, channel);
  gio_read_u16(h, channel);
  ged_size size{};
  ged_u_gen_sheet_size_from_name(letter, &size);
  gio_dos_sheet_height = size.height;
  gio_dos_y_dimension = size.height;
  if (gio_db_get_editor(h) != GIO_SYMBOL_EDITOR) gio_db_set_sheet_name(h, letter);
}

// Bits 0 and 1 are the end dots, bits 2 to 4 the style, bit 5 the width. A vertical line takes the
// two dots the other way round: flags 0x25 give style 1 and width 1 for both kinds, with the dot
// at the first point when not vertical and at the second when vertical.
gio_dos_line line_entry(int flags, gio_point a, gio_point b, bool vertical) {
  auto bit = [&](int n) { return static_cast<std::uint8_t>((flags >> n) & 1); };
  return gio_dos_line{vertical ? bit(1) : bit(0), vertical ? bit(0) : bit(1),
                      static_cast<std::uint8_t>((flags >> 2) & 7), bit(5), a, b};
}

void gio_rdos_hline_record(gio_drawing_handle h, ged_io_channel channel) {
  int flags = gio_read_u8(h, channel);
  // The file holds x1, y, x2 in this order. Separate declarators are evaluated from left to right;
  // as arguments of one call the reads could run in any order.
  std::int32_t x1 = coord(h, channel), y = gio_rdos_transform_coord(coord(h, channel)), x2 = coord(h, channel);
  gio_rdos_enter_line_record(h, GIO_HLINE, line_entry(flags, {x1, y}, {x2, y}, false));
}

void gio_rdos_vline_record(gio_drawing_handle h, ged_io_channel channel) {
  int flags = gio_read_u8(h, channel);
  std::int32_t x = coord(h, channel);
  std::int32_t y1 = gio_rdos_transform_coord(coord(h, channel));
  std::int32_t y2 = gio_rdos_transform_coord(coord(h, channel));
  gio_rdos_enter_line_record(h, GIO_VLINE, line_entry(flags, {x, y1}, {x, y2}, true));
}

// A quarter arc of a diagonal record (flag bits 6-7 are 10 or 11).
void gio_rdos_general_line(gio_drawing_handle h, int flags, gio_point p1, gio_point p2) {
  // The radius comes from x alone, so the arc meets both points only when they are equally far
  // apart in x and y. The points arrive with y already flipped.
  std::int32_t r = std::abs(p2.x - p1.x);
  bool first_kind = ((flags >> 6) & 3) == 2;
  gio_point centre = first_kind ? gio_point{p1.x, p2.y} : gio_point{p2.x, p1.y};
  bool right = p2.x > p1.x;
  bool down = p2.y < p1.y;
  // Picks the even octant from which a sweep of two octants joins the points. For p1 (100,200), p2
  // (140,160) and the first kind, the centre is (100,160), the radius 40 and the start octant 2:
  // the arc runs from (140,160), which is p2, to octant 4 at (100,200), which is p1. With the
  // other kind the centre is (140,200) and the arc runs from octant 6 at p1 to octant 0 at p2.
  int octant = first_kind ? (right ? (down ? 2 : 0) : (down ? 4 : 6)) : (right ? (down ? 6 : 4) : (down ? 0 : 2));
  gio_dos_arc entry{static_cast<std::uint8_t>(flags & 1), static_cast<std::uint8_t>((flags >> 1) & 1), centre, r,
                    octant, 2};
  gio_rdos_enter_arc_record(h, entry);
}

void gio_rdos_dline_record(gio_drawing_handle h, ged_io_channel channel) {
  int flags = gio_read_u8(h, channel);
  std::int32_t x1 = coord(h, channel), y1 = gio_rdos_transform_coord(coord(h, channel));
  std::int32_t x2 = coord(h, channel), y2 = gio_rdos_transform_coord(coord(h, channel));
  // All four coordinates have been read by now, so a record that enters nothing still leaves the
  // channel at the next label.
  switch ((flags >> 6) & 3) {
    case 1: gio_rdos_enter_line_record(h, GIO_DLINE, line_entry(flags, {x1, y1}, {x2, y2}, false)); break;
    case 2:
    case 3: gio_rdos_general_line(h, flags, {x1, y1}, {x2, y2}); break;
    default: break;  // no meaning: nothing is entered
  }
}

// One instance of a symbol: its record, texts and net id.
void read_instance(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol, int definition_texts) {
  gio_read_u8(h, channel);
  // Unlike line coordinates these are signed: 0xFFF8 is -8, and -64 after the scaling of version
  // 0.
  std::int32_t x = static_cast<std::int16_t>(gio_read_u16(h, channel));
  std::int32_t y = static_cast<std::int16_t>(gio_read_u16(h, channel));
  if (version0(h)) {
    x *= 8;
    y *= 8;
  }
  std::int32_t net_id = gio_read_u16(h, channel);
  int orientation = version0(h) ? 0 : gio_read_u16(h, channel);
  // Checked before anything is stored in the symbol; version 0 has no orientation field and gets
  // 0.
  gio_haveto(h, orientation <= 7, GED_ST_FILE_CONTENT, channel);
  // Both heights take part: with a sheet height of 1000, a flip height of 100 and y 200 the symbol
  // is placed at 700.
  gio_sym_set_loc(h, symbol, {x, gio_dos_sheet_height - y - gio_dos_y_dimension});
  gio_sym_set_orientation(h, symbol, orientation);
  int texts = definition_texts;
  while (take(h, channel, kLabelText)) {
    gio_dos_text entry;
    gio_rdos_text_record(h, channel, entry);
    // Texts of an instance must carry the edit bit, as they are all entered as symbol texts.
    gio_haveto(h, (entry.attr & 1) != 0, GED_ST_FILE_CONTENT, channel);
    gio_rdos_transform_text_origin(h, entry);
    gio_rdos_enter_text_record(h, GIO_SYMTEXT, entry, symbol);
    ++texts;
  }
  // Counting from definition_texts makes the flip run for the first instance even when it has no
  // texts of its own, because the definition's symbol texts are still unflipped then.
  if (texts > 0) gio_rdos_update_text_coords(h, GIO_SYMTEXT);
  gio_sym_create_net_id_rec(h, symbol, net_id);
}

// Reads one definition and all its instances. The graphics and body texts are entered once; each
// further instance gets its own symbol record that refers to the same body.
void gio_rdos_symbol(gio_drawing_handle h, ged_io_channel channel) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_rec_connect_end(h, GIO_SYMBOL, symbol);
  gio_db_set_sym_mode(h, symbol);
  int definition_texts = read_definition_texts(h, channel, true, symbol);
  require(h, channel, kLabelGraphics);
  gio_rgrp_read_symgraph_record(h, true, symbol, channel);
  // Only the body texts are flipped here. The symbol texts wait for read_instance, since flipping
  // them in both places would undo the first flip.
  gio_rdos_update_text_coords(h, GIO_TEXT);
  // At least one instance must follow a definition; the loop below takes the others.
  require(h, channel, kLabelInstance);
  read_instance(h, channel, symbol, definition_texts);
  while (take(h, channel, kLabelInstance)) {
    gio_record_id another = gio_rec_create(h, GIO_SYMBOL);
    gio_sym_set_graph_rec_id(h, another, body);
    gio_rec_connect_end(h, GIO_SYMBOL, another);
    gio_db_set_sym_mode(h, another);
    // The definition's symbol texts were entered for the first symbol only, so the count starts at
    // 0 here.
    read_instance(h, channel, another, 0);
  }
  // The mode was moved to each symbol in turn and goes back to the drawing before the next record
  // is read.
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
}

// The sections come in a fixed order and each may be absent. Horizontal and vertical lines lie two
// labels deep inside their section, diagonal ones one label deep.
void gio_rdos_drawing_graph(gio_drawing_handle h, ged_io_channel channel) {
  if (take(h, channel, 8))
    while (take(h, channel, 16))
      while (take(h, channel, 24)) gio_rdos_hline_record(h, channel);
  if (take(h, channel, 32))
    while (take(h, channel, 40))
      while (take(h, channel, 48)) gio_rdos_vline_record(h, channel);
  if (take(h, channel, 56))
    while (take(h, channel, 64)) gio_rdos_dline_record(h, channel);
  if (take(h, channel, 72)) {
    int texts = 0;
    while (take(h, channel, kLabelText)) {
      gio_dos_text entry;
      gio_rdos_text_record(h, channel, entry);
      // Free texts are moved in x only; gio_rdos_transform_text_origin is not applied to them.
      entry.start.x -= 3;
      gio_rdos_enter_text_record(h, GIO_TEXT, entry, 0);
      ++texts;
    }
    // Runs after the last text, since it walks the texts of the kind from the first on and a run
    // inside the loop would flip earlier ones again.
    if (texts > 0) gio_rdos_update_text_coords(h, GIO_TEXT);
  }
  if (take(h, channel, 88))
    while (take(h, channel, kLabelSymbol)) gio_rdos_symbol(h, channel);
  // The result is ignored: a file without this closing label is accepted here.
  take(h, channel, 120);
}

// An empty string counts as blank too.
bool blank(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (std::isspace(static_cast<unsigned char>(*c)) == 0) return false;
  return true;
}

// The line of a type that shares the longest stretch with a segment, or 0.
gio_record_id gio_rdos_find_line_assoc(gio_drawing_handle h, const gio_line_area_index& index,
                                       gio_record_type type, gio_point a, gio_point b,
                                       std::vector<gio_record_id>& found) {
  // The ends may come in any order; the probe has its smaller coordinates first, which the overlap
  // below relies on.
  gio_rect probe{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  index.find(probe, &found);
  gio_record_id best = 0;
  std::int32_t best_overlap = 0;
  for (gio_record_id line : found) {
    gio_point p1{}, p2{};
    gio_line_get_points(h, type, line, &p1, &p2);
    bool horizontal = type == GIO_HLINE;
    std::int32_t seg_lo = horizontal ? probe.x1 : probe.y1, seg_hi = horizontal ? probe.x2 : probe.y2;
    std::int32_t lo = horizontal ? std::min(p1.x, p2.x) : std::min(p1.y, p2.y);
    std::int32_t hi = horizontal ? std::max(p1.x, p2.x) : std::max(p1.y, p2.y);
    // A segment from 10 to 50 and a line from 30 to 100 share min(50,100) - max(10,30) = 20. Lines
    // that only touch give 0 and lines apart a negative value, so neither beats the starting 0. On
    // a tie the line found first stays.
    std::int32_t overlap = std::min(seg_hi, hi) - std::max(seg_lo, lo);
    if (overlap > best_overlap) {
      best_overlap = overlap;
      best = line;
    }
  }
  return best;
}

// Makes a free text the line text of a line.
void gio_rdos_enter_line_text_record(gio_drawing_handle h, gio_record_id text, gio_record_type line_type,
                                     gio_record_id line) {
  // The text is moved into the new record before the old one is deleted. The caller must have
  // fetched the next text beforehand, because this one is gone afterwards.
  gio_record_id lt = gio_rec_create(h, GIO_LINETEXT);
  gio_text_move_rec(h, GIO_TEXT, text, GIO_LINETEXT, lt);
  gio_rec_set_parent(h, GIO_LINETEXT, lt, line_type, line);
  gio_rec_connect(h, GIO_LINETEXT, lt, true);
  gio_rec_delete(h, GIO_TEXT, text);
}

}  // namespace

// --- Entry of decoded records -------------------------------------------------------------

std::int32_t gio_rdos_transform_coord(std::int32_t y) { return gio_dos_y_dimension - y; }

void gio_rdos_enter_line_record(gio_drawing_handle h, gio_record_type line_type, const gio_dos_line& entry) {
  // A line of no length is dropped before a record is created for it.
  if (entry.p1.x == entry.p2.x && entry.p1.y == entry.p2.y) return;
  gio_record_id line = gio_rec_create(h, line_type);
  gio_line_set_points(h, line_type, line, entry.p1, entry.p2);
  gio_line_set_dots(h, line_type, line, entry.dot1, entry.dot2);
  // The three style bits can hold 6 and 7, which are stored as style 0.
  gio_line_set_style(h, line_type, line, entry.style > 5 ? 0 : entry.style);
  gio_line_set_width(h, line_type, line, entry.width);
  gio_rec_connect(h, line_type, line, false);
}

gio_point gio_rdos_octant_to_point_coords(gio_drawing_handle h, gio_point c, std::int32_t r, int octant) {
  // The offset of a diagonal octant, rounded by adding a half before the cut to an integer: a
  // radius of 100 gives 71. Octant 0 lies at the smaller y, and the numbers go on through larger x
  // (2), larger y (4) and smaller x (6).
  auto d = static_cast<std::int32_t>(r * 0.707214 + 0.5);
  switch (octant) {
    case 0: return {c.x, c.y - r};
    case 1: return {c.x + d, c.y - d};
    case 2: return {c.x + r, c.y};
    case 3: return {c.x + d, c.y + d};
    case 4: return {c.x, c.y + r};
    case 5: return {c.x - d, c.y + d};
    case 6: return {c.x - r, c.y};
    case 7: return {c.x - d, c.y - d};
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_rdos_octant_to_point_coords: octant above 7");
  }
  return c;
}

void gio_rdos_enter_arc_record(gio_drawing_handle h, const gio_dos_arc& entry) {
  // Octants come from the file: out of range they make the file a bad one.
  bool valid = entry.start_octant >= 0 && entry.start_octant <= 7 && entry.octants >= 0 &&
               entry.start_octant + entry.octants <= 15;
  // The channel serves only to tell the check below which file is at fault: the symbol channel if
  // it is open for reading, else the drawing.
  ged_io_channel channel =
      ged_u_io_get_mode(gio_db_get_io_id(h), GED_IO_SYMBOL) == GED_IO_READ ? GED_IO_SYMBOL : GED_IO_DRAWING;
  gio_haveto(h, valid, GED_ST_FILE_CONTENT, channel);
  gio_record_id arc = gio_rec_create(h, GIO_ARC);
  auto start = static_cast<std::uint32_t>(gio_rgrp_octant_to_angle(entry.start_octant));
  auto sweep = static_cast<std::uint32_t>(45 * entry.octants);
  gio_arc_set_coordinates(h, arc, entry.centre, entry.radius, start, sweep);
  gio_line_set_dots(h, GIO_ARC, arc, entry.dot1, entry.dot2);
  int end = entry.start_octant + entry.octants;
  // The check allows a sum of at most 15, so subtracting 8 once brings the end back to 0 to 7.
  // Start 6 with two octants ends at octant 0.
  if (end > 7) end -= 8;
  gio_arc_set_points(h, arc, gio_rdos_octant_to_point_coords(h, entry.centre, entry.radius, entry.start_octant),
                     gio_rdos_octant_to_point_coords(h, entry.centre, entry.radius, end));
  gio_rec_connect(h, GIO_ARC, arc, false);
}

void gio_rdos_enter_circle_record(gio_drawing_handle h, const gio_dos_circle& entry) {
  gio_record_id circle = gio_rec_create(h, GIO_CIRCLE);
  gio_circle_set_coordinates(h, circle, entry.centre, entry.radius);
  gio_circle_set_attr_fill(h, circle, entry.fill);
  gio_rec_connect(h, GIO_CIRCLE, circle, false);
}

gio_record_id gio_rdos_enter_text_record(gio_drawing_handle h, gio_record_type kind, const gio_dos_text& entry,
                                         gio_record_id parent) {
  // The attribute word is packed: bit 0 edit, bits 1 and 2 font, bits 3 to 6, 7, 8 and 9 to 15 the
  // further arguments of gio_text_create. 0x0203 gives edit 1, font 1 and a last field of 1, the
  // rest 0.
  int attr = entry.attr;
  int font = (attr >> 1) & 3;
  char chars[sizeof entry.chars];
  std::memcpy(chars, entry.chars, sizeof chars);
  // The stored characters need no zero at their end; it is set at the length, or in the last place
  // if the length is larger.
  chars[std::min<std::size_t>(static_cast<std::size_t>(entry.length), sizeof chars - 1)] = '\0';
  if (blank(chars)) std::strcpy(chars, "???");
  if (font == 0)
    for (char* c = chars; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  gio_record_id t = gio_text_create(h, kind, entry.start, attr & 1, font, (attr >> 3) & 15, (attr >> 7) & 1,
                                    (attr >> 8) & 1, (attr >> 9) & 127, 0, "", chars);
  // Only symbol texts get a parent here; for the other kinds the argument is not used.
  if (kind == GIO_SYMTEXT) gio_rec_set_parent(h, kind, t, GIO_SYMBOL, parent);
  gio_rec_connect(h, kind, t, false);
  gio_text_create_pinstub(h, kind, t, entry.pin, false);
  return t;
}

void gio_rdos_transform_text_origin(gio_drawing_handle, gio_dos_text& entry) {
  // The shift depends on the font: for font 1 a y of 100 becomes 110, and a flip height of 1000
  // then gives 890.
  static constexpr std::int32_t kShift[4] = {7, 10, 12, 10};
  entry.start.y += kShift[(entry.attr >> 1) & 3];
}

// The flip is its own inverse, so a second run over the same texts with the same height brings
// back the old values.
void gio_rdos_update_text_coords(gio_drawing_handle h, gio_record_type kind) {
  for (gio_record_id t = gio_rec_first(h, kind); t != 0; t = gio_rec_next(h, kind, t)) {
    gio_point p = gio_text_get_start_point(h, kind, t);
    gio_text_set_start_point(h, kind, t, {p.x, gio_rdos_transform_coord(p.y)});
    // Pin stubs were entered with the y of the file as well, and are flipped along with their text
    // only for this kind.
    if (kind != GIO_TEXT) continue;
    gio_record_id stub = gio_text_get_pinstub_rec_id(h, kind, t);
    if (stub == 0) continue;
    gio_point s = gio_pinstub_get_loc(h, stub);
    gio_pinstub_set_loc(h, stub, {s.x, gio_rdos_transform_coord(s.y)});
  }
}

// --- Files --------------------------------------------------------------------------------

void gio_rdos_drawing(gio_drawing_handle h, bool info_only) {
  // The editor decides both the channel and what is entered: a symbol drawing enters its own
  // symbol and has no graph read, any other drawing reads past its own symbol and enters the
  // graph. With info_only neither is entered, but name, symbol and information record are still
  // read in order.
  bool symbol_drawing = gio_db_get_editor(h) == GIO_SYMBOL_EDITOR;
  ged_io_channel channel = symbol_drawing ? GED_IO_SYMBOL : GED_IO_DRAWING;
  start_read();
  gio_rdos_drawing_name(h, channel);
  gio_rdos_token(h, channel, symbol_drawing && !info_only, gio_sym_get_drawing_id(h));
  gio_rdos_drawing_info_rec(h, channel);
  if (!symbol_drawing && !info_only) gio_rdos_drawing_graph(h, channel);
  gio_find_restart(h);
  // Comes last, as it needs all wires entered and the texts already flipped to their final places.
  if (!symbol_drawing && !info_only) gio_rdos_text_line_assoc(h);
}

void gio_rdos_symbol_enter(gio_drawing_handle h, gio_record_id symbol) {
  start_read();
  gio_rdos_drawing_name(h, GED_IO_SYMBOL);
  gio_rdos_token(h, GED_IO_SYMBOL, true, symbol);
}

void gio_rdos_text_line_assoc(gio_drawing_handle h) {
  gio_record_id sheet = gio_sym_get_drawing_id(h);
  // The lines' band lists stay as they are while their texts are made: the
  // probes search copies of them, made at the first node name.
  std::unique_ptr<gio_line_area_index> across, down;
  std::vector<gio_record_id> found;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0;) {
    // Fetched first, because a text that finds a wire is deleted below.
    gio_record_id next = gio_rec_next(h, GIO_TEXT, t);
    if (gio_text_get_attr_type(h, GIO_TEXT, t) != GIO_ATTR_NODE_NAME) {
      t = next;
      continue;
    }
    gio_rect b{};
    gio_text_get_boundary(h, GIO_TEXT, t, sheet, &b);
    // The lower, left, upper and right edges of the text, in this order.
    const struct {
      gio_record_type type;
      gio_point a, z;
    } probes[4] = {{GIO_HLINE, {b.x1, b.y1}, {b.x2, b.y1}},
                   {GIO_VLINE, {b.x1, b.y1}, {b.x1, b.y2}},
                   {GIO_HLINE, {b.x1, b.y2}, {b.x2, b.y2}},
                   {GIO_VLINE, {b.x2, b.y1}, {b.x2, b.y2}}};
    gio_record_type type = GIO_HLINE;
    gio_record_id line = 0;
    // Both indexes are built together at the first node name, so a drawing without node names does
    // not pay for them.
    if (across == nullptr) {
      across = std::make_unique<gio_line_area_index>(h, GIO_HLINE);
      down = std::make_unique<gio_line_area_index>(h, GIO_VLINE);
    }
    // The first edge with a match wins, even if a later edge shares a longer stretch with some
    // wire. The type is kept with the line, as the new line text needs both for its parent.
    for (const auto& probe : probes) {
      line = gio_rdos_find_line_assoc(h, probe.type == GIO_HLINE ? *across : *down, probe.type, probe.a,
                                      probe.z, found);
      type = probe.type;
      if (line != 0) break;
    }
    if (line != 0) {
      gio_rdos_enter_line_text_record(h, t, type, line);
    } else {
      // A node name that lies on no wire stays in the drawing as a free text.
      gio_text_set_attr_type(h, GIO_TEXT, t, GIO_ATTR_FREE);
    }
    t = next;
  }
}
