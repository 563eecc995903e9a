// Lattixlogic programming and configuration (part types 83 to 87) over
// JTAG with a five-bit instruction register: the ID code byte by byte,
// flash erase, bulk and column programming as pulse loops that poll a
// one-bit status register, column reads and the in-circuit
// reconfiguration of the SRAM.

#include <vector>

#include "pgdw/pgd_internal.h"

namespace {

constexpr const char* kUnit = "pgdlattix";

// These two types have a 42-bit program register and four data bits a word; the others have 43
// bits and eight.
bool small_part() { return pgd_part_type == 83 || pgd_part_type == 84; }

// Does not return on a wrong part type or count, because pgd_internal_error throws.
void check_count(int count, const char* function) {
  if (!pgd_is_lattixlogic(pgd_part_type) || (count != 75 && count != 77)) pgd_internal_error(kUnit, function);
}

// Stores the lowest bit of the value at `from`. A value of -1 sets the whole field, as the sign
// bit is repeated by the shift.
void set_field(std::vector<std::uint8_t>* bits, int from, int width, int value) {
  for (int k = 0; k < width; ++k)
    pgd_put_bit(bits->data(), static_cast<std::uint32_t>(from + k), ((value >> k) & 1) != 0);
}

// Two TCK pulses in Run-Test/Idle with TMS low.
void idle_clocks() {
  pgd_set_tms(0);
  pgd_strobe_tck();
  pgd_strobe_tck();
}

// Pulses with the loaded instruction until the status register reads 1
// or the budget is spent; *given receives the pulses given.  The TAP is
// reset afterwards.
bool pulse_loop(std::uint32_t pulse_us, int budget, int* given) {
  bool done = false;
  int pulses = 0;
  while (!done && pulses < budget) {
    idle_clocks();
    // Writes are buffered: without this the wait would run before the cable had received the
    // clocks.
    pgd_force_WriteComm();
    pgd_wait_us(pulse_us);
    pgd_strobe_tck();
    ++pulses;
    std::uint8_t status = 0;
    // The status is read with the pulse instruction still loaded. A failed exchange ends the loop
    // as not done, with this pulse counted.
    if (pgd_jtag_swap_dr(1, &status, 0, 0) == 0) break;
    done = (status & 1) != 0;
  }
  // The reset drops the loaded instruction, so it has to be loaded again before another pulse
  // loop.
  pgd_jtag_reset_idle();
  pgd_force_WriteComm();
  *given = pulses;
  return done;
}

// Loads the program register (instruction 5) and then `code` from
// Select-DR-Scan to Run-Test/Idle.
void load_register(const std::vector<std::uint8_t>& bits, int length, std::uint32_t code) {
  pgd_jtag_load_ir(5, 0, 1);
  pgd_jtag_load_dr(static_cast<std::uint32_t>(length), bits.data(), 1, 1);
  pgd_jtag_load_ir(code, 1, 0);
}

}  // namespace

int pgd_read_jtag_id(int index) {
  pgd_jtag_reset_idle();
  pgd_jtag_load_ir(2, 0, 0);
  std::uint8_t bits[4] = {};
  pgd_jtag_swap_dr(32, bits, 0, 0);
  if (index < 0 || index > 3) return 0;
  // Index 0 is the most significant byte, the one received last.
  return bits[3 - index];
}

int pgd_bulk_erase_lattixlogic(int ms, int budget, int* used) {
  pgd_jtag_load_ir(17, 0, 0);
  int given = 0;
  // A negative time counts as 0. The microseconds must fit 32 bits, which allows at most 4294967
  // ms.
  const bool done = pulse_loop(static_cast<std::uint32_t>(ms < 0 ? 0 : ms) * 1000u, budget, &given);
  if (used != nullptr) *used = given;
  return done ? 1 : 0;
}

// Gives 20 block and row pairs of pgd_current_column a data field of ones. A failed step makes the
// result 0 but the rest still run, and *used tells the pulses of the last step.
int pgd_bulk_program_lattixlogic(int budget, int* used) {
  int result = 1, given = 0;
  for (int i = 0; i < 20; ++i) {
    std::vector<std::uint8_t> bits(6, 0);
    set_field(&bits, 0, 32, -1);
    set_field(&bits, 32, 3, i % 5);
    set_field(&bits, 35, 2, i / 5);
    set_field(&bits, 37, 6, pgd_current_column);
    load_register(bits, 43, 18);
    if (!pulse_loop(2 * 100, budget, &given)) result = 0;
  }
  if (used != nullptr) *used = given;
  return result;
}

// Programs a column block by block, each block taking every fifth word and two bits of it. It
// stops at the first block that fails, and *used is the highest pulse count of any block tried.
int pgd_program_lattixlogic(int column, int count, const std::uint16_t* values, int budget, int* used) {
  check_count(count, "pgd_program_lattixlogic");
  const bool small = small_part();
  const int blocks = small ? 10 : 20, length = small ? 42 : 43;
  int most = 0, result = 1;
  for (int j = 0; j < blocks && result == 1; ++j) {
    // For j = 7 this is row 1, block 2; i = 3 then picks word 17, whose bits 2 and 3 go to
    // register bits 3 and 19.
    const int row = j / 5, block = j % 5;
    std::vector<std::uint8_t> bits(6, 0);
    for (int i = 0; i < 16; ++i) {
      const int word = 5 * i + block;
      // Sixteen places of five blocks reach past the 75 or 77 words; the places left over stay 0.
      if (word >= count) continue;
      pgd_put_bit(bits.data(), static_cast<std::uint32_t>(i), ((values[word] >> (2 * row)) & 1) != 0);
      pgd_put_bit(bits.data(), static_cast<std::uint32_t>(16 + i), ((values[word] >> (2 * row + 1)) & 1) != 0);
    }
    set_field(&bits, 32, 3, block);
    if (small) {
      set_field(&bits, 35, 1, row);
      set_field(&bits, 36, 6, column);
    } else {
      set_field(&bits, 35, 2, row);
      set_field(&bits, 37, 6, column);
    }
    load_register(bits, length, 21);
    int given = 0;
    if (!pulse_loop(pgd_pulse_us, budget, &given)) result = 0;
    if (given > most) most = given;
  }
  if (used != nullptr) *used = most;
  return result;
}

// Sends the column address with instruction 6, then reads the whole column in one scan. The words
// come back masked; the return value is 1 in any case, so it says nothing about the link.
int pgd_read_lattixlogic(int column, int count, const std::uint16_t* masks, std::uint16_t* out) {
  check_count(count, "pgd_read_lattixlogic");
  const int width = small_part() ? 4 : 8;
  std::vector<std::uint8_t> address(1, 0);
  set_field(&address, 0, 6, column);
  pgd_jtag_load_ir(6, 0, 1);
  pgd_jtag_load_dr(6, address.data(), 1, 0);
  idle_clocks();
  const std::uint32_t n = static_cast<std::uint32_t>(width * count);
  std::vector<std::uint8_t> got((n + 7) / 8, 0);
  pgd_jtag_swap_dr(n, got.data(), 0, 0);
  for (int i = 0; i < count; ++i) {
    unsigned word = 0;
    // The column arrives as bit planes, highest plane and last word first. With 75 words of 4
    // bits, bit 0 of word 0 is at 299 and bit 3 of word 74 at 0.
    for (int j = 0; j < width; ++j)
      if (pgd_bit(got.data(), static_cast<std::uint32_t>((width - j) * count - (i + 1)))) word |= 1u << j;
    out[i] = static_cast<std::uint16_t>(word & masks[i]);
  }
  return 1;
}

int pgd_configure_lattixlogic(int column, int count, const std::uint16_t* values) {
  check_count(count, "pgd_configure_lattixlogic");
  const int pairs = small_part() ? 2 : 4;
  const int length = count * 2 * pairs + 6;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(length + 7) / 8, 0);
  // Filled from the top down, one plane of `count` bits after another, which gives the same order
  // as pgd_read_lattixlogic expects: bit 0 of word 0 is the highest data bit.
  int q = count * 2 * pairs;
  for (int j = 0; j < pairs; ++j) {
    for (int i = 0; i < count; ++i)
      if ((values[i] >> (2 * j)) & 1) pgd_put_bit(bits.data(), static_cast<std::uint32_t>(q - 1 - i), true);
    q -= count;
    for (int i = 0; i < count; ++i)
      if ((values[i] >> (2 * j + 1)) & 1) pgd_put_bit(bits.data(), static_cast<std::uint32_t>(q - 1 - i), true);
    q -= count;
  }
  set_field(&bits, small_part() ? 300 : 8 * count, 6, column);
  pgd_jtag_load_ir(15, 0, 1);
  pgd_jtag_load_dr(static_cast<std::uint32_t>(length), bits.data(), 1, 0);
  idle_clocks();
  pgd_jtag_reset_idle();
  return 1;
}
