// Running out of untitled ids: an internal error, and id 0 from then on.
#include <gtest/gtest.h>

#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "support/qls_testutil.h"

namespace {

// Uses up every untitled id in the process and checks the last valid one, the reported error and
// the id 0 that follows. Nothing here winds the counter back, so a test that needs fresh ids
// cannot run after this one in the same process.
int untitled_boxes = 0;
int untitled_count_box(HWND, LPCSTR, LPCSTR, UINT) { return ++untitled_boxes, IDOK; }
// Takes shell notices and answers 0 while the error is being reported.
LRESULT swallow(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(UntitledLimit, LastIdIsNeverHandedOut) {
  qls_test::TempDir dir;
  ge_put_cfg("IGNORE_INTERNAL_UAE", "on");
  ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", "on");
  MwSetMessageBoxHook(untitled_count_box);
  ge_register_supervisor_callback(swallow);

  while (ge_query_untitled_id() < 65534) ge_assign_untitled_id();
  EXPECT_EQ(ge_assign_untitled_id(), 65534);
  EXPECT_EQ(untitled_boxes, 0);
  EXPECT_EQ(ge_is_untitled_name("Untitled65534"), 1);

  EXPECT_EQ(ge_assign_untitled_id(), 0);  // 65535 is never handed out
  EXPECT_GE(untitled_boxes, 1);           // the internal error was reported
  EXPECT_EQ(ge_query_untitled_id(), 0);
  // A name is still produced after the ids run out, but the next check shows that it is not
  // recognised as untitled.
  EXPECT_EQ(std::string(ge_generate_untitled_name()), "Untitled0");
  EXPECT_EQ(ge_is_untitled_name("Untitled0"), 0);
  EXPECT_EQ(ge_is_untitled_name("Untitled65535"), 0);
  EXPECT_EQ(ge_is_untitled_name("Untitled65534"), 1);

  ge_register_supervisor_callback(nullptr);
  MwSetMessageBoxHook(nullptr);
}

}  // namespace
