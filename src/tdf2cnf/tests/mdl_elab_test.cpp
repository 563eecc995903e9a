// Elaboration: constant expressions with their values and messages (shown
// through ASSERT reports), subscripts and their digit rules, parameters
// bound from the hierarchy before their defaults, generate statements and
// their bounds, DEFINE macros, in-line functions, ASSERT, library modules,
// and designs that nest deeper than the walkers go.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"


namespace {

// Feeds short design texts to the analyser and compares the messages they draw, in order, with
// lists written out in the tests. A text is written to a temporary t.tdf, analysed, and the
// messages collected by the shell come back as strings such as "M142: 7". Symbols and trees exist
// only while the analysis runs, so a test that looks at them passes an inspect callback and copies
// what it needs into strings there. The simulated instantiating level and the library module
// switch are globals: they are set before the analysis and reset by the fixture.
constexpr const char* kDesign = "SUBDESIGN t (a : INPUT; b : OUTPUT)\nBEGIN\n  b = a;\nEND;\n";

// "M142: text" for every message: kind and number of its id and its text.
std::vector<std::string> described(const mdl_test::Shell& shell) {
  std::vector<std::string> out;
  for (const mdl_test::Message& m : shell.messages) {
    const msg_id id = m.id();
    // The id packs the kind letter in its top byte and the number in its low 16 bits: 'M' in the
    // top byte and 142 below give "M142". Bits 16 to 23 are masked off and do not show.
    out.push_back(std::string(1, static_cast<char>(id >> 24)) + std::to_string(id & 0xFFFF) + ": " + m.body());
  }
  return out;
}

// Googletest builds a new fixture for every test, so the directory, the shell and the error count
// start fresh. The hierarchy and mdl_use_lpm are globals that outlive it and have to be reset by
// hand.
class Elaboration : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values or unused ports left by an earlier test would otherwise bind parameters here and
    // change what USED answers.
    mdl_test::hierarchy.clear();
    mdl_use_lpm = 0;
  }
  // Resetting on the way out as well keeps the switch from reaching tests of other fixtures in the
  // same program.
  void TearDown() override { mdl_use_lpm = 0; }
  // Analyses text as t.tdf; inspect runs while the symbols exist.
  std::vector<std::string> analyse(const std::string& text, const std::function<void()>& inspect = {}) {
    // Each call overwrites the same file, so one test can analyse many texts in turn.
    const std::string path = dir.file("t.tdf");
    qls_test::write_file(path, text);
    ge_set_src_path(path.c_str());
    // Must come before the analysis: the shell gathers messages across calls, and those of the
    // previous case would be compared again.
    shell.clear();
    // The error count is kept in the fixture because the return value is taken by the messages. It
    // describes the latest call only.
    errors = mdl_test::analyse(path, inspect);
    return described(shell);
  }
  // The messages an ASSERT reporting the value of expression draws, after
  // the definitions given.
  std::vector<std::string> value_of(const std::string& expression, const std::string& definitions = "") {
    // An ASSERT without a condition reports unconditionally, and INFO gives it the id M142, so the
    // value stands in the last expected message, after those its evaluation drew. The definitions
    // go in front because the expression may name them.
    return analyse(definitions + "ASSERT REPORT \"%\" " + expression + " SEVERITY INFO;\n" + kDesign);
  }

  int errors = 0;
  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

// --- Constant expressions -------------------------------------------------------------------

TEST_F(Elaboration, ConstantArithmeticWrapsAndNeverTraps) {
  // Values are 32-bit two's complement and results keep their low 32 bits. The smallest value
  // divided by -1 has no 32-bit quotient and would trap as a plain machine division on some
  // processors; here it wraps to itself, with remainder 0. Powers wrap too: 3 ^ 2147483647 is the
  // inverse of 3 modulo 2^32, 2863311531, which reads as -1431655765. A negative exponent gives 1
  // for 5 ^ -1. The logical operators work bit by bit: 5 AND 3 is 1, so 5 NAND 3 is -2.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"2147483647 + 1", {"M142: -2147483648"}},
      {"(-2147483647 - 1) - 1", {"M142: 2147483647"}},
      {"65536 * 65536", {"M142: 0"}},
      {"(-2147483647 - 1) DIV -1", {"M142: -2147483648"}},
      {"(-2147483647 - 1) MOD -1", {"M142: 0"}},
      {"-(-2147483647 - 1)", {"M142: -2147483648"}},
      {"2 ^ 10", {"M142: 1024"}},
      {"2 ^ 0", {"M142: 1"}},
      {"5 ^ -1", {"M142: 1"}},
      {"2 ^ 32", {"M142: 0"}},
      {"3 ^ 2147483647", {"M142: -1431655765"}},
      {"7 MOD 3", {"M142: 1"}},
      {"-7 MOD 3", {"M142: -1"}},
      {"NOT 0", {"M142: -1"}},
      {"5 AND 3", {"M142: 1"}},
      {"5 NAND 3", {"M142: -2"}},
      {"4294967295", {"M142: -1"}},
  };
  for (const auto& [expression, messages] : cases) EXPECT_EQ(value_of(expression), messages) << expression;
}

TEST_F(Elaboration, DivisionLog2AndRounding) {
  // A bare inexact DIV truncates toward zero and warns, while a bare inexact LOG2 rounds up and
  // warns: LOG2(9) lies between 3 and 4 and gives 4. CEIL or FLOOR around such an operation states
  // the rounding, so the warning goes away: CEIL(7 DIV 2) is 4 and FLOOR(7 DIV 2) is 3, both
  // silent. Around an exact value they change nothing. After an error, such as a zero divisor,
  // LOG2(0) or a wrong argument count, the value is 0 and the ASSERT still reports.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"7 DIV 2", {"W131: 7 / 2 is not exact; the quotient is truncated", "M142: 3"}},
      {"7 / 2", {"W131: 7 / 2 is not exact; the quotient is truncated", "M142: 3"}},
      {"-7 DIV 2", {"W131: -7 / 2 is not exact; the quotient is truncated", "M142: -3"}},
      {"CEIL(7 DIV 2)", {"M142: 4"}},
      {"FLOOR(7 DIV 2)", {"M142: 3"}},
      {"CEIL(-7 DIV 2)", {"M142: -2"}},
      {"CEIL(8 DIV 2)", {"M142: 4"}},
      {"7 DIV 0", {"E42: Division by zero", "M142: 0"}},
      {"7 MOD 0", {"E42: Division by zero", "M142: 0"}},
      {"LOG2(8)", {"M142: 3"}},
      {"LOG2(9)", {"W132: LOG2 is not exact; the result is rounded up", "M142: 4"}},
      {"CEIL(LOG2(9))", {"M142: 4"}},
      {"FLOOR(LOG2(9))", {"M142: 3"}},
      {"CEIL(LOG2(5))", {"M142: 3"}},
      {"FLOOR(LOG2(5))", {"M142: 2"}},
      {"LOG2(0)", {"E8: LOG2 needs a value of 1 or more", "M142: 0"}},
      {"CEIL(3 + 4)", {"M142: 7"}},
      {"CEIL(1, 2)", {"E24: 1 arguments expected by CEIL, 2 given", "M142: 0"}},
  };
  for (const auto& [expression, messages] : cases) EXPECT_EQ(value_of(expression), messages) << expression;
}

TEST_F(Elaboration, ComparisonsConditionalsAndNames) {
  // Comparisons give -1 for true and 0 for false. The conditional does not take just any nonzero
  // value as true: 5 ? 1 : 2 picks 2, although IF 7 GENERATE does generate its branch. Strings
  // compare without regard to case. An operand that is no constant is reported and counts as 0,
  // which is why X + 1, (1, 2) + 1 and nothing + 1 all end as 1.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"(5 > 3) ? 1 : 2", {"M142: 1"}},
      {"5 ? 1 : 2", {"M142: 2"}},
      {"3 != 3", {"M142: 0"}},
      {"3 == 3", {"M142: -1"}},
      {"\"Fast\" == \"FAST\"", {"M142: -1"}},
      {"MODE == \"fast\"", {"M142: -1"}},
      {"MODE == 3", {"E109: These operands cannot be compared: compare numbers with numbers or names with names",
                     "M142: 0"}},
      {"X + 1", {"E33: X is not a constant", "M142: 1"}},
      {"(1, 2) + 1", {"E17: GROUP_OP cannot be part of a constant expression", "M142: 1"}},
      {"VCC", {"E17: VCC_OP cannot be part of a constant expression", "M142: 0"}},
      {"nothing + 1", {"E110: Constant nothing is not defined", "M142: 1"}},
  };
  for (const auto& [expression, messages] : cases) {
    // The definition is put before each case, used or not. The hierarchy is empty here, so MODE
    // takes its default "FAST".
    EXPECT_EQ(value_of(expression, "PARAMETERS (MODE = \"FAST\");\n"), messages) << expression;
  }
}

TEST_F(Elaboration, MessagesOfExpressionsAreGivenOnceInLoops) {
  // The body is generated eight times, yet the division by zero is reported once. It counts as 0,
  // so the subscript is i MOD 8 and runs through 0 to 7; with every bit of a read, no unused pin
  // is reported either. The condition i < 100 holds in each pass, so the REPORT argument LOG2(0)
  // draws no message.
  EXPECT_EQ(analyse("SUBDESIGN t (a[7..0] : INPUT; b[7..0] : OUTPUT)\nBEGIN\n"
                    "  FOR i IN 0 TO 7 GENERATE\n    b[i] = a[(i + 7 DIV 0) MOD 8];\n"
                    "    ASSERT i < 100 REPORT \"%\" LOG2(0) SEVERITY WARNING;\n  END GENERATE;\nEND;\n"),
            (std::vector<std::string>{"E42: Division by zero"}));
}

// --- Subscripts ------------------------------------------------------------------------------

// The names of the pins a design declares, in order.
std::vector<std::string> pin_names() {
  std::vector<std::string> names;
  // Call this from an inspect callback, since the list belongs to the running analysis. The array
  // symbol of a group is skipped, leaving its single bits. The walk ends at
  // mdl_last_variable_symbol, itself included, even if its link leads on.
  for (const mdl_symbol* s = mdl_first_variable_symbol; s != nullptr; s = s->next_variable) {
    if (!s->flags2.is_array) names.push_back(s->string.text);
    if (s == mdl_last_variable_symbol) break;
  }
  return names;
}

TEST_F(Elaboration, SubscriptsAndTheirDigits) {
  // One port declaration with the pins it makes, in order, and the messages it draws apart from
  // unused-pin warnings.
  struct Case {
    const char* port;
    std::vector<std::string> names;
    std::vector<std::string> messages;
  };
  // Leading zeros survive in a range when both bounds are written with equally many digits:
  // [02..00] gives a02 to a00 and [01..10] gives a01 to a10, but [007..0] gives plain a7 to a0. A
  // single subscript keeps its digits as written, and a hexadecimal one becomes decimal. An upward
  // range keeps its order and is only warned about. Bad subscripts are replaced so that analysis
  // goes on: -1 becomes 0, and the 40000 of [40000..0] becomes 1, leaving a1 and a0.
  const Case cases[] = {
      {"a[007..0]", {"a7", "a6", "a5", "a4", "a3", "a2", "a1", "a0"}, {}},
      {"a[02..00]", {"a02", "a01", "a00"}, {}},
      {"a[H\"3\"..0]", {"a3", "a2", "a1", "a0"}, {}},
      {"a[007]", {"a007"}, {}},
      {"a[H\"A\"]", {"a10"}, {}},
      {"a[1..10]", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"},
       {"W122: Range of a starts at 1 and runs upward, but with BIT0 = LSB ranges run downward"}},
      {"a[01..10]", {"a01", "a02", "a03", "a04", "a05", "a06", "a07", "a08", "a09", "a10"},
       {"W122: Range of a starts at 1 and runs upward, but with BIT0 = LSB ranges run downward"}},
      {"a[-1]", {"a0"}, {"E87: Subscript -1 is negative"}},
      {"a[40000..0]", {"a1", "a0"}, {"E102: a[40000..0]: subscripts cannot exceed 32767"}},
      {"a[1..0][1..0]", {"a1_1", "a1_0", "a0_1", "a0_0"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    const std::vector<std::string> messages =
        analyse(std::string("SUBDESIGN t (") + c.port + " : INPUT; y : OUTPUT)\nBEGIN\n  y = VCC;\nEND;\n",
                [&] { names = pin_names(); });
    // The logic never reads the port under test, so its bits draw W137. That says nothing about
    // subscripts and is dropped.
    std::vector<std::string> without_unused;
    for (const std::string& m : messages) {
      if (m.rfind("W137", 0) != 0) without_unused.push_back(m);
    }
    // The output y is declared after the port under test and is therefore the last name. The port
    // list must keep that order.
    names.pop_back();  // y
    EXPECT_EQ(names, c.names) << c.port;
    EXPECT_EQ(without_unused, c.messages) << c.port;
  }
}

TEST_F(Elaboration, ReferencesAgainstTheirDeclarations) {
  // Direction is checked for each reference and each dimension: a[0..7] is warned about twice, and
  // b[0..3][0..7] only for its second range, as b itself is declared 0..3. Widths show what a
  // faulty reference stands for afterwards: b[] without its second subscript is all 4 * 8 = 32
  // bits, and a[][1..0] is the whole a with 8 bits. Neither fits a target of 2, so a width error
  // follows each subscript error.
  EXPECT_EQ(analyse("SUBDESIGN t (a[7..0], b[0..3][7..0] : INPUT; y[7..0], z[7..0], u[7..0] : OUTPUT)\nBEGIN\n"
                    "  y[] = a[0..7];\n  z[] = a[0..7];\n  u[] = b[0..3][7..0] & b[0..3][0..7];\n"
                    "  y[1..0] = b[];\n  z[1..0] = a[][1..0];\nEND;\n"),
            (std::vector<std::string>{
                "W122: Range of b starts at 0 and runs upward, but with BIT0 = LSB ranges run downward",
                "W134: a[0..7] runs against its declaration a[7..0]", "W134: a[0..7] runs against its declaration a[7..0]",
                "W134: b[0..7] runs against its declaration b[7..0]",
                "E59: Target width 8 is not a multiple of the value width 32",
                "E92: b is a two-dimensional group and needs both subscripts",
                "E59: Target width 2 is not a multiple of the value width 32", "E93: a is not a two-dimensional group",
                "E59: Target width 2 is not a multiple of the value width 8"}));
}

TEST_F(Elaboration, SplitNamesAreRowsOrGroupsOfTheirOwn) {
  // a3_[2..0] names row 3 of a declared two-dimensional a, else a group a3_.
  std::vector<std::string> targets;
  const auto collect = [&] {
    for (mdl_symbol* s = mdl_find_next_symbol(nullptr); s != nullptr; s = mdl_find_next_symbol(s)) {
      if (s->flags.assigned) targets.push_back(s->string.text);
    }
  };
  analyse("SUBDESIGN t (a[5..0][3..0] : INPUT; y[2..0] : OUTPUT)\nBEGIN\n  y[] = a3_[2..0];\nEND;\n");
  // Only the error count is checked, because just 3 of the 24 bits of a are read and warnings
  // about the others are no concern here.
  EXPECT_EQ(errors, 0);
  analyse("SUBDESIGN t (y[2..0] : OUTPUT)\nVARIABLE\n  n[2..0] : NODE;\nBEGIN\n  y[] = n[];\n  a3_[2..0] = y[];\nEND;\n",
          collect);
  // No two-dimensional a is declared this time, so the name is a group a3_ of its own, and each of
  // its three elements is reported in the order of the range.
  EXPECT_EQ(described(shell), (std::vector<std::string>{"E111: a3_2 is not defined", "E111: a3_1 is not defined",
                                                        "E111: a3_0 is not defined"}));
}


// --- Parameters ----------------------------------------------------------------------------

// "name = value [const] [hier]" of a named entry, "" when it has no value.
std::string binding(const char* name) {
  // The name must be one the analysed design has entered, as the symbol found is read at once. The
  // value is itself a symbol whose text is the value as written, so H"1F" is shown unconverted.
  // The string mark may sit on either of the two, hence both are asked. An entry without a value
  // reads "F unbound".
  const mdl_symbol* s = mdl_lookup_symbol(name);
  if (s->value == nullptr) return std::string(name) + " unbound";
  std::string out = std::string(name) + " = " + s->value->string.text;
  if (s->flags.constant_id) out += " const";
  if (s->flags2.is_quoted_id || s->value->flags2.is_quoted_id) out += " string";
  if (s->flags.value_from_hierarchy) out += " hier";
  return out;
}

TEST_F(Elaboration, ParametersTakeTheHierarchysValueBeforeTheirDefaults) {
  // These values stand for what the instantiating level passes and must be in place before the
  // analysis. W becomes 4 instead of its default 8. A hexadecimal value still makes a constant,
  // but "-5" binds as a string. With N = 3, the defaults give D = 6 and E = -1, which is reported
  // as negative and bound as 0. USED(W) is -1 because the hierarchy gives W, and USED(D) is 0
  // because only the default does.
  mdl_test::hierarchy.values = {{"W", "4"}, {"MODE", "ON"}, {"BASE", "H\"1F\""}, {"SIGNED", "-5"}};
  std::vector<std::string> bound;
  EXPECT_EQ(analyse("CONSTANT N = 3;\nPARAMETERS (W = 8, MODE = OFF, BASE, SIGNED, D = 2 * N, E = N - 4, F, "
                    "G = \"text\");\n"
                    "ASSERT REPORT \"% % % %\" USED(W), USED(D), MODE, G SEVERITY INFO;\n" +
                        std::string(kDesign),
                    [&] {
                      for (const char* n : {"W", "MODE", "BASE", "SIGNED", "D", "E", "F", "G"})
                        bound.push_back(binding(n));
                    }),
            (std::vector<std::string>{"E18: Value -1 is negative", "E100: Parameter F has no value",
                                      "M142: -1 0 ON text"}));
  EXPECT_EQ(bound, (std::vector<std::string>{"W = 4 const hier", "MODE = ON string hier", "BASE = H\"1F\" const hier",
                                             "SIGNED = -5 string hier", "D = 6 const", "E = 0 const", "F unbound",
                                             "G = text string"}));
  // Every parameter is registered with its default, an expression's as none.
  EXPECT_EQ(mdl_test::hierarchy.expected,
            (std::map<std::string, std::string, mdl_test::NoCase>{{"W", "8"}, {"MODE", "OFF"}, {"BASE", "<none>"},
                                                        {"SIGNED", "<none>"}, {"D", "<none>"}, {"E", "<none>"},
                                                        {"F", "<none>"}, {"G", "text"}}));
}

TEST_F(Elaboration, ConstantsAndParametersBindOnce) {
  // A second definition is refused, and so is a reserved name such as X. An unquoted word is
  // accepted as a string with a warning. The constant k does not serve as the value of the
  // parameter k, which has neither a default nor a value from the hierarchy and is reported.
  EXPECT_EQ(analyse("CONSTANT k = 5;\nCONSTANT k = 6;\nCONSTANT X = 1;\nCONSTANT s = on;\nPARAMETERS (k);\n" +
                    std::string(kDesign)),
            (std::vector<std::string>{"E43: k is already defined as a constant",
                                      "E43: X is already defined as a reserved identifier",
                                      "W130: Value on is not a number and is taken as the string \"on\"",
                                      "E100: Parameter k has no value"}));
}

// --- Generate statements ------------------------------------------------------------------

TEST_F(Elaboration, GenerateLoopsAndTheirBounds) {
  // A counter stepped past 2147483647 would overflow, so the end has to be noticed before the
  // step. A start above the end counts down. A negative start is taken as 0, so -2 TO 0 runs once.
  // The limits hold for one loop, 32768 passes, and for all copies together: 1001 * 1001 is
  // 1002001, above 262144, though each loop alone is allowed. A loop whose variable is already a
  // loop variable or a pin is not generated, so its ASSERT stays silent. The misplaced DEFAULTS is
  // reported in each of the two passes.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      // an end at the largest value ends
      {"FOR i IN 2147483647 TO 2147483647 GENERATE\n  ASSERT REPORT \"%\" i SEVERITY INFO;\nEND GENERATE;\n",
       {"M142: 2147483647"}},
      {"FOR i IN 2147483646 TO 2147483647 GENERATE\n  ASSERT REPORT \"%\" i SEVERITY INFO;\nEND GENERATE;\n",
       {"M142: 2147483646", "M142: 2147483647"}},
      {"FOR i IN 3 TO 1 GENERATE\n  ASSERT REPORT \"%\" i SEVERITY INFO;\nEND GENERATE;\n",
       {"M142: 3", "M142: 2", "M142: 1"}},
      {"FOR i IN -2 TO 0 GENERATE\n  ASSERT REPORT \"%\" i SEVERITY INFO;\nEND GENERATE;\n",
       {"E18: Value -2 is negative", "M142: 0"}},
      {"FOR i IN 0 TO 2147483647 GENERATE\n  ASSERT REPORT \"%\" i SEVERITY INFO;\nEND GENERATE;\n",
       {"E178: FOR GENERATE over i would run more than 32768 times"}},
      {"FOR i IN 0 TO 1000 GENERATE\n  FOR j IN 0 TO 1000 GENERATE\n    ASSERT i < 2000 REPORT \"%\" j;\n"
       "  END GENERATE;\nEND GENERATE;\n",
       {"E179: FOR GENERATE statements would generate more than 262144 copies"}},
      {"FOR i IN 0 TO 1 GENERATE\n  FOR i IN 0 TO 1 GENERATE\n    ASSERT REPORT \"%\" i;\n  END GENERATE;\n"
       "END GENERATE;\n",
       {"E19: Loop variable i is already defined"}},
      {"FOR b IN 0 TO 1 GENERATE\n  ASSERT REPORT \"%\" b;\nEND GENERATE;\n",
       {"E19: Loop variable b is already defined"}},
      {"FOR i IN 0 TO 1 GENERATE\n  DEFAULTS b = VCC; END DEFAULTS;\nEND GENERATE;\n",
       {"E39: DEFAULTS must be the first statement of the logic section",
        "E39: DEFAULTS must be the first statement of the logic section"}},
      {"IF 0 GENERATE\n  ASSERT REPORT \"then\";\nEND GENERATE;\nIF -1 GENERATE\n  ASSERT REPORT \"yes\" SEVERITY "
       "INFO;\nEND GENERATE;\nIF 7 GENERATE\n  IF 0 GENERATE\n    ASSERT REPORT \"no\";\n  ELSE GENERATE\n"
       "    ASSERT REPORT \"nested\" SEVERITY INFO;\n  END GENERATE;\nEND GENERATE;\n",
       {"M142: yes", "M142: nested"}},
  };
  for (const auto& [statements, messages] : cases) {
    // The statements follow b = a, which is what makes a DEFAULTS among them come too late.
    EXPECT_EQ(analyse("SUBDESIGN t (a : INPUT; b : OUTPUT)\nBEGIN\n  b = a;\n" + statements + "END;\n"), messages)
        << statements;
  }
}

// --- DEFINE macros ------------------------------------------------------------------------

TEST_F(Elaboration, MacrosExpandTheirArguments) {
  // Macros may call one another and take macro calls as arguments: M(1, 1) is 2, so TWICE of it is
  // M(2, 2) - 1 = 4.
  const std::string defines =
      "DEFINE M(a, b) = a * b + 1;\nDEFINE FIVE() = 5;\nDEFINE BIGGER(a, b) = a > b ? a : b;\n"
      "DEFINE TWICE(x) = M(x, 2) - 1;\nDEFINE NAME(s) = s == \"ok\";\n";
  // A call that cannot be expanded makes the whole expression 0, not just its own operand: M(3) +
  // M(3, 4) gives 0 rather than 13, and N(1) + N(2) reports N only once. Named arguments are
  // refused for macros. An unquoted word passed as an argument is taken as a string, with a
  // warning.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"M(3, 4)", {"M142: 13"}},
      {"FIVE()", {"M142: 5"}},
      {"BIGGER(3, 9)", {"M142: 9"}},
      {"TWICE(M(1, 1))", {"M142: 4"}},
      {"NAME(\"OK\")", {"M142: -1"}},
      {"NAME(ok)", {"W128: ok is taken as the string \"ok\"", "M142: -1"}},
      {"M(3) + M(3, 4)", {"E24: 2 arguments expected by M, 1 given", "M142: 0"}},
      {"N(1) + N(2)", {"E23: Macro N is not defined", "M142: 0"}},
      {"M(.a = 1, .b = 2)", {"E25: M: these arguments cannot be used here", "M142: 0"}},
      {"used(3)", {"E25: used: these arguments cannot be used here", "M142: 0"}},
      {"USED(nothing)", {"E111: nothing is not defined", "M142: 0"}},
  };
  for (const auto& [expression, messages] : cases) EXPECT_EQ(value_of(expression, defines), messages) << expression;
  // The first M is kept, so M(7) is 7, and the two later definitions together draw one message. A
  // macro named Ceil does not displace the built-in function: CEIL(7 DIV 2) is 4, not 99.
  EXPECT_EQ(analyse("DEFINE M(a) = a;\nDEFINE M(a) = a + 1;\nDEFINE M(b) = 2;\nDEFINE Ceil(a) = 99;\n"
                    "ASSERT REPORT \"% %\" M(7), CEIL(7 DIV 2) SEVERITY INFO;\n" +
                    std::string(kDesign)),
            (std::vector<std::string>{"E48: Macro M is defined again; its first definition is kept", "M142: 7 4"}));
}

TEST_F(Elaboration, MacrosThatExpandThemselvesAreStopped) {
  // The limit counts levels, also when two macros call each other in turn. The call beyond it
  // counts as 0, so R adds 1 on each of 64 levels and gives 64. F calls itself twice per level;
  // following both calls to the limit would take about 2^64 expansions, so reaching it has to end
  // the expansion as a whole, with a single message.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"DEFINE R(x) = R(x) + 1;\n", {"E176: Macro R expands itself more than 64 levels deep", "M142: 64"}},
      {"DEFINE A(x) = B(x);\nDEFINE B(x) = A(x);\n", {"E176: Macro A expands itself more than 64 levels deep", "M142: 0"}},
      {"DEFINE F(x) = F(x) + F(x);\n", {"E176: Macro F expands itself more than 64 levels deep", "M142: 0"}},
  };
  for (const auto& [defines, messages] : cases) {
    // The starting call is chosen by searching the definitions for "R(" and then "A(", with F(1)
    // for the rest. A new case with another macro name needs its own branch here.
    EXPECT_EQ(value_of(std::string(defines).find("R(") != std::string::npos ? "R(0)"
                       : std::string(defines).find("A(") != std::string::npos ? "A(0)" : "F(1)",
                       defines),
              messages)
        << defines;
  }
}

TEST_F(Elaboration, UsedAsksTheInstantiatingLevel) {
  // USED of a parameter asks whether the hierarchy gives it a value, so P is -1 and Q, left to its
  // default, is 0.
  mdl_test::hierarchy.values = {{"P", "1"}};
  // A port listed here answers USED with 0, and g does so because both of its bits are listed.
  // Listing also silences the unused-pin warning: g is never read and draws none, while b, c1 and
  // c0 do.
  mdl_test::hierarchy.unused_ports = {"a", "g1", "g0"};
  EXPECT_EQ(analyse("PARAMETERS (P = 0, Q = 0);\nSUBDESIGN t (a, b, c[1..0], g[1..0] : INPUT; y : OUTPUT)\nBEGIN\n"
                    "  ASSERT REPORT \"% % % % % %\" USED(P), USED(Q), USED(a), USED(b), USED(c), USED(g) SEVERITY "
                    "INFO;\n  y = a;\nEND;\n"),
            (std::vector<std::string>{"M142: -1 0 0 -1 -1 0", "W137: Input pin b is not used",
                                      "W137: Input pin c1 is not used", "W137: Input pin c0 is not used"}));
}

// --- ASSERT -------------------------------------------------------------------------------

TEST_F(Elaboration, AssertReportsWithItsSeverity) {
  // A condition that holds keeps the ASSERT silent. Without a SEVERITY, or with an unknown one,
  // the report is an error; without a text it reads "Assertion Failure.", which also replaces a
  // text whose placeholders and arguments differ in number. In the design text \% is a plain
  // percent sign and no placeholder, while the backslash of a\b is kept. An argument without a
  // value is reported and leaves its place empty, as in [].
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"ASSERT WIDTH > 0 REPORT \"width is %\" WIDTH SEVERITY ERROR;", {}},
      {"ASSERT WIDTH > 8 REPORT \"width is %\" WIDTH SEVERITY ERROR;", {"E6: width is 8"}},
      {"ASSERT REPORT \"hello\" SEVERITY INFO;", {"M142: hello"}},
      {"ASSERT 0;", {"E6: Assertion Failure."}},
      {"ASSERT REPORT \"100\\% of %\" 5 SEVERITY warning;", {"W119: 100% of 5"}},
      {"ASSERT REPORT \"a\\b\" SEVERITY DEBUG;", {"D172: a\\b"}},
      {"ASSERT REPORT \"% and %\" 1 SEVERITY INFO;",
       {"E12: REPORT text has 2 placeholders but 1 arguments", "M142: Assertion Failure."}},
      {"ASSERT REPORT \"x\" SEVERITY NOTE;", {"E67: SEVERITY NOTE is none of ERROR, WARNING, INFO and DEBUG", "E6: x"}},
      {"ASSERT REPORT \"[%] [%] [%]\" NAME, WIDTH, nothing SEVERITY INFO;",
       {"E62: REPORT argument has no value", "M142: [fast] [8] []"}},
  };
  for (const auto& [statement, messages] : cases) {
    EXPECT_EQ(analyse(std::string("PARAMETERS (WIDTH = 8, NAME = \"fast\");\n") + statement + "\n" + kDesign),
              messages)
        << statement;
  }
  // The help topic is marked in the text.
  analyse(std::string("ASSERT REPORT \"see help\" SEVERITY INFO HELP_ID topic1;\n") + kDesign);
  // This check ends the test on failure, because the next lines index the first message.
  ASSERT_EQ(shell.messages.size(), 1u);
  // The topic stands between the control characters 1 and 2 in the raw text, and body() leaves it
  // out. The octal escape \1 ends at the M; a digit from 0 to 7 there would be read as part of it.
  EXPECT_NE(shell.messages[0].raw.find("see help\1MDL_ASRT_topic1\2"), std::string::npos);
  EXPECT_EQ(shell.messages[0].body(), "see help");
}


// --- In-line functions and library modules -------------------------------------------------

TEST_F(Elaboration, InlineFunctionReferences) {
  const std::string prototypes =
      "FUNCTION f (p, q) RETURNS (r);\nFUNCTION g (p[1..0]) WITH (W = 8) RETURNS (r2, r1);\n"
      "FUNCTION none () RETURNS (z);\nCONSTANT k = 1;\n";
  const auto design = [&](const std::string& statements) {
    return prototypes + "SUBDESIGN t (a, b, c : INPUT; y, w : OUTPUT; v[1..0] : OUTPUT)\nBEGIN\n" + statements +
           "END;\n";
  };
  // Inputs are counted in bits, so the group (a, b) fills the two bits of p. Outputs can be picked
  // by name with RETURNS. An instance name such as u1 can be given once only. The W = 8 in the
  // prototype of g already counts as giving W a value, so a WITH (W = 2) at the reference is
  // reported.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"  y = f(a, b);\n  w = none(c);\n  v[] = g((a, b)) RETURNS (.r1, .r2);\n", {}},
      {"  y = f(a, b, c);\n  w = VCC;\n", {"E11: Inputs of f: 3 bits are given for 2"}},
      {"  y = nofunc(a);\n  w = k(a);\n", {"E82: nofunc is not a function prototype or primitive",
                                           "E94: k is not a function"}},
      {"  y = u1: f(a, b);\n  w = u1: f(a, c);\n", {"E43: u1 is already defined as a macrofunction \"f\""}},
      {"  y = DFF(a, b) WITH (W = 1);\n  w = g(.p[] = (a, b)) WITH (W = 2) RETURNS (.r1);\n",
       {"E99: A primitive takes no parameters (WITH)", "E11: Inputs of DFF: 2 bits are given for 4",
        "E49: Parameter W is given a value more than once"}},
  };
  for (const auto& [statements, messages] : cases) {
    std::vector<std::string> reported;
    for (const std::string& m : analyse(design(statements))) {
      // Several cases leave some of a, b and c unread, and those warnings are not what is tested.
      if (m.rfind("W137", 0) != 0) reported.push_back(m);
    }
    EXPECT_EQ(reported, messages) << statements;
  }
  // The connections are queued in mdl_function_tree, newest first.
  std::string generated;
  // The unnamed reference gets the generated instance name ~00000. The assignment to p comes out
  // on top because it is written last, although p is the first port of the prototype. Each is
  // placed at its source column: .p = a at 18 and 22, .q = b at 10 and 14.
  analyse(design("  y = f(.q = b, .p = a);\n  w = VCC;\n"), [&] { generated = mdl_test::dump_tree(mdl_function_tree, true); });
  EXPECT_EQ(generated,
            "STATEMENT_LIST_OP w=0 7:22\n"
            "  L ASSIGN_OP w=1 7:22\n"
            "    L ST_OP w=1 '~00000.p' 7:18\n"
            "    R ST_OP w=1 'a' 7:22\n"
            "  R STATEMENT_LIST_OP w=0 7:14\n"
            "    L ASSIGN_OP w=1 7:14\n"
            "      L ST_OP w=1 '~00000.q' 7:10\n"
            "      R ST_OP w=1 'b' 7:14\n");
}

TEST_F(Elaboration, ArithmeticFromLibraryModules) {
  // Set before the analysis, which then turns arithmetic into library modules; TearDown switches
  // it off again.
  mdl_use_lpm = 1;
  std::string modules;
  analyse("SUBDESIGN t (a[3..0], b[3..0], c : INPUT; s[3..0], e, g : OUTPUT)\nBEGIN\n  s[] = a[] + b[];\n"
          "  e = c == VCC;\n  g = a[] > b[];\n  TABLE c => e; 1 => 1; END TABLE;\nEND;\n",
          [&] {
            const std::string dump = mdl_test::dump_symbols();
            // The second argument of substr is a length, hence the difference of the two
            // positions. Both headings must occur in the dump.
            modules = dump.substr(dump.find("library modules:"), dump.find("generated:") - dump.find("library modules:"));
          });
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(modules,
            "library modules:\n"
            "  LPM_ADD_SUB @3: DATAA0 DATAA1 DATAA2 DATAA3 DATAB0 DATAB1 DATAB2 DATAB3 CIN RESULT0 RESULT1 RESULT2 "
            "RESULT3 COUT LPM_WIDTH=4 USE_WIRES=4\n"
            "  LPM_COMPARE @4: DATAA0 DATAB0 AEB ALB AGB LPM_WIDTH=1\n"
            "  LPM_COMPARE @5: DATAA0 DATAA1 DATAA2 DATAA3 DATAB0 DATAB1 DATAB2 DATAB3 AEB ALB AGB LPM_WIDTH=4\n");
}

// --- Designs deeper than the walkers go --------------------------------------------------------

TEST_F(Elaboration, PathologicalDesignsGetErrorsNotCrashes) {
  // A chain of one operator is walked in a loop, however long; operators
  // of one rank taking turns nest.
  std::string chain = "a";
  for (int i = 0; i < 100000; ++i) chain += " XOR a";
  EXPECT_EQ(analyse("SUBDESIGN t (a : INPUT; y : OUTPUT)\nBEGIN\n  y = " + chain + ";\nEND;\n"),
            (std::vector<std::string>{}));
  std::string turns = "a";
  // XNOR and XOR alternate, so no two neighbouring operators are alike and the chain cannot be
  // taken as one run.
  for (int i = 0; i < 100000; ++i) turns += i % 2 ? " XOR a" : " XNOR a";
  EXPECT_EQ(analyse("SUBDESIGN t (a : INPUT; y : OUTPUT)\nBEGIN\n  y = " + turns + ";\nEND;\n"),
            (std::vector<std::string>{"E177: Expressions are nested more than 1000 levels deep"}));
  std::string constant = "1";
  // Repeating one operator does not help in a constant expression: the chain of + meets the same
  // limit of 1000 levels.
  for (int i = 0; i < 100000; ++i) constant += " + 1";
  EXPECT_EQ(analyse("CONSTANT k = " + constant + ";\n" + kDesign),
            (std::vector<std::string>{"E177: Expressions are nested more than 1000 levels deep"}));
  // Long groups nest as deep as they are long; they are walked without recursion.
  std::string group;
  // The 20000 elements match y[19999..0] exactly. In the same design, r and z use the highest
  // subscript allowed, 32767, and the loop makes 32768 passes, the most a loop may run.
  for (int i = 0; i < 20000; ++i) group += (i == 0 ? "" : ", ") + std::string(i % 2 ? "a" : "b");
  EXPECT_EQ(analyse("SUBDESIGN t (a, b : INPUT; y[19999..0], z[32767..0] : OUTPUT)\nVARIABLE\n  r[32767..0] : DFF;\n"
                    "BEGIN\n  y[] = (" + group + ");\n  r[].d = a;\n  z[] = r[].q;\n"
                    "  FOR i IN 0 TO 32767 GENERATE\n    r[i].clk = b;\n  END GENERATE;\nEND;\n"),
            (std::vector<std::string>{}));
  // A group of more elements than one may hold is reported and taken as
  // its first element.
  EXPECT_EQ(analyse("SUBDESIGN t (a[2047..0][2047..0] : INPUT; y : OUTPUT)\nBEGIN\n  y = a2047_2047;\nEND;\n"),
            (std::vector<std::string>{"E180: Group a would have more than 1048576 elements"}));
}

// --- Dotted names --------------------------------------------------------------------------

// The symbols a group names, in order ("-" for an empty place).
std::string leaves(const mdl_tree* tree) {
  std::string out;
  // Nested groups come out as one flat list. An element without a symbol is an empty place and
  // must keep its position, so it is written as "-". A port of an instance is prefixed with the
  // name of its parent, as in u1.q.
  for (mdl_tree* leaf : mdl_group_elements(const_cast<mdl_tree*>(tree))) {
    const mdl_symbol* s = mdl_info(leaf);
    std::string name = s == nullptr ? "-" : s->string.text;
    if (s != nullptr && s->parent != nullptr) name = std::string(s->parent->string.text) + "." + name;
    out += (out.empty() ? "" : " ") + name;
  }
  return out;
}

TEST_F(Elaboration, DotsDistributeOverInstancesAndPorts) {
  std::vector<std::string> values;
  bool inverted = false;
  const auto inspect = [&] {
    const mdl_tree* logic = nullptr;
    // Sections and statements are both lists linked through right. The logic section is found by
    // its node type, and its statements hang two steps to the right below it.
    for (const mdl_tree* l = mdl_parse_tree; l != nullptr; l = l->right) {
      if (l->left != nullptr && l->left->type == BEHAVIOR_DEF_OP) logic = l->left->right->right;
    }
    // The right side of each statement is its value, so the design may hold nothing but
    // assignments here.
    for (; logic != nullptr; logic = logic->right) values.push_back(leaves(logic->left->right));
    inverted = mdl_lookup_symbol("u1")->flags2.inverted;
  };
  // A dot applies each port to each instance, with the instances outermost: (u[], v).q is u1.q,
  // u0.q, v.q. An empty place in the instance group stays empty. The input v.e is reported when
  // read, yet keeps its place in the value.
  EXPECT_EQ(analyse("FUNCTION f (d, e) RETURNS (q, bus[3..0]);\n"
                    "SUBDESIGN t (i : INPUT; y[2..0], z[3..0], w[1..0], p[2..0], r[4..0] : OUTPUT)\n"
                    "VARIABLE\n  u[1..0], v : f;\nBEGIN\n"
                    "  y[] = (u[], v).q;\n  z[] = v.bus;\n  w[] = u[0..1].q;\n"
                    "  p[] = (u1, , v).q;\n  r[] = v.(q, bus[1..0], q, e);\n  (!u1, u0, v).(d, e) = i;\nEND;\n",
                    inspect),
            (std::vector<std::string>{"W129: bus[]: a group used without a subscript stands for all its elements",
                                      "W134: u[0..1] runs against its declaration u[1..0]",
                                      "E73: Input port v.e cannot be used as a value"}));
  EXPECT_EQ(values, (std::vector<std::string>{"u1.q u0.q v.q", "v.bus3 v.bus2 v.bus1 v.bus0", "u0.q u1.q",
                                              "u1.q - v.q", "v.q v.bus1 v.bus0 v.q v.e", "i"}));
  // The instance written under NOT is marked for the netlist writer.
  EXPECT_TRUE(inverted);
}

TEST_F(Elaboration, OtherModesOfAnalysis) {
  // Works like the fixture's analyse but passes a mode. It does not store the error count, so
  // errors must not be read after it.
  const auto in_mode = [&](const std::string& text, int mode) {
    const std::string path = dir.file("t.tdf");
    qls_test::write_file(path, text);
    shell.clear();
    mdl_test::analyse(path, {}, mode);
    return described(shell);
  };
  // An assignment-only file holds no SUBDESIGN.
  EXPECT_EQ(in_mode("", MDL_MODE_ASSIGNMENTS), (std::vector<std::string>{"M144: Design file t holds no assignments"}));
  EXPECT_EQ(in_mode(kDesign, MDL_MODE_ASSIGNMENTS),
            (std::vector<std::string>{"E86: A file of assignments cannot hold a SUBDESIGN section"}));
  // Back-annotation looks at DESIGN sections alone.
  EXPECT_EQ(in_mode("", MDL_MODE_BACK_ANNOTATE), (std::vector<std::string>{}));
  // The second definition of k would be an error in a normal analysis. Its absence from the
  // messages shows that the other sections are passed over.
  EXPECT_EQ(in_mode("CONSTANT k = 1;\nCONSTANT k = 2;\nDESIGN IS \"t\" DEVICE IS EPM;\n" + std::string(kDesign),
                    MDL_MODE_BACK_ANNOTATE),
            (std::vector<std::string>{
                "W120: DESIGN sections of text design files are obsolete; keep assignments in the assignment file"}));
}

}  // namespace
