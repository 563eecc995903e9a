/*
 * Turns the bit array of an SOF back into a netlist of tables, registers and pin drivers, then
 * runs it against a design. A Part loads the device files and indexes them by place; sof_bits
 * takes the bits from the file; ChipDecoder reads cells and LABs from those bits through the
 * architecture records; Builder joins them by following the routing from an input back to its
 * driver. What cannot be resolved does not stop the build: it becomes a note and an unknown
 * reference. Check Part::error() before using a Part, because its constructor returns at the first
 * failed read.
 */
#include "lut_chip_decoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "genlib/ge_devio.h"
#include "prog_file_readers.h"
#include "qls_testutil.h"

namespace lut_decode {

namespace {

using chip_model::Cell;
using chip_model::Ref;

// Routing codes of the element types (data/devices/README.md).
enum Code : int {
  kMcell = 1,
  kRamBit = 3,
  kPia = 4,
  kRowPin = 6,
  kColumnPin = 7,
  kPeriphClock = 15,
  kPeriphClear = 16,
  kPeriphOe = 17,
  kPeriphCe = 18,
  kDedicated = 19,
  kSinglePinOe = 22
};

// Architecture record types of the look-up-table parts.
enum Type : int {
  kMask = 38,
  kClockLine2 = 39,
  kClearLine2 = 40,
  kCounter = 41,
  kAsyncLoad = 42,
  kSyncClear = 43,
  kArithmetic = 44,
  kCascadeIn = 45,
  kClockPolarity = 46,
  kClearPolarity = 47,
  kSlewRate = 50,
  kFastClock = 58,
  kFastClear = 59,
  kCellRegister = 70,
  kPeriphClockLoom = 73,
  kLutDrivesLines = 74,
  kLutFeedsLab = 75,
  kOutputEnableLoom = 79,
  kPacked = 85,
  kClockEnable = 86,
  kNoClear = 87,
  kLutInput = 88,
  kClockInput = 89,
  kClearInput = 90,
  kPeriphClockWeave = 92,
  kPeriphClearWeave = 95,
  kPeriphCeWeave = 96,
  kOutputEnableWeave = 97
};
// A type left out of this set only adds a note to the netlist; it does not change how bits are
// decoded. The peripheral-register types belong here because build_pins reports them itself, pin
// by pin, where they are set.
const std::set<int> kRead = {kMask,           kClockLine2,      kClearLine2,      kCounter,         kAsyncLoad,
                             kSyncClear,      kArithmetic,      kCascadeIn,       kClockPolarity,   kClearPolarity,
                             kSlewRate,       kFastClock,       kFastClear,       kCellRegister,    kPeriphClockLoom,
                             kLutDrivesLines, kLutFeedsLab,     kOutputEnableLoom, kPacked,         kClockEnable,
                             kNoClear,        kLutInput,        kClockInput,      kClearInput,      kPeriphClockWeave,
                             kPeriphClearWeave, kPeriphCeWeave, kOutputEnableWeave};
// Weave's output-enable patterns of an open-drain pin.
constexpr unsigned kOpenDrain = 13, kOpenDrainOfComplement = 14;
// Records of peripheral (I/O-cell) registers, which the checker does not read.
const int kPeripheralRegister[] = {kPeriphClockLoom, kPeriphClockWeave, kPeriphClearWeave, kPeriphCeWeave};

// Skips the leading letters and the digits after them, then takes the place of the next character
// in the list, counted from 1. For "AB12Q3" that character is Q at offset 3, so the result is 4. A
// name that ends there, or a letter not in the list (lower case included), gives 0.
int package_type_of(const std::string& part) {
  std::size_t k = 0;
  while (k < part.size() && std::isalpha(static_cast<unsigned char>(part[k]))) ++k;
  while (k < part.size() && std::isdigit(static_cast<unsigned char>(part[k]))) ++k;
  if (k >= part.size()) return 0;
  const std::string letters = "DJGQTB";
  const std::size_t at = letters.find(part[k]);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Virtual-pin mask bits: a logic-cell position; an input (0x4) that is no
// I/O pin (0x80) is a dedicated input.
constexpr std::uint32_t kLogicCellPosition = 0x10, kInput = 0x4, kIoPin = 0x80;
// A mask of 0x04 is a dedicated input; 0x84 is not, as the I/O bit is set too.
bool dedicated(const ddf_vp& p) { return (p.mask & kInput) && !(p.mask & kIoPin); }

}  // namespace

// --- Part -------------------------------------------------------------------------------------------

Part::Part(const std::string& dir, const std::string& part, const std::string& generic) : name_(part) {
  std::vector<std::uint8_t> bytes;
  const std::string base = dir + "/" + generic;
  if (!ge_dev_load_file(base + ".daf", bytes) ||
      ge_read_daf(bytes.data(), bytes.size(), &daf_, 0) != GE_DAF_OK) {
    error_ = "cannot read " + base + ".daf";
    return;
  }
  // Set only after a successful read, so the destructor frees just what was loaded when a later
  // step fails.
  daf_read_ = true;
  // Needed before the DDF is parsed, because the parser is given the package type.
  package_type_ = package_type_of(part);
  if (!ge_dev_load_file(base + ".ddf", bytes) ||
      ge_parse_ddf(&ddf_, bytes.data(), bytes.size(), package_type_) != 0) {
    error_ = "cannot read " + base + ".ddf for the package of " + part;
    return;
  }
  ddf_read_ = true;
  // routing_ is null until this point, so routing() must not be called on a Part whose DAF or DDF
  // failed to read.
  routing_ = std::make_unique<maf_route::Routing>(base + ".maf");
  if (!routing_->error().empty()) {
    error_ = routing_->error();
    return;
  }
  const maf_record& m = routing_->maf();
  for (int e = 0; e < m.num_elements; ++e) {
    const maf_element& x = routing_->element(e);
    // The code is part of the key, so elements of different types at the same place stay apart.
    // emplace keeps the first element if a key comes twice.
    elements_.emplace(std::vector<int>{routing_->code(e), x.row, x.column, x.index}, e);
  }
  // Indexed by macrocell number from 1. Slot 0 is spare, and a value of 0 means that the macrocell
  // has no virtual pin.
  vpin_of_cell_.assign(static_cast<std::size_t>(std::max(0, daf_.hdr.n_mcs)) + 1, 0);
  for (int v = 1; v <= ddf_.hdr.VPNum; ++v) {
    const ddf_vp& p = ddf_.vp[v];
    if (!(p.mask & kLogicCellPosition) || p.mc <= 0 || p.mc > daf_.hdr.n_mcs) continue;
    // The two tables are inverse views of the same virtual pins: place to macrocell for routing,
    // macrocell to virtual pin for reading cells. Here a later virtual pin overwrites an earlier
    // one.
    cells_[std::vector<int>{p.cell_row, p.cell_col, p.cell_index}] = p.mc;
    vpin_of_cell_[static_cast<std::size_t>(p.mc)] = v;
  }
  // Inverts pkg_pins, which lists virtual pins by package position. Position 0 becomes package pin
  // 1, which leaves 0 free to mean not bonded.
  package_of_vpin_.assign(static_cast<std::size_t>(ddf_.hdr.VPNum) + 1, 0);
  for (int i = 0; i < ddf_.pkg_pin_count; ++i)
    if (const int v = ddf_.pkg_pins[i]; v > 0 && v <= ddf_.hdr.VPNum) package_of_vpin_[static_cast<std::size_t>(v)] = i + 1;
}

Part::~Part() {
  if (ddf_read_) ge_close_ddf(&ddf_);
  if (daf_read_) ge_free_daf(&daf_);
}

// Accepts 0 and out-of-range numbers, so the result of pin_vpin or dedicated_vpin can be passed in
// unchecked: a failed lookup ends as 0 here too.
int Part::package_pin(int vpin) const {
  return vpin >= 1 && vpin < static_cast<int>(package_of_vpin_.size()) ? package_of_vpin_[static_cast<std::size_t>(vpin)]
                                                                         : 0;
}

int Part::grid_pin(const std::string& name) const {
  // The comparison is bounded by the field's size, so a name that fills the whole field needs no
  // terminating zero.
  for (int v = 1; v <= ddf_.hdr.VPNum; ++v)
    if (std::strncmp(ddf_.vp[v].pkg3_name, name.c_str(), sizeof ddf_.vp[v].pkg3_name) == 0) return package_pin(v);
  return 0;
}

// Returns -1 for a miss rather than 0, because element numbers start at 0.
int Part::element(int code, int row, int column, int index) const {
  const auto it = elements_.find({code, row, column, index});
  return it == elements_.end() ? -1 : it->second;
}

int Part::cell_at(int row, int column, int index) const {
  const auto it = cells_.find(std::vector<int>{row, column, index});
  return it == cells_.end() ? 0 : it->second;
}

int Part::cell_vpin(int mc) const {
  return mc >= 1 && mc < static_cast<int>(vpin_of_cell_.size()) ? vpin_of_cell_[static_cast<std::size_t>(mc)] : 0;
}

int Part::pin_vpin(int code, int row, int column, int index) const {
  for (int v = 1; v <= ddf_.hdr.VPNum; ++v) {
    // A row pin has a row and a negative column, a column pin the reverse; periph_index tells
    // apart the pins that share a row or column.
    const ddf_vp& p = ddf_.vp[v];
    if (!(p.mask & kIoPin) || p.periph_index != index) continue;
    if (code == kRowPin && p.row == row && p.col < 0) return v;
    if (code == kColumnPin && p.col == column && p.row < 0) return v;
  }
  return 0;
}

int Part::dedicated_vpin(int k) const {
  for (int v = 1; v <= ddf_.hdr.VPNum; ++v)
    if (dedicated(ddf_.vp[v]) && ddf_.vp[v].periph_index == k) return v;
  return 0;
}

Bits sof_bits(const Part& part, const std::vector<std::uint8_t>& file) {
  const prog_files::Pof sof = prog_files::read_pof(file);
  if (!sof.error.empty()) return {{}, "SOF: " + sof.error};
  if (sof.kind != "SOF") return {{}, "not an SOF"};
  const prog_files::Packet* serial = sof.find(17);
  if (serial == nullptr) return {{}, "SOF: no serial block (tag 17)"};
  // The block starts with the first bit's number at byte 0 and the bit count at byte 6, both
  // 32-bit little-endian; the bits themselves start at byte 12.
  const std::uint32_t first = prog_files::le32(&serial->data[0]), n = prog_files::le32(&serial->data[6]);
  const auto total = static_cast<std::uint32_t>(part.daf().hdr.total_bits) + 1;
  // Only a block that covers exactly the whole array is accepted. That lets the addresses in the
  // architecture records index the result directly, with no offset.
  if (first != 0 || n != total)
    return {{},
            "SOF: the serial block holds bits " + std::to_string(first) + " to " + std::to_string(first + n - 1) +
                ", the part " + std::to_string(total)};
  Bits b;
  b.bits.resize(total);
  // Bits are packed low bit first: bit 13 is bit 5 of byte 13, since 12 + 13 / 8 = 13 and 13 % 8 =
  // 5.
  for (std::uint32_t k = 0; k < total; ++k) b.bits[k] = (serial->data[12 + k / 8] >> (k % 8)) & 1;
  return b;
}

// --- Cells and LABs ---------------------------------------------------------------------------------

ChipDecoder::ChipDecoder(const Part& part, std::vector<int> bits) : part_(part), bits_(std::move(bits)) {}

// An address outside the array reads as 0. This covers the -1 that record_bit returns for a place
// without a bit.
int ChipDecoder::bit(std::int64_t a) const {
  return a >= 0 && a < static_cast<std::int64_t>(bits_.size()) ? bits_[static_cast<std::size_t>(a)] : 0;
}

// Records are numbered from 1. A null result is normal, since the part families have different
// records; value_of and one_hot take null as nothing set.
const daf_arch* ChipDecoder::record(int type, int index) const {
  const daf_record& d = part_.daf();
  for (int i = 1; i <= d.hdr.arch1_bits; ++i)
    if (d.arch_hdr1[i].arch_type == type && d.arch_hdr1[i].index == index) return &d.arch_hdr1[i];
  return nullptr;
}

std::int64_t ChipDecoder::record_bit(int type, int index, int row, int column) const {
  const daf_arch* a = record(type, index);
  if (a == nullptr || row < 1 || row > a->addr_rows || column < 1 || column > a->addr_columns) return -1;
  return a->arch_addr[row][column];
}

namespace {

// A record's value on a row: column i its bit i - 1; 0 without the record.
unsigned value_of(const ChipDecoder& chip, const daf_arch* a, int row) {
  // Rows and columns count from 1, and a negative address marks a column without a bit, which
  // reads as 0. With columns 1 and 3 set the value is 1 + 4 = 5. The limit of 32 columns keeps the
  // shift within the width of the value.
  if (a == nullptr || row < 1 || row > a->addr_rows) return 0;
  unsigned v = 0;
  for (int c = 1; c <= a->addr_columns && c <= 32; ++c)
    if (a->arch_addr[row][c] >= 0 && chip.bit(a->arch_addr[row][c])) v |= 1u << (c - 1);
  return v;
}

// Looks at the record of index 0 only, and any set column of the row counts as on.
bool on(const ChipDecoder& chip, int type, int row) { return value_of(chip, chip.record(type), row) != 0; }

}  // namespace

// The one set column of a selection: a LAB input line below `lines`, then
// (`beyond`) cells of the LAB or dedicated inputs.
Source ChipDecoder::one_hot(const daf_arch* a, int row, int lines, Source::Kind beyond) const {
  // With 4 lines and Cell beyond them, column 3 alone gives LAB input 2 and column 6 alone gives
  // cell 1. Column numbers start at 1 and source indices at 0, hence the subtraction.
  Source s;
  if (a == nullptr || row < 1 || row > a->addr_rows) return s;
  for (int c = 1; c <= a->addr_columns; ++c) {
    if (a->arch_addr[row][c] < 0 || !bit(a->arch_addr[row][c])) continue;
    // A second set column ends the scan: the choice is ambiguous, so no single index can be given.
    if (s.kind != Source::Kind::None) return {Source::Kind::Several, 0};
    s = c <= lines ? Source{Source::Kind::LabInput, c - 1} : Source{beyond, c - 1 - lines};
  }
  return s;
}

LogicCell ChipDecoder::cell(int mc) const {
  LogicCell c;
  c.mc = mc;
  // A macrocell without a virtual pin keeps place and LAB 0, though its mode bits are still read.
  // Builder leaves such macrocells out.
  const int v = part_.cell_vpin(mc);
  if (v > 0) {
    const ddf_vp& p = part_.device().vp[v];
    c.row = p.cell_row;
    c.column = p.cell_col;
    c.index = p.cell_index;
    // LABs are numbered row by row from 1: with 10 columns, row 1 and column 3 give 10 + 3 + 1 =
    // 14. This must match the rows of the LAB records, because build_cell uses it to find the
    // lines that lab() read.
    c.lab = p.cell_row * part_.device().aux_hdr.columns + p.cell_col + 1;
  }
  c.mask = value_of(*this, record(kMask), mc) & 0xFFFF;
  c.counter = on(*this, kCounter, mc);
  c.sync_clear = on(*this, kSyncClear, mc);
  c.arithmetic = on(*this, kArithmetic, mc);
  c.cascade_in = on(*this, kCascadeIn, mc);
  c.clock_line_2 = on(*this, kClockLine2, mc);
  c.clear_line_2 = on(*this, kClearLine2, mc);
  c.async_load = on(*this, kAsyncLoad, mc);
  c.packed = on(*this, kPacked, mc);
  c.clock_enable = on(*this, kClockEnable, mc);
  c.no_clear = on(*this, kNoClear, mc);
  c.lut_drives_lines = on(*this, kLutDrivesLines, mc);
  c.lut_feeds_lab = on(*this, kLutFeedsLab, mc);
  // Record indices 0 to 3 are inputs a to d. The first pt_wls columns select LAB input lines, the
  // ones after them cells of the same LAB.
  for (int k = 0; k < 4; ++k) c.input[k] = one_hot(record(kLutInput, k), mc, part_.daf().hdr.pt_wls, Source::Kind::Cell);
  return c;
}

LabLines ChipDecoder::lab(int l) const {
  LabLines lines;
  const daf_hdr& h = part_.daf().hdr;
  const unsigned clock_polarity = value_of(*this, record(kClockPolarity), l);
  const unsigned clear_polarity = value_of(*this, record(kClearPolarity), l);
  // A line's source is spread over two records, one for dedicated inputs and one for LAB inputs
  // and cells. Either may be empty, but a choice in both is a conflict and reads as Several. The
  // fast record has no LAB input columns, so its column 1 is dedicated input 0.
  auto line = [&](int fast, int input, int k) {
    const Source a = one_hot(record(fast, k), l, 0, Source::Kind::Dedicated);
    const Source b = one_hot(record(input, k), l, h.pt_wls, Source::Kind::Cell);
    if (a.kind == Source::Kind::None) return b;
    return b.kind == Source::Kind::None ? a : Source{Source::Kind::Several, 0};
  };
  for (int k = 0; k < h.lab_clocks; ++k) {
    lines.clock.push_back(line(kFastClock, kClockInput, k));
    // Pushed together with the source, so the polarity at position k belongs to line k.
    lines.clock_inverted.push_back((clock_polarity >> k) & 1u);
  }
  for (int k = 0; k < h.lab_clears; ++k) {
    lines.clear.push_back(line(kFastClear, kClearInput, k));
    lines.clear_true.push_back((clear_polarity >> k) & 1u);
  }
  return lines;
}

namespace {

std::string source_text(const Source& s) {
  switch (s.kind) {
    case Source::Kind::None:
      return "none";
    case Source::Kind::LabInput:
      return "LAB input " + std::to_string(s.index);
    case Source::Kind::Cell:
      return "cell " + std::to_string(s.index) + " of the LAB";
    case Source::Kind::Dedicated:
      return "dedicated input " + std::to_string(s.index);
    case Source::Kind::Several:
      return "several";
  }
  return "?";
}

char hex(unsigned v) { return "0123456789ABCDEF"[v & 15]; }

}  // namespace

std::string ChipDecoder::describe(const LogicCell& c) const {
  std::string out = "LAB " + std::to_string(c.lab) + " cell " + std::to_string(c.index) + ", mask ";
  // Prints the highest digit first, so a mask of 0xCA reads 00CA; hex keeps only the low four bits
  // of each shifted value.
  for (int s = 12; s >= 0; s -= 4) out += hex(c.mask >> s);
  const char* names = "abcd";
  for (int k = 0; k < 4; ++k) out += std::string(", ") + names[k] + " " + source_text(c.input[k]);
  if (c.arithmetic) out += ", arithmetic";
  if (c.counter) out += ", counter";
  if (c.sync_clear) out += ", synchronous clear";
  if (c.cascade_in) out += ", cascade in";
  out += std::string("; lines from the ") + (c.lut_drives_lines ? "table" : "register") + ", LAB from the " +
         (c.lut_feeds_lab ? "table" : "register");
  out += std::string("; register clock line ") + (c.clock_line_2 ? "2" : "1");
  if (c.clock_enable) out += ", enable a";
  out += c.no_clear ? ", no clear" : std::string(", clear line ") + (c.clear_line_2 ? "2" : "1");
  if (c.async_load) out += ", asynchronous load";
  if (c.packed) out += ", data d";
  return out;
}

// --- The netlist ------------------------------------------------------------------------------------

namespace {

// Builds in two passes. The first reserves netlist slots for the table, register and carry-out of
// the cells; the second fills them in. Cells can therefore refer to cells that come later, or to
// themselves through feedback, whatever their order. A Builder serves one build() call, since the
// netlist is moved out at the end.
class Builder {
 public:
  Builder(const Part& part, const ChipDecoder& chip) : part_(part), chip_(chip), routing_(part.routing()) {}

  chip_model::Netlist build() {
    const daf_record& d = part_.daf();
    note_unread_records();
    const int n = d.hdr.n_mcs;
    cells_.resize(static_cast<std::size_t>(n) + 1);
    lut_.assign(static_cast<std::size_t>(n) + 1, -1);
    // All three tables start at -1, which marks a macrocell without netlist cells; the later
    // lookups test for it.
    reg_ = carry_ = lut_;
    for (int m = 1; m <= n; ++m) {
      if (part_.cell_vpin(m) == 0) continue;
      cells_[m] = chip_.cell(m);
      // Only the index matters here: the empty cell is a placeholder that build_cell overwrites.
      // Helper tables are added later and so come after the reserved slots.
      lut_[m] = net_.add(Cell{});
      reg_[m] = net_.add(Cell{});
      carry_[m] = net_.add(Cell{});
    }
    // LAB lines are read before any cell is built, because a register takes its clock, clear and
    // load from them.
    for (int l = 1; l <= d.hdr.n_labs; ++l) labs_[l] = chip_.lab(l);
    for (int m = 1; m <= n; ++m)
      if (lut_[m] >= 0) build_cell(m);
    build_pins();
    return std::move(net_);
  }

 private:
  void note_unread_records() {
    const daf_record& d = part_.daf();
    std::set<int> seen;
    // A type can have several records with different indices; the insert succeeds only the first
    // time, so a type is noted once.
    for (int i = 1; i <= d.hdr.arch1_bits; ++i)
      if (!kRead.count(d.arch_hdr1[i].arch_type) && seen.insert(d.arch_hdr1[i].arch_type).second)
        net_.notes.push_back("record type " + std::to_string(d.arch_hdr1[i].arch_type) + " is not read by the checker");
  }

  const LogicCell& cell(int m) const { return cells_[static_cast<std::size_t>(m)]; }
  std::string name(int m) const { return "logic cell " + std::to_string(m); }

  // What the cell gives its row and column lines, and its LAB.
  Ref line_output(int m) const { return Ref::cell(cell(m).lut_drives_lines ? lut_[m] : reg_[m]); }
  // The two choices are independent: a cell can send its register to the row and column lines and
  // its table to its own LAB, or the other way round.
  Ref lab_output(int m) const { return Ref::cell(cell(m).lut_feeds_lab ? lut_[m] : reg_[m]); }

  // What drives an element: a cell's line output, a pin, a dedicated input.
  Ref driver_of(int element, const std::string& where, std::vector<std::string>* notes) const {
    std::string why;
    // The walk back through the multiplexers ends at an element with one of the listed codes.
    // Memory is listed too, so that it gets its own note below instead of being taken for a cell
    // or pin.
    const int e = routing_.driver(element, {kMcell, kRowPin, kColumnPin, kDedicated, kRamBit},
                                  [this](std::int64_t a) { return chip_.bit(a); }, &why);
    if (e < 0) {
      notes->push_back(where + ": " + why);
      return Ref::unknown();
    }
    const maf_element& x = routing_.element(e);
    switch (routing_.code(e)) {
      case kMcell:
        // A place with no known cell breaks out to the shared note at the end instead of
        // returning; an unbonded pin does the same.
        if (const int m = part_.cell_at(x.row, x.column, x.index); m > 0 && lut_[m] >= 0) return line_output(m);
        break;
      case kRowPin:
      case kColumnPin:
        if (const int p = part_.package_pin(part_.pin_vpin(routing_.code(e), x.row, x.column, x.index)); p > 0)
          return Ref::pin(p);
        break;
      case kDedicated:
        if (const int p = part_.package_pin(part_.dedicated_vpin(x.index)); p > 0) return Ref::pin(p);
        break;
      default:
        notes->push_back(where + ": " + routing_.name(e) + ", memory, is not read by the checker");
        return Ref::unknown();
    }
    notes->push_back(where + ": " + routing_.name(e) + " names no cell or bonded pin");
    return Ref::unknown();
  }

  // What a selection of a cell's LAB takes; nothing selected reads 1.
  Ref source_ref(const LogicCell& c, const Source& s, const std::string& where, std::vector<std::string>* notes) {
    switch (s.kind) {
      case Source::Kind::None:
        return Ref::constant(true);
      case Source::Kind::Several:
        notes->push_back(where + " selects several sources");
        return Ref::unknown();
      case Source::Kind::LabInput: {
        const int e = part_.element(kPia, c.row, c.column, s.index);
        if (e < 0) {
          notes->push_back(where + ": the LAB has no input line " + std::to_string(s.index));
          return Ref::unknown();
        }
        return driver_of(e, where + " (LAB input " + std::to_string(s.index) + ")", notes);
      }
      case Source::Kind::Cell: {
        // The index counts cells inside this LAB, not macrocells, so it is resolved through the
        // LAB's place. Local feedback then uses lab_output, which can differ from what the cell
        // sends to the lines.
        const int m = part_.cell_at(c.row, c.column, s.index);
        if (m <= 0 || lut_[m] < 0) {
          notes->push_back(where + ": the LAB has no cell " + std::to_string(s.index));
          return Ref::unknown();
        }
        return lab_output(m);
      }
      case Source::Kind::Dedicated:
        if (const int p = part_.package_pin(part_.dedicated_vpin(s.index)); p > 0) return Ref::pin(p);
        notes->push_back(where + ": dedicated input " + std::to_string(s.index) + " is not bonded");
        return Ref::unknown();
    }
    return Ref::unknown();
  }

  // Inputs are listed lowest weight first: input 0 adds 1 to the mask's bit number, input 1 adds
  // 2, input 2 adds 4 and input 3 adds 8.
  int lut_cell(const std::string& name, std::vector<Ref> inputs, unsigned mask) {
    Cell c;
    c.kind = Cell::Kind::Lut;
    c.name = name;
    c.inputs = std::move(inputs);
    c.mask = mask;
    return net_.add(std::move(c));
  }

  // The carry-in of cell m: the carry-out of the cell before it in chain
  // order when that one is in arithmetic mode, else 1.
  Ref carry_in(int m) const {
    const int v = part_.cell_vpin(m);
    const int lender = v > 0 ? part_.device().vp[v].lender_vpin : 0;
    const int before = lender > 0 ? part_.device().vp[lender].mc : 0;
    // Outside arithmetic mode the neighbour's carry table still exists in the netlist but is not
    // used, so the chain restarts at 1 here.
    if (before > 0 && lut_[before] >= 0 && cell(before).arithmetic) return Ref::cell(carry_[before]);
    return Ref::constant(true);
  }
  // Follows the same chain link as carry_in but without the test for arithmetic mode, because a
  // cascade does not depend on it. Returns 0 at the start of a chain.
  int lender_cell(int m) const {
    const int v = part_.cell_vpin(m);
    const int lender = v > 0 ? part_.device().vp[v].lender_vpin : 0;
    return lender > 0 ? part_.device().vp[lender].mc : 0;
  }

  void build_cell(int m) {
    const LogicCell& c = cell(m);
    const std::string n = name(m);
    std::vector<std::string> notes;
    Ref in[4];
    const char* letters = "abcd";
    for (int k = 0; k < 4; ++k) in[k] = source_ref(c, c.input[k], std::string("input ") + letters[k], &notes);
    // The register's slot is only reserved so far, but its index is final, so the counter table
    // can already refer to it.
    const Ref q = Ref::cell(reg_[m]), cin = carry_in(m);
    // The table sees the complement of the carry-in, while the carry-out table below takes it
    // uninverted.
    const Ref third = c.arithmetic ? !cin : in[2];
    // The look-up table and its modes.
    Ref out;
    if (c.counter) {
      // Uses the mask's high byte, addressed by !q + 2a + 4 times the third input. With !q = 1, a
      // = 0 and the third input 1 that is bit 5 of the byte, bit 13 of the mask.
      const int x = lut_cell(n + " counter table", {!q, in[0], third}, (c.mask >> 8) & 0xFF);
      // 0xCA is a multiplexer over c, x and d. With d = 0 bits 0 to 3 (1010) follow c; with d = 1
      // bits 4 to 7 (1100) follow x.
      out = Ref::cell(lut_cell(n + " counter load", {in[2], Ref::cell(x), in[3]}, 0xCA));
    } else {
      out = Ref::cell(lut_cell(n + " table", {in[0], in[1], third, in[3]}, c.mask));
    }
    // 0x8 sets only bit 3, reached when both inputs are 1, so this is an AND. A low b puts 0 on
    // the table output, which a register fed by the table takes at its next enabled clock edge.
    if (c.sync_clear) out = Ref::cell(lut_cell(n + " synchronous clear", {out, in[1]}, 0x8));
    if (c.cascade_in) {
      const int before = lender_cell(m);
      Ref cascade = Ref::unknown();
      if (before > 0 && lut_[before] >= 0)
        cascade = Ref::cell(lut_[before]);
      else
        notes.push_back("a cascade in, but no cell before it");
      out = Ref::cell(lut_cell(n + " cascade", {out, cascade}, 0x8));
    }
    Cell lut;
    lut.kind = Cell::Kind::Lut;
    lut.name = n;
    lut.inputs = {out};
    // With one input, 0x2 gives 0 for 0 and 1 for 1, so the table passes its input on. It puts the
    // result of all the modes into the reserved slot, which other cells already refer to.
    lut.mask = 0x2;
    lut.about = chip_.describe(c);
    net_.cells[static_cast<std::size_t>(lut_[m])] = lut;
    // The carry-out: the mask's low byte.
    Cell carry;
    carry.kind = Cell::Kind::Lut;
    carry.name = n + " carry-out";
    carry.inputs = {c.counter ? !q : in[0], in[1], cin};
    // With a low byte of 0xE8 (11101000), a = 1, b = 0 and carry-in 1 address bit 1 + 4 = 5, which
    // is 1: a carry goes out.
    carry.mask = c.mask & 0xFF;
    net_.cells[static_cast<std::size_t>(carry_[m])] = carry;
    // The register.
    Cell r;
    r.kind = Cell::Kind::Register;
    r.name = n + " register";
    r.about = lut.about;
    // In packed mode the register bypasses the table, so the table and the register can hold
    // unrelated functions.
    r.d = c.packed ? in[3] : Ref::cell(lut_[m]);
    r.enable = c.clock_enable ? in[0] : Ref::constant(true);
    // A LAB number without an entry yields empty lists here, so lab_line reports the clock line as
    // missing.
    const LabLines& lines = labs_[c.lab];
    auto lab_line = [&](const std::vector<Source>& sources, int k, const std::string& what) {
      if (k >= static_cast<int>(sources.size())) {
        notes.push_back(what + " " + std::to_string(k + 1) + ", which the LAB does not have");
        return Ref::unknown();
      }
      return source_ref(c, sources[static_cast<std::size_t>(k)], what + " " + std::to_string(k + 1), &notes);
    };
    const int clock = c.clock_line_2 ? 1 : 0;
    Ref clk = lab_line(lines.clock, clock, "LAB clock line");
    // The bound is tested because the cell may name a line that the LAB does not have; lab_line
    // has then already returned an unknown reference.
    if (clock < static_cast<int>(lines.clock_inverted.size()) && lines.clock_inverted[clock]) clk = !clk;
    r.clock = clk;
    // A clear or load line taken uninverted when its polarity bit is set;
    // the register acts while the line so taken is low.
    auto taken = [&](int k) {
      Ref line = lab_line(lines.clear, k, "LAB clear line");
      return k < static_cast<int>(lines.clear_true.size()) && lines.clear_true[k] ? line : !line;
    };
    // The netlist's clear is active high, so the line as taken is inverted once more. With the
    // polarity bit set, the register clears while the raw line is 0; without it, while the raw
    // line is 1. An unselected line reads 1, so it keeps clear off only if the bit is set.
    if (!c.no_clear) r.clear = !taken(c.clear_line_2 ? 1 : 0);
    if (c.async_load) {
      // Load always uses the LAB's last clear line, with that line's own polarity bit, whichever
      // line the cell's clear uses.
      r.load = !taken(static_cast<int>(lines.clear.size()) - 1);
      r.load_data = in[2];
    }
    // Stored last because the clock, clear and load lookups still add notes. The table's slot was
    // filled before them, so its notes are set separately.
    r.notes = notes;
    net_.cells[static_cast<std::size_t>(reg_[m])] = r;
    net_.cells[static_cast<std::size_t>(lut_[m])].notes = notes;
  }

  // The output enable of a pin, from its record; always on when none is set.
  Ref output_enable(int vpin, int code, const maf_element& pin, std::vector<std::string>* notes) {
    const std::string where = "output enable";
    auto line = [&](int periph, int index) {
      // Peripheral lines belong to no row or column, so their elements are looked up with -1 for
      // both.
      const int e = part_.element(periph, -1, -1, index);
      if (e < 0) {
        notes->push_back(where + ": the part has no peripheral line " + std::to_string(index) + " of code " +
                         std::to_string(periph));
        return Ref::unknown();
      }
      return driver_of(e, where, notes);
    };
    if (const daf_arch* a = chip_.record(kOutputEnableLoom); a != nullptr) {
      std::vector<int> set;
      // The virtual pin number is the record's row. A pin past the last row leaves the set empty
      // and so counts as always enabled.
      for (int c = 1; c <= a->addr_columns && vpin <= a->addr_rows; ++c)
        if (a->arch_addr[vpin][c] >= 0 && chip_.bit(a->arch_addr[vpin][c])) set.push_back(c);
      if (set.empty()) return Ref::constant(true);
      if (set.size() > 1) {
        notes->push_back(where + " selects several lines");
        return Ref::unknown();
      }
      const int col = set.front();
      // Columns 1 and 2 are the shared clock and clear lines; column 3 is output enable 0, so
      // column 10 is output enable 7.
      return col == 1 ? line(kPeriphClock, 1) : col == 2 ? line(kPeriphClear, 1) : line(kPeriphOe, col - 3);
    }
    if (const daf_arch* a = chip_.record(kOutputEnableWeave); a != nullptr) {
      const unsigned pattern = value_of(chip_, a, vpin);
      if (pattern == 0) return Ref::constant(true);
      if (pattern == 1) {
        // Single-pin lines are looked up by row and index alone, so only a row pin can use this
        // pattern.
        if (code != kRowPin) {
          notes->push_back(where + ": a single-pin line on a pin without one");
          return Ref::unknown();
        }
        const int e = part_.element(kSinglePinOe, pin.row, -1, pin.index);
        if (e < 0) {
          notes->push_back(where + ": the part has no single-pin line for the pin");
          return Ref::unknown();
        }
        // Inverted because the single-pin line enables the pin while it is low.
        return !driver_of(e, where, notes);
      }
      if (pattern == 2 || pattern == 3) return line(kPeriphCe, pattern == 2 ? 1 : 3);
      // A provisional value: the real enable of an open-drain pin depends on its data, and
      // make_open_drain sets it afterwards.
      if (pattern == kOpenDrain || pattern == kOpenDrainOfComplement) return Ref::constant(true);
      // The remaining patterns count from 4, so pattern 6 is output enable 2.
      return line(kPeriphOe, static_cast<int>(pattern) - 4);
    }
    notes->push_back(where + ": the part has no output-enable record");
    return Ref::unknown();
  }

  // An open-drain pin (Weave's output-enable patterns 13 and 14) drives 0
  // while its data is 0 (13) or 1 (14), and floats otherwise.
  void make_open_drain(int vpin, chip_model::Driver* d) {
    const unsigned pattern = value_of(chip_, chip_.record(kOutputEnableWeave), vpin);
    if (pattern != kOpenDrain && pattern != kOpenDrainOfComplement) return;
    // The enable must be taken from the data before the next line overwrites the data with 0. For
    // the same reason this runs after both fields of the driver are set. For pattern 13, data 0
    // gives enable 1 and the pin drives 0; data 1 gives enable 0 and it floats.
    d->enable = pattern == kOpenDrain ? !d->data : d->data;
    d->data = Ref::constant(false);
  }

  void build_pins() {
    const maf_record& m = routing_.maf();
    for (int e = 0; e < m.num_elements; ++e) {
      const int code = routing_.code(e);
      if (code != kRowPin && code != kColumnPin) continue;
      const maf_element& x = routing_.element(e);
      std::string why;
      // Finds just the source that the pin's own multiplexer selects; driver_of then follows that
      // source back to what drives it.
      const int source = routing_.selected(e, [this](std::int64_t a) { return chip_.bit(a); }, &why);
      // A pin that selects no source drives nothing, whatever its output
      // enable: an input.
      if (source < 0) continue;
      const int vpin = part_.pin_vpin(code, x.row, x.column, x.index);
      const int package = part_.package_pin(vpin);
      if (package == 0) {
        // Goes on the netlist as a whole, since without a package pin there is no driver to attach
        // it to.
        net_.notes.push_back(routing_.name(e) + " drives a pin that is not bonded");
        continue;
      }
      chip_model::Driver d;
      d.name = routing_.name(e);
      d.data = driver_of(source, "data", &d.notes);
      d.enable = output_enable(vpin, code, x, &d.notes);
      make_open_drain(vpin, &d);
      // A set peripheral register does not stop the pin from being built: its data and enable are
      // still modelled as direct paths, and the note marks the difference.
      for (int type : kPeripheralRegister)
        if (value_of(chip_, chip_.record(type), vpin) != 0)
          d.notes.push_back("record type " + std::to_string(type) + ": a peripheral register, which the checker does not read");
      net_.drivers[package] = d;
    }
  }

  const Part& part_;
  const ChipDecoder& chip_;
  const maf_route::Routing& routing_;
  chip_model::Netlist net_;
  std::vector<LogicCell> cells_;
  // Indexed by macrocell number, with slot 0 unused; the values are positions in net_.cells.
  std::vector<int> lut_, reg_, carry_;
  // Keyed by LAB number from 1, the same number as LogicCell::lab.
  std::map<int, LabLines> labs_;
};

}  // namespace

chip_model::Netlist ChipDecoder::netlist() const { return Builder(part_, *this).build(); }

std::map<std::string, int> fit_pins(const Part& part, const std::string& fit_text) {
  return chip_model::fit_pins(fit_text, [&part](const std::string& name) { return part.grid_pin(name); });
}

CascadeChains cascade_chains(const Part& part, const std::string& sof_path) {
  CascadeChains n;
  const Bits b = sof_bits(part, qls_test::read_bytes(sof_path));
  if (!b.error.empty()) return n.error = b.error, n;
  const ChipDecoder chip(part, b.bits);
  const int cells = part.daf().hdr.n_mcs;
  // Two flags a cell, because one in the middle of a chain both gives and takes.
  std::vector<bool> gives(static_cast<std::size_t>(cells) + 1), takes(gives.size());
  for (int m = 1; m <= cells; ++m) {
    const int v = part.cell_vpin(m);
    if (v == 0 || !chip.cell(m).cascade_in) continue;
    const int lender = part.device().vp[v].lender_vpin;
    const int before = lender > 0 ? part.device().vp[lender].mc : 0;
    // Marked even when the chain has no cell before it: such a cell is counted among the cells but
    // starts no chain.
    takes[static_cast<std::size_t>(m)] = true;
    if (before > 0 && before <= cells) gives[static_cast<std::size_t>(before)] = true;
  }
  for (std::size_t m = 1; m < gives.size(); ++m) {
    // If 5 feeds 6 and 6 feeds 7, then 5 and 6 give while 6 and 7 take: three cells, and one
    // chain, as only 5 gives without taking.
    n.cells += gives[m] || takes[m] ? 1 : 0;
    n.chains += gives[m] && !takes[m] ? 1 : 0;
  }
  return n;
}

std::string check_compiled(const Part& part, const std::string& dir, const std::string& project,
                           const qls_cnf::Design& design, const chip_model::Stimulus& stimulus, int steps) {
  const std::string base = dir + "/" + project;
  const Bits b = sof_bits(part, qls_test::read_bytes(base + ".sof"));
  if (!b.error.empty()) return ".sof: " + b.error + "\n";
  // The fit file is needed twice: for the pins that count as connected, and to match the design's
  // pin names to package pins. Both resolve grid positions through the same part.
  const std::string fit = qls_test::read_file(base + ".fit");
  chip_model::Netlist chip = ChipDecoder(part, b.bits).netlist();
  chip.connected =
      chip_model::fit_connected_pins(fit, [&part](const std::string& name) { return part.grid_pin(name); });
  const chip_model::Comparison c = chip_model::compare(chip, design, fit_pins(part, fit), stimulus, steps, 1);
  if (c.same()) return "";
  return ".sof: differs in " + std::to_string(c.differing) + " of " + std::to_string(c.steps) + " cycles; " + c.first +
         "\n";
}

}  // namespace lut_decode
