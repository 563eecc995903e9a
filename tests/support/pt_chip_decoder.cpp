#include "pt_chip_decoder.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "genlib/ge_daf.h"
#include "genlib/ge_devio.h"
#include "prog_file_readers.h"
#include "qls_testutil.h"

namespace pt_decode {

namespace {

using chip_model::Cell;
using chip_model::Product;
using chip_model::Ref;

// Virtual-pin mask bits of the dedicated inputs.
constexpr std::uint32_t kIoPinMask = 0x80, kDedicatedInput = 0x4, kClockInput = 0x8, kSecondFunction = 0x02000000,
                        kClearPin = 0x04000000, kPresetPin = 0x08000000;

// Architecture record types.
enum Type : int {
  kArrayClock = 1,
  kOeClock = 3,
  kToggle = 4,
  kInvertData = 5,
  kIoPin = 8,
  kOutputDisable = 9,
  kP0Use = 10,
  kP1Use = 11,
  kP2Use = 12,
  kP3Use = 13,
  kInvP4 = 14,
  kOeSelect = 19,
  kPresetSelect = 20,
  kClockSelect = 21,
  kClearSelect = 22,
  kLatch = 23,
  kP2Clear = 26,
  kP3Clock = 27,
  kP4Preset = 28,
  kGlobalClear = 29,
  kTurbo = 32,
  kDataSelect = 31,
  kOePinSelect = 33,
  kWordLineUsed = 34,
  kWordLineTurbo = 36,
  kGlobalClockSelect = 69,
  kGlobalClockPair = 72,
  kGlobalCout = 74,
  kLocalCout = 75,
  kOutputEnableBasalt = 77,
  kPackedRegister = 85
};
// The types the decoder reads, and those that mean no logic.
const std::set<int> kRead = {
    kArrayClock,     kOeClock,     kToggle,      kInvertData, kIoPin,       kOutputDisable,
    kP0Use,          kP1Use,       kP2Use,       kP3Use,      kInvP4,       kOeSelect,
    kPresetSelect,   kClockSelect, kClearSelect, kLatch,      kP2Clear,     kP3Clock,
    kP4Preset,       kGlobalClear, kTurbo,       kDataSelect, kOePinSelect, kGlobalClockSelect,
    kGlobalClockPair, kGlobalCout, kLocalCout,  kOutputEnableBasalt, kPackedRegister};
const std::set<int> kRead2 = {kWordLineUsed, kWordLineTurbo};
// Record types whose rows are pins or the chip, not macrocells.
bool macrocell_rows(int type) {
  return !(type == kGlobalClockPair || type == 76 || type == 118 || type == 119 || type == kOutputEnableBasalt ||
           (type >= 48 && type <= 57) || type == 71 || type == 73 || (type >= 77 && type <= 82) ||
           (type >= 92 && type <= 98) || type == 117);
}

int package_type_of(const std::string& part) {
  std::size_t k = 0;
  while (k < part.size() && std::isalpha(static_cast<unsigned char>(part[k]))) ++k;
  while (k < part.size() && std::isdigit(static_cast<unsigned char>(part[k]))) ++k;
  if (k >= part.size()) return 0;
  const std::string letters = "DJGQTB";
  const std::size_t at = letters.find(part[k]);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string position_name(int p) { return "P" + std::to_string(p); }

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
  daf_read_ = true;
  package_type_ = package_type_of(part);
  if (!ge_dev_load_file(base + ".ddf", bytes) ||
      ge_parse_ddf(&ddf_, bytes.data(), bytes.size(), package_type_) != 0) {
    error_ = "cannot read " + base + ".ddf for the package of " + part;
    return;
  }
  ddf_read_ = true;
  if (ge_pcf_read_file(base + ".pcf", &pcf_) != GE_PCF_OK) error_ = "cannot read " + base + ".pcf";
  std::vector<std::uint8_t> maf;
  if (error_.empty() && ge_dev_load_file(base + ".maf", maf)) {
    routing_ = std::make_unique<maf_route::Routing>(base + ".maf");
    error_ = routing_->error();
  }
}

Part::~Part() {
  if (ddf_read_) ge_close_ddf(&ddf_);
  if (daf_read_) ge_free_daf(&daf_);
}

int Part::package_pin(int vpin) const {
  if (vpin < 1 || vpin > ddf_.hdr.VPNum) return 0;
  const ddf_vp& v = ddf_.vp[vpin];
  switch (package_type_) {
    case 1:
      return v.pkg1_pin;
    case 2:
      return v.pkg2_pin;
    case 4:
      return v.pkg4_pin;
    case 5:
      return v.pkg5_pin;
    default:
      return 0;
  }
}

Bits pof_bits(const Part& part, const std::vector<std::uint8_t>& file) {
  const prog_files::Pof pof = prog_files::read_pof(file);
  if (!pof.error.empty()) return {{}, "POF: " + pof.error};
  return {prog_files::pof_bits(pof, part.daf(), part.pcf(), 0xFF), ""};
}

Bits jedec_bits(const Part& part, const std::string& file) {
  const prog_files::Jedec j = prog_files::read_jedec(file);
  if (!j.error.empty()) return {{}, "JEDEC file: " + j.error};
  if (j.qf != part.daf().hdr.n_jedec_bits)
    return {{},
            "JEDEC file: QF" + std::to_string(j.qf) + ", the part has " +
                std::to_string(part.daf().hdr.n_jedec_bits) + " fuses"};
  return {prog_files::jedec_bits(j, part.daf(), 1), ""};
}

const char* slot_name(int slot) {
  switch (slot) {
    case kData:
      return "data";
    case kSecond:
      return "second data input";
    case kClock:
      return "clock";
    case kClear:
      return "clear";
    case kPreset:
      return "preset";
    case kEnable:
      return "clock enable";
    case kOutputEnable:
      return "output enable";
    default:
      return "input";
  }
}

// --- Macrocells -------------------------------------------------------------------------------------

// On a routed part without an interconnect of its own, the word lines
// below the first one the DAF's tables name are LAB-input multiplexers.
ChipDecoder::ChipDecoder(const Part& part, std::vector<int> bits)
    : part_(part), array_(part.daf(), std::move(bits)) {
  const daf_record& d = part.daf();
  if (part.routing() == nullptr || d.hdr.lab_pia_wls != 0) return;
  int first = d.hdr.pt_wls;
  auto lowest = [&](const std::int32_t* table, int n) {
    for (int k = 1; k <= n; ++k)
      if (table[k] >= 0) first = std::min(first, static_cast<int>(table[k]));
  };
  lowest(d.mc_wl, d.hdr.n_mcs);
  lowest(d.io_wl, d.hdr.n_pins);
  lowest(d.exp_wl, d.hdr.exp_per_lab);
  array_.set_routed_inputs(std::min(first / 2, static_cast<int>(part.device().hdr.MaxLABIn)));
}

// How each virtual product term of macrocell m is programmed: 2 from its
// equation unless a record's product-term settings, for the value the
// record holds on the macrocell, say otherwise (-1 out of use).
std::vector<int> ChipDecoder::programs(int m) const {
  const daf_record& d = part_.daf();
  std::vector<int> program(static_cast<std::size_t>(d.hdr.n_vpterms) + 1, 2);
  for (int i = 1; i <= d.hdr.arch1_bits; ++i) {
    const daf_arch& a = d.arch_hdr1[i];
    if (a.num_vpterm <= 0 || !macrocell_rows(a.arch_type) || m > a.addr_rows) continue;
    const int value = array_.condition_value(a, m);
    for (int e = 1; e <= a.num_vpterm; ++e) {
      const daf_arch_vpterm& s = a.arch_vpterm[e];
      for (int k = 1; k <= d.hdr.n_vpterms; ++k)
        if (d.vpterm_array[k].input_eq_type == s.input_eq_type && (s.vpterm == 0 || s.vpterm == k) &&
            s.condition == value)
          program[static_cast<std::size_t>(k)] = s.setting;
    }
  }
  return program;
}

// The positions of the virtual product terms of a slot that are in use.
std::vector<int> ChipDecoder::live_positions(int slot, const std::vector<int>& program) const {
  const daf_record& d = part_.daf();
  std::vector<int> out;
  for (int k = 1; k <= d.hdr.n_vpterms; ++k)
    if (d.vpterm_array[k].input_eq_type == slot && program[static_cast<std::size_t>(k)] != -1)
      out.push_back(d.vpterm_array[k].pterm_offset);
  return out;
}

// Whether the port table inverts what a slot's product terms give before
// the register takes it (word 3 of slot 10 is its default enable instead).
bool ChipDecoder::forced_inversion(int slot) const {
  const ddf& dev = part_.device();
  if (slot == kOutputEnable || slot < 0 || slot >= dev.lc_port_count) return false;
  return dev.lc_ports[slot].w[GE_PORT_FORCE_INVERT] != 0;
}

namespace {

// A note on one input of a macrocell: the output enable's go with its pin.
void note(Macrocell* mc, int slot, const std::string& text) {
  (slot == kOutputEnable ? mc->oe_notes : mc->notes).push_back(std::string(slot_name(slot)) + ": " + text);
}

}  // namespace

// The package pin of the one dedicated input with every bit of `mask` and
// none of `without`; 0 when there is none.
int ChipDecoder::dedicated_pin(std::uint32_t mask, std::uint32_t without, std::string* note) const {
  const ddf& dev = part_.device();
  std::vector<int> found;
  for (int v = 1; v <= dev.hdr.VPNum; ++v)
    if ((dev.vp[v].mask & kDedicatedInput) && (dev.vp[v].mask & mask) == mask && !(dev.vp[v].mask & without))
      found.push_back(v);
  if (found.size() > 1 && note != nullptr)
    *note = std::to_string(found.size()) + " dedicated pins fit; the first is read";
  return found.empty() ? 0 : part_.package_pin(found.front());
}

// Clock 1 of macrocell m: the clock input of its LAB when the part has one
// clock input per LAB, else the chip's.
int ChipDecoder::clock1_pin(int m) const {
  const ddf& dev = part_.device();
  const int lab = part_.daf().mc_lab[m] + 1;  // the LAB number of the device description
  int chip_wide = 0, own = 0;
  for (int v = 1; v <= dev.hdr.VPNum; ++v) {
    const ddf_vp& p = dev.vp[v];
    if (!(p.mask & kDedicatedInput) || !(p.mask & kClockInput) || (p.mask & kSecondFunction)) continue;
    if (p.clock_lab == lab && own == 0) own = v;
    if (p.clock_lab <= 1 && chip_wide == 0) chip_wide = v;
  }
  return part_.package_pin(own != 0 ? own : chip_wide);
}

// Register or not, and where the clock comes from.
void ChipDecoder::read_mode(int m, Macrocell* mc) const {
  const int select = array_.pattern(kClockSelect, m);
  const bool has_array_clock_bit =
      array_.record(kArrayClock) != nullptr || array_.record(kOeClock) != nullptr;
  const bool array_clock_bit = array_.selected(kArrayClock, m) || array_.selected(kOeClock, m);
  bool array_clock = false;
  if (select > 0) {
    mc->mode = select == 1 ? Macrocell::Mode::Combinational : Macrocell::Mode::Register;
    array_clock = select == 3;
    if (has_array_clock_bit && select != 1 && array_clock_bit != array_clock)
      mc->notes.push_back("the clock selection (type 21) holds pattern " + std::to_string(select) +
                          " and the product-term clock bit (type 1 or 3) disagrees");
  } else if (select == 0) {
    mc->mode = Macrocell::Mode::Register;
    mc->inputs[kClock] = Input::of(Input::From::Unknown);
    mc->notes.push_back("the clock selection (type 21) holds no pattern");
    return;
  } else if (has_array_clock_bit) {
    mc->mode = Macrocell::Mode::Register;
    array_clock = array_clock_bit;
  }
  if (array_.selected(kLatch, m)) {
    if (mc->mode == Macrocell::Mode::Combinational)
      mc->notes.push_back("a combinational macrocell is set as a latch");
    mc->mode = Macrocell::Mode::Latch;
  }
  if (mc->mode != Macrocell::Mode::Combinational) {
    if (array_clock)
      mc->inputs[kClock] = terms(kClock, {});
    else
      read_clock(m, mc);
  }
}

// A register on a global clock: the line its record chooses and the pin and
// polarity the chip's clock-pair record gives that line.
void ChipDecoder::read_clock(int m, Macrocell* mc) const {
  struct Line {
    int clock;  // 1 or 2
    bool inverted;
  };
  static constexpr Line kLines[7][2] = {
      {{1, false}, {1, true}},  {{1, true}, {2, false}}, {{1, true}, {2, true}}, {{2, true}, {2, false}},
      {{1, false}, {2, false}}, {{1, false}, {2, true}}, {{1, false}, {1, true}}};
  const int line =
      array_.record(kGlobalClockSelect) != nullptr && !array_.selected(kGlobalClockSelect, m) ? 1 : 0;
  int pair = array_.pattern(kGlobalClockPair, 1);
  if (pair < 0) pair = 6;
  if (pair == 0) {
    mc->inputs[kClock] = Input::of(Input::From::Unknown);
    mc->notes.push_back("the global clock pair (type 72) holds no pattern");
    return;
  }
  const Line l = kLines[pair][line];
  const int pin = l.clock == 1 ? clock1_pin(m) : dedicated_pin(kClockInput | kSecondFunction, 0, nullptr);
  if (pin == 0) {
    mc->inputs[kClock] = Input::of(Input::From::Unknown);
    mc->notes.push_back("clocked by global clock " + std::to_string(l.clock) +
                        ", which no dedicated pin carries");
    return;
  }
  mc->inputs[kClock] = Input::from_pin(pin, l.inverted);
}

Input ChipDecoder::terms(int slot, std::vector<int> named) const {
  return Input::terms(std::move(named), forced_inversion(slot));
}

// The slot's own virtual product terms, when the macrocell has some in use.
Input ChipDecoder::own_terms(int slot, const std::vector<int>& program) const {
  return live_positions(slot, program).empty() ? Input{} : terms(slot, {});
}

// The one dedicated pin with the mask bits, as the input of a slot.
Input ChipDecoder::pin_input(int slot, std::uint32_t mask, std::uint32_t without, Macrocell* mc) const {
  std::string text;
  const int p = dedicated_pin(mask, without, &text);
  if (!text.empty()) note(mc, slot, "its pin: " + text);
  if (p == 0) note(mc, slot, "from a dedicated pin the part does not have");
  return p == 0 ? Input::of(Input::From::Unknown) : Input::from_pin(p, false);
}

Input ChipDecoder::unknown_input(int slot, int type, int pattern, Macrocell* mc) const {
  note(mc, slot,
       "record type " + std::to_string(type) + " holds pattern " + std::to_string(pattern) +
           ", which selects nothing");
  return Input::of(Input::From::Unknown);
}

// The XOR's second input: the register itself when it toggles, else as the
// data-select record says, else its own product terms.
Input ChipDecoder::read_second(int m, const std::vector<int>& program, Macrocell* mc) const {
  const int select = array_.pattern(kDataSelect, m);
  if (mc->toggle) return Input::of(Input::From::Feedback);
  if (select == 2 || select == 4) {
    mc->toggle = true;
    mc->invert_data = mc->invert_data || select == 4;
    return Input::of(Input::From::Feedback);
  }
  if (select < 0) return own_terms(kSecond, program);
  return select == 1   ? Input{}
         : select == 3 ? terms(kSecond, {})
                       : unknown_input(kSecond, kDataSelect, select, mc);
}

Input ChipDecoder::read_clear(int m, const std::vector<int>& program, Macrocell* mc) const {
  if (const int p = array_.pattern(kClearSelect, m); p >= 0)
    return p == 1   ? pin_input(kClear, kClearPin, 0, mc)
           : p == 2 ? terms(kClear, {3})
           : p == 3 ? Input{}
                    : unknown_input(kClear, kClearSelect, p, mc);
  if (array_.selected(kGlobalClear, m)) return pin_input(kClear, kClearPin, 0, mc);
  if (const int p = array_.pattern(kP2Clear, m); p >= 0) return p == 2 ? terms(kClear, {2}) : Input{};
  return own_terms(kClear, program);
}

Input ChipDecoder::read_preset(int m, const std::vector<int>& program, Macrocell* mc) const {
  if (const int p = array_.pattern(kPresetSelect, m); p >= 0)
    return p == 1   ? pin_input(kPreset, kPresetPin, 0, mc)
           : p == 2 ? terms(kPreset, {1})
           : p == 3 ? Input{}
                    : unknown_input(kPreset, kPresetSelect, p, mc);
  if (const int p = array_.pattern(kP4Preset, m); p >= 0) return p == 2 ? terms(kPreset, {4}) : Input{};
  return own_terms(kPreset, program);
}

void ChipDecoder::read_controls(int m, const std::vector<int>& program, Macrocell* mc) const {
  mc->inputs[kSecond] = read_second(m, program, mc);
  mc->inputs[kClear] = read_clear(m, program, mc);
  mc->inputs[kPreset] = read_preset(m, program, mc);
  mc->inputs[kEnable] = own_terms(kEnable, program);
  mc->inputs[kOutputEnable] = read_output_enable(m, program, mc);
  if (array_.selected(kP3Clock, m) && mc->inputs[kClock].from == Input::From::Terms)
    mc->inputs[kClock].positions = {3};
}

// The output enable: disabled (type 9), or by its selection record (19, or
// 33 on a part without a product-term enable, whose codes name the pins of
// oe_pin); a code neither record gives disables the output, as an erased
// macrocell is.  Without either record the output enable is its own product
// terms, or always.
Input ChipDecoder::read_output_enable(int m, const std::vector<int>& program, Macrocell* mc) const {
  const Input always = Input::constant(true), never = Input::constant(false);
  if (array_.selected(kOutputDisable, m)) return never;
  auto oe_pin = [&](int which) {
    const int vpin = part_.daf().oe_pin[which];
    const int p = part_.package_pin(vpin);
    if (p == 0) note(mc, kOutputEnable, "oe_pin " + std::to_string(which) + " names no bonded pin");
    return p == 0 ? Input::of(Input::From::Unknown) : Input::from_pin(p, false);
  };
  if (const int p = array_.pattern(kOeSelect, m); p >= 0) {
    if (p == 2) {
      const int which = array_.pattern(kOePinSelect, m);
      if (which == 2 || which == 3) return oe_pin(which - 2);
      std::string text;
      const int pin = dedicated_pin(kSecondFunction, kClockInput, &text);
      if (!text.empty()) note(mc, kOutputEnable, "its pin: " + text);
      return pin == 0 ? Input::of(Input::From::Unknown) : Input::from_pin(pin, false);
    }
    return p == 1 ? Input::terms({0}, false) : p == 3 ? always : never;
  }
  if (const int p = array_.pattern(kOePinSelect, m); p >= 0)
    return p == 2 || p == 3 ? oe_pin(p - 2) : p == 4 ? always : never;
  return live_positions(kOutputEnable, program).empty() ? always : Input::terms({}, false);
}

// Gives each input that takes product terms its positions, and the data sum
// the rest of its own.
void ChipDecoder::claim_positions(int m, const std::vector<int>& program, Macrocell* mc) const {
  std::map<int, int> claimed;  // position -> slot
  for (auto& [slot, in] : mc->inputs) {
    if (in.from != Input::From::Terms) continue;
    const std::vector<int> own = live_positions(slot, program);
    if (in.positions.empty()) {
      in.positions = own;
    } else {
      for (int p : in.positions)
        if (std::find(own.begin(), own.end(), p) == own.end())
          note(mc, slot,
               "takes " + position_name(p) + " by its selection record, but the architecture file has no " +
                   slot_name(slot) + " product term there to program it through");
    }
    if (in.positions.empty()) {
      note(mc, slot,
           "selected from product terms, but the architecture file gives the macrocell none for it");
      in.from = Input::From::Unknown;
    }
    for (int p : in.positions) {
      if (claimed.count(p))
        mc->notes.push_back(position_name(p) + " feeds both the " + slot_name(claimed[p]) + " and the " +
                            slot_name(slot));
      claimed[p] = slot;
    }
  }
  // Records that keep a position out of the sum: P0 to P3 in use as sum
  // terms (pattern 1) or not, P4 inverted into the sum (on) or not, P2 and P4
  // as sum terms (pattern 1) of their clear and preset records, P3 given to
  // the clock.
  auto in_sum = [&](int p) {
    static constexpr int kUse[4] = {kP0Use, kP1Use, kP2Use, kP3Use};
    if (p < 4 && array_.record(kUse[p]) != nullptr) return array_.pattern(kUse[p], m) == 1;
    if (p == 4 && array_.record(kInvP4) != nullptr) return array_.selected(kInvP4, m);
    if (p == 2 && array_.record(kP2Clear) != nullptr) return array_.pattern(kP2Clear, m) == 1;
    if (p == 4 && array_.record(kP4Preset) != nullptr) return array_.pattern(kP4Preset, m) == 1;
    if (p == 3 && array_.selected(kP3Clock, m)) return false;
    return true;
  };
  // The device description's slot table bounds the sum (Basalt's lies on
  // P1 to P5; P0 holds a packed register's data term).
  const ddf& dev = part_.device();
  auto sum_position = [&](int p) {
    if (dev.pterm_count < 1 || dev.pterm_tab[0].b <= 0) return true;
    return p >= dev.pterm_tab[0].a && p < dev.pterm_tab[0].a + dev.pterm_tab[0].b;
  };
  Input data = Input::of(Input::From::Terms);
  for (int p : live_positions(kData, program))
    if (!claimed.count(p) && in_sum(p) && sum_position(p)) data.positions.push_back(p);
  mc->inputs[kData] = data;
}

Macrocell ChipDecoder::macrocell(int m) const {
  Macrocell mc;
  const std::vector<int> program = programs(m);
  mc.toggle = array_.selected(kToggle, m);
  mc.invert_data = array_.selected(kInvertData, m);
  read_mode(m, &mc);
  read_controls(m, program, &mc);
  read_packing(m, &mc);
  claim_positions(m, program, &mc);
  return mc;
}

// A packed macrocell (type 85 on) holds a register whose data is the P0
// term alone beside the combinational output of its sum; type 74 on sends
// the combinational output to the macrocell's row line (else the
// register's), type 75 on feeds it back in the LAB (else the register's).
// A macrocell not packed has one output, which both records must name.
void ChipDecoder::read_packing(int m, Macrocell* mc) const {
  if (array_.record(kPackedRegister) == nullptr) return;
  mc->packed = array_.selected(kPackedRegister, m);
  if (array_.record(kGlobalCout) != nullptr) mc->combinational_global = array_.selected(kGlobalCout, m);
  if (array_.record(kLocalCout) != nullptr) mc->combinational_local = array_.selected(kLocalCout, m);
  if (mc->packed) {
    if (mc->mode == Macrocell::Mode::Combinational)
      mc->notes.push_back("a packed macrocell (type 85) whose clock selection (type 21) bypasses its register");
    return;
  }
  const bool comb = mc->mode == Macrocell::Mode::Combinational;
  if (mc->combinational_global != comb || mc->combinational_local != comb)
    mc->notes.push_back(std::string("records 74 and 75 send the ") +
                        (mc->combinational_global ? "combinational" : "registered") + " output to the row line and the " +
                        (mc->combinational_local ? "combinational" : "registered") +
                        " one to the LAB, but the macrocell is not packed");
  mc->combinational_global = mc->combinational_local = comb;
}

std::string ChipDecoder::term_text(const Term& t) const {
  if (!t.error.empty()) return "(" + t.error + ")";
  if (t.gnd) return "0";
  if (t.literals.empty()) return "1";
  std::string out;
  for (const Literal& l : t.literals) {
    if (!out.empty()) out += " & ";
    if (l.inverted) out += "!";
    switch (l.kind) {
      case Source::Macrocell:
        out += "mc" + std::to_string(l.index);
        break;
      case Source::Pin:
        out += "pin" + std::to_string(part_.package_pin(l.index));
        break;
      case Source::Expander:
        out += "x" + std::to_string(l.index);
        break;
      case Source::Routed:
        out += "in" + std::to_string(l.index);
        break;
    }
  }
  return out;
}

std::string ChipDecoder::describe(int m, const Macrocell& mc) const {
  std::string out = mc.mode == Macrocell::Mode::Combinational ? "combinational"
                    : mc.mode == Macrocell::Mode::Latch       ? "latch"
                                                              : "register";
  if (mc.toggle) out += ", toggling";
  if (mc.invert_data) out += ", data inverted";
  for (const auto& [slot, in] : mc.inputs) {
    if (in.from == Input::From::None) continue;
    out += std::string("; ") + slot_name(slot) + ": ";
    if (in.inverted) out += "inverted ";
    switch (in.from) {
      case Input::From::None:
        break;
      case Input::From::Unknown:
        out += "unknown";
        break;
      case Input::From::Feedback:
        out += "the register";
        break;
      case Input::From::Constant:
        out += in.value ? "1" : "0";
        break;
      case Input::From::Pin:
        out += "pin " + std::to_string(in.pin);
        break;
      case Input::From::Terms:
        for (std::size_t k = 0; k < in.positions.size(); ++k)
          out += (k ? " # " : "") + position_name(in.positions[k]) + "(" +
                 term_text(array_.pterm(m, in.positions[k])) + ")";
        if (in.positions.empty()) out += "no term";
        break;
    }
  }
  return out;
}

// --- The netlist ------------------------------------------------------------------------------------

namespace {

// Builds the cells of a chip: every macrocell's output first (so that
// feedback can name it), then its logic; expanders as their LABs use them.
class Builder {
 public:
  Builder(const Part& part, const ChipDecoder& chip) : part_(part), chip_(chip), array_(chip.array()) {}

  chip_model::Netlist build() {
    const daf_record& d = part_.daf();
    note_unread_records();
    out_.assign(static_cast<std::size_t>(d.hdr.n_mcs) + 1, -1);
    local_ = out_;
    std::vector<Macrocell> mcs(static_cast<std::size_t>(d.hdr.n_mcs) + 1);
    for (int m = 1; m <= d.hdr.n_mcs; ++m) {
      mcs[m] = chip_.macrocell(m);
      Cell placeholder;
      out_[m] = local_[m] = net_.add(placeholder);
      if (mcs[m].packed) local_[m] = net_.add(placeholder);
    }
    for (int m = 1; m <= d.hdr.n_mcs; ++m) build_macrocell(m, mcs[m]);
    if (pins_are_routed()) routed_pins();
    for (int p = 1; p <= d.hdr.n_pins; ++p) {
      const int owner = d.pin_mc[p];
      if (owner < 1 || owner > d.hdr.n_mcs) continue;
      const int m = d.output_mc[owner];
      const int package = part_.package_pin(p);
      if (m < 1 || m > d.hdr.n_mcs || package == 0) continue;
      chip_model::Driver& driver = net_.drivers[package];
      driver = {Ref::cell(out_[m]), input_ref(m, mcs[m], kOutputEnable, Ref::constant(true)),
                "macrocell " + std::to_string(m), mcs[m].oe_notes};
    }
    return std::move(net_);
  }

 private:
  void note_unread_records() {
    const daf_record& d = part_.daf();
    std::set<int> seen;
    for (int i = 1; i <= d.hdr.arch1_bits; ++i)
      if (!kRead.count(d.arch_hdr1[i].arch_type) && seen.insert(d.arch_hdr1[i].arch_type).second)
        net_.notes.push_back("record type " + std::to_string(d.arch_hdr1[i].arch_type) +
                             " is not read by the checker");
    for (int i = 1; i <= d.hdr.arch2_bits; ++i)
      if (!kRead2.count(d.arch_hdr2[i].arch_type) && seen.insert(d.arch_hdr2[i].arch_type).second)
        net_.notes.push_back("word-line record type " + std::to_string(d.arch_hdr2[i].arch_type) +
                             " is not read by the checker");
  }

  // A packed macrocell: its register takes the P0 term, its sum is the
  // combinational output; the row line and the local feedback each take
  // the one their record names (buffers at out_[m] and local_[m]).
  void build_packed(int m, const Macrocell& mc) {
    const std::string name = "macrocell " + std::to_string(m);
    Cell logic;
    logic.kind = Cell::Kind::Xor;
    logic.name = name + " combinational output";
    logic.a = terms_ref(m, mc.inputs.at(kData).positions, name + " data");
    if (mc.invert_data) logic.a = !logic.a;
    logic.b = Ref::constant(false);
    logic.about = chip_.describe(m, mc);
    const Ref comb = Ref::cell(net_.add(logic));
    Cell r;
    r.kind = mc.mode == Macrocell::Mode::Latch ? Cell::Kind::Latch : Cell::Kind::Register;
    r.name = name + " packed register";
    r.notes = mc.notes;
    r.about = chip_.describe(m, mc);
    r.d = terms_ref(m, {0}, name + " packed register data");
    r.clock = input_ref(m, mc, kClock, Ref::unknown());
    if (mc.inputs.at(kClock).from == Input::From::None) r.notes.push_back("a register without a clock");
    r.clear = !input_ref(m, mc, kClear, Ref::constant(true));
    r.preset = !input_ref(m, mc, kPreset, Ref::constant(true));
    const Ref reg = Ref::cell(net_.add(r));
    auto buffer = [&](int at, bool combinational, const char* what) {
      Cell b;
      b.name = name + " " + what;
      b.products.push_back({combinational ? comb : reg});
      net_.cells[static_cast<std::size_t>(at)] = b;
    };
    buffer(out_[m], mc.combinational_global, "row line");
    buffer(local_[m], mc.combinational_local, "local feedback");
  }

  void build_macrocell(int m, const Macrocell& mc) {
    if (mc.packed) return build_packed(m, mc);
    const std::string name = "macrocell " + std::to_string(m);
    Ref sum = terms_ref(m, mc.inputs.at(kData).positions, name + " data");
    if (mc.invert_data) sum = !sum;
    Ref second = Ref::constant(false);
    const Input& s = mc.inputs.at(kSecond);
    if (s.from == Input::From::Feedback)
      second = Ref::cell(out_[m]);
    else if (s.from != Input::From::None)
      second = input_ref(m, mc, kSecond, Ref::constant(false));
    Cell logic;
    logic.kind = Cell::Kind::Xor;
    logic.a = sum;
    logic.b = second;
    if (mc.mode == Macrocell::Mode::Combinational) {
      if (mc.toggle) logic.notes.push_back("a combinational macrocell is set to toggle");
      logic.name = name;
      logic.about = chip_.describe(m, mc);
      logic.notes.insert(logic.notes.end(), mc.notes.begin(), mc.notes.end());
      net_.cells[static_cast<std::size_t>(out_[m])] = logic;
      return;
    }
    logic.name = name + " register input";
    const int d = net_.add(logic);
    Cell r;
    r.kind = mc.mode == Macrocell::Mode::Latch ? Cell::Kind::Latch : Cell::Kind::Register;
    r.name = name;
    r.notes = mc.notes;
    r.about = chip_.describe(m, mc);
    r.d = Ref::cell(d);
    r.clock = input_ref(m, mc, kClock, Ref::unknown());
    if (mc.inputs.at(kClock).from == Input::From::None) r.notes.push_back("a register without a clock");
    r.enable = input_ref(m, mc, kEnable, Ref::constant(true));
    // The register's clear and preset act while their (active-low) inputs
    // are 0.
    r.clear = !input_ref(m, mc, kClear, Ref::constant(true));
    r.preset = !input_ref(m, mc, kPreset, Ref::constant(true));
    net_.cells[static_cast<std::size_t>(out_[m])] = r;
  }

  // The value macrocell m's input `slot` presents to the register or pin;
  // `absent` when the input is not used.
  Ref input_ref(int m, const Macrocell& mc, int slot, Ref absent) {
    const Input& in = mc.inputs.at(slot);
    Ref r = absent;
    switch (in.from) {
      case Input::From::None:
        return absent;
      case Input::From::Unknown:
        return Ref::unknown();
      case Input::From::Constant:
        return Ref::constant(in.value);
      case Input::From::Feedback:
        r = Ref::cell(out_[m]);
        break;
      case Input::From::Pin:
        r = Ref::pin(in.pin);
        break;
      case Input::From::Terms:
        r = terms_ref(m, in.positions, "macrocell " + std::to_string(m) + " " + slot_name(slot));
        break;
    }
    return in.inverted ? !r : r;
  }

  // A cell for the OR of the product terms at the positions of macrocell m.
  Ref terms_ref(int m, const std::vector<int>& positions, const std::string& name) {
    Cell c;
    c.name = name;
    const int lab = part_.daf().mc_lab[m];
    for (int p : positions) {
      const Term t = array_.pterm(m, p);
      c.products.push_back(product(t, lab, position_name(p), &c.notes));
    }
    return Ref::cell(net_.add(std::move(c)));
  }

  Product product(const Term& t, int lab, const std::string& where, std::vector<std::string>* notes) {
    if (!t.error.empty()) {
      notes->push_back(where + ": " + t.error);
      return {Ref::unknown()};
    }
    if (t.gnd) return {Ref::constant(false)};
    Product p;
    for (const Literal& l : t.literals) p.push_back(literal_ref(l, lab, where, notes));
    return p;
  }

  Ref literal_ref(const Literal& l, int lab, const std::string& where, std::vector<std::string>* notes) {
    Ref r = Ref::unknown();
    switch (l.kind) {
      case Source::Macrocell:  // the LAB's local feedback line
        r = Ref::cell(local_[static_cast<std::size_t>(l.index)]);
        break;
      case Source::Pin:
        if (const int p = part_.package_pin(l.index); p != 0)
          r = Ref::pin(p);
        else
          notes->push_back(where + ": virtual pin " + std::to_string(l.index) + " is not bonded");
        break;
      case Source::Expander:
        r = expander_ref(l.index, lab);
        break;
      case Source::Routed:
        r = lab_input_ref(lab, l.index, where, notes);
        break;
    }
    return l.inverted ? !r : r;
  }

  // Routing element codes of the routing architecture.
  enum : int {
    kMcell = 1, kLabInput = 4, kRowPin = 6, kColumnPin = 7, kClearLine = 16, kEnableLine = 17, kDedicated = 19
  };

  // What LAB input multiplexer x of LAB lab carries: the macrocell or pin
  // its routing selects lead back to.  LAB lab (1-based) lies in row
  // (lab - 1) / columns and column (lab - 1) mod columns of the routing
  // architecture (Slate: one row whose columns are the LABs).
  Ref lab_input_ref(int lab, int x, const std::string& where, std::vector<std::string>* notes) {
    const maf_route::Routing& r = *part_.routing();
    const int columns = std::max(1, static_cast<int>(r.maf().columns));
    const int input = r.find(kLabInput, (lab - 1) / columns, (lab - 1) % columns, x);
    if (input < 0) {
      notes->push_back(where + ": LAB input " + std::to_string(x) + " of LAB " + std::to_string(lab) +
                       ": the routing architecture has no such multiplexer");
      return Ref::unknown();
    }
    return routed_ref(input, where + ": LAB input " + std::to_string(x) + " of LAB " + std::to_string(lab), notes);
  }

  // The signal a routing element carries: the macrocell or pin its selects
  // lead back to (an element of a pin is the pin's input).
  Ref routed_ref(int element, const std::string& where, std::vector<std::string>* notes) {
    const maf_route::Routing& r = *part_.routing();
    std::string why;
    const int e = r.driver(
        element, {kMcell, kRowPin, kColumnPin, kDedicated}, [this](std::int64_t a) { return array_.bit(a); }, &why);
    if (e < 0) {
      notes->push_back(where + ": " + why);
      return Ref::unknown();
    }
    if (const std::optional<Ref> found = element_ref(e)) return *found;
    notes->push_back(where + ": " + r.name(e) + " names no macrocell or pin");
    return Ref::unknown();
  }

  // A macrocell or pin element as a signal; none when it names neither.
  std::optional<Ref> element_ref(int e) {
    const maf_route::Routing& r = *part_.routing();
    const maf_element& el = r.element(e);
    const int columns = std::max(1, static_cast<int>(r.maf().columns));
    if (r.code(e) == kMcell) {
      if (const int m = macrocell_at(el.row * columns + el.column + 1, el.index); m > 0) return Ref::cell(out_[m]);
      return std::nullopt;
    }
    if (const int v = pin_vpin(e); v > 0)
      if (const int p = part_.package_pin(v); p > 0) return Ref::pin(p);
    return std::nullopt;
  }

  // Macrocell `index` of LAB lab, in macrocell order.
  int macrocell_at(int lab, int index) const {
    const daf_record& d = part_.daf();
    for (int m = 1, k = 0; m <= d.hdr.n_mcs; ++m)
      if (d.mc_lab[m] == lab && k++ == index) return m;
    return 0;
  }

  // The virtual pin of a pin element.  On a row/column part (rows in the
  // device description) a row pin is the I/O pin of its row and peripheral
  // slot, a column pin that of its column and slot, a dedicated input the
  // one of its place among the dedicated inputs; on a Slate-type part the
  // index is the pin's place among all pins.
  int pin_vpin(int e) const {
    const maf_route::Routing& r = *part_.routing();
    const maf_element& el = r.element(e);
    const ddf& dev = part_.device();
    const bool row_column = dev.aux_hdr.rows > 0;
    for (int v = 1; v <= dev.hdr.VPNum; ++v) {
      const ddf_vp& p = dev.vp[v];
      if (!(p.mask & 0x1) || p.periph_index != el.index) continue;
      const bool dedicated = !(p.mask & kIoPinMask);
      if (!row_column) return v;
      if (r.code(e) == kDedicated && dedicated) return v;
      if (r.code(e) == kRowPin && !dedicated && p.row == el.row && p.col < 0) return v;
      if (r.code(e) == kColumnPin && !dedicated && p.col == el.column && p.row < 0) return v;
    }
    return 0;
  }

  // Whether the chip's pins take their data from routing elements (Basalt):
  // no I/O pin of the architecture file is also a macrocell.
  bool pins_are_routed() const {
    const daf_record& d = part_.daf();
    const ddf& dev = part_.device();
    if (part_.routing() == nullptr) return false;
    for (int p = 1; p <= d.hdr.n_pins && p <= dev.hdr.VPNum; ++p)
      if ((dev.vp[p].mask & kIoPinMask) && d.pin_mc[p] != 0) return false;
    return true;
  }

  // Every row and column pin whose multiplexer selects a source is driven
  // by what that source carries, under the output enable its pin record
  // (type 77) selects: 1 always, 2 clear line 1, 3 + k output-enable line k
  // (each line carrying the signal its own select leads back to), any other
  // code never.  A pin whose multiplexer selects none is an input.
  void routed_pins() {
    constexpr int kOutputEnableSelect = 77;
    const maf_route::Routing& r = *part_.routing();
    for (int e = 0; e < r.maf().num_elements; ++e) {
      if (r.code(e) != kRowPin && r.code(e) != kColumnPin) continue;
      const int vpin = pin_vpin(e), package = part_.package_pin(vpin);
      std::string why;
      const int source = r.selected(e, [this](std::int64_t a) { return array_.bit(a); }, &why);
      if (package == 0) continue;
      if (source < 0 && why.find("selects none") != std::string::npos) continue;
      chip_model::Driver& driver = net_.drivers[package];
      driver.name = "pin " + std::to_string(package) + " (" + r.name(e) + ")";
      std::vector<std::string> notes;
      if (source < 0) {
        notes.push_back(why);
        driver.data = Ref::unknown();
      } else {
        driver.data = routed_ref(source, "its data", &notes);
      }
      const int select = array_.pattern(kOutputEnableSelect, vpin);
      if (select < 0) {
        notes.push_back("the part has no output-enable record (type 77): the pin is taken as always driven");
        driver.enable = Ref::constant(true);
      } else if (select == 1) {
        driver.enable = Ref::constant(true);
      } else if (select == 2 || select >= 3) {
        const int line = select == 2 ? r.find(kClearLine, -1, -1, 1) : r.find(kEnableLine, -1, -1, select - 3);
        driver.enable = line < 0 ? Ref::unknown() : routed_ref(line, "its output enable", &driver.notes);
        if (line < 0) driver.notes.push_back("output-enable pattern " + std::to_string(select) + " names no line");
      } else {
        driver.enable = Ref::constant(false);
      }
      // Notes on the data go with a cell of their own, so that the comparison
      // reports them with the pin.
      if (!notes.empty()) {
        Cell c;
        c.kind = Cell::Kind::Sum;
        c.name = driver.name + " data";
        c.products.push_back({driver.data});
        c.notes = notes;
        driver.data = Ref::cell(net_.add(std::move(c)));
      }
    }
  }

  Ref expander_ref(int e, int lab) {
    const auto key = std::make_pair(lab, e);
    if (auto it = expanders_.find(key); it != expanders_.end()) return Ref::cell(it->second);
    Cell c;
    c.name = "LAB " + std::to_string(lab) + " expander " + std::to_string(e);
    const int id = net_.add(c);
    expanders_[key] = id;
    Cell built;
    built.name = c.name;
    built.products.push_back(product(array_.expander(e, lab), lab, "its row", &built.notes));
    net_.cells[static_cast<std::size_t>(id)] = built;
    return Ref::cell(id);
  }

  const Part& part_;
  const ChipDecoder& chip_;
  const Decoder& array_;
  chip_model::Netlist net_;
  std::vector<int> out_, local_;  // a macrocell's row-line and local-feedback outputs
  std::map<std::pair<int, int>, int> expanders_;
};

}  // namespace

chip_model::Netlist ChipDecoder::netlist() const { return Builder(part_, *this).build(); }

std::string check_compiled(const Part& part, const std::string& dir, const std::string& project,
                           const qls_cnf::Design& design, const chip_model::Stimulus& stimulus, int steps) {
  const std::string base = dir + "/" + project;
  const std::string fit = qls_test::read_file(base + ".fit");
  const std::map<std::string, int> pins = chip_model::fit_pins(fit);
  const Bits files[] = {jedec_bits(part, qls_test::read_file(base + ".jed")),
                        pof_bits(part, qls_test::read_bytes(base + ".pof"))};
  const char* names[] = {".jed", ".pof"};
  std::vector<chip_model::Netlist> chips;
  for (const Bits& f : files)
    if (f.error.empty()) {
      chips.push_back(ChipDecoder(part, f.bits).netlist());
      chips.back().connected = chip_model::fit_connected_pins(fit);
    }
  std::vector<const chip_model::Netlist*> run;
  for (const chip_model::Netlist& c : chips) run.push_back(&c);
  const std::vector<chip_model::Comparison> results =
      chip_model::compare(run, design, pins, stimulus, steps, 1);
  std::string out;
  for (std::size_t k = 0, r = 0; k < 2; ++k) {
    if (!files[k].error.empty()) {
      out += std::string(names[k]) + ": " + files[k].error + "\n";
      continue;
    }
    const chip_model::Comparison& c = results[r++];
    if (!c.same())
      out += std::string(names[k]) + ": differs in " + std::to_string(c.differing) + " of " +
             std::to_string(c.steps) + " cycles; " + c.first + "\n";
  }
  return out;
}

}  // namespace pt_decode
