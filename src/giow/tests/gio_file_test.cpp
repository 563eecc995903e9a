// Graphic design and symbol files: exact bytes, round trips and damaged files.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "gio_fixtures.h"
#include "giow/gio_internal.h"

namespace {

using gio_test::Drawings;
using gio_test::hex;
using gio_test::bytes;
using gio_test::count;

// Reads a file into a new drawing of the kind; the status of the read.
ged_status read_into(gio_drawing_handle h) {
  ged_catch_point point;
  gio_db_set_catch_point(h, point);
  return ged_run_caught(point, [&] {
    gio_db_delete_lists(h);
    gio_read_drawing(h, false);
  });
}

int drawable_records(gio_drawing_handle h) {
  int n = 0;
  for (gio_record_type t = GIO_PINSTUB; t <= GIO_SYMBOL; ++t)
    if (!(t >= GIO_SYMTEXT && t <= GIO_LINETEXT)) n += count(h, t);
  return n;
}

TEST_F(Drawings, EmptyGraphicDrawingIsWrittenAsItsTwentyOneBytes) {
  std::string path = dir_.file("empty.gdf");
  ASSERT_EQ(run([&] { gio_write_drawing(make(GIO_GRAPHIC_EDITOR, path)); }), 0);
  EXPECT_EQ(hex(qls_test::read_bytes(path)), "47 44 46 00 00 00 06 00 00 65 03 02 02 44 66 6A 70 07 D0 04 74");
}

struct fixture {
  const char* name;
  const char* file;
  int editor;
  std::function<void(gio_drawing_handle)> build;
};

void PrintTo(const fixture& f, std::ostream* out) { *out << f.name; }

class RoundTrip : public Drawings, public ::testing::WithParamInterface<fixture> {};

// Written, read back and written again, a drawing gives the same bytes.
TEST_P(RoundTrip, WrittenReadAndWrittenAgainIsByteForByteTheSame) {
  const fixture& f = GetParam();
  std::string first = dir_.file(std::string("first_") + f.file);
  std::string second = dir_.file(std::string("second_") + f.file);
  ASSERT_EQ(run([&] {
              gio_drawing_handle h = make(f.editor, first);
              if (f.editor == GIO_SYMBOL_EDITOR) gio_db_delete_lists(h);
              f.build(h);
              gio_write_drawing(h);
              gio_drawing_handle again = make(f.editor, first);
              gio_db_delete_lists(again);
              gio_read_drawing(again, false);
              gio_db_set_drawing_name(again, second.c_str());
              gio_write_drawing(again);
            }),
            0)
      << ged_u_err_last_msg();
  std::vector<std::uint8_t> a = qls_test::read_bytes(first);
  EXPECT_GT(a.size(), 21u);
  EXPECT_EQ(gio_test::first_difference(a, qls_test::read_bytes(second)), "same");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTrip,
    ::testing::Values(fixture{"schematic", "all.gdf", GIO_GRAPHIC_EDITOR, gio_test::build_schematic},
                      fixture{"symbol", "counter.sym", GIO_SYMBOL_EDITOR, gio_test::build_symbol},
                      fixture{"alternating", "aba.gdf", GIO_GRAPHIC_EDITOR, gio_test::build_alternating},
                      // Drawings that came from an OrCAD schematic, saved under the
                      // drawing format's names.
                      fixture{"orcad_source_schematic", "from_sch.gdf", GIO_GRAPHIC_EDITOR,
                              [](gio_drawing_handle h) {
                                gio_test::build_schematic(h);
                                gio_db_set_source_id(h, GIO_SOURCE_ID_ORCAD);
                              }},
                      fixture{"orcad_source_symbol", "from_sch.sym", GIO_SYMBOL_EDITOR,
                              [](gio_drawing_handle h) {
                                gio_test::build_symbol(h);
                                gio_db_set_source_id(h, GIO_SOURCE_ID_ORCAD);
                              }}),
    [](const ::testing::TestParamInfo<fixture>& info) { return std::string(info.param.name); });

// --- Reading hand-made files -------------------------------------------------------------

class Reading : public Drawings {
 protected:
  // Reads the bytes as a graphic design file; the drawing.
  gio_drawing_handle read(const bytes& b, int editor = GIO_GRAPHIC_EDITOR, const char* name = "in.gdf") {
    std::string path = dir_.file(name);
    b.write(path);
    gio_drawing_handle h = make(editor, path);
    status_ = read_into(h);
    return h;
  }
  ged_status status_ = 0;
};

TEST_F(Reading, ZeroLengthLineIsSkippedAndItsLineTextBecomesAFreeText) {
  gio_drawing_handle h = read(bytes().header("GDF", 6).info().sheet(1904, 1232).line(107, 10, 5, 10, 5, 0).u8(105)
                                  .text(6, 12, 7, "n1").u8(116));
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  EXPECT_EQ(count(h, GIO_HLINE), 0);
  gio_record_id t = gio_rec_first(h, GIO_TEXT);
  ASSERT_NE(t, 0);
  EXPECT_STREQ(gio_text_get_text(h, GIO_TEXT, t), "n1");
  EXPECT_EQ(gio_text_get_attr_type(h, GIO_TEXT, t), GIO_ATTR_FREE);
}

TEST_F(Reading, LineTextsAfterTheFirstStayWhenTheyAreNodeNames) {
  gio_drawing_handle h = read(bytes().header("GDF", 6).info().sheet(1904, 1232).line(107, 0, 80, 64, 80, 0).u8(105)
                                  .text(0, 0, 82, "first").text(6, 8, 82, "net").text(0, 16, 82, "loose").u8(116));
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  gio_record_id line = gio_rec_first(h, GIO_HLINE);
  EXPECT_EQ(gio_test::count_kids(h, GIO_HLINE, line, GIO_LINETEXT), 2);
  gio_record_id t = gio_rec_first(h, GIO_TEXT);
  ASSERT_NE(t, 0);
  EXPECT_STREQ(gio_text_get_text(h, GIO_TEXT, t), "loose");
  EXPECT_EQ(gio_text_get_attr_type(h, GIO_TEXT, t), GIO_ATTR_FREE);
}

// A port text written right after the last line's texts keeps its role and
// its pin stub instead of being taken for a line text.
TEST_F(Reading, PortTextAfterTheLastLinesTextsKeepsItsRoleAndPinStub) {
  gio_drawing_handle h =
      read(bytes().header("SYM", 6).info(1, 3).sheet(104, 40).line(107, 0, 24, 16, 24, 0).u8(105).text(6, 2, 26, "w")
               .text(2, 20, 19, "clk").u8(112).s16(0).s16(24).u8(116),
           GIO_SYMBOL_EDITOR, "in.sym");
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  gio_record_id port = gio_rec_first(h, GIO_TEXT);
  ASSERT_NE(port, 0);
  EXPECT_EQ(gio_text_get_attr_type(h, GIO_TEXT, port), GIO_ATTR_INPUT);
  gio_record_id stub = gio_text_get_pinstub_rec_id(h, GIO_TEXT, port);
  ASSERT_NE(stub, 0);
  EXPECT_EQ(gio_pinstub_get_loc(h, stub).y, 24);
}

// A graphic design file whose information record names the OrCAD source
// (10) is written back as the same graphic design file, which reads again.
TEST_F(Reading, AnOrcadSourceIdKeepsTheFileAGraphicDesignFile) {
  const bytes file = bytes().header("GDF", 6).info(2, GIO_SOURCE_ID_ORCAD, 'C').sheet(208, 0).u8(116);
  gio_drawing_handle h = read(file);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  const std::string copy = dir_.file("copy.gdf");
  gio_db_set_drawing_name(h, copy.c_str());
  ASSERT_EQ(run([&] { gio_write_drawing(h); }), 0) << ged_u_err_last_msg();
  EXPECT_EQ(hex(qls_test::read_bytes(copy)), hex(file.data()));
  gio_drawing_handle again = make(GIO_GRAPHIC_EDITOR, copy);
  ASSERT_EQ(read_into(again), 0) << ged_u_err_last_msg();
  EXPECT_EQ(gio_db_get_source_id(again), GIO_SOURCE_ID_ORCAD);
  EXPECT_EQ(gio_db_get_sheet_name(again), 'C');
  EXPECT_EQ(gio_sym_get_size(again, gio_sym_get_drawing_id(again)).width, 208);
}

TEST_F(Reading, BlankStringsShortStringsArcsAndFonts) {
  bytes b;
  b.header("GDF", 2).info().sheet(1904, 1232);
  b.u8(110).s16(0).s16(0).s16(40).s16(0).s16(0).s16(-40).u16(40).u16(0).s16(-90).u16(0x30);
  b.u8(113).u8(0).u8(4).s16(40).s16(40).u16(0x61).str("Arial,7").s16(48).s16(7).str("   ");
  b.u8(113).u8(0).u8(1).s16(40).s16(80).u16(0x61).u8(115).u8(2).chars("ab").u8(0).u8(116);
  gio_drawing_handle h = read(b);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  gio_record_id arc = gio_rec_first(h, GIO_ARC);
  std::uint32_t start = 0, sweep = 0;
  gio_arc_get_coordinates(h, arc, nullptr, nullptr, &start, &sweep);
  EXPECT_EQ(sweep, 270u);
  int d1 = -1, d2 = -1;
  gio_line_get_dots(h, GIO_ARC, arc, &d1, &d2);
  EXPECT_EQ(d1 + d2, 0) << "a version 2 file's arcs have no dots";
  gio_record_id t = gio_rec_first(h, GIO_TEXT);
  EXPECT_STREQ(gio_text_get_text(h, GIO_TEXT, t), "???");
  EXPECT_EQ(gio_text_get_attr_font(h, GIO_TEXT, t), 0);
  EXPECT_STREQ(gio_text_get_attr_font_string(h, GIO_TEXT, t), "Arial,7");
  EXPECT_EQ(gio_text_get_attr_size(h, GIO_TEXT, t).width, 48);
  EXPECT_STREQ(gio_text_get_text(h, GIO_TEXT, gio_rec_next(h, GIO_TEXT, t)), "ab");
}

// Free texts long and short, with and without an alternate text, in turn:
// each comes back with its own text and alternate text, and a text without
// one has none (nothing of the record read before it is left over).
TEST_F(Reading, TextsWithAndWithoutAlternateTextsKeepTheirOwn) {
  struct text_case {
    int length;
    int alt_length;  // 0: no alternate text
  };
  const text_case cases[] = {{2047, 2047}, {1, 0}, {300, 5}, {2, 0}, {2047, 0}, {7, 1}, {1, 0}, {40, 2047}, {3, 0}};
  auto letters = [](int length, int k) {
    std::string s(static_cast<std::size_t>(length), 'a');
    for (int i = 0; i < length; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>('a' + (i * 7 + k) % 26);
    return s;
  };
  bytes b;
  b.header("GDF", 6).info().sheet(1904, 1232);
  int k = 0;
  for (const text_case& c : cases) {
    b.text(0, 40, 40 + 16 * k, letters(c.length, k));
    if (c.alt_length > 0) b.str(letters(c.alt_length, k + 13));
    ++k;
  }
  gio_drawing_handle h = read(b.u8(116));
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  k = 0;
  gio_record_id t = gio_rec_first(h, GIO_TEXT);
  for (const text_case& c : cases) {
    ASSERT_NE(t, 0) << k;
    EXPECT_EQ(std::string(gio_text_get_text(h, GIO_TEXT, t)), letters(c.length, k)) << k;
    const char* alt = gio_text_get_alt_text(h, GIO_TEXT, t);
    EXPECT_EQ(std::string(alt != nullptr ? alt : ""), c.alt_length > 0 ? letters(c.alt_length, k + 13) : "") << k;
    t = gio_rec_next(h, GIO_TEXT, t);
    ++k;
  }
  EXPECT_EQ(t, 0);
}

// Line records read straight from the read buffer or, across its 512-byte
// end, through a copy: a node name of 1 to 22 characters on the first line
// moves the records after it over every place of the buffer's end, and
// every line keeps its points and flags.
TEST_F(Reading, LineRecordsAcrossTheReadBufferKeepTheirFields) {
  constexpr int kLines = 120;
  auto start_of = [](int k, int shift) { return gio_point{8 * k - 400, 16 * ((k * 37) % 97) + shift}; };
  auto length_of = [](int k) { return 8 + 8 * (k % 9); };
  for (int shift = 1; shift <= 22; ++shift) {
    bytes b;
    b.header("GDF", 6).info().sheet(1904, 1232);
    for (int k = 0; k < kLines; ++k) {
      const gio_point p = start_of(k, shift);
      b.line(107, p.x, p.y, p.x + length_of(k), p.y, (k % 3) | (k % 2) << 5);
      if (k == 0) b.u8(105).text(6, p.x, p.y, std::string(static_cast<std::size_t>(shift), 'n'));
    }
    gio_drawing_handle h = read(b.u8(116));
    ASSERT_EQ(status_, 0) << ged_u_err_last_msg() << " shift " << shift;
    int k = 0;
    for (gio_record_id line = gio_rec_first(h, GIO_HLINE); line != 0; line = gio_rec_next(h, GIO_HLINE, line), ++k) {
      gio_point a{}, c{};
      gio_line_get_points(h, GIO_HLINE, line, &a, &c);
      const gio_point p = start_of(k, shift);
      ASSERT_TRUE(a.x == p.x && a.y == p.y && c.x == p.x + length_of(k) && c.y == p.y)
          << "line " << k << " shift " << shift;
      int dot1 = 0, dot2 = 0;
      gio_line_get_dots(h, GIO_HLINE, line, &dot1, &dot2);
      EXPECT_EQ(dot1 + 2 * dot2, k % 3) << "line " << k << " shift " << shift;
      EXPECT_EQ(gio_line_get_width(h, GIO_HLINE, line), k % 2) << "line " << k << " shift " << shift;
    }
    EXPECT_EQ(k, kLines) << "shift " << shift;
  }
}

// Line texts of every form a line's group holds, read straight from the
// read buffer where they can be and the general way where they cannot (a
// font description, a blank string, an alternate text after the string, a
// record across the buffer's end): a node name of 1 to 22 characters on the
// first line moves the records after it over every place of the buffer's
// end.  Each text comes back on its line, in file order, with its fields.
TEST_F(Reading, LineTextsOfEveryFormKeepTheirFieldsAcrossTheReadBuffer) {
  struct form {
    int attr;
    int font;  // 4: with a font description and a size
    int flags;
    std::string text;
    std::string alt;  // empty: none follows
    bool short_string;
    std::string expected;
  };
  const form forms[] = {
      {GIO_ATTR_FREE, 0, 0x61, "n1", "", false, "n1"},
      {GIO_ATTR_NODE_NAME, 3, 0x3FF, "net_a", "", false, "net_a"},
      {GIO_ATTR_NODE_NAME, 1, 0x80, std::string(300, 'w'), "", false, std::string(300, 'w')},
      {GIO_ATTR_NODE_NAME, 2, 0x61, " \t ", "", false, "???"},
      {GIO_ATTR_NODE_NAME, 0, 0x61, "al", "alternate", false, "al"},
      {GIO_ATTR_NODE_NAME, 0, 0x1E, "sh", "", true, "sh"},
      {GIO_ATTR_NODE_NAME, 0, 0x61, std::string("a\0b", 3), "", false, "a"},
      {GIO_ATTR_NODE_NAME, 4, 0x61, "big", "", false, "big"},
      {GIO_ATTR_NODE_NAME, 0, 0x61, std::string(2047, 'z'), "", false, std::string(2047, 'z')},
  };
  constexpr int kLines = 30;
  constexpr int kForms = static_cast<int>(sizeof forms / sizeof forms[0]);
  auto line_y = [](int k) { return 32 + 24 * k; };
  for (int shift = 1; shift <= 22; ++shift) {
    bytes b;
    b.header("GDF", 6).info().sheet(1904, 1232);
    for (int k = 0; k < kLines; ++k) {
      b.line(107, 40, line_y(k), 400, line_y(k), 0).u8(105);
      if (k == 0) b.text(GIO_ATTR_NODE_NAME, 40, 8, std::string(static_cast<std::size_t>(shift), 'n'));
      for (int j = 0; j < 2; ++j) {
        const form& f = forms[(k + j) % kForms];
        const int attr = k == 0 || j != 0 ? GIO_ATTR_NODE_NAME : f.attr;
        b.u8(113).u8(attr).u8(f.font).s16(48 + 8 * j).s16(line_y(k) + 2).u16(f.flags);
        if (f.font == 4) b.str("Arial,7").s16(48).s16(7);
        if (f.short_string) {
          b.u8(115).u8(static_cast<int>(f.text.size())).chars(f.text).u8(0);
        } else {
          b.str(f.text);
        }
        if (!f.alt.empty()) b.str(f.alt);
      }
    }
    gio_drawing_handle h = read(b.u8(116));
    ASSERT_EQ(status_, 0) << ged_u_err_last_msg() << " shift " << shift;
    int k = 0;
    for (gio_record_id line = gio_rec_first(h, GIO_HLINE); line != 0;
         line = gio_rec_next(h, GIO_HLINE, line), ++k) {
      gio_record_id t = gio_rec_first_kid(h, GIO_HLINE, line, GIO_LINETEXT);
      if (k == 0) {
        ASSERT_NE(t, 0);
        EXPECT_EQ(std::string(gio_text_get_text(h, GIO_LINETEXT, t)),
                  std::string(static_cast<std::size_t>(shift), 'n'));
        t = gio_rec_next(h, GIO_LINETEXT, t);
      }
      for (int j = 0; j < 2; ++j, t = gio_rec_next(h, GIO_LINETEXT, t)) {
        const form& f = forms[(k + j) % kForms];
        const std::string where =
            "line " + std::to_string(k) + " text " + std::to_string(j) + " shift " + std::to_string(shift);
        ASSERT_NE(t, 0) << where;
        EXPECT_EQ(std::string(gio_text_get_text(h, GIO_LINETEXT, t)), f.expected) << where;
        EXPECT_EQ(gio_text_get_attr_type(h, GIO_LINETEXT, t), k == 0 || j != 0 ? GIO_ATTR_NODE_NAME : f.attr)
            << where;
        EXPECT_EQ(gio_text_get_attr_font(h, GIO_LINETEXT, t), f.font == 4 ? 0 : f.font) << where;
        EXPECT_EQ(gio_text_get_attr_edit(h, GIO_LINETEXT, t), f.flags & 1) << where;
        EXPECT_EQ(gio_text_get_attr_color(h, GIO_LINETEXT, t), (f.flags >> 1) & 15) << where;
        EXPECT_EQ(gio_text_get_attr_display(h, GIO_LINETEXT, t), (f.flags >> 5) & 1) << where;
        EXPECT_EQ(gio_text_get_attr_zoom(h, GIO_LINETEXT, t), (f.flags >> 6) & 1) << where;
        EXPECT_EQ(gio_text_get_orientation(h, GIO_LINETEXT, t), (f.flags >> 7) & 7) << where;
        const gio_point at = gio_text_get_start_point(h, GIO_LINETEXT, t);
        EXPECT_TRUE(at.x == 48 + 8 * j && at.y == line_y(k) + 2) << where;
        EXPECT_STREQ(gio_text_get_attr_font_string(h, GIO_LINETEXT, t), f.font == 4 ? "Arial,7" : "")
            << where;
        const ged_size size = gio_text_get_attr_size(h, GIO_LINETEXT, t);
        EXPECT_TRUE(f.font == 4 ? size.width == 48 && size.height == 7
                                : size.width == -1 && size.height == -1)
            << where;
        gio_record_type parent_type = 0;
        EXPECT_EQ(gio_rec_get_parent(h, GIO_LINETEXT, t, &parent_type), line) << where;
        EXPECT_EQ(parent_type, GIO_HLINE) << where;
      }
      EXPECT_EQ(t, 0) << "line " << k << " shift " << shift;
    }
    EXPECT_EQ(k, kLines) << "shift " << shift;
    EXPECT_EQ(count(h, GIO_TEXT), 0) << "shift " << shift;
  }
}

// Text buffers live with their drawing: a text made longer, shorter, from a
// part of its own string or emptied, texts copied with their lines, deleted
// one by one and with everything, and a drawing read again in their place,
// each keep the strings they were given.
TEST_F(Reading, TextBuffersFollowEditsCopiesDeletionsAndRereads) {
  bytes b;
  b.header("GDF", 6).info().sheet(1904, 1232);
  for (int k = 0; k < 40; ++k)
    b.line(107, 40, 32 + 24 * k, 400, 32 + 24 * k, 0)
        .u8(105)
        .text(GIO_ATTR_NODE_NAME, 48, 34 + 24 * k, "n" + std::to_string(k));
  b.text(GIO_ATTR_FREE, 600, 600, "free");
  const bytes file = b.u8(116);
  // The editor's count of bytes held in text buffers follows the drawing's.
  const long held_before = ged_u_mem_total_text_mem();
  gio_drawing_handle h = read(file);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  const long held_read = ged_u_mem_total_text_mem() - held_before;
  EXPECT_EQ(held_read, 41 * 8) << "41 texts of up to 7 characters";
  auto text_of_line = [&](gio_record_id line) { return gio_rec_first_kid(h, GIO_HLINE, line, GIO_LINETEXT); };
  const gio_record_id first = gio_rec_first(h, GIO_HLINE);
  const gio_record_id second = gio_rec_next(h, GIO_HLINE, first);
  const std::string longest(2047, 'q');
  const struct {
    std::string set;
    std::string expected;
    bool own_tail;  // the new text is the tail of the text's own string
  } edits[] = {{longest, longest, false}, {"x", "x", false},
               {"", "", false},           {"abcdefgh", "abcdefgh", false},
               {"", "efgh", true},        {std::string(300, 'r'), std::string(300, 'r'), false}};
  for (const auto& e : edits) {
    const gio_record_id t = text_of_line(first);
    if (e.own_tail) {
      gio_text_set_text(h, GIO_LINETEXT, t, gio_text_get_text(h, GIO_LINETEXT, t) + 4);
    } else {
      gio_text_set_text(h, GIO_LINETEXT, t, e.set.c_str());
    }
    EXPECT_EQ(std::string(gio_text_get_text(h, GIO_LINETEXT, t)), e.expected);
    EXPECT_STREQ(gio_text_get_text(h, GIO_LINETEXT, text_of_line(second)), "n1") << "a neighbour stays";
  }
  const gio_record_id copy = gio_rec_duplicate(h, GIO_HLINE, second);
  gio_rec_connect(h, GIO_HLINE, copy, false);
  gio_text_set_text(h, GIO_LINETEXT, text_of_line(second), "changed");
  EXPECT_STREQ(gio_text_get_text(h, GIO_LINETEXT, text_of_line(copy)), "n1") << "the copy has its own buffer";
  gio_rec_delete(h, GIO_HLINE, copy);
  gio_rec_delete(h, GIO_HLINE, first);
  gio_text_set_text(h, GIO_TEXT, gio_rec_first(h, GIO_TEXT), std::string(700, 'f').c_str());
  // New texts take the buffers given back; the others keep theirs.
  gio_record_id made[5];
  for (int k = 0; k < 5; ++k) {
    made[k] = gio_text_create(h, GIO_TEXT, {8, 8}, 0, 0, 1, 1, 0, GIO_ATTR_FREE, 0, "",
                              ("made" + std::to_string(k)).c_str());
    gio_rec_connect(h, GIO_TEXT, made[k], false);
  }
  int k = 2;
  for (gio_record_id line = gio_rec_next(h, GIO_HLINE, second); line != 0;
       line = gio_rec_next(h, GIO_HLINE, line), ++k)
    EXPECT_EQ(std::string(gio_text_get_text(h, GIO_LINETEXT, text_of_line(line))), "n" + std::to_string(k));
  for (int m = 0; m < 5; ++m)
    EXPECT_EQ(std::string(gio_text_get_text(h, GIO_TEXT, made[m])), "made" + std::to_string(m));
  EXPECT_EQ(std::string(gio_text_get_text(h, GIO_TEXT, gio_rec_first(h, GIO_TEXT))), std::string(700, 'f'));
  // Read again into the same drawing, twice: the same texts as the first read.
  for (int again = 0; again < 2; ++again) {
    ASSERT_EQ(read_into(h), 0) << ged_u_err_last_msg();
    k = 0;
    for (gio_record_id line = gio_rec_first(h, GIO_HLINE); line != 0;
         line = gio_rec_next(h, GIO_HLINE, line), ++k)
      EXPECT_EQ(std::string(gio_text_get_text(h, GIO_LINETEXT, text_of_line(line))), "n" + std::to_string(k));
    EXPECT_EQ(k, 40);
    EXPECT_STREQ(gio_text_get_text(h, GIO_TEXT, gio_rec_first(h, GIO_TEXT)), "free");
    EXPECT_EQ(ged_u_mem_total_text_mem() - held_before, held_read);
  }
  gio_db_delete_instance(h, false);
  EXPECT_EQ(ged_u_mem_total_text_mem(), held_before);
}

// Further instances of a symbol group read straight from the read buffer
// when they carry no texts, the general way when they do or when their body
// has port texts: 300 instances of each body, every seventh with a text of
// its own, over several buffers' ends.  Every instance keeps its place,
// orientation, body and texts, in file order; the bodies count their
// instances, and an instance turned past 7 is refused.
TEST_F(Reading, InstancesWithAndWithoutTextsKeepTheirFieldsAcrossTheReadBuffer) {
  constexpr int kInstances = 300;
  auto at = [](int k) { return gio_point{16 * (k % 40) - 64, 24 * (k / 40) + k % 3}; };
  for (const bool ported : {false, true}) {
    bytes b;
    b.header("GDF", 6).info().sheet(1904, 1232);
    b.u8(103).sheet(80, 32).text(ported ? GIO_ATTR_INPUT : GIO_ATTR_SYMBOL_NAME, 8, 8, "A");
    for (int k = 0; k < kInstances; ++k) {
      b.u8(114).s16(at(k).x).s16(at(k).y).u8(k % 8);
      if (k % 7 == 3) b.u8(104).text(GIO_ATTR_FREE, 0, 4, "t" + std::to_string(k));
    }
    gio_drawing_handle h = read(b.u8(116));
    ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
    EXPECT_EQ(gio_db_get_sym_mode(h), gio_sym_get_drawing_id(h));
    int k = 0;
    gio_record_id body = 0;
    for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s), ++k) {
      ASSERT_LT(k, kInstances);
      EXPECT_TRUE(gio_sym_get_loc(h, s).x == at(k).x && gio_sym_get_loc(h, s).y == at(k).y) << "instance " << k;
      EXPECT_EQ(gio_sym_get_orientation(h, s), k % 8) << "instance " << k;
      if (body == 0) body = gio_sym_get_graph_rec_id(h, s);
      EXPECT_EQ(gio_sym_get_graph_rec_id(h, s), body) << "instance " << k;
      std::vector<std::string> texts;
      for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
        texts.emplace_back(gio_text_get_text(h, GIO_SYMTEXT, t));
      std::vector<std::string> expected;
      if (k % 7 == 3) expected.push_back("t" + std::to_string(k));
      if (ported) expected.emplace_back("A");
      EXPECT_EQ(texts, expected) << "instance " << k;
    }
    EXPECT_EQ(k, kInstances);
    EXPECT_EQ(gio_rec<gio_body_rec>(h, GIO_BODY, body).use_count, kInstances);
  }
  bytes turned;
  turned.header("GDF", 6).info().sheet(1904, 1232).u8(103).sheet(80, 32).text(GIO_ATTR_SYMBOL_NAME, 8, 8, "A");
  for (int k = 0; k < 40; ++k) turned.u8(114).s16(8 * k).s16(0).u8(k == 30 ? 8 : 0);
  read(turned.u8(116));
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT);
}

TEST_F(Reading, ArcDotsCountFromVersionThree) {
  for (int version : {2, 3, 6}) {
    bytes b;
    b.header("GDF", version).info().sheet(1904, 1232);
    b.u8(110).s16(0).s16(0).s16(40).s16(0).s16(0).s16(40).u16(40).u16(0).s16(90).u16(0x30).u8(116);
    gio_drawing_handle h = read(b);
    ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
    int d1 = 0, d2 = 0;
    gio_line_get_dots(h, GIO_ARC, gio_rec_first(h, GIO_ARC), &d1, &d2);
    EXPECT_EQ(d1 + d2, version >= 3 ? 2 : 0) << version;
  }
}

// A pin name 120 wide at x 0 widens its symbol by 64 on the left; turned by
// two quarter turns the symbol moves 64 to the right.
TEST_F(Reading, LongPinNameWidensItsSymbol) {
  bytes b;
  b.header("GDF", 6).info().sheet(1904, 1232);
  b.u8(103).sheet(80, 32).text(1, 8, 8, "INPUT").u8(114).s16(200).s16(300).u8(2).u8(104)
      .text(5, 0, 4, "fifteen_chars__").u8(116);
  gio_drawing_handle h = read(b);
  ASSERT_EQ(status_, 0) << ged_u_err_last_msg();
  gio_record_id s = gio_rec_first(h, GIO_SYMBOL);
  std::int32_t left = 0, right = 0;
  gio_sym_get_ext(h, s, &left, &right);
  EXPECT_EQ(left, 64);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(gio_sym_get_loc(h, s).x, 264);
  EXPECT_EQ(gio_sym_get_loc(h, s).y, 300);
}

// A property text of any attribute written by the writer is read back and
// measured: the writer stores the size of parameter texts only, so the
// reader measures the others from their strings.
TEST_F(Drawings, PropertyTextsOfEveryAttributeAreReadAndMeasured) {
  const std::string first = dir_.file("prop.gdf"), second = dir_.file("prop2.gdf");
  ged_size written_size{-1, -1}, read_size{-1, -1};
  ASSERT_EQ(run([&] {
              gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, first);
              gio_record_id s = gio_test::add_symbol(h, "sub", {80, 48}, {{"a", GIO_ATTR_INPUT, {0, 16}}}, {200, 200}, 0);
              gio_record_id p = gio_text_create(h, GIO_PROPTEXT, {0, 0}, 1, 0, 8, 1, 1, GIO_ATTR_FREE, 0, "", "WIDTH=8");
              gio_text_set_attr_size(h, GIO_PROPTEXT, p, gio_text_get_stacked_str_size("WIDTH=8", 0, 1));
              gio_rec_set_parent(h, GIO_PROPTEXT, p, GIO_SYMBOL, s);
              gio_rec_connect(h, GIO_PROPTEXT, p, true);
              written_size = gio_text_get_size(h, GIO_PROPTEXT, p);
              gio_write_drawing(h);
              gio_drawing_handle again = make(GIO_GRAPHIC_EDITOR, first);
              gio_db_delete_lists(again);
              gio_read_drawing(again, false);
              gio_record_id t = gio_rec_first_kid(again, GIO_SYMBOL, gio_rec_first(again, GIO_SYMBOL), GIO_PROPTEXT);
              read_size = gio_text_get_size(again, GIO_PROPTEXT, t);
              gio_text_get_abs_start_point(again, GIO_PROPTEXT, t, gio_rec_first(again, GIO_SYMBOL));
              gio_db_set_drawing_name(again, second.c_str());
              gio_write_drawing(again);
            }),
            0)
      << ged_u_err_last_msg();
  EXPECT_GT(written_size.width, 0);
  EXPECT_EQ(read_size.width, written_size.width);
  EXPECT_EQ(read_size.height, written_size.height);
  EXPECT_EQ(gio_test::first_difference(qls_test::read_bytes(first), qls_test::read_bytes(second)), "same");
}

TEST_F(Reading, InfoOnlySetsTheHeadAndCreatesNothing) {
  std::string path = dir_.file("info.gdf");
  bytes().header("GDF", 6).info(1, 7, 'b').sheet(952, 616).line(107, 0, 0, 64, 0, 0).u8(116).write(path);
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, path);
  ASSERT_EQ(run([&] { gio_read_drawing(h, true); }), 0);
  EXPECT_EQ(gio_db_get_source_type(h), 1);
  EXPECT_EQ(gio_db_get_source_id(h), 7);
  EXPECT_EQ(gio_db_get_sheet_name(h), 'b');
  EXPECT_EQ(drawable_records(h), 0);
  int id = 0, type = 0, version = 0;
  EXPECT_EQ(gio_db_get_info(path.c_str(), &id, &type, &version), 0);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(version, 6);
  EXPECT_EQ(gio_db_get_info(dir_.file("missing.gdf").c_str(), &id, &type, &version), GED_ST_FILE_OPEN);
}

TEST_F(Reading, EnteringASymbolNeedsItsSymbolTexts) {
  std::string with = dir_.file("with.sym");
  std::string without = dir_.file("without.sym");
  bytes().header("SYM", 6).info(1, 3).sheet(64, 40).text(19, 8, 24, "gate").text(2, 4, 10, "a").u8(112).s16(0).s16(8)
      .u8(104).text(41, 0, 0, "0").u8(116).write(with);
  bytes().header("SYM", 6).info(1, 3).sheet(64, 40).text(19, 8, 24, "gate").u8(116).write(without);
  gio_drawing_handle opened = make(GIO_SYMBOL_EDITOR, without);
  EXPECT_EQ(read_into(opened), 0);
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("s.gdf"));
  gio_record_id s = 0;
  ASSERT_EQ(run([&] {
              s = gio_rec_create(h, GIO_SYMBOL);
              gio_sym_set_graph_rec_id(h, s, gio_rec_create(h, GIO_BODY));
              gio_read_symbol_enter(h, s, with.c_str());
            }),
            0)
      << ged_u_err_last_msg();
  EXPECT_STREQ(gio_sym_get_name(h, s), "gate");
  EXPECT_EQ(gio_test::count_kids(h, GIO_SYMBOL, s, GIO_SYMTEXT), 2) << "net id and the port copied from the body";
  EXPECT_EQ(gio_sym_get_size(h, s).width, 64);
  gio_record_id other = 0;
  EXPECT_EQ(run([&] {
              other = gio_rec_create(h, GIO_SYMBOL);
              gio_sym_set_graph_rec_id(h, other, gio_rec_create(h, GIO_BODY));
              gio_read_symbol_enter(h, other, without.c_str());
            }),
            GED_ST_FILE_CONTENT);
  EXPECT_EQ(gio_db_get_sym_mode(h), gio_sym_get_drawing_id(h));
}

// --- Damaged files ------------------------------------------------------------------------

struct damage {
  const char* name;
  bytes file;
};

void PrintTo(const damage& d, std::ostream* out) { *out << d.name; }

class Damaged : public Reading, public ::testing::WithParamInterface<damage> {};

// A damaged file is refused with a message naming it, and nothing of it stays.
TEST_P(Damaged, IsRefusedWithAMessageAndLeavesNothing) {
  gio_drawing_handle h = read(GetParam().file);
  EXPECT_EQ(status_, GED_ST_FILE_CONTENT);
  EXPECT_NE(std::string(ged_u_err_last_msg()).find(dir_.file("in.gdf")), std::string::npos) << ged_u_err_last_msg();
  EXPECT_EQ(drawable_records(h), 0);
  EXPECT_EQ(ged_u_io_get_mode(gio_db_get_io_id(h), GED_IO_DRAWING), GED_IO_CLOSED);
  EXPECT_EQ(gio_db_get_sym_mode(h), gio_sym_get_drawing_id(h));
}

bytes good_start() { return bytes().header("GDF", 6).info().sheet(1904, 1232).line(107, 0, 80, 64, 80, 0); }

INSTANTIATE_TEST_SUITE_P(
    Files, Damaged,
    ::testing::Values(
        damage{"no_end_label", good_start()}, damage{"bad_info_count", bytes().header("GDF", 6).u8(0).u8(101).u8(4)},
        damage{"unknown_record_kind", good_start().u8(0x99).u8(116)},
        damage{"version_7", bytes().header("GDF", 7).info().sheet(1, 1).u8(116)},
        damage{"symbol_header_in_a_gdf", bytes().header("SYM", 6).info().sheet(1, 1).u8(116)},
        damage{"string_too_long", good_start().u8(113).u8(0).u8(0).s16(0).s16(0).u16(0).u8(118).u16(3000)},
        damage{"no_string", good_start().u8(113).u8(0).u8(0).s16(0).s16(0).u16(0).u8(116)},
        damage{"orientation_9", good_start().u8(103).sheet(8, 8).text(19, 0, 0, "x").u8(114).s16(0).s16(0).u8(9)},
        damage{"symbol_group_without_instance", good_start().u8(103).sheet(8, 8).text(19, 0, 0, "x").u8(116)},
        damage{"graph_without_sheet_size", bytes().header("GDF", 6).info().u8(102).u8(116)}),
    [](const ::testing::TestParamInfo<damage>& info) { return std::string(info.param.name); });

// Every cut of a complete file is refused the same way.
TEST_F(Reading, EveryTruncationOfAFileIsRefused) {
  std::string full = dir_.file("full.gdf");
  ASSERT_EQ(run([&] {
              gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, full);
              gio_test::build_schematic(h);
              gio_write_drawing(h);
              gio_db_delete_instance(h, false);
            }),
            0);
  std::vector<std::uint8_t> all = qls_test::read_bytes(full);
  std::string cut = dir_.file("cut.gdf");
  for (std::size_t n = 0; n < all.size(); n += 7) {
    qls_test::write_bytes(cut, std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<long>(n)));
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, cut);
    ASSERT_EQ(read_into(h), GED_ST_FILE_CONTENT) << n;
    EXPECT_EQ(drawable_records(h), 0) << n;
    gio_db_delete_instance(h, false);
  }
}

TEST_F(Reading, MissingFileIsReportedByName) {
  gio_drawing_handle h = read(bytes());
  std::remove(dir_.file("in.gdf").c_str());
  EXPECT_EQ(read_into(h), GED_ST_FILE_OPEN);
  EXPECT_NE(std::string(ged_u_err_last_msg()).find("in.gdf"), std::string::npos);
}

// --- Writing safely -----------------------------------------------------------------------

TEST_F(Drawings, FilesAreCreatedWithoutExecuteBitsUnderTheUmask) {
  for (mode_t mask : {022, 0, 077}) {
    mode_t old = umask(mask);
    std::string path = dir_.file("mode" + std::to_string(mask) + ".gdf");
    ASSERT_EQ(run([&] { gio_write_drawing(make(GIO_GRAPHIC_EDITOR, path)); }), 0);
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << mask;
  }
}

// A value outside a 16-bit field is refused with a message naming the file,
// and the file on disk stays as it was, with no temporary file left.
TEST_F(Drawings, OutOfRangeCoordinatesAreRefusedAndTheOldFileStays) {
  std::string path = dir_.file("keep.gdf");
  qls_test::write_file(path, "old contents");
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, path);
  ASSERT_EQ(run([&] { gio_test::add_line(h, GIO_HLINE, {0, 100}, {32767, 100}); }), 0);
  ASSERT_EQ(run([&] { gio_write_drawing(h); }), 0) << "32767 still fits";
  qls_test::write_file(path, "old contents");
  ASSERT_EQ(run([&] { gio_test::add_line(h, GIO_HLINE, {-32769, 200}, {0, 200}); }), 0);
  EXPECT_EQ(run([&] { gio_write_drawing(h); }), GED_ST_OUT_OF_RANGE);
  EXPECT_NE(std::string(ged_u_err_last_msg()).find("keep.gdf"), std::string::npos) << ged_u_err_last_msg();
  EXPECT_EQ(qls_test::read_file(path), "old contents");
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "keep.gdf" || name.find(".gdf") == std::string::npos) << name;
    EXPECT_EQ(name.find('~'), std::string::npos) << name;
  }
}

// Lines of a size table's counts, written to a graphic design file, give
// exactly their records: the empty drawing's bytes with every horizontal
// line's 11 bytes, then every vertical one's, before the closing label.  The
// counts put the file around and across the writer's 16 KB gathering block
// (its 12 bytes before the lines, 11 a line), with coordinates at both ends
// of the 16-bit range, negative ones, and every flag.
struct line_spec {
  gio_record_type type;
  gio_point a, b;
  int width, style, dot1, dot2;
};

line_spec line_of(int k) {
  const int x = (k * 97) % 65536 - 32768, y = (k * 31) % 65536 - 32768;
  const gio_record_type type = k % 3 == 2 ? GIO_VLINE : GIO_HLINE;
  const gio_point a{x, y};
  const gio_point b = type == GIO_HLINE ? gio_point{k % 5 == 0 ? 32767 : -32768 + k % 200, y}
                                        : gio_point{x, k % 7 == 0 ? 32767 : y + 1};
  return {type, a, b, k % 2, k % 8, (k / 2) % 2, (k / 4) % 2};
}

gio_record_id add_unjoined_line(gio_drawing_handle h, const line_spec& l) {
  gio_record_id id = gio_rec_create(h, l.type);
  gio_line_set_points(h, l.type, id, l.a, l.b);
  gio_line_set_width(h, l.type, id, l.width);
  gio_line_set_style(h, l.type, id, l.style);
  gio_line_set_dots(h, l.type, id, l.dot1, l.dot2);
  gio_rec_connect(h, l.type, id, false);
  return id;
}

// The expected file: the lines as the drawing holds them.
std::vector<std::uint8_t> expected_lines_file(gio_drawing_handle h) {
  std::vector<std::uint8_t> out = {0x47, 0x44, 0x46, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x65,
                                   0x03, 0x02, 0x02, 0x44, 0x66, 0x6A, 0x70, 0x07, 0xD0, 0x04};
  auto u16 = [&](int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE})
    for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id)) {
      gio_point a{}, b{};
      gio_line_get_points(h, type, id, &a, &b);
      int dot1 = 0, dot2 = 0;
      gio_line_get_dots(h, type, id, &dot1, &dot2);
      out.push_back(type == GIO_HLINE ? 0x6B : 0x6C);
      for (int v : {a.x, a.y, b.x, b.y}) u16(v);
      u16((dot1 & 1) | (dot2 & 1) << 1 | (gio_line_get_style(h, type, id) & 7) << 2 |
          (gio_line_get_width(h, type, id) & 1) << 5);
    }
  out.push_back(0x74);
  return out;
}

TEST_F(Drawings, ManyLinesAreWrittenAsTheirExactRecords) {
  for (int lines : {0, 1, 2, 1488, 1489, 1490, 2978, 2979, 4100}) {
    const std::string path = dir_.file("lines" + std::to_string(lines) + ".gdf");
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, path);
    ASSERT_EQ(run([&] {
                for (int k = 0; k < lines; ++k) add_unjoined_line(h, line_of(k));
                gio_write_drawing(h);
              }),
              0)
        << lines << ": " << ged_u_err_last_msg();
    EXPECT_EQ(count(h, GIO_HLINE) + count(h, GIO_VLINE), lines);
    const std::vector<std::uint8_t> file = qls_test::read_bytes(path);
    EXPECT_EQ(file.size(), 21u + 11u * static_cast<unsigned>(lines)) << lines;
    EXPECT_EQ(gio_test::first_difference(file, expected_lines_file(h)), "same") << lines;
  }
}

// A refusal after the first gathered blocks went on leaves the old file and
// nothing gathered behind: the next write of the mended drawing is exact,
// and a clipboard write in between is unaffected.
TEST_F(Drawings, ARefusalLateInALargeWriteLeavesTheOldFileAndTheNextWriteIsExact) {
  const std::string path = dir_.file("late.gdf");
  qls_test::write_file(path, "old contents");
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, path);
  gio_record_id bad = 0;
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 4000; ++k) {
                gio_record_id id = add_unjoined_line(h, line_of(k));
                if (k == 3500) bad = id;
              }
            }),
            0);
  gio_point a{}, b{};
  gio_line_get_points(h, GIO_HLINE, bad, &a, &b);
  gio_line_set_points(h, GIO_HLINE, bad, a, {40000, a.y});
  EXPECT_EQ(run([&] { gio_write_drawing(h); }), GED_ST_OUT_OF_RANGE);
  EXPECT_EQ(qls_test::read_file(path), "old contents");
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos) << entry.path();
  gio_line_set_points(h, GIO_HLINE, bad, a, b);
  ASSERT_EQ(run([&] { gio_write_drawing(h); }), 0) << ged_u_err_last_msg();
  EXPECT_EQ(gio_test::first_difference(qls_test::read_bytes(path), expected_lines_file(h)), "same");
}

// Line texts long and short, whose strings cross the gathering block's end
// at many offsets, come back whole and write again to the same bytes.
TEST_F(Drawings, LongLineTextsAcrossTheGatheringBlockComeBackWhole) {
  const std::string first = dir_.file("texts.gdf"), second = dir_.file("texts2.gdf");
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, first);
  std::vector<std::string> texts;
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 300; ++k) {
                gio_record_id line = add_unjoined_line(h, {GIO_HLINE, {k * 20, k * 16}, {k * 20 + 10, k * 16}, 0, 0, 0, 0});
                const int length = (k * 613) % 2000 + 1;
                std::string text(static_cast<std::size_t>(length), '\0');
                for (int i = 0; i < length; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>('a' + (i + k) % 26);
                texts.push_back(text);
                gio_test::add_line_text(h, GIO_HLINE, line, text.c_str());
              }
              gio_write_drawing(h);
            }),
            0)
      << ged_u_err_last_msg();
  gio_drawing_handle again = make(GIO_GRAPHIC_EDITOR, first);
  ASSERT_EQ(read_into(again), 0) << ged_u_err_last_msg();
  std::size_t n = 0;
  for (gio_record_id line = gio_rec_first(again, GIO_HLINE); line != 0; line = gio_rec_next(again, GIO_HLINE, line))
    for (gio_record_id t = gio_rec_first_kid(again, GIO_HLINE, line, GIO_LINETEXT); t != 0;
         t = gio_rec_next(again, GIO_LINETEXT, t)) {
      ASSERT_LT(n, texts.size());
      EXPECT_EQ(gio_text_get_text(again, GIO_LINETEXT, t), texts[n]) << n;
      ++n;
    }
  EXPECT_EQ(n, texts.size());
  gio_db_set_drawing_name(again, second.c_str());
  ASSERT_EQ(run([&] { gio_write_drawing(again); }), 0) << ged_u_err_last_msg();
  const std::vector<std::uint8_t> bytes_first = qls_test::read_bytes(first);
  EXPECT_GT(bytes_first.size(), 300000u);
  EXPECT_EQ(gio_test::first_difference(bytes_first, qls_test::read_bytes(second)), "same");
}

// A file read into a drawing whose line pools already hold records (their
// storage grown for lines made before, then emptied by the read) keeps every
// line it reads, however far the pools' storage moves for it.
TEST_F(Reading, LinesReadIntoUsedLinePoolsAreAllKept) {
  for (const int before : {150, 1}) {
    bytes b;
    b.header("GDF", 6).info().sheet(1904, 1232);
    constexpr int kLines = 1500;  // of each direction
    auto start_of = [](int k, bool vertical) { return gio_point{8 * (k % 200), 8 * (k / 200) + (vertical ? 2000 : 0)}; };
    for (const bool vertical : {false, true})
      for (int k = 0; k < kLines; ++k) {
        const gio_point p = start_of(k, vertical);
        b.line(vertical ? 108 : 107, p.x, p.y, p.x + (vertical ? 0 : 16), p.y + (vertical ? 16 : 0), 0);
      }
    const std::string path = dir_.file("many.gdf");
    bytes(b).u8(116).write(path);
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, path);
    ASSERT_EQ(run([&] {
                for (int k = 0; k < before; ++k) {
                  add_unjoined_line(h, {GIO_HLINE, {k * 8, 4000}, {k * 8 + 8, 4000}, 0, 0, 0, 0});
                  add_unjoined_line(h, {GIO_VLINE, {k * 8, 4100}, {k * 8, 4108}, 0, 0, 0, 0});
                }
              }),
              0);
    ASSERT_EQ(read_into(h), 0) << ged_u_err_last_msg();
    for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
      int k = 0;
      for (gio_record_id line = gio_rec_first(h, type); line != 0; line = gio_rec_next(h, type, line), ++k) {
        gio_point a{}, c{};
        gio_line_get_points(h, type, line, &a, &c);
        const gio_point p = start_of(k, type == GIO_VLINE);
        ASSERT_TRUE(a.x == p.x && a.y == p.y) << "line " << k << " of type " << type << " after " << before;
      }
      EXPECT_EQ(k, kLines) << "type " << type << " after " << before;
    }
  }
}

}  // namespace
