// The X.25 CRC of SNF files: the same register steps as the general
// library's ge_crc_update.  A run of 64 bytes or more is folded with
// carry-less multiplication where the processor has it: four 16-byte lanes
// each move 64 bytes on per step by multiplying by x^512 modulo the
// polynomial, the lanes are then folded into one, and that 16-byte residue
// (congruent to the whole run) goes through the register like a message of
// its own.  Elsewhere, and for the residue and the last bytes, the register
// takes sixteen bytes a step from tables of its contribution sixteen,
// fifteen, ... one bytes ahead.

#include <array>

#include "snfaccss/sna_internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SNA_CRC_FOLDING 1
#endif

namespace {

constexpr int kStep = 16;
using crc_tables = std::array<std::array<std::uint16_t, 256>, kStep>;

constexpr crc_tables make_tables() {
  crc_tables t{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t reg = static_cast<std::uint16_t>(byte);
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) ? static_cast<std::uint16_t>((reg >> 1) ^ 0x8408u) : reg >> 1;
    t[0][byte] = reg;
  }
  for (unsigned byte = 0; byte < 256; ++byte)
    for (int k = 1; k < kStep; ++k) t[k][byte] = static_cast<std::uint16_t>((t[k - 1][byte] >> 8) ^ t[0][t[k - 1][byte] & 0xFF]);
  return t;
}

constexpr crc_tables kTables = make_tables();

void crc_by_tables(std::uint16_t* crc, const std::uint8_t* b, std::size_t length) {
  std::uint16_t reg = *crc;
  for (; length >= kStep; length -= kStep, b += kStep) {
    const std::uint16_t x = static_cast<std::uint16_t>(reg ^ (b[0] | (b[1] << 8)));
    std::uint16_t r = static_cast<std::uint16_t>(kTables[15][x & 0xFF] ^ kTables[14][x >> 8]);
    for (int k = 2; k < kStep; ++k) r = static_cast<std::uint16_t>(r ^ kTables[kStep - 1 - k][b[k]]);
    reg = r;
  }
  for (; length > 0; --length, ++b) reg = static_cast<std::uint16_t>((reg >> 8) ^ kTables[0][(reg ^ *b) & 0xFF]);
  *crc = reg;
}

#ifdef SNA_CRC_FOLDING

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
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00), _mm_clmulepi64_si128(lane, constants, 0x11));
}

// Folds length (at least 64) bytes into the register; returns the bytes
// left over (fewer than 16).
__attribute__((target("pclmul,sse2"))) std::size_t crc_by_folding(std::uint16_t* crc, const std::uint8_t* b,
                                                                   std::size_t length) {
  const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  // The register enters as the first two bytes of the stream.
  __m128i x0 = _mm_xor_si128(load(b), _mm_cvtsi32_si128(*crc));
  __m128i x1 = load(b + 16), x2 = load(b + 32), x3 = load(b + 48);
  b += 64;
  length -= 64;
  const __m128i by512 = _mm_set_epi64x(static_cast<long long>(kFold512Low), static_cast<long long>(kFold512High));
  for (; length >= 64; length -= 64, b += 64) {
    x0 = _mm_xor_si128(fold(x0, by512), load(b));
    x1 = _mm_xor_si128(fold(x1, by512), load(b + 16));
    x2 = _mm_xor_si128(fold(x2, by512), load(b + 32));
    x3 = _mm_xor_si128(fold(x3, by512), load(b + 48));
  }
  const __m128i by128 = _mm_set_epi64x(static_cast<long long>(kFold128Low), static_cast<long long>(kFold128High));
  x1 = _mm_xor_si128(fold(x0, by128), x1);
  x2 = _mm_xor_si128(fold(x1, by128), x2);
  x3 = _mm_xor_si128(fold(x2, by128), x3);
  for (; length >= 16; length -= 16, b += 16) x3 = _mm_xor_si128(fold(x3, by128), load(b));
  alignas(16) std::uint8_t residue[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(residue), x3);
  *crc = 0;
  crc_by_tables(crc, residue, sizeof residue);
  return length;
}

bool has_folding() {
  static const bool has = [] {
    __builtin_cpu_init();  // in case this runs before the processor is probed at start-up
    return __builtin_cpu_supports("pclmul") != 0;
  }();
  return has;
}

#endif

}  // namespace

void sna_crc_update(std::uint16_t* crc, const void* data, std::size_t length) {
  const auto* b = static_cast<const std::uint8_t*>(data);
#ifdef SNA_CRC_FOLDING
  if (length >= 64 && has_folding()) {
    const std::size_t left = crc_by_folding(crc, b, length);
    b += length - left;
    length = left;
  }
#endif
  crc_by_tables(crc, b, length);
}
