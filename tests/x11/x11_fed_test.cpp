// The Fit Editor and the Fit Viewer on a virtual X display (Xvfb), driven
// with xdotool as a user drives them, on the LM0896J84 part with a small
// routed design (tests/x11/fed_sample.cpp): the toolbar of each mode, a click
// that names the macrocell, a drag to another LAB and a reroute, a double
// click that parks a cell, and the placed view at three zooms against its
// golden screenshots (tests/x11/golden; QLS_UPDATE_GOLDEN=1 rewrites them).
// Screenshots are kept in <build>/tests/x11_fed/.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::Shot;
using x11_test::crop;
using x11_test::readPng;

std::vector<int> ints(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> v;
  for (int n = 0; in >> n;) v.push_back(n);
  return v;
}

class FitEditorWindow : public x11_test::DisplayTest {
 protected:
  FitEditorWindow() : DisplayTest("x11_fed") {}

  void open(const char* mode) {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/fed_sample", mode}, xvfb_->name());
    ASSERT_TRUE(reported("status", " Routing OK:  No current selection", 30000)) << "the window opened";
    settle();
  }
  // Reads what the program reported meanwhile.
  void settle(int ms = 600) { app_->waitLine("\x01", ms); }
  // The last value reported for a key ("" when none).
  std::string last(const std::string& key) {
    const auto& lines = app_->lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->rfind(key + " ", 0) == 0) return it->substr(key.size() + 1);
    return {};
  }
  // Waits until the key's last value is `value`.
  bool becomes(const std::string& key, const std::string& value, int ms = 10000) {
    return x11_test::eventually(
        [&] {
          settle(100);
          return last(key) == value;
        },
        ms);
  }
  // Waits until the key's last value starts with `prefix`.
  bool startsWith(const std::string& key, const std::string& prefix, int ms = 10000) {
    return x11_test::eventually(
        [&] {
          settle(100);
          return last(key).rfind(prefix, 0) == 0;
        },
        ms);
  }
  std::vector<int> point(const std::string& key) { return ints(last(key)); }
  void click(const std::vector<int>& p, const char* button_args = "click 1") {
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(xdotool("mousemove " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + button_args), 0);
    settle(400);
  }
  void drag(const std::vector<int>& from, const std::vector<int>& to) {
    ASSERT_EQ(from.size(), 2u);
    ASSERT_EQ(to.size(), 2u);
    const std::string a = std::to_string(from[0]) + " " + std::to_string(from[1]);
    const std::string mid = std::to_string((from[0] + to[0]) / 2) + " " + std::to_string((from[1] + to[1]) / 2);
    const std::string b = std::to_string(to[0]) + " " + std::to_string(to[1]);
    ASSERT_EQ(xdotool("mousemove " + a + " mousedown 1 sleep 0.2 mousemove " + mid + " sleep 0.2 mousemove " + b +
                      " sleep 0.3 mouseup 1"),
              0);
    settle(600);
  }
  void close() {
    ASSERT_EQ(xdotool("key alt+F4"), 0);
    settle(300);
  }
  // The placed view now, against its golden screenshot.
  void matchesGolden(const std::string& name) {
    const std::vector<int> v = point("view");
    ASSERT_EQ(v.size(), 4u);
    const Shot view = crop(keep(name + "_screen.png", 800), v[0], v[1], v[2], v[3]);
    const std::string golden = qls_test::source_dir() + "/tests/x11/golden/" + name + ".png";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(x11_test::writePng(golden, view));
    }
    const Shot expected = readPng(golden);
    ASSERT_EQ(expected.w, view.w) << golden;
    ASSERT_EQ(expected.h, view.h) << golden;
    int differing = 0;
    for (std::size_t i = 0; i < view.px.size(); ++i) differing += view.px[i] != expected.px[i];
    keepShot(view, name + ".png");
    EXPECT_EQ(differing, 0) << name << " differs from " << golden;
  }
};

TEST_F(FitEditorWindow, TheViewerHasSevenButtonsAndTheEditorNine) {
  struct Case {
    const char* mode;
    const char* buttons;
  };
  for (const Case& c : {Case{"view", "7"}, Case{"edit", "9"}}) {
    open(c.mode);
    EXPECT_EQ(last("buttons"), c.buttons) << c.mode;
    EXPECT_EQ(last("button 4102").empty(), std::string(c.mode) == "view") << "reroute";
    keep(std::string(c.mode) + ".png");
    close();
    EXPECT_TRUE(becomes("result", "1")) << "nothing changed: the engine's own result";
    EXPECT_EQ(app_->waitExit(10000), 0);
  }
}

TEST_F(FitEditorWindow, AClickNamesTheMacrocellInTheStatusLine) {
  open("edit");
  click(point("cell count1"));
  const std::string status = last("status");
  EXPECT_EQ(status.rfind(" Routing OK:  ", 0), 0u) << status;
  EXPECT_NE(status.find(" = count1"), std::string::npos) << status;
  keep("selected.png");
}

// Pixels of a colour in the placed view.
TEST_F(FitEditorWindow, TheDestinationsOfTheSelectedCellAreHighlighted) {
  open("edit");
  click(point("cell count0"));
  const std::vector<int> v = point("view");
  ASSERT_EQ(v.size(), 4u);
  const auto highlighted = [&](const Shot& shot) {
    int n = 0;
    for (int y = v[1]; y < v[3]; ++y)
      for (int x = v[0]; x < v[2]; ++x) n += shot.at(x, y) == 0x00FF00;
    return n;
  };
  const int selected = highlighted(keep("count0.png"));
  click(point("button 4104"));
  const int marked = highlighted(keep("count0_destinations.png"));
  EXPECT_GT(marked, selected + 20) << "the route along the row line and into decode's LAB";
  click(point("button 4104"));
  EXPECT_EQ(highlighted(keep("count0_again.png")), selected) << "pressing it again clears the marks";
}

TEST_F(FitEditorWindow, ADragToAnotherLabThenARerouteGivesAFit) {
  open("edit");
  const std::vector<int> from = point("cell decode"), to = point("spot free");
  drag(from, to);
  EXPECT_EQ(point("cell decode"), to) << "the cell moved";
  EXPECT_TRUE(startsWith("status", " Needs REROUTE: ")) << last("status");
  keep("moved.png");
  click(point("button 4102"));
  ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Reroute") != 0; }, 10000)) << "the reroute dialog";
  keep("reroute_dialog.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Reroute") == 0; }, 10000));
  EXPECT_TRUE(startsWith("status", " Routing OK: ")) << last("status");
  keep("rerouted.png");
  close();
  EXPECT_TRUE(becomes("result", "1")) << last("result");
}

TEST_F(FitEditorWindow, ADoubleClickParksACellAndClosingThenGivesNoFit) {
  open("edit");
  click(point("cell count2"), "click --repeat 2 --delay 80 1");
  EXPECT_TRUE(becomes("unplaced", "1"));
  EXPECT_TRUE(startsWith("status", " Needs REROUTE: ")) << last("status");
  click(point("button 4107"));  // the Unplaced Cells window shows the parked cell in red
  const std::vector<int> parked = point("cell count2");
  ASSERT_EQ(parked.size(), 2u);
  EXPECT_EQ(keep("parked.png").at(parked[0], parked[1]), 0xC00000u);
  close();
  EXPECT_TRUE(becomes("result", "2")) << last("result");
}

TEST_F(FitEditorWindow, ThePlacedViewAtThreeZoomsMatchesItsGoldenScreenshots) {
  open("edit");
  matchesGolden("fed_scale2");
  click(point("button 4101"));
  ASSERT_TRUE(becomes("scale", "1"));
  matchesGolden("fed_scale1");
  for (const char* scale : {"2", "4", "8"}) {
    click(point("button 4100"));
    ASSERT_TRUE(becomes("scale", scale));
  }
  matchesGolden("fed_scale8");
}

}  // namespace
