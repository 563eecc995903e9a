// Choosing sources, destinations and cut-offs: names, wildcards, ~NODE
// names, the default rules and their order, the limits; and the saved
// settings as the assignment file gives them.

#include <functional>
#include <sstream>

#include "tan_test_support.h"

namespace {

class TanSelect : public tan_test::TanTest {
 protected:
  // Opens a read session of its own for the name lookups, so the tests call it after run() has
  // returned.
  std::vector<std::string> selected(const std::vector<std::uint32_t>& nodes) {
    std::vector<std::string> names;
    sna_begin_read(tan_snf_handle);
    for (std::uint32_t n : nodes) names.push_back(tan_display_name(n));
    sna_end_read(tan_snf_handle);
    return names;
  }
  // Gives the lowest node number from 3 upwards that has no name, or 0 if there is none; the
  // caller has to check for 0 before building a ~NODE name from it.
  std::uint32_t unnamed_node() {
    sna_begin_read(tan_snf_handle);
    const snf_header* header = sna_get_header(tan_snf_handle);
    std::uint32_t found = 0;
    char name[SNA_MAX_NAME + 1];
    for (std::uint32_t n = 3; n < header->node_count && found == 0; ++n)
      if (!sna_node_name(n, name, tan_snf_handle)) found = n;
    sna_end_read(tan_snf_handle);
    return found;
  }
};

// The a names differ in case and number of digits to test sorting. Input i1 reaches y directly in
// 5 and through x in 1 + 5 = 6, while a10 and a2 share the unnamed gate ~u.
const char* const kInputs =
    "netlist timing\n"
    "buried x\n"
    "input a10 a2 A1 i1 i2\n"
    "output y\n"
    "not x = i1 delay 1\n"
    "and ~u = a10 a2 delay 3\n"
    "or y = ~u A1 i1 i2 x delay 5\n";

// The order ignores case and compares digits as numbers: A1, a2, a10, where plain character order
// would put a10 before a2. The defaults fill the selection of the run but are not left in the name
// lists, which would otherwise look like the user's own choice.
TEST_F(TanSelect, DefaultsAreSortedByNameAndForgottenAfterTheRun) {
  netlist(kInputs);
  open(DELAY_MATRIX);
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected(tan_sources), (std::vector<std::string>{"A1", "a2", "a10", "i1", "i2"}));
  EXPECT_TRUE(tan_source_names[DELAY_MATRIX].empty());
  EXPECT_TRUE(tan_destination_names[DELAY_MATRIX].empty());
  EXPECT_STREQ(tan_matrix_get_cell(3, 0), "a10");  // the labels stay on the grid
}

// A wildcard takes its first match that is not selected yet; ~NODE names a
// node without a name; the grid labels each row with its own name.
TEST_F(TanSelect, NamesWildcardsAndNodeNumbers) {
  netlist(kInputs);
  open(DELAY_MATRIX);
  const std::uint32_t u = unnamed_node();
  ASSERT_NE(u, 0u);
  const std::string node_name = "~NODE" + std::to_string(u);
  // "i*" takes i1. "I?" matches i1 too, but that is already selected, so it moves on to i2; this
  // also shows that case doesn't matter.
  tan_source_names[DELAY_MATRIX] = {"i*", "I?", node_name};
  tan_destination_names[DELAY_MATRIX] = {"y"};
  tan_cutoff_names[DELAY_MATRIX] = {"~NODE1"};  // no ~NODE form for cut-offs
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected(tan_sources), (std::vector<std::string>{"i1", "i2", node_name}));
  // Row 0 and column 0 hold the labels, so the first source is row 1. A cell with two times gives
  // the shortest and the longest.
  EXPECT_STREQ(tan_matrix_get_cell(1, 1), "0.5ns/0.6ns");  // direct and through x
  EXPECT_STREQ(tan_matrix_get_cell(2, 1), "0.5ns");
  EXPECT_STREQ(tan_matrix_get_cell(3, 1), "0.5ns");
  EXPECT_EQ(count("name record"), 0);
}

// The set-up/hold mode refuses a buried first match and takes the next one.
TEST_F(TanSelect, RefusedFirstMatch) {
  netlist("netlist timing\nburied b1\ninput b2 clk\n"
          "not b1 = b2 delay 1\n"
          "dff q = b1 clk vcc vcc | q1 q2 q3 q4 delay 2 3 1 0 0 0\n");
  // Row 1 is the heading of the register's block, so the first input is in row 2, labelled with
  // the wildcard as it was entered and not with the b2 it found.
  open(SETUP_HOLD_MATRIX);
  tan_source_names[SETUP_HOLD_MATRIX] = {"b*", "clk"};
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected(tan_sources), (std::vector<std::string>{"b2", "clk"}));
  EXPECT_STREQ(tan_matrix_get_cell(2, 0), "b*");
  EXPECT_EQ(count("name record"), 0);
  close();

  // A full name offers no second match: b1 is refused, no source is left and the run fails.
  open(SETUP_HOLD_MATRIX);
  tan_source_names[SETUP_HOLD_MATRIX] = {"b1"};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(count("No source node"), 1);
}

TEST_F(TanSelect, CutOffsAreNeitherReportedNorCrossed) {
  netlist(kInputs);
  open(DELAY_MATRIX);
  // Cutting a10 must not affect a2, although both enter the same gate ~u.
  tan_cutoff_names[DELAY_MATRIX] = {"x", "a1*"};
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(entry("a10", "y"), nullptr);
  EXPECT_NE(entry("a2", "y"), nullptr);
  const tan_delay_entry* i1 = entry("i1", "y");
  ASSERT_NE(i1, nullptr);
  // The way through x would give 6, so a maximum of 5 shows that the search stopped at x.
  EXPECT_EQ(i1->max_data, 5);  // not through x
}

// The limit is exclusive: 4095 sources pass and 4096 fail. Only i0 drives the output, so inputs
// without any path count towards the limit too. The message count runs on through both rounds,
// hence 0 and then 1.
TEST_F(TanSelect, At4096SourcesTheSelectionFails) {
  for (int inputs : {4095, 4096}) {
    std::ostringstream d;
    d << "netlist timing\ninput";
    for (int i = 0; i < inputs; ++i) d << " i" << i;
    d << "\noutput y\nnot y = i0 delay 1\n";
    netlist(d.str());
    open(DELAY_MATRIX);
    EXPECT_EQ(run(), inputs == 4095 ? 1 : 0) << inputs;
    EXPECT_EQ(count("Too many sources"), inputs == 4095 ? 0 : 1) << inputs;
    close();
  }
}

TEST_F(TanSelect, NameListsKeepOneOfEachNameAndStopAt4096) {
  std::vector<std::string> list;
  EXPECT_EQ(tan_add_name_to_list("Clk", list), 1);
  // A name already present in other case counts as success, but nothing is added and the first
  // spelling stays.
  EXPECT_EQ(tan_add_name_to_list("CLK", list), 1);
  EXPECT_EQ(list, std::vector<std::string>{"Clk"});
  // Filling by resize bypasses the duplicate check, which would refuse 4096 equal names.
  list.resize(4096, "n");
  EXPECT_EQ(tan_add_name_to_list("more", list), 0);
  EXPECT_EQ(count("list of names is full"), 1);
}

// The saved settings, one assignment at a time.
TEST_F(TanSelect, SavedSettings) {
  netlist(tan_test::kExample);
  open(DELAY_MATRIX);
  // The order of the cases matters, as some build on the state left by the one before: "FAST" has
  // to keep the mode set just above it, and "A" must find the "a" already listed. Times are in
  // tenths of a nanosecond, so "5" gives 50. A frequency is stored as its period: 20MHz is 50ns,
  // or 500. "300ms" would be 3,000,000,000 tenths, more than an int holds, and falls back to the
  // default.
  struct Case {
    int variable;
    const char* node;
    const char* value;
    std::function<bool()> holds;
    const char* what;
  } cases[] = {
      {294, nullptr, "registered_performance", [] { return tan_analysis_mode == 2; }, "mode, any case"},
      {294, nullptr, "FAST", [] { return tan_analysis_mode == 2; }, "unknown mode keeps it"},
      {296, nullptr, "Off", [] { return tan_stop_at_bidirs == 0; }, "switch off"},
      {298, nullptr, "OFF", [] { return tan_thorough_paths == 1; }, "every path listed"},
      {299, nullptr, "40", [] { return tan_col_chars == 40; }, "cell width"},
      {299, nullptr, "200", [] { return tan_col_chars == 18; }, "cell width out of range"},
      {299, nullptr, "2", [] { return tan_col_chars == 18; }, "cell width too small"},
      {302, nullptr, "5", [] { return tan_min_delay == 50; }, "bare number in ns"},
      {302, nullptr, "2.5 ns", [] { return tan_min_delay == 25; }, "blank before the unit"},
      {302, nullptr, "junk", [] { return tan_min_delay == 0; }, "unreadable: default"},
      {304, nullptr, "300ms", [] { return tan_max_delay == 2147483647; }, "too large: default"},
      {307, nullptr, "20", [] { return tan_list_path_frequency == 500; }, "bare frequency in MHz"},
      {307, nullptr, "50ns", [] { return tan_list_path_frequency == 500; }, "a period"},
      {305, nullptr, "FREQUENCY_OF_PATHS", [] { return tan_list_what == 1; }, "path list option"},
      {308, "|a", nullptr, [] { return tan_source_names[0] == std::vector<std::string>{"a"}; }, "leading bar dropped"},
      {308, "A", nullptr, [] { return tan_source_names[0].size() == 1; }, "same name in other case"},
      {313, "clk", nullptr, [] { return tan_cutoff_names[1] == std::vector<std::string>{"clk"}; }, "set-up cut-off"},
  };
  // The settings are globals, so the checks need no captures and read the value right after it was
  // applied.
  for (const Case& c : cases) {
    tan_apply_setting(c.variable, c.node, c.value);
    EXPECT_TRUE(c.holds()) << c.what;
  }
  tan_col_chars = 18;
}

}  // namespace
