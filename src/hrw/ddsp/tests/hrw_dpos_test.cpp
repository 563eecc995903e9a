// The Hierarchy Display's tree layout as tables of rectangles: horizontal,
// compacted and vertical trees of small fixtures, collapsed nodes and the
// root's ancillary files.
#include <gtest/gtest.h>

#include "hrw/ddsp/tests/hrw_dfixture.h"
#include "support/qls_testutil.h"

namespace {

using hrw_dtest::button_of;
using hrw_dtest::name_of;
using hrw_dtest::pic_of;
using hrw_dtest::text;
using hrw_dtest::Tree;

// Node and file rectangles are read back from the tree, not from a display instance, so a later
// lay_out of the same tree overwrites them. Check or copy them before laying out again.
class LayoutTest : public ::testing::Test {
 protected:
  // A test's Tree is a local, so its project is already released when this runs. The loop asks for
  // the current id afresh each time because one test may call lay_out several times and each call
  // creates another instance; it ends at id 0.
  void TearDown() override {
    while (hrw_d_inst_get_dsp_id() != 0) hrw_d_inst_delete_inst(hrw_d_inst_get_dsp_id());
  }
  // Lays the tree out; the tree's width and height.
  std::pair<std::uint32_t, std::uint32_t> lay_out(int orientation, int compact = 0) {
    const std::uint16_t id = hrw_dtest::bare_instance(orientation, compact);
    hrw_d_pos_calculate(id);
    const hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
    return {d->tree_width, d->tree_height};
  }
  qls_test::TempDir dir_;
};

// The expected numbers follow from a few sizes: 9 units per character of a name, names and buttons
// 12 high, pictures 21 by 24, a gap of 3 after a name or picture, and rows 29 high whose contents
// start 5 down.
TEST_F(LayoutTest, HorizontalRootAloneAndWithTwoLeaves) {
  Tree t(dir_.path());
  const hdb_hid root_file = t.file(t.root(), "top.gdf");
  // A root with no children: its name, its picture after it, no button.
  auto [w0, h0] = lay_out(HRW_HORIZONTAL);
  EXPECT_EQ(text(name_of(t.root())), "5-32,5-17");
  EXPECT_EQ(text(pic_of(root_file)), "35-56,5-29");
  // A rectangle of all zeros is how a node without a button shows up.
  EXPECT_EQ(text(button_of(t.root())), "0-0,0-0");
  EXPECT_EQ(h0, 29u);
  // The picture's right edge 56 plus the gap of 3.
  EXPECT_EQ(w0, 59u);

  // The root gains children after a first layout, so the checks below also show that its name and
  // picture stay put while a button appears.
  hdb_inode* a = t.add(t.root(), "a", 1);
  hdb_inode* b = t.add(t.root(), "b", 2);
  const hdb_hid a_file = t.file(a, "a.tdf");
  t.file(b, "b.tdf");
  auto [w, h] = lay_out(HRW_HORIZONTAL);
  EXPECT_EQ(text(name_of(t.root())), "5-32,5-17");
  EXPECT_EQ(text(pic_of(root_file)), "35-56,5-29");
  EXPECT_EQ(text(button_of(t.root())), "82-94,5-17");
  EXPECT_EQ(text(name_of(a)), "120-147,5-17");   // "a:1", on the root's row
  EXPECT_EQ(text(pic_of(a_file)), "150-171,5-29");
  EXPECT_EQ(text(name_of(b)), "120-147,34-46");  // the next row
  EXPECT_EQ(text(button_of(a)), "0-0,0-0");
  EXPECT_EQ(h, 58u);
  EXPECT_EQ(w, 174u);
}

TEST_F(LayoutTest, ACollapsedNodeKeepsItsButtonAndHidesItsChildren) {
  Tree t(dir_.path());
  hdb_inode* mid = t.add(t.root(), "mid", 1);
  hdb_inode* leaf = t.add(mid, "leaf", 7);
  t.file(t.root(), "top.gdf");
  t.file(mid, "mid.gdf");
  lay_out(HRW_HORIZONTAL);
  // Copied before the collapse, since the second layout could otherwise change the only record of
  // it.
  const hrw_log_rect leaf_before = name_of(leaf);
  hrw_b_inod_set_collapsed_flag(mid, 1);
  auto [w, h] = lay_out(HRW_HORIZONTAL);
  const hrw_log_rect button = button_of(mid);
  EXPECT_NE(button.left, 0);
  EXPECT_EQ(w, static_cast<std::uint32_t>(button.right + 3)) << "the width ends after the collapsed node's button";
  // One row: the root and mid share it, and mid's hidden child adds nothing.
  EXPECT_EQ(h, 29u);
  EXPECT_EQ(text(name_of(leaf)), text(leaf_before)) << "an undisplayed node keeps its last rectangles";
}

// The root, the first child and its first kid share row 0 and the other kids take rows 1 and 2,
// which leaves the children's column free beside those two rows.
TEST_F(LayoutTest, CompactionMovesLeavesBesideAnElderSiblingsChildren) {
  Tree t(dir_.path());
  hdb_inode* first = t.add(t.root(), "big", 1);
  for (int i = 1; i <= 3; ++i) t.add(first, "kid", i);
  hdb_inode* leaves[3];
  for (int i = 0; i < 3; ++i) leaves[i] = t.add(t.root(), "leaf", i + 1);

  auto [w, h] = lay_out(HRW_HORIZONTAL, 0);
  EXPECT_EQ(name_of(leaves[0]).top, 3 * 29 + 5) << "without compaction each leaf takes a new row";
  // Three rows of kids plus three of leaves; compaction saves two of them.
  EXPECT_EQ(h, 6u * 29);

  std::tie(w, h) = lay_out(HRW_HORIZONTAL, 1);
  // Two of the three leaves go to the two rows below the first child; the
  // third starts a new row.
  EXPECT_EQ(name_of(leaves[0]).top, 1 * 29 + 5);
  EXPECT_EQ(name_of(leaves[1]).top, 2 * 29 + 5);
  EXPECT_EQ(name_of(leaves[2]).top, 3 * 29 + 5);
  EXPECT_EQ(name_of(leaves[0]).left, name_of(first).left) << "in the children's column";
  EXPECT_EQ(h, 4u * 29);
}

TEST_F(LayoutTest, VerticalCentresParentsOverTheirChildren) {
  Tree t(dir_.path());
  // Two leaves: "abcdefghi:1" is 99 wide.
  hdb_inode* a = t.add(t.root(), "abcdefghi", 1);
  hdb_inode* b = t.add(t.root(), "b", 2);
  auto [w, h] = lay_out(HRW_VERTICAL);
  EXPECT_EQ(name_of(a).left, 5);
  EXPECT_EQ(name_of(b).left, 115) << "after a's name, 3 and 8 units apart";
  EXPECT_EQ(name_of(a).top, 5 + 78);
  const hrw_log_rect root = name_of(t.root());
  // Half the distance between the first and last child's left edges: 5 + (115 - 5) / 2 = 60.
  EXPECT_EQ(root.left, name_of(a).left + (name_of(b).left - name_of(a).left) / 2);
  EXPECT_EQ(root.top, 5);
  const hrw_log_rect button = button_of(t.root());
  // The root's name spans 60-87, so the button starts at 60 + (27 + 1) / 2 = 74 and is 12 wide.
  EXPECT_EQ(text(button), "74-86,43-55");
  EXPECT_EQ(h, static_cast<std::uint32_t>(5 + 78 + 12));
  EXPECT_EQ(w, static_cast<std::uint32_t>(name_of(b).right + 3 + 8));
}

TEST_F(LayoutTest, VerticalButtonsLineUpOnlyAboveAChildWithAButton) {
  Tree t(dir_.path());
  hdb_inode* only = t.add(t.root(), "only", 1);
  lay_out(HRW_VERTICAL);
  const hrw_log_rect root = name_of(t.root());
  // The + 1 rounds an odd width up: 27 gives 14, not 13.
  const std::int32_t middle = root.left + (root.right - root.left + 1) / 2;
  EXPECT_EQ(button_of(t.root()).left, middle) << "a single leaf child leaves the root's button under its name";

  // This gives the child a button of its own, which is what changes the placement of the root's.
  t.add(only, "deeper", 1);
  lay_out(HRW_VERTICAL);
  EXPECT_EQ(button_of(t.root()).left, button_of(only).left) << "the line between the two buttons is straight";
  EXPECT_EQ(button_of(t.root()).right, button_of(only).right);
}

TEST_F(LayoutTest, TheRootsAncillaryFilesFillRowsLeftOfItsButton) {
  Tree t(dir_.path());
  t.file(t.root(), "top.gdf");
  const char* kinds[] = {"rpt", "scf", "snf", "pof", "jed"};
  hdb_hid ancillary[5];
  for (int i = 0; i < 5; ++i) ancillary[i] = t.file(t.root(), std::string("top.") + kinds[i]);
  t.add(t.root(), "a", 1);
  // top.gdf is on the root as well but is not counted, and the first ancillary record is the one
  // added right after it.
  EXPECT_EQ(hrw_d_pos_ancillary_total(t.root()), 5);
  EXPECT_EQ(hrw_d_pos_first_ancillary_id(t.root()), ancillary[0]);
  auto [w, h] = lay_out(HRW_HORIZONTAL);
  ASSERT_EQ(button_of(t.root()).left, 82);
  // (82 - 5) / 24 = 3 slots a row, from the name's left, 5 below its row.
  EXPECT_EQ(text(pic_of(ancillary[0])), "5-26,34-58");
  EXPECT_EQ(text(pic_of(ancillary[2])), "53-74,34-58");
  EXPECT_EQ(text(pic_of(ancillary[3])), "5-26,63-87");
  EXPECT_EQ(text(pic_of(ancillary[4])), "29-50,63-87");
  // Five files at three a row need two rows, each 29 high, below the start at 34.
  EXPECT_EQ(h, static_cast<std::uint32_t>(34 + 2 * 29));
  // The width is in the low 16 bits and the height in the high 16.
  EXPECT_EQ(hrw_d_pos_get_pic_bmap_size(), 21u | 24u << 16);

  // Vertically the ancillary files continue the root's row.
  lay_out(HRW_VERTICAL);
  const hrw_log_rect root = name_of(t.root());
  EXPECT_EQ(pic_of(ancillary[0]).top, root.top);
  EXPECT_GT(pic_of(ancillary[0]).left, root.right);
}

}  // namespace
