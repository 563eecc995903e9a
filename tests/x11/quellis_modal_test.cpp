// Every dialog and message box the frame's menus lead to, opened one by one
// in the quellis program as a user opens them (the Manager's menus, then
// those of each tool's window): while it is up, a click on each title of
// the frame's menu bar draws no dropdown, opens no window and changes none
// of the frame's pixels; F1 in a dialog finds its help topic in the
// installed help file; once it is closed, the same click opens the menu.
// Screenshots of what went wrong are kept in <build>/tests/quellis_modal/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "x11/quellis_help_support.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

// One dialog or box: the keys that open it, its title, the keys that close it.
struct Modal {
  const char* keys;
  const char* title;
  const char* close;
};

struct Group {
  const char* name;     // the test's name for it
  const char* tool;     // keys that open the tool's window first ("" for the Manager)
  const char* prepare;  // xdotool commands run then, before the first box ("" for none)
  std::vector<Modal> modals;
};

// Message boxes are titled after the program ("Quellis", "Quellis - <tool>");
// F1 in them asks for the message's help, which is no menu's or dialog's.
bool is_message_box(const std::string& title) { return title.rfind("Quellis", 0) == 0; }

const Group kGroups[] = {
    {"ManagerFile",
     "",
     "",
     {{"ctrl+j", "Project Name", "Escape"},
      {"alt+f j a", "Project Archive", "Escape"},
      {"alt+f n", "New", "Escape"},
      {"ctrl+o", "Open", "Escape"},
      {"alt+f Down Down Down Down Return", "Delete File", "Escape"},
      {"alt+f x", "Quellis", "Escape"}}},
    {"ManagerOptionsAndHelp",
     "",
     "",
     {{"alt+o u", "User Libraries", "Escape"},
      {"alt+o e", "Color Palette", "Escape"},
      {"alt+o s", "Preferences", "Escape"},
      {"alt+h a", "About Quellis", "Escape"}}},
    // (The Graphic Editor, the Symbol Editor, the Waveform Editor and the
    // Text Editor open windows of their own.)
    {"AssignNodes",
     "",
     "",
     {{"alt+a d", "Device", "Escape"},
      {"alt+a p", "Pin/Location/Chip", "Escape"},
      {"alt+a t", "Timing Requirements", "Escape"},
      {"alt+a c", "Clique", "Escape"},
      {"alt+a o", "Logic Options", "Escape"},
      {"alt+a b", "Probe", "Escape"},
      {"alt+a n", "Connected Pins", "Escape"}}},
    {"AssignProject",
     "",
     "",
     {{"alt+a g", "Global Project Device Options", "Escape"},
      {"alt+a l", "Global Project Parameters", "Escape"},
      {"alt+a r", "Global Project Timing Requirements", "Escape"},
      {"alt+a s", "Global Project Logic Synthesis", "Escape"},
      {"alt+a i", "Ignore Project Assignments", "Escape"},
      {"alt+a e", "Clear Project Assignments", "Escape"},
      {"alt+a k", "Back-Annotate Project", "Escape"}}},
    {"CompilerProcessingAndUtilities",
     "alt+q c",
     "",
     {{"alt+p s", "Vetter Settings", "Escape"},
      {"alt+p i", "Fitter Settings", "Escape"},
      {"alt+p r", "Report File Settings", "Escape"},
      {"alt+u c", "Combine Programming Files", "Escape"},
      {"alt+u s", "Create SVF File", "Escape"},
      {"alt+a f", "Quellis", "Return"}}},
    {"CompilerInterfaces",
     "alt+q c",
     "",
     {{"alt+i r", "EDIF Netlist Reader Settings", "Escape"},
      {"alt+i w", "EDIF Netlist Writer Settings", "Escape"},
      {"alt+i t", "Verilog Netlist Writer Settings", "Escape"},
      {"alt+i i", "VHDL Netlist Writer Settings", "Escape"},
      {"alt+i u", "VHDL User Libraries", "Escape"},
      {"alt+i x", "XNF Netlist Reader Settings", "Escape"}}},
    {"Simulator",
     "alt+q s s Return",
     "",
     {{"alt+s i", "Inputs/Outputs", "Escape"},
      {"alt+s b", "Breakpoints", "Escape"},
      {"alt+s x", "Execute Command File", "Escape"},
      {"alt+s t", "Create Table File", "Escape"},
      {"alt+s h", "Hardware Setup", "Escape"},
      {"alt+i n", "Initialize Nodes/Groups", "Escape"},
      {"alt+i s", "Save Initialization As", "Escape"},
      {"alt+i r", "Restore Initialization", "Escape"}}},
    {"TimingAnalyzerFileAndNode",
     "alt+q a",
     "",
     {{"alt+f a", "Save Analysis As", "Escape"},
      {"alt+f p", "Print", "Escape"},
      {"alt+f u", "Print Setup", "Escape"},
      {"alt+n s", "Timing Analysis Source", "Escape"},
      {"alt+n d", "Timing Analysis Destination", "Escape"}}},
    {"TimingAnalyzerAnalysisAndUtilities",
     "alt+q a",
     "",
     {{"alt+n c", "Timing Analysis Cutoff", "Escape"},
      {"alt+l t", "Time Restrictions", "Escape"},
      {"alt+u f", "Find Text", "Escape"},
      {"alt+u c", "Column Width", "Escape"}}},
    {"HierarchyDisplay",
     "alt+q h",
     "mousemove 117 106 click 1",  // the project's design file picked
     {{"alt+f h", "Select Hierarchy", "Escape"},
      {"alt+f f", "Change File Type", "Escape"},
      {"alt+f p", "Print", "Escape"},
      {"alt+f u", "Print Setup", "Escape"},
      {"alt+u l", "Locate in Floorplan Editor", "Escape"}}},
    {"TextEditor",
     "alt+q t",
     "",
     {{"ctrl+g", "Go To", "Escape"},
      {"alt+o b", "Tab Stops", "Escape"},
      {"ctrl+p", "Print", "Escape"},
      {"alt+t o", "OHDL Template", "Escape"}}},
    // The Simulator's run lists its result in a Message Processor window,
    // which the Quellis menu then activates.
    {"MessageProcessor",
     "alt+q s s Return",
     "mousemove 94 315 click 1 sleep 3 key Return sleep 1 key alt+q m sleep 1",
     {{"alt+f m", "Select Messages", "Escape"},
      {"alt+f a", "Save Messages As", "Escape"},
      {"alt+f p", "Print Messages", "Escape"},
      {"alt+f u", "Print Setup", "Escape"}}},
};

void PrintTo(const Group& group, std::ostream* os) { *os << group.name; }

// A title as a file name: letters and digits kept, anything else '_'.
std::string file_name(std::string title) {
  for (char& c : title)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return title;
}

// The menu bar's rows of a window at x, y (cx by cy), as the window layer
// lays them out here.
std::pair<int, int> menu_bar_rows(int x, int y, int cx, int cy) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "bar_reference";
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()), "&File");
  HWND w = CreateWindow("bar_reference", "reference", WS_OVERLAPPEDWINDOW, x, y, cx, cy, nullptr, bar, nullptr, nullptr);
  POINT client{0, 0};
  ClientToScreen(w, &client);
  DestroyWindow(w);
  return {client.y - GetSystemMetrics(SM_CYMENU), client.y};
}

class DialogsFromTheMenus : public x11_test::DisplayTest, public ::testing::WithParamInterface<Group> {
 protected:
  DialogsFromTheMenus() : DisplayTest("quellis_modal") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = quellis_help_test::write_counter_project(tmp_.path());
    log_ = tmp_.file("viewer.log");
    quellis_help_test::write_logging_viewer(tmp_.file("viewer.sh"), log_);
    qls_test::write_file(tmp_.file("quellis.ini"),
                         "[system]\nDESIGN_NAME=" + project_ + "\nHELP_VIEWER=" + tmp_.file("viewer.sh") + "\n");
  }
  // The top-level windows shown, by title.
  std::multiset<std::string> shown() { return peer_->shown_titles(); }
  static std::string listed(const std::multiset<std::string>& titles) {
    std::string s;
    for (const std::string& t : titles) s += "\"" + t + "\" ";
    return s;
  }
  // The middles of the bar's titles: runs of black text pixels in its rows.
  std::vector<int> title_middles(const Shot& shot) {
    std::vector<int> middles;
    int start = -1, last = -100;
    for (int x = frame_.x; x < frame_.x + frame_.width; ++x) {
      bool ink = false;
      for (int y = bar_.first + 2; y < bar_.second - 2 && !ink; ++y) ink = shot.at(x, y) == 0x000000u;
      if (!ink) continue;
      if (x - last > 8) {
        if (start >= 0) middles.push_back((start + last) / 2);
        start = x;
      }
      last = x;
    }
    if (start >= 0) middles.push_back((start + last) / 2);
    return middles;
  }
  // Pixels of the frame outside a window's rectangle that differ.
  int changed(const Shot& a, const Shot& b, const XWindowAttributes* box) const {
    int n = 0;
    for (int y = frame_.y; y < frame_.y + frame_.height && y < a.h; ++y)
      for (int x = frame_.x; x < frame_.x + frame_.width && x < a.w; ++x) {
        if (box != nullptr && x >= box->x - 2 && x < box->x + box->width + 4 && y >= box->y - 2 &&
            y < box->y + box->height + 4)
          continue;
        n += a.at(x, y) != b.at(x, y);
      }
    return n;
  }
  // The screen once it stops changing: two shots 60 ms apart alike.
  Shot settled() {
    Shot last = peer_->shot();
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      Shot next = peer_->shot();
      if (next.px == last.px) return next;
      last = std::move(next);
    }
    return last;
  }

  qls_test::TempDir tmp_;
  std::string project_, log_;
  XWindowAttributes frame_{};
  std::pair<int, int> bar_;
};

TEST_P(DialogsFromTheMenus, KeepTheFrameFromTakingClicks) {
  const Group& group = GetParam();
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  Window frame = startedFrame(project_);
  ASSERT_NE(frame, 0u);
  if (*group.tool != '\0') {
    ASSERT_EQ(xdotool(std::string("key ") + group.tool), 0);
    ASSERT_TRUE(eventually([&] { return (frame = peer_->find("Quellis - " + project_)) != 0; }, 15000))
        << "the tool's window is active";
  }
  if (*group.prepare != '\0') {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(xdotool(group.prepare), 0);
  }
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), frame, &frame_));
  bar_ = menu_bar_rows(frame_.x, frame_.y, frame_.width, frame_.height);
  const std::set<std::string> topics = quellis_help_test::help_topics(qls_test::bin_dir() + "/quellis.hlp");
  const Shot plain = settled();
  const std::vector<int> titles = title_middles(plain);
  ASSERT_GE(titles.size(), 5u) << "the bar's titles";
  const int row = (bar_.first + bar_.second) / 2;
  const auto started = x11_test::Clock::now();
  for (const Modal& m : group.modals) {
    SCOPED_TRACE(std::string(m.keys) + " -> " + m.title);
    const std::multiset<std::string> before = shown();
    ASSERT_EQ(xdotool(std::string("key ") + m.keys), 0);
    Window box = 0;
    if (!eventually([&] { return (box = peer_->find(m.title)) != 0; }, 10000)) {
      keepShot(peer_->shot(), file_name(m.title) + "_missing.png");
      FAIL() << "not shown; shown: " << listed(shown());
    }
    XWindowAttributes box_at;
    ASSERT_TRUE(XGetWindowAttributes(peer_->d(), box, &box_at));
    const std::multiset<std::string> up = shown();
    const Shot opened = settled();
    // Each title the box leaves uncovered, and the status bar, clicked in turn.
    std::vector<std::pair<int, int>> points;
    for (int x : titles) points.emplace_back(x, row);
    points.emplace_back(frame_.x + 40, frame_.y + frame_.height - 12);
    std::string clicks;
    for (auto [x, y] : points) {
      if (x >= box_at.x && x < box_at.x + box_at.width && y >= box_at.y && y < box_at.y + box_at.height) continue;
      clicks += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    }
    if (clicks.empty()) keepShot(opened, file_name(m.title) + "_covers.png");
    ASSERT_FALSE(clicks.empty()) << "the box covers the whole frame";
    ASSERT_EQ(xdotool(clicks.substr(1)), 0);
    const Shot clicked = settled();
    const int differing = changed(opened, clicked, &box_at);
    EXPECT_EQ(differing, 0) << "the frame took a click (see " << file_name(m.title) << "_clicked.png)";
    if (differing != 0) keepShot(clicked, file_name(m.title) + "_clicked.png");
    EXPECT_EQ(shown(), up) << "windows came or went: " << listed(shown());
    EXPECT_EQ(peer_->find(m.title), box) << "the box is still up";
    // F1 in a dialog asks for its topic, which the help file has.
    if (!is_message_box(m.title)) {
      const std::size_t asked = quellis_help_test::asked_keywords(log_).size();
      ASSERT_EQ(xdotool("key F1"), 0);
      std::vector<std::string> keywords;
      EXPECT_TRUE(quellis_help_test::soon([&] { return (keywords = quellis_help_test::asked_keywords(log_)).size() > asked; }))
          << "F1 asked for no help";
      if (keywords.size() > asked) {
        EXPECT_EQ(topics.count(quellis_help_test::lower(keywords[asked])), 1u)
            << "no help topic \"" << keywords[asked] << "\"";
      }
    }
    ASSERT_EQ(xdotool(std::string("key ") + m.close), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find(m.title) != box || shown() == before; }, 10000))
        << "closed: " << listed(shown());
    ASSERT_TRUE(eventually([&] { return shown() == before; }, 5000)) << "after closing: " << listed(shown());
    // The frame takes the same click now: its first title's menu opens.
    const Shot closed = settled();
    ASSERT_EQ(xdotool("mousemove " + std::to_string(titles[1]) + " " + std::to_string(row) + " click 1"), 0);
    EXPECT_TRUE(eventually([&] { return changed(closed, peer_->shot(), nullptr) > 500; }, 3000))
        << "the click on the bar opens the menu once the box is gone";
    ASSERT_EQ(xdotool("key Escape Escape"), 0);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(x11_test::Clock::now() - started).count();
  std::printf("%zu dialogs and boxes in %lld ms\n", group.modals.size(), static_cast<long long>(ms));
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(15000), 0);
}

INSTANTIATE_TEST_SUITE_P(Menus, DialogsFromTheMenus, ::testing::ValuesIn(kGroups),
                         [](const ::testing::TestParamInfo<Group>& info) { return std::string(info.param.name); });

}  // namespace
