// The toolbar manager in batch mode: its init creates nothing and its exit
// runs over the empty state; requests naming no window do nothing.  Batch
// mode cannot be left again, so these tests have a program of their own.

#include <gtest/gtest.h>

#include "genlib/ge_module.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

TEST(TlmBatch, InitLeavesTheDatabaseEmptyAndExitRunsOverIt) {
  ge_set_command_line_mode(1);
  ASSERT_EQ(tlm_qls_init(nullptr, nullptr, MwModuleInstance("tlm")), 1);
  EXPECT_EQ(tlm_current_instance, MwModuleInstance("tlm"));
  for (int entry = 1; entry <= TLM_DB_ENTRIES; ++entry) EXPECT_EQ(tlm_database[entry].module_id, 0) << entry;
  EXPECT_EQ(tlm_tool_hwnd, nullptr);
  tlm_api_open_toolbar(nullptr);
  tlm_api_close_toolbar(nullptr);
  tlm_api_draw_toolbar(nullptr);
  tlm_api_open_tool_palette(nullptr);
  tlm_api_update_status_bar("QLS dialog box");
  tlm_api_set_toolbar();
  tlm_api_set_tool_palette();
  EXPECT_EQ(tlm_qls_exit(), 1);
  EXPECT_EQ(tlm_status_hwnd, nullptr);
}

TEST(TlmBatch, TheModulesAttributes) {
  mapp_attrib_rec record{};
  EXPECT_EQ(tlm_DllEntry(), 1);
  ASSERT_EQ(tlm_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 82);
  EXPECT_EQ(record.version, 1);
  EXPECT_EQ(record.module_type, MAPP_TYPE_SERVICE);
  EXPECT_EQ(record.file_types[0], 0);
  EXPECT_EQ(record.several_copies, 0);
  EXPECT_EQ(record.init_priority, 32768);
  EXPECT_EQ(record.exit_priority, 32768);
  EXPECT_STREQ(record.prefix, "TLM");
  EXPECT_STREQ(record.menu_text, "");
  EXPECT_EQ(record.toolbar_buttons, nullptr);
  EXPECT_EQ(record.combo_boxes, nullptr);
  EXPECT_EQ(record.palette_buttons, nullptr);
}

}  // namespace
