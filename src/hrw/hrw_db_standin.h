// Stand-in for the project-hierarchy lookups that the compiler database
// makes (location records, instance paths, value types).  The real project
// hierarchy replaces this file and hrw_db_standin.cpp.  Instances are kept
// in a small table of hierarchy paths, filled by the stand-in controls.
#pragma once

#include <cstdint>

#include "hrw/hrw_project.h"

// The location record exchanged with the project hierarchy.
struct hrw_location {
  char text[1025 + 300];   // the full name as the hierarchy writes it
  char hpath[1025];        // the hierarchy-path text of the enclosing levels
  char node_name[256];     // the node name of the innermost level
  std::int32_t net_id;     // the net id of the innermost level
  std::int32_t hierarchy_id;
  std::int32_t source_type;
  std::int32_t line;
  std::int32_t column;
};

// Hierarchy id of the node of the location's hierarchy-path text; 1 when found.
int hrw_hpath_to_hid(hrw_hnode_id tree, hrw_location* location);
// Fills the hierarchy-path text of the location's hierarchy id; 1 on success.
int hrw_hid_to_instance_hpath(hrw_location* location);
// Builds the full name of the location's node below its hierarchy path; 1 on success.
int hrw_hpath_to_location(hrw_hnode_id tree, hrw_location* location);
// Parses the location text into enclosing levels and innermost net id; 1 on success.
int hrw_location_to_hpath(hrw_hnode_id tree, hrw_location* location);
// The hierarchy id of the node a location text names, or 0.
std::int32_t hrw_location_to_hid(hrw_hnode_id tree, const hrw_location* location);

// --- Stand-in controls --------------------------------------------------------------
// Registers an instance path ("|sub:3|inner:5"; "" is the top) and returns its id.
std::int32_t hrw_db_stub_add_instance(const char* hpath);
// Forgets every registered instance.
void hrw_db_stub_clear();
