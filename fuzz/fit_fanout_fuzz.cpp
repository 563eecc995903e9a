// Reads arbitrary bytes as fan-out settings of a Weave chip: each line
// KEY=VALUE sets an OTHER_CONFIGURATION variable of the assignment file
// (WEAVE_24_COLUMNS, WEAVE_36_COLUMNS, WEAVE_52_COLUMNS,
// DESIGN_MAX_LOGIC_FANOUT) or, for FIT_MAX_ keys, an ini key of [system];
// the engine then reads its fan-out limits for parts of 24, 36 and 52
// columns.  Nothing may crash, and the user mark is 0 or 1.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kOtherConfiguration = 19;
const char* const kVariables[] = {"WEAVE_24_COLUMNS", "WEAVE_36_COLUMNS", "WEAVE_52_COLUMNS", "DESIGN_MAX_LOGIC_FANOUT"};

void set_up_once() {
  static const bool done = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    ge_set_command_line_mode(1);
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    hrw_stub_set_project(hrw_stub_create_project((qls_scratch::scratch_dir() + "/top.tdf").c_str()));
    return true;
  }();
  (void)done;
}

int variable_id(const std::string& name) {
  int count = 0;
  const acf_variable_row* rows = acf_sem_variable_table(&count);
  for (int k = 0; k < count; ++k)
    if (rows[k].keyword != nullptr && name == rows[k].keyword) return rows[k].id;
  return 0;
}

void clear_options() {
  acf_assignment_info info{};
  info.file_kind = ACF_FILE_COMPILER;
  info.section_type = kOtherConfiguration;
  acf_delete_assignment(hrw_get_compiler_hnode_id(), &info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> keys;
  std::size_t start = 0;
  for (int n = 0; start < text.size() && n < 32; ++n) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t equal = line.find('=');
    if (equal == std::string::npos || equal == 0 || line.find('\0') != std::string::npos) continue;
    const std::string key = line.substr(0, equal), value = line.substr(equal + 1);
    if (key.rfind("FIT_MAX_", 0) == 0 && key.size() < 64) {
      if (ge_put_cfg(key.c_str(), value.c_str())) keys.push_back(key);
      continue;
    }
    const int id = variable_id(key);
    bool known = false;
    for (const char* v : kVariables) known |= key == v;
    if (!known || id == 0) continue;
    acf_assignment_info info{};
    info.file_kind = ACF_FILE_COMPILER;
    info.section_type = kOtherConfiguration;
    info.variable = id;
    info.value = value.c_str();
    info.quiet = 1;
    acf_add_assignment(hrw_get_compiler_hnode_id(), &info);
  }
  fit_ddf = ddf{};
  fit_ddf.hdr.flags = 0x4000000;
  for (int columns : {24, 36, 52, 4}) {
    fit_ddf.aux_hdr.columns = static_cast<std::int16_t>(columns);
    // Limits below 1 from the ini file are passed on; the splitting treats them as 1.
    const fit_bme_fanout_limits l = fit_bme_fanout_limits_of_design();
    if (l.user != 0 && l.user != 1) std::abort();
  }
  for (const std::string& key : keys) ge_put_cfg(key.c_str(), nullptr);
  clear_options();
  return 0;
}
