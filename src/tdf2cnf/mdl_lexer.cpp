// The scanner: characters of the design file (or of its one open include
// file) in, tokens out.  One character of push-back, the source position of
// every character, two modes (design text and device names), keywords found
// without regard to case, the printable names of tokens for messages, and
// the switching to and from an include file.

#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_pathval.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"
#include "tdf2cnf/mdl_msg.h"

std::FILE* mdl_tdf_fp = nullptr;
int mdl_ch = 0;
std::int32_t mdl_ch_line = 1;
std::uint8_t mdl_ch_column = 0;
mdl_file_id mdl_ch_file_id = 0;
int mdl_unget_ch_was_called = 0;
std::FILE* mdl_saved_tdf_fp = nullptr;
int mdl_saved_ch = 0;
std::int32_t mdl_saved_ch_line = 0;
std::uint8_t mdl_saved_ch_column = 0;
mdl_file_id mdl_saved_ch_file_id = 0;
int mdl_reading_from_include_file = 0;
int mdl_reported_wrong_include_info = 0;
int mdl_lexer_state = 0;
int mdl_gdf_lexer_gobbled_a_colon = 0;
std::int32_t mdl_colon_line = 0;
std::uint8_t mdl_colon_column = 0;
mdl_file_id mdl_colon_file_id = 0;

const mdl_keyword mdl_keyword_table[MDL_KEYWORDS] = {
    {"AND", AND_TOK},
    {"ASSERT", ASSERT_TOK},
    {"BEGIN", BEGIN_TOK},
    {"BIDIR", BIDIR_TOK},
    {"BITS", BITS_TOK},
    {"BURIED", BURIED_TOK},
    {"CASE", CASE_TOK},
    {"CLIQUE", CLIQUE_TOK},
    {"CONNECTED_PINS", CONNECTED_PINS_TOK},
    {"CONSTANT", CONSTANT_TOK},
    {"DEFAULTS", DEFAULTS_TOK},
    {"DEFINE", DEFINE_TOK},
    {"DESIGN", DESIGN_TOK},
    {"DEVICE", DEVICE_TOK},
    {"DIV", DIV_TOK},
    {"ELSE", ELSE_TOK},
    {"ELSEIF", ELSEIF_TOK},
    {"ELSIF", ELSIF_TOK},
    {"END", END_TOK},
    {"ENDCASE", ENDCASE_TOK},
    {"ENDIF", ENDIF_TOK},
    {"ENDTABLE", ENDTABLE_TOK},
    {"FOR", FOR_TOK},
    {"FUNCTION", FUNCTION_TOK},
    {"GENERATE", GEN_TOK},
    {"GND", GND_TOK},
    {"HELP_ID", HELPID_TOK},
    {"IF", IF_TOK},
    {"IN", IN_TOK},
    {"INCLUDE", INCLUDE_TOK},
    {"INPUT", INPUT_TOK},
    {"IS", IS_TOK},
    {"LOG2", LOG2_TOK},
    {"MACHINE", MACHINE_TOK},
    {"MACRO", MACRO_TOK},
    {"MEMORY", MEMORY_TOK},
    {"MOD", MOD_TOK},
    {"NAND", NAND_TOK},
    {"NODE", NODE_TOK},
    {"NOR", NOR_TOK},
    {"NOT", NOT_TOK},
    {"OF", OF_TOK},
    {"OPTIONS", OPTIONS_TOK},
    {"OR", OR_TOK},
    {"OTHERS", OTHERS_TOK},
    {"OUTPUT", OUTPUT_TOK},
    {"PARAMETERS", PARAM_TOK},
    {"REPORT", REPORT_TOK},
    {"RETURNS", RETURNS_TOK},
    {"SEGMENTS", SLICES_TOK},
    {"SEVERITY", SEVERITY_TOK},
    {"STATES", STATES_TOK},
    {"SUBDESIGN", SUBDESIGN_TOK},
    {"TABLE", TABLE_TOK},
    {"THEN", THEN_TOK},
    {"TITLE", TITLE_TOK},
    {"TO", TO_TOK},
    {"TRI_STATE_NODE", TRI_NODE_TOK},
    {"VARIABLE", VARIABLE_TOK},
    {"VCC", VCC_TOK},
    {"WHEN", WHEN_TOK},
    {"WITH", WITH_TOK},
    {"XNOR", XNOR_TOK},
    {"XOR", XOR_TOK},
};

const mdl_token_name mdl_token_table[MDL_TOKEN_NAMES] = {
    {ASSIGN_TOK, "'='"},
    {DOT_DOT_TOK, "'..'"},
    {EQUALS_GREATER_TOK, "'=>'"},
    {DASH_GREATER_TOK, "'->'"},
    {EQ_TOK, "'=='"},
    {GE_TOK, "'>='"},
    {GT_TOK, "'>'"},
    {LE_TOK, "'<='"},
    {LT_TOK, "'<'"},
    {NE_TOK, "'!='"},
    {BASED_NUMBER_TOK, "a based number"},
    {IDENTIFIER_TOK, "a symbolic name"},
    {NUMBER_TOK, "a number"},
    {STRING_TOK, "a string"},
    {EXPRESSION_TOK, "an expression"},
    {BINARY_OPERATOR_TOK, "an operator"},
    {ERROR_TOK, "<error>"},
};

// Lexical messages.
namespace {

constexpr msg_id kCommentNotClosed = 0x451F0033;
constexpr msg_id kBadConstant = 0x451F003F;
constexpr msg_id kBasedNumberNotClosed = 0x451F000F;
constexpr msg_id kStringNotClosed = 0x451F0038;
constexpr msg_id kBadQuotedName = 0x451F0037;
constexpr msg_id kBadIncludePath = 0x451F0071;

constexpr unsigned kQueryFileSave = 1065;  // the shell's query-file-save message

// The record of the shell's file messages.
struct mdl_file_msg {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};

// The token being scanned: the token stream's element that the scanner
// writes its code, text and place into (a slot of the look-ahead queue).
mdl_tokelem* scanned = nullptr;

// --- Character classes (ASCII; 128..255 belong to no class) ---

enum : unsigned char {
  kLetter = 1,
  kDigit = 2,
  kSpace = 4,     // blank or control
  kNameMark = 8,  // '_', '/' and '~', which names hold besides letters and digits
  kDash = 16,     // '-', in quoted and device names
  kDot = 32,      // '.', in device names
};

// The classes of -1 (the end of input) and of the characters 0..255, by c + 1.
constexpr std::array<unsigned char, 257> kClassOf = [] {
  std::array<unsigned char, 257> t{};
  for (int c = 0; c < 256; ++c) {
    unsigned char k = 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) k |= kLetter;
    if (c >= '0' && c <= '9') k |= kDigit;
    if (c <= 32 || c == 127) k |= kSpace;
    if (c == '_' || c == '/' || c == '~') k |= kNameMark;
    if (c == '-') k |= kDash;
    if (c == '.') k |= kDot;
    t[static_cast<std::size_t>(c) + 1] = k;
  }
  return t;
}();

inline bool in_class(int c, unsigned char k) { return (kClassOf[static_cast<std::size_t>(c + 1)] & k) != 0; }
inline bool is_letter(int c) { return in_class(c, kLetter); }
inline bool is_digit(int c) { return in_class(c, kDigit); }
inline bool is_alnum(int c) { return in_class(c, kLetter | kDigit); }
inline bool is_space(int c) { return in_class(c, kSpace); }
inline bool is_name_char(int c) { return in_class(c, kLetter | kDigit | kNameMark); }
inline bool is_quoted_name_char(int c) { return in_class(c, kLetter | kDigit | kNameMark | kDash); }
inline bool is_device_char(int c) { return in_class(c, kLetter | kDigit | kNameMark | kDash | kDot); }

// A name of at most 16 characters packed into two words, letters taken
// upper-case (ASCII) and the rest zero: two names compare equal without
// regard to case exactly when their packed forms are equal.
struct PackedName {
  std::uint64_t low = 0, high = 0;
  bool operator==(const PackedName&) const = default;
};

PackedName pack_name(const char* text, std::size_t length) {
  PackedName p;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    const auto up =
        static_cast<std::uint64_t>(static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c));
    if (i < 8) {
      p.low |= up << (8 * i);
    } else {
      p.high |= up << (8 * (i - 8));
    }
  }
  return p;
}

inline std::size_t upper_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return static_cast<std::size_t>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
}

// The keywords by their packed spellings (a small hash table), and their
// lengths by their first and by their last character (upper-case, ASCII).
struct KeywordIndex {
  static constexpr std::size_t kSlots = 256;
  struct Slot {
    PackedName name;
    int row = -1;
  };
  std::array<Slot, kSlots> slots{};
  std::uint16_t lengths_by_first[128] = {}, lengths_by_last[128] = {};

  static std::size_t slot_of(const PackedName& p) {
    const std::uint64_t h = (p.low ^ (p.high * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(h >> 56) % kSlots;
  }
};

KeywordIndex make_keyword_index() {
  KeywordIndex index;
  for (int row = 0; row < MDL_KEYWORDS; ++row) {
    const char* spelling = mdl_keyword_table[row].spelling;
    const std::size_t n = std::strlen(spelling);
    const PackedName p = pack_name(spelling, n);
    std::size_t s = KeywordIndex::slot_of(p);
    while (index.slots[s].row >= 0) s = (s + 1) % KeywordIndex::kSlots;
    index.slots[s] = {p, row};
    index.lengths_by_first[upper_byte(spelling[0])] |= static_cast<std::uint16_t>(1u << n);
    index.lengths_by_last[upper_byte(spelling[n - 1])] |= static_cast<std::uint16_t>(1u << n);
  }
  return index;
}

const KeywordIndex keyword_index = make_keyword_index();

constexpr std::size_t kLongestKeyword = 14;  // CONNECTED_PINS

// False when no keyword has the name's length and its first and last
// characters (most names).
inline bool may_be_keyword(const char* text, std::size_t length) {
  constexpr std::size_t kShortest = 2, kLongest = kLongestKeyword;
  if (length < kShortest || length > kLongest) return false;
  const std::size_t first = upper_byte(text[0]), last = upper_byte(text[length - 1]);
  if (first >= 128 || last >= 128) return false;
  const unsigned lengths = keyword_index.lengths_by_first[first] & keyword_index.lengths_by_last[last];
  return (lengths >> length & 1u) != 0;
}

// pack_name of a text that can be read 16 bytes from its start whatever
// its length (the token buffer), for at most 16 characters: the bytes past
// the length masked off and the letters a to z moved to upper case, all
// sixteen at once.
inline PackedName pack_padded_name(const char* text, std::size_t length) {
#if defined(__SSE2__)
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)), index);
  const __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), kept);
  // Signed compares: bytes from 128 up are negative, so never lower case.
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(bytes, _mm_set1_epi8('z' + 1)));
  const __m128i upper = _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  PackedName p;
  p.low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(upper));
  p.high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(upper, upper)));
  return p;
#else
  return pack_name(text, length);
#endif
}

// The row of a keyword in mdl_keyword_table, or -1, as the binary search
// over the sorted table would answer.  Most names are turned away by their
// length and their first and last characters alone.  A padded text is read
// as pack_padded_name reads it.
template <bool kPadded>
inline int find_keyword(const char* text, std::size_t length) {
  if (!may_be_keyword(text, length)) return -1;
  const PackedName p = kPadded ? pack_padded_name(text, length) : pack_name(text, length);
  for (std::size_t s = KeywordIndex::slot_of(p); keyword_index.slots[s].row >= 0;
       s = (s + 1) % KeywordIndex::kSlots) {
    if (keyword_index.slots[s].name == p) return keyword_index.slots[s].row;
  }
  return -1;
}

// The code of a name that may be a keyword, with the FOR ... IN state kept;
// a padded text is read as pack_padded_name reads it.
template <bool kPadded = false>
int keyword_of_name(const char* text, std::size_t length) {
  const int row = find_keyword<kPadded>(text, length);
  int code = row >= 0 ? mdl_keyword_table[row].code : IDENTIFIER_TOK;
  if (code == FOR_TOK) {
    mdl_lexer_state = 2;
  } else if (code == IN_TOK) {
    if (mdl_lexer_state == 2) {
      mdl_lexer_state = 1;
    } else {
      code = IDENTIFIER_TOK;
    }
  } else if (code == TO_TOK) {
    mdl_lexer_state = 1;
  }
  mdl_yield_step();
  return code;
}

// keyword_of_name of the first length characters of the token buffer,
// which can be read 16 bytes from its start.
static_assert(kLongestKeyword <= 16 && MDL_TOKEN_BUFFER_SIZE >= 16);
int token_keyword(std::size_t length) { return keyword_of_name<true>(scanned->text, length); }

// --- Source text ---

// The text of a file being read, read whole when it is opened, and the
// offset of its next character.  The bytes go on past the text's size with
// kPadding zeros, so that a run of name characters stops by itself at the
// end and a short name moves as one fixed-size copy.
struct SourceText {
  std::vector<char> bytes;
  std::size_t size = 0;  // of the text
  std::size_t next = 0;
};

constexpr std::size_t kPadding = 32;

SourceText current_text;  // of mdl_tdf_fp
SourceText saved_text;    // of mdl_saved_tdf_fp

// Reads the whole of an open file as its text: what could be read, as the
// end of input comes where reading fails.  The file is read straight into
// the text's storage (kept from the file read before), sized by the file's
// size and one byte more, which shows the end of a file that did not grow.
void read_whole_file(std::FILE* file, SourceText& text) {
  constexpr std::size_t kMore = 65536;  // bytes asked for again while the file goes on
  text.size = 0;
  text.next = 0;
  try {
    std::size_t wanted = kMore;
    struct stat st {};
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      wanted = static_cast<std::size_t>(st.st_size) + 1;
    }
    std::size_t size = 0;
    for (;;) {
      if (text.bytes.size() < wanted + kPadding) text.bytes.resize(wanted + kPadding);
      size += std::fread(text.bytes.data() + size, 1, wanted - size, file);
      if (size < wanted) break;
      wanted += kMore;
    }
    text.size = size;
    std::memset(text.bytes.data() + size, 0, kPadding);
  } catch (const std::bad_alloc&) {
    text.bytes.clear();
    text.size = 0;
    mdl_msg(MDL_MSG_OUT_OF_MEMORY);
  }
}

// --- Characters ---

inline void append_to_token(int c) {
  scanned->text[scanned->length] = static_cast<char>(c & 0xFF);
  if (scanned->length < MDL_TOKEN_TEXT_LIMIT) ++scanned->length;
  scanned->text[scanned->length] = '\0';
}

// Moves a position past the character c: a line feed starts the next line
// (the count stops at its largest value), any other character the next
// column (which stops at 255).
template <typename Column>
inline void step_past(int c, std::int32_t& line, Column& column) {
  if (c == '\n') {
    if (line != INT32_MAX) ++line;
    column = 1;
  } else if (column != 255) {
    ++column;
  }
}

// The next character of the file, -1 at its end (or with no file).
inline int next_char() {
  if (current_text.next >= current_text.size) return -1;
  return static_cast<unsigned char>(current_text.bytes[current_text.next++]);
}

// Reads the next character into mdl_ch (-1 at the end of the file) and
// appends it to the token text.
inline void read_ch() {
  if (mdl_unget_ch_was_called) {
    mdl_unget_ch_was_called = 0;
  } else {
    step_past(mdl_ch, mdl_ch_line, mdl_ch_column);
    mdl_ch = next_char();
  }
  append_to_token(mdl_ch);
}

inline void unget_ch() {
  mdl_unget_ch_was_called = 1;
  if (scanned->length > 0) --scanned->length;
  scanned->text[scanned->length] = '\0';
}

// Drops the last character of the token text (a quote or an underscore).
inline void drop_last_char() {
  if (scanned->length > 0) --scanned->length;
  scanned->text[scanned->length] = '\0';
}

inline void clear_token() {
  scanned->length = 0;
  scanned->text[0] = '\0';
}

void mark_token_start() {
  scanned->line = mdl_ch_line;
  scanned->column = mdl_ch_column;
  scanned->file_id = mdl_ch_file_id;
}

// Reports a lexical error at the current character.
void error_at_ch(msg_id id) { mdl_lcf_locate_msg(mdl_ch_line, mdl_ch_column, mdl_ch_file_id, id); }

// Skips blanks and control characters; leaves the first other character in
// mdl_ch with the token started at it.  Written out in the scanners' loops,
// which run it before every token and then read what it left in mdl_ch.
[[gnu::always_inline]] inline void skip_space() {
  // The characters read as read_ch would read them (a character given back
  // is read again first), with the position kept in locals; the token text
  // is then just the first character that is not a blank.
  const char* const data = current_text.bytes.data();
  const std::size_t size = current_text.size;
  std::size_t next = current_text.next;
  std::int32_t line = mdl_ch_line;
  int column = mdl_ch_column;
  int c = mdl_ch;
  if (mdl_unget_ch_was_called) {
    mdl_unget_ch_was_called = 0;
  } else {
    step_past(c, line, column);
    c = next < size ? static_cast<unsigned char>(data[next++]) : -1;
  }
  while (is_space(c)) {
    step_past(c, line, column);
    c = next < size ? static_cast<unsigned char>(data[next++]) : -1;
  }
  current_text.next = next;
  mdl_ch = c;
  mdl_ch_line = line;
  mdl_ch_column = static_cast<std::uint8_t>(column);
  // The token text so far, the character and zeros, as one 16-byte store
  // (see put_short_name).
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(scanned->text), _mm_cvtsi32_si128(c & 0xFF));
#else
  scanned->text[0] = static_cast<char>(c & 0xFF);
  scanned->text[1] = '\0';
#endif
  scanned->length = 1;
  mark_token_start();
}

// --- Pieces shared by both modes ---

// A "%" comment; false (and the end of input) when the file ends inside it.
bool skip_percent_comment() {
  const std::int32_t line = scanned->line;
  const int column = scanned->column, file = scanned->file_id;
  do {
    clear_token();
    read_ch();
  } while (mdl_ch != '%' && mdl_ch != -1);
  if (mdl_ch == -1) {
    mdl_lcf_locate_msg(line, column, file, kCommentNotClosed);
    return false;
  }
  return true;
}

// A "--" comment up to the end of its line (the first '-' is read, the second current).
void skip_line_comment() {
  if (mdl_unget_ch_was_called) {
    while (mdl_ch != '\n' && mdl_ch != -1) {
      clear_token();
      read_ch();
    }
    return;
  }
  if (mdl_ch == '\n' || mdl_ch == -1) return;
  // Read as read_ch would read it: no character before the line end moves
  // the line, each one read (the line end or the end of input included)
  // moves the column.
  const char* const data = current_text.bytes.data();
  const std::size_t size = current_text.size;
  const std::size_t start = current_text.next;
  const void* found = start < size ? std::memchr(data + start, '\n', size - start) : nullptr;
  const std::size_t end =
      found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
  const std::size_t moved = mdl_ch_column + (end - start) + 1;
  mdl_ch_column = static_cast<std::uint8_t>(moved < 255 ? moved : 255);
  mdl_ch = found != nullptr ? '\n' : -1;
  current_text.next = found != nullptr ? end + 1 : size;
  clear_token();
  append_to_token(mdl_ch);
}

// A string: the content without its quotes, doubled quotes made single.
int scan_string() {
  clear_token();
  for (;;) {
    read_ch();
    if (mdl_ch == '"') {
      read_ch();
      if (mdl_ch == '"') {
        drop_last_char();
        continue;
      }
      unget_ch();
      drop_last_char();
      return STRING_TOK;
    }
    if (mdl_ch == '\n' || mdl_ch == -1) {
      error_at_ch(kStringNotClosed);
      unget_ch();
      return ERROR_TOK;
    }
  }
}

// A name in single quotes, never a keyword.
int scan_quoted_name() {
  clear_token();
  read_ch();
  if (!is_quoted_name_char(mdl_ch)) {
    error_at_ch(kBadQuotedName);
    unget_ch();
    return ERROR_TOK;
  }
  do read_ch();
  while (is_quoted_name_char(mdl_ch));
  if (mdl_ch != '\'') {
    error_at_ch(kBadQuotedName);
    unget_ch();
    return ERROR_TOK;
  }
  drop_last_char();
  return IDENTIFIER_TOK;
}

// Extends the token text by the run of name characters after mdl_ch (read,
// not given back), read as read_ch would read them but found in the text at
// once: none of them is a line end, so only the column moves, once for each
// of them and once for the character after them, which becomes mdl_ch.
void take_name_run() {
  const char* const data = current_text.bytes.data();
  const std::size_t size = current_text.size;
  const std::size_t start = current_text.next;
  std::size_t end = start;
  while (is_name_char(static_cast<unsigned char>(data[end]))) ++end;  // the padding ends it
  const int c = end < size ? static_cast<unsigned char>(data[end]) : -1;
  current_text.next = end < size ? end + 1 : end;
  const std::size_t run = end - start;
  const std::size_t column = mdl_ch_column + run + 1;
  int index = scanned->length;
  constexpr std::size_t kWord = 16;
  if (static_cast<std::size_t>(index) + run + 1 <= MDL_TOKEN_TEXT_LIMIT) {
    if (run <= kWord && static_cast<std::size_t>(index) + kWord <= sizeof scanned->text) {
      std::memcpy(scanned->text + index, data + start, kWord);  // one move; the rest is written over
    } else {
      std::memcpy(scanned->text + index, data + start, run);
    }
    index += static_cast<int>(run);
    scanned->text[index++] = static_cast<char>(c & 0xFF);
  } else {
    // Past the limit the last place is written over, as append_to_token does.
    for (std::size_t i = 0; i <= run; ++i) {
      scanned->text[index] = i < run ? data[start + i] : static_cast<char>(c & 0xFF);
      if (index < MDL_TOKEN_TEXT_LIMIT) ++index;
    }
  }
  scanned->text[index] = '\0';
  mdl_ch = c;
  mdl_ch_column = static_cast<std::uint8_t>(column < 255 ? column : 255);
  scanned->length = index;
}

// The keyword of the token text, with the character after it given back.
int give_back_and_look_up() {
  unget_ch();
  return token_keyword(static_cast<std::size_t>(scanned->length));
}

int scan_after_letter();

constexpr std::size_t kShortName = 32;  // bytes a short name is written as

// Writes the first length characters of text (fewer than kShortName; the
// text may be read up to kShortName bytes) to the token buffer, followed by
// zeros up to kShortName bytes, as two 16-byte stores: the token's text is
// then read by whole moves (into the look-ahead queue) from stores of the
// same size, which the processor forwards without waiting.
inline void put_short_name(const char* text, std::size_t length) {
  static_assert(kShortName == 32 && kShortName <= MDL_TOKEN_BUFFER_SIZE);
#if defined(__SSE2__)
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i n = _mm_set1_epi8(static_cast<char>(length));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(scanned->text), _mm_and_si128(low, _mm_cmpgt_epi8(n, index)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(scanned->text + 16),
                   _mm_and_si128(high, _mm_cmpgt_epi8(n, _mm_add_epi8(index, _mm_set1_epi8(16)))));
#else
  std::memcpy(scanned->text, text, length);
  std::memset(scanned->text + length, 0, kShortName - length);
#endif
}

// Takes the short run text[start, end) that follows the character in
// mdl_ch as the token text, that character first, then reads the
// character after the run and gives it back.  The first character is the
// text's character before the run, unless it was given back from
// elsewhere.
inline void take_short_run(const char* data, std::size_t start, std::size_t end, std::size_t size) {
  const std::size_t run = end - start;
  if (start > 0 && data[start - 1] == static_cast<char>(mdl_ch)) {
    put_short_name(data + start - 1, run + 1);
  } else {
    std::memcpy(scanned->text + 1, data + start, run);
    scanned->text[run + 1] = '\0';
    scanned->text[run + 2] = '\0';
  }
  scanned->length = static_cast<int>(run + 1);
  const std::size_t column = mdl_ch_column + run + 1;
  mdl_ch = end < size ? static_cast<unsigned char>(data[end]) : -1;
  mdl_ch_column = static_cast<std::uint8_t>(column < 255 ? column : 255);
  current_text.next = end < size ? end + 1 : end;
  mdl_unget_ch_was_called = 1;
}

// A name that begins with the letter in mdl_ch, just read by skip_space
// (so nothing was given back), then its keyword: the same as take_name_run
// and give_back_and_look_up, with the name found and moved at once.  A
// letter before a '"' begins a based number and a name longer than
// kLongRun is cut as the character-by-character path cuts it; both go
// there.
int scan_letter_name() {
  constexpr std::size_t kLongRun = kShortName - 3;
  static_assert(kShortName < kPadding + 1 && kLongRun + 2 < MDL_TOKEN_TEXT_LIMIT);
  const char* const data = current_text.bytes.data();
  const std::size_t size = current_text.size;
  const std::size_t start = current_text.next;
  if (start < size && data[start] == '"') return scan_after_letter();
  std::size_t end = start;
  while (is_name_char(static_cast<unsigned char>(data[end]))) ++end;  // the padding ends it
  const std::size_t run = end - start;
  if (run > kLongRun) return scan_after_letter();
  // The name, its letter first, and a zero after it (the zero after that
  // as take_name_run leaves it); the character after it is given back.
  take_short_run(data, start, end, size);
  // A name no keyword could be is a name (keyword_of_name's answer without
  // the call).
  if (!may_be_keyword(scanned->text, run + 1)) {
    mdl_yield_step();
    return IDENTIFIER_TOK;
  }
  return token_keyword(run + 1);
}

// The rest of a name in design-text mode, then its keyword.
int finish_name() {
  read_ch();
  if (is_name_char(mdl_ch)) take_name_run();
  return give_back_and_look_up();
}

// A based number after its letter and opening quote; underscores dropped.
int scan_based_number() {
  for (;;) {
    read_ch();
    if (mdl_ch == '_') {
      drop_last_char();
    } else if (!is_alnum(mdl_ch)) {
      break;
    }
  }
  if (mdl_ch != '"') {
    error_at_ch(kBasedNumberNotClosed);
    unget_ch();
    return ERROR_TOK;
  }
  if (scanned->length == 3) {
    mdl_lcf_locate_msg(scanned->line, scanned->column, scanned->file_id, kBadConstant, scanned->text);
  }
  return BASED_NUMBER_TOK;
}

// After a first character, a second one that may complete a two-character token.
int one_or_two(int second, int both, int alone) {
  read_ch();
  if (mdl_ch == second) return both;
  unget_ch();
  return alone;
}

int scan_assign_or_arrow() {
  read_ch();
  if (mdl_ch == '=') return EQ_TOK;
  if (mdl_ch == '>') return EQUALS_GREATER_TOK;
  unget_ch();
  return ASSIGN_TOK;
}

// --- Design-text mode ---

int scan_after_letter() {
  if (!mdl_unget_ch_was_called) {
    // Not a based number: the letter and the name characters after it.
    const std::size_t next = current_text.next;
    if (next >= current_text.size || current_text.bytes[next] != '"') {
      take_name_run();
      return give_back_and_look_up();
    }
  }
  read_ch();
  if (mdl_ch == '"') return scan_based_number();
  if (is_name_char(mdl_ch)) return finish_name();
  unget_ch();
  return mdl_keyword_of_string(scanned->text);
}

int scan_after_digit() {
  do read_ch();
  while (is_digit(mdl_ch));
  if (is_letter(mdl_ch) || mdl_ch == '_' || mdl_ch == '/' || mdl_ch == '~') return finish_name();
  unget_ch();
  return NUMBER_TOK;
}

// A number that begins with the digit in mdl_ch, just read by skip_space:
// the same as scan_after_digit, with the digits found and moved at once.
// Digits run into a name and long runs go there.
int scan_number() {
  constexpr std::size_t kLongRun = kShortName - 3;
  const char* const data = current_text.bytes.data();
  const std::size_t size = current_text.size;
  const std::size_t start = current_text.next;
  std::size_t end = start;
  while (is_digit(static_cast<unsigned char>(data[end]))) ++end;  // the padding ends it
  const int after = end < size ? static_cast<unsigned char>(data[end]) : -1;
  const std::size_t run = end - start;
  if (run > kLongRun || is_letter(after) || after == '_' || after == '/' || after == '~') return scan_after_digit();
  take_short_run(data, start, end, size);  // the character after the digits given back
  return NUMBER_TOK;
}

int scan_after_slash() {
  read_ch();
  if (is_space(mdl_ch) || mdl_ch == -1) {
    unget_ch();
    return '/';
  }
  return finish_name();
}

int scan_after_bang() {
  read_ch();
  switch (mdl_ch) {
    case '$':
      return XNOR_TOK;
    case '=':
      return NE_TOK;
    case '&':
      return NAND_TOK;
    case '#':
      return NOR_TOK;
    default:
      unget_ch();
      return NOT_TOK;
  }
}

// One token of design text, or -2 when a comment was skipped.
int scan_tdf_token() {
  const int c = mdl_ch;
  if (is_letter(c)) return scan_after_letter();
  if (is_digit(c)) return scan_number();
  switch (c) {
    case -1:
      return MDL_END_OF_INPUT;
    case '%':
      return skip_percent_comment() ? -2 : MDL_END_OF_INPUT;
    case '-':
      read_ch();
      if (mdl_ch == '-') {
        skip_line_comment();
        return -2;
      }
      if (mdl_ch == '>') return DASH_GREATER_TOK;
      unget_ch();
      return '-';
    case '_':
    case '~':
      return finish_name();
    case '/':
      return scan_after_slash();
    case '"':
      return scan_string();
    case '\'':
      return scan_quoted_name();
    case '!':
      return scan_after_bang();
    case '=':
      return scan_assign_or_arrow();
    case '<':
      return one_or_two('=', LE_TOK, LT_TOK);
    case '>':
      return one_or_two('=', GE_TOK, GT_TOK);
    case '.':
      return one_or_two('.', DOT_DOT_TOK, '.');
    case '&':
      return AND_TOK;
    case '#':
      return OR_TOK;
    case '$':
      return XOR_TOK;
    default:
      return c & 0xFF;
  }
}

// --- Device-name mode ---

// The rest of a device name: device-name characters and '|', with a ':'
// taken in only after a '|' that no ':' followed.
int finish_device_name() {
  bool bar_open = std::strchr(scanned->text, '|') != nullptr;
  for (;;) {
    read_ch();
    if (is_device_char(mdl_ch)) continue;
    if (mdl_ch == '|') {
      bar_open = true;
      continue;
    }
    if (mdl_ch != ':' || !bar_open) break;
    const std::int32_t line = mdl_ch_line;
    const std::uint8_t column = mdl_ch_column;
    const mdl_file_id file = mdl_ch_file_id;
    read_ch();
    if (is_quoted_name_char(mdl_ch)) {
      bar_open = false;
      continue;
    }
    // The ':' ends the name; it is kept aside to be the next token.
    unget_ch();
    drop_last_char();
    mdl_colon_line = line;
    mdl_colon_column = column;
    mdl_colon_file_id = file;
    mdl_gdf_lexer_gobbled_a_colon = 1;
    return mdl_keyword_of_string(scanned->text);
  }
  unget_ch();
  return mdl_keyword_of_string(scanned->text);
}

int scan_gdf_token() {
  const int c = mdl_ch;
  if (is_name_char(c) || c == '|') return finish_device_name();
  switch (c) {
    case -1:
      return MDL_END_OF_INPUT;
    case '%':
      return skip_percent_comment() ? -2 : MDL_END_OF_INPUT;
    case '-':
      read_ch();
      if (mdl_ch == '-') {
        skip_line_comment();
        return -2;
      }
      if (mdl_ch == -1) {
        unget_ch();
        return '-';
      }
      return finish_device_name();
    case ':':
      read_ch();
      if (is_digit(mdl_ch)) return finish_device_name();
      unget_ch();
      return ':';
    case '"':
      return scan_string();
    case '\'':
      return scan_quoted_name();
    case '=':
      return scan_assign_or_arrow();
    default:
      return c & 0xFF;
  }
}

// --- Include files ---

// Lets the shell offer to save an editor's unsaved changes to the file
// first; without any shell (no frame window, no batch receiver) there is no
// editor that could hold them.
bool include_file_may_be_read(const char* path) {
  if (mdl_mdi_frame_window == nullptr && ge_get_supervisor_callback() == nullptr) return true;
  mdl_file_msg query{0, 0, path};
  return ge_send_message(mdl_mdi_frame_window, kQueryFileSave, 0, reinterpret_cast<LPARAM>(&query)) != 0;
}

void reset_position_for_new_file() {
  mdl_ch = 0;
  mdl_ch_line = 1;
  mdl_ch_column = 0;
}

}  // namespace

void mdl_tdf_lexer(mdl_tokelem& into) {
  scanned = &into;
  int token;
  do {
    skip_space();
    token = is_letter(mdl_ch) ? scan_letter_name() : scan_tdf_token();
  } while (token == -2);
  into.code = token;
}

void mdl_gdf_lexer(mdl_tokelem& into) {
  scanned = &into;
  int token;
  do {
    skip_space();
    token = scan_gdf_token();
  } while (token == -2);
  into.code = token;
}

int mdl_keyword_of_string(const char* text) { return keyword_of_name(text, std::strlen(text)); }

const char* mdl_string_of_token(int code) {
  static const auto quoted = [] {
    struct Table {
      char text[128][4];
    } t{};
    for (int c = 33; c < 127; ++c) {
      t.text[c][0] = '\'';
      t.text[c][1] = static_cast<char>(c);
      t.text[c][2] = '\'';
    }
    return t;
  }();
  mdl_yield_step();
  if (code < 1) return "end of file";
  if (code < 128) return quoted.text[code][0] != '\0' ? quoted.text[code] : nullptr;
  for (const mdl_keyword& k : mdl_keyword_table) {
    if (k.code == code) return k.spelling;
  }
  for (const mdl_token_name& t : mdl_token_table) {
    if (t.code == code) return t.text;
  }
  return nullptr;
}

// --- Opening and closing ------------------------------------------------------------------

int mdl_init_yylex_is_ok(const char* path) {
  char tdf_path[MDL_MAX_PATH + 1];
  ge_strncpy(tdf_path, path, sizeof tdf_path);
  ge_add_ext(tdf_path, ge_get_file_ext(GE_FT_TDF));
  std::FILE* file = std::fopen(tdf_path, "r");
  if (file == nullptr) return 0;
  mdl_close_yylex();
  mdl_tdf_fp = file;
  read_whole_file(file, current_text);
  mdl_init_file_id();
  reset_position_for_new_file();
  mdl_ch_file_id = static_cast<mdl_file_id>(mdl_add_to_filename_list(tdf_path, 0));
  mdl_unget_ch_was_called = 0;
  mdl_reading_from_include_file = 0;
  mdl_gdf_lexer_gobbled_a_colon = 0;
  mdl_lexer_state = 0;
  mdl_use_device_tokens = 0;
  mdl_saw_inst_name = 0;
  mdl_reduced_expression_context = 0;
  mdl_turn_off_reduced_context = 0;
  mdl_in_ternary_context = 0;
  return 1;
}

void mdl_close_yylex() {
  if (mdl_tdf_fp != nullptr) std::fclose(mdl_tdf_fp);
  mdl_tdf_fp = nullptr;
  if (mdl_saved_tdf_fp != nullptr) std::fclose(mdl_saved_tdf_fp);
  mdl_saved_tdf_fp = nullptr;
  // The main file's storage is kept for the next compile (read_whole_file
  // reads into it and writes the zeros after each text).
  current_text.size = 0;
  current_text.next = 0;
  saved_text = SourceText{};
  mdl_reading_from_include_file = 0;
}

mdl_location mdl_end_of_file_location() { return {mdl_ch_line > 0 ? mdl_ch_line : 1, 1, mdl_ch_file_id}; }

void mdl_clean_up_lexer() { mdl_close_yylex(); }

void mdl_push_source_file_info() {
  mdl_saved_ch = mdl_ch;
  mdl_saved_ch_line = mdl_ch_line;
  mdl_saved_ch_column = mdl_ch_column;
  mdl_saved_ch_file_id = mdl_ch_file_id;
  mdl_saved_tdf_fp = mdl_tdf_fp;
  saved_text = std::move(current_text);
  current_text = SourceText{};
}

void mdl_pop_source_file_info() {
  mdl_ch = mdl_saved_ch;
  mdl_ch_line = mdl_saved_ch_line;
  mdl_ch_column = mdl_saved_ch_column;
  mdl_ch_file_id = mdl_saved_ch_file_id;
  mdl_tdf_fp = mdl_saved_tdf_fp;
  current_text = std::move(saved_text);
  saved_text = SourceText{};
  mdl_saved_ch = 0;
  mdl_saved_ch_line = 0;
  mdl_saved_ch_column = 0;
  mdl_saved_ch_file_id = 0;
  mdl_saved_tdf_fp = nullptr;
}

int mdl_open_include_file_is_ok(char* name) {
  if (mdl_reading_from_include_file) {
    mdl_internal_error();
    return 0;
  }
  if (!ge_is_valid_path(name)) {
    mdl_msg(kBadIncludePath, name);
    return 0;
  }
  ge_add_default_ext(name, ge_get_file_ext(GE_FT_INC));
  char found[MDL_MAX_PATH + 1] = "";
  if (mdl_search_config_paths(name, found) != 0) return 0;
  if (!include_file_may_be_read(found)) return 0;
  std::FILE* file = std::fopen(found, "r");
  if (file == nullptr) return 0;
  mdl_reading_from_include_file = 1;
  mdl_reported_wrong_include_info = 0;
  mdl_push_source_file_info();
  mdl_ch_line = 1;
  mdl_ch_column = 0;
  mdl_ch_file_id = static_cast<mdl_file_id>(mdl_add_to_filename_list(found, 1));
  mdl_tdf_fp = file;
  read_whole_file(file, current_text);
  return mdl_reading_from_include_file;
}

void mdl_close_include_file() {
  if (!mdl_reading_from_include_file || mdl_tdf_fp == nullptr) {
    mdl_internal_error();
    return;
  }
  std::fclose(mdl_tdf_fp);
  mdl_tdf_fp = nullptr;
  mdl_pop_source_file_info();
  mdl_reading_from_include_file = 0;
}
