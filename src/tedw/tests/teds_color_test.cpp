// Syntax colouring below the windows: schemes read from token-file texts,
// the tokenizer, the colour states stored with the lines, colour rows, and
// the loading of library names, predefined functions and the ini setting.
#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "tedw/ted_internal.h"
#include "tedw/teds.h"
#include "tedw/tests/ted_fixture.h"

namespace {

const std::string kTokenError =
    "The syntax-colouring file 'tedsdflt.tok' has an error: text is shown without colours";

// The state at the end of `text` begun in `start`, by the state step over
// every token of the line (a single-line comment ends with its line).
int color_walk_end_state(const std::string& text, const ted_color_scheme* s, int start) {
  int state = start, length = 0;
  for (const ted_token* t = ted_s_tkgn_get_next_token(text.c_str(), s, &length);
       t->token_class != TEDE_END_CLASS; t = ted_s_tkgn_get_next_token(nullptr, s, &length)) {
    state = ted_s_tkpr_next_state(state, *t, s);
    if (state == TEDE_NO_START_STATE) state = 0;
  }
  return state == TEDE_SINGLE_LINE_COMMENT_STATE ? 0 : state;
}

class Color : public ted_test::Fixture {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    ted_s_schm_free_color_scheme_memory();
    reset();
    ted_test::Fixture::TearDown();
  }
  static void reset() {
    std::int32_t zero = 0;
    ted_s_schm_set_n_get_initialization_error(1, &zero);
    ted_s_schm_set_n_get_init_state(1, &zero);
  }
  // Schemes from a token-file text; the parser's result.
  int read(const std::string& text) {
    ted_s_schm_free_color_scheme_memory();
    return ted_s_yacc_parse_text(text.data(), text.size());
  }
  static int init_error() {
    std::int32_t v = 0;
    ted_s_schm_set_n_get_initialization_error(0, &v);
    return v;
  }
  // A document of the lines (each followed by a line feed) named `name`.
  ted_doc_id doc_of(const std::string& text, const std::string& name = "in.tdf") {
    const ted_doc_id doc = load(text, name);
    ted_b_set_filename_and_color_scheme(doc, path(name).c_str());
    return doc;
  }
  // The tokens of a line as "text/class" words.
  static std::string tokens(const std::string& line, const ted_color_scheme* scheme) {
    std::string out;
    int length = 0;
    for (const ted_token* t = ted_s_tkgn_get_next_token(line.c_str(), scheme, &length);
         t->token_class != TEDE_END_CLASS; t = ted_s_tkgn_get_next_token(nullptr, scheme, &length))
      out += (out.empty() ? "" : " ") + std::string(t->text) + "/" + std::to_string(t->token_class);
    return out;
  }
  // The colour row of line 1 as numbers up to and with the end mark.
  static std::vector<int> row_of(ted_doc_id doc, int syntax = 1) {
    std::vector<unsigned char> row(2049, 0);
    ted_s_tkpr_fill_rows(doc, syntax, 4, 1, 1, row.data(), 2049);
    std::vector<int> out;
    for (unsigned char c : row) {
      out.push_back(c);
      if (c == 255) break;
    }
    return out;
  }
};

const std::string kPercent = "[CASE_SENSITIVE_FILE] tdf [MULTI_LINE_COMMENTS] % %\n";
const std::string kSlashStar =
    "[CASE_SENSITIVE_FILE] tdf [MULTI_LINE_COMMENTS] /* */ [MULTI_LINE_STRINGS] \" \" ' '\n";

TEST_F(Color, Tokenizer) {
  // The comment pair's blanks take the comment's colour; outside it they are
  // white space.
  read(kPercent);
  ted_doc_id doc = doc_of("x % y % z\n");
  ASSERT_NE(ted_b_get_color_scheme(doc), nullptr);
  ted_s_tkpr_set_color_states(doc, 1);
  EXPECT_EQ(row_of(doc), (std::vector<int>{18, 19, 1, 1, 1, 1, 1, 19, 18, 255}));
  EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, 0), 0);
  // Without syntax colouring every column is text.
  EXPECT_EQ(row_of(doc, 0), (std::vector<int>{18, 18, 18, 18, 18, 18, 18, 18, 18, 255}));

  // A comment opener alone: a string stays a string, a comment opener
  // inside a comment opens nothing.
  read(kSlashStar);
  doc = doc_of("/*\n");
  ted_s_tkpr_set_color_states(doc, 1);
  EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, 0), 3);
  EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, 1), 1);
  EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, 2), 2);
  EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, 3), 3);

  struct tcase {
    const char* what;
    std::string file;
    const char* line;
    const char* want;
  };
  const std::string symbols = "[CASE_SENSITIVE_FILE] tdf [SYMBOLS] < <= =\n";
  const std::string no_equals = "[CASE_SENSITIVE_FILE] tdf [SYMBOLS] < <=\n";
  const std::string keywords_cs = "[CASE_SENSITIVE_FILE] tdf [RESERVED_KEYWORDS] BEGIN [SYMBOLS] (\n";
  const std::string keywords_ci = "[CASE_INSENSITIVE_FILE] tdf [RESERVED_KEYWORDS] BEGIN [SYMBOLS] (\n";
  const tcase cases[] = {
      {"<= is one symbol", symbols, "<=", "<=/9"},
      {"<== is <= and =", symbols, "<==", "<=/9 =/9"},
      {"an unlisted = is illegal", no_equals, "<==", "<=/9 =/4"},
      {"BEGIN( is a keyword and a parenthesis", keywords_cs, "BEGIN(", "BEGIN/5 (/9"},
      {"BEGINS is text", keywords_cs, "BEGINS", "BEGINS/18"},
      {"begin in a case-sensitive scheme is text", keywords_cs, "begin", "begin/18"},
      {"begin in a case-insensitive scheme is a keyword", keywords_ci, "begin x", "begin/5  /19 x/18"},
      {"a run of blanks and tabs is one token", keywords_ci, "a \t b", "a/18  \t /19 b/18"},
      {"a byte of 128 or more and byte 167 are illegal", keywords_ci, "\xA7\xE9", "\xA7/4 \xE9/4"},
      {"a form feed is white space", keywords_ci, "a\fb", "a/18 \f/19 b/18"},
  };
  for (const tcase& c : cases) {
    read(c.file);
    EXPECT_EQ(tokens(c.line, ted_color_scheme_list), c.want) << c.what;
  }

  // A file's scheme by its extension, in any case; none for an unknown one;
  // the default section's for a name without one.
  read("[CASE_INSENSITIVE_FILE] tdf [SYMBOLS] ; [DEFAULT_FILE] CASE_SENSITIVE [SYMBOLS] ,\n");
  ted_color_scheme* tdf = ted_s_schm_get_color_scheme_for_extension("tdf");
  ASSERT_NE(tdf, nullptr);
  EXPECT_EQ(ted_s_schm_get_color_scheme("/p/TOP.TdF"), tdf);
  EXPECT_EQ(ted_s_schm_get_color_scheme("/p/top.vhd"), nullptr);
  EXPECT_EQ(ted_s_schm_get_color_scheme("/p/makefile"), ted_s_schm_get_default_color_scheme());
  EXPECT_NE(ted_s_schm_get_default_color_scheme(), nullptr);
  EXPECT_EQ(ted_s_schm_get_tedt_color_for_class(TEDE_KEYWORD_CLASS), 5);
  EXPECT_EQ(boxes(), std::vector<std::string>{});
}

// The end states stored for a line are those of the state step over all of
// its tokens, wherever its delimiters stand.
TEST_F(Color, EndStatesFollowEveryDelimiter) {
  read(
      "[CASE_INSENSITIVE_FILE] tdf [RESERVED_KEYWORDS] comment [SYMBOLS] - = [SINGLE_LINE_COMMENTS] -- "
      "[MULTI_LINE_COMMENTS] % % [MULTI_LINE_STRINGS] \" \" COMMENT REM");
  const ted_color_scheme* s = ted_color_scheme_list;
  std::vector<std::string> lines = {"a%b%c", "a % b",         "x = 1; -- c %", "\"%\" %", "a-b--c", "---%",
                                    "text",  "Comment x rem", "  \t %",        "%\"",     "a%",     "ab\"cd\"ef%gh"};
  // And lines drawn from the delimiters' bytes, the words' letters in both
  // cases, and white space.
  std::uint32_t seed = 12345;
  const std::string bytes = "%-\"= \tab cCoOmMeEnNtTrR";
  for (int k = 0; k < 400; ++k) {
    std::string line;
    seed = seed * 1103515245u + 12345u;
    const int length = 1 + static_cast<int>((seed >> 16) % 24);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      line += bytes[(seed >> 16) % bytes.size()];
    }
    lines.push_back(line);
  }
  for (const std::string& text : lines) {
    const char* line = text.c_str();
    const ted_doc_id doc = doc_of(std::string(line) + "\n");
    ted_s_tkpr_set_color_states(doc, 1);
    for (int start = 0; start < 4; ++start)
      EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, start), color_walk_end_state(text, s, start))
          << line << " from " << start;
  }
}

// Lines of words, white space and delimiters in long runs: the states
// step past the stretches between delimiters, and stop where no delimiter
// is left, as the walk over every token does.
TEST_F(Color, EndStatesPastLongStretchesBetweenDelimiters) {
  read(
      "[CASE_INSENSITIVE_FILE] tdf [RESERVED_KEYWORDS] comment [SYMBOLS] - = [SINGLE_LINE_COMMENTS] -- "
      "[MULTI_LINE_COMMENTS] % % [MULTI_LINE_STRINGS] \" \" COMMENT REM");
  const ted_color_scheme* s = ted_color_scheme_list;
  const char* pieces[] = {"count", "[7..0]", " ", "\t", "  ", "=", "-", "--", "%", "\"", "rem", "Remark",
                          "xrem", "comment", "COMMENTS", "comm", "a-b", "q;", "next", "IF", "%%", "\"\""};
  std::vector<std::string> lines = {"\tcount[7..0] = count[7..0] + 1; -- next", "% a comment of the design %",
                                    "IF a THEN q = b; ELSE q = c; END IF;", "a = \"x -- y\" -- \"z\"",
                                    "rem text rem% more %", "x -- % y", "% x -- y % \" z", "    --"};
  std::uint32_t seed = 2024;
  for (int k = 0; k < 600; ++k) {
    std::string line;
    seed = seed * 1103515245u + 12345u;
    const int count = 1 + static_cast<int>((seed >> 16) % 16);
    for (int i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      line += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
    }
    lines.push_back(line);
  }
  for (const std::string& text : lines) {
    const ted_doc_id doc = doc_of(text + "\n");
    ted_s_tkpr_set_color_states(doc, 1);
    for (int start = 0; start < 4; ++start) {
      EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, start), color_walk_end_state(text, s, start))
          << text << " from " << start;
    }
  }
}

// Lines long enough to be searched 16 bytes a step, in records of several
// sizes, with delimiters at every offset from a step's edge; by schemes
// whose delimiters begin with few bytes and with more than a step looks
// for at once.  Each line's end states are those of the walk over every
// token.
TEST_F(Color, EndStatesOfLongLinesAtEveryOffset) {
  const struct {
    const char* what;
    const char* scheme;
    std::vector<std::string> delimiters;
  } schemes[] = {
      {"three bytes",
       "[CASE_INSENSITIVE_FILE] tdf [SYMBOLS] - = [SINGLE_LINE_COMMENTS] -- [MULTI_LINE_COMMENTS] % % "
       "[MULTI_LINE_STRINGS] \" \"",
       {"--", "%", "\""}},
      {"eleven bytes",
       "[CASE_INSENSITIVE_FILE] tdf [SINGLE_LINE_COMMENTS] -- ## [MULTI_LINE_COMMENTS] % % (* *) { } <! !> "
       "[MULTI_LINE_STRINGS] \" \" ' ' ` ` |a a| ~ ~ ^ ^",
       {"--", "##", "%", "(*", "*)", "{", "}", "<!", "!>", "\"", "'", "`", "|a", "a|", "~", "^"}},
  };
  for (const auto& sc : schemes) {
    read(sc.scheme);
    const ted_color_scheme* s = ted_color_scheme_list;
    std::vector<std::string> lines;
    for (std::size_t length : {15u, 16u, 17u, 31u, 40u, 44u, 47u, 64u, 100u, 107u, 200u, 300u})
      for (std::size_t at = 0; at < length; at += 1 + at / 8)
        for (const std::string& d : sc.delimiters)
          for (const bool spaced : {true, false}) {
            // Unspaced, the words run past the 100 characters a token keeps.
            std::string line(length, 'x');
            for (std::size_t k = 0; spaced && k < line.size(); k += 9) line[k] = ' ';
            line.replace(at, std::min(d.size(), length - at), d.substr(0, length - at));
            lines.push_back(line);
          }
    for (const std::string& text : lines) {
      const ted_doc_id doc = doc_of(text + "\n");
      ted_s_tkpr_set_color_states(doc, 1);
      for (int start = 0; start < 4; ++start) {
        ASSERT_EQ(ted_b_get_state_at_end_of_line(doc, 1, start), color_walk_end_state(text, s, start))
            << sc.what << ": " << text << " from " << start;
      }
    }
  }
}

TEST_F(Color, CommentStartsAndPositions) {
  read("[CASE_SENSITIVE_FILE] tdf [SINGLE_LINE_COMMENTS] -- [MULTI_LINE_COMMENTS] COMMENT COMMENT\n");
  const ted_color_scheme* s = ted_color_scheme_list;
  // Starts compare exactly, ends ignoring case.
  EXPECT_EQ(ted_s_schm_is_start_token("comment", s), 5);
  EXPECT_EQ(ted_s_schm_token_matches_start_token(3, "comment", s), 1);
  const ted_doc_id doc = doc_of("a -- b\nc\n");
  ted_s_tkpr_set_color_states(doc, 2);
  EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, 1, 0), 0);
  EXPECT_EQ(ted_b_get_current_state_at_start_of_line(doc, 2), 0);
  EXPECT_EQ(ted_s_tkpr_cell_is_in_comment(doc, ted_point{3, 1}), 1);
  EXPECT_EQ(ted_s_tkpr_cell_is_in_comment(doc, ted_point{2, 1}), 0);
  EXPECT_EQ(ted_s_tkpr_cell_is_in_comment(doc, ted_point{1, 2}), 0);
}

// A comment opener typed at the top of a coloured document: the lines in
// view at once, the rest 25 lines at a time.
TEST_F(Color, StatesAfterAnEdit) {
  read(kPercent);
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "a = b;\n";
  const ted_doc_id doc = doc_of(text);
  ASSERT_EQ(ted_b_get_max_lines(doc), 10000);
  ted_s_tkpr_set_color_states_on_edit(doc, 1, 10000, 40);
  while (ted_s_tkpr_color_states_are_valid(doc) == 0)
    ted_s_tkpr_set_color_states(doc, ted_b_get_color_state_region_start(doc) + 25);
  // A character that opens nothing: the propagation stops at the next line.
  ted_point p{1, 5};
  ASSERT_EQ(ted_b_insert_at_position(doc, &p, 1, "x", 0), 1);
  EXPECT_EQ(ted_s_tkpr_set_color_states_on_edit(doc, 5, 5, 40), 6);
  EXPECT_EQ(ted_s_tkpr_color_states_are_valid(doc), 1);

  p = {1, 1};
  ASSERT_EQ(ted_b_insert_at_position(doc, &p, 1, "%", 0), 1);
  EXPECT_EQ(ted_s_tkpr_set_color_states_on_edit(doc, 1, 1, 40), 41);
  EXPECT_EQ(ted_b_get_color_state_region_start(doc), 41);
  EXPECT_EQ(ted_s_tkpr_color_states_are_valid(doc), 0);
  int steps = 0;
  std::int32_t start = ted_b_get_color_state_region_start(doc);
  while (ted_s_tkpr_color_states_are_valid(doc) == 0 && steps < 1000) {
    ted_s_tkpr_set_color_states(doc, start + 25);
    const std::int32_t next = ted_b_get_color_state_region_start(doc);
    if (ted_s_tkpr_color_states_are_valid(doc) == 0) {
      EXPECT_EQ(next, start + 26) << "step " << steps;
    }
    start = next;
    ++steps;
  }
  EXPECT_EQ(ted_s_tkpr_color_states_are_valid(doc), 1);
  EXPECT_EQ(steps, 384);
  EXPECT_EQ(ted_b_get_current_state_at_start_of_line(doc, 10000), 3);
}

TEST_F(Color, TokenFile) {
  qls_test::write_file(path("ini_probe"), "");
  ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", "on");
  struct fcase {
    const char* what;
    std::string text;
    int result;
    int flag;
    std::vector<std::string> boxes;
  };
  std::string braces = "[CASE_SENSITIVE_FILE] tdf [NON_REPEATING_SECTION_DELIMITERS]";
  for (int i = 0; i < 21; ++i) braces += " b" + std::to_string(i) + " e" + std::to_string(i);
  const fcase cases[] = {
      {"blanks only are an empty file", " \n\t \n", 1, 1, {kTokenError}},
      {"a default section without a case keyword is read on",
       "[DEFAULT_FILE] [SYMBOLS] ; ,",
       0,
       0,
       {kTokenError}},
      {"a paired section of three words resumes at the next file section",
       "[CASE_SENSITIVE_FILE] tdf [MULTI_LINE_COMMENTS] a b c [SYMBOLS] ; [CASE_SENSITIVE_FILE] vhd "
       "[SYMBOLS] ;",
       0,
       0,
       {kTokenError}},
      {"% twice is one comment pair", kPercent, 0, 0, {}},
      {"a 2,000-character word is an error",
       "[CASE_SENSITIVE_FILE] tdf [SYMBOLS] " + std::string(2000, 'w'),
       0,
       0,
       {kTokenError}},
      {"a 21st brace pair is an error", braces, 0, 0, {kTokenError}},
      {"a file section without token sections is abandoned",
       "[CASE_SENSITIVE_FILE] tdf",
       1,
       1,
       {kTokenError}},
      {"an extension with its dot is reported and left out", "[CASE_SENSITIVE_FILE] .tdf vhd [SYMBOLS] ;", 0, 0,
       {kTokenError}},
      {"NUL bytes separate words", std::string("[CASE_SENSITIVE_FILE] tdf [SYMBOLS] ;\0\0,\0", 41), 0, 0, {}},
  };
  for (const fcase& c : cases) {
    reset();
    EXPECT_EQ(read(c.text), c.result) << c.what;
    EXPECT_EQ(init_error(), c.flag) << c.what;
    EXPECT_EQ(boxes(), c.boxes) << c.what;
  }
  // What the cases left: the default scheme has ALL and its symbols.
  read("[DEFAULT_FILE] [SYMBOLS] ; ,");
  boxes();
  ted_color_scheme* d = ted_s_schm_get_default_color_scheme();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->case_sensitive, 1);
  EXPECT_EQ(ted_s_schm_determine_existing_token_class(";", d), TEDE_SYMBOL_CLASS);
  read(
      "[CASE_SENSITIVE_FILE] tdf [MULTI_LINE_COMMENTS] a b c [SYMBOLS] ; [CASE_SENSITIVE_FILE] vhd [SYMBOLS] "
      ";");
  boxes();
  ASSERT_NE(ted_s_schm_get_color_scheme_for_extension("vhd"), nullptr);
  EXPECT_EQ(ted_s_schm_determine_existing_token_class(";", ted_s_schm_get_color_scheme_for_extension("vhd")),
            TEDE_SYMBOL_CLASS);
  EXPECT_EQ(ted_s_schm_determine_existing_token_class(";", ted_s_schm_get_color_scheme_for_extension("tdf")),
            0);
  read(kPercent);
  const ted_color_scheme* p = ted_color_scheme_list;
  EXPECT_STREQ(p->multi_line_comment.start.text, "%");
  EXPECT_STREQ(p->multi_line_comment.end.text, "%");
  EXPECT_EQ(ted_s_schm_determine_existing_token_class("%", p), TEDE_COMMENT_CLASS);
  read(braces);
  boxes();
  EXPECT_EQ(ted_color_scheme_list->brace_pair_count, 20);
  // A word ending in a carriage return is a text word, not a header.
  read("[CASE_SENSITIVE_FILE] tdf [SYMBOLS]\r\n;");
  EXPECT_EQ(boxes(), std::vector<std::string>{kTokenError});
  read("[CASE_SENSITIVE_FILE] tdf [SYMBOLS] ;\r");
  EXPECT_EQ(ted_s_schm_determine_existing_token_class(";\r", ted_color_scheme_list), TEDE_SYMBOL_CLASS);
}

// The token file beside the program reads without a message; its OHDL
// scheme knows the compiler's keywords, its VHDL scheme the predefined
// functions, and files without an extension get the default scheme.
TEST_F(Color, TheInstalledTokenFile) {
  const std::string text = qls_test::read_file(qls_test::bin_dir() + "/tedsdflt.tok");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(read(text), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{});
  const ted_color_scheme* tdf = ted_s_schm_get_color_scheme("x.TDF");
  ASSERT_NE(tdf, nullptr);
  for (const char* k : {"SUBDESIGN", "begin", "End", "IF", "TABLE"})
    EXPECT_EQ(ted_s_schm_determine_existing_token_class(k, tdf), TEDE_KEYWORD_CLASS) << k;
  EXPECT_NE(ted_s_schm_get_color_scheme("x.vhd"), nullptr);
  EXPECT_NE(ted_s_schm_get_color_scheme("x.acf"), nullptr);
  EXPECT_NE(ted_s_schm_get_default_color_scheme(), nullptr);
}

// A document of awkward lines by the installed token file: every line's
// start state is what the walk over every token of the lines above hands
// down, and its end states from each start are those of the walk, however
// the comments and strings open and close across lines.
TEST_F(Color, DocumentStatesByTheInstalledScheme) {
  ASSERT_EQ(read(qls_test::read_file(qls_test::bin_dir() + "/tedsdflt.tok")), 0);
  const ted_color_scheme* s = ted_s_schm_get_color_scheme("x.tdf");
  ASSERT_NE(s, nullptr);
  const struct {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"a comment over lines", {"a = b; % opens", "", "still inside -- not a line comment", "closes % c = d;"}},
      {"a string over lines", {"x = \"opens", "\t-- inside the string %", "closes\" -- now a comment %"}},
      {"a string with backslashes", {"a = \"x\\\" -- y", "b = \"\\\\\" % c", "%"}},
      {"keywords and delimiters at line ends", {"IF a THEN", "END IF;--", "ELSE%", "x END%", "\"END"}},
      {"bytes of 128 and more", {"\xE9t\xE9 % \xA7", "\xFF\xFE\"", "--\x80\x81", "\xC3\xA9\""}},
      {"empty lines and tabs", {"", "\t", "\t%\t", "", "\t\t%\t--\t\"", "", "\""}},
      {"delimiters run together", {"%%\"\"--%", "-%-\"-", "---", "%--%", "\"%\"%\"", "-"}},
      {"the lines the editor's benchmark uses",
       {"\tcount[7..0] = count[7..0] + 1; -- next", "% a comment of the design %",
        "IF a THEN q = b; ELSE q = c; END IF;"}},
  };
  for (const auto& c : cases) {
    std::string text;
    for (const std::string& l : c.lines) text += l + "\n";
    const ted_doc_id doc = doc_of(text);
    ASSERT_EQ(ted_b_get_color_scheme(doc), s) << c.what;
    const auto n = static_cast<std::int32_t>(c.lines.size());
    ASSERT_EQ(ted_b_get_max_lines(doc), n) << c.what;
    ted_b_set_color_state_region_start(doc, 1);
    ted_b_set_color_state_region_end(doc, n);
    ted_b_set_color_states_are_valid_flag(doc, 0);
    ted_s_tkpr_set_color_states(doc, n);
    EXPECT_EQ(ted_s_tkpr_color_states_are_valid(doc), 1) << c.what;
    int carried = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      const std::string& l = c.lines[static_cast<std::size_t>(k - 1)];
      const auto line = static_cast<std::uint32_t>(k);
      EXPECT_EQ(ted_b_get_current_state_at_start_of_line(doc, line), carried) << c.what << ": line " << k;
      for (int start = 0; start < 4; ++start)
        EXPECT_EQ(ted_b_get_state_at_end_of_line(doc, line, start), color_walk_end_state(l, s, start))
            << c.what << ": " << l << " from " << start;
      carried = color_walk_end_state(l, s, carried);
    }
  }
  EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(Color, LoadingAndSettings) {
  // Libraries: 74163.inc names an OHDL and a VHDL macrofunction.
  const std::string lib = path("lib");
  std::filesystem::create_directories(lib);
  qls_test::write_file(lib + "/74163.inc", "");
  qls_test::write_file(lib + "/other.txt", "");
  qls_test::write_file(path("prog"), "");
  read("[CASE_INSENSITIVE_FILE] tdf [SYMBOLS] ; [CASE_INSENSITIVE_FILE] vhd [SYMBOLS] ;");
  ge_put_cfg("QUELLIS_LIB", ("; " + lib).c_str());
  char dir[1025] = {};
  ted_s_schm_get_next_macrofunction_library(dir, sizeof dir);
  EXPECT_EQ(std::string(dir), lib + "/*.inc");
  ge_put_cfg("QUELLIS_LIB", (";" + lib + ";;/nowhere").c_str());
  dir[0] = '\0';
  ted_s_schm_get_next_macrofunction_library(dir, sizeof dir);
  EXPECT_EQ(std::string(dir), lib + "/*.inc");
  ted_s_schm_get_next_macrofunction_library(dir, sizeof dir);
  EXPECT_EQ(std::string(dir), "");
  ge_set_exe_path(path("prog").c_str());
  qls_test::write_file(path("vhdstdfn.tok"), "rising_edge\r\n\tnow\n");
  EXPECT_EQ(ted_s_schm_load_macrofunctions_into_color_schemes(), 1);
  EXPECT_EQ(
      ted_s_schm_determine_existing_token_class("74163", ted_s_schm_get_color_scheme_for_extension("tdf")),
      TEDE_MACROFUNCTION_CLASS);
  const ted_color_scheme* vhd = ted_s_schm_get_color_scheme_for_extension("vhd");
  EXPECT_EQ(ted_s_schm_determine_existing_token_class("A_74163", vhd), TEDE_MACROFUNCTION_CLASS);
  EXPECT_EQ(ted_s_schm_determine_existing_token_class("74163", vhd), 0);
  EXPECT_EQ(ted_s_schm_determine_existing_token_class("rising_edge", vhd), TEDE_PREDEFINED_FUNCTION_CLASS);
  EXPECT_EQ(ted_s_schm_determine_existing_token_class("now", vhd), TEDE_PREDEFINED_FUNCTION_CLASS);

  // The ini setting: only "on" in any case switches it on, and a token file
  // that failed keeps it off ("on " with its blank kept by quotes is off).
  struct scase {
    const char* value;
    int on;
  };
  for (const scase& c : {scase{"on", 1}, scase{"ON", 1}, scase{"\"on \"", 0}, scase{"OFF", 0}}) {
    ge_put_app_cfg("Text Editor", "TED_SYNTAX_COLOR", c.value);
    EXPECT_EQ(ted_s_schm_syntax_coloring_is_on(), c.on) << c.value;
  }
  ted_s_schm_set_syntax_coloring_ini_flag(1);
  EXPECT_EQ(ted_s_schm_syntax_coloring_is_on(), 1);
  std::int32_t one = 1;
  ted_s_schm_set_n_get_initialization_error(1, &one);
  EXPECT_EQ(ted_s_schm_syntax_coloring_is_on(), 0);
  reset();
  // A missing token file: flagged and reported at module start, silent when
  // a window opens.
  ted_s_schm_check_for_token_file();
  EXPECT_EQ(init_error(), 1);
  EXPECT_EQ(boxes(),
            std::vector<std::string>{
                "The syntax-colouring file 'tedsdflt.tok' is missing: text is shown without colours"});
  EXPECT_EQ(ted_s_main_init_syntax_coloring(), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{});
  ted_s_main_close_syntax_coloring();
}

}  // namespace
