// The tree-0 words of a full control file from the DAF (see the header).
// The control file is read here field by field from its layout; the DAF
// through the general library's reader, which the programmer never uses.
#include "support/pgm_word_mapper.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "genlib/ge_daf.h"

namespace pgm_mapper {
namespace {

// Big-endian, so bytes 01 02 read as 0x102. The at() call throws std::out_of_range past the end,
// so a truncated control file surfaces as an exception and not through *error.
std::uint32_t be(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int k = 0; k < n; ++k) v = v << 8 | b.at(at + static_cast<std::size_t>(k));
  return v;
}

// A rectangle of words, n_cols by n_rows from (col, row), sharing one mask. For flags 0, offset is
// the bit-array element where the rectangle starts.
struct Field {
  std::uint32_t col, row, n_cols, n_rows, mask, flags, offset;
};

struct Block0 {
  std::vector<Field> fields;
  std::vector<std::uint32_t> excepts;  // col, row, mask triples
  bool erased = false;
};

// The offsets held in the header count from byte 8, not from the start of the file. Field entries
// are 16 bytes apart; exception entries are 12 apart, of which the first six bytes are used.
Block0 read_block0(const std::vector<std::uint8_t>& pcf) {
  Block0 out;
  const std::size_t start = 8;
  const std::uint32_t fields = be(pcf, start + 4, 2), params = be(pcf, start + 6, 2), excepts = be(pcf, start + 8, 2);
  const std::uint32_t data_at = be(pcf, start + 20, 4), param_at = be(pcf, start + 28, 4), except_at = be(pcf, start + 32, 4);
  for (std::uint32_t k = 0; k < fields; ++k) {
    const std::size_t at = start + data_at + 16 * k;
    out.fields.push_back({be(pcf, at, 2), be(pcf, at + 2, 2), be(pcf, at + 4, 2), be(pcf, at + 6, 2), be(pcf, at + 8, 2),
                          be(pcf, at + 10, 2), be(pcf, at + 12, 4)});
  }
  for (std::uint32_t k = 0; k < excepts; ++k) {
    const std::size_t at = start + except_at + 12 * k;
    out.excepts.insert(out.excepts.end(), {be(pcf, at, 2), be(pcf, at + 2, 2), be(pcf, at + 4, 2)});
  }
  // Without a parameter block erased stays false, which selects the other start value and the
  // other final formula in derive_words.
  if (params > 0) {
    const std::size_t at = start + param_at;
    out.erased = (be(pcf, at + 218, 2) & 0x80) != 0 || be(pcf, at + 216, 2) == 1;
  }
  return out;
}

// Whole values are compared, not single bits: a field with any other flags adds no words.
bool is_data(std::uint32_t f) { return f == 0 || f == 1 || f == 64 || f == 65 || f == 512 || f == 576; }
bool is_exception(std::uint32_t f) { return f == 8 || f == 9 || f == 520; }

// A fuse outside the vector reads as 0. Fuse 10 is bit 2 of byte 1.
bool fuse_of(const std::vector<std::uint8_t>& fuses, long n) {
  return n >= 0 && static_cast<std::size_t>(n / 8) < fuses.size() && ((fuses[static_cast<std::size_t>(n / 8)] >> (n % 8)) & 1);
}

// While the blocks are read, back stays a subset of prog; the bits in prog but not in back are the
// exception bits.
struct Word {
  std::uint16_t data = 0, prog = 0, back = 0;
};

}  // namespace

// Works in three passes: the blocks create the words and their masks, the fuses fill in the data,
// and the masks are applied last. *error is written only on failure, with an empty map returned.
Words derive_words(const std::vector<std::uint8_t>& pcf, const std::vector<std::uint8_t>& daf_bytes,
                   const std::vector<std::uint8_t>& fuses, std::string* error) {
  daf_record daf{};
  if (ge_read_daf(daf_bytes.data(), daf_bytes.size(), &daf, 0) != GE_DAF_OK) {
    *error = "the DAF cannot be read";
    return {};
  }
  const daf_hdr& h = daf.hdr;
  const Block0 b = read_block0(pcf);
  std::map<std::pair<std::uint32_t, std::uint32_t>, Word> words;
  for (const Field& f : b.fields)
    if (is_data(f.flags) || is_exception(f.flags))
      for (std::uint32_t c = f.col; c < f.col + f.n_cols; ++c)
        for (std::uint32_t r = f.row; r < f.row + f.n_rows; ++r) {
          // Blocks may share a word, so masks accumulate, and field order matters: an exception
          // field takes bits out of back, and a later data field would put them in again.
          Word& w = words[{c, r}];
          if (b.erased) w.data = 0xFFFF;
          if (is_data(f.flags)) w.prog |= f.mask, w.back |= f.mask;
          else w.prog |= f.mask, w.back = static_cast<std::uint16_t>(w.back & ~f.mask);
        }
  // Exceptions only adjust words that a field has already created; others are ignored.
  for (std::size_t k = 0; k + 2 < b.excepts.size(); k += 3) {
    auto it = words.find({b.excepts[k], b.excepts[k + 1]});
    if (it == words.end()) continue;
    it->second.prog |= b.excepts[k + 2];
    it->second.back = static_cast<std::uint16_t>(it->second.back & ~b.excepts[k + 2]);
  }
  // One field with flags 0 is enough to place every fuse by its bit address instead of by strand
  // and column.
  const bool array = std::any_of(b.fields.begin(), b.fields.end(), [](const Field& f) { return f.flags == 0; });
  // Every fuse to its word: array parts by the data words of the POF's
  // row/column blocks, logical parts by the groups' columns.
  std::uint32_t col = 0;
  // Group entries are counted from 1.
  for (int i = 1; i <= h.n_jedec_groups; ++i) {
    const daf_bit_jed_conv& g = daf.bit_jed_conv[i];
    // A single-strand group wraps into a new column every 32768 fuses: fuse 40000 of the strand
    // lands one column on, in row 7232.
    const long rows = g.num_strands == 1 ? std::min<long>(g.num_bits, 32768) : g.num_bits;
    for (long s = 0; s < g.num_strands; ++s)
      for (long k = 0; k < g.num_bits; ++k) {
        const long fuse = g.jed_array_baseaddr + s * g.jed_strand_offset + k * g.jed_array_offset;
        const long address = g.bit_array_baseaddr + s * g.bit_strand_offset + k * g.bit_array_offset;
        std::uint32_t c = 0, r = 0, mask = 1;
        if (array) {
          const long element = address >> h.bit_shift;
          bool found = false;
          for (const Field& f : b.fields) {
            if (f.flags != 0) continue;
            const long w = f.offset < static_cast<std::uint32_t>(h.first_pia_addr) ? h.pt_wls : h.pia_wls;
            const long at = element - static_cast<long>(f.offset);
            // With w = 80, an element 85 past the offset falls in the block's second column, row
            // 5. The negative test must stay, because division truncates toward zero and -1 / 80
            // would pass as column 0.
            if (at < 0 || at / w >= static_cast<long>(f.n_cols) || at % w >= static_cast<long>(f.n_rows)) continue;
            c = f.col + static_cast<std::uint32_t>(at / w), r = static_cast<std::uint32_t>(at % w);
            found = true;
            break;
          }
          if (!found) {
            *error = "fuse " + std::to_string(fuse) + " lies on no data word";
            ge_free_daf(&daf);
            return {};
          }
          mask = static_cast<std::uint32_t>(daf.bit_tab[address & h.bit_mask]);
        } else {
          c = col + static_cast<std::uint32_t>(g.num_strands == 1 ? k / rows : s);
          r = static_cast<std::uint32_t>(g.num_strands == 1 ? k % rows : k);
        }
        // Uses find rather than [], so a fuse outside the blocks is reported instead of creating a
        // word.
        auto it = words.find({c, r});
        if (it == words.end()) {
          *error = "fuse " + std::to_string(fuse) + " lies outside the data blocks";
          ge_free_daf(&daf);
          return {};
        }
        Word& w = it->second;
        // Clearing matters as much as setting, since words of an erased-high part start at 0xFFFF.
        w.data = static_cast<std::uint16_t>(fuse_of(fuses, fuse) ? w.data | mask : w.data & ~mask);
      }
    // Moves past the columns this group took, rounding up: 40000 fuses in one strand take two.
    col += static_cast<std::uint32_t>(g.num_strands == 1 ? (g.num_bits + rows - 1) / rows : g.num_strands);
  }
  ge_free_daf(&daf);
  Words out;
  // With prog 0x000F, back 0x0007 and data 0x0005, an erased part gives 0x0005, the exception bit
  // dropped; otherwise that bit is forced to 1, giving 0x000D.
  for (const auto& [at, w] : words)
    out[at] = static_cast<std::uint16_t>(b.erased ? w.data & w.prog & w.back : (w.data & w.prog) | (w.prog ^ w.back));
  return out;
}

// Fuses that no L field lists stay 0. "L0008 101*" at the start of a line sets bits 0 and 2 of
// byte 1.
std::vector<std::uint8_t> jedec_fuses(const std::string& text, std::uint32_t count) {
  std::vector<std::uint8_t> out((count + 7) / 8, 0);
  for (std::size_t at = text.find("\nL"); at != std::string::npos; at = text.find("\nL", at + 1)) {
    std::size_t k = at + 2;
    std::uint32_t n = 0;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) n = n * 10 + static_cast<std::uint32_t>(text[k++] - '0');
    for (; k < text.size() && text[k] != '*'; ++k) {
      if (text[k] != '0' && text[k] != '1') continue;
      // Fuses at or beyond count are dropped, which keeps the write inside the vector.
      if (n < count && text[k] == '1') out[n / 8] = static_cast<std::uint8_t>(out[n / 8] | (1u << (n % 8)));
      ++n;
    }
  }
  return out;
}

Words dump_words(const std::string& dump) {
  Words out;
  // If this heading is absent, substr throws std::out_of_range; if the next tree's heading is
  // absent, the rest of the dump is read.
  const std::size_t from = dump.find("\nDevice Tree #0\n");
  const std::size_t to = dump.find("\nDevice Tree #1\n");
  std::istringstream in(dump.substr(from, to == std::string::npos ? std::string::npos : to - from));
  std::string line;
  unsigned column = 0;
  while (std::getline(in, line)) {
    unsigned c, row, data, verify, prog, back;
    // A column line holds for all the rows after it until the next one. Lines that match neither
    // pattern, such as headings, are skipped.
    if (std::sscanf(line.c_str(), "COL:\t0x%X", &c) == 1) column = c;
    else if (std::sscanf(line.c_str(), "\t0x%X\t0x%X\t0x%X\t0x%X\t0x%X", &row, &data, &verify, &prog, &back) == 5)
      out[{column, row}] = static_cast<std::uint16_t>(data);
  }
  return out;
}

}  // namespace pgm_mapper
