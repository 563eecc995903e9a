// The small conversions the whole document model shares: radixes, Gray code,
// group values as 256-bit numbers, counting on a value, names with their bus
// index, the hierarchy prefix of state names, file kinds and statuses.

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "wedw/wed_doc.h"

namespace {

// One radix with its numeric base and its three texts: the name for display, the value in the
// configuration file and the prefix put before a value. A Gray radix has the same base as its
// plain partner.
struct radix_row {
  int code;
  const char* display;
  int base;
  const char* ini_value;
  const char* prefix;
};

constexpr radix_row kRadixTable[] = {
    {SCA_BINARY, "Binary", 2, "BINARY", "B "},
    {SCA_OCTAL, "Octal", 8, "OCTAL", "O "},
    {SCA_DECIMAL, "Decimal", 10, "DECIMAL", "D "},
    {SCA_HEX, "Hexadecimal", 16, "HEXADECIMAL", "H "},
    {SCA_GRAY_BINARY, "Binary gray code", 2, "GRAY BINARY", "GB "},
    {SCA_GRAY_OCTAL, "Octal gray code", 8, "GRAY OCTAL", "GO "},
    {SCA_GRAY_DECIMAL, "Dec. gray code", 10, "GRAY DECIMAL", "GD "},
    {SCA_GRAY_HEX, "Hex. gray code", 16, "GRAY HEXADECIMAL", "GH "},
};

// Gives null for a code that is not in the table; each caller chooses its own fallback.
const radix_row* radix_of(int code) {
  for (const radix_row& row : kRadixTable)
    if (row.code == code) return &row;
  return nullptr;
}

bool is_01(std::int16_t level) { return level == WED_LEVEL_0 || level == WED_LEVEL_1; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The test for the terminator is needed because strchr finds it in the list too, and the end of a
// name would then pass as a name character.
bool is_name_punct(char c) { return c != '\0' && std::strchr("/-_~|.:", c) != nullptr; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || is_name_punct(c); }

// The parser's working state.
struct name_parser {
  const char* name;
  int* position;
  int result = WED_PARSE_BLANK;
  char* base;
  int base_len = 0;
  char* msb;
  char* lsb;
  int msb_len = 0;
  int lsb_len = 0;
  // Digits that follow a name and whose role is still open: they become the index if the name ends
  // after them, or part of the base if more name characters or a bracket follow.
  char pending[WED_NAME_SIZE];
  int pending_len = 0;
  bool seen_name = false;

  char next() { return name[(*position)++]; }
  char peek() const { return name[*position]; }
  void add_base(char c) {
    // Characters beyond WED_MAX_NAME are dropped without an error, which leaves room for the
    // terminator written at the end of the parse.
    if (base_len < WED_MAX_NAME) base[base_len++] = c;
  }
  void flush_pending() {
    for (int i = 0; i < pending_len; ++i) add_base(pending[i]);
    pending_len = 0;
  }
  bool add_index(char* text, int* len, char c) {
    if (*len >= WED_INDEX_TEXT_SIZE - 1) return false;
    text[(*len)++] = c;
    return true;
  }
  // A single trailing number is both ends of the index, so msb and lsb get the same digits.
  void pending_to_index() {
    for (int i = 0; i < pending_len; ++i) msb[i] = lsb[i] = pending[i];
    msb_len = lsb_len = pending_len;
    pending_len = 0;
  }
  void add_pending(char c) {
    pending[pending_len++] = c;
    // Keeps the pending digits short enough for an index buffer with its terminator: when there is
    // one too many, the oldest moves to the end of the base and the rest shift down.
    if (pending_len > WED_INDEX_TEXT_SIZE - 1) {
      add_base(pending[0]);
      std::memmove(pending, pending + 1, static_cast<std::size_t>(--pending_len));
    }
  }
};

enum parse_state { IN_BASE, IN_DIGITS, IN_FIRST_INDEX, IN_SECOND_INDEX, AFTER_NAME, DONE };

parse_state parse_base(name_parser& p, char c) {
  // A digit opens an index only after some name character. In "1a" the 1 therefore goes to the
  // base.
  if (is_digit(c) && p.seen_name) {
    p.pending[0] = c;
    p.pending_len = 1;
    p.result = WED_PARSE_INDEX;
    return IN_DIGITS;
  }
  if (is_name_char(c)) {
    p.add_base(c);
    p.seen_name = true;
    p.result = WED_PARSE_PLAIN;
    return IN_BASE;
  }
  if (is_blank(c)) return p.seen_name ? AFTER_NAME : IN_BASE;
  if (c == '[') {
    p.result = WED_PARSE_RANGE;
    return IN_FIRST_INDEX;
  }
  if (c != '\0') p.result = WED_PARSE_ERROR;
  return DONE;
}

parse_state parse_digits(name_parser& p, char c) {
  if (is_digit(c)) {
    p.add_pending(c);
    return IN_DIGITS;
  }
  // The digits were inside the name after all: "a1b" ends as the plain base "a1b", while "a12"
  // ends as base "a" with index 12.
  if (is_letter(c) || is_name_punct(c)) {
    p.flush_pending();
    p.add_base(c);
    p.result = WED_PARSE_PLAIN;
    return IN_BASE;
  }
  if (c == '[') {
    p.flush_pending();
    p.result = WED_PARSE_RANGE;
    return IN_FIRST_INDEX;
  }
  if (is_blank(c) || c == '\0') {
    p.pending_to_index();
    return c == '\0' ? DONE : AFTER_NAME;
  }
  p.result = WED_PARSE_ERROR;
  return DONE;
}

parse_state fail(name_parser& p) {
  p.result = WED_PARSE_ERROR;
  return DONE;
}

parse_state parse_first_index(name_parser& p, char c) {
  if (is_digit(c)) return p.add_index(p.msb, &p.msb_len, c) ? IN_FIRST_INDEX : fail(p);
  if (c == '.' && p.peek() == '.') {
    p.next();
    return p.msb_len > 0 ? IN_SECOND_INDEX : fail(p);
  }
  if (c == ']') {
    if (p.msb_len == 0) return fail(p);
    // "a[3]" is a single index, so lsb is copied from msb and the result changes from the range
    // assumed at the bracket to an index.
    std::memcpy(p.lsb, p.msb, static_cast<std::size_t>(p.msb_len));
    p.lsb_len = p.msb_len;
    p.result = WED_PARSE_INDEX;
    return AFTER_NAME;
  }
  return fail(p);
}

parse_state parse_second_index(name_parser& p, char c) {
  if (is_digit(c)) return p.add_index(p.lsb, &p.lsb_len, c) ? IN_SECOND_INDEX : fail(p);
  if (c == ']' && p.lsb_len > 0) return AFTER_NAME;
  return fail(p);
}

parse_state parse_after(name_parser& p, char c) {
  if (is_blank(c)) return AFTER_NAME;
  if (c != '\0') p.result = WED_PARSE_ERROR;
  return DONE;
}

}  // namespace

// An empty or null name counts as a waveform file. The dot is looked for after the last slash
// only, so "dir.x/name" has no extension and gives WED_WDF_FILE.
int wed_u_gen_get_file_type(const char* name) {
  if (name == nullptr || name[0] == '\0') return WED_SCF_FILE;
  const char* slash = std::strrchr(name, '/');
  const char* dot = std::strrchr(slash != nullptr ? slash + 1 : name, '.');
  if (dot == nullptr) return WED_WDF_FILE;
  return strcasecmp(dot + 1, ge_get_file_ext(GE_FT_SCF)) == 0 ? WED_SCF_FILE : WED_WDF_FILE;
}

const char* wed_u_gen_radix_to_string(int radix) {
  const radix_row* row = radix_of(radix);
  return row != nullptr ? row->display : "UNDEFINED";
}

int wed_u_gen_radix_to_base(int radix) {
  const radix_row* row = radix_of(radix);
  if (row == nullptr) {
    wed_u_err_must("+");
    return 0;
  }
  return row->base;
}

const char* wed_u_gen_radix_prefix(int radix) {
  const radix_row* row = radix_of(radix);
  return row != nullptr ? row->prefix : "";
}

// A missing setting gives hexadecimal, but a setting that matches no row gives binary. Case is
// ignored.
int wed_u_gen_get_cfg_group_display() {
  const char* value = ge_get_app_cfg("Waveform Editor", "WED_GROUP_RADIX");
  if (value == nullptr) return SCA_HEX;
  for (const radix_row& row : kRadixTable)
    if (strcasecmp(value, row.ini_value) == 0) return row.code;
  return SCA_BINARY;
}

// levels[0] is the highest bit. The loop runs from the low end so that each levels[i] still holds
// its binary value when it decides on its lower neighbour: 1 1 0 becomes 1 0 1. An unknown level
// there makes the result 0, but the loop goes on.
int wed_u_gen_binary_to_gray(int count, std::int16_t* levels) {
  int ok = 1;
  for (int i = count - 2; i >= 0; --i) {
    if (levels[i] == WED_LEVEL_1)
      levels[i + 1] = wed_u_gen_invert_level(levels[i + 1]);
    else if (levels[i] != WED_LEVEL_0)
      ok = 0;
  }
  return ok;
}

// Runs from the high end, because each step needs the neighbour above already converted: 1 0 1
// becomes 1 1 0 again.
int wed_u_gen_gray_to_binary(int count, std::int16_t* levels) {
  int ok = 1;
  for (int i = 0; i <= count - 2; ++i) {
    if (levels[i] == WED_LEVEL_1)
      levels[i + 1] = wed_u_gen_invert_level(levels[i + 1]);
    else if (levels[i] != WED_LEVEL_0)
      ok = 0;
  }
  return ok;
}

void wed_u_gen_group_to_256(const std::int16_t* levels, int count, wed_number256* number, int* has_x,
                            int* all_z) {
  *number = wed_number256{};
  *has_x = 0;
  *all_z = 1;
  for (int bit = 0; bit < count && bit < WED_MAX_GROUP_MEMBERS; ++bit) {
    // The last level is bit 0. With 20 levels, levels[0] is bit 19 and lands in words[1] at bit 3.
    // A Z leaves its bit 0 without setting has_x, and an empty group reports all_z as 1.
    const std::int16_t level = levels[count - 1 - bit];
    if (level == WED_LEVEL_Z) continue;
    *all_z = 0;
    if (level == WED_LEVEL_1)
      number->words[bit / 16] = static_cast<std::uint16_t>(number->words[bit / 16] | (1u << (bit % 16)));
    else if (level != WED_LEVEL_0)
      *has_x = 1;
  }
}

// Writes only 0 and 1 levels, so X and Z do not survive a trip through the number. Positions
// beyond the number's width become 0.
void wed_u_gen_256_to_group(std::int16_t* levels, int count, const wed_number256* number) {
  for (int bit = 0; bit < count; ++bit) {
    const bool one = bit < WED_MAX_GROUP_MEMBERS && ((number->words[bit / 16] >> (bit % 16)) & 1u) != 0;
    levels[count - 1 - bit] = one ? WED_LEVEL_1 : WED_LEVEL_0;
  }
}

void wed_u_gen_group_to_string(const std::int16_t* levels, int count, int radix, char* text) {
  text[0] = '\0';
  sca_level_to_string(levels, text, radix, count);
}

// Adds in place from the last level upwards, and a carry out of the first level is lost, so the
// value wraps. Adding 1 to 0 1 1 gives 1 0 0, and adding -1 to that gives 0 1 1. The result is 1
// in every case.
int wed_u_gen_add_to_group_value(int count, std::int16_t* levels, std::int16_t increment) {
  if (increment == 0) return 1;
  const bool up = increment > 0;
  const unsigned magnitude = up ? static_cast<unsigned>(increment) : static_cast<unsigned>(-static_cast<int>(increment));
  bool carry = false;
  for (int k = 0; k < count; ++k) {
    // Past the addend's highest bit without a carry nothing changes.
    if (!carry && (k >= 16 || (magnitude >> k) == 0)) break;
    std::int16_t& level = levels[count - 1 - k];
    const bool addend = k < 16 && ((magnitude >> k) & 1u) != 0;
    // A level other than 0 or 1 stays as it is and swallows both the carry and the addend's bit at
    // its place.
    if (!is_01(level)) {
      carry = false;
      continue;
    }
    // One full-adder (or full-subtractor) step on bit k.
    const int a = level == WED_LEVEL_1 ? 1 : 0;
    const int b = addend ? 1 : 0;
    const int c = carry ? 1 : 0;
    if (up) {
      const int sum = a + b + c;
      // The computed bit is stored directly as a level, which relies on WED_LEVEL_0 and
      // WED_LEVEL_1 being 0 and 1.
      level = static_cast<std::int16_t>(sum & 1);
      carry = sum >= 2;
    } else {
      const int diff = a - b - c;
      level = static_cast<std::int16_t>(diff & 1);
      carry = diff < 0;
    }
  }
  return 1;
}

// Uses the base alone, so a Gray radix gives the same digits as its plain partner. An unknown
// radix leaves the text empty after the internal error. Digits come out lowest first and are
// reversed: 26 in base 16 yields A, then 1, and ends as "1A".
void wed_u_gen_number_to_string(std::uint32_t number, int radix, char* text) {
  const int base = wed_u_gen_radix_to_base(radix);
  text[0] = '\0';
  if (base == 0) return;
  char digits[40];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[number % static_cast<unsigned>(base)];
    number /= static_cast<unsigned>(base);
  } while (number != 0);
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
}

// Feeds one character at a time to the function of the current state. *position must be set by the
// caller and ends one past the last character read, the terminator included. "a[7..0]" gives base
// "a", msb "7", lsb "0" and WED_PARSE_RANGE.
void wed_u_gen_parse_name(const char* name, int* position, int* result, char* base, char* msb, char* lsb) {
  name_parser p;
  p.name = name;
  p.position = position;
  p.base = base;
  p.msb = msb;
  p.lsb = lsb;
  parse_state state = IN_BASE;
  while (state != DONE) {
    const char c = p.next();
    switch (state) {
      case IN_BASE: state = parse_base(p, c); break;
      case IN_DIGITS: state = parse_digits(p, c); break;
      case IN_FIRST_INDEX: state = parse_first_index(p, c); break;
      case IN_SECOND_INDEX: state = parse_second_index(p, c); break;
      case AFTER_NAME: state = parse_after(p, c); break;
      case DONE: break;
    }
    if (c == '\0') state = DONE;
  }
  base[p.base_len] = '\0';
  msb[p.msb_len] = '\0';
  lsb[p.lsb_len] = '\0';
  if (p.result == WED_PARSE_INDEX || p.result == WED_PARSE_RANGE) {
    const long first = std::strtol(msb, nullptr, 10);
    const long last = std::strtol(lsb, nullptr, 10);
    // A range from 7 to 0 has 8 members, one more than the difference, hence the limit of one less
    // than the largest group. Either direction is accepted.
    if (std::labs(first - last) > WED_MAX_GROUP_MEMBERS - 1) p.result = WED_PARSE_ERROR;
  }
  *result = p.result;
}

// Without a bracket the position is the length of the name and the result 0.
int wed_u_gen_find_right_bracket_in_name(const char* name, int* position) {
  const char* bracket = std::strchr(name, ']');
  *position = static_cast<int>(bracket != nullptr ? bracket - name : std::strlen(name));
  return bracket != nullptr ? 1 : 0;
}

int wed_u_gen_find_last_digit_in_name(const char* name, int* position) {
  *position = -1;
  for (int i = 0; name[i] != '\0'; ++i)
    if (is_digit(name[i])) *position = i;
  return *position >= 0 ? 1 : 0;
}

namespace {

// The length of the hierarchy prefix of a state name.
std::size_t hrw_prefix_length(const char* alias) {
  std::size_t pos = 0;
  std::size_t noted = 0;
  while (alias[pos] == '|') {
    ++pos;
    noted = pos;
    while (alias[pos] != '\0' && alias[pos] != '|') ++pos;
  }
  return noted;
}

}  // namespace

void wed_u_gen_get_hrw_from_alias(const char* alias, char* prefix) {
  const std::size_t n = hrw_prefix_length(alias);
  std::memcpy(prefix, alias, n);
  prefix[n] = '\0';
}

void wed_u_gen_remove_hrw_from_alias(const char* alias, char* rest) {
  const char* from = alias + hrw_prefix_length(alias);
  // memmove lets rest be the same buffer as alias; the extra 1 carries the terminator along.
  std::memmove(rest, from, std::strlen(from) + 1);
}

// Turns a status into 1 for success or 0 for failure, with the failure already reported to the
// user. A locked file is named only when db_id is a real instance.
int wed_u_gen_sca_to_wed_status(int status, wed_db_id db_id) {
  if (status == SCA_OK) return 1;
  if (status == SCA_OUT_OF_MEMORY)
    wed_u_err_ask_user(WED_ERR_NO_MEMORY);
  else if (status == SCA_LOCKED)
    wed_u_err_ask_user(WED_ERR_FILE_BUSY, db_id != WED_NULL_INST ? wed_b_inst_get_fname(db_id) : "");
  else
    wed_u_err_must("+");
  return 0;
}

int wed_u_gen_display_item_to_screen_obj(int dsp_type) {
  switch (dsp_type) {
    case WED_NODE_ITEM: return 8;
    case WED_MACHINE_ITEM: return 9;
    case WED_GROUP_ITEM: return 10;
    case WED_TEXT_ITEM: return 11;
    case WED_EMPTY_ITEM: return 12;
    default: return 0;
  }
}

void wed_u_gen_sort_start_end_time(sca_time* first, sca_time* second) {
  if (*second <= *first) {
    const sca_time t = *first;
    *first = *second;
    *second = t;
  }
}
