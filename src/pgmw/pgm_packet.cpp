// POF packet decoding: logical-address packets (tags 6 and 17) into the
// fuse buffer, row/column data packets (tag 7) into a tree's program data.
// A packet whose fuses or cells reach beyond the buffer, the tree or its
// own data is refused; the caller fails the load.

#include "pgmw/pgm_internal.h"

namespace {

bool packed(std::uint16_t format) { return (format & 0x81) != 0; }

}  // namespace

int pgm_process_logical_packet(pgm_bytes& buffer, const pof_packet& p) {
  const std::uint32_t start = p.head[0], count = p.head[2];
  const bool bits = packed(p.head[3]);
  const std::size_t need = bits ? (std::size_t{count} + 7) / 8 : count;
  if (p.data.size() < need || std::uint64_t{start} + count > std::uint64_t{buffer.size()} * 8) return 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const bool fuse = bits ? ((p.data[i / 8] >> (i % 8)) & 1) != 0 : p.data[i] == '1';
    pgm_set_fuse(buffer, start + i, fuse);
  }
  return 1;
}

// Packet bit i is fuse start + i: whole bytes are copied when the packet
// starts on a byte, else bit by bit (a byte copy would shift the fuses).
int pgm_process_huge_logical_packet(pgm_bytes& buffer, const pof_packet& p) {
  if ((p.flags & 1) == 0) return 0;
  if (p.bits == 0) return 1;
  const std::uint64_t end = std::uint64_t{p.start} + p.bits;
  if (p.data.size() < (std::uint64_t{p.bits} + 7) / 8 || end > std::uint64_t{buffer.size()} * 8) return 0;
  if (p.start % 8 == 0) {
    const std::size_t from = p.start / 8, n = (p.bits + 7) / 8;
    std::copy(p.data.begin(), p.data.begin() + static_cast<std::ptrdiff_t>(n), buffer.begin() + static_cast<std::ptrdiff_t>(from));
    return 1;
  }
  for (std::uint32_t i = 0; i < p.bits; ++i) pgm_set_fuse(buffer, p.start + i, ((p.data[i / 8] >> (i % 8)) & 1) != 0);
  return 1;
}

int pgm_process_data_packet(int n, const pof_packet& p) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  device_tree& t = info.trees[static_cast<std::size_t>(n)];
  const std::uint32_t col = p.head[0], row = p.head[1], n_cols = p.head[2], n_rows = p.head[3];
  const std::size_t width = (t.header.block_flags & 1) ? 2 : 1;
  bool ok = std::uint64_t{n_cols} * n_rows * width <= p.data.size();
  for (std::uint32_t c = col; ok && c < col + n_cols; ++c) {
    column_record* rec = c < t.columns.size() ? &t.columns[c] : nullptr;
    if (rec == nullptr || !rec->has_data()) {
      ok = false;
      break;
    }
    for (std::uint32_t r = row; r < row + n_rows; ++r) {
      const std::uint32_t k = r - rec->first_row;
      if (k >= rec->row_count) {
        ok = false;
        break;
      }
      const std::size_t cell = (std::size_t{c - col} * n_rows + (r - row)) * width;
      const unsigned v = width == 2 ? p.data[cell] | p.data[cell + 1] << 8 : p.data[cell];
      rec->prog_data()[k] = static_cast<std::uint16_t>(v & rec->prog_mask()[k]);
    }
  }
  if (!ok) pgm_message(PGM_S_BAD_FILE, info.file_name.c_str());
  return ok ? 1 : 0;
}
