// Queries of the hierarchy and display accessors.

#include "hrw/hrw_query.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_macro.h"

namespace {

// Answers questions about the hierarchy by stepping from a file record to its instance node and
// reading the node, its project or its macro. Navigation converts the node it reaches back to that
// node's first file record, so results can be fed into further queries. Missing arguments are
// mostly reported through hdb_internal and answered with null or 0, while a missing relative, such
// as the parent of a root, is an ordinary null. Text results go through copy_text, which ignores a
// null buffer or a size below 1.
constexpr const char* kUnit = "hdbexprt";

// The caller passes its own __LINE__ so that the report points at the query that got the null hid,
// not at this helper.
hdb_inode* node_of(hdb_hid hid, int line) {
  if (hid == nullptr) {
    hdb_internal(4, kUnit, line);
    return nullptr;
  }
  return hid->inode;
}

hdb_hid first_of(hdb_inode* node) { return node != nullptr ? node->first_ieditor : nullptr; }

bool valid_name(const char* name, size_t longest) {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  if (length == 0 || length > longest) return false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Bytes from 128 up are refused before isalnum sees them, so the locale cannot admit accented
    // letters. "a/b-1" passes, "a.b" does not.
    if (c >= 128 || !(std::isalnum(c) || std::strchr("~/-_", c) != nullptr)) return false;
  }
  return true;
}

void copy_text(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  ge_strncpy(buffer, text.c_str(), static_cast<unsigned>(size));
}

// Creates the display record on first use and leaves it on the node, so even a plain read through
// here can modify the node.
hdb_dinfo* dinfo_of(hdb_inode* node) {
  if (node->dinfo == nullptr) node->dinfo = hdb_dinfo_alloc();
  return node->dinfo;
}

}  // namespace

hdb_hid hrw_get_root_id(hdb_hid hid) {
  hdb_inode* n = node_of(hid, __LINE__);
  return n != nullptr ? first_of(hdb_inode_get_root_inode(n)) : nullptr;
}

hdb_hid hrw_get_parent_id(hdb_hid hid) {
  hdb_inode* n = node_of(hid, __LINE__);
  return n != nullptr ? first_of(n->parent) : nullptr;
}

hdb_hid hrw_get_child_id(hdb_hid hid) {
  hdb_inode* n = node_of(hid, __LINE__);
  return n != nullptr ? first_of(n->first_child) : nullptr;
}

hdb_hid hrw_get_sibling_id(hdb_hid hid) {
  hdb_inode* n = node_of(hid, __LINE__);
  return n != nullptr ? first_of(n->next_sibling) : nullptr;
}

// Moves along the records of one node, unlike the sibling query, which moves to another node. The
// node lookup serves only as a check.
hdb_hid hrw_get_next_id(hdb_hid hid) {
  if (node_of(hid, __LINE__) == nullptr) return nullptr;
  return hid->next_of_inode;
}

int hrw_is_src_design(hdb_hid hid) {
  hdb_inode* n = node_of(hid, __LINE__);
  return n != nullptr && n->first_ieditor == hid ? 1 : 0;
}

int hrw_is_same_node(hdb_hid a, hdb_hid b) {
  // Two nulls count as equal without a report; a single null is reported as an error.
  if (a == nullptr && b == nullptr) return 1;
  if (a == nullptr || b == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  return a->inode == b->inode ? 1 : 0;
}

hdb_hid hrw_get_macro_name(hdb_hid hid, char* buffer, int size) {
  hdb_inode* n = node_of(hid, __LINE__);
  if (n == nullptr) return nullptr;
  copy_text(n->macro_name, buffer, size);
  // The name has been copied by this point, so the buffer is filled even when an untitled macro
  // makes the answer null.
  return ge_is_untitled_name(n->macro_name.c_str()) != 0 ? nullptr : hid;
}

void hrw_get_hif_info(const hdb_ieditor* record, char* buffer, int size) {
  if (record == nullptr || record->file == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return;
  }
  copy_text(record->file->full_path, buffer, size);
}

hdb_project* hrw_b_inod_get_mnode_id(const hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return nullptr;
  }
  return node->project;
}

int hrw_get_source_type(hdb_hid hid) {
  hdb_inode* n = node_of(hid, __LINE__);
  return n != nullptr ? hdb_inode_get_source_type(n) : 0;
}

int hrw_is_in_design_tree(hdb_hid hid) {
  hdb_inode* n = node_of(hid, __LINE__);
  // The null test on the project matters when no project is current: two nulls would otherwise
  // compare as a match.
  return n != nullptr && n->project != nullptr && n->project == hdb_current_project() ? 1 : 0;
}

int hrw_used_by_design_tree(hdb_hid hid, const char* path) {
  if (path == nullptr || path[0] == '\0') {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  // The hid is optional here; testing it first avoids the report that a null would cause in the
  // call.
  if (hid != nullptr && hrw_is_in_design_tree(hid)) return 1;
  hdb_project* current = hdb_current_project();
  return current != nullptr && hdb_project_find_file(current, path) != nullptr ? 1 : 0;
}

int hrw_get_file_type(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  // The extension comes back with its dot, which is skipped: "x.abc" is looked up as "abc". A path
  // without an extension gives 0.
  return ext[0] == '.' ? ge_get_file_type(ext + 1) : 0;
}

void hrw_get_source_design_info(hdb_hid hid, int* type, char* buffer, int size) {
  hdb_inode* n = node_of(hid, __LINE__);
  if (n == nullptr) return;
  if (type != nullptr) *type = hdb_inode_get_source_type(n);
  // The type is already stored, so a node without a macro still reports it and only the path is
  // left unwritten.
  if (buffer == nullptr || n->macro == nullptr) return;
  if (const hdb_file* source = hdb_macro_get_default_source_file(n->macro); source != nullptr)
    copy_text(source->full_path, buffer, size);
}

hdb_hid hrw_get_root_dir(hdb_hid hid, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return hid;
  const hdb_project* project = hid != nullptr && hid->inode != nullptr ? hid->inode->project : nullptr;
  // An untitled project is dropped here so that the current project gets its turn.
  if (project != nullptr && ge_is_untitled_name(project->name.c_str()) != 0) project = nullptr;
  if (project == nullptr) project = hdb_current_project();
  if (project != nullptr) {
    copy_text(hdb_project_directory(project), buffer, size);
  } else {
    char cwd[GE_PATH_SIZE] = "";
    copy_text(ge_getcwd(cwd, sizeof cwd) != nullptr ? cwd : "", buffer, size);
  }
  return hid;
}

int hrw_is_valid_port_name(const char* name) { return valid_name(name, 32) ? 1 : 0; }

int hrw_is_valid_macro_func_name(const char* name) { return valid_name(name, 255) ? 1 : 0; }

hdb_inode* hrw_b_inod_get_dsp_child_id(hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return nullptr;
  }
  // Looks at direct children only: a child that is not viewable is passed over together with
  // whatever lies below it.
  for (hdb_inode* c = node->first_child; c != nullptr; c = c->next_sibling)
    if (hdb_inode_is_viewable(c) != 0) return c;
  return nullptr;
}

hdb_inode* hrw_b_inod_get_dsp_sibling_id(hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return nullptr;
  }
  for (hdb_inode* c = node->next_sibling; c != nullptr; c = c->next_sibling)
    if (hdb_inode_is_viewable(c) != 0) return c;
  return nullptr;
}

void hrw_b_inod_get_inode_text(hdb_inode* node, char* buffer, int size) {
  if (node == nullptr || buffer == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return;
  }
  if (node->macro_name.empty()) {
    hdb_internal(2, kUnit, __LINE__);
    return;
  }
  // Tested first, so a user root shows its bare macro name even if it has an instance name. Other
  // nodes get a suffix: macro "m" with number 3 and no instance name reads "m:3".
  if (node->project != nullptr && node == node->project->user_root)
    copy_text(node->macro_name, buffer, size);
  else if (!node->instance_name.empty())
    copy_text(node->macro_name + ":" + node->instance_name, buffer, size);
  else
    copy_text(node->macro_name + ":" + std::to_string(node->node_number), buffer, size);
}

int hrw_b_inod_get_zoom_level(hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  return dinfo_of(node)->zoom_level;
}
