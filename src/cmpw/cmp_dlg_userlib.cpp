// The VHDL user libraries dialog: pairs of a logical library name and the
// directory that holds the compiled library, kept while the dialog is open
// in a list (logical names unique without regard to letter case) and stored
// at OK as two project settings, each name followed by ";".

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace {

// Edits a linked list of name pairs and shows it in a list box as lines of the form "logical =
// physical". Opening the dialog splits the two project settings into pairs and fills the list and
// the box. Add and Delete then change both, with the logical name as the key between them. OK
// joins the pairs back into the settings before it frees the list, while Cancel just frees it. The
// list functions return the head, which may have changed, so a caller must store the result in
// user_libraries.
constexpr msg_id kNoLibraryDirectory = 0x532F0024;  // S-47-36, the directory
constexpr const char* kLogicalKey = "VHDL_USER_LIB_LOGICAL_NAMES";
constexpr const char* kPhysicalKey = "VHDL_USER_LIB_PHYSICAL_NAMES";
// Limit for one joined setting text with its terminator, so a text holds at most 9999 characters.
constexpr std::size_t kSettingSize = 10000;
constexpr int kMostPairs = 99;
constexpr int kAdd = 1124, kDelete = 1125, kList = 1126, kLogical = 1127, kPhysical = 1128;
constexpr int kDirList = 112, kDriveList = 99;

// Head of the open dialog's pairs, null for an empty list. OK and Cancel both leave it null.
cmp_vhd_element* user_libraries = nullptr;

// Cuts a name to 99 characters so that the terminator fits the field.
void copy_name(char* field, const std::string& text) { std::snprintf(field, CMP_VHD_NAME_SIZE, "%s", text.c_str()); }

std::string item_text(HWND dialog, int id) {
  char text[1025] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// The logical name of a list line: the text before its first blank or "=".
std::string logical_of(const std::string& line) { return line.substr(0, line.find_first_of(" =")); }

// Asks for the length first so that the buffer fits the line and its terminator. A negative
// length, the list box's error answer, gives an empty string.
std::string line_text(HWND dialog, LRESULT index) {
  const LRESULT length = SendDlgItemMessage(dialog, kList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // Drops the spare terminator byte, which would otherwise count as part of the string and spoil
  // comparisons.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Selects the whole text, so the next key typed replaces it.
void focus_with_selection(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  SetFocus(item);
  SendMessage(item, EM_SETSEL, 0, -1);
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

void on_add(HWND dialog) {
  const std::string logical = item_text(dialog, kLogical);
  const std::string physical = item_text(dialog, kPhysical);
  // The drive is tested ahead of the path, so a drive that is not ready just returns the focus,
  // without the message about a missing directory.
  if (!cmp_vhd_drive_is_ready(physical.c_str())) {
    focus_with_selection(dialog, kPhysical);
    return;
  }
  if (!path_exists(physical)) {
    eh_msg(kNoLibraryDirectory, physical.c_str());
    focus_with_selection(dialog, kPhysical);
    return;
  }
  // An empty logical name adds nothing and brings the user back to that field.
  if (!logical.empty() && !physical.empty() && physical != "*.*") {
    user_libraries = cmp_vhd_add_to_vhd_list(user_libraries, logical.c_str(), physical.c_str());
    cmp_vhd_insert_string(dialog, (logical + " = " + physical).c_str());
  }
  focus_with_selection(dialog, kLogical);
}

void on_delete(HWND dialog) {
  const LRESULT index = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
  if (index < 0) {
    SetDlgItemText(dialog, kLogical, item_text(dialog, kLogical).c_str());
    focus_with_selection(dialog, kLogical);
    return;
  }
  // The name has to be read before the line is deleted, because it is the key for removing the
  // pair from user_libraries below.
  const std::string logical = logical_of(line_text(dialog, index));
  SendDlgItemMessage(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  // After the deletion the same index belongs to the line that followed, so repeated Delete works
  // down the box. When the last line went, the index is past the end and nothing is selected.
  SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SetFocus(GetDlgItem(dialog, kList));
  user_libraries = cmp_vhd_del_from_vhd_list(user_libraries, logical.c_str());
}

// Runs for all notifications of the list box, so both name fields are refreshed on a focus change
// as well as on a new selection.
void on_list(HWND dialog, int notification) {
  const LRESULT index = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
  if (index >= 0) {
    const std::string logical = logical_of(line_text(dialog, index));
    SetDlgItemText(dialog, kLogical, logical.c_str());
    // The directory comes from the list and is not cut out of the line, since
    // cmp_vhd_insert_string may have trimmed the line's last character.
    SetDlgItemText(dialog, kPhysical, cmp_vhd_get_physical_name(user_libraries, logical.c_str()));
  }
  if (notification == LBN_SELCHANGE) {
    EnableWindow(GetDlgItem(dialog, kDelete), TRUE);
    SendDlgItemMessage(dialog, kLogical, EM_SETSEL, 0, -1);
  } else if (notification == LBN_SETFOCUS && index < 0) {
    EnableWindow(GetDlgItem(dialog, kDelete), FALSE);
  }
}

void init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  ge_load_file_dir_bitmaps(cmp_current_instance);
  EnableWindow(GetDlgItem(dialog, kDelete), FALSE);
  const char* logical = ge_get_prj_cfg(kLogicalKey);
  const char* physical = ge_get_prj_cfg(kPhysicalKey);
  // A setting that is absent arrives as null and is treated as empty text.
  const std::string logical_text = logical != nullptr ? logical : "";
  const std::string physical_text = physical != nullptr ? physical : "";
  // cmp_vhd_store_names adds to the list it is given, so a leftover list must go first or its
  // pairs would mix with the stored ones.
  user_libraries = cmp_vhd_free_list(user_libraries);
  user_libraries = cmp_vhd_store_names(logical_text.c_str(), physical_text.c_str(), user_libraries);
  cmp_vhd_fill_user_lib_list(dialog, user_libraries);
  char cwd[GE_CURR_PATH_SIZE] = "";
  ge_getcwd(cwd, sizeof cwd);
  ge_fillin_DriveList(dialog, kDriveList);
  ge_DlgDirDriveList(dialog, cwd, kDirList, kDriveList);
  SetDlgItemText(dialog, kLogical, "");
  SetDlgItemText(dialog, kPhysical, "");
  focus_with_selection(dialog, kLogical);
}

}  // namespace

// The braces zero the element. Appending relies on this, because the null next pointer marks the
// new end of the list.
cmp_vhd_element* cmp_vhd_alloc_list_element() { return new cmp_vhd_element{}; }

void cmp_vhd_free_list_element(cmp_vhd_element* element) { delete element; }

cmp_vhd_element* cmp_vhd_free_list(cmp_vhd_element* list) {
  while (list != nullptr) {
    // The successor must be read before the element is deleted.
    cmp_vhd_element* next = list->next;
    cmp_vhd_free_list_element(list);
    list = next;
  }
  return nullptr;
}

cmp_vhd_element* cmp_vhd_add_to_vhd_list(cmp_vhd_element* list, const char* logical, const char* physical) {
  if (logical == nullptr || physical == nullptr || logical[0] == '\0' || physical[0] == '\0') return list;
  // Points at the pointer that leads to the current element. At the end of the loop that is the
  // last next field, or the local head of an empty list, so one assignment appends in both cases.
  cmp_vhd_element** link = &list;
  int count = 0;
  for (; *link != nullptr; link = &(*link)->next, ++count) {
    if (strcasecmp((*link)->logical, logical) != 0) continue;
    // The logical name is rewritten too, so the latest spelling wins: adding "WORK" over "work"
    // leaves "WORK".
    copy_name((*link)->logical, logical);
    copy_name((*link)->physical, physical);
    return list;
  }
  // Stands after the search so that a full list still accepts a new directory for a name it holds.
  // With 99 pairs count is 99 here, and a new name leaves the list unchanged.
  if (count >= kMostPairs) return list;
  cmp_vhd_element* element = cmp_vhd_alloc_list_element();
  copy_name(element->logical, logical);
  copy_name(element->physical, physical);
  *link = element;
  return list;
}

cmp_vhd_element* cmp_vhd_del_from_vhd_list(cmp_vhd_element* list, const char* logical) {
  // Working on the link makes removal of the first element the same as any other, and changes the
  // returned head when needed. Names are unique, so the search ends at the first match.
  for (cmp_vhd_element** link = &list; *link != nullptr; link = &(*link)->next) {
    if (strcasecmp((*link)->logical, logical) != 0) continue;
    cmp_vhd_element* gone = *link;
    *link = gone->next;
    cmp_vhd_free_list_element(gone);
    break;
  }
  return list;
}

// The result points into the element, so it is good only until that pair is replaced or freed.
const char* cmp_vhd_get_physical_name(cmp_vhd_element* list, const char* logical) {
  for (cmp_vhd_element* e = list; e != nullptr; e = e->next)
    if (strcasecmp(e->logical, logical) == 0) return e->physical;
  return "";
}

cmp_vhd_element* cmp_vhd_store_names(const char* logical_text, const char* physical_text, cmp_vhd_element* list) {
  auto split = [](const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    // The added ";" closes the last name, so no extra step is needed after the loop. Empty names
    // are dropped: "a; b;" gives "a" and "b".
    for (char c : text + ";") {
      if (c == ';' || c == ' ' || c == '\t') {
        if (!name.empty()) names.push_back(name);
        name.clear();
      } else {
        name += c;
      }
    }
    return names;
  };
  const std::vector<std::string> logical = split(logical_text != nullptr ? logical_text : "");
  const std::vector<std::string> physical = split(physical_text != nullptr ? physical_text : "");
  // Names are paired by position, so with unequal counts a name could get another's directory.
  // "a;b" with "/x" is two against one and returns the list as it came.
  if (logical.size() != physical.size()) return list;
  for (std::size_t i = 0; i < logical.size(); ++i)
    list = cmp_vhd_add_to_vhd_list(list, logical[i].c_str(), physical[i].c_str());
  return list;
}

void cmp_vhd_write_cfg_variables(cmp_vhd_element* list) {
  std::string logical, physical;
  for (cmp_vhd_element* e = list; e != nullptr; e = e->next) {
    // Both texts are tested before either grows, which keeps the counts equal, as
    // cmp_vhd_store_names requires. At 9990 characters a name of 8 still fits (9999), while one of
    // 9 reaches 10000 and ends the loop, leaving out the later pairs too.
    if (logical.size() + std::strlen(e->logical) + 1 >= kSettingSize ||
        physical.size() + std::strlen(e->physical) + 1 >= kSettingSize)
      break;
    logical += std::string(e->logical) + ";";
    physical += std::string(e->physical) + ";";
  }
  // An empty list stores two empty texts, which clears the earlier values.
  ge_put_prj_cfg(kLogicalKey, logical.c_str());
  ge_put_prj_cfg(kPhysicalKey, physical.c_str());
}

// Compares just the part before the first blank or "=", so a line is found even when its directory
// differs.
int cmp_vhd_find_logical_name(HWND dialog, const char* line) {
  const std::string wanted = logical_of(line);
  const LRESULT count = SendDlgItemMessage(dialog, kList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (logical_of(line_text(dialog, i)) == wanted) return static_cast<int>(i);
  return -1;
}

int cmp_vhd_insert_string(HWND dialog, const char* line) {
  // With nothing selected this is -1, which LB_INSERTSTRING takes as the end of the box.
  int position = static_cast<int>(SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0));
  std::string text = line != nullptr ? line : "";
  // Removes one final "." or "/", but keeps the slash of a drive root: "w = c:/lib/" becomes "w =
  // c:/lib", while "w = c:/" stays.
  if (!text.empty() && text.back() == '.') text.pop_back();
  else if (!text.empty() && text.back() == '/' && (text.size() < 2 || text[text.size() - 2] != ':')) text.pop_back();
  if (text.empty()) return -1;
  const int existing = cmp_vhd_find_logical_name(dialog, text.c_str());
  if (existing >= 0) {
    SendDlgItemMessage(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(existing), 0);
    // The new line takes the place of the one it replaces, whatever was selected.
    position = existing;
  }
  position = static_cast<int>(SendDlgItemMessage(dialog, kList, LB_INSERTSTRING, static_cast<WPARAM>(position),
                                                 reinterpret_cast<LPARAM>(text.c_str())));
  SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
  return position;
}

// Insertion selects the new line and the next one goes in front of the selection, so in an empty
// box the pairs A, B, C end up as C, B, A from the top.
void cmp_vhd_fill_user_lib_list(HWND dialog, cmp_vhd_element* list) {
  for (cmp_vhd_element* e = list; e != nullptr; e = e->next) {
    const std::string line = std::string(e->logical) + " = " + e->physical;
    if (cmp_vhd_insert_string(dialog, line.c_str()) < 0) cmp_vhd_insert_string(dialog, line.c_str());
  }
}

int cmp_vhd_drive_is_ready(const char* path) {
  char drive[GE_DRIVE_SIZE] = "";
  ge_splitpath(path != nullptr ? path : "", drive, nullptr, nullptr, nullptr);
  // A path without a drive part counts as ready. For one with a drive the root must exist, so "c:"
  // is tested as "c:/".
  if (drive[0] == '\0') return 1;
  return path_exists(std::string(drive) + "/") ? 1 : 0;
}

std::intptr_t cmp_do_vhd_reader_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Returning 0 tells the dialog manager to keep the focus that init_dialog has set.
    case WM_INITDIALOG: init_dialog(dialog); return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, kDirList, item);
      ge_process_ownerdraw_drive_list(dialog, kDriveList, item);
      return 1;
    }
    // Releases the bitmaps loaded in init_dialog, whichever way the dialog was closed.
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return 0;
    case WM_COMMAND: break;
    default: return 0;
  }
  const int notification = HIWORD(wparam);
  switch (LOWORD(wparam)) {
    case IDOK:
      // Must come before the list is freed, since the settings are built from it.
      cmp_vhd_write_cfg_variables(user_libraries);
      user_libraries = cmp_vhd_free_list(user_libraries);
      EndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      user_libraries = cmp_vhd_free_list(user_libraries);
      EndDialog(dialog, 0);
      return 1;
    case kDriveList:
      ge_process_drive_list(dialog, kDirList, 0, kDriveList, kPhysical, "*.*", notification);
      return 0;
    case kDirList: ge_process_dir_list(dialog, kDirList, 0, kDriveList, kPhysical, notification, ""); return 0;
    case kAdd: on_add(dialog); return 1;
    case kDelete: on_delete(dialog); return 1;
    case kList: on_list(dialog, notification); return 1;
    default: return 0;
  }
}
