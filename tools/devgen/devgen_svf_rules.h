// devgen: the rules that lay out the control-file block of the parts the
// SVF writer programs, shared by devgen (which installs them) and the SVF
// writer's tests (which build variants of them).  The SVF algorithms
// address a part's cells by column (word line) and row, a type fixing the
// geometry: Slate types 114 (4 LABs) and 127 (16 LABs, 24-column runs),
// Basalt 4-row types (the repeated columns of the interconnect and
// periphery chains carry no fuses).  Header only: no library to link.
#pragma once

#include <cstdint>
#include <vector>

#include "devgen_bytes.h"

namespace devgen {

struct SvfField {
  unsigned col, row, n_cols, n_rows, mask, flags;
};
struct SvfMapEntry {
  unsigned col, row, count, mask, kind, list;
};
struct SvfExcept {
  unsigned col, row, mask;
};

// One control-file block.
struct SvfBlock {
  std::vector<SvfField> fields;
  std::vector<SvfExcept> excepts;
  std::vector<std::vector<std::uint8_t>> params;  // 232 bytes each
  std::vector<SvfMapEntry> map;
  std::vector<std::uint16_t> lists;
  std::vector<std::uint16_t> sid_values;  // params x sid_words
  unsigned sid_words = 0;

  std::uint32_t fuse_count() const {
    std::uint32_t n = 0;
    for (const SvfMapEntry& e : map) n += e.count;
    return n;
  }
};

// A parameter record: the flag word at byte 218 and the word at byte 216.
inline std::vector<std::uint8_t> svf_param(unsigned flags, unsigned word216 = 0) {
  std::vector<std::uint8_t> p(232, 0);
  p[216] = static_cast<std::uint8_t>(word216 >> 8), p[217] = static_cast<std::uint8_t>(word216);
  p[218] = static_cast<std::uint8_t>(flags >> 8), p[219] = static_cast<std::uint8_t>(flags);
  return p;
}

// The entry that carries every fuse in the POF's data packet (tag 17).
inline SvfField svf_fuse_entry(std::uint32_t fuses) { return {0, 0, fuses & 0xFFFF, fuses >> 16, 0, 0x100}; }

// LABs of the Slate types laid out here: 16 for type 127, else 4.
inline unsigned svf_slate_labs(int type) { return type == 127 ? 16 : 4; }

// A Slate part's block, ending with the fuse entry.
inline SvfBlock svf_slate_block(int type) {
  const unsigned n = svf_slate_labs(type), labs = (1u << n) - 1;
  const unsigned last = type == 127 ? 336 : 272, k = type == 127 ? 24 : 8, sid_rows = type == 127 ? 16 : 8;
  SvfBlock b;
  b.fields = {{0, 0, 1, sid_rows, 0x00FF, 0x010},      // silicon ID
              {1, 0, 88, 80, labs, 0x040},             // the 80-row columns
              {89, 0, 18, 16, labs, 0x040},            // 89..106
              {107, 0, 1, 16, 0x0001, 0x020},          // security bit
              {128, 0, last - 127, 16, labs, 0x040},   // 128..last
              {100, 4, 1, 2, 0x0003, 0x008}};          // exception bits of column 100
  b.excepts = {{150, 3, 0x0001}};
  b.params = {svf_param(0x0400, 1), svf_param(0, 1)};  // electrically erasable, erased high
  b.sid_words = sid_rows;
  for (unsigned r = 0; r < 2; ++r)
    for (unsigned v = 0; v < b.sid_words; ++v) b.sid_values.push_back(static_cast<std::uint16_t>((0x35 + 17 * v + r) & 0xFF));
  // Column 1 by a bit walk, columns 2..88 down each column.
  b.map.push_back({1, 0, 80 * n, 1u << (n - 1), 8, 0});
  for (unsigned c = 2; c <= 88; ++c)
    for (unsigned l = 0; l < n; ++l) b.map.push_back({c, 0, 80, 1u << l, c == 2 ? 64u : 0u, 0});
  // 16-row columns: runs across columns, a Slate column run (kind 4) from
  // 129 and a column list from 129 + k.
  b.lists = {2, 5, 9, 3, 1, 2, 3};  // list 0: {5, 9}, list 1: {1, 2, 3}
  for (unsigned r = 0; r < 16; ++r)
    for (unsigned l = 0; l < n; ++l) {
      const unsigned m = 1u << l;
      b.map.push_back({89, r, 18, m, 2, 0});
      b.map.push_back({128, r, 1, m, 2, 0});
      b.map.push_back({129, r, k, m, 4, 0});
      b.map.push_back({129 + k, r, 4, m, 256, 1});
      b.map.push_back({133 + k, r, last - 132 - k, m, 2, 0});
    }
  b.fields.push_back(svf_fuse_entry(b.fuse_count()));
  return b;
}

// Columns of the Basalt interconnect and periphery chains that repeat a
// neighbour's cells and carry no fuse of their own.
inline bool svf_basalt_repeat_column(unsigned c) {
  return (c >= 4869 && c <= 4874) || (c >= 8203 && c <= 8205) || (c >= 8970 && c <= 8972);
}

// A 4-row Basalt part's block, ending with the fuse entry.
inline SvfBlock svf_basalt_block() {
  constexpr unsigned kMcRows = 80, kGhRows = 40, kGhioRows = 64, kPeriRows = 440;
  SvfBlock b;
  b.fields = {{8193, 0, 1, 15, 0x0001, 0x010},                // silicon ID (read through the periphery chain)
              {1035, 0, 24, kMcRows, 0x001F, 0x040},          // macrocells, left side only
              {1059, 0, 114, kMcRows, 0x1F1F, 0x040},         // macrocells, both sides
              {1173, 0, 24, kMcRows, 0x1F00, 0x040},          // macrocells, right side only
              {2069, 0, 6, kGhRows, 0x000F, 0x040},           // row lines, one bit a row
              {4097, 0, 790, kGhioRows, 0x0001, 0x040},       // row-line pins
              {8194, 0, 789, kPeriRows, 0x0001, 0x040},       // periphery
              {8193, 20, 1, 1, 0x0001, 0x020}};               // security bit
  b.excepts = {{4100, 5, 0x0001}};
  b.params = {svf_param(0)};
  b.sid_words = 15;
  for (unsigned v = 0; v < 15; ++v) b.sid_values.push_back(static_cast<std::uint16_t>((0x5A + 29 * v) & 0xFF));
  for (unsigned c = 1035; c <= 1196; ++c)
    for (unsigned bit = 0; bit < 13; ++bit)
      if ((c <= 1172 && bit < 5) || (c >= 1059 && bit >= 8)) b.map.push_back({c, 0, kMcRows, 1u << bit, 0, 0});
  b.map.push_back({2069, 0, 4 * kGhRows, 0x8, 8, 0});  // column 2069 by a bit walk
  for (unsigned c = 2070; c <= 2074; ++c)
    for (unsigned bit = 0; bit < 4; ++bit) b.map.push_back({c, 0, kGhRows, 1u << bit, 0, 0});
  for (unsigned c = 4097; c <= 4886; ++c)
    if (!svf_basalt_repeat_column(c)) b.map.push_back({c, 0, kGhioRows, 1, 0, 0});
  for (unsigned c = 8194; c <= 8982; ++c)
    if (!svf_basalt_repeat_column(c)) b.map.push_back({c, 0, kPeriRows, 1, 0, 0});
  b.fields.push_back(svf_fuse_entry(b.fuse_count()));
  return b;
}

// The block's bytes, big-endian: the 48-byte header, the field entries,
// silicon-ID values, parameter records, exceptions, JEDEC map and column
// lists; `more` marks a following block.
inline std::vector<std::uint8_t> svf_block_bytes(const SvfBlock& k, bool more) {
  Bytes t;  // tables after the header
  const std::uint32_t data = 48;
  const auto at = [&] { return data + static_cast<std::uint32_t>(t.size()); };
  for (const SvfField& f : k.fields) {
    for (unsigned v : {f.col, f.row, f.n_cols, f.n_rows, f.mask, f.flags}) t.i16(static_cast<int>(v));
    t.u32(0);
  }
  const std::uint32_t sid = at();
  for (std::uint16_t v : k.sid_values) t.i16(v);
  const std::uint32_t params = at();
  for (const auto& p : k.params) t.data.insert(t.data.end(), p.begin(), p.end());
  const std::uint32_t excepts = at();
  for (const SvfExcept& x : k.excepts) {
    for (unsigned v : {x.col, x.row, x.mask, 0u}) t.i16(static_cast<int>(v));
    t.u32(0xFFFFFFFFu);
  }
  const std::uint32_t map = at();
  for (const SvfMapEntry& e : k.map) {
    for (unsigned v : {e.col, e.row, e.count, e.mask}) t.i16(static_cast<int>(v));
    t.u32(e.list << 16 | e.kind);
  }
  const std::uint32_t lists = at();
  for (std::uint16_t v : k.lists) t.i16(v);
  Bytes b;
  b.u32(at());  // block_size
  for (std::size_t v : {k.fields.size(), k.params.size(), k.excepts.size(), std::size_t{k.map.empty() ? 0u : 1u},
                        k.map.size(), std::size_t{k.sid_words}, k.lists.size()})
    b.i16(static_cast<int>(v));
  b.i16(0);  // block_flags
  for (std::uint32_t v : {data, sid, params, excepts, map, lists}) b.u32(v);
  b.u32(more ? 1 : 0);  // next_block
  b.append(t);
  return b.data;
}

}  // namespace devgen
