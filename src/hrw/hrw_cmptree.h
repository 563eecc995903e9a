// The compiler tree: what a compilation's extraction found, the bookkeeping
// of implementations, parameters and include files, and CNF numbers.
#pragma once

#include "hrw/hrw_macro.h"
#include "hrw/hrw_tree.h"

// Entries passed in and out of the extraction calls.
struct hrw_param_entry {
  char name[1025];
  char value[1025];
  int matched;
};
struct hrw_port_entry {
  char name[1025];
  int matched;
};
struct hrw_include_entry {
  char path[1025];
};

// --- Compilation ----------------------------------------------------------------------

// Empties the compiler tree; with total set forgets every CNF number.  Returns total.
int hrw_begin_compile(int total);
// Ends a compilation: when compiled is non-zero the compiler tree replaces
// the user tree and the hierarchy file is written; after a failed
// compilation the user tree and the stored file stay as they were.
// Returns compiled.
int hrw_end_compile(int compiled);
// Forgets every CNF number of the project.
hdb_project* hdb_project_clear_cnfs(hdb_project* project);

// --- Extraction ---------------------------------------------------------------------

hdb_hid hrw_begin_extract(hdb_hid hid);
hdb_hid hrw_end_extract(hdb_hid hid);
// Adds the instance a location names below the location's node
// (hierarchy_node): found by extraction on a compiler-tree node, placed by
// an editor elsewhere (hrw_editor_add_sub_design).
int hrw_add_sub_design(const hrw_location* location);
int hrw_add_include(hdb_hid hid, const char* path);
int hrw_add_expected_parameter(hdb_hid hid, const char* name, const char* default_value);
int hrw_add_parameter(hdb_hid hid, const char* name, const char* value);
int hrw_add_port(hdb_hid hid, const char* name);

// --- Reading back -------------------------------------------------------------------

int hrw_get_num_expected_parameters(hdb_hid hid, const char* macro_name);
int hrw_get_expected_parameters(hdb_hid hid, const char* macro_name, hrw_param_entry* entries, int count);
int hrw_get_num_include_files(hdb_hid hid);
int hrw_get_include_files(hdb_hid hid, const char* macro_name, hrw_include_entry* entries, int count);
// The CNF number of the implementation with these parameters and ports; 1
// when an existing number was reused, 0 when a new one was given.
int hrw_get_cnf_number(hdb_hid hid, const char* path, const char* macro_name, hrw_param_entry* params,
                       int param_count, hrw_port_entry* ports, int port_count, int* number);
