// Search of design libraries: a file named by a design (symbol, include
// file, library mapping or EDIF command file) is looked for in the project
// directory, then in the user's library directories (USER_LIB), then in the
// installation's (QUELLIS_LIB), with the letter-case tolerance that the
// [system] key FILE_CASE_SEARCH_MODE selects.
//
// A library list is a text of directory entries each followed by ';'; an
// empty entry stands for the project directory.
#pragma once

#include <string>

// Size of a library list buffer.
inline constexpr int GE_LIBRARY_LIST_SIZE = 8192;

// --- library lists ---
// Builds the list (GE_LIBRARY_LIST_SIZE bytes): ";", then USER_LIB, then
// QUELLIS_LIB, then the program directory's lib/mega and lib/prim when they
// exist.
char* ge_GetConfigLibs(char* list);
// The directory lib/<name> beside the program ("" when it does not exist).
std::string ge_installed_lib_dir(const char* name);
// Appends the ';'-separated entries to list, dropping empty entries and one
// trailing '/' or '\' of each; list ends with ';'.  Returns entries.
const char* ge_ExtractSemiColons(const char* entries, char* list);

// --- searching ---
// Looks name up along list (null: the project directory); 1 with the path
// found in path (1024 bytes), or 0 with path empty.  In the project
// directory the name's base name and extension are looked for; in a library
// directory the name as given after the directory and "/", unless it would
// lead outside that directory (a ".." above the name's own directories).
int ge_search_path(const char* list, const char* name, char* path);
// ge_search_path along ge_GetConfigLibs, the result resolved; 0 found, 1 not.
int ge_search_config_paths(const char* name, char* path);
// As ge_search_config_paths, with the "lmf" and "edc" directories beside
// the program directory at the end of the list; 0 found, 1 not.
int ge_search_config_lmf_edc_paths(const char* name, char* path);
// Forgets the case mode, so that the next search reads FILE_CASE_SEARCH_MODE
// again (the mode is otherwise read once per run).
void ge_reset_file_case_search_mode();
