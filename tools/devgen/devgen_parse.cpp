// devgen: reading a device description and building its virtual pins.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "devgen_model.h"
#include "simnet/est/sn_dmf_keys.h"

namespace devgen {
namespace {

// One description line split into words, with the place it came from for error messages. file
// borrows the Device's source string, so the Device must outlive the Line. tok must hold at least
// the keyword, since the helpers quote tok[0] when they fail; parse_description skips lines
// without words.
struct Line {
  const std::string* file;
  int number;
  std::vector<std::string> tok;
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(*file + ":" + std::to_string(number) + ": " + what);
  }
  // Base 0 lets a description write 0x1F for 31, but it also makes a leading zero octal, so 010
  // reads as 8. The end test wants the whole word consumed, which rejects 12k. Negative numbers
  // pass here, so a keyword with a range has to check it itself.
  long num(std::size_t i) const {
    if (i >= tok.size()) fail("'" + tok[0] + "' needs more values");
    char* end = nullptr;
    long v = std::strtol(tok[i].c_str(), &end, 0);
    if (end == tok[i].c_str() || *end) fail("'" + tok[i] + "' is not a number");
    return v;
  }
  // A line with nothing from this index on yields an empty list, not an error; a bad word among
  // the values still fails.
  std::vector<int> nums(std::size_t from) const {
    std::vector<int> v;
    for (std::size_t i = from; i < tok.size(); ++i) v.push_back(static_cast<int>(num(i)));
    return v;
  }
  const std::string& text(std::size_t i) const {
    if (i >= tok.size()) fail("'" + tok[0] + "' needs more values");
    return tok[i];
  }
};

// The type is the letter's place in the list plus one: D is 1, J 2, G 3, Q 4, T 5 and B 6.
// name_pins switches on these numbers to pick the pkg1 to pkg6 field, so the order of the letters
// must not change.
int package_type_of(const Line& l, const std::string& letter) {
  static const std::string letters = "DJGQTB";
  std::size_t p = letter.size() == 1 ? letters.find(letter[0]) : std::string::npos;
  if (p == std::string::npos) l.fail("package letter must be one of D J G Q T B");
  return static_cast<int>(p) + 1;
}

// `pcf array|logical [full]`, `pcf svf`, `pcf ridge`, `pcf flash`.
void parse_pcf(Device& d, const Line& l) {
  const std::string& kind = l.text(1);
  const bool full = l.tok.size() > 2 && l.tok[2] == "full";
  // A third word is accepted only when it is 'full', is the last word and follows 'logical' or
  // 'array'; 'pcf svf full' is refused.
  if ((kind != "logical" && kind != "array" && kind != "svf" && kind != "ridge" && kind != "flash") ||
      (l.tok.size() > 2 && (!full || l.tok.size() > 3 || (kind != "logical" && kind != "array"))))
    l.fail("pcf is 'logical', 'array' (either with 'full'), 'svf', 'ridge' or 'flash'");
  // Every pcf field is rewritten here, so a second pcf line replaces the first entirely. 'ridge'
  // and 'flash' also set pcf_svf, which pcf_image tests first; pcf_rules keeps the word that
  // pgm_rules_part later looks at.
  d.pcf_logical = kind == "logical";
  d.pcf_full = full;
  d.pcf_svf = kind == "svf" || kind == "ridge" || kind == "flash";
  d.pcf_rules = d.pcf_svf ? kind : "";
}

void parse_package(Device& d, const Line& l) {
  Package p;
  p.part_name = l.text(1);
  if (p.part_name.size() > 32) l.fail("part name longer than 32 characters");
  p.dmf_name = p.part_name.substr(0, 11);
  p.letter = l.text(2)[0];
  p.type = package_type_of(l, l.text(2));
  p.pins = static_cast<int>(l.num(3));
  // Index of the first option word: 4 after letter and pin count, or 6 once a quad package's two
  // side lengths have been read.
  std::size_t i = 4;
  if (p.type == 2 || p.type == 4 || p.type == 5) {
    p.height = static_cast<int>(l.num(4));
    p.width = static_cast<int>(l.num(5));
    i = 6;
    // Height and width count pins along one side, so sides of 21 and 21 must go with 84 pins.
    if (2 * (p.height + p.width) != p.pins) l.fail("quad package sides do not add up to its pins");
  } else if (p.type == 1) {
    p.height = p.pins / 2;
  }
  for (; i < l.tok.size(); ++i) {
    if (l.tok[i] == "nodefault") p.in_default_list = false;
    else if (l.tok[i] == "hidden") p.hidden = true;
    else l.fail("unknown package option '" + l.tok[i] + "'");
  }
  // A virtual pin has one name field per package type, so a second package of the same type would
  // overwrite the first one's pin names in name_pins.
  for (const Package& q : d.packages)
    if (q.type == p.type) l.fail("a device has at most one package of each type");
  d.packages.push_back(p);
}

// Adds pins to the package read last, so these lines have to follow their package line. Repeated
// lines with the same keyword accumulate.
void parse_package_line(Device& d, const Line& l) {
  if (d.packages.empty()) l.fail("'" + l.tok[0] + "' outside a package");
  Package& p = d.packages.back();
  std::vector<int> v = l.nums(1);
  // Pins are numbered from 1. bond and bond_package index their map with pin - 1 and do not check
  // again, so the range has to be enforced here.
  for (int pin : v)
    if (pin < 1 || pin > p.pins) l.fail("package pin " + std::to_string(pin) + " out of range");
  const std::string& k = l.tok[0];
  // The last alternative needs no test of its own, because parse_line sends just these five
  // keywords here.
  std::vector<int>& dst = k == "vcc" ? p.vcc : k == "gnd" ? p.gnd : k == "ded" ? p.ded : k == "prog" ? p.prog : p.unbonded;
  dst.insert(dst.end(), v.begin(), v.end());
}

// `timing KEY VALUE ...`: pairs of a timing-model key and its value; TPIA and
// the skew keys take a comma-separated list after the value ("20,21,22").
void parse_timing(Device& d, const Line& l) {
  // The keyword makes a well-formed line odd in length: 'timing K1 5 K2 7' has five words.
  if (l.tok.size() < 3 || l.tok.size() % 2 == 0) l.fail("'timing' takes pairs of a key and a value");
  for (std::size_t i = 1; i + 1 < l.tok.size(); i += 2) {
    TimingValue t;
    // Keys are folded to upper case before the lookup, so the comparisons with TSCALE and TPIA
    // below hold however the description spells them.
    for (char c : l.tok[i]) t.key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    t.line = l.number;
    if (!sn_dmf::known_key(t.key)) l.fail("unknown timing key '" + l.tok[i] + "'");
    std::string rest = l.tok[i + 1];
    // Splits at commas: '20,21,22' gives the items 20, 21 and 22, and the loop ends at the item
    // with no comma after it. An empty item, as in '20,,22' or after a trailing comma, fails. At
    // least one value is therefore stored, which the values[0] and size() - 1 below rely on.
    for (std::size_t start = 0;;) {
      const std::size_t comma = rest.find(',', start);
      const std::string item = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      char* end = nullptr;
      // Decimal only, unlike Line::num, so a leading zero does not turn the value octal.
      const long v = std::strtol(item.c_str(), &end, 10);
      if (item.empty() || *end != '\0' || v < 0) l.fail("timing value '" + item + "' is not a number");
      t.values.push_back(v);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (t.key == "TSCALE" && (t.values[0] < 1 || t.values[0] > 100)) l.fail("TSCALE must lie in 1 to 100");
    if (t.values.size() > 1 && sn_dmf::find_key(t.key).list == sn_dmf::list_kind::none)
      l.fail("timing key " + t.key + " takes no list");
    // The first value is the key's own and the rest form the list, hence the minus one here and in
    // check_timing_lists.
    if (t.key == "TPIA" && t.values.size() - 1 > static_cast<std::size_t>(sn_dmf::kMaxFanoutList))
      l.fail("TPIA takes at most 15 fan-out values after its own");
    d.timing.push_back(t);
  }
}

// Runs after the whole description is read, because an array line may come after the timing lines
// and the limits depend on it. A row-line skew list may have one value per column and a
// column-line skew list one per row: on 3 rows by 7 columns that is 7 and 3. The limit -1 stands
// for keys not bounded by the array. The stored line number lets the error still point at the
// timing line.
void check_timing_lists(const Device& d) {
  for (const TimingValue& t : d.timing) {
    const sn_dmf::list_kind kind = sn_dmf::find_key(t.key).list;
    const int most = kind == sn_dmf::list_kind::row_line_skew ? d.cols : kind == sn_dmf::list_kind::column_line_skew ? d.rows : -1;
    if (most >= 0 && t.values.size() - 1 > static_cast<std::size_t>(most))
      throw std::runtime_error(d.source + ":" + std::to_string(t.line) + ": " + t.key + " takes at most " +
                               std::to_string(most) + " list values on this device");
  }
}

void parse_line(Device& d, const Line& l, bool in_package) {
  const std::string& k = l.tok[0];
  // Inside a package these words list package pins. Outside one, vcc and gnd give the device's pad
  // counts while ded and prog name its pads, so this test must come before the branches for those
  // keywords below.
  if (in_package && (k == "vcc" || k == "gnd" || k == "ded" || k == "prog" || k == "unbonded")) {
    parse_package_line(d, l);
  } else if (k == "family") {
    d.family = l.text(1);
    d.family_code = static_cast<int>(l.num(2));
  } else if (k == "generic") {
    d.generic = l.text(1);
    if (d.generic.size() > 8) l.fail("generic part name longer than 8 characters");
  } else if (k == "maf") {
    // A dash stands for no routing architecture and is stored as an empty name.
    d.maf = l.text(1) == "-" ? "" : l.text(1);
    if (d.maf.size() > 9) l.fail("routing architecture name longer than 9 characters");
  } else if (k == "type") {
    d.generic_type = static_cast<int>(l.num(1));
  } else if (k == "flags") {
    d.flags = static_cast<std::uint32_t>(std::strtoul(l.text(1).c_str(), nullptr, 0));
  } else if (k == "labs") {
    d.labs = static_cast<int>(l.num(1));
  } else if (k == "cells") {
    d.cells = static_cast<int>(l.num(1));
  } else if (k == "io") {
    d.io_per_lab = static_cast<int>(l.num(1));
  } else if (k == "globalcells") {
    d.global_cells = static_cast<int>(l.num(1));
  } else if (k == "dualpins") {
    d.dual_pins = true;
  } else if (k == "array") {
    d.rows = static_cast<int>(l.num(1));
    d.cols = static_cast<int>(l.num(2));
    // The LAB count follows from the grid, so 'array 3 7' gives 21 LABs without a labs line. If
    // both are present, the later line decides.
    d.labs = d.rows * d.cols;
  } else if (k == "rowslots") {
    d.row_slots = l.nums(1);
  } else if (k == "colslots") {
    d.col_slots = l.nums(1);
  } else if (k == "eabs") {
    d.eabs = static_cast<int>(l.num(1));
  } else if (k == "ded") {
    d.ded.assign(l.tok.begin() + 1, l.tok.end());
  } else if (k == "prog") {
    d.prog.assign(l.tok.begin() + 1, l.tok.end());
  } else if (k == "vcc") {
    d.vcc_pads = static_cast<int>(l.num(1));
  } else if (k == "gnd") {
    d.gnd_pads = static_cast<int>(l.num(1));
  } else if (k == "vccfunc") {
    d.vcc_funcs.push_back({static_cast<int>(l.num(1)), l.text(2)});
  } else if (k == "powerdown") {
    d.power_down = l.nums(1);
  } else if (k == "hdr" || k == "aux" || k == "ram" || k == "route") {
    auto& m = k == "hdr" ? d.hdr : k == "aux" ? d.aux : k == "ram" ? d.ram : d.route;
    // Names and values alternate from word 1. A name without a value fails in num, since index i +
    // 1 is past the end. Entries add to the map over several lines, and a repeated name takes the
    // later value.
    for (std::size_t i = 1; i < l.tok.size(); i += 2) m[l.text(i)] = static_cast<int>(l.num(i + 1));
  } else if (k == "lcport" || k == "ecport") {
    std::vector<int> v = l.nums(1);
    if (v.size() != 7) l.fail("a port line is a slot and six values");
    (k == "lcport" ? d.lc_ports : d.ec_ports)[v[0]] = std::vector<int>(v.begin() + 1, v.end());
  } else if (k == "pterm" || k == "grp" || k == "pattern") {
    auto& dst = k == "pterm" ? d.pterm : k == "grp" ? d.grp : d.pattern;
    // Values are appended, so a long table can be spread over several lines; patstart below clears
    // its list first and so has to fit on one line.
    for (int v : l.nums(1)) dst.push_back(static_cast<std::int16_t>(v));
  } else if (k == "patstart") {
    d.pattern_start.clear();
    for (int v : l.nums(1)) d.pattern_start.push_back(static_cast<std::int16_t>(v));
  } else if (k == "databits") {
    d.n_data_bits = static_cast<int>(l.num(1));
    if (d.n_data_bits != 8 && d.n_data_bits != 16) l.fail("data words are 8 or 16 bits");
  } else if (k == "arch1" || k == "arch2") {
    std::vector<int>& dst = k == "arch1" ? d.arch1 : d.arch2;
    for (int v : l.nums(1)) dst.push_back(v);
  } else if (k == "pcf") {
    parse_pcf(d, l);
  } else if (k == "frames") {
    d.frames = static_cast<int>(l.num(1));
    if (d.frames < 1) l.fail("frames must be a positive count");
  } else if (k == "capacity") {
    // The capacity line is what marks the device as a configuration EPROM, and parse_description
    // then applies the checks for a part without logic.
    d.eprom = true;
    d.capacity_hi = static_cast<int>(l.num(1));
    d.capacity_lo = static_cast<int>(l.num(2));
    if (d.capacity_hi > 0xFFFF || d.capacity_lo > 0xFFFF || d.capacity_hi + d.capacity_lo == 0)
      l.fail("capacity is two 16-bit words, not both 0");
  } else if (k == "package") {
    parse_package(d, l);
  } else if (k == "tester") {
    // `tester FIRST [prog CHANNEL...]`: the pins' channels on the standard test adapter.
    d.tester_first = static_cast<int>(l.num(1));
    if (l.tok.size() > 2 && l.tok[2] != "prog") l.fail("'tester' takes a first channel, then 'prog' and channels");
    // Channels start at word 3, after the first channel and the word 'prog'.
    if (l.tok.size() > 3) d.tester_prog = l.nums(3);
  } else if (k == "timing") {
    parse_timing(d, l);
  } else if (k == "jtagdevice") {
    Device::JtagDevice j{l.text(1), static_cast<int>(l.num(2)), static_cast<int>(l.num(3))};
    // Too few words have already failed in text or num above, so this catches surplus ones.
    if (l.tok.size() != 4) l.fail("'jtagdevice' takes a name, a generic type and a silicon-ID byte");
    if (j.name.size() > 32) l.fail("JTAG device name longer than 32 characters");
    // Narrower than jtag_type in devgen_pgm.cpp, which also takes 83 to 87: jtaginfo_text builds
    // the ID code of these extra devices with basalt_slate_id_code, a layout not used for those
    // types.
    if (!((j.type >= 62 && j.type <= 80) || (j.type >= 113 && j.type <= 128)))
      l.fail("a JTAG device's type is a Basalt (62-80) or Slate (113-128) JTAG type");
    // The ID code has eight bits for this byte, and basalt_slate_id_code would silently mask off
    // anything larger.
    if (j.sid < 0 || j.sid > 0xFF) l.fail("the silicon-ID byte lies in 0 to 0xFF");
    d.jtag_devices.push_back(std::move(j));
  } else {
    l.fail("unknown keyword '" + k + "'");
  }
}

}  // namespace

// Reads line by line into a Device, then checks that the required entries are there. Virtual pins
// are not made here; build does that from the result. Any error throws std::runtime_error.
Device parse_description(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot open");
  Device d;
  // Set before the loop because each Line points at this string for its messages.
  d.source = path;
  std::string text;
  int number = 0;
  bool in_package = false;
  while (std::getline(in, text)) {
    ++number;
    // Taken from the raw text, as splitting into words drops the leading blanks that tell a
    // package's own lines from device lines.
    bool indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
    std::size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    Line l{&d.source, number, {}};
    for (std::string w; words >> w;) l.tok.push_back(w);
    // Blank and comment-only lines are skipped before in_package is touched, so they do not end a
    // package block, even when unindented.
    if (l.tok.empty()) continue;
    // An unindented line opens a package block if it is a package line and closes it otherwise;
    // indented lines leave the state alone.
    if (!indented) in_package = l.tok[0] == "package";
    parse_line(d, l, in_package && indented);
  }
  check_timing_lists(d);
  if (d.eprom) {
    // Testing labs also catches an array line, which sets labs from its rows and columns.
    // Returning here bypasses the logic requirements below, which an EPROM could not meet.
    if (d.generic.empty() || d.family.empty() || d.packages.empty() || d.labs > 0 || d.cells > 0)
      throw std::runtime_error(path + ": a configuration EPROM has a family, a generic name, a package and no logic");
    return d;
  }
  if (d.generic.empty() || d.family.empty() || d.cells <= 0 || d.labs <= 0 || d.packages.empty())
    throw std::runtime_error(path + ": family, generic, cells, labs or array and a package are required");
  return d;
}

// Both ends of a range count, so types 34 and 43 both give 281. A type in no row, such as 94,
// gives 0. The ranges do not overlap, so their order has no effect.
int frame_bits_of_type(int type) {
  struct Row { int lo, hi, bits; };
  static constexpr Row kRows[] = {{32, 33, 177}, {34, 43, 281}, {46, 46, 281}, {44, 45, 363},
                                  {88, 93, 334}, {95, 96, 334}, {99, 108, 478}, {112, 112, 723}};
  for (const Row& r : kRows)
    if (type >= r.lo && type <= r.hi) return r.bits;
  return 0;
}

// ---- Building the virtual pins ------------------------------------------------

namespace {

// Used while building, when the description's lines are gone, so the message names the file
// without a line number.
[[noreturn]] void fail(const Device& d, const std::string& what) {
  throw std::runtime_error(d.source + ": " + what);
}

// A dedicated input's function and the LAB whose clock it drives: "GCLK@3"
// clocks logic LAB 3; without "@" the pin clocks its own LAB (1).
std::pair<std::string, int> ded_function(const Device& d, const std::string& token) {
  // 'GCLK@3' gives GCLK and 3. Logic LABs are numbered from 2, since 1 is the LAB of the dedicated
  // and peripheral pins, so 'GCLK@1' is refused, as is a number above lab_num() or one with
  // trailing characters.
  const std::size_t at = token.find('@');
  if (at == std::string::npos) return {token, 1};
  char* end = nullptr;
  const long lab = std::strtol(token.c_str() + at + 1, &end, 10);
  if (end == token.c_str() + at + 1 || *end != '\0' || lab < 2 || lab > d.lab_num())
    throw std::runtime_error(d.source + ": '" + token + "' names no logic LAB");
  return {token.substr(0, at), static_cast<int>(lab)};
}

// Each mask is the plain input's 0x5 with bits added: GCLK adds 0x8, GOE adds 0x02000000, and
// GOECLK has both, giving 0x0200000D.
std::uint32_t ded_mask(const Device& d, const std::string& f) {
  if (f == "DI") return 0x5;
  if (f == "GCLK") return 0xD;
  if (f == "GOE") return 0x02000005;
  if (f == "GOECLK") return 0x0200000D;
  if (f == "GCLR") return 0x04000005;
  if (f == "GPRE") return 0x08000005;
  if (f == "GALOAD") return 0x40000005;
  fail(d, "unknown dedicated-input function " + f);
}

// Returns the pin's index in d.vp. Other tables keep these indices and not references, because a
// later push_back may move the pins.
int add(Device& d, const VPin& v) {
  d.vp.push_back(v);
  return static_cast<int>(d.vp.size()) - 1;
}

// Side of a peripheral pin, by the same rule the readers use: 1 top,
// 2 bottom, 3 left, 4 right.
int side_of(const Device& d, int row, int col, int k) {
  // The first flag bit that matches decides. A column of 0 or more means a column pin, on top or
  // bottom; a row pin passes -1 and lies left or right. With this bit odd slots go to the bottom
  // or the right, so slot 3 of a column is on side 2.
  if (d.flags & 0x01000000) return col >= 0 ? (k % 2 ? 2 : 1) : (k % 2 ? 4 : 3);
  if (d.flags & 0x00400000) return col >= 0 ? (k < 2 ? 1 : 2) : (k % 2 ? 4 : 3);
  if (d.flags & 0x04000000) return col >= 0 ? (k < 2 ? 1 : 2) : (k < 8 ? 4 : 3);
  (void)row;
  fail(d, "a row/column device needs the Loom, Basalt or Weave flag bit");
}

// Links the cells in list order. For cells 5, 6 and 7, cell 6 has lender 5 and borrower 7, while 5
// has no lender and 7 no borrower. Zero can mark the ends because build reserves virtual pin 0.
void chain_cells(Device& d, const std::vector<int>& lab_cells) {
  for (std::size_t i = 0; i < lab_cells.size(); ++i) {
    d.vp[lab_cells[i]].lender = static_cast<std::int16_t>(i ? lab_cells[i - 1] : 0);
    d.vp[lab_cells[i]].borrower = static_cast<std::int16_t>(i + 1 < lab_cells.size() ? lab_cells[i + 1] : 0);
  }
}

// A logic cell position: a macrocell (0x10) that takes registered and
// combinatorial logic alike (0x20 register feedback, 0x40 combinatorial),
// in the layout of the fitter's cell bits.
constexpr std::uint32_t kLogicCell = 0x70;
// A position whose I/O pin and macrocell serve two cells apart (`dualpins`):
// an input on the pin beside a buried function in the macrocell.
constexpr std::uint32_t kDualPosition = 0x100000;

void build_product_term_cells(Device& d) {
  for (int L = 0; L < d.labs; ++L) {
    std::vector<int> lab_cells;
    for (int i = 0; i < d.cells; ++i) {
      VPin v;
      // Macrocells are numbered from 1 across the whole device, not per LAB.
      v.mc = static_cast<std::int16_t>(++d.total_mc);
      v.lab = v.clock_lab = static_cast<std::int16_t>(L + 2);
      v.mask = kLogicCell;
      v.cell_index = static_cast<std::int16_t>(i);
      // A Slate-type part's LABs form one row for the router; its I/O pins
      // are numbered in pin order and stand in their LAB's column.
      if (d.slate_type()) {
        v.cell_row = 0;
        v.cell_col = static_cast<std::int16_t>(L);
        if (i < d.io_per_lab) {
          v.col = static_cast<std::int16_t>(L);
          // The size is read before this pin joins io_vps further down, so the first I/O pin gets
          // 0 and the numbers run on without gaps across LABs.
          v.periph = static_cast<std::int16_t>(d.io_vps.size());
        }
      }
      // The first io_per_lab cells of a LAB also have a pin; 0x87 is the mask build_periphery_pins
      // gives a pin alone, so such a cell holds 0xF7.
      if (i < d.io_per_lab) v.mask |= 0x87;
      if (i < d.global_cells) v.mask |= 0x80000;
      if (i < d.io_per_lab && d.dual_pins) v.mask |= kDualPosition;
      int n = add(d, v);
      d.lc_vps.push_back(n);
      lab_cells.push_back(n);
      if (i < d.io_per_lab) d.io_vps.push_back(n);
    }
    chain_cells(d, lab_cells);
  }
}

// The cells of a row/column part by LAB; the product-term borrowing and
// carry-chain order runs through each LAB's cells, and on Loom on from a
// LAB's last cell to the first of the next LAB of its row, so that a carry
// or cascade chain spans the row (Basalt borrows within a LAB; Weave's
// chains are linked across a quarter row by chain_weave_quarters).
void build_array_cells(Device& d) {
  const bool row_chains = (d.flags & 0x00400000u) != 0;
  for (int r = 0; r < d.rows; ++r) {
    std::vector<int> row_cells;
    for (int c = 0; c < d.cols; ++c) {
      std::vector<int> lab_cells;
      for (int i = 0; i < d.cells; ++i) {
        VPin v;
        v.mc = static_cast<std::int16_t>(++d.total_mc);
        // LABs are numbered row by row from 2: with 10 columns, row 1 and column 2 give 2 + 10 + 2
        // = 14.
        v.lab = v.clock_lab = static_cast<std::int16_t>(2 + r * d.cols + c);
        v.mask = kLogicCell;
        v.cell_row = static_cast<std::int16_t>(r);
        v.cell_col = static_cast<std::int16_t>(c);
        v.cell_index = static_cast<std::int16_t>(i);
        v.section = static_cast<std::int16_t>(c * 8);
        int n = add(d, v);
        d.lc_vps.push_back(n);
        lab_cells.push_back(n);
        row_cells.push_back(n);
      }
      // Chaining per LAB or per row is exclusive: chain_cells writes both links of each cell it is
      // given, so a second call over the same cells would replace the first one's ends.
      if (!row_chains) chain_cells(d, lab_cells);
    }
    if (row_chains) chain_cells(d, row_cells);
  }
}

// Weave: a carry or cascade chain runs on from a LAB's last cell into the
// first cell of the next LAB across a quarter of the row (C/4 columns of one
// half, the most the placement engine and synthesis let one chain take; a
// LAB alone on a part of four columns).
void chain_weave_quarters(Device& d) {
  if ((d.flags & 0x04000000) == 0) return;
  // With 8 columns a group is 2, so columns 0-1, 2-3, 4-5 and 6-7 are joined. With 4 columns it is
  // 1, every boundary is skipped below and chains stay within a LAB. The max keeps the modulus
  // from being zero on fewer than four columns.
  const int group = std::max(1, d.cols / 4);
  // Depends on build_array_cells having filled lc_vps by row, column and then cell, so this
  // function must run after it.
  auto cell = [&](int r, int c, int i) { return d.lc_vps[static_cast<std::size_t>((r * d.cols + c) * d.cells + i)]; };
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c + 1 < d.cols; ++c) {
      if ((c + 1) % group == 0) continue;
      const int last = cell(r, c, d.cells - 1), first = cell(r, c + 1, 0);
      // Replaces the zero ends that chain_cells left on the two neighbouring cells; both
      // directions are set so that the chain reads the same from either side.
      d.vp[static_cast<std::size_t>(last)].borrower = static_cast<std::int16_t>(first);
      d.vp[static_cast<std::size_t>(first)].lender = static_cast<std::int16_t>(last);
    }
}

void build_periphery_pins(Device& d) {
  std::map<std::pair<int, int>, int> offsets;  // (line, side) -> next offset
  auto pin = [&](int row, int col, int k) {
    VPin v;
    v.lab = v.clock_lab = 1;
    v.mask = 0x87;
    v.row = static_cast<std::int16_t>(row);
    v.col = static_cast<std::int16_t>(col);
    v.periph = static_cast<std::int16_t>(k);
    int side = side_of(d, row, col, k);
    // Counts pins along one side of one row or column, starting at 0. Columns are keyed from 100
    // up to keep them apart from rows, which holds while the part has no more than 100 rows.
    v.pin_offset = static_cast<std::int16_t>(offsets[{col >= 0 ? 100 + col : row, side}]++);
    d.io_vps.push_back(add(d, v));
  };
  // Column pins come before row pins. This order fixes their places in io_vps, and bond_package
  // hands out I/O pins in that order, so swapping the loops would change every pinout.
  for (int c = 0; c < d.cols; ++c)
    for (int k : d.col_slots) pin(-1, c, k);
  for (int r = 0; r < d.rows; ++r)
    for (int k : d.row_slots) pin(r, -1, k);
}

// The width acts as a power of two: max_bits 2048 with max_width 3 gives 2048 >> 3 = 256 cells.
// Without a max_bits entry the result is 0 and no embedded cells are made.
int cells_per_eab(const Device& d) {
  int bits = d.ram.count("max_bits") ? d.ram.at("max_bits") : 0;
  int width = d.ram.count("max_width") ? d.ram.at("max_width") : 0;
  return bits >> width;
}

void build_embedded_cells(Device& d) {
  for (int e = 0; e < d.eabs; ++e)
    for (int i = 0; i < cells_per_eab(d); ++i) {
      VPin v;
      v.mask = 0x8000;
      // Here the row is the index of the embedded block, not a row of the logic array.
      v.cell_row = static_cast<std::int16_t>(e);
      v.cell_index = static_cast<std::int16_t>(i);
      d.ec_vps.push_back(add(d, v));
    }
}

void build_pads(Device& d) {
  int fast_clocks = 0;
  for (const std::string& token : d.ded) {
    const auto [f, clock_lab] = ded_function(d, token);
    VPin v;
    v.lab = 1;
    v.clock_lab = static_cast<std::int16_t>(clock_lab);
    v.mask = ded_mask(d, f);
    // Basalt parts number their (up to two) fast clock inputs 1 and 2.
    if ((d.flags & 0x01000000) && f == "GCLK" && fast_clocks < 2) v.io_index = static_cast<std::int16_t>(++fast_clocks);
    // On row/column parts a dedicated input's index is its place among them.
    if (d.row_col()) v.periph = static_cast<std::int16_t>(d.ded_vps.size());
    // Continues the numbering after the I/O pins: with 68 of them the first dedicated input gets
    // 68. The cells must therefore be built before the pads.
    if (d.slate_type()) v.periph = static_cast<std::int16_t>(d.io_vps.size() + d.ded_vps.size());
    d.ded_vps.push_back(add(d, v));
  }
  for (const std::string& name : d.prog) {
    VPin v;
    v.mask = 0x10000000;
    int n = add(d, v);
    d.prog_vps.push_back(n);
    d.pin_funcs.push_back({n, name});
  }
  // Counts from 1 because the powerdown and vccfunc lines name VCC pads by number from 1.
  for (int i = 1; i <= d.vcc_pads; ++i) {
    VPin v;
    v.mask = 0x2000;
    if (std::find(d.power_down.begin(), d.power_down.end(), i) != d.power_down.end()) v.aux_mask = 0x04000000;
    int n = add(d, v);
    d.vcc_vps.push_back(n);
    for (const auto& [pad, text] : d.vcc_funcs)
      if (pad == i) d.pin_funcs.push_back({n, text});
  }
  for (int i = 0; i < d.gnd_pads; ++i) {
    VPin v;
    v.mask = 0x4000;
    d.gnd_vps.push_back(add(d, v));
  }
}

// Pairs the listed package pins with pads in order, the first pin with the first pad. A package
// may have fewer pins than the die has pads, and the pads left over stay unconnected; the opposite
// fails, which also keeps pads[i] in range. Entries still at -1 are free, so a pin listed twice is
// caught.
void bond(const Device& d, std::vector<int>& map, const std::vector<int>& pins, const std::vector<int>& pads,
          const char* what) {
  if (pins.size() > pads.size()) fail(d, std::string("more ") + what + " package pins than pads");
  for (std::size_t i = 0; i < pins.size(); ++i) {
    if (map[pins[i] - 1] != -1) fail(d, "package pin " + std::to_string(pins[i]) + " bonded twice");
    map[pins[i] - 1] = pads[i];
  }
}

// b counts from 0 along the rows: with width 13, pin 14 lies in row 1, column 1 and is named B2.
// The row letters run on without gaps.
std::string grid_name(int b, int width) {
  std::string name(1, static_cast<char>('A' + b / width));
  name += std::to_string(b % width + 1);
  return name;
}

void bond_package(Device& d, std::size_t pi) {
  const Package& p = d.packages[pi];
  std::vector<int> map(static_cast<std::size_t>(p.pins), -1);
  bond(d, map, p.vcc, d.vcc_vps, "VCC");
  bond(d, map, p.gnd, d.gnd_vps, "GND");
  bond(d, map, p.ded, d.ded_vps, "dedicated-input");
  bond(d, map, p.prog, d.prog_vps, "programming");
  // Marks the pin as taken, so the loop below gives it no I/O pin, and name_pins skips it because
  // 0 is the reserved virtual pin.
  for (int pin : p.unbonded) map[pin - 1] = 0;
  std::size_t io = 0, nc = 0;
  // Package pins still free take the I/O pins in rising pin order. The explicit pin lists must be
  // bonded first, or their pins would be used up here.
  for (int& v : map) {
    if (v != -1) continue;
    if (io < d.io_vps.size()) {
      v = d.io_vps[io++];
      continue;
    }
    // Once the I/O pins run out, the rest become no-connect pins. Packages share these: one
    // needing 3 after another needed 5 reuses the first 3, and new ones are added only when the
    // list is too short.
    if (nc == d.nc_vps.size()) d.nc_vps.push_back(add(d, VPin{}));
    v = d.nc_vps[nc++];
  }
  d.pkg_map.push_back(map);
}

// Writes each package pin's number or grid name back into the virtual pin bonded to it, using the
// map bond_package stored at the same index.
void name_pins(Device& d, std::size_t pi) {
  const Package& p = d.packages[pi];
  int width = 0;
  while (width * width < p.pins) ++width;
  // width is the smallest side whose square covers the pins, so 169 gives 13. A grid must fill
  // that square exactly; 84 pins would give 10 and is refused for types 3 and 6.
  if ((p.type == 3 || p.type == 6) && width * width != p.pins) fail(d, "a grid package needs a square pin count");
  for (int b = 0; b < p.pins; ++b) {
    int v = d.pkg_map[pi][b];
    if (v <= 0) continue;
    VPin& vp = d.vp[v];
    auto n = static_cast<std::int16_t>(b + 1);
    switch (p.type) {
      case 1: vp.pkg1 = n; break;
      case 2: vp.pkg2 = n; break;
      case 4: vp.pkg4 = n; break;
      case 5: vp.pkg5 = n; break;
      case 3: vp.pkg3 = grid_name(b, width); break;
      case 6: vp.pkg6 = grid_name(b, width); break;
    }
  }
}

}  // namespace

// Turns a parsed description into virtual pins, then bonds and names them for each package. The
// order matters: cells and peripheral pins fill io_vps, build_pads numbers on from it, and bonding
// needs all the pads in place.
void build(Device& d) {
  // Pin 0 is a placeholder, so that index 0 can mean no neighbour in a chain and no bond in a
  // package map.
  d.vp.assign(1, VPin{});
  d.vp[0].cell_index = 0;
  if (d.row_col()) {
    if (d.row_slots.empty() && d.col_slots.empty()) fail(d, "a row/column device needs rowslots or colslots");
    build_array_cells(d);
    chain_weave_quarters(d);
    build_periphery_pins(d);
  } else {
    build_product_term_cells(d);
  }
  build_embedded_cells(d);
  build_pads(d);
  for (std::size_t i = 0; i < d.packages.size(); ++i) bond_package(d, i);
  // pkg_map must hold a package's entry before its pins can be named; bond_package appends them in
  // package order.
  for (std::size_t i = 0; i < d.packages.size(); ++i) name_pins(d, i);
  // Pin indices are stored in 16-bit signed fields such as lender and borrower, whose largest
  // value is 32767. The count is complete only here, since bonding may add no-connect pins.
  if (d.vp.size() > 32767) fail(d, "too many virtual pins");
}

}  // namespace devgen
