// Strings, wildcards and name order.
#include "genlib/ge_string.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Bounds of a text for the wildcard routines: start past leading blanks, end
// one past the last non-blank.  Computed in long so that long texts cannot
// overflow the indices.
struct Bounds {
  long start;
  long end;
};

Bounds blank_bounds(const char* text, long start) {
  long len = text ? static_cast<long>(std::strlen(text)) : 0;
  while (start < len && text[start] == ' ') ++start;
  long last = len - 1;
  while (last > 0 && text[last] == ' ') --last;
  return {start, last + 1};
}

short clamp_short(long v) { return static_cast<short>(std::clamp<long>(v, SHRT_MIN, SHRT_MAX)); }

// Character of text at index i, NUL at the bound's end.
int char_at(const char* text, long i, long end) {
  return i >= end ? 0 : static_cast<unsigned char>(text[i]);
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// --- Bounded copies ---------------------------------------------------------------

char* ge_strncpy(char* dst, const char* src, unsigned size) {
  if (!dst || size == 0) return dst;
  if (!src) {
    dst[0] = '\0';
    return dst;
  }
  std::size_t n = strnlen(src, size - 1);
  std::memmove(dst, src, n);
  dst[n] = '\0';
  return dst;
}

char* ge_strncat(char* dst, const char* src, unsigned size) {
  if (!dst || !src || size == 0) return dst;
  std::size_t len = strnlen(dst, size);
  if (len + 1 >= size) return dst;
  std::size_t n = strnlen(src, size - len - 1);
  std::memmove(dst + len, src, n);
  dst[len + n] = '\0';
  return dst;
}

int ge_sprintf(char* buf, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  int n = std::vsprintf(buf, format, args);
  va_end(args);
  return n;
}

// --- Trimming ----------------------------------------------------------------------

char** ge_remove_space(char** text) {
  if (!text || !*text) return text;
  char* s = *text;
  while (is_white(*s)) ++s;
  std::size_t len = std::strlen(s);
  while (len > 0 && is_white(s[len - 1])) s[--len] = '\0';
  *text = s;
  return text;
}

void ge_set_start_end_index(const char* text, short* start, short* end) {
  Bounds b = blank_bounds(text, start ? *start : 0);
  if (start) *start = clamp_short(b.start);
  if (end) *end = clamp_short(b.end);
}

// --- Wildcards ------------------------------------------------------------------------

int ge_wildcard_text_compare(const char* pattern, const char* text) {
  Bounds pb = blank_bounds(pattern, 0);
  Bounds tb = blank_bounds(text, 0);
  long p = pb.start, t = tb.start, resume = 0;
  bool star = false, ok = true;
  while (ok && p <= pb.end && t <= tb.end) {
    int pc = char_at(pattern, p, pb.end);
    int tc = char_at(text, t, tb.end);
    if (pc == '*') {
      star = true;
      resume = ++p;
    } else if (pc == '?' || upper(pc) == upper(tc)) {
      ++p;
      ++t;
    } else if (!star) {
      ok = false;
    } else {
      ++t;
      p = resume;
    }
  }
  return ok && p > pb.end && t > tb.end ? 1 : 0;
}

int ge_wildcard_substr_compare(const char* pattern, const char* text, short* start, short* end) {
  Bounds pb = blank_bounds(pattern, 0);
  Bounds tb = blank_bounds(text, 0);
  long p0 = pb.start, p = p0, t = tb.start, resume = 0;
  long match_start = t, match_end = t;  // an empty match until one is found
  bool star = false;
  int prev_pc = 0;
  while (p <= pb.end && t <= tb.end) {
    int pc = char_at(pattern, p, pb.end);
    int tc = char_at(text, t, tb.end);
    if (pc == '*') {
      match_end = t;
      resume = ++p;
      star = true;
    } else if (pc == '?' || upper(pc) == upper(tc)) {
      match_end = t;
      ++p;
      ++t;
    } else if (pc == 0) {  // the pattern is used up: the match ends here
      match_end = (star && prev_pc == '*') ? tb.end : t;
      t = tb.end + 1;
      ++p;
    } else if (!star) {  // the attempt failed: start again at the next character
      match_start = ++t;
      p = p0;
    } else {
      ++t;
      p = resume;
    }
    prev_pc = pc;
  }
  if (start) *start = clamp_short(match_start);
  if (end) *end = clamp_short(match_end);
  return match_start < match_end && p > pb.end && t > tb.end ? 1 : 0;
}

// --- Name order --------------------------------------------------------------------------

namespace {

// One side of a name comparison: the current position and the last character
// consumed (0 before the first).
struct NameCursor {
  const unsigned char* s;
  int last = 0;

  int cur() const { return *s; }
  void skip_separators() {
    while (*s && !is_letter(*s) && !is_digit(*s)) last = *s++;
  }
  // Leading zeros of a number that starts here are not significant.
  void skip_leading_zeros() {
    if (is_digit(last)) return;
    while (s[0] == '0' && is_digit(s[1])) ++s;
  }
};

const unsigned char* as_bytes(const char* s) {
  return reinterpret_cast<const unsigned char*>(s ? s : "");
}

// The current characters differ: the longer digit run is the greater number,
// else the character order decides.
int differing_result(NameCursor& a, NameCursor& b) {
  int result = upper(a.cur()) > upper(b.cur()) ? 1 : -1;
  while (is_digit(a.cur()) && is_digit(b.cur())) {
    ++a.s;
    ++b.s;
  }
  if (is_digit(a.cur())) return 1;
  if (is_digit(b.cur())) return -1;
  return result;
}

}  // namespace

int ge_lexdiff(const char* a_text, const char* b_text) {
  NameCursor a{as_bytes(a_text)};
  NameCursor b{as_bytes(b_text)};
  for (;;) {
    a.skip_separators();
    b.skip_separators();
    if (is_digit(a.last) && !is_digit(b.last)) return 1;  // a's number goes on
    a.skip_leading_zeros();
    if (is_digit(b.last) && !is_digit(a.last)) return -1;
    b.skip_leading_zeros();
    int ca = upper(a.cur()), cb = upper(b.cur());
    a.last = ca;
    b.last = cb;
    if (ca != cb) return differing_result(a, b);
    if (ca == 0) return 0;
    ++a.s;
    ++b.s;
  }
}

// The key is the name's symbols in turn, each a tag byte and its bytes:
//   0 a run of separators after a digit (elsewhere separators count for
//     nothing): a number ended by one is less than one that is not;
//   1 the end of the name;
//   2 a letter, then the letter in upper case;
//   3 a run of digits, then its length without leading zeros (two bytes,
//     high first) and those digits: the longer run is the greater number,
//     and a number is greater than a letter or the end.
// Two names agree symbol by symbol as far as their keys agree byte by byte,
// so the first differing byte decides as the comparison of the names does.
unsigned long ge_lexkey(const char* name, unsigned char* key, unsigned long size) {
  const unsigned char* s = as_bytes(name);
  unsigned long n = 0;
  auto put = [&](unsigned char byte) {
    if (n < size) key[n] = byte;
    ++n;
  };
  bool after_digit = false;
  while (*s) {
    if (is_letter(*s)) {
      put(2);
      put(static_cast<unsigned char>(upper(*s++)));
      after_digit = false;
    } else if (is_digit(*s)) {
      while (s[0] == '0' && is_digit(s[1])) ++s;
      const unsigned char* first = s;
      while (is_digit(*s)) ++s;
      const unsigned long digits = static_cast<unsigned long>(s - first);
      if (digits > 0xFFFF) return 0;
      put(3);
      put(static_cast<unsigned char>(digits >> 8));
      put(static_cast<unsigned char>(digits & 0xFF));
      for (const unsigned char* d = first; d != s; ++d) put(*d);
      after_digit = true;
    } else {
      while (*s && !is_letter(*s) && !is_digit(*s)) ++s;
      if (after_digit) put(0);
      after_digit = false;
    }
  }
  put(1);
  return n;
}

void ge_lexkey_entry_make(ge_lexkey_entry& e, const char* name, unsigned char* key, unsigned long room) {
  const unsigned long length = ge_lexkey(name, key, room);
  e.key = length > 0 ? key : nullptr;
  e.length = static_cast<std::uint32_t>(length);
  e.head = 0;
  for (unsigned long b = 0; b < 8; ++b) e.head = e.head << 8 | (b < length ? key[b] : 0u);
}

int ge_lexcmp(const char* a, const char* b) {
  int d = ge_lexdiff(a, b);
  if (d != 0) return d;
  return sign(std::strcmp(a ? a : "", b ? b : ""));
}

int ge_lexicmp(const char* a, const char* b) {
  int d = ge_lexdiff(a, b);
  if (d != 0) return d;
  return sign(strcasecmp(a ? a : "", b ? b : ""));
}
