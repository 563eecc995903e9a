// Loading the colour schemes when the first text window opens: the token
// file from the program directory, the macrofunction names of the user's
// libraries (the .inc files of each QUELLIS_LIB directory) for OHDL and VHDL
// text, the predefined VHDL functions of vhdstdfn.tok, and the assignment
// file's keywords; and freeing them all when the last window closes.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "tedw/ted_internal.h"
#include "tedw/teds.h"

// Loading runs once between the first open and the last close, guarded by a state flag that the
// scheme code keeps. The token file is parsed first because the later steps look up their schemes
// by extension and find none before that. Macrofunction names and predefined functions are then
// added, and the keyword callback, if one is installed, comes last. A missing token file switches
// colouring off but still returns 1; a result of 0 means that memory ran out.
#define TED_UNIT "tedsmain"

namespace {

constexpr const char* kTokenFile = "tedsdflt.tok";
constexpr int kMissingTokenFile = 7;
constexpr int kMaxWord = 1024;

ted_keyword_source acf_keywords = nullptr;

std::string exe_path(const char* name) {
  char path[1024] = {};
  ge_get_exe_path(path, name, "");
  return path;
}

bool exists(const std::string& path) { return ted_u_io_file_exist(path.c_str()) != 0; }

// Adds a name with a class to a scheme: false when memory ran out.
bool add(const char* name, int token_class, ted_color_scheme* scheme) {
  // A name that is present already (3) counts as success, so libraries that share a name do not
  // stop the loading.
  return ted_s_schm_add_predefined_token_to_color_scheme(name, token_class, scheme) != 2;
}

}  // namespace

// A source installed after the schemes were loaded is not asked until they are loaded again.
void ted_s_schm_set_acf_keyword_source(ted_keyword_source source) { acf_keywords = source; }

int ted_s_main_init_syntax_coloring() {
  std::int32_t state = 0;
  ted_s_schm_set_n_get_init_state(0, &state);
  if (state != 0) return 1;
  const int result = ted_s_schm_initialize_color_schemes();
  // The state is set even when loading failed, so later calls return 1 without another try until
  // the close function resets it.
  state = 1;
  ted_s_schm_set_n_get_init_state(1, &state);
  return result;
}

void ted_s_main_close_syntax_coloring() {
  ted_s_schm_free_color_scheme_memory();
  std::int32_t state = 0;
  ted_s_schm_set_n_get_init_state(1, &state);
}

void ted_s_schm_check_for_token_file() {
  if (exists(exe_path(kTokenFile))) return;
  std::int32_t flag = 1;
  // While this flag is set, ted_s_schm_syntax_coloring_is_on answers 0 whatever the user's setting
  // says.
  ted_s_schm_set_n_get_initialization_error(1, &flag);
  ted_u_err_ask_user(kMissingTokenFile, kTokenFile);
}

int ted_s_schm_initialize_color_schemes() {
  const std::string path = exe_path(kTokenFile);
  if (!exists(path) || ted_s_yacc_open_file(path.c_str()) == 0) {
    std::int32_t flag = 1;
    ted_s_schm_set_n_get_initialization_error(1, &flag);
    return 1;
  }
  // The parser's result goes to the close call, so the file is closed whether or not the parse
  // succeeded.
  ted_s_yacc_close_file(ted_s_yyparse());
  const int result = ted_s_schm_load_macrofunctions_into_color_schemes();
  if (result != 0 && acf_keywords != nullptr) acf_keywords(ted_s_schm_load_acf_keyword_into_color_scheme);
  return result;
}

// Steps through the list one directory per call: an empty buffer starts at the front, a filled one
// asks for the next, and an empty result ends the walk. With "C:\m;D:\n\" the first call starts at
// 0 and builds a pattern from "C:\m/"; the second finds the semicolon at 4, starts at 5 and adds
// no slash to "D:\n\"; the third finds no semicolon and empties the buffer.
char* ted_s_schm_get_next_macrofunction_library(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  const char* value = ge_get_cfg("QUELLIS_LIB");
  if (value == nullptr) {
    buffer[0] = '\0';
    return buffer;
  }
  const std::string list(value, std::min<std::size_t>(std::strlen(value), kMaxWord));
  // The directory returned last is remembered by its place in the list.
  static std::size_t last_start = 0;
  std::size_t start = 0;
  if (buffer[0] == '\0') {
    while (start < list.size() && (list[start] == ' ' || list[start] == ';' || list[start] == '\t')) ++start;
  } else {
    const std::size_t semi = list.find(';', last_start);
    if (semi == std::string::npos) {
      buffer[0] = '\0';
      return buffer;
    }
    start = semi + 1;
  }
  // Kept after the leading separators were skipped, so the next search for a semicolon cannot stop
  // at one of them.
  last_start = start;
  std::size_t end = list.find(';', start);
  if (end == std::string::npos) end = list.size();
  std::string dir = list.substr(start, end - start);
  if (dir.empty()) {
    buffer[0] = '\0';
    return buffer;
  }
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  dir += "*.";
  dir += ge_get_file_ext(GE_FT_INC);
  ge_strncpy(buffer, dir.c_str(), static_cast<unsigned>(size));
  return buffer;
}

// Returns 0 as soon as a name cannot be stored for lack of memory. Either scheme may be absent,
// and its names are then skipped.
int ted_s_schm_load_macrofunctions_into_color_schemes() {
  ted_color_scheme* tdf = ted_s_schm_get_color_scheme_for_extension(ge_get_file_ext(GE_FT_TDF));
  ted_color_scheme* vhd = ted_s_schm_get_color_scheme_for_extension(ge_get_file_ext(GE_FT_VHD));
  int result = 1;
  char dir[kMaxWord + 1] = {};
  for (ted_s_schm_get_next_macrofunction_library(dir, sizeof dir); dir[0] != '\0' && result != 0;
       ted_s_schm_get_next_macrofunction_library(dir, sizeof dir)) {
    find_t found{};
    for (int r = ge_dos_findfirst(dir, _A_NORMAL | _A_RDONLY, &found); r == 0 && result != 0;
         r = ge_dos_findnext(&found)) {
      char base[256] = {};
      ge_splitpath(found.name, nullptr, nullptr, base, nullptr);
      if (base[0] == '\0') continue;
      if (tdf != nullptr && !add(base, TEDE_MACROFUNCTION_CLASS, tdf)) result = 0;
      if (result != 0 && vhd != nullptr) {
        // A VHDL identifier cannot begin with a digit, so a file named 7400 is listed as A_7400 in
        // the VHDL scheme but as 7400 in the other.
        std::string name =
            std::isdigit(static_cast<unsigned char>(base[0])) ? std::string("A_") + base : base;
        if (name.size() > 255) name.resize(255);
        if (!add(name.c_str(), TEDE_MACROFUNCTION_CLASS, vhd)) result = 0;
      }
    }
    // Reached also after a failed add, so the search is closed before the function returns 0.
    ge_dos_findclose(&found);
  }
  if (result == 0 || vhd == nullptr) return result;
  const std::string functions = exe_path("vhdstdfn.tok");
  std::FILE* f = std::fopen(functions.c_str(), "rb");
  if (f == nullptr) return result;
  std::string word;
  auto flush = [&] {
    if (!word.empty() && result != 0 && !add(word.c_str(), TEDE_PREDEFINED_FUNCTION_CLASS, vhd)) result = 0;
    word.clear();
  };
  for (int c = std::fgetc(f); c != EOF && result != 0; c = std::fgetc(f)) {
    if (std::isspace(c) || c == 0) {
      flush();
    } else if (word.size() < kMaxWord) {
      // A longer word is cut to its first 1024 characters.
      word += static_cast<char>(c);
    }
  }
  // The last word may end at the end of the file with no white space behind it, so it is added
  // here.
  flush();
  std::fclose(f);
  return result;
}

void ted_s_schm_load_acf_keyword_into_color_scheme(const char* keyword) {
  ted_color_scheme* acf = ted_s_schm_get_color_scheme_for_extension(ge_get_file_ext(GE_FT_ACF));
  // The result is dropped: a keyword that cannot be stored just stays uncoloured.
  if (acf != nullptr && keyword != nullptr && keyword[0] != '\0')
    ted_s_schm_add_predefined_token_to_color_scheme(keyword, TEDE_KEYWORD_CLASS, acf);
}
