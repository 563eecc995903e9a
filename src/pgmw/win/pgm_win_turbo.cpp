// Turbo bits: some devices must be programmed with every turbo bit on
// whatever the design says (turbo-only revisions of the slate_a and
// slate_d parts, the barrow_c part, a device whose turbo bit already reads
// set).  pgm_detect_turbo changes the device data in memory before an
// operation and pgm_restore_turbo puts back the design's setting after it.
// Also the column the verify and blank-check passes read at the second
// margin voltage.

#include <strings.h>

#include <cstring>

#include "genlib/ge_cfg.h"
#include "pgmw/win/pgm_win_devops.h"

int pgm_design_turbo = 0;
int pgm_turbo_only_part = 0;

std::uint16_t pgm_param(int index) { return pgm_params == nullptr ? 0 : pgm_param_word(*pgm_params, index); }

namespace {

constexpr std::uint16_t kTurboBlock = 0xC0;

// A located turbo fuse: its column and row and its bits in the data word.
struct turbo_fuse {
  std::uint32_t col = 0, row = 0;
  std::uint16_t mask = 0;
};

turbo_fuse locate(std::uint32_t fuse) {
  std::uint16_t out[4] = {};
  pgm_get_jedec_info(fuse, out);
  return {out[0], out[1], out[3]};
}

// The data words of a column at a row, or null outside it.
std::uint16_t* word_of(std::uint32_t col, std::uint32_t row, int array) {
  if (pgm_col == nullptr || col >= pgm_max_column) return nullptr;
  column_record& c = pgm_col[col];
  if (!c.has_data() || row < c.first_row || row - c.first_row >= c.row_count) return nullptr;
  std::uint16_t* base = array == 0 ? c.prog_data() : array == 1 ? c.prog_mask() : c.back_mask();
  return base + (row - c.first_row);
}

// Calls f for every fuse of every turbo block, in table order; stops when f says so.
template <class F>
void for_each_turbo_fuse(F f) {
  if (pgm_header == nullptr || pgm_fields == nullptr) return;
  for (std::uint32_t b = 0; b < pgm_header->data_count; ++b) {
    const pcfdata& block = pgm_fields[b];
    if (block.flags != kTurboBlock) continue;
    for (std::uint32_t fuse = block.col; fuse < std::uint32_t{block.col} + block.n_cols; ++fuse)
      if (!f(locate(fuse))) return;
  }
}

bool forcing_allowed(const char* key) {
  const char* v = ge_get_cfg(key);
  return v == nullptr || strcasecmp(v, "ON") == 0;
}

// Slate_a: twelve architecture fuses a macrocell from 14080; the turbo bit
// lies 9 columns on, same row and mask (on when 0).
constexpr std::uint32_t kSlateAFirst = 14080, kSlateACells = 32, kSlateAColumnOffset = 9;
// Slate_d: from 42240, 96 macrocells; the turbo bit two rows on, bit 2
// (counted from the low end when the fuse's mask is 1, else from 0x80; on when 1).
constexpr std::uint32_t kSlateDFirst = 42240, kSlateDCells = 96, kSlateDRowOffset = 2, kSlateDBit = 2;

std::uint16_t* slate_a_word(std::uint32_t cell, std::uint16_t* mask) {
  const turbo_fuse f = locate(kSlateAFirst + 12 * cell);
  *mask = f.mask;
  return word_of(f.col + kSlateAColumnOffset, f.row, 0);
}

std::uint16_t* slate_d_word(std::uint32_t cell, std::uint16_t* bit) {
  const turbo_fuse f = locate(kSlateDFirst + 12 * cell);
  *bit = static_cast<std::uint16_t>(f.mask == 1 ? (1u << kSlateDBit) : (0x80u >> kSlateDBit));
  return word_of(f.col, f.row + kSlateDRowOffset, 0);
}

void put_bits(std::uint16_t* w, unsigned mask, bool on) {
  if (w != nullptr) *w = static_cast<std::uint16_t>(on ? (*w | mask) : (*w & ~mask));
}

bool design_fuse(std::uint32_t fuse) {
  return pgm_jedbuf != nullptr && fuse / 8 < pgm_jedbuf->size() && (((*pgm_jedbuf)[fuse / 8] >> (fuse % 8)) & 1) != 0;
}

}  // namespace

int pgm_get_design_turbo() {
  bool on = false;
  for_each_turbo_fuse([&](const turbo_fuse& f) {
    const std::uint16_t* w = word_of(f.col, f.row, 0);
    on = w != nullptr && (*w & f.mask) != 0;
    return !on;
  });
  return on ? 1 : 0;
}

int pgm_read_turbo_bit() {
  pgm_set_voltages(1, 0, pgm_param(PGM_PARAM_VCC_EXAMINE), pgm_param(PGM_PARAM_VMARG_EXAMINE),
                   pgm_param(PGM_PARAM_VPD_EXAMINE), pgm_param(PGM_PARAM_VPG_EXAMINE));
  bool set = false;
  if (pgm_driver.set_column_address != nullptr && pgm_driver.set_row_address != nullptr &&
      pgm_driver.read_byte != nullptr)
    for_each_turbo_fuse([&](const turbo_fuse& f) {
      pgm_driver.set_column_address(static_cast<int>(f.col));
      pgm_driver.set_row_address(static_cast<int>(f.row));
      set = (pgm_driver.read_byte(static_cast<int>(f.row)) & f.mask) != 0;
      return !set;
    });
  if (set) pgm_debug_message("Device is a TURBO part");
  return set ? 1 : 0;
}

void pgm_make_turbo_exception() {
  for_each_turbo_fuse([](const turbo_fuse& f) {
    put_bits(word_of(f.col, f.row, 0), f.mask, true);
    put_bits(word_of(f.col, f.row, 1), f.mask, true);
    put_bits(word_of(f.col, f.row, 2), f.mask, false);
    return true;
  });
}

void pgm_make_turbo_normal() {
  for_each_turbo_fuse([](const turbo_fuse& f) {
    put_bits(word_of(f.col, f.row, 0), f.mask, pgm_design_turbo != 0);
    put_bits(word_of(f.col, f.row, 1), f.mask, true);
    put_bits(word_of(f.col, f.row, 2), f.mask, true);
    return true;
  });
}

void pgm_force_slate_a_turbo_on() {
  for (std::uint32_t i = 0; i < kSlateACells; ++i) {
    std::uint16_t mask = 0;
    std::uint16_t* w = slate_a_word(i, &mask);
    put_bits(w, mask, false);
  }
}

void pgm_restore_slate_a_turbo() {
  for (std::uint32_t i = 0; i < kSlateACells; ++i) {
    std::uint16_t mask = 0;
    std::uint16_t* w = slate_a_word(i, &mask);
    put_bits(w, mask, !design_fuse(kSlateAFirst + 12 * i + 11));
  }
}

void pgm_force_slate_d_turbo_on() {
  for (std::uint32_t i = 0; i < kSlateDCells; ++i) {
    std::uint16_t bit = 0;
    std::uint16_t* w = slate_d_word(i, &bit);
    put_bits(w, bit, true);
  }
}

void pgm_restore_slate_d_turbo() {
  for (std::uint32_t i = 0; i < kSlateDCells; ++i) {
    std::uint16_t bit = 0;
    std::uint16_t* w = slate_d_word(i, &bit);
    put_bits(w, bit, design_fuse(kSlateDFirst + 12 * i + 11));
  }
}

// Returns pgm_turbo_only_part.
int pgm_detect_turbo() {
  pgm_design_turbo = pgm_get_design_turbo();
  pgm_turbo_only_part = 0;
  if (pgm_param(PGM_PARAM_TURBO_DETECT) == 0) return 0;
  const int type = pgm_tree_info->part_type;
  if (type == 10 && pgm_driver.read_silicon_id != nullptr && pgm_driver.read_silicon_id(124, 9) == 49 &&
      forcing_allowed("PROGRAMMER_SLATE_A_TURBO")) {
    pgm_debug_message("Forcing TURBO=ON for all macrocells");
    pgm_turbo_only_part = 1;
    pgm_force_slate_a_turbo_on();
    return 1;
  }
  if (type == 15 && pgm_driver.read_silicon_id != nullptr && pgm_driver.read_silicon_id(771, 8) == 0 &&
      forcing_allowed("PROGRAMMER_SLATE_D_TURBO")) {
    pgm_debug_message("Forcing TURBO=ON for all macrocells");
    pgm_turbo_only_part = 1;
    pgm_force_slate_d_turbo_on();
    return 1;
  }
  if (type == 29 && strncasecmp(pgm_tree_info->part_name, "BW0610", 6) == 0) {
    pgm_debug_message("Forcing TURBO=ON for BARROW_C");
    pgm_turbo_only_part = 1;
    pgm_make_turbo_exception();
    return 1;
  }
  if (pgm_read_turbo_bit()) {
    pgm_turbo_only_part = 1;
    pgm_make_turbo_exception();
  }
  return pgm_turbo_only_part;
}

void pgm_restore_turbo() {
  if (pgm_param(PGM_PARAM_TURBO_DETECT) == 0 || !pgm_turbo_only_part) return;
  switch (pgm_tree_info->part_type) {
    case 10: pgm_restore_slate_a_turbo(); break;
    case 15: pgm_restore_slate_d_turbo(); break;
    default: pgm_make_turbo_normal(); break;
  }
}

int pgm_get_vmrg2_col() {
  const int type = pgm_tree_info->part_type;
  const std::uint32_t tree = pgm_tree_info->current_tree;
  auto bad = [] {
    try {
      pgm_internal_error("pgmverf", "pgm_get_vmrg2_col");
    } catch (const struct pgm_abort&) {
    }
    return 0;
  };
  if (type == 1 || type == 3) return 40;
  if (type >= 10 && type <= 13) return tree == 0 ? 88 : tree == 1 ? 89 : bad();
  if (type >= 14 && type <= 16) return tree == 0 ? 0 : tree == 1 ? 88 : tree == 2 ? 89 : bad();
  if (type >= 17 && type <= 24) return tree == 0 ? 88 : (tree == 1 || tree == 2) ? 89 : bad();
  if (type == 25 || type == 26) return tree == 0 ? 0 : (tree == 1 || tree == 2) ? 89 : bad();
  if ((type >= 52 && type <= 61) || (type >= 113 && type <= 128)) return 89;
  if (type >= 62 && type <= 80) return -1;
  return 0;
}
