// Brings a channel or waveform design file into a document and writes it
// back, and brackets every access of the editor to a channel file with the
// channel-file layer's read and edit locks (read lock first, released last).

#include "genlib/ge_ui.h"
#include "wedw/wed_doc.h"

namespace {

constexpr const char* kUnit = "wedbfile";
constexpr const char* kClipboardPath = "wedclp";
constexpr sca_time kUntitledEndTime = 10000;  // 1.0 us

bool handle_ok(sca_handle scf_handle) { return WED_MUST(scf_handle > 0, kUnit); }

// Writes the editor's tables into a fresh untitled file and leaves it unedited.
void set_up_untitled(wed_db_id db_id, sca_handle scf_handle) {
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return;
  if (wed_request_edit_scf(db_id, scf_handle, 0)) {
    const sca_error_code sca_status = sca_set_channel_end_time(scf_handle, kUntitledEndTime);
    WED_MUST(sca_status == SCA_OK, kUnit);
    int status = wed_b_env_save_env(db_id, scf_handle);
    WED_MUST(status == WED_OK, kUnit);
    status = wed_b_dsp_save_dsp(db_id, scf_handle);
    WED_MUST(status == WED_OK, kUnit);
    wed_b_inst_set_modified_flag(db_id, scf_handle, 0);
    wed_end_request_edit_scf(db_id, scf_handle, 0);
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
}

// Takes the time range and the editor's tables from a loaded file: 1, or 0
// when the file is busy (nothing read).
int read_tables(wed_db_id db_id, sca_handle scf_handle, int* check_outputs) {
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  scf_info info{};
  const sca_error_code sca_status = sca_get_scf_info(scf_handle, &info);
  WED_MUST(sca_status == SCA_OK, kUnit);
  wed_b_inst_set_start_time(db_id, info.start_time);
  wed_b_inst_set_end_time(db_id, info.end_time);
  if (!wed_b_env_read_from_scf(db_id, scf_handle) || !wed_b_dsp_read_dsp_from_scf(db_id, scf_handle))
    wed_b_dsp_reset_dsp_from_scf(db_id, scf_handle);
  sca_get_check_outputs_mode(scf_handle, check_outputs);
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return 1;
}

void close_handles(wed_db_id db_id, sca_handle* scf_handle, bool own_handle) {
  if (own_handle && *scf_handle != WED_NULL_SCF) sca_close_scf(*scf_handle);
  if (db_id->clp_scf_handle != WED_NULL_SCF) sca_close_scf(db_id->clp_scf_handle);
  db_id->clp_scf_handle = WED_NULL_SCF;
  *scf_handle = WED_NULL_SCF;
}

void report_open_failure(int status, const char* path) {
  if (status == SCA_OUT_OF_MEMORY)
    wed_u_err_ask_user(WED_ERR_NO_MEMORY);
  else
    wed_u_err_ask_user(WED_ERR_OPEN_FILE, path);
}

}  // namespace

int wed_b_file_read(wed_db_id db_id, const char* path, sca_handle* scf_handle, HWND window, int db_exist,
                    int scf_handle_exist, int* check_outputs) {
  *check_outputs = 0;
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !WED_MUST(!((db_exist == TRUE) && (scf_handle_exist == TRUE)), kUnit))
    return 0;
  int status = SCA_OK;
  if (!scf_handle_exist) status = sca_open_scf(window, path, 1, scf_handle, 1);
  if (status == SCA_OK && db_id->clp_scf_handle == WED_NULL_SCF) {
    sca_handle clp = WED_NULL_SCF;
    status = sca_open_scf(nullptr, kClipboardPath, 0, &clp, 1);
    if (status == SCA_OK) db_id->clp_scf_handle = clp;
  }
  if (status == SCA_OK) {
    wed_b_inst_set_fname(db_id, path);
    if (ge_is_untitled_name(path)) {
      set_up_untitled(db_id, *scf_handle);
      return WED_OK;
    }
    status = sca_read_scf(*scf_handle);
    // A busy file fails the read: empty tables would be saved over the
    // user's rows with the next change.
    if (status == SCA_OK && (db_exist || read_tables(db_id, *scf_handle, check_outputs))) return WED_OK;
    if (status != SCA_OK) report_open_failure(status, path);
  } else {
    report_open_failure(status, path);
  }
  close_handles(db_id, scf_handle, !scf_handle_exist);
  return 0;
}

int wed_b_file_write(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  if (sca_write_scf(scf_handle) == SCA_OK) return 1;
  wed_u_err_ask_user(WED_ERR_WRITE_FILE, db_id->fname);
  return 0;
}

int wed_request_read_scf(wed_db_id db_id, sca_handle scf_handle, int flag) {
  if (wed_request_read_scf_no_err_msg(db_id, scf_handle, flag)) return 1;
  wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(db_id));
  return 0;
}

int wed_request_edit_scf(wed_db_id db_id, sca_handle scf_handle, int) {
  if (wed_request_edit_scf_no_err_msg(db_id, scf_handle)) return 1;
  wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(db_id));
  return 0;
}

int wed_end_request_read_scf(wed_db_id, sca_handle scf_handle, int) {
  if (handle_ok(scf_handle)) sca_end_read(scf_handle);
  return 1;
}

int wed_end_request_edit_scf(wed_db_id, sca_handle scf_handle, int) {
  if (handle_ok(scf_handle)) sca_end_edit(scf_handle);
  return 1;
}

int wed_request_read_scf_no_err_msg(wed_db_id, sca_handle scf_handle, int) {
  return handle_ok(scf_handle) && sca_begin_read(scf_handle) == SCA_OK ? 1 : 0;
}

int wed_request_edit_scf_no_err_msg(wed_db_id db_id, sca_handle scf_handle) {
  if (!handle_ok(scf_handle) || sca_begin_edit(scf_handle) != SCA_OK) return 0;
  if (db_id != WED_NULL_INST) db_id->edit_started_flag = 1;
  return 1;
}
