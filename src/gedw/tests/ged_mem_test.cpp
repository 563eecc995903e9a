// Memory contexts: table limits, text buffers, the clipboard block and the
// temporary buffer.
#include "ged_test_support.h"
#include "mw/mw_clip.h"

namespace {

using ged_test::Utilities;

TEST_F(Utilities, TablesGrowUpToTheirLimitAndNotBeyond) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  ged_u_mem_set_unit_size(GED_MEM_FIRST_RECORD_CLASS, 1024);
  ASSERT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 511); }), 0);
  ASSERT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 1); }), 0)
      << "exactly 524,288 bytes";
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_FIRST_RECORD_CLASS), GED_MEM_TABLE_LIMIT);
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 1); }), GED_ST_OUT_OF_MEMORY);
  EXPECT_EQ(ged_u_mem_get_count(mem_, GED_MEM_FIRST_RECORD_CLASS), 512) << "the table keeps its old count";
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc_temp(mem_, GED_MEM_TABLE_LIMIT + 1); }), GED_ST_OUT_OF_MEMORY);
  ged_u_mem_delete_inst(mem_);
}

TEST_F(Utilities, TextBuffersAreSizedInPowersOfTwo) {
  make();
  const std::pair<int, int> cases[] = {{0, 8}, {7, 8}, {8, 16}, {255, 256}, {300, 512}, {2047, 2048}};
  for (const auto& [length, size] : cases) {
    char* buffer = nullptr;
    auto capacity = static_cast<std::uint16_t>(length);
    ged_u_mem_alloc_text(mem_, &buffer, &capacity);
    EXPECT_EQ(capacity, size - 1) << length;
    EXPECT_EQ(ged_u_mem_total_text_mem(), size);
    ged_u_mem_free_text(&buffer, &capacity);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(ged_u_mem_total_text_mem(), 0);
  }
}

TEST_F(Utilities, ClipboardBlockIsHandedOverByItsHandle) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  ASSERT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_CLIPBOARD, 2); }), 0);
  HGLOBAL block = ged_u_mem_get_handle(mem_, GED_MEM_CLIPBOARD);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_CLIPBOARD), 1024u);
  ged_u_mem_clear_handle(mem_, GED_MEM_CLIPBOARD);
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_CLIPBOARD), 0u);
  EXPECT_EQ(GlobalSize(block), 1024u) << "forgotten, not freed";
  void* adopted = ged_u_mem_set_handle(mem_, GED_MEM_CLIPBOARD, block);
  EXPECT_NE(adopted, nullptr);
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_CLIPBOARD), 1024u);
  ged_u_mem_free(mem_, GED_MEM_CLIPBOARD);
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_get_handle(mem_, GED_MEM_COMMAND_INST); }), GED_ST_INTERNAL_UTIL);
}

// A global table belongs to no drawing: its failure is shown and handed to
// the nearest catch point.
TEST_F(Utilities, GlobalTableFailuresGoToTheNearestCatchPoint) {
  ged_u_mem_set_unit_size(GED_MEM_COMMAND_INST, 100000);
  ged_catch_point point;
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_grow_global_to(GED_MEM_COMMAND_INST, 6); }), GED_ST_OUT_OF_MEMORY);
  EXPECT_FALSE(ged_test::boxes().empty());
}

}  // namespace
