// The Assign menu and the delay commands of a text window, with a fake
// dialog and a fake hierarchy: the selected name offered (a bus as its
// members), OK on a design file and on the project's assignment file, and
// the delay messages the frame receives.
#include "asgw/asg_internal.h"
#include "tedw/win/tests/tedc_win_fixture.h"
#include "tedw/win/tedc_asg.h"

namespace {

std::vector<std::string> offered;
int dialog_answer = 1;
int fake_dialog(void*, HWND owner) {
  offered = asg_selected_name_list();
  EXPECT_EQ(ted_c_rec(owner)->dialog_active, 1);
  return dialog_answer;
}
std::string acf_written;
int fake_write(hdb_hid, int types, const char*) {
  qls_test::write_file(acf_written, "CHIP top\nBEGIN\nEND;\n");
  EXPECT_EQ(types, 1);
  return 1;
}
int fake_hid_to_hpath(hrw_location* location) {
  std::strcpy(location->hierarchy_path, "|top:1|");
  return 1;
}
int fake_hpath_to_location(hdb_hid, hrw_location* location) {
  std::snprintf(location->node_path, sizeof location->node_path, "|top:1|sub:2|%s", location->node_name);
  return 1;
}

class Assign : public ted_wtest::TextWindow {
 protected:
  void SetUp() override {
    ted_wtest::TextWindow::SetUp();
    saved_hierarchy_ = ted_hierarchy;
    ted_hierarchy = {fake_hid_to_hpath, fake_hpath_to_location, fake_write};
    for (int i = 0; i < ted_assign_command_count; ++i) saved_.push_back(ted_assign_commands[i].dialog);
    for (int i = 0; i < ted_assign_command_count; ++i) ted_assign_commands[i].dialog = fake_dialog;
    dialog_answer = 1;
    offered.clear();
  }
  void TearDown() override {
    ted_hierarchy = saved_hierarchy_;
    for (int i = 0; i < ted_assign_command_count; ++i) ted_assign_commands[i].dialog = saved_[i];
    ted_wtest::TextWindow::TearDown();
  }
  HWND open(const std::string& name, const std::string& text) {
    HWND w = open_window();
    qls_test::write_file(path(name), text);
    request(w, TED_QLSM_LOAD_FILE, 7, path(name));
    return w;
  }
  static void select(HWND w, ted_point a, ted_point f) {
    ted_b_set_anchor_point(ted_c_rec(w)->db_id, &a);
    ted_b_set_free_point(ted_c_rec(w)->db_id, &f);
    ted_b_set_insert_mode(ted_c_rec(w)->db_id, 1);
  }
  ted_hierarchy_calls saved_hierarchy_{};
  std::vector<int (*)(void*, HWND)> saved_;
};

TEST_F(Assign, TheSelectedNameAndTheFileAfterOK) {
  HWND w = open("top.tdf", "a[3..0] = b;\n");
  const ted_doc_id db = ted_c_rec(w)->db_id;
  ted_b_set_command_type(db, 20);
  select(w, {1, 1}, {8, 1});
  command(w, 0x5000);
  EXPECT_EQ(offered, (std::vector<std::string>{"a3", "a2", "a1", "a0"}));
  // OK on a design file: the file stays, Undo offers nothing.
  EXPECT_EQ(ted_b_get_command_type(db), 0);
  EXPECT_EQ(ted_c_rec(w)->dialog_active, 0);
  // Without a selection no name is offered; Cancel leaves the command type.
  ted_b_set_insert_mode(db, 0);
  ted_b_set_command_type(db, 20);
  dialog_answer = 0;
  command(w, 0x5012);
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(ted_b_get_command_type(db), 20);
  DestroyWindow(w);

  // OK in the project's assignment file: it is rewritten and reloaded.
  acf_written = path("top.acf");
  w = open("top.acf", "CHIP old\nBEGIN\nEND;\n");
  shell_.rec.boxes.clear();
  shell_.rec.box_answer = IDOK;
  dialog_answer = 1;
  command(w, 0x5013);
  ASSERT_EQ(shell_.rec.boxes.size(), 1u);
  EXPECT_NE(shell_.rec.boxes[0].text.find("Reload it?"), std::string::npos) << shell_.rec.boxes[0].text;
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "CHIP top\nBEGIN\nEND;\n");
  // Clear Assignments: any non-zero result rewrites the file.
  shell_.rec.boxes.clear();
  dialog_answer = 2;
  command(w, 0x5005);
  EXPECT_EQ(shell_.rec.boxes.size(), 1u);
}

TEST_F(Assign, DelayCommandsReachTheFrame) {
  const std::string forty(40, 'n');
  HWND w = open("top.tdf", forty + " = b;\n");
  select(w, {1, 1}, {41, 1});
  command(w, 0x4501);
  command(w, 0x4502);
  command(w, 0x4503);
  command(w, 0x4504);
  command(w, 0x4505);
  const std::vector<std::pair<UINT, std::string>> want = {
      {1049, "|top:1|sub:2|" + forty.substr(0, 32)},
      {1050, forty.substr(0, 32)},
      {1051, forty.substr(0, 32)},
      {1052, ""},
      {1054, ""},
  };
  EXPECT_EQ(ted_wtest::frame_texts(), want);
}

}  // namespace
