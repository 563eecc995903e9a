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
#include <bit>
#include <cstring>
#include <memory>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// True when the exchange of a pair (fuses 64 to 111, two by two) moves
// each fuse to the other's row: row seq[i] ^ 1 is seq[i + 1] for every even
// i there.  Looked up by the sequence's address, as the bounds are.
bool pairs_adjacent(const Rows& s) {
  thread_local std::vector<std::pair<const Rows*, bool>> known;
  for (const auto& [table, adjacent] : known)
    if (table == &s) return adjacent;
  bool adjacent = s.size() >= 112;
  for (std::size_t i = 64; adjacent && i < 112; i += 2) adjacent = (s[i] ^ 1u) == s[i + 1];
  known.push_back({&s, adjacent});
  return adjacent;
}

// Eight places of up to sixteen LABs: byte j of the lanes (lo holds lanes
// 0 to 7, hi lanes 8 to 15) holds the places of LAB bit j; words[t] gets
// bit j from bit t of lane j.  The lanes come in registers, not through
// memory, so that the vector is not read back from bytes just stored.
void lanes_to_words(std::uint64_t lo, std::uint64_t hi, std::uint16_t (&words)[8]) {
#if defined(__SSE2__)
  const __m128i v = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(lo)),
                                       _mm_cvtsi64_si128(static_cast<long long>(hi)));
  words[0] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
  words[1] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 6)));
  words[2] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 5)));
  words[3] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 4)));
  words[4] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 3)));
  words[5] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 2)));
  words[6] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 1)));
  words[7] = static_cast<std::uint16_t>(_mm_movemask_epi8(v));
#else
  for (unsigned t = 0; t < 8; ++t) {
    unsigned w = 0;
    for (unsigned j = 0; j < 8; ++j) w |= static_cast<unsigned>((lo >> (8 * j + t)) & 1u) << j;
    for (unsigned j = 0; j < 8; ++j) w |= static_cast<unsigned>((hi >> (8 * j + t)) & 1u) << (j + 8);
    words[t] = static_cast<std::uint16_t>(w);
  }
#endif
}

// The other way: the words of eight places, read by LAB bit: lane(j) has
// bit t from bit j of words[t].
class place_words {
 public:
  explicit place_words(const std::uint16_t (&words)[8]) {
#if defined(__SSE2__)
    __m128i w = _mm_cvtsi32_si128(words[0]);
    w = _mm_insert_epi16(w, words[1], 1);
    w = _mm_insert_epi16(w, words[2], 2);
    w = _mm_insert_epi16(w, words[3], 3);
    w = _mm_insert_epi16(w, words[4], 4);
    w = _mm_insert_epi16(w, words[5], 5);
    w = _mm_insert_epi16(w, words[6], 6);
    w = _mm_insert_epi16(w, words[7], 7);
    bytes_ = _mm_packus_epi16(_mm_and_si128(w, _mm_set1_epi16(0xFF)), _mm_srli_epi16(w, 8));
#else
    std::copy(std::begin(words), std::end(words), words_);
#endif
  }
  unsigned lane(int bit) const {
#if defined(__SSE2__)
    const unsigned m =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_sll_epi16(bytes_, _mm_cvtsi32_si128(7 - (bit & 7)))));
    return (bit < 8 ? m : m >> 8) & 0xFFu;
#else
    unsigned v = 0;
    for (unsigned t = 0; t < 8; ++t) v |= ((words_[t] >> bit) & 1u) << t;
    return v;
#endif
  }

 private:
#if defined(__SSE2__)
  __m128i bytes_;  // bytes 0-7 the words' low bytes, 8-15 their high bytes
#else
  std::uint16_t words_[8];
#endif
};

// Byte `v` as lane `bit` of a pair of lane registers.
void put_lane(std::uint64_t& lo, std::uint64_t& hi, int bit, unsigned v) {
  const std::uint64_t shifted = std::uint64_t{v & 0xFFu} << (8 * (bit & 7));
  const std::uint64_t high = 0 - static_cast<std::uint64_t>(bit >> 3);  // all ones for lanes 8 to 15
  lo |= shifted & ~high;
  hi |= shifted & high;
}

// Exchanges the bits x of two words (the LABs whose pair is exchanged).
void exchange(std::uint16_t& a, std::uint16_t& b, unsigned x) {
  const unsigned d = (a ^ b) & x;
  a = static_cast<std::uint16_t>(a ^ d);
  b = static_cast<std::uint16_t>(b ^ d);
}

// Four places of a sequence whose rows are four consecutive rows, in some
// order, have their four words read and written as one 64-bit value: a
// place's fuse bit becomes bit 0 of its word's 16 bits, shifted to the
// entry's bit.  order is an index of quad_orders, -1 where the four rows
// are not consecutive (those places go one by one).
struct ridge_quad {
  std::uint32_t base;  // the lowest of the four rows
  int order;
};

// The 24 orders of four rows: offset[o][i] is place i's row less the
// lowest, and pattern[o][v] the four words for fuse bits v of the places.
struct quad_orders {
  std::uint8_t offset[24][4];
  std::int8_t index[256];  // by the offsets packed two bits each; -1 none
  std::uint64_t pattern[24][16];
};

const quad_orders& orders() {
  static const quad_orders q = [] {
    quad_orders o{};
    std::fill(std::begin(o.index), std::end(o.index), std::int8_t{-1});
    std::array<std::uint8_t, 4> p = {0, 1, 2, 3};
    int n = 0;
    do {
      unsigned code = 0;
      for (unsigned i = 0; i < 4; ++i) o.offset[n][i] = p[i], code |= unsigned{p[i]} << (2 * i);
      o.index[code] = static_cast<std::int8_t>(n);
      for (unsigned v = 0; v < 16; ++v) {
        std::uint64_t w = 0;
        for (unsigned i = 0; i < 4; ++i)
          if ((v >> i) & 1u) w |= std::uint64_t{1} << (16 * p[i]);
        o.pattern[n][v] = w;
      }
      ++n;
    } while (std::next_permutation(p.begin(), p.end()));
    return o;
  }();
  return q;
}

// The quads of a sequence of `count` places (a multiple of four), made
// once a sequence and looked up by its address, as the bounds are.
const ridge_quad* quads_of(const std::uint32_t* seq, std::uint32_t count) {
  struct seen {
    const std::uint32_t* seq;
    std::uint32_t count;
    std::vector<ridge_quad> quads;
  };
  thread_local std::vector<seen> known;
  for (const seen& k : known)
    if (k.seq == seq && k.count == count) return k.quads.data();
  std::vector<ridge_quad> quads(count / 4);
  for (std::uint32_t q = 0; q < count / 4; ++q) {
    const std::uint32_t* r = seq + 4 * q;
    const std::uint32_t base = *std::min_element(r, r + 4);
    unsigned code = 0, seen_offsets = 0;
    bool consecutive = true;
    for (unsigned i = 0; i < 4; ++i) {
      const std::uint32_t d = r[i] - base;
      consecutive = consecutive && d < 4 && (seen_offsets & (1u << d)) == 0;
      if (d < 4) seen_offsets |= 1u << d, code |= d << (2 * i);
    }
    quads[q] = {base, consecutive ? orders().index[code] : -1};
  }
  known.push_back({seq, count, std::move(quads)});
  return known.back().quads.data();
}

// How the first blocks of one sequence hold the rows of another's: the
// LAB tables of a part differ in their first blocks only by the order of
// the blocks and of the rows in each.  For each block b of the reference,
// block[b] is the block of the other sequence holding the same eight rows,
// in[b] turns that block's fuse byte into the reference's order of those
// rows and out[b] turns it back.  Null when some block holds rows no block
// of the other holds, or a row comes twice.
struct block_match {
  std::vector<std::uint8_t> block;
  std::vector<const std::uint8_t*> in, out;
};

// The byte permutations the matches use, one table of 256 bytes each:
// bit t of table[v] is bit from[t] of v.
const std::uint8_t* byte_permutation(const std::array<std::uint8_t, 8>& from) {
  struct made {
    std::array<std::uint8_t, 8> from;
    std::array<std::uint8_t, 256> table;
  };
  thread_local std::vector<std::unique_ptr<made>> known;
  for (const auto& m : known)
    if (m->from == from) return m->table.data();
  auto m = std::make_unique<made>();
  m->from = from;
  for (unsigned v = 0; v < 256; ++v) {
    unsigned out = 0;
    for (unsigned t = 0; t < 8; ++t) out |= ((v >> from[t]) & 1u) << t;
    m->table[v] = static_cast<std::uint8_t>(out);
  }
  known.push_back(std::move(m));
  return known.back()->table.data();
}

const block_match* match_blocks(const std::uint32_t* ref, const std::uint32_t* seq, std::uint32_t blocks) {
  struct seen {
    const std::uint32_t *ref, *seq;
    std::uint32_t blocks;
    bool ok;
    block_match match;
  };
  thread_local std::vector<std::unique_ptr<seen>> known;
  for (const auto& k : known)
    if (k->ref == ref && k->seq == seq && k->blocks == blocks) return k->ok ? &k->match : nullptr;
  auto k = std::make_unique<seen>();
  k->ref = ref, k->seq = seq, k->blocks = blocks;
  auto distinct = [blocks](const std::uint32_t* s) {
    std::vector<std::uint32_t> rows(s, s + 8 * blocks);
    std::sort(rows.begin(), rows.end());
    return std::adjacent_find(rows.begin(), rows.end()) == rows.end();
  };
  k->ok = distinct(ref) && distinct(seq);
  for (std::uint32_t b = 0; k->ok && b < blocks; ++b) {
    const std::uint32_t* r = ref + 8 * b;
    std::uint32_t j = 0;
    while (j < blocks && !std::is_permutation(r, r + 8, seq + 8 * j)) ++j;
    if (j == blocks) {
      k->ok = false;
      break;
    }
    // Place t of the reference's block is place at[t] of block j.
    std::array<std::uint8_t, 8> at{}, back{};
    for (unsigned t = 0; t < 8; ++t) {
      const auto s = static_cast<std::uint8_t>(std::find(seq + 8 * j, seq + 8 * j + 8, r[t]) - (seq + 8 * j));
      at[t] = s;
      back[s] = static_cast<std::uint8_t>(t);
    }
    k->match.block.push_back(static_cast<std::uint8_t>(j));
    k->match.in.push_back(byte_permutation(at));
    k->match.out.push_back(byte_permutation(back));
  }
  known.push_back(std::move(k));
  return known.back()->ok ? &known.back()->match : nullptr;
}

// The column of interconnect line k in tree 0.
std::uint32_t line_column(std::uint32_t k) { return k < 8 ? 448 + k : k < 16 ? 456 + k : 464 + k; }

}  // namespace

// LABs whose rows are the same share one table, so that a walk places
// their fuses together (the batch groups entries by their table).
const std::vector<std::uint32_t>& pgm_ridge_lab_rows(int part, bool revision_a, int lab) {
  using Tables = std::vector<Rows>;
  auto shared = [](Tables each) {
    Tables t;
    std::vector<std::size_t> at;
    for (const Rows& r : each) {
      const auto same = std::find(t.begin(), t.end(), r);
      at.push_back(static_cast<std::size_t>(same - t.begin()));
      if (same == t.end()) t.push_back(r);
    }
    return std::pair{std::move(t), std::move(at)};
  };
  static const auto a = shared([] {
    Tables t;
    for (int l = 0; l < 8; ++l) t.push_back(lab_rows(kPermA[kLabPermA[l]]));
    return t;
  }());
  static const auto b = shared([] {
    Tables t;
    for (int l = 0; l < 12; ++l) t.push_back(lab_rows(kPermB[kLabPermB[l]]));
    return t;
  }());
  static const auto ax = shared([] {
    Tables t;
    for (int l = 0; l < 8; ++l) t.push_back(lab_rows_a_revision(kQ[kQ1A[l]], kQ[0], true));
    return t;
  }());
  static const auto bx = shared([] {
    Tables t;
    for (int l = 0; l < 12; ++l) t.push_back(lab_rows_a_revision(kQ[kQ1B[l]], kQ[kQ2B[l]], false));
    return t;
  }());
  const std::size_t k = static_cast<std::size_t>(lab);
  if (part == 9) return revision_a ? bx.first[bx.second[k % 12]] : b.first[b.second[k % 12]];
  return revision_a ? ax.first[ax.second[k % 8]] : a.first[a.second[k % 8]];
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

pgm_ridge_batch::pgm_ridge_batch(pgm_bytes& fuses, pgm_vector<column_record>& columns, int n,
                                 const std::uint32_t inversion[12], bool in)
    : fuses_(fuses),
      columns_(columns),
      n_(n),
      inversion_(inversion),
      in_(in),
      held_(columns.size(), 0),
      head_(columns.size(), -1),
      last_(columns.size(), -1) {
  kept_.reserve(1024);
  facts_.reserve(16);
  for (auto& revision : lab_facts_) std::fill(std::begin(revision), std::end(revision), -1);
  part_ = pgm_tree_info->part_type;
  for (unsigned part = 0; part < 3; ++part) {
    std::uint64_t lo = 0, hi = 0;
    for (int lab = 0; lab < 12; ++lab) put_lane(lo, hi, lab, inversion[lab] >> (8 * part));
    lanes_to_words(lo, hi, exchanged_[part]);
  }
}

std::size_t pgm_ridge_batch::facts_of(const std::vector<std::uint32_t>* rows) {
  for (std::size_t k = 0; k < facts_.size(); ++k)
    if (facts_[k].rows == rows) return k;
  const auto [low, high] = row_bounds(*rows);
  facts_.push_back({rows, low, high, pairs_adjacent(*rows)});
  return facts_.size() - 1;
}

bool pgm_ridge_batch::take(std::uint32_t first, const jedec_map_entry& e) {
  const int part = part_;
  const unsigned kind = e.map_word & 0xFFFF;
  const unsigned mask = e.mask;
  if ((part != 6 && part != 9) || (kind != 16 && kind != 128) || mask == 0 || (mask & (mask - 1)) != 0)
    return false;
  int lab;
  std::size_t known;
  if (e.count == 128) {
    // A LAB entry (choose's first rule of each kind), its table's facts kept.
    const int labs = part == 9 ? 12 : 8;
    const bool revision_a = kind == 128;
    lab = revision_a ? static_cast<int>(e.col % (part == 9 ? 16u : 8u)) : std::countr_zero(mask);
    if (lab >= labs) return false;
    int& at = lab_facts_[revision_a][lab];
    if (at < 0) at = static_cast<int>(facts_of(&pgm_ridge_lab_rows(part, revision_a, lab)));
    known = static_cast<std::size_t>(at);
  } else {
    bool broadcast;
    const Rows* rows = choose(part, e, &lab, &broadcast);
    if (rows == nullptr || broadcast) return false;
    known = facts_of(rows);
  }
  const table_facts& facts = facts_[known];
  const Rows* const s = facts.rows;
  if (e.col >= columns_.size() || !columns_[e.col].has_data()) return false;
  const column_record& column = columns_[e.col];
  const bool swaps = part == 9 && n_ == 0 && e.count == 128 && kind == 16;
  const std::uint32_t inv = swaps ? inversion_[lab] : 0;
  const std::uint32_t count = static_cast<std::uint32_t>(s->size());
  if (e.count != count || count == 0 || count % 8 != 0 || first % 8 != 0 ||
      std::uint64_t{first} + count > std::uint64_t{fuses_.size()} * 8)
    return false;
  if (inv != 0 && (column.first_row % 2 != 0 || !facts.adjacent)) return false;
  const std::int64_t low = inv ? facts.low & ~1u : facts.low, high = inv ? facts.high | 1u : facts.high;
  if (low < std::int64_t{column.first_row} || high >= std::int64_t{column.first_row} + column.row_count)
    return false;
  if (held_[e.col] & e.mask) flush();
  const int at = static_cast<int>(kept_.size());
  if (held_[e.col] == 0) touched_.push_back(e.col), head_[e.col] = at;
  held_[e.col] = static_cast<std::uint16_t>(held_[e.col] | e.mask);
  kept_.push_back({s->data(), e.col, first, count, inv, std::countr_zero(unsigned{e.mask}), -1});
  if (last_[e.col] >= 0) kept_[static_cast<std::size_t>(last_[e.col])].next = at;
  last_[e.col] = at;
  return true;
}

// The first block of eight places from which two sequences of `count`
// places hold the same rows to the end (count / 8 when the last block
// differs).  Looked up by the sequences' addresses, as the bounds are.
std::uint32_t common_tail(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t count) {
  if (a == b) return 0;
  struct seen {
    const std::uint32_t *a, *b;
    std::uint32_t count, from;
  };
  thread_local std::vector<seen> known;
  for (const seen& k : known)
    if (k.a == a && k.b == b && k.count == count) return k.from;
  std::uint32_t from = count / 8;
  while (from > 0 && std::equal(a + 8 * (from - 1), a + 8 * from, b + 8 * (from - 1))) --from;
  known.push_back({a, b, count, from});
  return from;
}

// Each column's entries kept, those of one sequence together (a column
// holds at most sixteen, one a bit).  Where the sequences of a column's
// entries hold the same rows (the LAB tables differ in their first places
// only), the places are made for all of its entries at once.
void pgm_ridge_batch::flush() {
  for (const std::uint32_t column : touched_) {
    kept left[16], group[16], all[16];
    int n_left = 0;
    for (int k = head_[column]; k >= 0; k = kept_[static_cast<std::size_t>(k)].next)
      all[n_left++] = kept_[static_cast<std::size_t>(k)];
    const int n_all = n_left;
    std::copy(all, all + n_all, left);
    const std::uint32_t count = all[0].count, blocks = count / 8;
    // Blocks from `shared` on are placed for every entry of the column
    // together (none when the entries' counts differ).
    std::uint32_t shared = 0;
    bool same_count = true;
    for (int k = 1; k < n_all; ++k) {
      same_count = same_count && all[k].count == count;
      // A sequence met before in the column gives the same tail.
      bool met = false;
      for (int j = 0; j < k && !met; ++j) met = all[j].seq == all[k].seq;
      if (same_count && !met) shared = std::max(shared, common_tail(all[0].seq, all[k].seq, count));
    }
    if (!same_count || shared == 0) shared = blocks;
    // Entries of several sequences whose first blocks hold the same rows
    // in another order are placed together there too (no exchanged pairs
    // among those blocks).
    bool several = false, exchanges = false;
    for (int k = 0; k < n_all; ++k)
      several = several || all[k].seq != all[0].seq, exchanges = exchanges || all[k].inv != 0;
    if (same_count && several && (shared <= 8 || !exchanges) && place_matched(all, all + n_all, shared))
      n_left = 0;
    while (n_left > 0) {
      int n_group = 0, n_rest = 0;
      const std::uint32_t* seq = left[0].seq;
      for (int k = 0; k < n_left; ++k) (left[k].seq == seq ? group[n_group++] : left[n_rest++]) = left[k];
      place(group, group + n_group, 0, same_count ? shared : group[0].count / 8);
      n_left = n_rest;
    }
    if (shared < blocks) place(all, all + n_all, shared, blocks);
    held_[column] = 0;
    head_[column] = last_[column] = -1;
  }
  touched_.clear();
  kept_.clear();
}

// Blocks 0 to to_block of entries of several sequences, each block of the
// first entry's sequence at once: every other entry's fuse byte is taken
// from its block holding the same rows, in their order (or put back so).
// False, with nothing placed, when the sequences' blocks do not match.
bool pgm_ridge_batch::place_matched(const kept* from, const kept* to, std::uint32_t to_block) {
  // The first entry's sequence reads its own blocks.
  static const std::array<std::uint8_t, 256> own_blocks = [] {
    std::array<std::uint8_t, 256> b{};
    for (unsigned v = 0; v < 256; ++v) b[v] = static_cast<std::uint8_t>(v);
    return b;
  }();
  if (to_block > 256) return false;
  // Each entry's fuse bytes, its block of each of the first sequence's,
  // the byte tables that turn them into the first sequence's order and
  // back, and the shift of its lane in the low (LAB bits 0 to 7) or the
  // high register.
  struct lane {
    std::uint8_t* bytes;
    const std::uint8_t* block;
    const std::uint8_t* const* in;
    const std::uint8_t* const* out;
    unsigned shift;
    int bit;
  };
  lane low[16], high[16];
  int n_low = 0, n_high = 0;
  const std::uint32_t* const seq = from->seq;
  std::uint8_t* const fuses = fuses_.data();
  unsigned bits = 0;
  // The matches of the sequences met so far (a column's LABs use a few).
  const std::uint32_t* met_seq[16];
  const block_match* met_match[16];
  int n_met = 0;
  for (const kept* k = from; k != to; ++k) {
    lane l{fuses + k->first / 8,
           own_blocks.data(),
           nullptr,
           nullptr,
           8u * static_cast<unsigned>(k->bit & 7),
           k->bit};
    if (k->seq != seq) {
      int j = 0;
      while (j < n_met && met_seq[j] != k->seq) ++j;
      if (j == n_met) met_seq[n_met] = k->seq, met_match[n_met++] = match_blocks(seq, k->seq, to_block);
      const block_match* m = met_match[j];
      if (m == nullptr) return false;
      l.block = m->block.data(), l.in = m->in.data(), l.out = m->out.data();
    }
    (k->bit < 8 ? low[n_low++] : high[n_high++]) = l;
    bits |= 1u << k->bit;
  }
  column_record& column = columns_[from->column];
  std::uint16_t* const words = column.prog_data();
  const std::uint32_t fr = column.first_row;
  const unsigned keep = ~bits & 0xFFFFu;
  auto byte_in = [](const lane& l, std::uint32_t b) -> std::uint64_t {
    const unsigned v = l.bytes[l.block[b]];
    return std::uint64_t{l.in == nullptr ? v : l.in[b][v]} << l.shift;
  };
  std::uint16_t w[8];
  for (std::uint32_t b = 0; b < to_block; ++b) {
    const std::uint32_t* rows = seq + 8 * b;
    if (in_) {
      std::uint64_t lo = 0, hi = 0;
      for (int j = 0; j < n_low; ++j) lo |= byte_in(low[j], b);
      for (int j = 0; j < n_high; ++j) hi |= byte_in(high[j], b);
      lanes_to_words(lo, hi, w);
      for (unsigned t = 0; t < 8; ++t) {
        std::uint16_t& word = words[rows[t] - fr];
        word = static_cast<std::uint16_t>((word & keep) | w[t]);
      }
    } else {
      for (unsigned t = 0; t < 8; ++t) w[t] = words[rows[t] - fr];
      const place_words read(w);
      for (const lane* set : {low, high})
        for (int j = 0, n = set == low ? n_low : n_high; j < n; ++j) {
          const lane& l = set[j];
          const unsigned v = read.lane(l.bit);
          l.bytes[l.block[b]] = static_cast<std::uint8_t>(l.out == nullptr ? v : l.out[b][v]);
        }
    }
  }
  return true;
}

// An entry alone in its column and sequence, without exchanges: its bit of
// each place's word from each fuse (or back), a byte of fuses at a time.
void pgm_ridge_batch::place_alone(const kept& k, std::uint16_t* words, std::uint32_t first_row,
                                  std::uint32_t from_block, std::uint32_t to_block) {
  // Locals, so that the stores into the words need not reload them.
  const unsigned m = 1u << k.bit, keep = ~m & 0xFFFFu, bit = static_cast<unsigned>(k.bit);
  std::uint8_t* const bytes = fuses_.data() + k.first / 8;
  const std::uint32_t* const seq = k.seq;
  if (in_ && std::endian::native == std::endian::little) {
    // Four places at a time where their rows are consecutive (every place
    // lies inside the column, as take() checked, so the four words do).
    const ridge_quad* const quads = quads_of(seq, k.count);
    const quad_orders& o = orders();
    const std::uint64_t keep4 = ~(std::uint64_t{0x0001000100010001} << bit);
    for (std::uint32_t b = from_block; b < to_block; ++b) {
      const unsigned byte = bytes[b];
      for (unsigned h = 0; h < 2; ++h) {
        const ridge_quad& q = quads[2 * b + h];
        const unsigned v = (byte >> (4 * h)) & 0xFu;
        if (q.order >= 0) {
          std::uint16_t* const at = words + (q.base - first_row);
          std::uint64_t w;
          std::memcpy(&w, at, sizeof w);
          w = (w & keep4) | (o.pattern[q.order][v] << bit);
          std::memcpy(at, &w, sizeof w);
          continue;
        }
        const std::uint32_t* rows = seq + 8 * b + 4 * h;
        for (unsigned t = 0; t < 4; ++t) {
          std::uint16_t& word = words[rows[t] - first_row];
          word = static_cast<std::uint16_t>((word & keep) | (((v >> t) & 1u) << bit));
        }
      }
    }
    return;
  }
  if (in_) {
    for (std::uint32_t b = from_block; b < to_block; ++b) {
      const std::uint32_t* rows = seq + 8 * b;
      const unsigned v = unsigned{bytes[b]} << bit;  // fuse t at bit t + bit
      for (unsigned t = 0; t < 8; ++t) {
        std::uint16_t& word = words[rows[t] - first_row];
        word = static_cast<std::uint16_t>((word & keep) | ((v >> t) & m));
      }
    }
    return;
  }
  for (std::uint32_t b = from_block; b < to_block; ++b) {
    const std::uint32_t* rows = seq + 8 * b;
    unsigned v = 0;
    for (unsigned t = 0; t < 8; ++t) v |= ((unsigned{words[rows[t] - first_row]} >> bit) & 1u) << t;
    bytes[b] = static_cast<std::uint8_t>(v);
  }
}

// The entries of one column and one sequence, eight places at a time: the
// fuse bytes of each LAB become the words of the places (or back), the
// LABs whose pair is exchanged swapping their bits between the pair's rows.
void pgm_ridge_batch::place(const kept* from, const kept* to, std::uint32_t from_block,
                            std::uint32_t to_block) {
  column_record& column = columns_[from->column];
  std::uint16_t* const words = column.prog_data();
  const std::uint32_t* const seq = from->seq;
  const std::uint32_t fr = column.first_row;
  if (to - from == 1 && from->inv == 0) {
    place_alone(*from, words, fr, from_block, to_block);
    return;
  }
  unsigned bits = 0, swapped = 0;
  for (const kept* k = from; k != to; ++k) bits |= 1u << k->bit, swapped |= k->inv != 0 ? 1u << k->bit : 0u;
  // The entries' LABs exchanged at each pair of places (blocks 8 to 13
  // hold the pairs: nothing to set up for blocks outside them).
  if (from_block >= 14 || to_block <= 8) swapped = 0;
  std::uint16_t x[3][8] = {};
  if (swapped != 0)
    for (unsigned part = 0; part < 3; ++part)
      for (unsigned q = 0; q < 8; ++q) x[part][q] = static_cast<std::uint16_t>(exchanged_[part][q] & swapped);
  const std::uint8_t* const fuses = fuses_.data();
  std::uint8_t* const out = fuses_.data();
  const unsigned keep = ~bits & 0xFFFFu;
  // Each entry's fuse bytes and the shift of its lane in the low (LAB bits
  // 0 to 7) or the high register, looked up once for all the blocks.
  const std::uint8_t* low_bytes[16];
  const std::uint8_t* high_bytes[16];
  unsigned low_shift[16], high_shift[16];
  int n_low = 0, n_high = 0;
  for (const kept* k = from; k != to; ++k) {
    const unsigned shift = 8u * static_cast<unsigned>(k->bit & 7);
    if (k->bit < 8)
      low_bytes[n_low] = fuses + k->first / 8, low_shift[n_low++] = shift;
    else
      high_bytes[n_high] = fuses + k->first / 8, high_shift[n_high++] = shift;
  }
  std::uint16_t w[8];
  for (std::uint32_t b = from_block; b < to_block; ++b) {
    const std::uint32_t* rows = seq + 8 * b;
    const bool pairs = swapped != 0 && b >= 8 && b < 14;
    if (in_) {
      std::uint64_t lo = 0, hi = 0;
      for (int j = 0; j < n_low; ++j) lo |= std::uint64_t{low_bytes[j][b]} << low_shift[j];
      for (int j = 0; j < n_high; ++j) hi |= std::uint64_t{high_bytes[j][b]} << high_shift[j];
      lanes_to_words(lo, hi, w);
      if (pairs)
        for (unsigned t = 0; t < 8; t += 2)
          exchange(w[t], w[t + 1], x[(4 * b + t / 2 - 32) / 8][(4 * b + t / 2 - 32) % 8]);
      for (unsigned t = 0; t < 8; ++t) {
        std::uint16_t& word = words[rows[t] - fr];
        word = static_cast<std::uint16_t>((word & keep) | w[t]);
      }
    } else {
      for (unsigned t = 0; t < 8; ++t) w[t] = words[rows[t] - fr];
      if (pairs)
        for (unsigned t = 0; t < 8; t += 2)
          exchange(w[t], w[t + 1], x[(4 * b + t / 2 - 32) / 8][(4 * b + t / 2 - 32) % 8]);
      const place_words read(w);
      for (const kept* k = from; k != to; ++k)
        out[k->first / 8 + b] = static_cast<std::uint8_t>(read.lane(k->bit));
    }
  }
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
