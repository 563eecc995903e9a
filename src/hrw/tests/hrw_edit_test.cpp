// Schematic edits as the graphic editor reports them: add, delete, undo, the
// next edit, closing without saving, saving, and a schematic placing itself.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_load.h"
#include "support/qls_testutil.h"

namespace {

// Drives the edit calls on a schematic opened from disk and checks the edit state of the instances
// below it, then what saving under the same or another name leaves behind. The fixture makes
// top.gdf the current project and opens it as hid; symbol() describes an instance placed on that
// schematic, and child() reads the first one back. An instance goes through added, deleted and
// present as edits, undos and saves follow each other, so the order of calls within a test is part
// of what it checks.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_test::write_file(dir.file("top.gdf"), "x\n");
    qls_test::write_file(dir.file("sub.tdf"), "x\n");
    ASSERT_EQ(hrw_project_change(dir.file("top.gdf").c_str()), 1);
    // The project must be current first; the hid returned here is the open schematic that the
    // edits and saves below work on.
    hid = hrw_load_hierarchy(nullptr, dir.file("top.gdf").c_str());
    ASSERT_NE(hid, nullptr);
  }
  void TearDown() override {
    while (hdb_first_project() != nullptr) hdb_project_free(hdb_first_project());
  }
  hrw_location symbol(const char* macro, int number) {
    hrw_location loc{};
    std::strcpy(loc.reserved, macro);
    loc.net = number;
    loc.hierarchy_node = hid;
    return loc;
  }
  // Looked up afresh on each call, because edits and unloading can free the instance. With several
  // instances this is the one added last.
  hdb_inode* child() { return hid->inode->first_child; }
  qls_test::TempDir dir;
  hdb_hid hid = nullptr;
};

TEST_F(EditTest, AddUndoAndTheNextEdit) {
  hrw_begin_edit(hid);
  hrw_location sub = symbol("sub", 4);
  EXPECT_EQ(hrw_add_sub_design(&sub), 1);
  hrw_end_edit(hid);
  ASSERT_NE(child(), nullptr);
  EXPECT_EQ(child()->edit_state, HDB_STATE_ADDED);
  hrw_undo(hid);
  EXPECT_EQ(child()->edit_state, HDB_STATE_DELETED);
  // A second undo takes back the first, so the state returns to added instead of going further
  // back.
  hrw_undo(hid);
  EXPECT_EQ(child()->edit_state, HDB_STATE_ADDED);
  hrw_begin_edit(hid);  // the added instance stays, as present
  EXPECT_EQ(child()->edit_state, HDB_STATE_PRESENT);
  hrw_delete_sub_design(&sub);
  EXPECT_EQ(child()->edit_state, HDB_STATE_DELETED);
  // The next edit frees a deleted instance, but not below the open schematic...
  hrw_begin_edit(hid);
  ASSERT_NE(child(), nullptr);
  // The instance is still linked below the schematic, with its state cleared to 0.
  EXPECT_EQ(child()->edit_state, 0);
  // ...and closing the schematic unsaved frees it.
  hdb_inode* top = hid->inode;
  hrw_unload_hierarchy(hid, nullptr);
  EXPECT_EQ(top->first_child, nullptr);
}

TEST_F(EditTest, SavedInstancesComeBackWhenClosedUnsaved) {
  hrw_location sub = symbol("sub", 4);
  hrw_add_sub_design(&sub);
  hrw_save_hierarchy(hid, dir.file("top.gdf").c_str());
  // The saved mark is what separates this instance from the one in the test above: closing unsaved
  // restores it to present, where the unsaved one was freed.
  EXPECT_EQ(child()->saved, 1);
  hrw_begin_edit(hid);
  hrw_delete_sub_design(&sub);
  hdb_inode* top = hid->inode;
  hrw_unload_hierarchy(hid, nullptr);
  ASSERT_NE(top->first_child, nullptr);
  EXPECT_EQ(top->first_child->edit_state, HDB_STATE_PRESENT);
}

TEST_F(EditTest, ASchematicCannotPlaceItself) {
  // The upper-case name still matches top.gdf, so the comparison with the schematic's own name
  // ignores case.
  hrw_location self = symbol("TOP", 1);
  // Cleared first so that the code checked below can only come from this refusal.
  hdb_clear_last_message();
  EXPECT_EQ(hrw_add_sub_design(&self), 0);
  EXPECT_EQ(hdb_last_message(), 0x535F000Au);
  EXPECT_EQ(child(), nullptr);
}

TEST_F(EditTest, SaveAsCopiesTheInstancesInOrder) {
  hrw_location a = symbol("sub", 1), b = symbol("sub", 2);
  hrw_add_sub_design(&a);
  hrw_add_sub_design(&b);
  hdb_hid fresh = hrw_save_hierarchy(hid, dir.file("copy.gdf").c_str());
  // Another file name yields another hid, so the copy is inspected through fresh and not through
  // hid.
  ASSERT_NE(fresh, hid);
  ASSERT_NE(fresh->inode->first_child, nullptr);
  // The list starts with the instance added last, so the copy has to hold 2 before 1.
  EXPECT_EQ(fresh->inode->first_child->node_number, 2);
  ASSERT_NE(fresh->inode->first_child->next_sibling, nullptr);
  EXPECT_EQ(fresh->inode->first_child->next_sibling->node_number, 1);
  EXPECT_EQ(fresh->inode->project->name, dir.file("copy"));
}

// The chips of the kind-1 assignments of the hid's project, in name order.
std::string chips_of(hdb_hid hid) {
  // The set gives a fixed order whatever the order of the records, and each name is followed by a
  // space: "copy1 fixed ".
  std::set<std::string> sorted;
  char chip[256] = "";
  hrw_hnode_id node = hrw_b_ied_get_inode_id(hid);
  for (const void* r = hrw_asg_get_next_chip_group(nullptr, node, 1, 0, nullptr, chip, sizeof chip); r != nullptr;
       r = hrw_asg_get_next_chip_group(r, node, 1, 0, nullptr, chip, sizeof chip))
    sorted.insert(chip);
  std::string names;
  for (const std::string& c : sorted) names += c + " ";
  return names;
}

TEST_F(EditTest, SaveAsOfTheTopTakesTheAssignmentsWithRenamedChips) {
  hrw_hnode_id node = hrw_b_ied_get_inode_id(hid);
  // top1 is derived from the project name top and becomes copy1; fixed has no such prefix and
  // keeps its name.
  ASSERT_EQ(hrw_asg_add_device_option(node, 1, 0, "top1", 56, "AUTO"), 1);
  ASSERT_EQ(hrw_asg_add_device_option(node, 1, 0, "fixed", 56, "AUTO"), 1);
  hdb_hid fresh = hrw_save_hierarchy(hid, dir.file("copy.gdf").c_str());
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh->inode->project, nullptr);
  EXPECT_EQ(fresh->inode->project->name, dir.file("copy"));
  EXPECT_EQ(chips_of(fresh), "copy1 fixed ");
  EXPECT_EQ(fresh->open, 1);
  // The new project's assignment file holds them at once, not only once the
  // project is written at its end.
  const std::string written = qls_test::read_file(dir.file("copy.acf"));
  EXPECT_NE(written.find("CHIP copy1"), std::string::npos) << written;
  EXPECT_NE(written.find("CHIP fixed"), std::string::npos) << written;
}

TEST_F(EditTest, SaveAsBesideAnAssignmentFileCopiesNothing) {
  // An empty file is enough: its mere presence keeps the assignments from being copied.
  qls_test::write_file(dir.file("other.acf"), "");
  ASSERT_EQ(hrw_asg_add_device_option(hrw_b_ied_get_inode_id(hid), 1, 0, "top1", 56, "AUTO"), 1);
  hdb_hid fresh = hrw_save_hierarchy(hid, dir.file("other.gdf").c_str());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(chips_of(fresh).find("top1"), std::string::npos);
  // The renamed form is looked for as well, since a copy would have turned top1 into other1.
  EXPECT_EQ(chips_of(fresh).find("other1"), std::string::npos);
}

TEST_F(EditTest, SaveAsIntoAMissingDirectoryFails) {
  EXPECT_EQ(hrw_save_hierarchy(hid, dir.file("gone/copy.gdf").c_str()), nullptr);
  // The failed save leaves the original schematic open.
  EXPECT_EQ(hid->open, 1);
}

}  // namespace
