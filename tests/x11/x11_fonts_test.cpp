// The program's fonts on an X server: the font directory built beside the
// program joins the server's font path once, its families are listed, and
// the shell's start-up check warns only when they are missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_x11.h"
#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include <X11/Xlib.h>

// Checks the font handling twice, first with no display and then against a private X server. The
// tests drive the Mw font calls and the shell's check, while a message box hook stores each box in
// g_boxes instead of showing it. That global is emptied before each test, so within a test its
// size is the running total of warnings. The server's font path is read back over a separate
// connection.
void qls_check_fonts();

namespace {

struct Box {
  std::string text, caption;
  UINT style;
};
std::vector<Box> g_boxes;
int recordBox(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  g_boxes.push_back(Box{text, caption, style});
  return IDOK;
}

const char* const kWarning =
    "Fonts required for Quellis are not available on this X server. Quellis will run, but text "
    "may not be displayed correctly. See the read.me file for information on adding new fonts.";

// Returns -1 when the display cannot be opened, so a failed connection is not mistaken for a path
// without the directory (0).
int pathEntries(const std::string& display, const std::string& dir) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return -1;
  int n = 0, found = 0;
  char** path = XGetFontPath(d, &n);
  // An entry counts with or without its trailing slash, so "/x/fonts" and "/x/fonts/" would give
  // 2.
  for (int i = 0; i < n; ++i)
    if (std::string(path[i]) == dir + "/" || std::string(path[i]) == dir) ++found;
  XFreeFontPath(path);
  XCloseDisplay(d);
  return found;
}

class X11FontsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_boxes.clear(); }
  // Also runs after a skip or a failed assertion, so no open display or hook carries over into
  // WithoutADisplayTheCheckWarns, which needs MwHasDisplay() to be false.
  void TearDown() override {
    MwCloseDisplay();   // before the server goes
    MwSetMessageBoxHook(nullptr);
    xvfb_.reset();
  }
  std::unique_ptr<x11_test::VirtualDisplay> xvfb_;
};

TEST_F(X11FontsTest, WithoutADisplayTheCheckWarns) {
  ASSERT_FALSE(MwHasDisplay());
  MwSetMessageBoxHook(recordBox);
  // -1 means no display; a pattern that matches nothing on a live server gives 0.
  EXPECT_EQ(MwListServerFonts("*", 10, nullptr), -1);
  EXPECT_FALSE(MwAddFontDirectory("/tmp"));
  qls_check_fonts();
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, kWarning);
  EXPECT_EQ(g_boxes[0].caption, "Quellis");
  // The mask keeps the icon bits and drops the button bits.
  EXPECT_EQ(g_boxes[0].style & 0xF0u, MB_ICONEXCLAMATION);
}

TEST_F(X11FontsTest, ProgramFontsJoinTheServerPathOnce) {
  if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
  xvfb_ = std::make_unique<x11_test::VirtualDisplay>();
  const x11_test::VirtualDisplay& xvfb = *xvfb_;
  ASSERT_FALSE(xvfb.name().empty()) << "Xvfb did not start";
  ASSERT_TRUE(MwOpenDisplay(xvfb.name().c_str()));
  MwSetMessageBoxHook(recordBox);   // instead of the display's dialog boxes

  qls_check_fonts();
  ASSERT_EQ(g_boxes.size(), 1u) << "a fresh server lacks the program's fonts";
  EXPECT_EQ(g_boxes[0].text, kWarning);

  std::string dir = qls_test::bin_dir() + "/fonts";
  EXPECT_TRUE(MwAddFontDirectory(dir.c_str()));
  // The same directory spelled with a slash must succeed without adding a second entry.
  EXPECT_TRUE(MwAddFontDirectory((dir + "/").c_str()));
  EXPECT_EQ(pathEntries(xvfb.name(), dir), 1) << "added once";
  EXPECT_FALSE(MwAddFontDirectory("/nonexistent/fonts")) << "the server refuses it";
  EXPECT_EQ(pathEntries(xvfb.name(), dir), 1) << "a refused directory leaves the path as it was";

  std::vector<std::string> names;
  EXPECT_GE(MwListServerFonts("*-ms sans serif-*", 10, &names), 3);
  // This loop passes on an empty list, so the count above matters.
  for (const std::string& n : names) EXPECT_NE(n.find("-ms sans serif-"), std::string::npos) << n;
  EXPECT_EQ(MwListServerFonts("*-quellis-*", 1, &names), 1) << "at most the number asked for";
  EXPECT_EQ(MwListServerFonts("*-no such family-*", 10, &names), 0);

  qls_check_fonts();
  // Still 1, the box from the first check.
  EXPECT_EQ(g_boxes.size(), 1u) << "no warning once the fonts are there";
}

}  // namespace
