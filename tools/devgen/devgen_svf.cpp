// devgen: the control file and bit array of the parts the SVF writer
// programs, their blocks laid out by devgen_svf_rules.h.  The POF's data
// packet carries the fuses in map order, so the bit array is the fuses
// themselves: bit k is fuse k.
#include "devgen_svf.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "devgen_bytes.h"
#include "devgen_pgm.h"

namespace devgen {
namespace {

// Picks the block layout for a part's type and derives from it the control file's bytes, the bit
// array and a check of the two against each other. svf_block is the common source: svf_pcf_image
// serialises its result, svf_layout takes only its fuse count, and check_svf walks its map cell by
// cell. Nothing is kept between calls, so each function lays the block out again from the Device.
// A part that does not fit ends in an exception that starts with its source.
[[noreturn]] void fail(const Device& d, const std::string& what) { throw std::runtime_error(d.source + ": " + what); }

bool slate(int type) { return type >= 113 && type <= 128; }
bool basalt(int type) { return type >= 62 && type <= 80; }

// Must run before the layout: svf_slate_labs answers 4 for each type but 127, so an unsupported
// Slate type would otherwise get a 4-LAB block without complaint.
void require_geometry(const Device& d) {
  if (slate(d.generic_type)) {
    if (d.generic_type != 114 && d.generic_type != 127) fail(d, "devgen lays out Slate types 114 and 127 only");
    if (static_cast<unsigned>(d.labs) != svf_slate_labs(d.generic_type))
      fail(d, "Slate type " + std::to_string(d.generic_type) + " has " +
                  std::to_string(svf_slate_labs(d.generic_type)) + " LABs");
    return;
  }
  if (d.generic_type != 62) fail(d, "devgen lays out Basalt type 62 only");
  if (d.rows != 4) fail(d, "Basalt type 62 has 4 rows");
}

struct FuseCell {
  unsigned col, row, mask;
};

// The cell of fuse k of a map entry, by the entry's kind.
FuseCell fuse_cell(const Device& d, const SvfBlock& b, const SvfMapEntry& e, unsigned k) {
  FuseCell f{e.col, e.row, e.mask};
  switch (e.kind) {
    case 0: case 64: f.row += k; return f;  // down one column
    case 2: case 4: f.col += k; return f;   // across columns; a Slate column run
    // Bits are counted up to the mask's highest one. With mask 0x8 a row holds four fuses, so fuse
    // 5 lands on row 1 with mask 0x4.
    case 8: {                               // a bit walk: the mask's bits, then the next row
      unsigned bits = 0;
      for (unsigned m = e.mask; m != 0; m >>= 1) ++bits;
      f.row += k / bits;
      f.mask = e.mask >> (k % bits);
      return f;
    }
    // The lists lie end to end, each led by its length, so reaching list n means stepping over n
    // of them. In {2, 5, 9, 3, 1, 2, 3} list 1 starts at index 3.
    case 256: {                             // a column list: the start, then its offsets
      std::size_t at = 0;
      for (unsigned n = 0; n < e.list && at < b.lists.size(); ++n) at += 1u + b.lists[at];
      // The entry counts one fuse more than its list has offsets, because fuse 0 sits on the start
      // column itself.
      if (at >= b.lists.size() || e.count != b.lists[at] + 1u || at + e.count > b.lists.size())
        fail(d, "JEDEC map entry at column " + std::to_string(e.col) + " names a column list it does not fit");
      f.col += k == 0 ? 0 : b.lists[at + k];
      return f;
    }
    default: fail(d, "JEDEC map entry of unknown kind " + std::to_string(e.kind));
  }
}

// One field has to hold the column, the row and the whole mask together. Column 1040 with mask
// 0x0100 fails on Basalt, since the field there allows 0x001F only.
bool in_array_field(const SvfBlock& b, const FuseCell& c) {
  for (const SvfField& f : b.fields)
    if ((f.flags & 0x040) != 0 && c.col >= f.col && c.col < f.col + f.n_cols && c.row >= f.row &&
        c.row < f.row + f.n_rows && (c.mask & ~f.mask) == 0)
      return true;
  return false;
}

}  // namespace

SvfBlock svf_block(const Device& d) {
  // Only the first tree is returned; both trees of a Ridge part are filled up to the same fuse
  // count, so it serves svf_layout as well.
  if (pgm_rules_part(d)) return pgm_rules_blocks_of(d).front();
  if (!slate(d.generic_type) && !basalt(d.generic_type))
    fail(d, "generic type " + std::to_string(d.generic_type) + " is no Slate or Basalt type of the SVF writer");
  require_geometry(d);
  SvfBlock b = slate(d.generic_type) ? svf_slate_block(d.generic_type) : svf_basalt_block();
  if (b.map.size() > 0xFFFF || b.lists.size() > 0xFFFF) fail(d, "the JEDEC map does not fit 16-bit counts");
  return b;
}

std::vector<unsigned char> svf_pcf_image(const Device& d) {
  Bytes b;
  b.header("PCF", 14);
  const std::vector<SvfBlock> blocks = pgm_rules_part(d) ? pgm_rules_blocks_of(d) : std::vector<SvfBlock>{svf_block(d)};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The second argument marks that another block follows, so it is true for all but the last.
    const std::vector<std::uint8_t> block = svf_block_bytes(blocks[i], i + 1 < blocks.size());
    b.data.insert(b.data.end(), block.begin(), block.end());
  }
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
  fill_arrayless_tables(l);
  l.arch1.assign(1, ArchRecord{});
  l.arch2.assign(1, ArchRecord{});
  l.default_groups.assign(1, {0, 0, 0, 0});
  // Rounded up to whole 16-bit words: Basalt type 62 has 506056 fuses, which take 31629 words, and
  // total_bits becomes 506063, the index of the last bit.
  l.elements = (static_cast<long>(fuses) + 15) / 16;
  h.total_bits = static_cast<int>(l.elements * 16 - 1);
  const int n = static_cast<int>(fuses);
  l.jed = {JedGroup{}, JedGroup{0, 0, 1, 1, n, 0, 0, 1}};
  h.n_jedec_groups = 1;
  h.n_jedec_bits = n;
  // The fuse count is split into low and high 16-bit halves as in svf_fuse_entry: 506056 gives
  // 47304 and 7.
  l.pcf.push_back({0, 0, n & 0xFFFF, n >> 16, 0, 0x100, 0});
  return l;
}

void check_svf(const Device& d, const DafLayout& l) {
  // These parts use map kinds that fuse_cell refuses, so they leave before any cell is computed.
  if (pgm_rules_part(d)) return check_pgm_rules(d, l);
  const SvfBlock b = svf_block(d);
  if (static_cast<long>(b.fuse_count()) != l.h.n_jedec_bits) fail(d, "the JEDEC map's fuses differ from the DAF's");
  std::vector<std::uint64_t> cells;  // column << 32 | row << 8 | bit of every fuse
  cells.reserve(b.fuse_count());
  for (const SvfMapEntry& e : b.map)
    for (unsigned k = 0; k < e.count; ++k) {
      const FuseCell f = fuse_cell(d, b, e, k);
      if (!in_array_field(b, f))
        fail(d, "fuse of the JEDEC map at column " + std::to_string(f.col) + ", row " + std::to_string(f.row) +
                    " lies outside the array fields");
      for (unsigned bit = 0; bit < 16; ++bit)
        if (f.mask & (1u << bit)) cells.push_back(std::uint64_t{f.col} << 32 | std::uint64_t{f.row} << 8 | bit);
    }
  // Sorting brings equal keys side by side, so one pass over neighbours finds any cell named
  // twice.
  std::sort(cells.begin(), cells.end());
  const auto twice = std::adjacent_find(cells.begin(), cells.end());
  if (twice != cells.end())
    fail(d, "two fuses of the JEDEC map name the cell at column " + std::to_string(*twice >> 32) + ", row " +
                std::to_string((*twice >> 8) & 0xFFFFFF));
}

}  // namespace devgen
