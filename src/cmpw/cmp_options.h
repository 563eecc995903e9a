// Compiler control: shared constants and the compiler options record.
// (One part of cmpw/cmp.h, which includes them all.)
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
  int timing_requirements_refused;  // in memory only: the family or the options take no timing requirements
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
