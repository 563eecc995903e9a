// The adders: each adds one kind of assignment of an old source to the
// project's store through the assignment API, within the run context, with
// the conversion's rules for old names and old values.  Every adder that
// adds first clears, once per source, what an earlier conversion of the same
// kind of source left (bak_clear_current_source_type).

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bak/bak_internal.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_part.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_project.h"

namespace {

// Longest timing value, in bytes, that bak_add_timing passes on; a 130-character value loses its
// last two characters.
constexpr std::size_t kTimingValueSize = 128;
constexpr int kChipDeviceOption = 7;  // assignment type of a chip's device options

// Old family names and the names of today's families.
struct family_rename {
  const char* old_name;
  const char* new_name;
};
// translate_setting tries the rows in order, ignoring case, and goes on after a match with the
// replaced value. A new name that also stood as an old name in a later row would therefore be
// renamed twice; no present row does that.
constexpr family_rename kFamilyRenames[] = {
    {"RDG", "RIDGE"},         // the three-letter family code of the first release
    {"BW0610", "BARROW"},     // two older names of the smallest Barrow parts' family
    {"BARROW610", "BARROW"},
    {"SL2064", "SLATE"},      // the family once named after its largest part
    {"LOOMES", "LOOM"},       // the engineering-sample family
};

// Engineering-sample names of Loom parts and the parts they stand for.
struct sample_part {
  const char* sample;
  const char* part;
};
// The whole name must match, ignoring case; a part not listed here passes through
// bak_cut_engineering_sample unchanged.
constexpr sample_part kSampleParts[] = {
    {"LM0896J84ES", "LM0896J84"},
};

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Null becomes an empty string, so callers can compare the result without a null check; longer
// text is cut to size bytes.
std::string cut(const char* text, std::size_t size) {
  std::string s = text != nullptr ? text : "";
  if (s.size() > size) s.resize(size);
  return s;
}

// The pointer belongs to the argument, so the string has to outlive the call that receives it.
const char* or_null(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// These three read bak_ctx at every call, so the run context must be filled in before any adder
// runs.
hrw_hnode_id tree() { return bak_ctx.bak_project_tree_id; }
int kind() { return bak_ctx.bak_file_type; }
int source() { return bak_ctx.bak_current_source; }

// The buffer starts empty, so a lookup that writes nothing yields "". The adders use the full name
// as the key for deleting; the hrw_asg_add_ calls get the node name as written.
std::string full_name(const char* node) {
  char buffer[ACF_TEXT_SIZE + 1] = "";
  hrw_get_full_node_name(tree(), node, buffer, sizeof buffer);
  return buffer;
}

// "", "D", "def", "DEFAULT" and "DEFAULTS" all count as default.
bool is_default_value(const std::string& value) {
  // Compares only as many characters as the value has, at most 7: "def" is tested against "DEF",
  // "" against nothing and so matches, "DEFAULTS" by its first 7. "DELAY" fails against "DEFAU".
  const std::size_t n = std::min<std::size_t>(value.size(), 7);
  return strncasecmp(value.c_str(), "DEFAULT", n) == 0;
}

// The family of a known part becomes the project's family.
void follow_part_family(const std::string& part) {
  const int id = ge_mode_part_id_of_part_name(GE_FRONT_END_MODE, part.c_str());
  part_info* parts = nullptr;
  // An unknown part leaves the project's family as it is; id indexes the parts table below, so it
  // must be positive here.
  if (id <= 0 || ge_get_part_info_pointer(&parts) == 0 || parts == nullptr) return;
  const int code = parts[id].family_code;
  const char* family = code >= 1 && code <= 16 ? ge_mode_family_name_of_family(GE_FRONT_END_MODE, code) : nullptr;
  if (family != nullptr) hrw_device_family_change(tree(), family, 0);
}

bool device_option_exists(const char* chip, int variable) {
  return hrw_asg_get_next_device_option(nullptr, tree(), kind(), 0, chip, variable, nullptr, nullptr, nullptr, 0,
                                        nullptr, nullptr, 0) != nullptr;
}

// Assignments made to the default chip before the chip got its name follow it.
void name_default_chip(const char* chip) {
  // The flag is cleared before the rename, so the first chip named takes over the assignments made
  // so far, and later chips take none unless another "@location" sets the flag again.
  if (!bak_ctx.default_chip_used) return;
  bak_ctx.default_chip_used = false;
  if (strcasecmp(bak_ctx.bak_default_chip.c_str(), chip) != 0)
    hrw_asg_rename_chip_group(tree(), kind(), bak_ctx.bak_default_chip.c_str(), chip);
}

std::string translate_setting(int variable, std::string value) {
  // Only the prefix goes: "USE_ABC" becomes "ABC".
  if (variable == BAK_VAR_XNF_EMULATE_TRI_STATE_BUSES && strncasecmp(value.c_str(), "USE_", 4) == 0)
    value.erase(0, 4);
  if (variable == BAK_VAR_DEVICE_FAMILY)
    for (const family_rename& r : kFamilyRenames)
      if (strcasecmp(value.c_str(), r.old_name) == 0) value = r.new_name;
  // Whatever the old value was, bak_set_variable then passes an empty string, not null, to the
  // store.
  if (variable == BAK_VAR_OPTIMIZE_FOR_SPEED) value.clear();
  return value;
}

}  // namespace

// --- Names of old options ----------------------------------------------------------------------

std::string bak_cut_engineering_sample(const char* part) {
  const std::string text = part != nullptr ? part : "";
  for (const sample_part& s : kSampleParts)
    if (strcasecmp(text.c_str(), s.sample) == 0) return s.part;
  return text;
}

// Reverse lookup by linear search; the first row with this variable wins. Row 0 is valid, so "not
// found" is -1 and not 0.
int bak_attribute_row_of_variable(int variable) {
  for (int row = 0; row < GE_AT_OPTION_COUNT; ++row)
    if (ge_get_attribute_name_variable_type(row) == variable) return row;
  return -1;
}

// Returns 0 when the name is null, empty or no attribute; the adders take 0 as "unknown option".
int bak_variable_of_attribute_name(const char* name) {
  int row = 0;
  char error[GE_AT_ERROR_SIZE] = "";
  if (name == nullptr || *name == '\0' || ge_check_attribute_name(name, &row, error) == 0) return 0;
  return ge_get_attribute_name_variable_type(row);
}

void bak_warn_not_converted(const char* old_setting, const char* reason) {
  bak_message(kBakNotConverted, bak_ctx.source_path.c_str(), old_setting, reason);
}

// Name "FOO" with value "3" is reported as "FOO = 3"; without a value the name stands alone.
void bak_warn_unknown_name(const char* name, const char* value, const char* what) {
  std::string setting = name != nullptr ? name : "";
  if (value != nullptr && *value != '\0') setting += std::string(" = ") + value;
  const std::string reason = std::string("no ") + what + " of this release has that name";
  bak_warn_not_converted(setting.c_str(), reason.c_str());
}

// --- Chips and locations -----------------------------------------------------------------------------

int bak_add_chip_assign(const char* spec, const char* node) {
  const std::string text = spec != nullptr ? spec : "";
  const std::size_t at = text.find('@');
  // Three forms are read. "top" gives only the chip, with an empty location; "top@12" gives pin 12
  // of chip top; "top@lc17" gives location 17 under BAK_VAR_LOCATION_LC, as the text after '@' is
  // upper-cased before its prefix is tested and removed.
  if (at == std::string::npos) return bak_set_chip_assign(node, cut(spec, BAK_TEXT_SIZE).c_str(), BAK_VAR_LOCATION_ANY, "");
  int variable = BAK_VAR_PIN;
  std::string location = upper(text.substr(at + 1));
  if (location.compare(0, 2, "MC") == 0 || location.compare(0, 2, "LC") == 0) {
    variable = BAK_VAR_LOCATION_LC;
    location.erase(0, 2);
  }
  std::string chip;
  // "@12" names no chip, so the default chip takes it; the flag lets name_default_chip move the
  // assignment once bak_set_device learns the real name.
  if (at == 0) {
    chip = bak_ctx.bak_default_chip;
    bak_ctx.default_chip_used = true;
  } else {
    chip = text.substr(0, at);
  }
  return bak_set_chip_assign(node, cut(chip.c_str(), BAK_TEXT_SIZE).c_str(), variable,
                             cut(location.c_str(), BAK_TEXT_SIZE).c_str());
}

// Deletes the earlier assignment for the same node, chip and variable before adding the new one.
// If the delete fails, nothing is added. An empty location reaches the store as null.
int bak_set_chip_assign(const char* node, const char* chip, int variable, const char* location) {
  if (!hrw_asg_delete_chip_spec(tree(), kind(), 0, full_name(node).c_str(), chip, variable, nullptr)) return 0;
  bak_clear_current_source_type();
  const std::string value = location != nullptr ? location : "";
  return hrw_asg_add_chip_spec(tree(), kind(), source(), node, chip, variable, or_null(value));
}

// Unlike bak_set_chip_assign, this deletes no earlier assignment of the node before adding.
int bak_add_clique(const char* clique, const char* node) {
  bak_clear_current_source_type();
  return hrw_asg_add_clique(tree(), kind(), source(), node, BAK_VAR_CLIQUE, clique);
}

// The group is part of the delete key, along with the node and the variable.
int bak_add_connected_pin(const char* group, const char* node, int variable) {
  if (!hrw_asg_delete_connected_pin(tree(), kind(), 0, full_name(node).c_str(), variable, group)) return 0;
  bak_clear_current_source_type();
  return hrw_asg_add_connected_pin(tree(), kind(), source(), node, variable, group);
}

// --- Devices -----------------------------------------------------------------------------------------------

int bak_add_device(const char* chip, const char* name, const char* value) {
  // With no value, the name is itself the device, as in a plain device line.
  if (value == nullptr) return bak_set_device(chip, BAK_VAR_DEVICE, name);
  // A name that maps to a variable of another assignment type counts as unknown. After the special
  // case for TURBO, whatever is still unknown is tried as a logic option with the chip as its
  // target.
  int variable = hrw_old_string_to_variable_type(5, name);
  if (variable != 0 && hrw_asg_get_assignment_type(variable) != kChipDeviceOption) variable = 0;
  if (variable == 0 && name != nullptr && strcasecmp(name, "TURBO") == 0) variable = BAK_VAR_TURBO_BIT;
  if (variable == 0) return bak_add_logic_option(name, value, chip, false);
  if (variable == BAK_VAR_LATTIX_DEVOPT) {
    // Device option words are translated by the converters before they get here.
    bak_internal_here(__FILE__, __func__, __LINE__);
    return 0;
  }
  return bak_set_device(chip, variable, value);
}

int bak_set_device(const char* chip, int variable, const char* value) {
  std::string text = cut(value, BAK_TEXT_SIZE);
  // A device replaces the chip's earlier one, because it is deleted here before the existence
  // check below. Any other option keeps the value that was stored first.
  if (variable == BAK_VAR_DEVICE) {
    text = bak_cut_engineering_sample(text.c_str());
    if (text.empty()) return 1;
    if (!hrw_asg_delete_device_option(tree(), kind(), 0, chip, BAK_VAR_DEVICE, nullptr)) return 0;
    // "AUTO" names no part, so it is stored without touching the project's family.
    if (strcasecmp(text.c_str(), "AUTO") != 0) follow_part_family(text);
  }
  if (strcasecmp(text.c_str(), "DEFAULT") == 0) return 1;
  bak_clear_current_source_type();
  // The rename must come before the existence check, so that options stored under the default chip
  // are found under the chip's real name.
  name_default_chip(chip);
  if (device_option_exists(chip, variable)) return 1;
  return hrw_asg_add_device_option(tree(), kind(), source(), chip, variable, text.c_str());
}

int bak_add_auto_device(const char* part, const char* count) {
  const std::string written = count != nullptr ? count : "";
  char* end = nullptr;
  const long n = std::strtol(written.c_str(), &end, 10);
  // The whole text must be a number: "5x" and "" are not. Only -1 and 1 to 99 are stored; for "0"
  // or "100" the function returns success and adds nothing.
  const bool whole = !written.empty() && end != nullptr && *end == '\0';
  std::string stored;
  if (whole && n == -1) stored = "-1";
  else if (whole && n >= 1 && n <= 99) stored = written;
  else return 1;
  const std::string name = bak_cut_engineering_sample(part);
  bak_clear_current_source_type();
  return hrw_asg_add_auto_device(tree(), kind(), source(), name.c_str(), BAK_VAR_AUTO_DEVICE, stored.c_str());
}

// --- Logic options ------------------------------------------------------------------------------------------

int bak_add_logic_option(const char* name, const char* value, const char* target, bool is_style) {
  const std::string option = upper(name != nullptr ? name : "");
  const int variable =
      option == "PTERM_ALLOC" ? BAK_VAR_PARALLEL_EXPANDERS : bak_variable_of_attribute_name(option.c_str());
  if (variable == 0) {
    // A default value would add nothing under any name.
    if (value != nullptr && !is_default_value(value)) bak_warn_unknown_name(name, value, "logic option");
    return 1;
  }
  // A known name that is not a logic option is dropped without a warning and counts as success.
  if (hrw_asg_get_assignment_type(variable) != BAK_ASSIGN_LOGIC_OPTION) return 1;
  return bak_set_logic_option(variable, value, target, is_style);
}

int bak_set_logic_option(int variable, const char* value, const char* target, bool is_style) {
  if (variable == 0 || value == nullptr) return 1;
  std::string text = value;
  // For the two chain options "on" becomes "auto" and "off" becomes "manual"; any other value goes
  // on unchanged.
  if (variable == BAK_VAR_CASCADE_CHAIN || variable == BAK_VAR_CARRY_CHAIN) {
    if (strcasecmp(text.c_str(), "on") == 0) text = "auto";
    else if (strcasecmp(text.c_str(), "off") == 0) text = "manual";
  }
  // Returns before the delete below, so a default value leaves an earlier assignment of the option
  // in place.
  if (variable == BAK_VAR_OPTIMIZE_FOR_SPEED || is_default_value(text)) return 1;
  // A style is keyed by its own name as written, a node by its full name.
  const std::string key = is_style ? std::string(target != nullptr ? target : "") : full_name(target);
  if (!hrw_asg_delete_logic_option(tree(), kind(), 0, is_style ? 1 : 0, key.c_str(), variable, nullptr)) return 0;
  bak_clear_current_source_type();
  acf_assignment_info info{};
  info.file_types = kind();
  info.section_type = is_style ? 20 : 10;
  (is_style ? info.section_id : info.node_name) = target;
  info.variable = variable;
  // info only borrows this pointer; text must stay alive and unchanged until the store has been
  // called.
  info.value = text.c_str();
  info.source = source();
  info.quiet = 1;
  if (acf_add_assignment(tree(), &info) != 0) return 1;
  // A value the option does not take is left out silently; any other
  // refusal (a target the section cannot take) is the store's to explain.
  if (info.status != ACF_BAD_VALUE) acf_sem_report_refusal(&info, "bak_set_logic_option");
  return 0;
}

// --- Probes and timing ----------------------------------------------------------------------------------------

int bak_add_probe(const char* probe, const char* node) {
  bak_clear_current_source_type();
  return hrw_asg_add_probe(tree(), kind(), source(), node, probe);
}

int bak_add_timing(const char* name, const char* value, const char* node) {
  const std::string option = upper(name != nullptr ? name : "");
  int variable = 0;
  std::string text;
  // TIMING is no attribute name but a cut switch: the value "CUT" gives "ON", anything else, null
  // included, gives "OFF".
  if (option == "TIMING") {
    variable = BAK_VAR_CUT;
    text = value != nullptr && std::strcmp(value, "CUT") == 0 ? "ON" : "OFF";
  } else {
    variable = bak_variable_of_attribute_name(option.c_str());
    text = cut(value, kTimingValueSize);
  }
  // Warns even for a default value, where bak_add_logic_option would stay silent; the conversion
  // still goes on.
  if (variable == 0) {
    bak_warn_unknown_name(name, value, "timing requirement");
    return 1;
  }
  bak_clear_current_source_type();
  return hrw_asg_add_timing(tree(), kind(), source(), node, variable, text.c_str());
}

// --- Project settings -----------------------------------------------------------------------------------------

int bak_set_variable(int variable, const char* value) {
  // Null means there is nothing to set, while an empty string is passed on to the store.
  if (value == nullptr) return 1;
  const std::string text = translate_setting(variable, cut(value, BAK_TEXT_SIZE));
  // Tests the translated name, so an old "RDG" changes the family as "RIDGE". An unknown family,
  // or a run without messages, skips the change but still stores the variable.
  if (variable == BAK_VAR_DEVICE_FAMILY && bak_ctx.messages) {
    const int code = ge_mode_family_of_family_name(GE_FRONT_END_MODE, text.c_str());
    if (code >= 1 && code <= 16) hrw_device_family_change(tree(), text.c_str(), 1);
  }
  bak_clear_current_source_type();
  return hrw_acf_set_variable(tree(), kind(), source(), variable, text.c_str());
}
