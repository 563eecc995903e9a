// Path components, hierarchy paths in both forms, and finding nodes by
// hierarchy and location paths.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hrw/hrw_hpath.h"
#include "support/qls_testutil.h"

namespace {

// Checks how one path component is split into its parts, and how hierarchy paths are made from
// nodes, resolved back to nodes and extended with an object's name. The component cases need no
// project. The others share a fixture that builds a small tree before each test and keeps pointers
// to its nodes, so a lookup has to return that very node and not one that merely looks alike. A
// form argument of 0 writes instance numbers, while 1 prefers instance names.
TEST(HpathComponent, PartsOfAComponent) {
  // A dot splits off a port only when no bracket stands before it: "i.a[7..0]" gives port
  // "a[7..0]", but "bus[3].q" stays whole as a name. After a colon, digits become the number
  // ("007" is 7) and other text the instance.
  struct Case {
    const char* text;
    const char* name;
    const char* instance;
    int number;
    const char* port;
  } cases[] = {
      {"reg.q", "reg", "", 0, "q"},
      {"a[7..0]", "a[7..0]", "", 0, ""},
      {"i.a[7..0]", "i", "", 0, "a[7..0]"},
      {"a[3..0][1..0]", "a[3..0][1..0]", "", 0, ""},
      {"i.a[3..0][1..0]", "i", "", 0, "a[3..0][1..0]"},
      {"bus[3].q", "bus[3].q", "", 0, ""},
      {"m:12.q", "m", "", 12, "q"},
      {"m:u1", "m", "u1", 0, ""},
      {"m:", "m", "", 0, ""},
      {"m:007", "m", "", 7, ""},
      {"x].y", "x].y", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const hdb_component p = hdb_parse_component_of_path(c.text, static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.instance, c.instance);
    EXPECT_EQ(p.number, c.number);
    EXPECT_EQ(p.port, c.port);
  }
  // A component of 259 characters gives an empty name, not a shortened one.
  const std::string long_one(259, 'a');
  EXPECT_EQ(hdb_parse_component_of_path(long_one.c_str(), 259).name, "");
}

class HpathTree : public ::testing::Test {
 protected:
  void SetUp() override {
    p = hdb_project_create(dir.file("top").c_str());
    p->user_root = hdb_inode_create(p, "top");
    // reg hangs below ctr, so ctr has to exist first. reg has no instance name, which makes it
    // show its number in both path forms.
    ctr = child(p->user_root, "ctr", 3, "u3");
    reg = child(ctr, "reg", 12, "");
    named0 = child(p->user_root, "a", 0, "u1");
  }
  void TearDown() override { hdb_project_free(p); }

 public:
  hdb_inode* child(hdb_inode* parent, const char* macro, int number, const char* instance) {
    hdb_inode* n = hdb_inode_create(p, macro);
    n->node_number = number;
    n->instance_name = instance;
    hdb_inode_add_child(parent, n);
    return n;
  }
  qls_test::TempDir dir;
  hdb_project* p = nullptr;
  hdb_inode* ctr = nullptr;
  hdb_inode* reg = nullptr;
  hdb_inode* named0 = nullptr;
};

TEST_F(HpathTree, PathsInBothForms) {
  char buf[1025];
  ASSERT_EQ(hdb_make_path(buf, reg, 0), 1);
  EXPECT_STREQ(buf, "|ctr:3|reg:12");
  ASSERT_EQ(hdb_make_path(buf, reg, 1), 1);
  EXPECT_STREQ(buf, "|ctr:u3|reg:12");
  ASSERT_EQ(hdb_make_path(buf, p->user_root, 0), 1);
  EXPECT_STREQ(buf, "|");
  // A path longer than 1,023 characters is not made at all.
  hdb_inode* deep = reg;
  // Each level adds "|longmacroname:1000", 19 characters, so 120 levels add 2,280. The failed call
  // also empties the buffer, which still held "|" from the call before.
  for (int i = 0; i < 120; ++i) deep = child(deep, "longmacroname", 1000 + i, "");
  EXPECT_EQ(hdb_make_path(buf, deep, 0), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(HpathTree, FindingNodesByPath) {
  struct Case {
    const char* path;
    bool location;
    // A pointer to member lets the table name fixture nodes; a null entry means that the lookup
    // must fail.
    hdb_inode* HpathTree::*expected;
  } cases[] = {
      {"|ctr:3|reg:12", false, &HpathTree::reg},
      {"|ctr:3||reg:12", false, &HpathTree::reg},
      {"|a:u1", false, &HpathTree::named0},   // numbers form: a child numbered 0
      {"|a:u1", true, &HpathTree::named0},    // instance name u1 of macro a
      {"|u3|reg:12", true, &HpathTree::reg},  // bare instance name
      {"|b:u1", true, nullptr},               // instance u1 is not of macro b
      {"|ctr:4", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The search is handed ctr, yet paths with a leading bar are resolved from the top of the
    // tree.
    hdb_inode* found = c.location ? hdb_inode_find_descendent_w_lpath(ctr, c.path)
                                  : hdb_inode_find_descendent_w_hpath(ctr, c.path);
    EXPECT_EQ(found, c.expected ? this->*c.expected : nullptr);
  }
  EXPECT_EQ(hdb_inode_find_descendent_w_hpath(ctr, "reg:12"), reg);  // relative to ctr
}

TEST_F(HpathTree, AppendingObjects) {
  struct Case {
    const char* start;
    int form;
    int number;
    const char* name;
    const char* port;
    const char* result;
  } cases[] = {
      {"|ctr:3", 0, 12, "", "", "|ctr:3|reg:12"},
      {"|", 1, 3, "ctr", "q", "|u3.q"},
      {"|", 0, 3, "ctr", "q", "|ctr:3.q"},
      {"|ctr:3", 0, 0, "clk", "", "|ctr:3|clk"},
      {"|ctr:3", 0, 57, "", "", "|ctr:3|:57"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    char buf[1025];
    std::strcpy(buf, c.start);
    // The holder must be the node that the start path names, because the number is looked up among
    // its children: 12 below ctr becomes "reg:12", while 57 matches no child and is written as
    // ":57".
    hdb_inode* holder = std::strcmp(c.start, "|") == 0 ? p->user_root : ctr;
    ASSERT_EQ(hdb_append_node_netid_stub(c.form, buf, holder, c.number, c.name, c.port), 1);
    EXPECT_STREQ(buf, c.result);
  }
  char full[1025];
  // 1,020 characters plus "|clock" would make 1,026, so the call refuses and leaves the text as it
  // was, unlike hdb_make_path, which empties its buffer.
  std::memset(full, 'x', 1020);
  full[1020] = '\0';
  EXPECT_EQ(hdb_append_node_netid_stub(0, full, ctr, 0, "clock", ""), 0);
  EXPECT_EQ(std::strlen(full), 1020u);
}

}  // namespace
