// The assignment store: adds, replacements, duplicates, deletes, searches,
// node-name completion and the compiler's copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"

namespace {

class AcfStore : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = hrw_stub_create_node();
    hrw_stub_set_project(node_);
  }
  void TearDown() override { hrw_stub_free_node(node_); }

  int add(int kinds, int section, const char* id, const char* node, int variable, const char* value,
          int* status = nullptr, int keep = 0) {
    acf_assignment_info d{};
    d.file_types = kinds;
    d.section_type = section;
    d.section_id = id;
    d.node_name = node;
    d.variable = variable;
    d.value = value;
    d.quiet = 1;
    d.keep_existing = keep;
    const int r = acf_add_assignment(node_, &d);
    if (status != nullptr) *status = static_cast<int>(d.status);
    EXPECT_STREQ(d.node_name, node) << "the caller's node name is put back";
    return r;
  }
  // "value/kinds" of every record found, in search order.
  std::vector<std::string> find(int kinds, int section, const char* id, const char* node, int variable,
                                hrw_hnode_id on = nullptr) {
    acf_assignment_info d{};
    d.file_types = kinds;
    d.section_type = section;
    d.section_id = id;
    d.node_name = node;
    d.variable = variable;
    std::vector<std::string> out;
    while (acf_get_next_assignment(on != nullptr ? on : node_, &d) != nullptr) {
      acf_assignment_info f{};
      acf_get_record_info(d.record, &f);
      out.push_back(std::string(f.value != nullptr ? f.value : "") + "/" + std::to_string(f.file_types));
    }
    return out;
  }
  hrw_hnode_id node_ = nullptr;
};

using V = std::vector<std::string>;

TEST_F(AcfStore, DuplicatesConflictsAndOtherKinds) {
  int status = -1;
  EXPECT_EQ(add(1, 8, nullptr, "|a", 9, "p", &status), 1);
  EXPECT_EQ(add(1, 8, nullptr, "|a", 9, "p", &status), 0);
  EXPECT_EQ(status, ACF_SAME_EXISTS);
  EXPECT_EQ(add(1, 8, nullptr, "|a", 9, "q", &status), 0);
  EXPECT_EQ(status, ACF_OTHER_VALUE_EXISTS);
  EXPECT_EQ(add(4, 8, nullptr, "|A", 9, "P", &status), 1);  // another kind: the same record gains it
  EXPECT_EQ(find(255, 8, nullptr, "|a", 0), V({"p/5"}));
  // Multi-valued chip locations keep both values.
  EXPECT_EQ(add(1, 2, "c", "|a", 50, "5"), 1);
  EXPECT_EQ(add(1, 2, "c", "|a", 50, "6"), 1);
  EXPECT_EQ(find(1, 2, "c", "|a", 50), V({"6/1", "5/1"}));
}

TEST_F(AcfStore, SingleValuedSettingsAreReplacedPerKind) {
  EXPECT_EQ(add(1 | 4, 19, nullptr, nullptr, 242, "old"), 1);
  hrw_get_acf_db(node_)->acf_changed = false;
  EXPECT_EQ(add(1, 19, nullptr, nullptr, 242, "old"), 1);  // the same value again
  EXPECT_TRUE(acf_get_changed_flag(node_));
  EXPECT_EQ(add(1, 19, nullptr, nullptr, 242, "new"), 1);
  EXPECT_EQ(find(255, 19, nullptr, nullptr, 242), V({"new/1", "old/4"}));
  int status = -1;
  EXPECT_EQ(add(1, 19, nullptr, nullptr, 242, "kept", &status, 1), 0);  // keep_existing
  EXPECT_EQ(status, ACF_OTHER_VALUE_EXISTS);
  EXPECT_EQ(add(1, 19, nullptr, nullptr, 242, ""), 1);  // an empty value clears kind 1 only
  EXPECT_EQ(find(255, 19, nullptr, nullptr, 242), V({"old/4"}));
  EXPECT_EQ(add(1, 19, nullptr, nullptr, 242, ""), 0);  // nothing left to clear
}

TEST_F(AcfStore, DeleteThenAddPutsTheRecordFirst) {
  add(1, 8, nullptr, "|a", 9, "p");
  add(1, 8, nullptr, "|b", 9, "q");
  acf_assignment_info d{};
  d.file_types = 1;
  d.section_type = 8;
  d.node_name = "|a";
  EXPECT_EQ(acf_delete_assignment(node_, &d), 1);
  EXPECT_EQ(find(1, 8, nullptr, nullptr, 0), V({"q/1"}));
  add(1, 8, nullptr, "|a", 9, "p");
  EXPECT_EQ(find(1, 8, nullptr, nullptr, 0), V({"p/1", "q/1"}));
}

TEST_F(AcfStore, SearchesByNodeSectionAndIdentifier) {
  add(1, 6, "g1", "|u1", 10, "");
  add(1, 6, "g2", "|u2", 10, "");
  add(1, 6, "g1", "|u3", 10, "");
  EXPECT_EQ(find(1, 6, nullptr, nullptr, 0).size(), 3u);  // every identifier
  EXPECT_EQ(find(1, 6, "G1", nullptr, 0).size(), 2u);
  EXPECT_EQ(find(1, 6, nullptr, "|U2", 0).size(), 1u);  // letter case ignored
  // Section 0 finds nothing, whatever else it asks: not even by variable or node.
  add(1, 12, nullptr, nullptr, 90, "FAST");
  for (int variable : {0, 10, 90}) {
    EXPECT_EQ(find(1, 0, nullptr, nullptr, variable), V{}) << variable;
    EXPECT_EQ(find(1, 0, nullptr, "|u1", variable), V{}) << variable;
  }
  EXPECT_EQ(find(1, 12, nullptr, nullptr, 90), V({"FAST/1"}));
  // A relative name is completed with the node's hierarchy path.
  hrw_hnode_id child = hrw_stub_create_child(node_, "|count16:3");
  add(1, 8, nullptr, "|count16:3|x", 9, "p");
  EXPECT_EQ(find(1, 8, nullptr, "x", 0, child), V({"p/1"}));
  EXPECT_EQ(find(1, 8, nullptr, "x", 0), V{});
  // Group stepping: one record per group.
  acf_assignment_info g{};
  g.file_types = 1;
  g.section_type = 6;
  std::vector<std::string> ids;
  while (acf_get_next_group_record(node_, &g) != nullptr) {
    acf_assignment_info f{};
    acf_get_record_info(g.record, &f);
    ids.emplace_back(f.section_id);
  }
  EXPECT_EQ(ids, V({"g1", "g2"}));
}

// Records with no kind left are swept out of the groups and buckets: every
// search then gives what it gave before, a walk that deleted its record and
// goes on from it after the sweep meets the records it would have met, a
// swept record stays readable, and adds after the sweep come first.
TEST_F(AcfStore, SweepingRemovedRecordsKeepsEverySearch) {
  const char* nodes[] = {"|a", "|b", "|c", "|d", "|e", "|f"};
  for (int k = 0; k < 6; ++k) {
    add(1, 2, k % 2 ? "chip2" : "chip1", nodes[k], 50, std::to_string(k).c_str());
    add(1 | 4, 2, "chip1", nodes[k], 51, ("x" + std::to_string(k)).c_str());
  }
  auto remove = [&](int kinds, const char* node, int variable) {
    acf_assignment_info d{};
    d.file_types = kinds;
    d.section_type = 2;
    d.node_name = node;
    d.variable = variable;
    acf_delete_assignment(node_, &d);
  };
  remove(1, "|b", 50);
  remove(1, "|e", 0);
  remove(4, "|c", 51);  // a record keeps kind 1: not swept
  struct Search {
    int kinds;
    const char* id;
    const char* node;
    int variable;
  };
  const Search searches[] = {{255, nullptr, nullptr, 0}, {1, "chip1", nullptr, 0}, {4, nullptr, nullptr, 51},
                             {255, nullptr, "|b", 0},    {255, nullptr, "|c", 0},   {1, "chip2", nullptr, 50}};
  std::vector<V> before;
  for (const Search& q : searches) before.push_back(find(q.kinds, 2, q.id, q.node, q.variable));
  // A walk over chip1 that deletes the record it stands on, the sweep made
  // in the middle of it.
  acf_assignment_info w{};
  w.file_types = 1;
  w.section_type = 2;
  w.section_id = "chip1";
  w.variable = 51;
  V walked;
  const void* held = nullptr;
  while (const void* r = acf_get_next_assignment(node_, &w)) {
    acf_assignment_info f{};
    acf_get_record_info(r, &f);
    walked.emplace_back(f.value);
    if (walked.size() == 2) {
      acf_delete_record(node_, r, 1 | 4);
      held = r;
      EXPECT_EQ(acf_sweep_removed_records(node_), 3);
    }
  }
  EXPECT_EQ(walked, V({"x5", "x3", "x2", "x1", "x0"}));
  acf_assignment_info f{};
  ASSERT_EQ(acf_get_record_info(held, &f), 1);
  EXPECT_STREQ(f.value, "x3");
  EXPECT_EQ(f.file_types, 0);
  // The same walk from the record swept, by node name too.
  acf_assignment_info again{};
  again.file_types = 255;
  again.section_type = 2;
  again.node_name = "|d";
  again.record = held;
  ASSERT_NE(acf_get_next_assignment(node_, &again), nullptr);
  ASSERT_EQ(acf_get_record_info(again.record, &f), 1);
  EXPECT_STREQ(f.value, "3");
  EXPECT_EQ(acf_get_next_assignment(node_, &again), nullptr);
  EXPECT_EQ(acf_sweep_removed_records(node_), 0);
  before[0].erase(std::find(before[0].begin(), before[0].end(), "x3/5"));
  before[1].erase(std::find(before[1].begin(), before[1].end(), "x3/5"));
  before[2].erase(std::find(before[2].begin(), before[2].end(), "x3/5"));
  for (std::size_t k = 0; k < std::size(searches); ++k) {
    const Search& q = searches[k];
    EXPECT_EQ(find(q.kinds, 2, q.id, q.node, q.variable), before[k]) << k;
  }
  add(1, 2, "chip1", "|b", 50, "new");
  EXPECT_EQ(find(1, 2, "chip1", nullptr, 50), V({"new/1", "2/1", "0/1"}));
  EXPECT_EQ(find(255, 2, nullptr, "|b", 0), V({"new/1", "x1/5"}));
}

TEST_F(AcfStore, KindOneOnTheCompilerNodeIsTheCompilersCopy) {
  hrw_hnode_id compiler = hrw_stub_compiler_node(node_);
  EXPECT_EQ(acf_normalize_acf_file_type(compiler, 1), 16);
  EXPECT_EQ(acf_normalize_acf_file_type(compiler, 17), 17);
  EXPECT_EQ(acf_normalize_acf_file_type(node_, 1), 1);
  add(1, 8, nullptr, "|a", 9, "user");
  acf_assignment_info d{};
  d.file_types = 1;
  d.section_type = 8;
  acf_copy_assignment(node_, &d, compiler, 1);
  EXPECT_EQ(find(1, 8, nullptr, nullptr, 0, compiler), V({"user/17"}));
  EXPECT_EQ(acf_same_databases(node_, compiler), 1);
}

}  // namespace
