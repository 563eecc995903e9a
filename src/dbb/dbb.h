// The database builder (module 94, "dbb").
//
// Stages 0 and 1 of every compile: the project's hierarchy is walked from
// its top design, the extractor of each design whose compiler netlist file
// (CNF) is out of date is run, the netlists are read into the compiler
// database behind one NET_DESC record per instance and joined into one
// flat netlist, parameters and logic options are resolved, and the
// completion pass names every node in the names database, removes the
// records the flattened netlist no longer needs and fills primitive
// defaults.  Compiler control drives it through dbb_entry; the extractors
// call back into it while they run.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "hrw/hrw_project.h"
#include "mw/mw_types.h"

// --- Action codes of dbb_entry (the same names as cmpw/cmp.h) -------------------------
// DBBE_NETLIST_EXTRACTION 1, DBBE_SAVE_AND_CHECK 2, DBBE_AUTO_SYMBOL 3,
// DBBE_INCLUDE_FILE 4, DBBE_SMART_ASSIGNMENTS 5, DBBE_ADD_ASSIGNMENTS 6,
// DBBE_SMART_RAM_CONTENT 7.

// --- Design source types (hierarchy nodes, NET_DESC net_source) -------------------------
inline constexpr int DBB_SRC_NONE = 0;
inline constexpr int DBB_SRC_ODF = 1;
inline constexpr int DBB_SRC_GDF = 2;
inline constexpr int DBB_SRC_TDF = 3;
inline constexpr int DBB_SRC_NIF = 4;
inline constexpr int DBB_SRC_FILE = 5;
inline constexpr int DBB_SRC_EDF = 6;
inline constexpr int DBB_SRC_WDF = 7;
inline constexpr int DBB_SRC_SMF = 8;
inline constexpr int DBB_SRC_XNF = 9;
inline constexpr int DBB_SRC_SCH = 10;
inline constexpr int DBB_SRC_VHD = 11;
inline constexpr int DBB_SRC_ACF = 12;

// ---------------------------------------------------------------------------
// dbb_module.cpp: module entry points.
// ---------------------------------------------------------------------------

int dbb_DllEntry();                               // 1
int dbb_qls_attributes(mapp_attrib_rec* record);  // module 94, library module; 1
// Keeps the frame window and registers the module's copies of the
// database's tables; 1.
int dbb_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Registers the module's string table (idempotent).
void dbb_register_string_table();

// ---------------------------------------------------------------------------
// dbb_entry.cpp: the compiler interface.
// ---------------------------------------------------------------------------

// Runs one action on the project (hid: the design of actions 3 and 4); 1
// when it succeeded, 0 otherwise.
int dbb_entry(hrw_hnode_id hid, int action, int total_compile, int allow_port_and_pin_shorting);
// Runs both clean-ups (compiler control's clean-up and repeated extractions); 1.
int dbb_end();
// The extractors' progress does not move the builder's meter; returns percent.
int dbb_advance_meter(int percent, int a, int b, int c);

// ---------------------------------------------------------------------------
// dbb_cb_*.cpp: what the extractors call while a design is extracted.  Each
// lives in a file of its own, so that a test program of an extractor may
// give its own definition of any of them and still link the builder.
// ---------------------------------------------------------------------------

// Writes into path (1025 bytes) the hierarchical name of a node of the
// design being extracted: the design path, then name or ":number"; 1.
int dbb_construct_path(char* path, const char* name, int number);
// 1 and the value (1025 bytes) when the parameter has a non-empty value for
// the design being extracted, else 0.
int dbb_get_parameter_value(const char* name, char* value);
// 1 when the design's port of that name is used in its parent instance.
int dbb_is_this_port_used(const char* port_name);
// Adds an include file to the design being extracted; the hierarchy's result.
int dbb_add_include_file(const char* path);
// 1 when USE_LPM_FOR_OHDL_OPERATORS is "on" for the design being extracted.
int dbb_is_ohdl_use_lpm_on();
// 1 when the netlist of the design being extracted buffers the carry
// chains of its sums and differences, and the chains of its comparisons,
// at every bit: in the compile's run that weighs them cut
// (cmp_chain_attempt).
int dbb_cuts_carries_at_every_bit();
// The extractor wrote a netlist holding a carry or compare chain that
// cutting at every bit changes: the compile may weigh the two forms.
void dbb_note_netlist_chains();
// 1 when the netlist of the design being extracted leaves the bits of its
// sums and differences (each bit's generate, propagate and sum) and of its
// comparisons (each bit's "keeps the result") without buffers, so that
// synthesis may fold them into their readers: in the compile's run that
// weighs that form (cmp_operators_attempt).  The carry and compare chains
// stay buffered as the run cuts them.
int dbb_leaves_operator_bits_unbuffered();
// The extractor wrote a netlist holding such bits: the compile may weigh
// the netlist without their buffers.
void dbb_note_netlist_operators();
// Declares a parameter the design being extracted expects and binds its
// value in the hierarchy; the hierarchy's result, 0 on failure.
int dbb_add_expected_parameter(const char* name, const char* default_value);
// The CNF path (1025 bytes) of a macrofunction without parameters or ports
// implemented in a design file; 1 when a path was made.
int dbb_get_cnf_name_for_macrofunction(const char* macro_name, const char* file_name, char* path);

// ---------------------------------------------------------------------------
// dbb_walk.cpp and dbb_names.cpp: services of other stages.
// ---------------------------------------------------------------------------

// Modification time of a file in seconds; 0 for "" or a file without status.
std::int64_t dbb_get_file_time(const char* path);
// Enters the names of a primitive made by logic synthesis and gives it its
// own synonym table; 1.
int dbb_register_synthed_prim(std::int32_t id);
// The record a name of the names database belongs to; 0 when unknown.
std::int32_t dbb_search_for_id_of_string(const char* name);
// 1 when a pin or port of the database has that name.
int dbb_check_if_pin_has_probe_name(const char* name);

// ---------------------------------------------------------------------------
// dbb_extract.cpp: the extractor of each design source type.
//
// A design of a source type whose extractor is not plugged in is refused with
// error E-94-160 naming the file and the extractor.  Tests put a fake
// extractor in place with dbb_set_extractor.
// ---------------------------------------------------------------------------

struct dbb_extract_request {
  const char* source_path;
  const char* cnf_path;     // empty for actions 3 and 4 of one design
  int action;               // the builder's action
  int top_of_tree;          // 1 for a root of the project or compiler tree
  hrw_hnode_id hid;
};
// Runs one extraction; the result is not used (the compile's error count is).
using dbb_extractor_fn = int (*)(const dbb_extract_request& request);
// Plugs the extractor of a source type and its clean-up (null: none) into
// the builder's table (start-up); 0 for a type that has no extractor row.
int dbb_plug_extractor(int source_type, dbb_extractor_fn extractor, void (*cleanup)());
// Installs an extractor for a source type over the plugged one (tests; null:
// the plugged one); returns the previous one.
dbb_extractor_fn dbb_set_extractor(int source_type, dbb_extractor_fn extractor);
// The builder's action as the text design compiler's and the ODF
// compiler's action numbers.
int dbb_dbb_to_t2c_action(int action);
int dbb_dbb_to_a2c_action(int action);
// The builder's action as the XNF converter's (1 to 4 unchanged, else 0).
int dbb_dbb_to_x2c_action(int action);
