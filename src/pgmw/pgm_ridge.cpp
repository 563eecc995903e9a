// The Ridge sequences of JEDEC map kinds 16 and 128 (ridge_a, part type 6,
// and ridge_b, part type 9): the row sequences of the LAB arrays, the
// interconnect (PIA) and the clock broadcast, and ridge_b's interconnect
// inversion words, which exchange the rows of a pair where a LAB uses a
// line.
//
// The PIA and pin-feedback rows the interconnect block uses are laid out
// here: ridge_b's PIA fuse j of a line lies in the 16-row block of
// macrocell feedback row j/16 (pgm_ridge_b_pia_mcfb_row) for j < 192 and
// at pin-feedback row j - 192 after that, so that the inversion words read
// from the fuses and from tree 0 examine the same words.

#include <algorithm>
#include <array>

#include "pgmw/pgm_internal.h"

namespace {

using Rows = std::vector<std::uint32_t>;

constexpr int kPermA[4][16] = {{15, 14, 11, 10, 5, 4, 1, 0, 13, 12, 9, 8, 7, 6, 3, 2},
                               {0, 1, 4, 5, 10, 2, 3, 6, 7, 8, 9, 11, 12, 13, 14, 15},
                               {10, 5, 4, 1, 0, 15, 14, 13, 12, 11, 9, 8, 7, 6, 3, 2},
                               {0, 1, 4, 5, 10, 11, 14, 15, 2, 3, 6, 7, 8, 9, 12, 13}};
constexpr int kPermB[4][16] = {{15, 14, 11, 10, 5, 4, 1, 0, 13, 12, 9, 8, 7, 6, 3, 2},
                               {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                               {5, 4, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 3, 2},
                               {0, 1, 4, 5, 10, 11, 14, 15, 2, 3, 6, 7, 8, 9, 12, 13}};
// The permutation of each LAB: ridge_a LABs 0-7, ridge_b LABs 0-11.
constexpr int kLabPermA[8] = {0, 1, 2, 3, 0, 1, 2, 3};
constexpr int kLabPermB[12] = {0, 1, 2, 1, 2, 3, 0, 1, 2, 1, 2, 3};

constexpr int kQ[5][8] = {{0, 1, 3, 2, 6, 7, 5, 4}, {4, 5, 7, 6, 2, 3, 1, 0}, {2, 6, 7, 5, 4, 0, 1, 3},
                          {6, 7, 5, 4, 2, 0, 1, 3}, {6, 7, 5, 4, 3, 2, 0, 1}};
// Q1 and Q2 of each LAB (indexes into kQ).
constexpr int kQ1A[8] = {0, 1, 2, 1, 0, 1, 2, 1};
constexpr int kQ1B[12] = {0, 1, 3, 1, 4, 1, 0, 1, 3, 1, 4, 1};
constexpr int kQ2B[12] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};

constexpr std::uint32_t kMcfbRows[12] = {256, 288, 320, 344, 384, 408, 448, 472, 512, 536, 576, 608};
constexpr int kMcfbOrder[16] = {15, 14, 11, 10, 4, 5, 0, 1, 12, 13, 8, 9, 7, 6, 3, 2};
constexpr std::uint32_t kPinfbBase[8] = {272, 336, 400, 464, 528, 280, 304, 312};
constexpr int kPinfbOrder[2][8] = {{6, 7, 4, 5, 3, 2, 0, 1}, {1, 0, 3, 2, 5, 4, 7, 6}};
constexpr int kPiaOrderA[16] = {14, 15, 10, 11, 5, 4, 1, 0, 13, 12, 9, 8, 6, 7, 2, 3};
constexpr int kAxPia[16] = {0, 2, 6, 4, 12, 14, 10, 8, 1, 3, 7, 5, 13, 15, 11, 9};
constexpr std::uint32_t kCandidateBits = 0x5BDBDBDAu;

Rows lab_rows(const int (&perm)[16]) {
  Rows s;
  for (int t = 0; t < 16; ++t)
    for (std::uint32_t d : {0u, 1u, 64u, 65u}) s.push_back(2u * static_cast<std::uint32_t>(perm[t]) + d);
  for (std::uint32_t r = 128; r < 176; ++r) s.push_back(r);
  for (std::uint32_t r = 32; r < 48; ++r) s.push_back(r);
  return s;
}

Rows lab_rows_a_revision(const int (&q1)[8], const int (&q2)[8], bool odd_first) {
  Rows s;
  for (int t = 0; t < 8; ++t)
    for (std::uint32_t d : {1u, 0u, 3u, 2u}) s.push_back(8u * static_cast<std::uint32_t>(q1[t]) + d);
  for (int t = 0; t < 8; ++t)
    for (std::uint32_t d : {5u, 4u, 7u, 6u}) s.push_back(8u * static_cast<std::uint32_t>(q2[t]) + d);
  for (std::uint32_t block : {88u, 80u, 112u, 120u, 104u, 96u})
    for (std::uint32_t r = block; r < block + 8; ++r) s.push_back(odd_first ? r ^ 1u : r);
  for (std::uint32_t r : {129u, 128u, 137u, 136u, 145u, 144u, 153u, 152u, 131u, 130u, 139u, 138u, 147u, 146u, 155u, 154u})
    s.push_back(r);
  return s;
}

Rows clock_rows() {
  Rows s;
  for (auto [from, to] : {std::pair{0u, 48u}, std::pair{64u, 96u}, std::pair{128u, 176u}})
    for (std::uint32_t r = from; r < to; ++r) s.push_back(r);
  return s;
}

Rows pia_rows_a() {
  Rows s;
  for (std::uint32_t j = 0; j < 180; ++j) s.push_back(256 + 16 * (j / 16) + static_cast<std::uint32_t>(kPiaOrderA[j % 16]));
  return s;
}

std::uint32_t pinfb_row(std::uint32_t j) {
  return kPinfbBase[j / 8] + static_cast<std::uint32_t>(kPinfbOrder[(j / 8) % 2][j % 8]);
}

Rows pia_rows_b() {
  Rows s;
  for (std::uint32_t j = 0; j < 192; ++j) s.push_back(kMcfbRows[j / 16] + static_cast<std::uint32_t>(kMcfbOrder[j % 16]));
  for (std::uint32_t j = 0; j < 64; ++j) s.push_back(pinfb_row(j));
  return s;
}

Rows pia_rows_ax() {
  Rows s;
  for (std::uint32_t j = 0; j < 128; ++j) s.push_back(8 * static_cast<std::uint32_t>(kAxPia[j % 16]) + j / 16);
  for (std::uint32_t j = 128; j < 180; ++j) s.push_back(j);
  return s;
}

Rows pia_rows_bx() {
  Rows s;
  for (std::uint32_t j = 0; j < 256; ++j) s.push_back(16 * static_cast<std::uint32_t>(kAxPia[j % 16]) + j / 16);
  return s;
}

// The lowest and highest row of a sequence (the sequences are the
// tables above, made once), looked up by the sequence's address.
std::pair<std::uint32_t, std::uint32_t> row_bounds(const Rows& s) {
  thread_local std::vector<std::pair<const Rows*, std::pair<std::uint32_t, std::uint32_t>>> known;
  for (const auto& [table, bounds] : known)
    if (table == &s) return bounds;
  std::pair<std::uint32_t, std::uint32_t> bounds{0, 0};
  if (!s.empty()) {
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    bounds = {*lo, *hi};
  }
  known.push_back({&s, bounds});
  return bounds;
}

// Fuses first + i, i from `from` to `to`, at words seq[i] - first_row of a
// column, none outside it: in (fuses into words) or out, with the
// exchange of pairs or without.  Whole bytes of fuses go eight places at
// a time; the values go without branches (random designs would mispredict
// them).
struct Run {
  const std::uint32_t* seq;
  std::uint32_t first, first_row, inv;
  std::uint16_t* words;
  std::uint8_t* fuses;
  unsigned mask;
};

template <bool In, bool Exchange>
void run_places(const Run& r, std::uint32_t from, std::uint32_t to) {
  const std::uint32_t* const seq = r.seq;
  const std::uint32_t first = r.first, fr = r.first_row, inv = r.inv;
  std::uint16_t* const words = r.words;
  std::uint8_t* const fb = r.fuses;
  const unsigned m = r.mask, keep = ~r.mask & 0xFFFFu;
  auto place = [=](std::uint32_t i) {
    std::uint32_t k = seq[i] - fr;
    if (Exchange) k ^= (inv >> ((i / 2) % 32)) & 1u;
    return k;
  };
  std::uint32_t i = from;
  if ((first + from) % 8 == 0) {
    for (; i + 8 <= to; i += 8) {
      std::uint32_t k[8];
      for (unsigned t = 0; t < 8; ++t) k[t] = place(i + t);
      std::uint8_t& byte = fb[(first + i) / 8];
      if (In) {
        const unsigned v = byte;
        for (unsigned t = 0; t < 8; ++t)
          words[k[t]] = static_cast<std::uint16_t>((words[k[t]] & keep) | (m & (0u - ((v >> t) & 1u))));
      } else {
        unsigned v = 0;
        for (unsigned t = 0; t < 8; ++t) v |= unsigned{(words[k[t]] & m) != 0} << t;
        byte = static_cast<std::uint8_t>(v);
      }
    }
  }
  for (; i < to; ++i) {
    const std::uint32_t k = place(i), f = first + i, bit = f % 8;
    if (In) {
      const unsigned v = (fb[f / 8] >> bit) & 1u;
      words[k] = static_cast<std::uint16_t>((words[k] & keep) | (m & (0u - v)));
    } else {
      const unsigned v = (words[k] & m) != 0;
      fb[f / 8] = static_cast<std::uint8_t>((fb[f / 8] & ~(1u << bit)) | (v << bit));
    }
  }
}

// The sequence of a kind-16 or kind-128 entry, its LAB and whether it is a
// broadcast; null when no table fits.
const Rows* choose(int part, const jedec_map_entry& e, int* lab, bool* broadcast) {
  const bool b = part == 9;
  const unsigned kind = e.map_word & 0xFFFF;
  const int labs = b ? 12 : 8;
  *lab = 0;
  *broadcast = false;
  if (kind == 16) {
    if (e.count == 128) {
      if (e.mask == 0) return nullptr;
      *lab = __builtin_ctz(e.mask);
      return *lab < labs ? &pgm_ridge_lab_rows(part, false, *lab) : nullptr;
    }
    if (e.count == (b ? 256u : 180u)) return &pgm_ridge_pia_rows(part, false);
    *broadcast = true;
    return &pgm_ridge_clock_rows(part);
  }
  if (e.count == 128) {
    *lab = static_cast<int>(e.col % (b ? 16u : 8u));
    return *lab < labs ? &pgm_ridge_lab_rows(part, true, *lab) : nullptr;
  }
  const Rows& s = pgm_ridge_pia_rows(part, true);
  return e.count <= s.size() ? &s : nullptr;
}

int ridge_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e, pgm_vector<column_record>& columns,
                   int n, const std::uint32_t inversion[12], bool in) {
  const int part = pgm_tree_info->part_type;
  if (part != 6 && part != 9) return 0;
  int lab;
  bool broadcast;
  const Rows* s = choose(part, e, &lab, &broadcast);
  if (s == nullptr) return 0;
  if (broadcast) {
    if (in) {
      const bool v = pgm_fuse(fuses, first);
      for (std::uint32_t r : *s) pgm_put_bits(pgm_word_at_row(columns, e.col, r), e.mask, v);
    } else if (const std::uint16_t* w = pgm_word_at_index(columns, e.col, 0)) {
      pgm_set_fuse(fuses, first, (*w & e.mask) != 0);
    }
    return 1;
  }
  if (e.col >= columns.size() || !columns[e.col].has_data()) return 1;  // no words to place
  const bool swaps = part == 9 && n == 0 && e.count == 128 && (e.map_word & 0xFFFF) == 16;
  column_record& column = columns[e.col];
  std::uint16_t* words = column.prog_data();
  const std::int64_t first_row = column.first_row, rows = column.row_count;
  const unsigned mask = e.mask;
  const std::uint32_t count = std::min<std::uint32_t>(e.count, static_cast<std::uint32_t>(s->size()));
  const std::uint64_t fuse_end = std::uint64_t{fuses.size()} * 8;
  const std::uint32_t* seq = s->data();
  const std::uint32_t inv = swaps ? inversion[lab] : 0;
  // Word index of fuse i of the entry (the exchange of a pair where the
  // LAB uses the line).
  auto index_of = [&](std::uint32_t i) -> std::int64_t {
    std::int64_t k = std::int64_t{seq[i]} - first_row;
    if (i - 64 < 48) k ^= (inv >> ((i / 2) % 32)) & 1;
    return k;
  };
  // The usual case, every place inside the column and every fuse inside
  // the buffer, runs without tests (run_places); the rest place by place.
  const auto [lo, hi] = row_bounds(*s);
  // An exchange keeps a place within its pair (relative to the column's
  // first row, which the test below requires to be even then).
  const std::int64_t low = inv ? lo & ~1u : lo, high = inv ? hi | 1u : hi;
  const bool inside = count == s->size() && count > 0 && (inv == 0 || first_row % 2 == 0) && low >= first_row &&
                      high < first_row + rows && std::uint64_t{first} + count <= fuse_end;
  if (inside) {
    // Fuses 64 to 111 are the ones an exchange may move: three runs, so
    // that the loops test nothing.
    const Run r{seq, first, static_cast<std::uint32_t>(first_row), inv, words, fuses.data(), mask};
    const std::uint32_t a = std::min<std::uint32_t>(64, count), b = std::min<std::uint32_t>(112, count);
    auto run = in ? (inv != 0 ? run_places<true, true> : run_places<true, false>)
                  : (inv != 0 ? run_places<false, true> : run_places<false, false>);
    (in ? run_places<true, false> : run_places<false, false>)(r, 0, a);
    run(r, a, b);
    (in ? run_places<true, false> : run_places<false, false>)(r, b, count);
    return 1;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int64_t k = index_of(i);
    const std::uint64_t f = std::uint64_t{first} + i;
    if (static_cast<std::uint64_t>(k) >= static_cast<std::uint64_t>(rows)) continue;
    std::uint16_t& w = words[k];
    if (in) {
      const unsigned v = f < fuse_end ? (fuses[f / 8] >> (f % 8)) & 1u : 0u;  // fuses past the buffer read as 0
      w = static_cast<std::uint16_t>((w & ~mask) | (mask & (0u - v)));
    } else if (f < fuse_end) {
      fuses[f / 8] = static_cast<std::uint8_t>((fuses[f / 8] & ~(1u << (f % 8))) | (unsigned{(w & mask) != 0} << (f % 8)));
    }
  }
  return 1;
}

// The column of interconnect line k in tree 0.
std::uint32_t line_column(std::uint32_t k) { return k < 8 ? 448 + k : k < 16 ? 456 + k : 464 + k; }

}  // namespace

const std::vector<std::uint32_t>& pgm_ridge_lab_rows(int part, bool revision_a, int lab) {
  static const std::array<Rows, 8> a = [] {
    std::array<Rows, 8> t;
    for (int l = 0; l < 8; ++l) t[static_cast<std::size_t>(l)] = lab_rows(kPermA[kLabPermA[l]]);
    return t;
  }();
  static const std::array<Rows, 12> b = [] {
    std::array<Rows, 12> t;
    for (int l = 0; l < 12; ++l) t[static_cast<std::size_t>(l)] = lab_rows(kPermB[kLabPermB[l]]);
    return t;
  }();
  static const std::array<Rows, 8> ax = [] {
    std::array<Rows, 8> t;
    for (int l = 0; l < 8; ++l) t[static_cast<std::size_t>(l)] = lab_rows_a_revision(kQ[kQ1A[l]], kQ[0], true);
    return t;
  }();
  static const std::array<Rows, 12> bx = [] {
    std::array<Rows, 12> t;
    for (int l = 0; l < 12; ++l) t[static_cast<std::size_t>(l)] = lab_rows_a_revision(kQ[kQ1B[l]], kQ[kQ2B[l]], false);
    return t;
  }();
  const std::size_t k = static_cast<std::size_t>(lab);
  if (part == 9) return revision_a ? bx[k % 12] : b[k % 12];
  return revision_a ? ax[k % 8] : a[k % 8];
}

const std::vector<std::uint32_t>& pgm_ridge_pia_rows(int part, bool revision_a) {
  static const Rows a = pia_rows_a(), b = pia_rows_b(), ax = pia_rows_ax(), bx = pia_rows_bx();
  if (part == 9) return revision_a ? bx : b;
  return revision_a ? ax : a;
}

const std::vector<std::uint32_t>& pgm_ridge_clock_rows(int) {
  static const Rows rows = clock_rows();
  return rows;
}

int pgm_map_ridge_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                           pgm_vector<column_record>& columns, int n, const std::uint32_t inversion[12]) {
  return ridge_sequence(first, fuses, e, columns, n, inversion, true);
}

int pgm_unmap_ridge_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                             pgm_vector<column_record>& columns, int n, const std::uint32_t inversion[12]) {
  return ridge_sequence(first, fuses, e, columns, n, inversion, false);
}

void pgm_get_pia_inv_from_jed(std::uint32_t inversion[12]) {
  const pgm_bytes& fuses = pgm_tree_info->fuse_buffer;
  const Rows& s = pgm_ridge_pia_rows(9, false);
  for (std::uint32_t i = 0; i < 12; ++i) {
    inversion[i] = 0;
    for (std::uint32_t k = 0; k < 24; ++k) {
      const std::uint32_t base = 229376 + (24 * i + k) * 256;
      for (std::uint32_t j = 0; j < 256; ++j) {
        const bool candidate = j < 192 ? (s[j] & 1) != 0 : ((kCandidateBits >> (j % 32)) & 1) != 0;
        if (candidate && !pgm_fuse(fuses, base + j)) {
          inversion[i] |= 1u << k;
          break;
        }
      }
    }
  }
}

int pgm_get_pia_inv_from_tree(std::uint32_t inversion[12]) {
  pgm_vector<column_record>& columns = pgm_tree_info->trees[0].columns;
  for (int i = 0; i < 12; ++i) inversion[i] = 0;
  for (std::uint32_t k = 0; k < 24; ++k) {
    const std::uint32_t c = line_column(k);
    if (c >= columns.size() || !columns[c].has_data()) return 0;
    unsigned clear = 0;
    for (std::uint32_t j = 0; j < 256; ++j) {
      std::int64_t row;
      if (j < 192) {
        if ((j & 1) == 0) continue;
        row = static_cast<std::int64_t>(j % 16 + kMcfbRows[j / 16]);
      } else {
        if (((kCandidateBits >> (j % 32)) & 1) == 0) continue;
        row = pinfb_row(j % 64);
      }
      if (const std::uint16_t* w = pgm_word_at_row(columns, c, row)) clear |= ~unsigned{*w} & 0xFFFu;
    }
    // LAB i uses the line where any of its bits (0x800 >> i) is clear.
    for (int i = 0; i < 12; ++i)
      if (clear & (0x800u >> i)) inversion[i] |= 1u << k;
  }
  return 1;
}
