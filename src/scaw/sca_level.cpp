// Logic levels and radix conversions: a group's level vector (element 0 the
// most significant) to and from a value text in binary, octal, decimal or
// hexadecimal, directly or through Gray code.  X and Z fill whole digits;
// decimals are carried in 256 bits.  The work vectors are fixed: nothing is
// allocated, and vectors longer than SCA_MAX_LEVELS are refused.

#include <cstring>

#include "bigmaths/bm_bigmaths.h"
#include "scaw/sca_internal.h"

namespace {

constexpr const char* sca_oct_string[8] = {"000", "001", "010", "011", "100", "101", "110", "111"};
constexpr const char* sca_hex_string[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                            "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
constexpr char sca_hexmap[] = "0123456789ABCDEF";
// 2^256 - 1, the largest decimal the conversions carry.
constexpr char kMax256[] = "115792089237316195423570985008687907853269984665640564039457584007913129639935";

using work_vector = std::int16_t[SCA_MAX_LEVELS];

void sca_fill_level(std::int16_t* levels, int count, std::int16_t level) {
  for (int i = 0; i < count; ++i) levels[i] = level;
}

// The bit pattern (most significant bit first) a character stands for in a
// radix of `bits` bits per digit; X and Z give their level for every bit.
// False for a character outside the radix.
bool digit_levels(char c, int bits, std::int16_t* out) {
  int value = -1;
  if (c == 'x' || c == 'X' || c == 'z' || c == 'Z') {
    sca_fill_level(out, bits, (c == 'x' || c == 'X') ? SCA_LEVEL_X : SCA_LEVEL_Z);
    return true;
  }
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  if (value < 0 || value >= (1 << bits)) return false;
  const char* pattern = bits == 1   ? (value ? "1" : "0")
                        : bits == 3 ? sca_oct_string[value]
                                    : sca_hex_string[value];
  for (int b = 0; b < bits; ++b) out[b] = static_cast<std::int16_t>(pattern[b] - '0');
  return true;
}

// Binary, octal and hexadecimal text into a work vector, least significant first.
int digits_to_level(const char* text, std::int16_t* levels, int count, int bits) {
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0) return 0;
  sca_fill_level(levels, count, SCA_LEVEL_0);
  int filled = 0;
  int i = length - 1;
  for (; i >= 0 && filled < count; --i) {
    std::int16_t pattern[4];
    if (!digit_levels(text[i], bits, pattern)) return 0;
    for (int b = bits - 1; b >= 0 && filled < count; --b) levels[filled++] = pattern[b];
  }
  return i < 0 ? 1 : 0;
}

int sca_bin_to_level(const char* text, std::int16_t* levels, int count) {
  return digits_to_level(text, levels, count, 1);
}
int sca_oct_to_level(const char* text, std::int16_t* levels, int count) {
  return digits_to_level(text, levels, count, 3);
}
int sca_hex_to_level(const char* text, std::int16_t* levels, int count) {
  return digits_to_level(text, levels, count, 4);
}

// Whether a run of decimal digits fits 256 bits.
bool fits_256(const char* digits) {
  while (*digits == '0' && digits[1] != '\0') ++digits;
  const std::size_t n = std::strlen(digits);
  const std::size_t max = sizeof kMax256 - 1;
  return n < max || (n == max && std::strcmp(digits, kMax256) <= 0);
}

int sca_dec_to_level(const char* text, std::int16_t* levels, int count) {
  if (text[0] == '\0') return 0;
  bool x = false, z = false, digits = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == 'x' || *p == 'X')
      x = true;
    else if (*p == 'z' || *p == 'Z')
      z = true;
    else if (*p >= '0' && *p <= '9')
      digits = true;
    else
      return 0;
  }
  if (z && !x && !digits) {
    sca_fill_level(levels, count, SCA_LEVEL_Z);
    return 1;
  }
  if (x || z) {
    sca_fill_level(levels, count, SCA_LEVEL_X);
    return 1;
  }
  bm_word number[BM_256_WORDS] = {};
  if (!fits_256(text) || !bm_string_to_256(text, number, 10)) return 0;
  sca_fill_level(levels, count, SCA_LEVEL_0);
  for (int bit = 0; bit < 256; ++bit) {
    const int one = (number[bit / 16] >> (bit % 16)) & 1;
    if (bit < count)
      levels[bit] = static_cast<std::int16_t>(one);
    else if (one)
      return 0;
  }
  return 1;
}

// A least-significant-first vector as digits of `bits` bits: 1, or 0 after
// message 11 for a level that is not 0 to 3 (the digits made so far kept).
int sca_level_to_number(const std::int16_t* levels, char* text, int bits, int count) {
  char digits[SCA_MAX_LEVELS + 1];
  int n = 0;
  int result = 1;
  for (int start = 0; start < count && result; start += bits) {
    int value = 0;
    bool any_xz = false, all_z = true;
    for (int b = 0; b < bits && start + b < count; ++b) {
      const std::int16_t level = levels[start + b];
      if (level < SCA_LEVEL_0 || level > SCA_LEVEL_Z) {
        sca_internal_error(SCA_I_BAD_LEVEL, static_cast<int>(level), "sca_level_to_number");
        result = 0;
        break;
      }
      any_xz = any_xz || level >= SCA_LEVEL_X;
      all_z = all_z && level == SCA_LEVEL_Z;
      if (level == SCA_LEVEL_1) value |= 1 << b;
    }
    digits[n++] = all_z ? 'Z' : any_xz ? 'X' : sca_hexmap[value];
  }
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  return result;
}

int sca_level_to_decimal(const std::int16_t* levels, char* text, int count) {
  bool all_z = true, plain = true;
  for (int i = 0; i < count; ++i) {
    plain = plain && (levels[i] == SCA_LEVEL_0 || levels[i] == SCA_LEVEL_1);
    all_z = all_z && levels[i] == SCA_LEVEL_Z;
  }
  if (!plain) {
    std::strcpy(text, all_z ? "Z" : "X");
    return 1;
  }
  bm_word number[BM_256_WORDS] = {};
  for (int bit = 0; bit < count && bit < 256; ++bit)
    if (levels[bit] == SCA_LEVEL_1)
      number[bit / 16] = static_cast<bm_word>(number[bit / 16] | (1u << (bit % 16)));
  bm_256_to_string(text, number, 10);
  return 1;
}

bool known_radix(int radix) {
  return (radix >= SCA_BINARY && radix <= SCA_HEX) || (radix >= SCA_GRAY_BINARY && radix <= SCA_GRAY_HEX);
}

// One Gray step on element j from element j - 1 (already binary): 1 when that was 0 or 1.
int gray_step(std::int16_t* levels, int j) {
  const std::int16_t source = levels[j - 1];
  if (source != SCA_LEVEL_0 && source != SCA_LEVEL_1) return 0;
  if (source == SCA_LEVEL_1) levels[j] = sca_invert_level(levels[j]);
  return 1;
}

}  // namespace

std::int16_t sca_invert_level(std::int16_t level) {
  if (level == SCA_LEVEL_0) return SCA_LEVEL_1;
  if (level == SCA_LEVEL_1) return SCA_LEVEL_0;
  return level;
}

int sca_binary_to_gray(std::int16_t* levels, int count) {
  int ok = 1;
  for (int j = count - 1; j >= 1; --j) ok &= gray_step(levels, j);
  return ok;
}

int sca_gray_to_binary(std::int16_t* levels, int count) {
  int ok = 1;
  for (int j = 1; j < count; ++j) ok &= gray_step(levels, j);
  return ok;
}

int sca_string_to_level(const char* text, std::int16_t* levels, int radix, int count) {
  if (!known_radix(radix)) {
    sca_internal_error(SCA_I_BAD_RADIX, radix, "sca_string_to_level");
    return 0;
  }
  if (text == nullptr || count < 0 || count > SCA_MAX_LEVELS) return 0;
  work_vector work;
  int ok = 0;
  switch (radix & 3) {
    case SCA_BINARY:
      ok = sca_bin_to_level(text, work, count);
      break;
    case SCA_OCTAL:
      ok = sca_oct_to_level(text, work, count);
      break;
    case SCA_DECIMAL:
      ok = sca_dec_to_level(text, work, count);
      break;
    default:
      ok = sca_hex_to_level(text, work, count);
      break;
  }
  if (!ok) return 0;
  for (int j = 0; j < count; ++j) levels[j] = work[count - 1 - j];
  if (radix >= SCA_GRAY_BINARY) sca_binary_to_gray(levels, count);
  return 1;
}

int sca_level_to_string(const std::int16_t* levels, char* text, int radix, int count) {
  if (!known_radix(radix)) {
    sca_internal_error(SCA_I_BAD_RADIX, radix, "sca_level_to_string");
    return 0;
  }
  if (count < 0 || count > SCA_MAX_LEVELS) return 0;
  work_vector copy;
  for (int i = 0; i < count; ++i) copy[i] = levels[i];
  if (radix >= SCA_GRAY_BINARY) sca_gray_to_binary(copy, count);
  work_vector work;
  for (int i = 0; i < count; ++i) work[i] = copy[count - 1 - i];
  switch (radix & 3) {
    case SCA_BINARY:
      return sca_level_to_number(work, text, 1, count);
    case SCA_OCTAL:
      return sca_level_to_number(work, text, 3, count);
    case SCA_DECIMAL:
      return sca_level_to_decimal(work, text, count);
    default:
      return sca_level_to_number(work, text, 4, count);
  }
}
