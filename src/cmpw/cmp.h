// Compiler control (module 47, "cmp").
//
// Runs one compilation of the current project as a loop over nine stages,
// from netlist extraction to the programming files, with a catch point for
// unrecoverable errors and a clean-up flag per stage service.  Owns the
// progress, clock and stop services every compiler stage calls, the
// compiler options record and its storage in the project's assignments and
// the ini file, the report page of the options, and smart recompilation.
//
// Every service of another subsystem that a stage calls goes through one
// table, cmp_service_table (cmp_services.cpp); see "Stage services" below
// for how a subsystem plugs its functions in.
#pragma once

#include <cstdint>
#include <cstdio>

#include "genlib/ge_module.h"
#include "hrw/hrw_project.h"
#include "msgw/msg_id.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Shared constants.
// ---------------------------------------------------------------------------

// A compile request.
inline constexpr int CMP_MODE_INCLUDE_FILE = 1;    // default include file of one design (stage 0 only)
inline constexpr int CMP_MODE_DEFAULT_SYMBOL = 2;  // default symbol of one design (stage 0 only)
inline constexpr int CMP_MODE_SAVE_AND_CHECK = 3;  // save and check the project (stage 0 only)
inline constexpr int CMP_MODE_COMPILE = 4;         // the whole compile
inline constexpr int CMP_MODE_COMPILE_FOR_SIM = 5;  // the whole compile, before a simulation

// Results of a stage visit.
inline constexpr int CMP_RESULT_NEXT = 0;
inline constexpr int CMP_RESULT_BACK = 1;  // run the previous stage again
inline constexpr int CMP_RESULT_STOP = 2;

// The nine stages (stage boxes), in order.
inline constexpr int CMP_BOX_COUNT = 9;
inline constexpr int CMP_BOX_NETEXT = 0;   // Compiler Netlist Extractor
inline constexpr int CMP_BOX_NETIN = 1;    // Database Builder
inline constexpr int CMP_BOX_SNF = 2;      // Functional or Linked SNF Extractor
inline constexpr int CMP_BOX_LOGSYN = 3;   // Logic Synthesizer
inline constexpr int CMP_BOX_MPP = 4;      // Partitioner
inline constexpr int CMP_BOX_FIT = 5;      // Fitter
inline constexpr int CMP_BOX_SIMNET = 6;   // Timing SNF Extractor
inline constexpr int CMP_BOX_SNF2EDF = 7;  // netlist writers
inline constexpr int CMP_BOX_ASM = 8;      // Assembler

// Smart-recompilation restart levels (cmp_smart_action).
inline constexpr int CMP_START_NORMAL = 0;   // full compile
inline constexpr int CMP_START_FITTER = 1;   // from .db1 at the partitioner and fitter
inline constexpr int CMP_START_SIMNET = 2;   // from .db2 at the timing SNF extractor
inline constexpr int CMP_START_SNF2EDF = 3;  // from .db2 at the netlist writers
inline constexpr int CMP_START_UNKNOWN = 4;  // nothing to redo (so far)

// Actions of the database builder's entry (dbb_entry).
inline constexpr int DBBE_NETLIST_EXTRACTION = 1;
inline constexpr int DBBE_SAVE_AND_CHECK = 2;
inline constexpr int DBBE_AUTO_SYMBOL = 3;
inline constexpr int DBBE_INCLUDE_FILE = 4;
inline constexpr int DBBE_SMART_ASSIGNMENTS = 5;
inline constexpr int DBBE_ADD_ASSIGNMENTS = 6;
inline constexpr int DBBE_SMART_RAM_CONTENT = 7;

// Family codes the compiler tests: look-up-table families, and product-term
// families that always use two-level synthesis.
bool cmp_is_lut_family(int family);            // codes 6, 12 and 16
bool cmp_is_two_level_only_family(int family);  // codes 3, 4 and 5

// ---------------------------------------------------------------------------
// cmp_options.cpp: the compiler options record and its storage.
// ---------------------------------------------------------------------------

inline constexpr int CMP_OPT_TEXT_SIZE = 1025;
inline constexpr int CMP_OPT_TIME_SIZE = 17;

// Every switch of a compilation.  Booleans hold 0 or 1.  The stages only
// read it (cmp_get_options); the menu, the dialogs and compiler control
// change it and write it back (cmp_write_option_file).
struct cmp_options {
  int rpt_user_assignments;
  int rpt_hierarchy;
  int rpt_lcell_interconnect;
  int rpt_equations;
  int family;  // family code of the compiler hierarchy's device family
  int reserved_lcells_percent;
  int reserved_pins_percent;
  int ask_before_adding_devices;
  int auto_global_clock;
  int auto_global_clear;
  int auto_global_preset;
  int auto_global_oe;
  int preserve_node_name_synonyms;
  int security_bit;
  int optimize_for_speed;  // 0..10
  // The fifteen switches of COMPILER_DATA (debug runs; do_timing_snf,
  // do_snf2edf and do_func_snf also outside them).
  int do_netext;
  int do_netin;
  int do_logsyn;
  int do_equations;
  int do_smp;
  int do_ls_process;
  int do_balancer;
  int do_mpp;
  int do_fit;
  int do_timing_snf;
  int do_snf2edf;
  int do_asm;
  int do_db_dump;
  int do_db_write;
  int do_func_snf;
  int do_snf_linker;
  int normal_lcell_insert;  // fitter setting NORMAL_LCELL_INSERT at compile start
  int ignore_timing_assignments;
  int edit_fit;
  int optimize_timing_snf;
  int do_drc;
  int drc_ripple_clocks;
  int drc_gated_clocks;
  int drc_multi_level_clocks;
  int drc_multi_clock_nets;
  int drc_preset_and_clear;
  int drc_user_hazards;
  int drc_logsyn_hazards;
  int drc_asynch_inputs;
  int drc_race;
  int drc_delay_chains;
  int drc_expanders;
  int drc_master_reset;
  int auto_io_cell_registers;
  int drc_rule_set;  // CMP_DRC_RULES_EPLD ... CMP_DRC_RULES_LATTIX
  int do_verilog_output;
  char verilog_delay_constructs[CMP_OPT_TEXT_SIZE];  // VO_FILE, SDF_2.1 or SDF_1.0
  int do_vhdl_output;
  char vhdl_delay_constructs[CMP_OPT_TEXT_SIZE];  // VHO_FILE, SDF_2.1 or SDF_1.0
  int vhdl_generate_configuration;
  int sdf_output;                           // derived: some active writer writes SDF
  char sdf_version[CMP_OPT_TEXT_SIZE];      // derived: "2.1" or "1.0"
  char netlist_time_scale[CMP_OPT_TEXT_SIZE];
  int xnf_tri_state_option;  // 0 internal logic, 1 device pins
  int xnf_write_tdx;
  int xnf_translate_internal_nodes;
  char edif_lmf1[CMP_OPT_TEXT_SIZE];  // full paths in memory
  char edif_lmf2[CMP_OPT_TEXT_SIZE];
  char edif_edc[CMP_OPT_TEXT_SIZE];
  char edif_vcc[CMP_OPT_TEXT_SIZE];
  char edif_gnd[CMP_OPT_TEXT_SIZE];
  int edif_use_lmf1;
  int edif_use_lmf2;
  int edif_use_edc;
  int edif_use_vcc;
  int edif_use_gnd;
  int edif_show_lmf_mapping;
  int edif_flatten_bus;
  char edif_bus_delimiters[CMP_OPT_TEXT_SIZE];
  char edif_delay_constructs[CMP_OPT_TEXT_SIZE];  // EDO_FILE, SDF_2.1 or SDF_1.0
  int edif_char_mapping;
  char edif_vcc_output[CMP_OPT_TEXT_SIZE];
  char edif_gnd_output[CMP_OPT_TEXT_SIZE];
  int edif_use_filter;
  int force_0ns_delays;
  int edif_version;  // 200 or 300
  int edif_vendor;   // -1 none
  int generate_tdo;
  int smart_recompile;
  int total_recompile;  // in memory only
  int logsyn_debug;     // in memory only
  int debug_mode;       // in memory only
  int has_timing_requirements;
  char default_tpd[CMP_OPT_TIME_SIZE];
  char default_tco[CMP_OPT_TIME_SIZE];
  char default_tsu[CMP_OPT_TIME_SIZE];
  char default_fmax[CMP_OPT_TIME_SIZE];
  int cut_bidir_timing;
  int cut_clear_preset_timing;
};

// The Vetter's rule sets (drc_rule_set) and the number of its rules (the
// twelve drc_ fields above, in that order).
inline constexpr int CMP_DRC_RULES_EPLD = 1;
inline constexpr int CMP_DRC_RULES_MPLD = 2;
inline constexpr int CMP_DRC_RULES_CUSTOM = 3;
inline constexpr int CMP_DRC_RULES_LATTIX = 4;
inline constexpr int CMP_DRC_RULE_COUNT = 12;

extern cmp_options cmp_opt;                // the live options
extern cmp_options cmp_default_opt;        // the defaults (and the in-memory fields)
extern cmp_options cmp_disk_opt;           // as last read or written
extern int cmp_use_old_mux;                // project setting CMP_USE_OLD_MUX is "on"

// The live options, for every module to read.
cmp_options* cmp_get_options();
// Rebuilds cmp_opt from the defaults, the project and the ini defaults.
void cmp_read_option_file();
// Writes options back: every option with force 1, else those that differ
// from cmp_disk_opt.  reserved is ignored.
void cmp_write_option_file(int reserved, int force);
// Refreshes the menu when the window exists, then writes the changed options.
void cmp_an_option_was_changed();
// cmp_disk_opt := cmp_opt; the in-memory fields into cmp_default_opt.
void cmp_save_opt_values();
// Ini section [COMPILER]: 0 when a value was read (out set), else 1.
int cmp_get_int_val(const char* key, int* out);
int cmp_get_bool_val(const char* key, int* out);
void cmp_put_int_val(const char* key, int value);
void cmp_put_bool_val(const char* key, int value);
// Reports E-47-35 naming the variable, located in the project's .acf.
void cmp_locate_error_in_acf(int variable);
// Stored (short) and full forms of a mapping or command file path (out: 1025 bytes).
void cmp_full_path_to_ini_path(const char* full, char* out);
void cmp_ini_path_to_full_path(const char* stored, char* out);
// 1 when the file is not the same-named file of the project directory.
int cmp_path_is_not_in_cur_dir(const char* path);
// 1 for the vendor-supplied EDIF command files "valid.edc" and "vwl.edc".
int cmp_is_default_edc_file(const char* path);
// 1 when the older interconnect router is selected and the family is not 16.
int cmp_get_use_old_mux();

// Fitter settings, read from their ACF variables whenever needed.
inline constexpr int CMP_FITTER_NORMAL = 0;
inline constexpr int CMP_FITTER_ADVANCED = 1;
inline constexpr int CMP_FITTER_CUSTOM = 2;
int cmp_get_fitter_setting();                           // the mode 0..2
const char* cmp_fitter_setting_str(int mode);           // "NORMAL", "ADVANCED", "CUSTOM"; null otherwise
int cmp_is_fitter_setting_variable_on(int variable, int force);  // variables 257..259
int cmp_get_fitter_setting_percent(int variable, int force);     // variables 260..263, clamped
void cmp_write_fitter_setting_str(int variable, const char* text, int force);
void cmp_write_fitter_setting_percent(int variable, int value, int force);
// Range and default of a percentage dialog control (302, 303, 304, 309).
void cmp_get_min_max_def(int control, int* minimum, int* maximum, int* def);

// ---------------------------------------------------------------------------
// cmp_sequencer.cpp, cmp_errors.cpp: the compile sequencer.
// ---------------------------------------------------------------------------

extern int cmp_compile_state;     // 0 never compiled, 1 compiling, 2 a compile ended
extern int cmp_stop_compile;      // a stop is pending
extern int cmp_aborted_by_user;   // the user stopped the compile
extern int cmp_num_errors;
extern int cmp_num_warnings;
extern int cmp_ok_to_throw;       // the catch point is armed
extern int cmp_box_active;        // the running stage; 9 past the last
extern int cmp_debug_flag;        // debug run
extern int cmp_skip_most_yields;
extern int need_database;
extern int first_mpp_call;
extern int stop_after_simnet;
extern int cmp_write_old_db_at_end;
extern int cmp_rpt_file_written;
extern int cmp_hierarchy_changed;

// Clean-up flags, one per stage service: set just before the service is
// entered, cleared when it returns; the clean-up releases those still set.
extern int cmp_call_netext_end, cmp_call_netin_end, cmp_call_drc_end, cmp_call_func_sn_end,
    cmp_call_snf_linker_end, cmp_call_logsyn_end, cmp_call_smp_end, cmp_call_balancer_end, cmp_call_pta_end,
    cmp_call_mpp_end, cmp_call_fit_end, cmp_call_sn_end, cmp_call_tpd_end, cmp_call_ddm_end, cmp_call_mls_end,
    cmp_call_s2e_end, cmp_call_asm_end, cmp_call_db_end;

// Runs one complete request (window: the Compiler window, null in batch).
HWND cmp_start_compile(HWND window, int compile_mode, hrw_hnode_id node);
// The stage loop and the steps after it (called under the catch point).
void cmp_do_compile(HWND window, int compile_mode, hrw_hnode_id node);
// Releases every service whose clean-up flag is set.
void cmp_cleanup();
// Shows the end message; returns compile_mode.
int cmp_report_end_compile(int compile_mode);
// 1 when the compile has counted an error.
int cmp_errors_detected();
// Writes the names database when it is still due and releases its locks.
void cmp_maybe_write_old_names_db();
// The command-line compile of the current project: the number of errors,
// at least 1 when the compile was stopped.
int cmp_start_command_line_compile();

// ---------------------------------------------------------------------------
// cmp_stages.cpp: the stage dispatcher.
// ---------------------------------------------------------------------------

// One visit of stage cmp_box_active; CMP_RESULT_NEXT, _BACK or _STOP.
int cmp_do_compile_box(int compile_mode, hrw_hnode_id node);

// ---------------------------------------------------------------------------
// cmp_family.cpp: device family, synthesis device and compile checks.
// ---------------------------------------------------------------------------

extern int cmp_use_mls;    // the logic synthesizer uses multi-level synthesis
extern int cmp_do_verify;  // project setting CMP_VERIFY_SNFS
extern char cmp_verify_func_snf[CMP_OPT_TEXT_SIZE];
extern char cmp_verify_timing_snf[CMP_OPT_TEXT_SIZE];

int cmp_set_current_family(int family, int keep_user_devices);  // returns cmp_hierarchy_changed
// The synthesis device (a part or family name, at most 32 characters) in a
// static buffer, or null.
const char* cmp_get_synthesis_device(int from_project);
int cmp_set_synthesis_device(int to_project, const char* device);  // returns to_project
const char* cmp_determine_synthesis_device();  // a part name, or null
void cmp_maintain_synthesis_device();
void cmp_check_for_timing_compile();
void cmp_compute_use_mls();
void cmp_check_verify();
void cmp_verify();
int cmp_convert_third_party_assignments();
// Whether less than the recursion reserve of stack is left: 1 then, else 0.
int cmp_check_stackavail();

// ---------------------------------------------------------------------------
// cmp_progress.cpp: progress, clock and stop services.
// ---------------------------------------------------------------------------

extern int cmp_module_percent_done;
extern int cmp_total_percent_done;
extern std::uint32_t cmp_last_meter_time;
extern std::uint32_t cmp_last_yield_time;
extern int cmp_disable_buttons;
extern int cmp_display_status_button;
extern int cmp_stop_window_width;
extern int cmp_fitter_continue_count;
extern int cmp_vetter_proc_time;
extern int cmp_optimize_snf_proc_time;
extern int cmp_tot_time_elapsed;

void mdp_AdvanceMeter(int percent);
void mdp_AdvanceClock();
int mdp_yield(int value);
int mdp_PrintCnfFile(int value);
int mdp_PrintSnfFile(int value);
void mdp_PrintRptFile();
std::intptr_t mdp_PrintEdfFile(std::intptr_t value);
int mdp_PrintPofFile(int value);
void mdp_PrintJedFile();
int mdp_print_status(int dots);
// Requests a stop; the batch driver's stop hook (returns 0).
int cmp_stop_compilation();
int cmp_show_stop_status_button(int show);
msg_id cmp_register_fitter_continue_msg(msg_id id);
int cmp_start_timer(int value);
int cmp_stop_timer(int kind);  // 1 Vetter, 2 SNF optimisation, else the running box
int cmp_pause_timer(int pause);
// text: at least 32 bytes (hours above 99 take more digits).
void cmp_make_time_string(int seconds, char* text);
void cmp_print_spaces(int count, std::FILE* file);
void cmp_rpt_write_comptime(std::FILE* file);
void cmp_timer_cleanup();

// ---------------------------------------------------------------------------
// cmp_boxes.cpp: the stage boxes (records; the window draws them).
// ---------------------------------------------------------------------------

struct cmp_box_rec {
  int shown;
  int icon_state;  // 0 none, 1 to be drawn, 2 drawn, 3 to be erased
  int icon_index;
  int run_status;  // 0 not run, 1 running, 2 finished
  int time;        // seconds, -1 did not run
  int weight;
  int start_percent;
  int span_percent;
  int last_drawn_percent;  // -1 forces a full redraw
  int text_width;
  int line_count;
  const char* text[3];
  RECT box;
  RECT area;
};

extern cmp_box_rec cmp_box[CMP_BOX_COUNT];
extern int cmp_boxes_not_clean;
extern int cmp_old_total_percent_done;
extern int cmp_fed_active;

// Which boxes show, their changing texts and shares of the meter.
void cmp_setup_boxes();
// Clears run states, icons and percentages; returns repaint.
int cmp_reset_boxes(int repaint);
// Fit editor and Vetter notices (kinds 0..6); returns kind.
int cmp_display_special_icon(int kind);
// The box's non-empty text lines joined by blanks ("Compiler Netlist Extractor").
void cmp_box_title(int box, char* out, int size);

// ---------------------------------------------------------------------------
// cmp_window.cpp: module entry points and the Compiler window.
// ---------------------------------------------------------------------------

extern HWND cmp_window_handle;  // the Compiler window; null in batch
extern RECT cmp_window_percent_rect;  // the meter
extern RECT cmp_clock_rect;
extern msg_handle cmp_msg_handle;
extern int cmp_a_bkg_task_is_active;
extern int cmp_destroy_window;

int cmp_DllEntry();
int cmp_qls_attributes(mapp_attrib_rec* record);
// Keeps the handles; outside batch mode registers the window's class and
// loads its pictures.  0 when the class cannot be registered.
int cmp_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Creates the Compiler window (an MDI child of client) and returns it.
HWND cmp_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int cmp_qls_exit();
// The compiler debug settings dialog when the window exists; returns value.
int cmp_qls_debug(int value);
void cmp_register_string_table();
// The window procedure: the shell's supervisor messages, the menu and
// button commands, painting; batch compiles call it with no window.
LRESULT cmp_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void cmp_create_comp(HWND window);
void cmp_qlsm_design_change(HWND window);
int cmp_qlsm_query_design_change();
void cmp_set_menu(HWND window);
int cmp_set_msg_window(int value);
msg_handle cmp_get_msg_handle();

// ---------------------------------------------------------------------------
// cmp_smart.cpp, cmp_smart_rpt.cpp: smart recompilation.
// ---------------------------------------------------------------------------

extern int cmp_smart_action;
extern int cmp_smart_write_db;
extern char cmp_db0_file_path[CMP_OPT_TEXT_SIZE];
extern char cmp_db1_file_path[CMP_OPT_TEXT_SIZE];
extern char cmp_db2_file_path[CMP_OPT_TEXT_SIZE];
// File times in nanoseconds (ge_file_mtime), 0 when the file is missing.
extern std::int64_t cmp_db0_file_time, cmp_db1_file_time, cmp_db2_file_time;
extern std::int64_t cmp_latest_cnf_file_time;
extern std::int64_t cmp_latest_ram_content_file_time;

int cmp_smart_recompile_init(int value);
int cmp_smart_recompile_before_box(int stage);
int cmp_set_smart_action(int level);  // lowers; 1 when the level changed
int cmp_compute_start_box();
int cmp_smart_acf_diff();
int cmp_set_start_for_variable(int variable, const char* value);
const char* cmp_handle_device_difference(const char* part, const char* other_part, int timing_device);
const char* cmp_touch_file(const char* path);
std::int64_t cmp_log_cnf_file_time(std::int64_t time);
std::int64_t cmp_log_ram_content_file_time(std::int64_t time);
int cmp_smart_mpp_name_merge_done(int value);
void cmp_smart_dont_write_db2();
void cmp_smart_cleanup();
int cmp_does_acf_have_timing(int file_kind);
// Deletes one saved database file, or (null) .db1, .db2 and .db0 with the
// compiler's copy of the .db0 assignments.
void cmp_delete_db_files(const char* path);
// Modification time of a file in nanoseconds, 0 when it is missing.
std::int64_t cmp_file_time(const char* path);

// Report-file update of a restart after the fitter (cmp_smart_rpt.cpp).
int cmp_smart_fill_in_chips();
void cmp_smart_modify_rpt_file();
int cmp_smart_update_device_records(int value);

// ---------------------------------------------------------------------------
// cmp_rpt.cpp: the compilation settings and times page of the report file.
// ---------------------------------------------------------------------------

const char* cmp_rpt_write_comp_opts(const char* path);
std::FILE* cmp_rpt_write_synth_opts(std::FILE* file);
std::FILE* cmp_rpt_write_timing_opts(std::FILE* file);
void cmp_rpt_print_char_string(std::FILE* file, char character, int count);
int cmp_get_casc_carry_length(int family, int option, const char* style, char* text);

// ---------------------------------------------------------------------------
// cmp_services.cpp: stage services.
//
// Every call a stage makes into another subsystem goes through this table.
// An entry is the subsystem's real function once the subsystem is built;
// until then it is a stand-in.  A stand-in for work (dbb_entry, ls_begin,
// mpp_fit, ...) sets the stage's meter to 0, as a service does on entry,
// and reports the compile error E-47-52, naming the stage and the service
// and saying that it is not available in this build (once per stage and
// compile); it then returns its failure value, so the stage loop ends after
// that stage, the compile ends with the error message and batch exits 1.  A
// stand-in for a clean-up or a reset does nothing: nothing was allocated.
//
// Compiler control does not include the subsystems it drives: the entries of
// the compiler database and the names database (below it) are filled here,
// and every subsystem above it is plugged in when the program starts, by
// src/plug/plug_services.cpp (one line an entry; add the subsystem's library
// to the DEPS of src/plug/CMakeLists.txt).  Where a signature differs, adapt
// in a lambda there.  The services of subsystems 41 (netlist writers), 42 and
// 43 stay stand-ins.  Tests install fakes with cmp_set_services.
// ---------------------------------------------------------------------------

struct cmp_service_table {
  // Compiler database (subsystem 4).
  int (*db_begin)();
  int (*db_end)();
  int (*db_read_database)(const char* path);
  int (*db_write_database)(const char* path);
  void (*db_dump_database)(const char* path);
  std::uint32_t (*db_clear_all_flags)(std::uint32_t bits);
  int (*db_test_all_lattix_equations)();
  std::int32_t (*db_find_next_record)(std::int32_t id, std::int32_t type);
  int (*db_lock_names_database)(int which);
  void (*db_unlock_names_database)(int close, int which);
  // Names database (subsystem 7).
  void (*nam_write_names_db)(int id);
  void (*nam_compute_fan_in)(int id);
  // Database builder (subsystem 9).
  int (*dbb_entry)(hrw_hnode_id node, int action, int total_recompile, int allow_shorting);
  int (*dbb_end)();
  // Product-term logic synthesizer (subsystem 14).
  int (*ls_begin)(int ignored);
  void (*ls_expand_all_src_equations)();
  int (*ls_setup_vcc_gnd_equ_pt)(int value);
  void (*ls_calc_all_equations)(int value);
  void (*ls_process)();
  int (*ls_end)(int value);
  void (*ps_prim_synthesize)(int value);
  void (*pta_pterm_alloc_db)();
  void (*pta_end)();
  int (*Balancer)(int value);
  void (*ba_clean_up)(int value);
  void (*smp_process_state_machines)(int one_hot, int multi_level);
  void (*smp_clean_up)();
  // Multi-level synthesis (subsystems 15 and 16).
  void (*mls_begin)();
  void (*mls_clean_up)();
  // Multi-chip partitioner (subsystem 37).
  int (*mpp)();
  int (*mpp_repartition)();
  int (*mpp_fit)();
  void (*mpp_cleanup)();
  void* (*mpp_write_fit_file)(int mode);
  void (*mpp_cleanup_fit_file)(void* handle);
  // Fitter (subsystems 17 and 22).
  void (*Fit_Clean_Up)();
  void (*fit_create_top_tdo)(int ignored);
  // Timing netlist extractor and optimiser (subsystem 25).
  void (*sn_entry)();
  void (*sn_end)();
  void (*ddm_entry)();
  void (*ddm_cleanup)();
  // Design rule checker (subsystem 39).
  int (*drc_entry)(int check_point);
  void (*drc_cleanup)();
  int (*drc_reset)(int value);
  void (*drc_display_status)();
  // The Vetter's rule sets for the settings dialog and the report: the
  // built-in pattern of set 1, 2 or 4 (twelve flags) and a set's display
  // name; null for other sets.
  const int* (*drc_get_rule_pattern)(int rule_set);
  const char* (*drc_get_rule_string)(int code);
  // Functional SNF, SNF linker, timing requirements (subsystem 40).
  void (*fsn_entry)(const char* path);
  void (*fsn_cleanup)();
  void (*lnk_entry)();
  void (*lnk_cleanup)(int value);
  void (*tpd_entry)();
  void (*tpd_cleanup)();
  // Netlist writers (subsystem 41; never built).
  void (*s2e_init_top_level_data)();
  void (*s2e_snf2edf)();
  void (*s2e_end)(int value);
  // Assembler (subsystem 23) and programming files (subsystem 45).
  void (*as_asm)(std::int32_t part);
  int (*as_end)(int value);
  void (*l2p_l2p)(std::int32_t part);
  // External controlling library (subsystem 1): present, its events and
  // the compiler's message handle.
  int (*eci_present)(HWND frame);
  void (*eci_event)(int event, std::intptr_t a, std::intptr_t b);
  void (*eci_set_message_handle)(msg_handle handle);

  // The old-project conversion (module 93): the debug dialog's project
  // setting LATTIX_DEVOPT turned into device options.
  int (*bak_translate_cmp_lattix_devopt)(const char* text);
};

// The table in use.
const cmp_service_table& cmp_services();
// The program's table: the one compiled in (stand-ins for every subsystem
// above compiler control) until cmp_plug_services.
const cmp_service_table& cmp_default_services();
// Makes table the program's table and the one in use (start-up).
void cmp_plug_services(const cmp_service_table& table);
// Installs a table (tests); returns the previous one.  The table is copied.
cmp_service_table cmp_set_services(const cmp_service_table& table);
// The stand-ins' report: E-47-52 naming the running stage, the subsystem
// and the service, once per stage of a compile, after the stage's meter is
// set to 0.
void cmp_service_unavailable(const char* subsystem, const char* service);
// Forgets which stages have reported (start of a compile).
void cmp_reset_unavailable_reports();
