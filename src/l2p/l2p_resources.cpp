// The template of the Combine Programming Files dialog.  The control ids
// are fixed (l2p_dialog.h); the layout is ours: the file browser at the top
// left, the list of files to combine below it, the output settings on the
// right.

#include "l2p/l2p_dialog.h"
#include "mw/mw_windows.h"

namespace {

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kDriveCombo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;

}  // namespace

void l2p_register_dialog() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterDialog(
      l2p_module_instance(), "L2P_COMB_PROG_FILES", {kModal, 0, 0, 400, 250, "Combine Programming Files"},
      {{"STATIC", "&Input File:", -1, SS_LEFT, 8, 6, 100, 8},
       {"EDIT", "", L2P_ID_INPUT, kEdit, 8, 16, 200, 12},
       {"BUTTON", "&Add", L2P_ID_ADD, kButton, 214, 15, 54, 14},
       {"STATIC", "Files:", L2P_ID_FILTER_LABEL, SS_LEFT, 8, 34, 24, 8},
       {"STATIC", "*.sof", L2P_ID_FILTER, SS_LEFT, 34, 34, 60, 8},
       {"LISTBOX", "", L2P_ID_DIR_FILES, kList | LBS_SORT, 8, 44, 96, 66},
       {"STATIC", "", L2P_ID_DIR_TEXT, SS_LEFT, 110, 34, 158, 8},
       {"LISTBOX", "", L2P_ID_DIRS, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 110, 44, 98, 50},
       {"COMBOBOX", "", L2P_ID_DRIVES, kDriveCombo, 110, 98, 98, 60},
       {"BUTTON", "&Project Files Only", L2P_ID_PROJECT_ONLY, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 114, 120, 10},
       {"STATIC", "Files to &Combine, in Order:", -1, SS_LEFT, 8, 130, 200, 8},
       {"LISTBOX", "", L2P_ID_FILES, kList, 8, 140, 260, 70},
       {"BUTTON", "&Delete", L2P_ID_DELETE, kButton, 274, 140, 54, 14},
       {"BUTTON", "&Up", L2P_ID_UP, kButton, 274, 158, 54, 14},
       {"BUTTON", "Do&wn", L2P_ID_DOWN, kButton, 274, 176, 54, 14},
       {"BUTTON", "&New Configuration", L2P_ID_NEW_CONFIG, kButton, 274, 194, 118, 14},
       {"STATIC", "&Output File:", -1, SS_LEFT, 8, 216, 100, 8},
       {"EDIT", "", L2P_ID_OUTPUT, kEdit, 8, 226, 260, 12},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 282, 6, 50, 14},
       {"BUTTON", "Cancel", IDCANCEL, kButton, 342, 6, 50, 14},
       {"STATIC", "Output &Format:", -1, SS_LEFT, 282, 30, 110, 8},
       {"COMBOBOX", "", L2P_ID_FORMAT, kDropList, 282, 40, 110, 90},
       {"STATIC", "Configuration &EPROM:", L2P_ID_EPROM_LABEL, SS_LEFT, 282, 58, 110, 8},
       {"COMBOBOX", "", L2P_ID_EPROM, kDropList, 282, 68, 110, 60},
       {"BUTTON", "Hex File Addresses", L2P_ID_UNUSED, BS_GROUPBOX, 282, 88, 110, 48},
       {"STATIC", "&Start:", -1, SS_LEFT, 288, 102, 30, 8},
       {"EDIT", "", L2P_ID_ADDRESS, kEdit, 320, 100, 50, 12},
       {"BUTTON", "Ascendin&g", L2P_ID_ASCENDING, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 288, 116, 50, 10},
       {"BUTTON", "Descending", L2P_ID_DESCENDING, BS_AUTORADIOBUTTON, 340, 116, 50, 10}});
}
