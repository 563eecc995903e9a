// The assignment dialogs (module 92, "asg"): every dialog of the Assign
// menu.  A tool opens one by emptying the selected-names list, adding the
// node names its user selected (bus names are expanded) and calling the
// dialog's entry function with the hierarchy id of the design it shows (null
// for the project) and its window.  Each dialog edits the project's
// assignments through the assignment API at once; an entry returns 1 when the
// assignment file changed, and the tool then reloads what it shows.
#pragma once

#include "mw/mw_types.h"

struct mapp_attrib_rec;

// --- Module (asg_module.cpp) -----------------------------------------------------------

int asg_DllEntry();  // 1
// Module 92, a service module; 1.
int asg_qls_attributes(mapp_attrib_rec* record);
// Keeps the frame and the instance, registers the list box class (windowed
// mode only); 1.
int asg_qls_init(HWND frame, HWND client, HINSTANCE instance);

// --- Dialog entries (asg_entry.cpp) ------------------------------------------------------
// hier: the hierarchy id (an hdb_hid) of the design the caller shows, null for
// the project.  Those that answer "changed" return 1 when an edit of the
// assignment file ended while the dialog was open, else 0.

int asg_timing_specs_dlg_box(void* hier, HWND owner);           // changed
int asg_global_prj_parameters_dlg_box(void* hier, HWND owner);  // changed
int asg_gtime_dlg_box(void* hier, HWND owner);                  // changed
int asg_probe_dlg_box(void* hier, HWND owner);                  // changed
int asg_cpins_dlg_box(void* hier, HWND owner);                  // changed
int asg_clique_dlg_box(void* hier, HWND owner);                 // changed
int asg_ignore_assignments_dlg_box(void* hier, HWND owner);     // the dialog's result
int asg_logic_options_dlg_box(void* hier, HWND owner);          // the dialog's result
int asg_define_synthesis_style_dlg_box(void* hier, HWND owner);
int asg_individual_logic_options_dlg_box(void* hier, HWND owner);
int asg_global_logic_synthesis_dlg_box(void* hier, HWND owner);
// The parts the compiler may choose for chips left to it, for the family
// chosen in the Device dialog (which opens it); 1 when it wrote to the ACF.
int asg_auto_device_selection_dlg_box(void* hier, HWND owner);
// Reduces the automatic device list of the design's user ACF to the
// design's family (every part of it, unlimited, when it had none); returns ied.
void* asg_autop_clean_up_auto_devices_in_user_acf(void* ied);
// The family, the chips and their devices; default_flag 1 from the menus and
// editors, 0 from the Pin/Location/Chip dialog (which ends the edit log).
int asg_device_dlg_box(void* hier, int default_flag, HWND owner);  // the dialog's result
// Chips, pins and places of the nodes.
int asg_pin_loc_chip_dlg_box(void* hier, HWND owner);  // changed
// The device options of the family: default_flag 1 the project's (its
// DEVICE_FAMILY), 0 the chip and family chosen in the Device dialog; 1 when
// it wrote to the ACF.
int asg_device_options_dlg_box(void* hier, int default_flag, HWND owner);
// Both announce a change of chip assignments when they made one; 1 then.
int asg_clear_assignments_dlg_box(void* hier, HWND owner);
int asg_back_annotate_dlg_box(void* hier, HWND owner);

// Locates names (an array of count node names) in the floorplan editor; with
// direct clear, or without names, the Locate dialog asks the user first.
void asg_locate_node_in_fled(void* hier, int count, const char* const* names, int direct);

// --- Selected names (asg_names.cpp) -----------------------------------------------------------

// Empties the selected-names list; returns x.
int asg_clear_selected_names(int x);
// Adds a name, a bus (d[3..0], m[1..2][0..1]) as its members, or a comma
// list of members of one bus as its members; 1, or 0 when memory ran out.
int asg_add_selected_name(const char* name);

// --- Shared dialog services (asg_state.cpp) ------------------------------------------------

// Shows path in a dialog control, its leading directories replaced by
// "\...\" one at a time until it fits.
void asg_fill_top_of_hierarchy(HWND dialog, int control, const char* path);
