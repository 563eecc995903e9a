// The design rule checker (the Vetter, module 73, "drc").
//
// Compiler control runs it at three points of a compile (the checker's own
// stages): stage 1 before logic synthesis checks the gate netlist against
// the clock, preset/clear, expander, race, delay-chain and hazard rules;
// stage 2 after synthesis checks the synthesized logic for hazards and sends
// the summary; stage 3 after the timing netlist checks nothing.  Every check
// reports design-rule warnings ("Vetter Warning: ", kind X) located at the
// nodes concerned.  The checks, their walks and their state are internal
// (drc_internal.h).
#pragma once

#include "genlib/ge_module.h"

// Rule sets (the compiler options' rule-set code).
inline constexpr int DRC_RULES_EPLD = 1;
inline constexpr int DRC_RULES_MPLD = 2;
inline constexpr int DRC_RULES_CUSTOM = 3;
inline constexpr int DRC_RULES_LATTIX = 4;

// The twelve rules, in the order of their flags (and of the project keys
// DRC_RIPPLE_CLOCKS ... DRC_MASTER_RESET that hold the custom flags).
enum drc_rule : int {
  DRC_RIPPLE_CLOCKS = 0,
  DRC_GATED_CLOCKS = 1,
  DRC_MULTI_LEVEL_CLOCKS = 2,
  DRC_MULTI_CLOCK_NETS = 3,
  DRC_PRESET_AND_CLEAR = 4,
  DRC_USER_HAZARDS = 5,
  DRC_LOGSYN_HAZARDS = 6,
  DRC_ASYNCH_INPUTS = 7,
  DRC_RACE = 8,
  DRC_DELAY_CHAINS = 9,
  DRC_EXPANDERS = 10,
  DRC_MASTER_RESET = 11,
};
inline constexpr int DRC_RULE_COUNT = 12;

// --- drc_root.cpp: module entry, the stages and the status -----------------------------------

int drc_DllEntry();                               // 1
int drc_qls_attributes(mapp_attrib_rec* record);  // module 73, library module; 1
// Registers the string table and the module's copies of the database's
// record tables; 1.
int drc_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Runs checker stage 1, 2 or 3; 1 when every check that ran completed, 0
// when one stopped the stage (out of memory).  Compiler control ignores it.
int drc_entry(int stage);
// Releases everything a run interrupted by the compile's catch point left:
// groups, graph, trees, pool, record marks and per-record words.
void drc_cleanup();
// Forgets the last result (the compiler's stage boxes are reset).
void drc_reset();
// Shows the checker's status of the project as a statement message.
void drc_display_status();

// --- drc_rules.cpp: the rule sets ----------------------------------------------------------

// The display name of rule set 1..4 ("EPLD Rules" ...); any other code is
// the internal error I-73-33 and gives null.
const char* drc_get_rule_string(int code);
// The built-in pattern (twelve flags in rule order) of rule set 1, 2 or 4;
// any other set, Custom included, is the internal error I-73-33 and gives null.
const int* drc_get_rule_pattern(int rule_set);

// --- drc_strings.cpp -------------------------------------------------------------------------

// Registers the module's string table (idempotent).
void drc_register_string_table();
