// Operations of other subsystems that the shell calls and whose modules are
// not built yet.  Until they are, qls_unbuilt_modules.cpp answers for them
// with stand-ins that report what they cannot do; the real modules' strong
// definitions replace the stand-ins when they are linked in.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"

// Application UI services: checks the file-type table.
void ffd_file_info_db_check();
// Makes the module the editor of a file type.
void ffd_assign_qlsw_editor(int file_type, HINSTANCE module, int editor_type);
// Makes the text editor the editor of the other text types.
void ffd_assign_def_text_editor();
