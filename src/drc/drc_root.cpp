// The checker's driver: the module entry points, the choice of the rule set,
// the order in which the checks of each stage run, the summary and status
// messages, and the clean-up of a run.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "drc/drc_internal.h"
#include "genlib/ge_cfg.h"

// A run spans several calls of drc_entry: stage 1 resets the state, loads the rules and runs the
// netlist checks, and stage 2 uses those same rules for the remaining hazards and prints the
// summary. The warning count and the selected rule set survive the clean-up at the end of stage 2,
// so the status can still be shown later. Check results use 1 for completed and 0 for failed, and
// a failure skips the checks after it in stage 1. drc_cleanup is the heavier path, which also
// discards the memory pool of an interrupted run.
int drc_warning_count = 0;
int drc_ran_on_project = 0;
int drc_initialized = 0;
int drc_selected_rule = 0;
int drc_rules[DRC_RULE_COUNT] = {};
int drc_ignore_uif = 0;
int drc_debug_messages = 0;
int drc_internal_to_debug = 0;
std::int32_t drc_master_reset_pin = 0;
char drc_name_buffer[DRC_NAME_SIZE] = "";
char drc_name_buffer2[DRC_NAME_SIZE] = "";

namespace {

db_record** drc_db_record_ptr = nullptr;
const db_record_info_t* drc_db_record_info = nullptr;

constexpr const char* kShortVersion = "Version 1.0";
constexpr const char* kLongVersion = "Version 1.0 Build 1";

bool setting_is(const char* value, const char* word) { return value != nullptr && strcasecmp(value, word) == 0; }
// An absent or empty setting counts as not given, so the caller keeps the value it already has.
bool present(const char* value) { return value != nullptr && value[0] != '\0'; }

// Stage 1: the checks before synthesis, each only while the previous ones completed.
int run_stage_before_synthesis() {
  drc_init();
  drc_debug(DRC_D_STAGE, "DRCC_BEFORE_LOGSYN");
  int result = drc_check_clocks();
  if (result != 0) result = drc_check_asynch_signals();
  // Runs even when a check above failed, because drc_true_cleanup expects the group lists to be
  // gone.
  drc_cleanup_clock_groups();
  if (result != 0 && (drc_rules[DRC_PRESET_AND_CLEAR] || drc_rules[DRC_MASTER_RESET])) {
    // drc_check_preset_clear runs the master reset check itself, so only one of the two is called.
    result = drc_rules[DRC_PRESET_AND_CLEAR] ? drc_check_preset_clear() : drc_check_master_reset();
    drc_cleanup_reset_groups();
  }
  if (result != 0 && drc_rules[DRC_EXPANDERS]) result = drc_check_expanders();
  if (result != 0 && drc_rules[DRC_RACE]) result = drc_check_race();
  if (result != 0 && drc_rules[DRC_DELAY_CHAINS]) result = drc_check_delay_chains();
  // With both hazard rules on, the user hazards wait for stage 2, which then handles the two kinds
  // in one call.
  if (result != 0 && drc_rules[DRC_USER_HAZARDS] && !drc_rules[DRC_LOGSYN_HAZARDS])
    result = drc_check_hazards(1, 0);
  return result;
}

// Stage 2: the hazards after synthesis and the summary of the run.
int run_stage_after_synthesis() {
  drc_debug(DRC_D_STAGE, "DRCC_AFTER_LOGSYN");
  int result = 1;
  if (drc_rules[DRC_LOGSYN_HAZARDS]) result = drc_check_hazards(drc_rules[DRC_USER_HAZARDS] ? 1 : 0, 1);
  if (drc_warning_count != 0) {
    drc_info(1, DRC_M_WARNINGS, drc_warning_count, drc_rule_set_name());
  } else {
    cmp_display_special_icon(4);
    drc_info(1, DRC_M_CLEAN, drc_rule_set_name());
  }
  // This clears drc_rules and drc_initialized, so it must follow the hazard check;
  // drc_ran_on_project then tells drc_display_status that a result exists.
  drc_true_cleanup();
  drc_ran_on_project = 1;
  return result;
}

}  // namespace

// --- Module entry ----------------------------------------------------------------------------

int drc_DllEntry() { return 1; }

int drc_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 73, 0x8000, 0x8000, "drc");
  return 1;
}

int drc_qls_init(HWND, HWND, HINSTANCE) {
  drc_register_string_table();
  db_register_ptr_db_record_ptr(&drc_db_record_ptr);
  db_register_ptr_db_record_info(&drc_db_record_info);
  return 1;
}

// --- Rule set --------------------------------------------------------------------------------

void drc_read_cfg() {
  if (const char* v = ge_get_cfg("drc_ignore_uif"); present(v)) drc_ignore_uif = setting_is(v, "ON") ? 1 : 0;
  if (drc_ignore_uif) {
    // Without a rule set of its own the run names its rules "Custom Rules"
    // rather than the last run's set.
    const char* v = ge_get_prj_cfg("drc_current_rule");
    drc_selected_rule = present(v) ? static_cast<int>(std::strtol(v, nullptr, 10)) : 0;
    if (const char* v = ge_get_prj_cfg("drc_enabled_rules"); present(v)) {
      // The numbers go into a scratch array first, so a list with fewer than the full count leaves
      // drc_rules untouched instead of half overwritten.
      int r[DRC_RULE_COUNT] = {};
      const int read = std::sscanf(v, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3], &r[4],
                                   &r[5], &r[6], &r[7], &r[8], &r[9], &r[10], &r[11]);
      if (read == DRC_RULE_COUNT) std::memcpy(drc_rules, r, sizeof r);
    }
  }
  // The sense is inverted: OFF for suppression turns the debug messages on, and any other
  // non-empty value turns them off.
  if (const char* v = ge_get_cfg("SUPPRESS_DEBUG_MESSAGES"); present(v))
    drc_debug_messages = setting_is(v, "OFF") ? 1 : 0;
  if (const char* v = ge_get_cfg("drc_internal_to_debug"); present(v))
    drc_internal_to_debug = setting_is(v, "ON") ? 1 : 0;
}

void drc_read_cmp_options() {
  const cmp_options* o = cmp_get_options();
  if (o == nullptr) return;
  const int code = o->drc_rule_set;
  // An out-of-range code loads no rules but is still stored below; drc_rule_set_name then falls
  // back to the custom name.
  if (code < DRC_RULES_EPLD || code > DRC_RULES_LATTIX) {
    drc_internal_error(DRC_I_UNEXPECTED, code, "drc_read_cmp_options");
  } else if (code == DRC_RULES_CUSTOM) {
    // The values are copied by position, so their order must match the indices used with
    // drc_rules.
    const int custom[DRC_RULE_COUNT] = {o->drc_ripple_clocks,    o->drc_gated_clocks, o->drc_multi_level_clocks,
                                        o->drc_multi_clock_nets, o->drc_preset_and_clear,
                                        o->drc_user_hazards,     o->drc_logsyn_hazards, o->drc_asynch_inputs,
                                        o->drc_race,             o->drc_delay_chains, o->drc_expanders,
                                        o->drc_master_reset};
    std::memcpy(drc_rules, custom, sizeof custom);
  } else {
    std::memcpy(drc_rules, drc_get_rule_pattern(code), sizeof drc_rules);
  }
  drc_selected_rule = code;
}

const char* drc_rule_set_name() {
  if (drc_selected_rule >= DRC_RULES_EPLD && drc_selected_rule <= DRC_RULES_LATTIX)
    return drc_get_rule_string(drc_selected_rule);
  return drc_get_rule_string(DRC_RULES_CUSTOM);
}

void drc_init() {
  // Must come first, since it zeroes the rules and switches that the following calls fill in. It
  // leaves drc_warning_count alone, which is why that is reset separately below.
  drc_true_cleanup();
  drc_read_cfg();
  const bool full = setting_is(ge_get_cfg("FULL_VERSION"), "on");
  drc_debug(DRC_D_VERSION, full ? kLongVersion : kShortVersion);
  drc_debug(DRC_D_STEP, "drc_init()");
  if (!drc_ignore_uif) drc_read_cmp_options();
  drc_warning_count = 0;
  drc_initialized = 1;
}

// --- Stages ----------------------------------------------------------------------------------------

int drc_entry(int stage) {
  int result = 1;
  // The type index is built anew for each stage and dropped again before returning.
  drc_index_types();
  switch (stage) {
    case 1: result = run_stage_before_synthesis(); break;
    case 2: result = run_stage_after_synthesis(); break;
    case 3: drc_debug(DRC_D_STAGE, "DRCC_AFTER_SIMNET"); break;
    // An unknown stage is reported as an internal error, yet the result stays 1.
    default: drc_internal_error(DRC_I_UNEXPECTED, stage, "drc_entry"); break;
  }
  drc_forget_types();
  drc_flush_marks();
  drc_release_block_cache();
  // Checked only after the marks and the block cache have been let go, so that whatever is still
  // counted was left behind by the stage.
  if (drc_total_mem != 0 || drc_num_allocs != 0)
    drc_internal_error(DRC_I_MEMORY_LEFT, static_cast<int>(drc_total_mem), static_cast<int>(drc_num_allocs));
  return result;
}

void drc_display_status() {
  // Tested before drc_initialized, because the end of stage 2 clears that flag. Between stages 1
  // and 2 of a first run the status is therefore "running".
  if (drc_ran_on_project) {
    if (drc_warning_count > 0)
      drc_info(0, DRC_S_WARNINGS, drc_warning_count, drc_rule_set_name());
    else
      drc_info(0, DRC_S_CLEAN, drc_rule_set_name());
  } else if (drc_initialized) {
    drc_info(0, DRC_S_RUNNING);
  } else {
    drc_info(0, DRC_S_NOT_RUN);
  }
}

void drc_reset() {
  drc_warning_count = 0;
  drc_ran_on_project = 0;
}

void drc_true_cleanup() {
  drc_debug(DRC_D_STEP, "drc_true_cleanup()");
  drc_debug_messages = 0;
  drc_internal_to_debug = 0;
  drc_ignore_uif = 0;
  drc_master_reset_pin = 0;
  drc_graph_block_count = 0;
  std::memset(drc_rules, 0, sizeof drc_rules);
  std::memset(drc_name_buffer, 0, sizeof drc_name_buffer);
  std::memset(drc_name_buffer2, 0, sizeof drc_name_buffer2);
  // Nothing is freed here: the groups and graph blocks must already have been released by their
  // own clean-up functions.
  if (drc_clock_groups != nullptr || drc_reset_groups != nullptr || drc_preset_groups != nullptr ||
      drc_graph_blocks != nullptr)
    DRC_CHECK_FAILED("drcroot");
  drc_initialized = 0;
}

void drc_cleanup() {
  drc_debug(DRC_D_STEP, "drc_cleanup()");
  // The lists are released before drc_true_cleanup, which checks that they are null, and before
  // the pool that is freed further down.
  if (drc_clock_groups != nullptr) drc_cleanup_clock_groups();
  if (drc_reset_groups != nullptr || drc_preset_groups != nullptr) drc_cleanup_reset_groups();
  if (drc_graph_blocks != nullptr) {
    // The count may have been cleared by the interrupted run; the blocks
    // themselves go with the pool below.
    if (drc_graph_block_count > 0) drc_cleanup_graph();
    drc_graph_blocks = nullptr;
    drc_graph_block_count = 0;
    drc_graph_input_block = drc_graph_output_block = nullptr;
  }
  drc_true_cleanup();
  ge_module_free_all_memory(&drc_memory_ptr);
  drc_memory_ptr = nullptr;
  // The pool is gone at this point, so the cache is forgotten and the counters are set to zero
  // directly; otherwise the next drc_entry would report memory left over.
  drc_forget_block_cache();
  drc_total_mem = 0;
  drc_num_allocs = 0;
  // What an interrupted run may have left besides its pool: the trees'
  // state, the hazard scratch, the pins' dependant lists, the marks and the
  // per-record words.
  drc_nodes_in_tree = 0;
  drc_logic_too_complex = 0;
  drc_running_out_of_memory = 0;
  drc_forget_hazard_scratch();
  drc_forget_inputs();
  drc_forget_types();
  drc_release_marks();
  // The per-record words are cleared only when there is a record table to go through.
  if (db_record_ptr != nullptr) drc_clear_all_temp_ptrs();
}
