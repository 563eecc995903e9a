// Bounded copies, trimming, wildcards and name order.
#include "genlib/ge_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A buffer with guard bytes on both sides, so that a write past the given
// size shows up.
struct GuardedBuffer {
  static constexpr char kGuard = '#';
  std::vector<char> bytes;
  unsigned size;

  // The layout is 8 guard bytes, n usable bytes and 8 more guard bytes. strncpy fills the rest of
  // the n bytes with zeros, but writes no terminator when the initial text has n or more
  // characters.
  explicit GuardedBuffer(unsigned n, const char* initial = "") : bytes(n + 16, kGuard), size(n) {
    if (n > 0) std::strncpy(data(), initial, n);
  }
  char* data() { return bytes.data() + 8; }
  bool guards_intact() const {
    for (std::size_t i = 0; i < 8; ++i) {
      // One index covers both sides: i runs over the front guards and 8 + size + i over the back
      // ones, up to the last byte of the vector.
      if (bytes[i] != kGuard || bytes[8 + size + i] != kGuard) return false;
    }
    return true;
  }
};

TEST(GeStrncpy, CopiesAtMostSizeMinusOneAndTerminates) {
  struct Case {
    const char* src;
    unsigned size;
    const char* expected;
  } cases[] = {
      {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"abc", 10, "abc"},
      {"", 4, ""},          {"abcdef", 1, ""}, {nullptr, 4, ""},
  };
  for (const Case& c : cases) {
    // The filler is longer than any size in the table, so the buffer starts without a terminator
    // and the copy has to write its own.
    GuardedBuffer buf(c.size, "zzzzzzzzzzzzzzzzzzzz");
    EXPECT_EQ(ge_strncpy(buf.data(), c.src, c.size), buf.data());
    EXPECT_STREQ(buf.data(), c.expected) << (c.src ? c.src : "(null)") << " size " << c.size;
    EXPECT_TRUE(buf.guards_intact()) << "size " << c.size;
  }
}

TEST(GeStrncpy, SizeZeroAndNullTargetWriteNothing) {
  // With size 0 the back guards begin right at data(), so even a lone terminator written there
  // would be noticed.
  GuardedBuffer buf(0);
  ge_strncpy(buf.data(), "abc", 0);
  EXPECT_TRUE(buf.guards_intact());
  EXPECT_EQ(ge_strncpy(nullptr, "abc", 4), nullptr);
}

TEST(GeStrncat, AppendsWhatFitsAndNeverOverflows) {
  struct Case {
    const char* dst;
    const char* src;
    unsigned size;
    const char* expected;
  } cases[] = {
      {"abc", "de", 5, "abcd"},   {"abc", "de", 6, "abcde"}, {"abc", "de", 10, "abcde"},
      {"abcd", "de", 5, "abcd"},  {"", "xyz", 3, "xy"},     {"abc", "", 5, "abc"},
      {"abc", nullptr, 5, "abc"},
  };
  for (const Case& c : cases) {
    GuardedBuffer buf(c.size, c.dst);
    EXPECT_EQ(ge_strncat(buf.data(), c.src, c.size), buf.data());
    EXPECT_STREQ(buf.data(), c.expected) << c.dst << " + " << (c.src ? c.src : "(null)");
    EXPECT_TRUE(buf.guards_intact());
  }
}

TEST(GeStrncat, UnterminatedFullBufferIsLeftAlone) {
  GuardedBuffer buf(4);
  // Without a terminator there is no place to append at, and the scan for one has to stop at the
  // size instead of running on into the guards.
  std::memcpy(buf.data(), "abcd", 4);  // no terminator within the size
  ge_strncat(buf.data(), "xy", 4);
  // The length is given explicitly because the buffer is still unterminated; a plain string
  // comparison would read past it.
  EXPECT_EQ(std::string(buf.data(), 4), "abcd");
  EXPECT_TRUE(buf.guards_intact());
}

TEST(GeSprintf, ReturnsLength) {
  char buf[32];
  EXPECT_EQ(ge_sprintf(buf, "%s-%d", "ab", 42), 5);
  EXPECT_STREQ(buf, "ab-42");
}

TEST(GeRemoveSpace, TrimsAllWhiteSpaceInPlace) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a b \t", "a b"}, {"\r\n\v\fx\f\v\n\r", "x"}, {"   ", ""}, {"", ""}, {"a", "a"},
  };
  for (const Case& c : cases) {
    std::string storage = c.in;
    char* p = storage.data();
    char** result = ge_remove_space(&p);
    EXPECT_EQ(result, &p);
    // The result is read through p and not through storage, so the test holds whether the text is
    // shifted or the pointer is moved forward.
    EXPECT_STREQ(p, c.out) << "[" << c.in << "]";
  }
  char* null_text = nullptr;
  ge_remove_space(&null_text);
  EXPECT_EQ(null_text, nullptr);
}

TEST(GeSetStartEndIndex, OnlyBlanksCount) {
  // The end is one past the last character that is not a blank: "  ab  " gives 2 and 4. A text of
  // blanks only gives a start greater than the end (3 and 1 for three blanks), so a caller must
  // compare the two before using their difference as a length. Tabs are not skipped, and the scan
  // begins at the start passed in: "x  ab" from 1 gives 3.
  struct Case {
    const char* text;
    short start_in, start, end;
  } cases[] = {
      {"  ab  ", 0, 2, 4}, {"ab", 0, 0, 2}, {"   ", 0, 3, 1}, {"", 0, 0, 0},
      {"\tab\t", 0, 0, 4}, {"x  ab", 1, 3, 5},
  };
  for (const Case& c : cases) {
    short start = c.start_in, end = -1;
    ge_set_start_end_index(c.text, &start, &end);
    EXPECT_EQ(start, c.start) << "[" << c.text << "]";
    EXPECT_EQ(end, c.end) << "[" << c.text << "]";
  }
}

TEST(GeWildcardTextCompare, MatchesWholeText) {
  // Case is ignored, and blanks around the pattern or the text do not count, but inner ones do: "a
  // b" differs from "a  b". A '*' may stand for nothing, a '?' needs exactly one character, and
  // brackets are ordinary characters, as bus names need.
  struct Case {
    const char* pattern;
    const char* text;
    int expected;
  } cases[] = {
      {"a*c", "ABBC", 1},     {" a?c ", "abc", 1},   {"a?", "a", 0},      {"*", "", 1},
      {"*", "anything", 1},   {"abc", "ABC", 1},     {"abc", "abcd", 0},  {"abcd", "abc", 0},
      {"*aab", "aaab", 0},    {"*ab", "xxab", 1},    {"a*b*c", "aXbYc", 1}, {"?", "", 0},
      {"?", "x", 1},          {"a*", "a", 1},        {"*c", "abc", 1},    {"", "", 1},
      {"", "a", 0},           {"n[3]", "N[3]", 1},   {"a b", "a  b", 0},  {"  x", "x  ", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ge_wildcard_text_compare(c.pattern, c.text), c.expected)
        << "pattern [" << c.pattern << "] text [" << c.text << "]";
  }
}

TEST(GeWildcardSubstrCompare, FindsMatchInsideText) {
  struct Case {
    const char* pattern;
    const char* text;
    int expected;
    // A trailing '*' takes everything up to the end of the text, so "a*" in "xaby" covers 1 to 4.
    short start, end;  // checked when found
  } cases[] = {
      {"ab", "xaby", 1, 1, 3},  {"a*", "xaby", 1, 1, 4}, {"aab", "aaab", 0, 0, 0},
      {"AB", "xaby", 1, 1, 3},  {"a?y", "xaby", 1, 1, 4}, {"q", "xaby", 0, 0, 0},
      {"xaby", "xaby", 1, 0, 4}, {"by", "xaby", 1, 2, 4}, {"a*y", "xabzy", 1, 1, 5},
  };
  for (const Case& c : cases) {
    // No row expects -7, so an output that was left unset on a match shows up.
    short start = -7, end = -7;
    EXPECT_EQ(ge_wildcard_substr_compare(c.pattern, c.text, &start, &end), c.expected)
        << "pattern [" << c.pattern << "] text [" << c.text << "]";
    if (c.expected) {
      EXPECT_EQ(start, c.start) << c.pattern << " in " << c.text;
      EXPECT_EQ(end, c.end) << c.pattern << " in " << c.text;
    }
  }
}

TEST(GeWildcard, LongTextsDoNotOverflowIndices) {
  // At 40001 characters the text is longer than a 16-bit short can index, while the offsets are
  // returned as short. The second pattern does not occur, so the search has to pass over the
  // entire text and still come to an end.
  std::string text(40000, 'a');
  text += "b";
  EXPECT_EQ(ge_wildcard_text_compare("*b", text.c_str()), 1);
  short start = 0, end = 0;
  EXPECT_EQ(ge_wildcard_substr_compare("zz", text.c_str(), &start, &end), 0);
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(GeNameOrder, SeparatorsCaseAndNumbers) {
  struct Case {
    const char* a;
    const char* b;
    // ge_lexdiff compares by name only, skipping separators and case, and ge_lexcmp settles a tie
    // by bytes: "Abc" and "abc" give 0 and then -1, since 'A' is 65 and 'a' is 97. ge_lexicmp
    // ignores case in that second step too and gives 0.
    int diff, cmp, icmp;  // signs of ge_lexdiff, ge_lexcmp, ge_lexicmp
  } cases[] = {
      {"a9", "a10", -1, -1, -1},
      {"a010", "a10", 0, -1, -1},   // equal by value; byte order puts a010 first
      {"x_1", "x1", 0, 1, 1},       // '_' > '1' in bytes
      {"12", "1_2", 1, 1, 1},       // a number does not go on across a separator
      {"abc", "abcd", -1, -1, -1},
      {"Abc", "abc", 0, -1, 0},
      {"abc", "Abc", 0, 1, 0},
      {"abc", "abc", 0, 0, 0},
      {"n2", "n0002", 0, 1, 1},
      {"a100b", "a99b", 1, 1, 1},
      {"a10b2", "a10b10", -1, -1, -1},
      {"bus[2]", "bus[10]", -1, -1, -1},
      {"x.y", "xy", 0, -1, -1},
      {"b", "a9", 1, 1, 1},
      {"", "a", -1, -1, -1},
      {"", "", 0, 0, 0},
      {"_", "", 0, 1, 1},
      {"0", "00", 0, -1, -1},
      {"a0", "a", 1, 1, 1},
  };
  for (const Case& c : cases) {
    // ge_lexdiff is compared without sign() and so has to return exactly -1, 0 or 1; for the other
    // two only the sign counts.
    EXPECT_EQ(ge_lexdiff(c.a, c.b), c.diff) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(ge_lexcmp(c.a, c.b)), c.cmp) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(ge_lexicmp(c.a, c.b)), c.icmp) << c.a << " vs " << c.b;
    // The order is antisymmetric.
    EXPECT_EQ(ge_lexdiff(c.b, c.a), -c.diff) << c.b << " vs " << c.a;
    EXPECT_EQ(sign(ge_lexcmp(c.b, c.a)), -c.cmp) << c.b << " vs " << c.a;
  }
}

TEST(GeNameOrder, SortsNodeNamesNaturally) {
  std::vector<std::string> names = {"q10", "Q2", "q1", "a_b", "q02", "ab1", "q", "r"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ge_lexcmp(a.c_str(), b.c_str()) < 0; });
  // Q2 and q02 are equal by name; the byte order puts Q2 first.
  std::vector<std::string> expected = {"a_b", "ab1", "q", "q1", "Q2", "q02", "q10", "r"};
  EXPECT_EQ(names, expected);
}

}  // namespace

namespace {

int key_order(const std::string& a, const std::string& b) {
  // ge_lexkey_bound turns the length of a name into a buffer size that is enough for its key,
  // which the checks on na confirm.
  std::vector<unsigned char> ka(ge_lexkey_bound(a.size())), kb(ge_lexkey_bound(b.size()));
  const unsigned long na = ge_lexkey(a.c_str(), ka.data(), ka.size());
  const unsigned long nb = ge_lexkey(b.c_str(), kb.data(), kb.size());
  EXPECT_GT(na, 0u);
  EXPECT_LE(na, ka.size());
  // Only the common length is compared; when one key is the beginning of the other, the shorter
  // one sorts first.
  const int d = std::memcmp(ka.data(), kb.data(), std::min(na, nb));
  const int order = d != 0 ? sign(d) : (na < nb ? -1 : (na > nb ? 1 : 0));
  // The keys held for a sort give the same order as the keys compared whole.
  ge_lexkey_entry ea, eb;
  ge_lexkey_entry_make(ea, a.c_str(), ka.data(), ka.size());
  ge_lexkey_entry_make(eb, b.c_str(), kb.data(), kb.size());
  EXPECT_EQ(ge_lexkey_entry_diff(ea, eb), order) << a << " vs " << b;
  return order;
}

// The keys order names as the name comparison does: the table above, and
// seeded random names of letters of both cases, digits with runs of zeros,
// separators (bytes beyond ASCII among them) and their mixtures, compared
// in pairs, equal by name included.
TEST(GeNameOrder, KeysOrderNamesAsTheComparisonDoes) {
  // The literals with bytes beyond ASCII are split because a hex escape takes in every hex digit
  // that follows: "\x80a" would be read as one escape.
  const char* table[] = {"a9",  "a10",  "a010",    "x_1",    "x1",    "12",     "1_2", "abc", "abcd",   "Abc",
                         "n2",  "n0002", "a100b",  "a99b",   "a10b2", "a10b10", "bus[2]", "bus[10]", "x.y", "xy",
                         "b",   "",     "_",       "0",      "00",    "a0",     "a",   "a1_", "a1",     "a1b",
                         "a1_b", "1a1a1", "\x80" "a", "a\xff" "1"};
  for (const char* a : table)
    for (const char* b : table) EXPECT_EQ(key_order(a, b), ge_lexdiff(a, b)) << a << " vs " << b;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The result lies in 0 to 32767 and uses the upper bits, since the low bits of such a
    // generator repeat after short periods.
    return (seed >> 16) & 0x7FFF;
  };
  // The repeated '0' makes runs of zeros likely. The array has no terminator, so sizeof is the
  // number of characters to choose from.
  const char alphabet[] = {'a', 'A', 'b', 'z', 'Z', '0', '0', '0', '1', '9', '5', '_', '.', '[', ' ', '\x80', '\xfe'};
  std::vector<std::string> names;
  for (int k = 0; k < 600; ++k) {
    std::string s;
    const int length = static_cast<int>(next() % 9);
    for (int j = 0; j < length; ++j) s += alphabet[next() % sizeof alphabet];
    names.push_back(s);
    // A near copy: one character changed, or zeros put in front of a digit.
    std::string t = s;
    if (!t.empty()) {
      const std::size_t at = next() % t.size();
      if (next() % 2 == 0) {
        t[at] = alphabet[next() % sizeof alphabet];
      } else {
        // Put in front of the digit of "a5" this gives "a005", equal by name but not in bytes; in
        // front of a letter it makes a different name.
        t.insert(at, "00");
      }
    }
    names.push_back(t);
  }
  int equal = 0;
  // Names are stored in pairs, so for an even i the partner i + 1 is its near copy. The two
  // products pick partners spread over the whole list.
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j : {i + 1, (i * 7919) % names.size(), (i * 104729 + 3) % names.size()}) {
      if (j >= names.size()) continue;
      const int expected = ge_lexdiff(names[i].c_str(), names[j].c_str());
      equal += expected == 0 && names[i] != names[j];
      ASSERT_EQ(key_order(names[i], names[j]), expected) << "'" << names[i] << "' vs '" << names[j] << "'";
    }
  EXPECT_GT(equal, 20);  // names equal by name but not in bytes were met
}

TEST(GeNameOrder, AKeyTooSmallOrANumberTooLongForAKey) {
  unsigned char key[4] = {9, 9, 9, 9};
  // Key bytes 2 and 3 must keep their 9, as the buffer is declared to be only 2 long.
  EXPECT_EQ(ge_lexkey("abc", key, 2), 7u);  // the length it needs; only what fits is written
  EXPECT_EQ(key[2], 9);
  const std::string digits(65535, '7');
  // The room is for 65536 characters, the length of the longer names below, so the 0 comes from
  // the run of digits and not from a lack of space.
  std::vector<unsigned char> room(ge_lexkey_bound(digits.size() + 1));
  EXPECT_EQ(ge_lexkey(digits.c_str(), room.data(), room.size()), 65535u + 4);
  EXPECT_EQ(ge_lexkey((digits + "7").c_str(), room.data(), room.size()), 0u);
  EXPECT_EQ(ge_lexkey(("0" + digits).c_str(), room.data(), room.size()), 65535u + 4);  // leading zeros left out
}

}  // namespace
