// Synthesis styles, the packed option record and the synthesis family
// classes.  Values are database values (0, 1, 3 first/second/third choice,
// 2 not set; chain lengths are numbers, -1 not set).
#pragma once

#include <cstddef>
#include <cstdint>

#include "hrw/hrw_project.h"

// --- Packed option record ------------------------------------------------------------

// One value per option: the two chain lengths whole, every other option
// with a field as a two-bit field (most significant first):
//   word 2: options 0-5, 7, 9-17;  word 3: 18-26, 28-30, 38-41;
//   word 4: a spare field, then 42, 43, 44 (bits 31-24; bits 23-0 are kept).
struct at_struct {
  std::int32_t carry_length;    // option 6; -1 not set
  std::int32_t cascade_length;  // option 8; -1 not set
  std::uint32_t fields[3];      // words 2, 3 and 4
};
static_assert(sizeof(at_struct) == 20);
static_assert(offsetof(at_struct, cascade_length) == 4);
static_assert(offsetof(at_struct, fields) == 8);

// Every option unset (word 4's low 24 bits are left as they are); returns rec.
at_struct* ge_init_attribute_struct(at_struct* rec);
// Stores a database value (options 6 and 8 whole, others their low two
// bits; options without a field are ignored).
void ge_set_db_value_in_at_struct(int option, int db_value, at_struct* rec);
// Reads a database value (option 27 gives 2, options 31-37 give 16).
int ge_get_db_value_in_at_struct(int option, const at_struct* rec);
// Stores the database value of a value number of the option table.
void ge_set_attribute_struct(int option, int value, at_struct* rec);
// Every unset field of rec takes the field of defaults; returns rec.
at_struct* ge_set_default_attribute_struct(at_struct* rec, const at_struct* defaults);
// 1 when every field set in both records holds the same value, else 0.
int ge_compare_attribute_struct(const at_struct* a, const at_struct* b);

// --- Synthesis family classes ----------------------------------------------------------

inline constexpr int GE_SS_RIDGE = 0;
inline constexpr int GE_SS_SLATE = 1;
inline constexpr int GE_SS_BARROW = 2;
inline constexpr int GE_SS_LOOM = 3;
inline constexpr int GE_SS_CLASS_COUNT = 4;

struct ge_family_info {
  std::int32_t family;     // the class number, equal to its position
  const char* short_name;  // suffix of the class's style group names
};
extern const ge_family_info ge_family_info_table[GE_SS_CLASS_COUNT];

// The class of a part-table family code (internal error and class 0 for others).
int ge_ss_family_from_partinfo(int family_code);
// The class's record; null for a class outside 0-3.
const ge_family_info* ge_family_get_rec_ptr(int family_class);
// The record's class number and short name (internal error without record).
int ge_family_get_synthesis_family(int family_class);
const char* ge_family_get_synthesis_family_name(int family_class);
// Checks that every record's class number equals its position.
void ge_family_db_check();
// The short name in a static buffer (empty for a bad class).
const char* ge_ss_short_family_name(int family_class);
// The display name of a class from the part table's family names, e.g.
// "A/B"; computed once per class.
const char* ge_ss_family_name(int family_class);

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
