// devgen: the control-file blocks of the parts the programmer maps through
// its own sequences, laid out like the SVF parts (a POF data packet of
// every fuse, a bit array of the fuses): the Ridge parts of types 6
// (ridge_a, 8 LABs) and 9 (ridge_b, 12 LABs), whose LAB arrays, interconnect
// lines and clock broadcasts take JEDEC map kinds 16 (tree 0) and 128 (the
// A-revision tree 1), and the flash Lattixlogic part of type 85, whose
// architecture bits take the Lattixlogic rules of kind 4.  Shared by devgen
// (which installs them) and the programmer's tests.  Header only.
#pragma once

#include <cstdint>
#include <vector>

#include "devgen_svf_rules.h"

namespace devgen {

// The fuse counts the programmer knows the Ridge types by.
inline std::uint32_t pgm_ridge_fuses(int type) { return type == 9 ? 304640u : 189696u; }
inline unsigned pgm_ridge_labs(int type) { return type == 9 ? 12u : 8u; }
// ridge_b's interconnect starts at this fuse: 24 lines of 256 fuses a LAB.
inline constexpr std::uint32_t kPgmRidgeBPiaFuse = 229376;
// The column of interconnect line k of tree 0 (ridge_b's rule; ridge_a the same).
inline unsigned pgm_ridge_line_column(unsigned k) { return k < 8 ? 448 + k : k < 16 ? 456 + k : 464 + k; }

// Parameter records: a silicon-ID variant's EPROM record (erased high).
inline std::vector<std::uint8_t> pgm_param(unsigned flags, unsigned technology) { return svf_param(flags, technology); }

// Appends kind-0 entries of `n` fuses down column `col` (mask 1), as many
// columns as needed.
inline void pgm_fill(SvfBlock& b, unsigned col, std::uint32_t n) {
  for (; n > 0; ++col) {
    const unsigned take = n > 32768 ? 32768 : static_cast<unsigned>(n);
    b.map.push_back({col, 0, take, 0x0001, 0, 0});
    b.fields.push_back({col, 0, 1, take, 0x0001, 0x040});
    n -= take;
  }
}

// One tree of a Ridge part; `a_revision` the tree of kind 128.
inline SvfBlock pgm_ridge_tree(int type, bool a_revision, unsigned variant) {
  const bool b = type == 9;
  const unsigned labs = pgm_ridge_labs(type), terms = 144, pia = b ? 256 : 180;
  const unsigned lab_bits = (1u << labs) - 1, lab_stride = b ? 16 : 8;
  SvfBlock k;
  if (!a_revision) {
    k.fields = {{0, 0, terms, 176, lab_bits, 0x040}};
    for (unsigned s = 0; s < labs; ++s)
      for (unsigned c = 0; c < terms; ++c) k.map.push_back({c, 0, 128, 1u << s, 16, 0});
  } else {
    k.fields = {{0, 0, terms * lab_stride, 160, 0x0001, 0x040}};
    for (unsigned s = 0; s < labs; ++s)
      for (unsigned c = 0; c < terms; ++c) k.map.push_back({c * lab_stride + s, 0, 128, 0x0001, 128, 0});
  }
  const unsigned base = a_revision ? terms * lab_stride + 16 : 160;
  std::uint32_t before_pia = b ? kPgmRidgeBPiaFuse : labs * terms * 128;
  pgm_fill(k, base, before_pia - k.fuse_count());
  // The interconnect: every line of every LAB, LAB i's bit 0x800 >> i (b)
  // or 0x80 >> i (a).
  const unsigned top = b ? 0x800 : 0x80, line0 = a_revision ? base + 80 : 448;
  k.fields.push_back(a_revision ? SvfField{line0, 0, 24, pia, lab_bits, 0x040}
                                : SvfField{line0, 256, 40, b ? 368u : 192u, lab_bits, 0x040});
  for (unsigned i = 0; i < labs; ++i)
    for (unsigned l = 0; l < 24; ++l)
      k.map.push_back({a_revision ? line0 + l : pgm_ridge_line_column(l), 0, pia, top >> i, a_revision ? 128u : 16u, 0});
  // A clock broadcast of each LAB, then the rest down a column.
  const unsigned clock = line0 + 50;
  k.fields.push_back({clock, 0, 1, 176, lab_bits, 0x040});
  for (unsigned s = 0; s < labs; ++s) k.map.push_back({clock, 0, 1, 1u << s, 16, 0});
  pgm_fill(k, clock + 1, pgm_ridge_fuses(type) - k.fuse_count());
  k.fields.push_back({clock + 40, 0, 1, 2, 0x00FF, 0x010});
  k.fields.push_back({clock + 41, 0, 1, 1, 0x0001, 0x020});
  k.params = {pgm_param(0x80, 0)};
  k.sid_words = 2;
  k.sid_values = {static_cast<std::uint16_t>(0x4F), static_cast<std::uint16_t>(0x10 * static_cast<unsigned>(type) + variant)};
  k.fields.push_back(svf_fuse_entry(k.fuse_count()));
  return k;
}

// The two trees of a Ridge part, in file order.
inline std::vector<SvfBlock> pgm_ridge_blocks(int type) { return {pgm_ridge_tree(type, false, 0), pgm_ridge_tree(type, true, 1)}; }

// The flash Lattixlogic part's JTAG ID code, which its silicon-ID words hold.
inline constexpr std::uint32_t kPgmFlashIdCode = 0x185000DDu;

// The one tree of the flash Lattixlogic part: 16 rows of 16-bit words in
// 129 columns; the macrocell and feedback architecture bits at columns 49
// and 177 by the Lattixlogic sequences; the security bit (column 127, row
// 15, bit 15) holds no fuse.
inline SvfBlock pgm_flash_block() {
  SvfBlock k;
  k.fields = {{0, 0, 48, 16, 0xFFFF, 0x040}, {49, 0, 5, 16, 0xFFFF, 0x040}, {54, 0, 74, 16, 0xFFFF, 0x040},
              {177, 0, 2, 16, 0xFFFF, 0x040}};
  for (unsigned c = 0; c < 48; ++c)
    for (unsigned bit = 0; bit < 16; ++bit) k.map.push_back({c, 0, 16, 1u << bit, 0, 0});
  for (unsigned r : {0u, 4u})
    for (unsigned bit = 0; bit < 16; ++bit) k.map.push_back({49, r, 20, 1u << bit, 4, 0});
  for (unsigned bit = 0; bit < 16; ++bit) k.map.push_back({49, 8, 11, 1u << bit, 4, 0});
  for (unsigned r : {0u, 8u})
    for (unsigned bit = 0; bit < 16; ++bit) k.map.push_back({177, r, 13, 1u << bit, 4, 0});
  for (unsigned c = 54; c < 128; ++c)
    for (unsigned bit = 0; bit < 16; ++bit) k.map.push_back({c, 0, c == 127 && bit == 15 ? 15u : 16u, 1u << bit, 0, 0});
  k.fields.push_back({200, 0, 1, 2, 0xFFFF, 0x010});
  k.fields.push_back({127, 15, 1, 1, 0x8000, 0x020});
  k.params = {pgm_param(0, 3)};
  k.sid_words = 2;
  k.sid_values = {static_cast<std::uint16_t>(kPgmFlashIdCode >> 16), static_cast<std::uint16_t>(kPgmFlashIdCode & 0xFFFF)};
  k.fields.push_back(svf_fuse_entry(k.fuse_count()));
  return k;
}

// The blocks of a part laid out by these rules (`pcf ridge`, `pcf flash`).
inline std::vector<SvfBlock> pgm_rules_blocks(int type) {
  return type == 85 ? std::vector<SvfBlock>{pgm_flash_block()} : pgm_ridge_blocks(type);
}

}  // namespace devgen
