// What the allocator writes to the shared debug file: usage figures, the
// heap dump and the end-of-run note.
#include "genlib/ge_alloc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "support/qls_testutil.h"

namespace {

// Never set back to 0, so the exact count checked below holds only while a single test installs
// count_box.
int boxes_shown = 0;
// The comma expression counts the box, then answers 1 (IDOK), so no test waits for a user.
int count_box(HWND, LPCSTR, LPCSTR, UINT) { return ++boxes_shown, 1; }

// f must take exactly three long values; a result over 255 characters is cut to fit line.
std::string format(const char* f, long a, long b, long c) {
  char line[256];
  std::snprintf(line, sizeof line, f, a, b, c);
  return line;
}

// A project in a fresh directory with debug output on, and an empty heap.
class DebugOutput : public ::testing::Test {
 protected:
  // The working directory is saved first, because TearDown has to return to it once the project
  // path has been set. The heap is emptied last, so the tests start with no sections.
  void SetUp() override {
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    ge_set_src_path(dir_.file("design.tdf").c_str());
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", "off");
    restart_debug_file();
    ge_alloc_free_all_memory();
  }
  void TearDown() override {
    // Restarted while the project is still current, before the change back to the old directory.
    restart_debug_file();
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  static void restart_debug_file() { ge_debug_restart(); }
  std::string contents() const { return qls_test::read_file(dir_.file("gedebug.out")); }

  qls_test::TempDir dir_;
  std::string old_cwd_;
};

TEST_F(DebugOutput, UsageFiguresAndEndOfRunNote) {
  void* a = ge_alloc(3000);
  void* b = ge_alloc(20);
  ge_mem_usage();
  std::string text = contents();
  // Read before ge_alloc_free_all_memory, which brings the totals to 0; the exit note must still
  // show the figures from before the release.
  const long tot = ge_get_totmem();
  EXPECT_NE(text.find(format("\nMaximum dynamic memory used   = %8ld = 0x%08lx = %ldK\n", ge_get_maxmem(),
                             ge_get_maxmem(), ge_get_maxmem() / 1024)),
            std::string::npos);
  EXPECT_NE(text.find(format("Net memory used (should==0)   = %8ld = 0x%08lx = %ldK\n", tot, tot, tot / 1024)),
            std::string::npos);
  EXPECT_NE(text.find("Memory available from windows =        0 = 0x00000000 = 0K\n"), std::string::npos);
  EXPECT_NE(text.find(format("Memory fragments allocatable  = %8ld = 0x%08lx = %ldK \n", ge_get_freemem(),
                             ge_get_freemem(), ge_get_freemem() / 1024)),
            std::string::npos);
  EXPECT_NE(text.find(format("Used %ld sections with %ld blocks used and %ld blocks free\n", ge_get_num_sect(),
                             ge_get_num_block(), ge_get_num_free())),
            std::string::npos);
  const long blocks = ge_get_num_block();
  ge_alloc_free_all_memory();
  char note[160];
  // Neither block is freed on its own, so both are still counted here, and one section is expected
  // to serve the two requests.
  std::snprintf(note, sizeof note, "ON exit, gealloc had %ld bytes allocated in %ld blocks in %d sections\n", tot,
                blocks, 1);
  EXPECT_NE(contents().find(note), std::string::npos);
  EXPECT_EQ(ge_get_num_sect(), 0);
  EXPECT_EQ(ge_get_totmem(), 0);
  (void)a;
  (void)b;
}

TEST_F(DebugOutput, HeapDumpShowsSectionsAndBlocks) {
  // 64 bytes are 16 words, so p[0] and p[15] are the first and last. The dump shows two words at
  // each end; words 1 and 14 stay 0 because blocks come cleared.
  auto* p = static_cast<std::uint32_t*>(ge_alloc(64));
  p[0] = 7;
  p[15] = 9;
  ge_dump_heap("after one block");
  std::string text = contents();
  const char* expected[] = {
      "\nGE_HEAP_DUMP after one block\n",
      "\nSECTION AT         ",
      "  first_free_block = ",
      "\nBLOCK AT           ",
      "  size             = 0040(   64)\n",
      "  is_free          = 0\n",
      "  is_last          = 1\n",
      "  begin_guard      = 5aa5(23205)\n",
      "  data[0,1]        = 0007(    7) 0000(    0)\n",
      "  data[   14,   15]= 0000(    0) 0009(    9)\n",
      "  end_guard        = 55aa(21930)\n",
  };
  // Each piece is searched for separately, so neither the addresses nor the order of the lines
  // matters.
  for (const char* e : expected) EXPECT_NE(text.find(e), std::string::npos) << e;
  // The heap check leaves nothing in the file when all is well.
  const std::string before = contents();
  ge_check_heap("quiet");
  EXPECT_EQ(contents(), before);
  ge_free_alloc_ptr(&p);
}

TEST_F(DebugOutput, UnopenableFileDoesNotStopLaterOutput) {
  // A file left at this name would make mkdir fail; the result is ignored because there may be
  // none.
  unlink(dir_.file("gedebug.out").c_str());
  ASSERT_EQ(mkdir(dir_.file("gedebug.out").c_str(), 0755), 0);  // a directory: fopen fails
  MwMessageBoxHook old_box = MwSetMessageBoxHook(count_box);
  EXPECT_STREQ(ge_check_heap("no file"), "no file");
  ge_dump_heap("no file");
  MwSetMessageBoxHook(old_box);
  // Two calls ran while the file could not be opened, yet only one box may appear.
  EXPECT_EQ(boxes_shown, 1);
  EXPECT_EQ(ge_debug_open_count, 0);
  // With the directory gone, the next output must create the file without a restart.
  ASSERT_EQ(rmdir(dir_.file("gedebug.out").c_str()), 0);
  ge_mem_usage();
  EXPECT_NE(contents().find("Used 0 sections with 0 blocks used"), std::string::npos);
}

}  // namespace
