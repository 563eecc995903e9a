// The installed program's toolbar on a virtual X display, driven with
// xdotool: the frame shows the toolbar with the shell's buttons along its
// top and the status bar along its bottom; the pointer over the Open button
// shows its status text; a click on the button sends the frame its Open
// command, which opens the Open dialog of the file services.  A tool's
// combo box on the toolbar, driven by the mouse, drops its whole list over
// the window below the toolbar, takes the item clicked, and closes on a
// click elsewhere without that click reaching what it fell on.  The
// screenshots are kept in <build>/tests/quellis_toolbar/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "x11/x11_report.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Box;
using x11_test::Child;
using x11_test::Report;
using x11_test::ReportedItem;
using x11_test::ReportedWindow;
using x11_test::eventually;
using x11_test::Shot;

// The screen point of the frame's client origin, for a frame window of the
// given geometry: the window layer lays out the same caption and menu bar
// here.
POINT client_origin(int x, int y, int cx, int cy) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "reference_frame";
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()), "&Quellis");
  HWND w = CreateWindow("reference_frame", "reference", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy, nullptr, bar,
                        nullptr, nullptr);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  DestroyWindow(w);
  return origin;
}

class QuellisToolbarTest : public x11_test::DisplayTest {
 protected:
  QuellisToolbarTest() : DisplayTest("quellis_toolbar") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    const std::string counter = qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf");
    std::filesystem::create_directories(tmp_.file("chip"));
    qls_test::write_file(tmp_.file("chip/chip.tdf"), counter);
    project_ = tmp_.file("chip/chip");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  void keep(const Shot& shot, const char* name) { ASSERT_TRUE(keepShot(shot, name)); }
  Window started_frame() { return startedFrame(project_); }

  qls_test::TempDir tmp_;
  std::string project_;
};

constexpr std::uint32_t kLightGrey = 0xC0C0C0, kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0xFFFF00;

TEST_F(QuellisToolbarTest, TheOpenButtonOfTheToolbarOpensTheOpenDialog) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  const Window frame = started_frame();
  ASSERT_NE(frame, 0u);
  XWindowAttributes at;
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), frame, &at));
  const POINT client = client_origin(at.x, at.y, at.width, at.height);
  // The Open button's yellow folder.
  const auto folder = [&](const Shot& s) {
    int yellow = 0;
    for (int y = client.y + 2; y < client.y + 24; ++y)
      for (int x = client.x + 26; x < client.x + 50; ++x) yellow += s.at(x, y) == kYellow;
    return yellow;
  };
  // The toolbar is painted a while after the frame shows (seconds on a
  // loaded machine): the screen once the folder shows.
  Shot shot;
  eventually([&] { return folder(shot = peer_->shot()) > 20; }, 20000);
  keep(shot, "toolbar.png");

  // The toolbar: 27 pixels of light grey with a black line at its bottom;
  // its first button (File New) at (3, 2), 24 by 22, raised; the second
  // (File Open) shows its yellow folder.
  EXPECT_EQ(shot.at(client.x + 1, client.y + 10), kLightGrey) << "left of the first button";
  EXPECT_EQ(shot.at(client.x + 400, client.y + 26), kBlack) << "the toolbar's bottom line";
  EXPECT_EQ(shot.at(client.x + 4, client.y + 3), kWhite) << "the raised edge of File New";
  EXPECT_EQ(shot.at(client.x + 3, client.y + 12), kBlack) << "the frame of File New";
  EXPECT_GT(folder(shot), 20) << "the Open button's folder";
  EXPECT_EQ(shot.at(at.x + at.width / 2, at.y + at.height - 12), kLightGrey) << "the status bar";

  // The pointer over the Open button shows its status text in the status bar.
  const int open_x = client.x + 38, open_y = client.y + 13;
  ASSERT_EQ(xdotool("mousemove " + std::to_string(open_x) + " " + std::to_string(open_y)), 0);
  int text = 0;
  EXPECT_TRUE(eventually([&] {
    const Shot s = peer_->shot();
    text = 0;
    for (int y = at.y + at.height - 19; y < at.y + at.height - 4; ++y)
      for (int x = client.x + 10; x < client.x + 200; ++x) text += s.at(x, y) == kBlack;
    return text > 30;
  }, 5000)) << "the status text of File Open";
  keep(peer_->shot(), "status_text.png");

  // A click sends the Open command to the frame, which opens the Open
  // dialog of the file services on the current directory.
  ASSERT_EQ(peer_->find("Open"), 0u);
  ASSERT_EQ(xdotool("click 1"), 0);
  Window dialog = 0;
  ASSERT_TRUE(eventually([&] { return (dialog = peer_->find("Open")) != 0; })) << "the Open dialog";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Shot open = peer_->shot();
  keep(open, "open_dialog.png");
  XWindowAttributes box;
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), dialog, &box));
  int white = 0, black = 0, yellow_folders = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) {
      white += open.at(x, y) == kWhite;
      black += open.at(x, y) == kBlack;
      yellow_folders += open.at(x, y) == kYellow;
    }
  EXPECT_GT(white, box.width * box.height / 10) << "the name box and the lists";
  EXPECT_GT(black, 500) << "the labels and the names listed";
  EXPECT_GT(yellow_folders, 20) << "the folders of the directory list";
  ASSERT_EQ(xdotool("key Escape"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "Cancel";

  // The program ends as usual.
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

// The Text Editor's font box on the toolbar, by the mouse: a click on its
// arrow drops the list in a window of its own below the box, over the
// editor, all of it shown (its frame down to its last row, its items'
// text); a click on an item closes the list and shows that item in the box.
// Dropped again, a click on the toolbar's Open button closes the list and
// opens nothing; the next click on the button opens the Open dialog.
TEST_F(QuellisToolbarTest, AToolbarComboBoxDropsItsWholeListAndClosesOnAClickElsewhere) {
  x11_test::ReportReader reader(tmp_.file("report.txt"));
  setenv("MW_WINDOW_REPORT", reader.path().c_str(), 1);
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  unsetenv("MW_WINDOW_REPORT");
  const Window frame = started_frame();
  ASSERT_NE(frame, 0u);
  Report r;
  const auto look = [&] { return reader.ask(app_->pid(), &r); };
  const auto click = [&](int x, int y) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
  };
  // The Text Editor from the Quellis menu.
  ASSERT_TRUE(look());
  const ReportedItem* title = nullptr;
  for (const ReportedItem& i : r.bar)
    if (i.label() == "Quellis") title = &i;
  ASSERT_NE(title, nullptr);
  click(title->box.x(), title->box.y());
  ASSERT_TRUE(look());
  Box item;
  for (const ReportedItem& i : r.popup(0))
    if (i.label() == "Text Editor") item = i.box;
  ASSERT_FALSE(item.empty()) << "the Text Editor in the Quellis menu";
  click(item.x(), item.y());
  // Its font box: the leftmost combo box on the toolbar.
  const auto combo = [&]() -> const ReportedWindow* {
    const ReportedWindow* found = nullptr;
    for (const ReportedWindow& w : r.windows)
      if (w.cls == "COMBOBOX" && (found == nullptr || w.box.left < found->box.left)) found = &w;
    return found;
  };
  ASSERT_TRUE(eventually([&] { return look() && combo() != nullptr && combo()->get("count", 0) > 1; }, 20000))
      << "the Text Editor's combo boxes on the toolbar";
  const Box box = combo()->box;
  const std::string handle = combo()->handle;
  const long first = combo()->get("sel", -1), count = combo()->get("count", 0);
  const auto list = [&]() -> const ReportedWindow* {
    for (const ReportedWindow& w : r.windows)
      if (w.cls == "LISTBOX" && !w.child() && w.box.top >= box.bottom - 1) return &w;
    return nullptr;
  };
  const auto dropped = [&] {
    return look() && r.window(handle) != nullptr && r.window(handle)->get("dropped") == 1;
  };
  Shot before;
  const auto arrow = [&](const Shot& shot) {
    int n = 0;
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
      for (int x = box.right - 14; x < box.right - 2; ++x) n += shot.at(x, y) == kBlack;
    return n;
  };
  EXPECT_TRUE(eventually([&] { return arrow(before = peer_->shot()) >= 10; })) << "the box's arrow shows";
  keepShot(before, "combo_closed_before.png");

  click(box.right - 8, box.top + 8);
  ASSERT_TRUE(eventually([&] { return dropped() && list() != nullptr; })) << "the list drops";
  const Box shown = list()->box;
  const long itemH = list()->get("itemh", 0);
  ASSERT_GT(itemH, 0);
  EXPECT_EQ(shown.top, box.bottom) << "right below the box";
  EXPECT_GT(shown.bottom - shown.top, 5 * itemH) << "more than a few rows of it";
  const auto frameRowsIn = [&](const Shot& shot) {
    int n = 0;
    for (int y = shown.top; y < shown.bottom; ++y)
      n += shot.at(shown.left, y) == kBlack && shot.at(shown.right - 1, y) == kBlack;
    return n;
  };
  const Shot open = DisplayTest::keep("combo_dropped.png");
  // The list's frame on every row, its items' text and the selected item's
  // highlight inside it, in front of the editor below the toolbar.
  int text = 0, highlight = 0;
  for (int y = shown.top; y < shown.bottom; ++y) {
    for (int x = shown.left + 2; x < shown.right - 20; ++x) {
      text += open.at(x, y) == kBlack;
      highlight += open.at(x, y) == 0x000080;
    }
  }
  EXPECT_EQ(frameRowsIn(open), shown.bottom - shown.top)
      << "the list's frame, top to bottom; see combo_dropped.png";
  EXPECT_GT(text, 50) << "the items' text";
  EXPECT_GT(highlight, 5 * itemH) << "the selected item";

  // A click on the row below the top one picks that item.
  const long top = list()->get("top", 0);
  const long chosen = top + 1 == first ? top + 2 : top + 1;
  ASSERT_LT(chosen, count);
  click(shown.left + 20, shown.top + 1 + int((chosen - top) * itemH + itemH / 2));
  ASSERT_TRUE(eventually([&] { return look() && !dropped() && list() == nullptr; })) << "the list closes";
  EXPECT_EQ(r.window(handle)->get("sel"), chosen) << "the item clicked";
  const Shot picked = DisplayTest::keep("combo_picked.png");
  int changed = 0;
  for (int y = box.top + 2; y < box.bottom - 2; ++y)
    for (int x = box.left + 2; x < box.right - 20; ++x) changed += picked.at(x, y) != before.at(x, y);
  EXPECT_GT(changed, 10) << "the box shows the item chosen; see combo_picked.png";
  EXPECT_LT(frameRowsIn(picked), (shown.bottom - shown.top) / 2) << "the list is gone";

  // Dropped again, a click on the Open button only closes the list.
  XWindowAttributes at;
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), frame, &at));
  const POINT client = client_origin(at.x, at.y, at.width, at.height);
  click(box.right - 8, box.top + 8);
  ASSERT_TRUE(eventually([&] { return dropped(); })) << "the list drops again";
  click(client.x + 38, client.y + 13);
  ASSERT_TRUE(eventually([&] { return look() && !dropped() && list() == nullptr; })) << "closed by the click";
  EXPECT_EQ(r.window(handle)->get("sel"), chosen) << "the choice stays";
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(peer_->find("Open"), 0u) << "the click reached nothing else";
  DisplayTest::keep("combo_closed.png");
  click(client.x + 38, client.y + 13);
  EXPECT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the next click reaches the button";
  ASSERT_EQ(xdotool("key Escape"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Open") == 0; }));
}

}  // namespace
