// The Verilog and VHDL netlist writer settings and the XNF netlist reader
// settings: fields of the options record, each set and stored only when the
// open dialog has its control, written with the options at OK.

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "cmpw/cmp_internal.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

namespace {

constexpr msg_id kBadTimeScale = 0x532F0025;  // S-47-37, the text
constexpr int kOk = 185, kCancel = 101;

// Verilog writer.
constexpr int kVlgTimeScale = 285;
constexpr int kVlgOwnFile = 274, kVlgSdf21 = 275, kVlgSdf10 = 283;
// VHDL writer.
constexpr int kVhdOwnFile = 276, kVhdSdf21 = 277, kVhdSdf10 = 282;
constexpr int kVhdConfiguration = 278;
// XNF reader.
constexpr int kXnfPins = 257, kXnfInternal = 258, kXnfTdx = 259, kXnfTranslate = 260;

bool is_ok(int id) { return id == IDOK || id == kOk; }
bool is_cancel(int id) { return id == IDCANCEL || id == kCancel; }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::intptr_t enable_ok(HWND dialog) {
  return ge_set_enable_dlg_button(dialog, kOk, cmp_compile_state != 1 ? 1 : 0, kCancel);
}

// Three delay radio buttons from a setting: own file, SDF 2.1, SDF 1.0.
void show_delays(HWND dialog, const char* setting, const char* own, const int (&radios)[3]) {
  const char* values[3] = {own, "SDF_2.1", "SDF_1.0"};
  for (int i = 0; i < 3; ++i) {
    if (strcasecmp(setting, values[i]) != 0) continue;
    for (int j = 0; j < 3; ++j) CheckDlgButton(dialog, radios[j], i == j ? BST_CHECKED : BST_UNCHECKED);
  }
}

// The checked delay radio's value (own file when none of the SDF ones).
const char* chosen_delays(HWND dialog, const char* own, const int (&radios)[3]) {
  if (checked(dialog, radios[1])) return "SDF_2.1";
  if (checked(dialog, radios[2])) return "SDF_1.0";
  return own;
}

// --- Verilog -------------------------------------------------------------------------------

constexpr int kVlgRadios[3] = {kVlgOwnFile, kVlgSdf21, kVlgSdf10};
constexpr int kVhdRadios[3] = {kVhdOwnFile, kVhdSdf21, kVhdSdf10};

}  // namespace

int is_idd_in_vlg_dlg(HWND dialog, int id) { return is_idd_in_dlg(dialog, id); }
int is_idd_in_vhd_dlg(HWND dialog, int id) { return is_idd_in_dlg(dialog, id); }

void cmp_vlg_dlg_init(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetDlgItemText(dialog, kVlgTimeScale, cmp_opt.netlist_time_scale);
  show_delays(dialog, cmp_opt.verilog_delay_constructs, "VO_FILE", kVlgRadios);
}

int cmp_vlg_ok_for_ok(HWND dialog) {
  if (!is_idd_in_vlg_dlg(dialog, kVlgTimeScale)) return 1;
  char text[1025] = "";
  GetDlgItemText(dialog, kVlgTimeScale, text, sizeof text);
  char typed[1025];
  std::snprintf(typed, sizeof typed, "%s", text);
  if (cmp_is_good_time_scale_value(text)) {
    SetDlgItemText(dialog, kVlgTimeScale, text);
    return 1;
  }
  msg_msg(cmp_msg_handle, kBadTimeScale, typed);
  HWND box = GetDlgItem(dialog, kVlgTimeScale);
  if (IsWindowEnabled(box) && GetFocus() != box) SetFocus(box);
  SendMessage(box, EM_SETSEL, 0, -1);
  return 0;
}

void cmp_vlg_dlg_ok(HWND dialog) {
  if (is_idd_in_vlg_dlg(dialog, kVlgTimeScale))
    GetDlgItemText(dialog, kVlgTimeScale, cmp_opt.netlist_time_scale, sizeof cmp_opt.netlist_time_scale);
  if (!is_idd_in_vlg_dlg(dialog, kVlgOwnFile)) return;
  if (cmp_apply_sdf_choice(chosen_delays(dialog, "VO_FILE", kVlgRadios), cmp_opt.verilog_delay_constructs,
                           cmp_opt.vhdl_delay_constructs, cmp_opt.edif_delay_constructs))
    synchronize_sdf_message(dialog);
}

std::intptr_t cmp_do_vlg_writer_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    cmp_vlg_dlg_init(dialog);
    return enable_ok(dialog);
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  if (is_ok(id)) {
    if (!cmp_vlg_ok_for_ok(dialog)) return 1;
    cmp_vlg_dlg_ok(dialog);
    cmp_write_option_file(0, 0);
    EndDialog(dialog, 1);
    return 1;
  }
  if (is_cancel(id)) {
    EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

// --- VHDL writer ------------------------------------------------------------------------------

void cmp_vhd_dlg_init(HWND dialog) {
  ge_dlg_center_window(dialog);
  show_delays(dialog, cmp_opt.vhdl_delay_constructs, "VHO_FILE", kVhdRadios);
  CheckDlgButton(dialog, kVhdConfiguration, cmp_opt.vhdl_generate_configuration ? BST_CHECKED : BST_UNCHECKED);
}

void cmp_vhd_dlg_ok(HWND dialog) {
  bool changed = false;
  if (is_idd_in_vhd_dlg(dialog, kVhdOwnFile))
    changed = cmp_apply_sdf_choice(chosen_delays(dialog, "VHO_FILE", kVhdRadios), cmp_opt.vhdl_delay_constructs,
                                   cmp_opt.edif_delay_constructs, cmp_opt.verilog_delay_constructs) != 0;
  if (is_idd_in_vhd_dlg(dialog, kVhdConfiguration)) cmp_opt.vhdl_generate_configuration = checked(dialog, kVhdConfiguration);
  if (changed) synchronize_sdf_message(dialog);
  cmp_write_option_file(0, 0);
  EndDialog(dialog, 1);
}

std::intptr_t cmp_do_vhd_writer_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    cmp_vhd_dlg_init(dialog);
    return enable_ok(dialog);
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  if (is_ok(id)) {
    cmp_vhd_dlg_ok(dialog);
    return 1;
  }
  if (is_cancel(id)) {
    EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

// --- XNF reader -------------------------------------------------------------------------------

std::intptr_t cmp_do_xnf_reader(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    cmp_center_window(dialog, 1, 1, 1, 1);
    CheckDlgButton(dialog, kXnfInternal, cmp_opt.xnf_tri_state_option == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kXnfPins, cmp_opt.xnf_tri_state_option == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kXnfTdx, cmp_opt.xnf_write_tdx ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kXnfTranslate, cmp_opt.xnf_translate_internal_nodes ? BST_CHECKED : BST_UNCHECKED);
    return enable_ok(dialog);
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  if (is_ok(id)) {
    cmp_opt.xnf_tri_state_option = checked(dialog, kXnfInternal) ? 0 : 1;
    cmp_opt.xnf_write_tdx = checked(dialog, kXnfTdx);
    cmp_opt.xnf_translate_internal_nodes = checked(dialog, kXnfTranslate);
    EndDialog(dialog, 1);
    cmp_write_option_file(0, 0);
  } else if (is_cancel(id)) {
    EndDialog(dialog, 0);
  }
  return 0;
}
