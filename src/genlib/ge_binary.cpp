// Binary field access and byte order.
//
// getc_unlocked/putc_unlocked work on the stream's buffer directly and only
// call into the library to refill or flush it; the program is single-threaded,
// so the stream lock is not needed.
#include "genlib/ge_binary.h"

#include <cstdint>
#include <utility>

namespace {

// One byte of the file; past the end or after an error it counts as 0xFF.
inline unsigned get_u8(std::FILE* fp) { return static_cast<unsigned>(getc_unlocked(fp)) & 0xFFu; }

inline std::uint32_t get_le(std::FILE* fp, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(get_u8(fp)) << (8 * i);
  return v;
}

// Writes the low `bytes` bytes of v, lowest first; stops at the first byte
// that cannot be written.
inline int put_le(std::FILE* fp, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    if (putc_unlocked(static_cast<int>((v >> (8 * i)) & 0xFFu), fp) == EOF) return 0;
  }
  return 1;
}

}  // namespace

// --- Readers ----------------------------------------------------------------------

int ge_get_byte(std::FILE* fp) { return static_cast<int>(get_u8(fp)); }
int ge_get_char(std::FILE* fp) { return static_cast<std::int8_t>(get_u8(fp)); }
int ge_get_sbyte(std::FILE* fp) { return ge_get_char(fp); }
int ge_get_word(std::FILE* fp) { return static_cast<int>(get_le(fp, 2)); }
int ge_get_sword(std::FILE* fp) { return static_cast<std::int16_t>(get_le(fp, 2)); }
int ge_get_dword(std::FILE* fp) { return static_cast<std::int32_t>(get_le(fp, 4)); }
int ge_get_sdword(std::FILE* fp) { return ge_get_dword(fp); }

// --- Writers ------------------------------------------------------------------------

int ge_put_byte(std::FILE* fp, int value) { return put_le(fp, static_cast<std::uint32_t>(value), 1); }
int ge_put_char(std::FILE* fp, int value) { return ge_put_byte(fp, value); }
int ge_put_sbyte(std::FILE* fp, int value) { return ge_put_byte(fp, value); }
int ge_put_word(std::FILE* fp, int value) { return put_le(fp, static_cast<std::uint32_t>(value), 2); }
int ge_put_sword(std::FILE* fp, int value) { return ge_put_word(fp, value); }
int ge_put_dword(std::FILE* fp, int value) { return put_le(fp, static_cast<std::uint32_t>(value), 4); }
int ge_put_sdword(std::FILE* fp, int value) { return ge_put_dword(fp, value); }

// --- Fields in memory -----------------------------------------------------------------

void* ge_swap_bytes(void* field, int length) {
  if (!field) return field;
  auto* b = static_cast<unsigned char*>(field);
  for (int i = 0, j = length - 1; i < j; ++i, --j) std::swap(b[i], b[j]);
  return field;
}
