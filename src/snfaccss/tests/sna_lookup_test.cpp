// Lookup by name: the wildcard machine, names and nodes found exactly or by
// pattern, the texts of nodes, and the pin predicates.

#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;

// A pattern of n literal runs separated by '*'.
std::string runs(int n) {
  // There are n - 1 stars between n runs, so 3 gives a*a*a. The pattern never ends in a star; a
  // test that wants one appends it.
  std::string pattern;
  for (int i = 0; i < n; ++i) pattern += i == 0 ? "a" : "*a";
  return pattern;
}

TEST(SnaWildcard, MatchesWithoutGoingBack) {
  // In the first case A binds at index 1 and ? takes the Y, but C then meets the A at index 3 and
  // the match fails, although A, Z, C further on would fit. In the second case the star between A
  // and C lets C bind at index 5.
  const struct {
    std::string pattern, text;
    int match;
  } cases[] = {
      {"*A?C", "XAYAZC", 0},  // the first A binds; no second try
      {"*A*C", "XAYAZC", 1},
      {"?", "x", 1},
      {"?", "", 0},
      {"?", "xy", 0},
      {"", "", 1},
      {"", "a", 0},
      {"*", "", 1},
      {"*", "anything|at:all", 1},
      {"ab*", "ABC", 0},  // case counts here
      {"ab*", "abC", 1},
      {"a?c", "abc", 1},
      {"a?c", "abcd", 0},
      {"*?c", "abc", 1},
      {"?*c", "abc", 1},
      {"|top|*|q?", "|top|cell1|q7", 1},
      {"|top|*|q?", "|top|cell1|q17", 0},
      {"x*", "y", 0},
      {"??", "a", 0},
      {runs(62) + "*", std::string(62, 'a'), 1},  // 62 runs and the end mark: 63
      {runs(63), std::string(63, 'a'), 1},        // the last run carries the end mark: 63
      {runs(64), std::string(64, 'a'), 0},        // 64 runs build no machine
  };
  for (const auto& c : cases) EXPECT_EQ(sna_compare_with_wildcards(c.pattern.c_str(), c.text.c_str()), c.match)
      << "'" << c.pattern << "' on '" << c.text << "'";
  sna_compare_segment segments[SNA_COMPARE_SEGMENTS];
  // The machine builder takes the pattern with its end mark already appended, unlike the compare
  // function above. The 63 runs fill segments 0 to 62, and the literal length 0 in segment 63 ends
  // the machine.
  const std::string ok = runs(63) + SNA_END_MARK, too_many = runs(64) + SNA_END_MARK;
  EXPECT_EQ(sna_make_compare_state_machine(segments, ok.c_str()), 1);
  EXPECT_EQ(segments[63].literal_length, 0);
  EXPECT_EQ(sna_make_compare_state_machine(segments, too_many.c_str()), 0);
  // Wildcards before a literal are gathered in one segment, whatever their order: skip counts the
  // ? and star notes the *. Segment 0 is *? with A, segment 1 is ?* with B and the end mark, hence
  // its literal length of 2.
  const std::string mixed = std::string("*?A?*B") + SNA_END_MARK;
  ASSERT_EQ(sna_make_compare_state_machine(segments, mixed.c_str()), 1);
  EXPECT_EQ(segments[0].skip, 1);
  EXPECT_EQ(segments[0].star, 1);
  EXPECT_EQ(segments[1].skip, 1);
  EXPECT_EQ(segments[1].star, 1);
  EXPECT_EQ(segments[1].literal_length, 2);
}

TEST(SnaTextCompare, FoldsAsciiLettersOnly) {
  EXPECT_EQ(sna_text_compare("A", "a"), 0);
  // Letters fold to lower case, which decides the order: a is 97 and lies above the 95 of the
  // underscore. Folding to upper case would give 65 and turn this result and the next around.
  EXPECT_EQ(sna_text_compare("_", "a"), -1) << "95 sorts before the letters";
  EXPECT_EQ(sna_text_compare("Z", "_"), 1);
  EXPECT_EQ(sna_text_compare("ab", "abc"), -1);
  EXPECT_EQ(sna_text_compare("\xE9", "\xC9"), 1) << "only A to Z fold";
}

class SnaLookupTest : public SnaTest {
 protected:
  void SetUp() override {
    // The nodes are made in the order of their ids, which the node searches rely on. sub_ has two
    // names. unnamed_ has none at all, while plain_ has a path with an empty last part, so its
    // full name is |top|.
    b_ = std::make_unique<Builder>(file("l.snf"));
    abc_ = b_->named_node("", "ABC");
    ab_ = b_->named_node("|top|", "ab");
    sub_ = b_->named_node("|top|sub|", "x");
    unnamed_ = b_->node();
    EXPECT_EQ(b_->name(sub_, "|top|sub|", "X_alias"), SNA_OK);
    plain_ = b_->named_node("|top|", "");
  }
  std::unique_ptr<Builder> b_;
  std::uint32_t abc_ = 0, ab_ = 0, sub_ = 0, unnamed_ = 0, plain_ = 0;
};

TEST_F(SnaLookupTest, NamesAreFoundExactlyThroughTheTreeAndByPatternInOrder) {
  const sna_handle h = b_->h;
  const std::uint32_t found = sna_find_name(0, "|TOP|AB", h);
  ASSERT_NE(found, 0u);
  EXPECT_EQ(sna_map_name(found, h)->node, ab_);
  EXPECT_EQ(sna_find_name(found, "|top|ab", h), 0u) << "the start name itself gives 0";
  EXPECT_EQ(sna_find_name(0, "|top|a", h), 0u);
  std::vector<std::string> all;
  char text[SNA_MAX_NAME + 1];
  // Each hit is the start of the next search. A start of 0 begins with the first name, and a
  // result of 0 ends the loop.
  for (std::uint32_t n = sna_find_name(0, "*", h); n != 0; n = sna_find_name(n, "*", h)) {
    sna_name_text(n, text, h);
    all.push_back(text);
  }
  // The order is that of the folded text, not of creation: a sorts before the bar, so ABC comes
  // first, and x comes before X_alias because it is a prefix of it.
  EXPECT_EQ(all, (std::vector<std::string>{"ABC", "|top|", "|top|ab", "|top|sub|x", "|top|sub|X_alias"}));
  const std::uint32_t first = sna_find_name(0, "ab*", h);
  sna_name_text(first, text, h);
  EXPECT_STREQ(text, "ABC") << "lookups fold case";
  std::vector<std::string> sub;
  // The ? asks for at least one character after the path, and the star takes the rest.
  for (std::uint32_t n = sna_find_name(0, "*|sub|?*", h); n != 0; n = sna_find_name(n, "*|sub|?*", h)) {
    sna_name_text(n, text, h);
    sub.push_back(text);
  }
  EXPECT_EQ(sub, (std::vector<std::string>{"|top|sub|x", "|top|sub|X_alias"}));
  // A pattern with too many runs finds nothing and leaves no message; the one message expected
  // below belongs to the start name 99.
  EXPECT_EQ(sna_find_name(0, (runs(64) + "*").c_str(), h), 0u);
  EXPECT_EQ(sna_find_name(99, "*", h), 0u);
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
}

TEST_F(SnaLookupTest, NodesAreFoundInIdOrderByAnyOfTheirNames) {
  const sna_handle h = b_->h;
  EXPECT_EQ(sna_find_node(0, "|top|sub|x_ALIAS", h), sub_);
  EXPECT_EQ(sna_find_node(sub_, "|top|sub|x_alias", h), 0u);
  std::vector<std::uint32_t> named;
  for (std::uint32_t n = sna_find_node(0, "*", h); n != 0; n = sna_find_node(n, "*", h)) named.push_back(n);
  // sub_ appears once although both its names match. unnamed_ has nothing to match and is left
  // out.
  EXPECT_EQ(named, (std::vector<std::uint32_t>{abc_, ab_, sub_, plain_}));
  EXPECT_EQ(sna_find_node(0, "*alias", h), sub_);
  EXPECT_EQ(sna_find_node(0, "?B*", h), abc_);
  EXPECT_EQ(sna_find_node(abc_, "*b*", h), ab_);
}

TEST_F(SnaLookupTest, TextsOfNodes) {
  const sna_handle h = b_->h;
  char text[SNA_MAX_NAME + 1] = "untouched";
  EXPECT_EQ(sna_node_name(sub_, text, h), 1);
  EXPECT_STREQ(text, "|top|sub|x");
  // The path comes back without its closing bar.
  EXPECT_EQ(sna_node_path(sub_, text, h), 1);
  EXPECT_STREQ(text, "|top|sub");
  EXPECT_EQ(sna_node_path(abc_, text, h), 1);
  EXPECT_STREQ(text, "") << "no hierarchy: an empty path";
  EXPECT_EQ(sna_node_name(unnamed_, text, h), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(sna_name_from_name_id(0, text, h), 0);
  // The buffer is filled again to tell two failures apart: a node without a name empties the text,
  // while an id out of range leaves it as it was and gives a message.
  strcpy(text, "untouched");
  EXPECT_EQ(sna_node_name(999, text, h), 0);
  EXPECT_STREQ(text, "untouched");
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
}

TEST_F(SnaLookupTest, PinPredicatesOverEveryTypeAndAttribute) {
  const sna_handle h = b_->h;
  // Expected predicates, by node type (rows) and attribute (columns 0 to 4),
  // as letters: i input, o output, O output or bidir, b bidir, I buried
  // input, B buried.
  const char* expected[5][5] = {
      {"", "", "", "", ""},
      {"", "", "", "ib", ""},
      {"B", "IB", "oO", "Ob", ""},
      {"", "i", "", "", ""},
      {"", "", "", "", ""},
  };
  for (std::uint8_t type = 0; type < 5; ++type) {
    for (std::uint8_t attribute = 0; attribute < 5; ++attribute) {
      const std::uint32_t n = b_->node(type, attribute);
      std::string got;
      if (sna_input_pin(n, h)) got += 'i';
      if (sna_output_pin(n, h)) got += 'o';
      if (sna_output_or_bidir_pin(n, h)) got += 'O';
      if (sna_bidir_pin(n, h)) got += 'b';
      if (sna_buried_input_pin(n, h)) got += 'I';
      if (sna_buried_pin(n, h)) got += 'B';
      std::string want = expected[type][attribute];
      // Both strings are sorted, so the order of the letters in the table does not matter.
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << "type " << int{type} << ", attribute " << int{attribute};
    }
  }
  for (std::uint32_t type = 0; type <= 30; ++type) {
    const std::uint32_t n = b_->node();
    // The node is the device's only pin and so its output. The predicate depends on the type of
    // the driving device; for type 0 no device is made and the node must not count as registered.
    if (type > 0) b_->device(type, {}, {n});
    const bool registered = type == SNF_DFF || type == SNF_LATCH || type == SNF_DFFE || type == SNF_DFF_F ||
                            type == SNF_DFFEF || type == SNF_JKFF || type == SNF_JKFFE;
    EXPECT_EQ(sna_registered_pin(n, h), registered ? 1 : 0) << "device type " << type;
  }
}

}  // namespace
