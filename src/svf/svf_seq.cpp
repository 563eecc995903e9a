// The operation sequences of an SVF file: the silicon-ID check, then by the
// chosen operation bulk erase, blank check, programming, verifies and the
// security bit, or the two verifies alone.  Columns go to the family
// algorithm of the part through four family-independent operations.

#include "svf/svf_internal.h"

int svf_margin_level = 1;
std::uint32_t svf_current_column = SVF_NO_COLUMN;
const ge_pcf_param* svf_params = nullptr;

namespace {

constexpr const char* kSource = "svfconv.cpp";

int part_type() { return pgm_tree_info->part_type; }

void banner(const char* title) {
  if (!svf_debug_mode) return;
  for (int k = 0; k < 3; ++k) svf_comment(nullptr);
  svf_comment(title);
  for (int k = 0; k < 3; ++k) svf_comment(nullptr);
}

// The silicon-ID values of a tree: the sum of n_cols x n_rows over its
// silicon-ID fields.
std::uint32_t sid_total(const device_tree& t) {
  std::uint32_t total = 0;
  for (const ge_pcf_entry& f : t.data_blocks)
    if (f.flags & 0x10) total += std::uint32_t{f.n_cols} * f.n_rows;
  return total;
}

// The first parameter record of the tree without the flag bits 0x1000,
// 0x400 and 0x800, or null.
const ge_pcf_param* usable_record(const device_tree& t, std::size_t* index) {
  for (std::size_t r = 0; r < t.params.size(); ++r)
    if ((t.params[r].flags218() & 0x1C00) == 0) {
      *index = r;
      return &t.params[r];
    }
  return nullptr;
}

// Clears one bit of word 3 of column 151's mask on the parts whose cell
// there does not read back.
void exclude_column_151(bool program_mask) {
  std::uint16_t keep;
  const int type = part_type();
  if (type >= 120 && type <= 122) keep = 0xFFBF;
  else if (type == 126) keep = 0xFEFF;
  else if (type == 127 || type == 128) keep = 0xEFFF;
  else return;
  if (pgm_max_column <= 151) return;
  column_record& c = pgm_col[151];
  if (!c.has_data() || c.first_row > 3 || c.first_row + c.row_count <= 3) return;
  std::uint16_t* mask = program_mask ? c.prog_mask() : c.back_mask();
  mask[3 - c.first_row] &= keep;
}

// The next column from `col` on that holds data, or pgm_max_column.
std::uint32_t next_with_data(std::uint32_t col) {
  while (col < pgm_max_column && !pgm_col[col].has_data()) ++col;
  return col;
}

// Asks for a column's words before they are read: every column's words lie
// apart on the heap and are read once a pass, a few kilobytes each, while
// the column before is being written out.  Always inlined: a call to a
// function doing nothing but prefetches may be dropped as one without effect.
[[gnu::always_inline]] inline void fetch_ahead(const std::uint16_t* words, std::uint32_t rows) {
  const char* p = reinterpret_cast<const char*>(words);
  for (std::size_t at = 0; at < std::size_t{rows} * sizeof *words; at += 64) __builtin_prefetch(p + at);
}

[[gnu::always_inline]] inline void fetch_column_ahead(std::uint32_t col, bool blank) {
  if (col >= pgm_max_column) return;
  column_record& c = pgm_col[col];
  if (blank) {
    fetch_ahead(c.back_mask(), c.row_count);
  } else {
    fetch_ahead(c.prog_data(), c.row_count);
    fetch_ahead(c.prog_mask(), c.row_count);
  }
}

int read_every_column(bool blank) {
  int ok = 1;
  for (std::uint32_t col = next_with_data(0); ok && col < pgm_max_column;) {
    column_record& c = pgm_col[col];
    const std::uint32_t next = next_with_data(col + 1);
    fetch_column_ahead(next, blank);
    ok = svf_set_column_address(col);
    if (!ok) break;
    if (blank) ok = svf_read_bytes_on_column(c.back_mask(), c.back_mask(), c.first_row, c.row_count);
    else ok = svf_read_bytes_on_column(c.prog_data(), c.prog_mask(), c.first_row, c.row_count);
    col = next;
  }
  return ok;
}

}  // namespace

int svf_set_column_address(std::uint32_t column) {
  const int type = part_type();
  if (svf_is_slate(type)) svf_slate_select_wl(column);
  else if (svf_is_basalt(type)) svf_basalt_select_wl(column);
  else svf_internal_abort(kSource, "svf_set_column_address");
  svf_current_column = column;
  return 1;
}

int svf_read_bytes_on_column(const std::uint16_t* expected, const std::uint16_t* mask, std::uint32_t first_row,
                             std::uint32_t rows) {
  const int type = part_type();
  if (first_row != 0) svf_internal_abort(kSource, "svf_read_bytes_on_column");
  if (svf_is_slate(type)) svf_slate_read_wl(expected, mask, static_cast<int>(rows));
  else if (svf_is_basalt(type)) svf_basalt_read_wl(expected, mask, static_cast<int>(rows));
  else svf_internal_abort(kSource, "svf_read_bytes_on_column");
  return 1;
}

int svf_program_bytes_on_column(const std::uint16_t* data, std::uint32_t rows) {
  const int type = part_type();
  if (svf_is_slate(type)) svf_slate_program_wl(data, static_cast<int>(rows));
  else if (svf_is_basalt(type)) svf_basalt_program_wl(data, static_cast<int>(rows));
  else svf_internal_abort(kSource, "svf_program_bytes_on_column");
  return 1;
}

int svf_bulk_erase(int pulse_ms) {
  const int type = part_type();
  svf_performing_bulk_erase = 1;
  if (svf_is_slate(type)) svf_slate_bulk_erase(pulse_ms);
  else if (svf_is_basalt(type)) svf_basalt_bulk_erase(pulse_ms);
  else svf_internal_abort(kSource, "svf_bulk_erase");
  svf_performing_bulk_erase = 0;
  return 1;
}

int svf_create_silicon_id_vectors() {
  banner("CHECKING SILICON ID");
  std::size_t record = 0;
  const ge_pcf_param* params = usable_record(*pgm_selected_tree, &record);
  while (params == nullptr) {
    const int next = static_cast<int>(pgm_tree_info->current_tree) + 1;
    if (!pgm_select_tree(next)) {
      // No tree names the values to check: the file would not identify the
      // part, so none is written.
      svf_message(SVF_S_BAD_FILE, pgm_tree_info->pcf_name.c_str());
      throw svf_abort{};
    }
    pgm_tree_info->current_tree = static_cast<std::uint32_t>(next);
    params = usable_record(*pgm_selected_tree, &record);
  }
  svf_params = params;
  const std::uint32_t total = sid_total(*pgm_selected_tree);
  const pgm_words& values = pgm_selected_tree->sid_values;
  std::vector<std::uint16_t> taken(total, 0);
  for (std::uint32_t k = 0; k < total && record * total + k < values.size(); ++k) taken[k] = values[record * total + k];
  const int type = part_type();
  if (svf_is_slate(type)) svf_slate_create_silicon_id_vectors(taken.data(), static_cast<int>(total));
  else if (svf_is_basalt(type)) svf_basalt_create_silicon_id_vectors(taken.data(), static_cast<int>(total));
  else svf_internal_abort(kSource, "svf_create_silicon_id_vectors");
  return 1;
}

int svf_create_blank_check_vectors() {
  exclude_column_151(false);
  return read_every_column(true);
}

int svf_create_verify_vectors() {
  exclude_column_151(true);
  return read_every_column(false);
}

int svf_create_program_vectors() {
  int ok = 1;
  banner("BULK ERASE");
  svf_bulk_erase(100);
  if (ok && svf_data.blank_check) {
    banner("BLANK CHECK");
    svf_margin_level = 2;
    ok = svf_create_blank_check_vectors();
  }
  banner("PROGRAM");
  for (std::uint32_t col = next_with_data(0); ok && col < pgm_max_column;) {
    column_record& c = pgm_col[col];
    const std::uint32_t next = next_with_data(col + 1);
    if (next < pgm_max_column) fetch_ahead(pgm_col[next].prog_data(), pgm_col[next].row_count);
    ok = svf_set_column_address(col);
    if (ok) ok = svf_program_bytes_on_column(c.prog_data(), c.row_count);
    col = next;
  }
  if (ok && svf_data.verify_low) {
    banner("VERIFY LOW");
    svf_margin_level = 0;
    ok = svf_create_verify_vectors();
  }
  if (ok && svf_data.verify_high) {
    banner("VERIFY HIGH");
    svf_margin_level = 2;
    ok = svf_create_verify_vectors();
  }
  if (pgm_security_bit) {
    banner("PROGRAMMING SECURITY BIT");
    static const std::uint16_t kZeros[256] = {};
    for (const column_list_record& c : pgm_selected_tree->security_columns) {
      svf_set_column_address(c.column);
      svf_program_bytes_on_column(kZeros, std::min<std::uint32_t>(c.row_count, 256));
    }
  }
  return ok;
}

int svf_create_vectors() {
  svf_performing_bulk_erase = 0;
  svf_margin_level = 1;
  if (!svf_create_silicon_id_vectors()) return 0;
  switch (svf_data.operation) {
    case SVF_OP_PROGRAM: return svf_create_program_vectors();
    case SVF_OP_SILICON_ID: return 1;
    case SVF_OP_VERIFY: {
      svf_margin_level = 0;
      int ok = svf_create_verify_vectors();
      if (ok) {
        svf_margin_level = 2;
        ok = svf_create_verify_vectors();
      }
      return ok;
    }
    default: svf_internal_abort(kSource, "svf_create_vectors");
  }
}
