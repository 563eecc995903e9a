// The shell's editor messages about the window's file: load (sharing the
// document of a file another window shows), save and save as, unload,
// close, the modified query and a new hierarchy id; the caption; and the
// compare mode against a second channel file.  Paths compare exactly, as
// the document list does: a.scf and A.scf are two files.

#include <cstring>

#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr const char* kUnit = "wedcfile";
constexpr const char* kTool = "Waveform Editor";

wed_ctrl_inst* ctrl_of(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  WED_MUST(c != WED_NULL_INST, kUnit);
  return c;
}

struct hourglass {
  hourglass() { ge_set_hourglass(); }
  ~hourglass() { ge_unset_hourglass(); }
  hourglass(const hourglass&) = delete;
  hourglass& operator=(const hourglass&) = delete;
};

// The window lets go of its document (freed with its last window).
void release_document(wed_ctrl_inst* c) {
  const std::uint32_t n = wed_b_inst_get_use_count(c->db_id);
  wed_b_inst_set_use_count(c->db_id, n - 1);
  if (n == 1) wed_b_inst_delete_inst(c->db_id);
  c->db_id = WED_NULL_INST;
}

void bind_document(HWND window, wed_ctrl_inst* c, wed_db_id db_id) {
  wed_c_inst_set_db_id(window, db_id);
  wed_d_inst_set_db_id(c->dsp_id, db_id);
}

LPARAM client_size(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return MAKELPARAM(static_cast<WORD>(r.right - r.left), static_cast<WORD>(r.bottom - r.top));
}

void show_loaded(HWND window, wed_ctrl_inst* c) {
  wed_c_file_set_title(window);
  wed_d_map_set_hscroll_bar(c->dsp_id);
  wed_d_map_set_vscroll_bar(c->dsp_id);
  wed_d_map_set_client_rect(c->dsp_id, client_size(window));
  wed_d_draw_paint(c->dsp_id, WED_PAINT_ALL);
  wed_d_wgt_resize(window);
}

void start_check_outputs_compare(HWND window) {
  char path[WED_NAME_SIZE + 4] = "";
  wed_c_file_get_cmp_fname(window, path);
  wed_c_file_cmp_start(window, path);
}

// Save As onto a file that another window shows, or that the channel-file
// layer refuses, is refused with a message: the window keeps its file.
bool save_as_refused(wed_ctrl_inst* c, const char* path) {
  if (wed_b_inst_exist_inst(path) != WED_NULL_INST) {
    wed_u_err_ask_user(WED_ERR_SAVE_AS_REFUSED, path);
    return true;
  }
  switch (sca_copy_scf(c->scf_handle, path, 1)) {
    case SCA_OK: return false;
    case SCA_OUT_OF_MEMORY: wed_u_err_ask_user(WED_ERR_NO_MEMORY); return true;
    case SCA_SOURCE_EDITED: wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(c->db_id)); return true;
    default: wed_u_err_ask_user(WED_ERR_SAVE_AS_REFUSED, path); return true;
  }
}

// Save As of a titled document: the copied model is read into a new document.
std::intptr_t save_titled_as(HWND window, wed_ctrl_inst* c, std::intptr_t hrw_id, const char* path) {
  const int old_type = wed_b_inst_get_file_type(c->db_id);
  const int new_type = wed_u_gen_get_file_type(path);
  if (old_type == WED_WDF_FILE && new_type == WED_SCF_FILE) wed_o_cmd_remove_machine_nodes(c->db_id, c->scf_handle);
  // The new document starts without compare mode: a compare file held by the
  // document this window alone used is closed with it.
  if (wed_b_inst_get_use_count(c->db_id) == 1 && c->db_id->cmp_scf_handle != WED_NULL_SCF) wed_c_file_cmp_end(window);
  release_document(c);
  bind_document(window, c, wed_b_inst_create_inst());
  if (!WED_MUST(c->scf_handle != 0, kUnit)) return 0;
  int check = 0;
  int read = 0;
  {
    hourglass busy;
    read = wed_b_file_read(c->db_id, path, &c->scf_handle, window, 0, 1, &check);
  }
  const int written = read && wed_c_file_write_file(window);
  if (read) c->hrw_id = hrw_id;
  // The window shows a new document (no compare, no selection, the rows
  // read back from the new file) whatever its type: everything is painted
  // again; a change of type also resets the layout from the file.
  if (read) {
    if (old_type != new_type) wed_d_map_set_default_from_scf(c->dsp_id);
    wed_d_map_set_hscroll_bar(c->dsp_id);
    wed_d_map_set_vscroll_bar(c->dsp_id);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_ALL);
    wed_d_wgt_resize(window);
  }
  if (read) wed_c_file_set_title(window);
  return written ? c->hrw_id : 0;
}

std::intptr_t save_untitled_as(HWND window, wed_ctrl_inst* c, std::intptr_t hrw_id, const char* path) {
  const int old_type = wed_b_inst_get_file_type(c->db_id);
  if (old_type == WED_WDF_FILE && wed_u_gen_get_file_type(path) == WED_SCF_FILE)
    wed_o_cmd_remove_machine_nodes(c->db_id, c->scf_handle);
  c->hrw_id = hrw_id;
  wed_b_inst_set_fname(c->db_id, path);
  const int written = wed_c_file_write_file(window);
  if (old_type != wed_b_inst_get_file_type(c->db_id)) {
    wed_d_map_set_default_from_scf(c->dsp_id);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_ALL);
    wed_d_wgt_resize(window);
  }
  wed_c_file_set_title(window);
  return written ? c->hrw_id : 0;
}

}  // namespace

std::intptr_t wed_c_file_load(HWND window, std::intptr_t hrw_id, const char* path) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !WED_MUST(hrw_id != 0, kUnit) || !WED_MUST(wed_c_inst_get_hrw_id(window) == 0, kUnit))
    return 0;
  wed_db_id db_id = c->db_id;
  const wed_db_id shared = wed_b_inst_exist_inst(path);
  if (shared != WED_NULL_INST && shared != db_id) {
    release_document(c);
    db_id = shared;
    wed_b_inst_set_use_count(db_id, wed_b_inst_get_use_count(db_id) + 1);
  }
  sca_handle h = WED_NULL_SCF;
  int check = 0;
  int ok = 0;
  {
    hourglass busy;
    ok = wed_b_file_read(db_id, path, &h, window, shared != WED_NULL_INST, 0, &check);
  }
  bind_document(window, c, db_id);
  if (!ok) return 0;
  wed_c_inst_set_scf_handle(window, h);
  wed_d_inst_set_scf_handle(c->dsp_id, h);
  if (check) start_check_outputs_compare(window);
  c->hrw_id = hrw_id;
  show_loaded(window, c);
  if (wed_b_inst_get_file_type(db_id) == WED_WDF_FILE) wed_b_env_set_snap_grid(db_id, 1);
  return c->hrw_id;
}

int wed_c_file_write_file(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return 0;
  hourglass busy;
  return wed_b_file_write(c->db_id, c->scf_handle);
}

std::intptr_t wed_c_file_save(HWND window, std::intptr_t hrw_id, const char* path) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return 0;
  if (std::strcmp(path, wed_b_inst_get_fname(c->db_id)) == 0) {
    if (!WED_MUST(c->hrw_id == hrw_id, kUnit)) return 0;
    // A write that failed (reported already) is no save.
    return wed_c_file_write_file(window) ? c->hrw_id : 0;
  }
  if (save_as_refused(c, path)) return 0;
  // An untitled document this window alone shows takes the new name; one
  // that other windows show too stays theirs, untitled, as the shell still
  // knows them, and this window gets a document of its own from the new file
  // (as Save As of a titled document does).
  if (ge_is_untitled_name(wed_b_inst_get_fname(c->db_id)) && wed_b_inst_get_use_count(c->db_id) == 1)
    return save_untitled_as(window, c, hrw_id, path);
  return save_titled_as(window, c, hrw_id, path);
}

std::intptr_t wed_c_file_unload(HWND window, std::intptr_t hrw_id, const char* path) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !WED_MUST(c->hrw_id == hrw_id, kUnit) ||
      !WED_MUST(std::strcmp(wed_b_inst_get_fname(c->db_id), path) == 0, kUnit))
    return hrw_id;
  if (wed_b_inst_get_cmp_mode(c->db_id) && c->db_id->cmp_scf_handle != WED_NULL_SCF) wed_c_file_cmp_end(window);
  wed_c_sys_delete_inst(window);
  wed_c_sys_create_inst(window);
  return hrw_id;
}

int wed_c_file_close(HWND window, WPARAM must_terminate) {
  if (!WED_MUST(must_terminate == TRUE, kUnit)) return 1;
  SendMessage(wed_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  return 1;
}

LRESULT wed_c_file_modified(HWND window, std::intptr_t hrw_id, const char* path) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !WED_MUST(c->hrw_id == hrw_id, kUnit) ||
      !WED_MUST(std::strcmp(wed_b_inst_get_fname(c->db_id), path) == 0, kUnit))
    return 0;
  return wed_b_inst_get_modified_flag(c->db_id, c->scf_handle) == 1 ? MAKELRESULT(0, 1) : 0;
}

std::intptr_t wed_c_file_change_hrw_id(HWND window, std::intptr_t current_id, std::intptr_t new_id) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !WED_MUST(current_id == c->hrw_id, kUnit)) return c != nullptr ? c->hrw_id : 0;
  c->hrw_id = new_id;
  return new_id;
}

void wed_c_file_set_title(HWND window) {
  if (wed_ctrl_inst* c = ctrl_of(window)) ge_set_editor_window_text(window, kTool, wed_b_inst_get_fname(c->db_id));
}

// --- Compare mode -------------------------------------------------------------------------------

void wed_c_file_get_cmp_fname(HWND window, char* path) {
  wed_ctrl_inst* c = ctrl_of(window);
  path[0] = '\0';
  if (c == nullptr) return;
  char drive[WED_NAME_SIZE] = "", dir[WED_NAME_SIZE] = "", base[WED_NAME_SIZE] = "";
  ge_splitpath(wed_b_inst_get_fname(c->db_id), drive, dir, base, nullptr);
  ge_makepath(path, drive, dir, base, "SC2");
}

int wed_c_file_cmp_start(HWND window, const char* path) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return 1;
  wed_db_id db = c->db_id;
  wed_b_cmp_set_fname(db, path);
  sca_handle cmp = WED_NULL_SCF;
  const sca_error_code opened = sca_open_scf(window, wed_b_cmp_get_fname(db), 1, &cmp, 1);
  if (opened != SCA_OK) {
    if (opened == SCA_OUT_OF_MEMORY)
      wed_u_err_ask_user(WED_ERR_NO_MEMORY);
    else
      wed_u_err_ask_user(WED_ERR_OPEN_FILE, wed_b_cmp_get_fname(db));
    wed_b_cmp_delete_cmp(db);
    wed_c_file_set_title(window);
    return 1;
  }
  wed_b_cmp_set_scf_handle(db, cmp);
  sca_error_code read = SCA_OK;
  {
    hourglass busy;
    read = sca_read_scf(cmp);
  }
  if (read != SCA_OK) {
    // A compare file that can't be read is let go at once.
    sca_close_scf(cmp);
    wed_b_cmp_delete_cmp(db);
    wed_c_file_set_title(window);
    return 0;
  }
  const int built = wed_b_cmp_create_cmp(db, c->scf_handle);
  if (built) wed_c_file_set_title(window);
  return built;
}

void wed_c_file_cmp_end(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  sca_handle cmp = WED_NULL_SCF;
  wed_b_cmp_get_scf_handle(c->db_id, &cmp);
  if (!WED_MUST(cmp != WED_NULL_SCF, kUnit)) return;
  sca_close_scf(cmp);
  wed_b_cmp_delete_cmp(c->db_id);
  wed_c_file_set_title(window);
}
