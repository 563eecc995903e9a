// devgen: the programming control file (PCF) of a part: block 0 only, its
// 48-byte header and its data-block entries, big-endian like every
// installed device file.  The entries come from the DAF layout: array
// blocks tiling the bit array, or logical-address entries over the fuses.
#include <stdexcept>

#include "devgen_bytes.h"
#include "devgen_daf.h"
#include "devgen_pgm.h"
#include "devgen_svf.h"
#include "devgen_write.h"

namespace devgen {

std::vector<unsigned char> pcf_image(const Device& d) {
  if (d.pcf_svf) return svf_pcf_image(d);
  if (d.pcf_full) return full_pcf_image(d);
  // A configuration EPROM's control file holds its size record alone.
  const DafLayout l = d.eprom ? DafLayout{} : daf_layout(d);
  std::vector<PcfBlock> entries = l.pcf;
  if (d.eprom) entries.push_back({0, 0, d.capacity_lo, d.capacity_hi, 0, 0x100, 0});
  const int count = static_cast<int>(entries.size());
  if (count > 0xFFFF) throw std::runtime_error(d.source + ": too many control-file entries");
  const std::uint32_t tables = 48, end = tables + 16u * static_cast<std::uint32_t>(count);
  Bytes b;
  b.header("PCF", 14);
  b.u32(end);                    // block_size
  b.i16(count);                  // data_count
  for (int k = 0; k < 6; ++k) b.i16(0);  // param, except, map count and size, sid words, column list words
  b.i16(0);                      // block_flags
  b.u32(tables);                 // data_offset
  for (int k = 0; k < 5; ++k) b.u32(end);  // sid, param, except, JEDEC map and column-list offsets
  b.u32(0);                      // next_block: the last block
  for (const PcfBlock& e : entries) {
    for (int v : {e.col, e.row, e.n_cols, e.n_rows, e.mask, e.flags}) b.i16(v);
    b.u32(e.offset);
  }
  return b.data;
}

}  // namespace devgen
