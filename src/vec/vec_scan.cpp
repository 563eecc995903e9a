// The direct reading of the statements that make up the bulk of a vector
// file: a PATTERN statement whose text is plain words, blanks and closed
// comments up to its ";", and the end of the file.  It cuts such a
// statement's words where they lie in the file's text, as the grammar
// table's tokens would be cut, in the same pass that finds its end, without
// building a tree; anything else (another statement, a syntax error, a NUL
// or a byte the parser reads as the end of its input) is left to the grammar
// table, from the same place and line.

#include <algorithm>
#include <cstring>

#include "vec/vec_internal.h"

bool vec_read_patterns_directly = true;

namespace {

// The byte the grammar parser's buffers end with: read as the end of the input.
constexpr unsigned char kEndMarker = 0xFF;

// What each byte is to a pattern's text, looked up once per character: a
// ">" is a word character that ends its word.
enum : unsigned char { kOther = 0, kBlank = 1, kWord = 2, kArrow = 3 };
struct char_classes {
  unsigned char of[256];
  constexpr char_classes() : of() {
    for (int c = 0; c < 256; ++c) {
      const auto b = static_cast<unsigned char>(c);
      of[c] = b == ' ' || (b >= '\t' && b <= '\r') ? kBlank
              : b == '>'                                           ? kArrow
              : b != '\0' && b != 0xFF && b != '%' && b != ';' ? kWord
                                                              : kOther;
    }
  }
};
constexpr char_classes kClasses;

// A character of a node or group name: what may not follow a keyword.
bool is_name_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) return true;
  return std::strchr("_[].:|~/#$@!+'\"^&{}()-", c) != nullptr && c != '\0';
}

// A character of a pattern word: anything but NUL, blanks, "%" and ";".
bool is_word_char(unsigned char c) { return kClasses.of[c] >= kWord; }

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

vec_scan_result vec_scan_statement(std::string& text, std::size_t* pos, int* line, vec_scanned_pattern* pattern) {
  auto* const first = reinterpret_cast<unsigned char*>(text.data());
  scanner s{first + *pos, first + text.size(), *line};
  if (!s.skip_blanks()) return vec_scan_result::grammar;
  if (s.p == s.end) {
    *pos = text.size();
    *line = s.line;
    return vec_scan_result::end_input;
  }
  pattern->line = static_cast<std::uint32_t>(s.line);
  if (!s.keyword("PATTERN")) return vec_scan_result::grammar;
  // The words are cut as the statement's end is looked for, and used only
  // when it is found plain.
  std::vector<vec_pattern_token>& words = pattern->tokens;
  words.clear();
  for (;;) {
    // Mostly one blank lies between two words (the text's NUL after its end
    // is no word character).
    if (kClasses.of[s.p[0]] == kBlank && kClasses.of[s.p[1]] >= kWord) {
      s.line += s.p[0] == '\n';
      ++s.p;
    } else {
      if (!s.skip_blanks() || s.p == s.end) return vec_scan_result::grammar;
      if (*s.p == ';') break;
      if (!is_word_char(*s.p)) return vec_scan_result::grammar;
    }
    // The text ends in a NUL, which ends a word as the end of the text would.
    const unsigned char* const start = s.p;
    unsigned char c = kOther;
    while ((c = kClasses.of[*s.p]) == kWord) ++s.p;
    if (c == kArrow) ++s.p;
    words.push_back({reinterpret_cast<const char*>(start), static_cast<std::uint32_t>(s.p - start),
                     static_cast<std::uint32_t>(s.line)});
  }
  if (!words.empty()) pattern->line = words.front().line;
  pattern->direct = true;
  *pos = static_cast<std::size_t>(s.p + 1 - first);
  *line = s.line;
  return vec_scan_result::pattern;
}
