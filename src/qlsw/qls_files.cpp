// Supervisor requests about files: opening a file in its editor (or finding
// the editor that has it), closing, saving and printing it, locating a
// message's source, and the change of an editor's hierarchy id.

#include <cstring>
#include <string>
#include <unistd.h>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "ffdw/ffd.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"

namespace {

// Each request comes down to finding the editor window that holds a file, or creating one, and
// then working on that window. Lookups go through find_editor with one of the small predicates,
// which compare string ids and hierarchy ids rather than text. qls_msg_load_file is the centre:
// locating and printing call it, then turn the hierarchy id it returns back into a window record.
// A hierarchy id of 0 from loading means that no editor is available, so callers stop there.
// Printing also reads the flag that loading sets, to learn whether the window was there before.
constexpr msg_id kUnreadable = 0x5301002E;  // S/1/46

// Set when QLSM_LOAD_FILE found the file open already.
bool qls_file_was_loaded = false;

// The first editor window whose record matches, or null.
iapp_rec* find_editor(bool (*matches)(const iapp_rec*, const void*), const void* what) {
  iapp_rec* found = nullptr;
  qls_for_each_tool_window(false, [&](std::uint16_t, iapp_rec* r) {
    if (qls_record_module_type(r) == MAPP_TYPE_EDITOR && matches(r, what)) found = r;
    // Returning false once a match is stored ends the walk, so a later window cannot replace the
    // first match.
    return found == nullptr;
  });
  return found;
}

// What the two file predicates receive through their untyped pointer; the other predicates take a
// bare id instead, so predicate and argument must be changed together.
struct file_key {
  qls_string_id path;
  std::intptr_t hierarchy_id;
};

// A key with hierarchy id 0 accepts an editor of the path under whatever hierarchy. For example,
// key {7, 0} matches a record with path 7 and hierarchy 12, while key {7, 5} does not.
bool same_file_any_hierarchy(const iapp_rec* r, const void* what) {
  const auto* key = static_cast<const file_key*>(what);
  return r->pathname_string_id == key->path && (key->hierarchy_id == 0 || r->hierarchy_id == key->hierarchy_id);
}

// Here 0 is no wildcard: both ids must be equal, so that a close request cannot hit the same file
// opened under another hierarchy.
bool same_file_and_hierarchy(const iapp_rec* r, const void* what) {
  const auto* key = static_cast<const file_key*>(what);
  return r->pathname_string_id == key->path && r->hierarchy_id == key->hierarchy_id;
}

bool same_hierarchy(const iapp_rec* r, const void* what) {
  return r->hierarchy_id == *static_cast<const std::intptr_t*>(what);
}

// String ids ignore letter case, so equal ids are paths equal without regard to case.
bool same_path_any_case(const iapp_rec* r, const void* what) {
  return r->pathname_string_id == *static_cast<const qls_string_id*>(what);
}

// The file a location names: its hierarchy file with the source type's
// extension, else its file name; empty when it names none.
std::string location_path(const hrw_location& location) {
  char path[QLS_PATH_SIZE] = "";
  if (location.hierarchy_node != nullptr) {
    hrw_get_full_path_name(static_cast<hdb_hid>(location.hierarchy_node), path, sizeof path);
    // A node without a path gives an empty result; the location's own file name is not tried in
    // its place.
    if (path[0] == '\0') return {};
    char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE];
    // The old extension is not asked for, because the one belonging to the location's source kind
    // replaces it.
    ge_splitpath(path, drive, dir, base, nullptr);
    ge_makepath(path, drive, dir, base, ge_net_src_str(location.kind));
    return path;
  }
  return location.file;
}

// The project hierarchy a location is resolved in: the compiler's while a
// compile has one, else the project's.
hrw_hnode_id location_tree() {
  if (hrw_hnode_id tree = hrw_get_compiler_tree_id(); tree != nullptr) return tree;
  return hrw_get_project_tree_id();
}

}  // namespace

// Resolves a message's node path to a file name. The work is done on a copy, so the caller's
// location stays as it was, and the buffer is written only when the answer is true.
bool qls_location_file(const msg_location& location, char* file, std::size_t size) {
  const hrw_hnode_id tree = location_tree();
  if (location.node_path[0] == '\0' || tree == nullptr) return false;
  hrw_location resolved = location;
  if (hrw_location_to_hpath(tree, &resolved) == 0) return false;
  // The hierarchy path is looked up only when the first step gave neither a file nor a node, since
  // either one is enough for location_path.
  if (resolved.file[0] == '\0' && resolved.hierarchy_node == nullptr &&
      hrw_hpath_to_hid(tree, &resolved) == 0)
    return false;
  const std::string path = location_path(resolved);
  // The terminating null needs a place too: a buffer of 260 takes a path of at most 259
  // characters, and a longer one is refused rather than cut.
  if (path.empty() || path.size() >= size) return false;
  std::memcpy(file, path.c_str(), path.size() + 1);
  return true;
}

HWND qls_open_file_in_new_editor(std::uint16_t mapp_id, std::intptr_t hierarchy_id, const char* path) {
  const mapp_rec* m = qls_get_mapp_rec_ptr(mapp_id);
  if (m == nullptr) return nullptr;
  // Sent rather than posted, because the new window's handle is the reply and is needed at once.
  HWND window = reinterpret_cast<HWND>(SendMessageA(qls_get_frame_window(), QLSM_CREATE_APP,
                                                    static_cast<WPARAM>(m->attributes.mapp_type),
                                                    static_cast<LPARAM>(m->attributes.editor_type)));
  if (window == nullptr) return nullptr;
  const std::intptr_t hierarchy = qls_load_file(window, hierarchy_id, path, 1);
  // A failed load must not leave an empty editor behind, so the window just created is ended
  // again.
  if (hierarchy == 0) {
    qls_terminate_editor(window);
    return nullptr;
  }
  iapp_rec* r = qls_window_to_iapp_rec(window);
  // Later lookups compare these two record fields. The hierarchy id stored is the one the load
  // returned, which is nonzero even when the request came with 0.
  r->pathname_string_id = qls_get_string_id(path);
  qls_set_iapp_hierarchy_id(r, hierarchy);
  ge_set_editor_window_text(window, qls_get_string(m->attributes.name_string_id), path);
  return window;
}

// Returns the hierarchy id of the editor that has the file, newly opened or not, and 0 on failure.
// An unreadable file is refused before an editor is looked for, except for untitled names and
// temporary files accepted by qls_file_is_temp_scf.
std::intptr_t qls_msg_load_file(std::intptr_t hierarchy_id, const char* path) {
  qls_hourglass busy;
  if (path == nullptr) return 0;
  if (!ge_is_untitled_name(path) && ::access(path, R_OK) != 0 && !qls_file_is_temp_scf(path)) {
    qls_message(kUnreadable, path);
    return 0;
  }
  const file_key key{qls_get_string_id(path), hierarchy_id};
  if (qls_get_iapp_count() > 0) {
    // An open editor is brought forward instead of opening the file twice. With hierarchy id 0 the
    // first editor on the path will do, so the id returned can differ from the one passed in.
    if (iapp_rec* open = find_editor(same_file_any_hierarchy, &key); open != nullptr) {
      qls_mdi_child_activate(open->window);
      qls_file_was_loaded = true;
      return open->hierarchy_id;
    }
  }
  const int type = qls_get_file_type(path);
  // Types 0 to 102 are accepted; the check stands before the type is used to choose an editor.
  if (type < 0 || type > 102) {
    qls_internal_error("Internal Error: Invalid file type found in %s(%d)", "qls_msg_load_file", type);
    return 0;
  }
  const std::uint16_t mapp_id = qls_instance_to_mapp_id(ffd_to_editor_instance_with_msg(type));
  if (mapp_id == 0) return 0;
  HWND window = qls_open_file_in_new_editor(mapp_id, hierarchy_id, path);
  return window != nullptr ? qls_window_to_iapp_rec(window)->hierarchy_id : 0;
}

std::intptr_t qls_msg_unload_file(std::intptr_t hierarchy_id, const char* path) {
  qls_hourglass busy;
  if (path == nullptr || hierarchy_id == 0) return 0;
  const file_key key{qls_get_string_id(path), hierarchy_id};
  iapp_rec* found = find_editor(same_file_and_hierarchy, &key);
  if (found == nullptr) return 0;
  // Read before the close, which is sent and so handled before the next line; the record may not
  // outlive its window.
  const std::intptr_t former = found->hierarchy_id;
  SendMessageA(qls_get_frame_window(), QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(found->window));
  return former;
}

LRESULT qls_msg_save_file(const char* path) {
  qls_hourglass busy;
  const qls_string_id id = path != nullptr ? qls_get_string_id(path) : 0;
  iapp_rec* found = find_editor(same_path_any_case, &id);
  return found != nullptr ? qls_file_save(found->window) : 1;
}

LRESULT qls_msg_query_file_save(const char* path) {
  qls_hourglass busy;
  const qls_string_id id = path != nullptr ? qls_get_string_id(path) : 0;
  iapp_rec* found = find_editor(same_path_any_case, &id);
  return found != nullptr ? qls_query_file_save(found->window) : 1;
}

void qls_msg_locate(const hrw_location* location) {
  // A location resolved from its node path names its hierarchy node by the
  // hierarchy path only, and a file only where the node's design is of
  // another kind (an error in the top design: path "|", no file): its node
  // is found from the hierarchy path, and its design file is opened.
  hrw_location with_node{};
  if (location != nullptr && location->hierarchy_node == nullptr && location->file[0] == '\0' &&
      location->hierarchy_path[0] != '\0' && hrw_get_project_tree_id() != nullptr) {
    with_node = *location;
    // The pointer moves to the local copy only when the node was found. The copy is declared
    // outside this block because the pointer is used until the end of the function.
    if (hrw_hpath_to_hid(hrw_get_project_tree_id(), &with_node) != 0) location = &with_node;
  }
  const std::string path = location != nullptr ? location_path(*location) : std::string();
  // A null location ends here as well, so the code below can use the pointer freely.
  if (path.empty()) {
    qls_internal_error("Internal Error: Can't LOCATE.");
    return;
  }
  const std::intptr_t hierarchy = qls_msg_load_file(qls_hid_number(static_cast<hdb_hid>(location->hierarchy_node)),
                                                    path.c_str());
  if (hierarchy == 0) return;
  const iapp_rec* r = qls_get_iapp_rec_ptr(qls_hid_to_editor_iapp_id(hierarchy));
  if (r == nullptr) return;
  if (IsIconic(r->window)) ShowWindow(r->window, SW_RESTORE);
  // The editor gets a pointer that may lead to the local copy, so this has to be a send: a posted
  // message would arrive after the copy is gone.
  qls_send_message(r->window, QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(location));
}

// Moves an editor from one hierarchy id to another and returns the new id, or 0 when no editor has
// the old one or the change fails.
std::intptr_t qls_msg_change_hrw_id(std::intptr_t old_id, std::intptr_t new_id) {
  iapp_rec* found = find_editor(same_hierarchy, &old_id);
  if (found == nullptr) return 0;
  hierarchy_change_rec change{old_id, new_id};
  const LRESULT reply = qls_send_message(found->window, QLSM_CHANGE_HRW_ID, 0, reinterpret_cast<LPARAM>(&change));
  if (reply == 0) {
    qls_internal_error("Internal Error: Failed to change ISP access for %s", qls_window_path(found->window));
    return 0;
  }
  if (reply != new_id) {
    qls_internal_error("Internal Error: Inconsistent hierarchy IDs.");
    return 0;
  }
  // The record follows only after the editor has confirmed. Changing 5 to 9, a reply of 9 stores
  // 9, while a reply of 0 or 6 reports an error and leaves 5 in the record.
  qls_set_iapp_hierarchy_id(found, new_id);
  return new_id;
}

void qls_msg_print(UINT code, std::intptr_t hierarchy_id, const char* path) {
  // Cleared first because loading only ever sets the flag; a value left by an earlier request
  // would keep the window open below.
  qls_file_was_loaded = false;
  const std::intptr_t hierarchy = qls_msg_load_file(hierarchy_id, path);
  if (hierarchy == 0) return;
  const iapp_rec* r = qls_get_iapp_rec_ptr(qls_hid_to_editor_iapp_id(hierarchy));
  if (r == nullptr) return;
  HWND window = r->window;
  qls_send_message(window, code, 0, 0);
  // Only a window opened for this request is closed; an editor the user already had stays.
  if (!qls_file_was_loaded) qls_msg_close(0, window);
}

// The record lives on this stack frame, which is enough because the send returns only after the
// window has handled it.
LRESULT qls_send_file_message(HWND window, UINT code, std::intptr_t hierarchy_id, const char* path) {
  file_msg_rec record{0, hierarchy_id, path};
  return qls_send_message(window, code, 0, reinterpret_cast<LPARAM>(&record));
}
