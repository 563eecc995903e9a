// The builder's entry: dbb_entry runs one of its seven actions between the
// set-up and the clean-up of the pass it needs.  The extraction pass
// (initialise 1 ... clean-up 1) builds the database from the hierarchy; the
// checking and assignment pass (initialise 2 ... clean-up 2) completes it.

#include <cstring>
#include <strings.h>

#include "dbb/dbb_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_cmptree.h"

// Takes a request through configuration, dispatch and result, with the globals below as the state
// shared with the rest of the builder. dbb_entry reads the ini settings and compiler options
// before it dispatches, because the extraction runner takes a setting from those options. Each
// runner then pairs its own initialisation with its clean-up on a normal return. A dbb_abandoned
// exception skips that clean-up, so dbb_entry catches it and runs both clean-ups through dbb_end.
// A result of 0 means failure.
int dbb_action = 0;
int dbb_total_compile = 0;
int dbb_allow_port_and_pin_shorting = 0;
int dbb_names_db_id = -1;
int dbb_names_db_need_to_be_merged = 0;
int dbb_non_fatal_errors_detected = 0;
int dbb_percent_done = 0, dbb_instances_per_step = 1, dbb_instances_in_step = 0;
int dbb_ignore_implement_in_eab = 0;
int dbb_debug_messages = 0, dbb_debug_names = 0, dbb_debug_parameters = 0;
int dbb_ignore_assignments = 0;
char dbb_forced_part[DBB_NAME_SIZE] = "";
char dbb_forced_family[DBB_NAME_SIZE] = "";
cmp_options* dbb_compiler_options = nullptr;

namespace {

constexpr const char* kRelease = "1.0";
constexpr const char* kReleaseCandidate = "rc1";
constexpr const char* kReleaseDate = "2027-01-15";

// Case is ignored, but no other spelling counts: "ON" is true, while "1", "true" and a missing key
// are false.
bool is_on(const char* value) { return value != nullptr && strcasecmp(value, "on") == 0; }

// An ini override of a part or family name ("" when the key is absent or empty).
void read_forced_name(const char* key, char* out) {
  const char* value = ge_get_cfg(key);
  // Cleared before the test, so a name forced in an earlier run does not linger once its key is
  // gone.
  out[0] = '\0';
  if (value == nullptr || value[0] == '\0') return;
  dbb_message(kDbbIniOverride, key, value);
  std::snprintf(out, DBB_NAME_SIZE, "%s", value);
}

// A debug switch: changed only when the key is present and not empty.
void read_switch(const char* key, int* flag, const char* on_text, const char* off_text) {
  const char* value = ge_get_cfg(key);
  if (value == nullptr || value[0] == '\0') return;
  *flag = is_on(value) ? 1 : 0;
  // A null off_text makes switching off silent; switching on is traced in either case.
  if (*flag || off_text != nullptr) dbb_trace(*flag ? on_text : off_text);
}

// The pass-independent start of both initialisations.
void initialize_common(int shorting, int total_compile) {
  dbb_debug(kDbbVersion, dbb_version_text().c_str());
  dbb_names_db_id = -1;
  dbb_allow_port_and_pin_shorting = shorting;
  dbb_total_compile = total_compile;
  dbb_non_fatal_errors_detected = 0;
  dbb_percent_done = 0;
}

int run_extraction(int shorting, int total_compile) {
  dbb_initialize1(shorting, total_compile);
  // Save and check sets this to 0 instead, so the option counts only for a plain extraction.
  dbb_ignore_implement_in_eab = dbb_compiler_options != nullptr ? dbb_compiler_options->do_func_snf : 0;
  const int result = dbb_build_database();
  dbb_trace(result ? "Database was successfully built" : "Database was NOT successfully built");
  dbb_clean_up1(DBB_BUILD_FLAGS);
  return result;
}

// Runs both passes in one request, always as a total compile. The first pass is cleaned up before
// its result is tested, so the compiler hierarchy is already closed when the second starts. After
// a failed build the second pass is never initialised, yet its clean-up still runs.
int run_save_and_check(int shorting) {
  dbb_initialize1(shorting, 1);
  dbb_ignore_implement_in_eab = 0;
  int result = dbb_build_database();
  dbb_clean_up1(DBB_BUILD_FLAGS);
  if (result) {
    dbb_initialize2(shorting, 1);
    result = dbb_check_netlist_and_add_names(DBBE_SAVE_AND_CHECK);
    if (!result) dbb_trace_error("Errors while adding names");
  } else {
    dbb_trace_error("Errors found in DBB1");
  }
  dbb_clean_up2();
  return result;
}

int run_one_design(hrw_hnode_id hid, int action, int shorting, int total_compile) {
  dbb_initialize1(shorting, total_compile);
  const int result = dbb_extract_one_design(hid, action);
  dbb_clean_up1();
  return result;
}

int run_add_assignments(int shorting, int total_compile) {
  dbb_initialize2(shorting, total_compile);
  const int result = dbb_check_netlist_and_add_names(DBBE_ADD_ASSIGNMENTS);
  // Shorting decides which of the two additions is made; neither changes the result, which comes
  // from the check alone.
  if (result && shorting) dbb_add_assignments_to_database();
  if (result && !shorting) dbb_add_connected_pins_to_database();
  dbb_clean_up2();
  return result;
}

int run_action(hrw_hnode_id hid, int action, int total_compile, int shorting) {
  switch (action) {
    case DBBE_NETLIST_EXTRACTION: return run_extraction(shorting, total_compile);
    case DBBE_SAVE_AND_CHECK: return run_save_and_check(shorting);
    case DBBE_AUTO_SYMBOL:
    case DBBE_INCLUDE_FILE: return run_one_design(hid, action, shorting, total_compile);
    case DBBE_SMART_ASSIGNMENTS:
      dbb_initialize2(shorting, total_compile);
      dbb_update_assignments();
      dbb_clean_up2();
      // dbb_update_assignments reports nothing back here, so this action fails only by an
      // exception.
      return 1;
    case DBBE_ADD_ASSIGNMENTS: return run_add_assignments(shorting, total_compile);
    case DBBE_SMART_RAM_CONTENT: {
      dbb_initialize2(shorting, total_compile);
      const int result = dbb_smart_read_ram_content();
      dbb_clean_up2();
      return result;
    }
    default: DBB_INTERNAL();
  }
}

}  // namespace

// Gives "Version 1.0" and the release date, with "rc1" between them when FULL_VERSION is on.
std::string dbb_version_text() {
  std::string text = std::string("Version ") + kRelease;
  if (is_on(ge_get_cfg("FULL_VERSION"))) text += std::string(" ") + kReleaseCandidate;
  return text + " " + kReleaseDate;
}

int dbb_advance_meter(int percent, int, int, int) { return percent; }

int dbb_end() {
  dbb_trace("dbb_end()");
  dbb_clean_up1();
  dbb_clean_up2();
  return 1;
}

int dbb_entry(hrw_hnode_id hid, int action, int total_compile, int allow_port_and_pin_shorting) {
  dbb_register_string_table();
  int result = 0;
  try {
    dbb_trace("dbb_entry()");
    dbb_read_cfg();
    mdp_AdvanceMeter(0);
    dbb_action = action;
    result = run_action(hid, action, total_compile, allow_port_and_pin_shorting);
    // Does not depend on result, so names are merged after a failed action too. Only
    // dbb_initialize1 clears the flag here, so a request raised during extraction outlives the
    // second pass of a save and check.
    if (!ge_in_command_line_mode() && dbb_names_db_need_to_be_merged) dbb_merge_names_db(action);
    mdp_AdvanceMeter(100);
    dbb_trace_number("DBB Result", result);
  } catch (const dbb_abandoned&) {
    // A fatal or internal error outside a compile's catch point: release
    // what the action held and fail it.
    dbb_end();
    // The exception may come from a call after run_action, when result already holds a success.
    result = 0;
  }
  return result;
}

void dbb_read_cfg() {
  read_forced_name("NI_FORCE_PART", dbb_forced_part);
  read_forced_name("NI_FORCE_FAMILY", dbb_forced_family);
  const char* ignore = ge_get_cfg("NI_IGNORE_ASSIGNMENTS");
  // Unlike the debug switches, a missing key turns this off rather than keeping the last value.
  dbb_ignore_assignments = is_on(ignore) ? 1 : 0;
  if (dbb_ignore_assignments) dbb_message(kDbbIniOverride, "NI_IGNORE_ASSIGNMENTS", ignore);
  read_switch("DBB_SHOW_DEBUG_MESSAGES", &dbb_debug_messages, "dbb_debug_messages = ON", nullptr);
  read_switch("DBB_DEBUG_NAMES_DB", &dbb_debug_names, "dbb_debug_names = ON", "dbb_debug_names = OFF");
  read_switch("DBB_DEBUG_PARAMETERS", &dbb_debug_parameters, "dbb_debug_parameters = ON",
              "dbb_debug_parameters = OFF");
  dbb_compiler_options = cmp_get_options();
  if (dbb_compiler_options == nullptr) dbb_fatal(kDbbNoOptions);
}

void dbb_initialize1(int shorting, int total_compile) {
  initialize_common(shorting, total_compile);
  dbb_instances_per_step = 1;
  dbb_instances_in_step = 0;
  dbb_names_db_need_to_be_merged = 0;
  dbb_net_desc_instance_number = 0;
  dbb_last_net_desc_id = 0;
  dbb_forget_net_desc_index();
  dbb_parent_subnet_id = 0;
  dbb_auto_eab = dbb_number_of_auto_eab = dbb_auto_eab_warning_displayed = 0;
  dbb_design_path.clear();
  dbb_hierarchy_built = 0;
  dbb_top_level_net_desc = DB_FIRST_ID;
  // One below the first id, so that no record counts as written yet.
  dbb_last_record = DB_FIRST_ID - 1;
  dbb_parameter_list.clear();
  dbb_first_param_id = 0;
  dbb_number_of_parameter_groups = 0;
  dbb_global_paramaters_count = 0;
  dbb_eab_net_id = dbb_eab_mif_index = 1;
  dbb_initialize_ignore_variables();
  mdp_AdvanceMeter(dbb_percent_done);
}

// Leaves the extraction counters and the merge flag as the first pass set them.
void dbb_initialize2(int shorting, int total_compile) {
  initialize_common(shorting, total_compile);
  dbb_vcc_gnd_list.clear();
  dbb_initialize_ignore_variables();
  mdp_AdvanceMeter(0);
}

void dbb_clean_up1(std::uint32_t build_flags) {
  dbb_trace("dbb_clean_up1()");
  dbb_clean_up_parameter_list();
  dbb_close_cnf();
  dbb_design_path.clear();
  ge_close_ddf(&dbb_ddf);
  dbb_trace("Closing DDF");
  dbb_netext_cleanup();
  dbb_eab_cleanup(build_flags);
  // The compiler hierarchy replaces the project's only after a build that
  // succeeded: a failed build leaves the stored hierarchy as it was.
  if (dbb_need_hrw_end_compile) {
    // Cleared before the call, so a second clean-up, such as the one from dbb_end, does not end
    // the same compile twice.
    dbb_need_hrw_end_compile = 0;
    hrw_end_compile(dbb_hierarchy_built);
  }
}

void dbb_clean_up2() {
  dbb_trace("dbb_clean_up2()");
  dbb_clean_up_vcc_gnd_list();
  dbb_names_db_id = -1;
  dbb_free_assignment_memory();
}

// Called per instance to advance the percentage by steps, without drawing the meter itself. Past
// 100 it starts again at 0, as the number of instances is not used to scale it.
void dbb_calculate_percent_done() {
  if (dbb_percent_done > 100) {
    dbb_percent_done = 0;
    dbb_trace_number("Number of extracted instances", dbb_net_desc_instance_number);
  }
  if (dbb_instances_in_step > dbb_instances_per_step) {
    // Beyond 20 instances each completed step makes the next one longer: 1, 4, 7 and so on up to
    // 100, where growth stops. Large designs thus move the percentage ever more slowly.
    if (dbb_net_desc_instance_number > 20 && dbb_instances_per_step < 100) dbb_instances_per_step += 3;
    // Restarts at 1, and the increment below makes it 2. With a step of 4 the next calls leave 3,
    // 4 and 5, and the fourth finds 5 > 4 and completes the step.
    dbb_instances_in_step = 1;
    ++dbb_percent_done;
  }
  ++dbb_instances_in_step;
}
