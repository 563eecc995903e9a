// The current project's tree ids and the node facts the assignment layer
// asks for, answered by the hierarchy database.

#include <cstdio>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"

namespace {

constexpr const char* kUnit = "hdbexprt";

hdb_hid first_of(const hdb_inode* node) { return node != nullptr ? node->first_ieditor : nullptr; }

}  // namespace

// --- Project and tree ids ----------------------------------------------------------

hrw_hnode_id hrw_get_project_hnode_id() {
  const hdb_project* p = hdb_current_project();
  return p != nullptr ? first_of(p->user_root) : nullptr;
}

hrw_hnode_id hrw_get_compiler_hnode_id() {
  const hdb_project* p = hdb_current_project();
  return p != nullptr ? first_of(p->compiler_root) : nullptr;
}

hrw_hnode_id hrw_get_project_tree_id() { return hrw_get_project_hnode_id(); }

hrw_hnode_id hrw_get_compiler_tree_id() { return hrw_get_compiler_hnode_id(); }

hrw_hnode_id hrw_b_ied_get_inode_id(hrw_hnode_id hid) {
  if (hid == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return nullptr;
  }
  return hid->inode != nullptr ? first_of(hid->inode) : nullptr;
}

hdb_inode* hrw_inode_of(hrw_hnode_id hid) { return hid != nullptr ? hid->inode : nullptr; }

// --- Facts of a node ---------------------------------------------------------------

acf_database* hrw_get_acf_database(hrw_hnode_id node) {
  const hdb_inode* n = hrw_inode_of(node);
  return n != nullptr && n->project != nullptr ? n->project->acf_db : nullptr;
}

acf_database* hrw_get_acf_db(hrw_hnode_id node) { return hrw_get_acf_database(node); }

void hrw_b_inod_get_inode_hpath(hrw_hnode_id node, char* buffer, int size) {
  hdb_inode* n = hrw_inode_of(node);
  if (n == nullptr || buffer == nullptr || size <= 0) return;
  char path[HDB_MAX_PATH + 2];
  if (hdb_make_path(path, n, 0) == 0) return;
  if (static_cast<int>(std::strlen(path)) >= size) return;
  std::memcpy(buffer, path, std::strlen(path) + 1);
}

void hrw_get_full_path_name(hrw_hnode_id hid, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  const char* path = hid != nullptr && hid->file != nullptr ? hid->file->full_path.c_str() : "";
  ge_strncpy(buffer, path, static_cast<unsigned>(size));
}

namespace {

// The assignment store below learns of nodes through these; installed when
// the program starts.
[[maybe_unused]] const acf_project_hooks kPreviousHooks = acf_set_project_hooks({
    hrw_get_acf_db,
    hrw_get_compiler_hnode_id,
    hrw_get_full_node_name,
    hrw_init_styles,
    hrw_get_full_path_name,
});

// The general library's project settings read and write the current
// project's assignments through these.
[[maybe_unused]] const ge_project_settings kPreviousSettings =
    ge_set_project_settings({hrw_get_prj_setting, hrw_put_prj_setting, hrw_acf_get_variable_name});

}  // namespace
