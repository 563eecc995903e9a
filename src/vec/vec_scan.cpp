// The direct reading of the statements that make up the bulk of a vector
// file: a PATTERN statement whose text is plain words, blanks and closed
// comments up to its ";", and the end of the file.  It finds such a
// statement's text by a search for the few bytes that matter to its end,
// and hands its words out one at a time where they lie in the file's text,
// as the grammar table would mark them, without building a tree or a list
// of them all; anything else (another statement, a syntax error, a NUL
// or a byte the parser reads as the end of its input) is left to the grammar
// table, from the same place and line.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vec/vec_internal.h"

bool vec_read_patterns_directly = true;

namespace {

// The byte the grammar parser's buffers end with: read as the end of the input.
constexpr unsigned char kEndMarker = 0xFF;

// The classes of vec_char_classes, by their short names here.
constexpr unsigned char kOther = VEC_CHAR_OTHER, kBlank = VEC_CHAR_BLANK, kWord = VEC_CHAR_WORD,
                        kArrow = VEC_CHAR_ARROW;
constexpr const vec_char_classes& kClasses = vec_classes;

// A character of a node or group name: what may not follow a keyword.
bool is_name_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) return true;
  return std::strchr("_[].:|~/#$@!+'\"^&{}()-", c) != nullptr && c != '\0';
}

// A character of a pattern word: anything but NUL, blanks, "%" and ";".
bool is_word_char(unsigned char c) { return kClasses.of[c] >= kWord; }

#if defined(__SSE2__)
// The newlines in [p, q), sixteen bytes at a time: each byte compared with
// a newline gives 0xFF (-1) there, subtracted into byte counters that are
// added up every 255 blocks, before any can pass 255.
int count_newlines(const char* p, const char* q) {
  const __m128i newlines = _mm_set1_epi8('\n');
  std::int64_t n = 0;
  while (q - p >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int k = 0; k < 255 && q - p >= 16; ++k, p += 16)
      counts = _mm_sub_epi8(counts,
                            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), newlines));
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    n += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  }
  for (; p < q; ++p) n += *p == '\n';
  return static_cast<int>(n);
}
#else
// The newlines in [p, q), eight bytes at a time: a byte of a word xor'ed
// with newlines is zero where a newline was, which the sum of the bytes'
// "not zero" bits counts.
int count_newlines(const char* p, const char* q) {
  constexpr std::uint64_t kNewlines = 0x0A0A0A0A0A0A0A0Aull, kLow7 = 0x7F7F7F7F7F7F7F7Full,
                          kOnes = 0x0101010101010101ull;
  std::int64_t others = 0;  // the bytes that are no newline
  std::int64_t bytes = 0;
  while (q - p >= 8) {
    // At most 31 words' bits in each byte of the sum, whose eight bytes are
    // then added up in its top byte (at most 248).
    std::uint64_t sum = 0;
    for (int k = 0; k < 31 && q - p >= 8; ++k, p += 8) {
      std::uint64_t w = 0;
      std::memcpy(&w, p, sizeof w);
      w ^= kNewlines;
      sum += ((((w & kLow7) + kLow7) | w) >> 7) & kOnes;
      bytes += 8;
    }
    others += static_cast<std::int64_t>((sum * kOnes) >> 56);
  }
  std::int64_t n = bytes - others;
  for (; p < q; ++p) n += *p == '\n';
  return static_cast<int>(n);
}
#endif

struct scanner {
  const unsigned char* p;
  const unsigned char* end;
  int line;

  // Blanks and "% ... %" comments; false on a comment the grammar would
  // report (not closed, or holding a NUL).
  bool skip_blanks() {
    for (;;) {
      while (p < end && kClasses.of[*p] == kBlank) line += *p++ == '\n';
      if (p == end || *p != '%') return true;
      const unsigned char* q = p + 1;
      int lines = 0;
      while (q < end && *q != '%' && *q != '\0' && *q != kEndMarker) lines += *q++ == '\n';
      if (q == end || *q != '%') return false;
      p = q + 1;
      line += lines;
    }
  }

  bool keyword(const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end - p) <= n) return false;
    for (std::size_t k = 0; k < n; ++k)
      if ((p[k] & ~0x20) != static_cast<unsigned char>(word[k])) return false;
    const unsigned char next = p[n];
    if (next == '\0' || next == kEndMarker || is_name_char(next)) return false;
    p += n;
    return true;
  }
};

}  // namespace

vec_scan_result vec_scan_statement(const char* text, std::size_t size, std::size_t* pos, int* line,
                                   vec_scanned_pattern* pattern) {
  const auto* const first = reinterpret_cast<const unsigned char*>(text);
  scanner s{first + *pos, first + size, *line};
  if (!s.skip_blanks()) return vec_scan_result::grammar;
  if (s.p == s.end) {
    *pos = size;
    *line = s.line;
    return vec_scan_result::end_input;
  }
  pattern->line = static_cast<std::uint32_t>(s.line);
  if (!s.keyword("PATTERN")) return vec_scan_result::grammar;
  const unsigned char* const span = s.p;
  const int span_line = s.line;
  // The line of the first word, if any.
  if (!s.skip_blanks()) return vec_scan_result::grammar;
  if (s.p != s.end && is_word_char(*s.p)) pattern->line = static_cast<std::uint32_t>(s.line);
  // The statement's end: the first ";" outside comments, with no NUL or
  // byte 0xFF before it (the text's own NUL ends the search at its end),
  // every comment closed; the bytes between are blanks and words.  The
  // words are cut as they are taken (vec_next_pattern_words).
  const char* p = reinterpret_cast<const char*>(s.p);
  int lines = s.line;
  for (;;) {
    const char* q = p + std::strcspn(p, ";%\xff");
    lines += count_newlines(p, q);
    if (*q == ';') {
      p = q;
      break;
    }
    if (*q != '%') return vec_scan_result::grammar;
    const char* r = q + 1 + std::strcspn(q + 1, "%\xff");
    if (*r != '%') return vec_scan_result::grammar;
    lines += count_newlines(q + 1, r);
    p = r + 1;
  }
  pattern->tokens.clear();
  pattern->direct = true;
  pattern->text = reinterpret_cast<const char*>(span);
  pattern->text_end = p;
  pattern->text_line = static_cast<std::uint32_t>(span_line);
  *pos = static_cast<std::size_t>(p + 1 - text);
  *line = lines;
  return vec_scan_result::pattern;
}

std::size_t vec_next_pattern_words(const char** p, const char* end, std::uint32_t* line, vec_pattern_token* out,
                                   std::size_t max) {
  const auto* q = reinterpret_cast<const unsigned char*>(*p);
  const auto* const stop = reinterpret_cast<const unsigned char*>(end);
  std::uint32_t at = *line;
  std::size_t n = 0;
  // The span ends at its ";", which is neither a blank nor a word
  // character: every loop below stops there without a test of the end.
  while (n < max) {
    // Mostly one blank lies between two words.
    if (kClasses.of[q[0]] == kBlank && kClasses.of[q[1]] >= kWord) {
      at += q[0] == '\n';
      ++q;
    } else {
      while (kClasses.of[*q] == kBlank) at += *q++ == '\n';
      if (q == stop) break;
      if (*q == '%') {
        // A comment, closed before the span's end.
        for (++q; *q != '%'; ++q) at += *q == '\n';
        ++q;
        continue;
      }
    }
    const unsigned char* const start = q;
    unsigned char c;
    while ((c = kClasses.of[*q]) == kWord) ++q;
    q += c == kArrow;
    out[n++] = {reinterpret_cast<const char*>(start), static_cast<std::uint32_t>(q - start), at};
  }
  *p = reinterpret_cast<const char*>(q);
  *line = at;
  return n;
}

namespace {

#if defined(__SSE2__)
// Whether the 16 bytes at q begin with `words` words of one character
// (at most seven), each after one space, and a blank after the last: the
// layout of a row a program writes, checked for all its words at once.
// The bytes' classes are those of kClasses: a word character is none of
// the blanks, ">", NUL, 0xFF, "%" and ";".
bool one_character_words(const unsigned char* q, std::size_t words) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i spaces = _mm_cmpeq_epi8(x, _mm_set1_epi8(' '));
  // Tab to carriage return: their offsets from a tab are at most 4.
  const __m128i from_tab = _mm_sub_epi8(x, _mm_set1_epi8('\t'));
  const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(4)), from_tab);
  const __m128i blanks = _mm_or_si128(spaces, controls);
  const __m128i others = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('>')), _mm_cmpeq_epi8(x, _mm_setzero_si128())),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(kEndMarker))),
                                _mm_cmpeq_epi8(x, _mm_set1_epi8('%'))),
                   _mm_cmpeq_epi8(x, _mm_set1_epi8(';'))));
  const auto space_bits = static_cast<unsigned>(_mm_movemask_epi8(spaces));
  const auto blank_bits = static_cast<unsigned>(_mm_movemask_epi8(blanks));
  const auto other_bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blanks, others)));
  // The spaces at the even bytes before the words, the words at the odd
  // ones, then the blank.
  const unsigned size = 2 * static_cast<unsigned>(words);
  const unsigned evens = 0x5555u & ((1u << size) - 1);
  const unsigned odds = 0xAAAAu & ((1u << size) - 1);
  return (space_bits & evens) == evens && (other_bits & odds) == 0 && ((blank_bits >> size) & 1u) != 0;
}
#endif

}  // namespace

bool vec_cut_short_row(const char** p, const char* end, std::uint32_t* line, std::size_t words,
                       vec_pattern_token* time, std::uint64_t* value) {
#if defined(__SSE2__)
  const auto* q = reinterpret_cast<const unsigned char*>(*p);
  if (words == 0 || words > VEC_SHORT_ROW_WORDS || reinterpret_cast<const char*>(q) + 16 > end ||
      !one_character_words(q, words))
    return false;
  q += 2 * words;
  std::uint32_t at = *line;
  if (!vec_cut_row_time(q, end, at, time, value)) return false;
  *p = reinterpret_cast<const char*>(q);
  *line = at;
  return true;
#else
  (void)p, (void)end, (void)line, (void)words, (void)time, (void)value;
  return false;
#endif
}

bool vec_cut_plain_row(const char** p, const char* end, std::uint32_t* line, vec_pattern_token* out,
                       std::size_t count, std::uint64_t* value) {
  if (count == 0) return false;
  const auto* q = reinterpret_cast<const unsigned char*>(*p);
  std::uint32_t at = *line;
  const unsigned char* const of = kClasses.of;
  // As in vec_next_pattern_words, the span's ";" ends every loop; here it
  // ends the row as a comment does, before a word.  Mostly one blank lies
  // before a word.
  for (std::size_t k = 0;; ++k) {
    // Mostly a space, a word of one character and a blank: taken at once.
    if (k + 1 < count && q[0] == ' ' && of[q[1]] == kWord && of[q[2]] == kBlank) {
      out[k] = {reinterpret_cast<const char*>(q + 1), 1, at};
      q += 2;
      continue;
    }
    if (k + 1 == count) break;
    if (of[*q] == kBlank) {
      at += *q++ == '\n';
      while (of[*q] == kBlank) at += *q++ == '\n';
    }
    const unsigned char* const start = q;
    if (of[q[0]] == kWord && of[q[1]] == kBlank) {
      ++q;  // mostly a word of one character
    } else {
      while (of[*q] == kWord) ++q;
      q += of[*q] == kArrow;
      if (q == start) return false;
    }
    out[k] = {reinterpret_cast<const char*>(start), static_cast<std::uint32_t>(q - start), at};
  }
  if (!vec_cut_row_time(q, end, at, &out[count - 1], value)) return false;
  *p = reinterpret_cast<const char*>(q);
  *line = at;
  return true;
}
