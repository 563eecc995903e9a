// The library's module face, its two message entry points and the
// supervisor bridge.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "mw/mw_win.h"
#include "msgw/msg.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace {

TEST(GeModule, AttributesOfTheLibraryAndItsResourceModule) {
  struct Case {
    int (*fill)(mapp_attrib_rec*);
    int id;
    unsigned init;
    unsigned exit;
    const char* prefix;
  };
  const Case cases[] = {{ge_qls_attributes, 42, 1, 0xFFFF, "GE"},
                        {sy_qls_attributes, 13, 0x8000, 0x8000, "SY_"},
                        {eh_qls_attributes, 30, 0x8000, 0x8000, "eh"}};
  for (const Case& c : cases) {
    mapp_attrib_rec record{};
    // Set to something else first, so the empty text checked below must have been written by the
    // fill function.
    record.menu_text[0] = 'x';
    EXPECT_EQ(c.fill(&record), 1);
    EXPECT_EQ(record.module_id, c.id);
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.module_type, MAPP_TYPE_LIBRARY);
    EXPECT_EQ(record.file_types[0], 0);
    EXPECT_EQ(record.several_copies, 0);
    EXPECT_EQ(record.init_priority, c.init);
    EXPECT_EQ(record.exit_priority, c.exit);
    EXPECT_STREQ(record.menu_text, "");
    EXPECT_STREQ(record.prefix, c.prefix);
  }
  EXPECT_EQ(ge_DllEntry(), 1);
  EXPECT_EQ(sy_DllEntry(), 1);
  EXPECT_EQ(ge_get_sys_resources(), 0);
  EXPECT_EQ(ge_initialize_sys_res(17), 17);
}

int window_sends = 0;
// Counts 1042 and passes the rest to DefWindowProc, because refusing the creation messages would
// make CreateWindow fail. The answer 5 here and the 7 of answer_seven tell which route a message
// took.
LRESULT counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 1042) {
    ++window_sends;
    return 5;
  }
  return DefWindowProc(window, message, wparam, lparam);
}
LRESULT answer_seven(HWND, UINT, WPARAM, LPARAM) { return 7; }

TEST(GeModule, SupervisorMessagesGoToTheCallbackWhenRegistered) {
  WNDCLASS wc{};
  wc.lpfnWndProc = counting_proc;
  wc.lpszClassName = "GeModuleTestFrame";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND frame = CreateWindow("GeModuleTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  window_sends = 0;
  // With no callback registered, the message goes to the window itself.
  EXPECT_EQ(ge_send_message(frame, 1042, 0, 0), 5);
  EXPECT_EQ(window_sends, 1);
  EXPECT_EQ(ge_register_supervisor_callback(answer_seven), answer_seven);
  // Once registered, the callback gets the message whether the window is null or real;
  // window_sends staying at 1 shows that the frame was bypassed.
  for (HWND window : {static_cast<HWND>(nullptr), frame}) {
    EXPECT_EQ(ge_send_message(window, 1042, 0, 0), 7);
  }
  EXPECT_EQ(window_sends, 1);
  // The registration would otherwise last beyond this test.
  ge_register_supervisor_callback(nullptr);
  DestroyWindow(frame);
}

bool only_ge(std::string_view prefix) { return prefix == "ge"; }

TEST(GeModule, BuiltInModulesComeFromTheModuleTable) {
  EXPECT_TRUE(ge_module_is_built_in("eh"));
  EXPECT_TRUE(ge_module_is_built_in("msg"));
  EXPECT_FALSE(ge_module_is_built_in("gedmain"));
  // The query replaces the usual answer completely: eh, found a moment ago, is now denied. Passing
  // null afterwards takes only_ge out again for later tests.
  ge_set_module_table_query(only_ge);
  EXPECT_FALSE(ge_module_is_built_in("eh"));
  EXPECT_TRUE(ge_module_is_built_in("ge"));
  ge_set_module_table_query(nullptr);
}

// shell is a member, so it is built before SetUp calls ge_qls_init and destroyed after TearDown
// has called ge_qls_exit. The library thus starts and ends within its lifetime.
class GeErrors : public ::testing::Test {
 protected:
  void SetUp() override { ge_qls_init(msg_test::fake_window(1), msg_test::fake_window(2), nullptr); }
  void TearDown() override { ge_qls_exit(); }
  qls_test::TempDir dir;
  msg_test::Shell shell{true};
};

TEST_F(GeErrors, StatementIsABoxWarningGoesToTheLibraryWindow) {
  EXPECT_EQ(ge_error(0x532A0017, "abc:/x"), 0x532A0017u);
  ASSERT_EQ(shell.rec.boxes.size(), 1u);
  // Any part of a path may be the one cut: drive, directory, base or extension.
  EXPECT_NE(shell.rec.boxes[0].text.find("A part of path 'abc:/x' is too long; it was cut"), std::string::npos)
      << shell.rec.boxes[0].text;
  EXPECT_TRUE(shell.rec.window.empty());
  // Counts afresh at each call. Going from 0 to 1 shows that the library's window is made at the
  // first warning, not in ge_qls_init.
  auto created = [&] { return std::count(shell.rec.supervisor.begin(), shell.rec.supervisor.end(), 1043u); };
  EXPECT_EQ(created(), 0);

  ge_error(0x572A0019, "m.mif");
  ASSERT_FALSE(shell.rec.window.empty());
  EXPECT_EQ(created(), 1);  // the library's window was created
  EXPECT_EQ(shell.rec.window.back().message, MSGM_DONE);
  bool added = false;
  for (const auto& m : shell.rec.window) added |= (m.message == MSGM_ADD && m.text.find("'m.mif'") != std::string::npos);
  EXPECT_TRUE(added);
}

TEST_F(GeErrors, InternalErrorTakesTheCompilerRouteOnlyWithACompilerHandle) {
  EXPECT_EQ(ge_internal_error(0x492A004A), 0x492A004Au);
  ASSERT_EQ(shell.rec.boxes.size(), 1u);
  EXPECT_NE(shell.rec.boxes[0].text.find("All untitled names are used up"), std::string::npos);

  msg_handle compiler = 0;
  msg_init(nullptr, 47, "Compiler", &compiler);
  // With this handle set and cmp_ok_to_throw at 1, the same error still shows its box, the second
  // one, but then leaves the lambda early, which eh_run_under_catch_point returns as false.
  eh_set_module_id_for_errors(compiler);
  cmp_ok_to_throw = 1;  // a compile's catch point is armed
  bool completed = eh_run_under_catch_point([] { ge_internal_error(0x492A004A); });
  cmp_ok_to_throw = 0;
  EXPECT_FALSE(completed);  // compiler control stopped the compile
  EXPECT_EQ(shell.rec.boxes.size(), 2u);
  // The handle is taken back before msg_terminate ends it, so that a later error does not use a
  // finished module.
  eh_set_module_id_for_errors(0);
  msg_terminate(compiler);
}

}  // namespace
