// Table files written from channel files on disk: the declarations, the
// title and the rows, the values of groups and state machines, the
// refusals that leave no file, and a table file read back as a vector file.

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdarg>
#include <random>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "scaw/sca.h"
#include "support/qls_testutil.h"
#include "vec/vec.h"

namespace {

std::vector<std::string> g_texts;
std::vector<msg_id> g_ids;

msg_id table_capture(msg_id id, ...) {
  g_ids.push_back(id);
  va_list args;
  va_start(args, id);
  const char* text = va_arg(args, const char*);
  g_texts.push_back(text != nullptr ? text : "");
  va_end(args);
  return id;
}
int table_go_on(int) { return 1; }
int table_locate(const msg_location*) { return 0; }

struct node {
  std::string name;
  std::int32_t iob;
  std::vector<std::pair<sca_time, int>> levels;  // (duration, level)
  std::int32_t attributes = 1;
};
struct group {
  std::string name;
  std::vector<std::string> members;
  int display = SCA_HEX;
  std::vector<std::pair<std::string, std::vector<std::int16_t>>> states = {};
};

class VecTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    g_texts.clear();
  }
  void TearDown() override { release(); }
  void release() {
    if (held != SCA_NULL_ID) sca_close_scf(held);
    held = SCA_NULL_ID;
  }

  // Writes t.scf holding the nodes and groups, from 0 to end.
  void channel_file(sca_time end, const std::vector<node>& nodes, const std::vector<group>& groups = {},
                    const std::vector<std::string>& node_states = {}) {
    release();
    sca_handle h = 0;
    ASSERT_EQ(sca_open_scf(nullptr, dir.file("t.scf").c_str(), 0, &h, 0), SCA_OK);
    sca_begin_read(h);
    ASSERT_EQ(sca_begin_edit(h), SCA_OK);
    if (end > 0) {
      ASSERT_EQ(sca_set_channel_end_time_no_ext(h, end), SCA_OK);
    }
    for (const std::string& s : node_states) {
      std::int32_t value = 0;
      sca_create_node_value_alias(h, s.c_str(), &value);
    }
    for (const node& n : nodes) {
      scf_node_info info{};
      std::snprintf(info.name, sizeof info.name, "%s", n.name.c_str());
      info.iob_type = n.iob;
      info.attributes = n.attributes;
      std::uint16_t id = 0;
      ASSERT_EQ(sca_create_node(h, &info, SCA_LEVEL_X, &id), SCA_OK) << n.name;
      if (!n.levels.empty()) {
        std::vector<scf_transition> t;
        for (const auto& [d, l] : n.levels) t.push_back(sca_transition(d, static_cast<std::int16_t>(l)));
        ASSERT_EQ(sca_delete_transitions(h, id, 0, end), SCA_OK);
        ASSERT_EQ(sca_insert_transitions(h, t.data(), t.size(), id, 0), SCA_OK);
      }
    }
    for (const group& g : groups) {
      std::vector<std::uint16_t> ids;
      for (const std::string& m : g.members) {
        std::uint16_t id = 0;
        int found = 0;
        sca_find_node(h, m.c_str(), SCA_NO_IOB, 0, &id, &found);
        ids.push_back(id);
      }
      scf_group_info info{};
      std::snprintf(info.name, sizeof info.name, "%s", g.name.c_str());
      info.member_count = static_cast<std::uint16_t>(ids.size());
      info.members = ids.data();
      info.display = g.display;
      std::uint16_t id = 0;
      ASSERT_EQ(sca_create_group(h, &info, &id), SCA_OK) << g.name;
      for (const auto& [name, levels] : g.states)
        ASSERT_EQ(sca_create_group_value_alias(h, id, name.c_str(), static_cast<int>(levels.size()), levels.data()),
                  SCA_OK);
    }
    sca_end_edit(h);
    sca_end_read(h);
    // A file ending at 0 cannot be written: the writer shares the model held open.
    if (end == 0) {
      held = h;
      return;
    }
    ASSERT_EQ(sca_write_scf(h), SCA_OK);
    sca_close_scf(h);
  }

  int table(int (*progress)(int) = table_go_on) {
    g_texts.clear();
    g_ids.clear();
    return vec_create_table_file(dir.file("t.scf").c_str(), dir.file("t.tbl").c_str(), table_capture,
                                 progress);
  }

  // The table file from its first declaration on (the notice and date lines left out).
  std::string body() {
    const std::string text = qls_test::read_file(dir.file("t.tbl"));
    const std::size_t at = text.find("%\n\n", text.find("File Generated From"));
    return at == std::string::npos ? text : text.substr(at + 3);
  }

  qls_test::TempDir dir;
  sca_handle held = SCA_NULL_ID;
};

TEST_F(VecTable, DeclarationsTitleAndRows) {
  channel_file(1000, {{"A", SCA_INPUT, {{500, 0}, {500, 1}}},
                      {"CLK", SCA_INPUT, {{200, 0}, {200, 1}, {600, 0}}},
                      {"Q1", SCA_OUTPUT, {{400, 0}, {600, 1}}},
                      {"Q0", SCA_OUTPUT, {{700, 1}, {300, 0}}}},
               {{"Q", {"Q1", "Q0"}, SCA_BINARY}});
  ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
  EXPECT_EQ(body(),
            "GROUP CREATE Q = Q1 Q0 ;\n"
            "INPUTS A CLK ;\n"
            "OUTPUTS Q\\BIN ;\n"
            "UNIT ns ;\n"
            "RADIX HEX ;\n"
            "PATTERN\n"
            "%        C      %\n"
            "%        L      %\n"
            "%      A K   Q  %\n"
            "\n"
            "  0.0> 0 0 = 01 \n"
            " 20.0> 0 1 = 01 \n"
            " 40.0> 0 0 = 11 \n"
            " 50.0> 1 0 = 11 \n"
            " 70.0> 1 0 = 10 \n"
            "100.0> X X = XX \n"
            ";\n");
  const std::string text = qls_test::read_file(dir.file("t.tbl"));
  EXPECT_EQ(text.find("% "), 0u);
  EXPECT_NE(text.find("% File Generated From: " + dir.file("t.scf") + " %\n\n"), std::string::npos);
}

// Two groups named alike but for case (a channel file written elsewhere
// may hold both; the editor refuses the second, so the file is patched)
// are one name to the vector reader: the table creates the first only.
TEST_F(VecTable, GroupsNamedAlikeButForCaseAreCreatedOnce) {
  channel_file(100, {{"b1", SCA_OUTPUT, {{100, 1}}}, {"b0", SCA_OUTPUT, {{100, 0}}}},
               {{"bus", {"b1", "b0"}, SCA_BINARY}, {"BUX", {"b1", "b0"}, SCA_BINARY}});
  std::vector<std::uint8_t> bytes = qls_test::read_bytes(dir.file("t.scf"));
  const std::string marker = "BUX";
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(at, bytes.end());
  at[2] = 'S';
  qls_test::write_bytes(dir.file("t.scf"), bytes);
  ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
  const std::string text = body();
  EXPECT_EQ(text.substr(0, text.find("OUTPUTS")), "GROUP CREATE bus = b1 b0 ;\n") << text;
}

TEST_F(VecTable, EdgeCases) {
  // End time 0: the title, the empty line, the row at 0.0 with X, and ";".
  channel_file(0, {{"a", SCA_INPUT, {}}, {"y", SCA_OUTPUT, {}}});
  ASSERT_EQ(table(), 1);
  EXPECT_EQ(body(), "INPUTS a ;\nOUTPUTS y ;\nUNIT ns ;\nRADIX HEX ;\nPATTERN\n%    a   y %\n\n0.0> X = X \n;\n");
  // No outputs: rows without "= ", title lines with the two spaces.
  channel_file(100, {{"a", SCA_INPUT, {{100, 1}}}});
  ASSERT_EQ(table(), 1);
  EXPECT_EQ(body(), "INPUTS a ;\nUNIT ns ;\nRADIX HEX ;\nPATTERN\n%     a   %\n\n 0.0> 1 \n10.0> X \n;\n");
  // Gray hexadecimal is declared without a suffix and shows plain values.
  channel_file(100, {{"b1", SCA_OUTPUT, {{100, 1}}}, {"b0", SCA_OUTPUT, {{100, 0}}}},
               {{"g", {"b1", "b0"}, SCA_GRAY_HEX}});
  ASSERT_EQ(table(), 1);
  EXPECT_EQ(body().substr(0, body().find("PATTERN")),
            "GROUP CREATE g = b1 b0 ;\nOUTPUTS g ;\nUNIT ns ;\nRADIX HEX ;\n");
  EXPECT_NE(body().find(" 0.0> = 2 \n"), std::string::npos) << body();
  // Decimal padded to the width of the longest state name.
  std::vector<node> bits;
  std::vector<std::string> names;
  for (int i = 7; i >= 0; --i) {
    bits.push_back({"d" + std::to_string(i), SCA_INPUT, {{100, i == 0 || i == 2 ? 1 : 0}}});
    names.push_back("d" + std::to_string(i));
  }
  channel_file(100, bits, {{"dec", names, SCA_DECIMAL, {{"ten_chars_", std::vector<std::int16_t>(8, 1)}}}});
  ASSERT_EQ(table(), 1);
  EXPECT_NE(body().find(" 0.0> 0000000005 \n"), std::string::npos) << body();
  // A state machine's values are its state names, padded.
  channel_file(100, {{"s", SCA_OUTPUT, {{50, 32}, {50, 33}}, 2}}, {}, {"idle", "running"});
  ASSERT_EQ(table(), 1);
  EXPECT_NE(body().find("MACHINE s ;\n"), std::string::npos) << body();
  EXPECT_NE(body().find(" 0.0> = idle    \n 5.0> = running \n"), std::string::npos) << body();
}

// A group's text is taken again on rows where its members hold their
// levels and made anew where they change, back to an earlier value
// included: two groups over the same members (one with a state name for
// 10, one decimal), a member shown alone and an input changing on rows
// where no member does.
TEST_F(VecTable, GroupValuesFollowTheirMembersFromRowToRow) {
  channel_file(1000, {{"C", SCA_INPUT, {{100, 0}, {100, 1}, {100, 0}, {100, 1}, {100, 0}, {500, 1}}},
                      {"B1", SCA_OUTPUT, {{100, 0}, {300, 1}, {200, 1}, {100, 0}, {300, 1}}},
                      {"B0", SCA_OUTPUT, {{100, 1}, {300, 0}, {200, 1}, {100, 0}, {300, 0}}},
                      {"E", SCA_OUTPUT, {{650, 0}, {350, 1}}}},
               {{"G", {"B1", "B0"}, SCA_HEX, {{"run", {1, 0}}}}, {"D", {"B1", "B0"}, SCA_DECIMAL}});
  ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
  const std::string text = body();
  EXPECT_EQ(text.substr(text.find("\n\n") + 2),
            "  0.0> 0 = 0 1   1 \n"
            " 10.0> 1 = 0 run 2 \n"
            " 20.0> 0 = 0 run 2 \n"
            " 30.0> 1 = 0 run 2 \n"
            " 40.0> 0 = 0 3   3 \n"
            " 50.0> 1 = 0 3   3 \n"
            " 60.0> 1 = 0 0   0 \n"
            " 65.0> 1 = 1 0   0 \n"
            " 70.0> 1 = 1 run 2 \n"
            "100.0> X = X X   X \n"
            ";\n")
      << text;
}

// A group's value in each row, for widths that fill their last digit or
// not, in binary, octal and hexadecimal, over members at 0, 1, X and Z at
// random: the text the level conversion of the channel-file library gives
// for the members' levels at that time, the time right-aligned with its
// tenth, a row at each transition of the members.
TEST_F(VecTable, GroupDigitsAreTheLevelConversionsText) {
  std::mt19937 random(11);
  constexpr int kSteps = 12;
  constexpr sca_time kStep = 1234567;
  for (const int radix : {SCA_BINARY, SCA_OCTAL, SCA_HEX}) {
    for (const int width : {1, 2, 3, 4, 5, 7, 8, 9, 13}) {
      SCOPED_TRACE("radix " + std::to_string(radix) + ", width " + std::to_string(width));
      // levels[step][member], member 0 the most significant.
      std::vector<std::vector<std::int16_t>> levels(kSteps, std::vector<std::int16_t>(width));
      for (auto& row : levels)
        for (std::int16_t& l : row) l = static_cast<std::int16_t>(random() % 5 < 3 ? random() % 2 : 2 + random() % 2);
      std::vector<node> nodes;
      group g{"g", {}, radix};
      for (int m = 0; m < width; ++m) {
        node n{"b" + std::to_string(m), SCA_OUTPUT, {}};
        for (int k = 0; k < kSteps; ++k) n.levels.push_back({kStep, levels[k][m]});
        nodes.push_back(n);
        g.members.push_back(n.name);
      }
      channel_file(kStep * kSteps, nodes, {g});
      ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
      std::string want;
      for (int k = 0; k < kSteps; ++k) {
        char text[SCA_LEVEL_TEXT_SIZE];
        ASSERT_TRUE(sca_level_to_string(levels[k].data(), text, radix, width));
        const sca_time t = kStep * k;
        const std::string time = std::to_string(t / 10) + "." + std::to_string(t % 10);
        want += std::string(9 - time.size(), ' ') + time + "> = " + text + " \n";
      }
      const std::string all = body();
      const std::size_t rows = all.find("\n\n") + 2;
      EXPECT_EQ(all.substr(rows, want.size()), want);
    }
  }
}

// A group whose members change each at its own times, over long runs and
// short ones, so that a row moves some members and not others and the
// members' next changes keep changing their order: the group's text in
// each row is the level conversion's text for its members' levels then.
TEST_F(VecTable, GroupMembersChangingAtTheirOwnTimesShowEveryValue) {
  std::mt19937 random(148);
  constexpr sca_time kEnd = 200000;
  for (const int radix : {SCA_OCTAL, SCA_HEX}) {
    for (const int width : {5, 13, 16}) {
      SCOPED_TRACE("radix " + std::to_string(radix) + ", width " + std::to_string(width));
      // Each member's transitions as (start, level), the first at 0.
      std::vector<std::vector<std::pair<sca_time, std::int16_t>>> runs(static_cast<std::size_t>(width));
      std::vector<sca_time> times = {0};
      std::vector<node> nodes;
      group g{"g", {}, radix};
      for (int m = 0; m < width; ++m) {
        auto& run = runs[static_cast<std::size_t>(m)];
        const sca_time longest = 40 + static_cast<sca_time>(random() % 4000);
        for (sca_time at = 0; at < kEnd; at += 1 + static_cast<sca_time>(random() % longest)) {
          const auto level = static_cast<std::int16_t>(random() % 8 == 0 ? 2 : random() % 2);
          run.push_back({at, level});
          times.push_back(at);
        }
        node n{"b" + std::to_string(m), SCA_OUTPUT, {}};
        for (std::size_t k = 0; k < run.size(); ++k)
          n.levels.push_back({(k + 1 < run.size() ? run[k + 1].first : kEnd) - run[k].first, run[k].second});
        nodes.push_back(n);
        g.members.push_back(n.name);
      }
      channel_file(kEnd, nodes, {g});
      ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
      std::sort(times.begin(), times.end());
      times.erase(std::unique(times.begin(), times.end()), times.end());
      std::vector<std::size_t> at(static_cast<std::size_t>(width), 0);
      std::string want;
      for (const sca_time t : times) {
        std::vector<std::int16_t> levels;
        for (int m = 0; m < width; ++m) {
          const auto& run = runs[static_cast<std::size_t>(m)];
          std::size_t& k = at[static_cast<std::size_t>(m)];
          while (k + 1 < run.size() && run[k + 1].first <= t) ++k;
          levels.push_back(run[k].second);
        }
        char value[SCA_LEVEL_TEXT_SIZE];
        ASSERT_TRUE(sca_level_to_string(levels.data(), value, radix, width));
        const std::string time = std::to_string(t / 10) + "." + std::to_string(t % 10);
        want += std::string(7 - time.size(), ' ') + time + "> = " + value + " \n";
      }
      const std::string all = body();
      const std::size_t rows = all.find("\n\n") + 2;
      EXPECT_EQ(all.substr(rows, want.size()), want);
    }
  }
}

// A group of nodes of no type is an output column, which a channel file
// without outputs does not write; its members' changes still make rows.
TEST_F(VecTable, AGroupNotWrittenStillMakesRows) {
  channel_file(1000, {{"a", SCA_INPUT, {{600, 0}, {400, 1}}},
                      {"u1", 0, {{200, 0}, {800, 1}}},
                      {"u0", 0, {{300, 1}, {700, 0}}}},
               {{"g", {"u1", "u0"}, SCA_HEX}});
  ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
  const std::string text = body();
  EXPECT_EQ(text.substr(text.find("\n\n") + 2), "  0.0> 0 \n 20.0> 0 \n 30.0> 0 \n 60.0> 1 \n100.0> X \n;\n") << text;
}

// Row times right-aligned in a time column as wide as the end time's text,
// for every width from the shortest to the longest end time a channel file
// holds: rows whose time is one digit, about half the width and the full
// width, each in a row of its own.
TEST_F(VecTable, RowTimesAlignInTimeColumnsOfEveryWidth) {
  const auto text_of = [](sca_time t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); };
  std::vector<sca_time> ends;
  for (sca_time e = 10; e < (sca_time{1} << 48); e *= 10) ends.push_back(e);
  ends.push_back((sca_time{1} << 48) - 1);
  for (const sca_time end : ends) {
    const sca_time half = end / 2;
    channel_file(end, {{"a", SCA_INPUT, {{1, 1}, {half - 1, 0}, {end - half, 1}}}});
    ASSERT_EQ(table(), 1) << end;
    const std::size_t width = text_of(end).size();
    std::string want;
    for (const auto& [t, level] : std::vector<std::pair<sca_time, const char*>>{
             {0, "1"}, {1, "0"}, {half, "1"}, {end, "X"}})
      want += std::string(width - text_of(t).size(), ' ') + text_of(t) + "> " + level + " \n";
    const std::string text = body();
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), want + ";\n") << end;
  }
}

// An input that starts at 0 and changes level at each of `times`, to `end`:
// the lengths of its levels, each with its level.
std::vector<std::pair<sca_time, int>> alternating_levels(const std::vector<sca_time>& times, sca_time end) {
  std::vector<std::pair<sca_time, int>> levels;
  sca_time at = 0;
  for (const sca_time t : times) {
    levels.push_back({t - at, static_cast<int>(levels.size() % 2)});
    at = t;
  }
  levels.push_back({end - at, static_cast<int>(levels.size() % 2)});
  return levels;
}

// Row times whose whole part has every count of digits from 1 to 14, each
// at the edges of a power of ten and with zeros and other digits inside
// groups of four, in one table: each row's time reads as the number it is.
TEST_F(VecTable, RowTimesKeepEveryDigit) {
  const auto text_of = [](sca_time t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); };
  std::vector<sca_time> times = {10 * 1234567890123 + 7, 10 * 10000200030004, 10 * 28147497671064 + 5,
                                 10 * 10203 + 4,         10 * 1009 + 1,       10 * 100 + 9};
  for (sca_time power = 1; power <= 10000000000000; power *= 10)
    for (const sca_time whole : {power - 1, power, power + 1, 2 * power + power / 2})
      times.push_back(10 * whole + whole % 10);
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  times.erase(times.begin(), std::upper_bound(times.begin(), times.end(), sca_time{0}));
  const sca_time end = times.back() + 1;
  const auto levels = alternating_levels(times, end);
  channel_file(end, {{"a", SCA_INPUT, levels}});
  ASSERT_EQ(table(), 1);
  const std::size_t width = text_of(end).size();
  std::string want = std::string(width - 3, ' ') + "0.0> 0 \n";
  for (std::size_t k = 0; k < times.size(); ++k)
    want += std::string(width - text_of(times[k]).size(), ' ') + text_of(times[k]) + "> " +
            "01"[(k + 1) % 2] + " \n";
  want += text_of(end) + "> X \n";
  const std::string text = body();
  EXPECT_EQ(text.substr(text.find("\n\n") + 2), want + ";\n");
}

// Many rows a few steps apart, so that rows one after another mostly share
// the digits above their last four, through the times where those digits
// change and where the text grows by a digit (999.9, 1,000.0, 9,999.9,
// 10,000.0, 99,999.9 and on), in time columns of 9 and 16 characters and
// one wider: each row's time reads as the number it is.
TEST_F(VecTable, RowTimesOfRowsCloseTogetherReadAsTheirNumbers) {
  const auto text_of = [](sca_time t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); };
  std::mt19937 random(148);
  for (const sca_time end : {sca_time{10000000}, sca_time{100000000000000}, (sca_time{1} << 48) - 1}) {
    std::vector<sca_time> times;
    for (sca_time around = 10000; around < end; around *= 10)
      for (sca_time t = around > 300000 ? around - 300000 : 1; t < around + 300000 && t < end;
           t += 1 + random() % 9000)
        if (times.empty() || t > times.back()) times.push_back(t);
    const auto levels = alternating_levels(times, end);
    channel_file(end, {{"a", SCA_INPUT, levels}});
    ASSERT_EQ(table(), 1) << end;
    const std::size_t width = text_of(end).size();
    std::string want = std::string(width - 3, ' ') + "0.0> 0 \n";
    for (std::size_t k = 0; k < times.size(); ++k)
      want += std::string(width - text_of(times[k]).size(), ' ') + text_of(times[k]) + "> " +
              "01"[(k + 1) % 2] + " \n";
    want += text_of(end) + "> X \n";
    const std::string text = body();
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), want + ";\n") << end;
  }
}

// Rows at time 0 and at every transition of a shown node, with each
// column's value there, for nodes shown alone and in groups whose members
// move at times of their own (the next row found from the columns), and
// for the same nodes with two groups sharing a member (found from every
// node): checked against the transitions themselves, at random.
TEST_F(VecTable, RowsComeAtEveryChangeOfAShownNode) {
  std::mt19937 random(7);
  constexpr sca_time kEnd = 10000000;
  for (const bool shared : {false, true}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE((shared ? "shared, round " : "round ") + std::to_string(round));
      std::vector<node> nodes;
      for (int k = 0; k < 9; ++k) {
        node n{"n" + std::to_string(k), SCA_OUTPUT, {}};
        sca_time at = 0;
        int level = static_cast<int>(random() % 4);
        while (at < kEnd) {
          const sca_time d = std::min<sca_time>(kEnd - at, 1 + random() % (k < 3 ? 3000000 : 900000));
          n.levels.push_back({d, level});
          at += d;
          level = (level + 1 + static_cast<int>(random() % 3)) % 4;
        }
        nodes.push_back(n);
      }
      // Nodes 0 to 2 alone, 3 to 5 and 6 to 8 in two groups (the second
      // taking node 5 as well when shared).
      std::vector<group> groups = {{"g", {"n3", "n4", "n5"}, SCA_BINARY}, {"h", {"n6", "n7", "n8"}, SCA_HEX}};
      if (shared) groups[1].members.insert(groups[1].members.begin(), "n5");
      channel_file(kEnd, nodes, groups);
      ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
      std::vector<sca_time> times = {0};
      for (const node& n : nodes) {
        sca_time at = 0;
        for (const auto& [d, l] : n.levels)
          if ((at += d) < kEnd) times.push_back(at);
      }
      std::sort(times.begin(), times.end());
      times.erase(std::unique(times.begin(), times.end()), times.end());
      const auto level_at = [&](const std::string& name, sca_time t) {
        const node& n = *std::find_if(nodes.begin(), nodes.end(), [&](const node& m) { return m.name == name; });
        sca_time at = 0;
        for (const auto& [d, l] : n.levels)
          if (t < (at += d)) return static_cast<std::int16_t>(l);
        return static_cast<std::int16_t>(SCA_LEVEL_X);
      };
      std::string want;
      for (const sca_time t : times) {
        const std::string time = std::to_string(t / 10) + "." + std::to_string(t % 10);
        want += std::string(9 - time.size(), ' ') + time + "> = ";
        for (int k = 0; k < 3; ++k) want += std::string(1, "01XZ"[level_at("n" + std::to_string(k), t)]) + " ";
        for (const group& g : groups) {
          std::vector<std::int16_t> levels;
          for (const std::string& m : g.members) levels.push_back(level_at(m, t));
          char text[SCA_LEVEL_TEXT_SIZE];
          ASSERT_TRUE(sca_level_to_string(levels.data(), text, g.display, static_cast<int>(levels.size())));
          want += std::string(text) + " ";
        }
        want += "\n";
      }
      const std::string all = body();
      const std::size_t rows = all.find("\n\n") + 2;
      EXPECT_EQ(all.substr(rows, want.size()), want);
      EXPECT_EQ(all.substr(rows + want.size(), 12), "1000000.0> =") << all.substr(rows + want.size());
    }
  }
}

// A table of megabytes, its rows written in many flushes: every row, in
// order, once.
// An output q changing at random from 0 to 10,000,000 (1,000,000.0 ns),
// and in want the rows it makes, without the last.
node long_output(std::string* want) {
  std::mt19937 random(11);
  constexpr sca_time kEnd = 10000000;
  node n{"q", SCA_OUTPUT, {}};
  sca_time at = 0;
  int level = 0;
  while (at < kEnd) {
    const std::string time = std::to_string(at / 10) + "." + std::to_string(at % 10);
    *want += std::string(9 - time.size(), ' ') + time + "> = " + "01"[level] + " \n";
    const sca_time d = std::min<sca_time>(kEnd - at, 1 + random() % 60);
    n.levels.push_back({d, level});
    at += d;
    level ^= 1;
  }
  return n;
}

TEST_F(VecTable, ALongTableKeepsEveryRowAcrossItsBuffers) {
  constexpr sca_time kEnd = 10000000;
  std::string want;
  const node n = long_output(&want);
  ASSERT_GT(want.size(), std::size_t{5} << 20);
  channel_file(kEnd, {n});
  ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
  const std::string all = body();
  const std::size_t rows = all.find("\n\n") + 2;
  ASSERT_EQ(all.size(), rows + want.size() + std::string("1000000.0> = X \n;\n").size());
  EXPECT_TRUE(all.compare(rows, want.size(), want) == 0);
  EXPECT_EQ(all.substr(rows + want.size()), "1000000.0> = X \n;\n");
}

// A write that fails (the file size limit reached, in the header, in the
// first chunk of rows, at a chunk's end, or in a later chunk, short writes
// first) fails the table with its message, leaves the older table file as it
// was and no temporary file.
TEST_F(VecTable, AFailedWriteKeepsTheOlderTableFile) {
  std::string want;
  channel_file(10000000, {long_output(&want)});
  const std::string older = "an older table file\n";
  qls_test::write_file(dir.file("t.tbl"), older);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &before), 0);
  rlimit kept{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
  for (const rlim_t limit : {rlim_t{100}, rlim_t{100000}, rlim_t{262144}, rlim_t{300001}, rlim_t{3u << 20}}) {
    SCOPED_TRACE(limit);
    rlimit small = kept;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = table();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kept), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_ids, std::vector<msg_id>{0x530D000C});
    EXPECT_EQ(qls_test::read_file(dir.file("t.tbl")), older);
    EXPECT_FALSE(qls_test::file_exists(dir.file("t.tbl.tmp~")));
  }
  sigaction(SIGXFSZ, &before, nullptr);
  // Without the limit the same table is written whole.
  EXPECT_EQ(table(), 1);
  EXPECT_NE(body().find(want), std::string::npos);
}

// A node that is not a state machine changing to a state value, whose
// name is wider than its column, between rows where the other columns
// change: the rows before, at and after it.
TEST_F(VecTable, ANodeChangingToAWiderValueKeepsTheRowsAfterIt) {
  channel_file(1000,
               {{"A", SCA_INPUT, {{100, 0}, {100, 1}, {100, 0}, {100, 1}, {100, 0}, {500, 1}}},
                {"S", SCA_OUTPUT, {{250, 1}, {100, 32}, {650, 0}}},
                {"B1", SCA_OUTPUT, {{150, 0}, {850, 1}}},
                {"B0", SCA_OUTPUT, {{150, 1}, {300, 0}, {550, 1}}}},
               {{"G", {"B1", "B0"}, SCA_HEX}}, {"one"});
  ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
  const std::string text = body();
  EXPECT_EQ(text.substr(text.find("\n\n") + 2),
            "  0.0> 0 = 1 1 \n"
            " 10.0> 1 = 1 1 \n"
            " 15.0> 1 = 1 2 \n"
            " 20.0> 0 = 1 2 \n"
            " 25.0> 0 = one 2 \n"
            " 30.0> 1 = one 2 \n"
            " 35.0> 1 = 0 2 \n"
            " 40.0> 0 = 0 2 \n"
            " 45.0> 0 = 0 3 \n"
            " 50.0> 1 = 0 3 \n"
            "100.0> X = X X \n"
            ";\n")
      << text;
}

// Groups counting up (each member changing only where its bit does, the
// least significant every step), in octal and hexadecimal, of widths that
// fill their top digit or not, with the top member at X for a while, and an
// input changing between the steps: each row's group text is the level
// conversion's for the members' levels then, and rows where no member moves
// keep it.
TEST_F(VecTable, CountingGroupsShowEveryValue) {
  constexpr int kSteps = 300;
  constexpr sca_time kStep = 370;
  const auto level_at = [](int width, int member, int step) {
    if (member == 0 && step >= 100 && step < 120) return 2;
    return (step >> (width - 1 - member)) & 1;
  };
  for (const int radix : {SCA_OCTAL, SCA_HEX}) {
    for (const int width : {13, 16}) {
      SCOPED_TRACE("radix " + std::to_string(radix) + ", width " + std::to_string(width));
      node clock{"c", SCA_INPUT, {{kStep / 2, 0}}};
      for (int k = 0; k < kSteps; ++k) clock.levels.push_back({kStep, 1 - k % 2});
      clock.levels.back().first -= kStep / 2;
      std::vector<node> nodes = {clock};
      group g{"g", {}, radix};
      for (int m = 0; m < width; ++m) {
        node n{"b" + std::to_string(m), SCA_OUTPUT, {}};
        for (int k = 0; k < kSteps; ++k) {
          if (!n.levels.empty() && n.levels.back().second == level_at(width, m, k))
            n.levels.back().first += kStep;
          else
            n.levels.push_back({kStep, level_at(width, m, k)});
        }
        nodes.push_back(n);
        g.members.push_back(n.name);
      }
      channel_file(kStep * kSteps, nodes, {g});
      ASSERT_EQ(table(), 1) << ::testing::PrintToString(g_texts);
      const auto text_of = [](sca_time t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); };
      const std::size_t time_width = text_of(kStep * kSteps).size();
      std::string want;
      for (int k = 0; k < kSteps; ++k) {
        std::vector<std::int16_t> levels;
        for (int m = 0; m < width; ++m) levels.push_back(static_cast<std::int16_t>(level_at(width, m, k)));
        char value[SCA_LEVEL_TEXT_SIZE];
        ASSERT_TRUE(sca_level_to_string(levels.data(), value, radix, width));
        for (const sca_time t : {kStep * k, kStep * k + kStep / 2}) {
          const std::string time = text_of(t);
          const char c = t < kStep / 2 ? '0' : "10"[((t - kStep / 2) / kStep) % 2];
          want += std::string(time_width - time.size(), ' ') + time + "> " + c + " = " + value + " \n";
        }
      }
      const std::string all = body();
      const std::size_t rows = all.find("\n\n") + 2;
      EXPECT_EQ(all.substr(rows, want.size()), want);
    }
  }
}

// A stop asked through the progress callback halfway through a long table
// fails it and leaves no file.
TEST_F(VecTable, AStopInALongTableLeavesNoFile) {
  std::string want;
  channel_file(10000000, {long_output(&want)});
  EXPECT_EQ(table([](int percent) { return percent < 50 ? 1 : 0; }), 0);
  EXPECT_FALSE(qls_test::file_exists(dir.file("t.tbl")));
  EXPECT_FALSE(qls_test::file_exists(dir.file("t.tbl.tmp~")));
  EXPECT_TRUE(g_ids.empty()) << ::testing::PrintToString(g_texts);
}

TEST_F(VecTable, RefusalsLeaveNoFile) {
  const struct {
    const char* what;
    std::vector<node> nodes;
    std::vector<group> groups;
    msg_id message;
  } cases[] = {
      {"grouped state machine",
       {{"s", SCA_OUTPUT, {{100, 32}}, 2}, {"t", SCA_OUTPUT, {}}},
       {{"g", {"s", "t"}}},
       0x45460039},
      {"level 5", {{"a", SCA_INPUT, {{100, 5}}}}, {}, 0x4546003A},
      // A member reaching a level of no digit after rows written from the
      // last row's image, in a group shown as its digits.
      {"group member at level 5 after rows",
       {{"c", SCA_INPUT, {{20, 0}, {20, 1}, {20, 0}, {20, 1}, {20, 0}}},
        {"a", SCA_OUTPUT, {{30, 0}, {30, 1}, {40, 5}}},
        {"b", SCA_OUTPUT, {{50, 1}, {50, 0}}}},
       {{"g", {"a", "b"}}},
       0x4546003B},
  };
  std::vector<node> many;
  group wide{"wide", {}};
  for (int i = 0; i < 257; ++i) {
    many.push_back({"m" + std::to_string(i), SCA_OUTPUT, {}});
    wide.members.push_back("m" + std::to_string(i));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    channel_file(100, c.nodes, c.groups, {"one"});
    EXPECT_EQ(table(), 0);
    EXPECT_FALSE(qls_test::file_exists(dir.file("t.tbl")));
    EXPECT_EQ(g_ids, std::vector<msg_id>{c.message});
    EXPECT_EQ(g_texts, std::vector<std::string>{dir.file("t.scf")});
  }
  // A group of 257 members.
  channel_file(100, many, {wide});
  EXPECT_EQ(table(), 0);
  EXPECT_FALSE(qls_test::file_exists(dir.file("t.tbl")));
  EXPECT_EQ(g_ids, std::vector<msg_id>{0x45460038});
  // A stop asked through the progress callback.
  channel_file(100, {{"a", SCA_INPUT, {{100, 1}}}});
  EXPECT_EQ(table([](int percent) { return percent == 0 ? 1 : 0; }), 0);
  EXPECT_FALSE(qls_test::file_exists(dir.file("t.tbl")));
}

TEST_F(VecTable, ATableFileReadsBackAsTheSameWaveforms) {
  channel_file(1000, {{"A", SCA_INPUT, {{500, 0}, {500, 1}}},
                      {"Q1", SCA_OUTPUT, {{400, 0}, {600, 1}}},
                      {"Q0", SCA_OUTPUT, {{700, 1}, {300, 0}}},
                      {"s", SCA_BURIED, {{300, 32}, {700, 33}}, 2}},
               {{"Q", {"Q1", "Q0"}, SCA_OCTAL}}, {"idle", "busy"});
  ASSERT_EQ(table(), 1);
  sca_handle h = 0;
  ASSERT_EQ(sca_open_scf(nullptr, dir.file("u.scf").c_str(), 0, &h, 0), SCA_OK);
  ASSERT_EQ(vec_convert_vector_file(h, "u.scf", dir.file("t.tbl").c_str(), table_capture, table_locate,
                                    table_go_on, 0),
            1)
      << ::testing::PrintToString(g_texts);
  ASSERT_EQ(sca_copy_scf(h, dir.file("back.scf").c_str(), 1), SCA_OK);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  sca_close_scf(h);
  std::rename(dir.file("back.scf").c_str(), dir.file("t.scf").c_str());
  ASSERT_EQ(table(), 1);
  const std::string again = body();
  channel_file(1000, {{"A", SCA_INPUT, {{500, 0}, {500, 1}}},
                      {"Q1", SCA_OUTPUT, {{400, 0}, {600, 1}}},
                      {"Q0", SCA_OUTPUT, {{700, 1}, {300, 0}}},
                      {"s", SCA_BURIED, {{300, 32}, {700, 33}}, 2}},
               {{"Q", {"Q1", "Q0"}, SCA_OCTAL}}, {"idle", "busy"});
  ASSERT_EQ(table(), 1);
  // The group read back is shown in the RADIX in force (HEX); its rows read the same.
  EXPECT_EQ(again.substr(again.find("BURIED")), body().substr(body().find("BURIED")));
  EXPECT_NE(again.find("OUTPUTS Q ;"), std::string::npos);
}

}  // namespace
