// Program and project paths.
#include "genlib/ge_path.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_file.h"

namespace {

// Statement 23 of the library: a part of a path was too long and was cut.
constexpr msg_id kMsgPathPartTooLong = 0x532A0017;

constexpr size_t kMaxDir = GE_DIR_SIZE - 2;  // directory text before its separator
constexpr size_t kMaxBase = 255;             // longer base names are reported
constexpr size_t kDeliveredBase = 250;       // base names delivered are at most this long
constexpr size_t kMaxExt = GE_EXT_SIZE - 1;  // extension with its dot
constexpr size_t kMaxDrive = 2;

char exe_drive[GE_DRIVE_SIZE];
char exe_dir[GE_DIR_SIZE];
char src_drive[GE_DRIVE_SIZE];
char src_dir[GE_DIR_SIZE];
char design_name_buffer[GE_BASE_SIZE];

// One-entry memory of an existence test: a file found once is taken to be
// present for as long as the same path is asked for.
struct ExistenceCheck {
  char path[GE_PATH_SIZE];
  int result = -1;
};
ExistenceCheck exe_check;
ExistenceCheck src_check;

int test_exists(ExistenceCheck& check, const char* path) {
  if (check.result == 0 && std::strcmp(check.path, path) == 0) return 0;
  check.result = ::access(path, F_OK);
  ge_strncpy(check.path, path, sizeof check.path);
  return check.result;
}

void copy_part(char* out, std::string_view text, size_t size) {
  if (out == nullptr) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n > 0) std::memcpy(out, text.data(), n);  // an empty view may have no data at all
  out[n] = '\0';
}

std::string_view trim_space(std::string_view text) {
  const char* blanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Path of the directory dir joined with name's base and the given extension.
void build_path(char* out, const char* dir, const char* name, const char* ext, bool ext_replaces_always) {
  char base[GE_BASE_SIZE];
  char own_ext[GE_EXT_SIZE];
  ge_splitpath(name, nullptr, nullptr, base, own_ext);
  const bool replace = ext != nullptr && (ext_replaces_always || *ext != '\0');
  ge_makepath(out, nullptr, dir, base, replace ? ext : own_ext);
}

// Splits at every '/' (at most 512 separators; a longer rest stays in the
// last component).
std::vector<std::string> split_components(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (int separators = 0; separators < 512; ++separators) {
    const size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) break;
    parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  parts.emplace_back(path.substr(start));
  return parts;
}

bool has_extension(const char* path) {
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  return ext[0] != '\0';
}

}  // namespace

char* ge_design_name = nullptr;

// --- Program directory -------------------------------------------------------

void ge_set_exe_path(const char* path) { ge_splitpath(path, exe_drive, exe_dir, nullptr, nullptr); }

int ge_get_exe_path(char* out, const char* name, const char* ext) {
  build_path(out, exe_dir, name, ext, false);
  return test_exists(exe_check, out);
}

void ge_make_exe_path(char* out, const char* name, const char* ext) { build_path(out, exe_dir, name, ext, false); }

// --- Project directory and design name -----------------------------------------

void ge_set_src_path(const char* path) {
  if (path == nullptr) return;
  char resolved[GE_PATH_SIZE];
  ge_strncpy(resolved, path, sizeof resolved);
  ge_ResolvePath(resolved);
  ge_design_name = design_name_buffer;
  ge_splitpath(resolved, src_drive, src_dir, design_name_buffer, nullptr);
  const size_t n = std::strlen(src_dir);
  if (n > 1 && src_dir[n - 1] == '\\') src_dir[n - 1] = '\0';
  if (src_dir[0] != '\0' && ::chdir(src_dir) != 0) {
    // The project directory is recorded all the same; files are then named
    // by their full paths.
  }
  ge_put_cfg("DESIGN_NAME", path);
}

int ge_get_src_path(char* out, const char* name, const char* ext) {
  build_path(out, src_dir, name, ext, true);
  return test_exists(src_check, out);
}

char* ge_get_design_name() { return ge_design_name; }

// --- Splitting and joining ---------------------------------------------------

void ge_splitpath(const char* path, char* drive, char* dir, char* base, char* ext) {
  for (char* part : {drive, dir, base, ext})
    if (part != nullptr) part[0] = '\0';
  if (path == nullptr || *path == '\0') return;
  bool too_long = false;
  std::string_view rest = trim_space(path);

  const size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view d = rest.substr(0, colon);
    if (drive != nullptr && d.size() > kMaxDrive) too_long = true;
    copy_part(drive, std::string(d.substr(0, kMaxDrive)) + ":", GE_DRIVE_SIZE);
    rest = rest.substr(colon + 1);
  }

  const size_t sep = rest.find_last_of("/\\");
  if (sep != std::string_view::npos) {
    std::string_view d = rest.substr(0, sep);
    if (dir != nullptr && d.size() > kMaxDir) too_long = true;
    copy_part(dir, std::string(d.substr(0, kMaxDir)) + rest[sep], GE_DIR_SIZE);
    rest = rest.substr(sep + 1);
  }

  const size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view e = rest.substr(dot);
    if (ext != nullptr && e.size() > kMaxExt) too_long = true;
    copy_part(ext, e.substr(0, kMaxExt), GE_EXT_SIZE);
    rest = rest.substr(0, dot);
  }

  if (base != nullptr && rest.size() > kMaxBase) too_long = true;
  copy_part(base, rest.substr(0, kDeliveredBase), GE_BASE_SIZE);

  if (too_long) ge_error(kMsgPathPartTooLong, path);
}

void ge_makepath(char* out, const char* /*drive*/, const char* dir, const char* base, const char* ext) {
  if (out == nullptr) return;
  std::string path = dir != nullptr ? dir : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  if (!path.empty() && path.back() != '/') path += '/';
  if (base != nullptr) path += base;
  if (ext != nullptr && *ext != '\0') {
    path += '.';
    path += ext[0] == '.' ? ext + 1 : ext;
  }
  copy_part(out, path, GE_PATH_SIZE);
}

// --- Normalising -------------------------------------------------------------

char* ge_ResolvePath(char* path) {
  if (path == nullptr || *path == '\0') return path;
  char dir[GE_DIR_SIZE];
  ge_splitpath(path, nullptr, dir, nullptr, nullptr);
  // A path from the root is whole as it is, whatever colon it holds (the
  // split takes the text up to the last one for a drive).
  if (path[0] != '/' && dir[0] != '/') {
    char joined[GE_PATH_SIZE];
    ge_get_src_path(joined, path, nullptr);
    std::memcpy(path, joined, std::strlen(joined) + 1);
  }
  ge_GetAbsolutePath(path);
  const size_t n = std::strlen(path);
  if (n < 3 && (n == 0 || path[n - 1] != '/')) {
    path[n] = '/';
    path[n + 1] = '\0';
  }
  return ge_convert_path_case(path);
}

char* ge_GetAbsolutePath(char* path) {
  if (path == nullptr || std::strstr(path, "..") == nullptr) return path;
  std::vector<std::string> parts = split_components(path);
  std::vector<bool> present(parts.size(), true);
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] != "..") continue;
    present[i] = false;
    for (size_t j = i - 1; j >= 1; --j) {
      if (present[j]) {
        present[j] = false;
        break;
      }
    }
  }
  std::string joined;
  bool first = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!present[i]) continue;
    if (!first) joined += '/';
    joined += parts[i];
    first = false;
  }
  if (!joined.empty() && joined.back() == '/') joined.pop_back();
  std::memcpy(path, joined.c_str(), joined.size() + 1);  // never longer than the input
  return path;
}

char* ge_construct_path(char* path, const char* default_ext) {
  if (path == nullptr) return path;
  char dir[GE_DIR_SIZE], base[GE_BASE_SIZE], ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, dir, base, ext);
  std::string full;
  if (dir[0] != '/') {
    char cwd[GE_PATH_SIZE];
    full = ge_getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    if (full.empty() || full.back() != '/') full += '/';
  }
  full = full + dir + base + ext;
  ge_GetAbsolutePath(full.data());
  copy_part(path, full.c_str(), GE_PATH_SIZE);
  if (ge_is_directory(path)) {
    const size_t n = std::strlen(path);
    if (n == 0 || path[n - 1] != '/') ge_strncat(path, "/", GE_PATH_SIZE);
    ge_strncat(path, "*", GE_PATH_SIZE);
  }
  if (default_ext != nullptr && *default_ext != '\0' && !has_extension(path)) ge_add_default_ext(path, default_ext);
  return ge_convert_path_case(path);
}

// --- Queries -----------------------------------------------------------------

int ge_is_directory(const char* path) {
  if (path == nullptr) return 0;
  char copy[GE_PATH_SIZE];
  ge_strncpy(copy, path, sizeof copy);
  const size_t n = std::strlen(copy);
  if (n > 0 && copy[n - 1] == ':') return 1;
  if (n == 3 && copy[1] == ':' && copy[2] == '\\') return 1;
  if (n > 0 && copy[n - 1] == '\\') copy[n - 1] = '\0';
  const DWORD attributes = GetFileAttributes(copy);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}

char* ge_getcwd(char* buf, int size) {
  if (buf == nullptr || size <= 0) return nullptr;
  return ::getcwd(buf, static_cast<size_t>(size));
}

int ge_strcmp_paths(const char* a, const char* b) { return std::strcmp(a, b); }

char* ge_convert_path_case(char* path) { return path; }

int ge_is_native_long_file_name() { return 0; }
