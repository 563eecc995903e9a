// The older drawing format and its symbol graphics, from small files made by
// hand after the format's tables.
#include <cmath>

#include "gio_test_support.h"

namespace {

using gio_test::bytes;
using gio_test::count;
using gio_test::Drawings;

// The start of an older file: header, drawing name, and the drawing's own
// symbol definition up to its graphics record.
bytes older(int version) {
  // The bytes stop inside the open symbol definition, so a caller goes on with that symbol's
  // texts, if it has some, then graphics(), then info(), and only then the records of the sheet's
  // graph.
  bytes b;
  b.header("GDF", version).u8(128).chars("t").u8(0).u8(136).u8(96);
  return b;
}

// A symbol-graphics record: label, stream length in words, body size, stream.
void graphics(bytes& b, int version, int width, int height, const std::vector<int>& stream) {
  std::vector<int> s = stream;
  // The length field counts 16-bit words, so an odd stream gets a zero byte at its end: 23 bytes
  // become 24 and the field holds 12. Without it the halved count would leave the last byte
  // outside the stream.
  if (s.size() % 2 != 0) s.push_back(0);
  b.u8(112).u16(static_cast<int>(s.size() / 2));
  if (version == 0) {
    // Version 0 stores the size in units of 8, one byte each: 40 by 24 is written as 5 and 3. A
    // size that is no multiple of 8 would lose its remainder here.
    b.u8(width / 8).u8(height / 8);
  } else {
    b.u16(width).u16(height);
  }
  for (int v : s) b.u8(v);
}

// The information record, with a sheet record of the letter unless 0.
void info(bytes& b, int version, char letter) {
  b.u8(102);
  if (version == 1) b.u16(2).u8(2);
  // The record has a fixed length that depends on the version, and the reader finds the next
  // record only if the zero filling matches it.
  for (int i = 0; i < (version == 1 ? 125 : 9); ++i) b.u8(0);
  if (letter != 0) b.u8(119).u8(letter).u16(0).u16(0);
}

// A text record of the older format (version 1 layout).
void text(bytes& b, int x, int y, const std::string& s, int attr_type, bool edit = false, int font = 0) {
  // Bit 0 is the edit bit, bits 1 and 2 the font, and the attribute type starts at bit 9. A font
  // above 3 would spill into the constant field at bit 3. With type 6 and no edit bit the word is
  // 3072 + 256 + 128 + 16 = 3472.
  int word = (edit ? 1 : 0) | (font << 1) | (2 << 3) | (1 << 7) | (1 << 8) | (attr_type << 9);
  b.u8(80).u8(static_cast<int>(s.size())).u16(x).u16(y).u16(0).u16(0).u16(word).chars(s);
}

// Writes hand-made bytes to a file and reads them into a new drawing. A failed read does not stop
// the test: its status is kept in status_, and the test has to look at it before using the handle.
class Older : public Drawings {
 protected:
  gio_drawing_handle read(const bytes& b, int editor = GIO_GRAPHIC_EDITOR) {
    // The name is the same for each read, so a second read in one test replaces the first file,
    // while the first drawing stays open.
    std::string path = dir_.file("old.gdf");
    b.write(path);
    gio_drawing_handle h = make(editor, path);
    status_ = run([&] {
      // The lists are emptied inside the caught call and ahead of the read, so the records a test
      // finds come from the file and an error in either step lands in status_.
      gio_db_delete_lists(h);
      gio_read_drawing(h, false);
    });
    return h;
  }
  // A symbol drawing whose own symbol is the decoded stream.
  gio_drawing_handle decode(int version, int width, int height, const std::vector<int>& stream) {
    // The stream becomes the drawing's own symbol, and opening it in the symbol editor puts its
    // strokes on the current lists, where count() and gio_rec_first() find them without a change
    // of symbol mode.
    bytes b = older(version);
    graphics(b, version, width, height, stream);
    info(b, version, 'D');
    return read(b, GIO_SYMBOL_EDITOR);
  }
  // Holds the result of the latest read only, so it must be checked before the next read() or
  // decode().
  ged_status status_ = 0;
};

// Gives both ends as "x1,y1-x2,y2", in the order the record keeps them. It serves arcs too, whose
// ends are read by the same call.
std::string points(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_point a{}, b{};
  gio_line_get_points(h, type, id, &a, &b);
  return std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," + std::to_string(b.y);
}

TEST_F(Older, LinesOfTheGraph) {
  bytes b = older(0);
  graphics(b, 0, 0, 0, {});
  info(b, 0, 'D');
  // Version 0 coordinates are in units of 8 and y is flipped in the sheet height of 1232: x runs
  // from 2 * 8 = 16 to 12 * 8 = 96, and y is 1232 - 10 * 8 = 1152.
  b.u8(8).u8(16).u8(24).u8(0x21).u16(2).u16(10).u16(12);
  b.u8(32).u8(40).u8(48).u8(1).u16(4).u16(0).u16(4);
  gio_drawing_handle h = read(b);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  gio_record_id bus = gio_rec_first(h, GIO_HLINE);
  ASSERT_NE(bus, 0);
  EXPECT_EQ(points(h, GIO_HLINE, bus), "16,1152-96,1152");
  EXPECT_EQ(gio_line_get_width(h, GIO_HLINE, bus), 1);
  EXPECT_EQ(gio_line_get_style(h, GIO_HLINE, bus), 0);
  int d1 = 0, d2 = 0;
  gio_line_get_dots(h, GIO_HLINE, bus, &d1, &d2);
  EXPECT_EQ(d1 * 10 + d2, 10) << "a dot at its first end only";
  gio_record_id v = gio_rec_first(h, GIO_VLINE);
  ASSERT_NE(v, 0);
  gio_line_get_dots(h, GIO_VLINE, v, &d1, &d2);
  // Bit 0 is set in both flag bytes, yet the horizontal line above has its dot at the first end
  // and this vertical one at the second.
  EXPECT_EQ(d1 * 10 + d2, 1) << "flag bit 0 is the second end's dot";
  EXPECT_EQ(gio_db_get_file_version(h), 0);
}

TEST_F(Older, QuarterArcsOfDiagonalRecords) {
  bytes b = older(1);
  graphics(b, 1, 0, 0, {});
  info(b, 1, 'D');
  // Version 1 coordinates are taken unscaled. The ends (0,0) and (80,80) flip to (0,1232) and
  // (80,1152), and the quarter circle between them has its centre at (0,1152).
  b.u8(56).u8(64).u8(0x80).u16(0).u16(0).u16(80).u16(80);
  b.u8(64).u8(0x41).u16(0).u16(0).u16(40).u16(40);
  gio_drawing_handle h = read(b);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  gio_record_id arc = gio_rec_first(h, GIO_ARC);
  ASSERT_NE(arc, 0);
  gio_point c{};
  std::int32_t r = 0;
  std::uint32_t start = 0, sweep = 0;
  gio_arc_get_coordinates(h, arc, &c, &r, &start, &sweep);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 1152);
  EXPECT_EQ(r, 80);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(sweep, 90u);
  EXPECT_EQ(points(h, GIO_ARC, arc), "80,1152-0,1232");
  gio_record_id d = gio_rec_first(h, GIO_DLINE);
  ASSERT_NE(d, 0);
  EXPECT_EQ(points(h, GIO_DLINE, d), "0,1232-40,1192");
}

TEST_F(Older, TextsAndLooseNodeNames) {
  bytes b = older(1);
  graphics(b, 1, 0, 0, {});
  info(b, 1, 'D');
  // Three horizontal wires: one at y 232 from 0 to 200, and two overlapping at y 332, from 100 to
  // 150 and from 120 to 400.
  b.u8(8).u8(16).u8(24).u8(0).u16(0).u16(232).u16(200).u8(24).u8(0).u16(100).u16(332).u16(150);
  b.u8(24).u8(0).u16(120).u16(332).u16(400);
  b.u8(72);
  text(b, 20, 232, "abc", 0);
  text(b, 20, 500, "   ", 0);
  text(b, 43, 232, "n1", 6);
  // No wire passes near this node name, so it is kept as a free text and its attribute type drops
  // from 6 to 0.
  text(b, 603, 900, "away", 6);
  text(b, 143, 332, "n2", 6);
  gio_drawing_handle h = read(b);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  std::vector<std::string> free_texts;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    free_texts.push_back(std::string(gio_text_get_text(h, GIO_TEXT, t)) + ":" +
                         std::to_string(gio_text_get_attr_type(h, GIO_TEXT, t)));
  // Letters come back in upper case, and a text of blanks only is kept as question marks, one for
  // each blank.
  EXPECT_EQ(free_texts, (std::vector<std::string>{"ABC:0", "???:0", "AWAY:0"}));
  gio_record_id first = gio_rec_first(h, GIO_HLINE);
  gio_record_id lt = gio_rec_first_kid(h, GIO_HLINE, first, GIO_LINETEXT);
  ASSERT_NE(lt, 0);
  EXPECT_STREQ(gio_text_get_text(h, GIO_LINETEXT, lt), "N1");
  EXPECT_EQ(gio_text_get_attr_color(h, GIO_LINETEXT, lt), 8);
  EXPECT_EQ(gio_text_get_start_point(h, GIO_LINETEXT, lt).x, 40);
  // Two wires touch n2's lower edge: the one sharing more of it takes it.
  gio_record_id shorter = gio_rec_next(h, GIO_HLINE, first);
  gio_record_id longer = gio_rec_next(h, GIO_HLINE, shorter);
  // The shorter wire comes first in the list, so simply taking the first wire that touches the
  // name would fail here. It ends at 150, just past the name's start, while the longer one runs on
  // to 400.
  EXPECT_EQ(gio_test::count_kids(h, GIO_HLINE, shorter, GIO_LINETEXT), 0);
  EXPECT_EQ(gio_test::count_kids(h, GIO_HLINE, longer, GIO_LINETEXT), 1);
}

TEST_F(Older, SymbolsOfTheGraphAndTheirInstances) {
  bytes b = older(1);
  graphics(b, 1, 0, 0, {});
  info(b, 1, 'D');
  b.u8(88).u8(96);
  // A text of type 19 inside a definition gives the symbol its name. The u1 text after it is
  // passed on to the instances.
  text(b, 4, 4, "gate", 19);
  text(b, 2, 10, "u1", 0, true);
  graphics(b, 1, 40, 24, {2, 0, 0, 3});
  b.u8(104).u8(0).s16(300).s16(200).u16(7).u16(1);
  text(b, 0, 20, "x", 0, true);
  b.u8(104).u8(0).s16(400).s16(200).u16(8).u16(0);
  gio_drawing_handle h = read(b);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  ASSERT_EQ(count(h, GIO_SYMBOL), 2);
  gio_record_id s = gio_rec_first(h, GIO_SYMBOL);
  EXPECT_STREQ(gio_sym_get_name(h, s), "GATE");
  EXPECT_EQ(gio_sym_get_loc(h, s).x, 300);
  // The flip exchanges the body's upper and lower edges, so its height of 24 is subtracted as
  // well: 1232 - 200 - 24 = 1008.
  EXPECT_EQ(gio_sym_get_loc(h, s).y, 1232 - 200 - 24);
  EXPECT_EQ(gio_sym_get_orientation(h, s), 1);
  EXPECT_EQ(gio_sym_get_net_id(h, s), 7);
  EXPECT_EQ(gio_test::count_kids(h, GIO_SYMBOL, s, GIO_SYMTEXT), 3) << "u1, x and the net id";
  gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_SYMTEXT);
  // Texts of a symbol are flipped in the body height, not the sheet height, which gives 24 - 17 =
  // 7.
  EXPECT_EQ(gio_text_get_start_point(h, GIO_SYMTEXT, t).y, 24 - (10 + 7)) << "shifted by the font, flipped";
  gio_record_id second = gio_rec_next(h, GIO_SYMBOL, s);
  EXPECT_EQ(gio_sym_get_graph_rec_id(h, second), gio_sym_get_graph_rec_id(h, s));
  EXPECT_EQ(gio_sym_get_net_id(h, second), 8);
  // Reading a definition works on the symbol's lists, so the sheet's lists must be current again
  // when the read ends.
  EXPECT_EQ(gio_db_get_sym_mode(h), gio_sym_get_drawing_id(h));
}

TEST_F(Older, InstanceTextsNeedTheirEditBit) {
  bytes b = older(1);
  graphics(b, 1, 0, 0, {});
  info(b, 1, 'D');
  b.u8(88).u8(96);
  graphics(b, 1, 40, 24, {});
  b.u8(104).u8(0).s16(0).s16(0).u16(1).u16(0);
  // Apart from the edit bit this is the instance text that the test before reads without error, so
  // the status can be laid to that bit.
  text(b, 0, 20, "x", 0, false);
  read(b);
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT);
}

// Settings of one file do not carry over into the next: without a sheet
// record the flip height is the default sheet's, not the last file's.
TEST_F(Older, SheetHeightDoesNotLeakIntoTheNextFile) {
  bytes a = older(1);
  graphics(a, 1, 0, 0, {});
  info(a, 1, 'A');
  a.u8(8).u8(16).u8(24).u8(0).u16(0).u16(32).u16(64);
  gio_drawing_handle first = read(a);
  ASSERT_EQ(status_, 0);
  // Sheet A flips in a height of 472: 472 - 32 = 440. This file has to be read first, since a
  // height left over from it would give the second file 440 instead of 1232 - 32 = 1200.
  EXPECT_EQ(points(first, GIO_HLINE, gio_rec_first(first, GIO_HLINE)), "0,440-64,440");
  bytes b = older(1);
  graphics(b, 1, 0, 0, {});
  info(b, 1, 0);
  b.u8(8).u8(16).u8(24).u8(0).u16(0).u16(32).u16(64);
  gio_drawing_handle second = read(b);
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(points(second, GIO_HLINE, gio_rec_first(second, GIO_HLINE)), "0,1200-64,1200");
}

TEST_F(Older, EnteringAnOlderDrawingAsASymbolReadsOnlyItsOwnSymbol) {
  bytes b = older(1);
  text(b, 4, 4, "part", 19);
  graphics(b, 1, 40, 24, {1, 0, 1, 4});
  info(b, 1, 'D');
  b.u8(8).u8(16).u8(24).u8(0).u16(0).u16(32).u16(64);
  std::string path = dir_.file("part.gdf");
  b.write(path);
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("top.gdf"));
  gio_record_id s = 0;
  ASSERT_EQ(run([&] {
              s = gio_rec_create(h, GIO_SYMBOL);
              // The new symbol is given an empty body before the read, which then fills that body
              // with the file's graphics.
              gio_sym_set_graph_rec_id(h, s, gio_rec_create(h, GIO_BODY));
              gio_read_symbol_enter(h, s, path.c_str());
            }),
            0)
      << ged_u_err_last_msg();
  EXPECT_STREQ(gio_sym_get_name(h, s), "PART");
  EXPECT_EQ(gio_sym_get_size(h, s).height, 24);
  EXPECT_EQ(gio_test::count_kids(h, GIO_SYMBOL, s, GIO_HLINE), 1);
  EXPECT_EQ(count(h, GIO_HLINE), 0) << "the drawing's graph is not read";
  // The drawing entered into keeps its own version 6, although the symbol's file is of version 1.
  EXPECT_EQ(gio_db_get_file_version(h), 6);
}

// --- The symbol graphics decoder ------------------------------------------------------

TEST_F(Older, BodySizeAndAnEmptyStream) {
  gio_drawing_handle h = decode(0, 40, 24, {});
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  ged_size size{};
  gio_db_get_sheet_size(h, &size);
  // The stored 5 and 3 are scaled back by 8, and a symbol drawing reports its body size as the
  // sheet size, despite the sheet letter D in the file.
  EXPECT_EQ(size.width, 40);
  EXPECT_EQ(size.height, 24);
  EXPECT_EQ(count(h, GIO_HLINE) + count(h, GIO_VLINE) + count(h, GIO_TEXT), 0);
}

TEST_F(Older, StrokesInShortAndLongForm) {
  // The short form has byte operands in units of 8: 2, 3, 10 gives x 16 to 80 at y 240 - 24 = 216.
  // The long form has unscaled words, low byte first: 100, 20, 40 gives y 220, and its ends are
  // put in rising order, 40 to 100.
  gio_drawing_handle h = decode(1, 200, 240, {1, 2, 3, 10, 8, 4, 100, 0, 20, 0, 40, 0, 9, 1, 2, 5, 5, 13, 1, 4, 4, 2, 18});
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  ASSERT_EQ(count(h, GIO_HLINE), 2);
  gio_record_id first = gio_rec_first(h, GIO_HLINE);
  EXPECT_EQ(points(h, GIO_HLINE, first), "16,216-80,216");
  gio_record_id second = gio_rec_next(h, GIO_HLINE, first);
  EXPECT_EQ(points(h, GIO_HLINE, second), "40,220-100,220");
  EXPECT_EQ(gio_line_get_style(h, GIO_HLINE, second), 3);
  EXPECT_EQ(count(h, GIO_VLINE), 0) << "a vertical stroke of equal ends is dropped";
  gio_record_id circle = gio_rec_first(h, GIO_CIRCLE);
  ASSERT_NE(circle, 0);
  std::int32_t r = 0;
  gio_circle_get_coordinates(h, circle, nullptr, &r);
  // The radius is scaled like the coordinates of the short form: 2 * 8 = 16.
  EXPECT_EQ(r, 16);
}

TEST_F(Older, ElementsAreDrawnFromTheTable) {
  // A mirrored AND gate at (40, 100) of a body 240 high, then a flip-flop.
  gio_drawing_handle h = decode(1, 200, 240, {12, 3, 5, 15, 0, 5, 30, 18, 9, 18});
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  gio_record_id v = gio_rec_first(h, GIO_VLINE);
  ASSERT_NE(v, 0);
  // The element point comes from the bytes 5 and 15: x is 5 * 8 = 40 and y is 240 - 15 * 8 = 120.
  EXPECT_EQ(points(h, GIO_VLINE, v), "68,96-68,120") << "row 1: (28, 0)-(28, -24) from the element point (40, 120)";
  gio_record_id arc = gio_rec_first(h, GIO_ARC);
  ASSERT_NE(arc, 0);
  std::uint32_t start = 0, sweep = 0;
  gio_arc_get_coordinates(h, arc, nullptr, nullptr, &start, &sweep);
  // Half a circle from 90 degrees on passes through 180, so it bulges to the left of the straight
  // edge at x 68, as a mirrored gate needs.
  EXPECT_EQ(start, 90u);
  EXPECT_EQ(sweep, 180u);
  std::vector<std::string> words;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    words.push_back(gio_text_get_text(h, GIO_TEXT, t));
  EXPECT_EQ(words, (std::vector<std::string>{"PRN", "CLRN", "Q"}));
  EXPECT_EQ(count(h, GIO_CIRCLE), 2);
}

TEST_F(Older, StreamsThatEndEarlyOrHoldBadOpcodes) {
  // The long stroke needs three coordinate words, but after the padding byte only one is there.
  decode(1, 100, 100, {8, 0, 1});
  EXPECT_EQ(status_, 0) << "a stream cut inside an instruction just ends";
  decode(1, 100, 100, {16, 0});
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT);
  decode(1, 100, 100, {200, 0});
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT);
  // The code sits above the lowest bit of its byte: 5 >> 1 is variant 2 here, and 13 >> 1 is style
  // code 6 below.
  decode(1, 100, 100, {12, 5, 0, 0, 0});
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT) << "variant 2";
  decode(1, 100, 100, {8, 13, 1, 1, 1});
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT) << "line style code 6";
  decode(1, 100, 100, {14, 1, 1, 1, 1, 9, 1});
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT) << "octant 9";
  EXPECT_EQ(gio_rgrp_octant_to_angle(2), 0);
  // Octants are 45 degrees apart and octant 2 lies at zero, so octant 7 is (7 - 2) * 45 = 225.
  EXPECT_EQ(gio_rgrp_octant_to_angle(7), 225);
}

}  // namespace
