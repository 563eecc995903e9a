// Copying runs of records between netlists and building a search tree of a
// given size.

#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;

// Holds a source and a target netlist, both open for editing. The target has device records of
// 4,096 bytes, 4 to a block, so that copying devices must also grow its data space.
class SnaCopyTest : public SnaTest {
 protected:
  void SetUp() override {
    source_ = std::make_unique<Builder>(file("source.snf"));
    target_ = std::make_unique<Builder>(file("target.snf"), 0, 4096);
  }
  sna_handle s() const { return source_->h; }
  sna_handle t() const { return target_->h; }
  std::unique_ptr<Builder> source_, target_;
};

TEST_F(SnaCopyTest, SymbolsFillTheRestOfTheTargetPageThenANewOne) {
  std::vector<std::uint32_t> offsets;
  for (int i = 0; i < 30; ++i) {
    char text[16];
    // Nine characters and a NUL make 10 bytes a string, so source offsets run 1, 11, 21 and so on.
    std::snprintf(text, sizeof text, "sym_%05d", i);
    offsets.push_back(source_->symbol(text));
  }
  // Offset 0, 16,282 characters and a NUL use 16,284 bytes of 16,384.
  target_->symbol(std::string(16282, 'f'));  // 100 bytes free in the target's page
  ASSERT_EQ(sna_entry_of(t()).symbol_length, 16284u);
  std::vector<sna_symbol_translation> table;
  ASSERT_EQ(sna_copy_symbol_block(1, 0, s(), t(), &table), SNA_OK);
  ASSERT_EQ(table.size(), 4u) << "entry 0, two blocks, the closing entry";
  EXPECT_EQ(table[1].source_offset, 1);
  // The delta is target offset minus source offset: 16,284 - 1 = 16,283. A table entry applies
  // from its source offset up to that of the next entry.
  EXPECT_EQ(table[1].delta, 16283);
  EXPECT_EQ(table[2].source_offset, 101) << "ten strings of ten bytes filled the 100";
  EXPECT_EQ(table[3].delta, 0);
  // 30 copied strings, the filler and the empty string.
  EXPECT_EQ(sna_get_header(t())->symbol_count, 32u);
  EXPECT_EQ(sna_get_header(t())->symbol_block_count, 2);
  for (int i = 0; i < 30; ++i) {
    const std::uint32_t now = sna_translate_symbol(table, offsets[i]);
    EXPECT_STREQ(sna_map_symbol(now, 1, t()), sna_map_symbol(offsets[i], 1, s())) << "string " << i;
    // A string and its NUL cover now to now + 9, so both ends must fall on the same page.
    EXPECT_EQ(now / 16384, (now + 9) / 16384) << "no string spans two pages";
  }
}

TEST_F(SnaCopyTest, AStringThatDoesNotFitTheRestStartsTheNextPage) {
  const std::uint32_t big = source_->symbol(std::string(500, 'b'));
  // The copied string needs 501 bytes and 100 are free, so those 100 stay unused and it starts at
  // 16,384.
  target_->symbol(std::string(16282, 'f'));
  std::vector<sna_symbol_translation> table;
  ASSERT_EQ(sna_copy_symbol_block(1, 0, s(), t(), &table), SNA_OK);
  const std::uint32_t now = sna_translate_symbol(table, big);
  EXPECT_EQ(now, 16384u);
  EXPECT_EQ(std::string(sna_map_symbol(now, 1, t())), std::string(500, 'b'));
}

TEST_F(SnaCopyTest, NodesAreCopiedInRunsUpToTheSourcesEnd) {
  while (sna_get_header(s())->node_count < 2003) source_->node(SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT, 0);
  // A distinct value in the middle of the run shows that record contents arrive at the right id,
  // not just the count.
  sna_map_node(1500, s())->line = 77;
  // Ids 3 to 2,002 are copied. The target already has nodes 0 to 2, so copies keep their source
  // ids and its count becomes 3 + 2,000.
  ASSERT_EQ(sna_copy_node_block(3, 2000, s(), t()), SNA_OK);
  EXPECT_EQ(sna_get_header(t())->node_count, 2003u);
  EXPECT_EQ(sna_entry_of(t()).node_pages.size(), 2u);
  EXPECT_EQ(sna_map_node(1500, t())->line, 77u);
  EXPECT_EQ(sna_map_node(2002, t())->node_type, SNF_NODE_OUTPUT);
  // A run past the source's end is cut short for nodes: 2,000 to 2,002 are copied and the call
  // succeeds. Devices behave differently, as the next test shows.
  ASSERT_EQ(sna_copy_node_block(2000, 100, s(), t()), SNA_OK);
  EXPECT_EQ(sna_get_header(t())->node_count, 2006u) << "three nodes remained in the source";
}

TEST_F(SnaCopyTest, DevicesAreCopiedWithTheirDelaysAndPins) {
  // Type, delays and last pin all depend on i, so a mixed-up record would show.
  for (std::uint32_t i = 1; i <= 7; ++i) source_->device(SNF_AND + i, {i, i + 1}, {1, 2, i});
  ASSERT_EQ(sna_copy_device_block(1, 7, s(), t()), SNA_OK);
  EXPECT_EQ(sna_get_header(t())->device_count, 8u);
  EXPECT_EQ(sna_test::delays_of(7, t()), (std::vector<std::uint32_t>{7, 8}));
  EXPECT_EQ(sna_test::pins_of(7, t()), (std::vector<std::uint32_t>{1, 2, 7}));
  EXPECT_NE(sna_get_device_data(7, t()), nullptr) << "8 devices: the data space holds the last";
  EXPECT_EQ(sna_handles[t()].device_data.blocks.size(), 2u);
  take_messages();
  // Devices 6 and 7 are copied as 8 and 9 before device 8 is found missing, so the call fails with
  // part of its work done. Id 9 is in the third data block, which must exist despite the failure.
  EXPECT_EQ(sna_copy_device_block(6, 5, s(), t()), SNA_BAD_ARGUMENT) << "devices 8 to 10 do not exist";
  EXPECT_EQ(sna_get_header(t())->device_count, 10u) << "the devices before the missing one stay";
  EXPECT_NE(sna_get_device_data(9, t()), nullptr) << "the data space holds the devices copied before the failure";
  EXPECT_FALSE(take_messages().empty());
}

TEST_F(SnaCopyTest, SearchTreesOfEightAndSevenNames) {
  // The size counts the unused name 0, so 8 gives names 1 to 7. Name n gets 2n and 2n + 1 as
  // children, which makes a full tree three high.
  ASSERT_EQ(sna_create_search_tree(8, t()), SNA_OK);
  sna_file_entry& e = sna_entry_of(t());
  EXPECT_EQ(e.header->names_root, 1u);
  EXPECT_EQ(sna_map_name(1, t())->left, 2u);
  EXPECT_EQ(sna_map_name(1, t())->right, 3u);
  std::vector<std::uint32_t> order;
  for (std::uint32_t n = sna_next_name_in_order(e, 0); n != 0; n = sna_next_name_in_order(e, n)) order.push_back(n);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 2, 5, 1, 6, 3, 7}));
  for (std::uint32_t n = 1; n <= 7; ++n) {
    EXPECT_EQ(sna_map_name(n, t())->dir, 0u) << n;
    // A set thread means that right is not a child but the next name in order; the leaves 4 to 7
    // have one, such as 4 leading to 2.
    EXPECT_EQ(sna_map_name(n, t())->thread, n >= 4 ? 1u : 0u) << n;
  }
  // Name 7 is last in order, so its thread leads to 0, the end.
  EXPECT_EQ(sna_map_name(7, t())->right, 0u);
  take_messages();
  EXPECT_EQ(sna_create_search_tree(8, t()), SNA_BAD_ARGUMENT) << "the target holds names";
  EXPECT_TRUE(one_message(sna_test::kInconsistent));

  // With 6 names, name 3 has the left child 6 and no right one. Its dir is therefore 1, for a
  // higher left side, and its right is a thread to 0 because 3 is last in order.
  Builder seven(file("seven.snf"));
  ASSERT_EQ(sna_create_search_tree(7, seven.h), SNA_OK);
  const snf_name& three = *sna_map_name(3, seven.h);
  EXPECT_EQ(three.left, 6u);
  EXPECT_EQ(three.dir, 1u);
  EXPECT_EQ(three.thread, 1u);
  EXPECT_EQ(three.right, 0u);
  EXPECT_EQ(sna_map_name(1, seven.h)->dir, 0u) << "both subtrees two high";
}

TEST_F(SnaCopyTest, CopiesNeedAReadableSourceAndAnEditedTarget) {
  std::vector<sna_symbol_translation> table;
  EXPECT_EQ(sna_copy_symbol_block(1, 0, t(), s(), &table), SNA_OK) << "both hold the edit lock, which reads too";
  ASSERT_EQ(sna_end_edit(t()), SNA_OK);
  take_messages();
  // The source is still readable; the call fails because the target is no longer locked for
  // editing.
  EXPECT_EQ(sna_copy_node_block(1, 1, s(), t()), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kNoLock));
}

}  // namespace
