// Clipboard blocks: a drawing block and a text block written from the saved
// list, read back into another drawing.
#include <cstring>

#include "gio_test_support.h"
#include "mw/mw_clip.h"

namespace {

using gio_test::add_line;
using gio_test::add_line_text;
using gio_test::add_symbol;
using gio_test::count;
using gio_test::Drawings;
using gio_test::hex;

// The copy runs to GlobalSize, which can be more than the size asked of GlobalAlloc, so the tests
// compare a prefix or a lower bound and not an exact length. The block stays the caller's to free.
std::vector<std::uint8_t> block_bytes(HGLOBAL block) {
  auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
  std::vector<std::uint8_t> out(data, data + GlobalSize(block));
  GlobalUnlock(block);
  return out;
}

// A movable block has no address until it is locked, hence the lock around the copy. Zero filling
// covers what the allocation may add past the given bytes. The caller frees the block with
// GlobalFree.
HGLOBAL make_block(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes.size()));
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

class Clipboard : public Drawings {
 protected:
  // What the editor's copy step leaves: copies of the objects at visible
  // status 3 on the saved list.
  void copy(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
    // Only the duplicate goes on the saved list, so the original keeps its own status. Status 3
    // matters because gio_write_symbols, when writing for the clipboard alone, skips a symbol with
    // any other status.
    gio_record_id dup = gio_rec_duplicate(h, type, id);
    gio_rec_connect(h, type, dup, false);
    gio_obj_set_visible_status(h, type, dup, 3);
    gio_ref_save_record(h, type, dup);
  }
};

TEST_F(Clipboard, CopiedWireAndSymbolMakeADrawingBlockAndATextBlock) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  HGLOBAL drawing = nullptr, text = nullptr;
  ged_size area{300, 200};
  ASSERT_EQ(run([&] {
              gio_record_id line = add_line(h, GIO_HLINE, {0, 0}, {64, 0});
              add_line_text(h, GIO_HLINE, line, "clk");
              gio_record_id s = add_symbol(h, "g", {32, 32}, {{"a", GIO_ATTR_INPUT, {0, 16}}}, {100, 0}, 0);
              copy(h, GIO_HLINE, line);
              copy(h, GIO_SYMBOL, s);
              drawing = gio_write_clp_gdf(h, area);
              text = gio_write_clp_text(h);
            }),
            0)
      << ged_u_err_last_msg();
  EXPECT_EQ(area.width, 300);
  ASSERT_NE(drawing, nullptr);
  ASSERT_NE(text, nullptr);
  std::vector<std::uint8_t> d = block_bytes(drawing);
  ASSERT_GE(d.size(), 13u);
  // Three little-endian 32-bit words: the version 6, then the height before the width. C8 is 200
  // and 2C 01 is 0x012C, or 300, from the area {300, 200}.
  EXPECT_EQ(hex({d.begin(), d.begin() + 12}), "06 00 00 00 C8 00 00 00 2C 01 00 00");
  // The first record's label follows the 12 header bytes. The line leads here although the symbol
  // was saved after it, while the text block below puts the symbol first.
  EXPECT_EQ(d[12], 107) << "the line first";
  // The string is built up to the first zero byte, so this also needs the text block to be zero
  // terminated. The temporary vector lives until the end of this statement, long enough for the
  // copy.
  std::string t(reinterpret_cast<const char*>(block_bytes(text).data()));
  // The saved list's order: the symbol (its port and net id, then its
  // displayed body texts), then the line's text.
  EXPECT_EQ(t, "a\n1\na\ng\nclk\n");

  // A second, empty drawing makes the counts below show only what the block brought. The saved
  // list gets two entries, the line and the symbol; the line's text arrives as a kid of the line,
  // without an entry of its own.
  gio_drawing_handle other = make(GIO_GRAPHIC_EDITOR);
  ged_size read_area{};
  ASSERT_EQ(run([&] { gio_read_clp_gdf(other, drawing, &read_area); }), 0) << ged_u_err_last_msg();
  EXPECT_EQ(read_area.width, 300);
  EXPECT_EQ(read_area.height, 200);
  EXPECT_EQ(count(other, GIO_HLINE), 1);
  EXPECT_EQ(count(other, GIO_SYMBOL), 1);
  EXPECT_EQ(count(other, GIO_SAVE), 2);
  gio_record_id line = gio_rec_first(other, GIO_HLINE);
  EXPECT_EQ(gio_test::count_kids(other, GIO_HLINE, line, GIO_LINETEXT), 1);
  GlobalFree(drawing);
  GlobalFree(text);
}

TEST_F(Clipboard, LinesWithoutTextsGiveNoTextBlock) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  // A non-null start value proves that the null checked below came from the call. It is never
  // locked or freed.
  HGLOBAL text = reinterpret_cast<HGLOBAL>(1);
  ASSERT_EQ(run([&] {
              copy(h, GIO_DLINE, add_line(h, GIO_DLINE, {0, 0}, {8, 8}));
              text = gio_write_clp_text(h);
            }),
            0);
  EXPECT_EQ(text, nullptr);
}

TEST_F(Clipboard, TextBlocksBecomeFreeTexts) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  // Three lines, the middle one empty, then a zero byte with an E behind it. Two texts are
  // expected: the empty line makes none, and E is not reached. The list gives the later line
  // first, so AB is at index 1.
  std::vector<std::uint8_t> bytes = {'A', 'B', '\n', '\n', 'C', '\t', 'D', 0, 'E'};
  HGLOBAL block = make_block(bytes);
  ASSERT_EQ(run([&] { gio_read_clp_text(h, block, {100, 200}, 1); }), 0);
  std::vector<std::pair<std::string, gio_point>> texts;
  for (gio_record_id r = gio_rec_first(h, GIO_SAVE); r != 0; r = gio_rec_next(h, GIO_SAVE, r)) {
    gio_record_type type = 0;
    gio_record_id t = 0;
    gio_ref_get_obj_rec(h, GIO_SAVE, r, &type, &t);
    texts.emplace_back(gio_text_get_text(h, type, t), gio_text_get_start_point(h, type, t));
    EXPECT_FALSE(gio_rec_is_connected(h, type, t)) << "the editor connects what it places";
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].first, "AB");
  EXPECT_EQ(texts[1].second.y, 200);
  EXPECT_EQ(texts[0].first, "CD") << "the tab is dropped; the zero byte ends the block";
  EXPECT_EQ(texts[0].second.y, 184);
  GlobalFree(block);
  // One line of 3000 characters with no line end or zero byte among them: the text at the head of
  // the saved list must hold 2047 of them.
  std::vector<std::uint8_t> long_line(3000, 'x');
  block = make_block(long_line);
  ASSERT_EQ(run([&] { gio_read_clp_text(h, block, {0, 0}, 0); }), 0);
  gio_record_type type = 0;
  gio_record_id t = 0;
  gio_ref_get_obj_rec(h, GIO_SAVE, gio_rec_first(h, GIO_SAVE), &type, &t);
  EXPECT_EQ(std::strlen(gio_text_get_text(h, type, t)), 2047u);
  GlobalFree(block);
}

TEST_F(Clipboard, PastedSymbolsShareAKnownBodyAndFreeTextsKeepTheirStubs) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  HGLOBAL block = nullptr;
  ASSERT_EQ(run([&] {
              gio_record_id s = add_symbol(h, "g", {32, 32}, {{"a", GIO_ATTR_INPUT, {0, 16}}}, {0, 0}, 0);
              // Unlike the symbol and the circle, this text goes on the saved list itself, with no
              // duplicate made and no status set here.
              gio_record_id port = gio_text_create(h, GIO_TEXT, {5, 5}, 0, 0, 4, 1, 1, GIO_ATTR_INPUT, 0, "", "p");
              gio_rec_connect(h, GIO_TEXT, port, false);
              gio_text_create_pinstub(h, GIO_TEXT, port, {0, 8}, false);
              copy(h, GIO_SYMBOL, s);
              gio_ref_save_record(h, GIO_TEXT, port);
              copy(h, GIO_CIRCLE, gio_test::add_circle(h, {50, 50}, 5));
              block = gio_write_clp_gdf(h, {64, 64});
            }),
            0);
  gio_drawing_handle other = make(GIO_GRAPHIC_EDITOR);
  gio_record_id existing = 0, other_kind = 0;
  ASSERT_EQ(run([&] {
              // The name differs from the copied symbol's only in case, and this one has no pins.
              // The pasted symbol must still share its body, so names match without regard to
              // case.
              existing = add_symbol(other, "G", {32, 32}, {}, {500, 500}, 0);
              other_kind = add_symbol(other, "h", {32, 32}, {}, {600, 500}, 0);
              gio_read_clp_gdf(other, block, nullptr);
            }),
            0)
      << ged_u_err_last_msg();
  gio_record_id pasted = gio_rec_next(other, GIO_SYMBOL, existing);
  ASSERT_NE(pasted, other_kind) << "placed after the symbol of its name";
  EXPECT_EQ(gio_sym_get_graph_rec_id(other, pasted), gio_sym_get_graph_rec_id(other, existing));
  gio_record_id text = gio_rec_first(other, GIO_TEXT);
  ASSERT_NE(text, 0);
  EXPECT_NE(gio_text_get_pinstub_rec_id(other, GIO_TEXT, text), 0);
  // A stub is a label and a point right after its text. A reader that took the wrong number of
  // bytes for it would lose its place and miss the circle.
  EXPECT_EQ(count(other, GIO_CIRCLE), 1) << "the record after the pin stub";
  GlobalFree(block);
}

TEST_F(Clipboard, DamagedBlocksAreRefusedAndTakeBackWhatTheyAdded) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  // The same header layout as a written block, but with 1 in the version word where
  // gio_write_clp_gdf puts 6.
  HGLOBAL old = make_block({1, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 116});
  EXPECT_EQ(run([&] { gio_read_clp_gdf(h, old, nullptr); }), GED_ST_FILE_CONTENT);
  EXPECT_NE(std::string(ged_u_err_last_msg()).find("Clipboard"), std::string::npos) << ged_u_err_last_msg();
  GlobalFree(old);
  // A line and a circle, then a symbol group cut short.
  gio_test::bytes b;
  b.u32(6).u32(8).u32(8).line(107, 0, 0, 64, 0, 0).u8(111).s16(5).s16(5).u16(3).u16(0);
  b.u8(103).sheet(8, 8).text(19, 0, 0, "x");
  HGLOBAL cut = make_block(b.data());
  // A line already in the drawing shows that the failed read removes its own records and no
  // others.
  gio_record_id kept = 0;
  ASSERT_EQ(run([&] { kept = add_line(h, GIO_HLINE, {0, 100}, {64, 100}); }), 0);
  EXPECT_EQ(run([&] { gio_read_clp_gdf(h, cut, nullptr); }), GED_ST_FILE_CONTENT);
  // The block's line and circle are complete and come before the cut, so one line left, with the
  // kept id, means they were taken out again.
  EXPECT_EQ(count(h, GIO_HLINE), 1);
  EXPECT_EQ(gio_rec_first(h, GIO_HLINE), kept);
  EXPECT_EQ(count(h, GIO_CIRCLE), 0);
  EXPECT_EQ(count(h, GIO_SYMBOL), 0);
  EXPECT_EQ(count(h, GIO_SAVE), 0);
  GlobalFree(cut);
  // A block that ends inside its first line record is refused: the record
  // reads its missing bytes as zeros and the block is at its end.
  HGLOBAL short_line = make_block({'G', 'D', 'F', 0, 0, 0, 'f', 'j', 'h', 0, '(', 0, 'k', 'q', ')', 0});
  // After 12 bytes in the header's place comes 'k', which is 107, the line label. Only 3 of the 10
  // bytes that gio_write_line_record puts after a label follow it.
  EXPECT_EQ(run([&] { gio_read_clp_gdf(h, short_line, nullptr); }), GED_ST_FILE_CONTENT);
  EXPECT_EQ(count(h, GIO_HLINE), 1);
  EXPECT_EQ(count(h, GIO_SAVE), 0);
  GlobalFree(short_line);
}

}  // namespace
