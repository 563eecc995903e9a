// Operations of other subsystems that the shell calls and whose modules are
// not built yet.  Until they are, qls_unbuilt_<prefix>.cpp answers for them
// with weak stand-ins: what a user asked for (a dialog, a help topic) says
// that it is not available; the shell's own bookkeeping calls (help hooks,
// colour reload, tool loading) do nothing.  The real module's strong
// definition replaces a stand-in when it is linked in; delete the stand-in
// with it.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"

#include "hlpw/hlp.h"

// --- Assignment dialogs (asg); tool null: the current project --------------------------
int asg_device_dlg_box(void* tool, int default_flag, HWND owner);
int asg_pin_loc_chip_dlg_box(void* tool, HWND owner);
int asg_timing_specs_dlg_box(void* tool, HWND owner);
int asg_clique_dlg_box(void* tool, HWND owner);
int asg_logic_options_dlg_box(void* tool, HWND owner);
int asg_probe_dlg_box(void* tool, HWND owner);
int asg_cpins_dlg_box(void* tool, HWND owner);
int asg_device_options_dlg_box(void* tool, int default_flag, HWND owner);
int asg_global_prj_parameters_dlg_box(void* tool, HWND owner);
int asg_gtime_dlg_box(void* tool, HWND owner);
int asg_global_logic_synthesis_dlg_box(void* tool, HWND owner);
int asg_ignore_assignments_dlg_box(void* tool, HWND owner);
int asg_clear_assignments_dlg_box(void* tool, HWND owner);
int asg_back_annotate_dlg_box(void* tool, HWND owner);
// Shows a path in a dialog item, shortened in its middle to fit.
void asg_fill_top_of_hierarchy(HWND dialog, int item, const char* path);

