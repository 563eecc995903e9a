// Writing graphic design and symbol files: the drawing as labelled records,
// always as version 6.  A value that does not fit its 16-bit field is
// refused with a message naming the file (the file is then left as it was),
// never written as its low 16 bits.

#include <bit>
#include <cstring>

#include "giow/gio_internal.h"

namespace {

ged_io_id io_of(gio_drawing_handle h) { return gio_inst(h).io; }

// While a drawing file is written, its records gather here and go to the
// channel a block at a time, instead of one channel call a field.  Only the
// writes of that drawing and channel gather; every other write (another
// channel, the clipboard) goes straight to the channel as before, and the
// gathered bytes are handed on before the channel is closed, so the file
// holds the same bytes in the same order.  A write that fails drops what
// has gathered: the file is abandoned and left as it was.
struct write_stage {
  static constexpr int kSize = 16 * 1024;
  static constexpr int kSlack = 64;  // room for the largest record the field writer makes
  unsigned char bytes[kSize + kSlack];
  int pos = 0;
  bool active = false;
  gio_drawing_handle h = 0;
  ged_io_channel channel = 0;
};
write_stage stage;

bool staged(gio_drawing_handle h, ged_io_channel channel) {
  return stage.active && stage.h == h && stage.channel == channel;
}

void flush_stage() {
  if (stage.pos == 0) return;
  const int n = stage.pos;
  stage.pos = 0;
  ged_u_io_write_file(io_of(stage.h), stage.channel, stage.bytes, static_cast<std::size_t>(n));
}

// Gathering for one drawing write: begun after the channel opens; end()
// hands the bytes on; leaving without end() (a failure) drops them.
class stage_scope {
 public:
  // A write begun while another gathers (none does today) writes straight
  // to its channel.
  stage_scope(gio_drawing_handle h, ged_io_channel channel) : owner_(!stage.active) {
    if (!owner_) return;
    stage.pos = 0;
    stage.h = h;
    stage.channel = channel;
    stage.active = true;
  }
  ~stage_scope() {
    if (!owner_) return;
    stage.active = false;
    stage.pos = 0;
  }
  void end() {
    if (!owner_) return;
    flush_stage();
    stage.active = false;
  }
  stage_scope(const stage_scope&) = delete;
  stage_scope& operator=(const stage_scope&) = delete;

 private:
  bool owner_;
};

void put_bytes(gio_drawing_handle h, ged_io_channel channel, const void* source, std::size_t count) {
  if (!staged(h, channel)) {
    ged_u_io_write_file(io_of(h), channel, source, count);
    return;
  }
  if (stage.pos + count > static_cast<std::size_t>(write_stage::kSize)) flush_stage();
  if (count > static_cast<std::size_t>(write_stage::kSize)) {
    ged_u_io_write_file(io_of(h), channel, source, count);
    return;
  }
  std::memcpy(stage.bytes + stage.pos, source, count);
  stage.pos += static_cast<int>(count);
}

// A record of at most 12 bytes made as two little-endian words, `low` its
// first eight bytes and `high` the rest, `count` bytes in all: set into the
// gathering block whole (the bytes past `count` are overwritten by the next
// record or never handed on), else written through the channel.
void put_words(gio_drawing_handle h, ged_io_channel channel, std::uint64_t low, std::uint32_t high, int count) {
  if constexpr (std::endian::native == std::endian::big) {
    low = __builtin_bswap64(low);
    high = __builtin_bswap32(high);
  }
  if (staged(h, channel)) {
    static_assert(write_stage::kSlack >= 12);
    std::memcpy(stage.bytes + stage.pos, &low, 8);
    std::memcpy(stage.bytes + stage.pos + 8, &high, 4);
    stage.pos += count;
    if (stage.pos >= write_stage::kSize) flush_stage();
    return;
  }
  unsigned char b[12];
  std::memcpy(b, &low, 8);
  std::memcpy(b + 8, &high, 4);
  ged_u_io_write_file(io_of(h), channel, b, static_cast<std::size_t>(count));
}

bool fits_s16(std::int32_t v) { return v >= -32768 && v <= 32767; }
// A 16-bit field's two bytes as a word.
std::uint64_t field16(std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); }

void put_label(gio_drawing_handle h, ged_io_channel channel, int label) { gio_write_u8(h, channel, label); }

void put_field(gio_drawing_handle h, ged_io_channel channel, std::int32_t value, int bytes) {
  auto v = static_cast<std::uint32_t>(value);
  unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF)};
  put_bytes(h, channel, b, static_cast<std::size_t>(bytes));
}

bool has_live_kids(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent, gio_record_type kid) {
  return gio_rec_first_kid(h, parent_type, parent, kid) != 0;
}

// The stored location of an instance with the shift of its extensions
// taken back.
gio_point unshifted_location(gio_drawing_handle h, const gio_symbol_rec& instance) {
  const std::int32_t left = instance.ext_left, right = instance.ext_right;
  gio_point at = instance.loc;
  std::int32_t e = left + right;
  if (left == 0 && right == 0) return at;
  std::int32_t half = gio_floor8(e / 2);
  int s = left > 0 ? 1 : -1;
  switch (instance.orientation) {
    case 0:
    case 4: break;
    case 1:
    case 7: at = {at.x - s * half, at.y + s * half}; break;
    case 2:
    case 5: at.x -= s * e; break;
    case 3:
    case 6: at = {at.x - s * half, at.y - s * half}; break;
    default: gio_must(h, false, GED_ST_INTERNAL_EDIT, "gio_write_symbol_record: orientation above 7");
  }
  return at;
}

// The first bubble text of the instance that shares a pin stub, or 0.
gio_record_id bubble_of(gio_drawing_handle h, gio_record_id symbol, gio_record_id stub) {
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == GIO_ATTR_BUBBLE &&
        gio_text_get_pinstub_rec_id(h, GIO_SYMTEXT, t) == stub)
      return t;
  return 0;
}

}  // namespace

// --- Fields -------------------------------------------------------------------------------

gio_field_writer::gio_field_writer(gio_drawing_handle h, ged_io_channel channel)
    : h_(h), channel_(channel), out_(staged(h, channel) ? stage.bytes + stage.pos : bytes_) {
  // The gathering block keeps room past its size for one writer's fields.
  static_assert(sizeof bytes_ <= write_stage::kSlack);
}

void gio_field_writer::write() {
  if (out_ != bytes_) {
    stage.pos += pos_;
    if (stage.pos >= write_stage::kSize) flush_stage();
    return;
  }
  ged_u_io_write_file(io_of(h_), channel_, bytes_, static_cast<std::size_t>(pos_));
}

void gio_write_s16(gio_drawing_handle h, ged_io_channel channel, std::int32_t value) {
  gio_haveto(h, value >= -32768 && value <= 32767, GED_ST_OUT_OF_RANGE, channel);
  put_field(h, channel, value, 2);
}

void gio_write_u16(gio_drawing_handle h, ged_io_channel channel, std::int32_t value) {
  gio_haveto(h, value >= 0 && value <= 65535, GED_ST_OUT_OF_RANGE, channel);
  put_field(h, channel, value, 2);
}

void gio_write_u8(gio_drawing_handle h, ged_io_channel channel, std::int32_t value) {
  put_field(h, channel, value & 0xFF, 1);
}

// --- Drawings -----------------------------------------------------------------------------

gio_drawing_handle gio_write_drawing(gio_drawing_handle h) {
  bool symbol_drawing = gio_db_get_editor(h) == GIO_SYMBOL_EDITOR;
  // The file's name decides its format, as it decides the header the
  // channel writes: a drawing read from an OrCAD schematic and saved under
  // a graphic design file's name is written as one, and its information
  // record keeps the OrCAD source id.
  if (!symbol_drawing && ged_u_io_is_orcad_file(io_of(h), GED_IO_DRAWING)) {
    gio_w_orc_write_drawing(h);
    return h;
  }
  gio_record_id sheet = gio_sym_get_drawing_id(h);
  ged_io_channel channel = symbol_drawing ? GED_IO_SYMBOL : GED_IO_DRAWING;
  gio_db_set_file_version(h, 6);
  try {
    gio_db_set_sym_mode(h, sheet);
    std::intptr_t version = 6;
    ged_u_io_open_file(io_of(h), channel, GED_IO_WRITE, &version);
    stage_scope gathering(h, channel);
    gio_write_source_machine(h, channel);
    gio_write_info_rec(h, channel);
    gio_write_graph(h, channel, sheet);
    if (symbol_drawing) {
      gio_write_rw_text_records(h, channel, sheet);
    } else {
      gio_write_symbols(h, channel, false);
      gio_db_set_sym_mode(h, sheet);
    }
    put_label(h, channel, GIO_L_END);
    gathering.end();
    ged_u_io_close_file(io_of(h), channel);
  } catch (const ged_failure&) {
    gio_db_set_sym_mode(h, sheet);
    throw;
  }
  return h;
}

void gio_write_source_machine(gio_drawing_handle h, ged_io_channel channel) { gio_write_u8(h, channel, 0); }

void gio_write_info_rec(gio_drawing_handle h, ged_io_channel channel) {
  put_label(h, channel, GIO_L_INFO);
  gio_write_u8(h, channel, 3);
  gio_write_u8(h, channel, gio_db_get_source_type(h));
  gio_write_u8(h, channel, gio_db_get_source_id(h));
  gio_write_u8(h, channel, gio_db_get_sheet_name(h));
}

void gio_write_wh_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  ged_size size = gio_sym_get_size(h, symbol);
  put_label(h, channel, GIO_L_SHEET_SIZE);
  gio_write_u16(h, channel, size.width);
  gio_write_u16(h, channel, size.height);
}

void gio_write_graph(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  put_label(h, channel, GIO_L_GRAPH);
  gio_write_wh_record(h, channel, symbol);
  bool sheet = symbol == gio_sym_get_drawing_id(h);
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
    for (gio_record_id line = gio_rec_live_from(h, type, gio_inst(h).heads[type].first); line != 0;
         line = gio_rec_live_from(h, type, gio_head_next(gio_head(h, type, line)))) {
      gio_write_line_record(h, channel, type, line);
      // A line without texts has an empty kid list.
      if (sheet && gio_rec<gio_line_rec>(h, type, line).first_text != 0)
        gio_write_line_text_records(h, channel, type, line);
    }
  }
  for (gio_record_id line = gio_rec_first(h, GIO_DLINE); line != 0; line = gio_rec_next(h, GIO_DLINE, line))
    gio_write_line_record(h, channel, GIO_DLINE, line);
  for (gio_record_id arc = gio_rec_first(h, GIO_ARC); arc != 0; arc = gio_rec_next(h, GIO_ARC, arc))
    gio_write_arc_record(h, channel, arc);
  for (gio_record_id c = gio_rec_first(h, GIO_CIRCLE); c != 0; c = gio_rec_next(h, GIO_CIRCLE, c))
    gio_write_circle_record(h, channel, c);
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    gio_write_text_record(h, channel, GIO_TEXT, t);
    gio_record_id stub = gio_text_get_pinstub_rec_id(h, GIO_TEXT, t);
    if (stub != 0) gio_write_pinstub_record(h, channel, stub);
  }
}

// --- Records ------------------------------------------------------------------------------

void gio_write_line_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type, gio_record_id id) {
  gio_must(h, line_type >= GIO_HLINE && line_type <= GIO_DLINE, GED_ST_INTERNAL_DB, "gio_write_line_record: not a line");
  const gio_line_base& line = gio_line_of(h, line_type, id);
  const int flags = (line.dot1 & 1) | ((line.dot2 & 1) << 1) | ((line.style & 7) << 2) | ((line.width & 1) << 5);
  const gio_point p1 = line.p1, p2 = line.p2;
  gio_haveto(h, fits_s16(p1.x) && fits_s16(p1.y) && fits_s16(p2.x) && fits_s16(p2.y), GED_ST_OUT_OF_RANGE, channel);
  // Label, the points' four 16-bit fields and the 16-bit flags: 11 bytes.
  const std::uint64_t y2 = field16(p2.y);
  const std::uint64_t low = static_cast<std::uint64_t>(GIO_L_HLINE + line_type - GIO_HLINE) | field16(p1.x) << 8 |
                            field16(p1.y) << 24 | field16(p2.x) << 40 | (y2 & 0xFF) << 56;
  const auto high = static_cast<std::uint32_t>(y2 >> 8 | static_cast<std::uint64_t>(flags) << 8);
  put_words(h, channel, low, high, 11);
}

void gio_write_arc_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id id) {
  const gio_arc_rec& arc = gio_rec<gio_arc_rec>(h, GIO_ARC, id);
  gio_field_writer(h, channel)
      .u8(GIO_L_ARC)
      .point(arc.centre)
      .point(arc.b.p1)
      .point(arc.b.p2)
      .u16(arc.radius)
      .u16(static_cast<std::int32_t>(arc.start))
      .s16(static_cast<std::int32_t>(arc.sweep))
      .u16(((arc.b.dot1 & 1) << 4) | ((arc.b.dot2 & 1) << 5))
      .write();
}

void gio_write_circle_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id id) {
  gio_point centre{};
  std::int32_t radius = 0;
  gio_circle_get_coordinates(h, id, &centre, &radius);
  gio_field_writer(h, channel)
      .u8(GIO_L_CIRCLE)
      .point(centre)
      .u16(radius)
      .u16((gio_circle_get_attr_fill(h, id) & 1) << 4)
      .write();
}

void gio_write_text_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type kind, gio_record_id id) {
  const gio_text_base& t = gio_text(h, kind, id);
  int attr = gio_text_get_attr_type(h, kind, id);
  bool described = t.font[0] != '\0';
  int font = described ? 4 : gio_text_get_attr_font(h, kind, id);
  int flags = gio_text_get_attr_edit(h, kind, id) | (gio_text_get_attr_color(h, kind, id) << 1) |
              (gio_text_get_attr_display(h, kind, id) << 5) | (gio_text_get_attr_zoom(h, kind, id) << 6) |
              ((t.orientation & 7) << 7);
  gio_field_writer(h, channel).u8(GIO_L_TEXT).u8(attr).u8(font).point(t.start).u16(flags).write();
  if (described) gio_write_string_record(h, channel, t.font);
  bool fixed = (kind == GIO_TEXT || kind == GIO_PROPTEXT) &&
               (attr == GIO_ATTR_PARAMETERS || attr == GIO_ATTR_PARAMETERS_GEN);
  if (described || fixed) {
    gio_write_s16(h, channel, t.width);
    gio_write_s16(h, channel, t.height);
  }
  gio_write_string_record(h, channel, t.text != nullptr ? t.text : "");
  const char* alt = gio_text_get_alt_text(h, kind, id);
  if (alt != nullptr && (kind == GIO_TEXT || kind == GIO_SYMTEXT)) gio_write_string_record(h, channel, alt);
  if (kind == GIO_PROPTEXT) gio_write_s16(h, channel, gio_text_get_offset(h, kind, id));
}

void gio_write_pinstub_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id stub) {
  gio_field_writer(h, channel).u8(GIO_L_PINSTUB).point(gio_pinstub_get_loc(h, stub)).write();
}

void gio_write_string_record(gio_drawing_handle h, ged_io_channel channel, const char* text) {
  std::size_t n = std::strlen(text);
  put_label(h, channel, GIO_L_STRING);
  gio_write_u16(h, channel, static_cast<std::int32_t>(n));
  put_bytes(h, channel, text, n + 1);
}

void gio_write_symbol_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  const gio_symbol_rec& instance = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, symbol);
  const gio_point at = unshifted_location(h, instance);
  gio_haveto(h, fits_s16(at.x) && fits_s16(at.y), GED_ST_OUT_OF_RANGE, channel);
  // Label, the location's two 16-bit fields and the orientation: 6 bytes.
  const std::uint64_t low = static_cast<std::uint64_t>(GIO_L_SYMBOL) | field16(at.x) << 8 | field16(at.y) << 24 |
                            static_cast<std::uint64_t>(instance.orientation) << 40;
  put_words(h, channel, low, 0, 6);
}

void gio_write_line_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type,
                                 gio_record_id line) {
  if (!has_live_kids(h, line_type, line, GIO_LINETEXT)) return;
  put_label(h, channel, GIO_L_LINETEXTS);
  for (gio_record_id t = gio_rec_first_kid(h, line_type, line, GIO_LINETEXT); t != 0;
       t = gio_rec_next(h, GIO_LINETEXT, t))
    gio_write_text_record(h, channel, GIO_LINETEXT, t);
}

void gio_write_rw_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  bool labelled = false;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_SYMTEXT, t);
    if (attr == GIO_ATTR_BUBBLE) continue;
    if (!labelled) put_label(h, channel, GIO_L_SYMTEXTS);
    labelled = true;
    gio_write_text_record(h, channel, GIO_SYMTEXT, t);
    gio_record_id stub = gio_text_get_pinstub_rec_id(h, GIO_SYMTEXT, t);
    if (!gio_is_port_attr(attr) || stub == 0) continue;
    gio_record_id bubble = bubble_of(h, symbol, stub);
    if (bubble != 0) gio_write_text_record(h, channel, GIO_SYMTEXT, bubble);
  }
}

void gio_write_property_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  if (!has_live_kids(h, GIO_SYMBOL, symbol, GIO_PROPTEXT)) return;
  put_label(h, channel, GIO_L_PROPTEXTS);
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_PROPTEXT); t != 0;
       t = gio_rec_next(h, GIO_PROPTEXT, t))
    gio_write_text_record(h, channel, GIO_PROPTEXT, t);
}

void gio_write_symbols(gio_drawing_handle h, ged_io_channel channel, bool clipboard_only) {
  gio_record_id last_body = 0;
  bool any = false;
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0;
       s = gio_rec_live_from(h, GIO_SYMBOL, gio_head_next(gio_head(h, GIO_SYMBOL, s)))) {
    if (clipboard_only && gio_obj_is_visible(h, GIO_SYMBOL, s) != 3) continue;
    gio_db_set_sym_mode(h, s);
    gio_record_id body = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, s).body;
    if (!any || body != last_body) {
      put_label(h, channel, GIO_L_SYMBOL_GROUP);
      gio_write_graph(h, channel, s);
    }
    any = true;
    last_body = body;
    gio_write_symbol_record(h, channel, s);
    // An instance without texts of a kind has an empty kid list of it.
    const gio_symbol_rec& instance = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, s);
    if (instance.kid_first[0] != 0) gio_write_rw_text_records(h, channel, s);
    if (instance.kid_first[2] != 0) gio_write_property_text_records(h, channel, s);
  }
}
