// The Floorplan Editor as a user sees it, in the installed program on a
// virtual X display, read as words: the program records every text its
// windows show (MW_TEXT_LOG), and on three parts (a product-term part, a
// Loom part, the pin-grid package of that Loom part) and on a design with
// long node names, in the device and the LAB view, fitted to the window
// and at the normal size, no two texts overlap, no text is cut by its box
// or its window (at the normal size only the window's edge may cut the
// view), and the labels of the top and bottom pins, turned a quarter,
// read as the same labels beside the side pins do.  The editor's menu bar,
// read from the program's window report (MW_WINDOW_REPORT), holds its own
// Edit, Assign and Utilities menus.  The fitted views are also kept as
// pictures beside the test (tests/x11/golden/aed_picture_*;
// QLS_UPDATE_GOLDEN=1 writes them anew); the screenshots of a run are in
// <build>/tests/quellis_aed_picture/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::Shot;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  bool within(const Box& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
  Box meet(const Box& o) const {
    return Box{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
};

// One text the program's windows show, as its text log has it.
struct Shown {
  std::string window;  // the window's classes from the top
  bool upward = false, cut = false;
  Box box, area;       // the text's cell and what its window may show
  std::string text;
  bool in(const std::string& cls) const { return window.find(cls) != std::string::npos; }
  Box visible() const { return box.meet(area); }
};

Box box_of(const std::string& field) {
  std::istringstream in(field);
  Box b;
  in >> b.left >> b.top >> b.right >> b.bottom;
  return b;
}

std::vector<Shown> parse(const std::string& log) {
  std::vector<Shown> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
    if (f.size() < 6) continue;
    Shown s;
    s.window = f[0];
    s.upward = f[1] == "1";
    s.cut = f[2] == "1";
    s.box = box_of(f[3]);
    s.area = box_of(f[4]);
    s.text = f[5];
    out.push_back(s);
  }
  return out;
}

// The design's text: the example counter, or a counter whose nodes have
// long names.
const char* const kLongNames =
    "SUBDESIGN longnames\n(\n"
    "  system_clock_from_oscillator : input;\n"
    "  synchronous_counter_enable : input;\n"
    "  asynchronous_clear_active_low : input;\n"
    "  counter_output_bit_number[3..0] : output;\n"
    "  carry_out_to_next_counter_stage : output;\n)\n"
    "VARIABLE\n  internal_counter_register[3..0] : DFF;\nBEGIN\n"
    "  internal_counter_register[].clk = system_clock_from_oscillator;\n"
    "  internal_counter_register[].clrn = asynchronous_clear_active_low;\n"
    "  IF synchronous_counter_enable THEN\n"
    "    internal_counter_register[].d = internal_counter_register[].q + 1;\n"
    "  ELSE\n    internal_counter_register[].d = internal_counter_register[].q;\n  END IF;\n"
    "  counter_output_bit_number[] = internal_counter_register[].q;\n"
    "  carry_out_to_next_counter_stage = internal_counter_register[] == 15;\nEND;\n";

class FloorplanPicture : public x11_test::DisplayTest {
 protected:
  FloorplanPicture() : DisplayTest("quellis_aed_picture") {}

  // The design compiled in batch mode for the part, the program started on
  // it with its text log, the Floorplan Editor opened and filling the frame,
  // which fills the screen.
  void open(const std::string& design, const std::string& device) {
    const std::string dir = tmp_.file(design);
    fs::create_directories(dir);
    const std::string tdf = design == "counter"
                                ? qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf")
                                : kLongNames;
    qls_test::write_file(dir + "/" + design + ".tdf", tdf);
    qls_test::write_file(dir + "/" + design + ".acf",
                         "CHIP " + design + "\nBEGIN\n\tDEVICE = " + device + ";\nEND;\n");
    std::string out;
    ASSERT_EQ(qls_test::run_command("cd '" + dir + "' && '" + qls_test::bin_dir() + "/quellis' -c " + design +
                                        " </dev/null",
                                    &out),
              0)
        << out;
    const std::string project = dir + "/" + design;
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project + "\n");
    log_ = tmp_.file("texts.log");
    report_ = tmp_.file("windows.txt");
    setenv("MW_TEXT_LOG", log_.c_str(), 1);
    setenv("MW_WINDOW_REPORT", report_.c_str(), 1);
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    unsetenv("MW_TEXT_LOG");
    unsetenv("MW_WINDOW_REPORT");
    const Window frame = startedFrame(project);
    ASSERT_NE(frame, 0u) << "the frame";
    ASSERT_EQ(xdotool("windowsize " + std::to_string(frame) + " 1024 768"), 0);
    keys("alt+q f");
    ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Quellis - " + project) != 0; }, 20000))
        << "the Floorplan Editor";
    // One window tiled fills the frame's client area; the pointer rests
    // outside the viewer, so that no tool tip shows.
    keys("shift+F4");
    ASSERT_EQ(xdotool("mousemove 1020 760"), 0);
  }
  void keys(const std::string& k) {
    ASSERT_EQ(xdotool("key " + k), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // The texts once the program has stopped painting: the log unchanged for
  // half a second.
  std::vector<Shown> settled() {
    std::string last, now;
    int still = 0;
    for (int i = 0; i < 100 && still < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      now = qls_test::file_exists(log_) ? qls_test::read_file(log_) : "";
      still = now == last && !now.empty() ? still + 1 : 0;
      last = now;
    }
    std::vector<Shown> out;
    for (const Shown& s : parse(now))
      if (s.in("Floorplan Editor") && !s.visible().empty()) out.push_back(s);
    return out;
  }

  // No two texts over each other; none cut, or, with `edges`, cut only by
  // the viewer's edges (the view larger than the window).
  void expectApartAndWhole(const std::vector<Shown>& texts, const std::string& what, bool edges) {
    ASSERT_GT(texts.size(), 10u) << what;
    for (const Shown& t : texts) {
      if (!t.cut) continue;
      const bool by_edge = edges && t.in("AED_VIEWER") && !t.box.within(t.area);
      EXPECT_TRUE(by_edge) << what << ": \"" << t.text << "\" is cut, in " << t.window;
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(texts[i].visible().overlaps(texts[j].visible()))
            << what << ": \"" << texts[i].text << "\" and \"" << texts[j].text << "\" overlap";
  }

  // The items of the menu bar, as the program's window report gives them.
  std::vector<std::string> menuBar() {
    std::filesystem::remove(report_);
    kill(app_->pid(), SIGUSR1);
    std::vector<std::string> items;
    x11_test::eventually([&] {
      const std::string r = qls_test::file_exists(report_) ? qls_test::read_file(report_) : "";
      if (r.find("\nE\t") == std::string::npos) return false;
      std::istringstream in(r);
      for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
        if (f.size() >= 6 && f[0] == "B") items.push_back(f[5]);
      }
      return true;
    });
    return items;
  }

  // The viewer's texts.
  static std::vector<Shown> viewer(const std::vector<Shown>& texts) {
    std::vector<Shown> out;
    for (const Shown& t : texts)
      if (t.in("AED_VIEWER")) out.push_back(t);
    return out;
  }

  // The viewer's pixels against tests/x11/golden/<name>.png.
  void matchesGolden(const Shot& screen, const Box& b, const std::string& name) {
    const Shot v = x11_test::crop(screen, b.left, b.top, b.right, b.bottom);
    const std::string golden = qls_test::source_dir() + "/tests/x11/golden/" + name + ".png";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) ASSERT_TRUE(x11_test::writePng(golden, v));
    keepShot(v, name + ".png");
    const Shot expected = x11_test::readPng(golden);
    ASSERT_EQ(v.w, expected.w) << name;
    ASSERT_EQ(v.h, expected.h) << name;
    int differing = 0;
    for (std::size_t i = 0; i < v.px.size(); ++i) differing += v.px[i] != expected.px[i];
    EXPECT_EQ(differing, 0) << name << " differs from " << golden;
  }

  // The fitted view of the current kind: checked as words and as a picture.
  void checkFitted(const std::string& name) {
    keys("alt+v f");
    const std::vector<Shown> texts = settled();
    const Shot shot = keep(name + "_screen.png", 100);
    expectApartAndWhole(texts, name + " fitted", false);
    const std::vector<Shown> in_viewer = viewer(texts);
    ASSERT_FALSE(in_viewer.empty()) << name;
    matchesGolden(shot, in_viewer.front().area, "aed_picture_" + name);
  }

  // At the normal size, scrolled to the top left: a turned label, turned
  // back, reads as the same label written across does.
  void checkTurnedLabels(const std::string& name) {
    keys("ctrl+1");
    keys("ctrl+Home");
    const std::vector<Shown> texts = settled();
    const Shot shot = keep(name + "_normal.png", 100);
    expectApartAndWhole(texts, name + " at the normal size", true);
    const Shown* across = nullptr;
    const Shown* turned = nullptr;
    for (const Shown& t : viewer(texts)) {
      if (t.cut || t.text != "(I/O)") continue;
      if (t.upward && turned == nullptr) turned = &t;
      if (!t.upward && across == nullptr) across = &t;
    }
    ASSERT_NE(across, nullptr) << name << ": a side pin's label";
    ASSERT_NE(turned, nullptr) << name << ": a top pin's label";
    EXPECT_GT(turned->box.bottom - turned->box.top, turned->box.right - turned->box.left) << "upward text stands";
    EXPECT_GT(readsAs(shot, *turned, *across), 0.6) << name << ": the turned label reads as the other";
  }

  // The share of ink the upward label, turned a quarter to the right,
  // shares with the label across (best over small shifts).
  static double readsAs(const Shot& s, const Shown& up, const Shown& across) {
    auto ink = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= s.w || y >= s.h) return false;
      const std::uint32_t p = s.at(x, y);
      return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
    };
    const int w = across.box.right - across.box.left, h = across.box.bottom - across.box.top;
    const int uh = up.box.bottom - up.box.top;
    double best = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        int both = 0, either = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // (x, y) of the text across is (y, uh - 1 - x) of the upward one.
            const bool a = ink(across.box.left + x, across.box.top + y);
            const bool b = ink(up.box.left + y + dy, up.box.top + uh - 1 - x + dx);
            both += a && b;
            either += a || b;
          }
        if (either > 0) best = std::max(best, static_cast<double>(both) / either);
      }
    return best;
  }

  qls_test::TempDir tmp_;
  std::string log_, report_;
};

TEST_F(FloorplanPicture, AProductTermPart) {
  open("counter", "SL2064J68");
  if (HasFatalFailure()) return;
  keys("alt+l l");
  checkFitted("sl2064j68_lab");
  keys("alt+l d");
  checkFitted("sl2064j68_device");
  checkTurnedLabels("sl2064j68_device");
}

TEST_F(FloorplanPicture, ALoomPart) {
  open("counter", "LM0896J84");
  if (HasFatalFailure()) return;
  // The editor's own menus between the shell's: Print on File, Edit,
  // Assign and Utilities with every command.
  EXPECT_EQ(menuBar(), (std::vector<std::string>{"&Quellis", "&File", "&Edit", "&Layout", "&View", "&Assign",
                                                 "&Utilities", "&Options", "&Window", "&Help"}));
  keys("alt+l l");
  checkFitted("lm0896j84_lab");
  keys("ctrl+1");
  expectApartAndWhole(settled(), "lm0896j84_lab at the normal size", true);
  keys("alt+l d");
  checkFitted("lm0896j84_device");
  checkTurnedLabels("lm0896j84_device");
}

TEST_F(FloorplanPicture, APinGridPackage) {
  open("counter", "LM0896G100");
  if (HasFatalFailure()) return;
  keys("alt+l d");
  checkFitted("lm0896g100_device");
  keys("ctrl+1");
  expectApartAndWhole(settled(), "lm0896g100_device at the normal size", true);
  keys("alt+l l");
  checkFitted("lm0896g100_lab");
}

TEST_F(FloorplanPicture, ADesignWithLongNames) {
  open("longnames", "SL2064J68");
  if (HasFatalFailure()) return;
  keys("alt+l l");
  checkFitted("longnames_lab");
  keys("ctrl+1");
  expectApartAndWhole(settled(), "longnames_lab at the normal size", true);
  keys("alt+l d");
  checkFitted("longnames_device");
}

}  // namespace
