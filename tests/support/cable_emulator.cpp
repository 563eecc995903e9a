// The download cable on a pseudo-terminal: the byte protocol, the TAP of
// the chain, the family models and the passive-serial sink.
#include "support/cable_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace cable_emulator {

namespace {

using clock_type = std::chrono::steady_clock;
// Zero of the seconds scale: seconds_now(), the wire times and the due times of answers all count
// from this steady clock point, so a change of the wall clock cannot upset the pacing.
const clock_type::time_point kStart = clock_type::now();

double seconds_now() { return std::chrono::duration<double>(clock_type::now() - kStart).count(); }

void sleep_until_seconds(double t) {
  const double now = seconds_now();
  if (t > now) std::this_thread::sleep_for(std::chrono::duration<double>(t - now));
}

// Bit 0 of the value goes to index 0, the end that leaves a scan register first: value 6 with n 4
// gives 0,1,1,0.
Bits word_bits(std::uint32_t value, int n) {
  Bits b(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) b[static_cast<std::size_t>(k)] = ((value >> k) & 1) != 0;
  return b;
}

// Inverse of word_bits for a field inside a register. Positions past the end read as 0, so a
// register that is too short gives a smaller value instead of a read out of bounds. n must not
// exceed 32, the width of the shift.
std::uint32_t value_of(const Bits& b, std::size_t from, std::size_t n) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < n && from + k < b.size(); ++k)
    if (b[from + k]) v |= 1u << k;
  return v;
}

bool all_ones(const Bits& b) {
  return std::all_of(b.begin(), b.end(), [](bool x) { return x; });
}

std::vector<int> set_bits(const Bits& b) {
  std::vector<int> out;
  for (std::size_t k = 0; k < b.size(); ++k)
    if (b[k]) out.push_back(static_cast<int>(k));
  return out;
}

// Returns -1 for an empty or all-zero register. The test comes before the decrement, so the
// unsigned index does not wrap at 0.
int top_one(const Bits& b) {
  for (std::size_t k = b.size(); k-- > 0;)
    if (b[k]) return static_cast<int>(k);
  return -1;
}

}  // namespace

// ---- Devices --------------------------------------------------------------------------------

Bits PlainDevice::capture() { return id_selected_ ? word_bits(id_, 32) : Bits{false}; }

Bits FamilyDevice::id_bits() const { return word_bits(id_code, 32); }

// The size chains rely on ascending type numbers. Type 122, for example, gets 8 labs and a word
// line register of 216 + 57 = 273 bits, which gives upper columns 128 to 292 and two data
// registers of 4 * 80 = 320 bits.
Slate::Slate(int type) : type_(type) {
  labs_ = type == 113 ? 2 : type <= 116 ? 4 : type <= 119 ? 6 : type <= 122 ? 8 : type <= 125 ? 10 : type == 126 ? 12 : 16;
  const int e = type == 113 ? 21 : type <= 116 ? 37 : type <= 119 ? 45 : type <= 122 ? 57 : type <= 125 ? 65 : type == 126 ? 77 : 101;
  length_ = 216 + e;
  // A column holds one word per row and one bit per lab. All ones is the erased state; programming
  // only clears bits. The row count, 80 or 16, later decides how a column is programmed and read.
  for (std::uint32_t c = 0; c <= 107; ++c) cells.columns[c].assign(c <= 88 ? 80 : 16, 0xFFFF);
  for (std::uint32_t c = 128; c <= static_cast<std::uint32_t>(length_ + 19); ++c) cells.columns[c].assign(16, 0xFFFF);
  for (Bits& d : data_) d.assign(static_cast<std::size_t>(labs_ / 2 * 80), false);
  reset();
}

// The two bits set here are the high bit of column 0 and its low partner, so selected() yields
// just column 0 after a reset. A pulse still open is left alone and ends at the next instruction.
void Slate::reset() {
  id_selected_ = id_code != 0;
  wl_.assign(static_cast<std::size_t>(length_), false);
  wl_[107] = true;
  wl_[static_cast<std::size_t>(length_ - 1)] = true;
}

// Gives the 80-bit (or, when reading, 16-bit) segment of a half's register that serves lab k of
// that half. Types 127 and 128 have a fixed permutation; on the others half 1 runs backwards, so
// with 8 labs its lab 0 sits in segment 3.
int Slate::segment(int k, int half) const {
  if (type_ == 127 || type_ == 128) {
    static constexpr int kHalf[2][8] = {{1, 2, 5, 6, 0, 3, 4, 7}, {0, 3, 4, 7, 1, 2, 5, 6}};
    return kHalf[half][k];
  }
  return half == 0 ? k : labs_ / 2 - 1 - k;
}

std::vector<std::uint32_t> Slate::selected() const {
  std::vector<std::uint32_t> out;
  if (all_ones(wl_)) {
    for (const auto& [c, rows] : cells.columns) out.push_back(c);
    return out;
  }
  // Columns 0 to 107 by their high bit, which claims its low partner
  // 107 - c; the low bits left over select columns from 128 on.
  Bits left = wl_;
  // The partner must be cleared, or the loop below would take it for an upper column. With 273
  // bits, column 5 is bit 267 and its partner is bit 102.
  for (int c = 0; c <= 107; ++c)
    if (left[static_cast<std::size_t>(length_ - 1 - c)]) {
      out.push_back(static_cast<std::uint32_t>(c));
      left[static_cast<std::size_t>(length_ - 1 - c)] = false;
      left[static_cast<std::size_t>(107 - c)] = false;
    }
  // Upper columns run against the bit order: with 273 bits, column 128 is bit 164 and column 292
  // is bit 0.
  for (int c = 128; c <= length_ + 19; ++c) {
    const int b = length_ + 19 - c;
    if (b >= 0 && b < length_ - 108 && left[static_cast<std::size_t>(b)]) out.push_back(static_cast<std::uint32_t>(c));
  }
  return out;
}

// A main column is read in five interleaved passes, and the highest one in the data register picks
// the pass by its distance from the top: in 320 bits a top one at 317 gives pass 2. A register
// without a one, or with a distance over 4, counts a fault and falls back to pass 0.
int Slate::phase(int half) {
  const int t = top_one(data_[half]);
  const int k = static_cast<int>(data_[half].size()) - 1 - t;
  if (t < 0 || k > 4) {
    ++faults;
    return 0;
  }
  return k;
}

// A pulse takes effect when the next instruction arrives, because only then is the whole wait
// known. Too short a wait counts a fault but the cells still change. needed_pulse_us sums the
// required times, not the times waited.
void Slate::end_pulse() {
  if (!pulse_) return;
  pulse_ = false;
  const std::uint64_t needed = erase_ ? kErasePulseUs : kProgramPulseUs;
  if (waited_us_ < needed) ++faults;
  needed_pulse_us += needed;
  // Erasing needs every word line selected; otherwise nothing is erased and a fault is counted.
  // The column id_column keeps its contents through an erase.
  if (erase_) {
    if (all_ones(wl_)) {
      for (auto& [c, rows] : cells.columns)
        if (c != id_column) std::fill(rows.begin(), rows.end(), 0xFFFF);
      ++erases;
    } else {
      ++faults;
    }
  } else {
    for (std::uint32_t c : selected()) {
      std::vector<std::uint16_t>& rows = cells.columns[c];
      const int n = static_cast<int>(rows.size());
      const bool main = n == 80;
      for (int h = 0; h < 2; ++h) {
        // A half takes part only if its data register was loaded since the last pulse.
        if (!loaded_[h]) continue;
        for (int k = 0; k < labs_ / 2; ++k) {
          const int lab = h * labs_ / 2 + k, g = segment(k, h);
          for (int r = 0; r < n; ++r) {
            // Rows run against the register. A main column uses all 80 bits of the segment, row 0
            // at bit 79; a 16-row column uses every fifth bit, row 0 at 79 and row 15 at 4. A 0
            // bit clears the lab's cell and a 1 leaves it, so only an erase brings ones back.
            const int p = main ? 80 * g + (n - 1 - r) : 80 * g + 4 + 5 * (n - 1 - r);
            if (!data_[h][static_cast<std::size_t>(p)])
              rows[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(rows[static_cast<std::size_t>(r)] & ~(1u << lab));
          }
        }
      }
    }
  }
  // Each pulse uses up its data and its mode: the next one needs instruction 6 again, and fresh
  // data if it programs.
  loaded_[0] = loaded_[1] = false;
  tm_ = erase_ = false;
}

// Closes any open pulse before the new code takes over. Erasing takes 6, 14, 10 in that order,
// since 14 counts only once 6 has set tm_; programming takes 6 and then 10.
void Slate::instruction(std::uint32_t code) {
  end_pulse();
  ir_ = code;
  id_selected_ = false;
  switch (code) {
    case 6: tm_ = true; break;
    case 14: erase_ = tm_; break;
    case 10:
      if (!tm_) ++faults;
      pulse_ = true;
      waited_us_ = 0;
      break;
    // Arms one cell read; capture() uses the flag up, so every read needs one of these codes
    // first.
    case 50: case 54: case 58: margin_ = true; break;
    default: break;
  }
}

Bits Slate::capture() {
  if (id_selected_) return id_bits();
  switch (ir_) {
    case 18: case 30: return wl_;
    case 22: case 42: return data_[0];
    case 26: return data_[1];
    // Reads one half of the labs from the single selected column, 16 bits per lab. A missing
    // margin step counts a fault but still reads; a selection of no column or several gives zeros.
    case 34: case 38: {
      if (!margin_) ++faults;
      margin_ = false;
      const int half = ir_ == 34 ? 0 : 1, h = labs_ / 2;
      Bits out(static_cast<std::size_t>(h * 16), false);
      const std::vector<std::uint32_t> sel = selected();
      if (sel.size() != 1) {
        ++faults;
        return out;
      }
      const std::vector<std::uint16_t>& rows = cells.columns[sel[0]];
      const bool main = rows.size() == 80;
      const int j = main ? phase(half) : 0;
      for (int k = 0; k < h; ++k) {
        const int lab = half * h + k, g = segment(k, half);
        for (int b = 0; b < 16; ++b) {
          // Bit 15 of a segment is the lowest word. In pass 2 of a main column bit 15 is word 2
          // and bit 0 is word 77, so passes 0 to 4 together cover the 80 words.
          const int w = main ? j + 5 * (15 - b) : 15 - b;
          out[static_cast<std::size_t>(16 * g + b)] = ((rows[static_cast<std::size_t>(w)] >> lab) & 1) != 0;
        }
      }
      return out;
    }
    default: return Bits{false};
  }
}

void Slate::update(const Bits& reg) {
  switch (ir_) {
    case 18: case 30:
      if (reg.size() == wl_.size()) wl_ = reg;
      else ++faults;
      break;
    case 22: data_[0] = reg; loaded_[0] = true; break;
    case 26: data_[1] = reg; loaded_[1] = true; break;
    // Fills both halves without marking them loaded: this sets the read pass for both, but a pulse
    // after it programs nothing unless 22 or 26 loaded data too.
    case 42: data_[0] = data_[1] = reg; break;
    default: break;
  }
}

// Word line bits 0 to 789 serve the 790 columns from 4097 and the 790 from 8193, as well as
// combinations for the two middle groups; bit 790 belongs to column 0 alone. All cells start
// erased, as ones.
Basalt::Basalt(int type, int rows) : type_(type), rows_(rows), wl_(791, false) {
  auto add = [&](std::uint32_t from, std::uint32_t to, std::size_t n) {
    for (std::uint32_t c = from; c <= to; ++c) cells.columns[c].assign(n, 0xFFFF);
  };
  add(0, 0, 1);
  add(1035, 1196, static_cast<std::size_t>(40 * rows));
  add(2069, 2074, 165);
  add(4097, 4886, static_cast<std::size_t>(16 * rows));
  add(8193, 8982, static_cast<std::size_t>(312 + 48 * rows));
  silicon_id.assign(static_cast<std::size_t>(312 + 48 * rows), false);
  reset();
}

void Basalt::reset() { id_selected_ = id_code != 0; }

// The low 7 bits of a code name the kind of register and the bits above them an index: 154 is 128
// + 26, kind 26 with index 1. Any code not listed gets a one-bit register.
std::size_t Basalt::data_length(std::uint32_t code) const {
  const std::uint32_t base = code & 127;
  if (base == 22 || base == 26 || code == 918) return static_cast<std::size_t>(40 * rows_);
  if (base == 42) return 165;
  if (code == 50) return static_cast<std::size_t>(16 * rows_);
  if (code == 46) return static_cast<std::size_t>(312 + 48 * rows_);
  return 1;
}

// Decodes the word lines for one column group. Returns the column number, -1 if the lines select
// none in that group, or -2 if they fit more than one; callers treat both negatives as a fault.
long Basalt::selected(int kind, int index) const {
  const std::vector<int> on = set_bits(wl_);
  auto subset_of = [&](const std::vector<int>& layout) {
    for (int b : on)
      if (std::find(layout.begin(), layout.end(), b) == layout.end()) return false;
    return true;
  };
  long found = -1;
  auto take = [&](long c) {
    if (found >= 0 && found != c) return false;
    found = c;
    return true;
  };
  switch (kind) {
    case 0x0000:
      return on.size() == 1 && on[0] == 790 ? 0 : -1;
    case 0x0400:
      for (int off = 0; off <= 161; ++off) {
        const int b = 779 - 152 * index - off;
        if (b < 0 || !wl_[static_cast<std::size_t>(b)]) continue;
        std::vector<int> layout;
        for (int k = 0; k < 5; ++k) layout.push_back(779 - 152 * k - off);
        if (subset_of(layout) && !take(1035 + off)) return -2;
      }
      return found;
    case 0x0800: {
      static const int kBits[] = {25, 161, 177, 313, 329, 465, 481, 617, 633, 769};
      // Unlike the group above, this one needs all ten lines, shifted down by the same offset, and
      // no other line.
      for (int off = 0; off <= 5; ++off) {
        std::vector<int> layout;
        bool all = true;
        for (int b : kBits) {
          layout.push_back(b - off);
          all = all && wl_[static_cast<std::size_t>(b - off)];
        }
        if (all && subset_of(layout) && !take(2069 + off)) return -2;
      }
      return found;
    }
    case 0x1000: case 0x2000:
      if (on.size() != 1 || on[0] > 789) return -1;
      // Lines run against the column numbers: bit 789 is the first column of the group and bit 0
      // the last, 4886 or 8982.
      return (kind == 0x1000 ? 4097 : 8193) + (789 - on[0]);
    default: return -1;
  }
}

// Same rule as in Slate, for the register of the given code: an empty or all-zero register counts
// a fault and reads pass 0.
int Basalt::phase(std::uint32_t code) {
  const Bits& d = data_[code];
  const int t = top_one(d);
  const int k = static_cast<int>(d.size()) - 1 - t;
  if (t < 0 || k > 4) {
    ++faults;
    return 0;
  }
  return k;
}

// Carries out the open pulse once the wait is known, like Slate::end_pulse, but programs from the
// list of registers loaded since the last pulse or word line instruction. An erase here spares no
// column.
void Basalt::end_pulse() {
  if (!pulse_) return;
  pulse_ = false;
  const std::uint64_t needed = erase_ ? kErasePulseUs : kProgramPulseUs;
  if (waited_us_ < needed) ++faults;
  needed_pulse_us += needed;
  if (erase_) {
    if (all_ones(wl_)) {
      cells.fill(0xFFFF);
      ++erases;
    } else {
      ++faults;
    }
  } else if (loaded_.empty()) {
    if (selected(0, 0) == 0) cells.columns[0][0] = 0;
    else ++faults;
  } else {
    // Each loaded register programs one bit position of the words in its column. Code 150 (22,
    // index 1) writes bit 1 and code 154 (26, index 1) writes bit 9. Columns 1059 to 1172 accept
    // both kinds, lower ones only kind 22 and higher ones only kind 26.
    for (std::uint32_t code : loaded_) {
      const std::uint32_t base = code & 127, r = code >> 7;
      long c = -1;
      int bit = 0;
      if (base == 22) {
        c = selected(0x0400, static_cast<int>(r));
        bit = static_cast<int>(r);
        if (c > 1172) c = -1;
      } else if (base == 26) {
        c = selected(0x0400, static_cast<int>(r));
        bit = static_cast<int>(r) + 8;
        if (c < 1059) c = -1;
      } else if (base == 42) {
        c = selected(0x0800, 0);
        bit = static_cast<int>(r);
      } else if (code == 50) {
        c = selected(0x1000, 0);
      } else if (code == 46) {
        c = selected(0x2000, 0);
      }
      // A register whose column cannot be found is skipped with a fault; the others in the list
      // are still programmed.
      if (c < 0 || !cells.columns.count(static_cast<std::uint32_t>(c))) {
        ++faults;
        continue;
      }
      std::vector<std::uint16_t>& words = cells.columns[static_cast<std::uint32_t>(c)];
      const Bits& reg = data_[code];
      const std::size_t n = reg.size();
      for (std::size_t t = 0; t < n; ++t) {
        // The last register bit is word 0. As in Slate a 0 clears and a 1 leaves the cell as it
        // was.
        const std::size_t w = n - 1 - t;
        if (w < words.size() && !reg[t]) words[w] = static_cast<std::uint16_t>(words[w] & ~(1u << bit));
      }
    }
  }
  loaded_.clear();
  tm_ = erase_ = false;
}

void Basalt::instruction(std::uint32_t code) {
  end_pulse();
  ir_ = code;
  id_selected_ = false;
  switch (code) {
    case 6: tm_ = true; break;
    case 910: erase_ = tm_; break;
    case 10:
      if (!tm_) ++faults;
      pulse_ = true;
      waited_us_ = 0;
      break;
    // Selecting the word line register drops data already loaded, so the word lines must be set
    // before the data registers for a pulse.
    case 30: loaded_.clear(); break;
    case 78: msrwl_ = true; break;
    // Arms one cell read. For codes 42, 50 and 46 this flag also decides whether a capture returns
    // cells or the data register.
    case 54: case 58: case 62: case 66: case 70: case 74: margin_ = true; break;
    default: break;
  }
}

// reading_ tells update() that the scan register held cell contents, so that shifting them out
// does not load them as data for the next pulse.
Bits Basalt::capture() {
  reading_ = false;
  if (id_selected_) return id_bits();
  const std::uint32_t code = ir_, base = code & 127, r = code >> 7;
  if (code == 30) return wl_;
  if (code == 914) return Bits{false};
  if (code == 918) return Bits(data_length(918), false);
  auto data = [&]() -> Bits {
    Bits& d = data_[code];
    // A register not yet loaded at its proper length is captured as zeros of that length, so the
    // scan has the right number of bits.
    if (d.size() != data_length(code)) d.assign(data_length(code), false);
    return d;
  };
  auto read = [&](long c, std::size_t n, int bit, int phase, int step) {
    if (!margin_) ++faults;
    margin_ = false;
    reading_ = true;
    Bits out(n, false);
    if (c < 0 || !cells.columns.count(static_cast<std::uint32_t>(c))) {
      ++faults;
      return out;
    }
    const std::vector<std::uint16_t>& words = cells.columns[static_cast<std::uint32_t>(c)];
    // Word phase + step * m lands in bit n - 1 - m, so the lowest word is at the far end. With
    // step 5, five passes of 8 * rows bits cover a column of 40 * rows words.
    for (std::size_t m = 0; m < n; ++m) {
      const std::size_t w = static_cast<std::size_t>(phase) + static_cast<std::size_t>(step) * m;
      if (w < words.size()) out[n - 1 - m] = ((words[w] >> bit) & 1) != 0;
    }
    return out;
  };
  if (r < 5 && (base == 22 || base == 26)) return data();
  if (r < 5 && (base == 34 || base == 38)) {
    const bool second = base == 38;
    const long c = selected(0x0400, static_cast<int>(r));
    // Only columns with both bit groups take the pass from the data register that matches this
    // read; the rest use pass 0. Asking for the group a column lacks counts a fault.
    const bool both = c >= 1059 && c <= 1172;
    if (c >= 0 && (second ? c < 1059 : c > 1172)) ++faults;
    const int j = both ? phase(r * 128 + (second ? 26 : 22)) : 0;
    return read(c, static_cast<std::size_t>(8 * rows_), second ? static_cast<int>(r) + 8 : static_cast<int>(r), j, 5);
  }
  if (base == 42 && static_cast<int>(r) < rows_)
    return margin_ ? read(selected(0x0800, 0), 165, static_cast<int>(r), 0, 1) : data();
  if (code == 50) return margin_ ? read(selected(0x1000, 0), static_cast<std::size_t>(16 * rows_), 0, 0, 1) : data();
  if (code == 46) {
    // With code 78 given as well as a margin code, the capture returns silicon_id in place of the
    // selected column, and both flags are used up.
    if (margin_ && msrwl_) {
      margin_ = msrwl_ = false;
      reading_ = true;
      return silicon_id;
    }
    return margin_ ? read(selected(0x2000, 0), static_cast<std::size_t>(312 + 48 * rows_), 0, 0, 1) : data();
  }
  return Bits{false};
}

void Basalt::update(const Bits& reg) {
  const std::uint32_t code = ir_, base = code & 127;
  if (id_selected_) return;
  if (code == 30) {
    if (reg.size() == wl_.size()) wl_ = reg;
    else ++faults;
    return;
  }
  if (code == 918) {
    // One scan fills all ten registers of kinds 22 and 26. They are not added to loaded_, so this
    // sets the read passes without preparing a program pulse.
    for (std::uint32_t r = 0; r < 5; ++r) data_[r * 128 + 22] = data_[r * 128 + 26] = reg;
    return;
  }
  if (reading_) return;
  if (((base == 22 || base == 26) && (code >> 7) < 5) || base == 42 || code == 50 || code == 46) {
    data_[code] = reg;
    loaded_.push_back(code);
  }
}

// Here blank is 0 and programming sets bits, the reverse of the other two families. Types 83 and
// 84 have shorter columns and narrower row fields.
Lattix::Lattix(int type) : type_(type), small_(type == 83 || type == 84) {
  words = small_ ? 75 : 77;
  for (std::uint32_t c = 0; c < 64; ++c) cells.columns[c].assign(static_cast<std::size_t>(words), 0);
  reset();
}

void Lattix::reset() {
  ir_ = 2;
  id_selected_ = true;
  address_phase_ = false;
}

void Lattix::instruction(std::uint32_t code) {
  ir_ = code;
  id_selected_ = code == 2;
  // Each of these codes starts a new operation, so the pulse count and the applied mark begin
  // again even when the same code is repeated.
  if (code == 17 || code == 18 || code == 21) {
    pulses = 0;
    idle_ = 0;
    applied_ = false;
  }
  // The next data scan is an address; the ones after it read that column until code 6 is given
  // again.
  if (code == 6) address_phase_ = true;
}

void Lattix::apply() {
  applied_ = true;
  if (ir_ == 17) {
    cells.fill(0);
    return;
  }
  // Code 18 uses the wide field layout on the small types too; only code 21 has the narrow one.
  // Narrow: row in bit 35, column in 36 to 41. Wide: row in bits 35 and 36, column in 37 to 42.
  const bool bulk = ir_ == 18;
  const bool narrow = small_ && !bulk;
  const int block = static_cast<int>(value_of(program_, 32, 3));
  const int row = static_cast<int>(narrow ? value_of(program_, 35, 1) : value_of(program_, 35, 2));
  const int column = static_cast<int>(narrow ? value_of(program_, 36, 6) : value_of(program_, 37, 6));
  std::vector<std::uint16_t>& w = cells.columns[static_cast<std::uint32_t>(column)];
  // Data bit i goes to word 5 * i + block, so block 2 with i 3 is word 17. Bits 0 to 15 set the
  // even bit of the row's pair and 16 to 31 the odd one: row 1 means bits 2 and 3. Words past the
  // column's end are ignored.
  for (int i = 0; i < 16; ++i) {
    const std::size_t word = static_cast<std::size_t>(5 * i + block);
    if (word >= w.size()) continue;
    if (program_.size() > static_cast<std::size_t>(i) && program_[static_cast<std::size_t>(i)])
      w[word] = static_cast<std::uint16_t>(w[word] | (1u << (2 * row)));
    if (program_.size() > static_cast<std::size_t>(16 + i) && program_[static_cast<std::size_t>(16 + i)])
      w[word] = static_cast<std::uint16_t>(w[word] | (1u << (2 * row + 1)));
  }
}

Bits Lattix::capture() {
  if (id_selected_) return id_bits();
  switch (ir_) {
    case 17: case 18: case 21: {
      // A pulse is counted at the capture that follows time in Idle; polling again without idling
      // adds nothing.
      if (idle_ > 0) ++pulses;
      idle_ = 0;
      int need = erase_pulses;
      if (ir_ != 17) {
        const bool narrow = small_ && ir_ == 21;
        // The key packs column, row and block: column 5, row 1, block 2 is 0x512. Places without
        // an entry need one pulse.
        const std::uint32_t key = (narrow ? value_of(program_, 36, 6) : value_of(program_, 37, 6)) << 8 |
                                  (narrow ? value_of(program_, 35, 1) : value_of(program_, 35, 2)) << 4 |
                                  value_of(program_, 32, 3);
        auto it = pulses_needed.find(key);
        need = it != pulses_needed.end() ? it->second : 1;
      }
      // A need of 0 or less never finishes, which lets a test model a cell that will not program.
      // The cells change once, at the first capture that reports done.
      const bool done = need > 0 && pulses >= need;
      if (done && !applied_) apply();
      return Bits{done};
    }
    case 5: {
      Bits b = program_;
      b.resize(small_ ? 42 : 43, false);
      return b;
    }
    case 6: {
      if (address_phase_) return Bits(6, false);
      const int width = small_ ? 4 : 8;
      const std::vector<std::uint16_t>& w = cells.columns[static_cast<std::uint32_t>(column_)];
      const int n = static_cast<int>(w.size());
      Bits out(static_cast<std::size_t>(width * n), false);
      // Bits leave plane by plane, highest bit and last word first. With 75 words of 4 bits, p 0
      // is bit 3 of word 74 and p 75 is bit 2 of word 74.
      for (int p = 0; p < width * n; ++p)
        out[static_cast<std::size_t>(p)] =
            ((w[static_cast<std::size_t>(n - 1 - p % n)] >> (width - 1 - p / n)) & 1) != 0;
      return out;
    }
    case 15: return Bits(static_cast<std::size_t>(words * 2 * (small_ ? 2 : 4) + 6), false);
    default: return Bits{false};
  }
}

void Lattix::update(const Bits& reg) {
  switch (ir_) {
    case 5:
      program_ = reg;
      program_registers.push_back(reg);
      break;
    case 6:
      if (address_phase_) {
        column_ = static_cast<int>(value_of(reg, 0, 6));
        address_phase_ = false;
      }
      break;
    case 15: reconfigurations.push_back(reg); break;
    default: break;
  }
}

// ---- The emulator ------------------------------------------------------------------------------

Emulator::Emulator(std::uint32_t rate) : rate_(rate) {
  // If the terminal cannot be set up, master_ stays -1 and no thread starts; the destructor allows
  // for that.
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    if (master_ >= 0) close(master_);
    master_ = -1;
    return;
  }
  path_ = ptsname(master_);
  // Keeping a descriptor on the slave side open stops the master from seeing a hang-up whenever
  // the program under test closes the port.
  slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios t{};
  tcgetattr(slave_, &t);
  // Raw mode keeps the terminal from echoing or translating the binary protocol. The 50 baud start
  // matches none of the rates in termios_rate(), so the client has to set its speed itself.
  cfmakeraw(&t);
  cfsetospeed(&t, B50);
  cfsetispeed(&t, B50);
  tcsetattr(slave_, TCSANOW, &t);
  // A full queue must not block the thread inside write(), or send() could not notice stop_.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { run(); });
}

Emulator::~Emulator() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    // The byte wakes run() out of poll(). If it cannot be written, the 100 ms poll timeout still
    // lets the thread see stop_.
    const char c = 0;
    if (write(wake_[1], &c, 1) < 0) {
    }
    // The thread uses these descriptors, so it must have ended before they are closed.
    thread_.join();
  }
  for (int fd : {master_, slave_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

// Reads the speed the client set on the slave through the master, as both share one set of
// terminal settings. Any speed not listed gives 0.
std::uint32_t Emulator::termios_rate() const {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return 0;
  switch (cfgetospeed(&t)) {
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    default: return 0;
  }
}

void Emulator::set_rate(std::uint32_t rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  rate_ = rate;
}
void Emulator::set_noise(bool on, unsigned seed, unsigned one_in) {
  std::lock_guard<std::mutex> lock(mutex_);
  noisy_ = on;
  noise_.seed(seed);
  // At least 1, because send() takes a remainder by it; 1 disturbs every byte.
  noise_one_in_ = one_in != 0 ? one_in : 1;
}
void Emulator::set_pacing(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  pacing_ = on;
}
void Emulator::set_chain(std::vector<std::unique_ptr<Device>> chain) {
  std::lock_guard<std::mutex> lock(mutex_);
  chain_ = std::move(chain);
  // clock() indexes both register lists by device, so they must be resized with the chain. The
  // devices are reset, and the TAP state has to agree with that.
  ir_regs_.assign(chain_.size(), Bits());
  dr_regs_.assign(chain_.size(), Bits());
  for (auto& d : chain_) d->reset();
  tap_ = Tap::Reset;
}
void Emulator::answer_jtag_opening(int byte) {
  std::lock_guard<std::mutex> lock(mutex_);
  jtag_opening_ = byte;
}
void Emulator::answer_serial_opening(int byte) {
  std::lock_guard<std::mutex> lock(mutex_);
  serial_opening_ = byte;
}
void Emulator::set_serial_error(bool error) {
  std::lock_guard<std::mutex> lock(mutex_);
  serial_error_ = error;
}
void Emulator::set_expected_bits(std::uint64_t bits) {
  std::lock_guard<std::mutex> lock(mutex_);
  expected_bits_ = bits;
}
void Emulator::inject(std::uint64_t after_bits, std::uint8_t byte) {
  std::lock_guard<std::mutex> lock(mutex_);
  injections_.emplace_back(after_bits, byte);
}
void Emulator::set_silent(bool silent) {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_ = silent;
}
void Emulator::stick_tdo(int level) {
  std::lock_guard<std::mutex> lock(mutex_);
  stuck_tdo_ = level;
}
Bits Emulator::received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sink_;
}
void Emulator::note(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back({Entry::Note, 0, text});
}
// Does not sleep: it tells the devices how much time to count for the pulse in progress, and logs
// the wait among the bytes.
void Emulator::waited(std::uint64_t us) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back({Entry::Note, 0, "wait " + std::to_string(us) + " us"});
  for (auto& d : chain_) d->waited(us);
}

void Emulator::settle() {
  // Bytes written to the slave reach the master's queue a moment later
  // (the pty passes them on from a kernel work queue, more slowly on a
  // loaded machine, where 5 ms without a byte was once too short for the
  // last byte to arrive): quiet means nothing pending, nothing being handled
  // and no byte handled for 100 checks (50 ms) in a row.
  int quiet = 0;
  // A count that cannot occur, so the first check is not taken as quiet. The loop gives up after
  // 20000 checks, at least 10 seconds.
  std::uint64_t handled = ~std::uint64_t{0};
  for (int k = 0; k < 20000 && quiet < 100; ++k) {
    int pending = 0;
    bool busy;
    std::uint64_t now_handled;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy = busy_;
      now_handled = to_cable_;
    }
    ioctl(master_, FIONREAD, &pending);
    quiet = (!busy && pending == 0 && now_handled == handled) ? quiet + 1 : 0;
    handled = now_handled;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

std::vector<Entry> Emulator::log() {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}
std::vector<std::uint8_t> Emulator::sent() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::uint8_t> out;
  for (const Entry& e : log_)
    if (e.kind == Entry::ToCable) out.push_back(e.byte);
  return out;
}
std::vector<std::uint8_t> Emulator::answered() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::uint8_t> out;
  for (const Entry& e : log_)
    if (e.kind == Entry::FromCable) out.push_back(e.byte);
  return out;
}
std::vector<Scan> Emulator::scans() {
  std::lock_guard<std::mutex> lock(mutex_);
  return scans_;
}
void Emulator::clear_log() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
  scans_.clear();
}

void Emulator::run() {
  std::vector<std::uint8_t> buffer(4096);
  for (;;) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    poll(fds, 2, 100);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      // Set before the read and cleared after the answers are written, so settle() does not take
      // an emptied queue for a finished job.
      busy_ = true;
    }
    const ssize_t n = (fds[0].revents & POLLIN) != 0 ? read(master_, buffer.data(), buffer.size()) : 0;
    std::vector<Answer> out;
    if (n > 0) {
      // Bytes read together share one time; handle() spaces them out along the wire.
      const double now = seconds_now();
      std::lock_guard<std::mutex> lock(mutex_);
      for (ssize_t k = 0; k < n; ++k) handle(buffer[static_cast<std::size_t>(k)], now, &out);
    }
    if (!out.empty()) send(out);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    // With a hang-up pending poll() returns at once, and without this pause the loop would spin.
    if (n <= 0 && (fds[0].revents & (POLLHUP | POLLERR)) != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Works out when each answer would have left a serial line of 10 bits per byte, about 260 us at
// 38400, and writes the batch at the due time of its last byte. The mutex is not held while
// sleeping or writing, so a test can still change settings.
void Emulator::send(const std::vector<Answer>& out) {
  double due = 0;
  bool pacing;
  double byte_time;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pacing = pacing_;
    byte_time = 10.0 / (rate_ != 0 ? rate_ : 38400);
    for (const Answer& a : out) {
      wire_out_ = std::max(wire_out_, a.due) + byte_time;
      due = wire_out_;
    }
  }
  if (pacing) sleep_until_seconds(due);
  std::vector<std::uint8_t> bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Answer& a : out) {
      // Noise hits one byte in noise_one_in_ on average: it is dropped, replaced by a random one
      // or followed by an extra one. The log was filled before this and shows the undisturbed
      // answers.
      if (!noisy_ || noise_() % noise_one_in_ != 0) {
        bytes.push_back(a.byte);
        continue;
      }
      const unsigned roll = noise_() % 3;
      if (roll == 0) continue;  // dropped
      bytes.push_back(roll == 1 ? static_cast<std::uint8_t>(noise_()) : a.byte);
      if (roll == 2) bytes.push_back(static_cast<std::uint8_t>(noise_()));  // one more
    }
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(master_, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return;
    {
      // A client that stops reading keeps the queue full; checking stop_ here lets the destructor
      // finish anyway.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    pollfd p{master_, POLLOUT, 0};
    poll(&p, 1, 20);
  }
}

std::uint8_t Emulator::status() {
  if (jtag_) return static_cast<std::uint8_t>(0x28 | (tdo_level() ? 1 : 0));
  // Without a download under way the device keeps its configuration: done.
  return static_cast<std::uint8_t>(0x38 | 0x04 | (serial_error_ ? 0 : 0x02) | (done_ || !configuring_ ? 0x01 : 0));
}

// A stuck level wins over everything, and an empty chain passes TDI straight through. Otherwise
// the front bit of the last device shows, in the shift states only.
bool Emulator::tdo_level() const {
  if (stuck_tdo_ >= 0) return stuck_tdo_ != 0;
  if (chain_.empty()) return tdi_;
  if (tap_ == Tap::ShiftDR && !dr_regs_.back().empty()) return dr_regs_.back()[0];
  if (tap_ == Tap::ShiftIR && !ir_regs_.back().empty()) return ir_regs_.back()[0];
  return false;
}

void Emulator::add_bits(unsigned value, int count, std::vector<Answer>* out, double due) {
  if (!configuring_) return;
  for (int k = 0; k < count; ++k) sink_.push_back(((value >> k) & 1) != 0);
  // Runs after the whole group is stored, so a byte set for 10 bits goes out when the second group
  // of six brings the count to 12. Each injection is used once, and is discarded if the cable is
  // silent.
  for (auto it = injections_.begin(); it != injections_.end();) {
    if (sink_.size() >= it->first) {
      if (silent_) {
        it = injections_.erase(it);
        continue;
      }
      out->push_back({it->second, due});
      log_.push_back({Entry::FromCable, it->second, ""});
      ++from_cable_;
      it = injections_.erase(it);
    } else {
      ++it;
    }
  }
  if (expected_bits_ != 0 && sink_.size() >= expected_bits_) done_ = true;
}

void Emulator::handle(std::uint8_t byte, double now, std::vector<Answer>* out) {
  log_.push_back({Entry::ToCable, byte, ""});
  ++to_cable_;
  const double byte_time = 10.0 / (rate_ != 0 ? rate_ : 38400);
  wire_in_ = std::max(wire_in_, now) + byte_time;
  const double due = wire_in_;
  // A byte sent at the wrong speed is logged and takes up wire time but has no effect and gets no
  // answer.
  if (termios_rate() != rate_) return;
  auto answer = [&](std::uint8_t b) {
    if (silent_) return;
    out->push_back({b, due});
    log_.push_back({Entry::FromCable, b, ""});
    ++from_cable_;
  };
  if (byte >= 0x20 && byte <= 0x5F) {
    // Six data bits per byte: 0x20 to 0x3F stand for themselves and 0x40 to 0x5F for 0x00 to 0x1F,
    // so 0x45 carries 0x05.
    const unsigned group = (byte & 0x20) != 0 ? byte & 0x3Fu : (byte - 0x40u) & 0x3Fu;
    if (jtag_) {
      std::uint8_t echo = 0;
      // Groups clock with TMS low, so the last bit of a scan, which must leave the shift state,
      // has to come as a single clock byte.
      tms_ = false;
      for (int k = 0; k < 6; ++k) {
        bool tdo = false;
        clock(false, ((group >> k) & 1) != 0, &tdo);
        // The TDO bit of clock k goes to bit k + 1 of the echo; six ones give 0x7E.
        if (tdo) echo = static_cast<std::uint8_t>(echo | (1u << (k + 1)));
      }
      if (echo_) answer(echo);
    } else {
      add_bits(group, 6, out, due);
      high_data_run_ = group == 0x3F ? high_data_run_ + 1 : 0;
    }
    return;
  }
  if (byte >= 0x60 && byte <= 0x6F) {
    // Arms passive serial: the next 0x73 then starts a new configuration, while 0x00 disarms it.
    if (byte == 0x6D) armed_ = true;
    if (!jtag_ && (byte == 0x6A || byte == 0x6B)) {
      add_bits(byte & 1u, 1, out, due);
      high_data_run_ = 0;
      return;
    }
    if (!jtag_) return;
    tms_ = (byte & 0x02) != 0;
    tdi_ = (byte & 0x01) != 0;
    // Bit 0 is TDI, bit 1 TMS, and a clock is given only when bits 2 and 3 read 01. 0x66 clocks
    // with TMS high and TDI low; 0x62 just sets the levels.
    if ((byte & 0x0C) == 0x04) {
      bool tdo = false;
      clock(tms_, tdi_, &tdo);
    }
    return;
  }
  switch (byte) {
    case 0x00: armed_ = false; return;
    case 0x70: echo_ = false; return;
    case 0x71: echo_ = true; return;
    case 0x72:
      jtag_ = true;
      opening_ = true;
      return;
    case 0x73:
      jtag_ = false;
      opening_ = true;
      configuring_ = armed_;
      if (configuring_) {
        sink_.clear();
        done_ = false;
        high_data_run_ = 0;
      }
      return;
    case 0x74: log_.push_back({Entry::Note, 0, "indicator neutral"}); return;
    case 0x75: log_.push_back({Entry::Note, 0, "indicator fail"}); return;
    case 0x77: log_.push_back({Entry::Note, 0, "indicator pass"}); return;
    case 0x7E: {
      // Without an expected length, three full groups of ones in a row, 18 high bits, mark the end
      // of the data. The check is made at the status query, so such a run in mid-stream does no
      // harm.
      if (!jtag_ && configuring_ && expected_bits_ == 0 && high_data_run_ >= 3) done_ = true;
      int b = status();
      // Only the first query after 0x72 or 0x73 can get the replacement answer; a negative setting
      // keeps the real status.
      if (opening_) {
        const int replaced = jtag_ ? jtag_opening_ : serial_opening_;
        if (replaced >= 0) b = replaced;
        opening_ = false;
      }
      answer(static_cast<std::uint8_t>(b));
      return;
    }
    default: return;
  }
}

void Emulator::clock(bool tms, bool tdi, bool* tdo) {
  *tdo = false;
  const std::size_t n = chain_.size();
  // Device 0 is next to TDI. The front bit of each register moves to the back of the next, and
  // what leaves the last device is TDO. After as many clocks as the chain has bits, each register
  // holds its first-shifted bit at index 0. Empty registers pass the bit through.
  auto shift = [&](std::vector<Bits>& regs) {
    bool bit = tdi;
    for (std::size_t d = 0; d < n; ++d) {
      Bits& reg = regs[d];
      if (reg.empty()) continue;
      const bool leaving = reg.front();
      reg.erase(reg.begin());
      reg.push_back(bit);
      bit = leaving;
    }
    *tdo = stuck_tdo_ >= 0 ? stuck_tdo_ != 0 : bit;
    scan_.tdi.push_back(tdi);
  };
  // The state's own action comes first and the move to the next state after it, so the clock that
  // leaves a shift state with TMS high still shifts a bit.
  switch (tap_) {
    case Tap::CaptureDR:
      scan_ = Scan{};
      scan_.ir = false;
      for (std::size_t d = 0; d < n; ++d) {
        scan_.instructions.push_back(chain_[d]->current());
        dr_regs_[d] = chain_[d]->capture();
      }
      break;
    case Tap::CaptureIR:
      scan_ = Scan{};
      scan_.ir = true;
      for (std::size_t d = 0; d < n; ++d) {
        scan_.instructions.push_back(chain_[d]->current());
        ir_regs_[d].assign(static_cast<std::size_t>(chain_[d]->ir_length()), false);
        // A one in bit 0 and a zero in bit 1 is the instruction capture pattern IEEE 1149.1
        // requires, by which a host can check the chain.
        if (!ir_regs_[d].empty()) ir_regs_[d][0] = true;
      }
      break;
    case Tap::ShiftDR: shift(dr_regs_); break;
    case Tap::ShiftIR: shift(ir_regs_); break;
    case Tap::Idle:
      for (auto& d : chain_) d->idle();
      break;
    default: break;
  }
  // Indexed by the numeric value of the state, then by TMS, so the rows must stay in the order of
  // the Tap values.
  static constexpr Tap kNext[16][2] = {
      {Tap::Idle, Tap::Reset},         {Tap::Idle, Tap::SelectDR},      {Tap::CaptureDR, Tap::SelectIR},
      {Tap::ShiftDR, Tap::Exit1DR},    {Tap::ShiftDR, Tap::Exit1DR},    {Tap::PauseDR, Tap::UpdateDR},
      {Tap::PauseDR, Tap::Exit2DR},    {Tap::ShiftDR, Tap::UpdateDR},   {Tap::Idle, Tap::SelectDR},
      {Tap::CaptureIR, Tap::Reset},    {Tap::ShiftIR, Tap::Exit1IR},    {Tap::ShiftIR, Tap::Exit1IR},
      {Tap::PauseIR, Tap::UpdateIR},   {Tap::PauseIR, Tap::Exit2IR},    {Tap::ShiftIR, Tap::UpdateIR},
      {Tap::Idle, Tap::SelectDR}};
  const Tap next = kNext[static_cast<int>(tap_)][tms ? 1 : 0];
  if (next == tap_ && next != Tap::Reset) return;
  // Devices are reset on entry only; further clocks with TMS high in Reset do nothing. Five such
  // clocks reach Reset from any state.
  if (next == Tap::Reset && tap_ != Tap::Reset) {
    for (auto& d : chain_) d->reset();
  } else if (next == Tap::UpdateDR) {
    // Update happens on entering the state. The scan is recorded here too, so a scan that shifted
    // no bits still appears in the list.
    for (std::size_t d = 0; d < n; ++d) chain_[d]->update(dr_regs_[d]);
    scan_.registers = dr_regs_;
    scans_.push_back(scan_);
  } else if (next == Tap::UpdateIR) {
    for (std::size_t d = 0; d < n; ++d) {
      // Bit 0 of the register is the lowest bit of the code; bits from 32 on are left out to keep
      // the shift in range.
      std::uint32_t code = 0;
      for (std::size_t k = 0; k < ir_regs_[d].size() && k < 32; ++k)
        if (ir_regs_[d][k]) code |= 1u << k;
      chain_[d]->instruction(code);
    }
    scan_.registers = ir_regs_;
    scans_.push_back(scan_);
  }
  tap_ = next;
}

}  // namespace cable_emulator
