// The configuration bit writer, the map from JEDEC fuses to bits and the
// programming control file of the chip's part.

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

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

namespace {

// advance_clock_now_and_then for `lookups` lookups at once.
void advance_clock_for(std::uint64_t lookups) {
  const std::uint64_t from = fuse_lookups;
  for (std::uint64_t steps = (from + lookups + 4095) / 4096 - (from + 4095) / 4096; steps > 0; --steps)
    mdp_AdvanceClock();
  fuse_lookups = static_cast<unsigned>(from + lookups);
}

// The bits of fuses first to first + n - 1 through the JEDEC groups,
// walked group by group as the map is built, without the map: a POF takes
// every fuse of the part once, and a map of every fuse (eight bytes each)
// costs more to make and read than the strides it holds.  A fuse two groups
// name takes the first one's bit, as in the map (the claimed bits); a bit
// below 0 maps no fuse; a fuse of the range no group maps is reported, the
// first in fuse order.
class fuse_gatherer {
 public:
  fuse_gatherer(std::int64_t first, std::uint32_t n)
      : first_(first),
        n_(n),
        lo_(std::max<std::int64_t>(first, 0)),
        hi_(std::min<std::int64_t>(first + n, daf.hdr.n_jedec_bits > 0 ? daf.hdr.n_jedec_bits : 0)),
        claimed_((n + 63) / 64, 0),
        gathered_(claimed_.size(), 0),
        placer_(daf, bit_array.size()),
        bits_(bit_array.data()),
        plain_(plain_array()),
        array_bits_(static_cast<std::uint64_t>(bit_array.size()) * 8) {}

  void gather(std::uint8_t* bytes) {
    for (int i = 1; i <= daf.hdr.n_jedec_groups && lo_ < hi_; ++i) group(daf.bit_jed_conv[i]);
    for (std::uint32_t j = 0; j < (n_ + 7) / 8; ++j)
      bytes[j] |= static_cast<std::uint8_t>(gathered_[j / 8] >> (8 * (j % 8)));
    for (std::size_t w = 0; w < claimed_.size(); ++w) {
      const std::uint64_t range =
          w + 1 == claimed_.size() && n_ % 64 != 0 ? (std::uint64_t{1} << (n_ % 64)) - 1 : ~std::uint64_t{0};
      for (std::uint64_t missing = ~claimed_[w] & range; missing != 0; missing &= missing - 1)
        asm_msg(ASM_I_FUSE,
                static_cast<int>(first_ + static_cast<std::int64_t>(w * 64) + std::countr_zero(missing)));
    }
  }

 private:
  // The steps [from, to) of a strand whose fuses lie in the range.
  struct Span {
    std::int64_t strand, from, to;
  };

  // The steps of strand k of g (count of them) whose fuses lie in the range.
  Span span(const daf_bit_jed_conv& g, std::int64_t k, std::int64_t count) const {
    const std::int64_t f = g.jed_array_baseaddr + k * g.jed_strand_offset, step = g.jed_array_offset;
    const std::int64_t last = f + (count - 1) * step;
    if (std::max(f, last) < lo_ || std::min(f, last) >= hi_) return {k, 0, 0};
    if (step == 0) return {k, 0, 1};  // its one fuse, in the range
    if (step > 0)                     // f + m * step in [lo, hi)
      return {k, lo_ <= f ? 0 : (lo_ - f + step - 1) / step, std::min(count, (hi_ - 1 - f) / step + 1)};
    return {k, f >= hi_ ? (f - hi_) / -step + 1 : 0, std::min(count, (f - lo_) / -step + 1)};
  }

  // Fuse f takes bit b unless it was claimed before; at, taken and got
  // hold the word of the range the strand is in (flush stores them).
  void take(std::int64_t f, std::int64_t b, std::size_t* at, std::uint64_t* taken, std::uint64_t* got) {
    const std::uint64_t r = static_cast<std::uint64_t>(f - first_);
    if (r / 64 != *at) {
      flush(*at, *taken, *got);
      *at = r / 64;
      *taken = claimed_[*at];
      *got = 0;
    }
    const std::uint64_t bit = std::uint64_t{1} << (r % 64);
    if (b < 0 || (*taken & bit)) return;  // a bit below 0 maps no fuse, as in the map
    *taken |= bit;
    if (plain_) {
      if (static_cast<std::uint64_t>(b) < array_bits_ && (bits_[b / 8] >> (b % 8) & 1) != 0) *got |= bit;
      return;
    }
    std::size_t byte;
    std::uint8_t mask;
    if (placer_.place(b, &byte, &mask) && (bits_[byte] & mask) != 0) *got |= bit;
  }
  void flush(std::size_t at, std::uint64_t taken, std::uint64_t got) {
    if (at == SIZE_MAX) return;
    claimed_[at] = taken;
    gathered_[at] |= got;
  }

  void group(const daf_bit_jed_conv& g) {
    const std::int64_t count = g.jed_array_offset == 0 ? std::min<std::int64_t>(g.num_bits, 1) : g.num_bits;
    if (count <= 0) return;
    spans_.clear();
    std::int64_t steps = 0;
    for (std::int64_t k = 0; k < g.num_strands; ++k)
      if (const Span sp = span(g, k, count); sp.from < sp.to) {
        spans_.push_back(sp);
        steps += sp.to - sp.from;
      }
    advance_clock_for(static_cast<std::uint64_t>(steps));
    // A strand whose fuses and bits both run on one at a time (the
    // interconnect and the architecture bits) is taken a word of fuses at
    // a time when the bit array is plain (bit a in byte a / 8, bit a % 8).
    // Other strands one fuse at a time, in table order: the claimed and
    // gathered bits of one word are kept in registers while the strand
    // stays in it (its fuses are mostly consecutive), since a store to
    // memory for each fuse and its load back by the next would chain every
    // fuse to the last.
    const bool runs = plain_ && g.jed_array_offset == 1 && g.bit_array_offset == 1;
    // Eight strands whose bits lie side by side in one byte of the array at
    // every step (a LAB's rows: strand k's bit of step m is bit k of the
    // byte m word lines on) and whose fuses run on in ranges of their own
    // are taken eight steps at a time, the 8 by 8 bits turned so that each
    // strand's steps come out as one byte.  The strands' fuses do not
    // overlap, so the order they are taken in cannot change a claim.
    const bool octets = plain_ && g.jed_array_offset == 1 && g.bit_strand_offset == 1 &&
                        g.bit_array_offset % 8 == 0 && g.bit_array_offset > 0 && g.jed_strand_offset >= count;
    for (std::size_t k = 0; k < spans_.size(); ++k) {
      const Span& sp = spans_[k];
      if (octets && k + 8 <= spans_.size() && spans_[k + 7].strand == sp.strand + 7 &&
          spans_[k + 7].from == sp.from && spans_[k + 7].to == sp.to && octet(g, k)) {
        k += 7;
        continue;
      }
      std::int64_t f = g.jed_array_baseaddr + sp.strand * g.jed_strand_offset + sp.from * g.jed_array_offset;
      std::int64_t b = g.bit_array_baseaddr + sp.strand * g.bit_strand_offset + sp.from * g.bit_array_offset;
      if (runs && b >= 0) {
        run(f, b, sp.to - sp.from);
        continue;
      }
      std::size_t at = SIZE_MAX;
      std::uint64_t taken = 0, got = 0;
      for (std::int64_t m = sp.from; m < sp.to; ++m, f += g.jed_array_offset, b += g.bit_array_offset)
        take(f, b, &at, &taken, &got);
      flush(at, taken, got);
    }
  }

  // Fuses f to f + count - 1 take bits b to b + count - 1 (b >= 0) of a
  // plain array, a word of the range at a time.
  void run(std::int64_t f, std::int64_t b, std::int64_t count) {
    for (std::int64_t done = 0; done < count; done += 64)
      put(f + done, bits_from(b + done), static_cast<unsigned>(std::min<std::int64_t>(64, count - done)));
  }

  // Fuses f to f + c - 1 (c <= 64, in the range) take bits 0 to c - 1 of v
  // where they are not claimed yet.
  void put(std::int64_t f, std::uint64_t v, unsigned c) {
    const std::uint64_t r = static_cast<std::uint64_t>(f - first_), o = r % 64;
    const std::uint64_t all = c == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << c) - 1;
    const std::uint64_t low = all << o;
    gathered_[r / 64] |= (v << o) & low & ~claimed_[r / 64];
    claimed_[r / 64] |= low;
    if (o != 0 && c > 64 - o) {  // the rest in the next word
      const std::uint64_t high = all >> (64 - o);
      gathered_[r / 64 + 1] |= (v >> (64 - o)) & high & ~claimed_[r / 64 + 1];
      claimed_[r / 64 + 1] |= high;
    }
  }

  // Strands spans_[k] to spans_[k + 7] of g (consecutive, the same steps)
  // eight steps at a time, the steps left one at a time; false (nothing
  // taken) when their bits do not lie in whole bytes inside the array.
  bool octet(const daf_bit_jed_conv& g, std::size_t k) {
    const Span& sp = spans_[k];
    const std::int64_t b =
        g.bit_array_baseaddr + sp.strand * g.bit_strand_offset + sp.from * g.bit_array_offset;
    const std::int64_t line = g.bit_array_offset / 8, steps = sp.to - sp.from;
    if (b < 0 || b % 8 != 0 || static_cast<std::uint64_t>(b / 8 + (steps - 1) * line) >= bit_array.size())
      return false;
    const std::uint8_t* at = bits_ + b / 8;
    std::int64_t f[8];
    for (int t = 0; t < 8; ++t) f[t] = g.jed_array_baseaddr + (sp.strand + t) * g.jed_strand_offset + sp.from;
    std::int64_t m = 0;
    for (; m + 64 <= steps; m += 64) {
      std::uint64_t strand[8] = {};
      for (int e = 0; e < 8; ++e) {
        std::uint64_t x = 0;  // byte j: the eight strands' bits of step m + 8e + j
        for (int j = 0; j < 8; ++j) x |= std::uint64_t{at[(m + 8 * e + j) * line]} << (8 * j);
        x = transposed(x);  // byte t: strand t's bits of those steps
        for (int t = 0; t < 8; ++t) strand[t] |= (x >> (8 * t) & 0xFF) << (8 * e);
      }
      for (int t = 0; t < 8; ++t) put(f[t] + m, strand[t], 64);
    }
    for (int t = 0; t < 8; ++t) {
      std::size_t word = SIZE_MAX;
      std::uint64_t taken = 0, got = 0;
      for (std::int64_t s = m; s < steps; ++s)
        take(f[t] + s, b + t + s * g.bit_array_offset, &word, &taken, &got);
      flush(word, taken, got);
    }
    return true;
  }

  // The 8 by 8 bits of x turned about the diagonal: bit t of byte j
  // becomes bit j of byte t.
  static std::uint64_t transposed(std::uint64_t x) {
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
  }

  // True when bit a of the array is bit a % 8 of byte a / 8: elements of
  // 8 or 16 bits whose bit k is bit k of the element (a 16-bit element's
  // low byte first).
  static bool plain_array() {
    const daf_hdr& h = daf.hdr;
    const bool eight = h.n_data_bits == 8 && h.bit_shift == 3 && h.bit_mask == 7;
    const bool sixteen = h.n_data_bits == 16 && h.bit_shift == 4 && h.bit_mask == 15;
    if (daf.bit_tab == nullptr || !(eight || sixteen)) return false;
    for (int k = 0; k < h.n_data_bits; ++k)
      if (daf.bit_tab[k] != 1 << k) return false;
    return true;
  }
  // The 64 bits of a plain array from bit a on, bit a lowest; bits outside
  // the array are 0, as the placer takes them.
  std::uint64_t bits_from(std::int64_t a) const {
    const std::size_t size = bit_array.size();
    if (a >= 0 && static_cast<std::uint64_t>(a / 8) + 9 <= size) {
      std::uint64_t v;
      std::memcpy(&v, bits_ + a / 8, 8);
      const unsigned shift = static_cast<unsigned>(a % 8);
      return shift == 0 ? v : v >> shift | static_cast<std::uint64_t>(bits_[a / 8 + 8]) << (64 - shift);
    }
    std::uint64_t v = 0;
    for (int k = 0; k < 64; ++k) {
      std::size_t byte;
      std::uint8_t mask;
      if (placer_.place(a + k, &byte, &mask) && (bits_[byte] & mask) != 0) v |= std::uint64_t{1} << k;
    }
    return v;
  }

  std::int64_t first_;
  std::uint32_t n_;
  std::int64_t lo_, hi_;  // the range's fuses that a group can name
  // Fuse first + r is bit r % 64 of word r / 64 of each.
  std::vector<std::uint64_t> claimed_, gathered_;
  std::vector<Span> spans_;
  ge_daf_bit_placer placer_;
  const std::uint8_t* bits_;
  bool plain_;
  std::uint64_t array_bits_;
};

}  // namespace

// The bits of each byte of fuses are gathered before the byte is stored.
void asm_fuse_bytes(std::int64_t first, std::uint32_t n, std::uint8_t* bytes) {
  if (daf.hdr.bit_matches_jed == 0) return fuse_gatherer(first, n).gather(bytes);
  const ge_daf_bit_placer placer(daf, bit_array.size());
  const std::uint8_t* bits = bit_array.data();
  for (std::uint32_t i = 0; i < n;) {
    std::uint32_t byte_bits = 0;
    const std::uint32_t end = std::min<std::uint32_t>(n, (i & ~7u) + 8);
    for (; i < end; ++i) {
      std::size_t byte;
      std::uint8_t mask;
      if (placer.place(first + i, &byte, &mask) && (bits[byte] & mask) != 0) byte_bits |= 1u << (i & 7);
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
