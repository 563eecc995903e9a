// The simulator's dialog templates.  Only the item ids are fixed; the
// layouts are ours.

#include <string>

#include "genlib/ge_artwork.h"
#include "mw/mw_windows.h"
#include "simw/sim_internal.h"
#include "simw/sim_resources.h"

namespace {

// Builds the simulator's dialog templates, frame menu and icons in code and registers them under
// names for one instance handle. sim_register_resources is the single entry and calls one helper
// per resource; the helpers share only these style constants and the two button builders. In the
// dialog tables each row gives class, text, id, style, position and size. Row order matters there:
// it sets the tab order, ties a label's mnemonic to the control after it and bounds the radio
// button groups.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// WS_GROUP ends whatever group comes before the button. In the breakpoint dialog that is the radix
// buttons, which would otherwise run on into OK and Cancel.
MwDlgItem ok(short x, short y) { return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14}; }
MwDlgItem cancel(short x, short y) { return {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14}; }

void register_debug_dialog(HINSTANCE instance) {
  // The two checkboxes at x 20 are indented beneath "Dump queue" and are narrower by the same 12
  // units, so all right edges meet at 138.
  MwRegisterDialog(instance, "SIM_DEBUG_DLG", {kModal, 0, 0, 210, 100, "Simulator Debug"},
                   {{"BUTTON", "&Debug mode", 101, kCheck, 8, 8, 130, 10},
                    {"BUTTON", "Dump &queue", 196, kCheck, 8, 22, 130, 10},
                    {"BUTTON", "Event &header", 197, kCheck, 20, 34, 118, 10},
                    {"BUTTON", "&Event queue", 198, kCheck, 20, 46, 118, 10},
                    {"BUTTON", "&Active devices", 199, kCheck, 8, 60, 130, 10},
                    {"BUTTON", "&Output buffers", 200, kCheck, 8, 74, 130, 10},
                    ok(152, 8),
                    cancel(152, 26)});
}

// The upper list takes an extended selection, so several breakpoints can be marked at once, while
// the lower list allows one entry. Combo box 162 accepts typed text; 163 offers only its list.
void register_break_dialog(HINSTANCE instance) {
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  // Radio buttons leave out WS_TABSTOP. The first of each group adds it together with WS_GROUP, so
  // Tab enters the group once and the arrow keys move within it.
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  // The height of 80 given to the combo boxes includes the dropped list, not just the closed
  // field. Labels with id -1 are not meant to be addressed individually.
  MwRegisterDialog(
      instance, "SIM_BREAK_DLG", {kModal, 0, 0, 330, 236, "Breakpoints"},
      {{"LISTBOX", "", 134, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL, 8, 8, 250, 70},
       {"BUTTON", "&Add", 135, kButton, 8, 82, 44, 14},
       {"BUTTON", "&Delete", 136, kButton, 56, 82, 44, 14},
       {"BUTTON", "C&hange", 137, kButton, 104, 82, 44, 14},
       {"BUTTON", "&Enable", 138, kButton, 152, 82, 44, 14},
       {"BUTTON", "Di&sable", 139, kButton, 200, 82, 44, 14},
       {"STATIC", "&Name:", -1, SS_LEFT, 8, 104, 40, 10},
       {"EDIT", "", 155, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 102, 208, 12},
       {"LISTBOX", "", 140, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 8, 120, 250, 50},
       {"COMBOBOX", "", 162, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 8, 176, 110, 80},
       {"COMBOBOX", "", 163, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 122, 176, 40, 80},
       {"EDIT", "", 164, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 166, 176, 92, 12},
       {"BUTTON", "Add &Condition", 165, kButton, 8, 194, 70, 14},
       {"BUTTON", "De&lete Condition", 166, kButton, 82, 194, 70, 14},
       {"BUTTON", "Show &Synonyms", 125, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 214, 100, 10},
       {"BUTTON", "&Binary", 148, kRadio | WS_GROUP | WS_TABSTOP, 266, 120, 56, 10},
       {"BUTTON", "&Octal", 150, kRadio, 266, 134, 56, 10},
       {"BUTTON", "Dec&imal", 151, kRadio, 266, 148, 56, 10},
       {"BUTTON", "He&x", 152, kRadio, 266, 162, 56, 10},
       ok(266, 8),
       cancel(266, 26)});
}

// Synonyms (125) and the radix buttons (148, 150, 151, 152) have the same ids as in the breakpoint
// dialog, so a change to one of them concerns both.
void register_init_dialog(HINSTANCE instance) {
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  // The name field starts as "*". The list scrolls both ways and takes an extended selection, so
  // one value can be meant for several entries.
  MwRegisterDialog(
      instance, "SIM_INIT_DLG", {kModal, 0, 0, 330, 214, "Initialize Nodes/Groups"},
      {{"STATIC", "Node/Group &Name:", 181, SS_LEFT, 8, 8, 70, 10},
       {"EDIT", "*", 129, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 80, 6, 170, 12},
       {"BUTTON", "&List", 183, kButton, 256, 4, 66, 14},
       {"LISTBOX", "", 153,
        WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL, 8, 24, 242, 110},
       {"BUTTON", "&Inputs", 156, kCheck, 256, 26, 66, 10},
       {"BUTTON", "&Outputs", 157, kCheck, 256, 38, 66, 10},
       {"BUTTON", "&Buried", 159, kCheck, 256, 50, 66, 10},
       {"BUTTON", "&Registered", 160, kCheck, 256, 62, 66, 10},
       {"BUTTON", "&Groups", 171, kCheck, 256, 74, 66, 10},
       {"BUTTON", "&All", 161, kCheck, 256, 86, 66, 10},
       {"BUTTON", "S&ynonyms", 125, kCheck, 256, 100, 66, 10},
       {"STATIC", "&Value:", 143, SS_LEFT, 8, 142, 30, 10},
       {"EDIT", "", 154, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 140, 110, 12},
       {"BUTTON", "Initiali&ze", 149, kButton, 156, 139, 60, 14},
       {"STATIC", "Radix:", 142, SS_LEFT, 8, 162, 30, 10},
       {"BUTTON", "Bin", 148, kRadio | WS_GROUP | WS_TABSTOP, 40, 162, 40, 10},
       {"BUTTON", "Oct", 150, kRadio, 82, 162, 40, 10},
       {"BUTTON", "Dec", 151, kRadio, 124, 162, 40, 10},
       {"BUTTON", "Hex", 152, kRadio, 166, 162, 40, 10},
       {"STATIC", "", 141, SS_LEFT, 8, 180, 200, 10},
       ok(256, 170),
       cancel(256, 188)});
}

// The directory list and combo box 204 are owner-drawn, so the dialog's procedure must paint their
// items; the HASSTRINGS styles keep the item texts in the controls, where they can still be read
// back. Only the file list is sorted by its control; directories stay in the order they are added.
void register_io_dialog(HINSTANCE instance) {
  constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  // BS_CHECKBOX, unlike the automatic kind, does not change its own mark on a click. The dialog's
  // procedure has to set the three Select boxes itself.
  constexpr DWORD kTarget = BS_CHECKBOX | WS_TABSTOP;
  // SS_NOPREFIX on the fields that start empty keeps an ampersand in a file or directory name
  // visible instead of turning it into an underline.
  MwRegisterDialog(
      instance, "SIM_INPUT_OUTPUTS_DLG", {kModal, 0, 0, 350, 200, "Inputs/Outputs"},
      {{"BUTTON", "Input", 177, BS_GROUPBOX, 4, 2, 262, 44},
       {"STATIC", "&Input file:", 179, SS_LEFT, 10, 14, 50, 10},
       {"EDIT", "", 120, kEdit, 62, 12, 150, 12},
       {"BUTTON", "Se&lect", 131, kTarget, 216, 13, 46, 10},
       {"STATIC", "Channel file:", 178, SS_LEFT, 10, 30, 50, 10},
       {"STATIC", "", 126, SS_LEFT | SS_NOPREFIX, 62, 30, 200, 10},
       {"BUTTON", "&History file", 174, kCheck, 10, 52, 60, 10},
       {"EDIT", "", 175, kEdit, 72, 50, 140, 12},
       {"BUTTON", "Ne&w", 176, kCheck, 216, 52, 28, 10},
       {"BUTTON", "Sele&ct", 132, kTarget, 246, 52, 44, 10},
       {"BUTTON", "L&og file", 122, kCheck, 10, 68, 60, 10},
       {"EDIT", "", 127, kEdit, 72, 66, 140, 12},
       {"BUTTON", "N&ew", 173, kCheck, 216, 68, 28, 10},
       {"BUTTON", "Selec&t", 130, kTarget, 246, 68, 44, 10},
       {"STATIC", "Fi&lter:", 180, SS_LEFT, 10, 86, 30, 10},
       {"EDIT", "", 133, kEdit, 42, 84, 50, 12},
       {"STATIC", "", 113, SS_LEFT | SS_NOPREFIX, 100, 86, 170, 10},
       {"STATIC", "&Files:", 172, SS_LEFT, 10, 100, 60, 10},
       {"LISTBOX", "", 112, kList | LBS_SORT, 10, 110, 120, 80},
       {"STATIC", "&Directories:", 170, SS_LEFT, 140, 100, 60, 10},
       {"LISTBOX", "", 107, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 140, 110, 126, 64},
       {"COMBOBOX", "", 204,
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 140, 178, 126, 60},
       ok(296, 8),
       cancel(296, 26)});
}

// The address and contents fields share the same top and height (34 and 126), so their lines sit
// side by side. Only the contents field has a scroll bar and a tab stop; the address field is
// read-only and has to be scrolled along by code.
void register_ram_dialog(HINSTANCE instance) {
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  // Tab stops and line breaks in the memory texts need a multi-line control. ES_NOHIDESEL keeps
  // the selected words marked while the focus is on another control.
  constexpr DWORD kText = WS_BORDER | ES_MULTILINE | ES_NOHIDESEL;
  // The radix ids do not run in the same order in both groups: 313 is octal and 314 binary for
  // addresses, but 317 is binary and 318 octal for values. An offset from the first id therefore
  // cannot be shared. WS_GROUP on 312 and 316 keeps the two choices independent. The buttons use
  // 320 and 321 in place of IDOK and IDCANCEL, so ok() and cancel() do not serve here.
  MwRegisterDialog(
      instance, "SIM_INIT_RAM", {kModal, 0, 0, 380, 196, "Initialize Memory"},
      {{"STATIC", "&Memory:", -1, SS_LEFT, 8, 8, 32, 10},
       {"COMBOBOX", "", 311, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 42, 6, 140, 80},
       {"STATIC", "", 306, SS_LEFT, 190, 8, 24, 10},
       {"STATIC", "Width:", -1, SS_LEFT, 216, 8, 24, 10},
       {"STATIC", "", 305, SS_LEFT, 242, 8, 20, 10},
       {"STATIC", "Depth:", -1, SS_LEFT, 264, 8, 24, 10},
       {"STATIC", "", 307, SS_LEFT, 290, 8, 30, 10},
       {"STATIC", "Address", -1, SS_LEFT, 8, 24, 40, 10},
       {"STATIC", "Contents", -1, SS_LEFT, 54, 24, 60, 10},
       {"EDIT", "", 309, kText | ES_READONLY, 8, 34, 44, 126},
       {"EDIT", "", 301, kText | WS_VSCROLL | WS_TABSTOP, 54, 34, 256, 126},
       {"BUTTON", "One &word per line", 322, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 166, 90, 10},
       {"BUTTON", "Fill &1s", 300, kButton, 104, 164, 50, 14},
       {"BUTTON", "Fill &0s", 303, kButton, 158, 164, 50, 14},
       {"BUTTON", "&Import...", 302, kButton, 212, 164, 48, 14},
       {"BUTTON", "&Export...", 304, kButton, 262, 164, 48, 14},
       {"BUTTON", "OK", 320, BS_DEFPUSHBUTTON | WS_TABSTOP, 320, 6, 52, 14},
       {"BUTTON", "Cancel", 321, kButton, 320, 24, 52, 14},
       {"BUTTON", "Address radix", -1, BS_GROUPBOX, 316, 44, 58, 58},
       {"BUTTON", "&Hex", 312, kRadio | WS_GROUP | WS_TABSTOP, 322, 54, 48, 10},
       {"BUTTON", "&Octal", 313, kRadio, 322, 66, 48, 10},
       {"BUTTON", "&Binary", 314, kRadio, 322, 78, 48, 10},
       {"BUTTON", "&Decimal", 315, kRadio, 322, 90, 48, 10},
       {"BUTTON", "Value radix", -1, BS_GROUPBOX, 316, 106, 58, 58},
       {"BUTTON", "He&x", 316, kRadio | WS_GROUP | WS_TABSTOP, 322, 116, 48, 10},
       {"BUTTON", "Bi&nary", 317, kRadio, 322, 128, 48, 10},
       {"BUTTON", "Oc&tal", 318, kRadio, 322, 140, 48, 10},
       {"BUTTON", "De&cimal", 319, kRadio, 322, 152, 48, 10}});
}

// The commands of the frame menu while the Simulator is the active child;
// the shell completes the menu with its own popups.
void register_menu(HINSTANCE instance) {
  // The list is flat: MF_POPUP opens a submenu, and the rows after it belong to that submenu up to
  // the one marked MF_END. MF_END on the "Initialize" popup itself closes the top level. A row
  // added behind the last one of a popup must take over its MF_END. The command ids do not follow
  // the menu order; 0x4104 stands in the second popup and 0x4105 in the first.
  MwRegisterMenu(instance, "qlsmenu",
                 {{MF_POPUP, 0, "&Simulation"},
                  {MF_STRING, 0x4102, "&Inputs/Outputs..."},
                  {MF_STRING, 0x4103, "&Breakpoints..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, 0x4100, "E&xecute Command File..."},
                  {MF_STRING, 0x4101, "Create &Table File..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING | MF_END, 0x4105, "&Hardware Setup..."},
                  {MF_POPUP | MF_END, 0, "&Initialize"},
                  {MF_STRING, 0x4104, "Initialize &Nodes..."},
                  {MF_STRING, 0x4106, "Initialize &Memory..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, 0x4107, "&Save Initialization..."},
                  {MF_STRING, 0x4108, "&Restore Initialization..."},
                  {MF_STRING | MF_END, 0x4109, "Reset to &Initial Values"}});
}

// The window's icon in four frames: a clock waveform whose drawn part grows
// frame by frame ("sim_icon0" is also the class icon).
void register_icons(HINSTANCE instance) {
  // Both the canvas and register_icon receive this colour, and none of the shapes below is drawn
  // in it.
  constexpr COLORREF kClear = RGB(255, 0, 255);
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  // Frame 0 is the first to be registered, so finding it means the icons were made by an earlier
  // call.
  if (FindResource(instance, "sim_icon0", RT_ICON) != nullptr) return;
  for (int frame = 0; frame < 4; ++frame) {
    ge_canvas c(32, 32, kClear);
    c.fill(RECT{1, 4, 31, 28}, RGB(255, 255, 255));
    c.frame(RECT{1, 4, 31, 28}, kBlack);
    // The frames draw 6, 12, 18 and 24 columns, which is one more half period of the clock each
    // time.
    const int drawn = 6 + 6 * frame;
    // The widest frame ends at column 26. The limit of 29 would matter only for a longer waveform,
    // which it keeps off the border at column 30.
    for (int x = 3; x < 3 + drawn && x < 29; ++x) {
      // Each level lasts 6 columns: 3 to 8 are high at row 9, 9 to 14 low at row 21, and so on.
      const bool high = ((x - 3) / 6) % 2 == 0;
      c.fill(RECT{x, high ? 9 : 21, x + 1, high ? 10 : 22}, RGB(0, 0, 192));
      // Every half period starts with a vertical edge, at columns 3, 9, 15 and 21. RECT excludes
      // its bottom, so 22 is needed to reach the low level's row 21.
      if ((x - 3) % 6 == 0) c.fill(RECT{x, 9, x + 1, 22}, RGB(0, 0, 192));
    }
    // The names run from sim_icon0 to sim_icon3; the first must match the one looked up at the
    // top.
    c.register_icon(instance, ("sim_icon" + std::to_string(frame)).c_str(), kClear);
  }
}

}  // namespace

// Each helper needs only the instance handle, so their order is free. Only the icons check for an
// earlier registration; the menu and dialogs are handed over again on each call.
void sim_register_resources(HINSTANCE instance) {
  register_icons(instance);
  register_menu(instance);
  register_debug_dialog(instance);
  register_break_dialog(instance);
  register_init_dialog(instance);
  register_io_dialog(instance);
  register_ram_dialog(instance);
}
