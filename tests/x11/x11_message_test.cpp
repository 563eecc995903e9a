// The Message Processor on a virtual X display (Xvfb): the sample program's
// fake compiler fails with three errors and a warning; the test reads the
// window from the screen (error lines in the error colour), selects messages
// with the mouse and the keyboard, locates one by double-click, saves the
// messages as a text file and prints them (the PDF read back as pixels).
// The screenshots are kept as <build>/tests/x11_message/*.png.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using x11_test::Child;
using x11_test::Clock;

std::vector<int> numbers(const std::string& s) {
  std::vector<int> v;
  std::stringstream ss(s);
  for (int n; ss >> n;) v.push_back(n);
  return v;
}

template <class F>
bool eventually(F ok, int timeoutMs = 10000) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return ok();
}

struct Shot {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;  // 0x00RRGGBB
  std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

Shot shoot(Display* d) {
  Shot s;
  XWindowAttributes a;
  XGetWindowAttributes(d, DefaultRootWindow(d), &a);
  XImage* im = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!im) return s;
  s.w = a.width;
  s.h = a.height;
  s.px.resize(std::size_t(s.w) * s.h);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) s.px[std::size_t(y) * s.w + x] = std::uint32_t(XGetPixel(im, x, y)) & 0xFFFFFF;
  XDestroyImage(im);
  return s;
}

bool write_png(const std::string& path, const Shot& s) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  pi.width = png_uint_32(s.w);
  pi.height = png_uint_32(s.h);
  pi.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(std::size_t(s.w) * s.h * 3);
  for (std::size_t i = 0; i < s.px.size(); ++i) {
    rgb[i * 3] = png_byte(s.px[i] >> 16);
    rgb[i * 3 + 1] = png_byte(s.px[i] >> 8);
    rgb[i * 3 + 2] = png_byte(s.px[i]);
  }
  return png_image_write_to_file(&pi, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Pixels of a band of the screen whose colour is mostly red (the error
// colour) or mostly blue (the warning colour), glyph edges included.
int reddish(const Shot& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = s.at(x, y);
      int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
      n += r > 150 && g < 100 && b < 100;
    }
  return n;
}
int bluish(const Shot& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = s.at(x, y);
      int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
      n += b > 150 && r < 100 && g < 100;
    }
  return n;
}

class X11MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x11_test::onPath("xdotool")) << "xdotool is needed to drive the display";
    xvfb_ = std::make_unique<x11_test::VirtualDisplay>();
    display_ = xvfb_->name();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
  }
  void TearDown() override { xvfb_.reset(); }
  int xdotool(const std::string& args) {
    return qls_test::run_command("DISPLAY=" + display_ + " timeout 10 xdotool " + args, nullptr);
  }
  void click(int x, int y, int times = 1) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                      std::to_string(times) + " --delay 80 1"),
              0);
  }
  std::unique_ptr<x11_test::VirtualDisplay> xvfb_;
  std::string display_;
};

TEST_F(X11MessageTest, FailingCompileInTheMessageProcessor) {
  const std::string artifacts =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/x11_message";
  std::filesystem::create_directories(artifacts);
  qls_test::TempDir dir;
  Child app({"sh", "-c", "cd '" + dir.path() + "' && exec timeout 60 '" + qls_test::bin_dir() + "/msg_sample'"},
            display_);
  std::vector<int> window = numbers(app.waitLine("window "));
  std::vector<int> line = numbers(app.waitLine("line "));
  ASSERT_EQ(window.size(), 4u) << "the fake compile opened the Message Processor";
  ASSERT_EQ(line.size(), 1u);
  const int left = window[0], top = window[1], h = line[0];
  EXPECT_EQ(app.waitLine("counter "), "0 of 5");
  Display* peer = XOpenDisplay(display_.c_str());
  ASSERT_NE(peer, nullptr);

  // Error lines in the error colour, the warning in the warning colour.
  Shot shot;
  bool drawn = eventually([&] {
    shot = shoot(peer);
    return shot.w > 0 && reddish(shot, left, top, left + 400, top + h) > 20 &&
           bluish(shot, left, top + h, left + 400, top + 2 * h) > 20;
  });
  ASSERT_TRUE(write_png(artifacts + "/messages.png", shot));
  EXPECT_TRUE(drawn) << "see " << artifacts << "/messages.png";

  // The mouse selects the third message; F8 steps to the next.
  click(left + 60, top + 2 * h + h / 2);
  EXPECT_EQ(app.waitLine("counter "), "3 of 5");
  ASSERT_EQ(xdotool("key F8"), 0);
  EXPECT_EQ(app.waitLine("counter "), "4 of 5");
  Shot selected;
  EXPECT_TRUE(eventually([&] {
    selected = shoot(peer);
    return selected.w > 0 && selected.at(left + 2, top + 3 * h + h / 2) != shot.at(left + 2, top + 3 * h + h / 2);
  })) << "the selected message is shown inverted";
  ASSERT_TRUE(write_png(artifacts + "/selected.png", selected));

  // A double-click on the selected error locates its source.
  click(left + 60, top + 3 * h + h / 2, 2);
  EXPECT_EQ(app.waitLine("locate "), dir.path() + "/chip.tdf 12");

  // Save Messages As with the proposed name.
  ASSERT_EQ(xdotool("key ctrl+s"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(xdotool("key Return"), 0);
  const std::string mtf = dir.path() + "/chip.mtf";
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(mtf) && !qls_test::read_file(mtf).empty(); }));
  const std::string text = qls_test::read_file(mtf);
  EXPECT_NE(text.find("Error: Syntax error: unexpected 'END' in line 3\n"
                      "Warning: Design 'chip' has no outputs\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Info: Compilation failed: 3 errors, 1 warnings\n"), std::string::npos);

  // Print with the dialog's defaults: one copy as a PDF, read back as pixels.
  ASSERT_EQ(xdotool("key ctrl+p"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(xdotool("key Return"), 0);
  const std::string pdf = dir.path() + "/Messages.pdf";
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(pdf); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(qls_test::run_command("pdftoppm -gray -r 40 -singlefile '" + pdf + "' '" + dir.path() + "/page'", nullptr),
            0);
  std::ifstream in(dir.path() + "/page.pgm", std::ios::binary);
  std::string magic;
  int w = 0, hh = 0, max = 0;
  in >> magic >> w >> hh >> max;
  in.get();
  std::vector<unsigned char> grey(std::size_t(w) * hh);
  in.read(reinterpret_cast<char*>(grey.data()), std::streamsize(grey.size()));
  int ink_rows = 0;
  for (int y = 0; y < hh / 4; ++y)
    for (int x = 0; x < w; ++x)
      if (grey[std::size_t(y) * w + x] < 128) {
        ++ink_rows;
        break;
      }
  EXPECT_GT(ink_rows, 5) << "the five messages are printed at the top of the page";
  std::filesystem::copy_file(pdf, artifacts + "/messages.pdf", std::filesystem::copy_options::overwrite_existing);

  ASSERT_EQ(xdotool("key alt+F4"), 0);
  app.waitLine("closed");
  EXPECT_EQ(app.waitExit(10000), 0);
  XCloseDisplay(peer);
}

}  // namespace
