// The stage dispatcher: one visit of one of the nine stages.  From the
// options, the family, the debug run and the smart-recompilation restart
// level it decides which services to call, in which order and with which
// arguments, and marks each service's clean-up flag around the call so that
// an interrupted service is released by the sequencer's clean-up.

#include <cstring>
#include <strings.h>
#include <type_traits>

#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_style.h"
#include "msgw/msg.h"
#include "mw/mw_win.h"

namespace {

constexpr std::int32_t kPartRecord = 71;
constexpr int kVarOneHot = 275;
// More chips than this in one fit means the partitioner does not advance.
constexpr int kMostChipFits = 100000;
// The partitioner's answer that weighs the usual buffers with its rebuild
// planning parities of two signals (Basalt), beyond the answers kAgain
// lists in order.
constexpr int kWeighedPairsAnswer = 24;
// The partitioner's answer that starts the whole compile again with (or
// without) the rewrite of parities whose operands cancel.
constexpr int kAgainCancelOther = 23;
// The partitioner's answer that starts the compile again with (or without)
// deep logic that several inputs read kept as buffers.
constexpr int kAgainSharedLogic = 25;
// The partitioner's answer (or its fitter stage's) that runs the running
// run once more as it is: the partitioner's rebuild weighs a form of its
// own in it.
constexpr int kAgainSameRun = 22;
// The partitioner's answer (or its fitter stage's) that runs the settled
// run once more with the bits of sums and comparisons unbuffered, or once
// more as it ran after that did no better.
constexpr int kAgainOperators = 26;
// The partitioner's answer (or its fitter stage's) that runs that trial
// once more from the run of cut carry and compare chains refused like the
// settled run's chains as built.
constexpr int kAgainOperatorsCut = 30;
// The partitioner's answer (or its fitter stage's) that runs the settled
// run once more with logic synthesis ignoring the timing requirements, or
// once more as it ran after that did not fit.
constexpr int kAgainWithoutTiming = 27;
// The partitioner's answer that goes back from the refused runs without
// SOFT buffers as expanders to the refused run with them that started them.
constexpr int kAgainBackSoftsRefused = 28;
// The partitioner's answer (or its fitter stage's) that starts the compile
// request's next pass afresh from its first run (cmp_softs_pass).
constexpr int kAgainSoftsPass = 29;

const cmp_service_table& svc() { return cmp_services(); }

bool debug_off_or(bool on) { return !cmp_debug_flag || on; }

int shorting() { return cmp_opt.do_snf_linker ? 0 : 1; }

bool any_writer() { return cmp_opt.do_snf2edf || cmp_opt.do_verilog_output || cmp_opt.do_vhdl_output; }

// Runs a service with its clean-up flag set for the length of the call.
template <class F>
auto under(int& flag, F&& service) {
  flag = 1;
  if constexpr (std::is_void_v<decltype(service())>) {
    service();
    flag = 0;
  } else {
    auto result = service();
    flag = 0;
    return result;
  }
}

// A step booked to its own timer (1 the Vetter, 2 the SNF optimisation)
// instead of the stage's.
template <class F>
void timed_apart(int kind, F&& step) {
  cmp_stop_timer(0);
  cmp_start_timer(0);
  step();
  cmp_stop_timer(kind);
  cmp_start_timer(0);
}

void vetter(int check_point) {
  timed_apart(1, [&] { under(cmp_call_drc_end, [&] { svc().drc_entry(check_point); }); });
}

// The message layer's internal error for a skipped stage that must run.
void stage_must_run(int line) { msg_msg(cmp_msg_handle, kCmpUnexpectedCase, "cmpcompl", line); }

void project_path(char* out, int file_type) {
  const char* design = ge_get_design_name();
  ge_get_src_path(out, design != nullptr ? design : "", ge_get_file_ext(file_type));
}

// --- Stage 0 ---------------------------------------------------------------------------------------

int extract(int compile_mode, hrw_hnode_id node) {
  const int total = cmp_opt.total_recompile;
  if (cmp_opt.do_snf_linker) {
    cmp_debug("cmp_opt.do_snf_linker");
    cmp_debug("dbb_entry(DBBE_NETLIST_EXTRACTION)");
    svc().dbb_entry(node, DBBE_NETLIST_EXTRACTION, total, 0);
    mdp_PrintCnfFile(0);
    return CMP_RESULT_NEXT;
  }
  switch (compile_mode) {
    case CMP_MODE_INCLUDE_FILE:
      cmp_debug("dbb_entry(DBBE_INCLUDE_FILE)");
      svc().dbb_entry(node, DBBE_INCLUDE_FILE, 0, 0);
      return CMP_RESULT_NEXT;
    case CMP_MODE_DEFAULT_SYMBOL:
      cmp_debug("dbb_entry(DBBE_AUTO_SYMBOL)");
      svc().dbb_entry(node, DBBE_AUTO_SYMBOL, 0, 0);
      return CMP_RESULT_NEXT;
    case CMP_MODE_SAVE_AND_CHECK:
      cmp_debug("dbb_entry(DBBE_SAVE_AND_CHECK)");
      svc().dbb_entry(node, DBBE_SAVE_AND_CHECK, total, shorting());
      return CMP_RESULT_NEXT;
    case CMP_MODE_COMPILE:
    case CMP_MODE_COMPILE_FOR_SIM:
      cmp_debug("dbb_entry(DBBE_NETLIST_EXTRACTION)");
      return svc().dbb_entry(node, DBBE_NETLIST_EXTRACTION, total, shorting()) == 0 ? CMP_RESULT_STOP
                                                                                      : CMP_RESULT_NEXT;
    default: {
      const bool frame_visible = cmp_mdi_frame_window != nullptr && IsWindowVisible(cmp_mdi_frame_window);
      if (frame_visible || ge_in_command_line_mode()) msg_msg(cmp_msg_handle, kCmpUnexpectedValue, compile_mode);
      return CMP_RESULT_NEXT;
    }
  }
}

int stage_netlist_extraction(int compile_mode, hrw_hnode_id node, int proceed) {
  int result = CMP_RESULT_NEXT;
  if (need_database) {
    cmp_start_timer(0);
    // Stage 0 again (a saved database failed to load): the store it
    // started the first time is released before a new one starts.
    if (cmp_call_db_end) svc().db_end();
    cmp_call_db_end = 1;
    svc().db_begin();
    if (proceed && debug_off_or(cmp_opt.do_netext)) {
      result = under(cmp_call_netext_end, [&] { return extract(compile_mode, node); });
      cmp_stop_timer(0);
    }
  }
  if (compile_mode != CMP_MODE_SAVE_AND_CHECK) cmp_check_for_timing_compile();
  return result;
}

// --- Stage 1 ---------------------------------------------------------------------------------------

void add_assignments(hrw_hnode_id node) {
  cmp_start_timer(0);
  under(cmp_call_netin_end, [&] {
    cmp_debug("dbb_entry(DBBE_ADD_ASSIGNMENTS)");
    svc().dbb_entry(node, DBBE_ADD_ASSIGNMENTS, cmp_opt.total_recompile, shorting());
  });
}

// Reads the debug run's database file; false when it could not be read.
bool read_debug_database(bool end_text_after_failure) {
  char path[GE_PATH_SIZE];
  project_path(path, GE_FT_DBF);
  cmp_debug("Start Read Database DBF");
  const bool read = svc().db_read_database(path) != 0;
  if (read || end_text_after_failure) cmp_debug("End Read Database DBF");
  return read;
}

// Smart recompilation reloads a saved database and brings it up to date.
int reload_saved_database(hrw_hnode_id node, const char* path, const char* name, int action, const char* action_name) {
  cmp_debugf("Start Read Database %s", name);
  if (svc().db_read_database(path) == 0) {
    // Nothing is updated on a database that did not load: the compile
    // starts again at stage 0 as a full compile.
    eh_log_msg(1, kCmpCantReadSmartDb, path);
    cmp_delete_db_files(nullptr);
    cmp_set_smart_action(CMP_START_NORMAL);
    cmp_debugf("End Read Database %s", name);
    return CMP_RESULT_BACK;
  }
  cmp_debugf("End Read Database %s", name);
  if (action == DBBE_SMART_ASSIGNMENTS) cmp_debug("Start Updating Assignments in DB");
  cmp_debugf("dbb_entry(%s)", action_name);
  const int ok = under(cmp_call_netin_end,
                       [&] { return svc().dbb_entry(node, action, cmp_opt.total_recompile, shorting()); });
  if (ok != 0) cmp_debugf("%s ==> OK", action_name);
  if (action == DBBE_SMART_ASSIGNMENTS) cmp_debug("End Updating Assignments in DB");
  return CMP_RESULT_NEXT;
}

int stage_database_builder(hrw_hnode_id node, int proceed) {
  int result = CMP_RESULT_NEXT;
  if (proceed && debug_off_or(cmp_opt.do_netin)) {
    if (!cmp_debug_flag || cmp_opt.do_netext) {
      add_assignments(node);
    } else if (!read_debug_database(false)) {
      result = CMP_RESULT_STOP;
    } else {
      add_assignments(node);
    }
  } else if (proceed) {
    if (!cmp_opt.do_netext && !read_debug_database(true)) result = CMP_RESULT_STOP;
  } else if (cmp_smart_action == CMP_START_FITTER) {
    result = reload_saved_database(node, cmp_db1_file_path, "DB1", DBBE_SMART_ASSIGNMENTS, "DBBE_SMART_ASSIGNMENTS");
  } else if (cmp_smart_action == CMP_START_SIMNET || cmp_smart_action == CMP_START_SNF2EDF) {
    result = reload_saved_database(node, cmp_db2_file_path, "DB2", DBBE_SMART_RAM_CONTENT, "DBBE_SMART_RAM_CONTENT");
  } else {
    stage_must_run(__LINE__);
  }
  cmp_stop_timer(0);
  return result;
}

// --- Stage 2 ---------------------------------------------------------------------------------------

int stage_snf(int proceed) {
  const cmp_options& o = cmp_opt;
  const bool verifying = cmp_do_verify != 0;
  if (!(o.do_func_snf || o.do_snf_linker || (verifying && debug_off_or(o.do_netin)))) return CMP_RESULT_NEXT;
  if (!proceed) stage_must_run(__LINE__);
  cmp_start_timer(0);
  under(cmp_call_logsyn_end, [] {
    svc().ls_begin(0);
    svc().ls_expand_all_src_equations();
    svc().ls_end(0);
  });
  if (o.do_func_snf || (verifying && o.do_netin)) {
    if (verifying) msg_msg(cmp_msg_handle, kCmpVerifying);
    under(cmp_call_func_sn_end, [&] { svc().fsn_entry(verifying ? cmp_verify_func_snf : nullptr); });
  } else {
    under(cmp_call_snf_linker_end, [] { svc().lnk_entry(); });
  }
  cmp_stop_timer(0);
  return o.do_func_snf || o.do_snf_linker ? CMP_RESULT_STOP : CMP_RESULT_NEXT;
}

// --- Stage 3 ---------------------------------------------------------------------------------------

bool one_hot_states() {
  if (cmp_family_is_lut()) return true;
  char text[101] = "";
  int source = 0;
  hrw_acf_get_variable(hrw_get_compiler_hnode_id(), 1, 0, kVarOneHot, &source, text, sizeof text);
  if (strcasecmp(text, "ON") == 0) return true;
  const char* design = ge_get_design_name();
  const char* project = ge_get_prj_cfg("LOGSYN_FORCE_ONE_HOT_STATES");
  if (project != nullptr && strcasecmp(project, "on") == 0) {
    eh_msg(kCmpSettingNote, "LOGSYN_FORCE_ONE_HOT_STATES", project, design != nullptr ? design : "",
           ge_get_file_ext(GE_FT_ACF));
    return true;
  }
  const char* ini = ge_get_cfg("LOGSYN_FORCE_ONE_HOT_STATES");
  if (ini != nullptr && strcasecmp(ini, "on") == 0) {
    eh_msg(kCmpSettingNote, "LOGSYN_FORCE_ONE_HOT_STATES", ini, "quellis", ge_get_file_ext(GE_FT_INI));
    return true;
  }
  return false;
}

void allocate_product_terms() { under(cmp_call_pta_end, [] { svc().pta_pterm_alloc_db(); }); }

void balance_expanders() { under(cmp_call_balancer_end, [] { svc().Balancer(0); }); }

void two_level_synthesis(bool one_hot) {
  const cmp_options& o = cmp_opt;
  const bool synthesis = debug_off_or(o.do_smp || o.do_equations || o.do_ls_process || o.do_logsyn);
  const bool later_stage = o.do_asm || o.do_snf2edf || o.do_timing_snf || o.do_fit || o.do_mpp ||
                           o.do_verilog_output || o.do_vhdl_output;
  svc().db_clear_all_flags(7);
  if (synthesis) {
    cmp_call_logsyn_end = 1;
    svc().ls_begin(0);
    svc().ls_expand_all_src_equations();
  } else if (cmp_debug_flag && later_stage) {
    svc().ls_setup_vcc_gnd_equ_pt(0);
  }
  if (o.do_drc && synthesis) vetter(1);
  if (debug_off_or(o.do_smp || o.do_logsyn))
    under(cmp_call_smp_end, [&] { svc().smp_process_state_machines(one_hot ? 1 : 0, 0); });
  if (debug_off_or(o.do_equations || o.do_logsyn)) svc().ls_calc_all_equations(0);
  if (debug_off_or(o.do_ls_process || o.do_logsyn)) svc().ls_process();
  if (debug_off_or(o.do_logsyn)) {
    svc().ps_prim_synthesize(0);
  } else if (synthesis) {
    svc().ls_end(0);
  }
  cmp_call_logsyn_end = 0;
  if (debug_off_or(o.do_logsyn || o.do_balancer)) allocate_product_terms();
  if (debug_off_or(o.do_balancer)) balance_expanders();
  if (debug_off_or(o.do_logsyn || o.do_balancer)) allocate_product_terms();
  if (o.do_drc && synthesis) vetter(2);
}

void multi_level_synthesis(bool one_hot) {
  const cmp_options& o = cmp_opt;
  if (!debug_off_or(o.do_smp || o.do_logsyn)) return;
  cmp_call_logsyn_end = 1;
  svc().ls_begin(0);
  svc().ls_expand_all_src_equations();
  if (o.do_drc) vetter(1);
  if (debug_off_or(o.do_smp || o.do_logsyn))
    under(cmp_call_smp_end, [&] { svc().smp_process_state_machines(one_hot ? 1 : 0, 1); });
  svc().ls_end(0);
  cmp_call_logsyn_end = 0;
  if (debug_off_or(o.do_equations || o.do_logsyn)) under(cmp_call_mls_end, [] { svc().mls_begin(); });
  const bool allocate = debug_off_or(o.do_equations || o.do_logsyn || o.do_balancer) && !cmp_family_is_lut();
  if (allocate) allocate_product_terms();
  if (debug_off_or(o.do_balancer)) balance_expanders();
  if (allocate) allocate_product_terms();
  if (o.do_drc) vetter(2);
}

int stage_logic_synthesis(int proceed) {
  if (!proceed) {
    svc().ls_setup_vcc_gnd_equ_pt(0);
    return CMP_RESULT_NEXT;
  }
  cmp_start_timer(0);
  cmp_compute_use_mls();
  const bool one_hot = one_hot_states();
  if (cmp_use_mls) {
    multi_level_synthesis(one_hot);
  } else {
    two_level_synthesis(one_hot);
  }
  cmp_stop_timer(0);
  return CMP_RESULT_NEXT;
}

// --- Stages 4 and 5 ----------------------------------------------------------------------------------

int stage_partitioner(int proceed) {
  if (!proceed || !debug_off_or(cmp_opt.do_mpp)) return CMP_RESULT_NEXT;
  cmp_start_timer(0);
  cmp_call_mpp_end = 1;  // the partitioner's data lives on into the fitter stage
  int done = 0;
  if (first_mpp_call) {
    cmp_fitter_continue_count = 0;
    done = svc().mpp();
    if ((done >= 2 && done <= 21) || done == kAgainCancelOther || done == kWeighedPairsAnswer ||
        done == kAgainSharedLogic || done == kAgainSameRun || done == kAgainOperators ||
        done == kAgainOperatorsCut || done == kAgainWithoutTiming || done == kAgainBackSoftsRefused ||
        done == kAgainSoftsPass) {
      // Too large with the parity operand buffers synthesis made: the
      // compile runs again without them (nothing was reported).  Or the
      // design without them has a cell no LAB takes, takes no fewer cells
      // than the buffers that fit, or is too large as well with more logic
      // cells: the compile goes back to the buffers, whose refusal says
      // what the part lacks.  Or the buffers fit and the flattened
      // synthesis is tried to weigh the two.  Or a Basalt design too large
      // with the usual buffers is synthesised with buffers for every XOR
      // tree first.  Or the design with its netlists' carry and compare
      // chains as built is refused or near its part's size, and the chains
      // cut at every bit are tried to weigh the two; or those did no better,
      // and the compile goes back to the chains as built.  Or a Basalt,
      // Ridge or Slate design that fits is synthesised with the buffers
      // for every XOR tree, flattened or with its parities as cascades, to
      // weigh them, and goes back to the form of fewest cells.
      // Or the compile starts again without SOFT buffers as expanders, or
      // goes back to its first run with them, or to its refused run with
      // them where the runs without them did no better.
      // Or the compile request's refusal stands, and its next pass starts.
      // Or every form was refused, and the compile goes back to the one of
      // fewest logic cells.
      // Or a refusal stands, and the compile starts again with deep logic
      // that several inputs read kept as buffers, or without them again.
      // Or the compile's outcome is settled, and it starts again with or
      // without the rewrite of parities that cancel.  Or its settled run
      // runs once more as it is, or with synthesis ignoring the timing
      // requirements where its one look-up-table part refused it.
      svc().mpp_cleanup();
      cmp_call_mpp_end = 0;
      static constexpr int kAgain[] = {
          CMP_AGAIN_FLATTENED,     CMP_AGAIN_FIRST,         CMP_AGAIN_WEIGHED,
          CMP_AGAIN_WIDER,         CMP_AGAIN_CHAINS_CUT,    CMP_AGAIN_CHAINS_BACK,
          CMP_AGAIN_CASCADES,      CMP_AGAIN_WEIGHED_WIDER, CMP_AGAIN_WEIGHED_FLATTENED,
          CMP_AGAIN_BACK_CASCADES, CMP_AGAIN_BACK_WIDER,    CMP_AGAIN_BACK_FLATTENED,
          CMP_AGAIN_WEIGHED_TREES, CMP_AGAIN_BACK_TREES,    CMP_AGAIN_WEIGHED_SOFTS,
          CMP_AGAIN_WITHOUT_SOFTS, CMP_AGAIN_BACK_SOFTS,    CMP_AGAIN_WITHOUT_SOFTS_WEIGHED,
          CMP_AGAIN_BACK_FIRST,    CMP_AGAIN_WITHOUT_HELD};
      cmp_compile_again_flattened = done == kAgainCancelOther        ? CMP_AGAIN_CANCEL_OTHER
                                    : done == kWeighedPairsAnswer    ? CMP_AGAIN_WEIGHED_PAIRS
                                    : done == kAgainSharedLogic      ? CMP_AGAIN_SHARED_LOGIC
                                    : done == kAgainSameRun          ? CMP_AGAIN_SAME_RUN
                                    : done == kAgainOperators        ? CMP_AGAIN_OPERATORS_UNBUFFERED
                                    : done == kAgainOperatorsCut     ? CMP_AGAIN_OPERATORS_CHAINS_CUT
                                    : done == kAgainWithoutTiming    ? CMP_AGAIN_WITHOUT_TIMING
                                    : done == kAgainBackSoftsRefused ? CMP_AGAIN_BACK_SOFTS_REFUSED
                                    : done == kAgainSoftsPass        ? CMP_AGAIN_SOFTS_PASS
                                                                     : kAgain[done - 2];
      cmp_stop_timer(0);
      return CMP_RESULT_STOP;
    }
  } else {
    done = svc().mpp_repartition();
  }
  // The partitioner's errors are set aside while the fitter writes the
  // report of a design that cannot be partitioned; the compile still ends
  // with them counted.
  if (done != 0) {
    cmp_errors_set_aside += cmp_num_errors;
    cmp_num_errors = 0;
  }
  first_mpp_call = 0;
  cmp_stop_timer(0);
  return CMP_RESULT_NEXT;
}

int part_record_count() {
  int count = 0;
  for (std::int32_t id = svc().db_find_next_record(0, kPartRecord); id != 0 && count < 2;
       id = svc().db_find_next_record(id, kPartRecord))
    ++count;
  return count;
}

// After the last chip was fitted: the names database and the top level of
// a design split over several chips.
void after_fitting() {
  cmp_show_stop_status_button(0);
  cmp_write_old_db_at_end = 0;
  const int names_db = svc().db_lock_names_database(1);
  svc().nam_write_names_db(names_db);
  svc().nam_compute_fan_in(names_db);
  int flag = 0;
  ge_rpt_file_semaphore(1, &flag);
  svc().db_unlock_names_database(1, 1);
  flag = 1;
  ge_rpt_file_semaphore(1, &flag);
  if ((cmp_opt.generate_tdo || any_writer()) && part_record_count() >= 2) {
    cmp_call_s2e_end = 1;  // the writers' clean-up releases the top-level tables
    svc().s2e_init_top_level_data();
    if (cmp_opt.generate_tdo) svc().fit_create_top_tdo(0);
  }
}

// The fitter refused, on trial, a partition that stood from a compile
// weighed against another the partitioner placed (deep logic kept as
// buffers, or parities that cancel rewritten), or the settled run
// synthesised without the timing requirements: the compile starts again
// without it, as the partitioner's answer says (nothing was reported).
// Or the fitter refused, on trial, a partition of the compile request's
// pass that goes back to refusals with SOFT buffers as expanders: the
// request's first pass runs once more, and stands.
// Or the fitter's refusal of a design with timing requirements stood once
// the partitioner's recovery ran out: the settled run goes once more with
// synthesis ignoring them (what the fit said was held and dropped).
int fitter_refused_weighed_compile(int answer) {
  svc().mpp_cleanup();
  cmp_call_mpp_end = 0;
  cmp_compile_again_flattened = answer == kAgainCancelOther     ? CMP_AGAIN_CANCEL_OTHER
                                : answer == kAgainSameRun       ? CMP_AGAIN_SAME_RUN
                                : answer == kAgainOperators     ? CMP_AGAIN_OPERATORS_UNBUFFERED
                                : answer == kAgainOperatorsCut  ? CMP_AGAIN_OPERATORS_CHAINS_CUT
                                : answer == kAgainWithoutTiming ? CMP_AGAIN_WITHOUT_TIMING
                                : answer == kAgainSoftsPass     ? CMP_AGAIN_SOFTS_PASS
                                                                : CMP_AGAIN_SHARED_LOGIC;
  cmp_stop_timer(0);
  return CMP_RESULT_STOP;
}

int stage_fitter(int proceed) {
  int result = CMP_RESULT_NEXT;
  if (proceed && debug_off_or(cmp_opt.do_fit)) {
    cmp_start_timer(0);
    int fit = 0;
    int chips = 0;
    do {
      fit = under(cmp_call_fit_end, [] { return svc().mpp_fit(); });
      if (fit == kAgainCancelOther || fit == kAgainSharedLogic || fit == kAgainSameRun ||
          fit == kAgainOperators || fit == kAgainOperatorsCut || fit == kAgainWithoutTiming ||
          fit == kAgainSoftsPass)
        return fitter_refused_weighed_compile(fit);
      if (fit == 4) result = CMP_RESULT_BACK;
      if (++chips > kMostChipFits) cmp_unexpected_case("cmpcompl", __LINE__);
    } while (fit == 0 && chips <= kMostChipFits);
    if (result != CMP_RESULT_BACK) after_fitting();
    if (fit == 3 || fit == 4) {
      cmp_num_errors = 0;
    } else if (fit == 2 && cmp_num_errors == 0) {
      cmp_num_errors = 1;
    }
    cmp_stop_timer(0);
    if (fit == 1) stop_after_simnet = 1;
    // The part took the design only as synthesised without its timing
    // requirements: the timing analysis still checks them, and the user
    // learns why they may fail.
    if ((fit == 1 || fit == 3) && cmp_timing_attempt == CMP_TIMING_OFF_IN_SYNTHESIS)
      eh_msg(kCmpFitsWithoutTiming);
    if (fit == 2) cmp_delete_db_files(cmp_db2_file_path);
    // Results 1 to 3 have released the partitioner already; a compile that
    // ends here must not release it a second time.
    if (fit >= 1 && fit <= 3) cmp_call_mpp_end = 0;
  } else if (cmp_call_mpp_end) {
    svc().mpp_cleanup();
    cmp_call_mpp_end = 0;
    if (cmp_smart_action == CMP_START_SIMNET && cmp_opt.generate_tdo) cmp_debug("NEED to write .MIO files");
  }
  if (cmp_fitter_continue_count > 0 && cmp_fitter_continue_count == cmp_num_errors) {
    cmp_num_errors = 0;
    stop_after_simnet = 1;
  }
  return result;
}

// --- Stages 6 to 8 ------------------------------------------------------------------------------------

int stage_timing_snf(int proceed) {
  cmp_call_mpp_end = 0;
  const cmp_options& o = cmp_opt;
  if (proceed && (o.do_timing_snf || cmp_do_verify)) {
    cmp_start_timer(0);
    under(cmp_call_sn_end, [] { svc().sn_entry(); });
    if (o.has_timing_requirements) under(cmp_call_tpd_end, [] { svc().tpd_entry(); });
    if (o.optimize_timing_snf && !any_writer())
      timed_apart(2, [] { under(cmp_call_ddm_end, [] { svc().ddm_entry(); }); });
    if (o.do_drc) vetter(3);
    cmp_verify();
    cmp_stop_timer(0);
  }
  cmp_num_errors += cmp_fitter_continue_count;
  return CMP_RESULT_NEXT;
}

int stage_netlist_writers(int proceed) {
  if (!proceed) stage_must_run(__LINE__);
  if (any_writer()) {
    cmp_start_timer(0);
    under(cmp_call_s2e_end, [] { svc().s2e_snf2edf(); });
    if (cmp_opt.optimize_timing_snf) timed_apart(2, [] { under(cmp_call_ddm_end, [] { svc().ddm_entry(); }); });
    cmp_stop_timer(0);
  }
  if (stop_after_simnet) {
    stop_after_simnet = 0;
    cmp_stop_compile = 1;
  }
  return CMP_RESULT_NEXT;
}

int stage_assembler(int proceed) {
  if (!proceed) stage_must_run(__LINE__);
  cmp_call_mpp_end = 0;
  if (cmp_debug_flag && !cmp_opt.do_asm) return CMP_RESULT_NEXT;
  cmp_start_timer(0);
  const bool lut = cmp_family_is_lut();
  if (lut) svc().db_test_all_lattix_equations();
  under(cmp_call_asm_end, [&] {
    for (std::int32_t part = svc().db_find_next_record(0, kPartRecord); part != 0;
         part = svc().db_find_next_record(part, kPartRecord)) {
      svc().as_asm(part);
      if (lut) svc().l2p_l2p(part);
    }
  });
  cmp_stop_timer(0);
  return CMP_RESULT_NEXT;
}

}  // namespace

int cmp_do_compile_box(int compile_mode, hrw_hnode_id node) {
  const int proceed = cmp_smart_recompile_before_box(cmp_box_active);
  // The smart hook may move the running stage (nothing to redo).
  const int stage = cmp_box_active;
  if (cmp_smart_action == CMP_START_UNKNOWN && stage >= CMP_BOX_SNF) return CMP_RESULT_NEXT;
  switch (stage) {
    case CMP_BOX_NETEXT: return stage_netlist_extraction(compile_mode, node, proceed);
    case CMP_BOX_NETIN: return stage_database_builder(node, proceed);
    case CMP_BOX_SNF: return stage_snf(proceed);
    case CMP_BOX_LOGSYN: return stage_logic_synthesis(proceed);
    case CMP_BOX_MPP: return stage_partitioner(proceed);
    case CMP_BOX_FIT: return stage_fitter(proceed);
    case CMP_BOX_SIMNET: return stage_timing_snf(proceed);
    case CMP_BOX_SNF2EDF: return stage_netlist_writers(proceed);
    case CMP_BOX_ASM: return stage_assembler(proceed);
    default:
      eh_msg(kCmpNoSuchStage, stage);
      return CMP_RESULT_STOP;
  }
}
