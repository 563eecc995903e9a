// Node-type masks and synonym classes: precedence, joining, re-sorting,
// default and primitive names.

#include <algorithm>
#include <cstring>

#include "nam/tests/nam_test_support.h"

namespace {

using nam_test::kDefault;
using nam_test::kPrimitive;
using nam_test::kSynonym;
using nam_test::kUser;

class MaskTest : public nam_test::NamTest {
 protected:
  void SetUp() override {
    NamTest::SetUp();
    id_ = open_new();
  }
  // The class of a name from its head, by full names.
  std::vector<std::string> class_of(const char* name) {
    std::vector<std::string> members;
    const nam_db* db = nam_find_db(id_);
    for (const name_info* m = nam_class_head(record(id_, name)); m != nullptr; m = m->next_syn) {
      members.push_back(nam_full_name(m, db->sym_table));
      // Every class keeps its links and bits in step.
      EXPECT_EQ(m->syn_parent == nullptr, !(m->bit_field & NAMC_CONTAINS_SYN_PARENT)) << members.back();
      EXPECT_EQ(m->next_syn == nullptr, !(m->bit_field & NAMC_CONTAINS_NEXT_SYN)) << members.back();
    }
    return members;
  }
  nam_db_id id_ = NAM_INVALID_NAM_ID;
};

using V = std::vector<std::string>;

TEST_F(MaskTest, JoiningKeepsTheFirstDefaultNameAndOrdersByPrecedence) {
  add(id_, "|p", kPrimitive | NAMC_IS_DEFAULT_NAME);
  add(id_, "|d", kDefault);
  add(id_, "|s", kSynonym);
  ASSERT_EQ(nam_make_names_equivalent(id_, "|d", "|s"), NAME_OK);
  EXPECT_EQ(class_of("|s"), (V{"|d", "|s"}));
  ASSERT_EQ(nam_make_names_equivalent(id_, "|p", "|s"), NAME_OK);
  // D lost its default role to P's and became a synonym; the two of
  // precedence 3 keep their order.
  EXPECT_EQ(class_of("|d"), (V{"|p", "|d", "|s"}));
  const std::uint32_t d = record(id_, "|d")->bit_field;
  EXPECT_FALSE(d & NAMC_IS_DEFAULT_NAME);
  EXPECT_TRUE(d & NAMC_IS_SYNONYM);
  // Joining a name with itself or within its class changes nothing.
  EXPECT_EQ(nam_make_names_equivalent(id_, "|s", "|d"), NAME_OK);
  EXPECT_EQ(nam_make_names_equivalent(id_, "|p", "|p"), NAME_OK);
  EXPECT_EQ(class_of("|p"), (V{"|p", "|d", "|s"}));
}

TEST_F(MaskTest, SingleNameMaskOperationsResortTheClass) {
  add(id_, "|h", kDefault);
  add(id_, "|s1", kSynonym);
  add(id_, "|s2", kSynonym);
  nam_make_names_equivalent(id_, "|h", "|s1");
  nam_make_names_equivalent(id_, "|h", "|s2");
  EXPECT_EQ(class_of("|h"), (V{"|h", "|s1", "|s2"}));
  // A synonym that becomes the default name goes before the other synonyms.
  nam_set_mask_for_name(id_, "|s2", 0, NAMC_IS_DEFAULT_NAME);
  nam_clear_mask_for_name(id_, "|h", 0, NAMC_IS_DEFAULT_NAME);
  EXPECT_EQ(class_of("|h"), (V{"|s2", "|h", "|s1"}));
  EXPECT_EQ(record(id_, "|h")->syn_parent, record(id_, "|s2"));
  // A member that becomes primitive heads the class.
  nam_set_mask_for_name(id_, "|h", 0, NAMC_IS_PRIMITIVE_NAME);
  EXPECT_EQ(class_of("|h"), (V{"|h", "|s2", "|s1"}));
  EXPECT_EQ(record(id_, "|s1")->syn_parent, record(id_, "|h"));
  EXPECT_EQ(record(id_, "|s2")->syn_parent, record(id_, "|h"));
  char buffer[1025];
  ASSERT_EQ(nam_get_primitive_name(id_, "|s1", buffer, sizeof buffer), NAME_OK);
  EXPECT_STREQ(buffer, "|h");
}

TEST_F(MaskTest, MaskOperationsKeepTheOrderOfMembersOfEqualPrecedence) {
  add(id_, "|x", kSynonym);
  add(id_, "|y", kSynonym);
  nam_make_names_equivalent(id_, "|x", "|y");
  EXPECT_EQ(class_of("|x"), (V{"|x", "|y"}));
  nam_set_mask_for_name(id_, "|x", 0, NAMC_INVERTED);
  EXPECT_EQ(class_of("|x"), (V{"|x", "|y"}));
  nam_set_mask_for_name(id_, "|x", 1, NAMC_OBSERVABLE_NODE);
  EXPECT_EQ(class_of("|x"), (V{"|x", "|y"}));
  std::uint32_t bits = 0;
  ASSERT_EQ(nam_get_mask_for_name(id_, "|y", &bits), NAME_OK);
  EXPECT_TRUE(bits & NAMC_OBSERVABLE_NODE);
  EXPECT_TRUE(bits & NAMC_CONTAINS_SYN_PARENT);  // the whole field, non-user bits too
  EXPECT_TRUE(nam_test_mask_for_name(id_, "|y", NAMC_OBSERVABLE_NODE | NAMC_RAM_NODE));
  EXPECT_TRUE(nam_test_mask_for_name(id_, "|x", NAMC_INVERTED));
  EXPECT_FALSE(nam_test_mask_for_name(id_, "|y", NAMC_RAM_NODE));
  EXPECT_EQ(nam_get_mask_for_name(id_, "|none", &bits), NAME_NOT_FOUND);
}

// A node with many names: each joins the class as the second name of the
// join (the class grows at the end) or as the first (its name goes first
// among the synonyms).  Either way each join costs little, not a walk or a
// relink of the whole class.
TEST_F(MaskTest, ManySynonymsJoinOneClassFromEitherSide) {
  constexpr int kNames = 20000;
  add(id_, "|p", kPrimitive | NAMC_IS_DEFAULT_NAME);
  V expected_tail, expected_front;
  for (int i = 0; i < kNames; ++i) {
    const std::string a = "|a" + std::to_string(i), b = "|b" + std::to_string(i);
    add(id_, a.c_str(), kSynonym);
    ASSERT_EQ(nam_make_names_equivalent(id_, "|p", a.c_str()), NAME_OK);
    add(id_, b.c_str(), kSynonym);
    ASSERT_EQ(nam_make_names_equivalent(id_, b.c_str(), "|p"), NAME_OK);
    expected_tail.push_back(a);
    expected_front.push_back(b);
  }
  std::reverse(expected_front.begin(), expected_front.end());
  V expected{"|p"};
  expected.insert(expected.end(), expected_front.begin(), expected_front.end());
  expected.insert(expected.end(), expected_tail.begin(), expected_tail.end());
  EXPECT_EQ(class_of("|a7"), expected);
  for (const char* m : {"|a0", "|b0", "|a19999", "|b19999"}) EXPECT_EQ(record(id_, m)->syn_parent, record(id_, "|p")) << m;
}

TEST_F(MaskTest, ReplacingKeepsWhatTheRecordHolds) {
  add(id_, "|r", kPrimitive, 5);
  ASSERT_EQ(nam_set_location_for_name(id_, "|r", 1, 1), NAME_OK);
  ASSERT_EQ(nam_replace_mask_for_name(id_, "|r", 0, kUser), NAME_OK);
  EXPECT_EQ(record(id_, "|r")->bit_field, kUser | NAMC_CONTAINS_DATABASE_ID | NAMC_CONTAINS_LOCATION);
  EXPECT_EQ(nam_replace_mask_for_name(id_, "|missing", 0, kUser), NAME_NOT_FOUND);
}

TEST_F(MaskTest, MasksOfAllNames) {
  add(id_, "|a", kPrimitive);
  add(id_, "|b", kUser);
  nam_find_db(id_)->modified = false;
  nam_set_mask_for_all_names(id_, NAMC_FITTER_MARK);
  EXPECT_TRUE(record(id_, "|a")->bit_field & NAMC_FITTER_MARK);
  EXPECT_TRUE(record(id_, "|b")->bit_field & NAMC_FITTER_MARK);
  EXPECT_TRUE(nam_needs_to_be_written_out(id_));
  nam_clear_mask_for_all_names(id_, NAMC_FITTER_MARK | NAMC_USER_ENTERED);
  EXPECT_EQ(record(id_, "|b")->bit_field, 0u);
}

TEST_F(MaskTest, TheDefaultNameIsTheHeadOrTheSecondMember) {
  add(id_, "|p", kPrimitive);
  add(id_, "|d", kDefault);
  add(id_, "|s", kSynonym);
  add(id_, "|alone", kSynonym);
  nam_make_names_equivalent(id_, "|p", "|d");
  nam_make_names_equivalent(id_, "|p", "|s");
  char buffer[1025] = "unchanged";
  EXPECT_EQ(nam_find_default_name(id_, "|s", buffer, sizeof buffer), NAME_OK);
  EXPECT_STREQ(buffer, "|d");
  EXPECT_EQ(nam_find_default_name(id_, "|alone", buffer, sizeof buffer), NAME_NO_DEFAULT_NAME);
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "unchanged");
  EXPECT_EQ(nam_find_default_name(id_, "|none", buffer, sizeof buffer), NAME_NOT_FOUND);
  EXPECT_EQ(nam_get_primitive_name(id_, "|none", buffer, sizeof buffer), NAME_NOT_FOUND);
  EXPECT_STREQ(buffer, "unchanged");
  // With two primitive names (only mask operations make that) the default
  // name stands third and is not found.
  nam_set_mask_for_name(id_, "|s", 0, NAMC_IS_PRIMITIVE_NAME);
  EXPECT_EQ(class_of("|p"), (V{"|p", "|s", "|d"}));
  EXPECT_EQ(nam_find_default_name(id_, "|p", buffer, sizeof buffer), NAME_NO_DEFAULT_NAME);
}

// Two primitives on one node come from the design: an error naming both,
// both classes left as they were, the program going on.
TEST_F(MaskTest, JoiningTwoPrimitiveClassesIsAnErrorOfTheDesign) {
  add(id_, "|p1", kPrimitive);
  add(id_, "|p2", kPrimitive);
  add(id_, "|s", kSynonym);
  nam_make_names_equivalent(id_, "|p2", "|s");
  forget_shown();
  EXPECT_EQ(nam_make_names_equivalent(id_, "|p1", "|s"), NAME_CONFLICT);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("'|p1' and '|p2'"), std::string::npos) << shown()[0];
  EXPECT_EQ(class_of("|p1"), (V{"|p1"}));
  EXPECT_EQ(class_of("|s"), (V{"|p2", "|s"}));
}

TEST_F(MaskTest, EveryNameMustBeTiedToAPrimitive) {
  add(id_, "|p", kPrimitive);
  add(id_, "|s", kSynonym);
  add(id_, "|u", kUser);
  add(id_, "|g", NAMC_COMPILER_ENTERED | NAMC_GROUP_NAME);
  nam_make_names_equivalent(id_, "|p", "|s");
  EXPECT_EQ(nam_are_all_names_equivalent_to_primitive(id_), 1);
  add(id_, "|loose", kSynonym);
  forget_shown();
  msg_read_settings();  // before showing debug messages, which the settings hide
  msg_suppress_debug = 0;
  EXPECT_EQ(nam_are_all_names_equivalent_to_primitive(id_), 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("'|loose'"), std::string::npos) << shown()[0];
  msg_suppress_debug = 1;
}

}  // namespace
