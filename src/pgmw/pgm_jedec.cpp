// JEDEC fuse mapping: the fuse buffer written into a tree's program data
// through map 0 of the tree's JEDEC maps, and read back from it; the
// repeated configuration fuses of the Basalt parts; the location of one
// fuse in the map in force; and the JEDEC buffer file of debug mode.  An
// entry no rule places is skipped and the mapping reports it (0), so that
// a load fails instead of programming data it could not lay out.

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "genlib/ge_path.h"
#include "pgmw/pgm_internal.h"

namespace {

// Column group g of a tree's column lists: a pointer to its count word
// (the offsets follow it), or null when there is no such group.
const std::uint16_t* column_group(const device_tree& t, unsigned g) {
  const pgm_words& words = t.column_lists;
  std::size_t at = 0;
  for (unsigned k = 0; k < g && at < words.size(); ++k) at += 1 + std::size_t{words[at]};
  if (at >= words.size() || words.size() - at - 1 < words[at]) return nullptr;
  return &words[at];
}

// A fuse read back from a word: 1 when any mask bit is set; a place
// outside the tree leaves the fuse as it is.
void read_back(pgm_bytes& fuses, std::uint32_t n, const std::uint16_t* w, unsigned mask) {
  if (w != nullptr) pgm_set_fuse(fuses, n, (*w & mask) != 0);
}

// Kind 0 and 64: down one column.
void map_down(pgm_bytes& fuses, std::uint32_t first, const jedec_map_entry& e, device_tree& t, bool in) {
  // The whole run inside its column and the fuse buffer (the usual case):
  // no test a fuse.
  if (e.col < t.columns.size() && t.columns[e.col].has_data() && e.mask != 0) {
    column_record& c = t.columns[e.col];
    const std::uint32_t count = e.count, row = e.row;
    const std::uint32_t keep = ~std::uint32_t{e.mask} & 0xFFFFu, mask = e.mask;
    if (row >= c.first_row && std::uint64_t{row} - c.first_row + count <= c.row_count &&
        std::uint64_t{first} + count <= std::uint64_t{fuses.size()} * 8) {
      std::uint16_t* w = c.prog_data() + (row - c.first_row);
      std::uint8_t* fb = fuses.data();
      // A fuse byte at a time: its bits read once, or gathered and stored
      // once, instead of a read and a write of the byte for every fuse.
      for (std::uint32_t j = 0; j < count;) {
        const std::uint32_t f = first + j, bit = f % 8, take = std::min(8 - bit, count - j);
        if (in) {
          const unsigned bits = fb[f / 8] >> bit;
          for (std::uint32_t k = 0; k < take; ++k)
            w[j + k] = static_cast<std::uint16_t>((w[j + k] & keep) | (mask & (0u - ((bits >> k) & 1u))));
        } else {
          unsigned bits = 0;
          for (std::uint32_t k = 0; k < take; ++k) bits |= unsigned{(w[j + k] & mask) != 0} << k;
          const unsigned field = ((1u << take) - 1u) << bit;
          fb[f / 8] = static_cast<std::uint8_t>((fb[f / 8] & ~field) | (bits << bit));
        }
        j += take;
      }
      return;
    }
  }
  for (std::uint32_t j = 0; j < e.count; ++j) {
    std::uint16_t* w = pgm_word_at_row(t.columns, e.col, std::int64_t{e.row} + j);
    if (in) pgm_put_bits(w, e.mask, pgm_fuse(fuses, first + j));
    else if (w != nullptr) pgm_set_fuse(fuses, first + j, e.mask == 0 || (*w & e.mask) != 0);
  }
}

// Kind 2: across columns.
void map_across(pgm_bytes& fuses, std::uint32_t first, const jedec_map_entry& e, device_tree& t, bool in) {
  for (std::uint32_t j = 0; j < e.count; ++j) {
    std::uint16_t* w = pgm_word_at_row(t.columns, e.col + j, e.row);
    if (in) pgm_put_bits(w, e.mask, pgm_fuse(fuses, first + j));
    else read_back(fuses, first + j, w, e.mask);
  }
}

// Kind 8: a walk of bits down from the mask, row after row.
void map_walk(pgm_bytes& fuses, std::uint32_t first, const jedec_map_entry& e, device_tree& t, bool in) {
  std::int64_t row = e.row;
  unsigned bit = e.mask;
  for (std::uint32_t j = 0; j < e.count; ++j) {
    std::uint16_t* w = pgm_word_at_row(t.columns, e.col, row);
    if (in) pgm_put_bits(w, bit, pgm_fuse(fuses, first + j));
    else read_back(fuses, first + j, w, bit);
    if (bit < 2) {
      ++row;
      bit = e.mask;
    } else {
      bit >>= 1;
    }
  }
}

// Kind 256: fuse 0 at the entry's column, fuse j at the column plus word j
// of the entry's column group.
bool map_group(pgm_bytes& fuses, std::uint32_t first, const jedec_map_entry& e, device_tree& t, bool in) {
  const std::uint16_t* group = column_group(t, e.map_word >> 16);
  if (group == nullptr || e.count != std::uint32_t{*group} + 1) return false;
  for (std::uint32_t j = 0; j < e.count; ++j) {
    std::uint16_t* w = pgm_word_at_row(t.columns, e.col + (j == 0 ? 0u : group[j]), e.row);
    if (in) pgm_put_bits(w, e.mask, pgm_fuse(fuses, first + j));
    else read_back(fuses, first + j, w, e.mask);
  }
  return true;
}

bool map_entry(pgm_bytes& fuses, std::uint32_t first, const jedec_map_entry& e, int n, bool in,
               const std::uint32_t inversion[12]) {
  device_tree& t = pgm_tree_info->trees[static_cast<std::size_t>(n)];
  switch (e.map_word & 0xFFFF) {
    case 0: case 64: map_down(fuses, first, e, t, in); return true;
    case 2: map_across(fuses, first, e, t, in); return true;
    case 8: map_walk(fuses, first, e, t, in); return true;
    case 256: return map_group(fuses, first, e, t, in);
    case 4:
      return in ? pgm_map_slate_sequence(first, fuses, e, t.columns, n)
                : pgm_unmap_slate_sequence(first, fuses, e, t.columns, n);
    case 16: case 128:
      return in ? pgm_map_ridge_sequence(first, fuses, e, t.columns, n, inversion)
                : pgm_unmap_ridge_sequence(first, fuses, e, t.columns, n, inversion);
    default: return true;
  }
}

void apply_repeats(const pgm_bytes& fuses, device_tree& t, int part_type) {
  const std::vector<pgm_repeat_entry>* table = pgm_repeat_table(part_type);
  if (table == nullptr) return;
  for (std::size_t k = 0; k < table->size() && (*table)[k].mask != 0;) {
    const pgm_repeat_entry& head = (*table)[k];
    const bool v = pgm_fuse(fuses, head.fuse);
    for (++k; k < table->size() && (*table)[k].mask != 0 && (*table)[k].fuse == head.fuse; ++k)
      pgm_put_bits(pgm_word_at_row(t.columns, (*table)[k].col, (*table)[k].row), (*table)[k].mask, v);
  }
}

// Walks map 0 of tree n in one direction; false when an entry fits no rule.
bool walk_map(int n, bool in) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  device_tree& t = info.trees[static_cast<std::size_t>(n)];
  std::uint32_t inversion[12] = {};
  if (info.part_type == 9 && n == 0) {
    if (in) pgm_get_pia_inv_from_jed(inversion);
    else if (!pgm_get_pia_inv_from_tree(inversion)) return false;
  }
  bool fits = true;
  std::uint32_t first = 0;
  pgm_ridge_batch batch(info.fuse_buffer, t.columns, n, inversion, in);
  for (std::size_t k = 0; k < t.map0_size(); ++k) {
    const jedec_map_entry& e = t.jedec_map[k];
    if (!batch.take(first, e)) {
      batch.flush();
      fits = map_entry(info.fuse_buffer, first, e, n, in, inversion) && fits;
    }
    first += e.count;
  }
  batch.flush();
  return fits;
}

// The repeat table of the Basalt parts by its rule: pairs of places for
// the rows given and rows 1 and 9, then groups of four for rows 76 and 75.
std::vector<pgm_repeat_entry> repeats(std::uint32_t first, std::initializer_list<std::uint16_t> rows, std::uint16_t shift,
                                      std::uint16_t t1, std::uint16_t t2, std::uint16_t t3) {
  std::vector<pgm_repeat_entry> out;
  std::uint32_t g = 0;
  auto pair = [&](std::uint16_t c, std::uint16_t r) {
    out.push_back({c, r, 1, 0, first + g});
    out.push_back({static_cast<std::uint16_t>(8983 - c), static_cast<std::uint16_t>(r + shift), 1, 0, first + g});
    ++g;
  };
  for (std::uint16_t r : rows)
    for (std::uint16_t c : {4113, 4111, 4109, 4110, 4112}) pair(c, r);
  for (std::uint16_t r : {1, 9})
    for (std::uint16_t c : {4114, 4113, 4111, 4109, 4110, 4112}) pair(c, r);
  g = 61;
  for (std::uint16_t r : {76, 75})
    for (std::uint16_t c : {8203, 8204, 8205}) {
      const auto c2 = static_cast<std::uint16_t>(c + 767);
      for (auto [cc, rr] : {std::pair{c, r}, std::pair{c, static_cast<std::uint16_t>(r + t1)},
                            std::pair{c2, static_cast<std::uint16_t>(r + t2)},
                            std::pair{c2, static_cast<std::uint16_t>(r + t3)}})
        out.push_back({cc, rr, 1, 0, first + g});
      ++g;
    }
  out.push_back({0, 0, 0, 0, 0});
  return out;
}

}  // namespace

const std::vector<pgm_repeat_entry>* pgm_repeat_table(int type) {
  static const std::vector<pgm_repeat_entry> a = repeats(201480, {26, 18, 19, 11, 3, 10, 2, 25, 17}, 32, 94, 258, 352);
  static const std::vector<pgm_repeat_entry> b = repeats(250650, {26, 18, 35, 34, 33, 10, 2, 25, 17}, 40, 118, 282, 400);
  static const std::vector<pgm_repeat_entry> c = repeats(299820, {26, 18, 42, 41, 33, 10, 2, 25, 17}, 48, 142, 306, 448);
  static const std::vector<pgm_repeat_entry> d = repeats(348990, {26, 18, 49, 41, 33, 10, 2, 25, 17}, 56, 166, 330, 496);
  if (type >= 62 && type <= 66) return &a;
  if (type >= 70 && type <= 72) return &b;
  if (type >= 74 && type <= 76) return &c;
  if (type >= 77 && type <= 80) return &d;
  return nullptr;
}

int pgm_map_jed_to_tree(int n) {
  const bool fits = walk_map(n, true);
  apply_repeats(pgm_tree_info->fuse_buffer, pgm_tree_info->trees[static_cast<std::size_t>(n)], pgm_tree_info->part_type);
  return fits ? 1 : 0;
}

int pgm_map_tree_to_jed(int n) {
  const bool fits = walk_map(n, false);
  if (pgm_in_debug_mode() && pgm_tree_info == &pgm_single_tree_info) {
    const device_tree& t = pgm_tree_info->trees[static_cast<std::size_t>(n)];
    std::uint32_t total = 0;
    for (std::size_t k = 0; k < t.map0_size(); ++k) total += t.jedec_map[k].count;
    pgm_caller_in_use().dump_fuse_buffer(total);
  }
  return fits ? 1 : 0;
}

std::uint32_t pgm_get_jedec_info(std::uint32_t fuse, std::uint16_t out[4]) {
  const std::size_t size = pgm_header != nullptr ? pgm_header->jedec_map_size : 0;
  const jedec_map_entry* map = pgm_jedec_table;
  bool good = map != nullptr && pgm_jedec_ptr < size;
  while (good) {
    const jedec_map_entry& e = map[pgm_jedec_ptr];
    if (fuse < pgm_jedec_addr) {
      if (pgm_jedec_ptr == 0) good = false;
      else pgm_jedec_addr -= map[--pgm_jedec_ptr].count;
    } else if (fuse - pgm_jedec_addr >= e.count) {
      pgm_jedec_addr += e.count;
      if (++pgm_jedec_ptr >= size) good = false;
    } else {
      break;
    }
  }
  if (good) {
    const jedec_map_entry& e = map[pgm_jedec_ptr];
    const std::uint32_t row = e.row + (fuse - pgm_jedec_addr);
    good = e.col < pgm_max_column && e.mask != 0 && row < pgm_col[e.col].first_row + pgm_col[e.col].row_count;
    if (good) {
      out[0] = e.col, out[1] = static_cast<std::uint16_t>(row), out[2] = e.count, out[3] = e.mask;
      return fuse;
    }
  }
  if (pgm_jedec_ptr >= size) pgm_jedec_ptr = 0, pgm_jedec_addr = 0;
  pgm_message(PGM_S_BAD_FILE, pgm_tree_info->pcf_name.c_str());
  return 0xFFFFFFFFu;
}

void pgm_write_fuse_buffer_file(std::uint32_t fuses) {
  pgm_debug_message("Writing JEDEC buffer (%d bits)", static_cast<int>(fuses));
  char path[GE_PATH_SIZE + 8];
  ge_get_src_path(path, ge_get_design_name(), ".jbf");
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return;
  const std::size_t bytes = std::min<std::size_t>((std::size_t{fuses} + 7) / 8, pgm_tree_info->fuse_buffer.size());
  std::fwrite(pgm_tree_info->fuse_buffer.data(), 1, bytes, f);
  std::fclose(f);
}
