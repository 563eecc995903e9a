// Numeric constants (radix, width, value, bits, the check and its messages)
// and resource names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_msg.h"

namespace {

class Constants : public ::testing::Test {
 protected:
  void SetUp() override {
    mdl_number_of_errors_reported = 0;
    mdl_semantic_mode = MDL_MODE_COMPILE;
    mdl_supress_clk = 0;
    mdl_init();
    mdl_init_file_id();
    mdl_add_to_filename_list("top.tdf", 0);
  }
  void TearDown() override { mdl_clean_up(); }

  // A number node for text, located at line 7, column 3.
  mdl_tree* number(const char* text) {
    mdl_tree* node = mdl_new_tree(NUMBER_OP);
    node->location = {7, 3, 1};
    mdl_set_info(node, mdl_lookup_symbol(text));
    return node;
  }
  // The bits of a constant as a string, most significant first: 1, 0, X.
  static std::string bits(const char* text, int count) {
    mdl_id_list* list = mdl_constant_id_list(text, count);
    std::string out;
    for (int i = count - 1; i >= 0; --i) {
      const int id = list->id[i].cnf_id;
      out += id == 1 ? '1' : id == -1 ? '0' : id == 9 ? 'X' : '?';
    }
    mdl_free_id_list(&list);
    return out;
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

TEST_F(Constants, RadixWidthAndValueOfEveryBase) {
  struct Case {
    const char* text;
    int radix;
    int width;
    int value;
  };
  const Case cases[] = {
      {"0", 10, 1, 0},
      {"1", 10, 1, 1},
      {"2", 10, 2, 2},
      {"255", 10, 8, 255},
      {"256", 10, 9, 256},
      {"7", 10, 3, 7},
      {"B\"1\"", 2, 1, 1},
      {"B\"0001\"", 2, 4, 1},
      {"b\"1010\"", 2, 4, 10},
      {"B\"X1\"", 2, 2, 1},
      {"o\"7\"", 8, 3, 7},
      {"Q\"7\"", 8, 3, 7},
      {"O\"007\"", 8, 3, 7},
      {"O\"10\"", 8, 4, 8},
      {"O\"3\"", 8, 2, 3},
      {"h\"F\"", 16, 4, 15},
      {"X\"F\"", 16, 4, 15},
      {"H\"0F\"", 16, 4, 15},
      {"H\"1F\"", 16, 5, 31},
      {"H\"00\"", 16, 1, 0},
      {"H\"8\"", 16, 4, 8},
      {"H\"ff\"", 16, 8, 255},
      {"Z\"1\"", 0, 0, 0},
      // The values just inside and outside 32 bits.
      {"2147483647", 10, 31, 2147483647},
      {"2147483648", 10, 32, static_cast<int>(0x80000000u)},
      {"4294967295", 10, 32, -1},
      {"4294967296", 10, 33, 0},
      {"H\"FFFFFFFF\"", 16, 32, -1},
      {"H\"1FFFFFFFF\"", 16, 33, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mdl_radix(c.text), c.radix) << c.text;
    EXPECT_EQ(mdl_constant_width(c.text), c.width) << c.text;
    EXPECT_EQ(mdl_constant_value(c.text), c.value) << c.text;
  }
}

TEST_F(Constants, BitsAreExtendedCutAndKeepDontCares) {
  struct Case {
    const char* text;
    int count;
    const char* bits;
  };
  const Case cases[] = {
      {"B\"1\"", 8, "11111111"},  // B"1" given to a wider group sets every bit
      {"B\"1\"", 1, "1"},
      {"B\"01\"", 8, "00000001"},
      {"B\"X1\"", 4, "XXX1"},  // the leading don't-care fills the rest
      {"B\"1X\"", 4, "001X"},
      {"H\"1X\"", 8, "0001XXXX"},
      {"X\"X\"", 6, "XXXXXX"},
      {"H\"A5\"", 4, "0101"},  // cut to the count
      {"O\"7\"", 4, "0111"},
      {"5", 4, "0101"},
      {"0", 3, "000"},
      {"4294967295", 34, "0011111111111111111111111111111111"},
      {"2147483648", 32, "10000000000000000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(bits(c.text, c.count), c.bits) << c.text << " to " << c.count;
}

TEST_F(Constants, DontCareDigits) {
  EXPECT_TRUE(mdl_constant_has_dcares("B\"1X0\""));
  EXPECT_TRUE(mdl_constant_has_dcares("H\"1X\""));
  EXPECT_FALSE(mdl_constant_has_dcares("X\"1F\""));
  EXPECT_FALSE(mdl_constant_has_dcares("X\"X\""));  // the radix letter comes first
  EXPECT_FALSE(mdl_constant_has_dcares("B\"0101\""));
}

TEST_F(Constants, CheckReportsMalformedConstantsAtTheNode) {
  struct Case {
    const char* text;
    bool ok;
    const char* message;  // nullptr: none
  };
  const Case cases[] = {
      {"255", true, nullptr},
      {"4294967295", true, nullptr},
      {"04294967295", true, nullptr},
      {"4294967296", true, "Decimal number is larger than 4294967295"},
      {"04294967296", true, "Decimal number is larger than 4294967295"},
      {"99999999999999999999999", true, "Decimal number is larger than 4294967295"},
      {"B\"01X1\"", true, nullptr},
      {"H\"1F\"", true, nullptr},
      {"H\"1X\"", false, "Digit 'X' is not valid in the number 'H\"1X\"'"},
      {"B\"012\"", false, "Digit '2' is not valid in the number 'B\"012\"'"},
      {"O\"8\"", false, "Digit '8' is not valid in the number 'O\"8\"'"},
      {"Z\"1\"", false,
       "'Z\"1\"' is not a valid number: unknown radix, or digits not enclosed in double quotes"},
      {"H\"1F", false,
       "'H\"1F' is not a valid number: unknown radix, or digits not enclosed in double quotes"},
      {"B1", false, "'B1' is not a valid number: unknown radix, or digits not enclosed in double quotes"},
  };
  for (const Case& c : cases) {
    shell.clear();
    EXPECT_EQ(mdl_constant_is_ok(number(c.text), false), c.ok) << c.text;
    if (c.message == nullptr) {
      EXPECT_TRUE(shell.messages.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(shell.messages.size(), 1u) << c.text;
    EXPECT_EQ(shell.messages[0].text, std::string("Error: Line 7, File top.tdf:\n") + c.message);
    ASSERT_EQ(shell.messages[0].locations.size(), 1u);
    EXPECT_EQ(shell.messages[0].locations[0].line, 7);
    EXPECT_EQ(shell.messages[0].locations[0].column, 3);
    // Quietly the answer is the same and nothing is said.
    shell.clear();
    EXPECT_EQ(mdl_constant_is_ok(number(c.text), true), c.ok) << c.text;
    EXPECT_TRUE(shell.messages.empty());
  }
}

TEST_F(Constants, QuotedNameUsedAsConstantIsReportedOncePerName) {
  mdl_lookup_symbol("12")->flags2.is_quoted_id = 1;
  EXPECT_TRUE(mdl_constant_is_ok(number("12"), false));
  EXPECT_TRUE(mdl_constant_is_ok(number("12"), false));
  EXPECT_EQ(shell.texts(), std::vector<std::string>{
                               "Error: Line 7, File top.tdf:\nQuoted name '12' cannot be used as a number"});
  EXPECT_EQ(mdl_number_of_errors_reported, 1);
}

TEST(ResourceNames, PinsCellsAndChips) {
  for (const char* name : {"LC5", "MC123", "LC12_R3C4", "LC12R3_C45", "LC1_A1", "MC1B2", "lc3_f12", "CH7",
                           "ch128", "123", "AB1", "A"}) {
    EXPECT_TRUE(mdl_resource_name_is_ok(name)) << name;
  }
  for (const char* name : {"LC", "LC1234", "LC123_A1", "LC1_G1", "LC1_R123C1", "LC1_R1", "LC1_A123", "CH",
                           "CH1234", "ABCD", "", "A-1"}) {
    EXPECT_FALSE(mdl_resource_name_is_ok(name)) << name;
  }
}

}  // namespace
