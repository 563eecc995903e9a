// Moving through the hierarchy asks the shell to open files (top, down) or
// to show an instance in its parent's file (up); a second window on a file
// gets its own file record; a design's source type can change.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_nav.h"
#include "support/qls_testutil.h"

namespace {

// What the shell was asked, as the supervisor callback saw it.
struct Request {
  unsigned message;
  // Set only for load requests, as location is only for locate requests. Path and location are
  // copies, so they can be checked after the callback has returned.
  hdb_hid hid;
  std::string path;
  hrw_location location;
};
// The callback is a plain function without a context argument, so it records into this shared
// list. SetUp empties it, and tests clear it again between steps.
std::vector<Request> requests;

// The message decides what lparam points to, so it is cast only after the message is known. A
// message of another kind is recorded by its number alone and answered with 0.
LRESULT shell(HWND, UINT message, WPARAM, LPARAM lparam) {
  Request r{message, nullptr, "", {}};
  if (message == HRW_QLSM_LOAD_FILE) {
    const auto* record = reinterpret_cast<const hrw_file_msg*>(lparam);
    r.hid = record->hid;
    r.path = record->path;
    requests.push_back(r);
    return reinterpret_cast<LRESULT>(record->hid);  // the editor holds it now
  }
  if (message == HRW_QLSM_LOCATE) r.location = *reinterpret_cast<const hrw_location*>(lparam);
  requests.push_back(r);
  return 0;
}

}  // namespace

namespace {

// The editors' file types: only reports have an editor here.
void register_report_editor() {
  // Static, so that its address remains a valid, non-null handle after the function returns.
  static int editor;
  ffd_set_finfo_editor_instance(ge_get_file_type("rpt"), reinterpret_cast<HINSTANCE>(&editor));
}

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_report_editor();
    // Both design files have to be on disk before the hierarchy is loaded and the sub design
    // added, since the nodes get their file records from them.
    qls_test::write_file(dir.file("top.gdf"), "x\n");
    qls_test::write_file(dir.file("sub.tdf"), "x\n");
    ASSERT_EQ(hrw_project_change(dir.file("top.gdf").c_str()), 1);
    top = hrw_load_hierarchy(nullptr, dir.file("top.gdf").c_str());
    ASSERT_NE(top, nullptr);
    hrw_location loc{};
    // The sub design's macro name travels in the reserved field, its number in net and its parent
    // in hierarchy_node.
    std::strcpy(loc.reserved, "sub");
    loc.net = 4;
    loc.hierarchy_node = top;
    ASSERT_EQ(hrw_add_sub_design(&loc), 1);
    child = top->inode->first_child;
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->first_ieditor, nullptr);
    // Set on the node itself, so that the test for moving up can recognise the position in the
    // locate request.
    child->line = 12;
    child->column = 7;
    previous = ge_get_supervisor_callback();
    // Installed after loading, so the list holds just what the navigation calls ask for; the
    // former callback is kept for TearDown to put back.
    ge_register_supervisor_callback(shell);
    requests.clear();
  }
  void TearDown() override {
    ge_register_supervisor_callback(previous);
    while (hdb_first_project() != nullptr) hdb_project_free(hdb_first_project());
  }
  qls_test::TempDir dir;
  hdb_hid top = nullptr;
  hdb_inode* child = nullptr;
  ge_supervisor_proc previous = nullptr;
};

TEST_F(NavTest, TopAndDownOpenTheNodesFirstFile) {
  EXPECT_EQ(hrw_down(top, "sub", 4, nullptr, 0, 0), child->first_ieditor);
  // Starting from the child still leads to the root's record; hrw_cmd_project_top gets there
  // without being given an id.
  EXPECT_EQ(hrw_top(child->first_ieditor), top->inode->first_ieditor);
  EXPECT_EQ(hrw_cmd_project_top(), top->inode->first_ieditor);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].path, dir.file("sub.tdf"));
  EXPECT_EQ(requests[1].path, dir.file("top.gdf"));
  EXPECT_EQ(requests[2].hid, top->inode->first_ieditor);
}

TEST_F(NavTest, DownFallsBackToNameOrNumber) {
  struct Case {
    const char* macro;
    int number;
    const char* instance;
    const char* childs_instance;
    bool found;
  } cases[] = {{"sub", 4, "", "", true},      {"SUB", 99, "", "", true},  {"other", 4, "", "", true},
               {"other", 99, "", "", false},  {"other", 99, "U7", "u7", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.macro) + " " + std::to_string(c.number));
    requests.clear();
    child->instance_name = c.childs_instance;
    // When nothing matches, the result is null and the shell is not asked at all.
    EXPECT_EQ(hrw_down(top, c.macro, c.number, c.instance, 0, 0), c.found ? child->first_ieditor : nullptr);
    EXPECT_EQ(requests.size(), c.found ? 1u : 0u);
  }
}

TEST_F(NavTest, UpShowsTheInstanceInItsParent) {
  hdb_hid sub = child->first_ieditor;
  // The return value is the id passed in, not the parent's. The parent's record travels in the
  // request, together with the child's number, name and position.
  EXPECT_EQ(hrw_up(sub), sub);
  ASSERT_EQ(requests.size(), 1u);
  const Request& r = requests[0];
  EXPECT_EQ(r.message, HRW_QLSM_LOCATE);
  EXPECT_EQ(r.location.hierarchy_node, top->inode->first_ieditor);
  EXPECT_EQ(r.location.kind, 2);  // a schematic
  EXPECT_EQ(r.location.net, 4);
  EXPECT_STREQ(r.location.node_name, "sub");
  EXPECT_EQ(r.location.line, 12);
  EXPECT_EQ(r.location.column, 7);
  // Nothing above the top.
  requests.clear();
  // At the top the same id comes back as well, so only the empty request list shows that nothing
  // was done.
  EXPECT_EQ(hrw_up(top), top);
  EXPECT_TRUE(requests.empty());
}

TEST_F(NavTest, SecondWindowGetsItsOwnClosedRecord) {
  const int open_before = top->inode->files_open;
  // The new record shares node and file with the first and raises the node's count of open files
  // by one. It is not linked into the node's list, so a walk from first_ieditor does not meet it.
  hdb_hid second = hrw_assign_ieditor_id(top, dir.file("top.gdf").c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, top);
  EXPECT_EQ(second->inode, top->inode);
  EXPECT_EQ(second->file, top->file);
  EXPECT_EQ(second->open, 0);
  EXPECT_EQ(top->inode->files_open, open_before + 1);
  for (hdb_ieditor* r = top->inode->first_ieditor; r != nullptr; r = r->next_of_inode) EXPECT_NE(r, second);
  // Cleared first, so that the message checked below must come from the call with the null id.
  hdb_clear_last_message();
  EXPECT_EQ(hrw_assign_ieditor_id(nullptr, dir.file("top.gdf").c_str()), nullptr);
  EXPECT_EQ(hdb_last_message(), 0x495F0004u);
}

TEST_F(NavTest, SourceTypeChangesOnlyToADesignType) {
  // The report type is refused even though an editor is registered for it, and the node keeps its
  // source file.
  EXPECT_EQ(hrw_exp_src_design_type_change(child, "rpt"), 0);
  EXPECT_EQ(child->first_ieditor->file->name, "sub.tdf");
  qls_test::write_file(dir.file("sub.gdf"), "x\n");
  EXPECT_EQ(hrw_exp_src_design_type_change(child, "gdf"), 1);
  EXPECT_EQ(child->first_ieditor->file->name, "sub.gdf");
}

TEST_F(NavTest, AncillaryFilesAreFoundAgainFromARoot) {
  // The reports are written after SetUp has loaded the tree, so no record for them exists until a
  // root looks again.
  qls_test::write_file(dir.file("top.rpt"), "report\n");
  qls_test::write_file(dir.file("sub.rpt"), "report\n");
  auto has_record = [](const hdb_inode* node, const std::string& name) {
    for (const hdb_ieditor* r = node->first_ieditor; r != nullptr; r = r->next_of_inode)
      if (r->file->name == name) return true;
    return false;
  };
  // Called on a child, it returns the id just as it does for a root but adds no records, not even
  // the child's own report.
  EXPECT_EQ(hrw_update_ancillary_files(child->first_ieditor), child->first_ieditor);
  EXPECT_FALSE(has_record(child, "sub.rpt")) << "only a root looks again";
  EXPECT_FALSE(has_record(top->inode, "top.rpt"));
  EXPECT_EQ(hrw_update_ancillary_files(top), top);
  EXPECT_TRUE(has_record(top->inode, "top.rpt"));
  hdb_clear_last_message();
  EXPECT_EQ(hrw_update_ancillary_files(nullptr), nullptr);
  EXPECT_EQ(hdb_last_message(), 0x495F0004u);
}

}  // namespace
