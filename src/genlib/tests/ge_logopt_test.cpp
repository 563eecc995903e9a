// Logic-option table: name and value matching, `name = value` items and
// database values.
#include "genlib/ge_logopt.h"

#include <gtest/gtest.h>

#include <string>

#include "genlib/ge_module.h"
#include "msgw/msg.h"

namespace {

// The catalogue text of a library message, as error texts begin with it.
std::string catalogue(msg_id id) {
  char text[GE_AT_ERROR_SIZE] = {};
  msg_get_text_msg(0, text, sizeof text, id);
  return text;
}

TEST(GeLogopt, ShownNamesComeFromTheAcfVariables) {
  struct Case {
    int option;
    const char* shown;
    const char* abbrev;
  };
  const Case cases[] = {
      {0, "AUTO_GLOBAL_CLOCK", "AUTO_GLOBAL_CLOCK"}, {5, "CARRY_CHAIN", "CARRY_CHAIN"},
      {6, "CARRY_CHAIN_LENGTH", "CARRY_CHAIN_LENGTH"}, {15, "OPTIMIZE_FOR_SPEED", "OPTIMIZE_FOR_SPEED"},
      {17, "IO_CELL_REGISTER", "IO_CELL_REGISTER"},   {28, "bit0", "bit0"},
      {36, "FREQUENCY", "FREQUENCY"},                 {37, "~invalid~", "~invalid~"},
      {44, "USE_LPM_FOR_OHDL_OPERATORS", "USE_LPM_FOR_OHDL_OPERATORS"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ge_get_attribute_name_string(c.option), c.shown) << c.option;
    EXPECT_STREQ(ge_get_attribute_name_abbrev(c.option), c.abbrev) << c.option;
  }
  EXPECT_EQ(ge_get_attribute_name_variable_type(5), 18);
  EXPECT_EQ(ge_get_attribute_name_variable_type(28), 0);
  EXPECT_EQ(ge_get_attribute_name_flag(6), 0x001A);
  EXPECT_EQ(ge_get_attribute_name_flag(33), 0x0060);
  EXPECT_STREQ(ge_get_attribute_value_string(7), "partial");
  EXPECT_STREQ(ge_get_attribute_value_abbrev(7), "part");
  EXPECT_STREQ(ge_get_attribute_value_abbrev(11), "rout");
}

TEST(GeLogopt, FirstMatchingNameDecides) {
  struct Case {
    const char* text;
    int option;  // -1: refused
  };
  const Case cases[] = {
      {"carry", 5},          {"cascade", 7},       {"CAS", 7},          {"ca", -1},
      {"MULTI_LEVEL", 13},   {"CARRY_CHAIN", 5},   {"CARRY_CHAIN_LENGTH", 6},
      {"bit", -1},           {"bit0", 28},         {"BIT0", 28},        {"RE", -1},
      {"", -1},              {"opt", 15},          {"optimization", 15}, {"multi-level_factoring", 13},
      {"reduce_logic", 19},  {"cut", 32},          {"tpd", 33},         {"FREQ", 36},
      {"fmax", 36},          {"style", 27},        {"xyz", -1},         {"carry_chain_lengthx", -1},
  };
  for (const Case& c : cases) {
    int option = -1;
    char error[GE_AT_ERROR_SIZE] = "unchanged";
    const int ok = ge_check_attribute_name(c.text, &option, error);
    EXPECT_EQ(ok, c.option >= 0 ? 1 : 0) << c.text;
    if (c.option >= 0) {
      EXPECT_EQ(option, c.option) << c.text;
    } else {
      EXPECT_EQ(std::string(error), catalogue(0x452A0002) + c.text + "\"") << c.text;
    }
  }
  EXPECT_EQ(ge_check_attribute_name("slow", nullptr, nullptr), 1);
  EXPECT_EQ(ge_is_name_a_logic_option("SLOW_SLEW_RATE"), 1);
  EXPECT_EQ(ge_is_name_a_logic_option("AUTO_GLOBAL_CLOCK"), 0);
  EXPECT_EQ(ge_is_name_a_logic_option("nonsense"), 0);
}

TEST(GeLogopt, FirstMatchingValueDecides) {
  struct Case {
    int option;
    const char* text;
    int value;  // -1: refused
  };
  const Case cases[] = {
      {24, "def", 0},         {24, "default", 0},   {24, "de", -1},        {24, "on", 1},
      {24, "o", -1},          {24, "of", -1},       {24, "OFF", 2},        {12, "part", 7},
      {12, "pa", -1},         {15, "macrocells", 9}, {15, "mac", 9},       {15, "ma", -1},
      {15, "rout", 11},       {5, "on", 12},        {5, "OFF", 13},        {5, "of", -1},
      {7, "On", 12},          {5, "ignore", 14},    {28, "msb", 3},        {28, "lsb", 5},
      {28, "on", -1},         {37, "on", -1},       {6, "8", -1},          {27, "FAST", -1},
      {32, "cut", 15},        {32, "on", 1},
  };
  for (const Case& c : cases) {
    int value = -1;
    char error[GE_AT_ERROR_SIZE] = {};
    EXPECT_EQ(ge_check_attribute_value(c.text, c.option, &value, error), c.value >= 0 ? 1 : 0)
        << c.option << " " << c.text;
    if (c.value >= 0) {
      EXPECT_EQ(value, c.value) << c.option << " " << c.text;
    } else {
      EXPECT_EQ(std::string(error), catalogue(0x452A0003) + c.text + "\" for \"" +
                                        ge_get_attribute_name_string(c.option) + "\"");
    }
  }
}

TEST(GeLogopt, ParsesNameValueItems) {
  struct Case {
    const char* text;
    int ok;
    int option;
    int value;
    int number;
    const char* string;
    int rest_at;  // offset of the rest, -1 for none
  };
  const Case cases[] = {
      {"optimization = macrocells", 1, 15, 9, 0, "", -1},
      {"optimization = mac", 1, 15, 9, 0, "", -1},
      {"CARRY_CHAIN = on", 1, 5, 12, 0, "", -1},
      {"CARRY_CHAIN = off", 1, 5, 13, 0, "", -1},
      {"CARRY_CHAIN_LENGTH = 8", 1, 6, 18, 8, "", -1},
      {"CARRY_CHAIN_LENGTH = x", 1, 6, 18, 0, "", -1},
      {"STYLE = FAST", 1, 27, 17, 0, "FAST", -1},
      {"SLOW_SLEW_RATE = ON, TURBO_BIT = OFF", 1, 24, 1, 0, "", 20},
      {"\tslow_slew_rate\n=\noff\t", 1, 24, 2, 0, "", -1},
      {"SLOW_SLEW_RATE=ON,TURBO_BIT=OFF", 1, 24, 1, 0, "", 18},
      {"a=b=c", 0, 0, 0, 0, "", -1},
  };
  for (const Case& c : cases) {
    int option = -1, value = -1, number = 0;
    char string[GE_AT_ITEM_SIZE] = {};
    char error[GE_AT_ERROR_SIZE] = {};
    const char* rest = c.text;
    const int ok = ge_parse_attribute_name_value(c.text, &rest, &option, &value, &number, string, error);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(option, c.option) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_STREQ(string, c.string) << c.text;
    EXPECT_EQ(rest, c.rest_at < 0 ? nullptr : c.text + c.rest_at) << c.text;
  }
}

TEST(GeLogopt, ItemSyntaxErrorsQuoteTheRestOfTheInput) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  const Case cases[] = {
      {"SLOW_SLEW_RATE ON", "ON"}, {"SLOW_SLEW_RATE = ON,", ""}, {"SLOW_SLEW_RATE", ""},
      {"SLOW_SLEW_RATE =", ""},    {"a,b = c", ",b = c"},        {"x = on off", "off"},
      {"x = on =", "="},           {"", ""},
  };
  for (const Case& c : cases) {
    int option = -1, value = -1;
    char error[GE_AT_ERROR_SIZE] = {};
    EXPECT_EQ(ge_parse_attribute_name_value(c.text, nullptr, &option, &value, nullptr, nullptr, error), 0) << c.text;
    EXPECT_EQ(std::string(error), catalogue(0x452A0004) + c.quoted + "\"") << c.text;
  }
}

TEST(GeLogopt, ItemNamesAndValuesHoldAtMost127Characters) {
  int option = -1, value = -1;
  char error[GE_AT_ERROR_SIZE];
  char string[GE_AT_ITEM_SIZE];
  // A 127-character value is read in full; 128 characters are refused.
  const std::string v127(127, 'v');
  EXPECT_EQ(ge_parse_attribute_name_value(("STYLE=" + v127).c_str(), nullptr, &option, &value, nullptr, string, error), 1);
  EXPECT_EQ(std::string(string), v127);
  EXPECT_EQ(ge_parse_attribute_name_value(("STYLE=" + v127 + "v").c_str(), nullptr, &option, &value, nullptr, string,
                                          error),
            0);
  const std::string n127 = "SLOW_SLEW_RATE" + std::string(113, 'x');
  EXPECT_EQ(ge_parse_attribute_name_value((n127 + "=on").c_str(), nullptr, &option, &value, nullptr, nullptr, error), 0);
  // Read in full, then refused by name (the error text keeps 127 characters).
  EXPECT_EQ(std::string(error), (catalogue(0x452A0002) + n127 + "\"").substr(0, GE_AT_ERROR_SIZE - 1));
  EXPECT_EQ(ge_parse_attribute_name_value((n127 + "x=on").c_str(), nullptr, &option, &value, nullptr, nullptr, error),
            0);
  EXPECT_EQ(std::string(error), catalogue(0x452A0004) + "x=on\"");
}

TEST(GeLogopt, OptionIsStoredOnceTheNameIsAccepted) {
  int option = -1, value = -1;
  char error[GE_AT_ERROR_SIZE];
  EXPECT_EQ(ge_parse_attribute_name_value("TURBO_BIT = maybe", nullptr, &option, &value, nullptr, nullptr, error), 0);
  EXPECT_EQ(option, 29);
  EXPECT_EQ(std::string(error), catalogue(0x452A0003) + "maybe\" for \"TURBO_BIT\"");
  // A text option without a text buffer fails with the value error.
  EXPECT_EQ(ge_parse_attribute_name_value("STYLE = FAST", nullptr, &option, &value, nullptr, nullptr, error), 0);
}

TEST(GeLogopt, DatabaseValues) {
  struct Case {
    int option;
    const char* text;
    int db;
  };
  const Case cases[] = {
      {24, "on", 0},     {24, "off", 1},      {24, "default", 2}, {24, "bogus", 2},  {12, "full", 0},
      {12, "partial", 3}, {12, "none", 1},    {15, "delay", 1},   {15, "routing", 3}, {5, "ignore", 3},
      {5, "on", 0},      {6, "", -1},         {6, " 5", -1},      {6, "5x", 5},      {6, "32", 32},
  };
  for (const Case& c : cases) EXPECT_EQ(ge_get_db_value_from_string(c.option, c.text), c.db) << c.option << c.text;

  struct Back {
    int option;
    int db;
    int ok;
    const char* text;
  };
  const Back backs[] = {
      {24, 2, 1, "def"},  {24, 0, 1, "on"},     {24, 1, 1, "off"},    {24, 3, 0, "off"}, {12, 3, 1, "part"},
      {15, 3, 1, "rout"}, {5, 1, 1, "manual"},  {6, -1, 1, ""},       {6, 12, 1, "12"},  {32, 0, 1, "on"},
  };
  for (const Back& b : backs) {
    char text[12] = "?";
    EXPECT_EQ(ge_get_string_from_db_value(b.option, b.db, text), b.ok) << b.option << " " << b.db;
    EXPECT_STREQ(text, b.text) << b.option << " " << b.db;
  }
  EXPECT_EQ(ge_at_db_value_of_value(7, GE_AT_CARRY_LENGTH), 7);  // numeric options keep the number
  EXPECT_EQ(ge_at_db_value_of_value(GE_AT_CUT_VALUE, 32), 0);
}

}  // namespace
