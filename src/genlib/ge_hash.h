// FNV-1a hashing for tables and state digests kept in memory (never in a
// file: the values may change between versions).
#pragma once

#include <cstdint>
#include <string_view>

// A 64-bit FNV-1a accumulator over whole words: mix() each one in order.
struct GeFnv64 {
  std::uint64_t value = 14695981039346656037ull;
  void mix(std::uint64_t word) {
    value ^= word;
    value *= 1099511628211ull;
  }
};

// FNV-1a of a text's bytes with ASCII letters folded to upper case, so texts
// that compare equal under strcasecmp in the C locale hash alike.
inline std::uint32_t ge_nocase_hash32(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (const char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
    h = (h ^ b) * 16777619u;
  }
  return h;
}

inline std::uint64_t ge_nocase_hash64(std::string_view text) {
  GeFnv64 h;
  for (const char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
    h.mix(b);
  }
  return h.value;
}
