// The hierarchy file: a tree built through the API is written as a golden
// file and read back into the same tree; damaged files give the top design
// alone, with message S-95-7 only for a damaged file whose tree was complete.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hrw/hrw_hif.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_macro.h"
#include "support/qls_testutil.h"

namespace {

constexpr msg_id kDamaged = 0x535F0007;

// One line per node: depth, macro, number, instance, position, CNF number, source.
void dump(const hdb_inode* n, int depth, std::string& out) {
  out += std::string(depth, ' ') + n->macro_name + ":" + std::to_string(n->node_number) + "," + n->instance_name +
         "@" + std::to_string(n->line) + "." + std::to_string(n->column) + " cnf=" +
         (n->parm_inst ? std::to_string(n->parm_inst->cnf_index) : "-") + " src=" +
         (n->macro && n->macro->sources ? n->macro->sources->file->name : "-") + "\n";
  for (const hdb_inode* c = n->first_child; c != nullptr; c = c->next_sibling) dump(c, depth + 1, out);
}

std::string tree_of(const hdb_project* p) {
  std::string out;
  if (p->user_root) dump(p->user_root, 0, out);
  return out;
}

hdb_inode* add(hdb_inode* parent, const char* macro, int number, const char* instance, int line, int column) {
  hdb_inode* n = hdb_inode_create(parent->project, macro);
  n->node_number = number;
  n->instance_name = instance;
  n->line = line;
  n->column = column;
  n->edit_state = HDB_STATE_PRESENT;
  n->saved = 1;
  hdb_inode_add_child(parent, n);
  return n;
}

hdb_param* param(const char* name, const char* value, hdb_param* next) {
  auto* p = new hdb_param;
  p->name = name;
  if (value) {
    p->value = value;
    p->has_value = true;
  }
  p->next = next;
  return p;
}

class HifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"top.gdf", "counter.tdf", "reg.tdf", "TREE.tdf", "defs.inc"})
      qls_test::write_file(dir.file(f), "x\n");
  }
  void TearDown() override {
    while (hdb_first_project() != nullptr) hdb_project_free(hdb_first_project());
  }
  // top { counter:3 u3 { reg:12 }  reg:7 }, with implementations and a
  // parameter instance whose values need quoting.
  hdb_project* build() {
    hdb_project* p = hdb_project_create(dir.file("top").c_str());
    p->user_root = hdb_inode_create(p, "top");
    // Children are added first; building them in reverse gives the order
    // counter, reg.
    add(p->user_root, "reg", 7, "", 9, 2);
    hdb_inode* counter = add(p->user_root, "counter", 3, "u3", 4, 5);
    add(counter, "reg", 12, "", 0, 0);
    add(p->user_root, "TREE", 0, "the tree", 11, 1);
    hdb_macro* m = hdb_project_find_macro(p, "counter");
    hdb_file* src = hdb_macro_first_source(m);
    hdb_impl* impl = hdb_impl_alloc();
    impl->macro = m;
    impl->expected_params = param("WIDTH", "8", param("NAME", nullptr, nullptr));
    impl->includes = new hdb_file_list{hdb_project_get_file(p, "defs.inc"), nullptr};
    hdb_parm_inst* pi = hdb_parm_inst_alloc(p);
    pi->impl = impl;
    pi->params = param("WIDTH", "16", param("NAME", "a \"b\"; c=d", param("EMPTY", nullptr, nullptr)));
    pi->ports = new hdb_port{"clk", new hdb_port{"q[7..0]", nullptr}};
    impl->parm_insts = pi;
    src->impls = impl;
    counter->parm_inst = pi;
    return p;
  }
  std::string written(hdb_project* p) {
    EXPECT_EQ(hdb_write_project_hif_file(p), 1);
    return qls_test::read_file(p->name + ".hif");
  }
  qls_test::TempDir dir;
};

TEST_F(HifTest, WrittenFileEqualsGoldenAndReadsBackIntoTheSameTree) {
  hdb_project* p = build();
  const std::string tree = tree_of(p);
  const std::string text = written(p);
  EXPECT_EQ(text, qls_test::read_file(qls_test::source_dir() + "/src/hrw/tests/data/round.hif"));
  EXPECT_FALSE(qls_test::file_exists(p->name + ".hif.tmp"));
  hdb_project_free(p);

  hdb_project* back = hdb_load_project(dir.file("top").c_str(), 0);
  EXPECT_EQ(tree_of(back), tree);
  // Each numbered node read back is found under its parent by its number.
  std::vector<hdb_inode*> nodes{back->user_root};
  while (!nodes.empty()) {
    hdb_inode* n = nodes.back();
    nodes.pop_back();
    for (hdb_inode* c = n->first_child; c != nullptr; c = c->next_sibling) {
      if (c->node_number != 0) {
        EXPECT_EQ(hdb_inode_find_child(n, c->macro_name.c_str(), c->node_number, nullptr, 0, 0), c) << c->macro_name;
      }
      nodes.push_back(c);
    }
  }
  // The parameter instance comes back under its number with its texts.
  hdb_parm_inst* pi = hdb_cnf_index_to_parm_inst(back, 0);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->params->next->value, "a \"b\"; c=d");
  EXPECT_EQ(pi->ports->next->name, "q[7..0]");
  EXPECT_EQ(pi->impl->macro->name, "counter");
  // The compiler tree starts as a copy of the user tree.
  ASSERT_NE(back->compiler_root->first_child, nullptr);
  EXPECT_EQ(back->compiler_root->in_compiler_tree, 1);
  // Written again, the file is the same: the order survives any number of rounds.
  EXPECT_EQ(written(back), text);
}

TEST_F(HifTest, FilesOfSeveralImplementationsKeepTheirOrderRoundAfterRound) {
  hdb_project* p = build();
  hdb_impl* impl = hdb_impl_alloc();  // a second file with an implementation
  impl->macro = hdb_project_find_macro(p, "reg");
  hdb_macro_first_source(impl->macro)->impls = impl;
  std::string text = written(p);
  ASSERT_NE(text.find("\tcounter.tdf\n"), std::string::npos);
  ASSERT_NE(text.find("\treg.tdf\n"), std::string::npos);
  hdb_project_free(p);
  for (int round = 0; round < 3; ++round) {
    hdb_project* back = hdb_load_project(dir.file("top").c_str(), 0);
    EXPECT_EQ(written(back), text) << "round " << round;
    hdb_project_free(back);
  }
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(HifTest, DamagedFilesGiveTheTopDesignAlone) {
  hdb_project* p = build();
  const std::string good = written(p);
  hdb_project_free(p);
  const size_t tree_at = good.find("TREE");
  struct Case {
    const char* what;
    std::string text;
    bool message;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"no version tag", good.substr(good.find("FILES")), false},
      {"old version", "HIF002\nFILES { x; } garbage (((", false},
      {"truncated in FILES", good.substr(0, good.find("defs.inc")), false},
      {"truncated in TREE", good.substr(0, tree_at + 30), false},
      {"syntax error in TREE", good.substr(0, tree_at) + "TREE\n{\n\ttop:(1,2);\n}\n", false},
      {"a directory as a file", replaced(good, "\tcounter.tdf\n", "\tcounter.tdf/tmp/\n"), false},
      {"a directory as an include file", replaced(good, "[defs.inc]", "[inc/]"), false},
      {"another design", good.substr(0, tree_at) + "TREE\n{\n\tother::(0,0):(0);\n}\n", false},
      {"stray text after TREE", good + "stray\n", true},
      {"stray brace after TREE", good + "}\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qls_test::write_file(dir.file("top.hif"), c.text);
    hdb_clear_last_message();
    hdb_project* q = hdb_load_project(dir.file("top").c_str(), 0);
    ASSERT_NE(q->user_root, nullptr);
    EXPECT_EQ(q->user_root->macro_name, "top");
    EXPECT_EQ(q->user_root->first_child, nullptr);
    EXPECT_EQ(hdb_last_message(), c.message ? kDamaged : 0u);
    hdb_project_free(q);
  }
}

TEST_F(HifTest, TextsThatNeedQuotesAreQuoted) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {{"plain", "plain"}, {"a b", "\"a b\""}, {"x;y", "\"x;y\""}, {"TREE", "\"TREE\""},
               {"HIF003", "\"HIF003\""}, {"a[1]", "\"a[1]\""}, {"cr\rin", "\"cr\rin\""},
               // A backslash the reader would join to what follows is doubled in quotes.
               {"the tree\\", "\"the tree\\\\\""}, {"a \\\"q", "\"a \\\\\\\"q\""}, {"a \\\\b", "\"a \\\\\\b\""},
               {"c:\\x", "\"c:\\x\""}, {"bare\\", "bare\\"},
               // A bare word escapes its double quotes; any separator, a
               // leading "--" or a character above 126 quotes the text.
               {"say\"hi\"", "say\\\"hi\\\""}, {"f(x)", "\"f(x)\""}, {"a=b", "\"a=b\""}, {"{", "\"{\""},
               {"--c", "\"--c\""}, {"-c", "-c"}, {"caf\xc3\xa9", "\"caf\xc3\xa9\""}, {"~/-_!|", "~/-_!|"}};
  for (const Case& c : cases) {
    std::FILE* f = std::tmpfile();
    hdb_print_text(f, c.text);
    std::rewind(f);
    char buf[64] = "";
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, c.out);
    std::fclose(f);
  }
}

TEST_F(HifTest, NumbersOfAnyRangeAreWrittenInFull) {
  hdb_project* p = build();
  add(p->user_root, "edge", -2147483647 - 1, "", -1, 2147483647);
  const std::string text = written(p);
  EXPECT_NE(text.find("\n\t\tedge::(-1,2147483647):(-2147483648)"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\t\tcounter:0:(4,5):(3,u3): counter.tdf\n"), std::string::npos) << text;
}

TEST_F(HifTest, WriteFailureKeepsTheOldFile) {
  hdb_project* p = build();
  const std::string good = written(p);
  // A directory in the temporary file's place makes the write fail.
  ASSERT_EQ(std::system(("mkdir " + p->name + ".hif.tmp").c_str()), 0);
  hdb_clear_last_message();
  EXPECT_EQ(hdb_write_project_hif_file(p), 0);
  EXPECT_EQ(hdb_last_message(), 0x535F0006u);
  EXPECT_EQ(qls_test::read_file(p->name + ".hif"), good);
}

}  // namespace
