// The Device Options dialog of the product-term families: the security bit,
// the turbo bit (per chip) and, for the SlateS family, the JTAG port and
// its user code; the global variant also holds the reserved percentages.
// The global variant edits GLOBAL_PROJECT_DEVICE_OPTIONS, the individual
// variant the device options of the selected chip.  A setting is written
// only when it differs from what was loaded; the edit log begun by the first
// write is ended with kind 7 before the dialog closes, in both variants.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"

namespace {

constexpr const char* kUnit = "asgdvcop";
constexpr int kEditKind = 7;

// Global variables and chip options.
constexpr int kGlobalSecurity = 107;
constexpr int kGlobalJtag = 114;
constexpr int kGlobalUserCode = 332;
constexpr int kGlobalLogicCells = 105;
constexpr int kGlobalIoPins = 106;
constexpr int kChipSecurity = 58;
constexpr int kChipTurbo = 59;
constexpr int kChipJtag = 67;
constexpr int kChipUserCode = 331;

// The loaded values below are the baseline that OK compares the controls against. For the boxes 2
// means not set, for the user code -1 does. They live at file scope, so they outlast the dialog
// and are reset at the next opening.
int asg_acf_security_value = 2;
int asg_acf_turbo_value = 2;
int asg_acf_jtag_value = 2;
int asg_acf_jtag_user_code = -1;
int asg_acf_logic_cell_percent = 0;
int asg_acf_io_pin_percent = 0;
int asg_dvcop_changed = 0;
int asg_dvcop_is_global_box = 1;
// While this is 0, the JTAG box and the user code are neither loaded, checked nor written.
int jtag_flag = 0;
// Set when the individual variant opens, so that OK writes to the same chip the options were
// loaded from. The global variant does not use it.
std::string chip;

hrw_hnode_id node() { return asg_edited_node(); }

// Has to run before a write, so that the write falls inside the log. Later calls find the flag set
// and do not begin the log again.
void begin_edit() {
  if (!asg_dvcop_changed) asg_log_edits_to_acf(1, kEditKind);
  asg_dvcop_changed = 1;
}

// A box's state, the loaded state kept while the box still shows it (a
// loaded TRI shows as checked and stays TRI).
int box_state(HWND dialog, int control, int loaded) {
  // With 3 loaded the box shows 1. Left alone it yields 3 again, which equals the loaded value and
  // so causes no write; unchecked it yields 0.
  const int shown = static_cast<int>(IsDlgButtonChecked(dialog, control));
  const int loaded_shown = loaded == 3 ? 1 : loaded;
  return shown == loaded_shown ? loaded : shown;
}

// Leading zeros are not kept: a typed 00FF is 255 and is stored as FF.
std::string code_text(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(code));
  return text;
}

std::string chip_option(int variable) {
  char value[ACF_TEXT_SIZE + 1] = "";
  // A chip without the option gives an empty string, which code_of_text turns into -1.
  if (hrw_asg_get_next_device_option(nullptr, node(), ACF_FILE_ACF, 0, chip.c_str(), variable, nullptr, nullptr,
                                     nullptr, 0, nullptr, value, sizeof value) == nullptr)
    return {};
  return value;
}

std::string global_variable(int variable) {
  char value[ACF_TEXT_SIZE + 1] = "";
  hrw_acf_get_variable(node(), ACF_FILE_ACF, 0, variable, nullptr, value, sizeof value);
  return value;
}

int code_of_text(const std::string& text) {
  if (text.empty()) return -1;
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
}

void load_code(HWND dialog, const std::string& text) {
  // The limit of 4 holds for typing, not for text set by the program. A longer stored code is
  // therefore shown whole, and asg_dvcop_parse_slates_code rejects it on OK if it is left so.
  SendDlgItemMessage(dialog, ASG_DO_USER_CODE, EM_LIMITTEXT, 4, 0);
  asg_acf_jtag_user_code = code_of_text(text);
  SetDlgItemText(dialog, ASG_DO_USER_CODE, text.c_str());
}

// Leaves the hourglass on; the two init functions that call it turn it off once their values are
// loaded.
void prepare(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_dvcop_changed = 0;
  asg_red_file_path(dialog);
}

void asg_dvcop_init_global_dlg(HWND dialog) {
  prepare(dialog);
  asg_acf_security_value = asg_check_value_of_text(global_variable(kGlobalSecurity).c_str());
  asg_show_check(dialog, ASG_DO_SECURITY, asg_acf_security_value);
  if (jtag_flag) {
    load_code(dialog, global_variable(kGlobalUserCode));
    asg_acf_jtag_value = asg_check_value_of_text(global_variable(kGlobalJtag).c_str());
    asg_show_check(dialog, ASG_DO_JTAG, asg_acf_jtag_value);
  }
  asg_spin_init_values_from_acf(dialog, node());
  // The baseline percentages are read back through the dialog, so the controls have to be filled
  // first.
  asg_spin_get_current_percentages(dialog, &asg_acf_io_pin_percent, &asg_acf_logic_cell_percent);
  ge_unset_hourglass();
}

void asg_dvcop_init_individual_dlg(HWND dialog) {
  prepare(dialog);
  char selected[256] = "";
  asg_set_n_get_selected_chip(0, selected, sizeof selected);
  chip = selected;
  asg_acf_turbo_value = asg_check_value_of_text(chip_option(kChipTurbo).c_str());
  asg_show_check(dialog, ASG_DO_TURBO, asg_acf_turbo_value);
  asg_acf_security_value = asg_check_value_of_text(chip_option(kChipSecurity).c_str());
  asg_show_check(dialog, ASG_DO_SECURITY, asg_acf_security_value);
  if (jtag_flag) {
    load_code(dialog, chip_option(kChipUserCode));
    asg_acf_jtag_value = asg_check_value_of_text(chip_option(kChipJtag).c_str());
    asg_show_check(dialog, ASG_DO_JTAG, asg_acf_jtag_value);
  }
  ge_unset_hourglass();
}

bool asg_dvcop_get_jtag_user_code(HWND dialog, int* code) {
  // The buffer is much larger than a valid code so that overlong input arrives as such. With room
  // for four characters, 12345 would be cut to 1234 and accepted.
  char text[129] = "";
  GetDlgItemText(dialog, ASG_DO_USER_CODE, text, sizeof text);
  const int value = asg_dvcop_parse_slates_code(text);
  if (value == -2) {
    asg_msg(kAsgBadSlatesCode);
    // The rejected text is selected, so that typing replaces it, and the dialog stays open.
    SendDlgItemMessage(dialog, ASG_DO_USER_CODE, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, ASG_DO_USER_CODE));
    return false;
  }
  *code = value;
  return true;
}

void set_global(int variable, const std::string& value) {
  begin_edit();
  hrw_acf_set_variable(node(), ACF_FILE_ACF, 1, variable, value.empty() ? nullptr : value.c_str());
}

void end_dialog(HWND dialog) {
  asg_log_edits_to_acf(0, kEditKind);
  EndDialog(dialog, asg_dvcop_changed);
}

void asg_dvcop_global_ok(HWND dialog) {
  ge_set_hourglass();
  int pins = 0, cells = 0, code = -1;
  // Percentages and user code are both checked before the first write, so a refused OK leaves the
  // assignments as they were. Without JTAG the code stays -1 and is not looked at again.
  if (!asg_spin_get_final_percentages(dialog, &pins, &cells) || (jtag_flag && !asg_dvcop_get_jtag_user_code(dialog, &code))) {
    ge_unset_hourglass();
    return;
  }
  if (pins != asg_acf_io_pin_percent) set_global(kGlobalIoPins, std::to_string(pins));
  if (cells != asg_acf_logic_cell_percent) set_global(kGlobalLogicCells, std::to_string(cells));
  const int security = box_state(dialog, ASG_DO_SECURITY, asg_acf_security_value);
  if (security != asg_acf_security_value) set_global(kGlobalSecurity, security == 2 ? "" : asg_check_value_text(security));
  if (jtag_flag) {
    // A cleared field is stored here as FFFF, whereas the individual variant deletes the option. A
    // field that was empty and stays empty compares -1 with -1 and writes nothing.
    if (code != asg_acf_jtag_user_code) set_global(kGlobalUserCode, code < 0 ? "FFFF" : code_text(code));
    const int jtag = box_state(dialog, ASG_DO_JTAG, asg_acf_jtag_value);
    if (jtag != asg_acf_jtag_value) set_global(kGlobalJtag, jtag == 2 ? "" : asg_check_value_text(jtag));
  }
  ge_unset_hourglass();
  end_dialog(dialog);
}

// Replaces one option of the chip: the loaded one goes, the new one (unless
// not set: code -1, box state 2) comes; code tells a user code from a box.
void asg_dvcop_change_option_in_acf(int variable, int loaded, int value, bool code) {
  if (value == loaded) return;
  begin_edit();
  // The two kinds need different markers for not set: 2 is a valid user code, so testing it like a
  // box state would lose it.
  const bool had = code ? loaded != -1 : loaded != 2;
  if (had) {
    char found_chip[256] = "";
    int found_variable = 0;
    if (hrw_asg_get_next_device_option(nullptr, node(), ACF_FILE_ACF, 0, chip.c_str(), variable, nullptr, nullptr,
                                       found_chip, sizeof found_chip, &found_variable, nullptr, 0) != nullptr) {
      // The entry found must be for this very option and chip before anything is deleted;
      // otherwise the change is abandoned, with no new value added.
      if (found_variable != variable || !asg_equal_nocase(found_chip, chip)) {
        asg_internal_error(kUnit, "asg_dvcop_change_option_in_acf");
        return;
      }
      hrw_asg_delete_device_option(node(), ACF_FILE_ACF, 0, chip.c_str(), variable, nullptr);
    }
  }
  // Going from a set value to not set ends here, after the deletion. Going from not set to a value
  // skips the deletion and reaches the add below.
  if (code ? value == -1 : value == 2) return;
  const std::string text = code ? code_text(value) : asg_check_value_text(value);
  if (hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, chip.c_str(), variable, text.c_str()) == 0)
    asg_report_not_completed(0, "add", asg_assignment_text(variable, text.c_str()).c_str(), ("chip " + chip).c_str());
}

void asg_dvcop_individual_ok(HWND dialog) {
  int code = -1;
  // The code is checked before the hourglass appears and before the first option is changed, so a
  // bad code can simply return.
  if (jtag_flag && !asg_dvcop_get_jtag_user_code(dialog, &code)) return;
  ge_set_hourglass();
  asg_dvcop_change_option_in_acf(kChipSecurity, asg_acf_security_value,
                                 box_state(dialog, ASG_DO_SECURITY, asg_acf_security_value), false);
  asg_dvcop_change_option_in_acf(kChipTurbo, asg_acf_turbo_value, box_state(dialog, ASG_DO_TURBO, asg_acf_turbo_value),
                                 false);
  if (jtag_flag) {
    asg_dvcop_change_option_in_acf(kChipJtag, asg_acf_jtag_value, box_state(dialog, ASG_DO_JTAG, asg_acf_jtag_value),
                                   false);
    asg_dvcop_change_option_in_acf(kChipUserCode, asg_acf_jtag_user_code, code, true);
  }
  ge_unset_hourglass();
  end_dialog(dialog);
}

}  // namespace

// Returns -1 for empty text, -2 for invalid text and otherwise 0 to 65535, so a code never
// collides with the markers: 1F gives 31, 12345 and G1 give -2.
int asg_dvcop_parse_slates_code(const char* text) {
  const std::size_t n = std::strlen(text);
  if (n == 0) return -1;
  if (n > 4) return -2;
  // strtol alone would accept a sign, leading blanks or an 0x prefix and stop silently at a bad
  // character. The cast keeps negative char values out of isxdigit.
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return -2;
  return static_cast<int>(std::strtol(text, nullptr, 16));
}

std::intptr_t asg_device_options_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      int flag = 1;
      // asg_device_options_dlg_box stores this flag before it opens the dialog, and it picks the
      // variant here.
      asg_set_n_get_default_flag(0, &flag);
      asg_dvcop_is_global_box = flag != 0 ? 1 : 0;
      // The entry function passes 1 for family code 15 and 0 for the other families that use this
      // procedure.
      jtag_flag = lparam != 0 ? 1 : 0;
      asg_acf_security_value = asg_acf_turbo_value = asg_acf_jtag_value = 2;
      asg_acf_jtag_user_code = -1;
      if (asg_dvcop_is_global_box) {
        // The spin controls must be set up before the init function fills them; WM_DESTROY
        // releases them under the same global flag.
        asg_spin_init_controls(dialog);
        asg_dvcop_init_global_dlg(dialog);
      } else {
        asg_dvcop_init_individual_dlg(dialog);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        if (asg_dvcop_is_global_box) asg_dvcop_global_ok(dialog);
        else asg_dvcop_individual_ok(dialog);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        // Nothing was written: the edit log was never begun.
        EndDialog(dialog, 0);
        return TRUE;
      }
      return asg_spin_dlg_proc(dialog, message, wparam, lparam);
    case WM_CTLCOLORSTATIC:
      if (asg_dvcop_is_global_box) return TRUE;
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_DESTROY:
      if (asg_dvcop_is_global_box) asg_spin_destroy_controls(dialog);
      return FALSE;
    default: return asg_spin_dlg_proc(dialog, message, wparam, lparam);
  }
}
