// Product-term sets: membership, the largest set, merging and the removal
// of a term, which drops a set left with one member together with its
// owner node.

#include "mls/mls_pt.h"
#include "mls_testenv.h"

namespace {

class PtSets : public mls_test::Run {
 protected:
  PtSets() : mls_test::Run(mls_test::kSlate) {}
  void TearDown() override {
    mls_delete_all_sets(&list_);
    mls_test::Run::TearDown();
  }
  mls_pterm_set* set_of(std::initializer_list<int> members, bool owned = false) {
    mls_pterm_set* s = mls_create_set(owned ? mls_create_node(nullptr, 0, nullptr) : nullptr, &list_);
    for (int k : members) mls_add_pterm_into_set(&terms_[k], k, s);
    return s;
  }
  int sets() const {
    int n = 0;
    for (const mls_pterm_set* s = list_; s != nullptr; s = s->next) ++n;
    return n;
  }
  mls_term terms_[6] = {};
  mls_pterm_set* list_ = nullptr;
};

TEST_F(PtSets, MembershipAndTheLargestSet) {
  EXPECT_EQ(mls_find_largest_set(&list_), nullptr);
  set_of({});
  set_of({});
  EXPECT_EQ(mls_find_largest_set(&list_), nullptr);  // every set empty
  mls_pterm_set* first = set_of({0, 1});
  set_of({2, 3});  // in front: the first of the two largest
  mls_pterm_set** largest = mls_find_largest_set(&list_);
  ASSERT_NE(largest, nullptr);
  EXPECT_EQ(*largest, list_);
  EXPECT_EQ(mls_pterms_are_not_in_same_set(&terms_[0], &terms_[1], list_), 0);
  EXPECT_EQ(mls_pterms_are_not_in_same_set(&terms_[0], &terms_[2], list_), 1);
  EXPECT_EQ(mls_pterm_is_in_set(&terms_[1], first), 1);
  EXPECT_EQ(mls_pterm_is_in_set(&terms_[2], first), 0);
}

TEST_F(PtSets, MergingMovesTheMembersOnce) {
  mls_pterm_set* a = set_of({0, 1});
  mls_pterm_set* b = set_of({2, 3, 4});
  mls_merge_sets(a, b);
  EXPECT_EQ(a->count, 5);
  EXPECT_EQ(a->tail->term, &terms_[2]);  // members are prepended: b's tail is its first added
  for (int k = 0; k < 5; ++k) EXPECT_EQ(mls_pterm_is_in_set(&terms_[k], a), 1) << k;
  EXPECT_EQ(b->count, 0);
  // Both sets are deleted by the fixture; each member is freed once.
}

TEST_F(PtSets, RemovingATermDropsSetsLeftWithOneMemberAndTheirOwners) {
  set_of({0, 1}, true);
  mls_pterm_set* big = set_of({0, 2, 3});
  set_of({1, 0}, true);
  ASSERT_EQ(sets(), 3);
  mls_delete_pterm_from_sets(&terms_[0], &list_);
  ASSERT_EQ(sets(), 1);  // both two-member sets went, with their owners
  EXPECT_EQ(list_, big);
  EXPECT_EQ(big->count, 2);
  EXPECT_EQ(mls_pterm_is_in_set(&terms_[0], big), 0);
  // Removing the tail moves it back.
  mls_pterm_set* three = set_of({4, 5, 3});
  mls_delete_pterm_from_sets(&terms_[4], &list_);
  EXPECT_EQ(three->tail->term, &terms_[5]);
  EXPECT_EQ(three->count, 2);
}

}  // namespace
