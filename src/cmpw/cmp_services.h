// Compiler control: the stage services table through which every stage
// reaches the other subsystems.
// (One part of cmpw/cmp.h, which includes them all.)
#pragma once

#include "cmpw/cmp_window.h"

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
// in a lambda there.  Of subsystem 41 (netlist writers) only the top-level
// pin tables are built (s2e_init_top_level_data, s2e_end); s2e_snf2edf and
// the services of subsystems 42 and 43 stay stand-ins.  Tests install fakes
// with cmp_set_services.
// ---------------------------------------------------------------------------

// The runs of one compile for the operands of parities: with the buffers
// synthesis keeps, with them flattened, and with the buffers once more
// where the flattened design was refused outright, or does not fit either
// with more logic cells; on Basalt, between the first and the flattened
// run, with buffers for every XOR tree (the partitioner's
// mpp_parity_attempt has the same values).  They run in the order first,
// wider, flattened, first again.
enum cmp_parity_attempt : int {
  CMP_PARITY_FIRST = 0,
  CMP_PARITY_FLATTENED = 1,
  CMP_PARITY_FIRST_AGAIN = 2,
  CMP_PARITY_WIDER = 3,
  // On Basalt, Ridge and Slate, after a first run that fit, a form
  // weighed against it: every tree's buffers, flattened, or its parities
  // built as cascades (before any other run).
  CMP_PARITY_CASCADES = 4
};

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
  // Which operands of parities synthesis may keep as buffers: none (0,
  // while a compile synthesises its design again without them), its usual
  // ones (1), or also every tree's (2).
  void (*ls_allow_xor_operand_buffers)(int level);
  // Whether synthesis replaces SOFT buffers by expanders where the part's
  // macrocells share them (on, but in the runs weighed or compiled
  // without that step).
  void (*ls_allow_softs_as_expanders)(bool allow);
  // Whether synthesis rewrites parities whose operands cancel over the
  // operands left (off, but in the compile the partitioner weighs with
  // the rewrite).
  void (*ls_allow_xor_cancel)(bool allow);
  // Whether primitive reduction makes a register its data holds at its
  // power-up 0 GND (on, but in the runs weighed without that late step).
  void (*ps_allow_held_registers)(bool allow);
  // Whether synthesis keeps deep logic that several inputs read as
  // buffers of its own (off, but in the runs weighed with them).
  void (*ls_allow_shared_logic_buffers)(bool allow);
  // What synthesis counted of parity operands for the partitioner's
  // weighing (the buffers it made, and those Basalt's cascades would add):
  // read when the database is saved for a restart at the partitioner, and
  // set again when a restart loads it, since synthesis does not run then.
  void (*ls_parity_buffer_counts)(int* made, int* cascades_possible);
  void (*ls_set_parity_buffer_counts)(int made, int cascades_possible);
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
  // Which synthesis of parity operands the compile runs (cmp_parity_attempt).
  void (*mpp_set_parity_attempt)(int attempt);
  void* (*mpp_write_fit_file)(int mode);
  void (*mpp_cleanup_fit_file)(void* handle);
  // The Fitter Status dialog that Stop opens while chips are fitted: 1
  // continue the compile, 0 stop it.
  int (*mpp_fitter_status_dialog)(HWND owner);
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
  // Netlist writers (subsystem 41; only the top-level pin tables).
  void (*s2e_init_top_level_data)();
  void (*s2e_snf2edf)();
  void (*s2e_end)(int value);
  // Assembler (subsystem 23) and programming files (subsystem 45).
  void (*as_asm)(std::int32_t part);
  int (*as_end)(int value);
  void (*l2p_l2p)(std::int32_t part);
  // The Utilities menu's Combine Programming Files dialog.
  void (*l2p_combine_programming_files)(HWND owner);
  // Utilities > Create SVF File...: the SVF dialog with its owner window.
  void (*svf_generate_file_dialog)(HWND owner);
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
// The table compiled in, stand-ins for every subsystem above compiler
// control, whatever was plugged since.
const cmp_service_table& cmp_stand_in_services();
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
// How often a stand-in was called in this run of the program, reported or
// not: a stage that calls a service of its own can tell whether a piece of
// it is missing in this build.
int cmp_service_unavailable_calls();
