// Name lists by pattern and masks, the tests under them, and locations.

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "nam/tests/nam_test_support.h"

namespace {

using nam_test::kDefault;
using nam_test::kPrimitive;
using nam_test::kSynonym;
using nam_test::kUser;

// Checks name queries against one small database: pattern and mask lists, their block form, the
// bare mask and pattern predicates, and the location kept for a synonym class. ListTest fills the
// database, and its list() helper runs a query, turns the result into strings and frees it. The
// two entries() overloads bring linked lists and blocks to the same text, so their contents can be
// compared directly. The NamQuery tests need no database and call the predicates with literal
// values.
constexpr std::uint32_t kGroup = NAMC_COMPILER_ENTERED | NAMC_GROUP_NAME;
constexpr std::uint32_t kRegister = kPrimitive | NAMC_BURIED_NODE | NAMC_REGISTERED_NODE;

// "name" or "name[synonym,synonym]" per entry, in list order.
std::vector<std::string> entries(const nam_names_list* list) {
  std::vector<std::string> out;
  // A null list is a valid empty result and gives an empty vector.
  for (; list != nullptr; list = list->next) {
    std::string text = list->name;
    if (list->synonyms != nullptr) {
      text += "[";
      for (const nam_names_list_syn* s = list->synonyms; s != nullptr; s = s->next)
        text += s->name + (s->next != nullptr ? "," : "");
      text += "]";
    }
    out.push_back(text);
  }
  return out;
}

// Holds eight names in six classes: |top:1|q heads d and s, and the other five names stand alone.
// Input, output, buried, group and user names are all present, so a mask has something to tell
// apart.
class ListTest : public nam_test::NamTest {
 protected:
  void SetUp() override {
    NamTest::SetUp();
    id_ = open_new();
    add(id_, "|a", kPrimitive | NAMC_INPUT_NODE);
    add(id_, "|b", kPrimitive | NAMC_OUTPUT_NODE);
    // The database id 17 marks this record; the search-list test reads it back from the list
    // entry.
    add(id_, "|top:1|q", kRegister, 17);
    add(id_, "|top:1|d", kDefault);
    add(id_, "|top:1|s", kSynonym);
    add(id_, "|top:1|g", kGroup);
    add(id_, "|u", kUser);
    add(id_, "nobar", kUser);
    // s joins before d, yet the class lists d first: members stand by precedence (primitive,
    // default name, synonym), not by the time they joined.
    ASSERT_EQ(nam_make_names_equivalent(id_, "|top:1|q", "|top:1|s"), NAME_OK);
    ASSERT_EQ(nam_make_names_equivalent(id_, "|top:1|q", "|top:1|d"), NAME_OK);
  }
  // Runs one query and returns its entries as text. The call must return 1 even when nothing
  // matches, so an empty vector means no match and not a failure.
  std::vector<std::string> list(const char* pattern, std::uint32_t mask, int required, int synonyms) {
    // Starts as a non-null junk pointer, so the query itself has to store null for an empty
    // result; entries() would otherwise follow the junk.
    nam_names_list* result = reinterpret_cast<nam_names_list*>(1);
    EXPECT_EQ(nam_get_names_list(id_, pattern, 0, mask, required, synonyms, &result), 1);
    std::vector<std::string> out = entries(result);
    nam_free_names_list(&result);
    EXPECT_EQ(result, nullptr);
    return out;
  }
  nam_db_id id_ = NAM_INVALID_NAM_ID;
};

TEST_F(ListTest, NamesListsSelectByPatternMaskAndClass) {
  using V = std::vector<std::string>;
  struct Case {
    const char* pattern;
    std::uint32_t mask;
    int required, synonyms;
    V expected;
  };
  // With required at 0, one bit of the mask is enough: |a has just the input bit and |b just the
  // output bit, yet both answer to the two bits together.
  const Case cases[] = {
      // Every class with a primitive name, once, as its head with its synonyms.
      {"*", NAMC_IS_PRIMITIVE_NAME, 1, 1, V{"|top:1|q[|top:1|d,|top:1|s]", "|b", "|a"}},
      // Without synonyms mode only heads are candidates; descending order.
      {"*", 0, 0, 0, V{"|u", "|top:1|q", "|top:1|g", "|b", "|a", "nobar"}},
      {"*", NAMC_INPUT_NODE | NAMC_OUTPUT_NODE, 0, 0, V{"|b", "|a"}},
      {"|top:1|*", 0, 0, 0, V{"|top:1|q", "|top:1|g"}},
      // The class comes in with its first matching member, d, before g.
      {"|TOP:1|?", 0, 0, 1, V{"|top:1|g", "|top:1|q[|top:1|d,|top:1|s]"}},
      // A synonym that matches brings its class in synonyms mode only.
      {"|top:1|s", NAMC_IS_SYNONYM, 1, 1, V{"|top:1|q[|top:1|d,|top:1|s]"}},
      {"|top:1|s", 0, 0, 0, V{}},
      {"|zz*", 0, 0, 0, V{}},
      {"|missing", 0, 0, 0, V{}},
      // The leading bar: an exact name matches either spelling; a prefix
      // search by a letter does not reach names that start with the bar.
      {"|nobar", 0, 0, 0, V{"nobar"}},
      {"a", 0, 0, 0, V{"|a"}},
      {"a*", 0, 0, 0, V{}},
  };
  for (const Case& c : cases) EXPECT_EQ(list(c.pattern, c.mask, c.required, c.synonyms), c.expected) << c.pattern;
  // The database was changed by SetUp, and running queries must not clear that mark.
  EXPECT_TRUE(nam_needs_to_be_written_out(id_));
}

TEST_F(ListTest, SearchListsTakeTheThreeMasksAndEveryNameListsItsOwn) {
  nam_names_list* result = nullptr;
  // Must-have, must-not-have and any-of, in that order. |u and nobar fail the first, |a the
  // second, and |top:1|g the third, having neither the output nor the buried bit. d and s are not
  // heads, so with synonyms off they are no candidates.
  ASSERT_EQ(nam_get_list_for_search_dlg_box(id_, "*", 0, 0, NAMC_COMPILER_ENTERED, NAMC_INPUT_NODE,
                                            NAMC_OUTPUT_NODE | NAMC_BURIED_NODE, &result),
            1);
  EXPECT_EQ(entries(result), (std::vector<std::string>{"|top:1|q", "|b"}));
  // The first entry is |top:1|q, so its own id must have travelled with it into the list.
  EXPECT_EQ(result->database_id, 17);
  nam_free_names_list(&result);
  // Here d and s get entries of their own beside their head q, and no entry carries a synonym
  // chain.
  ASSERT_EQ(nam_get_list_with_masks(id_, "|top:1|*", 0, NAMC_COMPILER_ENTERED, 0, 0, &result), 1);
  EXPECT_EQ(entries(result), (std::vector<std::string>{"|top:1|s", "|top:1|q", "|top:1|g", "|top:1|d"}));
  nam_free_names_list(&result);
  // An exact synonym name finds itself here, while nam_get_names_list without synonyms returns
  // nothing for the same pattern.
  ASSERT_EQ(nam_get_list_with_masks(id_, "|top:1|s", 0, 0, 0, 0, &result), 1);
  EXPECT_EQ(entries(result), (std::vector<std::string>{"|top:1|s"}));
  nam_free_names_list(&result);
}

// The block's entries in the same "name[synonym,...]" form, from its last to
// its first (a list's order), each name checked against its NUL.
std::vector<std::string> entries(const nam_names_block& block) {
  std::vector<std::string> out;
  auto text = [&block](const nam_names_block::name& n) {
    // The size excludes the terminator, so the character just behind the name must be the NUL;
    // c_str() could not serve as a C string otherwise.
    EXPECT_EQ(block.c_str(n)[n.size], '\0');
    return std::string(block.c_str(n), n.size);
  };
  // Tests before it decrements, so the unsigned index stops at 0 without wrapping: three entries
  // give 2, 1, 0, and an empty block gives no pass.
  for (std::size_t k = block.entries.size(); k-- > 0;) {
    const nam_names_block::entry& e = block.entries[k];
    std::string line = text(e.full);
    // An entry's synonyms are the half-open range [synonyms_begin, synonyms_end) of an array that
    // all entries of the block share; equal ends mean none.
    if (e.synonyms_begin != e.synonyms_end) {
      line += "[";
      for (std::size_t s = e.synonyms_begin; s < e.synonyms_end; ++s)
        line += text(block.synonyms[s]) + (s + 1 < e.synonyms_end ? "," : "");
      line += "]";
    }
    out.push_back(line);
  }
  return out;
}

// The block holds what the search list holds, for wildcards, exact names and
// both modes, and a second query appends behind the first.
TEST_F(ListTest, ASearchBlockHoldsTheSearchListInAscendingOrder) {
  struct Case {
    const char* pattern;
    int synonyms;
    std::uint32_t must, must_not, any;
  };
  const Case cases[] = {
      {"*", 1, 0, 0, 0},
      {"*", 0, 0, 0, 0},
      {"*", 1, NAMC_COMPILER_ENTERED, NAMC_INPUT_NODE, NAMC_OUTPUT_NODE | NAMC_BURIED_NODE},
      {"|TOP:1|?", 1, 0, 0, 0},
      {"|top:1|s", 1, NAMC_IS_SYNONYM, 0, 0},
      {"|top:1|s", 0, 0, 0, 0},
      {"|nobar", 0, 0, 0, 0},
      {"|zz*", 1, 0, 0, 0},
  };
  // The linked list is the reference: the same arguments go to both calls, and entries() walks the
  // block backwards to cancel its opposite order.
  for (const Case& c : cases) {
    nam_names_list* list = nullptr;
    ASSERT_EQ(nam_get_list_for_search_dlg_box(id_, c.pattern, 0, c.synonyms, c.must, c.must_not, c.any, &list), 1);
    const std::vector<std::string> expected = entries(list);
    nam_free_names_list(&list);
    // Must be a new block for each case, because a query appends to what the block already holds.
    nam_names_block block;
    ASSERT_EQ(nam_get_block_for_search_dlg_box(id_, c.pattern, 0, c.synonyms, c.must, c.must_not, c.any, &block), 1);
    EXPECT_EQ(entries(block), expected) << c.pattern << " " << c.synonyms;
  }
  nam_names_block block;
  // The q class comes in at d, ahead of g, so the block holds q, g and then |a from the second
  // query. Read from the back that is |a, g, q.
  ASSERT_EQ(nam_get_block_for_search_dlg_box(id_, "|top:1|*", 0, 1, 0, 0, 0, &block), 1);
  ASSERT_EQ(nam_get_block_for_search_dlg_box(id_, "|a", 0, 1, 0, 0, 0, &block), 1);
  EXPECT_EQ(entries(block), (std::vector<std::string>{"|a", "|top:1|g", "|top:1|q[|top:1|d,|top:1|s]"}))
      << "the second query's entries behind the first's, which a list would put in front";
}

TEST(NamQuery, MasksMatchAsMustHaveMustNotHaveAndAnyOf) {
  struct Case {
    std::uint32_t bits, must, must_not, any;
    int expected;
  };
  // A zero mask sets no condition. In the last case 0x18 contains 0x8, lacks 0x4 and shares 0x10
  // with 0x30, so all three conditions hold.
  for (const Case& c : {Case{0x0, 0, 0, 0, 1}, Case{0x123, 0, 0, 0, 1}, Case{0x1, 0, 0, 0x3, 1}, Case{0x2, 0, 0, 0x3, 1},
                        Case{0x4, 0, 0, 0x3, 0}, Case{0x11, 0x10, 0, 0, 1}, Case{0x01, 0x10, 0, 0, 0},
                        Case{0x11, 0, 0x1, 0, 0}, Case{0x18, 0x8, 0x4, 0x30, 1}})
    EXPECT_EQ(nam_do_masks_match(c.bits, c.must, c.must_not, c.any), c.expected)
        << std::hex << c.bits << " " << c.must << " " << c.must_not << " " << c.any;
}

TEST(NamQuery, BitFieldsAreConsistentWithOneOriginAndOneRole) {
  struct Case {
    std::uint32_t bits;
    int expected;
  };
  // Valid only with a node kind added: on its own it fails, with the registered or the RAM bit it
  // passes, and with registered and combinatorial together it fails.
  const std::uint32_t buried = NAMC_COMPILER_ENTERED | NAMC_BURIED_NODE | NAMC_IS_PRIMITIVE_NAME;
  // A name needs one origin, user or compiler; neither or both fails. The role rules bind compiler
  // names: synonym with default name is refused, primitive with default name is allowed, while a
  // user name passes even as synonym and primitive at once.
  for (const Case& c : {Case{NAMC_USER_ENTERED, 1}, Case{NAMC_USER_ENTERED | NAMC_IS_SYNONYM | NAMC_IS_PRIMITIVE_NAME, 1},
                        Case{0, 0}, Case{NAMC_USER_ENTERED | NAMC_COMPILER_ENTERED, 0},
                        Case{buried | NAMC_REGISTERED_NODE, 1}, Case{buried | NAMC_RAM_NODE, 1},
                        Case{buried | NAMC_REGISTERED_NODE | NAMC_COMBINATORIAL_NODE, 0}, Case{buried, 0},
                        Case{NAMC_COMPILER_ENTERED | NAMC_GROUP_NAME, 1}, Case{NAMC_COMPILER_ENTERED, 0},
                        Case{kSynonym, 1}, Case{kSynonym | NAMC_IS_DEFAULT_NAME, 0},
                        Case{kPrimitive | NAMC_IS_DEFAULT_NAME, 1}})
    EXPECT_EQ(nam_verify_node_type_mask(c.bits), c.expected) << std::hex << c.bits;
}

TEST(NamQuery, PatternsMatchWithOrWithoutTheLeadingBar) {
  struct Case {
    const char* pattern;
    const char* name;
    int expected;
  };
  // Only the leading bar is optional: "|x|a" finds "x|a", whose inner bar still has to match.
  // Letter case is ignored, and "?" stands for the a in "|abc", not for the bar.
  for (const Case& c : {Case{"|a*", "abc", 1}, Case{"a*", "|abc", 1}, Case{"|a*", "|ABC", 1}, Case{"|b*", "abc", 0},
                        Case{"?bc", "|abc", 1}, Case{"|x|a", "x|a", 1}})
    EXPECT_EQ(nam_wildcard_text_compare(c.pattern, c.name), c.expected) << c.pattern << " " << c.name;
}

// The lists take every name without spelling it out for such a pattern:
// the comparison must agree.
TEST(NamQuery, APatternOfStarsAloneMatchesEveryName) {
  // The names include a lone bar, a space and literal "?" and "*" characters, none of which may
  // stop a match.
  for (const char* pattern : {"*", "**", "***"})
    for (const char* name : {"a", "|top|unit12:3|reg5", "x|a", "|", "A B", "|top|n~1|q?*"})
      EXPECT_EQ(nam_wildcard_text_compare(pattern, name), 1) << pattern << " " << name;
}

TEST_F(ListTest, AWildcardSearchStartsAtTheSubtreeOfItsPrefix) {
  const nam_db* db = nam_find_db(id_);
  nam_tree_node* root = db->root[NAME_NAME_KEY];
  // A pattern that begins with a wildcard has no prefix to narrow by, so the search has to start
  // at the root.
  EXPECT_EQ(nam_find_wc_subtree("*x", root, db->sym_table), root);
  EXPECT_EQ(nam_find_wc_subtree("|zz*", root, db->sym_table), nullptr);
  const nam_tree_node* subtree = nam_find_wc_subtree("|TOP:1|*", root, db->sym_table);
  ASSERT_NE(subtree, nullptr);
  // Every name with the prefix lies in the subtree.
  std::vector<const name_info*> inside;
  // The subtree's top may have a parent of its own, so that parent is passed as the expected one
  // instead of null.
  nam_test::check_subtree(subtree, subtree->parent, db->sym_table, &inside);
  int with_prefix = 0;
  // rfind with position 0 is a prefix test. The subtree may also hold names without the prefix, so
  // the matches are counted and the subtree's size is not checked.
  for (const name_info* info : inside) with_prefix += nam_full_name(info, db->sym_table).rfind("|top:1|", 0) == 0;
  EXPECT_EQ(with_prefix, 4);
}

// --- Locations --------------------------------------------------------------------------

TEST_F(ListTest, ALocationIsReadFromTheClassHead) {
  std::int32_t row = 0, column = 0;
  ASSERT_EQ(nam_set_location_for_name(id_, "|top:1|q", 4, 5), NAME_OK);
  EXPECT_EQ(nam_get_location_for_name(id_, "|top:1|s", &row, &column), NAME_OK);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 5);
  // Setting a location through d succeeds, but reading through d still gives the head's row 4, not
  // 9.
  ASSERT_EQ(nam_set_location_for_name(id_, "|top:1|d", 9, 9), NAME_OK);
  EXPECT_EQ(nam_get_location_for_name(id_, "|top:1|d", &row, &column), NAME_OK);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(nam_get_location_for_name(id_, "|missing", &row, &column), NAME_NOT_FOUND);
  // A failed lookup overwrites both outputs with -1, so the 4 and 5 from before do not linger.
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(nam_set_location_for_name(id_, "|missing", 1, 1), NAME_NOT_FOUND);
}

// Two places for one node come from the design: an error naming the node,
// the stored location kept, the program going on.
TEST_F(ListTest, ASecondLocationOverAStoredOneIsAnErrorOfTheDesign) {
  ASSERT_EQ(nam_set_location_for_name(id_, "|a", 1, 2), NAME_OK);
  // Repeating the same location is no conflict.
  ASSERT_EQ(nam_set_location_for_name(id_, "|a", 1, 2), NAME_OK);
  // Clears the record so that the count of one below covers the conflict alone.
  forget_shown();
  EXPECT_EQ(nam_set_location_for_name(id_, "|a", 3, 4), NAME_CONFLICT);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("'|a'"), std::string::npos) << shown()[0];
  for (const auto& m : shell_.rec.window) {
    if (m.message == MSGM_ADD) {
      EXPECT_EQ(m.type, MSG_TYPE_ERROR);
    }
  }
  const name_info* info = record(id_, "|a");
  EXPECT_EQ(info->row, 1);
  EXPECT_EQ(info->column, 2);
  // Setting -1,-1 removes the stored location and its flag bit, after which a different location
  // is accepted without conflict.
  ASSERT_EQ(nam_set_location_for_name(id_, "|a", -1, -1), NAME_OK);
  EXPECT_FALSE(record(id_, "|a")->bit_field & NAMC_CONTAINS_LOCATION);
  EXPECT_EQ(nam_set_location_for_name(id_, "|a", 3, 4), NAME_OK);
  EXPECT_TRUE(record(id_, "|a")->bit_field & NAMC_CONTAINS_LOCATION);
}

// During a compile the same error is one of the compile's: logged and
// counted by compiler control.
TEST_F(ListTest, DuringACompileTheConflictIsACompileError) {
  msg_handle compiler = 0;
  ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &compiler), MSG_DONE);
  // From here errors are reported under this module id, which sends the conflict to the compile's
  // log and count.
  eh_set_module_id_for_errors(compiler);
  eh_free_msg_log();
  // The log and the counter are global, so both are emptied before the conflict and again at the
  // end for the tests that follow.
  cmp_num_errors = 0;
  ASSERT_EQ(nam_set_location_for_name(id_, "|b", 1, 1), NAME_OK);
  EXPECT_EQ(nam_set_location_for_name(id_, "|b", 2, 2), NAME_CONFLICT);
  EXPECT_EQ(cmp_num_errors, 1);
  ASSERT_NE(eh_get_msg_log(), nullptr);
  EXPECT_NE(std::string(eh_get_msg_log()->text).find("'|b'"), std::string::npos) << eh_get_msg_log()->text;
  // Error reporting is taken off the handle before msg_terminate ends the module behind it.
  eh_set_module_id_for_errors(0);
  eh_free_msg_log();
  msg_terminate(compiler);
  cmp_num_errors = 0;
}

}  // namespace
