// The scanner of OHDL text (mdl_lexer.cpp) and the token stream the parser
// reads (mdl_queue.cpp).
//
// The scanner cuts one token at a time from the design file or, while one is
// open, its include file, in one of two modes: design text, and device names
// (inside DESIGN, DEVICE and CLIQUE sections, where |cnt:3|q and X-15 are
// single names).  The token stream chooses the mode, looks up to three
// tokens past a name to catch an instance name written before an operator
// or an in-line call ("add1: +", "u1: f("), handles INCLUDE statements and
// fills the value of each token for the parser.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tdf2cnf/mdl_msg.h"

// --- Token codes ---------------------------------------------------------------------------
// Codes below 256 are single characters; -1 is the end of input.

enum mdl_token_code : int {
  MDL_END_OF_INPUT = -1,
  AND_TOK = 257,
  ASSERT_TOK,
  BEGIN_TOK,
  BIDIR_TOK,
  BITS_TOK,
  BURIED_TOK,
  CASE_TOK,
  CLIQUE_TOK,
  CONNECTED_PINS_TOK,
  CONSTANT_TOK,
  DEFAULTS_TOK,
  DEFINE_TOK,
  DESIGN_TOK,
  DEVICE_TOK,
  DIV_TOK,
  ELSE_TOK,
  ELSEIF_TOK,
  ELSIF_TOK,
  END_TOK,
  ENDCASE_TOK,
  ENDIF_TOK,
  ENDTABLE_TOK,
  FOR_TOK,
  FUNCTION_TOK,
  GEN_TOK,
  GND_TOK,
  HELPID_TOK,
  IF_TOK,
  IN_TOK,
  INCLUDE_TOK,
  INPUT_TOK,
  IS_TOK,
  LOG2_TOK,
  MACHINE_TOK,
  MACRO_TOK,
  MEMORY_TOK,
  MOD_TOK,
  NAND_TOK,
  NODE_TOK,
  NOR_TOK,
  NOT_TOK,
  OF_TOK,
  OPTIONS_TOK,
  OR_TOK,
  OTHERS_TOK,
  OUTPUT_TOK,
  PARAM_TOK,
  REPORT_TOK,
  RETURNS_TOK,
  SEVERITY_TOK,
  SLICES_TOK,
  STATES_TOK,
  SUBDESIGN_TOK,
  TABLE_TOK,
  THEN_TOK,
  TITLE_TOK,
  TO_TOK,
  TRI_NODE_TOK,
  VARIABLE_TOK,
  VCC_TOK,
  WHEN_TOK,
  WITH_TOK,
  XNOR_TOK,
  XOR_TOK,
  EQ_TOK = 321,
  GE_TOK,
  GT_TOK,
  LE_TOK,
  LT_TOK,
  NE_TOK,
  BASED_NUMBER_TOK = 327,
  IDENTIFIER_TOK,
  NUMBER_TOK,
  STRING_TOK,
  ASSIGN_TOK,
  DOT_DOT_TOK,
  EQUALS_GREATER_TOK,
  DASH_GREATER_TOK,
  QUOTED_IDENTIFIER_TOK,
  BINARY_OPERATOR_TOK,
  EXPRESSION_TOK,
  ERROR_TOK,
  UNARY_MINUS,
  UNARY_PLUS,
};
static_assert(XOR_TOK == 320 && UNARY_PLUS == 340);

struct mdl_keyword {
  const char* spelling;
  int code;
};
inline constexpr int MDL_KEYWORDS = 64;
extern const mdl_keyword mdl_keyword_table[MDL_KEYWORDS];

struct mdl_token_name {
  int code;
  const char* text;
};
inline constexpr int MDL_TOKEN_NAMES = 17;
extern const mdl_token_name mdl_token_table[MDL_TOKEN_NAMES];

// --- Scanner state (one compile at a time) ------------------------------------------------

inline constexpr int MDL_TOKEN_BUFFER_SIZE = 256;
inline constexpr int MDL_TOKEN_TEXT_LIMIT = 254;  // characters a token keeps at most
inline constexpr int MDL_MAX_PATH = 1024;

// One token: its code, place and text (what the scanner writes, and each
// slot of the token stream's look-ahead queue).
struct mdl_tokelem {
  int code;
  std::int32_t line;
  std::uint8_t column;
  mdl_file_id file_id;
  int length;  // characters of text
  char text[MDL_TOKEN_BUFFER_SIZE];
};

extern std::FILE* mdl_tdf_fp;
extern int mdl_ch;
extern std::int32_t mdl_ch_line;
extern std::uint8_t mdl_ch_column;
extern mdl_file_id mdl_ch_file_id;
extern int mdl_unget_ch_was_called;
extern std::FILE* mdl_saved_tdf_fp;
extern int mdl_saved_ch;
extern std::int32_t mdl_saved_ch_line;
extern std::uint8_t mdl_saved_ch_column;
extern mdl_file_id mdl_saved_ch_file_id;
extern int mdl_reading_from_include_file;
extern int mdl_reported_wrong_include_info;
extern int mdl_lexer_state;  // 0 none, 2 after FOR, 1 after IN or TO
extern int mdl_gdf_lexer_gobbled_a_colon;
extern std::int32_t mdl_colon_line;
extern std::uint8_t mdl_colon_column;
extern mdl_file_id mdl_colon_file_id;

// --- Scanner (mdl_lexer.cpp) -----------------------------------------------------------------

// Opens the design file (its extension made "tdf") and resets the scanner
// and the token stream's flags: 1 when open, 0 when it cannot be opened.
int mdl_init_yylex_is_ok(const char* path);
// Closes whatever the scanner holds open; mdl_clean_up_lexer is the same.
void mdl_close_yylex();
void mdl_clean_up_lexer();
// Where the scanner stopped: the end of the design file after a whole parse
// (line 1 of an empty file).
mdl_location mdl_end_of_file_location();
// Scans one token into the element: its code, text and position.
void mdl_tdf_lexer(mdl_tokelem& into);  // design-text mode
void mdl_gdf_lexer(mdl_tokelem& into);  // device-name mode
// The keyword's code, else IDENTIFIER_TOK; keeps the FOR ... IN state.
int mdl_keyword_of_string(const char* text);
// The printable name of a token for messages; null when it has none.
const char* mdl_string_of_token(int code);
// Resolves, opens and switches to an include file: 1 when it is being read.
// name (at least 1025 bytes) gets the default extension "inc".
int mdl_open_include_file_is_ok(char* name);
// Closes the include file and goes back to the main file.
void mdl_close_include_file();
void mdl_push_source_file_info();
void mdl_pop_source_file_info();

// --- Token stream (mdl_queue.cpp) --------------------------------------------------------------

inline constexpr int MDL_MAX_QUEUE_LEN = 4;

extern int mdl_use_device_tokens;
extern int mdl_in_ternary_context;
extern int mdl_reduced_expression_context;
extern int mdl_turn_off_reduced_context;
extern int mdl_saw_inst_name;
extern char mdl_inst_token_buffer[MDL_TOKEN_BUFFER_SIZE];
extern std::int32_t mdl_inst_token_line;
extern std::uint8_t mdl_inst_token_column;
extern mdl_file_id mdl_inst_token_file_id;

// The next token for the parser, with mdl_yylval filled; -1 at the end.
int mdl_yylex();
// The token last delivered (its text among the rest), valid until the next.
const mdl_tokelem& mdl_current_token();
// Makes the next token of the stream the current token.
void mdl_get_token();
void mdl_set_yylval();
void mdl_saved_colon_lexer();
// Makes the oldest queued token the current token (kind 1) or moves it
// into the pending instance name (kind 2).
void mdl_store_dequeued_token(int kind);
// 1 when the n oldest queued codes match the pattern.
int mdl_queue_matches_pattern(const int* pattern, int n);
int mdl_is_instname_operator(int code);
void mdl_init_token_queue();
// A queue element; length is the text's length when the caller knows it.
mdl_tokelem mdl_create_tokelem(int code, std::int32_t line, int column, int file_id, const char* text,
                               int length = -1);
void mdl_enqueue_token(const mdl_tokelem& element);
// The oldest element, valid until the next enqueue.
const mdl_tokelem& mdl_dequeue_token();
int mdl_is_qempty();
int mdl_queue_length();
int mdl_queue_tail_is_identifier();
int mdl_nthqelem_toktype(int n);
// The warning on an include file's content, once per include file.
void mdl_report_wrong_include_info(mdl_location location);
