// Ini file and configuration access.
#include "genlib/ge_cfg.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "genlib/ge_file.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_profile.h"

char ge_cfg_buffer[GE_CFG_BUFFER_SIZE + 1];
int ge_cfg_buffer_count = 0;

namespace {

constexpr int kIniPathSize = 1025;
constexpr const char* kIniName = "quellis.ini";
constexpr const char kAbsent[] = "\n";
constexpr msg_id kMsgIniNotWritable = 0x530D000C;  // statement 12 of "sy"

struct FamilyAlias {
  const char* found;
  const char* from_ini;
  const char* from_acf;
};

// Legacy names of the FAMILY key and their current names (null: unchanged).
constexpr FamilyAlias kFamilyAliases[] = {
    {"marl", "gravel", "gravel"},
    {"shale/flint", "flint/chalk", "flint"},
    {"flint", "flint/chalk", nullptr},
    {"slate_c", "SLATE", "SLATE"},
};

bool is_family_key(const char* key) { return key != nullptr && strcasecmp(key, "FAMILY") == 0; }

const char* map_family(const char* value, bool from_acf) {
  for (const FamilyAlias& alias : kFamilyAliases)
    if (strcasecmp(value, alias.found) == 0) {
      const char* current = from_acf ? alias.from_acf : alias.from_ini;
      return current != nullptr ? current : value;
    }
  return value;
}

// The ini file's path, whether the file is there or not; false (path
// empty) when there is no usable location.
bool ini_location(char* path) {
  path[0] = '\0';
  const char* dir = std::getenv("QUELLIS_INI");
  if (dir == nullptr) dir = std::getenv("HOME");
  if (dir == nullptr || *dir == '\0') return false;
  std::string full = dir;
  if (full.back() != '/') full += '/';
  full += kIniName;
  if (full.size() >= kIniPathSize) return false;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

// Locates the ini file and creates it empty when missing; false when there is
// no location at all.
bool prepare_ini(char* path) {
  if (ge_locate_system_ini_file(path)) return true;
  if (path[0] == '\0') return false;
  ge_create_system_ini_file(path);
  return true;
}

// Puts a value into the ring buffer, followed by two NULs.
const char* keep_value(const char* value) {
  const int length = static_cast<int>(std::strlen(value));
  if (length + 2 >= GE_CFG_BUFFER_SIZE - ge_cfg_buffer_count) ge_cfg_buffer_count = 0;
  char* slot = ge_cfg_buffer + ge_cfg_buffer_count;
  std::memcpy(slot, value, static_cast<size_t>(length));
  slot[length] = '\0';
  slot[length + 1] = '\0';
  ge_cfg_buffer_count += length + 2;
  return slot;
}

constexpr ge_project_settings kNoProject = {
    [](const char*) -> const char* { return nullptr; },
    [](const char*, const char*) {},
    [](int variable, char* buffer, int size) {
      if (buffer != nullptr && size > 0) buffer[0] = '\0';
      return variable;
    },
};

ge_project_settings project_settings = kNoProject;

bool parse_bool(const char* text, int* value) {
  if (strcasecmp(text, "on") == 0 || std::strcmp(text, "1") == 0) {
    *value = 1;
    return true;
  }
  if (strcasecmp(text, "off") == 0 || std::strcmp(text, "0") == 0) {
    *value = 0;
    return true;
  }
  return false;
}

int parse_int(const char* text, int* value) {
  int number = 0;
  if (text == nullptr || std::sscanf(text, "%d", &number) != 1) return 1;
  *value = number;
  return 0;
}

}  // namespace

// --- The ini file --------------------------------------------------------------

int ge_locate_system_ini_file(char* path) {
  if (!ini_location(path)) return 0;
  return ge_access(path, F_OK) == 0 ? 1 : 0;
}

int ge_create_system_ini_file(const char* path) {
  const int fd = ge_open(path, O_RDWR | O_CREAT, 0666);
  if (fd >= 0) ge_close(fd);
  return ge_access(path, F_OK) == 0 ? 1 : 0;
}

int ge_check_writable_system_ini(int value) {
  char path[kIniPathSize];
  if (ge_locate_system_ini_file(path) && ge_access(path, W_OK) != 0) ge_post_msg(0, kMsgIniNotWritable, path);
  return value;
}

int ge_set_private_profile_string(const char* section, const char* key, const char* value) {
  char path[kIniPathSize];
  if (!prepare_ini(path)) return 0;
  return WritePrivateProfileString(section, key, value, path);
}

int ge_get_private_profile_string(const char* section, const char* key, const char* def, char* buffer,
                                  int size) {
  if (buffer == nullptr || size <= 0) return 0;
  char path[kIniPathSize];
  if (!ini_location(path)) {
    ge_strncpy(buffer, def, static_cast<unsigned>(size));
    return static_cast<int>(std::strlen(buffer));
  }
  // The read's own look at the file tells whether it is there: a missing
  // file reads as an empty one and is then created empty, as a write would
  // find it, without a look of its own before each read.
  bool missing = false;
  const auto n = mw_get_profile_string(section, key, def, buffer, static_cast<DWORD>(size), path, &missing);
  if (missing) ge_create_system_ini_file(path);
  return static_cast<int>(n);
}

const char* ge_get_profile_string(const char* section, const char* key) {
  if (section == nullptr || key == nullptr) return nullptr;
  char value[GE_CFG_MAX_VALUE + 1];
  // The default is a line break, which no value read from a line can hold:
  // it comes back only for an absent key, so one read of the file tells.
  ge_get_private_profile_string(section, key, kAbsent, value, sizeof value);
  if (value[0] == kAbsent[0]) return nullptr;
  const char* kept = keep_value(value);
  return is_family_key(key) ? map_family(kept, false) : kept;
}

// --- Program and tool settings -------------------------------------------------

const char* ge_get_cfg(const char* key) { return ge_get_profile_string("system", key); }

const char* ge_get_app_cfg(const char* section, const char* key) { return ge_get_profile_string(section, key); }

int ge_put_cfg(const char* key, const char* value) {
  if (key == nullptr) return 0;
  return ge_set_private_profile_string("system", key, value);
}

int ge_put_cfg_keys(const char* const* keys, const char* const* values, int count) {
  char path[kIniPathSize];
  if (!prepare_ini(path)) return 0;
  return mw_write_profile_strings("system", keys, values, count, path);
}

int ge_put_app_cfg(const char* section, const char* key, const char* value) {
  if (section == nullptr || strcasecmp(section, "system") == 0) return 0;
  return ge_set_private_profile_string(section, key, value);
}

void ge_cfg_hold_start() { mw_profile_hold_start(); }

void ge_cfg_hold_stop() { mw_profile_hold_stop(); }

// --- Project settings (ACF first, then the ini file) ----------------------------

const char* ge_get_prj_cfg(const char* key) { return ge_get_prj_app_cfg("project", key); }

const char* ge_get_prj_app_cfg(const char* section, const char* key) {
  const char* value = project_settings.get(key);
  if (value != nullptr && is_family_key(key)) value = map_family(value, true);
  if (value == nullptr || *value == '\0') return ge_get_app_cfg(section, key);
  return value;
}

void ge_put_prj_cfg(const char* key, const char* value) { ge_put_prj_app_cfg("project", key, value); }

void ge_put_prj_app_cfg(const char* /*section*/, const char* key, const char* value) { project_settings.put(key, value); }

int ge_prj_variable_name(int variable, char* buffer, int size) {
  return project_settings.variable_name(variable, buffer, size);
}

ge_project_settings ge_set_project_settings(const ge_project_settings& settings) {
  return std::exchange(project_settings, settings);
}

// --- Typed project settings ------------------------------------------------------

int ge_get_prj_str(const char* key, char* buffer, int size) {
  const char* value = ge_get_prj_cfg(key);
  if (value == nullptr) return 1;
  ge_strncpy(buffer, value, static_cast<unsigned>(size));
  return 0;
}

int ge_get_prj_int_val(const char* key, int* value) { return parse_int(ge_get_prj_cfg(key), value); }

int ge_get_prj_app_int_val(const char* section, const char* key, int* value) {
  return parse_int(ge_get_prj_app_cfg(section, key), value);
}

int ge_get_prj_bool_val(const char* key, int* value) {
  const char* text = ge_get_prj_cfg(key);
  return text != nullptr && parse_bool(text, value) ? 0 : 1;
}

void ge_put_prj_int_val(const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  ge_put_prj_cfg(key, text);
}

void ge_put_prj_app_int_val(const char* section, const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  ge_put_prj_app_cfg(section, key, text);
}

void ge_put_prj_bool_val(const char* key, int value) { ge_put_prj_cfg(key, value != 0 ? "ON" : "OFF"); }
