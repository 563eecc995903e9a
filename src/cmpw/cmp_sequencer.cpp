// The compile sequencer: prepares a request from the ini file, the
// project's assignments and the compiler options, runs the stage loop under
// the catch point, recovers from a jump back to it, releases whatever the
// stages left, reports the outcome and hands control back to the Compiler
// window or the command-line driver.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>
#include <strings.h>

#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_nav.h"
#include "msgw/msg.h"
#include "mw/mw_win.h"
#include "mw/mw_winconst.h"

int cmp_box_active = 0;
int cmp_debug_flag = 0;
int cmp_skip_most_yields = 0;
int need_database = 0;
int first_mpp_call = 1;
int cmp_compile_again_flattened = 0;
int cmp_later_run = 0;
int cmp_chain_attempt = CMP_CHAINS_AS_BUILT;
int cmp_cancel_attempt = CMP_CANCEL_OFF;
int cmp_settled_run_again = CMP_SETTLED_RUN_NONE;
int cmp_softs_pass = CMP_SOFTS_PASS_FIRST;
int cmp_netlist_holds_chains = 0;
int cmp_operators_attempt = CMP_OPERATORS_BUFFERED;
int cmp_netlist_holds_operators = 0;
int cmp_timing_attempt = CMP_TIMING_IN_SYNTHESIS;
int cmp_held_off_level = 1;
int cmp_held_off_back = 0;
int stop_after_simnet = 0;
int cmp_write_old_db_at_end = 1;

int cmp_call_netext_end = 0, cmp_call_netin_end = 0, cmp_call_drc_end = 0, cmp_call_func_sn_end = 0,
    cmp_call_snf_linker_end = 0, cmp_call_logsyn_end = 0, cmp_call_smp_end = 0, cmp_call_balancer_end = 0,
    cmp_call_pta_end = 0, cmp_call_mpp_end = 0, cmp_call_fit_end = 0, cmp_call_sn_end = 0, cmp_call_tpd_end = 0,
    cmp_call_ddm_end = 0, cmp_call_mls_end = 0, cmp_call_s2e_end = 0, cmp_call_asm_end = 0, cmp_call_db_end = 0;

namespace {

// A request refused before it started (assignments edited or damaged).
bool request_refused = false;

// Stage visits that ran an earlier stage again; more means a loop.
constexpr int kMostBackSteps = 64;
// Passes of the recovery after jumps back to the catch point.
constexpr int kMostRecoveryPasses = 4;

bool ini_on(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, "on") == 0;
}

bool project_on(const char* key) {
  const char* value = ge_get_prj_cfg(key);
  return value != nullptr && strcasecmp(value, "on") == 0;
}

// A clean-up flag, the service that releases its owner, in release order.
struct cleanup_entry {
  int* flag;
  void (*release)();
};

const cleanup_entry kCleanups[] = {
    {&cmp_call_netext_end, [] { cmp_services().dbb_end(); }},
    {&cmp_call_netin_end, [] { cmp_services().dbb_end(); }},
    {&cmp_call_drc_end, [] { cmp_services().drc_cleanup(); }},
    {&cmp_call_func_sn_end, [] { cmp_services().fsn_cleanup(); }},
    {&cmp_call_snf_linker_end, [] { cmp_services().lnk_cleanup(0); }},
    {&cmp_call_logsyn_end, [] { cmp_services().ls_end(0); }},
    {&cmp_call_smp_end, [] { cmp_services().smp_clean_up(); }},
    {&cmp_call_balancer_end, [] { cmp_services().ba_clean_up(0); }},
    {&cmp_call_pta_end, [] { cmp_services().pta_end(); }},
    {&cmp_call_mpp_end, [] { cmp_services().mpp_cleanup(); }},
    {&cmp_call_fit_end, [] { cmp_services().Fit_Clean_Up(); }},
    {&cmp_call_sn_end, [] { cmp_services().sn_end(); }},
    {&cmp_call_tpd_end, [] { cmp_services().tpd_cleanup(); }},
    {&cmp_call_ddm_end, [] { cmp_services().ddm_cleanup(); }},
    {&cmp_call_mls_end, [] { cmp_services().mls_clean_up(); }},
    {&cmp_call_s2e_end, [] { cmp_services().s2e_end(0); }},
    {&cmp_call_asm_end, [] { cmp_services().as_end(0); }},
    {&cmp_call_db_end, [] { cmp_services().db_end(); }},
};

void reset_cleanup_flags() {
  for (const cleanup_entry& c : kCleanups) *c.flag = 0;
}

// Steps 1 to 7: settings that the request takes from the ini file and the project.
void prepare_settings() {
  if (ini_on("THIRD_PARTY_ASSIGNMENTS")) {
    cmp_debug("File quellis.ini: Variable THIRD_PARTY_ASSIGNMENTS is set to ON");
    cmp_convert_third_party_assignments();
  }
  if (ini_on("CMP_FORCE_DEBUG_MODE")) {
    cmp_debug("File quellis.ini: Variable CMP_FORCE_DEBUG_MODE is set to ON");
    cmp_debug_flag = 1;
  }
  cmp_use_old_mux = project_on("CMP_USE_OLD_MUX") ? 1 : 0;
  cmp_maintain_synthesis_device();
  hrw_save_project_assignments(0);
  char family[33] = "";
  hrw_get_device_family(hrw_get_compiler_tree_id(), family, sizeof family);
  cmp_set_current_family(ge_mode_family_of_family_name(GE_FRONT_END_MODE, family), 0);
}

// Steps 8 to 12: messages, options and the run state.
void prepare_run(HWND window) {
  ge_debug_open();
  msg_reset(cmp_msg_handle);
  cmp_set_msg_window(0);
  cmp_num_errors = 0;
  cmp_errors_set_aside = 0;
  cmp_num_warnings = 0;
  cmp_read_option_file();
  cmp_opt.normal_lcell_insert = cmp_is_fitter_setting_variable_on(257, 0);
  cmp_skip_most_yields = ini_on("CMP_SKIP_MOST_YIELDS") ? 1 : 0;
  ge_rt_begin_background(1);
  cmp_stop_compile = 0;
  cmp_aborted_by_user = 0;
  cmp_compile_state = 1;
  cmp_fed_active = 0;
  cmp_old_total_percent_done = -1;
  cmp_disable_buttons = 0;
  ge_reset_cmp_maxmem(0);
  cmp_set_menu(window);
}

// Steps 13 and 14: stage 0 becomes the running box.
void start_first_box(HWND window) {
  if (cmp_boxes_not_clean && window != nullptr) cmp_reset_boxes(1);
  cmp_box_active = 0;
  cmp_box_rec& box = cmp_box[0];
  box.run_status = 1;
  box.last_drawn_percent = -1;
  cmp_boxes_not_clean = 1;
  cmp_module_percent_done = 1;
  cmp_total_percent_done = box.start_percent + 1 * box.span_percent / 100;
  if (cmp_window_minimized()) {
    cmp_update_icon();
  } else {
    cmp_update_meter();
  }
}

void note_old_router() {
  if (!cmp_get_use_old_mux()) return;
  const char* design = ge_get_design_name();
  eh_msg(kCmpSettingNote, "CMP_USE_OLD_MUX", "on", design != nullptr ? design : "", ge_get_file_ext(GE_FT_ACF));
}

// Step 17 under the catch point: the stage loop on the first pass, the
// recovery after a jump on the later ones.  A jump out of the recovery
// itself resumes it after the step that jumped.
void run_under_catch_point(HWND window, int compile_mode, hrw_hnode_id node) {
  bool loop_started = false;
  bool names_db_tried = false;
  bool files_deleted = false;
  for (int pass = 0; pass < kMostRecoveryPasses; ++pass) {
    const bool completed = eh_run_under_catch_point([&] {
      if (!loop_started) {
        loop_started = true;
        cmp_do_compile(window, compile_mode, node);
        return;
      }
      if (!names_db_tried) {
        names_db_tried = true;
        cmp_maybe_write_old_names_db();
      }
      if (!files_deleted) {
        files_deleted = true;
        const bool after_fitting = cmp_box_active >= CMP_BOX_MPP && cmp_box_active <= CMP_BOX_ASM;
        if (cmp_smart_write_db) cmp_delete_db_files(after_fitting ? cmp_db2_file_path : nullptr);
      }
    });
    if (completed) return;
  }
}

void write_report_options() {
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(GE_FT_RPT));
  cmp_rpt_write_comp_opts(path);
}

// Steps 22 to 25: hand the window and the shell back.
void finish_request(HWND window) {
  hrw_update_ancillary_files(hrw_get_compiler_tree_id());
  msg_done(cmp_msg_handle);
  cmp_compile_state = 2;
  cmp_fed_active = 0;
  cmp_old_total_percent_done = -1;
  cmp_disable_buttons = 0;
  cmp_set_menu(window);
  if (cmp_destroy_window && window != nullptr) {
    SendMessage(cmp_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    cmp_destroy_window = 0;
  } else if (cmp_window_minimized()) {
    cmp_update_icon();
  } else if (window != nullptr) {
    cmp_update_clock();
    cmp_update_meter();
  }
  ge_rt_end_background(1);
  ge_debug_close();
}

// Step 3 of the stage loop: whether this compile builds a database at all.
int decide_need_database() {
  if (!cmp_debug_flag) return 1;
  const cmp_options& o = cmp_opt;
  const int switches[] = {o.do_netext, o.do_netin,     o.do_logsyn,    o.do_equations, o.do_smp,   o.do_ls_process,
                          o.do_balancer, o.do_mpp,     o.do_fit,       o.do_timing_snf, o.do_asm,  o.do_func_snf,
                          o.do_snf_linker, o.do_drc,   o.do_db_dump,   o.do_db_write};
  for (int on : switches)
    if (on) return 1;
  return 0;
}

// Marks the running box as started (step 5.2) or as done (step 5.4).
void show_box_state(int run_status, bool erase) {
  cmp_box_rec& box = cmp_box[cmp_box_active];
  if (!box.shown) return;
  box.run_status = run_status;
  box.last_drawn_percent = -1;
  if (cmp_window_shown() && !ge_in_command_line_mode()) cmp_invalidate_box(cmp_box_active, erase);
}

void run_stage_loop(int compile_mode, hrw_hnode_id node) {
  int previous = CMP_RESULT_NEXT;
  int back_steps = 0;
  while (cmp_stop_compile == 0 && cmp_num_errors == 0 && cmp_box_active < CMP_BOX_COUNT) {
    mdp_AdvanceClock();
    if (cmp_box[cmp_box_active].shown) {
      cmp_module_percent_done = 1;
      show_box_state(1, previous == CMP_RESULT_BACK);
      mdp_AdvanceMeter(1);
    }
    mdp_AdvanceClock();
    const int result = cmp_do_compile_box(compile_mode, node);
    mdp_AdvanceClock();
    show_box_state(result == CMP_RESULT_BACK ? 0 : 2, result == CMP_RESULT_BACK);
    if (result == CMP_RESULT_BACK) {
      if (++back_steps > kMostBackSteps || cmp_box_active == 0) {
        cmp_unexpected_case("cmpcompl", __LINE__);
        break;
      }
      --cmp_box_active;
    } else {
      ++cmp_box_active;
    }
    const bool single_stage = compile_mode != CMP_MODE_COMPILE && compile_mode != CMP_MODE_COMPILE_FOR_SIM;
    if ((single_stage && cmp_box_active > 0) || result == CMP_RESULT_STOP) {
      mdp_AdvanceMeter(100);
      cmp_stop_compile = 1;
    }
    previous = result;
  }
}

void delete_smart_files_after_loop() {
  if (!cmp_smart_write_db) return;
  if (cmp_box_active <= CMP_BOX_MPP) {
    cmp_delete_db_files(nullptr);
  } else if (cmp_box_active <= CMP_BOX_SIMNET) {
    cmp_delete_db_files(cmp_db2_file_path);
  }
}

// Step 8: the database file and dump of a debug run.
void write_debug_database() {
  if (!need_database || !cmp_debug_flag || !cmp_call_db_end) return;
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(GE_FT_DBF));
  const cmp_service_table& s = cmp_services();
  if (cmp_opt.do_db_write) {
    cmp_debug("Start Write Database DBF");
    s.db_write_database(path);
    cmp_debug("End Write Database DBF");
  }
  if (cmp_opt.do_db_dump) {
    cmp_debug("Start Dump Database DDD");
    s.db_dump_database(path);
    cmp_debug("End Dump Database DDD");
  }
}

// What the runs of a compile request hold from one run to the next (each
// field is described where compile_again_flattened names it), with the
// values of a request's first run.
struct run_sequence {
  int running = CMP_PARITY_FIRST;
  int weighed_level = 0;
  int running_level = 1;
  int as_built_attempt = CMP_PARITY_FIRST;
  int as_built_level = 1;
  bool running_softs = true;
  bool softs_off = false;
  bool as_built_softs = true;
  bool softs_back = false;
  int softs_back_level = 1;
  bool running_held = true;
  bool as_built_held = true;
  int held_weighed = 0;
  bool held_back = false;
  bool running_held_form = false;
  bool shared_logic = false;
};
run_sequence sequence;

// The run a whole compile ended on (with its chains), kept where the
// compile starts again to weigh another against it; the run back to it
// repeats that run alone (cmp_settled_run_again).
struct settled_run {
  run_sequence sequence;
  int chain_attempt = CMP_CHAINS_AS_BUILT;
};
settled_run usual_compile_run;
settled_run compile_run_before_shared_logic;
// The run that turned the SOFT-expander step off for the runs after it;
// where it was the compile's settled run, refused, and the runs without
// the step do no better, the run back to it repeats it alone.
settled_run run_before_softs_off;

// The last run of the chains cut, kept as the compile goes back to the
// chains as built (and whether one is kept): the trial without the
// operators' bit buffers may run from it (CMP_AGAIN_OPERATORS_CHAINS_CUT).
// The settled run that trial left, which the run back after it takes, and
// whether that trial ran.
struct chains_cut_trial {
  settled_run cut;
  bool kept = false;
  settled_run settled;
  bool runs = false;
};
chains_cut_trial cut_trial;

// The run that ended (`ended`) asked for a start again of the whole
// compile: the run of the compile that compile goes back to, should the
// start again do no better, is kept; a start again that goes back takes
// it.  Which compile the next run goes back to (cmp_settled_run_again).
int keep_or_take_settled_run(int again, const settled_run& ended) {
  const bool cancel = again == CMP_AGAIN_CANCEL_OTHER;
  const bool shared = again == CMP_AGAIN_SHARED_LOGIC;
  if (cancel && cmp_cancel_attempt == CMP_CANCEL_OFF) usual_compile_run = ended;
  if (shared && !ended.sequence.shared_logic) compile_run_before_shared_logic = ended;
  if (again == CMP_AGAIN_WITHOUT_SOFTS && !ended.sequence.softs_off) run_before_softs_off = ended;
  if (cancel && cmp_cancel_attempt == CMP_CANCEL_ON) return CMP_SETTLED_RUN_WITHOUT_CANCEL;
  if (shared && ended.sequence.shared_logic) return CMP_SETTLED_RUN_WITHOUT_SHARED_LOGIC;
  if (again == CMP_AGAIN_BACK_SOFTS_REFUSED) return CMP_SETTLED_RUN_WITH_SOFTS;
  return CMP_SETTLED_RUN_NONE;
}

// The run back to a settled compile's last run takes its settings.
void take_settled_run(int settled) {
  const settled_run& run = settled == CMP_SETTLED_RUN_WITHOUT_CANCEL ? usual_compile_run
                           : settled == CMP_SETTLED_RUN_WITH_SOFTS   ? run_before_softs_off
                                                                     : compile_run_before_shared_logic;
  sequence = run.sequence;
  cmp_chain_attempt = run.chain_attempt;
}

// The compile again from its first stage, with logic synthesis flattening
// the operands of parities it kept as buffers in the first run (which made
// the design larger than its part, or fit on a part where the flattened
// logic may take fewer cells); or, where the flattened design has a cell
// the partitioner refuses outright, takes no fewer cells than the first
// that fit, or does not fit either with more logic cells than the first,
// with the buffers once more, so that the result (or the refusal) is the
// first synthesis's (on Ridge and Slate, the refusal of every tree's
// buffers where those took fewer cells); or, where a Basalt design does not fit with the usual
// buffers, with buffers for every XOR tree before any flattened run (which,
// where those fit, is weighed against them as the first run is on Barrow,
// the run back taking them again); or, where a Basalt design fits with the
// usual buffers near its part's size (or only thanks to the partitioner's
// rebuild of parities), or a Ridge or Slate design near its part's size
// (or one the rebuild made smaller), with buffers for every XOR tree,
// flattened and with its parities as cascades in turn, weighed against
// them, and the run back taking the form of fewest cells at its level.
// Or, with the netlists' carry and compare chains cut at every bit, where
// the design with the chains as built is refused or near its part's size;
// or with the chains as built once more, where the cut ones did no better.
// A chain run starts the runs of parity operands from the first again.
// What the run before still holds is released first, and its saved
// databases deleted; what it showed is not shown again.
void compile_again_flattened(HWND window, int compile_mode, hrw_hnode_id node) {
  const int again = cmp_compile_again_flattened;
  const int settled = keep_or_take_settled_run(again, {sequence, cmp_chain_attempt});
  if (again == CMP_AGAIN_CHAINS_BACK) cut_trial.cut = {sequence, cmp_chain_attempt};
  if (again == CMP_AGAIN_CHAINS_BACK) cut_trial.kept = true;
  const bool chains = again == CMP_AGAIN_CHAINS_CUT || again == CMP_AGAIN_CHAINS_BACK;
  // The running run once more, every setting as it was; or with the bits
  // of sums and comparisons unbuffered, or buffered again after that.
  const bool operators = again == CMP_AGAIN_OPERATORS_UNBUFFERED;
  // That trial once more, from the last run of the chains cut: only from
  // the trial of the run back to the chains as built, once.
  const bool operators_cut = again == CMP_AGAIN_OPERATORS_CHAINS_CUT;
  const bool cut_trial_possible = cut_trial.kept && !cut_trial.runs &&
                                  cmp_operators_attempt == CMP_OPERATORS_UNBUFFERED &&
                                  cmp_chain_attempt == CMP_CHAINS_AS_BUILT_AGAIN;
  // The running run once more with synthesis ignoring the timing
  // requirements, or taking them again after that did not fit.
  const bool timing = again == CMP_AGAIN_WITHOUT_TIMING;
  const bool same_run = again == CMP_AGAIN_SAME_RUN || operators || timing || operators_cut;
  // The compile with or without the rewrite of parities that cancel starts
  // as a request's first run does.
  const bool cancel_other = again == CMP_AGAIN_CANCEL_OTHER;
  int& running = sequence.running;
  // The buffers of the run that fit and had the flattened synthesis
  // weighed against it: the run back to the buffers takes the same.
  int& weighed_level = sequence.weighed_level;
  // The synthesis of parity operands the running run took (its buffer
  // level for logic synthesis), and the one that ended the runs with the
  // chains as built: the run back to those chains takes it at once, since
  // the runs before it would end where they did.
  int& running_level = sequence.running_level;
  int& as_built_attempt = sequence.as_built_attempt;
  int& as_built_level = sequence.as_built_level;
  // Whether the running run replaced SOFT buffers by expanders, and
  // whether every run turns that step off (after a first run refused with
  // it); the run back to the chains as built takes what they ended on.
  bool& running_softs = sequence.running_softs;
  bool& softs_off = sequence.softs_off;
  bool& as_built_softs = sequence.as_built_softs;
  // Whether the compile went back to its run with the step after the runs
  // without it (once), and the buffer level of that run: the first's, or
  // the one a design that fit with the step took.
  bool& softs_back = sequence.softs_back;
  int& softs_back_level = sequence.softs_back_level;
  // Whether the running run makes registers its data holds at 0 GND: off
  // only in the runs weighed without that rule and the run back to one (and
  // the run back to the chains as built after those); how often this
  // compile's runs with these chains weighed it (at most twice), and
  // whether they went back to it (once).
  bool& running_held = sequence.running_held;
  bool& as_built_held = sequence.as_built_held;
  int& held_weighed = sequence.held_weighed;
  bool& held_back = sequence.held_back;
  bool& running_held_form = sequence.running_held_form;
  // Whether synthesis keeps deep logic that several inputs read as
  // buffers: toggled by the start again that asks for it, which begins a
  // compile afresh from its first run, every later run taking the same.
  bool& shared_logic = sequence.shared_logic;
  // The next pass of the request begins as its first run did, every
  // setting as a request's first run has it (cmp_softs_pass counts it).
  const bool softs_pass = again == CMP_AGAIN_SOFTS_PASS && cmp_softs_pass != CMP_SOFTS_PASS_FIRST_AGAIN;
  if (softs_pass) {
    sequence = {};
    cut_trial = {};
    cmp_chain_attempt = CMP_CHAINS_AS_BUILT;
    cmp_cancel_attempt = CMP_CANCEL_OFF;
    cmp_operators_attempt = CMP_OPERATORS_BUFFERED;
    cmp_timing_attempt = CMP_TIMING_IN_SYNTHESIS;
  }
  const bool shared_restart = again == CMP_AGAIN_SHARED_LOGIC;
  if (shared_restart) shared_logic = !shared_logic;
  // The starts again of the whole compile (with or without shared logic
  // kept, with or without parities that cancel rewritten, the next pass)
  // begin from its first run and go through the SOFT-expander step anew.
  const bool afresh = shared_restart || cancel_other || softs_pass;
  if (again == CMP_AGAIN_CHAINS_CUT) {
    as_built_attempt = running;
    as_built_level = running_level;
    as_built_softs = running_softs;
    as_built_held = running_held;
  }
  const bool softs_form = again == CMP_AGAIN_WEIGHED_SOFTS;
  // The usual buffers again, the partitioner's rebuild planning pairs
  // (it knows the form by its own answer); after every other form.
  const bool pairs_form = again == CMP_AGAIN_WEIGHED_PAIRS;
  const bool without_softs =
      (again == CMP_AGAIN_WITHOUT_SOFTS || again == CMP_AGAIN_WITHOUT_SOFTS_WEIGHED) && !softs_off;
  const bool back_to_softs = again == CMP_AGAIN_BACK_SOFTS && softs_off && !softs_back;
  // The refused run with the step that started the runs without it, once
  // more as it ran (the settled run kept as that start again was asked).
  const bool back_to_refused_softs = again == CMP_AGAIN_BACK_SOFTS_REFUSED && softs_off && !softs_back;
  const bool held_form =
      again == CMP_AGAIN_WITHOUT_HELD && !cmp_held_off_back && held_weighed < 2 && !held_back;
  const bool back_to_held =
      again == CMP_AGAIN_WITHOUT_HELD && cmp_held_off_back && held_weighed > 0 && !held_back;
  const int held_level = cmp_held_off_level;
  const int weighed_form = held_form                              ? held_level
                           : again == CMP_AGAIN_CASCADES          ? 3
                           : again == CMP_AGAIN_WEIGHED_WIDER     ? 2
                           : again == CMP_AGAIN_WEIGHED_TREES     ? 4
                           : again == CMP_AGAIN_WEIGHED_FLATTENED ? 0
                           : softs_form || pairs_form             ? 1
                                                                  : -1;
  const int back_form = again == CMP_AGAIN_BACK_CASCADES    ? 3
                        : again == CMP_AGAIN_BACK_WIDER     ? 2
                        : again == CMP_AGAIN_BACK_TREES     ? 4
                        : again == CMP_AGAIN_BACK_FLATTENED ? 0
                        : again == CMP_AGAIN_BACK_FIRST     ? 1
                        : back_to_held                      ? held_level
                                                            : -1;
  const int attempt = same_run                                                      ? running
                      : again == CMP_AGAIN_CHAINS_CUT || without_softs || afresh    ? CMP_PARITY_FIRST
                      : again == CMP_AGAIN_CHAINS_BACK                              ? as_built_attempt
                      : again == CMP_AGAIN_FIRST || back_form >= 0 || back_to_softs ? CMP_PARITY_FIRST_AGAIN
                      : again == CMP_AGAIN_WIDER                                    ? CMP_PARITY_WIDER
                      : weighed_form >= 0                                           ? CMP_PARITY_CASCADES
                                                                                    : CMP_PARITY_FLATTENED;
  const int chain_attempt = same_run                                          ? cmp_chain_attempt
                            : again == CMP_AGAIN_CHAINS_CUT                   ? CMP_CHAINS_CUT
                            : again == CMP_AGAIN_CHAINS_BACK || back_to_softs ? CMP_CHAINS_AS_BUILT_AGAIN
                            : without_softs || afresh                         ? CMP_CHAINS_AS_BUILT
                                                                              : cmp_chain_attempt;
  cmp_compile_again_flattened = CMP_AGAIN_NONE;
  // The runs follow in this order only: the last asks for no other.  The
  // forms weighed against a first run that fit follow in the order
  // every tree's buffers (level 2), the trees' buffers alone (4), flattened
  // (0), cascades (3), the usual buffers without SOFT buffers as
  // expanders or with the rebuild planning pairs (1; never both).  The
  // start again without that step comes once, from
  // any run, and begins with the first; the run back to the first with
  // the step comes once after it, and is the last.  A run back to a form
  // other than the cascades may follow the run back to the cascades
  // (after every form was refused, to the one of fewest cells).
  auto order = [](int a, int level) {
    return a == CMP_PARITY_CASCADES      ? (level == 2   ? 1
                                            : level == 4 ? 2
                                            : level == 0 ? 3
                                            : level == 3 ? 4
                                                         : 5)
           : a == CMP_PARITY_WIDER       ? 6
           : a == CMP_PARITY_FLATTENED   ? 7
           : a == CMP_PARITY_FIRST_AGAIN ? (level == 3 || level < 0 ? 8 : 9)
                                         : 0;
  };
  const int asked_level = back_form >= 0 ? back_form : weighed_form;
  // The run without the held-register rule follows the cascades, whatever
  // its level, and comes before the usual buffers without the step.
  const int running_order = running_held_form ? order(CMP_PARITY_CASCADES, 3) : order(running, running_level);
  // The run back to a settled run is its last repeat: none follows it.
  const bool repeated_back = (operators && cmp_operators_attempt == CMP_OPERATORS_BUFFERED_AGAIN) ||
                             (timing && cmp_timing_attempt == CMP_TIMING_IN_SYNTHESIS_AGAIN);
  const bool same_run_out_of_order = repeated_back || (operators_cut && !cut_trial_possible);
  if (again == CMP_AGAIN_SOFTS_PASS                                                    ? !softs_pass
      : shared_restart                                                                 ? false
      : same_run                                                                       ? same_run_out_of_order
      : cancel_other                                                                   ? cmp_cancel_attempt == CMP_CANCEL_OFF_AGAIN
      : again == CMP_AGAIN_WITHOUT_SOFTS || again == CMP_AGAIN_WITHOUT_SOFTS_WEIGHED ? !without_softs
      : again == CMP_AGAIN_BACK_SOFTS                                                ? !back_to_softs
      : again == CMP_AGAIN_BACK_SOFTS_REFUSED                                        ? !back_to_refused_softs
      : again == CMP_AGAIN_WITHOUT_HELD                                              ? !held_form && !back_to_held
      : chains ? chain_attempt <= cmp_chain_attempt
               : order(attempt, asked_level) <= running_order) {
    cmp_unexpected_case("cmpcompl", __LINE__);
    return;
  }
  if (chains || without_softs || afresh) {
    running = CMP_PARITY_FIRST;
    weighed_level = 0;
    held_weighed = 0;
    held_back = false;
  }
  if (held_form) ++held_weighed;
  if (back_to_held) held_back = true;
  if (afresh) {
    softs_off = false;
    softs_back = false;
    softs_back_level = 1;
  }
  if (cancel_other) ++cmp_cancel_attempt;
  if (softs_pass) ++cmp_softs_pass;
  if (operators) ++cmp_operators_attempt;
  if (timing) ++cmp_timing_attempt;
  if (without_softs) {
    softs_off = true;
    softs_back_level = again == CMP_AGAIN_WITHOUT_SOFTS_WEIGHED ? running_level : 1;
  }
  if (back_to_softs) softs_back = true;
  if (again == CMP_AGAIN_WEIGHED) weighed_level = running == CMP_PARITY_WIDER ? 2 : 1;
  // The other forms are weighed against a first run that fit: the run back
  // to it takes the usual buffers.
  if (weighed_form >= 0) weighed_level = 1;
  for (const cleanup_entry& c : kCleanups) {
    if (!*c.flag) continue;
    *c.flag = 0;
    c.release();
  }
  cmp_stop_compile = 0;
  // The database a smart recompilation saved holds the run before's
  // synthesis; this one must not start from it.
  cmp_delete_db_files(nullptr);
  if (again == CMP_AGAIN_FLATTENED) eh_msg(kCmpResynthesis);
  struct Restore {
    ~Restore() {
      cmp_services().ls_allow_xor_operand_buffers(1);
      cmp_services().ls_allow_softs_as_expanders(true);
      cmp_services().ls_allow_xor_cancel(false);
      cmp_services().ps_allow_held_registers(true);
      cmp_services().ls_allow_shared_logic_buffers(false);
      cmp_services().mpp_set_parity_attempt(CMP_PARITY_FIRST);
      eh_set_repeat_filter(false);
      sequence = {};
      cmp_settled_run_again = CMP_SETTLED_RUN_NONE;
      cmp_chain_attempt = CMP_CHAINS_AS_BUILT;
      cmp_cancel_attempt = CMP_CANCEL_OFF;
      cmp_softs_pass = CMP_SOFTS_PASS_FIRST;
      cmp_operators_attempt = CMP_OPERATORS_BUFFERED;
      cmp_timing_attempt = CMP_TIMING_IN_SYNTHESIS;
      cut_trial = {};
      cmp_later_run = 0;
    }
  } restore;
  cmp_later_run = 1;
  running = attempt;
  cmp_chain_attempt = chain_attempt;
  // The run back after every synthesis was refused takes the usual
  // buffers with Basalt's parities as cascades (level 3; elsewhere as 1).
  // The run with the chains cut starts from the usual buffers (1), as the
  // first run does; the run back to the chains as built takes the level
  // the runs with them ended on.
  // A weighed form, or the run back to one, takes its level.
  const int level = same_run                                                   ? running_level
                    : again == CMP_AGAIN_CHAINS_CUT || without_softs || afresh ? 1
                    : back_to_softs                                            ? softs_back_level
                    : again == CMP_AGAIN_CHAINS_BACK                           ? as_built_level
                    : weighed_form >= 0                                        ? weighed_form
                    : back_form >= 0                                           ? back_form
                    : attempt == CMP_PARITY_FLATTENED                          ? 0
                    : attempt == CMP_PARITY_WIDER                              ? 2
                    : attempt == CMP_PARITY_FIRST_AGAIN && weighed_level > 0   ? weighed_level
                                                                               : 3;
  running_level = level;
  if (!same_run) {
    running_softs =
        back_to_softs || (!softs_off && !softs_form && (again != CMP_AGAIN_CHAINS_BACK || as_built_softs));
    running_held = !held_form && !back_to_held && (again != CMP_AGAIN_CHAINS_BACK || as_built_held);
    running_held_form = held_form;
  }
  if (settled != CMP_SETTLED_RUN_NONE) take_settled_run(settled);
  // The run back to the refused run with the step is the one way back:
  // the runs after it go with the step as it ran.
  if (back_to_refused_softs) softs_back = true;
  if (operators_cut) {
    cut_trial.settled = {sequence, cmp_chain_attempt};
    cut_trial.runs = true;
    sequence = cut_trial.cut.sequence;
    cmp_chain_attempt = cut_trial.cut.chain_attempt;
  } else if (operators && cut_trial.runs) {
    sequence = cut_trial.settled.sequence;
    cmp_chain_attempt = cut_trial.settled.chain_attempt;
  }
  cmp_settled_run_again = settled;
  cmp_services().ls_allow_xor_operand_buffers(running_level);
  cmp_services().ls_allow_softs_as_expanders(running_softs);
  cmp_services().ls_allow_xor_cancel(cmp_cancel_attempt == CMP_CANCEL_ON);
  cmp_services().ps_allow_held_registers(running_held);
  cmp_services().ls_allow_shared_logic_buffers(shared_logic);
  cmp_services().mpp_set_parity_attempt(running);
  eh_set_repeat_filter(true);
  cmp_do_compile(window, compile_mode, node);
}

msg_id end_message(int compile_mode) {
  static constexpr msg_id kErrors[5] = {kCmpErrorsInclude, kCmpErrorsSymbol, kCmpErrorsCheck, kCmpErrorsCompile,
                                        kCmpErrorsCompile};
  static constexpr msg_id kStopped[5] = {kCmpStoppedInclude, kCmpStoppedSymbol, kCmpStoppedCheck, kCmpStoppedCompile,
                                         kCmpStoppedCompile};
  static constexpr msg_id kSuccess[5] = {kCmpSuccessInclude, kCmpSuccessSymbol, kCmpSuccessCheck, kCmpSuccessCompile,
                                         0};
  if (compile_mode < 1 || compile_mode > 5) return 0;
  if (cmp_num_errors > 0) return kErrors[compile_mode - 1];
  if (cmp_aborted_by_user) return kStopped[compile_mode - 1];
  return kSuccess[compile_mode - 1];
}

}  // namespace

// --- Reporting helpers -----------------------------------------------------------------------

void cmp_debug(const char* text) { eh_msg(kCmpDebugText, text); }

void cmp_debugf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  cmp_debug(text);
}

void cmp_unexpected_case(const char* unit, int line) { eh_msg(kCmpUnexpectedCase, unit, line); }

// --- The request --------------------------------------------------------------------------------

namespace {

// The calls lower modules registered for the end of a compile request.
std::vector<void (*)()>& compile_end_calls() {
  static std::vector<void (*)()> calls;
  return calls;
}

}  // namespace

HWND cmp_start_compile(HWND window, int compile_mode, hrw_hnode_id node) {
  request_refused = false;
  const bool batch = ge_in_command_line_mode() != 0;
  if (!batch && window != nullptr && ini_on("ICONIZE_COMPILER")) ShowWindow(window, SW_SHOWMINIMIZED);
  if (hrw_asg_is_text_edit_or_corrupt(hrw_get_project_tree_id(), 1, 1)) {
    request_refused = true;
    if (batch) return window;
    cmp_disable_buttons = 0;
    cmp_set_menu(window);
    if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
    return window;
  }
  prepare_settings();
  prepare_run(window);
  start_first_box(window);
  note_old_router();
  cmp_ok_to_throw = 1;
  run_under_catch_point(window, compile_mode, node);
  cmp_show_stop_status_button(0);
  cmp_ok_to_throw = 0;
  cmp_stop_compile = 0;
  if (cmp_rpt_file_written) write_report_options();
  cmp_cleanup();
  for (void (*call)() : compile_end_calls()) call();
  cmp_stop_compile = 0;
  cmp_report_end_compile(compile_mode);
  finish_request(window);
  return window;
}

void cmp_at_compile_end(void (*call)()) {
  std::vector<void (*)()>& calls = compile_end_calls();
  if (std::find(calls.begin(), calls.end(), call) == calls.end()) calls.push_back(call);
}

void cmp_do_compile(HWND window, int compile_mode, hrw_hnode_id node) {
  stop_after_simnet = 0;
  cmp_compile_again_flattened = 0;
  cmp_netlist_holds_chains = 0;
  cmp_netlist_holds_operators = 0;
  cmp_write_old_db_at_end = 1;
  reset_cleanup_flags();
  cmp_rpt_file_written = 0;
  cmp_hierarchy_changed = 0;
  cmp_opt.has_timing_requirements = 0;
  cmp_reset_unavailable_reports();
  cmp_smart_recompile_init(0);
  need_database = decide_need_database();
  cmp_check_verify();
  first_mpp_call = 1;
  cmp_compute_use_mls();
  cmp_box_active = 0;
  run_stage_loop(compile_mode, node);
  cmp_num_errors += cmp_errors_set_aside;
  cmp_errors_set_aside = 0;
  cmp_maybe_write_old_names_db();
  delete_smart_files_after_loop();
  if (cmp_compile_again_flattened) {
    compile_again_flattened(window, compile_mode, node);
    return;
  }
  if (compile_mode == CMP_MODE_COMPILE || compile_mode == CMP_MODE_COMPILE_FOR_SIM)
    cmp_smart_record_outputs(cmp_num_errors == 0 && !cmp_aborted_by_user && cmp_box_active >= CMP_BOX_ASM ? 1 : 0);
  write_debug_database();
  const cmp_service_table& s = cmp_services();
  if (s.eci_present(cmp_mdi_frame_window)) s.eci_event(1, cmp_num_errors == 0 ? 1 : 0, 0);
}

void cmp_cleanup() {
  cmp_stop_compile = 0;
  cmp_show_stop_status_button(0);
  mdp_AdvanceClock();
  for (const cleanup_entry& c : kCleanups) {
    if (!*c.flag) continue;
    // Cleared once released, so that a second clean-up (the assignment
    // converter calls it too) never releases a service twice.
    *c.flag = 0;
    c.release();
    mdp_AdvanceClock();
  }
  eh_free_msg_log();
  cmp_timer_cleanup();
  cmp_smart_cleanup();
  cmp_stop_compile = 1;
}

void cmp_maybe_write_old_names_db() {
  const cmp_service_table& s = cmp_services();
  if (cmp_box_active > 1 && cmp_write_old_db_at_end == 1) s.nam_write_names_db(s.db_lock_names_database(0));
  s.db_unlock_names_database(1, 0);
  s.db_unlock_names_database(1, 1);
}

int cmp_report_end_compile(int compile_mode) {
  const cmp_service_table& s = cmp_services();
  const bool controlled = s.eci_present(cmp_mdi_frame_window) != 0;
  const bool frame_visible = cmp_mdi_frame_window != nullptr && IsWindowVisible(cmp_mdi_frame_window);
  if (controlled && !frame_visible) return compile_mode;
  const msg_id id = end_message(compile_mode);
  if (id != 0) msg_msg(0, id, cmp_num_errors, cmp_num_warnings);
  return compile_mode;
}

int cmp_start_command_line_compile() {
  cmp_window_proc(nullptr, WM_CREATE, 0, 0);
  cmp_qlsm_design_change(nullptr);
  cmp_start_compile(nullptr, CMP_MODE_COMPILE, hrw_get_compiler_tree_id());
  // A refused or stopped compile has not compiled: it never reports success.
  if (cmp_num_errors > 0 && !request_refused) return cmp_num_errors;
  return request_refused || cmp_aborted_by_user ? 1 : 0;
}
