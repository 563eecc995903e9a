// The Programmer's resources: its menus (the shell completes them with its
// own popups while the Programmer is active), the templates of its twelve
// dialogs (only the control ids are fixed; the layouts are ours) and the
// window's icon in four frames, drawn once at start-up.

#include <string>

#include "genlib/ge_artwork.h"
#include "mw/mw_dlg.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_windows.h"
#include "pgmw/win/pgm_win_internal.h"

namespace {

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// The box toggles itself on a click, so the dialog code just has to read its state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// BS_CHECKBOX does not change by itself. The dialog procedure has to set the mark on each click,
// which also lets it refuse the change.
constexpr DWORD kManualCheck = BS_CHECKBOX | WS_TABSTOP;
// Choosing one button clears the others of its group, and a group runs from one WS_GROUP control
// to the next. The first button of a group must therefore add WS_GROUP, or it joins the group
// before it.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Without LBS_NOTIFY the dialog would get no message for a new selection or a double click.
constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
// The dialog paints the rows itself and so must handle WM_DRAWITEM. LBS_HASSTRINGS makes the list
// keep the text all the same, so it can still be read back with LB_GETTEXT.
constexpr DWORD kDirList = kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
constexpr DWORD kDriveList = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
// The user can pick from this list but not type, unlike kDropDown, whose edit field accepts values
// that are not in the list.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
// SS_NOPREFIX matters for names and paths: without it a file called A&B.pof would lose its
// ampersand and show an underlined B.
constexpr DWORD kText = SS_LEFT | SS_NOPREFIX;

// WS_GROUP ends whatever group comes before the button, so in the templates with radio buttons the
// last radio group stops here. The button is also the default one, pressed by Enter.
MwDlgItem ok(short x, short y) { return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14}; }
MwDlgItem cancel(short x, short y) { return {"BUTTON", "Cancel", IDCANCEL, kButton, x, y, 50, 14}; }

// The menu is a flat list in the manner of a menu template: MF_POPUP opens a submenu and MF_END
// marks the last item of its level. "&JTAG" carries both, being the last entry of the bar while
// its own items still follow. An item added at the end of a submenu must take over MF_END, or the
// items after it land in the wrong place.
void register_menu(HINSTANCE instance) {
  MwRegisterMenu(instance, "qlsmenu",
                 {{MF_POPUP, 0, "&File"},
                  {MF_STRING, PGM_CMD_SELECT_FILE, "&Select Programming File..."},
                  {MF_STRING, PGM_CMD_SAVE_DATA, "Sa&ve Programming Data As..."},
                  {MF_STRING, PGM_CMD_FILE_INFO, "&Info..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, PGM_CMD_INPUTS_OUTPUTS, "In&puts/Outputs..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, PGM_CMD_COMBINE_FILES, "&Convert SRAM Object Files..."},
                  {MF_STRING | MF_END, PGM_CMD_GENERATE_SVF, "Create SV&F File..."},
                  {MF_POPUP, 0, "&Options"},
                  {MF_STRING, PGM_CMD_SELECT_DEVICE, "Select &Device..."},
                  {MF_STRING, PGM_CMD_HARDWARE_SETUP, "&Hardware Setup..."},
                  {MF_STRING, PGM_CMD_OPTIONAL_VERIFY, "&Verify Options..."},
                  {MF_STRING | MF_END, PGM_CMD_SOUND, "S&ound"},
                  {MF_POPUP | MF_END, 0, "&JTAG"},
                  {MF_STRING, PGM_CMD_MULTI_DEVICE_JTAG, "&Multi-Device JTAG Chain"},
                  {MF_STRING, PGM_CMD_JTAG_SETUP, "Multi-Device JTAG Chain &Setup..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, PGM_CMD_SAVE_JCF, "Sa&ve JCF..."},
                  {MF_STRING, PGM_CMD_RESTORE_JCF, "&Restore JCF..."},
                  {MF_STRING | MF_END, PGM_CMD_ARCHIVE_JTAG, "&Archive JTAG Programming Files..."}});
}

void register_file_dialogs(HINSTANCE instance) {
  // The order of the items is also the tab order, and the mnemonic of a label moves to the next
  // control that can take the focus, so each label must stay directly before its field. Labels
  // with id -1 cannot be addressed singly, while the captions with their own ids can be changed or
  // hidden by the dialog code. The four file type buttons form one group, opened by "&POF" and
  // closed by the OK button.
  MwRegisterDialog(
      instance, "PGM_SELECT_POF", {kModal, 0, 0, 300, 186, "Select Programming File"},
      {{"STATIC", "File &Name:", -1, SS_LEFT, 8, 8, 50, 10},
       {"EDIT", "", PGM_ID_NAME, kEdit, 60, 6, 170, 12},
       {"STATIC", "", PGM_ID_PATTERN, kText, 60, 20, 170, 10},
       {"BUTTON", "Show Only &Project Files", PGM_ID_PROJECT_FILES, kManualCheck, 8, 32, 120, 10},
       {"STATIC", "Project:", PGM_ID_PROJECT_CAPTION, SS_LEFT, 132, 32, 34, 10},
       {"STATIC", "", PGM_ID_PROJECT_NAME, kText, 168, 32, 68, 10},
       {"STATIC", "&Files:", -1, SS_LEFT, 8, 46, 60, 10},
       {"LISTBOX", "", PGM_ID_FILES, kList | LBS_SORT, 8, 56, 110, 96},
       {"STATIC", "&Directory is:", PGM_ID_DIR_CAPTION1, SS_LEFT, 124, 46, 50, 10},
       {"STATIC", "", PGM_ID_DIR_TEXT, kText, 124, 56, 112, 10},
       {"STATIC", "Di&rectories:", PGM_ID_DIR_CAPTION2, SS_LEFT, 124, 68, 60, 10},
       {"LISTBOX", "", PGM_ID_DIRS, kDirList, 124, 78, 110, 52},
       {"STATIC", "Dri&ves:", PGM_ID_DIR_CAPTION3, SS_LEFT, 124, 134, 40, 10},
       {"COMBOBOX", "", PGM_ID_DRIVES, kDriveList, 124, 144, 110, 60},
       {"BUTTON", "File Type", -1, BS_GROUPBOX, 8, 154, 226, 26},
       {"BUTTON", "&POF", PGM_ID_TYPE_POF, kRadio | WS_GROUP | WS_TABSTOP, 14, 165, 40, 10},
       {"BUTTON", "&SOF", PGM_ID_TYPE_SOF, kRadio, 58, 165, 40, 10},
       {"BUTTON", "&JEDEC", PGM_ID_TYPE_JED, kRadio, 102, 165, 44, 10},
       {"BUTTON", "&All", PGM_ID_TYPE_ALL, kRadio, 150, 165, 60, 10},
       ok(242, 6),
       cancel(242, 24),
       {"BUTTON", "File &Info...", PGM_ID_FILE_INFO, kButton, 242, 42, 50, 14}});
  // PGM_ID_FILES and PGM_ID_PROJECT_FILES are used here for other controls than in the file
  // dialog. That works because an id has to be unique only within its own dialog. The list has no
  // LBS_SORT, so devices stay in the order in which they are added.
  MwRegisterDialog(instance, "PGM_SELECT_EPLD", {kModal, 0, 0, 220, 150, "Device"},
                   {{"STATIC", "Device &Family:", -1, SS_LEFT, 8, 8, 60, 10},
                    {"COMBOBOX", "", PGM_ID_FAMILY, kDropList, 8, 18, 140, 80},
                    {"STATIC", "&Devices:", -1, SS_LEFT, 8, 36, 60, 10},
                    {"LISTBOX", "", PGM_ID_FILES, kList, 8, 46, 140, 80},
                    {"BUTTON", "Show Only &Fastest Speed Grades", PGM_ID_PROJECT_FILES, kManualCheck, 8, 132, 150, 10},
                    ok(162, 6),
                    cancel(162, 24)});
  // Each caption is followed by its value field with the next number, as in 16899 and 16900. The
  // value fields start empty and use kText, so ampersands in their contents are shown as they are.
  MwRegisterDialog(instance, "PGM_IDD_FILE_INFO", {kModal, 0, 0, 280, 122, "Programming File Information"},
                   {{"STATIC", "", PGM_ID_INFO_PATH, kText, 8, 6, 264, 10},
                    {"STATIC", "File:", 16899, SS_LEFT, 8, 20, 40, 10},
                    {"STATIC", "", 16900, kText, 50, 20, 222, 10},
                    {"STATIC", "Options:", 16901, SS_LEFT, 8, 40, 40, 10},
                    {"STATIC", "", 16902, kText, 50, 40, 222, 10},
                    {"STATIC", "Comments:", 16903, SS_LEFT, 8, 60, 40, 10},
                    {"STATIC", "", 16904, kText, 50, 60, 222, 10},
                    ok(115, 100)});
}

void register_small_dialogs(HINSTANCE instance) {
  // The three combo boxes use kDropDown, so a tree, silicon ID or parameter can be typed even if
  // it is not listed. The Set button is separate from OK, so one value can be applied while the
  // dialog stays open.
  MwRegisterDialog(instance, "PGM_IDD_DEBUG", {kModal, 0, 0, 230, 110, "Programmer Debug"},
                   {{"BUTTON", "&Debug mode", PGM_ID_DEBUG_MODE, kManualCheck, 8, 8, 100, 10},
                    {"STATIC", "Device &tree:", -1, SS_LEFT, 8, 24, 60, 10},
                    {"COMBOBOX", "", PGM_ID_DEBUG_TREE, kDropDown, 70, 22, 60, 60},
                    {"STATIC", "&Silicon ID:", -1, SS_LEFT, 8, 40, 60, 10},
                    {"COMBOBOX", "", PGM_ID_DEBUG_SIID, kDropDown, 70, 38, 90, 60},
                    {"STATIC", "&Parameter:", -1, SS_LEFT, 8, 56, 60, 10},
                    {"COMBOBOX", "", PGM_ID_DEBUG_NAME, kDropDown, 70, 54, 90, 80},
                    {"STATIC", "&Value:", -1, SS_LEFT, 8, 72, 60, 10},
                    {"EDIT", "", PGM_ID_DEBUG_VALUE, kEdit, 70, 70, 60, 12},
                    {"BUTTON", "S&et", PGM_ID_DEBUG_SET, kButton, 136, 69, 24, 14},
                    ok(172, 6),
                    cancel(172, 24)});
  // The IDOK button is needed for more than the user: on PGM_QLSM_BUTTON the window procedure
  // sends IDOK to this dialog to dismiss it before it repeats the last command.
  MwRegisterDialog(instance, "PGM_SUCCESS_DIALOG", {kModal, 0, 0, 220, 64, "Quellis - Programmer"},
                   {{"STATIC", "", PGM_ID_SUCCESS_TEXT, kText, 44, 10, 168, 30}, ok(85, 44)});
  // There is no Cancel button here, so OK is the one button that closes the dialog.
  MwRegisterDialog(instance, "PGM_REPORT_INFO", {kModal, 0, 0, 240, 110, "Report Information"},
                   {{"STATIC", "&Operator:", -1, SS_LEFT, 8, 8, 60, 10},
                    {"EDIT", "", PGM_ID_RPT_OPERATOR, kEdit, 70, 6, 110, 12},
                    {"STATIC", "&Lot Number:", -1, SS_LEFT, 8, 24, 60, 10},
                    {"EDIT", "", PGM_ID_RPT_LOT, kEdit, 70, 22, 110, 12},
                    {"STATIC", "&Station:", -1, SS_LEFT, 8, 40, 60, 10},
                    {"EDIT", "", PGM_ID_RPT_STATION, kEdit, 70, 38, 110, 12},
                    {"STATIC", "&Customer:", -1, SS_LEFT, 8, 56, 60, 10},
                    {"EDIT", "", PGM_ID_RPT_CUSTOMER, kEdit, 70, 54, 110, 12},
                    {"STATIC", "Co&mment:", -1, SS_LEFT, 8, 72, 60, 10},
                    {"EDIT", "", PGM_ID_RPT_COMMENT, kEdit, 70, 70, 110, 12},
                    ok(186, 6)});
  // These are self-toggling boxes, so the marks change on screen at once. The options themselves
  // change when the dialog code reads the boxes, which leaves Cancel able to drop the edits.
  MwRegisterDialog(instance, "PGM_OPTIONAL_VERIFY", {kModal, 0, 0, 200, 80, "Verify Options"},
                   {{"BUTTON", "&Blank-Check", PGM_ID_OV_BLANK, kCheck, 8, 8, 120, 10},
                    {"BUTTON", "&Challenge Verify", PGM_ID_OV_CHALLENGE, kCheck, 8, 22, 120, 10},
                    {"BUTTON", "&Final Verify", PGM_ID_OV_FINAL, kCheck, 8, 36, 120, 10},
                    {"BUTTON", "Functional &Test", PGM_ID_OV_TEST, kCheck, 8, 50, 120, 10},
                    ok(142, 6),
                    cancel(142, 24)});
}

void register_io_and_save(HINSTANCE instance) {
  // There are two radio groups. The first holds 17938, 17939 and 17956. The second starts at
  // 17936, which carries WS_GROUP, and runs on to the OK button, so it also takes in 17937
  // although edit fields and check boxes lie between them. Giving one of those controls WS_GROUP
  // would split the pair, and both could then be chosen at once. The two have no caption because
  // each stands directly left of its edit field.
  MwRegisterDialog(
      instance, "PGM_INPUTS_OUTPUTS", {kModal, 0, 0, 320, 200, "Inputs/Outputs"},
      {{"BUTTON", "Use &Test Vectors", 17941, kManualCheck, 8, 6, 90, 10},
       {"BUTTON", "&SCF", 17938, kRadio | WS_GROUP | WS_TABSTOP, 100, 6, 34, 10},
       {"BUTTON", "&VEC", 17939, kRadio, 136, 6, 34, 10},
       {"BUTTON", "&POF", 17956, kRadio, 172, 6, 34, 10},
       {"BUTTON", "", 17936, kRadio | WS_GROUP, 8, 20, 10, 10},
       {"EDIT", "", 17930, kEdit, 20, 18, 200, 12},
       {"BUTTON", "Write &Log File", 17942, kManualCheck, 8, 36, 80, 10},
       {"BUTTON", "Start &New", 17940, kManualCheck, 90, 36, 60, 10},
       {"BUTTON", "", 17937, kRadio, 8, 50, 10, 10},
       {"EDIT", "", 17931, kEdit, 20, 48, 200, 12},
       {"STATIC", "", 17928, kText, 8, 66, 212, 10},
       {"STATIC", "", 17929, kText, 8, 78, 212, 10},
       {"LISTBOX", "", 17932, kList | LBS_SORT, 8, 92, 100, 96},
       {"LISTBOX", "", 17933, kDirList, 114, 92, 106, 70},
       {"COMBOBOX", "", 120, kDriveList, 114, 168, 106, 60},
       ok(262, 6),
       cancel(262, 24)});
  // The drive list shares PGM_ID_DRIVES with the file selection dialog, so code that looks the
  // control up by this id can serve both. The height of a combo box includes its opened list,
  // which is why the drive box is given 60 although it looks one line high when closed.
  MwRegisterDialog(
      instance, "PGM_SAVE_AS", {kModal, 0, 0, 300, 190, "Save Programming Data As"},
      {{"STATIC", "File &Name:", -1, SS_LEFT, 8, 8, 50, 10},
       {"EDIT", "", PGM_ID_SA_NAME, kEdit, 60, 6, 170, 12},
       {"STATIC", "", PGM_ID_SA_FILTER, kText, 60, 20, 170, 10},
       {"STATIC", "&Files:", -1, SS_LEFT, 8, 32, 60, 10},
       {"LISTBOX", "", PGM_ID_SA_FILES, kList | LBS_SORT, 8, 42, 110, 90},
       {"STATIC", "", PGM_ID_SA_DIR_TEXT, kText, 124, 32, 110, 10},
       {"LISTBOX", "", PGM_ID_SA_DIRS, kDirList, 124, 42, 110, 64},
       {"COMBOBOX", "", PGM_ID_DRIVES, kDriveList, 124, 112, 110, 60},
       {"STATIC", "File &Type:", -1, SS_LEFT, 8, 138, 50, 10},
       {"COMBOBOX", "", PGM_ID_SA_TYPE, kDropList, 60, 136, 60, 40},
       {"BUTTON", "Include &Test Vectors", PGM_ID_SA_VECTORS, kCheck, 8, 154, 100, 10},
       {"STATIC", "Test vectors:", PGM_ID_SA_GROUP1, SS_LEFT, 8, 168, 50, 10},
       {"STATIC", "", PGM_ID_SA_SCF, kText, 60, 168, 170, 10},
       {"STATIC", "", PGM_ID_SA_GROUP2, kText, 8, 178, 220, 8},
       ok(242, 6),
       cancel(242, 24)});
}

void register_jtag_dialogs(HINSTANCE instance) {
  // The chain list allows several rows to be selected at once, so the dialog code must expect a
  // set of rows rather than one index. LBS_USETABSTOPS expands tab characters in a row into
  // columns, and the horizontal scroll bar is there for long paths. The list is not sorted, since
  // the position of a row is the device's place in the chain, which Move Up and Move Down change.
  MwRegisterDialog(
      instance, "PGM_JTAG_SETUP", {kModal, 0, 0, 330, 200, "Multi-Device JTAG Chain Setup"},
      {{"STATIC", "Device &Name:", -1, SS_LEFT, 8, 8, 76, 10},
       {"COMBOBOX", "", PGM_ID_JS_DEVICE, kDropList, 86, 6, 110, 80},
       {"STATIC", "Programming &File:", -1, SS_LEFT, 8, 24, 76, 10},
       {"EDIT", "", PGM_ID_JS_FILE, kEdit, 86, 22, 164, 12},
       {"BUTTON", "Select &Programming File...", PGM_ID_JS_SELECT_FILE, kButton, 86, 38, 108, 14},
       {"BUTTON", "&Add", PGM_ID_JS_ADD, kButton, 256, 20, 66, 14},
       {"LISTBOX", "", PGM_ID_JS_LIST,
        WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_USETABSTOPS, 8, 56, 242, 80},
       {"BUTTON", "&Delete", PGM_ID_JS_DELETE, kButton, 256, 56, 66, 14},
       {"BUTTON", "&Clear", PGM_ID_JS_CLEAR, kButton, 256, 72, 66, 14},
       {"BUTTON", "Move &Up", PGM_ID_JS_UP, kButton, 256, 88, 66, 14},
       {"BUTTON", "Move D&own", PGM_ID_JS_DOWN, kButton, 256, 104, 66, 14},
       {"STATIC", "", PGM_ID_JS_STATS, kText, 8, 140, 242, 10},
       {"STATIC", "", PGM_ID_JS_HARDWARE, kText, 8, 152, 242, 10},
       {"BUTTON", "Detect &JTAG Chain Info", PGM_ID_JS_DETECT, kButton, 8, 166, 96, 14},
       {"BUTTON", "Device A&ttributes...", PGM_ID_JS_ATTRIBUTES, kButton, 108, 166, 80, 14},
       {"BUTTON", "&Restore JCF...", PGM_ID_JS_RESTORE, kButton, 192, 166, 62, 14},
       {"BUTTON", "&Save JCF...", PGM_ID_JS_SAVE, kButton, 258, 166, 64, 14},
       ok(256, 124),
       cancel(256, 140)});
  // The ID code box is of the manual kind, so the dialog procedure must set its mark and can bring
  // the field beside it into line in the same step. Add and Delete work on the list inside the
  // dialog, apart from OK and Cancel.
  MwRegisterDialog(instance, "PGM_JTAG_DEVICE_ATTR", {kModal, 0, 0, 260, 130, "JTAG Device Attributes"},
                   {{"LISTBOX", "", PGM_ID_JA_LIST, kList, 8, 8, 100, 110},
                    {"STATIC", "&Name:", -1, SS_LEFT, 114, 8, 60, 10},
                    {"EDIT", "", PGM_ID_JA_NAME, kEdit, 176, 6, 76, 12},
                    {"STATIC", "&IR Length:", -1, SS_LEFT, 114, 24, 60, 10},
                    {"EDIT", "", PGM_ID_JA_IR, kEdit, 176, 22, 76, 12},
                    {"STATIC", "&Auxiliary:", -1, SS_LEFT, 114, 40, 60, 10},
                    {"EDIT", "", PGM_ID_JA_AUX, kEdit, 176, 38, 76, 12},
                    {"BUTTON", "ID &Code:", PGM_ID_JA_HAS_ID, kManualCheck, 114, 56, 60, 10},
                    {"EDIT", "", PGM_ID_JA_ID, kEdit, 176, 54, 76, 12},
                    {"BUTTON", "&Add", PGM_ID_JA_ADD, kButton, 114, 76, 60, 14},
                    {"BUTTON", "&Delete", PGM_ID_JA_DELETE, kButton, 180, 76, 60, 14},
                    ok(114, 104),
                    cancel(180, 104)});
  // The directory can be typed in the edit field or picked through the directory and drive lists,
  // whose rows the dialog has to paint itself because both styles are owner-drawn.
  MwRegisterDialog(instance, "PGM_ARCHIVE_JTAG_POFS", {kModal, 0, 0, 260, 150, "Archive JTAG Programming Files"},
                   {{"STATIC", "Archive &Directory:", -1, SS_LEFT, 8, 8, 70, 10},
                    {"EDIT", "", PGM_ID_AR_DIRECTORY, kEdit, 80, 6, 110, 12},
                    {"STATIC", "&JCF File Name:", -1, SS_LEFT, 8, 24, 70, 10},
                    {"EDIT", "", PGM_ID_AR_CHAIN_FILE, kEdit, 80, 22, 110, 12},
                    {"STATIC", "", PGM_ID_AR_DIR_TEXT, kText, 8, 40, 182, 10},
                    {"LISTBOX", "", PGM_ID_AR_DIRS, kDirList, 8, 52, 182, 62},
                    {"COMBOBOX", "", PGM_ID_AR_DRIVES, kDriveList, 8, 120, 182, 60},
                    ok(200, 6),
                    cancel(200, 24)});
}

// The window's icon in four frames: a chip whose pins darken frame by frame
// as it is programmed ("pgm_icon0" is also the class icon).
void register_icons(HINSTANCE instance) {
  // The same colour is passed to the canvas and to register_icon, and the two must agree. No
  // visible part of the drawing should use it.
  constexpr COLORREF kClear = RGB(255, 0, 255);
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  // The four frames are registered together in the loop below, so finding the first one is enough
  // to know that all are there. A repeated call then does nothing.
  if (FindResource(instance, "pgm_icon0", RT_ICON) != nullptr) return;
  for (int frame = 0; frame < 4; ++frame) {
    ge_canvas c(32, 32, kClear);
    c.fill(RECT{8, 6, 24, 26}, RGB(64, 64, 64));
    c.frame(RECT{8, 6, 24, 26}, kBlack);
    for (int pin = 0; pin < 4; ++pin) {
      // Pins up to the frame number are blue and the rest grey: frame 0 has one blue pair, frame 1
      // has pairs 0 and 1 blue with 2 and 3 still grey, and frame 3 has all four blue.
      const COLORREF colour = pin <= frame ? RGB(0, 0, 192) : RGB(192, 192, 192);
      // A pin is 4 wide and 2 high, and pins stand 5 apart. The last one, pin 3, covers 23 to 25
      // and so stays within the body, which ends at 26. The left pins end at 8 and the right ones
      // start at 24, exactly at the edges of the body.
      c.fill(RECT{4, 8 + 5 * pin, 8, 10 + 5 * pin}, colour);
      c.fill(RECT{24, 8 + 5 * pin, 28, 10 + 5 * pin}, colour);
    }
    // The names run from pgm_icon0 to pgm_icon3. The temporary string lives until the call has
    // returned, so passing its c_str is valid for the length of the call.
    c.register_icon(instance, ("pgm_icon" + std::to_string(frame)).c_str(), kClear);
  }
}

}  // namespace

// May be called more than once for the same instance. The file selection dialog stands for the
// menu and all the dialogs, because they are registered in one go. The icons have a check of their
// own inside register_icons and so do not depend on this one. It has to run before the menu, a
// dialog or an icon is looked up by name.
void pgm_register_resources(HINSTANCE instance) {
  if (FindResource(instance, "PGM_SELECT_POF", RT_DIALOG) == nullptr) {
    register_menu(instance);
    register_file_dialogs(instance);
    register_small_dialogs(instance);
    register_io_and_save(instance);
    register_jtag_dialogs(instance);
  }
  register_icons(instance);
}

// Centres a dialog on the primary screen without changing its size. On a 1024 by 768 screen a
// dialog of 400 by 300 goes to 512 - 200 = 312 and 384 - 150 = 234.
void pgm_center_window(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  int x = GetSystemMetrics(SM_CXSCREEN) / 2 - (r.right - r.left) / 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2 - (r.bottom - r.top) / 2;
  // A dialog larger than the screen would get a negative corner: 700 wide on a 640 screen gives
  // 320 - 350 = -30. Setting it to 0 keeps the title bar and the left edge in reach.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // The zero size and the null window are ignored because of SWP_NOSIZE and SWP_NOZORDER.
  // SWP_NOREDRAW leaves out all repainting, which suits a dialog that is not yet visible, as
  // during WM_INITDIALOG; one already on screen would leave its old image behind.
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}
