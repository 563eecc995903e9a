// Memory initialisation files: reading with every error reported at its
// line, the range and radix rules, and the written file byte for byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "genlib/ge_mif.h"
#include "ram_recorder.h"
#include "support/qls_testutil.h"

namespace {

using ram_recorder::messages;
using Bytes = std::vector<unsigned char>;

// The array handed to the reader is filled with 9 beforehand, so a 9 in content marks a byte the
// reader must leave alone. Expected messages are compared in order, with id, line and text.
struct ReadCase {
  const char* what;
  std::string file;
  unsigned depth;
  int width;
  int result;
  std::vector<RamMessage> messages;
  Bytes content;  // expected array (all of it)
};

class MifRead : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  // The caller sizes and fills content first, since its size goes to the reader as the array's
  // limit. Messages are cleared here, so after the call the recorder holds those of this read
  // alone.
  int read(const std::string& text, unsigned depth, int width, Bytes* content) {
    qls_test::write_file(dir.file("m.mif"), text);
    messages.clear();
    return ge_mif_read_file(dir.file("m.mif").c_str(), depth, width, static_cast<unsigned>(content->size()),
                            ram_recorder::message, ram_recorder::location, content->data());
  }
};

const std::string H8x8 = "WIDTH = 8;\nDEPTH = 8;\nCONTENT BEGIN\n";  // three header lines

// The reader returns 1 for all of these, even where it reports something: a differing width, a
// file with no data and a missing END do not fail the read.
TEST_F(MifRead, EntriesRangesAndRadixes) {
  // Decimal 300 is 0x12C, and an 8-bit word keeps 0x2C. Binary 100000001 is 0x0101, so both bytes
  // are 01. With the ";" missing after 5, the 1 of the next line is taken as a second value for
  // address 1, the colon is passed over and 6 lands at address 2. In "8,16" the caller's width
  // stands first and the file's second; the caller's 8 bits cut 1234 to 34.
  const ReadCase cases[] = {
      {"single and range entries", "WIDTH=8;\nDEPTH=4;\nCONTENT BEGIN\n0 : 1;\n1 : 2;\n[2..3] : FF;\nEND;\n", 4, 8, 1,
       {}, {1, 2, 0xFF, 0xFF}},
      {"range repeats its list", H8x8 + "[0..7] : 1 2;\nEND;\n", 8, 8, 1, {}, {1, 2, 1, 2, 1, 2, 1, 2}},
      {"more values than the range", H8x8 + "[0..1] : 1 2 3;\nEND;\n", 8, 8, 1, {}, {1, 2, 3, 9, 9, 9, 9, 9}},
      {"values go on to later addresses", H8x8 + "5 : 1 2 3;\nEND;\n", 8, 8, 1, {}, {9, 9, 9, 9, 9, 1, 2, 3}},
      {"a later entry overwrites", H8x8 + "0 : 1;\n0 : 2;\nEND;\n", 8, 8, 1, {}, {2, 9, 9, 9, 9, 9, 9, 9}},
      {"wide values are cut to the word", "WIDTH=8;DEPTH=2;DATA_RADIX=HEX;\nCONTENT BEGIN 0 : 1FF;\nEND;\n", 2, 8, 1,
       {}, {0xFF, 9}},
      {"decimal value", "WIDTH=8;DEPTH=2;DATA_RADIX=DEC;\nCONTENT BEGIN\n1 : 300;\nEND;\n", 2, 8, 1, {}, {9, 0x2C}},
      {"binary and octal values", "WIDTH=16;DEPTH=2;DATA_RADIX=BIN;ADDRESS_RADIX=OCT;\nCONTENT BEGIN\n"
                                  "0 : 100000001;\nEND;\n",
       2, 16, 1, {}, {0x01, 0x01, 9, 9}},
      {"hex value spans bytes least significant first", "WIDTH=12;DEPTH=1;\nCONTENT BEGIN\n0 : ABC;\nEND;\n", 1, 12, 1,
       {}, {0xBC, 0x0A}},
      {"missing ; continues the entry", H8x8 + "0 : 5\n1 : 6;\nEND;\n", 8, 8, 1, {}, {5, 1, 6, 9, 9, 9, 9, 9}},
      {"missing ] is read as if there", H8x8 + "[0..3 : 1;\nEND;\n", 8, 8, 1, {}, {1, 1, 1, 1, 9, 9, 9, 9}},
      {"comments hide keywords and span lines",
       "% DEPTH = 1; -- not a line comment\n WIDTH = 3 %WIDTH = 8;\nDEPTH = 2; -- % not a block\nCONTENT BEGIN\n"
       "0 : 7; % 1 : 1;\n%\nEND;\n",
       2, 8, 1, {}, {7, 9}},
      {"entry on the BEGIN line uses the caller's width",
       "WIDTH = 16;\nDEPTH = 2;\nCONTENT BEGIN 0 : 1234;\nEND;\n", 2, 8, 1,
       {{GE_RAM_WIDTH_DIFFERS, 3, "8,16"}}, {0x34, 9}},
      {"empty file", "", 2, 8, 1, {{GE_RAM_NO_DATA, 1, ""}}, {9, 9}},
      {"no CONTENT BEGIN", "WIDTH = 8;\n", 2, 8, 1, {{GE_RAM_NO_DATA, 2, ""}}, {9, 9}},
      {"BEGIN without END", H8x8 + "0 : 1;\n", 8, 8, 1, {{GE_RAM_NO_END, 5, ""}}, {1, 9, 9, 9, 9, 9, 9, 9}},
  };
  for (const ReadCase& c : cases) {
    Bytes content(c.content.size(), 9);
    EXPECT_EQ(read(c.file, c.depth, c.width, &content), c.result) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_EQ(content, c.content) << c.what;
  }
}

TEST_F(MifRead, EveryErrorIsReportedAtItsLineAndTheReadFails) {
  const ReadCase cases[] = {
      {"END with no entry", "WIDTH=8;DEPTH=2;\nCONTENT BEGIN END;\n", 2, 8, 0,
       {{GE_RAM_UNEXPECTED_TOKEN, 2, "END"}}, {9, 9}},
      // the address counts as 0 and the read goes on
      {"address digits beyond the radix", "WIDTH=8;DEPTH=2;ADDRESS_RADIX=DEC;\nCONTENT BEGIN\n1F : 1;\nEND;\n", 2, 8, 0,
       {{GE_RAM_UNEXPECTED_TOKEN, 3, "1F"}}, {1, 9}},
      {"data digits beyond BIN, OCT, DEC",
       "WIDTH=8;DEPTH=4;DATA_RADIX=BIN;\nCONTENT BEGIN\n0 : 2;\nEND;\n", 4, 8, 0,
       {{GE_RAM_BAD_DATA_DIGITS, 3, "HEX/DEC/OCT"}}, {9, 9, 9, 9}},
      {"octal radix, decimal digit", "WIDTH=8;DEPTH=4;DATA_RADIX=OCT;\nCONTENT BEGIN\n0 : 8;\nEND;\n", 4, 8, 0,
       {{GE_RAM_BAD_DATA_DIGITS, 3, "DEC/HEX"}}, {9, 9, 9, 9}},
      {"decimal radix, letter digit", "WIDTH=8;DEPTH=4;DATA_RADIX=DEC;\nCONTENT BEGIN\n0 : A;\nEND;\n", 4, 8, 0,
       {{GE_RAM_BAD_DATA_DIGITS, 3, "HEX"}}, {9, 9, 9, 9}},
      {"depth differs, address beyond",
       "WIDTH=8;\nDEPTH=256;\nCONTENT BEGIN\n200 : 1;\n7F : 2;\nEND;\n", 128, 8, 0,
       {{GE_RAM_DEPTH_DIFFERS, 3, "128,256"}, {GE_RAM_ADDRESS_BEYOND_DEPTH, 4, "200"}}, {}},
      {"range without its colon", H8x8 + "[0..3] 1;\nEND;\n", 8, 8, 0,
       {{GE_RAM_EXPECTED_TOKEN, 4, ":,1"}, {GE_RAM_UNEXPECTED_TOKEN, 4, ";"}}, {9, 9, 9, 9, 9, 9, 9, 9}},
      {"error on the last line without newline", H8x8 + "0 : 1;\nEND; X", 8, 8, 0,
       {{GE_RAM_UNEXPECTED_TOKEN, 5, "X"}}, {1, 9, 9, 9, 9, 9, 9, 9}},
      {"no WIDTH stops the read", "DEPTH = 2;\nCONTENT BEGIN\n0 : 1;\n G;\n", 2, 8, 0,
       {{GE_RAM_NO_WIDTH_DEPTH, 2, "2,0"}}, {9, 9}},
  };
  for (const ReadCase& c : cases) {
    // Empty content means that the bytes are not compared; that case has depth 128 at 8 bits and
    // so needs an array of 128.
    Bytes content(c.content.empty() ? 128 : c.content.size(), 9);
    EXPECT_EQ(read(c.file, c.depth, c.width, &content), c.result) << c.what;
    if (!c.content.empty()) {
      EXPECT_EQ(content, c.content) << c.what;
    }
    EXPECT_EQ(messages, c.messages) << c.what;
  }
}

TEST_F(MifRead, ManyErrorsAllReportedAndGoodEntriesStillStored) {
  std::string file =
      "\n"
      "-- a memory with a mistake on several lines\n"
      "WIDTH = 8;\n"
      "DEPTH = 8;\n"
      "DATA_RADIX = HEX;\n"
      ";\n"                   // 6: ";" after no value
      "ADDRESS_RADIX HEX;\n"  // 7: "=" missing, so ";" follows no value
      "CONTENT BEGIN\n"
      "0 : 11;\n"
      "1 : Q;\n"              // 10: bad character, no value before ";"
      "2 : 22;\n"
      "9 : 1;\n"              // 12: beyond the depth
      "3 4 : 1;\n"            // 13: ":" missing (the 1 still goes to 3)
      "4 : 44;\n"
      "END;\n";
  Bytes content(8, 0);
  EXPECT_EQ(read(file, 8, 8, &content), 0);
  std::vector<std::pair<msg_id, int>> got;
  for (const RamMessage& m : messages) got.emplace_back(m.id, m.line);
  std::vector<std::pair<msg_id, int>> want{
      {GE_RAM_UNEXPECTED_TOKEN, 6},  {GE_RAM_EXPECTED_TOKEN, 7},        {GE_RAM_UNEXPECTED_TOKEN, 7},
      {GE_RAM_UNEXPECTED_TOKEN, 10}, {GE_RAM_UNEXPECTED_TOKEN, 10},     {GE_RAM_ADDRESS_BEYOND_DEPTH, 12},
      {GE_RAM_EXPECTED_TOKEN, 13}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(content, (Bytes{0x11, 0, 0x22, 1, 0x44, 0, 0, 0}));
}

// A warning, and the read counts as done with the contents untouched.
TEST_F(MifRead, AFileThatCannotBeOpenedIsAWarning) {
  Bytes content(4, 9);
  messages.clear();
  std::string path = dir.file("missing.mif");
  EXPECT_EQ(ge_mif_read_file(path.c_str(), 4, 8, 4, ram_recorder::message, ram_recorder::location, content.data()),
            1);
  EXPECT_EQ(GE_RAM_CANNOT_OPEN, 0x572A0019u);
  EXPECT_EQ(messages, (std::vector<RamMessage>{{GE_RAM_CANNOT_OPEN, 1, path}}));
  EXPECT_EQ(content, (Bytes{9, 9, 9, 9}));
}

// Gives the text the writer must put before the entries. Blank lines and spaces count, as the file
// is compared byte for byte. WIDTH and DEPTH are in decimal, though the entries below them are
// hexadecimal.
std::string header(int width, unsigned depth) {
  return "%\nQuellis - generated Memory Initialization File\n\nQuellis Version 1.0\n\n"
         "This file gives the initial contents of a memory, one word a line.\n"
         "WIDTH is the number of bits of a word, DEPTH the number of words.\n"
         "Addresses and data values are hexadecimal numbers.\n"
         "Words that the file does not list keep the contents they had.\n"
         "Every entry is checked when the file is read.\n%\n\n"
         "WIDTH = " + std::to_string(width) + ";\nDEPTH = " + std::to_string(depth) +
         ";\n\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\n\nCONTENT BEGIN\n";
}

TEST(MifWrite, WrittenFilesByteForByte) {
  qls_test::TempDir dir;
  struct Case {
    int width;
    unsigned depth;
    Bytes content;
    std::string entries;
  };
  // Words are stored least significant byte first, so 34 12 is written as 1234. Whole bytes are
  // printed: the 4-bit word 1 becomes 01, and the 12-bit word keeps four digits. It also reads
  // back as 1234, so at 12 bits the reader cuts at the byte, not at the bit. Addresses are not
  // padded: the 18 words run from 0 to f, then 10 and 11.
  const Case cases[] = {
      {8, 0, {}, ""},
      {4, 3, {0x1, 0xA, 0xF}, "\t0\t:\t01;\n\t1\t:\t0a;\n\t2\t:\t0f;\n"},
      {12, 2, {0x34, 0x12, 0xFF, 0x0F}, "\t0\t:\t1234;\n\t1\t:\t0fff;\n"},
      {8, 18, Bytes(18, 7), [] {
         std::string s;
         for (int a = 0; a < 18; ++a) s += "\t" + std::string(a < 16 ? "" : "1") + "0123456789abcdef"[a % 16] + "\t:\t07;\n";
         return s;
       }()},
  };
  // An empty vector's data() may be null, so the address of this byte is passed with a size of 0.
  const unsigned char no_words = 0;  // a memory of depth 0 still passes an array
  for (const Case& c : cases) {
    messages.clear();
    // All cases write to one path, so each replaces the file before it. The 12-bit file is shorter
    // than the 4-bit one, and leftover bytes at its end would fail the comparison.
    std::string path = dir.file("w.mif");
    ASSERT_EQ(ge_mif_write_file(path.c_str(), c.depth, c.width, c.content.empty() ? &no_words : c.content.data(), static_cast<unsigned>(c.content.size()),
                                ram_recorder::message, ram_recorder::location),
              1);
    EXPECT_EQ(qls_test::read_file(path), header(c.width, c.depth) + c.entries + "END;\n") << c.width;
    EXPECT_TRUE(messages.empty());
    // At depth 0 the file has END right after CONTENT BEGIN, which the reader reports as an
    // unexpected token and fails.
    if (c.depth == 0) continue;
    // and it reads back to the same array
    Bytes back(c.content.size(), 0x5A);
    EXPECT_EQ(ge_mif_read_file(path.c_str(), c.depth, c.width, static_cast<unsigned>(back.size()),
                               ram_recorder::message, ram_recorder::location, back.data()),
              1);
    EXPECT_EQ(back, c.content);
  }
}

TEST(MifWrite, AFileThatCannotBeCreatedIsReported) {
  qls_test::TempDir dir;
  Bytes content{1};
  messages.clear();
  std::string path = dir.file("no/such/dir/w.mif");
  EXPECT_EQ(ge_mif_write_file(path.c_str(), 1, 8, content.data(), 1, ram_recorder::message, ram_recorder::location),
            0);
  EXPECT_EQ(ram_recorder::ids(), std::vector<msg_id>{GE_RAM_CANNOT_CREATE});
}

TEST(MifHelpers, BytesPerWordAndHexDigits) {
  // Widths round up to whole bytes: 9 bits need 2, 17 need 3.
  const std::pair<int, unsigned> widths[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {32, 4}};
  for (auto [w, b] : widths) EXPECT_EQ(ge_ram_get_bytes_per_word(w), b) << w;
  // Two digits and the terminator fill the array. Digits are written in lower case but read in
  // either.
  char out[3] = "xx";
  ge_byte_to_hex_ascii(0xA7, out);
  EXPECT_STREQ(out, "a7");
  EXPECT_EQ(ge_hex_get_byte("fF"), 0xFF);
  EXPECT_EQ(ge_hex_get_byte("3c"), 0x3C);
}

}  // namespace
