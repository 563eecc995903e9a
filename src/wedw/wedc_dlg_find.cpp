// The Sort Names, Find Text, Find and Replace and Confirm Replace dialogs:
// what the user chooses for a name sort and a text search, kept in the
// document's find state and in the configuration file, and the place of
// the confirmation box, away from the match it asks about.

#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_rsrc.h"
#include "wedw/wedc_dlg_internal.h"

namespace {

// Runs the sort, find, replace and confirmation dialogs as modal boxes whose procedures work on
// file-level variables, so one must finish before the next starts. The find dialogs and the
// confirmation need the dialog's document id set first; the document's find state is then loaded
// into dialog_copy, the procedure changes that copy, and the copy is written back only when the
// box ends with 1. The sort dialog leaves the document alone and works on sort_order and the
// configuration. The confirmation box also remembers its screen position from one question to the
// next.
constexpr int kOk = 256;
constexpr int kCancel = 257;
// This is the standard IDCANCEL value, which the dialog manager sends for the Escape key and the
// close box; the Cancel buttons here have their own id, so the procedures handle both.
constexpr int kEscape = 2;
constexpr const char* kEditorSection = "Waveform Editor";
constexpr const char* kSearchSection = "Search/Replace";

enum : int { kAscend = 154, kDescend = 155, kPattern = 120, kWholeWord = 121, kPauseAtEnd = 160, kDown = 122,
             kUp = 123, kNames = 126, kTypes = 127, kStates = 128, kComments = 302, kAllKinds = 129,
             kReplacement = 130, kConfirm = 131, kYes = 132, kNo = 133 };
constexpr int kTextChars = 128;

int wed_yes = 0;
// Screen position of the last answered confirmation box; -1, -1 means that none is remembered and
// the box is to be centred.
POINT wed_confirm_dlg_origin{-1, -1};
HWND wed_parent_hwnd = nullptr;
int sort_order = 1;
wed_find_copy dialog_copy{};
// Selects between the two dialogs that find_proc serves; run_find sets it before the box is
// created, since find_init and kind_boxes depend on it.
bool replacing = false;

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void put_flag(const char* key, bool on) { ge_put_app_cfg(kSearchSection, key, on ? "ON" : "OFF"); }

std::string item_text(HWND dialog, int id) {
  char text[kTextChars + 1] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// --- Sort Names ----------------------------------------------------------------------------------

std::intptr_t sort_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    wed_c_dlg_center_window(dialog);
    // A stored order overrides the one the caller passed in; with nothing stored, or any other
    // word, the caller's order stands.
    if (const char* stored = ge_get_app_cfg(kEditorSection, "WED_SORT_NAMES_ORDER")) {
      if (strcasecmp(stored, "ASCEND") == 0) sort_order = 1;
      else if (strcasecmp(stored, "DESCEND") == 0) sort_order = 0;
    }
    CheckRadioButton(dialog, kAscend, kDescend, sort_order ? kAscend : kDescend);
    SetFocus(GetDlgItem(dialog, sort_order ? kAscend : kDescend));
    // FALSE keeps the focus just set; TRUE would let the dialog manager give it to its own default
    // control.
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case kAscend:
    case kDescend:
      sort_order = LOWORD(wparam) == kAscend ? 1 : 0;
      CheckRadioButton(dialog, kAscend, kDescend, LOWORD(wparam));
      break;
    case kOk:
      ge_put_app_cfg(kEditorSection, "WED_SORT_NAMES_ORDER", sort_order ? "ASCEND" : "DESCEND");
      EndDialog(dialog, 1);
      break;
    case kCancel:
    case kEscape: EndDialog(dialog, 0); break;
    default: break;
  }
  return TRUE;
}

// --- Find Text and Find and Replace ---------------------------------------------------------------

// The kind boxes the all-kinds box covers in this dialog.
std::initializer_list<int> kind_boxes() {
  // Static, because an initializer_list only refers to its array: with local lists the returned
  // copy would point at an array that is gone.
  static const std::initializer_list<int> find = {kNames, kTypes, kStates, kComments};
  // The replace template has no Node Types box. A missing box reads as unchecked, so listing it
  // here would keep the all-kinds box from ever being set.
  static const std::initializer_list<int> replace = {kNames, kStates, kComments};
  return replacing ? replace : find;
}

void update_all_kinds(HWND dialog) {
  bool all = true;
  for (int box : kind_boxes()) all = all && checked(dialog, box);
  check(dialog, kAllKinds, all);
}

void find_init(HWND dialog) {
  wed_c_dlg_center_window(dialog);
  ge_set_hourglass();
  const wed_find_copy& c = dialog_copy;
  SendDlgItemMessage(dialog, kPattern, EM_LIMITTEXT, kTextChars, 0);
  SetDlgItemText(dialog, kPattern, c.pattern);
  check(dialog, kWholeWord, c.whole_word);
  check(dialog, kPauseAtEnd, c.pause_at_end);
  CheckRadioButton(dialog, kDown, kUp, c.go_down ? kDown : kUp);
  check(dialog, kNames, c.names);
  check(dialog, kStates, c.states);
  check(dialog, kComments, c.comments);
  if (replacing) {
    SendDlgItemMessage(dialog, kReplacement, EM_LIMITTEXT, kTextChars, 0);
    SetDlgItemText(dialog, kReplacement, c.replace);
    check(dialog, kConfirm, c.confirm);
    check(dialog, kAllKinds, c.names && c.states && c.comments);
  } else {
    // A channel file has no node types to search: the box shows the option but can't change it.
    check(dialog, kTypes, c.types);
    if (wed_b_inst_get_file_type(wed_c_dlg_get_dlg_db_id()) != WED_WDF_FILE) wed_c_dlg_enable_control(dialog, kTypes, 0);
    check(dialog, kAllKinds, c.names && c.types && c.states && c.comments);
  }
  // OK needs a pattern. This sets the starting state, and the kPattern case of find_proc keeps it
  // in step with the typing.
  wed_c_dlg_enable_control(dialog, kOk, c.pattern[0] != '\0');
  ge_reset_hourglass();
  wed_c_dlg_select_and_set_focus(dialog, kPattern);
}

void find_ok(HWND dialog) {
  wed_find_copy& c = dialog_copy;
  ge_strncpy(c.pattern, item_text(dialog, kPattern).c_str(), sizeof c.pattern);
  ge_put_app_cfg(kSearchSection, "FTEXT_SEARCH_FOR", c.pattern);
  // Find Text has no replacement field or Confirm Each box; reading them there would overwrite the
  // values loaded from the document with empty ones.
  if (replacing) {
    ge_strncpy(c.replace, item_text(dialog, kReplacement).c_str(), sizeof c.replace);
    ge_put_app_cfg(kSearchSection, "FTEXT_REPLACE_WITH", c.replace);
    c.confirm = checked(dialog, kConfirm);
    put_flag("FTEXT_CONFIRM", c.confirm);
  }
  c.whole_word = checked(dialog, kWholeWord);
  c.pause_at_end = checked(dialog, kPauseAtEnd);
  c.go_down = checked(dialog, kUp) ? 0 : 1;
  put_flag("FTEXT_WHOLE_WORD", c.whole_word);
  put_flag("FTEXT_PAUSE_AT_END", c.pause_at_end);
  put_flag("FTEXT_GO_DOWN", c.go_down);
  // A set all-kinds box counts as every kind being set, whatever the single boxes show.
  const bool all = checked(dialog, kAllKinds);
  c.names = all || checked(dialog, kNames);
  c.states = all || checked(dialog, kStates);
  c.comments = all || checked(dialog, kComments);
  // In the replace dialog the value loaded from the document is kept, and the same value then goes
  // to the configuration below.
  if (!replacing) c.types = all || checked(dialog, kTypes);
  put_flag("FTEXT_NODE_AND_GROUP_NAMES", c.names);
  put_flag("FTEXT_NODE_TYPES", c.types);
  put_flag("FTEXT_STATE_NAMES", c.states);
  put_flag("FTEXT_COMMENTS", c.comments);
  EndDialog(dialog, 1);
}

std::intptr_t find_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    find_init(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  switch (id) {
    case kPattern: wed_c_dlg_enable_control(dialog, kOk, !item_text(dialog, kPattern).empty()); break;
    case kNames: case kTypes: case kStates: case kComments: update_all_kinds(dialog); break;
    case kAllKinds:
      // The boxes are automatic, so the all-kinds box already has its new state when its click
      // arrives, and the others copy it.
      for (int box : kind_boxes()) check(dialog, box, checked(dialog, kAllKinds));
      break;
    case kDown:
    case kUp: CheckRadioButton(dialog, kDown, kUp, id); break;
    case kOk: find_ok(dialog); break;
    case kCancel:
    case kEscape: EndDialog(dialog, 0); break;
    default: break;
  }
  return TRUE;
}

// --- Confirm Replace ------------------------------------------------------------------------------

void confirm_init(HWND dialog) {
  wed_c_dlg_center_window(dialog);
  RECT box{};
  GetWindowRect(dialog, &box);
  const SIZE size{box.right - box.left, box.bottom - box.top};
  RECT window{};
  GetWindowRect(wed_parent_hwnd, &window);
  RECT match{};
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(wed_parent_hwnd);
  int row_height = 0;
  // Without a display instance the match and the row height stay zero, an empty band that a box at
  // non-negative coordinates can't overlap.
  if (dsp != nullptr) {
    wed_d_sel_calc_replace_rect(dsp, &match);
    POINT corners[2] = {{match.left, match.top}, {match.right, match.bottom}};
    // The match comes in client coordinates, while the window and box rectangles are in screen
    // coordinates; they can be compared only after this conversion.
    ClientToScreen(wed_parent_hwnd, &corners[0]);
    ClientToScreen(wed_parent_hwnd, &corners[1]);
    match = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    row_height = wed_d_map_get_row_height(dsp);
  }
  const POINT corner = wed_c_dlg_place_confirm_box(wed_confirm_dlg_origin, size, POINT{box.left, box.top}, window,
                                                   match, row_height);
  MoveWindow(dialog, corner.x, corner.y, size.cx, size.cy, FALSE);
  check(dialog, kConfirm, dialog_copy.confirm);
  SetFocus(GetDlgItem(dialog, kYes));
}

std::intptr_t confirm_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    confirm_init(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  // Yes and No both end the box with 1 and are told apart by wed_yes; Cancel ends it with 0, so
  // the caller can tell it from a No.
  if (id == kYes || id == kNo) {
    // The position must be read while the window still exists, before the box ends. The next
    // question then opens where the user left this one, unless it would cover the match.
    wed_c_dlg_set_confirm_box_origin(dialog);
    dialog_copy.confirm = checked(dialog, kConfirm);
    put_flag("FTEXT_CONFIRM", dialog_copy.confirm);
    wed_yes = id == kYes ? 1 : 0;
    EndDialog(dialog, 1);
  } else if (id == kCancel || id == kEscape) {
    wed_yes = 0;
    EndDialog(dialog, 0);
  }
  return TRUE;
}

// --- Templates ------------------------------------------------------------------------------------

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Not automatic: a click changes nothing by itself, so each procedure must call CheckRadioButton
// for its radio buttons.
constexpr DWORD kRadio = BS_RADIOBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

void register_templates() {
  // The Find Text template stands for all four: finding it means that the whole set was registered
  // by an earlier call. A template added to this function must therefore be registered in the same
  // pass.
  if (wed_instance == nullptr || FindResource(wed_instance, "WED_FIND_TEXT_DLG", RT_DIALOG) != nullptr) return;
  MwRegisterDialog(wed_instance, "WED_SORT_NAMES_DLG", {kModal, 0, 0, 160, 54, "Sort Names"},
                   {{"BUTTON", "&Ascending", kAscend, kRadio | WS_GROUP, 8, 10, 80, 10},
                    {"BUTTON", "&Descending", kDescend, kRadio, 8, 24, 80, 10},
                    {"BUTTON", "OK", kOk, kDefaultButton, 104, 8, 50, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 104, 26, 50, 14}});
  MwRegisterDialog(wed_instance, "WED_FIND_TEXT_DLG", {kModal, 0, 0, 250, 120, "Find Text"},
                   {{"STATIC", "&Find What:", -1, SS_LEFT, 8, 10, 50, 10},
                    {"EDIT", "", kPattern, kField, 60, 8, 130, 12},
                    {"BUTTON", "Match &Whole Word Only", kWholeWord, kCheck, 8, 26, 110, 10},
                    {"BUTTON", "&Pause at End", kPauseAtEnd, kCheck, 8, 38, 110, 10},
                    {"BUTTON", "&Down", kDown, kRadio | WS_GROUP, 130, 26, 50, 10},
                    {"BUTTON", "&Up", kUp, kRadio, 130, 38, 50, 10},
                    {"BUTTON", "Node and Group &Names", kNames, kCheck | WS_GROUP, 8, 56, 110, 10},
                    {"BUTTON", "Node &Types", kTypes, kCheck, 8, 68, 110, 10},
                    {"BUTTON", "&State Names", kStates, kCheck, 8, 80, 110, 10},
                    {"BUTTON", "&Comments", kComments, kCheck, 8, 92, 110, 10},
                    {"BUTTON", "&All", kAllKinds, kCheck, 130, 56, 60, 10},
                    {"BUTTON", "OK", kOk, kDefaultButton, 196, 8, 48, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 196, 26, 48, 14}});
  MwRegisterDialog(wed_instance, "WED_FIND_REPLACE_TEXT_DLG", {kModal, 0, 0, 250, 136, "Search & Replace"},
                   {{"STATIC", "&Find What:", -1, SS_LEFT, 8, 10, 50, 10},
                    {"EDIT", "", kPattern, kField, 60, 8, 130, 12},
                    {"STATIC", "&Replace With:", -1, SS_LEFT, 8, 26, 50, 10},
                    {"EDIT", "", kReplacement, kField, 60, 24, 130, 12},
                    {"BUTTON", "Match &Whole Word Only", kWholeWord, kCheck, 8, 42, 110, 10},
                    {"BUTTON", "&Pause at End", kPauseAtEnd, kCheck, 8, 54, 110, 10},
                    {"BUTTON", "C&onfirm Each", kConfirm, kCheck, 8, 66, 110, 10},
                    {"BUTTON", "&Down", kDown, kRadio | WS_GROUP, 130, 42, 50, 10},
                    {"BUTTON", "&Up", kUp, kRadio, 130, 54, 50, 10},
                    {"BUTTON", "Node and Group &Names", kNames, kCheck | WS_GROUP, 8, 84, 110, 10},
                    {"BUTTON", "&State Names", kStates, kCheck, 8, 96, 110, 10},
                    {"BUTTON", "&Comments", kComments, kCheck, 8, 108, 110, 10},
                    {"BUTTON", "&All", kAllKinds, kCheck, 130, 84, 60, 10},
                    {"BUTTON", "OK", kOk, kDefaultButton, 196, 8, 48, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 196, 26, 48, 14}});
  MwRegisterDialog(wed_instance, "WED_CONFIRM_REPLACE_DLG", {kModal, 0, 0, 200, 48, "Confirm Replace"},
                   {{"STATIC", "Replace this text?", -1, SS_LEFT, 8, 8, 120, 10},
                    {"BUTTON", "&Confirm Each", kConfirm, kCheck, 8, 28, 80, 10},
                    {"BUTTON", "&Yes", kYes, kDefaultButton, 96, 26, 30, 14},
                    {"BUTTON", "&No", kNo, kPush, 130, 26, 30, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 164, 26, 32, 14}});
}

int run_find(HWND window, const char* name, bool replace) {
  wed_register_string_table();
  register_templates();
  // Needed before the find state is read, because wed_c_dlg_get_find_text takes the document from
  // this id.
  wed_c_dlg_set_dlg_db_id(window);
  replacing = replace;
  wed_c_dlg_get_find_text(&dialog_copy);
  // A new replace run forgets where the last confirmation box stood, even if this dialog is then
  // cancelled.
  if (replace) wed_c_dlg_set_confirm_box_origin(nullptr);
  const int result = ge_dialog_box(wed_instance, name, window, find_proc);
  if (result == 1) {
    wed_c_dlg_set_find_text(&dialog_copy);
    wed_b_find_set_options(wed_c_dlg_get_dlg_db_id());
  }
  wed_c_dlg_clear_dlg_db_id();
  return result == 1 ? 1 : 0;
}

}  // namespace

// Reads the document set as the dialog's, so that id must be set beforehand. The last-found place
// is loaded too, although no dialog here edits it, because wed_c_dlg_set_find_text writes every
// field back.
void wed_c_dlg_get_find_text(wed_find_copy* c) {
  const wed_db_id db = wed_c_dlg_get_dlg_db_id();
  wed_b_find_get_pattern(db, c->pattern, sizeof c->pattern);
  wed_b_find_get_replace(db, c->replace, sizeof c->replace);
  c->whole_word = wed_b_find_get_whole_word(db);
  c->pause_at_end = wed_b_find_get_pause_at_end(db);
  c->go_down = wed_b_find_get_go_down(db);
  c->confirm = wed_b_find_get_confirm(db);
  c->names = wed_b_find_get_node_grp_names(db);
  c->types = wed_b_find_get_node_types(db);
  c->states = wed_b_find_get_state_names(db);
  c->comments = wed_b_find_get_comments(db);
  c->last_found_type = wed_b_find_get_last_found_type(db);
  c->last_found_row = wed_b_find_get_last_found_row(db);
  wed_b_find_get_last_found_time(db, &c->last_found_time);
}

// Writes the whole copy back, so it must have been loaded by wed_c_dlg_get_find_text for the same
// document; a field left from another one would overwrite this document's value.
void wed_c_dlg_set_find_text(const wed_find_copy* c) {
  const wed_db_id db = wed_c_dlg_get_dlg_db_id();
  wed_b_find_set_pattern(db, c->pattern);
  wed_b_find_set_replace(db, c->replace);
  wed_b_find_set_whole_word(db, c->whole_word);
  wed_b_find_set_pause_at_end(db, c->pause_at_end);
  wed_b_find_set_go_down(db, c->go_down);
  wed_b_find_set_confirm(db, c->confirm);
  wed_b_find_set_node_grp_names(db, c->names);
  wed_b_find_set_node_types(db, c->types);
  wed_b_find_set_state_names(db, c->states);
  wed_b_find_set_comments(db, c->comments);
  wed_b_find_set_last_found_type(db, c->last_found_type);
  wed_b_find_set_last_found_row(db, c->last_found_row);
  wed_b_find_set_last_found_time(db, c->last_found_time);
}

// Keeps the box's screen corner for the next question, or with null forgets it so that the next
// box is centred.
void wed_c_dlg_set_confirm_box_origin(HWND box) {
  if (box == nullptr) {
    wed_confirm_dlg_origin = POINT{-1, -1};
    return;
  }
  RECT r{};
  GetWindowRect(box, &r);
  wed_confirm_dlg_origin = POINT{r.left, r.top};
}

// Works out the corner from its arguments alone, in screen coordinates. With nothing remembered, a
// 300 by 100 box over a window from 0, 0 to 1000, 800 goes to 350, 350. If the match runs from x
// 400 to 460 at y 380 with rows 20 high, its band covers 380 to 400 and the box would hide it, so
// the box moves up to y 380 - 20 - 100 = 260 and ends one row above the match.
POINT wed_c_dlg_place_confirm_box(POINT remembered, SIZE box, POINT centred, const RECT& window, const RECT& match,
                                  int row_height) {
  POINT corner = remembered;
  if (corner.x == -1 && corner.y == -1) {
    corner = centred;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    if (width > box.cx && height > box.cy) {
      corner.x = window.left + width / 2 - box.cx / 2;
      corner.y = window.top + height / 2 - box.cy / 2;
    }
  }
  // The band one row high from the match's top across its width.
  const RECT band{match.left, match.top, match.right, match.top + row_height};
  // Strict comparisons: a box that merely touches the band's edge doesn't count as covering it.
  const bool overlaps = corner.x < band.right && corner.x + box.cx > band.left && corner.y < band.bottom &&
                        corner.y + box.cy > band.top;
  if (overlaps) {
    corner.y = band.top - row_height - box.cy;
    // No room above: with the band at 100 to 120 the move gives 100 - 20 - 100 = -20, so the box
    // goes one row below instead, to 140.
    if (corner.y < 0) corner.y = band.bottom + row_height;
  }
  return corner;
}

// Returns 1 and updates the order only on OK; otherwise returns 0 and the caller's order is
// unchanged.
int wed_c_dlg_sort_names(HWND window, int* order) {
  wed_register_string_table();
  register_templates();
  sort_order = *order;
  if (ge_dialog_box(wed_instance, "WED_SORT_NAMES_DLG", window, sort_proc) != 1) return 0;
  *order = sort_order;
  return 1;
}

int wed_c_dlg_find_text(HWND window) { return run_find(window, "WED_FIND_TEXT_DLG", false); }
int wed_c_dlg_replace_text(HWND window) { return run_find(window, "WED_FIND_REPLACE_TEXT_DLG", true); }

// Returns 1 when the user answered, with the answer in yes, and 0 on Cancel, when yes is left
// alone.
int wed_c_dlg_confirm_replace(HWND window, int* yes) {
  wed_register_string_table();
  register_templates();
  wed_c_dlg_set_dlg_db_id(window);
  wed_parent_hwnd = window;
  wed_c_dlg_get_find_text(&dialog_copy);
  const int result = ge_dialog_box(wed_instance, "WED_CONFIRM_REPLACE_DLG", window, confirm_proc);
  if (result == 1) {
    *yes = wed_yes;
    wed_c_dlg_set_find_text(&dialog_copy);
    wed_b_find_set_options(wed_c_dlg_get_dlg_db_id());
  }
  wed_parent_hwnd = nullptr;
  wed_c_dlg_clear_dlg_db_id();
  return result == 1 ? 1 : 0;
}
