// The floorplan's containers: list order and removal, the dynamic array's
// linear growth and sorted set, block tables whose items never move, text
// ids, and a failed check reported as the floorplan internal error.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aedw/aed_containers.h"
#include "aedw/tests/support/aed_fixture.h"

namespace {

// The containers under test hold pointers to these elements. Being one array, their addresses rise
// with the index, and the sorted set test relies on that.
int values[5] = {10, 20, 30, 40, 50};

std::vector<int> contents(const aed_list<int>* list) {
  std::vector<int> v;
  for (aed_list_node<int>* n = list->head; n != nullptr; n = n->next) v.push_back(*n->data);
  return v;
}

// Compare functions return 0 for a match, as strcmp does, so this one forces a search through the
// whole list.
int never(const int*, const int*) { return 1; }
int equal(const int* a, const int* b) { return *a == *b ? 0 : 1; }

TEST(AedList, PushesAtTheHeadAndRemovesWhatItHolds) {
  aed_list<int>* list = aed_list_create<int>();
  EXPECT_EQ(aed_list_get_count(list), 0u);
  EXPECT_EQ(aed_list_get_list(list), nullptr);
  for (int i = 0; i < 3; ++i) aed_list_add(list, &values[i]);
  EXPECT_EQ(contents(list), (std::vector<int>{30, 20, 10}));
  // Deleting a value the list does not hold returns 0 and must leave the order and the contents
  // alone.
  EXPECT_EQ(aed_list_delete(list, &values[4]), 0);
  EXPECT_EQ(contents(list), (std::vector<int>{30, 20, 10}));
  EXPECT_EQ(aed_list_delete(list, &values[1]), 1);
  EXPECT_EQ(contents(list), (std::vector<int>{30, 10}));
  // A search that never matches reports the last node as predecessor.
  aed_list_node<int>* prev = nullptr;
  EXPECT_EQ(aed_list_node_find_data_indirect(list->head, &values[3], &prev, never), nullptr);
  EXPECT_EQ(prev, list->head->next);
  // prev still points at a node from the search before, so the null check below proves that a
  // search of an empty list resets it.
  EXPECT_EQ(aed_list_node_find_data_indirect(static_cast<aed_list_node<int>*>(nullptr), &values[3], &prev, never),
            nullptr);
  EXPECT_EQ(prev, nullptr);
  // Removal without a compare function takes the first node; an unmatched key nothing.
  aed_list_node<int>* head = list->head;
  int* data = nullptr;
  // The node functions return the head to go on with, since a removal can change it. Here 50
  // matches neither 30 nor 10, so the head stays and data remains null.
  head = aed_list_node_delete_indirect(head, &values[4], &data, equal);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(*head->data, 30);
  head = aed_list_node_delete_first(head, &data);
  EXPECT_EQ(*data, 30);
  EXPECT_EQ(*head->data, 10);
  // The node functions know nothing of the list around the nodes. One of the two nodes was taken
  // out above, so the head and the count are put right by hand before the list is destroyed.
  list->head = head;
  list->count = 1;
  aed_list_destroy(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(AedDynamicArray, GrowsLinearlyAndKeepsASortedSet) {
  // Room for 4 at first, growing by 2: the fifth element brings the capacity to 6, where doubling
  // would give 8.
  aed_d_array<int*>* a = aed_d_array_create<int*>(4, 2);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(aed_d_array_add_element(a, &values[i], i), 1);
  EXPECT_EQ(a->capacity, 4);
  ASSERT_EQ(aed_d_array_add_element(a, &values[4], 4), 1);
  EXPECT_EQ(a->capacity, 6);
  aed_d_array_clear(a);
  EXPECT_EQ(aed_d_array_get_count(a), 0);
  int* const* storage = a->array;
  // By address: 30, 10, 20 come out 10, 20, 30; a second 20 is not added.
  for (int i : {2, 0, 1, 1}) ASSERT_EQ(aed_d_array_add_sorted_element(a, &values[i]), 1);
  EXPECT_EQ(a->array, storage);  // a cleared array is refilled without allocation
  ASSERT_EQ(aed_d_array_get_count(a), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(aed_d_array_get_element(a, i), &values[i]);
  int below = 0;  // a local lies elsewhere: below or above all of them
  // This fourth element still fits the capacity of 6. It is taken out again below, so that the
  // position search sees just the three values.
  aed_d_array_add_sorted_element(a, &below);
  const bool first = aed_d_array_get_element(a, 0) == &below, last = aed_d_array_get_element(a, 3) == &below;
  EXPECT_TRUE(first || last);
  EXPECT_EQ(aed_d_array_delete_element(a, first ? 0 : 3), &below);
  std::int32_t at = -1;
  // The result 0 means not found, and the position is then where the element would be inserted.
  // values[3] lies above the three stored addresses, so that is 3, the end.
  EXPECT_EQ(aed_d_array_find_position_for_element(a, &values[3], &at), 0);
  EXPECT_EQ(at, 3);
  aed_d_array_destroy(a);
}

TEST(AedTable, ItemsStayWhereTheyWereStored) {
  struct item {
    std::uint8_t bytes[32];
  };
  aed_table<item>* t = aed_table_create<item>(1024, 512);
  std::vector<item*> stored;
  // 1025 items are one more than the first block holds, so the last one opens a second block,
  // sized by the 512 given at creation.
  for (int i = 0; i < 1025; ++i) {
    item it{};
    it.bytes[0] = static_cast<std::uint8_t>(i);
    stored.push_back(aed_table_add_item(t, it));
  }
  EXPECT_EQ(aed_table_get_count(t), 1025u);
  EXPECT_EQ(t->blocks->used, 1024u);
  ASSERT_NE(t->blocks->next, nullptr);
  EXPECT_EQ(t->blocks->next->block_size, 512u);
  EXPECT_EQ(aed_table_get_item_from_index(t, 1024), &t->blocks->next->data[0]);
  // The pointer handed out when item 7 was added must still be its place after the second block
  // was opened; callers may therefore keep such pointers.
  EXPECT_EQ(aed_table_get_item_from_index(t, 7), stored[7]);
  EXPECT_EQ(stored[7]->bytes[0], 7);
  aed_table_destroy(&t);

  aed_text_table* texts = aed_text_table_create(8);
  aed_text_id a = aed_text_table_add_text(texts, "LC17");
  aed_text_id b = aed_text_table_add_text(texts, "LC17");
  // Makes the table grow well past its initial size, so that the checks below show that ids given
  // out earlier still lead to their text.
  for (int i = 0; i < 100; ++i) aed_text_table_add_text(texts, "a longer text than the first block holds");
  // Equal texts are not merged: each add gives a new id, which is also why the count is 2 + 100 =
  // 102.
  EXPECT_NE(a, b);
  EXPECT_EQ(std::string(aed_text_table_get_text(texts, a)), "LC17");
  EXPECT_EQ(aed_text_table_compare_text(texts, b, "LC17"), 0);
  EXPECT_EQ(aed_text_table_get_count(texts), 102u);
  aed_text_table_destroy(&texts);

  auto* zeroed = static_cast<unsigned char*>(aed_mem_alloc(64));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0);
  aed_free_alloc_ptr(&zeroed);
  EXPECT_EQ(zeroed, nullptr);
}

TEST(AedChecks, AFailedCheckIsTheFloorplanInternalError) {
  aed_test::Environment env;
  aed_list<int>* none = nullptr;
  EXPECT_THROW(aed_list_add(none, &values[0]), aed_internal_failure);
  // 0 breaks the lower bound of the check and 20 the upper one, so valid display ids start at 1
  // and end below 20.
  EXPECT_THROW(aed_get_display(0), aed_internal_failure);
  EXPECT_THROW(aed_get_display(20), aed_internal_failure);
  const std::vector<std::string> shown = env.boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].find("list != NULL && data != NULL does not hold (aedllist"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("dsp_id > 0 && dsp_id < AED_MAX_DISPLAY_INSTANCES"), std::string::npos) << shown[1];
}

}  // namespace
