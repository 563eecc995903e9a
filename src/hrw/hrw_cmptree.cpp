// Compiler tree and extraction bookkeeping.

#include "hrw/hrw_cmptree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "genlib/ge_string.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_hif.h"

namespace {

// Empties the compiler tree before a compilation, records what extraction reports, and finally
// carries the result over to the user tree. A node leads to an instance and that to an
// implementation: parameters and ports sit on the instance, expected parameters and includes on
// the implementation. The add calls need a node that has its instance, which hrw_get_cnf_number
// links to it. Instances are found through an index by signature that is refreshed only at lookup,
// so code here that changes parameters or ports calls hdb_parm_inst_changed afterwards.
constexpr const char* kUnit = "hdbedit";

// The caller passes its own __LINE__, so the internal error points at the entry point that got the
// bad handle and not at this helper.
hdb_inode* extracted_node(hdb_hid hid, int line) {
  if (hid == nullptr || hid->inode == nullptr) {
    hdb_internal(4, kUnit, line);
    return nullptr;
  }
  return hid->inode;
}

hdb_impl* extracted_impl(hdb_hid hid, int line) {
  hdb_inode* node = extracted_node(hid, line);
  if (node == nullptr) return nullptr;
  if (node->parm_inst == nullptr || node->parm_inst->impl == nullptr) {
    hdb_internal(4, kUnit, line);
    return nullptr;
  }
  return node->parm_inst->impl;
}

void free_children(hdb_inode* node) {
  hdb_inode* child = node->first_child;
  while (child != nullptr) {
    // The next sibling is read first, because the child may not be touched once its subtree is
    // freed.
    hdb_inode* next = child->next_sibling;
    child->edit_state = 0;
    hdb_inode_free_subtree(child);
    child = next;
  }
}

// 1024 characters fit the 1025-byte text fields of the entry structs with one byte left for the
// terminator.
void copy_cut(char* out, const std::string& text) { ge_strncpy(out, text.c_str(), 1024); }

std::vector<hdb_param_entry> to_params(const hrw_param_entry* entries, int count) {
  std::vector<hdb_param_entry> out;
  // A null array gives an empty list whatever count says.
  for (int i = 0; i < count && entries != nullptr; ++i) out.push_back({entries[i].name, entries[i].value, false});
  return out;
}

std::vector<hdb_port_entry> to_ports(const hrw_port_entry* entries, int count) {
  std::vector<hdb_port_entry> out;
  for (int i = 0; i < count && entries != nullptr; ++i) out.push_back({entries[i].name, false});
  return out;
}

bool same_set(hdb_parm_inst* p, std::vector<hdb_param_entry>& params, std::vector<hdb_port_entry>& ports) {
  auto params_differ = [&] { return hdb_params_differ(p, params.data(), static_cast<int>(params.size())) != 0; };
  auto ports_differ = [&] { return hdb_ports_differ(p, ports.data(), static_cast<int>(ports.size())) != 0; };
  // Both orders give the same answer; the parameters go first only when they are less than half as
  // many as the ports. With 3 parameters and 10 ports, 6 < 10 and the parameters are compared
  // first; with 5 and 10 the ports are. The second comparison is skipped when the first finds a
  // difference.
  if (2 * params.size() < ports.size()) return !params_differ() && !ports_differ();
  return !ports_differ() && !params_differ();
}

std::string upper(const std::string& text) {
  std::string out = text;
  // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
  // have.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The signature of a set of parameters and ports: its parameters with a
// value as upper-case "name=value", then its upper-case port names, each
// part sorted and without repeats.  Two sets same_set() finds equal have
// the same signature (when the wanted set names no parameter twice), so
// only the instances filed under the wanted signature need comparing.
std::string signature(std::vector<std::string> params, std::vector<std::string> ports) {
  std::string out;
  for (std::vector<std::string>* part : {&params, &ports}) {
    std::sort(part->begin(), part->end());
    part->erase(std::unique(part->begin(), part->end()), part->end());
    // \x1f ends each item and \x1e each part, so a port name cannot pass for a parameter.
    // Parameter Width=8 with ports b and a gives WIDTH=8 \x1f \x1e A \x1f B \x1f \x1e, written
    // here with spaces for clarity.
    for (const std::string& s : *part) out.append(s).push_back('\x1f');
    out.push_back('\x1e');
  }
  return out;
}

// Must build its strings exactly as find_parm_inst builds the wanted ones, upper-cased and without
// parameters of empty value; otherwise equal sets land under different keys and lookups miss them.
std::string signature_of(const hdb_parm_inst* p) {
  std::vector<std::string> params, ports;
  for (const hdb_param* q = p->params; q != nullptr; q = q->next)
    if (!q->value.empty()) params.push_back(upper(q->name) + "=" + upper(q->value));
  for (const hdb_port* q = p->ports; q != nullptr; q = q->next) ports.push_back(upper(q->name));
  return signature(std::move(params), std::move(ports));
}

// Files again the instances of impl whose parameters or ports changed.
void file_changed(hdb_impl* impl) {
  for (hdb_parm_inst* p : impl->to_file) {
    if (p->filed) {
      // The old entry is found by the signature stored when it was filed, so p->signature may be
      // overwritten only after this removal. Several instances can share a signature, hence the
      // search for p itself.
      auto [at, end] = impl->by_signature.equal_range(p->signature);
      for (; at != end; ++at)
        if (at->second == p) {
          impl->by_signature.erase(at);
          break;
        }
    }
    p->signature = signature_of(p);
    impl->by_signature.emplace(p->signature, p);
    p->filed = true;
    p->to_file = false;
  }
  impl->to_file.clear();
}

// The first instance of impl's list whose parameters and ports are the
// wanted ones, or null.
hdb_parm_inst* find_parm_inst(hdb_impl* impl, std::vector<hdb_param_entry>& params,
                              std::vector<hdb_port_entry>& ports) {
  if (impl == nullptr) return nullptr;
  auto first_in_list = [&]() -> hdb_parm_inst* {
    for (hdb_parm_inst* p = impl->parm_insts; p != nullptr; p = p->next)
      if (same_set(p, params, ports)) return p;
    return nullptr;
  };
  std::vector<std::string> names, wanted_params, wanted_ports;
  for (const hdb_param_entry& e : params) {
    names.push_back(upper(e.name));
    if (!e.value.empty()) wanted_params.push_back(names.back() + "=" + upper(e.value));
  }
  std::sort(names.begin(), names.end());
  // A parameter named twice may match an instance of another signature.
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) return first_in_list();
  for (const hdb_port_entry& e : ports) wanted_ports.push_back(upper(e.name));
  // Has to come before the lookup: instances changed since the last one are still filed under
  // their old signature or not at all.
  file_changed(impl);
  hdb_parm_inst* found = nullptr;
  auto [at, end] = impl->by_signature.equal_range(signature(std::move(wanted_params), std::move(wanted_ports)));
  for (; at != end; ++at) {
    // An equal signature only narrows the candidates; same_set has the final say.
    if (!same_set(at->second, params, ports)) continue;
    // Of several equal instances the list's first is the one.
    if (found != nullptr) return first_in_list();
    found = at->second;
  }
  return found;
}

}  // namespace

// --- Compilation ----------------------------------------------------------------------

hdb_project* hdb_project_clear_cnfs(hdb_project* project) {
  if (project == nullptr) return nullptr;
  for (cnf_index_table* c = project->cnf_tables; c != nullptr; c = c->next)
    for (hdb_parm_inst*& slot : c->slots)
      if (slot != nullptr) {
        // The instances live on after the tables, so their numbers are reset as well; an old
        // number left behind could later point at another instance's slot.
        slot->cnf_index = 0;
        slot = nullptr;
      }
  hdb_cnf_free_tables(project);
  return project;
}

int hrw_begin_compile(int total) {
  hdb_project* project = hdb_current_project();
  if (project == nullptr || project->compiler_root == nullptr) return total;
  free_children(project->compiler_root);
  // With total zero the numbers survive, so hrw_get_cnf_number can find an unchanged instance
  // again and report its number as reused.
  if (total != 0) hdb_project_clear_cnfs(project);
  return total;
}

int hrw_end_compile(int compiled) {
  hdb_project* project = hdb_current_project();
  if (project == nullptr || project->compiler_root == nullptr || compiled == 0) return compiled;
  if (project->user_root != nullptr) {
    project->user_root->edit_state = 0;
    hdb_inode_free_subtree(project->user_root);
  }
  // The pointer is tested again after the free: a null root is created anew and filled by copying,
  // while one that is still there takes the compiler tree by merging.
  if (project->user_root == nullptr) {
    project->user_root = hdb_inode_create(project, project->compiler_root->macro_name.c_str());
    hdb_inode_copy_subtree(project->compiler_root, project->user_root);
  } else {
    hdb_inode_merge_subtree(project->compiler_root, project->user_root);
  }
  hdb_write_project_hif_file(project);
  return compiled;
}

// --- Extraction ---------------------------------------------------------------------

hdb_hid hrw_begin_extract(hdb_hid hid) {
  if (hid == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return hid;
  }
  hdb_inode* node = hid->inode;
  if (node == nullptr) return hid;
  free_children(node);
  if (node->parm_inst != nullptr) {
    hdb_param_free(node->parm_inst->params);
    node->parm_inst->params = nullptr;
    // Parameters are part of the signature, so the instance must be filed again. The expected
    // parameters and includes cleared below are not, and need no such call.
    hdb_parm_inst_changed(node->parm_inst);
    if (hdb_impl* impl = node->parm_inst->impl; impl != nullptr) {
      hdb_param_free(impl->expected_params);
      impl->expected_params = nullptr;
      hdb_file_list_free(impl->includes);
      impl->includes = nullptr;
    }
  }
  return hid;
}

hdb_hid hrw_end_extract(hdb_hid hid) { return hid; }

int hrw_add_sub_design(const hrw_location* location) {
  if (location == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  auto* hid = static_cast<hdb_hid>(location->hierarchy_node);
  hdb_inode* node = extracted_node(hid, __LINE__);
  if (node == nullptr) return 0;
  if (node->in_compiler_tree == 0) return hrw_editor_add_sub_design(location);
  return hdb_inode_add_sub_design(node, location, 1);
}

int hrw_add_include(hdb_hid hid, const char* path) {
  hdb_impl* impl = extracted_impl(hid, __LINE__);
  if (impl == nullptr || path == nullptr) return 0;
  hdb_file* file = hdb_project_get_file(impl->macro->project, path);
  // Duplicates are recognised by the file object, not by the path text; a repeated include still
  // counts as success.
  for (hdb_file_list* i = impl->includes; i != nullptr; i = i->next)
    if (i->file == file) return 1;
  impl->includes = new hdb_file_list{file, impl->includes};
  return 1;
}

int hrw_add_expected_parameter(hdb_hid hid, const char* name, const char* default_value) {
  hdb_impl* impl = extracted_impl(hid, __LINE__);
  if (impl == nullptr || name == nullptr) return 0;
  auto* p = new hdb_param;
  p->name = name;
  // A null default leaves has_value unset, while an empty string sets it with an empty value, so
  // the two stay distinguishable.
  if (default_value != nullptr) {
    p->value = default_value;
    p->has_value = true;
  }
  // New entries go to the front, so reading back gives the latest first: adding A and then B
  // returns B, A.
  p->next = impl->expected_params;
  impl->expected_params = p;
  return 1;
}

int hrw_add_parameter(hdb_hid hid, const char* name, const char* value) {
  hdb_inode* node = extracted_node(hid, __LINE__);
  if (node == nullptr || node->parm_inst == nullptr || name == nullptr) {
    // extracted_node has already reported a missing node; only a missing instance or name is
    // reported here, which avoids a second error for the same call.
    if (node != nullptr) hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  auto* p = new hdb_param;
  p->name = name;
  if (value != nullptr) {
    p->value = value;
    p->has_value = true;
  }
  p->next = node->parm_inst->params;
  node->parm_inst->params = p;
  hdb_parm_inst_changed(node->parm_inst);
  return 1;
}

int hrw_add_port(hdb_hid hid, const char* name) {
  hdb_inode* node = extracted_node(hid, __LINE__);
  if (node == nullptr || node->parm_inst == nullptr || name == nullptr) {
    if (node != nullptr) hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  node->parm_inst->ports = new hdb_port{name, node->parm_inst->ports};
  // Port names are part of the signature too, so the next lookup has to file this instance again.
  hdb_parm_inst_changed(node->parm_inst);
  return 1;
}

// --- Reading back -------------------------------------------------------------------

namespace {

// Reading back goes through the default implementation of the node's macro, whereas the add calls
// write to the implementation of the node's instance.
hdb_impl* default_impl(hdb_hid hid, int line) {
  hdb_inode* node = extracted_node(hid, line);
  return node != nullptr && node->macro != nullptr ? hdb_macro_get_default_implementation(node->macro) : nullptr;
}

}  // namespace

int hrw_get_num_expected_parameters(hdb_hid hid, const char* /*macro_name*/) {
  int n = 0;
  if (hdb_impl* impl = default_impl(hid, __LINE__))
    for (hdb_param* p = impl->expected_params; p != nullptr; p = p->next) ++n;
  return n;
}

int hrw_get_expected_parameters(hdb_hid hid, const char* /*macro_name*/, hrw_param_entry* entries, int count) {
  hdb_impl* impl = default_impl(hid, __LINE__);
  int filled = 0;
  for (hdb_param* p = impl != nullptr ? impl->expected_params : nullptr; p != nullptr && filled < count; p = p->next) {
    copy_cut(entries[filled].name, p->name);
    copy_cut(entries[filled].value, p->value);
    ++filled;
  }
  // count should come from hrw_get_num_expected_parameters. With 3 stored entries, a count of 4
  // fills 3 and fails with an internal error, while a count of 2 fills 2 and succeeds without the
  // third.
  if (filled != count) {
    hdb_internal(2, kUnit, __LINE__);
    return 0;
  }
  return 1;
}

int hrw_get_num_include_files(hdb_hid hid) {
  int n = 0;
  if (hdb_impl* impl = default_impl(hid, __LINE__))
    for (hdb_file_list* i = impl->includes; i != nullptr; i = i->next) ++n;
  return n;
}

int hrw_get_include_files(hdb_hid hid, const char* /*macro_name*/, hrw_include_entry* entries, int count) {
  hdb_impl* impl = default_impl(hid, __LINE__);
  int filled = 0;
  for (hdb_file_list* i = impl != nullptr ? impl->includes : nullptr; i != nullptr && filled < count; i = i->next)
    copy_cut(entries[filled++].path, i->file->full_path);
  if (filled != count) {
    hdb_internal(2, kUnit, __LINE__);
    return 0;
  }
  return 1;
}

int hrw_get_cnf_number(hdb_hid hid, const char* path, const char* macro_name, hrw_param_entry* params,
                       int param_count, hrw_port_entry* ports, int port_count, int* number) {
  hdb_project* project = hdb_current_project();
  hdb_macro* macro = nullptr;
  hdb_file* file = nullptr;
  hdb_impl* impl = nullptr;
  // A handle with a node takes precedence: macro, file and project then come from the node, and
  // path and macro_name are ignored. Without a node both texts are needed, and an unknown macro is
  // created.
  if (hid != nullptr && hid->inode != nullptr) {
    macro = hid->inode->macro;
    project = hid->inode->project;
    file = hdb_macro_get_default_source_file(macro);
    impl = hdb_file_get_impl_of_macro(file, macro);
  } else if (project != nullptr && path != nullptr && *path != '\0' && macro_name != nullptr && *macro_name != '\0') {
    file = hdb_project_get_file(project, path);
    macro = hdb_project_find_macro(project, macro_name);
    if (macro == nullptr) macro = hdb_macro_create(project, macro_name);
    hdb_macro_set_source_file(macro, file);
    impl = hdb_file_get_impl_of_macro(file, macro);
  } else {
    hdb_internal(4, kUnit, __LINE__);
  }
  if (macro == nullptr || file == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  auto wanted_params = to_params(params, param_count);
  auto wanted_ports = to_ports(ports, port_count);
  int result = 0;
  hdb_parm_inst* found = find_parm_inst(impl, wanted_params, wanted_ports);
  if (found != nullptr) {
    // A number counts as reused only if the table still maps it back to this very instance. After
    // hdb_project_clear_cnfs it does not, so a new number is given and the result stays 0.
    if (hdb_cnf_index_to_parm_inst(project, found->cnf_index) == found)
      result = 1;
    else
      hdb_cnf_new_index(project, found);
  }
  // find_parm_inst returns null for a null implementation, so a new implementation always gets a
  // new instance below.
  if (impl == nullptr) {
    impl = hdb_impl_alloc();
    impl->macro = macro;
    impl->next = file->impls;
    file->impls = impl;
  }
  if (found == nullptr) {
    found = hdb_parm_inst_alloc(project);
    found->impl = impl;
    found->next = impl->parm_insts;
    impl->parm_insts = found;
    // Only the ports are stored on the new instance; parameters are added by hrw_add_parameter.
    // Each port is put in front, so the list runs in reverse order of the entries.
    for (const hdb_port_entry& e : wanted_ports) found->ports = new hdb_port{e.name, found->ports};
    hdb_parm_inst_changed(found);
  }
  // The root of the compiler tree holds number 0. An instance with another number is registered
  // under 0 and answered as new, even if its old number had just been found valid; this must
  // precede the write to *number.
  if (hid != nullptr && hid->inode == project->compiler_root && found->cnf_index != 0) {
    hdb_cnf_add_known_id(project, 0, found);
    found->cnf_index = 0;
    result = 0;
  }
  if (number != nullptr) *number = found->cnf_index;
  if (hid != nullptr && hid->inode != nullptr) hid->inode->parm_inst = found;
  return result;
}
