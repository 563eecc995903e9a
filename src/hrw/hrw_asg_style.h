// Logic-synthesis styles and the device family as the option and style
// lookups of the general library use them.  A style is the set of
// DEFINE_LOGIC_SYNTHESIS_STYLE sections "<style>.<class short name>" of a
// project; what a project's style does not say comes from the predefined
// styles (hrw_asg_values.h).  The project and tree ids are hrw_project.h's.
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

// --- Device family -----------------------------------------------------------------------

// Copies DEVICE_FAMILY of the tree's node (empty when unassigned); returns tree.
hrw_hnode_id hrw_get_device_family(hrw_hnode_id tree, char* buffer, int size);

// --- ACF variables ---------------------------------------------------------------------

// Reads a variable's first assignment at node in its own section: its text
// (size bytes) and source; empty and 0 without one.  1, or 0 when the
// variable has no section.
int hrw_acf_get_variable(hrw_hnode_id node, int file_kind, int source, int variable, int* source_out, char* text_out,
                         int size);

// --- Logic-synthesis styles -----------------------------------------------------------

// 1 when a DEFINE_LOGIC_SYNTHESIS_STYLE section of the kinds has an
// identifier whose part before the first "." equals name (case ignored).
int hrw_asg_is_valid_style_name(hrw_hnode_id node, int file_types, const char* name);
// Attribute value a named style gives a variable in a family class: the
// node's section "<style>.<class short name>", else the predefined
// SYS_<style> (SYS_NEW_DEFAULT for names other than NORMAL, FAST and
// WYSIWYG); a variable outside the logic options gives its own setting.
// 2 when nothing says.
int hrw_asg_get_style_at_value(hrw_hnode_id node, int file_types, const char* style, int family_class, int variable);
// Attribute value a predefined style (value type 17-20, 22) gives a logic
// option in a class; a project setting gives its value in the current
// project's user assignments.  2 when nothing says.
int hrw_asg_get_sys_style_at_value(int style, int family_class, int variable);

// --- Test controls ----------------------------------------------------------------------

// Sets value for variable in the node's style section group ("NORMAL.SLATE"),
// in the user's assignments and the compiler's copy; a null or empty value removes it.
void hrw_asg_stub_set_style_value(hrw_hnode_id node, const char* group, int variable, const char* value);
// Removes every style section assignment of the node's user and compiler kinds.
void hrw_asg_stub_clear_styles(hrw_hnode_id node);
