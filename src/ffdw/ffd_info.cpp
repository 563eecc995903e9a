// The File Info dialog (the path, the place in the hierarchy, the date the
// file was last written, its size and whether the editor holds unsaved
// changes) and the User Libraries dialog, which edits the ordered list of
// library directories kept as USER_LIB in [system].

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ffdw/ffd_dlg_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"

namespace {

// Runs two modal dialogs. Each entry point stores the title and its other inputs in state shared
// with the dialog procedure, registers its template and then starts the box, so that WM_INITDIALOG
// finds everything in place. The library list box itself is the working copy of USER_LIB: it is
// filled from the setting on opening, edited through ffd_insert_string and deletions, and joined
// back into one string when OK is pressed. Cancel therefore leaves the setting as it was.
// Additions, moves up and moves down share the same insertion, which keeps an entry from appearing
// twice.
constexpr const char* kInfoTemplate = "ffd_file_info_box";
constexpr const char* kLibTemplate = "ffd_user_libraries_box";

constexpr msg_id kNotADirectory = 0x53360007;  // S/54/7: the typed text
constexpr msg_id kListTooLong = 0x53360008;    // S/54/8: joined text, size

// Carries the caller's flag from ffd_dlg_file_info to init_file_info, which runs later from
// WM_INITDIALOG. It has to be set before the box is started.
int ffd_modified = 0;

// --- File Info -----------------------------------------------------------------------------------

void init_file_info(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetWindowText(dialog, ffd_get_dialog_title());
  SetDlgItemText(dialog, FFD_INFO_PATH, ffd_get_initial_pathname());
  SetDlgItemText(dialog, FFD_INFO_HIERARCHY, ffd_get_path_specification());
  // Date and size start as N/A and stay so when the path cannot be read or its status cannot be
  // had, as for an untitled file that was never written.
  SetDlgItemText(dialog, FFD_INFO_DATE, "N/A");
  SetDlgItemText(dialog, FFD_INFO_SIZE, "N/A");
  SetDlgItemText(dialog, FFD_INFO_MODIFIED, ffd_modified ? "Yes" : "No");
  const char* path = ffd_get_initial_pathname();
  struct stat st {};
  if (access(path, R_OK) == 0 && ge_stat(path, &st) == 0) {
    // The date the file was last written: what a user asks about a design.
    const std::time_t written = st.st_mtime;
    char date[64] = "";
    std::snprintf(date, sizeof date, "%s", std::ctime(&written));
    SetDlgItemText(dialog, FFD_INFO_DATE, date);
    char size[32] = "";
    std::snprintf(size, sizeof size, "%ld", static_cast<long>(st.st_size));
    SetDlgItemText(dialog, FFD_INFO_SIZE, size);
  }
}

// --- User Libraries --------------------------------------------------------------------------------

LRESULT lib(HWND dialog, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessage(dialog, FFD_LIB_LIST, message, wparam, lparam);
}

// The text of entry i of the list, empty when it cannot be read.
bool entry_text(HWND dialog, int i, std::string& out) {
  const LRESULT length = lib(dialog, LB_GETTEXTLEN, static_cast<WPARAM>(i));
  if (length < 0 || length > FFD_LIB_ENTRY_SIZE) return false;
  // One character more than the length, because LB_GETTEXT also writes the terminating null; the
  // resize below takes it off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (lib(dialog, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data())) < 0) return false;
  text.resize(std::strlen(text.c_str()));
  out = text;
  return true;
}

// Covers the three buttons that act on the selected library. Add is left out because it works
// without a selection.
void enable_moves(HWND dialog, BOOL enable) {
  for (int id : {FFD_LIB_REMOVE, FFD_LIB_UP, FFD_LIB_DOWN}) EnableWindow(GetDlgItem(dialog, id), enable);
}

std::string current_directory() {
  char cwd[GE_CURR_PATH_SIZE] = "";
  // The buffer is emptied again on failure, so callers get an empty string and not whatever the
  // call left there.
  if (ge_getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  return cwd;
}

void init_user_libraries(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetWindowText(dialog, ffd_get_dialog_title());
  ge_load_file_dir_bitmaps(ffd_dialog_instance());
  // Nothing is selected in the library list yet; the LBN_SELCHANGE branch of
  // user_libraries_command enables the buttons later.
  enable_moves(dialog, FALSE);
  ffd_parse_user_lib_cfg(dialog);
  ffd_set_path_specification("*.*");
  const std::string cwd = current_directory();
  ge_fillin_DriveList(dialog, FFD_DRIVE_LIST);
  ge_DlgDirDriveList(dialog, cwd.c_str(), FFD_DIR_LIST, FFD_DRIVE_LIST);
  SetDlgItemText(dialog, FFD_DIR_TEXT, cwd.c_str());
  SetDlgItemText(dialog, FFD_NAME_EDIT, cwd.c_str());
  // The focus set here lasts because the dialog procedure answers WM_INITDIALOG with FALSE; TRUE
  // would let the dialog manager move it to the first control.
  SetFocus(GetDlgItem(dialog, FFD_NAME_EDIT));
  ffd_select_all(dialog, FFD_NAME_EDIT);
}

// Checks the typed directory through ge_process_ok and inserts it in the library list on
// GE_OK_DIRECTORY. GE_OK_UNCHANGED gives a warning; other results change no library entry.
void add(HWND dialog) {
  char typed[FFD_PATH_SIZE + 1] = "";
  GetDlgItemText(dialog, FFD_NAME_EDIT, typed, sizeof typed);
  if (!ffd_drive_is_ready(typed)) return;
  ffd_set_path_specification(typed);
  char path[GE_CURR_PATH_SIZE] = "";
  const int result = ge_process_ok(dialog, FFD_NAME_EDIT, FFD_DIR_LIST, 0, FFD_DIR_TEXT, path, "");
  if (result != 0) SetDlgItemText(dialog, FFD_DIR_TEXT, current_directory().c_str());
  // The typed text goes back into the edit whatever the result, selected as a whole, so that the
  // user can correct it or type over it.
  SetDlgItemText(dialog, FFD_NAME_EDIT, typed);
  SetFocus(GetDlgItem(dialog, FFD_NAME_EDIT));
  ffd_select_all(dialog, FFD_NAME_EDIT);
  if (result == GE_OK_UNCHANGED) ffd_warning(kNotADirectory, typed);
  else if (result == GE_OK_DIRECTORY) ffd_insert_string(dialog, typed);
}

// Moves the selected entry by inserting its text again before its upper neighbour;
// ffd_insert_string removes the old copy. With A, B, C and C selected, the selection goes to B
// (1), C is deleted at 2 and inserted at 1, giving A, C, B.
void move_up(HWND dialog) {
  const auto selected = static_cast<int>(lib(dialog, LB_GETCURSEL));
  if (selected <= 0) return;
  std::string text;
  if (!entry_text(dialog, selected, text)) return;
  lib(dialog, LB_SETCURSEL, static_cast<WPARAM>(selected - 1));
  // The moved entry stays selected, so that it can be moved on.
  const int moved = ffd_insert_string(dialog, text.c_str());
  // ffd_insert_string keeps B selected, now at 2, so the selection is set back to the moved entry
  // at 1.
  if (moved >= 0) lib(dialog, LB_SETCURSEL, static_cast<WPARAM>(moved));
}

// Moves the lower neighbour above the selected entry instead of moving the entry itself. With A,
// B, C and A selected, B is deleted at 1 and inserted at 0, giving B, A, C. ffd_insert_string then
// selects index 1, which is still A, so no selection has to be restored here.
void move_down(HWND dialog) {
  const auto selected = static_cast<int>(lib(dialog, LB_GETCURSEL));
  const auto count = static_cast<int>(lib(dialog, LB_GETCOUNT));
  if (selected < 0 || selected >= count - 1) return;
  std::string text;
  if (!entry_text(dialog, selected + 1, text)) return;
  ffd_insert_string(dialog, text.c_str());
}

void ok_user_libraries(HWND dialog) {
  char joined[FFD_LIB_LIST_SIZE] = "";
  // A list too long to join leaves the dialog open and the setting unwritten, so that the user can
  // remove entries and try again.
  if (ffd_get_user_lib_cfg(dialog, joined, sizeof joined) < 0) {
    ffd_warning(kListTooLong, joined, FFD_LIB_LIST_SIZE);
    return;
  }
  // An empty list is passed as null, not as an empty string.
  ge_put_cfg("USER_LIB", joined[0] != '\0' ? joined : nullptr);
  EndDialog(dialog, 1);
}

std::intptr_t user_libraries_command(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case FFD_DRIVE_LIST: {
      ge_process_drive_list(dialog, FFD_DIR_LIST, 0, FFD_DRIVE_LIST, FFD_DIR_TEXT, "*.*", code);
      // Read after ge_process_drive_list, so that the edit takes over the directory text as it
      // stands once the notification has been handled.
      char text[FFD_PATH_SIZE + 1] = "";
      GetDlgItemText(dialog, FFD_DIR_TEXT, text, sizeof text);
      SetDlgItemText(dialog, FFD_NAME_EDIT, text);
      return TRUE;
    }
    // Notifications of the edit need no action, but they must be caught here or the default branch
    // would report them as an unknown command.
    case FFD_NAME_EDIT: return TRUE;
    case FFD_DIR_LIST: {
      ge_process_dir_list(dialog, FFD_DIR_LIST, 0, FFD_DRIVE_LIST, FFD_DIR_TEXT, code, "");
      char selected[FFD_LIB_LIST_SIZE] = "";
      if (ge_DlgDirDriveSelectEx(dialog, selected, sizeof selected, FFD_DIR_LIST))
        SetDlgItemText(dialog, FFD_NAME_EDIT, selected);
      return TRUE;
    }
    case FFD_LIB_LIST:
      if (code == LBN_SELCHANGE) {
        enable_moves(dialog, TRUE);
        ffd_select_all(dialog, FFD_NAME_EDIT);
      } else if (code == LBN_KILLFOCUS && lib(dialog, LB_GETCURSEL) < 0) {
        enable_moves(dialog, FALSE);
      }
      return TRUE;
    case FFD_LIB_ADD: add(dialog); return TRUE;
    case FFD_LIB_REMOVE: {
      const LRESULT selected = lib(dialog, LB_GETCURSEL);
      if (selected >= 0) {
        lib(dialog, LB_DELETESTRING, static_cast<WPARAM>(selected));
        // With the focus back in the list, its next LBN_KILLFOCUS checks whether a selection is
        // left and disables the buttons if not.
        SetFocus(GetDlgItem(dialog, FFD_LIB_LIST));
      }
      return TRUE;
    }
    case FFD_LIB_UP: move_up(dialog); return TRUE;
    case FFD_LIB_DOWN: move_down(dialog); return TRUE;
    case IDOK: ok_user_libraries(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default:
      ffd_internal_error(FFD_UNKNOWN_COMMAND, "ffd_user_libraries_dlg_proc", static_cast<unsigned>(wparam));
      return TRUE;
  }
}

// What both templates' owner-drawn lists and destruction need.
std::intptr_t draw_or_destroy(HWND dialog, UINT message, LPARAM lparam) {
  if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    ge_process_ownerdraw_directory_list(dialog, FFD_DIR_LIST, draw);
    ge_process_ownerdraw_drive_list(dialog, FFD_DRIVE_LIST, draw);
    return TRUE;
  }
  // Releases the bitmaps that init_user_libraries loaded. The message still returns FALSE, so
  // default handling goes on.
  if (message == WM_DESTROY) ge_delete_file_dir_bitmaps_obj();
  return FALSE;
}

}  // namespace

int ffd_dlg_file_info(HWND parent, const char* title, const char* path, const char* hierarchy_text, int modified) {
  ffd_set_dialog_title(title);
  ffd_set_initial_pathname(path);
  ffd_set_path_specification(hierarchy_text);
  ffd_modified = modified;
  ffd_register_file_info_box(ffd_dialog_instance());
  return ffd_dialog_box(ffd_dialog_instance(), kInfoTemplate, parent, ffd_file_info_dlg_proc) != 0 ? 1 : 0;
}

std::intptr_t ffd_file_info_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_file_info(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDOK: EndDialog(dialog, 1); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default:
      ffd_internal_error(FFD_UNKNOWN_COMMAND, "ffd_file_info_dlg_proc", static_cast<unsigned>(wparam));
      return TRUE;
  }
}

int ffd_dlg_user_libraries(HWND parent, const char* title, const char* path_spec, char* out, int size) {
  ffd_set_dialog_title(title);
  ffd_set_path_specification(path_spec);
  ffd_register_user_libraries_box(ffd_dialog_instance());
  const int result = ffd_dialog_box(ffd_dialog_instance(), kLibTemplate, parent, ffd_user_libraries_dlg_proc);
  // Cancel, like any result other than 1, gives the caller an empty string. A null out or a size
  // of zero skips the copy but not the result.
  if (out != nullptr && size > 0) ge_strncpy(out, result == 1 ? ffd_get_specified_pathname() : "", size);
  return result == 1 ? 1 : 0;
}

std::intptr_t ffd_user_libraries_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init_user_libraries(dialog); return FALSE;
    case WM_COMMAND: return user_libraries_command(dialog, wparam);
    default: return draw_or_destroy(dialog, message, lparam);
  }
}

// Splits the setting at semicolons, cleaning each part; null gives no entries. "/a/;/b;/a" becomes
// /b, /a: the first part is cleaned to /a, and the last one removes it and takes its place at the
// end. "/a;;/b" gives /a alone.
std::vector<std::string> ffd_parse_user_lib_value(const char* value) {
  std::vector<std::string> entries;
  const std::string list = value != nullptr ? value : "";
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t semicolon = list.find(';', at);
    const std::string part =
        ffd_clean_library_entry(list.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at));
    if (part.empty()) break;  // an empty or refused part ends the list
    // As an insertion with nothing selected: appended, an equal entry moved.
    std::erase(entries, part);
    entries.push_back(part);
    if (semicolon == std::string::npos) break;
    at = semicolon + 1;
  }
  return entries;
}

// Appends to the list without clearing it, so it expects an empty one. The entries arrive cleaned
// and without duplicates and can be added directly.
void ffd_parse_user_lib_cfg(HWND dialog) {
  for (const std::string& entry : ffd_parse_user_lib_value(ge_get_cfg("USER_LIB")))
    lib(dialog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

std::string ffd_clean_library_entry(std::string entry) {
  // Entries longer than the list holds are refused, never cut to another name.
  if (entry.empty() || entry.size() > FFD_LIB_ENTRY_SIZE) return {};
  // Drops one trailing dot or slash, so that "/lib/" and "/lib" count as the same entry. A slash
  // after a colon stays: "c:/" names a root and would mean something else as "c:".
  if (entry.back() == '.' || (entry.back() == '/' && (entry.size() < 2 || entry[entry.size() - 2] != ':')))
    entry.pop_back();
  return entry;
}

// Joins the entries with semicolons and returns the length without the null, or -1 when they do
// not fit. "/a" and "/b" give "/a;/b" and 5, which needs a size of 6. On overflow, out keeps the
// terminated part that fitted, which ok_user_libraries shows in its warning.
int ffd_get_user_lib_cfg(HWND dialog, char* out, int size) {
  if (out == nullptr || size <= 0) return -1;
  out[0] = '\0';
  int length = 0;
  const auto count = static_cast<int>(lib(dialog, LB_GETCOUNT));
  // A flag and not i == 0, because an unreadable first entry is skipped and must not leave a
  // leading semicolon.
  bool first = true;
  for (int i = 0; i < count; ++i) {
    std::string entry;
    if (!entry_text(dialog, i, entry)) continue;
    if (!first) {
      if (length + 1 >= size) return -1;
      out[length++] = ';';
      out[length] = '\0';
    }
    first = false;
    const auto n = static_cast<int>(entry.size());
    if (length + n >= size) return -1;
    std::memcpy(out + length, entry.c_str(), entry.size() + 1);
    length += n;
  }
  return length;
}

// Compares whole texts including case, which LB_FINDSTRINGEXACT would ignore; paths may differ in
// case alone. The text is not cleaned here, so callers pass it as the list stores it.
int ffd_find_string(HWND dialog, const char* text) {
  const auto count = static_cast<int>(lib(dialog, LB_GETCOUNT));
  if (count < 0 || text == nullptr) return -1;
  for (int i = 0; i < count; ++i) {
    std::string entry;
    if (entry_text(dialog, i, entry) && entry == text) return i;
  }
  return -1;
}

// Inserts before the selected entry, or at the end when nothing is selected, and returns the new
// index or -1. An equal entry elsewhere is moved, not doubled, and the selected entry stays
// selected. With A, B, C and C selected, inserting A deletes it at 0, lowers the selection from 2
// to 1, inserts at 1 to give B, A, C and selects C at 2.
int ffd_insert_string(HWND dialog, const char* text) {
  if (text == nullptr) return -1;
  const std::string entry = ffd_clean_library_entry(text);
  if (entry.empty()) return -1;
  auto selected = static_cast<int>(lib(dialog, LB_GETCURSEL));
  const int found = ffd_find_string(dialog, entry.c_str());
  // Must come before the deletion: the entry is already in its place, and deleting it would lose
  // the selection.
  if (found >= 0 && found == selected) return found;
  if (found >= 0 && lib(dialog, LB_DELETESTRING, static_cast<WPARAM>(found)) >= 0 && found < selected) --selected;
  // Without a selection the index is -1, which LB_INSERTSTRING takes as the end of the list.
  const auto inserted = static_cast<int>(
      lib(dialog, LB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(entry.c_str())));
  if (inserted >= 0 && selected != -1) ++selected;
  if (selected != -1) lib(dialog, LB_SETCURSEL, static_cast<WPARAM>(selected));
  return inserted >= 0 ? inserted : -1;
}

void ffd_register_file_info_box(HINSTANCE instance) {
  // A template already present in the instance is kept, so the function can run before every
  // opening of the dialog.
  if (FindResource(instance, kInfoTemplate, RT_DIALOG) != nullptr) return;
  MwRegisterDialog(
      instance, kInfoTemplate,
      MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 260, 104, ""},
      {{"STATIC", "File:", -1, SS_LEFT, 6, 6, 50, 9},
       {"STATIC", "", FFD_INFO_PATH, SS_LEFT | SS_NOPREFIX, 60, 6, 194, 9},
       {"STATIC", "Hierarchy:", -1, SS_LEFT, 6, 20, 50, 9},
       {"STATIC", "", FFD_INFO_HIERARCHY, SS_LEFT | SS_NOPREFIX, 60, 20, 194, 9},
       {"STATIC", "Date:", -1, SS_LEFT, 6, 34, 50, 9},
       {"STATIC", "", FFD_INFO_DATE, SS_LEFT | SS_NOPREFIX, 60, 34, 194, 9},
       {"STATIC", "Size:", -1, SS_LEFT, 6, 48, 50, 9},
       {"STATIC", "", FFD_INFO_SIZE, SS_LEFT | SS_NOPREFIX, 60, 48, 194, 9},
       {"STATIC", "Modified:", -1, SS_LEFT, 6, 62, 50, 9},
       {"STATIC", "", FFD_INFO_MODIFIED, SS_LEFT | SS_NOPREFIX, 60, 62, 194, 9},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 80, 82, 42, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 138, 82, 42, 14}});
}

void ffd_register_user_libraries_box(HINSTANCE instance) {
  if (FindResource(instance, kLibTemplate, RT_DIALOG) != nullptr) return;
  // LBS_NOTIFY is needed for the LBN_ messages that user_libraries_command handles. LBS_SORT must
  // stay out, since the order of the libraries is what the user edits.
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  MwRegisterDialog(
      instance, kLibTemplate,
      MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 300, 200, ""},
      {{"STATIC", "&Directory Name:", -1, SS_LEFT, 6, 4, 200, 9},
       {"EDIT", "", FFD_NAME_EDIT, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 14, 240, 12},
       {"STATIC", "", FFD_DIR_TEXT, SS_LEFT | SS_NOPREFIX, 6, 30, 240, 9},
       {"LISTBOX", "", FFD_DIR_LIST, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 6, 42, 110, 76},
       {"STATIC", "D&rives:", GE_DRIVE_LABEL_ID, SS_LEFT, 6, 120, 110, 9},
       {"COMBOBOX", "", FFD_DRIVE_LIST,
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 6, 130, 110, 60},
       {"STATIC", "&Libraries:", -1, SS_LEFT, 124, 30, 120, 9},
       {"LISTBOX", "", FFD_LIB_LIST, kList | WS_HSCROLL, 124, 42, 122, 118},
       {"BUTTON", "&Add", FFD_LIB_ADD, BS_PUSHBUTTON | WS_TABSTOP, 252, 14, 42, 14},
       {"BUTTON", "&Remove", FFD_LIB_REMOVE, BS_PUSHBUTTON | WS_TABSTOP, 252, 42, 42, 14},
       {"BUTTON", "Move &Up", FFD_LIB_UP, BS_PUSHBUTTON | WS_TABSTOP, 252, 60, 42, 14},
       {"BUTTON", "Move Do&wn", FFD_LIB_DOWN, BS_PUSHBUTTON | WS_TABSTOP, 252, 78, 42, 14},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 252, 146, 42, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 252, 164, 42, 14}});
}
