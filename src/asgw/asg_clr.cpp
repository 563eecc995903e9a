// The Clear Assignments dialog: removes whole kinds of assignments from the
// project's ACF at once (devices, cliques, timing requirements, logic
// options, probes, connected pins, the nodes' pins and locations) and the
// assignments of names the last compilation no longer has.  It holds the
// names database open and locked while it runs, since the obsolete pass
// compares the ACF with it.

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "msgw/msg.h"

namespace {

constexpr const char* kUnit = "asgclr";

// The kind boxes in table order and the assignment type each clears.
const int asgt_clr_oa_idd[6] = {ASG_CL_DEVICES,     ASG_CL_DEVICES + 1, ASG_CL_DEVICES + 2,
                                ASG_CL_DEVICES + 3, ASG_CL_DEVICES + 4, ASG_CL_DEVICES + 5};
const int asgt_clr_oa_to_hrwe_at[6] = {7, 2, 5, 4, 1, 3};
// The node-placement boxes and their switches (other locations, pins, everything).
const int asgt_clr_plc_idd[3] = {ASG_CL_PLACE_FIRST, ASG_CL_PLACE_FIRST + 1, ASG_CL_PLACE_FIRST + 2};
const int kSwitches[3][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 0}};

int obsolete_enabled = 0;

hrw_hnode_id node() { return asg_edited_node(); }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void asg_clr_update_ok_button(HWND dialog) {
  bool any = checked(dialog, ASG_CL_OBSOLETE);
  for (int id : asgt_clr_oa_idd) any = any || checked(dialog, id);
  for (int id : asgt_clr_plc_idd) any = any || checked(dialog, id);
  asg_set_ok_button_enable(dialog, any ? 1 : 0);
}

void asg_clr_set_all_checkbox(HWND dialog) {
  bool all = checked(dialog, asgt_clr_plc_idd[0]);
  for (int id : asgt_clr_oa_idd) all = all && checked(dialog, id);
  if (obsolete_enabled) all = all && checked(dialog, ASG_CL_OBSOLETE);
  CheckDlgButton(dialog, ASG_CL_ALL, all ? BST_CHECKED : BST_UNCHECKED);
  asg_clr_update_ok_button(dialog);
}

void asg_clr_all_checkbox(HWND dialog) {
  const UINT state = checked(dialog, ASG_CL_ALL) ? BST_CHECKED : BST_UNCHECKED;
  for (int id : asgt_clr_oa_idd) CheckDlgButton(dialog, id, state);
  CheckDlgButton(dialog, asgt_clr_plc_idd[0], state);
  CheckDlgButton(dialog, asgt_clr_plc_idd[1], BST_UNCHECKED);
  CheckDlgButton(dialog, asgt_clr_plc_idd[2], BST_UNCHECKED);
  if (obsolete_enabled) CheckDlgButton(dialog, ASG_CL_OBSOLETE, state);
  asg_clr_update_ok_button(dialog);
}

void asg_clr_plc_checkbox(HWND dialog, int order) {
  for (int n = 0; n < 3; ++n)
    if (n != order) CheckDlgButton(dialog, asgt_clr_plc_idd[n], BST_UNCHECKED);
  asg_clr_set_all_checkbox(dialog);
}

void end(HWND dialog, int result) {
  asg_open_n_close_names_db(0);
  EndDialog(dialog, result);
}

void asg_clr_init_dlg(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_red_file_path(dialog);
  for (int id : asgt_clr_oa_idd) CheckDlgButton(dialog, id, BST_UNCHECKED);
  for (int id : asgt_clr_plc_idd) CheckDlgButton(dialog, id, BST_UNCHECKED);
  CheckDlgButton(dialog, ASG_CL_OBSOLETE, BST_UNCHECKED);
  obsolete_enabled = 0;
  asg_clr_set_all_checkbox(dialog);
  switch (asg_open_n_close_names_db(1)) {
    case 3: {
      nam_db_id id = NAM_NULL_DB_ID;
      asg_set_n_get_names_db_id(0, &id);
      obsolete_enabled = nam_is_db_empty(id) ? 0 : 1;
      EnableWindow(GetDlgItem(dialog, ASG_CL_OBSOLETE), obsolete_enabled ? TRUE : FALSE);
      break;
    }
    case 1:
      asg_out_of_memory();
      ge_unset_hourglass();
      end(dialog, 0);
      return;
    case 2:
      ge_unset_hourglass();
      end(dialog, 0);
      return;
    default: asg_internal_error(kUnit, "asg_clr_init_dlg"); break;
  }
  asg_clr_update_ok_button(dialog);
  ge_unset_hourglass();
}

// False when the user cancelled.
bool asg_clr_maintain_stable_synthesis(HWND dialog) {
  bool placing = checked(dialog, asgt_clr_oa_idd[0]);
  for (int id : asgt_clr_plc_idd) placing = placing || checked(dialog, id);
  if (!placing || !asg_current_family_is_timing_synthesis_family(node()) ||
      asg_get_maintain_stable_synthesis_value(node()) != 1)
    return true;
  const int answer = asg_msg(kAsgMaintainOff);
  if (answer == MSG_ANSWER_CANCEL) return false;
  if (answer == MSG_ANSWER_YES) asg_set_maintain_stable_synthesis_value(node(), 0);
  return true;
}

void asg_clr_ok_button(HWND dialog) {
  ge_set_hourglass();
  if (!asg_clr_maintain_stable_synthesis(dialog)) {
    ge_unset_hourglass();
    return;
  }
  int cleared = 0;
  for (int n = 0; n < 6; ++n)
    if (checked(dialog, asgt_clr_oa_idd[n])) {
      hrw_asg_clear_assignments(node(), ACF_FILE_ACF, 0, asgt_clr_oa_to_hrwe_at[n], 0, 0, 0);
      cleared = 1;
    }
  for (int n = 0; n < 3; ++n)
    if (checked(dialog, asgt_clr_plc_idd[n])) {
      hrw_asg_clear_assignments(node(), ACF_FILE_ACF, 0, 6, kSwitches[n][0], kSwitches[n][1], kSwitches[n][2]);
      cleared = 1;
      break;
    }
  if (obsolete_enabled && checked(dialog, ASG_CL_OBSOLETE) && !checked(dialog, ASG_CL_ALL)) {
    nam_db_id id = NAM_NULL_DB_ID;
    asg_set_n_get_names_db_id(0, &id);
    hrw_asg_clear_obsolete_assignments(node(), ACF_FILE_ACF, 0, static_cast<int>(id));
    cleared = 1;
  }
  ge_unset_hourglass();
  end(dialog, cleared);
}

}  // namespace

std::intptr_t asg_clear_assignments_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: asg_clr_init_dlg(dialog); return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == IDOK) {
        if (HIWORD(wparam) == BN_CLICKED) asg_clr_ok_button(dialog);
        return TRUE;
      }
      if (id == IDCANCEL) {
        end(dialog, 0);
        return TRUE;
      }
      for (int n = 0; n < 3; ++n)
        if (asgt_clr_plc_idd[n] == id) {
          asg_clr_plc_checkbox(dialog, n);
          return TRUE;
        }
      for (int box : asgt_clr_oa_idd)
        if (box == id) {
          asg_clr_set_all_checkbox(dialog);
          return TRUE;
        }
      if (id == ASG_CL_OBSOLETE) {
        asg_clr_set_all_checkbox(dialog);
        return TRUE;
      }
      if (id == ASG_CL_ALL) {
        asg_clr_all_checkbox(dialog);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}
