// CRC-16 and file-name extensions.
#include "genlib/ge_crc.h"

#include <array>
#include <bit>
#include <cstdint>

#include "genlib/ge_cpu.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GE_CRC_FOLDING 1
#endif

namespace {

// The X.25 register step for one whole byte, precomputed: bits are taken
// least significant first against the reflected polynomial 0x8408.
constexpr std::array<std::uint16_t, 256> make_crc_table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t reg = static_cast<std::uint16_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      reg = (reg & 1u) ? static_cast<std::uint16_t>((reg >> 1) ^ 0x8408u) : static_cast<std::uint16_t>(reg >> 1);
    }
    table[byte] = reg;
  }
  return table;
}

constexpr auto kCrcTable = make_crc_table();

// Slicing by eight: table k gives the register step of a byte followed by
// k zero bytes, so eight bytes go through in one step of eight lookups.
constexpr std::array<std::array<std::uint16_t, 256>, 8> make_slice_tables() {
  std::array<std::array<std::uint16_t, 256>, 8> t{};
  t[0] = make_crc_table();
  for (int k = 1; k < 8; ++k)
    for (unsigned b = 0; b < 256; ++b)
      t[k][b] = static_cast<std::uint16_t>((t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFFu]);
  return t;
}

constexpr auto kSliceTables = make_slice_tables();

inline void crc_byte(unsigned short* crc, unsigned char byte) {
  *crc = static_cast<unsigned short>((*crc >> 8) ^ kCrcTable[(*crc ^ byte) & 0xFFu]);
}

// Eight bytes a step through the slice tables, then byte by byte.
void crc_by_slices(unsigned short* crc, const unsigned char* b, std::size_t length) {
  std::uint32_t reg = *crc;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const auto& t = kSliceTables;
    const std::uint32_t lo = (reg ^ b[i]) & 0xFFu, hi = ((reg >> 8) ^ b[i + 1]) & 0xFFu;
    reg = t[7][lo] ^ t[6][hi] ^ t[5][b[i + 2]] ^ t[4][b[i + 3]] ^ t[3][b[i + 4]] ^ t[2][b[i + 5]] ^
          t[1][b[i + 6]] ^ t[0][b[i + 7]];
  }
  *crc = static_cast<unsigned short>(reg);
  for (; i < length; ++i) crc_byte(crc, b[i]);
}

#ifdef GE_CRC_FOLDING

// A run of 64 bytes or more is folded with carry-less multiplication where
// the processor has it: four 16-byte lanes each move 64 bytes on per step
// by multiplying by x^512 modulo the polynomial, the lanes are then folded
// into one, and that 16-byte residue (congruent to the whole run) goes
// through the register like a message of its own.
//
// x^power modulo the polynomial x^16 + x^12 + x^5 + 1, as a 64-bit value
// whose bit 63 - j holds the coefficient of x^j: the bit order of the
// register, in which the first bit of the stream is the highest power.
constexpr std::uint64_t folding_constant(int power) {
  std::uint32_t r = 1;  // bit j: coefficient of x^j
  for (int k = 0; k < power; ++k) {
    r <<= 1;
    if (r & 0x10000u) r ^= 0x11021u;
  }
  std::uint64_t reflected = 0;
  for (int j = 0; j < 16; ++j)
    if (r & (1u << j)) reflected |= std::uint64_t{1} << (63 - j);
  return reflected;
}

// A 16-byte lane holds the stream's first 64 bits in its low half (H) and
// the next 64 in its high half (L), that is H x^64 + L.  Moving it d bits
// on is H x^(64+d) + L x^d; a carry-less product of two values in this bit
// order comes out one power low, hence the constants x^(63+d) and x^(d-1).
constexpr std::uint64_t kFold512High = folding_constant(575), kFold512Low = folding_constant(511);
constexpr std::uint64_t kFold128High = folding_constant(191), kFold128Low = folding_constant(127);

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i lane, __m128i constants) {
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00),
                       _mm_clmulepi64_si128(lane, constants, 0x11));
}

// Folds length (at least 64) bytes into the register; returns the bytes
// left over (fewer than 16).
__attribute__((target("pclmul,sse2"))) std::size_t crc_by_folding(unsigned short* crc, const unsigned char* b,
                                                                  std::size_t length) {
  const auto load = [](const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  // The register enters as the first two bytes of the stream.
  __m128i x0 = _mm_xor_si128(load(b), _mm_cvtsi32_si128(*crc));
  __m128i x1 = load(b + 16), x2 = load(b + 32), x3 = load(b + 48);
  b += 64;
  length -= 64;
  const __m128i by512 =
      _mm_set_epi64x(static_cast<long long>(kFold512Low), static_cast<long long>(kFold512High));
  for (; length >= 64; length -= 64, b += 64) {
    x0 = _mm_xor_si128(fold(x0, by512), load(b));
    x1 = _mm_xor_si128(fold(x1, by512), load(b + 16));
    x2 = _mm_xor_si128(fold(x2, by512), load(b + 32));
    x3 = _mm_xor_si128(fold(x3, by512), load(b + 48));
  }
  const __m128i by128 =
      _mm_set_epi64x(static_cast<long long>(kFold128Low), static_cast<long long>(kFold128High));
  x1 = _mm_xor_si128(fold(x0, by128), x1);
  x2 = _mm_xor_si128(fold(x1, by128), x2);
  x3 = _mm_xor_si128(fold(x2, by128), x3);
  for (; length >= 16; length -= 16, b += 16) x3 = _mm_xor_si128(fold(x3, by128), load(b));
  alignas(16) unsigned char residue[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(residue), x3);
  *crc = 0;
  crc_by_slices(crc, residue, sizeof residue);
  return length;
}

bool has_folding() {
  static const bool has = ge_cpu_has_pclmul();
  return has;
}

#endif

constexpr int kPathSize = 1024;

// Rebuilds path from its own parts with the extension ext.
void rebuild_with_ext(char* path, const char* ext) {
  char drive[4], dir[1025], base[256];
  ge_splitpath(path, drive, dir, base, nullptr);
  char out[kPathSize];
  ge_makepath(out, drive, dir, base, ext ? ext : "");
  ge_strncpy(path, out, kPathSize);
}

}  // namespace

// --- CRC-16 ------------------------------------------------------------------------------

void ge_crc_init(unsigned short* crc) { *crc = 0xFFFF; }

void ge_crc_update(unsigned short* crc, const void* data, std::size_t length) {
  const auto* b = static_cast<const unsigned char*>(data);
#ifdef GE_CRC_FOLDING
  if (length >= 64 && has_folding()) {
    const std::size_t left = crc_by_folding(crc, b, length);
    b += length - left;
    length = left;
  }
#endif
  crc_by_slices(crc, b, length);
}

void ge_crc_endian_update(unsigned short* crc, const void* field, int size) {
  const auto* b = static_cast<const unsigned char*>(field);
  if constexpr (std::endian::native == std::endian::little) {
    for (int i = 0; i < size; ++i) crc_byte(crc, b[i]);
  } else {
    for (int i = size - 1; i >= 0; --i) crc_byte(crc, b[i]);
  }
}

unsigned short ge_crc_get_value(const unsigned short* crc) {
  return static_cast<unsigned short>(*crc ^ 0xFFFFu);
}

// --- Extensions ------------------------------------------------------------------------------

char* ge_add_ext(char* path, const char* ext) {
  if (!path) return path;
  rebuild_with_ext(path, ext);
  return path;
}

char* ge_add_default_ext(char* path, const char* ext) {
  if (!path) return path;
  char old_ext[6];
  ge_splitpath(path, nullptr, nullptr, nullptr, old_ext);
  if (old_ext[0] == '\0') rebuild_with_ext(path, ext);
  return path;
}
