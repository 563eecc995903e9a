// What the module's two dialogs and its archive run share inside the module.
#pragma once

#include <string>
#include <vector>

#include "arcw/arc.h"
#include "msgw/msg.h"

// The hierarchy-top file types in scan order: gdf, tdf, odf, edf, wdf, hif,
// pof, sof, jed, xnf, vhd, sch.
inline constexpr int arc_hier_top_file_types[] = {9, 39, 47, 49, 52, 44, 14, 66, 55, 31, 67, 75};

void arc_register_string_table();
HINSTANCE arc_dialog_instance();
// A box of the module (or of module 13) with an optional text: the answer.
int arc_box(msg_id id, const char* text);
msg_handle arc_message_handle();
const char* arc_get_project_name_text();
void arc_set_project_design_name(const std::string& name);
std::string& arc_saved_pattern();
// The regular files of directory whose names match pattern (case ignored),
// in name order.
std::vector<std::string> arc_find_files(const std::string& directory, const std::string& pattern);
// Writes the status line of a result code into the open log.
void arc_status_logfile(int code);
