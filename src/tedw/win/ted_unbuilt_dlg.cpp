// Stand-ins for the text editor's dialogs (Find, Replace, the replacement
// confirmation and the template list) until the dialogs themselves are
// built: each takes the values it is given as the user's answer (the first
// template; every confirmation "replace").  The real dialogs replace these.

#include <cstring>

#include "genlib/ge_string.h"
#include "tedw/win/tedc_more.h"

__attribute__((weak)) int ted_w_dlg_get_tpl_item(HWND, const char* const* items, char* output, int) {
  if (items == nullptr || items[0] == nullptr) return 0;
  ge_strncpy(output, items[0], 257);
  return 1;
}

__attribute__((weak)) int ted_w_dlg_find(HWND, char*, int*, int*, int*, int*) { return 1; }

__attribute__((weak)) int ted_w_dlg_replace(HWND, char*, char*, int*, int*, int*, int*, int*) { return 1; }

__attribute__((weak)) int ted_w_dlg_confirm(HWND) { return 0; }

ted_dialog_calls ted_dialogs = {ted_w_dlg_get_tpl_item, ted_w_dlg_find, ted_w_dlg_replace, ted_w_dlg_confirm};
