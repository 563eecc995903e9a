// The installed program's toolbar on a virtual X display, driven with
// xdotool: the frame shows the toolbar with the shell's buttons along its
// top and the status bar along its bottom; the pointer over the Open button
// shows its status text; a click on the button sends the frame its Open
// command, which opens the Open dialog of the file services.  The
// screenshots are kept in <build>/tests/quellis_toolbar/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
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

}  // namespace
