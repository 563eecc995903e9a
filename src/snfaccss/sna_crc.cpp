// The X.25 CRC of SNF files, sixteen bytes a step: the same register steps
// as the general library's ge_crc_update, from tables of the register's
// contribution sixteen, fifteen, ... one bytes ahead.

#include <array>

#include "snfaccss/sna_internal.h"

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

}  // namespace

void sna_crc_update(std::uint16_t* crc, const void* data, std::size_t length) {
  const auto* b = static_cast<const std::uint8_t*>(data);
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
