// A metafile picture on the clipboard: its block owns the metafile, which
// goes when the clipboard gives the block up (emptied, or the format set
// again), and stays while the block is on the clipboard.
#include <gtest/gtest.h>

#include "mw/mw_windows.h"

namespace {

// A block holding a METAFILEPICT of a small recorded picture; the metafile out.
HGLOBAL picture(HMETAFILE* out) {
  HDC dc = CreateMetaFile(nullptr);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 10, 10);
  HMETAFILE mf = CloseMetaFile(dc);
  HGLOBAL block = GlobalAlloc(GHND, sizeof(METAFILEPICT));
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(block));
  p->mm = MM_TEXT;
  p->xExt = 10;
  p->yExt = 10;
  p->hMF = mf;
  GlobalUnlock(block);
  *out = mf;
  return block;
}

class ClipMetaTest : public ::testing::Test {
 protected:
  void SetUp() override { MwResetClipboard(); }
  void TearDown() override { MwResetClipboard(); }
};

TEST_F(ClipMetaTest, TheClipboardFreesTheMetafileOfAPictureItGivesUp) {
  for (UINT format : {CF_METAFILEPICT, CF_DSPMETAFILEPICT}) {
    HMETAFILE first = nullptr, second = nullptr;
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, picture(&first));
    CloseClipboard();
    // Still on the clipboard: the picture plays.
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(PlayMetaFile(screen, first)) << format;
    ReleaseDC(nullptr, screen);
    // Set again: the first picture's metafile goes, the second stays.
    ASSERT_TRUE(OpenClipboard(nullptr));
    SetClipboardData(format, picture(&second));
    CloseClipboard();
    EXPECT_FALSE(DeleteMetaFile(first)) << "freed with its block: " << format;
    // Emptied: the second goes too.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(DeleteMetaFile(second)) << format;
  }
}

TEST_F(ClipMetaTest, OtherBlocksAreFreedAsBefore) {
  HMETAFILE mf = nullptr;
  HGLOBAL block = picture(&mf);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The same bytes under another format are only a block: the metafile stays.
  SetClipboardData(CF_TEXT, block);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_TRUE(DeleteMetaFile(mf));
}

}  // namespace
