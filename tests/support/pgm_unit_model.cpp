// The programming unit model: the driver entry points over one Unit.
#include "support/pgm_unit_model.h"

#include <cstdio>
#include <cstring>

#include "phmw/phm.h"
#include "pgmw/pgm.h"

namespace pgm_unit {

namespace {

// The one unit that all entry points read and change. Tests reach the same object through unit().
Unit the_unit;
// The lamp's time adds up over all exposures. These values live outside Unit, so reset() has to
// clear them separately.
std::uint64_t lamp_on_since = 0, lamp_used_ms = 0;
bool lamp_on = false;

// Each list ends with a 0 or null entry. fill_attributes reports entry 0 of the port and baud
// lists as the value in use.
const std::uint32_t kAddresses[] = {0x280, 0x280, 0x2A0, 0x300, 0};
const char* const kPorts[] = {"COM1:", "COM1:", "COM2:", "COM3:", "COM4:", nullptr};
const std::uint32_t kBauds[] = {38400, 9600, 19200, 38400, 0};

// Hands the result back so that an entry point can log and return in one statement. A call is
// logged after its effect, and refused calls are logged too.
long long log_call(const char* name, std::vector<long long> args, long long result) {
  the_unit.calls.push_back({name, std::move(args), result});
  return result;
}

// Gives the number of pulses that a bit needs to move. A value set by the test wins; otherwise a
// hash of seed, cell and bit yields 1 to 3, so the same device behaves the same in every run.
int threshold(const Device& d, const Cell& c, int bit) {
  auto it = d.thresholds.find({c, bit});
  if (it != d.thresholds.end()) return it->second;
  std::uint32_t h = d.seed * 2654435761u;
  for (int v : {std::get<0>(c), std::get<1>(c), std::get<2>(c), bit}) h = (h ^ static_cast<std::uint32_t>(v)) * 16777619u;
  return 1 + static_cast<int>((h >> 7) % 3);
}

// Depends on the mode of the latest program_setup call.
bool margin_read() { return (the_unit.mode & 2) != 0; }

// Gives up to `pulses` pulses to the bits of a word that must move; the
// pulses given, and whether every such bit moved.
bool pulse_word(const Cell& c, std::uint16_t mask, std::uint16_t data, int pulses, int* given) {
  Device& d = the_unit.device;
  // Only bits that data wants away from blank can move. With blank 0xFFFF, data 0xFFF0 and mask
  // 0x00FF this is 0x000F. A bit that has moved already but that data wants blank is not looked at
  // and doesn't fail the word.
  const std::uint16_t move = static_cast<std::uint16_t>((data ^ d.blank) & mask);
  auto& counts = d.given[c];
  // emplace leaves an existing word as it is, so a second programming builds on the first; a new
  // cell starts blank.
  std::uint16_t& w = d.words.emplace(c, d.blank).first->second;
  auto moved = [&](int b) { return (((w ^ d.blank) >> b) & 1) != 0; };
  auto all_moved = [&] {
    for (int b = 0; b < 16; ++b)
      if (((move >> b) & 1) && !moved(b)) return false;
    return true;
  };
  int k = 0;
  // Stops as soon as all bits have moved: bits needing 1 and 3 pulses use 3 of an allowed 5. When
  // nothing has to move, no pulse is given and the word passes.
  while (k < pulses && !all_moved()) {
    ++k;
    for (int b = 0; b < 16; ++b) {
      // Moved bits must be skipped, as the exclusive-or below would flip them back. A dead bit
      // never moves, so its word uses up all the pulses and fails.
      if (((move >> b) & 1) == 0 || moved(b) || d.dead.count({c, b})) continue;
      // Counts last from call to call: a bit with threshold 3 moves on the third call of one pulse
      // each. They stop at 255 instead of wrapping to 0.
      if (counts[static_cast<std::size_t>(b)] < 255) ++counts[static_cast<std::size_t>(b)];
      if (counts[static_cast<std::size_t>(b)] >= threshold(d, c, b)) w = static_cast<std::uint16_t>(w ^ (1u << b));
    }
  }
  *given = k;
  return all_moved();
}

// A cell that was never pulsed has no entry and reads as blank; reading adds none.
std::uint16_t read_word(const Cell& c) {
  const Device& d = the_unit.device;
  auto it = d.words.find(c);
  std::uint16_t w = it != d.words.end() ? it->second : d.blank;
  // A weak bit looks blank in a margin read although an ordinary read shows it programmed. With
  // blank 0xFFFF, a stored 0xFFFE and bit 0 weak, the margin read gives 0xFFFF.
  if (margin_read())
    for (int b = 0; b < 16; ++b)
      if (d.weak.count({c, b})) w = static_cast<std::uint16_t>((w & ~(1u << b)) | (d.blank & (1u << b)));
  return w;
}

// The pulse counts go with the words, so after an erase each bit needs its full threshold again.
// Dead and weak bits and set thresholds stay.
void blank_all() {
  the_unit.device.words.clear();
  the_unit.device.given.clear();
}

// The description pointer refers to the unit's own string, so it holds only until that string is
// changed or the unit is reset.
void fill_attributes(phm_hw_attributes* a) {
  const Unit& u = the_unit;
  a->description = u.description.c_str();
  a->address_list = kAddresses;
  a->port_list = kPorts;
  a->baud_list = kBauds;
  a->status = u.status;
  a->card_type = u.as_cable ? 0 : 4;
  a->unit_type = u.as_cable ? 13 : 7;
  a->adapter_type = u.adapter_type;
  a->adapter_id = u.adapter_id;
  a->address = u.as_cable ? 4095 : u.address;
  a->port = kPorts[0];
  a->baud_rate = kBauds[0];
  a->flags = u.as_cable ? 0x28 : 0x06;
  a->reserved = 0;
  a->record_version = 12;
  a->calibration = 1000;
}

// Works out the channel levels afresh at each call, into one static buffer that the next call
// overwrites.
const Channels& outputs() {
  static Channels out;
  out.fill(0);
  Unit& u = the_unit;
  if (u.behaviour) {
    u.behaviour(u.enables, u.levels, &out);
  } else {
    // Without a behaviour from the test, a channel reads back its own level where its enable bit
    // is set and 0 elsewhere.
    for (std::size_t w = 0; w < out.size(); ++w) out[w] = static_cast<std::uint16_t>(u.enables[w] & u.levels[w]);
  }
  // Stuck channels come last, so they override both driven levels and the test's behaviour. The
  // 464 channels are the groups 0 to 28 of 16 each: channel 35 is bit 3 of group 2.
  for (const auto& [channel, lvl] : u.stuck) {
    if (channel < 0 || channel >= 464) continue;
    std::uint16_t& w = out[static_cast<std::size_t>(channel / 16)];
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << (channel % 16));
    w = static_cast<std::uint16_t>(lvl != 0 ? w | bit : w & ~bit);
  }
  return out;
}

// ---- Entry points ----------------------------------------------------------------------------

int configure_sram(int mode, std::uint32_t size, void* data) {
  Configuration c;
  c.mode = mode;
  c.size = size;
  // In this mode data is an open file, read from its current position to the end and left open. ch
  // is an int so that a 0xFF byte is not taken for EOF.
  if (mode == 8 && data != nullptr) {
    std::FILE* f = static_cast<std::FILE*>(data);
    int ch;
    while ((ch = std::fgetc(f)) != EOF) c.bytes.push_back(static_cast<std::uint8_t>(ch));
  } else if (data != nullptr && mode != PGD_DOWNLOAD_CABLE_INIT && mode != PGD_DOWNLOAD_CABLE_END) {
    // The opening call gives the whole stream's length and the closing one
    // none: only the calls between carry that many bits.
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The size counts bits and is rounded up to whole bytes: 10 bits take 2 bytes.
    c.bytes.assign(p, p + (size + 7) / 8);
  }
  // The configuration is recorded even when configure_ok makes the call answer 0.
  the_unit.configurations.push_back(std::move(c));
  return static_cast<int>(log_call("configure_sram", {mode, size}, the_unit.configure_ok ? 1 : 0));
}

// Programs all 16 bits of the word at the tree, column and row set before. A pulse count of 0 or
// less counts as 1.
int program_byte(int value, int pulses) {
  int given = 0;
  const bool ok = pulse_word({the_unit.tree, the_unit.column, the_unit.row}, 0xFFFF, static_cast<std::uint16_t>(value),
                             pulses > 0 ? pulses : 1, &given);
  return static_cast<int>(log_call("program_byte", {value, pulses}, ok ? 1 : 0));
}

int program_bytes_on_column(int first_row, int count, const std::uint16_t* masks, const std::uint16_t* values,
                            int pulses, int* used) {
  bool ok = true;
  int most = 0;
  for (int i = 0; i < count; ++i) {
    int given = 0;
    // pulse_word stands before ok in the && so that the remaining rows still get their pulses
    // after one has failed.
    ok = pulse_word({the_unit.tree, the_unit.column, first_row + i}, masks != nullptr ? masks[i] : 0xFFFF, values[i],
                    pulses > 0 ? pulses : 1, &given) &&
         ok;
    // The pulses reported are those of the slowest word, not a sum: 1, 3 and 2 give 3.
    if (given > most) most = given;
  }
  if (used != nullptr) *used = most;
  return static_cast<int>(log_call("program_bytes_on_column", {first_row, count, pulses, most}, ok ? 1 : 0));
}

// The last two supplies appear only in the log; mode is what later reads consult, through
// margin_read().
int program_setup(int mode, int pulse, int supply, int level, int vpd, int vpg) {
  Unit& u = the_unit;
  u.mode = mode;
  u.pulse = pulse;
  u.supply = supply;
  u.level = level;
  return static_cast<int>(log_call("program_setup", {mode, pulse, supply, level, vpd, vpg}, 1));
}

// Reads at the row passed in, not at the one set by set_row_address, which program_byte uses.
int read_byte(int row_value) {
  return static_cast<int>(log_call("read_byte", {row_value}, read_word({the_unit.tree, the_unit.column, row_value})));
}

int read_bytes_on_column(int first_row, int count, const std::uint16_t* masks, std::uint16_t* out) {
  // Bits outside a mask come back as 0, whatever the blank state; a null mask list passes all 16
  // bits.
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<std::uint16_t>(read_word({the_unit.tree, the_unit.column, first_row + i}) &
                                        (masks != nullptr ? masks[i] : 0xFFFF));
  return static_cast<int>(log_call("read_bytes_on_column", {first_row, count}, 1));
}

int read_chgrp(int group) {
  if (group < 0 || group > 28) return static_cast<int>(log_call("read_chgrp", {group}, 0));
  return static_cast<int>(log_call("read_chgrp", {group}, outputs()[static_cast<std::size_t>(group)]));
}

int read_silicon_id(int selector, int index) {
  const Device& d = the_unit.device;
  auto it = d.silicon_id_at.find({selector, index});
  // An answer set for this selector and index wins, then the plain list by index alone, then 0.
  int v = 0;
  if (it != d.silicon_id_at.end()) v = it->second;
  else if (index >= 0 && static_cast<std::size_t>(index) < d.silicon_id.size()) v = d.silicon_id[static_cast<std::size_t>(index)];
  return static_cast<int>(log_call("read_silicon_id", {selector, index}, v));
}

int bulk_erase(int param, int mode, int count, int* used) {
  blank_all();
  if (used != nullptr) *used = 1;
  return static_cast<int>(log_call("bulk_erase", {param, mode, count}, 1));
}

int bulk_program(int count, int* used) {
  Device& d = the_unit.device;
  for (auto& [cell, w] : d.words) w = static_cast<std::uint16_t>(~d.blank);
  if (used != nullptr) *used = 1;
  return static_cast<int>(log_call("bulk_program", {count}, 1));
}

// Stores only the level; the channel shows it once its enable bit is set through set_chgrp_io. The
// order of the two calls doesn't matter, because outputs() combines them at reading time.
int set_chgrp_dr(int group, int value) {
  if (group < 0 || group > 28) return static_cast<int>(log_call("set_chgrp_dr", {group, value}, 0));
  the_unit.levels[static_cast<std::size_t>(group)] = static_cast<std::uint16_t>(value);
  return static_cast<int>(log_call("set_chgrp_dr", {group, value}, 1));
}

int set_chgrp_io(int group, int value) {
  if (group < 0 || group > 28) return static_cast<int>(log_call("set_chgrp_io", {group, value}, 0));
  the_unit.enables[static_cast<std::size_t>(group)] = static_cast<std::uint16_t>(value);
  return static_cast<int>(log_call("set_chgrp_io", {group, value}, 1));
}

int set_column_address(int column) {
  the_unit.column = column;
  return static_cast<int>(log_call("set_column_address", {column}, 1));
}

int set_row_address(int row) {
  the_unit.row = row;
  // The answer is the row itself, so row 0 answers 0, where set_column_address answers 1.
  return static_cast<int>(log_call("set_row_address", {row}, row));
}

// Carries out the setup operations without logging them; setup() does that. The meaning of arg and
// record changes with op. Status moves from 1 to 2 when the unit is taken (op 9) and back when it
// is given up (op 10).
int setup_op(int op, std::intptr_t arg, void* record) {
  Unit& u = the_unit;
  switch (op) {
    case 1:  // PGD_SETUP_INIT
      // A unit that is held can't be initialised again until its holder lets go.
      if (u.status == 2) return 0;
      if (!u.as_cable) u.address = static_cast<std::uint32_t>(arg);
      u.status = 1;
      return 1;
    case 2:
      if (u.as_cable) {
        if (record != nullptr) *static_cast<std::uint32_t*>(record) = 38400;
        return 1;
      }
      // A card answers only at the address its last initialisation gave.
      return static_cast<std::uint32_t>(arg) == u.address ? 1 : 0;
    case 3: return 1;
    case 4: return u.diagnostic;
    case 5:
      // Each success uses up one link; operation 22 gives one back.
      if (u.links < 1) return 0;
      --u.links;
      return 1;
    case 6: {
      // The part type is kept even when the list below refuses it. An empty list accepts every
      // type.
      u.part_type = static_cast<int>(arg);
      if (u.part_types.empty()) return 1;
      for (int t : u.part_types)
        if (t == arg) return 1;
      return 0;
    }
    case 7: {
      auto* level = static_cast<int*>(record);
      // The level rises by arg but stops at the limit, and only a call that starts there is
      // refused. With limit 100, level 95 and step 10 the caller gets 100 and success, and the
      // next call fails.
      if (level == nullptr || *level >= u.walkout_limit) return 0;
      *level += static_cast<int>(arg);
      if (*level > u.walkout_limit) *level = u.walkout_limit;
      return 1;
    }
    case 8: u.led = static_cast<int>(arg); return 1;
    case 9:
      if (u.status != 1 || u.holder != 0) return 0;
      u.status = 2;
      u.holder = arg;
      return 1;
    case 10:
      // Only the holder that took the unit can release it.
      if (u.status != 2 || u.holder != arg) return 0;
      u.status = 1;
      u.holder = 0;
      return 1;
    case 12:
      if (arg != 68 || record == nullptr) return 0;
      fill_attributes(static_cast<phm_hw_attributes*>(record));
      return 1;
    case 13: return u.device.backwards ? 1 : 0;
    case 14: {
      // The caller passes arg words of channels to check. Those on open channels are cleared in
      // place, so the bits left are the ones with contact, and a single cleared bit makes the
      // answer 0.
      auto* words = static_cast<std::uint16_t*>(record);
      bool good = true;
      for (int c : u.device.open_channels)
        if (words != nullptr && c >= 0 && c / 16 < arg && ((words[c / 16] >> (c % 16)) & 1)) {
          words[c / 16] = static_cast<std::uint16_t>(words[c / 16] & ~(1u << (c % 16)));
          good = false;
        }
      return good ? 1 : 0;
    }
    case 15:
      if (u.handler.empty()) return 0;
      // The next device replaces the current one whole, with its words, pulse counts and faults.
      u.device = u.handler.front();
      u.handler.pop_front();
      return 1;
    case 16: u.bins.push_back(static_cast<int>(arg)); return 1;
    case 17: {
      auto it = u.spare_masks.find(static_cast<int>(arg));
      if (record != nullptr) *static_cast<std::uint16_t*>(record) = it != u.spare_masks.end() ? it->second : 0;
      return 1;
    }
    case 18:
      if (record != nullptr) *static_cast<int*>(record) = 1;
      return 1;
    case 19: {
      const int on = record != nullptr ? *static_cast<int*>(record) : 0;
      const std::uint64_t now = pgm_clock_ms(), limit = static_cast<std::uint64_t>(u.lamp_minutes) * 60000u;
      if (on != 0) {
        // With a limit of one minute, 40 s already used and 20 s more reach exactly 60000 ms: that
        // exposure still erases, but the next switching on is refused. A limit of 0 means none.
        if (limit != 0 && lamp_used_ms >= limit) return 0;
        lamp_on = true;
        lamp_on_since = now;
        return 1;
      }
      // Switching off a lamp that is not lit succeeds and erases nothing.
      if (!lamp_on) return 1;
      lamp_on = false;
      // The time is added before the check, so an exposure that overruns the limit still counts as
      // used although it leaves the device unerased.
      lamp_used_ms += now - lamp_on_since;
      if (limit != 0 && lamp_used_ms > limit) return 0;  // it went dark during the exposure
      blank_all();
      return 1;
    }
    case 20: return u.adapter_ok ? 1 : 0;
    case 21: return u.need_sof;
    case 22: ++u.links; return 1;
    case 25: {
      auto* info = static_cast<std::uint32_t*>(record);
      std::uint32_t ir = 0;
      for (const auto& d : u.chain) ir += static_cast<std::uint32_t>(d.first);
      const std::uint32_t n = static_cast<std::uint32_t>(u.chain.size());
      if (info == nullptr) return 0;
      // A zero first word asks for the chain's total and device count; otherwise the caller's own
      // figures are checked and each wrong one is set to 0. Entries of 10 and 5 give 15 and 2. The
      // answer is 1 even on a mismatch, so the caller must look at the words.
      if (info[0] == 0) {
        info[0] = n != 0 ? ir : 0;
        info[1] = n;
      } else {
        if (info[0] != ir) info[0] = 0;
        if (info[1] != n) info[1] = 0;
      }
      return 1;
    }
    case 26: {
      auto* codes = static_cast<std::uint32_t*>(record);
      if (codes == nullptr || u.chain.empty()) return 0;
      // The caller's array needs room for the whole chain, whose length operation 25 reports.
      for (std::size_t k = 0; k < u.chain.size(); ++k) codes[k] = u.chain[k].second;
      return 1;
    }
    case 27: {
      const auto* p = static_cast<const std::uint32_t*>(record);
      if (p == nullptr) return 0;
      u.padding.assign(p, p + 4);
      return 1;
    }
    default: return 0;
  }
}

int setup(int op, std::intptr_t arg, void* record) {
  // For a cable the argument of operation 1 is logged as 0, so the log text doesn't depend on its
  // value.
  const long long a = op == 1 && the_unit.as_cable ? 0 : static_cast<long long>(arg);
  const int r = setup_op(op, arg, record);
  return static_cast<int>(log_call("setup", {op, a}, r));
}

int test(int step, std::intptr_t value, std::intptr_t) {
  // The failure is remembered between calls until step 1 clears it; reset() doesn't touch it.
  static bool failed = false;
  Unit& u = the_unit;
  if (step == 1) failed = false;
  int r = 1;
  if (step == 10) {
    // At step 10 value is the address of an int, or 0 when no status is wanted. This step reports
    // the remembered failure rather than testing anything.
    if (value != 0) *reinterpret_cast<int*>(value) = failed ? u.failing_status : 0;
    r = failed ? 0 : 1;
  } else if (step == u.failing_step) {
    failed = true;
    r = 0;
  }
  return static_cast<int>(log_call("test", {step}, r));
}

}  // namespace

// Gives a line such as "set_row_address(5) = 5", the form that log() strings together.
std::string Call::text() const {
  std::string s = name + "(";
  for (std::size_t k = 0; k < args.size(); ++k) s += (k ? ", " : "") + std::to_string(args[k]);
  return s + ") = " + std::to_string(result);
}

// Shows the stored word whatever the read mode, so weak bits appear here as programmed.
std::uint16_t Unit::word(int t, int c, int r) const {
  auto it = device.words.find({t, c, r});
  return it != device.words.end() ? it->second : device.blank;
}

std::vector<Call> Unit::calls_of(const std::string& name) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

std::string Unit::log() const {
  std::string s;
  for (const Call& c : calls) s += c.text() + "\n";
  return s;
}

Unit& unit() { return the_unit; }

// The unit is assigned to, not replaced, so references obtained from unit() stay valid and see the
// fresh state.
void reset() {
  the_unit = Unit{};
  lamp_on = false;
  lamp_on_since = lamp_used_ms = 0;
}

// The reset comes first, so a test has to set up its device after this call.
void install() {
  reset();
  phm_linked_driver d;
  d.path = kDriverFile;
  d.operations.configure_sram = configure_sram;
  d.operations.program_byte = program_byte;
  d.operations.program_bytes_on_column = program_bytes_on_column;
  d.operations.program_setup = program_setup;
  d.operations.read_byte = read_byte;
  d.operations.read_bytes_on_column = read_bytes_on_column;
  d.operations.read_chgrp = read_chgrp;
  d.operations.read_silicon_id = read_silicon_id;
  d.operations.bulk_erase = bulk_erase;
  d.operations.bulk_program = bulk_program;
  d.operations.set_chgrp_dr = set_chgrp_dr;
  d.operations.set_chgrp_io = set_chgrp_io;
  d.operations.set_column_address = set_column_address;
  d.operations.set_row_address = set_row_address;
  // The logging wrapper goes in here, not setup_op, or these calls would be absent from the log.
  d.operations.setup = setup;
  d.test = test;
  phm_add_linked_driver(d);
}

void uninstall() {
  phm_remove_linked_drivers();
  reset();
}

}  // namespace pgm_unit
