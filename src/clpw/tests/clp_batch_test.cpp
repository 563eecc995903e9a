// The clipboard module in command-line (batch) mode, which lasts for the
// rest of the run: this file has a program of its own.
#include <gtest/gtest.h>

#include "clpw/clp.h"
#include "genlib/ge_module.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_clip.h"
#include "mw/mw_windows.h"

namespace {

bool known_module(std::string_view prefix) { return prefix == "clp" || prefix == "msg" || prefix == "ge"; }

TEST(ClipboardBatch, CommandLineModeRegistersNothing) {
  msg_test::Shell shell{false};
  const ge_module_table_query old_query = ge_set_module_table_query(known_module);
  MwResetClipboard();
  clp_cf_qls_scf = 0;
  ge_set_command_line_mode(1);
  EXPECT_EQ(clp_qls_init(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(clp_cf_qls_scf, 0u);
  EXPECT_EQ(RegisterClipboardFormat("probe"), 0xC000u);  // nothing was registered before it
  EXPECT_TRUE(shell.rec.boxes.empty());
  MwResetClipboard();
  ge_set_module_table_query(old_query);
}

}  // namespace
