// The older format's symbol graphics: a compact instruction stream of
// strokes, rectangles, circles, arcs, characters and predrawn logic elements
// turned into lines, arcs, circles and texts of the symbol's body.  Every y
// is flipped against the body's height; version 0 counts in units of 8.

#include <cstring>
#include <span>

#include "giow/gio_internal.h"

namespace {

// Reading a symbol's record takes the header first, then loads the whole stream into temporary
// memory and runs a decoder over it. The decoder fetches an opcode, an optional flags byte and the
// operands in stream order, and one cursor is shared by these reads, so a handler that consumes
// too much or too little misaligns what follows. Shapes leave through the gio_rdos_enter_* calls
// on the drawing handle. Predrawn elements go through a table of offsets instead of carrying
// strokes in the stream. The body height must be stored before decoding starts, because the y flip
// depends on it.
constexpr int kEnd = 18;

struct segment {
  int x1, y1, x2, y2;
};
// The arc starts at an octant index and spans count steps of 45 degrees. For example {16, -12, 12,
// 0, 4} starts at 270 and covers 180 degrees, joining the two horizontals of kH0 that end at (16,
// 0) and (16, -24).
struct arc_stroke {
  int cx, cy, r, octant, count;
};
struct circle_stroke {
  int cx, cy, r;
};

// One drawing of the element graphics table, relative to the element point.
struct element_row {
  // The spans only refer to the constexpr arrays below, which live as long as the program. An
  // empty span draws nothing.
  std::span<const segment> vertical;
  std::span<const segment> horizontal;
  std::span<const segment> diagonal;
  std::span<const arc_stroke> arcs;
  std::span<const circle_stroke> circles;
};

// The offsets are added to an element point that is already flipped, so they are in the body's
// final orientation and must not be flipped again.
constexpr segment kV0[] = {{0, 0, 0, -24}};
constexpr segment kH0[] = {{0, 0, 16, 0}, {0, -24, 16, -24}};
constexpr arc_stroke kA0[] = {{16, -12, 12, 0, 4}};
constexpr segment kV1[] = {{28, 0, 28, -24}};
constexpr segment kH1[] = {{12, 0, 28, 0}, {12, -24, 28, -24}};
constexpr arc_stroke kA1[] = {{12, -12, 12, 4, 4}};
constexpr segment kH2[] = {{-2, -1, 9, -1}, {-2, -23, 9, -23}};
constexpr segment kD2[] = {{30, -9, 33, -12}, {30, -15, 33, -12}};
constexpr arc_stroke kA2[] = {{-13, -12, 16, 1, 2}, {9, -33, 32, 3, 1}, {9, 9, 32, 0, 1}};
constexpr segment kH3[] = {{27, -1, 39, -1}, {27, -23, 39, -23}};
constexpr segment kD3[] = {{3, -12, 6, -9}, {3, -12, 6, -15}};
constexpr arc_stroke kA3[] = {{49, -12, 16, 5, 2}, {27, 9, 32, 7, 1}, {27, -13, 32, 4, 1}};
constexpr segment kV4[] = {{0, 0, 0, -6}};
constexpr segment kH4[] = {{0, 0, 20, 0}, {0, -6, 20, -6}};
constexpr segment kD4[] = {{20, 0, 23, -3}, {20, -6, 23, -3}};
constexpr segment kV5[] = {{23, 0, 23, -6}};
constexpr segment kH5[] = {{3, 0, 23, 0}, {3, -6, 23, -6}};
constexpr segment kD5[] = {{0, -3, 3, 0}, {0, -3, 3, -6}};
constexpr segment kH8[] = {{3, 0, 20, 0}, {3, -6, 20, -6}};
constexpr segment kD8[] = {{0, -3, 3, 0}, {0, -3, 3, -6}, {20, 0, 23, -3}, {20, -6, 23, -3}};
constexpr arc_stroke kA9[] = {{-13, -12, 16, 1, 2}};
constexpr arc_stroke kA10[] = {{15, -12, 16, 5, 2}};
constexpr segment kV11[] = {{0, 0, 0, -18}};
constexpr segment kD11[] = {{0, 0, 18, -9}, {0, -18, 18, -9}};
constexpr segment kV12[] = {{18, 0, 18, -18}};
constexpr segment kD12[] = {{0, -9, 18, 0}, {0, -9, 18, -18}};
constexpr circle_stroke kC13[] = {{4, -3, 4}};
constexpr segment kV15[] = {{0, -4, 0, -60}, {40, -4, 40, -60}};
constexpr segment kH15[] = {{0, -4, 40, -4}, {0, -60, 40, -60}};
constexpr segment kD15[] = {{0, -26, 8, -32}, {0, -38, 8, -32}};
constexpr segment kD16[] = {{32, -32, 40, -26}, {32, -32, 40, -38}};
constexpr circle_stroke kC15[] = {{20, -1, 4}, {20, -64, 4}};
constexpr arc_stroke kA17[] = {{-13, 10, 15, 1, 2}};
constexpr arc_stroke kA18[] = {{13, 10, 15, 5, 2}};
constexpr arc_stroke kA19[] = {{-13, -10, 15, 1, 2}};
constexpr arc_stroke kA20[] = {{13, -10, 15, 5, 2}};
constexpr arc_stroke kA21[] = {{-13, 10, 15, 1, 1}};
constexpr arc_stroke kA22[] = {{13, 10, 15, 6, 1}};
constexpr arc_stroke kA23[] = {{-13, -10, 15, 2, 1}};
constexpr arc_stroke kA24[] = {{13, -10, 15, 5, 1}};

// The row order is fixed by the row numbers in draw_element. Rows 4 to 7 hold one mirrored pair
// twice, the second time in reverse order. Rows 13 and 14 are the same circle, and only the row
// number tells the filled one apart. Rows 15 and 16 also get texts.
const element_row kElementRows[25] = {
    {kV0, kH0, {}, kA0, {}},       {kV1, kH1, {}, kA1, {}},     {{}, kH2, kD2, kA2, {}},   {{}, kH3, kD3, kA3, {}},
    {kV4, kH4, kD4, {}, {}},       {kV5, kH5, kD5, {}, {}},     {kV5, kH5, kD5, {}, {}},   {kV4, kH4, kD4, {}, {}},
    {{}, kH8, kD8, {}, {}},        {{}, {}, {}, kA9, {}},       {{}, {}, {}, kA10, {}},    {kV11, {}, kD11, {}, {}},
    {kV12, {}, kD12, {}, {}},      {{}, {}, {}, {}, kC13},      {{}, {}, {}, {}, kC13},    {kV15, kH15, kD15, {}, kC15},
    {kV15, kH15, kD16, {}, kC15},  {{}, {}, {}, kA17, {}},      {{}, {}, {}, kA18, {}},    {{}, {}, {}, kA19, {}},
    {{}, {}, {}, kA20, {}},        {{}, {}, {}, kA21, {}},      {{}, {}, {}, kA22, {}},    {{}, {}, {}, kA23, {}},
    {{}, {}, {}, kA24, {}},
};

// Each entry equals (270 + 45 * octant) mod 360, so octant 3 gives 405 - 360 = 45.
constexpr int kOctantAngle[8] = {270, 315, 0, 45, 90, 135, 180, 225};

// The state of one decoded record.
struct decoder {
  gio_drawing_handle h;
  ged_io_channel channel;
  const unsigned char* stream;
  std::size_t length;
  // Never exceeds length, which keeps the unsigned subtraction in gio_rgrp_get_next_instr from
  // wrapping.
  std::size_t pos;
  gio_point element;  // the last element point before its flip

  // Callers rely on control not coming back from here: map_style would otherwise return -1 as a
  // style, and draw_element would go on with a row outside the element's pair.
  void bad_file() { gio_haveto(h, false, GED_ST_FILE_CONTENT, channel); }
};

// gio_rgrp_get_next_instr: the next count bytes as one little-endian number;
// past the end the value 18 and the position stays.
std::int32_t gio_rgrp_get_next_instr(decoder& d, int count) {
  // Running out of bytes reads as the end opcode, so a stream without one still stops. An operand
  // cut off this way becomes 18, or 144 in the short form, and its shape is still entered. A
  // two-byte read with one byte left does not consume that byte, so the next one-byte read gets
  // it.
  if (d.length - d.pos < static_cast<std::size_t>(count)) return kEnd;
  std::int32_t value = d.stream[d.pos];
  if (count == 2) value |= d.stream[d.pos + 1] << 8;
  d.pos += static_cast<std::size_t>(count);
  return value;
}

// A coordinate or radius: one byte times 8 in the short form, else two bytes.
std::int32_t operand(decoder& d, bool short_form) {
  // The short form covers 0 to 2040 in steps of 8, the long form 0 to 65535. Neither can be
  // negative.
  return short_form ? gio_rgrp_get_next_instr(d, 1) * 8 : gio_rgrp_get_next_instr(d, 2);
}

std::int32_t flip(std::int32_t y) { return gio_rdos_transform_coord(y); }

int map_style(decoder& d, int code) {
  // Codes 6 and 7 are rejected as bad file content; codes 0, 1 and 5 all give style 0.
  static constexpr int kStyles[8] = {0, 0, 3, 1, 2, 0, -1, -1};
  int style = kStyles[code & 7];
  if (style < 0) d.bad_file();
  return style;
}

void enter_line(decoder& d, gio_record_type type, gio_point a, gio_point b, int style) {
  gio_dos_line entry{0, 0, static_cast<std::uint8_t>(style), 0, a, b};
  gio_rdos_enter_line_record(d.h, type, entry);
}

void gio_rgrp_decode_line(decoder& d, gio_record_type type, int flags, bool short_form) {
  int style = map_style(d, (flags >> 1) & 7);
  // The declarators are evaluated left to right, which keeps the stream order. The three values
  // mean x1, y, x2 for a horizontal line, x, y1, y2 for a vertical one, and x1, y1, x2 for a
  // diagonal one, whose y2 is read only in its own case below.
  std::int32_t a = operand(d, short_form), b = operand(d, short_form), c = operand(d, short_form);
  switch (type) {
    case GIO_HLINE: enter_line(d, type, {a, flip(b)}, {c, flip(b)}, style); break;
    case GIO_VLINE: enter_line(d, type, {a, flip(b)}, {a, flip(c)}, style); break;
    case GIO_DLINE: enter_line(d, type, {a, flip(b)}, {c, flip(operand(d, short_form))}, style); break;
    default: d.bad_file();
  }
}

// Stored as four separate lines of style 0; of the flags, only the operand size matters here.
void gio_rgrp_decode_rect(decoder& d, bool short_form) {
  std::int32_t x1 = operand(d, short_form), y1 = flip(operand(d, short_form));
  std::int32_t x2 = operand(d, short_form), y2 = flip(operand(d, short_form));
  enter_line(d, GIO_VLINE, {x1, y1}, {x1, y2}, 0);
  enter_line(d, GIO_HLINE, {x1, y1}, {x2, y1}, 0);
  enter_line(d, GIO_HLINE, {x1, y2}, {x2, y2}, 0);
  enter_line(d, GIO_VLINE, {x2, y1}, {x2, y2}, 0);
}

void enter_arc(decoder& d, gio_point centre, std::int32_t radius, int octant, int count) {
  gio_dos_arc entry{0, 0, centre, radius, octant, count};
  gio_rdos_enter_arc_record(d.h, entry);
}

void enter_circle(decoder& d, gio_point centre, std::int32_t radius, bool filled) {
  gio_dos_circle entry{centre, radius, static_cast<std::uint8_t>(filled ? 1 : 0)};
  gio_rdos_enter_circle_record(d.h, entry);
}

// A one-character (or flip-flop word) text of the body, y not yet flipped.
void enter_char_text(decoder& d, gio_point at, const char* text, int font) {
  gio_dos_text entry{};
  entry.length = static_cast<std::int32_t>(std::strlen(text));
  entry.start = at;
  // The font takes bits 1 and 2, the value 13 bits 3 to 6, and bits 7 and 8 are set. Font 0 gives
  // 488 and font 3 gives 494.
  entry.attr = static_cast<std::uint16_t>(((font & 3) << 1) | (13 << 3) | (1 << 7) | (1 << 8));
  std::memcpy(entry.chars, text, static_cast<std::size_t>(entry.length));
  gio_rdos_transform_text_origin(d.h, entry);
  gio_rdos_enter_text_record(d.h, GIO_TEXT, entry, 0);
}

void gio_rgrp_enter_all_vlines(decoder& d, gio_point at, std::span<const segment> lines) {
  for (const segment& s : lines) enter_line(d, GIO_VLINE, {at.x + s.x1, at.y + s.y1}, {at.x + s.x2, at.y + s.y2}, 0);
}
void gio_rgrp_enter_all_hlines(decoder& d, gio_point at, std::span<const segment> lines) {
  for (const segment& s : lines) enter_line(d, GIO_HLINE, {at.x + s.x1, at.y + s.y1}, {at.x + s.x2, at.y + s.y2}, 0);
}
void gio_rgrp_enter_all_dlines(decoder& d, gio_point at, std::span<const segment> lines) {
  for (const segment& s : lines) enter_line(d, GIO_DLINE, {at.x + s.x1, at.y + s.y1}, {at.x + s.x2, at.y + s.y2}, 0);
}
void gio_rgrp_enter_all_arcs(decoder& d, gio_point at, std::span<const arc_stroke> arcs) {
  for (const arc_stroke& a : arcs) enter_arc(d, {at.x + a.cx, at.y + a.cy}, a.r, a.octant, a.count);
}
void gio_rgrp_enter_all_circles(decoder& d, gio_point at, std::span<const circle_stroke> circles, bool filled) {
  for (const circle_stroke& c : circles) enter_circle(d, {at.x + c.cx, at.y + c.cy}, c.r, filled);
}

void gio_rgrp_enter_element_graphics(decoder& d, gio_point at, int row) {
  const element_row& r = kElementRows[row];
  gio_rgrp_enter_all_vlines(d, at, r.vertical);
  gio_rgrp_enter_all_hlines(d, at, r.horizontal);
  gio_rgrp_enter_all_dlines(d, at, r.diagonal);
  gio_rgrp_enter_all_arcs(d, at, r.arcs);
  gio_rgrp_enter_all_circles(d, at, r.circles, row == 14);
}

void gio_rgrp_enter_ff_ele_text(decoder& d, int row) {
  // Starts from the unflipped point because enter_char_text does its own flip. Hence the y offsets
  // are positive here, while those in the element table are negative.
  gio_point e = d.element;
  enter_char_text(d, {e.x + 10, e.y + 7}, "PRN", 0);
  enter_char_text(d, {e.x + 6, e.y + 53}, "CLRN", 0);
  // Q goes on the side away from the diagonal marks, which are at the left edge in row 15 and at
  // the right edge in row 16.
  enter_char_text(d, {e.x + (row == 15 ? 30 : 5), e.y + 14}, "Q", 0);
}

// Draws the element of a code in its variant (rows of two mirror images).
void draw_element(decoder& d, gio_point at, int code, int variant) {
  // Code to first table row; -1 for the elements without a variant.
  static constexpr int kFirstRow[14] = {0, 2, 4, 6, -1, 9, 11, -1, -1, 15, 17, 19, 21, 23};
  static constexpr int kFixedRow[14] = {0, 0, 0, 0, 8, 0, 0, 13, 14, 0, 0, 0, 0, 0};
  // Unknown codes draw nothing and decoding carries on. This also covers a code cut off by the end
  // of the stream, which reads as 18. The check must precede the lookups, as both tables have 14
  // entries.
  if (code >= 14) return;
  int row = kFixedRow[code];
  if (kFirstRow[code] >= 0) {
    // A variant of 2 or 3 would select another element's row, and for code 13 would reach row 25,
    // past the table. Codes with a fixed row ignore the variant.
    if (variant > 1) d.bad_file();
    row = kFirstRow[code] + variant;
  }
  gio_rgrp_enter_element_graphics(d, at, row);
  if (row == 15 || row == 16) gio_rgrp_enter_ff_ele_text(d, row);
}

void gio_rgrp_decode_graphic(decoder& d, int flags, bool short_form) {
  std::int32_t x = operand(d, short_form), y = operand(d, short_form);
  // Kept before the flip for the texts of rows 15 and 16, so it must be set before draw_element
  // runs.
  d.element = {x, y};
  int code = gio_rgrp_get_next_instr(d, 1);
  draw_element(d, {x, flip(y)}, code, (flags >> 1) & 3);
}

void gio_rgrp_decode_circ(decoder& d, bool short_form) {
  std::int32_t x = operand(d, short_form), y = operand(d, short_form), r = operand(d, short_form);
  enter_circle(d, {x, flip(y)}, r, false);
}

void gio_rgrp_decode_arc(decoder& d, bool short_form) {
  std::int32_t x = operand(d, short_form), y = operand(d, short_form), r = operand(d, short_form);
  int octant = gio_rgrp_get_next_instr(d, 1);
  int count = gio_rgrp_get_next_instr(d, 1);
  enter_arc(d, {x, flip(y)}, r, octant, count);
}

void gio_rgrp_decode_char(decoder& d, int flags, bool short_form) {
  std::int32_t x = operand(d, short_form), y = operand(d, short_form);
  // A zero byte makes an empty string, so a text of length 0 is entered.
  char text[2] = {static_cast<char>(gio_rgrp_get_next_instr(d, 1)), '\0'};
  enter_char_text(d, {x, y}, text, (flags >> 1) & 3);
}

// Runs the stream to its end instruction.
void decode(decoder& d) {
  while (true) {
    // The signed cast turns bytes from 128 up into negative values, which the range check below
    // rejects.
    auto opcode = static_cast<signed char>(gio_rgrp_get_next_instr(d, 1));
    if (opcode == kEnd) return;
    if (opcode < 0 || opcode == 16 || opcode == 17 || opcode > kEnd) d.bad_file();
    // Zero bytes between instructions are skipped as filler.
    if (opcode == 0) continue;
    // Opcodes below 8 have no flags byte and use short operands with style, variant and font 0.
    // From 8 on, bit 0 selects the short form and the higher bits depend on the opcode. For
    // example, the bytes 1, 2, 3, 10 draw a horizontal line from x 16 to x 80 at y 24 before the
    // flip.
    int flags = opcode >= 8 ? gio_rgrp_get_next_instr(d, 1) : 1;
    bool short_form = (flags & 1) != 0;
    if (opcode < 8) flags = 1;
    switch (opcode) {
      case 1:
      case 8: gio_rgrp_decode_line(d, GIO_HLINE, flags, short_form); break;
      case 2:
      case 9: gio_rgrp_decode_line(d, GIO_VLINE, flags, short_form); break;
      case 3:
      case 10: gio_rgrp_decode_line(d, GIO_DLINE, flags, short_form); break;
      case 4:
      case 11: gio_rgrp_decode_rect(d, short_form); break;
      case 5:
      case 12: gio_rgrp_decode_graphic(d, flags, short_form); break;
      case 13: gio_rgrp_decode_circ(d, short_form); break;
      case 14: gio_rgrp_decode_arc(d, short_form); break;
      default: gio_rgrp_decode_char(d, flags, short_form); break;  // 6, 7 and 15
    }
  }
}

}  // namespace

// The mask wraps any octant into the table, so 8 gives the same angle as 0.
int gio_rgrp_octant_to_angle(int octant) { return kOctantAngle[octant & 7]; }

void gio_rgrp_read_symgraph_record(gio_drawing_handle h, bool enter, gio_record_id symbol, ged_io_channel channel) {
  ged_io_id io = gio_db_get_io_id(h);
  bool version0 = gio_db_get_file_version(h) == 0;
  // Counts 16-bit words of the stream alone; the width and height that follow are not included.
  std::int32_t words = gio_read_u16(h, channel);
  std::int32_t width = version0 ? gio_read_u8(h, channel) * 8 : gio_read_u16(h, channel);
  std::int32_t height = version0 ? gio_read_u8(h, channel) * 8 : gio_read_u16(h, channel);
  // Must be set before decode, whose y flips work against this body's height.
  gio_dos_y_dimension = height;
  gio_sym_set_size(h, symbol, ged_size{width, height});
  auto bytes = static_cast<std::size_t>(words) * 2;
  auto* stream = static_cast<unsigned char*>(ged_u_mem_alloc_temp(gio_db_get_mem_id(h), bytes == 0 ? 1 : bytes));
  // Any byte the read leaves unfilled is then 0, which the decoder skips when it expects an
  // opcode.
  std::memset(stream, 0, bytes);
  ged_u_io_read_file(io, channel, stream, bytes);
  // Without enter, the size is still set and the stream still consumed, leaving the channel past
  // the record, but no shapes are made. With it, shapes go in through the drawing handle alone;
  // the symbol id serves only to set the size.
  if (!enter) return;
  decoder d{h, channel, stream, bytes, 0, {0, 0}};
  decode(d);
}
