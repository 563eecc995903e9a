// Import Vector File and Create Table File: the open document handed to
// the vector-file converter, its messages sent to the Message Processor
// under the editor's handle with their places in the vector file, and the
// document shown again from its file afterwards.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "vec/vec.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr const char* kUnit = "wedcvec";
constexpr int kVectorFile = 22;
constexpr int kTableFile = 20;
constexpr UINT kQueryFileSave = 1065;
constexpr msg_id kTableWritten = 0x4822002D;  // H 34/45: path

// Counts the imports now running. An import that finds 0 here clears the earlier messages; one
// started inside another finds 1 or more and adds to those already listed.
int wed_vec_count = 0;

// Packs the variable arguments into a va_list for msg_vmsg, so they must match in number and type
// what the message id expects. The id goes back to the caller unchanged.
msg_id wed_vec_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  msg_vmsg(wed_msg_handle, id, args);
  va_end(args);
  return id;
}

int wed_vec_location(const msg_location* location) {
  msg_add_location(wed_msg_handle, location);
  return 1;
}

int wed_vec_yield(int) { return 1; }

}  // namespace

// Returns the converter's result, or 0 when the window has no document, the frame window answers
// 0, or the second handle can't be opened. In that last case the document is still read again and
// repainted.
int wed_c_vec_import(HWND window, const char* vec_path) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (db == WED_NULL_INST || h == WED_NULL_SCF) return 0;
  // The request can live on the stack because SendMessage returns only after the frame window has
  // handled it.
  wed_file_request request{0, 0, vec_path};
  if (SendMessage(wed_mdi_frame_window, kQueryFileSave, 0, reinterpret_cast<LPARAM>(&request)) == 0) return 0;
  if (wed_vec_count == 0) msg_reset(wed_msg_handle);
  ++wed_vec_count;
  ge_set_hourglass();
  // Starts at 0 so that an open that reports success without giving a handle is caught too. The
  // converter works through this handle, which is closed before the document is read again through
  // its own.
  sca_handle second = 0;
  int converted = 0;
  if (sca_open_scf(window, wed_b_inst_get_fname(db), 0, &second, 0) != SCA_OK || second == 0) {
    wed_u_err_must("%", "second handle on the document's file", kUnit, __LINE__);
  } else {
    const int channel_file = wed_b_inst_get_file_type(db) == 1 ? 0 : 1;
    converted = vec_convert_vector_file(second, wed_b_inst_get_fname(db), vec_path, wed_vec_message, wed_vec_location,
                                        wed_vec_yield, channel_file);
    sca_close_scf(second);
  }
  ge_reset_hourglass();
  --wed_vec_count;
  msg_done(wed_msg_handle);
  // What the converter wrote, even when it stopped part way, is shown.
  if (wed_request_read_scf(db, h, 0) == 1) {
    wed_b_env_read_from_scf(db, h);
    wed_b_dsp_reset_dsp_from_scf(db, h);
    scf_info info{};
    // The conversion may have changed the file's end time; if the info can't be had, the document
    // keeps the one it has.
    if (sca_get_scf_info(h, &info) == SCA_OK) wed_b_inst_set_end_time(db, info.end_time);
    wed_end_request_read_scf(db, h, 0);
  }
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return converted;
}

void wed_c_vec_convert_to_scf(HWND window) {
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (h == WED_NULL_SCF) return;
  int edited = 0;
  // The question comes only when the file is known to be edited, and any answer but 0 stops the
  // import.
  if (sca_scf_file_edited(h, &edited) == SCA_OK && edited &&
      wed_u_err_ask_user(WED_ERR_UNSAVED_IMPORT, wed_b_inst_get_fname(wed_c_inst_get_db_id(window))) != 0)
    return;
  const int types[] = {kVectorFile, 0};
  char path[1025] = "";
  if (!ge_open_file_dlg(window, "Import Vector File", types, kVectorFile, path)) return;
  wed_c_vec_import(window, path);
}

// The caller's buffer must hold 1025 bytes, the bound given to snprintf, which cuts a longer name.
// Without a usable file name the proposal is built from the design name.
void wed_c_vec_propose_tbl_path(HWND window, char* path) {
  const char* name = wed_b_inst_get_fname(wed_c_inst_get_db_id(window));
  const char* ext = ge_get_file_ext(kTableFile);
  if (name == nullptr || ge_is_untitled_name(name)) {
    ge_get_src_path(path, ge_get_design_name(), ext);
  } else {
    std::snprintf(path, 1025, "%s", name);
    ge_add_ext(path, ext);
  }
}

int wed_c_vec_write_tbl(HWND window, const char* tbl_path) {
  ge_set_hourglass();
  const int written =
      vec_create_table_file(wed_b_inst_get_fname(wed_c_inst_get_db_id(window)), tbl_path, wed_vec_message, wed_vec_yield);
  if (written) msg_msg(0, kTableWritten, tbl_path);
  ge_reset_hourglass();
  return written ? 1 : 0;
}

void wed_c_vec_convert_scf_to_tbl(HWND window) {
  char proposal[1025] = "";
  wed_c_vec_propose_tbl_path(window, proposal);
  const int types[] = {kTableFile, 0};
  char path[1025] = "";
  if (!ge_save_file_as_dlg(window, "Create Table File", proposal, types, kTableFile, path)) return;
  wed_c_vec_write_tbl(window, path);
}
