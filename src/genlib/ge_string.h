// Strings, wildcards and name order.
//
// Every copy into a fixed buffer states the buffer's full size; the result is
// always terminated.  Name order compares names piece by piece: characters
// that are neither letters nor digits are ignored, letters compare without
// regard to case, and runs of digits compare by their numeric value, so that
// a9 < a10 and x_1 equals x1.
#pragma once

#include <cstdint>
#include <cstring>

// --- Bounded copies into fixed buffers --------------------------------------

// Copies src into dst (at most size - 1 characters) and terminates it.  A null
// src stores the empty text; a null dst or a size of 0 writes nothing.
// Returns dst.
char* ge_strncpy(char* dst, const char* src, unsigned size);

// Appends as much of src as fits into dst, whose total size is size, keeping
// the terminator.  Nothing is appended when dst already holds size - 1 or more
// characters.  Returns dst.
char* ge_strncat(char* dst, const char* src, unsigned size);

// sprintf into buf; returns the length of the result.
int ge_sprintf(char* buf, const char* format, ...) __attribute__((format(printf, 2, 3)));

// --- Trimming ----------------------------------------------------------------

// Advances *text past leading white space and cuts trailing white space off
// with NUL bytes (in place).  A null *text is left alone.  Returns text.
char** ge_remove_space(char** text);

// Moves *start (from the caller's value, normally 0) past leading blanks and
// sets *end one past the last character that is not a blank, looking down to
// index 0 at most.  Only ' ' counts as a blank here.
void ge_set_start_end_index(const char* text, short* start, short* end);

// --- Wildcards ('*' any run, '?' any one character, case ignored) -----------

// 1 when the whole text matches pattern (surrounding blanks ignored), else 0.
int ge_wildcard_text_compare(const char* pattern, const char* text);

// 1 when pattern is found inside text; *start and *end then give the match
// (index of its first character, index one past its last).  An empty match is
// no match.
int ge_wildcard_substr_compare(const char* pattern, const char* text, short* start, short* end);

// --- Name order ----------------------------------------------------------------

// Name order without a tie-break: -1, 0 or +1.
int ge_lexdiff(const char* a, const char* b);

// Name order; ties broken by the exact byte comparison (strcmp).
int ge_lexcmp(const char* a, const char* b);

// Name order; ties broken by the comparison without regard to case.
int ge_lexicmp(const char* a, const char* b);

// A sort key of a name in name order: two keys compared byte by byte
// (memcmp over the shorter, then the shorter first) give ge_lexdiff's sign
// for their names.  Writes the key into `key` when it fits in `size` bytes
// and returns its length, at most ge_lexkey_bound(strlen(name)); 0 when a
// digit run of the name has 65,536 digits or more (no key).
unsigned long ge_lexkey(const char* name, unsigned char* key, unsigned long size);
constexpr unsigned long ge_lexkey_bound(unsigned long length) { return 3 * length + 2; }

// A name's key held for a sort in name order: the key (null when the name
// has none), its length, and its first eight bytes as one number for the
// quick test.
struct ge_lexkey_entry {
  std::uint64_t head;
  const unsigned char* key;
  std::uint32_t length;
};

// Makes e for name, its key written at key (room bytes, at least
// ge_lexkey_bound(strlen(name))).
void ge_lexkey_entry_make(ge_lexkey_entry& e, const char* name, unsigned char* key, unsigned long room);

// ge_lexdiff's sign for the names of a and b, from their keys; both must
// have one.
inline int ge_lexkey_entry_diff(const ge_lexkey_entry& a, const ge_lexkey_entry& b) {
  if (a.head != b.head) return a.head < b.head ? -1 : 1;
  const std::uint32_t n = a.length < b.length ? a.length : b.length;
  if (n > 8)
    if (const int d = std::memcmp(a.key + 8, b.key + 8, n - 8); d != 0) return d < 0 ? -1 : 1;
  if (a.length != b.length) return a.length < b.length ? -1 : 1;
  return 0;
}
