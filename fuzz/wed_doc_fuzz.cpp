// Reads arbitrary bytes as the file of a waveform document: whatever the
// channel-file library accepts (damaged tags 257, 258 and 260 included)
// must give a document whose display table stays within its 4095 rows and
// agrees with its environment table; no internal error, no overrun.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mw/mw_box.h"
#include "support/qls_scratch.h"
#include "wedw/wed.h"

namespace {

// User messages (an unreadable file, a full display) are answered; an
// internal error is a finding.
int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  if (text != nullptr && std::strncmp(text, "Internal Error", 14) == 0) std::abort();
  return IDOK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] {
    MwSetMessageBoxHook(answer_box);
    wed_b_inst_init();
    return true;
  }();
  (void)set;
  const std::string path = qls_scratch::write_input_file("in.scf", data, size);
  if (path.empty()) return 0;
  wed_db_id db_id = wed_b_inst_create_inst();
  sca_handle h = 0;
  int check = 0;
  if (wed_b_file_read(db_id, path.c_str(), &h, nullptr, 0, 0, &check) == WED_OK) {
    const int rows = wed_b_env_get_dsp_rows(db_id);
    if (rows > WED_LAST_ROW || rows != wed_b_dsp_get_row_count(db_id)) std::abort();
    if (wed_b_util_save_dsptab_envtab(db_id, h) != 1) std::abort();
    sca_close_scf(h);
  }
  wed_b_inst_set_use_count(db_id, 0);
  wed_b_inst_delete_inst(db_id);
  return 0;
}
