// The old project settings file <design>.ini: sections of key = value lines
// turned into project settings, report flags, the project's device option
// word, automatic devices and synthesis style definitions; a file of a
// release before version 3 also gets a project style built from its old
// global synthesis keys.

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "bak/bak_internal.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"

namespace {

enum class ini_section { none, style, project, devices, system };

// What one file's reader keeps from line to line.
struct ini_reader_state {
  ini_section section = ini_section::none;
  std::string style;
  bool all_styles_seen = false;
  bool parallel_expanders_seen = false;
  std::string turbo;
  std::string parallel_expanders;
  std::string minimization;
  std::string xor_synthesis;
};

constexpr int kFamilyClasses = 4;  // Ridge, Slate, Barrow, Loom
constexpr int kUnset = INT_MIN;    // the table writes nothing

// Logic options of a pre-version-3 style's family definitions: an ACF
// variable and its attribute value in each family class (database values:
// 0 on, 1 off, 3 ignore; lengths as numbers).
struct style_row {
  int variable;
  int values[kFamilyClasses];
};
constexpr style_row bak_style_table[] = {
    {18, {3, 3, 3, 3}},                   // CARRY_CHAIN ignore
    {19, {kUnset, kUnset, kUnset, 2}},    // CARRY_CHAIN_LENGTH
    {16, {3, 3, 3, 3}},                   // CASCADE_CHAIN ignore
    {17, {kUnset, kUnset, kUnset, 32}},   // CASCADE_CHAIN_LENGTH
    {29, {0, 0, 0, 0}},                   // DECOMPOSE_GATES
    {31, {1, 1, 1, 0}},                   // DUPLICATE_LOGIC_EXTRACTION
    {319, {0, 0, 1, 1}},                  // EXPANDER_FACTORING
    {35, {1, 1, 1, 0}},                   // MULTI_LEVEL_FACTORING
    {32, {0, 0, 0, 0}},                   // NOT_GATE_PUSH_BACK
    {27, {1, 1, 1, kUnset}},              // IO_CELL_REGISTER
    {30, {1, 1, 1, 0}},                   // REDUCE_LOGIC
    {33, {1, 1, 1, 0}},                   // REFACTORIZATION
    {37, {1, 1, 1, 0}},                   // REGISTER_OPTIMIZATION
    {36, {0, 0, 0, 0}},                   // RESYNTHESIZE_NETWORK
    {22, {1, 1, 1, 1}},                   // SLOW_SLEW_RATE
    {28, {0, 0, 0, 0}},                   // SOFT_BUFFER_INSERTION
    {34, {1, 1, 1, 0}},                   // SUBFACTOR_EXTRACTION
};

// An old global synthesis key: the families that take its saved value and
// the defaults of every family.
struct old_global_key {
  const char* option;
  std::string ini_reader_state::*saved;
  bool takes_saved[kFamilyClasses];
  const char* defaults[kFamilyClasses];
};
const old_global_key kOldGlobalKeys[] = {
    {"TURBO", &ini_reader_state::turbo, {false, true, true, false}, {"off", "on", "on", "off"}},
    {"PARA", &ini_reader_state::parallel_expanders, {false, true, false, false}, {"off", "off", "off", "off"}},
    {"MIN", &ini_reader_state::minimization, {true, true, true, false}, {"full", "full", "full", "full"}},
    {"XOR", &ini_reader_state::xor_synthesis, {true, true, false, false}, {"on", "on", "off", "off"}},
};

bool is_blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

bool is_header(const std::string& line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// The first and second runs of characters other than "=", blank and tab.
void split_key_line(const std::string& line, std::string* key, std::string* value) {
  static constexpr const char* kSeparators = "= \t";
  std::string* runs[] = {key, value};
  std::size_t at = 0;
  for (std::string* run : runs) {
    run->clear();
    const std::size_t start = line.find_first_not_of(kSeparators, at);
    if (start == std::string::npos) return;
    const std::size_t end = line.find_first_of(kSeparators, start);
    *run = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    at = end == std::string::npos ? line.size() : end;
  }
}

bool key_is(const std::string& key, const char* name) { return strcasecmp(key.c_str(), name) == 0; }

std::string family_definition(const std::string& style, int family_class) {
  return style + "." + ge_ss_short_family_name(family_class);
}

bool reject_line(const char* path) {
  bak_message(kBakSysCantRead, path);
  return false;
}

// --- Sections ----------------------------------------------------------------------------------

bool bak_change_section(ini_reader_state* state, const std::string& name, const char* path) {
  if (name.find('.') != std::string::npos) {
    state->section = ini_section::style;
    state->style = name;
  } else if (key_is(name, "PROJECT")) {
    state->section = ini_section::project;
  } else if (key_is(name, "DEVICES")) {
    state->section = ini_section::devices;
    hrw_asg_delete_auto_device(bak_ctx.bak_project_tree_id, bak_ctx.bak_file_type, 0, nullptr, BAK_VAR_AUTO_DEVICE,
                               nullptr);
  } else if (key_is(name, "SYSTEM")) {
    state->section = ini_section::system;
  } else {
    return reject_line(path);
  }
  return true;
}

// --- PROJECT -------------------------------------------------------------------------------------

// Up to four report flags, in the order of the old COMPILER_REPORT list.
void set_report_flags(const std::string& value) {
  static constexpr int kFlags[] = {BAK_VAR_RPT_FILE_USER_ASSIGNMENTS, BAK_VAR_RPT_FILE_HIERARCHY,
                                   BAK_VAR_RPT_FILE_LCELL_INTERCONNECT, BAK_VAR_RPT_FILE_EQUATIONS};
  std::size_t at = 0;
  for (int variable : kFlags) {
    const std::size_t start = value.find_first_not_of(", \t", at);
    const std::size_t end = start == std::string::npos ? std::string::npos : value.find_first_of(", \t", start);
    const std::string token = start == std::string::npos ? "0" : value.substr(start, end - start);
    at = end == std::string::npos ? value.size() : end;
    bak_set_variable(variable, std::atoi(token.c_str()) != 0 ? "ON" : "OFF");
  }
}

// Keys the reader takes itself, whether or not they also name a setting.
bool is_reader_key(const std::string& key) {
  for (const char* name : {"LATTIX_DEVOPT", "ALL_STYLES", "PARALLEL_EXPANDERS", "MINIMIZATION", "TURBO", "XOR_SYNTHESIS"})
    if (key_is(key, name)) return true;
  return false;
}

void bak_add_variable(const std::string& key, const std::string& value) {
  const int variable = hrw_old_string_to_variable_type(0, key.c_str());
  if (key_is(value, "DEFAULT")) return;
  if (variable == 0) {
    if (!is_reader_key(key)) bak_warn_unknown_name(key.c_str(), value.c_str(), "project setting");
    return;
  }
  if (variable == BAK_VAR_MULTI_LEVEL_SYNTHESIS) {
    const bool off = key_is(value, "OFF") || key_is(value, "false") || key_is(value, "0");
    bak_set_variable(variable, off ? "on" : "off");
    return;
  }
  bak_set_variable(variable, value.c_str());
}

void bak_process_ini_line(ini_reader_state* state, const std::string& key, const std::string& value) {
  if (key_is(key, "COMPILER_REPORT")) {
    set_report_flags(value);
    return;
  }
  if (key_is(key, "LATTIX_DEVOPT")) bak_translate_default_lattix_devopt(value.c_str());
  bak_add_variable(key, value);
  if (key_is(key, "ALL_STYLES")) state->all_styles_seen = true;
  if (key_is(key, "PARALLEL_EXPANDERS")) {
    state->parallel_expanders_seen = true;
    state->parallel_expanders = value;
  }
  if (key_is(key, "MINIMIZATION")) state->minimization = value;
  if (key_is(key, "TURBO")) state->turbo = value;
  if (key_is(key, "XOR_SYNTHESIS")) state->xor_synthesis = value;
}

// --- DEVICES ------------------------------------------------------------------------------------------

bool bak_process_devices_line(const std::string& key, const std::string& value, const char* path) {
  if (key_is(key, "NUM_DEVICES")) return true;
  if (strncasecmp(key.c_str(), "DEVICE", 6) != 0) return reject_line(path);
  const std::size_t comma = value.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 == value.size()) return reject_line(path);
  return bak_add_auto_device(value.substr(comma + 1).c_str(), value.substr(0, comma).c_str()) != 0;
}

bool process_key_line(ini_reader_state* state, const std::string& line, const char* path) {
  std::string key, value;
  split_key_line(line, &key, &value);
  if (key.empty()) return reject_line(path);
  switch (state->section) {
    case ini_section::project:
      bak_process_ini_line(state, key, value);
      return true;
    case ini_section::devices:
      return bak_process_devices_line(key, value, path);
    case ini_section::style:
      return bak_add_logic_option(key.c_str(), value.c_str(), state->style.c_str(), true) != 0;
    case ini_section::none:
    case ini_section::system:
      return true;
  }
  return true;
}

// --- The pre-version-3 style ----------------------------------------------------------------------------

bool bak_create_default_style(const std::string& style) {
  for (int family = 0; family < kFamilyClasses; ++family) {
    const std::string definition = family_definition(style, family);
    for (const style_row& row : bak_style_table) {
      const int value = row.values[family];
      const int attribute = bak_attribute_row_of_variable(row.variable);
      char text[GE_AT_TEXT_SIZE] = "";
      if (value == kUnset || attribute < 0 || ge_get_string_from_db_value(attribute, value, text) == 0) continue;
      if (text[0] == '\0') continue;
      if (!bak_set_logic_option(row.variable, text, definition.c_str(), true)) return false;
    }
  }
  return true;
}

bool add_old_global_key(const ini_reader_state& state, const old_global_key& key, const std::string& style) {
  const std::string& saved = state.*key.saved;
  for (const bool saved_pass : {true, false})
    for (int family = 0; family < kFamilyClasses; ++family) {
      if (key.takes_saved[family] != saved_pass) continue;
      const char* value = saved_pass && !saved.empty() ? saved.c_str() : key.defaults[family];
      if (!bak_add_logic_option(key.option, value, family_definition(style, family).c_str(), true)) return false;
    }
  return true;
}

bool bak_create_pre_ver_3_style(const ini_reader_state& state, const std::string& design) {
  const std::string style = "_" + design;
  if (!bak_create_default_style(style)) return false;
  for (const old_global_key& key : kOldGlobalKeys)
    if (!add_old_global_key(state, key, style)) return false;
  return bak_set_variable(BAK_VAR_STYLE, style.c_str()) != 0;
}

bool read_settings(ini_reader_state* state, const std::string& path) {
  return bak_read_lines(path, [&](const std::string& line, int) {
    if (is_blank(line)) return true;
    return is_header(line) ? bak_change_section(state, line.substr(1, line.size() - 2), path.c_str())
                           : process_key_line(state, line, path.c_str());
  });
}

}  // namespace

int bak_convert_ini_file(const char* project_path) {
  bool exists = false;
  const std::string path = bak_get_src_path(project_path, BAK_FT_INI, &exists);
  bak_ctx.source_path = path;
  ini_reader_state state;
  bool ok = read_settings(&state, path);
  if (ok && !state.all_styles_seen && state.parallel_expanders_seen)
    ok = bak_create_pre_ver_3_style(state, bak_design_name_of(path.c_str()));
  if (!ok) bak_message(kBakConvertFailed, path.c_str());
  return ok ? 1 : 0;
}
