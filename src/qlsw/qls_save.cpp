// Saving: Save and Save As of an editor's file (the editor writes it; the
// shell keeps the hierarchy and the assignment files in step), the question
// before a changed file is closed or compiled, and Project Save with its
// question.  While a Project Save's task runs, file questions answer Yes.

#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_neighbours.h"

namespace {

constexpr msg_id kHierarchyNotSaved = 0x5301002B;  // S/1/43
constexpr msg_id kEditorNotSaved = 0x5301002C;     // S/1/44
constexpr msg_id kCannotWrite = 0x5301002D;        // S/1/45
constexpr msg_id kSaveBoth = 0x50010004;           // P/1/4
constexpr msg_id kSaveContents = 0x50010002;       // P/1/2
constexpr msg_id kSaveOther = 0x50010003;          // P/1/3
constexpr msg_id kSaveProject = 0x50010005;        // P/1/5

int save_project_flag = 0;

// The editor record of a window; a window that is no editor is an internal
// error naming the operation, and null.
iapp_rec* editor_record(HWND window, const char* format, const char* operation) {
  iapp_rec* r = qls_window_to_iapp_rec(window);
  if (qls_record_module_type(r) == MAPP_TYPE_EDITOR) return r;
  qls_internal_error(format, operation);
  return nullptr;
}

constexpr const char* kNonEditorCommand = "Internal Error: %s executed from a non-editor application.";

LRESULT modified_flags(HWND window, const iapp_rec* r) {
  return qls_send_file_message(window, QLSM_FILE_MODIFIED, r->hierarchy_id, qls_window_path(window));
}

// After an assignment file was saved: read it into the model, write it back
// in its standard form and show that form in the window.
void reread_saved_acf(HWND window, iapp_rec* r) {
  int reread = 0;
  if (!hrw_asg_reread_acf(qls_hid(r->hierarchy_id), &reread)) return;
  hrw_acf_write_file(hrw_b_ied_get_inode_id(qls_hid(r->hierarchy_id)), 1, "");
  // Only the window's text is read again: the window keeps its hierarchy
  // id. Releasing the hierarchy and loading it anew by the path could hand
  // out the id of the file's own node, which differs from the window's when
  // the window came to the file another way, and left the shell's record
  // and the editor with different ids.
  const std::intptr_t hierarchy = r->hierarchy_id;
  const std::string path = qls_window_path(window);
  if (qls_unload_file(window, 0) == 0) return;
  qls_load_file(window, hierarchy, path.c_str(), 0);
}

int answer_save_prompt(HWND window, int answer) {
  if (answer == MSG_ANSWER_CANCEL) return 0;
  if (answer == MSG_ANSWER_NO) return 1;
  if (answer == MSG_ANSWER_YES) return qls_file_save(window);
  qls_internal_error("Internal Error: Failed to process (%d)", answer);
  return 0;
}

// A changed file that Project Save writes: one of the project, a compiler
// input or a design file.
bool project_saves(const iapp_rec* r, const char* path) {
  return hrw_used_by_design_tree(qls_hid(r->hierarchy_id), path) || qls_is_compiler_input_file(path) ||
         qls_is_design_file(path);
}

std::string extension_of(const char* path) {
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  return ext[0] == '.' ? ext + 1 : ext;
}

}  // namespace

int qls_file_save(HWND window) {
  iapp_rec* r = editor_record(window, kNonEditorCommand, "File Save");
  if (r == nullptr) return 1;
  qls_send_message(window, QLSM_END_COMMAND, 0, 0);
  const std::string path = qls_window_path(window);
  if (ge_is_untitled_name(path.c_str())) return qls_file_save_as(window);
  if (::access(path.c_str(), W_OK) != 0) {
    qls_message(kCannotWrite, path.c_str());
    return qls_file_save_as(window);
  }
  const int result = static_cast<int>(qls_send_file_message(window, QLSM_QUERY_FILE_SAVE, r->hierarchy_id, path.c_str()));
  if (result == 0) return 0;
  const hdb_hid prepared = hrw_save_hierarchy(qls_hid(r->hierarchy_id), path.c_str());
  if (prepared == nullptr) qls_message(kHierarchyNotSaved, path.c_str());
  else if (qls_hid_number(prepared) != r->hierarchy_id)
    qls_internal_error("Internal Error: New hierarchy ID assigned for %s.", "Save");
  const LRESULT saved = qls_send_file_message(window, QLSM_SAVE_FILE, r->hierarchy_id, path.c_str());
  if (saved == 0) {
    qls_message(kEditorNotSaved, path.c_str());
    return result;
  }
  if (saved != r->hierarchy_id) {
    qls_internal_error("Internal Error: Inconsistent hierarchy IDs.");
    return result;
  }
  hrw_update_ancillary_files(qls_hid(r->hierarchy_id));
  if (qls_is_acf_in_window(window)) reread_saved_acf(window, r);
  return result;
}

int qls_file_save_as(HWND window) {
  iapp_rec* r = editor_record(window, kNonEditorCommand, "File Save As");
  if (r == nullptr) return 1;
  qls_send_message(window, QLSM_END_COMMAND, 0, 0);
  char old_path[1001];
  ge_strncpy(old_path, qls_window_path(window), sizeof old_path);
  const mapp_rec* m = qls_get_mapp_rec_ptr(r->mapp_id);
  char new_path[1001];
  if (!ffd_dlg_save_as(qls_get_frame_window(), "Save As", m->attributes.editor_type, old_path, new_path,
                       sizeof new_path))
    return 0;
  qls_hourglass busy;
  const int result = static_cast<int>(qls_send_file_message(window, QLSM_QUERY_FILE_SAVE, r->hierarchy_id, new_path));
  if (result == 0) return 0;
  const std::intptr_t old_id = r->hierarchy_id;
  const std::intptr_t new_id = qls_hid_number(hrw_save_hierarchy(qls_hid(old_id), new_path));
  if (new_id == 0) {
    qls_message(kHierarchyNotSaved, new_path);
    return result;
  }
  const qls_string_id new_name = qls_get_string_id(new_path);
  if (new_name != r->pathname_string_id && !ge_is_untitled_name(old_path) && new_id == old_id)
    qls_internal_error("Internal Error: New hierarchy ID not assigned for %s.", "Save As");
  const LRESULT saved = qls_send_file_message(window, QLSM_SAVE_FILE, new_id, new_path);
  if (saved == 0) {
    qls_message(kEditorNotSaved, new_path);
    return result;
  }
  if (saved != new_id) qls_internal_error("Internal Error: Inconsistent hierarchy IDs.");
  hrw_update_ancillary_files(qls_hid(new_id));
  qls_send_message(window, QLSM_ISP_EDIT, 0, 0);
  r->pathname_string_id = new_name;
  qls_set_iapp_hierarchy_id(r, new_id);
  if (qls_is_acf_in_window(window)) {
    int reread = 0;
    hrw_asg_reread_acf(qls_hid(new_id), &reread);
  }
  ge_set_editor_window_text(window, qls_get_string(m->attributes.name_string_id), new_path);
  return result;
}

int qls_query_file_save(HWND window) {
  iapp_rec* r = editor_record(window, "Internal Error: Unexpected non-editor application in %s", "qls_query_file_save()");
  if (r == nullptr) return 1;
  const LRESULT reply = modified_flags(window, r);
  const int file = HIWORD(reply);
  const int other = LOWORD(reply);
  if (file == 0 && other == 0) return 1;
  qls_mdi_child_activate(window);
  if (save_project_flag) return qls_file_save(window);
  const std::string path = qls_window_path(window);
  return answer_save_prompt(window, qls_ask(file && other ? kSaveBoth : file ? kSaveContents : kSaveOther, path.c_str()));
}

int qls_project_save() {
  int result = 1;
  qls_set_save_project(1);
  hrw_save_project_assignments(0);
  qls_for_each_tool_window(true, [&](std::uint16_t, iapp_rec* r) {
    if (qls_record_module_type(r) != MAPP_TYPE_EDITOR) return true;
    const std::string path = qls_window_path(r->window);
    if (modified_flags(r->window, r) != 0 && project_saves(r, path.c_str())) result = qls_file_save(r->window);
    return result != 0;
  });
  return result;
}

int qls_query_project_save() {
  int result = hrw_query_save_proj_assignments();
  HWND changed = nullptr;
  qls_for_each_tool_window(true, [&](std::uint16_t, iapp_rec* r) {
    if (qls_record_module_type(r) == MAPP_TYPE_EDITOR && modified_flags(r->window, r) != 0) changed = r->window;
    return changed == nullptr;
  });
  if (changed != nullptr) {
    const int answer = qls_ask(kSaveProject);
    if (answer == MSG_ANSWER_CANCEL) result = 0;
    else if (answer == MSG_ANSWER_YES) result = qls_project_save();
    else if (answer != MSG_ANSWER_NO) {
      qls_internal_error("Internal Error: Failed to process (%d)", answer);
      result = 0;
    }
  }
  return result != 0 ? hrw_query_save_proj_assignments() : result;
}

void qls_set_save_project(int flag) { save_project_flag = flag; }
int qls_get_save_project() { return save_project_flag; }

int qls_is_compiler_input_file(const char* path) {
  if (path == nullptr) return 0;
  const std::string ext = extension_of(path);
  for (int type : {GE_FT_INC, GE_FT_LMF, GE_FT_EDC, GE_FT_ACF, GE_FT_MIF, GE_FT_HEX})
    if (strcasecmp(ext.c_str(), ge_get_file_ext(type)) == 0) return 1;
  return 0;
}

int qls_is_design_file(const char* path) {
  if (path == nullptr) return 0;
  const int type = ge_get_file_type(extension_of(path).c_str());
  return type != 0 && ffd_get_finfo_design_type(type) != 0 ? 1 : 0;
}
