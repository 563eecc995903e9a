// The tool-instance registry: the lowest free record is reused, ids cross
// into the second block at 499, lookups find the lowest matching window; and
// the task flags accept the background module types only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "support/qls_testutil.h"

namespace {

HWND fake_window(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + n)); }

// Each case starts with fresh registries: its first window gets record 1
// whatever the cases before it opened.
class IappTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_initialize();
    // Two modules: an editor (id 1) and a compiler (id 2).
    for (std::int32_t type : {3, 4}) {
      const std::uint16_t id = qls_alloc_mapp_record();
      qls_set_mapp_type(qls_get_mapp_attrib_rec_ptr(qls_get_mapp_rec_ptr(id)), type);
    }
  }
  void TearDown() override { qls_release(); }

  // Registers a window of module mapp_id; its id.
  static std::uint16_t open_window(int n, std::uint16_t mapp_id) {
    const std::uint16_t id = qls_find_free_instance();
    iapp_rec* r = qls_get_iapp_rec_ptr(id);
    qls_set_iapp_window(r, fake_window(n));
    qls_set_iapp_mapp_id(r, mapp_id);
    return id;
  }
  static void close_window(std::uint16_t id) { qls_set_iapp_window(qls_get_iapp_rec_ptr(id), nullptr); }

  qls_test::TempDir tmp;
};

TEST_F(IappTest, FreeRecordsAreReusedLowestFirst) {
  EXPECT_EQ(qls_get_iapp_rec_ptr(0), nullptr);
  EXPECT_EQ(qls_get_iapp_rec_ptr(qls_query_instance_app_id()), nullptr);
  const std::uint16_t a = open_window(1, 1);
  const std::uint16_t b = open_window(2, 1);
  const std::uint16_t c = open_window(3, 2);
  EXPECT_EQ((std::vector<std::uint16_t>{a, b, c}), (std::vector<std::uint16_t>{1, 2, 3}));
  qls_set_iapp_hierarchy_id(qls_get_iapp_rec_ptr(b), 77);
  close_window(b);
  const std::uint16_t again = open_window(4, 1);
  EXPECT_EQ(again, 2);
  EXPECT_EQ(qls_get_iapp_hierarchy_id(qls_get_iapp_rec_ptr(again)), 0) << "a reused record starts cleared";

  // Lookups: the lowest open window that matches.
  qls_set_iapp_hierarchy_id(qls_get_iapp_rec_ptr(again), 55);
  EXPECT_EQ(qls_hid_to_editor_iapp_id(55), 2);
  EXPECT_EQ(qls_hid_to_editor_iapp_id(0), 0);
  EXPECT_EQ(qls_mapp_type_to_iapp_id(4), 3);
  EXPECT_EQ(qls_mapp_type_to_iapp_id(5), 0);
  close_window(c);
  EXPECT_EQ(qls_mapp_type_to_iapp_id(4), 0);
  close_window(a);
  close_window(again);
}

TEST_F(IappTest, IdsCrossIntoTheSecondBlockAt499) {
  std::vector<std::uint16_t> ids;
  for (int n = 0; n < 600; ++n) ids.push_back(open_window(n, 1));
  EXPECT_EQ(ids.back(), 600);
  iapp_rec* last_of_first = qls_get_iapp_rec_ptr(498);
  iapp_rec* first_of_second = qls_get_iapp_rec_ptr(499);
  ASSERT_NE(last_of_first, nullptr);
  ASSERT_NE(first_of_second, nullptr);
  EXPECT_EQ(qls_get_iapp_window(first_of_second), fake_window(498));
  EXPECT_NE(last_of_first + 1, first_of_second) << "another block";
}

// With a frame the fatal error closes the program through the frame and
// returns: the registry then hands out no record, not one of a block its
// full table refused.
std::vector<std::string> stop_boxes;
int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  stop_boxes.emplace_back(text);
  return IDOK;
}

TEST_F(IappTest, AFullRegistryHandsOutNoRecordOnceItsFatalErrorReturned) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "qls_test_iapp_frame";
  RegisterClass(&wc);
  HWND frame = CreateWindow(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  qls_set_frame_window(frame);
  MwSetMessageBoxHook(record_box);
  // 131 blocks of 499 records below a table of 132 pointers (the first
  // unused): ids 1 to 65,368 name windows.
  constexpr int kIds = 131 * QLS_IAPP_RECS_PER_BLOCK - 1;
  std::vector<std::uint16_t> opened;
  for (std::uint16_t id; opened.size() <= kIds && (id = qls_find_free_instance()) != 0;) {
    qls_get_iapp_rec_ptr(id)->window = fake_window(id);
    opened.push_back(id);
  }
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(*std::max_element(opened.begin(), opened.end()), kIds) << "no id past the table";
  EXPECT_EQ(qls_query_instance_app_id(), kIds + 1);
  EXPECT_EQ(qls_find_free_instance(), 0) << "still full";
  for (std::uint16_t id : opened) close_window(id);
  ASSERT_EQ(stop_boxes.size(), 2u);
  EXPECT_EQ(stop_boxes[0], "Out of Quellis system resources. Terminating...");
  MwSetMessageBoxHook(nullptr);
  qls_set_frame_window(nullptr);
  DestroyWindow(frame);
}

TEST_F(IappTest, RecordAccessorsRejectNull) {
  EXPECT_EXIT(qls_get_iapp_window(nullptr), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(qls_mapp_type_to_iapp_id(3), ::testing::ExitedWithCode(1), "");
}

// The registries start again after a release, as a second batch run in one
// process starts them: the ids begin anew, nothing of the run before is
// found, and texts and records spread over several blocks are given back.
TEST(QlsRegistries, StartAgainAfterARelease) {
  for (const char* prefix : {"first", "second"}) {
    SCOPED_TRACE(prefix);
    qls_initialize();
    EXPECT_EQ(qls_query_string_id(), 1);
    EXPECT_EQ(qls_query_master_app_id(), 1);
    EXPECT_EQ(qls_query_instance_app_id(), 1);
    EXPECT_EQ(qls_get_string(1), nullptr) << "no text of the run before";
    // 400 texts of 40 characters fill two blocks of text.
    std::vector<qls_string_id> texts;
    for (int n = 0; n < 400; ++n) {
      char text[48];
      std::snprintf(text, sizeof text, "%s-%034d", prefix, n);
      texts.push_back(qls_get_string_id(text));
    }
    EXPECT_EQ(texts.front(), 1);
    EXPECT_EQ(std::string(qls_get_string(texts.back())).rfind(prefix, 0), 0u);
    const std::uint16_t compiler = qls_alloc_mapp_record();
    EXPECT_EQ(compiler, 1);
    qls_set_compiler_mapp_id(compiler);
    // 600 windows open: two blocks of records.
    for (int n = 1; n <= 600; ++n)
      qls_set_iapp_window(qls_get_iapp_rec_ptr(qls_find_free_instance()), fake_window(n));
    EXPECT_EQ(qls_query_instance_app_id(), 601);
    qls_set_iapp_count(600);
    qls_release();
    EXPECT_EQ(qls_get_string(texts.front()), nullptr);
    EXPECT_EQ(qls_get_mapp_rec_ptr(compiler), nullptr);
    EXPECT_EQ(qls_get_compiler_mapp_id(), 0);
    EXPECT_EQ(qls_get_iapp_rec_ptr(1), nullptr);
    EXPECT_EQ(qls_get_iapp_count(), 0);
  }
}

TEST(QlsTaskFlags, OnlyBackgroundTypesHaveATask) {
  for (int type : {4, 5, 6, 11, 12}) {
    EXPECT_EQ(qls_is_background_application(type), 1) << type;
    qls_set_task_running(type, 1);
    EXPECT_EQ(qls_get_task_running(type), 1) << type;
    qls_set_task_running(type, 0);
  }
  for (int type : {0, 3, 7, 13}) EXPECT_EQ(qls_is_background_application(type), 0) << type;
  EXPECT_EXIT(qls_set_task_running(3, 1), ::testing::ExitedWithCode(1), "");
}

}  // namespace
