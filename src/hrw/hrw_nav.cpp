// Navigation through the hierarchy, second editor windows and source-type
// changes.

#include "hrw/hrw_nav.h"

#include <cstdio>
#include <cstring>

#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_macro.h"

namespace {

// Turns movement through the design hierarchy into requests to the shell. Going to the top or down
// picks a node and has its file opened, while going up sends a locate message with a record of the
// instance. Required pointers are checked by a helper that reports a null one and lets the caller
// return early. The other functions add an editor record to a node, switch a macro's source type
// and look for ancillary files again, the last two refreshing the display.
constexpr const char* kUnit = "hdbedit";
constexpr std::size_t kMacroInLocation = 32;

// The caller passes its own __LINE__, so the report names the place of the check and not this
// helper.
bool missing(const void* p, int line) {
  if (p != nullptr) return false;
  hdb_internal(4, kUnit, line);
  return true;
}

// The first file record of the root of the hid's project's user tree.
hdb_inode* user_root_of(hdb_hid hid) {
  // A null anywhere along the chain gives null, which lets hrw_top make one check for all of it.
  return hid != nullptr && hid->inode != nullptr && hid->inode->project != nullptr ? hid->inode->project->user_root
                                                                                   : nullptr;
}

// The location record of an instance as the shell's locate message carries it.
hrw_location locate_record(const hdb_inode* node) {
  // The node must have a parent with an editor record, which hrw_up checks before calling.
  hrw_location location{};
  hdb_inode* parent = node->parent;
  location.kind = hdb_inode_get_source_type(parent);
  location.hierarchy_node = parent->first_ieditor;
  location.net = node->node_number;
  // The size includes the terminating null, so at most 32 characters are copied; a macro name of
  // 40 loses its last 8.
  std::snprintf(location.node_name, kMacroInLocation + 1, "%s", node->macro_name.c_str());
  location.line = node->line;
  location.column = static_cast<std::int16_t>(node->column);
  return location;
}

}  // namespace

// --- Navigation -----------------------------------------------------------------------

hdb_hid hrw_open_node_file(hdb_inode* node) { return hdb_inode_open_file(node); }

hdb_hid hrw_cmd_project_top() {
  const hdb_project* project = hdb_current_project();
  if (project == nullptr || project->user_root == nullptr) return nullptr;
  return hrw_open_node_file(project->user_root);
}

hdb_hid hrw_top(hdb_hid hid) {
  if (missing(hid, __LINE__)) return nullptr;
  hdb_inode* root = user_root_of(hid);
  if (missing(root, __LINE__)) return nullptr;
  return hrw_open_node_file(root);
}

hdb_hid hrw_down(hdb_hid hid, const char* macro_name, int number, const char* instance_name, int line,
                 int column) {
  hdb_inode* child = hrw_down_find_child(hid, macro_name, number, instance_name, line, column);
  return child != nullptr ? hrw_open_node_file(child) : nullptr;
}

hdb_hid hrw_up(hdb_hid hid) {
  if (missing(hid, __LINE__) || missing(hid->inode, __LINE__)) return hid;
  const hdb_inode* node = hid->inode;
  // A top node has no parent to show, and without an editor record there is nothing to locate it
  // in.
  if (node->parent == nullptr || node->parent->first_ieditor == nullptr) return hid;
  hrw_location location = locate_record(node);
  // The message carries the address of a local record, so the receiver may use it only until this
  // function returns.
  ge_send_message(hrw_get_mdi_frame_window(), HRW_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&location));
  return hid;
}

// --- Editor windows, source types and ancillary files -----------------------------------

hdb_hid hrw_assign_ieditor_id(hdb_hid hid, const char* path) {
  if (missing(hid, __LINE__) || missing(hid->inode, __LINE__) || missing(path, __LINE__)) return nullptr;
  hdb_project* project = hid->inode->project;
  hdb_file* file = hdb_project_find_file(project, path);
  // A file record is created only when the project has none for this path, so both windows share
  // one.
  if (file == nullptr) file = hdb_file_create(project, path);
  if (missing(file, __LINE__)) return nullptr;
  hdb_inode_increment_files_open(hid->inode);
  return hdb_ieditor_create(file, hid->inode);
}

int hrw_exp_src_design_type_change(hdb_inode* node, const char* extension) {
  if (missing(node, __LINE__) || extension == nullptr) return 0;
  const int file_type = ge_get_file_type(extension);
  // Zero means the extension is not that of a design file; the macro is then left as it is.
  if (hdb_design_type_of_file_type(file_type) == 0 || node->macro == nullptr) return 0;
  hdb_macro_change_source_type(node->macro, extension);
  hrw_update_display();
  return 1;
}

hdb_hid hrw_update_ancillary_files(hdb_hid hid) {
  if (missing(hid, __LINE__) || missing(hid->inode, __LINE__)) return nullptr;
  hdb_project* project = hid->inode->project;
  // A hid on any other node is returned unchanged, without a search.
  if (hid->inode != project->user_root && hid->inode != project->compiler_root) return hid;
  // The search starts at the user root even when hid belongs to the compiler root.
  hdb_inode_find_ancillary_files(project->user_root);
  if (project == hdb_active_project()) hrw_update_display();
  return hid;
}
