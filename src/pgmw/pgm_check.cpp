// Device data checks of a few families: the Lattixlogic security bits set
// in the program data, the slate_c fuse data checked before programming,
// the interconnect selects and compatibility bits of Slate data read back,
// the repeated Basalt configuration bits, and the Spindle-a no-error
// option bit forced for a programming or verify.

#include <strings.h>

#include "genlib/ge_cfg.h"
#include "pgmw/pgm_device_tables.h"
#include "pgmw/pgm_internal.h"

// Checks device data, and in places changes it, by fuse number in the fuse buffer or by column and
// row in the word arrays. The slate_c, Slate and Basalt checks return 1 for acceptable data and 0
// after a message; the last two can also return 1 when a setting or the user keeps bad data. The
// security and Spindle-a functions write to the program data in pgm_col, and the Spindle-a pair
// must be called as force, then restore. pgm_driver_idle is an optional hook, called before the
// first slate_c message.
void (*pgm_driver_idle)() = nullptr;

namespace {

constexpr std::uint32_t kSlateCArchFuse = 112640;   // after 256 x 5 x 88 product-term fuses
constexpr std::uint32_t kSlateCGiaFuse = 115712;    // after 256 x 12 architecture fuses

// Numbers reported for the selects not allowed at a multiplexer: {number,
// multiplexer, value}, two a number.
constexpr int kIllegalMux[48][3] = {
    {24, 15, 11}, {24, 17, 11}, {32, 31, 2},  {32, 34, 2},  {40, 0, 8},   {40, 5, 9},   {48, 19, 4},  {48, 23, 5},
    {56, 10, 8},  {56, 11, 8},  {64, 29, 6},  {64, 30, 6},  {88, 2, 11},  {88, 6, 10},  {96, 22, 3},  {96, 23, 3},
    {104, 9, 9},  {104, 17, 9}, {112, 30, 4}, {112, 32, 4}, {120, 0, 7},  {120, 6, 7},  {128, 22, 6}, {128, 24, 6},
    {152, 2, 3},  {152, 6, 2},  {160, 20, 9}, {160, 22, 9}, {168, 13, 4}, {168, 17, 4}, {176, 32, 7}, {176, 34, 7},
    {184, 1, 6},  {184, 7, 6},  {192, 19, 12}, {192, 23, 13}, {216, 11, 3}, {216, 15, 2}, {224, 29, 9}, {224, 31, 9},
    {232, 4, 4},  {232, 8, 4},  {240, 23, 7}, {240, 25, 7}, {248, 10, 6}, {248, 16, 6}, {256, 28, 12}, {256, 32, 13}};

// The word of column c at row r of an array of a tree's columns, or null.
std::uint16_t* tree_word(pgm_vector<column_record>& columns, std::uint32_t c, std::uint32_t r, bool program) {
  if (c >= columns.size() || !columns[c].has_data()) return nullptr;
  column_record& col = columns[c];
  // A row above the column's first one wraps to a huge unsigned number, so the single comparison
  // below rejects both ends: row 2 with first_row 4 gives 4294967294.
  const std::uint32_t k = r - col.first_row;
  if (k >= col.row_count) return nullptr;
  return (program ? col.prog_data() : col.verify_data()) + k;
}

// The Slate geometry of a part type: macrocells, select bits, architecture
// fuses a macrocell; false for a type without one.
struct Geometry {
  int macrocells, selects, architecture;
};
bool geometry_of(int type, int tree, Geometry* g) {
  // Type 10 has a geometry for tree 1 only; the other types accept any tree number. When the
  // result is false, *g is not written.
  if (type == 10) return tree == 1 && (*g = {32, 4, 12}, true);
  if (type >= 11 && type <= 13) return *g = {64, 8, 12}, true;
  if (type >= 14 && type <= 16) return *g = {96, 10, 12}, true;
  if (type >= 17 && type <= 20) return *g = {128, 13, 12}, true;
  if (type >= 21 && type <= 23) return *g = {160, 15, 12}, true;
  if (type == 24) return *g = {192, 18, 12}, true;
  if (type == 25 || type == 26) return *g = {256, 24, 12}, true;
  if (type >= 52 && type <= 55) return *g = {128, 13, 14}, true;
  if (type >= 56 && type <= 58) return *g = {160, 15, 14}, true;
  if (type == 59) return *g = {192, 18, 14}, true;
  if (type == 60 || type == 61) return *g = {256, 24, 14}, true;
  return false;
}

// One compatibility row's words must all carry its mask bits.
bool compatibility_row_holds(const pgm_comp_bits_row& row, pgm_vector<column_record>& columns, bool program) {
  for (std::uint32_t j = 0; j < row.count; ++j) {
    std::uint32_t c = row.col, r = row.row;
    // Kind 0 walks down the rows and kind 2 across the columns. Any other kind takes every second
    // row, except that the ninth word lies one row earlier: from row 0 the rows are 0, 2, 4 and so
    // on to 14, then 15.
    if (row.kind == 0) r += j;
    else if (row.kind == 2) c += j;
    else r += 2 * j - (j == 8 ? 1 : 0);
    const std::uint16_t* w = tree_word(columns, c, r, program);
    // A word the tree does not hold fails the row, just as a missing bit does.
    if (w == nullptr || (*w & row.mask) != row.mask) return false;
  }
  return true;
}

bool mux_pass(const Geometry& g, pgm_vector<column_record>& columns, bool program) {
  // The multiplexer fuses follow the product-term and architecture fuses: with 128 macrocells and
  // 12 architecture fuses they start at 452 x 128 = 57856, and there are 128 / 16 x 36 = 288
  // multiplexers.
  std::uint32_t fuse = static_cast<std::uint32_t>((88 * 5 + g.architecture) * g.macrocells);
  const int muxes = g.macrocells / 16 * 36;
  for (int n = 0; n < muxes; ++n) {
    std::uint16_t info[4];
    if (pgm_get_jedec_info(fuse, info) == 0xFFFFFFFFu) return false;
    std::uint32_t pattern = 0;
    for (int i = 0; i < g.selects; ++i) {
      const std::uint16_t* w = tree_word(columns, info[0] + static_cast<std::uint32_t>(i), info[1], program);
      // A select is active when its bits read 0. A word that is not there leaves the select
      // inactive, so a multiplexer without any words fails below.
      if (w != nullptr && (*w & info[3]) == 0) pattern |= 1u << i;
    }
    // Exactly one select must be active. Subtracting 1 clears the lowest set bit and sets those
    // under it, so 0100 & 0011 is 0 and passes, while 0110 & 0101 leaves 0100 and fails.
    if (pattern == 0 || (pattern & (pattern - 1)) != 0) {
      pgm_debug_message("Mux %d in lab %c uses an illegal select pattern %X", n % 36, 'A' + n / 36, ~pattern);
      return false;
    }
    fuse += info[2];
    // With 14 architecture fuses a macrocell, each multiplexer is followed by one more fuse range,
    // which is stepped over unchecked.
    if (g.architecture == 14) {
      std::uint16_t next[4];
      if (pgm_get_jedec_info(fuse, next) == 0xFFFFFFFFu) return false;
      fuse += next[2];
    }
  }
  return true;
}

}  // namespace

int pgm_set_lattixlogic_security(int on) {
  if (pgm_header == nullptr || pgm_fields == nullptr) return on;
  bool outside = false;
  for (std::uint32_t k = 0; k < pgm_header->data_count; ++k) {
    const pcfdata& f = pgm_fields[k];
    if ((f.flags & 0x20) == 0) continue;
    for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols; ++c)
      for (std::uint32_t r = f.row; r < std::uint32_t{f.row} + f.n_rows; ++r) {
        column_record* col = c < pgm_max_column && pgm_col[c].has_data() ? &pgm_col[c] : nullptr;
        // Unsigned wrap again covers rows above the column's first one.
        const std::uint32_t i = col != nullptr ? r - col->first_row : 0;
        if (col == nullptr || i >= col->row_count) {
          // A word outside is only noted; the loop goes on, so the words that do exist are still
          // set and one message covers them all.
          outside = true;
          continue;
        }
        pgm_put_bits(col->prog_data() + i, f.mask, on != 0);
        // The mask is widened whether the bits are set or cleared, because code such as
        // pgm_ridge_checksum takes only masked bits as data.
        col->prog_mask()[i] |= f.mask;
      }
  }
  // A security block outside the tree's words is data of another part.
  if (outside) pgm_message(PGM_S_BAD_FILE, pgm_tree_info->pcf_name.c_str());
  return on;
}

// The macrocell number counts from 0, and the first of its 12 fuses becomes bit 0 of the result.
unsigned pgm_get_slate_c_arch(int m) {
  unsigned a = 0;
  for (std::uint32_t i = 0; i < 12; ++i)
    a |= (pgm_fuse(pgm_tree_info->fuse_buffer, kSlateCArchFuse + 12 * static_cast<std::uint32_t>(m) + i) ? 1u : 0u) << i;
  return a;
}

unsigned pgm_get_slate_c_gia(int b, int x) {
  unsigned v = 0;
  const std::uint32_t first = kSlateCGiaFuse + 180 * static_cast<std::uint32_t>(b) + 5 * static_cast<std::uint32_t>(x);
  // Here the first fuse becomes the highest bit, unlike in pgm_get_slate_c_arch: fuses 1, 0, 1, 1,
  // 0 give 22. A block takes 180 fuses, 36 multiplexers of 5.
  for (std::uint32_t i = 0; i < 5; ++i) v = v << 1 | (pgm_fuse(pgm_tree_info->fuse_buffer, first + i) ? 1u : 0u);
  return v;
}

// Counts the set fuses of product term t (0 to 4) of macrocell m; 0 and 88 mean that the term is
// uniform. Macrocell 2, term 3 starts at fuse 88 x 13 = 1144.
int pgm_get_slate_c_pterm(int m, int t) {
  int n = 0;
  const std::uint32_t first = 88 * static_cast<std::uint32_t>(5 * m + t);
  for (std::uint32_t i = 0; i < 88; ++i) n += pgm_fuse(pgm_tree_info->fuse_buffer, first + i);
  return n;
}

int pgm_check_slate_c_architecture(int full) {
  int result = 1;
  bool reset = false;
  auto report = [&](msg_id id, auto... args) {
    // The hook runs once, before the first message. Reporting does not end the check, so one run
    // lists every problem.
    if (!reset && pgm_driver_idle != nullptr) pgm_driver_idle();
    reset = true;
    pgm_message(id, args...);
    result = 0;
  };
  for (int m = 0; m < 256; ++m) {
    const unsigned a = pgm_get_slate_c_arch(m);
    // With bit 3 set and bit 5 clear, all 88 fuses of term 3 must be set.
    if ((a & 0x28) == 0x08 && pgm_get_slate_c_pterm(m, 3) != 88) report(0x4508005C, m + 1);
    bool odd = false;
    for (auto [bit, term] : {std::pair{0x02u, 1}, std::pair{0x04u, 2}, std::pair{0x08u, 3}, std::pair{0x10u, 4}}) {
      const int n = pgm_get_slate_c_pterm(m, term);
      // Under bit 7, a term whose own bit is set must be uniform. The flag gathers all four terms
      // into one message for the macrocell.
      if ((a & 0x80) && (a & bit) && n != 0 && n != 88) odd = true;
    }
    if (odd) report(0x4508005D, m + 1);
    // Tests the last macrocell of each group of eight, except where bits 4 and 5 of m are both
    // clear, such as 7, 15 and 71. Two architecture patterns pass, the second only when term 1 has
    // no set fuse.
    if (full && m % 8 == 7 && (m & 0x30) != 0 && (a & 0x31F) != 0x00F &&
        ((a & 0x79F) != 0x41D || pgm_get_slate_c_pterm(m, 1) != 0))
      report(0x4508005D, m + 1);
  }
  if (!full) return result;
  for (int b = 0; b < 16; ++b)
    for (int x = 0; x < 36; ++x) {
      const unsigned v = pgm_get_slate_c_gia(b, x);
      // A match reports the number in the first column: value 11 at multiplexer 15 reports 24. The
      // blocks appear as letters A to P.
      for (const auto& row : kIllegalMux)
        if (row[1] == x && static_cast<unsigned>(row[2]) == v) report(0x4508005E, 'A' + b, row[0]);
    }
  return result;
}

int pgm_check_slate_gia_mux_bits(int use_program_data, int tree) {
  int result = 1;
  Geometry g;
  pgm_tree_info_rec& info = *pgm_tree_info;
  const bool electric = pgm_params != nullptr && pgm_param_word(*pgm_params, PGM_PARAM_DEVICE_TECHNOLOGY) == 1;
  // Data of another technology, a tree number out of range (a negative one becomes huge in the
  // cast) or a part without a geometry passes unchecked.
  if (electric && static_cast<std::size_t>(tree) < info.trees.size() && geometry_of(info.part_type, tree, &g)) {
    pgm_vector<column_record>& columns = info.trees[static_cast<std::size_t>(tree)].columns;
    if (!mux_pass(g, columns, use_program_data != 0)) result = 0;
    // The compatibility rows are read only once the multiplexers have passed, and the first bad
    // row ends the search.
    if (result == 1)
      for (const pgm_comp_bits_row& row : pgm_comp_bits_table(info.part_type, tree))
        if (row.mask != 0 && !compatibility_row_holds(row, columns, use_program_data != 0)) {
          pgm_debug_message("Device not in Slate compatibility mode");
          result = 0;
          break;
        }
  }
  // The question is asked only in debug mode or with the setting on; otherwise bad data is refused
  // outright. A yes also suppresses the message below.
  if (result == 0 && (pgm_debug_mode || pgm_cfg_on("PROGRAMMER_IGNORE_BAD_GIA_MUX")) && pgm_get_y_n_response(0x5108007B))
    result = 1;
  if (result == 0) pgm_message(0x5308002B);
  return result;
}

int pgm_check_basalt_repeats(int use_program_data, int tree) {
  const std::vector<pgm_repeat_entry>* table = pgm_repeat_table(pgm_tree_info->part_type);
  if (table == nullptr || static_cast<std::size_t>(tree) >= pgm_tree_info->trees.size()) return 1;
  pgm_vector<column_record>& columns = pgm_tree_info->trees[static_cast<std::size_t>(tree)].columns;
  const bool program = use_program_data != 0;
  int result = 1;
  // Entries with the same fuse stand next to each other: the first is the reference and the rest
  // are its copies. The inner loop advances k, so the next pass starts at the next group; a mask
  // of 0 ends the table.
  for (std::size_t k = 0; result && k < table->size() && (*table)[k].mask != 0;) {
    const pgm_repeat_entry& head = (*table)[k];
    const std::uint16_t* w = tree_word(columns, head.col, head.row, program);
    const bool set = w != nullptr && (*w & head.mask) != 0;
    for (++k; result && k < table->size() && (*table)[k].mask != 0 && (*table)[k].fuse == head.fuse; ++k) {
      const pgm_repeat_entry& e = (*table)[k];
      const std::uint16_t* copy = tree_word(columns, e.col, e.row, program);
      const unsigned bits = copy != nullptr ? *copy & e.mask : 0;
      // A copy must have all its mask bits set or all clear, as the reference has: for mask 0x0006
      // and a set reference, 0x0002 alone fails. A missing word counts as clear.
      if (bits != (set ? e.mask : 0u)) result = 0;
    }
  }
  if (result) return 1;
  pgm_message(0x5308002B);
  const char* keep = ge_get_cfg("PROGRAMMER_RETAIN_INVALID_DATA");
  // Any value is shown to the user, but only "on", in either case, retains the data, and the error
  // message has already been given by then.
  if (keep != nullptr) {
    pgm_message(PGM_M_SETTING, "PROGRAMMER_RETAIN_INVALID_DATA", keep);
    if (strcasecmp(keep, "on") == 0) {
      pgm_debug_message("Invalid device data retained");
      return 1;
    }
  }
  return 0;
}

namespace {

// The no-error option word (column 0, first row + 1) and whether the
// design may have the bit forced.
std::uint16_t* spindle_a_option_word(bool* forcible) {
  *forcible = false;
  // Both columns must hold data, and column 0 needs a second row, because the option word is its
  // row 1.
  if (pgm_max_column <= 1024 || !pgm_col[0].has_data() || !pgm_col[1024].has_data() || pgm_col[0].row_count < 2)
    return nullptr;
  const column_record& c0 = pgm_col[0];
  bool data = false;
  // The design counts as data only if one of the first 64 words differs from 0xFFFF.
  for (std::uint32_t k = 0; k < 64 && k < c0.row_count; ++k) data = data || c0.prog_data()[k] != 0xFFFF;
  *forcible = data && (pgm_col[1024].prog_data()[0] & 1) != 0;
  // The word is returned even when forcing is not allowed, so a caller that forces must test the
  // flag as well.
  return pgm_col[0].prog_data() + 1;
}

}  // namespace

int pgm_force_spindle_a_no_error_bit() {
  bool forcible = false;
  std::uint16_t* w = spindle_a_option_word(&forcible);
  // Returns 1 only when this call changes the bit. An option bit that is already 0 gives 0, and
  // there is then nothing to restore.
  if (w == nullptr || !forcible || (*w & 0x0800) == 0) return 0;
  const char* v = ge_get_cfg("PGM_FORCE_SPINDLE_A_NO_ERROR_BIT");
  // An absent setting leaves forcing on; only OFF or NO turns it off.
  if (v != nullptr && (strcasecmp(v, "OFF") == 0 || strcasecmp(v, "NO") == 0)) {
    pgm_message(PGM_M_SETTING, "PGM_FORCE_SPINDLE_A_NO_ERROR_BIT", v);
    return 0;
  }
  *w = static_cast<std::uint16_t>(*w & ~0x0800);
  pgm_debug_message("Spindle-a no-error option bit forced ON");
  return 1;
}

void pgm_restore_spindle_a_no_error_bit() {
  bool forcible = false;
  // The bit is set without a look at the flag or its earlier state, so this belongs only after a
  // force that returned 1; otherwise it would change a bit that the design itself had at 0.
  if (std::uint16_t* w = spindle_a_option_word(&forcible)) *w |= 0x0800;
  pgm_debug_message("Spindle-a no-error option bit restored to OFF");
}
