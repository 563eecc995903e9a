// The memory editor's texts: layout of value and address texts in every
// radix, parsing an edited text back, and packing words into bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simw/sim_ramedit.h"

namespace {

using rows = std::vector<std::vector<logic_level>>;

// Index 0 holds the most significant bit: word(4, 8) has its 1 at index 5. The value is shifted by
// up to width - 1, so the width must not exceed the 32 bits of an unsigned.
std::vector<logic_level> word(unsigned value, int width) {
  std::vector<logic_level> levels(static_cast<std::size_t>(width));
  for (int bit = 0; bit < width; ++bit) levels[static_cast<std::size_t>(width - 1 - bit)] = (value >> bit) & 1u;
  return levels;
}

sim_edit_ram memory(std::uint32_t depth, std::uint16_t width) {
  sim_edit_ram record;
  record.name = "mem";
  record.depth = depth;
  record.width = width;
  // Word n holds the value n, so a word that ends up in the wrong place shows in the text.
  for (std::uint32_t n = 0; n < depth; ++n) record.values.push_back(word(n, width));
  return record;
}

// Sets only what the layout reads about the control; text_size and line_length are filled in by
// sim_convert_contents_to_string.
sim_edit_display_info control(int width, int char_width, int one_word = 0) {
  sim_edit_display_info display;
  display.rect_width = width;
  display.char_width = char_width;
  display.one_word_per_line = one_word;
  return display;
}

// The radix codes are 0 for binary, 1 octal, 2 decimal and 3 hex.
struct layout_case {
  int radix;
  int one_word;
  int word_chars, per_line, lines;
  std::string first_line, last_line, first_address, last_address;
};

// With a column of four characters more than the word, 300 pixels at 7 a character hold 300 / 42 =
// 7 hex, 300 / 49 = 6 decimal and 300 / 84 = 3 binary words. Decimal is padded with blanks, the
// other radixes with zeros.
TEST(SimRamEdit, LaysOutDepthTenWidthEightInEveryRadix) {
  const std::vector<layout_case> cases = {
      {3, 0, 2, 7, 2, "00\t01\t02\t03\t04\t05\t06", "07\t08\t09", "0", "7"},
      {2, 0, 3, 6, 2, "  0\t  1\t  2\t  3\t  4\t  5", "  6\t  7\t  8\t  9", " 0", " 6"},
      {1, 1, 3, 1, 10, "000", "011", "00", "11"},
      {0, 0, 8, 3, 4, "00000000\t00000001\t00000010", "00001001", "0000", "1001"},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.radix);
    sim_edit_ram record = memory(10, 8);
    record.addr_radix = c.radix;
    sim_edit_display_info display = control(300, 7, c.one_word);
    ASSERT_EQ(sim_convert_contents_to_string(&record, &display, c.radix), SIM_RAM_OK);
    EXPECT_EQ(record.word_chars, c.word_chars);
    EXPECT_EQ(record.words_per_line, c.per_line);
    EXPECT_EQ(record.line_count, c.lines);
    EXPECT_EQ(display.text_size, record.val_text.size() + 1);
    // Each case has at least two lines, so the searches for the first and the last line break find
    // one.
    const std::size_t first_end = record.val_text.find("\r\n");
    EXPECT_EQ(record.val_text.substr(0, first_end), c.first_line);
    EXPECT_EQ(record.val_text.substr(record.val_text.rfind('\n') + 1), c.last_line);
    EXPECT_EQ(record.addr_text.substr(0, record.addr_text.find("\r\n")), c.first_address);
    EXPECT_EQ(record.addr_text.substr(record.addr_text.rfind('\n') + 1), c.last_address);
    // A full line is its words with the tabs between them plus two characters for the line break.
    // In hex that is 14 + 6 + 2 = 22, or 7 * 3 + 1.
    EXPECT_EQ(display.line_length, static_cast<std::uint32_t>(c.per_line * (c.word_chars + 1) + 1));
  }
  sim_edit_ram hex = memory(10, 8);
  sim_edit_display_info display = control(300, 7);
  sim_convert_contents_to_string(&hex, &display, 3);
  // Twenty digits, eight tabs and one line break of two characters make 30, plus the terminator.
  EXPECT_EQ(display.text_size, 31u);  // the text and its terminator
}

// One four-digit word needs 28 pixels and the control has 10. The count must not fall to 0,
// because word positions are found by dividing by it.
TEST(SimRamEdit, NarrowControlStillShowsOneWordPerLine) {
  sim_edit_ram record = memory(4, 16);
  sim_edit_display_info display = control(10, 7);
  ASSERT_EQ(sim_convert_contents_to_string(&record, &display, 3), SIM_RAM_OK);
  EXPECT_EQ(record.words_per_line, 1);
  EXPECT_EQ(record.val_text, "0000\r\n0001\r\n0002\r\n0003");
}

// A hex digit with one unknown bit shows as X, and parsing sets its four bits to X. Bit index 3, a
// known 0 before, is therefore unknown afterwards, while the digit 1 keeps its level.
TEST(SimRamEdit, UnknownBitsShowAsXAndParseBackAsX) {
  sim_edit_ram record = memory(2, 8);
  record.values[1][0] = SIM_LEVEL_X;  // the top nibble of word 1
  sim_edit_display_info display = control(300, 7);
  ASSERT_EQ(sim_convert_contents_to_string(&record, &display, 3), SIM_RAM_OK);
  EXPECT_EQ(record.val_text, "00\tX1");
  record.text_edited = 1;
  ASSERT_EQ(sim_update_ram_contents(&record, nullptr), SIM_RAM_OK);
  EXPECT_EQ(record.values[1][0], SIM_LEVEL_X);
  EXPECT_EQ(record.values[1][3], SIM_LEVEL_X);
  EXPECT_EQ(record.values[1][7], SIM_LEVEL_1);
}

struct parse_case {
  const char* text;
  int result;
  std::vector<unsigned> stored;  // the values of words 0.. after the parse
};

// A parse that fails is not undone: the words before the bad one are stored, the rest keep their
// old values. Too few words give the format error. A blank inside a word or too many characters
// give the conversion error, even for 0004C, whose value would fit.
TEST(SimRamEdit, ParsesEditedTextBack) {
  const std::vector<parse_case> cases = {
      {"1F\t2E\t3D\r\n4C", SIM_RAM_OK, {0x1F, 0x2E, 0x3D, 0x4C}},
      {"  1F\t2E\r\n3D\t4C", SIM_RAM_OK, {0x1F, 0x2E, 0x3D, 0x4C}},
      {"1F\t2E", SIM_RAM_TEXT_FORMAT, {0x1F, 0x2E, 2, 3}},
      {"1F\t2 E\t3D\t4C", SIM_RAM_NOT_CONVERTED, {0x1F, 1, 2, 3}},
      {"1F\t2E\t3D\t0004C", SIM_RAM_NOT_CONVERTED, {0x1F, 0x2E, 0x3D, 3}},
      {"1F\t2E\t3D\t12345678901234567890123", SIM_RAM_NOT_CONVERTED, {0x1F, 0x2E, 0x3D, 3}},
  };
  for (const parse_case& c : cases) {
    SCOPED_TRACE(c.text);
    sim_edit_ram record = memory(4, 8);
    sim_edit_display_info display = control(300, 7);
    // The layout runs first, so the record has its word length and line data before its text is
    // replaced.
    sim_convert_contents_to_string(&record, &display, 3);
    record.val_text = c.text;
    record.text_edited = 1;
    EXPECT_EQ(sim_update_ram_contents(&record, nullptr), c.result);
    // Both flags change after a failed parse too, so the result code alone tells whether the text
    // was taken completely.
    EXPECT_EQ(record.text_edited, 0);
    EXPECT_EQ(record.apply_contents, 1);
    for (std::size_t n = 0; n < c.stored.size(); ++n) EXPECT_EQ(record.values[n], word(c.stored[n], 8)) << n;
  }
}

// Each word takes whole bytes: 12 bits need two, so 0xABC becomes BC 0A with the upper four bits
// clear, and 17 bits need three. The buffer must hold depth times that many bytes.
TEST(SimRamEdit, PacksWordsLeastSignificantByteFirst) {
  rows values = {word(0xABC, 12), word(0x001, 12)};
  unsigned char bytes[4] = {};
  sim_convert_2D_to_bytes(values, bytes, 2, 12);
  EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{0xBC, 0x0A, 0x01, 0x00}));

  rows wide = {word(0x1FFFF, 17), word(0x10000, 17)};
  wide[1][16] = SIM_LEVEL_X;  // bit 0 unknown packs as 0
  unsigned char three[6] = {};
  sim_convert_2D_to_bytes(wide, three, 2, 17);
  EXPECT_EQ(std::vector<int>(three, three + 6), (std::vector<int>{0xFF, 0xFF, 0x01, 0x00, 0x00, 0x01}));
  rows back;
  sim_convert_bytes_to_2D(three, &back, 2, 17);
  EXPECT_EQ(back[0], word(0x1FFFF, 17));
  // A byte has no room for an unknown level, so the X set above comes back as a plain 0.
  EXPECT_EQ(back[1], word(0x10000, 17));
}

// The length is that of the largest value: 255 has 3 decimal digits, 17 bits need 6 octal digits,
// and 2^64 - 1 has 20 decimal digits. Address bits cover the highest address, depth - 1: 15 fits
// in 4 bits, 16 needs 5, and a single word needs none.
TEST(SimRamEdit, WordCharactersAndAddressBits) {
  EXPECT_EQ(sim_ram_word_chars(8, 2), 3);
  EXPECT_EQ(sim_ram_word_chars(17, 1), 6);
  EXPECT_EQ(sim_ram_word_chars(64, 2), 20);
  EXPECT_EQ(sim_ram_word_chars(256, 0), 256);
  EXPECT_EQ(sim_ram_address_bits(1), 0);
  EXPECT_EQ(sim_ram_address_bits(10), 4);
  EXPECT_EQ(sim_ram_address_bits(16), 4);
  EXPECT_EQ(sim_ram_address_bits(17), 5);
}

}  // namespace
