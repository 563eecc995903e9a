// The reader of the token file: its words (runs of characters other than
// space, tab and line feed; sixteen exact spellings are keywords), the
// LALR(1) automaton that bison builds from teds_grammar.y, and the rule
// actions that fill the colour schemes.  A syntax error is reported and
// reading resumes at the next file section; a second error is reported only
// after three more words were taken.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "ted_yacc_tables.h"
#include "tedw/ted_internal.h"
#include "tedw/teds.h"

#define TED_UNIT "tedsyacc"

namespace tables = ted_yacc_tables;

namespace {

constexpr const char* kTokenFile = "tedsdflt.tok";
constexpr int kTokenFileError = 21;
constexpr int kMaxWord = 1024;
constexpr int kErrorToken = 256;
constexpr int kNoToken = -1;
// Reaching this depth ends the parse with result 1 but leaves abandon unset, so ted_s_yyparse then
// raises no initialization error.
constexpr int kMaxDepth = 300;

// These values index tables::kColumnOfCode, so their order must match the generated tables. They
// run on from kErrorToken (256): TEDC_LT_TEXT is 257 and TEDC_LT_PREDEFINED_FUNCTIONS is 273.
enum : int {
  TEDC_LT_TEXT = 257,
  TEDC_LT_DEFAULT_FILE,
  TEDC_LT_CASE_SENSITIVE_FILE,
  TEDC_LT_CASE_INSENSITIVE_FILE,
  TEDC_LT_CASE_SENSITIVE,
  TEDC_LT_CASE_INSENSITIVE,
  TEDC_LT_RES_KEYWORDS,
  TEDC_LT_RES_IDENTIFIERS,
  TEDC_LT_SYMBOLS,
  TEDC_LT_LEGAL_CHARACTERS,
  TEDC_LT_SINGLE_LINE_COMMENT,
  TEDC_LT_MULTI_LINE_COMMENT,
  TEDC_LT_STRINGS,
  TEDC_LT_NON_REPEATING_BRACES,
  TEDC_LT_REPEATING_BRACES,
  TEDC_LT_MACROFUNCTIONS,
  TEDC_LT_PREDEFINED_FUNCTIONS,
};

struct keyword {
  const char* spelling;
  int token;
};
// A word must match a spelling in full and in the same letter case; "[symbols]" is read as an
// ordinary text word.
constexpr keyword kKeywords[] = {
    {"[DEFAULT_FILE]", TEDC_LT_DEFAULT_FILE},
    {"[CASE_SENSITIVE_FILE]", TEDC_LT_CASE_SENSITIVE_FILE},
    {"[CASE_INSENSITIVE_FILE]", TEDC_LT_CASE_INSENSITIVE_FILE},
    {"CASE_SENSITIVE", TEDC_LT_CASE_SENSITIVE},
    {"CASE_INSENSITIVE", TEDC_LT_CASE_INSENSITIVE},
    {"[RESERVED_KEYWORDS]", TEDC_LT_RES_KEYWORDS},
    {"[RESERVED_IDENTIFIERS]", TEDC_LT_RES_IDENTIFIERS},
    {"[SYMBOLS]", TEDC_LT_SYMBOLS},
    {"[LEGAL_CHARACTERS]", TEDC_LT_LEGAL_CHARACTERS},
    {"[SINGLE_LINE_COMMENTS]", TEDC_LT_SINGLE_LINE_COMMENT},
    {"[MULTI_LINE_COMMENTS]", TEDC_LT_MULTI_LINE_COMMENT},
    {"[MULTI_LINE_STRINGS]", TEDC_LT_STRINGS},
    {"[NON_REPEATING_SECTION_DELIMITERS]", TEDC_LT_NON_REPEATING_BRACES},
    {"[REPEATING_SECTION_DELIMITERS]", TEDC_LT_REPEATING_BRACES},
    {"[MACROFUNCTIONS]", TEDC_LT_MACROFUNCTIONS},
    {"[PREDEFINED_FUNCTIONS]", TEDC_LT_PREDEFINED_FUNCTIONS},
};

// The token file in memory, and the reader's position in it.
std::string ted_yacc_filename;
std::string input;
bool input_open = false;
std::size_t input_pos = 0;
std::string yylval;  // the text of the last word (its first 100 characters)

// Rule actions pass this scheme and the class below from one to the next: a heading sets them, and
// the words after it are added under them.
ted_color_scheme* ted_current_color_scheme = nullptr;
int ted_current_token_class = 0;
// Set by a rule action to stop reading. Parser::run tests it before each step, and ted_s_yyparse
// turns it into the initialization error.
bool abandon = false;
bool skipping = false;

// Shows the message that names the token file. The detail that callers send through
// ted_u_err_debug_msg gets a box only when SUPPRESS_DEBUG_MESSAGES is "off".
void token_file_error() { ted_u_err_ask_user(kTokenFileError, kTokenFile); }

// Words are separated by blanks, tabs and line ends; a NUL byte, which no
// text of a scheme can hold, separates them as well.
bool separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }

// Returns 0 to end the reading and 1 to go on. Result 2 from the scheme is fatal; result 3 is
// reported, and the word still becomes the single-line comment mark if the class is the comment
// class.
int add_single(const char* word) {
  ted_color_scheme* s = ted_current_color_scheme;
  if (s == nullptr) return 0;
  const int r = ted_s_schm_add_predefined_token_to_color_scheme(word, ted_current_token_class, s);
  if (r == 2) return 0;
  if (r == 3) {
    token_file_error();
    ted_u_err_debug_msg(16, word);
  }
  if (ted_current_token_class == TEDE_COMMENT_CLASS) ted_s_schm_set_single_line_comment(s, word);
  return 1;
}

int add_pair(const char* first, const char* second) {
  ted_color_scheme* s = ted_current_color_scheme;
  if (s == nullptr) return 0;
  const int cls = ted_current_token_class;
  int ok = 1;
  // Brace pairs are not added as predefined tokens; they reach the scheme only through
  // ted_s_schm_set_brace_pair below.
  if (cls != TEDE_NON_REPEATING_BRACE_CLASS && cls != TEDE_REPEATING_BRACE_CLASS) {
    int r = ted_s_schm_add_predefined_token_to_color_scheme(first, cls, s);
    if (r == 2) ok = 0;
    if (r == 3) {
      token_file_error();
      ted_u_err_debug_msg(16, first);
    }
    if (ok != 0 && strncasecmp(first, second, TEDC_TOKEN_TEXT) != 0) {
      r = ted_s_schm_add_predefined_token_to_color_scheme(second, cls, s);
      if (r == 2) ok = 0;
      if (r == 3) {
        ted_u_err_debug_msg(16, second);
        token_file_error();
      }
    }
  }
  switch (cls) {
    case TEDE_COMMENT_CLASS:
      ted_s_schm_set_multi_line_comment(s, first, second);
      break;
    case TEDE_STRING_CLASS:
      ted_s_schm_set_multi_line_string(s, first, second);
      break;
    case TEDE_NON_REPEATING_BRACE_CLASS:
    case TEDE_REPEATING_BRACE_CLASS:
      ted_s_schm_set_brace_pair(s, first, second, cls);
      break;
    default:
      ted_u_err_unexpected(TED_UNIT, __LINE__);
      break;
  }
  return ok;
}

// On failure the current scheme is left null and 0 is returned, which makes the calling action
// abandon the parse.
int create_scheme(int case_sensitive) {
  ted_current_color_scheme = ted_s_schm_create_new_scheme();
  if (ted_current_color_scheme == nullptr) return 0;
  ted_s_schm_set_case_sensitivity(ted_current_color_scheme, case_sensitive);
  return 1;
}

int add_ext(const char* extension) {
  if (extension == nullptr || extension[0] == '\0' || ted_current_color_scheme == nullptr) {
    ted_u_err_assert("extension != NULL", TED_UNIT, __LINE__);
    return 0;
  }
  // An extension written with its dot is the file's mistake: reported, and
  // reading goes on without it.
  if (extension[0] == '.') {
    token_file_error();
    ted_u_err_debug_msg(14, extension);
    return 1;
  }
  return ted_s_schm_add_file_ext_to_scheme(ted_current_color_scheme, extension);
}

// The action of a rule; words[1] .. words[length] hold the texts of its
// right-hand side (empty for all but text words).
void act(int rule, const std::string* words) {
  // Only ever sets abandon, so a later success can't undo an earlier failure.
  auto fail_if = [](int ok) {
    if (ok == 0) abandon = true;
  };
  // The case labels are bison's rule numbers for teds_grammar.y. Adding, removing or moving a rule
  // there renumbers those after it, and these labels must then change too. Rules without an action
  // fall to default.
  switch (rule) {
    case 2:
      token_file_error();
      ted_u_err_debug_msg(20, kTokenFile);
      abandon = true;
      break;
    case 7:
      fail_if(add_ext("ALL"));
      break;
    case 9:
      fail_if(create_scheme(1));
      break;
    case 10:
      fail_if(create_scheme(0));
      break;
    // Reported but not fatal: reading goes on with a case-sensitive scheme, as in rule 9.
    case 11:
      token_file_error();
      ted_u_err_debug_msg(10, kTokenFile);
      fail_if(create_scheme(1));
      break;
    case 12:
      fail_if(create_scheme(1));
      break;
    case 13:
      fail_if(create_scheme(0));
      break;
    case 14:
      token_file_error();
      ted_u_err_debug_msg(9, kTokenFile);
      break;
    case 16:
    case 17:
      fail_if(add_ext(words[2].c_str()));
      break;
    case 20:
      token_file_error();
      ted_u_err_debug_msg(19, kTokenFile);
      abandon = true;
      break;
    case 27:
      ted_current_token_class = TEDE_KEYWORD_CLASS;
      break;
    case 28:
      ted_current_token_class = TEDE_IDENTIFIER_CLASS;
      break;
    case 29:
      ted_current_token_class = TEDE_SYMBOL_CLASS;
      break;
    case 30:
      ted_current_token_class = TEDE_LEGAL_CHARACTER_CLASS;
      break;
    case 31:
      ted_current_token_class = TEDE_COMMENT_CLASS;
      break;
    case 32:
      ted_current_token_class = TEDE_MACROFUNCTION_CLASS;
      break;
    case 33:
      ted_current_token_class = TEDE_PREDEFINED_FUNCTION_CLASS;
      break;
    case 35:
      token_file_error();
      ted_u_err_debug_msg(18, kTokenFile);
      break;
    case 36:
    case 37:
      fail_if(add_single(words[2].c_str()));
      break;
    case 40:
      ted_current_token_class = TEDE_COMMENT_CLASS;
      break;
    case 41:
      ted_current_token_class = TEDE_STRING_CLASS;
      break;
    case 42:
      ted_current_token_class = TEDE_NON_REPEATING_BRACE_CLASS;
      break;
    case 43:
      ted_current_token_class = TEDE_REPEATING_BRACE_CLASS;
      break;
    case 45:
      ted_u_err_debug_msg(17, kTokenFile);
      token_file_error();
      break;
    case 46:
    case 47:
      fail_if(add_pair(words[2].c_str(), words[3].c_str()));
      break;
    default:
      break;
  }
}

void yyerror(const char* text) {
  token_file_error();
  ted_u_err_debug_msg(15, text);
}

int column_of(int code) {
  if (code < 0 || code > tables::kMaxCode) return tables::kNoColumn;
  return tables::kColumnOfCode[code];
}
// Result 0 means no entry, so the state's default applies. Apart from kAccept and kExplicitError,
// a positive n shifts and enters state n - 1, and a negative one reduces by rule -n: 8 would enter
// state 7, and -8 would reduce by rule 8.
int action_of(int state, int code) {
  const int column = column_of(code);
  return column == tables::kNoColumn ? 0 : tables::kAction[state][column];
}
bool is_shift(int action) { return action > 0 && action != tables::kAccept; }

// states_ and values_ are parallel stacks: they are pushed and popped together, so values_ holds
// the text that belongs to the state at the same height.
class Parser {
 public:
  int run() {
    states_.clear();
    values_.clear();
    enter(0, std::string());
    for (;;) {
      if (abandon) return 1;
      const int state = states_.back();
      int action = 0;
      // A word is read only if the state's action depends on it. Otherwise the default reduction
      // runs first, so its action takes effect before the lexer moves on.
      if (tables::kHasShift[state] || tables::kHasExceptions[state]) {
        read_lookahead();
        action = action_of(state, lookahead_);
      }
      if (action == 0) {
        // kDefault holds a plain rule number, negated here to match the encoding of kAction; 0
        // means the state has no default and is an error.
        action = tables::kDefault[state];
        if (action == tables::kAccept) return 0;
        if (action != 0) action = -action;
      }
      if (action == tables::kAccept) return 0;
      if (action == 0 || action == tables::kExplicitError) {
        if (!error()) return 1;
        continue;
      }
      if (action > 0) {
        if (static_cast<int>(states_.size()) >= kMaxDepth) return 1;
        // Each word taken counts down from 3, so after three shifts a new syntax error is reported
        // again. The error token is entered in error() and doesn't count.
        if (error_state_ > 0) --error_state_;
        skipping = false;
        // yylval still belongs to this word, because no other is read until lookahead_ is cleared
        // on the next line.
        enter(action - 1, yylval);
        lookahead_ = kNoToken;
        continue;
      }
      const int rule = -action;
      const int length = tables::kRuleLength[rule];
      // The texts are copied before the stacks shrink. Slot 0 stays empty so that indexes match
      // the rule's symbols: for length 2, the top two values become words[1] and words[2].
      std::vector<std::string> words(static_cast<std::size_t>(length) + 1);
      for (int i = 0; i < length; ++i)
        words[static_cast<std::size_t>(i) + 1] = values_[values_.size() - length + i];
      states_.resize(states_.size() - length);
      values_.resize(values_.size() - length);
      act(rule, words.data());
      // The goto depends on the state uncovered by the pop, so it must be looked up after the
      // resize.
      enter(tables::kGoto[states_.back()][tables::kRuleLhs[rule]], std::string());
    }
  }

 private:
  void enter(int state, const std::string& value) {
    states_.push_back(state);
    values_.push_back(value);
  }
  void read_lookahead() {
    // kNoToken (-1) means nothing has been read, whereas 0 is the end of input. A word already
    // read is kept through any reductions until it is shifted or skipped.
    if (lookahead_ != kNoToken) return;
    lookahead_ = ted_s_yylex_token();
  }
  static int ted_s_yylex_token();
  // A syntax error: report it (unless one was reported three words ago),
  // go back to the nearest state that takes the error token, or skip the
  // word.  False when reading ends.
  bool error() {
    if (error_state_ == 0) yyerror("syntax error");
    // Still 3 means no word was shifted since the last recovery, so the same word failed again and
    // is dropped. Without this the loop would retry it forever. The end of input can't be dropped,
    // so reading ends there.
    if (error_state_ == 3) {
      if (lookahead_ == 0) return false;
      skipping = true;
      lookahead_ = kNoToken;
      return true;
    }
    // An error at 1 or 2 starts the count again without a report.
    error_state_ = 3;
    while (!states_.empty()) {
      const int a = action_of(states_.back(), kErrorToken);
      if (is_shift(a)) {
        enter(a - 1, std::string());
        return true;
      }
      states_.pop_back();
      values_.pop_back();
    }
    // The stacks are empty now, so run() must return rather than look at states_.back().
    return false;
  }

  std::vector<int> states_;
  std::vector<std::string> values_;
  int lookahead_ = kNoToken;
  int error_state_ = 0;
};

}  // namespace

int ted_s_yylex();

int Parser::ted_s_yylex_token() {
  const int t = ted_s_yylex();
  // Negative codes become the end of input, so the lexer can't hand back kNoToken.
  return t < 0 ? 0 : t;
}

int ted_s_yywrap() { return 1; }

int ted_s_yylex() {
  if (!input_open) return 0;
  while (input_pos < input.size() && separator(input[input_pos])) ++input_pos;
  if (input_pos >= input.size()) return ted_s_yywrap() != 0 ? 0 : 0;
  const std::size_t start = input_pos;
  while (input_pos < input.size() && !separator(input[input_pos])) ++input_pos;
  std::size_t length = input_pos - start;
  // A word longer than the reader keeps is reported and read as its first
  // 1024 characters.
  if (length > kMaxWord) {
    token_file_error();
    ted_u_err_debug_msg(14, "a word is longer than 1024 characters");
    // input_pos is already past the whole word, so the cut part isn't read as another word: 1500
    // characters give one word of 1024.
    length = kMaxWord;
  }
  const std::string word = input.substr(start, length);
  for (const keyword& k : kKeywords)
    if (word == k.spelling) {
      yylval.clear();
      return k.token;
    }
  // Keywords are compared before this cut, so a long word can't turn into a keyword by being
  // shortened.
  yylval = word.substr(0, TEDC_TOKEN_TEXT);
  return TEDC_LT_TEXT;
}

// Returns 1 once the file is in memory, or 0 for a null or empty path or a file that can't be
// opened; the text and position held before then stay as they were.
int ted_s_yacc_open_file(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  ted_yacc_filename.assign(path, std::min<std::size_t>(std::strlen(path), 1024));
  std::FILE* f = std::fopen(ted_yacc_filename.c_str(), "rb");
  if (f == nullptr) return 0;
  input.clear();
  char buffer[8192];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) input.append(buffer, n);
  std::fclose(f);
  input_open = true;
  input_pos = 0;
  return 1;
}

// Hands value back unchanged, so a caller can close and return its result in one statement.
int ted_s_yacc_close_file(int value) {
  input_open = false;
  input.clear();
  input_pos = 0;
  ted_yacc_filename.clear();
  return value;
}

// Returns 0 only when the input was accepted. An abandoned parse closes the input itself; after
// other results the input stays open for the caller to close.
int ted_s_yyparse() {
  abandon = false;
  skipping = false;
  Parser parser;
  const int result = parser.run();
  if (abandon) {
    ted_s_yacc_close_file(0);
    std::int32_t flag = 1;
    ted_s_schm_set_n_get_initialization_error(1, &flag);
    return 1;
  }
  return result;
}

int ted_s_yacc_parse_text(const char* text, std::size_t size) {
  input.assign(text, size);
  input_open = true;
  input_pos = 0;
  const int r = ted_s_yyparse();
  // After an abandoned parse this is a second close, which only resets state that is already
  // empty.
  return ted_s_yacc_close_file(r);
}
