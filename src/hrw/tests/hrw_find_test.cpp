// Find Object: the name typed is searched from the editor's level, from the
// root or as a probe, and the shell is asked to show what it names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_proj_find.h"
#include "hrw/hrw_project.h"
#include "mw/mw_dlg.h"
#include "mw/mw_win.h"
#include "mw/mw_winconst.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

// Runs object searches on a small stub hierarchy and records what the shell would be asked to
// display. The fixture puts its own shell procedure in place of the registered one, and each
// locate request that reaches it is added to located. The tests cover three stages: turning the
// typed name into a path, finding that path and reporting its position, and the dialog that passes
// the name on. A search that finds nothing shows up as an unchanged size of located.
std::vector<hrw_location> located;  // what the shell was asked to show

LRESULT shell(HWND, UINT message, WPARAM, LPARAM lparam) {
  // The record is copied, so a test can still read it after the search has returned.
  if (message == HRW_QLSM_LOCATE) located.push_back(*reinterpret_cast<const hrw_location*>(lparam));
  return 0;
}

// A text design top with the instance cnt:2 (u3) holding reg:4.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_test::write_file(dir_.file("top.tdf"), "x\n");
    top_ = hrw_stub_create_project(dir_.file("top.tdf").c_str());
    hrw_stub_set_project(top_);
    cnt_ = hrw_stub_create_child(top_, "|cnt:2");
    reg_ = hrw_stub_create_child(top_, "|cnt:2|reg:4");
    // With this name the instance can be reached as u3 as well as by its number 2.
    hrw_inode_of(cnt_)->instance_name = "u3";
    hrw_inode_of(reg_)->line = 12;
    // Kept so that TearDown can put back whichever procedure was registered before.
    previous_ = ge_get_supervisor_callback();
    ge_register_supervisor_callback(shell);
    located.clear();
  }
  void TearDown() override {
    ge_register_supervisor_callback(previous_);
    hrw_stub_free_node(top_);
  }
  // Fills in the hierarchy path from the node, giving the record an editor at that level would
  // pass.
  hrw_location record(hrw_hnode_id hid) {
    hrw_location r{};
    r.hierarchy_node = hid;
    hrw_hid_to_hpath(&r);
    return r;
  }
  qls_test::TempDir dir_;
  hrw_hnode_id top_ = nullptr, cnt_ = nullptr, reg_ = nullptr;
  ge_supervisor_proc previous_ = nullptr;
};

TEST_F(FindTest, TheTypedNameIsSearchedFromTheLevelTheRootOrAsAProbe) {
  ASSERT_EQ(hrw_asg_add_probe(top_, 1, 1, "|cnt:2|clk", "ck"), 1);
  // The path keeps the name as typed: u3 becomes |u3 and ck becomes |ck, not the path of the
  // instance or net behind it. Only reg:4, found below cnt:2, gets the level put in front.
  struct Case {
    hrw_hnode_id from;
    const char* typed;
    int result;
    const char* path;
  } cases[] = {
      {cnt_, "reg:4", 1, "|cnt:2|reg:4"},  // relative to the editor's level
      {top_, "u3", 1, "|u3"},              // at the root
      {cnt_, "|cnt:2", 1, "|cnt:2"},       // from the root
      {reg_, "ck", 1, "|ck"},              // a probe anywhere
      {cnt_, "", 0, ""},                   // nothing to find
  };
  for (const Case& c : cases) {
    hrw_location r = record(c.from);
    EXPECT_EQ(hdb_find_object_accept(&r, c.typed), c.result) << c.typed;
    EXPECT_STREQ(r.node_path, c.path) << c.typed;
  }
}

TEST_F(FindTest, AFoundObjectIsShownAndAMissingOneReported) {
  hrw_location given{};
  std::strcpy(given.node_path, "|cnt:u3|reg:4");
  given.line = 99;
  EXPECT_EQ(hrw_find_object(cnt_, &given, 0), 1);
  ASSERT_EQ(located.size(), 1u);
  // This is the level that contains reg:4; the path was given with u3 and comes back with the
  // number.
  EXPECT_STREQ(located[0].hierarchy_path, "|cnt:2");
  EXPECT_EQ(located[0].line, 12);  // the instance's own position wins

  std::strcpy(given.node_path, "|nothing:1|here");
  // The result is 1 for a missing object too, so only the size of located shows that nothing was
  // displayed.
  EXPECT_EQ(hrw_find_object(cnt_, &given, 0), 1);
  EXPECT_EQ(located.size(), 1u);  // S-95-8 instead

  given.node_path[0] = '\0';
  EXPECT_EQ(hrw_find_object(cnt_, &given, 0), 1);
  EXPECT_EQ(located.size(), 1u);
  // Without a node to start from the call itself fails.
  EXPECT_EQ(hrw_find_object(nullptr, &given, 0), 0);
}

TEST_F(FindTest, TheDialogShowsWhereTheSearchStartsAndTakesTheName) {
  // Its address serves as an instance handle that no other module has.
  static int tag;
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(&tag);
  hdb_register_find_object_dialog(instance);
  struct Case {
    int command;
    const char* typed;
    const char* path;
  } cases[] = {{IDOK, "reg:4", "|cnt:2|reg:4"}, {IDCANCEL, "reg:4", ""}, {IDOK, "", ""}};
  for (const Case& c : cases) {
    hrw_location r = record(cnt_);
    // A name already in the record is offered in the edit field; Cancel has to clear it, not leave
    // it.
    std::strcpy(r.node_path, "proposed");
    HWND dialog = CreateDialogParam(instance, "FindObject", nullptr, hdb_find_object_dlg_proc,
                                    reinterpret_cast<LPARAM>(&r));
    ASSERT_NE(dialog, nullptr);
    char text[64] = "";
    GetDlgItemText(dialog, HDB_FIND_WHERE, text, sizeof text);
    EXPECT_STREQ(text, "|cnt:2");
    GetDlgItemText(dialog, HDB_FIND_NAME, text, sizeof text);
    EXPECT_STREQ(text, "proposed");
    SetDlgItemText(dialog, HDB_FIND_NAME, c.typed);
    // SendMessage returns only after the dialog procedure has run, so the record can be checked at
    // once.
    SendMessage(dialog, WM_COMMAND, c.command, 0);
    EXPECT_STREQ(r.node_path, c.path) << c.typed;
    // Destroyed within the loop, while the record whose address the dialog was given still exists.
    DestroyWindow(dialog);
  }
}

}  // namespace
