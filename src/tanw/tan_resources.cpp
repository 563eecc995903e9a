// The timing analyzer's resources: its menus (the shell completes them with
// its own popups while the analyzer is active) and keys, the templates of
// its five dialogs (only the control ids are fixed; the layouts are ours),
// the dial face and the window's icon in four frames for the minimised
// window, drawn once at start-up.

#include <cmath>
#include <string>

#include "genlib/ge_artwork.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"

namespace {

// Registers the analyzer's menu, keys, dialogs, dial bitmap and icons under fixed names, so that
// other code can ask for them by name and instance. A single entry point at the end runs one
// helper per kind of resource and does nothing once the menu can be found. The menus and dialogs
// are plain tables of items built from the style constants below, while the dial and icons are
// drawn on a canvas and then registered. The helpers share nothing but these constants, yet the
// menu doubles as the mark that the whole set exists.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// An auto check box toggles its own mark when clicked, so a dialog procedure only has to set and
// read the state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Carries no WS_TABSTOP: the first button of each group adds WS_GROUP and WS_TABSTOP itself, and
// the arrow keys move within the group.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// LBS_EXTENDEDSEL allows ranges with Shift and single additions with Ctrl, so code that reads such
// a list must expect several selected items, or none.
constexpr DWORD kMultiList = WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Handed both to the icon's canvas and to register_icon; none of the icon's drawing colours may
// equal it.
constexpr COLORREF kClear = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kDialSize = 64;
constexpr int kIconSize = 32;
constexpr int kIconFrames = 4;

// WS_GROUP closes the radio group that comes before the button in a dialog. Without it the last
// group of the Print dialog, for example, would run on into the buttons. As the default button it
// also answers Enter.
MwDlgItem ok(short x, short y) { return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14}; }
// Has no WS_GROUP, so it shares a group with the OK button placed before it and the arrow keys
// move between the two. IDCANCEL is also what the Esc key sends in a standard dialog.
MwDlgItem cancel(short x, short y) { return {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14}; }

void register_menu(HINSTANCE instance) {
  // The nesting is written flat: the items after an MF_POPUP belong to it up to the one with
  // MF_END. The last popup, Utilities, carries MF_END as well, because it ends the menu bar
  // itself. An item added at the end of a popup must take over the MF_END, or the items after it
  // land in the wrong menu. A doubled ampersand shows as one, and the key names after the tab are
  // only text.
  MwRegisterMenu(instance, "qlsmenu",
                 {{MF_POPUP, 0, "&File"},
                  {MF_STRING, TAN_CMD_SAVE_AS, "Save Analysis &As..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, TAN_CMD_PRINT, "&Print...\tCtrl+P"},
                  {MF_STRING | MF_END, TAN_CMD_PRINT_SETUP, "Print Set&up..."},
                  {MF_POPUP, 0, "&Node"},
                  {MF_STRING, TAN_CMD_SOURCES, "Timing &Source..."},
                  {MF_STRING, TAN_CMD_DESTINATIONS, "Timing &Destination..."},
                  {MF_STRING | MF_END, TAN_CMD_CUTOFFS, "Timing &Cut-Off..."},
                  {MF_POPUP, 0, "Ana&lysis"},
                  {MF_STRING, TAN_CMD_DELAY_MATRIX, "&Delay Matrix"},
                  {MF_STRING, TAN_CMD_SETUP_HOLD, "&Setup/Hold Matrix"},
                  {MF_STRING, TAN_CMD_REG_PERF, "&Registered Performance"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, TAN_CMD_RESTRICT, "&Time Restrictions..."},
                  {MF_STRING, TAN_CMD_AUTO_RECALC, "&Auto-Recalculate"},
                  {MF_STRING, TAN_CMD_CUT_BIDIRS, "Cut Off &I/O Pin Feedback"},
                  {MF_STRING, TAN_CMD_CUT_CLEAR_PRESET, "Cut Off &Clear && Preset Paths"},
                  {MF_STRING | MF_END, TAN_CMD_LONGEST_ONLY, "List Only &Longest Path"},
                  {MF_POPUP | MF_END, 0, "&Utilities"},
                  {MF_STRING, TAN_CMD_FIND, "&Find Text...\tCtrl+F"},
                  {MF_STRING, TAN_CMD_FIND_NEXT, "Find &Next\tF3"},
                  {MF_STRING, TAN_CMD_FIND_PREVIOUS, "Find &Previous\tShift+F3"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING | MF_END, TAN_CMD_COLUMN_WIDTH, "&Column Width..."}});
  // These entries make the keys work that the menu texts merely show, so the two must be changed
  // together. Modifiers have to match exactly: F3 with Shift held does not trigger the plain F3
  // entry, which lets one key search both ways.
  MwRegisterAccelerators(instance, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'P', TAN_CMD_PRINT},
                          {FVIRTKEY | FCONTROL, 'F', TAN_CMD_FIND},
                          {FVIRTKEY, VK_F3, TAN_CMD_FIND_NEXT},
                          {FVIRTKEY | FSHIFT, VK_F3, TAN_CMD_FIND_PREVIOUS}});
}

void register_select_nodes(HINSTANCE instance) {
  // The order of the items is also the tab order, and the mnemonic of a static text moves the
  // focus to the next control that can take it, so each label stands directly before its field.
  // Labels with id -1 cannot be told apart by id. Both lists are 110 high and start at 34, so they
  // end at 144, just above the check boxes at 150.
  MwRegisterDialog(instance, "TAN_SELECT_NODES_DLG", {kModal, 0, 0, 330, 196, "Timing Analysis Source"},
                   {{"STATIC", "Node &Name:", -1, SS_LEFT, 8, 8, 50, 10},
                    {"EDIT", "*", 261, kEdit, 60, 6, 150, 12},
                    {"BUTTON", "&List", 278, BS_PUSHBUTTON | WS_TABSTOP, 216, 5, 50, 14},
                    {"STATIC", "Available:", -1, SS_LEFT, 8, 24, 100, 10},
                    {"LISTBOX", "", 262, kMultiList, 8, 34, 130, 110},
                    {"BUTTON", "&Add ->", 266, BS_PUSHBUTTON | WS_TABSTOP, 142, 56, 46, 14},
                    {"BUTTON", "<- &Remove", 265, BS_PUSHBUTTON | WS_TABSTOP, 142, 76, 46, 14},
                    {"BUTTON", "Cl&ear", 273, BS_PUSHBUTTON | WS_TABSTOP, 142, 96, 46, 14},
                    {"STATIC", "Chosen:", -1, SS_LEFT, 192, 24, 100, 10},
                    {"LISTBOX", "", 263, kMultiList, 192, 34, 130, 110},
                    {"BUTTON", "&Input Pins", 267, kCheck, 8, 150, 70, 10},
                    {"BUTTON", "&Output Pins", 268, kCheck, 80, 150, 70, 10},
                    {"BUTTON", "Re&gistered", 269, kCheck, 152, 150, 70, 10},
                    {"BUTTON", "O&thers", 270, kCheck, 8, 164, 70, 10},
                    {"BUTTON", "All &Kinds", 280, kCheck, 80, 164, 70, 10},
                    {"BUTTON", "All Na&mes", 114, kCheck, 152, 164, 70, 10},
                    ok(272 - 2, 150),
                    cancel(272 - 2, 170)});
}

void register_small_dialogs(HINSTANCE instance) {
  // Two independent radio groups share this dialog: 286 to 288, and 300 with 301. Each starts at
  // the button with WS_GROUP. The edit field 298 stands between 300 and 301 but has no WS_GROUP,
  // so it does not split the pair, and choosing one still clears the other.
  MwRegisterDialog(instance, "TAN_RESTRICT_DLG", {kModal, 0, 0, 250, 170, "Time Restrictions"},
                   {{"BUTTON", "Include Paths &Greater Than:", 276, kCheck, 8, 8, 130, 10},
                    {"EDIT", "", 274, kEdit, 140, 6, 60, 12},
                    {"BUTTON", "Include Paths &Less Than:", 277, kCheck, 8, 24, 130, 10},
                    {"EDIT", "", 275, kEdit, 140, 22, 60, 12},
                    {"BUTTON", "Show &All Paths", 286, kRadio | WS_GROUP | WS_TABSTOP, 8, 44, 120, 10},
                    {"BUTTON", "Show Lon&gest Paths", 287, kRadio, 8, 58, 120, 10},
                    {"BUTTON", "Show &Shortest Paths", 288, kRadio, 8, 72, 120, 10},
                    {"BUTTON", "&Number of Paths:", 300, kRadio | WS_GROUP | WS_TABSTOP, 8, 96, 120, 10},
                    {"EDIT", "", 298, kEdit, 140, 94, 60, 12},
                    {"BUTTON", "Paths Above &Frequency:", 301, kRadio, 8, 112, 120, 10},
                    {"EDIT", "", 299, kEdit, 140, 110, 60, 12},
                    ok(60, 145),
                    cancel(140, 145)});
  // The check box 285 follows the two direction buttons inside their group. That does no harm,
  // since an automatic radio button clears only other radio buttons.
  MwRegisterDialog(instance, "TAN_FIND_DLG", {kModal, 0, 0, 220, 70, "Find Text"},
                   {{"STATIC", "&Find:", -1, SS_LEFT, 8, 8, 30, 10},
                    {"EDIT", "", 281, kEdit, 40, 6, 110, 12},
                    {"BUTTON", "Forwar&d", 283, kRadio | WS_GROUP | WS_TABSTOP, 8, 26, 60, 10},
                    {"BUTTON", "&Backward", 284, kRadio, 8, 40, 60, 10},
                    {"BUTTON", "&Whole Cell", 285, kCheck, 76, 26, 70, 10},
                    ok(162, 6),
                    cancel(162, 26)});
  // The range in the label is the same 4 to 128 that column_width in the output writer accepts.
  MwRegisterDialog(instance, "TAN_COLUMN_WIDTH_DLG", {kModal, 0, 0, 190, 44, "Column Width"},
                   {{"STATIC", "&Characters (4 to 128):", -1, SS_LEFT, 8, 8, 90, 10},
                    {"EDIT", "", 282, kEdit, 100, 6, 30, 12},
                    ok(134, 6),
                    cancel(134, 24)});
  // The static texts 289, 296 and 297 have ids of their own, unlike the Copies label, so they can
  // be addressed at run time. Scale and Spread form one group although labels and a list stand
  // between them. The height of a drop-down list includes its opened part, hence 60 and 70 for a
  // field that looks one line high.
  MwRegisterDialog(instance, "TAN_PRINT_DLG", {kModal, 0, 0, 230, 120, "Print"},
                   {{"STATIC", "", 289, SS_LEFT, 8, 8, 214, 10},
                    {"STATIC", "&Copies:", -1, SS_LEFT, 8, 24, 40, 10},
                    {"EDIT", "", 290, kEdit, 50, 22, 30, 12},
                    {"BUTTON", "&Scale", 291, kRadio | WS_GROUP | WS_TABSTOP, 8, 44, 60, 10},
                    {"STATIC", "&Percent of page:", 296, SS_LEFT, 70, 44, 70, 10},
                    {"COMBOBOX", "", 293, kDropList, 142, 42, 40, 60},
                    {"BUTTON", "Sp&read", 292, kRadio, 8, 62, 60, 10},
                    {"STATIC", "P&ages:", 297, SS_LEFT, 70, 62, 70, 10},
                    {"COMBOBOX", "", 294, kDropList, 142, 60, 40, 70},
                    {"BUTTON", "Page &Header", 295, kCheck, 8, 82, 80, 10},
                    ok(60, 100),
                    cancel(120, 100)});
}

// The dial face: a black disc with white ticks every 20 MHz on the needle's
// 270-degree scale (0 MHz down-left, 160 MHz down-right).
void register_dial(HINSTANCE instance) {
  // The canvas is 64 by 64 with its centre at 32, and all later coordinates are taken from that
  // centre.
  ge_canvas c(kDialSize, kDialSize, kWhite);
  const int middle = kDialSize / 2;
  // Reaches from 5 to 60 in both directions, a radius of about 27, so the ticks, which end at
  // radius 26, stay inside the rim.
  c.ellipse(RECT{middle - 27, middle - 27, middle + 28, middle + 28}, RGB(96, 96, 96), kBlack);
  for (int mhz = 0; mhz <= 160; mhz += 20) {
    // Maps the frequency to degrees counted anticlockwise from the right, then to radians. 0 MHz
    // gives 225, 80 MHz gives 225 - 135 = 90, straight up, and 160 MHz gives -45. A needle drawn
    // over this face has to use the same formula, or it will not point at the ticks.
    const double angle = (225.0 - 270.0 * mhz / 160.0) * 3.14159265358979 / 180.0;
    const int x0 = middle + static_cast<int>(std::lround(22 * std::cos(angle)));
    // The sine is subtracted because y grows downwards on the canvas. For 0 MHz the sine is about
    // -0.71, so y0 = 32 + 16 = 48, in the lower half, and x0 = 32 - 16 = 16.
    const int y0 = middle - static_cast<int>(std::lround(22 * std::sin(angle)));
    const int x1 = middle + static_cast<int>(std::lround(26 * std::cos(angle)));
    const int y1 = middle - static_cast<int>(std::lround(26 * std::sin(angle)));
    c.line(x0, y0, x1, y1, kWhite);
  }
  // The hub is drawn after the ticks, with a radius of about 2 around the centre.
  c.ellipse(RECT{middle - 2, middle - 2, middle + 3, middle + 3}, kWhite, kWhite);
  c.register_bitmap(instance, "dial");
}

// The window's icon: a small dial whose needle moves on in each frame.
void register_icons(HINSTANCE instance) {
  for (int frame = 0; frame < kIconFrames; ++frame) {
    ge_canvas c(kIconSize, kIconSize, kClear);
    c.ellipse(RECT{2, 2, 30, 30}, kBlack, RGB(255, 255, 224));
    // A quarter turn for each frame: 225, 135, 45 and -45 degrees. In frame 0 the needle ends at
    // (8, 24), down-left, and in frame 1 at (8, 8), up-left.
    const double angle = (225.0 - 90.0 * frame) * 3.14159265358979 / 180.0;
    c.line(16, 16, 16 + static_cast<int>(std::lround(11 * std::cos(angle))),
           16 - static_cast<int>(std::lround(11 * std::sin(angle))), RGB(255, 0, 0));
    // Drawn after the needle, so the letters stay on top where it points downwards, in frames 0
    // and 3.
    c.text(RECT{6, 18, 26, 28}, "ns", RGB(0, 0, 128), 9, true);
    // The names run from icon0 to icon3; code that steps through the frames must keep to that
    // range.
    c.register_icon(instance, ("icon" + std::to_string(frame)).c_str(), kClear);
  }
}

}  // namespace

void tan_register_resources(HINSTANCE instance) {
  // The menu stands for the whole set: if it is found, the dialogs, dial and icons are taken as
  // present too. This makes a repeated call harmless. A new resource therefore belongs below this
  // line, where it is registered along with the rest.
  if (FindResource(instance, "qlsmenu", RT_MENU) != nullptr) return;
  register_menu(instance);
  register_select_nodes(instance);
  register_small_dialogs(instance);
  register_dial(instance);
  register_icons(instance);
}
