// Parameters of a schematic: tables resolved in chains, values handed down
// by the instantiating design (this program stands in for the database
// builder), names whose ranges use parameters, and subdesign properties.

#include <algorithm>
#include <cstring>
#include <map>

#include "g2c_testsupport.h"
#include "genlib/ge_string.h"

namespace {

// The map is a function-local static, so it is built on first use and lives until the program
// ends. A test writes to it and dbb_get_parameter_value() reads it back when the extractor asks
// for a parent value.
std::map<std::string, std::string>& parent_values() {
  static std::map<std::string, std::string> values;
  return values;
}

// Keeps the names in call order, repeats included.
std::vector<std::string>& expected_parameters() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

// The database builder's answers, replacing the extractor's stand-ins.
int dbb_get_parameter_value(const char* name, char* value) {
  // The buffer is emptied before the lookup, so a name the parent does not set gives both a 0
  // result and an empty string, not whatever the caller's buffer held.
  value[0] = '\0';
  auto it = parent_values().find(name);
  if (it == parent_values().end()) return 0;
  ge_strncpy(value, it->second.c_str(), 1025);
  return 1;
}

int dbb_add_expected_parameter(const char* name, const char*) {
  expected_parameters().push_back(name);
  return 1;
}

namespace {

using g2c_test::Extraction;
using g2c_test::Records;
using g2c_test::Sheet;

// The tests either fill table_ directly and read it back with value(), or run a whole extraction
// and inspect the netlist file it leaves. Only the first kind uses table_.
class Parameters : public Extraction {
 protected:
  void SetUp() override {
    Extraction::SetUp();
    // Both containers outlive a single test. Without clearing them, the M set by one test would
    // still be answered in the next, and old expected names could satisfy a later search.
    parent_values().clear();
    expected_parameters().clear();
    g2c_u_err_init();
    g2c_parameter_table_init(&table_);
  }
  void TearDown() override {
    g2c_parameter_table_exit(&table_);
    Extraction::TearDown();
  }
  // Returns the text stored for the name, so an expression that could not be resolved comes back
  // as it was written.
  std::string value(const char* name) {
    char v[G2C_VALUE_SIZE];
    int flags = 0;
    EXPECT_TRUE(g2c_parameter_table_lookup(&table_, name, v, &flags, 0, 0)) << name;
    return v;
  }
  g2c_param_table table_{};
};

TEST_F(Parameters, AChainResolvesOverSeveralPasses) {
  // The entries are added against their order of dependence: A needs B, and B needs C. C gives 3,
  // B becomes 3*2 = 6 and A becomes 6+1 = 7.
  g2c_parameter_table_add(&table_, 0, "A", "B+1", 0, 0);
  g2c_parameter_table_add(&table_, 0, "B", "C*2", 0, 0);
  g2c_parameter_table_add(&table_, 0, "C", "3", 0, 0);
  g2c_parameter_table_resolve_variables(&table_, nullptr, 0);
  EXPECT_EQ(value("A"), "7");
  EXPECT_EQ(value("B"), "6");
  EXPECT_EQ(value("C"), "3");
  EXPECT_TRUE(texts(MSG_TYPE_WARNING).empty());
}

TEST_F(Parameters, AValueThatNeverResolvesIsReportedOnce) {
  // A refers to itself, so no number of passes can settle it. Comparing the whole list of warnings
  // also proves that there is exactly one.
  g2c_parameter_table_add(&table_, 0, "A", "A+1", 0, 0);
  g2c_parameter_table_resolve_variables(&table_, nullptr, 0);
  EXPECT_EQ(texts(MSG_TYPE_WARNING),
            std::vector<std::string>{"Warning: Value of parameter 'A' ('A+1') cannot be evaluated"});
  EXPECT_EQ(value("A"), "A+1");
}

TEST_F(Parameters, QuotedValuesAreNotEvaluatedAndNamesDifferingInCaseAreNoDuplicates) {
  g2c_parameter_table_add(&table_, 0, "MODE", "\"FAST\"", 0, 0);
  g2c_parameter_table_add(&table_, 0, "WIDTH", "4", 0, 0);
  g2c_parameter_table_add(&table_, 0, "width", "5", 0, 0);
  g2c_parameter_table_resolve_variables(&table_, nullptr, 0);
  EXPECT_EQ(value("MODE"), "\"FAST\"");
  // Looking up "width" yields 4, the value of WIDTH, which was added first, and not the 5 added
  // under its own spelling.
  EXPECT_EQ(value("width"), "4");
  EXPECT_TRUE(texts(MSG_TYPE_ERROR).empty());
  // The same spelling a second time is an error, and it is raised by the add itself, with no
  // resolving needed.
  g2c_parameter_table_add(&table_, 0, "WIDTH", "6", 0, 0);
  EXPECT_EQ(texts(MSG_TYPE_ERROR), std::vector<std::string>{"Error: Parameter 'WIDTH' is defined more than once"});
}

TEST_F(Parameters, AParentValueReachesANameRangeThroughAChain) {
  parent_values()["M"] = "3";
  draw("chain", g2c_test::fixture::chain);
  ASSERT_EQ(extract("chain"), 1) << testing::PrintToString(texts(0));
  // The expected netlist is built by hand: inputs a3 to a0, each driving the output of the same
  // number. It matches only if the parent's M = 3 ended up as the upper bound of the ranges.
  Records r;
  std::int32_t a[4];
  for (int k = 3; k >= 0; --k) a[k] = r.input("a" + std::to_string(k));
  for (int k = 3; k >= 0; --k) r.output("y" + std::to_string(k), a[k]);
  EXPECT_EQ(qls_cnf::compare(g2c_test::read_design(dir_.file("chain.cnf")), r.finish()), "");
  // Only the presence of N is checked, so other announced names or repeats do not matter.
  EXPECT_NE(std::find(expected_parameters().begin(), expected_parameters().end(), "N"), expected_parameters().end());
}

TEST_F(Parameters, SubdesignAssignmentsBecomeChainedPropertiesWithTheirValues) {
  draw("props", [](Sheet& s) {
    s.parameter("W", "4", {2000, 0});
    auto a = s.input("a", {0, 0});
    auto sub = s.subdesign("counter", {800, 0}, {"clk"}, {"q"});
    auto y = s.output("y", {1600, 0});
    // Three forms of assignment: an expression over the sheet's parameter (4*2 = 8), a quoted
    // string, and a bare name, which takes the value of the sheet's parameter of that name, 4.
    s.properties(sub, "WIDTH=W*2\nMODE=\"UP\"\nW");
    s.connect(a, "PIN", sub, "clk");
    s.connect(sub, "q", y, "PIN");
  });
  ASSERT_EQ(extract("props"), 1) << testing::PrintToString(texts(0));
  const auto records = g2c_test::file_records(dir_.file("props.cnf"));
  std::vector<const g2c_test::FileRecord*> props;
  const g2c_test::FileRecord* sub = nullptr;
  for (const auto& f : records) {
    if (f.type == DBRT_MODULE_PROPERTY) props.push_back(&f);
    if (f.type == DBRT_SUB_NET) sub = &f;
  }
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->text(48), "counter");
  // Stops the test here on a wrong count, since the lines below index props directly.
  ASSERT_EQ(props.size(), 3u);
  // Newest first: W, MODE, WIDTH; each names the next, the last names none.
  EXPECT_EQ(g2c_test::symbol_text(records, props[0]->word(20)), "W");
  EXPECT_EQ(g2c_test::symbol_text(records, props[0]->word(24)), "4");
  EXPECT_EQ(g2c_test::symbol_text(records, props[1]->word(20)), "MODE");
  // The quotes are gone in the file, although the parameter table keeps them around a quoted
  // value.
  EXPECT_EQ(g2c_test::symbol_text(records, props[1]->word(24)), "UP");
  EXPECT_EQ(g2c_test::symbol_text(records, props[2]->word(20)), "WIDTH");
  EXPECT_EQ(g2c_test::symbol_text(records, props[2]->word(24)), "8");
  EXPECT_EQ(props[2]->word(28), 0);
  EXPECT_NE(props[0]->word(28), 0);
  // Word 28 holds the number of the next property. The first names MODE and the second names
  // WIDTH, so the numbers rise by one in file order.
  EXPECT_EQ(props[0]->word(28) + 1, props[1]->word(28));
}

}  // namespace
