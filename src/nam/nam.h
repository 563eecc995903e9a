// Stand-in for the names database as the compiler database uses it: one
// in-memory table of names per open database, each with its node-type mask,
// record id, location and synonyms.  The names database replaces this
// header and nam_standin.cpp.
#pragma once

#include <cstdint>

// Results of nam_open_names_db.
inline constexpr int NAM_OPEN_OK = 0;
inline constexpr int NAM_OPEN_FAILED = 1;
inline constexpr int NAM_ALREADY_OPEN = 6;
// Results of nam_add_name_to_db.
inline constexpr int NAM_ADDED = 0;
inline constexpr int NAM_EXISTS = 2;
inline constexpr int NAM_ILLEGAL = 3;

// One entry of a names list: a name and its synonyms.
struct nam_list_entry {
  char* name;
  char** synonyms;  // null-terminated
  int synonym_count;
};
struct nam_names_list {
  nam_list_entry* entries;
  int count;
};

// Mode 1 creates an empty database, mode 2 shares the open one.
int nam_open_names_db(const char* path, int* id, int mode);
void nam_close_names_db(int id);
void nam_compute_fan_in(int id);
int nam_lock_names_db(int id);  // nonzero on success
void nam_unlock_names_db(int id);
int nam_add_name_to_db(int id, const char* name, const char* source_name, std::int32_t mask, std::int32_t db_id);
// 1 when the database holds the name (compared ignoring case), else 0.
int nam_name_exists_in_db(int id, const char* name);
void nam_set_mask_for_name(int id, const char* name, int all_synonyms, std::int32_t bits);
void nam_clear_mask_for_name(int id, const char* name, int all_synonyms, std::int32_t bits);
void nam_set_location_for_name(int id, const char* name, int row, int column);
int nam_get_primitive_name(int id, const char* name, char* buffer, int size);  // 0 on success
void nam_make_names_equivalent(int id, const char* name, const char* other);
int nam_get_names_list(int id, const char* pattern, int, std::int32_t type_mask, int, int, nam_names_list** list);
void nam_free_names_list(nam_names_list** list);

// --- Stand-in controls -------------------------------------------------------------
// The mask, row and column of a name; 0 when the name is unknown.
int nam_stub_get_name(int id, const char* name, std::int32_t* mask, int* row, int* column);
// Makes every open and lock call fail (1) or succeed (0).
void nam_stub_fail_open(int fail);
