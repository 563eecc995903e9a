// Project activation, tree ids, the overwrite check and the display
// accessors of nodes and node file records.

#include "hrw/hrw_access.h"

#include <cstdio>
#include <string>

#include "hrw/hrw_load.h"
#include "hrw/hrw_tree.h"

namespace {

// Answers questions about the loaded projects and reads or writes the display state that nodes and
// file records carry. Where a null handle is an error, missing() reports it with code 4 and the
// call answers 0 or null. Project calls go from a project to its user root and on to that node's
// first file record. Node display data sits in a separate record that display_record() fetches and
// dinfo_of() makes on demand, while display data of a file record sits in that record itself. The
// active project is shared state, set by hrw_activate_hierarchy and, when none is active, by the
// root lookup.
constexpr const char* kUnit = "hdbexprt";

// The line comes from the caller, so the report points at the call that got the null and not at
// this helper. True means that the caller must stop and return its failure value.
bool missing(const void* p, int line) {
  if (p != nullptr) return false;
  hdb_internal(4, kUnit, line);
  return true;
}

hdb_hid first_of(const hdb_inode* node) { return node != nullptr ? node->first_ieditor : nullptr; }

hdb_inode* user_root(const hdb_project* project) { return project != nullptr ? project->user_root : nullptr; }

// The node's display record, made on first access; null only when it cannot be made.
hdb_dinfo* dinfo_of(hdb_inode* node) {
  // A getter can allocate too: reading a node that has no record attaches one, which later calls
  // reuse.
  if (node->dinfo == nullptr) node->dinfo = hdb_dinfo_alloc();
  // Tested again after the allocation, so a failed one is reported with code 2 and the null goes
  // on to the caller.
  if (node->dinfo == nullptr) hdb_internal(2, kUnit, __LINE__);
  return node->dinfo;
}

// The display record of a node, or null (I-95-4) when there is no node or
// no output/input argument.
hdb_dinfo* display_record(hdb_inode* node, const void* argument, int line) {
  // The node is tested first and || stops there, so one call reports at most one null. Accessors
  // without a pointer argument pass the node twice.
  if (missing(node, line) || missing(argument, line)) return nullptr;
  return dinfo_of(node);
}

// The stored order is left, right, top, bottom, not the left, top, right, bottom of a Win32 RECT.
// A rectangle from (10, 20) to (110, 40) is kept as 10, 110, 20, 40. read_rect must keep to the
// same order.
void store_rect(std::int32_t* fields, const hrw_log_rect& rect) {
  fields[0] = rect.left;
  fields[1] = rect.right;
  fields[2] = rect.top;
  fields[3] = rect.bottom;
}

hrw_log_rect read_rect(const std::int32_t* fields) { return {fields[0], fields[1], fields[2], fields[3]}; }

bool has_open_files(const hdb_inode* root) {
  return root != nullptr && (root->files_open != 0 || root->open_descendants != 0);
}

// 1 when a node file record of the project's record for path is open.
bool open_in_project(hdb_project* project, const char* path) {
  // A cheap screen before the file lookup: with both root counters at zero no record is looked at,
  // so the counters must be kept in step with the open fields of the records.
  if (!has_open_files(project->user_root)) return false;
  const hdb_file* file = hdb_project_find_file(project, path);
  if (file == nullptr) return false;
  // One file can have records under several nodes, so the chain is followed until an open one
  // turns up.
  for (const hdb_ieditor* r = file->first_ieditor; r != nullptr; r = r->next_of_file)
    if (r->open != 0) return true;
  return false;
}

}  // namespace

// --- Projects and trees ----------------------------------------------------------------

int hrw_activate_hierarchy(hdb_hid hid, const char* project_path) {
  hdb_project* project = nullptr;
  // A hid takes precedence; project_path is then not read.
  if (hid != nullptr) {
    if (missing(hid->inode, __LINE__)) return 0;
    project = hid->inode->project;
  } else {
    if (missing(project_path, __LINE__)) return 0;
    // A null path is reported with code 4, an empty one with code 2; both answer 0.
    if (*project_path == '\0') {
      hdb_internal(2, kUnit, __LINE__);
      return 0;
    }
    project = hdb_get_project(project_path, 1);
  }
  // Null here means that the node has no project or that the lookup gave none; the active project
  // then stays as it was.
  if (project == nullptr) return 0;
  hdb_set_active_project(project);
  return 1;
}

hdb_hid hrw_get_design_tree_id(const char* project_path) {
  if (project_path == nullptr || *project_path == '\0') {
    hdb_internal(4, kUnit, __LINE__);
    return nullptr;
  }
  // Null passes through both helpers, so a project that is not found gives null without a further
  // report from here.
  return first_of(user_root(hdb_get_project(project_path, 1)));
}

hdb_inode* hrw_get_next_root_inode_id(hdb_inode* node) {
  // Null starts the walk; passing each root back in moves to the next project, and the step after
  // the last project gives null.
  if (node == nullptr) return user_root(hdb_first_project());
  return node->project != nullptr ? user_root(node->project->next) : nullptr;
}

int hrw_ok_to_overwrite(const char* path) {
  if (path == nullptr || *path == '\0') {
    hdb_internal(4, kUnit, __LINE__);
    // A null or empty path is reported and still answers 1, the same value as for a path that is
    // not open.
    return 1;
  }
  for (hdb_project* p = hdb_first_project(); p != nullptr; p = p->next)
    if (open_in_project(p, path)) return 0;
  return 1;
}

// --- Node links ------------------------------------------------------------------------

hdb_hid hrw_b_inod_get_first_ieditor_id(hdb_inode* node) {
  return missing(node, __LINE__) ? nullptr : node->first_ieditor;
}

hdb_inode* hrw_b_inod_get_child_inode_id(hdb_inode* node) {
  return missing(node, __LINE__) ? nullptr : node->first_child;
}

hdb_inode* hrw_b_inod_get_parent_inode_id(hdb_inode* node) {
  return missing(node, __LINE__) ? nullptr : node->parent;
}

hdb_inode* hrw_b_inod_get_sibling_inode_id(hdb_inode* node) {
  return missing(node, __LINE__) ? nullptr : node->next_sibling;
}

hdb_inode* hrw_b_inod_get_root_inode_id(int kind, hdb_inode* node) {
  // With a node the kind is ignored.
  if (node != nullptr) return hdb_inode_get_root_inode(node);
  hdb_project* current = hdb_current_project();
  if (kind == HRW_ROOT_COMPILER) return current != nullptr ? current->compiler_root : nullptr;
  if (kind == HRW_ROOT_ACTIVE) {
    // This lookup can change state: without an active project the current one is made active
    // first, so that the next line has a project to read.
    if (hdb_active_project() == nullptr) hdb_set_active_project(current);
    return user_root(hdb_active_project());
  }
  return user_root(current);
}

int hrw_b_inod_get_src_design_type(hdb_inode* node) {
  return missing(node, __LINE__) ? 0 : hdb_inode_get_source_type(node);
}

// --- The project's assignments-edited flag ------------------------------------------------

int hrw_b_inod_set_acf_edit_flag(hdb_inode* node, int flag) {
  if (missing(node, __LINE__) || missing(node->project, __LINE__)) return 0;
  // Reduced to true or false, so 5 is stored as true and read back as 1. The flag belongs to the
  // project, so all nodes of one project share it.
  node->project->acf_edited = flag != 0;
  return 1;
}

int hrw_b_inod_force_acf_edit_flag(hdb_inode* node, int flag) { return hrw_b_inod_set_acf_edit_flag(node, flag); }

int hrw_b_inod_get_acf_edit_flag(hdb_inode* node) {
  if (missing(node, __LINE__) || missing(node->project, __LINE__)) return 0;
  return node->project->acf_edited ? 1 : 0;
}

// --- Node display data -------------------------------------------------------------------

int hrw_b_inod_set_collapsed_flag(hdb_inode* node, int flag) {
  hdb_dinfo* d = display_record(node, node, __LINE__);
  if (d == nullptr) return 0;
  d->collapsed_flag = flag;
  return 1;
}

int hrw_b_inod_get_collapsed_flag(hdb_inode* node) {
  const hdb_dinfo* d = display_record(node, node, __LINE__);
  // A missing node also gives 0, so the result alone does not tell it from a stored 0.
  return d != nullptr ? d->collapsed_flag : 0;
}

int hrw_b_inod_set_inode_text_rect(hdb_inode* node, const hrw_log_rect* rect) {
  hdb_dinfo* d = display_record(node, rect, __LINE__);
  if (d == nullptr) return 0;
  store_rect(d->inode_text_rect, *rect);
  return 1;
}

int hrw_b_inod_get_inode_text_rect(hdb_inode* node, hrw_log_rect* rect) {
  const hdb_dinfo* d = display_record(node, rect, __LINE__);
  // On failure the caller's rectangle is left untouched.
  if (d == nullptr) return 0;
  *rect = read_rect(d->inode_text_rect);
  return 1;
}

int hrw_b_inod_set_claps_buttn_rect(hdb_inode* node, const hrw_log_rect* rect) {
  hdb_dinfo* d = display_record(node, rect, __LINE__);
  if (d == nullptr) return 0;
  store_rect(d->claps_buttn_rect, *rect);
  return 1;
}

int hrw_b_inod_get_claps_buttn_rect(hdb_inode* node, hrw_log_rect* rect) {
  const hdb_dinfo* d = display_record(node, rect, __LINE__);
  if (d == nullptr) return 0;
  *rect = read_rect(d->claps_buttn_rect);
  return 1;
}

int hrw_b_inod_set_reference_pt(hdb_inode* node, const POINT* point) {
  hdb_dinfo* d = display_record(node, point, __LINE__);
  if (d == nullptr) return 0;
  d->reference_pt[0] = point->x;
  d->reference_pt[1] = point->y;
  return 1;
}

int hrw_b_inod_get_reference_pt(hdb_inode* node, POINT* point) {
  const hdb_dinfo* d = display_record(node, point, __LINE__);
  if (d == nullptr) return 0;
  point->x = d->reference_pt[0];
  point->y = d->reference_pt[1];
  return 1;
}

int hrw_b_inod_set_zoom_level(hdb_inode* node, int level) {
  hdb_dinfo* d = display_record(node, node, __LINE__);
  if (d == nullptr) return 0;
  d->zoom_level = level;
  return 1;
}

// --- File records ------------------------------------------------------------------------

hdb_hid hrw_b_ied_get_next_ieditor_id(hdb_hid hid) { return missing(hid, __LINE__) ? nullptr : hid->next_of_inode; }

int hrw_b_ied_get_open_flag(hdb_hid hid) { return missing(hid, __LINE__) ? 0 : hid->open; }

void hrw_b_ied_get_file_ext(hdb_hid hid, char* buffer, int size) {
  // On these failures the buffer is not written, so a caller that reads it afterwards must have
  // filled it before.
  if (missing(hid, __LINE__) || missing(hid->file, __LINE__) || buffer == nullptr || size <= 0) return;
  const std::string& name = hid->file->name;
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  // A dot counts only after the last slash: "lib/top.tdf" gives "tdf", while "lib.v1/top" has its
  // dot at 3 and its slash at 6 and gives an empty extension. With several dots the last one
  // decides, so "a.b.c" gives "c".
  const std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                                     : name.substr(dot + 1);
  // snprintf ends the text within size, so "tdf" in a buffer of 3 becomes "td".
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", ext.c_str());
}

// --- File-record display data ----------------------------------------------------------

int hrw_b_ied_set_selected_flag(hdb_hid hid, int flag) {
  if (missing(hid, __LINE__)) return 0;
  hid->selected = flag;
  return 1;
}

int hrw_b_ied_get_selected_flag(hdb_hid hid) { return missing(hid, __LINE__) ? 0 : hid->selected; }

int hrw_b_ied_set_ieditor_pic_rect(hdb_hid hid, const hrw_log_rect* rect) {
  // Nothing is allocated here, unlike for node rectangles: the fields are part of the file record.
  if (missing(hid, __LINE__) || missing(rect, __LINE__)) return 0;
  store_rect(hid->pic_rect, *rect);
  return 1;
}

int hrw_b_ied_get_ieditor_pic_rect(hdb_hid hid, hrw_log_rect* rect) {
  if (missing(hid, __LINE__) || missing(rect, __LINE__)) return 0;
  *rect = read_rect(hid->pic_rect);
  return 1;
}
