// Path validation.
#include "genlib/ge_pathval.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"

namespace {

constexpr msg_id GE_FAILED_CHECK = 0x492A002D;
constexpr std::size_t MAX_NAME = 255;
constexpr std::size_t MAX_EXT_WITH_DOT = 5;
constexpr int MAX_DIR_NAMES = 1024;

void failed_check(const char* condition, int line) { ge_internal_error(GE_FAILED_CHECK, condition, "gepath", line); }

bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool is_fname_char(char c) { return is_alnum(c) || (c != '\0' && std::strchr("?*-_~()", c) != nullptr); }

bool is_dir_char(char c) { return is_alnum(c) || c == '?' || c == '*' || ge_is_special_char(c); }

bool all_of(const char* s, bool (*ok)(char)) {
  for (; *s; ++s)
    if (!ok(*s)) return false;
  return true;
}

// The directory part of text (up to and including its last '/') must
// split into valid directory names.
bool valid_directories(char* directory) {
  std::vector<char*> names(MAX_DIR_NAMES);
  int count = 0;
  if (!ge_split_dir_names(directory, names.data(), MAX_DIR_NAMES, &count)) return false;
  for (int i = 0; i < count; ++i)
    if (!ge_is_valid_dir_name(names[i])) return false;
  return true;
}

bool valid_drive(char** text) {
  char* colon = std::strchr(*text, ':');
  if (colon == nullptr) return true;
  std::size_t n = static_cast<std::size_t>(colon - *text);
  if (n > 2 || n == 0 || !((*text)[0] >= 'a' && (*text)[0] <= 'z')) return false;
  *text = colon + 1;
  return true;
}

}  // namespace

int ge_is_special_char(int c) {
  static const char specials[] = "`-=[]\\;',.~!@#$%^&*()_+{}|:\"<>?";
  static_assert(sizeof specials - 1 == 31);
  return c != 0 && std::strchr(specials, c) != nullptr ? 1 : 0;
}

char* ge_find_path_delim(const char* text) { return const_cast<char*>(std::strchr(text, '/')); }

int ge_is_valid_fname_ext(char* name) {
  if (name == nullptr) {
    failed_check("fname_ext != NULL", __LINE__);
    return 0;
  }
  if (*name == '\0') failed_check("*fname_ext != '\\0'", __LINE__);
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 1;
  if (char* dot = std::strrchr(name, '.')) {
    if (std::strlen(dot) > MAX_EXT_WITH_DOT) return 0;
    *dot = '\0';
    if (!all_of(dot + 1, is_fname_char)) return 0;
  }
  return std::strlen(name) <= MAX_NAME && all_of(name, is_fname_char) ? 1 : 0;
}

int ge_is_valid_dir_name(const char* name) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || *name == '\0') return 1;
  return std::strlen(name) <= MAX_NAME && all_of(name, is_dir_char) ? 1 : 0;
}

int ge_split_dir_names(char* directory, char** names, int capacity, int* count) {
  *count = 0;
  if (*directory == '\0') {
    failed_check("*directories != '\\0'", __LINE__);
    return 1;
  }
  if (ge_find_path_delim(directory) == nullptr) {
    failed_check("path_delim != NULL", __LINE__);
    return 1;
  }
  char* p = directory[0] == '/' ? directory + 1 : directory;
  while (char* slash = ge_find_path_delim(p)) {
    if ((slash > directory && slash[-1] == '/') || slash[1] == '/') return 0;
    if (*count >= capacity) {
      failed_check("count <= max_entries", __LINE__);
      return 1;
    }
    *slash = '\0';
    names[(*count)++] = p;
    p = slash + 1;
  }
  return 1;
}

int ge_is_valid_path(const char* path) {
  if (path == nullptr) return 0;
  char copy[GE_PATH_SIZE + 1];
  std::strncpy(copy, path, GE_PATH_SIZE);
  copy[GE_PATH_SIZE] = '\0';
  char* text = copy;
  ge_remove_space(&text);
  ge_convert_path_case(text);
  if (!valid_drive(&text)) return 0;
  char* last = std::strrchr(text, '/');
  if (last == nullptr) return *text == '\0' || ge_is_valid_fname_ext(text) ? 1 : 0;
  if (last[1] != '\0' && !ge_is_valid_fname_ext(last + 1)) return 0;
  last[1] = '\0';
  return valid_directories(text) ? 1 : 0;
}
