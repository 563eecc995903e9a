// Dialog helpers of the waveform editor's dialogs, over the general
// library's and the window layer's.

#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "wedw/wed_s2s.h"

// Shared operations on a dialog's controls: centring, enabling, focusing a field with its text
// selected, and holding back a list's painting. Each call to stop a list's updates needs its
// counterpart afterwards, or the list stays unpainted.
void wed_c_dlg_center_window(HWND dialog) { ge_dlg_center_window(dialog); }

void wed_c_dlg_enable_control(HWND dialog, int control, int enable) {
  HWND item = GetDlgItem(dialog, control);
  if (item == nullptr) return;
  // Focus moves on first, since a disabled window holding it would leave the dialog without
  // keyboard input.
  if (!enable && GetFocus() == item) {
    HWND next = GetNextDlgTabItem(dialog, item, FALSE);
    if (next != nullptr && next != item) SetFocus(next);
  }
  EnableWindow(item, enable ? TRUE : FALSE);
}

void wed_c_dlg_select_and_set_focus(HWND dialog, int control) {
  SendDlgItemMessage(dialog, control, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, control));
}

void wed_c_dlg_disable_list_update(HWND dialog, int list) { SendDlgItemMessage(dialog, list, WM_SETREDRAW, 0, 0); }

void wed_c_dlg_enable_list_update(HWND dialog, int list) {
  SendDlgItemMessage(dialog, list, WM_SETREDRAW, 1, 0);
  HWND item = GetDlgItem(dialog, list);
  InvalidateRect(item, nullptr, TRUE);
  UpdateWindow(item);
}
