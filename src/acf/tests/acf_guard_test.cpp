// What the assignment layer tells the shell and asks it: change
// notifications, the guard against changing assignments while the .acf is
// edited as text or unreadable, re-reading, and the bulk removals a
// compilation makes (obsolete node names, the last compilation's .db0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acf/acf.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "mw/mw_box.h"
#include "nam/nam.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

constexpr UINT kIspEdit = 1064, kAcfTextEdit = 1079;

struct Sent {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool operator==(const Sent&) const = default;
};

// The shell as the layer sees it: records supervisor messages, answers the
// text-edit question with `edited`, and answers boxes with `box_answer`.
std::vector<Sent> sent;
LRESULT edited = 0;
std::vector<std::string> boxes;
int box_answer = IDCANCEL;

LRESULT shell(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  sent.push_back({message, wparam, lparam});
  return message == kAcfTextEdit ? edited : 0;
}

int box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.emplace_back(text);
  return box_answer;
}

class Guards : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = hrw_stub_create_project(dir_.file("design.tdf").c_str());
    hrw_stub_set_project(node_);
    sent.clear();
    boxes.clear();
    edited = 0;
    box_answer = IDCANCEL;
    old_shell_ = ge_get_supervisor_callback();
    ge_register_supervisor_callback(shell);
    old_box_ = MwSetMessageBoxHook(box);
  }
  void TearDown() override {
    MwSetMessageBoxHook(old_box_);
    ge_register_supervisor_callback(old_shell_);
    hrw_stub_free_node(node_);
  }
  LPARAM hid() const { return reinterpret_cast<LPARAM>(node_); }
  std::string acf() const { return dir_.file("design.acf"); }
  // Reads a .acf with a misspelled keyword: the store is marked corrupt.
  void read_broken_acf() {
    qls_test::write_file(acf(), kBroken);
    ASSERT_EQ(acf_read_file(node_, ACF_FILE_ACF), 1);
    ASSERT_EQ(acf_get_corrupt_flag(node_), 1);
    boxes.clear();  // the reader's statement that the file has errors
  }
  static constexpr const char* kBroken = "CHIP c\nBEGIN\n\t|a : PINN = 3;\nEND;\n";

  qls_test::TempDir dir_;
  hrw_hnode_id node_ = nullptr;
  ge_supervisor_proc old_shell_ = nullptr;
  MwMessageBoxHook old_box_ = nullptr;
};

TEST_F(Guards, ChangeNotificationsGoToTheShellForShownKindsOnly) {
  for (int kind = -1; kind <= 8; ++kind) {
    sent.clear();
    const bool shown = kind >= 1 && kind <= 7 && kind != 3;
    EXPECT_EQ(hrw_asg_update_isp(node_, kind), shown ? 1 : 0) << kind;
    const std::vector<Sent> expected =
        shown ? std::vector<Sent>{{kIspEdit, static_cast<WPARAM>(kind), hid()}} : std::vector<Sent>{};
    EXPECT_EQ(sent, expected) << kind;
  }
}

TEST_F(Guards, TextEditAnswerIsTheShells) {
  EXPECT_EQ(hrw_asg_is_text_edit(node_, 1), 0);  // the batch receiver's answer: nothing edited
  edited = 1;
  EXPECT_EQ(hrw_asg_is_text_edit(node_, 0), 1);
  EXPECT_EQ(sent, (std::vector<Sent>{{kAcfTextEdit, 1, hid()}, {kAcfTextEdit, 0, hid()}}));
}

TEST_F(Guards, TextEditIsAskedBeforeTheUnreadableFile) {
  read_broken_acf();
  edited = 1;
  box_answer = IDOK;
  EXPECT_EQ(hrw_asg_is_text_edit_or_corrupt(node_, 1, 1), 1);
  EXPECT_TRUE(boxes.empty());  // no question about the file while its text is being edited
  EXPECT_EQ(acf_get_corrupt_flag(node_), 1);

  edited = 0;
  box_answer = IDCANCEL;
  EXPECT_EQ(hrw_asg_is_text_edit_or_corrupt(node_, 1, 0), 1);  // not asked: still corrupt
  EXPECT_EQ(hrw_asg_is_text_edit_or_corrupt(node_, 1, 1), 1);  // asked, Cancel: the file stays
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(qls_test::read_file(acf()), kBroken);

  box_answer = IDOK;  // OK: the store is written over the file and the mark goes
  EXPECT_EQ(hrw_asg_is_text_edit_or_corrupt(node_, 1, 1), 0);
  EXPECT_EQ(acf_get_corrupt_flag(node_), 0);
  EXPECT_NE(qls_test::read_file(acf()), kBroken);
  EXPECT_EQ(hrw_asg_is_text_edit_or_corrupt(node_, 1, 1), 0);
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(Guards, RereadingTellsTheShellThatLocationsChanged) {
  qls_test::write_file(acf(), "PROBES\nBEGIN\n\t|a : PROBE = p;\nEND;\n");
  int reread = 0;
  EXPECT_EQ(hrw_asg_reread_acf(node_, &reread), 1);
  EXPECT_EQ(reread, 1);
  EXPECT_EQ(sent, (std::vector<Sent>{{kIspEdit, 6, 0}}));
  EXPECT_NE(hrw_asg_get_next_probe(nullptr, node_, 1, 0, "|a", "p", nullptr, nullptr, 0, nullptr, 0), nullptr);
}

TEST_F(Guards, ObsoleteNodeNamesLoseTheirKinds) {
  int names = 0;
  ASSERT_EQ(nam_open_names_db("design.ndb", &names, NAM_NEW_DB), NAME_OK);
  ASSERT_NE(nam_lock_names_db(names), 0);
  nam_add_name_to_db(names, "|kept", nullptr, 0, 1);
  hrw_asg_add_probe(node_, 1 | 4, 0, "|KEPT", "p1");  // names compare ignoring case
  hrw_asg_add_probe(node_, 1 | 4, 0, "|gone", "p2");
  hrw_asg_add_chip_spec(node_, 1, 5, "|gone", "c", 45, "3");  // another source
  hrw_asg_add_device_option(node_, 1, 0, "c", 56, "AUTO");    // no node name
  auto probe = [&](int kinds, const char* node) {
    return hrw_asg_get_next_probe(nullptr, node_, kinds, 0, node, nullptr, nullptr, nullptr, 0, nullptr, 0) != nullptr;
  };
  auto pin = [&] {
    return hrw_asg_get_next_chip_spec(nullptr, node_, 1, 0, "|gone", "c", 0, nullptr, nullptr, nullptr, 0, nullptr, 0,
                                      nullptr, nullptr, 0) != nullptr;
  };
  // A given source removes only that source's assignments.
  EXPECT_EQ(hrw_asg_clear_obsolete_assignments(node_, 1, 5, names), 1);
  EXPECT_FALSE(pin());
  EXPECT_TRUE(probe(1, "|gone"));
  // Source 0 means any source; other kinds and assignments without a node stay.
  EXPECT_EQ(hrw_asg_clear_obsolete_assignments(node_, 1, 0, names), 1);
  EXPECT_TRUE(probe(1, "|kept"));
  EXPECT_FALSE(probe(1, "|gone"));
  EXPECT_TRUE(probe(4, "|gone"));
  EXPECT_NE(hrw_asg_get_next_device_option(nullptr, node_, 1, 0, "c", 56, nullptr, nullptr, nullptr, 0, nullptr,
                                           nullptr, 0),
            nullptr);
  nam_unlock_names_db(names);
  nam_close_names_db(names);
}

TEST_F(Guards, ForgettingTheLastCompilationRemovesItsDb0) {
  const std::string db0 = dir_.file("design.db0");
  qls_test::write_file(db0, "PROBES\nBEGIN\n\t|a : PROBE = p;\nEND;\n");
  ASSERT_EQ(acf_read_file(node_, ACF_FILE_DB0), 1);
  hrw_asg_add_probe(node_, ACF_FILE_ACF, 0, "|u", "q");
  EXPECT_EQ(hrw_acf_clear_and_remove_db0(node_, ACF_FILE_DB0, 0), 1);
  EXPECT_FALSE(qls_test::file_exists(db0));
  EXPECT_EQ(hrw_asg_get_next_probe(nullptr, node_, ACF_FILE_DB0, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0),
            nullptr);
  EXPECT_NE(hrw_asg_get_next_probe(nullptr, node_, ACF_FILE_ACF, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0),
            nullptr);
  // No file to remove, or an untitled project: 0.
  EXPECT_EQ(hrw_acf_clear_and_remove_db0(node_, ACF_FILE_DB0, 0), 0);
  hrw_hnode_id untitled = hrw_stub_create_node();
  EXPECT_EQ(hrw_acf_clear_and_remove_db0(untitled, ACF_FILE_DB0, 0), 0);
  hrw_stub_free_node(untitled);
}

TEST_F(Guards, AKindOutsideTheBulkOperationsIsAnInternalError) {
  hrw_asg_add_probe(node_, 1, 0, "|a", "p");
  EXPECT_EQ(hrw_asg_clear_assignments(node_, 1, 0, 0, 1, 1, 1), 0);
  EXPECT_EQ(hrw_asg_back_annotate(node_, 1, 1, 1), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("hrw_asg_clear_assignments()"), std::string::npos);
  EXPECT_NE(boxes[1].find("hrw_asg_back_annotate()"), std::string::npos);
  EXPECT_NE(hrw_asg_get_next_probe(nullptr, node_, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0), nullptr);
}

}  // namespace
