// The fuse buffer (the design's fuses in JEDEC order) and the device trees'
// program data, mapped both ways through each tree's JEDEC map: plain runs
// down a column or across columns, bit walks, column lists, the Slate
// sequences and the repeated fuses of the Basalt parts.  Then the program
// data is combined with the masks, and the trees of a record are kept equal
// through the fuse buffer.

#include <array>
#include <cstdio>
#include <utility>

#include "genlib/ge_crc.h"
#include "genlib/ge_path.h"
#include "svf/svf_internal.h"

namespace {

constexpr const char* kSource = "svffile.cpp";

// Fuse n is bit n % 8 of byte n / 8, lowest bit first, so fuse 19 is bit 3 of byte 2. A fuse past
// the buffer reads as 0.
bool fuse_of(const std::vector<std::uint8_t>& fuses, std::uint32_t n) {
  return n / 8 < fuses.size() && ((fuses[n / 8] >> (n % 8)) & 1);
}

// A write past the buffer is dropped, so a map longer than the buffer does no harm.
void set_fuse(std::vector<std::uint8_t>& fuses, std::uint32_t n, bool v) {
  if (n / 8 >= fuses.size()) return;
  if (v) fuses[n / 8] = static_cast<std::uint8_t>(fuses[n / 8] | (1u << (n % 8)));
  else fuses[n / 8] = static_cast<std::uint8_t>(fuses[n / 8] & ~(1u << (n % 8)));
}

// The program-data word of a column at element index `element`, or null
// when the column or the row lies outside the tree.
std::uint16_t* word_at_element(std::vector<svf_column_rec>& columns, std::uint32_t column, std::int64_t element) {
  if (column >= columns.size()) return nullptr;
  svf_column_rec& c = columns[column];
  if (!c.has_arrays() || element < 0 || element >= static_cast<std::int64_t>(c.row_count)) return nullptr;
  return c.prg_dat() + element;
}

// The word of a column at row `row` (its first_row subtracted).
std::uint16_t* word_at_row(std::vector<svf_column_rec>& columns, std::uint32_t column, std::int64_t row) {
  // The column is tested here as well, because its first_row is read before word_at_element can
  // test it.
  if (column >= columns.size()) return nullptr;
  return word_at_element(columns, column, row - static_cast<std::int64_t>(columns[column].first_row));
}

// Null stands for a place outside the tree and is ignored, so callers can pass on a lookup result
// untested. All bits of the mask take the one fuse value.
void put_bits(std::uint16_t* w, unsigned mask, bool v) {
  if (w == nullptr) return;
  *w = static_cast<std::uint16_t>(v ? (*w | mask) : (*w & ~mask));
}

// Reads a fuse back from a word: 1 when any mask bit is set; a place
// outside the tree leaves the fuse as it is.
void get_bits(std::vector<std::uint8_t>& fuses, std::uint32_t n, const std::uint16_t* w, unsigned mask) {
  if (w != nullptr) set_fuse(fuses, n, (*w & mask) != 0);
}

// Column list L of a tree: a pointer to its length word (the offsets
// follow it, list[1..length]), or null when the table has no such list.
const std::uint16_t* column_list(const svf_device_tree& t, unsigned l, unsigned* length) {
  const std::vector<std::uint16_t>& words = t.pcf.column_lists;
  // Lists lie back to back, each a length word followed by its offsets, so list l is found by
  // stepping over l lists. In {2, 5, 9, 1, 7} list 1 starts at index 0 + 1 + 2 = 3, with length 1
  // and the single offset 7.
  std::size_t at = 0;
  for (unsigned k = 0; k < l && at < words.size(); ++k) at += 1 + std::size_t{words[at]};
  // The first test keeps the subtraction from wrapping; the second refuses a list cut off by the
  // end of the table.
  if (at >= words.size() || words.size() - at - 1 < words[at]) return nullptr;
  *length = words[at];
  return &words[at];
}

// Applies (in) or reads back (out) one map entry of a mapped kind.
void walk_entry(std::vector<std::uint8_t>& fuses, std::uint32_t first, const ge_pcf_jedec_entry& e,
                svf_device_tree& t, int tree, bool in) {
  std::vector<svf_column_rec>& columns = t.columns;
  // The low half of map_word is the kind. The high half is used by kind 256 alone, as the number
  // of its column list.
  const unsigned kind = e.map_word & 0xFFFF;
  switch (kind) {
    case 0:
    case 64: {
      // A run down one column: its words are consecutive.
      if (e.col >= columns.size() || !columns[e.col].has_arrays()) return;
      svf_column_rec& c = columns[e.col];
      for (std::uint32_t k = 0; k < e.count; ++k) {
        const std::int64_t element = std::int64_t{e.row} + k - c.first_row;
        // Rows before the column's first are skipped and the loop ends at the first row past its
        // last, since rows only rise. The fuse number is first + k throughout, so skipped rows do
        // not shift the fuses after them.
        if (element < 0) continue;
        if (element >= static_cast<std::int64_t>(c.row_count)) break;
        std::uint16_t* w = c.prg_dat() + element;
        // Reading back, an entry with an empty mask gives 1 for its fuses; otherwise a fuse is 1
        // when any mask bit is set in the word.
        if (in) put_bits(w, e.mask, fuse_of(fuses, first + k));
        else set_fuse(fuses, first + k, e.mask == 0 || (*w & e.mask) != 0);
      }
      return;
    }
    case 2:
      // One fuse for each column, all in the same row and under the same mask.
      for (std::uint32_t k = 0; k < e.count; ++k) {
        std::uint16_t* w = word_at_row(columns, e.col + k, e.row);
        if (in) put_bits(w, e.mask, fuse_of(fuses, first + k));
        else get_bits(fuses, first + k, w, e.mask);
      }
      return;
    case 4:
      if (in) svf_map_slate_sequence(first, fuses, e, columns, tree);
      else svf_unmap_slate_sequence(first, fuses, e, columns, tree);
      return;
    case 8: {
      // Fuses run from the mask's bit down to bit 0, then start again at the mask in the next row.
      // With mask 0x80 and 10 fuses, the first eight are bits 7 to 0 of the row and the last two
      // are bits 7 and 6 of the next.
      std::int64_t row = e.row;
      unsigned bit = e.mask;
      for (std::uint32_t k = 0; k < e.count; ++k) {
        std::uint16_t* w = word_at_row(columns, e.col, row);
        if (in) put_bits(w, bit, fuse_of(fuses, first + k));
        else get_bits(fuses, first + k, w, bit);
        if (bit == 1 || bit == 0) {
          ++row;
          bit = e.mask;
        } else {
          bit >>= 1;
        }
      }
      return;
    }
    case 256: {
      unsigned length = 0;
      const std::uint16_t* list = column_list(t, e.map_word >> 16, &length);
      // The first fuse sits in e.col itself and the others at the listed offsets, so the entry
      // must have one fuse more than the list has offsets. A mismatch moves nothing, and only the
      // pass into the tree reports it.
      if (list == nullptr || e.count != length + 1) {
        if (in) svf_internal_error(kSource, "svf_map_jed_to_tree");
        return;
      }
      for (std::uint32_t d = 0; d < e.count; ++d) {
        // list[0] is the length word, so for d from 1 up list[d] is the matching offset.
        const std::uint32_t column = e.col + (d == 0 ? 0u : list[d]);
        std::uint16_t* w = word_at_row(columns, column, e.row);
        if (in) put_bits(w, e.mask, fuse_of(fuses, first + d));
        else get_bits(fuses, first + d, w, e.mask);
      }
      return;
    }
    // An unknown kind moves no data, but the callers still step over its fuses, which keeps later
    // entries at the right fuse numbers.
    default: return;
  }
}

// Table entries with the same fuse number form a group and must be adjacent. The first one
// supplies the fuse and its own place is not written here; the others get a copy of the value. A
// zero mask ends the table.
void apply_repeats(std::vector<std::uint8_t>& fuses, svf_device_tree& t, int part_type) {
  const std::vector<svf_repeat_entry>* table = svf_repeat_table(part_type);
  if (table == nullptr) return;
  for (std::size_t k = 0; k < table->size() && (*table)[k].mask != 0;) {
    const svf_repeat_entry& head = (*table)[k];
    const bool v = fuse_of(fuses, head.fuse);
    for (++k; k < table->size() && (*table)[k].mask != 0 && (*table)[k].fuse == head.fuse; ++k)
      put_bits(word_at_row(t.columns, (*table)[k].col, (*table)[k].row), (*table)[k].mask, v);
  }
}

// Builds a repeat table by its rule (see the table parameters below).
std::vector<svf_repeat_entry> repeats(std::uint32_t first, std::initializer_list<std::uint16_t> rows,
                                      std::uint16_t shift, std::uint16_t t1, std::uint16_t t2, std::uint16_t t3) {
  std::vector<svf_repeat_entry> out;
  // g is the fuse's offset from first; all places pushed before it rises share one fuse.
  std::uint32_t g = 0;
  // Each call makes a group of two: the place itself and its mirror in column 8983 - c, shift rows
  // further on. In the first table column 4113, row 26 is paired with column 4870, row 26 + 32 =
  // 58.
  auto pair = [&](std::uint16_t c, std::uint16_t r) {
    out.push_back({c, r, 1, 0, first + g});
    out.push_back({static_cast<std::uint16_t>(8983 - c), static_cast<std::uint16_t>(r + shift), 1, 0, first + g});
    ++g;
  };
  for (std::uint16_t r : rows)
    for (std::uint16_t c : {4113, 4111, 4109, 4110, 4112}) pair(c, r);
  for (std::uint16_t r : {1, 9})
    for (std::uint16_t c : {4114, 4113, 4111, 4109, 4110, 4112}) pair(c, r);
  // The nine rows of five columns and two rows of six have used offsets 0 to 56. Offsets 57 to 60
  // get no repeats, and the last six groups take 61 to 66.
  g = 61;
  for (std::uint16_t r : {76, 75})
    for (std::uint16_t c : {8203, 8204, 8205}) {
      const auto c2 = static_cast<std::uint16_t>(c + 767);
      // These groups have four places, two in column c and two in c + 767. In the first table,
      // column 8203 at row 76 is repeated at row 170, and column 8970 gets rows 334 and 428.
      for (auto [cc, rr] : {std::pair{c, r}, std::pair{c, static_cast<std::uint16_t>(r + t1)},
                            std::pair{c2, static_cast<std::uint16_t>(r + t2)},
                            std::pair{c2, static_cast<std::uint16_t>(r + t3)}})
        out.push_back({cc, rr, 1, 0, first + g});
      ++g;
    }
  // The entry with mask 0 is the end mark that apply_repeats stops at.
  out.push_back({0, 0, 0, 0, 0});
  return out;
}

// Width of a one-hot group (case 7) by part type; 0 for another type.
int one_hot_width(int type) {
  if (type >= 11 && type <= 13) return 8;
  if (type >= 14 && type <= 16) return 10;
  if ((type >= 17 && type <= 20) || (type >= 52 && type <= 55)) return 13;
  if ((type >= 21 && type <= 23) || (type >= 56 && type <= 58)) return 15;
  if (type == 24 || type == 59) return 18;
  if (type == 26 || type == 60 || type == 61) return 24;
  return 0;
}

// Run length of a Slate part's column run (case 8).
int run_length(int type) {
  if (type == 113) return 4;
  if (type >= 114 && type <= 116) return 8;
  if (type >= 117 && type <= 119) return 10;
  if (type >= 120 && type <= 122) return 13;
  if (type >= 123 && type <= 125) return 15;
  if (type == 126) return 18;
  // Of the Slate types 127 and 128 end up here. Other types never do, because slate_sequence tests
  // svf_is_slate before it calls column_run.
  return 24;
}

bool mirrored(int type, int tree, int k_col, int w, std::uint32_t h) {
  // The first range of types is mirrored only in trees after the first, the second range in every
  // tree. The limit on h also keeps the all-ones value that one_hot uses for an unreadable group
  // from being mirrored.
  const bool kind = ((type >= 18 && type <= 24) || type == 26) ? tree >= 1 : (type >= 53 && type <= 61);
  return kind && k_col < w + 132 && h < static_cast<std::uint32_t>(w);
}

// One place of a kind-4 entry: column, element index and mask; an
// inverted place stores the fuse's complement.
struct Place {
  std::uint32_t column;
  // Already relative to the column's first row; a negative value lies outside and makes
  // word_at_element return null.
  std::int64_t element;
  unsigned mask;
  bool inverted;
};

std::int64_t element(std::vector<svf_column_rec>& columns, std::uint32_t column, std::int64_t row) {
  if (column >= columns.size()) return -1;
  return row - static_cast<std::int64_t>(columns[column].first_row);
}

// The place of fuse i of a kind-4 entry of cases 1 to 6; false for cases
// 7 and 8 and for an entry that matches no case.
bool sequence_place(const ge_pcf_jedec_entry& e, std::uint32_t i, std::vector<svf_column_rec>& columns, int tree,
                    int type, Place* p);

}  // namespace

// The sequence tables turn a fuse's index within its entry into a place. Here value is a column
// offset: the first 72 fuses stay in the entry's column in the row order of kRows, then eight go
// to column + 256 and eight to column + 512. Fuse 72 is row 0 of column + 256 and fuse 87 is row 7
// of column + 512.
const std::array<svf_sequence_entry, 88> svf_slate_c_pterm_sequence = [] {
  // The rows run from 0 to 73, each once, without 36 and 37.
  constexpr int kRows[72] = {73, 72, 65, 64, 57, 56, 49, 48, 41, 40, 31, 30, 23, 22, 15, 14, 7,  6,
                             71, 70, 63, 62, 55, 54, 47, 46, 39, 38, 29, 28, 21, 20, 13, 12, 5,  4,
                             69, 68, 61, 60, 53, 52, 45, 44, 35, 34, 27, 26, 19, 18, 11, 10, 3,  2,
                             67, 66, 59, 58, 51, 50, 43, 42, 33, 32, 25, 24, 17, 16, 9,  8,  1,  0};
  std::array<svf_sequence_entry, 88> t{};
  for (int i = 0; i < 88; ++i)
    t[static_cast<std::size_t>(i)] = i < 72 ? svf_sequence_entry{0, kRows[i]}
                                            : svf_sequence_entry{i < 80 ? 256 : 512, (i - 72) % 8};
  return t;
}();
// Here value is a right shift of the entry's mask, and all five bits are in one row.
const std::array<svf_sequence_entry, 5> svf_slate_c_gia_sequence = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}};
// Here value is a bit number from 0 to 3, with three row offsets, so twelve fuses fill four bits
// in each of three rows.
const std::array<svf_sequence_entry, 12> svf_slate_c_arch_sequence = {
    {{2, 1}, {3, 2}, {3, 0}, {2, 0}, {3, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 1}, {1, 2}, {0, 0}, {2, 2}}};
// Here value is a column offset from 88; each of the twelve columns appears once.
const std::array<svf_sequence_entry, 12> svf_slate_a_arch_sequence = {
    {{10, 0}, {3, 0}, {0, 0}, {1, 0}, {2, 0}, {8, 0}, {5, 0}, {4, 0}, {7, 0}, {11, 0}, {6, 0}, {9, 0}}};
// Offsets from column 89. An entry of 12 fuses uses just the first twelve, which leaves out
// offsets 8 and 13.
const std::array<svf_sequence_entry, 14> svf_slate_c_e_arch_sequence = {{{7, 0}, {3, 0}, {1, 0}, {5, 0}, {2, 0},
                                                                         {11, 0}, {0, 0}, {10, 0}, {6, 0}, {4, 0},
                                                                         {12, 0}, {9, 0}, {8, 0}, {13, 0}}};

namespace {

bool sequence_place(const ge_pcf_jedec_entry& e, std::uint32_t i, std::vector<svf_column_rec>& columns, int tree,
                    int type, Place* p) {
  // The case is recognised by the entry's start column and fuse count alone, except at column 89,
  // where part type and tree number also count. The tests on count keep i inside each table.
  const std::uint32_t k = e.col, n = e.count, m = e.mask;
  const std::int64_t r = e.row;
  if (k < 256 && n == 88) {
    const auto& s = svf_slate_c_pterm_sequence[i];
    const std::uint32_t c = k + static_cast<std::uint32_t>(s.value);
    *p = {c, element(columns, c, r + s.row_offset), m, false};
    return true;
  }
  if (k == 768 && n <= 5) {
    const auto& s = svf_slate_c_gia_sequence[i];
    *p = {768, element(columns, 768, r + s.row_offset), m >> s.value, false};
    return true;
  }
  if (k == 769 && n == 12) {
    // A mask of 1 counts bits upward from bit 0, any other mask downward from bit 7. For value 2
    // the bit is 0x04 or 0x20.
    const auto& s = svf_slate_c_arch_sequence[i];
    *p = {769, element(columns, 769, r + s.row_offset), m == 1 ? 1u << s.value : 128u >> s.value, false};
    return true;
  }
  if (k == 88 && n == 12) {
    // The twelfth fuse, i == 11, is stored as its complement here, and in both branches of the
    // next case as well.
    const std::uint32_t c = 88 + static_cast<std::uint32_t>(svf_slate_a_arch_sequence[i].value);
    *p = {c, element(columns, c, r), m, i == 11};
    return true;
  }
  if (k == 89 && (n == 12 || n == 14)) {
    // These trees hold the fuses in plain column order from 89; the others go through the table.
    if ((type >= 10 && type <= 13 && tree >= 1) || (type >= 14 && type <= 26 && tree >= 2)) {
      *p = {89 + i, r, m, i == 11};
    } else {
      const std::uint32_t c = 89 + static_cast<std::uint32_t>(svf_slate_c_e_arch_sequence[i].value);
      *p = {c, element(columns, c, r), m, i == 11};
    }
    return true;
  }
  // The columns are in plain order here too, but the twelfth fuse is inverted only for part types
  // up to 61.
  if (k == 89 && n == 13) {
    *p = {89 + i, r, m, i == 11 && type <= 61};
    return true;
  }
  return false;
}

void write_place(std::vector<svf_column_rec>& columns, const Place& p, bool fuse) {
  put_bits(word_at_element(columns, p.column, p.element), p.mask, p.inverted ? !fuse : fuse);
}

// Case 7: the one-hot group of w columns from K at row r.
void one_hot(std::uint32_t first, std::vector<std::uint8_t>& fuses, const ge_pcf_jedec_entry& e,
             std::vector<svf_column_rec>& columns, int tree, int type, bool in) {
  const int w = one_hot_width(type);
  if (w == 0) {
    svf_internal_error(kSource, in ? "svf_map_slate_sequence" : "svf_unmap_slate_sequence");
    return;
  }
  const std::uint32_t n = e.count;
  // The fuses form a binary number, first fuse highest, that names the one column whose bit is
  // cleared; the others are set. With 8 columns and fuses 1, 0, 1 the number is 5, so column e.col
  // + 5 is cleared. A number of w or more clears none.
  if (in) {
    std::uint32_t h = 0;
    for (std::uint32_t i = 0; i < n; ++i) h = h << 1 | (fuse_of(fuses, first + i) ? 1u : 0u);
    // Mirrored groups count from the far end: with 13 columns, 2 becomes 13 - 2 - 1 = 10. Applying
    // it twice gives the number back, so the read below uses the same formula.
    if (mirrored(type, tree, e.col, w, h)) h = static_cast<std::uint32_t>(w) - h - 1;
    for (int c = 0; c < w; ++c) put_bits(word_at_row(columns, e.col + static_cast<std::uint32_t>(c), e.row), e.mask, static_cast<std::uint32_t>(c) != h);
    return;
  }
  std::uint32_t h = 0xFFFFFFFFu;
  int clear = 0;
  for (int c = 0; c < w; ++c) {
    const std::uint16_t* word = word_at_row(columns, e.col + static_cast<std::uint32_t>(c), e.row);
    if (word != nullptr && (*word & e.mask) == 0) {
      ++clear;
      h = static_cast<std::uint32_t>(c);
    }
  }
  // A group with no clear column or several names no number, and all its fuses then read as 1.
  if (clear != 1) h = 0xFFFFFFFFu;
  if (mirrored(type, tree, e.col, w, h)) h = static_cast<std::uint32_t>(w) - h - 1;
  for (std::uint32_t i = 0; i < n; ++i) set_fuse(fuses, first + i, (h >> (n - 1 - i)) & 1);
}

// Case 8: a run of k columns at row r, up from K or down from K + k - 1.
void column_run(std::uint32_t first, std::vector<std::uint8_t>& fuses, const ge_pcf_jedec_entry& e,
                std::vector<svf_column_rec>& columns, int type, bool in) {
  const int k = run_length(type);
  if (static_cast<int>(e.count) != k) {
    svf_internal_error(kSource, in ? "svf_map_slate_sequence" : "svf_unmap_slate_sequence");
    return;
  }
  // From column 129 on, columns fall into groups of k + 1, and the direction changes after every
  // two groups. With k = 8, columns 129 to 146 run down and 147 to 164 run up. An entry at 129
  // therefore puts its first fuse in column 136 and its last in 129. The caller has made sure that
  // e.col is above 128, so the subtraction cannot wrap.
  const bool up = (((e.col - 129) / static_cast<std::uint32_t>(k + 1)) >> 1) & 1;
  for (std::uint32_t i = 0; i < e.count; ++i) {
    const std::uint32_t c = up ? e.col + i : e.col + static_cast<std::uint32_t>(k) - 1 - i;
    std::uint16_t* w = word_at_row(columns, c, e.row);
    if (in) put_bits(w, e.mask, fuse_of(fuses, first + i));
    else get_bits(fuses, first + i, w, e.mask);
  }
}

void slate_sequence(std::uint32_t first, std::vector<std::uint8_t>& fuses, const ge_pcf_jedec_entry& e,
                    std::vector<svf_column_rec>& columns, int tree, bool in) {
  const int type = svf_tree_info->part_type;
  Place p;
  // Whether an entry fits one of the place tables does not depend on the fuse, so fuse 0 answers
  // for the whole entry.
  if (sequence_place(e, 0, columns, tree, type, &p)) {
    for (std::uint32_t i = 0; i < e.count; ++i) {
      sequence_place(e, i, columns, tree, type, &p);
      if (in) {
        const bool fuse = fuse_of(fuses, first + i);
        write_place(columns, p, fuse);
        // For these parts the twelfth fuse has a second inverted place, in column 89 + 11 + 5 =
        // 105. It is only written; reading back uses the first place.
        if (e.col == 89 && e.count == 13 && i == 11 && type <= 61)
          write_place(columns, Place{89 + 11 + 5, p.element, p.mask, true}, fuse);
      } else {
        const std::uint16_t* w = word_at_element(columns, p.column, p.element);
        if (w != nullptr) set_fuse(fuses, first + i, ((*w & p.mask) != 0) != p.inverted);
      }
    }
    return;
  }
  // Place tables are tried first, then short entries as one-hot groups, then longer ones on Slate
  // parts as column runs. An entry that fits none of them moves no fuse.
  if (e.col > 127 && e.count <= 5) return one_hot(first, fuses, e, columns, tree, type, in);
  if (e.col > 128 && e.count <= 24 && svf_is_slate(type)) return column_run(first, fuses, e, columns, type, in);
}

void dump_fuse_buffer(std::uint32_t total) {
  char path[1100];
  std::snprintf(path, sizeof path, "%s", svf_tree_info->object_name.c_str());
  ge_add_ext(path, "JBF");
  ge_convert_path_case(path);
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return;
  svf_debug_message("Writing JEDEC buffer to file '%s' (%d bits)", path, static_cast<int>(total));
  // A partly used last byte is written whole, so 17 fuses give 3 bytes, but never more than the
  // buffer holds.
  const std::size_t bytes = std::min<std::size_t>(total / 8 + (total % 8 ? 1 : 0), svf_jedbuf->size());
  std::fwrite(svf_jedbuf->data(), 1, bytes, f);
  std::fclose(f);
}

}  // namespace


// The arguments are the group's first fuse, nine rows, the row shift of the mirrored column and
// the three row offsets of the four-place groups. With first 201480 the table covers fuses up to
// 201480 + 66 = 201546.
const std::vector<svf_repeat_entry> svf_basalt_a_repeats =
    repeats(201480, {26, 18, 19, 11, 3, 10, 2, 25, 17}, 32, 94, 258, 352);
const std::vector<svf_repeat_entry> svf_basalt_b_repeats =
    repeats(250650, {26, 18, 35, 34, 33, 10, 2, 25, 17}, 40, 118, 282, 400);
const std::vector<svf_repeat_entry> svf_basalt_c_repeats =
    repeats(299820, {26, 18, 42, 41, 33, 10, 2, 25, 17}, 48, 142, 306, 448);
const std::vector<svf_repeat_entry> svf_basalt_d_repeats =
    repeats(348990, {26, 18, 49, 41, 33, 10, 2, 25, 17}, 56, 166, 330, 496);

// Types 67 to 69 and 73 are Basalt parts without a table; for them, as for other families, null
// makes apply_repeats do nothing.
const std::vector<svf_repeat_entry>* svf_repeat_table(int type) {
  if (type >= 62 && type <= 66) return &svf_basalt_a_repeats;
  if (type >= 70 && type <= 72) return &svf_basalt_b_repeats;
  if (type >= 74 && type <= 76) return &svf_basalt_c_repeats;
  if (type >= 77 && type <= 80) return &svf_basalt_d_repeats;
  return nullptr;
}

void svf_map_slate_sequence(std::uint32_t first, std::vector<std::uint8_t>& fuses, const ge_pcf_jedec_entry& e,
                            std::vector<svf_column_rec>& columns, int tree) {
  slate_sequence(first, fuses, e, columns, tree, true);
}

void svf_unmap_slate_sequence(std::uint32_t first, std::vector<std::uint8_t>& fuses, const ge_pcf_jedec_entry& e,
                              std::vector<svf_column_rec>& columns, int tree) {
  slate_sequence(first, fuses, e, columns, tree, false);
}

// Map entries hold no fuse number of their own. An entry starts where the counts before it add up
// to, so address must advance for every entry, mapped or not.
void svf_map_jed_to_tree(int n) {
  svf_device_tree& t = svf_tree_info->trees[static_cast<std::size_t>(n)];
  std::vector<std::uint8_t>& fuses = svf_tree_info->fuse_buffer;
  std::uint32_t address = 0;
  for (std::size_t k = 0; k < t.map_entries(); ++k) {
    const ge_pcf_jedec_entry& e = t.pcf.jedec_map[k];
    walk_entry(fuses, address, e, t, n, true);
    address += e.count;
  }
  // Repeats come last, so that they overwrite whatever the map entries put in the repeated places.
  apply_repeats(fuses, t, svf_tree_info->part_type);
}

// The walk matches svf_map_jed_to_tree entry for entry. Fuses whose place is outside the tree keep
// their old value in the buffer, and repeated places are not read as such.
void svf_map_tree_to_jed(int n) {
  svf_device_tree& t = svf_tree_info->trees[static_cast<std::size_t>(n)];
  std::vector<std::uint8_t>& fuses = svf_tree_info->fuse_buffer;
  std::uint32_t address = 0;
  for (std::size_t k = 0; k < t.map_entries(); ++k) {
    const ge_pcf_jedec_entry& e = t.pcf.jedec_map[k];
    walk_entry(fuses, address, e, t, n, false);
    address += e.count;
  }
  if (svf_debug_mode && svf_tree_info == &svf_single_tree_info && svf_cfg_on("PROGRAMMER_DUMP_TREE") &&
      svf_jedbuf != nullptr)
    dump_fuse_buffer(address);
}

// Where both masks are set the data stays, and where both are clear it becomes 0. Where they
// differ it becomes 0 in a tree of ones and 1 in a tree of zeros. With program mask 0xFF,
// blank-check mask 0xF0 and data 0x3C the result is 0x30 or 0x3F. A second run changes nothing.
void svf_mask_data(int n) {
  svf_device_tree& t = svf_tree_info->trees[static_cast<std::size_t>(n)];
  for (svf_column_rec& c : t.columns) {
    if (!c.has_arrays()) continue;
    std::uint16_t *d = c.prg_dat(), *p = c.prg_msk(), *b = c.bck_msk();
    for (std::uint32_t r = 0; r < c.row_count; ++r) {
      const unsigned both = p[r] & b[r] & d[r];
      d[r] = static_cast<std::uint16_t>(t.all_ones ? both : both | (p[r] ^ b[r]));
    }
  }
}

// Tree n is the source and the other trees are overwritten from it. It must be masked before it is
// read back, so that the fuse buffer and then the other trees see the masked values. Each of the
// others is masked again with its own masks.
void svf_update_tree(int n) {
  if (!svf_tree_info->uses_trees) return;
  svf_mask_data(n);
  svf_map_tree_to_jed(n);
  for (int i = 0; i < static_cast<int>(svf_tree_info->trees.size()); ++i) {
    if (i == n) continue;
    svf_map_jed_to_tree(i);
    svf_mask_data(i);
  }
}

// The search continues from the entry the last call found, so neighbouring fuses take few steps.
// svf_jedec_addr is always the sum of the counts before svf_jedec_index, and both loops move the
// two together. svf_select_tree must have run, since it sets the tree and resets this cursor.
int svf_get_jedec_info(std::uint32_t fuse, svf_jedec_info* result) {
  const char* function = "svf_get_jedec_info";
  if (svf_selected == nullptr) return svf_internal_error(kSource, function), 0;
  const std::size_t entries = svf_selected->map_entries();
  const std::vector<ge_pcf_jedec_entry>& map = svf_selected->pcf.jedec_map;
  while (svf_jedec_index < entries && fuse < svf_jedec_addr) {
    if (svf_jedec_index == 0) return svf_internal_error(kSource, function), 0;
    --svf_jedec_index;
    svf_jedec_addr -= map[svf_jedec_index].count;
  }
  while (svf_jedec_index < entries && fuse >= svf_jedec_addr + map[svf_jedec_index].count) {
    svf_jedec_addr += map[svf_jedec_index].count;
    ++svf_jedec_index;
  }
  if (svf_jedec_index >= entries) return svf_internal_error(kSource, function), 0;
  const ge_pcf_jedec_entry& e = map[svf_jedec_index];
  // The row is worked out as for a run down one column. With entries of 100 and 50 fuses, fuse 120
  // is in the second, at its row + 20.
  const std::uint32_t row = e.row + (fuse - svf_jedec_addr);
  // The column test comes first because the row limit is read from that column's record.
  if (e.col >= static_cast<std::uint32_t>(svf_max_column) || e.mask == 0 ||
      row >= svf_col[e.col].first_row + svf_col[e.col].row_count)
    return svf_internal_error(kSource, function), 0;
  *result = {e.col, static_cast<std::uint16_t>(row), e.count, e.mask};
  return 1;
}
