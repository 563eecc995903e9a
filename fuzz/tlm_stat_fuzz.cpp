// Reads arbitrary bytes as the status-text file quellis.sta: every entry is
// loaded or its line reported and skipped, and keys are looked up; nothing
// may crash or read outside the texts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"
#include "tlmw/tlm.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return 1; }

bool built_in(std::string_view prefix) { return prefix == "tlm" || prefix == "ge" || prefix == "sy" || prefix == "msg"; }

// The program directory the reader looks in, made once per process.
const std::string& program_dir() {
  static std::string dir = [] {
    const std::string made = qls_scratch::scratch_dir();
    setenv("QUELLIS_INI", made.c_str(), 1);
    ge_set_exe_path((made + "/quellis").c_str());
    ge_set_module_table_query(built_in);
    MwSetMessageBoxHook(quiet_box);
    return made;
  }();
  return dir;
}

}  // namespace

// The status bar's help request; no help service in this program.
void hlp_display_help_topic(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = program_dir() + "/quellis.sta";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  if (tlm_b_stat_init()) {
    const std::string first(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    for (const char* key : {"QLS dialog box", "a", first.c_str()}) {
      const std::uint32_t id = tlm_b_stat_get_key_id(key);
      if (id != 0 && tlm_b_stat_get_keyword(id) == nullptr) std::abort();
      if (id != 0 && tlm_b_stat_get_info(key) == nullptr) std::abort();
    }
  }
  tlm_b_stat_end();
  return 0;
}
