// Fixed-size pools and module allocation lists.
#include "genlib/ge_alloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<unsigned long> reported;
void record(unsigned long id) { reported.push_back(id); }

std::uint32_t word_before(const void* p) { return static_cast<const std::uint32_t*>(p)[-1]; }
bool all_zero(const void* p, std::size_t n) {
  auto* c = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (c[i]) return false;
  return true;
}

// The global pool entry of a block size, or null.
const ge_fixed_mem_mgr* global_pool(std::uint32_t block_size) {
  for (std::uint32_t i = 0; i < ge_fixed_section_info_num; ++i)
    if (ge_fixed_section_info[i].block_size == block_size) return &ge_fixed_section_info[i];
  return nullptr;
}
int sections_of(const ge_fixed_mem_mgr* e) {
  int n = 0;
  for (const ge_fixed_section* s = e ? e->first : nullptr; s; s = s->next) ++n;
  return n;
}

class Pools : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_alloc_free_all_memory();
    reported.clear();
    old_hook_ = ge_set_alloc_error_hook(record);
    void* warm = ge_alloc(100);  // registers the global pools
    ge_free_alloc_ptr(&warm);
    base_totmem_ = ge_get_totmem();
    base_blocks_ = ge_get_num_block();
  }
  void TearDown() override {
    EXPECT_EQ(ge_get_totmem(), base_totmem_);
    EXPECT_EQ(ge_get_num_block(), base_blocks_);
    ge_check_heap("end of test");
    EXPECT_TRUE(reported.empty()) << "first report 0x" << std::hex << reported.front();
    ge_set_alloc_error_hook(old_hook_);
  }
  ge_alloc_error_hook old_hook_ = nullptr;
  long base_totmem_ = 0;
  long base_blocks_ = 0;
};

TEST_F(Pools, GlobalPoolsAreRegisteredAtTheFirstAllocation) {
  ASSERT_GE(ge_fixed_section_info_num, 3u);
  const std::uint32_t sizes[] = {16, 32, 48};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ge_fixed_section_info[i].block_size, sizes[i]);
    EXPECT_EQ(ge_fixed_section_info[i].initial, 0u);
    EXPECT_EQ(ge_fixed_section_info[i].grow, 1024u);
    EXPECT_EQ(ge_fixed_section_info[i].first, nullptr);
  }
  EXPECT_EQ(ge_fixed_alloc_quanta, 24);
}

TEST_F(Pools, SecondSectionServesBlock1025AndGoesWhenEmpty) {
  const ge_fixed_mem_mgr* pool = global_pool(16);
  std::vector<void*> blocks;
  for (int i = 0; i < 1024; ++i) blocks.push_back(ge_alloc(10));
  EXPECT_EQ(sections_of(pool), 1);
  long heap_blocks = ge_get_num_block();
  blocks.push_back(ge_alloc(10));
  EXPECT_EQ(sections_of(pool), 2);
  EXPECT_EQ(ge_get_num_block(), heap_blocks + 1);  // the new section is a general block
  for (void* p : blocks) {
    EXPECT_EQ(word_before(p), GE_POOL_TAG | (16 / 4) << 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % GE_ALIGN, 0u);
  }
  // Blocks are distinct and do not overlap.
  for (std::size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], static_cast<int>(i), 16);
  for (std::size_t i = 0; i < blocks.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[15], static_cast<unsigned char>(i));
  ge_free_alloc_ptr(&blocks.back());
  EXPECT_EQ(sections_of(pool), 1);
  EXPECT_EQ(ge_get_num_block(), heap_blocks);
  // The lowest free block is handed out next.
  void* hole = blocks[500];
  ge_free_alloc_ptr(&blocks[500]);
  blocks[500] = ge_alloc(1);
  EXPECT_EQ(blocks[500], hole);
  EXPECT_TRUE(all_zero(hole, 16));
  for (void*& p : blocks) ge_free_alloc_ptr(&p);
  EXPECT_EQ(sections_of(pool), 0);  // initial count 0: the first one goes too
}

// A pool remembers where its search for a free block starts; whatever was
// freed, in whichever section and order, the block handed out is still the
// lowest free one of the first section with room.
TEST_F(Pools, TheLowestFreeBlockOfTheFirstSectionWithRoomIsHandedOutAfterFreesInAnySection) {
  const ge_fixed_mem_mgr* pool = global_pool(32);
  // Blocks 0-1023 fill the first section, 1024-2047 the second, and so on.
  std::vector<void*> blocks;
  for (int i = 0; i < 3 * 1024 + 10; ++i) blocks.push_back(ge_alloc(30));
  ASSERT_EQ(sections_of(pool), 4);
  const std::vector<int> freed[] = {
      {3 * 1024 + 3},                // in the section the last block came from
      {3 * 1024 + 5, 7},             // there, then in the first section
      {2 * 1024 + 9, 1024 + 4},      // the sections between, later one first
      {1024 + 1, 1024 + 2, 1, 1000}, // several in two sections
  };
  for (const std::vector<int>& step : freed) {
    std::vector<int> order = step;
    std::sort(order.begin(), order.end());
    std::vector<void*> expected;
    for (int i : order) expected.push_back(blocks[i]);
    for (int i : step) ge_free_alloc_ptr(&blocks[i]);
    for (std::size_t k = 0; k < order.size(); ++k) {
      blocks[order[k]] = ge_alloc(30);
      EXPECT_EQ(blocks[order[k]], expected[k]) << "block " << order[k];
    }
  }
  EXPECT_EQ(sections_of(pool), 4);
  // The second section emptied goes; a hole in the third is taken next, then
  // the last section's next unused block.
  for (int i = 1024; i < 2 * 1024; ++i) ge_free_alloc_ptr(&blocks[i]);
  EXPECT_EQ(sections_of(pool), 3);
  void* hole = blocks[2 * 1024 + 100];
  ge_free_alloc_ptr(&blocks[2 * 1024 + 100]);
  blocks[2 * 1024 + 100] = ge_alloc(30);
  EXPECT_EQ(blocks[2 * 1024 + 100], hole);
  blocks.push_back(ge_alloc(30));
  EXPECT_EQ(blocks.back(), static_cast<char*>(blocks[3 * 1024 + 9]) + 32 + GE_ALIGN);
  EXPECT_EQ(sections_of(pool), 3);
  for (void*& p : blocks) ge_free_alloc_ptr(&p);
  EXPECT_EQ(sections_of(pool), 0);
}

// The free blocks of each section of a pool, in list order.
std::vector<std::uint32_t> free_blocks_by_section(const ge_fixed_mem_mgr* e) {
  std::vector<std::uint32_t> counts;
  for (const ge_fixed_section* s = e->first; s; s = s->next) counts.push_back(s->free_bytes / s->block_size);
  return counts;
}

// Blocks of two tables' pools of one size, their sections made in turn so
// that they interleave in memory, with heap buffers between them: every free
// reaches the section that holds the block, and an address that no section
// of the table holds is reported and changes nothing.
TEST_F(Pools, AFreeReachesTheSectionHoldingItsBlockAndAStrayAddressIsReported) {
  ge_module_handle module = nullptr;
  ASSERT_EQ(ge_module_create_fixed_mem_mgr(&module, 16, 0, 1024), 0);
  const ge_fixed_mem_mgr* global = global_pool(16);
  const ge_fixed_mem_mgr* own = &module->pools[0];
  std::vector<void*> blocks, module_blocks, buffers;
  for (int section = 0; section < 4; ++section) {
    for (int i = 0; i < 1024; ++i) blocks.push_back(ge_alloc(10));
    buffers.push_back(ge_alloc(400));
    for (int i = 0; i < 1024; ++i) module_blocks.push_back(ge_module_alloc(&module, 10));
  }
  ASSERT_EQ(sections_of(global), 4);
  ASSERT_EQ(sections_of(own), 4);
  // Block i of a pool is in its section i / 1024 (lowest blocks first).
  const int frees[] = {3 * 1024 + 7, 5, 2 * 1024, 1024 + 1023, 3 * 1024, 2 * 1024 + 511, 1023, 1024};
  void* freed_global = blocks[frees[1]];
  void* freed_module = module_blocks[frees[0]];
  std::vector<std::uint32_t> global_free(4, 0), module_free(4, 0);
  for (int i : frees) {
    ge_free_alloc_ptr(&blocks[i]);
    ++global_free[i / 1024];
    EXPECT_EQ(free_blocks_by_section(global), global_free) << "global block " << i;
    ge_module_free_alloc_ptr(&module, &module_blocks[i]);
    ++module_free[i / 1024];
    EXPECT_EQ(free_blocks_by_section(own), module_free) << "module block " << i;
  }
  EXPECT_TRUE(reported.empty());
  // A heap buffer right after a global section, with this pool's tag written before three
  // addresses 8 bytes apart (one of them a whole number of slots from any
  // section's blocks).
  auto* fake = static_cast<std::uint32_t*>(buffers[1]);
  for (int w : {8, 10, 12}) fake[w] = GE_POOL_TAG | (16 / 4) << 8;
  struct Stray {
    const char* what;
    void* address;
  };
  std::uint32_t* in_block = static_cast<std::uint32_t*>(blocks[2 * 1024 + 3]);
  const Stray strays[] = {
      {"a module block freed as a global one", module_blocks[2 * 1024 + 5]},
      {"an address inside a block", in_block + 2},
      {"an address after a tag in a heap buffer", fake + 9},
      {"an address after a tag in a heap buffer, 8 bytes on", fake + 11},
      {"an address after a tag in a heap buffer, 16 bytes on", fake + 13},
  };
  for (const Stray& stray : strays) {
    void* p = stray.address;
    ge_free_alloc_ptr(&p);
    EXPECT_EQ(reported, std::vector<unsigned long>{0x492A003Dul}) << stray.what;
    reported.clear();
    EXPECT_EQ(free_blocks_by_section(global), global_free) << stray.what;
    EXPECT_EQ(free_blocks_by_section(own), module_free) << stray.what;
  }
  // A block freed twice, in either table.
  ge_free_alloc_ptr(&freed_global);
  EXPECT_EQ(reported, std::vector<unsigned long>{0x492A003Dul});
  reported.clear();
  ge_module_free_alloc_ptr(&module, &freed_module);
  EXPECT_EQ(reported, std::vector<unsigned long>{0x492A003Dul});
  reported.clear();
  EXPECT_EQ(free_blocks_by_section(global), global_free);
  EXPECT_EQ(free_blocks_by_section(own), module_free);
  for (void*& p : blocks) ge_free_alloc_ptr(&p);
  for (void*& p : buffers) ge_free_alloc_ptr(&p);
  EXPECT_EQ(sections_of(global), 0);
  ge_module_free_all_memory(&module);
}

TEST_F(Pools, RegisteringAKnownSizeChangesNothing) {
  std::uint32_t entries = ge_fixed_section_info_num;
  EXPECT_EQ(ge_create_fixed_mem_mgr(32, 5000, 7), 0);
  EXPECT_EQ(ge_fixed_section_info_num, entries);
  EXPECT_EQ(global_pool(32)->grow, 1024u);
  EXPECT_EQ(global_pool(32)->first, nullptr);
  EXPECT_NE(ge_create_fixed_mem_mgr(GE_POOL_MAX_BLOCK + 8, 0, 1), 0);  // too large for a tag
  EXPECT_EQ(ge_fixed_section_info_num, entries);
}

TEST_F(Pools, QuantaDecideWhichPoolServes) {
  EXPECT_EQ(ge_set_fixed_alloc_quanta(8), 24);
  void* a = ge_alloc(20);  // 32 - 20 >= 8: no pool
  EXPECT_EQ(word_before(a), GE_BEGIN_GUARD);
  void* b = ge_alloc(30);
  EXPECT_EQ(ge_alloc_size(b), 32u);
  EXPECT_EQ(ge_set_fixed_alloc_quanta(24), 8);
  ge_free_alloc_ptr(&a);
  ge_free_alloc_ptr(&b);
}

TEST_F(Pools, ModuleListIsReleasedInOneCall) {
  ge_module_handle module = nullptr;
  std::vector<void*> blocks;
  for (int i = 0; i < 300; ++i) {
    std::size_t n = static_cast<std::size_t>(1 + (i * 53) % 4000);
    void* p = ge_module_alloc(&module, n);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(ge_module_alloc_size(p), n);
    EXPECT_TRUE(all_zero(p, n));
    std::memset(p, 0xAB, n);
    blocks.push_back(p);
  }
  ASSERT_NE(module, nullptr);
  EXPECT_GT(ge_get_totmem(), base_totmem_);
  ge_module_free_all_memory(&module);
  EXPECT_EQ(module, nullptr);
  ge_module_free_all_memory(&module);  // a null handle is fine
}

TEST_F(Pools, ModuleBlocksFreedSinglyInAnyOrderLeaveTheListWhole) {
  const std::vector<std::vector<int>> orders = {{0}, {4}, {2}, {0, 4}, {1, 3, 2}, {4, 3, 2, 1, 0}};
  for (const auto& order : orders) {
    ge_module_handle module = nullptr;
    void* blocks[5];
    for (int i = 0; i < 5; ++i) blocks[i] = ge_module_alloc(&module, 100 + 10 * i);
    for (int i : order) {
      EXPECT_EQ(ge_module_free_alloc_ptr(&module, &blocks[i]), 0);
      EXPECT_EQ(blocks[i], nullptr);
    }
    int listed = 0;
    for (ge_module_link* l = module->newest; l; l = l->older) ++listed;
    EXPECT_EQ(listed, 5 - static_cast<int>(order.size()));
    ge_module_free_all_memory(&module);
  }
}

TEST_F(Pools, ModulePoolsServeTheModuleAndGoWithIt) {
  ge_module_handle module = nullptr;
  ASSERT_EQ(ge_module_create_fixed_mem_mgr(&module, 96, 0, 1), 0);
  ASSERT_EQ(ge_module_create_fixed_mem_mgr(&module, 20, 0, 1), 0);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->num_entries, 6u);
  EXPECT_EQ(module->pools[0].block_size, 96u);
  EXPECT_EQ(module->pools[1].block_size, 24u);  // rounded to the host's alignment
  std::vector<void*> records;
  for (int i = 0; i < 2000; ++i) records.push_back(ge_module_alloc(&module, i % 2 ? 90 : 20));
  EXPECT_EQ(ge_module_alloc_size(records[0]), 24u);
  EXPECT_EQ(ge_module_alloc_size(records[1]), 96u);
  EXPECT_EQ(word_before(records[1]), GE_POOL_TAG | (96 / 4) << 8);
  void* listed = ge_module_alloc(&module, 500);  // no module pool fits
  EXPECT_EQ(ge_module_alloc_size(listed), 504u);
  EXPECT_EQ(module->newest + 1, listed);
  // A module pool block freed singly returns to its pool.
  void* first = records[1];
  ge_module_free_alloc_ptr(&module, &records[1]);
  records[1] = ge_module_alloc(&module, 90);
  EXPECT_EQ(records[1], first);
  ge_module_free_all_memory(&module);
  EXPECT_EQ(module, nullptr);
  // Without its pools the module is served from its list again.
  void* after = ge_module_alloc(&module, 90);
  EXPECT_NE(word_before(after), GE_POOL_TAG | (96 / 4) << 8);
  ge_module_free_all_memory(&module);
}

TEST_F(Pools, ModuleReallocKeepsContentsAndNeverShrinks) {
  ge_module_handle module = nullptr;
  ge_module_create_fixed_mem_mgr(&module, 64, 0, 1);
  struct Case {
    std::size_t from, to;
    bool same;
  };
  const Case cases[] = {{40, 64, false}, {40, 10, true}, {10, 60, false}, {60, 3000, false}, {3000, 100, true},
                        {100, 800000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    auto* p = static_cast<unsigned char*>(ge_module_alloc(&module, c.from));
    std::size_t old = ge_module_alloc_size(p);
    for (std::size_t i = 0; i < old; ++i) p[i] = static_cast<unsigned char>(i + 3);
    void* before = p;
    auto* q = static_cast<unsigned char*>(ge_module_realloc(&module, p, c.to));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q == before, c.same);
    EXPECT_GE(ge_module_alloc_size(q), std::max(old, c.to));
    for (std::size_t i = 0; i < old; ++i) ASSERT_EQ(q[i], static_cast<unsigned char>(i + 3));
    EXPECT_TRUE(all_zero(q + old, c.to > old ? c.to - old : 0));
  }
  void* fresh = ge_module_realloc(&module, nullptr, 70);
  EXPECT_EQ(ge_module_alloc_size(fresh), 72u);
  ge_module_free_all_memory(&module);
  EXPECT_EQ(ge_module_alloc_size(nullptr), 0u);
}

TEST_F(Pools, DamagedTagKeepsABlockOutOfUse) {
  void* keep = ge_alloc(40);
  void* p = ge_alloc(40);
  void* damaged = p;
  ge_free_alloc_ptr(&p);
  auto* tag = static_cast<std::uint32_t*>(damaged) - 1;
  const std::uint32_t good = *tag;
  *tag = GE_POOL_TAG | (16 / 4) << 8;  // a tag, but not this pool's
  void* q = ge_alloc(40);
  EXPECT_NE(q, damaged);
  EXPECT_EQ(reported, std::vector<unsigned long>{0x492A003Dul});
  reported.clear();
  ge_free_alloc_ptr(&q);
  EXPECT_EQ(sections_of(global_pool(48)), 1);  // the marked block keeps it
  *tag = good;  // mend it; the block is still marked in use and can be freed
  ge_free_alloc_ptr(&damaged);
  ge_free_alloc_ptr(&keep);
  EXPECT_TRUE(reported.empty());
}

TEST_F(Pools, PoolWithInitialCountKeepsItsFirstSection) {
  ge_module_handle module = nullptr;
  ge_module_create_fixed_mem_mgr(&module, 200, 1500, 100);
  const ge_fixed_mem_mgr* pool = &module->pools[0];
  ASSERT_NE(pool->first, nullptr);
  EXPECT_EQ(pool->first->groups, 2u);  // 1,500 rounded up to whole groups
  EXPECT_EQ(pool->first->free_bytes, 200u * 2048u);
  std::vector<void*> blocks;
  for (int i = 0; i < 2049; ++i) blocks.push_back(ge_module_alloc(&module, 200));
  EXPECT_EQ(sections_of(pool), 2);
  for (void*& p : blocks) ge_module_free_alloc_ptr(&module, &p);
  EXPECT_EQ(sections_of(pool), 1);
  EXPECT_EQ(pool->first->free_bytes, 200u * 2048u);
  ge_module_free_all_memory(&module);
}

}  // namespace
