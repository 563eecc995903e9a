// The JEDEC fuse file (JESD3) as this system writes it: STX, the design
// specification, QF, QP and QV, the ND and NV notes, G, the fuse list from
// L0, the fuse checksum (C), the test vectors and their pin names, "*", ETX
// and the transmission checksum.  Lines end in CR LF, so the checksum (the sum of the bytes from
// STX to ETX) is also the plain byte sum of the file.  The file is written
// whole through a temporary file.

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_daf.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_file.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "pof2jed/p2j_internal.h"

namespace {

// The file as it is built; every "\n" of a text is written as CR LF (a
// comment that already holds CR LF keeps it as it is).
struct Jed {
  std::string out;
  void put(const std::string& s) {
    for (char c : s) {
      if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
      out += c;
    }
  }
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[2048];
    va_list a;
    va_start(a, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, a);
    va_end(a);
    put(buf);
  }
};

// Sets or clears fuses of the JEDEC array (fuses outside it are ignored),
// as p2j_set_jed does, with the array held once for the loops over every
// fuse of a part.
class fuse_setter {
 public:
  fuse_setter() : bytes_(p2j.jedec_array.data()), fuses_(static_cast<std::int64_t>(p2j.jedec_array.size()) * 8) {}
  void set(std::int64_t fuse, bool value) const {
    if (fuse < 0 || fuse >= fuses_) return;
    std::uint8_t& b = bytes_[static_cast<std::size_t>(fuse / 8)];
    const std::uint8_t m = static_cast<std::uint8_t>(1u << (fuse % 8));
    b = value ? static_cast<std::uint8_t>(b | m) : static_cast<std::uint8_t>(b & ~m);
  }

 private:
  std::uint8_t* bytes_;
  std::int64_t fuses_;
};

// Where a data packet's fuses start and how many it carries (false for a
// packet without data).
bool packet_fuses(const p2j_packet& p, std::uint32_t* start, std::uint64_t* count, const std::uint8_t** data) {
  if (p.tag == 7) return false;
  const std::uint8_t* d = p2j.pof.data() + p.at;
  std::size_t head = p.tag == 6 ? 8 : 12;
  if (p.length < head) return false;
  std::uint32_t n;
  if (p.tag == 6) {
    *start = d[0] | (d[1] << 8);
    n = d[4] | (d[5] << 8);
  } else {
    *start = d[0] | (d[1] << 8) | (d[2] << 16) | (std::uint32_t{d[3]} << 24);
    n = d[6] | (d[7] << 8) | (d[8] << 16) | (std::uint32_t{d[9]} << 24);
  }
  *count = std::min<std::uint64_t>(n, (p.length - head) * 8ull);
  *data = d + head;
  return true;
}

// True when the data packets together set every fuse of the array, so that
// nothing the groups set beforehand would stay.
bool packets_cover_every_fuse(std::int64_t fuses) {
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  for (const p2j_packet& p : p2j.packets) {
    std::uint32_t start;
    std::uint64_t count;
    const std::uint8_t* data;
    if (packet_fuses(p, &start, &count, &data) && count > 0)
      spans.emplace_back(start, static_cast<std::int64_t>(start) + static_cast<std::int64_t>(count));
  }
  std::sort(spans.begin(), spans.end());
  std::int64_t covered = 0;
  for (const auto& [from, to] : spans) {
    if (from > covered) return false;
    covered = std::max(covered, to);
  }
  return covered >= fuses;
}

void set_fuses() {
  const daf_hdr& h = daf.hdr;
  const fuse_setter jed;
  const std::int64_t fuses = static_cast<std::int64_t>(p2j.jedec_array.size()) * 8;
  if (!packets_cover_every_fuse(fuses)) {
    const ge_daf_bit_placer placer(daf, p2j.bit_array.size());
    const std::uint8_t* bits = p2j.bit_array.data();
    auto bit_value = [&](std::int64_t e) {
      std::size_t byte;
      std::uint8_t mask;
      return placer.place(e, &byte, &mask) && (bits[byte] & mask) != 0;
    };
    for (int i = 1; i <= h.n_jedec_groups; ++i) {
      const daf_bit_jed_conv g = daf.bit_jed_conv[i];
      for (std::int64_t s = 0; s < g.num_strands; ++s) {
        std::int64_t f = g.jed_array_baseaddr + s * g.jed_strand_offset, b = g.bit_array_baseaddr + s * g.bit_strand_offset;
        for (std::int64_t k = 0; k < g.num_bits; ++k, f += g.jed_array_offset, b += g.bit_array_offset)
          jed.set(f, bit_value(b));
      }
    }
  }
  std::uint8_t* out = p2j.jedec_array.data();
  for (const p2j_packet& p : p2j.packets) {
    std::uint32_t start;
    std::uint64_t bits;
    const std::uint8_t* d;
    if (!packet_fuses(p, &start, &bits, &d)) continue;
    std::uint64_t k = 0;
    // A packet that starts on a byte of the array is copied a byte at a
    // time while whole bytes of it lie within the array.
    if (start % 8 == 0)
      for (; k + 8 <= bits && static_cast<std::int64_t>(start + k + 8) <= fuses; k += 8) out[(start + k) / 8] = d[k / 8];
    for (; k < bits; ++k)
      jed.set(static_cast<std::int64_t>(start) + static_cast<std::int64_t>(k), (d[k / 8] >> (k % 8)) & 1);
  }
}

int pin_count() {
  if (p2j.symbols.empty() || p2j.vectors.empty()) return 0;
  ddf rec{};
  if (ge_open_ddf(&rec, p2j.devname.c_str()) == nullptr) return 0;
  int pins = rec.pkg_pin_count;
  ge_close_ddf(&rec);
  int package = ge_mode_package_type(GE_ALL_PARTS_MODE, p2j.devname.c_str());
  int type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, p2j.devname.c_str());
  if (package == 0 || package == 3 || package == 6 || type == 0 || static_cast<int>(p2j.symbols.size()) >= pins) return pins;
  if (package == 1 && pins == 44) return 40;
  if (package == 1 && pins == 28 && type == 28) return 24;
  if (package == 2 && pins == 40) return 44;
  if (package == 2 && pins == 24) return 28;
  return pins;
}

void header(Jed& j, int pins) {
  j.out += '\x02';
  j.put(p2j.text);
  j.put("*\n");
  j.printf("QF %lu *\n", static_cast<unsigned long>(daf.hdr.n_jedec_bits));
  if (pins > 0) {
    j.printf("QP %u *\n", static_cast<unsigned>(pins));
    j.printf("QV %lu *\n", static_cast<unsigned long>(p2j.vectors.size()));
  }
  j.printf("ND %s *\n", p2j.devname.c_str());
  j.printf("NV %s %s *\n", "Quellis", ge_pof_release_text());
  j.put(p2j.secur ? "G1*\n" : "G0*\n");
  j.put("L0 \n");
}

// The fuse list's characters of each byte of the array, its lowest bit
// (the first fuse) first.
const std::array<std::array<char, 8>, 256> kFuseChars = [] {
  std::array<std::array<char, 8>, 256> t{};
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b)
      t[static_cast<std::size_t>(v)][static_cast<std::size_t>(b)] = (v >> b) & 1 ? '1' : '0';
  return t;
}();

void fuse_list(Jed& j) {
  const daf_hdr& h = daf.hdr;
  const std::int64_t qf = h.n_jedec_bits, line = h.assemble_por ? h.pt_wls - 3 : h.pt_wls;
  const std::int64_t l = line > 0 ? line : qf;
  // Lines of fuses hold no line end of their own: they go straight into
  // the file, each ended by CR LF.
  if (qf <= 0) return;
  const std::size_t at = j.out.size();
  j.out.resize(at + static_cast<std::size_t>(qf + 2 * (qf / l + 1)));
  char* o = j.out.data() + at;
  const std::uint8_t* fuses = p2j.jedec_array.data();
  const std::int64_t known = static_cast<std::int64_t>(p2j.jedec_array.size()) * 8;
  auto one = [&](std::int64_t n) {
    return n < known && ((fuses[static_cast<std::size_t>(n / 8)] >> (n % 8)) & 1) ? '1' : '0';
  };
  for (std::int64_t n = 0; n < qf;) {
    const std::int64_t end = std::min(qf, n + l);
    // The fuses up to a byte of the array one at a time, then a byte's
    // eight characters at a time while whole bytes lie in the line.
    for (; n < end && n % 8 != 0; ++n) *o++ = one(n);
    for (const std::int64_t bytes_end = std::min(end, known); n + 8 <= bytes_end; n += 8, o += 8)
      std::memcpy(o, kFuseChars[fuses[static_cast<std::size_t>(n / 8)]].data(), 8);
    for (; n < end; ++n) *o++ = one(n);
    *o++ = '\r', *o++ = '\n';
  }
  j.out.resize(static_cast<std::size_t>(o - j.out.data()));
}

// The C field: the 16-bit sum of the fuse list taken as bytes, fuse 0 the
// lowest bit of the first, the fuses past the last one 0 (the checksum the
// callers are given).  It stays open: the vectors' "*" or the closing "*"
// ends it.
void fuse_checksum(Jed& j) { j.printf("*\nC%04X", static_cast<unsigned>(p2j_fuse_checksum()) & 0xFFFFu); }

int vectors(Jed& j, int pins) {
  j.put("*\n");
  std::vector<int> symbol_of(static_cast<std::size_t>(pins) + 1, -1);
  for (std::size_t i = 0; i < p2j.symbols.size(); ++i) {
    const std::string& number = p2j.symbols[i].first;
    long p = std::strtol(number.c_str(), nullptr, 10);
    if (p < 1 || p > pins) return P2J_POF_BAD;
    symbol_of[static_cast<std::size_t>(p)] = static_cast<int>(i);
    j.printf("N@ %s @%s *\n", p2j.symbols[i].second.c_str(), number.c_str());
  }
  for (std::size_t v = 0; v < p2j.vectors.size(); ++v) {
    char head[32];
    std::snprintf(head, sizeof head, "V%04u ", static_cast<unsigned>(v + 1));
    std::string line = head;
    for (int p = 1; p <= pins; ++p) {
      int s = symbol_of[static_cast<std::size_t>(p)];
      line += s >= 0 && static_cast<std::size_t>(s) < p2j.vectors[v].size() ? p2j.vectors[v][static_cast<std::size_t>(s)] : 'N';
    }
    j.put(line + (v + 1 < p2j.vectors.size() ? "*\n" : "\n"));
  }
  return P2J_OK;
}

void checksum(Jed& j) {
  j.put("*\x03");
  unsigned sum = 0;
  for (char c : j.out) sum += static_cast<unsigned char>(c);
  j.printf("%04X\n", sum & 0xFFFF);
}

}  // namespace

// Sets or clears one fuse; fuses outside the map are ignored.
void p2j_set_jed(std::int64_t fuse, int value) {
  if (fuse < 0 || fuse >= static_cast<std::int64_t>(p2j.jedec_array.size()) * 8) return;
  std::uint8_t& b = p2j.jedec_array[static_cast<std::size_t>(fuse / 8)];
  std::uint8_t m = static_cast<std::uint8_t>(1u << (fuse % 8));
  b = value ? static_cast<std::uint8_t>(b | m) : static_cast<std::uint8_t>(b & ~m);
}

int p2j_write_jed() {
  Jed j;
  const int pins = pin_count();
  header(j, pins);
  set_fuses();
  fuse_list(j);
  fuse_checksum(j);
  if (pins > 0)
    if (int r = vectors(j, pins)) return r;
  checksum(j);
  char path[1024];
  std::snprintf(path, sizeof path, "%s", p2j.pof_path.c_str());
  ge_add_ext(path, "jed");
  int err = ge_write_file_whole(path, "wb", [&j](std::FILE* f) { return std::fwrite(j.out.data(), 1, j.out.size(), f) == j.out.size(); });
  return err == 0 ? P2J_OK : P2J_JED_CREATE;
}
