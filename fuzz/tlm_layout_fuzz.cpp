// Reads arbitrary bytes as the toolbar layout file unix.tlm: every entry is
// placed, or its line reported and skipped, blank spaces go into their
// tables, and keywords are looked up; nothing may crash or read outside the
// keyword index.  The scratch program directory goes at exit.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return 1; }

bool built_in(std::string_view prefix) { return prefix == "tlm" || prefix == "ge" || prefix == "sy" || prefix == "msg"; }

std::string made_dir;

void remove_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(made_dir, ignored);
}

// The program directory the reader looks in, made once per process.
const std::string& program_dir() {
  if (made_dir.empty()) {
    char pattern[] = "/tmp/qls-fuzz-tlm-XXXXXX";
    made_dir = mkdtemp(pattern);
    std::atexit(remove_dir);
    setenv("QUELLIS_INI", made_dir.c_str(), 1);
    ge_set_exe_path((made_dir + "/quellis").c_str());
    ge_set_module_table_query(built_in);
    MwSetMessageBoxHook(quiet_box);
  }
  return made_dir;
}

}  // namespace

void hlp_display_help_topic(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = program_dir() + "/unix.tlm";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  tlm_b_obj_init();
  tlm_b_pal_init();
  if (tlm_b_cfg_init()) {
    const std::string first(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    for (const char* keyword : {"QLS File Open...", "a", first.c_str()}) {
      const int position = tlm_b_cfg_get_pos_id(keyword);
      if (position < 0 || position > TLM_MAX_POSITION) std::abort();
    }
    for (int p = 0; p < TLM_BLANK_POSITIONS; ++p) {
      tlm_b_obj_is_null_button(TLM_AREA_TOOLBAR, p);
      tlm_b_pal_is_separator(TLM_AREA_PALETTE, p);
    }
  }
  tlm_b_cfg_end();
  return 0;
}
