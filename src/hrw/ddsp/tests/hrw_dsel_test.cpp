// Hit-testing, the walk over displayed file records, area selection, the
// Change File Type condition, the names handed to the assignment dialogs and
// the floorplan, opening files and printing selected ones through the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "hrw/ddsp/tests/hrw_dfixture.h"
#include "hrw/hrw_nav.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

using hrw_dtest::pic_of;
using hrw_dtest::Tree;

// Supervisor messages the display sent, and what the shell answers.
struct Sent {
  UINT message;
  // A copy of the text, so a test can still compare it after the display's call has returned and
  // its message record is gone.
  std::string path;
};
std::vector<Sent> sent;
bool shell_loads = true;
std::vector<std::string> boxes;
int box_answer = IDOK;

// Logs the load request and messages 1041 and 1083. Any other message gets 0 and leaves no trace,
// so the tests can count entries in sent exactly.
LRESULT shell(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != HRW_QLSM_LOAD_FILE && message != 1041 && message != 1083) return 0;
  const auto* record = reinterpret_cast<const hrw_file_msg*>(lparam);
  sent.push_back({message, record->path});
  // The record's own handle serves as the nonzero answer, and 0 means the shell did not take the
  // file.
  return shell_loads ? reinterpret_cast<LRESULT>(record->hid) : 0;
}

// Stands in for the message box, so no test waits for a user. The return value is the button taken
// as pressed.
int box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.emplace_back(text);
  return box_answer;
}

// top (top.gdf, top.rpt) with children a:1 (a.tdf, a.sym) and b:2 (b.tdf),
// and c:3 (c.tdf) below b.
class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hrw_d_map_init();
    hrw_register_string_table();
    sent.clear();
    boxes.clear();
    shell_loads = true;
    box_answer = IDOK;
    hrw_dtest::dialogs = {};
    old_shell_ = ge_get_supervisor_callback();
    ge_register_supervisor_callback(shell);
    old_box_ = MwSetMessageBoxHook(box);
    t_ = std::make_unique<Tree>(dir_.path());
    top_gdf_ = t_->file(t_->root(), "top.gdf");
    top_rpt_ = t_->file(t_->root(), "top.rpt");
    a_ = t_->add(t_->root(), "a", 1);
    b_ = t_->add(t_->root(), "b", 2);
    c_ = t_->add(b_, "c", 3);
    a_tdf_ = t_->file(a_, "a.tdf");
    a_sym_ = t_->file(a_, "a.sym");
    b_tdf_ = t_->file(b_, "b.tdf");
    c_tdf_ = t_->file(c_, "c.tdf");
    id_ = hrw_dtest::bare_instance(HRW_HORIZONTAL, 0);
    hrw_d_pos_calculate(id_);
  }
  void TearDown() override {
    while (hrw_d_inst_get_dsp_id() != 0) hrw_d_inst_delete_inst(hrw_d_inst_get_dsp_id());
    t_.reset();
    MwSetMessageBoxHook(old_box_);
    ge_register_supervisor_callback(old_shell_);
  }
  // Hit-tests a logical point.
  std::pair<void*, int> hit(std::int32_t x, std::int32_t y) {
    // The hit test takes no point as an argument but reads it from the instance, so the pointer
    // position has to be stored first.
    hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id_);
    d->ptr_log_x = x;
    d->ptr_log_y = y;
    void* what = nullptr;
    int kind = 0;
    hrw_d_find_object_at_point(id_, &what, &kind);
    return {what, kind};
  }
  // Reads the flags directly, so it also sees files below collapsed nodes. The result follows the
  // fixed list here, not the order of selection, and expected vectors must be written in that
  // order.
  std::vector<hdb_hid> selected() {
    std::vector<hdb_hid> out;
    for (hdb_hid r : {top_gdf_, top_rpt_, a_tdf_, a_sym_, b_tdf_, c_tdf_})
      if (r->selected) out.push_back(r);
    return out;
  }

  // Declared before t_, so the directory outlives the tree built in it.
  qls_test::TempDir dir_;
  ge_supervisor_proc old_shell_ = nullptr;
  MwMessageBoxHook old_box_ = nullptr;
  std::unique_ptr<Tree> t_;
  hdb_inode *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  hdb_hid top_gdf_ = nullptr, top_rpt_ = nullptr, a_tdf_ = nullptr, a_sym_ = nullptr, b_tdf_ = nullptr,
          c_tdf_ = nullptr;
  std::uint16_t id_ = 0;
};

TEST_F(SelectionTest, HitTestingFindsNamesButtonsPicturesAndExtensionsEdgesIncluded) {
  const hrw_log_rect name = hrw_dtest::name_of(a_);
  const hrw_log_rect pic = pic_of(a_tdf_);
  const hrw_log_rect button = hrw_dtest::button_of(b_);
  EXPECT_EQ(hit(name.left, name.top), std::make_pair(static_cast<void*>(a_), HRW_HIT_NAME));
  EXPECT_EQ(hit(name.right, name.bottom), std::make_pair(static_cast<void*>(a_), HRW_HIT_NAME));
  EXPECT_EQ(hit(button.left, button.bottom), std::make_pair(static_cast<void*>(b_), HRW_HIT_BUTTON));
  // Offset 13 from the top still counts as the picture, while 14 and the bottom edge count as the
  // extension.
  EXPECT_EQ(hit(pic.left, pic.top + 13), std::make_pair(static_cast<void*>(a_tdf_), HRW_HIT_PICTURE));
  EXPECT_EQ(hit(pic.right, pic.top + 14), std::make_pair(static_cast<void*>(a_tdf_), HRW_HIT_EXTENSION));
  EXPECT_EQ(hit(pic.left, pic.bottom), std::make_pair(static_cast<void*>(a_tdf_), HRW_HIT_EXTENSION));
  EXPECT_EQ(hit(name.left - 1, name.top).second, 0);
  const hrw_log_rect c_name = hrw_dtest::name_of(c_);
  // Hit once while b is open, so the miss at the same point afterwards can only come from the
  // collapsed flag.
  EXPECT_EQ(hit(c_name.left, c_name.top).second, HRW_HIT_NAME);
  hrw_b_inod_set_collapsed_flag(b_, 1);
  EXPECT_EQ(hit(c_name.left, c_name.top).second, 0) << "nothing below a collapsed node is hit";
}

TEST_F(SelectionTest, TheWalkSkipsCollapsedBranchesAndAreasSelectWholePictures) {
  // One file below b and one outside it: a.sym losing its flag shows that the walk did run.
  c_tdf_->selected = 1;
  a_sym_->selected = 1;
  hrw_b_inod_set_collapsed_flag(b_, 1);
  hrw_c_sel_deselect(id_);
  EXPECT_EQ(selected(), std::vector<hdb_hid>{c_tdf_}) << "deselect-all does not reach below a collapsed node";
  EXPECT_EQ(hrw_c_sel_select_status(id_), 0);
  hrw_b_inod_set_collapsed_flag(b_, 0);
  // The flag on c.tdf was kept all along, and opening b is enough for the walk to find it again.
  EXPECT_EQ(hrw_c_sel_edit_id(id_), c_tdf_);
  c_tdf_->selected = 0;

  // The area from the top of a's pictures down to b's row: a's and b's
  // pictures lie wholly inside, the root's do not.
  const hrw_log_rect a_pic = pic_of(a_tdf_);
  const hrw_log_rect b_pic = pic_of(b_tdf_);
  hrw_c_area_define_start(id_, POINT{a_pic.left, a_pic.top}, 0);
  // The area starts exactly on a's top left corner and ends on b's bottom edge, so pictures
  // touching the border count as inside.
  hrw_d_area_define_cont(id_, POINT{a_pic.left, a_pic.top}, POINT{b_pic.right + 30, b_pic.bottom});
  hrw_c_area_select(id_);
  EXPECT_EQ(selected(), (std::vector<hdb_hid>{a_tdf_, b_tdf_})) << "a's symbol is not placed horizontally";
  EXPECT_EQ(hrw_d_area_is_defined(id_), 0) << "the area is cleared after it selected";
  // An area one unit short of a picture leaves it out.
  hrw_c_sel_deselect(id_);
  // The other three sides match the picture exactly, so the left edge alone decides.
  hrw_c_area_define_start(id_, POINT{a_pic.left + 1, a_pic.top}, 0);
  hrw_d_area_define_cont(id_, POINT{a_pic.left + 1, a_pic.top}, POINT{a_pic.right, a_pic.bottom});
  hrw_c_area_select(id_);
  EXPECT_TRUE(selected().empty());

  // Ctrl at the start of a new drag over an old area selects its files.
  hrw_c_area_define_start(id_, POINT{a_pic.left, a_pic.top}, 0);
  hrw_d_area_define_cont(id_, POINT{a_pic.left, a_pic.top}, POINT{a_pic.right, a_pic.bottom});
  // No select call follows: starting the new drag with Ctrl is itself what selects a.tdf.
  hrw_c_area_define_start(id_, POINT{0, 0}, MK_CONTROL);
  EXPECT_EQ(selected(), std::vector<hdb_hid>{a_tdf_});
}

TEST_F(SelectionTest, ChangeFileTypeNeedsExactlyOneSelectedSourceRecord) {
  a_tdf_->selected = 1;
  EXPECT_EQ(hrw_c_sel_only_one(id_), 1);
  a_sym_->selected = 1;
  EXPECT_EQ(hrw_c_sel_only_one(id_), 0) << "a second record of the same node";
  // Now a.sym is the only one selected, so the count is right and only the kind of record fails.
  a_tdf_->selected = 0;
  EXPECT_EQ(hrw_c_sel_only_one(id_), 0) << "the one selected record is not a source record";
  EXPECT_EQ(hrw_c_sel_source_selected(id_), 0);
}

TEST_F(SelectionTest, NamesForTheFloorplanAreTheSelectedSourcesInstancePaths) {
  // Nothing selected: the locate asks without names.
  hrw_d_edit_fled_locate(id_, 0);
  a_tdf_->selected = 1;
  top_gdf_->selected = 1;
  hrw_d_edit_fled_locate(id_, 1);
  ASSERT_EQ(hrw_dtest::dialogs.located.size(), 2u);
  EXPECT_EQ(hrw_dtest::dialogs.located[0], "mode 0:");
  // The root comes first although a was flagged first. Its instance path is empty, which leaves
  // "|*", while a gives "|a:1|*".
  EXPECT_EQ(hrw_dtest::dialogs.located[1], "mode 1: |* |a:1|*");

}

TEST_F(SelectionTest, OpeningAndPrintingGoThroughTheShellWithTheRecordsOwnExtension) {
  a_sym_->selected = 1;
  b_tdf_->selected = 1;
  hrw_c_sel_open_editor_cmd(id_);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].message, HRW_QLSM_LOAD_FILE);
  EXPECT_EQ(sent[0].path, dir_.path() + "/a.sym");
  EXPECT_EQ(sent[1].path, dir_.path() + "/b.tdf");

  // Closing reaches only selected records that are open.
  sent.clear();
  b_tdf_->open = 1;
  hrw_c_sel_close_editor_cmd(id_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, 1041u);

  // Printing asks first; Cancel prints nothing.
  sent.clear();
  box_answer = IDCANCEL;
  hrw_d_edit_traverse_tree(id_, HRW_EDIT_PRINT_SELECTED, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  // The question names the number of files, here a.sym and b.tdf.
  EXPECT_NE(boxes[0].find("2"), std::string::npos) << boxes[0];
  EXPECT_TRUE(sent.empty());
  box_answer = IDOK;
  // Cancel left the selection alone, so the same two files are now sent, one message each.
  hrw_d_edit_traverse_tree(id_, HRW_EDIT_PRINT_SELECTED, nullptr);
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
