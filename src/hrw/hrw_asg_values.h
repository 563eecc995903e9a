// Value types of ACF keyword values and the predefined logic-synthesis styles.
#pragma once

#include "hrw/hrw_project.h"

inline constexpr int HRW_VALUE_TYPE_COUNT = 47;

struct hrw_value_info {
  int id;
  bool keyword;       // an ACF keyword with a text of its own
  bool is_default;    // the "default" form, shown with "~ "
  const char* display;
  const char* accepted;  // ";"-separated
};

struct hrw_pdef_row {
  int variable;
  int style;  // 17, 18, 19, 20 or 22
  int family_class;
  int value_type;
};

// --- Value types ---------------------------------------------------------------------

// The row of a value type; null outside 0..46.
const hrw_value_info* hrw_b_val_get_rec_ptr(int id);
// One field of a row: id, keyword flag, default flag, display text, accepted
// texts.  An id outside 0..46 is an internal error; the answer is 0 or null.
int hrw_b_val_get_value_type(int id);
int hrw_b_val_get_is_pdef_value_type(int id);
int hrw_b_val_get_is_default_value_type(int id);
const char* hrw_b_val_get_value_string(int id);
const char* hrw_b_val_get_valid_value_strings(int id);
// Checks that row i holds id i (an internal error names a row out of place); returns x.
int hrw_b_val_db_check(int x);
// The ACF text of a keyword type (without "~ "); null for other types.
const char* hrw_b_val_get_pdef_value_string(int id);
// Copies that text (empty when none) into buffer; returns value_type.
int hrw_acf_get_value_string(int value_type, char* buffer, int size);
// The value type of a text: 0 for none, 1 for empty or unknown.
int hrw_string_to_value_type(const char* text);
// The default type of a text: 0 for none, 30 for empty or unknown.
int hrw_string_to_default_value_type(const char* text);
// 1 for the predefined style names 17..22.
int hrw_b_val_is_hidden_value_type(int id);
// 1 when both types have equal ACF texts (ignoring case).
int hrw_is_equivalent_value_type(int a, int b);
// The attribute value of a value type or of a text's type.
int hrw_value_type_to_at_value(int variable, int id);
int hrw_string_to_at_value(int variable, const char* text);

// --- Predefined styles ----------------------------------------------------------------

// The row of the style table; null past its end.
const hrw_pdef_row* hrw_b_pdef_get_rec_ptr(int index);
// One field of a row: variable, style value type, family class, value type.
// An index outside the table is an internal error; the answer is 0.
int hrw_b_pdef_get_variable_type(int index);
int hrw_b_pdef_get_style_value_type(int index);
int hrw_b_pdef_get_synthesis_family(int index);
int hrw_b_pdef_get_value_type(int index);
// Spreads the table into the per-style arrays; returns x.
int hrw_b_pdef_init_sys_styles(int x);
// The value type a predefined style (17-20, 22) gives a variable in a family
// class; 0 when none.  Another style or class is an internal error.
int hrw_b_pdef_get_logic_spec(int style, int family_class, int variable);
// Writes NORMAL, FAST and WYSIWYG of every family class into the node's .acf
// assignments unless NORMAL.SLATE is there; 1 when written.
int hrw_init_styles(hrw_hnode_id node);
