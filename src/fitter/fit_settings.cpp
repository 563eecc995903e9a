// The fitter's FIT_ switches: a value is looked for in the project (when
// the key is an assignment-file variable), then in the ini section
// [system], then the default; a value that differs from its default is
// announced.  fit_get_cfg_values reads the switches of a chip once.

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <string>
#include <vector>

#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_acf_variables.h"

int fit_print_verbose_statistics = 0, fit_debug_ascii_dump = 0, fit_print_full_equations = 0,
    fit_sort_pterm_factors = 1, fit_print_barrow_a_dump = 0, fit_use_output_pattern = 1,
    fit_insert_lcells_inputs = 0, fit_insert_lcells_outputs = 0, fit_insert_lcells_all_inputs = 0,
    fit_insert_lcells_all_outputs = 0, fit_insert_lcells_all_carry_out = 0, fit_create_random_pin_assign = 0,
    fit_assume_global_routing = 0, fit_1wire_pins_to_create = 0, fit_1wire_cells_to_create = 0,
    fit_dont_place_expanders = 0, fit_extra_agp_edge_weight_output = 20, fit_extra_agp_edge_weight_input = 2,
    fit_extra_agp_edge_weight_ram = 20;

namespace {

struct found_value {
  const char* text = nullptr;
  bool from_ini = false;
};

// Whether the key names an assignment-file variable, so that the project
// may set it.  The variable table is fixed, so its answer for a key text is
// too: it is searched once a key and kept (the engine asks for a few dozen
// keys, each set-up again, and a search compares the key with every row).
bool is_project_key(const char* key) {
  static fit_kept_answers<bool> known;
  return known.get(key, [](const char* text) { return hrw_old_string_to_variable_type(0, text) != 0; });
}

found_value look_up(const char* key) {
  found_value v;
  if (is_project_key(key)) v.text = ge_get_prj_cfg(key);
  if (v.text == nullptr) {
    v.text = ge_get_cfg(key);
    v.from_ini = v.text != nullptr;
  }
  return v;
}

void announce(const found_value& v, const char* key, const char* value) {
  if (v.from_ini) {
    fit_msg(FIT_M_INI_SETTING, key, value);
  } else {
    fit_msg(FIT_M_PROJECT_SETTING, ge_get_design_name(), key, value);
  }
}

}  // namespace

int fit_cfg_variable_value(const char* key, int def, int report) {
  const found_value v = look_up(key);
  const int value = v.text != nullptr ? std::atoi(v.text) : def;
  if (report && v.text != nullptr && value != def) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    announce(v, key, text);
  }
  return value;
}

int fit_cfg_variable_is_on(const char* key, const char* default_text, int report) {
  const found_value v = look_up(key);
  const char* text = v.text != nullptr ? v.text : default_text;
  if (report && v.text != nullptr) {
    if (strcasecmp(text, default_text) != 0) announce(v, key, text);
    if (strcasecmp(text, "ON") != 0 && strcasecmp(text, "OFF") != 0) fit_msg(FIT_W_NOT_ON_OFF, key, text);
  }
  return strcasecmp(text, "ON") == 0 ? 1 : 0;
}

namespace {

int ini_value(const char* key, int def) {
  const char* text = ge_get_cfg(key);
  if (text == nullptr) return def;
  const int value = std::atoi(text);
  if (value != def) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", value);
    fit_msg(FIT_M_INI_SETTING, key, shown);
  }
  return value;
}

struct switch_row {
  const char* key;
  const char* default_text;
  int* global;
};

const switch_row kSwitches[] = {
    {"FIT_VERBOSE_STATISTICS", "OFF", &fit_print_verbose_statistics},
    {"FIT_ASCII_DUMP", "OFF", &fit_debug_ascii_dump},
    {"FIT_PRINT_FULL_EQUATIONS", "OFF", &fit_print_full_equations},
    {"FIT_SORT_PTERM_FACTORS", "ON", &fit_sort_pterm_factors},
    {"FIT_PRINT_BARROW_A_DUMP", "OFF", &fit_print_barrow_a_dump},
    {"FIT_USE_OUTPUT_PATTERN", "ON", &fit_use_output_pattern},
    {"FIT_INSERT_LCELLS_INPUTS", "OFF", &fit_insert_lcells_inputs},
    {"FIT_INSERT_LCELLS_OUTPUTS", "OFF", &fit_insert_lcells_outputs},
    {"FIT_INSERT_LCELLS_ALL_INPUTS", "OFF", &fit_insert_lcells_all_inputs},
    {"FIT_INSERT_LCELLS_ALL_OUTPUTS", "OFF", &fit_insert_lcells_all_outputs},
    {"FIT_INSERT_LCELLS_ALL_CARRY_OUT", "OFF", &fit_insert_lcells_all_carry_out},
    {"FIT_CREATE_RANDOM_PIN_ASSIGN", "OFF", &fit_create_random_pin_assign},
    {"FIT_ASSUME_GLOBAL_ROUTING", "OFF", &fit_assume_global_routing},
};

}  // namespace

void fit_get_cfg_values() {
  for (const switch_row& row : kSwitches) *row.global = fit_cfg_variable_is_on(row.key, row.default_text, 1);
  fit_1wire_pins_to_create = fit_cfg_variable_value("FIT_1WIRE_PINS_TO_CREATE", 0, 1);
  fit_1wire_cells_to_create = fit_cfg_variable_value("FIT_1WIRE_CELLS_TO_CREATE", 0, 1);
  if (fit_create_random_pin_assign) fit_random_pin_seed = fit_cfg_variable_value("FIT_RANDOM_PIN_ASSIGN_SEED", 1, 1);
  const char* expanders = ge_get_cfg("FIT_EXPANDERS_PER_MC");
  fit_dont_place_expanders = expanders != nullptr && expanders[0] != '\0';
  fit_extra_agp_edge_weight_output = ini_value("FIT_EXTRA_AGP_EDGE_WEIGHT_OUTPUT", 20);
  fit_extra_agp_edge_weight_input = ini_value("FIT_EXTRA_AGP_EDGE_WEIGHT_INPUT", 2);
  fit_extra_agp_edge_weight_ram = ini_value("FIT_EXTRA_AGP_EDGE_WEIGHT_RAM", 20);
}
