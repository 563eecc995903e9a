// Projects: changing the current project, writing and freeing projects and
// their assignments, and the ancillary files beside a design.

#include <gtest/gtest.h>

#include <string>

#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_hif.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "support/qls_testutil.h"

namespace {

// The editor modules of this program register the report and the
// simulator channel file, besides the design files.
void register_editors() {
  static int editor;
  for (const char* ext : {"gdf", "rpt", "scf"})
    ffd_set_finfo_editor_instance(ge_get_file_type(ext), reinterpret_cast<HINSTANCE>(&editor));
}

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override { register_editors(); }
  void TearDown() override {
    hrw_b_ied_set_active_ieditor_id(nullptr);
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  }
  std::string design(const std::string& name) {
    qls_test::write_file(dir_.file(name + ".tdf"), "x\n");
    return dir_.file(name + ".tdf");
  }
  static int project_count() {
    int n = 0;
    for (hdb_project* p = hdb_first_project(); p != nullptr; p = p->next) ++n;
    return n;
  }
  qls_test::TempDir dir_;
};

TEST_F(ProjectTest, ChangingTheProjectWritesAndFreesTheOnesNoLongerNeeded) {
  ASSERT_EQ(hrw_project_change(design("one").c_str()), 1);
  hdb_project* one = hdb_current_project();
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(hdb_active_project(), one);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("one.acf")));  // written at load
  ASSERT_EQ(hrw_asg_add_probe(hrw_get_project_hnode_id(), 1, 1, "|a", "pa"), 1);

  ASSERT_EQ(hrw_project_change(design("two").c_str()), 1);
  EXPECT_NE(hdb_current_project(), one);
  EXPECT_EQ(project_count(), 1);  // one was neither current, active nor open
  EXPECT_TRUE(qls_test::file_exists(dir_.file("one.hif")));
  EXPECT_NE(qls_test::read_file(dir_.file("one.acf")).find("pa"), std::string::npos);

  // A file record marked active keeps the active project where it is.
  hdb_project* two = hdb_current_project();
  hrw_b_ied_set_active_ieditor_id(two->user_root->first_ieditor);
  ASSERT_EQ(hrw_project_change(design("three").c_str()), 1);
  EXPECT_EQ(hdb_active_project(), two);
  EXPECT_EQ(project_count(), 2);

  EXPECT_EQ(hrw_project_change(dir_.file("missing/four.tdf").c_str()), 0);
  EXPECT_EQ(project_count(), 2);
}

TEST_F(ProjectTest, OnlyChangedAssignmentsAreWrittenAndReleasingWritesNothing) {
  ASSERT_EQ(hrw_project_change(design("top").c_str()), 1);
  const std::string written = qls_test::read_file(dir_.file("top.acf"));
  qls_test::write_file(dir_.file("top.acf"), written + "-- kept\n");
  hdb_project_free(hdb_current_project());  // nothing changed since the load
  EXPECT_EQ(qls_test::read_file(dir_.file("top.acf")), written + "-- kept\n");

  ASSERT_EQ(hrw_project_change(design("top").c_str()), 1);
  ASSERT_EQ(hrw_asg_add_probe(hrw_get_project_hnode_id(), 1, 1, "|b", "pb"), 1);
  hdb_project_release(hdb_current_project());
  EXPECT_EQ(qls_test::read_file(dir_.file("top.acf")).find("pb"), std::string::npos);

  ASSERT_EQ(hrw_project_change(design("top").c_str()), 1);
  ASSERT_EQ(hrw_asg_add_probe(hrw_get_project_hnode_id(), 1, 1, "|c", "pc"), 1);
  ASSERT_EQ(hdb_write_project_hif_file(hdb_current_project()), 1);  // the .acf goes with it
  EXPECT_NE(qls_test::read_file(dir_.file("top.acf")).find("pc"), std::string::npos);
}

TEST_F(ProjectTest, AncillaryFilesBesideTheSourceBecomeFilesOfTheTop) {
  qls_test::write_file(dir_.file("top.gdf"), "x\n");
  qls_test::write_file(dir_.file("top.rpt"), "report\n");
  ASSERT_EQ(hrw_project_change(dir_.file("top.gdf").c_str()), 1);
  const hdb_inode* root = hdb_current_project()->user_root;
  std::string files;
  for (const hdb_ieditor* r = root->first_ieditor; r != nullptr; r = r->next_of_inode) files += r->file->name + " ";
  EXPECT_EQ(files, "top.gdf top.rpt ");  // no channel file exists
  hdb_inode* lone = hdb_inode_create(hdb_current_project(), "lone");
  EXPECT_EQ(hdb_inode_find_ancillary_files(lone), 0);
  EXPECT_EQ(hdb_inode_find_ancillary_files(nullptr), 0);
}

}  // namespace
