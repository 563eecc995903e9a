// The check that every id and offset inside a netlist names something that
// exists: the loader refuses a file that fails it, and the writer refuses to
// write a netlist that the loader would refuse.  It covers node and device
// references, pins, the strings, node and links of names, the name chains
// (no cycle) and the name tree (a tree whose threads name each name's
// in-order successor, walked without a stack).

#include <string>
#include <vector>

#include "snfaccss/sna_internal.h"

namespace {

bool fail(std::string* problem, const std::string& what) {
  if (problem != nullptr) *problem = what;
  return false;
}

bool check_nodes(sna_file_entry& e, std::string* problem) {
  const snf_header& h = *e.header;
  for (std::uint32_t n = 0; n < h.node_count; ++n)
    if (const char* what = sna_node_problem(h, *sna_node_at(e, n))) return fail(problem, "node " + std::to_string(n) + what);
  return true;
}

bool check_devices(sna_file_entry& e, std::string* problem) {
  const snf_header& h = *e.header;
  for (std::uint32_t d = 0; d < h.device_count; ++d)
    if (!sna_pins_ok(h, *sna_device_at(e, d))) return fail(problem, "device " + std::to_string(d) + " has a pin on no node");
  return true;
}

bool check_names(sna_file_entry& e, std::string* problem) {
  for (std::uint32_t n = 1; n < e.header->name_count; ++n)
    if (const char* what = sna_name_problem(e, *sna_name_at(e, n)))
      return fail(problem, "name " + std::to_string(n) + what);
  return true;
}

// Every chain ends: a walk that meets a name its own node's walk met before
// has a cycle; a chain may end in another node's chain.
bool check_chains(sna_file_entry& e, std::string* problem) {
  const snf_header& h = *e.header;
  std::vector<std::uint32_t> walked_by(h.name_count, 0);
  for (std::uint32_t n = 1; n < h.node_count; ++n)
    if (!sna_record_checker::chain_ends(e, n, walked_by))
      return fail(problem, "the names of node " + std::to_string(n) + " form a cycle");
  return true;
}

// The tree: every name but the root is the child of exactly one name, every
// name is reached from the root, and every thread names the next name in
// order (the last name's right link is 0).
bool sound_root(const snf_header& h) {
  return h.names_root < h.name_count && (h.name_count > 1) == (h.names_root != 0);
}

// In-order walk with an explicit path; the path of a tree is at most count deep.
bool walk_tree(sna_file_entry& e, std::string* problem) {
  const snf_header& h = *e.header;
  const std::uint32_t count = h.name_count;
  std::vector<std::uint32_t> path;
  std::uint32_t previous = 0, visited = 0;
  std::uint32_t at = h.names_root;
  while (at != 0 || !path.empty()) {
    for (; at != 0; at = sna_name_at(e, at)->left) {
      if (path.size() >= count) return fail(problem, "the name tree has a cycle");
      path.push_back(at);
    }
    at = path.back();
    path.pop_back();
    if (previous != 0) {
      const snf_name& p = *sna_name_at(e, previous);
      if (p.thread ? p.right != at : p.right == 0)
        return fail(problem, "name " + std::to_string(previous) + " does not lead to the next name");
    }
    previous = at;
    ++visited;
    const snf_name& name = *sna_name_at(e, at);
    at = name.thread ? 0 : name.right;
  }
  if (visited != count - 1) return fail(problem, "the name tree misses names");
  if (sna_name_at(e, previous)->right != 0) return fail(problem, "the last name threads on");
  return true;
}

bool check_tree(sna_file_entry& e, std::string* problem) {
  const snf_header& h = *e.header;
  const std::uint32_t count = h.name_count;
  if (!sound_root(h)) return fail(problem, "bad names root");
  if (count <= 1) return true;
  std::vector<std::uint8_t> parents(count, 0);
  for (std::uint32_t n = 1; n < count; ++n)
    if (const std::uint32_t child = sna_record_checker::count_children(h, *sna_name_at(e, n), parents))
      return fail(problem, "name " + std::to_string(child) + " is linked twice");
  return walk_tree(e, problem);
}

// Group members name nodes, memory slices devices.
bool check_groups_and_memories(sna_file_entry& e, std::string* problem) {
  if (e.group_table)
    for (const snf_group_entry& g : e.group_table->groups)
      for (std::uint32_t member : g.members)
        if (member >= e.header->node_count) return fail(problem, "group " + g.name + " has a member on no node");
  if (e.ram_table)
    for (const snf_ram_block& b : e.ram_table->blocks)
      for (const snf_ram_slice& slice : b.slices)
        if (slice.device >= e.header->device_count) return fail(problem, "memory " + b.name + " names no device");
  return true;
}

}  // namespace

bool sna_record_checker::chain_ends(sna_file_entry& e, std::uint32_t n, std::vector<std::uint32_t>& walked_by) {
  const std::uint32_t count = e.header->name_count;
  for (std::uint32_t name = sna_node_at(e, n)->first_name; name != 0; name = sna_name_at(e, name)->next) {
    if (name >= count || walked_by[name] == n) return false;
    if (walked_by[name] != 0) break;
    walked_by[name] = n;
  }
  return true;
}

sna_record_checker::sna_record_checker(sna_file_entry& e)
    : e_(e), h_(*e.header), walked_by_(h_.name_count, 0), parents_(h_.name_count, 0) {}

bool sna_record_checker::finish() {
  return sound_root(h_) && (h_.name_count <= 1 || walk_tree(e_, nullptr)) && check_groups_and_memories(e_, nullptr);
}

sna_error_code sna_check_netlist(sna_file_entry& e, std::string* problem, sna_checked_on_read done) {
  const bool ok = (done.nodes || check_nodes(e, problem)) && (done.devices || check_devices(e, problem)) &&
                  (done.names || check_names(e, problem)) && check_chains(e, problem) && check_tree(e, problem) &&
                  check_groups_and_memories(e, problem);
  return ok ? SNA_OK : SNA_BAD_FORMAT;
}
