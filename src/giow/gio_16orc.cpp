// The 16-bit OrCAD schematic variant (file version -2): tag headers of one
// code byte and a 16-bit length, the bodies of sheets, ports and parts, and
// their writers.  The byte tables shared with the 32-bit variant (the
// orientation codes, the sheet pins of a symbol body) live here too.

#include "giow/gio_orc_internal.h"

namespace {

// Converts sheets, ports and parts between the drawing database and tagged file records. Readers
// work on a body whose tag has already been read. Port and part writers build the body in memory
// first, because the tag in front carries its length, and return the sum of both writes. Sheets
// differ: gio_16orc_sheet_tag_size works out the length beforehand and gio_16orc_write_sheet
// writes only the body, so the two must stay in step.
constexpr int kTitleBlock16 = 336;

// Tag code of each kind (kind 12 has none).
constexpr int kCode16[14] = {0, 1, 2, 3, 4, 9, 7, 11, 6, 10, 8, 5, -1, 15};

// Searches kCode16 backwards: code 9 gives kind 5. Codes 12, 13 and 14 are not in the table and
// give GIO_ORC_OTHER.
int kind_of_code(int code) {
  for (int kind = 0; kind < 14; ++kind)
    if (kCode16[kind] == code) return kind;
  return GIO_ORC_OTHER;
}

// The type must be 0 to 3, since it indexes the table directly; gio_16orc_sheet_graph checks it
// first.
int sheet_pin_attr(int type) {
  static constexpr int kAttr[4] = {0, GIO_ATTR_OUTPUT, GIO_ATTR_INPUT, GIO_ATTR_BIDIR};
  return kAttr[type];
}

// Direction codes written: input 2, output 1, bidirectional 3.
int direction_code(int attr_or_direction, bool from_attr) {
  // Both inputs are brought to 0 input, 1 output, 2 bidirectional before the lookup. An attribute
  // that is neither input nor output counts as bidirectional.
  int d = from_attr ? (attr_or_direction == GIO_ATTR_INPUT ? 0 : attr_or_direction == GIO_ATTR_OUTPUT ? 1 : 2)
                    : attr_or_direction;
  static constexpr int kCode[3] = {2, 1, 3};
  return kCode[d];
}

}  // namespace

// --- Shared by both variants ----------------------------------------------------------------

int gio_orc_orientation(int rotation, bool mirrored) {
  // Mirrored placements use codes 4 to 7 in an order of their own. Rotation 1 mirrored is 6, and
  // gio_orc_rotation turns 6 back into 1 and mirrored, so the two tables must remain inverses.
  static constexpr int kMirrored[4] = {5, 6, 4, 7};
  return mirrored ? kMirrored[rotation & 3] : (rotation & 3);
}

void gio_orc_rotation(int orientation, int* rotation, bool* mirrored) {
  static constexpr int kRotation[8] = {0, 1, 2, 3, 2, 0, 1, 3};
  *rotation = kRotation[orientation & 7];
  *mirrored = orientation >= 4;
}

std::vector<gio_orc_sheet_pin> gio_orc_sheet_pins(gio_drawing_handle h, bool stub_y) {
  std::vector<gio_orc_sheet_pin> pins;
  for (gio_record_id stub = gio_rec_first(h, GIO_PINSTUB); stub != 0; stub = gio_rec_next(h, GIO_PINSTUB, stub)) {
    gio_record_id text = gio_pinstub_get_text_rec_id(h, stub);
    int attr = gio_text_get_attr_type(h, GIO_TEXT, text);
    // Each direction has two attribute numbers. Any other leaves kind at 0, which the next check
    // rejects.
    int kind = attr == 2 || attr == 46 ? GIO_ATTR_INPUT
             : attr == 3 || attr == 47 ? GIO_ATTR_OUTPUT
             : attr == 4 || attr == 48 ? GIO_ATTR_BIDIR
                                       : 0;
    gio_must(h, kind != 0, GED_ST_INTERNAL_DB, "gio_orc_sheet_pins: pin attribute type");
    // Cut before it is measured, so that the position here and the tag size count the shortened
    // name.
    std::string name(gio_orc_cut(gio_u_orc_get_long_pinstub_text(h, text)));
    gio_point at = gio_text_get_start_point(h, GIO_TEXT, text);
    gio_point loc = gio_pinstub_get_loc(h, stub);
    // A stub away from x = 0 gets an x computed from its name length: five characters give 40 / 10
    // + 1 = 5, hence -80.
    if (loc.x != 0) at.x = -16 * ((8 * static_cast<std::int32_t>(name.size())) / 10 + 1);
    if (stub_y) at.y = loc.y;
    pins.push_back({at, kind, std::move(name)});
  }
  return pins;
}

// --- Reading ----------------------------------------------------------------------------------

gio_orc_raw_tag gio_16orc_read_tag(gio_orc_reader& r) {
  // Only the low four bits hold the code; the upper four are ignored.
  int code = static_cast<int>(r.u8() & 15);
  std::uint32_t length = r.u16();
  return {kind_of_code(code), r.pos(), length};
}

// Takes the reader by value, so looking up the name does not move the caller's position.
void gio_16orc_sheet_name(gio_orc_reader r, std::string* name) {
  r.skip(12);
  r.u8();
  *name = r.string();
}

void gio_16orc_sheet_graph(gio_drawing_handle h, ged_size size, gio_orc_reader& rest) {
  rest.u32();
  std::uint32_t count = rest.u8();
  std::string file = rest.string();
  gio_u_orc_set_sheet_name(h, size, file.c_str());
  // The second name is not used, but it has to be read to reach the pins.
  rest.string();
  for (std::uint32_t i = 0; i < count; ++i) {
    gio_point p = gio_u_orc_get_point(rest);
    std::uint32_t type = rest.u8();
    std::string name = rest.string();
    // Must come before sheet_pin_attr, which uses the type as an index.
    rest.check(type <= 3);
    p.y = gio_floor8(p.y + 8);
    // A pin of type 0 has no direction and is not added, though its bytes have been consumed.
    if (type != 0) gio_u_orc_add_sheet_pin(h, size, p, sheet_pin_attr(static_cast<int>(type)), name.c_str());
  }
}

void gio_16orc_read_port_data(gio_orc_reader& rest, gio_orc_port_data* port) {
  std::int32_t length = static_cast<std::int32_t>(rest.u8());
  std::uint32_t flags = rest.u8();
  port->name = rest.string();
  // Bits 6 and 7 hold the direction, bits 4 and 5 the shape. The byte 0x90 is direction 2, input,
  // with shape 1, which gives orientation 5 below.
  int direction = static_cast<int>((flags >> 6) & 3);
  int shape = static_cast<int>((flags >> 4) & 3);
  static constexpr int kKind[4] = {GIO_ORC_PORT_NONE, GIO_ORC_PORT_OUTPUT, GIO_ORC_PORT_INPUT, GIO_ORC_PORT_BIDIR};
  port->kind = kKind[direction];
  port->length = gio_orc_to_db(length) + (shape == 3 ? 32 : shape != 0 ? 16 : 0);
  port->orientation = (port->kind == GIO_ORC_PORT_INPUT && shape == 1) || (port->kind == GIO_ORC_PORT_OUTPUT && shape == 2) ? 5 : 0;
}

int gio_16orc_part_orientation(gio_orc_reader& rest) {
  rest.skip(8);
  std::uint32_t placement = rest.u8();
  // Bits 5 and 6 are the rotation and bit 7 the mirroring, as gio_16orc_write_part packs them.
  // 0xA0 is rotation 1 mirrored, orientation 6.
  return gio_orc_orientation(static_cast<int>((placement >> 5) & 3), (placement & 0x80) != 0);
}

// --- Writing ----------------------------------------------------------------------------------

std::int32_t gio_16orc_write_sch_info(gio_drawing_handle h) {
  gio_orc_bytes b;
  b.u32(0).u32(0).zeros(4).u16(1);
  return gio_orc_put(h, GED_IO_DRAWING, b);
}

std::int32_t gio_16orc_write_tag(gio_drawing_handle h, int kind, std::int32_t length) {
  // Runs before the table lookup, since GIO_ORC_OTHER has no code that could be written.
  gio_must(h, kind >= 0 && kind <= GIO_ORC_END && kind != GIO_ORC_OTHER, GED_ST_INTERNAL_DB, "gio_16orc_write_tag: kind");
  // The length field has 16 bits: 65535 still fits, 65536 does not. It covers the body without the
  // tag.
  gio_orc_need_range(h, GED_IO_DRAWING, length, 0, 65535);
  gio_orc_bytes b;
  b.u8(static_cast<std::uint32_t>(kCode16[kind])).u16(static_cast<std::uint32_t>(length));
  return gio_orc_put(h, GED_IO_DRAWING, b);
}

std::int32_t gio_16orc_write_title_block(gio_drawing_handle h) {
  std::int32_t n = gio_16orc_write_tag(h, GIO_ORC_TITLE, kTitleBlock16);
  gio_orc_bytes b;
  b.zeros(kTitleBlock16);
  b.put_u16_at(330, 0x0400);  // the template's 4, written byte-reversed with the whole block
  return n + gio_orc_put(h, GED_IO_DRAWING, b);
}

std::int32_t gio_16orc_write_port(gio_drawing_handle h, gio_point location, std::int32_t length, int direction,
                                  int shape, const char* name) {
  gio_must(h, shape >= 1 && shape <= 3 && direction >= 0 && direction <= 2, GED_ST_INTERNAL_DB,
           "gio_16orc_write_port: shape or direction");
  std::string_view text = gio_orc_cut(name);
  std::int32_t units = gio_orc_to_file(length);
  // The length is stored in a single byte, so the limit applies after conversion to file units.
  gio_orc_need_range(h, GED_IO_DRAWING, units, 0, 255);
  gio_orc_bytes b;
  gio_w_orc_point_bytes(h, b, location);
  b.u8(static_cast<std::uint32_t>(units));
  b.u8(static_cast<std::uint32_t>((shape << 4) | (direction_code(direction, false) << 6)));
  b.string(text);
  std::int32_t n = gio_16orc_write_tag(h, GIO_ORC_PORT, static_cast<std::int32_t>(b.size()));
  return n + gio_orc_put(h, GED_IO_DRAWING, b);
}

std::int32_t gio_16orc_write_part(gio_drawing_handle h, gio_point location, bool mirrored, int rotation, int flag,
                                  int value4, std::uint32_t value32, const char* reference, const char* name) {
  gio_must(h, rotation >= 0 && rotation <= 3, GED_ST_INTERNAL_DB, "gio_16orc_write_part: rotation");
  gio_orc_bytes b;
  gio_w_orc_point_bytes(h, b, location);
  b.u32(0).u32(0);
  // Value 3, rotation 1 and mirrored give 3 + 32 + 128 = 163. Masking value4 keeps it out of the
  // rotation bits.
  b.u8(static_cast<std::uint32_t>((value4 & 15) | rotation * 32 | (mirrored ? 128 : 0)));
  b.u8(flag != 0 ? 128 : 0).zeros(2).u32(0).u32(0).u32(value32);
  b.string(reference).string(name);
  std::int32_t n = gio_16orc_write_tag(h, GIO_ORC_PART, static_cast<std::int32_t>(b.size()));
  return n + gio_orc_put(h, GED_IO_DRAWING, b);
}

std::int32_t gio_16orc_sheet_tag_size(gio_drawing_handle h, const char* file_name, const char* second_name,
                                      int* pin_count) {
  std::vector<gio_orc_sheet_pin> pins = gio_orc_sheet_pins(h, false);
  // Names of 8 and 5 characters with pins named by 3 and 4 give 13 + 15 + 9 + 10 = 47. A change to
  // the body layout in gio_16orc_write_sheet has to be matched here.
  std::int32_t size = static_cast<std::int32_t>(gio_orc_cut(file_name).size() + gio_orc_cut(second_name).size()) + 15;
  for (const gio_orc_sheet_pin& p : pins) size += static_cast<std::int32_t>(p.name.size()) + 6;
  *pin_count = static_cast<int>(pins.size());
  return size;
}

std::int32_t gio_16orc_write_sheet(gio_drawing_handle h, const char* file_name, const char* second_name,
                                   int pin_count) {
  // The count is one byte and must be the one gio_16orc_sheet_tag_size returned for this drawing:
  // the loop writes every pin found, whatever number is passed.
  gio_orc_need_range(h, GED_IO_DRAWING, pin_count, 0, 255);
  gio_orc_bytes b;
  b.u8(static_cast<std::uint32_t>(pin_count)).string(file_name).string(second_name);
  for (const gio_orc_sheet_pin& p : gio_orc_sheet_pins(h, false)) {
    gio_w_orc_point_bytes(h, b, p.point);
    b.u8(static_cast<std::uint32_t>(direction_code(p.attr, true))).string(p.name);
  }
  return gio_orc_put(h, GED_IO_DRAWING, b);
}
