// Time utilities of the document: grid snapping, saving both editor tables
// in one call, the character rule of node and group names, and the stitch
// operations of the display's time arithmetic (a document has no stitches).

#include <cstring>

#include "wedw/wed_doc.h"

namespace {

constexpr const char* kUnit = "wedbutil";

}  // namespace

void wed_b_util_snap_time_to_grid(wed_db_id db_id, sca_time* time) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return;
  sca_time grid = 0;
  wed_b_env_get_grid_size(db_id, &grid);
  // A grid of 0 (an ini file may give one) would put every time at 0: the
  // time is left as it is instead.
  if (grid == 0) return;
  const sca_time sum = wed_time_add(*time, grid / 2);
  *time = ((sum / grid) * grid) & SCA_TIME_MAX;
}

int wed_b_util_save_dsptab_envtab(wed_db_id db_id, sca_handle scf_handle) {
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  int ok = 0;
  if (wed_request_edit_scf(db_id, scf_handle, 0)) {
    ok = wed_b_dsp_save_dsp(db_id, scf_handle) && wed_b_env_save_env(db_id, scf_handle) ? 1 : 0;
    wed_end_request_edit_scf(db_id, scf_handle, 0);
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return ok;
}

int wed_b_util_has_valid_name_chars(const char* name) {
  for (const char* p = name; *p != '\0'; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    std::strchr("_.-/[]|:~", c) != nullptr;
    if (!ok) return 0;
  }
  return 1;
}

int wed_b_find_stitch_at_time(wed_db_id, sca_handle, sca_time, sca_time) { return 0; }

void wed_b_util_diff_with_stitch(wed_db_id db_id, sca_handle scf_handle, sca_time time_1, sca_time time_2,
                                 sca_time* out) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !WED_MUST(scf_handle != WED_NULL_SCF, kUnit)) return;
  *out = wed_time_sub(time_2, time_1);
}

void wed_b_util_add_time_with_stitch(wed_db_id db_id, sca_handle scf_handle) {
  WED_MUST(db_id != WED_NULL_INST, kUnit) && WED_MUST(scf_handle != WED_NULL_SCF, kUnit);
}

void wed_b_util_sub_time_with_stitch(wed_db_id db_id, sca_handle scf_handle, sca_time, sca_time) {
  WED_MUST(db_id != WED_NULL_INST, kUnit) && WED_MUST(scf_handle != WED_NULL_SCF, kUnit);
}
