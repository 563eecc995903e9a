// The Assign menu and the timing-analysis points of a waveform editor
// window: the assignment dialogs opened for the window's design, given the
// names of the selected nodes first where a dialog works per node, and each
// selected node, state machine or group sent to the shell as a timing
// source, destination or cut-off point.

#include <cstdio>
#include <cstring>

#include "asgw/asg.h"
#include "hrw/hrw_hpath.h"
#include "msgw/msg_id.h"
#include "wedw/wedc_internal.h"

namespace {

// Connects a waveform editor window to the assignment dialogs and to the timing messages of the
// MDI frame window. For a dialog, the selected names may first be put in the assignment module's
// list; the dialog then gets the window's hierarchy id, and for most dialogs a nonzero result sets
// the document's last command to 0. Timing points go another way: send_points turns each selected
// entry into a location and sends one string per message. Both ways read names from the design
// file under a read lock that is given back before a dialog opens or a message is sent.
constexpr const char* kUnit = "wedcasg";
constexpr int kNameChars = 32;
constexpr UINT kTimingSource = 1049;
constexpr UINT kTimingDestination = 1050;
constexpr UINT kTimingCutoff = 1051;
constexpr UINT kTimingPredict = 1052;
constexpr UINT kTimingClear = 1054;
// The room, in member ids, of the buffer lent to sca_get_group_info; the same number is passed as
// its limit.
constexpr std::uint16_t kGroupMembers = 256;

void* hier_of(HWND window) { return reinterpret_cast<void*>(wed_c_inst_get_hrw_id(window)); }

// The target needs kNameChars + 1 bytes. strncpy writes no terminator when the source has 32
// characters or more, so the last byte is set by hand: a name of 40 characters keeps its first 32.
void cut_name(char* to, const char* from) {
  std::strncpy(to, from, kNameChars);
  to[kNameChars] = '\0';
}

// A dialog that works per node: the selected names first.
template <class Dialog>
void with_names(HWND window, Dialog dialog) {
  if (wed_b_sel_is_signal(wed_c_inst_get_db_id(window), wed_c_inst_get_scf_handle(window))) wed_c_isp_asg_set_names(window);
  if (dialog(hier_of(window), window)) wed_c_isp_asg_set_undo(window);
}

template <class Dialog>
void without_names(HWND window, Dialog dialog, bool forget_undo = true) {
  // The dialog call stands first in the condition, so it opens whatever forget_undo is. With
  // false, the last command stays as it was even after a nonzero result.
  if (dialog(hier_of(window), window) && forget_undo) wed_c_isp_asg_set_undo(window);
}

void send_points(HWND window, UINT message) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  int node = 0, machine = 0, group = 0, text = 0, empty = 0;
  wed_b_sel_get_signal_type(db, h, &node, &machine, &group, &text, &empty);
  // Text and empty rows do not count here, but a selection that mixes them with at least one
  // signal goes on.
  if (!node && !machine && !group) {
    wed_u_err_must("%", "timing point without a node, state machine or group selected", kUnit, __LINE__);
    return;
  }
  for (wed_sel_signal* e = wed_b_sel_get_first_signal(db, h); e != nullptr; e = wed_b_sel_get_next_signal(db, h, e)) {
    msg_location location{};
    // An entry that yields no name is skipped and the rest are still sent.
    if (!wed_c_dlay_create_location_name(window, e, &location)) continue;
    // A source is sent with its path, the other kinds of point with the bare node name.
    const char* text_sent = message == kTimingSource ? location.node_path : location.node_name;
    // SendMessage returns only after the frame has handled the message, so the pointer into the
    // local location stays valid for that time. A posted message would outlive it.
    SendMessage(wed_mdi_frame_window, message, 0, reinterpret_cast<LPARAM>(text_sent));
  }
}

}  // namespace

// Command 0 has no rule in rule_of, so a following wed_b_undo_edit moves no selection and only
// flips its flag.
void wed_c_isp_asg_set_undo(HWND window) { wed_b_inst_set_last_cmd(wed_c_inst_get_db_id(window), 0); }

void wed_c_isp_asg_set_names(HWND window) {
  // Cleared before the tests below, so that a selection without signals or a refused read lock
  // leaves an empty list, not the names of an earlier call.
  asg_clear_selected_names(0);
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (!wed_b_sel_is_signal(db, h) || wed_request_read_scf(db, h, 0) != 1) return;
  for (wed_sel_signal* e = wed_b_sel_get_first_signal(db, h); e != nullptr; e = wed_b_sel_get_next_signal(db, h, e)) {
    const int type = wed_b_sel_get_signal_dsp_type(db, h, e);
    // Types 1 and 2 are read as nodes. Groups, type 3, add no name to the list.
    if (type != 1 && type != 2) continue;
    scf_node_info info{};
    const std::uint16_t id = wed_b_sel_get_signal_id(db, h, e);
    if (sca_get_node_info(h, id, &info) != SCA_OK) continue;
    char name[kNameChars + 1];
    cut_name(name, info.name);
    if (!asg_add_selected_name(name)) wed_u_err_ask_user(WED_ERR_NO_MEMORY, id);
  }
  wed_end_request_read_scf(db, h, 0);
}

// Returns 1 with the location filled, or 0 when the read lock is refused or no name is found. The
// location is reset in either case, so its earlier contents are lost.
int wed_c_dlay_create_location_name(HWND window, const wed_sel_signal* entry, msg_location* location) {
  std::memset(location, 0, sizeof *location);
  location->line = 1;
  location->column = 1;
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (wed_request_read_scf(db, h, 0) != 1) return 0;
  const int type = wed_b_sel_get_signal_dsp_type(db, h, entry);
  const std::uint16_t id = wed_b_sel_get_signal_id(db, h, entry);
  // Large enough for a node name or a group name. It starts empty, and still being empty after the
  // lookups is the sign of failure.
  char name[sizeof(scf_node_info::name) + sizeof(scf_group_info::name)] = "";
  if (type == 1 || type == 2) {
    scf_node_info info{};
    if (sca_get_node_info(h, id, &info) == SCA_OK) std::snprintf(name, sizeof name, "%s", info.name);
  } else if (type == 3) {
    // Only the group's name is wanted, but the lookup is also given room for the member ids, so a
    // buffer is lent for the call and freed right after it.
    auto* members = static_cast<std::uint16_t*>(wed_u_mem_alloc(sizeof(std::uint16_t) * kGroupMembers));
    if (members == nullptr) {
      wed_u_err_ask_user(WED_ERR_NO_MEMORY, id);
    } else {
      scf_group_info info{};
      info.members = members;
      int found = 0;
      if (sca_get_group_info(h, id, kGroupMembers, &info, &found) == SCA_OK && found) std::snprintf(name, sizeof name, "%s", info.name);
      wed_u_mem_free(&members);
    }
  }
  // The name is a local copy by now, so the lock is not needed for the hierarchy calls below.
  wed_end_request_read_scf(db, h, 0);
  if (name[0] == '\0') return 0;
  const std::intptr_t hid = wed_c_inst_get_hrw_id(window);
  location->hierarchy_node = reinterpret_cast<void*>(hid);
  if (hid != 0) hrw_hid_to_hpath(location);
  // Set before hrw_hpath_to_location, which receives the location with the node name already in
  // it.
  cut_name(location->node_name, name);
  if (hid != 0) hrw_hpath_to_location(reinterpret_cast<hdb_hid>(hid), location);
  // With hierarchy id 0 both path calls are skipped and node_path is still empty from the memset.
  // A node "clk" then has "clk" as path and as name, so a timing source still sends a usable
  // string.
  if (location->node_path[0] == '\0') std::snprintf(location->node_path, sizeof location->node_path, "%s", location->node_name);
  return 1;
}

void wed_c_isp_asg_device(HWND window) {
  // This dialog takes an extra argument between the hierarchy and the window, so the two-argument
  // call in without_names does not fit it.
  if (asg_device_dlg_box(hier_of(window), 1, window)) wed_c_isp_asg_set_undo(window);
}
void wed_c_isp_asg_pin_lc_chip(HWND window) { with_names(window, asg_pin_loc_chip_dlg_box); }
void wed_c_isp_asg_timing(HWND window) { with_names(window, asg_timing_specs_dlg_box); }
void wed_c_isp_asg_clique(HWND window) { with_names(window, asg_clique_dlg_box); }
void wed_c_isp_asg_logic_opt(HWND window) { with_names(window, asg_logic_options_dlg_box); }
void wed_c_isp_asg_probe(HWND window) { with_names(window, asg_probe_dlg_box); }
void wed_c_isp_asg_connected_pins(HWND window) { with_names(window, asg_cpins_dlg_box); }
void wed_c_isp_asg_global_device_opt(HWND window) {
  if (asg_device_options_dlg_box(hier_of(window), 1, window)) wed_c_isp_asg_set_undo(window);
}
void wed_c_isp_asg_global_prj_parameters(HWND window) { without_names(window, asg_global_prj_parameters_dlg_box); }
void wed_c_isp_asg_global_timing(HWND window) { without_names(window, asg_gtime_dlg_box); }
void wed_c_isp_asg_global_synthesis(HWND window) { without_names(window, asg_global_logic_synthesis_dlg_box); }
void wed_c_isp_asg_ignore(HWND window) { without_names(window, asg_ignore_assignments_dlg_box, false); }
void wed_c_isp_asg_clear(HWND window) { without_names(window, asg_clear_assignments_dlg_box, false); }
void wed_c_isp_asg_back_annotate(HWND window) { without_names(window, asg_back_annotate_dlg_box, false); }

void wed_c_dlay_source(HWND window) { send_points(window, kTimingSource); }
void wed_c_dlay_dest(HWND window) { send_points(window, kTimingDestination); }
void wed_c_dlay_cutoff(HWND window) { send_points(window, kTimingCutoff); }
void wed_c_dlay_predict(HWND) { SendMessage(wed_mdi_frame_window, kTimingPredict, 0, 0); }
void wed_c_dlay_clear(HWND) { SendMessage(wed_mdi_frame_window, kTimingClear, 0, 0); }
