// The text editor's windows (module ted, 32): the module entry the shell
// binds, and the text editor windows, MDI children of the shell's client,
// each with its own display of a document shared by every window on the
// same file.  The shell's file requests (load, save, unload, modified,
// close) arrive as supervisor messages to the window.
#pragma once

#include "genlib/ge_module.h"
#include "h/tlm_tools.h"
#include "mw/mw_types.h"

int ted_DllEntry();
int ted_qls_attributes(mapp_attrib_rec* record);
int ted_qls_init(HWND frame, HWND client, HINSTANCE instance);
HWND ted_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int ted_qls_exit();
int ted_qls_debug();

LRESULT CALLBACK ted_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

extern const tlm_tool_desc ted_buttons[];
extern const tlm_cbox_desc ted_combo_boxes[];

inline constexpr const char* TED_CLASS_NAME = "OVANTI_PRIMARY_ted_class";
inline constexpr UINT TED_WM_FILE_LATER = 5120;
