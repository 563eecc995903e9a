// Location records against a real project tree: hierarchy paths to object
// names and back, probe names in paths, hierarchy ids and their numbers, and
// the project's tree ids and assignment store.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "genlib/ge_filetype.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

// A project top with the instances cnt:2 (instance name u3, at line 7,
// column 3) and below it reg:4 (line 12, column 5).
class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = hrw_stub_create_project(dir_.file("top.gdf").c_str());
    // Makes this project the current one, which the calls without an argument, such as
    // hrw_get_project_hnode_id, report.
    hrw_stub_set_project(top_);
    // Children are created by full path, parent before child. The instance name and positions are
    // then written straight into the nodes; reg_ gets no instance name, so its number shows in
    // both path forms.
    cnt_ = hrw_stub_create_child(top_, "|cnt:2");
    reg_ = hrw_stub_create_child(top_, "|cnt:2|reg:4");
    hrw_inode_of(cnt_)->instance_name = "u3";
    hrw_inode_of(cnt_)->line = 7;
    hrw_inode_of(cnt_)->column = 3;
    hrw_inode_of(reg_)->line = 12;
    hrw_inode_of(reg_)->column = 5;
  }
  void TearDown() override { hrw_stub_free_node(top_); }

  // ASSERT_EQ in a helper ends the helper alone, so the calling test runs on after a probe that
  // could not be added.
  void probe(const char* node_name, const char* name) {
    ASSERT_EQ(hrw_asg_add_probe(top_, 1, 1, node_name, name), 1) << name;
  }
  // All other fields start at zero, so whatever a test finds in them after a call was put there by
  // that call.
  static hrw_location at(const char* location_path) {
    hrw_location l{};
    std::snprintf(l.node_path, sizeof l.node_path, "%s", location_path);
    return l;
  }

  qls_test::TempDir dir_;
  hrw_hnode_id top_ = nullptr, cnt_ = nullptr, reg_ = nullptr;
};

TEST_F(LocationTest, ProjectIdsAndTheSharedStore) {
  const hrw_hnode_id compiler = hrw_stub_compiler_node(top_);
  EXPECT_EQ(hrw_get_project_hnode_id(), top_);
  EXPECT_EQ(hrw_get_project_tree_id(), top_);
  EXPECT_EQ(hrw_get_compiler_hnode_id(), compiler);
  EXPECT_EQ(hrw_get_compiler_tree_id(), compiler);
  EXPECT_NE(compiler, top_);
  EXPECT_NE(hrw_get_acf_db(top_), nullptr);
  // The compiler tree has an id of its own but shares one assignment store with the user tree; a
  // node further down leads to the same store.
  EXPECT_EQ(hrw_get_acf_db(compiler), hrw_get_acf_db(top_));
  EXPECT_EQ(hrw_get_acf_database(reg_), hrw_get_acf_db(top_));
  EXPECT_EQ(hrw_get_acf_db(nullptr), nullptr);
  // The marker text shows that a null id or a short buffer leaves the caller's text alone. The
  // path has 12 characters and needs 13 bytes, and no cut version is written into 8.
  char path[64] = "untouched";
  hrw_b_inod_get_inode_hpath(nullptr, path, sizeof path);
  EXPECT_STREQ(path, "untouched");
  hrw_b_inod_get_inode_hpath(reg_, path, 8);  // "|cnt:2|reg:4" does not fit
  EXPECT_STREQ(path, "untouched");
  hrw_b_inod_get_inode_hpath(reg_, path, sizeof path);
  EXPECT_STREQ(path, "|cnt:2|reg:4");
  hrw_b_inod_get_inode_hpath(top_, path, sizeof path);
  EXPECT_STREQ(path, "|");
  hrw_get_full_path_name(top_, path, sizeof path);
  // A file path, in contrast, is cut to fit: 64 bytes keep its first 63 characters.
  EXPECT_EQ(path, dir_.file("top.gdf").substr(0, sizeof path - 1));
  // With no current project the ids become null, although top_ itself still exists.
  hrw_stub_set_project(nullptr);
  EXPECT_EQ(hrw_get_project_hnode_id(), nullptr);
  EXPECT_EQ(hrw_get_compiler_tree_id(), nullptr);
}

TEST_F(LocationTest, ObjectNamesFromHierarchyPaths) {
  struct Case {
    const char* hpath;
    int number;
    const char* name;
    const char* port;
    const char* want;
  } cases[] = {
      {"|cnt:2", 0, "clk", "", "|cnt:u3|clk"},     // instance-name form preferred
      {"|cnt:2", 4, "", "q", "|cnt:u3|reg:4.q"},   // a child instance by number
      {"|cnt:2", 57, "", "", "|cnt:u3|:57"},        // an unnamed net
      {"", 0, "a", "", "|a"},                       // the top
  };
  // The number goes in through net and the result comes out in node_path. A number that matches a
  // child is written as that child (4 gives "reg:4"), one without a match as ":57", and an empty
  // hierarchy path stands for the top.
  for (const Case& c : cases) {
    hrw_location l{};
    std::strcpy(l.hierarchy_path, c.hpath);
    l.net = c.number;
    std::strcpy(l.node_name, c.name);
    std::strcpy(l.port_name, c.port);
    ASSERT_EQ(hrw_hpath_to_location(top_, &l), 1) << c.want;
    EXPECT_STREQ(l.node_path, c.want);
  }
  // When the node does not exist the call returns 0 and node_path stays empty.
  hrw_location missing{};
  std::strcpy(missing.hierarchy_path, "|cnt:9");
  std::strcpy(missing.node_name, "x");
  EXPECT_EQ(hrw_hpath_to_location(top_, &missing), 0);
  EXPECT_STREQ(missing.node_path, "");
  EXPECT_EQ(hrw_hpath_to_location(nullptr, &missing), 0);
}

TEST_F(LocationTest, ProbeNamesInPaths) {
  // Probes are tried newest first: ck before u.
  probe("|cnt:2", "u");
  probe("|cnt:2|d.q", "dq");
  probe("|cnt:2|clk", "ck");
  char result[1025];
  // Both "|cnt:2" and "|cnt:2|clk" match the start of this path. Since ck is tried first the
  // result is "|ck.q"; with u first it would begin with "|u". The rest of the path is kept.
  hdb_substitute_probe(top_, "|cnt:2|clk.q", result);
  EXPECT_STREQ(result, "|ck.q");
  hdb_substitute_probe(top_, "|cnt:2|reg:4", result);
  EXPECT_STREQ(result, "|u|reg:4");
  // Without a matching probe the result is empty, not a copy of the path.
  hdb_substitute_probe(top_, "|other:1|clk", result);
  EXPECT_STREQ(result, "");

  // A result of 1 does not mean that something was expanded, as an unknown name also gives 1. The
  // result is 0 for "dq.d", which would need two ports, and the path is left alone.
  struct Case {
    const char* path;
    int result;
    const char* after;
  } cases[] = {
      {"ck.q", 1, "|cnt:2|clk.q"},
      {"|u|reg:4", 1, "|cnt:2|reg:4"},
      {"dq.d", 0, "dq.d"},           // the probe names a port already
      {"nothing|x", 1, "nothing|x"},  // no such probe
  };
  for (const Case& c : cases) {
    char path[1025];
    // The expansion is done in place and can lengthen the text ("ck.q" grows from 4 to 12
    // characters), so the path is copied into a roomy buffer.
    std::strcpy(path, c.path);
    EXPECT_EQ(hdb_expand_probe(top_, path), c.result) << c.path;
    EXPECT_STREQ(path, c.after) << c.path;
  }

  hrw_location l{};
  std::strcpy(l.hierarchy_path, "|cnt:2");
  std::strcpy(l.node_name, "clk");
  // Making a location also substitutes probes: without ck the same record gives "|cnt:u3|clk".
  ASSERT_EQ(hrw_hpath_to_location(top_, &l), 1);
  EXPECT_STREQ(l.node_path, "|ck");
}

TEST_F(LocationTest, LocationPathsResolveToNodesAndObjects) {
  hrw_location l = at("|cnt:u3|reg:4");
  ASSERT_EQ(hrw_location_to_hpath(top_, &l), 1);
  // A path that ends in an instance is split: the hierarchy path names the parent, and net holds
  // the instance's number. The kind is therefore the source type of cnt_, in whose file reg is
  // placed.
  EXPECT_STREQ(l.hierarchy_path, "|cnt:2");
  EXPECT_EQ(l.net, 4);
  EXPECT_EQ(l.line, 12);  // taken from the child instance
  EXPECT_EQ(l.column, 5);
  EXPECT_STREQ(l.node_name, "");
  EXPECT_EQ(l.kind, hrw_get_source_type(cnt_));
  const hrw_location instance = at("|cnt:u3|reg:4");
  // Here the answer is the instance itself, not its parent.
  EXPECT_EQ(hrw_location_to_hid(top_, &instance), reg_);

  hrw_location net = at("|cnt:2|clk.q");
  net.kind = 7;  // a waveform location in a node compiled from another source
  ASSERT_EQ(hrw_location_to_hpath(top_, &net), 1);
  EXPECT_STREQ(net.node_name, "clk");
  EXPECT_STREQ(net.port_name, "q");
  char file[1025];
  hrw_get_full_path_name(cnt_, file, sizeof file);
  std::string want = file;
  // The expected file is the node's own file with the text after the last dot replaced by the
  // extension for kind 7.
  want = want.substr(0, want.rfind('.') + 1) + ge_net_src_str(7);
  EXPECT_EQ(std::string(net.file), want);
  EXPECT_EQ(hrw_location_to_hid(top_, &net), nullptr);  // a net, no instance

  // Relative to a node; and the probe expansion is part of the resolution.
  probe("|cnt:2|clk", "ck");
  // Without a leading bar the path starts at the node passed in, but the hierarchy path that comes
  // back is written from the top.
  hrw_location relative = at("reg:4|x");
  ASSERT_EQ(hrw_location_to_hpath(cnt_, &relative), 1);
  EXPECT_STREQ(relative.hierarchy_path, "|cnt:2|reg:4");
  hrw_location probed = at("ck");
  ASSERT_EQ(hrw_location_to_hpath(top_, &probed), 1);
  EXPECT_STREQ(probed.hierarchy_path, "|cnt:2");
  EXPECT_STREQ(probed.node_name, "clk");

  for (const char* bad : {"|nope:1|x", "|cnt:2|"}) {  // no node; nothing to locate
    hrw_location unchanged = at(bad);
    // On failure the record keeps the path it was given and no hierarchy path is filled in.
    EXPECT_EQ(hrw_location_to_hpath(top_, &unchanged), 0) << bad;
    EXPECT_STREQ(unchanged.node_path, bad);
    EXPECT_STREQ(unchanged.hierarchy_path, "");
  }
}

TEST_F(LocationTest, HierarchyIdsAndTheirPaths) {
  hrw_location l{};
  std::strcpy(l.hierarchy_path, "|cnt:2|reg:4");
  ASSERT_EQ(hrw_hpath_to_hid(top_, &l), 1);
  EXPECT_EQ(l.hierarchy_node, reg_);
  std::strcpy(l.hierarchy_path, "reg:4");  // relative to the hid's node
  // Cleared so that the reg_ left by the first lookup cannot satisfy the next check.
  l.hierarchy_node = nullptr;
  ASSERT_EQ(hrw_hpath_to_hid(cnt_, &l), 1);
  EXPECT_EQ(l.hierarchy_node, reg_);
  std::strcpy(l.hierarchy_path, "|cnt:3");
  EXPECT_EQ(hrw_hpath_to_hid(top_, &l), 0);

  hrw_location h{};
  h.hierarchy_node = reg_;
  ASSERT_EQ(hrw_hid_to_hpath(&h), 1);
  EXPECT_STREQ(h.hierarchy_path, "|cnt:2|reg:4");
  EXPECT_STREQ(h.design_name, "reg");
  EXPECT_EQ(h.instance, 4);
  EXPECT_EQ(h.line, 12);
  // The same record is used again: the path is rewritten with instance names, so cnt:2 becomes
  // cnt:u3, while reg, which has none, keeps its 4.
  ASSERT_EQ(hrw_hid_to_instance_hpath(&h), 1);
  EXPECT_STREQ(h.hierarchy_path, "|cnt:u3|reg:4");
  hrw_location none{};
  EXPECT_EQ(hrw_hid_to_hpath(&none), 0);
}

TEST(HidNumbers, StableWhileTheRecordLivesAndForgottenAfter) {
  qls_test::TempDir dir;
  const hrw_hnode_id top = hrw_stub_create_project(dir.file("top.gdf").c_str());
  const hrw_hnode_id child = hrw_stub_create_child(top, "|a:1");
  // Valid numbers are above zero, which leaves 0 to stand for a null id in both directions.
  const std::int32_t n = hrw_hid_number(child);
  EXPECT_GT(n, 0);
  EXPECT_EQ(hrw_hid_number(child), n);
  EXPECT_NE(hrw_hid_number(top), n);
  EXPECT_EQ(hrw_hid_of_number(n), child);
  EXPECT_EQ(hrw_hid_number(nullptr), 0);
  EXPECT_EQ(hrw_hid_of_number(0), nullptr);
  EXPECT_EQ(hrw_hid_of_number(n + 1000), nullptr);
  // Freeing the top also makes the child's number unknown, so a number kept too long gives null.
  hrw_stub_free_node(top);
  EXPECT_EQ(hrw_hid_of_number(n), nullptr);  // never a freed record
}

}  // namespace
