// The Slate and Lattixlogic sequences of JEDEC map kind 4: the silicon
// layouts the control file does not carry (product terms, interconnect
// selects, architecture bits, one-of-K selections, column runs), by part
// type and tree, both ways.  An entry no rule fits is reported (0) and
// left alone.

#include <array>

#include "pgmw/pgm_internal.h"

namespace {

// Works out where each fuse of a map entry lies in a tree's columns and copies it there or back.
// The two public functions build a Walk that differs only in its direction, and slate_sequence
// hands it to the first rule that fits the entry's column, fuse count and part type. Most rules
// only compute places and leave the copying to Walk::place, so one layout serves both directions;
// selection has a branch for each. The part type is read from pgm_tree_info, which must be set
// before either call.
constexpr std::array<pgm_sequence_entry, 88> kSlateCPterm = [] {
  constexpr int rows[72] = {73, 72, 65, 64, 57, 56, 49, 48, 41, 40, 31, 30, 23, 22, 15, 14, 7,  6,
                            71, 70, 63, 62, 55, 54, 47, 46, 39, 38, 29, 28, 21, 20, 13, 12, 5,  4,
                            69, 68, 61, 60, 53, 52, 45, 44, 35, 34, 27, 26, 19, 18, 11, 10, 3,  2,
                            67, 66, 59, 58, 51, 50, 43, 42, 33, 32, 25, 24, 17, 16, 9,  8,  1,  0};
  std::array<pgm_sequence_entry, 88> t{};
  // The first 72 fuses stay in the entry's own column, in the row order above, which leaves out
  // offsets 36 and 37. The last 16 lie 256 and 512 columns further on, eight rows each: fuse 83
  // gets column offset 512 and row offset 3.
  for (int i = 0; i < 88; ++i)
    t[static_cast<std::size_t>(i)] = i < 72 ? pgm_sequence_entry{0, rows[i]} : pgm_sequence_entry{i < 80 ? 256 : 512, (i - 72) % 8};
  return t;
}();
// Here the value is a right shift of the entry's mask, not a column offset.
constexpr pgm_sequence_entry kSlateCGia[5] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
// The value is a bit position and the second number a row offset; the twelve pairs cover four bits
// in each of three rows once.
constexpr pgm_sequence_entry kSlateCArch[12] = {{2, 1}, {3, 2}, {3, 0}, {2, 0}, {3, 1}, {1, 0},
                                                {1, 1}, {0, 2}, {0, 1}, {1, 2}, {0, 0}, {2, 2}};
constexpr int kSlateAArch[12] = {10, 3, 0, 1, 2, 8, 5, 4, 7, 11, 6, 9};
constexpr int kSlateCeArch[14] = {7, 3, 1, 5, 2, 11, 0, 10, 6, 4, 12, 9, 8, 13};
// Second column without rows 0, 3 and 6; the 13-fuse table below leaves out only row 3.
constexpr pgm_sequence_entry kLattixACfb[11] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
                                                {0, 6}, {1, 1}, {1, 2}, {1, 4}, {1, 5}};
constexpr pgm_sequence_entry kLattixBCfb[13] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                                                {1, 0}, {1, 1}, {1, 2}, {1, 4}, {1, 5}, {1, 6}};

// Fuse 7 lands at column 2, row 1 when b is set, and at column 1, row 3 when it is not.
pgm_sequence_entry lattix_mc(int i, bool b) { return b ? pgm_sequence_entry{i % 5, i / 5} : pgm_sequence_entry{i / 4, i % 4}; }

// The columns of a one-of-K selection by part type (0: none).
int selection_width(int type) {
  if (type >= 11 && type <= 13) return 8;
  if (type >= 14 && type <= 16) return 10;
  if ((type >= 17 && type <= 20) || (type >= 52 && type <= 55)) return 13;
  if ((type >= 21 && type <= 23) || (type >= 56 && type <= 58)) return 15;
  if (type == 24 || type == 59) return 18;
  if (type == 26 || type == 60 || type == 61) return 24;
  return 0;
}

// The length of a Slate in-system part's column run.
int run_length(int type) {
  if (type == 113) return 4;
  if (type >= 114 && type <= 116) return 8;
  if (type >= 117 && type <= 119) return 10;
  if (type >= 120 && type <= 122) return 13;
  if (type >= 123 && type <= 125) return 15;
  if (type == 126) return 18;
  return 24;
}

// Tells whether a selection counts its columns from the far end: for types 18 to 24 and 26 in
// trees other than 0, for types 53 to 61 in any tree. The test of v against width keeps the "none
// selected" value from being mirrored, which would wrap around.
bool reversed(int type, int n, std::uint32_t col, int width, std::uint32_t v) {
  const bool applies = ((type >= 18 && type <= 24) || type == 26) ? n != 0 : (type >= 53 && type <= 61);
  return applies && col < static_cast<std::uint32_t>(width) + 132 && v < static_cast<std::uint32_t>(width);
}

// One place of fuse i: a word and its bits; an inverted place stores the
// fuse's complement.
struct Place {
  // May be null when the tree has no such word; reading back then leaves the fuse as it was.
  std::uint16_t* word;
  unsigned bits;
  bool inverted;
};

// The direction and the data of one sequence walk.
struct Walk {
  // Number of the entry's first fuse; the rules count from 0 and this is added on access.
  std::uint32_t first;
  pgm_bytes& fuses;
  const jedec_map_entry& e;
  pgm_vector<column_record>& columns;
  int n, type;
  bool in;

  // Comparing with inverted by != acts as an exclusive or, so the same expression inverts on the
  // way in and undoes it on the way out.
  void place(std::uint32_t i, const Place& p) {
    if (in) {
      pgm_put_bits(p.word, p.bits, pgm_fuse(fuses, first + i) != p.inverted);
    } else if (p.word != nullptr) {
      pgm_set_fuse(fuses, first + i, ((*p.word & p.bits) != 0) != p.inverted);
    }
  }
  std::uint16_t* at_row(std::uint32_t column, std::int64_t row) { return pgm_word_at_row(columns, column, row); }
  std::uint16_t* at_index(std::uint32_t column, std::int64_t index) { return pgm_word_at_index(columns, column, index); }
  // A walk over a table of (column offset, row offset) pairs.
  template <std::size_t N>
  void table(const pgm_sequence_entry (&t)[N]) {
    for (std::uint32_t i = 0; i < e.count && i < N; ++i)
      place(i, {at_row(e.col + static_cast<std::uint32_t>(t[i].value), std::int64_t{e.row} + t[i].row_offset), e.mask, false});
  }
};

void pterm(Walk& w) {
  for (std::uint32_t i = 0; i < 88; ++i) {
    const pgm_sequence_entry& s = kSlateCPterm[i];
    w.place(i, {w.at_row(w.e.col + static_cast<std::uint32_t>(s.value), std::int64_t{w.e.row} + s.row_offset), w.e.mask, false});
  }
}

void interconnect(Walk& w) {
  for (std::uint32_t i = 0; i < w.e.count; ++i)
    w.place(i, {w.at_row(768, std::int64_t{w.e.row} + kSlateCGia[i].row_offset), static_cast<unsigned>(w.e.mask) >> kSlateCGia[i].value, false});
}

void slate_c_architecture(Walk& w) {
  for (std::uint32_t i = 0; i < 12; ++i) {
    const pgm_sequence_entry& s = kSlateCArch[i];
    // The mask only picks the direction here: 1 counts up from bit 0, anything else down from bit
    // 7. Value 3 gives 0x08 or 0x10.
    const unsigned bits = w.e.mask == 1 ? 1u << s.value : 0x80u >> s.value;
    w.place(i, {w.at_row(769, std::int64_t{w.e.row} + s.row_offset), bits, false});
  }
}

void slate_a_architecture(Walk& w) {
  for (std::uint32_t i = 0; i < 12; ++i)
    w.place(i, {w.at_row(88 + static_cast<std::uint32_t>(kSlateAArch[i]), w.e.row), w.e.mask, i == 11});
}

void slate_e_architecture(Walk& w) {
  const int t = w.type;
  // These trees hold the bits in plain column order; the others go through kSlateCeArch. Fuse 0 is
  // in column 89 when straight, otherwise in column 96.
  const bool straight = (t >= 10 && t <= 13 && w.n != 0) || (t >= 14 && t <= 26 && w.n >= 2);
  for (std::uint32_t i = 0; i < w.e.count; ++i) {
    std::uint16_t* word = straight ? w.at_index(89 + i, w.e.row) : w.at_row(89 + static_cast<std::uint32_t>(kSlateCeArch[i]), w.e.row);
    w.place(i, {word, w.e.mask, i == 11});
  }
}

void slate_as_e_architecture(Walk& w) {
  // Up to type 61, fuse 11 is stored inverted in column 100 and written a second time to column
  // 105. Reading back uses column 100 alone.
  const bool copy = w.type <= 61;
  for (std::uint32_t i = 0; i < 13; ++i) {
    const bool inverted = i == 11 && copy;
    w.place(i, {w.at_index(89 + i, w.e.row), w.e.mask, inverted});
    if (inverted && w.in) pgm_put_bits(w.at_index(105, w.e.row), w.e.mask, !pgm_fuse(w.fuses, w.first + i));
  }
}

// The fuses hold a column number in binary, highest bit first; the tree holds one bit in each of K
// columns, with only the chosen one clear. With eight columns, fuses 0, 1, 1 give 3, so column
// offset 3 is cleared and the other seven are set. Mirrored, it would be offset 4.
bool selection(Walk& w) {
  const int width = selection_width(w.type);
  if (width == 0) return false;
  const std::uint32_t len = w.e.count, k = static_cast<std::uint32_t>(width);
  if (w.in) {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < len; ++i) v = v << 1 | (pgm_fuse(w.fuses, w.first + i) ? 1u : 0u);
    if (reversed(w.type, w.n, w.e.col, width, v)) v = k - 1 - v;
    // A number of K or more matches no column, so all K bits are set and nothing is selected.
    for (std::uint32_t i = 0; i < k; ++i) pgm_put_bits(w.at_row(w.e.col + i, w.e.row), w.e.mask, i != v);
    return true;
  }
  std::uint32_t v = 0xFFFFFFFFu;
  int clear = 0;
  for (std::uint32_t i = 0; i < k; ++i) {
    const std::uint16_t* word = w.at_row(w.e.col + i, w.e.row);
    // A missing word is passed over and does not count as clear.
    if (word != nullptr && (*word & w.e.mask) == 0) ++clear, v = i;
  }
  // No clear column, or more than one, is no valid choice: all fuses then read back as 1.
  if (clear != 1) v = 0xFFFFFFFFu;
  if (reversed(w.type, w.n, w.e.col, width, v)) v = k - 1 - v;
  for (std::uint32_t i = 0; i < len; ++i) pgm_set_fuse(w.fuses, w.first + i, ((v >> (len - 1 - i)) & 1) != 0);
  return true;
}

bool column_run(Walk& w) {
  const std::uint32_t k = static_cast<std::uint32_t>(run_length(w.type));
  if (w.e.count != k) return false;
  // Columns from 129 on fall into blocks of k + 1, and the direction changes after every two
  // blocks. With k = 8, column 129 is in block 0 and runs down, so fuse 0 is in column 136; column
  // 147 is in block 2 and runs up from 147.
  const bool up = (((w.e.col - 129) / (k + 1)) >> 1) & 1;
  for (std::uint32_t i = 0; i < k; ++i) w.place(i, {w.at_row(up ? w.e.col + i : w.e.col + k - 1 - i, w.e.row), w.e.mask, false});
  return true;
}

bool long_run(Walk& w) {
  // 1024 fuses fill 64 whole words, 4096 fuses the low bytes of 512 words, lowest bit first. Fuse
  // 20 is bit 4 of word 1 in the first case and of word 2 in the second. The entry's mask is not
  // used.
  const std::uint32_t per_word = w.e.count == 1024 ? 16 : w.e.count == 4096 ? 8 : 0;
  if (per_word == 0) return false;
  for (std::uint32_t i = 0; i < w.e.count; ++i)
    w.place(i, {w.at_index(w.e.col, std::int64_t{w.e.row} + i / per_word), 1u << (i % per_word), false});
  return true;
}

bool lattix(Walk& w) {
  const std::uint32_t k = w.e.col, len = w.e.count;
  if ((k == 49 || k == 177) && len == 20) {
    for (std::uint32_t i = 0; i < 20; ++i) {
      // Type 87 numbers the 20 fuses across the five columns, the other types down the four rows
      // of each column.
      const pgm_sequence_entry s = lattix_mc(static_cast<int>(i), w.type == 87);
      w.place(i, {w.at_row(k + static_cast<std::uint32_t>(s.value), std::int64_t{w.e.row} + s.row_offset), w.e.mask, false});
    }
    return true;
  }
  if (k == 49 && len == 11) return w.table(kLattixACfb), true;
  if ((k == 49 || k == 177) && len == 13) return w.table(kLattixBCfb), true;
  return false;
}

// The first rule whose test holds; false when none does.
bool slate_sequence(Walk& w) {
  const std::uint32_t k = w.e.col, len = w.e.count;
  if (k < 256 && len == 88) return pterm(w), true;
  if (k == 768 && len <= 5) return interconnect(w), true;
  if (k == 769 && len == 12) return slate_c_architecture(w), true;
  if (k == 88 && len == 12) return slate_a_architecture(w), true;
  if (k == 89 && (len == 12 || len == 14)) return slate_e_architecture(w), true;
  if (k == 89 && len == 13) return slate_as_e_architecture(w), true;
  // Returns even on failure, so a short entry from column 128 on does not reach the rules below.
  if (k >= 128 && len <= 5) return selection(w);
  // Must come before lattix, which would otherwise take a 13-fuse run at column 177 by its column
  // and length alone.
  if (k >= 129 && len <= 24 && w.type >= 113 && w.type <= 128) return column_run(w);
  if (lattix(w)) return true;
  return long_run(w);
}

}  // namespace

int pgm_map_slate_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                           pgm_vector<column_record>& columns, int n) {
  Walk w{first, fuses, e, columns, n, pgm_tree_info->part_type, true};
  return slate_sequence(w) ? 1 : 0;
}

int pgm_unmap_slate_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                             pgm_vector<column_record>& columns, int n) {
  // With the direction false the columns are only read and the fuses written. The rules that can
  // fail do so before their first access, so a result of 0 leaves the fuses unchanged.
  Walk w{first, fuses, e, columns, n, pgm_tree_info->part_type, false};
  return slate_sequence(w) ? 1 : 0;
}
