// The UI services in command-line (batch) mode: nothing is shown.
#include "genlib/ge_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "genlib/ge_module.h"

namespace {

// Runs the message box, dialog and busy cursor services with batch mode on and checks that neither
// the window table nor the message box hook is reached. The counting table and the hook each bump
// a counter, so a test proves silence by finding zero, while box texts are checked through
// captured standard output. The fixture clears both counters and installs both doubles before each
// test, then puts the previous table back and removes the hook.
int platform_calls = 0;

// Each entry counts the call and then returns its result through the comma operator. A dialog run
// through this table would return 5, so the 0 expected below cannot come from it.
const GeWindowCalls kCountingCalls = {
    .IsWindow = [](HWND) -> BOOL { return ++platform_calls, TRUE; },
    .LoadCursorA = [](HINSTANCE, LPCSTR) -> HCURSOR { return ++platform_calls, nullptr; },
    .SetCursor = [](HCURSOR) -> HCURSOR { return ++platform_calls, nullptr; },
    .ShowCursor = [](BOOL) { return ++platform_calls, 0; },
    .SetWindowTextA = [](HWND, LPCSTR) -> BOOL { return ++platform_calls, TRUE; },
    .DialogBoxParamA = [](HINSTANCE, LPCSTR, HWND, GeDlgProc, LPARAM) -> LRESULT { return ++platform_calls, 5; },
    .UpdateStatusBar = [](const char* k) { return ++platform_calls, k; },
};

int boxes_shown = 0;
// Answers IDCANCEL so that the IDOK the tests expect cannot have come from the hook.
int count_box(HWND, LPCSTR, LPCSTR, UINT) { return ++boxes_shown, IDCANCEL; }

class BatchUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_command_line_mode(0);  // any value switches batch mode on
    platform_calls = 0;
    boxes_shown = 0;
    previous_calls_ = ge_set_window_calls(&kCountingCalls);
    MwSetMessageBoxHook(count_box);
  }
  void TearDown() override {
    ge_set_window_calls(previous_calls_);  // the platform's, as the program starts with
    MwSetMessageBoxHook(nullptr);
  }
  const GeWindowCalls* previous_calls_ = nullptr;
};

TEST_F(BatchUi, MessageBoxesPrintCaptionAndText) {
  struct Case {
    const char* caption;
    const char* text;
    UINT style;
    std::string printed;
  } cases[] = {
      {"Error", "disk full", MB_OK, "Error : disk full\n"},
      {"Quellis", "Delete file?", MB_OKCANCEL | MB_ICONQUESTION, "Quellis : Delete file?\n"},
      {nullptr, "no caption", MB_YESNO, " : no caption\n"},
  };
  // The answer is IDOK for every style, even MB_YESNO, which has no OK button.
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    int answer = ge_message_box(nullptr, c.text, c.caption, c.style);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(answer, IDOK);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(ge_out_of_memory_or_resources(), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : Out of memory or resources\n");
  EXPECT_EQ(boxes_shown, 0);
}

TEST_F(BatchUi, DialogsReturnZeroWithoutShowingAnything) {
  EXPECT_EQ(ge_dialog_box(nullptr, "GE_DLG_OPEN", nullptr, nullptr), 0);
  EXPECT_EQ(ge_dialog_box_param(nullptr, "MSG_PRINT", nullptr, nullptr, 3), 0);
  EXPECT_EQ(platform_calls, 0);
  EXPECT_EQ(boxes_shown, 0);
}

TEST_F(BatchUi, BusyCursorLeavesTheScreenAlone) {
  // Starts and ends are balanced, because the nesting depth is not reset by the fixture.
  ge_set_hourglass();
  ge_set_hourglass();
  ge_reset_hourglass();
  ge_unset_hourglass();
  ge_unset_hourglass();
  EXPECT_EQ(platform_calls, 0);
}

}  // namespace
