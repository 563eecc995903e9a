// Global memory blocks and the clipboard: ownership, formats, text exchange.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mw/mw_windows.h"

namespace {

// Checks the lock counting of global memory blocks and the clipboard rules built on them: one
// opener at a time, blocks owned by the clipboard once set, and data readable only while it is
// open. The clipboard outlives a test, so the fixture resets it on both sides.
class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override { MwResetClipboard(); }
  void TearDown() override { MwResetClipboard(); }
  static HGLOBAL textBlock(const char* s) {
    // The extra byte holds the terminator, which readers of CF_TEXT need to find the end.
    HGLOBAL h = GlobalAlloc(GHND, DWORD(std::strlen(s) + 1));
    std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
    GlobalUnlock(h);
    return h;
  }
};

TEST_F(ClipTest, GlobalBlocksLockResizeAndFree) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(p[15], 0) << "fresh blocks hold no stale bytes";
  GlobalLock(h);
  // Locks are counted: after two locks the first unlock returns true because one is left, and the
  // block still refuses to be resized. The second returns false, meaning the count reached zero,
  // and the same resize then succeeds.
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), nullptr) << "a locked block is not moved";
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), h) << "a second free fails";
  EXPECT_EQ(GlobalLock(h), nullptr);
}

TEST_F(ClipTest, TextAndRegisteredFormatsRoundTrip) {
  HWND owner = reinterpret_cast<HWND>(0);
  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_FALSE(OpenClipboard(owner)) << "one opener at a time";
  EXPECT_TRUE(EmptyClipboard());
  UINT netlist = RegisterClipboardFormat("Quellis Netlist");
  EXPECT_GE(netlist, 0xC000u);
  // Names are matched without regard to case, so both spellings share one number.
  EXPECT_EQ(RegisterClipboardFormat("QUELLIS NETLIST"), netlist);
  EXPECT_NE(RegisterClipboardFormat("Other"), netlist);
  HGLOBAL text = textBlock("A & B");
  SetClipboardData(CF_TEXT, text);
  SetClipboardData(netlist, textBlock("net a b"));
  // GlobalFree returns the handle when it fails and null when it succeeds.
  EXPECT_EQ(GlobalFree(text), text) << "the clipboard owns the block now";
  EXPECT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(CountClipboardFormats(), 2);
  // The enumeration starts at 0, follows the order in which the formats were set, and ends with 0.
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), netlist);
  EXPECT_EQ(EnumClipboardFormats(netlist), 0u);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "only while open";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "A & B");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  char name[64];
  // The result is the length without the terminator; a predefined format has no registered name
  // and gives 0.
  EXPECT_EQ(GetClipboardFormatName(netlist, name, sizeof name), 15);
  EXPECT_STREQ(name, "Quellis Netlist");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
  SetClipboardData(CF_TEXT, textBlock("replaced"));
  EXPECT_EQ(CountClipboardFormats(), 2) << "a format is set once";
  EmptyClipboard();
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
}

}  // namespace
