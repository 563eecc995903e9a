// Part and family table: the parts and families listed in partinfo.crf in the
// program directory, loaded once on first use, and the queries on it.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry of the table (a part, or a family when is_family is set).
struct part_info {
  char part_name[33];          // part name, or the family name of a family entry
  char generic_part_name[9];   // base name of the device description file (.ddf)
  char maf_part_name[10];      // base name of the routing architecture file (.maf)
  std::int32_t generic_part_type;
  std::int32_t package_type;   // 1 to 6, see ge_get_package_name
  char dmf_part_name[12];      // base name of the timing model file (.dmf)
  std::int32_t seventh;        // kept with the entry; no query reads it
  std::int32_t advanced_information;
  std::int32_t in_full_list;
  std::int32_t in_default_list;
  std::int32_t is_family;
  std::int32_t hidden;         // left out of every lookup but mode 12
  std::int32_t family_code;
};

// Lookup modes.
constexpr int GE_FRONT_END_MODE = 10;   // entries not hidden
constexpr int GE_DEFAULT_MODE = 11;     // entries not hidden (the forms without _mode_)
constexpr int GE_ALL_PARTS_MODE = 12;   // every entry

// Criteria of ge_find_next_part_id.
constexpr int GE_FAMILY_ENTRIES = 1;
constexpr int GE_PARTS_IN_FULL_LIST = 2;
constexpr int GE_PARTS_IN_DEFAULT_LIST = 3;

// ---- Loading -----------------------------------------------------------------
// Loads the table when needed; *table gets it (null when none). 1 when present.
int ge_get_part_info_pointer(part_info** table);
// Reads partinfo.crf; 1 on success, 0 when missing or damaged (a damaged file
// is reported; the entries read completely before the damage stay loaded).
int ge_read_part_and_family_info();
// The loader's work on the text of a part-information file (same result).
int ge_parse_part_and_family_info(const char* text, std::size_t size);
// Frees the table (end of the general library).
void ge_free_part_and_family_info();
// Entries (parts and families); 0 when the table cannot be loaded.
int ge_get_number_of_parts();
int ge_get_number_of_families();

// ---- Part-name queries ----------------------------------------------------------
int ge_mode_part_id_of_part_name(int mode, const char* name);
int ge_part_id_of_part_name(const char* name);
const char* ge_mode_generic_part_name(int mode, const char* name);
const char* ge_generic_part_name(const char* name);
const char* ge_mode_maf_part_name(int mode, const char* name);
const char* ge_maf_part_name(const char* name);
const char* ge_mode_dmf_part_name(int mode, const char* name);
const char* ge_dmf_part_name(const char* name);
int ge_mode_generic_part_type(int mode, const char* name);
int ge_generic_part_type(const char* name);
int ge_mode_package_type(int mode, const char* name);
int ge_package_type(const char* name);
int ge_mode_is_advanced_information(int mode, const char* name);
int ge_is_advanced_information(const char* name);

// ---- Enumeration and families -------------------------------------------------------
// First id above `after` meeting the criterion and the mode; 0 when none.
int ge_mode_find_next_part_id(int mode, int after, int criterion, int family_code);
int ge_find_next_part_id(int after, int criterion, int family_code);
// The first family entry of a code (its part_name is the family name); null when none.
const char* ge_mode_family_name_of_family(int mode, int family_code);
const char* ge_family_name_of_family(int family_code);
// The code of the family entry of that name (any case); 0 when none.
int ge_mode_family_of_family_name(int mode, const char* name);
int ge_family_of_family_name(const char* name);
// The first default-list part of the same family and generic type; null when none.
const char* ge_base_name_of_part(const char* name);
// "D", "J", "G", "Q", "T", "B" for package types 1 to 6; null otherwise.
const char* ge_get_package_name(int package_type);
