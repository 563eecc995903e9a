// The X.25 CRC of SNF files, eight bytes a step: the same register steps as
// the general library's ge_crc_update, from tables of the register's
// contribution eight, seven, ... one bytes ahead.

#include <array>

#include "snfaccss/sna_internal.h"

namespace {

using crc_tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr crc_tables make_tables() {
  crc_tables t{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t reg = static_cast<std::uint16_t>(byte);
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) ? static_cast<std::uint16_t>((reg >> 1) ^ 0x8408u) : reg >> 1;
    t[0][byte] = reg;
  }
  for (unsigned byte = 0; byte < 256; ++byte)
    for (int k = 1; k < 8; ++k) t[k][byte] = static_cast<std::uint16_t>((t[k - 1][byte] >> 8) ^ t[0][t[k - 1][byte] & 0xFF]);
  return t;
}

constexpr crc_tables kTables = make_tables();

}  // namespace

void sna_crc_update(std::uint16_t* crc, const void* data, std::size_t length) {
  const auto* b = static_cast<const std::uint8_t*>(data);
  std::uint16_t reg = *crc;
  for (; length >= 8; length -= 8, b += 8) {
    const std::uint16_t x = static_cast<std::uint16_t>(reg ^ (b[0] | (b[1] << 8)));
    reg = static_cast<std::uint16_t>(kTables[7][x & 0xFF] ^ kTables[6][x >> 8] ^ kTables[5][b[2]] ^ kTables[4][b[3]] ^
                                     kTables[3][b[4]] ^ kTables[2][b[5]] ^ kTables[1][b[6]] ^ kTables[0][b[7]]);
  }
  for (; length > 0; --length, ++b) reg = static_cast<std::uint16_t>((reg >> 8) ^ kTables[0][(reg ^ *b) & 0xFF]);
  *crc = reg;
}
