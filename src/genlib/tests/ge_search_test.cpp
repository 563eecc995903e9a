// Text search of a line: plain strings and regular expressions, both
// directions, case folding, whole words and the result codes.
#include <cctype>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "genlib/ge_search.h"

namespace {

// The -1 defaults for start and end serve the rows without a match: run() presets its outputs to
// -1, so such a row also checks that a failed search leaves them alone. The end offset is one past
// the last matched character, so "abc" found at 2 ends at 5.
struct Case {
  const char* text;
  const char* pattern;
  int flags;
  int result;
  int start = -1;
  int end = -1;
};

constexpr int F = GE_SEARCH_FORWARD, B = GE_SEARCH_BACKWARD, I = GE_SEARCH_IGNORE_CASE,
              W = GE_SEARCH_WHOLE_WORD, R = GE_SEARCH_REGEXP;

void run(const Case& c) {
  // The search takes a writable pointer, so each run hands over its own copy, which can be
  // compared with the table's text afterwards.
  std::string pattern = c.pattern;
  int start = -1, end = -1;
  EXPECT_EQ(ge_search(c.text, pattern.data(), c.flags, &start, &end), c.result)
      << "'" << c.pattern << "' in '" << c.text << "' flags " << c.flags;
  EXPECT_EQ(start, c.start) << c.pattern << " in " << c.text;
  EXPECT_EQ(end, c.end) << c.pattern << " in " << c.text;
  EXPECT_EQ(pattern, c.pattern);  // the pattern is not changed
}

class GeSearch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ge_search_init(2048, 64), 1); }
  // This also runs after ResultCodes, which has already called ge_search_end() itself, so a second
  // call in a row has to be harmless.
  void TearDown() override { ge_search_end(); }
};

TEST_F(GeSearch, PlainStrings) {
  // With W, the "in" at 3 of "in inside" is rejected because 's' follows it, so even the backward
  // search ends at 0. In "my_in in" the '_' counts as part of the word, which leaves only the
  // match at 6. Matches may overlap: "aa" searched backward in "aaaa" starts at 2, as rfind would
  // report.
  const Case cases[] = {
      {"xxabcxxabc", "abc", F, 0, 2, 5},
      {"xxabcxxabc", "abc", B, 0, 7, 10},
      {"xxAbCxx", "ABC", F | I, 0, 2, 5},
      {"abc", "ABC", F, 1},
      {"in inside", "in", F | W, 0, 0, 2},
      {"in inside", "in", B | W, 0, 0, 2},
      {"my_in in", "in", F | W, 0, 6, 8},
      {"my_in in", "in", B, 0, 6, 8},
      {"a.b+c", ".b+", F, 0, 1, 4},  // no special characters in plain strings
      {"aaaa", "aa", B, 0, 2, 4},
      {"", "a", F, 1},
      {"short", "much longer", F, 1},
  };
  for (const Case& c : cases) run(c);
}

TEST_F(GeSearch, PlainStringsAgreeWithFindOnRandomLines) {
  std::mt19937 rng(11);
  // So few characters make hits frequent, and having a and b in both cases makes folding change
  // the outcome.
  const std::string alphabet = "abAB_c";
  auto random_text = [&](int max) {
    std::string t(rng() % static_cast<unsigned>(max + 1), ' ');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    return t;
  };
  auto lower = [](std::string t) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string line = random_text(90);
    std::string needle = random_text(7);
    if (needle.empty()) continue;
    bool fold = k % 2 == 1;
    // Lowering maps each character to one character, so an offset found in the folded copy is also
    // valid in the original line.
    std::string hay = fold ? lower(line) : line, nd = fold ? lower(needle) : needle;
    std::size_t first = hay.find(nd), last = hay.rfind(nd);
    for (bool forward : {true, false}) {
      int start = -1, end = -1;
      int r = ge_search(line.c_str(), needle.data(), (forward ? F : B) | (fold ? I : 0), &start, &end);
      std::size_t want = forward ? first : last;
      ASSERT_EQ(r, want == std::string::npos ? 1 : 0) << line << " / " << needle;
      if (r == 0) {
        ASSERT_EQ(start, static_cast<int>(want)) << line << " / " << needle << " " << forward;
      }
    }
  }
}

TEST_F(GeSearch, RegularExpressions) {
  // In "a[]-]+x" a ']' placed first and a '-' placed last in the brackets stand for themselves, so
  // "]-" is matched and the result is 1 to 5.
  const Case cases[] = {
      {"xa12b", "a[0-9]+b", F | R, 0, 1, 5},
      // the first alternative that leads to a match wins, not the longest
      {"xab", "x(ab|a)", F | R, 0, 0, 3},
      {"xab", "x(a|ab)", F | R, 0, 0, 2},
      {"xab", "x(a|ab)b", F | R, 0, 0, 3},  // backtracks into the second
      {"zc bc", "(a|b)c", F | R, 0, 3, 5},
      {"aaab", "a*b", F | R, 0, 0, 4},      // greedy
      {"ab12", "b[^a-z]?", F | R, 0, 1, 3},
      {"x.y", "x\\.y", F | R, 0, 0, 3},
      {"xzy", "x\\.y", F | R, 1},
      // ^ matches where the search starts, and in a backward search at each
      // later start position (one past the last match's start)
      {"abc abc", "^abc", B | R, 0, 0, 3},
      {"aab", "^a", B | R, 0, 1, 2},
      {"xabc abc", "^abc", F | R, 1},
      {"abc abc", "bc$", F | R, 0, 5, 7},
      {"A12B", "a[0-9]+b", F | R | I, 0, 0, 4},
      {"ra]-x", "a[]-]+x", F | R, 0, 1, 5},
      {"sig_a sig_b", "sig_.", B | R, 0, 6, 11},
      {"wire q; wire qq;", "wire q+", F | R | W, 0, 0, 6},
  };
  for (const Case& c : cases) run(c);
}

TEST_F(GeSearch, PatternsWithoutALiteralOrMalformedGive6) {
  // The first four patterns are well formed but have no plain character outside a repeat, a set or
  // an alternation.
  for (const char* p : {"[0-9]+", "a+", "a|b", "(ab|a)", "a**", "a(b", "a)b", "[z-a]", "ab\\", "*a", "(a*)*",
                        "(a)(b)(c)(d)(e)(f)(g)(h)(i)", "[ab", "x|"}) {
    std::string pattern = p;
    int start = -1, end = -1;
    EXPECT_EQ(ge_search("a b ab 12", pattern.data(), F | R, &start, &end), GE_SEARCH_BAD_PATTERN) << p;
    EXPECT_NE(ge_search_internal_status, 0) << p;
  }
  std::string ok = "(a)(b)(c)(d)(e)(f)(g)(h)x";  // eight groups and a literal
  int start = 0, end = 0;
  EXPECT_EQ(ge_search("abcdefghx", ok.data(), F | R, &start, &end), 0);
}

TEST_F(GeSearch, ResultCodes) {
  std::string p = "a";
  int start = -1, end = -1;
  // Exactly one direction must be given: both flags together and neither of them yield the same
  // code.
  EXPECT_EQ(ge_search("a", p.data(), F | B, &start, &end), GE_SEARCH_BAD_DIRECTION);
  EXPECT_EQ(ge_search("a", p.data(), 0, &start, &end), GE_SEARCH_BAD_DIRECTION);
  ge_search_end();
  EXPECT_EQ(ge_search("a", p.data(), F, &start, &end), GE_SEARCH_NO_BUFFERS);
  EXPECT_EQ(start, -1);
}

TEST(GeSearchWord, WholeWords) {
  const struct {
    const char* text;
    // The last index is inclusive, so 0 and 1 select "in". A range that reaches the terminator (2,
    // 3 in "abc") or runs backward (2, 1) is no word.
    int first, last, word;
  } cases[] = {
      {"in inside", 0, 1, 1}, {"in inside", 3, 4, 0}, {"my_in in", 3, 4, 0}, {"a+b", 2, 2, 1},
      {"abc", 0, 2, 1},       {"abc", 1, 1, 0},       {"abc", 2, 3, 0},      {"abc", 2, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ge_search_is_word(c.text, c.first, c.last), c.word) << c.text << c.first;
}

TEST(GeSearchLongLine, OnlyTheFirst8192CharactersFromAPosition) {
  ASSERT_EQ(ge_search_init(20000, 8), 1);
  std::string line(9000, '.');
  line += "needle";
  std::string p = "needle";
  int start = -1, end = -1;
  // The needle starts at 9000, beyond the first 8192 characters, so it is not found.
  EXPECT_EQ(ge_search(line.c_str(), p.data(), GE_SEARCH_FORWARD, &start, &end), 1);
  line.replace(100, 6, "needle");
  // The backward search keeps to the same limit: it returns the match at 100, although a later one
  // stands at 9000.
  EXPECT_EQ(ge_search(line.c_str(), p.data(), GE_SEARCH_BACKWARD, &start, &end), 0);
  EXPECT_EQ(start, 100);
  ge_search_end();
}

}  // namespace
