// Stand-ins for the assignment dialogs (asg) of hrw_dneighbours.h while
// they are not built (weak definitions: their own replace them; this file
// goes when they land).  Each
// assignment dialog reports that it is not available and changes nothing.
// The selected-name list belongs to the assignment dialogs, which are not built:
// there is nothing to keep, and the dialog that would read it reports that
// it is not available.  Locating in the floorplan editor says the same.

#include <cstring>

#include "hrw/ddsp/hrw_dneighbours.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

namespace {

constexpr msg_id kNotAvailable = 0x5301003C;  // S-1-60, what is not available

int not_available(const char* what) {
  msg_msg(0, kNotAvailable, what);
  return 0;
}

}  // namespace

// The assignment dialogs (the shell's Assign menu opens them too).
__attribute__((weak)) int asg_device_dlg_box(void*, int, HWND) { return not_available("The Device dialog"); }
__attribute__((weak)) int asg_pin_loc_chip_dlg_box(void*, HWND) {
  return not_available("The Pin/Location/Chip dialog");
}
__attribute__((weak)) int asg_timing_specs_dlg_box(void*, HWND) {
  return not_available("The Timing Requirements dialog");
}
__attribute__((weak)) int asg_clique_dlg_box(void*, HWND) { return not_available("The Clique dialog"); }
__attribute__((weak)) int asg_logic_options_dlg_box(void*, HWND) {
  return not_available("The Logic Options dialog");
}
__attribute__((weak)) int asg_probe_dlg_box(void*, HWND) { return not_available("The Probe dialog"); }
__attribute__((weak)) int asg_cpins_dlg_box(void*, HWND) { return not_available("The Connected Pins dialog"); }
__attribute__((weak)) int asg_device_options_dlg_box(void*, int, HWND) {
  return not_available("The Global Project Device Options dialog");
}
__attribute__((weak)) int asg_global_prj_parameters_dlg_box(void*, HWND) {
  return not_available("The Global Project Parameters dialog");
}
__attribute__((weak)) int asg_gtime_dlg_box(void*, HWND) {
  return not_available("The Global Project Timing Requirements dialog");
}
__attribute__((weak)) int asg_global_logic_synthesis_dlg_box(void*, HWND) {
  return not_available("The Global Project Logic Synthesis dialog");
}
__attribute__((weak)) int asg_ignore_assignments_dlg_box(void*, HWND) {
  return not_available("The Ignore Project Assignments dialog");
}
__attribute__((weak)) int asg_clear_assignments_dlg_box(void*, HWND) {
  return not_available("The Clear Assignments dialog");
}
__attribute__((weak)) int asg_back_annotate_dlg_box(void*, HWND) {
  return not_available("The Back-Annotate dialog");
}

__attribute__((weak)) void asg_clear_selected_names(int) {}

__attribute__((weak)) void asg_add_selected_name(const char*) {}

__attribute__((weak)) void asg_locate_node_in_fled(void*, int, const char* const*, int) {
  not_available("Locating in the Floorplan Editor");
}

