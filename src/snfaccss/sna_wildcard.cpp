// Matching texts against patterns of '*' (any run) and '?' (one character)
// with a small machine of literal runs.  The machine binds each literal run
// to its first occurrence at or after the current position and never goes
// back, so "*A?C" does not match "XAYAZC": lookups of the whole system rely
// on this exact behaviour.

#include <cstring>
#include <string>

#include "snfaccss/sna_internal.h"

int sna_make_compare_state_machine(sna_compare_segment* segments, const char* pattern) {
  std::memset(segments, 0, sizeof(sna_compare_segment) * SNA_COMPARE_SEGMENTS);
  int current = 0;
  for (std::size_t i = 0; pattern[i] != '\0';) {
    if (pattern[i] == '*') {
      segments[current].star = 1;
      ++i;
    } else if (pattern[i] == '?') {
      ++segments[current].skip;
      ++i;
    } else {
      const std::size_t start = i;
      while (pattern[i] != '\0' && pattern[i] != '*' && pattern[i] != '?') ++i;
      segments[current].literal_offset = static_cast<std::int32_t>(start);
      segments[current].literal_length = static_cast<std::int32_t>(i - start);
      if (++current == SNA_COMPARE_SEGMENTS) return 0;
    }
  }
  return 1;
}

int sna_process_compare(const sna_compare_segment* segments, const char* pattern, const char* text) {
  const std::size_t n = std::strlen(text);
  std::size_t p = 0;
  for (int s = 0; s < SNA_COMPARE_SEGMENTS; ++s) {
    const sna_compare_segment& seg = segments[s];
    p += static_cast<std::size_t>(seg.skip);
    if (seg.literal_length == 0) return p == n ? 1 : 0;
    if (p > n) return 0;
    const auto length = static_cast<std::size_t>(seg.literal_length);
    const char* literal = pattern + seg.literal_offset;
    while (!(p + length <= n && std::memcmp(text + p, literal, length) == 0)) {
      if (!seg.star || p >= n) return 0;
      ++p;
    }
    p += length;
  }
  return 0;
}

int sna_compare_with_wildcards(const char* pattern, const char* text) {
  const std::string marked_pattern = std::string(pattern) + SNA_END_MARK;
  const std::string marked_text = std::string(text) + SNA_END_MARK;
  sna_compare_segment segments[SNA_COMPARE_SEGMENTS];
  if (!sna_make_compare_state_machine(segments, marked_pattern.c_str())) return 0;
  return sna_process_compare(segments, marked_pattern.c_str(), marked_text.c_str());
}
