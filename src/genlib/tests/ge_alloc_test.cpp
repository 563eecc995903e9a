// The guarded heap: sizes and kinds of blocks, zeroed memory, splitting,
// merging, sections, resizing, counters and the damage the guards catch.
#include "genlib/ge_alloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_box.h"

namespace {

std::vector<unsigned long> alloc_reported;
void alloc_record(unsigned long id) { alloc_reported.push_back(id); }

std::vector<std::string> boxes;
int record_box(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style));
  return 1;
}

std::uint32_t alloc_word_before(const void* p) { return static_cast<const std::uint32_t*>(p)[-1]; }
ge_block* alloc_block_of(void* p) {
  return reinterpret_cast<ge_block*>(static_cast<char*>(p) - sizeof(ge_block));
}
bool all_zero(const void* p, std::size_t n) {
  auto* c = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (c[i]) return false;
  return true;
}

// Every test starts from an empty heap and catches the allocator's reports.
class Heap : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_alloc_free_all_memory();
    alloc_reported.clear();
    old_hook_ = ge_set_alloc_error_hook(alloc_record);
  }
  void TearDown() override {
    ge_check_heap("end of test");
    EXPECT_TRUE(alloc_reported.empty()) << "first report 0x" << std::hex << alloc_reported.front();
    ge_set_alloc_error_hook(old_hook_);
  }
  ge_alloc_error_hook old_hook_ = nullptr;
};

TEST_F(Heap, RequestSizesPickPoolOrGuardedBlock) {
  struct Case {
    std::size_t request;
    std::size_t usable;
    bool pool;
  };
  const Case cases[] = {
      {0, 16, true},    {1, 16, true},    {16, 16, true},  {17, 32, true}, {40, 48, true},
      {48, 48, true},   {49, 56, false},  {100, 104, false}, {1000, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    void* p = ge_alloc(c.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ge_alloc_size(p), c.usable);
    EXPECT_TRUE(all_zero(p, ge_alloc_size(p)));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % GE_ALIGN, 0u);
    if (c.pool)
      EXPECT_EQ(alloc_word_before(p), GE_POOL_TAG | (c.usable / 4) << 8);
    else
      EXPECT_EQ(alloc_word_before(p), GE_BEGIN_GUARD);
    std::memset(p, 0xEE, ge_alloc_size(p));
    ge_free_alloc_ptr(&p);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(ge_alloc_size(nullptr), 0u);
}

TEST_F(Heap, ReusedMemoryComesBackZeroed) {
  for (std::size_t n : {8u, 40u, 200u, 5000u}) {
    auto* p = static_cast<unsigned char*>(ge_alloc(n));
    std::memset(p, 0x5C, n);
    ge_free_alloc_ptr(&p);
    p = static_cast<unsigned char*>(ge_alloc(n));
    EXPECT_TRUE(all_zero(p, n)) << n;
    ge_free_alloc_ptr(&p);
  }
}

// A hole of `hole` data bytes between two blocks in use, for the next request.
struct Hole {
  void* left;
  void* hole;
  void* right;
  explicit Hole(std::size_t hole_size) {
    left = ge_alloc(1000);
    hole = ge_alloc(hole_size);
    right = ge_alloc(1000);
    ge_free_alloc_ptr(&hole);
    hole = static_cast<char*>(left) + 1000 + GE_BLOCK_OVERHEAD;  // where it was
  }
  ~Hole() {
    ge_free_alloc_ptr(&left);
    ge_free_alloc_ptr(&right);
  }
};

// Whatever is left in free memory (here the debugging pattern, written over
// the whole free block) never reaches the next owner.
TEST_F(Heap, PatternInFreeMemoryIsClearedForTheNextOwner) {
  Hole h(200);
  ge_block* free_block = alloc_block_of(h.hole);
  ASSERT_TRUE(free_block->flags & GE_BLOCK_IS_FREE);
  ge_set_free_pattern(free_block, 0, 200);
  EXPECT_EQ(ge_verify_free_pattern(free_block, 0, 200, "free block"), 1);
  void* p = ge_alloc(200);
  EXPECT_EQ(p, h.hole);
  EXPECT_TRUE(all_zero(p, ge_alloc_size(p)));
  ge_free_alloc_ptr(&p);
}

// A block taken uncleared is a guarded block like any other: its rounding
// past the request is zero (the end guard follows it), the counters take
// it, it frees and merges back, and a request beyond the heap gives null
// after the one box.
TEST_F(Heap, UnclearedBlockIsAnOrdinaryGuardedBlock) {
  Hole h(200);
  ge_set_free_pattern(alloc_block_of(h.hole), 0, 200);
  const long tot = ge_get_totmem(), blocks = ge_get_num_block();
  void* p = ge_alloc_uncleared(197);
  ASSERT_EQ(p, h.hole);
  EXPECT_EQ(ge_alloc_size(p), 200u);
  EXPECT_TRUE(all_zero(static_cast<char*>(p) + 197, 3));
  EXPECT_EQ(alloc_word_before(p), GE_BEGIN_GUARD);
  EXPECT_EQ(ge_get_totmem(), tot + 200);
  EXPECT_EQ(ge_get_num_block(), blocks + 1);
  std::memset(p, 0x5A, 197);
  ge_check_heap("uncleared block in use");
  ge_free_alloc_ptr(&p);
  EXPECT_EQ(ge_get_totmem(), tot);
  void* again = ge_alloc(200);  // the next owner gets it cleared
  EXPECT_EQ(again, h.hole);
  EXPECT_TRUE(all_zero(again, 200));
  ge_free_alloc_ptr(&again);
  boxes.clear();
  MwMessageBoxHook old_box = MwSetMessageBoxHook(record_box);
  void* huge = ge_alloc_uncleared(std::size_t{1} << 46);
  MwSetMessageBoxHook(old_box);
  EXPECT_EQ(huge, nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error|Out of memory or resources|4112"}));
  EXPECT_EQ(ge_get_totmem(), tot);
}

// A copy is put in the block ge_alloc would give for its size (a pool's
// or a general one, over the debugging pattern left in free memory), with
// the copied bytes and zero after them to the block's end, and counts as
// that block.
TEST_F(Heap, CopyTakesTheBlockAnAllocationWouldAndZeroAfterTheBytes) {
  std::vector<unsigned char> source(70000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i % 251 + 1);
  for (std::size_t n : {0u, 1u, 5u, 16u, 40u, 48u, 49u, 197u, 4000u, 70000u}) {
    Hole h(n < 1000 ? 1000 : n);
    void* expected = ge_alloc(n);
    std::memset(expected, 0x5C, ge_alloc_size(expected));
    const bool pool = alloc_word_before(expected) != GE_BEGIN_GUARD;
    void* const where = expected;
    ge_free_alloc_ptr(&expected);
    if (!pool) ge_set_free_pattern(alloc_block_of(h.hole), 0, 1000);
    const long tot = ge_get_totmem(), blocks = ge_get_num_block();
    void* p = ge_alloc_copy(source.data(), n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(p, where) << n;
    EXPECT_EQ(std::memcmp(p, source.data(), n), 0) << n;
    EXPECT_TRUE(all_zero(static_cast<char*>(p) + n, ge_alloc_size(p) - n)) << n;
    if (!pool) {
      EXPECT_EQ(ge_get_totmem(), tot + static_cast<long>(ge_alloc_size(p))) << n;
      EXPECT_EQ(ge_get_num_block(), blocks + 1) << n;
    }
    ge_check_heap("copy in use");
    ge_free_alloc_ptr(&p);
  }
  EXPECT_TRUE(alloc_reported.empty());
}

TEST_F(Heap, FreeBlockIsSplitOnlyWhenTheRestHoldsMoreThanTwoBytes) {
  struct Case {
    std::size_t hole, request, taken;
    bool split;
  };
  const Case cases[] = {
      {200, 200 - GE_BLOCK_OVERHEAD, 200, false},     // overhead larger: taken whole
      {208, 208 - GE_BLOCK_OVERHEAD - 8, 152, true},  // one alignment step more: split
      {200, 200, 200, false},                         // exact fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hole);
    Hole h(c.hole);
    long free_before = ge_get_num_free();
    void* p = ge_alloc(c.request);
    ASSERT_EQ(p, h.hole);
    EXPECT_EQ(ge_alloc_size(p), c.taken);
    EXPECT_EQ(ge_get_num_free(), free_before - (c.split ? 0 : 1));
    if (c.split) {
      ge_block* rest = reinterpret_cast<ge_block*>(static_cast<char*>(p) + c.taken + GE_END_GUARD_SLOT);
      EXPECT_TRUE(rest->flags & GE_BLOCK_IS_FREE);
      EXPECT_EQ(rest->size, 8u);
    }
    ge_free_alloc_ptr(&p);
  }
}

TEST_F(Heap, AdjacentFreeBlocksMergeWhateverTheOrder) {
  const int orders[][3] = {{0, 2, 1}, {0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
  for (const auto& order : orders) {
    void* left = ge_alloc(100);
    void* mid[3] = {ge_alloc(200), ge_alloc(304), ge_alloc(96)};
    void* right = ge_alloc(100);
    void* first = mid[0];
    long free_before = ge_get_num_free();
    for (int i : order) ge_free_alloc_ptr(&mid[i]);
    ge_block* merged = alloc_block_of(first);
    EXPECT_TRUE(merged->flags & GE_BLOCK_IS_FREE);
    EXPECT_EQ(merged->size, 200u + 304u + 96u + 2 * GE_BLOCK_OVERHEAD);
    EXPECT_EQ(ge_get_num_free(), free_before + 1);
    ge_free_alloc_ptr(&left);
    ge_free_alloc_ptr(&right);
  }
}

TEST_F(Heap, LargeRequestGetsASectionOfItsOwnReleasedWhenFreed) {
  void* small = ge_alloc(100);  // keeps the first section
  long sections = ge_get_num_sect();
  long free_mem = ge_get_freemem();
  void* p = ge_alloc(600000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ge_get_num_sect(), sections + 1);
  ge_block* b = alloc_block_of(p);
  EXPECT_EQ(b->size, 600000u);
  EXPECT_EQ(b->flags, GE_BLOCK_IS_LAST);
  EXPECT_EQ(b->parent->size, 600000u + GE_BLOCK_OVERHEAD);
  EXPECT_EQ(b->parent->total_free, 0u);
  EXPECT_EQ(ge_get_freemem(), free_mem);
  EXPECT_TRUE(all_zero(p, 600000));
  ge_free_alloc_ptr(&p);
  EXPECT_EQ(ge_get_num_sect(), sections);
  EXPECT_EQ(ge_get_freemem(), free_mem);
  ge_free_alloc_ptr(&small);
}

TEST_F(Heap, FullSectionMakesANewOneAtTheTail) {
  std::vector<void*> blocks;
  long sections = 0;
  while (ge_get_num_sect() < 3) {
    blocks.push_back(ge_alloc(100000));
    sections = ge_get_num_sect();
  }
  EXPECT_EQ(sections, 3);
  EXPECT_EQ(alloc_block_of(blocks.back())->parent, ge_tail);
  EXPECT_EQ(ge_root->next_section->next_section, ge_tail);
  for (void*& p : blocks) ge_free_alloc_ptr(&p);
  EXPECT_EQ(ge_get_num_sect(), 1);  // the one with the pool table
}

TEST_F(Heap, ReallocGrowsKeepingContentsAndNeverShrinks) {
  struct Case {
    std::size_t from, to;
    bool same;
  };
  const Case cases[] = {
      {100, 50, true}, {100, 104, true}, {100, 105, false}, {10, 40, false},
      {40, 2000, false}, {2000, 40, true}, {3000, 700000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    auto* p = static_cast<unsigned char*>(ge_alloc(c.from));
    std::size_t old = ge_alloc_size(p);
    for (std::size_t i = 0; i < old; ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
    void* before = p;
    auto* q = static_cast<unsigned char*>(ge_realloc(p, c.to));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q == before, c.same);
    EXPECT_GE(ge_alloc_size(q), std::max(old, c.to));
    for (std::size_t i = 0; i < old; ++i) ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7 + 1)) << i;
    EXPECT_TRUE(all_zero(q + old, ge_alloc_size(q) - old));
    ge_free_alloc_ptr(&q);
  }
  void* fresh = ge_realloc(nullptr, 300);
  EXPECT_EQ(ge_alloc_size(fresh), 304u);
  EXPECT_TRUE(all_zero(fresh, 304));
  ge_free_alloc_ptr(&fresh);
}

TEST_F(Heap, CountersFollowGeneralBlocks) {
  void* warm = ge_alloc(8);  // registers the pools first
  long tot = ge_get_totmem(), cum = ge_get_cummem(), blocks = ge_get_num_block();
  void* a = ge_alloc(1000);
  void* b = ge_alloc(2000);
  EXPECT_EQ(ge_get_totmem(), tot + 3000);
  EXPECT_EQ(ge_get_cummem(), cum + 3000);
  EXPECT_EQ(ge_get_num_block(), blocks + 2);
  EXPECT_GE(ge_get_maxmem(), tot + 3000);
  ge_free_alloc_ptr(&a);
  EXPECT_EQ(ge_get_totmem(), tot + 2000);
  EXPECT_EQ(ge_reset_cmp_maxmem(7), 7);
  EXPECT_EQ(ge_get_cmp_maxmem(), tot + 2000);
  void* c = ge_alloc(5000);
  EXPECT_EQ(ge_get_cmp_maxmem(), tot + 7000);
  ge_free_alloc_ptr(&b);
  ge_free_alloc_ptr(&c);
  EXPECT_EQ(ge_get_cmp_maxmem(), tot + 7000);
  EXPECT_EQ(ge_get_cummem(), cum + 8000);
  EXPECT_EQ(ge_get_totmem(), tot);
  ge_free_alloc_ptr(&warm);
}

TEST_F(Heap, CapacityOfADefaultSection) {
  const long data = GE_SECTION_SIZE - sizeof(ge_section) - 2 * GE_BLOCK_OVERHEAD;
  EXPECT_EQ(ge_maxalloc(0), 0);
  EXPECT_EQ(ge_maxalloc(1), data);
  EXPECT_EQ(ge_maxalloc(4), data / 4);
  EXPECT_EQ(ge_module_maxalloc(0), 0);
  EXPECT_EQ(ge_module_maxalloc(1), data - 16);
  // ge_maxalloc(1) bytes fill one fresh section exactly.
  void* keep = ge_alloc(100);
  long sections = ge_get_num_sect();
  void* p = ge_alloc(ge_maxalloc(1));
  EXPECT_EQ(ge_get_num_sect(), sections + 1);
  EXPECT_EQ(alloc_block_of(p)->parent->size, GE_SECTION_SIZE - sizeof(ge_section) - GE_BLOCK_OVERHEAD);
  ge_free_alloc_ptr(&p);
  ge_free_alloc_ptr(&keep);
}

TEST_F(Heap, ExhaustedMemoryGivesNullAndKeepsTheHeap) {
  void* keep = ge_alloc(100);
  long sections = ge_get_num_sect(), tot = ge_get_totmem();
  boxes.clear();
  MwMessageBoxHook old_box = MwSetMessageBoxHook(record_box);
  void* p = ge_alloc(std::size_t{1} << 46);
  void* q = ge_realloc(keep, std::size_t{1} << 46);
  MwSetMessageBoxHook(old_box);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(q, nullptr);
  const std::string box = "Error|Out of memory or resources|4112";
  EXPECT_EQ(boxes, (std::vector<std::string>{box, box}));
  EXPECT_EQ(ge_get_num_sect(), sections);
  EXPECT_EQ(ge_get_totmem(), tot);
  EXPECT_EQ(ge_alloc_size(keep), 104u);
  ge_free_alloc_ptr(&keep);
}

TEST_F(Heap, TypedPointersAreFreedAndCleared) {
  struct rec {
    int a;
    double b;
  };
  auto* r = static_cast<rec*>(ge_alloc(sizeof(rec)));
  r->b = 2.5;
  ge_free_alloc_ptr(&r);
  EXPECT_EQ(r, nullptr);
  char* none = nullptr;
  EXPECT_EQ(ge_free_alloc_ptr(&none), 0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Heap, StackTopIsRoundedAndLowered) {
  ge_set_stacktop(reinterpret_cast<void*>(0x7fff00001234ul));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ge_stacktop), 0x7fff00002000ul - 1024000);
  EXPECT_EQ(ge_set_debug_alloc(1), 1);
  EXPECT_EQ(ge_get_debug_alloc(), 1);
  ge_set_debug_alloc(0);
}

}  // namespace
