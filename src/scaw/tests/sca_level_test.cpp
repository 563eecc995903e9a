// Level vectors and value texts in every radix, as tables both ways, with
// Gray code, X and Z, widths that are not whole digits, and the refusals.
#include <string>
#include <vector>

#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;

class Levels : public Fixture {};

constexpr std::int16_t X = SCA_LEVEL_X;
constexpr std::int16_t Z = SCA_LEVEL_Z;

// The first level of a vector is the most significant. "1X" in hex on six levels gives the X the
// last four and leaves 0 1 for the 1. A decimal text has no digit borders in bits, so a mixed "1z"
// turns the whole vector to X, while "zZ" stays Z.
TEST_F(Levels, TextToLevels) {
  struct Case {
    const char* text;
    int radix;
    std::vector<std::int16_t> levels;  // empty: the conversion fails
  };
  const Case cases[] = {
      {"101", SCA_BINARY, {0, 0, 1, 0, 1}},
      {"00101", SCA_BINARY, {}},  // more digits than levels, although they are 0
      {"x1z", SCA_BINARY, {X, 1, Z}},
      {"17", SCA_OCTAL, {0, 1, 1, 1, 1}},  // the high bit of the 1 finds no level
      {"77", SCA_OCTAL, {1, 1, 1, 1, 1}},
      {"8", SCA_OCTAL, {}},
      {"x", SCA_HEX, {0, 0, X, X, X, X}},
      {"1X", SCA_HEX, {0, 1, X, X, X, X}},
      {"3f", SCA_HEX, {1, 1, 1, 1, 1, 1}},
      {"g", SCA_HEX, {}},
      {"", SCA_HEX, {}},
      {"5", SCA_DECIMAL, {1, 0, 1}},
      {"8", SCA_DECIMAL, {}},
      {"zZ", SCA_DECIMAL, {Z, Z, Z}},
      {"1z", SCA_DECIMAL, {X, X, X}},
      {"x", SCA_DECIMAL, {X, X, X}},
      {"-1", SCA_DECIMAL, {}},
      {"5", SCA_GRAY_DECIMAL, {1, 1, 1}},  // binary 1 0 1 stored as Gray code
      {"111", SCA_GRAY_BINARY, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // A failing case has no vector to take a width from, so the radix sets it: 6 for hex, 5 for
    // octal, otherwise 3. That width is why the decimal "8" fails, as it needs the four bits 1000.
    const int count = c.levels.empty() ? (c.radix == SCA_HEX     ? 6
                                          : c.radix == SCA_OCTAL ? 5
                                                                 : 3)
                                       : static_cast<int>(c.levels.size());
    // No expected vector contains 9, so any level that was written, or left out, shows up.
    std::vector<std::int16_t> got(static_cast<std::size_t>(count), 9);
    SCOPED_TRACE(std::string(c.text) + " radix " + std::to_string(c.radix));
    const int ok = sca_string_to_level(c.text, got.data(), c.radix, count);
    EXPECT_EQ(ok, c.levels.empty() ? 0 : 1);
    if (c.levels.empty()) {
      EXPECT_EQ(got, std::vector<std::int16_t>(static_cast<std::size_t>(count), 9))
          << "the vector is untouched";
    } else {
      EXPECT_EQ(got, c.levels);
    }
  }
}

TEST_F(Levels, LevelsToText) {
  struct Case {
    std::vector<std::int16_t> levels;
    int radix;
    const char* text;
  };
  // Digits are formed from the right, and a short one may remain on the left: X 1011 gives "XB".
  // An octal digit made only of Z is Z, but Z Z 1 is mixed and becomes X. In decimal a single X
  // makes the whole text "X".
  const Case cases[] = {
      {{0, 0, 1, 0, 1}, SCA_BINARY, "00101"},
      {{X, 1, 0, 1, 1}, SCA_HEX, "XB"},
      {{X, 1, 0, 1, 1}, SCA_DECIMAL, "X"},
      {{Z, Z, Z, Z, 1}, SCA_OCTAL, "ZX"},
      {{Z, Z, Z}, SCA_DECIMAL, "Z"},
      {{1, 1, 1}, SCA_GRAY_DECIMAL, "5"},
      {{1, 1, 1, 1, 1, 1, 1, 1}, SCA_HEX, "FF"},
      {{}, SCA_BINARY, ""},
      {{}, SCA_DECIMAL, "0"},
      {{40}, SCA_DECIMAL, "X"},
  };
  for (const Case& c : cases) {
    char text[SCA_LEVEL_TEXT_SIZE] = "?";
    EXPECT_EQ(sca_level_to_string(c.levels.data(), text, c.radix, static_cast<int>(c.levels.size())), 1)
        << c.text;
    EXPECT_STREQ(text, c.text);
  }
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(Levels, WideDecimalsRoundTrip) {
  // 256 ones are the largest value that decimal text can carry, 2^256 - 1.
  std::vector<std::int16_t> levels(256, 1);
  char text[SCA_LEVEL_TEXT_SIZE] = "";
  ASSERT_EQ(sca_level_to_string(levels.data(), text, SCA_DECIMAL, 256), 1);
  EXPECT_STREQ(text, "115792089237316195423570985008687907853269984665640564039457584007913129639935");
  // One level more than the value needs, so the round trip must also write a leading 0.
  std::vector<std::int16_t> back(257, 9);
  ASSERT_EQ(sca_string_to_level(text, back.data(), SCA_DECIMAL, 257), 1);
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(std::vector<std::int16_t>(back.begin() + 1, back.end()), levels);
  // 2^256 would fit into 257 levels. The limit lies in the conversion and not in the vector.
  EXPECT_EQ(
      sca_string_to_level("115792089237316195423570985008687907853269984665640564039457584007913129639936",
                          back.data(), SCA_DECIMAL, 257),
      0)
      << "a value beyond 256 bits fails";
}

TEST_F(Levels, RefusalsAndGray) {
  std::vector<std::int16_t> levels(300, 0);
  char text[400] = "";
  // The lengths are refused silently, whereas the level and the radix refused below are each
  // reported.
  EXPECT_EQ(sca_level_to_string(levels.data(), text, SCA_BINARY, 258), 0) << "longer than 257 levels";
  EXPECT_EQ(sca_string_to_level("1", levels.data(), SCA_BINARY, 258), 0);
  EXPECT_TRUE(take_errors().empty());

  const std::int16_t state[] = {40};
  // The same level 40 is shown as "X" in decimal, but hex refuses it and names it in the message.
  EXPECT_EQ(sca_level_to_string(state, text, SCA_HEX, 1), 0);
  EXPECT_TRUE(reported(take_errors(), "The level 40 cannot be shown"));
  EXPECT_EQ(sca_level_to_string(state, text, 5, 1), 0);
  EXPECT_EQ(sca_string_to_level("1", levels.data(), 12, 1), 0);
  // The message about level 40 was taken above, so these two come from the radixes 5 and 12.
  EXPECT_EQ(take_errors().size(), 2u);

  std::int16_t v[] = {1, X, 1};
  EXPECT_EQ(sca_binary_to_gray(v, 3), 0) << "an X as a source";
  // The conversion works in place, so a refusal must come before the first write.
  EXPECT_EQ(std::vector<std::int16_t>(v, v + 3), (std::vector<std::int16_t>{1, X, 1}));
  std::int16_t g[] = {1, 1, 0, 1};
  EXPECT_EQ(sca_gray_to_binary(g, 4), 1);
  // Each binary bit is the Gray bit combined by exclusive or with the binary bit before it: 1,
  // then 1^1 = 0, 0^0 = 0, 0^1 = 1.
  EXPECT_EQ(std::vector<std::int16_t>(g, g + 4), (std::vector<std::int16_t>{1, 0, 0, 1}));
  EXPECT_EQ(sca_invert_level(0), 1);
  EXPECT_EQ(sca_invert_level(Z), Z);
}

}  // namespace
