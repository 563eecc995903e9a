// The dialog templates of the assignment dialogs, registered under the
// module's instance on first use.  Layouts are in dialog units; the ids are
// those of asg_ids.h.

#include <algorithm>
#include <vector>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "mw/mw_dlg.h"

namespace {

// WS_VISIBLE makes a dialog appear as soon as it is created, without a separate call to show it.
constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
// Without ES_AUTOHSCROLL an edit field stops taking characters when the text reaches its right
// edge, which would cut off long node names. No style here restricts the characters or the length,
// so every field accepts any text and the dialog code has to check it.
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// LBS_NOTIFY is what makes a list box tell its dialog about selection changes and double clicks.
// LBS_SORT is left out, so lines stay in the order in which they are added; the dialogs with Sort
// by buttons depend on that.
constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// The button that Enter presses. A dialog may have one of these, and every template below gives
// the style to its OK button alone.
constexpr DWORD kDefault = BS_DEFPUSHBUTTON | WS_TABSTOP;
// The AUTO button styles change their own state on a click, so dialog code reads the state and
// need not toggle it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Has a third, indeterminate state beside on and off, and clicks step through all three. Code that
// reads such a box must expect three values, not a bool.
constexpr DWORD kCheck3 = BS_AUTO3STATE | WS_TABSTOP;
// Checking one of these clears the other radio buttons of its group. A group runs from a control
// with WS_GROUP to the next control that has it, so the first radio button of a set needs
// WS_GROUP, as does whatever control should end the set.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// The user may type a text that is not in the list. For this style and the next, the height in a
// template covers the dropped list as well as the closed field: a combo box of height 80 still
// shows as one line until it is opened.
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
// The user can pick from the list but not type, so the value is either an entry of the list or no
// selection.
constexpr DWORD kComboList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// An ampersand in a label marks its shortcut letter, and pressing it moves the focus to the next
// control that can take it. A label must therefore stand directly before its field in the item
// list, which also sets the tab order. Labels that no code looks up have the id -1.
constexpr DWORD kLabel = SS_LEFT;
// For text that comes from outside, such as paths and names: SS_NOPREFIX shows an ampersand as it
// is, where kLabel would swallow it and underline the next letter.
constexpr DWORD kPath = SS_LEFT | SS_NOPREFIX;

// The six sort buttons form one radio group, opened by WS_GROUP on Node and closed by WS_GROUP on
// Add. The four in the middle have literal ids, 712 to 715, so these have to be kept in step by
// hand with the code that handles the sort order. The Cut box has three states.
void timing_specs(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_TIMING_SPECS, MwDlgTemplate{kDialog, 0, 0, 320, 214, "Timing Requirements"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 308, 9},
                    {"STATIC", "Node &Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_ID_NODE, kEdit, 6, 28, 240, 12},
                    {"BUTTON", "&Search...", ASG_ID_SEARCH, kButton, 254, 27, 60, 14},
                    {"STATIC", "t&pd:", -1, kLabel, 6, 48, 24, 9},
                    {"EDIT", "", ASG_TM_TPD, kEdit, 30, 46, 44, 12},
                    {"STATIC", "ts&u:", -1, kLabel, 80, 48, 24, 9},
                    {"EDIT", "", ASG_TM_TSU, kEdit, 104, 46, 44, 12},
                    {"STATIC", "tc&o:", -1, kLabel, 154, 48, 24, 9},
                    {"EDIT", "", ASG_TM_TCO, kEdit, 178, 46, 44, 12},
                    {"STATIC", "f&max:", -1, kLabel, 228, 48, 24, 9},
                    {"EDIT", "", ASG_TM_FMAX, kEdit, 252, 46, 44, 12},
                    {"BUTTON", "&Cut", ASG_TM_CUT, kCheck3, 6, 64, 60, 10},
                    {"BUTTON", "Existing Assignments", -1, BS_GROUPBOX, 6, 78, 240, 130},
                    {"LISTBOX", "", ASG_ID_LIST, kList, 12, 90, 228, 84},
                    {"STATIC", "Sort by:", -1, kLabel, 12, 178, 36, 9},
                    {"BUTTON", "Node", ASG_TM_SORT_NODE, kRadio | WS_GROUP, 48, 177, 34, 10},
                    {"BUTTON", "tpd", 712, kRadio, 84, 177, 30, 10},
                    {"BUTTON", "tsu", 713, kRadio, 116, 177, 30, 10},
                    {"BUTTON", "tco", 714, kRadio, 148, 177, 30, 10},
                    {"BUTTON", "fmax", 715, kRadio, 180, 177, 32, 10},
                    {"BUTTON", "cut", ASG_TM_SORT_CUT, kRadio, 212, 177, 28, 10},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton | WS_GROUP, 254, 90, 60, 14},
                    {"BUTTON", "&Delete", ASG_ID_DELETE, kButton, 254, 108, 60, 14},
                    {"BUTTON", "OK", IDOK, kDefault, 254, 170, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 254, 188, 60, 14}});
}

// LBS_USETABSTOPS makes the list expand tab characters, so that one line can show a name and its
// value in columns. The list runs from x 6 to 226, the same span as the Name and Value fields
// above it together.
void parameters(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_GLOBAL_PRJ_PARAMETERS, MwDlgTemplate{kDialog, 0, 0, 300, 170, "Global Project Parameters"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 288, 9},
                    {"STATIC", "&Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_GP_NAME, kEdit, 6, 28, 108, 12},
                    {"STATIC", "&Value:", -1, kLabel, 122, 18, 100, 9},
                    {"EDIT", "", ASG_GP_VALUE, kEdit, 122, 28, 104, 12},
                    {"STATIC", "&Existing Parameters:", -1, kLabel, 6, 46, 150, 9},
                    {"LISTBOX", "", ASG_ID_LIST, kList | LBS_USETABSTOPS, 6, 56, 220, 108},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton, 234, 27, 60, 14},
                    {"BUTTON", "&Delete", ASG_ID_DELETE, kButton, 234, 45, 60, 14},
                    {"BUTTON", "OK", IDOK, kDefault, 234, 132, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 234, 150, 60, 14}});
}

// The result list is not the stock list box but a window of ASG_LISTBOX_CLASS. That class must be
// registered before the dialog is created, or the creation fails; asg_register_templates sees to
// it first. The list gets general window styles only, because LBS_ styles belong to the stock
// class.
void search(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_SEARCH_NODE_DB, MwDlgTemplate{kDialog, 0, 0, 310, 200, "Search Node Database"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 298, 9},
                    {"STATIC", "&Node Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_SR_PATTERN, kEdit, 6, 28, 230, 12},
                    {"BUTTON", "&List", ASG_SR_LIST_BUTTON, kButton, 244, 27, 60, 14},
                    {"BUTTON", "Node Types", -1, BS_GROUPBOX, 6, 44, 298, 38},
                    {"BUTTON", "&Inputs", ASG_SR_INPUTS, kCheck, 12, 54, 56, 10},
                    {"BUTTON", "&Outputs", ASG_SR_OUTPUTS, kCheck, 70, 54, 56, 10},
                    {"BUTTON", "&Bidir", ASG_SR_BIDIRS, kCheck, 128, 54, 50, 10},
                    {"BUTTON", "&Registered", ASG_SR_REGISTERED, kCheck, 180, 54, 60, 10},
                    {"BUTTON", "&All", ASG_SR_ALL, kCheck, 244, 54, 40, 10},
                    {"BUTTON", "&Combinatorial", ASG_SR_COMBINATORIAL, kCheck, 12, 68, 64, 10},
                    {"BUTTON", "&Memory", ASG_SR_MEMORY, kCheck, 80, 68, 50, 10},
                    {"BUTTON", "O&bservable only", ASG_SR_OBSERVABLE, kCheck, 136, 68, 76, 10},
                    {"BUTTON", "&Synonyms", ASG_SR_SYNONYMS, kCheck, 216, 68, 60, 10},
                    {"STATIC", "&Nodes Found:", -1, kLabel, 6, 86, 100, 9},
                    {ASG_LISTBOX_CLASS, "", ASG_SR_LIST, WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 6, 96, 230, 98},
                    {"BUTTON", "OK", IDOK, kDefault, 244, 160, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 244, 178, 60, 14}});
}

// A double ampersand in a caption shows as one: the last check box reads Cut Off Clear & Preset
// Paths, with C as its shortcut. Both boxes here are plain on or off, unlike the three-state Cut
// box of the timing dialog for single nodes.
void global_timing(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_GLOBAL_TIMING_REQS,
                   MwDlgTemplate{kDialog, 0, 0, 250, 120, "Global Project Timing Requirements"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 238, 9},
                    {"STATIC", "t&pd:", -1, kLabel, 6, 22, 40, 9},
                    {"EDIT", "", ASG_GT_TPD, kEdit, 48, 20, 60, 12},
                    {"STATIC", "ts&u:", -1, kLabel, 6, 38, 40, 9},
                    {"EDIT", "", ASG_GT_TSU, kEdit, 48, 36, 60, 12},
                    {"STATIC", "tc&o:", -1, kLabel, 6, 54, 40, 9},
                    {"EDIT", "", ASG_GT_TCO, kEdit, 48, 52, 60, 12},
                    {"STATIC", "f&max:", -1, kLabel, 6, 70, 40, 9},
                    {"EDIT", "", ASG_GT_FREQUENCY, kEdit, 48, 68, 60, 12},
                    {"BUTTON", "Cut Off &Bidirectional Feedback Paths", ASG_GT_CUT_BIDIR, kCheck, 6, 88, 170, 10},
                    {"BUTTON", "Cut Off &Clear && Preset Paths", ASG_GT_CUT_CLEAR_PRESET, kCheck, 6, 102, 170, 10},
                    {"BUTTON", "OK", IDOK, kDefault, 184, 20, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 184, 38, 60, 14}});
}

// The eight assignment boxes stand 13 units apart, from y 20 to 111, but their ids follow no
// order: 601, 108, 610, 609, 603, 604, 606, 605. An id can therefore not be worked out from a row,
// and a box that is moved must take its id along. All is set apart at y 130 and has a named id.
void ignore(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_IGNORE_ASSIGNMENTS, MwDlgTemplate{kDialog, 0, 0, 250, 150, "Ignore Project Assignments"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 238, 9},
                    {"BUTTON", "&Pin Assignments", 601, kCheck, 6, 20, 170, 10},
                    {"BUTTON", "&Logic Cell Assignments", 108, kCheck, 6, 33, 170, 10},
                    {"BUTTON", "&Demote Logic Cell Assignments to LABs", 610, kCheck, 6, 46, 170, 10},
                    {"BUTTON", "C&hip Assignments", 609, kCheck, 6, 59, 170, 10},
                    {"BUTTON", "&Clique Assignments", 603, kCheck, 6, 72, 170, 10},
                    {"BUTTON", "Logic &Option Assignments", 604, kCheck, 6, 85, 170, 10},
                    {"BUTTON", "&Timing Assignments", 606, kCheck, 6, 98, 170, 10},
                    {"BUTTON", "De&vice Assignments", 605, kCheck, 6, 111, 170, 10},
                    {"BUTTON", "&All", ASG_IG_ALL, kCheck, 6, 130, 60, 10},
                    {"BUTTON", "OK", IDOK, kDefault, 184, 20, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 184, 38, 60, 14}});
}

// The clique name is a combo box with a typing field, so that a new name can be entered as well as
// an existing one chosen. WS_GROUP on Node and on Add encloses the two sort buttons.
void clique(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_CLIQUE, MwDlgTemplate{kDialog, 0, 0, 310, 190, "Clique"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 298, 9},
                    {"STATIC", "Node &Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_ID_NODE, kEdit, 6, 28, 230, 12},
                    {"BUTTON", "&Search...", ASG_ID_SEARCH, kButton, 244, 27, 60, 14},
                    {"STATIC", "&Clique Name:", -1, kLabel, 6, 46, 100, 9},
                    {"COMBOBOX", "", ASG_CQ_NAME, kCombo, 6, 56, 230, 80},
                    {"STATIC", "&Existing Clique Assignments:", -1, kLabel, 6, 74, 150, 9},
                    {"LISTBOX", "", ASG_ID_LIST, kList, 6, 84, 230, 86},
                    {"STATIC", "Sort by:", -1, kLabel, 6, 176, 36, 9},
                    {"BUTTON", "Node", ASG_CQ_BY_NODE, kRadio | WS_GROUP, 44, 175, 40, 10},
                    {"BUTTON", "Clique", ASG_CQ_BY_CLIQUE, kRadio, 88, 175, 44, 10},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton | WS_GROUP, 244, 84, 60, 14},
                    {"BUTTON", "&Delete", ASG_ID_DELETE, kButton, 244, 102, 60, 14},
                    {"BUTTON", "OK", IDOK, kDefault, 244, 152, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 244, 170, 60, 14}});
}

// The group name may be typed, but the pin type can only be chosen from its list. This dialog has
// no sort buttons, so its list takes their space and is 100 units high, where the clique and probe
// lists have 86.
void connected_pins(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_CONNECTED_PINS, MwDlgTemplate{kDialog, 0, 0, 310, 190, "Connected Pins"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 298, 9},
                    {"STATIC", "Node &Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_ID_NODE, kEdit, 6, 28, 230, 12},
                    {"BUTTON", "&Search...", ASG_ID_SEARCH, kButton, 244, 27, 60, 14},
                    {"STATIC", "&Group Name:", -1, kLabel, 6, 46, 100, 9},
                    {"COMBOBOX", "", ASG_CP_GROUP, kCombo, 6, 56, 150, 80},
                    {"STATIC", "Pin &Type:", -1, kLabel, 164, 46, 60, 9},
                    {"COMBOBOX", "", ASG_CP_TYPE, kComboList, 164, 56, 72, 70},
                    {"STATIC", "&Existing Connected Pins:", -1, kLabel, 6, 74, 150, 9},
                    {"LISTBOX", "", ASG_ID_LIST, kList, 6, 84, 230, 100},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton, 244, 84, 60, 14},
                    {"BUTTON", "&Delete", ASG_ID_DELETE, kButton, 244, 102, 60, 14},
                    {"BUTTON", "OK", IDOK, kDefault, 244, 152, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 244, 170, 60, 14}});
}

// Same layout as the clique dialog, coordinate for coordinate, with ids of its own for the name
// and the sort buttons. The node field, the list, Add and Delete have the ids shared by the other
// node dialogs, which lets common code serve them.
void probe(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_PROBE, MwDlgTemplate{kDialog, 0, 0, 310, 190, "Probe"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 298, 9},
                    {"STATIC", "Node &Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_ID_NODE, kEdit, 6, 28, 230, 12},
                    {"BUTTON", "&Search...", ASG_ID_SEARCH, kButton, 244, 27, 60, 14},
                    {"STATIC", "&Probe Name:", -1, kLabel, 6, 46, 100, 9},
                    {"COMBOBOX", "", ASG_PR_NAME, kCombo, 6, 56, 230, 80},
                    {"STATIC", "&Existing Probe Assignments:", -1, kLabel, 6, 74, 150, 9},
                    {"LISTBOX", "", ASG_ID_LIST, kList, 6, 84, 230, 86},
                    {"STATIC", "Sort by:", -1, kLabel, 6, 176, 36, 9},
                    {"BUTTON", "Node", ASG_PR_BY_NODE, kRadio | WS_GROUP, 44, 175, 40, 10},
                    {"BUTTON", "Probe", ASG_PR_BY_PROBE, kRadio, 88, 175, 44, 10},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton | WS_GROUP, 244, 84, 60, 14},
                    {"BUTTON", "&Delete", ASG_ID_DELETE, kButton, 244, 102, 60, 14},
                    {"BUTTON", "OK", IDOK, kDefault, 244, 152, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 244, 170, 60, 14}});
}

// Shortcut letters have to stay distinct within a dialog. Define Synthesis Style holds d here, so
// Delete answers to l instead of the d it has in the clique and probe dialogs. The right-hand
// buttons are 80 units wide, not 60, and the dialog is wider to match.
void logic_options(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_LOGIC_OPTIONS, MwDlgTemplate{kDialog, 0, 0, 330, 206, "Logic Options"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 318, 9},
                    {"STATIC", "Node &Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_ID_NODE, kEdit, 6, 28, 230, 12},
                    {"BUTTON", "&Search...", ASG_ID_SEARCH, kButton, 244, 27, 80, 14},
                    {"STATIC", "Logic Synthesis St&yle:", -1, kLabel, 6, 46, 120, 9},
                    {"COMBOBOX", "", ASG_LO_STYLE, kCombo, 6, 56, 150, 80},
                    {"BUTTON", "&Define Synthesis Style...", ASG_LO_DEFINE, kButton, 164, 55, 110, 14},
                    {"BUTTON", "&Individual Logic Options...", ASG_LO_INDIVIDUAL, kButton, 164, 73, 110, 14},
                    {"STATIC", "&Existing Logic Option && Synthesis Style Assignments:", -1, kLabel, 6, 92, 230, 9},
                    {"LISTBOX", "", ASG_ID_LIST, kList, 6, 102, 230, 84},
                    {"STATIC", "Sort by:", -1, kLabel, 6, 192, 36, 9},
                    {"BUTTON", "Node Name", ASG_LO_BY_NODE, kRadio | WS_GROUP, 44, 191, 50, 10},
                    {"BUTTON", "Logic Option", ASG_LO_BY_OPTION, kRadio, 98, 191, 60, 10},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton | WS_GROUP, 244, 102, 80, 14},
                    {"BUTTON", "De&lete", ASG_ID_DELETE, kButton, 244, 120, 80, 14},
                    {"BUTTON", "OK", IDOK, kDefault, 244, 168, 80, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 244, 186, 80, 14}});
}

// The eleven option check boxes of Individual Logic Options (the first six
// also in Define Synthesis Style), by check-box position.
constexpr const char* kCheckLabels[11] = {"Slo&w Slew Rate",        "&XOR Synthesis",
                                          "Tur&bo Bit",             "&Parallel Expanders",
                                          "Use &LPM for OHDL Operators", "&Ignore SOFT Buffers",
                                          "I/O &Cell Register",     "&Hierarchical Synthesis",
                                          "Implement as &Output of Logic Cell", "Insert Additional Logic Ce&ll",
                                          "Implement in &EAB"};
// Entry k goes with the ids ASG_IL_CHOICE_LABEL_FIRST + k and ASG_IL_CHOICE_FIRST + k, so changing
// the order here changes which option a control stands for.
constexpr const char* kChoiceLabels[3] = {"&Minimization:", "Cascade C&hain:", "Carr&y Chain:"};
// Entry 0 belongs to choice 1 (cascade chain) and entry 1 to choice 2 (carry chain). Minimization,
// choice 0, has no length.
constexpr const char* kLengthLabels[2] = {"Cascade Chain Len&gth:", "Carry Chain Le&ngth:"};

// Choices and lengths at row y of a template being built.
void add_choices(std::vector<MwDlgItem>& items, short y) {
  // Three rows, 16 units apart: with y 100 they lie at 100, 116 and 132.
  for (int k = 0; k < 3; ++k) {
    // The sum is an int, and an int variable may not be narrowed to the short of an item inside
    // braces; hence the casts here and in the builders below.
    const auto row = static_cast<short>(y + 16 * k);
    // These labels have ids rather than -1, so that dialog code can reach a label together with
    // its control. They lie 2 units lower than the combo box, which lines up the two texts.
    items.push_back({"STATIC", kChoiceLabels[k], ASG_IL_CHOICE_LABEL_FIRST + k, kLabel, 6, static_cast<short>(row + 2), 70, 9});
    items.push_back({"COMBOBOX", "", ASG_IL_CHOICE_FIRST + k, kComboList, 78, row, 70, 60});
  }
  // The lengths start one row down, so that each stands beside its own chain's choice: with y 100,
  // the cascade length is at 116 and the carry length at 132, while the Minimization row has
  // nothing on its right.
  for (int k = 0; k < 2; ++k) {
    const auto row = static_cast<short>(y + 16 * (k + 1));
    items.push_back({"STATIC", kLengthLabels[k], ASG_IL_LENGTH_LABEL_FIRST + k, kLabel, 156, static_cast<short>(row + 2), 84, 9});
    items.push_back({"EDIT", "", ASG_IL_LENGTH_FIRST + k, kEdit, 242, row, 32, 12});
  }
}

// Shares its check-box, choice and length ids with Define Synthesis Style, so that the same id
// means the same option in both dialogs. The items are built in a vector because most of them come
// from loops.
void individual(HINSTANCE i) {
  std::vector<MwDlgItem> items{{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 318, 9}};
  // Two columns: boxes 0 to 5 at x 6 and boxes 6 to 10 at x 150, both starting at y 18 with 13
  // units to a row. Box 8, for example, is the third on the right, at y 18 + 13 * 2 = 44. The id
  // depends on k alone and not on the place, so the columns can be rearranged without touching the
  // ids.
  for (int k = 0; k < 11; ++k)
    items.push_back({"BUTTON", kCheckLabels[k], ASG_IL_CHECK_FIRST + k, kCheck3, static_cast<short>(k < 6 ? 6 : 150),
                     static_cast<short>(18 + 13 * (k < 6 ? k : k - 6)), 140, 10});
  // The lowest check box, number 5, lies at y 83 and ends at 93, so the choices begin below it.
  // Their last row starts at 132 and leaves room for the buttons at 154. A further row of boxes
  // would mean moving this y, the buttons and the height of the dialog.
  add_choices(items, 100);
  items.push_back({"BUTTON", "&Use Default", ASG_IL_USE_DEFAULT, kButton, 6, 154, 70, 14});
  items.push_back({"BUTTON", "&Advanced Options...", ASG_IL_ADVANCED, kButton, 82, 154, 90, 14});
  items.push_back({"BUTTON", "OK", IDOK, kDefault, 190, 154, 60, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, kButton, 256, 154, 60, 14});
  MwRegisterDialog(i, ASG_T_INDIVIDUAL_LOGIC_OPTIONS, MwDlgTemplate{kDialog, 0, 0, 330, 174, "Individual Logic Options"},
                   std::span<const MwDlgItem>(items));
}

// The style and the family can only be chosen from their lists; a new style name is typed in the
// separate Save Style As dialog. The items up to the family stand in the initial list, and the
// option controls follow in tab order.
void define_style(HINSTANCE i) {
  std::vector<MwDlgItem> items{{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 318, 9},
                               {"STATIC", "&Style:", -1, kLabel, 6, 20, 40, 9},
                               {"COMBOBOX", "", ASG_IL_STYLE, kComboList, 48, 18, 110, 80},
                               {"STATIC", "&Family:", -1, kLabel, 166, 20, 36, 9},
                               {"COMBOBOX", "", ASG_IL_FAMILY, kComboList, 204, 18, 120, 80}};
  // Takes just the first six labels of kCheckLabels, so an option meant for individual nodes alone
  // must come after them. The columns hold three boxes each: box 4 is at x 160, y 38 + 13 * 1 =
  // 51. In Individual Logic Options the same box stands on the left at y 70.
  for (int k = 0; k < 6; ++k)
    items.push_back({"BUTTON", kCheckLabels[k], ASG_IL_CHECK_FIRST + k, kCheck3, static_cast<short>(k < 3 ? 6 : 160),
                     static_cast<short>(38 + 13 * (k % 3)), 140, 10});
  // Boxes end at y 74 here, so the choices can start at 82; their rows are 82, 98 and 114.
  add_choices(items, 82);
  items.push_back({"BUTTON", "&Use Default", ASG_IL_USE_DEFAULT, kButton, 6, 136, 60, 14});
  items.push_back({"BUTTON", "&Advanced Options...", ASG_IL_ADVANCED, kButton, 70, 136, 84, 14});
  items.push_back({"BUTTON", "Sa&ve As...", ASG_IL_SAVE_AS, kButton, 158, 136, 54, 14});
  items.push_back({"BUTTON", "&Delete Style", ASG_IL_DELETE_STYLE, kButton, 216, 136, 54, 14});
  // OK and Cancel have a row of their own, because the four command buttons above already reach
  // from x 6 to 270.
  items.push_back({"BUTTON", "OK", IDOK, kDefault, 190, 156, 60, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, kButton, 256, 156, 60, 14});
  MwRegisterDialog(i, ASG_T_DEFINE_SYNTHESIS_STYLE, MwDlgTemplate{kDialog, 0, 0, 330, 176, "Define Synthesis Style"},
                   std::span<const MwDlgItem>(items));
}

// One of three templates without an ASG_ID_PATH control, the others being Save Style As and Rename
// Chip: code that looks the path line up by its id finds nothing in them.
void advanced(HINSTANCE i) {
  // The position in this table is the option's number: label k gets the id ASG_IL_ADV_FIRST + k.
  // New labels belong at the end, and the array size and the loop bound below have to grow with
  // them.
  static constexpr const char* kLabels[10] = {"&Soft Buffer Insertion",      "&Decompose Gates",
                                              "&Reduce Logic",               "Duplicate &Logic Extraction",
                                              "&NOT Gate Push-Back",         "Re&factorization",
                                              "Su&bfactor Extraction",       "&Multi-Level Factoring",
                                              "Resynthesize Net&work",       "Register &Optimization"};
  std::vector<MwDlgItem> items;
  // Five boxes to a column: box 7 is at x 130, y 8 + 13 * 2 = 34. The last row ends at y 70, just
  // above the buttons at 78.
  for (int k = 0; k < 10; ++k)
    items.push_back({"BUTTON", kLabels[k], ASG_IL_ADV_FIRST + k, kCheck3, static_cast<short>(k < 5 ? 6 : 130),
                     static_cast<short>(8 + 13 * (k % 5)), 120, 10});
  // The same id as Use Default in the two dialogs above. That causes no clash, since an id has to
  // be unique only within its own dialog.
  items.push_back({"BUTTON", "&Use Default", ASG_IL_USE_DEFAULT, kButton, 6, 78, 60, 14});
  items.push_back({"BUTTON", "OK", IDOK, kDefault, 130, 78, 56, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, kButton, 194, 78, 56, 14});
  MwRegisterDialog(i, ASG_T_ADVANCED_OPTIONS, MwDlgTemplate{kDialog, 0, 0, 260, 98, "Advanced Options"},
                   std::span<const MwDlgItem>(items));
}

// The name is a plain edit field. The limit of 32 characters and the set of legal ones, which
// message 26 states, are not enforced by this template.
void save_style_as(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_SAVE_STYLE_AS, MwDlgTemplate{kDialog, 0, 0, 200, 60, "Save Style As"},
                   {{"STATIC", "&Style Name:", -1, kLabel, 6, 8, 100, 9},
                    {"EDIT", "", ASG_IL_STYLE_NAME, kEdit, 6, 18, 188, 12},
                    {"BUTTON", "OK", IDOK, kDefault, 70, 38, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 134, 38, 60, 14}});
}

// The dialog has a slider between area and speed on top, and two blocks of check boxes below it.
// The automatic global signals lie inside the group box on the left, the remaining options on the
// right.
void logic_synthesis(HINSTANCE i) {
  // Labels 0 to 3 are drawn in the Automatic Global box and labels 4 to 9 in the right column, so
  // the split at 4 in the loop below depends on this order.
  static constexpr const char* kLabels[10] = {"&Clock",           "C&lear",
                                              "&Preset",          "&Output Enable",
                                              "&Multi-Level Synthesis", "Automatic &I/O Cell Registers",
                                              "Automatic &Register Packing", "O&ne-Hot State Machine Encoding",
                                              "Automatic Open-&Drain Pins", "Automatic Implement in &EAB"};
  std::vector<MwDlgItem> items{{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 278, 9},
                               {"STATIC", "Global Project &Synthesis Style:", -1, kLabel, 6, 20, 130, 9},
                               {"COMBOBOX", "", ASG_LS_STYLE, kComboList, 6, 30, 120, 80},
                               {"BUTTON", "&Define Synthesis Style...", ASG_LS_DEFINE, kButton, 134, 29, 110, 14},
                               {"STATIC", "Optimize:  Area", -1, kLabel, 6, 50, 70, 9},
                               {"STATIC", "Speed", -1, kLabel, 226, 50, 30, 9},
                               {"SCROLLBAR", "", ASG_LS_SLIDER, SBS_HORZ | WS_TABSTOP, 6, 60, 250, 10},
                               {"BUTTON", "Automatic &Global", -1, BS_GROUPBOX, 6, 86, 130, 74},
                               {"BUTTON", "&All", ASG_LS_ALL, kCheck, 12, 146, 60, 10}};
  // Eleven labels, not ten: both ends of a scale from 0 to 10 are included. They lie at x 8, 31
  // and so on up to 238, below the slider, which spans 6 to 256. They are created empty, so their
  // text has to be set when the dialog runs.
  for (int k = 0; k <= 10; ++k)
    items.push_back({"STATIC", "", ASG_LS_LABEL_FIRST + k, kLabel, static_cast<short>(8 + 23 * k), 72, 12, 9});
  // The ids run on through both blocks, but the rows start afresh in each. Box 3 is in the group
  // at x 12, y 96 + 12 * 3 = 132; box 5 is on the right at x 144, y 86 + 12 * 1 = 98. The boxes in
  // the group are narrower, 110 units, to stay inside its frame.
  for (int k = 0; k < 10; ++k) {
    const bool group = k < 4;
    items.push_back({"BUTTON", kLabels[k], ASG_LS_CHECK_FIRST + k, kCheck, static_cast<short>(group ? 12 : 144),
                     static_cast<short>(group ? 96 + 12 * k : 86 + 12 * (k - 4)), group ? short(110) : short(140), 10});
  }
  items.push_back({"BUTTON", "OK", IDOK, kDefault, 160, 166, 60, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, kButton, 224, 166, 60, 14});
  MwRegisterDialog(i, ASG_T_GLOBAL_LOGIC_SYNTHESIS,
                   MwDlgTemplate{kDialog, 0, 0, 290, 186, "Global Project Logic Synthesis"},
                   std::span<const MwDlgItem>(items));
}

// asg_register_templates looks for this template to learn whether the whole set is registered. If
// it is renamed or dropped, that test must move to another template, or the set would be
// registered again on every call.
void locate(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_LOCATE_IN_FLED, MwDlgTemplate{kDialog, 0, 0, 250, 70, "Locate in Floorplan Editor"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 238, 9},
                    {"STATIC", "Node &Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_ID_NODE, kEdit, 6, 28, 238, 12},
                    {"BUTTON", "OK", IDOK, kDefault, 120, 48, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 184, 48, 60, 14}});
}

// The buttons between the two lists move parts across. Limited opens a radio group that also takes
// in Unlimited; the number field that stands between them in the item list does not break the
// group, because it has no WS_GROUP.
void auto_device_selection(HINSTANCE i) {
  // Extended selection lets the user mark several parts with Shift and Ctrl. The dialog code must
  // then ask for a set of selected lines, as the calls for a single selection do not serve such a
  // list.
  constexpr DWORD kMulti = kList | LBS_EXTENDEDSEL;
  MwRegisterDialog(i, ASG_T_AUTO_DVC_SELECTION, MwDlgTemplate{kDialog, 0, 0, 300, 200, "Automatic Device Selection"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 288, 9},
                    {"STATIC", "Device Family:", -1, kLabel, 6, 18, 60, 9},
                    {"STATIC", "", ASG_AD_FAMILY, kLabel, 68, 18, 100, 9},
                    {"STATIC", "&Available Parts:", -1, kLabel, 6, 32, 110, 9},
                    {"LISTBOX", "", ASG_AD_AVAILABLE, kMulti, 6, 42, 110, 96},
                    {"BUTTON", "&>>", ASG_AD_RIGHT, kButton, 124, 62, 40, 14},
                    {"BUTTON", "&<<", ASG_AD_LEFT, kButton, 124, 84, 40, 14},
                    {"STATIC", "&Selected Parts:", -1, kLabel, 172, 32, 122, 9},
                    {"LISTBOX", "", ASG_AD_SELECTED, kMulti | LBS_USETABSTOPS, 172, 42, 122, 96},
                    {"BUTTON", "Number Allowed", -1, BS_GROUPBOX, 172, 140, 122, 38},
                    {"BUTTON", "&Limited:", ASG_AD_LIMITED, kRadio | WS_GROUP, 178, 150, 50, 10},
                    {"EDIT", "", ASG_AD_NUMBER, kEdit, 232, 149, 24, 12},
                    {"BUTTON", "&Unlimited", ASG_AD_UNLIMITED, kRadio, 178, 164, 60, 10},
                    {"BUTTON", "Show Only &Default Parts", ASG_AD_RESTRICTED, kCheck, 6, 142, 120, 10},
                    {"BUTTON", "As&k Before Adding Extra Devices", ASG_AD_ASK, kCheck3, 6, 156, 160, 10},
                    {"BUTTON", "OK", IDOK, kDefault, 60, 182, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 180, 182, 60, 14}});
}

// The chip-editing controls lie below the maintain box, Delete lowest, so
// that the compact height hides them; Edit Chips, which shows them, lies
// above it.
void device(HINSTANCE i) {
  // The controls above the split end at y 70 and the chip-editing ones begin at 94, so a compact
  // height between the two cuts off exactly the second set. A control added to either set has to
  // stay on its side of that gap. The full height of 262 has to clear Delete, which ends at 254.
  MwRegisterDialog(i, ASG_T_DEVICE, MwDlgTemplate{kDialog, 0, 0, 330, 262, "Device"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 250, 9},
                    {"STATIC", "Device &Family:", -1, kLabel, 6, 18, 100, 9},
                    {"COMBOBOX", "", ASG_DV_FAMILY, kComboList, 6, 28, 120, 80},
                    {"STATIC", "&Devices:", -1, kLabel, 134, 18, 100, 9},
                    {"COMBOBOX", "", ASG_DV_DEVICE, kCombo, 134, 28, 120, 100},
                    {"BUTTON", "Show Only &Default Parts", ASG_DV_RESTRICTED, kCheck, 6, 46, 160, 10},
                    {"BUTTON", "&Maintain Current Synthesis Regardless of Device", ASG_DV_MAINTAIN, kCheck, 6, 60,
                     250, 10},
                    {"BUTTON", "OK", IDOK, kDefault, 264, 4, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 264, 21, 60, 14},
                    {"BUTTON", "A&uto Device...", ASG_DV_AUTO, kButton, 264, 38, 60, 14},
                    {"BUTTON", "Device &Options...", ASG_DV_OPTIONS, kButton, 264, 55, 60, 14},
                    {"BUTTON", "Edit &Chips >>", ASG_DV_EDIT_CHIPS, kButton, 194, 43, 60, 14},
                    {"STATIC", "C&hip Name:", -1, kLabel, 6, 94, 100, 9},
                    {"COMBOBOX", "", ASG_DV_CHIP, kCombo, 6, 104, 180, 100},
                    {"BUTTON", "&Rename Chip...", ASG_DV_RENAME, kButton, 194, 103, 60, 14},
                    {"STATIC", "Existing Chip/Device Assignments:", -1, kLabel, 6, 122, 200, 9},
                    {"LISTBOX", "", ASG_ID_LIST, kList, 6, 132, 250, 100},
                    {"BUTTON", "Sort by Chip", ASG_DV_SORT_CHIP, kRadio | WS_GROUP, 264, 132, 60, 10},
                    {"BUTTON", "Sort by Device", ASG_DV_SORT_DEVICE, kRadio, 264, 146, 60, 10},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton, 264, 200, 60, 14},
                    {"BUTTON", "D&elete", ASG_ID_DELETE, kButton, 264, 240, 60, 14}});
  // Registered here because it is opened from the Device dialog's Rename Chip button. The old name
  // is a static text, so it can be read but not changed, and only the new name is an input.
  MwRegisterDialog(i, ASG_T_RENAME_CHIP, MwDlgTemplate{kDialog, 0, 0, 240, 66, "Rename Chip"},
                   {{"STATIC", "Old Name:", -1, kLabel, 6, 6, 50, 9},
                    {"STATIC", "", ASG_RC_OLD, kPath, 60, 6, 170, 9},
                    {"STATIC", "&New Name:", -1, kLabel, 6, 22, 50, 9},
                    {"EDIT", "", ASG_RC_NEW, kEdit, 60, 20, 170, 12},
                    {"BUTTON", "OK", IDOK, kDefault, 50, 44, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 130, 44, 60, 14}});
}


// The percentage fields with their arrows at the top of the global
// variants' extra rows (top: the first row's y).
void add_percentages(std::vector<MwDlgItem>& items, short top) {
  // Windows does not paint an owner-drawn button: the dialog has to draw the arrows itself when it
  // receives WM_DRAWITEM. Without WS_TABSTOP, Tab passes from one percentage field to the next and
  // skips the arrows.
  constexpr DWORD kArrow = BS_OWNERDRAW;
  // Appends both fields on one row. The two arrows of a field are 6 units high each and together
  // as high as the field, 12: with top 66 the upper one is at 66 and the lower one at 72. The row
  // ends at x 266 and at top + 12, and the caller has to advance its own y past it.
  items.insert(items.end(), {{"STATIC", "Reserved &I/O Pins (%):", -1, kLabel, 6, short(top + 2), 90, 9},
                             {"EDIT", "", ASG_SP_IO_PINS, kEdit, 98, top, 24, 12},
                             {"BUTTON", "", ASG_SP_IO_UP, kArrow, 123, top, 9, 6},
                             {"BUTTON", "", ASG_SP_IO_DOWN, kArrow, 123, short(top + 6), 9, 6},
                             {"STATIC", "Reserved &Logic Cells (%):", -1, kLabel, 140, short(top + 2), 90, 9},
                             {"EDIT", "", ASG_SP_LOGIC_CELLS, kEdit, 232, top, 24, 12},
                             {"BUTTON", "", ASG_SP_LC_UP, kArrow, 257, top, 9, 6},
                             {"BUTTON", "", ASG_SP_LC_DOWN, kArrow, 257, short(top + 6), 9, 6}});
}

// Builds one template from two independent choices: global adds the percentages and drops the
// Turbo Bit, and jtag adds the JTAG box and the user code. The variable y is the next free row,
// and each optional part moves it on by its own height, so that parts left out leave no gap.
void product_term_options(HINSTANCE i, const char* name, bool global, bool jtag) {
  const char* caption = global ? "Global Project Device Options" : "Device Options";
  std::vector<MwDlgItem> items = {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 208, 9},
                                  {"BUTTON", "&Security Bit", ASG_DO_SECURITY, kCheck3, 6, 20, 120, 10}};
  // The first free row under the Security Bit, which lies at y 20 and ends at 30.
  short y = 34;
  // The global variant has no Turbo Bit control, so code shared by the variants must allow for the
  // missing id.
  if (!global) {
    items.push_back({"BUTTON", "&Turbo Bit", ASG_DO_TURBO, kCheck3, 6, y, 120, 10});
    y += 14;
  }
  // Two rows together: the box at y and, 14 units below it, the user code field. They take 32
  // units in all, so a global dialog goes from 34 to 66 here and an individual one from 48 to 80.
  if (jtag) {
    items.push_back({"BUTTON", "Enable &JTAG Support", ASG_DO_JTAG, kCheck3, 6, y, 120, 10});
    items.push_back({"STATIC", "JTAG &User Code (Hex):", -1, kLabel, 6, short(y + 16), 90, 9});
    items.push_back({"EDIT", "", ASG_DO_USER_CODE, kEdit, 98, short(y + 14), 30, 12});
    y += 32;
  }
  // After the JTAG part y is 66 and stays so; without it y is still 34 and is raised to 58. Cancel
  // ends at y 52, and the percentages reach x 266, which would run into the buttons at x 220 if
  // the row were any higher.
  if (global) {
    // The percentages reach across the dialog: below OK and Cancel.
    y = std::max<short>(y, 58);
    add_percentages(items, y);
    // The 12 units of the row and a margin of 6.
    y += 18;
  }
  items.push_back({"BUTTON", "OK", IDOK, kDefault, 220, 20, 50, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, kButton, 220, 38, 50, 14});
  // The height follows the content but is at least 60, so that Cancel, which ends at 52, stays
  // inside. The individual variant without JTAG needs that floor: its y is 48, which would give
  // 54. The global variant with JTAG ends at y 84 and gets 90.
  MwRegisterDialog(i, name, MwDlgTemplate{kDialog, 0, 0, 276, short(std::max<int>(y + 6, 60)), caption}, items);
}

// The look-up-table families' options: pins with their reserve and
// tri-state boxes (the tri-state box's caption is the focus arrow), the
// options, CLKUSR and the scheme.
void lattix_options(HINSTANCE i, const char* name, bool global, bool weave) {
  const char* caption = global ? "Global Project Device Options" : "Device Options";
  // Individual options have a third state beside on and off, while the global ones are on or off
  // only. This one choice covers all the check boxes that are built below.
  const DWORD box = global ? kCheck : kCheck3;
  struct Pin {
    const char* label;
    int reserve, tristate;
  };
  // The two ids of a pin are written out because the second is not always the first plus one: the
  // nWS row has 1016 and 1046. The order matters as well, since the loop below picks the weave
  // pins by their position, 1 to 3.
  const Pin loom_pins[12] = {{"DATA0", 1014, 1015},         {"nWS, nRS, nCS, CS", 1016, 1046},
                             {"DATA[7..1]", 1017, 1018},    {"RDYnBUSY", 1019, 1020},
                             {"RDCLK", 1021, 1022},         {"SDOUT", 1023, 1024},
                             {"ADD[12..0]", 1028, 1029},    {"ADD13", 1030, 1031},
                             {"ADD14", 1032, 1033},         {"ADD15", 1034, 1035},
                             {"ADD16", 1036, 1037},         {"ADD17", 1038, 1039}};
  // Two entries are changed by index further down: item 0, the path line, gets its width and item
  // 3, the group box, its height, given here as 0. Anything inserted ahead of them would shift
  // those indices.
  std::vector<MwDlgItem> items = {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 300, 9},
                                  {"STATIC", "Configuration &Scheme:", -1, kLabel, 6, 20, 84, 9},
                                  {"COMBOBOX", "", ASG_LX_SCHEME, kComboList, 92, 18, 130, 90},
                                  {"BUTTON", "Reserved Pins (reserve, tri-state)", -1, BS_GROUPBOX, 6, 34, 150, 0}};
  short y = 46;
  // The weave variant shows entries 1 to 3, the other one all twelve. With 12 units to a row, y
  // goes from 46 to 82 for weave and to 190 otherwise.
  for (int p = weave ? 1 : 0; p <= (weave ? 3 : 11); ++p) {
    items.push_back({"BUTTON", loom_pins[p].label, loom_pins[p].reserve, box, 12, y, 100, 10});
    items.push_back({"BUTTON", "  ", loom_pins[p].tristate, box, 116, y, 30, 10});
    y += 12;
  }
  // Kept out of the table because both variants have it, always as the last row of the group.
  items.push_back({"BUTTON", "CLKUSR", 1041, box, 12, y, 100, 10});
  items.push_back({"BUTTON", "  ", 1042, box, 116, y, 30, 10});
  y += 12;
  // The frame can be sized only now that the number of rows is known. It starts at y 34, so it
  // becomes 94 - 34 = 60 high for weave and 202 - 34 = 168 for the other variant.
  items[3].cy = short(y - 34);
  struct Option {
    const char* label;
    int id;
  };
  // The first three options have the same ids in both lists, 1002 to 1004, so they are the same
  // controls to the dialog code. The last three differ between the variants.
  const Option loom_options[6] = {{"User-Supplied Start-Up &Clock", 1002},
                                  {"&Auto-Restart Configuration on Frame Error", 1003},
                                  {"&Release Clears Before Tri-States", 1004},
                                  {"Enable &DCLK Output in User Mode", 1005},
                                  {"Disable Start-Up &Time-Out", 1006},
                                  {"Enable &JTAG Support", 1007}};
  const Option weave_options[6] = {{"User-Supplied Start-Up &Clock", 1002},
                                   {"&Auto-Restart Configuration on Frame Error", 1003},
                                   {"&Release Clears Before Tri-States", 1004},
                                   {"Enable Chip-Wide &Reset", 1047},
                                   {"Enable Chip-Wide &Output Enable", 1048},
                                   {"Enable &INIT_DONE Output", 1049}};
  // The right column keeps its own running y. It starts below Cancel, which ends at 34, because
  // the options and the buttons share the same stretch of x.
  short oy = 40;
  // Both arrays must have the same length. With different lengths the conditional would yield a
  // pointer instead of an array, and the loop would not compile. Six rows of 14 units bring oy
  // from 40 to 124.
  for (const Option& o : weave ? weave_options : loom_options) {
    items.push_back({"BUTTON", o.label, o.id, box, 162, oy, 150, 10});
    oy += 14;
  }
  // Only this variant has the user code field; the loom options offer JTAG support as a check box
  // without a code.
  if (weave) {
    items.push_back({"STATIC", "JTAG &User Code (Hex):", -1, kLabel, 162, short(oy + 2), 90, 9});
    items.push_back({"EDIT", "", ASG_DO_USER_CODE, kEdit, 254, oy, 24, 12});
    oy += 16;
  }
  // Goes on below the longer column. Loom is led by its pins, 202 against 124; weave by its
  // options, 140 against 94.
  y = std::max(y, oy);
  // The row starts 4 units below the columns and takes 22 with its margins. The dialog then
  // becomes 230 high for loom and 168 for weave; the individual variants, without this row, get
  // 208 and 146.
  if (global) {
    add_percentages(items, short(y + 4));
    y = short(y + 22);
  }
  items.push_back({"BUTTON", "OK", IDOK, kDefault, 256, 4, 56, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, kButton, 256, 20, 56, 14});
  // OK lies at x 256 on the same line as the path. With its first width of 300 the path would run
  // beneath the button; with 244 it ends at x 250.
  items[0].cx = 244;
  MwRegisterDialog(i, name, MwDlgTemplate{kDialog, 0, 0, 318, short(y + 6), caption}, items);
}

// Eight templates: four families, each with a global and an individual variant. The first flag
// means global in both builders, but the second differs: for product_term_options it asks for the
// JTAG part, for lattix_options it selects the weave pins and options.
void device_options(HINSTANCE i) {
  product_term_options(i, ASG_T_SLATES_GLOBAL_OPTIONS, true, true);
  product_term_options(i, ASG_T_SLATES_INDIVIDUAL_OPTIONS, false, true);
  product_term_options(i, ASG_T_BARROW_GLOBAL_OPTIONS, true, false);
  product_term_options(i, ASG_T_BARROW_INDIVIDUAL_OPTIONS, false, false);
  lattix_options(i, ASG_T_LOOM_GLOBAL_OPTIONS, true, false);
  lattix_options(i, ASG_T_LOOM_INDIVIDUAL_OPTIONS, false, false);
  lattix_options(i, ASG_T_WEAVE_GLOBAL_OPTIONS, true, true);
  lattix_options(i, ASG_T_WEAVE_INDIVIDUAL_OPTIONS, false, true);
}

// These are independent check boxes, not radio buttons, although their choices overlap: devices,
// for example, occur in three of them. The template lets the user tick any combination, so any
// rule between the boxes has to come from the dialog code.
void back_annotate(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_BACK_ANNOTATE, MwDlgTemplate{kDialog, 0, 0, 250, 88, "Back-Annotate Project"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 238, 9},
                    {"BUTTON", "&Pin, Logic Cell, Chip && Device Assignments", ASG_BA_PINS_CELLS_DEVICES, kCheck, 6,
                     20, 172, 10},
                    {"BUTTON", "Pin, Chip && &Device Assignments", ASG_BA_PINS_DEVICES, kCheck, 6, 34, 172, 10},
                    {"BUTTON", "&Chip Assignments", ASG_BA_CHIPS, kCheck, 6, 48, 172, 10},
                    {"BUTTON", "De&vice Assignments", ASG_BA_DEVICES, kCheck, 6, 62, 172, 10},
                    {"BUTTON", "OK", IDOK, kDefault, 184, 20, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 184, 38, 60, 14}});
}

// Most ids are counted from ASG_CL_DEVICES and ASG_CL_PLACE_FIRST, so the numbers after these two
// must stay free for them in asg_ids.h: five after the first and two after the second. The three
// placement boxes narrow step by step, from pins, locations and chips down to locations alone.
void clear_assignments(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_CLEAR_ASSIGNMENTS, MwDlgTemplate{kDialog, 0, 0, 260, 170, "Clear Project Assignments"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 248, 9},
                    {"BUTTON", "De&vice Assignments", ASG_CL_DEVICES, kCheck, 6, 20, 120, 10},
                    {"BUTTON", "&Clique Assignments", ASG_CL_DEVICES + 1, kCheck, 6, 33, 120, 10},
                    {"BUTTON", "&Timing Assignments", ASG_CL_DEVICES + 2, kCheck, 6, 46, 120, 10},
                    {"BUTTON", "&Logic Option Assignments", ASG_CL_DEVICES + 3, kCheck, 6, 59, 120, 10},
                    {"BUTTON", "P&robe Assignments", ASG_CL_DEVICES + 4, kCheck, 6, 72, 120, 10},
                    {"BUTTON", "Co&nnected Pin Assignments", ASG_CL_DEVICES + 5, kCheck, 6, 85, 120, 10},
                    {"BUTTON", "&Pin, Location && Chip Assignments", ASG_CL_PLACE_FIRST, kCheck, 6, 102, 170, 10},
                    {"BUTTON", "Pin && L&ocation Assignments", ASG_CL_PLACE_FIRST + 1, kCheck, 6, 115, 170, 10},
                    {"BUTTON", "Loc&ation Assignments", ASG_CL_PLACE_FIRST + 2, kCheck, 6, 128, 170, 10},
                    {"BUTTON", "O&bsolete Assignments", ASG_CL_OBSOLETE, kCheck, 6, 142, 120, 10},
                    {"BUTTON", "A&ll", ASG_CL_ALL, kCheck, 6, 156, 60, 10},
                    {"BUTTON", "OK", IDOK, kDefault, 194, 20, 60, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 194, 38, 60, 14}});
}

// The six resource buttons, from Pin to Anywhere on this Chip, form one radio group, though combo
// boxes stand between them in the item list. The next WS_GROUP, on the sort button Node, ends it,
// so choosing a sort order does not clear the chosen resource. The pin type label has an id of its
// own so that it can be reached along with its box. The assignment list is of ASG_LISTBOX_CLASS,
// as in the search dialog.
void pin_loc_chip(HINSTANCE i) {
  MwRegisterDialog(i, ASG_T_PIN_LOC_CHIP, MwDlgTemplate{kDialog, 0, 0, 330, 262, "Pin/Location/Chip"},
                   {{"STATIC", "", ASG_ID_PATH, kPath, 6, 4, 250, 9},
                    {"STATIC", "Node &Name:", -1, kLabel, 6, 18, 100, 9},
                    {"EDIT", "", ASG_ID_NODE, kEdit, 6, 28, 246, 12},
                    {"BUTTON", "&Search...", ASG_ID_SEARCH, kButton, 260, 27, 64, 14},
                    {"STATIC", "C&hip Name:", -1, kLabel, 6, 44, 100, 9},
                    {"COMBOBOX", "", ASG_PL_CHIP, kCombo, 6, 54, 180, 100},
                    {"BUTTON", "Assign &Device...", ASG_PL_DEVICE, kButton, 194, 53, 58, 14},
                    {"BUTTON", "Chip Resource", -1, BS_GROUPBOX, 6, 70, 246, 74},
                    {"BUTTON", "&Pin:", ASG_PL_PIN, kRadio | WS_GROUP, 12, 82, 54, 10},
                    {"COMBOBOX", "", ASG_PL_PINS, kCombo, 68, 80, 70, 90},
                    {"STATIC", "Pin &Type:", ASG_PL_PIN_TYPE_LABEL, kLabel, 146, 82, 36, 9},
                    {"COMBOBOX", "", ASG_PL_PIN_TYPE, kComboList, 184, 80, 62, 70},
                    {"BUTTON", "&LC:", ASG_PL_CELL, kRadio, 12, 98, 54, 10},
                    {"COMBOBOX", "", ASG_PL_CELLS, kCombo, 68, 96, 70, 90},
                    {"BUTTON", "LA&B:", ASG_PL_BLOCK, kRadio, 146, 98, 36, 10},
                    {"COMBOBOX", "", ASG_PL_BLOCKS, kCombo, 184, 96, 62, 90},
                    {"BUTTON", "Ro&w:", ASG_PL_ROW, kRadio, 12, 114, 54, 10},
                    {"COMBOBOX", "", ASG_PL_ROWS, kCombo, 68, 112, 70, 90},
                    {"BUTTON", "C&olumn:", ASG_PL_COLUMN, kRadio, 146, 114, 36, 10},
                    {"COMBOBOX", "", ASG_PL_COLUMNS, kCombo, 184, 112, 62, 90},
                    {"BUTTON", "Anywhere on this &Chip", ASG_PL_CHIP_ONLY, kRadio, 12, 130, 120, 10},
                    {"STATIC", "E&xisting Pin/Location/Chip Assignments:", -1, kLabel, 6, 148, 200, 9},
                    {ASG_LISTBOX_CLASS, "", ASG_ID_LIST, WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 6, 158,
                     246, 84},
                    {"BUTTON", "Show B&uried Assignments", ASG_PL_SHOW_BURIED, kCheck, 6, 246, 100, 10},
                    {"STATIC", "Sort by:", -1, kLabel, 112, 247, 30, 9},
                    {"BUTTON", "Node", ASG_PL_SORT_NODE, kRadio | WS_GROUP, 144, 246, 34, 10},
                    {"BUTTON", "Assignment", ASG_PL_SORT_ASGN, kRadio, 180, 246, 50, 10},
                    {"BUTTON", "&Add", ASG_ID_ADD, kButton | WS_GROUP, 260, 158, 64, 14},
                    {"BUTTON", "D&elete", ASG_ID_DELETE, kButton, 260, 176, 64, 14},
                    {"BUTTON", "OK", IDOK, kDefault, 260, 4, 64, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 260, 210, 64, 14}});
}

}  // namespace

// To be called before any of these dialogs is opened, and it may be called repeatedly. A new
// builder function must be added to the list here, or its dialog will not be found. The builders
// do not depend on each other, so their order is free.
void asg_register_templates(HINSTANCE instance) {
  // The class goes when a test resets the window layer; the templates stay.
  asg_register_ovanti_listbox(instance);
  // One template stands for the whole set. The instance itself is asked rather than a static flag,
  // so the answer is right for each instance passed in. The list box class is registered above
  // this line because it may be gone while the templates are still there.
  if (FindResource(instance, ASG_T_LOCATE_IN_FLED, RT_DIALOG) != nullptr) return;
  timing_specs(instance);
  parameters(instance);
  search(instance);
  global_timing(instance);
  ignore(instance);
  clique(instance);
  connected_pins(instance);
  probe(instance);
  logic_options(instance);
  individual(instance);
  define_style(instance);
  advanced(instance);
  save_style_as(instance);
  logic_synthesis(instance);
  locate(instance);
  auto_device_selection(instance);
  device(instance);
  device_options(instance);
  back_annotate(instance);
  clear_assignments(instance);
  pin_loc_chip(instance);
  // Inside the part that runs once, so the pictures are registered together with the templates and
  // skipped along with them on later calls.
  asg_register_pictures(instance);
}
