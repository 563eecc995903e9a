// Moving through the hierarchy from an editor (top, down, up), a second
// editor window on a file, and a design's change of source type.  Files are
// opened by asking the shell through supervisor messages.
#pragma once

#include "hrw/hrw_tree.h"

// Supervisor messages this layer sends to the shell's frame window.
inline constexpr unsigned HRW_QLSM_LOAD_FILE = 1033;  // lParam: hrw_file_msg
inline constexpr unsigned HRW_QLSM_LOCATE = 1034;     // lParam: hrw_location

// The lParam record of the load-file message (the shell's file message record).
struct hrw_file_msg {
  std::int32_t reserved;  // 0
  hdb_hid hid;
  const char* path;
};

// --- Navigation -----------------------------------------------------------------------

// Asks the shell to open the node's first file; the hid the shell answers, or none.
hdb_hid hrw_open_node_file(hdb_inode* node);
// Opens the current project's top design file; the shell's answer.
hdb_hid hrw_cmd_project_top();
// Opens the top design file of the hid's project; the shell's answer.
hdb_hid hrw_top(hdb_hid hid);
// Opens the design file of the child instance the arguments name; the
// shell's answer, or none when no child matches.
hdb_hid hrw_down(hdb_hid hid, const char* macro_name, int number, const char* instance_name, int line,
                 int column);
// Asks the shell to open the parent's design file and show this instance in
// it; nothing at a top node.  Returns hid.
hdb_hid hrw_up(hdb_hid hid);

// --- Editor windows, source types and ancillary files -----------------------------------

// A new file record for a second editor window on the hid's node and path;
// none for a null hid.
hdb_hid hrw_assign_ieditor_id(hdb_hid hid, const char* path);
// Switches the node's macro to its source file with that design extension;
// 1 when switched, 0 for another extension or a node without macro.
int hrw_exp_src_design_type_change(hdb_inode* node, const char* extension);
// Looks for the project's ancillary files (reports, simulation and
// programming files beside the top design) again when hid belongs to one of
// its roots; returns hid, none for none.
hdb_hid hrw_update_ancillary_files(hdb_hid hid);
