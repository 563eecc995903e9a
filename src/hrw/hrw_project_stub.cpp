// Stand-in for the project hierarchy: a project is a user top node, a
// compiler top node and any child nodes made for tests, all sharing one
// assignment store and named after one design file.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hrw/hrw_project.h"

// Keeps whole projects in memory so that the accessors can answer without a real hierarchy. Each
// node points back to its project, and the store and design path are reached through that pointer
// from a root or a child alike. Creating a project does not make it current; hrw_stub_set_project
// does that, and freeing any one node frees its entire project.
struct hrw_project_standin;

struct hrw_hnode {
  hrw_project_standin* project = nullptr;
  std::string hpath;  // numbers form; "|" for a root
};

struct hrw_project_standin {
  acf_database* acf_db = nullptr;
  std::string design_path;  // empty: untitled
  hrw_hnode user_root;
  hrw_hnode compiler_root;
  // Held by pointer so that a child's address, which serves as its id, survives growth of the
  // vector.
  std::vector<std::unique_ptr<hrw_hnode>> children;
};

namespace {

hrw_hnode_id project_node = nullptr;

void copy_text(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  // One byte is reserved for the terminator: "abcdef" into a size of 4 becomes "abc".
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

hrw_hnode_id hrw_get_project_hnode_id() { return project_node; }

hrw_hnode_id hrw_get_compiler_hnode_id() {
  return project_node != nullptr ? &project_node->project->compiler_root : nullptr;
}

acf_database* hrw_get_acf_db(hrw_hnode_id node) { return node != nullptr ? node->project->acf_db : nullptr; }

void hrw_b_inod_get_inode_hpath(hrw_hnode_id node, char* buffer, int size) {
  // A path that does not fit leaves the buffer untouched instead of being cut: three characters
  // need a size of at least 4.
  if (node == nullptr || buffer == nullptr || static_cast<int>(node->hpath.size()) >= size) return;
  copy_text(node->hpath, buffer, size);
}

void hrw_get_full_path_name(hrw_hnode_id node, char* buffer, int size) {
  copy_text(node != nullptr ? node->project->design_path : std::string(), buffer, size);
}

// --- Stand-in controls ----------------------------------------------------------------

hrw_hnode_id hrw_stub_create_project(const char* design_path) {
  auto* project = new hrw_project_standin;
  project->acf_db = acf_alloc_database();
  project->design_path = design_path != nullptr ? design_path : "";
  project->user_root.project = project;
  project->user_root.hpath = "|";
  project->compiler_root.project = project;
  project->compiler_root.hpath = "|";
  return &project->user_root;
}

hrw_hnode_id hrw_stub_create_node() { return hrw_stub_create_project(nullptr); }

// The parent must not be null, but it only serves to find the project; no link between parent and
// child is recorded.
hrw_hnode_id hrw_stub_create_child(hrw_hnode_id parent, const char* hpath) {
  auto child = std::make_unique<hrw_hnode>();
  child->project = parent->project;
  child->hpath = hpath != nullptr ? hpath : "";
  parent->project->children.push_back(std::move(child));
  return parent->project->children.back().get();
}

hrw_hnode_id hrw_stub_compiler_node(hrw_hnode_id node) { return &node->project->compiler_root; }

void hrw_stub_free_node(hrw_hnode_id node) {
  if (node == nullptr) return;
  hrw_project_standin* project = node->project;
  // Clears the current node when it belongs to this project, whichever node was passed in, so that
  // no dangling id stays current.
  if (project_node != nullptr && project_node->project == project) project_node = nullptr;
  acf_free_database(project->acf_db);
  delete project;
}

// The node is stored as given, without ownership; null leaves no project current.
void hrw_stub_set_project(hrw_hnode_id node) { project_node = node; }
