// The 32-bit OrCAD schematic variant (file version -1): tag headers of two
// 32-bit words, bodies padded to multiples of 4, sheet pins in an array with
// a string area, part names inside the part bodies, and their writers.

#include "giow/gio_orc_internal.h"

namespace {

constexpr int kTitleBlock32 = 1320;
constexpr int kPartNameStrings = 12;  // the part body's strings; the last is the name

// Indexed by kind, with the file's code as the value; -1 marks a kind that has no code. Code 2 is
// absent, so a tag with it reads as GIO_ORC_OTHER, while code 31 is found at index 13.
constexpr int kCode32[14] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 31};

int kind_of_code(std::uint32_t code) {
  // The sign test keeps the -1 entry out of the match: cast to unsigned it is 0xFFFFFFFF, which a
  // tag could hold as its code.
  for (int kind = 0; kind < 14; ++kind)
    if (kCode32[kind] >= 0 && static_cast<std::uint32_t>(kCode32[kind]) == code) return kind;
  return GIO_ORC_OTHER;
}

// Sheet pin types: 0 input, 1 bidirectional, 2 output, 8 none.
int sheet_pin_attr(gio_orc_reader& r, std::uint32_t type) {
  // Must come before the lookup, because kAttr has three entries. Type 8 gives 0, which
  // gio_32orc_sheet_graph takes as a pin not to add.
  r.check(type <= 2 || type == 8);
  static constexpr int kAttr[3] = {GIO_ATTR_INPUT, GIO_ATTR_BIDIR, GIO_ATTR_OUTPUT};
  return type == 8 ? 0 : kAttr[type];
}

// Direction codes written: input 0, output 2, bidirectional 1.
int direction_code(int direction) {
  static constexpr int kCode[3] = {0, 2, 1};
  return kCode[direction];
}

int attr_code(int attr) { return attr == GIO_ATTR_INPUT ? 0 : attr == GIO_ATTR_OUTPUT ? 2 : 1; }

// Writes a tag whose body is built: header, body, padding.
std::int32_t put_tag(gio_drawing_handle h, int kind, const gio_orc_bytes& body) {
  // Both helpers get the unpadded length and round it alike: for a body of 41 bytes the header
  // says 44 and three zero bytes follow the body.
  std::int32_t length = static_cast<std::int32_t>(body.size());
  std::int32_t n = gio_32orc_write_tag(h, kind, length);
  n += gio_orc_put(h, GED_IO_DRAWING, body);
  return n + gio_32orc_write_filler(h, GED_IO_DRAWING, length);
}

}  // namespace

// --- Reading ----------------------------------------------------------------------------------

gio_orc_raw_tag gio_32orc_read_tag(gio_orc_reader& r) {
  std::uint32_t code = r.u32();
  std::uint32_t length = r.u32();
  // The length is unsigned, so one with its top bit set fails here as too large and can't turn
  // negative. The position returned is the first byte of the body.
  r.check(length <= static_cast<std::uint32_t>(GIO_ORC_MAX_TAG));
  return {kind_of_code(code), r.pos(), length};
}

// Works on its own copy of the reader, so the caller's position stays. A sheet body has 20 fixed
// bytes, with the pin array's length at 12; the array follows, then the strings, file name first.
void gio_32orc_sheet_name(gio_orc_reader r, std::string* name) {
  r.skip(12);
  std::uint32_t array_length = r.u32();
  r.seek(20 + static_cast<std::uint64_t>(array_length));
  *name = r.string();
}

void gio_32orc_sheet_graph(gio_drawing_handle h, ged_size size, gio_orc_reader& rest) {
  rest.u32();
  std::uint32_t array_length = rest.u32();
  std::uint32_t count = rest.u32();
  // Multiplied in 64 bits, since a count of 0x40000000 times 12 would wrap to 0 in 32 bits and
  // pass.
  rest.check(static_cast<std::uint64_t>(count) * 12 <= array_length);
  std::uint64_t strings = 20 + static_cast<std::uint64_t>(array_length);
  gio_orc_reader area = rest;
  area.seek(strings);
  std::string file = area.string();
  gio_u_orc_set_sheet_name(h, size, file.c_str());
  for (std::uint32_t i = 0; i < count; ++i) {
    // Sought afresh for each pin because the reads below take 9 of the entry's 12 bytes. The
    // second reader, area, fetches the names, whose offsets count from the start of the strings.
    rest.seek(20 + 12 * static_cast<std::uint64_t>(i));
    gio_point p = gio_u_orc_get_point(rest);
    std::uint32_t name_offset = rest.u32();
    int attr = sheet_pin_attr(rest, rest.u8());
    area.seek(strings + name_offset);
    std::string name = area.string();
    if (attr != 0) gio_u_orc_add_sheet_pin(h, size, p, attr, name.c_str());
  }
}

void gio_32orc_read_port_data(gio_orc_reader& rest, gio_orc_port_data* port) {
  std::uint32_t direction = rest.u8();
  std::uint32_t shape = rest.u8();
  std::int32_t length = static_cast<std::int32_t>(rest.u16());
  port->name = rest.string();
  rest.check(direction <= 2 || direction == 8);
  static constexpr int kKind[3] = {GIO_ORC_PORT_INPUT, GIO_ORC_PORT_BIDIR, GIO_ORC_PORT_OUTPUT};
  port->kind = direction == 8 ? GIO_ORC_PORT_NONE : kKind[direction];
  // The shape's extra is added after the conversion, so it is in drawing units: 32 for shape 3, 16
  // for shapes 1 and 2, nothing for others.
  port->length = gio_orc_to_db(length) + (shape == 3 ? 32 : (shape == 1 || shape == 2) ? 16 : 0);
  port->orientation = (port->kind == GIO_ORC_PORT_INPUT && shape == 1) || (port->kind == GIO_ORC_PORT_OUTPUT && shape == 2) ? 5 : 0;
}

// Expects rest just after the location. Bits 0 and 1 of the placement byte are the rotation and
// bit 2 the mirroring, so 6 is rotation 2, mirrored; the other bits are ignored.
int gio_32orc_part_orientation(gio_orc_reader& rest) {
  rest.skip(4);
  std::uint32_t placement = rest.u8();
  return gio_orc_orientation(static_cast<int>(placement & 3), (placement & 4) != 0);
}

void gio_32orc_part_name(gio_orc_reader r, std::string* name) {
  // The fixed part as gio_32orc_write_part lays it out: location 4, a word 4, placement and zeros
  // 4, three words 12, a 16-bit value 2 and 44 zeros make 70.
  r.seek(70);
  for (int i = 1; i < kPartNameStrings; ++i) r.string();
  *name = r.string();
}

// --- Writing ----------------------------------------------------------------------------------

std::int32_t gio_32orc_write_sch_info(gio_drawing_handle h) {
  gio_orc_bytes b;
  b.u32(0).u32(0).zeros(36).u16(1).u16(0);
  return gio_orc_put(h, GED_IO_DRAWING, b);
}

// The outer remainder turns 4 into 0 for lengths that are already multiples: 5 gives 3, 8 gives 0.
std::int32_t gio_32orc_filler(std::int32_t n) { return (4 - n % 4) % 4; }

std::int32_t gio_32orc_write_filler(gio_drawing_handle h, ged_io_channel channel, std::int32_t n) {
  gio_orc_bytes b;
  b.zeros(static_cast<std::size_t>(gio_32orc_filler(n)));
  return gio_orc_put(h, channel, b);
}

std::int32_t gio_32orc_write_tag(gio_drawing_handle h, int kind, std::int32_t length) {
  // Keeps the table index in range and the -1 entry from being written as a code.
  gio_must(h, kind >= 0 && kind <= GIO_ORC_END && kind != GIO_ORC_OTHER, GED_ST_INTERNAL_DB, "gio_32orc_write_tag: kind");
  std::int32_t rounded = length + gio_32orc_filler(length);
  gio_orc_need_range(h, GED_IO_DRAWING, rounded, 0, GIO_ORC_MAX_TAG);
  gio_orc_bytes b;
  b.u32(static_cast<std::uint32_t>(kCode32[kind])).u32(static_cast<std::uint32_t>(rounded));
  return gio_orc_put(h, GED_IO_DRAWING, b);
}

std::int32_t gio_32orc_write_title_block(gio_drawing_handle h) {
  gio_orc_bytes b;
  b.zeros(kTitleBlock32);
  b.put_u16_at(1314, 4);  // the template's 4, written byte-reversed with the whole block
  return put_tag(h, GIO_ORC_TITLE, b);
}

std::int32_t gio_32orc_write_port(gio_drawing_handle h, gio_point location, std::int32_t length, int direction,
                                  int shape, const char* name) {
  gio_must(h, direction >= 0 && direction <= 2, GED_ST_INTERNAL_DB, "gio_32orc_write_port: direction");
  std::int32_t units = gio_orc_to_file(length);
  gio_orc_need_range(h, GED_IO_DRAWING, units, 0, 65535);
  gio_orc_bytes b;
  gio_w_orc_point_bytes(h, b, location);
  b.u8(static_cast<std::uint32_t>(direction_code(direction))).u8(static_cast<std::uint32_t>(shape));
  b.u16(static_cast<std::uint32_t>(units)).string(name);
  return put_tag(h, GIO_ORC_PORT, b);
}

std::int32_t gio_32orc_write_part(gio_drawing_handle h, gio_point location, bool mirrored, int rotation, int flag,
                                  int value4, std::uint32_t value32, const char* reference, const char* name) {
  gio_must(h, rotation >= 0 && rotation <= 3, GED_ST_INTERNAL_DB, "gio_32orc_write_part: rotation");
  gio_orc_bytes b;
  gio_w_orc_point_bytes(h, b, location);
  // The bits gio_32orc_part_orientation reads back, plus 32 for the flag: rotation 3, mirrored and
  // flagged, gives 39.
  b.u32(0).u8(static_cast<std::uint32_t>(rotation | (mirrored ? 4 : 0) | (flag != 0 ? 32 : 0))).zeros(3);
  b.u32(0).u32(5).u32(value32).u16(static_cast<std::uint32_t>(value4)).zeros(44);
  b.string(reference).string(name);
  // Reference, name, these nine and the upper-case name make kPartNameStrings, so the reader finds
  // the last one as the name.
  for (int i = 0; i < 9; ++i) b.string("");
  b.string(gio_orc_upper(name));
  return put_tag(h, GIO_ORC_PART, b);
}

std::int32_t gio_32orc_sheet_tag_size(gio_drawing_handle h, const char* file_name, const char* second_name,
                                      int* pin_count) {
  std::vector<gio_orc_sheet_pin> pins = gio_orc_sheet_pins(h, true);
  // The 30 are the 20 fixed bytes, two string terminators and two zero words; the 13 are a 12-byte
  // entry and the name's terminator. The result isn't rounded, as gio_32orc_write_tag does that.
  std::int32_t size = static_cast<std::int32_t>(gio_orc_cut(file_name).size() + gio_orc_cut(second_name).size()) + 30;
  for (const gio_orc_sheet_pin& p : pins) size += static_cast<std::int32_t>(p.name.size()) + 13;
  *pin_count = static_cast<int>(pins.size());
  return size;
}

std::int32_t gio_32orc_write_sheet(gio_drawing_handle h, const char* file_name, const char* second_name,
                                   int pin_count) {
  std::vector<gio_orc_sheet_pin> pins = gio_orc_sheet_pins(h, true);
  gio_orc_bytes b;
  // Begins at byte 12 of the body, so the caller has written what precedes it. pin_count must be
  // the one from gio_32orc_sheet_tag_size, with the sheet's pins unchanged since, because the pins
  // are collected again here.
  b.u32(static_cast<std::uint32_t>(12 * pin_count)).u32(static_cast<std::uint32_t>(pin_count));
  // The pin names start after the two strings and two zero words. With names of 5 and 0 characters
  // the first offset is 15, and after a pin called CLK the next is 19.
  std::uint32_t offset = static_cast<std::uint32_t>(gio_orc_cut(file_name).size() + gio_orc_cut(second_name).size()) + 10;
  for (const gio_orc_sheet_pin& p : pins) {
    gio_w_orc_point_bytes(h, b, p.point);
    b.u32(offset).u8(static_cast<std::uint32_t>(attr_code(p.attr))).zeros(3);
    offset += static_cast<std::uint32_t>(p.name.size()) + 1;
  }
  b.string(file_name).string(second_name).u32(0).u32(0);
  for (const gio_orc_sheet_pin& p : pins) b.string(p.name);
  return gio_orc_put(h, GED_IO_DRAWING, b);
}
