// The dialogs' owner-drawn list box on the window layer (headless): mouse
// and keyboard selection in the extended style, the order in which it hands
// out the selection, scrolling limits, a thumb dragged to the end of a list
// of 100,000 items, and auto-scrolling while the mouse is held above it.
#include <gtest/gtest.h>

#include <vector>

#include "asgw/asg_internal.h"
#include "mw/mw_windows.h"
#include "support/qls_dialog_script.h"

namespace {

// The parent reports this height to the box, and the tests compute mouse positions from it, so
// both sides must use the same constant.
constexpr int kRowHeight = 10;
constexpr int kId = 110;
int draws = 0;
// Counts selection changes for the whole run and is not set back between tests, so a test can ask
// for more than zero but not for an exact number.
int notifications = 0;

// An owner-drawn control leaves the row height and the drawing to its parent. Without the answer
// to WM_MEASUREITEM the rows would not have the height that the tests count on.
LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = kRowHeight; return TRUE;
    case WM_DRAWITEM: ++draws; return TRUE;
    case WM_COMMAND:
      // The notification code is in the high word of the first parameter. Other notifications of
      // the box are not counted.
      if (HIWORD(wparam) == ASG_LBN_SELCHANGE) ++notifications;
      return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

// Gives the same time at each call, so the results do not depend on how fast the test runs. The
// scrolling test sends its timer messages by hand.
DWORD frozen_clock() { return 1000; }

class ListBox : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = std::make_unique<qls_test::DialogScript>();
    MwSetClock(frozen_clock);
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "asg_test_parent";
    RegisterClass(&wc);
    asg_register_ovanti_listbox(nullptr);
    parent_ = CreateWindow("asg_test_parent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    // Eleven rows high: ten page rows.
    box_ = CreateWindow(ASG_LISTBOX_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 20, 200, 11 * kRowHeight, parent_,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kId)), nullptr, nullptr);
    ASSERT_NE(box_, nullptr);
  }
  void TearDown() override {
    MwSetClock(nullptr);
    script_.reset();
  }
  // Refills the box with n items and then sets the selection style: 2, the default here, is the
  // extended style, and 0 is used for the test of a single current item. A failed assertion
  // returns from this helper only, so the calling test goes on.
  void count(int n, int style = 2) {
    SendMessage(box_, ASG_LB_RESET, 0, 0);
    ASSERT_EQ(SendMessage(box_, ASG_LB_SETCOUNT, static_cast<WPARAM>(n), 0), 0);
    SendMessage(box_, ASG_LB_ADDSTRING, 0, 0);
    asg_set_ovanti_listbox_style(box_, style);
  }
  // Dispatches what is waiting and returns when the queue is empty. Simulated input reaches the
  // box through this loop, so it must run before a test reads the selection.
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // Mouse input is given in screen coordinates. A negative y gives a point above the box, which
  // the scrolling test needs.
  POINT screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(box_, &p);
    return p;
  }
  // A press and release on the row of an item shown, with modifier keys held.
  void click_row(int row, std::vector<int> keys = {}) {
    // The modifier keys go down before the press and up after the release, so that the click falls
    // between them in the queue.
    for (int k : keys) MwInputKey(k, true);
    // Three pixels into the row: row 5 gives y = 53, inside 50 to 59. The row is counted from the
    // top of the box, so it equals the item number only while the list is not scrolled.
    const POINT p = screen(5, row * kRowHeight + 3);
    MwInputMouse(WM_LBUTTONDOWN, p.x, p.y);
    MwInputMouse(WM_LBUTTONUP, p.x, p.y);
    for (int k : keys) MwInputKey(k, false);
    pump();
  }
  std::vector<int> selection() const {
    const auto n = static_cast<int>(SendMessage(box_, ASG_LB_GETSELCOUNT, 0, 0));
    // A negative count would become a huge size when converted, so it is raised to 0 first.
    std::vector<int> items(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) SendMessage(box_, ASG_LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
    // The box hands out the newest selection first. Sorting lets the tests compare by item number,
    // except the one that checks that very order.
    std::sort(items.begin(), items.end());
    return items;
  }
  int top() const { return static_cast<int>(SendMessage(box_, ASG_LB_GETTOPINDEX, 0, 0)); }

  std::unique_ptr<qls_test::DialogScript> script_;
  HWND parent_ = nullptr;
  HWND box_ = nullptr;
};

TEST_F(ListBox, ExtendedSelectionByMouseOnAHundredThousandItems) {
  count(100000);
  click_row(5);
  click_row(9, {VK_SHIFT});
  EXPECT_EQ(selection(), (std::vector<int>{5, 6, 7, 8, 9}));
  click_row(7, {VK_CONTROL});
  EXPECT_EQ(selection(), (std::vector<int>{5, 6, 8, 9})) << "Ctrl toggles 7 and makes it the anchor";
  // Shift alone replaces the selection: 5 and 6 drop out, and 7 returns because the range includes
  // its anchor, although Ctrl had just switched it off.
  click_row(9, {VK_SHIFT});
  EXPECT_EQ(selection(), (std::vector<int>{7, 8, 9})) << "the range from the new anchor";

  // A drag from 5 to 9 and back to 7.
  const POINT p5 = screen(5, 5 * kRowHeight + 3), p9 = screen(5, 9 * kRowHeight + 3), p7 = screen(5, 7 * kRowHeight + 3);
  MwInputMouse(WM_LBUTTONDOWN, p5.x, p5.y);
  MwInputMouse(WM_MOUSEMOVE, p9.x, p9.y);
  // The range is taken anew from the anchor 5 at each move. At 9 it covers 5 to 9, and going back
  // to 7 must release 8 and 9.
  MwInputMouse(WM_MOUSEMOVE, p7.x, p7.y);
  MwInputMouse(WM_LBUTTONUP, p7.x, p7.y);
  pump();
  EXPECT_EQ(selection(), (std::vector<int>{5, 6, 7}));
  EXPECT_GT(notifications, 0);
}

TEST_F(ListBox, TheSelectionComesOutNewestFirst) {
  count(20);
  for (int item : {3, 1, 7}) SendMessage(box_, ASG_LB_SETSEL, 1, item);
  int items[3] = {};
  // Read directly, since the fixture's selection() sorts. The items were selected as 3, 1, 7, so
  // the result 7, 1, 3 cannot come from either numeric order.
  ASSERT_EQ(SendMessage(box_, ASG_LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(items)), 3);
  EXPECT_EQ(std::vector<int>(items, items + 3), (std::vector<int>{7, 1, 3}));
  // Item -1 stands for the whole list, so this clears the selection in one call.
  SendMessage(box_, ASG_LB_SETSEL, 0, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessage(box_, ASG_LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(ListBox, KeysMoveAndExtendTheSelection) {
  count(100);
  // Keyboard input goes to the window with the focus, so the box must have it before the first
  // key.
  SetFocus(box_);
  click_row(2);
  MwInputKey(VK_DOWN, true);
  MwInputKey(VK_DOWN, false);
  pump();
  EXPECT_EQ(selection(), (std::vector<int>{3}));
  MwInputKey(VK_SHIFT, true);
  // The plain Down moved the selection from 2 to 3 and made 3 the anchor. Two more with Shift held
  // move the caret to 5 and select 3 to 5.
  for (int i = 0; i < 2; ++i) {
    MwInputKey(VK_DOWN, true);
    MwInputKey(VK_DOWN, false);
  }
  MwInputKey(VK_SHIFT, false);
  pump();
  EXPECT_EQ(selection(), (std::vector<int>{3, 4, 5})) << "Shift extends from the anchor";
  EXPECT_EQ(SendMessage(box_, ASG_LB_GETCARETINDEX, 0, 0), 5);
}

TEST_F(ListBox, ScrollingStopsAtTheHighestTop) {
  count(100);
  SendMessage(box_, WM_VSCROLL, SB_BOTTOM, 0);
  // The highest top is the count less the page rows plus one: 100 - 10 + 1 = 91.
  EXPECT_EQ(top(), 91) << "100 items on 10 rows";
  SendMessage(box_, ASG_LB_SETTOPINDEX, 90, 0);
  // From 90 the first line down reaches 91, and the second must have no effect.
  SendMessage(box_, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(box_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(top(), 91);
}

TEST_F(ListBox, ThumbAndSetCurSelReachTheEndOfAHundredThousandItems) {
  count(100000, 0);
  EXPECT_EQ(SendMessage(box_, ASG_LB_SETCURSEL, 99999, 0), 99999);
  EXPECT_EQ(SendMessage(box_, ASG_LB_GETCURSEL, 0, 0), 99999);
  EXPECT_EQ(top(), 99991) << "the item brought to the top, clamped to the highest top";
  // Item -1 removes the current item, and the box then reports -1 as its current item.
  EXPECT_EQ(SendMessage(box_, ASG_LB_SETCURSEL, static_cast<WPARAM>(-1), 0), -1);
  EXPECT_EQ(SendMessage(box_, ASG_LB_GETCURSEL, 0, 0), -1);

  // The thumb dragged from the top of the bar to its bottom.
  SendMessage(box_, WM_VSCROLL, SB_TOP, 0);
  RECT window{};
  GetWindowRect(box_, &window);
  // The middle of the vertical bar at the window's right edge. The thumb lies just below the top
  // arrow while the list is at its start, hence the scroll to the top beforehand.
  const int x = window.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  MwInputMouse(WM_LBUTTONDOWN, x, window.top + arrow + 2);
  MwInputMouse(WM_MOUSEMOVE, x, window.bottom - arrow / 2);
  // The pointer goes 40 pixels past the window, and the position must stop at the end of the
  // range. The 99991 expected below is more than 65535, the largest value that fits in the 16 bits
  // a WM_VSCROLL message has for the position.
  MwInputMouse(WM_MOUSEMOVE, x, window.bottom + 40);
  MwInputMouse(WM_LBUTTONUP, x, window.bottom + 40);
  pump();
  EXPECT_EQ(top(), 99991) << "a 32-bit thumb position";
}

TEST_F(ListBox, HeldAboveTheListEachTickScrollsOneLine) {
  count(1000);
  SendMessage(box_, ASG_LB_SETTOPINDEX, 50, 0);
  // With 50 as the top item, the first row is item 50, and pressing there makes it the anchor. The
  // second point is 25 pixels above the rows.
  const POINT row0 = screen(5, 3), above = screen(5, -25);
  MwInputMouse(WM_LBUTTONDOWN, row0.x, row0.y);
  MwInputMouse(WM_MOUSEMOVE, above.x, above.y);
  pump();
  EXPECT_EQ(top(), 49) << "leaving the rows upward scrolls at once";
  // Each tick moves the top by one, from 49 to 46. The selection grows with it and in the end
  // reaches from 46 to the anchor 50.
  for (int tick = 0; tick < 3; ++tick) SendMessage(box_, WM_TIMER, 1, 0);
  EXPECT_EQ(top(), 46);
  EXPECT_EQ(selection(), (std::vector<int>{46, 47, 48, 49, 50})) << "the drag's range follows the top";
  MwInputMouse(WM_LBUTTONUP, above.x, above.y);
  pump();
  // The button is up, so this tick must leave the top where it is.
  SendMessage(box_, WM_TIMER, 1, 0);
  EXPECT_EQ(top(), 46) << "released: no more scrolling";
}

}  // namespace
