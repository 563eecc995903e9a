// Instance nodes and file records: adding instances found in a design,
// finding children, copying and freeing subtrees, file records and CNF
// numbering.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hrw/hrw_macro.h"
#include "hrw/hrw_tree.h"
#include "support/qls_testutil.h"

namespace {

constexpr msg_id kAlreadyExists = 0x495F0003;

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_test::write_file(dir.file("top.gdf"), "x\n");
    qls_test::write_file(dir.file("sub.tdf"), "x\n");
    p = hdb_project_create(dir.file("top").c_str());
    p->user_root = hdb_inode_create(p, "top");
  }
  void TearDown() override { hdb_project_free(p); }
  hdb_inode* child(hdb_inode* parent, const char* macro, int number, const char* instance = "") {
    hdb_inode* n = hdb_inode_create(p, macro);
    n->node_number = number;
    n->instance_name = instance;
    n->edit_state = HDB_STATE_PRESENT;
    hdb_inode_add_child(parent, n);
    return n;
  }
  static std::string children(const hdb_inode* n) {
    std::string out;
    for (const hdb_inode* c = n->first_child; c != nullptr; c = c->next_sibling)
      out += c->macro_name + ":" + std::to_string(c->node_number) + " ";
    return out;
  }
  static hrw_location location(const char* macro, int number, const char* name = "") {
    hrw_location loc{};
    std::strcpy(loc.reserved, macro);
    loc.net = number;
    std::strcpy(loc.node_name, name);
    return loc;
  }
  qls_test::TempDir dir;
  hdb_project* p = nullptr;
};

TEST_F(TreeTest, CopyReversesEachLevelAndMergeMatchesCounterparts) {
  hdb_inode* a = child(p->user_root, "a", 1);
  child(p->user_root, "b", 2);
  child(p->user_root, "c", 3);
  child(a, "x", 4);
  child(a, "y", 5);
  EXPECT_EQ(children(p->user_root), "c:3 b:2 a:1 ");
  hdb_inode* target = hdb_inode_create(p, "top");
  hdb_inode_copy_subtree(p->user_root, target);
  EXPECT_EQ(children(target), "a:1 b:2 c:3 ");
  EXPECT_EQ(children(target->first_child), "x:4 y:5 ");
  // Merging into the copy adds only what has no counterpart.
  child(a, "z", 6);
  hdb_inode_merge_subtree(p->user_root, target);
  EXPECT_EQ(children(target), "a:1 b:2 c:3 ");
  EXPECT_EQ(children(target->first_child), "z:6 x:4 y:5 ");
  hdb_inode_free_tree(target);
}

TEST_F(TreeTest, AddingInstancesFoundInADesign) {
  hdb_set_active_project(p);
  const hrw_location loc = location("sub", 7, "u7");
  EXPECT_EQ(hdb_inode_add_sub_design(p->user_root, &loc, 0), 1);
  hdb_inode* sub = p->user_root->first_child;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->edit_state, HDB_STATE_ADDED);
  EXPECT_EQ(sub->instance_name, "u7");
  // A child deleted by an edit is revived, not made again.
  sub->edit_state = HDB_STATE_DELETED;
  EXPECT_EQ(hdb_inode_add_sub_design(p->user_root, &loc, 1), 1);
  EXPECT_EQ(p->user_root->first_child, sub);
  EXPECT_EQ(sub->next_sibling, nullptr);
  EXPECT_EQ(sub->edit_state, HDB_STATE_PRESENT);
  EXPECT_EQ(sub->saved, 1);
  // The compiler adding an instance twice is an internal error.
  p->compiler_root = hdb_inode_create(p, "top");
  p->compiler_root->in_compiler_tree = 1;
  hdb_clear_last_message();
  hdb_inode_add_sub_design(p->compiler_root, &loc, 1);
  EXPECT_EQ(hdb_last_message(), 0u);
  hdb_inode_add_sub_design(p->compiler_root, &loc, 1);
  EXPECT_EQ(hdb_last_message(), kAlreadyExists);
  hdb_set_active_project(nullptr);
  // A schematic instantiating its own macro is recursive; a text design is not tested.
  const hrw_location self = location("TOP", 1);
  EXPECT_EQ(hdb_inode_is_recursive(p->user_root, &self, HDB_FT_GDF), 1);
  EXPECT_EQ(hdb_inode_is_recursive(p->user_root, &self, 39), 0);
}

TEST_F(TreeTest, FindingChildren) {
  hdb_inode* named = child(p->user_root, "m", 0, "u1");
  hdb_inode* unnamed = child(p->user_root, "m", 0);
  unnamed->line = 4;
  unnamed->column = 2;
  hdb_inode* numbered = child(p->user_root, "m", 9);
  numbered->line = 8;  // an unnamed child matches a named search by position
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "M", 9, nullptr, 0, 0), numbered);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "m", 0, nullptr, 0, 0), nullptr);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "m", 0, "U1", 0, 0), named);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "m", 0, "other", 4, 2), unnamed);
}

// Children found by number stay found as the list changes: a number shared
// by several children gives the first of them in the list (the newest),
// and a child freed or never added is not found.
TEST_F(TreeTest, FindingChildrenByNumberFollowsTheListsChanges) {
  hdb_inode* first = child(p->user_root, "m", 5);
  hdb_inode* other_macro = child(p->user_root, "n", 5);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "m", 5, nullptr, 0, 0), first);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "n", 5, nullptr, 0, 0), other_macro);
  hdb_inode* newer = child(p->user_root, "m", 5);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "m", 5, nullptr, 0, 0), newer);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "m", 6, nullptr, 0, 0), nullptr);
  for (hdb_inode* gone : {newer, other_macro}) {
    gone->edit_state = 0;
    gone->saved = 0;
    hdb_inode_free_subtree(gone);
  }
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "m", 5, nullptr, 0, 0), first);
  EXPECT_EQ(hdb_inode_find_child(p->user_root, "n", 5, nullptr, 0, 0), nullptr);
  // A thousand instances of one design, each found under its own number.
  for (int k = 100; k < 1100; ++k) child(p->user_root, "cell", k);
  for (int k = 100; k < 1100; ++k) {
    hdb_inode* found = hdb_inode_find_child(p->user_root, "CELL", k, nullptr, 0, 0);
    ASSERT_NE(found, nullptr) << k;
    EXPECT_EQ(found->node_number, k);
  }
}

TEST_F(TreeTest, FreeingSubtreesKeepsWhatIsHeld) {
  // top.gdf is a schematic: its children stay while it is open.
  hdb_inode* a = child(p->user_root, "a", 1);
  hdb_inode* held = child(a, "h", 2);
  child(a, "f", 3);
  child(p->user_root, "b", 4);
  hdb_inode_increment_files_open(held);
  EXPECT_EQ(p->user_root->open_descendants, 1);
  EXPECT_EQ(hdb_inode_free_subtree(p->user_root), p->user_root);
  EXPECT_EQ(children(p->user_root), "a:1 ");
  EXPECT_EQ(children(a), "h:2 ");
  hdb_inode_decrement_files_open(held);
  EXPECT_EQ(p->user_root->open_descendants, 0);
  // An open schematic keeps its children even in state 0.
  hdb_inode_increment_files_open(p->user_root);
  a->edit_state = 0;
  EXPECT_EQ(hdb_inode_ok_to_free(a), 0);
  hdb_inode_decrement_files_open(p->user_root);
  EXPECT_EQ(hdb_inode_ok_to_free(a), 1);
}

TEST_F(TreeTest, FileRecordNames) {
  hdb_file* bare = hdb_file_create(p, "sub.tdf");
  EXPECT_EQ(bare->name, "sub.tdf");
  EXPECT_EQ(bare->full_path, dir.file("sub.tdf"));
  hdb_file* own = hdb_file_create(p, dir.file("x.tdf").c_str());
  EXPECT_EQ(own->name, "x.tdf");
  hdb_file* other = hdb_file_create(p, "/elsewhere/y.tdf");
  EXPECT_EQ(other->name, "/elsewhere/y.tdf");
  EXPECT_EQ(other->full_path, "/elsewhere/y.tdf");
  EXPECT_EQ(hdb_project_find_file(p, dir.file("sub.tdf").c_str()), bare);
}

TEST_F(TreeTest, CnfNumbering) {
  hdb_parm_inst* first = hdb_parm_inst_alloc(p);
  EXPECT_EQ(first->cnf_index, 0);
  hdb_parm_inst* all[33] = {first};
  for (int i = 1; i < 33; ++i) all[i] = hdb_parm_inst_alloc(p);
  EXPECT_EQ(all[32]->cnf_index, 32);
  hdb_cnf_free_index(p, 5);
  delete all[5];
  all[5] = hdb_parm_inst_alloc(p);
  EXPECT_EQ(all[5]->cnf_index, 5);
  EXPECT_EQ(hdb_cnf_index_to_parm_inst(p, 32), all[32]);
  for (hdb_parm_inst* i : all) hdb_parm_inst_free(i);

  hdb_project* q = hdb_project_create(dir.file("other").c_str());
  hdb_parm_inst* known = hdb_parm_inst_alloc_id(q, 70);
  EXPECT_EQ(q->cnf_tables->base, 64);
  hdb_parm_inst* next = hdb_parm_inst_alloc(q);
  EXPECT_EQ(next->cnf_index, 64);
  hdb_parm_inst_free(known);
  hdb_parm_inst_free(next);
  hdb_project_free(q);
}

}  // namespace
