// Macros (design units) of a project: their source files and the search for
// them in the design directory and the user libraries, implementations,
// parameter instances and the CNF numbering of parameter instances.
#pragma once

#include "hrw/hrw_tree.h"

// --- Macros -------------------------------------------------------------------------

// A new macro of the project with its sources searched.
hdb_macro* hdb_macro_create(hdb_project* project, const char* name);
// Frees the macro, its instance nodes and its source list.
void hdb_macro_free(hdb_macro* macro);
// The default source file, searched anew when it has gone from disk.
hdb_file* hdb_macro_get_default_source_file(hdb_macro* macro);
// A round of source checks, as a build of the database makes one: while it
// lasts, a macro's default source file found on disk once is taken as
// there, not looked for on disk again at every question (a build asks
// several times for each instance of a macro).  Rounds do not nest; the
// end makes every later question look at the disk again.
void hrw_begin_source_checks();
void hrw_end_source_checks();
// The default source file as it stands, without looking at the disk.
hdb_file* hdb_macro_first_source(const hdb_macro* macro);
// Makes file the first source; 1 when it was listed already.
int hdb_macro_set_source_file(hdb_macro* macro, hdb_file* file);
// Switches the macro to the file of the same name with another extension.
void hdb_macro_change_source_type(hdb_macro* macro, const char* extension);
// The default source file's implementation of the macro, or none.
hdb_impl* hdb_macro_get_default_implementation(hdb_macro* macro);

// --- Source-file search ---------------------------------------------------------------

// The macro's design files in one directory (null: the project's, names kept
// relative), in priority order; null when there are none.
hdb_file_list* hdb_macro_find_sources_in_directory(hdb_project* project, const char* directory,
                                                   const char* name);
// A new, never empty source list for the name.
hdb_file_list* hdb_macro_find_default_source_file(hdb_project* project, const char* name);
// Applies the input-file settings; 1 when the first two entries were swapped.
int hdb_reorder_source_file_list(hdb_project* project, hdb_file_list* list);
// Forgets the case-search switches so the next search reads the ini again.
void hdb_reset_case_search_mode();
// Reads an OTHER_CONFIGURATION setting of the project ("ON" default); the
// assignment layer installs the reader.
using hdb_setting_reader = const char* (*)(hdb_project* project, const char* keyword);
void hdb_set_setting_reader(hdb_setting_reader reader);

// --- Implementations and parameters -------------------------------------------------------

hdb_impl* hdb_impl_alloc();
void hdb_impl_free(hdb_impl* impl);
void hdb_file_list_free(hdb_file_list* list);  // the whole list
void hdb_param_free(hdb_param* list);          // the whole list
void hdb_port_free(hdb_port* list);            // the whole list

struct hdb_param_entry {
  std::string name;
  std::string value;
  bool matched = false;
};
struct hdb_port_entry {
  std::string name;
  bool matched = false;
};
// 1 when the instance's parameters differ from the entries.
int hdb_params_differ(hdb_parm_inst* instance, hdb_param_entry* entries, int count);
// 1 when the instance's ports differ from the entries (as sets, case ignored).
int hdb_ports_differ(hdb_parm_inst* instance, hdb_port_entry* entries, int count);

// --- Parameter instances and CNF numbers ---------------------------------------------------

// A new instance, numbered with the next free index when a project is given.
hdb_parm_inst* hdb_parm_inst_alloc(hdb_project* project);
// A new instance registered under index.
hdb_parm_inst* hdb_parm_inst_alloc_id(hdb_project* project, int index);
// Frees the instance and empties its slot.
void hdb_parm_inst_free(hdb_parm_inst* instance);
// Notes that an instance in its implementation's list got new parameters or
// ports (or joined the list): it is filed again before the next lookup.
void hdb_parm_inst_changed(hdb_parm_inst* instance);
void hdb_cnf_new_index(hdb_project* project, hdb_parm_inst* instance);
void hdb_cnf_add_known_id(hdb_project* project, int index, hdb_parm_inst* instance);
hdb_parm_inst* hdb_cnf_index_to_parm_inst(hdb_project* project, int index);
void hdb_cnf_free_index(hdb_project* project, int index);
// Frees every chunk of the project's tables.
void hdb_cnf_free_tables(hdb_project* project);
