// What the analyzer's window drives without drawing anything: node names
// sent by other tools and the clear command, with the project's assignments
// they write; List Paths' messages in the three modes; the restriction
// dialog's time texts; the dial's needle; the matrix search; the node
// dialog's listing rule; and a mode command for the mode already shown.

#include <algorithm>
#include <tuple>

#include "acf/acf.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "tanw/tests/tan_test_support.h"

namespace {

using tan_test::contains;
using tan_test::kExample;

// The example with the two data inputs also grouped as bus d.
const std::string kGrouped = std::string(kExample) + "group d = b a\n";

class TanCommands : public tan_test::TanTest {
 protected:
  // The project must be current before a command runs, since the commands write their assignments
  // into its store.
  TanCommands() {
    project_ = hrw_stub_create_project(file("top.tdf").c_str());
    hrw_stub_set_project(project_);
  }
  // This body runs before the base class is torn down. The analyzer is closed first, while the
  // project still exists, and only then is the project freed.
  ~TanCommands() override {
    close();
    hrw_stub_free_node(project_);
  }

  // The analyzer's assignments in the store: (variable, node name, value).
  std::vector<std::tuple<int, std::string, std::string>> saved() const {
    // Collects the rows by asking for the next record until null comes back. A record that cannot
    // be read, or that belongs to another section, is passed over without ending the walk.
    std::vector<std::tuple<int, std::string, std::string>> rows;
    acf_assignment_info query{};
    query.file_types = ACF_FILE_ACF;
    query.section_type = 17;
    while (const void* record = acf_get_next_assignment(hrw_get_project_hnode_id(), &query)) {
      acf_assignment_info info{};
      if (!acf_get_record_info(record, &info) || info.section_type != 17) continue;
      // A std::string must not be built from a null pointer, so a missing name or value becomes an
      // empty string.
      rows.emplace_back(static_cast<int>(info.variable), info.node_name ? info.node_name : "", info.value ? info.value : "");
    }
    return rows;
  }
  // Counts the rows of one variable. In the delay matrix 308 holds sources, 309 destinations and
  // 310 cutoffs; 311 holds the sources of the setup/hold mode.
  int saved_count(int variable) const {
    const auto rows = saved();
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return std::get<0>(r) == variable; }));
  }

  // Owned by the fixture: created in the constructor and freed in the destructor.
  hrw_hnode_id project_ = nullptr;
};

TEST_F(TanCommands, NamesFromOtherToolsJoinTheListsAndTheAssignmentsOnce) {
  netlist(kGrouped);
  open(DELAY_MATRIX);
  // A name with a bar the netlist knows only without it; again in other letters.
  EXPECT_EQ(tan_external_command(TAN_QLSM_SOURCE, "|a"), 1);
  EXPECT_EQ(tan_external_command(TAN_QLSM_SOURCE, "A"), 1);
  // Both spellings lead to the same node, so the list has one entry, in the netlist's own spelling
  // and not as "|a" or "A".
  EXPECT_EQ(tan_source_names[DELAY_MATRIX], (std::vector<std::string>{"a"}));
  EXPECT_EQ(saved_count(308), 1) << "delete before add keeps one line";
  // A bus adds every member (the list is then shown in name order).
  EXPECT_EQ(tan_external_command(TAN_QLSM_DESTINATION, "d"), 1);
  EXPECT_EQ(tan_destination_names[DELAY_MATRIX], (std::vector<std::string>{"a", "b"}));
  // One assignment is saved for each member, a and b, and none for the bus as such.
  EXPECT_EQ(saved_count(309), 2);
  EXPECT_EQ(tan_external_command(TAN_QLSM_CUTOFF, "g2"), 1);
  EXPECT_EQ(saved_count(310), 1);
  // An unknown name is reported and changes nothing.
  EXPECT_EQ(tan_external_command(TAN_QLSM_SOURCE, "nosuch"), 0);
  EXPECT_EQ(count("'nosuch' names no node"), 1);
  EXPECT_EQ(tan_source_names[DELAY_MATRIX].size(), 1u);
  // The names label the delay matrix's rows and columns at once.
  EXPECT_STREQ(tan_matrix_get_cell(1, 0), "a");
  EXPECT_STREQ(tan_matrix_get_cell(0, 2), "b");

  // Clear empties the current mode's three lists and their assignments only.
  tan_set_analysis_mode(SETUP_HOLD_MATRIX, 0);
  // This source in another mode is the witness that the clear command below leaves the other modes
  // alone.
  EXPECT_EQ(tan_external_command(TAN_QLSM_SOURCE, "b"), 1);
  tan_set_analysis_mode(DELAY_MATRIX, 0);
  EXPECT_EQ(tan_external_command(TAN_QLSM_CLEAR, nullptr), 1);
  EXPECT_TRUE(tan_source_names[DELAY_MATRIX].empty() && tan_destination_names[DELAY_MATRIX].empty() &&
              tan_cutoff_names[DELAY_MATRIX].empty());
  EXPECT_EQ(tan_source_names[SETUP_HOLD_MATRIX], (std::vector<std::string>{"b"}));
  // Counts cannot be negative, so a sum of zero means that each of the three is zero.
  EXPECT_EQ(saved_count(308) + saved_count(309) + saved_count(310), 0);
  EXPECT_EQ(saved_count(311), 1);
}

TEST_F(TanCommands, CommandsAreRefusedDuringARunAndWithoutANetlist) {
  netlist(kExample);
  open(DELAY_MATRIX);
  // The flag is set by hand to look like a run in progress. It is reset before the next step, so
  // that the second refusal can only come from the unloaded netlist.
  tan_running = 1;
  EXPECT_EQ(tan_external_command(TAN_QLSM_SOURCE, "a"), 0);
  tan_running = 0;
  EXPECT_EQ(count("A timing analysis is running"), 1);
  tan_unload_snf();
  EXPECT_EQ(tan_external_command(TAN_QLSM_START, nullptr), 0);
  EXPECT_EQ(count("No timing netlist is loaded"), 1);
  EXPECT_TRUE(tan_source_names[DELAY_MATRIX].empty());
}

TEST_F(TanCommands, ListPathsMessagesInTheThreeModes) {
  netlist(kExample);
  struct Case {
    int mode;
    const char* source;
    const char* destination;
    int thorough;
    std::vector<std::string> wanted;
  } cases[] = {
      {DELAY_MATRIX, "a", "y", 0, {"Path from a to y: delay 5.5ns"}},
      {DELAY_MATRIX, "a", "y", 1, {"Path from a to y: delay 4.0ns", "Path from a to y: delay 5.5ns"}},
      {SETUP_HOLD_MATRIX, "a", "r1", 0, {"Data path from a to r1: delay 6.0ns"}},
      {REGISTERED_PERFORMANCE, "r1", "r2", 0, {"Path from r1 to r2: delay 1.0ns, clock period 5.5ns"}},
  };
  // The pair a to y has two paths, of 4.0ns and 5.5ns. Without the thorough switch only the longer
  // one is listed, with it both are.
  for (const Case& c : cases) {
    open(c.mode);
    tan_thorough_paths = c.thorough;
    ASSERT_EQ(run(), 1);
    // The run has already left messages of its own. Clearing both records makes sure that what is
    // collected below comes from List Paths.
    shell_.rec.window.clear();
    shell_.rec.boxes.clear();
    // Listing paths reads the netlist, so it is enclosed in a read session that is ended before
    // the messages are examined.
    ASSERT_EQ(sna_begin_read(tan_snf_handle), SNA_OK);
    EXPECT_EQ(tan_do_list_paths(c.source, c.destination), 1);
    sna_end_read(tan_snf_handle);
    std::vector<std::string> listed;
    // Leaving off the first letter lets one search text match both "Path from" and "Data path
    // from".
    for (const std::string& m : messages())
      if (contains(m, "ath from")) listed.push_back(m);
    std::sort(listed.begin(), listed.end());
    // The search below only proves that each wanted message is present; the count is what catches
    // an extra path.
    EXPECT_EQ(listed.size(), c.wanted.size()) << c.mode << " " << c.thorough << ": " << (listed.empty() ? "" : listed[0]);
    for (const std::string& w : c.wanted)
      EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const std::string& m) { return contains(m, w); }))
          << w << " in mode " << c.mode << ": " << (listed.empty() ? "" : listed[0]);
    close();
  }
}

// Times are whole tenths of a nanosecond, so 5ns is 50. The largest 32-bit count, 2147483647, is
// 214.7483647ms, and one tenth more is refused instead of wrapping. A frequency is turned into its
// period: 20MHz is 50ns, or 500. The unit argument applies only when the text names none, as ms
// wins over ns here.
TEST(TanTimes, RestrictionTimesAndFrequencies) {
  struct Case {
    const char* text;
    const char* unit;
    bool ok;
    std::int32_t count;
  } cases[] = {
      {"5", "ns", true, 50},
      {"5 ns", "ns", true, 50},
      {" 12.3ns ", "ns", true, 123},
      {"214.7483647ms", "ns", true, 2147483647},
      {"214.7483648ms", "ns", false, 0},
      {"20", "MHz", true, 500},
      {"10MHz", "MHz", true, 1000},
      {"fast", "ns", false, 0},
      {"", "ns", false, 0},
      {"1111111111111111111111111111111111111111111111111111111111111111111111ns", "ns", false, 0},
  };
  for (const Case& c : cases) {
    // The count is compared only after a successful parse. Starting at -1, it cannot pass for a
    // result that was never stored, because all expected counts are positive.
    std::int32_t count = -1;
    EXPECT_EQ(tan_parse_time(c.text, c.unit, &count), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(count, c.count) << c.text;
    }
  }
  EXPECT_EQ(tan_frequency_text(500), "20.0MHz");
  EXPECT_EQ(tan_time_text(2147483647), "214.7483647ms");
}

// The index is the frequency in whole MHz times 54 / 160, cut to an integer. A period of 100 is
// 10ns or 100 MHz, so 5400 / 160 gives 33. A period of 1 would be 10000 MHz and stops at the last
// position, 54, while a period of 0 rests at 0 without a division.
TEST(TanDial, NeedlePositionsAndFrequencies) {
  struct Case {
    std::int32_t period;
    int index;
  } cases[] = {{0, 0}, {100, 33}, {63, 53}, {1, 54}, {3922, 1}, {1000, 3}};
  for (const Case& c : cases) EXPECT_EQ(tan_needle_index(c.period), c.index) << c.period;
  // The result is in hundredths of a MHz: 1000000 / 3922 is 254 after cutting. The needle rounds
  // this to 3 MHz; cutting it to 2 would give index 0 instead of 1.
  EXPECT_EQ(tan_time_to_mhz(3922), 254) << "2.54 MHz rounds to 3 MHz: index 3 * 54 / 160";
  EXPECT_EQ(tan_dial_needle_points[33][0] * 20 / 100, 10);
  EXPECT_EQ(tan_dial_needle_points[33][1] * 20 / 100, 17);
  EXPECT_EQ(tan_time_to_mhz(3), 333333);
}

class TanMatrixSearch : public tan_test::TanTest {};

TEST_F(TanMatrixSearch, FindWrapsOnceAndSkipsTheStartCell) {
  // The cells are filled by hand, without a netlist or a run. Nothing is set beyond row 2 and
  // column 1, so (2, 1) is the last cell in reading order.
  tan_matrix_begin();
  tan_matrix_set_cell(0, 1, "y");
  tan_matrix_set_cell(1, 0, "a");
  tan_matrix_set_cell(1, 1, "12.3ns");
  tan_matrix_set_cell(2, 0, "clk");
  tan_matrix_set_cell(2, 1, "7.0ns");
  // A whole match compares the full cell, so "12.3" does not find "12.3ns". The start cell does
  // not count as a hit. The CLK case starts in the last cell, wraps to the top and passes four
  // cells before it reaches (2, 0).
  struct Case {
    const char* text;
    int whole, backwards, row, col;
    bool found;
    int found_row, found_col;
  } cases[] = {
      {"12.3", 0, 0, 0, 0, true, 1, 1},
      {"12.3", 1, 0, 0, 0, false, 0, 0},
      {"12.3ns", 1, 0, 0, 0, true, 1, 1},
      {"12.3", 0, 0, 1, 1, false, 0, 0},  // the only match is the start
      {"ns", 0, 0, 1, 1, true, 2, 1},
      {"ns", 0, 1, 2, 1, true, 1, 1},
      {"CLK", 1, 0, 2, 1, true, 2, 0},  // labels are searched, letters in any case
  };
  for (const Case& c : cases) {
    tan_find_record info;
    info.search_text = c.text;
    // The position goes in as the start and comes back as the hit, so copies are passed. It is
    // examined only when something was found.
    int row = c.row, col = c.col;
    EXPECT_EQ(tan_matrix_do_find(&row, &col, info, c.whole, c.backwards) != 0, c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(row, c.found_row) << c.text;
      EXPECT_EQ(col, c.found_col) << c.text;
    }
  }
  int row = 2, col = 1;
  tan_matrix_next_cell(&row, &col, 1);
  EXPECT_EQ(std::make_pair(row, col), std::make_pair(0, 0)) << "reading order wraps to the start";
  tan_matrix_next_cell(&row, &col, -1);
  EXPECT_EQ(std::make_pair(row, col), std::make_pair(2, 1));
  tan_matrix_end();
}

TEST_F(TanCommands, ListingRuleOfTheNodeDialog) {
  netlist("netlist timing\ninput a clk\nbidir io\noutput y\n"
          "dff r = a clk vcc vcc | r~d r~c r~r r~p delay 20 15 5 0 0 10\n"
          "and y = r io delay 10\n");
  open(DELAY_MATRIX);
  ASSERT_EQ(sna_begin_read(tan_snf_handle), SNA_OK);
  // Looks a node up by name, which is why the read session stays open until the last check.
  const auto node = [](const char* name) { return sna_find_node(0, name, tan_snf_handle); };
  // The four switches say which kinds of node are wanted. An input pin answers only to the first
  // and an output pin only to the second, while the bidirectional io answers to either one. None
  // of the three is listed under registered or others.
  struct Case {
    const char* name;
    int inputs, outputs, registered, others;
    int listed;
  } cases[] = {
      {"a", 1, 0, 0, 0, 1}, {"a", 0, 1, 1, 1, 0},  {"y", 0, 1, 0, 0, 1},  {"y", 1, 0, 1, 1, 0},
      {"io", 0, 1, 0, 0, 1}, {"io", 1, 0, 0, 0, 1}, {"io", 0, 0, 1, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tan_ok_to_add_node(node(c.name), c.inputs, c.outputs, c.registered, c.others, 0), c.listed)
        << c.name << " " << c.inputs << c.outputs << c.registered << c.others;
  // A node already listed is refused unless every name is listed.
  tan_clear_node_data();
  tan_nodes[node("a")].flags |= TAN_NODE_LISTED;
  EXPECT_EQ(tan_ok_to_add_node(node("a"), 1, 1, 1, 1, 0), 0);
  EXPECT_EQ(tan_ok_to_add_node(node("a"), 1, 1, 1, 1, 1), 1);
  sna_end_read(tan_snf_handle);
}

TEST_F(TanCommands, AModeCommandForTheShownModeKeepsTheDisplay) {
  netlist(kExample);
  open(DELAY_MATRIX);
  ASSERT_EQ(run(), 1);
  // The cell must be filled before the mode commands, or its being empty at the end would prove
  // nothing.
  ASSERT_NE(tan_matrix_get_cell(1, 1), nullptr);
  tan_set_analysis_mode(DELAY_MATRIX, 0);
  EXPECT_NE(tan_matrix_get_cell(1, 1), nullptr) << "the same mode: the results stay";
  tan_set_analysis_mode(DELAY_MATRIX, 1);
  EXPECT_EQ(tan_matrix_get_cell(1, 1), nullptr) << "a forced switch clears them";
}

}  // namespace
