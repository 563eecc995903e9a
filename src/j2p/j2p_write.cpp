// The JEDEC-to-POF converter's configuration bit array, laid out from the
// fuse map by the part's JEDEC groups, and the POF: creator, device,
// comment and security packets, one data packet per control-file entry that
// carries data, the test vectors, the CRC.  The file is built in memory and
// written whole (temporary file, then rename).

#include <algorithm>
#include <string>

#include "genlib/ge_crc.h"
#include "genlib/ge_daf.h"
#include "genlib/ge_file.h"
#include "j2p/j2p_internal.h"

namespace {

bool carries_data(const ge_pcf_entry& e) { return ge_pcf_has_data(e); }
bool logical(const ge_pcf_entry& e) { return (e.flags & (GE_PCF_LOGICAL | GE_PCF_HUGE_LOGICAL)) != 0; }

// The fuse states s to s + n - 1, one bit each, the last byte's spare bits 0.
void fuse_bits(ge_pof_image& pof, std::uint32_t s, std::uint32_t n) {
  // The length rounds up, so ten fuses take two bytes, and fuse s + 9 lands in bit 1 of the
  // second.
  std::vector<std::uint8_t> bytes((std::size_t{n} + 7) / 8, 0);
  for (std::uint32_t i = 0; i < n; ++i)
    if (j2p_fuse(std::int64_t{s} + i)) bytes[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  pof.data(bytes.data(), bytes.size());
}

void data_packet(ge_pof_image& pof, const ge_pcf_entry& e) {
  const daf_hdr& h = daf.hdr;
  const std::uint32_t n = ge_pcf_fuse_count(e), s = ge_pcf_first_fuse(e), bytes = (n + 7) / 8;
  // This flag is tested first, so an entry with both logical flags is written as packet 17. The 12
  // extra bytes are the four 16-bit fields and the 32-bit fuse count.
  if (e.flags & GE_PCF_HUGE_LOGICAL) {
    pof.packet(17, bytes + 12);
    pof.u16(e.col), pof.u16(e.row), pof.u16(e.n_rows), pof.u32(n), pof.u16(1);
    return fuse_bits(pof, s, n);
  }
  if (e.flags & GE_PCF_LOGICAL) {
    pof.packet(6, bytes + 8);
    pof.u16(e.col), pof.u16(e.n_rows), pof.u16(e.n_cols), pof.u16(1);
    return fuse_bits(pof, s, n);
  }
  // Sizes here are in bytes: a column is n_rows words of the device's data width, and the 12 added
  // below covers the six 16-bit header fields.
  const std::size_t width = static_cast<std::size_t>(h.n_data_bits / 8), column = std::size_t{e.n_rows} * width;
  pof.packet(7, static_cast<std::uint32_t>(e.n_cols * column + 12));
  for (unsigned v : {e.col, e.row, e.n_cols, e.n_rows, e.mask, e.flags}) pof.u16(v);
  // The stride between columns, in words, depends on which side of first_pia_addr the entry
  // starts. With offset 100, w 80 and one-byte words, column 2 starts at byte 260; only n_rows
  // words of each stride are copied.
  const std::size_t w = e.offset < static_cast<std::uint32_t>(h.first_pia_addr) ? h.pt_wls : h.pia_wls;
  for (std::size_t g = 0; g < e.n_cols; ++g) {
    // Bytes beyond the bit array (a control file at odds with its DAF) are
    // written as 0.
    const std::size_t at = (e.offset + g * w) * width;
    for (std::size_t k = 0; k < column; ++k) pof.u8(at + k < j2p.bit_array.size() ? j2p.bit_array[at + k] : 0);
  }
}

}  // namespace

// Reads with the bit order set_fuse writes: fuse 10 is bit 2 of byte 1. A fuse outside the map
// reads as 0.
int j2p_fuse(std::int64_t fuse) {
  if (fuse < 0 || fuse >= j2p.jedec_bits) return 0;
  return (j2p.jedec_array[static_cast<std::size_t>(fuse / 8)] >> (fuse % 8)) & 1;
}

// Clears as well as sets, because the array starts from the device's initial value, which may hold
// ones. An address that ge_daf_bit_place refuses changes nothing.
void j2p_set_bit(std::int64_t address, int value) {
  std::size_t byte;
  std::uint8_t mask;
  if (!ge_daf_bit_place(daf, address, j2p.bit_array.size(), &byte, &mask)) return;
  std::uint8_t& b = j2p.bit_array[byte];
  b = value ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

// Returns -1 when nothing reads a fuse. convert compares the result with the fuse count first,
// since j2p_fuse would turn a missing fuse into a plain 0.
std::int64_t j2p_highest_fuse_read() {
  std::int64_t top = -1;
  for (int i = 1; i <= daf.hdr.n_jedec_groups; ++i) {
    const daf_bit_jed_conv& g = daf.bit_jed_conv[i];
    if (g.num_strands <= 0 || g.num_bits <= 0) continue;
    const std::int64_t last_strand = std::int64_t{g.num_strands - 1} * g.jed_strand_offset;
    const std::int64_t last_bit = std::int64_t{g.num_bits - 1} * g.jed_array_offset;
    // Offsets may be negative, and then the first strand or bit is the highest. Base 100, four
    // strands at -10 and eight bits at 1 give 100 + 0 + 7 = 107.
    top = std::max(top, g.jed_array_baseaddr + std::max<std::int64_t>(0, last_strand) + std::max<std::int64_t>(0, last_bit));
  }
  // Only logical entries read the fuse map directly; the others are copied from the bit array.
  for (const ge_pcf_entry& e : j2p.pcf.data)
    if (carries_data(e) && logical(e) && ge_pcf_fuse_count(e) > 0)
      top = std::max<std::int64_t>(top, std::int64_t{ge_pcf_first_fuse(e)} + ge_pcf_fuse_count(e) - 1);
  return top;
}

int j2p_create_bit_array() {
  const daf_hdr& h = daf.hdr;
  const std::size_t bytes = ge_daf_array_bytes(h);
  // Bits that no group maps keep the initial value filled in here, so the fill must precede the
  // group loop.
  j2p.bit_array.assign(bytes, 0);
  if (h.n_data_bits == 8) std::fill(j2p.bit_array.begin(), j2p.bit_array.end(), static_cast<std::uint8_t>(h.initial_arr_val & 0xFF));
  // The high byte goes first: 0x12FF becomes 0x12, 0xFF.
  if (h.n_data_bits == 16)
    for (std::size_t i = 0; i < bytes; ++i)
      j2p.bit_array[i] = static_cast<std::uint8_t>(i % 2 == 0 ? (h.initial_arr_val >> 8) & 0xFF : h.initial_arr_val & 0xFF);
  for (int i = 1; i <= h.n_jedec_groups; ++i) {
    const daf_bit_jed_conv& g = daf.bit_jed_conv[i];
    for (std::int64_t s = 0; s < g.num_strands; ++s) {
      std::int64_t f = g.jed_array_baseaddr + s * g.jed_strand_offset, b = g.bit_array_baseaddr + s * g.bit_strand_offset;
      for (std::int64_t k = 0; k < g.num_bits; ++k, f += g.jed_array_offset, b += g.bit_array_offset) j2p_set_bit(b, j2p_fuse(f));
    }
  }
  return J2P_OK;
}

void j2p_build_pof(ge_pof_image& pof) {
  // Five counts the creator, device, comment, security and closing CRC packets. The total is
  // passed before any packet is written, so its conditions must match those below.
  std::uint32_t count = 5 + (j2p.has_vectors ? 2 : 0);
  for (const ge_pcf_entry& e : j2p.pcf.data) count += carries_data(e);
  pof.begin(14, count);
  pof.text_packet(1, std::string("Quellis ") + ge_pof_release_text());
  pof.text_packet(2, j2p.devname);
  pof.text_packet(3, j2p.text);
  pof.packet(5, 2);
  pof.u16(j2p.secur);
  for (const ge_pcf_entry& e : j2p.pcf.data)
    if (carries_data(e)) data_packet(pof, e);
  if (j2p.has_vectors) j2p_write_test_vectors(pof);
  pof.finish();
}

int j2p_write_pof() {
  ge_pof_image pof;
  j2p_build_pof(pof);
  char path[1024];
  std::snprintf(path, sizeof path, "%s", j2p.design_name.c_str());
  ge_add_ext(path, "pof");
  // Set once the callback has an open file, which separates a failure to create from a later one
  // in writing or renaming.
  bool created = false;
  const int err = ge_write_file_whole(path, "wb", [&](std::FILE* f) {
    created = true;
    return std::fwrite(pof.bytes.data(), 1, pof.bytes.size(), f) == pof.bytes.size();
  });
  if (err == 0) return J2P_OK;
  return created ? J2P_POF_WRITE : J2P_POF_CREATE;
}
