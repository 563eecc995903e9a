// Design checksums: a 32-bit sum (wrapping) that identifies the data to be
// programmed, by one of three algorithms chosen by part type: the masked
// data words of tree 0 (Ridge), the fuse buffer by its fuse-range block
// (Slate) and the fuse buffer or the older masked blocks (Barrow).  JEDEC
// and SRAM object files keep the checksum stored with them.

#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "pgmw/pgm_internal.h"

namespace {

enum class Algorithm { Ridge, Slate, Barrow, None };

Algorithm algorithm_of(int type) {
  if ((type >= 1 && type <= 9) || type == 31 || type == 47 || type == 48) return Algorithm::Ridge;
  if ((type >= 10 && type <= 26) || (type >= 49 && type <= 80) || (type >= 83 && type <= 87) ||
      (type >= 113 && type <= 128))
    return Algorithm::Slate;
  if (type >= 27 && type <= 30) return Algorithm::Barrow;
  return Algorithm::None;
}

// The bytes of `fuses` fuses of the buffer, the last one cut to its bits.
std::uint32_t fuse_sum(const pgm_bytes& buffer, std::uint32_t fuses) {
  std::uint32_t sum = 0;
  const std::uint32_t whole = fuses / 8;
  for (std::uint32_t k = 0; k < whole && k < buffer.size(); ++k) sum += buffer[k];
  if (fuses % 8 != 0 && whole < buffer.size()) sum += buffer[whole] & (0xFFu >> (8 - fuses % 8));
  return sum;
}

}  // namespace

int pgm_compute_checksum() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  const char* name = info.file_name.c_str();
  if (pgm_compare_ext(name, ge_get_file_ext(GE_FT_JED)) != 0 && pgm_compare_ext(name, ge_get_file_ext(GE_FT_SOF)) != 0) {
    switch (algorithm_of(info.part_type)) {
      case Algorithm::Ridge: info.checksum = pgm_ridge_checksum(); break;
      case Algorithm::Slate: info.checksum = pgm_slate_checksum(); break;
      case Algorithm::Barrow: info.checksum = pgm_barrow_checksum(); break;
      case Algorithm::None: info.checksum = 0; break;
    }
  }
  if (&info == &pgm_single_tree_info && pgm_window.update_checksum) pgm_window.update_checksum();
  return info.checksum;
}

int pgm_ridge_checksum() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  std::uint32_t sum = 0;
  if (info.trees.empty()) return 0;
  for (const column_record& c : info.trees[0].columns) {
    if (!c.has_data()) continue;
    const std::uint16_t *d = c.prog_data(), *m = c.prog_mask();
    for (std::uint32_t r = 0; r < c.row_count; ++r) sum += d[r] & m[r];
  }
  return static_cast<int>(sum);
}

int pgm_slate_checksum() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  std::uint32_t sum = 0;
  if (pgm_header == nullptr || pgm_fields == nullptr) return 0;
  for (std::uint32_t k = 0; k < pgm_header->data_count; ++k) {
    const pcfdata& f = pgm_fields[k];
    if ((f.flags & 0x100) == 0) continue;
    const std::uint32_t first = ge_pcf_first_fuse(f), count = ge_pcf_fuse_count(f);
    // A range that is not the whole fuse image, or one too large, is data
    // of another part: it adds nothing.
    if (first != 0 || count != info.fuse_count || count / 8 >= 0x20000) continue;
    sum += fuse_sum(info.fuse_buffer, count);
  }
  return static_cast<int>(sum);
}

int pgm_barrow_checksum() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  if (!pgm_cfg_on("OLD_BARROW_CHECKSUM")) return static_cast<int>(fuse_sum(info.fuse_buffer, info.fuse_count));
  std::uint32_t sum = 0;
  if (pgm_header == nullptr || pgm_fields == nullptr || info.trees.empty()) return 0;
  const pgm_vector<column_record>& columns = info.trees[0].columns;
  for (std::uint32_t b = 0; b < pgm_header->data_count; ++b) {
    const pcfdata& f = pgm_fields[b];
    if (f.flags != 0 && f.flags != 8) continue;
    for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols && c < columns.size(); ++c) {
      const column_record& col = columns[c];
      for (std::uint32_t r = f.row; r < std::uint32_t{f.row} + f.n_rows; ++r) {
        const std::uint32_t k = r - col.first_row;
        if (col.has_data() && k < col.row_count) sum += col.prog_data()[k] & f.mask;
      }
    }
  }
  return static_cast<int>(sum);
}
