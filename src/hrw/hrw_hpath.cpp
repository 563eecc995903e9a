// Hierarchy and location paths.

#include "hrw/hrw_hpath.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "genlib/ge_filetype.h"
#include "hrw/hrw_asg_api.h"

namespace {

// A component must be shorter than this, so the longest one split is 258 characters. A longer one
// comes back empty, and an empty component matches no child, which ends a walk with no node.
constexpr int kMaxComponent = 259;
// Longer port names are cut to this many characters without an error.
constexpr size_t kMaxPort = 31;

// An empty text is not a number, so "ctr:" is read as an empty instance name and not as number 0.
bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Where the port starts (the "." position) in component c, or npos.  A dot
// inside a bracketed range is no separator: from the last "[" the text is
// walked left, a bracketed group is passed as a whole, and the walk stops at
// a "." or at the first character.
size_t port_separator(const std::string& c) {
  if (c.find('.') == std::string::npos) return std::string::npos;
  const size_t open = c.rfind('[');
  const bool has_close = c.find(']') != std::string::npos;
  if (!has_close) return c.rfind('.');
  if (open == std::string::npos) return std::string::npos;
  // In "reg:12.q[3..0]" the walk starts at the "[" in position 8, passes "q" and stops at the "."
  // in position 6. The dots of the range lie to the right of the start and are never looked at.
  size_t i = open;
  while (i > 0) {
    --i;
    if (c[i] == '.') return i;
    if (c[i] == ']') {
      while (i > 0 && c[i] != '[') --i;
    }
  }
  return std::string::npos;
}

// Form 1 falls back to the number for a node without an instance name, so one path can mix both
// kinds, as in "|ctr:u3|reg:12".
std::string component_text(hdb_inode* node, int form) {
  std::string text = "|" + node->macro_name + ":";
  if (form == 1 && !node->instance_name.empty()) return text + node->instance_name;
  return text + std::to_string(node->node_number);
}

bool equal_nocase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Start node and text for a walk: a leading "|" starts at the root.
hdb_inode* walk_start(hdb_inode* node, const char*& path) {
  // The caller's own pointer is moved past the bar, so its loop begins at the first component. For
  // a path of just "|" nothing is left to walk and the root itself is the result.
  if (*path == '|') {
    ++path;
    return hdb_inode_get_root_inode(node);
  }
  return node;
}

}  // namespace

// --- Components ---------------------------------------------------------------------

hdb_component hdb_parse_component_of_path(const char* text, int length) {
  hdb_component out;
  if (text == nullptr || length >= kMaxComponent || length < 0) return out;
  std::string c(text, static_cast<size_t>(length));
  // The port is cut off before the colon is looked for. Otherwise "reg:12.q" would leave "12.q"
  // behind the colon, which is not all digits, and would be taken as an instance name instead of
  // name "reg", number 12, port "q".
  const size_t dot = port_separator(c);
  if (dot != std::string::npos) {
    out.port = c.substr(dot + 1, kMaxPort);
    c.erase(dot);
  }
  const size_t colon = c.find(':');
  if (colon != std::string::npos) {
    const std::string rest = c.substr(colon + 1);
    out.has_instance_part = true;
    if (all_digits(rest))
      out.number = static_cast<int>(std::strtol(rest.c_str(), nullptr, 10));
    else
      out.instance = rest;
    c.erase(colon);
  }
  out.name = c;
  return out;
}

const char* hdb_get_component_in_path(const char* text) {
  if (text == nullptr || *text == '\0') return nullptr;
  const char* bar = std::strchr(text, '|');
  return bar != nullptr ? bar : text + std::strlen(text);
}

// --- Making paths -------------------------------------------------------------------

int hdb_make_path(char* buffer, hdb_inode* node, int form) {
  buffer[0] = '\0';
  if (node == nullptr) return 0;
  std::string path;
  // The walk goes from the node up to the root and puts each component in front. The root has no
  // component of its own, so a path begins with the root's child and the root alone becomes "|".
  // The text grows in a string, and buffer stays empty when the limit is passed.
  for (hdb_inode* n = node; n->parent != nullptr; n = n->parent) {
    path = component_text(n, form) + path;
    if (path.size() > HDB_MAX_PATH) return 0;
  }
  if (path.empty()) path.assign(1, '|');
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return 1;
}

int hdb_inode_to_hpath(hdb_inode* node, char* buffer) {
  if (node == nullptr) return 0;
  return hdb_make_path(buffer, node, 0);
}

int hdb_append_node_netid_stub(int form, char* path, hdb_inode* node, int number, const char* name,
                               const char* port) {
  const std::string given = name != nullptr ? name : "";
  std::string text = given;
  bool needs_number = false;
  // The number is looked up among the children of node, and an empty name matches on the number
  // alone. A child found in form 1 gives its bare instance name, otherwise "macro:number". With no
  // such child the given name stands without the number, and only an empty name gets it: number 12
  // then gives "|:12".
  if (number != 0) {
    hdb_inode* child = hdb_inode_find_child_w_macro_name(node, number, given.c_str());
    if (child != nullptr) {
      if (form == 1 && !child->instance_name.empty()) {
        text = child->instance_name;
      } else {
        text = child->macro_name;
        needs_number = true;
      }
    }
  }
  std::string stub(1, '|');
  stub += text;
  if (number != 0 && (text.empty() || needs_number)) {
    stub += ':';
    stub += std::to_string(number);
  }
  if (port != nullptr && *port != '\0') stub += std::string(".") + port;
  const size_t length = std::strlen(path);
  // A path that ends in a bar, such as the root's "|", supplies the separator itself, so "|" and
  // "|reg:12" join to "|reg:12" and not to "||reg:12".
  if (length > 0 && path[length - 1] == '|') stub.erase(0, 1);
  // Checked before anything is copied, so path is unchanged when 0 is returned.
  if (length + stub.size() > HDB_MAX_PATH) return 0;
  std::memcpy(path + length, stub.c_str(), stub.size() + 1);
  return 1;
}

// --- Finding nodes ------------------------------------------------------------------

hdb_inode* hdb_inode_find_child_w_macro_name(hdb_inode* node, int number, const char* macro_name) {
  if (node == nullptr) return nullptr;
  const bool named = macro_name != nullptr && *macro_name != '\0';
  if (number == 0 && !named) return nullptr;
  for (hdb_inode* c = node->first_child; c != nullptr; c = c->next_sibling)
    if (c->node_number == number && (!named || equal_nocase(c->macro_name, macro_name))) return c;
  return nullptr;
}

hdb_inode* hdb_inode_find_child_w_inst_name(hdb_inode* node, const char* instance_name) {
  if (node == nullptr || instance_name == nullptr || *instance_name == '\0') return nullptr;
  for (hdb_inode* c = node->first_child; c != nullptr; c = c->next_sibling)
    if (equal_nocase(c->instance_name, instance_name)) return c;
  return nullptr;
}

// Components are matched by number and macro name; the instance and port parts are not consulted.
// An empty path returns the start node, and the first component without a match ends the walk with
// none.
hdb_inode* hdb_inode_find_descendent_w_hpath(hdb_inode* node, const char* path) {
  if (node == nullptr || path == nullptr) return nullptr;
  hdb_inode* at = walk_start(node, path);
  while (*path != '\0' && at != nullptr) {
    const char* end = hdb_get_component_in_path(path);
    const hdb_component c = hdb_parse_component_of_path(path, static_cast<int>(end - path));
    at = hdb_inode_find_child_w_macro_name(at, c.number, c.name.c_str());
    path = end;
    while (*path == '|') ++path;
  }
  return at;
}

hdb_inode* hdb_inode_find_descendent_w_lpath(hdb_inode* node, const char* path) {
  if (node == nullptr || path == nullptr) return nullptr;
  hdb_inode* at = walk_start(node, path);
  while (*path != '\0' && at != nullptr) {
    const char* end = hdb_get_component_in_path(path);
    const hdb_component c = hdb_parse_component_of_path(path, static_cast<int>(end - path));
    // A numbered component is resolved as in a hierarchy path. Without a number, "u3" is wholly an
    // instance name, while "ctr:u3" looks for instance "u3" and then also demands that its macro
    // is "ctr".
    if (c.number != 0) {
      at = hdb_inode_find_child_w_macro_name(at, c.number, c.name.c_str());
    } else {
      const std::string instance = c.has_instance_part ? c.instance : c.name;
      hdb_inode* child = hdb_inode_find_child_w_inst_name(at, instance.c_str());
      if (child != nullptr && c.has_instance_part && !c.name.empty() && !equal_nocase(child->macro_name, c.name))
        child = nullptr;
      at = child;
    }
    path = end;
    while (*path == '|') ++path;
  }
  return at;
}

// --- Probes -------------------------------------------------------------------------

namespace {

constexpr const char* kPathUnit = "hdbpath";
constexpr size_t kMaxText = 1023;  // longest path text; buffers hold 1,025 bytes

// The node a hierarchy id names, or none (I-95-4 for a missing id).
hdb_inode* node_of_hid(hdb_hid hid, int line) {
  if (hid == nullptr) {
    hdb_internal(4, kPathUnit, line);
    return nullptr;
  }
  return hid->inode;
}

// The text is cut to size - 1 characters and is terminated in either case.
void copy_cut(char* buffer, size_t size, const std::string& text) {
  std::snprintf(buffer, size, "%s", text.c_str());
}

// The node name of the first probe of that name in the hid's assignments.
bool find_probe(hdb_hid hid, const std::string& name, std::string& node_name) {
  if (name.empty()) return false;
  char node[kMaxText + 2] = "";
  if (hrw_asg_get_next_probe(nullptr, hid, 1, 0, nullptr, name.c_str(), nullptr, node, sizeof node, nullptr, 0) ==
      nullptr)
    return false;
  node_name = node;
  return true;
}

// True when text holds a "." that no later "]" follows (it names a port).
bool names_port(const std::string& text) {
  const size_t dot = text.rfind('.');
  return dot != std::string::npos && text.find(']', dot) == std::string::npos;
}

// One probe's substitution of path, or empty when the probe does not fit.
std::string substitution(const std::string& node_name, const std::string& probe, const std::string& path) {
  // With node name "|ctr:3|reg:12" the last bar is at 6, so a path fits only if it has the same
  // first 6 characters, ignoring case, and a bar at 6 too. The prefix is compared as text, so
  // "|ctr:u3|reg:12" does not fit although it may name the same node.
  const size_t k = node_name.rfind('|');
  if (k == std::string::npos || path.size() <= k || path[k] != '|') return {};
  if (strncasecmp(path.c_str(), node_name.c_str(), k) != 0) return {};
  const std::string last = node_name.substr(k + 1);
  const size_t end = path.find('|', k + 1);
  const std::string component = path.substr(k + 1, end == std::string::npos ? std::string::npos : end - k - 1);
  const hdb_component a = hdb_parse_component_of_path(last.c_str(), static_cast<int>(last.size()));
  const hdb_component b = hdb_parse_component_of_path(component.c_str(), static_cast<int>(component.size()));
  // Equal numbers other than 0 settle the match without a look at the names; the names decide only
  // when both numbers are 0.
  if (a.number != b.number || (a.number == 0 && !equal_nocase(a.name, b.name))) return {};
  const std::string after_component = end == std::string::npos ? std::string() : path.substr(end);
  std::string rest;
  // A probe on a whole node keeps the port of the path: "|reg:12.q" with probe "p1" on "|reg:12"
  // becomes "|p1.q". A probe on a port must match that port, which the probe name then stands for,
  // so only the components after it are kept.
  if (a.port.empty()) {
    const size_t dot = component.find('.');
    rest = !b.port.empty() && dot != std::string::npos ? path.substr(k + 1 + dot) : after_component;
  } else {
    if (!equal_nocase(a.port, b.port)) return {};
    rest = after_component;
  }
  // At most 1,023 characters of probe and rest, the leading bar and the terminator just fill a
  // buffer of 1,025 bytes.
  if (probe.size() + rest.size() >= kMaxText + 1) return {};
  return "|" + probe + rest;
}

}  // namespace

int hdb_expand_probe(hdb_hid hid, char* path) {
  if (path == nullptr) return 0;
  const char* start = path[0] == '|' ? path + 1 : path;
  // The probe name ends at the first bar or dot: "|p1.q" looks up "p1" and keeps ".q", so a probe
  // on "|ctr:3|reg:12" gives "|ctr:3|reg:12.q". A path that begins with no known probe is left as
  // it is and still counts as success.
  const size_t length = std::strcspn(start, "|.");
  if (length > kMaxText) return 0;
  std::string node_name;
  if (!find_probe(hid, std::string(start, length), node_name)) return 1;
  const std::string rest = start + length;
  // The probe already ends in a port, and appending a second one would name no object.
  if (!rest.empty() && rest[0] == '.' && names_port(node_name)) return 0;
  if (node_name.size() + rest.size() >= kMaxText + 1) return 0;
  copy_cut(path, kMaxText + 2, node_name + rest);
  return 1;
}

void hdb_substitute_probe(hdb_hid hid, const char* path, char* result) {
  result[0] = '\0';
  if (hid == nullptr || path == nullptr) return;
  char node[kMaxText + 2];
  char probe[kMaxText + 2];
  // Each call continues from the record of the one before and refills both buffers. The order of
  // the assignments decides when several probes fit, since the first one wins.
  for (const void* r = hrw_asg_get_next_probe(nullptr, hid, 1, 0, nullptr, nullptr, nullptr, node, sizeof node, probe,
                                              sizeof probe);
       r != nullptr;
       r = hrw_asg_get_next_probe(r, hid, 1, 0, nullptr, nullptr, nullptr, node, sizeof node, probe, sizeof probe)) {
    const std::string text = substitution(node, probe, path);
    if (text.empty()) continue;
    copy_cut(result, kMaxText + 2, text);
    return;
  }
}

// --- Locations ------------------------------------------------------------------------

namespace {

// Set by take_child and read by hrw_location_to_hid, which clears it first. Its value means
// nothing outside that one call.
hdb_inode* current_node = nullptr;  // the child instance the last resolution named

// The node's file record of its source type, or none.
hdb_ieditor* source_record(hdb_inode* node) {
  hdb_ieditor* first = node->first_ieditor;
  // A single record is returned whatever its extension; the source type only chooses between
  // several.
  if (first == nullptr || first->next_of_inode == nullptr) return first;
  const char* want = ge_net_src_str(hdb_inode_get_source_type(node));
  for (hdb_ieditor* r = first; r != nullptr; r = r->next_of_inode) {
    const std::string& path = r->file->full_path;
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory, so "lib.v/top" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) continue;
    if (strcasecmp(path.c_str() + dot + 1, want) == 0) return r;
  }
  return nullptr;
}

std::string with_extension(const std::string& path, const char* extension) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const std::string stem =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
  return stem + "." + extension;
}

// Fills the leaf object of the location from the last component of its path.
void take_leaf(hrw_location& copy, const std::string& leaf) {
  const hdb_component c = hdb_parse_component_of_path(leaf.c_str(), static_cast<int>(leaf.size()));
  copy_cut(copy.node_name, sizeof copy.node_name, c.instance.empty() ? c.name : c.instance);
  copy.net = c.number;
  copy_cut(copy.port_name, sizeof copy.port_name, c.port);
}

bool nothing_to_locate(const hrw_location& l) {
  return l.net == 0 && l.node_name[0] == '\0' && l.line == 0 && l.column == 0 && l.start_time.word[0] == 0 &&
         l.end_time.word[0] == 0;
}

// A leaf that names a child instance of node gives its position and number.
void take_child(hrw_location& copy, hdb_inode* node, const std::string& leaf) {
  if (leaf.empty()) return;
  hdb_inode* child = hdb_inode_find_descendent_w_lpath(node, leaf.c_str());
  if (child == nullptr || child == node) return;
  // Only fields that are still 0 are filled, so a position given by the caller, or a number read
  // from the leaf, is kept. The name is cleared afterwards because the number now identifies the
  // child.
  if (copy.line == 0) copy.line = child->line;
  if (copy.column == 0) copy.column = static_cast<std::int16_t>(child->column);
  if (copy.net == 0) copy.net = child->node_number;
  copy.node_name[0] = '\0';
  current_node = child;
}

int hid_to_path(hrw_location* location, int form) {
  if (location == nullptr || location->hierarchy_node == nullptr) {
    hdb_internal(4, kPathUnit, __LINE__);
    return 0;
  }
  hdb_inode* node = static_cast<hdb_hid>(location->hierarchy_node)->inode;
  if (node == nullptr) return 0;
  // The path is made in a local buffer, so the record is not touched when the node is missing or
  // its path is too long.
  char path[HDB_MAX_PATH + 2];
  if (hdb_make_path(path, node, form) == 0) return 0;
  copy_cut(location->hierarchy_path, sizeof location->hierarchy_path, path);
  location->kind = hdb_inode_get_source_type(node);
  location->line = node->line;
  location->column = static_cast<std::int16_t>(node->column);
  location->instance = node->node_number;
  copy_cut(location->design_name, 255, node->macro_name);
  return 1;
}

}  // namespace

int hrw_hpath_to_location(hdb_hid hid, hrw_location* location) {
  hdb_inode* node = node_of_hid(hid, __LINE__);
  if (node == nullptr || location == nullptr) return 0;
  // The search starts at the root even if the path has no leading bar.
  hdb_inode* root = hdb_inode_get_root_inode(node);
  hdb_inode* found = hdb_inode_find_descendent_w_hpath(root, location->hierarchy_path);
  if (found == nullptr) return 0;
  if (found == root && location->hierarchy_path[0] == '\0') std::strcpy(location->hierarchy_path, "|");
  char form_a[HDB_MAX_PATH + 2];
  copy_cut(form_a, sizeof form_a, location->hierarchy_path);
  if (hdb_append_node_netid_stub(0, form_a, found, location->net, location->node_name, location->port_name) == 0)
    return 0;
  char form_b[HDB_MAX_PATH + 2];
  // The probe is tried on the numbers form first. Only if none fits is the path built again from
  // the node with instance names.
  hdb_substitute_probe(hid, form_a, form_b);
  if (form_b[0] == '\0') {
    if (hdb_make_path(form_b, found, 1) == 0 ||
        hdb_append_node_netid_stub(1, form_b, found, location->net, location->node_name, location->port_name) == 0)
      return 0;
  }
  copy_cut(location->node_path, sizeof location->node_path, form_b[0] != '\0' ? form_b : form_a);
  return 1;
}

int hrw_location_to_hpath(hdb_hid hid, hrw_location* location) {
  hdb_inode* node = node_of_hid(hid, __LINE__);
  if (node == nullptr || location == nullptr) return 0;
  // All work is done on a copy that is stored back as the last step, so a failure at any point
  // leaves the caller's record as it was.
  hrw_location copy = *location;
  hdb_expand_probe(hid, copy.node_path);
  const std::string text = copy.node_path;
  const size_t bar = text.rfind('|');
  // The text before the last bar names the node that holds the object: "|ctr:u3|clk" gives
  // "|ctr:u3" and leaf "clk". For "clk" or "|clk" the holder is the root, while "u1|clk" is looked
  // up from the hid's own node.
  const std::string part = bar == std::string::npos || bar == 0 ? std::string("|") : text.substr(0, bar);
  hdb_inode* found = hdb_inode_find_descendent_w_lpath(node, part.c_str());
  if (found == nullptr) return 0;
  char path[HDB_MAX_PATH + 2];
  if (hdb_make_path(path, found, 0) == 0) return 0;
  copy_cut(copy.hierarchy_path, sizeof copy.hierarchy_path, path);
  hdb_ieditor* record = source_record(found);
  if (record == nullptr) return 0;
  const int type = hdb_inode_get_source_type(found);
  // A kind of 0 takes the node's source type. If the caller asks for another kind and names no
  // file, the name is derived from the node's record by changing its extension.
  if (copy.kind == 0)
    copy.kind = type;
  else if (copy.kind != type && copy.file[0] == '\0')
    copy_cut(copy.file, sizeof copy.file, with_extension(record->file->full_path, ge_net_src_str(copy.kind)));
  const std::string leaf = bar == std::string::npos ? text : text.substr(bar + 1);
  // The order matters: the leaf must be stored before the test for an empty location, and
  // take_child must come last because it clears the name which that test reads and relies on the
  // number already being set.
  take_leaf(copy, leaf);
  if (nothing_to_locate(copy)) return 0;
  take_child(copy, found, leaf);
  *location = copy;
  return 1;
}

hdb_hid hrw_location_to_hid(hdb_hid hid, const hrw_location* location) {
  // Without this, a location whose leaf is no child instance would return the child of an earlier
  // resolution.
  current_node = nullptr;
  if (location == nullptr) return nullptr;
  hrw_location copy = *location;
  if (hrw_location_to_hpath(hid, &copy) == 0) return nullptr;
  return current_node != nullptr ? current_node->first_ieditor : nullptr;
}

int hrw_hpath_to_hid(hdb_hid hid, hrw_location* location) {
  hdb_inode* node = node_of_hid(hid, __LINE__);
  if (node == nullptr || location == nullptr) return 0;
  // A path with a leading bar is followed from the root, any other from the hid's node.
  hdb_inode* found = hdb_inode_find_descendent_w_hpath(node, location->hierarchy_path);
  if (found == nullptr || found->first_ieditor == nullptr) return 0;
  location->hierarchy_node = found->first_ieditor;
  return 1;
}

int hrw_hid_to_hpath(hrw_location* location) { return hid_to_path(location, 0); }

int hrw_hid_to_instance_hpath(hrw_location* location) { return hid_to_path(location, 1); }

// --- Hierarchy ids in records of fixed layout -------------------------------------------

namespace {

struct HidNumbers {
  // Slots are never removed or reused, since a number may still be held in a written record. After
  // hids 1, 2 and 3, forgetting 2 empties its slot, 3 keeps its number and the next new hid gets
  // 4.
  std::vector<hdb_hid> by_number;  // number n at index n - 1
  std::unordered_map<hdb_hid, std::int32_t> of_hid;
};

HidNumbers& hid_numbers() {
  static HidNumbers table;
  return table;
}

}  // namespace

std::int32_t hrw_hid_number(hdb_hid hid) {
  if (hid == nullptr) return 0;
  HidNumbers& t = hid_numbers();
  const auto known = t.of_hid.find(hid);
  if (known != t.of_hid.end()) return known->second;
  t.by_number.push_back(hid);
  const auto number = static_cast<std::int32_t>(t.by_number.size());
  t.of_hid.emplace(hid, number);
  return number;
}

hdb_hid hrw_hid_of_number(std::int32_t number) {
  const HidNumbers& t = hid_numbers();
  // Rejects 0, negative numbers and numbers not given yet; a forgotten number passes and yields
  // the null in its slot.
  if (number < 1 || static_cast<size_t>(number) > t.by_number.size()) return nullptr;
  return t.by_number[static_cast<size_t>(number) - 1];
}

// Must be called when a record is freed: a new record could get the same address and would
// otherwise inherit the old number. An hid that never had a number is ignored.
void hrw_forget_hid_number(hdb_hid hid) {
  HidNumbers& t = hid_numbers();
  const auto known = t.of_hid.find(hid);
  if (known == t.of_hid.end()) return;
  t.by_number[static_cast<size_t>(known->second) - 1] = nullptr;
  t.of_hid.erase(known);
}
