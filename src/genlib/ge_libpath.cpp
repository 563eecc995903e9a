// Library lists and the search of a design's file along them.
#include "genlib/ge_libpath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"

namespace {

struct CaseMode {
  bool read = false;
  bool lower = true;        // then try the name in lower case
  bool insensitive = false; // then search the directory without regard to case
};
CaseMode case_mode;

void read_case_mode() {
  if (case_mode.read) return;
  case_mode = CaseMode{true, true, false};
  const char* v = ge_get_cfg("FILE_CASE_SEARCH_MODE");
  if (v == nullptr) return;
  if (strcasecmp(v, "ALL") == 0) case_mode = CaseMode{true, false, true};
  else if (strcasecmp(v, "SMART") == 0) case_mode = CaseMode{true, true, true};
  else if (strcasecmp(v, "EXACT") == 0) case_mode = CaseMode{true, false, false};
}

void copy_out(char* path, const std::string& s) {
  std::size_t n = s.size() < GE_PATH_SIZE - 1 ? s.size() : GE_PATH_SIZE - 1;
  std::memcpy(path, s.data(), n);
  path[n] = '\0';
}

bool is_file(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Whether name, put after a library directory and "/", stays inside that
// directory: a ".." may only climb back out of a directory the name itself
// went into.
bool stays_inside(std::string_view name) {
  int depth = 0;
  std::size_t p = 0;
  while (p <= name.size()) {
    std::size_t e = name.find_first_of("/\\", p);
    if (e == std::string_view::npos) e = name.size();
    const std::string_view part = name.substr(p, e - p);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    p = e + 1;
  }
  return true;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string dir_of(const std::string& p) {
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// The candidate of one entry: entry/name, or name's base name and
// extension in the project directory for the empty entry.
std::string candidate(std::string_view entry, const std::string& name) {
  if (!entry.empty()) return std::string(entry) + "/" + name;
  char out[GE_PATH_SIZE];
  ge_get_src_path(out, name.c_str(), nullptr);
  return out;
}

// Case-insensitive search of the candidate's directory for its base name;
// the extension stays as the name gives it.
bool search_insensitive(const std::string& cand, std::string* found) {
  std::string dir = dir_of(cand);
  std::string file = cand.substr(dir.size());
  std::size_t dot = file.rfind('.');
  std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool ok = false;
  while (dirent* de = ::readdir(d)) {
    std::string n = de->d_name;
    std::size_t ndot = n.rfind('.');
    std::string nbase = ndot == std::string::npos ? n : n.substr(0, ndot);
    std::string next = ndot == std::string::npos ? std::string() : n.substr(ndot);
    if (strcasecmp(next.c_str(), ext.c_str()) != 0 || strcasecmp(nbase.c_str(), base.c_str()) != 0) continue;
    std::string p = dir + nbase + ext;
    if (is_file(p) || is_file(dir + n)) {
      *found = is_file(p) ? p : dir + n;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

bool search_entry(std::string_view entry, const std::string& name, std::string* found) {
  if (!entry.empty() && !stays_inside(name)) return false;
  std::string c = candidate(entry, name);
  if (is_file(c)) return *found = c, true;
  if (case_mode.lower) {
    std::string l = candidate(entry, lower(name));
    if (is_file(l)) return *found = l, true;
  }
  return case_mode.insensitive && search_insensitive(c, found);
}

// Appends one entry; an entry of "/" alone becomes the empty entry, which
// stands for the project directory.
void append_entry(std::string* list, std::string_view entry) {
  if (entry.empty()) return;
  if (entry.back() == '/' || entry.back() == '\\') entry.remove_suffix(1);
  if (list->size() + entry.size() + 2 >= static_cast<std::size_t>(GE_LIBRARY_LIST_SIZE)) return;
  *list += entry;
  *list += ';';
}

// The program directory's parent directory, with a trailing '/'.
std::string install_dir() {
  char out[GE_PATH_SIZE];
  ge_get_exe_path(out, "x", "");
  std::string dir = dir_of(out);
  if (dir.size() > 1) dir.pop_back();
  return dir_of(dir);
}

int search_list(const std::string& list, const char* name, char* path) {
  if (!ge_search_path(list.c_str(), name, path)) return 1;
  ge_ResolvePath(path);
  return 0;
}

}  // namespace

const char* ge_ExtractSemiColons(const char* entries, char* list) {
  std::string out = list;
  std::string_view rest = entries ? entries : "";
  while (!rest.empty()) {
    std::size_t semi = rest.find(';');
    append_entry(&out, rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  }
  if (out.empty() || out.back() != ';') out += ';';
  std::memcpy(list, out.c_str(), out.size() + 1);
  return entries;
}

std::string ge_installed_lib_dir(const char* name) {
  char exe[GE_PATH_SIZE];
  ge_get_exe_path(exe, "x", "");
  if (dir_of(exe).empty()) return "";
  std::string installed = dir_of(exe) + "lib/" + name;
  struct stat st {};
  return stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? installed : "";
}

char* ge_GetConfigLibs(char* list) {
  std::strcpy(list, ";");
  ge_ExtractSemiColons(ge_get_cfg("USER_LIB"), list);
  ge_ExtractSemiColons(ge_get_cfg("QUELLIS_LIB"), list);
  // The library designs and the primitive symbols installed with the
  // program come last.
  for (const char* name : {"mega", "prim"}) {
    const std::string installed = ge_installed_lib_dir(name);
    if (!installed.empty()) ge_ExtractSemiColons(installed.c_str(), list);
  }
  return ge_convert_path_case(list);
}

int ge_search_path(const char* list, const char* name, char* path) {
  path[0] = '\0';
  read_case_mode();
  if (name == nullptr || *name == '\0') return 0;
  std::string_view rest = list ? list : ";";
  std::string found;
  while (!rest.empty()) {
    std::size_t semi = rest.find(';');
    std::string_view entry = rest.substr(0, semi);
    if (search_entry(entry, name, &found)) {
      copy_out(path, found);
      return 1;
    }
    if (semi == std::string_view::npos) break;
    rest = rest.substr(semi + 1);
  }
  return 0;
}

int ge_search_config_paths(const char* name, char* path) {
  char list[GE_LIBRARY_LIST_SIZE];
  return search_list(ge_GetConfigLibs(list), name, path);
}

int ge_search_config_lmf_edc_paths(const char* name, char* path) {
  char list[GE_LIBRARY_LIST_SIZE];
  std::string l = ge_GetConfigLibs(list);
  std::string base = install_dir();
  l += base + "lmf;" + base + "edc;";
  return search_list(l, name, path);
}

void ge_reset_file_case_search_mode() { case_mode.read = false; }
