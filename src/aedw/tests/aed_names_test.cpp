// Node names of the floorplan: object and location texts, the name hash,
// the order and searches of the name table, loading from the names
// database with its nesting lock, and a display of 70,000 names and lines.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"
#include "nam/nam.h"

namespace {

using aed_test::Environment;

// The library calls edit the text in place, so the literal is copied into a local buffer first;
// texts here must fit 63 characters and their end. The returned string is a copy made before the
// buffer goes away.
std::string prefixed(int type, const char* text, bool add) {
  char buffer[64];
  std::strcpy(buffer, text);
  if (add)
    aed_add_prefix_to_object_name(type, buffer);
  else
    aed_strip_prefix_from_object_name(type, buffer);
  return buffer;
}

TEST(AedTexts, PrefixesBinTextsNodeNamesAndBuses) {
  // A text that already carries the prefix comes back unchanged, so adding it to "IOC_43" does not
  // give "IOC_IOC_43".
  EXPECT_EQ(prefixed(AEDE_IOC_OBJECT, "IOC_43", true), "IOC_43");
  EXPECT_EQ(prefixed(AEDE_IOC_OBJECT, "43", true), "IOC_43");
  // The row prefix ends in a line break, not a blank, because the label is drawn on two lines;
  // stripping has to take the break along.
  EXPECT_EQ(prefixed(AEDE_ROW_OBJECT, "Row\nC", false), "C");
  EXPECT_EQ(prefixed(AEDE_LAB_OBJECT, "B2", false), "B2");
  EXPECT_EQ(prefixed(AEDE_COLUMN_OBJECT, "3", true), "Col 3");
  aed_ddb* eab = aed_ddb_record_create();
  // Column 7 becomes the EAB column of this record alone, so the same call answers "EAB_C" or "Col
  // EAB" here and plain letters and numbers with the other record.
  eab->info.eab_column = 7;
  aed_ddb* plain = aed_ddb_record_create();
  // Kind 0 joins row letter and column, so row 2, column 12 gives "B12" and column 0 leaves the
  // letter alone. Kinds 1 and 2 name a whole row or column, 3 to 5 the bins not tied to one, for
  // which both numbers are 0.
  const struct {
    aed_ddb* db;
    int kind, column, row;
    const char* text;
  } bins[] = {{plain, 0, 0, 2, "B"},      {plain, 0, 12, 2, "B12"}, {eab, 0, 7, 3, "EAB_C"},
              {plain, 0, 0, 1, "A"},      {plain, 1, 0, 3, "Row\nC"}, {eab, 2, 7, 1, "Col EAB"},
              {plain, 2, 4, 1, "Col 4"},  {plain, 3, 0, 0, "Any\nRow"}, {plain, 4, 0, 0, "Any Col"},
              {plain, 5, 0, 0, "AoD"}};
  for (const auto& b : bins) {
    char text[32] = "";
    aed_get_bin_name_from_location(b.db, b.kind, b.column, b.row, text, sizeof text);
    EXPECT_EQ(std::string(text), b.text) << b.kind << " " << b.column << " " << b.row;
  }
  aed_ddb_record_destroy(&eab);
  aed_ddb_record_destroy(&plain);
  // The last argument picks the half: 1 the row letters, 0 the column digits. A LAB name without
  // digits has an empty column part, so the buffer must be emptied and not keep the "17" of the
  // call before.
  char part[16];
  aed_get_row_col_name_from_lab_name("AB17", part, sizeof part, 1);
  EXPECT_EQ(std::string(part), "AB");
  aed_get_row_col_name_from_lab_name("AB17", part, sizeof part, 0);
  EXPECT_EQ(std::string(part), "17");
  aed_get_row_col_name_from_lab_name("C", part, sizeof part, 0);
  EXPECT_EQ(std::string(part), "");
  // Both operations work in place. Completing a name puts a bar in front unless one is there; the
  // top-level check drops the leading bar when no other bar follows, so "|a" becomes "a" but
  // "|a|b" stays.
  const struct {
    const char* text;
    void (*op)(char*);
    const char* result;
  } names[] = {{"a|b", aed_create_full_node_name, "|a|b"}, {"|a|b", aed_create_full_node_name, "|a|b"},
               {"|a", aed_check_top_level_name, "a"},      {"|a|b", aed_check_top_level_name, "|a|b"},
               {"a", aed_check_top_level_name, "a"}};
  for (const auto& n : names) {
    char text[16];
    std::strcpy(text, n.text);
    n.op(text);
    EXPECT_EQ(std::string(text), n.result) << n.text;
  }
  // The bounds may come in either order and with one dot or two; upper is the larger one, so
  // "d[2..12]" gives 12 and 2. Refused are a single index, a missing base, an index that is no
  // number, and brackets inside the base.
  const struct {
    const char* text;
    bool bus;
    int upper, lower;
    const char* base;
  } buses[] = {{"a[7..0]", true, 7, 0, "a"}, {"a[0.3]", true, 3, 0, "a"}, {"d[2..12]", true, 12, 2, "d"},
               {"a[3]", false, 0, 0, ""},    {"[0..3]", false, 0, 0, ""}, {"a[b]", false, 0, 0, ""},
               {"x[1]y[2..3]", false, 0, 0, ""}, {"a", false, 0, 0, ""}};
  for (const auto& b : buses) {
    char text[32];
    std::strcpy(text, b.text);
    int upper = -1, lower = -1;
    EXPECT_EQ(aed_is_legal_bus_name(text, &upper, &lower), b.bus) << b.text;
    // For a refused text neither the bounds nor the text are checked; for a legal one the text has
    // been cut to its base.
    if (!b.bus) continue;
    EXPECT_EQ(upper, b.upper) << b.text;
    EXPECT_EQ(lower, b.lower) << b.text;
    EXPECT_EQ(std::string(text), b.base) << b.text;
  }
  // Upper and lower case must hash alike, since the lookups of the table ignore case; otherwise
  // "ABC" would be searched among the wrong slots.
  EXPECT_EQ(aed_get_hash_value("abc"), 16219);
  EXPECT_EQ(aed_get_hash_value("ABC"), 16219);
  EXPECT_EQ(aed_get_hash_value("a"), 674);
  EXPECT_EQ(aed_get_hash_value(""), 0);
}

// Gives each test a fresh table, without hash and without list: a test that needs them makes them
// itself, and the moment it does so relative to the adds is part of what it tests.
class NameTable : public ::testing::Test {
 protected:
  void SetUp() override { table = aed_name_table_create(16, nullptr); }
  void TearDown() override { aed_name_table_destroy(&table); }
  aed_name* add(const char* text, std::int32_t type) { return aed_name_table_name_create_add(table, text, type); }
  // The texts in list order. Entries from array_index on are not part of the list, so the loop
  // stops there.
  std::vector<std::string> listed() const {
    std::vector<std::string> v;
    for (std::uint32_t i = 0; i < table->array_index; ++i) v.push_back(table->unassigned_array[i].name->text);
    return v;
  }
  aed_name_table* table = nullptr;
  // An object for names to be assigned to.
  AEDS_OBJECT somewhere;
};

TEST_F(NameTable, ListsByTypeThenTextAndFindsAnyTypeAndChip) {
  aed_name_table_hash_table_create(table);
  add("B", AEDE_INPUT_NAME);
  aed_name* a = add("a", AEDE_OUTPUT_NAME);
  add("c", AEDE_INPUT_NAME);
  aed_name* elsewhere = add("ABC", AEDE_OUTPUT_NAME);
  // Must happen before the list is made: the list then leaves this name out because it belongs to
  // another chip, though the table and the hash still hold it.
  aed_name_set_associated_object_id(elsewhere, AEDC_OTHER_CHIP_OBJECT);
  aed_name* any = add("w7", AEDE_ANY_NAME);
  aed_name_table_unassigned_array_init(table);
  EXPECT_EQ(listed(), (std::vector<std::string>{"B", "c", "a", "w7"}));
  // Type 7 finds a name of any type and chip; a definite type not one in another chip.
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(table, "abc", AEDE_ANY_NAME), elsewhere);
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(table, "abc", AEDE_INPUT_NAME), nullptr);
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(table, "abc", AEDE_OUTPUT_NAME), nullptr);
  EXPECT_EQ(aed_name_table_unassigned_array_search_by_text(table, "A", AEDE_ANY_NAME), a);
  // Unassigning the name of another chip lists it; a name of type 7 does not return to the list.
  aed_name_table_name_unassign(table, elsewhere);
  // The order ignores case: "a" stands before "ABC" as the shorter text, whereas by character
  // codes "ABC" would come first. w7 comes last because the type is compared before the text.
  EXPECT_EQ(listed(), (std::vector<std::string>{"B", "c", "a", "ABC", "w7"}));
  aed_name_table_name_assign(table, any, &somewhere);
  aed_name_table_name_unassign(table, any);
  EXPECT_EQ(listed(), (std::vector<std::string>{"B", "c", "a", "ABC"}));
  // Assigning an assigned name elsewhere leaves the list alone.
  aed_name_table_name_assign(table, a, &somewhere);
  // The address one past the object serves as a second, different place, which makes this a move
  // and not a repeated assignment.
  aed_name_table_name_assign(table, a, &somewhere + 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"B", "c", "ABC"}));
  // The name is listed already, and adding it again must not make a second entry.
  aed_name_table_unassigned_array_add_name(table, elsewhere);
  EXPECT_EQ(listed().size(), 3u);
}

// A lookup answers the name added last of those that answer it, also after
// the hash has grown several times around runs of names of one text.
TEST_F(NameTable, TheLastNameOfATextIsFoundThroughGrowth) {
  aed_name_table_hash_table_create(table);
  // Taken while the table is still empty, to prove below that the hash really grew; without growth
  // the test would show nothing about it.
  const std::uint32_t first_slots = table->hash_slots;
  std::vector<aed_name*> inputs, outputs, anys;
  // Each of the 2,000 texts is added three times, far apart: for k = 5, number 5 is the input
  // "n5", 2005 the output "n5" and 4005 the buried "N5". The runs of equal texts are thus spread
  // over several growths.
  for (int i = 0; i < 6000; ++i) {
    const std::string text = "n" + std::to_string(i % 2000);
    if (i < 2000) {
      inputs.push_back(add(text.c_str(), AEDE_INPUT_NAME));
    } else if (i < 4000) {
      outputs.push_back(add(text.c_str(), AEDE_OUTPUT_NAME));
    } else {
      anys.push_back(add(("N" + std::to_string(i % 2000)).c_str(), AEDE_BURIED_NAME));
    }
  }
  EXPECT_GT(table->hash_slots, first_slots * 2);
  std::vector<std::string> wrong;
  for (int k = 0; k < 2000; ++k) {
    const std::string text = "N" + std::to_string(k);
    // Asked with a capital N, each type must find its own name, type 7 the buried one as the last
    // added, and a type that no name has must find nothing.
    if (aed_name_table_hash_table_lookup_by_text(table, text.c_str(), AEDE_INPUT_NAME) != inputs[k] ||
        aed_name_table_hash_table_lookup_by_text(table, text.c_str(), AEDE_OUTPUT_NAME) != outputs[k] ||
        aed_name_table_hash_table_lookup_by_text(table, text.c_str(), AEDE_ANY_NAME) != anys[k] ||
        aed_name_table_hash_table_lookup_by_text(table, text.c_str(), AEDE_BIDIR_NAME) != nullptr)
      wrong.push_back(text);
  }
  // The message is built on failure alone, so front() is not called on an empty vector.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " texts, the first " << wrong.front();
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(table, "n2000", AEDE_ANY_NAME), nullptr);
  // Made again from the table, the hash answers the same.
  aed_name_table_hash_table_destroy(table);
  aed_name_table_hash_table_create(table);
  // Making the hash again has to keep the order of adding, or type 7 would answer one of the older
  // names of this text.
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(table, "n5", AEDE_ANY_NAME), anys[5]);
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(table, "n5", AEDE_INPUT_NAME), inputs[5]);
}

// The list sorts the three names to clk1, clk2, x, so positions 0, 1 and 2 below do not follow the
// order of adding.
TEST_F(NameTable, SelectionHistoriesAndTheWildcardSearch) {
  for (const char* t : {"clk1", "x", "clk2"}) add(t, AEDE_INPUT_NAME);
  aed_name_table_unassigned_array_init(table);
  EXPECT_EQ(aed_name_table_unassigned_array_get_selected_name_index(table, 0), AEDC_INVALID_INDEX);
  // Each select keeps the state before it. After two selects the first restore goes back to
  // selected, the state the second one found, and the next restore to unselected.
  aed_name_table_unassigned_array_select_item(table, 1, 1);
  aed_name_table_unassigned_array_select_item(table, 1, 1);
  aed_name_table_unassigned_array_restore_item_selection_state(table, 1);
  EXPECT_TRUE(aed_name_table_unassigned_array_is_item_selected(table, 1));
  aed_name_table_unassigned_array_restore_item_selection_state(table, 1);
  EXPECT_FALSE(aed_name_table_unassigned_array_is_item_selected(table, 1));
  // The toggle returns the new state, not the one it replaced.
  EXPECT_EQ(aed_toggle_name_selected_state(table, 2, 0), 1);
  EXPECT_EQ(aed_toggle_name_selected_state(table, 2, 0), 0);
  // Asked with -1 the call answers 2, the item just toggled on and off; asked with that 2 it
  // answers -1, so passing each answer back ends the walk.
  EXPECT_EQ(aed_get_name_selection(table, -1), 2);
  EXPECT_EQ(aed_get_name_selection(table, 2), -1);
  aed_name_table_unassigned_array_deselect_all(table);
  EXPECT_EQ(table->unassigned_array[2].selection, 0);
  // clk* forward, forward, forward (none: the position stays), backward, backward (none), backward.
  struct Step {
    int forward;
    const char* found;
  } steps[] = {{1, "clk1"}, {1, "clk2"}, {1, nullptr}, {0, "clk1"}, {0, nullptr}, {0, "clk2"}};
  // A failed backward step differs from a failed forward one: after it the next backward search
  // begins at the end of the list again, passes x and finds clk2.
  for (const Step& s : steps) {
    aed_name* n = aed_name_table_find_text(table, "clk*", AEDE_ANY_NAME, s.forward);
    EXPECT_EQ(n != nullptr ? std::string(n->text) : std::string("none"), s.found ? s.found : "none");
  }
  aed_name_table* empty = aed_name_table_create(4, nullptr);
  EXPECT_EQ(aed_name_table_find_text(empty, "*", AEDE_ANY_NAME, 1), nullptr);
  aed_name_table_destroy(&empty);
}

TEST_F(NameTable, SearchHitsOutsideTheListAreNotInIt) {
  aed_name_table_hash_table_create(table);
  add("n1", AEDE_INPUT_NAME);
  aed_name* hidden = add("n2", AEDE_ANY_NAME);
  aed_name_table_unassigned_array_init(table);
  aed_name_table_unassigned_array_delete_name_by_name(table, hidden);  // unassigned but not listed
  // A value no search here can give, so that the 0 expected below must have been written by the
  // call.
  std::uint32_t at = 99;
  EXPECT_EQ(aed_find_unassigned_name_with_text(table, "n2", &at, 1), 0);
  // Forgets where the last search stopped, so the wildcard search begins at the start and meets n1
  // first.
  aed_names_clear_found_info(table);
  EXPECT_EQ(aed_find_unassigned_name_with_text(table, "n*", &at, 1), 1);
  EXPECT_EQ(at, 0u);
  EXPECT_EQ(aed_find_unassigned_name_with_text(table, "n*", &at, 1), 0);  // n2 is passed over
}

// --- Names from the names database ---------------------------------------------------------

class NamesDatabase : public ::testing::Test {
 protected:
  Environment env;
};

TEST_F(NamesDatabase, LoadsByDirectionKindAndVisibility) {
  aed_test::node quiet;
  quiet.name = "|quiet";
  quiet.mask = NAMC_INPUT_NODE;
  quiet.observable = false;
  auto of = [](const char* name, std::uint32_t mask) {
    aed_test::node n;
    n.name = name;
    n.mask = mask;
    return n;
  };
  // A node that is both input and output becomes two names, one for each direction. With reg and
  // mem that makes the four counted below; quiet is not observable and gives none.
  aed_test::write_names_db(env.design(), {of("|io", NAMC_INPUT_NODE | NAMC_OUTPUT_NODE),
                                          of("|reg", NAMC_BURIED_NODE | NAMC_REGISTERED_NODE),
                                          of("|mem", NAMC_RAM_NODE), quiet});
  env.open_project();
  // A value that stays if the call does not write the id, which the assertion after it catches.
  int id = -2;
  aed_open_names_db(&id);
  ASSERT_NE(id, -2);
  aed_name_table* t = aed_create_unassigned_names_info(id);
  EXPECT_EQ(aed_name_table_get_count(t), 4u);
  // The table holds the names without their leading bar, although the database has "|io"; the
  // assignable name further down has the bar again.
  EXPECT_NE(aed_name_table_hash_table_lookup_by_text(t, "io", AEDE_INPUT_NAME), nullptr);
  EXPECT_NE(aed_name_table_hash_table_lookup_by_text(t, "io", AEDE_OUTPUT_NAME), nullptr);
  EXPECT_NE(aed_name_table_hash_table_lookup_by_text(t, "reg", AEDE_BURIED_NAME), nullptr);
  EXPECT_NE(aed_name_table_hash_table_lookup_by_text(t, "mem", AEDE_MEMORY_NAME), nullptr);
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(t, "quiet", AEDE_ANY_NAME), nullptr);
  // The lock nests: the database is locked once, released by the last unlock.
  EXPECT_EQ(aed_lock_names_db(id), 1);
  EXPECT_EQ(aed_lock_names_db(id), 1);
  EXPECT_TRUE(nam_is_db_locked(id));
  aed_unlock_names_db(id);
  EXPECT_TRUE(nam_is_db_locked(id));
  aed_unlock_names_db(id);
  EXPECT_FALSE(nam_is_db_locked(id));
  // An unlock without a lock is an internal failure and must not take the count below zero.
  EXPECT_THROW(aed_unlock_names_db(id), aed_internal_failure);
  // Held by someone else, the assignable names are none.
  char name[64] = "x";
  // Locks the database directly, past the nesting count, and so plays the other holder. The "x"
  // put into the buffer shows that the refused call empties it.
  ASSERT_EQ(nam_lock_names_db(id), 1);
  EXPECT_EQ(aed_get_assignable_name(id, "io", name, sizeof name, 1), 0);
  EXPECT_EQ(std::string(name), "");
  nam_unlock_names_db(id);
  EXPECT_EQ(aed_get_assignable_name(id, "io", name, sizeof name, 1), 1);
  EXPECT_EQ(std::string(name), "|io");
  aed_delete_unassigned_names_info(t);
  aed_close_names_db(id);
}

// The count lies above 65,535, so a count, an index or a line number kept in 16 bits would wrap
// and show up as 4,464 names.
TEST_F(NamesDatabase, SeventyThousandNamesAndLinesDoNotWrap) {
  constexpr int kNames = 70000;
  std::vector<aed_test::node> nodes;
  nodes.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    aed_test::node n;
    n.name = "|n" + std::to_string(i);
    n.mask = NAMC_BURIED_NODE | NAMC_REGISTERED_NODE;
    // The names form one chain, each feeding the next and the last feeding none, which gives one
    // line fewer than names.
    if (i + 1 < kNames) n.fan_outs.push_back("|n" + std::to_string(i + 1));
    nodes.push_back(n);
  }
  aed_test::write_names_db(env.design(), nodes);
  // Without assignments no name is placed, so the list of unassigned names must be as long as the
  // table.
  env.write("top.acf", "");
  env.open_project();
  const int dsp = aed_test::open_display(0);
  aed_display* d = aed_get_display(dsp);
  EXPECT_EQ(aed_name_table_get_count(d->name_table_id), static_cast<std::uint32_t>(kNames));
  EXPECT_EQ(aed_get_name_list_count(d->name_table_id), static_cast<std::uint32_t>(kNames));
  EXPECT_EQ(aed_graphics_table_get_line_count(d->line_table), static_cast<std::uint32_t>(kNames - 1));
  EXPECT_EQ(aed_graphics_table_visible_line_array_get_count(d->line_table), 0u);  // routing lines start hidden
  // Positions past 65,535 are positions: the last name by text, and its index.
  const std::uint32_t at =
      aed_name_table_unassigned_array_get_name_index_by_text(d->name_table_id, "n69999", AEDE_BURIED_NAME);
  // The last position shows that digits are compared as numbers: by characters "n9999" would come
  // after "n69999".
  EXPECT_EQ(at, static_cast<std::uint32_t>(kNames - 1));
  aed_name* last = aed_test::name_named(dsp, "n69999");
  ASSERT_NE(last, nullptr);
  ASSERT_NE(aed_name_get_dest_line(last, 1), nullptr);
  EXPECT_EQ(std::string(aed_line_get_line_src(aed_name_get_dest_line(last, 1))->text), "n69998");
  // The index is checked against the count: the last position answers a name, the one after it
  // null.
  EXPECT_NE(aed_name_table_get_name_from_index(d->name_table_id, kNames - 1), nullptr);
  EXPECT_EQ(aed_name_table_get_name_from_index(d->name_table_id, kNames), nullptr);
  aed_test::close_display(dsp);
}

}  // namespace
