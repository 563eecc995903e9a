// The memory service: size classes, line blocks and their slots, freed
// slots and ids reused, resizing, and tables that cannot grow.
#include <cstring>
#include <set>
#include <vector>

#include "tedw/tests/ted_fixture.h"

namespace {

using Mem = ted_test::Fixture;

std::size_t blocks_of_type(ted_mem_id mem, int type) {
  std::size_t n = 0;
  for (auto* b = static_cast<ted_line_block*>(ted_u_mem_get_first_line_block(mem, type)); b != nullptr; b = b->next)
    ++n;
  return n;
}

TEST_F(Mem, RequestsGetTheSmallestClassThatHoldsThem) {
  const struct {
    std::uint32_t length, size;
  } cases[] = {{0, 64},    {64, 64},     {65, 128},    {128, 128},   {129, 256}, {512, 512},
               {513, 1024}, {1024, 1024}, {1025, 2048}, {2048, 2048}, {2049, 2048}, {100000, 2048}};
  for (const auto& c : cases) EXPECT_EQ(ted_u_mem_get_mem_line_size(c.length), c.size) << c.length;
  EXPECT_EQ(ted_u_mem_get_line_type(win_.mem, 2048), 6);
  EXPECT_EQ(ted_u_mem_get_line_type(win_.mem, 100), 0);
  EXPECT_NE(boxes().at(0).find("the line store met a size outside its six classes"), std::string::npos);
}

TEST_F(Mem, BlocksHoldOneLineFewerThanTheirSlots) {
  const ted_mem_id mem = ted_u_mem_create_inst(win_.err);
  std::uint32_t size = 0;
  for (int i = 0; i < 77; ++i) ASSERT_NE(ted_u_mem_alloc_line(mem, 10, &size), nullptr);
  EXPECT_EQ(blocks_of_type(mem, 1), 1u);
  ted_u_mem_alloc_line(mem, 10, &size);
  EXPECT_EQ(blocks_of_type(mem, 1), 2u) << "the 78th line of the class opens a second block";
  for (int i = 0; i < 3; ++i) ted_u_mem_alloc_line(mem, 1500, &size);
  EXPECT_EQ(size, 2048u);
  EXPECT_EQ(blocks_of_type(mem, 6), 3u) << "each line of the top class takes a block of its own";
  ted_u_mem_delete_inst(mem);
}

TEST_F(Mem, TheTopSlotHoldsALineOf2028Characters) {
  // A head of 20 bytes, 2028 characters and the NUL: 2049 bytes in the 2048 class.
  std::uint32_t size = 0;
  auto* a = static_cast<char*>(ted_u_mem_alloc_line(win_.mem, 2049, &size));
  auto* b = static_cast<char*>(ted_u_mem_alloc_line(win_.mem, 2049, &size));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::memset(a, 'a', 2049);
  std::memset(b, 'b', 2049);
  for (int i = 0; i < 2049; ++i) ASSERT_EQ(a[i], 'a') << i;
  EXPECT_EQ(size, 2048u) << "the class size callers are told stays 2048";
}

TEST_F(Mem, AFreedSlotIsHandedBackNext) {
  std::uint32_t size = 0;
  void* lines[5];
  for (void*& l : lines) l = ted_u_mem_alloc_line(win_.mem, 300, &size);
  ted_u_mem_free_line(win_.mem, lines[2], size);
  EXPECT_EQ(ted_u_mem_alloc_line(win_.mem, 300, &size), lines[2]);
  // The class of 512 bytes holds 10 lines a block: the first block full, a
  // second one begun, then a slot of the first freed.
  for (int i = 0; i < 6; ++i) ted_u_mem_alloc_line(win_.mem, 300, &size);
  EXPECT_EQ(blocks_of_type(win_.mem, 4), 2u);
  ted_u_mem_free_line(win_.mem, lines[0], size);
  EXPECT_EQ(ted_u_mem_alloc_line(win_.mem, 300, &size), lines[0]);
}

TEST_F(Mem, FreedSlotsGoBeforeNeverUsedOnesAndABlockOpensOnlyWhenAllAreTaken) {
  // The smallest class: 77 lines a block.  Each case takes lines, frees some
  // of them (by the order taken), then takes more: the freed slots come back
  // first, last freed first, then the block's slots never handed out, and a
  // second block opens only with the 78th line held at once.
  const struct {
    int first;
    std::vector<int> freed;
    int then;
    std::size_t blocks;
  } cases[] = {
      {50, {3, 10, 20, 49}, 31, 1},  // 4 freed and the 27 never used fill the block
      {50, {3, 10, 20, 49}, 32, 2},
      {77, {0, 76}, 2, 1},  // a full block's freed slots
      {77, {0, 76}, 3, 2},
      {2, {0, 1}, 77, 1},  // everything freed before most slots were used
      {1, {0}, 1, 1},
  };
  for (const auto& c : cases) {
    const ted_mem_id mem = ted_u_mem_create_inst(win_.err);
    std::uint32_t size = 0;
    std::vector<void*> taken;
    for (int i = 0; i < c.first; ++i) taken.push_back(ted_u_mem_alloc_line(mem, 10, &size));
    std::set<void*> live(taken.begin(), taken.end());
    for (int f : c.freed) {
      ted_u_mem_free_line(mem, taken[static_cast<std::size_t>(f)], size);
      live.erase(taken[static_cast<std::size_t>(f)]);
    }
    for (int i = 0; i < c.then; ++i) {
      void* line = ted_u_mem_alloc_line(mem, 10, &size);
      ASSERT_NE(line, nullptr) << c.first << " then " << c.then;
      if (static_cast<std::size_t>(i) < c.freed.size())
        EXPECT_EQ(line, taken[static_cast<std::size_t>(c.freed[c.freed.size() - 1 - i])])
            << c.first << " then " << c.then << ": line " << i << " takes a freed slot, last freed first";
      EXPECT_TRUE(live.insert(line).second)
          << c.first << " then " << c.then << ": line " << i << " was handed out twice";
      // Each line written whole, so that one slot overlapping another shows.
      std::memset(line, static_cast<int>(live.size() % 251), 44);
    }
    EXPECT_EQ(blocks_of_type(mem, 1), c.blocks) << c.first << " then " << c.then;
    EXPECT_EQ(ted_test::used_line_slots(mem), live.size()) << c.first << " then " << c.then;
    ted_u_mem_delete_inst(mem);
  }
}

TEST_F(Mem, ResizingKeepsTheBytesTheSmallerClassHolds) {
  std::uint32_t size = 0;
  auto* line = static_cast<char*>(ted_u_mem_alloc_line(win_.mem, 60, &size));
  for (int i = 0; i < 64; ++i) line[i] = static_cast<char>('A' + i % 26);
  std::uint32_t grown_size = size;
  EXPECT_EQ(ted_u_mem_realloc_line(win_.mem, line, 63, &grown_size), line) << "within its class it stays";
  auto* grown = static_cast<char*>(ted_u_mem_realloc_line(win_.mem, line, 700, &grown_size));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown_size, 1024u);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(grown[i], static_cast<char>('A' + i % 26)) << i;
  std::uint32_t small_size = grown_size;
  auto* shrunk = static_cast<char*>(ted_u_mem_realloc_line(win_.mem, grown, 10, &small_size));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(small_size, 64u);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(shrunk[i], static_cast<char>('A' + i % 26)) << i;
}

TEST_F(Mem, FreedIdsAreReusedLastFreedFirst) {
  const ted_err_id a = ted_u_err_create_inst(), b = ted_u_err_create_inst(), c = ted_u_err_create_inst();
  EXPECT_NE(a, 0);
  EXPECT_EQ(std::set<int>({a, b, c}).size(), 3u);
  ted_u_err_delete_inst(a);
  ted_u_err_delete_inst(c);
  EXPECT_EQ(ted_u_err_create_inst(), c);
  EXPECT_EQ(ted_u_err_create_inst(), a);
  // A deleted memory instance's id comes back, its lines gone with it.
  const ted_mem_id m = ted_u_mem_create_inst(a);
  std::uint32_t size = 0;
  ted_u_mem_alloc_line(m, 10, &size);
  ted_u_mem_delete_inst(m);
  EXPECT_EQ(ted_u_mem_create_inst(a), m);
  EXPECT_EQ(ted_u_mem_get_first_line_block(m, 1), nullptr);
}

TEST_F(Mem, ATableThatCannotGrowStaysAsItWas) {
  // Ten instances fill the first ten records (id 0 is never handed out).
  std::vector<ted_err_id> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(ted_u_err_create_inst());  // with the window's: 9 ids
  const void* table = mem_table[TED_MEM_TABLE_ERR].table;
  ted_u_mem_set_fail_after(0);
  EXPECT_EQ(ted_u_err_create_inst(), 0) << "no id when the table cannot grow";
  ted_u_mem_set_fail_after(-1);
  EXPECT_EQ(mem_table[TED_MEM_TABLE_ERR].table, table);
  EXPECT_EQ(mem_table[TED_MEM_TABLE_ERR].element_count, 10u);
  // The instances made before are still there and usable.
  ted_u_err_set_io_inst_id(ids[3], 7);
  EXPECT_TRUE(boxes().empty());
  EXPECT_NE(ted_u_err_create_inst(), 0);
  EXPECT_EQ(mem_table[TED_MEM_TABLE_ERR].element_count, 20u);
}

TEST_F(Mem, ALineStoreWithoutMemoryLeavesTheOldLine) {
  // A store with one line of the top class and no block of the small one.
  const ted_mem_id mem = ted_u_mem_create_inst(win_.err);
  std::uint32_t size = 0;
  auto* line = static_cast<char*>(ted_u_mem_alloc_line(mem, 2000, &size));
  std::strcpy(line, "kept");
  ted_u_mem_set_fail_after(0);
  std::uint32_t new_size = size;
  EXPECT_EQ(ted_u_mem_realloc_line(mem, line, 10, &new_size), nullptr);
  ted_u_mem_set_fail_after(-1);
  EXPECT_EQ(new_size, size);
  EXPECT_STREQ(line, "kept");
  EXPECT_NE(ted_u_mem_alloc_line(mem, 2000, &size), line) << "the old line is still in use";
  ted_u_mem_delete_inst(mem);
}

}  // namespace
