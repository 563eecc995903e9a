// devgen: the checks a part's architecture must pass before its files are
// written, and the JEDEC-to-POF converter's fuse-count tables.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "devgen_basalt.h"
#include "devgen_daf.h"
#include "devgen_svf.h"
#include "devgen_write.h"

namespace devgen {
namespace {

[[noreturn]] void refuse(const Device& d, const std::string& what) {
  throw std::runtime_error(d.source + ": " + what);
}

// Counts how often each of `n` positions is named; refuses positions outside
// [0, n) and any count other than one.
class Coverage {
 public:
  Coverage(const Device& d, long n, std::string what) : d_(d), seen_(static_cast<std::size_t>(n), 0), what_(std::move(what)) {}
  void mark(long k) {
    if (k < 0 || k >= static_cast<long>(seen_.size())) refuse(d_, what_ + " " + std::to_string(k) + " lies outside the array");
    if (++seen_[static_cast<std::size_t>(k)] > 1) refuse(d_, what_ + " " + std::to_string(k) + " is named twice");
  }
  void require_all() const {
    auto it = std::find(seen_.begin(), seen_.end(), 0);
    if (it != seen_.end()) refuse(d_, what_ + " " + std::to_string(it - seen_.begin()) + " is missed");
  }

 private:
  const Device& d_;
  std::vector<unsigned char> seen_;
  std::string what_;
};

// ---- Configuration bits claimed twice ---------------------------------------
//
// Every configuration bit belongs to one thing: a LAB's product-term array,
// the interconnect, one routing multiplexer's select or one architecture
// record.  Two claims on one bit are refused, naming both.  The routing
// selects must be among the claims: counted against the records alone they
// once lay over LAB A's product terms unseen.
class BitOwners {
 public:
  BitOwners(const Device& d, long bits) : d_(d), owner_(static_cast<std::size_t>(bits), -1) {}
  void claim(long first, long count, const std::string& who) {
    const int id = static_cast<int>(names_.size());
    names_.push_back(who);
    for (long b = first; b < first + count; ++b) {
      if (b < 0 || b >= static_cast<long>(owner_.size()))
        refuse(d_, "part " + d_.generic + ": " + who + " claims bit " + std::to_string(b) + ", beyond the last bit " +
                       std::to_string(owner_.size() - 1));
      int& o = owner_[static_cast<std::size_t>(b)];
      if (o >= 0)
        refuse(d_, "part " + d_.generic + ": bit " + std::to_string(b) + " is claimed by " +
                       names_[static_cast<std::size_t>(o)] + " and by " + who);
      o = id;
    }
  }

 private:
  const Device& d_;
  std::vector<int> owner_;
  std::vector<std::string> names_;
};

void claim_arrays(const DafLayout& l, BitOwners& owners) {
  const DafHdr& h = l.h;
  if (l.lut || h.n_jedec_groups == 0 || h.lab_offset <= 0) return;
  for (int lab = 0; lab < h.n_labs; ++lab)
    owners.claim(static_cast<long>(lab) * h.lab_offset, h.lab_offset,
                 std::string("the product-term array of LAB ") + static_cast<char>('A' + lab));
  const long arrays = static_cast<long>(h.n_labs) * h.lab_offset;
  if (l.routing_base > arrays) owners.claim(arrays, l.routing_base - arrays, "the interconnect");
}

void check_bit_claims(const Device& d, const DafLayout& l) {
  BitOwners owners(d, static_cast<long>(l.h.total_bits) + 1);
  if (!d.pcf_svf) claim_arrays(l, owners);
  if (!d.maf.empty())
    for (const RoutingSelect& s : maf_selects(d)) owners.claim(s.first, s.bits, s.element);
  const std::pair<const char*, const std::vector<ArchRecord>*> lists[] = {{"arch1", &l.arch1}, {"arch2", &l.arch2}};
  for (const auto& [name, list] : lists)
    for (std::size_t i = 1; i < list->size(); ++i) {
      const ArchRecord& a = (*list)[i];
      const std::string who = std::string("architecture record ") + name + "[" + std::to_string(i) + "] (type " +
                              std::to_string(a.type) + ")";
      for (const auto& row : a.addr)
        for (int v : row)
          if (v >= 0) owners.claim(v, 1, who);
    }
}

void check_pcf(const Device& d, const DafLayout& l) {
  const DafHdr& h = l.h;
  bool logical = std::any_of(l.pcf.begin(), l.pcf.end(), [](const PcfBlock& e) { return (e.flags & 0x180) != 0; });
  if (logical) {
    // The assembler finds a fuse's bit as the DAF says: the same number, or
    // through the JEDEC groups; a fuse with no bit is refused here.
    Coverage fuses(d, h.bit_matches_jed ? static_cast<long>(h.total_bits) + 1 : h.n_jedec_bits, "fuse of the control file");
    for (const PcfBlock& e : l.pcf) {
      long first = static_cast<long>(e.row) << 16 | e.col, n = static_cast<long>(e.n_rows) << 16 | e.n_cols;
      for (long k = 0; k < n; ++k) fuses.mark(first + k);
    }
    fuses.require_all();
    return;
  }
  Coverage words(d, l.elements, "data word of the control file");
  for (const PcfBlock& e : l.pcf) {
    long w = e.offset < static_cast<std::uint32_t>(h.first_pia_addr) ? h.pt_wls : h.pia_wls;
    for (long c = 0; c < e.n_cols; ++c)
      for (long r = 0; r < e.n_rows; ++r) words.mark(static_cast<long>(e.offset) + c * w + r);
  }
  words.require_all();
}

// A look-up-table part of a type with frames: its bit array is whole frames
// and its control file's size record counts exactly those bits.
void check_frames(const Device& d, const DafLayout& l) {
  const int frame = frame_bits_of_type(d.generic_type);
  if (!l.lut || frame == 0) return;
  const long bits = static_cast<long>(l.h.total_bits) + 1;
  if (bits % frame != 0)
    refuse(d, std::to_string(bits) + " configuration bits are not whole frames of " + std::to_string(frame) + " bits");
  const PcfBlock& size = l.pcf.front();
  if ((static_cast<long>(size.n_rows) << 16 | size.n_cols) != bits)
    refuse(d, "the control file's bit count differs from the part's " + std::to_string(bits) + " bits");
}

// A look-up-table cell takes every input as written: the write-back, the
// fitter's constant clears, the assembler's enable and polarity bits and the
// timing netlist all read a clear, clock, enable or memory input so.  Its
// LAB has no more clock and clear lines than its polarity records program,
// and loads asynchronously through one of its clear lines.
void check_lut_cells(const Device& d, const DafLayout& l) {
  if (!l.lut) return;
  for (const auto& [ports, name] : {std::pair{&d.lc_ports, "lcport"}, std::pair{&d.ec_ports, "ecport"}})
    for (const auto& [slot, words] : *ports)
      if (words.size() > 3 && words[3] != 0)
        refuse(d, std::string(name) + " " + std::to_string(slot) +
                      " forces an inversion, which a look-up-table cell does not make");
  if (auto it = d.aux.find("lab_aloads"); it != d.aux.end() && it->second > 1)
    refuse(d, "lab_aloads is " + std::to_string(it->second) + ": a LAB loads asynchronously through one clear line");
  // What feeds a look-up table and a LAB line is programmed beside what
  // uses it: masks need their input selections, the register's clock and
  // clear lines the selections of their sources.
  auto has = [&l](int type) {
    return std::any_of(l.arch1.begin() + 1, l.arch1.end(), [type](const ArchRecord& a) { return a.type == type; });
  };
  const struct {
    int user;
    std::vector<int> sources;
    const char* what;
  } needs[] = {{38, {88}, "look-up-table masks (38) without the selection of their inputs (88)"},
               {39, {89, 58}, "LAB clock lines (39) without the selection of their sources (89, 58)"},
               {40, {90, 59}, "LAB clear lines (40) without the selection of their sources (90, 59)"},
               {42, {90, 59}, "LAB load lines (42) without the selection of their sources (90, 59)"}};
  for (const auto& n : needs)
    if (has(n.user) && std::none_of(n.sources.begin(), n.sources.end(), has)) refuse(d, n.what);
  for (const ArchRecord& a : l.arch1) {
    const int lines = a.type == 46 ? l.h.lab_clocks : a.type == 47 ? l.h.lab_clears : 0;
    if (lines > a.columns)
      refuse(d, std::to_string(lines) + " LAB " + (a.type == 46 ? "clock" : "clear and load") + " lines exceed the " +
                    std::to_string(a.columns) + " of architecture type " + std::to_string(a.type));
  }
}

void check_jedec(const Device& d, const DafLayout& l) {
  const DafHdr& h = l.h;
  if (h.n_jedec_groups == 0) return;
  Coverage fuses(d, h.n_jedec_bits, "fuse of the JEDEC groups");
  Coverage bits(d, static_cast<long>(h.total_bits) + 1, "bit of the JEDEC groups");
  for (std::size_t i = 1; i < l.jed.size(); ++i) {
    const JedGroup& g = l.jed[i];
    for (long s = 0; s < g.strands; ++s)
      for (long k = 0; k < g.num_bits; ++k) {
        fuses.mark(g.jed_base + s * g.jed_strand + k * g.jed_step);
        bits.mark(g.bit_base + s * g.bit_strand + k * g.bit_step);
      }
  }
  fuses.require_all();
  // The SVF parts' last data word may hold bits beyond the last fuse.
  if (!d.pcf_svf) bits.require_all();
}

void check_ddf(const Device& d, const DafLayout& l) {
  if (l.h.n_mcs != d.total_mc) refuse(d, "the DAF's macrocell count differs from the device description's");
  for (std::size_t v = 1; v < d.vp.size(); ++v) {
    const VPin& p = d.vp[v];
    if ((p.mask & 0x90) != 0x90) continue;
    if (static_cast<int>(v) > l.h.n_pins) refuse(d, "I/O pin " + std::to_string(v) + " lies beyond the DAF's pins");
    int m = l.pin_mc[v];
    if (m < 1 || m > l.h.n_mcs || l.output_mc[m] != p.mc)
      refuse(d, "the DAF's macrocell of pin " + std::to_string(v) + " differs from the device description's");
  }
}

int hdr_or_zero(const Device& d, const char* key) {
  auto it = d.hdr.find(key);
  return it == d.hdr.end() ? 0 : it->second;
}

// The fitter's product-term allocation groups (`grp` rows: chain length,
// pin-kind mask, count, least and most output pins).  A cell needing k
// macrocells' terms looks up the row of length k and its own pin kind (0 or
// 1), for every k up to the longest chain PTAllocNum allows; a row longer
// than that chain, or with a pin-kind bit beyond its last link, can never be
// used and means the description is wrong.
void check_allocation_groups(const Device& d) {
  const int reach = hdr_or_zero(d, "PTAllocNum"), per = hdr_or_zero(d, "PTPerMC");
  if (reach <= 0) return;
  const std::string part = "part " + d.generic + ": ";
  if (per <= 0) refuse(d, part + "product-term allocation needs PTPerMC");
  if (d.grp.size() % 5 != 0) refuse(d, part + "a grp row is five values");
  const int longest = (reach + per - 1) / per;
  std::set<std::pair<int, int>> rows;
  for (std::size_t i = 0; i < d.grp.size(); i += 5) {
    const int k = d.grp[i], mask = d.grp[i + 1], count = d.grp[i + 2], least = d.grp[i + 3], most = d.grp[i + 4];
    const std::string row = part + "grp row " + std::to_string(i / 5 + 1) + " ";
    if (k < 1 || k > longest)
      refuse(d, row + "is a chain of " + std::to_string(k) + " macrocells; PTAllocNum " + std::to_string(reach) +
                    " allows 1 to " + std::to_string(longest));
    if (mask < 0 || mask >= (1 << k))
      refuse(d, row + "has pin-kind mask " + std::to_string(mask) + " beyond its " + std::to_string(k) + " links");
    if (count < 0) refuse(d, row + "has a negative count");
    if (least < 0 || least > most || most > k)
      refuse(d, row + "has output pins " + std::to_string(least) + " to " + std::to_string(most) + ": a chain of " +
                    std::to_string(k) + " has 0 to " + std::to_string(k) + ", least first");
    rows.insert({k, mask});
  }
  for (int k = 2; k <= longest; ++k)
    for (int kind : {0, 1})
      if (!rows.count({k, kind}))
        refuse(d, part + "no grp row for a chain of " + std::to_string(k) + " macrocells with pin-kind mask " +
                      std::to_string(kind) + " (a cell of up to " + std::to_string(k * per) + " terms needs one)");
}

// The shareable expanders of a row/column product-term part: the fitter
// counts MaxExp / cells of them per macrocell, both in a LAB and over the
// chip (TotalExpNum / macrocells), so the three figures must agree, and
// placing expanders on macrocells needs expanders to place.
void check_expander_data(const Device& d) {
  if (!d.row_col() || hdr_or_zero(d, "LUTInputs") > 0) return;
  const int total = hdr_or_zero(d, "TotalExpNum"), per_lab = hdr_or_zero(d, "MaxExp");
  const std::string part = "part " + d.generic + ": ";
  if (total < 0 || per_lab < 0) refuse(d, part + "expander counts are negative");
  if (d.cells <= 0 || per_lab % d.cells != 0)
    refuse(d, part + "MaxExp " + std::to_string(per_lab) + " is not a whole number per macrocell of a LAB of " +
                  std::to_string(d.cells));
  if (total != d.total_mc * (per_lab / d.cells))
    refuse(d, part + "TotalExpNum " + std::to_string(total) + " differs from " + std::to_string(d.total_mc) +
                  " macrocells at " + std::to_string(per_lab / d.cells) + " each (MaxExp / cells)");
  if (hdr_or_zero(d, "ExpPlacement") > 0 && per_lab == 0)
    refuse(d, part + "ExpPlacement places expanders but the part has none (MaxExp 0)");
}

// The word widths a part's memory blocks offer (ram config_flags): a block
// of 2^max_width words at its widest has max_bits >> max_width embedded
// cells, one a data bit, and no word can be wider than that.
void check_memory_widths(const Device& d) {
  if (d.eabs <= 0) return;
  auto value = [&](const char* key) { return d.ram.count(key) ? d.ram.at(key) : 0; };
  const long bits = value("max_bits"), width = value("max_width");
  const long cells = width >= 0 && width < 31 ? bits >> width : 0;
  const std::pair<std::uint32_t, int> widths[] = {{0x100000u, 10}, {0x80000u, 8}, {0x40000u, 4}, {0x20000u, 2}, {0x10000u, 1}};
  const auto flags = static_cast<std::uint32_t>(value("config_flags"));
  for (const auto& [bit, w] : widths)
    if ((flags & bit) && w > cells)
      refuse(d, "part " + d.generic + ", ram config_flags: offer words of " + std::to_string(w) +
                    " bits, but a block has " + std::to_string(cells) + " embedded cells (max_bits " +
                    std::to_string(bits) + " >> max_width " + std::to_string(width) + ")");
}

}  // namespace

void check_layout(const Device& d, const DafLayout& l, long maf_bits) {
  if (l.routing_base + maf_bits > static_cast<long>(l.h.total_bits) + 1) refuse(d, "routing bits lie beyond the DAF's total_bits");
  check_bit_claims(d, l);
  if (d.pcf_svf) check_svf(d, l);
  else check_pcf(d, l);
  check_frames(d, l);
  check_lut_cells(d, l);
  check_jedec(d, l);
  check_ddf(d, l);
  check_macrocell_part(d);
  check_row_column_macrocells(d);
  check_expander_data(d);
  check_basalt_groups_and_expanders(d);
  check_allocation_groups(d);
  check_memory_widths(d);
}

std::string fuse_tables_source(const std::vector<Device>& devices) {
  std::vector<const Device*> order;
  for (const Device& d : devices)
    if (!d.eprom) order.push_back(&d);
  std::stable_sort(order.begin(), order.end(), [](const Device* a, const Device* b) { return a->family_code < b->family_code; });
  std::map<int, int> parts_of_count;  // JEDEC parts with each fuse count
  for (const Device* d : order) {
    DafLayout l = daf_layout(*d);
    if (!d->packages.empty() && l.h.n_jedec_bits > 0 && l.h.jedec_defined) ++parts_of_count[l.h.n_jedec_bits];
  }
  std::ostringstream types, names;
  int n_types = 0, n_names = 0;
  for (const Device* d : order) {
    if (d->packages.empty()) continue;
    DafLayout l = daf_layout(*d);
    if (l.h.n_jedec_bits <= 0 || !l.h.jedec_defined) continue;
    // A count names a type only when one part has it and that part is the
    // first of its type: the converter takes the type's first part.
    const Device* first = *std::find_if(order.begin(), order.end(), [&](const Device* o) {
      return o->generic_type == d->generic_type && !o->packages.empty();
    });
    if (first == d && parts_of_count[l.h.n_jedec_bits] == 1 && n_types < 35) {
      types << "    {" << l.h.n_jedec_bits << ", " << d->generic_type << "},\n";
      ++n_types;
    } else if (n_names < 9) {
      names << "    {" << l.h.n_jedec_bits << ", \"" << d->packages.front().part_name << "\"},\n";
      ++n_names;
    }
  }
  std::ostringstream o;
  o << "// Generated by devgen from data/devices/*.dev; do not edit.\n"
    << "#include \"j2p/j2p_internal.h\"\n\n"
    << "const j2p_fuse_type j2p_fuse_types[] = {\n" << types.str() << "    {0, 0}};\n"
    << "const int j2p_fuse_type_count = " << n_types << ";\n\n"
    << "const j2p_fuse_name j2p_fuse_names[] = {\n" << names.str() << "    {0, \"\"}};\n"
    << "const int j2p_fuse_name_count = " << n_names << ";\n";
  return o.str();
}

}  // namespace devgen
