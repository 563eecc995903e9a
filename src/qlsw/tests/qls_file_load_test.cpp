// Loading a file into an editor window: the hierarchy is registered, an
// assignment file is written before the editor reads it, the editor must
// answer with the same hierarchy id, and a failed load leaves nothing loaded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_neighbours.h"
#include "support/qls_testutil.h"

namespace {

std::vector<std::string> events;   // calls into the hierarchy, in order
std::intptr_t next_hierarchy = 0;  // what hrw_load_hierarchy answers
LRESULT editor_answer_offset = 0;  // the editor answers the id plus this
bool editor_refuses = false;       // the editor answers 0

int quiet_box(HWND, LPCSTR text, LPCSTR, UINT) {
  events.push_back(std::string("box ") + text);
  return IDOK;
}

LRESULT CALLBACK editor_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != QLSM_LOAD_FILE && message != QLSM_UNLOAD_FILE) return DefWindowProc(window, message, wparam, lparam);
  const auto* record = reinterpret_cast<const file_msg_rec*>(lparam);
  events.push_back(std::string(message == QLSM_LOAD_FILE ? "editor load " : "editor unload ") + record->path);
  if (editor_refuses) return 0;
  return record->hierarchy_id + (message == QLSM_LOAD_FILE ? editor_answer_offset : 0);
}

}  // namespace

// The project hierarchy as the tests need it.
std::intptr_t hrw_load_hierarchy(std::intptr_t, const char* path) {
  events.push_back(std::string("load hierarchy ") + path);
  return next_hierarchy;
}
std::intptr_t hrw_unload_hierarchy(std::intptr_t id, const char* path) {
  events.push_back(std::string("unload hierarchy ") + path);
  return id;
}
void* hrw_b_ied_get_inode_id(std::intptr_t id) { return reinterpret_cast<void*>(id); }
int hrw_acf_write_file(void*, int, const char*) {
  events.push_back("write acf");
  return 1;
}

namespace {

class FileLoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp = new qls_test::TempDir;
    qls_initialize();
    WNDCLASS wc{};
    wc.lpfnWndProc = editor_proc;
    wc.lpszClassName = "qls_test_editor";
    RegisterClass(&wc);
    editor_mapp = qls_alloc_mapp_record();
    qls_set_mapp_type(qls_get_mapp_attrib_rec_ptr(qls_get_mapp_rec_ptr(editor_mapp)), 3);
    library_mapp = qls_alloc_mapp_record();
    qls_set_mapp_type(qls_get_mapp_attrib_rec_ptr(qls_get_mapp_rec_ptr(library_mapp)), 10);
  }
  static void TearDownTestSuite() { delete tmp; }

  void SetUp() override {
    MwSetMessageBoxHook(quiet_box);
    events.clear();
    next_hierarchy = 40;
    editor_answer_offset = 0;
    editor_refuses = false;
    window = CreateWindow("qls_test_editor", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    id = qls_find_free_instance();
    qls_set_iapp_window(qls_get_iapp_rec_ptr(id), window);
    qls_set_iapp_mapp_id(qls_get_iapp_rec_ptr(id), editor_mapp);
  }
  void TearDown() override {
    qls_set_iapp_window(qls_get_iapp_rec_ptr(id), nullptr);
    DestroyWindow(window);
    MwSetMessageBoxHook(nullptr);
  }

  static qls_test::TempDir* tmp;
  static std::uint16_t editor_mapp, library_mapp;
  HWND window = nullptr;
  std::uint16_t id = 0;
};

qls_test::TempDir* FileLoadTest::tmp = nullptr;
std::uint16_t FileLoadTest::editor_mapp = 0;
std::uint16_t FileLoadTest::library_mapp = 0;

TEST_F(FileLoadTest, AFileIsLoadedUnderItsHierarchyId) {
  EXPECT_EQ(qls_load_file(window, 0, "/p/top.tdf", 1), 40);
  EXPECT_EQ(qls_get_iapp_is_file_loaded(qls_get_iapp_rec_ptr(id)), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"load hierarchy /p/top.tdf", "editor load /p/top.tdf"}));

  // Unloading: the editor, then the hierarchy.
  iapp_rec* r = qls_get_iapp_rec_ptr(id);
  qls_set_iapp_hierarchy_id(r, 40);
  qls_set_iapp_pathname_string_id(r, qls_get_string_id("/p/top.tdf"));
  events.clear();
  EXPECT_EQ(qls_unload_file(window, 1), 1);
  EXPECT_EQ(qls_get_iapp_is_file_loaded(r), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"editor unload /p/top.tdf", "unload hierarchy /p/top.tdf"}));
}

TEST_F(FileLoadTest, AnAssignmentFileIsWrittenBeforeTheEditorReadsIt) {
  EXPECT_EQ(qls_load_file(window, 7, "/p/top.acf", 0), 7);
  EXPECT_EQ(events, (std::vector<std::string>{"write acf", "editor load /p/top.acf"}));
}

TEST_F(FileLoadTest, FailedLoadsLeaveNothingLoaded) {
  next_hierarchy = 0;
  EXPECT_EQ(qls_load_file(window, 0, "/p/lost.tdf", 1), 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[1].find("/p/lost.tdf"), std::string::npos) << "the message names the file";

  events.clear();
  next_hierarchy = 40;
  editor_refuses = true;
  EXPECT_EQ(qls_load_file(window, 0, "/p/top.tdf", 1), 0);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3], "unload hierarchy /p/top.tdf");
  EXPECT_EQ(qls_get_iapp_is_file_loaded(qls_get_iapp_rec_ptr(id)), 0);
}

TEST_F(FileLoadTest, AnotherIdFromTheEditorIsAnInternalError) {
  editor_answer_offset = 1;
  EXPECT_EXIT(qls_load_file(window, 0, "/p/top.tdf", 1), ::testing::ExitedWithCode(1), "");
}

TEST_F(FileLoadTest, OnlyEditorsLoadFiles) {
  qls_set_iapp_mapp_id(qls_get_iapp_rec_ptr(id), library_mapp);
  EXPECT_EXIT(qls_load_file(window, 0, "/p/top.tdf", 1), ::testing::ExitedWithCode(1), "");
  qls_set_iapp_mapp_id(qls_get_iapp_rec_ptr(id), editor_mapp);
}

}  // namespace
