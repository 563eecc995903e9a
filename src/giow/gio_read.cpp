// Reading graphic design and symbol files: the labelled records of the
// drawing format into the record pools, OrCAD schematics and older drawings
// handed to their readers.  A read that fails leaves the drawing empty and
// its file closed.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "genlib/ge_string.h"
#include "giow/gio_internal.h"

namespace {

ged_io_id io_of(gio_drawing_handle h) { return gio_inst(h).io; }

bool blank(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (std::isspace(static_cast<unsigned char>(*c)) == 0) return false;
  return true;
}

bool next_is(ged_io_channel channel, int label) { return ged_u_io_get_label(channel) == label; }

void require_label(gio_drawing_handle h, ged_io_channel channel, int label) {
  ged_u_io_read_label(io_of(h), channel, label, true);
}

bool take_label(gio_drawing_handle h, ged_io_channel channel, int label) {
  return ged_u_io_read_label(io_of(h), channel, label, false);
}

// The fixed part of a text record and what follows it.
struct text_fields {
  int attr = 0;
  int font = 0;
  gio_point start{};
  int flags = 0;
  char font_desc[GIO_FONT_DESC_SIZE] = "";
  ged_size size{-1, -1};
  // Only the texts' first bytes are cleared: the reader writes each text
  // with its terminator, and nothing reads past it (clearing both 2 KB
  // arrays was most of a text record's read).
  char text[GIO_TEXT_MAX + 1];
  char alt[GIO_TEXT_MAX + 1];
  std::int32_t offset = 0;
  text_fields() {
    text[0] = '\0';
    alt[0] = '\0';
  }
};

void read_text_fields(gio_drawing_handle h, ged_io_channel channel, gio_record_type kind, text_fields& f) {
  if (f.font >= 4) {
    char description[GIO_TEXT_MAX + 1];
    gio_read_string_record(h, channel, description, true);
    ge_strncpy(f.font_desc, description, sizeof f.font_desc);
  }
  bool fixed = (kind == GIO_TEXT || kind == GIO_PROPTEXT) &&
               (f.attr == GIO_ATTR_PARAMETERS || f.attr == GIO_ATTR_PARAMETERS_GEN);
  if (f.font >= 4 || fixed) {
    f.size.width = gio_read_s16(h, channel);
    f.size.height = gio_read_s16(h, channel);
  }
  gio_read_string_record(h, channel, f.text, true);
  if (kind == GIO_PROPTEXT) {
    f.offset = gio_read_s16(h, channel);
  } else if (next_is(channel, GIO_L_STRING) || next_is(channel, GIO_L_SHORT_STRING)) {
    gio_read_string_record(h, channel, f.alt, true);
  }
  if (f.font >= 4) f.font = 0;
  if (blank(f.text)) ge_strncpy(f.text, "???", sizeof f.text);
  // A property text has a fixed size, but the file stores it only for the
  // parameter texts: any other property text is measured from its lines,
  // as it was when it was made.
  if (kind == GIO_PROPTEXT && f.size.width < 0 && f.font_desc[0] == '\0')
    f.size = gio_text_get_stacked_str_size(f.text, f.font, 1);
}

gio_record_id create_text(gio_drawing_handle h, gio_record_type kind, const text_fields& f) {
  gio_record_id t = gio_text_create(h, kind, f.start, f.flags & 1, f.font, (f.flags >> 1) & 15, (f.flags >> 5) & 1,
                                    (f.flags >> 6) & 1, f.attr, (f.flags >> 7) & 7, f.font_desc, f.text);
  gio_text_set_attr_size(h, kind, t, f.size);
  if (f.alt[0] != '\0') gio_text_set_alt_text(h, kind, t, f.alt);
  if (kind == GIO_PROPTEXT) gio_text_set_offset(h, kind, t, f.offset);
  return t;
}

// A symbol text of an instance shares the pin stub of its port, or, for a
// port bubble, that of the text read just before it.
void attach_symbol_text_stub(gio_drawing_handle h, gio_record_id t, gio_record_id symbol, const text_fields& f,
                             gio_record_id previous) {
  gio_record_id stub = 0;
  if (gio_is_port_attr(f.attr)) {
    stub = gio_sym_find_stub(h, GIO_SYMBOL, symbol, f.text, &f.start);
  } else if (f.attr == GIO_ATTR_BUBBLE && previous != 0) {
    stub = gio_text_get_pinstub_rec_id(h, GIO_SYMTEXT, previous);
  }
  gio_text_set_pinstub_rec_id(h, GIO_SYMTEXT, t, stub);
}

// One instance of a symbol group: its record and text groups.
void read_instance(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  gio_read_symbol_record(h, channel, symbol);
  if (take_label(h, channel, GIO_L_SYMTEXTS)) gio_read_rw_text_records(h, channel, symbol);
  gio_sym_instantiate_ports(h, symbol);
  if (take_label(h, channel, GIO_L_PROPTEXTS)) gio_read_property_text_records(h, channel, symbol);
  if (channel == GED_IO_CLIPBOARD) gio_ref_save_record(h, GIO_SYMBOL, symbol);
}

void connect_instance(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  if (channel == GED_IO_CLIPBOARD) {
    gio_rec_connect(h, GIO_SYMBOL, symbol, false);
  } else {
    gio_rec_connect_end(h, GIO_SYMBOL, symbol);
  }
}

// The name of a symbol, or null when its body has none.
const char* name_or_null(gio_drawing_handle h, gio_record_id symbol) {
  gio_record_id body = gio_sym_get_graph_rec_id(h, symbol);
  for (gio_record_id t = gio_body_list_first(h, body, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (attr == GIO_ATTR_SYMBOL_NAME || attr == GIO_ATTR_COMPONENT_NAME) return gio_text_get_text(h, GIO_TEXT, t);
  }
  return nullptr;
}

// A symbol pasted from the clipboard shares the body of an instance of the
// same name already in the drawing; the body just read goes.
void share_known_body(gio_drawing_handle h, gio_record_id symbol) {
  const char* name = name_or_null(h, symbol);
  if (name == nullptr) return;
  std::string copy = name;
  gio_record_id known = gio_sym_find_name(h, copy.c_str());
  if (known == 0) return;
  gio_record_id read_body = gio_sym_get_graph_rec_id(h, symbol);
  gio_inst(h).current_symbol = 0;
  gio_sym_set_graph_rec_id(h, symbol, gio_sym_get_graph_rec_id(h, known));
  gio_rec_delete(h, GIO_BODY, read_body);
}

// Wires, symbol instances and their texts are most of a drawing: the pools
// of those records are reserved for as many as the file could hold (a line
// record takes 11 bytes, an instance 6, a text 12), up to the table limit,
// so that they do not move at every doubling while they are read.  A
// reserve is not cleared: it costs nothing until records are taken there.
void reserve_record_pools(gio_drawing_handle h, ged_io_channel channel) {
  const std::size_t bytes = ged_u_io_file_size(io_of(h), channel);
  gio_db_inst& d = gio_inst(h);
  const struct {
    gio_record_type type;
    std::size_t record_bytes;
  } pools[] = {{GIO_HLINE, 11}, {GIO_VLINE, 11}, {GIO_SYMBOL, 6}, {GIO_SYMTEXT, 12}, {GIO_LINETEXT, 12}};
  for (const auto& pool : pools) {
    const std::size_t records = bytes / pool.record_bytes;
    if (records == 0) continue;
    const std::size_t units = static_cast<std::size_t>(d.heads[pool.type].capacity) + records +
                              static_cast<std::size_t>(gio_rec_block_size[pool.type]);
    void* storage = ged_u_mem_reserve(d.mem, gio_rec_mem_type[pool.type],
                                      static_cast<std::int32_t>(std::min<std::size_t>(units, 1 << 20)));
    // A pool that already holds records follows them where they moved (an
    // empty one gets its storage when it first grows).
    if (d.storage[pool.type] != nullptr) d.storage[pool.type] = static_cast<unsigned char*>(storage);
  }
}

gio_record_id read_line_run(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type, int label);

void read_native(gio_drawing_handle h, ged_io_channel channel, bool info_only) {
  gio_read_source_machine(h, channel);
  gio_read_info_rec(h, channel, true);
  if (!info_only) {
    require_label(h, channel, GIO_L_GRAPH);
    reserve_record_pools(h, channel);
    gio_record_id sheet = gio_sym_get_drawing_id(h);
    gio_read_graph(h, channel, sheet);
    if (gio_db_get_editor(h) != GIO_SYMBOL_EDITOR) {
      while (take_label(h, channel, GIO_L_SYMBOL_GROUP)) gio_read_symbol(h, channel);
      gio_db_set_sym_mode(h, sheet);
    } else if (take_label(h, channel, GIO_L_SYMTEXTS)) {
      gio_read_rw_text_records(h, channel, sheet);
    }
    require_label(h, channel, GIO_L_END);
  }
  gio_find_restart(h);
}

// After an OrCAD or older read: body lines meet their pin stubs and every
// instance gets its port texts.
void finish_foreign(gio_drawing_handle h) {
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
    gio_sym_update_line_pinstub_id(h, s);
    gio_sym_instantiate_ports(h, s);
  }
}

// Leaves the drawing empty and the channel closed after a failed read.
void discard_partial(gio_drawing_handle h, ged_io_channel channel) {
  ged_io_id io = io_of(h);
  if (ged_u_io_get_mode(io, channel) != GED_IO_CLOSED) ged_u_io_close_file(io, channel);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  gio_db_delete_lists(h);
  gio_find_restart(h);
}

}  // namespace

// --- Fields -------------------------------------------------------------------------------

gio_field_reader::gio_field_reader(gio_drawing_handle h, ged_io_channel channel, int count)
    : fields_(ged_u_io_take_buffered(io_of(h), channel, static_cast<std::size_t>(count))) {
  if (fields_ != nullptr) return;
  std::memset(bytes_, 0, sizeof bytes_);
  ged_u_io_read_file(io_of(h), channel, bytes_, static_cast<std::size_t>(count));
  fields_ = bytes_;
}

std::int32_t gio_read_s16(gio_drawing_handle h, ged_io_channel channel) {
  std::int16_t v = 0;
  ged_u_io_read_bytes(io_of(h), channel, &v, 2, 2);
  return v;
}

std::int32_t gio_read_u16(gio_drawing_handle h, ged_io_channel channel) {
  std::uint16_t v = 0;
  ged_u_io_read_bytes(io_of(h), channel, &v, 2, 2);
  return v;
}

std::int32_t gio_read_u8(gio_drawing_handle h, ged_io_channel channel) {
  std::uint8_t v = 0;
  ged_u_io_read_bytes(io_of(h), channel, &v, 1, 1);
  return v;
}

// --- Drawings -----------------------------------------------------------------------------

void gio_read_drawing(gio_drawing_handle h, bool info_only) {
  ged_io_channel channel = gio_db_get_editor(h) == GIO_SYMBOL_EDITOR ? GED_IO_SYMBOL : GED_IO_DRAWING;
  try {
    std::intptr_t version = 0;
    ged_u_io_open_file(io_of(h), channel, GED_IO_READ, &version);
    gio_db_set_file_version(h, static_cast<int>(version));
    bool foreign = version < 2;
    if (version < 0) {
      gio_u_orc_drawing(h, info_only);
    } else if (version <= 1) {
      gio_rdos_drawing(h, info_only);
    } else {
      read_native(h, channel, info_only);
    }
    if (foreign && !info_only && gio_db_get_editor(h) != GIO_SYMBOL_EDITOR) finish_foreign(h);
    gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
    ged_u_io_close_file(io_of(h), channel);
  } catch (const ged_failure&) {
    discard_partial(h, channel);
    throw;
  }
}

void gio_read_symbol_enter(gio_drawing_handle h, gio_record_id symbol, const char* file_name) {
  ged_io_id io = io_of(h);
  std::string kept_name = ged_u_io_get_file_name(io, GED_IO_SYMBOL);
  int kept_version = gio_db_get_file_version(h);
  auto restore = [&] {
    if (ged_u_io_get_mode(io, GED_IO_SYMBOL) != GED_IO_CLOSED) ged_u_io_close_file(io, GED_IO_SYMBOL);
    gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
    gio_db_set_file_version(h, kept_version);
    ged_u_io_set_file_name(io, GED_IO_SYMBOL, kept_name.c_str());
  };
  try {
    ged_u_io_set_file_name(io, GED_IO_SYMBOL, file_name);
    std::intptr_t version = 0;
    ged_u_io_open_file(io, GED_IO_SYMBOL, GED_IO_READ, &version);
    gio_db_set_file_version(h, static_cast<int>(version));
    gio_db_set_sym_mode(h, symbol);
    if (version > 1) {
      gio_read_source_machine(h, GED_IO_SYMBOL);
      gio_read_info_rec(h, GED_IO_SYMBOL, false);
      require_label(h, GED_IO_SYMBOL, GIO_L_GRAPH);
      gio_read_graph(h, GED_IO_SYMBOL, symbol);
      gio_sym_update_line_pinstub_id(h, symbol);
      require_label(h, GED_IO_SYMBOL, GIO_L_SYMTEXTS);
      gio_read_rw_text_records(h, GED_IO_SYMBOL, symbol);
      gio_sym_instantiate_ports(h, symbol);
      gio_sym_instantiate_params(h, symbol);
      require_label(h, GED_IO_SYMBOL, GIO_L_END);
    } else {
      gio_rdos_symbol_enter(h, symbol);
    }
  } catch (const ged_failure&) {
    restore();
    throw;
  }
  restore();
}

void gio_read_source_machine(gio_drawing_handle h, ged_io_channel channel) { gio_read_u8(h, channel); }

void gio_read_info_rec(gio_drawing_handle h, ged_io_channel channel, bool apply) {
  require_label(h, channel, GIO_L_INFO);
  int count = gio_read_u8(h, channel);
  gio_haveto(h, count == 3, GED_ST_FILE_CONTENT, channel);
  int source_type = gio_read_u8(h, channel);
  int source_id = gio_read_u8(h, channel);
  auto letter = static_cast<signed char>(gio_read_u8(h, channel));
  if (!apply) return;
  gio_db_set_source_type(h, source_type);
  gio_db_set_source_id(h, source_id);
  gio_db_set_sheet_name(h, letter);
}

void gio_read_wh_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  require_label(h, channel, GIO_L_SHEET_SIZE);
  std::int32_t width = gio_read_u16(h, channel);
  std::int32_t height = gio_read_u16(h, channel);
  gio_sym_set_size(h, symbol, ged_size{width, height});
}

void gio_read_graph(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  gio_read_wh_record(h, channel, symbol);
  gio_record_id loose = 0;  // a free text that ended a line texts group
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
    int label = type == GIO_HLINE ? GIO_L_HLINE : GIO_L_VLINE;
    while (loose == 0 && next_is(channel, label)) {
      gio_record_id line = read_line_run(h, channel, type, label);
      if (take_label(h, channel, GIO_L_LINETEXTS)) loose = gio_read_line_text_records(h, channel, type, line);
    }
  }
  if (loose != 0 && next_is(channel, GIO_L_PINSTUB)) gio_read_pinstub_record(h, channel, loose);
  while (next_is(channel, GIO_L_DLINE)) gio_read_line_record(h, channel, GIO_DLINE);
  while (next_is(channel, GIO_L_ARC)) gio_read_arc_record(h, channel);
  while (next_is(channel, GIO_L_CIRCLE)) gio_read_circle_record(h, channel);
  while (next_is(channel, GIO_L_TEXT)) {
    gio_record_id t = gio_read_text_record(h, channel, GIO_TEXT, symbol, GIO_SYMBOL, false, 0);
    if (next_is(channel, GIO_L_PINSTUB)) gio_read_pinstub_record(h, channel, t);
  }
}

// --- Records ------------------------------------------------------------------------------

namespace {

// A line record's fields made into a record (0 for a line of one point,
// which is not made).
gio_record_id make_line(gio_drawing_handle h, gio_record_type line_type, gio_point p1, gio_point p2, int flags) {
  if (p1.x == p2.x && p1.y == p2.y) return 0;
  gio_record_id line = gio_rec_take(h, line_type, sizeof(gio_line_rec));
  // The fields as gio_line_set_points, _dots, _style and _width set them,
  // through the pool's storage as the take left it.
  unsigned char* const lines = gio_inst(h).storage[line_type];
  gio_line_base& fields = *reinterpret_cast<gio_line_base*>(lines + static_cast<std::size_t>(line) * sizeof(gio_line_rec));
  if (line_type >= GIO_HLINE && line_type <= GIO_ARC) {
    const bool swap = (line_type == GIO_HLINE && p2.x < p1.x) || (line_type == GIO_VLINE && p2.y < p1.y);
    fields.p1 = swap ? p2 : p1;
    fields.p2 = swap ? p1 : p2;
  }
  fields.dot1 = static_cast<std::uint8_t>(flags & 1);
  fields.dot2 = static_cast<std::uint8_t>((flags >> 1) & 1);
  fields.style = static_cast<std::uint8_t>((flags >> 2) & 7);
  fields.width = static_cast<std::uint8_t>((flags >> 5) & 1);
  if (line_type == GIO_HLINE || line_type == GIO_VLINE || line_type == GIO_DLINE) {
    // What connecting a fresh line without a lookup entry does
    // (gio_rec_link_last; the new line's next is 0 already).
    gio_list_head& list = gio_inst(h).heads[line_type];
    const gio_record_id last = list.first == 0 ? 0 : list.last;
    if (last == 0)
      list.first = line;
    else
      gio_head_set_next(*reinterpret_cast<gio_rec_head*>(lines + static_cast<std::size_t>(last) * sizeof(gio_line_rec)),
                        line);
    list.last = line;
    fields.head.state |= GIO_ST_CONNECTED;
    gio_hint_previous(h, line_type, line, last);
  } else {
    gio_rec_connect(h, line_type, line, false);
  }
  return line;
}

// The fields of a line record after its label: two points and the flags.
constexpr std::size_t kLineRecordBytes = 11;
gio_point point_at(const unsigned char* p) {
  return gio_point{static_cast<std::int16_t>(p[0] | (p[1] << 8)), static_cast<std::int16_t>(p[2] | (p[3] << 8))};
}

// The run of line records of one type at the channel's position (the
// first one's label next), read straight from the channel's buffer while
// it holds them and the byte after them: the run ends at a record followed
// by any other label (a line texts group, say), or where the buffer ends,
// after at least one record.  The last record's id, as
// gio_read_line_record gives it.
gio_record_id read_line_run(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type, int label) {
  std::size_t buffered = 0;
  const unsigned char* const bytes = ged_u_io_peek_buffered(io_of(h), channel, &buffered);
  std::size_t used = 0;
  gio_record_id line = 0;
  while (used + kLineRecordBytes < buffered && bytes[used] == label) {
    const unsigned char* const fields = bytes + used + 1;
    line = make_line(h, line_type, point_at(fields), point_at(fields + 4), fields[8] | (fields[9] << 8));
    used += kLineRecordBytes;
  }
  if (used == 0) return gio_read_line_record(h, channel, line_type);
  ged_u_io_take_buffered(io_of(h), channel, used);
  return line;
}

}  // namespace

gio_record_id gio_read_line_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type) {
  gio_field_reader r(h, channel, kLineRecordBytes);
  r.u8();
  gio_point p1 = r.point();
  gio_point p2 = r.point();
  int flags = r.u16();
  return make_line(h, line_type, p1, p2, flags);
}

gio_record_id gio_read_arc_record(gio_drawing_handle h, ged_io_channel channel) {
  gio_field_reader r(h, channel, 21);
  r.u8();
  gio_point centre = r.point();
  gio_point p1 = r.point();
  gio_point p2 = r.point();
  std::int32_t radius = r.u16();
  std::int32_t start = r.u16();
  std::int32_t sweep = r.s16();
  int flags = r.u16();
  gio_haveto(h, sweep >= -360 && sweep <= 360, GED_ST_FILE_CONTENT, channel);
  if (sweep < 0) sweep += 360;
  gio_record_id arc = gio_rec_create(h, GIO_ARC);
  gio_arc_set_coordinates(h, arc, centre, radius, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(sweep));
  gio_arc_set_points(h, arc, p1, p2);
  if (gio_db_get_file_version(h) >= 3) gio_line_set_dots(h, GIO_ARC, arc, (flags >> 4) & 1, (flags >> 5) & 1);
  gio_rec_connect(h, GIO_ARC, arc, false);
  return arc;
}

gio_record_id gio_read_circle_record(gio_drawing_handle h, ged_io_channel channel) {
  gio_field_reader r(h, channel, 9);
  r.u8();
  gio_point centre = r.point();
  std::int32_t radius = r.u16();
  int flags = r.u16();
  gio_record_id circle = gio_rec_create(h, GIO_CIRCLE);
  gio_circle_set_coordinates(h, circle, centre, radius);
  gio_circle_set_attr_fill(h, circle, (flags >> 4) & 1);
  gio_rec_connect(h, GIO_CIRCLE, circle, false);
  return circle;
}

gio_record_id gio_read_text_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type kind,
                                   gio_record_id parent, gio_record_type parent_type, bool first,
                                   gio_record_id previous, gio_record_type* read_kind) {
  require_label(h, channel, GIO_L_TEXT);
  text_fields f;
  gio_field_reader r(h, channel, 8);
  f.attr = r.u8();
  // A text after the first of a line texts group that is not a node name can
  // only be the free text that follows the group: it keeps its role.
  bool free_after_group = kind == GIO_LINETEXT && !first && f.attr != GIO_ATTR_NODE_NAME;
  if (free_after_group) kind = GIO_TEXT;
  f.font = r.u8();
  f.start = r.point();
  f.flags = r.u16();
  read_text_fields(h, channel, kind, f);
  if (kind == GIO_LINETEXT && parent == 0) {
    kind = GIO_TEXT;
    f.attr = GIO_ATTR_FREE;
  }
  if (read_kind != nullptr) *read_kind = kind;
  gio_record_id t = create_text(h, kind, f);
  if (kind == GIO_SYMTEXT || kind == GIO_PROPTEXT || kind == GIO_LINETEXT) gio_rec_set_parent(h, kind, t, parent_type, parent);
  if (kind == GIO_SYMTEXT && parent_type == GIO_SYMBOL) attach_symbol_text_stub(h, t, parent, f, previous);
  if (kind == GIO_LINETEXT)
    gio_rec_connect_line_text(h, t);
  else
    gio_rec_connect(h, kind, t, false);
  // A long pin name widens the symbol it was read for (a free text: the
  // symbol whose graph is read, never the drawing's own sheet).
  bool for_symbol = (kind == GIO_TEXT && !free_after_group && parent_type == GIO_SYMBOL) || kind == GIO_SYMTEXT;
  if (channel != GED_IO_SYMBOL && f.attr == GIO_ATTR_PIN_NAME && for_symbol) {
    gio_record_id symbol = parent;
    ged_size size = gio_text_get_size(h, kind, t);
    if (size.width > 80 && symbol != 0 && symbol != gio_sym_get_drawing_id(h))
      gio_read_resize_pin(h, symbol, f.start, size);
  }
  return t;
}

void gio_read_pinstub_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id text) {
  require_label(h, channel, GIO_L_PINSTUB);
  gio_point at = gio_field_reader(h, channel, 4).point();
  gio_text_create_pinstub(h, GIO_TEXT, text, at, false);
}

bool gio_read_string_record(gio_drawing_handle h, ged_io_channel channel, char* target, bool required) {
  // The usual case: the whole record (label, length, characters and the
  // terminator) and the byte after it in the read buffer, taken in one step
  // as reading it field by field takes it.
  const int label = ged_u_io_get_label(channel);
  if (label == GIO_L_STRING || label == GIO_L_SHORT_STRING) {
    std::size_t buffered = 0;
    const unsigned char* const bytes = ged_u_io_peek_buffered(io_of(h), channel, &buffered);
    const std::size_t head = label == GIO_L_STRING ? 3 : 2;
    if (buffered > head) {
      const std::size_t n = label == GIO_L_STRING ? (bytes[1] | (bytes[2] << 8)) : bytes[1];
      if (n <= static_cast<std::size_t>(GIO_TEXT_MAX) && head + n + 1 < buffered) {
        std::memcpy(target, bytes + head, n);
        target[n] = '\0';
        ged_u_io_take_buffered(io_of(h), channel, head + n + 1);
        return true;
      }
    }
  }
  std::int32_t length = 0;
  if (take_label(h, channel, GIO_L_STRING)) {
    length = gio_read_u16(h, channel);
  } else if (take_label(h, channel, GIO_L_SHORT_STRING)) {
    length = gio_read_u8(h, channel);
  } else {
    gio_haveto(h, !required, GED_ST_FILE_CONTENT, channel);
    target[0] = '\0';
    return false;
  }
  gio_haveto(h, length <= GIO_TEXT_MAX, GED_ST_FILE_CONTENT, channel);
  ged_u_io_read_file(io_of(h), channel, target, static_cast<std::size_t>(length));
  unsigned char terminator = 0;
  ged_u_io_read_file(io_of(h), channel, &terminator, 1);
  target[length] = '\0';
  return true;
}

void gio_read_symbol_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  require_label(h, channel, GIO_L_SYMBOL);
  gio_field_reader r(h, channel, 5);
  gio_sym_set_loc(h, symbol, r.point());
  int orientation = r.u8();
  gio_haveto(h, orientation <= 7, GED_ST_FILE_CONTENT, channel);
  gio_sym_set_orientation(h, symbol, orientation);
}

namespace {

// A line text record of a line's group read straight from the channel's
// buffer while it holds the whole record and the byte after it: a node name
// (or the group's first text) of a font without description, its string
// not blank and followed by no alternate text.  It is made, given its line
// and linked last in the line's texts as gio_read_text_record makes and
// links it.  False, with nothing read, for any other record: the general
// way reads it.
bool read_plain_line_text(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type,
                          gio_record_id line, bool first) {
  std::size_t buffered = 0;
  const unsigned char* const bytes = ged_u_io_peek_buffered(io_of(h), channel, &buffered);
  // Label, attribute, font, start point, flags, and the string's label and
  // length.
  constexpr std::size_t kFixed = 9;
  if (bytes == nullptr || buffered <= kFixed + 3 || bytes[0] != GIO_L_TEXT) return false;
  const int attr = bytes[1];
  const int font = bytes[2];
  if (font >= 4 || (!first && attr != GIO_ATTR_NODE_NAME)) return false;
  const int label = bytes[kFixed];
  if (label != GIO_L_STRING && label != GIO_L_SHORT_STRING) return false;
  const std::size_t head = label == GIO_L_STRING ? 3 : 2;
  const std::size_t n =
      label == GIO_L_STRING ? (bytes[kFixed + 1] | (bytes[kFixed + 2] << 8)) : bytes[kFixed + 1];
  const std::size_t used = kFixed + head + n + 1;
  if (n > static_cast<std::size_t>(GIO_TEXT_MAX) || used >= buffered) return false;
  if (bytes[used] == GIO_L_STRING || bytes[used] == GIO_L_SHORT_STRING) return false;
  const char* const chars = reinterpret_cast<const char*>(bytes + kFixed + head);
  // The text ends at its first terminator, as copying it out ends it.
  const auto length = static_cast<std::uint16_t>(strnlen(chars, n));
  bool blank_text = true;
  for (std::size_t i = 0; blank_text && i < length; ++i)
    blank_text = std::isspace(static_cast<unsigned char>(chars[i])) != 0;
  if (blank_text) return false;
  const gio_record_id t =
      gio_text_make_line_text(h, attr, font, point_at(bytes + 3), bytes[7] | (bytes[8] << 8), chars, length);
  gio_linetext_rec& text = gio_rec<gio_linetext_rec>(h, GIO_LINETEXT, t);
  text.parent = line;
  text.parent_type = static_cast<std::uint8_t>(line_type);
  gio_rec_connect_line_text(h, t);
  ged_u_io_take_buffered(io_of(h), channel, used);
  return true;
}

}  // namespace

gio_record_id gio_read_line_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type,
                                         gio_record_id line) {
  bool first = true;
  while (next_is(channel, GIO_L_TEXT)) {
    if (line != 0 && read_plain_line_text(h, channel, line_type, line, first)) {
      first = false;
      continue;
    }
    gio_record_type kind = GIO_LINETEXT;
    gio_record_id t = gio_read_text_record(h, channel, GIO_LINETEXT, line, line_type, first, 0, &kind);
    first = false;
    if (kind == GIO_TEXT && line != 0) return t;
    if (kind == GIO_TEXT && next_is(channel, GIO_L_PINSTUB)) gio_read_pinstub_record(h, channel, t);
  }
  return 0;
}

void gio_read_rw_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  gio_record_id previous = 0;
  while (next_is(channel, GIO_L_TEXT))
    previous = gio_read_text_record(h, channel, GIO_SYMTEXT, symbol, GIO_SYMBOL, false, previous);
}

void gio_read_property_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol) {
  gio_record_id previous = 0;
  while (next_is(channel, GIO_L_TEXT))
    previous = gio_read_text_record(h, channel, GIO_PROPTEXT, symbol, GIO_SYMBOL, false, previous);
}

namespace {

// The symbol record after its label: the location and the orientation.
constexpr std::size_t kSymbolRecordBytes = 6;

// Further instances of a symbol group that carry no texts of their own
// (neither label of a text group follows their record) and whose body has
// no port texts to instantiate, read straight from the channel's buffer
// while it holds them and the byte after them: each is made, linked and
// placed as the general way (gio_read_symbol's loop) makes it.  That way
// makes each instance current in turn; an instance without texts leaves
// its body's lists and its own empty text lists as they were, so that
// only the last one is made current, and the lists end as they would.
// How many instances were read (0: the next one takes the general way).
int read_plain_instances(gio_drawing_handle h, ged_io_channel channel, gio_record_id first) {
  std::size_t buffered = 0;
  const unsigned char* const bytes = ged_u_io_peek_buffered(io_of(h), channel, &buffered);
  if (bytes == nullptr) return 0;
  const gio_record_id body = gio_sym_get_graph_rec_id(h, first);
  for (gio_record_id t = gio_body_list_first(h, body, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    if (gio_is_port_attr(gio_text_get_attr_type(h, GIO_TEXT, t))) return 0;
  std::size_t used = 0;
  int count = 0;
  gio_record_id last = 0;
  while (used + kSymbolRecordBytes < buffered && bytes[used] == GIO_L_SYMBOL) {
    const unsigned char* const fields = bytes + used + 1;
    const int after = bytes[used + kSymbolRecordBytes];
    if (fields[4] > 7 || after == GIO_L_SYMTEXTS || after == GIO_L_PROPTEXTS) break;
    const gio_record_id another = gio_rec_take(h, GIO_SYMBOL, sizeof(gio_symbol_rec));
    gio_sym_set_graph_rec_id(h, another, body);
    gio_rec_link_last(h, GIO_SYMBOL, another);
    gio_symbol_rec& record = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, another);
    record.head.state |= GIO_ST_CONNECTED;
    record.loc = point_at(fields);
    record.orientation = fields[4];
    last = another;
    used += kSymbolRecordBytes;
    ++count;
  }
  if (count == 0) return 0;
  ged_u_io_take_buffered(io_of(h), channel, used);
  gio_db_set_sym_mode(h, last);
  return count;
}

}  // namespace

void gio_read_symbol(gio_drawing_handle h, ged_io_channel channel) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  require_label(h, channel, GIO_L_GRAPH);
  gio_read_graph(h, channel, symbol);
  gio_sym_update_line_pinstub_id(h, symbol);
  if (channel == GED_IO_CLIPBOARD) share_known_body(h, symbol);
  connect_instance(h, channel, symbol);
  read_instance(h, channel, symbol);
  while (next_is(channel, GIO_L_SYMBOL)) {
    if (read_plain_instances(h, channel, symbol)) continue;
    gio_record_id another = gio_rec_take(h, GIO_SYMBOL, sizeof(gio_symbol_rec));
    gio_sym_set_graph_rec_id(h, another, gio_sym_get_graph_rec_id(h, symbol));
    connect_instance(h, channel, another);
    gio_db_set_sym_mode(h, another);
    read_instance(h, channel, another);
  }
}

void gio_read_resize_pin(gio_drawing_handle h, gio_record_id symbol, gio_point start, ged_size size) {
  std::int32_t e = gio_floor8(size.width - 80 + 4);
  if (e % 32 != 0) e = (e / 32 + 1) * 32;
  bool left = start.x < 8;
  gio_sym_set_ext(h, symbol, left ? e : 0, left ? 0 : e);
  std::int32_t half = gio_floor8(e / 2);
  gio_point at = gio_sym_get_loc(h, symbol);
  int s = left ? 1 : -1;
  switch (gio_sym_get_orientation(h, symbol)) {
    case 0:
    case 4: break;
    case 1:
    case 7: at = {at.x + s * half, at.y - s * half}; break;
    case 2:
    case 5: at.x += s * e; break;
    case 3:
    case 6: at = {at.x + s * half, at.y + s * half}; break;
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_read_resize_pin: orientation above 7");
  }
  gio_sym_set_loc(h, symbol, at);
}
