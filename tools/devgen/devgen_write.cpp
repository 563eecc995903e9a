// devgen: the device description (DDF), device architecture (DAF) and
// part-information writers.  All binary values are big-endian.
#include "devgen_write.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>

#include "devgen_bytes.h"

namespace devgen {
namespace {

// The order of the names is the order of the fields in the file, since write_hdr emits one 16-bit
// value for each in turn. Inserting or moving a name shifts the fields after it.
const char* const kHdrNames[] = {"LABNum", "VPNum", "TotalMC", "IONum", "TotalDINum", "TotalExpNum",
                                 "GlobalNum", "PinNum", "MaxMC", "MaxExp", "LABGlobalNum", "MaxLABIn",
                                 "LABPins", "BigLABPins", "BigLABNum", "PTPerMC", "ExpPerInput",
                                 "PTAllocNum", "PTAllocRows", "PatternTableLen", "ExpPlacement", "LUTInputs"};
const char* const kAuxNames[] = {"rows", "columns", "periph_clk", "periph_clr", "periph_oe_clk", "periph_oe",
                                 "periph_oe_clr", "periph_clr_ce", "periph_clk_ce", "periph_oe_ce",
                                 "periph_array_clk", "periph_global_clk", "lut_model", "pt_arch_flags",
                                 "lab_clocks", "lab_clears", "lab_aloads"};
// ram_hdr: name and byte offset of each 16-bit value (max_bits and config_flags are 32-bit).
const std::pair<const char*, int> kRam16[] = {{"ram_columns", 0}, {"num_eabs", 2}, {"ram_rows", 4},
                                              {"max_width", 10}, {"min_width", 12}, {"eab_clocks", 20}, {"eab_pia_lines", 22},
                                              {"eab_side", 24}, {"eab_clears", 28}};

// Stops on a key outside the list. Without this a misspelled name would vanish, because value_or
// writes the default for the name that was meant.
template <class Names>
void check_names(const Device& d, const std::map<std::string, int>& m, const Names& names, const char* what) {
  for (const auto& [k, v] : m) {
    bool known = false;
    for (const auto& n : names) known |= k == n;
    if (!known) throw std::runtime_error(d.source + ": unknown " + what + " value " + k);
  }
}

int value_or(const std::map<std::string, int>& m, const std::string& k, int dflt) {
  auto it = m.find(k);
  return it == m.end() ? dflt : it->second;
}

// Works on a copy of the description's values. The assignments below replace whatever the
// description gave for those names, and a name set by neither is written as 0.
void write_hdr(Bytes& b, const Device& d) {
  check_names(d, d.hdr, kHdrNames, "hdr");
  std::map<std::string, int> h = d.hdr;
  h["LABNum"] = d.lab_num();
  // The highest index of d.vp, not its size: 85 entries give 84.
  h["VPNum"] = static_cast<int>(d.vp.size()) - 1;
  h["TotalMC"] = d.total_mc;
  h["IONum"] = static_cast<int>(d.io_vps.size());
  h["TotalDINum"] = static_cast<int>(d.ded_vps.size());
  h["PinNum"] = 0;
  h["MaxMC"] = d.cells;
  // Five values make one row, so 40 values in grp give 8.
  h["PTAllocRows"] = static_cast<int>(d.grp.size() / 5);
  h["PatternTableLen"] = static_cast<int>(d.pattern.size());
  b.u32(d.flags);
  for (const char* n : kHdrNames) b.i16(value_or(h, n, 0));
}

void write_aux(Bytes& b, const Device& d) {
  check_names(d, d.aux, kAuxNames, "aux");
  std::map<std::string, int> a = d.aux;
  // Parts that are not laid out in rows and columns get 0 here, even if the description names
  // other values.
  a["rows"] = d.row_col() ? d.rows : 0;
  a["columns"] = d.row_col() ? d.cols : 0;
  for (const char* n : kAuxNames) b.i16(value_or(a, n, 0));
  b.i16(d.frames > 0 ? 1 : 0);  // configured from SRAM: the look-up-table parts
  b.zeros(4);
}

// Values go to fixed offsets in a 40-byte record, not one after another, so places that no name
// covers, such as bytes 6 to 9, stay zero.
void write_ram(Bytes& b, const Device& d) {
  std::map<std::string, int> r = d.ram;
  for (const auto& [k, v] : r) {
    bool known = k == "max_bits" || k == "config_flags";
    for (const auto& [n, o] : kRam16) known |= k == n;
    if (!known) throw std::runtime_error(d.source + ": unknown ram value " + k);
  }
  r["num_eabs"] = d.eabs;
  // Without EABs the description's own ram_columns and ram_rows stand, or 0 if it gives none.
  if (d.eabs) {
    r["ram_columns"] = 1;
    r["ram_rows"] = d.rows;
  }
  // Filled separately because the offsets count from the start of the record, not of the file.
  Bytes ram;
  ram.zeros(40);
  for (const auto& [n, o] : kRam16) ram.put16(o, value_or(r, n, 0));
  ram.put32(16, static_cast<std::uint32_t>(value_or(r, "max_bits", 0)));
  ram.put32(32, static_cast<std::uint32_t>(value_or(r, "config_flags", 0)));
  b.append(ram);
}

// Empty content still writes its zero length, which keeps the later blocks in their expected
// sequence.
void block(Bytes& b, const Bytes& content) {
  b.u32(static_cast<std::uint32_t>(content.size()));
  b.append(content);
}

// One record of three 16-bit values for each LAB, LAB 0 included: pin count, physical LAB and
// starting pattern state.
Bytes lab_block(const Device& d) {
  if (d.pattern_start.size() > static_cast<std::size_t>(d.lab_num()) + 1)
    throw std::runtime_error(d.source + ": patstart has more values than LABs 0 to " + std::to_string(d.lab_num()));
  // A start must index the pattern table. The lower limit of 1 on the size lets a start of 0 pass
  // when the table is empty.
  for (std::int16_t s : d.pattern_start)
    if (s < 0 || static_cast<std::size_t>(s) >= std::max<std::size_t>(d.pattern.size(), 1))
      throw std::runtime_error(d.source + ": patstart " + std::to_string(s) + " is not a state of the pattern table");
  Bytes t;
  for (int L = 0; L <= d.lab_num(); ++L) {
    int pins = 0;
    for (int v : d.io_vps) pins += d.vp[v].lab == L;
    for (int v : d.ded_vps) pins += d.vp[v].lab == L;  // LAB 1: the dedicated inputs are its pins
    t.i16(pins);
    // Slate-type parts: the router's physical LAB of each fitter LAB (2 on).
    t.i16(d.slate_type() && L >= 2 ? L - 2 : 0);
    // patstart may be shorter than the list of LABs; those past its end start at state 0.
    t.i16(static_cast<std::size_t>(L) < d.pattern_start.size() ? d.pattern_start[static_cast<std::size_t>(L)] : 0);
  }
  return t;
}

// Writes slots 0 to 10. A slot in the map replaces all six default values, not single ones. If the
// ports are not present the content is empty, and ddf_image still writes its length.
Bytes port_block(const std::map<int, std::vector<int>>& over, bool present) {
  Bytes t;
  if (!present) return t;
  for (int slot = 0; slot <= 10; ++slot) {
    auto it = over.find(slot);
    std::vector<int> w = it != over.end() ? it->second : std::vector<int>{0, 0, 0, 0, 1, 0};
    for (int x : w) t.i16(x);
  }
  return t;
}

Bytes i16_block(const std::vector<std::int16_t>& v) {
  Bytes t;
  for (auto x : v) t.i16(x);
  return t;
}

// A longer name is cut, not refused: "ABCDEF" becomes "ABCDE", which leaves the last place of the
// six-byte field free of text.
void name6(Bytes& t, const std::string& s) {
  std::string n = s.substr(0, 5);
  t.text(n, 6);
}

// Entry 0 is written too, so a record's position equals the index that io_vps and ded_vps use into
// d.vp. The order of the calls is the record layout.
Bytes vp_block(const Device& d) {
  Bytes t;
  for (const VPin& v : d.vp) {
    t.i16(v.pkg1);
    t.i16(v.pkg2);
    t.i16(v.pkg4);
    name6(t, v.pkg3);
    t.i16(v.pkg5);
    name6(t, v.pkg6);
    t.i16(v.mc);
    t.i16(v.lab);
    t.i16(v.clock_lab);
    t.i16(v.io_index);
    t.u32(v.mask);
    t.i16(v.lender);
    t.i16(v.row);
    t.i16(v.col);
    t.i16(v.periph);
    t.u32(v.aux_mask);
    t.i16(v.borrower);
    t.i16(v.cell_row);
    t.i16(v.cell_col);
    t.i16(v.cell_index);
    t.i16(v.section);
    t.zeros(6);   // pin name: filled by the reader
    t.u32(0);     // function text: linked by the reader
    t.i16(v.pin_offset);
    t.i16(v.tester_channel);
  }
  return t;
}

Bytes pin_rec_block(const Device& d) {
  Bytes t;
  for (const auto& [v, text] : d.pin_funcs) {
    t.i16(v);
    t.zeros(12);
    t.text(text.substr(0, 13), 14);
  }
  return t;
}

// pkg_map runs parallel to packages, so both must have an element at pi. The pin map follows the
// sizes directly, with no length before it.
void write_package(Bytes& b, const Device& d, std::size_t pi) {
  const Package& p = d.packages[pi];
  b.i16(p.type);
  b.i16(p.pins);
  b.i16(p.height);
  b.i16(p.width);
  b.zeros(4);
  for (int v : d.pkg_map[pi]) b.i16(v);
}

}  // namespace

// The three header parts come first without lengths, then eight blocks that each carry one, then
// the packages, again without. A block with nothing to say must still be written.
std::vector<unsigned char> ddf_image(const Device& d) {
  Bytes b;
  b.header("DDF", 17);
  write_hdr(b, d);
  write_aux(b, d);
  write_ram(b, d);
  block(b, lab_block(d));
  block(b, port_block(d.lc_ports, true));
  block(b, port_block(d.ec_ports, d.eabs > 0));
  block(b, i16_block(d.pterm));
  block(b, vp_block(d));
  block(b, pin_rec_block(d));
  block(b, i16_block(d.grp));
  block(b, i16_block(d.pattern));
  for (std::size_t i = 0; i < d.packages.size(); ++i) write_package(b, d, i);
  return b.data;
}

// The rows are collected first because the first line of the text is their count. Families come in
// order of code, parts in the order of the devices.
std::string partinfo_text(const std::vector<Device>& devices) {
  std::map<int, std::string> families;
  for (const Device& d : devices) {
    auto it = families.find(d.family_code);
    // Devices may share a family code only if they agree on its name.
    if (it != families.end() && it->second != d.family)
      throw std::runtime_error(d.source + ": family code " + std::to_string(d.family_code) + " already names " +
                               it->second);
    families[d.family_code] = d.family;
  }
  // A family whose parts are all hidden (the configuration EPROMs) is hidden too.
  std::map<int, bool> all_hidden;
  // Each family starts as true and is ANDed with every package's flag, so hidden flags 1, 1, 0
  // give false: one visible part shows the family.
  for (const Device& d : devices)
    for (const Package& p : d.packages) all_hidden.try_emplace(d.family_code, true).first->second &= p.hidden;
  std::ostringstream rows;
  int count = 0;
  for (const auto& [code, name] : families) {
    // For a family without packages the lookup inserts false, so its row says 0.
    rows << name << " - - 0 0 - 0 0 0 0 1 " << (all_hidden[code] ? 1 : 0) << ' ' << code << "\n";
    ++count;
  }
  for (const Device& d : devices)
    for (const Package& p : d.packages) {
      // The dash holds the column's place when there is no name, as the fields are separated by
      // blanks only.
      rows << p.part_name << ' ' << d.generic << ' ' << (d.maf.empty() ? "-" : d.maf) << ' ' << d.generic_type
           << ' ' << p.type << ' ' << p.dmf_name << " 0 0 1 " << (p.in_default_list ? 1 : 0) << " 0 "
           << (p.hidden ? 1 : 0) << ' ' << d.family_code << "\n";
      ++count;
    }
  return std::to_string(count) + "\n" + rows.str();
}

}  // namespace devgen
