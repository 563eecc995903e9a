// Program and project paths.
//
// The program directory (executable and installed data), the project
// directory (where every project file lies) and the design name (base name of
// the project's top-level file), and the primitives that split, join and
// normalise '/'-separated paths.
#pragma once

// Buffer sizes every caller of the path functions provides.
constexpr int GE_PATH_SIZE = 1024;      // a full path
constexpr int GE_DRIVE_SIZE = 4;        // up to 2 characters and ':'
constexpr int GE_DIR_SIZE = 1025;       // directory with its trailing '/'
constexpr int GE_BASE_SIZE = 256;       // base name
constexpr int GE_EXT_SIZE = 6;          // extension with its dot, at most 5 characters

// The design name: null until the first project is set.
extern char* ge_design_name;

// --- Program directory -------------------------------------------------------

// Records the drive and directory of the executable's own path.
void ge_set_exe_path(const char* path);
// Program directory + base of name + ext (or name's own extension); 0 when the file exists.
int ge_get_exe_path(char* out, const char* name, const char* ext);
// The same path as ge_get_exe_path gives, without asking whether the file exists.
void ge_make_exe_path(char* out, const char* name, const char* ext);

// --- Project directory and design name -----------------------------------------

// Makes path's directory the project directory, changes into it, records the design name.
void ge_set_src_path(const char* path);
// Project directory + base of name + ext (an empty ext gives no extension); 0 when it exists.
int ge_get_src_path(char* out, const char* name, const char* ext);
// The design name, or null before the first project was set.
char* ge_get_design_name();

// --- Splitting and joining ---------------------------------------------------

// Splits path into drive, directory, base name and extension; any output may be null.
void ge_splitpath(const char* path, char* drive, char* dir, char* base, char* ext);
// Joins directory, base and extension into out (1024 bytes); the drive is ignored.
void ge_makepath(char* out, const char* drive, const char* dir, const char* base, const char* ext);

// --- Normalising -------------------------------------------------------------

// Makes path absolute (relative to the project directory) and removes "..", in place.
char* ge_ResolvePath(char* path);
// Removes ".." components in place.
char* ge_GetAbsolutePath(char* path);
// Turns a typed name into a full path in place: absolute, normalised, a directory
// becomes "dir/*", default_ext added when there is no extension.
char* ge_construct_path(char* path, const char* default_ext);

// --- Queries -----------------------------------------------------------------

// 1 when path names an existing directory (or a drive root), else 0.
int ge_is_directory(const char* path);
// The process's working directory, as getcwd.
char* ge_getcwd(char* buf, int size);
// Copies the file dialogs' current directory into out; returns size.
int ge_GetCurrentDirectory(int size, char* out);
// Compares two paths exactly, as strcmp.
int ge_strcmp_paths(const char* a, const char* b);
// Returns path unchanged: paths are case-sensitive on this host.
char* ge_convert_path_case(char* path);
// 0: file names are not native long names on this host.
int ge_is_native_long_file_name();
