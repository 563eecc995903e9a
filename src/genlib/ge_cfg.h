// Ini file and configuration access.
//
// Settings live in quellis.ini (directory QUELLIS_INI, else HOME) in the
// private-profile format.  Values read come back as pointers into an 8 KB ring
// buffer (ini) or into the project's assignment store (ACF); a caller that
// keeps a value copies it.  An absent key gives a null pointer.
#pragma once

// The ring buffer that holds the values returned by the ini readers.
constexpr int GE_CFG_BUFFER_SIZE = 8192;
// Longest value text returned; longer values are cut.
constexpr int GE_CFG_MAX_VALUE = 1999;

extern char ge_cfg_buffer[GE_CFG_BUFFER_SIZE + 1];
extern int ge_cfg_buffer_count;

// --- The ini file --------------------------------------------------------------

// Builds the ini path into path (1025 bytes); 1 when the file exists, else 0.
int ge_locate_system_ini_file(char* path);
// Creates the ini file empty if it does not exist; 1 when it exists afterwards.
int ge_create_system_ini_file(const char* path);
// Reports once when the ini file exists but cannot be written; returns value.
int ge_check_writable_system_ini(int value);
// WritePrivateProfileString on the ini file (created first when missing).
int ge_set_private_profile_string(const char* section, const char* key, const char* value);
// GetPrivateProfileString on the ini file (created first when missing).
int ge_get_private_profile_string(const char* section, const char* key, const char* def,
                                  char* buffer, int size);
// Value of key in section from the ini file, in the ring buffer; null when absent.
const char* ge_get_profile_string(const char* section, const char* key);

// --- Program and tool settings -------------------------------------------------

// Value of key in [system], or null.
const char* ge_get_cfg(const char* key);
// Value of key in any section, or null.
const char* ge_get_app_cfg(const char* section, const char* key);
// Writes key=value into [system]; a null value removes the key.
int ge_put_cfg(const char* key, const char* value);
// Writes count keys into [system] in one save of the ini file, each as
// ge_put_cfg would (a null value removes its key).
int ge_put_cfg_keys(const char* const* keys, const char* const* values, int count);
// Writes key=value into section; the section "system" (any case) is refused.
int ge_put_app_cfg(const char* section, const char* key, const char* value);

// Between a start and its stop (they nest), the ini file once read is
// answered from memory: writes through this module show at once, a change
// by another program after the last stop (mw_profile_hold_start).
void ge_cfg_hold_start();
void ge_cfg_hold_stop();
// Holds the ini file for the guard's scope.
class ge_cfg_hold {
 public:
  ge_cfg_hold() { ge_cfg_hold_start(); }
  ~ge_cfg_hold() { ge_cfg_hold_stop(); }
  ge_cfg_hold(const ge_cfg_hold&) = delete;
  ge_cfg_hold& operator=(const ge_cfg_hold&) = delete;
};

// --- Project settings (ACF first, then the ini file) ----------------------------

// ge_get_prj_app_cfg("project", key).
const char* ge_get_prj_cfg(const char* key);
// The project's ACF value of key when non-empty, else the ini value in section, else null.
const char* ge_get_prj_app_cfg(const char* section, const char* key);
// Sets (or, for a null/empty value, deletes) the ACF variable key; other keys are dropped.
void ge_put_prj_cfg(const char* key, const char* value);
// As ge_put_prj_cfg; section is not used.
void ge_put_prj_app_cfg(const char* section, const char* key, const char* value);
// The project's assignments sit above the library: the hierarchy installs
// how a setting is read from and written to the current project when the
// program starts (hrw/hrw_proj_ids.cpp).  Until then there is no project.
struct ge_project_settings {
  const char* (*get)(const char* key);            // the project's value, or null
  void (*put)(const char* key, const char* value);  // null/empty deletes
  // The keyword of an ACF variable into buffer (empty for none); returns variable.
  int (*variable_name)(int variable, char* buffer, int size);
};
// The keyword of an ACF variable as the installed answers give it.
int ge_prj_variable_name(int variable, char* buffer, int size);
// Installs the hierarchy's answers; returns the previous ones.
ge_project_settings ge_set_project_settings(const ge_project_settings& settings);

// --- Typed project settings ------------------------------------------------------

// Copies the value into buffer (size bytes); 0 found, 1 absent.
int ge_get_prj_str(const char* key, char* buffer, int size);
// Reads a decimal number; 0 when one was read, else 1 (target untouched).
int ge_get_prj_int_val(const char* key, int* value);
// As ge_get_prj_int_val on ge_get_prj_app_cfg(section, key).
int ge_get_prj_app_int_val(const char* section, const char* key, int* value);
// "on"/"1" give 1, "off"/"0" give 0 (any case): result 0; else 1 (target untouched).
int ge_get_prj_bool_val(const char* key, int* value);
// Writes the number as decimal text.
void ge_put_prj_int_val(const char* key, int value);
// As ge_put_prj_int_val through ge_put_prj_app_cfg.
void ge_put_prj_app_int_val(const char* section, const char* key, int value);
// Writes "ON" for non-zero, "OFF" for zero.
void ge_put_prj_bool_val(const char* key, int value);
