/*
 * Turns a line-by-line netlist description into an SNF file through the sna calls. write_text
 * splits the lines into words and hands them to a Builder, which adds nodes and devices to one
 * open handle and writes the file at the end. One table supplies both the device words a
 * description may use and the pin padding of those types. Failures are sticky: once a library call
 * fails, ok_ stays false and later adding and writing calls are skipped, so a single check after a
 * line is enough.
 */
#include "qls_snf_text.h"

#include <cstdlib>
#include <sstream>

namespace qls_snf_text {

namespace {

struct type_shape {
  const char* name;
  std::uint32_t type;
  // Zero means no padding: the inputs are passed on just as given.
  std::uint32_t inputs;    // inputs padded up to this count
  std::uint32_t internal;  // internal nodes appended
};

constexpr type_shape kTypes[] = {
    {"AND", SNF_AND, 0, 0},     {"DELAY", SNF_DELAY, 0, 0},   {"DFF", SNF_DFF, 4, 4},
    {"LATCH", SNF_LATCH, 0, 0}, {"NAND", SNF_NAND, 0, 0},     {"NOT", SNF_NOT, 0, 0},
    {"OR", SNF_OR, 0, 0},       {"TRI", SNF_TRI, 2, 2},       {"WAND", SNF_WAND, 0, 0},
    {"XOR", SNF_XOR, 0, 0},     {"XOR3", SNF_XOR3, 0, 0},     {"DFFE", SNF_DFFE, 5, 5},
    {"NOR", SNF_NOR, 0, 0},     {"XNOR", SNF_XNOR, 0, 0},     {"TRI_F", SNF_TRI_F, 0, 0},
    {"DFF_F", SNF_DFF_F, 0, 0}, {"DFFEF", SNF_DFFEF, 0, 0},   {"JKFF", SNF_JKFF, 0, 0},
    {"JKFFE", SNF_JKFFE, 0, 0}, {"FILTER", SNF_FILTER, 0, 0}, {"RFDLY", SNF_RFDLY, 0, 1},
    {"LUT3", SNF_LUT3, 0, 0},   {"MUX21", SNF_MUX21, 0, 0},   {"WIRE", SNF_WIRE, 0, 0},
    {"RAM", SNF_RAM, 18, 4},
};

// Null for a type outside the table; device() then adds neither padding nor internal nodes.
const type_shape* shape_of(std::uint32_t type) {
  for (const type_shape& s : kTypes)
    if (s.type == type) return &s;
  return nullptr;
}

}  // namespace

Builder::Builder(const std::string& path) : path_(path) {
  // The chain stops at the first refusal, and read is begun before edit; the destructor ends them
  // in the opposite order.
  ok_ = sna_create_snf(path.c_str(), 0, 0, &h_, nullptr) == SNA_OK && sna_begin_read(h_) == SNA_OK &&
        sna_begin_edit(h_) == SNA_OK;
}

Builder::~Builder() {
  if (h_ == SNA_NO_HANDLE) return;
  sna_end_edit(h_);
  sna_end_read(h_);
  sna_unload_snf(h_);
}

std::uint32_t Builder::add_node(std::uint8_t type, std::uint8_t attribute) {
  std::uint32_t n = 0;
  ok_ = ok_ && sna_add_node(&n, type, attribute, 0, h_) == SNA_OK;
  return n;
}

void Builder::name(std::uint32_t n, const std::string& full) {
  // The last bar stays with the hierarchy: "|top|u1|q" splits into "|top|u1|" and "q", while a
  // plain "q" has no hierarchy and keeps hier at 0.
  const std::size_t bar = full.rfind('|');
  const std::string hierarchy = bar == std::string::npos ? "" : full.substr(0, bar + 1);
  const std::string symbol = bar == std::string::npos ? full : full.substr(bar + 1);
  std::uint16_t index = 0;
  std::uint32_t hier = 0, sym = 0;
  // A hierarchy is added to the netlist once; further names under it reuse the stored id.
  if (auto known = hierarchies_.find(hierarchy); known != hierarchies_.end()) {
    hier = known->second;
  } else if (!hierarchy.empty()) {
    ok_ = ok_ && sna_add_hierarchy(hierarchy.c_str(), &index, &hier, h_) == SNA_OK;
    hierarchies_[hierarchy] = hier;
  }
  ok_ = ok_ && sna_add_symbol(symbol.c_str(), &sym, h_) == SNA_OK;
  ok_ = ok_ && sna_add_name(n, hier, sym, h_) == SNA_OK;
  // Registers the name for node(); a name given again points to the newer node from here on.
  nodes_[full] = n;
}

std::uint32_t Builder::node(const std::string& full) {
  if (full == "-") return 0;
  if (auto it = nodes_.find(full); it != nodes_.end()) return it->second;
  const std::uint32_t n = add_node(SNF_NODE_INTERNAL, SNF_ATTR_BURIED);
  name(n, full);
  return n;
}

std::uint32_t Builder::input(const std::string& full) {
  const std::uint32_t n = add_node(SNF_NODE_INOUT, SNF_ATTR_INPUT);
  name(n, full);
  return n;
}

std::uint32_t Builder::output(const std::string& full) {
  const std::uint32_t n = add_node(SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT);
  name(n, full);
  return n;
}

std::uint32_t Builder::bidir(const std::string& full) {
  const std::uint32_t pad = add_node(SNF_NODE_OUTPUT, SNF_ATTR_BIDIR);
  // Only the pad gets the name, so device lines that use it connect to the pad. The input half is
  // added right after it, with nothing in between, to take the next id.
  name(pad, full);
  add_node(SNF_NODE_INPUT, SNF_ATTR_BIDIR);
  return pad;
}

std::uint32_t Builder::device(std::uint32_t type, const std::string& out,
                              const std::vector<std::uint32_t>& parameters,
                              const std::vector<std::string>& inputs) {
  // The driven node is looked up before the inputs, which fixes the numbering of new names: "AND g
  // 30 : a b" in an empty netlist makes g, a and b in that order.
  const std::uint32_t o = node(out);
  std::vector<std::uint32_t> ids;
  for (const std::string& i : inputs) ids.push_back(node(i));
  return device(type, o, parameters, std::move(ids));
}

std::uint32_t Builder::device(std::uint32_t type, std::uint32_t out,
                              const std::vector<std::uint32_t>& parameters,
                              std::vector<std::uint32_t> inputs) {
  const type_shape* s = shape_of(type);
  if (s != nullptr && inputs.size() < s->inputs) inputs.resize(s->inputs, 0);
  // Pin order is output, inputs, internal nodes. A DFF given only D and CLK is padded with two
  // zeros, so it has 1 + 4 + 4 = 9 pins.
  std::vector<std::uint32_t> pins{out};
  pins.insert(pins.end(), inputs.begin(), inputs.end());
  for (std::uint32_t k = 0; s != nullptr && k < s->internal; ++k)
    pins.push_back(add_node(SNF_NODE_INTERNAL, SNF_ATTR_BURIED));
  std::uint32_t d = 0;
  ok_ = ok_ && sna_add_device(type, static_cast<std::uint32_t>(parameters.size()), parameters.data(),
                              static_cast<std::uint32_t>(pins.size()), pins.data(), &d, h_) == SNA_OK;
  // The node's record can point back to its driver only now, because the device id is not known
  // until the device has been added.
  if (snf_node* rec = ok_ && out != 0 ? sna_map_node(out, h_) : nullptr; rec != nullptr) rec->device = d;
  return d;
}

bool Builder::write(int type) {
  ok_ = ok_ && sna_set_snf_type(type, h_) == SNA_OK && sna_write_snf(path_.c_str(), h_) == SNA_OK;
  return ok_;
}

// The match is exact and case-sensitive; write_text takes 0 to mean that the word is no device.
std::uint32_t device_type(const std::string& name) {
  for (const type_shape& s : kTypes)
    if (name == s.name) return s.type;
  return 0;
}

// error must not be null, since a failure writes through it; on success it is left untouched. The
// file is written only after the whole description has been accepted.
bool write_text(const std::string& description, const std::string& path, std::string* error) {
  Builder b(path);
  std::istringstream lines(description);
  std::string line;
  int number = 0;
  int type = SNF_TIMING_NETLIST;
  const auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string head, name;
    if (!(words >> head)) continue;
    if (!(words >> name)) return fail("'" + head + "' needs a name or a value");
    if (head == "type") {
      type = std::atoi(name.c_str());
    } else if (head == "input") {
      b.input(name);
    } else if (head == "output") {
      b.output(name);
    } else if (head == "bidir") {
      b.bidir(name);
    } else if (head == "node") {
      b.node(name);
    } else if (const std::uint32_t t = device_type(head); t != 0) {
      std::vector<std::uint32_t> parameters;
      std::vector<std::string> inputs;
      std::string word;
      bool pins = false;
      while (words >> word) {
        // The colon must stand as a word of its own: "30:" is read as a parameter and refused as
        // not a number.
        if (word == ":") {
          pins = true;
        } else if (pins) {
          inputs.push_back(word);
        } else {
          char* end = nullptr;
          const unsigned long v = std::strtoul(word.c_str(), &end, 10);
          if (*end != '\0') return fail("parameter '" + word + "' is not a number");
          parameters.push_back(static_cast<std::uint32_t>(v));
        }
      }
      b.device(t, name, parameters, inputs);
    } else {
      return fail("unknown word '" + head + "'");
    }
    // Checking after each line ties a library failure to the line that caused it. A handle that
    // could not be opened is reported here too, at the first line that gets this far.
    if (!b.ok()) return fail("the SNF library refused it");
  }
  if (!b.write(type)) return fail("the netlist could not be written");
  return true;
}

}  // namespace qls_snf_text
