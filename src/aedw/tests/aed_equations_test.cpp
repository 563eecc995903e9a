// The equations read back from a report's text: the scanner's tokens, the
// formatting of a stored equation, the chips a read keeps, the recovery
// from a damaged node block, the growth of a table, tables per display,
// and the node records that learn their equation's index.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "aedw/aed_eqn.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/tests/support/aed_fixture.h"

namespace {

// One node block as the fitter writes it.
std::string block(const std::string& node, const std::string& type, const std::string& lines,
                  const std::string& location = "") {
  std::string s = "\n-- Node name is '" + node + "' \n";
  if (location.empty())
    s += "-- Equation name is '_" + node + "', type is " + type + " \n";
  else
    s += "-- Equation name is '_" + node + "', location is " + location + ", type is " + type + ".\n";
  return s + lines + "\n";
}

std::string chip_header(const std::string& chip) {
  return "\n\f\nDevice-Specific Information:                 /p/top.rpt\n" + chip + "\n\n";
}

class Equations : public ::testing::Test {
 protected:
  void SetUp() override {
    aed_display_init();
    dsp = aed_create_display_instance();
    aed_display* d = aed_get_display(dsp);
    d->name_table_id = aed_name_table_create(16, nullptr);
    aed_name_table_hash_table_create(d->name_table_id);
    aed_set_current_chip_name(dsp, "top");
  }
  void TearDown() override {
    aed_eqn_delete_tables();
    aed_name_table_destroy(&aed_get_display(dsp)->name_table_id);
    aed_delete_display_instance(dsp);
  }
  aed_name* add(const char* text, std::int32_t type) {
    return aed_name_table_name_create_add(aed_get_display(dsp)->name_table_id, text, type);
  }
  std::int16_t read(const std::string& text) {
    return static_cast<std::int16_t>(aed_eqn_read_equations_from_text(dsp, text));
  }
  // The S 89 7 boxes shown since the last call.
  int unreadable() {
    int n = 0;
    for (const std::string& b : env.boxes()) n += b.find("is not understood") != std::string::npos ? 1 : 0;
    return n;
  }
  aed_test::Environment env;
  int dsp = 0;
};

TEST(EquationScanner, TokensOfTheReportForms) {
  const std::string h = "257 268:top ";
  struct Case {
    const char* what;
    std::string text, tokens;
  } cases[] = {
      {"a chip header and its name after empty lines", "Device-Specific Information: x\n\n\ntop  rest\n",
       "257 268:top 0"},
      {"a node block with location and a type in capitals",
       "Device-Specific Information: x\ntop\n-- Node name is 'q' = 'r' LC3\n"
       "-- Equation name is 'q', location is LC3_A, type is OUTPUT.\n  q = a & b;\n\n",
       h + "258 271:q 259 270:q 260 263 261 269:  q = a & b; 0"},
      {"a percent node line, a doubled quote and a type word followed by percent",
       "Device-Specific Information: x\ntop\n% Node name is ''n'' %\n% Equation name is ''e'', type is Buried %\n"
       "x = y;\n\n",
       h + "258 271:n 259 270:e 260 266 261 269:x = y; 0"},
      {"comments of both kinds inside the equation lines do not end the block",
       "Device-Specific Information: x\ntop\n-- Node name is 'n'\n-- Equation name is 'n', type is input \n"
       "a -- note\n% a\ncomment % b\n\nafter\n",
       h + "258 271:n 259 270:n 260 264 261 269:a  269:b 0"},
      {"a lone dash ends the block, a minus inside a line does not",
       "Device-Specific Information: x\ntop\n-- Node name is 'n'\n-- Equation name is 'n', type is memory \n"
       "a - b -\nc;\n\n",
       h + "258 271:n 259 270:n 260 267 261 269:a  269:- b  0"},
      {"a type word the reader does not know abandons the block",
       "Device-Specific Information: x\ntop\n-- Node name is 'n'\n-- Equation name is 'n', type is latch \nx;\n\n",
       h + "258 271:n 259 270:n 260 0"},
      {"a node line not at a line start is no node line", "Device-Specific Information: x\ntop\nsee -- Node name is 'n'\n",
       h + "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(aed_eqn_scan_for_test(c.text), c.tokens) << c.what;
}

// Runs end at the first character of their set, searched several bytes at
// a time: runs of every length up to 40, of bytes from the whole range
// (blanks, quotes, a zero byte, bytes above 127), ended by each character
// of the set, by the text's end, or near it.
TEST(EquationScanner, RunsEndAtTheirFirstStopWhateverTheirLength) {
  const std::string head = "Device-Specific Information: x\ntop\n-- Node name is 'n'\n-- Equation name is 'n', type is input \n";
  const std::string head_tokens = "257 268:top 258 271:n 259 270:n 260 264 261 ";
  const std::string bytes = std::string("a '\t\xe9\xff\x80q;\x01", 10) + std::string(1, '\0') + "zZ(#";
  for (std::size_t len = 1; len <= 40; ++len) {
    std::string run;
    for (std::size_t k = 0; k < len; ++k) run += bytes[(k * 7 + len) % bytes.size()];
    if (run.find_first_not_of(" \t") == std::string::npos) run[0] = 'r';  // a blank line is no run
    const std::string t = "269:" + run + " ";
    const struct {
      const char* what;
      std::string tail, tokens;
    } cases[] = {
        {"a line end", "\nz;\n\n", t + "269:z; 0"},
        {"a percent", "%z;\n\n", t + "0"},
        {"a minus", "-z;\n\n", t + "269:-z; 0"},
        {"the text's end", "", t + "0"},
        {"a line end last", "\n", t + "0"},
    };
    for (const auto& c : cases)
      EXPECT_EQ(aed_eqn_scan_for_test(head + run + c.tail), head_tokens + c.tokens) << c.what << ", length " << len;
  }
  // Node names end at a blank, a tab, a quote or the line's end.
  for (std::size_t len = 1; len <= 20; ++len) {
    std::string name;
    for (std::size_t k = 0; k < len; ++k) name += "n\xe7_%-3."[k % 7];
    for (const char* stop : {" ", "\t", "'", ""}) {
      const std::string text = "Device-Specific Information: x\ntop\n-- Node name is '" + name + stop +
                               "\n-- Equation name is 'e', type is input \nx;\n\n";
      EXPECT_EQ(aed_eqn_scan_for_test(text), "257 268:top 258 271:" + name + " 259 270:e 260 264 261 269:x; 0")
          << "length " << len << ", stop " << int(stop[0]);
    }
  }
}

TEST(EquationFormat, RunsOfBlanksBecomeOneAndEveryStatementEndsALine) {
  const std::pair<std::string, std::string> cases[] = {
      {"  q  =\t\ta & b;", " q = a & b;\n"},
      {"a = b;c = d;", "a = b;\nc = d;\n"},
      {"a \n b", "a b"},  // a run across a dropped line end stays one blank
      {"x\ny", "xy"},
      {"", ""},
      {";;;", ";\n;\n;\n"},  // the most a text can grow
      {" \t \n\t;", " ;\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(aed_eqn_format(in), out) << in;
}

TEST_F(Equations, OnlyTheDisplaysChipIsStoredAndItsNodesLearnTheirIndex) {
  aed_name* q = add("q", AEDE_OUTPUT_NAME);
  aed_name* r = add("r", AEDE_BURIED_NAME);
  const std::string report = chip_header("other") + block("q", "output", "  q = 1;") + chip_header("TOP") +
                             block("q", "output", "  q = a\n    # b;", "LC1_A") + block("r", "buried", "r = q;") +
                             chip_header("other") + block("s", "output", "s = 0;");
  // The chip list's entry is compared up to " (" and without regard to case.
  aed_set_current_chip_name(dsp, "Top (RG1032J44)");
  const std::int16_t id = read(report);
  ASSERT_NE(id, AEDC_NULL_EQDB_ID);
  EXPECT_EQ(aed_eqn_table_count(id), 2u);
  EXPECT_STREQ(aed_eqn_get_equation_name(id, 1), "_q");
  EXPECT_STREQ(aed_eqn_get_equation(id, 1), " q = a # b;\n");
  EXPECT_EQ(aed_name_get_eqn_index(q), 1u);
  EXPECT_EQ(aed_name_get_eqn_index(r), 2u);
  EXPECT_EQ(aed_eqn_get_equation(id, 0), nullptr);
  EXPECT_EQ(aed_eqn_get_equation(id, 3), nullptr);
  // A chip the report does not hold: no table.
  aed_set_current_chip_name(dsp, "third");
  EXPECT_EQ(read(report), AEDC_NULL_EQDB_ID);
  // Blocks without equation text store nothing.
  aed_set_current_chip_name(dsp, "top");
  EXPECT_EQ(read(chip_header("top") + block("q", "output", "-- only a comment") + block("r", "buried", "")),
            AEDC_NULL_EQDB_ID);
  // Nor do equation lines that are unreadable as text (they begin with a NUL byte).
  EXPECT_EQ(read(chip_header("top") + block("q", "output", std::string("\0\0 q = 1;", 9))), AEDC_NULL_EQDB_ID);
  EXPECT_EQ(unreadable(), 0);
}

TEST_F(Equations, ADamagedBlockIsReportedTwiceAndSkipped) {
  add("a", AEDE_OUTPUT_NAME);
  add("c", AEDE_OUTPUT_NAME);
  std::string damaged = "\n-- Node name is 'b' \n-- Equation name is '_b', type is latch \nb = 1;\n\n";
  const std::int16_t id =
      read(chip_header("top") + block("a", "output", "a = 1;") + damaged + block("c", "output", "c = 0;"));
  ASSERT_NE(id, AEDC_NULL_EQDB_ID);
  EXPECT_EQ(aed_eqn_table_count(id), 2u);
  EXPECT_STREQ(aed_eqn_get_equation_name(id, 2), "_c");
  EXPECT_EQ(unreadable(), 2);
  // A chip header whose next line begins with a blank stops the parse; what was stored stays.
  const std::int16_t kept = read(chip_header("top") + block("a", "output", "a = 1;") +
                                 "\nDevice-Specific Information: x\n  top\n" + block("c", "output", "c = 0;"));
  ASSERT_NE(kept, AEDC_NULL_EQDB_ID);
  EXPECT_EQ(aed_eqn_table_count(kept), 1u);
  EXPECT_EQ(unreadable(), 1);
  // A node block before the first chip header stops the parse at once.
  EXPECT_EQ(read(block("a", "output", "a = 1;") + chip_header("top") + block("c", "output", "c = 0;")),
            AEDC_NULL_EQDB_ID);
  EXPECT_EQ(unreadable(), 1);
}

TEST_F(Equations, ATextOverTheLimitStopsTheParseWithAMessage) {
  const std::string huge(AEDC_MAX_TOKEN_LENGTH + 1, 'x');
  const std::int16_t id = read(chip_header("top") + block("a", "output", "a = 1;") + block("b", "output", huge) +
                               block("c", "output", "c = 1;"));
  ASSERT_NE(id, AEDC_NULL_EQDB_ID);
  EXPECT_EQ(aed_eqn_table_count(id), 1u);
  bool told = false;
  for (const std::string& b : env.boxes()) told = told || b.find("longer than 1024") != std::string::npos;
  EXPECT_TRUE(told);
  // Exactly at the limit the text is taken.
  const std::int16_t at = read(chip_header("top") + block("a", "output", std::string(AEDC_MAX_TOKEN_LENGTH, 'y')));
  EXPECT_EQ(aed_eqn_table_count(at), 1u);
}

// An equation of several pieces (its lines between comments) is stored
// joined; each block's pieces are its own, also after a damaged block and
// when a later block's first piece is as long as the text joined before.
TEST_F(Equations, EquationsOfSeveralPiecesAreJoinedBlockByBlock) {
  const char* names[] = {"a", "c", "d", "e"};
  for (const char* n : names) add(n, AEDE_OUTPUT_NAME);
  const std::string damaged = "\n-- Node name is 'b' \n-- Equation name is '_b', type is latch \nb = 1 -- x\n # 2;\n\n";
  const std::string report = chip_header("top") + block("a", "output", "q = a -- one\n# b;") + damaged +
                             block("c", "output", "r = c # d -- note\n  # e % x % # f;") +
                             block("d", "output", "s = 1;") +
                             block("e", "output", "t = a -- 1\n # b -- 2\n # c -- 3\n # d;");
  const std::int16_t id = read(report);
  ASSERT_NE(id, AEDC_NULL_EQDB_ID);
  const char* expected[][2] = {
      {"_a", "q = a # b;\n"}, {"_c", "r = c # d # e # f;\n"}, {"_d", "s = 1;\n"}, {"_e", "t = a # b # c # d;\n"}};
  ASSERT_EQ(aed_eqn_table_count(id), 4u);
  for (std::uint32_t k = 0; k < 4; ++k) {
    EXPECT_STREQ(aed_eqn_get_equation_name(id, k + 1), expected[k][0]);
    EXPECT_STREQ(aed_eqn_get_equation(id, k + 1), expected[k][1]);
  }
  EXPECT_EQ(unreadable(), 2);
}

// A report read from its file gives what the same text gives; a missing
// or empty file gives no table.
TEST_F(Equations, AReportFileReadsAsItsText) {
  qls_test::TempDir dir;
  std::string report = chip_header("top");
  for (int i = 1; i <= 700; ++i)
    report += block("n" + std::to_string(i), "buried", "e" + std::to_string(i) + " -- c\n  # f;", "LC1_A");
  const std::string path = dir.file("top.rpt"), empty = dir.file("empty.rpt");
  std::ofstream(path, std::ios::binary) << report;
  std::ofstream(empty, std::ios::binary).flush();
  const std::int16_t from_text = read(report);
  const std::int16_t from_file = static_cast<std::int16_t>(aed_eqn_read_equations_from_file(dsp, path));
  ASSERT_NE(from_file, AEDC_NULL_EQDB_ID);
  ASSERT_EQ(aed_eqn_table_count(from_file), 700u);
  ASSERT_EQ(aed_eqn_table_count(from_text), 700u);
  for (std::uint32_t k = 1; k <= 700; ++k) {
    EXPECT_STREQ(aed_eqn_get_equation(from_file, k), aed_eqn_get_equation(from_text, k));
    EXPECT_STREQ(aed_eqn_get_equation_name(from_file, k), aed_eqn_get_equation_name(from_text, k));
  }
  EXPECT_STREQ(aed_eqn_get_equation(from_file, 700), "e700 # f;\n");
  EXPECT_EQ(aed_eqn_read_equations_from_file(dsp, dir.file("missing.rpt")), AEDC_NULL_EQDB_ID);
  EXPECT_EQ(aed_eqn_read_equations_from_file(dsp, empty), AEDC_NULL_EQDB_ID);
}

TEST_F(Equations, TheTableGrowsInStepsOf500) {
  std::string report = chip_header("top");
  for (int i = 1; i <= 600; ++i) report += block("n" + std::to_string(i), "buried", "e" + std::to_string(i) + ";");
  const std::int16_t id = read(report);
  EXPECT_EQ(aed_eqn_table_count(id), 600u);
  EXPECT_EQ(aed_eqn_table_capacity(id), 1000u);
  EXPECT_STREQ(aed_eqn_get_equation(id, 500), "e500;\n");
  EXPECT_STREQ(aed_eqn_get_equation(id, 600), "e600;\n");
}

TEST_F(Equations, TablesBelongToTheirDisplayAndGoneIdsFindNothing) {
  const std::string report = chip_header("top") + block("a", "output", "a = 1;");
  const std::int16_t first = read(report);
  const std::int16_t second = read(report);
  EXPECT_EQ(second, first + 1);
  aed_eqn_delete_table(first);
  EXPECT_EQ(aed_eqn_get_equation(first, 1), nullptr);
  EXPECT_STREQ(aed_eqn_get_equation(second, 1), "a = 1;\n");
  aed_eqn_delete_tables();
  EXPECT_EQ(aed_eqn_get_equation_name(second, 1), nullptr);
  EXPECT_GT(read(report), second);  // ids are not reused
}

}  // namespace
