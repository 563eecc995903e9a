// The current project's trees and assignment store as the assignment layer
// reaches them.
//
// A node of the hierarchy is named across the assignment layer by its
// hierarchy id: the first file record (hdb_ieditor) of its instance node.
// Every file record of a node reaches the same node, and every node of a
// project reaches the project's one assignment store (acf/acf.h), shared by
// the user tree and the compiler tree.
#pragma once

#include <cstdint>
#include <string>

#include "acf/acf.h"
#include "hrw/hrw_tree.h"

// A hierarchy node as the assignment layer names it; null when none.
using hrw_hnode_id = hdb_hid;

// --- Project and tree ids ----------------------------------------------------------

// The current project's user root, owner of the project's assignments; null
// when no project is current.
hrw_hnode_id hrw_get_project_hnode_id();
// The current project's compiler root; null when no project is current.
hrw_hnode_id hrw_get_compiler_hnode_id();
// The project tree id: the first file record of the current project's user root.
hrw_hnode_id hrw_get_project_tree_id();
// The first file record of the current project's compiler root.
hrw_hnode_id hrw_get_compiler_tree_id();
// The node a file record belongs to, named by the node's first file record.
hrw_hnode_id hrw_b_ied_get_inode_id(hrw_hnode_id hid);
// The instance node of a hierarchy id; null for none.
hdb_inode* hrw_inode_of(hrw_hnode_id hid);

// --- Facts of a node ---------------------------------------------------------------

// The assignment store of the node's project; null for a null node.
acf_database* hrw_get_acf_database(hrw_hnode_id node);
acf_database* hrw_get_acf_db(hrw_hnode_id node);  // the same
// Copies the node's hierarchy path in the numbers form ("|" for a root); the
// buffer is untouched for a null node or a path that does not fit.
void hrw_b_inod_get_inode_hpath(hrw_hnode_id node, char* buffer, int size);
// Copies the full path of the file the record names (empty for none).
void hrw_get_full_path_name(hrw_hnode_id hid, char* buffer, int size);

// --- The compiled netlist (hrw_netlist.cpp) ------------------------------------------

inline constexpr int HRW_NETLIST_CURRENT = 0;
inline constexpr int HRW_NETLIST_DESIGN_CHANGED = 1;  // a design file is newer
inline constexpr int HRW_NETLIST_COMPILE_FAILED = 2;  // a later compile failed (its report)
struct hrw_netlist_state {
  int kind = HRW_NETLIST_CURRENT;
  std::string newer_file;  // the design file or the report that is newer
};
// Whether the current project's netlist file at the path still describes
// the project; current for a path that names no file.
hrw_netlist_state hrw_netlist_currency(const char* netlist_path);

// --- ACF variables (assignment layer) -------------------------------------------------

// Copies the variable's keyword into buffer (size bytes); returns variable.
int hrw_acf_get_variable_name(int variable, char* buffer, int size);
// Sets a project setting in the variable's own section (null/empty text deletes it);
// 1, or 0 when the variable has no section.
int hrw_acf_set_variable(hrw_hnode_id node, int file_kind, int source, int variable, const char* text);
