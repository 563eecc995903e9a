// The stage services of the subsystems above compiler control, one line an
// entry of cmp_service_table (src/cmpw/cmp.h).  An entry not set here keeps
// compiler control's own: the compiler and names databases' functions, or a
// stand-in that reports that the service is not available in this build.

#include "asm/asm.h"
#include "l2p/l2p.h"
#include "bak/bak.h"
#include "balancer/ba.h"
#include "cmpw/cmp.h"
#include "dbb/dbb.h"
#include "ddm/ddm.h"
#include "drc/drc.h"
#include "fitter/fit.h"
#include "fsn/fsn.h"
#include "lnk/lnk.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "mpp/mpp.h"
#include "plug/plug.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"
#include "s2ew/s2e.h"
#include "simnet/est/sn_est.h"
#include "simnet/sn.h"
#include "state/smp.h"
#include "svf/svf.h"
#include "tpd/tpd.h"

void plug_stage_services() {
  cmp_service_table s = cmp_default_services();

  // Database builder (stages 0 and 1).
  s.dbb_entry = dbb_entry;
  s.dbb_end = dbb_end;

  // Functional SNF extractor (stage 2).
  s.fsn_entry = [](const char* path) { fsn_entry(path); };
  s.fsn_cleanup = [] { fsn_cleanup(); };

  // SNF linker (stage 2).
  s.lnk_entry = lnk_entry;
  s.lnk_cleanup = [](int) { lnk_cleanup(); };

  // Logic synthesis (stage 3).
  // A run counts its own held registers, for the partitioner's weighing.
  s.ls_begin = [](int v) {
    ps_registers_held_at_zero = 0;
    return ls_begin(v);
  };
  s.ls_expand_all_src_equations = [] { ls_expand_all_src_equations(); };
  s.ls_setup_vcc_gnd_equ_pt = ls_setup_vcc_gnd_equ_pt;
  s.ls_calc_all_equations = [](int) { ls_calc_all_equations(); };
  s.ls_allow_xor_operand_buffers = [](int level) { ls_allow_xor_operand_buffers(level); };
  s.ls_allow_softs_as_expanders = [](bool allow) { ls_allow_softs_as_expanders(allow); };
  s.ps_allow_held_registers = [](bool allow) { ps_allow_held_registers(allow); };
  s.ls_parity_buffer_counts = [](int* made, int* cascades_possible) {
    *made = ls_xor_operand_buffers_made;
    *cascades_possible = ls_xor_cascade_buffers_possible;
  };
  s.ls_set_parity_buffer_counts = [](int made, int cascades_possible) {
    ls_xor_operand_buffers_made = made;
    ls_xor_cascade_buffers_possible = cascades_possible;
    // A restart takes up only a first run that weighed no other form, so
    // that every tree's buffers changed nothing there or were not weighed
    // at all: none, not what an earlier compile of the program counted.
    ls_xor_wider_buffers_possible = 0;
    ls_xor_nested_buffers_possible = 0;
    ls_xor_comparison_buffers_possible = 0;
    ls_softs_as_expanders_made = 0;
    ps_registers_held_at_zero = 0;
  };
  s.ls_process = ls_process;
  s.ls_end = ls_end;
  s.ps_prim_synthesize = [](int v) { ps_prim_synthesize(v); };
  s.pta_pterm_alloc_db = pta_pterm_alloc_db;
  s.pta_end = pta_end;
  s.Balancer = Balancer;
  s.ba_clean_up = [](int v) { ba_clean_up(v); };
  s.smp_process_state_machines = smp_process_state_machines;
  s.smp_clean_up = smp_clean_up;
  s.mls_begin = mls_begin;
  s.mls_clean_up = mls_clean_up;

  // Design rule checker (stages 3 and 6, the Vetter's settings and status).
  s.drc_entry = drc_entry;
  s.drc_cleanup = drc_cleanup;
  s.drc_reset = [](int v) { return drc_reset(), v; };
  s.drc_display_status = drc_display_status;
  s.drc_get_rule_pattern = drc_get_rule_pattern;
  s.drc_get_rule_string = drc_get_rule_string;

  // Multi-chip partitioner (stages 4 and 5).
  s.mpp = mpp;
  s.mpp_repartition = mpp_repartition;
  s.mpp_fit = mpp_fit;
  s.mpp_cleanup = mpp_cleanup;
  static_assert(int{CMP_PARITY_FIRST} == int{MPP_PARITY_FIRST} &&
                int{CMP_PARITY_FLATTENED} == int{MPP_PARITY_FLATTENED} &&
                int{CMP_PARITY_FIRST_AGAIN} == int{MPP_PARITY_FIRST_AGAIN} &&
                int{CMP_PARITY_WIDER} == int{MPP_PARITY_WIDER} &&
                int{CMP_PARITY_CASCADES} == int{MPP_PARITY_CASCADES});
  s.mpp_set_parity_attempt = mpp_set_parity_attempt;
  s.mpp_write_fit_file = [](int success) -> void* { return mpp_write_fit_file(success), nullptr; };
  s.mpp_cleanup_fit_file = [](void*) { mpp_cleanup_fit_file(); };
  s.mpp_fitter_status_dialog = mpp_fitter_status_dialog;

  // Fitter (stage 5).
  s.Fit_Clean_Up = Fit_Clean_Up;
  s.fit_create_top_tdo = [](int part) { fit_create_top_tdo(part); };

  // Timing-requirement checker (stage 6, timing-driven compiles).
  s.tpd_entry = [] { tpd_entry(); };
  s.tpd_cleanup = [] { tpd_cleanup(); };

  // Netlist writers: only the top-level pin tables are built.
  s.s2e_init_top_level_data = s2e_init_top_level_data;
  s.s2e_end = [](int v) { s2e_end(v); };

  // Assembler (stage 8).
  s.as_asm = as_asm;
  s.as_end = as_end;
  s.l2p_l2p = [](std::int32_t part) { l2p_l2p(part); };
  s.l2p_combine_programming_files = l2p_combine_programming_files;

  // Utilities > Create SVF File...
  s.svf_generate_file_dialog = svf_generate_file_dialog;

  // Timing SNF extractor and optimiser (stage 6, the optimiser in stage 7
  // when a netlist writer runs).
  s.sn_entry = [] { sn_entry(); };
  s.sn_end = [] { sn_end(); };
  s.ddm_entry = [] { ddm_entry(); };
  s.ddm_cleanup = [] { ddm_cleanup(); };

  // Old-project conversion.
  s.bak_translate_cmp_lattix_devopt = bak_translate_cmp_lattix_devopt;

  cmp_plug_services(s);
}

void plug_partitioner_services() {
  fit_partitioner_services f = fit_default_partitioner_services();
  f.ignore_minimal_pins = mpp_ignore_minimal_pins;
  f.query_ignore_box = mpp_query_ignore_box;
  f.query_ignore_assign_ask = mpp_query_ignore_assign_ask;
  f.fit_failed_gen_rpt_error = mpp_fit_failed_gen_rpt_error;
  f.fit_add_auto_lcell = mpp_fit_add_auto_lcell;
  f.update_pt_alloc_lc_count = mpp_update_pt_alloc_lc_count;
  f.update_packed_pt_types = [](std::int32_t part) { mpp_update_packed_pt_types(part); };
  f.update_names_database = mpp_update_names_database;
  f.get_new_lcell_assign = mpp_get_new_lcell_assign;
  f.get_mcell_vpin = mpp_get_mcell_vpin;
  f.get_routing_location = mpp_get_routing_location;
  f.write_one_embedded_array = mpp_write_one_embedded_array;
  fit_set_partitioner_services(f);
}

// Multi-level synthesis times its look-up-table mapping with the timing
// netlist extractor's delay estimates of the part.
void plug_timing_model() {
  mls_set_timing_model({sn_load_part_info, sn_fill_mls_device_delays, sn_get_amortized_gh_delay, sn_free_part_info});
}

void plug_subsystems() {
  plug_stage_services();
  plug_partitioner_services();
  plug_timing_model();
  plug_extractors();
}
