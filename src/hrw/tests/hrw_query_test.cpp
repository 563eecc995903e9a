// Name checks, node labels and viewable children.

#include <gtest/gtest.h>

#include <string>

#include "hrw/hrw_query.h"
#include "support/qls_testutil.h"

namespace {

// The table pins each limit from both sides: a port name passes at 32 characters and fails at 33,
// a macro name passes at 255 and fails at 256. The empty name, a space, a dot, brackets and
// non-ASCII bytes fail both checks.
TEST(HrwNames, PortAndMacroNames) {
  struct Case {
    std::string name;
    int port;
    int macro;
  } cases[] = {
      {std::string(32, 'p'), 1, 1}, {std::string(33, 'p'), 0, 1}, {std::string(255, 'm'), 0, 1},
      {std::string(256, 'm'), 0, 0}, {"", 0, 0},  {"a b", 0, 0}, {"a.b", 0, 0}, {"a[1]", 0, 0},
      {"\xc3\xa9t\xc3\xa9", 0, 0},  {"a~b/c-d_e", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hrw_is_valid_port_name(c.name.c_str()), c.port);
    EXPECT_EQ(hrw_is_valid_macro_func_name(c.name.c_str()), c.macro);
  }
  // Null stands outside the table because a std::string cannot be built from it.
  EXPECT_EQ(hrw_is_valid_port_name(nullptr), 0);
}

TEST(HrwNodes, LabelsAndViewableChildren) {
  qls_test::TempDir dir;
  hdb_project* p = hdb_project_create(dir.file("top").c_str());
  p->user_root = hdb_inode_create(p, "top");
  p->compiler_root = hdb_inode_create(p, "top");
  hdb_inode* hidden = hdb_inode_create(p, "reg");
  hidden->node_number = 12;
  hdb_inode_add_child(p->user_root, hidden);
  hdb_inode* shown = hdb_inode_create(p, "reg");
  shown->instance_name = "u3";
  shown->edit_state = HDB_STATE_PRESENT;
  hdb_inode_add_child(p->user_root, shown);
  // A child is added at the front of the list, so the order is now gone, reg:u3, reg:12.
  hdb_inode_add_child(p->user_root, hdb_inode_create(p, "gone"));  // hidden, state 0

  // A child's label takes the instance name when there is one and the node number otherwise.
  struct Case {
    hdb_inode* node;
    const char* label;
  } cases[] = {{p->user_root, "top"}, {p->compiler_root, "top:0"}, {shown, "reg:u3"}, {hidden, "reg:12"}};
  for (const Case& c : cases) {
    char buf[64] = "";
    hrw_b_inod_get_inode_text(c.node, buf, sizeof buf);
    EXPECT_STREQ(buf, c.label);
  }
  // The plain child walk sees hidden nodes; the display walk skips them.
  EXPECT_EQ(hrw_get_child_id(p->user_root->first_ieditor)->inode->macro_name, "gone");
  // The display walk passes over "gone" to reach shown, and finds nothing after it because hidden
  // was never given an edit state.
  EXPECT_EQ(hrw_b_inod_get_dsp_child_id(p->user_root), shown);
  EXPECT_EQ(hrw_b_inod_get_dsp_sibling_id(shown), nullptr);
  EXPECT_EQ(hrw_b_inod_get_zoom_level(hidden), 2);
  EXPECT_EQ(hrw_get_parent_id(shown->first_ieditor), p->user_root->first_ieditor);
  hdb_project_free(p);
}

}  // namespace
