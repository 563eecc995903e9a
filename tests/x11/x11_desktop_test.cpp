// The windowed program as a person meets it on a display with no window
// manager (Xvfb alone), driven with xdotool: the sample program's frame
// moves and sizes by drags on its caption and border, its caption boxes
// carry their symbols and its message boxes their icons; in quellis an open
// menu follows the pointer and opens a submenu, the shell's and the tools'
// keys work (Ctrl+Alt+Shift+V and X among them), a maximised tool window
// is restored and closed with the boxes of the menu bar, a stage switched
// on shows its box at once, the Fitter Settings dialog stays on the screen
// before and after Customize, and the program's font folder leaves the
// server's font path when it ends, also after a fatal error.  Screenshots
// are kept in <build>/tests/x11_desktop/.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "x11/x11_chip_project.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::numbers;
using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kHighlight = 0x000080, kCyan = 0x00FFFF;
constexpr int kBorder = 4, kCaption = 20, kBar = 20;   // the frame's border, caption and menu bar

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Pixels of one colour inside a rectangle's interior (its 2-pixel rim left out).
int count(const Shot& s, RECT r, std::uint32_t colour) {
  int n = 0;
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 2; x < r.right - 2; ++x) n += s.at(x, y) == colour;
  return n;
}

// The runs of a colour along one row between x0 and x1.
int runs(const Shot& s, int y, int x0, int x1, std::uint32_t colour) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += s.at(x, y) == colour && (x == x0 || s.at(x - 1, y) != colour);
  return n;
}

// The caption boxes of a frame whose window starts at (left, top) and is
// `width` wide: maximise at the right end, minimise left of it.
RECT captionBox(int left, int top, int width, int fromRight) {
  const int box = kCaption - 1, right = left + width - kBorder - fromRight * box;
  return RECT{right - box, top + kBorder, right, top + kBorder + box};
}

class Desktop : public x11_test::DisplayTest {
 protected:
  Desktop() : DisplayTest("x11_desktop") {}
  // Each step its own command with a pause, so that a loaded machine cannot
  // fold a press into the moves around it.
  void steps(const std::vector<std::string>& list) {
    for (const std::string& s : list) {
      ASSERT_EQ(xdotool(s), 0) << s;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }
  void drag(POINT from, POINT to) {
    steps({"mousemove " + at(from.x, from.y), "mousedown 1",
           "mousemove " + at((from.x + to.x) / 2, (from.y + to.y) / 2), "mousemove " + at(to.x, to.y), "mouseup 1"});
  }
  // Only a window's part of the screen, kept as its own picture.
  void keepPart(const std::string& name, const Shot& s, RECT r) {
    Shot part;
    part.w = r.right - r.left;
    part.h = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) part.px.push_back(s.at(x, y));
    EXPECT_TRUE(keepShot(part, name));
  }
  RECT geometry(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(peer_->d(), w, &a);
    return RECT{a.x, a.y, a.x + a.width, a.y + a.height};
  }
  std::vector<std::string> fontPath() {
    int n = 0;
    char** path = XGetFontPath(peer_->d(), &n);
    std::vector<std::string> out(path, path + n);
    if (path) XFreeFontPath(path);
    return out;
  }
  bool onFontPath(const std::string& dir) {
    for (std::string p : fontPath()) {
      while (p.size() > 1 && p.back() == '/') p.pop_back();
      if (p == dir) return true;
    }
    return false;
  }

  qls_test::TempDir tmp_;
};

// ---- the sample program ------------------------------------------------------

TEST_F(Desktop, WithoutAWindowManagerTheFrameMovesAndSizesByItsCaptionAndBorder) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/x11_sample"}, xvfb_->name());
  const std::vector<int> main = numbers(app_->waitLine("main "));
  ASSERT_EQ(main.size(), 4u);
  const int width = main[2] - main[0];
  Shot shot = keep("sample_frame.png");
  for (int fromRight : {0, 1})
    EXPECT_GT(count(shot, captionBox(main[0], main[1], width, fromRight), kBlack), 8)
        << "the " << (fromRight ? "minimise" : "maximise") << " box shows its symbol (see sample_frame.png)";
  // A drag on the caption moves the frame, on its corner sizes it.
  auto last_rect = [&](const std::string& want) {
    std::string rect;
    return eventually([&] {
      for (std::string r = app_->waitLine("rect ", 100); !r.empty(); r = app_->waitLine("rect ", 100)) rect = r;
      return rect == want;
    }, 8000);
  };
  drag(POINT{main[0] + 150, main[1] + 12}, POINT{main[0] + 210, main[1] + 62});
  const int l = main[0] + 60, t = main[1] + 50, r = main[2] + 60, b = main[3] + 50;
  EXPECT_TRUE(last_rect(at(l, t) + " " + at(r, b))) << "moved by the caption";
  drag(POINT{r - 2, b - 2}, POINT{r + 48, b + 28});
  EXPECT_TRUE(last_rect(at(l, t) + " " + at(r + 50, b + 30))) << "sized by the corner";
  drag(POINT{l + 1, t + 100}, POINT{l - 39, t + 100});
  EXPECT_TRUE(last_rect(at(l - 40, t) + " " + at(r + 50, b + 30))) << "sized by the left border";
  shot = keep("sample_moved.png");
  EXPECT_EQ(shot.at(l + 100, t + kBorder + 3), 0x000080u) << "the caption is drawn where the frame went";
  EXPECT_NE(shot.at(main[0] + 30, main[1] + 10), 0x000080u) << "nothing left where it was";
}

TEST_F(Desktop, MessageBoxIconsShowTheirSymbols) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/x11_sample"}, xvfb_->name());
  const std::vector<int> main = numbers(app_->waitLine("main "));
  ASSERT_EQ(main.size(), 4u);
  struct Case {
    char key;
    const char* name;
    std::uint32_t ground, symbol;
  } cases[] = {
      {'1', "icon_stop.png", 0xFF0000, kWhite},
      {'2', "icon_question.png", 0x008000, kWhite},
      {'3', "icon_exclamation.png", 0xFFFF00, kBlack},
      {'4', "icon_information.png", 0x0000FF, kWhite},
  };
  for (const Case& c : cases) {
    steps({"mousemove " + at(main[0] + 200, main[1] + 200), "click 1", std::string("type ") + c.key});
    Window box = 0;
    const std::string title = std::string("Icon ") + c.key;
    ASSERT_TRUE(eventually([&] { return (box = peer_->find(title)) != 0; })) << title;
    const RECT r = geometry(box);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Shot shot = peer_->shot();
    keepPart(c.name, shot, r);
    // The icon: its ground and, inside the ground's box, its symbol.
    RECT icon{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (shot.at(x, y) == c.ground)
          icon = RECT{std::min<LONG>(icon.left, x), std::min<LONG>(icon.top, y), std::max<LONG>(icon.right, x + 1),
                      std::max<LONG>(icon.bottom, y + 1)};
    ASSERT_LT(icon.left, icon.right) << c.name << ": no icon";
    InflateRect(&icon, 2, 2);
    EXPECT_GT(count(shot, icon, c.symbol), 30) << c.name << ": the symbol inside the icon";
    ASSERT_EQ(xdotool("key Return"), 0);
    EXPECT_EQ(app_->waitLine("box "), std::string(1, c.key) + " closed");
  }
}

// ---- quellis ---------------------------------------------------------------------

int systemTextWidth(const char* text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

class Program : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (!ready()) return;
    project_ = tmp_.file("chip") + "/chip";
    x11_test::writeChipProject(tmp_.file("chip"));
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  // Starts the program and waits for the frame and for the loading box to go.
  Window start() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    return startedFrame(project_);
  }
  // A key (or keys) answered by a window of that title, which Escape or
  // Return then closes.
  void keyShows(const std::string& keys, const std::string& title, const char* closeKey = "Escape") {
    ASSERT_EQ(xdotool("key " + keys), 0);
    EXPECT_TRUE(eventually([&] { return peer_->find(title) != 0; })) << keys << " shows '" << title << "'";
    ASSERT_EQ(xdotool(std::string("key ") + closeKey), 0);
    EXPECT_TRUE(eventually([&] { return peer_->find(title) == 0; })) << keys;
  }
  std::string fontDir() const { return qls_test::bin_dir() + "/fonts"; }

  std::string project_;
};

TEST_F(Program, MenusFollowThePointerAndTheKeysWork) {
  const Window frame = start();
  ASSERT_NE(frame, 0u);
  const RECT f = geometry(frame);
  Shot shot = keep("frame.png");
  for (int fromRight : {0, 1})
    EXPECT_GT(count(shot, captionBox(f.left, f.top, f.right - f.left, fromRight), kBlack), 8)
        << "caption box " << fromRight << " shows its symbol (see frame.png)";

  // File opens under its title; over Project, the item lights up and its
  // submenu opens beside it, without a click.
  const int barTop = f.top + kBorder + kCaption, titleLeft = f.left + kBorder + systemTextWidth("Quellis") + 16;
  const int itemTop = barTop + kBar + 2, itemLeft = titleLeft + 2;
  steps({"mousemove " + at(titleLeft + 10, barTop + 10), "click 1"});
  const Shot opened = keep("menu_file.png");
  steps({"mousemove " + at(itemLeft + 12, itemTop + 10)});
  shot = keep("menu_submenu.png", 600);
  EXPECT_EQ(shot.at(itemLeft + 3, itemTop + 2), kHighlight) << "the item under the pointer is lit (menu_submenu.png)";
  int itemRight = itemLeft + 3;
  while (itemRight < shot.w && (shot.at(itemRight, itemTop + 2) == kHighlight)) ++itemRight;
  int arrow = 0;
  for (int y = itemTop; y < itemTop + 20; ++y)
    for (int x = itemRight - 14; x < itemRight - 4; ++x) arrow += shot.at(x, y) == kWhite;
  EXPECT_GT(arrow, 6) << "the submenu arrow";
  int changed = 0;
  for (int y = itemTop; y < itemTop + 60; ++y)
    for (int x = itemRight + 4; x < itemRight + 100 && x < shot.w; ++x) changed += shot.at(x, y) != opened.at(x, y);
  EXPECT_GT(changed, 1000) << "the submenu opened beside the item";
  // Along the bar the open menu follows the pointer to Options.
  const int optionsLeft = titleLeft + systemTextWidth("File") + 16 + systemTextWidth("Assign") + 16;
  steps({"mousemove " + at(optionsLeft + 10, barTop + 10), "mousemove " + at(optionsLeft + 14, barTop + kBar + 12)});
  shot = keep("menu_options.png");
  EXPECT_EQ(shot.at(optionsLeft + 5, barTop + kBar + 4), kHighlight) << "User Libraries lit under the pointer";
  // Clicked: its dialog opens.
  ASSERT_EQ(xdotool("click 1"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("User Libraries") != 0; })) << "User Libraries opens";
  keep("user_libraries.png");
  ASSERT_EQ(xdotool("key Escape"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("User Libraries") == 0; }));

  // The shell's keys that answer with a window (F1 and Shift+F1 reach the
  // help viewer: quellis_uisvc_test).
  struct Key {
    const char* keys;
    const char* title;
    const char* close;
  } keys[] = {
      {"ctrl+alt+shift+v", "Quellis", "Return"},  // the full version
      {"ctrl+j", "Project Name", "Escape"},
      {"ctrl+o", "Open", "Escape"},
  };
  for (const Key& k : keys) keyShows(k.keys, k.title, k.close);
  ASSERT_EQ(xdotool("key ctrl+alt+shift+v"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }));
  keep("full_version.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }));
  // The Hierarchy Display's Ctrl+P prints.
  steps({"key alt+q", "key h"});
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - " + project_) != 0; })) << "a tool is active";
  keyShows("ctrl+p", "Print");

  // Ctrl+Alt+Shift+X closes the program at once, without a question.
  ASSERT_TRUE(onFontPath(fontDir())) << "the program's fonts are on the path while it runs";
  ASSERT_EQ(xdotool("key ctrl+alt+shift+x"), 0);
  EXPECT_GE(app_->waitExit(15000), 0) << "the program ended";
  EXPECT_FALSE(onFontPath(fontDir())) << "and took its font folder off the server's path";
}

TEST_F(Program, AMaximisedToolWindowIsRestoredAndClosedByTheMenuBarsBoxes) {
  const Window frame = start();
  ASSERT_NE(frame, 0u);
  const RECT f = geometry(frame);
  steps({"key alt+q", "key c"});
  const std::string tool = "Quellis - " + project_;
  ASSERT_TRUE(eventually([&] { return peer_->find(tool) != 0; })) << "the Compiler window is active";
  // A stage switched on shows its box at once: seven boxes, then three.
  Shot shot = keep("compiler.png", 800);
  int boxRow = -1;
  for (int y = f.top + 60; y < f.bottom && boxRow < 0; ++y)
    if (runs(shot, y, f.left, f.right, kCyan) >= 3) boxRow = y + 1;   // above the boxes' texts; the toolbar has fewer
  ASSERT_GT(boxRow, 0) << "the Compiler window's boxes (compiler.png)";
  EXPECT_EQ(runs(shot, boxRow, f.left, f.right, kCyan), 7);
  // Processing > Functional SNF Extractor, by its letter.
  steps({"key alt+p", "key f"});
  shot = keep("compiler_functional.png", 800);
  EXPECT_EQ(runs(shot, boxRow, f.left, f.right, kCyan), 3) << "laid out without a resize (compiler_functional.png)";
  steps({"key alt+p", "key f"});
  // Processing > Fitter Settings: within the screen, and after Customize too.
  steps({"key alt+p", "key i"});
  Window dialog = 0;
  ASSERT_TRUE(eventually([&] { return (dialog = peer_->find("Fitter Settings")) != 0; }));
  const RECT basic = geometry(dialog);
  keep("fitter_settings.png");
  ASSERT_EQ(xdotool("key alt+z"), 0);
  RECT custom{};
  EXPECT_TRUE(eventually([&] {
    custom = geometry(dialog);
    return custom.bottom - custom.top > basic.bottom - basic.top;
  }));
  keep("fitter_customized.png");
  for (const RECT& r : {basic, custom}) {
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 768) << "within the screen";
  }
  EXPECT_EQ(custom.bottom - custom.top, (basic.bottom - basic.top) * 11 / 4);
  ASSERT_EQ(xdotool("key Escape"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Fitter Settings") == 0; }));

  // Maximised, the window's boxes sit in the frame's menu bar.
  steps({"key alt+minus", "key x"});
  ASSERT_TRUE(eventually([&] { return peer_->find(tool + " - [Compiler]") != 0; })) << "maximised";
  shot = keep("maximised.png");
  const int barTop = f.top + kBorder + kCaption, barRight = f.right - kBorder, size = kBar - 3;
  const RECT close{barRight - 1 - size, barTop + 1, barRight - 1, barTop + 1 + size};
  const RECT restore{close.left - 2 - size, barTop + 1, close.left - 2, barTop + 1 + size};
  const RECT system{f.left + kBorder + 1, barTop + 1, f.left + kBorder + 1 + size, barTop + 1 + size};
  for (const RECT& box : {system, restore, close})
    EXPECT_GT(count(shot, box, kBlack), 6) << "a menu-bar box at " << box.left << " with its symbol";
  steps({"mousemove " + at((restore.left + restore.right) / 2, barTop + 9), "click 1"});
  EXPECT_TRUE(eventually([&] { return peer_->find(tool) != 0; })) << "restored by the menu bar's restore box";
  keep("restored.png");
  steps({"key alt+minus", "key x"});
  ASSERT_TRUE(eventually([&] { return peer_->find(tool + " - [Compiler]") != 0; }));
  steps({"mousemove " + at((close.left + close.right) / 2, barTop + 9), "click 1"});
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + project_) != 0; }))
      << "closed by the close box: no tool is left";
  keep("closed.png");

  // A fatal error ends the program; its font folder still leaves the path.
  ASSERT_TRUE(onFontPath(fontDir()));
  ASSERT_EQ(kill(app_->pid(), SIGSEGV), 0);
  EXPECT_EQ(app_->waitExit(15000), 3);
  EXPECT_FALSE(onFontPath(fontDir())) << "taken off after the fatal error too";
}

}  // namespace
