// The command layer of the Graphic Editor and the Symbol Editor (module
// "gedmain", module id 50) and the Graphic Editor's module entry (module
// "ged", module id 14): the editor windows with their instances, the window
// procedure and its tool-mode state machine, the menu commands and keys,
// the file commands and the view commands.  The Symbol Editor's entry
// (module "sed", src/sedw) opens its windows through this layer.
//
// Every failure of the drawing database under a message resumes at the
// catch point the window procedure keeps for the message (gedw/ged.h): the
// user sees the message and the window returns to the idle tool mode.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "h/tlm_tools.h"
#include "mw/mw_types.h"

// --- Module entries (gedc_root.cpp) -----------------------------------------------------------

int ged_DllEntry();
int ged_qls_attributes(mapp_attrib_rec* record);
int ged_qls_init(HWND frame, HWND client, HINSTANCE instance);
HWND ged_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int ged_qls_debug();
int ged_qls_get_help_topic(char* buffer);
int gedmain_DllEntry();
int gedmain_qls_attributes(mapp_attrib_rec* record);
// Unless in batch mode: the instance table, the command units and the
// window classes; 1.
int gedmain_qls_init(HWND frame, HWND client, HINSTANCE instance);
int gedmain_qls_exit();

// The Graphic Editor's toolbar, combo-box and palette tables.
extern const tlm_tool_desc ged_buttons[];
extern const tlm_cbox_desc ged_combo_boxes[];
extern const tlm_tool_desc ged_palette[];

// Registers the menus and keys of editor index 0 (graphic) or 1 (symbol)
// as resources of the editor module's instance (once).
void ged_c_register_menus(HINSTANCE instance, int editor);

// --- Editor instances (gedc_sys.cpp) ----------------------------------------------------------

// Start-up of the command layer on the shell's MDI client.
void ged_c_sys_init(HWND client);
int ged_c_sys_set_editor_instance(int index, HINSTANCE instance);
HWND ged_c_sys_set_mdi_hwnd(HWND frame, HWND client);
int ged_c_sys_set_module_id(int id);
// A new editor window of editor index 0 (graphic) or 1 (symbol); null
// after the out-of-resources box.
HWND ged_c_sys_create_window(int index, LPARAM param);
// The window procedure of both editor classes.
LRESULT ged_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
