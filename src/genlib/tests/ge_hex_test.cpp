// Intel HEX memory files (word addresses) and bit segments.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "genlib/ge_hex.h"
#include "ram_recorder.h"
#include "support/qls_testutil.h"

namespace {

using ram_recorder::messages;
using Bytes = std::vector<unsigned char>;

class HexRead : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  int read(const std::string& text, unsigned depth, int width, Bytes* content) {
    qls_test::write_file(dir.file("m.hex"), text);
    messages.clear();
    return ge_hex_read_file(dir.file("m.hex").c_str(), depth, width, static_cast<unsigned>(content->size()),
                            ram_recorder::message, ram_recorder::location, content->data());
  }
};

TEST_F(HexRead, RecordsAndTheirErrors) {
  struct Case {
    const char* what;
    std::string file;
    unsigned depth;
    int width;
    int result;
    std::vector<RamMessage> messages;
    Bytes content;
  };
  const Case cases[] = {
      {"one data record", ":0100000012ED\n:00000001FF\n", 2, 8, 1, {}, {0x12, 9}},
      {"bad checksum warns and keeps the data", ":0100000012EE\n:00000001FF\n", 2, 8, 1,
       {{GE_RAM_BAD_CHECKSUM, 1, "1"}}, {0x12, 9}},
      {"16-bit word, most significant byte first", ":020000001234B8\n:00000001FF\n", 1, 16, 1, {}, {0x34, 0x12}},
      {"word addresses", ":0100010056A8\n", 2, 8, 1, {}, {9, 0x56}},
      {"missing end record, last line without newline", ":0100000012ED\n:0100010034CA", 2, 8, 1, {},
       {0x12, 0x34}},
      {"extended segment beyond the depth ends the read", ":020000021000EC\n:0100000012ED\n", 4096, 8, 0,
       {{GE_RAM_ADDRESS_BEYOND_DEPTH, 1, "Extended Segment Address"}, {GE_RAM_NO_DATA, 1, ""}}, {}},
      {"unknown record types; the read goes on", ":00000003FD\n:00000005FB\n:0100000012ED\n", 2, 8, 0,
       {{GE_RAM_BAD_RECORD_TYPE, 1, "3"}, {GE_RAM_BAD_RECORD_TYPE, 2, "5"}}, {0x12, 9}},
      {"no data record", ":00000001FF\n", 2, 8, 1, {{GE_RAM_NO_DATA, 1, ""}}, {9, 9}},
      {"line without colon ends the read", "0100000012ED\n:0100010034CA\n", 2, 8, 0,
       {{GE_RAM_EXPECTED_TOKEN, 1, ":,"}, {GE_RAM_NO_DATA, 1, ""}}, {9, 9}},
      {"short record", ":0300000012ED\n", 2, 8, 0, {{GE_RAM_SHORT_RECORD, 1, "3,17,14"}, {GE_RAM_NO_DATA, 1, ""}},
       {9, 9}},
      {"bad end record", ":0100000012ED\n:01000001AA55\n:0100010034CA\n", 2, 8, 0, {{GE_RAM_BAD_EOF_RECORD, 2, ""}},
       {0x12, 9}},
      {"count not a multiple of the word", ":0100000012ED\n", 1, 16, 1, {{GE_RAM_COUNT_NOT_WORDS, 1, "1,2"}},
       {0, 0x12}},
      {"data past the array", ":020001001234B7\n", 2, 8, 1, {{GE_RAM_BEYOND_ARRAY, 1, ""}}, {9, 0x12}},
      {"bad digit", ":01000000X2ED\n", 2, 8, 0, {{GE_RAM_BAD_HEX_DIGIT, 1, "X"}, {GE_RAM_BAD_CHECKSUM, 1, "240"}},
       {0x02, 9}},
  };
  for (const Case& c : cases) {
    Bytes content(c.content.empty() ? c.depth * ge_ram_get_bytes_per_word(c.width) : c.content.size(), 9);
    EXPECT_EQ(read(c.file, c.depth, c.width, &content), c.result) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
    if (!c.content.empty()) {
      EXPECT_EQ(content, c.content) << c.what;
    }
  }
}

TEST_F(HexRead, AFileThatCannotBeOpenedIsAWarning) {
  Bytes content(2, 9);
  messages.clear();
  std::string path = dir.file("missing.hex");
  EXPECT_EQ(ge_hex_read_file(path.c_str(), 2, 8, 2, ram_recorder::message, ram_recorder::location, content.data()),
            1);
  EXPECT_EQ(ram_recorder::ids(), std::vector<msg_id>{GE_RAM_CANNOT_OPEN});
  EXPECT_EQ(content, (Bytes{9, 9}));
}

TEST(HexWrite, WrittenFilesByteForByte) {
  qls_test::TempDir dir;
  struct Case {
    int width;
    unsigned depth;
    Bytes content;
    std::string file;
  };
  const Case cases[] = {
      {8, 3, {1, 2, 3}, ":0100000001fe\n:0100010002fc\n:0100020003fa\n:00000001ff\n"},
      {16, 1, {0x34, 0x12}, ":020000001234b8\n:00000001ff\n"},
      {8, 0, {}, ":00000001ff\n"},
  };
  const unsigned char no_words = 0;  // a memory of depth 0 still passes an array
  for (const Case& c : cases) {
    std::string path = dir.file("w.hex");
    messages.clear();
    ASSERT_EQ(ge_hex_write_file(path.c_str(), c.depth, c.width, c.content.empty() ? &no_words : c.content.data(), static_cast<unsigned>(c.content.size()),
                                ram_recorder::message, ram_recorder::location),
              1);
    EXPECT_EQ(qls_test::read_file(path), c.file);
    EXPECT_TRUE(messages.empty());
  }
}

TEST(HexWrite, DeepMemoriesGetExtendedAddressesAndReadBack) {
  qls_test::TempDir dir;
  const unsigned depth = 70000;
  Bytes content(depth * 2);
  for (unsigned i = 0; i < content.size(); ++i) content[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
  std::string path = dir.file("deep.hex");
  ASSERT_EQ(ge_hex_write_file(path.c_str(), depth, 16, content.data(), static_cast<unsigned>(content.size()),
                              ram_recorder::message, ram_recorder::location),
            1);
  std::string text = qls_test::read_file(path);
  // Word 0x10000 follows an extended linear address record of 0x0001.
  std::size_t ext = text.find(":020000040001f9\n");
  ASSERT_NE(ext, std::string::npos);
  EXPECT_EQ(text.compare(ext + 16, 9, ":02000000"), 0);
  messages.clear();
  Bytes back(content.size(), 0);
  EXPECT_EQ(ge_hex_read_file(path.c_str(), depth, 16, static_cast<unsigned>(back.size()), ram_recorder::message,
                             ram_recorder::location, back.data()),
            1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(back, content);
}

TEST(HexSegment, OneBitOfARunOfWords) {
  // 16-bit words; bit 9 is bit 1 of each word's second byte.
  const Bytes content{0x00, 0x02, 0xFF, 0xFD, 0x00, 0x03, 0x01, 0x00};
  unsigned char out[4] = {7, 7, 7, 7};
  messages.clear();
  ASSERT_EQ(ge_ram_get_content_of_segment(content.data(), 4, 16, 8, 0, 9, 4, ram_recorder::message,
                                          ram_recorder::location, out),
            1);
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{1, 0, 1, 0}));
  ASSERT_EQ(ge_ram_get_content_of_segment(content.data(), 4, 16, 8, 1, 0, 3, ram_recorder::message,
                                          ram_recorder::location, out),
            1);
  EXPECT_EQ(Bytes(out, out + 3), (Bytes{1, 0, 1}));
  // bit beyond the width: rejected with the debug message, no location
  EXPECT_EQ(ge_ram_get_content_of_segment(content.data(), 4, 16, 8, 0, 16, 4, ram_recorder::message,
                                          ram_recorder::location, out),
            0);
  EXPECT_EQ(messages, (std::vector<RamMessage>{{GE_RAM_DEBUG, -1, "Arguments are incorrect for content_of_segement"}}));
}

}  // namespace
