// A long random run of allocations, resizes and frees, on the heap and on a
// module list, checked against a model of what every block must hold.
#include "genlib/ge_alloc.h"
#include "genlib/ge_alloc_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<unsigned long> random_reported;
void random_record(unsigned long id) { random_reported.push_back(id); }

struct Live {
  unsigned char* p;
  std::size_t size;  // bytes the caller asked for
  unsigned char fill;
  bool module;
};

class RandomRun {
 public:
  // With `use_pools` 0 even small heap requests go to the sections.  An
  // allocation step makes `adds_in_a_row` allocations, with nothing freed
  // between them: a long row carves one free block after another while
  // smaller requests still fit holes lower down.
  RandomRun(unsigned seed, int use_pools, int adds_in_a_row = 1)
      : rng_(seed), use_pools_(use_pools), adds_in_a_row_(adds_in_a_row) {}

  void run(int steps) {
    for (int step = 1; step <= steps; ++step) {
      one_step();
      if (step % 2000 == 0) {
        ASSERT_TRUE(ge_alloc_verify_index()) << "step " << step;
      }
      if (step % 5000 == 0) {
        ge_check_heap("random run");
        ASSERT_TRUE(random_reported.empty())
            << "step " << step << " report 0x" << std::hex << random_reported.front();
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  // Frees every heap block one by one and the module's blocks in one call.
  void finish() {
    for (Live& b : live_) {
      if (b.module) continue;
      expect_filled(b);
      ge_free_alloc_ptr(&b.p);
    }
    live_.clear();
    ge_module_free_all_memory(&module_);
    EXPECT_EQ(module_, nullptr);
  }

 private:
  std::size_t random_size() {
    int kind = pick(0, 999);
    if (kind < 500) return static_cast<std::size_t>(pick(0, 48));
    if (kind < 850) return static_cast<std::size_t>(pick(49, 1000));
    if (kind < 995) return static_cast<std::size_t>(pick(1001, 30000));
    return static_cast<std::size_t>(pick(400000, 700000));
  }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void one_step() {
    int action = pick(0, 99);
    bool crowded = live_.size() > 3000;
    if (live_.empty() || (!crowded && action < 45)) {
      for (int k = 0; k < adds_in_a_row_ && !::testing::Test::HasFatalFailure(); ++k) add();
    } else if (action < 70)
      resize(live_[static_cast<std::size_t>(pick(0, static_cast<int>(live_.size()) - 1))]);
    else
      remove(static_cast<std::size_t>(pick(0, static_cast<int>(live_.size()) - 1)));
  }

  // The block first fit must hand out for a heap request of `size` bytes:
  // the lowest-addressed free block big enough in the first section that has
  // one, found by walking the free lists; null when a new section is due.
  static ge_block* first_fit(std::size_t size) {
    std::uint32_t r = static_cast<std::uint32_t>((std::max<std::size_t>(size, 2) + GE_ALIGN - 1) & ~(GE_ALIGN - 1));
    for (ge_section* s = ge_root; s; s = s->next_section)
      for (ge_block* b = s->first_free_block; b; b = b->next_free_block)
        if (b->size >= r) return b;
    return nullptr;
  }

  void add() {
    Live b{nullptr, random_size(), static_cast<unsigned char>(pick(1, 255)), pick(0, 3) == 0};
    const bool from_sections = !b.module && (!use_pools_ || b.size > 48);
    ge_block* expected = from_sections ? first_fit(b.size) : nullptr;
    b.p = static_cast<unsigned char*>(b.module ? ge_module_alloc(&module_, b.size) : ge_new_alloc(b.size, use_pools_));
    ASSERT_NE(b.p, nullptr);
    if (from_sections) {
      auto* got = reinterpret_cast<ge_block*>(b.p - sizeof(ge_block));
      if (expected)
        ASSERT_EQ(got, expected) << "not the first fit for " << b.size;
      else
        ASSERT_EQ(got->parent, ge_tail) << "a new section was due for " << b.size;
    }
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % GE_ALIGN, 0u);
    ASSERT_GE(usable(b), b.size);
    expect_zero(b.p, 0, usable(b));
    std::memset(b.p, b.fill, b.size);
    live_.push_back(b);
  }

  void resize(Live& b) {
    std::size_t to = random_size();
    std::size_t old_usable = usable(b);
    void* q = b.module ? ge_module_realloc(&module_, b.p, to) : ge_new_realloc(b.p, to, use_pools_);
    ASSERT_NE(q, nullptr);
    if (to <= old_usable) {
      ASSERT_EQ(q, b.p) << "a block shrank or moved";
    }
    b.p = static_cast<unsigned char*>(q);
    ASSERT_GE(usable(b), std::max(to, b.size));
    expect_filled(b);
    expect_zero(b.p, b.size, usable(b));
    if (to > b.size) {
      std::memset(b.p + b.size, b.fill, to - b.size);
      b.size = to;
    }
  }

  void remove(std::size_t i) {
    Live& b = live_[i];
    expect_filled(b);
    if (b.module)
      ge_module_free_alloc_ptr(&module_, &b.p);
    else
      ge_free_alloc_ptr(&b.p);
    ASSERT_EQ(b.p, nullptr);
    live_[i] = live_.back();
    live_.pop_back();
  }

  std::size_t usable(const Live& b) const { return b.module ? ge_module_alloc_size(b.p) : ge_alloc_size(b.p); }

  // Every byte is checked; the assertion is made on the first one that
  // differs (an assertion per byte took most of the run).
  static void expect_zero(const unsigned char* p, std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to && p[i] == 0) ++i;
    if (i < to) ASSERT_EQ(p[i], 0) << "byte " << i << " of " << to;
  }
  static void expect_filled(const Live& b) {
    std::size_t i = 0;
    while (i < b.size && b.p[i] == b.fill) ++i;
    if (i < b.size) ASSERT_EQ(b.p[i], b.fill) << "byte " << i << " of " << b.size;
  }

  std::mt19937 rng_;
  int use_pools_;
  int adds_in_a_row_;
  std::vector<Live> live_;
  ge_module_handle module_ = nullptr;
};

TEST(RandomHeap, LongRunAgainstAModelEndsCleanWithNothingOutstanding) {
  ge_alloc_error_hook old = ge_set_alloc_error_hook(random_record);
  ge_alloc_free_all_memory();
  void* warm = ge_alloc(100);  // registers the global pools
  ge_free_alloc_ptr(&warm);
  const long totmem = ge_get_totmem(), blocks = ge_get_num_block(), sections = ge_get_num_sect();
  const long free_blocks = ge_get_num_free(), freemem = ge_get_freemem();
  const struct {
    unsigned seed;
    int use_pools;
    int adds_in_a_row;
  } runs[] = {{11, 1, 1}, {2024, 1, 1}, {777, 0, 1}, {31, 1, 40}, {4242, 0, 40}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.seed);
    random_reported.clear();
    RandomRun run(r.seed, r.use_pools, r.adds_in_a_row);
    run.run(25000);
    run.finish();
    ge_check_heap("after random run");
    EXPECT_TRUE(ge_alloc_verify_index());
    EXPECT_TRUE(random_reported.empty());
    EXPECT_EQ(ge_get_totmem(), totmem);
    EXPECT_EQ(ge_get_num_block(), blocks);
    EXPECT_EQ(ge_get_num_sect(), sections);
    EXPECT_EQ(ge_get_num_free(), free_blocks);
    EXPECT_EQ(ge_get_freemem(), freemem);
  }
  EXPECT_GT(ge_get_maxmem(), totmem);
  ge_set_alloc_error_hook(old);
}

// Blocks freed in address order, each joining the free block before it (as
// a store that goes away frees its records), mixed with requests that only
// such a grown block may serve: each request gets the first fit by the free
// lists, and the index agrees with them whenever it is checked.
TEST(RandomHeap, BlocksFreedInAddressOrderServeTheFirstFitAtOnce) {
  ge_alloc_error_hook old = ge_set_alloc_error_hook(random_record);
  random_reported.clear();
  ge_alloc_free_all_memory();
  std::mt19937 rng(5150);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto first_fit = [](std::size_t size) -> ge_block* {
    const std::uint32_t r = static_cast<std::uint32_t>((size + GE_ALIGN - 1) & ~(GE_ALIGN - 1));
    for (ge_section* s = ge_root; s; s = s->next_section)
      for (ge_block* b = s->first_free_block; b; b = b->next_free_block)
        if (b->size >= r) return b;
    return nullptr;
  };
  // A request checked against the model; the block is kept.
  std::vector<void*> kept;
  const auto request = [&](std::size_t size) {
    ge_block* const expected = first_fit(size);
    void* p = ge_new_alloc(size, 0);
    ASSERT_NE(p, nullptr);
    auto* got = reinterpret_cast<ge_block*>(static_cast<unsigned char*>(p) - sizeof(ge_block));
    if (expected)
      ASSERT_EQ(got, expected) << "not the first fit for " << size;
    else
      ASSERT_EQ(got->parent, ge_tail) << "a new section was due for " << size;
    kept.push_back(p);
  };
  for (int round = 0; round < 300 && !::testing::Test::HasFatalFailure(); ++round) {
    std::vector<void*> row(static_cast<std::size_t>(pick(2, 80)));
    for (void*& p : row) p = ge_new_alloc(static_cast<std::size_t>(pick(49, 3000)), 0);
    std::sort(row.begin(), row.end());
    // A run of the row freed in address order: the first of it becomes (or
    // joins) a free block that the others grow.
    const std::size_t from = static_cast<std::size_t>(pick(0, static_cast<int>(row.size()) - 1));
    const std::size_t to =
        static_cast<std::size_t>(pick(static_cast<int>(from) + 1, static_cast<int>(row.size())));
    std::size_t freed = 0;
    for (std::size_t k = from; k < to; ++k) {
      freed += ge_alloc_size(row[k]);
      ge_free_alloc_ptr(&row[k]);
      // Now and then a request between two frees: one the run so far can
      // just hold, or any size.
      if (pick(0, 9) == 0) request(pick(0, 1) == 0 ? freed : static_cast<std::size_t>(pick(49, 3000)));
      if (::testing::Test::HasFatalFailure()) break;
    }
    if (::testing::Test::HasFatalFailure()) break;
    request(pick(0, 1) == 0 ? freed : static_cast<std::size_t>(pick(49, 6000)));
    if (round % 25 == 0) {
      ASSERT_TRUE(ge_alloc_verify_index()) << "round " << round;
    }
    // The rest of the row, and now and then the kept blocks, go back.
    for (void*& p : row) ge_free_alloc_ptr(&p);
    if (pick(0, 3) == 0) {
      std::sort(kept.begin(), kept.end());
      for (void*& p : kept) ge_free_alloc_ptr(&p);
      kept.clear();
    }
  }
  for (void*& p : kept) ge_free_alloc_ptr(&p);
  ge_check_heap("after frees in address order");
  EXPECT_TRUE(ge_alloc_verify_index());
  EXPECT_TRUE(random_reported.empty());
  ge_set_alloc_error_hook(old);
}

}  // namespace
