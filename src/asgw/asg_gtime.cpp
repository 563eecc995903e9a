// The Global Project Timing Requirements dialog: the project-wide tpd, tsu,
// tco and frequency requirements and the two cut-off switches of the
// TIMING_POINT section.  OK writes what differs from what was loaded, after
// every field passed its check; a refused field writes nothing.

#include <string>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"

namespace {

struct Field {
  int control;
  int variable;
  int unit_kind;
};
// In the order the fields are checked: tpd, tco, tsu as times, then the frequency.
constexpr Field kChecked[4] = {{ASG_GT_TPD, 92, 4}, {ASG_GT_TCO, 93, 4}, {ASG_GT_TSU, 94, 4}, {ASG_GT_FREQUENCY, 95, 6}};
// In the order they are written.
constexpr Field kWritten[4] = {{ASG_GT_TPD, 92, 4}, {ASG_GT_TSU, 94, 4}, {ASG_GT_TCO, 93, 4}, {ASG_GT_FREQUENCY, 95, 6}};
constexpr int kCutControls[2] = {ASG_GT_CUT_BIDIR, ASG_GT_CUT_CLEAR_PRESET};
constexpr int kCutVariables[2] = {96, 97};

struct asg_global_timing_specs_rec {
  std::string text[4];  // tpd, tsu, tco, frequency: by the written order
  int cut[2] = {0, 0};  // bidirectional, clear and preset: 1 on
};
asg_global_timing_specs_rec asg_global_timing_specs;

std::string read_variable(int variable) {
  char text[40] = "";
  hrw_acf_get_variable(asg_edited_node(), ACF_FILE_ACF, 0, variable, nullptr, text, 33);
  return text;
}

// 1 for ON (also written 1), 0 for OFF and any other value.
int asg_hrwe_value_type_to_asgt_cut_state(int type) { return type == 2 ? 1 : 0; }

void asg_clear_global_timing_specs() { asg_global_timing_specs = asg_global_timing_specs_rec{}; }

void asg_get_existing_global_timing_specs() {
  for (int k = 0; k < 4; ++k) asg_global_timing_specs.text[k] = read_variable(kWritten[k].variable);
  for (int k = 0; k < 2; ++k) {
    const std::string value = read_variable(kCutVariables[k]);
    asg_global_timing_specs.cut[k] = value.empty() ? 0 : asg_hrwe_value_type_to_asgt_cut_state(hrw_string_to_value_type(value.c_str()));
  }
}

void asg_display_global_timing_specs(HWND dialog) {
  for (int k = 0; k < 4; ++k) SetDlgItemText(dialog, kWritten[k].control, asg_global_timing_specs.text[k].c_str());
  for (int k = 0; k < 2; ++k) CheckDlgButton(dialog, kCutControls[k], static_cast<UINT>(asg_global_timing_specs.cut[k]));
}

void asg_gtime_end_dialog(HWND dialog) {
  asg_log_edits_to_acf(0, 0);
  EndDialog(dialog, 0);
}

bool asg_gtime_ok_button(HWND dialog) {
  for (const Field& f : kChecked) {
    char text[40] = "";
    if (asg_validate_edit_field(dialog, f.control, f.unit_kind, text, 33) == 0) continue;
    asg_msg(kAsgBadGlobalTime, f.unit_kind, text, 33);
    HWND field = GetDlgItem(dialog, f.control);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    return false;
  }
  for (int k = 0; k < 4; ++k) {
    const std::string text = asg_trimmed(asg_get_text(dialog, kWritten[k].control, 33));
    if (asg_equal_nocase(text, asg_global_timing_specs.text[k])) continue;
    asg_log_edits_to_acf(1, 0);
    hrw_acf_set_variable(asg_edited_node(), ACF_FILE_ACF, 1, kWritten[k].variable, text.c_str());
  }
  for (int k = 0; k < 2; ++k) {
    const int state = IsDlgButtonChecked(dialog, kCutControls[k]) == BST_CHECKED ? 1 : 0;
    if (state == asg_global_timing_specs.cut[k]) continue;
    asg_log_edits_to_acf(1, 0);
    hrw_acf_set_variable(asg_edited_node(), ACF_FILE_ACF, 1, kCutVariables[k], state ? "ON" : "OFF");
  }
  return true;
}

void init(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_clear_global_timing_specs();
  asg_get_existing_global_timing_specs();
  for (const Field& f : kWritten) SendDlgItemMessage(dialog, f.control, EM_LIMITTEXT, 32, 0);
  asg_display_global_timing_specs(dialog);
  asg_red_file_path(dialog);
  ge_unset_hourglass();
}

}  // namespace

std::intptr_t asg_gtime_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    case WM_COMMAND:
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      if (LOWORD(wparam) == IDOK) {
        if (asg_gtime_ok_button(dialog)) asg_gtime_end_dialog(dialog);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        asg_gtime_end_dialog(dialog);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
