// Three small pieces of the shell's user interface: the About box (product,
// version, legal notice, memory in use and the active tool's name and
// version), the Preferences dialog (six on/off settings of the ini file, two
// of which show or hide the toolbar and the status bar at once), and the
// resource display, a text the MDI client draws in its bottom-right corner
// every two seconds when SYS_RESOURCE_DISPLAY asks for it.

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>

#include "clrw/clr.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"

namespace {

constexpr msg_id kNoResourceTimer = 0x5301000C;  // S/1/12

// Controls of the About box.
constexpr int kProduct = 100, kVersion = 101, kToolName = 103, kToolVersion = 104, kMemory = 110, kLegal = 117;

// One preference: its [system] key, its check box, the value last
// confirmed and the value of an absent key.
struct preference {
  const char* key;
  int check_box;
  int value;
  int default_value;
};

preference qls_preferences[] = {
    {"SHOW_TOOLBAR", 230, 1, 1},      {"SHOW_STATUS_BAR", 231, 1, 1},  {"ASK_BEFORE_CLOSING", 227, 1, 1},
    {"ICONIZE_COMPILER", 228, 1, 0},  {"ICONIZE_SIMULATOR", 229, 1, 0}, {"ASK_BEFORE_DELETING_FILES", 232, 1, 1},
};

// The resource display.
struct resource_display {
  HWND window = nullptr;
  int mode = 0;  // 0 off, 1 "ON", 2 "VERBOSE"
  bool timer_runs = false;
  int width = 0, height = 0;  // the largest text measured so far
};
resource_display sys_res;

constexpr UINT kResourceTimer = 1;
constexpr UINT kResourcePeriod = 2000;

void register_templates(HINSTANCE instance) {
  if (FindResource(instance, "qls_about_box", RT_DIALOG) != nullptr) return;
  MwRegisterDialog(instance, "qls_about_box",
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 250, 170,
                                 "About Quellis"},
                   {{"STATIC", "", kProduct, SS_CENTER, 8, 8, 234, 10},
                    {"STATIC", "", kVersion, SS_CENTER, 8, 20, 234, 10},
                    {"STATIC", "", kLegal, SS_LEFT, 8, 36, 234, 60},
                    {"STATIC", "Memory in use:", -1, SS_LEFT, 8, 100, 70, 10},
                    {"STATIC", "", kMemory, SS_LEFT, 80, 100, 80, 10},
                    {"STATIC", "Active tool:", -1, SS_LEFT, 8, 114, 70, 10},
                    {"STATIC", "", kToolName, SS_LEFT, 80, 114, 162, 10},
                    {"STATIC", "", kToolVersion, SS_LEFT, 80, 126, 162, 10},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 148, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 130, 148, 50, 14}});
  MwRegisterDialog(instance, "QLS_PREFERENCES_BOX",
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 200, 120,
                                 "Preferences"},
                   {{"BUTTON", "Show &Toolbar", 230, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 8, 180, 12},
                    {"BUTTON", "Show &Status Bar", 231, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 22, 180, 12},
                    {"BUTTON", "Ask before &Closing Quellis", 227, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 36, 180, 12},
                    {"BUTTON", "Minimize the C&ompiler while it runs", 228, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 50,
                     180, 12},
                    {"BUTTON", "Minimize the S&imulator while it runs", 229, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 64,
                     180, 12},
                    {"BUTTON", "Ask before &Deleting Files", 232, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 78, 180, 12},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 98, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 110, 98, 50, 14}});
}

// The active tool's name and version text in the About box.
void show_active_tool(HWND dialog) {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  const mapp_rec* m = active != nullptr ? qls_window_to_mapp_rec(active) : nullptr;
  if (m == nullptr) return;
  const char* name = qls_get_string(m->attributes.name_string_id);
  SetDlgItemText(dialog, kToolName, name != nullptr ? name : "");
  const auto* version = reinterpret_cast<const char*>(qls_send_message(active, QLSM_GET_VERSION, 0, 0));
  if (version != nullptr) SetDlgItemText(dialog, kToolVersion, version);
}

void init_about(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetDlgItemText(dialog, kProduct, "Quellis");
  SetDlgItemText(dialog, kVersion, qls_version_text());
  SetDlgItemText(dialog, kToolName, "");
  SetDlgItemText(dialog, kToolVersion, "");
  SetDlgItemText(dialog, kLegal, qls_get_legal_buffer());
  char memory[32];
  std::snprintf(memory, sizeof memory, " %ldK", ge_get_totmem() / 1024);
  SetDlgItemText(dialog, kMemory, memory);
  show_active_tool(dialog);
}

// A preference from the ini file: its default when absent, else on unless
// the value is "OFF" (read as the shell reads its flags at start-up).
int read_preference(const preference& p) {
  return ge_get_cfg(p.key) == nullptr ? p.default_value : (qls_cfg_flag_on(p.key) ? 1 : 0);
}

void init_preferences(HWND dialog) {
  ge_dlg_center_window(dialog);
  for (preference& p : qls_preferences) {
    p.value = read_preference(p);
    CheckDlgButton(dialog, p.check_box, p.value != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void confirm_preferences(HWND dialog) {
  for (preference& p : qls_preferences) {
    p.value = IsDlgButtonChecked(dialog, p.check_box) == BST_CHECKED ? 1 : 0;
    ge_put_cfg(p.key, p.value != 0 ? "ON" : "OFF");
  }
}

// Shows or hides a bar when its shown flag differs from the confirmed value.
void apply_bar(int shown, int wanted, void (*set)(int), void (*open)(), void (*close)()) {
  if (shown == wanted) return;
  set(wanted);
  if (wanted != 0) open();
  else close();
}

std::string resource_text() {
  char text[160];
  std::snprintf(text, sizeof text, "  Free Memory %4ldK\n  System Resources %3d%%", 0L, ge_get_sys_resources());
  std::string result = text;
  if (sys_res.mode == 2) {
    std::snprintf(text, sizeof text, "\n  Memory in Use %4ldK", ge_get_totmem() / 1024);
    result += text;
  }
  return result;
}

}  // namespace

// --- The About box ----------------------------------------------------------------------------------------

std::intptr_t qls_about_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_about(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wparam) == IDOK ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}

int qls_dlg_about(HWND parent) {
  HINSTANCE instance = qls_get_current_instance();
  register_templates(instance);
  return qls_dialog_box(instance, "qls_about_box", parent, qls_about_dlg_proc) == 1 ? 1 : 0;
}

// --- Preferences ------------------------------------------------------------------------------------------

std::intptr_t qls_preferences_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_preferences(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    confirm_preferences(dialog);
    EndDialog(dialog, 1);
    return TRUE;
  }
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

int qls_dlg_preferences(HWND parent) {
  const int toolbar = qls_get_show_toolbar();
  const int status_bar = qls_get_show_status_bar();
  HINSTANCE instance = qls_get_current_instance();
  register_templates(instance);
  const int result = ge_dialog_box(instance, "QLS_PREFERENCES_BOX", parent, qls_preferences_dlg_proc);
  if (result == 0) return 0;
  apply_bar(toolbar, qls_preferences[0].value, qls_set_show_toolbar, qls_toggle_toolbar_off_to_on,
            qls_toggle_toolbar_on_to_off);
  apply_bar(status_bar, qls_preferences[1].value, qls_set_show_status_bar, qls_toggle_status_bar_off_to_on,
            qls_toggle_status_bar_on_to_off);
  return result;
}

// --- The resource display ---------------------------------------------------------------------------------

void qls_start_sys_resource_display(HWND window) {
  if (sys_res.timer_runs) return;
  sys_res.window = window;
  const char* setting = ge_get_cfg("SYS_RESOURCE_DISPLAY");
  sys_res.mode = 0;
  if (setting != nullptr && strcasecmp(setting, "ON") == 0) sys_res.mode = 1;
  if (setting != nullptr && strcasecmp(setting, "VERBOSE") == 0) sys_res.mode = 2;
  if (sys_res.mode == 0) return;
  if (SetTimer(window, kResourceTimer, kResourcePeriod, qls_sys_res_timer_func) == 0) {
    qls_message(kNoResourceTimer);
    return;
  }
  sys_res.timer_runs = true;
}

void qls_stop_sys_resource_display(HWND) {
  if (!sys_res.timer_runs) return;
  KillTimer(sys_res.window, kResourceTimer);
  sys_res.timer_runs = false;
}

void qls_sys_res_timer_func(HWND window, UINT, UINT, DWORD) {
  if (sys_res.mode == 0 || window == nullptr) return;
  const std::string text = resource_text();
  HDC dc = GetDC(window);
  const int old_mode = SetBkMode(dc, OPAQUE);
  const COLORREF old_back = SetBkColor(dc, clr_c_sys_get_color(dc, CLR_APPLICATION_WORKSPACE));
  const COLORREF old_text = SetTextColor(dc, clr_c_sys_get_color(dc, CLR_TEXT));
  RECT measured{0, 0, 1024, 1024};
  DrawText(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_RIGHT);
  sys_res.width = std::max(sys_res.width, static_cast<int>(measured.right - measured.left));
  sys_res.height = std::max(sys_res.height, static_cast<int>(measured.bottom - measured.top));
  RECT client;
  GetClientRect(window, &client);
  RECT place{client.right - sys_res.width, client.bottom - sys_res.height, client.right, client.bottom};
  HBRUSH back = CreateSolidBrush(GetBkColor(dc));
  FillRect(dc, &place, back);  // a shorter text leaves nothing of a longer one
  DeleteObject(back);
  DrawText(dc, text.c_str(), -1, &place, DT_RIGHT);
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
  SetBkMode(dc, old_mode);
  ReleaseDC(window, dc);
}
