// The text editor's modal dialogs: Go To, Tab Stops and the hierarchy
// name, with their templates and those of the template, find, replace,
// confirmation and print dialogs.  Each entry copies the caller's values
// into the exchange variables, runs the dialog and copies the results back
// on OK; while a dialog is up the window ignores typed characters.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_windows.h"
#include "tedw/win/tedc_internal.h"

namespace {

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_RADIOBUTTON | WS_TABSTOP;

MwDlgItem ok(short x, short y) {
  return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14};
}
MwDlgItem cancel(short x, short y) {
  return {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14};
}

ted_point ted_goto_cell{1, 1};
int ted_focus_line = 1;
int ted_tab_space = 4;
char ted_hrky_name[129] = "";

// A field read as an unsigned number; 1 when it translates.
int read_unsigned(HWND dialog, int id, std::int32_t* value) {
  char text[16] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  char* end = nullptr;
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p < '0' || *p > '9') return 0;
  const unsigned long v = std::strtoul(p, &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  if (end == nullptr || *end != '\0' || v > 0x7FFFFFFF) return 0;
  *value = static_cast<std::int32_t>(v);
  return 1;
}

void set_number(HWND dialog, int id, long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  SetDlgItemText(dialog, id, text);
}

std::intptr_t goto_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    SendDlgItemMessage(dialog, 256, EM_LIMITTEXT, 6, 0);
    SendDlgItemMessage(dialog, 257, EM_LIMITTEXT, 6, 0);
    set_number(dialog, 256, static_cast<std::uint32_t>(ted_goto_cell.col));
    set_number(dialog, 257, static_cast<std::uint32_t>(ted_goto_cell.line));
    const int field = ted_focus_line != 0 ? 257 : 256;
    SetFocus(GetDlgItem(dialog, field));
    SendDlgItemMessage(dialog, field, EM_SETSEL, 0, -1);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK: {
      std::int32_t col = 0, line = 0;
      if (read_unsigned(dialog, 256, &col) == 0 || col <= 0) {
        ted_u_err_ask_user(33);
        return 1;
      }
      ted_goto_cell.col = col;
      if (read_unsigned(dialog, 257, &line) == 0 || line <= 0) {
        ted_u_err_ask_user(32);
        return 1;
      }
      ted_goto_cell.line = line;
      EndDialog(dialog, 1);
      return 1;
    }
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

std::intptr_t tab_space_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    SendDlgItemMessage(dialog, 258, EM_LIMITTEXT, 6, 0);
    set_number(dialog, 258, ted_tab_space);
    SetFocus(GetDlgItem(dialog, 258));
    SendDlgItemMessage(dialog, 258, EM_SETSEL, 0, -1);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK: {
      std::int32_t value = 0;
      if (read_unsigned(dialog, 258, &value) == 0 || value < 1 || value > 16) {
        ted_u_err_ask_user(31);
        return 1;
      }
      ted_tab_space = value;
      EndDialog(dialog, 1);
      return 1;
    }
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

std::intptr_t hrky_name_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    SetDlgItemText(dialog, 260, ted_hrky_name);
    SendDlgItemMessage(dialog, 259, EM_LIMITTEXT, 128, 0);
    SetDlgItemText(dialog, 259, ted_hrky_name);
    SetFocus(GetDlgItem(dialog, 259));
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK:
      GetDlgItemText(dialog, 259, ted_hrky_name, sizeof ted_hrky_name);
      EndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

// Runs one dialog for the window with its characters held back.
int run(HWND window, const char* name, GeDlgProc procedure) {
  ted_window_record* r = ted_c_rec(window);
  if (r != nullptr) r->dialog_active = 1;
  HWND owner = ted_main_window != nullptr ? ted_main_window : window;
  const int result = ge_dialog_box(ted_current_instance, name, owner, procedure);
  if (ted_window_record* after = ted_c_rec(window)) after->dialog_active = 0;
  return result > 0 ? 1 : 0;
}

}  // namespace

int ted_w_dlg_get_view_goto(HWND window, ted_point* cell, int focus_line) {
  ted_goto_cell = *cell;
  ted_focus_line = focus_line;
  if (run(window, "TED_DLG_VIEW_GOTO", goto_proc) != 1) return 0;
  *cell = ted_goto_cell;
  return 1;
}

int ted_w_dlg_get_opt_tab_space(HWND window, int* tab_space) {
  ted_tab_space = *tab_space;
  if (run(window, "TED_DLG_OPT_TABSPACE", tab_space_proc) != 1) return 0;
  *tab_space = ted_tab_space;
  return 1;
}

int ted_w_dlg_get_hrky_name(HWND window, char* name, int size) {
  ge_strncpy(ted_hrky_name, name, sizeof ted_hrky_name);
  if (run(window, "TED_DLG_FILE_HRKYNAME", hrky_name_proc) != 1) return 0;
  if (size > 0) ge_strncpy(name, ted_hrky_name, static_cast<std::size_t>(size));
  return 1;
}

void ted_w_dlg_register_templates(HINSTANCE instance) {
  MwRegisterDialog(instance, "TED_DLG_VIEW_GOTO", {kModal, 0, 0, 170, 62, "Go To"},
                   {{"STATIC", "&Line:", -1, SS_LEFT, 8, 10, 40, 10},
                    {"EDIT", "", 257, kEdit, 50, 8, 50, 12},
                    {"STATIC", "&Column:", -1, SS_LEFT, 8, 30, 40, 10},
                    {"EDIT", "", 256, kEdit, 50, 28, 50, 12},
                    ok(112, 8),
                    cancel(112, 28)});
  MwRegisterDialog(instance, "TED_DLG_OPT_TABSPACE", {kModal, 0, 0, 170, 44, "Tab Stops"},
                   {{"STATIC", "&Tab stops every", -1, SS_LEFT, 8, 10, 56, 10},
                    {"EDIT", "", 258, kEdit, 66, 8, 34, 12},
                    {"STATIC", "characters", -1, SS_LEFT, 8, 26, 56, 10},
                    ok(112, 6),
                    cancel(112, 24)});
  MwRegisterDialog(instance, "TED_DLG_FILE_HRKYNAME", {kModal, 0, 0, 240, 66, "Hierarchy Down"},
                   {{"STATIC", "Name found:", -1, SS_LEFT, 8, 8, 50, 10},
                    {"STATIC", "", 260, SS_LEFT, 60, 8, 170, 10},
                    {"STATIC", "&Design name:", -1, SS_LEFT, 8, 26, 50, 10},
                    {"EDIT", "", 259, kEdit, 60, 24, 170, 12},
                    ok(124, 46),
                    cancel(180, 46)});
  MwRegisterDialog(
      instance, "TED_DLG_TPL_BOX", {kModal, 0, 0, 200, 140, "Template"},
      {{"LISTBOX", "", 392, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 8, 8, 126, 124},
       ok(142, 8),
       cancel(142, 26)});
  MwRegisterDialog(instance, "TED_DLG_FIND", {kModal, 0, 0, 250, 84, "Find Text"},
                   {{"STATIC", "Fi&nd what:", -1, SS_LEFT, 8, 10, 40, 10},
                    {"EDIT", "", 324, kEdit, 50, 8, 136, 12},
                    {"BUTTON", "Match &whole word", 325, kCheck, 8, 28, 100, 10},
                    {"BUTTON", "Match &case", 326, kCheck, 8, 42, 100, 10},
                    {"BUTTON", "&Pause at end of file", 327, kCheck, 8, 56, 100, 10},
                    {"BUTTON", "&Down", 331, kRadio | WS_GROUP, 120, 28, 50, 10},
                    {"BUTTON", "&Up", 332, kRadio, 120, 42, 50, 10},
                    ok(194, 8),
                    cancel(194, 26)});
  MwRegisterDialog(instance, "TED_DLG_FIND_REPLACE", {kModal, 0, 0, 250, 104, "Search & Replace"},
                   {{"STATIC", "Fi&nd what:", -1, SS_LEFT, 8, 10, 56, 10},
                    {"EDIT", "", 324, kEdit, 66, 8, 120, 12},
                    {"STATIC", "Re&place with:", -1, SS_LEFT, 8, 28, 56, 10},
                    {"EDIT", "", 328, kEdit, 66, 26, 120, 12},
                    {"BUTTON", "Match &whole word", 325, kCheck, 8, 46, 100, 10},
                    {"BUTTON", "Match &case", 326, kCheck, 8, 60, 100, 10},
                    {"BUTTON", "C&onfirm each", 329, kCheck, 8, 74, 100, 10},
                    {"BUTTON", "&Pause at end of file", 327, kCheck, 8, 88, 100, 10},
                    {"BUTTON", "&Down", 331, kRadio | WS_GROUP, 120, 46, 50, 10},
                    {"BUTTON", "&Up", 332, kRadio, 120, 60, 50, 10},
                    ok(194, 8),
                    cancel(194, 26)});
  MwRegisterDialog(instance, "TED_DLG_FIND_CONFIRM", {kModal, 0, 0, 180, 60, "Search & Replace"},
                   {{"STATIC", "Replace selection?", 330, SS_LEFT, 8, 8, 160, 10},
                    {"BUTTON", "&Keep confirming", 329, kCheck, 8, 22, 160, 10},
                    {"BUTTON", "&Yes", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 8, 40, 50, 14},
                    {"BUTTON", "&No", IDNO, BS_PUSHBUTTON | WS_TABSTOP, 64, 40, 50, 14},
                    cancel(120, 40)});
  MwRegisterDialog(instance, "TED_DLG_PRINT", {kModal, 0, 0, 230, 128, "Print"},
                   {{"STATIC", "", 381, SS_LEFT, 8, 8, 214, 10},
                    {"STATIC", "&Copies:", -1, SS_LEFT, 8, 26, 40, 10},
                    {"EDIT", "", 383, kEdit, 50, 24, 30, 12},
                    {"STATIC", "&Text size:", 384, SS_LEFT, 90, 26, 40, 10},
                    {"COMBOBOX", "", 385, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 132, 24, 40, 80},
                    {"BUTTON", "Page &header", 387, kCheck, 8, 44, 100, 10},
                    {"BUTTON", "&Selected text", 388, kRadio | WS_GROUP, 8, 60, 80, 10},
                    {"BUTTON", "&Whole document", 389, kRadio, 8, 74, 80, 10},
                    {"BUTTON", "&Draft quality", 390, kRadio | WS_GROUP, 100, 60, 80, 10},
                    {"BUTTON", "&Proof quality", 391, kRadio, 100, 74, 80, 10},
                    ok(114, 106),
                    cancel(172, 106)});
}
