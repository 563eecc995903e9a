// Appending: where strings and devices land at the ends of pages and
// blocks, private data spaces growing with the ids, tag buffers, what a
// file could not hold, and the debug texts.

#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;

// Selector 0 runs the test on hierarchy strings and 1 on symbols; both kinds share the same layout
// of 16,384-byte pages, in which a string with its NUL must lie wholly on one page.
TEST_F(SnaTest, AStringFillingTheRestOfAPageStaysThereALongerOneStartsTheNext) {
  for (int selector : {0, 1}) {
    SCOPED_TRACE(selector == 0 ? "hierarchies" : "symbols");
    Builder b(file(selector == 0 ? "h.snf" : "s.snf"));
    auto add = [&](const std::string& text) {
      std::uint32_t offset = 0;
      std::uint16_t index = 0;
      EXPECT_EQ(selector == 0 ? sna_add_hierarchy(text.c_str(), &index, &offset, b.h)
                              : sna_add_symbol(text.c_str(), &offset, b.h),
                SNA_OK);
      return offset;
    };
    // The empty string already occupies offset 0, so the first text lands at 1; its 9,999
    // characters and NUL end at 10,000.
    EXPECT_EQ(add(std::string(9999, 'a')), 1u);
    // 10,001 bytes used: a string of 6,382 characters and its NUL fill the page.
    EXPECT_EQ(add(std::string(6382, 'b')), 10001u);
    // The page was filled to its last byte: 10,001 + 6,383 = 16,384.
    EXPECT_EQ(add("c"), 16384u) << "the next string starts the next page";
    // After "c" and its NUL 16,382 bytes are left on page 1, but this string needs 16,383, so it
    // starts page 2 and leaves the rest of page 1 unused.
    EXPECT_EQ(add(std::string(16382, 'd')), 2u * 16384) << "one byte too long for the rest: a new page";
    const snf_header& h = *sna_get_header(b.h);
    EXPECT_EQ(selector == 0 ? h.hierarchy_block_count : h.symbol_block_count, 3);
    // Four added texts and the empty string at offset 0 make 5.
    EXPECT_EQ(selector == 0 ? h.hierarchy_count : h.symbol_count, 5u);
    EXPECT_EQ(add(""), 0u) << "the empty string is offset 0";
    EXPECT_EQ(selector == 0 ? h.hierarchy_count : h.symbol_count, 5u);
    EXPECT_STREQ(sna_map_symbol(16384, selector, b.h), "c");
  }
}

TEST_F(SnaTest, ADeviceFillingTheRestOfABlockStaysThereALongerOneStartsTheNext) {
  Builder b(file("d.snf"));
  // A device takes 3 words besides its delays and pins, so 250 pins give 253 words, and 3 + 16 *
  // 253 = 4,051 words are used after the loop.
  const std::vector<std::uint32_t> pins(250, 1);
  // Device 0 takes 3 words; 16 devices of 253 words leave 45 of 4,096.
  for (int i = 0; i < 16; ++i) b.device(SNF_AND, {}, pins);
  EXPECT_EQ(sna_get_header(b.h)->device_block_count, 1);
  // 3 + 2 delays + 40 pins = 45 words, just what is left.
  const std::uint32_t fits = b.device(SNF_AND, {1, 2}, std::vector<std::uint32_t>(40, 1));
  EXPECT_EQ(sna_get_header(b.h)->device_block_count, 1) << "45 words fill the block exactly";
  const std::uint32_t next = b.device(SNF_OR, {}, {1});
  EXPECT_EQ(sna_get_header(b.h)->device_block_count, 2);
  sna_file_entry& e = sna_entry_of(b.h);
  EXPECT_EQ(e.device_blocks[0]->last, fits);
  EXPECT_EQ(e.device_blocks[1]->first, next);
  EXPECT_EQ(e.device_blocks[1]->last, next);
  // The first device of a block starts at its first word, so the mapped address equals the start
  // of the block's words.
  EXPECT_EQ(reinterpret_cast<std::uint32_t*>(sna_map_device(next, b.h)), e.device_blocks[1]->words);
}

TEST_F(SnaTest, PrivateDataSpacesGrowWithTheIds) {
  const std::string path = file("p.snf");
  // The two sizes are bytes per node record and per device record; 1,024 * 16 and 4 * 4,096 both
  // come to a data block of 16,384 bytes.
  Builder b(path, 16, 4096);  // 1,024 node records and 4 device records a block
  sna_handle other = SNA_NO_HANDLE;
  // The second handle has 8-byte node records, 2,048 to a block, and no device records. Nodes are
  // added through the first handle, yet the space of this one must grow too: 2,500 ids need 3
  // blocks there and 2 here.
  ASSERT_EQ(sna_load_snf(path.c_str(), 8, 0, &other, nullptr), SNA_OK) << "a second tool on the netlist";
  while (sna_get_header(b.h)->node_count < 2500) b.node();
  for (int i = 0; i < 9; ++i) b.device(SNF_NOT, {}, {1});
  EXPECT_EQ(sna_handles[b.h].node_data.blocks.size(), 3u);
  EXPECT_EQ(sna_handles[other].node_data.blocks.size(), 2u);
  EXPECT_EQ(sna_handles[b.h].device_data.blocks.size(), 3u) << "10 devices, 4 a block";
  EXPECT_EQ(sna_handles[other].device_data.record_size, 0u);
  auto* last = static_cast<std::uint8_t*>(sna_get_node_data(2499, b.h));
  ASSERT_NE(last, nullptr);
  // Writing the last byte of the last 16-byte record shows that the whole record lies in allocated
  // memory.
  last[15] = 7;
  ASSERT_NE(sna_get_node_data(2499, other), nullptr);
  EXPECT_EQ(sna_get_device_data(0, other), nullptr) << "no device space";
  EXPECT_TRUE(one_message(sna_test::kInconsistent));
}

// Exactly 1,024 nodes of 16-byte records fill one block, so the load makes one block and id 1,024
// is the first that needs another. Growth must happen when that id is added, not one id later.
TEST_F(SnaTest, ADataSpaceHasABlockForTheFirstIdAddedAfterAFullBlock) {
  const std::string path = file("q.snf");
  {
    Builder b(path);
    while (sna_get_header(b.h)->node_count < 1024) b.node();
    ASSERT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK);
    b.finish();
    sna_unload_snf(b.h);
  }
  sna_handle h = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(path.c_str(), 16, 0, &h, nullptr), SNA_OK);
  EXPECT_EQ(sna_handles[h].node_data.blocks.size(), 1u);
  ASSERT_EQ(sna_begin_read(h), SNA_OK);
  ASSERT_EQ(sna_begin_edit(h), SNA_OK);
  // This Builder works on the handle already loaded and locked, so it appends to the stored nodes.
  Builder b(h);
  EXPECT_EQ(b.node(), 1024u);
  EXPECT_EQ(sna_handles[h].node_data.blocks.size(), 2u);
  EXPECT_NE(sna_get_node_data(1024, h), nullptr);
}

TEST_F(SnaTest, TagBuffersGrowInSteps) {
  Builder b(file("t.snf"));
  std::uint32_t tag = 0;
  ASSERT_EQ(sna_add_tag_field(SNF_TAG_LUT_DATA, &tag, b.h), SNA_OK);
  EXPECT_EQ(sna_entry_of(b.h).tags[0].allocated, 1024u);
  const std::vector<std::uint8_t> bytes(1000, 9);
  ASSERT_EQ(sna_append_tag_buffer(tag, bytes.data(), 1000, b.h), SNA_OK);
  // 1,000 + 30 = 1,030 bytes no longer fit 1,024, so the buffer goes up by another 1,024.
  ASSERT_EQ(sna_append_tag_buffer(tag, bytes.data(), 30, b.h), SNA_OK);
  EXPECT_EQ(sna_entry_of(b.h).tags[0].allocated, 2048u);
  std::uint32_t full = 0;
  ASSERT_EQ(sna_add_tag_field(SNF_TAG_LUT_DATA, &full, b.h), SNA_OK);
  // The reference is taken after the last field is added; the appends below change this field in
  // place.
  snf_tag_field& second = sna_entry_of(b.h).tags[1];
  ASSERT_EQ(sna_append_tag_buffer(full, bytes.data(), 1000, b.h), SNA_OK);
  // Twelve words of 2 bytes bring 1,000 to 1,024, which fills the buffer without growing it; the
  // thirteenth word makes it grow.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(sna_append_tag_word(full, 0x0102, b.h), SNA_OK);
  EXPECT_EQ(second.allocated, 1024u) << "exactly full";
  ASSERT_EQ(sna_append_tag_word(full, 0x0102, b.h), SNA_OK);
  EXPECT_EQ(second.allocated, 2048u);
  ASSERT_EQ(sna_append_tag_dword(full, 0xA1B2C3D4, b.h), SNA_OK);
  // 1,000 + 13 * 2 + 4 = 1,030.
  EXPECT_EQ(second.length, 1030u);
  std::uint32_t value = 0;
  // The read returns the offset just after the value, 1,026 + 4, so that reads can be chained.
  EXPECT_EQ(sna_read_tag_dword(full, 1026, &value, b.h), 1030);
  EXPECT_EQ(value, 0xA1B2C3D4u);
  // Tag fields are numbered from 1 and two exist, so 3 is out of range.
  EXPECT_EQ(sna_append_tag_word(3, 1, b.h), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
}

TEST_F(SnaTest, WhatAFileCannotHoldIsRefused) {
  Builder b(file("limits.snf"));
  const std::uint32_t node = b.node();
  const struct {
    const char* what;
    std::function<sna_error_code()> add;
  } cases[] = {
      {"a string of 16,384 characters", [&] {
         std::uint32_t offset = 0;
         // With its NUL the string needs 16,385 bytes, one more than a page.
         return sna_add_symbol(std::string(16384, 's').c_str(), &offset, b.h);
       }},
      {"a full name of 1,025 characters", [&] {
         // The limit applies to hierarchy and symbol together, 1,000 + 25, though either text
         // alone is accepted.
         return sna_add_name(node, b.hierarchy(std::string(1000, 'h')), b.symbol(std::string(25, 's')), b.h);
       }},
      {"a device of 257 words", [&] {
         std::uint32_t id = 0;
         // 3 + 54 + 200 = 257 words; a device record may have 256.
         const std::vector<std::uint32_t> pins(200, 1), delays(54, 1);
         return sna_add_device(SNF_AND, 54, delays.data(), 200, pins.data(), &id, b.h);
       }},
      {"a name on no node", [&] { return sna_add_name(999, 0, b.symbol("x"), b.h); }},
      {"a symbol offset inside a string", [&] { return sna_add_name(node, 0, b.symbol("xyz") + 1, b.h); }},
      {"the 65,536th hierarchy string", [&] {
         // Setting the counter by hand reaches the limit without adding tens of thousands of
         // strings. It stays set afterwards, so this case comes last.
         sna_entry_of(b.h).header->hierarchy_count = 0xFFFF;
         std::uint16_t index = 0;
         std::uint32_t offset = 0;
         return sna_add_hierarchy("more", &index, &offset, b.h);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Older messages are dropped so that the check below sees just those of this case.
    take_messages();
    // A copy, because the header is changed in place. String counts are not compared, since
    // several cases add strings of their own before the refused call.
    const snf_header before = *sna_get_header(b.h);
    EXPECT_EQ(c.add(), SNA_BAD_ARGUMENT);
    EXPECT_TRUE(one_message(sna_test::kOutOfRange));
    EXPECT_EQ(sna_get_header(b.h)->name_count, before.name_count);
    EXPECT_EQ(sna_get_header(b.h)->device_count, before.device_count);
  }
  std::uint32_t id = 0;
  const std::vector<std::uint32_t> pins(200, 1), delays(53, 1);
  EXPECT_EQ(sna_add_device(SNF_AND, 53, delays.data(), 200, pins.data(), &id, b.h), SNA_OK) << "256 words fit";
}

TEST_F(SnaTest, AddingNeedsTheEditLock) {
  Builder b(file("e.snf"));
  // Builder leaves the netlist locked for editing, so the lock has to be given back first.
  ASSERT_EQ(sna_end_edit(b.h), SNA_OK);
  take_messages();
  std::uint32_t id = 0;
  EXPECT_EQ(sna_add_node(&id, 0, 0, 0, b.h), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kNoLock));
}

// The debug texts form one global list outside any netlist, so the test needs no fixture but must
// initialize the list and kill it itself.
TEST(SnaDebugNames, NumberedTextsAreExtendedByIdOrAsTheLastOne) {
  sna_initialize_debug_names();
  const std::uint32_t a = sna_create_debug_name("alpha");
  const std::uint32_t b = sna_create_debug_name("beta");
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  // The result is 1 when the id exists and 0 when it does not; the addition is joined with a plus
  // sign. Extending b and then a covers the last text and an earlier one.
  EXPECT_EQ(sna_add_to_debug_name(b, "x"), 1);
  EXPECT_EQ(sna_add_to_debug_name(a, "y"), 1);
  EXPECT_EQ(sna_add_to_debug_name(9, "z"), 0);
  EXPECT_STREQ(sna_get_debug_name(a), "alpha+y");
  EXPECT_STREQ(sna_get_debug_name(b), "beta+x");
  sna_kill_debug_name_list();
  EXPECT_EQ(sna_get_debug_name(a), nullptr);
}

}  // namespace
