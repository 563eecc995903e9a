// The end of a windowed session: Exit asks every tool (an editor's file
// once, however many windows show it) and then the user, and closes every
// tool window before the frame goes; a tool or the user can stop it.  The
// forced close after an internal error offers to save each changed file
// with Yes and No only, and keeps the compiler until it is done.  A code the
// frame does not know (any code of the numbering outside the frame's table)
// ends the program as an internal error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qlsw/tests/qls_shell_fixture.h"

namespace {

using namespace shell_test;

class SessionTest : public ShellTest {
 protected:

  // The fake editor on top.tdf, and a second window on the same file.
  static std::pair<HWND, HWND> two_windows_on_one_file() {
    qls_test::write_file(file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    EXPECT_NE(frame_file_message(QLSM_LOAD_FILE, 0, file("top.tdf")), 0);
    HWND first = active_tool();
    SendMessage(frame(), WM_COMMAND, QLS_CMD_NEW_WINDOW, 0);
    pump();
    HWND second = active_tool();
    EXPECT_NE(first, second);
    return {first, second};
  }

  static bool quit_posted() {
    MSG m;
    return PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
  }
};

TEST_F(SessionTest, ExitAsksOncePerFileThenTheUserThenEndsInOrder) {
  auto [first, second] = two_windows_on_one_file();
  fake(first)->modified = true;
  fake(second)->modified = true;
  HWND compiler = open_tool(4);
  answers() = {IDYES, IDOK};
  SendMessage(frame(), WM_COMMAND, QLS_CMD_EXIT, 0);
  const auto texts = take_boxes();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("top.tdf has changed"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1], "Quit Quellis?");
  pump();
  EXPECT_FALSE(IsWindow(compiler));
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(IsWindow(qls_get_frame_window())) << "the frame goes after its tool windows";
  EXPECT_TRUE(quit_posted());
}

TEST_F(SessionTest, CancelAtAnyQuestionKeepsEverything) {
  auto [first, second] = two_windows_on_one_file();
  fake(first)->modified = true;  // one file, so both windows say so
  fake(second)->modified = true;
  answers() = {IDCANCEL};
  SendMessage(frame(), WM_CLOSE, 0, 0);
  EXPECT_EQ(take_boxes().size(), 1u) << "only the save prompt";
  answers() = {IDNO, IDCANCEL};
  SendMessage(frame(), WM_CLOSE, 0, 0);
  EXPECT_EQ(take_boxes().size(), 2u) << "the save prompt, then the close question";
  HWND compiler = open_tool(4);
  fake(compiler)->may_close = false;
  answers() = {IDNO};
  SendMessage(frame(), WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(take_boxes().size(), 0u) << "the compiler refused before anyone was asked";
  for (HWND w : {first, second, compiler}) EXPECT_TRUE(IsWindow(w));
  EXPECT_FALSE(quit_posted());
  fake(compiler)->may_close = true;
}

TEST_F(SessionTest, WithoutAskBeforeClosingTheUserIsNotAsked) {
  ge_put_cfg("ASK_BEFORE_CLOSING", "OFF");
  open_tool(3, 1);
  SendMessage(frame(), WM_CLOSE, 0, 0);
  pump();
  EXPECT_TRUE(take_boxes().empty());
  EXPECT_FALSE(IsWindow(qls_get_frame_window()));
}

TEST_F(SessionTest, ForcedCloseSavesOrDropsAsAnsweredWithoutCancel) {
  qls_test::write_file(file("a.tdf"), "SUBDESIGN a ( x : INPUT; ) BEGIN END;\n");
  qls_test::write_file(file("b.tdf"), "SUBDESIGN b ( x : INPUT; ) BEGIN END;\n");
  ASSERT_NE(frame_file_message(QLSM_LOAD_FILE, 0, file("a.tdf")), 0);
  HWND a = active_tool();
  ASSERT_NE(frame_file_message(QLSM_LOAD_FILE, 0, file("b.tdf")), 0);
  HWND b = active_tool();
  HWND compiler = open_tool(4);
  fake(a)->modified = true;
  fake(b)->modified = true;
  saved_files().clear();
  answers() = {IDNO, IDYES};  // b first (the highest id), then a
  SendMessage(frame(), QLSM_CLOSE, 1, 0);
  EXPECT_TRUE(boxes().empty()) << "the forced close runs from the message loop";
  EXPECT_TRUE(IsWindow(a));
  pump();
  ASSERT_EQ(boxes().size(), 2u);
  for (const box& x : boxes()) EXPECT_EQ(x.style & 0xF, UINT(MB_YESNO)) << "there is no Cancel to offer";
  EXPECT_NE(boxes()[0].text.find("b.tdf"), std::string::npos);
  take_boxes();
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(saved_files(), std::vector<std::string>{file("a.tdf")}) << "Yes saved a; No dropped b";
  EXPECT_TRUE(IsWindow(compiler)) << "a compile in progress is not cut off";
  SendMessage(frame(), QLSM_CLOSE, 1, 0);
  pump();
  EXPECT_TRUE(IsWindow(compiler)) << "a second forced close does nothing";
  SendMessage(compiler, QLSM_CLOSE, 1, 0);
  pump();
  EXPECT_FALSE(IsWindow(qls_get_frame_window())) << "the last tool window ends the session";
}

TEST_F(SessionTest, AnUnknownCodeIsAnInternalErrorThatEndsTheProgram) {
  HWND editor = open_tool(3, 1);
  EXPECT_EQ(SendMessage(frame(), QLSM_FILE_MODIFIED, 0, 0), 0);
  const auto texts = take_boxes();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0].find("Internal Error: Unprocessed QLSM_...(1030)"), std::string::npos) << texts[0];
  // The code that reported the error still runs: its windows stay until
  // control is back in the message loop, which closes them and the frame.
  EXPECT_TRUE(IsWindow(editor));
  EXPECT_TRUE(IsWindow(frame()));
  pump();
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_FALSE(IsWindow(qls_get_frame_window()));
  EXPECT_TRUE(quit_posted());
}

// Every other code of the numbering from WM_USER to the last, the codes the
// shell sends to tool windows among them, is refused by the frame in the
// same way.  Each code ends its own program (ctest runs each in a process
// of its own).
class RefusedCodeTest : public SessionTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(RefusedCodeTest, IsAnInternalErrorThatEndsTheProgram) {
  EXPECT_EQ(SendMessage(frame(), GetParam(), 0, 0), 0);
  const auto texts = take_boxes();
  ASSERT_FALSE(texts.empty());
  const std::string expected = "Internal Error: Unprocessed QLSM_...(" + std::to_string(GetParam()) + ")";
  EXPECT_NE(texts[0].find(expected), std::string::npos) << texts[0];
  pump();
  EXPECT_FALSE(IsWindow(qls_get_frame_window()));
  EXPECT_TRUE(quit_posted());
}

// The codes from WM_USER to the last that the frame's table does not name.
INSTANTIATE_TEST_SUITE_P(NotTheFramesCodes, RefusedCodeTest,
                         ::testing::Values(1029u, QLSM_FILE_CHANGED, QLSM_CHILD_CREATED, QLSM_CLOSE_QUERY,
                                           QLSM_BUTTON, QLSM_GET_VERSION, 1057u, 1058u, 1059u, 1060u,
                                           QLSM_END_COMMAND, QLSM_START_SIMULATION, 1069u,
                                           QLSM_FRAME_POS_CHANGING, QLSM_HARDWARE_CHANGE, QLSM_ACF_UPDATE,
                                           1081u, 1082u, QLSM_FILE_INFO));

}  // namespace
