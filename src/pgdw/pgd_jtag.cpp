// JTAG over the cable: fixed TAP state paths, instruction and data-register
// shifts with the other devices of the chain padded into BYPASS, exchanges
// with echoed TDO, the chain-length measurements checked with a text
// pattern, the devices' ID codes and the boundary-scan register length.

#include <cstring>
#include <new>

#include "pgdw/pgd_internal.h"
#include "pgmw/pgm_comm.h"

// In these bytes bit 0 is TDI, bit 1 is TMS and bit 2 gives one TCK pulse, so 0x66, 0x64, 0x64
// clocks TMS 1, 0, 0 and leads from Run-Test/Idle through Select-DR-Scan and Capture-DR to
// Shift-DR. No data bit has been shifted when an enter path ends.
const std::uint8_t pgd_jtag_enter_shift_dr_buffer[3] = {0x66, 0x64, 0x64};
const std::uint8_t pgd_jtag_enter_shift_ir_buffer[4] = {0x66, 0x66, 0x64, 0x64};
// An exit path starts in Exit1, not in the shift state: the last data bit has to be clocked with
// TMS high before it. TMS 1, 0 then passes Update-DR and ends in Run-Test/Idle.
const std::uint8_t pgd_jtag_exit_shift_dr_buffer[2] = {0x66, 0x64};
// TMS 0, 1, 1 goes by Pause-IR and Exit2-IR to Update-IR; the four zeros reach Run-Test/Idle and
// spend three more clocks there.
const std::uint8_t pgd_jtag_exit_shift_ir_buffer[7] = {0x64, 0x66, 0x66, 0x64, 0x64, 0x64, 0x64};
// The select_dr paths begin or end in Select-DR-Scan, which lets scans follow each other without
// touching Run-Test/Idle. An enter path of this kind fits only after a scan that left by an exit
// path of the same kind.
const std::uint8_t pgd_jtag_enter_dr_select_dr_buffer[2] = {0x64, 0x64};
const std::uint8_t pgd_jtag_enter_ir_select_dr_buffer[3] = {0x66, 0x64, 0x64};
const std::uint8_t pgd_jtag_exit_dr_select_dr_buffer[2] = {0x66, 0x66};
const std::uint8_t pgd_jtag_exit_ir_select_dr_buffer[4] = {0x64, 0x66, 0x66, 0x66};

namespace {


// The Basalt instruction set: (number, code) pairs ended by number 3.
struct instruction_pair {
  int number;
  std::uint32_t code;
};
constexpr instruction_pair basalt_instruction_set[] = {{0, 0x3FF}, {1, 0x000}, {2, 0x055}, {3, 0}};

struct device_info_row {
  int part_type;
  // Handed back by pgd_get_instruction as its success value, so a row with length 0 would look
  // like a failed lookup.
  int ir_length;
  const instruction_pair* set;
};
// One row a part type of the Basalt range, ended by part type 0.
constexpr device_info_row pgd_device_info[] = {
    {62, 10, basalt_instruction_set}, {63, 10, basalt_instruction_set}, {64, 10, basalt_instruction_set},
    {65, 10, basalt_instruction_set}, {66, 10, basalt_instruction_set}, {67, 10, basalt_instruction_set},
    {68, 10, basalt_instruction_set}, {69, 10, basalt_instruction_set}, {70, 10, basalt_instruction_set},
    {71, 10, basalt_instruction_set}, {72, 10, basalt_instruction_set}, {73, 10, basalt_instruction_set},
    {74, 10, basalt_instruction_set}, {75, 10, basalt_instruction_set}, {76, 10, basalt_instruction_set},
    {77, 10, basalt_instruction_set}, {78, 10, basalt_instruction_set}, {79, 10, basalt_instruction_set},
    {80, 10, basalt_instruction_set}, {0, 0, nullptr}};
const device_info_row* pgd_device_info_p = pgd_device_info;

constexpr std::uint32_t kPatternBits = 160;

// Bit i of the endlessly repeated validation text, lowest bit of each character first. The first
// character, Q, is 0x51 and gives 1, 0, 0, 0, 1, 0, 1, 0; bit 160 is bit 0 again.
bool pattern_bit(std::uint32_t i) {
  const std::uint32_t k = i % kPatternBits;
  return ((static_cast<unsigned char>(pgd_jtag_validation_buffer[k / 8]) >> (k % 8)) & 1) != 0;
}

int append(const std::uint8_t* bytes, int n) { return pgd_raw_WriteComm(bytes, n); }
// Takes the byte count from the array type, so a path can change its length without its callers
// being touched.
template <std::size_t N>
int append(const std::uint8_t (&bytes)[N]) {
  return pgd_raw_WriteComm(bytes, static_cast<int>(N));
}

// One TDO read of a chain measurement; false once the read budget is spent
// (a stuck TDO) or the read failed (*failed then set).
bool read_tdo(std::uint8_t* tdo, bool* failed) {
  // A spent budget leaves *failed alone: the callers then report length 0, a measurement without
  // result, and not a link error.
  if (pgd_tdo_reads_left == 0) return false;
  --pgd_tdo_reads_left;
  if (pgd_read_tdo(tdo) == 0) {
    *failed = true;
    return false;
  }
  return true;
}

// Bits of the target device's own instruction register; the other devices of the chain are covered
// by the header and trailer padding.
std::uint32_t ir_length() { return pgd_is_lattixlogic(pgd_part_type) ? 5 : 10; }

// Shifts a prepared buffer (its first L - 1 bits as data bytes, the last
// with TMS high) between the enter and exit paths.
int shift_prepared(const pgd_chain_record& chain, const std::uint8_t* enter, int enter_n, const std::uint8_t* leave,
                   int leave_n) {
  int r = append(enter, enter_n);
  const std::uint8_t* bits = chain.bits->data();
  // The prepared length is a multiple of 6 plus 1, so the data bytes leave exactly one bit over.
  // With 13 bits, two data bytes carry bits 0 to 11 and bit 12 follows on its own.
  if (r) r = pgd_WriteComm(bits, 0, (chain.nbits - 1) / 6);
  // The clock that leaves the shift state still shifts a bit, hence the last bit travels together
  // with TMS high.
  if (r) r = pgd_raw_byte(static_cast<std::uint8_t>(0x66 | (pgd_bit(bits, chain.nbits - 1) ? 1 : 0)));
  if (r) r = append(leave, leave_n);
  return r;
}

}  // namespace

const std::uint8_t pgd_jtag_zeros_buffer[100] = {};
const std::uint8_t pgd_jtag_ones_buffer[100] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const std::uint8_t pgd_jtag_array_preload_buffer[100] = {
    0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42,
    0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21,
    0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10,
    0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08,
    0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84,
    0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08, 0x21, 0x84};
// Twenty characters make the 160 bits of kPatternBits; the closing NUL is not part of the pattern.
// A text of another length needs that constant changed too.
const char pgd_jtag_validation_buffer[21] = "QUARTZ LANTERN FORGE";

// Header bits are shifted before the target device's bits and so end up in the devices nearer TDO;
// trailer bits follow and stay in the devices nearer TDI. Zero counts mean a chain with no other
// device.
std::uint32_t pgd_n_ir_header_bits = 0, pgd_n_ir_trailer_bits = 0, pgd_n_dr_header_bits = 0,
              pgd_n_dr_trailer_bits = 0;
pgd_bit_array pgd_ir_header_p, pgd_ir_trailer_p, pgd_dr_header_p, pgd_dr_trailer_p;
// The one work buffer behind every prepared record. The next pgd_prepare_jtag_chain overwrites it,
// so a record is good only until then.
pgd_bit_array pgd_jtag_chain_p;
std::uint32_t pgd_n_chain_ir_bits = 0, pgd_n_chain_bypass_bits = 0;
// Shared by the guess and validate steps of one measurement; the functions that start a
// measurement refill it.
std::uint32_t pgd_tdo_reads_left = pgd_max_tdo_reads;

// Five clocks with TMS high reach Test-Logic-Reset from any TAP state, so the state beforehand
// need not be known. The result tells that the bytes were accepted by the writer; they may still
// wait in its buffer.
int pgd_jtag_reset_idle() {
  int r = pgd_set_tms(1);
  for (int k = 0; k < 5 && r; ++k) r = pgd_strobe_tck();
  if (r) r = pgd_set_tms(0);
  if (r) r = pgd_strobe_tck();
  if (r) r = pgd_strobe_tck();
  return r;
}

// Shifts `count` equal bits from Run-Test/Idle back to Run-Test/Idle. For count 3 and TDI 1 the
// bytes between the paths are 0x65, 0x65, 0x67, the last one leaving the shift state. A count of 0
// succeeds without moving the TAP.
int pgd_advance_chain(int is_dr, std::uint32_t count, int tdi) {
  if (count == 0) return 1;
  const std::uint8_t bit = tdi != 0 ? 1 : 0;
  int r = is_dr ? append(pgd_jtag_enter_shift_dr_buffer) : append(pgd_jtag_enter_shift_ir_buffer);
  for (std::uint32_t k = 0; k + 1 < count && r; ++k) r = pgd_raw_byte(static_cast<std::uint8_t>(0x64 + bit));
  if (r) r = pgd_raw_byte(static_cast<std::uint8_t>(0x66 + bit));
  if (r) r = is_dr ? append(pgd_jtag_exit_shift_dr_buffer) : append(pgd_jtag_exit_shift_ir_buffer);
  return r;
}

// Grows an array but does not shrink it. A big enough array keeps its old bits, so callers must
// write each bit they use; on lack of memory the array is left empty.
int pgd_alloc_bit_array(pgd_bit_array* array, std::uint32_t nbits) {
  const std::size_t bytes = (static_cast<std::size_t>(nbits) + 7) / 8;
  if (array->size() >= bytes) return 1;
  try {
    array->assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    array->clear();
    array->shrink_to_fit();
    return 0;
  }
  return 1;
}

// Both positions are advanced for the caller, so successive calls append to one another at any bit
// offset.
void pgd_copy_bits(std::uint8_t* out, std::uint32_t* out_pos, const std::uint8_t* in, std::uint32_t* in_pos,
                   std::uint32_t n) {
  for (std::uint32_t k = 0; k < n; ++k) pgd_put_bit(out, (*out_pos)++, pgd_bit(in, (*in_pos)++));
}

int pgd_setup_pattern(pgd_bit_array* array, std::uint32_t nbits, const std::uint8_t* source) {
  if (pgd_alloc_bit_array(array, nbits) == 0) return 0;
  // Bit 0 of the first source byte decides the value of the whole pattern; nbits may therefore
  // exceed the length of the source buffer.
  const bool v = (source[0] & 1) != 0;
  for (std::uint32_t k = 0; k < nbits; ++k) pgd_put_bit(array->data(), k, v);
  return 1;
}

// Builds fill, header, data and trailer in shifting order. The fill goes first, so the bits behind
// it push it out at TDO when the scan ends.
int pgd_prepare_jtag_chain(pgd_chain_record* record, const std::uint8_t* bits, std::uint32_t nbits) {
  const bool dr = record->is_dr != 0;
  const std::uint32_t h = dr ? pgd_n_dr_header_bits : pgd_n_ir_header_bits;
  const std::uint32_t t = dr ? pgd_n_dr_trailer_bits : pgd_n_ir_trailer_bits;
  const pgd_bit_array& header = dr ? pgd_dr_header_p : pgd_ir_header_p;
  const pgd_bit_array& trailer = dr ? pgd_dr_trailer_p : pgd_ir_trailer_p;
  // Rounds the sum up to a multiple of 6 and adds 1: 10 bits give 13 with 3 fill bits, 12 give 13
  // with 1, 13 give 19 with 6. There is at least one fill bit, which keeps the wanted captured
  // bits clear of the last position, the one that is not echoed.
  const std::uint32_t length = 6 * ((h + nbits + t + 5) / 6) + 1;
  record->bits = &pgd_jtag_chain_p;
  if (pgd_alloc_bit_array(&pgd_jtag_chain_p, length) == 0) return 0;
  std::uint8_t* buf = pgd_jtag_chain_p.data();
  std::uint32_t pos = 0;
  const std::uint32_t fill = length - h - nbits - t;
  for (std::uint32_t k = 0; k < fill; ++k) pgd_put_bit(buf, pos++, true);
  std::uint32_t from = 0;
  if (h > 0) {
    // Catches a padding count whose pattern was not set up, for instance after a failed
    // allocation, before bits beyond the array are read.
    if (header.size() * 8 < h) return 0;
    pgd_copy_bits(buf, &pos, header.data(), &from, h);
  }
  from = 0;
  pgd_copy_bits(buf, &pos, bits, &from, nbits);
  from = 0;
  if (t > 0) {
    if (trailer.size() * 8 < t) return 0;
    pgd_copy_bits(buf, &pos, trailer.data(), &from, t);
  }
  record->nbits = length;
  return 1;
}

// Captured bits leave the chain without any fill in front: the header devices' bits come first and
// the target's follow. The start is thus the header count, although the same data was sent from
// fill plus header onwards.
int pgd_get_jtag_chain_data(const pgd_chain_record* record, std::uint8_t* bits, std::uint32_t nbits) {
  std::uint32_t from = record->is_dr != 0 ? pgd_n_dr_header_bits : pgd_n_ir_header_bits, to = 0;
  if (record->bits == nullptr || from + nbits > record->nbits) return 0;
  pgd_copy_bits(bits, &to, record->bits->data(), &from, nbits);
  return 1;
}

// Sends the code lowest bit first, as many bits as ir_length() gives; code 21 in five bits goes
// out as 1, 0, 1, 0, 1. from_select and to_select tell whether the TAP is in Select-DR-Scan before
// and shall be there afterwards, instead of Run-Test/Idle.
int pgd_jtag_load_ir(std::uint32_t code, int from_select, int to_select) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
                                 static_cast<std::uint8_t>(code >> 16), static_cast<std::uint8_t>(code >> 24)};
  pgd_chain_record chain;
  chain.is_dr = 0;
  if (pgd_prepare_jtag_chain(&chain, bytes, ir_length()) == 0) return 0;
  return from_select ? shift_prepared(chain, pgd_jtag_enter_ir_select_dr_buffer, 3,
                                      to_select ? pgd_jtag_exit_ir_select_dr_buffer : pgd_jtag_exit_shift_ir_buffer,
                                      to_select ? 4 : 7)
                     : shift_prepared(chain, pgd_jtag_enter_shift_ir_buffer, 4,
                                      to_select ? pgd_jtag_exit_ir_select_dr_buffer : pgd_jtag_exit_shift_ir_buffer,
                                      to_select ? 4 : 7);
}

int pgd_jtag_load_dr(std::uint32_t nbits, const std::uint8_t* bits, int from_select, int to_select) {
  // An empty shift succeeds but leaves the TAP where it is, whatever to_select asks for.
  if (nbits == 0) return 1;
  pgd_chain_record chain;
  chain.is_dr = 1;
  if (pgd_prepare_jtag_chain(&chain, bits, nbits) == 0) return 0;
  const std::uint8_t* enter = from_select ? pgd_jtag_enter_dr_select_dr_buffer : pgd_jtag_enter_shift_dr_buffer;
  const std::uint8_t* leave = to_select ? pgd_jtag_exit_dr_select_dr_buffer : pgd_jtag_exit_shift_dr_buffer;
  return shift_prepared(chain, enter, from_select ? 2 : 3, leave, 2);
}

// Shifts `bits` out and replaces them by what the register held. After a result of 0 the contents
// of `bits` are not to be used: they are overwritten even when the exchange broke off.
int pgd_jtag_swap_dr(std::uint32_t nbits, std::uint8_t* bits, int from_select, int to_select) {
  if (nbits == 0) return 1;
  int r = from_select ? append(pgd_jtag_enter_dr_select_dr_buffer) : append(pgd_jtag_enter_shift_dr_buffer);
  pgd_chain_record chain;
  chain.is_dr = 1;
  const int prepared = pgd_prepare_jtag_chain(&chain, bits, nbits);
  if (prepared == 0) return 0;
  std::uint8_t* buf = pgd_jtag_chain_p.data();
  // 0x71 here and 0x70 below enclose the data bytes whose echoes are read.
  if (r) r = pgd_raw_byte(0x71);
  if (r) {
    // pgd_WriteReadComm pairs echoes with data bytes by count alone, so one old answer byte would
    // shift the whole result by six bits.
    pgm_FlushComm(1);
    // Sending and receiving may share the buffer because a group is encoded and sent before its
    // echo is stored over it.
    r = pgd_WriteReadComm(buf, 0, buf, 0, (chain.nbits - 1) / 6);
  }
  if (r) r = pgd_raw_byte(0x70);
  // This bit lies behind the last echoed group, so the buffer still holds the value to send.
  if (r) r = pgd_raw_byte(static_cast<std::uint8_t>(0x66 | (pgd_bit(buf, chain.nbits - 1) ? 1 : 0)));
  if (r) r = to_select ? append(pgd_jtag_exit_dr_select_dr_buffer) : append(pgd_jtag_exit_shift_dr_buffer);
  if (pgd_get_jtag_chain_data(&chain, bits, nbits) == 0) r = 0;
  return r;
}

// Takes a guess in *length and returns the measured length there, or 0. Ones fill the register,
// then zeros are clocked in until one shows at TDO: with 3 bits the reads give 1, 1, 1, 0 and
// three zeros were needed. Must be called in the shift state and stays in it.
int pgd_guess_chain_length(std::uint32_t* length) {
  const std::uint32_t guess = *length;
  *length = 0;
  int r = 1;
  for (std::uint32_t k = 0; k < guess && r; ++k) r = pgd_raw_byte(0x65);
  // Puts TDI low without a clock, so the first read still sees the register filled with ones.
  if (r) r = pgd_raw_byte(0x60);
  bool failed = false;
  // Only lengths below the guess can be found. With a longer register, TDO may still show old
  // contents and give a wrong number, which is why the result is validated afterwards.
  for (std::uint32_t zeros = 0; r && zeros < guess; ++zeros) {
    std::uint8_t tdo = 1;
    if (!read_tdo(&tdo, &failed)) break;
    if (tdo == 0) {
      *length = zeros;
      break;
    }
    r = pgd_raw_byte(0x64);
  }
  return failed ? 0 : r;
}

// Sends the text pattern through the register and expects it back exactly n clocks later. A
// mismatch sets *length to 0 but still returns 1; 0 is returned for a failed link.
int pgd_validate_chain_length(std::uint32_t* length) {
  const std::uint32_t n = *length;
  int r = 1;
  for (std::uint32_t k = 0; k < n && r; ++k) r = pgd_raw_byte(static_cast<std::uint8_t>(0x64 + pattern_bit(k)));
  bool matched = true, failed = false;
  std::uint32_t received = 0, next = n;
  // Brings the bits sent to a multiple of 160. For n = 3 these are 3 bits ahead, 157 in this loop,
  // and 3 more reads below: 160 bits compared.
  const std::uint32_t rounds = kPatternBits - n % kPatternBits;
  for (std::uint32_t k = 0; k < rounds && r && matched; ++k) {
    std::uint8_t tdo = 0;
    if (!read_tdo(&tdo, &failed)) {
      matched = false;
      break;
    }
    if ((tdo != 0) != pattern_bit(received++)) {
      matched = false;
      break;
    }
    r = pgd_raw_byte(static_cast<std::uint8_t>(0x64 + pattern_bit(next++)));
  }
  // The last n pattern bits are still in the register; zeros push them out.
  for (std::uint32_t k = 0; k < n && r && matched; ++k) {
    std::uint8_t tdo = 0;
    if (!read_tdo(&tdo, &failed)) {
      matched = false;
      break;
    }
    if ((tdo != 0) != pattern_bit(received++)) matched = false;
    if (matched) r = pgd_raw_byte(0x64);
  }
  if (!matched) *length = 0;
  return failed ? 0 : r;
}

// Gives the instruction bits of the chain in info[0] and the number of devices in info[1]. A
// return of 1 with both 0 means that the link worked but no length was confirmed.
int pgd_jtag_get_chain_info(std::uint32_t* info) {
  info[0] = info[1] = 0;
  pgd_n_chain_ir_bits = pgd_n_chain_bypass_bits = 0;
  pgd_tdo_reads_left = pgd_max_tdo_reads;
  int r = pgd_jtag_reset_idle();
  std::uint32_t guess = pgd_guess_length, devices = 0, ir_bits = 0;
  for (int pass = 0; pass < pgd_max_guess_passes && r && devices == 0 && pgd_tdo_reads_left > 0; ++pass) {
    // An instruction register full of ones selects BYPASS, one data bit a device, so the
    // data-register length measured next is the device count. A guess too short to fill the
    // instruction registers is doubled for the next pass.
    r = pgd_advance_chain(0, guess, 1);
    std::uint32_t length = guess;
    if (r) r = append(pgd_jtag_enter_shift_dr_buffer);
    if (r) r = pgd_guess_chain_length(&length);
    if (r) r = pgd_raw_byte(0x66);
    if (r) r = append(pgd_jtag_exit_shift_dr_buffer);
    if (r && length != 0) {
      r = append(pgd_jtag_enter_shift_dr_buffer);
      if (r) r = pgd_validate_chain_length(&length);
      if (r) r = pgd_raw_byte(0x66);
      if (r) r = append(pgd_jtag_exit_shift_dr_buffer);
      devices = length;
    }
    if (devices == 0) guess *= 2;
  }
  if (r && devices != 0) {
    std::uint32_t length = guess;
    r = append(pgd_jtag_enter_shift_ir_buffer);
    if (r) r = pgd_guess_chain_length(&length);
    if (r) r = pgd_raw_byte(0x66);
    if (r) r = append(pgd_jtag_exit_shift_ir_buffer);
    if (r && length != 0) {
      r = append(pgd_jtag_enter_shift_ir_buffer);
      if (r) r = pgd_validate_chain_length(&length);
      if (r) r = pgd_raw_byte(0x66);
      if (r) r = append(pgd_jtag_exit_shift_ir_buffer);
    }
    ir_bits = length;
  }
  if (r && devices != 0 && ir_bits != 0) {
    info[0] = pgd_n_chain_ir_bits = ir_bits;
    info[1] = pgd_n_chain_bypass_bits = devices;
  } else {
    pgd_n_chain_ir_bits = pgd_n_chain_bypass_bits = 0;
  }
  return r;
}

// Confirms lengths known from before instead of searching. A length that does not hold becomes 0
// in `info` and in the globals while the return stays 1, so callers must look at the values too.
int pgd_jtag_check_chain_info(std::uint32_t* info) {
  pgd_tdo_reads_left = pgd_max_tdo_reads;
  pgd_jtag_reset_idle();  // superseded by the next step's result
  int r = pgd_advance_chain(0, info[0], 1);
  if (r) r = append(pgd_jtag_enter_shift_dr_buffer);
  if (r) r = pgd_validate_chain_length(&info[1]);
  if (r) r = pgd_raw_byte(0x66);
  if (r) r = append(pgd_jtag_exit_shift_dr_buffer);
  if (r) r = append(pgd_jtag_enter_shift_ir_buffer);
  if (r) r = pgd_validate_chain_length(&info[0]);
  if (r) r = pgd_raw_byte(0x66);
  if (r) r = append(pgd_jtag_exit_shift_ir_buffer);
  // Validation ended by pushing zeros into the instruction registers; ones put the devices back
  // into BYPASS.
  if (r) r = pgd_advance_chain(0, info[0], 1);
  if (r) {
    pgd_n_chain_ir_bits = info[0];
    pgd_n_chain_bypass_bits = info[1];
  }
  return r;
}

// Needs the lengths from pgd_jtag_get_chain_info or pgd_jtag_check_chain_info, and room in `codes`
// for one entry a device.
int pgd_jtag_get_id_codes(std::uint32_t* codes) {
  if (pgd_n_chain_ir_bits == 0 || pgd_n_chain_bypass_bits == 0) return 0;
  int r = pgd_advance_chain(0, pgd_n_chain_ir_bits, 1);
  if (r) r = pgd_advance_chain(1, pgd_n_chain_bypass_bits, 0);
  // The reset makes devices with an ID register select it and the others BYPASS, so no instruction
  // code has to be known.
  if (r) r = pgd_jtag_reset_idle();
  if (r) r = append(pgd_jtag_enter_shift_dr_buffer);
  // The device nearest TDO answers first and gets the highest index.
  for (std::uint32_t d = pgd_n_chain_bypass_bits; d-- > 0 && r;) {
    std::uint8_t tdo = 0;
    if (pgd_read_tdo(&tdo) == 0) return 0;
    // An ID code begins with a 1 and a BYPASS register captures 0. A 0 is thus a complete device
    // without ID code, while a 1 is followed by 31 more bits.
    if (tdo == 0) {
      codes[d] = 0;
      r = pgd_raw_byte(0x64);
      continue;
    }
    std::uint32_t code = 1;
    r = pgd_raw_byte(0x64);
    for (int b = 1; b < 32 && r; ++b) {
      if (pgd_read_tdo(&tdo) == 0) return 0;
      if (tdo != 0) code |= 1u << b;
      r = pgd_raw_byte(0x64);
    }
    codes[d] = code;
  }
  if (r) r = pgd_raw_byte(0x66);
  if (r) r = append(pgd_jtag_exit_shift_dr_buffer);
  return r;
}

// The order is IR header, IR trailer, DR header, DR trailer. Ones in the IR padding keep the other
// devices in BYPASS; their data bits may hold anything.
int pgd_jtag_set_padding(const std::uint32_t* padding) {
  pgd_n_ir_header_bits = padding[0];
  pgd_n_ir_trailer_bits = padding[1];
  pgd_n_dr_header_bits = padding[2];
  pgd_n_dr_trailer_bits = padding[3];
  return pgd_setup_pattern(&pgd_ir_header_p, pgd_n_ir_header_bits, pgd_jtag_ones_buffer) &&
                 pgd_setup_pattern(&pgd_ir_trailer_p, pgd_n_ir_trailer_bits, pgd_jtag_ones_buffer) &&
                 pgd_setup_pattern(&pgd_dr_header_p, pgd_n_dr_header_bits, pgd_jtag_zeros_buffer) &&
                 pgd_setup_pattern(&pgd_dr_trailer_p, pgd_n_dr_trailer_bits, pgd_jtag_zeros_buffer)
             ? 1
             : 0;
}

int pgd_jtag_get_bsr_count(std::uint32_t* result) {
  result[0] = 0;
  if (pgd_n_chain_ir_bits == 0 || pgd_n_chain_bypass_bits == 0) return 0;
  std::uint32_t code = 0;
  if (pgd_get_instruction(pgd_part_type, 2, &code) == 0) return 0;
  pgd_tdo_reads_left = pgd_max_tdo_reads;
  int r = pgd_jtag_reset_idle();
  if (r) r = pgd_advance_chain(0, pgd_n_chain_ir_bits, 1);
  // The padding keeps the other devices in BYPASS, and their single bits count in the length found
  // below.
  if (r) r = pgd_jtag_load_ir(code, 0, 0);
  if (r) r = append(pgd_jtag_enter_shift_dr_buffer);
  std::uint32_t guess = pgd_guess_length, found = 0;
  // The TAP stays in Shift-DR over the passes, so the loaded instruction remains in force while
  // the guess doubles.
  for (int pass = 0; pass < pgd_max_guess_passes && r && found == 0 && pgd_tdo_reads_left > 0; ++pass) {
    std::uint32_t length = guess;
    r = pgd_guess_chain_length(&length);
    if (r && length != 0) r = pgd_validate_chain_length(&length);
    found = length;
    if (found == 0) guess *= 2;
  }
  if (r) r = pgd_raw_byte(0x66);
  if (r) r = append(pgd_jtag_exit_shift_dr_buffer);
  result[0] = r ? found : 0;
  return r;
}

// Returns the instruction length, 10 for the rows here, or 0 without touching *code. Part type 65
// with number 2 gives code 0x055; number 3 cannot be looked up since it ends the list.
int pgd_get_instruction(int part_type, int number, std::uint32_t* code) {
  for (const device_info_row* row = pgd_device_info_p; row->part_type != 0; ++row) {
    if (row->part_type != part_type) continue;
    for (const instruction_pair* p = row->set; p->number != 3; ++p)
      if (p->number == number) {
        *code = p->code;
        return row->ir_length;
      }
    return 0;
  }
  return 0;
}

void pgd_free_memory() {
  for (pgd_bit_array* a : {&pgd_jtag_chain_p, &pgd_ir_header_p, &pgd_ir_trailer_p, &pgd_dr_header_p, &pgd_dr_trailer_p}) {
    a->clear();
    a->shrink_to_fit();
  }
  // The counts must go with the arrays, or the next pgd_prepare_jtag_chain would refuse for lack
  // of patterns.
  pgd_n_ir_header_bits = pgd_n_ir_trailer_bits = pgd_n_dr_header_bits = pgd_n_dr_trailer_bits = 0;
}
