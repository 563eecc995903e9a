// Editors' and the shell's hierarchy operations.

#include "hrw/hrw_edit.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "acf/acf.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_hif.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_macro.h"

namespace {

// Keeps the user tree in step with what editors do to design files: opening, closing, saving,
// placing, deleting and undoing. One file can have records in several loaded projects, so most
// operations visit the records that share its full path. Children of a schematic carry an edit
// state and a saved flag: edits change the state, a save derives the flag from it, and closing the
// last open record restores the state from the flag. Nodes whose state falls to 0 are then offered
// for freeing. A save under another path loads the new file, copies what belongs to it and unloads
// the old one last.
constexpr const char* kUnit = "hdbedit";
constexpr int kUserKind = 1;

// A null file counts as no schematic, so callers need no test of their own.
bool is_schematic(const hdb_file* file) {
  return file != nullptr && (file->file_type == HDB_FT_GDF || file->file_type == HDB_FT_SCH);
}

// Every file record, in every loaded project, of the file with this full path.
void each_record_of(const std::string& full_path, const std::function<void(hdb_ieditor*)>& visit) {
  for (hdb_project* p = hdb_first_project(); p != nullptr; p = p->next)
    for (hdb_file* f = p->files; f != nullptr; f = f->next) {
      if (f->full_path != full_path) continue;
      for (hdb_ieditor* r = f->first_ieditor; r != nullptr;) {
        // The link is read before the visit, so the walk survives a visit that unlinks or frees r.
        hdb_ieditor* next = r->next_of_file;
        visit(r);
        r = next;
      }
    }
}

// Every user-tree child of the nodes showing the schematic.
void each_schematic_child(hdb_hid hid, bool first_records_only, const std::function<void(hdb_inode*)>& visit) {
  each_record_of(hid->file->full_path, [&](hdb_ieditor* r) {
    // A node can hold more than one file record. With first_records_only, a node is taken just
    // when this schematic is its first record.
    if (r->inode == nullptr || (first_records_only && r->inode->first_ieditor != r)) return;
    for (hdb_inode* c = r->inode->first_child; c != nullptr;) {
      // Read ahead because several of the visits free c through free_if_possible.
      hdb_inode* next = c->next_sibling;
      if (c->in_compiler_tree == 0) visit(c);
      c = next;
    }
  });
}

// State 0 means the instance is not in the drawing. A node in another state stays, and so does one
// that hdb_inode_ok_to_free refuses.
void free_if_possible(hdb_inode* node) {
  if (node->edit_state == 0 && hdb_inode_ok_to_free(node) != 0) hdb_inode_free_subtree(node);
}

bool root_holds_open_file(const hdb_project* p) {
  return p->user_root != nullptr && (p->user_root->files_open != 0 || p->user_root->open_descendants != 0);
}

// True when <design>.acf of the design at path exists.
bool acf_beside(const char* path) {
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "", base[GE_BASE_SIZE] = "";
  ge_splitpath(path, drive, dir, base, nullptr);
  struct stat st;
  // For "/work/top.gdf" this tests "/work/top.acf".
  return stat((std::string(drive) + dir + base + ".acf").c_str(), &st) == 0;
}

// The user's assignments of the old top node become the new project's, with
// the chips named after the old design renamed after the new one; the new
// project's assignment file is written with them at once (its load wrote
// the defaults of a new project there), so that it never holds less than
// the project it was copied from.
void copy_project_assignments(hdb_hid from, hdb_hid to) {
  hrw_hnode_id old_node = hrw_b_ied_get_inode_id(from);
  hrw_hnode_id new_node = hrw_b_ied_get_inode_id(to);
  if (old_node == nullptr || new_node == nullptr) return;
  // Clearing comes first, so that the new project's defaults do not mix with the copied
  // assignments.
  hrw_acf_clear_file(new_node, kUserKind, 0);
  for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
    acf_assignment_info d{};
    d.file_types = kUserKind;
    d.section_type = section;
    acf_copy_assignment(old_node, &d, new_node, kUserKind);
  }
  // Runs after the copy, because the chip names to change arrive with the copied sections, and
  // before the write, so that the file gets the new names.
  hrw_acf_update_all_chip_group_names(new_node, kUserKind, from->inode->macro_name.c_str(),
                                      to->inode->macro_name.c_str());
  acf_write_file(new_node, ACF_FILE_ACF, "");
}

// Replaces the new node's children by copies of the old node's instances
// that are in the drawing, in the old node's order.
void copy_instances(hdb_inode* old_node, hdb_inode* new_node) {
  for (hdb_inode* c = new_node->first_child; c != nullptr;) {
    hdb_inode* next = c->next_sibling;
    c->edit_state = 0;
    hdb_inode_free_subtree(c);
    c = next;
  }
  // Finds the end of whatever child list is left; appending there keeps the copies in the old
  // node's order.
  hdb_inode** tail = &new_node->first_child;
  while (*tail != nullptr) tail = &(*tail)->next_sibling;
  for (hdb_inode* c = old_node->first_child; c != nullptr; c = c->next_sibling) {
    if (c->edit_state == 0) continue;
    hdb_inode* copy = hdb_inode_create(new_node->project, c->macro_name.c_str());
    copy->edit_state = c->edit_state;
    copy->instance_name = c->instance_name;
    copy->node_number = c->node_number;
    copy->line = c->line;
    copy->column = c->column;
    // A copied deletion keeps its DELETED state but counts as not saved, so that closing the file
    // resets it to 0 instead of bringing the instance back.
    copy->saved = c->edit_state == HDB_STATE_PRESENT || c->edit_state == HDB_STATE_ADDED ? 1 : 0;
    copy->parent = new_node;
    *tail = copy;
    tail = &copy->next_sibling;
    hdb_inode_index_child(new_node, copy);
  }
}

// Takes the caller's line, so that the internal error points at the entry point that received the
// bad hid.
hdb_hid check_hid(hdb_hid hid, int line) {
  if (hid == nullptr || hid->inode == nullptr) {
    hdb_internal(4, kUnit, line);
    return nullptr;
  }
  return hid;
}

}  // namespace

// --- Files --------------------------------------------------------------------------

hdb_hid hrw_load_hierarchy(hdb_hid hid, const char* path) {
  // Without a hid the file is found by path: the project comes from the path, the file from name
  // and extension ("/work/top.gdf" gives "top.gdf"), and the record hangs on the project's user
  // root.
  if (hid == nullptr) {
    hdb_project* project = hdb_get_project(path, 1);
    if (project == nullptr) return nullptr;
    char base[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
    ge_splitpath(path, nullptr, nullptr, base, ext);
    hdb_file* file = hdb_project_get_file(project, (std::string(base) + ext).c_str());
    hid = hdb_inode_get_ieditor(project->user_root, file);
  }
  // A schematic node without children is merged with other nodes that already show the same file,
  // in whichever loaded project they are. Records on the hid's own node are left out, so that it
  // is not merged with itself.
  if (is_schematic(hid->file) && hid->inode->first_child == nullptr) {
    each_record_of(hid->file->full_path, [hid](hdb_ieditor* r) {
      if (r != hid && r->inode != nullptr && r->inode != hid->inode) hdb_inode_merge_subtree(r->inode, hid->inode);
    });
  }
  // The flag marks this record and the counter its node; hrw_unload_hierarchy takes both back, so
  // loads and unloads must pair up.
  hid->open = 1;
  hdb_inode_increment_files_open(hid->inode);
  if (hid->inode->project != hdb_active_project()) hdb_set_active_project(hid->inode->project);
  return hid;
}

hdb_hid hrw_unload_hierarchy(hdb_hid hid, const char* /*path*/) {
  if (hid == nullptr || hid->inode == nullptr) return hid;
  hid->open = 0;
  hdb_inode_decrement_files_open(hid->inode);
  hdb_project* project = hid->inode->project;
  if (is_schematic(hid->file)) {
    // The records of one file share their edits, so the states are reset once no record of it is
    // open in any loaded project.
    bool still_open = false;
    each_record_of(hid->file->full_path, [&still_open](hdb_ieditor* r) { still_open = still_open || r->open != 0; });
    if (!still_open)
      each_schematic_child(hid, false, [](hdb_inode* c) {
        // Goes back to the last save: an unsaved addition (saved 0) falls to 0 and may be freed,
        // while an unsaved deletion (saved 1) becomes PRESENT again.
        c->edit_state = c->saved != 0 ? HDB_STATE_PRESENT : 0;
        free_if_possible(c);
      });
  }
  // Must come before the next test, which keeps the active project: a project that was active just
  // for this file can then be released.
  if (project == hdb_active_project()) hdb_set_active_project(hdb_current_project());
  if (project != hdb_current_project() && project != hdb_active_project() && !root_holds_open_file(project))
    hdb_project_write_and_free(project);
  return hid;
}

hdb_hid hrw_save_hierarchy(hdb_hid hid, const char* path) {
  if (check_hid(hid, __LINE__) == nullptr || path == nullptr) return hid;
  // A save to the same path changes no hid. It records which children are in the drawing now:
  // ADDED and PRESENT count as saved, DELETED does not.
  if (hid->file->full_path == path) {
    if (is_schematic(hid->file))
      each_schematic_child(hid, false, [](hdb_inode* c) {
        c->saved = c->edit_state == HDB_STATE_PRESENT || c->edit_state == HDB_STATE_ADDED ? 1 : 0;
        free_if_possible(c);
      });
    return hid;
  }
  // Decided before the load, because loading creates an assignment file at the new path and the
  // test would then find it. Assignments belong to the project, so they are copied just for its
  // top node.
  const bool copy_assignments = hid->inode == hid->inode->project->user_root && !acf_beside(path);
  hdb_hid fresh = hrw_load_hierarchy(nullptr, path);
  if (fresh == nullptr) return nullptr;  // the old file stays loaded under its hid
  if (copy_assignments) copy_project_assignments(hid, fresh);
  // Instances are copied when the new record is the first of its node and that node is in the user
  // tree.
  if (is_schematic(hid->file) && fresh->inode->first_ieditor == fresh && fresh->inode->in_compiler_tree == 0) {
    copy_instances(hid->inode, fresh->inode);
    hrw_update_display();
  }
  // Comes last, since unloading can free the old project that both copies read from.
  hrw_unload_hierarchy(hid, nullptr);
  return fresh;
}

// --- Schematic edits ----------------------------------------------------------------

hdb_hid hrw_begin_edit(hdb_hid hid) {
  if (check_hid(hid, __LINE__) == nullptr || !is_schematic(hid->file)) return hid;
  each_schematic_child(hid, false, [](hdb_inode* c) {
    // Settles the previous edits: deletions fall to 0 and may be freed, additions become PRESENT.
    // A later hrw_undo, which swaps ADDED and DELETED, then touches just the edits made from here
    // on.
    if (c->edit_state == HDB_STATE_DELETED) c->edit_state = 0;
    if (c->edit_state == HDB_STATE_ADDED) c->edit_state = HDB_STATE_PRESENT;
    free_if_possible(c);
  });
  return hid;
}

// Leaves the states as they are, so that hrw_undo can still swap them; the next hrw_begin_edit
// settles them.
hdb_hid hrw_end_edit(hdb_hid hid) { return hid; }

int hrw_editor_add_sub_design(const hrw_location* location) {
  auto* hid = location != nullptr ? static_cast<hdb_hid>(location->hierarchy_node) : nullptr;
  if (check_hid(hid, __LINE__) == nullptr) return 0;
  if (!is_schematic(hid->file)) return 0;
  // Checked before any record is changed, so a refused recursive placement leaves all trees as
  // they were.
  if (hdb_inode_is_recursive(hid->inode, location, hid->file->file_type) != 0) {
    hdb_recursive_symbol();
    return 0;
  }
  int result = 0;
  each_record_of(hid->file->full_path, [&](hdb_ieditor* r) {
    // Adds the instance once per node, through the node's first record, and leaves compiler-tree
    // nodes alone.
    if (r->inode == nullptr || r->inode->first_ieditor != r || r->inode->in_compiler_tree != 0) return;
    hdb_inode_add_sub_design(r->inode, location, 0);
    // The result speaks for the caller's own record. Nodes in other projects may have received the
    // instance although 0 is returned.
    if (r == hid) result = 1;
  });
  return result;
}

const hrw_location* hrw_delete_sub_design(const hrw_location* location) {
  auto* hid = location != nullptr ? static_cast<hdb_hid>(location->hierarchy_node) : nullptr;
  if (check_hid(hid, __LINE__) == nullptr) return location;
  if (hid->inode->in_compiler_tree != 0) {
    hdb_internal(2, kUnit, __LINE__);
    return location;
  }
  if (!is_schematic(hid->file)) return location;
  // The macro name is read from the reserved field, at most 254 characters, so it need not be
  // terminated within them.
  const std::string macro(location->reserved, strnlen(location->reserved, 254));
  each_record_of(hid->file->full_path, [&](hdb_ieditor* r) {
    if (r->inode == nullptr || r->inode->first_ieditor != r) return;
    hdb_inode* c = hdb_inode_find_child(r->inode, macro.c_str(), location->net, nullptr, 0, 0);
    // An instance already DELETED or at 0 is skipped, and its project is not marked edited for it.
    if (c != nullptr && c->in_compiler_tree == 0 &&
        (c->edit_state == HDB_STATE_PRESENT || c->edit_state == HDB_STATE_ADDED)) {
      // The node is marked rather than freed, so that hrw_undo can bring it back.
      c->edit_state = HDB_STATE_DELETED;
      hdb_project_mark_edited(c->project);
    }
  });
  return location;
}

hdb_hid hrw_undo(hdb_hid hid) {
  if (check_hid(hid, __LINE__) == nullptr || !is_schematic(hid->file)) return hid;
  each_schematic_child(hid, false, [](hdb_inode* c) {
    // The else matters: two separate tests would turn a DELETED child to ADDED and straight back.
    // An instance that was PRESENT before its deletion returns as ADDED, which counts as in the
    // drawing too, and a second call swaps it back.
    if (c->edit_state == HDB_STATE_DELETED)
      c->edit_state = HDB_STATE_ADDED;
    else if (c->edit_state == HDB_STATE_ADDED)
      c->edit_state = HDB_STATE_DELETED;
  });
  return hid;
}

// --- Libraries and symbols ------------------------------------------------------------

int hrw_update_all_hierarchies() {
  for (hdb_project* p = hdb_first_project(); p != nullptr; p = p->next) {
    for (hdb_macro* m = p->macros; m != nullptr; m = m->next) {
      // The old list is freed before the new search result takes its place.
      hdb_file_list_free(m->sources);
      m->sources = hdb_macro_find_default_source_file(p, m->name.c_str());
    }
    hdb_project_clear_cnfs(p);
  }
  hrw_update_display();
  return 1;
}

int hrw_get_sym_in_cfg_path(hdb_hid hid, const char* name, char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (name == nullptr || buffer == nullptr || size <= 0) return 0;
  char base[GE_BASE_SIZE] = "";
  // Directory and extension are dropped: "lib/and2.gdf" looks for "and2.sym".
  ge_splitpath(name, nullptr, nullptr, base, nullptr);
  const std::string file = std::string(base) + ".sym";
  // A window without a design file (a new drawing) has no project
  // directory, but the library directories still hold its symbols.
  const bool in_project = hid != nullptr && hid->inode != nullptr;
  std::string found = in_project ? hdb_project_directory(hid->inode->project) + file : std::string();
  struct stat st;
  // The project directory wins; the configured library paths are searched when there is no project
  // or the file is not there.
  if (!in_project || stat(found.c_str(), &st) != 0) {
    char path[GE_PATH_SIZE] = "";
    if (ge_search_config_paths(file.c_str(), path) != 0 || path[0] == '\0') return 0;
    found = path;
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s", found.c_str());
  return 1;
}

hdb_inode* hrw_down_find_child(hdb_hid hid, const char* macro_name, int number, const char* instance_name,
                               int line, int column) {
  if (check_hid(hid, __LINE__) == nullptr || macro_name == nullptr) return nullptr;
  hdb_inode* node = hid->inode;
  // Tries the given number first, then 0 in its place, then a looser walk over the children.
  hdb_inode* c = hdb_inode_find_child(node, macro_name, number, instance_name, line, column);
  if (c == nullptr) c = hdb_inode_find_child(node, macro_name, 0, instance_name, line, column);
  // Takes the first child that matches in macro name, instance name or number, ignoring case.
  // Asked for "add" number 7, it accepts an "ADD" numbered 3.
  for (hdb_inode* k = node->first_child; c == nullptr && k != nullptr; k = k->next_sibling)
    if (strcasecmp(k->macro_name.c_str(), macro_name) == 0 ||
        (instance_name != nullptr && *instance_name != '\0' &&
         strcasecmp(k->instance_name.c_str(), instance_name) == 0) ||
        k->node_number == number)
      c = k;
  return c;
}
