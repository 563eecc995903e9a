// The shell's utilities and string pool: the text hash, the removal of menu
// marks, the allocation list (freed entries are reused, so long sessions do
// not run out of it), interning letter for letter (two paths in another
// letter case are two files here), and the
// classification of paths by their whole extension.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_filetype.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "support/qls_testutil.h"

namespace {

// Each case starts with a fresh pool: its first text gets id 1 whatever
// the cases before it added.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_initialize_strings();
    qls_initialize_string_records();
  }
  void TearDown() override { qls_release_strings(); }
  qls_test::TempDir tmp;
};

TEST(QlsHash, ChainIndexIgnoresCaseAndTheEighthBit) {
  const struct {
    std::uint16_t modulus;
    const char* text;
    std::uint16_t hash;
  } cases[] = {
      {20, "abc", 18}, {20, "ABC", 18}, {20, "", 1}, {7, "", 1}, {20, "\xE1\xC2\xE3", 18}, {1, "anything", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(qls_hash_function(c.modulus, c.text), c.hash) << c.text;
  EXPECT_EQ(qls_string_hash_function("abc"), 18);
}

TEST(QlsStrip, AmpersandsAreRemovedInPlace) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"&File", "File"}, {"a&&b", "ab"}, {"", ""}, {"plain", "plain"}};
  for (const auto& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    EXPECT_STREQ(qls_strip_ampersands(buffer), c.out);
  }
  std::string long_text(1200, 'x');
  EXPECT_EQ(std::strlen(qls_strip_ampersands(long_text.data())), 1000u);
}

TEST_F(PoolTest, TextsAreInternedLetterForLetter) {
  const qls_string_id first = qls_get_string_id("/Work/Top");
  EXPECT_EQ(first, 1) << "the first text added after initialisation";
  EXPECT_EQ(qls_get_string_id("/Work/Top"), first);
  // Another letter case is another file: its own id and its own spelling,
  // in the same hash chain, found again both ways round.
  const qls_string_id other = qls_get_string_id("/work/TOP");
  EXPECT_NE(other, first);
  EXPECT_STREQ(qls_get_string(first), "/Work/Top");
  EXPECT_STREQ(qls_get_string(other), "/work/TOP");
  EXPECT_EQ(qls_get_string_id("/work/TOP"), other);
  EXPECT_EQ(qls_get_string_id("/WORK/top"), qls_get_string_id("/WORK/top"));
  EXPECT_EQ(qls_get_string_id("/Work/Top"), first);
  EXPECT_NE(qls_get_string_id("/work/top2"), first);
  EXPECT_EQ(qls_get_string(0), nullptr);
  EXPECT_EQ(qls_get_string(qls_query_string_id()), nullptr);
}

TEST_F(PoolTest, ChainsStaySortedAndLongRunsSpanBlocks) {
  // Texts that hash alike, added out of order, are all found again.
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("/p/" + std::to_string((i * 7919) % 3000) + std::string(i % 40, 'x'));
  std::vector<qls_string_id> ids;
  for (const std::string& t : texts) ids.push_back(qls_get_string_id(t.c_str()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(qls_get_string_id(texts[i].c_str()), ids[i]);
    ASSERT_STREQ(qls_get_string(ids[i]), texts[i].c_str());
  }
  EXPECT_GT(qls_query_string_id(), QLS_STRING_RECS_PER_BLOCK) << "records span a second block";
}

TEST(QlsAllocList, FreedEntriesAreReusedOverALongSession) {
  for (int i = 0; i < 3 * QLS_MAX_MEMORY_BLOCKS; ++i) {
    void* block = qls_alloc(64);
    ASSERT_NE(block, nullptr);
    qls_free_alloc_ptr(block);
    qls_free_alloc_ptr(block);  // a second free changes nothing
  }
  SUCCEED();
}

TEST(QlsAllocList, HoldingMoreThanTheLimitEndsTheProgram) {
  EXPECT_EXIT(
      {
        for (int i = 0; i <= QLS_MAX_MEMORY_BLOCKS; ++i) qls_alloc(16);
      },
      ::testing::ExitedWithCode(1), "");
}

// With a frame the fatal error closes the program through the frame and
// returns to its caller, which must get no block and write no entry.
std::vector<std::string> pool_stop_boxes;
int frame_closes = 0;

int pool_record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  pool_stop_boxes.emplace_back(text);
  return IDOK;
}

LRESULT CALLBACK closing_frame(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == QLSM_CLOSE && wparam == 1) ++frame_closes;
  return DefWindowProc(window, message, wparam, lparam);
}

TEST(QlsAllocList, WithAFrameTheLimitClosesTheProgramAndGivesNoBlock) {
  WNDCLASS wc{};
  wc.lpfnWndProc = closing_frame;
  wc.lpszClassName = "qls_test_closing_frame";
  RegisterClass(&wc);
  HWND frame = CreateWindow(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  qls_set_frame_window(frame);
  MwSetMessageBoxHook(pool_record_box);
  std::vector<void*> held;
  for (void* block = qls_alloc(16); block != nullptr && held.size() <= QLS_MAX_MEMORY_BLOCKS;
       block = qls_alloc(16))
    held.push_back(block);
  EXPECT_LE(held.size(), std::size_t(QLS_MAX_MEMORY_BLOCKS));
  EXPECT_EQ(qls_alloc(16), nullptr) << "still full";
  ASSERT_EQ(pool_stop_boxes.size(), 2u);
  EXPECT_EQ(pool_stop_boxes[0], "Out of Quellis system resources. Terminating...");
  EXPECT_EQ(frame_closes, 2);
  for (void* block : held) qls_free_alloc_ptr(block);
  void* again = qls_alloc(16);
  EXPECT_NE(again, nullptr) << "the freed entries are there again";
  qls_free_alloc_ptr(again);
  MwSetMessageBoxHook(nullptr);
  qls_set_frame_window(nullptr);
  DestroyWindow(frame);
}

TEST(QlsFileType, TheWholeExtensionDecides) {
  const struct {
    std::string path;
    int type;
  } cases[] = {
      {"design.GDF", ge_get_file_type("gdf")},
      {"/a/b/netlist.vo", ge_get_file_type("vo")},
      {"netlist.v", ge_get_file_type("v")},
      {"x.vmo", ge_get_file_type("vmo")},
      {"a.", 0},
      {"a", 0},
      {"", 0},
      {"a.zzz", 0},
      {"/" + std::string(1020, 'd') + ".gdf", 0},  // 1,025 characters
  };
  EXPECT_NE(ge_get_file_type("vo"), ge_get_file_type("v"));
  for (const auto& c : cases) EXPECT_EQ(qls_get_file_type(c.path.c_str()), c.type) << c.path;
  EXPECT_EQ(qls_get_file_type(nullptr), 0);
}

}  // namespace

namespace {

TEST(QlsFileType, ChannelFilesInTheTemporaryDirectory) {
  qls_test::TempDir tmp;
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  const struct {
    std::string path;
    int temp;
  } cases[] = {
      {tmp.path() + "/design.scf", 1},
      {tmp.path() + "/other.scf", 1},
      {tmp.path() + "/design.vec", 0},
      {"/elsewhere/design.scf", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(qls_file_is_temp_scf(c.path.c_str()), c.temp) << c.path;
  if (old != nullptr) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace

namespace {

TEST_F(PoolTest, ATextThatFillsAWholeBlockStaysInsideIt) {
  const std::string full(QLS_STRING_BLOCK_TEXT - 2, 'f');  // with its NUL: every byte after offset 0
  const qls_string_id big = qls_get_string_id(full.c_str());
  const qls_string_id next = qls_get_string_id("next");
  EXPECT_EQ(qls_get_string(big), full);
  EXPECT_STREQ(qls_get_string(next), "next");
  EXPECT_NE(qls_get_string_rec_ptr(big)->block_id, qls_get_string_rec_ptr(next)->block_id);
}

}  // namespace
