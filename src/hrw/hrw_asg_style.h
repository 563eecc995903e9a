// Hierarchy trees, ACF variable access and logic-synthesis styles of the
// assignment layer, as the option and style lookups of the general library
// use them.  This is a small stand-in: styles live in an in-memory table per
// node, and the predefined SYS_ styles are a fixed table per synthesis
// family class.
#pragma once

#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_project.h"

// Value types of the predefined value strings (hrw_acf_get_value_string).
inline constexpr int HRW_VALUE_NORMAL = 14;
inline constexpr int HRW_VALUE_SYS_NORMAL = 17;
inline constexpr int HRW_VALUE_SYS_FAST = 18;
inline constexpr int HRW_VALUE_SYS_WYSIWYG = 19;
inline constexpr int HRW_VALUE_SYS_NEW_DEFAULT = 20;
inline constexpr int HRW_VALUE_SYS_IND_DEFAULT = 21;
inline constexpr int HRW_VALUE_SYS_CONTROL_ENABLE = 22;

// ACF variables read here.
inline constexpr int HRW_VAR_DEFAULT_STYLE = 90;   // STYLE of the project's synthesis options
inline constexpr int HRW_VAR_DEVICE_FAMILY = 91;

// --- Hierarchy trees ------------------------------------------------------------------
// A tree is the root instance node of a hierarchy.

// The current project's top tree; null when no project is loaded.
hrw_hnode_id hrw_get_project_tree_id();
// The tree of the project being compiled; null when no project is open.
hrw_hnode_id hrw_get_compiler_tree_id();
// The instance node whose ACF belongs to the tree.
hrw_hnode_id hrw_b_ied_get_inode_id(hrw_hnode_id tree);
// Copies DEVICE_FAMILY at the tree's instance node (empty when unassigned);
// returns tree.
hrw_hnode_id hrw_get_device_family(hrw_hnode_id tree, char* buffer, int size);

// --- ACF variables ---------------------------------------------------------------------

// Reads a variable's first assignment at node in its own section: its text
// (size bytes) and source; empty and 0 without one.  1, or 0 when the
// variable has no section.
int hrw_acf_get_variable(hrw_hnode_id node, int file_kind, int source, int variable, int* source_out, char* text_out,
                         int size);

// --- Logic-synthesis styles -----------------------------------------------------------

// 1 when node's ACF defines a style group whose name up to its first dot
// equals name (case ignored).
int hrw_asg_is_valid_style_name(hrw_hnode_id node, int file_kind, const char* name);
// Database value of an ACF variable in a named style for a synthesis family
// class: the node's style group "<style>.<class short name>", else the
// predefined SYS_<style> (SYS_NEW_DEFAULT for other names); variables
// outside the logic options give the node's own assignment.  2 when unset.
int hrw_asg_get_style_at_value(hrw_hnode_id node, int file_kind, const char* style, int family_class, int variable);
// Database value of a variable in a predefined style (value type 17-22) for
// a class; other variables give the current project's assignment.
int hrw_asg_get_sys_style_at_value(int style_value_type, int family_class, int variable);

// --- Stand-in controls ----------------------------------------------------------------

// Stores value for variable in node's style group (e.g. "NORMAL.SLATE"); a
// null or empty value removes it.
void hrw_asg_stub_set_style_value(hrw_hnode_id node, const char* group, int variable, const char* value);
// Forgets every style group of node (call before freeing a node).
void hrw_asg_stub_clear_styles(hrw_hnode_id node);
