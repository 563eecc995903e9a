// Hierarchical names, bus-name parsing and the name hash.
#include "genlib/ge_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Parsed {
  int result;
  int pos;
  int kind;
  std::string base, msb, lsb, msb2, lsb2;
};

// Runs one ge_parse_names call and copies its buffers into strings. kind starts at -1, so a parser
// that sets nothing is noticed. The moved pos is returned, to serve as start for the next name of
// a list.
Parsed parse(const char* text, int start = 0, ge_expr_query query = nullptr) {
  char base[GE_MAXIMUM_HPATH_LENGTH + 1], msb[GE_NAME_INDEX_SIZE], lsb[GE_NAME_INDEX_SIZE],
      msb2[GE_NAME_INDEX_SIZE], lsb2[GE_NAME_INDEX_SIZE];
  int pos = start, kind = -1;
  const int result = ge_parse_names(text, &pos, &kind, base, msb, lsb, msb2, lsb2, query);
  return Parsed{result, pos, kind, base, msb, lsb, msb2, lsb2};
}

struct NameCase {
  const char* text;
  int kind;
  const char* base = "";
  const char* msb = "";
  const char* lsb = "";
  const char* msb2 = "";
  const char* lsb2 = "";
};

void expect_names(const NameCase* begin, const NameCase* end, ge_expr_query query = nullptr) {
  for (const NameCase* c = begin; c != end; ++c) {
    const Parsed p = parse(c->text, 0, query);
    EXPECT_EQ(p.kind, c->kind) << c->text;
    // Relies on the fault kinds being numbered from GE_NAME_NOT_A_NAME upwards.
    if (c->kind >= GE_NAME_NOT_A_NAME) continue;  // outputs hold what was read so far
    EXPECT_EQ(p.base, c->base) << c->text;
    EXPECT_EQ(p.msb, c->msb) << c->text;
    EXPECT_EQ(p.lsb, c->lsb) << c->text;
    EXPECT_EQ(p.msb2, c->msb2) << c->text;
    EXPECT_EQ(p.lsb2, c->lsb2) << c->text;
  }
}

TEST(GeName, BusNotations) {
  // Leading zeros stay when both bounds have them: [07..00] gives 07 and 00, but [07..0] gives 7
  // and 0. A base needs at least one character, so "12" splits into 1 and 2. A space matters:
  // a12[3..0] keeps a12 as the base, while in a12 [3] the 12 becomes the first index. In
  // a1_2[3..4] the 2 is put in front of both bounds, giving 23 and 24.
  const NameCase cases[] = {
      {"a[7..0]", GE_NAME_RANGE, "a", "7", "0", "", ""},
      {"a[3]", GE_NAME_RANGE, "a", "3", "3", "", ""},
      {"a [3]", GE_NAME_RANGE, "a", "3", "3", "", ""},
      {"a[07..00]", GE_NAME_RANGE, "a", "07", "00", "", ""},
      {"a[07..0]", GE_NAME_RANGE, "a", "7", "0", "", ""},
      {"a[2*3..1+1]", GE_NAME_RANGE, "a", "6", "2", "", ""},
      {"a12", GE_NAME_NUMBERED, "a", "12", "12", "", ""},
      {"a12[3..0]", GE_NAME_RANGE, "a12", "3", "0", "", ""},
      {"a12b", GE_NAME_SIMPLE, "a12b", "", "", "", ""},
      {"12a", GE_NAME_SIMPLE, "12a", "", "", "", ""},
      {"12", GE_NAME_NUMBERED, "1", "2", "2", "", ""},
      {"a[3..0][1..0]", GE_NAME_TWO_DIM, "a", "3", "0", "1", "0"},
      {"a12_3", GE_NAME_TWO_DIM, "a", "12", "12", "3", "3"},
      {"a12 [3]", GE_NAME_TWO_DIM, "a", "12", "12", "3", "3"},
      {"a12_3b", GE_NAME_SIMPLE, "a12_3b", "", "", "", ""},
      {"a12_", GE_NAME_SIMPLE, "a12_", "", "", "", ""},
      {"a_1", GE_NAME_NUMBERED, "a_", "1", "1", "", ""},
      {"a1_2[3..4]", GE_NAME_TWO_DIM, "a", "1", "1", "23", "24"},
      {"   a", GE_NAME_SIMPLE, "a", "", "", "", ""},
      {"", GE_NAME_NONE, "", "", "", "", ""},
      {"a/b-c~d", GE_NAME_SIMPLE, "a/b-c~d", "", "", "", ""},
  };
  expect_names(std::begin(cases), std::end(cases));
}

TEST(GeName, MemberNumbersKeepAtMostThreeDigitsUpTo255) {
  // Digits are taken from the end while their value stays within 255: 256 is too big, so a256
  // gives a2 and 56; 999 is too big, so a2999 gives a29 and 99. Zeros that start the digits go to
  // the base, as in a05, but a1000 keeps 000 because its digits start with 1.
  const NameCase cases[] = {
      {"a05", GE_NAME_NUMBERED, "a0", "5", "5", "", ""},
      {"a0012", GE_NAME_NUMBERED, "a00", "12", "12", "", ""},
      {"a256", GE_NAME_NUMBERED, "a2", "56", "56", "", ""},
      {"a255", GE_NAME_NUMBERED, "a", "255", "255", "", ""},
      {"a1000", GE_NAME_NUMBERED, "a1", "000", "000", "", ""},
      {"a2999", GE_NAME_NUMBERED, "a29", "99", "99", "", ""},
      {"a0", GE_NAME_NUMBERED, "a", "0", "0", "", ""},
  };
  expect_names(std::begin(cases), std::end(cases));
}

TEST(GeName, ReservedNamesAndFaults) {
  // A reserved name must be the whole name, so vcc12 is an ordinary numbered one. NONE is simple
  // here, although ge_is_reserved_name gives it a code of its own. a[WIDTH] fails because no query
  // is passed to look the parameter up.
  const NameCase cases[] = {
      {"VCC", GE_NAME_RESERVED, "VCC", "", "", "", ""},
      {"vcc", GE_NAME_RESERVED, "vcc", "", "", "", ""},
      {"GND", GE_NAME_RESERVED, "GND", "", "", "", ""},
      {"vcc12", GE_NAME_NUMBERED, "vcc", "12", "12", "", ""},
      {"NONE", GE_NAME_SIMPLE, "NONE", "", "", "", ""},
      {"a[300]", GE_NAME_INDEX_TOO_BIG}, {"a[256..0]", GE_NAME_INDEX_TOO_BIG},
      {"a[]", GE_NAME_BAD_INDEX},        {"a[..3]", GE_NAME_BAD_INDEX},
      {"a[3..]", GE_NAME_BAD_INDEX},     {"a[3", GE_NAME_BAD_INDEX},
      {"a]", GE_NAME_BAD_INDEX},         {"a[1.5]", GE_NAME_BAD_INDEX},
      {"a[1..2..3]", GE_NAME_BAD_INDEX}, {"a[0-1]", GE_NAME_BAD_INDEX},
      {"a[1][2][3]", GE_NAME_BAD_INDEX}, {"a[1]x", GE_NAME_BAD_INDEX},
      {"a[1]_2b", GE_NAME_BAD_INDEX},    {"a[WIDTH]", GE_NAME_BAD_INDEX},
      {"a b", GE_NAME_NOT_A_NAME},       {"a.b", GE_NAME_NOT_A_NAME},
      {"a|b", GE_NAME_NOT_A_NAME},       {"_1", GE_NAME_NUMBERED, "_", "1", "1", "", ""},
      {"a12_1234567890123456", GE_NAME_BAD_INDEX},  // index text too long for its buffer
  };
  expect_names(std::begin(cases), std::end(cases));
  // With its terminator this text is one character too long for the base buffer, so it must be
  // refused rather than copied.
  EXPECT_EQ(parse(std::string(GE_MAXIMUM_HPATH_LENGTH + 1, 'x').c_str()).kind, GE_NAME_NOT_A_NAME);
}

// A query returns 1 and writes the value as text for a name it knows, and returns 0 otherwise.
// Here WIDTH-1 becomes 8-1, so the bound is 7, while depth is unknown and makes the index bad.
int width_query(const char* name, char* out) {
  if (std::strcmp(name, "WIDTH") != 0) return 0;
  std::strcpy(out, "8");
  return 1;
}

TEST(GeName, RangesMayUseParameters) {
  const NameCase cases[] = {
      {"a[WIDTH-1..0]", GE_NAME_RANGE, "a", "7", "0", "", ""},
      {"a[depth]", GE_NAME_BAD_INDEX},
  };
  expect_names(std::begin(cases), std::end(cases), width_query);
}

TEST(GeName, ListsOfNames) {
  // The result is 1 while a comma leads to another name and 0 at the last one. pos then stands at
  // the next name: after " a," it is 3, the b. Blanks around the second comma are skipped too.
  const char* text = " a,b[1..0] , c12";
  Parsed p = parse(text);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.kind, GE_NAME_SIMPLE);
  EXPECT_EQ(p.base, "a");
  EXPECT_EQ(text[p.pos], 'b');
  p = parse(text, p.pos);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.kind, GE_NAME_RANGE);
  EXPECT_EQ(p.base, "b");
  p = parse(text, p.pos);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.kind, GE_NAME_NUMBERED);
  EXPECT_EQ(p.base, "c");
  EXPECT_EQ(p.msb, "12");

  p = parse("a12_3,x");
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.lsb2, "3");
  p = parse("a7,x");
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.msb, "7");
}

TEST(GeName, SplitsHierarchicalNames) {
  struct Case {
    const char* name;
    int split_port;
    const char* path;
    const char* leaf;
  };
  // The split comes after the last "|", or with split_port 1 after the last "|" or ".", whichever
  // is later. Dots inside brackets do not count, so a[1..0] stays whole. The separator stays with
  // the path.
  const Case cases[] = {
      {"|top:1|sub:2|x.y", 0, "|top:1|sub:2|", "x.y"},
      {"|top:1|sub:2|x.y", 1, "|top:1|sub:2|x.", "y"},
      {"a[1..0]", 1, "", "a[1..0]"},
      {"|m:3|a[1..0].q", 1, "|m:3|a[1..0].", "q"},
      {"leaf", 0, "", "leaf"},
      {"a.b|c", 1, "a.b|", "c"},
  };
  for (const Case& c : cases) {
    char path[GE_MAXIMUM_HPATH_LENGTH + 1], leaf[GE_MAXIMUM_HPATH_LENGTH + 1];
    EXPECT_EQ(ge_split_hpath(c.name, path, sizeof path, leaf, sizeof leaf, c.split_port), c.name);
    EXPECT_STREQ(path, c.path) << c.name;
    EXPECT_STREQ(leaf, c.leaf) << c.name;
  }
  // Small buffers cut the parts to seven and three characters, leaving room for the terminator.
  char path[8], leaf[4];
  ge_split_hpath("|abcdefghij|xyz123", path, sizeof path, leaf, sizeof leaf, 0);
  EXPECT_STREQ(path, "|abcdef");
  EXPECT_STREQ(leaf, "xyz");
}

TEST(GeName, ReservedNameCodes) {
  // The result is a code, not a yes or no: an ordinary name gives 4 and the empty one 0.
  EXPECT_EQ(ge_is_reserved_name(""), 0);
  EXPECT_EQ(ge_is_reserved_name("Vcc"), 1);
  EXPECT_EQ(ge_is_reserved_name("gnd"), 2);
  EXPECT_EQ(ge_is_reserved_name("None"), 3);
  EXPECT_EQ(ge_is_reserved_name("vcc1"), 4);
}

TEST(GeName, ExpressionHelpers) {
  char out[GE_EXPR_TEXT_SIZE];
  EXPECT_EQ(ge_get_expression("7..0]", out), 1);
  EXPECT_STREQ(out, "7");
  EXPECT_EQ(ge_get_expression("12", out), 0);
  EXPECT_STREQ(out, "");

  int value = -1, digits = -1;
  // Returns how many characters stand before the "]", blanks included. digits counts those of a
  // plain number, leading zeros too, and is 0 for an expression such as 1+2.
  EXPECT_EQ(ge_eval_expr(" 07 ]", &value, nullptr, &digits), 4);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(digits, 2);
  EXPECT_EQ(ge_eval_expr("1+2]", &value, nullptr, &digits), 3);
  EXPECT_EQ(digits, 0);
  EXPECT_EQ(ge_eval_expr("]", &value, nullptr, &digits), 0);

  EXPECT_EQ(ge_count_digits("  12 "), 2);
  EXPECT_EQ(ge_count_digits("1 2"), 0);
  EXPECT_EQ(ge_count_digits("N"), 0);

  char msb[GE_NAME_INDEX_SIZE], lsb[GE_NAME_INDEX_SIZE];
  // Both bounds are padded to the smaller of the two digit counts, here 2. A count of 0, as an
  // expression gives, means no padding.
  ge_construct_msb_lsb_str(msb, lsb, 7, 0, 3, 2);
  EXPECT_STREQ(msb, "07");
  EXPECT_STREQ(lsb, "00");
  ge_construct_msb_lsb_str(msb, lsb, 7, 0, 0, 2);
  EXPECT_STREQ(msb, "7");
  EXPECT_STREQ(lsb, "0");
}

TEST(GeName, HashMatchesKnownValues) {
  EXPECT_EQ(ge_get_hash_index("abc", 1000), 851);
  EXPECT_EQ(ge_get_hash_index("ABC", 1000), 851);
  // The table size just reduces the same value: 93851 modulo 1000 is the 851 above.
  EXPECT_EQ(ge_get_hash_index("abc", 100000), 93851);
  EXPECT_EQ(ge_get_hash_index("a", 100000), 674);
  EXPECT_EQ(ge_get_hash_index("", 7), 0);
  // Characters above 127 count as negative values.
  EXPECT_EQ(ge_get_hash_index("\xE9", 1000), 673);  // a byte above 127 counts as negative
  for (const char* s : {"node_name", "|top|a[3]", "Q12"}) {
    const int i = ge_get_hash_index(s, 13);
    EXPECT_GE(i, 0);
    EXPECT_LT(i, 13);
  }
}

}  // namespace
