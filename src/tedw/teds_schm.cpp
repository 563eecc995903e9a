// Colour schemes: per language the extensions it serves, a hash table of its
// listed tokens, its comment and string delimiters and its brace pairs; the
// lookups the tokenizer and the brace matcher make; the colour of each token
// class; and the program's syntax-colouring setting.

#include <cctype>
#include <cstring>
#include <new>
#include <strings.h>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_name.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "tedw/ted_internal.h"
#include "tedw/teds.h"

// Schemes form one global list, and each owns its extension list and its token chains, which are
// freed with it. The token file's reader creates schemes and fills them through the setters;
// lookups then find a scheme by extension and a token by its hash bucket. Changes to the token
// tables raise a generation counter that tells the tokenizer its indexes are stale. A second set
// of state, one colour per token class and the initialization flags, belongs to the program and
// not to any scheme.
#define TED_UNIT "tedsschm"

ted_color_scheme* ted_color_scheme_list = nullptr;
std::uint32_t ted_s_schm_generation = 1;

namespace {

constexpr const char* kTokenFile = "tedsdflt.tok";
constexpr int kTokenFileError = 21;
constexpr int kOutOfMemory = 44;

// Has a cell for TEDE_MAX_CLASS itself, so 0 to 23 are valid indexes. The colours are 0 until they
// are mapped.
COLORREF class_colors[TEDE_MAX_CLASS + 1] = {};
std::int32_t initialization_error = 0;
std::int32_t init_state = 0;
// The position of the one running token walk: the scheme, the bucket to open next and the token
// returned last. Two walks cannot be interleaved.
const ted_color_scheme* enum_scheme = nullptr;
int enum_bucket = 0;
const ted_token* enum_token = nullptr;

void token_file_error() { ted_u_err_ask_user(kTokenFileError, kTokenFile); }

// Cuts the text to what a token can hold, so the comparisons in this file look at no more than
// TEDC_TOKEN_TEXT characters.
void copy_text(char* out, const char* text) { ge_strncpy(out, text, TEDC_TOKEN_TEXT + 1); }

// Hashes the lower-case form for every scheme, case-sensitive or not. "AND" and "and" therefore
// share a bucket, and same() decides there whether they are equal. Only the first 100 characters
// count, so a longer name reaches the bucket of its shortened entry.
int bucket_of(const char* text) {
  char lower[TEDC_TOKEN_TEXT + 1];
  int i = 0;
  for (; i < TEDC_TOKEN_TEXT && text[i] != '\0'; ++i)
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  lower[i] = '\0';
  return ge_get_hash_index(lower, TEDC_HASH_SIZE);
}

bool same(const ted_color_scheme* scheme, const char* a, const char* b) {
  return scheme->case_sensitive != 0 ? std::strncmp(a, b, TEDC_TOKEN_TEXT) == 0
                                     : strncasecmp(a, b, TEDC_TOKEN_TEXT) == 0;
}

// A class or a link counts as well as a text, so a pair that was set with an empty start text is
// still taken.
bool pair_set(const ted_token_pair& p) {
  return p.start.text[0] != '\0' || p.start.token_class != 0 || p.start.next != nullptr;
}

// Start and end get the same class, which lets ted_s_schm_get_class_for_brace read the start's
// class for either side.
void fill_pair(ted_token_pair& p, const char* start, const char* end, int token_class) {
  copy_text(p.start.text, start);
  p.start.token_class = static_cast<TEDT_TOKEN_CLASS>(token_class);
  p.start.next = nullptr;
  copy_text(p.end.text, end);
  p.end.token_class = static_cast<TEDT_TOKEN_CLASS>(token_class);
  p.end.next = nullptr;
}

// Both ends are excluded: 1 to 22 pass, including the values that have no enumerator.
bool class_ok(int token_class) { return token_class > TEDE_NULL_CLASS && token_class < TEDE_MAX_CLASS; }

// Whether a token closes the pair's end or one linked behind it (ignoring case).
bool ends_with(const ted_token& end, const char* text) {
  for (const ted_token* t = &end; t != nullptr; t = t->next)
    if (t->text[0] != '\0' && strncasecmp(t->text, text, TEDC_TOKEN_TEXT) == 0) return true;
  return false;
}

bool eq_nocase(const char* a, const char* b) { return strncasecmp(a, b, TEDC_TOKEN_TEXT) == 0; }

}  // namespace

// --- Schemes and extensions ---------------------------------------------------------

ted_color_scheme* ted_s_schm_create_new_scheme() {
  // The braces zero the whole scheme. Empty chains, unset delimiter pairs and a brace count of 0
  // all depend on that.
  auto* s = new (std::nothrow) ted_color_scheme{};
  if (s == nullptr) {
    ted_u_err_ask_user(kOutOfMemory);
    return nullptr;
  }
  s->case_sensitive = 1;
  s->next = ted_color_scheme_list;
  ted_color_scheme_list = s;
  return s;
}

void ted_s_schm_set_case_sensitivity(ted_color_scheme* scheme, int flag) {
  if (scheme == nullptr) return ted_u_err_assert("color_scheme != NULL", TED_UNIT, __LINE__);
  // Belongs before the tokens are added, because the duplicate test uses the flag. "AND" and "and"
  // added while it is on stay two entries, and a later switch to ignoring case would find only the
  // one added last. The buckets themselves do not depend on the flag.
  scheme->case_sensitive = flag;
  ++ted_s_schm_generation;
}

// Takes the extension without its dot. Rejected input is reported and still returns 1; 0 means
// only that memory ran out.
int ted_s_schm_add_file_ext_to_scheme(ted_color_scheme* scheme, const char* extension) {
  if (scheme == nullptr || extension == nullptr || extension[0] == '\0' || extension[0] == '.') {
    ted_u_err_assert("extension[0] != '.'", TED_UNIT, __LINE__);
    return 1;
  }
  // Searches all schemes, this one included, so an extension leads to one scheme at most and the
  // order of the list does not matter.
  if (ted_s_schm_get_color_scheme_for_extension(extension) != nullptr) {
    token_file_error();
    ted_u_err_debug_msg(8, extension);
    return 1;
  }
  auto* e = new (std::nothrow) ted_extension{};
  if (e == nullptr) {
    ted_u_err_ask_user(kOutOfMemory);
    return 0;
  }
  ge_strncpy(e->ext, extension, sizeof e->ext);
  e->next = scheme->extensions;
  scheme->extensions = e;
  return 1;
}

ted_color_scheme* ted_s_schm_get_color_scheme_for_extension(const char* extension) {
  if (extension == nullptr) return nullptr;
  for (ted_color_scheme* s = ted_color_scheme_list; s != nullptr; s = s->next)
    for (const ted_extension* e = s->extensions; e != nullptr; e = e->next)
      if (strcasecmp(e->ext, extension) == 0) return s;
  return nullptr;
}

// "top.vhd" is looked up as "vhd", while a name with no extension, or with nothing after the dot,
// gets the "ALL" scheme. An extension that no scheme lists gives null, not the "ALL" scheme.
ted_color_scheme* ted_s_schm_get_color_scheme(const char* file_name) {
  if (file_name == nullptr || file_name[0] == '\0') return nullptr;
  char ext[GE_EXT_SIZE + 1] = {};
  ge_splitpath(file_name, nullptr, nullptr, nullptr, ext);
  if (ext[0] == '.' && ext[1] != '\0') return ted_s_schm_get_color_scheme_for_extension(ext + 1);
  return ted_s_schm_get_color_scheme_for_extension("ALL");
}

ted_color_scheme* ted_s_schm_get_default_color_scheme() {
  return ted_s_schm_get_color_scheme_for_extension("ALL");
}

void ted_s_schm_free_supported_file_list(ted_color_scheme* scheme) {
  for (ted_extension* e = scheme->extensions; e != nullptr;) {
    ted_extension* next = e->next;
    delete e;
    e = next;
  }
  scheme->extensions = nullptr;
}

void ted_s_schm_free_hash_table_entries(ted_color_scheme* scheme) {
  // The head is taken by reference so that the bucket itself is cleared; the scheme can be filled
  // again afterwards.
  for (ted_token*& head : scheme->token_table) {
    for (ted_token* t = head; t != nullptr;) {
      ted_token* next = t->next;
      delete t;
      t = next;
    }
    head = nullptr;
  }
  ++ted_s_schm_generation;
}

void ted_s_schm_free_color_scheme_memory() {
  for (ted_color_scheme* s = ted_color_scheme_list; s != nullptr;) {
    // Read before the scheme is deleted, since the link lies inside it.
    ted_color_scheme* next = s->next;
    ted_s_schm_free_supported_file_list(s);
    ted_s_schm_free_hash_table_entries(s);
    delete s;
    s = next;
  }
  ted_color_scheme_list = nullptr;
  ++ted_s_schm_generation;
  // The walk points into the memory just freed, so it is dropped and the next call starts afresh.
  enum_scheme = nullptr;
  enum_token = nullptr;
}

// --- Tokens -----------------------------------------------------------------------------

int ted_s_schm_add_predefined_token_to_color_scheme(const char* text, int token_class,
                                                    ted_color_scheme* scheme) {
  // An invalid argument is reported and answered with 3, like a duplicate, so callers that test
  // for 2 go on.
  if (scheme == nullptr || text == nullptr || text[0] == '\0' || !class_ok(token_class)) {
    ted_u_err_assert("token_class > TEDE_NULL_CLASS && token_class < TEDE_MAX_CLASS", TED_UNIT, __LINE__);
    return 3;
  }
  ted_token*& head = scheme->token_table[bucket_of(text)];
  // The first class given to a name stays: adding it again with another class changes nothing.
  for (const ted_token* t = head; t != nullptr; t = t->next)
    if (same(scheme, t->text, text)) return 3;
  auto* t = new (std::nothrow) ted_token{};
  if (t == nullptr) {
    ted_u_err_ask_user(kOutOfMemory);
    return 2;
  }
  copy_text(t->text, text);
  t->token_class = static_cast<TEDT_TOKEN_CLASS>(token_class);
  // New tokens go to the front of the chain, which needs no walk to its end.
  t->next = head;
  head = t;
  ++ted_s_schm_generation;
  return 1;
}

// TEDE_NULL_CLASS means that the scheme does not list the text. No stored token can have that
// class, because class_ok refuses it.
int ted_s_schm_determine_existing_token_class(const char* text, const ted_color_scheme* scheme) {
  if (scheme == nullptr || text == nullptr) return TEDE_NULL_CLASS;
  for (const ted_token* t = scheme->token_table[bucket_of(text)]; t != nullptr; t = t->next)
    if (same(scheme, t->text, text)) return t->token_class;
  return TEDE_NULL_CLASS;
}

int ted_s_schm_add_user_identifier_to_color_schemes(const char* text, int token_class) {
  // Stops at the first scheme for which memory runs out; the schemes before it keep the new name.
  // A scheme that lists the name already does not count as a failure.
  for (ted_color_scheme* s = ted_color_scheme_list; s != nullptr; s = s->next)
    if (ted_s_schm_add_predefined_token_to_color_scheme(text, token_class, s) == 2) return 0;
  return 1;
}

void ted_s_schm_delete_user_identifier_from_color_schemes(const char* text) {
  if (text == nullptr) return;
  // One bucket number serves all schemes, because the hash depends neither on the scheme nor on
  // its case setting.
  const int b = bucket_of(text);
  for (ted_color_scheme* s = ted_color_scheme_list; s != nullptr; s = s->next) {
    // Points at the link that leads to the current token, so the head of a bucket and a token
    // further along are unlinked in the same way.
    ted_token** link = &s->token_table[b];
    while (*link != nullptr) {
      if (std::strncmp((*link)->text, text, TEDC_TOKEN_TEXT) == 0) {
        ted_token* gone = *link;
        *link = gone->next;
        // Keeps the token walk from reading the next link of a deleted token.
        if (enum_token == gone) enum_token = nullptr;
        delete gone;
        ++ted_s_schm_generation;
      } else {
        link = &(*link)->next;
      }
    }
  }
}

// Walks the tokens of the "ALL" scheme, one per call. An empty buffer starts the walk, and the
// caller leaves the returned text in it to go on. At the end 0 is returned and the scheme pointer
// is cleared, so a further call starts over even with a filled buffer.
int ted_s_schm_get_next_user_identifier(char* buffer, int size, int* token_class) {
  if (buffer == nullptr || size <= 0) return 0;
  if (buffer[0] == '\0' || enum_scheme == nullptr) {
    enum_scheme = ted_s_schm_get_default_color_scheme();
    enum_bucket = 0;
    enum_token = nullptr;
    if (enum_scheme == nullptr) return 0;
  } else if (enum_token != nullptr) {
    enum_token = enum_token->next;
  }
  while (enum_token == nullptr) {
    if (enum_bucket >= TEDC_HASH_SIZE) {
      enum_scheme = nullptr;
      return 0;
    }
    // The bucket number already points past the bucket being walked. When the token from bucket 5
    // has no successor, the loop opens bucket 6 next; empty buckets are passed over.
    enum_token = enum_scheme->token_table[enum_bucket++];
  }
  ge_strncpy(buffer, enum_token->text, static_cast<unsigned>(size));
  if (token_class != nullptr) *token_class = enum_token->token_class;
  return 1;
}

// --- Delimiters and states ----------------------------------------------------------------

void ted_s_schm_set_single_line_comment(ted_color_scheme* scheme, const char* text) {
  ted_token_pair& p = scheme->single_line_comment;
  // The first definition stays, and a second one is reported as an error in the token file.
  if (pair_set(p)) {
    token_file_error();
    ted_u_err_debug_msg(13, text);
    return;
  }
  copy_text(p.start.text, text);
  p.start.token_class = TEDE_COMMENT_CLASS;
  p.start.next = nullptr;
  // No end text: the comment ends with its line, and ends_with skips empty texts, so no token
  // closes it.
  p.end = ted_token{};
}

void ted_s_schm_set_multi_line_string(ted_color_scheme* scheme, const char* start, const char* end) {
  // A scheme holds two kinds of string. The first call fills string_1, the second string_2, and a
  // third is reported and ignored.
  if (pair_set(scheme->string_1) && pair_set(scheme->string_2)) {
    token_file_error();
    ted_u_err_debug_msg(12, start);
    return;
  }
  fill_pair(pair_set(scheme->string_1) ? scheme->string_2 : scheme->string_1, start, end, TEDE_STRING_CLASS);
}

void ted_s_schm_set_multi_line_comment(ted_color_scheme* scheme, const char* start, const char* end) {
  if (pair_set(scheme->multi_line_comment)) {
    token_file_error();
    ted_u_err_debug_msg(11, start);
    return;
  }
  fill_pair(scheme->multi_line_comment, start, end, TEDE_COMMENT_CLASS);
}

// Gives the state that the text opens, or TEDE_NO_START_STATE. The comparison is exact in case
// whatever the scheme's setting, and if two pairs share a start text the earlier test wins. Empty
// texts are skipped so that an unset pair matches nothing.
int ted_s_schm_is_start_token(const char* text, const ted_color_scheme* scheme) {
  auto is = [&](const ted_token_pair& p) {
    return p.start.text[0] != '\0' && std::strcmp(p.start.text, text) == 0;
  };
  if (is(scheme->string_1)) return TEDE_STRING_1_STATE;
  if (is(scheme->string_2)) return TEDE_STRING_2_STATE;
  if (is(scheme->single_line_comment)) return TEDE_SINGLE_LINE_COMMENT_STATE;
  if (is(scheme->multi_line_comment)) return TEDE_MULTI_LINE_COMMENT_STATE;
  return TEDE_NO_START_STATE;
}

// The same tests on the end texts. Where both strings end with the same text the answer is string
// 1, so the state alone does not tell which string was open.
int ted_s_schm_is_end_token(const char* text, const ted_color_scheme* scheme) {
  auto is = [&](const ted_token_pair& p) {
    return p.end.text[0] != '\0' && std::strcmp(p.end.text, text) == 0;
  };
  if (is(scheme->string_1)) return TEDE_STRING_1_STATE;
  if (is(scheme->string_2)) return TEDE_STRING_2_STATE;
  if (is(scheme->single_line_comment)) return TEDE_SINGLE_LINE_COMMENT_STATE;
  if (is(scheme->multi_line_comment)) return TEDE_MULTI_LINE_COMMENT_STATE;
  return TEDE_NO_START_STATE;
}

// Tells whether the text closes the given state: it is compared with the end delimiters, not the
// start ones, and case is ignored. Only the four string and comment states are accepted; the
// normal state is reported as unexpected.
int ted_s_schm_token_matches_start_token(int state, const char* text, const ted_color_scheme* scheme) {
  switch (state) {
    case TEDE_STRING_1_STATE:
      return ends_with(scheme->string_1.end, text) ? 1 : 0;
    case TEDE_STRING_2_STATE:
      return ends_with(scheme->string_2.end, text) ? 1 : 0;
    case TEDE_MULTI_LINE_COMMENT_STATE:
      return ends_with(scheme->multi_line_comment.end, text) ? 1 : 0;
    case TEDE_SINGLE_LINE_COMMENT_STATE:
      return ends_with(scheme->single_line_comment.end, text) ? 1 : 0;
    default:
      ted_u_err_unexpected(TED_UNIT, __LINE__);
      return 0;
  }
}

int ted_s_schm_get_class_for_comment_or_string(int state, const ted_color_scheme*) {
  switch (state) {
    case TEDE_STRING_1_STATE:
    case TEDE_STRING_2_STATE:
      return TEDE_STRING_CLASS;
    case TEDE_MULTI_LINE_COMMENT_STATE:
    case TEDE_SINGLE_LINE_COMMENT_STATE:
      return TEDE_COMMENT_CLASS;
    default:
      ted_u_err_unexpected(TED_UNIT, __LINE__);
      return TEDE_NULL_CLASS;
  }
}

// --- Braces -------------------------------------------------------------------------------

int ted_s_schm_set_brace_pair(ted_color_scheme* scheme, const char* start, const char* end, int token_class) {
  // A 21st pair is not stored: the token file lists more than a scheme holds.
  if (scheme->brace_pair_count >= TEDC_BRACE_TABLE_SIZE) {
    token_file_error();
    return 0;
  }
  // The count is also the index of the first free row. It is raised only after the row is filled,
  // so rows below it are complete.
  fill_pair(scheme->brace_table[scheme->brace_pair_count], start, end, token_class);
  ++scheme->brace_pair_count;
  return 1;
}

// Brace texts are compared without regard to case, also in a case-sensitive scheme, so pairs made
// of words match in any spelling.
int ted_s_schm_is_start_brace(const char* text, const ted_color_scheme* scheme) {
  for (int i = 0; i < scheme->brace_pair_count; ++i)
    if (eq_nocase(scheme->brace_table[i].start.text, text)) return 1;
  return 0;
}

int ted_s_schm_is_end_brace(const char* text, const ted_color_scheme* scheme) {
  for (int i = 0; i < scheme->brace_pair_count; ++i)
    if (eq_nocase(scheme->brace_table[i].end.text, text)) return 1;
  return 0;
}

int ted_s_schm_is_brace(const char* text, const ted_color_scheme* scheme) {
  return ted_s_schm_is_start_brace(text, scheme) != 0 || ted_s_schm_is_end_brace(text, scheme) != 0 ? 1 : 0;
}

// Both texts must come from the same row. With the pairs ( ) and [ ], "(" and "]" are each known
// but do not match.
int ted_s_schm_start_brace_matches_end_brace(const char* start, const char* end,
                                             const ted_color_scheme* scheme) {
  for (int i = 0; i < scheme->brace_pair_count; ++i)
    if (eq_nocase(scheme->brace_table[i].start.text, start) &&
        eq_nocase(scheme->brace_table[i].end.text, end))
      return 1;
  return 0;
}

// The text must be a start brace of this scheme; otherwise an assertion is reported and null
// returned. If two pairs share a start, the first one listed is used. The pointer leads into the
// scheme and is valid only as long as the scheme is.
const char* ted_s_schm_get_end_brace_for_start_brace(const char* start, const ted_color_scheme* scheme) {
  for (int i = 0; i < scheme->brace_pair_count; ++i)
    if (eq_nocase(scheme->brace_table[i].start.text, start)) return scheme->brace_table[i].end.text;
  ted_u_err_assert("found", TED_UNIT, __LINE__);
  return nullptr;
}

int ted_s_schm_get_class_for_brace(const char* text, const ted_color_scheme* scheme) {
  for (int i = 0; i < scheme->brace_pair_count; ++i)
    if (eq_nocase(scheme->brace_table[i].start.text, text) ||
        eq_nocase(scheme->brace_table[i].end.text, text))
      return scheme->brace_table[i].start.token_class;
  ted_u_err_assert("found", TED_UNIT, __LINE__);
  return TEDE_NULL_CLASS;
}

// --- Colours and settings -------------------------------------------------------------------

void ted_s_schm_map_token_classes_to_colorrefs(HDC hdc) {
  for (int c = 0; c <= TEDE_MAX_CLASS; ++c) {
    // Set again for each class, so a class without a case below, such as symbols and braces, takes
    // the plain text colour.
    int object = CLR_TEXT;
    switch (c) {
      case TEDE_COMMENT_CLASS:
        object = CLR_COMMENTS;
        break;
      case TEDE_STRING_CLASS:
        object = CLR_STRINGS;
        break;
      case TEDE_ILLEGAL_CHARACTER_CLASS:
        object = CLR_ILLEGAL_CHARACTERS;
        break;
      case TEDE_KEYWORD_CLASS:
        object = CLR_RESERVED_KEYWORDS;
        break;
      case TEDE_IDENTIFIER_CLASS:
        object = CLR_RESERVED_IDENTIFIERS;
        break;
      case TEDE_MACROFUNCTION_CLASS:
        object = CLR_MEGA_MACROFUNCTIONS;
        break;
      case TEDE_PREDEFINED_FUNCTION_CLASS:
        object = CLR_PREDEFINED_FUNCTIONS;
        break;
      default:
        break;
    }
    ted_s_schm_set_color_for_class(clr_c_sys_get_color(hdc, object), c);
  }
}

void ted_s_schm_set_color_for_class(COLORREF color, int token_class) {
  if (token_class < TEDE_NULL_CLASS || token_class > TEDE_MAX_CLASS) {
    ted_u_err_assert(
        "(TEDT_TOKEN_CLASS) color >= TEDE_NULL_CLASS && (TEDT_TOKEN_CLASS) color <= TEDE_MAX_CLASS", TED_UNIT,
        __LINE__);
    return;
  }
  class_colors[token_class] = color;
}

// The colour byte of a cell is the class number itself. A class outside 1 to 22 is reported and
// drawn as plain text.
unsigned char ted_s_schm_get_tedt_color_for_class(int token_class) {
  if (!class_ok(token_class)) {
    ted_u_err_assert("token_class > TEDE_NULL_CLASS && token_class < TEDE_MAX_CLASS", TED_UNIT, __LINE__);
    return TEDE_TEXT_CLASS;
  }
  return static_cast<unsigned char>(token_class);
}

COLORREF ted_s_schm_get_colorref_for_tedt_color(unsigned char color) {
  // The byte is unsigned, so only the upper bound needs a test. TEDE_MAX_CLASS passes here
  // although ted_s_schm_get_tedt_color_for_class never returns it.
  if (color > TEDE_MAX_CLASS) {
    ted_u_err_assert(
        "(TEDT_TOKEN_CLASS) color >= TEDE_NULL_CLASS && (TEDT_TOKEN_CLASS) color <= TEDE_MAX_CLASS", TED_UNIT,
        __LINE__);
    return class_colors[TEDE_TEXT_CLASS];
  }
  return class_colors[color];
}

// Needs both the user's setting and a token file that was found. A missing setting counts as off,
// and the value is read anew on each call, so a change takes effect at once.
int ted_s_schm_syntax_coloring_is_on() {
  const char* value = ge_get_app_cfg("Text Editor", "TED_SYNTAX_COLOR");
  return value != nullptr && strcasecmp(value, "ON") == 0 && initialization_error == 0 ? 1 : 0;
}

void ted_s_schm_set_syntax_coloring_ini_flag(int flag) {
  ge_put_app_cfg("Text Editor", "TED_SYNTAX_COLOR", flag != 0 ? "ON" : "OFF");
}

// One function for both directions: a non-zero set stores the value, zero fills it in. The pointer
// is used either way and must not be null.
void ted_s_schm_set_n_get_initialization_error(int set, std::int32_t* value) {
  if (set != 0)
    initialization_error = *value;
  else
    *value = initialization_error;
}

// Works like the function above, for the flag that keeps the schemes from being loaded twice.
void ted_s_schm_set_n_get_init_state(int set, std::int32_t* value) {
  if (set != 0)
    init_state = *value;
  else
    *value = init_state;
}
