// Fixtures that build projects on the real hierarchy (see hrw_testsupport.h).

#include "hrw_testsupport.h"

#include <string>

#include "genlib/ge_ui.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_macro.h"
#include "hrw/hrw_project.h"

namespace {

// Null unless that function had to make a project itself; whoever releases the project resets
// this, so it never points to a freed one.
hdb_project* instance_project = nullptr;  // made by hrw_db_stub_add_instance

hdb_project* project_of(hrw_hnode_id node) {
  return node != nullptr && node->inode != nullptr ? node->inode->project : nullptr;
}

// A dot counts only in the last path component: "/a.b/top.tdf" becomes "/a.b/top", while
// "/a.b/top" stays as it is.
std::string without_extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

// Gives the project its two roots, both showing the design file.
void make_roots(hdb_project* project, const std::string& design_path) {
  const std::string design = hdb_project_design_name(project);
  project->user_root = hdb_inode_create(project, design.c_str());
  project->compiler_root = hdb_inode_create(project, design.c_str());
  project->compiler_root->in_compiler_tree = 1;
  // An untitled project ends here, with two roots that have no source file set.
  if (design_path.empty()) return;
  hdb_file* file = hdb_project_get_file(project, design_path.c_str());
  hdb_macro_set_source_file(project->user_root->macro, file);
  hdb_inode_set_source_file(project->user_root, file, 1);
  hdb_inode_set_source_file(project->compiler_root, file, 1);
}

// The child of parent for one path component, made when missing.
hdb_inode* child_for(hdb_inode* parent, const hdb_component& c) {
  // The lookup uses number and macro name but not the instance name, so a repeated path returns
  // the existing node with the instance name it was first given.
  hdb_inode* child = hdb_inode_find_child_w_macro_name(parent, c.number, c.name.c_str());
  if (child != nullptr) return child;
  child = hdb_inode_create(parent->project, c.name.c_str());
  child->node_number = c.number;
  child->instance_name = c.instance;
  // With edit state 0 the display walk would treat the node as hidden.
  child->edit_state = HDB_STATE_PRESENT;
  child->saved = 1;
  hdb_inode_add_child(parent, child);
  return child;
}

// Walks down from root one component at a time: "|sub:3|inner:5" finds or makes sub number 3, then
// inner number 5 below it. A null or empty path, or one of bars alone, gives root itself. Skipping
// the bars before each round means a component is never empty, so the walk moves forward.
hdb_inode* node_at(hdb_inode* root, const char* hpath) {
  hdb_inode* at = root;
  const char* p = hpath != nullptr ? hpath : "";
  while (*p == '|') ++p;
  while (*p != '\0') {
    const char* end = hdb_get_component_in_path(p);
    at = child_for(at, hdb_parse_component_of_path(p, static_cast<int>(end - p)));
    p = end;
    while (*p == '|') ++p;
  }
  return at;
}

}  // namespace

// --- Projects -----------------------------------------------------------------------

hrw_hnode_id hrw_stub_create_project(const char* design_path) {
  const std::string path = design_path != nullptr ? design_path : "";
  const std::string name = path.empty() ? std::string(ge_generate_untitled_name()) : without_extension(path);
  hdb_project* project = hdb_project_create(name.c_str());
  make_roots(project, path);
  // The new project is not made current; callers that need that follow with hrw_stub_set_project.
  return project->user_root->first_ieditor;
}

hrw_hnode_id hrw_stub_create_node() { return hrw_stub_create_project(nullptr); }

// The path is counted from the root of the tree, not from parent, which only selects the project
// and whether the user or the compiler tree is meant.
hrw_hnode_id hrw_stub_create_child(hrw_hnode_id parent, const char* hpath) {
  hdb_inode* root = hdb_inode_get_root_inode(hrw_inode_of(parent));
  return node_at(root, hpath)->first_ieditor;
}

// The node must belong to a project; unlike hrw_stub_free_node, this does not accept null.
hrw_hnode_id hrw_stub_compiler_node(hrw_hnode_id node) { return project_of(node)->compiler_root->first_ieditor; }

void hrw_stub_free_node(hrw_hnode_id node) {
  hdb_project* project = project_of(node);
  if (project == nullptr) return;
  // Forgotten before the release, so that a later hrw_db_stub_clear does not release the same
  // project twice.
  if (project == instance_project) instance_project = nullptr;
  hdb_project_release(project);
}

void hrw_stub_set_project(hrw_hnode_id node) {
  hdb_set_current_project(project_of(node));
  hdb_set_active_project(project_of(node));
}

// --- Compiler-tree instances ----------------------------------------------------------

std::int32_t hrw_db_stub_add_instance(const char* hpath) {
  // A project that is already current is used as it is and stays the caller's to free; only one
  // made here is remembered for hrw_db_stub_clear.
  if (hdb_current_project() == nullptr) {
    hrw_hnode_id top = hrw_stub_create_node();
    instance_project = project_of(top);
    hrw_stub_set_project(top);
  }
  return hrw_hid_number(node_at(hdb_current_project()->compiler_root, hpath)->first_ieditor);
}

void hrw_db_stub_clear() {
  if (instance_project == nullptr) return;
  hdb_project_release(instance_project);
  instance_project = nullptr;
}
