// A bitmap on the clipboard: the clipboard owns it (deleted when emptied or
// replaced) and offers it to other programs as PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mw/mw_clip.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win.h"
#include "mw/mw_x11_internal.h"

namespace {

// Checks who owns a bitmap placed on the clipboard and what is offered to other programs for it.
// The fixture installs a display hook that stores each offer in g_offers, so the PNG bytes can be
// read without a display. The clipboard and the hook are shared state, so both are reset around
// each test.
std::vector<mw::ClipOffer> g_offers;
void offered(const mw::ClipOffer& o) { g_offers.push_back(o); }

class ClipBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwResetClipboard();
    mw::displayHooks().clipboardChanged = offered;
    g_offers.clear();
  }
  void TearDown() override {
    // The hook is taken out before the clipboard is reset, so the reset cannot add to g_offers.
    mw::displayHooks() = mw::DisplayHooks{};
    MwResetClipboard();
    MwResetWindows();
  }
  static HBITMAP picture(int w, int h) {
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    return b;
  }
  // A deleted handle has no object type, so 0 means the bitmap is gone.
  static bool alive(HBITMAP b) { return GetObjectType(b) != 0; }
};

TEST_F(ClipBitmapTest, TheClipboardDeletesTheBitmapItGivesUp) {
  HBITMAP first = picture(20, 10), second = picture(30, 10), third = picture(5, 5);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, first);
  SetClipboardData(CF_BITMAP, second);
  EXPECT_FALSE(alive(first)) << "replaced";
  EXPECT_TRUE(alive(second));
  // Setting the handle that is already there must not count as a replacement, or the clipboard
  // would delete the bitmap it is about to keep.
  SetClipboardData(CF_BITMAP, second);
  EXPECT_TRUE(alive(second)) << "set again, kept";
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_FALSE(alive(second)) << "emptied";
  SetClipboardData(CF_BITMAP, third);
  CloseClipboard();
  EXPECT_TRUE(alive(third));
}

TEST_F(ClipBitmapTest, OtherProgramsGetThePictureAsPng) {
  HBITMAP b = picture(40, 12);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, b);
  CloseClipboard();
  ASSERT_EQ(g_offers.size(), 1u);
  ASSERT_EQ(g_offers[0].formats.size(), 1u);
  EXPECT_EQ(g_offers[0].formats[0].first, "image/png");
  const std::string& png = g_offers[0].formats[0].second;
  // 24 bytes cover the 8-byte signature, the first chunk's length and type (4 + 4) and the two
  // 4-byte sizes read below.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The header's width and height, big-endian at bytes 16 and 20.
  auto word = [&](std::size_t at) {
    return (unsigned(static_cast<unsigned char>(png[at])) << 24) |
           (unsigned(static_cast<unsigned char>(png[at + 1])) << 16) |
           (unsigned(static_cast<unsigned char>(png[at + 2])) << 8) | unsigned(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(word(16), 40u);
  EXPECT_EQ(word(20), 12u);
}

}  // namespace
