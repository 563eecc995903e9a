// The SVF player and the Slate and Basalt array models.
#include "support/svf_oracle.h"

#include <cctype>
#include <random>
#include <sstream>

namespace svf_oracle {

namespace {

// ---- The TAP controller ----------------------------------------------------------
const std::map<std::string, std::pair<std::string, std::string>> kTap = {
    {"RESET", {"IDLE", "RESET"}},          {"IDLE", {"IDLE", "DRSELECT"}},
    {"DRSELECT", {"DRCAPTURE", "IRSELECT"}}, {"DRCAPTURE", {"DRSHIFT", "DREXIT1"}},
    {"DRSHIFT", {"DRSHIFT", "DREXIT1"}},   {"DREXIT1", {"DRPAUSE", "DRUPDATE"}},
    {"DRPAUSE", {"DRPAUSE", "DREXIT2"}},   {"DREXIT2", {"DRSHIFT", "DRUPDATE"}},
    {"DRUPDATE", {"IDLE", "DRSELECT"}},    {"IRSELECT", {"IRCAPTURE", "RESET"}},
    {"IRCAPTURE", {"IRSHIFT", "IREXIT1"}}, {"IRSHIFT", {"IRSHIFT", "IREXIT1"}},
    {"IREXIT1", {"IRPAUSE", "IRUPDATE"}},  {"IRPAUSE", {"IRPAUSE", "IREXIT2"}},
    {"IREXIT2", {"IRSHIFT", "IRUPDATE"}},  {"IRUPDATE", {"IDLE", "DRSELECT"}},
};
// The states a STATE statement may end in. Passing through any other state is allowed only inside
// a path.
const std::set<std::string> kStable = {"RESET", "IDLE", "DRPAUSE", "IRPAUSE"};

// The pair in kTap holds the two successors of a state, one for each TMS level, so a step is legal
// when the target is either of them. An unknown state name has no entry and gives false.
bool adjacent(const std::string& from, const std::string& to) {
  auto it = kTap.find(from);
  return it != kTap.end() && (it->second.first == to || it->second.second == to);
}

// Reads the digits from the right, so the last digit gives bits 0-3. ok is only ever cleared here,
// so the caller sets it to true first. A character that is not a hexadecimal digit ends the
// reading and returns the bits found so far.
Bits hex_bits(const std::string& hex, std::size_t n, bool* ok) {
  Bits b(n, false);
  std::size_t k = 0;
  for (auto it = hex.rbegin(); it != hex.rend(); ++it) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*it)));
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else {
      *ok = false;
      return b;
    }
    for (int j = 0; j < 4; ++j, ++k)
      if ((v >> j) & 1) {
        // A set bit at or past n is an error, while zero padding there is fine: for n = 10, "3FF"
        // passes and "7FF" fails on bit 10.
        if (k >= n) *ok = false;
        else b[k] = true;
      }
  }
  if ((n + 3) / 4 != hex.size()) *ok = false;
  return b;
}

// The statements of a text: comments dropped, split at ';'.
std::vector<std::string> statements(const std::string& text, bool* ok) {
  std::vector<std::string> out;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '!' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      while (i < text.size() && text[i] != '\n') ++i;
      // The loop step then skips the newline that ended the comment, so this blank is what keeps
      // the words before and after it apart.
      current += ' ';
      continue;
    }
    if (c == ';') {
      out.push_back(current);
      current.clear();
    } else {
      current += (c == '\n' || c == '\t' || c == '\r') ? ' ' : c;
    }
  }
  // What follows the last ';' is not returned as a statement. It may only be white space,
  // otherwise ok is cleared.
  for (char c : current)
    if (!std::isspace(static_cast<unsigned char>(c))) *ok = false;
  return out;
}

unsigned value_of(const Bits& b, std::size_t from, std::size_t n) {
  unsigned v = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (b[from + k]) v |= 1u << k;
  return v;
}

// Shifts n bits into a register: bits move towards bit 0, TDI enters at
// the top; what leaves bit 0 comes out on TDO.
Bits shift_register(Bits& reg, const Bits& tdi) {
  const std::size_t len = reg.size(), n = tdi.size();
  // An empty register passes TDI straight through.
  if (len == 0) return tdi;
  Bits out(n, false);
  Bits next(len, false);
  // Both results are built from the old register before the swap. With 4 bits a b c d and TDI x y,
  // out is a b and the register becomes c d x y. A scan longer than the register sees the early
  // TDI bits come out again after the old contents.
  for (std::size_t k = 0; k < n; ++k) out[k] = k < len ? reg[k] : tdi[k - len];
  for (std::size_t j = 0; j < len; ++j) next[j] = j + n < len ? reg[j + n] : tdi[j + n - len];
  reg.swap(next);
  return out;
}

}  // namespace

// Runs the statements in order and tracks the TAP state by name only; the device sees just
// instructions, data scans and idle clocks. An error is recorded and play goes on, so one run can
// report several.
Result play(const std::string& svf, Device& device) {
  Result r;
  bool ok = true;
  const std::vector<std::string> list = statements(svf, &ok);
  if (!ok) r.errors.push_back("text after the last statement");
  std::string state = "RESET", end_dr = "IDLE", end_ir = "IDLE";
  for (std::size_t s = 0; s < list.size(); ++s) {
    std::istringstream in(list[s]);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    // Blank statements are not counted in r.statements but still take an index, so s in errors and
    // mismatches is the position in the split list.
    if (w.empty()) continue;
    ++r.statements;
    const std::string& key = w[0];
    auto fail = [&](const std::string& what) { r.errors.push_back("statement " + std::to_string(s) + ": " + what); };
    if (key == "TRST" || key == "ENDDR" || key == "ENDIR") {
      if (w.size() != 2) fail("one word after " + key);
      else if (key == "ENDDR") end_dr = w[1];
      else if (key == "ENDIR") end_ir = w[1];
    } else if (key == "STATE") {
      if (w.size() < 2) fail("STATE without states");
      // A single state needs no explicit path and only has to be stable. With several states each
      // step is checked against kTap: from IDLE, "STATE DRSELECT IRSELECT RESET" is legal.
      if (w.size() == 2) {
        if (!kStable.count(w[1])) fail("STATE " + w[1] + " is not stable");
        state = w[1];
      } else {
        for (std::size_t k = 1; k < w.size(); ++k) {
          if (!adjacent(state, w[k])) fail("no TAP step from " + state + " to " + w[k]);
          // The named state is taken even after an illegal step, so the following steps are judged
          // from where the file believes it is.
          state = w[k];
        }
        if (!kStable.count(state)) fail("path ends in " + state);
      }
    } else if (key == "RUNTEST") {
      if (w.size() < 3 || w[2] != "TCK") {
        fail("RUNTEST without a TCK count");
        continue;
      }
      device.idle(std::stoull(w[1]));
      if (w.size() == 5 && w[3] == "ENDSTATE") state = w[4];
      else if (w.size() != 3) fail("RUNTEST syntax");
      else state = "IDLE";
    } else if (key == "SIR" || key == "SDR") {
      const std::size_t n = std::stoul(w[1]);
      std::map<std::string, Bits> fields;
      for (std::size_t k = 2; k + 1 < w.size() || k < w.size(); ++k) {
        const std::string& name = w[k];
        // The statement was split at blanks, so a value has to be one word with its parentheses,
        // such as (3FF).
        if (k + 1 >= w.size() || w[k + 1].size() < 2 || w[k + 1].front() != '(' || w[k + 1].back() != ')') {
          fail("field " + name);
          break;
        }
        bool good = true;
        fields[name] = hex_bits(w[k + 1].substr(1, w[k + 1].size() - 2), n, &good);
        if (!good) fail("hexadecimal field of " + name);
        ++k;
      }
      // Nothing is carried over from an earlier scan: each SIR and SDR must bring its own TDI, and
      // its own MASK if it needs one.
      if (!fields.count("TDI")) {
        fail("scan without TDI");
        continue;
      }
      if (key == "SIR") {
        // In a longer scan the first bits pass right through the 10-bit register and the last 10
        // stay in it: for n = 12 the code is bits 2-11.
        if (n < 10) fail("instruction shorter than the register");
        else device.instruction(value_of(fields["TDI"], n - 10, 10));
        state = end_ir;
      } else {
        const Bits out = device.shift(fields["TDI"]);
        if (fields.count("TDO")) {
          ++r.compares;
          const Bits& tdo = fields["TDO"];
          // Without MASK every bit is compared. Only the first differing bit of a scan is
          // recorded, so a statement adds at most one mismatch.
          const Bits mask = fields.count("MASK") ? fields["MASK"] : Bits(n, true);
          for (std::size_t k = 0; k < n; ++k)
            if (mask[k] && out[k] != tdo[k]) {
              r.mismatches.push_back({s, device.column(), k});
              break;
            }
        }
        state = end_dr;
      }
    } else {
      fail("unknown statement " + key);
    }
  }
  return r;
}

// ---- Slate --------------------------------------------------------------------------

Slate::Slate(int type, int labs, int base)
    : type_(type), labs_(labs), base_(base), length_(base + 216), wl_(static_cast<std::size_t>(base + 216)) {
  // Columns 1-88 have 80 rows and the others 16. The second range holds base + 108 columns, one
  // for each register bit below the top 108; for base 37 these are columns 128-272. All cells
  // start erased.
  for (std::uint32_t c = 0; c <= 107; ++c) cells.columns[c].assign(c >= 1 && c <= 88 ? 80 : 16, 0xFFFF);
  for (std::uint32_t c = 128; c <= static_cast<std::uint32_t>(base + 235); ++c) cells.columns[c].assign(16, 0xFFFF);
  for (auto& a : adsr_) a.assign(static_cast<std::size_t>(labs / 2 * 80), false);
}

// Maps LAB k of a half to its place in that half's address and read chains. Programming and
// reading both go through it, so they must use the same order. Outside types 127 and 128 the
// second half runs backwards: with 4 LABs, k = 0 is group 1.
int Slate::group(int k, int half) const {
  if (type_ == 127 || type_ == 128) {
    static constexpr int kHalf[2][8] = {{1, 2, 5, 6, 0, 3, 4, 7}, {0, 3, 4, 7, 1, 2, 5, 6}};
    return kHalf[half][k];
  }
  return half == 0 ? k : labs_ / 2 - 1 - k;
}

std::vector<std::uint32_t> Slate::selected() const {
  std::vector<std::uint32_t> out;
  bool all = true;
  for (bool b : wl_) all = all && b;
  if (all) {  // every word line: the low bits serve both decoders
    for (const auto& [c, rows] : cells.columns) out.push_back(c);
    return out;
  }
  Bits left = wl_;
  for (int b = length_ - 1; b >= length_ - 108; --b)
    if (left[static_cast<std::size_t>(b)]) {
      const std::uint32_t c = static_cast<std::uint32_t>(length_ - 1 - b);
      out.push_back(c);
      left[static_cast<std::size_t>(b)] = false;
      // A column c of 0-107 is set by two bits, length - 1 - c and 107 - c. The low one is cleared
      // so that it is not taken for a second column: for base 37 and column 5 the bits are 247 and
      // 102, and 102 would otherwise also select column 170.
      left[107 - c] = false;
    }
  for (int b = 0; b < length_ - 108; ++b)
    if (left[static_cast<std::size_t>(b)] && base_ + 235 - b >= 128) out.push_back(static_cast<std::uint32_t>(base_ + 235 - b));
  return out;
}

// Gives -1 both when no column is selected and when several are.
long Slate::column() const {
  const auto s = selected();
  return s.size() == 1 ? static_cast<long>(s[0]) : -1;
}

// Rows run backwards in the address register (row m sits at bit 79 - m of a group), so the first
// set bit p stands for rows with m % 5 = 4 - p % 5. Bit 2 gives phase 2, rows 2, 7, 12 and on.
// Only the first group is looked at.
int Slate::phase(int half) const {
  const Bits& a = adsr_[half];
  for (std::size_t p = 0; p < 80 && p < a.size(); ++p)
    if (a[p]) return 4 - static_cast<int>(p % 5);
  return -1;
}

// A pulse lasts until the next instruction, so its effect is worked out here, once the idle clocks
// are known. At the default 10 MHz an erase needs 1000000 clocks and programming 100000. A shorter
// pulse adds to faults but still changes the cells.
void Slate::end_pulse() {
  if (!pulse_) return;
  pulse_ = false;
  const std::uint64_t need = (be_ ? 100000ull : 10000ull) * hz_ / 1000000;
  if (clocks_ < need) ++faults;
  if (be_) {
    for (std::uint32_t c : selected())  // column 0, the silicon ID, is not erasable
      if (c != 0) std::fill(cells.columns[c].begin(), cells.columns[c].end(), 0xFFFF);
    if (after_erase) after_erase();
  } else {
    for (std::uint32_t c : selected()) {
      if (c == 0) continue;
      std::vector<std::uint16_t>& rows = cells.columns[c];
      const int r = static_cast<int>(rows.size());
      for (int half : loaded_)
        for (int k = 0; k < labs_ / 2; ++k)
          for (int m = 0; m < r; ++m) {
            // An 80-row column uses each bit of its group, a 16-row column every fifth one, from 4
            // to 79. On a 4-LAB part, half 1, k = 0, row 0 of an 80-row column reads bit 159 and
            // drives word bit 2. A 0 clears the cell and a 1 leaves it, so only an erase brings
            // back a 1.
            const int t = r - 1 - m, g = group(k, half);
            const int p = c <= 88 && c != 0 ? 80 * g + t : 80 * g + 4 + 5 * t;
            if (!adsr_[half][static_cast<std::size_t>(p)]) rows[static_cast<std::size_t>(m)] &= static_cast<std::uint16_t>(~(1u << (half * labs_ / 2 + k)));
          }
    }
  }
  // Each pulse uses up its data and modes: the next one needs instruction 6 again and freshly
  // loaded address registers.
  loaded_.clear();
  tm_ = be_ = false;
}

void Slate::instruction(unsigned code) {
  // This must come first, while the modes still describe the pulse that is ending; otherwise an
  // instruction 6 that follows a pulse would be wiped by the reset in end_pulse.
  end_pulse();
  ir_ = code;
  switch (code) {
    case 6: tm_ = true; break;
    // Erase is armed only after instruction 6. So 6, 14, 10 starts an erase pulse and 6, 10 a
    // programming pulse.
    case 14: be_ = tm_; break;
    case 10:
      if (!tm_) ++faults;
      pulse_ = true;
      clocks_ = 0;
      break;
    case 50: case 54: case 58: margin_ = true; break;
    // A new word-line selection drops the halves loaded before it, so the word lines are shifted
    // in before the address registers.
    case 30: loaded_.clear(); break;
    default: break;
  }
}

Bits Slate::shift(const Bits& tdi) {
  switch (ir_) {
    case 18:  // the flood keeps the word-line register on the data path
    case 30: return shift_register(wl_, tdi);
    case 22: case 26: {
      const int half = ir_ == 22 ? 0 : 1;
      loaded_.insert(half);
      return shift_register(adsr_[half], tdi);
    }
    // Puts the same TDI in both halves and returns what leaves half 0. loaded_ is not touched, so
    // this scan sets read phases but does not by itself make a half take part in a pulse.
    case 42: {
      Bits copy = adsr_[1];
      shift_register(copy, tdi);
      adsr_[1] = copy;
      return shift_register(adsr_[0], tdi);
    }
    case 34: case 38: {
      // The margin is good for one read; each read needs its own margin instruction before it.
      if (!margin_) ++faults;
      margin_ = false;
      const int half = ir_ == 34 ? 0 : 1;
      Bits out(static_cast<std::size_t>(labs_ / 2 * 16), false);
      const long c = column();
      if (c < 0) return out;
      const std::vector<std::uint16_t>& rows = cells.columns[static_cast<std::uint32_t>(c)];
      const int j = phase(half);
      for (int k = 0; k < labs_ / 2; ++k)
        for (int m = 0; m < 16; ++m) {
          // A read returns 16 rows a LAB, so an 80-row column takes five reads, one for each
          // phase. At phase 2, m = 3 is row 17 and lands in bit 12 of the LAB's 16.
          const int w = rows.size() == 80 ? j + 5 * m : m;
          if (w < 0) continue;
          out[static_cast<std::size_t>(16 * group(k, half) + 15 - m)] = (rows[static_cast<std::size_t>(w)] >> (half * labs_ / 2 + k)) & 1;
        }
      return out;
    }
    default: ++faults; return Bits(tdi.size(), false);
  }
}

// ---- Basalt -------------------------------------------------------------------------

Basalt::Basalt(int type, int rows, int periphery) : type_(type), rows_(rows), periphery_(periphery), wl_(791) {
  auto add = [&](std::uint32_t from, std::uint32_t to, std::size_t n) {
    for (std::uint32_t c = from; c <= to; ++c) cells.columns[c].assign(n, 0xFFFF);
  };
  add(0, 0, 1);
  add(1035, 1196, 800);
  add(2069, 2074, 800);
  add(4097, 4886, 800);
  add(8193, 8982, 800);
  silicon_id.assign(static_cast<std::size_t>(periphery), false);
}

// Returns the one selected column of the group, -1 for none or an unknown group, and -2 for more
// than one. Callers treat both negatives as no usable column.
long Basalt::selected(unsigned group) const {
  // The word lines of a group: a column is selected when all of its bits
  // (each bit minus the column's offset in the group) are set.
  struct G {
    unsigned id, first, last;
    std::vector<unsigned> bits;
  };
  static const G kGroups[] = {{0x0000, 0, 0, {790}},
                              {0x0400, 1035, 1196, {171, 323, 475, 627, 779}},
                              {0x0800, 2069, 2074, {25, 161, 177, 313, 329, 465, 481, 617, 633, 769}},
                              {0x1000, 4097, 4886, {789}},
                              {0x2000, 8193, 8982, {789}}};
  for (const G& g : kGroups) {
    if (g.id != group) continue;
    long found = -1;
    for (unsigned off = 0; off <= g.last - g.first; ++off) {
      bool all = true;
      // For column 1059 the offset is 24, so bits 147, 299, 451, 603 and 755 must all be set.
      // Groups 0x1000 and 0x2000 share bit 789, so one word line selects a column in each and the
      // chain's group decides which is meant.
      for (unsigned b : g.bits) all = all && b >= off && wl_[b - off];
      if (!all) continue;
      if (found >= 0) return -2;
      found = static_cast<long>(g.first + off);
    }
    return found;
  }
  return -1;
}

// The same reversed row order as on Slate, taken from the first five bits of the chain. A chain
// not yet loaded, or without a set bit there, gives -1.
int Basalt::phase(unsigned bit) const {
  auto it = adsr_.find(bit);
  if (it == adsr_.end()) return -1;
  for (std::size_t p = 0; p < 5 && p < it->second.size(); ++p)
    if (it->second[p]) return 4 - static_cast<int>(p % 5);
  return -1;
}

void Basalt::end_pulse() {
  if (!pulse_) return;
  pulse_ = false;
  const std::uint64_t need = (be_ ? 100000ull : 10000ull) * hz_ / 1000000;
  if (clocks_ < need) ++faults;
  if (be_) {
    // Erase works only on the whole array, column 0 included: unless every word line is set, the
    // cells stay as they are and faults goes up.
    bool all = true;
    for (bool b : wl_) all = all && b;
    if (all) cells.fill(0xFFFF);
    else ++faults;
    if (after_erase) after_erase();
  } else {
    for (const auto& [target, data] : data_) {
      // target: sub-array bit, with the chain's group in the high half.
      const unsigned bit = target & 0xFF, group = target >> 16;
      const long c = selected(group);
      // A chain whose group has no single selected column is skipped, and the other chains are
      // still programmed.
      if (c < 0) {
        ++faults;
        continue;
      }
      std::vector<std::uint16_t>& rows = cells.columns[static_cast<std::uint32_t>(c)];
      const std::size_t r = data.size();
      // The last data bit belongs to row 0: with 800 bits, bit 0 goes to row 799. Programming only
      // clears bits, as on Slate.
      for (std::size_t p = 0; p < r && r - 1 - p < rows.size(); ++p)
        if (!data[p]) rows[r - 1 - p] &= static_cast<std::uint16_t>(~(1u << bit));
    }
    if (data_.empty()) {  // column 0: a pulse alone
      const long c = selected(0x0000);
      if (c == 0) cells.columns[0][0] = 0;
    }
  }
  data_.clear();
  tm_ = be_ = false;
}

void Basalt::instruction(unsigned code) {
  end_pulse();
  ir_ = code;
  switch (code) {
    case 6: tm_ = true; return;
    case 910: be_ = tm_; return;
    case 10:
      if (!tm_) ++faults;
      pulse_ = true;
      clocks_ = 0;
      return;
    case 30: data_.clear(); return;
    case 78: msrwl_ = true; return;
    case 54: case 58: case 62: case 66: case 70: case 74: margin_ = true; return;
    default: return;
  }
}

Bits Basalt::shift(const Bits& tdi) {
  // The low 7 bits name the kind of chain and the bits above them its number: 154 is 128 + 26, so
  // base 26 and i = 1, which is sub-array bit 9.
  const unsigned code = ir_, base = code & 127, i = code >> 7;
  if (code == 30) return shift_register(wl_, tdi);
  if (code == 914) return Bits(tdi.size(), false);
  if (code == 918) {
    // Loads one pattern into all ten chains and sizes them to the scan. Nothing goes into data_,
    // so this sets read phases and not programming data.
    for (unsigned b : {0u, 1u, 2u, 3u, 4u, 8u, 9u, 10u, 11u, 12u}) {
      Bits& reg = adsr_[b];
      reg.assign(tdi.size(), false);
      shift_register(reg, tdi);
    }
    return Bits(tdi.size(), false);
  }
  const std::size_t n = tdi.size();
  auto capture = [&](unsigned group, unsigned bit, bool macro) {
    if (!margin_) ++faults;
    margin_ = false;
    Bits out(n, false);
    if (group == 0x2000 && msrwl_) {
      msrwl_ = false;
      read_column_ = 8192;
      // The two chains are lined up at their last bits, so a scan shorter than the ID chain gets
      // its end.
      for (std::size_t m = 0; m < n && m < silicon_id.size(); ++m) out[n - 1 - m] = silicon_id[silicon_id.size() - 1 - m];
      return out;
    }
    const long c = selected(group);
    // Stored before the check, so a failed compare reports this read's column even when it is
    // negative.
    read_column_ = c;
    if (c < 0) {
      ++faults;
      return out;
    }
    const std::vector<std::uint16_t>& rows = cells.columns[static_cast<std::uint32_t>(c)];
    // Reads of group 0x0400 take every fifth row. Only columns 1059-1172 start at the phase of the
    // address chain; the others start at row 0. At phase 3, m = 2 is row 13. Without a phase the
    // output stays 0.
    const int j = macro ? (c >= 1059 && c <= 1172 ? phase(bit) : 0) : 0;
    const int step = macro ? 5 : 1;
    for (std::size_t m = 0; m < n; ++m) {
      const std::size_t w = static_cast<std::size_t>(j) + static_cast<std::size_t>(step) * m;
      if (j < 0 || w >= rows.size()) continue;
      out[n - 1 - m] = (rows[w] >> bit) & 1;
    }
    return out;
  };
  auto load = [&](unsigned group, unsigned bit) {
    // Keeps the scan for the next pulse, with the group above bit 16 and the sub-array bit below:
    // group 0x0400, bit 9 is 0x04000009. end_pulse takes it apart again.
    data_.push_back({group << 16 | bit, tdi});
    return Bits(n, false);
  };
  if (i < 5 && (base == 22 || base == 26)) {
    const unsigned bit = base == 22 ? i : i + 8;
    Bits& reg = adsr_[bit];
    if (reg.size() != n && n > 1) reg.assign(n, false);
    // A one-bit scan only steps the address chain and is not programming data. It moves a set bit
    // from position 3 to 2, which turns phase 1 into phase 2.
    if (n > 1) load(0x0400, bit);
    if (reg.empty()) reg.assign(1, false);
    return shift_register(reg, tdi);
  }
  if (i < 5 && (base == 34 || base == 38)) return capture(0x0400, base == 34 ? i : i + 8, true);
  // The same instruction reads when a margin is armed and loads data otherwise, so a margin left
  // unused would turn the next load into a read.
  if (i < 7 && base == 42) return margin_ ? capture(0x0800, i, false) : load(0x0800, i);
  if (code == 50) return margin_ ? capture(0x1000, 0, false) : load(0x1000, 0);
  if (code == 46) return margin_ ? capture(0x2000, 0, false) : load(0x2000, 0);
  ++faults;
  return Bits(n, false);
}

Model make_model(int type, const std::vector<std::uint16_t>& id, unsigned seed) {
  std::mt19937 random(seed);
  Model m;
  if (type >= 113 && type <= 128) {
    auto s = std::make_unique<Slate>(type, type == 127 ? 16 : 4, type == 127 ? 101 : 37);
    // The plain pointer is taken before the move; device keeps ownership, and the pointer is valid
    // as long as the Model's device lives.
    m.slate = s.get();
    m.device = std::move(s);
  } else {
    auto b = std::make_unique<Basalt>(type, 4, 504);
    m.basalt = b.get();
    m.device = std::move(b);
  }
  // The map is walked in column order, so a seed gives the same cells each time. Column 0 is
  // filled too, so the Slate ID has to be written after this.
  for (auto& [c, rows] : m.cells().columns)
    for (auto& w : rows) w = static_cast<std::uint16_t>(random());
  if (m.slate) {
    // Each LAB holds two bytes of the ID in column 0: the even row's byte
    // in words 0-7, the odd row's in words 8-15, most significant first.
    static constexpr int kLab127[16] = {4, 4, 0, 0, 1, 1, 5, 5, 6, 6, 2, 2, 3, 3, 7, 7};
    for (std::size_t k = 0; k < id.size(); ++k) {
      // Types other than 127 take the LABs in order: byte 5 goes to LAB 2, words 8-15. For type
      // 127 the table allows at most 16 ID bytes.
      const int lab = type == 127 ? kLab127[k] : static_cast<int>(k / 2);
      for (int bit = 0; bit < 8; ++bit) {
        std::uint16_t& w = m.slate->cells.at(0, static_cast<std::uint32_t>((k % 2 ? 8 : 0) + bit));
        w = static_cast<std::uint16_t>(((id[k] >> (7 - bit)) & 1) ? w | (1u << lab) : w & ~(1u << lab));
      }
    }
  } else {
    // The periphery chain carries ID position p at chain bit 3q, q = p
    // moved past 56 by one and past 82 by three.
    static constexpr int kStart[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 69, 72, 75, 80, 83, 88};
    static constexpr int kWidth[15] = {8, 8, 8, 8, 8, 8, 8, 8, 5, 3, 3, 5, 3, 5, 1};
    for (std::size_t j = 0; j < 15 && j < id.size(); ++j)
      for (int k = 0; k < kWidth[j]; ++k) {
        // For j = 13 and k = 0, p is 83 and q is 86, so bit 4 of the value, its top bit, goes to
        // chain bit 258. Chain bits between these positions stay 0.
        const int p = kStart[j] + k, q = p + (p > 82 ? 3 : p > 56 ? 1 : 0);
        m.basalt->silicon_id[static_cast<std::size_t>(3 * q)] = (id[j] >> (kWidth[j] - 1 - k)) & 1;
      }
  }
  return m;
}

}  // namespace svf_oracle
