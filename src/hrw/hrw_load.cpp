// Loading a project from its hierarchy file and choosing the current project.

#include "hrw/hrw_load.h"

#include <strings.h>

#include <cstdio>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asgload.h"
#include "hrw/hrw_hif.h"
#include "hrw/hrw_macro.h"
#include "hrw/hrw_proj_find.h"

namespace {

HWND frame_window = nullptr;
HINSTANCE module_instance = nullptr;
hdb_hid active_ieditor = nullptr;  // a file record the assignment layer edits

// Reads <name>.hif into project; drops a tree that is rejected.
void read_hierarchy_file(hdb_project* project) {
  const std::string path = project->name + ".hif";
  std::FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) return;
  hdb_read_hif(project, stream);
  std::fclose(stream);
  const std::string design = hdb_project_design_name(project);
  if (project->user_root == nullptr || strcasecmp(project->user_root->macro_name.c_str(), design.c_str()) != 0) {
    project->hif_rejected = true;
    project->hif_outdated = true;
  }
  if (project->hif_rejected) {
    if (!project->hif_outdated) hdb_statement(7, path.c_str());
    hdb_inode* root = project->user_root;
    project->user_root = nullptr;
    hdb_inode_free_tree(root);
  }
  project->hif_rejected = false;
  project->hif_outdated = false;
}

}  // namespace

hdb_project* hdb_load_project(const char* name, int with_assignments) {
  if (name == nullptr) {
    hdb_internal(4, "hdbprjct", __LINE__);
    return nullptr;
  }
  hdb_project* project = hdb_project_create(name);
  if (ge_is_untitled_name(name) == 0) read_hierarchy_file(project);
  const std::string design = hdb_project_design_name(project);
  if (project->user_root == nullptr) project->user_root = hdb_inode_create(project, design.c_str());
  if (project->compiler_root == nullptr) project->compiler_root = hdb_inode_create(project, design.c_str());
  hdb_inode_copy_subtree(project->user_root, project->compiler_root);
  project->compiler_root->in_compiler_tree = 1;
  if (with_assignments != 0) {
    // A batch run does not open an old project whose conversion failed: its
    // compile would go without the old assignments and write an assignment
    // file, and the next load would not convert the project again.  A
    // windowed session opens it, so that the user can mend its sources.
    if (hdb_load_project_assignments(project) == 0 && ge_in_command_line_mode() != 0) {
      hdb_project_release(project);
      return nullptr;
    }
    hdb_inode_find_ancillary_files(project->user_root);
  }
  return project;
}

hdb_project* hdb_get_project(const char* path, int with_assignments) {
  if (path == nullptr || *path == '\0') return nullptr;
  char dir[GE_DIR_SIZE] = "", base[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(path, nullptr, dir, base, ext);
  if (dir[0] != '\0' && ge_is_directory(dir) == 0) return nullptr;
  const std::string name = std::string(dir) + base;
  for (hdb_project* p = hdb_first_project(); p != nullptr; p = p->next)
    if (ge_strcmp_paths(p->name.c_str(), name.c_str()) == 0) return p;
  return hdb_load_project(name.c_str(), with_assignments);
}

void hdb_project_write_and_free(hdb_project* project) {
  if (project == nullptr) return;
  hdb_write_project_hif_file(project);
  hdb_project_free(project);
}

void hdb_qls_exit() {
  while (hdb_first_project() != nullptr) hdb_project_write_and_free(hdb_first_project());
}

int hrw_project_change(const char* project_name) {
  hdb_project* project = hdb_get_project(project_name, 1);
  if (project == nullptr) return 0;
  if (project != hdb_current_project()) {
    hdb_set_current_project(project);
    if (hrw_b_ied_get_active_ieditor_id() == nullptr) hdb_set_active_project(project);
    hdb_load_compiler_assignments(project);
  }
  // Projects that nothing needs any more are written and freed.
  for (hdb_project* p = hdb_first_project(); p != nullptr;) {
    hdb_project* next = p->next;
    const bool open = p->user_root != nullptr && (p->user_root->files_open != 0 || p->user_root->open_descendants != 0);
    if (p != hdb_current_project() && p != hdb_active_project() && !open) hdb_project_write_and_free(p);
    p = next;
  }
  return 1;
}

hdb_hid hrw_b_ied_set_active_ieditor_id(hdb_hid hid) {
  active_ieditor = hid;
  return hid;
}

hdb_hid hrw_b_ied_get_active_ieditor_id() { return active_ieditor; }

int hdb_DllEntry() { return 1; }

int hdb_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 95, 0x8000, 0x8000, "hdb", "Hierarchy Database");
  return 1;
}

int hdb_qls_init(HWND frame, HWND /*client*/, HINSTANCE instance) {
  frame_window = frame;  // the target of QLSM_LOAD_FILE when a node opens its file
  module_instance = instance;
  hdb_register_string_table();
  hdb_register_find_object_dialog(instance);
  return 1;
}
