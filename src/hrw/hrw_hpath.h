// Hierarchy paths ("|ctr:3|reg:12", "|ctr:u3|reg:12") and location paths,
// their components, and finding nodes by them.
#pragma once

#include <string>

#include "hrw/hrw_tree.h"

inline constexpr int HDB_MAX_PATH = 1023;

// The parts of one path component.
struct hdb_component {
  std::string name;
  std::string instance;
  int number = 0;
  std::string port;
  bool has_instance_part = false;  // the component held a ":"
};

// --- Components ---------------------------------------------------------------------

// Splits a component (text of length bytes) into name, instance or number and port.
hdb_component hdb_parse_component_of_path(const char* text, int length);
// End of the first component of text (the next "|" or the end); null for an empty text.
const char* hdb_get_component_in_path(const char* text);

// --- Making paths -------------------------------------------------------------------

// Hierarchy path of node into buffer (1,025 bytes): form 1 instance-name form,
// else numbers form; 1, or 0 with the buffer emptied when too long.
int hdb_make_path(char* buffer, hdb_inode* node, int form);
// Numbers-form path; 0 for no node.
int hdb_inode_to_hpath(hdb_inode* node, char* buffer);
// Appends the component of an object held by node; 1, or 0 when too long.
int hdb_append_node_netid_stub(int form, char* path, hdb_inode* node, int number, const char* name,
                               const char* port);

// --- Finding nodes ------------------------------------------------------------------

hdb_inode* hdb_inode_find_child_w_macro_name(hdb_inode* node, int number, const char* macro_name);
hdb_inode* hdb_inode_find_child_w_inst_name(hdb_inode* node, const char* instance_name);
// The node a hierarchy path names from node (or from its root for "|..."), or none.
hdb_inode* hdb_inode_find_descendent_w_hpath(hdb_inode* node, const char* path);
// The node a location path of hierarchy components names, or none.
hdb_inode* hdb_inode_find_descendent_w_lpath(hdb_inode* node, const char* path);
