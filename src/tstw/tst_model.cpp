// The tester's model of the device's pins: one pin for every virtual pin
// of the device description with a tester channel (or every channel of
// the multi-chip module's table with a pin), named by the design's pin
// assignment from a programming file or the module pin file.

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "genlib/ge_ddf.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_part.h"
#include "tstw/tst_internal.h"

namespace {

// Package types 3 and 6 name their pins by row letters and column number; the others use plain
// numbers.
bool grid_type(int package_type) { return package_type == 3 || package_type == 6; }

// A is 1 and Z is 26 in either case; 0 means no letter, which is_letter relies on.
int letter_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  return 0;
}

bool is_letter(char c) { return letter_value(c) != 0; }

// The pin number of a pin text in a package type; 0 (and an internal
// error) for a type outside 1 to 6.
int pin_number_of(const std::string& text, int package_type, const char* operation) {
  if (package_type < 1 || package_type > 6) {
    tst_internal_error(operation);
    return 0;
  }
  // A pin text of the design's files that is no grid name names no pin
  // (it is bad input, not a fault of the tester).
  int number = -1;
  // A bad grid name gives -1, which matches no node, so tst_add_pin answers TST_BAD_FIT without an
  // internal error.
  if (grid_type(package_type)) return tst_grid_pin_number(text.c_str(), &number) ? number : -1;
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Skips whitespace.
void skip_space(const std::string& s, std::size_t* at) {
  while (*at < s.size() && std::isspace(static_cast<unsigned char>(s[*at]))) ++*at;
}

bool starts_with_nocase(const std::string& s, std::size_t at, const char* word) {
  const std::size_t n = std::strlen(word);
  return s.size() >= at + n && strncasecmp(s.c_str() + at, word, n) == 0;
}

}  // namespace

// For names that should be right, such as those from the device tables: a bad one is reported as
// an internal error, and the computed number is returned all the same.
int tst_get_pga_pin_number(const char* text) {
  int number = 0;
  if (!tst_grid_pin_number(text, &number)) tst_internal_error("tst_get_pga_pin_number");
  return number;
}

// Packs row and column as row * 256 + column: B7 gives 2 * 256 + 7 = 519, and AA1 has row 27 and
// gives 6913. The last row allowed is BH, 2 * 26 + 8 = 60. The number is written even when the
// result is false.
bool tst_grid_pin_number(const char* text, int* number) {
  if (text == nullptr) text = "";
  int row = letter_value(text[0]);
  // An empty text has no second character, so the pointer must stay on the terminator.
  const char* column = text[0] != '\0' ? text + 1 : text;
  if (text[0] != '\0' && is_letter(text[1])) {
    row = row * 26 + letter_value(text[1]);
    column = text + 2;
  }
  int col = 0;
  // The bound on col keeps a long run of digits from overflowing; such a column fails the range
  // test anyway.
  for (const char* p = column; std::isdigit(static_cast<unsigned char>(*p)) && col < 100000; ++p)
    col = col * 10 + (*p - '0');
  *number = col + row * 256;
  return row >= 1 && row <= 60 && col >= 1 && col <= 60;
}

int tst_add_node(tst_info* info, const ddf_vp& v, int package_type) {
  tst_node node;
  char name[7] = "";
  switch (package_type) {
    case 1:
      node.pin_number = v.pkg1_pin;
      break;
    case 2:
      node.pin_number = v.pkg2_pin;
      break;
    case 4:
      node.pin_number = v.pkg4_pin;
      break;
    case 5:
      node.pin_number = v.pkg5_pin;
      break;
    case 3:
    case 6:
      // The table's name field is copied as 6 bytes; the seventh byte of the buffer stays zero and
      // ends the text.
      std::memcpy(name, package_type == 3 ? v.pkg3_name : v.pkg6_name, 6);
      node.pin_number = tst_get_pga_pin_number(name);
      break;
    default:
      tst_internal_error("tst_add_node");
      break;
  }
  node.channel = v.tester_channel;
  info->nodes.push_front(std::move(node));
  return TST_OK;
}

// Creates the nodes without design names, which tst_add_pin fills in later. info->part_name must
// be set before.
int tst_read_ddf_file(tst_info* info) {
  const char* generic = ge_mode_generic_part_name(TST_PART_MODE, info->part_name.c_str());
  if (generic == nullptr || *generic == '\0') return TST_PART_NOT_SUPPORTED;
  if (!ge_dev_file_exists(ge_dev_exe_path(generic, "ddf"))) return TST_PART_NOT_SUPPORTED;
  const int package_type = ge_mode_package_type(TST_PART_MODE, info->part_name.c_str());
  if (package_type == 0) return TST_PART_NOT_SUPPORTED;
  ddf rec{};
  try {
    ge_open_ddf(&rec, info->part_name.c_str());
  } catch (const ge_fatal_error&) {
    return TST_PART_NOT_SUPPORTED;
  }
  int result = TST_OK;
  // Virtual pins are numbered from 1, so VPNum itself is included. An error ends the loop rather
  // than returning, so that the description is still closed below.
  for (int k = 1; k <= rec.hdr.VPNum && result == TST_OK; ++k) {
    const ddf_vp& v = rec.vp[k];
    // A negative channel means the tester does not reach this pin, so it gets no node.
    if (v.tester_channel < 0) continue;
    // A channel the tester has no word for is a damaged description.
    if (v.tester_channel >= TST_CHANNELS)
      result = TST_PART_NOT_SUPPORTED;
    else
      result = tst_add_node(info, v, package_type);
  }
  // tst_read_ddf_and_fit decides by this flag whether to load an SRAM object file.
  info->sram_device = rec.aux_hdr.sram_config == 1 ? 1 : 0;
  ge_close_ddf(&rec);
  return result;
}

// Gives an existing node its design name, kind and label. A pin number without a node is a bad
// fit, and a second assignment to the same pin replaces the first.
int tst_add_pin(tst_info* info, int kind, const std::string& node_name, const std::string& pin_text,
                int package_type) {
  const int number = pin_number_of(pin_text, package_type, "tst_add_pin");
  tst_node* pin = nullptr;
  for (tst_node& n : info->nodes)
    if (n.pin_number == number) {
      pin = &n;
      break;
    }
  if (pin == nullptr || node_name.size() >= TST_NAME_SIZE) return TST_BAD_FIT;
  pin->name = node_name;
  pin->kind = kind;
  // strncpy writes no terminator for a text of 10 characters or more, so the field is zeroed
  // beforehand.
  std::memset(pin->pin_label, 0, sizeof pin->pin_label);
  std::strncpy(pin->pin_label, pin_text.c_str(), 10);
  return TST_OK;
}

int tst_read_ddf_and_pof(tst_info* info, const char* path) {
  tst_symbol_table table;
  const std::size_t n = path != nullptr ? std::strlen(path) : 0;
  // The length test keeps path + n - 4 from pointing before the start of a short path.
  const bool jedec = n >= 4 && strcasecmp(path + n - 4, ".jed") == 0;
  int result =
      jedec ? tst_read_jed_symbol_table(info, path, &table) : tst_read_pof_symbol_table(info, path, &table);
  if (result != TST_OK) return result;
  result = tst_read_ddf_file(info);
  if (result != TST_OK) return result;
  const int package_type = ge_mode_package_type(TST_PART_MODE, info->part_name.c_str());
  // The symbol table holds only pin and node names, no direction, so each pin gets kind 3. The
  // first pin that fails ends the loop with its error.
  for (const auto& [pin, node] : table)
    if ((result = tst_add_pin(info, 3, node, pin, package_type)) != TST_OK) break;
  return result;
}

int tst_mcm_channel_of_pin(const char* pin_name) {
  const tst_module_table& m = tst_mcm_pin_of_channel();
  for (std::size_t c = 0; c < m.pin_of_channel.size(); ++c)
    if (!m.pin_of_channel[c].empty() && strncasecmp(m.pin_of_channel[c].c_str(), pin_name, 10) == 0)
      return static_cast<int>(c);
  return -1;
}

// The nodes get channel and pin number from the module table; their names come later from the
// module pin file.
int tst_add_mcm_pins(tst_info* info) {
  info->sram_device = 1;
  const tst_module_table& m = tst_mcm_pin_of_channel();
  if (m.pin_of_channel.empty()) return TST_PART_NOT_SUPPORTED;
  for (std::size_t c = 0; c < m.pin_of_channel.size(); ++c) {
    // Channels without a pin get no node, but the index still counts them, as it is the channel
    // number.
    if (m.pin_of_channel[c].empty()) continue;
    tst_node node;
    node.channel = static_cast<std::int32_t>(c);
    node.pin_number = tst_get_pga_pin_number(m.pin_of_channel[c].c_str());
    info->nodes.push_front(std::move(node));
  }
  return TST_OK;
}

int tst_read_fim_file(tst_info* info, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return TST_NO_FIT;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return TST_NO_FIT;
  return tst_read_fim_text(info, text.str());
}

// Walks the file by state and names the module's pins through tst_add_pin, so tst_add_mcm_pins
// must have run before. Lines that do not fit the expected form are skipped, while a pin the
// module lacks ends the read with an error.
int tst_read_fim_text(tst_info* info, const std::string& text) {
  // States: 0 before CHIP, 1 before BEGIN, 2 before DEVICE, 3 the pins.
  int state = 0, pins = 0;
  bool ended = false;
  std::istringstream lines(text);
  std::string line;
  while (!ended && std::getline(lines, line)) {
    if (line.size() > 1024) line.resize(1024);
    // The file is opened in binary mode, so lines with CR LF endings still carry the CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (state == 0) {
      if (starts_with_nocase(line, 0, "CHIP")) state = 1;
      continue;
    }
    if (state == 1) {
      // CHIP, BEGIN and END; must start in the first column; DEVICE may be indented.
      if (starts_with_nocase(line, 0, "BEGIN")) state = 2;
      continue;
    }
    std::size_t at = 0;
    skip_space(line, &at);
    if (state == 2) {
      if (!starts_with_nocase(line, at, "DEVICE")) continue;
      const std::size_t eq = line.find('=', at);
      if (eq == std::string::npos) continue;
      at = eq + 1;
      skip_space(line, &at);
      // The quotes are optional: both DEVICE = "X"; and DEVICE = X; give X.
      if (at < line.size() && line[at] == '"') ++at;
      const std::size_t from = at;
      while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) && line[at] != '"' &&
             line[at] != ';')
        ++at;
      info->part_name = line.substr(from, at - from);
      state = 3;
      continue;
    }
    // state 3: "node : KEYWORD = PIN;" lines up to "END;".
    if (starts_with_nocase(line, 0, "END;")) {
      ended = true;
      break;
    }
    if (at < line.size() && line[at] == '"') ++at;
    const std::size_t name_from = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) && line[at] != '"' &&
           line[at] != ';')
      ++at;
    // From the line "clk" : WORD = B7; this takes clk as the node, and the steps below take B7 as
    // the pin.
    const std::string node = line.substr(name_from, at - name_from);
    if (at < line.size() && line[at] == '"') ++at;
    skip_space(line, &at);
    if (node.empty() || at >= line.size() || line[at] != ':') continue;
    ++at;
    skip_space(line, &at);
    const std::size_t word_from = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) && line[at] != '=') ++at;
    // The keyword must be present, but its text is not used: all pins are added as kind 3.
    if (at == word_from) continue;
    skip_space(line, &at);
    if (at >= line.size() || line[at] != '=') continue;
    ++at;
    skip_space(line, &at);
    const std::size_t pin_from = at;
    while (at < line.size() && std::isalnum(static_cast<unsigned char>(line[at]))) ++at;
    // The pin must be followed by a semicolon or a space; a line that breaks off right after it is
    // skipped.
    if (at == pin_from || at >= line.size() ||
        (line[at] != ';' && !std::isspace(static_cast<unsigned char>(line[at]))))
      continue;
    // Package type 3 makes B7 a grid name, number 519, as tst_add_mcm_pins numbered the nodes.
    const int r = tst_add_pin(info, 3, node, line.substr(pin_from, at - pin_from), 3);
    if (r != TST_OK) return r;
    ++pins;
  }
  // A file cut off before END; or without a single pin is a bad fit, even though the pins read so
  // far keep their names.
  return state == 3 && pins > 0 && ended ? TST_OK : TST_BAD_FIT;
}
