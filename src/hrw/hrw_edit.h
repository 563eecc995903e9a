// What editors and the shell tell the hierarchy: files loaded, unloaded and
// saved, schematic edits and their undo, user libraries changed.
#pragma once

#include "hrw/hrw_tree.h"

// --- Files --------------------------------------------------------------------------

// Registers a file an editor loads; its hid, or none when the path's directory does not exist.
hdb_hid hrw_load_hierarchy(hdb_hid hid, const char* path);
// Releases the hid of a file an editor unloads; returns hid.
hdb_hid hrw_unload_hierarchy(hdb_hid hid, const char* path);
// Brings the hierarchy up to date after a save to path; the hid the file now
// stands under, or none when path has no project (its directory is missing).
hdb_hid hrw_save_hierarchy(hdb_hid hid, const char* path);

// --- Schematic edits ----------------------------------------------------------------

hdb_hid hrw_begin_edit(hdb_hid hid);
hdb_hid hrw_end_edit(hdb_hid hid);
// An instance the editor placed (location->hierarchy_node is the editor's
// hid); 1 when it was added below the caller's own node.
int hrw_editor_add_sub_design(const hrw_location* location);
// An instance the editor deleted; returns location.
const hrw_location* hrw_delete_sub_design(const hrw_location* location);
// Swaps added and deleted instances after an undo; returns hid.
hdb_hid hrw_undo(hdb_hid hid);

// --- Libraries and symbols ------------------------------------------------------------

// Searches every macro's sources again and forgets every CNF number; 1.
int hrw_update_all_hierarchies();
// 1 with the path of <name>.sym from the project directory or a user
// library in buffer, else 0 and an empty buffer.
int hrw_get_sym_in_cfg_path(hdb_hid hid, const char* name, char* buffer, int size);
// The child of the hid's node a navigation down names, or none.
hdb_inode* hrw_down_find_child(hdb_hid hid, const char* macro_name, int number, const char* instance_name,
                               int line, int column);
