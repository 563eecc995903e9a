// The Hierarchy Display's accessors, tree ids across loaded projects,
// activation, the overwrite check, sub-design trees copied during
// extraction, opening a node's file, the user-libraries command and the
// assignment layer's edit bracket.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_access.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_macro.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_query.h"
#include "hrw/hrw_subtree.h"
#include "support/qls_testutil.h"

namespace {

// The top byte 0x49 is the letter I, the next byte 0x5F is 95 and the low word is 4, which gives
// the I-95-4 form. The tests compare it with hdb_last_message() after a call that was given no
// node, record, path or output.
constexpr msg_id kNoNode = 0x495F0004u;       // I-95-4
constexpr msg_id kBadArgument = 0x495F0002u;  // I-95-2

// What the User Libraries dialog was asked and what it answers.
struct LibraryDialog {
  // Set by a test before it runs the command; the dialog function below returns it. The
  // user-libraries test uses 0 for unchanged libraries and 1 for changed ones.
  int answer = 0;
  int calls = 0;
  std::string title, pattern;
  int size = 0;
} library_dialog;

// Load-file requests the shell received.
std::vector<hrw_file_msg> loads;
// Kept apart from loads as owned strings, taken while the message is being handled, so a check
// made later does not depend on what the record's path refers to by then.
std::vector<std::string> load_paths;

// Takes the place of the supervisor callback. A load request carries a pointer to an hrw_file_msg
// in lparam, and the answer is the record's own hid, so a caller that hands the shell's answer on
// returns the hid it asked for. Any other message gets 0 and is not recorded.
LRESULT shell(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != HRW_QLSM_LOAD_FILE) return 0;
  const auto* record = reinterpret_cast<const hrw_file_msg*>(lparam);
  loads.push_back(*record);
  load_paths.emplace_back(record->path);
  return reinterpret_cast<LRESULT>(record->hid);
}

// Releases the head of the project list until the list is empty, so it relies on a release taking
// the project off the list. Pointers to projects, nodes and file records that a test still holds
// are dead afterwards.
void free_all_projects() {
  while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  // The active file record is a separate global that may point into a project just released, so it
  // is cleared for the next test.
  hrw_b_ied_set_active_ieditor_id(nullptr);
}

// A project in dir with a user root and a compiler root of macro design.
hdb_project* make_project(const std::string& name, const char* design) {
  // The name is a full path without extension, such as dir/top. The project is built in memory and
  // the design file need not exist. It joins the loaded projects, so free_all_projects releases
  // it.
  hdb_project* p = hdb_project_create(name.c_str());
  p->user_root = hdb_inode_create(p, design);
  p->compiler_root = hdb_inode_create(p, design);
  // The two roots are created alike, and this flag marks the second as belonging to the compiler
  // tree. Without it the two trees could be told apart only by the project's pointers.
  p->compiler_root->in_compiler_tree = 1;
  return p;
}

// Creates the child in the parent's project and sets its number before linking it, so the link
// step already sees the number. Once linked, the child goes with its project; tests do not free
// it.
hdb_inode* add_child(hdb_inode* parent, const char* macro, int number) {
  hdb_inode* child = hdb_inode_create(parent->project, macro);
  child->node_number = number;
  hdb_inode_add_child(parent, child);
  return child;
}

// Loaded projects, the active file record and the last message are process-wide. The fixture
// therefore empties the project list on both sides of a test, which also guards against leftovers
// from tests outside this fixture.
class AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    free_all_projects();
    // Several tests expect hdb_last_message() to be 0 after calls that succeed, so a message from
    // an earlier test must not remain.
    hdb_clear_last_message();
  }
  void TearDown() override { free_all_projects(); }
  qls_test::TempDir dir;
};

}  // namespace

// The dialog of the file-type module, as the test drives it.
int ffd_dlg_user_libraries(HWND, const char* title, const char* pattern, char* buffer, int size) {
  // As an ordinary definition this wins over the weak one in hrw_unbuilt_ffd.cpp when both are
  // linked. It has to sit outside the unnamed namespace, or it would be a different function with
  // internal linkage and the command would not reach it.
  ++library_dialog.calls;
  library_dialog.title = title;
  library_dialog.pattern = pattern;
  library_dialog.size = size;
  // The caller gets an empty string rather than whatever the buffer held. The guard keeps a null
  // buffer or a size of 0 from being written to.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return library_dialog.answer;
}

namespace {

// --- Display data ------------------------------------------------------------------------

TEST_F(AccessTest, NodeDisplayDataIsMadeOnFirstUseAndKeepsWhatIsStored) {
  hdb_project* p = make_project(dir.file("top"), "top");
  hdb_inode* node = add_child(p->user_root, "reg", 1);
  ASSERT_EQ(node->dinfo, nullptr);
  // Reading is enough to create the display record: dinfo is null one line earlier and set after
  // these two getters. The starting values are zoom level 2 and not collapsed.
  EXPECT_EQ(hrw_b_inod_get_zoom_level(node), 2);
  EXPECT_EQ(hrw_b_inod_get_collapsed_flag(node), 0);
  // The table below takes addresses inside dinfo, so the record has to exist before the table is
  // built.
  ASSERT_NE(node->dinfo, nullptr);

  using Setter = int (*)(hdb_inode*, const hrw_log_rect*);
  using Getter = int (*)(hdb_inode*, hrw_log_rect*);
  // Pairs a setter and getter with the raw array in the record, so the loop can check the stored
  // layout as well as the round trip.
  struct Case {
    const char* name;
    Setter set;
    Getter get;
    const std::int32_t* field;
  } cases[] = {
      {"text", hrw_b_inod_set_inode_text_rect, hrw_b_inod_get_inode_text_rect, node->dinfo->inode_text_rect},
      {"button", hrw_b_inod_set_claps_buttn_rect, hrw_b_inod_get_claps_buttn_rect,
       node->dinfo->claps_buttn_rect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with nines so that a getter which reported success without writing would leave a sum
    // of 36 instead of 0.
    hrw_log_rect fresh{9, 9, 9, 9};
    EXPECT_EQ(c.get(node, &fresh), 1);
    EXPECT_EQ(fresh.left + fresh.right + fresh.top + fresh.bottom, 0);
    // Four different values, one of them negative, so swapped edges or a lost sign would show. The
    // order is left, right, top, bottom, not the left, top, right, bottom of a Windows RECT.
    const hrw_log_rect r{10, 40, -5, 7};
    EXPECT_EQ(c.set(node, &r), 1);
    // Stored in the record's order: left, right, top, bottom.
    EXPECT_EQ(c.field[0], 10);
    EXPECT_EQ(c.field[1], 40);
    EXPECT_EQ(c.field[2], -5);
    EXPECT_EQ(c.field[3], 7);
    hrw_log_rect back{};
    EXPECT_EQ(c.get(node, &back), 1);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.right, 40);
    EXPECT_EQ(back.top, -5);
    EXPECT_EQ(back.bottom, 7);
  }
  // The two rectangles are separate fields.
  EXPECT_EQ(node->dinfo->inode_text_rect[0], 10);
  EXPECT_EQ(node->dinfo->claps_buttn_rect[1], 40);

  const POINT pt{-3, 12};
  EXPECT_EQ(hrw_b_inod_set_reference_pt(node, &pt), 1);
  POINT back{};
  EXPECT_EQ(hrw_b_inod_get_reference_pt(node, &back), 1);
  EXPECT_EQ(back.x, -3);
  EXPECT_EQ(back.y, 12);
  EXPECT_EQ(hrw_b_inod_set_collapsed_flag(node, 1), 1);
  EXPECT_EQ(hrw_b_inod_get_collapsed_flag(node), 1);
  EXPECT_EQ(hrw_b_inod_set_zoom_level(node, 5), 1);
  EXPECT_EQ(hrw_b_inod_get_zoom_level(node), 5);
  // Another node keeps its own record.
  EXPECT_EQ(hrw_b_inod_get_zoom_level(p->user_root), 2);
  EXPECT_EQ(hrw_b_inod_get_collapsed_flag(p->user_root), 0);
  // Creating the record on first use is normal operation and leaves no message behind.
  EXPECT_EQ(hdb_last_message(), 0u);
}

// Each row leaves out one thing an accessor needs, and the answer must be 0 with the same message
// whether the node, the file record or the output is missing.
TEST_F(AccessTest, DisplayAccessorsRefuseAMissingNodeOrOutput) {
  hdb_project* p = make_project(dir.file("top"), "top");
  hdb_inode* node = p->user_root;
  hrw_log_rect rect{1, 2, 3, 4};
  POINT pt{5, 6};
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. They all take the
    // same three arguments and replace the one under test with null.
    int (*call)(hdb_inode*, hrw_log_rect*, POINT*);
    bool node_given;
  } cases[] = {
      {"get text, no node",
       [](hdb_inode*, hrw_log_rect* r, POINT*) { return hrw_b_inod_get_inode_text_rect(nullptr, r); }, false},
      {"get button, no node",
       [](hdb_inode*, hrw_log_rect* r, POINT*) { return hrw_b_inod_get_claps_buttn_rect(nullptr, r); },
       false},
      {"get point, no node",
       [](hdb_inode*, hrw_log_rect*, POINT* q) { return hrw_b_inod_get_reference_pt(nullptr, q); }, false},
      {"get text, no rect",
       [](hdb_inode* n, hrw_log_rect*, POINT*) { return hrw_b_inod_get_inode_text_rect(n, nullptr); }, true},
      {"set button, no rect",
       [](hdb_inode* n, hrw_log_rect*, POINT*) { return hrw_b_inod_set_claps_buttn_rect(n, nullptr); }, true},
      {"get point, no point",
       [](hdb_inode* n, hrw_log_rect*, POINT*) { return hrw_b_inod_get_reference_pt(n, nullptr); }, true},
      {"set zoom, no node",
       [](hdb_inode*, hrw_log_rect*, POINT*) { return hrw_b_inod_set_zoom_level(nullptr, 3); }, false},
      {"get collapsed, no node",
       [](hdb_inode*, hrw_log_rect*, POINT*) { return hrw_b_inod_get_collapsed_flag(nullptr); }, false},
      {"set pic, no record",
       [](hdb_inode*, hrw_log_rect* r, POINT*) { return hrw_b_ied_set_ieditor_pic_rect(nullptr, r); }, false},
      {"get pic, no rect",
       [](hdb_inode* n, hrw_log_rect*, POINT*) {
         // The record here is real, since a new node comes with a first file record, so the
         // missing rectangle alone causes the refusal.
         return hrw_b_ied_get_ieditor_pic_rect(n->first_ieditor, nullptr);
       },
       true},
      {"get selected, no record",
       [](hdb_inode*, hrw_log_rect*, POINT*) { return hrw_b_ied_get_selected_flag(nullptr); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per row; otherwise the message of the row before would satisfy the check.
    hdb_clear_last_message();
    EXPECT_EQ(c.call(node, &rect, &pt), 0);
    EXPECT_EQ(hdb_last_message(), kNoNode);
  }
  // Outputs stay as they were.
  EXPECT_EQ(rect.left + rect.right + rect.top + rect.bottom, 10);
  EXPECT_EQ(pt.x, 5);
  EXPECT_EQ(pt.y, 6);
}

TEST_F(AccessTest, FileRecordSelectionAndPicture) {
  hdb_project* p = make_project(dir.file("top"), "top");
  hdb_hid hid = p->user_root->first_ieditor;
  ASSERT_NE(hid, nullptr);
  EXPECT_EQ(hrw_b_ied_get_selected_flag(hid), 0);
  EXPECT_EQ(hrw_b_ied_set_selected_flag(hid, 1), 1);
  EXPECT_EQ(hrw_b_ied_get_selected_flag(hid), 1);
  const hrw_log_rect r{1, 20, 3, 40};
  EXPECT_EQ(hrw_b_ied_set_ieditor_pic_rect(hid, &r), 1);
  // Index 1 is the right edge and index 3 the bottom, the same order as in a node's rectangles.
  EXPECT_EQ(hid->pic_rect[1], 20);
  EXPECT_EQ(hid->pic_rect[3], 40);
  hrw_log_rect back{};
  EXPECT_EQ(hrw_b_ied_get_ieditor_pic_rect(hid, &back), 1);
  EXPECT_EQ(back.left, 1);
  EXPECT_EQ(back.right, 20);
  EXPECT_EQ(back.top, 3);
  EXPECT_EQ(back.bottom, 40);
}

// --- Links, roots and tree ids ---------------------------------------------------------------

TEST_F(AccessTest, NodeLinksAndRoots) {
  hdb_project* p = make_project(dir.file("top"), "top");
  // Node 2 is added before node 1, yet the checks expect node 1 as first child and node 2 as its
  // sibling. The links thus do not simply follow the order of the add calls.
  hdb_inode* second = add_child(p->user_root, "b", 2);
  hdb_inode* first = add_child(p->user_root, "a", 1);
  hdb_inode* grandchild = add_child(first, "c", 3);
  EXPECT_EQ(hrw_b_inod_get_child_inode_id(p->user_root), first);
  EXPECT_EQ(hrw_b_inod_get_sibling_inode_id(first), second);
  EXPECT_EQ(hrw_b_inod_get_sibling_inode_id(second), nullptr);
  EXPECT_EQ(hrw_b_inod_get_parent_inode_id(grandchild), first);
  EXPECT_EQ(hrw_b_inod_get_parent_inode_id(p->user_root), nullptr);
  EXPECT_EQ(hrw_b_inod_get_child_inode_id(grandchild), nullptr);
  // With a node given, the root is found from the node: c, then a, then the user root. No current
  // project has been set in this test.
  EXPECT_EQ(hrw_b_inod_get_root_inode_id(0, grandchild), p->user_root);
  // A missing child, sibling or parent is an ordinary null answer without a message. Asking about
  // a null node gives null too, but leaves kNoNode, so the message tells the two apart.
  EXPECT_EQ(hdb_last_message(), 0u);
  EXPECT_EQ(hrw_b_inod_get_child_inode_id(nullptr), nullptr);
  EXPECT_EQ(hdb_last_message(), kNoNode);
}

TEST_F(AccessTest, RootByKindWithoutANode) {
  // No current project: nothing to answer, nothing becomes active.
  for (int kind : {0, HRW_ROOT_COMPILER, HRW_ROOT_ACTIVE})
    EXPECT_EQ(hrw_b_inod_get_root_inode_id(kind, nullptr), nullptr);
  hdb_project* shown = make_project(dir.file("shown"), "shown");
  hdb_project* current = make_project(dir.file("top"), "top");
  hdb_set_current_project(current);
  // Cleared explicitly so that the HRW_ROOT_ACTIVE query below starts without an active project
  // and has to fall back on the current one.
  hdb_set_active_project(nullptr);
  EXPECT_EQ(hrw_b_inod_get_root_inode_id(0, nullptr), current->user_root);
  EXPECT_EQ(hrw_b_inod_get_root_inode_id(HRW_ROOT_COMPILER, nullptr), current->compiler_root);
  // Without an active project the current one becomes active.
  EXPECT_EQ(hrw_b_inod_get_root_inode_id(HRW_ROOT_ACTIVE, nullptr), current->user_root);
  EXPECT_EQ(hdb_active_project(), current);
  // Now the two differ: HRW_ROOT_ACTIVE follows the active project, while kind 0 stays with the
  // current one.
  hdb_set_active_project(shown);
  EXPECT_EQ(hrw_b_inod_get_root_inode_id(HRW_ROOT_ACTIVE, nullptr), shown->user_root);
  EXPECT_EQ(hrw_b_inod_get_root_inode_id(0, nullptr), current->user_root);
}

TEST_F(AccessTest, NextRootWalksEveryLoadedProject) {
  EXPECT_EQ(hrw_get_next_root_inode_id(nullptr), nullptr);
  hdb_project* a = make_project(dir.file("a"), "a");
  hdb_project* b = make_project(dir.file("b"), "b");
  std::vector<hdb_inode*> seen;
  // Null starts the walk and each answer is passed back in until null ends it. Two projects hold
  // four roots between them, but just the two user roots appear.
  for (hdb_inode* r = hrw_get_next_root_inode_id(nullptr); r != nullptr; r = hrw_get_next_root_inode_id(r))
    seen.push_back(r);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], b->user_root);  // newest first
  EXPECT_EQ(seen[1], a->user_root);
  // From any node of a tree, the walk goes on with the next project.
  EXPECT_EQ(hrw_get_next_root_inode_id(add_child(b->user_root, "x", 1)), a->user_root);
}

// --- Activation and design trees by path ---------------------------------------------------

TEST_F(AccessTest, DesignTreeIdLoadsTheProjectOfAPath) {
  // The path form loads from disk, so the design file must exist; its content plays no part in the
  // checks.
  qls_test::write_file(dir.file("top.gdf"), "x\n");
  hdb_hid tree = hrw_get_design_tree_id(dir.file("top.gdf").c_str());
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->inode, nullptr);
  EXPECT_EQ(tree->inode, tree->inode->project->user_root);
  EXPECT_EQ(tree->inode->first_ieditor, tree);
  EXPECT_EQ(tree->file->full_path, dir.file("top.gdf"));
  // Asked again, the loaded project answers.
  EXPECT_EQ(hrw_get_design_tree_id(dir.file("top.gdf").c_str()), tree);
  EXPECT_EQ(hdb_last_message(), 0u);
  // An empty path is refused with a message. The path in a missing directory further down just has
  // to give null.
  EXPECT_EQ(hrw_get_design_tree_id(""), nullptr);
  EXPECT_EQ(hdb_last_message(), kNoNode);
  EXPECT_EQ(hrw_get_design_tree_id(dir.file("missing/top.gdf").c_str()), nullptr);
}

TEST_F(AccessTest, ActivationByHidOrPath) {
  qls_test::write_file(dir.file("top.gdf"), "x\n");
  hdb_project* other = make_project(dir.file("other"), "other");
  // A project made in memory can be activated by the hid of one of its file records, without any
  // file on disk.
  EXPECT_EQ(hrw_activate_hierarchy(other->user_root->first_ieditor, nullptr), 1);
  EXPECT_EQ(hdb_active_project(), other);
  // The hid wins over a path.
  EXPECT_EQ(hrw_activate_hierarchy(other->user_root->first_ieditor, dir.file("top.gdf").c_str()), 1);
  EXPECT_EQ(hdb_active_project(), other);
  EXPECT_EQ(hrw_activate_hierarchy(nullptr, dir.file("top.gdf").c_str()), 1);
  ASSERT_NE(hdb_active_project(), nullptr);
  // The loaded project is named by the path without its extension: dir/top.gdf becomes dir/top.
  EXPECT_EQ(hdb_active_project()->name, dir.file("top"));

  // With no hid, a null path counts as nothing given and an empty one as a bad argument, so the
  // messages differ. Neither refusal may disturb the active project.
  struct Case {
    const char* path;
    msg_id message;
  } refused[] = {{nullptr, kNoNode}, {"", kBadArgument}};
  for (const Case& c : refused) {
    hdb_clear_last_message();
    EXPECT_EQ(hrw_activate_hierarchy(nullptr, c.path), 0);
    EXPECT_EQ(hdb_last_message(), c.message);
    EXPECT_EQ(hdb_active_project()->name, dir.file("top"));
  }
  EXPECT_EQ(hrw_activate_hierarchy(nullptr, dir.file("missing/x.gdf").c_str()), 0);
}

// --- Node and file-record accessors, tree membership -------------------------------------

TEST_F(AccessTest, AccessorsOfNodesAndFileRecords) {
  hdb_project* p = make_project(dir.file("top"), "top");
  hdb_inode* node = add_child(p->user_root, "reg", 1);
  // The hid of a file in a tree is found in two steps: the project supplies the file for a path,
  // then the node supplies its record of that file. The next-record checks rely on the source
  // coming before reg.acf.
  hdb_hid source = hdb_inode_get_ieditor(node, hdb_project_get_file(p, dir.file("reg.tdf").c_str()));
  hdb_hid second = hdb_inode_get_ieditor(node, hdb_project_get_file(p, dir.file("reg.acf").c_str()));
  ASSERT_EQ(hrw_b_inod_get_first_ieditor_id(node), source);
  EXPECT_EQ(hrw_b_ied_get_next_ieditor_id(source), second);
  EXPECT_EQ(hrw_b_ied_get_next_ieditor_id(second), nullptr);
  EXPECT_EQ(hrw_b_inod_get_src_design_type(node), hdb_inode_get_source_type(node));

  EXPECT_EQ(hrw_b_ied_get_open_flag(source), 0);
  source->open = 1;
  EXPECT_EQ(hrw_b_ied_get_open_flag(source), 1);

  // The editor kind comes from the file-type registry.
  const int tdf = ge_get_file_type("tdf"), acf = ge_get_file_type("acf");
  // The registry is shared by the whole process, so the editor kinds are saved here and put back
  // after the two checks; otherwise later tests would see the altered values.
  const int tdf_kind = ffd_get_finfo_editor_type(tdf), acf_kind = ffd_get_finfo_editor_type(acf);
  ffd_set_finfo_editor_type(tdf, 1);
  ffd_set_finfo_editor_type(acf, 0);
  EXPECT_EQ(hrw_b_ied_get_editor_type(source), 1);
  EXPECT_EQ(hrw_b_ied_get_editor_type(second), 0);
  ffd_set_finfo_editor_type(tdf, tdf_kind);
  ffd_set_finfo_editor_type(acf, acf_kind);

  char ext[8] = "old";
  hrw_b_ied_get_file_ext(source, ext, sizeof ext);
  EXPECT_STREQ(ext, "tdf");
  // A size of 3 leaves room for two characters and the terminating zero, so "acf" comes out as
  // "ac".
  hrw_b_ied_get_file_ext(second, ext, 3);
  EXPECT_STREQ(ext, "ac") << "cut to the size";

  // The assignments-edited flag lives in the node's project.
  EXPECT_EQ(hrw_b_inod_get_acf_edit_flag(node), 0);
  // Set through the child and read through the root, then cleared through the root and read
  // through the child: both nodes reach the same flag.
  EXPECT_EQ(hrw_b_inod_set_acf_edit_flag(node, 1), 1);
  EXPECT_TRUE(p->acf_edited);
  EXPECT_EQ(hrw_b_inod_get_acf_edit_flag(p->user_root), 1);
  EXPECT_EQ(hrw_b_inod_force_acf_edit_flag(p->user_root, 0), 1);
  EXPECT_EQ(hrw_b_inod_get_acf_edit_flag(node), 0);

  // The unary plus turns each lambda into a plain function pointer. Without it the four would have
  // different types and could not share one initializer list.
  for (auto call : {+[] { return hrw_b_inod_get_first_ieditor_id(nullptr) != nullptr ? 1 : 0; },
                    +[] { return hrw_b_inod_get_acf_edit_flag(nullptr); }, +[] { return hrw_b_ied_get_open_flag(nullptr); },
                    +[] { return hrw_b_ied_get_editor_type(nullptr); }}) {
    hdb_clear_last_message();
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(hdb_last_message(), kNoNode);
  }
}

TEST_F(AccessTest, DesignTreeMembershipRootDirectoryAndFileTypes) {
  // Both designs are called top and differ only in their directory, so a membership check that
  // compared names alone would mix them up.
  hdb_project* cur = make_project(dir.file("cur/top"), "top");
  hdb_project* other = make_project(dir.file("other/top"), "top");
  hdb_hid in_cur = hdb_inode_get_ieditor(cur->user_root, hdb_project_get_file(cur, dir.file("cur/top.tdf").c_str()));
  hdb_hid in_other =
      hdb_inode_get_ieditor(other->user_root, hdb_project_get_file(other, dir.file("other/top.tdf").c_str()));
  hdb_set_current_project(cur);
  EXPECT_EQ(hrw_is_in_design_tree(in_cur), 1);
  EXPECT_EQ(hrw_is_in_design_tree(in_other), 0);
  // The hid lies in the current tree, which is enough; the unrelated path x.tdf does not change
  // the answer.
  EXPECT_EQ(hrw_used_by_design_tree(in_cur, "x.tdf"), 1);
  EXPECT_EQ(hrw_used_by_design_tree(in_other, dir.file("cur/top.tdf").c_str()), 1) << "the current project has it";
  EXPECT_EQ(hrw_used_by_design_tree(in_other, dir.file("other/top.tdf").c_str()), 0);
  EXPECT_EQ(hrw_used_by_design_tree(nullptr, "top.tdf"), 1) << "by path alone";
  hdb_clear_last_message();
  EXPECT_EQ(hrw_used_by_design_tree(in_other, ""), 0);
  EXPECT_EQ(hdb_last_message(), kNoNode);

  // Starts at -1 so the comparison shows that the call stored a type.
  int type = -1;
  const int expected = hdb_inode_get_source_type(cur->user_root);
  char source[256] = "";
  hrw_get_source_design_info(in_cur, &type, source, sizeof source);
  EXPECT_EQ(type, expected);
  const hdb_file* default_source = hdb_macro_get_default_source_file(cur->user_root->macro);
  ASSERT_NE(default_source, nullptr);
  EXPECT_EQ(std::string(source), default_source->full_path);
  // Both outputs are optional: null pointers with a size of 0 must be accepted.
  hrw_get_source_design_info(in_cur, nullptr, nullptr, 0);

  char root[256] = "";
  // The hid is handed back and the directory goes into the buffer, with its closing slash. A null
  // hid returns null but still fills the buffer, so the return value does not tell whether a
  // directory was found.
  EXPECT_EQ(hrw_get_root_dir(in_other, root, sizeof root), in_other);
  EXPECT_EQ(std::string(root), dir.file("other/"));
  EXPECT_EQ(hrw_get_root_dir(nullptr, root, sizeof root), nullptr);
  EXPECT_EQ(std::string(root), dir.file("cur/")) << "the current project's";
  // With neither a hid nor a current project, the last fallback applies. It gives the path as
  // getcwd reports it, with no slash added.
  hdb_set_current_project(nullptr);
  char cwd[1024] = "";
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  hrw_get_root_dir(nullptr, root, sizeof root);
  EXPECT_EQ(std::string(root), cwd) << "the working directory";

  EXPECT_EQ(hrw_get_file_type("/p/top.tdf"), ge_get_file_type("tdf"));
  // The dot belongs to the directory p.d, not to the file name, so there is no extension and the
  // type is 0.
  EXPECT_EQ(hrw_get_file_type("/p.d/top"), 0);
  EXPECT_EQ(hrw_get_file_type("top.zzz"), 0);
  hdb_clear_last_message();
  EXPECT_EQ(hrw_get_file_type(""), 0);
  EXPECT_EQ(hdb_last_message(), kNoNode);
}

// --- May a file be overwritten ------------------------------------------------------------

TEST_F(AccessTest, OverwriteIsRefusedOnlyWhileAnActiveTreeShowsTheFile) {
  const std::string shared = dir.file("shared.tdf");
  // Project a shows the file in an open editor record, but its tree counts
  // no open file; project b has a record of it that is closed.
  hdb_project* a = make_project(dir.file("a"), "a");
  hdb_inode* na = add_child(a->user_root, "shared", 1);
  hdb_hid ra = hdb_inode_get_ieditor(na, hdb_project_get_file(a, shared.c_str()));
  hdb_project* b = make_project(dir.file("b"), "b");
  hdb_inode* nb = add_child(b->user_root, "shared", 1);
  hdb_hid rb = hdb_inode_get_ieditor(nb, hdb_project_get_file(b, shared.c_str()));
  ASSERT_NE(ra, nullptr);
  ASSERT_NE(rb, nullptr);
  // This record stays open through the whole table. What changes the answer for project a is
  // whether its root reports open files.
  ra->open = 1;

  // A file is refused when one project has both a busy root and an open record of it. In row two b
  // is busy but its record is closed, and a has an open record but is idle, so the answer is 1.
  // Row three makes a busy and the answer becomes 0.
  struct Case {
    const char* what;
    int a_open_below, b_open_below, b_record_open;
    int answer;
  } cases[] = {
      {"open only in an idle tree", 0, 0, 0, 1},
      {"tree busy but record closed", 0, 1, 0, 1},
      {"open through a busy tree", 1, 0, 0, 0},
      {"open in b", 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two roots are made busy through different fields, open_descendants in a and files_open
    // in b, so both fields must count.
    a->user_root->open_descendants = c.a_open_below;
    b->user_root->files_open = c.b_open_below;
    rb->open = c.b_record_open;
    EXPECT_EQ(hrw_ok_to_overwrite(shared.c_str()), c.answer);
    EXPECT_EQ(hrw_ok_to_overwrite(dir.file("other.tdf").c_str()), 1);
  }
  // The record's name finds it as well as the full path.
  EXPECT_EQ(hrw_ok_to_overwrite("shared.tdf"), 0);
  // An empty name does not block the overwrite, yet it leaves a message, so the return value alone
  // does not show the bad argument.
  EXPECT_EQ(hrw_ok_to_overwrite(""), 1);
  EXPECT_EQ(hdb_last_message(), kNoNode);
  // The counts were set by hand with no editor behind them, so they go back to 0 before TearDown
  // releases the projects.
  a->user_root->open_descendants = 0;
  b->user_root->files_open = 0;
}

// --- Sub-design trees --------------------------------------------------------------------

class SubTreeTest : public AccessTest {
 protected:
  // Order matters: top becomes the current project first, then the sub-design is loaded and given
  // its tree, and last an instance of it is placed under top's compiler root. Each test starts
  // with that instance, child, still without children.
  void SetUp() override {
    AccessTest::SetUp();
    qls_test::write_file(dir.file("top.gdf"), "x\n");
    qls_test::write_file(dir.file("sub.tdf"), "x\n");
    ASSERT_EQ(hrw_project_change(dir.file("top.gdf").c_str()), 1);
    top = hdb_current_project();
    // The sub-design's own project with a stored tree of two levels.
    sub = hdb_get_project(dir.file("sub.tdf").c_str(), 0);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub, top);
    // Builds mid with number 7 and leaf with number 9 below it; the copy test looks for these
    // values.
    hdb_inode* leaf_parent = add_child(sub->user_root, "mid", 7);
    add_child(leaf_parent, "leaf", 9);
    location = hrw_location{};
    // The design name of the instance travels in the field called reserved; net holds its number
    // and hierarchy_node the file record of the parent node.
    std::snprintf(location.reserved, sizeof location.reserved, "sub");
    location.net = 4;
    location.hierarchy_node = top->compiler_root->first_ieditor;
    ASSERT_EQ(hrw_add_sub_design(&location), 1);
    child = top->compiler_root->first_child;
    ASSERT_NE(child, nullptr);
  }
  // Compares addresses and never looks into p, so it may be asked about a project that has already
  // been freed. That is how the tests use it on sub.
  bool loaded(const hdb_project* p) {
    for (const hdb_project* q = hdb_first_project(); q != nullptr; q = q->next)
      if (q == p) return true;
    return false;
  }
  hdb_project* top = nullptr;
  hdb_project* sub = nullptr;
  hdb_inode* child = nullptr;
  hrw_location location{};
};

TEST_F(SubTreeTest, StoredTreeIsCopiedAndTheIdleProjectFreed) {
  // Copies the stored tree below child: child gets mid, and mid gets leaf. After this call sub is
  // a dangling pointer, good only for loaded().
  EXPECT_EQ(hrw_load_sub_tree(&location), 1);
  hdb_inode* mid = child->first_child;
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->macro_name, "mid");
  EXPECT_EQ(mid->node_number, 7);
  // The copies must belong to top, because the project they came from is gone.
  EXPECT_EQ(mid->project, top);
  EXPECT_EQ(mid->in_compiler_tree, 1);
  ASSERT_NE(mid->first_child, nullptr);
  EXPECT_EQ(mid->first_child->macro_name, "leaf");
  EXPECT_FALSE(loaded(sub));
  EXPECT_TRUE(loaded(top));
}

TEST_F(SubTreeTest, ProjectThatIsShownOrOpenStaysLoaded) {
  // Either reason alone keeps the project: row one has no open editor below, and row two makes top
  // the active project.
  struct Case {
    const char* what;
    bool active;
    int open_below;
  } cases[] = {{"active", true, 0}, {"editor open below", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hdb_set_active_project(c.active ? sub : top);
    sub->user_root->open_descendants = c.open_below;
    EXPECT_EQ(hrw_load_sub_tree(&location), 1);
    EXPECT_TRUE(loaded(sub));
    // Reset in each pass so the count from one row cannot keep the project loaded in another.
    sub->user_root->open_descendants = 0;
  }
  hdb_set_active_project(top);
}

TEST_F(SubTreeTest, MissingInstanceOrNode) {
  // Differs from the real location in number and name, so no instance matches. That gives 0
  // without a message, while a missing node or location gives 0 with kNoNode.
  hrw_location unknown = location;
  unknown.net = 99;
  std::snprintf(unknown.reserved, sizeof unknown.reserved, "nosuch");
  EXPECT_EQ(hrw_load_sub_tree(&unknown), 0);
  EXPECT_EQ(child->first_child, nullptr);
  EXPECT_EQ(hdb_last_message(), 0u);
  hrw_location no_node = location;
  no_node.hierarchy_node = nullptr;
  EXPECT_EQ(hrw_load_sub_tree(&no_node), 0);
  EXPECT_EQ(hdb_last_message(), kNoNode);
  hdb_clear_last_message();
  EXPECT_EQ(hrw_load_sub_tree(nullptr), 0);
  EXPECT_EQ(hdb_last_message(), kNoNode);
}

TEST_F(SubTreeTest, DesignThatIsItsOwnProjectIsNotCopiedIntoItself) {
  // An instance of the top design in the top's own user tree: its project's
  // tree is the one the instance lives in.
  hrw_location self{};
  std::snprintf(self.reserved, sizeof self.reserved, "top");
  self.net = 2;
  // Number 2 and the name top match self, so the instance is found and the call gets as far as
  // choosing a source tree.
  hdb_inode* inner = add_child(top->user_root, "top", 2);
  self.hierarchy_node = top->user_root->first_ieditor;
  // Reports success although nothing is copied. The project must also survive, since freeing it
  // would take the instance along with it.
  EXPECT_EQ(hrw_load_sub_tree(&self), 1);
  EXPECT_EQ(inner->first_child, nullptr);
  EXPECT_TRUE(loaded(top));
}

// --- Opening a node's file ---------------------------------------------------------------

TEST_F(AccessTest, OpeningANodeFileAsksTheShell) {
  qls_test::write_file(dir.file("top.gdf"), "x\n");
  hdb_hid tree = hrw_get_design_tree_id(dir.file("top.gdf").c_str());
  ASSERT_NE(tree, nullptr);
  // The callback is global, so the earlier one is kept and put back once the calls are done.
  const ge_supervisor_proc previous = ge_get_supervisor_callback();
  ge_register_supervisor_callback(shell);
  loads.clear();
  load_paths.clear();
  // The value comes back from the shell function above, which answers with the hid in the request.
  EXPECT_EQ(hdb_inode_open_file(tree->inode), tree);
  EXPECT_EQ(hdb_inode_open_file(nullptr), nullptr);
  EXPECT_EQ(hdb_last_message(), kNoNode);
  hdb_inode* bare = hdb_inode_create(tree->inode->project, "bare");
  // Strips the node of its file records. The list head moves on before a record is freed, so the
  // next pointer is never read from freed memory.
  while (bare->first_ieditor != nullptr) {
    hdb_ieditor* r = bare->first_ieditor;
    bare->first_ieditor = r->next_of_inode;
    hdb_ieditor_free(r);
  }
  hdb_clear_last_message();
  EXPECT_EQ(hdb_inode_open_file(bare), nullptr);
  EXPECT_EQ(hdb_last_message(), kNoNode);
  // Restored before the first ASSERT that follows, because a failing ASSERT leaves the function
  // and would skip this line.
  ge_register_supervisor_callback(previous);
  // This node was never linked into a tree, so the test frees it itself.
  hdb_inode_free(bare);
  // One request for three calls: the null node and the node without records were refused before
  // the shell was asked.
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].reserved, 0);
  EXPECT_EQ(loads[0].hid, tree);
  EXPECT_EQ(load_paths[0], dir.file("top.gdf"));
}

// --- User libraries ----------------------------------------------------------------------

TEST_F(AccessTest, UserLibrariesRebuildOnlyWhenChanged) {
  qls_test::write_file(dir.file("top.gdf"), "x\n");
  ASSERT_EQ(hrw_project_change(dir.file("top.gdf").c_str()), 1);
  hdb_project* p = hdb_current_project();
  for (int changed : {0, 1}) {
    SCOPED_TRACE(changed);
    int number = -1;
    // Asking for a CNF number fills the project's tables, so each pass has something to lose. The
    // number itself is not checked.
    hrw_get_cnf_number(nullptr, dir.file("m.tdf").c_str(), "m", nullptr, 0, nullptr, 0, &number);
    ASSERT_NE(p->cnf_tables, nullptr);
    library_dialog = LibraryDialog{};
    library_dialog.answer = changed;
    // The command returns its argument whatever the dialog answers, so the result does not tell
    // whether anything changed.
    EXPECT_EQ(hrw_cmd_user_libraries(17), 17);
    EXPECT_EQ(library_dialog.calls, 1);
    EXPECT_EQ(library_dialog.title, "User Libraries");
    EXPECT_EQ(library_dialog.pattern, "*.*");
    EXPECT_EQ(library_dialog.size, 1024);
    // A change forgets every CNF number.
    EXPECT_EQ(p->cnf_tables == nullptr, changed == 1);
  }
}

// --- Assignment edit bracket -------------------------------------------------------------

TEST_F(AccessTest, EditBracketHoldsTheActiveProject) {
  qls_test::write_file(dir.file("a.gdf"), "x\n");
  qls_test::write_file(dir.file("b.gdf"), "x\n");
  ASSERT_EQ(hrw_project_change(dir.file("a.gdf").c_str()), 1);
  hdb_project* a = hdb_current_project();
  hdb_hid hid = a->user_root->first_ieditor;
  a->user_root->files_open = 1;  // an editor keeps a loaded
  EXPECT_EQ(hdb_active_ieditor_id(), nullptr);
  // Begins the bracket and makes hid the active file record; hrw_asg_is_edit(0) then answers 1.
  // Begin and end both return the hid they were given.
  EXPECT_EQ(hrw_asg_begin_edit(hid), hid);
  EXPECT_EQ(hdb_active_ieditor_id(), hid);
  EXPECT_EQ(hrw_asg_is_edit(0), 1);
  // While the bracket is open a project change leaves the active project.
  ASSERT_EQ(hrw_project_change(dir.file("b.gdf").c_str()), 1);
  // Current and active project part here: the change takes effect for the current one, while the
  // active one stays with a.
  EXPECT_NE(hdb_current_project(), a);
  EXPECT_EQ(hdb_active_project(), a);
  EXPECT_EQ(hrw_asg_end_edit(hid), hid);
  EXPECT_EQ(hdb_active_ieditor_id(), nullptr);
  // b is already current, so the test goes back to a first, which makes the last call a real
  // change. With the bracket closed, the active project follows again.
  ASSERT_EQ(hrw_project_change(dir.file("a.gdf").c_str()), 1);
  ASSERT_EQ(hrw_project_change(dir.file("b.gdf").c_str()), 1);
  EXPECT_EQ(hdb_active_project(), hdb_current_project());
  a->user_root->files_open = 0;
}

}  // namespace
