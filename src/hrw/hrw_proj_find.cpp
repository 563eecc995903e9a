// Find Object (see hrw_proj_find.h).

#include "hrw/hrw_proj_find.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_query.h"
#include "mw/mw_dlg.h"
#include "mw/mw_win.h"
#include "mw/mw_winconst.h"

namespace {

// Jumps from a file to an object named by the user or the caller. hrw_find_object turns the hid
// into a location, may let the dialog edit the name, and hands the result to locate, which
// resolves it from the root and messages the shell. One hrw_location carries the search: the
// dialog receives its address and writes the answer into node_path, where an empty string means
// there is nothing to look for. The dialog has to be registered before it is asked for, since
// registration also stores the instance handle used to open it.
constexpr const char* kUnit = "hdbpath";
constexpr const char* kDialog = "FindObject";
constexpr int kTextSize = 1024;
constexpr int kShownPlace = 32;  // the last characters of a long hierarchy path

HINSTANCE dialog_instance = nullptr;

// Cuts the text to fit the field and terminates it; going through "%s" keeps a percent sign in a
// name from being read as a format.
void set_text(char* field, size_t size, const std::string& text) { std::snprintf(field, size, "%s", text.c_str()); }

// Asks the user for the name; the dialog's result (0 when it did not run).
int ask_for_name(hrw_location* record) {
  // The call is modal, so the record may live on the caller's stack. A failure to open gives -1,
  // which becomes 0 and is then handled like Cancel.
  const int result = DialogBoxParam(dialog_instance, kDialog, hrw_get_mdi_frame_window(), hdb_find_object_dlg_proc,
                                    reinterpret_cast<LPARAM>(record));
  return result < 0 ? 0 : result;
}

// Resolves the name from the root of the hid's tree and asks the shell to show it.
void locate(hdb_hid hid, hrw_location& found, const hrw_location* given) {
  const hdb_hid root = hrw_get_root_id(hid);
  if (root == nullptr) {
    hdb_internal(5, kUnit, __LINE__);
    return;
  }
  // Copied first because resolving can rewrite node_path, and the message has to show the name
  // that was searched.
  const std::string text = found.node_path;
  const int type = hrw_get_source_type(root);
  found.kind = 0;
  if (type == 0 || type == 8 || hrw_location_to_hpath(root, &found) == 0) {
    hdb_statement(8, text.c_str());
    return;
  }
  // A location resolved without a line or column takes over the caller's, each one separately.
  if (found.line == 0) found.line = given->line;
  if (found.column == 0) found.column = given->column;
  ge_send_message(hrw_get_mdi_frame_window(), HRW_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&found));
}

void init_dialog(HWND dialog, hrw_location* record) {
  SetWindowLongPtr(dialog, DWL_USER, reinterpret_cast<std::intptr_t>(record));
  ge_dlg_center_window(dialog);
  const std::string place = record->hierarchy_path;
  // Keeps the tail, the part nearest the node: a 40-character path is shown from index 8 on.
  SetDlgItemText(dialog, HDB_FIND_WHERE,
                 place.size() > kShownPlace ? place.substr(place.size() - kShownPlace).c_str() : place.c_str());
  SendDlgItemMessage(dialog, HDB_FIND_NAME, EM_LIMITTEXT, kTextSize, 0);
  SetDlgItemText(dialog, HDB_FIND_NAME, record->node_path);
  SendDlgItemMessage(dialog, HDB_FIND_NAME, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, HDB_FIND_NAME));
}

}  // namespace

int hdb_find_object_accept(hrw_location* record, const char* text) {
  const std::string typed = text != nullptr ? std::string(text).substr(0, kTextSize) : std::string();
  if (typed.empty()) {
    record->node_path[0] = '\0';
    return 0;
  }
  // Read before the branches below, because one of them clears the record and its node with it.
  const hdb_hid root = record->hierarchy_node != nullptr ? hrw_get_root_id(static_cast<hdb_hid>(record->hierarchy_node))
                                                         : nullptr;
  hrw_location trial{};
  set_text(trial.hierarchy_path, sizeof trial.hierarchy_path, "|");
  set_text(trial.node_path, sizeof trial.node_path, "|" + typed);
  // The text is first tried as a name under the root. Only when it resolves and the resolver
  // changed node_path does it count as a probe; an unchanged path falls through to the ordinary
  // rules.
  if (root != nullptr && hrw_location_to_hpath(root, &trial) != 0 && trial.node_path != "|" + typed) {
    set_text(record->hierarchy_path, sizeof record->hierarchy_path, trial.hierarchy_path);  // a probe name
    set_text(record->node_path, sizeof record->node_path, "|" + typed);
  } else if (typed[0] == '|') {
    *record = hrw_location{};
    record->hierarchy_node = root;
    if (root != nullptr) hrw_hid_to_hpath(record);
    set_text(record->node_path, sizeof record->node_path, typed);
  } else if (std::strcmp(record->hierarchy_path, "|") != 0) {
    // With hierarchy_path "|a", typing "b" gives "|a|b". The root is excluded here because joining
    // onto "|" would give "||b".
    set_text(record->node_path, sizeof record->node_path, std::string(record->hierarchy_path) + "|" + typed);
  } else {
    set_text(record->node_path, sizeof record->node_path, "|" + typed);
  }
  return 1;
}

std::intptr_t hdb_find_object_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG has stored the record, so commands arriving earlier are ignored
  // below.
  auto* record = reinterpret_cast<hrw_location*>(GetWindowLongPtr(dialog, DWL_USER));
  if (message == WM_INITDIALOG) {
    init_dialog(dialog, reinterpret_cast<hrw_location*>(lparam));
    // FALSE keeps the focus that init_dialog set on the name field; TRUE would let the system
    // choose the control.
    return FALSE;
  }
  if (message != WM_COMMAND || record == nullptr) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    char text[kTextSize + 1] = "";
    GetDlgItemText(dialog, HDB_FIND_NAME, text, sizeof text);
    EndDialog(dialog, hdb_find_object_accept(record, text));
    return TRUE;
  }
  if (LOWORD(wparam) == IDCANCEL) {
    record->node_path[0] = '\0';
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

int hrw_find_object(hdb_hid hid, const hrw_location* record, int ask) {
  hrw_location found{};
  found.hierarchy_node = hid;
  if (hid == nullptr || record == nullptr || hrw_hid_to_hpath(&found) == 0) {
    hdb_internal(5, kUnit, __LINE__);
    return 0;
  }
  set_text(found.node_path, sizeof found.node_path, record->node_path);
  const int result = ask != 0 ? ask_for_name(&found) : 1;
  // A cancelled dialog, an empty name and a name that does not resolve still end in 1, so the
  // return value does not tell whether anything was found.
  if (result == 1 && found.node_path[0] != '\0') locate(hid, found, record);
  return 1;
}

void hdb_register_find_object_dialog(HINSTANCE instance) {
  dialog_instance = instance;
  MwRegisterDialog(instance, kDialog, {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 220, 70, "Find Object"},
                   {{"STATIC", "Search from:", -1, 0, 6, 6, 60, 10},
                    {"STATIC", "", HDB_FIND_WHERE, 0, 68, 6, 146, 10},
                    {"STATIC", "Name:", -1, 0, 6, 22, 60, 10},
                    {"EDIT", "", HDB_FIND_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 68, 20, 146, 12},
                    {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 48, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 164, 48, 50, 14}});
}
