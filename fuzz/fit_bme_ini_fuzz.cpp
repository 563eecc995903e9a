// Reads arbitrary bytes as ini keys of [system] for the row/column engine:
// each line KEY=VALUE with a key beginning FIT_ or fit_ (the engine's
// switches and the per-level partitioner keys fit_<option>_<level>) is set,
// then a small synthesized design is fitted on LM0896J84 through rows,
// sections and LABs to the routing phase, which is not built.  Nothing may
// crash; an attempt that got past its checks answers 1, 2 or 3.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ini_lines_fuzz_common.h"
#include "cmpw/cmp.h"
#include "cmpw/cmp_options.h"
#include "cmpw/cmp_services.h"
#include "database/db.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "msgw/msg.h"
#include "support/qls_fitgen.h"
#include "support/qls_scratch.h"

namespace {

int answer = 0;
bool placed = false;  // the attempt got past its checks

void observe(msg_id id, const char* text) {
  if (id == FIT_D_TEXT && text != nullptr && std::string(text).rfind("BME state = 10;", 0) == 0) placed = true;
}
void answered(int result) { answer = result; }
bool built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "fit", "cmp", "db"})
    if (p == prefix) return true;
  return false;
}

void set_up_once() {
  static const bool done = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    if (chdir(qls_scratch::scratch_dir().c_str()) != 0) std::abort();
    ge_set_command_line_mode(1);
    ge_set_module_table_query(built_in);
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    hrw_stub_set_project(hrw_stub_create_project((qls_scratch::scratch_dir() + "/top.tdf").c_str()));
    fit_register_string_table();
    cmp_register_string_table();
    msg_suppress_internal = 1;
    fit_set_report_observer(observe);
    fit_bme_set_attempt_observer(answered);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  std::vector<std::string> keys;
  for (const auto& [key, value] : ini_lines_of(data, size, 48)) {
    const bool engine_key = key.rfind("FIT_", 0) == 0 || key.rfind("fit_", 0) == 0;
    // Debug files and windows are not what this exercises.
    if (!engine_key || key.size() >= 64 || key.find("DUMP") != std::string::npos || key == "CALL_FIT_EDITOR") continue;
    if (ge_put_cfg(key.c_str(), value.c_str())) keys.push_back(key);
  }
  if (db_begin() != 1) return 0;
  cmp_get_options()->family = 6;  // the Loom family of the part
  db_partinfo_family = 6;
  answer = 0;
  placed = false;
  cmp_reset_unavailable_reports();
  qls_fit::unplaced_design("LM0896J84", 0);
  Fitter(db_find_next_record(0, DBRT_PART), 0, 0, "top.R01");
  db_end();
  for (const std::string& key : keys) ge_put_cfg(key.c_str(), nullptr);
  if (placed && (answer < 1 || answer > 3)) std::abort();
  return 0;
}
