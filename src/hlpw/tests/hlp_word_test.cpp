// Word help: the topic the rules give for a position in a line, per kind of
// text file; the macrofunction and parameter-description lookups.
#include <gtest/gtest.h>

#include <string>

#include "genlib/ge_filetype.h"
#include "hlpw/hlp.h"

namespace {

// The position is a zero-based offset into the line: in "IF a <= b THEN" offset 5 is the "<" and 6
// the "=". Both must find the same operator.
struct Case {
  int type;
  const char* line;
  int position;
  const char* topic;
};

TEST(HlpWord, TopicsByFileTypeLineAndPosition) {
  // A few cases traced: in "run 10ns" offset 6 is the "n", and the number's unit gives the s
  // suffix topic. In "a @ b" offset 2 is an unknown mark, while the blank at offset 2 of "a   b"
  // gives the general topic.
  const Case cases[] = {
      // Text design files: operators by their longest covering token.
      {GE_FT_TDF, "IF a <= b THEN", 5, "tdf_<="},
      {GE_FT_TDF, "IF a <= b THEN", 6, "tdf_<="},
      {GE_FT_TDF, "a==b", 1, "tdf_=="},
      {GE_FT_TDF, "a==b", 2, "tdf_=="},
      {GE_FT_TDF, "x = y;", 5, "tdf_SEMICOLON"},
      {GE_FT_TDF, "x = y;", 2, "tdf_="},
      {GE_FT_TDF, "SUBDESIGN top", 3, "tdf_subdesign"},
      {GE_FT_TDF, "r : DFF;", 5, "ge_prim_dff"},
      {GE_FT_TDF, "c : 74161;", 6, "74161"},
      {GE_FT_TDF, "c : lpm_add_sub;", 8, "LPM_ADD_SUB"},  // spelled as the table has it
      {GE_FT_INC, "c : other;", 6, "ohdl_unknownkey"},
      {GE_FT_TDF, "a @ b", 2, "ohdl_unknownpunc"},
      {GE_FT_TDF, "a   b", 2, "tdf_context"},
      {GE_FT_TDF, "ab", 5, "tdf_context"},  // beyond the line: position 0 of an empty line
      // Simulator command files.
      {GE_FT_CMD, "break 10;", 2, "te_cmd_bre_prefix"},
      {GE_FT_CMD, "run 10ns", 6, "te_cmd_s_suffix"},
      {GE_FT_CMD, "force a 1X0Z", 10, "te_cmd_logiclevel"},
      {GE_FT_CMD, "log", 1, "te_cmd_log"},
      {GE_FT_CMD, "    ", 1, "te_file_cmdgeneral"},
      // Vector files, assignment files, reports, VHDL.
      {GE_FT_VEC, "RADIX HEX", 2, "te_vec_radix"},
      {GE_FT_VEC, "INTERVAL 10mhz", 12, "te_vec_mhz_suffix"},
      {GE_FT_ACF, "LOGIC_OPTIONS", 4, "LOGIC_OPTIONS"},
      {GE_FT_ACF, "   ", 0, "ke_tool_acf"},
      {GE_FT_RPT, "** SPANLINE **", 5, "rpt_spanline"},
      {GE_FT_RPT, "pin/lc/chip", 3, "rpt_pin/lc/chip"},
      {GE_FT_VHD, "u1: lpm-add", 6, "ke_basic_vhd"},
      {GE_FT_VHD, "a : in bit", 4, "ge_prim_in"},
      {GE_FT_MIF, "WIDTH=8;", 1, "si_tool_mif"},
      // Untitled windows and types without rules.
      {0, "anything", 1, "te_context"},
      {GE_FT_SNF, "anything", 1, "te_context"},
  };
  // The message names type, line and position, since all cases share this one check.
  for (const Case& c : cases)
    EXPECT_EQ(hlp_help_topic_for_text_file(c.type, c.line, c.position), c.topic) << c.type << " " << c.line << " @" << c.position;
}

TEST(HlpWord, TheTerminatorBelongsToTheWordThatEndsThere) {
  // Preset to -1, a value no found word can have, so the checks show that both outputs were
  // written.
  int start = -1, length = -1;
  // Offset 5 is the terminator just behind "cd", and the word found starts at 3 with length 2. In
  // "ab " offset 2 is a blank and not the end, so no word is found there.
  ASSERT_EQ(hlp_extract_word(&start, &length, "ab cd", 5, "abcd"), 1);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(hlp_extract_word(&start, &length, "ab ", 2, "ab"), 0);
  EXPECT_EQ(hlp_extract_word(&start, &length, "", 0, "ab"), 0);
}

TEST(HlpWord, MatchingIgnoresCase) {
  EXPECT_EQ(hlp_is_prefix_of_buffer("BRE", "break", 5), 1);
  // The keyword comes first and the buffer second. A buffer of three characters cannot begin with
  // the five of "break", so the order of the arguments matters.
  EXPECT_EQ(hlp_is_prefix_of_buffer("break", "bre", 3), 0);
  EXPECT_EQ(hlp_is_suffix_of_buffer("NS", "10ns", 4), 1);
  EXPECT_EQ(hlp_is_equal_to_buffer("log", "LOG", 3), 1);
  // Equality needs the same length: the fourth character of "LOGS" is enough to fail.
  EXPECT_EQ(hlp_is_equal_to_buffer("log", "LOGS", 4), 0);
  EXPECT_EQ(hlp_logic_in_buffer("1x0z", 0), 1);
  // One character that is no logic level, here the g, spoils the whole word.
  EXPECT_EQ(hlp_logic_in_buffer("1g0", 0), 0);
}

TEST(HlpWord, MacrofunctionsAndParameterDescriptions) {
  // This lookup ignores case, but the parameter lookup below does not: "lpm_add_sub" gives null
  // there and "LPM_ADD_SUB" an entry. Callers must pass the table's spelling.
  EXPECT_EQ(hlp_is_macrofunction("lpm_add_sub"), 1);
  EXPECT_EQ(hlp_is_macrofunction("IMPL_EAB"), 1);
  EXPECT_EQ(hlp_is_macrofunction("LPM_NOTHING"), 0);
  EXPECT_EQ(hlp_get_lpm_param_description("lpm_add_sub"), nullptr);
  const hlp_lpm_function* f = hlp_get_lpm_param_description("LPM_ADD_SUB");
  ASSERT_NE(f, nullptr);
  // An ASSERT, because params[1] is read next.
  ASSERT_EQ(f->count, 5);
  EXPECT_STREQ(f->params[1].name, "LPM_REPRESENTATION");
  EXPECT_STREQ(f->params[1].values[0], "\"UNSIGNED\"");
  EXPECT_STREQ(f->params[1].values[1], "\"SIGNED\"");
  // The list of values ends with a null pointer, so a reader walks it up to there.
  EXPECT_EQ(f->params[1].values[2], nullptr);
  const hlp_lpm_function* shift = hlp_get_lpm_param_description("LPM_CLSHIFT");
  ASSERT_NE(shift, nullptr);
  EXPECT_STREQ(shift->params[2].values[0], "CEIL(LOG2(LPM_WIDTH))") << "a formula is kept as it stands";
  EXPECT_NE(hlp_get_lpm_param_description("ROM"), nullptr);
}

// Any line and position: a topic or a beep, never a read outside the line.
TEST(HlpWord, AnyLineAndPositionIsSafe) {
  const char* lines[] = {"", ";", "\"", "\\", "==>", "a", "pin/", "<=>=", "LOG2(x)"};
  // Six types, nine lines and eight positions from -1 to 6 make 432 calls. The results are
  // ignored; what counts is that each call returns, also before the start and behind the end of a
  // line.
  for (int type : {GE_FT_TDF, GE_FT_CMD, GE_FT_VEC, GE_FT_RPT, GE_FT_ACF, GE_FT_VHD})
    for (const char* line : lines)
      for (int p = -1; p <= 6; ++p) (void)hlp_help_topic_for_text_file(type, line, p);
}

}  // namespace
