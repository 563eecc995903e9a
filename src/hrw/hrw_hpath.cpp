// Hierarchy and location paths.

#include "hrw/hrw_hpath.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

constexpr int kMaxComponent = 259;
constexpr size_t kMaxPort = 31;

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

std::string component_text(hdb_inode* node, int form) {
  std::string text = "|" + node->macro_name + ":";
  if (form == 1 && !node->instance_name.empty()) return text + node->instance_name;
  return text + std::to_string(node->node_number);
}

bool equal_nocase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Start node and text for a walk: a leading "|" starts at the root.
hdb_inode* walk_start(hdb_inode* node, const char*& path) {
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
  for (hdb_inode* n = node; n->parent != nullptr; n = n->parent) {
    path = component_text(n, form) + path;
    if (path.size() > HDB_MAX_PATH) return 0;
  }
  if (path.empty()) path = "|";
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
  std::string stub = "|" + text;
  if (number != 0 && (text.empty() || needs_number)) stub += ":" + std::to_string(number);
  if (port != nullptr && *port != '\0') stub += std::string(".") + port;
  const size_t length = std::strlen(path);
  if (length > 0 && path[length - 1] == '|') stub.erase(0, 1);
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
