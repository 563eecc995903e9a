// devgen: the control file and bit array of the parts the SVF writer
// programs.  The SVF algorithms address a part's cells by column (word
// line) and row, a type fixing the geometry: Slate types 114 (4 LABs) and
// 127 (16 LABs, 24-column runs), Basalt type 62 (4 rows, the repeated
// columns of its interconnect and periphery chains carry no fuses).  The
// POF's data packet carries the fuses in map order, so the bit array is
// the fuses themselves: bit k is fuse k.
#include "devgen_svf.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "devgen_bytes.h"

namespace devgen {
namespace {

[[noreturn]] void fail(const Device& d, const std::string& what) { throw std::runtime_error(d.source + ": " + what); }

bool slate(int type) { return type >= 113 && type <= 128; }
bool basalt(int type) { return type >= 62 && type <= 80; }

// A parameter record: the flag word at byte 218 and the word at byte 216.
std::vector<unsigned char> param(unsigned flags, unsigned word216 = 0) {
  std::vector<unsigned char> p(232, 0);
  p[216] = static_cast<unsigned char>(word216 >> 8), p[217] = static_cast<unsigned char>(word216);
  p[218] = static_cast<unsigned char>(flags >> 8), p[219] = static_cast<unsigned char>(flags);
  return p;
}

// The entry that carries every fuse in the POF's data packet (tag 17).
SvfField fuse_entry(std::uint32_t fuses) { return {0, 0, fuses & 0xFFFF, fuses >> 16, 0, 0x100}; }

struct SlateGeometry {
  unsigned labs, last_column, run, sid_rows;
};

SlateGeometry slate_geometry(const Device& d) {
  const SlateGeometry g = d.generic_type == 127 ? SlateGeometry{16, 336, 24, 16} : SlateGeometry{4, 272, 8, 8};
  if (d.generic_type != 114 && d.generic_type != 127) fail(d, "devgen lays out Slate types 114 and 127 only");
  if (static_cast<unsigned>(d.labs) != g.labs)
    fail(d, "Slate type " + std::to_string(d.generic_type) + " has " + std::to_string(g.labs) + " LABs");
  return g;
}

SvfBlock slate_block(const Device& d) {
  const SlateGeometry g = slate_geometry(d);
  const unsigned n = g.labs, labs = (1u << n) - 1, last = g.last_column, k = g.run;
  SvfBlock b;
  b.fields = {{0, 0, 1, g.sid_rows, 0x00FF, 0x010},       // silicon ID
              {1, 0, 88, 80, labs, 0x040},                 // the 80-row columns
              {89, 0, 18, 16, labs, 0x040},                // 89..106
              {107, 0, 1, 16, 0x0001, 0x020},              // security bit
              {128, 0, last - 127, 16, labs, 0x040},       // 128..last
              {100, 4, 1, 2, 0x0003, 0x008}};              // exception bits of column 100
  b.excepts = {{150, 3, 0x0001}};
  b.params = {param(0x0400), param(0)};
  b.sid_words = g.sid_rows;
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
  return b;
}

constexpr unsigned kMcRows = 80, kGhRows = 40, kGhioRows = 64, kPeriRows = 440;

// Columns of the interconnect and periphery chains that repeat a
// neighbour's cells and carry no fuse of their own.
bool repeat_column(unsigned c) {
  return (c >= 4869 && c <= 4874) || (c >= 8203 && c <= 8205) || (c >= 8970 && c <= 8972);
}

SvfBlock basalt_block(const Device& d) {
  if (d.generic_type != 62) fail(d, "devgen lays out Basalt type 62 only");
  if (d.rows != 4) fail(d, "Basalt type 62 has 4 rows");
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
  b.params = {param(0)};
  b.sid_words = 15;
  for (unsigned v = 0; v < 15; ++v) b.sid_values.push_back(static_cast<std::uint16_t>((0x5A + 29 * v) & 0xFF));
  for (unsigned c = 1035; c <= 1196; ++c)
    for (unsigned bit = 0; bit < 13; ++bit)
      if ((c <= 1172 && bit < 5) || (c >= 1059 && bit >= 8)) b.map.push_back({c, 0, kMcRows, 1u << bit, 0, 0});
  b.map.push_back({2069, 0, 4 * kGhRows, 0x8, 8, 0});  // column 2069 by a bit walk
  for (unsigned c = 2070; c <= 2074; ++c)
    for (unsigned bit = 0; bit < 4; ++bit) b.map.push_back({c, 0, kGhRows, 1u << bit, 0, 0});
  for (unsigned c = 4097; c <= 4886; ++c)
    if (!repeat_column(c)) b.map.push_back({c, 0, kGhioRows, 1, 0, 0});
  for (unsigned c = 8194; c <= 8982; ++c)
    if (!repeat_column(c)) b.map.push_back({c, 0, kPeriRows, 1, 0, 0});
  return b;
}

std::vector<unsigned char> block_bytes(const SvfBlock& k) {
  Bytes t;  // tables after the 48-byte header
  const std::uint32_t data = 48;
  for (const SvfField& f : k.fields) {
    for (unsigned v : {f.col, f.row, f.n_cols, f.n_rows, f.mask, f.flags}) t.i16(static_cast<int>(v));
    t.u32(0);
  }
  const auto at = [&] { return data + static_cast<std::uint32_t>(t.size()); };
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
  b.u32(0);  // next_block: the only block
  b.append(t);
  return b.data;
}

}  // namespace

std::uint32_t SvfBlock::fuse_count() const {
  std::uint32_t n = 0;
  for (const SvfMapEntry& e : map) n += e.count;
  return n;
}

SvfBlock svf_block(const Device& d) {
  if (!slate(d.generic_type) && !basalt(d.generic_type))
    fail(d, "generic type " + std::to_string(d.generic_type) + " is no Slate or Basalt type of the SVF writer");
  SvfBlock b = slate(d.generic_type) ? slate_block(d) : basalt_block(d);
  if (b.map.size() > 0xFFFF || b.lists.size() > 0xFFFF) fail(d, "the JEDEC map does not fit 16-bit counts");
  b.fields.push_back(fuse_entry(b.fuse_count()));
  return b;
}

std::vector<unsigned char> svf_pcf_image(const Device& d) {
  Bytes b;
  b.header("PCF", 14);
  const std::vector<unsigned char> block = block_bytes(svf_block(d));
  b.data.insert(b.data.end(), block.begin(), block.end());
  return b.data;
}

DafLayout svf_layout(const Device& d) {
  DafLayout l;
  DafHdr& h = l.h;
  const std::uint32_t fuses = svf_block(d).fuse_count();
  h.n_pins = pin_count(d);
  h.n_mcs = d.total_mc;
  h.n_labs = d.labs;
  h.n_data_bits = 16;
  h.pt_wls = 64;  // fuses a line of the JEDEC file
  h.initial_arr_val = 0xFFFF;
  h.jedec_defined = 1;
  h.bit_matches_jed = 0;
  h.bit_shift = 4;
  h.bit_mask = 15;
  fill_common_tables(d, l);
  l.io_wl.assign(h.n_pins + 1, -1);
  l.io_pia_wl = l.io_wl;
  l.mc_wl.assign(h.n_mcs + 1, -1);
  l.mc_pia_wl = l.mc_wl;
  l.mc_data_bit.assign(h.n_mcs + 1, 0);
  l.mc_pterm.assign(h.n_mcs + 1, -1);
  l.pia_data_bit.assign(h.n_labs + 1, 0);
  l.pia_wl.assign(1, -1);
  l.pia_addr.assign(1, 0);
  l.exp_wl.assign(1, -1);
  l.exp_pterm.assign(1, -1);
  l.exp_data_bit.assign(1, -1);
  l.vpterms.assign(1, {0, 0});
  l.arch1.assign(1, ArchRecord{});
  l.arch2.assign(1, ArchRecord{});
  l.default_groups.assign(1, {0, 0, 0, 0});
  l.elements = (static_cast<long>(fuses) + 15) / 16;
  h.total_bits = static_cast<int>(l.elements * 16 - 1);
  const int n = static_cast<int>(fuses);
  l.jed = {JedGroup{}, JedGroup{0, 0, 1, 1, n, 0, 0, 1}};
  h.n_jedec_groups = 1;
  h.n_jedec_bits = n;
  l.pcf.push_back({0, 0, n & 0xFFFF, n >> 16, 0, 0x100, 0});
  return l;
}

void check_svf(const Device& d, const DafLayout& l) {
  const SvfBlock b = svf_block(d);
  if (static_cast<long>(b.fuse_count()) != l.h.n_jedec_bits) fail(d, "the JEDEC map's fuses differ from the DAF's");
  std::vector<std::uint64_t> cells;  // column << 32 | row << 8 | bit of every fuse
  cells.reserve(b.fuse_count());
  auto inside = [&](unsigned col, unsigned row, unsigned mask) {
    for (const SvfField& f : b.fields)
      if ((f.flags & 0x040) != 0 && col >= f.col && col < f.col + f.n_cols && row >= f.row && row < f.row + f.n_rows &&
          (mask & ~f.mask) == 0)
        return true;
    return false;
  };
  for (const SvfMapEntry& e : b.map) {
    for (unsigned k = 0; k < e.count; ++k) {
      unsigned col = e.col, row = e.row, mask = e.mask;
      switch (e.kind) {
        case 0: case 64: row += k; break;         // down one column
        case 2: case 4: col += k; break;          // across columns; a Slate column run
        case 8: {                                 // a bit walk: the mask's bits, then the next row
          int bits = 0;
          for (unsigned m = e.mask; m != 0; m >>= 1) ++bits;
          row += k / static_cast<unsigned>(bits);
          mask = e.mask >> (k % static_cast<unsigned>(bits));
          break;
        }
        case 256: {                               // a column list: the start, then its offsets
          std::size_t at = 0;
          for (unsigned n = 0; n < e.list && at < b.lists.size(); ++n) at += 1u + b.lists[at];
          if (at >= b.lists.size() || e.count != b.lists[at] + 1u || at + e.count > b.lists.size())
            fail(d, "JEDEC map entry at column " + std::to_string(e.col) + " names a column list it does not fit");
          col += k == 0 ? 0 : b.lists[at + k];
          break;
        }
        default: fail(d, "JEDEC map entry of unknown kind " + std::to_string(e.kind));
      }
      if (!inside(col, row, mask))
        fail(d, "fuse of the JEDEC map at column " + std::to_string(col) + ", row " + std::to_string(row) +
                    " lies outside the array fields");
      for (unsigned bit = 0; bit < 16; ++bit)
        if (mask & (1u << bit)) cells.push_back(std::uint64_t{col} << 32 | std::uint64_t{row} << 8 | bit);
    }
  }
  std::sort(cells.begin(), cells.end());
  const auto twice = std::adjacent_find(cells.begin(), cells.end());
  if (twice != cells.end())
    fail(d, "two fuses of the JEDEC map name the cell at column " + std::to_string(*twice >> 32) + ", row " +
                std::to_string((*twice >> 8) & 0xFFFFFF));
}

}  // namespace devgen
