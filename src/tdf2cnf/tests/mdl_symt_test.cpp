// The shared data model: the symbol table (names without regard to case,
// hierarchical names, state-bit renaming, aliases, unique names, iteration
// order), parameter and macro entries, parse-tree operations and the id and
// symbol lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "database/db_types.h"
#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_tree.h"

// The compiler control's heartbeat reads its clock once a beat; the beats
// are counted through a clock that stands still.
int heartbeats = 0;
std::uint32_t counting_clock() {
  ++heartbeats;
  return 0;
}

namespace {

class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    cmp_set_time_sources(counting_clock, nullptr);
    cmp_last_yield_time = 0;
    mdl_number_of_errors_reported = 0;
    mdl_semantic_mode = MDL_MODE_COMPILE;
    mdl_supress_clk = 0;
    mdl_init();
  }
  void TearDown() override {
    mdl_clean_up();
    cmp_set_time_sources(nullptr, nullptr);
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

TEST_F(Model, NamesMatchWithoutRegardToCaseAndPerParent) {
  mdl_symbol* abc = mdl_lookup_symbol("abc");
  EXPECT_EQ(mdl_lookup_symbol("ABC"), abc);
  EXPECT_EQ(mdl_lookup_symbol("aBc"), abc);
  EXPECT_STREQ(abc->string.text, "abc");  // the first spelling stays
  EXPECT_STREQ(abc->string.cnf_name, "INVALID");
  mdl_symbol* parent = mdl_lookup_symbol("inst");
  mdl_symbol* sub = mdl_lookup_sub_symbol(parent, "ABC");
  EXPECT_NE(sub, abc);
  EXPECT_EQ(sub->parent, parent);
  EXPECT_EQ(mdl_lookup_sub_symbol(parent, "abc"), sub);
  // Sub-symbols are chained on their parent in order of creation.
  mdl_symbol* second = mdl_lookup_sub_symbol(parent, "x");
  EXPECT_EQ(parent->next_sub_symbol, sub);
  EXPECT_EQ(sub->next_sub_symbol, second);
  // A name longer than 1024 characters is looked up by its first 1024.
  const std::string name(1100, 'n');
  mdl_symbol* long_entry = mdl_lookup_symbol(name.c_str());
  EXPECT_EQ(std::string(long_entry->string.text), name.substr(0, 1024));
  EXPECT_EQ(mdl_lookup_symbol(name.substr(0, 1024).c_str()), long_entry);
}

// Enough names to grow the lookup index several times over: each is found
// again in another case, under its own parent only, and nothing new is
// made by the lookups that find.
TEST_F(Model, ManyNamesAreFoundAgainAcrossTheIndexGrowing) {
  std::vector<mdl_symbol*> parents = {nullptr, mdl_lookup_symbol("p1"), mdl_lookup_symbol("p2")};
  std::vector<std::vector<mdl_symbol*>> made(parents.size());
  for (int k = 0; k < 6000; ++k) {
    const std::string name = "net" + std::to_string(k) + "x";
    for (std::size_t p = 0; p < parents.size(); ++p) made[p].push_back(mdl_lookup_sub_symbol(parents[p], name.c_str()));
  }
  std::set<mdl_symbol*> distinct;
  for (const auto& list : made) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), 3u * 6000u);
  for (int k = 0; k < 6000; ++k) {
    const std::string upper_name = "NET" + std::to_string(k) + "X";
    for (std::size_t p = 0; p < parents.size(); ++p)
      ASSERT_EQ(mdl_lookup_sub_symbol(parents[p], upper_name.c_str()), made[p][static_cast<std::size_t>(k)])
          << upper_name << " under parent " << p;
  }
  EXPECT_EQ(mdl_lookup_symbol("P1"), parents[1]);
}

// Each pass's index starts at the size the previous pass's names needed:
// a pass after a large one, and one after that with few names, find their
// names again and keep them apart, whatever size their index started at.
TEST_F(Model, PassesAfterALargeOneFindTheirNamesAgain) {
  const auto names_found_again = [](int count, const char* stem) {
    std::set<mdl_symbol*> made;
    for (int k = 0; k < count; ++k) made.insert(mdl_lookup_symbol((stem + std::to_string(k)).c_str()));
    if (made.size() != static_cast<std::size_t>(count)) return false;
    for (int k = 0; k < count; ++k) {
      std::string name = stem + std::to_string(k);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (made.count(mdl_lookup_symbol(name.c_str())) == 0) return false;
    }
    return true;
  };
  for (const int count : {20000, 30, 3000, 0, 20}) {
    EXPECT_TRUE(names_found_again(count, "sig")) << count << " names";
    mdl_clean_up();
    mdl_init();
  }
}

// Names of every length up to three words, each differing from the others
// of its length in one character only: all distinct, each found again in
// another case, and the same entries whether the length is given (a
// token's text, read in whole words, whatever its buffer holds past them)
// or not.
TEST_F(Model, NamesOfEveryLengthDifferingInOneCharacterStayApart) {
  std::vector<mdl_symbol*> made;
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string name(length, 'q');
      name[at] = 'r';
      names.push_back(name);
      made.push_back(mdl_lookup_symbol(name.c_str()));
    }
  }
  EXPECT_EQ(std::set<mdl_symbol*>(made.begin(), made.end()).size(), made.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::string upper = names[k];
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    ASSERT_EQ(mdl_lookup_symbol(upper.c_str()), made[k]) << upper;
    char token[64] = {};  // a token buffer: zeros after the text
    upper.copy(token, upper.size());
    ASSERT_EQ(mdl_lookup_symbol_of_length(token, upper.size()), made[k]) << upper;
    // What a token buffer holds past the zero after the text is not read.
    char used[64];
    std::fill(std::begin(used), std::end(used), 'r');
    names[k].copy(used, names[k].size());
    used[names[k].size()] = '\0';
    ASSERT_EQ(mdl_lookup_symbol_of_length(used, names[k].size()), made[k]) << names[k];
  }
  char fresh[64] = "someNewName";
  mdl_symbol* entry = mdl_lookup_symbol_of_length(fresh, 11);
  EXPECT_STREQ(entry->string.text, "someNewName");
  EXPECT_EQ(mdl_lookup_symbol("SOMENEWNAME"), entry);
}

TEST_F(Model, BucketsFollowTheHashOfTheWholeNameChain) {
  EXPECT_EQ(mdl_get_hash_index(nullptr, "A"), 34);
  EXPECT_EQ(mdl_get_hash_index(nullptr, "a"), 34);
  EXPECT_EQ(mdl_get_hash_index(nullptr, "B"), 44);
  EXPECT_EQ(mdl_get_hash_index(nullptr, "\xC3"), 7);  // bytes of 128 and more count as negative
  mdl_symbol* a = mdl_lookup_symbol("A");
  EXPECT_EQ(mdl_get_hash_index(a, "B"), 6);
}

TEST_F(Model, IterationVisitsEveryEntryOnceInBucketOrderSkippingAliases) {
  std::set<mdl_symbol*> made;
  for (int i = 0; i < 500; ++i) made.insert(mdl_lookup_symbol(("n" + std::to_string(i)).c_str()));
  mdl_symbol* parent = mdl_lookup_symbol("p");
  made.insert(parent);
  made.insert(mdl_lookup_sub_symbol(parent, "q"));
  mdl_symbol* aliased = mdl_lookup_symbol("old");
  aliased->alias = mdl_lookup_symbol("new");
  made.insert(aliased->alias);
  EXPECT_EQ(mdl_lookup_symbol("OLD"), aliased->alias);
  std::set<mdl_symbol*> seen;
  int last_bucket = -1;
  for (mdl_symbol* s = mdl_find_next_symbol(nullptr); s != nullptr; s = mdl_find_next_symbol(s)) {
    EXPECT_TRUE(seen.insert(s).second);
    const int bucket = mdl_get_hash_index(s->parent, s->string.text);
    EXPECT_GE(bucket, last_bucket);
    last_bucket = bucket;
  }
  EXPECT_EQ(seen, made);
}

TEST_F(Model, StateBitsNamedLikeADefinedOutputGetATilde) {
  mdl_symbol* q0 = mdl_lookup_symbol("q0");
  q0->flags.defined = 1;
  q0->db_type = DBRT_OUTPUT;
  mdl_lookup_symbol("clk")->flags.defined = 1;
  mdl_lookup_symbol("clk")->db_type = DBRT_OUTPUT;
  mdl_symbol* machine = mdl_lookup_symbol("m");
  machine->db_type = DBRT_MACHINE;
  mdl_symbol* bit = mdl_lookup_sub_symbol(machine, "q0");
  EXPECT_STREQ(bit->string.text, "q0~");
  EXPECT_TRUE(bit->flags2.tilde_state_bit);
  EXPECT_EQ(mdl_lookup_sub_symbol(machine, "Q0"), bit);
  for (const char* port : {"CLK", "ena", "Reset"}) {
    mdl_symbol* s = mdl_lookup_sub_symbol(machine, port);
    EXPECT_STREQ(s->string.text, port);
    EXPECT_FALSE(s->flags2.tilde_state_bit);
  }
  // Under a parent that is no machine, nothing changes.
  EXPECT_STREQ(mdl_lookup_sub_symbol(mdl_lookup_symbol("inst"), "q0")->string.text, "q0");
}

TEST_F(Model, UniqueNamesSkipDefinedNamesAndGrowPastFiveDigits) {
  mdl_lookup_symbol("~00001")->flags.defined = 1;
  mdl_lookup_symbol("~00002")->flags.prototype = 1;
  mdl_symbol* first = mdl_make_unique_symbol();
  EXPECT_STREQ(first->string.text, "~00000");
  EXPECT_TRUE(first->flags2.is_unique);
  EXPECT_STREQ(mdl_make_unique_symbol()->string.text, "~00003");
  mdl_next_unique_symbol_number = 99999;
  EXPECT_STREQ(mdl_make_unique_symbol()->string.text, "~99999");
  EXPECT_STREQ(mdl_make_unique_symbol()->string.text, "~100000");
}

TEST_F(Model, ParameterEntriesAreAlwaysNewMacroEntriesFoundAgain) {
  mdl_symbol* p1 = mdl_lookup_param("w");
  mdl_symbol* p2 = mdl_lookup_param("w");
  EXPECT_NE(p1, p2);
  EXPECT_EQ(mdl_first_param_entry, p2);
  EXPECT_NE(mdl_lookup_symbol("w"), p1);  // not in the table
  mdl_symbol* m = mdl_lookup_macro("Maxof");
  EXPECT_EQ(mdl_lookup_macro("MAXOF"), m);
  EXPECT_NE(mdl_lookup_macro("minof"), m);
  const std::string long_text(2000, 'p');
  EXPECT_EQ(std::string(mdl_lookup_param(long_text.c_str())->string.text), long_text);  // not cut
}

TEST_F(Model, LookupsAndIterationBeatTheHeartbeatEvery50thCall) {
  heartbeats = 0;
  for (int i = 0; i < 100; ++i) mdl_lookup_symbol("x");
  EXPECT_EQ(heartbeats, 2);
  mdl_supress_clk = 1;
  for (int i = 0; i < 100; ++i) mdl_lookup_symbol("x");
  EXPECT_EQ(heartbeats, 2);
}

TEST_F(Model, CopyTreeMovesTheChildren) {
  mdl_tree* a = mdl_new_tree(PLUS_OP);
  a->left = mdl_new_tree(IDENTIFIER_OP);
  mdl_tree* b = mdl_new_tree(MINUS_OP);
  mdl_tree* bl = mdl_new_tree(NUMBER_OP);
  mdl_tree* br = mdl_new_tree(NUMBER_OP);
  b->left = bl;
  b->right = br;
  b->location = {4, 5, 1};
  mdl_copy_tree(a, b);
  EXPECT_EQ(a->type, MINUS_OP);
  EXPECT_EQ(a->left, bl);
  EXPECT_EQ(a->right, br);
  EXPECT_EQ(a->location.line, 4);
  EXPECT_EQ(b->left, nullptr);
  EXPECT_EQ(b->right, nullptr);
  mdl_free_tree(&b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(a->left, bl);
  EXPECT_EQ(bl->type, NUMBER_OP);  // still alive
  mdl_tree* copy = mdl_duplicate_copy_of_tree(a);
  EXPECT_NE(copy->left, a->left);
  EXPECT_EQ(copy->left->type, NUMBER_OP);
}

// A node keeps its place, type, width, flags and instance name whole through
// a copy and a move, for places at the ends of their ranges; a node given
// back and made again, and a node a nameless one is moved into, have none.
TEST_F(Model, NodesKeepTheirFieldsThroughCopiesAndMoves) {
  const mdl_location places[] = {
      {1, 1, 1}, {INT32_MAX, 255, UINT32_MAX}, {0x01020304, 0x80, 0x0A0B0C0D}, {70000, 254, 65537}};
  mdl_symbol* const instance = mdl_lookup_param("u1");
  for (const mdl_location& at : places) {
    SCOPED_TRACE(at.line);
    mdl_tree* a = mdl_new_tree(PLACEHOLDER_OP);
    a->location = at;
    a->width = -7;
    a->flags.parenthesized = 1;
    a->flags.upper_case = 1;
    mdl_set_instance_name(a, instance);
    a->left = mdl_new_tree(NUMBER_OP);
    const auto expect_whole = [&](const mdl_tree* t) {
      const mdl_location read = t->location;
      EXPECT_EQ(read.line, at.line);
      EXPECT_EQ(read.column, at.column);
      EXPECT_EQ(read.file_id, at.file_id);
      EXPECT_EQ(t->type, PLACEHOLDER_OP);
      EXPECT_EQ(t->width, -7);
      EXPECT_TRUE(t->flags.parenthesized && t->flags.upper_case);
      EXPECT_FALSE(t->flags.chained_operand || t->flags.has_dont_cares || t->flags.split_number);
      EXPECT_EQ(mdl_instance_name(t), instance);
      ASSERT_NE(t->left, nullptr);
      EXPECT_EQ(t->left->type, NUMBER_OP);
    };
    expect_whole(a);
    mdl_tree* const copy = mdl_duplicate_copy_of_tree(a);
    expect_whole(copy);
    mdl_tree* const moved = mdl_new_tree(NUMBER_OP);
    mdl_copy_tree(moved, copy);
    expect_whole(moved);
    mdl_copy_tree(moved, mdl_new_tree(NUMBER_OP));
    EXPECT_EQ(mdl_instance_name(moved), nullptr);
    mdl_tree* given_back = a;
    mdl_free_tree(&given_back);
    EXPECT_EQ(mdl_instance_name(mdl_new_tree(PLACEHOLDER_OP)), nullptr);
  }
}

TEST_F(Model, DeepTreesAreFreedWithoutRecursion) {
  mdl_tree* root = mdl_new_tree(NUMBER_OP);
  for (int i = 0; i < 200000; ++i) {
    mdl_tree* plus = mdl_new_tree(PLUS_OP);
    plus->left = root;
    plus->right = mdl_new_tree(NUMBER_OP);
    root = plus;
  }
  mdl_free_tree(&root);
  EXPECT_EQ(mdl_live_tree_count(), 0);
}

TEST_F(Model, PinNamesAndPrimitives) {
  mdl_symbol* a = mdl_lookup_symbol("a");
  a->flags2.is_array = 1;
  a->index_digits = 1;
  a->first_index = 7;
  a->last_index = 0;
  char buffer[64];
  EXPECT_STREQ(mdl_pin_name_of_symbol(buffer, sizeof buffer, a), "a[7..0]");
  a->index_digits = 2;
  a->first_index = 3;
  EXPECT_STREQ(mdl_pin_name_of_symbol(buffer, sizeof buffer, a), "a[03..00]");
  EXPECT_STREQ(mdl_pin_name_of_symbol(buffer, 4, a), "a[0");  // never past the buffer
  EXPECT_STREQ(mdl_pin_name_of_symbol(buffer, sizeof buffer, mdl_lookup_symbol("b")), "b");
  std::set<std::string> primitives;
  for (int type = 0; type < DB_NUMBER_OF_TYPES; ++type) {
    if (mdl_is_a_primitive(type)) primitives.insert(db_record_info_array[type].name);
  }
  EXPECT_EQ(primitives,
            (std::set<std::string>{"CARRY", "CASCADE", "DFFE",  "EXP",    "MCELL",       "JKFFE", "LATCH",
                                   "SCLK",  "SOFT",    "SRFFE", "TFFE",   "TRI",         "WIRE",  "DFF",
                                   "JKFF",  "SRFF",    "TFF",   "GLOBAL", "MACHINE_REF", "LCELL", "OPNDRN"}));
}

TEST_F(Model, ListsUnlinkAndTheCleanUpFreesTheRest) {
  mdl_id_list* first = mdl_alloc_id_list(3);
  mdl_id_list* middle = mdl_alloc_id_list(0);
  mdl_id_list* last = mdl_alloc_id_list(40);
  EXPECT_EQ(first->count, 3);
  EXPECT_EQ(first->id[2].cnf_id, 0);
  EXPECT_EQ(mdl_id_list_head, last);
  mdl_free_id_list(&middle);
  EXPECT_EQ(middle, nullptr);
  EXPECT_EQ(last->next, first);
  EXPECT_EQ(first->prev, last);
  mdl_free_id_list(&last);
  EXPECT_EQ(mdl_id_list_head, first);
  mdl_symbol_list* symbols = mdl_alloc_symbol_list(5);
  EXPECT_EQ(symbols->symbol[4], nullptr);
  mdl_alloc_symbol_list(2);
  mdl_lookup_symbol("t")->driver_ids = mdl_alloc_id_list(2);
  // first, the symbol lists and the driver list are left to the clean-up.
}

// Freeing the table gives back the driver lists of every entry it holds,
// top-level names and sub-symbols alike, in whichever bucket they fell.
TEST_F(Model, FreeingTheTableReleasesEveryEntrysDriverList) {
  ASSERT_EQ(mdl_id_list_head, nullptr);  // none made by the start-up
  mdl_symbol* parent = mdl_lookup_symbol("owner");
  for (int k = 0; k < 3000; ++k) {
    const std::string name = "d" + std::to_string(k);
    mdl_lookup_symbol(name.c_str())->driver_ids = mdl_alloc_id_list(1 + k % 3);
    mdl_lookup_sub_symbol(parent, name.c_str())->driver_ids = mdl_alloc_id_list(2);
  }
  parent->driver_ids = mdl_alloc_id_list(1);
  ASSERT_NE(mdl_id_list_head, nullptr);
  mdl_free_symbol_table(&mdl_symbol_table);
  EXPECT_EQ(mdl_symbol_table, nullptr);
  EXPECT_EQ(mdl_id_list_head, nullptr);
  ASSERT_NE(mdl_init_symbol_table(), nullptr);
}

}  // namespace
