// Loading a file into an editor window and unloading it: the file's place in
// the project hierarchy is registered first, the editor is asked to load it
// and must answer with the same hierarchy id.

#include <string>

#include "genlib/ge_filetype.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_edit.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"

namespace {

constexpr msg_id kHierarchyNotLoaded = 0x53010029;  // S/1/41
constexpr msg_id kFileNotLoaded = 0x5301002A;       // S/1/42
constexpr int kAssignmentFileType = 89;

// The record of an editor window, or null after the internal error naming caller.
iapp_rec* editor_record(HWND window, const char* caller) {
  iapp_rec* r = qls_get_iapp_rec_ptr(qls_window_to_iapp_id(window));
  mapp_rec* m = r != nullptr ? qls_get_mapp_rec_ptr(r->mapp_id) : nullptr;
  if (m != nullptr && m->attributes.mapp_type == MAPP_TYPE_EDITOR) return r;
  qls_internal_error("Internal Error: Unexpected non-editor application in %s", caller);
  return nullptr;
}

LRESULT send_file_message(HWND window, UINT code, std::intptr_t hierarchy_id, const char* path) {
  file_msg_rec record{0, hierarchy_id, path};
  return SendMessageA(window, code, 0, reinterpret_cast<LPARAM>(&record));
}

// The shell keeps a hierarchy id as a number in its records and messages.
hdb_hid hid_of(std::intptr_t id) { return reinterpret_cast<hdb_hid>(id); }
std::intptr_t id_of(hdb_hid hid) { return reinterpret_cast<std::intptr_t>(hid); }

std::intptr_t load_hierarchy(std::intptr_t id, const char* path) { return id_of(hrw_load_hierarchy(hid_of(id), path)); }
std::intptr_t unload_hierarchy(std::intptr_t id, const char* path) {
  return id_of(hrw_unload_hierarchy(hid_of(id), path));
}

bool is_assignment_file(const char* path) {
  const char* ext = ge_get_file_ext(kAssignmentFileType);
  return ext != nullptr && qls_get_file_type(path) == kAssignmentFileType;
}

}  // namespace

std::uint16_t qls_window_to_iapp_id(HWND window) {
  if (window == nullptr) return 0;
  for (std::uint16_t id = 1; id < qls_query_instance_app_id(); ++id) {
    const iapp_rec* r = qls_get_iapp_rec_ptr(id);
    if (r != nullptr && r->window == window) return id;
  }
  return 0;
}

std::intptr_t qls_load_file(HWND window, std::intptr_t hierarchy_id, const char* path, int load) {
  iapp_rec* r = editor_record(window, "qls_load_file()");
  if (r == nullptr) return 0;
  if (load != 0 || hierarchy_id == 0) {
    hierarchy_id = load_hierarchy(hierarchy_id, path);
    if (hierarchy_id == 0) {
      qls_message(kHierarchyNotLoaded, path);
      return 0;
    }
  }
  // The editor reads an assignment file as the assignments stand now.
  if (is_assignment_file(path)) hrw_acf_write_file(hrw_b_ied_get_inode_id(hid_of(hierarchy_id)), 1, "");
  const LRESULT reply = send_file_message(window, QLSM_LOAD_FILE, hierarchy_id, path);
  if (reply == 0) {
    qls_message(kFileNotLoaded, path);
    unload_hierarchy(hierarchy_id, path);
    return 0;
  }
  if (reply != hierarchy_id) {
    qls_internal_error("Internal Error: Inconsistent hierarchy IDs.");
    send_file_message(window, QLSM_UNLOAD_FILE, reply, path);
    unload_hierarchy(hierarchy_id, path);
    return 0;
  }
  r->is_file_loaded = 1;
  return hierarchy_id;
}

int qls_unload_file(HWND window, int with_hierarchy) {
  iapp_rec* r = editor_record(window, "qls_unload_file()");
  if (r == nullptr) return 0;
  const char* stored = qls_get_string(r->pathname_string_id);
  const std::string path = stored != nullptr ? stored : "";
  int ok = 1;
  const LRESULT reply = send_file_message(window, QLSM_UNLOAD_FILE, r->hierarchy_id, path.c_str());
  if (reply == 0) {
    qls_internal_error("Internal Error: Can't unload file: %s", path.c_str());
    ok = 0;
  } else if (reply != r->hierarchy_id) {
    qls_internal_error("Internal Error: Inconsistent hierarchy IDs.");
    ok = 0;
  } else {
    r->is_file_loaded = 0;
  }
  // An editor that still holds its file still needs its hierarchy: the
  // record keeps both, and a later close asks again.
  if (with_hierarchy == 0 || reply == 0) return ok;
  const std::intptr_t released = unload_hierarchy(r->hierarchy_id, path.c_str());
  if (released == 0) {
    qls_internal_error("Internal Error: Can't unload hierarchy: %s", path.c_str());
    ok = 0;
  } else if (released != r->hierarchy_id) {
    qls_internal_error("Internal Error: Inconsistent hierarchy IDs.");
    ok = 0;
  }
  return ok;
}

void qls_unload_loaded_file(HWND window) {
  const iapp_rec* r = qls_get_iapp_rec_ptr(qls_window_to_iapp_id(window));
  if (r != nullptr && r->is_file_loaded) qls_unload_file(window, 1);
}
