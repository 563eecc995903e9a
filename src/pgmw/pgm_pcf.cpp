// The programming control file reader: the part's control file (in the
// program directory, named after its generic part) read block by block
// through the general library's decoder into one device tree per block,
// with the column table, the silicon-ID and security column lists, the
// fuse buffer and the initial masks.  Content that does not hold together
// fails the load with a message; it never ends the program.

#include <cctype>
#include <new>

#include "genlib/ge_devio.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "pgmw/pgm_internal.h"

namespace {

constexpr long kLargestFile = 0xFFFFF;           // sizes from here on are refused
constexpr std::size_t kBlockHeader = 48;
constexpr std::size_t kSiliconIdWords = 256;     // the silicon-ID check's buffer
constexpr std::uint64_t kLargestTreeRows = std::uint64_t{1} << 24;

int fail(msg_id id, const std::string& path) {
  pgm_message(id, path.c_str());
  return 0;
}

bool is_data_kind(std::uint16_t f) {
  switch (f) {
    case 0x000: case 0x001: case 0x008: case 0x009: case 0x040: case 0x041: case 0x200: case 0x208: case 0x240:
      return true;
    default: return false;
  }
}
bool is_sid_kind(std::uint16_t f) { return f == 0x010 || f == 0x011; }
bool is_security_kind(std::uint16_t f) { return f == 0x020 || f == 0x021 || f == 0x220; }

// Walks the block headers from offset 8: 0 when they hold together, else
// the message id of the first fault.
msg_id walk_blocks(const std::uint8_t* data, std::size_t size, std::uint32_t* blocks) {
  *blocks = 0;
  for (std::size_t start = 8;;) {
    if (start > size || size - start < kBlockHeader) return PGM_S_CANT_READ;
    ++*blocks;
    const std::size_t block = ge_be_u32(data + start);
    if (block < kBlockHeader || block > size - start) return PGM_S_BAD_FILE;
    if (ge_be_u32(data + start + 44) == 0) return 0;
    start += block;
  }
}

// Silicon-ID fields hold at most the check's 256 words a variant, and the
// expected values of a variant as many.
bool silicon_id_fits(const ge_pcf_image& b) {
  std::uint64_t words = 0;
  for (const pcfdata& f : b.data)
    if (is_sid_kind(f.flags)) words += std::uint64_t{f.n_cols} * f.n_rows;
  return words <= kSiliconIdWords && b.hdr.sid_words <= kSiliconIdWords;
}

bool is_exception_kind(std::uint16_t f) { return f == 0x008 || f == 0x009 || f == 0x208; }

// Each column's first row, row span (the union of the row ranges of the
// data blocks covering it) and rows, in one pass over the blocks.  When no
// block is of an exception kind (whose rule, applied in block order, could
// clear what an earlier block set), each column's masks get the data
// blocks' bits as soon as its words are made, while they are in the cache;
// pgm_init_trees then applies only the exceptions of such a tree.
void build_columns(device_tree& t) {
  std::uint32_t count = 0;
  bool exception_blocks = false;
  for (const pcfdata& f : t.data_blocks)
    if (is_data_kind(f.flags)) {
      count = std::max<std::uint32_t>(count, std::uint32_t{f.col} + f.n_cols);
      exception_blocks = exception_blocks || is_exception_kind(f.flags);
    }
  t.column_count = count;
  t.columns.assign(count, column_record{});
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> first(count, kNone), end(count, 0);
  // The data blocks covering each column, in block order: column c's are
  // cover[at[c]] to cover[at[c + 1] - 1].
  std::vector<std::uint32_t> cover_at(std::size_t{count} + 1, 0), cover;
  for (const pcfdata& f : t.data_blocks) {
    if (!is_data_kind(f.flags)) continue;
    for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols; ++c) {
      if (first[c] == kNone) end[c] = f.row;
      first[c] = std::min<std::uint32_t>(first[c], f.row);
      end[c] = std::max<std::uint32_t>(end[c], std::uint32_t{f.row} + f.n_rows);
      t.columns[c].bit_count += f.n_rows;
      ++cover_at[c + 1];
    }
  }
  t.data_masks_set = !exception_blocks;
  if (t.data_masks_set) {
    for (std::uint32_t c = 0; c < count; ++c) cover_at[c + 1] += cover_at[c];
    cover.resize(cover_at[count]);
    std::vector<std::uint32_t> next(cover_at.begin(), cover_at.end() - 1);
    for (std::uint32_t k = 0; k < t.data_blocks.size(); ++k) {
      const pcfdata& f = t.data_blocks[k];
      if (!is_data_kind(f.flags)) continue;
      for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols; ++c) cover[next[c]++] = k;
    }
  }
  // Every column's words in one block of the tree.
  std::uint64_t rows = 0;
  for (std::uint32_t c = 0; c < count; ++c) {
    if (t.columns[c].bit_count == 0) continue;
    rows += end[c] - first[c];
    if (rows > kLargestTreeRows) throw std::bad_alloc();
  }
  t.column_block.resize(4 * static_cast<std::size_t>(rows));
  std::uint16_t* const block = rows == 0 ? nullptr : &t.column_block.data()->value;
  std::size_t at = 0;
  for (std::uint32_t c = 0; c < count; ++c) {
    column_record& rec = t.columns[c];
    if (rec.bit_count == 0) continue;
    rec.first_row = first[c];
    rec.row_count = end[c] - first[c];
    const std::size_t n = rec.row_count;
    rec.words.view(block + at, 4 * n);
    at += 4 * n;
    // Program data blank, the rest clear until the masks are set.
    std::fill(rec.prog_data(), rec.prog_data() + n, t.erased_high ? 0xFFFF : 0);
    if (t.data_masks_set && cover_at[c + 1] - cover_at[c] == 1) {
      // One block covers the column (so it spans the column's rows): its
      // mask is every mask word.
      const std::uint16_t mask = t.data_blocks[cover[cover_at[c]]].mask;
      std::fill(rec.verify_data(), rec.verify_data() + n, 0);
      std::fill(rec.prog_mask(), rec.prog_mask() + 2 * n, mask);
      continue;
    }
    std::fill(rec.verify_data(), rec.verify_data() + 3 * n, 0);
    if (!t.data_masks_set) continue;
    for (std::uint32_t j = cover_at[c]; j < cover_at[c + 1]; ++j) {
      const pcfdata& f = t.data_blocks[cover[j]];
      std::uint16_t* p = rec.prog_mask() + (f.row - rec.first_row);
      std::uint16_t* b = rec.back_mask() + (f.row - rec.first_row);
      const std::uint16_t mask = f.mask;
      const std::uint32_t rows_of_block = f.n_rows;
      for (std::uint32_t k = 0; k < rows_of_block; ++k) p[k] = static_cast<std::uint16_t>(p[k] | mask);
      for (std::uint32_t k = 0; k < rows_of_block; ++k) b[k] = static_cast<std::uint16_t>(b[k] | mask);
    }
  }
}

void build_lists(device_tree& t) {
  for (const pcfdata& f : t.data_blocks) {
    const bool sid = is_sid_kind(f.flags), security = is_security_kind(f.flags);
    if (!sid && !security) continue;
    for (std::uint32_t j = 0; j < f.n_cols; ++j) {
      column_list_record rec;
      rec.column = f.col + j;
      rec.first_row = f.row;
      rec.allocate(f.n_rows);
      std::fill(rec.prog_mask(), rec.prog_mask() + f.n_rows, f.mask);
      if (security) std::fill(rec.prog_data(), rec.prog_data() + f.n_rows, f.mask);
      (security ? t.security_columns : t.sid_columns).push_back(std::move(rec));
    }
  }
}

template <class T, class V>
void copy_table(pgm_vector<T>& to, const V& from) {
  to.assign(from.begin(), from.end());
}

void build_tree(device_tree& t, const ge_pcf_image& b, bool fuse_mapped) {
  t.header = b.hdr;
  copy_table(t.data_blocks, b.data);
  copy_table(t.exceptions, b.except);
  copy_table(t.jedec_map, b.jedec_map);
  copy_table(t.sid_values, b.sid_values);
  copy_table(t.column_lists, b.column_lists);
  copy_table(t.params, b.params);
  t.erased_high = fuse_mapped && pgm_params_erased_high(t);
  build_columns(t);
  build_lists(t);
}

// A flash part has between 20 and 256 columns to program (half of them
// each for the two dies of part type 87).
bool flash_columns_fit(const device_tree& t, int part_type) {
  if (t.params.empty() || pgm_param_word(t.params[0], PGM_PARAM_DEVICE_TECHNOLOGY) != 3) return true;
  std::uint32_t n = 0;
  for (const column_record& c : t.columns) n += c.has_data();
  if (part_type == 87) n /= 2;
  return n >= 20 && n <= 256;
}

int read_header(const std::uint8_t* data, std::size_t size, const std::string& path) {
  int version = 0;
  switch (ge_check_header_bytes(data, size, GE_FT_PCF, &version)) {
    case GE_HEADER_OK: return 1;
    case GE_HEADER_READ_ERROR: return fail(PGM_S_CANT_READ, path);
    case GE_HEADER_OTHER_TYPE: return fail(PGM_S_BAD_FILE, path);
    case GE_HEADER_BAD_VERSION: return fail(PGM_S_BAD_VERSION, path);
    default: pgm_internal_error("pgmfile", "pgm_load_control_file");
  }
}

}  // namespace

int pgm_build_trees(const std::vector<ge_pcf_image>& blocks, const std::string& path) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  try {
    info.tree_count = static_cast<std::uint32_t>(blocks.size());
    info.trees.assign(blocks.size(), device_tree{});
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      device_tree& t = info.trees[i];
      build_tree(t, blocks[i], info.fuse_mapped != 0);
      if (!flash_columns_fit(t, info.part_type)) return fail(PGM_S_BAD_FILE, path);
      if (i != 0) continue;
      std::uint64_t fuses = 0;
      for (std::size_t k = 0; k < t.map0_size(); ++k) fuses += t.jedec_map[k].count;
      if (fuses >= 0xFFFFFFF0u) return fail(PGM_S_BAD_FILE, path);
      if (fuses == 0) continue;
      info.fuse_count = static_cast<std::uint32_t>(fuses);
      info.fuse_bytes = info.fuse_count / 8 + 1;
      info.fuse_buffer.assign(info.fuse_bytes, t.erased_high ? 0xFF : 0x00);
    }
    pgm_init_trees();
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return 0;
  }
  return 1;
}

int pgm_examine_control_file(const std::uint8_t* data, std::size_t size, const std::string& path) {
  std::uint32_t blocks = 0;
  const msg_id fault = walk_blocks(data, size, &blocks);
  pgm_tree_info->tree_count = blocks;
  if (fault != 0) return fail(fault, path);
  std::vector<ge_pcf_image> images;
  if (ge_pcf_decode_blocks(data, size, &images) != GE_PCF_OK) return fail(PGM_S_BAD_FILE, path);
  for (const ge_pcf_image& b : images)
    if (!silicon_id_fits(b)) return fail(PGM_S_BAD_FILE, path);
  return pgm_build_trees(images, path);
}

int pgm_load_control_file() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  info.pcf_loaded = 0;
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, info.part_name);
  if (generic == nullptr) return 0;
  char buffer[GE_PATH_SIZE + 8];
  const bool exists = ge_get_exe_path(buffer, generic, ge_get_file_ext(GE_FT_PCF)) == 0;
  const std::string path = buffer;
  if (!exists) return pgm_caller_in_use().reports_missing_pcf ? fail(PGM_S_CANT_OPEN, path) : 0;
  pgm_free_all_trees(&info, 0);
  info.part_type = 0;
  const long size = ge_file_size(path.c_str());
  if (size < 0 || size >= kLargestFile) return fail(PGM_S_CANT_OPEN, path);
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) return fail(PGM_S_CANT_READ, path);
  if (!read_header(bytes.data(), bytes.size(), path)) return 0;
  info.part_type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, info.part_name);
  pgm_caller_in_use().set_flags();
  if (!pgm_examine_control_file(bytes.data(), bytes.size(), path)) {
    info.part_type = 0;
    return 0;
  }
  info.pcf_loaded = 1;
  info.pcf_name = path;
  for (char* c = info.part_name; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  if (&info == &pgm_single_tree_info && pgm_window.update_part_name) pgm_window.update_part_name();
  info.pcf_date = pgm_file_date(path.c_str());
  info.pcf_size = static_cast<std::int64_t>(bytes.size());
  return 1;
}
