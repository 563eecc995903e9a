// Instance nodes, node file records, project file records and projects.

#include "hrw/hrw_tree.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "acf/acf.h"
#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_macro.h"

namespace {

// Head of the list chained through hdb_project::next. hdb_project_create pushes at the front and
// hdb_project_release takes the project out again.
hdb_project* project_list = nullptr;
// Neither this pointer nor active_project owns its project. hdb_project_release clears both when
// they name the project being freed, so neither is left dangling.
hdb_project* current_project = nullptr;
hdb_project* active_project = nullptr;

constexpr const char* kNodeUnit = "hdbinode";
constexpr const char* kProjectUnit = "hdbprjct";
constexpr const char* kEditorUnit = "hdbied";

bool equal_nocase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Any failure of stat counts as missing, an unreadable directory on the path included. A directory
// of that name counts as existing, since the mode is not looked at.
bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Design file types of the source search with their design source types.
struct DesignType {
  int file_type;
  int design_type;
};
// No entry has design type 0, which leaves 0 free to mean "not a design source". For example file
// type 9 (HDB_FT_GDF) gives 2 and 75 (HDB_FT_SCH) gives 10.
constexpr DesignType kDesignTypes[] = {{9, 2},  {52, 7}, {49, 6}, {67, 11}, {48, 8},
                                       {47, 1}, {31, 9}, {75, 10}, {39, 3}};

// Takes node out of its parent's sibling list and out of the parent's number index; a node without
// a parent is left alone. Both must change together, or hdb_inode_find_child could return a node
// that is no longer a child.
void unlink_child(hdb_inode* node) {
  if (node->parent == nullptr) return;
  hdb_inode** link = &node->parent->first_child;
  while (*link != nullptr && *link != node) link = &(*link)->next_sibling;
  if (*link == node) *link = node->next_sibling;
  // The index is searched by the node's present number, so node_number must not change while the
  // node is linked. A child numbered 0 was never entered and is simply not found here.
  if (auto at = node->parent->children_by_number.find(node->node_number);
      at != node->parent->children_by_number.end()) {
    std::erase(at->second, node);
    // Empty entries are dropped, so a number found in the index has at least one child.
    // hdb_inode_find_child relies on this when it treats a missing key as "no such child".
    if (at->second.empty()) node->parent->children_by_number.erase(at);
  }
  node->parent = nullptr;
  node->next_sibling = nullptr;
}

// Constant-time removal through the back link. A null prev_of_macro means either the head of the
// list or a node that is in no list; comparing with macro->instances tells the two apart.
void unlink_from_macro(hdb_inode* node) {
  if (node->macro == nullptr) return;
  if (node->prev_of_macro != nullptr) {
    node->prev_of_macro->next_of_macro = node->next_of_macro;
  } else if (node->macro->instances == node) {
    node->macro->instances = node->next_of_macro;
  } else {
    return;  // not in the list
  }
  if (node->next_of_macro != nullptr) node->next_of_macro->prev_of_macro = node->prev_of_macro;
  node->next_of_macro = node->prev_of_macro = nullptr;
}

// Makes a copy of node's own fields for target's project.
hdb_inode* copy_node(const hdb_inode* node, hdb_project* project) {
  // hdb_inode_create looks the macro up by name in the target project, so the copy hangs on that
  // project's own macro and gets its file records from that macro's sources. Open counts start at
  // 0, and in_compiler_tree is set later by hdb_inode_add_child.
  hdb_inode* copy = hdb_inode_create(project, node->macro_name.c_str());
  copy->edit_state = node->edit_state;
  copy->saved = node->saved;
  copy->node_number = node->node_number;
  copy->line = node->line;
  copy->column = node->column;
  copy->instance_name = node->instance_name;
  // A parameter instance hangs on an implementation of one project's macro, so the pointer is
  // shared within that project and left null in a copy for another one.
  if (node->project == project) copy->parm_inst = node->parm_inst;
  return copy;
}

}  // namespace

// --- Module state -------------------------------------------------------------------

hdb_project* hdb_first_project() { return project_list; }
hdb_project* hdb_current_project() { return current_project; }
void hdb_set_current_project(hdb_project* project) { current_project = project; }
hdb_project* hdb_active_project() { return active_project; }
void hdb_set_active_project(hdb_project* project) {
  if (project == active_project) return;
  // Set before the redraw, so that code reached from hrw_update_display already sees the new
  // project.
  active_project = project;
  hrw_update_display();
}

void hdb_project_update_display(const hdb_project* project) {
  if (project != nullptr && project == active_project) hrw_update_display();
}

// --- Instance nodes -----------------------------------------------------------------

hdb_inode* hdb_inode_create(hdb_project* project, const char* macro_name) {
  if (project == nullptr || macro_name == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return nullptr;
  }
  auto* node = new hdb_inode;
  node->project = project;
  node->macro_name = macro_name;
  // The lookup ignores case, so nodes created as "ALU" and "alu" share one macro, while each node
  // keeps the spelling it was created with.
  hdb_macro* macro = hdb_project_find_macro(project, macro_name);
  if (macro == nullptr) macro = hdb_macro_create(project, macro_name);
  node->macro = macro;
  node->next_of_macro = macro->instances;
  if (macro->instances != nullptr) macro->instances->prev_of_macro = node;
  macro->instances = node;
  // Appending through a tail pointer keeps the order of the macro's sources. The order matters
  // because the node's first record decides its source type in hdb_inode_get_source_type.
  hdb_ieditor** tail = &node->first_ieditor;
  for (hdb_file_list* s = macro->sources; s != nullptr; s = s->next) {
    hdb_ieditor* record = hdb_ieditor_create(s->file, node);
    *tail = record;
    tail = &record->next_of_inode;
  }
  return node;
}

// The child's node_number must be set before this call, since the index entry is made here. The
// child must not be in another list: its parent and next_sibling are overwritten without
// unlinking. The compiler-tree mark goes to the child alone, not to descendants it may already
// have.
void hdb_inode_add_child(hdb_inode* parent, hdb_inode* child) {
  if (parent == nullptr || child == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return;
  }
  child->parent = parent;
  child->next_sibling = parent->first_child;
  parent->first_child = child;
  child->in_compiler_tree = parent->in_compiler_tree;
  hdb_inode_index_child(parent, child);
}

void hdb_inode_index_child(hdb_inode* parent, hdb_inode* child) {
  // Number 0 means "unnumbered" and stays out of the index; such children are found by walking the
  // list.
  if (child->node_number != 0) parent->children_by_number[child->node_number].push_back(child);
}

// The children keep their own parent and sibling pointers, so a caller that goes on using them
// must reset those itself, as hdb_project_release does with parent.
void hdb_inode_forget_children(hdb_inode* node) {
  node->first_child = nullptr;
  node->children_by_number.clear();
}

// Has two ways of matching. With a nonzero number, the macro name and number decide, and instance
// name and position are ignored. With number 0, the macro name must match together with the
// instance name, or with line and column for a child that has no instance name. Number 0 without
// an instance name matches nothing.
hdb_inode* hdb_inode_find_child(hdb_inode* parent, const char* macro_name, int node_number,
                                const char* instance_name, int line, int column) {
  if (parent == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return nullptr;
  }
  const bool named = instance_name != nullptr && *instance_name != '\0';
  if (node_number != 0) {
    // A single child of the number is the answer when its macro matches;
    // several are looked at in the list's order below.
    const auto at = parent->children_by_number.find(node_number);
    if (at == parent->children_by_number.end()) return nullptr;
    // With one child of the number the answer is final either way: if its macro differs, no other
    // child can match. With number 7 on two children, the walk below returns the one nearer the
    // front of the list whose macro matches.
    if (at->second.size() == 1) {
      hdb_inode* c = at->second.front();
      return c->node_number == node_number && equal_nocase(c->macro_name, macro_name) ? c : nullptr;
    }
  }
  for (hdb_inode* c = parent->first_child; c != nullptr; c = c->next_sibling) {
    if (node_number != 0 && c->node_number != node_number) continue;  // the cheap test first
    if (!equal_nocase(c->macro_name, macro_name)) continue;
    if (node_number != 0) {
      if (c->node_number == node_number) return c;
      continue;
    }
    if (!named) continue;
    if (!c->instance_name.empty()) {
      if (equal_nocase(c->instance_name, instance_name)) return c;
    } else if (c->line == line && c->column == column) {
      return c;
    }
  }
  return nullptr;
}

// Finds the child by object macro name and number, creates it when missing, or revives it when it
// is in state NONE or DELETED. The result is 1 when a child was created or revived and the change
// is on show; a child already PRESENT or ADDED gives 0.
int hdb_inode_add_sub_design(hdb_inode* parent, const hrw_location* location, int saved) {
  if (parent == nullptr || location == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return 0;
  }
  // The length is bounded, so a field without a terminator within its first 254 characters is cut
  // there instead of being read further.
  const std::string name(location->reserved, strnlen(location->reserved, 254));
  hdb_inode* child = hdb_inode_find_child(parent, name.c_str(), location->net, nullptr, 0, 0);
  int redraw = 0;
  const bool shown = parent->project == active_project || parent->in_compiler_tree != 0;
  if (child == nullptr) {
    redraw = shown ? 1 : 0;
    child = hdb_inode_create(parent->project, name.c_str());
    child->saved = saved;
    // The number is filled in before hdb_inode_add_child below, which files the child under it.
    // Set afterwards, it would leave the child out of the index and later lookups by number would
    // miss it.
    child->node_number = location->net;
    child->line = location->line;
    child->column = location->column;
    child->instance_name = location->node_name;
    hdb_project_mark_edited(parent->project);
    hdb_inode_add_child(parent, child);
  } else if (child->edit_state == HDB_STATE_PRESENT || child->edit_state == HDB_STATE_ADDED) {
    // Meeting a live child again is reported for the compiler's tree but accepted in the user's
    // tree. Processing goes on in both cases.
    if (child->in_compiler_tree != 0) hdb_internal(3, kNodeUnit, __LINE__);
  } else {
    redraw = shown ? 1 : 0;
    // Reviving can raise the saved mark but does not lower it: a child with saved 1 revived with
    // saved 0 keeps 1, although its state becomes ADDED below.
    if (child->saved == 0 && saved != 0) child->saved = 1;
  }
  child->edit_state = saved != 0 ? HDB_STATE_PRESENT : HDB_STATE_ADDED;
  return redraw;
}

// Compares the node's own macro with the object being placed, ignoring case. Only the node itself
// is checked, not its ancestors, so a loop through an intermediate design gives 0.
int hdb_inode_is_recursive(hdb_inode* node, const hrw_location* location, int file_type) {
  if (node == nullptr || location == nullptr || node->macro == nullptr) return 0;
  if (file_type != HDB_FT_GDF && file_type != HDB_FT_SCH) return 0;
  const std::string name(location->reserved, strnlen(location->reserved, 254));
  return equal_nocase(node->macro->name, name.c_str()) ? 1 : 0;
}

// Picks the root from the project by the node's tree mark instead of climbing parents. The result
// can be null, and for a node not yet linked it is still the project's root.
hdb_inode* hdb_inode_get_root_inode(hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return nullptr;
  }
  return node->in_compiler_tree != 0 ? node->project->compiler_root : node->project->user_root;
}

// open_descendants counts descendants that have open files, not the files themselves. Opening two
// files of one node takes its files_open to 2 but adds 1 to each ancestor, because ancestors are
// touched only on the step from 0 to 1.
void hdb_inode_increment_files_open(hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return;
  }
  if (node->files_open == 0)
    for (hdb_inode* a = node->parent; a != nullptr; a = a->parent) ++a->open_descendants;
  ++node->files_open;
}

void hdb_inode_decrement_files_open(hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return;
  }
  if (node->files_open == 0) {
    hdb_internal(2, kNodeUnit, __LINE__);
    return;
  }
  // Ancestors are told only when the last file closes, mirroring the step from 0 to 1 in
  // hdb_inode_increment_files_open.
  if (--node->files_open != 0) return;
  for (hdb_inode* a = node->parent; a != nullptr; a = a->parent) {
    // A zero here means the counts are out of step. The walk stops instead of going negative,
    // leaving the ancestors above unchanged.
    if (a->open_descendants == 0) {
      hdb_internal(2, kNodeUnit, __LINE__);
      return;
    }
    --a->open_descendants;
  }
}

// A node is held by any nonzero state (HDB_STATE_DELETED included), a saved mark, or open files in
// it or below it. It is also held while its parent's first source is a GDF or schematic with the
// parent's files open, or when the parent's macro has no source. Children are not tested here;
// hdb_inode_free_subtree checks them separately.
int hdb_inode_ok_to_free(hdb_inode* node) {
  if (node == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return 0;
  }
  if (node->edit_state != 0 || node->saved != 0 || node->files_open != 0 || node->open_descendants != 0) return 0;
  if (node->parent == nullptr) return 1;
  hdb_file* source = hdb_macro_first_source(node->parent->macro);
  if (source == nullptr) return 0;
  if (source->file_type == HDB_FT_GDF || source->file_type == HDB_FT_SCH)
    return node->parent->files_open == 0 ? 1 : 0;
  return 1;
}

void hdb_inode_free(hdb_inode* node) {
  if (node == nullptr) return;
  // Refused rather than cascaded: freeing a node with children would leave their parent pointers
  // dangling. Callers free bottom-up or drop the list first with hdb_inode_forget_children.
  if (node->first_child != nullptr || node->files_open > 0) {
    hdb_internal(2, kNodeUnit, __LINE__);
    return;
  }
  delete node->dinfo;
  while (node->first_ieditor != nullptr) {
    hdb_ieditor* record = node->first_ieditor;
    // The record leaves the node's chain first, because hdb_ieditor_free unlinks it from its
    // file's list but not from the node's.
    node->first_ieditor = record->next_of_inode;
    hdb_ieditor_free(record);
  }
  // Both unlinkings read fields of the node, so they come before the delete. The project's root
  // pointers are cleared for the same reason: they would otherwise keep pointing at freed memory.
  unlink_from_macro(node);
  unlink_child(node);
  if (node->project != nullptr) {
    if (node->project->user_root == node) node->project->user_root = nullptr;
    if (node->project->compiler_root == node) node->project->compiler_root = nullptr;
  }
  delete node;
}

hdb_inode* hdb_inode_free_subtree(hdb_inode* node) {
  if (node == nullptr) return nullptr;
  // Post-order walk without recursion: descend through first children,
  // settle a node once all of its children are settled, go on with its
  // next sibling or climb back to its parent.
  hdb_inode* current = node;
  current->edit_state = 0;
  current->saved = 0;
  // True after climbing to a parent whose children are settled. Without it, a parent that kept a
  // surviving child would be descended into again and the walk would never end.
  bool returning = false;
  for (;;) {
    if (!returning && current->first_child != nullptr) {
      current = current->first_child;
      current->edit_state = 0;
      current->saved = 0;
      continue;
    }
    // Parent, sibling and the top test are read now, since the node may be freed a few lines
    // below.
    hdb_inode* parent = current->parent;
    hdb_inode* next = current->next_sibling;
    const bool top = current == node;
    // One held descendant keeps its whole chain of ancestors: if a grandchild has an open file,
    // its parent still has a first child and stays, and so does node, while unheld siblings go.
    if (current->first_child == nullptr && hdb_inode_ok_to_free(current) != 0) {
      hdb_inode_free(current);
      if (top) return nullptr;
    }
    if (top) return node;
    if (next != nullptr) {
      current = next;
      current->edit_state = 0;
      current->saved = 0;
      returning = false;
    } else {
      current = parent;
      returning = true;
    }
  }
}

int hdb_inode_is_viewable(hdb_inode* node) {
  if (node == nullptr) return 0;
  if (node->files_open != 0 || node->open_descendants != 0) return 1;
  return node->edit_state == HDB_STATE_PRESENT || node->edit_state == HDB_STATE_ADDED ? 1 : 0;
}

void hdb_inode_copy_subtree(hdb_inode* source, hdb_inode* target) {
  if (source == nullptr || target == nullptr) return;
  // Walk source's descendants; the copy of each node's parent is found
  // through a parallel walk pointer kept in step with the source walk.
  hdb_inode* s = source->first_child;
  hdb_inode* t_parent = target;
  while (s != nullptr) {
    hdb_inode* copy = copy_node(s, target->project);
    hdb_inode_add_child(t_parent, copy);
    if (s->first_child != nullptr) {
      s = s->first_child;
      t_parent = copy;
      continue;
    }
    while (s != source && s->next_sibling == nullptr) {
      s = s->parent;
      // The target pointer climbs once for each level climbed in the source, except on reaching
      // source itself, where the walk ends. With s at depth 2, t_parent is the copy at depth 1;
      // after one climb it is target.
      if (s != source) t_parent = t_parent->parent;
    }
    if (s == source) break;
    s = s->next_sibling;
  }
}

// Source wins for state and saved mark where a child matches. Children missing from target are
// copied with their whole subtree, and children found only in target stay untouched.
void hdb_inode_merge_subtree(hdb_inode* source, hdb_inode* target) {
  if (source == nullptr || target == nullptr) return;
  hdb_inode* s = source->first_child;
  hdb_inode* t_parent = target;
  while (s != nullptr) {
    hdb_inode* match = hdb_inode_find_child(t_parent, s->macro_name.c_str(), s->node_number,
                                            s->instance_name.c_str(), s->line, s->column);
    bool descend = false;
    if (match != nullptr) {
      match->edit_state = s->edit_state;
      match->saved = s->saved;
      descend = s->first_child != nullptr;
    } else {
      hdb_inode* copy = copy_node(s, target->project);
      hdb_inode_add_child(t_parent, copy);
      // The whole branch is copied at once, so descend stays false and the walk goes on with the
      // next sibling of s.
      hdb_inode_copy_subtree(s, copy);
    }
    if (descend) {
      s = s->first_child;
      // match becomes the parent for the next level, which keeps t_parent the counterpart of the
      // parent of s, as hdb_inode_find_child needs.
      t_parent = match;
      continue;
    }
    while (s != source && s->next_sibling == nullptr) {
      s = s->parent;
      if (s != source) t_parent = t_parent->parent;
    }
    if (s == source) break;
    s = s->next_sibling;
  }
}

// For a design source, this first drops the node's records that are not open and whose file is
// gone from disk, so record pointers held across the call may become invalid. If no design source
// is then in front, file is put first and made the macro's source. In all other cases an existing
// record is returned or a new one appended.
hdb_ieditor* hdb_inode_get_ieditor(hdb_inode* node, hdb_file* file) {
  if (node == nullptr || file == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return nullptr;
  }
  if (hdb_design_type_of_file_type(file->file_type) != 0) {
    hdb_ieditor** link = &node->first_ieditor;
    while (*link != nullptr) {
      hdb_ieditor* r = *link;
      if (r->open == 0 && !file_exists(r->file->full_path)) {
        *link = r->next_of_inode;
        hdb_ieditor_free(r);
      } else {
        link = &r->next_of_inode;
      }
    }
    hdb_ieditor* first = node->first_ieditor;
    // Design sources belong in front of reports and other side files. When the first remaining
    // record is a design source already, the new file does not displace it and is handled by the
    // search below.
    if (first == nullptr || hdb_design_type_of_file_type(first->file->file_type) == 0) {
      hdb_ieditor* record = hdb_ieditor_create(file, node);
      record->next_of_inode = first;
      node->first_ieditor = record;
      hdb_macro_set_source_file(node->macro, file);
      return record;
    }
  }
  // When the search fails, link ends at the null tail pointer, so the new record is stored there
  // and becomes the last one.
  hdb_ieditor** link = &node->first_ieditor;
  for (; *link != nullptr; link = &(*link)->next_of_inode)
    if ((*link)->file == file) return *link;
  *link = hdb_ieditor_create(file, node);
  return *link;
}

// The result tells whether a record existed, not whether the call worked: with create nonzero and
// no record, one is made and put first, yet 0 is returned. With create 0 the node is then left
// unchanged.
int hdb_inode_set_source_file(hdb_inode* node, hdb_file* file, int create) {
  if (node == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return 0;
  }
  hdb_ieditor* first = node->first_ieditor;
  if (first != nullptr && first->file == file) return 1;
  hdb_ieditor* chosen = nullptr;
  int result = 0;
  for (hdb_ieditor** link = &node->first_ieditor; *link != nullptr; link = &(*link)->next_of_inode) {
    if ((*link)->file == file) {
      chosen = *link;
      *link = chosen->next_of_inode;
      result = 1;
      break;
    }
  }
  if (chosen == nullptr) {
    if (create == 0) return 0;
    chosen = hdb_ieditor_create(file, node);
  }
  // The picture rectangle and selection belong to whichever record is in front, so they move to
  // the new first record and are cleared in the old one.
  if (first != nullptr) {
    std::memcpy(chosen->pic_rect, first->pic_rect, sizeof chosen->pic_rect);
    chosen->selected = first->selected;
    std::memset(first->pic_rect, 0, sizeof first->pic_rect);
    first->selected = 0;
  }
  chosen->next_of_inode = node->first_ieditor;
  node->first_ieditor = chosen;
  return result;
}

int hdb_inode_get_source_type(hdb_inode* node) {
  if (node == nullptr || node->first_ieditor == nullptr) return 0;
  return hdb_design_type_of_file_type(node->first_ieditor->file->file_type);
}

int hdb_inode_find_ancillary_files(hdb_inode* node) {
  if (node == nullptr || node->macro == nullptr) {
    hdb_internal(4, kNodeUnit, __LINE__);
    return 0;
  }
  const hdb_file* source = hdb_macro_get_default_source_file(node->macro);
  if (source == nullptr) return 0;
  const std::string& path = source->full_path;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot counts as the start of an extension only after the last slash. "/p/top.gdf" gives the
  // stem "/p/top", while "/p.x/top" has its dot in the directory and is used whole.
  const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                               ? path
                               : path.substr(0, dot);
  int found = 0;
  for (int type = ffd_get_next_editable_file_type(0); type != 0; type = ffd_get_next_editable_file_type(type)) {
    // Design sources are skipped, so hdb_inode_get_ieditor takes its plain path here: nothing is
    // pruned and the node's first source is not replaced.
    if (hdb_design_type_of_file_type(type) != 0) continue;
    const char* extension = ge_get_file_ext(type);
    if (extension == nullptr || *extension == '\0') continue;
    const std::string candidate = stem + "." + extension;
    if (!file_exists(candidate)) continue;
    found = 1;
    hdb_inode_get_ieditor(node, hdb_project_get_file(node->project, candidate.c_str()));
  }
  return found;
}

// --- Node accessors -----------------------------------------------------------------

namespace {

// Takes the caller's line so that the internal error names the accessor that was called, not this
// helper. A node without a project is refused as well.
bool have_node(const hdb_inode* node, int line) {
  if (node != nullptr && node->project != nullptr) return true;
  hdb_internal(4, kNodeUnit, line);
  return false;
}

}  // namespace

const char* hdb_inode_get_project_name(const hdb_inode* node) {
  return have_node(node, __LINE__) ? node->project->name.c_str() : nullptr;
}

const char* hdb_inode_get_macro_name(const hdb_inode* node) {
  return have_node(node, __LINE__) ? node->macro_name.c_str() : nullptr;
}

hdb_ieditor* hdb_inode_get_first_ieditor(const hdb_inode* node) {
  return have_node(node, __LINE__) ? node->first_ieditor : nullptr;
}

hdb_inode* hdb_inode_get_first_child(const hdb_inode* node) {
  return have_node(node, __LINE__) ? node->first_child : nullptr;
}

hdb_inode* hdb_inode_get_next_sibling(const hdb_inode* node) {
  return have_node(node, __LINE__) ? node->next_sibling : nullptr;
}

hdb_inode* hdb_inode_get_parent(const hdb_inode* node) {
  return have_node(node, __LINE__) ? node->parent : nullptr;
}

// The braces zero every field, including the rectangles and the collapsed flag, before the zoom
// level is set.
hdb_dinfo* hdb_dinfo_alloc() {
  auto* record = new hdb_dinfo{};
  record->zoom_level = 2;
  return record;
}

void hdb_dinfo_free(hdb_dinfo* record) { delete record; }

// --- File records -------------------------------------------------------------------

int hdb_design_type_of_file_type(int file_type) {
  for (const DesignType& d : kDesignTypes)
    if (d.file_type == file_type) return d.design_type;
  return 0;
}

// Splits the path to decide how the file is named. For project "/p/top", a bare "alu.gdf" is
// stored with the name "alu.gdf" and full path "/p/alu.gdf"; a file in another directory has its
// path, cut to 1023 characters, in both fields. It does not look for an existing record, so
// hdb_project_get_file is the way to avoid duplicates.
hdb_file* hdb_file_create(hdb_project* project, const char* path) {
  if (path == nullptr || *path == '\0' || project == nullptr) return nullptr;
  char dir[GE_DIR_SIZE] = "", base[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(path, nullptr, dir, base, ext);
  const std::string project_dir = hdb_project_directory(project);
  auto* file = new hdb_file;
  if (dir[0] == '\0' || ge_strcmp_paths(dir, project_dir.c_str()) == 0) {
    file->name = std::string(base) + ext;
    file->full_path = project_dir + file->name;
  } else {
    file->name = std::string(path).substr(0, 1023);
    file->full_path = file->name;
  }
  file->file_type = ext[0] != '\0' ? ge_get_file_type(ext) : 0;
  hdb_project_add_file(project, file);
  return file;
}

// Takes the file off neither the project's list nor its records off their nodes' chains. The
// caller must have unlinked the file, and no node may still use its records; hdb_project_release
// arranges this by freeing macros first.
void hdb_file_free(hdb_file* file) {
  if (file == nullptr) return;
  while (file->impls != nullptr) {
    hdb_impl* impl = file->impls;
    file->impls = impl->next;
    hdb_impl_free(impl);
  }
  while (file->first_ieditor != nullptr) {
    hdb_ieditor* r = file->first_ieditor;
    file->first_ieditor = r->next_of_file;
    if (file->first_ieditor != nullptr) file->first_ieditor->prev_of_file = nullptr;
    hrw_forget_hid_number(r);
    delete r;
  }
  delete file;
}

// Links the record into the file's list but not into the node's chain. The caller sets
// next_of_inode, since the place in that chain has a meaning.
hdb_ieditor* hdb_ieditor_create(hdb_file* file, hdb_inode* node) {
  auto* record = new hdb_ieditor;
  record->file = file;
  record->inode = node;
  record->next_of_file = file->first_ieditor;
  if (file->first_ieditor != nullptr) file->first_ieditor->prev_of_file = record;
  file->first_ieditor = record;
  return record;
}

void hdb_ieditor_remove_from_file_list(hdb_ieditor* record) {
  if (record == nullptr || record->file == nullptr) return;
  if (record->prev_of_file != nullptr) {
    record->prev_of_file->next_of_file = record->next_of_file;
  } else if (record->file->first_ieditor == record) {
    record->file->first_ieditor = record->next_of_file;
  } else {
    return;  // not in the list
  }
  if (record->next_of_file != nullptr) record->next_of_file->prev_of_file = record->prev_of_file;
  record->next_of_file = record->prev_of_file = nullptr;
}

// The caller must already have taken the record out of its node's chain, which is not touched
// here. The hid number is forgotten before the delete because the record's address is the id.
void hdb_ieditor_free(hdb_ieditor* record) {
  if (record == nullptr) {
    hdb_internal(4, kEditorUnit, __LINE__);
    return;
  }
  hdb_ieditor_remove_from_file_list(record);
  hrw_forget_hid_number(record);
  delete record;
}

const char* hdb_file_get_full_pathname(const hdb_file* file) {
  return file != nullptr ? file->full_path.c_str() : nullptr;
}

hdb_impl* hdb_file_get_impl_of_macro(hdb_file* file, hdb_macro* macro) {
  if (file == nullptr) return nullptr;
  for (hdb_impl* i = file->impls; i != nullptr; i = i->next)
    if (i->macro == macro) return i;
  return nullptr;
}

// --- Projects -----------------------------------------------------------------------

hdb_project* hdb_project_create(const char* name) {
  auto* project = new hdb_project;
  project->name = name != nullptr ? name : "";
  project->acf_db = acf_alloc_database();
  project->next = project_list;
  project_list = project;
  return project;
}

// The user root's first file record is the handle through which the store is written. Without a
// user root, or with a root that has no records, nothing is written and the project is just
// released.
void hdb_project_free(hdb_project* project) {
  if (project == nullptr) return;
  // The store writes only what changed since it was read, and never a store
  // whose file failed to read.
  if (project->user_root != nullptr && project->user_root->first_ieditor != nullptr)
    acf_write_file(project->user_root->first_ieditor, ACF_FILE_ACF, "");
  hdb_project_release(project);
}

void hdb_project_release(hdb_project* project) {
  if (project == nullptr) return;
  // Implementations first, while their macros still exist; then the
  // macros with their instance nodes (children links dropped so that no node
  // is refused for having children); then the file records.
  for (hdb_file* f = project->files; f != nullptr; f = f->next)
    while (f->impls != nullptr) {
      hdb_impl* impl = f->impls;
      f->impls = impl->next;
      hdb_impl_free(impl);
    }
  for (hdb_macro* m = project->macros; m != nullptr; m = m->next)
    for (hdb_inode* n = m->instances; n != nullptr; n = n->next_of_macro) {
      hdb_inode_forget_children(n);
      // With a null parent, unlink_child returns at once and does not reach into a parent that may
      // have been freed earlier.
      n->parent = nullptr;
      // hdb_inode_free refuses a node with open files, so the count is forced to 0.
      // open_descendants needs no reset, as that function does not test it.
      n->files_open = 0;
    }
  while (project->macros != nullptr) {
    hdb_macro* m = project->macros;
    // The head moves on before the macro is freed, so project->macros does not point at a freed
    // record while hdb_macro_free runs. The file loop below does the same.
    project->macros = m->next;
    hdb_macro_free(m);
  }
  while (project->files != nullptr) {
    hdb_file* f = project->files;
    project->files = f->next;
    hdb_file_free(f);
  }
  hdb_cnf_free_tables(project);
  hdb_project** link = &project_list;
  while (*link != nullptr && *link != project) link = &(*link)->next;
  if (*link == project) *link = project->next;
  if (current_project == project) current_project = nullptr;
  // The pointer is cleared directly, not through hdb_set_active_project, so no redraw starts while
  // the project is half torn down.
  if (active_project == project) active_project = nullptr;
  acf_free_database(project->acf_db);
  delete project;
}

void hdb_project_add_file(hdb_project* project, hdb_file* file) {
  if (project == nullptr || file == nullptr) {
    hdb_internal(4, kProjectUnit, __LINE__);
    return;
  }
  file->project = project;
  file->next = project->files;
  project->files = file;
  project->edited = true;
}

// Pushes at the front without checking for a macro of the same name; hdb_project_find_macro would
// then return the newer one.
void hdb_project_add_macro(hdb_project* project, hdb_macro* macro) {
  if (project == nullptr || macro == nullptr) {
    hdb_internal(4, kProjectUnit, __LINE__);
    return;
  }
  macro->project = project;
  macro->next = project->macros;
  project->macros = macro;
  project->edited = true;
}

// Tries both the short name and the full path of each record, so for project "/p/top" a file there
// is found as "alu.gdf" and as "/p/alu.gdf".
hdb_file* hdb_project_find_file(hdb_project* project, const char* path) {
  if (project == nullptr || path == nullptr) return nullptr;
  for (hdb_file* f = project->files; f != nullptr; f = f->next)
    if (ge_strcmp_paths(f->name.c_str(), path) == 0 || ge_strcmp_paths(f->full_path.c_str(), path) == 0) return f;
  return nullptr;
}

hdb_macro* hdb_project_find_macro(hdb_project* project, const char* name) {
  if (project == nullptr || name == nullptr) return nullptr;
  for (hdb_macro* m = project->macros; m != nullptr; m = m->next)
    if (equal_nocase(m->name, name)) return m;
  return nullptr;
}

void hdb_project_mark_edited(hdb_project* project) {
  if (project == nullptr) {
    hdb_internal(4, kProjectUnit, __LINE__);
    return;
  }
  project->edited = true;
}

// For the name "/work/top" this gives "/work/", and for "top" an empty string, so a file name can
// be appended directly. The project must not be null; the same holds for hdb_project_design_name,
// which gives "top" in both cases.
std::string hdb_project_directory(const hdb_project* project) {
  const std::string& name = project->name;
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string hdb_project_design_name(const hdb_project* project) {
  const std::string& name = project->name;
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The result can still be null: hdb_file_create refuses a null or empty path and a null project.
hdb_file* hdb_project_get_file(hdb_project* project, const char* path) {
  hdb_file* file = hdb_project_find_file(project, path);
  return file != nullptr ? file : hdb_file_create(project, path);
}

std::string hdb_project_get_macro_source_file(hdb_project* project, const char* macro_name) {
  if (project == nullptr || macro_name == nullptr) return {};
  hdb_macro* macro = hdb_project_find_macro(project, macro_name);
  // Asking for an unknown name is not a pure lookup: it leaves a new macro in the project.
  if (macro == nullptr) macro = hdb_macro_create(project, macro_name);
  const hdb_file* file = hdb_macro_get_default_source_file(macro);
  return file != nullptr ? file->full_path : std::string();
}

// Works in two passes: the first clears the states throughout, the second frees bottom-up. Nodes
// held by open files survive with their ancestors. Root itself may be gone afterwards, so callers
// should reread the project's root pointer, which hdb_inode_free sets to null in that case.
void hdb_inode_free_tree(hdb_inode* root) {
  if (root == nullptr) return;
  for (hdb_inode* n = root;;) {
    n->edit_state = 0;
    n->saved = 0;
    if (n->first_child != nullptr) {
      n = n->first_child;
      continue;
    }
    while (n != root && n->next_sibling == nullptr) n = n->parent;
    if (n == root) break;
    n = n->next_sibling;
  }
  hdb_inode_free_subtree(root);
}
