// Device-option values: text forms and bits.
#include "genlib/ge_devopt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// A last argument of 1 selects the project form: 20 hex digits, four for the options and eight for
// each pin mask. The text here splits into 0103, 00000008 and 00000000; the three default fields
// are not written.
TEST(GeDevopt, ProjectFormRoundTrips) {
  const devopt_value v{0x0103, 0x8, 0, 0, 0, 0};
  EXPECT_STREQ(ge_lattix_string_of_value(v, 1), "01030000000800000000");
  const devopt_value back = ge_lattix_value_of_string("01030000000800000000", 1);
  EXPECT_EQ(back.options, 0x0103);
  EXPECT_EQ(back.reserved_pins, 8u);
  EXPECT_EQ(back.tristated_pins, 0u);
}

// The chip form adds the three defaults with the same widths, 4 + 8 + 8 + 4 + 8 + 8 = 40 digits.
TEST(GeDevopt, ChipFormRoundTripsInEitherCase) {
  const devopt_value v{0xFE01, 0x0007FFC0, 0x01000000, 0x00FF, 0xDEADBEEF, 0x12345678};
  const char* text = ge_lattix_string_of_value(v, 0);
  EXPECT_STREQ(text, "FE010007FFC00100000000FFDEADBEEF12345678");
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const devopt_value back = ge_lattix_value_of_string(lower.c_str(), 0);
  EXPECT_EQ(back.options, v.options);
  EXPECT_EQ(back.reserved_pins, v.reserved_pins);
  EXPECT_EQ(back.tristated_pins, v.tristated_pins);
  EXPECT_EQ(back.default_options, v.default_options);
  EXPECT_EQ(back.default_reserved, v.default_reserved);
  EXPECT_EQ(back.default_tristated, v.default_tristated);
}

TEST(GeDevopt, ShortOrBadTextsGiveZero) {
  // Parsing is all or nothing: "0103" holds a complete options field, yet the options stay 0
  // because the pin masks are missing.
  for (const char* text : {"0103", "", "zz030000000800000000", "0103 "}) {
    const devopt_value v = ge_lattix_value_of_string(text, 1);
    EXPECT_EQ(v.options, 0) << text;
    EXPECT_EQ(v.reserved_pins, 0u) << text;
  }
  EXPECT_EQ(ge_lattix_value_of_string(nullptr, 1).options, 0);
  // The chip form needs all six fields.
  EXPECT_EQ(ge_lattix_value_of_string("01030000000800000000", 0).options, 0);
}

TEST(GeDevopt, Bits) {
  EXPECT_EQ(ge_lattix_get_option_flag(0), 0x0001);
  EXPECT_EQ(ge_lattix_get_option_flag(8), 0x0100);
  EXPECT_EQ(ge_lattix_get_option_flag(9), 0);
  EXPECT_EQ(ge_lattix_get_option_flag(-1), 0);
  // Option flags end at bit 8 and configuration types take over from bit 9 (0x0200) up to bit 15
  // (0x8000), so both fit into one 16-bit options value.
  EXPECT_EQ(ge_lattix_config_flag_of_type(0), 0x0200);
  EXPECT_EQ(ge_lattix_config_flag_of_type(6), 0x8000);
  EXPECT_EQ(ge_lattix_config_flag_of_type(7), 0);
  EXPECT_EQ(ge_lattix_get_ppin_flag(0), 0x00000008u);
  EXPECT_EQ(ge_lattix_get_ppin_flag(5), 0x01000000u);
  // Function 6 covers a run of 13 bits, 6 to 18, rather than a single pin.
  EXPECT_EQ(ge_lattix_get_ppin_flag(6), 0x0007FFC0u);
  EXPECT_EQ(ge_lattix_get_ppin_flag(11), 0x00800000u);
  EXPECT_EQ(ge_lattix_get_ppin_flag(12), 0u);
  // Pin functions and CLKUSR never share a bit.
  std::uint32_t seen = GE_LATTIX_CLKUSR_PIN;
  for (int f = 0; f < 12; ++f) {
    // The check has to come before the merge, or each flag would clash with itself.
    EXPECT_EQ(seen & ge_lattix_get_ppin_flag(f), 0u) << f;
    seen |= ge_lattix_get_ppin_flag(f);
  }
}

}  // namespace
