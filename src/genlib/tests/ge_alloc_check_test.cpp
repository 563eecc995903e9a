// Damage the guards and tags catch: the heap check's findings, what freeing
// a damaged or foreign block does, and the free pattern.
#include "genlib/ge_alloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<unsigned long> reported;
void record(unsigned long id) { reported.push_back(id); }

constexpr unsigned long id(unsigned number) { return 0x492A0000ul | number; }

ge_block* block_of(void* p) { return reinterpret_cast<ge_block*>(static_cast<char*>(p) - sizeof(ge_block)); }
std::uint32_t& end_guard(void* p) {
  return *reinterpret_cast<std::uint32_t*>(static_cast<char*>(p) + block_of(p)->size);
}
std::uint32_t& word_before(void* p) { return static_cast<std::uint32_t*>(p)[-1]; }

class Damage : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_alloc_free_all_memory();
    reported.clear();
    old_hook_ = ge_set_alloc_error_hook(record);
  }
  void TearDown() override { ge_set_alloc_error_hook(old_hook_); }
  ge_alloc_error_hook old_hook_ = nullptr;
};

TEST_F(Damage, IntactHeapChecksSilently) {
  std::vector<void*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(ge_alloc(8 + (i * 37) % 3000));
  for (std::size_t i = 0; i < blocks.size(); i += 3) ge_free_alloc_ptr(&blocks[i]);
  EXPECT_STREQ(ge_check_heap("after frees"), "after frees");
  EXPECT_EQ(ge_check_heap(nullptr), nullptr);
  EXPECT_TRUE(reported.empty());
  for (void*& p : blocks) ge_free_alloc_ptr(&p);
}

// One kind of damage to a block in use between two others, and what the heap
// check reports for it.
TEST_F(Damage, HeapCheckReportsEachDamagedFieldAndGoesOn) {
  struct Case {
    const char* what;
    void (*damage)(void* p, void* left);
    std::vector<unsigned long> expected;
  };
  const Case cases[] = {
      {"end guard", [](void* p, void*) { end_guard(p) = 0x12345678; }, {id(57)}},
      {"begin guard", [](void* p, void*) { block_of(p)->begin_guard = 0; }, {id(56)}},
      {"both guards", [](void* p, void*) { block_of(p)->begin_guard = 1; end_guard(p) = 2; }, {id(56), id(57)}},
      {"parent", [](void* p, void*) { block_of(p)->parent = reinterpret_cast<ge_section*>(p); }, {id(53)}},
      {"prev link", [](void* p, void*) { block_of(p)->prev_block = block_of(p); }, {id(55)}},
      {"free total", [](void*, void* left) { block_of(left)->parent->total_free += 8; }, {id(60)}},
      {"stray free mark", [](void* p, void*) { block_of(p)->flags |= GE_BLOCK_IS_FREE; }, {id(54), id(54), id(60)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* left = ge_alloc(64);
    void* p = ge_alloc(128);
    void* right = ge_alloc(64);
    ge_block saved = *block_of(p);
    std::uint32_t saved_end = end_guard(p);
    std::uint32_t saved_total = block_of(left)->parent->total_free;
    reported.clear();
    c.damage(p, left);
    ge_check_heap("damage");
    EXPECT_EQ(reported, c.expected);
    *block_of(p) = saved;
    end_guard(p) = saved_end;
    block_of(left)->parent->total_free = saved_total;
    reported.clear();
    ge_check_heap("repaired");
    EXPECT_TRUE(reported.empty());
    for (void** q : {&left, &p, &right}) ge_free_alloc_ptr(q);
  }
}

TEST_F(Damage, FreeingDamagedOrForeignBlocks) {
  // End guard overwritten: reported, freed all the same.
  void* a = ge_alloc(100);
  long tot = ge_get_totmem();
  std::memset(a, 0x77, 105);  // runs over by one byte into the end guard
  ge_free_alloc_ptr(&a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(reported, std::vector<unsigned long>{id(62)});
  EXPECT_EQ(ge_get_totmem(), tot - 104);

  // Begin guard overwritten: taken for a pool block no pool holds; not freed.
  reported.clear();
  void* b = ge_alloc(200);
  void* keep = b;
  tot = ge_get_totmem();
  word_before(b) = 0;
  ge_free_alloc_ptr(&b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(reported, std::vector<unsigned long>{id(61)});
  EXPECT_EQ(ge_get_totmem(), tot);
  word_before(keep) = GE_BEGIN_GUARD;
  ge_free_alloc_ptr(&keep);

  // Memory the allocator never handed out: reported, left alone.
  reported.clear();
  alignas(8) std::uint32_t foreign[8] = {0, 0x5AA50BA5, 0, 0, 0, 0, 0, 0};
  void* f = &foreign[2];
  ge_free_alloc_ptr(&f);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(reported, std::vector<unsigned long>{id(61)});
  EXPECT_EQ(foreign[1], 0x5AA50BA5u);

  // Freed twice: the second free is reported and changes nothing.
  reported.clear();
  for (std::size_t n : {24u, 500u}) {
    void* keeper = ge_alloc(n);  // keeps the pool section and the heap section
    void* p = ge_alloc(n);
    void* again = p;
    ge_free_alloc_ptr(&p);
    long blocks = ge_get_num_block(), free_blocks = ge_get_num_free();
    ge_free_alloc_ptr(&again);
    EXPECT_EQ(ge_get_num_block(), blocks);
    EXPECT_EQ(ge_get_num_free(), free_blocks);
    ge_free_alloc_ptr(&keeper);
  }
  EXPECT_EQ(reported, (std::vector<unsigned long>{id(61), id(61)}));
  reported.clear();
  ge_check_heap("after damage");
  EXPECT_TRUE(reported.empty());
}

TEST_F(Damage, SizeOfAForeignPointerIsReported) {
  alignas(8) std::uint32_t foreign[4] = {0, 0x00001234, 0, 0};
  ge_alloc_size(&foreign[2]);
  EXPECT_EQ(reported, std::vector<unsigned long>{id(61)});
}

TEST_F(Damage, FreePatternFindsTheFirstChangedByte) {
  void* p = ge_alloc(256);
  ge_block* b = block_of(p);
  ge_set_free_pattern(b, 16, 100);
  auto* bytes = static_cast<unsigned char*>(p);
  EXPECT_EQ(bytes[15], 0);
  EXPECT_EQ(bytes[16], 0xA5);
  EXPECT_EQ(bytes[115], 0xA5);
  EXPECT_EQ(bytes[116], 0);
  EXPECT_EQ(ge_verify_free_pattern(b, 16, 100, "intact"), 1);
  EXPECT_TRUE(reported.empty());
  bytes[50] = 1;
  bytes[60] = 2;
  EXPECT_EQ(ge_verify_free_pattern(b, 16, 100, "changed"), 0);
  EXPECT_EQ(reported, std::vector<unsigned long>{id(51)});
  // The pattern never runs past the block.
  ge_set_free_pattern(b, 200, 1000);
  EXPECT_EQ(end_guard(p), GE_END_GUARD);
  EXPECT_STREQ(ge_report_mem("x"), "x");
  ge_free_alloc_ptr(&p);
}

}  // namespace
