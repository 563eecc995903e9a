// Records of the dialog manager shared by its files.  Not for the program.
#pragma once

#include "mw/mw_dlg.h"

namespace mw {

struct DlgData {
  DLGPROC proc = nullptr;
  bool modal = false;
  bool ended = false;
  int result = 0;
  int defId = 0;              // DM_SETDEFID, or the template's first default push button
  HWND lastFocus = nullptr;   // focus to give back when the dialog is activated again
  HFONT font = nullptr;
  SIZE base{1, 1};            // base units of the dialog's font
};

DlgData* dialogData(HWND dlg);                 // NULL for windows that are not dialogs
void dialogSetFocus(HWND dlg, HWND ctl);       // focus a control, selecting an edit's text
int runModal(HWND dlg, HWND owner);            // the modal loop; destroys the dialog
HWND createDialogFrom(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal);

}  // namespace mw
