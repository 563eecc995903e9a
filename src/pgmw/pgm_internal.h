// What the files of the programmer's data share and no other module uses.
#pragma once

#include <cstdint>
#include <string>

#include "pgmw/pgm.h"
#include "pgmw/pgm_tree.h"

// ---- Fuses and words ----------------------------------------------------------------
inline bool pgm_fuse(const pgm_bytes& f, std::uint32_t n) { return n / 8 < f.size() && ((f[n / 8] >> (n % 8)) & 1); }
inline void pgm_set_fuse(pgm_bytes& f, std::uint32_t n, bool v) {
  if (n / 8 >= f.size()) return;
  if (v) f[n / 8] = static_cast<std::uint8_t>(f[n / 8] | (1u << (n % 8)));
  else f[n / 8] = static_cast<std::uint8_t>(f[n / 8] & ~(1u << (n % 8)));
}
// The prog_data word of a column at word index `index` (row less the
// column's first row), or null outside the column's words.
inline std::uint16_t* pgm_word_at_index(pgm_vector<column_record>& columns, std::uint32_t column, std::int64_t index) {
  if (column >= columns.size()) return nullptr;
  column_record& c = columns[column];
  if (!c.has_data() || index < 0 || index >= static_cast<std::int64_t>(c.row_count)) return nullptr;
  return c.prog_data() + index;
}
inline std::uint16_t* pgm_word_at_row(pgm_vector<column_record>& columns, std::uint32_t column, std::int64_t row) {
  if (column >= columns.size()) return nullptr;
  return pgm_word_at_index(columns, column, row - static_cast<std::int64_t>(columns[column].first_row));
}
// Sets or clears bits of a word (nothing for null).
inline void pgm_put_bits(std::uint16_t* w, unsigned mask, bool v) {
  if (w != nullptr) *w = static_cast<std::uint16_t>(v ? (*w | mask) : (*w & ~mask));
}

// ---- Files ------------------------------------------------------------------------------
// The file `name` (directory dropped) with the extension of file type
// `type` in the project's source directory.
std::string pgm_project_file(const char* name, int type);
// The path with its extension replaced by that of file type `type`.
std::string pgm_path_with_ext(const std::string& path, int type);
// A little-endian value of n bytes.
inline std::uint32_t pgm_le(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | p[k];
  return v;
}

// ---- The view of the selected tree ----------------------------------------------------
// Clears the view when `info` is the record in use (its trees are going).
void pgm_forget_tree_view(const pgm_tree_info_rec* info);

// ---- Strings ----------------------------------------------------------------------------
void pgm_register_string_table();
