// Text search of one line (Boyer-Moore-Horspool, then the regular
// expression matcher on lines that hold the expression's literal string).
#include "genlib/ge_search.h"

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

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

// Boyer-Moore-Horspool over a line copy whose letters are already folded
// when the search ignores case.
struct Horspool {
  std::string needle;
  std::array<int, 256> skip{};

  void prepare(const std::string& s) {
    needle = s;
    const int m = static_cast<int>(s.size());
    skip.fill(m);
    for (int i = 0; i + 1 < m; ++i) skip[static_cast<unsigned char>(s[i])] = m - 1 - i;
  }
  // First occurrence in text[0, n); its index or -1.
  int find(const char* text, int n) const {
    const int m = static_cast<int>(needle.size());
    const char* nd = needle.data();
    for (int i = 0; i + m <= n;) {
      unsigned char last = static_cast<unsigned char>(text[i + m - 1]);
      if (last == static_cast<unsigned char>(nd[m - 1])) {
        int k = m - 2;
        while (k >= 0 && text[i + k] == nd[k]) --k;
        if (k < 0) return i;
      }
      i += skip[last];
    }
    return -1;
  }
};

// The compiled form of the last pattern, kept while pattern and flags stay.
struct Compiled {
  std::string pattern;
  int kind_flags = -1;
  int status = 0;  // RE error of compiling, 0 when usable
  Horspool literal;
  Program program;
};
Compiled compiled;

void fold(char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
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

// Prepares the pattern for this search; false when it cannot be searched for.
bool prepare(const char* pattern, int flags) {
  std::string p = pattern;
  if (flags & GE_SEARCH_IGNORE_CASE) fold(p.data(), p.size());
  int kind = flags & (GE_SEARCH_IGNORE_CASE | GE_SEARCH_REGEXP);
  if (p != compiled.pattern || kind != compiled.kind_flags) {
    compiled.pattern = p;
    compiled.kind_flags = kind;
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
  // The line is copied into the text buffer; a longer line is cut to it.
  std::size_t n = std::strlen(text);
  if (n >= static_cast<std::size_t>(buffers.text_size)) n = static_cast<std::size_t>(buffers.text_size) - 1;
  char* line = buffers.text.get();
  std::memcpy(line, text, n);
  line[n] = '\0';
  bool forward = (flags & GE_SEARCH_FORWARD) != 0;
  if (forward == ((flags & GE_SEARCH_BACKWARD) != 0)) return GE_SEARCH_BAD_DIRECTION;
  if (pattern == nullptr || !prepare(pattern, flags)) return GE_SEARCH_BAD_PATTERN;
  if (flags & GE_SEARCH_IGNORE_CASE) fold(line, n);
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
