// Slate in-system programming (part types 113 to 128) over JTAG: bulk
// erase, word-line (column) selection, column reads at the current margin,
// column programming and the silicon-ID bytes.  Pulses are host waits
// between status requests, so that each starts once the cable has carried
// out everything sent before it.

#include <cstring>
#include <vector>

#include "pgdw/pgd_internal.h"
#include "pgmw/pgm_comm.h"

namespace {

constexpr const char* kUnit = "pgdslate";
constexpr int kMainColumns = 88;  // columns 0 to 88 have 80 rows, the others 16

int extension(int type) {
  if (type == 113) return 21;
  if (type <= 116) return 37;
  if (type <= 119) return 45;
  if (type <= 122) return 57;
  if (type <= 125) return 65;
  if (type == 126) return 77;
  return 101;
}

int half_labs() { return pgd_n_labs_in_device / 2; }

void check_type(const char* function) {
  if (!pgd_is_slate(pgd_part_type) || pgd_n_labs_in_device < 2) pgd_internal_error(kUnit, function);
}

bool main_column(int column) { return column >= 0 && column <= kMainColumns; }

int rows_of(int column) { return main_column(column) ? 80 : 16; }

void load(std::uint32_t code) { pgd_jtag_load_ir(code, 0, 0); }

void pulse_wait(std::uint32_t ms) {
  pgd_request_status();
  pgd_wait_ms(ms);
}

}  // namespace

int pgd_slate_address_bits(int type) { return pgd_is_slate(type) ? 216 + extension(type) : 0; }

int pgd_slate_segment(int type, int k, int half) {
  if (type == 127 || type == 128) return 2 * (k % 4) + ((k & 1) ^ ((k >> 2) & 1) ^ 1 ^ half);
  return half == 0 ? k : pgd_n_labs_in_device / 2 - 1 - k;
}

void pgd_slate_bulk_erase(int) {
  check_type("pgd_slate_bulk_erase");
  const std::uint32_t length = static_cast<std::uint32_t>(pgd_slate_address_bits(pgd_part_type));
  load(18);
  load(30);
  pgd_setup_pattern(&pgd_dr_header_p, pgd_n_dr_header_bits, pgd_jtag_ones_buffer);
  pgd_setup_pattern(&pgd_dr_trailer_p, pgd_n_dr_trailer_bits, pgd_jtag_ones_buffer);
  pgd_jtag_load_dr(length, pgd_jtag_ones_buffer, 0, 0);
  load(6);
  load(14);
  load(10);
  pulse_wait(100);
  load(18);
  pgd_request_status();
  load(30);
  pgd_setup_pattern(&pgd_dr_header_p, pgd_n_dr_header_bits, pgd_jtag_zeros_buffer);
  pgd_setup_pattern(&pgd_dr_trailer_p, pgd_n_dr_trailer_bits, pgd_jtag_zeros_buffer);
  pgd_jtag_load_dr(length, pgd_jtag_zeros_buffer, 0, 0);
  pgd_current_column = -1;
}

void pgd_slate_select_wl(int column) {
  check_type("pgd_slate_select_wl");
  const int length = pgd_slate_address_bits(pgd_part_type);
  load(30);
  const auto selected = static_cast<std::uint32_t>(pgd_current_column), target = static_cast<std::uint32_t>(column);
  if (selected < target) {
    long shift = static_cast<long>(target - selected);
    if (selected < 128 && target >= 128) shift -= 20;
    // A move across column 128 shorter than the gap has no shift: the
    // address is built in full instead.
    if (shift >= 0) {
      pgd_advance_chain(1, static_cast<std::uint32_t>(shift), 0);
      return;
    }
  }
  std::vector<std::uint8_t> address(static_cast<std::size_t>(length + 7) / 8, 0);
  auto set = [&](int bit) {
    if (bit >= 0 && bit < length) pgd_put_bit(address.data(), static_cast<std::uint32_t>(bit), true);
  };
  if (column < 128) {
    set(107 - column);
    set(length - 1 - column);
  } else {
    set(length + 19 - column);
  }
  pgd_jtag_load_dr(static_cast<std::uint32_t>(length), address.data(), 0, 0);
  load(18);
}

void pgd_slate_read_wl(std::uint16_t* values, int count) {
  check_type("pgd_slate_read_wl");
  const int column = pgd_current_column;
  if (count != rows_of(column)) pgd_internal_error(kUnit, "pgd_slate_read_wl");
  const bool main = main_column(column);
  const int h_labs = half_labs(), s = main ? 5 : 1;
  const std::uint32_t margin = pgd_margin_level == 2 ? 50 : pgd_margin_level == 1 ? 58 : 54;
  std::memset(values, 0, sizeof(std::uint16_t) * static_cast<std::size_t>(count));
  if (column <= 1 || (pgd_n_dr_trailer_bits != 0 && column <= 89)) {
    load(42);
    pgd_jtag_load_dr(static_cast<std::uint32_t>(h_labs * 80), pgd_jtag_array_preload_buffer, 0, 0);
  }
  std::vector<std::uint8_t> read(static_cast<std::size_t>(h_labs * 16 + 7) / 8);
  for (int h = 0; h < 2; ++h)
    for (int j = 0; j < (main ? 5 : 1) && pgm_get_user_abort() == 0; ++j) {
      load(margin);
      load(h == 0 ? 34 : 38);
      std::fill(read.begin(), read.end(), 0);
      pgd_jtag_swap_dr(static_cast<std::uint32_t>(h_labs * 16), read.data(), 0, 0);
      for (int k = 0; k < h_labs; ++k) {
        const int lab = h * h_labs + k, g = pgd_slate_segment(pgd_part_type, k, h);
        for (int b = 0; b < 16; ++b) {
          const int word = j + s * (15 - b);
          if (word >= count) continue;
          if (pgd_bit(read.data(), static_cast<std::uint32_t>(16 * g + b)))
            values[word] = static_cast<std::uint16_t>(values[word] | (1u << lab));
        }
      }
      if (main) {
        load(h == 0 ? 22 : 26);
        pgd_advance_chain(1, 1, j == 4 ? 1 : 0);
      }
    }
}

void pgd_slate_program_wl(const std::uint16_t* values, int count) {
  check_type("pgd_slate_program_wl");
  if (count != rows_of(pgd_current_column)) pgd_internal_error(kUnit, "pgd_slate_program_wl");
  const bool main = main_column(pgd_current_column);
  const int h_labs = half_labs(), off = main ? 0 : 4, step = main ? 1 : 5;
  load(18);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(h_labs * 80 + 7) / 8);
  for (int h = 0; h < 2; ++h) {
    std::fill(data.begin(), data.end(), 0);
    for (int k = 0; k < h_labs; ++k) {
      const int lab = h * h_labs + k, g = pgd_slate_segment(pgd_part_type, k, h);
      for (int r = 0; r < count; ++r)
        if ((values[r] >> lab) & 1)
          pgd_put_bit(data.data(), static_cast<std::uint32_t>(g * 80 + off + step * (count - 1 - r)), true);
    }
    load(h == 0 ? 22 : 26);
    pgd_jtag_load_dr(static_cast<std::uint32_t>(count * h_labs * step), data.data(), 0, 0);
  }
  load(6);
  load(10);
  pulse_wait(10);
  load(18);
  pgd_request_status();
}

int pgd_slate_read_msrwl(int column, int index) {
  check_type("pgd_slate_read_msrwl");
  std::uint16_t words[80] = {};
  const int off = (index & 1) != 0 ? 40 : 0;
  load(18);
  pgd_slate_select_wl(column);
  // The read is of that column; the selection the caller made stays on record.
  const int selected = pgd_current_column;
  pgd_current_column = column;
  try {
    pgd_slate_read_wl(words, 80);
  } catch (const pgd_stop&) {
    pgd_current_column = selected;
    throw;
  }
  pgd_current_column = selected;
  int s;
  if (pgd_part_type == 127 || pgd_part_type == 128)
    s = (index >> 2) | ((~(((index >> 2) & 1) ^ ((index >> 1) & 1)) & 1) << 2);
  else
    s = index >> 1;
  int byte = 0;
  for (int k = 0; k < 8; ++k)
    if (s < 16 && ((words[off + 5 * k] >> s) & 1) != 0) byte |= 1 << (7 - k);
  return byte;
}
