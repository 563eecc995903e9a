// The external-control bridge against a controlling module inside the test:
// a frame window that answers the instance question as the shell does, and
// exports registered under the module's instance.
#include "genlib/ge_eci.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "genlib/ge_module.h"
#include "mw/mw_windows.h"

namespace {

// One handle serves both ends: frame_proc returns it as the running module, and SetUp registers
// the exports under it. If the two differed, the bridge would search a module that has no exports.
HINSTANCE controller() { return MwModuleInstance("qs2eci"); }

// Read by frame_proc on each query, so a test can take the module away after SetUp has run.
bool module_loaded = true;
// The callbacks are plain function pointers without a context argument, so what they receive is
// kept at namespace level; SetUp empties it before each test.
std::vector<std::tuple<int, std::intptr_t, std::intptr_t>> events;
std::vector<msg_handle> handles;
struct Box {
  std::string text, caption;
  HWND owner;
};
std::vector<Box> boxes;

LRESULT frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 1031) {  // QLSM_GET_INSTANCE
    // The low word of wparam names the module asked for. Zero means it is not there, and
    // ge_eci_present then returns 0.
    bool wanted = LOWORD(wparam) == GE_ECI_MODULE && module_loaded;
    return wanted ? reinterpret_cast<LRESULT>(controller()) : 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

void on_event(int event, std::intptr_t first, std::intptr_t second) { events.emplace_back(event, first, second); }
void on_handle(msg_handle handle) { handles.push_back(handle); }
// The answers 1, 7 and 3 differ from each other, so swapped exports would show, and from 0, the
// result when an export is missing.
int hidden() { return 1; }
int wait() { return 7; }
int ignore() { return 3; }

int box_hook(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
  // Text and caption are copied into strings, so a test can still compare them after the caller's
  // buffers are gone.
  boxes.push_back({text, caption, owner});
  return IDOK;
}

class GeEci : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "GeEciFrame";
    ASSERT_NE(RegisterClass(&wc), 0);
    ge_mdi_frame_window = CreateWindow("GeEciFrame", "Quellis", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                       nullptr, nullptr, nullptr);
    ShowWindow(ge_mdi_frame_window, SW_SHOW);
    // The cast to FARPROC drops the function's type, so the compiler cannot check a callback's
    // parameters against the bridge's call. A changed signature must be changed on both sides.
    MwRegisterExport(controller(), "qs2_internal_event_handler", reinterpret_cast<FARPROC>(on_event));
    MwRegisterExport(controller(), "qs2_set_message_handle", reinterpret_cast<FARPROC>(on_handle));
    MwRegisterExport(controller(), "qs2_quellis_run_hidden", reinterpret_cast<FARPROC>(hidden));
    MwRegisterExport(controller(), "qs2_compiler_run_wait", reinterpret_cast<FARPROC>(wait));
    MwRegisterExport(controller(), "qs2_get_ignore_all_user_assign", reinterpret_cast<FARPROC>(ignore));
    module_loaded = true;
    events.clear();
    handles.clear();
    boxes.clear();
    MwSetMessageBoxHook(box_hook);
  }
  void TearDown() override {
    MwSetMessageBoxHook(nullptr);
    MwUnregisterExports(controller());
    MwResetWindows();
    UnregisterClass("GeEciFrame", nullptr);
    ge_mdi_frame_window = nullptr;
  }
};

TEST_F(GeEci, NoControllingModuleMeansNothingIsSent) {
  // The exports stay registered; only the frame's answer changes, which shows that presence
  // depends on that answer.
  module_loaded = false;
  EXPECT_EQ(ge_eci_present(ge_mdi_frame_window), 0);
  EXPECT_EQ(ge_eci_get_qs2_dll_handle(), nullptr);
}

TEST_F(GeEci, EventsReachTheListenerInOrder) {
  ASSERT_EQ(ge_eci_present(ge_mdi_frame_window), 1);
  EXPECT_EQ(ge_eci_get_qs2_dll_handle(), controller());
  static const char compiler[] = "Compiler";
  const auto name = reinterpret_cast<std::intptr_t>(compiler);
  EXPECT_EQ(ge_eci_set_message_handle(5), 5);
  // Each event call returns its own code, the number the listener records first: added 0, done 1,
  // progress 2, stopped 3.
  EXPECT_EQ(ge_eci_event(GE_ECI_MESSAGE_ADDED, 1, 0), 0);
  EXPECT_EQ(ge_eci_event(GE_ECI_COMPILE_PROGRESS, name, 40), 2);
  EXPECT_EQ(ge_eci_event(GE_ECI_COMPILE_PROGRESS, name, 100), 2);
  EXPECT_EQ(ge_eci_event(GE_ECI_COMPILE_DONE, 0, 0), 1);
  EXPECT_EQ(ge_eci_event(GE_ECI_COMPILE_STOPPED, 0, 0), 3);
  using E = std::tuple<int, std::intptr_t, std::intptr_t>;
  EXPECT_EQ(events, (std::vector<E>{{0, 1, 0}, {2, name, 40}, {2, name, 100}, {1, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(reinterpret_cast<const char*>(std::get<1>(events[1])), std::string("Compiler"));
  EXPECT_EQ(handles, std::vector<msg_handle>{5});
  EXPECT_EQ(ge_eci_quellis_run_hidden(), 1);
  EXPECT_EQ(ge_eci_compiler_run_wait(), 7);
  EXPECT_EQ(ge_eci_ignore_user_assign(), 3);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GeEci, MissingExportsShowABoxOnlyWhileTheFrameIsVisible) {
  // frame_proc still hands out the instance, so the module is found and only the export lookups
  // fail.
  MwUnregisterExports(controller());
  struct Case {
    const char* caption;
    const char* text;
    int (*call)();
    // Calls that pass something on return their argument even when undelivered (2 for the event, 4
    // for the handle); the three queries fall back to 0.
    int result;
  };
  const Case cases[] = {
      {"ge_eci_event", "failed geting ProcAddr for QS2_INTERNAL_EVENT_HANDLER",
       [] { return ge_eci_event(2, 9, 10); }, 2},
      {"ge_eci_set_message_handle", "failed geting ProcAddr for QS2_SET_MESSAGE_HANDLE",
       [] { return ge_eci_set_message_handle(4); }, 4},
      {"ge_eci_quellis_run_hidden", "failed geting ProcAddr for QS2_QUELLIS_RUN_HIDDEN_PROC",
       [] { return ge_eci_quellis_run_hidden(); }, 0},
      {"ge_eci_compiler_run_wait", "failed geting ProcAddr for QS2_COMPILER_RUN_WAIT",
       [] { return ge_eci_compiler_run_wait(); }, 0},
      {"ge_eci_ignore_user_assign", "failed geting ProcAddr for QS2_GET_IGNORE_ALL_USER_ASSIGN",
       [] { return ge_eci_ignore_user_assign(); }, 0},
  };
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_EQ(c.call(), c.result) << c.caption;
    // Fatal on a mismatch, because the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << c.caption;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].owner, nullptr);
  }
  // Hiding the frame silences the boxes but must not change the results, so the same table runs
  // again.
  ShowWindow(ge_mdi_frame_window, SW_HIDE);
  boxes.clear();
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.caption;
  EXPECT_TRUE(boxes.empty()) << "a hidden run stays silent";
  EXPECT_TRUE(events.empty());
}

TEST_F(GeEci, SelfRegistrationOnlyStoresTheFlag) {
  EXPECT_EQ(ge_eci_self_register(1), 1);
  EXPECT_EQ(current_ge_eci_present, 1);
  EXPECT_EQ(ge_eci_self_register(0), 0);
  EXPECT_EQ(current_ge_eci_present, 0);
}

}  // namespace
