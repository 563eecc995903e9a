// Loading a file into an editor window: the hierarchy is registered, an
// assignment file is written before the editor reads it, the editor must
// answer with the same hierarchy id, and a failed load leaves nothing loaded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_load.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "support/qls_testutil.h"

namespace {

// Drives qls_load_file and qls_unload_file against a small editor window owned by the test. Its
// window procedure logs each load or unload message, reads the file at that moment and answers
// with the hierarchy id; the message box hook logs into the same list, so one vector shows the
// order of both. Two variables bend the answer to force the failure paths. The module records and
// the project are made once for the suite, while each case gets its own window and resets the log
// and the answers.
std::vector<std::string> events;   // what the editor and the boxes saw, in order
std::string loaded_text;           // the file as the editor found it when asked to load
LRESULT editor_answer_offset = 0;  // the editor answers the id plus this
bool editor_refuses = false;       // the editor answers 0

// Answers OK at once, so a box never waits for a person.
int quiet_box(HWND, LPCSTR text, LPCSTR, UINT) {
  events.push_back(std::string("box ") + text);
  return IDOK;
}

LRESULT CALLBACK editor_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != QLSM_LOAD_FILE && message != QLSM_UNLOAD_FILE) return DefWindowProc(window, message, wparam, lparam);
  const auto* record = reinterpret_cast<const file_msg_rec*>(lparam);
  events.push_back(std::string(message == QLSM_LOAD_FILE ? "editor load " : "editor unload ") + record->path);
  // Read inside the message, so the text shows what was on disk when the editor was asked and not
  // what was written later.
  if (message == QLSM_LOAD_FILE) loaded_text = qls_test::read_file(record->path);
  // Comes after the logging, so a refused request still appears in events.
  if (editor_refuses) return 0;
  // The offset applies to loads only: with id 500 and offset 1 a load answers 501, an unload 500.
  return record->hierarchy_id + (message == QLSM_LOAD_FILE ? editor_answer_offset : 0);
}

// The id travels as an integer but is the address of the hierarchy record, so a cast gives the
// record back.
hdb_hid hid_of(std::intptr_t id) { return reinterpret_cast<hdb_hid>(id); }

}  // namespace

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
    // Type 3 is an editor. The second module gets type 10, which may not load files, for the last
    // case.
    qls_set_mapp_type(qls_get_mapp_attrib_rec_ptr(qls_get_mapp_rec_ptr(editor_mapp)), 3);
    library_mapp = qls_alloc_mapp_record();
    qls_set_mapp_type(qls_get_mapp_attrib_rec_ptr(qls_get_mapp_rec_ptr(library_mapp)), 10);
    qls_test::write_file(tmp->file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    // The project stays current, so closing its files does not free it.
    ASSERT_EQ(hrw_project_change(tmp->file("top.tdf").c_str()), 1);
  }
  static void TearDownTestSuite() {
    hdb_qls_exit();
    qls_release();
    delete tmp;
  }

  void SetUp() override {
    MwSetMessageBoxHook(quiet_box);
    events.clear();
    loaded_text.clear();
    editor_answer_offset = 0;
    editor_refuses = false;
    window = CreateWindow("qls_test_editor", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    id = qls_find_free_instance();
    // Setting the window marks the record as taken; TearDown sets it back to null, which frees the
    // record for the next case.
    qls_set_iapp_window(qls_get_iapp_rec_ptr(id), window);
    qls_set_iapp_mapp_id(qls_get_iapp_rec_ptr(id), editor_mapp);
  }
  void TearDown() override {
    qls_set_iapp_window(qls_get_iapp_rec_ptr(id), nullptr);
    DestroyWindow(window);
    MwSetMessageBoxHook(nullptr);
  }

  static std::string top() { return tmp->file("top.tdf"); }
  static qls_test::TempDir* tmp;
  static std::uint16_t editor_mapp, library_mapp;
  HWND window = nullptr;
  std::uint16_t id = 0;
};

qls_test::TempDir* FileLoadTest::tmp = nullptr;
std::uint16_t FileLoadTest::editor_mapp = 0;
std::uint16_t FileLoadTest::library_mapp = 0;

TEST_F(FileLoadTest, AFileIsLoadedUnderItsHierarchyId) {
  // The 0 says that there is no hierarchy id yet. The assignment case below passes the id it
  // already holds and gets the same one back.
  const std::intptr_t loaded = qls_load_file(window, 0, top().c_str(), 1);
  ASSERT_NE(loaded, 0);
  const hdb_hid hid = hid_of(loaded);
  EXPECT_EQ(hid->file->full_path, top());
  EXPECT_EQ(hid->open, 1);
  EXPECT_EQ(hid->inode, hdb_current_project()->user_root);
  EXPECT_EQ(qls_get_iapp_is_file_loaded(qls_get_iapp_rec_ptr(id)), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"editor load " + top()}));

  // Unloading: the editor, then the hierarchy.
  iapp_rec* r = qls_get_iapp_rec_ptr(id);
  // qls_unload_file is given only the window, so the hierarchy id and the path must stand in the
  // window's record before the call.
  qls_set_iapp_hierarchy_id(r, loaded);
  qls_set_iapp_pathname_string_id(r, qls_get_string_id(top().c_str()));
  events.clear();
  EXPECT_EQ(qls_unload_file(window, 1), 1);
  EXPECT_EQ(qls_get_iapp_is_file_loaded(r), 0);
  EXPECT_EQ(hid->open, 0);
  EXPECT_EQ(hid->inode->files_open, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"editor unload " + top()}));
}

TEST_F(FileLoadTest, AnAssignmentFileIsWrittenBeforeTheEditorReadsIt) {
  const std::intptr_t loaded = qls_load_file(window, 0, top().c_str(), 1);
  ASSERT_NE(loaded, 0);
  // The option is added to the hierarchy and the test itself writes no top.acf, so "chipx" in
  // loaded_text shows that the file was written before the editor's message.
  ASSERT_EQ(hrw_asg_add_device_option(hrw_b_ied_get_inode_id(hid_of(loaded)), 1, 0, "chipx", 56, "AUTO"), 1);
  const std::string acf = tmp->file("top.acf");
  EXPECT_EQ(qls_load_file(window, loaded, acf.c_str(), 0), loaded);
  EXPECT_EQ(events.back(), "editor load " + acf);
  EXPECT_NE(loaded_text.find("chipx"), std::string::npos) << loaded_text;
  // The project is shared by the whole suite, so the hierarchy opened here is given back.
  hrw_unload_hierarchy(hid_of(loaded), top().c_str());
}

TEST_F(FileLoadTest, FailedLoadsLeaveNothingLoaded) {
  // A file whose directory does not exist has no place in any project.
  const std::string lost = tmp->file("missing/lost.tdf");
  EXPECT_EQ(qls_load_file(window, 0, lost.c_str(), 1), 0);
  // An assertion, because the next line reads events[0].
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find(lost), std::string::npos) << "the message names the file";

  events.clear();
  editor_refuses = true;
  hdb_inode* root = hdb_current_project()->user_root;
  // Compared with the count before the load and not with 0, as the root may already be open from
  // an earlier case.
  const int open_before = root->files_open;
  EXPECT_EQ(qls_load_file(window, 0, top().c_str(), 1), 0);
  EXPECT_EQ(root->files_open, open_before) << "the hierarchy was released again";
  EXPECT_EQ(qls_get_iapp_is_file_loaded(qls_get_iapp_rec_ptr(id)), 0);
}

TEST_F(FileLoadTest, AnotherIdFromTheEditorIsAnInternalError) {
  editor_answer_offset = 1;
  // The exit happens in a child process, so the test run goes on. An id that is off by one is not
  // 0, which keeps this apart from a refusal.
  EXPECT_EXIT(qls_load_file(window, 0, top().c_str(), 1), ::testing::ExitedWithCode(1), "");
}

TEST_F(FileLoadTest, OnlyEditorsLoadFiles) {
  // The window still belongs to the editor class; only the module named in its record differs, and
  // that decides whether it may load.
  qls_set_iapp_mapp_id(qls_get_iapp_rec_ptr(id), library_mapp);
  EXPECT_EXIT(qls_load_file(window, 0, top().c_str(), 1), ::testing::ExitedWithCode(1), "");
  qls_set_iapp_mapp_id(qls_get_iapp_rec_ptr(id), editor_mapp);
}

}  // namespace
