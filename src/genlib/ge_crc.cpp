// CRC-16 and file-name extensions.
#include "genlib/ge_crc.h"

#include <array>
#include <bit>
#include <cstdint>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"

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
  std::uint32_t reg = *crc;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const auto& t = kSliceTables;
    const std::uint32_t lo = (reg ^ b[i]) & 0xFFu, hi = ((reg >> 8) ^ b[i + 1]) & 0xFFu;
    reg = t[7][lo] ^ t[6][hi] ^ t[5][b[i + 2]] ^ t[4][b[i + 3]] ^ t[3][b[i + 4]] ^ t[2][b[i + 5]] ^ t[1][b[i + 6]] ^
          t[0][b[i + 7]];
  }
  *crc = static_cast<unsigned short>(reg);
  for (; i < length; ++i) crc_byte(crc, b[i]);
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
