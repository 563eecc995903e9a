// Constant-expression evaluator: grammar rules, precedence, functions,
// constants, names and failures.
#include "genlib/ge_expr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// For a case with ok 0 the value is not consulted: expect_cases then demands a result of 0.
struct Case {
  const char* text;
  int ok;
  int value;
};

void expect_cases(const Case* begin, const Case* end, ge_expr_query query = nullptr) {
  for (const Case* c = begin; c != end; ++c) {
    // Starts at -1, which no case expects, so an evaluator that left the flag unwritten would fail
    // every case.
    int ok = -1;
    const int value = ge_expression_eval(c->text, query, &ok);
    EXPECT_EQ(ok, c->ok) << '"' << c->text << '"';
    EXPECT_EQ(value, c->ok ? c->value : 0) << '"' << c->text << '"';
  }
}

TEST(GeExpr, EveryGrammarRule) {
  // The operators # & $ are bitwise or, and, exclusive or, and a leading ! inverts the result: 5
  // !& 3 is ~(5 & 3) = ~1 = -2. LOG2 rounds up, so LOG2(9) is 4, while FLOOR around it gives 3.
  const Case cases[] = {
      {"42", 1, 42},              // value
      {"(42)", 1, 42},            // parentheses
      {"+5", 1, 5},               // prefix +
      {"-5", 1, -5},              // prefix -
      {"2 + 3", 1, 5},            {"2 - 3", 1, -1},       {"6 * 7", 1, 42},
      {"2 ^ 10", 1, 1024},        {"7 MOD 3", 1, 1},      {"7 DIV 2", 1, 3},
      {"7 / 2", 1, 3},            {"LOG2(9)", 1, 4},      {"12 # 3", 1, 15},
      {"5 !# 3", 1, ~7},          {"!0", 1, -1},          {"12 & 10", 1, 8},
      {"5 !& 3", 1, -2},          {"12 $ 10", 1, 6},      {"12 !$ 10", 1, ~6},
      {"CEIL(7 DIV 2)", 1, 4},    {"FLOOR(LOG2(9))", 1, 3},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(GeExpr, PrecedenceAndAssociativity) {
  // Prefix signs bind tighter than ^, so -2 ^ 2 is (-2) ^ 2 = 4. Equal levels group from the left,
  // ^ included: 2^3^2 is 8 ^ 2 = 64, and 7 MOD 4 * 2 is 3 * 2 = 6. & goes before $: 1 $ 3 & 2 is 1
  // $ 2 = 3, where the other order gives 2. A negative exponent yields 1.
  const Case cases[] = {
      {"1 + 2 * 3", 1, 7},     {"2 * 3 ^ 2", 1, 18},     {"-2 ^ 2", 1, 4},      {"!0 & 5", 1, 5},
      {"1 # 2 & 3", 1, 3},     {"2^3^2", 1, 64},         {"10 - 3 - 2", 1, 5},  {"64 DIV 4 DIV 2", 1, 8},
      {"2 ^ -1", 1, 1},        {"2 ^ 0", 1, 1},          {"0 ^ 0", 1, 1},       {"(1 + 2) * 3", 1, 9},
      {"1 $ 3 & 2", 1, 3},     {"4 # 1 $ 1", 1, 4},      {"- - 3", 1, 3},       {"2 ^ - 2 ^ 2", 1, 1},
      {"7 MOD 4 * 2", 1, 6},   {"1 + 2 & 3", 1, 3},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(GeExpr, FunctionsRememberHowTheirArgumentWasComputed) {
  // 7 DIV 2 has the value 3 but keeps its operands, so CEIL can see the remainder and return 4.
  // Parentheses and prefix + preserve that memory; adding 0 loses it, and CEIL gets a plain 3.
  // LOG2 works alike: for 1073741825, one above 2 ^ 30, it gives 31 but FLOOR brings it back to
  // 30.
  const Case cases[] = {
      {"LOG2(0)", 0, 0},          {"LOG2(-4)", 0, 0},          {"LOG2(1)", 1, 0},
      {"LOG2(8)", 1, 3},          {"CEIL(LOG2(5))", 1, 3},     {"CEIL(LOG2(9))", 1, 4},
      {"CEIL((7 DIV 2))", 1, 4},  {"CEIL(7 DIV 2 + 0)", 1, 3}, {"CEIL(6 DIV 2)", 1, 3},
      {"CEIL(+(7 DIV 2))", 1, 4}, {"FLOOR(LOG2(8))", 1, 3},    {"FLOOR(7 DIV 2)", 1, 3},
      {"FLOOR(LOG2(1073741825))", 1, 30},                      {"LOG2(2147483647)", 1, 31},
      // A negative quotient is already rounded up by the division.
      {"CEIL(-7 DIV 2)", 1, -3},  {"CEIL(7 DIV -2)", 1, -3},   {"CEIL(-7 DIV -2)", 1, 4},
      {"log2(4)", 1, 2},          {"Ceil(5 div 2)", 1, 3},     {"LOG2 9", 0, 0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(GeExpr, Constants) {
  // Underscores are skipped, so H"1_0" is 16, and an X digit counts as 0, so B"1X1" reads as 101,
  // or 5. A constant is never negative: H"FFFFFFFF" fails instead of wrapping to -1, and INT_MAX
  // is the largest accepted.
  const Case cases[] = {
      {"H\"FF\"", 1, 255},   {"h\"ff\"", 1, 255},     {"X\"10\"", 1, 16},     {"B\"1X1\"", 1, 5},
      {"O\"17\"", 1, 15},    {"Q\"17\"", 1, 15},      {"H\"1_0\"", 1, 16},    {"H\"\"", 0, 0},
      {"H\"G\"", 0, 0},      {"H\"FFFFFFFF\"", 0, 0}, {"H\"7FFFFFFF\"", 1, INT_MAX},
      {"H\"100000000\"", 0, 0},                       {"B\"2\"", 0, 0},       {"O\"8\"", 0, 0},
      {"Z\"1\"", 0, 0},      {"H\"12", 0, 0},         {"2147483647", 1, INT_MAX},
      {"2147483648", 0, 0},  {"99999999999999999999", 0, 0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(GeExpr, FailuresNeverTrap) {
  // INT_MIN has to be built as -2147483647 - 1, since 2147483648 is rejected as a constant.
  // Dividing it by -1 would overflow and fails, yet MOD -1 has the valid answer 0. Spacing matters
  // too: 10/3 is read as one name, unknown here, while 10 / 3 divides.
  const Case cases[] = {
      {"", 0, 0},                       {"   ", 0, 0},                 {"7 MOD 0", 0, 0},
      {"7 DIV 0", 0, 0},                {"7 / (3 - 3)", 0, 0},         {"-7 DIV 2", 1, -3},
      {"-7 MOD 2", 1, -1},              {"(-2147483647 - 1) DIV -1", 0, 0},
      {"(-2147483647 - 1) MOD -1", 1, 0},                              {"2147483647 + 1", 0, 0},
      {"-2147483647 - 2", 0, 0},        {"65536 * 65536", 0, 0},       {"2 ^ 31", 0, 0},
      {"-(-2147483647 - 1)", 0, 0},     {"(-2) ^ 31", 1, INT_MIN},     {"2 ^ 30", 1, 1 << 30},
      {"1 +", 0, 0},                    {"(1", 0, 0},                  {"1)", 0, 0},
      {"1 2", 0, 0},                    {"1 @ 2", 0, 0},               {"10/3", 0, 0},
      {"10 / 3", 1, 3},                 {"WIDTH", 0, 0},               {"\xE9", 0, 0},
  };
  expect_cases(std::begin(cases), std::end(cases));
  int ok = 1;
  EXPECT_EQ(ge_expression_eval(std::string(256, '1').c_str(), nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(ge_expression_eval(nullptr, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
}

// The names a test callback knows, and the names it was asked for.
std::string asked;
int test_query(const char* name, char* out) {
  // The trailing semicolon ends each name, so a search for "WIDTH;" cannot match a longer name
  // that merely starts with WIDTH.
  asked += name;
  asked += ';';
  struct Known {
    const char* name;
    const char* value;
  };
  // Lookup is case-sensitive and the keys are upper case, so a hit for "width" proves the
  // evaluator converted it first. Values are constant text for the evaluator to parse: MASK
  // becomes 240, and mask # 1 gives 241. NEG and BIG are found but still fail, one being signed
  // and the other above INT_MAX.
  static const Known known[] = {{"WIDTH", "12"}, {"MASK", "H\"F0\""}, {"10/3", "7"},
                                {"8BIT", "8"},   {"NEG", "-1"},       {"/X", "2"},
                                {"BIG", "H\"80000000\""}};
  for (const Known& k : known)
    if (std::strcmp(k.name, name) == 0) {
      std::strcpy(out, k.value);
      return 1;
    }
  return 0;
}

TEST(GeExpr, NamesAreResolvedByTheCallbackUpperCased) {
  const Case cases[] = {
      {"width", 1, 12},        {"WIDTH-1", 1, 11},   {"mask # 1", 1, 0xF1}, {"10/3", 1, 7},
      {"8bit * 2", 1, 16},     {"/x + 1", 1, 3},     {"depth", 0, 0},       {"neg", 0, 0},
      {"big", 0, 0},           {"width div 5", 1, 2},
  };
  // The log outlives a test, so it must be emptied before the cases run for the searches below to
  // concern this run alone.
  asked.clear();
  expect_cases(std::begin(cases), std::end(cases), test_query);
  EXPECT_NE(asked.find("WIDTH;"), std::string::npos);
  EXPECT_NE(asked.find("8BIT;"), std::string::npos);
  EXPECT_EQ(asked.find("DIV;"), std::string::npos);  // keywords never reach the callback
}

TEST(GeExpr, OperationsOnValues) {
  ge_expr_value r{};
  // The second member holds the value; the operands start at zero and are filled in by the
  // division.
  const ge_expr_value seven{0, 7, 0, 0}, two{0, 2, 0, 0};
  ASSERT_EQ(ge_exp_eval(DIV_TOK, seven, two, &r), 1);
  EXPECT_EQ(r.kind, GE_EXPR_KIND_DIV);
  EXPECT_EQ(r.value, 3);
  EXPECT_EQ(r.operand1, 7);
  EXPECT_EQ(r.operand2, 2);
  // r is both left operand and result here, so the operation must finish reading its inputs before
  // it overwrites them.
  ASSERT_EQ(ge_exp_eval('+', r, two, &r), 1);
  EXPECT_EQ(r.kind, GE_EXPR_KIND_NONE);  // other operations forget the division

  std::int32_t p = 0;
  EXPECT_EQ(ge_exponentiate(3, 4, &p), 1);
  EXPECT_EQ(p, 81);
  EXPECT_EQ(ge_exponentiate(-3, 3, &p), 1);
  EXPECT_EQ(p, -27);
  // 10 ^ 10 exceeds 32 bits, which is reported through the return value.
  EXPECT_EQ(ge_exponentiate(10, 10, &p), 0);

  EXPECT_EQ(ge_radix('b'), 2);
  EXPECT_EQ(ge_radix('Q'), 8);
  EXPECT_EQ(ge_radix('x'), 16);
  EXPECT_EQ(ge_radix('D'), 0);
  EXPECT_EQ(ge_constant_is_ok("B\"101\""), 1);
  // A malformed constant gives -1, which cannot be mistaken for a value because valid constants
  // are not negative.
  EXPECT_EQ(ge_constant_value("12a"), -1);
}

}  // namespace
