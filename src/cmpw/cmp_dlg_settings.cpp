// The fitter, Vetter and report file settings dialogs.  The fitter settings
// live in the project's assignments (written with the project's assignment
// file at OK); the Vetter and report settings are fields of the options
// record, written with it.  Every dialog's OK is off while a compile runs.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmpw/cmp_internal.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_project.h"
#include "mw/mw_windows.h"

namespace {

constexpr int kOk = 185;
constexpr int kCancel = 101;

// --- Fitter settings -----------------------------------------------------------------------

constexpr int kRadioCustom = 300, kRadioAdvanced = 316, kRadioNormal = 317;
constexpr int kCustomize = 301;
constexpr int kCustomTitle = 319;  // sits on the basic part's bottom edge
constexpr int kPercentBoxes[] = {302, 303, 304, 309};
constexpr int kPercentVariables[] = {263, 261, 262, 260};
constexpr int kSwitchBoxes[] = {313, 310, 308};
constexpr int kSwitchVariables[] = {257, 258, 259};
// The custom group: the percentage boxes and switches with their labels.
constexpr int kCustomGroup[] = {302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 319, 320, 321, 322, 323};

int cmp_fit_settings_dlg_is_customized = 0;

bool is_ok(int id) { return id == IDOK || id == kOk; }
bool is_cancel(int id) { return id == IDCANCEL || id == kCancel; }

// OK only while no compile runs (Cancel takes the default then).
std::intptr_t enable_ok(HWND dialog) {
  return ge_set_enable_dlg_button(dialog, kOk, cmp_compile_state != 1 ? 1 : 0, kCancel);
}

void cmp_fit_settings_enable_customized(HWND dialog) {
  const bool on = cmp_fit_settings_dlg_is_customized && IsDlgButtonChecked(dialog, kRadioCustom) == BST_CHECKED;
  for (int id : kCustomGroup)
    if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, on ? TRUE : FALSE);
}

void cmp_resize_fit_settings_dialog(HWND dialog, int enlarge) {
  if (!enlarge) return;
  RECT r{};
  GetWindowRect(dialog, &r);
  SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, (r.bottom - r.top) * 11 / 4,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void fitter_init(HWND dialog) {
  cmp_center_window(dialog, 1, 1, 11, 4);
  const int mode = cmp_get_fitter_setting();
  CheckDlgButton(dialog, kRadioCustom, mode == CMP_FITTER_CUSTOM ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kRadioAdvanced, mode == CMP_FITTER_ADVANCED ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kRadioNormal, mode == CMP_FITTER_NORMAL ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < 3; ++i)
    CheckDlgButton(dialog, kSwitchBoxes[i], cmp_is_fitter_setting_variable_on(kSwitchVariables[i], 1) ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < 4; ++i)
    SetDlgItemInt(dialog, kPercentBoxes[i], static_cast<UINT>(cmp_get_fitter_setting_percent(kPercentVariables[i], 1)), FALSE);
  cmp_fit_settings_dlg_is_customized = 0;
  cmp_fit_settings_enable_customized(dialog);
  ShowWindow(GetDlgItem(dialog, kCustomTitle), SW_HIDE);  // shown with the custom group
}

void fitter_customize(HWND dialog) {
  cmp_fit_settings_dlg_is_customized = 1;
  cmp_resize_fit_settings_dialog(dialog, 1);
  ShowWindow(GetDlgItem(dialog, kCustomTitle), SW_SHOW);
  cmp_fit_settings_enable_customized(dialog);
  if (GetFocus() == GetDlgItem(dialog, kCustomize)) SetFocus(GetDlgItem(dialog, kRadioCustom));
  EnableWindow(GetDlgItem(dialog, kCustomize), FALSE);
}

void fitter_ok(HWND dialog) {
  const bool custom = IsDlgButtonChecked(dialog, kRadioCustom) == BST_CHECKED;
  const int force = custom ? 1 : 0;
  const char* mode = custom ? "CUSTOM" : IsDlgButtonChecked(dialog, kRadioAdvanced) == BST_CHECKED ? "ADVANCED" : "NORMAL";
  cmp_write_fitter_setting_str(256, mode, 1);
  const int order[] = {0, 2, 1};  // 257 from 313, 259 from 308, 258 from 310
  for (int i : order)
    cmp_write_fitter_setting_str(kSwitchVariables[i], IsDlgButtonChecked(dialog, kSwitchBoxes[i]) == BST_CHECKED ? "ON" : "OFF",
                                 force);
  for (int i = 0; i < 4; ++i)
    cmp_write_fitter_setting_percent(kPercentVariables[i], cmp_get_dlg_int(dialog, kPercentBoxes[i]), force);
  EndDialog(dialog, 1);
  hrw_acf_write_file(hrw_get_project_tree_id(), 1, nullptr);
  cmp_write_option_file(0, 0);
}

// --- Vetter settings ---------------------------------------------------------------------------

constexpr int kRadioEpld = 1102, kRadioLattix = 1103, kRadioMpld = 1104, kRadioCustomRules = 1105;
constexpr int kAdvanced = 1106;
constexpr int kRuleBoxes[CMP_DRC_RULE_COUNT] = {1111, 1112, 1113, 1114, 1119, 1116, 1117, 1120, 1122, 1118, 1121, 1123};

int custom_rules[CMP_DRC_RULE_COUNT] = {};
int cmp_drc_dlg_is_advanced = 0;

int* rule_field(int i) {
  cmp_options& o = cmp_opt;
  int* all[CMP_DRC_RULE_COUNT] = {&o.drc_ripple_clocks,    &o.drc_gated_clocks,    &o.drc_multi_level_clocks,
                              &o.drc_multi_clock_nets, &o.drc_preset_and_clear, &o.drc_user_hazards,
                              &o.drc_logsyn_hazards,   &o.drc_asynch_inputs,   &o.drc_race,
                              &o.drc_delay_chains,     &o.drc_expanders,       &o.drc_master_reset};
  return all[i];
}

// Shows the flags (all off when the rule sets are not at hand).
void show_rules(HWND dialog, const int* flags) {
  static constexpr int kNone[CMP_DRC_RULE_COUNT] = {};
  if (flags == nullptr) flags = kNone;
  for (int i = 0; i < CMP_DRC_RULE_COUNT; ++i) CheckDlgButton(dialog, kRuleBoxes[i], flags[i] ? BST_CHECKED : BST_UNCHECKED);
}

void read_rules(HWND dialog, int* flags) {
  for (int i = 0; i < CMP_DRC_RULE_COUNT; ++i) flags[i] = IsDlgButtonChecked(dialog, kRuleBoxes[i]) == BST_CHECKED ? 1 : 0;
}

void check_rule_radio(HWND dialog, int radio) {
  for (int id : {kRadioEpld, kRadioLattix, kRadioMpld, kRadioCustomRules})
    CheckDlgButton(dialog, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
}

// The rule set the check boxes show: the first built-in pattern they equal, else Custom.
void cmp_drc_set_rules_radio(HWND dialog) {
  int shown[CMP_DRC_RULE_COUNT];
  read_rules(dialog, shown);
  const std::pair<int, int> sets[] = {{CMP_DRC_RULES_EPLD, kRadioEpld}, {CMP_DRC_RULES_MPLD, kRadioMpld},
                                      {CMP_DRC_RULES_LATTIX, kRadioLattix}};
  for (const auto& [set, radio] : sets) {
    const int* pattern = cmp_services().drc_get_rule_pattern(set);
    if (pattern != nullptr && std::memcmp(pattern, shown, sizeof shown) == 0) {
      check_rule_radio(dialog, radio);
      return;
    }
  }
  std::memcpy(custom_rules, shown, sizeof shown);
  check_rule_radio(dialog, kRadioCustomRules);
}

void cmp_drc_click_rules_radio(HWND dialog, int control) {
  switch (control) {
    case kRadioEpld: show_rules(dialog, cmp_services().drc_get_rule_pattern(CMP_DRC_RULES_EPLD)); break;
    case kRadioMpld: show_rules(dialog, cmp_services().drc_get_rule_pattern(CMP_DRC_RULES_MPLD)); break;
    case kRadioLattix: show_rules(dialog, cmp_services().drc_get_rule_pattern(CMP_DRC_RULES_LATTIX)); break;
    default: show_rules(dialog, custom_rules); break;
  }
}

void cmp_drc_enable_advanced(HWND dialog, int on) {
  for (int id : kRuleBoxes)
    if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, on ? TRUE : FALSE);
}

void cmp_resize_drc_dialog(HWND dialog, int advanced) {
  HWND edge = GetDlgItem(dialog, advanced ? 1129 : 1101);
  if (edge == nullptr) return;
  RECT d{}, e{};
  GetWindowRect(dialog, &d);
  GetWindowRect(edge, &e);
  SetWindowPos(dialog, nullptr, 0, 0, e.right - d.left + 10, d.bottom - d.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void cmp_drc_init(HWND dialog) {
  const int set = cmp_opt.drc_rule_set;
  for (int i = 0; i < CMP_DRC_RULE_COUNT; ++i) custom_rules[i] = *rule_field(i);
  const bool built_in = set == CMP_DRC_RULES_EPLD || set == CMP_DRC_RULES_MPLD || set == CMP_DRC_RULES_LATTIX;
  show_rules(dialog, built_in ? cmp_services().drc_get_rule_pattern(set) : custom_rules);
  cmp_drc_set_rules_radio(dialog);
  cmp_drc_enable_advanced(dialog, 0);
  cmp_drc_dlg_is_advanced = 0;
}

void cmp_drc_ok(HWND dialog) {
  const bool custom = IsDlgButtonChecked(dialog, kRadioCustomRules) == BST_CHECKED;
  cmp_opt.drc_rule_set = custom                                                     ? CMP_DRC_RULES_CUSTOM
                         : IsDlgButtonChecked(dialog, kRadioMpld) == BST_CHECKED ? CMP_DRC_RULES_MPLD
                         : IsDlgButtonChecked(dialog, kRadioEpld) == BST_CHECKED ? CMP_DRC_RULES_EPLD
                                                                                 : CMP_DRC_RULES_LATTIX;
  if (custom) {
    int shown[CMP_DRC_RULE_COUNT];
    read_rules(dialog, shown);
    for (int i = 0; i < CMP_DRC_RULE_COUNT; ++i) *rule_field(i) = shown[i];
  }
  EndDialog(dialog, 1);
  cmp_display_special_icon(cmp_opt.do_drc ? 3 : 2);
  cmp_write_option_file(0, 0);
}

void drc_advanced(HWND dialog) {
  cmp_drc_dlg_is_advanced = 1;
  cmp_resize_drc_dialog(dialog, 1);
  cmp_drc_enable_advanced(dialog, 1);
  if (GetFocus() == GetDlgItem(dialog, kAdvanced)) SetFocus(GetDlgItem(dialog, kRuleBoxes[0]));
  EnableWindow(GetDlgItem(dialog, kAdvanced), FALSE);
}

// --- Report file settings -------------------------------------------------------------------------

constexpr int kReportAll = 102;
constexpr int kReportBoxes[] = {180, 117, 137, 116};

int* report_field(int i) {
  cmp_options& o = cmp_opt;
  int* all[] = {&o.rpt_user_assignments, &o.rpt_hierarchy, &o.rpt_lcell_interconnect, &o.rpt_equations};
  return all[i];
}

}  // namespace

// --- Shared ------------------------------------------------------------------------------------------

int cmp_center_window(HWND window, int width_num, int width_den, int height_num, int height_den) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = (r.right - r.left) * width_num / width_den;
  const int h = (r.bottom - r.top) * height_num / height_den;
  const int x = std::max(0, GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2);
  const int y = std::max(0, GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2);
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  return 1;
}

int cmp_get_dlg_int(HWND dialog, int control) {
  int minimum = 0, maximum = 0, def = 0;
  cmp_get_min_max_def(control, &minimum, &maximum, &def);
  char text[1001] = "";
  GetDlgItemText(dialog, control, text, sizeof text);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text) return def;
  return static_cast<int>(std::min<long>(std::max<long>(value, minimum), maximum));
}

std::intptr_t cmp_do_fitter_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    fitter_init(dialog);
    return enable_ok(dialog);
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  if (is_ok(id)) {
    fitter_ok(dialog);
  } else if (is_cancel(id)) {
    EndDialog(dialog, 0);
  } else if (id == kCustomize) {
    fitter_customize(dialog);
  } else if (id == kRadioCustom || id == kRadioAdvanced || id == kRadioNormal) {
    cmp_fit_settings_enable_customized(dialog);
  } else if (HIWORD(wparam) == EN_KILLFOCUS) {
    for (int box : kPercentBoxes)
      if (box == id) SetDlgItemInt(dialog, id, static_cast<UINT>(cmp_get_dlg_int(dialog, id)), FALSE);
  }
  return 0;
}

std::intptr_t cmp_do_drc_dlg(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    cmp_resize_drc_dialog(dialog, 0);
    cmp_drc_init(dialog);
    return enable_ok(dialog);
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  if (is_ok(id)) cmp_drc_ok(dialog);
  else if (is_cancel(id)) EndDialog(dialog, 0);
  else if (id == kAdvanced) drc_advanced(dialog);
  else if (id >= kRadioEpld && id <= kRadioCustomRules) cmp_drc_click_rules_radio(dialog, id);
  else cmp_drc_set_rules_radio(dialog);
  return 0;
}

int cmp_do_all_for_report(HWND dialog) {
  bool all = true;
  for (int box : kReportBoxes) all = all && IsDlgButtonChecked(dialog, box) == BST_CHECKED;
  CheckDlgButton(dialog, kReportAll, all ? BST_CHECKED : BST_UNCHECKED);
  return all ? 1 : 0;
}

std::intptr_t cmp_do_report_file(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    cmp_center_window(dialog, 1, 1, 1, 1);
    for (int i = 0; i < 4; ++i) CheckDlgButton(dialog, kReportBoxes[i], *report_field(i) ? BST_CHECKED : BST_UNCHECKED);
    cmp_do_all_for_report(dialog);
    return enable_ok(dialog);
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  if (is_ok(id)) {
    for (int i = 0; i < 4; ++i) *report_field(i) = IsDlgButtonChecked(dialog, kReportBoxes[i]) == BST_CHECKED ? 1 : 0;
    EndDialog(dialog, 1);
    cmp_write_option_file(0, 0);
  } else if (is_cancel(id)) {
    EndDialog(dialog, 0);
  } else if (id == kReportAll && HIWORD(wparam) == BN_CLICKED) {
    const UINT state = IsDlgButtonChecked(dialog, kReportAll);
    for (int box : kReportBoxes) CheckDlgButton(dialog, box, state);
  } else if (id == 116 || id == 117 || id == 137 || id == 180) {
    cmp_do_all_for_report(dialog);
  }
  return 0;
}
