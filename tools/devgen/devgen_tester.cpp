// devgen: tester channels of the parts' pins and the tester's channel maps.
#include "devgen_tester.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tstw/tst_config_pins.h"

namespace devgen {

namespace {

// Gives each pin of a part a tester channel, and separately turns a line-based description of
// adapters and modules into the tester's map text. assign_tester_channels works on the Device
// alone and writes its result into the virtual pins. tester_maps_text first reads the whole
// description into Adapter and Module records, then prints them through adapter_text and
// module_text. Errors within one line are raised while reading; gaps and clashes across lines show
// only at printing, when a record is complete. Channels run from 0 to 463 throughout.
constexpr int kChannels = 464;

// A type without a configuration record yields an empty set, so nothing is reserved for it.
std::set<int> fixed_channels(int type) {
  std::set<int> out;
  if (const tst_config_pins* p = tst_config_pins_of(type))
    for (const auto* list : {&p->high, &p->low, &p->at_vector, &p->released_high, &p->released_low})
      out.insert(list->begin(), list->end());
  return out;
}

// Carries the position that error messages quote. The caller advances `line` before parsing each
// line, or the messages would name the wrong one.
struct Reader {
  std::string path;
  int line = 0;
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
  }
  int number(const std::string& t) const {
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" is caught by what remains; an
    // empty word leaves nothing behind and needs its own test.
    if (t.empty() || *end != '\0') fail("'" + t + "' is not a number");
    return static_cast<int>(v);
  }
  // "a-b" or "a".
  std::pair<int, int> range(const std::string& t) const {
    // The first dash splits the word, so "-5" has an empty left half and is refused by number(). A
    // single "7" becomes the range 7 to 7.
    const std::size_t dash = t.find('-');
    if (dash == std::string::npos) return {number(t), number(t)};
    const int a = number(t.substr(0, dash)), b = number(t.substr(dash + 1));
    if (b < a) fail("range '" + t + "' runs backwards");
    return {a, b};
  }
};

// Grid row letters of a row number (1 A ... 26 Z, 27 AA ...).
std::string row_letters(int row) {
  if (row <= 26) return std::string(1, static_cast<char>('A' + row - 1));
  // The letters count from 1 with no zero digit, hence the row - 1: row 52 gives AZ and row 53
  // gives BA.
  return std::string(1, static_cast<char>('A' + (row - 1) / 26 - 1)) +
         static_cast<char>('A' + (row - 1) % 26);
}

// Inverse of row_letters for one or two upper-case letters: "AB" is 1 * 26 + 2 = 28.
int row_number(const std::string& letters) {
  if (letters.size() == 1) return letters[0] - 'A' + 1;
  return (letters[0] - 'A' + 1) * 26 + (letters[1] - 'A' + 1);
}

// A grid pin name: one or two upper-case row letters, then a column.
bool grid_name(const std::string& name, int* row, int* col) {
  std::size_t k = 0;
  while (k < name.size() && std::isupper(static_cast<unsigned char>(name[k]))) ++k;
  if (k < 1 || k > 2 || k == name.size()) return false;
  for (std::size_t j = k; j < name.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(name[j]))) return false;
  *row = row_number(name.substr(0, k));
  *col = std::atoi(name.c_str() + k);
  // Row and column are written before this test, so they mean something only when it returns true.
  // The last row accepted is BH (2 * 26 + 8 = 60).
  return *row >= 1 && *row <= 60 && *col >= 1 && *col <= 60;
}

// The two tables count differently: `nopin` holds standard channels from 0, `wired` is keyed by
// socket pins from 1. `line` keeps the header's position for errors found after reading.
struct Adapter {
  std::string name;
  int marker = 0, channels = 0, line = 0;
  std::vector<int> types, ids;
  std::set<int> nopin;
  std::map<int, int> wired;  // socket pin -> adapter channel
};

// `pins` maps a channel to its grid pin name. A channel below `channels` must end up in exactly
// one of `pins` and `nopin`, which module_text enforces.
struct Module {
  std::string part, quarter;
  int channels = 0, line = 0;
  std::map<int, std::string> pins;
  std::set<int> nopin;
};

std::string adapter_text(const Reader& r, const Adapter& a) {
  std::ostringstream out;
  out << "map " << a.name << " " << a.marker << " types";
  for (int t : a.types) out << " " << t;
  out << " ids";
  for (int i : a.ids) out << " " << i;
  out << "\n";
  std::set<int> used;
  for (int s = 0; s < a.channels; ++s) {
    // -1 stays in the output for a channel without a pin, so a value's position in the list still
    // gives its standard channel.
    int value = -1;
    if (!a.nopin.count(s)) {
      // Standard channel s belongs to socket pin s + 1: channel 0 looks up pin 1.
      auto it = a.wired.find(s + 1);
      if (it == a.wired.end())
        throw std::runtime_error(r.path + ":" + std::to_string(a.line) + ": adapter " + a.name +
                                 ": socket pin " + std::to_string(s + 1) + " of standard channel " +
                                 std::to_string(s) + " is not wired");
      value = it->second;
      // Reading refuses only a socket pin wired twice; two pins sharing one adapter channel come
      // to light here.
      if (!used.insert(value).second)
        throw std::runtime_error(r.path + ":" + std::to_string(a.line) + ": adapter " + a.name +
                                 ": channel " + std::to_string(value) + " wired twice");
    }
    // Sixteen values a line, with a break after the last as well: 20 channels print as lines of 16
    // and 4.
    out << value << ((s % 16 == 15 || s + 1 == a.channels) ? "\n" : " ");
  }
  out << "end\n";
  return out.str();
}

std::string module_text(const Reader& r, const Module& m) {
  std::ostringstream out;
  out << "module " << m.part << " " << m.quarter << " " << m.channels << "\n";
  std::set<std::string> names;
  for (int c = 0; c < m.channels; ++c) {
    auto it = m.pins.find(c);
    const bool none = m.nopin.count(c) != 0;
    // True when the channel has both a pin and a 'nopin' mark, or neither of them.
    if ((it == m.pins.end()) == !none)
      throw std::runtime_error(r.path + ":" + std::to_string(m.line) + ": module channel " +
                               std::to_string(c) +
                               (none ? " has a pin and none" : " has neither a pin nor 'nopin'"));
    if (none) continue;
    // The map's key already keeps channels distinct; this set does the same for the pin names.
    if (!names.insert(it->second).second)
      throw std::runtime_error(r.path + ":" + std::to_string(m.line) + ": module pin " + it->second +
                               " twice");
    out << c << " " << it->second << "\n";
  }
  out << "end\n";
  return out.str();
}

}  // namespace

void assign_tester_channels(Device& d) {
  // The running counter must pass over both the type's fixed channels and the channels set aside
  // for programming pins.
  std::set<int> skip = fixed_channels(d.generic_type);
  for (int c : d.tester_prog) skip.insert(c);
  std::vector<int> pins = d.io_vps;
  pins.insert(pins.end(), d.ded_vps.begin(), d.ded_vps.end());
  pins.insert(pins.end(), d.prog_vps.begin(), d.prog_vps.end());
  // A virtual pin may stand in more than one of the lists; it must get one channel, and the
  // ascending order decides which.
  std::sort(pins.begin(), pins.end());
  pins.erase(std::unique(pins.begin(), pins.end()), pins.end());
  int next = d.tester_first;
  std::size_t prog_index = 0;
  std::set<int> used;
  for (int v : pins) {
    const bool prog = std::find(d.prog_vps.begin(), d.prog_vps.end(), v) != d.prog_vps.end();
    int channel;
    // Programming pins take the listed channels in ascending order of virtual pin, not in the
    // order of prog_vps. Once the list is used up, further ones draw from the counter like other
    // pins.
    if (prog && prog_index < d.tester_prog.size()) {
      channel = d.tester_prog[prog_index++];
    } else {
      while (skip.count(next)) ++next;
      // With tester_first 10 and channels 11 and 12 skipped, three pins get 10, 13 and 14.
      channel = next++;
    }
    if (channel < 0 || channel >= kChannels)
      throw std::runtime_error(d.source + ": tester channel " + std::to_string(channel) + " of virtual pin " +
                               std::to_string(v) + " lies outside 0 to 463");
    // The counter only climbs and skips the listed channels, so a clash here comes from a channel
    // repeated in tester_prog.
    if (!used.insert(channel).second)
      throw std::runtime_error(d.source + ": tester channel " + std::to_string(channel) + " given twice");
    d.vp[static_cast<std::size_t>(v)].tester_channel = static_cast<std::int16_t>(channel);
  }
  if (prog_index < d.tester_prog.size())
    throw std::runtime_error(d.source + ": 'tester' names more programming channels than the part has pins");
}

std::string tester_maps_text(const std::string& description_path, const std::set<std::string>& parts) {
  std::ifstream in(description_path);
  Reader r{description_path, 0};
  if (!in) r.fail("cannot read");
  std::vector<Adapter> adapters;
  std::vector<Module> modules;
  std::set<int> markers;
  std::string text;
  bool in_module = false;
  while (std::getline(in, text)) {
    ++r.line;
    // Comments go before the split into words, so a line holding only a comment counts as empty.
    if (const std::size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;
    // Indentation separates a header from the lines of its body. Reading text[0] relies on the
    // empty-line test above.
    const bool indented = std::isspace(static_cast<unsigned char>(text[0])) != 0;
    const std::string& k = w[0];
    if (!indented && k == "adapter") {
      // adapter NAME marker N types T... ids I... channels N
      Adapter a;
      a.line = r.line;
      if (w.size() < 2) r.fail("an adapter needs a name");
      a.name = w[1];
      std::string field;
      // A keyword selects the field for the numbers after it: "types 62 64 ids 3" adds two types
      // and one id. Any other word has to parse as a number.
      for (std::size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "marker" || w[i] == "types" || w[i] == "ids" || w[i] == "channels") {
          field = w[i];
          continue;
        }
        const int v = r.number(w[i]);
        if (field == "marker")
          a.marker = v;
        else if (field == "types")
          a.types.push_back(v);
        else if (field == "ids")
          a.ids.push_back(v);
        else if (field == "channels")
          a.channels = v;
        else
          r.fail("'" + w[i] + "' outside a field");
      }
      // A header without a marker keeps the default 0 and is refused here too; the insertion also
      // records the marker for later adapters.
      if (a.marker <= 0 || !markers.insert(a.marker).second)
        r.fail("adapter markers are distinct and positive");
      if (a.types.empty() || a.ids.empty() || a.channels <= 0 || a.channels > kChannels)
        r.fail("an adapter has types, ids and up to 464 channels");
      adapters.push_back(a);
      // Sends the indented lines that follow to this adapter rather than to an earlier module.
      in_module = false;
    } else if (!indented && k == "module") {
      // module PART quarter PART channels N
      if (w.size() != 6 || w[2] != "quarter" || w[4] != "channels")
        r.fail("module PART quarter PART channels N");
      Module m;
      m.line = r.line;
      m.part = w[1];
      m.quarter = w[3];
      m.channels = r.number(w[5]);
      if (m.channels <= 0 || m.channels > kChannels) r.fail("a module has up to 464 channels");
      if (!parts.count(m.quarter)) r.fail("module " + m.part + ": quarter part " + m.quarter + " is no part");
      modules.push_back(m);
      in_module = true;
    } else if (indented && !in_module && !adapters.empty()) {
      Adapter& a = adapters.back();
      if (k == "nopin") {
        for (std::size_t i = 1; i < w.size(); ++i) {
          const auto [lo, hi] = r.range(w[i]);
          for (int s = lo; s <= hi; ++s) a.nopin.insert(s);
        }
      } else if (k == "wire" && w.size() == 3) {
        // wire PIN[-PIN] CHANNEL: the pins in order on channels from CHANNEL
        const auto [lo, hi] = r.range(w[1]);
        const int first = r.number(w[2]);
        for (int p = lo; p <= hi; ++p) {
          // "wire 1-4 100" puts socket pins 1 to 4 on channels 100 to 103.
          const int c = first + (p - lo);
          if (c < 0 || c >= kChannels) r.fail("channel " + std::to_string(c) + " lies outside 0 to 463");
          if (!a.wired.emplace(p, c).second) r.fail("socket pin " + std::to_string(p) + " wired twice");
        }
      } else {
        r.fail("an adapter line is 'nopin CHANNELS' or 'wire PINS CHANNEL'");
      }
    } else if (indented && in_module) {
      Module& m = modules.back();
      if (k == "pin" && w.size() == 3) {
        int row = 0, col = 0;
        // Only the form of the name matters here; the row and column it yields are not used.
        if (!grid_name(w[2], &row, &col)) r.fail("'" + w[2] + "' is no grid pin name");
        if (!m.pins.emplace(r.number(w[1]), w[2]).second) r.fail("channel " + w[1] + " given twice");
      } else if (k == "nopin") {
        for (std::size_t i = 1; i < w.size(); ++i) {
          const auto [lo, hi] = r.range(w[i]);
          for (int c = lo; c <= hi; ++c) m.nopin.insert(c);
        }
      } else if (k == "grid" && w.size() == 3) {
        // grid ROW-ROW COL-COL: those pins, row by row, on the next free channels
        const std::size_t dash = w[1].find('-');
        if (dash == std::string::npos) r.fail("grid rows are 'A-T'");
        const int row_lo = row_number(w[1].substr(0, dash)), row_hi = row_number(w[1].substr(dash + 1));
        const auto [col_lo, col_hi] = r.range(w[2]);
        // The search starts at channel 0 for each grid line and fills the gaps left so far. After
        // "nopin 0-1", "grid A-B 1-2" puts A1, A2, B1 and B2 on channels 2 to 5. Pins and gaps
        // with fixed channels must therefore come before the grid line, or they clash with
        // channels it has taken.
        int c = 0;
        for (int row = row_lo; row <= row_hi; ++row)
          for (int col = col_lo; col <= col_hi; ++col) {
            while (c < m.channels && (m.pins.count(c) || m.nopin.count(c))) ++c;
            // Only a shortage of channels is refused here; channels the grid leaves over are
            // reported by module_text.
            if (c >= m.channels) r.fail("the grid has more pins than the module has free channels");
            m.pins[c] = row_letters(row) + std::to_string(col);
          }
      } else {
        r.fail("a module line is 'pin CHANNEL NAME', 'nopin CHANNELS' or 'grid ROWS COLUMNS'");
      }
    } else {
      // An indented line ahead of the first header also ends here.
      r.fail("unknown line '" + k + "'");
    }
  }
  std::string out =
      "; The functional tester's adapter channel maps and the multi-chip module's socket,\n"
      "; written by devgen from tester.adapters.\n";
  // Adapters come out before modules wherever they stood in the description; within each kind the
  // file's order is kept.
  for (const Adapter& a : adapters) out += adapter_text(r, a);
  for (const Module& m : modules) out += module_text(r, m);
  return out;
}

}  // namespace devgen
