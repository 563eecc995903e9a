// Synthesis style lookups: the values of logic options in the project's
// named styles and in the built-in styles, read from the project's
// assignments.  The packed option record and the family classes they use
// are in genlib/ge_style.h.
#pragma once

#include "genlib/ge_style.h"
#include "hrw/hrw_project.h"

// --- Styles ------------------------------------------------------------------------------
// A node here is a hierarchy tree; its ACF is that of the tree's instance node.

// The tree of the project being compiled.
hrw_hnode_id ge_ss_get_project();
// The project's default style name (ACF STYLE); when unset, NORMAL, which is
// then stored.  Copies at most size characters and a terminator at
// name_out[size] when name_out is given.  Returns node.
hrw_hnode_id ge_ss_get_default_style(hrw_hnode_id node, char* name_out, int size);
// The database value of an option in a named style (family_code 0: the
// node's device family).  Option 23 and 31-37 give 16, option 28 gives 5.
int ge_ss_get_synth_value(hrw_hnode_id node, int option, const char* style, int family_code);
// The value in the project's default style, else in SYS_NORMAL.
int ge_ss_get_def_synth_value(int option, int family_code, hrw_hnode_id node);
// The value in the built-in style SYS_NORMAL (family_code 0: the project's family).
int ge_ss_get_ovanti_synth_value(int option, int family_code);
// The value in SYS_CONTROL_ENABLE: 0 when the option applies to the family.
int ge_ss_get_control_status(int option, int family_code);
// Fills rec with every style option of a named style of the compiled project;
// 1, or 0 (rec unchanged) for an absent, empty or unknown style or no rec.
int ge_ss_get_at_struct_of_style(const char* style, at_struct* rec, int family_code);
// 1 when style is a valid style name of the project, else 0 with an error
// text (128 bytes) when error_text is given.
int ge_ss_check_style_attr_value(const char* style, char* error_text);
