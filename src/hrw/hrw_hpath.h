// Hierarchy paths ("|ctr:3|reg:12", "|ctr:u3|reg:12") and location paths,
// their components, and finding nodes by them.
#pragma once

#include <cstdint>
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

// --- Probes -------------------------------------------------------------------------

// Replaces a leading probe name of path (1,025 bytes) by the probe's node name
// (probes of the hid's node); 0 when the result would be invalid or too long.
int hdb_expand_probe(hdb_hid hid, char* path);
// The path with its leading part replaced by the first probe that fits, in
// result (1,025 bytes); empty when none fits.
void hdb_substitute_probe(hdb_hid hid, const char* path, char* result);

// --- Locations ------------------------------------------------------------------------

// Fills location_path with the object named by hpath, object_number,
// object_name and port_name, preferring a probe, then instance names; 1, or 0.
int hrw_hpath_to_location(hdb_hid hid, hrw_location* location);
// Resolves location_path (after probe expansion) into hpath, source type,
// file name, object and position; 1 with the record updated, else 0 and the
// record unchanged.
int hrw_location_to_hpath(hdb_hid hid, hrw_location* location);
// The hid of the sub-design instance the location path names, or none; the
// record is not changed.
hdb_hid hrw_location_to_hid(hdb_hid hid, const hrw_location* location);
// Stores in hierarchy_node the hid of the node hpath names; 1 found, 0 not.
int hrw_hpath_to_hid(hdb_hid hid, hrw_location* location);
// From hierarchy_node: hpath in the numbers form and the node's facts; 1, or 0.
int hrw_hid_to_hpath(hrw_location* location);
// The same with hpath in the instance-name form.
int hrw_hid_to_instance_hpath(hrw_location* location);

// --- Hierarchy ids in records of fixed layout -------------------------------------------
// Records written with 32-bit fields (the compiler database's netlist
// descriptors) keep a hierarchy id as a number; 0 is none.

// The number of hid, given on first request; 0 for none.
std::int32_t hrw_hid_number(hdb_hid hid);
// The hid a number stands for; none when it was never given or its record is gone.
hdb_hid hrw_hid_of_number(std::int32_t number);
// Forgets a file record that is being freed.
void hrw_forget_hid_number(hdb_hid hid);
