// Basalt in-system programming (part types 62, 65, 66, 70-72, 74-76,
// 78-80) over JTAG: bulk erase, column selection within the column kinds,
// column reads (the main array's two halves through five passes), column
// programming, the silicon-ID fields and the checks of the programming
// registers.

#include <cstring>
#include <vector>

#include "pgdw/pgd_internal.h"
#include "pgmw/pgm_comm.h"

namespace {

constexpr const char* kUnit = "pgdbasalt";
// Instruction 30 addresses the column register, whose positions run from 0 to 790. Instruction 914
// opens the erase, programming and check sequences and ends each pulse.
constexpr std::uint32_t kIdle = 914, kAddress = 30, kAddressBits = 791;

// A kind covers the columns that share the bits under mask 0xFC00. `bits` lists the address
// positions set for column `low`; a higher column is reached by shifting that pattern column - low
// steps.
struct column_kind {
  int kind, low, high;
  std::vector<int> bits;
};
// Built on the first call and kept until the program ends, so pointers from kind_of stay valid.
// The five ones of kind 0x0400 lie 152 positions apart, a distance pgd_basalt_read_array also
// uses.
const std::vector<column_kind>& kinds() {
  static const std::vector<column_kind> k = {
      {0x0000, 0, 0, {790}},
      {0x0400, 1035, 1196, {171, 323, 475, 627, 779}},
      {0x0800, 2069, 2074, {25, 161, 177, 313, 329, 465, 481, 617, 633, 769}},
      {0x1000, 4097, 4886, {789}},
      {0x2000, 8193, 8982, {789}},
  };
  return k;
}

// Looks at the masked bits alone: 1100 and 1030 both give 0x0400, though that kind starts at 1035,
// so the caller must compare with `low` itself. Null means an unknown kind, such as 3072.
const column_kind* kind_of(int column) {
  for (const column_kind& k : kinds())
    if (k.kind == (column & 0xFC00)) return &k;
  return nullptr;
}

void check_type(const char* function) {
  if (!pgd_is_basalt(pgd_part_type) || pgd_n_rows_in_device < 4) pgd_internal_error(kUnit, function);
}

void load(std::uint32_t code) { pgd_jtag_load_ir(code, 0, 0); }

// Acts on what the data registers already hold, so images must be loaded first. The 10 ms wait
// between instructions 10 and 914 sets the pulse length.
void pulse() {
  load(6);
  load(10);
  pgd_request_status();
  pgd_wait_ms(10);
  load(kIdle);
  pgd_request_status();
}

// These three give the instruction loaded just before a read code; margin level zero picks the
// higher code of each pair.
std::uint32_t half_margin() { return pgd_margin_level != 0 ? 62 : 66; }
std::uint32_t row_margin() { return pgd_margin_level != 0 ? 54 : 58; }
std::uint32_t bit_margin() { return pgd_margin_level != 0 ? 70 : 74; }

// The preload pattern of n bits: a one at every position 4 modulo 5.
const std::uint8_t* preload(std::uint32_t n, std::vector<std::uint8_t>* buffer) {
  // The returned pointer leads into the caller's vector and holds only until that vector is
  // changed.
  buffer->assign((n + 7) / 8, 0);
  for (std::uint32_t k = 4; k < n; k += 5) pgd_put_bit(buffer->data(), k, true);
  return buffer->data();
}

// Exchanges n bits (sending zeros) and returns them.
std::vector<std::uint8_t> exchange(std::uint32_t n) {
  std::vector<std::uint8_t> bits((n + 7) / 8, 0);
  pgd_jtag_swap_dr(n, bits.data(), 0, 0);
  return bits;
}

// One read pass of a main-array half: count / 5 bits, received bit
// count / 5 - 1 - m going to word j + 5 m as `bit`.
void read_fifth(std::uint32_t code, std::uint16_t* values, int count, int j, int bit) {
  load(half_margin());
  load(code);
  // With count 20 and j 1, four bits arrive: bit 3 goes to word 1, bit 2 to word 6, bit 1 to word
  // 11 and bit 0 to word 16. Five calls with j from 0 to 4 fill every word.
  const std::uint32_t n = static_cast<std::uint32_t>(count / 5);
  const std::vector<std::uint8_t> got = exchange(n);
  for (std::uint32_t m = 0; m < n; ++m) {
    const std::uint32_t word = static_cast<std::uint32_t>(j) + 5 * m;
    // Bits are only ORed in, so the caller must clear the words before the first pass.
    if (word < static_cast<std::uint32_t>(count) && pgd_bit(got.data(), n - 1 - m))
      values[word] = static_cast<std::uint16_t>(values[word] | (1u << bit));
  }
}

// A full read of count bits: word m takes received bit count - 1 - m as `bit`.
void read_whole(std::uint32_t code, std::uint16_t* values, int count, int bit) {
  // Unlike read_fifth, this loads no margin instruction; the caller does so just before each call.
  load(code);
  const std::uint32_t n = static_cast<std::uint32_t>(count);
  const std::vector<std::uint8_t> got = exchange(n);
  for (std::uint32_t m = 0; m < n; ++m)
    if (pgd_bit(got.data(), n - 1 - m)) values[m] = static_cast<std::uint16_t>(values[m] | (1u << bit));
}

// The data-register image of one pass or row bit: bit t is bit b of word count - 1 - t.
std::vector<std::uint8_t> image(const std::uint16_t* values, int count, int b) {
  // The order mirrors read_whole: the last word goes into bit 0, so a programmed word reads back
  // at its own index.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(count + 7) / 8, 0);
  for (int t = 0; t < count; ++t)
    if ((values[count - 1 - t] >> b) & 1) pgd_put_bit(bits.data(), static_cast<std::uint32_t>(t), true);
  return bits;
}

void load_image(std::uint32_t code, const std::uint16_t* values, int count, int b) {
  const std::vector<std::uint8_t> bits = image(values, count, b);
  load(code);
  pgd_jtag_load_dr(static_cast<std::uint32_t>(count), bits.data(), 0, 0);
}

bool in(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

void pgd_basalt_bulk_erase(int) {
  check_type("pgd_basalt_bulk_erase");
  // 791 bits round up to 99 bytes, or 792 bits; the spare bit is not sent, because the load is
  // given the exact length.
  std::vector<std::uint8_t> ones((kAddressBits + 7) / 8, 0xFF), zeros((kAddressBits + 7) / 8, 0);
  load(kIdle);
  load(kAddress);
  // The header and trailer around the address register must be ones for this load too, so they are
  // set before it.
  pgd_setup_pattern(&pgd_dr_header_p, pgd_n_dr_header_bits, pgd_jtag_ones_buffer);
  pgd_setup_pattern(&pgd_dr_trailer_p, pgd_n_dr_trailer_bits, pgd_jtag_ones_buffer);
  pgd_jtag_load_dr(kAddressBits, ones.data(), 0, 0);
  load(6);
  load(910);
  load(10);
  pgd_request_status();
  pgd_wait_ms(100);
  load(kIdle);
  pgd_request_status();
  load(kAddress);
  // Header and trailer go back to zeros before the address is cleared, and stay so for later
  // transfers.
  pgd_setup_pattern(&pgd_dr_header_p, pgd_n_dr_header_bits, pgd_jtag_zeros_buffer);
  pgd_setup_pattern(&pgd_dr_trailer_p, pgd_n_dr_trailer_bits, pgd_jtag_zeros_buffer);
  pgd_jtag_load_dr(kAddressBits, zeros.data(), 0, 0);
  pgd_current_column = 0;
}

// Moves the address register to a column but does not record it in pgd_current_column, which must
// still describe the register's present contents when this is called.
void pgd_basalt_select_wl(int column) {
  check_type("pgd_basalt_select_wl");
  const column_kind* k = kind_of(column);
  // A column below its kind's range has no selection.
  if (k == nullptr || column < k->low) pgd_internal_error(kUnit, "pgd_basalt_select_wl");
  load(kAddress);
  const int selected = pgd_current_column;
  // Within one kind the pattern is only shifted onward: from 1060 to 1063 takes three steps. A
  // lower column or another kind needs the full load below.
  if (in(selected, k->low, k->high) && column >= selected) {
    pgd_advance_chain(1, static_cast<std::uint32_t>(column - selected), 0);
    return;
  }
  std::vector<std::uint8_t> address((kAddressBits + 7) / 8, 0);
  for (int b : k->bits) pgd_put_bit(address.data(), static_cast<std::uint32_t>(b), true);
  pgd_jtag_load_dr(kAddressBits, address.data(), 0, 0);
  pgd_advance_chain(1, static_cast<std::uint32_t>(column - k->low), 0);
  load(kIdle);
}

void pgd_basalt_read_wl(std::uint16_t* values, int count) {
  check_type("pgd_basalt_read_wl");
  const int column = pgd_current_column;
  const int rows = pgd_n_rows_in_device;
  // Checked before the memset, where a negative count would turn into a huge size.
  if (count < 0) pgd_internal_error(kUnit, "pgd_basalt_read_wl");
  std::memset(values, 0, sizeof(std::uint16_t) * static_cast<std::size_t>(count));
  if (pgd_by_one_col_verf) load(kIdle);
  const int kind = column & 0xFC00;
  if (in(column, 1035, 1058) || in(column, 1173, 1196)) {
    const bool first = column <= 1058;
    // These edge columns have one half only, read in a single pass with j = 0, so just every fifth
    // word gets data. An abort leaves the remaining rows' bits at zero.
    for (int r = 0; r < 5 && pgm_get_user_abort() == 0; ++r)
      read_fifth(static_cast<std::uint32_t>(r * 128 + (first ? 34 : 38)), values, count, 0, first ? r : r + 8);
    // Words without data get a fixed filler, and in the others the absent half is set to ones:
    // rows 0 and 2 set in a low-half column give 0xFF05.
    for (int w = 0; w < count; ++w) {
      if (w % 5 != 0) values[w] = 0x1F1F;
      else values[w] = static_cast<std::uint16_t>(values[w] | (first ? 0xFF00 : 0x00FF));
    }
  } else if (in(column, 1059, 1172)) {
    pgd_basalt_read_array(values, count);
  } else if (kind == 0x0800) {
    for (int r = 0; r < rows; ++r) {
      load(row_margin());
      read_whole(static_cast<std::uint32_t>(r * 128 + 42), values, count, r);
    }
  } else if (kind == 0x1000) {
    load(bit_margin());
    read_whole(50, values, count, 0);
  } else if (kind == 0x2000) {
    // 8192 lies one below the first selectable column of this kind; pgd_basalt_read_msrwl can
    // reach it by setting pgd_current_column to selector - 1.
    if (column == 8192) load(78);
    load(bit_margin());
    read_whole(46, values, count, 0);
  } else {
    pgd_internal_error(kUnit, "pgd_basalt_read_wl");
  }
  if (pgd_by_one_col_verf) load(kIdle);
}

// Rows 0 to 4 of the low half go to bits 0 to 4 and those of the high half to bits 8 to 12. The
// words must arrive cleared, as pgd_basalt_read_wl leaves them.
void pgd_basalt_read_array(std::uint16_t* values, int count) {
  check_type("pgd_basalt_read_array");
  const int column = pgd_current_column;
  std::vector<std::uint8_t> pattern;
  const std::uint32_t n = static_cast<std::uint32_t>(count);
  preload(n, &pattern);
  if (pgd_by_one_col_verf == 0) {
    // Without trailer bits the pattern is loaded at the first array column only and carried on to
    // the next ones, so columns must then be read in sequence from 1059.
    if (column == 1059 || pgd_n_dr_trailer_bits != 0) {
      load(918);
      pgd_jtag_load_dr(n, pattern.data(), 0, 0);
    }
    for (int r = 0; r < 5 && pgm_get_user_abort() == 0; ++r) {
      const std::uint32_t base = static_cast<std::uint32_t>(r * 128);
      for (int j = 0; j < 5; ++j) {
        read_fifth(base + 34, values, count, j, r);
        load(j == 4 ? base + 26 : base + 22);
        pgd_advance_chain(1, 1, j == 4 ? 1 : 0);
      }
      if (pgd_n_dr_trailer_bits != 0) {
        load(base + 26);
        pgd_jtag_load_dr(n, pattern.data(), 0, 0);
      }
      for (int j = 0; j < 5; ++j) {
        read_fifth(base + 38, values, count, j, r + 8);
        load(j == 4 ? base + 22 : base + 26);
        pgd_advance_chain(1, 1, j == 4 ? 1 : 0);
      }
    }
    if (column == 1172) load(kIdle);
    return;
  }
  load(kIdle);
  // Here a single one stands in for the five of the normal selection. Starting at 790 and moving
  // column - 1024 steps matches starting at 779 and moving column - 1035, as both differences are
  // 11.
  std::vector<std::uint8_t> address((kAddressBits + 7) / 8, 0);
  pgd_put_bit(address.data(), 790, true);
  for (int r = 0; r < 5 && pgm_get_user_abort() == 0; ++r) {
    const std::uint32_t base = static_cast<std::uint32_t>(r * 128);
    load(kAddress);
    if (r == 0) {
      pgd_jtag_load_dr(kAddressBits, address.data(), 0, 0);
      pgd_advance_chain(1, static_cast<std::uint32_t>(column - 1024), 0);
    } else {
      // 152 is the spacing of the ones in kind 0x0400, so each pass moves the single one to the
      // next of the five places.
      pgd_advance_chain(1, 152, 0);
    }
    load(base + 22);
    pgd_jtag_load_dr(n, pattern.data(), 0, 0);
    for (int j = 0; j < 5; ++j) {
      read_fifth(base + 34, values, count, j, r);
      load(base + 22);
      pgd_advance_chain(1, 1, 0);
    }
    load(kIdle);
    load(base + 26);
    pgd_jtag_load_dr(n, pattern.data(), 0, 0);
    for (int j = 0; j < 5; ++j) {
      read_fifth(base + 38, values, count, j, r + 8);
      load(base + 26);
      pgd_advance_chain(1, 1, 0);
    }
    load(kIdle);
  }
  // Each call loads the address afresh, so only the last array column must restore the five-one
  // selection for the columns after it. The value -1 is outside every range and forces a full
  // load; with 1172 the shortcut would shift zero steps.
  if (column == 1172) {
    pgd_current_column = -1;
    pgd_basalt_select_wl(1172);
    pgd_current_column = 1172;
  }
}

// Columns 1059 to 1172 get two pulses, one per half; the edge columns get one. Column 1100 takes
// bits 0 to 4 and a pulse, then bits 8 to 12 and a pulse.
void pgd_basalt_program_wl(const std::uint16_t* values, int count) {
  check_type("pgd_basalt_program_wl");
  const int column = pgd_current_column;
  const int kind = column & 0xFC00;
  load(kIdle);
  if (in(column, 1035, 1196)) {
    if (column <= 1172) {
      // Each row has its own instruction, so five images are loaded before the one pulse they
      // share.
      for (int r = 0; r < 5 && pgm_get_user_abort() == 0; ++r)
        load_image(static_cast<std::uint32_t>(r * 128 + 22), values, count, r);
      pulse();
    }
    if (column >= 1059) {
      for (int r = 0; r < 5 && pgm_get_user_abort() == 0; ++r)
        load_image(static_cast<std::uint32_t>(r * 128 + 26), values, count, r + 8);
      pulse();
    }
  } else if (column == 0) {
    pulse();
  } else if (kind == 0x0800) {
    for (int r = 0; r < pgd_n_rows_in_device; ++r) {
      load_image(static_cast<std::uint32_t>(r * 128 + 42), values, count, r);
      pulse();
    }
  } else if (kind == 0x1000) {
    load_image(50, values, count, 0);
    pulse();
  } else if (kind == 0x2000) {
    load_image(46, values, count, 0);
    pulse();
  } else {
    pgd_internal_error(kUnit, "pgd_basalt_program_wl");
  }
}

// Clears the address register, reads the column selector - 1 and gathers one field from every
// third word, highest bit first.
int pgd_basalt_read_msrwl(int selector, int index) {
  check_type("pgd_basalt_read_msrwl");
  struct field {
    int start, length;
  };
  static constexpr field kFields[15] = {{0, 8},  {8, 8},  {16, 8}, {24, 8}, {32, 8}, {40, 8}, {48, 8}, {56, 8},
                                        {64, 5}, {69, 3}, {72, 3}, {75, 5}, {80, 3}, {83, 5}, {88, 1}};
  if (index < 0 || index > 14) pgd_internal_error(kUnit, "pgd_basalt_read_msrwl");
  // 648 is 312 + 48 * 7, the length for seven rows.
  std::vector<std::uint16_t> words(648, 0);
  pgd_current_column = selector - 1;
  std::vector<std::uint8_t> zeros((kAddressBits + 7) / 8, 0);
  load(kIdle);
  load(kAddress);
  pgd_jtag_load_dr(kAddressBits, zeros.data(), 0, 0);
  const int rows = pgd_n_rows_in_device;
  const int n = 312 + 48 * rows;
  pgd_basalt_read_wl(words.data(), n);
  const field f = kFields[index];
  int value = 0;
  for (int i = 0; i < f.length; ++i) {
    // The gap skips unused positions, which depend on the row count. With four rows n is 504:
    // position 56 is word 335, but 57 is word 329, passing over 332. Field 9 takes words 293, 290
    // and 287.
    const int p = f.start + i;
    int gap = 0;
    if (rows == 4) gap = p > 82 ? 3 : p >= 57 ? 1 : 0;
    else if (rows == 5) gap = p > 64 ? 1 : 0;
    else if (rows == 6) gap = p > 72 ? 1 : 0;
    else if (rows == 7) gap = p > 80 ? 1 : 0;
    const int word = n - 1 - 3 * (p + gap);
    if (word >= 0 && (words[static_cast<std::size_t>(word)] & 1) != 0) value |= 1 << (f.length - 1 - i);
  }
  // The address register still holds zeros, so the column set for the read must not remain on
  // record.
  pgd_current_column = 0;
  return value;
}

// Mismatches only clear `good`; the whole sequence still runs, so the closing idle load and reset
// always happen.
int pgd_basalt_check_chain(std::uint32_t code, std::uint32_t nbits) {
  check_type("pgd_basalt_check_chain");
  const bool data = code == 22 || code == 26 || code == 42 || code == 46 || code == 50;
  if (!data && code != 30 && code != 34 && code != 38) pgd_internal_error(kUnit, "pgd_basalt_check_chain");
  const std::size_t bytes = (nbits + 7) / 8;
  std::vector<std::uint8_t> a(bytes, 0), b(bytes, 0);
  bool good = true;
  auto all = [&](const std::vector<std::uint8_t>& v, bool level) {
    for (std::uint32_t k = 0; k < nbits; ++k)
      if (pgd_bit(v.data(), k) != level) return false;
    return true;
  };
  load(kIdle);
  load(code);
  // A data register must first give up ones. The swap leaves them in `a`, so the next swap sends
  // ones while it collects the zeros sent here.
  if (data) {
    pgd_jtag_swap_dr(nbits, a.data(), 0, 0);
    good = all(a, true);
  }
  pgd_jtag_swap_dr(nbits, a.data(), 0, 0);
  good = good && all(a, false);
  pgd_jtag_swap_dr(nbits, a.data(), 0, 0);
  good = good && all(a, true);
  for (int pattern = 0; pattern < 2; ++pattern) {
    for (std::uint32_t k = 0; k < nbits; ++k)
      pgd_put_bit(b.data(), k, pattern == 0 ? (k & 1) != 0 : k % 5 == 4);
    pgd_jtag_load_dr(nbits, b.data(), 0, 0);
    // The swap overwrites its buffer, so `b` keeps the expected bits for the comparison.
    a = b;
    pgd_jtag_swap_dr(nbits, a.data(), 0, 0);
    good = good && a == b;
  }
  load(kIdle);
  pgd_jtag_reset_idle();
  return good ? 1 : 0;
}

// Stops at the first register that fails. Lengths follow the row count: with four rows the data
// registers 22 and 26 have 160 bits and the read registers 34 and 38 have 32, the fifth that
// read_fifth exchanges.
int pgd_basalt_check_device() {
  check_type("pgd_basalt_check_device");
  const std::uint32_t r = static_cast<std::uint32_t>(pgd_n_rows_in_device);
  const std::pair<std::uint32_t, std::uint32_t> registers[] = {{22, 40 * r}, {26, 40 * r}, {34, 8 * r},
                                                               {38, 8 * r},  {42, 165},    {50, 16 * r},
                                                               {46, 312 + 48 * r}, {30, kAddressBits}};
  for (const auto& [code, bits] : registers)
    if (pgd_basalt_check_chain(code, bits) == 0) return 0;
  return 1;
}
