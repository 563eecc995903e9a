// A sub-design's stored hierarchy copied below its instance during
// extraction, and the user-libraries command.
#pragma once

#include "hrw/hrw_tree.h"
#include "mw/mw_types.h"

// Copies the user tree of the project of the instance's design (found
// without its assignments) below the instance's compiler-tree node, then
// frees that project when nothing else holds it; 1, or 0 when the node or
// the project is missing.  location->hierarchy_node is the extracted hid;
// reserved, net, node_name, line and column name the instance.
int hrw_load_sub_tree(const hrw_location* location);

// Runs the User Libraries dialog and rebuilds every loaded hierarchy when
// the user changed the list; answers argument.
int hrw_cmd_user_libraries(int argument);
