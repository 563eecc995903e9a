// The frame window: created at the saved WINDOW_POSITION (not maximised at
// creation), writing it back when resized, the layout of toolbar, status
// bar, palette and client, the bar preferences read one way everywhere, the
// logo in the middle of the client, and the loading dialog of a project
// change.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/app/ge_meter.h"
#include "qlsw/tests/qls_shell_fixture.h"
#include "tlmw/tlm.h"

namespace {

using namespace shell_test;

// Checks the frame through what can be seen from outside: window rectangles, saved settings,
// screen pixels and the messages that reach a window. The shell is started once for the suite,
// with a saved position and the toolbar off, and the cases then resize, minimise and repaint its
// frame. Layout checks turn screen rectangles into the frame's own coordinates first. The mouse
// case runs the shell's message loop on a queue filled beforehand, and the last case times a
// project change with the clock.
class FrameTest : public ShellTest {
 protected:
  // The numbers are left, top, width, height and a maximised flag. "Off" in mixed case also shows
  // that the setting is read without regard to case.
  static void SetUpTestSuite() { start({{"WINDOW_POSITION", "10 20 800 600 1"}, {"SHOW_TOOLBAR", "Off"}}); }

  static RECT rect_of(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  static std::string setting(const char* key) {
    const char* value = ge_get_cfg(key);
    return value != nullptr ? value : "(absent)";
  }
};

TEST_F(FrameTest, TheFrameStartsAtItsSavedPlaceAndSavesItWhenResized) {
  const RECT r = rect_of(frame());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  // The third number is a width, not a right edge: the frame spans 10 to 810.
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  EXPECT_FALSE(IsZoomed(frame())) << "the fifth number is not applied at creation";
  SetWindowPos(frame(), nullptr, 10, 20, 700, 500, SWP_NOZORDER);
  EXPECT_EQ(setting("WINDOW_POSITION"), "10 20 700 500 0");
  // SWP_NOSIZE makes the two zeros count for nothing, so this is a pure move.
  SetWindowPos(frame(), nullptr, 40, 50, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  EXPECT_EQ(setting("WINDOW_POSITION"), "10 20 700 500 0") << "a move alone is saved at the next resize";
  ShowWindow(frame(), SW_MAXIMIZE);
  // Maximising is a resize, so it saves. What is written is the restored place, with the earlier
  // move to 40 50 in it, and the flag 1; the maximised rectangle is not stored.
  EXPECT_EQ(setting("WINDOW_POSITION"), "40 50 700 500 1");
  ShowWindow(frame(), SW_RESTORE);
}

TEST_F(FrameTest, BarsAreLaidOutAroundTheClient) {
  RECT area;
  GetClientRect(frame(), &area);
  // Showing or hiding a bar does not change the frame's inner height, so this value holds for the
  // whole case.
  const int height = area.bottom;
  HWND palette = qls_get_tool_palette_window();
  HWND status = qls_get_status_bar_window();
  EXPECT_FALSE(IsWindowVisible(qls_get_toolbar_window())) << "SHOW_TOOLBAR is Off";
  EXPECT_TRUE(IsWindowVisible(status));
  // Only the corner is converted; width and height are carried over from the screen rectangle.
  auto client_rect = [&](HWND w) {
    RECT r = rect_of(w);
    POINT p{r.left, r.top};
    ScreenToClient(frame(), &p);
    return RECT{p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top};
  };
  EXPECT_EQ(client_rect(palette).top, 0) << "the palette starts at the top without a toolbar";
  EXPECT_EQ(client_rect(client()).left, TLM_PALETTE_WIDTH);
  EXPECT_EQ(client_rect(client()).bottom, height - TLM_STATUS_BAR_HEIGHT);
  EXPECT_EQ(client_rect(status).top, height - TLM_STATUS_BAR_HEIGHT);
  // The wanted state is set first and the toggle function then applies it to the windows, so the
  // rectangles are read after both calls.
  qls_set_show_toolbar(1);
  qls_toggle_toolbar_off_to_on();
  EXPECT_EQ(client_rect(client()).top, TLM_TOOLBAR_HEIGHT);
  EXPECT_EQ(client_rect(palette).top, TLM_TOOLBAR_HEIGHT);
  qls_set_show_status_bar(0);
  qls_toggle_status_bar_on_to_off();
  EXPECT_EQ(client_rect(client()).bottom, height);
}

// Minimised, the frame leaves its client (and the tools' windows in it) at
// their size, and its saved place as it was; restored, all is as before.
TEST_F(FrameTest, MinimisingTheFrameLeavesTheClientAsItWas) {
  // Sizes only, because a child's screen position moves with its minimised frame.
  auto size_of = [](HWND w) {
    const RECT r = rect_of(w);
    return std::pair{r.right - r.left, r.bottom - r.top};
  };
  const auto before = size_of(client());
  const std::string saved = setting("WINDOW_POSITION");
  ShowWindow(frame(), SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(frame()));
  EXPECT_EQ(size_of(client()), before) << "minimised";
  // Minimising also changes the frame's size, and saving that would lose the place to restore.
  EXPECT_EQ(setting("WINDOW_POSITION"), saved);
  ShowWindow(frame(), SW_RESTORE);
  EXPECT_EQ(size_of(client()), before) << "restored";
}

TEST_F(FrameTest, BarPreferencesAreOnUnlessTheyAreOff) {
  // Only "off", in whichever of the three spellings, and "0" read as off; "yes", "1" and an absent
  // setting all read as on.
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{nullptr, true}, {"on", true}, {"ON", true}, {"yes", true}, {"1", true},
               {"off", false},  {"OFF", false}, {"Off", false}, {"0", false}};
  for (const Case& c : cases) {
    ge_put_cfg("SHOW_STATUS_BAR", c.value);
    EXPECT_EQ(qls_cfg_flag_on("SHOW_STATUS_BAR"), c.on) << (c.value ? c.value : "absent");
  }
}

TEST_F(FrameTest, TheLogoSitsInTheMiddleOfTheClient) {
  InvalidateRect(client(), nullptr, TRUE);
  // Paints at once, so the pixels read below are not those of an earlier window.
  UpdateWindow(client());
  const pict_info* logo = qls_get_logo_info();
  ASSERT_NE(logo, nullptr);
  RECT area;
  GetClientRect(client(), &area);
  // Each half is rounded down by itself: a client 700 wide and a logo 101 wide give 350 - 50 =
  // 300, where (700 - 101) / 2 would give 299.
  EXPECT_EQ(logo->x, area.right / 2 - logo->width / 2);
  EXPECT_EQ(logo->y, area.bottom / 2 - logo->height / 2);
  POINT body{logo->x + logo->width / 2, logo->y + logo->height / 2};
  // Halfway between the client's corner and the logo's, so on plain background.
  POINT ground{logo->x / 2, logo->y / 2};
  ClientToScreen(client(), &body);
  ClientToScreen(client(), &ground);
  EXPECT_EQ(MwScreenPixel(body.x, body.y), RGB(0x20, 0x38, 0x70)) << "the chip's body";
  EXPECT_EQ(MwScreenPixel(ground.x, ground.y), GetSysColor(COLOR_APPWORKSPACE));
}

std::vector<std::pair<UINT, LPARAM>> mouse_seen;

LRESULT mouse_logger(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) mouse_seen.emplace_back(message, lparam);
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(FrameTest, TheLoopHandsOnOnlyTheLastOfABurstOfMouseMoves) {
  WNDCLASS wc{};
  wc.lpfnWndProc = mouse_logger;
  wc.lpszClassName = "qls_mouse_logger";
  RegisterClass(&wc);
  HWND w = CreateWindow("qls_mouse_logger", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                        nullptr);
  // The lparam serves as a running number here, not as a position, to tell which of the moves
  // arrived.
  for (LPARAM at : {1, 2, 3}) PostMessage(w, WM_MOUSEMOVE, 0, at);
  // The press parts two bursts: 1, 2, 3 shrink to 3 and 5, 6 to 6, but no move may be dropped
  // across the press or change places with it.
  PostMessage(w, WM_LBUTTONDOWN, 0, 4);
  PostMessage(w, WM_MOUSEMOVE, 0, 5);
  PostMessage(w, WM_MOUSEMOVE, 0, 6);
  // The quit message is delivered after the posted ones, so the loop handles them all before it
  // returns 7.
  PostQuitMessage(7);
  EXPECT_EQ(qls_message_loop(), 7) << "the loop ends with the quit message's code";
  EXPECT_EQ(mouse_seen, (std::vector<std::pair<UINT, LPARAM>>{
                            {WM_MOUSEMOVE, 3}, {WM_LBUTTONDOWN, 4}, {WM_MOUSEMOVE, 6}}));
  DestroyWindow(w);
}

TEST_F(FrameTest, ANamedProjectLoadsBehindADialogShownForTwoSeconds) {
  ge_put_cfg("REGTEST", nullptr);
  const std::string top = file("slow.tdf");
  qls_test::write_file(top, "SUBDESIGN slow ( a : INPUT; ) BEGIN END;\n");
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(qls_design_change(top.c_str()), 1);
  const auto shown = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(shown, std::chrono::milliseconds(2000));
  // The project's name is the path without its extension.
  EXPECT_EQ(std::string(qls_get_project_name()), file("slow"));
  // With REGTEST on it does not appear.
  ge_put_cfg("REGTEST", "on");
  const std::string quick = file("quick.tdf");
  qls_test::write_file(quick, "SUBDESIGN quick ( a : INPUT; ) BEGIN END;\n");
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(qls_design_change(quick.c_str()), 1);
  // Well under the dialog's 2000 ms, yet with room for the load itself.
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(1500));
}

}  // namespace
