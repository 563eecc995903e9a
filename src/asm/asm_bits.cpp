// The configuration bit writer, the map from JEDEC fuses to bits and the
// programming control file of the chip's part.

#include <algorithm>

#include "asm/asm_internal.h"
#include "cmpw/cmp.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"

namespace {

constexpr const char* kUnit = "asbits";

std::string pcfname;                  // path of the control file
std::vector<std::uint8_t> pcf_bytes;  // its image while it is open
bool pcf_open = false;
std::vector<std::int64_t> fuse_bits;  // bit of each fuse (-1 none), built on first use
unsigned fuse_lookups = 0;            // lookups since the compile clock last advanced

// The bit of every fuse: the first group and strand, in table order, that
// names the fuse wins.  A group whose fuse step is 0 names the first fuse
// of each strand once.
void build_fuse_map() {
  const daf_hdr& h = daf.hdr;
  fuse_bits.assign(static_cast<std::size_t>(h.n_jedec_bits > 0 ? h.n_jedec_bits : 0), -1);
  for (int i = 1; i <= h.n_jedec_groups; ++i) {
    const daf_bit_jed_conv& g = daf.bit_jed_conv[i];
    const std::int64_t fuses = g.jed_array_offset == 0 ? std::min<std::int64_t>(g.num_bits, 1) : g.num_bits;
    for (std::int64_t k = 0; k < g.num_strands; ++k)
      for (std::int64_t n = 0; n < fuses; ++n) {
        std::int64_t f = g.jed_array_baseaddr + k * g.jed_strand_offset + n * g.jed_array_offset;
        if (f < 0 || f >= static_cast<std::int64_t>(fuse_bits.size()) || fuse_bits[static_cast<std::size_t>(f)] >= 0) continue;
        fuse_bits[static_cast<std::size_t>(f)] = n * g.bit_array_offset + g.bit_array_baseaddr + k * g.bit_strand_offset;
      }
  }
}

}  // namespace

void as_setbit(std::int64_t address, int value) {
  std::size_t byte;
  std::uint8_t mask;
  if (static_cast<std::uint64_t>(address) > static_cast<std::uint64_t>(daf.hdr.total_bits) ||
      !ge_daf_bit_place(daf, address, bit_array.size(), &byte, &mask)) {
    asm_msg(ASM_I_ADDRESS, static_cast<int>(address));
    return;
  }
  const bool check = asm_default_group_done && daf.hdr.n_data_bits == 8;
  const std::uint8_t before = bit_array[byte];
  bit_array[byte] = value ? static_cast<std::uint8_t>(before | mask) : static_cast<std::uint8_t>(before & ~mask);
  if (!check || bit_array[byte] == before) return;
  if ((chk_bit_array[byte] & mask) && daf.hdr.assemble_mux == 0 && !(as_ddf.hdr.flags & 0x4000))
    ASM_FAIL(kUnit, "Bit being reset to different value");
  chk_bit_array[byte] |= mask;
}

void as_setbits(std::int64_t address, int value, int count) {
  std::int64_t last = address + static_cast<std::int64_t>(count - 1) * daf.hdr.wl_offset;
  if (count > 0 && static_cast<std::uint64_t>(last) > static_cast<std::uint64_t>(daf.hdr.total_bits))
    asm_msg(ASM_I_ADDRESS, static_cast<int>(last));
  for (int k = 0; k < count; ++k) as_setbit(address + static_cast<std::int64_t>(k) * daf.hdr.wl_offset, value);
}

int asm_getbit(std::int64_t address) {
  std::size_t byte;
  std::uint8_t mask;
  if (!ge_daf_bit_place(daf, address, bit_array.size(), &byte, &mask)) return 0;
  return (bit_array[byte] & mask) != 0;
}

void asm_jedec_map_reset() {
  fuse_bits.clear();
  fuse_bits.shrink_to_fit();
}

namespace {

// The bit of a fuse, or -1 (reported: it does not return) when no group
// maps it.
inline std::int64_t mapped_bit(std::int64_t fuse) {
  if (fuse_bits.empty()) build_fuse_map();
  const std::int64_t b = fuse >= 0 && fuse < static_cast<std::int64_t>(fuse_bits.size()) ? fuse_bits[static_cast<std::size_t>(fuse)] : -1;
  if (b < 0) asm_msg(ASM_I_FUSE, static_cast<int>(fuse));
  return b;
}

// A POF takes every fuse of the part through the map: the compile clock (a
// time query) advances once per 4,096 lookups, often enough for the window
// and cheap beside the lookups.
inline void advance_clock_now_and_then() {
  if (fuse_lookups++ % 4096 == 0) mdp_AdvanceClock();
}

}  // namespace

std::int64_t asm_jedec_to_bit(std::int64_t fuse) {
  advance_clock_now_and_then();
  return mapped_bit(fuse);
}

// The bits of each byte of fuses are gathered before the byte is stored.
void asm_fuse_bytes(std::int64_t first, std::uint32_t n, std::uint8_t* bytes) {
  const bool same = daf.hdr.bit_matches_jed != 0;
  if (!same && n > 0 && fuse_bits.empty()) build_fuse_map();
  const ge_daf_bit_placer placer(daf, bit_array.size());
  const std::uint8_t* bits = bit_array.data();
  const std::int64_t* map = fuse_bits.data();
  const std::int64_t mapped = static_cast<std::int64_t>(fuse_bits.size());
  auto bit_of = [&](std::int64_t f) {
    if (same) return f;
    advance_clock_now_and_then();
    const std::int64_t b = f >= 0 && f < mapped ? map[static_cast<std::size_t>(f)] : -1;
    if (b < 0) asm_msg(ASM_I_FUSE, static_cast<int>(f));
    return b;
  };
  for (std::uint32_t i = 0; i < n;) {
    std::uint32_t byte_bits = 0;
    const std::uint32_t end = std::min<std::uint32_t>(n, (i & ~7u) + 8);
    for (; i < end; ++i) {
      std::size_t byte;
      std::uint8_t mask;
      if (placer.place(bit_of(first + i), &byte, &mask) && (bits[byte] & mask) != 0) byte_bits |= 1u << (i & 7);
    }
    bytes[(i - 1) / 8] |= static_cast<std::uint8_t>(byte_bits);
  }
}

void as_open_pcf() {
  char path[1024];
  ge_get_exe_path(path, as_generic_part_name, ge_get_file_ext(12));
  pcfname = path;
  if (!ge_dev_file_exists(pcfname) || !ge_dev_load_file(pcfname, pcf_bytes)) asm_msg(ASM_F_OPEN, pcfname.c_str());
  pcf_open = true;
}

void as_read_pcf() {
  int r = ge_pcf_decode(pcf_bytes.data(), pcf_bytes.size(), &asm_pcf);
  if (r == GE_PCF_BAD_HEADER) asm_msg(ASM_F_HEADER, pcfname.c_str());
  if (r != GE_PCF_OK) asm_msg(ASM_F_READ, pcfname.c_str());
}

int as_close_pcf(int value) {
  if (pcf_open) {
    pcf_bytes.clear();
    pcf_bytes.shrink_to_fit();
    pcf_open = false;
  }
  return value;
}
