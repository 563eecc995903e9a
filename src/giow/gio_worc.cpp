// OrCAD schematic and library export: a drawing whose source is an OrCAD
// schematic is written back as one, in the 16-bit or the 32-bit variant,
// with a generated library beside it for the parts no other OrCAD library
// holds.  Lines and their labels, texts, power objects, ports, sheets and
// parts each become their tag; the object section's size is patched into
// the information block when the stream is complete.
//
// The schematic and the library are written through temporary files that
// replace the old ones only when the whole export has succeeded.

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "giow/gio_orc_internal.h"

// Writes the drawing out as one stream: information block, title block, lines and texts, symbols,
// end tag and, in the 16-bit variant, a list of part names. The object writers return the bytes
// they put out, and their sum is patched in as the section size, so a wrong count spoils the file.
// The two settings here choose the variant and whether sheets are recognised.
// gio_w_orc_point_bytes turns y over with gio_dos_y_dimension, which must fit the area being
// written. Questions about a body concern the current symbol, so symbol mode is set before each
// symbol is classified or written.
int gio_write_16bit_orcad = 1;
// At 0 no symbol is classed as a sheet; those that would have been are written as parts.
int gio_use_sheets = 1;

namespace {

// kNone is never the result of classification and stops the export in gio_w_orc_write_symbol.
enum symbol_class : int { kNone = 0, kPower = 1, kInput = 2, kOutput = 3, kBidir = 4, kSheet = 5, kPart = 6 };

constexpr int kStyleBus = 5;

bool v16() { return gio_write_16bit_orcad != 0; }
ged_io_id io_of(gio_drawing_handle h) { return gio_db_get_io_id(h); }

// The result is the number of bytes written, which the callers add up for the section size.
std::int32_t write_tag(gio_drawing_handle h, int kind, std::int32_t size) {
  return v16() ? gio_16orc_write_tag(h, kind, size) : gio_32orc_write_tag(h, kind, size);
}
std::int32_t write_filler(gio_drawing_handle h, std::int32_t size) {
  return v16() ? 0 : gio_32orc_write_filler(h, GED_IO_DRAWING, size);
}

// A tag of a built body: header, body, padding.
std::int32_t write_object(gio_drawing_handle h, int kind, const gio_orc_bytes& body) {
  // The tag states the size of the body without padding, whereas the returned count includes
  // header and padding.
  std::int32_t size = static_cast<std::int32_t>(body.size());
  std::int32_t n = write_tag(h, kind, size);
  n += gio_orc_put(h, GED_IO_DRAWING, body);
  return n + write_filler(h, size);
}

// --- Graphics -------------------------------------------------------------------------------

std::int32_t write_point_object(gio_drawing_handle h, int kind, std::initializer_list<gio_point> points) {
  gio_orc_bytes body;
  for (gio_point p : points) gio_w_orc_point_bytes(h, body, p);
  return write_object(h, kind, body);
}

std::int32_t gio_w_orc_write_text(gio_drawing_handle h, int kind, gio_record_type type, gio_record_id text) {
  const char* s = gio_text_get_text(h, type, text);
  // A record without text is written as an empty string.
  std::string_view str = gio_orc_cut(s != nullptr ? s : "");
  gio_point at = gio_text_get_start_point(h, type, text);
  bool vertical = gio_text_get_orientation(h, type, text) == 1;
  std::uint32_t word = 1;
  if (vertical) {
    // The size function wants a terminated C string, which a string_view does not promise, hence
    // the copy.
    std::string whole(str);
    ged_size size = gio_text_get_string_size(whole.c_str(), gio_text_get_attr_font(h, type, text), 0);
    // The start point of a vertical text is moved by half of width minus height in x and half the
    // width in y: for a text 40 wide and 10 high, by 15 and 20.
    at = {at.x + (size.width - size.height) / 2, at.y + size.width / 2};
    // The word marks the direction. Horizontal is 1 in both variants; vertical is 0xFFFF in 16
    // bits, and in 32 bits 0x101, written as two bytes of 1.
    word = v16() ? 0xFFFF : 0x101;
  }
  gio_orc_bytes body;
  gio_w_orc_point_bytes(h, body, at);
  if (v16()) body.u16(word);
  else body.u8(word >> 8).u8(word & 0xFF);
  body.string(str);
  return write_object(h, kind, body);
}

// The records of a list in a fixed order of their contents, so that a
// drawing read back from its file is written again byte for byte, whatever
// order reading gave its records.
template <class Key>
std::vector<gio_record_id> in_content_order(std::vector<gio_record_id> ids, Key key) {
  // Records with equal keys stay in list order. The key is computed anew for each comparison, so
  // it must not depend on anything that changes during the sort.
  std::stable_sort(ids.begin(), ids.end(), [&](gio_record_id a, gio_record_id b) { return key(a) < key(b); });
  return ids;
}

std::vector<gio_record_id> texts_in_order(gio_drawing_handle h, gio_record_type type, std::vector<gio_record_id> ids) {
  return in_content_order(std::move(ids), [h, type](gio_record_id t) {
    gio_point p = gio_text_get_start_point(h, type, t);
    const char* s = gio_text_get_text(h, type, t);
    // The text is copied into a std::string because a tuple of char pointers would be ordered by
    // address, not by contents.
    return std::make_tuple(p.x, p.y, gio_text_get_orientation(h, type, t), std::string(s != nullptr ? s : ""));
  });
}

std::int32_t gio_w_orc_write_labels(gio_drawing_handle h, gio_record_type type, gio_record_id line) {
  std::vector<gio_record_id> labels;
  // The labels of a line are its child records; they are collected first because they are written
  // in sorted order, not in list order.
  for (gio_record_id t = gio_rec_first_kid(h, type, line, GIO_LINETEXT); t != 0; t = gio_rec_next(h, GIO_LINETEXT, t))
    labels.push_back(t);
  std::int32_t n = 0;
  for (gio_record_id t : texts_in_order(h, GIO_LINETEXT, labels)) n += gio_w_orc_write_text(h, GIO_ORC_LABEL, GIO_LINETEXT, t);
  return n;
}

std::int32_t gio_w_orc_write_line(gio_drawing_handle h, gio_record_type type, gio_record_id line) {
  int style = gio_line_get_style(h, type, line);
  int width = gio_line_get_width(h, type, line);
  // Style 0 with width 1 is a bus and with any other width a wire; style 5 is a bus whatever its
  // width; the remaining styles become dashed lines.
  int kind = style == 0 ? (width == 1 ? GIO_ORC_BUS : GIO_ORC_WIRE) : style == kStyleBus ? GIO_ORC_BUS : GIO_ORC_DASHED;
  gio_point p1{}, p2{};
  gio_line_get_points(h, type, line, &p1, &p2);
  std::int32_t n = write_point_object(h, kind, {p1, p2});
  int d1 = 0, d2 = 0;
  gio_line_get_dots(h, type, line, &d1, &d2);
  // A dot is no property of the line in the file but a junction object of its own at that end,
  // written right behind the line.
  if (d1 != 0) n += write_point_object(h, GIO_ORC_JUNCTION, {p1});
  if (d2 != 0) n += write_point_object(h, GIO_ORC_JUNCTION, {p2});
  return n;
}

std::vector<gio_record_id> all_of(gio_drawing_handle h, gio_record_type type) {
  std::vector<gio_record_id> ids;
  for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id)) ids.push_back(id);
  return ids;
}

std::int32_t gio_w_orc_write_graph(gio_drawing_handle h) {
  std::int32_t n = 0;
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE}) {
    // Style, width and dots are part of the key so that lines between the same two points still
    // have a fixed order.
    auto key = [h, type](gio_record_id l) {
      gio_point a{}, b{};
      int d1 = 0, d2 = 0;
      gio_line_get_points(h, type, l, &a, &b);
      gio_line_get_dots(h, type, l, &d1, &d2);
      return std::make_tuple(a.x, a.y, b.x, b.y, gio_line_get_style(h, type, l), gio_line_get_width(h, type, l), d1, d2);
    };
    for (gio_record_id l : in_content_order(all_of(h, type), key)) {
      n += gio_w_orc_write_line(h, type, l);
      // Labels directly follow their line, and diagonal lines are not asked for any.
      if (type != GIO_DLINE) n += gio_w_orc_write_labels(h, type, l);
    }
  }
  for (gio_record_id t : texts_in_order(h, GIO_TEXT, all_of(h, GIO_TEXT)))
    n += gio_w_orc_write_text(h, GIO_ORC_FREE_TEXT, GIO_TEXT, t);
  return n;
}

// --- Symbols --------------------------------------------------------------------------------

bool same_name(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Channel 0's pending bytes go out before a library question reads.
void flush_schematic(gio_drawing_handle h) { ged_u_io_write_file_end(io_of(h), GED_IO_DRAWING); }

bool gio_w_orc_is_sheet_symbol(gio_drawing_handle h, gio_record_id symbol) {
  // A sheet must pass every test below. They look at the current symbol's body, so symbol mode
  // must already be set to this symbol.
  if (gio_use_sheets == 0 || gio_sym_get_component_type(h, symbol, nullptr) != 2) return false;
  for (gio_record_type type : {GIO_DLINE, GIO_ARC, GIO_CIRCLE})
    if (gio_rec_first(h, type) != 0) return false;
  std::int32_t width = gio_sym_get_size(h, symbol).width;
  // Pins of a sheet sit on the left or right edge, so a stub anywhere between rules it out. A body
  // without stubs passes.
  for (gio_record_id s = gio_rec_first(h, GIO_PINSTUB); s != 0; s = gio_rec_next(h, GIO_PINSTUB, s)) {
    std::int32_t x = gio_pinstub_get_loc(h, s).x;
    if (x != 0 && x != width) return false;
  }
  // The library search comes last, since it needs the flush and reads files. A symbol whose name
  // some library holds is a part even if it looks like a sheet.
  flush_schematic(h);
  std::uint32_t control = 0;
  return gio_l_orc_find_part(h, gio_sym_get_name(h, symbol), &control) == nullptr;
}

int gio_w_orc_get_symbol_type(gio_drawing_handle h, gio_record_id symbol) {
  gio_sym_get_component_type(h, symbol, nullptr);  // a symbol without a name stops the export
  const char* name = gio_sym_get_name(h, symbol);
  // These four names are the ones the import gives its fixed bodies, so imported power objects and
  // ports are recognised again; case is ignored.
  if (same_name(name, "VCC")) return kPower;
  if (same_name(name, "input")) return kInput;
  if (same_name(name, "output")) return kOutput;
  if (same_name(name, "bidir")) return kBidir;
  return gio_w_orc_is_sheet_symbol(h, symbol) ? kSheet : kPart;
}

std::int32_t gio_w_orc_write_power(gio_drawing_handle h, gio_record_id symbol) {
  int o = gio_sym_get_orientation(h, symbol);
  // Guards the table below, which has eight entries.
  gio_must(h, o >= 0 && o <= 7, GED_ST_INTERNAL_DB, "gio_w_orc_write_power: orientation");
  ged_size s = gio_sym_get_size(h, symbol);
  gio_point p = gio_sym_get_loc(h, symbol);
  // Direction 0 for orientations 0 and 5, 2 for 1 and 6, 1 for 2 and 4, 3 for 3 and 7.
  static constexpr int kDirection[8] = {0, 2, 1, 3, 1, 0, 2, 3};
  int d = kDirection[o];
  // The point where the wire meets the symbol, for each direction. A 32 by 16 symbol at (76, 192)
  // with orientation 1 has direction 2 and gives (76 + 16 + 8, 192 + 8) = (100, 200).
  const gio_point at[4] = {{p.x + s.width / 2, p.y},
                           {p.x + s.width / 2, p.y + s.height},
                           {p.x + s.width / 2 + s.height / 2, p.y + s.height / 2},
                           {p.x + s.width / 2 - s.height / 2, p.y + s.height / 2}};
  gio_orc_bytes body;
  gio_w_orc_point_bytes(h, body, at[d]);
  // The direction goes where gio_u_orc_decode_power_style looks for it: bits 2 and 3, or bits 6
  // and 7 in the 32-bit variant. Direction 2 in 16 bits gives 2 | 8 = 10.
  body.u8(static_cast<std::uint32_t>(2 | (v16() ? d << 2 : d << 6))).string("VCC");
  return write_object(h, GIO_ORC_POWER, body);
}

// The port's name: its first pin-name text when its name text is a component name.
std::string port_name(gio_drawing_handle h, gio_record_id symbol) {
  // The buffer is sized for the longest text plus its terminator and then cut to the length
  // actually filled in.
  std::string name(GIO_TEXT_MAX + 1, '\0');
  if (gio_sym_get_component_type(h, symbol, name.data()) != 3) return "";
  name.resize(std::strlen(name.c_str()));
  return name;
}

std::int32_t gio_w_orc_write_port(gio_drawing_handle h, gio_record_id symbol, int direction) {
  int o = gio_sym_get_orientation(h, symbol);
  gio_must(h, direction >= 0 && direction <= 2 && o >= 0 && o <= 7, GED_ST_INTERNAL_DB, "gio_w_orc_write_port");
  std::string name = port_name(h, symbol);
  // Grows with the name in steps of 16 and is never below 48. Five characters give 16 * (40 / 10 +
  // 1) = 80; two give 32, which is raised to 48.
  std::int32_t length = std::max<std::int32_t>(48, 16 * ((8 * static_cast<std::int32_t>(name.size())) / 10 + 1));
  bool turned = o == 2 || o == 5;
  // Shape 2 is measured back from the right end of the body and shape 1 starts at the left end. An
  // input has shape 2 unless turned; for the other directions it is the reverse.
  int shape = direction == 0 ? (turned ? 1 : 2) : (turned ? 2 : 1);
  std::int32_t off = direction == 2 ? 32 : 16;
  ged_size s = gio_sym_get_size(h, symbol);
  gio_point p = gio_sym_get_loc(h, symbol);
  std::int32_t e1 = 0, e2 = 0;
  // e1 and e2 reach beyond the body at its left and right ends, so the ends of the port lie at p.x
  // - e1 and p.x + w + e2.
  gio_sym_get_ext(h, symbol, &e1, &e2);
  std::int32_t w = s.width, ht = s.height;
  gio_point at{};
  if (o == 0 || o == 2 || o == 4 || o == 5) {
    // For a five-character input at x = 328 with width 168 and no extension, the port starts at
    // 328 + 168 - (80 + 16) = 400.
    at = shape == 2 ? gio_point{p.x + w + e2 - (length + off), p.y + ht / 2} : gio_point{p.x - e1, p.y + ht / 2};
  } else if (o == 1 || o == 7) {
    // A body turned upright has its ends above and below its centre, so the end with the pin is
    // reckoned from there. Orientations 1 and 7 have it at the top for shape 2, the remaining two
    // at the bottom.
    at = shape == 2 ? gio_point{p.x + (w + e2 - e1) / 2 - (length + off), p.y + (w + e2 + e1 + ht) / 2}
                    : gio_point{p.x + (w + e2 + e1) / 2, p.y - (w + e2 + e1 - ht) / 2};
  } else {
    at = shape == 2 ? gio_point{p.x + (w + e2 - e1) / 2 - (length + off), p.y - (w + e2 + e1 - ht) / 2}
                    : gio_point{p.x + (w + e2 + e1) / 2, p.y + (ht + w + e2 + e1) / 2};
  }
  at = {gio_floor8(at.x), gio_floor8(at.y)};
  // Set only now, because the positions above are chosen by testing for shape 2.
  if (direction == 2) shape = 3;
  return v16() ? gio_16orc_write_port(h, at, length, direction, shape, name.c_str())
               : gio_32orc_write_port(h, at, length, direction, shape, name.c_str());
}

std::int32_t gio_w_orc_write_sheet(gio_drawing_handle h, gio_record_id symbol) {
  char file[GE_PATH_SIZE];
  ge_makepath(file, nullptr, nullptr, gio_sym_get_name(h, symbol), ge_get_file_ext(GE_FT_SCH));
  const char* second = "?";
  int pins = 0;
  // The tag states its size ahead of its contents, so size and number of pins are worked out
  // before anything is written.
  std::int32_t size = v16() ? gio_16orc_sheet_tag_size(h, file, second, &pins)
                            : gio_32orc_sheet_tag_size(h, file, second, &pins);
  std::int32_t n = write_tag(h, GIO_ORC_SHEET, size);
  ged_size s = gio_sym_get_size(h, symbol);
  gio_point p = gio_sym_get_loc(h, symbol);
  // Takes off the 32 units the import adds around the box: a symbol 128 high is written as 96.
  std::int32_t reduced = s.height - 32;
  gio_orc_bytes head;
  // Level with the top line of the box, the reverse of gio_u_orc_adj_sheet_pos. This point is on
  // the drawing, so it must be converted before gio_dos_y_dimension is changed below.
  gio_w_orc_point_bytes(h, head, {p.x, p.y + s.height - 16});
  std::int32_t w = gio_orc_to_file(s.width), ht = gio_orc_to_file(reduced);
  // Width and height go into unsigned 16-bit fields; anything larger must be refused here, since
  // it would not fit.
  gio_orc_need_range(h, GED_IO_DRAWING, w, 0, 65535);
  gio_orc_need_range(h, GED_IO_DRAWING, ht, 0, 65535);
  head.u16(static_cast<std::uint32_t>(w)).u16(static_cast<std::uint32_t>(ht)).u32(0);
  n += gio_orc_put(h, GED_IO_DRAWING, head);
  std::int32_t kept = gio_dos_y_dimension;
  // Equals the symbol's height less 16, the top line of the box, so y is counted down from there
  // while the sheet's contents are written. It is put back for the symbols that follow.
  gio_dos_y_dimension = reduced + 16;
  n += v16() ? gio_16orc_write_sheet(h, file, second, pins) : gio_32orc_write_sheet(h, file, second, pins);
  gio_dos_y_dimension = kept;
  return n + write_filler(h, size);
}

std::int32_t gio_w_orc_write_part(gio_drawing_handle h, gio_record_id symbol, const gio_orc_margins& m) {
  int o = gio_sym_get_orientation(h, symbol);
  ged_size s = gio_sym_get_size(h, symbol);
  gio_point p = gio_sym_get_loc(h, symbol);
  std::int32_t w = s.width, ht = s.height;
  std::int32_t d = (w - ht) >> 1, sum = (w + ht) >> 1;
  gio_point at{};
  switch (o) {
    case 0: at = {p.x + m.left, p.y + ht - m.top}; break;
    // The reverse of gio_u_orc_adj_part_pos, case by case. A 64 by 48 body at (176, 264) with
    // margins of 16 gives (176 + 8 + 16 + 4, 264 + 56 - 16 + 4) = (204, 308) before gio_floor8.
    case 1: at = {p.x + d + m.top + 4, p.y + sum - m.right + 4}; break;
    case 2: at = {p.x + m.right, p.y + ht - m.bottom}; break;
    case 3: at = {p.x + d + m.top + 4, p.y + sum - m.left + 4}; break;
    case 4: at = {p.x + m.left, p.y + ht - m.bottom}; break;
    case 5: at = {p.x + m.right, p.y + ht - m.top}; break;
    case 6: at = {p.x + d + m.bottom + 4, p.y + sum - m.left + 4}; break;
    default: at = {p.x + d + m.bottom + 4, p.y + sum - m.right + 4}; break;
  }
  at = {gio_floor8(at.x), gio_floor8(at.y)};
  int rotation = 0;
  bool mirrored = false;
  gio_orc_rotation(o, &rotation, &mirrored);
  const char* name = gio_sym_get_name(h, symbol);
  return v16() ? gio_16orc_write_part(h, at, mirrored, rotation, 1, 1, 0, "U?A", name)
               : gio_32orc_write_part(h, at, mirrored, rotation, 1, 1, 0, "U?A", name);
}

// The margins matter to parts alone; the other classes find their point from size and location.
std::int32_t gio_w_orc_write_symbol(gio_drawing_handle h, gio_record_id symbol, int cls, const gio_orc_margins& m) {
  switch (cls) {
    case kPower: return gio_w_orc_write_power(h, symbol);
    case kInput: return gio_w_orc_write_port(h, symbol, 0);
    case kOutput: return gio_w_orc_write_port(h, symbol, 1);
    case kBidir: return gio_w_orc_write_port(h, symbol, 2);
    case kSheet: return gio_w_orc_write_sheet(h, symbol);
    case kPart: return gio_w_orc_write_part(h, symbol, m);
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_w_orc_write_symbol: a symbol of no class"); return 0;
  }
}

void gio_w_orc_write_library(gio_drawing_handle h, std::vector<gio_record_id>& symbols) {
  // Without new parts the library channel is left untouched, which is why write_schematic asks for
  // its mode before closing it.
  if (symbols.empty()) return;
  gio_l_orc_sort_symbols(h, symbols);
  if (v16()) gio_16orc_write_library(h, symbols);
  else gio_32orc_write_library(h, symbols);
}

struct body_facts {
  // Worked out once for each body, from the first symbol met that uses it, and shared by all its
  // instances.
  int cls;
  gio_orc_margins margins;
};

struct placed {
  gio_record_id symbol;
  // Points into the std::map of bodies, whose entries stay where they are when others are added.
  // Two symbols with the same pointer have the same body. The map must outlive every list of
  // these.
  const body_facts* facts;
};

// The order the symbols are written in.  The import reads each kind of tag
// newest first and puts the later tags of a sheet or part group right
// behind the group's first tag; writing power objects and ports in reverse
// and each group's first symbol after the rest of its group gives the
// drawing's order back on reading, and with it the same net ids.
std::vector<placed> write_order(const std::vector<placed>& symbols) {
  std::vector<placed> out;
  for (int cls : {kPower, kInput, kSheet, kPart}) {
    auto of_class = [cls](const placed& p) {
      // The three port directions form one run, so that inputs, outputs and bidirectional ports
      // keep their order among each other.
      int c = p.facts->cls;
      return cls == kInput ? (c == kInput || c == kOutput || c == kBidir) : c == cls;
    };
    std::vector<placed> run;
    for (const placed& p : symbols)
      if (of_class(p)) run.push_back(p);
    if (cls == kPower || cls == kInput) {
      out.insert(out.end(), run.rbegin(), run.rend());
      continue;
    }
    // Sheet groups are read back in reverse order of meeting, part groups
    // (sorted once more by their mapped names) in the order of meeting; the
    // 16-bit variant's parts are read in file order, not newest first.
    std::vector<std::vector<placed>> groups;
    for (const placed& p : run) {
      // Only neighbours join a group: a body that turns up again after another one starts a new
      // group.
      if (groups.empty() || groups.back().front().facts != p.facts) groups.emplace_back();
      groups.back().push_back(p);
    }
    bool file_order = cls == kPart && v16();
    // Take symbols a1 a2 a3 b1 b2. In the 32-bit variant the groups are reversed and come out as
    // b2 b1 a2 a3 a1.
    if (cls == kPart && !file_order) std::reverse(groups.begin(), groups.end());
    for (const std::vector<placed>& g : groups) {
      if (file_order) {
        out.push_back(g.front());
        // The same symbols come out as a1 a3 a2 b1 b2 in the 16-bit variant; rend() - 1 leaves out
        // the first one, which is already written.
        out.insert(out.end(), g.rbegin(), g.rend() - 1);
      } else {
        out.insert(out.end(), g.begin() + 1, g.end());
        out.push_back(g.front());
      }
    }
  }
  return out;
}

// Every symbol, then the generated library; the symbols in the order they
// were written come back for the 16-bit part name list.
std::int32_t gio_w_orc_write_symbols(gio_drawing_handle h, std::vector<placed>* written,
                                     std::map<gio_record_id, body_facts>* bodies) {
  std::vector<gio_record_id> new_parts;
  std::vector<placed> symbols;
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
    gio_record_id body = gio_sym_get_graph_rec_id(h, s);
    // Must precede the questions below, which walk the body of the current symbol.
    gio_db_set_sym_mode(h, s);
    auto known = bodies->find(body);
    if (known == bodies->end()) {
      body_facts facts{gio_w_orc_get_symbol_type(h, s), {}};
      // A part found in an existing library brings its margins with it. Otherwise it is put down
      // for the generated library and its margins are computed from its pins.
      if (facts.cls == kPart && gio_l_orc_part_already_exists(h, s, &facts.margins) == 0) {
        new_parts.push_back(s);
        gio_w_orc_calculate_spacing(h, s, &facts.margins);
      }
      known = bodies->emplace(body, facts).first;
    }
    symbols.push_back({s, &known->second});
  }
  std::int32_t n = 0;
  *written = write_order(symbols);
  for (const placed& p : *written) {
    gio_db_set_sym_mode(h, p.symbol);
    n += gio_w_orc_write_symbol(h, p.symbol, p.facts->cls, p.facts->margins);
  }
  gio_w_orc_write_library(h, new_parts);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  return n;
}

void gio_w_orc_write_part_list(gio_drawing_handle h, const std::vector<placed>& written) {
  gio_orc_bytes list;
  for (const placed& p : written) {
    // One entry for each part instance, repeated names included, in the very order the part tags
    // were written.
    if (p.facts->cls != kPart) continue;
    gio_db_set_sym_mode(h, p.symbol);
    list.string(gio_orc_upper(gio_sym_get_name(h, p.symbol)));
  }
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  gio_orc_put(h, GED_IO_DRAWING, list);
}

void gio_w_orc_write_section_size(gio_drawing_handle h, std::int32_t size) {
  // Goes back into the information block. This has to be the last output to the channel, because
  // the write position stays behind the patched field.
  ged_u_io_seek_file(io_of(h), GED_IO_DRAWING, v16() ? 22 : 32);
  gio_orc_bytes b;
  b.u32(static_cast<std::uint32_t>(size));
  gio_orc_put(h, GED_IO_DRAWING, b);
}

void read_settings() {
  const char* bits = ge_get_cfg("GIO_WRITE_32_BIT_ORCAD");
  // Just "on", in any case, selects the 32-bit variant; an unset or different value means 16 bits.
  gio_write_16bit_orcad = (bits != nullptr && strcasecmp(bits, "on") == 0) ? 0 : 1;
  const char* sheets = ge_get_cfg("GIO_WRITE_ORCAD_SHEETS");
  // Here the default is the other way round: sheets are recognised unless the value is "off".
  gio_use_sheets = (sheets != nullptr && strcasecmp(sheets, "off") == 0) ? 0 : 1;
}

void write_schematic(gio_drawing_handle h) {
  ged_io_id io = io_of(h);
  std::intptr_t version = v16() ? GIO_ORC_16 : GIO_ORC_32;
  ged_u_io_open_file(io, GED_IO_DRAWING, GED_IO_WRITE, &version);
  if (v16()) gio_16orc_write_sch_info(h);
  else gio_32orc_write_sch_info(h);
  // The count starts with the title block, so the information block is not part of the section
  // size, nor is the part name list written after the end tag.
  std::int32_t count = v16() ? gio_16orc_write_title_block(h) : gio_32orc_write_title_block(h);
  count += gio_w_orc_write_graph(h);
  std::map<gio_record_id, body_facts> bodies;
  std::vector<placed> written;
  count += gio_w_orc_write_symbols(h, &written, &bodies);
  count += write_tag(h, GIO_ORC_END, 0);
  if (v16()) gio_w_orc_write_part_list(h, written);
  gio_w_orc_write_section_size(h, count);
  ged_u_io_close_file(io, GED_IO_DRAWING);
  if (ged_u_io_get_mode(io, GED_IO_LIBRARY) == GED_IO_WRITE) ged_u_io_close_file(io, GED_IO_LIBRARY);
}

}  // namespace

void gio_w_orc_write_drawing(gio_drawing_handle h) {
  ged_size sheet{};
  gio_db_get_sheet_size(h, &sheet);
  // Needed before the first point is written, since y is counted from the top in the file.
  gio_dos_y_dimension = sheet.height;
  gio_db_set_file_version(h, 6);
  read_settings();
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  // Cleared before the export and again on both ways out, so no library data is carried from one
  // export to another.
  gio_l_orc_cache_clear();
  ged_io_id io = io_of(h);
  try {
    write_schematic(h);
  } catch (const ged_failure&) {
    // Neither the schematic nor the library replaces its old file.
    gio_l_orc_cache_clear();
    // The writes must be abandoned before the channels are closed. A channel that was never opened
    // is passed over, and the failure then goes on to the caller.
    ged_u_io_abandon_writes(io);
    for (ged_io_channel c : {GED_IO_DRAWING, GED_IO_LIBRARY})
      if (ged_u_io_get_mode(io, c) != GED_IO_CLOSED) ged_u_io_close_file(io, c);
    gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
    throw;
  }
  gio_l_orc_cache_clear();
}

void gio_w_orc_point_bytes(gio_drawing_handle h, gio_orc_bytes& out, gio_point point) {
  std::int32_t x = gio_orc_to_file(point.x);
  // With a dimension of 1000, a point at y = 300 lies 700 below the top; that distance is what
  // gets converted.
  std::int32_t y = gio_orc_to_file(gio_dos_y_dimension - point.y);
  // Checked before the masks below cut the values to 16 bits. Negative values are allowed and are
  // stored in two's complement: -1 becomes 0xFFFF.
  gio_orc_need_range(h, GED_IO_DRAWING, x, -32768, 32767);
  gio_orc_need_range(h, GED_IO_DRAWING, y, -32768, 32767);
  out.u16(static_cast<std::uint32_t>(x) & 0xFFFF).u16(static_cast<std::uint32_t>(y) & 0xFFFF);
}

void gio_w_orc_calculate_spacing(gio_drawing_handle h, gio_record_id symbol, gio_orc_margins* margins) {
  ged_size s = gio_sym_get_size(h, symbol);
  // 48 is the upper limit of each margin; the pins can only lower it.
  gio_orc_margins m{48, 48, 48, 48};
  bool pins[4] = {false, false, false, false};  // top, bottom, left, right
  for (gio_record_id stub = gio_rec_first(h, GIO_PINSTUB); stub != 0; stub = gio_rec_next(h, GIO_PINSTUB, stub)) {
    gio_point p = gio_pinstub_get_loc(h, stub);
    // Pins on the left and right edges limit the top and bottom margins. In a body 96 high, a stub
    // at (0, 32) gives bottom 32 - 16 = 16 and top 96 - 32 - 16 = 48. A stub on a corner is
    // counted here and not with the top or bottom.
    if (p.x == 0 || p.x == s.width) {
      m.bottom = std::min(m.bottom, p.y - 16);
      m.top = std::min(m.top, s.height - p.y - 16);
      pins[p.x == 0 ? 2 : 3] = true;
    } else if (p.y == 0 || p.y == s.height) {
      m.left = std::min(m.left, p.x - 16);
      m.right = std::min(m.right, s.width - p.x - 16);
      pins[p.y == 0 ? 1 : 0] = true;
    } else {
      gio_must(h, false, GED_ST_INTERNAL_DB, "gio_w_orc_calculate_spacing: a pin stub on no edge");
    }
  }
  std::int32_t* side[4] = {&m.top, &m.bottom, &m.left, &m.right};
  for (int i = 0; i < 4; ++i) {
    std::int32_t half = i < 2 ? s.height / 2 : s.width / 2;
    std::int32_t& v = *side[i];
    // A side with pins gets 48 if nothing lowered it and 48 is less than half the body, otherwise
    // 16. With pins on the left and none on top or bottom, a width of 128 gives 48, but a width of
    // 96 gives 16, as 48 is not below 48.
    if (pins[i]) v = (v == 48 && 48 < half) ? 48 : 16;
    else v = std::min(v, 16) < half ? std::min(v, 16) : 0;
  }
  *margins = m;
}
