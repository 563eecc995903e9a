// Synthesis styles, the packed option record and the synthesis family
// classes.  Values are database values (0, 1, 3 first/second/third choice,
// 2 not set; chain lengths are numbers, -1 not set).
#pragma once

#include <cstddef>
#include <cstdint>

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
