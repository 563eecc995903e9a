// Project activation, tree ids across the loaded projects, the overwrite
// check, and the accessors by which the Hierarchy Display reads and stores
// its data in instance nodes and node file records.
#pragma once

#include <cstdint>

#include "hrw/hrw_tree.h"
#include "mw/mw_types.h"

// A rectangle in logical units, in the order the display keeps them.
struct hrw_log_rect {
  std::int32_t left;
  std::int32_t right;
  std::int32_t top;
  std::int32_t bottom;
};

// Kinds of root hrw_b_inod_get_root_inode_id answers without a node.
inline constexpr int HRW_ROOT_COMPILER = 2;
inline constexpr int HRW_ROOT_ACTIVE = 3;

// --- Projects and trees ----------------------------------------------------------------

// Makes the hid's project (without hid: the project of path, loaded when
// needed) the active one; 1 done, 0 not.
int hrw_activate_hierarchy(hdb_hid hid, const char* project_path);
// The first file record of the user root of the project of path (loaded
// with its assignments when needed); none when it cannot be found.
hdb_hid hrw_get_design_tree_id(const char* project_path);
// The user root of the first loaded project (node none) or of the project
// after the node's one; none after the last.
hdb_inode* hrw_get_next_root_inode_id(hdb_inode* node);
// 0 while a file of path is open in an editor through a node of a loaded
// project whose tree has files open; else 1.
int hrw_ok_to_overwrite(const char* path);

// --- Node links ------------------------------------------------------------------------

// The node's first file record (its source design file).
hdb_hid hrw_b_inod_get_first_ieditor_id(hdb_inode* node);
hdb_inode* hrw_b_inod_get_child_inode_id(hdb_inode* node);
hdb_inode* hrw_b_inod_get_parent_inode_id(hdb_inode* node);
hdb_inode* hrw_b_inod_get_sibling_inode_id(hdb_inode* node);
// The root of the node's tree; without a node by kind: HRW_ROOT_COMPILER the
// current compiler root, HRW_ROOT_ACTIVE the active user root (the current
// project becomes active when none is), else the current user root.
hdb_inode* hrw_b_inod_get_root_inode_id(int kind, hdb_inode* node);

// The node's design source type.
int hrw_b_inod_get_src_design_type(hdb_inode* node);

// --- The project's assignments-edited flag ------------------------------------------------
// Setting and forcing are the same operation; both answer 1 when stored.

int hrw_b_inod_set_acf_edit_flag(hdb_inode* node, int flag);
int hrw_b_inod_force_acf_edit_flag(hdb_inode* node, int flag);
int hrw_b_inod_get_acf_edit_flag(hdb_inode* node);

// --- Node display data (made on first access; setters answer 1 when stored) ----------------

int hrw_b_inod_set_collapsed_flag(hdb_inode* node, int flag);
int hrw_b_inod_get_collapsed_flag(hdb_inode* node);
int hrw_b_inod_set_inode_text_rect(hdb_inode* node, const hrw_log_rect* rect);
// Getters of rectangles and points answer 1 with the output filled, else 0.
int hrw_b_inod_get_inode_text_rect(hdb_inode* node, hrw_log_rect* rect);
int hrw_b_inod_set_claps_buttn_rect(hdb_inode* node, const hrw_log_rect* rect);
int hrw_b_inod_get_claps_buttn_rect(hdb_inode* node, hrw_log_rect* rect);
int hrw_b_inod_set_reference_pt(hdb_inode* node, const POINT* point);
int hrw_b_inod_get_reference_pt(hdb_inode* node, POINT* point);
int hrw_b_inod_set_zoom_level(hdb_inode* node, int level);

// --- File records ------------------------------------------------------------------------

// The next file record of the same node.
hdb_hid hrw_b_ied_get_next_ieditor_id(hdb_hid hid);
// 1 while the file is open in an editor.
int hrw_b_ied_get_open_flag(hdb_hid hid);
// The editor kind registered for the file's type (1 text, 2 graphic, 3 symbol,
// 4 waveform), 0 when none.
int hrw_b_ied_get_editor_type(hdb_hid hid);
// Copies the extension of the file's name without its dot (at most size - 1 characters).
void hrw_b_ied_get_file_ext(hdb_hid hid, char* buffer, int size);

// --- File-record display data ----------------------------------------------------------

int hrw_b_ied_set_selected_flag(hdb_hid hid, int flag);
int hrw_b_ied_get_selected_flag(hdb_hid hid);
int hrw_b_ied_set_ieditor_pic_rect(hdb_hid hid, const hrw_log_rect* rect);
int hrw_b_ied_get_ieditor_pic_rect(hdb_hid hid, hrw_log_rect* rect);
