// With DISABLE_FIXED_SIZE_MEMORY "on" no pool is ever registered and every
// request goes to the guarded heap.  The switch is read once per run, at the
// first allocation, so this runs as a program of its own.
#include "genlib/ge_alloc.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/qls_testutil.h"

namespace {

TEST(PoolsDisabled, EverySmallRequestGetsAGuardedBlock) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("quellis.ini"), "[system]\nDISABLE_FIXED_SIZE_MEMORY=On\n");
  const struct {
    std::size_t request, usable;
  } cases[] = {{0, 8}, {1, 8}, {9, 16}, {17, 24}, {40, 40}, {48, 48}};
  std::vector<void*> blocks;
  for (const auto& c : cases) {
    void* p = ge_alloc(c.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<std::uint32_t*>(p)[-1], GE_BEGIN_GUARD) << c.request;
    EXPECT_EQ(ge_alloc_size(p), c.usable) << c.request;
    blocks.push_back(p);
  }
  EXPECT_EQ(ge_get_num_block(), static_cast<long>(blocks.size()));
  EXPECT_EQ(ge_fixed_section_info_num, 0u);
  EXPECT_EQ(ge_create_fixed_mem_mgr(64, 1024, 1024), 0);
  EXPECT_EQ(ge_fixed_section_info_num, 0u);
  ge_module_handle module = nullptr;
  ge_module_create_fixed_mem_mgr(&module, 96, 0, 1);
  EXPECT_EQ(module, nullptr);
  void* m = ge_module_alloc(&module, 90);
  EXPECT_EQ(ge_module_alloc_size(m), 96u);
  ge_module_free_all_memory(&module);
  for (void*& p : blocks) ge_free_alloc_ptr(&p);
  EXPECT_EQ(ge_get_num_block(), 0);
  EXPECT_EQ(ge_get_num_sect(), 0);
}

}  // namespace
