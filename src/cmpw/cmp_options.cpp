// The compiler options record: read from the project's assignments (and,
// for the netlist interfaces, the user's defaults in the ini section
// [COMPILER]) and written back option by option when they change.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"

namespace {

constexpr const char* kSection = "COMPILER";
constexpr int kValueOn = 2;
constexpr int kValueOff = 3;

using bool_field = int cmp_options::*;
using text_field = char (cmp_options::*)[CMP_OPT_TEXT_SIZE];

// A null text is stored as an empty string. The default size fits the ordinary text fields; the
// shorter time fields must pass CMP_OPT_TIME_SIZE, or the copy could run past their end.
void set_text(char* field, const char* text, int size = CMP_OPT_TEXT_SIZE) {
  ge_strncpy(field, text != nullptr ? text : "", static_cast<unsigned>(size));
}

// The record starts zeroed, so a switch not named here is off and a text not named here is empty.
// Only the defaults that differ from that are set.
cmp_options make_defaults() {
  cmp_options o{};
  o.rpt_user_assignments = o.rpt_hierarchy = o.rpt_lcell_interconnect = o.rpt_equations = 1;
  o.ask_before_adding_devices = 1;
  o.preserve_node_name_synonyms = 1;
  o.optimize_for_speed = 5;
  o.do_netext = o.do_netin = o.do_logsyn = 1;
  o.do_balancer = o.do_mpp = o.do_fit = o.do_timing_snf = 1;
  o.do_asm = o.do_db_dump = o.do_db_write = 1;
  o.drc_ripple_clocks = o.drc_gated_clocks = o.drc_multi_level_clocks = o.drc_multi_clock_nets = 1;
  o.drc_preset_and_clear = o.drc_user_hazards = o.drc_asynch_inputs = o.drc_race = 1;
  o.drc_delay_chains = o.drc_expanders = 1;
  o.drc_rule_set = 1;
  set_text(o.verilog_delay_constructs, "VO_FILE");
  set_text(o.vhdl_delay_constructs, "VHO_FILE");
  set_text(o.sdf_version, "2.1");
  set_text(o.netlist_time_scale, "0.1ns");
  o.xnf_write_tdx = o.xnf_translate_internal_nodes = 1;
  set_text(o.edif_lmf1, "*.lmf");
  set_text(o.edif_lmf2, "*.lmf");
  set_text(o.edif_edc, "*.edc");
  set_text(o.edif_vcc, "VCC");
  set_text(o.edif_gnd, "GND");
  o.edif_use_vcc = o.edif_use_gnd = 1;
  set_text(o.edif_bus_delimiters, "[]");
  set_text(o.edif_delay_constructs, "EDO_FILE");
  set_text(o.edif_vcc_output, "VCC");
  set_text(o.edif_gnd_output, "GND");
  o.edif_version = 200;
  o.edif_vendor = -1;
  o.generate_tdo = 1;
  o.smart_recompile = 1;
  o.cut_bidir_timing = o.cut_clear_preset_timing = 1;
  return o;
}

// Objects in one source unit are initialised in the order they are defined, so this must stay
// above the three records below that copy it.
const cmp_options kDefaults = make_defaults();

}  // namespace

// The options in force. The readers fill this record and the writers take their values from it.
cmp_options cmp_opt = kDefaults;
// The starting point of each reading. It equals kDefaults except for the three session values that
// cmp_save_opt_values copies into it.
cmp_options cmp_default_opt = kDefaults;
// The options as last read or written. The writer compares cmp_opt with this record to find what
// changed.
cmp_options cmp_disk_opt = kDefaults;
int cmp_use_old_mux = 0;

namespace {

// The fifteen COMPILER_DATA switches in their stored order.
constexpr bool_field kCompilerData[15] = {
    &cmp_options::do_netext,  &cmp_options::do_netin,      &cmp_options::do_func_snf,
    &cmp_options::do_logsyn,  &cmp_options::do_equations,  &cmp_options::do_smp,
    &cmp_options::do_ls_process, &cmp_options::do_balancer, &cmp_options::do_mpp,
    &cmp_options::do_fit,     &cmp_options::do_timing_snf, &cmp_options::do_snf2edf,
    &cmp_options::do_asm,     &cmp_options::do_db_dump,    &cmp_options::do_db_write,
};

// Pairs a project key with its field, so that reading and writing can run over the same table and
// stay in step.
struct key_field {
  const char* key;
  bool_field field;
};

// The Vetter's twelve rules, in the order of the rule patterns.
constexpr key_field kDrcRules[12] = {
    {"DRC_RIPPLE_CLOCKS", &cmp_options::drc_ripple_clocks},
    {"DRC_GATED_CLOCKS", &cmp_options::drc_gated_clocks},
    {"DRC_MULTI_LEVEL_CLOCKS", &cmp_options::drc_multi_level_clocks},
    {"DRC_MULTI_CLOCK_NETS", &cmp_options::drc_multi_clock_nets},
    {"DRC_PRESET_AND_CLEAR", &cmp_options::drc_preset_and_clear},
    {"DRC_USER_HAZARDS", &cmp_options::drc_user_hazards},
    {"DRC_LOGSYN_HAZARDS", &cmp_options::drc_logsyn_hazards},
    {"DRC_ASYNCH_INPUTS", &cmp_options::drc_asynch_inputs},
    {"DRC_RACE", &cmp_options::drc_race},
    {"DRC_DELAY_CHAINS", &cmp_options::drc_delay_chains},
    {"DRC_EXPANDERS", &cmp_options::drc_expanders},
    {"DRC_MASTER_RESET", &cmp_options::drc_master_reset},
};

struct variable_field {
  int variable;
  bool_field field;
};

// Report switches, read and written by ACF variable number.
constexpr variable_field kReportSwitches[4] = {
    {138, &cmp_options::rpt_user_assignments},
    {136, &cmp_options::rpt_hierarchy},
    {137, &cmp_options::rpt_lcell_interconnect},
    {135, &cmp_options::rpt_equations},
};

// The index is the value of drc_rule_set. Index 0 is a filler, since the sets count from 1 to 4.
constexpr const char* kRuleSetNames[5] = {"", "EPLD", "MPLD", "CUSTOM", "LATTIX"};

// Internal error I-47-45 of this source unit.
void missing(int line) { cmp_unexpected_case("cmpopt", line); }

// --- Reading helpers ----------------------------------------------------------------------------

// A project switch; an internal error when the project has none.
void read_project_bool(const char* key, bool_field field, cmp_options& o, int line) {
  if (ge_get_prj_bool_val(key, &(o.*field)) != 0) missing(line);
}

// A project switch, else the user's default (write-back flag set).
void read_bool_with_ini(const char* key, bool_field field, cmp_options& o, bool& write_back) {
  // Zero means the project had the switch, and the ini section is then not consulted. Otherwise
  // cmp_get_bool_val writes the field only for a text it knows, so a missing or odd ini entry does
  // not disturb it.
  if (ge_get_prj_bool_val(key, &(o.*field)) == 0) return;
  write_back = true;
  cmp_get_bool_val(key, &(o.*field));
}

// A project text (1024 characters), else the user's default.
void read_text_with_ini(const char* key, char* field, bool& write_back) {
  if (ge_get_prj_str(key, field, CMP_OPT_TEXT_SIZE) == 0) return;
  write_back = true;
  // With no ini entry nothing is copied here, but write_back is already set, so whatever the field
  // holds is written to the project.
  if (const char* ini = ge_get_app_cfg(kSection, key)) set_text(field, ini);
}

// A switch stored by ACF variable number; empty text is an internal error.
void read_variable_switch(int variable, bool_field field, cmp_options& o, int line) {
  char text[33];
  cmp_project_variable_text(variable, text, sizeof text);
  if (text[0] == '\0') {
    missing(line);
    return;
  }
  o.*field = cmp_is_on_value(text) ? 1 : 0;
}

// The whole text must be a number: "5" is taken, while "" and "5x" are internal errors and leave
// the default of 5 in place. A number outside 0 to 10 is stored and also reported against variable
// 20.
void read_optimize_for_speed(cmp_options& o) {
  char text[33];
  cmp_project_variable_text(20, text, sizeof text);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (text[0] == '\0' || end == text || *end != '\0') {
    missing(__LINE__);
    return;
  }
  o.optimize_for_speed = static_cast<int>(value);
  if (value < 0 || value > 10) cmp_locate_error_in_acf(20);
}

void read_time_requirements(cmp_options& o) {
  char text[CMP_OPT_TEXT_SIZE];
  const struct {
    int attribute;
    char* field;
  } keys[3] = {{33, o.default_tpd}, {34, o.default_tco}, {35, o.default_tsu}};
  for (const auto& k : keys) {
    // The result of the project read is not checked, so the buffer is emptied for each key.
    // Without this a missing time could take over the text of the one before it.
    text[0] = '\0';
    const char* key = ge_get_attribute_name_string(k.attribute);
    if (key != nullptr) ge_get_prj_str(key, text, sizeof text);
    set_text(k.field, text, CMP_OPT_TIME_SIZE);
  }
  // The frequency is fetched by variable number, not through an attribute name like the three
  // times above.
  cmp_project_variable_text(95, text, sizeof text);
  set_text(o.default_fmax, text, CMP_OPT_TIME_SIZE);
}

void read_rule_set(cmp_options& o) {
  char text[33];
  if (ge_get_prj_str("DRC_RULE", text, sizeof text) != 0) {
    missing(__LINE__);
    return;
  }
  // Set 1 is chosen first and stays when the text matches none of the names, so an unknown rule
  // set reads as "EPLD". Case is ignored: "custom" gives 3.
  o.drc_rule_set = 1;
  for (int set = 1; set <= 4; ++set)
    if (strcasecmp(text, kRuleSetNames[set]) == 0) o.drc_rule_set = set;
}

// Unlike the project switches, a failed read here counts as an illegal assignment and is reported
// by variable, not as an internal error.
void read_percent(const char* key, int variable, int& field) {
  if (ge_get_prj_int_val(key, &field) != 0) cmp_locate_error_in_acf(variable);
}

// Splits "1,1,0,..." into numbers; the count, or -1 for a word that is no number.
int parse_compiler_data(const char* text, int (&values)[16]) {
  // Each number becomes 0 or 1, so "1,0,7" gives 1, 0, 1 and a count of 3. Empty text gives 0, and
  // a comma after the last number is accepted.
  int count = 0;
  const char* p = text;
  while (*p != '\0') {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // No digits at this place, or a seventeenth number when the array is full, makes the whole
    // text invalid.
    if (end == p || count == 16) return -1;
    values[count++] = v != 0 ? 1 : 0;
    p = end;
    while (*p == ' ') ++p;
    // Numbers must be parted by a comma, so "1 1" is refused; spaces before the comma are skipped
    // here, and those after it by strtol.
    if (*p == ',') ++p;
    else if (*p != '\0') return -1;
  }
  return count;
}

void read_compiler_data(cmp_options& o) {
  char text[CMP_OPT_TEXT_SIZE] = "";
  int values[16] = {};
  // A missing key is given the same -1 as a malformed text, so both end in the error report below
  // and leave the switches as they were.
  const int count = ge_get_prj_str("COMPILER_DATA", text, sizeof text) == 0 ? parse_compiler_data(text, values) : -1;
  if (count == 15) {
    for (int i = 0; i < 15; ++i) o.*kCompilerData[i] = values[i];
  } else if (count == 14) {
    // The older form lacks the functional SNF switch.
    o.do_netext = values[0];
    // The first two positions agree in both forms. From there each stored value sits one place
    // earlier: values[2] goes to kCompilerData[3], which is do_logsyn, and values[13] goes to
    // kCompilerData[14], which is do_db_write.
    o.do_netin = values[1];
    o.do_func_snf = 0;
    for (int i = 3; i < 15; ++i) o.*kCompilerData[i] = values[i - 1];
  } else {
    cmp_locate_error_in_acf(243);
  }
}

// Shared by reading and writing, so that both decide alike when the timing netlist must be
// switched on.
bool any_writer(const cmp_options& o) { return o.do_snf2edf || o.do_verilog_output || o.do_vhdl_output; }

// One EDIF mapping or command file path (step 15).
void read_path(const char* key, char* field, bool& write_back) {
  // The buffer first takes the short form of the path now in the field. A project value replaces
  // it, or else an ini value, and the result is expanded to a full path again.
  char stored[CMP_OPT_TEXT_SIZE];
  cmp_full_path_to_ini_path(field, stored);
  if (ge_get_prj_str(key, stored, sizeof stored) != 0) {
    write_back = true;
    if (const char* ini = ge_get_app_cfg(kSection, key)) set_text(stored, ini);
  }
  cmp_ini_path_to_full_path(stored, field);
}

void read_edif_paths(cmp_options& o, bool& write_back) {
  read_path("EDIF_LMF1", o.edif_lmf1, write_back);
  read_path("EDIF_LMF2", o.edif_lmf2, write_back);
  read_path("EDIF_EDC", o.edif_edc, write_back);
  // A default command file is not kept as the user's choice: the switch goes off and the path
  // returns to "*.edc". The caller must have read EDIF_USE_EDC before this, or that read would
  // turn the switch on again.
  if (cmp_is_default_edc_file(o.edif_edc)) {
    o.edif_use_edc = 0;
    set_text(o.edif_edc, kDefaults.edif_edc);
  }
}

bool is_sdf_text(const char* text) { return strcasecmp(text, "SDF_2.1") == 0 || strcasecmp(text, "SDF_1.0") == 0; }

// The stored text may be a plain ON or OFF, which becomes "EDO_FILE" and is written back in that
// form. An SDF text is kept and also sets the version: "SDF_1.0" gives "1.0". Any other text
// leaves "EDO_FILE" without a write-back.
void read_edif_delays(cmp_options& o, bool& write_back) {
  char text[CMP_OPT_TEXT_SIZE];
  set_text(o.edif_delay_constructs, "EDO_FILE");
  if (ge_get_prj_str("EDIF_DELAY_PROPERTIES", text, sizeof text) != 0) return;
  if (strcasecmp(text, "ON") == 0 || strcasecmp(text, "OFF") == 0) {
    write_back = true;
  } else if (is_sdf_text(text)) {
    set_text(o.edif_delay_constructs, text);
    set_text(o.sdf_version, strcasecmp(text, "SDF_2.1") == 0 ? "2.1" : "1.0");
    // This needs do_snf2edf already read, which is why the compile options are read before the
    // EDIF options.
    if (o.do_snf2edf) o.sdf_output = 1;
    write_back = true;
  }
}

// Only an SDF text is taken over; a missing key or any other text leaves the default. The SDF
// version is not set here: write_back leads to the forced write, where synchronise_sdf derives it
// from the project.
void read_writer_delays(const char* key, char* field, int writer_on, cmp_options& o, bool& write_back) {
  char text[CMP_OPT_TEXT_SIZE];
  if (ge_get_prj_str(key, text, sizeof text) != 0 || !is_sdf_text(text)) return;
  set_text(field, text);
  if (writer_on) o.sdf_output = 1;
  write_back = true;
}

void read_edif_options(cmp_options& o, bool& write_back) {
  read_bool_with_ini("EDIF_USE_LMF1", &cmp_options::edif_use_lmf1, o, write_back);
  read_bool_with_ini("EDIF_USE_LMF2", &cmp_options::edif_use_lmf2, o, write_back);
  read_bool_with_ini("EDIF_USE_EDC", &cmp_options::edif_use_edc, o, write_back);
  // This must follow the read of EDIF_USE_EDC, because it may switch that option off.
  read_edif_paths(o, write_back);
  read_text_with_ini("EDIF_VCC", o.edif_vcc, write_back);
  read_text_with_ini("EDIF_GND", o.edif_gnd, write_back);
  read_text_with_ini("EDIF_VCC_OUTPUT", o.edif_vcc_output, write_back);
  read_text_with_ini("EDIF_GND_OUTPUT", o.edif_gnd_output, write_back);
  // The stored values of these two keys do not count: one that is present is replaced by null, and
  // both fields are set to 1 below.
  for (const char* legacy : {"EDIF_USE_VCC", "EDIF_USE_GND"})
    if (ge_get_prj_cfg(legacy) != nullptr) ge_put_prj_cfg(legacy, nullptr);
  o.edif_use_vcc = o.edif_use_gnd = 1;
  read_edif_delays(o, write_back);
  read_bool_with_ini("EDIF_CHAR_MAPPING", &cmp_options::edif_char_mapping, o, write_back);
  read_bool_with_ini("EDIF_USE_FILTER", &cmp_options::edif_use_filter, o, write_back);
  read_bool_with_ini("FORCE_0NS_DELAYS", &cmp_options::force_0ns_delays, o, write_back);
  read_bool_with_ini("EDIF_FLATTEN_BUS", &cmp_options::edif_flatten_bus, o, write_back);
  read_text_with_ini("EDIF_BUS_DELIMITERS", o.edif_bus_delimiters, write_back);
  // 200 stands if the ini section has no usable number either, because cmp_get_int_val then leaves
  // its output alone.
  int version = 200;
  if (ge_get_prj_int_val("EDIF_VERSION", &version) != 0) {
    write_back = true;
    cmp_get_int_val("EDIF_VERSION", &version);
  }
  // Only 300 is kept as it is; any other number, such as 290, becomes 200.
  o.edif_version = version == 300 ? 300 : 200;
  read_bool_with_ini("EDIF_SHOW_LMF_MAPPING_MESSAGES", &cmp_options::edif_show_lmf_mapping, o, write_back);
}

void read_xnf_options(cmp_options& o, bool& write_back) {
  read_project_bool("XNF_TRANSLATE_INTERNAL_NODES", &cmp_options::xnf_translate_internal_nodes, o, __LINE__);
  read_project_bool("XNF_WRITE_OHDL_TDX", &cmp_options::xnf_write_tdx, o, __LINE__);
  char text[33];
  if (ge_get_prj_str("XNF_TRI_STATE_OPTION", text, sizeof text) != 0) {
    missing(__LINE__);
    return;
  }
  // Two spellings are accepted for each choice, with or without the leading "USE_". The writer
  // stores the short ones.
  if (strcasecmp(text, "USE_DEVICE_PINS") == 0 || strcasecmp(text, "DEVICE_PINS") == 0) {
    o.xnf_tri_state_option = 1;
    return;
  }
  o.xnf_tri_state_option = 0;
  // An unknown text counts as internal logic and is written back, so that the project then holds a
  // name this reader knows.
  if (strcasecmp(text, "USE_INTERNAL_LOGIC") != 0 && strcasecmp(text, "INTERNAL_LOGIC") != 0) write_back = true;
}

void read_writer_options(cmp_options& o, bool& write_back) {
  read_writer_delays("VERILOG_DELAY_PROPERTIES", o.verilog_delay_constructs, o.do_verilog_output, o, write_back);
  read_writer_delays("VHDL_DELAY_PROPERTIES", o.vhdl_delay_constructs, o.do_vhdl_output, o, write_back);
  if (ge_get_prj_str("NETLIST_OUTPUT_TIME_SCALE", o.netlist_time_scale, CMP_OPT_TEXT_SIZE) != 0) {
    set_text(o.netlist_time_scale, "0.1ns");
    write_back = true;
  }
  // The result is ignored on purpose of tolerance: a project without this key causes neither an
  // error nor a write-back.
  ge_get_prj_bool_val("VHDL_GENERATE_CONFIGURATION", &o.vhdl_generate_configuration);
}

// Steps 2 to 13 of the reading: the options of the compile itself.
void read_compile_options(cmp_options& o, bool& write_back) {
  read_optimize_for_speed(o);
  for (const variable_field& r : kReportSwitches) read_variable_switch(r.variable, r.field, o, __LINE__);
  read_time_requirements(o);
  read_project_bool("CLEAR_PRESET_TIMING_CUT", &cmp_options::cut_clear_preset_timing, o, __LINE__);
  read_project_bool("BIDIR_TIMING_CUT", &cmp_options::cut_bidir_timing, o, __LINE__);
  read_project_bool("IGNORE_TIMING_ASSIGNMENTS", &cmp_options::ignore_timing_assignments, o, __LINE__);
  // A project may lack this switch, so a failed read means off and not an internal error.
  if (ge_get_prj_bool_val("EDIT_FIT", &o.edit_fit) != 0) o.edit_fit = 0;
  read_project_bool("OPTIMIZE_SNF", &cmp_options::optimize_timing_snf, o, __LINE__);
  read_project_bool("DO_DRC", &cmp_options::do_drc, o, __LINE__);
  for (const key_field& r : kDrcRules) read_project_bool(r.key, r.field, o, __LINE__);
  read_rule_set(o);
  read_percent("RESERVED_PERCENT", 105, o.reserved_lcells_percent);
  read_percent("RESERVED_PINS_PERCENT", 106, o.reserved_pins_percent);
  read_project_bool("ASK_BEFORE_ADDING", &cmp_options::ask_before_adding_devices, o, __LINE__);
  read_project_bool("GLOBAL_CLOCK", &cmp_options::auto_global_clock, o, __LINE__);
  read_project_bool("GLOBAL_CLEAR", &cmp_options::auto_global_clear, o, __LINE__);
  read_project_bool("GLOBAL_PRESET", &cmp_options::auto_global_preset, o, __LINE__);
  read_project_bool("AUTO_PERIPH", &cmp_options::auto_io_cell_registers, o, __LINE__);
  read_project_bool("GLOBAL_OE", &cmp_options::auto_global_oe, o, __LINE__);
  read_project_bool("SECURITY", &cmp_options::security_bit, o, __LINE__);
  // The order matters: the separate COMPILER_ switches read below share fields with this list,
  // such as do_func_snf, do_timing_snf and do_snf2edf, and being read later they win over it.
  read_compiler_data(o);
  read_project_bool("COMPILER_SNF_LINKER", &cmp_options::do_snf_linker, o, __LINE__);
  read_project_bool("COMPILER_FUNC_SNF", &cmp_options::do_func_snf, o, __LINE__);
  read_project_bool("COMPILER_VERILOG_OUTPUT", &cmp_options::do_verilog_output, o, __LINE__);
  read_project_bool("COMPILER_VHDL_OUTPUT", &cmp_options::do_vhdl_output, o, __LINE__);
  read_project_bool("COMPILER_SNF", &cmp_options::do_timing_snf, o, __LINE__);
  read_bool_with_ini("COMPILER_SNF2EDF", &cmp_options::do_snf2edf, o, write_back);
  // This has to come after all three writer switches and after COMPILER_SNF, whose value it
  // overrides. With cmp_debug_flag set, the stored value is left alone.
  if (!cmp_debug_flag && any_writer(o)) {
    o.do_timing_snf = 1;  // every netlist writer needs the timing netlist
    write_back = true;
  }
  read_project_bool("GENERATE_TDO", &cmp_options::generate_tdo, o, __LINE__);
  read_variable_switch(317, &cmp_options::preserve_node_name_synonyms, o, __LINE__);
  read_project_bool("SMART_RECOMPILE", &cmp_options::smart_recompile, o, __LINE__);
}

// The compiler tree gives the family by name, and the name is turned into the number that
// cmp_get_use_old_mux tests.
int compiler_family() {
  char name[33] = "";
  hrw_get_device_family(hrw_get_compiler_tree_id(), name, sizeof name);
  return ge_mode_family_of_family_name(GE_FRONT_END_MODE, name);
}

// --- Writing helpers ----------------------------------------------------------------------------

struct writer {
  bool force;
  bool stages_changed = false;

  bool changed(bool_field f) const { return force || cmp_opt.*f != cmp_disk_opt.*f; }
  bool changed(text_field f) const { return force || std::strcmp(cmp_opt.*f, cmp_disk_opt.*f) != 0; }

  void project_bool(const char* key, bool_field f, bool stages = false) {
    if (!changed(f)) return;
    ge_put_prj_bool_val(key, cmp_opt.*f);
    if (stages) stages_changed = true;
  }
  // The ini copy is what read_bool_with_ini falls back on for a project without this key, so a
  // change here also becomes the user's default.
  void project_and_ini_bool(const char* key, bool_field f, bool stages = false) {
    if (!changed(f)) return;
    ge_put_prj_bool_val(key, cmp_opt.*f);
    cmp_put_bool_val(key, cmp_opt.*f);
    if (stages) stages_changed = true;
  }
  void project_and_ini_text(const char* key, text_field f) {
    if (!changed(f)) return;
    ge_put_prj_cfg(key, cmp_opt.*f);
    ge_put_app_cfg(kSection, key, cmp_opt.*f);
  }
  // These options are stored by variable number, so the value goes out as the text of the on or
  // off value type, the form that read_variable_switch checks with cmp_is_on_value.
  void variable_switch(int variable, bool_field f) {
    if (!changed(f)) return;
    char text[33];
    hrw_acf_get_value_string(cmp_opt.*f ? kValueOn : kValueOff, text, sizeof text);
    hrw_acf_set_variable(hrw_get_project_hnode_id(), 1, 0, variable, text);
  }
};

void write_rule_set(writer& w) {
  if (!w.force && cmp_opt.drc_rule_set == cmp_disk_opt.drc_rule_set) return;
  const int set = cmp_opt.drc_rule_set;
  // A number outside 1 to 4 is written as "EPLD", which matches what read_rule_set makes of an
  // unknown name.
  ge_put_prj_cfg("DRC_RULE", set >= 1 && set <= 4 ? kRuleSetNames[set] : "EPLD");
}

// The fifteen switches share one text, so a change in one of them rewrites the whole list.
void write_compiler_data(writer& w) {
  bool changed = w.force;
  for (bool_field f : kCompilerData) changed = changed || cmp_opt.*f != cmp_disk_opt.*f;
  if (!changed) return;
  // Fifteen one-digit switches and fourteen commas take 29 characters, well within the buffer.
  char text[64] = "";
  for (int i = 0; i < 15; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, i == 0 ? "%d" : ",%d", cmp_opt.*kCompilerData[i]);
    ge_strncat(text, number, sizeof text);
  }
  ge_put_prj_cfg("COMPILER_DATA", text);
  w.stages_changed = true;
}

void write_stage_switches(writer& w) {
  w.project_bool("COMPILER_FUNC_SNF", &cmp_options::do_func_snf, true);
  w.project_bool("COMPILER_SNF_LINKER", &cmp_options::do_snf_linker, true);
  w.project_bool("COMPILER_VERILOG_OUTPUT", &cmp_options::do_verilog_output, true);
  w.project_and_ini_text("VERILOG_DELAY_PROPERTIES", &cmp_options::verilog_delay_constructs);
  w.project_bool("COMPILER_VHDL_OUTPUT", &cmp_options::do_vhdl_output, true);
  // Case is ignored for this text, so "sdf_2.1" against "SDF_2.1" is no change, whereas
  // writer::changed would count it as one.
  if (w.force || strcasecmp(cmp_opt.vhdl_delay_constructs, cmp_disk_opt.vhdl_delay_constructs) != 0) {
    ge_put_prj_cfg("VHDL_DELAY_PROPERTIES", cmp_opt.vhdl_delay_constructs);
    ge_put_app_cfg(kSection, "VHDL_DELAY_PROPERTIES", cmp_opt.vhdl_delay_constructs);
  }
  w.project_and_ini_bool("VHDL_GENERATE_CONFIGURATION", &cmp_options::vhdl_generate_configuration);
  w.project_bool("COMPILER_SNF", &cmp_options::do_timing_snf, true);
  w.project_and_ini_bool("COMPILER_SNF2EDF", &cmp_options::do_snf2edf, true);
}

// The project gets the short form on any change or forced write. The ini section is stricter: the
// option must be in use, the path must really differ from the saved one even under force, and the
// file must lie outside the project's directory. The forced write after a reading therefore leaves
// the ini path alone, since both records are equal by then.
void write_edif_path(writer& w, const char* key, text_field f, int use) {
  if (!w.changed(f)) return;
  char stored[CMP_OPT_TEXT_SIZE];
  cmp_full_path_to_ini_path(cmp_opt.*f, stored);
  ge_put_prj_cfg(key, stored);
  if (use && std::strcmp(cmp_opt.*f, cmp_disk_opt.*f) != 0 && cmp_path_is_not_in_cur_dir(cmp_opt.*f))
    ge_put_app_cfg(kSection, key, stored);
}

void write_edif_options(writer& w) {
  write_edif_path(w, "EDIF_LMF1", &cmp_options::edif_lmf1, cmp_opt.edif_use_lmf1);
  write_edif_path(w, "EDIF_LMF2", &cmp_options::edif_lmf2, cmp_opt.edif_use_lmf2);
  write_edif_path(w, "EDIF_EDC", &cmp_options::edif_edc, cmp_opt.edif_use_edc);
  w.project_and_ini_text("EDIF_VCC", &cmp_options::edif_vcc);
  w.project_and_ini_text("EDIF_GND", &cmp_options::edif_gnd);
  w.project_and_ini_text("EDIF_VCC_OUTPUT", &cmp_options::edif_vcc_output);
  w.project_and_ini_text("EDIF_GND_OUTPUT", &cmp_options::edif_gnd_output);
  w.project_and_ini_bool("EDIF_USE_LMF1", &cmp_options::edif_use_lmf1);
  w.project_and_ini_bool("EDIF_USE_LMF2", &cmp_options::edif_use_lmf2);
  w.project_and_ini_bool("EDIF_USE_EDC", &cmp_options::edif_use_edc);
  w.project_and_ini_text("EDIF_DELAY_PROPERTIES", &cmp_options::edif_delay_constructs);
  w.project_and_ini_bool("EDIF_CHAR_MAPPING", &cmp_options::edif_char_mapping);
  w.project_and_ini_bool("EDIF_USE_FILTER", &cmp_options::edif_use_filter);
  w.project_and_ini_bool("FORCE_0NS_DELAYS", &cmp_options::force_0ns_delays);
  w.project_and_ini_bool("EDIF_FLATTEN_BUS", &cmp_options::edif_flatten_bus);
  w.project_and_ini_text("EDIF_BUS_DELIMITERS", &cmp_options::edif_bus_delimiters);
  if (w.changed(&cmp_options::edif_version)) {
    // Normalised as in read_edif_options, so the project and the ini section receive 200 or 300
    // and nothing else.
    const int version = cmp_opt.edif_version == 300 ? 300 : 200;
    ge_put_prj_int_val("EDIF_VERSION", version);
    cmp_put_int_val("EDIF_VERSION", version);
  }
  w.project_and_ini_bool("EDIF_SHOW_LMF_MAPPING_MESSAGES", &cmp_options::edif_show_lmf_mapping);
}

void write_xnf_options(writer& w) {
  w.project_bool("XNF_TRANSLATE_INTERNAL_NODES", &cmp_options::xnf_translate_internal_nodes);
  w.project_bool("XNF_WRITE_OHDL_TDX", &cmp_options::xnf_write_tdx);
  if (!w.changed(&cmp_options::xnf_tri_state_option)) return;
  switch (cmp_opt.xnf_tri_state_option) {
    case 0: ge_put_prj_cfg("XNF_TRI_STATE_OPTION", "INTERNAL_LOGIC"); break;
    case 1: ge_put_prj_cfg("XNF_TRI_STATE_OPTION", "DEVICE_PINS"); break;
    // A value other than 0 or 1 is reported, and the stored key is not written.
    default: eh_msg(kCmpUnexpectedText, "XNF tri option"); break;
  }
}

// Step 11: the one SDF version of every active writer.
void synchronise_sdf() {
  // Cleared first, because the loop uses it as its stop mark: once an active writer with an SDF
  // text is found, the later ones are not looked at.
  cmp_opt.sdf_output = 0;
  const struct {
    const char* key;
    int writer_on;
  } writers[3] = {{"EDIF_DELAY_PROPERTIES", cmp_opt.do_snf2edf},
                  {"VERILOG_DELAY_PROPERTIES", cmp_opt.do_verilog_output},
                  {"VHDL_DELAY_PROPERTIES", cmp_opt.do_vhdl_output}};
  for (const auto& w : writers) {
    if (cmp_opt.sdf_output) break;
    // The texts come from the project, not from cmp_opt, so the delay properties must have been
    // written before this runs.
    const char* text = ge_get_prj_cfg(w.key);
    if (text == nullptr || !is_sdf_text(text)) continue;
    // The version is set even for a writer that is off, and a later writer may replace it. With
    // EDIF off at "SDF_1.0" and Verilog on at "SDF_2.1", the version goes from "1.0" to "2.1",
    // output is set to 1 and VHDL is skipped.
    set_text(cmp_opt.sdf_version, strcasecmp(text, "SDF_2.1") == 0 ? "2.1" : "1.0");
    cmp_opt.sdf_output = w.writer_on ? 1 : 0;
  }
}

}  // namespace

// --- Project variables ----------------------------------------------------------------------------

void cmp_project_variable_text(int variable, char* out, int size) {
  int source = 0;
  out[0] = '\0';
  hrw_acf_get_variable(hrw_get_project_hnode_id(), 1, 0, variable, &source, out, size);
}

bool cmp_is_on_value(const char* text) {
  return hrw_is_equivalent_value_type(hrw_string_to_value_type(text), kValueOn) != 0;
}

// --- The record ----------------------------------------------------------------------------------

cmp_options* cmp_get_options() { return &cmp_opt; }

// Makes the current options the saved state, after which nothing counts as changed. The three
// values copied to the defaults are not read from the project, so without this the next reading,
// which starts from cmp_default_opt, would lose them.
void cmp_save_opt_values() {
  cmp_disk_opt = cmp_opt;
  cmp_default_opt.total_recompile = cmp_opt.total_recompile;
  cmp_default_opt.logsyn_debug = cmp_opt.logsyn_debug;
  cmp_default_opt.debug_mode = cmp_opt.debug_mode;
}

// Rebuilds cmp_opt from the defaults and then overlays the project. The compile options come
// first, because the later readers look at the writer switches. If a reader met a missing or
// old-style value, the record is written back once at the end.
void cmp_read_option_file() {
  ge_set_hourglass();
  cmp_opt = cmp_default_opt;
  bool write_back = false;
  cmp_options& o = cmp_opt;
  read_compile_options(o, write_back);
  read_edif_options(o, write_back);
  read_xnf_options(o, write_back);
  read_writer_options(o, write_back);
  o.family = compiler_family();
  cmp_save_opt_values();
  // The write must be forced: the save just above made both records equal, so a plain write would
  // find no change and store nothing.
  if (write_back) cmp_write_option_file(1, 1);
  ge_unset_hourglass();
  cmp_setup_boxes();
}

// Writes the options that differ from cmp_disk_opt, or all those handled here when force is
// nonzero. Some options that are read, such as the speed setting, the time requirements and the
// reserved percentages, are not written here.
void cmp_write_option_file(int, int force) {
  ge_set_hourglass();
  writer w{force != 0};
  for (const variable_field& r : kReportSwitches) w.variable_switch(r.variable, r.field);
  w.project_bool("OPTIMIZE_SNF", &cmp_options::optimize_timing_snf);
  w.project_bool("DO_DRC", &cmp_options::do_drc, true);
  for (const key_field& r : kDrcRules) w.project_bool(r.key, r.field);
  write_rule_set(w);
  // Done before the two writes below, so that COMPILER_DATA and COMPILER_SNF both carry the
  // corrected switch.
  if (!cmp_debug_flag && any_writer(cmp_opt)) cmp_opt.do_timing_snf = 1;
  write_compiler_data(w);
  write_stage_switches(w);
  w.project_bool("GENERATE_TDO", &cmp_options::generate_tdo);
  w.variable_switch(317, &cmp_options::preserve_node_name_synonyms);
  w.project_bool("SMART_RECOMPILE", &cmp_options::smart_recompile);
  write_edif_options(w);
  write_xnf_options(w);
  // Must follow the stage switches and the EDIF options, which store the delay properties it reads
  // back.
  synchronise_sdf();
  if (w.changed(&cmp_options::netlist_time_scale)) ge_put_prj_cfg("NETLIST_OUTPUT_TIME_SCALE", cmp_opt.netlist_time_scale);
  // Must come after the last comparison with cmp_disk_opt, since it makes the two records equal.
  cmp_save_opt_values();
  // A changed stage switch calls for setting the boxes up anew; otherwise they are just reset, and
  // even that is left out while cmp_compile_state is 1.
  if (w.stages_changed) {
    cmp_setup_boxes();
  } else if (cmp_compile_state != 1) {
    cmp_reset_boxes(1);
  }
  ge_unset_hourglass();
}

// Called once the new value is in cmp_opt. The write is not forced, so only options that differ
// from the saved record are stored. The menu is refreshed only if there is a window.
void cmp_an_option_was_changed() {
  if (cmp_window_handle != nullptr) cmp_set_menu(cmp_window_handle);
  cmp_write_option_file(0, 0);
}

// --- The ini section [COMPILER] --------------------------------------------------------------------

int cmp_get_int_val(const char* key, int* out) {
  const char* text = ge_get_app_cfg(kSection, key);
  if (text == nullptr || *text == '\0') return 1;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0') return 1;
  *out = static_cast<int>(value);
  return 0;
}

// Knows "on" and "off" in any case, and "1" and "0". Any other text, such as "yes", returns 1 and
// leaves the output as it was.
int cmp_get_bool_val(const char* key, int* out) {
  const char* text = ge_get_app_cfg(kSection, key);
  if (text == nullptr) return 1;
  if (strcasecmp(text, "on") == 0 || std::strcmp(text, "1") == 0) {
    *out = 1;
  } else if (strcasecmp(text, "off") == 0 || std::strcmp(text, "0") == 0) {
    *out = 0;
  } else {
    return 1;
  }
  return 0;
}

void cmp_put_int_val(const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  ge_put_app_cfg(kSection, key, text);
}

void cmp_put_bool_val(const char* key, int value) { ge_put_app_cfg(kSection, key, value != 0 ? "ON" : "OFF"); }

// Reports an illegal assignment by the variable's name, with the project's assignment file as its
// location. Without a design name, an empty one is used to build the path.
void cmp_locate_error_in_acf(int variable) {
  char name[64] = "";
  hrw_acf_get_variable_name(variable, name, sizeof name);
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(GE_FT_ACF));
  eh_write_error_locations(MSG_SRC_ACF, nullptr, 0, 0, path);
  eh_msg(kCmpIllegalVariable, name);
}

// --- Mapping and command file paths ------------------------------------------------------------

void cmp_full_path_to_ini_path(const char* full, char* out) {
  char base[GE_BASE_SIZE];
  char ext[GE_EXT_SIZE];
  ge_splitpath(full, nullptr, nullptr, base, ext);
  char name[GE_PATH_SIZE];
  std::snprintf(name, sizeof name, "%s%s", base, ext);
  char found[GE_PATH_SIZE] = "";
  const bool in_search = ge_search_config_lmf_edc_paths(name, found) == 0 && ge_strcmp_paths(found, full) == 0;
  set_text(out, in_search ? name : full);
}

// The reverse of cmp_full_path_to_ini_path: a bare name is looked up in the search paths, and a
// text with a drive or directory is taken as it stands. A name that is not found also stays as it
// is.
void cmp_ini_path_to_full_path(const char* stored, char* out) {
  char drive[GE_DRIVE_SIZE];
  char dir[GE_DIR_SIZE];
  ge_splitpath(stored, drive, dir, nullptr, nullptr);
  char found[GE_PATH_SIZE] = "";
  if (drive[0] == '\0' && dir[0] == '\0' && ge_search_config_lmf_edc_paths(stored, found) == 0) {
    set_text(out, found);
  } else if (out != stored) {
    set_text(out, stored);
  }
}

// Builds the path the same file name would have in the project's source directory and compares: 1
// means the file lies elsewhere.
int cmp_path_is_not_in_cur_dir(const char* path) {
  char base[GE_BASE_SIZE];
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, base, ext);
  char local[GE_PATH_SIZE];
  ge_get_src_path(local, base, ext);
  return ge_strcmp_paths(local, path) != 0 ? 1 : 0;
}

// Compares the file name alone, so the directory does not matter, but the case of the letters
// does.
int cmp_is_default_edc_file(const char* path) {
  char base[GE_BASE_SIZE];
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, base, ext);
  char name[GE_PATH_SIZE];
  std::snprintf(name, sizeof name, "%s%s", base, ext);
  return std::strcmp(name, "valid.edc") == 0 || std::strcmp(name, "vwl.edc") == 0 ? 1 : 0;
}

// Family 16 gives 0 even when cmp_use_old_mux is set. The family is the one found at the last
// reading of the options.
int cmp_get_use_old_mux() { return cmp_use_old_mux && cmp_opt.family != 16 ? 1 : 0; }
