// Simulation time texts and radix texts.
#include "bigmaths/bm_bigmaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

namespace {

// Checks the time and radix conversions mostly through tables of inputs and expected results, with
// a 48-bit count packed into three words before a call and joined again after it. Parsing and
// printing are tested apart first, then chained, so that a printed text must read back as the
// number it came from. Nanosecond texts, which the printer builds on a path of their own, are
// compared with a plain snprintf over thousands of counts.
std::uint64_t time_value_of(const bm_word* t) {
  return std::uint64_t{t[0]} | (std::uint64_t{t[1]} << 16) | (std::uint64_t{t[2]} << 32);
}

// Writes three words only; a wider array must have its other words cleared by the caller.
void set(bm_word* t, std::uint64_t v) {
  t[0] = static_cast<bm_word>(v);
  t[1] = static_cast<bm_word>(v >> 16);
  t[2] = static_cast<bm_word>(v >> 32);
}

constexpr std::uint64_t all_ones = 0xFFFFFFFFFFFFull;

TEST(BmTime, ParsesTimeTexts) {
  struct Case {
    const char* text;
    int ok;
    std::uint64_t steps;
  };
  // "1.25ns" loses its point to become 125, and one digit too many for 0.1 ns steps is cut off,
  // giving 12. "33.3MHz" becomes 3330 hundredths, and 1000000 / 3330 is 300 steps. "28148s" passes
  // the 48-bit limit of 281474976710655 steps.
  const Case cases[] = {
      {"10ns", 1, 100},           {"1.25ns", 1, 12},           {".5ns", 1, 5},
      {"0.05ns", 1, 0},           {"10NS", 1, 100},            {"1s", 1, 10000000000ull},
      {"2.5us", 1, 25000},        {"3ms", 1, 30000000},        {"28147s", 1, 281470000000000ull},
      {"25MHz", 1, 400},          {"33.3MHz", 1, 300},         {"0MHz", 1, all_ones},
      {"1.ns", 0, 0},            {"28148s", 0, 0},            {"10", 0, 0},
      {"10 ns", 0, 0},            {"ns", 0, 0},                {"1e3ns", 0, 0},
      {"-5ns", 0, 0},             {"10sec", 0, 0},             {"1.2.3ns", 0, 0},
      {"", 0, 0},                 {"1234567890123456.0ns", 0, 0},
      {"0000000000000000000000000000001ns", 0, 0},  // longer than 32 characters
      // 32 characters, the fraction longer than the unit's digits
      {"1.0000000000000000000000000000ns", 1, 10},
      {"2.5000000000s", 1, 25000000000ull},  {"0.00000000001s", 1, 0},
      {"10uS", 1, 100000},                   {"0.1234567890123ms", 1, 1234567},
  };
  for (const Case& c : cases) {
    // The words start at 77 because the digit parser adds to what they hold: the time parser has
    // to clear them first.
    bm_word t[3];
    set(t, 77);
    EXPECT_EQ(bm_time_to_48(c.text, t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(time_value_of(t), c.steps) << c.text;
    }
  }
}

TEST(BmTime, PrintsTimeTexts) {
  struct Case {
    std::uint64_t steps;
    int unit;
    const char* text;
  };
  // In automatic mode the digit count picks the unit: 12345 has five digits, so it prints in us
  // with four decimals. Trailing zeros go, except one after the point: 100 steps read "10.0ns".
  const Case cases[] = {
      {0, BM_UNIT_AUTO, "0.0ns"},         {10, BM_UNIT_AUTO, "1.0ns"},
      {100, BM_UNIT_AUTO, "10.0ns"},      {5000, BM_UNIT_AUTO, "500.0ns"},
      {12345, BM_UNIT_AUTO, "1.2345us"},  {10000000, BM_UNIT_AUTO, "1.0ms"},
      {10000000000ull, BM_UNIT_AUTO, "1.0s"}, {400, BM_UNIT_MHZ, "25.0MHz"},
      {5, BM_UNIT_US, "0.0005us"},        {all_ones, BM_UNIT_AUTO, "28147.4976710655s"},
      {15, BM_UNIT_NS, "1.5ns"},          {123456789, BM_UNIT_MS, "12.3456789ms"},
      // more leading zeros than digits, and the longest step count in ns
      {5, BM_UNIT_S, "0.0000000005s"},    {1, BM_UNIT_MS, "0.0000001ms"},
      {all_ones, BM_UNIT_NS, "28147497671065.5ns"}, {100000, BM_UNIT_US, "10.0us"},
  };
  for (const Case& c : cases) {
    bm_word t[3];
    set(t, c.steps);
    char text[BM_TIME_TEXT_SIZE];
    EXPECT_EQ(bm_48_to_time(text, t, c.unit), 1);
    EXPECT_STREQ(text, c.text) << c.steps;
  }
}

// In nanoseconds every count of steps reads as its whole nanoseconds ("0"
// below one), a point and the tenth: the small counts, every power of ten
// and its neighbours, and seeded counts over the whole 48 bits.
TEST(BmTime, NanosecondTextsAreTheWholeNanosecondsAndTheTenth) {
  std::vector<std::uint64_t> values;
  for (std::uint64_t v = 0; v < 2000; ++v) values.push_back(v);
  // The last p is 10^13, so the values reach 10^14 + 1 and stay within 48 bits. Around each power
  // of ten the number of digits changes.
  for (std::uint64_t p = 1; p < 281474976710655ull / 10; p *= 10)
    for (std::uint64_t v : {p * 10 - 1, p * 10, p * 10 + 1}) values.push_back(v);
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int k = 0; k < 2000; ++k) {
    // The generator's state must not be 0, or it would stay 0 for good; the fixed start repeats
    // the same counts in each run.
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Shifting by 0 to 47 bits spreads the counts over all lengths instead of leaving nearly all
    // of them close to 48 bits.
    values.push_back((x & 0xFFFFFFFFFFFFull) >> (k % 48));
  }
  values.push_back(281474976710655ull);
  for (std::uint64_t v : values) {
    bm_word t[3];
    set(t, v);
    char text[BM_TIME_TEXT_SIZE];
    ASSERT_EQ(bm_48_to_time(text, t, BM_UNIT_NS), 1);
    char want[BM_TIME_TEXT_SIZE];
    std::snprintf(want, sizeof want, "%llu.%uns", static_cast<unsigned long long>(v / 10),
                  static_cast<unsigned>(v % 10));
    ASSERT_STREQ(text, want) << v;
  }
}

// Texts printed in a fixed unit parse back to the same step count.
TEST(BmTime, PrintedTimesParseBack) {
  // The largest count in ns has 14 digits before its point and 15 in all, exactly what the parser
  // takes. MHz is left out because the inverse drops fractions: any count above 1000000 steps
  // prints as "0.0MHz".
  const std::uint64_t values[] = {0, 1, 9, 10, 99, 12345, 10000000000ull, 281474976710655ull, 123456789012ull};
  for (std::uint64_t v : values) {
    for (int unit : {BM_UNIT_S, BM_UNIT_MS, BM_UNIT_US, BM_UNIT_NS, BM_UNIT_AUTO}) {
      bm_word t[3], back[3];
      set(t, v);
      char text[BM_TIME_TEXT_SIZE];
      bm_48_to_time(text, t, unit);
      ASSERT_EQ(bm_time_to_48(text, back), 1) << text;
      EXPECT_EQ(time_value_of(back), v) << text;
    }
  }
}

TEST(BmTime, UnitsAndDefaultUnits) {
  EXPECT_EQ(bm_get_time_units("mhz"), BM_UNIT_MHZ);
  EXPECT_EQ(bm_get_time_units("Us"), BM_UNIT_US);
  // Only an exact name matches, apart from case, so a leading blank or extra letters give no unit.
  EXPECT_EQ(bm_get_time_units(" ns"), BM_UNIT_NONE);
  EXPECT_EQ(bm_get_time_units("sec"), BM_UNIT_NONE);
  EXPECT_EQ(bm_get_time_units_from_string("12.5ms"), BM_UNIT_MS);
  EXPECT_EQ(bm_get_time_units_from_string("12"), BM_UNIT_NONE);
  // A unit is looked for only after a digit, so a bare name counts as none here.
  EXPECT_EQ(bm_get_time_units_from_string("ns"), BM_UNIT_NONE);

  struct Case {
    const char* in;
    int unit;
    const char* out;
  };
  // A unit already in the text wins over the default, and blanks before it are closed up. The
  // automatic unit has no text, so "10" stays as it is.
  const Case cases[] = {
      {"10", BM_UNIT_NS, "10ns"},   {"10 ns", BM_UNIT_NS, "10ns"}, {"10us", BM_UNIT_NS, "10us"},
      {"10  ", BM_UNIT_NS, "10ns"}, {"50", BM_UNIT_MHZ, "50MHz"},  {"10", BM_UNIT_AUTO, "10"},
      {"1.5 \tms", BM_UNIT_NS, "1.5ms"},
  };
  for (const Case& c : cases) {
    // The unit is appended in place, so the buffer needs room beyond the input text.
    char text[16];
    std::strcpy(text, c.in);
    EXPECT_EQ(bm_add_default_time_units(text, c.unit), 1);
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(BmTime, DecimalDigitsAddToATime) {
  bm_word t[3];
  set(t, 5);
  EXPECT_EQ(bm_decimal_to_48("95", t), 1);
  EXPECT_EQ(time_value_of(t), 100u);
  EXPECT_EQ(bm_decimal_to_48("9x", t), 0);
  set(t, all_ones);
  EXPECT_EQ(bm_decimal_to_48("1", t), 0);
  set(t, 0);
  EXPECT_EQ(bm_decimal_to_48("281474976710655", t), 1);
  // Sixteen digits are refused by length alone, before any value is formed.
  EXPECT_EQ(bm_decimal_to_48("1234567890123456", t), 0);
}

TEST(BmRadix, WritesDigitsInAnyRadix) {
  struct Case {
    std::uint64_t value;
    int radix;
    const char* text;
  };
  const Case cases[] = {
      {255, 16, "FF"}, {255, 2, "11111111"}, {0, 10, "0"},  {61, 62, "Z"},
      {35, 62, "z"},   {36, 62, "A"},        {35, 36, "Z"}, {1234567890123ull, 10, "1234567890123"},
  };
  for (const Case& c : cases) {
    // All 16 words must be cleared, since the 256-bit writer reads every one of them and set fills
    // three.
    bm_word x[16] = {};
    set(x, c.value);
    char text[BM_RADIX_TEXT_SIZE];
    EXPECT_EQ(bm_96_to_string(text, x, c.radix), 1);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(time_value_of(x), c.value);  // unchanged
    EXPECT_EQ(bm_256_to_string(text, x, c.radix), 1);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(BmRadix, ReadsDigitsInAnyRadix) {
  struct Case {
    const char* text;
    int radix;
    int ok;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"ff", 16, 1, 255}, {"FF", 16, 1, 255}, {"fg", 16, 0, 0}, {"", 10, 1, 0},
      {"Z", 62, 1, 61},   {"z", 62, 1, 35},   {"101", 2, 1, 5}, {"2", 2, 0, 0},
      {"-1", 10, 0, 0},   {"ffffffffffff", 16, 1, all_ones},
  };
  for (const Case& c : cases) {
    bm_word x[16];
    EXPECT_EQ(bm_string_to_256(c.text, x, c.radix), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(time_value_of(x), c.value) << c.text;
    }
  }
}

// A full 256-bit value survives a round trip in several radixes.
TEST(BmRadix, RoundTripsFullWidthValues) {
  bm_word x[16];
  // The top word comes out as 0xE370, whose highest bit is set, so radix 2 needs the full 256
  // digits.
  for (int i = 0; i < 16; ++i) x[i] = static_cast<bm_word>(0x9E37u * static_cast<unsigned>(i + 1));
  for (int radix : {2, 7, 10, 16, 36, 62}) {
    char text[BM_RADIX_TEXT_SIZE];
    ASSERT_EQ(bm_256_to_string(text, x, radix), 1);
    bm_word back[16];
    ASSERT_EQ(bm_string_to_256(text, back, radix), 1) << radix;
    EXPECT_EQ(std::memcmp(back, x, sizeof x), 0) << radix;
  }
  char text[BM_RADIX_TEXT_SIZE];
  EXPECT_EQ(bm_256_to_string(text, x, 1), 0);
  EXPECT_EQ(bm_string_to_256("1", x, 63), 0);
}

}  // namespace
