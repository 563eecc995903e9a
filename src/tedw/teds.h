// Syntax colouring of the text editor: colour schemes read at run time from
// the token file tedsdflt.tok (one per language, chosen by a file's
// extension), the tokenizer that splits a line into classified tokens, the
// colour states (inside a comment or a string) every line stores at its
// start and end, and the colour-table rows the text drawing reads.
//
// One thread; the tokenizer keeps the line it works on between calls.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"
#include "tedw/ted.h"

// Token classes: the value a colour-table cell holds.
enum TEDT_TOKEN_CLASS : std::int32_t {
  TEDE_NULL_CLASS = 0,
  TEDE_COMMENT_CLASS = 1,
  TEDE_STRING_CLASS = 2,
  TEDE_LEGAL_CHARACTER_CLASS = 3,
  TEDE_ILLEGAL_CHARACTER_CLASS = 4,
  TEDE_KEYWORD_CLASS = 5,
  TEDE_IDENTIFIER_CLASS = 6,
  TEDE_MACROFUNCTION_CLASS = 7,
  TEDE_PREDEFINED_FUNCTION_CLASS = 8,
  TEDE_SYMBOL_CLASS = 9,
  TEDE_TEXT_CLASS = 18,
  TEDE_WHITE_SPACE_CLASS = 19,
  TEDE_NON_REPEATING_BRACE_CLASS = 20,
  TEDE_REPEATING_BRACE_CLASS = 21,
  TEDE_END_CLASS = 22,
  TEDE_MAX_CLASS = 23,
};

// Colour states: where a line's text stands.
enum TEDT_COLOR_STATE : int {
  TEDE_NORMAL_STATE = 0,
  TEDE_STRING_1_STATE = 1,
  TEDE_STRING_2_STATE = 2,
  TEDE_MULTI_LINE_COMMENT_STATE = 3,
  TEDE_SINGLE_LINE_COMMENT_STATE = 4,
  TEDE_NO_START_STATE = 5,
};

inline constexpr int TEDC_TOKEN_TEXT = 100;  // characters a token keeps
inline constexpr int TEDC_HASH_SIZE = 997;
inline constexpr int TEDC_BRACE_TABLE_SIZE = 20;
inline constexpr int TEDC_EXT_SIZE = 5;

struct ted_token {
  char text[TEDC_TOKEN_TEXT + 1];
  TEDT_TOKEN_CLASS token_class;
  ted_token* next;
};
struct ted_token_pair {
  ted_token start;
  ted_token end;
};
struct ted_extension {
  char ext[TEDC_EXT_SIZE + 1];
  ted_extension* next;
};
struct ted_color_scheme {
  std::int32_t case_sensitive;
  ted_extension* extensions;
  ted_token* token_table[TEDC_HASH_SIZE];
  ted_token_pair string_1;
  ted_token_pair string_2;
  ted_token_pair single_line_comment;
  ted_token_pair multi_line_comment;
  ted_token_pair brace_table[TEDC_BRACE_TABLE_SIZE];
  std::int32_t brace_pair_count;
  ted_color_scheme* next;
};

// --- Schemes (teds_schm.cpp) --------------------------------------------------------

extern ted_color_scheme* ted_color_scheme_list;
// Grows with every change of any scheme's tokens (the tokenizer's indexes
// of the schemes follow it).
extern std::uint32_t ted_s_schm_generation;
ted_color_scheme* ted_s_schm_create_new_scheme();
void ted_s_schm_set_case_sensitivity(ted_color_scheme* scheme, int flag);
int ted_s_schm_add_file_ext_to_scheme(ted_color_scheme* scheme, const char* extension);
ted_color_scheme* ted_s_schm_get_color_scheme_for_extension(const char* extension);
ted_color_scheme* ted_s_schm_get_color_scheme(const char* file_name);
ted_color_scheme* ted_s_schm_get_default_color_scheme();
void ted_s_schm_free_supported_file_list(ted_color_scheme* scheme);
void ted_s_schm_free_hash_table_entries(ted_color_scheme* scheme);
void ted_s_schm_free_color_scheme_memory();
// 1 added, 2 memory exhausted, 3 present already.
int ted_s_schm_add_predefined_token_to_color_scheme(const char* text, int token_class,
                                                    ted_color_scheme* scheme);
int ted_s_schm_determine_existing_token_class(const char* text, const ted_color_scheme* scheme);
int ted_s_schm_add_user_identifier_to_color_schemes(const char* text, int token_class);
void ted_s_schm_delete_user_identifier_from_color_schemes(const char* text);
int ted_s_schm_get_next_user_identifier(char* buffer, int size, int* token_class);
void ted_s_schm_set_single_line_comment(ted_color_scheme* scheme, const char* text);
void ted_s_schm_set_multi_line_string(ted_color_scheme* scheme, const char* start, const char* end);
void ted_s_schm_set_multi_line_comment(ted_color_scheme* scheme, const char* start, const char* end);
int ted_s_schm_is_start_token(const char* text, const ted_color_scheme* scheme);
int ted_s_schm_is_end_token(const char* text, const ted_color_scheme* scheme);
int ted_s_schm_token_matches_start_token(int state, const char* text, const ted_color_scheme* scheme);
int ted_s_schm_get_class_for_comment_or_string(int state, const ted_color_scheme* scheme);
// 0 when the table is full (the pair is reported as a token-file error).
int ted_s_schm_set_brace_pair(ted_color_scheme* scheme, const char* start, const char* end, int token_class);
int ted_s_schm_is_start_brace(const char* text, const ted_color_scheme* scheme);
int ted_s_schm_is_end_brace(const char* text, const ted_color_scheme* scheme);
int ted_s_schm_is_brace(const char* text, const ted_color_scheme* scheme);
int ted_s_schm_start_brace_matches_end_brace(const char* start, const char* end,
                                             const ted_color_scheme* scheme);
const char* ted_s_schm_get_end_brace_for_start_brace(const char* start, const ted_color_scheme* scheme);
int ted_s_schm_get_class_for_brace(const char* text, const ted_color_scheme* scheme);
void ted_s_schm_map_token_classes_to_colorrefs(HDC hdc);
void ted_s_schm_set_color_for_class(COLORREF color, int token_class);
unsigned char ted_s_schm_get_tedt_color_for_class(int token_class);
COLORREF ted_s_schm_get_colorref_for_tedt_color(unsigned char color);
int ted_s_schm_syntax_coloring_is_on();
void ted_s_schm_set_syntax_coloring_ini_flag(int flag);
void ted_s_schm_set_n_get_initialization_error(int set, std::int32_t* value);
void ted_s_schm_set_n_get_init_state(int set, std::int32_t* value);

// --- Token file and loading (teds_load.cpp, teds_yacc.cpp) ----------------------------------

// The source of the assignment file's keywords: calls the callback with every
// keyword (installed by the window layer at start-up).
using ted_keyword_source = void (*)(void (*callback)(const char* keyword));
void ted_s_schm_set_acf_keyword_source(ted_keyword_source source);
int ted_s_main_init_syntax_coloring();
void ted_s_main_close_syntax_coloring();
void ted_s_schm_check_for_token_file();
int ted_s_schm_initialize_color_schemes();
int ted_s_schm_load_macrofunctions_into_color_schemes();
char* ted_s_schm_get_next_macrofunction_library(char* buffer, int size);
void ted_s_schm_load_acf_keyword_into_color_scheme(const char* keyword);
int ted_s_yacc_open_file(const char* path);
int ted_s_yacc_close_file(int value);
int ted_s_yyparse();
// Reads a token file held in memory (the fuzz target and tests); the name
// is the one messages show.
int ted_s_yacc_parse_text(const char* text, std::size_t size);

// --- Tokenizer and colour states (teds_tkgn.cpp, teds_tkpr.cpp) -------------------------------

inline constexpr int TEDC_TOKENIZER_LINE = 2047;
// The next token of the line (a line restarts the tokenizer, null goes on);
// the end of the line gives TEDE_END_CLASS with an empty text and length 0.
const ted_token* ted_s_tkgn_get_next_token(const char* line, const ted_color_scheme* scheme, int* length);
void ted_s_tkgn_tokenize_char(int c, const ted_color_scheme* scheme, ted_token* token);
int ted_s_tkgn_combine_char_with_token(int c, const ted_color_scheme* scheme, ted_token* token, int p);
// One token's effect on the running state.
int ted_s_tkpr_next_state(int state, const ted_token& token, const ted_color_scheme* scheme);
void ted_s_tkpr_set_next_states_for_line(ted_doc_id document, const ted_color_scheme* scheme,
                                         std::int32_t line);
void ted_s_tkpr_set_current_color_state_for_line(ted_doc_id document, std::int32_t line);
std::int32_t ted_s_tkpr_set_color_states(ted_doc_id document, std::int32_t line);
std::int32_t ted_s_tkpr_set_color_states_on_edit(ted_doc_id document, std::int32_t first, std::int32_t last,
                                                 std::int32_t visible);
void ted_s_tkpr_update_current_color_states(ted_doc_id document, std::int32_t line);
int ted_s_tkpr_color_states_are_valid(ted_doc_id document);
// Fills colour rows of `columns` bytes from `row` on: lines first .. last,
// each tab-expanded with the tab width.  `syntax` 0 fills plain text.
void ted_s_tkpr_fill_rows(ted_doc_id document, int syntax, int tab_width, std::int32_t first,
                          std::int32_t last, unsigned char* row, int columns);
int ted_s_tkpr_cell_is_in_comment(ted_doc_id document, ted_point point);
