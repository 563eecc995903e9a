// Text search of one line (Boyer-Moore-Horspool, then the regular
// expression matcher on lines that hold the expression's literal string).
#include "genlib/ge_search.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_search_re.h"

int ge_search_internal_status = 0;

namespace {

using namespace ge_search_detail;

constexpr int WINDOW = 8192;  // characters of a line looked at from a position

struct Buffers {
  std::unique_ptr<char[]> text;
  int text_size = 0;
  std::unique_ptr<char[]> expression;
};
Buffers buffers;

// The two characters at p as an index into the shift table: 4096 entries,
// small enough to stay in the first-level cache.  Pairs that share an entry
// keep the smaller shift, which is always safe.
inline std::size_t pair_at(const char* p) {
  auto a = static_cast<unsigned char>(p[0]);
  auto b = static_cast<unsigned char>(p[1]);
  return ((static_cast<std::size_t>(a) << 4) ^ b) & 0xFFF;
}

// Boyer-Moore-Horspool over a line whose letters are already folded when
// the search ignores case.  The shift is looked up by the two text
// characters under the needle's last two positions, which passes over
// identifier-rich design text in long steps; the entry of the needle's own
// last pair is 0, so only alignments that may end in it are compared (from
// the end backwards).
struct Horspool {
  std::string needle;
  std::array<unsigned char, 4096> shift{};
  unsigned last_pair_shift = 1;  // the shift after a failed comparison

  void lower_to(std::size_t index, int value) {
    auto v = static_cast<unsigned char>(std::min(value, 255));
    if (v < shift[index]) shift[index] = v;
  }
  void prepare(const std::string& s) {
    needle = s;
    const int m = static_cast<int>(s.size());
    if (m < 2) return;
    shift.fill(static_cast<unsigned char>(std::min(m, 255)));
    // a pair whose second character starts the needle: shift m - 1
    char two[2] = {0, s[0]};
    for (int x = 0; x < 256; ++x) {
      two[0] = static_cast<char>(x);
      lower_to(pair_at(two), m - 1);
    }
    for (int j = 0; j + 2 < m; ++j) lower_to(pair_at(s.data() + j), m - 2 - j);
    std::size_t last = pair_at(s.data() + m - 2);
    last_pair_shift = shift[last];
    shift[last] = 0;
  }
  // First occurrence in text[0, n); its index or -1.
  int find(const char* text, int n) const {
    const int m = static_cast<int>(needle.size());
    const char* nd = needle.data();
    if (m == 1) {
      const void* hit = std::memchr(text, nd[0], static_cast<std::size_t>(n));
      return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
    }
    int i = m - 1;
    while (i < n) {
      unsigned k = shift[pair_at(text + i - 1)];
      if (k == 0) {
        const char* t = text + i - (m - 1);
        int j = m - 1;
        while (j >= 0 && t[j] == nd[j]) --j;
        if (j < 0) return i - (m - 1);
        k = last_pair_shift;
      }
      i += static_cast<int>(k);
    }
    return -1;
  }
};

// The compiled form of the last pattern, kept while pattern and flags stay.
struct Compiled {
  std::string raw;  // the pattern as given
  int kind_flags = -1;
  int status = 0;  // RE error of compiling, 0 when usable
  Horspool literal;
  Program program;
};
Compiled compiled;

// ASCII letters to lower case, by table.
const std::array<unsigned char, 256> lower_table = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return t;
}();

void fold(char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(lower_table[static_cast<unsigned char>(s[i])]);
}

void fold_copy(char* to, const char* from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<char>(lower_table[static_cast<unsigned char>(from[i])]);
}

// Compiles "(.)*" and the pattern for its literal string, then the pattern
// as the matcher; the first error, or 0.
int compile_regexp(const std::string& pattern) {
  Program prefixed;
  int err = compile("(.)*" + pattern, &prefixed);
  if (err == RE_OK) err = compile(pattern, &compiled.program);
  if (err == RE_OK && prefixed.must.empty()) err = RE_INTERNAL;
  if (err == RE_OK) compiled.literal.prepare(prefixed.must);
  return err;
}

// Compares two terminated texts; patterns are short, so a plain loop.
bool same_text(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

// Prepares the pattern for this search; false when it cannot be searched
// for.  The compiled form is kept while the pattern and its flags stay.
bool prepare(const char* pattern, int flags) {
  int kind = flags & (GE_SEARCH_IGNORE_CASE | GE_SEARCH_REGEXP);
  if (kind != compiled.kind_flags || !same_text(compiled.raw.c_str(), pattern)) {
    compiled.raw = pattern;
    compiled.kind_flags = kind;
    std::string p = pattern;
    if (flags & GE_SEARCH_IGNORE_CASE) fold(p.data(), p.size());
    compiled.status = RE_OK;
    if (flags & GE_SEARCH_REGEXP) compiled.status = compile_regexp(p);
    else if (p.empty()) compiled.status = RE_NO_PATTERN;
    else compiled.literal.prepare(p);
  }
  if (compiled.status != RE_OK) ge_search_internal_status = compiled.status;
  return compiled.status == RE_OK;
}

Matcher matcher;

// The next match in the line from its start; false when there is none.
bool next_match(const char* line, int n, bool regexp, int* ms, int* me) {
  if (n > WINDOW) n = WINDOW;
  int at = compiled.literal.find(line, n);
  if (at < 0) return false;
  if (!regexp) {
    *ms = at;
    *me = at + static_cast<int>(compiled.literal.needle.size()) - 1;
    return true;
  }
  int end = 0;
  if (!matcher.find(compiled.program, std::string_view(line, static_cast<std::size_t>(n)), ms, &end)) return false;
  *me = end - 1;
  return true;
}

bool is_separator(char c) {
  auto u = static_cast<unsigned char>(c);
  return std::isspace(u) || (std::ispunct(u) && c != '_');
}

}  // namespace

int ge_search_init(int text_size, int pattern_len) {
  ge_search_end();
  if (text_size <= 0 || pattern_len < 0) return 0;
  buffers.text.reset(new (std::nothrow) char[static_cast<std::size_t>(text_size)]);
  buffers.expression.reset(new (std::nothrow) char[static_cast<std::size_t>(pattern_len) + 5]);
  if (!buffers.text || !buffers.expression) {
    ge_search_end();
    return 0;
  }
  buffers.text_size = text_size;
  return 1;
}

void ge_search_end() {
  buffers.text.reset();
  buffers.expression.reset();
  buffers.text_size = 0;
}

int ge_search(const char* text, char* pattern, int flags, int* start, int* end) {
  ge_search_internal_status = 0;
  if (!buffers.text || !buffers.expression) return GE_SEARCH_NO_BUFFERS;
  // A line longer than the text buffer is cut to it.  Folding works on a
  // copy in the buffer; otherwise the caller's line is searched in place.
  std::size_t n = std::strlen(text);
  if (n >= static_cast<std::size_t>(buffers.text_size)) n = static_cast<std::size_t>(buffers.text_size) - 1;
  bool forward = (flags & GE_SEARCH_FORWARD) != 0;
  if (forward == ((flags & GE_SEARCH_BACKWARD) != 0)) return GE_SEARCH_BAD_DIRECTION;
  if (pattern == nullptr || !prepare(pattern, flags)) return GE_SEARCH_BAD_PATTERN;
  const char* line = text;
  if (flags & GE_SEARCH_IGNORE_CASE) {
    fold_copy(buffers.text.get(), text, n);
    buffers.text[n] = '\0';
    line = buffers.text.get();
  }
  bool regexp = (flags & GE_SEARCH_REGEXP) != 0;
  bool found = false;
  const int len = static_cast<int>(n);
  for (int p = 0; p <= len;) {
    int ms = 0, me = 0;
    if (!next_match(line + p, len - p, regexp, &ms, &me)) break;
    if (!(flags & GE_SEARCH_WHOLE_WORD) || ge_search_is_word(text, p + ms, p + me)) {
      *start = p + ms;
      *end = p + me + 1;
      found = true;
      if (forward) break;
    }
    p += ms + 1;
  }
  if (ge_search_internal_status != 0) return ge_search_internal_status;
  return found ? GE_SEARCH_FOUND : GE_SEARCH_NOT_FOUND;
}

int ge_search_is_word(const char* text, int first, int last) {
  int n = static_cast<int>(std::strlen(text));
  if (first < 0 || last < first || last >= n) return 0;
  if (first > 0 && !is_separator(text[first - 1])) return 0;
  if (last + 1 < n && !is_separator(text[last + 1])) return 0;
  return 1;
}
