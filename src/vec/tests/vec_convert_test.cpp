// Vector files converted into a channel file held in memory: the
// language's statements and their errors, repeated and timed patterns,
// groups, state names and node types.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "genlib/ge_path.h"
#include "scaw/sca.h"
#include "support/qls_testutil.h"
#include "vec/vec.h"
#include "vec/vec_internal.h"
#include "bigmaths/bm_bigmaths.h"

namespace {

using wave = std::vector<std::pair<sca_time, int>>;

std::vector<std::pair<msg_id, std::string>> g_messages;
std::vector<int> g_location_lines;
std::vector<int> g_progress;

msg_id capture(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const char* text = va_arg(args, const char*);
  g_messages.emplace_back(id, text != nullptr ? text : "");
  va_end(args);
  return id;
}

int locate(const msg_location* location) {
  g_location_lines.push_back(location->line);
  return 0;
}

// The call of the progress callback that stops the run (0 none).
std::size_t g_stop_at = 0;

int go_on(int percent) {
  g_progress.push_back(percent);
  return g_stop_at == 0 || g_progress.size() < g_stop_at ? 1 : 0;
}

constexpr msg_id kWarning = 0x57460032;
constexpr msg_id kError = 0x45460033;
constexpr msg_id kFatal = 0x46460034;
constexpr msg_id kStatement = 0x53460035;
constexpr msg_id kInfo = 0x4D460031;

class VecConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    g_messages.clear();
    g_location_lines.clear();
    g_progress.clear();
    ASSERT_EQ(sca_open_scf(nullptr, dir.file("t.scf").c_str(), 0, &scf, 0), SCA_OK);
  }
  void TearDown() override { sca_close_scf(scf); }

  int convert(const std::string& text) {
    qls_test::write_file(dir.file("t.vec"), text);
    g_messages.clear();
    g_location_lines.clear();
    return vec_convert_vector_file(scf, "t.scf", dir.file("t.vec").c_str(), capture, locate, go_on, 0);
  }

  // The texts of the messages handed on with carrier id.
  std::vector<std::string> texts(msg_id id) const {
    std::vector<std::string> r;
    for (const auto& [m, t] : g_messages)
      if (m == id) r.push_back(t);
    return r;
  }

  std::uint16_t node_id(const std::string& name, std::int32_t iob = SCA_NO_IOB) {
    std::uint16_t id = 0;
    int found = 0;
    sca_begin_read(scf);
    sca_find_node(scf, name.c_str(), iob, 0, &id, &found);
    sca_end_read(scf);
    return found ? id : 0;
  }

  // A channel's waveform, equal neighbours merged.
  wave channel(const std::string& name, std::int32_t iob = SCA_NO_IOB) {
    wave w;
    const std::uint16_t id = node_id(name, iob);
    if (id == 0) return {{0, -1}};
    sca_begin_read(scf);
    sca_trans_ref ref;
    sca_time start = 0;
    sca_goto_transition(scf, id, 0, &ref, &start);
    for (; ref; ref = sca_next_transition(ref)) {
      const scf_transition& t = sca_trans_at(ref);
      if (t.duration() == 0) continue;
      if (!w.empty() && w.back().second == t.level) w.back().first += t.duration();
      else w.emplace_back(t.duration(), t.level);
    }
    sca_end_read(scf);
    return w;
  }

  // A channel's transitions as they are held, none merged or left out.
  wave transitions(const std::string& name) {
    wave w;
    const std::uint16_t id = node_id(name);
    if (id == 0) return {{0, -1}};
    sca_begin_read(scf);
    sca_trans_ref ref;
    sca_time start = 0;
    sca_goto_transition(scf, id, 0, &ref, &start);
    for (; ref; ref = sca_next_transition(ref))
      w.emplace_back(sca_trans_at(ref).duration(), sca_trans_at(ref).level);
    sca_end_read(scf);
    return w;
  }

  scf_info info() {
    scf_info i{};
    sca_begin_read(scf);
    sca_get_scf_info(scf, &i);
    sca_end_read(scf);
    return i;
  }

  // What a conversion of the text gives: its result, messages, their lines,
  // the progress, the file's end and the channels a, b and y (as merged
  // waves and as held).
  std::string snapshot(const std::string& text) {
    g_progress.clear();
    std::ostringstream out;
    out << "result " << convert(text) << "\n";
    for (const auto& [id, message] : g_messages) out << std::hex << id << std::dec << " " << message << "\n";
    out << "lines " << ::testing::PrintToString(g_location_lines) << "\nprogress " << g_progress.size()
        << ::testing::PrintToString(g_progress) << "\nend " << info().end_time << "\n";
    for (const std::string name : {"a", "b", "y"}) {
      out << name << " " << ::testing::PrintToString(channel(name)) << "\n";
      out << name << " held " << ::testing::PrintToString(transitions(name)) << "\n";
    }
    return out.str();
  }

  // The snapshots of the text read directly (plain rows in bulk) and
  // through the grammar table; direct reading is left on.
  std::pair<std::string, std::string> read_both_ways(const std::string& text) {
    vec_read_patterns_directly = true;
    std::string direct = snapshot(text);
    vec_read_patterns_directly = false;
    std::string grammar = snapshot(text);
    vec_read_patterns_directly = true;
    return {direct, grammar};
  }

  qls_test::TempDir dir;
  sca_handle scf = SCA_NULL_ID;
};

bool any_contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(VecConvert, SyntaxErrorsAreAllReportedAndNothingAfterTheFirstIsCarriedOut) {
  ASSERT_EQ(convert("STOP 100;\nINPUTS a;\nPATTERN 0 1;\n"), 1);
  const wave before = channel("a");
  ASSERT_EQ(convert("UNIT ns;\nSTOP 50;\nINPUTS = b;\nINPUTS c;\nSTART 0;\nINTERVAL 10;\nBOGUS 3;\n"
                    "STOP 10;\n"),
            0);
  const auto errors = texts(kError);
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(g_messages);
  EXPECT_NE(errors[0].find("Syntax Error: expected a node or group name on line 3, near '='"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("on line 7, near 'BOGUS'"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[0].find("File '" + dir.file("t.vec") + "': "), 0u) << errors[0];
  EXPECT_TRUE(any_contains(texts(kStatement), "t.vec' was not converted"));
  // The failed conversion left the former content as it was.
  EXPECT_EQ(channel("a"), before);
  EXPECT_EQ(node_id("c"), 0);
  EXPECT_EQ(info().end_time, 1000u);
}

TEST_F(VecConvert, StatementErrorsFailTheConversion) {
  const struct {
    const char* what;
    const char* text;
    const char* message;
    int line;
  } cases[] = {
      {"30-digit time", "STOP 123456789012345678901234567890;\n", "is not a valid time", 1},
      {"equal row times", "INPUTS a;\nPATTERN\n0> 0\n50> 1\n50> 0;\n", "Row time 50.0ns is not after", 5},
      {"a 2 on a channel", "STOP 100;\nINPUTS a;\nPATTERN 0\n2;\n", "'2' is neither a binary value", 4},
      {"no STOP", "INPUTS a;\nPATTERN 0 1;\n", "needs STOP after START", 2},
      {"INTERVAL 0", "STOP 100;\nINTERVAL 0;\nINPUTS a;\nPATTERN 0 1;\n", "needs STOP after START", 4},
      {"no lists", "STOP 10;\nPATTERN 0;\n", "without an INPUTS", 2},
      {"row without >", "INPUTS a;\nPATTERN 0> 1 5 0;\n", "'5' is not a row time", 2},
      {"short row", "STOP 10;\nINPUTS a b;\nOUTPUTS y;\nPATTERN 0 1 = 1\n0 1;\n", "incomplete", 5},
      {"clause twice", "OUTPUTS y;\nREGISTER y CLOCK = c CLOCK = d;\n", "CLOCK is given twice", 2},
      {"register on an input", "INPUTS a;\nREGISTER a;\n", "'a' is not a declared node as an output", 2},
      {"a wildcard in a name", "STOP 10;\nINPUTS a?;\n", "Syntax Error: expected ; on line 2, near '?;'", 2},
      {"2^31 transitions", "UNIT us;\nSTOP 1000000;\nINTERVAL 0.0001;\nINPUTS a;\nPATTERN 0 1;\n", "too many transitions", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(convert(c.text), 0);
    EXPECT_TRUE(any_contains(texts(kError), c.message) || any_contains(texts(kFatal), c.message))
        << ::testing::PrintToString(g_messages);
    EXPECT_FALSE(g_location_lines.empty());
    if (!g_location_lines.empty()) {
      EXPECT_EQ(g_location_lines.front(), c.line);
    }
  }
}

TEST_F(VecConvert, TimesFollowTheUnit) {
  const struct {
    const char* text;
    sca_time end;
  } cases[] = {
      {"STOP 50;", 500},        {"UNIT us;\nSTOP 2;", 20000}, {"UNIT NS;\nSTOP 10;", 100},
      {"STOP 0.05us;", 500},    {"UNIT MHz;\nSTOP 10;", 1000}, {"STOP 1.25ns;", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(convert(c.text), 1) << ::testing::PrintToString(g_messages);
    EXPECT_EQ(info().end_time, c.end);
  }
  // A time without an "s" gets the unit appended: 10MHz under "ns" is refused.
  EXPECT_EQ(convert("STOP 10MHz;"), 0);
  EXPECT_TRUE(any_contains(texts(kError), "'10MHz' is not a valid time (default unit ns)"));
}

// A row time of digits alone is worked out without the general time text
// parser; every text and unit must give what that parser gives on the text
// with the unit appended (digits, points, units of every case, the limits
// of length, of fifteen step digits and of 48 bits).
TEST(VecTimes, RowTimesAgreeWithTheTimeTextParser) {
  std::vector<std::string> texts = {"0", "7", "50", "0050", "999999999", "9999999999999", "12345678901234",
                                    "123456789012345", "1234567890123456", "28147497671065", "28147497671066",
                                    "28147497671", "28147497672", "00000000000000000000000000001", "1.5", "12a",
                                    "", "5s", "5 ", "-5", "+5"};
  std::mt19937 random(7);
  for (int k = 0; k < 400; ++k) {
    std::string t(1 + random() % 17, '0');
    for (char& c : t) c = static_cast<char>('0' + random() % 10);
    texts.push_back(t);
  }
  const std::vector<std::string> units = {"ns", "NS",  "Ns",  "us", "US", "ms",  "s",
                                          "S",  "MHz", "mhz", "ps", "",   "nss", "n"};
  for (const std::string& unit : units) {
    for (const std::string& text : texts) {
      sca_time want = 12345, got = 12345;
      const bool want_ok = vec_parse_time_text(text, unit, &want);
      const bool got_ok = vec_convert_time(text, unit, &got);
      ASSERT_EQ(got_ok, want_ok) << text << " " << unit;
      ASSERT_EQ(got, want) << text << " " << unit;
    }
  }
}

TEST_F(VecConvert, RepeatedPatterns) {
  // Period 30 ns repeated from 0 to 100 ns: three periods and the first 10 ns.
  ASSERT_EQ(convert("STOP 100;\nINTERVAL 10;\nINPUTS a;\nPATTERN 0 1 1;\n"), 1);
  EXPECT_EQ(channel("a"), (wave{{100, 0}, {200, 1}, {100, 0}, {200, 1}, {100, 0}, {200, 1}, {100, 0}}));
  // STOP 20 ns: no whole period, the first 20 ns of it.
  ASSERT_EQ(convert("STOP 20;\nINTERVAL 10;\nINPUTS a;\nPATTERN 0 1 1;\n"), 1);
  EXPECT_EQ(channel("a"), (wave{{100, 0}, {100, 1}}));
  // From START on; what lies before START stays X.
  ASSERT_EQ(convert("START 40;\nSTOP 100;\nINTERVAL 20;\nINPUTS a;\nPATTERN 1 0;\n"), 1);
  EXPECT_EQ(channel("a"), (wave{{400, 2}, {200, 1}, {200, 0}, {200, 1}}));
  // Outputs after "=", inputs before it.
  ASSERT_EQ(convert("STOP 40;\nINTERVAL 10;\nINPUTS a;\nOUTPUTS y;\nPATTERN 0 = 1\n1 = 0;\n"), 1);
  EXPECT_EQ(channel("y", SCA_OUTPUT), (wave{{100, 1}, {100, 0}, {100, 1}, {100, 0}}));
  EXPECT_EQ(channel("a", SCA_INPUT), (wave{{100, 0}, {100, 1}, {100, 0}, {100, 1}}));
}

TEST_F(VecConvert, TimedPatterns) {
  // Rows at 0 and 50 ns into a file ending at 200 ns with STOP at 120 ns:
  // the second row holds up to STOP, the rest keeps its old content.
  ASSERT_EQ(convert("STOP 200;\nINTERVAL 200;\nINPUTS a;\nPATTERN 1;\nSTOP 120;\nPATTERN\n0> 0\n50> 1;\n"), 1);
  EXPECT_EQ(channel("a"), (wave{{500, 0}, {1500, 1}}));
  EXPECT_EQ(info().end_time, 2000u);
  // A last row beyond the end lengthens the file; its values get no time.
  ASSERT_EQ(convert("STOP 200;\nINPUTS a;\nPATTERN\n0> 0\n100> 1\n300> 0;\n"), 1);
  EXPECT_EQ(info().end_time, 3000u);
  EXPECT_EQ(channel("a"), (wave{{1000, 0}, {2000, 1}}));
  // 300 rows: written in pages, the same waveform as written at once.
  std::string rows = "INPUTS a;\nPATTERN\n";
  wave expected;
  for (int i = 0; i < 300; ++i) {
    rows += std::to_string(i * 10) + "> " + std::to_string(i % 2) + "\n";
    expected.emplace_back(100, i % 2);
  }
  expected.pop_back();
  ASSERT_EQ(convert(rows + ";\n"), 1) << ::testing::PrintToString(g_messages);
  EXPECT_EQ(info().end_time, 29900u);
  EXPECT_EQ(channel("a"), expected);
  // A group's word repeated over rows that are written in several pages:
  // its levels hold in each page.
  rows = "GROUP CREATE g = b c;\nINPUTS a g;\nPATTERN\n";
  for (int i = 0; i < 300; ++i) rows += std::to_string(i * 10) + "> " + std::to_string(i % 2) + (i < 150 ? " 3\n" : " 1\n");
  ASSERT_EQ(convert(rows + ";\n"), 1) << ::testing::PrintToString(g_messages);
  EXPECT_EQ(channel("a"), expected);
  EXPECT_EQ(channel("b"), (wave{{15000, 1}, {14900, 0}}));
  EXPECT_EQ(channel("c"), (wave{{29900, 1}}));
  // A time and a value without a space between them.
  ASSERT_EQ(convert("STOP 20;\nINPUTS a;\nPATTERN 0>1 10>0;\n"), 1);
  EXPECT_EQ(channel("a"), (wave{{100, 1}, {100, 0}}));
}

// Timed patterns long enough to be written in many pages, around the page
// lengths, into a file that holds only unknown levels where the pattern
// goes (also after an earlier pattern that ends before it) and over an
// earlier pattern's levels, which is reported (as often as ever): the
// waveform is the rows' either way, and what was there before the first
// row stays.
TEST_F(VecConvert, LongTimedPatternsAcrossPages) {
  struct Case {
    const char* before;  // statements ahead of the timed pattern
    int first;           // the first row's time, ns
    wave kept;           // the waveform ahead of the first row
    bool reported;       // whether overwrites are reported
  };
  const Case cases[] = {
      {"", 0, {}, false},
      {"STOP 50;\nINTERVAL 50;\nINPUTS a;\nPATTERN 1;\n", 100, {{500, 1}, {500, 2}}, false},
      {"STOP 200000;\nINTERVAL 200000;\nINPUTS a;\nPATTERN 1;\n", 0, {}, true},
  };
  // Counts of rows whose transitions (one every three rows) fill the
  // longest page of one channel (64 of 126) about exactly, once or twice:
  // checked where nothing is reported.
  constexpr std::size_t kUnknownOnly = ~std::size_t{0};
  const std::vector<std::pair<int, std::size_t>> counts = {{1007, 1},
                                                           {1008, 1},
                                                           {1009, 1},
                                                           {2017, 3},
                                                           {9000, 12},
                                                           {24189, kUnknownOnly},
                                                           {24192, kUnknownOnly},
                                                           {24195, kUnknownOnly},
                                                           {48387, kUnknownOnly}};
  for (const Case& c : cases) {
    for (const auto& [count, reports] : counts) {
      if (c.reported && reports == kUnknownOnly) continue;
      std::string text = std::string(c.before) + "INPUTS a;\nPATTERN\n";
      wave expected = c.kept;
      for (int i = 0; i < count; ++i) {
        const int level = (i / 3) % 2;
        text += std::to_string(c.first + i * 10) + "> " + std::to_string(level) + "\n";
        if (!expected.empty() && expected.back().second == level) expected.back().first += 100;
        else expected.emplace_back(100, level);
      }
      // The last row lasts to the end of the file: no time of its own in a
      // file the pattern lengthens, up to the earlier end in the other.
      if (c.reported) expected.back().first += 2000000 - (static_cast<sca_time>(count) * 100);
      else expected.back().first -= 100;
      while (!expected.empty() && expected.back().first == 0) expected.pop_back();
      const std::string what = std::string(c.before) + " rows " + std::to_string(count);
      ASSERT_EQ(convert(text + ";\n"), 1) << what << ::testing::PrintToString(g_messages);
      EXPECT_EQ(channel("a"), expected) << what;
      // Overwrites are reported where a page of 126 transitions begins over
      // levels that are not unknown, as many times as ever.
      EXPECT_EQ(texts(kWarning).size(), c.reported ? reports : 0u) << what << ::testing::PrintToString(g_messages);
    }
  }
}

// A word ends right after a ">" even inside a longer word of the text: it
// is read, reported and kept as a state name with exactly its own
// characters, not with the rest of the text behind it.
TEST_F(VecConvert, WordsEndingInsideTheTextKeepTheirOwnCharacters) {
  struct Case {
    const char* vec;
    int result;
    const char* message;  // part of an error text, or empty
    const char* channel;
    wave expected;
  };
  const Case cases[] = {
      {"STOP 20;\nINTERVAL 10;\nINPUTS a;\nPATTERN 0 1>0;\n", 0, "'1>' is neither a binary value", "", {}},
      {"STOP 20;\nINTERVAL 10;\nGROUP CREATE g = b c;\nINPUTS g;\nPATTERN 1 2>3;\n", 0,
       "'2>' is neither a hex value", "", {}},
      {"STOP 20;\nINPUTS a;\nPATTERN 0>1 10>0x;\n", 0, "'0x' is neither a binary value", "", {}},
      {"STOP 20;\nINPUTS a;\nPATTERN 0>1>0;\n", 0, "'1>' is neither a binary value", "", {}},
      {"STOP 20;\nINPUTS a;\nPATTERN 0>1 10>0;\n", 1, "", "a", {{100, 1}, {100, 0}}},
      {"STOP 30;\nINTERVAL 10;\nOUTPUTS s;\nMACHINE s;\nPATTERN = run>= run>= go;\n", 1, "", "s",
       {{200, 32}, {100, 33}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.vec), c.result) << c.vec << ::testing::PrintToString(g_messages);
    if (*c.message != '\0') {
      EXPECT_TRUE(any_contains(texts(kError), c.message)) << c.vec << ::testing::PrintToString(g_messages);
    }
    if (*c.channel != '\0') {
      EXPECT_EQ(channel(c.channel), c.expected) << c.vec;
    }
  }
  // The state names are "run>" and "go", nothing longer.
  std::int32_t value = 0;
  sca_begin_read(scf);
  EXPECT_EQ(sca_node_value_from_alias(scf, "run>", &value), SCA_OK);
  EXPECT_EQ(value, 32);
  EXPECT_NE(sca_node_value_from_alias(scf, "run>=", &value), SCA_OK);
  EXPECT_EQ(sca_node_value_from_alias(scf, "go", &value), SCA_OK);
  EXPECT_EQ(value, 33);
  sca_end_read(scf);
}

TEST_F(VecConvert, GroupsRadixesAndStateNames) {
  ASSERT_EQ(convert("STOP 20;\nINTERVAL 10;\nGROUP CREATE q[3..0] = q3 q2 q1 q0;\nINPUTS q[3..0];\nPATTERN A 5;\n"), 1)
      << ::testing::PrintToString(g_messages);
  EXPECT_EQ(channel("q3"), (wave{{100, 1}, {100, 0}}));
  EXPECT_EQ(channel("q2"), (wave{{100, 0}, {100, 1}}));
  EXPECT_EQ(channel("q1"), (wave{{100, 1}, {100, 0}}));
  EXPECT_EQ(channel("q0"), (wave{{100, 0}, {100, 1}}));
  // A radix part reads that group's values; a channel ignores it.
  ASSERT_EQ(convert("STOP 10;\nINTERVAL 10;\nRADIX HEX;\nGROUP CREATE g = a b c;\nINPUTS g\\OCT x\\BIN;\nPATTERN 7 1;\n"), 1);
  EXPECT_EQ(channel("c"), (wave{{100, 1}}));
  // A new state name of a state machine takes value 32 and is reused.
  ASSERT_EQ(convert("STOP 30;\nINTERVAL 10;\nOUTPUTS s;\nMACHINE s;\nPATTERN = idle\n= run\n= idle;\n"), 1)
      << ::testing::PrintToString(g_messages);
  EXPECT_EQ(channel("s"), (wave{{100, 32}, {100, 33}, {100, 32}}));
  // Unused declarations and inputs are reported; the run still succeeds.
  ASSERT_EQ(convert("GROUP CREATE g = a b;\nGROUP CREATE g = c;\nINPUTS x;\n"), 1);
  EXPECT_TRUE(any_contains(texts(kWarning), "Group 'g' is already declared"));
  EXPECT_TRUE(any_contains(texts(kWarning), "Group 'g' is declared but no node list names it"));
  EXPECT_TRUE(any_contains(texts(kWarning), "Input node 'x' is declared but no pattern gives it values"));
  // A 257th member is refused.
  std::string members;
  for (int i = 0; i < 257; ++i) members += " m" + std::to_string(i);
  EXPECT_EQ(convert("GROUP CREATE big =" + members + ";\n"), 0);
  EXPECT_TRUE(any_contains(texts(kFatal), "Group 'big' has more than 256 members"));
}

// A column's value word repeated from the row before is taken as the same
// levels, and any other word is read afresh: the same value in lower case,
// an unknown, a high impedance, and a value too wide for the group after
// rows that were read well.
TEST_F(VecConvert, RepeatedValueWordsGiveTheirLevelsAgain) {
  ASSERT_EQ(convert("UNIT ns;\nSTOP 70;\nGROUP CREATE g = a b c d;\nINPUTS g x;\nPATTERN\n0> F 1\n10> F 1\n"
                    "20> 1 1\n30> f 0\n40> F 0\n50> X 0\n60> 2 Z\n;\n"),
            1)
      << ::testing::PrintToString(g_messages);
  EXPECT_EQ(channel("a"), (wave{{200, 1}, {100, 0}, {200, 1}, {100, 2}, {100, 0}}));
  EXPECT_EQ(channel("c"), (wave{{200, 1}, {100, 0}, {200, 1}, {100, 2}, {100, 1}}));
  EXPECT_EQ(channel("d"), (wave{{500, 1}, {100, 2}, {100, 0}}));
  EXPECT_EQ(channel("x"), (wave{{300, 1}, {300, 0}, {100, 3}}));
  EXPECT_EQ(convert("UNIT ns;\nSTOP 30;\nGROUP CREATE g = a b c d;\nINPUTS g;\nPATTERN\n0> F\n10> F\n20> 1F\n;\n"),
            0);
  EXPECT_TRUE(any_contains(texts(kError), "'1F' is neither a hex value")) << ::testing::PrintToString(g_messages);
}

TEST_F(VecConvert, NodeTypesAndOverwrites) {
  ASSERT_EQ(convert("STOP 20;\nOUTPUTS y;\nREGISTER y CLOCK = clk CLEAR = rst;\nINPUTS a;\nPATTERN 1 1;\n"
                    "START 5;\nPATTERN 0 0;\n"),
            1);
  scf_node_info node{};
  sca_begin_read(scf);
  ASSERT_EQ(sca_get_node_info(scf, node_id("y"), &node), SCA_OK);
  sca_end_read(scf);
  EXPECT_EQ(node.attributes, 3);
  EXPECT_STREQ(node.secondary_names[0], "clk");
  EXPECT_STREQ(node.secondary_names[1], "");
  EXPECT_STREQ(node.secondary_names[2], "rst");
  EXPECT_TRUE(any_contains(texts(kWarning), "Pattern overwrites values of input channel 'a' at 5.0ns"));
  EXPECT_EQ(channel("a"), (wave{{50, 1}, {150, 0}}));
  EXPECT_EQ(convert("STOP 20;\nOUTPUTS y;\nCOMBINATORIAL y;\nMACHINE nobody;\n"), 0);
  EXPECT_TRUE(any_contains(texts(kError), "'nobody' is not a declared node"));
  (void)kInfo;
}

// The plain PATTERN statements and the end of the file are read directly
// from the file's text, everything else through the grammar table: a file
// read either way gives the same result, messages, lines, progress and
// channels, whatever lies in and around its patterns.
TEST_F(VecConvert, PatternsReadDirectlyAsTheGrammarReadsThem) {
  const std::string lists = "STOP 100;\nINTERVAL 10;\nINPUTS a b;\nOUTPUTS y;\n";
  // A clock column and a column that stays, over rows enough to fill
  // pages of a pattern that overwrites another (whose pages are short).
  std::string paged_rows = lists + "PATTERN 0 1 = 1;\nSTART 0;\nPATTERN\n";
  for (int i = 0; i < 600; ++i) paged_rows += std::to_string(i * 10) + "> " + std::to_string(i % 2) + " 1 = 1\n";
  std::string long_rows = lists + "PATTERN\n";
  for (int i = 0; i < 400; ++i) {
    long_rows += std::to_string(i * 10 + 200) + "> " + std::to_string(i % 2) + " 1 = " + std::to_string(i % 3 == 0);
    long_rows += i % 7 == 0 ? " % a comment of the row, long enough to reach across a block of the input %\n" : "\n";
  }
  // Rows of one-character words, each the one before but for its clock.
  const std::string repeated_rows = lists + "PATTERN\n0> 0 1 = 1\n10> 1 1 = 1\n20> 0 1 = 1\n30> 1 1 = 1\n";
  // A text of exactly n bytes: rows, then blanks up to the size and the
  // ending (a file whose last page it fills is read, a shorter one mapped,
  // where the NUL after the text lies in the page's zeros).
  const auto sized = [&](std::size_t n, const std::string& ending) {
    std::string text = lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n";
    text.resize(n - ending.size(), ' ');
    return text + ending;
  };
  const std::string cases[] = {
      sized(4095, "20> 1 1 = 1"),
      sized(4096, "20> 1 1 = 1"),
      sized(4097, "20> 1 1 = 1"),
      sized(8191, ";"),
      sized(8192, ";"),
      lists + "PATTERN\n0> 0 1 = 1\n50> 1 0 = 0;\n",
      lists + "pattern 0>0 1 = 1 20>1 1 = 0;\nPaTtErN 0 0 = 0 1 1 = 1;\n",
      lists + "PATTERN % rows %\n0> 0 1 %c% = 1\n%two\nlines%\n50> 1 0 = 0 % end %;\nSTOP 10x;\n",
      lists + "PATTERN 0> 0 1 = 1 % never closed;\n",
      lists + std::string("PATTERN 0> 0 1\0 = 1;\nSTOP 20;\n", 30),
      lists + "PATTERN 0> 0 1 \xff = 1;\n",
      lists + "PATTERN 0> 0 1 = 1\n",
      lists + "PATTERN",
      lists + "PATTERNS 0 1 = 1;\nSTOP 10x;\n",
      lists + "PATTERN(0) 1 = 1;\n",
      lists + "PATTERN;\n",
      lists + "PATTERN\r\n0 1 = 1\v1 0 = 0\f;\n\n",
      lists + "PATTERN 0>0 1=1 10>1>0 = 0;\n",
      lists + "PATTERN 0> 0\x0e 1 = 1;\n",
      "INPUTS = a;\n" + lists + "PATTERN 0 1 = 1;\nBOGUS;\nPATTERN 1 1 = 0;\nSTOP x;\n",
      lists + "PATTERN 0 1 = 1;\nSTART 50;\nPATTERN 1 1 = 0;\n% trailing %\n  \t\n",
      lists + "PATTERN 0 1 = 1;\n% not closed\n",
      lists + "PATTERN\n0> 0 1 = 1\n% a\ncomment %\n10> 0 q = 1\n;\n",
      lists + "PATTERN\n0> 0 1 = 1\n20> 1 0 = 0\n10> 0 0 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n20> 1 0\n\n;\n",
      lists + "PATTERN\n0> 0 1 = 1\n20x> 1 0 = 0;\n",
      lists + "PATTERN\n0> 0 1 = 1\n  1 0 = 0;\n",
      lists + "PATTERN 0 1\n=\n1 % c % 1 0 = 0 1;\n",
      lists + "PATTERN\n  0>0 1= 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n5> 0 1 = 1\n9> 0 1 = 1%x%12> 1 1 = 0\n>;\n",
      // Errors met after words were cut: a bad value before the statement's
      // syntax error (which is the one reported), a byte right after a ">",
      // and a plain statement before one that is not.
      lists + "PATTERN\n0> 0 1 = 1\n10> 0 q = 1\n20> 1 1 = 0 \xff;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 0 q = 1\n20> 1 1 = 0 % not closed;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10>\xff 1 0 = 0;\n",
      lists + "PATTERN 0> 0 1 = 1;\nPATTERN 10> 1 1 = 0\n20> 0 0 = 1 \xff;\n",
      lists + "PATTERN 0>>1 1 = 1 10> 1 1 = 0;\n",
      lists + "PATTERN 0> 0 1 % a ; in a comment % = 1;\nSTOP 10x;\n",
      lists + std::string("PATTERN 0> 0 1 % a \0 in a comment % = 1;\nSTOP 20;\n", 50),
      lists + "PATTERN 0> 0 1 % a \xff in a comment % = 1;\n",
      lists + "PATTERN\n\n%a\n%\n;\nSTOP 10x;\n",
      long_rows + ";\nSTOP 10x;\n",
      long_rows + " % a comment before the end, long enough to reach across a block of the input %;\n",
      // Rows of plain words are read in bulk; what the bulk reading leaves
      // to the row loop: a time out of order, a bad value, times the time
      // parser reads (a point, a unit) and one too long, times of one to nine
      // digits (leading zeros too), a row short of a value or of its "=", a
      // last row without words, a comment; and rows of inputs or outputs
      // alone, without blanks after ">", of a group's values and of new state
      // names.
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 1 = 1\n15> 0 0 = 0\n30> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 q = 1\n30> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20.5> 1 1 = 1\n30> 0 1 = 0\n40ns> 1 1 = 1\n50> 0 0 = 0;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n123456789012345678901> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n0000010> 1 0 = 0\n00000020> 1 1 = 1\n000000030> 0 1 = 0\n1234567> 1 1 = 1\n"
              "12345678> 0 0 = 0\n123456789> 1 0 = 1\n9> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 = 1\n30> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 0\n20> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20>;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0 %a\ncomment%\n20> 1 1 = 1\n30> 0 0 = 0;\n",
      lists + "PATTERN\n0> 0 1\n10> 1 0\n20> 1 1\n30> 1 1;\n",
      lists + "PATTERN\n0> = 1\n10> = 0\n20> = X\n30> = z;\n",
      lists + "PATTERN\n0>0 1 = 1\n10>1 0 = 0\n20>1 1 = 1\n30>0 0=0\n40>1 1 =1;\n",
      "STOP 100;\nGROUP CREATE g = a b;\nINPUTS g;\nOUTPUTS y;\nPATTERN\n0> 3 = 1\n10> 2 = 0\n20> 2 = 0\n"
      "30> 01 = 1\n40> X = 1\n50> 7 = 1;\n",
      "STOP 100;\nINPUTS a b;\nOUTPUTS y;\nMACHINE y;\nPATTERN\n0> 0 1 = idle\n10> 1 0 = run\n"
      "20> 1 1 = idle\n30> 0 0 = stop;\n",
      // Rows of one-character words, each after one space, are read where
      // they stand; rows of another layout among them are cut word by word:
      // two blanks, a tab, a word of two characters or right before a ">",
      // a line end of two bytes, no blank after the last word, a last row
      // within sixteen bytes of the end, a comment, a ">", a blank or a
      // longer word where a word of one character would be, and rows of
      // seven and eight words.
      lists + "PATTERN\n0> 0 1 = 1\n10> 1  0 = 0\n20> 1\t1 = 1\n30> 0 01 = 0\n40> 1 1 = 1\r\n50> 0 0 = 0\n"
              "60> 1 0 = 1>70> 0 1 = 0%c%\n80> 1 1 = 0\n90> 1 0 = X;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 % % = 1\n30> 1 1 = 1\n40> 0 1 = 0;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 % = % 30> 1 1 = 1\n40> 0 1 = 0;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1   = 1\n30> 1 1 = 1\n40> 0 1 = 0;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 0X=X1\n30> 1 1 = 1\n40> 0 1 = 0;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 > = 1\n30> 1 1 = 1\n40> 0 1 = 0;\n",
      "STOP 100;\nINPUTS a b c d e;\nOUTPUTS y;\nPATTERN\n0> 0 1 0 1 0 = 1\n10> 1 0 1 0 1 = 0\n"
      "20> 1 1 1 1 1 = 1\n30> 1 1 1 1 1 = 1\n40> 0 0 0 0 0 = 0\n50> 1 0 0 1 1 = X;\n",
      "STOP 100;\nINPUTS a b c d e f;\nOUTPUTS y;\nPATTERN\n0> 0 1 0 1 0 1 = 1\n10> 1 0 1 0 1 0 = 0\n"
      "20> 1 1 1 1 1 1 = 1\n30> 1 1 1 1 1 1 = 1\n40> 0 0 0 0 0 0 = 0\n50> 1 0 0 1 1 0 = X;\n",
      // A column whose word repeats the row before's adds nothing, except
      // after a page written, after a row that leaves its levels unsettled
      // (a state name of one character), and after a row of another layout
      // or one left to the row loop between two rows that are the same.
      paged_rows + ";\n",
      "STOP 100;\nINPUTS a b;\nOUTPUTS y;\nMACHINE y;\nPATTERN\n0> 0 1 = 1\n10> 1 1 = s\n20> 0 1 = s\n"
      "30> 1 1 = s\n40> 1 1 = 1\n50> 0 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 1 = 1\n20> 0  0 = 0\n30> 1 1 = 1\n40> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 1 = 1\n20.5> 0 0 = 0\n30> 1 1 = 1\n40> 1 1 = 1;\n",
      lists + "PATTERN\n0> 0 1 = 1\n10> 1 1 = 1\n20> 0 0 = 0 % c %\n30> 1 1 = 1\n40> 1 1 = 1;\n",
      // Rows of one-character words that repeat the row before but for a
      // column's word are read from that row's layout; what that reading
      // leaves to the others: a word that is no level (a name, a word of
      // two characters, a time right after it), a changed space, "=" or
      // blank after the last word, a group's new value (of one member
      // too), a time not later, of another form or after two blanks, and
      // a level of the other letter case (merged).
      repeated_rows + "40> 1 q = 1\n50> 0 1 = 1;\n",
      repeated_rows + "40> 1 1 = 10\n50> 0 1 = 1\n60> 1 1 = 1;\n",
      repeated_rows + "40> 1\t1 = 1\n50> 0 1 = 1\n60> 1 1 = 1;\n",
      repeated_rows + "40> 1 1 x 1\n50> 0 1 = 1;\n",
      repeated_rows + "40> 1 1 = 1%c%50> 0 1 = 1\n60> 1 1 = 1;\n",
      repeated_rows + "40> 1 1 = 150> 0 1 = 1\n60> 1 1 = 1;\n",
      repeated_rows + "40> 1 1 = 1\n40> 0 1 = 1\n50> 1 1 = 1;\n",
      repeated_rows + "40> 1 1 = 1\n45.5> 0 1 = 1\n50> 1 1 = 1\n60> 0 1 = 1;\n",
      repeated_rows + "40> 1 1 = 1\n  50> 0 1 = 1\n60> 1 1 = 1\n70> 0 1 = 1;\n",
      repeated_rows + "40> x 1 = 1\n50> X 1 = 1\n60> z 1 = Z\n70> Z 1 = z\n80> 0 1 = 1;\n",
      "STOP 100;\nGROUP CREATE g = a b;\nINPUTS g c;\nOUTPUTS y;\nPATTERN\n0> 3 0 = 1\n10> 3 1 = 1\n"
      "20> 3 0 = 1\n30> 2 0 = 1\n40> 2 1 = 1\n50> 1 1 = 0\n60> 1 0 = 0;\n",
      "STOP 100;\nGROUP CREATE g = a;\nINPUTS g b;\nOUTPUTS y;\nPATTERN\n0> 1 0 = 1\n10> 1 1 = 1\n20> 1 0 = 1\n"
      "30> 0 0 = 1\n40> 1 0 = 1\n50> 0 1 = 0;\n",
      // Row times read in bulk at the limits of the time parser in each
      // unit: the most digits, and the most steps of 48 bits, and one past.
      "UNIT s;\nINPUTS a b;\nOUTPUTS y;\nPATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n28147> 1 1 = 1\n28148> 0 0 = 0;\n",
      "UNIT s;\nINPUTS a b;\nOUTPUTS y;\nPATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n00001> 1 1 = 1\n000002> 0 0 = 0;\n",
      "UNIT ms;\nINPUTS a b;\nOUTPUTS y;\nPATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n28147497> 1 1 = 1\n"
      "28147498> 0 0 = 0;\n",
      "UNIT us;\nINPUTS a b;\nOUTPUTS y;\nPATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n00000000020> 1 1 = 1\n"
      "000000000030> 0 0 = 0;\n",
      "UNIT MHz;\nINPUTS a b;\nOUTPUTS y;\nPATTERN\n0> 0 1 = 1\n10> 1 0 = 0\n20> 1 1 = 1;\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const auto [direct, grammar] = read_both_ways(text);
    EXPECT_EQ(direct, grammar);
  }
}

// A new state name waits for an edit of the file, which takes a step of
// progress of its own within its row: wherever that row falls among the
// steps that ask the progress callback, the steps are taken in the same
// order read directly (in bulk) and through the grammar table.
TEST_F(VecConvert, ANewStateNameTakesItsStepInItsRowsPlace) {
  for (int before = 150; before < 200; ++before) {
    std::string text = "UNIT ns;\nSTOP 100000;\nINPUTS a b;\nOUTPUTS y;\nMACHINE y;\nPATTERN\n";
    for (int row = 0; row < 240; ++row) {
      const char* const name = row < before ? "idle" : row == before ? "run" : "halt";
      text += std::to_string(row * 10) + "> " + std::to_string(row % 2) + " 1 = " + name + "\n";
    }
    text += ";\n";
    SCOPED_TRACE(before);
    const auto [direct, grammar] = read_both_ways(text);
    ASSERT_EQ(direct, grammar);
  }
}

// A run stopped through the progress callback, wherever that falls among
// the rows read in bulk (the steps of a row's columns taken at once or one
// by one, before a page is written or after), stops with the same result,
// progress and channels read directly and through the grammar table.
TEST_F(VecConvert, ARunStoppedAmongItsRowsStopsAlikeEitherWay) {
  // Over a pattern written before, so that its pages are short.
  std::string text = "UNIT ns;\nSTOP 100;\nINTERVAL 10;\nINPUTS a b;\nOUTPUTS y;\nPATTERN 0 1 = 1;\nSTART 0;\nPATTERN\n";
  for (int row = 0; row < 3000; ++row)
    text += std::to_string(row * 10) + "> " + std::to_string(row % 2) + " 1 = " + std::to_string(row / 500 % 2) + "\n";
  text += ";\n";
  for (std::size_t stop_at = 2; stop_at < 160; stop_at += 3) {
    g_stop_at = stop_at;
    SCOPED_TRACE(stop_at);
    const auto [direct, grammar] = read_both_ways(text);
    g_stop_at = 0;
    ASSERT_EQ(direct, grammar);
    ASSERT_NE(direct.find("result 0"), std::string::npos);
  }
}

// Random timed patterns, mostly plain rows with a few bytes changed
// (blanks, comments, row times, values, ">" and ";"), for lists of
// channels, of a group and of a state machine: read directly (the plain
// rows in bulk) and through the grammar table, each gives the same.
// QLS_VEC_RANDOM_ROUNDS sets the number of files (200 by default).
TEST_F(VecConvert, RandomPatternsReadDirectlyAsTheGrammarReadsThem) {
  const char* const rounds_text = std::getenv("QLS_VEC_RANDOM_ROUNDS");
  const int rounds = rounds_text != nullptr ? std::atoi(rounds_text) : 200;
  const std::string lists[] = {"UNIT ns;\nSTOP 1000;\nINPUTS a b;\nOUTPUTS y;\n",
                               "UNIT us;\nGROUP CREATE g = a b;\nINPUTS g;\nOUTPUTS y;\n",
                               "STOP 500;\nINPUTS a b;\nOUTPUTS y;\nMACHINE y;\n"};
  const std::string values[] = {"0", "1", "X", "z", "3", "F", "01", "q", "idle", "run"};
  const std::string noise[] = {" ", "\n", "\t", "%", "% c %", ">", ";", "=", "5", ".", "x", "\r\n", "1>"};
  std::mt19937 random(148);
  for (int round = 0; round < rounds; ++round) {
    const std::string& list = lists[random() % 3];
    const bool group = list.find("GROUP") != std::string::npos;
    std::string text = list + "PATTERN\n";
    int time = 0;
    // Some files hold more words than the reader cuts at a time.
    const int rows = random() % 8 == 0 ? 150 : 1 + static_cast<int>(random() % 40);
    for (int row = 0; row < rows; ++row) {
      time += static_cast<int>(random() % 4) * 5 - (random() % 16 == 0 ? 12 : 0);
      text += std::to_string(time) + "> " + values[random() % 4];
      if (!group) text += " " + values[random() % 4];
      text += " = " + values[random() % 10] + "\n";
    }
    text += ";\n";
    for (int k = static_cast<int>(random() % 4); k > 0; --k) {
      const std::size_t at = random() % text.size();
      if (random() % 2 == 0)
        text.erase(at, 1 + random() % 3);
      else
        text.insert(at, noise[random() % std::size(noise)]);
    }
    SCOPED_TRACE(text);
    const auto [direct, grammar] = read_both_ways(text);
    ASSERT_EQ(direct, grammar);
  }
}

TEST_F(VecConvert, ProgressAndItsStop) {
  g_progress.clear();
  ASSERT_EQ(convert("STOP 10;\nINPUTS a;\nPATTERN 1;\n"), 1);
  ASSERT_GE(g_progress.size(), 3u);
  EXPECT_EQ(g_progress.front(), 0);
  EXPECT_EQ(g_progress.back(), 100);
  for (std::size_t i = 1; i + 1 < g_progress.size(); ++i) EXPECT_LE(g_progress[i], 99);
  // Only exactly 1 at the start lets the run go ahead.
  qls_test::write_file(dir.file("t.vec"), "STOP 10;\n");
  EXPECT_EQ(vec_convert_vector_file(scf, "t.scf", dir.file("t.vec").c_str(), capture, locate,
                                    [](int) { return 2; }, 0),
            0);
  EXPECT_EQ(vec_convert_vector_file(scf, "t.scf", dir.file("missing.vec").c_str(), capture, locate, go_on, 0), 0);
  EXPECT_TRUE(any_contains(texts(kFatal), "missing.vec"));
}

}  // namespace
