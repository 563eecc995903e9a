// 96-bit and 256-bit numbers to and from digit texts in any radix 2..62.
#include "bigmaths/bm_bigmaths.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Writes a number by dividing it by the radix again and again and collecting the remainders, and
// reads one by summing each digit times its place value. The writers for both widths share one
// routine that works on a local copy, so the caller's words stay as they were. Both directions
// check the radix first and return 0 outside 2 to 62.
constexpr int max_radix_digits = 256;

bool radix_ok(int radix) { return radix >= 2 && radix <= 62; }

bool is_zero(const bm_word* x, int n) {
  return std::all_of(x, x + n, [](bm_word w) { return w == 0; });
}

// The character of digit d: 0-9, then a-z (10-35), then A-Z (36-61).
char digit_char(int d, int radix) {
  if (radix <= 10 || d < 10) return static_cast<char>('0' + d);
  if (d < 36) return static_cast<char>('a' + d - 10);
  return static_cast<char>(d + 29);
}

// The value of character c as a digit; may lie outside the radix.
int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 36;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return c - '0';
}

int to_string(char* text, const bm_word* x, int n, int radix) {
  text[0] = '\0';
  if (!radix_ok(radix)) return 0;
  bm_word work[BM_256_WORDS] = {};
  std::memcpy(work, x, sizeof(bm_word) * static_cast<std::size_t>(n));
  if (is_zero(work, n)) {
    std::strcpy(text, "0");
    return 1;
  }
  int len = 0;
  while (!is_zero(work, n) && len < max_radix_digits) {
    bm_word rem = 0;
    // The remainder must be taken before the division, which overwrites work with the quotient.
    // For 255 in radix 16 it is 15 twice.
    bm_rem16(work, static_cast<short>(n), static_cast<std::uint16_t>(radix), &rem);
    bm_div16(work, static_cast<short>(n), static_cast<std::uint16_t>(radix), work);
    text[len++] = digit_char(rem, radix);
  }
  text[len] = '\0';
  std::reverse(text, text + len);
  // Up to radix 36 case carries no value, so 255 in radix 16 reads "FF"; above that, 35 must stay
  // "z" because "Z" is 61.
  if (radix <= 36)
    for (int i = 0; i < len; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  return 1;
}

}  // namespace

int bm_96_to_string(char* text, const bm_word* x, int radix) { return to_string(text, x, BM_96_WORDS, radix); }

int bm_256_to_string(char* text, const bm_word* x, int radix) { return to_string(text, x, BM_256_WORDS, radix); }

int bm_string_to_256(const char* text, bm_word* x, int radix) {
  std::fill(x, x + BM_256_WORDS, bm_word{0});
  const std::size_t len = std::strlen(text);
  if (!radix_ok(radix) || len > max_radix_digits) return 0;
  bm_word place[BM_256_WORDS] = {1};
  bm_word term[BM_256_WORDS];
  for (std::size_t i = len; i-- > 0;) {
    char c = text[i];
    if (radix <= 36) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int d = digit_value(c);
    // A '-' gives -3 and fails here, as does "2" in radix 2. An empty text never gets here and
    // reads as 0 with result 1.
    if (d < 0 || d >= radix) return 0;
    if (d != 0) {
      bm_256mul16(place, static_cast<std::uint16_t>(d), term);
      bm_add(x, BM_256_WORDS, term, BM_256_WORDS, x);
    }
    bm_256mul16(place, static_cast<std::uint16_t>(radix), place);
  }
  return 1;
}
