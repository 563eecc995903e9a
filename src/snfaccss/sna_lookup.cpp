// Questions asked of a netlist by name: the full text of names and nodes,
// exact lookup through the name tree, lookup with wildcards along the
// tree's in-order threads or in node id order, and the pin predicates.
// Full names longer than 1,024 characters are cut in the caller's buffers.

#include <cstring>
#include <string>

#include "snfaccss/sna_internal.h"

namespace {

// Answers by-name searches that callers resume by passing the previous result back as start; 0
// means both "from the beginning" and "nothing more". The sna_find_name and sna_find_node entry
// points check the handle and start id, then choose by pattern: plain text is compared exactly, a
// lone "*" steps through whatever has a name, and other wildcards run through folded_machine. The
// helpers they call do no checks of their own, so they need a readable handle and valid ids. Name
// searches advance in tree order, node searches by rising node id. The text functions and pin
// predicates check their id first and return 0 on failure.
bool has_wildcards(const char* pattern) { return std::strpbrk(pattern, "*?") != nullptr; }

// The two parts are joined with nothing between them, so any separator must already end the
// hierarchy string.
std::string full_name(sna_file_entry& e, std::uint32_t name) {
  const sna_name_parts parts = sna_name_parts_of(e, *sna_name_at(e, name));
  return std::string(parts.hier) + parts.sym;
}

// Copies text cut to 1,024 characters into a buffer of 1,025 bytes.
void copy_out(char* buffer, const std::string& text) {
  // A name of 1,030 characters copies 1,024 bytes and puts the terminator at index 1,024, the last
  // byte of the buffer.
  const std::size_t length = text.size() < SNA_MAX_NAME ? text.size() : SNA_MAX_NAME;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// Folds only the ASCII letters a to z; other bytes stay as they are, whatever the locale.
void upper_case(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// A pattern's machine for case-folded lookups.
struct folded_machine {
  std::string pattern;
  sna_compare_segment segments[SNA_COMPARE_SEGMENTS];
  bool built = false;
  std::string text;  // reused for every candidate

  explicit folded_machine(const char* p) : pattern(p) {
    upper_case(pattern);
    // matches() puts the same mark after each candidate text, so the two places must change
    // together.
    pattern += SNA_END_MARK;
    // A result of 0 leaves built false; callers must test it before they call matches().
    built = sna_make_compare_state_machine(segments, pattern.c_str()) != 0;
  }
  bool matches(sna_file_entry& e, std::uint32_t name) {
    const sna_name_parts parts = sna_name_parts_of(e, *sna_name_at(e, name));
    text.assign(parts.hier);
    text += parts.sym;
    upper_case(text);
    text += SNA_END_MARK;
    // The comparison reads pattern as well as segments, so pattern must stay unchanged once the
    // machine is built.
    return sna_process_compare(segments, pattern.c_str(), text.c_str()) != 0;
  }
};

// Checks the handle and that id lies below limit; 0 reports the failure.
sna_file_entry* checked(sna_handle handle, std::uint32_t id, bool names, const char* operation) {
  // The handle must pass first, because sna_entry_of and the header are used right after it.
  if (!sna_readable(handle, operation)) return nullptr;
  sna_file_entry& e = sna_entry_of(handle);
  // Counts include id 0, so a count of 5 admits ids 0 to 4. Callers for whom 0 means "none" handle
  // it themselves.
  if (id >= (names ? e.header->name_count : e.header->node_count)) {
    sna_internal_error(kSnaOutOfRange, operation);
    return nullptr;
  }
  return &e;
}

int node_name_into(std::uint32_t node, char* buffer, sna_handle handle, const char* operation) {
  sna_file_entry* e = checked(handle, node, false, operation);
  if (e == nullptr) return 0;
  // The head of the chain is the node's default name: sna_add_default_name puts its name there,
  // while sna_add_name appends at the end.
  const std::uint32_t first = sna_node_at(*e, node)->first_name;
  // A node without names gives an empty string and 0. After a failed check the buffer is not
  // touched at all.
  if (first == 0) {
    buffer[0] = '\0';
    return 0;
  }
  copy_out(buffer, full_name(*e, first));
  return 1;
}

// The node's type and attribute, or false after the check failed.
bool node_kind(std::uint32_t node, sna_handle handle, const char* operation, int* type, int* attribute) {
  sna_file_entry* e = checked(handle, node, false, operation);
  // type and attribute are not written on this path, so the caller must look at the result before
  // using them.
  if (e == nullptr) return false;
  const snf_node& n = *sna_node_at(*e, node);
  *type = n.node_type;
  *attribute = n.node_attribute;
  return true;
}

}  // namespace

// --- Text and comparison -----------------------------------------------------------------------

int sna_text_compare(const char* a, const char* b) { return sna_compare_text_with_parts(a, {b, ""}); }

int sna_name_text(std::uint32_t name, char* buffer, sna_handle handle) {
  // sna_map_name does the handle and range checks. Here a failure also empties the buffer, unlike
  // in node_name_into.
  if (sna_map_name(name, handle) == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  copy_out(buffer, full_name(sna_entry_of(handle), name));
  return 1;
}

// --- Name lookup -------------------------------------------------------------------------------

std::uint32_t sna_find_name_from_text(std::uint32_t start, const char* text, sna_handle handle, std::uint32_t root) {
  sna_file_entry& e = sna_entry_of(handle);
  // Needs the ordering that insertion keeps: the comparison here must be the one the tree was
  // built with, or the walk turns the wrong way.
  for (std::uint32_t at = root; at != 0;) {
    const snf_name& name = *sna_name_at(e, at);
    const int order = sna_compare_text_with_parts(text, sna_name_parts_of(e, name));
    // Full names are unique in the tree, so there is one possible hit. Finding start itself means
    // the caller already has it, and the search ends.
    if (order == 0) return at == start ? 0 : at;
    // A threaded right link leads to the in-order successor, not to a child. Looking for "b" at
    // leaf "a" threaded to "c" would climb back to "c", go left to "a" again and never end.
    if (order > 0 && name.thread) return 0;
    at = order < 0 ? name.left : name.right;
  }
  return 0;
}

// The root argument is unused, as the step reads the root from the header itself. Name 0 gives the
// first name in order, and the last name gives 0.
std::uint32_t sna_find_next_name(std::uint32_t name, sna_handle handle, std::uint32_t) {
  return sna_next_name_in_order(sna_entry_of(handle), name);
}

std::uint32_t sna_find_name_with_wc(std::uint32_t start, const char* pattern, sna_handle handle, std::uint32_t) {
  sna_file_entry& e = sna_entry_of(handle);
  folded_machine machine(pattern);
  // A pattern that cannot be built gives the same 0 as a pattern that matches nothing.
  if (!machine.built) return 0;
  // Steps before testing, so start is never returned again and a start of 0 begins at the smallest
  // name.
  for (std::uint32_t at = sna_next_name_in_order(e, start); at != 0; at = sna_next_name_in_order(e, at))
    if (machine.matches(e, at)) return at;
  return 0;
}

std::uint32_t sna_find_name(std::uint32_t start, const char* pattern, sna_handle handle) {
  sna_file_entry* e = checked(handle, start, true, "sna_find_name");
  if (e == nullptr) return 0;
  const std::uint32_t root = e->header->names_root;
  // The exact lookup folds case too, since the tree comparison ignores it.
  if (!has_wildcards(pattern)) return sna_find_name_from_text(start, pattern, handle, root);
  // Needs no machine, because every name matches. Only the single character "*" takes this path;
  // "**" goes through the machine.
  if (std::strcmp(pattern, "*") == 0) return sna_find_next_name(start, handle, root);
  return sna_find_name_with_wc(start, pattern, handle, root);
}

// --- Node lookup -------------------------------------------------------------------------------

std::uint32_t sna_find_node_from_text(std::uint32_t start, const char* text, sna_handle handle,
                                      std::uint32_t node_count) {
  sna_file_entry& e = sna_entry_of(handle);
  // Beginning at start + 1 keeps node 0 out of the results, so 0 can mean "not found". All names
  // on a node's chain are tried, not just the default one.
  for (std::uint32_t node = start + 1; node < node_count; ++node)
    for (std::uint32_t name = sna_node_at(e, node)->first_name; name != 0; name = sna_name_at(e, name)->next)
      if (sna_compare_text_with_parts(text, sna_name_parts_of(e, *sna_name_at(e, name))) == 0) return node;
  return 0;
}

std::uint32_t sna_find_any_node(std::uint32_t start, sna_handle handle, std::uint32_t node_count) {
  sna_file_entry& e = sna_entry_of(handle);
  // Nodes without names are skipped: if only nodes 2 and 5 have names, starts 0, 2 and 5 give 2, 5
  // and 0.
  for (std::uint32_t node = start + 1; node < node_count; ++node)
    if (sna_node_at(e, node)->first_name != 0) return node;
  return 0;
}

std::uint32_t sna_find_node_with_wc(std::uint32_t start, const char* pattern, sna_handle handle,
                                    std::uint32_t node_count) {
  sna_file_entry& e = sna_entry_of(handle);
  folded_machine machine(pattern);
  if (!machine.built) return 0;
  // A node is returned once however many of its names match, because the next search starts at the
  // following node.
  for (std::uint32_t node = start + 1; node < node_count; ++node)
    for (std::uint32_t name = sna_node_at(e, node)->first_name; name != 0; name = sna_name_at(e, name)->next)
      if (machine.matches(e, name)) return node;
  return 0;
}

std::uint32_t sna_find_node(std::uint32_t start, const char* pattern, sna_handle handle) {
  sna_file_entry* e = checked(handle, start, false, "sna_find_node");
  if (e == nullptr) return 0;
  const std::uint32_t count = e->header->node_count;
  if (!has_wildcards(pattern)) return sna_find_node_from_text(start, pattern, handle, count);
  if (std::strcmp(pattern, "*") == 0) return sna_find_any_node(start, handle, count);
  return sna_find_node_with_wc(start, pattern, handle, count);
}

// --- Names of nodes ----------------------------------------------------------------------------

int sna_node_name(std::uint32_t node, char* buffer, sna_handle handle) {
  // This function and the three after it return the same text, the full default name; they differ
  // only in the operation named in an error report.
  return node_name_into(node, buffer, handle, "sna_node_name");
}
int sna_full_node_name(std::uint32_t node, char* buffer, sna_handle handle) {
  return node_name_into(node, buffer, handle, "sna_full_node_name");
}
int sna_symbol(std::uint32_t node, char* buffer, sna_handle handle) {
  return node_name_into(node, buffer, handle, "sna_symbol");
}
int sna_default_symbol(std::uint32_t node, char* buffer, sna_handle handle) {
  return node_name_into(node, buffer, handle, "sna_default_symbol");
}

int sna_name_from_name_id(std::uint32_t name, char* buffer, sna_handle handle) {
  sna_file_entry* e = checked(handle, name, true, "sna_name_from_name_id");
  if (e == nullptr) return 0;
  // Id 0 passes the range check but stands for "no name", so it is answered here with an empty
  // string.
  if (name == 0) {
    buffer[0] = '\0';
    return 0;
  }
  copy_out(buffer, full_name(*e, name));
  return 1;
}

int sna_node_path(std::uint32_t node, char* buffer, sna_handle handle) {
  sna_file_entry* e = checked(handle, node, false, "sna_node_path");
  if (e == nullptr) return 0;
  const std::uint32_t first = sna_node_at(*e, node)->first_name;
  if (first == 0) {
    buffer[0] = '\0';
    return 0;
  }
  // Only the hierarchy part of the default name is used; other names of the node may have other
  // paths.
  std::string path = sna_string_at(*e, sna_name_at(*e, first)->hier, 0);
  // Takes off one closing separator: "top|u1|" becomes "top|u1". An empty path still returns 1,
  // since the node does have a name.
  if (!path.empty() && path.back() == '|') path.pop_back();
  copy_out(buffer, path);
  return 1;
}

// --- Pin predicates ----------------------------------------------------------------------------

int sna_input_pin(std::uint32_t node, sna_handle handle) {
  int t = 0, a = 0;
  if (!node_kind(node, handle, "sna_input_pin", &t, &a)) return 0;
  // The predicates overlap: a node of type input with the bidir attribute is accepted here and by
  // sna_bidir_pin.
  return (t == SNF_NODE_INOUT && a == SNF_ATTR_INPUT) || (t == SNF_NODE_INPUT && a == SNF_ATTR_BIDIR);
}

int sna_output_pin(std::uint32_t node, sna_handle handle) {
  int t = 0, a = 0;
  if (!node_kind(node, handle, "sna_output_pin", &t, &a)) return 0;
  return t == SNF_NODE_OUTPUT && a == SNF_ATTR_OUTPUT;
}

int sna_output_or_bidir_pin(std::uint32_t node, sna_handle handle) {
  int t = 0, a = 0;
  if (!node_kind(node, handle, "sna_output_or_bidir_pin", &t, &a)) return 0;
  // Widens sna_output_pin by the bidir attribute, so each node accepted there is accepted here.
  return t == SNF_NODE_OUTPUT && (a == SNF_ATTR_OUTPUT || a == SNF_ATTR_BIDIR);
}

int sna_bidir_pin(std::uint32_t node, sna_handle handle) {
  int t = 0, a = 0;
  if (!node_kind(node, handle, "sna_bidir_pin", &t, &a)) return 0;
  // The attribute decides, and the node type may be either direction; an inout type is not
  // accepted.
  return a == SNF_ATTR_BIDIR && (t == SNF_NODE_INPUT || t == SNF_NODE_OUTPUT);
}

int sna_buried_input_pin(std::uint32_t node, sna_handle handle) {
  int t = 0, a = 0;
  if (!node_kind(node, handle, "sna_buried_input_pin", &t, &a)) return 0;
  return t == SNF_NODE_OUTPUT && a == SNF_ATTR_INPUT;
}

int sna_buried_pin(std::uint32_t node, sna_handle handle) {
  int t = 0, a = 0;
  if (!node_kind(node, handle, "sna_buried_pin", &t, &a)) return 0;
  // Includes the nodes that sna_buried_input_pin accepts, so the two answers do not exclude each
  // other.
  return t == SNF_NODE_OUTPUT && (a == SNF_ATTR_BURIED || a == SNF_ATTR_INPUT);
}

int sna_registered_pin(std::uint32_t node, sna_handle handle) {
  sna_file_entry* e = checked(handle, node, false, "sna_registered_pin");
  if (e == nullptr) return 0;
  // The answer depends on the type of the device the node belongs to, not on the node's own type
  // or attribute. A new register type must be added to this list to be recognised.
  switch (sna_device_at(*e, sna_node_at(*e, node)->device)->type) {
    case SNF_DFF: case SNF_LATCH: case SNF_DFFE: case SNF_DFF_F: case SNF_DFFEF: case SNF_JKFF: case SNF_JKFFE:
      return 1;
    default:
      return 0;
  }
}
