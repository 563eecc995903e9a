// Queries of the hierarchy by hierarchy id (a node file record) and the
// node accessors of the Hierarchy Display.
#pragma once

#include "hrw/hrw_tree.h"

// --- Navigation by hid (the answer is the first file record of the node reached) ----------

hdb_hid hrw_get_root_id(hdb_hid hid);
hdb_hid hrw_get_parent_id(hdb_hid hid);
hdb_hid hrw_get_child_id(hdb_hid hid);
hdb_hid hrw_get_sibling_id(hdb_hid hid);
// The next file record of the same node.
hdb_hid hrw_get_next_id(hdb_hid hid);
// 1 when hid is its node's first file record.
int hrw_is_src_design(hdb_hid hid);
// 1 when both belong to one node (or both are none).
int hrw_is_same_node(hdb_hid a, hdb_hid b);

// --- Facts of a node ----------------------------------------------------------------

// Copies the full path of the record's file (at most size - 1 characters).
void hrw_get_hif_info(const hdb_ieditor* record, char* buffer, int size);
// The node's project.
hdb_project* hrw_b_inod_get_mnode_id(const hdb_inode* node);

// Copies the node's macro name; the hid, or none for an untitled name.
hdb_hid hrw_get_macro_name(hdb_hid hid, char* buffer, int size);
int hrw_get_source_type(hdb_hid hid);
// 1 when the hid's node belongs to the current project (none: I-95-4 and 0).
int hrw_is_in_design_tree(hdb_hid hid);
// 1 when the hid's node belongs to the current project, or the current project
// has a file record for path (an empty path: I-95-4 and 0).
int hrw_used_by_design_tree(hdb_hid hid, const char* path);
// The file-type index of the path's extension, 0 when unknown (an empty path:
// I-95-4 and 0).
int hrw_get_file_type(const char* path);
// Stores the node's source type in *type (when given) and copies the full
// path of its macro's default source file (when a buffer is given and the
// macro has one).
void hrw_get_source_design_info(hdb_hid hid, int* type, char* buffer, int size);
// Copies the directory of the hid's project (when given and not untitled),
// else of the current project, else the working directory; returns hid.
hdb_hid hrw_get_root_dir(hdb_hid hid, char* buffer, int size);

// --- Name checks --------------------------------------------------------------------

// 1 for 1 to 32 characters of letters, digits and "~/-_".
int hrw_is_valid_port_name(const char* name);
// 1 for 1 to 255 characters of letters, digits and "~/-_".
int hrw_is_valid_macro_func_name(const char* name);

// --- Display accessors --------------------------------------------------------------

// The first viewable child, or none.
hdb_inode* hrw_b_inod_get_dsp_child_id(hdb_inode* node);
// The first viewable following sibling, or none.
hdb_inode* hrw_b_inod_get_dsp_sibling_id(hdb_inode* node);
// The node's label: "macro" for a user root, else "macro:instance" or "macro:number".
void hrw_b_inod_get_inode_text(hdb_inode* node, char* buffer, int size);
// The zoom level of the node's display record (2 when new).
int hrw_b_inod_get_zoom_level(hdb_inode* node);
