// The text design compiler (module 31, "mdl"): compiles one OHDL text design
// file (.tdf) with the include files it names.
//
// mdl_compile_tdf is the single entry point: it reads the file through the
// lexer (mdl_lexer.h), the token stream and the grammar (mdl_parse.h) into
// parse trees and a symbol table (mdl_tree.h), then runs the later phases
// (mdl_phases.h) for the action asked.
#pragma once

#include <cstdint>
#include <cstdio>

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Module entry points (mdl_module.cpp).
// ---------------------------------------------------------------------------

int mdl_DllEntry();                               // 1
int mdl_qls_attributes(mapp_attrib_rec* record);  // module 31, library module; 1
// Keeps the frame window (target of the save query for include files); 1.
int mdl_qls_init(HWND frame, HWND client, HINSTANCE instance);
int mdl_qls_debug();  // sounds the beep; 1
// Registers the module's string table (idempotent).
void mdl_register_string_table();

extern HWND mdl_mdi_frame_window;
// The module's copies of the database's record-pointer table (kept current
// by the database) and of its record-type table.
extern struct db_record** mdl_db_record_ptr;
extern const struct db_record_info* mdl_db_record_info;

// ---------------------------------------------------------------------------
// The compile driver (mdl_root.cpp).
// ---------------------------------------------------------------------------

// What one compile is for.
enum mdl_compile_action : int {
  MDL_ACTION_NETLIST = 1,               // CNF netlist; include files reported
  MDL_ACTION_SAVE_AND_CHECK = 2,        // the same as 1
  MDL_ACTION_ASSIGNMENTS = 3,           // assignment-only file: the FIN file
  MDL_ACTION_DEFAULT_SYMBOL = 4,        // default symbol, in a second pass
  MDL_ACTION_INCLUDE_FILE = 5,          // include file, in a second pass
  MDL_ACTION_BACK_ANNOTATE_SILENT = 6,  // old-project converter, no messages
  MDL_ACTION_BACK_ANNOTATE = 7,         // old-project converter with messages
};

// The semantic modes the actions select.
inline constexpr int MDL_MODE_COMPILE = 1;
inline constexpr int MDL_MODE_ASSIGNMENTS = 2;
inline constexpr int MDL_MODE_BACK_ANNOTATE = 3;

inline constexpr int MDL_DESIGN_NAME_SIZE = 256;

extern char mdl_design_name[MDL_DESIGN_NAME_SIZE];  // base name of the compiled file
extern int mdl_semantic_mode;
extern int mdl_do_semantic_analysis;
extern int mdl_supress_clk;                // messages and yields suppressed
extern int mdl_use_lpm;                    // arithmetic and comparisons from library modules
extern int mdl_cut_carries_every_bit;      // carry and compare chains buffered at every bit
extern int mdl_wrote_carry_chain;          // a carry or compare chain was written, whose cuts follow the run
extern int mdl_operator_bits_unbuffered;   // the bits of sums and comparisons written without buffers
extern int mdl_wrote_operator_bits;        // a sum or comparison was written whose bit buffers follow the run
extern int mdl_number_of_errors_reported;  // E and F messages of this compile
// Internal errors (violated invariants) of this compile: a compile that met
// one never counts as done and writes nothing after it.
extern int mdl_number_of_internal_errors;
extern std::uint8_t mdl_clock_count;
extern std::FILE* mdl_cnf_fp;  // the CNF file while it is written

// Compiles one text design file for an action: 1 when it ended without a
// counted error and without a fatal message, else 0.  output_path is used by
// the CNF writer only (null for the old-project converter).
int mdl_compile_tdf(const char* source_path, const char* output_path, int action);
// The old-project converter, above this module, receives the lines of each
// DESIGN and OPTIONS block while it back-annotates (mdl_phases.cpp).
using mdl_design_block_receiver = void (*)(int first_line, int last_line);
// Installs the receiver (null: none); returns the previous one.
mdl_design_block_receiver mdl_set_design_block_receiver(mdl_design_block_receiver receiver);
// Prepares one pass: the list of all nodes, the symbol table, the token queue.
void mdl_init();
// Releases everything a pass made; may be called any number of times.
void mdl_clean_up();
// Beats the compiler control's heartbeat; returns 1.
int mdl_advance_clock();
// One step of the periodic yield: every 256th step beats the heartbeat.
inline void mdl_yield_step() {
  if (++mdl_clock_count == 0 && !mdl_supress_clk) mdl_advance_clock();
}
// Passes every include file of the pass to the project hierarchy, newest first.
void mdl_generate_hif();
// Resolves an include-file name: a name with a directory must exist as
// written, a bare name is searched for in the library directories.  found
// (1024 bytes) receives the path or "".  0 when found, nonzero when not.
int mdl_search_config_paths(const char* name, char* found);
