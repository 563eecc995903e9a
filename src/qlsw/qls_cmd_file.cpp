// The File commands: New, Open, Delete File, Retrieve, Close, Save, Info,
// and New Window on the Window menu.  A file is opened in the editor module
// that the file-type table names for its extension.

#include <cstring>
#include <memory>
#include <string>

#include "ffdw/ffd.h"
#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_nav.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_neighbours.h"

namespace {

constexpr msg_id kNoSecondId = 0x53010029;      // S/1/41
constexpr msg_id kSecondNotLoaded = 0x5301002A;  // S/1/42
constexpr const char* kNonEditorCommand = "Internal Error: %s executed from a non-editor application.";

HWND active_tool_window() {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  return active;
}

// The editor module of the path's type, 0 when none; a type outside the
// table is an internal error naming the command.
std::uint16_t editor_of(const char* path, const char* command) {
  const int type = qls_get_file_type(path);
  if (type < 0 || type > 102) {
    qls_internal_error("Internal Error: Invalid file type found in %s(%d)", command, type);
    return 0;
  }
  return qls_instance_to_mapp_id(ffd_to_editor_instance(type));
}

// A new editor window for the chosen path (New gives an untitled name).
void open_in_editor(const char* chosen, bool untitled, const char* command) {
  qls_hourglass busy;
  const std::uint16_t mapp_id = editor_of(chosen, command);
  if (mapp_id == 0) return;
  std::string path = chosen;
  if (untitled) {
    path = ge_generate_untitled_name();
    if (const char* ext = ge_get_file_ext(qls_get_file_type(chosen)); ext != nullptr) path += std::string(".") + ext;
  }
  qls_open_file_in_new_editor(mapp_id, 0, path.c_str());
}

// Retrieve into the active editor: it gives up its file and loads the chosen one.
void retrieve_into(HWND window, const char* path) {
  if (!qls_query_editor_close(window)) return;
  if (!qls_unload_file(window, 1)) {
    qls_terminate_editor(window);
    return;
  }
  const std::intptr_t hierarchy = qls_load_file(window, 0, path, 1);
  if (hierarchy == 0) {
    qls_send_message(window, QLSM_CLOSE, 1, 0);
    return;
  }
  iapp_rec* r = qls_window_to_iapp_rec(window);
  r->pathname_string_id = qls_get_string_id(path);
  qls_set_iapp_hierarchy_id(r, hierarchy);
  ge_set_editor_window_text(window, qls_get_string(qls_window_to_mapp_rec(window)->attributes.name_string_id), path);
}

// A second window on the editor's file, with its own hierarchy id.
void open_second_window(HWND window) {
  const iapp_rec* r = qls_window_to_iapp_rec(window);
  const mapp_rec* m = qls_window_to_mapp_rec(window);
  const std::intptr_t first_id = r->hierarchy_id;
  const std::string path = qls_window_path(window);
  HWND second = reinterpret_cast<HWND>(SendMessageA(qls_get_frame_window(), QLSM_CREATE_APP,
                                                    static_cast<WPARAM>(m->attributes.mapp_type),
                                                    static_cast<LPARAM>(m->attributes.editor_type)));
  if (second == nullptr) return;
  HWND frame = qls_get_frame_window();
  const std::intptr_t id = qls_hid_number(hrw_assign_ieditor_id(qls_hid(first_id), path.c_str()));
  if (id == 0) {
    qls_error_message(kNoSecondId, path.c_str());
    SendMessageA(frame, QLSM_CLOSE, 1, reinterpret_cast<LPARAM>(second));
    return;
  }
  const LRESULT loaded = qls_send_file_message(second, QLSM_LOAD_FILE, id, path.c_str());
  if (loaded == 0) {
    qls_error_message(kSecondNotLoaded, path.c_str());
    hrw_unload_hierarchy(qls_hid(id), path.c_str());
    SendMessageA(frame, QLSM_CLOSE, 1, reinterpret_cast<LPARAM>(second));
  } else if (loaded == id) {
    iapp_rec* record = qls_window_to_iapp_rec(second);
    record->pathname_string_id = qls_get_string_id(path.c_str());
    qls_set_iapp_hierarchy_id(record, id);
    ge_set_editor_window_text(second, qls_get_string(m->attributes.name_string_id), path.c_str());
  } else {
    qls_internal_error("Internal Error: Inconsistent hierarchy IDs.");
  }
}

}  // namespace

void qls_cmd_file_new() {
  char chosen[QLS_PATH_SIZE] = "";
  if (!ffd_dlg_new(qls_get_frame_window(), "New", chosen, QLS_PATH_SIZE - 1)) return;
  open_in_editor(chosen, true, "qls_file_new");
}

void qls_cmd_file_open() {
  char chosen[QLS_PATH_SIZE] = "";
  if (!ffd_dlg_open(qls_get_frame_window(), "Open", "*.*", chosen, QLS_PATH_SIZE - 1)) return;
  open_in_editor(chosen, false, "qls_cmd_file_open");
}

void qls_delete_file(HWND frame) {
  static const int kTypes[] = {GE_FT_ALL, GE_FT_TDF, GE_FT_GDF, GE_FT_SYM, GE_FT_WDF, GE_FT_HIF, 0};
  char chosen[QLS_PATH_SIZE] = "";
  ge_delete_file_dlg(frame, "Delete File", kTypes, GE_FT_ALL, chosen);
}

void qls_cmd_file_retrieve() {
  HWND active = active_tool_window();
  if (active == nullptr || qls_window_module_type(active) != MAPP_TYPE_EDITOR) return;
  qls_hourglass busy;
  char chosen[QLS_PATH_SIZE] = "";
  if (!ffd_dlg_open(qls_get_frame_window(), "Retrieve", "*.*", chosen, QLS_PATH_SIZE - 1)) return;
  const std::uint16_t mapp_id = editor_of(chosen, "qls_cmd_file_retrieve");
  if (mapp_id == 0) return;
  if (mapp_id == qls_window_to_iapp_rec(active)->mapp_id) retrieve_into(active, chosen);
  else qls_open_file_in_new_editor(mapp_id, 0, chosen);
}

void qls_cmd_file_close() {
  qls_hourglass busy;
  HWND active = active_tool_window();
  if (active == nullptr) return;
  if (qls_window_module_type(active) != MAPP_TYPE_EDITOR) {
    qls_internal_error(kNonEditorCommand, "File Close");
    return;
  }
  if (!qls_multiple_windows_on_file(active) && !qls_query_editor_close(active)) return;
  qls_unload_loaded_file(active);
  qls_send_message(active, QLSM_CLOSE, 1, 0);
}

void qls_cmd_file_save() {
  qls_hourglass busy;
  HWND active = active_tool_window();
  if (active != nullptr && qls_window_module_type(active) == MAPP_TYPE_EDITOR) qls_file_save(active);
}

void qls_cmd_file_info() {
  qls_hourglass busy;
  HWND active = active_tool_window();
  if (active == nullptr) return;
  const int type = qls_window_module_type(active);
  if (type == MAPP_TYPE_PROGRAMMER) {
    qls_send_message(active, QLSM_FILE_INFO, 0, 0);
    return;
  }
  if (type != MAPP_TYPE_EDITOR) return;
  const iapp_rec* r = qls_window_to_iapp_rec(active);
  const std::string path = qls_window_path(active);
  const LRESULT reply = qls_send_file_message(active, QLSM_FILE_MODIFIED, r->hierarchy_id, path.c_str());
  auto location = std::make_unique<hrw_location>();
  location->hierarchy_node = qls_hid(r->hierarchy_id);
  if (!hrw_hid_to_hpath(location.get())) return;
  ffd_dlg_file_info(qls_get_frame_window(), "Info", path.c_str(), location->hierarchy_path,
                    HIWORD(reply) != 0 || LOWORD(reply) != 0);
}

void qls_cmd_new_window() {
  qls_hourglass busy;
  HWND active = active_tool_window();
  if (active == nullptr) return;
  const int type = qls_window_module_type(active);
  if (type == MAPP_TYPE_EDITOR) open_second_window(active);
  else if (type != MAPP_TYPE_FLOORPLAN_EDITOR) qls_internal_error(kNonEditorCommand, "New Window");
}
