// The dialogs' entry functions: each records which design and assignment
// store its dialog acts on, refuses when that store cannot be edited, runs
// the dialog modally and tells the caller whether the assignment file
// changed.  Locating nodes in the floorplan editor goes through the frame.

#include <cstring>

#include "acf/acf.h"
#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "msgw/msg.h"

namespace {

constexpr UINT kFledLocate = 1078;

int changes_flag() {
  int changed = 0;
  asg_set_n_get_changes_made_to_acf(0, &changed);
  return changed;
}

// What a dialog changed reaches the assignment file when it closes, as
// the floorplan's edits do at once: a batch compile or confedit sees it
// then, and a crash later loses nothing.  The file is written whole beside
// itself and renamed over the old one; an unchanged store writes nothing.
// (The dialog may have been opened for another design's store; the node
// recorded when it opened is the one written.)
int written(int result, hrw_hnode_id node) {
  if (node != nullptr) hrw_acf_write_file(node, ACF_FILE_ACF, nullptr);
  return result;
}

// How many of the dialogs are open, one opened from another.
int open_dialogs = 0;

// A dialog's edit log ends with the outermost dialog.  A dialog opened
// from another (Individual Logic Options and Define Synthesis Style from
// Logic Options, Device Options from Device, Device from Pin/Location/Chip)
// leaves a log it began running for the dialog that opened it, which ends
// it with the kind of its own edits: Logic Options with logic options, so
// that the shell hears of the options the individual dialog wrote.  A log
// still running when the outermost dialog has closed (Automatic Device
// Selection's OK) is ended here with kind 0, which marks the change, so
// that the next dialog's end does not report these edits as its own.
template <class Run>
int run_dialog(Run run) {
  const hrw_hnode_id node = asg_edited_node();
  ++open_dialogs;
  const int result = run();
  --open_dialogs;
  if (open_dialogs == 0 && asg_edit_log_running()) asg_log_edits_to_acf(0, 0);
  return written(result, node);
}

int dialog(const char* name, HWND owner, GeDlgProc procedure) {
  return run_dialog([&] { return ge_dialog_box(asg_dialog_instance(), name, owner, procedure); });
}

int dialog_param(const char* name, HWND owner, GeDlgProc procedure, LPARAM param) {
  return run_dialog(
      [&] { return ge_dialog_box_param(asg_dialog_instance(), name, owner, procedure, param); });
}

// The entries that answer whether the assignment file changed.
int run_for_changes(void* hier, HWND owner, const char* name, GeDlgProc procedure) {
  if (!asg_set_hrw_ids_and_project_state(static_cast<hrw_hnode_id>(hier))) return 0;
  int zero = 0;
  asg_set_n_get_changes_made_to_acf(1, &zero);
  dialog(name, owner, procedure);
  return changes_flag();
}

// The entries that answer the dialog's own result.
int run_for_result(void* hier, HWND owner, const char* name, GeDlgProc procedure) {
  if (!asg_set_hrw_ids_and_project_state(static_cast<hrw_hnode_id>(hier))) return 0;
  return dialog(name, owner, procedure);
}

char asg_full_hpath[ASG_NAME_SIZE] = "";
char asg_node_name[ASG_NAME_SIZE] = "";
std::string locate_proposal;

}  // namespace

int asg_timing_specs_dlg_box(void* hier, HWND owner) {
  return run_for_changes(hier, owner, ASG_T_TIMING_SPECS, asg_timing_specs_dlg_proc);
}
int asg_global_prj_parameters_dlg_box(void* hier, HWND owner) {
  return run_for_changes(hier, owner, ASG_T_GLOBAL_PRJ_PARAMETERS, asg_global_prj_parameters_dlg_proc);
}
int asg_gtime_dlg_box(void* hier, HWND owner) {
  return run_for_changes(hier, owner, ASG_T_GLOBAL_TIMING_REQS, asg_gtime_dlg_proc);
}
int asg_probe_dlg_box(void* hier, HWND owner) { return run_for_changes(hier, owner, ASG_T_PROBE, asg_probe_dlg_proc); }
int asg_cpins_dlg_box(void* hier, HWND owner) {
  return run_for_changes(hier, owner, ASG_T_CONNECTED_PINS, asg_cpins_dlg_proc);
}
int asg_clique_dlg_box(void* hier, HWND owner) { return run_for_changes(hier, owner, ASG_T_CLIQUE, asg_clique_dlg_proc); }
int asg_ignore_assignments_dlg_box(void* hier, HWND owner) {
  return run_for_result(hier, owner, ASG_T_IGNORE_ASSIGNMENTS, asg_ignore_assignments_dlg_proc);
}
int asg_logic_options_dlg_box(void* hier, HWND owner) {
  return run_for_result(hier, owner, ASG_T_LOGIC_OPTIONS, asg_logic_options_dlg_proc);
}
int asg_define_synthesis_style_dlg_box(void* hier, HWND owner) {
  return run_for_result(hier, owner, ASG_T_DEFINE_SYNTHESIS_STYLE, asg_individual_logic_define_style_dlg_proc);
}
int asg_individual_logic_options_dlg_box(void* hier, HWND owner) {
  return run_for_result(hier, owner, ASG_T_INDIVIDUAL_LOGIC_OPTIONS, asg_individual_logic_define_style_dlg_proc);
}
int asg_global_logic_synthesis_dlg_box(void* hier, HWND owner) {
  return run_for_result(hier, owner, ASG_T_GLOBAL_LOGIC_SYNTHESIS, asg_global_logic_synthesis_dlg_proc);
}
int asg_device_dlg_box(void* hier, int default_flag, HWND owner) {
  if (!asg_set_hrw_ids_and_project_state(static_cast<hrw_hnode_id>(hier))) return 0;
  asg_set_n_get_default_flag(1, &default_flag);
  return dialog(ASG_T_DEVICE, owner, asg_device_dlg_proc);
}

// The device options dialog of the family: the project's DEVICE_FAMILY
// for the global variant, the family chosen in the Device dialog for a chip.
int asg_device_options_dlg_box(void* hier, int default_flag, HWND owner) {
  if (!asg_set_hrw_ids_and_project_state(static_cast<hrw_hnode_id>(hier))) return 0;
  asg_set_n_get_default_flag(1, &default_flag);
  char family[33] = "";
  if (default_flag)
    hrw_acf_get_variable(asg_edited_node(), ACF_FILE_ACF, 0, 91, nullptr, family, 32);
  else
    asg_set_n_get_selected_family(0, family, sizeof family);
  const int code = ge_mode_family_of_family_name(GE_FRONT_END_MODE, family[0] != '\0' ? family : nullptr);
  const bool global = default_flag != 0;
  if (code == 6 || code == 12)
    return dialog(global ? ASG_T_LOOM_GLOBAL_OPTIONS : ASG_T_LOOM_INDIVIDUAL_OPTIONS, owner,
                  asg_lattix_device_options_dlg_proc);
  if (code == 16)
    return dialog(global ? ASG_T_WEAVE_GLOBAL_OPTIONS : ASG_T_WEAVE_INDIVIDUAL_OPTIONS, owner,
                  asg_lattix_device_options_dlg_proc);
  if (code == 15)
    return dialog_param(global ? ASG_T_SLATES_GLOBAL_OPTIONS : ASG_T_SLATES_INDIVIDUAL_OPTIONS, owner,
                        asg_device_options_dlg_proc, 1);
  return dialog_param(global ? ASG_T_BARROW_GLOBAL_OPTIONS : ASG_T_BARROW_INDIVIDUAL_OPTIONS, owner,
                      asg_device_options_dlg_proc, 0);
}

int asg_pin_loc_chip_dlg_box(void* hier, HWND owner) {
  return run_for_changes(hier, owner, ASG_T_PIN_LOC_CHIP, asg_pin_loc_chip_dlg_proc);
}

// The two dialogs announce a change of chip assignments when they did one.
int asg_back_annotate_dlg_box(void* hier, HWND owner) {
  const int result = run_for_result(hier, owner, ASG_T_BACK_ANNOTATE, asg_back_annotate_dlg_proc);
  if (result != 0) hrw_asg_update_isp(static_cast<hrw_hnode_id>(hier), 6);
  return result;
}
int asg_clear_assignments_dlg_box(void* hier, HWND owner) {
  const int result = run_for_result(hier, owner, ASG_T_CLEAR_ASSIGNMENTS, asg_clear_assignments_dlg_proc);
  if (result != 0) hrw_asg_update_isp(static_cast<hrw_hnode_id>(hier), 6);
  return result;
}

int asg_auto_device_selection_dlg_box(void* hier, HWND owner) {
  return run_for_result(hier, owner, ASG_T_AUTO_DVC_SELECTION, asg_auto_device_selection_dlg_proc);
}

// --- Locating in the floorplan editor ------------------------------------------------------------

std::intptr_t asg_locate_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(dialog);
      SetDlgItemText(dialog, ASG_ID_PATH, asg_full_hpath);
      SendDlgItemMessage(dialog, ASG_ID_NODE, EM_LIMITTEXT, 1024, 0);
      SetDlgItemText(dialog, ASG_ID_NODE, locate_proposal.c_str());
      SendDlgItemMessage(dialog, ASG_ID_NODE, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, ASG_ID_NODE));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        GetDlgItemText(dialog, ASG_ID_NODE, asg_node_name, sizeof asg_node_name);
        EndDialog(dialog, asg_node_name[0] != '\0' ? 1 : 0);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

void asg_locate_node_in_fled(void* hier, int count, const char* const* names, int direct) {
  asg_set_hrw_ids_and_project_state(static_cast<hrw_hnode_id>(hier));
  const int prefix_length = asg_get_hpath_prefix(asg_edited_node(), asg_full_hpath, sizeof asg_full_hpath);
  if (count < 0) {
    asg_internal_error("asgentry", "asg_locate_node_in_fled");
    return;
  }
  if (!(direct && count != 0 && names != nullptr)) {
    locate_proposal = count == 0 || names == nullptr ? "" : count == 1 ? names[0] : ASG_MULTIPLE_ITEMS;
    if (ge_dialog_box(asg_dialog_instance(), ASG_T_LOCATE_IN_FLED, asg_mdi_frame_window, asg_locate_dlg_proc) == 0)
      return;
    if (!asg_equal_nocase(asg_node_name, locate_proposal)) {
      // The typed name, made absolute with the instance's path.
      static char full[ASG_NAME_SIZE];
      ge_strncpy(full, asg_full_hpath, sizeof full);
      const char* name = asg_node_name;
      asg_relative_to_full_hpath(&name, full, prefix_length, sizeof full);
      static const char* typed[1];
      typed[0] = name;
      ge_send_message(asg_mdi_frame_window, kFledLocate, 1, reinterpret_cast<LPARAM>(typed));
      return;
    }
  }
  ge_send_message(asg_mdi_frame_window, kFledLocate, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(names));
}
