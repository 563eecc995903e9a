// Reads a netlist description (see snfgen.h) and writes it as an SNF file
// through the SNF library: nodes and names, devices in order, the decision
// tables (one tag per TDD device) and the look-up masks (one tag for all
// LUT3 devices), the group and state table and the memory table.

#include "snfgen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "snfaccss/sna.h"

namespace snfgen {
namespace {

// Builds an SNF netlist from a line-based text in two passes. parse turns the text into a
// Description of plain records, still holding names; write_snf then opens a Netlist and feeds it
// nodes, synonyms, devices, groups, memories and raw tags in that order, because later steps look
// up nodes and devices made by earlier ones. Netlist owns the library handle and the map from
// lower-case names to node ids. Errors found on the way are thrown as Failure, which carries the
// source line up to write_snf.
struct Failure : std::runtime_error {
  Failure(int at, const std::string& what) : std::runtime_error(what), line(at) {}
  // Zero when the failure belongs to no single source line.
  int line;
};

// One device statement. Pin names stay unresolved until add_devices, which orders the pins as
// output, inputs, buried.
struct DeviceLine {
  int line = 0;
  std::uint32_t type = 0;
  std::string out;
  std::vector<std::string> inputs, buried;
  std::vector<std::uint32_t> delays;
  // -1 means no mask was given; a given mask is 0 to 255, so 0 remains a real value.
  int mask = -1;
  std::vector<std::array<int, 4>> table;
};

struct GroupLine {
  int line = 0;
  std::string name;
  std::vector<std::string> members;
};

// Levels are held as the codes returned by level().
struct StateLine {
  int line = 0;
  std::string group, name;
  std::vector<std::int16_t> levels;
};

// The words are filled only for contents "values", one per address, each with its highest column
// first.
struct MemoryLine {
  int line = 0;
  std::string name;
  std::uint32_t depth = 0;
  std::uint32_t width = 0;
  int mode = 0, config = 0, contents = SNF_RAM_NO_VALUES;
  std::vector<std::string> words;
};

// Places the device that drives "out" at a row and column of the named memory.
struct SliceLine {
  int line = 0;
  std::string memory, out;
  std::uint32_t row = 0, column = 0, first = 0, last = 0;
};

// A tag given word by word; add_word stores each as two bytes.
struct TagLine {
  int line = 0;
  std::uint32_t type = 0;
  std::vector<int> words;
};

struct NodeLine {
  int line = 0;
  std::string name;
  std::uint8_t type = SNF_NODE_OUTPUT, attribute = SNF_ATTR_BURIED;
};

// The lists keep statement order within each kind, but not between kinds. Because names are
// resolved later, a group or slice may stand above the devices it refers to.
struct Description {
  int netlist_type = SNF_TIMING_NETLIST;
  std::vector<NodeLine> nodes;
  std::vector<DeviceLine> devices;
  std::vector<GroupLine> groups;
  std::vector<StateLine> states;
  std::vector<MemoryLine> memories;
  std::vector<SliceLine> slices;
  std::vector<TagLine> tags;
  std::vector<std::pair<int, std::vector<std::string>>> synonyms;  // line, node then names
};

// The keys are lower case because parse lowers the first word of a statement before looking it up;
// that word is itself the device type.
const std::map<std::string, std::uint32_t>& device_types() {
  static const std::map<std::string, std::uint32_t> kTypes = {
      {"and", SNF_AND},
      {"delay", SNF_DELAY},
      {"dff", SNF_DFF},
      {"latch", SNF_LATCH},
      {"nand", SNF_NAND},
      {"not", SNF_NOT},
      {"or", SNF_OR},
      {"tri", SNF_TRI},
      {"wand", SNF_WAND},
      {"xor", SNF_XOR},
      {"xor3", SNF_XOR3},
      {"dffe", SNF_DFFE},
      {"nor", SNF_NOR},
      {"xnor", SNF_XNOR},
      {"tri_f", SNF_TRI_F},
      {"dff_f", SNF_DFF_F},
      {"dffef", SNF_DFFEF},
      {"jkff", SNF_JKFF},
      {"jkffe", SNF_JKFFE},
      {"filter", SNF_FILTER},
      {"rfdly", SNF_RFDLY},
      {"bdd", SNF_BDD},
      {"tdd", SNF_TDD},
      {"compiled_bdd", SNF_COMPILED_BDD},
      {"compiled_tdd", SNF_COMPILED_TDD},
      {"lut3", SNF_LUT3},
      {"mux21", SNF_MUX21},
      {"wire", SNF_WIRE},
      {"ram", SNF_RAM},
  };
  return kTypes;
}

std::string lower(std::string text) {
  // Taking unsigned char matters: tolower is undefined for negative values other than EOF, which a
  // plain char above 127 could produce.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::vector<std::string> words_of(const std::string& line) {
  // A '#' cuts the line even in the middle of a word. Without one, find returns npos and substr
  // keeps the whole line.
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::uint32_t number(const std::string& word, int line) {
  try {
    std::size_t used = 0;
    // Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, while "010" gives 8.
    const unsigned long value = std::stoul(word, &used, 0);
    // Requiring the whole word to be consumed rejects input such as "12ab", which stoul alone
    // would read as 12.
    if (used == word.size() && value <= 0xFFFFFFFFul) return static_cast<std::uint32_t>(value);
  } catch (const std::exception&) {
  }
  throw Failure(line, "'" + word + "' is not a number");
}

// Accepts 0, 1, x and z in either case, as the codes 0 to 3.
std::int16_t level(const std::string& word, int line) {
  const std::string w = lower(word);
  if (w == "0" || w == "1") return static_cast<std::int16_t>(w[0] - '0');
  if (w == "x") return 2;
  if (w == "z") return 3;
  throw Failure(line, "'" + word + "' is not a level");
}

int netlist_type(const std::string& word, int line) {
  static const std::map<std::string, int> kKinds = {
      {"timing", SNF_TIMING_NETLIST},
      {"linked-timing", SNF_LINKED_TIMING_NETLIST},
      {"linked-mixed", SNF_LINKED_MIXED_NETLIST},
      {"linked-functional", SNF_LINKED_FUNCTIONAL_NETLIST},
      {"functional", SNF_FUNCTIONAL_NETLIST},
  };
  const auto it = kKinds.find(lower(word));
  if (it == kKinds.end()) throw Failure(line, "unknown netlist kind '" + word + "'");
  return it->second;
}

// "NAME = A B ..." from word 1 on: the name and the words after '='.
std::pair<std::string, std::vector<std::string>> assignment(const std::vector<std::string>& w, int line) {
  // Words are split at white space only, so '=' must stand alone: "group g = a b" is accepted,
  // "group g=a b" is not. The list after it may be empty.
  if (w.size() < 3 || w[2] != "=") throw Failure(line, "expected '" + w[0] + " NAME = ...'");
  return {w[1], std::vector<std::string>(w.begin() + 3, w.end())};
}

DeviceLine device_line(const std::vector<std::string>& w, std::uint32_t type, int line) {
  DeviceLine d;
  d.line = line;
  d.type = type;
  auto [out, rest] = assignment(w, line);
  d.out = out;
  // The part being read stays in force until the next keyword. The keywords are matched in lower
  // case before pins, so a pin cannot be called "delay", "mask" or "table" in that spelling.
  enum { kInputs, kBuried, kDelays, kMask, kTable } part = kInputs;
  std::array<int, 4> entry{};
  int filled = 0;
  for (const std::string& word : rest) {
    if (word == "|")
      part = kBuried;
    else if (word == "delay")
      part = kDelays;
    else if (word == "mask")
      part = kMask;
    else if (word == "table")
      part = kTable;
    else if (part == kInputs)
      d.inputs.push_back(word);
    else if (part == kBuried)
      d.buried.push_back(word);
    else if (part == kDelays)
      d.delays.push_back(number(word, line));
    else if (part == kMask)
      d.mask = static_cast<int>(number(word, line) & 0xFF);
    else {
      // Entries are groups of four numbers, and ';' or ',' may close one. "1 2 3 4; 5 6 7 -1"
      // gives two entries, while "1 2;" fails.
      std::string item = word;
      const bool last = !item.empty() && (item.back() == ';' || item.back() == ',');
      if (last) item.pop_back();
      if (!item.empty()) entry[filled++] = item == "-1" ? -1 : static_cast<int>(number(item, line));
      // Resetting at four keeps filled within the array. A separator standing alone after a full
      // entry finds filled at 0 and adds nothing.
      if (filled == 4 || (last && filled > 0)) {
        if (filled != 4) throw Failure(line, "a table entry needs four numbers");
        d.table.push_back(entry);
        filled = 0;
      }
    }
  }
  // Catches a last entry cut short by the end of the line, which no separator has reported.
  if (filled != 0) throw Failure(line, "a table entry needs four numbers");
  return d;
}

MemoryLine memory_line(const std::vector<std::string>& w, int line) {
  MemoryLine m;
  m.line = line;
  if (w.size() < 2) throw Failure(line, "expected 'memory NAME depth D width W ...'");
  m.name = w[1];
  for (std::size_t i = 2; i < w.size(); ++i) {
    const std::string key = lower(w[i]);
    // contents ends the statement, so depth, width, mode and config must come before it. For
    // "values" the remaining words become the memory words.
    if (key == "contents" && i + 1 < w.size()) {
      const std::string kind = lower(w[++i]);
      static const std::map<std::string, int> kContents = {{"none", SNF_RAM_NO_VALUES},
                                                           {"zeros", SNF_RAM_ALL_ZEROS},
                                                           {"ones", SNF_RAM_ALL_ONES},
                                                           {"values", SNF_RAM_VALUES}};
      const auto it = kContents.find(kind);
      if (it == kContents.end()) throw Failure(line, "unknown contents '" + w[i] + "'");
      m.contents = it->second;
      if (m.contents == SNF_RAM_VALUES) m.words.assign(w.begin() + static_cast<long>(i) + 1, w.end());
      break;
    }
    // Also reached by a "contents" with nothing after it, since the branch above requires a
    // following word.
    if (i + 1 >= w.size()) throw Failure(line, "'" + w[i] + "' needs a value");
    const std::uint32_t value = number(w[++i], line);
    if (key == "depth")
      m.depth = value;
    else if (key == "width")
      m.width = value;
    else if (key == "mode")
      m.mode = static_cast<int>(value);
    else if (key == "config")
      m.config = static_cast<int>(value);
    else
      throw Failure(line, "unknown memory field '" + key + "'");
  }
  // The width is passed to the library as 16 bits, hence the upper limit.
  if (m.width == 0 || m.width > 0xFFFF) throw Failure(line, "a memory needs a width of 1 to 65535");
  return m;
}

void declare(Description& d, const std::vector<std::string>& w, int line) {
  const std::string kind = lower(w[0]);
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (kind == "input")
      d.nodes.push_back({line, w[i], SNF_NODE_INOUT, SNF_ATTR_INPUT});
    else if (kind == "output")
      d.nodes.push_back({line, w[i], SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT});
    else if (kind == "buried")
      d.nodes.push_back({line, w[i], SNF_NODE_OUTPUT, SNF_ATTR_BURIED});
    else {
      // Only "bidir" gets here, as parse passes four keywords. "bidir d0" makes two nodes, d0 for
      // the output side and d0~in for the input side.
      d.nodes.push_back({line, w[i], SNF_NODE_OUTPUT, SNF_ATTR_BIDIR});
      d.nodes.push_back({line, w[i] + "~in", SNF_NODE_INPUT, SNF_ATTR_BIDIR});
    }
  }
}

Description parse(const std::string& text) {
  Description d;
  std::istringstream in(text);
  int line = 0;
  for (std::string raw; std::getline(in, raw);) {
    // Counted before blank and comment lines are skipped, so messages match the line numbers of
    // the source.
    ++line;
    const std::vector<std::string> w = words_of(raw);
    if (w.empty()) continue;
    const std::string key = lower(w[0]);
    // A known keyword with the wrong number of words fails this test and ends up as an unknown
    // statement; the same holds for synonym and tag.
    if (key == "netlist" && w.size() == 2)
      d.netlist_type = netlist_type(w[1], line);
    else if (key == "input" || key == "output" || key == "bidir" || key == "buried")
      declare(d, w, line);
    else if (device_types().count(key))
      d.devices.push_back(device_line(w, device_types().at(key), line));
    else if (key == "group") {
      auto [name, members] = assignment(w, line);
      d.groups.push_back({line, name, members});
    } else if (key == "state") {
      if (w.size() < 4 || w[3] != "=") throw Failure(line, "expected 'state GROUP NAME = LEVEL...'");
      StateLine s{line, w[1], w[2], {}};
      for (std::size_t i = 4; i < w.size(); ++i) s.levels.push_back(level(w[i], line));
      d.states.push_back(s);
    } else if (key == "memory")
      d.memories.push_back(memory_line(w, line));
    else if (key == "slice") {
      if (w.size() != 7) throw Failure(line, "expected 'slice MEMORY ROW COLUMN OUT FIRST LAST'");
      // The initialisers follow the fields of SliceLine, not the words: "slice m 0 1 q 0 7" gives
      // memory m, out q, row 0, column 1, first 0, last 7.
      d.slices.push_back(
          {line, w[1], w[4], number(w[2], line), number(w[3], line), number(w[5], line), number(w[6], line)});
    } else if (key == "synonym" && w.size() >= 3) {
      d.synonyms.emplace_back(line, std::vector<std::string>(w.begin() + 1, w.end()));
    } else if (key == "tag" && w.size() >= 2) {
      TagLine t{line, number(w[1], line), {}};
      for (std::size_t i = 2; i < w.size(); ++i)
        t.words.push_back(w[i] == "-1" ? -1 : static_cast<int>(number(w[i], line)));
      d.tags.push_back(t);
    } else {
      throw Failure(line, "unknown statement '" + w[0] + "'");
    }
  }
  return d;
}

// The netlist being built under the edit lock.
class Netlist {
 public:
  explicit Netlist(const std::string& path) {
    // A throw from here skips the destructor, as the object was never completed, so no lock is
    // released that was not taken.
    if (sna_create_snf(path.c_str(), 0, 0, &h_, nullptr) != SNA_OK) throw Failure(0, "cannot create " + path);
    sna_begin_read(h_);
    sna_begin_edit(h_);
    // Names for ids 1 and 2, entered without adding nodes. Declaring either one therefore fails as
    // a duplicate.
    ids_["vcc"] = 1;
    ids_["gnd"] = 2;
  }
  // Undoes the constructor in reverse order: edit lock, read lock, then the handle. It also runs
  // when a later step throws.
  ~Netlist() {
    if (h_ == SNA_NO_HANDLE) return;
    sna_end_edit(h_);
    sna_end_read(h_);
    sna_unload_snf(h_);
  }
  // A copy would release the same handle twice.
  Netlist(const Netlist&) = delete;
  Netlist& operator=(const Netlist&) = delete;

  sna_handle handle() const { return h_; }

  // Names are compared without regard to case, so "Clk" and "clk" clash, but the library receives
  // the spelling given here.
  std::uint32_t add_node(const NodeLine& n) {
    const std::string key = lower(n.name);
    if (ids_.count(key)) throw Failure(n.line, "node '" + n.name + "' is declared twice");
    std::uint32_t id = 0;
    check(sna_add_node(&id, n.type, n.attribute, 0, h_), n.line, "cannot add node " + n.name);
    // A name starting with '~' is left out of the file; it only serves lookups while the netlist
    // is being built.
    if (n.name[0] != '~') {
      std::uint32_t symbol = 0;
      check(sna_add_symbol(n.name.c_str(), &symbol, h_), n.line, "cannot add name " + n.name);
      check(sna_add_name(id, 0, symbol, h_), n.line, "cannot add name " + n.name);
    }
    return ids_[key] = id;
  }

  // The node of a name, made a buried node on first use.
  std::uint32_t node(const std::string& name, int line) {
    const auto it = ids_.find(lower(name));
    return it != ids_.end() ? it->second : add_node({line, name, SNF_NODE_OUTPUT, SNF_ATTR_BURIED});
  }

  // Adds a further name to an existing node and enters it in the lookup map, so later statements
  // may use either name.
  void add_synonym(std::uint32_t node, const std::string& name, int line) {
    std::uint32_t symbol = 0;
    check(sna_add_symbol(name.c_str(), &symbol, h_), line, "cannot add name " + name);
    check(sna_add_name(node, 0, symbol, h_), line, "cannot add name " + name);
    ids_[lower(name)] = node;
  }

  // Unlike node(), refuses an unknown name, so a misspelt group member is reported and does not
  // become a new buried node.
  std::uint32_t known_node(const std::string& name, int line) {
    const auto it = ids_.find(lower(name));
    if (it == ids_.end()) throw Failure(line, "no node named '" + name + "'");
    return it->second;
  }

  void check(sna_error_code code, int line, const std::string& what) const {
    if (code != SNA_OK) throw Failure(line, what + " (SNF library code " + std::to_string(code) + ")");
  }

  void write(const std::string& path) { check(sna_write_snf(path.c_str(), h_), 0, "cannot write " + path); }

 private:
  sna_handle h_ = SNA_NO_HANDLE;
  std::map<std::string, std::uint32_t> ids_;
};

// Low byte first, keeping the lower 16 bits: 258 becomes 02 01, and -1 becomes FF FF.
void add_word(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Each call creates a tag of its own and fills it in one piece.
void add_tag(Netlist& n, std::uint32_t type, const std::vector<std::uint8_t>& bytes, int line) {
  std::uint32_t tag = 0;
  n.check(sna_add_tag_field(type, &tag, n.handle()), line, "cannot add a tag");
  n.check(sna_append_tag_buffer(tag, bytes.data(), static_cast<std::uint32_t>(bytes.size()), n.handle()),
          line, "cannot fill a tag");
}

void add_devices(Netlist& n, const Description& d, std::map<std::string, std::uint32_t>* devices_by_out) {
  std::vector<std::uint8_t> masks;
  for (const DeviceLine& dev : d.devices) {
    // The output must come first: pins[0] is the node linked to its device below. Undeclared names
    // become buried nodes on the way.
    std::vector<std::uint32_t> pins = {n.node(dev.out, dev.line)};
    for (const std::string& p : dev.inputs) pins.push_back(n.node(p, dev.line));
    for (const std::string& p : dev.buried) pins.push_back(n.node(p, dev.line));
    std::uint32_t id = 0;
    n.check(sna_add_device(dev.type, static_cast<std::uint32_t>(dev.delays.size()), dev.delays.data(),
                           static_cast<std::uint32_t>(pins.size()), pins.data(), &id, n.handle()),
            dev.line, "cannot add the device");
    // Links the output node back to the device that drives it.
    sna_map_node(pins[0], n.handle())->device = id;
    (*devices_by_out)[lower(dev.out)] = id;
    // Masks are gathered over all devices and written as one tag after the loop, in the order of
    // the device lines.
    if (dev.type == SNF_LUT3 && dev.mask >= 0) masks.push_back(static_cast<std::uint8_t>(dev.mask));
    if (dev.type == SNF_TDD && !dev.table.empty()) {
      std::vector<std::uint8_t> bytes;
      // Layout is pin count, entry count, then four words per entry: 3 pins and 2 entries make 2 +
      // 2 + 16 = 20 bytes.
      add_word(bytes, static_cast<int>(pins.size()));
      add_word(bytes, static_cast<int>(dev.table.size()));
      for (const auto& e : dev.table)
        for (int v : e) add_word(bytes, v);
      add_tag(n, SNF_TAG_DEVICE_MODEL, bytes, dev.line);
    }
  }
  if (masks.empty()) return;
  std::vector<std::uint8_t> bytes;
  // A two-byte count and then one byte per mask, so three masks take 5 bytes.
  add_word(bytes, static_cast<int>(masks.size()));
  bytes.insert(bytes.end(), masks.begin(), masks.end());
  add_tag(n, SNF_TAG_LUT_DATA, bytes, 0);
}

void add_groups(Netlist& n, const Description& d) {
  if (d.groups.empty()) return;
  n.check(sna_create_group_state(n.handle()), 0, "cannot make the group table");
  // Maps the lower-case group name to the id the library returned, which the states below need.
  std::map<std::string, std::uint32_t> index;
  for (const GroupLine& g : d.groups) {
    std::vector<std::uint32_t> members;
    // Devices are already in place, so a member may also be a node that was first named as a
    // device pin.
    for (const std::string& m : g.members) members.push_back(n.known_node(m, g.line));
    std::uint32_t id = 0;
    n.check(sna_add_group(n.handle(), g.name.c_str(), static_cast<std::uint32_t>(members.size()),
                          members.data(), &id),
            g.line, "cannot add group " + g.name);
    index[lower(g.name)] = id;
  }
  for (const StateLine& s : d.states) {
    const auto it = index.find(lower(s.group));
    if (it == index.end()) throw Failure(s.line, "no group named '" + s.group + "'");
    n.check(sna_add_state(n.handle(), it->second, s.name.c_str(), s.levels.data()), s.line,
            "cannot add state " + s.name);
  }
}

// Flattens the words row by row: address 3, column 2 of a memory 8 wide lands at index 3 * 8 + 2 =
// 26. The last character of a word is column 0, so "10" puts 0 in column 0 and 1 in column 1.
std::vector<std::int16_t> memory_values(const MemoryLine& m) {
  if (m.words.size() != m.depth) throw Failure(m.line, "a memory of values needs one word per address");
  // The product is formed in size_t because depth times width can exceed 32 bits.
  std::vector<std::int16_t> values(std::size_t{m.depth} * m.width, 2);
  for (std::uint32_t a = 0; a < m.depth; ++a) {
    if (m.words[a].size() != m.width)
      throw Failure(m.line, "word '" + m.words[a] + "' is not as wide as the memory");
    for (std::uint32_t c = 0; c < m.width; ++c)
      values[std::size_t{a} * m.width + c] = level(std::string(1, m.words[a][m.width - 1 - c]), m.line);
  }
  return values;
}

void add_memories(Netlist& n, const Description& d, const std::map<std::string, std::uint32_t>& devices) {
  if (d.memories.empty()) return;
  const sna_handle h = n.handle();
  n.check(sna_create_ram_array(h, static_cast<std::uint16_t>(d.memories.size())), 0,
          "cannot make the memory table");
  for (std::uint16_t i = 0; i < d.memories.size(); ++i) {
    const MemoryLine& m = d.memories[i];
    // Collected first because the component array is created with their number. The pointers refer
    // into d, which stays unchanged meanwhile.
    std::vector<const SliceLine*> slices;
    for (const SliceLine& s : d.slices)
      if (lower(s.memory) == lower(m.name)) slices.push_back(&s);
    n.check(sna_set_ram_info(h, i, m.name.c_str(), m.depth, static_cast<std::uint16_t>(m.width)), m.line,
            "memory");
    n.check(sna_set_ram_mode(h, i, m.mode), m.line, "memory mode");
    n.check(sna_set_ram_config(h, i, m.config), m.line, "memory configuration");
    n.check(sna_create_component_array(h, i, static_cast<std::uint16_t>(slices.size()), SNF_RAM_SLICES),
            m.line, "slices must fill whole rows of the memory's width");
    for (const SliceLine* s : slices) {
      // Looks up the output name as written on the device line, ignoring case; a synonym of that
      // node is not found here.
      const auto it = devices.find(lower(s->out));
      if (it == devices.end()) throw Failure(s->line, "no device drives '" + s->out + "'");
      const snf_ram_slice slice{it->second, static_cast<std::uint16_t>(s->column), s->first, s->last};
      n.check(sna_set_slice_info(h, i, s->row, s->column, &slice), s->line, "cannot place the slice");
    }
    // Only contents "values" builds an array; the other kinds pass a null pointer and let the kind
    // speak for itself.
    const std::vector<std::int16_t> values =
        m.contents == SNF_RAM_VALUES ? memory_values(m) : std::vector<std::int16_t>();
    n.check(sna_set_ram_contents(h, i, m.contents, values.empty() ? nullptr : values.data()), m.line,
            "memory contents");
  }
}

}  // namespace

bool write_snf(const std::string& description, const std::string& source, const std::string& path,
               std::string* error) {
  try {
    // Parsing finishes before the netlist is created, so a syntax error is reported without
    // touching the library.
    const Description d = parse(description);
    Netlist n(path);
    n.check(sna_set_snf_type(d.netlist_type, n.handle()), 0, "cannot set the netlist kind");
    for (const NodeLine& node : d.nodes) n.add_node(node);
    // Synonyms come after the declared nodes they refer to and before the devices that may use
    // them. Any later, a device pin would already have made a separate buried node of that name.
    for (const auto& [line, names] : d.synonyms)
      for (std::size_t i = 1; i < names.size(); ++i)
        n.add_synonym(n.known_node(names[0], line), names[i], line);
    std::map<std::string, std::uint32_t> devices;
    add_devices(n, d, &devices);
    add_groups(n, d);
    add_memories(n, d, devices);
    // Raw tags are added last, after those generated for decision tables and masks.
    for (const TagLine& t : d.tags) {
      std::vector<std::uint8_t> bytes;
      for (int w : t.words) add_word(bytes, w);
      add_tag(n, t.type, bytes, t.line);
    }
    n.write(path);
    return true;
  } catch (const Failure& f) {
    if (error != nullptr) *error = source + ":" + std::to_string(f.line) + ": " + f.what();
    return false;
  }
}

}  // namespace snfgen
