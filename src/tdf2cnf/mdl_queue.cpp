// The token stream: the scanner's tokens as the parser reads them.  It picks
// the scanning mode, looks ahead through a four-slot queue for an instance
// name written before an operator or an in-line call, switches the context
// flags that keywords and punctuation set, handles INCLUDE statements and
// the end of include files itself, and fills each token's value.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_tree.h"

int mdl_use_device_tokens = 0;
int mdl_in_ternary_context = 0;
int mdl_reduced_expression_context = 0;
int mdl_turn_off_reduced_context = 0;
int mdl_saw_inst_name = 0;
char mdl_inst_token_buffer[MDL_TOKEN_BUFFER_SIZE] = "";
std::int32_t mdl_inst_token_line = 0;
std::uint8_t mdl_inst_token_column = 0;
mdl_file_id mdl_inst_token_file_id = 0;

namespace {

constexpr msg_id kNestedInclude = 0x451F0058;
constexpr msg_id kIncludeWithoutString = 0x451F0036;
constexpr msg_id kIncludeWithoutSemicolon = 0x451F0039;
constexpr msg_id kIncludeContent = 0x571F008D;

// The circular queue; elements are kept in their slots.  The oldest is at
// tail, the newest count - 1 slots after it; an emptied queue keeps its
// tail, where the next element goes.  The scanner writes each token
// straight into the slot it is queued in, and a token taken from the queue
// stays in its slot as the current token: the next token is scanned only
// once the current one has been delivered, and an element is scanned into
// a slot only when that slot holds no queued token.
mdl_tokelem mdl_token_queue[MDL_MAX_QUEUE_LEN];
int tail = 0;
int count = 0;
mdl_tokelem* current = &mdl_token_queue[0];  // the token last delivered

constexpr int slot_after(int slot, int n) { return (slot + n) & (MDL_MAX_QUEUE_LEN - 1); }

constexpr int MDL_OPER_NAME_PATRN[3] = {IDENTIFIER_TOK, ':', BINARY_OPERATOR_TOK};
constexpr int MDL_FUNC_NAME_PATRN[4] = {IDENTIFIER_TOK, ':', IDENTIFIER_TOK, '('};

// Tokens an include file is expected to hold.
bool is_include_token(int code) {
  switch (code) {
    case ASSIGN_TOK:
    case BASED_NUMBER_TOK:
    case CONSTANT_TOK:
    case DOT_DOT_TOK:
    case FUNCTION_TOK:
    case IDENTIFIER_TOK:
    case MACHINE_TOK:
    case NUMBER_TOK:
    case RETURNS_TOK:
    case WITH_TOK:
    case DEFINE_TOK:
    case '?':
    case ':':
    case '(':
    case ')':
    case ',':
    case ';':
    case '[':
    case ']':
    case '+':
    case '-':
    case '*':
    case '^':
    case '/':
    case MOD_TOK:
    case DIV_TOK:
    case LOG2_TOK:
    case EQ_TOK:
    case GE_TOK:
    case GT_TOK:
    case LE_TOK:
    case LT_TOK:
    case NE_TOK:
    case OR_TOK:
    case NOT_TOK:
    case AND_TOK:
    case NAND_TOK:
    case XOR_TOK:
    case XNOR_TOK:
      return true;
    default:
      return false;
  }
}

// True when the text holds a lower-case letter (the C locale's: a to z).
bool has_lower_case(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') return true;
  }
  return false;
}

mdl_location token_location() { return {current->line, current->column, current->file_id}; }

// Switches the context flags by the current token.
void switch_context_flags(int token) {
  switch (token) {
    case CLIQUE_TOK:
    case DESIGN_TOK:
    case DEVICE_TOK:
      mdl_use_device_tokens = 1;
      break;
    case DEFAULTS_TOK:
      mdl_use_device_tokens = 0;
      break;
    case CONSTANT_TOK:
      mdl_use_device_tokens = 0;
      mdl_reduced_expression_context = 1;
      break;
    case PARAM_TOK:
      mdl_reduced_expression_context = 1;
      break;
    case FUNCTION_TOK:
    case SUBDESIGN_TOK:
    case TITLE_TOK:
      mdl_use_device_tokens = 0;
      mdl_turn_off_reduced_context = 1;
      break;
    case OPTIONS_TOK:
      mdl_turn_off_reduced_context = 1;
      break;
    case '?':
      mdl_in_ternary_context = 1;
      break;
    case ':':
      mdl_in_ternary_context = 0;
      break;
    default:
      break;
  }
}

// Copies a token text of length characters with its terminating zero from
// one token buffer to another (both MDL_TOKEN_BUFFER_SIZE long): a short
// text as one fixed move of the buffers' first bytes.
inline void copy_token_text(char* to, const char* from, int length) {
  constexpr int kShort = 32;
  static_assert(kShort <= MDL_TOKEN_BUFFER_SIZE);
  if (length < kShort) {
    std::memcpy(to, from, kShort);
  } else {
    std::memcpy(to, from, static_cast<std::size_t>(length) + 1);
  }
}

// Fills a queue element; text is clipped to what the element holds.
void fill_element(mdl_tokelem& element, int code, std::int32_t line, int column, int file_id, const char* text,
                  int length) {
  element.code = code;
  element.line = line;
  element.column = static_cast<std::uint8_t>(column);
  element.file_id = static_cast<mdl_file_id>(file_id);
  const int most = static_cast<int>(sizeof element.text) - 1;
  element.length = length >= 0 && length <= most ? length : static_cast<int>(strnlen(text, most));
  std::memcpy(element.text, text, static_cast<std::size_t>(element.length));
  element.text[element.length] = '\0';
}

// Queues the current token, which was scanned into the queue's next slot
// while the queue was empty.
void enqueue_current_token();

// The slot the next queued element goes to, or null when the queue is full.
mdl_tokelem* next_free_slot();

// Copies an element with only as much of its text as it holds.
void copy_element(mdl_tokelem& target, const mdl_tokelem& source) {
  target.code = source.code;
  target.line = source.line;
  target.column = source.column;
  target.file_id = source.file_id;
  target.length = source.length;
  copy_token_text(target.text, source.text, source.length);
}

// Makes the oldest queued token the current token (the queue holds one).
void dequeue_into_current_token();

// Fills the queue with scanned tokens and tests the two instance-name
// patterns; on a match the name becomes the pending instance name and the
// ':' is dropped.
bool take_instance_name() {
  while (count < MDL_MAX_QUEUE_LEN) mdl_tdf_lexer(*next_free_slot());
  // Both patterns are a name and a ':' first; most names are followed by
  // something else.
  static_assert(MDL_OPER_NAME_PATRN[1] == ':' && MDL_FUNC_NAME_PATRN[1] == ':');
  if (mdl_token_queue[slot_after(tail, 1)].code != ':') return false;
  if (!mdl_queue_matches_pattern(MDL_OPER_NAME_PATRN, 3) &&
      !mdl_queue_matches_pattern(MDL_FUNC_NAME_PATRN, 4)) {
    return false;
  }
  if (mdl_saw_inst_name) mdl_internal_error();
  mdl_saw_inst_name = 1;
  mdl_store_dequeued_token(2);
  mdl_dequeue_token();
  return true;
}

// Obtains the next token; true when it was scanned fresh in design-text mode.
bool obtain_token() {
  for (;;) {
    if (mdl_turn_off_reduced_context) {
      mdl_turn_off_reduced_context = 0;
      mdl_reduced_expression_context = 0;
    }
    if (mdl_gdf_lexer_gobbled_a_colon) {
      mdl_saved_colon_lexer();
      return false;
    }
    if (count == 0) {
      // Scanned into the slot where it is queued if it is a name to look past.
      current = &mdl_token_queue[tail];
      if (mdl_use_device_tokens) {
        mdl_gdf_lexer(*current);
        return false;
      }
      mdl_tdf_lexer(*current);
      return true;
    }
    const bool look =
        mdl_token_queue[tail].code == IDENTIFIER_TOK && !mdl_in_ternary_context && !mdl_use_device_tokens;
    if (!look || !take_instance_name()) {
      dequeue_into_current_token();
      return false;
    }
  }
}

void empty_token_queue() { tail = count = 0; }

void close_include_file() {
  mdl_close_include_file();
  empty_token_queue();
}

// INCLUDE "name"; -- false when it was faulty (the token is then ERROR_TOK).
bool process_include_statement() {
  if (mdl_reading_from_include_file) {
    mdl_locate_msg(token_location(), kNestedInclude);
    current->code = ERROR_TOK;
    return false;
  }
  mdl_get_token();
  if (current->code != STRING_TOK) {
    mdl_locate_msg(token_location(), kIncludeWithoutString);
    current->code = ERROR_TOK;
    return false;
  }
  const mdl_location string_location = token_location();
  char name[MDL_MAX_PATH + 16];
  ge_strncpy(name, current->text, MDL_MAX_PATH + 1);
  ge_convert_path_case(name);
  mdl_get_token();
  if (current->code != ';') {
    mdl_locate_msg(token_location(), kIncludeWithoutSemicolon);
    current->code = ERROR_TOK;
    return false;
  }
  if (!mdl_open_include_file_is_ok(name)) mdl_locate_msg(string_location, MDL_MSG_CANNOT_OPEN, name);
  mdl_get_token();
  return true;
}

}  // namespace

// --- Queue ----------------------------------------------------------------------------------

void mdl_init_token_queue() { empty_token_queue(); }

mdl_tokelem mdl_create_tokelem(int code, std::int32_t line, int column, int file_id, const char* text,
                               int length) {
  mdl_tokelem element;
  fill_element(element, code, line, column, file_id, text, length);
  return element;
}

namespace {

mdl_tokelem* next_free_slot() {
  if (count >= MDL_MAX_QUEUE_LEN) {
    mdl_internal_error();
    return nullptr;
  }
  return &mdl_token_queue[slot_after(tail, count++)];
}

// The oldest element, taken off the queue (which holds one); it stays in
// its slot until an element is queued there.
mdl_tokelem& take_oldest() {
  mdl_tokelem& element = mdl_token_queue[tail];
  if (count > 1) tail = slot_after(tail, 1);
  --count;
  return element;
}

void dequeue_into_current_token() { current = &take_oldest(); }

void enqueue_current_token() {
  if (next_free_slot() != current) mdl_internal_error();
}

}  // namespace

void mdl_enqueue_token(const mdl_tokelem& element) {
  if (mdl_tokelem* slot = next_free_slot()) copy_element(*slot, element);
}

const mdl_tokelem& mdl_dequeue_token() {
  static const mdl_tokelem end_of_input{MDL_END_OF_INPUT, 0, 0, 0, 0, ""};
  if (count == 0) {
    mdl_internal_error();
    return end_of_input;
  }
  return take_oldest();
}

int mdl_is_qempty() { return count == 0 ? 1 : 0; }

int mdl_queue_length() { return count; }

int mdl_queue_tail_is_identifier() { return count != 0 && mdl_token_queue[tail].code == IDENTIFIER_TOK; }

int mdl_nthqelem_toktype(int n) {
  if (count == 0) {
    mdl_internal_error();
    return MDL_END_OF_INPUT;
  }
  return mdl_token_queue[slot_after(tail, n - 1)].code;
}

int mdl_is_instname_operator(int code) {
  switch (code) {
    case '+':
    case '-':
    case AND_TOK:
    case NAND_TOK:
    case NOR_TOK:
    case OR_TOK:
    case XNOR_TOK:
    case XOR_TOK:
    case EQ_TOK:
    case GE_TOK:
    case GT_TOK:
    case LE_TOK:
    case LT_TOK:
    case NE_TOK:
      return 1;
    default:
      return 0;
  }
}

int mdl_queue_matches_pattern(const int* pattern, int n) {
  if (mdl_queue_length() < n) {
    mdl_internal_error();
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    const int code = mdl_nthqelem_toktype(i + 1);
    const bool match =
        pattern[i] == BINARY_OPERATOR_TOK ? mdl_is_instname_operator(code) != 0 : code == pattern[i];
    if (!match) return 0;
  }
  return 1;
}

void mdl_store_dequeued_token(int kind) {
  if (kind != 1 && kind != 2) {
    mdl_internal_error();
    return;
  }
  if (count == 0) {
    mdl_internal_error();
    return;
  }
  mdl_tokelem& element = take_oldest();
  if (kind == 1) {
    current = &element;
  } else {
    copy_token_text(mdl_inst_token_buffer, element.text, element.length);
    mdl_inst_token_line = element.line;
    mdl_inst_token_column = element.column;
    mdl_inst_token_file_id = element.file_id;
  }
}

// --- The stream -----------------------------------------------------------------------------

void mdl_saved_colon_lexer() {
  mdl_gdf_lexer_gobbled_a_colon = 0;
  current->code = ':';
  current->line = mdl_colon_line;
  current->column = mdl_colon_column;
  current->file_id = mdl_colon_file_id;
}

namespace {

// mdl_get_token and mdl_set_yylval, written out in mdl_yylex, which calls
// them for every token.
inline void next_token() {
  for (;;) {
    const bool fresh = obtain_token();
    switch_context_flags(current->code);
    if (fresh && current->code == IDENTIFIER_TOK && !mdl_in_ternary_context && !mdl_use_device_tokens) {
      // Look past the name before it is delivered.
      enqueue_current_token();
      continue;
    }
    break;
  }
  if (current->code == ';' && !mdl_supress_clk) mdl_advance_clock();
}

}  // namespace

void mdl_get_token() { next_token(); }

// A token's name or number is looked up by its length, its text read in
// whole words up to the next multiple of eight bytes past its end: the
// token buffer holds whole words.
static_assert(MDL_TOKEN_BUFFER_SIZE % 8 == 0, "the token buffer ends on a word");

namespace {

inline void fill_value() {
  mdl_yylval = mdl_null_yacc_tree;
  mdl_yylval.location = token_location();
  const auto take_instance_name_entry = [] {
    mdl_symbol* entry = mdl_lookup_param(mdl_inst_token_buffer);
    entry->def_location = {mdl_inst_token_line, mdl_inst_token_column, mdl_inst_token_file_id};
    mdl_saw_inst_name = 0;
    return entry;
  };
  switch (current->code) {
    case IDENTIFIER_TOK:
      // Names and numbers hold no zero: the text's length is its index.
      mdl_yylval.info =
          mdl_lookup_symbol_of_length(current->text, static_cast<std::size_t>(current->length));
      mdl_yylval.upper_case = !has_lower_case(current->text);
      if (mdl_saw_inst_name) mdl_yylval.instance_name = take_instance_name_entry();
      break;
    case NUMBER_TOK:
    case BASED_NUMBER_TOK:
      mdl_yylval.info =
          mdl_lookup_symbol_of_length(current->text, static_cast<std::size_t>(current->length));
      break;
    case STRING_TOK:
      mdl_yylval.info = mdl_lookup_param(current->text);
      break;
    case '/':
    case DIV_TOK:
    case MOD_TOK:
    case LOG2_TOK:
      mdl_yylval.info = mdl_make_unique_symbol();
      break;
    default:
      if (mdl_saw_inst_name && mdl_is_instname_operator(current->code)) {
        mdl_yylval.info = take_instance_name_entry();
        mdl_yylval.info->operator_instance = 1;
      }
      break;
  }
}

}  // namespace

void mdl_set_yylval() { fill_value(); }

void mdl_report_wrong_include_info(mdl_location location) {
  if (mdl_reported_wrong_include_info) return;
  mdl_reported_wrong_include_info = 1;
  mdl_locate_msg(location, kIncludeContent);
}

const mdl_tokelem& mdl_current_token() { return *current; }

int mdl_yylex() {
  next_token();
  for (;;) {
    if (current->code == INCLUDE_TOK) {
      if (!process_include_statement()) break;
      if (current->code == MDL_END_OF_INPUT && mdl_reading_from_include_file) {
        close_include_file();
        mdl_get_token();
      }
    } else if (current->code == MDL_END_OF_INPUT && mdl_reading_from_include_file) {
      close_include_file();
      mdl_get_token();
    } else {
      break;
    }
  }
  fill_value();
  if (mdl_reading_from_include_file && !is_include_token(current->code)) {
    mdl_report_wrong_include_info(mdl_yylval.location);
  }
  return current->code;
}
