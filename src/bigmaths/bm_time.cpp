// Simulation time texts: 48-bit step counts (0.1 ns) to and from texts with
// a unit, and frequencies in MHz.
#include "bigmaths/bm_bigmaths.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr std::uint64_t max48 = 0xFFFFFFFFFFFFull;
constexpr int max_time_text = 32;    // longest time text parsed
constexpr int max_step_digits = 15;  // digits of the largest step count

struct UnitInfo {
  const char* text;
  int digits;  // the step count divided by 10^digits is the value in the unit
};

// Indexed by unit code; codes 0 and 5 have no text.
constexpr UnitInfo unit_info[] = {
    {"", 0}, {"s", 10}, {"ms", 7}, {"us", 4}, {"ns", 1}, {"", 0}, {"MHz", 2},
};

bool has_unit_text(int unit) { return unit >= BM_UNIT_S && unit <= BM_UNIT_MHZ && unit != BM_UNIT_AUTO; }

std::uint64_t to_u64(const bm_word* t) {
  return std::uint64_t{t[0]} | (std::uint64_t{t[1]} << 16) | (std::uint64_t{t[2]} << 32);
}

void from_u64(bm_word* t, std::uint64_t v) {
  t[0] = static_cast<bm_word>(v);
  t[1] = static_cast<bm_word>(v >> 16);
  t[2] = static_cast<bm_word>(v >> 32);
}

// Index of the last decimal digit of text, -1 when it has none.
int last_digit(const char* text) {
  int last = -1;
  for (int i = 0; text[i]; ++i)
    if (text[i] >= '0' && text[i] <= '9') last = i;
  return last;
}

// Unit names are plain letters: compared without regard to case.
int lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// 10^6 / t in steps, the period of a frequency or the frequency of a period
// (times 100); all ones for 0.
void invert_megahertz(const bm_word* t, bm_word* r) {
  bm_word million[BM_TIME_WORDS];
  from_u64(million, 1000000);
  bm_div(million, BM_TIME_WORDS, t, BM_TIME_WORDS, r);
}

// Unit for a digit count in automatic mode.
int automatic_unit(std::size_t n) {
  if (n > 10) return BM_UNIT_S;
  if (n >= 8) return BM_UNIT_MS;
  if (n >= 5) return BM_UNIT_US;
  return BM_UNIT_NS;
}

}  // namespace

const bm_word bm_powers_of_10[15][BM_TIME_WORDS] = {
    {1, 0, 0},           {10, 0, 0},          {100, 0, 0},         {1000, 0, 0},
    {10000, 0, 0},       {0x86A0, 0x1, 0},    {0x4240, 0xF, 0},    {0x9680, 0x98, 0},
    {0xE100, 0x5F5, 0},  {0xCA00, 0x3B9A, 0}, {0xE400, 0x540B, 0x2}, {0xE800, 0x4876, 0x17},
    {0x1000, 0xD4A5, 0xE8}, {0xA000, 0x4E72, 0x918}, {0x4000, 0x107A, 0x5AF3},
};
const bm_word bm_max_48_bit_value[BM_TIME_WORDS] = {0xFFFF, 0xFFFF, 0xFFFF};
const bm_word bm_max_96_bit_value[BM_96_WORDS] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

int bm_get_time_units(const char* unit_text) {
  if (!unit_text) return BM_UNIT_NONE;
  for (int unit = BM_UNIT_S; unit <= BM_UNIT_MHZ; ++unit) {
    const char* name = unit_info[unit].text;
    if (*name == '\0') continue;
    std::size_t i = 0;
    while (name[i] && unit_text[i] &&
           lower(static_cast<unsigned char>(name[i])) == lower(static_cast<unsigned char>(unit_text[i])))
      ++i;
    if (name[i] == '\0' && unit_text[i] == '\0') return unit;
  }
  return BM_UNIT_NONE;
}

int bm_get_time_units_from_string(const char* text) {
  if (!text) return BM_UNIT_NONE;
  const int last = last_digit(text);
  if (last < 0 || text[last + 1] == '\0') return BM_UNIT_NONE;
  return bm_get_time_units(text + last + 1);
}

int bm_decimal_to_48(const char* digits, bm_word* t) {
  const std::size_t n = std::strlen(digits);
  if (n > max_step_digits) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  }
  const std::uint64_t sum = to_u64(t) + value;
  if (value > max48 || sum > max48) return 0;
  from_u64(t, sum);
  return 1;
}

int bm_time_to_48(const char* text, bm_word* t) {
  from_u64(t, 0);
  if (!text) return 0;
  const std::size_t length = std::strlen(text);
  if (length > max_time_text) return 0;
  const int last = last_digit(text);
  if (last < 0 || text[last + 1] == '\0') return 0;
  const int unit = bm_get_time_units(text + last + 1);
  if (unit == BM_UNIT_NONE) return 0;
  // The number part, its point taken out and scaled to steps: at most the
  // whole text and the ten digits of the largest unit.
  char number[max_time_text + 16];
  std::size_t n = static_cast<std::size_t>(last) + 1;
  std::memcpy(number, text, n);

  int fraction = 0;
  std::size_t point = n;
  for (std::size_t i = n; i-- > 0;)
    if (number[i] == '.') {
      point = i;
      break;
    }
  if (point != n) {
    if (point + 1 > max_step_digits) return 0;
    fraction = static_cast<int>(n - point - 1);
    std::memmove(number + point, number + point + 1, n - point - 1);
    --n;
  }
  const int scale = unit_info[unit].digits - fraction;
  if (scale > 0) {
    std::memset(number + n, '0', static_cast<std::size_t>(scale));
    n += static_cast<std::size_t>(scale);
  } else {
    n = n > static_cast<std::size_t>(-scale) ? n + static_cast<std::size_t>(scale) : 0;
  }
  if (n > max_step_digits) return 0;
  number[n] = '\0';
  if (!bm_decimal_to_48(number, t)) return 0;

  if (unit == BM_UNIT_MHZ) {
    bm_word steps[BM_TIME_WORDS] = {t[0], t[1], t[2]};
    invert_megahertz(steps, t);
  }
  return 1;
}

int bm_add_time_units(char* digits, int unit) {
  const std::size_t n = std::strlen(digits);
  if (!has_unit_text(unit)) unit = automatic_unit(n);
  const int p = unit_info[unit].digits - static_cast<int>(n);
  // The digits with a point and, when they are fewer than the unit's, the
  // zeros before them: "0." and up to ten zeros, or one point more.
  std::string long_out;
  char short_out[BM_TIME_TEXT_SIZE + 16];
  const std::size_t size = n + 2 + static_cast<std::size_t>(p > 0 ? p : 0) + 3;
  char* out = short_out;
  if (size > sizeof short_out) {
    long_out.resize(size);
    out = long_out.data();
  }
  std::size_t k = 0;
  if (p < 0) {
    const std::size_t whole = static_cast<std::size_t>(-p);
    std::memcpy(out, digits, whole);
    out[whole] = '.';
    std::memcpy(out + whole + 1, digits + whole, n - whole);
    k = n + 1;
  } else {
    out[0] = '0';
    out[1] = '.';
    std::memset(out + 2, '0', static_cast<std::size_t>(p));
    std::memcpy(out + 2 + p, digits, n);
    k = n + 2 + static_cast<std::size_t>(p);
  }
  std::size_t dot = 0;
  while (out[dot] != '.') ++dot;
  while (k > dot + 2 && out[k - 1] == '0') --k;
  // Unit text appended, the whole cut to the caller's buffer.
  const char* unit_text = unit_info[unit].text;
  std::size_t written = 0;
  for (std::size_t i = 0; i < k && written < BM_TIME_TEXT_SIZE - 1; ++i) digits[written++] = out[i];
  for (std::size_t i = 0; unit_text[i] != '\0' && written < BM_TIME_TEXT_SIZE - 1; ++i) digits[written++] = unit_text[i];
  digits[written] = '\0';
  return 1;
}

int bm_48_to_time(char* text, const bm_word* t, int unit) {
  bm_word value[BM_TIME_WORDS] = {t[0], t[1], t[2]};
  if (unit == BM_UNIT_MHZ) invert_megahertz(t, value);
  std::uint64_t v = to_u64(value);
  if (unit == BM_UNIT_NS) {
    // Steps of 0.1 ns: the whole nanoseconds ("0" below one), a point, the
    // tenth and the unit, as the digits placed below would give them (a
    // 48-bit count never reaches the buffer's end).
    char whole[24];
    std::size_t n = 0;
    std::uint64_t w = v / 10;
    do {
      whole[n++] = static_cast<char>('0' + w % 10);
      w /= 10;
    } while (w != 0);
    std::size_t k = 0;
    while (n > 0) text[k++] = whole[--n];
    text[k++] = '.';
    text[k++] = static_cast<char>('0' + v % 10);
    text[k++] = 'n';
    text[k++] = 's';
    text[k] = '\0';
    return 1;
  }
  // The decimal digits of v, none for 0.
  char digits[24];
  std::size_t n = 0;
  for (; v != 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  for (std::size_t i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  return bm_add_time_units(text, unit);
}

int bm_add_default_time_units(char* text, int unit) {
  const int last = last_digit(text);
  if (last < 0) return 1;
  char* after = text + last + 1;
  char* rest = after;
  while (is_blank(*rest)) ++rest;
  if (*rest != '\0') {
    std::memmove(after, rest, std::strlen(rest) + 1);
  } else {
    *after = '\0';
    if (has_unit_text(unit)) std::strcat(text, unit_info[unit].text);
  }
  return 1;
}
