// Project settings, variable names, whole file kinds of a store and full
// node names: the assignment layer's side of the ACF variables.
#pragma once

#include "hrw/hrw_project.h"

// --- Settings and variables -----------------------------------------------------------

// hrw_acf_set_variable and hrw_acf_get_variable are declared in
// hrw_project.h and hrw_asg_style.h.
// Copies the old keyword (e.g. "FAMILY"); the buffer stays as it was when there is none.
int hrw_acf_get_old_variable_name(int variable, char* buffer, int size);
// The variable id of a keyword or old keyword: kind 5 among CHIP variables,
// any other kind among the project settings.  0 when none.
int hrw_old_string_to_variable_type(int kind, const char* keyword);

// --- File kinds of a store --------------------------------------------------------------

// Writes the kinds to their files (chip names the .aco of kind 8).
int hrw_acf_write_file(hrw_hnode_id node, int file_types, const char* chip);
// Reads the kinds when check equals file_types; else reads nothing and returns 0.
int hrw_acf_read_file(hrw_hnode_id node, int file_types, int check);
// Deletes every assignment of the kinds and source (0 or 1: any).
int hrw_acf_clear_file(hrw_hnode_id node, int file_types, int source);
// Makes to_types hold exactly the assignments of from_types.
int hrw_acf_copy_file(hrw_hnode_id node, int from_types, int to_types);
// Clears the kinds as hrw_acf_clear_file does, then removes the <design>.db0
// beside the design file of the root of the node's tree; 1 when removed.
int hrw_acf_clear_and_remove_db0(hrw_hnode_id node, int file_types, int source);

// --- Project settings (the general library's ge_get_prj_cfg) -------------------------------

// The current project's value of the ACF variable named key, when key names
// a project setting and a project is loaded; else null.
const char* hrw_get_prj_setting(const char* key);
// Sets (or, for a null/empty value, deletes) that variable in the current
// project's assignments; other keys are dropped.
void hrw_put_prj_setting(const char* key, const char* value);

// --- Names ---------------------------------------------------------------------------------

// The full form of name relative to node, cut to size - 1; returns node.
hrw_hnode_id hrw_get_full_node_name(hrw_hnode_id node, const char* name, char* buffer, int size);

// --- Brackets -------------------------------------------------------------------------------

// Opens a group of changes that belong together; returns x.
int hrw_group_begin(int x);
// Closes the group.
void hrw_group_end();

// --- Module ----------------------------------------------------------------------------------

int hrwbdb_DllEntry();
// Prepares value types and styles and reads [system] USE_BAK once.
void hrw_init_all();
int hrw_set_use_bak(int flag);
int hrw_get_use_bak();
