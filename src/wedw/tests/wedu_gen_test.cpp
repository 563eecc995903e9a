// The value and name conversions, as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "support/qls_testutil.h"
#include "wedw/wed.h"

namespace {

// Characters run most significant first, as the vectors do: "1X0Z" becomes {1, 2, 0, 3}. Other
// characters aren't rejected, so case strings must keep to 0, 1, X and Z.
std::vector<std::int16_t> levels(const std::string& s) {
  std::vector<std::int16_t> v;
  for (char c : s) v.push_back(static_cast<std::int16_t>(c == 'X' ? 2 : c == 'Z' ? 3 : c - '0'));
  return v;
}
// The inverse of levels(). A level indexes the literal directly, so it must be 0..3.
std::string text(const std::vector<std::int16_t>& v) {
  std::string s;
  for (std::int16_t l : v) s += "01XZ"[l];
  return s;
}

TEST(WedGen, GrayCodeBothWays) {
  struct Case {
    const char* binary;
    const char* gray;
  };
  // Each Gray bit is the binary bit XOR its left neighbour: 1011 ^ 0101 = 1110. Both conversions
  // work in place, so the second call starts from the first one's result and must restore the
  // input.
  for (const Case& c : {Case{"1011", "1110"}, Case{"0000", "0000"}, Case{"1111", "1000"}, Case{"0110", "0101"}}) {
    auto v = levels(c.binary);
    EXPECT_EQ(wed_u_gen_binary_to_gray(4, v.data()), 1);
    EXPECT_EQ(text(v), c.gray) << c.binary;
    EXPECT_EQ(wed_u_gen_gray_to_binary(4, v.data()), 1);
    EXPECT_EQ(text(v), c.binary) << c.gray;
  }
  // The X stays, and the bit to its right keeps its 1 because its source is unknown; the last bit
  // still converts, 1 ^ 1 = 0.
  auto x = levels("1X11");
  EXPECT_EQ(wed_u_gen_binary_to_gray(4, x.data()), 0);  // X reported, the other bits converted
  EXPECT_EQ(text(x), "1X10");
}

TEST(WedGen, AddingToGroupValues) {
  struct Case {
    const char* before;
    int increment;
    const char* after;
  };
  // Sums wrap at four bits (1111 + 1 = 0000). In 0X11 + 1 the carry clears both low bits and ends
  // at the X, so the top 0 is untouched.
  for (const Case& c : {Case{"0111", 1, "1000"}, Case{"1111", 1, "0000"}, Case{"0X11", 1, "0X00"},
                        Case{"0000", -1, "1111"}, Case{"0101", 0, "0101"}, Case{"0011", 3, "0110"},
                        Case{"1000", -3, "0101"}, Case{"1Z01", -1, "1Z00"}}) {
    auto v = levels(c.before);
    wed_u_gen_add_to_group_value(4, v.data(), static_cast<std::int16_t>(c.increment));
    EXPECT_EQ(text(v), c.after) << c.before << " + " << c.increment;
  }
}

TEST(WedGen, ParsingNames) {
  struct Case {
    const char* name;
    int result;
    const char* base;
    const char* msb;
    const char* lsb;
  };
  // A single index fills both msb and lsb. Trailing digits give at most four to the index, so
  // A12345 splits into A1 and 2345, and the first character stays in the base even when it is a
  // digit ("12").
  const Case cases[] = {
      {"A", 4, "A", "", ""},          {"  A  ", 4, "A", "", ""},       {"A12", 2, "A", "12", "12"},
      {"A12345", 2, "A1", "2345", "2345"}, {"A1B2", 2, "A1B", "2", "2"}, {"12", 2, "1", "2", "2"},
      {"A[3]", 2, "A", "3", "3"},     {"A1[2]", 2, "A1", "2", "2"},     {"A[7..0]", 3, "A", "7", "0"},
      {"A[0..255]", 3, "A", "0", "255"}, {"[3]", 2, "", "3", "3"},     {"", 0, "", "", ""},
      {"   ", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    char base[WED_NAME_SIZE], msb[WED_INDEX_TEXT_SIZE], lsb[WED_INDEX_TEXT_SIZE];
    // -1 is no wed_parse_result, so a result left unwritten fails the check.
    int position = 0, result = -1;
    wed_u_gen_parse_name(c.name, &position, &result, base, msb, lsb);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_STREQ(base, c.base) << c.name;
    EXPECT_STREQ(msb, c.msb) << c.name;
    EXPECT_STREQ(lsb, c.lsb) << c.name;
  }
  // A[0..256] would span 257 members, one above WED_MAX_GROUP_MEMBERS, while A[0..255] above just
  // fits.
  for (const char* bad : {"A[0..256]", "A[]", "A[3..]", "A[1...3]", "A[12345]", "A[3]B", "A(3)", "A B"}) {
    char base[WED_NAME_SIZE], msb[WED_INDEX_TEXT_SIZE], lsb[WED_INDEX_TEXT_SIZE];
    int position = 0, result = -1;
    wed_u_gen_parse_name(bad, &position, &result, base, msb, lsb);
    EXPECT_EQ(result, WED_PARSE_ERROR) << bad;
  }
}

TEST(WedGen, ValuesPrefixesAndFileKinds) {
  wed_number256 n{};
  int has_x = 0, all_z = 0;
  auto zzz = levels("ZZZ");
  wed_u_gen_group_to_256(zzz.data(), 3, &n, &has_x, &all_z);
  EXPECT_EQ(all_z, 1);
  EXPECT_EQ(n.words[0], 0);
  // X counts as 0, so 1X1 reads as 101 = 5; converting back gives 101, the X being lost.
  auto v = levels("1X1");
  wed_u_gen_group_to_256(v.data(), 3, &n, &has_x, &all_z);
  EXPECT_EQ(has_x, 1);
  EXPECT_EQ(all_z, 0);
  EXPECT_EQ(n.words[0], 5);
  std::vector<std::int16_t> back(3);
  wed_u_gen_256_to_group(back.data(), 3, &n);
  EXPECT_EQ(text(back), "101");

  char digits[40];
  // A Gray radix selects only the base here: the number isn't Gray-coded, which would turn 255
  // into 80 hex.
  for (int radix : {SCA_HEX, SCA_GRAY_HEX}) {
    wed_u_gen_number_to_string(255, radix, digits);
    EXPECT_STREQ(digits, "FF");
  }
  wed_u_gen_number_to_string(0, SCA_BINARY, digits);
  EXPECT_STREQ(digits, "0");

  char prefix[WED_NAME_SIZE], rest[WED_NAME_SIZE];
  wed_u_gen_get_hrw_from_alias("|top|sub|IDLE", prefix);
  wed_u_gen_remove_hrw_from_alias("|top|sub|IDLE", rest);
  EXPECT_STREQ(prefix, "|top|sub|");
  EXPECT_STREQ(rest, "IDLE");
  // A bar further on doesn't make a prefix when the name doesn't begin with one.
  wed_u_gen_get_hrw_from_alias("IDLE|X", prefix);
  EXPECT_STREQ(prefix, "");

  EXPECT_EQ(wed_u_gen_get_file_type("design.SCF"), WED_SCF_FILE);
  EXPECT_EQ(wed_u_gen_get_file_type("design.wdf"), WED_WDF_FILE);
  EXPECT_EQ(wed_u_gen_get_file_type("dir.x/design"), WED_WDF_FILE);
  EXPECT_EQ(wed_u_gen_get_file_type(""), WED_SCF_FILE);
  EXPECT_STREQ(wed_u_gen_radix_to_string(9), "Octal gray code");
  // Code 4 is WED_RADIX_MIXED, which has no display name.
  EXPECT_STREQ(wed_u_gen_radix_to_string(4), "UNDEFINED");

  sca_time a = 50, b = 20;
  wed_u_gen_sort_start_end_time(&a, &b);
  EXPECT_EQ(a, 20u);
  EXPECT_EQ(b, 50u);
}

TEST(WedGen, ConfiguredRadix) {
  qls_test::TempDir dir;
  // Must run before the loop stores a value, since it checks the default for an absent setting.
  EXPECT_EQ(wed_u_gen_get_cfg_group_display(), SCA_HEX);
  struct Case {
    const char* value;
    int radix;
  };
  for (const Case& c : {Case{"gRaY oCtAl", 9}, Case{"hex", 0}, Case{"", 0}, Case{"DECIMAL", 2}}) {
    ge_put_app_cfg("Waveform Editor", "WED_GROUP_RADIX", c.value);
    EXPECT_EQ(wed_u_gen_get_cfg_group_display(), c.radix) << c.value;
  }
}

}  // namespace
