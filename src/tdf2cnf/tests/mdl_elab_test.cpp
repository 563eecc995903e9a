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

// The database builder is not built: the parameter values the hierarchy
// gives the design and the ports its parent connects come from here.
namespace {
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
std::map<std::string, std::string, NoCase> hierarchy_values;
std::map<std::string, std::string, NoCase> expected_parameters;
std::set<std::string, NoCase> unused_ports;
}  // namespace

int dbb_get_parameter_value(const char* name, char* value) {
  const auto found = hierarchy_values.find(name);
  value[0] = '\0';
  if (found == hierarchy_values.end() || found->second.empty()) return 0;
  ge_strncpy(value, found->second.c_str(), 1025);
  return 1;
}
int dbb_add_expected_parameter(const char* name, const char* default_value) {
  expected_parameters[name] = default_value != nullptr ? default_value : "<none>";
  return 1;
}
int dbb_is_this_port_used(const char* name) { return unused_ports.count(name) == 0 ? 1 : 0; }

namespace {

constexpr const char* kDesign = "SUBDESIGN t (a : INPUT; b : OUTPUT)\nBEGIN\n  b = a;\nEND;\n";

// "M142: text" for every message: kind and number of its id and its text.
std::vector<std::string> described(const mdl_test::Shell& shell) {
  std::vector<std::string> out;
  for (const mdl_test::Message& m : shell.messages) {
    const msg_id id = m.id();
    out.push_back(std::string(1, static_cast<char>(id >> 24)) + std::to_string(id & 0xFFFF) + ": " + m.body());
  }
  return out;
}

class Elaboration : public ::testing::Test {
 protected:
  void SetUp() override {
    hierarchy_values.clear();
    expected_parameters.clear();
    unused_ports.clear();
    mdl_use_lpm = 0;
  }
  void TearDown() override { mdl_use_lpm = 0; }
  // Analyses text as t.tdf; inspect runs while the symbols exist.
  std::vector<std::string> analyse(const std::string& text, const std::function<void()>& inspect = {}) {
    const std::string path = dir.file("t.tdf");
    qls_test::write_file(path, text);
    ge_set_src_path(path.c_str());
    shell.clear();
    errors = mdl_test::analyse(path, inspect);
    return described(shell);
  }
  // The messages an ASSERT reporting the value of expression draws, after
  // the definitions given.
  std::vector<std::string> value_of(const std::string& expression, const std::string& definitions = "") {
    return analyse(definitions + "ASSERT REPORT \"%\" " + expression + " SEVERITY INFO;\n" + kDesign);
  }

  int errors = 0;
  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

// --- Constant expressions -------------------------------------------------------------------

TEST_F(Elaboration, ConstantArithmeticWrapsAndNeverTraps) {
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
    EXPECT_EQ(value_of(expression, "PARAMETERS (MODE = \"FAST\");\n"), messages) << expression;
  }
}

TEST_F(Elaboration, MessagesOfExpressionsAreGivenOnceInLoops) {
  EXPECT_EQ(analyse("SUBDESIGN t (a[7..0] : INPUT; b[7..0] : OUTPUT)\nBEGIN\n"
                    "  FOR i IN 0 TO 7 GENERATE\n    b[i] = a[(i + 7 DIV 0) MOD 8];\n"
                    "    ASSERT i < 100 REPORT \"%\" LOG2(0) SEVERITY WARNING;\n  END GENERATE;\nEND;\n"),
            (std::vector<std::string>{"E42: Division by zero"}));
}

// --- Subscripts ------------------------------------------------------------------------------

// The names of the pins a design declares, in order.
std::vector<std::string> pin_names() {
  std::vector<std::string> names;
  for (const mdl_symbol* s = mdl_first_variable_symbol; s != nullptr; s = s->next_variable) {
    if (!s->flags2.is_array) names.push_back(s->string.text);
    if (s == mdl_last_variable_symbol) break;
  }
  return names;
}

TEST_F(Elaboration, SubscriptsAndTheirDigits) {
  struct Case {
    const char* port;
    std::vector<std::string> names;
    std::vector<std::string> messages;
  };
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
    std::vector<std::string> without_unused;
    for (const std::string& m : messages) {
      if (m.rfind("W137", 0) != 0) without_unused.push_back(m);
    }
    names.pop_back();  // y
    EXPECT_EQ(names, c.names) << c.port;
    EXPECT_EQ(without_unused, c.messages) << c.port;
  }
}

TEST_F(Elaboration, ReferencesAgainstTheirDeclarations) {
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
  EXPECT_EQ(errors, 0);
  analyse("SUBDESIGN t (y[2..0] : OUTPUT)\nVARIABLE\n  n[2..0] : NODE;\nBEGIN\n  y[] = n[];\n  a3_[2..0] = y[];\nEND;\n",
          collect);
  EXPECT_EQ(described(shell), (std::vector<std::string>{"E111: a3_2 is not defined", "E111: a3_1 is not defined",
                                                        "E111: a3_0 is not defined"}));
}

}  // namespace
