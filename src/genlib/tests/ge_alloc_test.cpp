#include "genlib/ge_alloc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GeAlloc, ReturnsZeroedMemoryThatGrowsKeepingContents) {
  auto* p = static_cast<unsigned char*>(ge_alloc(100));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
  std::memset(p, 7, 100);
  auto* q = static_cast<unsigned char*>(ge_realloc(p, 1000));
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(q[i], 7);
  for (int i = 100; i < 1000; ++i) EXPECT_EQ(q[i], 0);
  ge_free_alloc_ptr(&q);
  EXPECT_EQ(q, nullptr);
}
