// The text editor's list and search dialogs: the template list, Find,
// Search & Replace and the confirmation of each replacement, which is
// placed so that it does not cover the occurrence it asks about.

#include <algorithm>
#include <cstring>
#include <string>

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_windows.h"
#include "tedw/win/tedc_internal.h"

namespace {

constexpr int kFindText = 324, kWholeWord = 325, kMatchCase = 326, kPause = 327, kReplaceText = 328,
              kConfirm = 329, kQuestion = 330, kDown = 331, kUp = 332, kList = 392;

char ted_tpl_item[257] = "";
int ted_tpl_type = 0;
char ted_find_string[129] = "";
char ted_replace_string[129] = "";
int ted_case_sensitive = 0, ted_whole_word = 0, ted_search_down = 1, ted_confirm_search = 0, ted_confirm = 0;
HWND ted_parent_hwnd = nullptr;
int ted_replace_result = 3;
POINT ted_dlg_origin{-1, -1};

bool is_checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void set_check(HWND dialog, int id, int on) {
  CheckDlgButton(dialog, id, on != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// OK only while the find field holds a character.
void process_search_str(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDOK),
               GetWindowTextLength(GetDlgItem(dialog, kFindText)) > 0 ? TRUE : FALSE);
}

std::intptr_t tpl_item_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    SetWindowText(dialog, ted_tpl_type == 1 ? "VHDL Template" : "OHDL Template");
    const auto* names = reinterpret_cast<const char* const*>(lparam);
    std::size_t longest = 0;
    for (const char* const* n = names; n != nullptr && *n != nullptr && (*n)[0] != '\0'; ++n) {
      SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(*n));
      longest = std::max(longest, std::strlen(*n));
    }
    SendDlgItemMessage(dialog, kList, LB_SETCURSEL, 0, 0);
    HDC dc = GetDC(dialog);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(dialog, dc);
    SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT,
                       static_cast<WPARAM>(tm.tmAveCharWidth * longest), 0);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  if (id == IDOK || (id == kList && HIWORD(wparam) == LBN_DBLCLK)) {
    const LRESULT index = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
    if (index >= 0) {
      // The name is cut at 256 characters; a longer entry is read whole first.
      const LRESULT length = SendDlgItemMessage(dialog, kList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
      std::string text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
      if (length >= 0 && SendDlgItemMessage(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(text.data())) >= 0)
        ge_strncpy(ted_tpl_item, text.c_str(), sizeof ted_tpl_item);
      else
        ted_tpl_item[0] = '\0';
    }
    EndDialog(dialog, 1);
    return 1;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, 0);
    return 1;
  }
  return id == kList ? 1 : 0;
}

void init_search(HWND dialog) {
  ge_dlg_center_window(dialog);
  SendDlgItemMessage(dialog, kFindText, EM_LIMITTEXT, 128, 0);
  SetDlgItemText(dialog, kFindText, ted_find_string);
  set_check(dialog, kWholeWord, ted_whole_word);
  set_check(dialog, kMatchCase, ted_case_sensitive);
  set_check(dialog, kPause, ted_confirm_search);
  set_check(dialog, kDown, ted_search_down == 1);
  set_check(dialog, kUp, ted_search_down == 0);
  process_search_str(dialog);
  SetFocus(GetDlgItem(dialog, kFindText));
  SendDlgItemMessage(dialog, kFindText, EM_SETSEL, 0, -1);
}

// The controls both search dialogs share; 1 when the command was one of them.
int search_command(HWND dialog, WPARAM wparam) {
  switch (LOWORD(wparam)) {
    case kFindText:
      process_search_str(dialog);
      return 1;
    case kDown:
    case kUp:
      set_check(dialog, kDown, LOWORD(wparam) == kDown);
      set_check(dialog, kUp, LOWORD(wparam) == kUp);
      ted_search_down = LOWORD(wparam) == kDown ? 1 : 0;
      return 1;
    case kWholeWord:
    case kMatchCase:
    case kPause:
    case kConfirm:
      return 1;
    default:
      return 0;
  }
}

void read_search(HWND dialog) {
  GetDlgItemText(dialog, kFindText, ted_find_string, sizeof ted_find_string);
  ted_case_sensitive = is_checked(dialog, kMatchCase) ? 1 : 0;
  ted_whole_word = is_checked(dialog, kWholeWord) ? 1 : 0;
  ted_confirm_search = is_checked(dialog, kPause) ? 1 : 0;
}

std::intptr_t find_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_search(dialog);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  if (search_command(dialog, wparam) != 0) return 1;
  switch (LOWORD(wparam)) {
    case IDOK:
      read_search(dialog);
      EndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

std::intptr_t replace_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_search(dialog);
    SendDlgItemMessage(dialog, kReplaceText, EM_LIMITTEXT, 128, 0);
    SetDlgItemText(dialog, kReplaceText, ted_replace_string);
    set_check(dialog, kConfirm, ted_confirm);
    SetFocus(GetDlgItem(dialog, kFindText));
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  if (search_command(dialog, wparam) != 0) return 1;
  switch (LOWORD(wparam)) {
    case IDOK:
      read_search(dialog);
      GetDlgItemText(dialog, kReplaceText, ted_replace_string, sizeof ted_replace_string);
      ted_confirm = is_checked(dialog, kConfirm) ? 1 : 0;
      EndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

// Places the confirmation over the editor window and off the occurrence.
void confirm_dlg_init(HWND dialog) {
  POINT origin = ted_dlg_origin;
  POINT size{};
  ted_w_dlg_get_size(dialog, &size);
  if (origin.x == -1 && origin.y == -1 && ted_parent_hwnd != nullptr) {
    RECT w{};
    GetWindowRect(ted_parent_hwnd, &w);
    const int width = w.right - w.left, height = w.bottom - w.top;
    if (width > size.x && height > size.y) {
      origin.x = w.left + width / 2 - size.x / 2;
      origin.y = w.top + height / 2 - size.y / 2;
    }
  }
  const ted_window_record* r = ted_c_rec(ted_parent_hwnd);
  if (r != nullptr) {
    ted_point a{}, f{};
    ted_b_get_anchor_point(r->db_id, &a);
    ted_b_get_free_point(r->db_id, &f);
    if (f.line != 0) {
      POINT pa{}, pf{};
      ted_d_map_log_to_phy(r->dsp_id, a, &pa);
      ted_d_map_log_to_phy(r->dsp_id, f, &pf);
      ClientToScreen(ted_parent_hwnd, &pa);
      ClientToScreen(ted_parent_hwnd, &pf);
      ted_point ch{};
      ted_d_text_get_char_size(r->dsp_id, &ch);
      const RECT found{pa.x, pa.y, pf.x, pa.y + ch.line};
      const RECT box{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
      RECT overlap{};
      if (IntersectRect(&overlap, &found, &box)) {
        origin.y = found.top - size.y - ch.line;
        if (origin.y < 0) origin.y = found.bottom + ch.line;
      }
    }
  }
  MoveWindow(dialog, origin.x, origin.y, size.x, size.y, FALSE);
  set_check(dialog, kConfirm, 1);
}

std::intptr_t confirm_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    confirm_dlg_init(dialog);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const bool keep = is_checked(dialog, kConfirm);
  switch (LOWORD(wparam)) {
    case kConfirm:
      SetDlgItemText(dialog, kQuestion, keep ? "Replace selection?" : "Replace all?");
      return 1;
    case IDYES:
      ted_replace_result = keep ? 0 : 2;
      ted_w_dlg_set_origin(dialog);
      EndDialog(dialog, 1);
      return 1;
    case IDNO:
      ted_replace_result = keep ? 1 : 3;
      ted_w_dlg_set_origin(dialog);
      EndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      ted_replace_result = 3;
      EndDialog(dialog, 1);
      return 1;
    default:
      return 0;
  }
}

int run(HWND window, const char* name, GeDlgProc procedure) {
  if (ted_window_record* r = ted_c_rec(window)) r->dialog_active = 1;
  HWND owner = ted_main_window != nullptr ? ted_main_window : window;
  const int result = ge_dialog_box(ted_current_instance, name, owner, procedure);
  if (ted_window_record* r = ted_c_rec(window)) r->dialog_active = 0;
  return result > 0 ? 1 : 0;
}

}  // namespace

void ted_w_dlg_set_origin(HWND dialog) {
  if (dialog == nullptr) {
    ted_dlg_origin = POINT{-1, -1};
    return;
  }
  RECT r{};
  GetWindowRect(dialog, &r);
  ted_dlg_origin = POINT{r.left, r.top};
}
void ted_w_dlg_get_origin(POINT* origin) { *origin = ted_dlg_origin; }
void ted_w_dlg_get_size(HWND window, POINT* size) {
  RECT r{};
  GetWindowRect(window, &r);
  *size = POINT{r.right - r.left, r.bottom - r.top};
}

int ted_w_dlg_get_tpl_item(HWND window, const char* const* names, char* output, int type) {
  (void)window;
  ted_tpl_item[0] = '\0';
  ted_tpl_type = type;
  HWND owner = ted_main_window != nullptr ? ted_main_window : window;
  const int result = ge_dialog_box_param(ted_current_instance, "TED_DLG_TPL_BOX", owner, tpl_item_proc,
                                         reinterpret_cast<LPARAM>(names));
  if (result <= 0) return 0;
  std::strcpy(output, ted_tpl_item);
  return 1;
}

int ted_w_dlg_find(HWND window, char* find_text, int* match_case, int* whole_word, int* search_down,
                   int* pause) {
  ge_strncpy(ted_find_string, find_text, sizeof ted_find_string);
  ted_case_sensitive = *match_case;
  ted_whole_word = *whole_word;
  ted_search_down = *search_down;
  ted_confirm_search = *pause;
  if (run(window, "TED_DLG_FIND", find_proc) != 1) return 0;
  std::strcpy(find_text, ted_find_string);
  *match_case = ted_case_sensitive;
  *whole_word = ted_whole_word;
  *search_down = ted_search_down;
  *pause = ted_confirm_search;
  return 1;
}

int ted_w_dlg_replace(HWND window, char* find_text, char* replace_text, int* match_case, int* whole_word,
                      int* confirm, int* search_down, int* pause) {
  ge_strncpy(ted_find_string, find_text, sizeof ted_find_string);
  ge_strncpy(ted_replace_string, replace_text, sizeof ted_replace_string);
  ted_case_sensitive = *match_case;
  ted_whole_word = *whole_word;
  ted_confirm = *confirm;
  ted_search_down = *search_down;
  ted_confirm_search = *pause;
  ted_w_dlg_set_origin(nullptr);
  if (run(window, "TED_DLG_FIND_REPLACE", replace_proc) != 1) return 0;
  std::strcpy(find_text, ted_find_string);
  std::strcpy(replace_text, ted_replace_string);
  *match_case = ted_case_sensitive;
  *whole_word = ted_whole_word;
  *confirm = ted_confirm;
  *search_down = ted_search_down;
  *pause = ted_confirm_search;
  return 1;
}

int ted_w_dlg_confirm(HWND window) {
  ted_parent_hwnd = window;
  ted_replace_result = 3;
  run(window, "TED_DLG_FIND_CONFIRM", confirm_proc);
  return ted_replace_result;
}
