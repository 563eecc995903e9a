// Syntax errors: what was found and what would have been accepted.  The
// parser hands over the tokens the states entered since the last shift
// could have shifted; whole classes of tokens become one word ("an
// operator", "an expression"), variant keywords are dropped, a long list is
// cut to its most telling token, and the rest is written as a sorted list
// ending in "or".

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"
#include "tdf2cnf/mdl_parse.h"

namespace {

constexpr msg_id kStackOverflow = 0x461F0005;
constexpr msg_id kSyntaxErrorAtName = 0x451F0034;
constexpr msg_id kSyntaxError = 0x451F0035;
constexpr msg_id kUnknownParserText = 0x491F00AB;

constexpr int mdl_operators[] = {EQ_TOK,  GE_TOK,  GT_TOK,   LE_TOK,  LT_TOK,   NE_TOK, OR_TOK,
                                 NOR_TOK, AND_TOK, NAND_TOK, XOR_TOK, XNOR_TOK, '+',    '-',
                                 DIV_TOK, MOD_TOK, '*',      '^',     '/',      '?'};
constexpr int mdl_expression_tokens[] = {
    '+', '-', GND_TOK, VCC_TOK, LOG2_TOK, NOT_TOK, BASED_NUMBER_TOK, IDENTIFIER_TOK, NUMBER_TOK, STRING_TOK};
constexpr int kVariantKeywords[] = {ELSEIF_TOK, ENDIF_TOK, ENDCASE_TOK, ENDTABLE_TOK};
constexpr int kReducedContextTokens[] = {'(', ')', '.', '['};
constexpr int kTellingTokens[] = {END_TOK, IDENTIFIER_TOK, BINARY_OPERATOR_TOK, ';'};
constexpr int kLongList = 5;

template <std::size_t N>
bool all_in_list(const int (&codes)[N]) {
  return std::all_of(std::begin(codes), std::end(codes), mdl_token_is_in_mdl_yytlist);
}

// Replaces a whole class of tokens by the token that names the class.
template <std::size_t N>
void condense_class(const int (&codes)[N], int class_token) {
  if (!all_in_list(codes)) return;
  for (int code : codes) mdl_delete_token_from_yytlist(code);
  mdl_yytlist[mdl_yytlisti++] = class_token;
}

// The display text of the found token; a character that has none (a byte
// of 128 or more) is named by its code.
const char* found_token_text(int code, char* buffer, std::size_t size) {
  if (const char* text = mdl_string_of_token(code)) return text;
  std::snprintf(buffer, size, "the character with code %d", code & 0xFF);
  return buffer;
}

void write_expected_text(char* text) {
  text[0] = '\0';
  for (int i = 0; i < mdl_yytlisti; ++i) {
    const bool last = i == mdl_yytlisti - 1;
    const char* prefix = (last && mdl_yytlisti > 2) ? "or " : "";
    const char* suffix = last ? "" : (mdl_yytlisti == 2 ? " or " : ", ");
    mdl_append_token_to_string(text, prefix, mdl_yytlist[i], suffix, MDL_EXPECTED_TEXT_SIZE);
  }
}

}  // namespace

bool mdl_token_is_in_mdl_yytlist(int code) {
  return std::find(mdl_yytlist, mdl_yytlist + mdl_yytlisti, code) != mdl_yytlist + mdl_yytlisti;
}

void mdl_delete_token_from_yytlist(int code) {
  int* end = mdl_yytlist + mdl_yytlisti;
  int* found = std::find(mdl_yytlist, end, code);
  if (found == end) return;
  std::copy(found + 1, end, found);
  --mdl_yytlisti;
}

void mdl_abbreviate_mdl_yytlist() {
  condense_class(mdl_operators, BINARY_OPERATOR_TOK);
  condense_class(mdl_expression_tokens, EXPRESSION_TOK);
  for (int code : kVariantKeywords) mdl_delete_token_from_yytlist(code);
  if (mdl_reduced_expression_context && mdl_yytlisti > kLongList) {
    for (int code : kReducedContextTokens) mdl_delete_token_from_yytlist(code);
  }
  if (mdl_yytlisti > kLongList) {
    for (int code : kTellingTokens) {
      if (mdl_token_is_in_mdl_yytlist(code)) {
        mdl_yytlist[0] = code;
        mdl_yytlisti = 1;
        break;
      }
    }
  }
}

void mdl_sort_mdl_yytlist() { std::sort(mdl_yytlist, mdl_yytlist + mdl_yytlisti); }

void mdl_append_token_to_string(char* text, const char* prefix, int code, const char* suffix, int size) {
  const char* name = mdl_string_of_token(code);
  if (name == nullptr) {
    mdl_internal_error();
    name = "";
  }
  const auto capacity = static_cast<unsigned>(size);
  ge_strncat(text, prefix, capacity);
  ge_strncat(text, name, capacity);
  ge_strncat(text, suffix, capacity);
}

void mdl_report_yacc_syntax_error() {
  mdl_abbreviate_mdl_yytlist();
  mdl_sort_mdl_yytlist();
  if (mdl_yytlisti == 0) {
    mdl_internal_error();
    return;
  }
  char expected[MDL_EXPECTED_TEXT_SIZE];
  write_expected_text(expected);
  char buffer[48];
  const char* found = found_token_text(mdl_yychar, buffer, sizeof buffer);
  if (mdl_yylval.info != nullptr) {
    mdl_locate_msg(mdl_yylval.location, kSyntaxErrorAtName, expected, found, mdl_yylval.info->string.text);
  } else {
    mdl_locate_msg(mdl_yylval.location, kSyntaxError, expected, found);
  }
}

void mdl_yyerror(const char* text) {
  mdl_ok_to_build_tree = 0;
  if (strcasecmp(text, "syntax error") == 0) {
    if (mdl_yychar != ERROR_TOK) mdl_report_yacc_syntax_error();
  } else if (strcasecmp(text, "yacc stack overflow") == 0) {
    mdl_locate_msg(mdl_yylval.location, kStackOverflow);
  } else {
    mdl_msg(kUnknownParserText, text);
  }
}
