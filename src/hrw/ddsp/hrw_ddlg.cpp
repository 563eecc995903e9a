// The Hierarchy Display's dialogs: Select Hierarchy (which loaded
// hierarchy the window shows), Change File Type (switch a node's design unit
// to another existing design file of the same name) and the Print dialog's
// copies and page header.  Their templates are registered here.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "hrw/ddsp/hrw_dneighbours.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "mw/mw_windows.h"

namespace {

// The type whose extension is added to the path chosen in Select Hierarchy, because the list shows
// paths without one.
constexpr int kHifType = 44;
constexpr std::size_t kShown = 32;  // the last characters of a path shown in a label

// Select Hierarchy.
constexpr int kSelCurrent = 400;
constexpr int kSelList = 401;
constexpr int kSelCommand = 402;
// Change File Type.
constexpr int kTypePath = 500;
constexpr int kTypeList = 900;
// Print.
constexpr int kPrtPrinter = 800;
constexpr int kPrtCopies = 801;
constexpr int kPrtHeader = 802;

// Carries the choice from the dialog procedure to hrw_d_dlg_select_hierarchy, since EndDialog
// returns only a number. It holds 1024 characters and the terminator, like the path buffers it is
// copied to.
char hrw_select_hierarchy_name[1025] = "";
// Room for five characters and the terminator; a longer extension is cut off.
char hrw_new_ext[6] = "";
// The node the open Change File Type dialog is about; null when nothing usable is selected.
hdb_inode* hrw_src_id = nullptr;
int hrw_num_copies = 1;
int hrw_print_header = 0;

// The full path of a node's first file record without its extension.
std::string path_without_ext(hdb_inode* node) {
  char path[1025] = "";
  hdb_hid first = hrw_d_first_record(node);
  // A node without a file record gives an empty string, which the dialogs then show as it is.
  if (first == nullptr) return {};
  hrw_get_full_path_name(first, path, sizeof path);
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE];
  // The null pointer drops the extension, and the empty one given to ge_makepath adds none back.
  ge_splitpath(path, drive, dir, base, nullptr);
  char out[GE_PATH_SIZE] = "";
  ge_makepath(out, drive, dir, base, "");
  return out;
}

// Keeps the end, since the file name says more than the first directories. A path of 40 characters
// loses its first 8; one of 32 is shown whole.
std::string last_chars(const std::string& text) {
  return text.size() > kShown ? text.substr(text.size() - kShown) : text;
}

// Asks for the length first, so a line of any size fits. A negative length means a bad index and
// gives an empty string.
std::string list_text(HWND dialog, int list, LRESULT index) {
  const LRESULT length = SendDlgItemMessage(dialog, list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  // LB_GETTEXT also writes a terminator, hence the extra byte; the resize below takes it off
  // again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Returns the index of the new line. The lists are registered without LBS_SORT, so lines are
// appended and an index kept as the selection stays right while more are added.
LRESULT add_line(HWND dialog, int list, const std::string& text) {
  return SendDlgItemMessage(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// --- Select Hierarchy ---------------------------------------------------------------------

void select_hierarchy_init(HWND dialog) {
  ge_dlg_center_window(dialog);
  hdb_inode* current = hrw_b_inod_get_root_inode_id(0, nullptr);
  hdb_inode* active = hrw_d_active_root();
  const std::string current_path = path_without_ext(current);
  const std::string active_path = path_without_ext(active);
  SetDlgItemText(dialog, kSelCurrent, last_chars(current_path).c_str());
  // The current project comes first and is the selection unless a later root matches the active
  // hierarchy.
  LRESULT selected = add_line(dialog, kSelList, current_path);
  for (hdb_inode* root = hrw_get_next_root_inode_id(nullptr); root != nullptr; root = hrw_get_next_root_inode_id(root)) {
    const std::string path = path_without_ext(root);
    // The current project's root may come up again in this walk; comparing paths keeps it from
    // being listed twice.
    if (ge_strcmp_paths(path.c_str(), current_path.c_str()) == 0) continue;
    const LRESULT index = add_line(dialog, kSelList, path);
    if (ge_strcmp_paths(path.c_str(), active_path.c_str()) == 0) selected = index;
  }
  SendDlgItemMessage(dialog, kSelList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Ends with 1 even if no line is selected. The name is then empty, and the caller has to check for
// that.
void select_hierarchy_accept(HWND dialog) {
  const LRESULT index = SendDlgItemMessage(dialog, kSelList, LB_GETCURSEL, 0, 0);
  hrw_select_hierarchy_name[0] = '\0';
  if (index >= 0)
    std::snprintf(hrw_select_hierarchy_name, sizeof hrw_select_hierarchy_name, "%s",
                  list_text(dialog, kSelList, index).c_str());
  EndDialog(dialog, 1);
}

std::intptr_t select_hierarchy_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    select_hierarchy_init(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDOK: select_hierarchy_accept(dialog); return TRUE;
    case kSelList:
      // A double click counts as OK. The message arrives only because the list has LBS_NOTIFY.
      if (HIWORD(wparam) == LBN_DBLCLK) select_hierarchy_accept(dialog);
      return TRUE;
    case kSelCommand: return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

// --- Change File Type -------------------------------------------------------------------------

void change_type_init(HWND dialog) {
  ge_dlg_center_window(dialog);
  // Goes from the active window to its display id, then to the selected record and its node. If a
  // step yields nothing, the node stays null and the list empty; OK then gives no extension and
  // nothing is changed.
  const std::uint16_t id = hrw_c_window_dsp_id(hrw_c_active_window());
  const hdb_hid record = id != 0 ? hrw_c_sel_edit_id(id) : nullptr;
  hrw_src_id = record != nullptr ? record->inode : nullptr;
  if (hrw_src_id == nullptr) return;
  SetDlgItemText(dialog, kTypePath, last_chars(path_without_ext(hrw_src_id)).c_str());
  char path[1025] = "";
  // Taken again with its extension, since ge_splitpath needs a full file name to find the base.
  hrw_get_full_path_name(hrw_d_first_record(hrw_src_id), path, sizeof path);
  const int current = hrw_get_source_type(hrw_d_first_record(hrw_src_id));
  LRESULT selected = 0;
  // Zero both starts the walk and marks its end.
  for (int type = ffd_get_next_design_file_type(0); type != 0; type = ffd_get_next_design_file_type(type)) {
    const char* ext = ge_get_file_ext(type);
    if (ext == nullptr) continue;
    char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], candidate[GE_PATH_SIZE];
    ge_splitpath(path, drive, dir, base, nullptr);
    // Puts each type's extension on the node's own directory and base name: for a node "top", the
    // extension "tdf" gives top.tdf beside it.
    ge_makepath(candidate, drive, dir, base, (std::string(".") + ext).c_str());
    // Must come before the access check, which looks for exactly this spelling of the name.
    ge_convert_path_case(candidate);
    // Only files that exist are offered, so the node cannot be switched to a missing one.
    if (::access(candidate, F_OK) != 0) continue;
    const char* description = ffd_get_finfo_file_description(type);
    // The extension stands first and a blank follows it; change_type_accept relies on this to get
    // the extension back from the line.
    const LRESULT index =
        add_line(dialog, kTypeList, std::string(ext) + "  (" + (description != nullptr ? description : "") + ")");
    // Compares design types, not file types. If several listed files have the current design type,
    // the last one is selected; if none has, the first line is.
    if (ffd_get_finfo_design_type(type) == current) selected = index;
  }
  SendDlgItemMessage(dialog, kTypeList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void change_type_accept(HWND dialog) {
  const LRESULT index = SendDlgItemMessage(dialog, kTypeList, LB_GETCURSEL, 0, 0);
  hrw_new_ext[0] = '\0';
  if (index >= 0) {
    const std::string line = list_text(dialog, kTypeList, index);
    // Cuts the line at its first blank, so "tdf  (...)" gives "tdf".
    std::snprintf(hrw_new_ext, sizeof hrw_new_ext, "%s", line.substr(0, line.find(' ')).c_str());
  }
  EndDialog(dialog, 1);
}

std::intptr_t change_type_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    change_type_init(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDOK: change_type_accept(dialog); return TRUE;
    case kTypeList:
      if (HIWORD(wparam) == LBN_DBLCLK) change_type_accept(dialog);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

// --- Print ---------------------------------------------------------------------------------------

std::intptr_t print_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    // A long printer and port name is cut to 199 characters by snprintf.
    char printer[200];
    std::snprintf(printer, sizeof printer, "%s on %s", prt_get_current_printer_type(), prt_get_current_printer_port());
    SetDlgItemText(dialog, kPrtPrinter, printer);
    CheckDlgButton(dialog, kPrtHeader, hrw_print_header ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, kPrtCopies, static_cast<UINT>(hrw_num_copies), FALSE);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case kPrtCopies:
      // Leaving the field already stores the number. If Cancel follows, the caller still keeps its
      // own value, because hrw_d_dlg_print copies back only after OK.
      if (HIWORD(wparam) == EN_KILLFOCUS) hrw_num_copies = static_cast<int>(GetDlgItemInt(dialog, kPrtCopies, nullptr, FALSE));
      return TRUE;
    case IDOK:
      hrw_num_copies = static_cast<int>(GetDlgItemInt(dialog, kPrtCopies, nullptr, FALSE));
      // The check box switches itself, so its state is read only here.
      hrw_print_header = IsDlgButtonChecked(dialog, kPrtHeader) == BST_CHECKED ? 1 : 0;
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

// The name must be one registered in hrw_d_register_dialogs. The callers go on only with a result
// of 1, so Cancel and a dialog that could not be shown are treated alike.
int run(const char* name, GeDlgProc procedure) {
  return ge_dialog_box(hrw_c_instance(), name, hrw_c_active_window(), procedure);
}

}  // namespace

// The caller's buffer must hold 1025 bytes. A result of 1 means OK was chosen, and the path can
// still be empty.
int hrw_d_dlg_select_hierarchy(char* path) {
  if (run("selecthierarchy", select_hierarchy_proc) != 1) return 0;
  std::snprintf(path, 1025, "%s", hrw_select_hierarchy_name);
  // An empty choice gets no extension, so that callers can still recognise it as empty. The limit
  // of 1024 less the present length leaves a byte for the terminator that strncat adds.
  if (path[0] != '\0') std::strncat(path, (std::string(".") + ge_get_file_ext(kHifType)).c_str(), 1024 - std::strlen(path));
  return 1;
}

void hrw_c_file_select_hierarchy() {
  char path[1025] = "";
  // Both checks are needed: OK without a selected line returns 1 with an empty path.
  if (hrw_d_dlg_select_hierarchy(path) == 1 && path[0] != '\0') hrw_activate_hierarchy(nullptr, path);
}

int hrw_d_dlg_change_file_type(char* extension, hdb_inode** node) {
  // Cleared first, so a dialog that does not come up cannot hand back the node of an earlier run.
  hrw_src_id = nullptr;
  const int result = run("ChangeFileType", change_type_proc);
  // hrw_new_ext may still hold the choice of an earlier run, so it is copied only after OK. The
  // caller's buffer must have at least 6 bytes.
  std::snprintf(extension, sizeof hrw_new_ext, "%s", result == 1 ? hrw_new_ext : "");
  *node = hrw_src_id;
  return result == 1 && extension[0] != '\0' ? 1 : 0;
}

void hrw_c_file_change_type() {
  char extension[6] = "";
  hdb_inode* node = nullptr;
  // The node belongs to the hierarchy database; here it is only passed on, together with the
  // extension without its dot.
  if (hrw_d_dlg_change_file_type(extension, &node) == 1 && node != nullptr) hrw_exp_src_design_type_change(node, extension);
}

// Both arguments go in as the starting values and come back changed only after OK.
int hrw_d_dlg_print(int* header, int* copies) {
  hrw_print_header = *header;
  hrw_num_copies = *copies;
  if (run("HRW_PRINT_OPTION", print_proc) != 1) return 0;
  *header = hrw_print_header;
  *copies = hrw_num_copies;
  return 1;
}

void hrw_d_register_dialogs(HINSTANCE instance) {
  const DWORD modal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // The names registered here are the ones given to run, and the control ids are those the
  // procedures answer to. Labels get -1, as nothing addresses them.
  MwRegisterDialog(instance, "selecthierarchy", {modal, 0, 0, 230, 130, "Select Hierarchy"},
                   {{"STATIC", "Current project:", -1, 0, 6, 6, 64, 10},
                    {"STATIC", "", kSelCurrent, 0, 72, 6, 152, 10},
                    {"STATIC", "&Hierarchies:", -1, 0, 6, 20, 100, 10},
                    {"LISTBOX", "", kSelList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 32, 162, 90},
                    {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 174, 32, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 174, 50, 50, 14}});
  // Without LBS_SORT the files stay in the order of the type walk, which the index kept in
  // change_type_init depends on.
  MwRegisterDialog(instance, "ChangeFileType", {modal, 0, 0, 230, 110, "Change File Type"},
                   {{"STATIC", "Design:", -1, 0, 6, 6, 40, 10},
                    {"STATIC", "", kTypePath, 0, 48, 6, 176, 10},
                    {"STATIC", "&Design files:", -1, 0, 6, 20, 100, 10},
                    {"LISTBOX", "", kTypeList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 32, 162, 70},
                    {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 174, 32, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 174, 50, 50, 14}});
  // BS_AUTOCHECKBOX makes the box toggle by itself; with a plain check box, print_proc would have
  // to handle its clicks.
  MwRegisterDialog(instance, "HRW_PRINT_OPTION", {modal, 0, 0, 220, 80, "Print"},
                   {{"STATIC", "Printer:", -1, 0, 6, 6, 36, 10},
                    {"STATIC", "", kPrtPrinter, 0, 44, 6, 170, 10},
                    {"STATIC", "&Copies:", -1, 0, 6, 22, 36, 10},
                    {"EDIT", "", kPrtCopies, WS_BORDER | WS_TABSTOP, 44, 20, 30, 12},
                    {"BUTTON", "Print &Page Header", kPrtHeader, WS_TABSTOP | BS_AUTOCHECKBOX, 6, 38, 120, 10},
                    {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 58, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 164, 58, 50, 14}});
}
