// A fixture for the names-database tests: a scratch project directory, the
// message stand-ins of the message tests (boxes, window messages and
// supervisor messages are recorded), the module set up and torn down
// around every test, and checks of a tree's shape and order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgw/tests/msg_test_support.h"
#include "nam/nam.h"
#include "nam/nam_internal.h"
#include "support/qls_testutil.h"

namespace nam_test {

// Masks of well-formed names.
inline constexpr std::uint32_t kPrimitive = NAMC_COMPILER_ENTERED | NAMC_IS_PRIMITIVE_NAME;
inline constexpr std::uint32_t kSynonym = NAMC_COMPILER_ENTERED | NAMC_IS_SYNONYM;
inline constexpr std::uint32_t kDefault = NAMC_COMPILER_ENTERED | NAMC_IS_DEFAULT_NAME;
inline constexpr std::uint32_t kUser = NAMC_USER_ENTERED;

class NamTest : public ::testing::Test {
 protected:
  void SetUp() override { nam_qls_init(nullptr, nullptr, nullptr); }
  void TearDown() override { nam_qls_exit(); }

  std::string design(const std::string& name = "top") const { return dir_.file(name + ".tdf"); }
  std::string ndb(const std::string& name = "top") const { return dir_.file(name + ".ndb"); }

  // A new database of the design, locked.
  nam_db_id open_new(const std::string& name = "top") {
    nam_db_id id = NAM_INVALID_NAM_ID;
    EXPECT_EQ(nam_open_names_db(design(name).c_str(), &id, NAM_NEW_DB), NAME_OK);
    EXPECT_EQ(nam_lock_names_db(id), 1);
    return id;
  }
  // The old database of the design (read from its file), locked.
  nam_db_id open_old(const std::string& name = "top") {
    nam_db_id id = NAM_INVALID_NAM_ID;
    EXPECT_EQ(nam_open_names_db(design(name).c_str(), &id, NAM_OLD_DB), NAME_OK);
    EXPECT_EQ(nam_lock_names_db(id), 1);
    return id;
  }
  void add(nam_db_id id, const char* name, std::uint32_t mask = kPrimitive, std::int32_t database_id = 0,
           const char* original = nullptr) {
    ASSERT_EQ(nam_add_name_to_db(id, name, original, static_cast<std::int32_t>(mask), database_id), NAME_OK) << name;
  }
  // The record of a name, for looking at its fields.
  static name_info* record(nam_db_id id, const char* name) { return nam_lookup(nam_find_db(id), name); }

  // Texts of the boxes and window messages shown so far.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const auto& box : shell_.rec.boxes) texts.push_back(box.text);
    for (const auto& message : shell_.rec.window)
      if (!message.text.empty()) texts.push_back(message.text);
    return texts;
  }
  void forget_shown() {
    shell_.rec.boxes.clear();
    shell_.rec.window.clear();
    shell_.rec.supervisor.clear();
  }

  qls_test::TempDir dir_;
  msg_test::Shell shell_{true};
};

// The full names of a database in tree order.
inline std::vector<std::string> names_in_order(nam_db_id id) {
  const nam_db* db = nam_find_db(id);
  std::vector<std::string> names;
  nam_stack stack;
  nam_tree_node* current = db->root[NAME_NAME_KEY];
  int ok = 1;
  while (nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &ok))
    names.push_back(nam_full_name(node->info, db->sym_table));
  nam_free_stack(&stack);
  return names;
}

// Checks parent links, balance factors and strict order below node; the
// subtree's height, or -1 after a failed expectation.
inline int check_subtree(const nam_tree_node* node, const nam_tree_node* parent, const nam_sym_table& table,
                         std::vector<const name_info*>* in_order) {
  if (node == nullptr) return 0;
  if (node->parent != parent || node->info == nullptr) {
    ADD_FAILURE() << "broken parent link or missing record";
    return -1;
  }
  const int left = check_subtree(node->left, node, table, in_order);
  if (left < 0) return -1;
  if (!in_order->empty()) {
    char previous[NAM_MAX_NAME + 1];
    nam_get_full_source_name(in_order->back(), table, previous, sizeof previous);
    if (nam_compare_with_record(previous, node->info, table) >= 0) {
      ADD_FAILURE() << "order broken at " << previous;
      return -1;
    }
  }
  in_order->push_back(node->info);
  const int right = check_subtree(node->right, node, table, in_order);
  if (right < 0) return -1;
  if (node->balance != right - left || node->balance < -1 || node->balance > 1) {
    ADD_FAILURE() << "balance " << node->balance << " with heights " << left << " and " << right;
    return -1;
  }
  return std::max(left, right) + 1;
}

// The tree of a database is a valid balanced tree of num_name_infos names;
// the records in name order.
inline std::vector<const name_info*> check_tree(nam_db_id id) {
  const nam_db* db = nam_find_db(id);
  std::vector<const name_info*> records;
  check_subtree(db->root[NAME_NAME_KEY], nullptr, db->sym_table, &records);
  EXPECT_EQ(records.size(), db->num_name_infos);
  EXPECT_EQ(db->num_tree_nodes[NAME_NAME_KEY], db->num_name_infos);
  return records;
}

// Every name of a database with everything it carries, one line each, in
// name order; links are given by the full names they reach.
inline std::string describe(nam_db_id id) {
  const nam_db* db = nam_find_db(id);
  const nam_sym_table& table = db->sym_table;
  auto name_of = [&table](const name_info* info) { return info != nullptr ? nam_full_name(info, table) : "-"; };
  std::string text;
  nam_stack stack;
  nam_tree_node* current = db->root[NAME_NAME_KEY];
  int ok = 1;
  while (nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &ok)) {
    const name_info* r = node->info;
    char original[NAM_MAX_NAME + 1];
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", r->bit_field);
    text += name_of(r) + " bits=" + bits + " head=" + name_of(r->syn_parent) + " next=" + name_of(r->next_syn);
    if (r->bit_field & NAMC_CONTAINS_LOCATION)
      text += " at=" + std::to_string(r->row) + "," + std::to_string(r->column);
    text += " chain=" + name_of(r->next_chain) + "/" + std::to_string(r->chain_type) + " chain_head=" +
            name_of(r->chain_parent) + " fan_outs=";
    for (const name_info* d : r->fan_data().fan_outs) text += name_of(d) + ";";
    text += " fan_ins=";
    for (const name_info* d : r->fan_data().fan_ins) text += name_of(d) + ";";
    text += " exp=" + std::to_string(r->fan_data().direct_expander_count) + "," + std::to_string(r->fan_data().parallel_expander_count) +
            " share=";
    for (std::int32_t e : r->fan_data().shareable_expanders) text += std::to_string(e) + ";";
    text += " original=" + std::string(nam_get_full_original_name(r, table, original, sizeof original)) +
            " db=" + std::to_string(r->database_id) + " ram=" + std::to_string(r->ram_cells) + "\n";
  }
  nam_free_stack(&stack);
  return text;
}

}  // namespace nam_test
