// Numeric constants (radix, width, value, don't-care digits, bits, the
// check with its messages) and the resource names of DESIGN sections.
//
// Decimal constants are read as unsigned 64-bit numbers, so that every
// value the check accepts (up to 4294967295) keeps its exact bits; a value
// is handed out as the 32-bit integer with those bits.

#include <cctype>
#include <cstdint>
#include <cstring>

#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"

namespace {

constexpr msg_id kBadConstant = 0x451F003F;
constexpr msg_id kBadDigit = 0x451F0040;
constexpr msg_id kDecimalTooLarge = 0x451F0022;
constexpr msg_id kQuotedNameAsConstant = 0x451F0073;

constexpr int kDontCare = 9;  // the id of a don't-care bit

inline int upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The decimal value of a run of digits, saturating at the largest value.
std::uint64_t decimal_value(const char* text) {
  std::uint64_t v = 0;
  for (; is_digit(*text); ++text) {
    const unsigned d = static_cast<unsigned>(*text - '0');
    if (v > (UINT64_MAX - d) / 10) return UINT64_MAX;
    v = v * 10 + d;
  }
  return v;
}

int digit_width(int radix) { return radix == 2 ? 1 : radix == 8 ? 3 : 4; }

// The value of one based digit: 0..9, A..F; X (don't care) counts as 0.
int digit_value(int c) {
  c = upper(c);
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The digits of a based constant: after the opening quote, up to the
// closing quote or the end.
const char* digits_begin(const char* text) { return text[0] != '\0' && text[1] == '"' ? text + 2 : text + 1; }
const char* digits_end(const char* begin) {
  const char* quote = std::strchr(begin, '"');
  return quote != nullptr ? quote : begin + std::strlen(begin);
}

// Bits the first significant digit needs.
int first_digit_width(int c, int radix) {
  if (std::isalpha(static_cast<unsigned char>(c)) || c >= '8') return digit_width(radix);
  if (c >= '4') return 3;
  if (c >= '2') return 2;
  return 1;
}

void set_bit(mdl_id_list* list, int& bit, int id) {
  if (bit < list->count) list->id[bit].cnf_id = id;
  ++bit;
}

// Walks the digits of a based constant from the least significant, writing
// digit-width elements each.
int write_based_bits(mdl_id_list* list, const char* begin, const char* end, int radix) {
  const int width = digit_width(radix);
  int bit = 0;
  for (const char* p = end; p != begin && bit < list->count;) {
    --p;
    const bool dont_care = upper(*p) == 'X';
    const int value = digit_value(*p);
    for (int k = 0; k < width; ++k) set_bit(list, bit, dont_care ? kDontCare : ((value >> k) & 1) ? 1 : -1);
  }
  return bit;
}

// Reports a check message at the node unless quiet.
void report(mdl_tree* node, bool quiet, msg_id id, const char* text) {
  if (!quiet) mdl_locate_msg(node->location, id, text);
}

// Walks the digits of a checked constant; the radix becomes 0 at an invalid
// digit.  Returns where the walk stopped.
const char* check_digits(mdl_tree* node, bool quiet, const char* text, int& radix) {
  const char* p = radix == 10 ? text + 1 : digits_begin(text);
  for (; *p != '\0' && *p != '"'; ++p) {
    const int c = upper(*p);
    if (radix == 2 && c == 'X') continue;
    const int value = (c >= 'A' && c <= 'F') ? c - 'A' + 10 : c - '0';
    if (value < 0 || value >= radix) {
      radix = 0;
      if (!quiet) mdl_locate_msg(node->location, kBadDigit, static_cast<int>(*p), text);
      break;
    }
  }
  return p;
}

// --- Resource names ---

// Takes a run of digits from *p; returns its length.
int take_digits(const char*& p) {
  int n = 0;
  while (is_digit(*p)) {
    ++p;
    ++n;
  }
  return n;
}

bool ends_with_digits(const char* p, int least, int most) {
  const int n = take_digits(p);
  return n >= least && n <= most && *p == '\0';
}

// The part after LCn or MCn: a row and column (R2C3) or a LAB (A12).
bool is_cell_place(const char* p) {
  if (*p == '_') ++p;
  if (upper(*p) == 'R') {
    ++p;
    const int row = take_digits(p);
    if (row < 1 || row > 2) return false;
    if (*p == '_') ++p;
    if (upper(*p) != 'C') return false;
    return ends_with_digits(p + 1, 1, 2);
  }
  if (upper(*p) >= 'A' && upper(*p) <= 'F') return ends_with_digits(p + 1, 1, 2);
  return false;
}

bool is_cell_name(const char* p) {
  const int n = take_digits(p);
  if (*p == '\0') return n >= 1 && n <= 3;
  return n >= 1 && n <= 2 && is_cell_place(p);
}

}  // namespace

int mdl_radix(const char* text) {
  const int c = upper(static_cast<unsigned char>(text[0]));
  if (is_digit(c)) return 10;
  switch (c) {
    case 'B':
      return 2;
    case 'O':
    case 'Q':
      return 8;
    case 'H':
    case 'X':
      return 16;
    default:
      return 0;
  }
}

int mdl_constant_width(const char* text) {
  const int radix = mdl_radix(text);
  if (radix == 0) return 0;
  if (radix == 10) {
    std::uint64_t v = decimal_value(text);
    int width = 1;
    while (v > 1) {
      ++width;
      v >>= 1;
    }
    return width;
  }
  const char* p = digits_begin(text);
  const char* end = digits_end(p);
  if (radix != 2) {
    while (p != end && *p == '0') ++p;
  }
  int width = first_digit_width(p != end ? *p : '"', radix);
  if (p != end) width += static_cast<int>(end - p - 1) * digit_width(radix);
  return width;
}

int mdl_constant_value(const char* text) {
  const int radix = mdl_radix(text);
  if (radix == 0) return 0;
  if (radix == 10) return static_cast<int>(static_cast<std::uint32_t>(decimal_value(text)));
  std::uint32_t value = 0;
  const char* p = digits_begin(text);
  for (const char* end = digits_end(p); p != end; ++p) {
    value = (value << digit_width(radix)) + static_cast<std::uint32_t>(digit_value(*p));
  }
  return static_cast<int>(value);
}

bool mdl_constant_has_dcares(const char* text) {
  const char* x = std::strpbrk(text, "Xx");
  return x != nullptr && x != text;
}

mdl_id_list* mdl_constant_id_list(const char* text, int count) {
  mdl_id_list* list = mdl_alloc_id_list(count);
  const int radix = mdl_radix(text);
  // B"1" given to a wider group sets every bit.
  const bool all_ones = std::strcmp(text, "B\"1\"") == 0 && mdl_constant_width(text) < count;
  int bit = 0;
  int fill = -1;
  if (all_ones) {
    for (; bit < count; ++bit) list->id[bit].cnf_id = 1;
  } else if (radix == 10) {
    for (std::uint64_t v = decimal_value(text); v != 0 && bit < count; v >>= 1)
      set_bit(list, bit, (v & 1) ? 1 : -1);
  } else if (radix != 0) {
    const char* begin = digits_begin(text);
    bit = write_based_bits(list, begin, digits_end(begin), radix);
    if (upper(*begin) == 'X') fill = kDontCare;
  }
  for (; bit < count; ++bit) list->id[bit].cnf_id = fill;
  return list;
}

bool mdl_constant_is_ok(mdl_tree* node, bool quiet) {
  mdl_symbol* entry = mdl_info(node);
  const char* text = entry != nullptr ? entry->string.text : "";
  int radix = mdl_radix(text);
  if (radix != 10 && text[0] != '\0' && text[1] != '"') radix = 0;
  if (radix == 0) {
    report(node, quiet, kBadConstant, text);
  } else {
    const char* stop = check_digits(node, quiet, text, radix);
    if (radix != 0 && radix != 10 && *stop != '"') {
      radix = 0;
      report(node, quiet, kBadConstant, text);
    }
    if (radix == 10 && ge_lexcmp(text, "4294967295") > 0 && !quiet)
      mdl_locate_msg(node->location, kDecimalTooLarge);
  }
  if (entry != nullptr && entry->flags2.is_quoted_id && !entry->flags.constant_error_reported && !quiet) {
    report(node, quiet, kQuotedNameAsConstant, text);
    entry->flags.constant_error_reported = 1;
  }
  return radix != 0;
}

bool mdl_resource_name_is_ok(const char* name) {
  const int first = upper(static_cast<unsigned char>(name[0]));
  const int second = first != '\0' ? upper(static_cast<unsigned char>(name[1])) : '\0';
  if ((first == 'L' || first == 'M') && second == 'C') return is_cell_name(name + 2);
  if (first == 'C' && second == 'H') return ends_with_digits(name + 2, 1, 3);
  const std::size_t length = std::strlen(name);
  if (length < 1 || length > 3) return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (!std::isalnum(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}
