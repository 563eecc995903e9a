// POF writing: the record in use saved as a programming object file (its
// part name, the security setting, tree 0's data blocks as logical or
// row/column packets, the functional test's vectors when asked) or, under
// a JEDEC name, as a POF converted into a JEDEC file.  Files are written
// through a temporary file beside them that replaces them only when
// complete, so a failure keeps the old file.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_internal.h"

namespace {

constexpr std::uint16_t kNotWritten = 0x008 | 0x010 | 0x020 | 0x040 | 0x200;

bool qualifies(const pcfdata& f) { return (f.flags & kNotWritten) == 0; }

// The design packet of one data block; false when its data does not fit
// the record (a large logical block not starting at fuse 0, or reaching
// past the fuse buffer).
bool design_packet(ge_pof_image& out, const pcfdata& f, const device_tree& t, const pgm_tree_info_rec& info) {
  const pgm_bytes& fuses = info.fuse_buffer;
  if (f.flags & 0x080) {
    const std::uint32_t bytes = (std::uint32_t{f.n_cols} + 7) / 8;
    out.packet(6, 8 + bytes);
    for (unsigned v : {unsigned{f.col}, 0u, unsigned{f.n_cols}, 1u}) out.u16(v);
    std::vector<std::uint8_t> bits(bytes, 0);
    for (std::uint32_t i = 0; i < f.n_cols; ++i)
      if (pgm_fuse(fuses, f.col + i)) bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | (1u << (i % 8)));
    out.data(bits.data(), bits.size());
    return true;
  }
  if (f.flags & 0x100) {
    // The block's fuses from its first one (the whole buffer when it
    // starts at fuse 0), packet bit i being fuse first + i.
    const std::uint32_t first = ge_pcf_first_fuse(f), n = ge_pcf_fuse_count(f), bytes = (n + 7) / 8;
    if (std::uint64_t{first} + n > std::uint64_t{fuses.size()} * 8) return false;
    out.packet(17, 12 + bytes);
    out.u32(first), out.u16(0), out.u32(n), out.u16(1);
    std::vector<std::uint8_t> bits(bytes, 0);
    if (first % 8 == 0) {
      // Whole bytes, the bits past the block's last fuse cleared.
      std::copy_n(fuses.begin() + first / 8, bytes, bits.begin());
      if (n % 8) bits[bytes - 1] = static_cast<std::uint8_t>(bits[bytes - 1] & ((1u << (n % 8)) - 1));
    } else {
      for (std::uint32_t i = 0; i < n; ++i)
        if (pgm_fuse(fuses, first + i)) bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | (1u << (i % 8)));
    }
    out.data(bits.data(), bits.size());
    return true;
  }
  const bool wide = (t.header.block_flags & 1) != 0;
  out.packet(7, 12 + std::uint32_t{f.n_cols} * f.n_rows * (wide ? 2u : 1u));
  for (unsigned v : {f.col, f.row, f.n_cols, f.n_rows, f.mask, f.flags}) out.u16(v);
  for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols; ++c)
    for (std::uint32_t r = f.row; r < std::uint32_t{f.row} + f.n_rows; ++r) {
      unsigned w = 0;
      if (c < t.columns.size() && t.columns[c].has_data() && r - t.columns[c].first_row < t.columns[c].row_count)
        w = t.columns[c].prog_data()[r - t.columns[c].first_row];
      if (wide) out.u16(w);
      else out.u8(w & 0xFF);
    }
  return true;
}

// The POF of the record in use, in memory; false after its message.
bool build_pof(ge_pof_image& out, int with_vectors) {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  if (info.trees.empty()) return pgm_message(PGM_S_BAD_FILE, info.pcf_name.c_str()), false;
  const device_tree& t = info.trees[0];
  std::uint32_t design = 0;
  for (const pcfdata& f : t.data_blocks) design += qualifies(f);
  const bool vectors = with_vectors && pgm_scf_loaded;
  out.begin(GE_FT_POF, 5 + design + (vectors ? 2 : 0));
  out.text_packet(1, pgm_version_line());
  out.text_packet(2, info.part_name);
  out.text_packet(3, pgm_rights_notice());
  out.packet(5, 2);
  out.u16(pgm_security_bit ? 1 : 0);
  for (const pcfdata& f : t.data_blocks)
    if (qualifies(f) && !design_packet(out, f, t, info)) return pgm_message(PGM_S_BAD_FILE, info.pcf_name.c_str()), false;
  if (vectors && !pgm_write_pof_vectors(out.bytes)) return false;
  out.finish();
  return true;
}

// Writes the bytes to a temporary file beside `path` that then takes its place.
bool write_whole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = close(fd) == 0 && done == bytes.size() && ge_rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace

int pgm_write_pof(const char* path, int with_vectors) {
  if (path == nullptr || *path == '\0') return 0;
  ge_pof_image out;
  try {
    if (!build_pof(out, with_vectors)) return 0;
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return 0;
  }
  // The register of the CRC that finish() stored (the value before its
  // final inversion).
  const std::size_t end = out.bytes.size();
  pgm_crc_register = static_cast<unsigned short>((out.bytes[end - 2] | out.bytes[end - 1] << 8) ^ 0xFFFF);
  if (!write_whole(path, out.bytes)) return pgm_message(PGM_S_CANT_OPEN, path), 0;
  return 1;
}

int pgm_write_object_file(const char* path, int with_vectors) {
  char own[GE_PATH_SIZE + 8];
  std::snprintf(own, sizeof own, "%s", path != nullptr ? path : "");
  ge_convert_path_case(own);
  int result = 0;
  if (pgm_compare_ext(own, ge_get_file_ext(GE_FT_JED)) != 0) {
    result = pgm_write_pof(own, with_vectors);
    if (!result && *own) pgm_message(PGM_S_CANT_WRITE, own);
  } else {
    std::string temporary;
    if (!pgm_get_temp_name(&temporary, GE_FT_POF)) {
      pgm_message(PGM_S_CANT_WRITE, own);
    } else {
      pgm_debug_message("Writing POF: %s", temporary.c_str());
      if (pgm_write_pof(temporary.c_str(), with_vectors)) result = pgm_convert_pof_to_jedec(temporary.c_str(), own);
    }
    pgm_release_temp_name(temporary);
  }
  if (!result) return 0;
  pgm_tree_info_rec& info = *pgm_tree_info;
  info.file_date = pgm_file_date(own);
  info.file_name = own;
  if (&info == &pgm_single_tree_info && pgm_window.update_filename) pgm_window.update_filename();
  pgm_compute_checksum();
  return 1;
}
