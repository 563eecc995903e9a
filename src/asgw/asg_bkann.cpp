// The Back-Annotate dialog: copies the last fit into the user's assignments
// (the devices the compiler chose for the chips, and the chips, pins and
// cell locations of the nodes), as much of it as the four boxes choose.
// For the look-up-table families it first offers to turn on
// MAINTAIN_STABLE_SYNTHESIS, so that the next compilation keeps the
// synthesis the copied places fit.

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "msgw/msg.h"

namespace {

const int kBoxes[4] = {ASG_BA_PINS_CELLS_DEVICES, ASG_BA_PINS_DEVICES, ASG_BA_CHIPS, ASG_BA_DEVICES};

hrw_hnode_id node() { return asg_edited_node(); }

void asg_bkann_update_ok_button(HWND dialog) {
  bool any = false;
  for (int box : kBoxes) any = any || IsDlgButtonChecked(dialog, box) == BST_CHECKED;
  asg_set_ok_button_enable(dialog, any ? 1 : 0);
}

void asg_bkann_init_dlg(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_red_file_path(dialog);
  for (int box : kBoxes) CheckDlgButton(dialog, box, box == ASG_BA_PINS_CELLS_DEVICES ? BST_CHECKED : BST_UNCHECKED);
  asg_bkann_update_ok_button(dialog);
  ge_unset_hourglass();
}

// A checked box takes the others out as far as they exclude each other:
// the two whole copies exclude everything, chips and devices go together.
void click(HWND dialog, int box) {
  if (IsDlgButtonChecked(dialog, box) == BST_CHECKED) {
    for (int other : kBoxes) {
      if (other == box) continue;
      const bool whole = box == ASG_BA_PINS_CELLS_DEVICES || box == ASG_BA_PINS_DEVICES;
      const bool other_whole = other == ASG_BA_PINS_CELLS_DEVICES || other == ASG_BA_PINS_DEVICES;
      if (whole || other_whole) CheckDlgButton(dialog, other, BST_UNCHECKED);
    }
  }
  asg_bkann_update_ok_button(dialog);
}

// False when the user cancelled.
bool asg_bkann_maintain_stable_synthesis() {
  if (!asg_current_family_is_timing_synthesis_family(node()) || asg_get_maintain_stable_synthesis_value(node()) != 0)
    return true;
  const int answer = asg_msg(kAsgMaintainOn);
  if (answer == MSG_ANSWER_CANCEL) return false;
  if (answer == MSG_ANSWER_YES) asg_set_maintain_stable_synthesis_value(node(), 1);
  return true;
}

void asg_bkann_ok_button(HWND dialog) {
  ge_set_hourglass();
  if (!asg_bkann_maintain_stable_synthesis()) {
    ge_unset_hourglass();
    return;
  }
  int ran = 0;
  auto checked = [dialog](int box) { return IsDlgButtonChecked(dialog, box) == BST_CHECKED; };
  if (checked(ASG_BA_PINS_CELLS_DEVICES)) {
    hrw_asg_back_annotate(node(), 6, 1, 1);
    hrw_asg_back_annotate(node(), 7, 1, 1);
    ran = 1;
  }
  if (checked(ASG_BA_PINS_DEVICES)) {
    hrw_asg_back_annotate(node(), 6, 0, 1);
    hrw_asg_back_annotate(node(), 7, 0, 1);
    ran = 1;
  }
  if (checked(ASG_BA_CHIPS)) {
    hrw_asg_back_annotate(node(), 6, 0, 0);
    ran = 1;
  }
  if (checked(ASG_BA_DEVICES)) {
    hrw_asg_back_annotate(node(), 7, 0, 0);
    ran = 1;
  }
  ge_unset_hourglass();
  EndDialog(dialog, ran);
}

}  // namespace

std::intptr_t asg_back_annotate_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: asg_bkann_init_dlg(dialog); return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == IDOK) {
        asg_bkann_ok_button(dialog);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      for (int box : kBoxes)
        if (box == id) {
          click(dialog, id);
          return TRUE;
        }
      return FALSE;
    }
    default: return FALSE;
  }
}
