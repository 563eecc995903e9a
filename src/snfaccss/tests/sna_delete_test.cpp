// Marking and collecting: the renumbering of every reference, device
// blocks packed over removed records, tags, names and hierarchy strings,
// memory slices, and a collection that cannot finish.

#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;

// Gives each test a new netlist, which starts with nodes 0 to 2 and device 0. Deleting just marks
// a record; sna_garbage_collect removes the marked ones and renumbers the rest.
class SnaDeleteTest : public SnaTest {
 protected:
  void SetUp() override { b_ = std::make_unique<Builder>(file("d.snf")); }
  sna_handle h() const { return b_->h; }
  std::unique_ptr<Builder> b_;
};

TEST_F(SnaDeleteTest, RemovingNodes5And9Of12RenumbersEveryReference) {
  std::vector<std::uint32_t> n(12);
  // The first free id is 3, so n[i] equals i; entries 0 to 2 are not used.
  for (std::uint32_t i = 3; i < 12; ++i) n[i] = b_->named_node("|top|", "n" + std::to_string(i));
  // The first pin is the driven node, so node 10 refers back to this device and both directions
  // must be renumbered.
  const std::uint32_t and_gate = b_->device(SNF_AND, {1}, {n[10], n[5], n[11], 1});
  std::uint32_t group = 0;
  const std::uint32_t members[] = {n[11], n[4], n[9]};
  ASSERT_EQ(sna_add_group(h(), "bus", 3, members, &group), SNA_OK);
  // Read before the removal, as node 9's own record will be gone or reused afterwards.
  const std::uint32_t name_of_9 = sna_map_node(9, h())->first_name;
  ASSERT_EQ(sna_delete_node(5, h()), SNA_OK);
  ASSERT_EQ(sna_delete_node(9, h()), SNA_OK);
  ASSERT_EQ(sna_delete_node(9, h()), SNA_OK) << "marking twice removes once";
  ASSERT_EQ(sna_garbage_collect(h()), SNA_OK);

  EXPECT_EQ(sna_get_header(h())->node_count, 10u);
  for (std::uint32_t old_id : {6u, 7u, 8u, 10u, 11u}) {
    // An id drops by the number of removed ids below it: 8 becomes 7, while 10 becomes 8.
    const std::uint32_t now = old_id < 9 ? old_id - 1 : old_id - 2;
    EXPECT_EQ(sna_test::names_of(now, h()), (std::vector<std::string>{"|top|n" + std::to_string(old_id)})) << old_id;
  }
  EXPECT_EQ(sna_test::pins_of(and_gate, h()), (std::vector<std::uint32_t>{8, 0, 9, 1}))
      << "node 10 is 8 now, the removed node 5 is none";
  EXPECT_EQ(sna_map_node(8, h())->device, and_gate);
  std::uint32_t ids[3] = {};
  ASSERT_EQ(sna_get_group_members(h(), group, ids), SNA_OK);
  // The group keeps its size and order: 11 is now 9, 4 is unchanged and the removed 9 leaves a 0.
  EXPECT_EQ(std::vector<std::uint32_t>(ids, ids + 3), (std::vector<std::uint32_t>{9, 4, 0}));
  EXPECT_EQ(sna_map_name(name_of_9, h())->node, 0u) << "the name of a removed node names no node";
  sna_test::check_tree(h());
  EXPECT_EQ(sna_garbage_collect(h()), SNA_OK) << "nothing marked since";
}

TEST_F(SnaDeleteTest, RemovingTheLastNodeLowersTheCountOnly) {
  const std::uint32_t a = b_->named_node("", "a"), last = b_->node();
  ASSERT_EQ(sna_delete_node(last, h()), SNA_OK);
  ASSERT_EQ(sna_garbage_collect(h()), SNA_OK);
  // No id lies above the removed one, so nothing moves and the new count equals the removed id.
  EXPECT_EQ(sna_get_header(h())->node_count, last);
  EXPECT_EQ(sna_test::names_of(a, h()), (std::vector<std::string>{"a"}));
}

// Block 0: device 0 (3 words), devices 1 to 16 of 253 words, device 17 of
// 45 words (the block is full); block 1: device 18 of 100 words and device
// 19 of 4.  Each device drives a node of its own.
struct FullBlock {
  std::vector<std::uint32_t> driven;  // by device id
};
FullBlock fill_two_blocks(Builder& b) {
  // The 0 stands for device 0, which drives no node here, so that driven can be indexed by device
  // id from 1 on.
  FullBlock f{{0}};
  auto add = [&](std::uint32_t delays, std::uint32_t pins) {
    const std::uint32_t node = b.node();
    std::vector<std::uint32_t> p(pins, 1);
    // Pin 0 is the driven node. As no two devices share it, it identifies a device after
    // renumbering.
    p[0] = node;
    f.driven.push_back(node);
    b.device(SNF_AND, std::vector<std::uint32_t>(delays, 1), p);
  };
  for (int i = 0; i < 16; ++i) add(0, 250);
  add(2, 40);
  add(50, 47);
  add(0, 1);
  return f;
}

TEST_F(SnaDeleteTest, DevicesArePackedOverRemovedOnesBlockByBlock) {
  // Removing device 5 leaves 3 + 15 * 253 + 45 + 100 + 4 = 3,947 words, which fit one block.
  // Removing 17 frees 45 words, too few for device 18 with 100, which becomes 17 and starts block
  // 1; device 19 follows it although its 4 words would fit the gap, as ids must run in block
  // order.
  const struct {
    const char* what;
    std::vector<std::uint32_t> removed;
    std::uint16_t blocks;
    std::uint32_t first_of_block_1;  // when two blocks remain
  } cases[] = {
      {"device 5 in the middle of the full block", {5}, 1, 0},
      {"device 17, whose room the next does not fit", {17}, 2, 17},
      {"devices 10 to the end", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Builder b(file(std::string(c.what) + ".snf"));
    const FullBlock f = fill_two_blocks(b);
    ASSERT_EQ(sna_get_header(b.h)->device_block_count, 2);
    // Old ids in rising order; since packing keeps the order, the new id is the position plus 1.
    std::vector<std::uint32_t> kept;
    for (std::uint32_t d = 1; d < 20; ++d) {
      if (std::find(c.removed.begin(), c.removed.end(), d) != c.removed.end())
        ASSERT_EQ(sna_delete_device(d, b.h), SNA_OK);
      else
        kept.push_back(d);
    }
    ASSERT_EQ(sna_garbage_collect(b.h), SNA_OK);
    const snf_header& header = *sna_get_header(b.h);
    // Device 0 stays and is not in kept.
    EXPECT_EQ(header.device_count, kept.size() + 1);
    EXPECT_EQ(header.device_block_count, c.blocks);
    sna_file_entry& e = sna_entry_of(b.h);
    if (c.blocks == 2) {
      EXPECT_EQ(e.device_blocks[1]->first, c.first_of_block_1);
      EXPECT_EQ(e.device_blocks[0]->last, c.first_of_block_1 - 1);
      EXPECT_EQ(reinterpret_cast<std::uint32_t*>(sna_map_device(c.first_of_block_1, b.h)), e.device_blocks[1]->words);
    }
    EXPECT_EQ(e.device_blocks[c.blocks - 1]->last, header.device_count - 1);
    for (std::uint32_t now = 1; now < header.device_count; ++now) {
      // With device 5 removed, new id 5 gives kept[4], which is old id 6.
      const std::uint32_t old_id = kept[now - 1];
      // The pin leads from device to node and the next check from node to device; both must agree
      // after the move.
      EXPECT_EQ(sna_test::pins_of(now, b.h)[0], f.driven[old_id]) << "device " << old_id << " is " << now;
      EXPECT_EQ(sna_map_node(f.driven[old_id], b.h)->device, now);
    }
    // The nodes driven by removed devices stay, but no longer refer to a device.
    for (std::uint32_t d : c.removed) EXPECT_EQ(sna_map_node(f.driven[d], b.h)->device, 0u);
  }
}

TEST_F(SnaDeleteTest, AMovedMemoryDeviceIsRenamedInTheMemoryTable) {
  // The devices get ids 1, 2 and 3. Removing the first moves the other two down by one, and the
  // memory table, which stores device ids in its slices, must follow.
  const std::uint32_t gone = b_->device(SNF_RAM, {}, {b_->node()});
  const std::uint32_t filler = b_->device(SNF_AND, {}, {b_->node()});
  const std::uint32_t ram = b_->device(SNF_RAM, {}, {b_->node()});
  ASSERT_EQ(sna_create_ram_array(h(), 1), SNA_OK);
  ASSERT_EQ(sna_set_ram_info(h(), 0, "m", 4, 2), SNA_OK);
  ASSERT_EQ(sna_create_component_array(h(), 0, 2, SNF_RAM_SLICES), SNA_OK);
  const snf_ram_slice a{gone, 0, 0, 3}, b{ram, 1, 0, 3};
  ASSERT_EQ(sna_set_slice_info(h(), 0, 0, 0, &a), SNA_OK);
  ASSERT_EQ(sna_set_slice_info(h(), 0, 0, 1, &b), SNA_OK);
  ASSERT_EQ(sna_delete_device(gone, h()), SNA_OK);
  ASSERT_EQ(sna_garbage_collect(h()), SNA_OK);
  snf_ram_slice s{};
  ASSERT_EQ(sna_get_slice_info(h(), 0, 0, 1, &s), SNA_OK);
  EXPECT_EQ(s.device, ram - 1);
  ASSERT_EQ(sna_get_slice_info(h(), 0, 0, 0, &s), SNA_OK);
  EXPECT_EQ(s.device, 0u) << "the removed device's slice names none";
  EXPECT_EQ(sna_map_device(filler - 1, h())->type, SNF_AND);
}

TEST_F(SnaDeleteTest, RemovingTagField2Of4RenumbersTheLaterOnes) {
  // The fields are numbered 1 to 4 in this order; with field 2 of type 14 gone, types 16 and 19
  // move to 2 and 3.
  for (std::uint32_t type : {13u, 14u, 16u, 19u}) b_->tag(type, {1});
  ASSERT_EQ(sna_delete_tag_field(2, h()), SNA_OK);
  ASSERT_EQ(sna_garbage_collect(h()), SNA_OK);
  ASSERT_EQ(sna_tag_count(h()), 3);
  EXPECT_EQ(sna_get_tag_type(2, h()), 16u);
  EXPECT_EQ(sna_get_tag_type(3, h()), 19u);
  // Three fields remain, so valid numbers are 1 to 3 and both 0 and 4 are refused, with one
  // message apiece.
  EXPECT_EQ(sna_delete_tag_field(0, h()), SNA_BAD_ARGUMENT);
  EXPECT_EQ(sna_delete_tag_field(4, h()), SNA_BAD_ARGUMENT);
  EXPECT_EQ(take_messages().size(), 2u);
}

TEST_F(SnaDeleteTest, RemovedNamesLeaveAValidTreeAndChains) {
  std::vector<std::uint32_t> nodes;
  for (int i = 0; i < 40; ++i) {
    nodes.push_back(b_->named_node("|x|", "n" + std::to_string(i)));
    // Names alternate: node i of the loop has ids 2i + 1 and 2i + 2, so 80 names and the unused
    // name 0 make 81.
    ASSERT_EQ(b_->name(nodes.back(), "|y|", "alias" + std::to_string(i)), SNA_OK);
  }
  // Marks 1, 4, 7 up to 79, which is 27 names. Marking does not lower name_count, so the loop
  // bound holds still.
  for (std::uint32_t name = 1; name < sna_get_header(h())->name_count; name += 3)
    ASSERT_EQ(sna_delete_name(name, h()), SNA_OK);
  ASSERT_EQ(sna_garbage_collect(h()), SNA_OK);
  EXPECT_EQ(sna_get_header(h())->name_count, 81u - 27);
  EXPECT_EQ(sna_test::check_tree(h()).size(), 80u - 27);
  EXPECT_EQ(sna_test::names_of(nodes[0], h()), (std::vector<std::string>{"|y|alias0"})) << "name 1 was n0";
  EXPECT_EQ(sna_test::names_of(nodes[1], h()), (std::vector<std::string>{"|x|n1"})) << "name 4 was alias1";
  // n20 had id 41, which was not marked. The lookup ignores case, so the order of the rebuilt tree
  // must do so too.
  EXPECT_NE(sna_find_name(0, "|X|N20", h()), 0u);
}

TEST_F(SnaDeleteTest, RemovedHierarchyStringsAreRepackedAndTheirNamesRenamed) {
  // Strings of 1,000 characters: 16 fill the first page, the 17th starts the next.
  auto path = [](int k) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", k);
    // 1 + 995 + 3 + 1 = 1,000 characters, or 1,001 bytes with the NUL. Sixteen of them end at
    // 16,016, leaving 367 bytes, too few for another.
    return "|" + std::string(995, 'h') + digits + "|";
  };
  std::vector<std::uint32_t> nodes;
  for (int k = 0; k < 20; ++k) nodes.push_back(b_->named_node(path(k), "y" + std::to_string(k)));
  ASSERT_EQ(b_->hierarchy(path(16)), 16384u);
  // Asking for a text already stored returns its existing offset, so this finds the string rather
  // than adding one.
  ASSERT_EQ(sna_delete_hierarchy(b_->hierarchy(path(1)), h()), SNA_OK);
  ASSERT_EQ(sna_delete_hierarchy(b_->hierarchy(path(1)) + 3, h()), SNA_OK) << "not a string: nothing";
  ASSERT_EQ(sna_garbage_collect(h()), SNA_OK);
  // 20 strings and the empty one, less the removed one.
  EXPECT_EQ(sna_get_header(h())->hierarchy_count, 20u);
  EXPECT_EQ(sna_get_header(h())->hierarchy_block_count, 2);
  // With path(1) gone, path(16) is the sixteenth string and starts at 15,016.
  EXPECT_EQ(sna_map_name(sna_map_node(nodes[16], h())->first_name, h())->hier, 1u + 15 * 1001)
      << "the 17th string fits the first page now";
  for (int k = 0; k < 20; ++k) {
    // A name whose hierarchy string was removed falls back to its symbol alone.
    const std::string expected = k == 1 ? "y1" : path(k) + "y" + std::to_string(k);
    EXPECT_EQ(sna_test::names_of(nodes[k], h()), (std::vector<std::string>{expected})) << k;
  }
  // In ASCII "y" comes before the bar that opens the other names, so "y1" has to move to the
  // front: changed texts need a tree in new order, not just new offsets.
  EXPECT_EQ(sna_test::check_tree(h()).front(), "y1") << "the tree follows the new texts";
  const std::string written = file("h.snf");
  ASSERT_EQ(sna_write_snf(written.c_str(), h()), SNA_OK);
  sna_handle again = SNA_NO_HANDLE;
  EXPECT_EQ(sna_load_snf(written.c_str(), 0, 0, &again, nullptr), SNA_OK) << "the repacked pages load";
}

TEST_F(SnaDeleteTest, SymbolsStayAndMarksAreChecked) {
  const std::uint32_t sym = b_->symbol("kept");
  // Marking a symbol is accepted but has no effect: the text stays at its offset after a
  // collection.
  EXPECT_EQ(sna_delete_symbol(sym, h()), SNA_OK);
  EXPECT_EQ(sna_garbage_collect(h()), SNA_OK);
  EXPECT_STREQ(sna_map_symbol(sym, 1, h()), "kept");
  // Nodes 0 to 2 exist, so 3 is the first id out of range.
  EXPECT_EQ(sna_delete_node(3, h()), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
  EXPECT_EQ(sna_delete_device(0, h()), SNA_OK) << "the placeholder is never removed";
  EXPECT_EQ(sna_garbage_collect(h()), SNA_OK);
  EXPECT_EQ(sna_get_header(h())->device_count, 1u);
}

TEST_F(SnaDeleteTest, ACollectionThatCannotFinishLeavesTheNetlistUnusable) {
  const std::string path = file("damaged.snf");
  const std::uint32_t d = b_->device(SNF_NOT, {}, {b_->node()});
  // The block now claims to end at device 0 although device 1 exists. Marking still works, as the
  // next line shows; the collection is what notices the conflict.
  sna_entry_of(h()).device_blocks[0]->last = 0;  // tables that disagree
  ASSERT_EQ(sna_delete_device(d, h()), SNA_OK);
  take_messages();
  EXPECT_EQ(sna_garbage_collect(h()), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kInconsistent));
  // A failed collection may have renumbered part of the records, so node access and writing are
  // both refused from here on.
  EXPECT_EQ(sna_map_node(1, h()), nullptr);
  EXPECT_EQ(sna_write_snf(path.c_str(), h()), SNA_BAD_ARGUMENT);
  EXPECT_FALSE(qls_test::file_exists(path));
  take_messages();
  EXPECT_EQ(sna_unload_snf(h()), 1) << "the netlist can still be let go";
}

}  // namespace
