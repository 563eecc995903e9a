// What the files of the programmer's data share and no other module uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// ---- pgm_ridge.cpp: Ridge sequences of a walk, placed a column at a time ---------------
// A walk of a map over the Ridge LAB and interconnect sequences places, for
// each column, the fuses of every LAB whose entry shares a row sequence at
// once: the LABs' fuses of a place make one word.  take() keeps an entry it
// can place so (one bit of one column, its words and fuses inside their
// buffers, whole bytes of fuses) and returns false for any other, which
// the caller maps alone after flush().  The entries kept hold distinct bits
// of their columns and distinct fuses, so their order among themselves
// does not change what they place; flush() places them before anything
// else is mapped.
class pgm_ridge_batch {
 public:
  pgm_ridge_batch(pgm_bytes& fuses, pgm_vector<column_record>& columns, int n,
                  const std::uint32_t inversion[12], bool in);
  bool take(std::uint32_t first, const jedec_map_entry& e);
  void flush();

 private:
  struct kept {
    const std::uint32_t* seq;
    std::uint32_t column, first, count, inv;
    int bit;
    int next;  // the next entry kept of the column, -1 none
  };
  pgm_bytes& fuses_;
  pgm_vector<column_record>& columns_;
  int n_;
  const std::uint32_t* inversion_;
  // The LABs exchanged at each pair q of places 64 + 2q and 65 + 2q: word
  // [q / 8][q % 8] has bit j where LAB j's inversion word has bit q.  An
  // entry that exchanges is LAB bit j's with inversion word j, so a group
  // of entries takes these bits under its own.
  std::uint16_t exchanged_[3][8] = {};
  bool in_;
  std::vector<kept> kept_;
  std::vector<std::uint16_t> held_;     // the bits of each column kept
  std::vector<int> head_, last_;        // the first and last entry kept of each column, -1 none
  std::vector<std::uint32_t> touched_;  // the columns with entries kept, in the order of their first
  // The sequences looked at, with their lowest and highest rows and
  // whether their exchanged pairs are adjacent rows; and the LAB tables by
  // revision and LAB, as they are found.
  struct table_facts {
    const std::vector<std::uint32_t>* rows;
    std::uint32_t low, high;
    bool adjacent;
  };
  std::vector<table_facts> facts_;
  int lab_facts_[2][16];  // the index in facts_ of each LAB's table, -1 not yet looked up
  int part_;              // the record's part type
  std::size_t facts_of(const std::vector<std::uint32_t>* rows);
  // Places blocks from_block to to_block (eight places each) of the
  // entries; the entries' sequences agree on the rows of those blocks.
  void place(const kept* from, const kept* to, std::uint32_t from_block, std::uint32_t to_block);
  void place_alone(const kept& k, std::uint16_t* words, std::uint32_t first_row, std::uint32_t from_block,
                   std::uint32_t to_block);
  // Blocks 0 to to_block of entries of several sequences whose blocks
  // hold the same rows in other orders; false when they do not.
  bool place_matched(const kept* from, const kept* to, std::uint32_t to_block);
};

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
