// Message boxes: the hook and the answer without a display.
#include "mw/mw_box.h"

#include <gtest/gtest.h>

#include <string>

#include "mw/mw_system.h"

namespace {

// Checks the two ways a message box is answered. With no hook installed, the text goes to standard
// error and the answer is the default button of the style; with one, the hook gets the call and
// its return value is the answer. The hook is shared by the whole process, so its test expects
// none on entry and takes its own out at the end. The last test is separate and checks the
// reported system version.
TEST(MwMessageBox, DefaultAnswerIsTheDefaultButton) {
  struct Case {
    UINT style;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_ICONHAND | MB_SYSTEMMODAL, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_OK | MB_DEFBUTTON3, IDOK},  // past the set: the first button
      {0x0009, 0},                     // no such button set
  };
  // The icon and modality bits must not disturb the answer: MB_YESNO | MB_ICONQUESTION still gives
  // the first button, IDYES, and MB_YESNO | MB_DEFBUTTON2 the second, IDNO.
  for (const Case& c : cases) EXPECT_EQ(MwMessageBoxDefaultAnswer(c.style), c.answer) << std::hex << c.style;
}

TEST(MwMessageBox, WithoutHookPrintsToStandardErrorAndAnswersDefault) {
  testing::internal::CaptureStderr();
  int answer = MessageBoxA(nullptr, "disk full", "Error", MB_RETRYCANCEL | MB_DEFBUTTON2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(err, "Error : disk full\n");
}

struct SeenBox {
  HWND owner;
  std::string text, caption;
  UINT style;
};
SeenBox seen;

int recording_hook(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  // The strings are copied, and a std::string cannot be built from a null pointer, so the call
  // with null text and caption below relies on the layer putting real strings in their place
  // first.
  seen = {owner, text, caption, style};
  // The default for MB_YESNOCANCEL would be IDYES, so IDNO can only have come from here.
  return IDNO;
}

TEST(MwMessageBox, HookShowsTheBoxAndAnswers) {
  MwMessageBoxHook previous = MwSetMessageBoxHook(recording_hook);
  EXPECT_EQ(previous, nullptr);
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxA(owner, "Save changes?", "Quellis", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(seen.owner, owner);
  EXPECT_EQ(seen.text, "Save changes?");
  EXPECT_EQ(seen.caption, "Quellis");
  EXPECT_EQ(seen.style, MB_YESNOCANCEL);
  // A box without a caption is captioned "Error", as on the platform.
  MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
  EXPECT_EQ(seen.caption, "Error");
  EXPECT_EQ(seen.text, "");
  EXPECT_EQ(MwSetMessageBoxHook(nullptr), recording_hook);
}

TEST(MwSystem, VersionIs310) {
  DWORD v = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
  EXPECT_EQ(v & 0x80000000u, 0u);
}

}  // namespace
