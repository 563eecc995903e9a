// The Ignore Project Assignments dialog: eight on-off switches of the
// IGNORED_ASSIGNMENTS section and All for the eight.  OK writes the boxes
// the user changed; a box loaded in a third state (TRI or another value) is
// written only when the user changes it.

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_style.h"

namespace {

struct asg_igasg_row {
  int variable;
  int control;
  int loaded;  // the state read: 0 OFF, 1 ON, 3 TRI, 2 another value
  int shown;   // what the box showed after loading
};
asg_igasg_row asg_igasg_checkbox[8] = {
    {102, 601, 0, 0}, {103, 108, 0, 0}, {281, 610, 0, 0}, {101, 609, 0, 0},
    {98, 603, 0, 0},  {99, 604, 0, 0},  {100, 606, 0, 0}, {104, 605, 0, 0},
};

void asg_igasg_set_all_checkbox(HWND dialog) {
  bool all = true;
  for (const asg_igasg_row& row : asg_igasg_checkbox)
    if (IsDlgButtonChecked(dialog, row.control) == BST_UNCHECKED) {
      all = false;
      break;
    }
  CheckDlgButton(dialog, ASG_IG_ALL, all ? BST_CHECKED : BST_UNCHECKED);
}

void asg_igasg_check_all_checkboxes(HWND dialog, UINT state) {
  for (const asg_igasg_row& row : asg_igasg_checkbox) CheckDlgButton(dialog, row.control, state);
}

void asg_igasg_init_checkboxes(HWND dialog) {
  for (asg_igasg_row& row : asg_igasg_checkbox) {
    char text[64] = "";
    hrw_acf_get_variable(asg_edited_node(), ACF_FILE_ACF, 0, row.variable, nullptr, text, sizeof text);
    row.loaded = text[0] == '\0' ? 0 : asg_check_value_of_text(text);
    asg_show_check(dialog, row.control, row.loaded);
    row.shown = static_cast<int>(IsDlgButtonChecked(dialog, row.control));
  }
  asg_igasg_set_all_checkbox(dialog);
}

void asg_igasg_ok(HWND dialog) {
  ge_set_hourglass();
  int written = 0;
  for (const asg_igasg_row& row : asg_igasg_checkbox) {
    const int state = static_cast<int>(IsDlgButtonChecked(dialog, row.control));
    if (state == row.shown || state == row.loaded) continue;
    asg_log_edits_to_acf(1, 0);
    hrw_acf_set_variable(asg_edited_node(), ACF_FILE_ACF, 1, row.variable, state == BST_CHECKED ? "ON" : "OFF");
    written = 1;
  }
  asg_log_edits_to_acf(0, 0);
  ge_unset_hourglass();
  EndDialog(dialog, written);
}

void init(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_red_file_path(dialog);
  asg_igasg_init_checkboxes(dialog);
  ge_unset_hourglass();
}

}  // namespace

std::intptr_t asg_ignore_assignments_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == IDOK) asg_igasg_ok(dialog);
      else if (id == IDCANCEL) EndDialog(dialog, 0);
      else if (id == ASG_IG_ALL) asg_igasg_check_all_checkboxes(dialog, IsDlgButtonChecked(dialog, ASG_IG_ALL));
      else {
        for (const asg_igasg_row& row : asg_igasg_checkbox)
          if (row.control == id) asg_igasg_set_all_checkbox(dialog);
        return FALSE;
      }
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
