// The Compiler's menus (the shell completes them with its own popups while
// the Compiler window is active) and the templates of its settings dialogs.
// Only the control ids are fixed; the layouts are ours.

#include "cmpw/cmp_internal.h"
#include "mw/mw_windows.h"

namespace {

// Builds the Compiler's menu and dialog templates in code and registers them by name for a module
// instance. The one way in looks for the menu first and, where it is not there yet, runs the
// register functions one after another; they share nothing but the style constants and the two
// button helpers. Each of them hands tables of items to the Mw layer. An entry's place in a dialog
// table matters as much as its coordinates, since it sets the tab order, the reach of a radio
// group and the field that a label's access key leads to.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Has no WS_TABSTOP: the radio button that opens a choice adds WS_GROUP | WS_TABSTOP itself, and
// the arrow keys move between the rest. An auto radio button clears the others up to the next
// control with WS_GROUP, so whatever follows a choice has to carry that flag if it holds radio
// buttons of its own.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// ES_AUTOHSCROLL lets the text grow past the visible width; without it typing stops at the border.
// There is no ES_NUMBER, so the fields for percentages and masks take letters too, and the code
// reading them has to check what it gets.
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// LBS_NOTIFY makes the list tell the dialog about selection changes and double clicks; without it
// the dialog procedure hears of neither.
constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
// Owner-drawn, so the dialog procedure must paint the entries on WM_DRAWITEM. CBS_HASSTRINGS still
// makes the control keep the text, so an entry can be read back as a string; without it the
// control would hold just the item data.
constexpr DWORD kDriveCombo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;

// WS_GROUP ends the radio group of the controls listed before it, as in the fitter dialog, where
// the three modes stand directly above OK. The id is 185 and not IDOK, so a dialog procedure has
// to test for 185.
MwDlgItem ok(short x, short y) { return {"BUTTON", "OK", 185, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14}; }
// A click sends 101, but Esc and the caption's close box reach a dialog procedure as IDCANCEL, so
// a dialog with this button has to handle both ids to be left in either way.
MwDlgItem cancel(short x, short y) { return {"BUTTON", "Cancel", 101, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14}; }

// The menu is a flat list in which the flags carry the nesting: MF_POPUP opens a submenu, and the
// entries after it belong to it up to the one with MF_END. If 16670 lost that flag, Interfaces
// would become a submenu of Processing instead of its neighbour. MF_END on the Utilities popup
// itself closes the menu bar, so an entry added at the end of a level has to take the flag over
// from the one before.
void register_menu(HINSTANCE instance) {
  // Popups and separators carry id 0, so a popup has to be addressed by its position, not by a
  // command id. Within each popup the letters after the ampersands differ; a repeated letter would
  // make the key step between the two commands instead of running one.
  MwRegisterMenu(instance, "qlsmenu",
                 {{MF_POPUP, 0, "&Processing"},
                  {MF_STRING, 16649, "&Functional SNF Extractor"},
                  {MF_STRING, 16662, "&Linked SNF Extractor"},
                  {MF_STRING, 16645, "&Timing SNF Extractor"},
                  {MF_STRING, 16655, "&Optimize Timing SNF"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, 16656, "&Vetter"},
                  {MF_STRING, 16668, "Vetter &Settings..."},
                  {MF_STRING, 16657, "&Edit Fit"},
                  {MF_STRING, 16661, "F&itter Settings..."},
                  {MF_STRING, 16641, "&Report File Settings..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, 16669, "S&mart Recompile"},
                  {MF_STRING, 16647, "Total Re&compile"},
                  {MF_STRING, 16676, "Preserve All Node Name S&ynonyms"},
                  {MF_STRING | MF_END, 16670, "Generate OHDL T&DO File"},
                  {MF_POPUP, 0, "&Interfaces"},
                  {MF_STRING, 16652, "EDIF Netlist &Reader Settings..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, 16667, "&EDIF Netlist Writer"},
                  {MF_STRING, 16653, "EDIF Netlist &Writer Settings..."},
                  {MF_STRING, 16658, "&Verilog Netlist Writer"},
                  {MF_STRING, 16673, "Verilog Netlist Writer Se&ttings..."},
                  {MF_STRING, 16660, "VH&DL Netlist Writer"},
                  {MF_STRING, 16674, "VHDL Netlist Writer Sett&ings..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, 16675, "VHDL &User Libraries..."},
                  {MF_STRING | MF_END, 16663, "&XNF Netlist Reader Settings..."},
                  {MF_POPUP | MF_END, 0, "&Utilities"},
                  {MF_STRING, 16659, "&Combine Programming Files..."},
                  {MF_STRING | MF_END, 16677, "Create &SVF File..."}});
}

// The fitter template is 84 units high, and 84 * 11 / 4 gives 231 once enlarged. The lowest custom
// control starts at 214 and is 10 high, so it ends at 224 and still fits; a further row needs that
// factor changed as well. The empty statics of that dialog show nothing until a text is set
// through their ids.
void register_settings_dialogs(HINSTANCE instance) {
  // The five checks are independent of each other as far as the template goes: All is an ordinary
  // check box, and ticking it changes the other four only if the dialog procedure does so.
  MwRegisterDialog(instance, "CMPREPORTFILE", {kModal, 0, 0, 200, 96, "Report File Settings"},
                   {{"BUTTON", "&User Assignments", 180, kCheck, 8, 8, 130, 10},
                    {"BUTTON", "&Hierarchy", 117, kCheck, 8, 22, 130, 10},
                    {"BUTTON", "&Cell Interconnections", 137, kCheck, 8, 36, 130, 10},
                    {"BUTTON", "&Equations", 116, kCheck, 8, 50, 130, 10},
                    {"BUTTON", "&All", 102, kCheck, 8, 64, 130, 10},
                    ok(144, 8),
                    cancel(144, 26)});
  // The template holds the basic part; Customize makes it 11/4 as tall,
  // which shows the custom group below it.
  MwRegisterDialog(instance, "CMP_FITTER_SETTINGS", {kModal, 0, 0, 240, 84, "Fitter Settings"},
                   {{"BUTTON", "&Normal", 317, kRadio | WS_GROUP | WS_TABSTOP, 8, 8, 100, 10},
                    {"BUTTON", "&Advanced", 316, kRadio, 8, 22, 100, 10},
                    {"BUTTON", "C&ustom", 300, kRadio, 8, 36, 100, 10},
                    ok(184, 8),
                    cancel(184, 26),
                    {"BUTTON", "Customi&ze >>", 301, BS_PUSHBUTTON | WS_TABSTOP, 184, 44, 50, 14},
                    {"STATIC", "Logic cells per row (%):", 305, SS_LEFT, 8, 90, 120, 10},
                    {"EDIT", "", 302, kEdit, 132, 88, 40, 12},
                    {"STATIC", "Expanders per cell (%):", 306, SS_LEFT, 8, 106, 120, 10},
                    {"EDIT", "", 303, kEdit, 132, 104, 40, 12},
                    {"STATIC", "Fan-in per cell (%):", 307, SS_LEFT, 8, 122, 120, 10},
                    {"EDIT", "", 304, kEdit, 132, 120, 40, 12},
                    {"STATIC", "Row pins (%):", 311, SS_LEFT, 8, 138, 120, 10},
                    {"EDIT", "", 309, kEdit, 132, 136, 40, 12},
                    {"BUTTON", "Insert logic cells &normally", 313, kCheck, 8, 156, 180, 10},
                    {"BUTTON", "Insert logic cells for &row pins", 310, kCheck, 8, 170, 180, 10},
                    {"BUTTON", "Insert logic cells for carry-&out pins", 308, kCheck, 8, 184, 180, 10},
                    {"STATIC", "Custom settings", 319, SS_LEFT, 8, 74, 120, 10},
                    {"STATIC", "", 312, SS_LEFT, 176, 90, 10, 10},
                    {"STATIC", "", 314, SS_LEFT, 176, 106, 10, 10},
                    {"STATIC", "", 320, SS_LEFT, 176, 122, 10, 10},
                    {"STATIC", "", 321, SS_LEFT, 176, 138, 10, 10},
                    {"STATIC", "", 322, SS_LEFT, 8, 200, 10, 10},
                    {"STATIC", "", 323, SS_LEFT, 8, 214, 10, 10}});
  // The basic part is the left column, the single checks are the two columns from x 130 on. The
  // empty statics begin exactly where the parts end: the Advanced button at 8 + 104 = 112, where
  // 1101 stands, and the last column at 246 + 110 = 356, where 1129 stands. Ids do not follow the
  // screen order, and 1115 has no control, so code that goes through the checks needs a list of
  // ids rather than the range 1111 to 1123.
  MwDlgItem rules[] = {
      {"BUTTON", "&EPLD Rules", 1102, kRadio | WS_GROUP | WS_TABSTOP, 8, 8, 100, 10},
      {"BUTTON", "&LATTIX Rules", 1103, kRadio, 8, 22, 100, 10},
      {"BUTTON", "&MPLD Rules", 1104, kRadio, 8, 36, 100, 10},
      {"BUTTON", "&Custom Rules", 1105, kRadio, 8, 50, 100, 10},
      ok(8, 70),
      cancel(62, 70),
      {"BUTTON", "&Advanced >>", 1106, BS_PUSHBUTTON | WS_TABSTOP, 8, 88, 104, 14},
      {"STATIC", "", 1101, SS_LEFT, 112, 8, 4, 4},
      {"BUTTON", "Ripple clocks", 1111, kCheck, 130, 8, 110, 10},
      {"BUTTON", "Gated clocks", 1112, kCheck, 130, 20, 110, 10},
      {"BUTTON", "Multi-level clocks", 1113, kCheck, 130, 32, 110, 10},
      {"BUTTON", "Multi-clock nets", 1114, kCheck, 130, 44, 110, 10},
      {"BUTTON", "Preset and clear", 1119, kCheck, 130, 56, 110, 10},
      {"BUTTON", "User hazards", 1116, kCheck, 130, 68, 110, 10},
      {"BUTTON", "Synthesis hazards", 1117, kCheck, 130, 80, 110, 10},
      {"BUTTON", "Asynchronous inputs", 1120, kCheck, 246, 8, 110, 10},
      {"BUTTON", "Races", 1122, kCheck, 246, 20, 110, 10},
      {"BUTTON", "Delay chains", 1118, kCheck, 246, 32, 110, 10},
      {"BUTTON", "Expanders", 1121, kCheck, 246, 44, 110, 10},
      {"BUTTON", "Master reset", 1123, kCheck, 246, 56, 110, 10},
      {"STATIC", "", 1129, SS_LEFT, 356, 8, 4, 4},
  };
  // Unlike the fitter template, this one is registered at its full size: 366 units take in both
  // check columns, so showing the basic part alone means making the window narrower.
  MwRegisterDialog(instance, "CMP_DRC_DLG", {kModal, 0, 0, 366, 110, "Vetter Settings"}, rules);
  // WS_GROUP on check 259 closes the choice between 258 and 257. The two checks below are switched
  // one by one and take no part in it.
  MwRegisterDialog(instance, "CMP_XNF_READER", {kModal, 0, 0, 220, 92, "XNF Netlist Reader Settings"},
                   {{"BUTTON", "Tri-state buses as &internal logic", 258, kRadio | WS_GROUP | WS_TABSTOP, 8, 8, 150, 10},
                    {"BUTTON", "Tri-state buses as &device pins", 257, kRadio, 8, 22, 150, 10},
                    {"BUTTON", "Write an OHDL &text design export", 259, kCheck | WS_GROUP, 8, 42, 150, 10},
                    {"BUTTON", "T&ranslate internal node names", 260, kCheck, 8, 56, 150, 10},
                    ok(164, 8),
                    cancel(164, 26)});
}

// The radio groups of the two netlist writers end in different ways: in the Verilog dialog at the
// OK button, in the VHDL dialog at check 278, which has WS_GROUP for that. A new radio button must
// stand before that control in the list to belong to the choice, wherever it is on the screen.
void register_writer_dialogs(HINSTANCE instance) {
  // A static cannot take the focus, so its access key passes to the next control in the list that
  // can: Alt+T on the label goes to field 285. A control put between the two would receive the key
  // instead. The id -1 marks a label that no code addresses.
  MwRegisterDialog(instance, "CMPVERILOG_OUTPUT", {kModal, 0, 0, 220, 96, "Verilog Netlist Writer Settings"},
                   {{"STATIC", "&Time scale:", -1, SS_LEFT, 8, 10, 60, 10},
                    {"EDIT", "", 285, kEdit, 70, 8, 60, 12},
                    {"BUTTON", "Delays in the &Verilog file", 274, kRadio | WS_GROUP | WS_TABSTOP, 8, 28, 140, 10},
                    {"BUTTON", "SDF &2.1 output", 275, kRadio, 8, 42, 140, 10},
                    {"BUTTON", "SDF &1.0 output", 283, kRadio, 8, 56, 140, 10},
                    ok(164, 8),
                    cancel(164, 26)});
  MwRegisterDialog(instance, "CMPVHDL_OUTPUT", {kModal, 0, 0, 220, 96, "VHDL Netlist Writer Settings"},
                   {{"BUTTON", "Delays in the &VHDL file", 276, kRadio | WS_GROUP | WS_TABSTOP, 8, 8, 140, 10},
                    {"BUTTON", "SDF &2.1 output", 277, kRadio, 8, 22, 140, 10},
                    {"BUTTON", "SDF &1.0 output", 282, kRadio, 8, 36, 140, 10},
                    {"BUTTON", "Generate a &configuration declaration", 278, kCheck | WS_GROUP, 8, 56, 150, 10},
                    ok(164, 8),
                    cancel(164, 26)});
  // This dialog does not use the shared button helpers: its buttons send IDOK and IDCANCEL, so Esc
  // and the Cancel button arrive as the same command, and a test for 185 or 101 would never match
  // here. List 112 and combo 99 have the ids and owner-drawn styles that they have in the EDIF
  // browser.
  MwRegisterDialog(instance, "CMPVHDL_USER_LIBRARIES", {kModal, 0, 0, 280, 170, "VHDL User Libraries"},
                   {{"STATIC", "&Logical name:", -1, SS_LEFT, 8, 8, 60, 10},
                    {"EDIT", "", 1127, kEdit, 70, 6, 100, 12},
                    {"STATIC", "&Directory:", -1, SS_LEFT, 8, 24, 60, 10},
                    {"EDIT", "", 1128, kEdit, 70, 22, 200, 12},
                    {"BUTTON", "&Add", 1124, BS_PUSHBUTTON | WS_TABSTOP, 8, 40, 50, 14},
                    {"BUTTON", "D&elete", 1125, BS_PUSHBUTTON | WS_TABSTOP, 62, 40, 50, 14},
                    {"LISTBOX", "", 1126, kList, 8, 58, 160, 80},
                    {"LISTBOX", "", 112, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 176, 58, 96, 80},
                    {"COMBOBOX", "", 99, kDriveCombo, 176, 142, 96, 60},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 148, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 62, 148, 50, 14}});
}

// The two EDIF dialogs share the vendor, browser and advanced parts.
void register_edif_dialogs(HINSTANCE instance) {
  // Both EDIF dialogs take these controls at the same coordinates, so their own controls have to
  // stay above y 150; the writer's lowest ends at 114 + 12 = 126. SS_NOPREFIX makes an ampersand
  // in the text of 161 appear as it is instead of underlining the next letter. File list 118 sorts
  // what is added to it, so an index is not the order of adding. The 60 units of combo 99 are its
  // height when dropped down, which is why 248 + 60 may exceed the dialog's 270.
  const MwDlgItem browser[] = {
      {"STATIC", "", 161, SS_LEFT | SS_NOPREFIX, 8, 150, 260, 10},
      {"STATIC", "File pattern:", 162, SS_LEFT, 8, 164, 60, 10},
      {"EDIT", "", 167, kEdit, 70, 162, 60, 12},
      {"STATIC", "Directories:", 163, SS_LEFT, 140, 164, 60, 10},
      {"STATIC", "Files:", 166, SS_LEFT, 8, 180, 60, 10},
      {"LISTBOX", "", 118, kList | LBS_SORT, 8, 190, 124, 70},
      {"LISTBOX", "", 112, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 140, 176, 128, 60},
      {"STATIC", "Drives:", 9999, SS_LEFT, 140, 238, 60, 10},
      {"COMBOBOX", "", 99, kDriveCombo, 140, 248, 128, 60},
  };
  // Radio buttons 200 and 201 each open a group of their own, so picking one does not clear the
  // other by itself; the dialog procedure decides how the two LMF rows relate.
  std::vector<MwDlgItem> reader = {
      {"STATIC", "&Vendor:", -1, SS_LEFT, 8, 10, 40, 10},
      {"COMBOBOX", "", 207, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 8, 160, 80},
      ok(218, 8),
      cancel(218, 26),
      {"BUTTON", "&Advanced >>", 209, BS_PUSHBUTTON | WS_TABSTOP, 218, 44, 50, 14},
      {"BUTTON", "Show library &mapping messages", 252, kCheck, 8, 28, 150, 10},
      {"BUTTON", "EDIF &200", 250, kRadio | WS_GROUP | WS_TABSTOP, 8, 42, 60, 10},
      {"BUTTON", "EDIF &300", 251, kRadio, 72, 42, 60, 10},
      {"STATIC", "VCC &net:", -1, SS_LEFT, 8, 66, 50, 10},
      {"EDIT", "", 183, kEdit, 60, 64, 80, 12},
      {"STATIC", "GND n&et:", -1, SS_LEFT, 150, 66, 40, 10},
      {"EDIT", "", 127, kEdit, 190, 64, 78, 12},
      {"BUTTON", "LMF &1:", 131, kCheck | WS_GROUP, 8, 86, 44, 10},
      {"EDIT", "", 130, kEdit, 60, 84, 180, 12},
      {"BUTTON", "", 200, kRadio | WS_GROUP, 248, 86, 12, 10},
      {"BUTTON", "LMF &2:", 133, kCheck | WS_GROUP, 8, 102, 44, 10},
      {"EDIT", "", 132, kEdit, 60, 100, 180, 12},
      {"BUTTON", "", 201, kRadio | WS_GROUP, 248, 102, 12, 10},
  };
  // Appended last, the browser comes after the LMF rows in the tab order. It brings no WS_GROUP,
  // so it falls into the group that 201 opened; a radio button added to the browser would need the
  // flag to stay apart from 201.
  reader.insert(reader.end(), std::begin(browser), std::end(browser));
  MwRegisterDialog(instance, "CMPEDIF_INPUT", {kModal, 0, 0, 276, 270, "EDIF Netlist Reader Settings"}, reader);
  // Holds two separate choices, 250/251 for the EDIF version and 110/181/281 for the delays;
  // without WS_GROUP on 110, picking a delay form would clear the version. Vendor combo 207
  // accepts list entries alone, while 290 is a CBS_DROPDOWN that also takes typed text, so its
  // value need not be one of the list.
  std::vector<MwDlgItem> writer = {
      {"STATIC", "&Vendor:", -1, SS_LEFT, 8, 10, 40, 10},
      {"COMBOBOX", "", 207, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 8, 160, 80},
      ok(218, 8),
      cancel(218, 26),
      {"BUTTON", "&Advanced >>", 209, BS_PUSHBUTTON | WS_TABSTOP, 218, 44, 50, 14},
      {"BUTTON", "EDIF &200", 250, kRadio | WS_GROUP | WS_TABSTOP, 8, 28, 60, 10},
      {"BUTTON", "EDIF &300", 251, kRadio, 72, 28, 60, 10},
      {"BUTTON", "Delays in the &EDIF file", 110, kRadio | WS_GROUP | WS_TABSTOP, 8, 42, 100, 10},
      {"BUTTON", "SDF 2.&1", 181, kRadio, 112, 42, 50, 10},
      {"BUTTON", "SDF 1.&0", 281, kRadio, 164, 42, 50, 10},
      {"STATIC", "VCC &net:", -1, SS_LEFT, 8, 66, 50, 10},
      {"EDIT", "", 183, kEdit, 60, 64, 80, 12},
      {"STATIC", "GND n&et:", -1, SS_LEFT, 150, 66, 40, 10},
      {"EDIT", "", 127, kEdit, 190, 64, 78, 12},
      {"BUTTON", "&Character mapping", 107, kCheck | WS_GROUP, 8, 82, 90, 10},
      {"BUTTON", "Use &filter", 194, kCheck, 100, 82, 70, 10},
      {"BUTTON", "&Zero delays", 248, kCheck, 172, 82, 70, 10},
      {"BUTTON", "Flatten &buses", 288, kCheck, 8, 96, 90, 10},
      {"COMBOBOX", "", 290, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 100, 94, 50, 60},
      {"STATIC", "&Time scale:", -1, SS_LEFT, 160, 96, 44, 10},
      {"EDIT", "", 284, kEdit, 206, 94, 62, 12},
      {"BUTTON", "Command &file:", 115, kCheck | WS_GROUP, 8, 116, 70, 10},
      {"EDIT", "", 114, kEdit, 80, 114, 188, 12},
  };
  writer.insert(writer.end(), std::begin(browser), std::end(browser));
  MwRegisterDialog(instance, "CMPEDIF_OUTPUT", {kModal, 0, 0, 276, 270, "EDIF Netlist Writer Settings"}, writer);
}

// State machines, Equations and Minimisation are set in at x 20 to show that they belong to the
// logic synthesizer, but the template ties them to it in no other way. The stage ids are
// scattered, so code behind Clear All and Set All has to name the checks it changes.
void register_debug_dialog(HINSTANCE instance) {
  MwRegisterDialog(instance, "CMPDEBUGDLG", {kModal, 0, 0, 300, 214, "Compiler Debug Settings"},
                   {{"BUTTON", "&Debug run", 109, kCheck, 8, 8, 100, 10},
                    {"BUTTON", "Netlist extractor", 139, kCheck, 8, 24, 130, 10},
                    {"BUTTON", "Database builder", 140, kCheck, 8, 36, 130, 10},
                    {"BUTTON", "Functional compile", 186, kCheck, 8, 48, 130, 10},
                    {"BUTTON", "Logic synthesizer", 145, kCheck, 8, 60, 130, 10},
                    {"BUTTON", "State machines", 153, kCheck, 20, 72, 118, 10},
                    {"BUTTON", "Equations", 134, kCheck, 20, 84, 118, 10},
                    {"BUTTON", "Minimisation", 135, kCheck, 20, 96, 118, 10},
                    {"BUTTON", "Allocation and balancer", 106, kCheck, 8, 108, 130, 10},
                    {"BUTTON", "Partitioner", 138, kCheck, 150, 24, 130, 10},
                    {"BUTTON", "Fitter", 119, kCheck, 150, 36, 130, 10},
                    {"BUTTON", "Timing SNF extractor", 151, kCheck, 150, 48, 130, 10},
                    {"BUTTON", "EDIF netlist writer", 152, kCheck, 150, 60, 130, 10},
                    {"BUTTON", "Assembler", 104, kCheck, 150, 72, 130, 10},
                    {"BUTTON", "Dump the database", 113, kCheck, 150, 84, 130, 10},
                    {"BUTTON", "Write the database", 184, kCheck, 150, 96, 130, 10},
                    {"STATIC", "Synthesis debug mask:", -1, SS_LEFT, 8, 126, 90, 10},
                    {"EDIT", "", 136, kEdit, 100, 124, 60, 12},
                    {"BUTTON", "C&lear All", 108, BS_PUSHBUTTON | WS_TABSTOP, 170, 122, 50, 14},
                    {"BUTTON", "&Set All", 150, BS_PUSHBUTTON | WS_TABSTOP, 226, 122, 50, 14},
                    {"BUTTON", "System setting", 198, kCheck, 8, 146, 100, 10},
                    {"STATIC", "Setting:", -1, SS_LEFT, 8, 162, 40, 10},
                    {"EDIT", "", 203, kEdit, 50, 160, 110, 12},
                    {"STATIC", "Value:", -1, SS_LEFT, 166, 162, 30, 10},
                    {"EDIT", "", 204, kEdit, 198, 160, 94, 12},
                    ok(186, 190),
                    cancel(242, 190)});
}

}  // namespace

void cmp_register_resources(HINSTANCE instance) {
  // The menu stands for the whole set: where it is found, the dialogs are taken to be registered
  // too, so a repeated call does nothing. An instance that already has a menu of this name from
  // elsewhere therefore gets none of these templates.
  if (FindResource(instance, "qlsmenu", RT_MENU) != nullptr) return;
  register_menu(instance);
  register_settings_dialogs(instance);
  register_writer_dialogs(instance);
  register_edif_dialogs(instance);
  register_debug_dialog(instance);
}
