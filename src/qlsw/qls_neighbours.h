// Operations of other subsystems that the shell calls and whose modules are
// not built yet.  Until they are, qls_unbuilt_modules.cpp answers for them
// with stand-ins that report what they cannot do; the real modules' strong
// definitions replace the stand-ins when they are linked in.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"

// Registers a file opened in an editor; its hierarchy id, 0 on failure.
std::intptr_t hrw_load_hierarchy(std::intptr_t hierarchy_id, const char* path);
// Releases an editor's hierarchy node; the id released, 0 on failure.
std::intptr_t hrw_unload_hierarchy(std::intptr_t hierarchy_id, const char* path);
// The instance node a file record belongs to.
void* hrw_b_ied_get_inode_id(std::intptr_t hierarchy_id);
// Writes an instance node's assignments to its assignment file.
int hrw_acf_write_file(void* instance_node, int kind, const char* path);

// Application UI services: checks the file-type table.
void ffd_file_info_db_check();
// Makes the module the editor of a file type.
void ffd_assign_qlsw_editor(int file_type, HINSTANCE module, int editor_type);
// Makes the text editor the editor of the other text types.
void ffd_assign_def_text_editor();
