// The old fit file: the old fitter wrote each chip's device, the places of
// its pins and logic cells and the connected pins into <design>.fit in the
// pin-file language, where today's fit file is in ACF syntax.  An old one is
// recognised by its first token and converted into the fit assignments.
// Also the pin-table walks the text design conversion shares.

#include <strings.h>

#include <string>

#include "bak/bak_internal.h"

namespace {

// The first token outside comments ("% ... %" across lines, "--" to the
// end of a line) of one line; in_comment carries the "%" state.
bool first_token(const std::string& line, bool* in_comment, std::string* token) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (*in_comment) {
      const std::size_t close = line.find('%', i);
      if (close == std::string::npos) return false;
      *in_comment = false;
      i = close + 1;
    } else if (line[i] == '%') {
      *in_comment = true;
      ++i;
    } else if (line.compare(i, 2, "--") == 0) {
      return false;
    } else if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else {
      const std::size_t end = line.find_first_of(" \t%", i);
      *token = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      return true;
    }
  }
  return false;
}

int bak_fit_add_device(const bak_block& block) {
  if (!bak_add_device(block.name.c_str(), block.part.c_str())) return 0;
  for (const bak_pin& pin : block.pins) {
    int variable = 0;
    if (pin.resource_kind == BAK_RES_CELL) variable = BAK_VAR_LOCATION_LC;
    else if (pin.resource_kind == BAK_RES_PIN && pin.port_type == BAK_PORT_BURIED) variable = BAK_VAR_LOCATION_IOC;
    else if (pin.resource_kind == BAK_RES_PIN) variable = bak_pin_variable(pin.port_type);
    else continue;
    if (variable == 0) {
      bak_warn_not_converted(bak_describe_pin(pin).c_str(), "a MACRO pin has no pin assignment");
      continue;
    }
    if (!bak_set_chip_assign(pin.name.c_str(), block.name.c_str(), variable, pin.resource.c_str())) return 0;
  }
  return 1;
}

int bak_add_fit_info(const bak_pin_table& table, const std::string& design) {
  int connected = 0;
  for (const bak_block& block : table.blocks) {
    int ok = 1;
    if (block.kind == BAK_BLOCK_DEVICE) ok = bak_fit_add_device(block);
    else if (block.kind == BAK_BLOCK_CONNECTED_PINS) ok = bak_add_connected_pin_block(block, design, connected++);
    else bak_warn_not_converted(("CLIQUE " + block.name).c_str(), "an old fit file holds no cliques");
    if (!ok) return 0;
  }
  return 1;
}

}  // namespace

// --- Pin tables ----------------------------------------------------------------------------------

int bak_pin_variable(int port_type) {
  switch (port_type) {
    case BAK_PORT_INPUT: return BAK_VAR_INPUT_PIN;
    case BAK_PORT_OUTPUT: return BAK_VAR_OUTPUT_PIN;
    case BAK_PORT_BIDIR: return BAK_VAR_BIDIR_PIN;
    default: return 0;
  }
}

std::string bak_describe_pin(const bak_pin& pin) {
  static constexpr const char* kPorts[] = {"INPUT", "OUTPUT", "BIDIR", "BURIED", "MACRO"};
  std::string text = "'" + pin.name;
  if (pin.resource_kind == BAK_RES_CELL) text += " @ LC" + pin.resource;
  else if (pin.resource_kind != BAK_RES_NONE) text += " @ " + pin.resource;
  const bool known = pin.port_type >= 0 && pin.port_type < 5;
  return text + " : " + (known ? kPorts[pin.port_type] : "?") + "'";
}

int bak_add_connected_pin_block(const bak_block& block, const std::string& design, int number) {
  const std::string group = "~" + design + "_pins_" + std::to_string(number);
  for (const bak_pin& pin : block.pins) {
    const int chip_variable = bak_pin_variable(pin.port_type);
    if (chip_variable == 0) {
      bak_warn_not_converted(bak_describe_pin(pin).c_str(), "a connected pin is an INPUT, OUTPUT or BIDIR pin");
      continue;
    }
    // INPUT_PIN, OUTPUT_PIN and BIDIR_PIN of the CONNECTED_PINS section.
    const int variable = BAK_VAR_CPIN_INPUT + (chip_variable - BAK_VAR_INPUT_PIN);
    if (!bak_add_connected_pin(group.c_str(), pin.name.c_str(), variable)) return 0;
  }
  return 1;
}

// --- Old fit files -------------------------------------------------------------------------------

int bak_fit_is_not_acf_format(const char* project_path) {
  bool exists = false;
  const std::string path = bak_get_src_path(project_path, BAK_FT_FIT, &exists);
  bool in_comment = false;
  int old_format = 0;
  bak_read_lines(path, [&](const std::string& line, int) {
    std::string token;
    if (!first_token(line, &in_comment, &token)) return true;
    old_format = strcasecmp(token.c_str(), "DESIGN") == 0 ? 1 : 0;
    return false;
  });
  return old_format;
}

int bak_convert_fit_file(const char* project_path) {
  bool exists = false;
  const std::string path = bak_get_src_path(project_path, BAK_FT_FIT, &exists);
  bak_ctx.source_path = path;
  bak_pin_table* table = nullptr;
  int result = bak_parse_pins(&table, path.c_str());
  if (result != 0) result = bak_add_fit_info(*table, bak_design_name_of(path.c_str()));
  bak_parse_cleanup(table);
  // The caller keeps the fit assignments it had; the user learns which file
  // was not taken.
  if (result == 0) bak_message(kBakConvertFailed, path.c_str());
  return result;
}
