// Services of other subsystems that the Hierarchy Display calls: the
// assignment dialogs, printing, help, the toolbar and the colours.  Printing
// and help come from their modules; the assignment dialogs are not built yet
// and hrw_dunbuilt_asg.cpp answers for them (each reports that the subsystem
// is not available, or does nothing when there is nothing to do).
#pragma once

#include <cstdint>

#include "hlpw/hlp.h"
#include "prtw/prt.h"
#include "mw/mw_types.h"

// Assignment dialogs: each takes a hierarchy id (the active root's first
// file record) and the owner.
int asg_device_dlg_box(void* hid, int default_flag, HWND owner);
int asg_pin_loc_chip_dlg_box(void* hid, HWND owner);
int asg_timing_specs_dlg_box(void* hid, HWND owner);
int asg_clique_dlg_box(void* hid, HWND owner);
int asg_logic_options_dlg_box(void* hid, HWND owner);
int asg_probe_dlg_box(void* hid, HWND owner);
int asg_cpins_dlg_box(void* hid, HWND owner);
int asg_device_options_dlg_box(void* hid, int default_flag, HWND owner);
int asg_global_prj_parameters_dlg_box(void* hid, HWND owner);
int asg_gtime_dlg_box(void* hid, HWND owner);
int asg_global_logic_synthesis_dlg_box(void* hid, HWND owner);
int asg_ignore_assignments_dlg_box(void* hid, HWND owner);
int asg_clear_assignments_dlg_box(void* hid, HWND owner);
int asg_back_annotate_dlg_box(void* hid, HWND owner);
// The selected node names the dialogs start from.
void asg_clear_selected_names(int any);
void asg_add_selected_name(const char* name);
// Locates names in the floorplan editor (mode 0: through its Locate dialog).
void asg_locate_node_in_fled(void* hid, int count, const char* const* names, int mode);


// Toolbar and colours (help is declared with printing).
void tlm_api_button_enable(std::uint16_t module, int command, int enabled);
COLORREF clr_c_get_xor_color(COLORREF a, COLORREF b);
