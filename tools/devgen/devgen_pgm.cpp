// devgen: the programmer's control files and the JTAG device information
// file.  A full control file keeps the entries of the POF's packets (so the
// assembler, the converters and the POFs stay as they were) and adds what
// the programmer needs: for a logical part one data block of 1-bit words
// per JEDEC group of the DAF (strand s in column s of the group's columns,
// fuse k of the strand in row k), the silicon-ID and security blocks, a
// parameter record per tree, and a JEDEC map placing every fuse on the
// word and bit its DAF gives it, runs merged into entries down a column or
// across columns.
#include "devgen_pgm.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "devgen_bytes.h"
#include "devgen_pgm_rules.h"
#include "devgen_svf.h"

namespace devgen {
namespace {

[[noreturn]] void fail(const Device& d, const std::string& what) { throw std::runtime_error(d.source + ": " + what); }

struct Cell {
  unsigned col = 0, row = 0, mask = 0;
  bool set = false;
};

// The trees of a part type: as many as its silicon-ID order tries.
unsigned tree_count(int type) {
  switch (type) {
    case 6: case 9: case 14: case 15: case 16: case 21: case 23: case 47: case 48:
    case 53: case 54: case 55: case 59: case 60: case 61: return 2;
    case 18: case 19: case 20: case 24: case 26: case 27: case 29: case 30: return 3;
    case 28: return 4;
    default: return 1;
  }
}

// The programming words every family shares: the supplies of the reads
// (5 V, margins at 4.5 and 5.5 V), one pass of up to 25 pulses of 100 us at
// 6 V and 12.75 V with three overpulses a pulse, two remedial passes, no
// last chance, and the security bits in one shot of 25 pulses.
void set_programming_words(std::vector<std::uint8_t>& p) {
  auto word = [&](int index, unsigned value) {
    p[2 * index] = static_cast<std::uint8_t>(value >> 8);
    p[2 * index + 1] = static_cast<std::uint8_t>(value);
  };
  word(0, 5000);   // vcc
  word(1, 12500);  // vpd
  for (int k : {3, 7, 21, 62}) word(k, 5000);        // vcc of the silicon ID, examine, blank check, final verify
  for (int k : {4, 8, 22, 23}) word(k, 5000);        // their margins
  word(11, 4500), word(12, 4500), word(13, 4500);    // low verify
  word(16, 5500), word(17, 5500), word(18, 5500);    // high verify
  word(63, 5500), word(64, 5500);                    // final verify margins
  for (int step : {26, 34, 42, 50}) {                // aims of passes 1 to 3 and the remedial pass
    word(step, 6000), word(step + 1, 6000), word(step + 2, 12750);
  }
  for (int step : {30, 38, 46, 54}) word(step, 5000), word(step + 1, 5000);  // their challenges
  for (int group : {67, 74, 81, 88}) {
    word(group, 100), word(group + 2, 25), word(group + 3, 1), word(group + 5, 3);
  }
  word(95, 1);   // prog_passes
  word(96, 2);   // max_remedial_passes
  word(97, 100), word(98, 25);  // security pulse length and count (single shot)
}

// The parameter record of a family: EPROM parts erased high, every pulse
// with the whole word (their programmed bits go from 1 to 0), the Slate and
// Basalt parts electrically erasable.
std::vector<std::uint8_t> family_param(const Device& d) {
  std::vector<std::uint8_t> p =
      d.family_code == 2 || d.family_code == 10 ? pgm_param(0, 1) : pgm_param(0x80 | 0x20, 0);
  set_programming_words(p);
  return p;
}

// Every fuse's bit address through the DAF's JEDEC groups: fuse -> address.
std::vector<long> fuse_addresses(const Device& d, const DafLayout& l) {
  std::vector<long> out(static_cast<std::size_t>(l.h.n_jedec_bits), -1);
  for (std::size_t i = 1; i < l.jed.size(); ++i) {
    const JedGroup& g = l.jed[i];
    for (long s = 0; s < g.strands; ++s)
      for (long k = 0; k < g.num_bits; ++k) {
        const long f = g.jed_base + s * g.jed_strand + k * g.jed_step;
        if (f < 0 || f >= static_cast<long>(out.size())) fail(d, "a JEDEC group names a fuse past the part's fuses");
        out[static_cast<std::size_t>(f)] = g.bit_base + s * g.bit_strand + k * g.bit_step;
      }
  }
  return out;
}

// An array part's fuses on the words of its POF's row/column blocks.
std::vector<Cell> array_cells(const Device& d, const DafLayout& l) {
  const DafHdr& h = l.h;
  std::vector<Cell> element(static_cast<std::size_t>(l.elements));
  for (const PcfBlock& e : l.pcf) {
    const long w = e.offset < static_cast<std::uint32_t>(h.first_pia_addr) ? h.pt_wls : h.pia_wls;
    for (long c = 0; c < e.n_cols; ++c)
      for (long r = 0; r < e.n_rows; ++r) {
        const long at = static_cast<long>(e.offset) + c * w + r;
        if (at < l.elements) element[static_cast<std::size_t>(at)] = {static_cast<unsigned>(e.col + c), static_cast<unsigned>(r), 0, true};
      }
  }
  std::vector<Cell> out;
  for (long a : fuse_addresses(d, l)) {
    const long e = a >> h.bit_shift;
    if (a < 0 || e >= l.elements || !element[static_cast<std::size_t>(e)].set) fail(d, "a fuse lies on no word of the control file");
    Cell c = element[static_cast<std::size_t>(e)];
    c.mask = static_cast<unsigned>(l.bit_tab[static_cast<std::size_t>(a & h.bit_mask)]) & ((1u << h.n_data_bits) - 1);
    out.push_back(c);
  }
  return out;
}

// A logical part's fuses on the 1-bit words of its groups' blocks; the
// blocks go into `fields`.
std::vector<Cell> logical_cells(const Device& d, const DafLayout& l, std::vector<SvfField>* fields) {
  std::vector<Cell> out(static_cast<std::size_t>(l.h.n_jedec_bits));
  unsigned col = 0;
  for (std::size_t i = 1; i < l.jed.size(); ++i) {
    const JedGroup& g = l.jed[i];
    const long rows = g.strands == 1 ? std::min<long>(g.num_bits, 32768) : g.num_bits;
    if (rows > 32768) fail(d, "a JEDEC group's strands are longer than a column");
    const long columns = g.strands == 1 ? (g.num_bits + rows - 1) / rows : g.strands;
    for (long c = 0; c < columns; ++c) {
      const long n = g.strands == 1 ? std::min(rows, g.num_bits - c * rows) : rows;
      fields->push_back({col + static_cast<unsigned>(c), 0, 1, static_cast<unsigned>(n), 0x0001, 0x040});
    }
    for (long s = 0; s < g.strands; ++s)
      for (long k = 0; k < g.num_bits; ++k) {
        const long f = g.jed_base + s * g.jed_strand + k * g.jed_step;
        const long column = g.strands == 1 ? k / rows : s, row = g.strands == 1 ? k % rows : k;
        out[static_cast<std::size_t>(f)] = {col + static_cast<unsigned>(column), static_cast<unsigned>(row), 1, true};
      }
    col += static_cast<unsigned>(columns);
  }
  for (const Cell& c : out)
    if (!c.set) fail(d, "a fuse belongs to no JEDEC group");
  return out;
}

// The map of the cells in fuse order, runs merged.
std::vector<SvfMapEntry> merge(const Device& d, const std::vector<Cell>& cells) {
  std::vector<SvfMapEntry> map;
  for (const Cell& c : cells) {
    if (!map.empty()) {
      SvfMapEntry& e = map.back();
      const bool room = e.mask == c.mask && e.count < 0xFFFF;
      if (room && (e.kind == 0 || e.count == 1) && c.col == e.col && c.row == e.row + e.count) {
        e.kind = 0, ++e.count;
        continue;
      }
      if (room && (e.kind == 2 || e.count == 1) && c.row == e.row && c.col == e.col + e.count) {
        e.kind = 2, ++e.count;
        continue;
      }
    }
    map.push_back({c.col, c.row, 1, c.mask, 0, 0});
  }
  if (map.size() > 0xFFFF) fail(d, "the JEDEC map needs " + std::to_string(map.size()) + " entries, more than 65535");
  return map;
}

SvfBlock full_tree(const Device& d, const std::vector<SvfField>& fields, const std::vector<SvfMapEntry>& map,
                   unsigned variant) {
  SvfBlock b;
  b.fields = fields;
  unsigned columns = 0;
  for (const SvfField& f : fields) columns = std::max(columns, f.col + f.n_cols);
  b.fields.push_back({columns, 0, 1, 2, 0x00FF, 0x010});
  b.fields.push_back({columns + 1, 0, 1, 1, 0x0001, 0x020});
  b.params = {family_param(d)};
  b.sid_words = 2;
  b.sid_values = {0x4F, static_cast<std::uint16_t>(0x10 * static_cast<unsigned>(d.generic_type) + variant)};
  b.map = map;
  return b;
}

bool jtag_type(int type) { return (type >= 62 && type <= 80) || (type >= 83 && type <= 87) || (type >= 113 && type <= 128); }

// The ID code of a JTAG part from its control file's silicon ID: the
// Lattixlogic parts read the code itself (two words); the Slate and Basalt
// parts' code carries their first silicon-ID byte and their generic part
// type as part number.
// Version 1, the silicon-ID byte, the generic type as part number and the
// maker's code 0x6E.
std::uint32_t basalt_slate_id_code(unsigned sid, int type) {
  return 1u << 28 | (sid & 0xFF) << 20 | (static_cast<std::uint32_t>(type) & 0xFF) << 12 | 0x6E << 1 | 1;
}

std::uint32_t id_code_of(const Device& d) {
  const std::vector<SvfBlock> blocks = pgm_rules_part(d) ? pgm_rules_blocks_of(d) : std::vector<SvfBlock>{svf_block(d)};
  const SvfBlock& b = blocks.front();
  if (b.sid_values.size() < 2) fail(d, "a JTAG part's control file holds no silicon ID");
  if (d.generic_type >= 83 && d.generic_type <= 87) {
    const std::uint32_t id = std::uint32_t{b.sid_values[0]} << 16 | b.sid_values[1];
    if (d.generic_type == 85 && id != kPgmFlashIdCode) fail(d, "the silicon ID differs from the part's JTAG ID code");
    return id;
  }
  return basalt_slate_id_code(b.sid_values[0], d.generic_type);
}

}  // namespace

bool pgm_rules_part(const Device& d) { return d.pcf_rules == "ridge" || d.pcf_rules == "flash"; }

std::vector<SvfBlock> pgm_rules_blocks_of(const Device& d) {
  const int type = d.generic_type;
  if (d.pcf_rules == "ridge") {
    if (type != 6 && type != 9) fail(d, "devgen lays out Ridge types 6 and 9 only");
    if (static_cast<unsigned>(d.labs) != pgm_ridge_labs(type))
      fail(d, "Ridge type " + std::to_string(type) + " has " + std::to_string(pgm_ridge_labs(type)) + " LABs");
  } else if (type != 85) {
    fail(d, "devgen lays out the flash Lattixlogic type 85 only");
  }
  return pgm_rules_blocks(type);
}

void check_pgm_rules(const Device& d, const DafLayout& l) {
  for (const SvfBlock& b : pgm_rules_blocks_of(d)) {
    if (static_cast<long>(b.fuse_count()) != l.h.n_jedec_bits) fail(d, "a tree's JEDEC map differs from the DAF's fuses");
    if (b.map.size() > 0xFFFF) fail(d, "the JEDEC map does not fit 16-bit counts");
    for (const SvfMapEntry& e : b.map) {
      const bool inside = std::any_of(b.fields.begin(), b.fields.end(), [&](const SvfField& f) {
        return (f.flags & 0x040) != 0 && e.col >= f.col && e.col < f.col + f.n_cols && (e.mask & ~f.mask) == 0;
      });
      if (!inside) fail(d, "JEDEC map entry at column " + std::to_string(e.col) + " lies outside the array fields");
    }
  }
}

std::vector<unsigned char> full_pcf_image(const Device& d) {
  const DafLayout l = daf_layout(d);
  std::vector<SvfField> fields;
  for (const PcfBlock& e : l.pcf)
    fields.push_back({static_cast<unsigned>(e.col), static_cast<unsigned>(e.row), static_cast<unsigned>(e.n_cols),
                      static_cast<unsigned>(e.n_rows), static_cast<unsigned>(e.mask), static_cast<unsigned>(e.flags)});
  const std::vector<Cell> cells = d.pcf_logical ? logical_cells(d, l, &fields) : array_cells(d, l);
  const std::vector<SvfMapEntry> map = merge(d, cells);
  Bytes out;
  out.header("PCF", 14);
  const unsigned trees = tree_count(d.generic_type);
  for (unsigned t = 0; t < trees; ++t) {
    const std::vector<std::uint8_t> block = svf_block_bytes(full_tree(d, fields, map, t), t + 1 < trees);
    out.data.insert(out.data.end(), block.begin(), block.end());
  }
  // The entries of the POF's packets keep their offsets (the assembler's
  // and the converters' elements); the block writer wrote 0.
  std::size_t at = 8;
  for (unsigned t = 0; t < trees; ++t) {
    const std::uint32_t size = static_cast<std::uint32_t>(out.data[at]) << 24 | out.data[at + 1] << 16 | out.data[at + 2] << 8 | out.data[at + 3];
    for (std::size_t k = 0; k < l.pcf.size(); ++k) out.put32(at + 48 + 16 * k + 12, l.pcf[k].offset);
    at += size;
  }
  if (out.data.size() >= 0xFFFFF) fail(d, "the control file of " + std::to_string(out.data.size()) + " bytes is too large");
  return out.data;
}

std::string jtaginfo_text(const std::vector<Device>& devices) {
  std::string out = "; The JTAG devices of the installed parts: name, supplied with the system,\n"
                    "; instruction-register length, auxiliary value, ID code (hexadecimal).\n";
  for (const Device& d : devices) {
    if (d.eprom || !jtag_type(d.generic_type) || !d.pcf_svf) continue;
    const std::uint32_t id = id_code_of(d);
    for (const Package& p : d.packages) {
      char line[128];
      std::snprintf(line, sizeof line, "%s 1 10 0 %X\n", p.part_name.c_str(), static_cast<unsigned>(id));
      out += line;
    }
  }
  for (const Device& d : devices)
    for (const Device::JtagDevice& j : d.jtag_devices) {
      char line[128];
      std::snprintf(line, sizeof line, "%s 1 10 0 %X\n", j.name.c_str(),
                    static_cast<unsigned>(basalt_slate_id_code(static_cast<unsigned>(j.sid), j.type)));
      out += line;
    }
  return out;
}

}  // namespace devgen
