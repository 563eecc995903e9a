// Small helpers the simulator's dialogs share for their items.  Internal
// to the simulator.
#pragma once

#include <cstring>
#include <string>

#include "mw/mw_windows.h"

inline bool sim_dlg_checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline void sim_dlg_check(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}
inline void sim_dlg_enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
inline LRESULT sim_dlg_send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessage(dialog, id, message, wparam, lparam);
}
// An item's text, at most size characters.
inline std::string sim_dlg_item_text(HWND dialog, int id, int size = 1024) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}
