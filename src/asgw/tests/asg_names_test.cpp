// The selected names: bus names expanded as they are added, the bus-name
// state, base names, hierarchical prefixes and display names, the bit
// vectors, the keyed array, and the refusal of a malformed bus name when a
// dialog assigns.
#include "asg_fixture.h"

#include <cstring>

namespace {

using namespace asg_test;

// One row of the table: the texts added one after the other, and the list and the two global names
// expected after the last of them.
struct BusCase {
  std::vector<std::string> added;  // in order
  std::vector<std::string> members;  // in the order of their addition
  // The added text when it alone accounts for the list, such as "d[0..3]" or "q7". It is empty
  // after a second addition, for blanks, for a malformed bus and for "x1, y2", which is kept
  // unsplit.
  std::string bus;
  // Set when a malformed bus name is the only addition. Adding q after it leaves this empty again,
  // though the malformed text stays in the list.
  std::string illegal;
};

TEST(SelectedNames, BusNamesExpandAsTheyAreAdded) {
  // A falling range gives the same ascending members as a rising one, leading zeros are kept
  // (d00), and with two ranges the last one runs fastest: m1_0, m1_1, m2_0, m2_1.
  const std::vector<BusCase> cases = {
      {{"d[0..3]"}, {"d0", "d1", "d2", "d3"}, "d[0..3]", ""},
      {{"d[3..0]"}, {"d0", "d1", "d2", "d3"}, "d[3..0]", ""},
      {{"d[03..00]"}, {"d00", "d01", "d02", "d03"}, "d[03..00]", ""},
      {{"d[0..15]"}, {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10", "d11", "d12", "d13", "d14", "d15"},
       "d[0..15]", ""},
      {{"m[1..2][0..1]"}, {"m1_0", "m1_1", "m2_0", "m2_1"}, "m[1..2][0..1]", ""},
      {{"|a|b|d[0..1]"}, {"|a|b|d0", "|a|b|d1"}, "|a|b|d[0..1]", ""},
      {{"x1, x2, x3"}, {"x1", "x2", "x3"}, "x1, x2, x3", ""},
      {{"x1, y2"}, {"x1, y2"}, "", ""},
      {{"q7"}, {"q7"}, "q7", ""},
      {{"a", "d[0..1]"}, {"a", "d0", "d1"}, "", ""},
      {{"  "}, {}, "", ""},
      {{"d[256]"}, {"d[256]"}, "", "d[256]"},
      {{"d[3"}, {"d[3"}, "", "d[3"},
      {{"d[256]", "q"}, {"d[256]", "q"}, "", ""},
  };
  for (const BusCase& c : cases) {
    // The list and both names are global state, so what the case before left behind has to go
    // first.
    asg_clear_selected_names(0);
    // The result is 1 for blanks and malformed names too. A malformed name is refused later, when
    // a dialog assigns.
    for (const std::string& name : c.added) EXPECT_EQ(asg_add_selected_name(name.c_str()), 1);
    std::vector<std::string> list = asg_selected_name_list();
    // The list comes with the newest name first and is turned round to match the order of
    // addition.
    std::reverse(list.begin(), list.end());
    const std::string what = ::testing::PrintToString(c.added);
    EXPECT_EQ(list, c.members) << what;
    EXPECT_EQ(asg_selected_count(), static_cast<int>(c.members.size())) << what;
    EXPECT_EQ(std::string(asg_bus_name), c.bus) << what;
    EXPECT_EQ(std::string(asg_illegal_bus_name), c.illegal) << what;
  }
  asg_clear_selected_names(0);
  EXPECT_STREQ(asg_bus_name, "") << "clearing the list clears the bus name";
}

TEST(SelectedNames, BaseNames) {
  struct Case {
    const char* name;
    int result;
    const char* base;
  };
  // Digits at the end are removed together with an underscore that has digits on both sides: a1_2
  // loses 2, _ and 1 and leaves a. In a_2 no digit stands before the underscore, so a_ remains.
  for (const Case& c : {Case{"a12", 1, "a"}, Case{"a1_2", 1, "a"}, Case{"a_2", 1, "a_"}, Case{" 12 ", 1, ""},
                        Case{"abc", 0, ""}, Case{"_1", 1, "_"}}) {
    // The filler text shows that the base is written even when the result is 0: abc must leave it
    // empty.
    char copy[64], base[64] = "untouched";
    std::strcpy(copy, c.name);
    EXPECT_EQ(ge_extract_base_name(copy, base, sizeof base), c.result) << c.name;
    EXPECT_STREQ(base, c.base) << c.name;
  }
}

TEST(SelectedNames, DisplayNames) {
  // The leading bar is dropped when it is the only one, as in |x. A name below the root keeps its
  // full path.
  EXPECT_STREQ(asg_find_display_node_name("|x"), "x");
  EXPECT_STREQ(asg_find_display_node_name("x"), "x");
  EXPECT_STREQ(asg_find_display_node_name("|a|x"), "|a|x");
  EXPECT_EQ(asg_is_a_root_level_name("|a|x"), 0);
}

TEST(SelectedNames, BitVectors) {
  // 33 bits need two words of 32. Bit 32 is the lowest bit of the second word, so setting it makes
  // words[1] equal to 1.
  asg_bit_vector* v = asg_create_bit_vector(33);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->words.size(), 2u);
  asg_set_bit_on(v, 32);
  EXPECT_EQ(v->words[1], 1u);
  asg_invert_one_bit(v, 0);
  EXPECT_EQ(asg_is_bit_on(v, 0), 1);
  // The copy owns its words: clearing the original afterwards must not touch bit 32 of the copy.
  asg_bit_vector* copy = asg_copy_bit_vector(v);
  asg_clear_bit_vector(v);
  EXPECT_EQ(asg_is_bit_on(v, 32), 0);
  EXPECT_EQ(asg_is_bit_on(copy, 32), 1);
  // Takes the address of the pointer so that it can be set to null, which keeps a freed vector
  // from being used by mistake.
  asg_free_bit_vector(&v);
  asg_free_bit_vector(&copy);
  EXPECT_EQ(v, nullptr);
}

TEST(KeyedArray, NormalAndSortedModes) {
  // Room for three elements and a growth of two: the fourth add makes the capacity 5 and the sixth
  // makes it 7.
  ASGS_ARRAY* a = asg_array_create(3, 2, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(asg_array_find_element(a, "x"), -1) << "an empty array";
  EXPECT_EQ(asg_array_find_element(a, nullptr), -1);
  for (const char* key : {"A2", "a10", "b", "A2"}) asg_array_add_element(a, key, nullptr);
  EXPECT_EQ(a->capacity, 5) << "the fourth add grows by the growth";
  EXPECT_EQ(asg_array_find_element(a, "a2"), 0) << "case is ignored; the lower of two equal keys";
  asg_array_add_element(a, "c", nullptr);
  asg_array_add_element(a, "d", nullptr);
  EXPECT_EQ(a->capacity, 7);
  // Before this the keys are A2, a10, b, A2, c, d. Filling the hole with the last one gives d,
  // a10, b, A2, c, so positions held by a caller may change on deletion.
  asg_array_delete_element(a, 0);
  EXPECT_STREQ(asg_array_get_key(a, 0), "d") << "the last element takes the freed place";
  // Setting one past the count would leave a gap and is refused. The count itself is the next free
  // place and appends.
  EXPECT_EQ(asg_array_set_element(a, "e", nullptr, asg_array_number_of_elements(a) + 1), 0);
  EXPECT_EQ(asg_array_set_element(a, "e", nullptr, asg_array_number_of_elements(a)), 1) << "position = count appends";
  asg_array_convert_normal_to_sorted(a);
  std::vector<std::string> keys;
  for (int i = 0; i < asg_array_number_of_elements(a); ++i) keys.emplace_back(asg_array_get_key(a, i));
  // A2 comes before a10 because 2 is less than 10 and case does not matter; compared character by
  // character, the 1 of a10 would come first.
  EXPECT_EQ(keys, (std::vector<std::string>{"A2", "a10", "b", "c", "d", "e"})) << "digit runs by value";
  // Position 0 held A2. Under its new key the element moves behind e, to position 5, so in sorted
  // mode an index is not valid across a key change.
  asg_array_set_key(a, "zz", 0);
  EXPECT_STREQ(asg_array_get_key(a, 5), "zz") << "a new key moves the element in sorted mode";
  EXPECT_EQ(asg_array_get_key(a, 99), nullptr);
  asg_array_destroy_all_keys_and_array(a);
  asg_array_destroy_all_keys_and_array(nullptr);
}

TEST(KeyedArray, ASortedNormalArrayAppends) {
  ASGS_ARRAY* a = asg_array_create(5, 5, 0);
  // The data strings are made for the array here, which is why this test ends with the call that
  // destroys the data too. The test before stored null data and destroys the keys alone.
  for (const char* key : {"b", "c", "a"}) asg_array_add_element(a, key, asg_array_text(key));
  asg_array_sort_normal_array(a);
  // Sorting once does not turn on sorted mode. "0" would belong before "a", but it lands at
  // position 3, and the search still has to find it there.
  asg_array_add_element(a, "0", asg_array_text("0"));
  EXPECT_STREQ(asg_array_get_key(a, 3), "0") << "added after the sorted elements";
  EXPECT_EQ(asg_array_find_element(a, "0"), 3);
  EXPECT_STREQ(static_cast<const char*>(asg_array_find_and_delete_element(a, "q")), nullptr);
  asg_array_destroy_all_keys_all_data_and_array(a);
}

class Prefixes : public Dialogs {};

TEST_F(Prefixes, HierarchyPathsOfTheRootAndAnInstance) {
  open_project();
  char buffer[ASG_NAME_SIZE];
  // The result is the length of the prefix written: 1 for "|" and 7 for "|top:1|".
  EXPECT_EQ(asg_get_hpath_prefix(node_, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "|");
  hrw_hnode_id child = hrw_stub_create_child(node_, "|top:1");
  EXPECT_EQ(asg_get_hpath_prefix(hrw_b_ied_get_inode_id(child), buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "|top:1|");
  const char* name = "q";
  // The 7 is the prefix length from the call above. The name goes in by address so that it can be
  // replaced by the full path, while a name that already starts with a bar keeps its text.
  asg_relative_to_full_hpath(&name, buffer, 7, sizeof buffer);
  EXPECT_STREQ(name, "|top:1|q");
  const char* absolute = "|r";
  asg_relative_to_full_hpath(&absolute, buffer, 7, sizeof buffer);
  EXPECT_STREQ(absolute, "|r");
}

TEST_F(Prefixes, AMalformedBusNameIsRefusedAtAdd) {
  open_project();
  for (const char* bad : {"d[256]", "d[3"}) {
    // The message texts are collected across dialogs, so they are cleared to make sure the one
    // found belongs to this name.
    boxes.clear();
    at([bad] {
      put(ASG_ID_NODE, bad);
      // A legal delay is filled in, so the node name is what the dialog objects to.
      put(ASG_TM_TPD, "1");
      click(ASG_ID_ADD);
    });
    // Queued behind the script: the refused Add leaves the dialog open, and Escape closes it with
    // result 0.
    key(VK_ESCAPE);
    EXPECT_EQ(asg_timing_specs_dlg_box(nullptr, nullptr), 0) << bad;
    EXPECT_TRUE(said(std::string("'") + bad + "' is not a legal node or bus name")) << ::testing::PrintToString(boxes);
  }
}

}  // namespace
