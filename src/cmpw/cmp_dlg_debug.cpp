// The compiler debug settings dialog, reached through the module's debug
// entry: the debug-run flag, the fifteen stage and sub-step switches, the
// logic synthesizer's debug mask, and reading or setting any ini or project
// setting by name.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmpw/cmp_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

namespace {

constexpr msg_id kUnknownSetting = 0x532F002C;  // S-47-44, the name
// The numbers in this group are control ids in the dialog template and must agree with it; other
// ids appear as bare numbers in the table and handlers below.
constexpr int kDebugRun = 109;
constexpr int kMask = 136;
// Both are check boxes used as push buttons: each handler unchecks them again, so a later click
// acts afresh.
constexpr int kClearAll = 108, kSetAll = 150;
constexpr int kSystemSetting = 198, kSettingName = 203, kSettingValue = 204;
constexpr const char* kLattixDevopt = "LATTIX_DEVOPT";

// Working copy of the mask while the dialog is open. cmp_debug_setup loads it from cmp_opt and
// cmp_debug_ok writes it back, so edits are dropped on cancel.
int cmp_logsyn_debug = 0;

// Ties a check box to the cmp_options flag it edits; the member pointer lets one loop serve all
// the flags.
struct debug_switch {
  int box;
  int cmp_options::*field;
};
// Setup, clear-all and OK loop over this table, so a new row is loaded, cleared and stored without
// more code. cmp_debug_set_all keeps its own lists of box ids, and a new box has to be entered
// there too.
const debug_switch kSwitches[] = {
    {139, &cmp_options::do_netext},   {140, &cmp_options::do_netin},   {186, &cmp_options::do_func_snf},
    {145, &cmp_options::do_logsyn},   {153, &cmp_options::do_smp},     {134, &cmp_options::do_equations},
    {135, &cmp_options::do_ls_process}, {106, &cmp_options::do_balancer}, {138, &cmp_options::do_mpp},
    {119, &cmp_options::do_fit},      {151, &cmp_options::do_timing_snf}, {152, &cmp_options::do_snf2edf},
    {104, &cmp_options::do_asm},      {113, &cmp_options::do_db_dump}, {184, &cmp_options::do_db_write},
};

bool checked(HWND dialog, int box) { return IsDlgButtonChecked(dialog, box) == BST_CHECKED; }
void set_check(HWND dialog, int box, bool on) { CheckDlgButton(dialog, box, on ? BST_CHECKED : BST_UNCHECKED); }

// Reads at most size characters: the buffer has one more byte for the terminator, and the string
// is then cut at the first null.
std::string item_text(HWND dialog, int id, int size) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::string trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Blank text has no first character to keep, and substr with npos as its start would throw.
  if (first == std::string::npos) return {};
  // For "  a b\t" first is 2 and the last kept character is at 4, so 4 - 2 + 1 = 3 characters, "a
  // b", remain; inner blanks stay.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool known_project_variable(const std::string& name) {
  return hrw_old_string_to_variable_type(0, name.c_str()) != 0;
}

}  // namespace

void cmp_display_logsyn_debug(HWND dialog) {
  char text[16];
  // Eight hex digits with leading zeros: a mask of 31 shows as 0000001f.
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(cmp_logsyn_debug));
  SetDlgItemText(dialog, kMask, text);
}

void cmp_handle_logsyn_debug(HWND dialog, WPARAM wparam) {
  if (HIWORD(wparam) != EN_KILLFOCUS) return;
  const std::string text = item_text(dialog, kMask, 1024);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  // When no hex digit was read, end still points at the start and the old mask stays. Reading
  // stops at the first bad character, so "1fz" gives 1f; the redisplay below then replaces what
  // was typed with the value in force.
  if (end != text.c_str()) cmp_logsyn_debug = static_cast<int>(static_cast<unsigned>(value));
  cmp_display_logsyn_debug(dialog);
}

void cmp_debug_setup(HWND dialog) {
  set_check(dialog, kDebugRun, cmp_debug_flag != 0);
  for (const debug_switch& s : kSwitches) set_check(dialog, s.box, cmp_opt.*s.field != 0);
  set_check(dialog, kClearAll, false);
  set_check(dialog, kSetAll, false);
  cmp_logsyn_debug = cmp_opt.logsyn_debug;
  cmp_display_logsyn_debug(dialog);
}

void cmp_debug_clr_all(HWND dialog) {
  for (const debug_switch& s : kSwitches) set_check(dialog, s.box, false);
  set_check(dialog, kClearAll, false);
  set_check(dialog, kSetAll, false);
  cmp_logsyn_debug = 0;
  cmp_display_logsyn_debug(dialog);
}

// Selects a full run, not every box: the whole synthesizer (145) goes on and its single steps 153,
// 134 and 135 go off. Checking a box from code sends no click, so the lists must themselves keep
// the rules of the click handlers below.
void cmp_debug_set_all(HWND dialog) {
  for (int box : {139, 140, 145, 106, 138, 151, 152, 119, 104}) set_check(dialog, box, true);
  for (int box : {186, 153, 134, 135, 113, 184, kClearAll, kSetAll}) set_check(dialog, box, false);
  cmp_logsyn_debug = 0;
  cmp_display_logsyn_debug(dialog);
}

// Without the partitioner there is no fitting; the fitter needs the partitioner.
void cmp_debug_handle_mpp(HWND dialog) {
  if (!checked(dialog, 138)) set_check(dialog, 119, false);
}

void cmp_debug_handle_fitter(HWND dialog) {
  if (checked(dialog, 119)) set_check(dialog, 138, true);
}

// The whole logic synthesizer and its single steps exclude each other.
void cmp_debug_handle_primsyn(HWND dialog, int clicked_145) {
  if (clicked_145) {
    // Switching 145 off leaves the single steps as they are. A click on a step, by contrast,
    // clears 145 even if that click unchecked the step.
    if (checked(dialog, 145))
      for (int box : {153, 134, 135}) set_check(dialog, box, false);
    return;
  }
  set_check(dialog, 145, false);
}

void cmp_handle_ini_variable(HWND dialog, WPARAM wparam) {
  if (HIWORD(wparam) != EN_KILLFOCUS) return;
  std::string name = item_text(dialog, kSettingName, 2048);
  // The name ends at its first space; without one, find gives npos and substr keeps the whole
  // text.
  name = name.substr(0, name.find(' '));
  std::string value;
  if (checked(dialog, kSystemSetting)) {
    const char* v = ge_get_cfg(name.c_str());
    value = v != nullptr ? v : "";
  } else if (strcasecmp(name.c_str(), kLattixDevopt) == 0) {
    // This name is shown with a blank value and is not looked up.
    value.clear();
  } else if (known_project_variable(name)) {
    const char* v = ge_get_prj_cfg(name.c_str());
    value = v != nullptr ? v : "";
  } else {
    // After the message the value is still empty, so the box below is blanked and does not keep
    // the value of the previous name.
    msg_msg(cmp_msg_handle, kUnknownSetting, name.c_str());
  }
  SetDlgItemText(dialog, kSettingValue, value.substr(0, 2048).c_str());
}

void cmp_save_ini_variable(HWND dialog) {
  const std::string name = trimmed(item_text(dialog, kSettingName, 2048));
  if (name.empty()) return;
  const std::string value = trimmed(item_text(dialog, kSettingValue, 2048));
  // An empty value box is passed on as a null pointer. The pointer refers into value, which has to
  // live until the calls below are done.
  const char* stored = value.empty() ? nullptr : value.c_str();
  if (checked(dialog, kSystemSetting)) {
    // System settings go through without the project variable check, so their names are not tested
    // here.
    ge_put_cfg(name.c_str(), stored);
    return;
  }
  if (strcasecmp(name.c_str(), kLattixDevopt) == 0)
    cmp_services().bak_translate_cmp_lattix_devopt(stored != nullptr ? stored : "");
  if (known_project_variable(name)) {
    ge_put_prj_cfg(name.c_str(), stored);
    // The options are read again so that the memory copy follows the changed project setting.
    cmp_read_option_file();
  } else {
    msg_msg(cmp_msg_handle, kUnknownSetting, name.c_str());
  }
}

void cmp_debug_ok(HWND dialog) {
  cmp_debug_flag = checked(dialog, kDebugRun) ? 1 : 0;
  for (const debug_switch& s : kSwitches) cmp_opt.*s.field = checked(dialog, s.box) ? 1 : 0;
  cmp_opt.logsyn_debug = cmp_logsyn_debug;
  cmp_opt.debug_mode = cmp_debug_flag;
  // EndDialog just marks the dialog for closing; its controls exist until the dialog procedure
  // returns, so cmp_save_ini_variable can still read them.
  EndDialog(dialog, 1);
  // Must precede cmp_save_ini_variable, which may read the option file again while the new
  // switches would otherwise exist in memory alone.
  cmp_write_option_file(0, 0);
  cmp_save_ini_variable(dialog);
  cmp_setup_boxes();
  if (cmp_window_handle != nullptr) cmp_set_menu(cmp_window_handle);
}

void cmp_debug_cancel(HWND dialog) { EndDialog(dialog, 0); }

std::intptr_t cmp_do_debug(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    cmp_debug_setup(dialog);
    return 0;
  }
  if (message == WM_CLOSE) {
    cmp_debug_cancel(dialog);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK:
    case 185: cmp_debug_ok(dialog); break;
    case IDCANCEL:
    case 101: cmp_debug_cancel(dialog); break;
    case kClearAll: cmp_debug_clr_all(dialog); break;
    case kSetAll: cmp_debug_set_all(dialog); break;
    case 138: cmp_debug_handle_mpp(dialog); break;
    case 119: cmp_debug_handle_fitter(dialog); break;
    case 145:
      // Other notifications from 145 are ignored, since the handler takes its second argument as
      // proof of a click.
      if (HIWORD(wparam) == BN_CLICKED) cmp_debug_handle_primsyn(dialog, 1);
      break;
    case 134:
    case 135:
    case 153: cmp_debug_handle_primsyn(dialog, 0); break;
    case kMask: cmp_handle_logsyn_debug(dialog, wparam); break;
    case kSettingName: cmp_handle_ini_variable(dialog, wparam); break;
    default: break;
  }
  return 0;
}

// Hands its argument back unchanged whatever happens in the dialog; the result of the dialog box
// is not used.
int cmp_qls_debug(int value) {
  if (cmp_window_handle == nullptr) return value;
  ge_dialog_box(cmp_current_instance, "CMPDEBUGDLG", cmp_window_handle, cmp_do_debug);
  // The dialog runs its own message loop, during which the main window may have gone, so the
  // handle is tested again.
  if (cmp_window_handle == nullptr) return value;
  // The box set may have changed: lay the window out again for its size.
  RECT client{};
  GetClientRect(cmp_window_handle, &client);
  cmp_change_window_size(cmp_window_handle, MAKELPARAM(client.right, client.bottom));
  InvalidateRect(cmp_window_handle, nullptr, TRUE);
  return value;
}
