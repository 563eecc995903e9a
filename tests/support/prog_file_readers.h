// Readers of programming object files and JEDEC files written for the
// tests from the file layouts alone, sharing no code with the writers: a
// POF reader that checks the header, the packet count, every tag and length
// and the CRC; a JEDEC reader that checks the line ends, the transmission
// checksum and that the fuse list names every fuse once; the fuse map that
// a part's JEDEC groups take from a POF's data packets; and the
// configuration bits, by address, that a POF or a JEDEC file programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_daf.h"
#include "genlib/ge_pcf.h"

namespace prog_files {

struct Packet {
  unsigned tag = 0;
  std::vector<std::uint8_t> data;
};

struct Pof {
  std::string kind;        // "POF" or "SOF"
  unsigned version = 0;
  std::uint32_t count = 0;  // the packet count of the file
  std::vector<Packet> packets;
  std::string error;        // empty when the file is sound

  const Packet* find(unsigned tag) const {
    for (const Packet& p : packets)
      if (p.tag == tag) return &p;
    return nullptr;
  }
};

inline unsigned le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

// CRC-16/X-25 bit by bit: reflected polynomial 0x8408, start 0xFFFF, result
// complemented.
inline unsigned crc_x25(const std::uint8_t* p, std::size_t n) {
  unsigned crc = 0xFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  return crc ^ 0xFFFF;
}

// Packet data lengths that the format fixes.
inline bool length_fits(const Packet& p) {
  const std::size_t n = p.data.size();
  switch (p.tag) {
    case 1: case 2: return n >= 1 && p.data.back() == 0;
    case 4: case 5: case 8: case 18: return n == 2;
    case 6: return n >= 8 && n == 8 + (((std::size_t{le16(&p.data[2])} << 16 | le16(&p.data[4])) + 7) / 8);
    case 17: return n >= 12 && n == 12 + (std::size_t{le32(&p.data[6])} + 7) / 8;
    case 7: return n >= 12;
    case 19: return n == 13;
    case 3: case 9: case 10: return true;
    default: return false;
  }
}

inline Pof read_pof(const std::vector<std::uint8_t>& b) {
  Pof f;
  if (b.size() < 12) return f.error = "short header", f;
  f.kind.assign(reinterpret_cast<const char*>(b.data()), 3);
  for (int k = 3; k < 6; ++k)
    if (b[k] != 0) return f.error = "header kind not padded with zero bytes", f;
  f.version = le16(&b[6]);
  if (!((f.kind == "POF" && f.version == 1) || (f.kind == "SOF" && f.version == 0)))
    return f.error = "not a POF or SOF header", f;
  f.count = le32(&b[8]);
  std::size_t at = 12;
  while (at < b.size()) {
    if (b.size() - at < 6) return f.error = "short packet header", f;
    Packet p;
    p.tag = le16(&b[at]);
    const std::uint32_t n = le32(&b[at + 2]);
    if (b.size() - at - 6 < n) return f.error = "packet beyond the file", f;
    p.data.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 6), b.begin() + static_cast<std::ptrdiff_t>(at + 6 + n));
    if (!length_fits(p)) return f.error = "packet " + std::to_string(p.tag) + " has a wrong length", f;
    if (p.tag == 8 && crc_x25(b.data(), at + 6) != le16(p.data.data())) return f.error = "CRC mismatch", f;
    at += 6 + n;
    f.packets.push_back(std::move(p));
  }
  if (f.packets.empty() || f.packets.back().tag != 8) return f.error = "the CRC packet is not last", f;
  if (f.packets.size() != f.count) return f.error = "packet count disagrees", f;
  return f;
}

struct Jedec {
  std::string design;       // the text between STX and the first '*'
  std::vector<std::string> fields;  // every field, designator first, without its '*'
  long qf = -1;
  std::vector<int> fuses;   // -1 for a fuse no L field names
  std::string error;
};

// Reads a JEDEC file: every line ends in CR LF, STX first, the ETX followed
// by four hexadecimal digits that equal the plain byte sum from STX to ETX,
// a QF field, L fields that name every fuse exactly once, and one C field of
// four hexadecimal digits: the 16-bit sum of the fuses taken eight at a
// time as bytes, fuse 0 the lowest bit of the first, missing fuses 0.
inline Jedec read_jedec(const std::string& s) {
  Jedec j;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return j.error = "a line ends without CR LF", j;
  const std::size_t etx = s.find('\x03');
  if (s.empty() || s[0] != '\x02' || etx == std::string::npos) return j.error = "no STX or ETX", j;
  unsigned sum = 0;
  for (std::size_t i = 0; i <= etx; ++i) sum += static_cast<unsigned char>(s[i]);
  if (s.substr(etx + 1) != [&] { char t[8]; std::snprintf(t, sizeof t, "%04X\r\n", sum & 0xFFFF); return std::string(t); }())
    return j.error = "transmission checksum wrong: " + s.substr(etx + 1), j;
  const std::size_t star = s.find('*');
  j.design = s.substr(1, star - 1);
  std::size_t at = star + 1;
  for (std::size_t next; (next = s.find('*', at)) != std::string::npos && next < etx; at = next + 1) {
    std::string field = s.substr(at, next - at);
    const std::size_t first = field.find_first_not_of(" \r\n");
    if (first == std::string::npos) continue;
    j.fields.push_back(field.substr(first));
  }
  for (const std::string& f : j.fields)
    if (f.rfind("QF", 0) == 0) {
      j.qf = std::stol(f.substr(2));
      break;
    }
  if (j.qf < 0) return j.error = "no QF field", j;
  j.fuses.assign(static_cast<std::size_t>(j.qf), -1);
  for (const std::string& f : j.fields) {
    if (f[0] != 'L') continue;
    std::size_t pos = 1;
    long a = std::stol(f.substr(1), &pos);
    for (std::size_t i = pos + 1; i < f.size(); ++i) {
      if (f[i] == ' ' || f[i] == '\r' || f[i] == '\n') continue;
      if ((f[i] != '0' && f[i] != '1') || a < 0 || a >= j.qf) return j.error = "bad L field", j;
      if (j.fuses[static_cast<std::size_t>(a)] >= 0) return j.error = "a fuse listed twice", j;
      j.fuses[static_cast<std::size_t>(a++)] = f[i] - '0';
    }
  }
  for (int v : j.fuses)
    if (v < 0) return j.error = "a fuse no L field lists", j;
  unsigned fuse_sum = 0;
  for (std::size_t k = 0; k < j.fuses.size(); ++k) fuse_sum += static_cast<unsigned>(j.fuses[k]) << (k % 8);
  int c_fields = 0;
  for (const std::string& f : j.fields) {
    if (f[0] != 'C') continue;
    ++c_fields;
    const std::string digits = f.substr(1, f.find_last_not_of(" \r\n"));
    if (digits.size() != 4 || digits.find_first_not_of("0123456789ABCDEF") != std::string::npos)
      return j.error = "a C field that is not four hexadecimal digits: " + f, j;
    if (std::stoul(digits, nullptr, 16) != (fuse_sum & 0xFFFF))
      return j.error = "the C field " + digits + " is not the fuses' sum", j;
  }
  if (c_fields != 1) return j.error = "not exactly one C field", j;
  return j;
}

// The configuration bit array a POF's array blocks describe, placed by the
// control file's entries; `erased` fills what no block covers.
inline std::vector<std::uint8_t> pof_bit_array(const Pof& pof, const daf_record& d, const ge_pcf_image& pcf,
                                               std::uint8_t erased) {
  const std::size_t width = static_cast<std::size_t>(d.hdr.n_data_bits / 8);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>((d.hdr.total_bits + d.hdr.n_data_bits) / d.hdr.n_data_bits) * width + 2,
                                 erased);
  for (const Packet& p : pof.packets) {
    if (p.tag != 7) continue;
    for (const ge_pcf_entry& e : pcf.data) {
      if (e.col != le16(&p.data[0]) || e.row != le16(&p.data[2]) || e.n_cols != le16(&p.data[4]) ||
          e.n_rows != le16(&p.data[6]) || e.mask != le16(&p.data[8]) || e.flags != le16(&p.data[10]))
        continue;
      const std::size_t column = std::size_t{e.n_rows} * width;
      const std::size_t w = e.offset < static_cast<std::uint32_t>(d.hdr.first_pia_addr) ? d.hdr.pt_wls : d.hdr.pia_wls;
      for (std::size_t g = 0; g < e.n_cols; ++g)
        for (std::size_t k = 0; k < column; ++k) bits.at((e.offset + g * w) * width + k) = p.data.at(12 + g * column + k);
      break;
    }
  }
  return bits;
}

// Bit address a of such an array: element a >> bit_shift, mask bit_tab of
// a & bit_mask; a 16-bit element i is bytes 2i and 2i + 1, low byte first.
inline int array_bit(const std::vector<std::uint8_t>& bits, const daf_record& d, std::int64_t a) {
  const std::size_t element = static_cast<std::size_t>(a >> d.hdr.bit_shift);
  const unsigned mask = static_cast<unsigned>(d.bit_tab[a & d.hdr.bit_mask]);
  const unsigned value = d.hdr.n_data_bits == 16 ? bits.at(2 * element) | (bits.at(2 * element + 1) << 8) : bits.at(element);
  return (value & mask) != 0;
}

// The fuses the part's JEDEC groups take from the POF, then its logical
// packets' bits (tags 6 and 17); fuses neither names keep `erased`.
inline std::vector<int> pof_fuses(const Pof& pof, const daf_record& d, const ge_pcf_image& pcf, std::uint8_t erased) {
  const std::vector<std::uint8_t> bits = pof_bit_array(pof, d, pcf, erased);
  std::vector<int> fuses(static_cast<std::size_t>(d.hdr.n_jedec_bits));
  for (std::size_t n = 0; n < fuses.size(); ++n) fuses[n] = (erased >> (n % 8)) & 1;
  for (int i = 1; i <= d.hdr.n_jedec_groups; ++i) {
    const daf_bit_jed_conv& g = d.bit_jed_conv[i];
    for (std::int64_t s = 0; s < g.num_strands; ++s)
      for (std::int64_t k = 0; k < g.num_bits; ++k) {
        const std::int64_t f = g.jed_array_baseaddr + s * g.jed_strand_offset + k * g.jed_array_offset;
        const std::int64_t b = g.bit_array_baseaddr + s * g.bit_strand_offset + k * g.bit_array_offset;
        if (f >= 0 && f < static_cast<std::int64_t>(fuses.size())) fuses[static_cast<std::size_t>(f)] = array_bit(bits, d, b);
      }
  }
  for (const Packet& p : pof.packets) {
    if (p.tag != 6 && p.tag != 17) continue;
    const std::uint32_t first = p.tag == 6 ? le16(&p.data[0]) : le32(&p.data[0]);
    const std::uint32_t n = p.tag == 6 ? (le16(&p.data[2]) << 16 | le16(&p.data[4])) : le32(&p.data[6]);
    const std::size_t header = p.tag == 6 ? 8 : 12;
    for (std::uint32_t k = 0; k < n; ++k)
      if (first + k < fuses.size()) fuses[first + k] = (p.data[header + k / 8] >> (k % 8)) & 1;
  }
  return fuses;
}

// The bit address of every JEDEC fuse of a part: fuse f itself when its bit
// array matches the fuses (bit_matches_jed), else the bit its JEDEC groups
// name for f; -1 for a fuse no group names.
inline std::vector<std::int64_t> fuse_bit_addresses(const daf_record& d) {
  std::vector<std::int64_t> bit_of(static_cast<std::size_t>(d.hdr.n_jedec_bits > 0 ? d.hdr.n_jedec_bits : 0), -1);
  for (std::size_t f = 0; f < bit_of.size() && d.hdr.bit_matches_jed; ++f) bit_of[f] = static_cast<std::int64_t>(f);
  for (int i = 1; i <= d.hdr.n_jedec_groups && !d.hdr.bit_matches_jed; ++i) {
    const daf_bit_jed_conv& g = d.bit_jed_conv[i];
    for (std::int64_t s = 0; s < g.num_strands; ++s)
      for (std::int64_t k = 0; k < g.num_bits; ++k) {
        const std::int64_t f = g.jed_array_baseaddr + s * g.jed_strand_offset + k * g.jed_array_offset;
        if (f >= 0 && f < static_cast<std::int64_t>(bit_of.size()))
          bit_of[static_cast<std::size_t>(f)] = g.bit_array_baseaddr + s * g.bit_strand_offset + k * g.bit_array_offset;
      }
  }
  return bit_of;
}

// Every configuration bit a POF sets, by bit address: the array blocks
// placed by the control file, then the logical packets' fuses taken back to
// their bits (fuse_bit_addresses); `erased` fills what neither covers.
inline std::vector<int> pof_bits(const Pof& pof, const daf_record& d, const ge_pcf_image& pcf, std::uint8_t erased) {
  const std::vector<std::uint8_t> array = pof_bit_array(pof, d, pcf, erased);
  std::vector<int> bits(static_cast<std::size_t>(d.hdr.total_bits) + 1);
  for (std::size_t a = 0; a < bits.size(); ++a) bits[a] = array_bit(array, d, static_cast<std::int64_t>(a));
  const std::vector<std::int64_t> bit_of = fuse_bit_addresses(d);
  for (const Packet& p : pof.packets) {
    if (p.tag != 6 && p.tag != 17) continue;
    const std::uint32_t first = p.tag == 6 ? le16(&p.data[0]) : le32(&p.data[0]);
    const std::uint32_t n = p.tag == 6 ? (le16(&p.data[2]) << 16 | le16(&p.data[4])) : le32(&p.data[6]);
    const std::size_t header = p.tag == 6 ? 8 : 12;
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::size_t f = first + k;
      if (f < bit_of.size() && bit_of[f] >= 0 && bit_of[f] < static_cast<std::int64_t>(bits.size()))
        bits[static_cast<std::size_t>(bit_of[f])] = (p.data[header + k / 8] >> (k % 8)) & 1;
    }
  }
  return bits;
}

// Every configuration bit a JEDEC file's fuses set, by bit address
// (fuse_bit_addresses); bits no fuse names keep `erased`.
inline std::vector<int> jedec_bits(const Jedec& j, const daf_record& d, int erased) {
  std::vector<int> bits(static_cast<std::size_t>(d.hdr.total_bits) + 1, erased);
  const std::vector<std::int64_t> bit_of = fuse_bit_addresses(d);
  for (std::size_t f = 0; f < bit_of.size() && f < j.fuses.size(); ++f)
    if (bit_of[f] >= 0 && bit_of[f] < static_cast<std::int64_t>(bits.size()))
      bits[static_cast<std::size_t>(bit_of[f])] = j.fuses[f];
  return bits;
}

}  // namespace prog_files
