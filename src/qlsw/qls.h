// The application shell: program start in windowed or batch mode, the module
// table and the module registry, the frame window and its message loop, the
// supervisor messages through which tools reach the shell, tool windows,
// files and saving, menus and their enabling, the tool-instance registry,
// the string pool, the project and its recent list, the shell's utilities
// and the command-line (batch) mode.
#pragma once

// The declarations are kept by area; this header includes every one.
#include "qlsw/qls_supervisor.h"  // supervisor messages and the shell records
#include "qlsw/qls_modules.h"     // the static module table, program start
#include "qlsw/qls_util.h"        // utilities and the string pool
#include "qlsw/qls_registry.h"    // module and tool-instance registries
#include "qlsw/qls_project.h"     // project, recent list, batch mode
#include "qlsw/qls_frame.h"       // frame, message loop, dispatcher
#include "qlsw/qls_tools.h"       // tool windows, files, tasks, commands, saving
#include "qlsw/qls_menus.h"       // menus, enabling, About, toolbar, resources
