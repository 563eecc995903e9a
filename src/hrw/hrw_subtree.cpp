// Sub-design trees during extraction, opening a node's file, the active file
// record, the user-libraries command and the assignment layer's edit bracket.

#include "hrw/hrw_subtree.h"

#include <cstring>

#include "ffdw/ffd.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_macro.h"
#include "hrw/hrw_nav.h"

namespace {

constexpr const char* kUnit = "hdbedit";
constexpr const char* kNodeUnit = "hdbinode";
constexpr int kLibraryListSize = 1024;

bool missing(const void* p, int line, const char* unit = kUnit) {
  if (p != nullptr) return false;
  hdb_internal(4, unit, line);
  return true;
}

// The child of the location's node that the instance names.
hdb_inode* instance_child(const hrw_location* location) {
  const auto hid = static_cast<hdb_hid>(location->hierarchy_node);
  if (missing(hid, __LINE__) || missing(hid->inode, __LINE__)) return nullptr;
  return hdb_inode_find_child(hid->inode, location->reserved, location->net, location->node_name,
                              location->line, location->column);
}

// The project of the full path of the node's macro's default source file.
hdb_project* design_project(hdb_inode* node) {
  const hdb_file* source = node->macro != nullptr ? hdb_macro_get_default_source_file(node->macro) : nullptr;
  return source != nullptr ? hdb_get_project(source->full_path.c_str(), 0) : nullptr;
}

bool holds_open_files(const hdb_inode* root) {
  return root != nullptr && (root->files_open != 0 || root->open_descendants != 0);
}

}  // namespace

// --- Sub-design trees -----------------------------------------------------------------

int hrw_load_sub_tree(const hrw_location* location) {
  if (missing(location, __LINE__)) return 0;
  hdb_inode* child = instance_child(location);
  if (child == nullptr) return 0;
  hdb_project* project = design_project(child);
  if (missing(project, __LINE__) || project->user_root == nullptr) return 0;
  // A design that is its own instance's project root would be copied into
  // itself without end; its tree is already there.
  if (hdb_inode_get_root_inode(child) != project->user_root)
    hdb_inode_copy_subtree(project->user_root, child);
  if (project != hdb_current_project() && project != hdb_active_project() && project != child->project &&
      !holds_open_files(project->user_root))
    hdb_project_release(project);
  return 1;
}

// --- Opening a node's file --------------------------------------------------------------

hdb_hid hdb_inode_open_file(hdb_inode* node) {
  if (missing(node, __LINE__, kNodeUnit) || missing(node->first_ieditor, __LINE__, kNodeUnit)) return nullptr;
  hdb_ieditor* record = node->first_ieditor;
  const char* path = record->file != nullptr ? record->file->full_path.c_str() : "";
  hrw_file_msg message{0, record, path};
  const LRESULT answer =
      ge_send_message(hrw_get_mdi_frame_window(), HRW_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&message));
  return reinterpret_cast<hdb_hid>(answer);
}

// --- Active file record -----------------------------------------------------------------

hdb_hid hdb_active_ieditor_id() { return hrw_b_ied_get_active_ieditor_id(); }

// --- User libraries ---------------------------------------------------------------------

int hrw_cmd_user_libraries(int argument) {
  char list[kLibraryListSize] = "";
  if (ffd_dlg_user_libraries(hrw_get_mdi_frame_window(), "User Libraries", "*.*", list, kLibraryListSize) !=
      0)
    hrw_update_all_hierarchies();
  return argument;
}

// --- Assignment edit bracket ------------------------------------------------------------

hdb_hid hrw_asg_begin_edit(hdb_hid hid) { return hrw_b_ied_set_active_ieditor_id(hid); }

hdb_hid hrw_asg_end_edit(hdb_hid hid) {
  hrw_b_ied_set_active_ieditor_id(nullptr);
  return hid;
}

int hrw_asg_is_edit(int) { return 1; }
