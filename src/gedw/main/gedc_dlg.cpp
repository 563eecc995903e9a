// The editors' small modal dialogs: grid size, go to, find and replace,
// the confirmation of each replacement, pin stub entry, text attributes and
// symbol update.  The state of each dialog is static and outlives it; the
// caller's values change only when the dialog ends with OK.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gedw/main/gedc_dlg.h"
#include "genlib/ge_ui.h"

// Builds the dialog templates in memory and runs the editors' small modal dialogs on them. An
// entry function prepares a static state object, runs the template through run() and copies the
// state back to the caller only on result 1; the matching dialog procedure edits that state as the
// controls are used. Control ids tie templates and procedures together, so an id has to change in
// both. As the state is static, a dialog must not be opened again while it is still up. The table
// here is indexed by text type number, and the stub and attribute dialogs rely on its order.
const char* const ged_text_types[57] = {
    "DOC",          "SYM_NAME",           "ISTUB",       "OSTUB",
    "IOSTUB",       "PIN_NAME",           "NODE_NAME",   "PIN_DEFAULT",
    "PIN_ASSIGN",   "TITLE",              "FIELD_TITLE", "RESERVED_11",
    "RESERVED_12",  "RESERVED_13",        "RESERVED_14", "RESERVED_15",
    "PART",         "TURBO_BIT",          "SECURITY_BIT", "MACRO_NAME",
    "DESIGN_NAME_VALUE", "COMPANY",       "COMPANY_VALUE", "DESIGNER",
    "DESIGNER_VALUE", "SHEET_SIZE",       "SHEET_SIZE_VALUE", "EPLD",
    "NUMBER",       "NUMBER_VALUE",       "REVISION",    "REVISION_VALUE",
    "DATE",         "DATE_VALUE",         "SHEET_NUMBER", "SHEET_NUMBER_VALUE",
    "SHEET_OF",     "SHEET_OF_VALUE",     "TURBO",       "SECURITY",
    "PROBE_NAME",   "NET_ID",             "CHIP_ASSIGN", "CLIQUE",
    "ATTRIB",       "TIMING",             "UNUSED_ISTUB", "UNUSED_OSTUB",
    "UNUSED_IOSTUB", "BUBBLE",            "PROPERTY",    "CONST_NAME",
    "CONST_VALUE",  "PARAM_NAME",         "PARAM_VALUE", "NEW_PROP",
    "",
};

namespace {

// --- Templates ----------------------------------------------------------------------------------

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Radio buttons of one group clear each other. WS_GROUP on the first button opens the group, and
// the next control with WS_GROUP ends it.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// ES_AUTOHSCROLL lets the user type text longer than the visible field, up to the limit the
// procedure sets.
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// WS_GROUP here also closes a radio group that stands before the button in the template, as Down
// and Up do in the find dialogs.
MwDlgItem ok_button(short x, short y) { return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14}; }
MwDlgItem cancel_button(short x, short y) { return {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14}; }
MwDlgItem label(const char* text, short x, short y, short cx) { return {"STATIC", text, -1, SS_LEFT, x, y, cx, 10}; }

// One builder for four templates. Controls 103 and 105 exist only with `replace` and 106 to 110
// only with `kinds`, so the shared procedure must not count on them being there.
void register_find(HINSTANCE instance, const char* name, bool replace, bool kinds) {
  std::vector<MwDlgItem> items = {
      label("&Find:", 6, 8, 40),
      {"EDIT", "", 104, kEdit, 50, 6, 150, 12},
      {"BUTTON", "&Whole Word", 100, kCheck, 6, 44, 90, 10},
      {"BUTTON", "&Pause at End of File", 111, kCheck, 6, 56, 110, 10},
      {"BUTTON", "&Down", 101, kRadio | WS_GROUP, 120, 44, 50, 10},
      {"BUTTON", "&Up", 102, kRadio, 120, 56, 50, 10},
      ok_button(210, 6),
      cancel_button(210, 24),
  };
  if (replace) {
    // The label goes directly before its edit field: the mnemonic of a static control moves the
    // focus to the next control in template order that can take it.
    items.push_back(label("&Replace with:", 6, 24, 44));
    items.push_back({"EDIT", "", 105, kEdit, 50, 22, 150, 12});
    items.push_back({"BUTTON", "&Confirm Each", 103, kCheck, 6, 68, 90, 10});
  }
  if (kinds) {
    items.push_back({"BUTTON", "&Node/Bus Names", 106, kCheck, 6, 84, 90, 10});
    items.push_back({"BUTTON", "&Symbol Texts", 107, kCheck, 6, 96, 90, 10});
    items.push_back({"BUTTON", "&Assignments", 108, kCheck, 120, 84, 90, 10});
    items.push_back({"BUTTON", "C&omments", 109, kCheck, 120, 96, 90, 10});
    items.push_back({"BUTTON", "A&ll", 110, kCheck, 6, 108, 90, 10});
  }
  // Tall enough for the lowest row: All ends at 108 + 10 = 118 of 124, and without the kind boxes
  // Confirm Each ends at 68 + 10 = 78 of 84.
  const short height = kinds ? 124 : 84;
  MwRegisterDialog(instance, name, {kModal, 0, 0, 266, height, replace ? "Search and Replace" : "Find Text"},
                   items);
}

void register_small_dialogs(HINSTANCE instance) {
  MwRegisterDialog(instance, "GED_DLG_GRIDSIZE", {kModal, 0, 0, 150, 60, "Guideline Spacing"},
                   {label("&X:", 6, 8, 20), {"EDIT", "", 130, kEdit, 30, 6, 40, 12}, label("&Y:", 6, 26, 20),
                    {"EDIT", "", 131, kEdit, 30, 24, 40, 12}, ok_button(94, 6), cancel_button(94, 24)});
  MwRegisterDialog(instance, "GED_DLG_GOTO", {kModal, 0, 0, 150, 60, "Go To"},
                   {label("&X:", 6, 8, 20), {"EDIT", "", 123, kEdit, 30, 6, 40, 12}, label("&Y:", 6, 26, 20),
                    {"EDIT", "", 124, kEdit, 30, 24, 40, 12}, ok_button(94, 6), cancel_button(94, 24)});
  register_find(instance, "GED_DLG_TEXT_FIND", false, true);
  register_find(instance, "GED_DLG_SYM_TEXT_FIND", false, false);
  register_find(instance, "GED_DLG_TEXT_REPLACE", true, true);
  register_find(instance, "GED_DLG_SYM_TEXT_REPLACE", true, false);
  MwRegisterDialog(instance, "GED_DLG_FIND_CONFIRM", {kModal, 0, 0, 180, 50, "Replace"},
                   {label("Replace this text?", 6, 6, 120),
                    {"BUTTON", "&Yes", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP, 6, 20, 50, 14},
                    {"BUTTON", "&No", IDNO, BS_PUSHBUTTON | WS_TABSTOP, 62, 20, 50, 14}, cancel_button(118, 20),
                    {"BUTTON", "&Confirm Each", 103, kCheck, 6, 38, 100, 10}});
  // Two radio groups and a check box. Display Name carries WS_GROUP so that it ends the
  // Used/Unused group; without it the box would belong to that group.
  MwRegisterDialog(instance, "GED_DLG_ENTER_STUB", {kModal, 0, 0, 220, 110, "Enter Pin Stub"},
                   {label("&Name:", 6, 8, 44), {"EDIT", "", 156, kEdit, 52, 6, 110, 12}, label("&Short name:", 6, 24, 44),
                    {"EDIT", "", 157, kEdit, 52, 22, 110, 12},
                    {"BUTTON", "&Input", 148, kRadio | WS_GROUP, 6, 42, 60, 10},
                    {"BUTTON", "&Output", 149, kRadio, 6, 54, 60, 10},
                    {"BUTTON", "&Bidirectional", 150, kRadio, 6, 66, 60, 10},
                    {"BUTTON", "&Used", 151, kRadio | WS_GROUP, 80, 42, 60, 10},
                    {"BUTTON", "Unus&ed", 152, kRadio, 80, 54, 60, 10},
                    {"BUTTON", "&Display Name", 158, kCheck | WS_GROUP, 6, 84, 80, 10}, ok_button(166, 6),
                    cancel_button(166, 24)});
  // The combo box height of 80 includes the list that drops down, not just the closed field. There
  // is no sort style, so the names stay in the order they are added.
  MwRegisterDialog(instance, "GED_EDIT_TEXT_ATTRIB", {kModal, 0, 0, 220, 100, "Edit Attributes"},
                   {{"STATIC", "", 180, SS_LEFT, 6, 6, 150, 10},
                    {"BUTTON", "&Editable", 183, kRadio | WS_GROUP, 6, 22, 60, 10},
                    {"BUTTON", "&Read Only", 184, kRadio, 6, 34, 60, 10},
                    {"BUTTON", "&Visible", 181, kRadio | WS_GROUP, 80, 22, 60, 10},
                    {"BUTTON", "&Hidden", 182, kRadio, 80, 34, 60, 10},
                    {"COMBOBOX", "", 185, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 6, 52, 150, 80},
                    ok_button(164, 6), cancel_button(164, 24)});
  MwRegisterDialog(instance, "GED_UPDATE_SYM", {kModal, 0, 0, 180, 50, "Update Symbol"},
                   {{"BUTTON", "&Selected Symbols", 190, kRadio | WS_GROUP | WS_TABSTOP, 6, 8, 100, 10},
                    {"BUTTON", "&All Symbols", 191, kRadio, 6, 22, 100, 10}, ok_button(124, 6),
                    cancel_button(124, 24)});
}

// --- Helpers ----------------------------------------------------------------------------------------

int run(const char* name, GeDlgProc procedure) {
  // The procedures end with 1 for OK and 0 for Cancel. Callers test for 1 and nothing else, so any
  // other result leaves their values alone too.
  return ge_dialog_box(ged_main_instance, name, ged_main_hwnd, procedure);
}

// Cuts the text to GED_DLG_TEXT_MAX characters and always terminates it; null becomes an empty
// text. The target must hold GED_DLG_TEXT_MAX + 1 bytes, and that goes for the callers' buffers
// the entry functions write back to.
void copy_text(char* out, const char* in) {
  std::snprintf(out, GED_DLG_TEXT_MAX + 1, "%s", in != nullptr ? in : "");
}

// A control that the template lacks reads as an empty text. The find dialog depends on this for
// field 105, which only the replace variants have.
void read_item(HWND dialog, int id, char* out) {
  out[0] = '\0';
  if (GetDlgItem(dialog, id) != nullptr) GetDlgItemText(dialog, id, out, GED_DLG_TEXT_MAX + 1);
}

void set_number(HWND dialog, int id, long value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", value);
  SetDlgItemText(dialog, id, text);
}

// A field read as a signed number; false when it does not read as one.
bool read_number(HWND dialog, int id, long* value) {
  char text[16] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  // No digits at all, as in an empty field, is refused here. Trailing blanks are allowed, so "12 "
  // reads as 12 while "12a" fails the last test. "-5" reads as a number and is left to the
  // caller's lower bound.
  if (end == text) return false;
  while (*end == ' ') ++end;
  return *end == '\0';
}

// Refuses a field: the statement of invalid numbers, the focus to it.
void refuse(HWND dialog, int id) {
  ged_u_err_ask_user(ged_err_id_current, 30);
  SetFocus(GetDlgItem(dialog, id));
  // Selects the whole field, so the next key typed replaces the refused value.
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
}

// A dialog of two numbers (three digits each) into *point: OK refuses a
// value that is not a number or is below `lowest`, with the focus on it.
std::intptr_t point_dialog(HWND dialog, UINT message, WPARAM wparam, int id_x, int id_y, long lowest,
                           gio_point* point) {
  // The fields are checked in order, x before y, and *point is written only after both have
  // passed; a refused or cancelled dialog leaves it as it was.
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(dialog);
      // The limit holds for typing only, so 999 is the largest value that can be typed, while a
      // longer number set by the program is still shown in full.
      SendDlgItemMessage(dialog, id_x, EM_LIMITTEXT, 3, 0);
      SendDlgItemMessage(dialog, id_y, EM_LIMITTEXT, 3, 0);
      set_number(dialog, id_x, point->x);
      set_number(dialog, id_y, point->y);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        long x = 0, y = 0;
        if (!read_number(dialog, id_x, &x) || x < lowest) {
          refuse(dialog, id_x);
          return TRUE;
        }
        if (!read_number(dialog, id_y, &y) || y < lowest) {
          refuse(dialog, id_y);
          return TRUE;
        }
        *point = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// --- Grid size ------------------------------------------------------------------------------------

gio_point grid_size{8, 8};

// --- Go to ------------------------------------------------------------------------------------------

gio_point goto_location{0, 0};

// --- Find and replace ---------------------------------------------------------------------------------

struct find_state {
  char text[GED_DLG_TEXT_MAX + 1];
  char replacement[GED_DLG_TEXT_MAX + 1];
  // GED_FIND_ bits: direction, whole word, pause and confirm.
  int options;
  // GED_KIND_ bits of the kinds of text to search; the All box covers the whole low byte in a
  // search, but 0x07 in a replacement.
  int mask;
  bool replace;
};
find_state find{};

// Whether the window shows all six kinds of assignment texts.
bool shows_all_assignments() {
  // With no display there are no hidden texts to consider, so the Assignments box stays usable.
  if (ged_dsp_id_current == 0) return true;
  // Text type numbers, as in ged_text_types: PROBE_NAME, CHIP_ASSIGN, CLIQUE, ATTRIB, TIMING and
  // PROPERTY. One hidden kind is enough for false.
  for (int attr : {40, 42, 43, 44, 45, 50})
    if (ged_d_text_get_isp_flag(ged_dsp_id_current, attr) == 0) return false;
  return true;
}

void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Derives the kind boxes from find.mask, so the mask is the one place that holds the choice. The
// Symbol Editor's templates have no such boxes, hence the early return.
void set_kind_boxes(HWND dialog) {
  if (ged_editor != GED_GRAPHIC) return;
  check(dialog, 106, (find.mask & GED_KIND_NAMES) != 0);
  check(dialog, 107, (find.mask & GED_KIND_SYMBOL_TEXTS) != 0);
  check(dialog, 109, (find.mask & GED_KIND_COMMENTS) != 0);
  if (find.replace) {
    // Assignment bits are masked out before the comparison, so they have no influence on the All
    // box of a replacement.
    check(dialog, 110, (find.mask & ~GED_KIND_ASSIGNMENTS & 0xFF) == 0x07);
  } else {
    const bool all = shows_all_assignments();
    check(dialog, 108, all && (find.mask & 0x80) != 0);
    // Disabling the box leaves its bits in the mask unchanged; only the display of the box depends
    // on what the window shows.
    EnableWindow(GetDlgItem(dialog, 108), all ? TRUE : FALSE);
    check(dialog, 110, (find.mask & 0xFF) == 0xFF);
  }
}

int kind_bits(int id) {
  switch (id) {
    case 106: return GED_KIND_NAMES;
    case 107: return GED_KIND_SYMBOL_TEXTS;
    case 108: return GED_KIND_ASSIGNMENTS;
    case 109: return GED_KIND_COMMENTS;
    // Id 110, the All box: setting or clearing it changes these bits in one step.
    default: return find.replace ? 0x07 : 0xFF;
  }
}

// --- Confirm replacement ----------------------------------------------------------------------------

int confirm_options = 0;
// 1 for Yes and 0 for No. Cancel is told apart by the return value of ged_w_dlg_confirm_replace.
int confirm_answer = 0;

// --- Pin stub -----------------------------------------------------------------------------------------

constexpr const char* kSameAsAbove = "<same as above>";

// `full_name` belongs to the Name field (156) and `text` to the Short name field (157). `type` is
// a text type number: 2 to 4 for used stubs, 46 to 48 for unused ones.
struct stub_state {
  char text[GED_DLG_TEXT_MAX + 1];
  char full_name[GED_DLG_TEXT_MAX + 1];
  int type;
  int display;
};
stub_state stub{};

// Used stubs are types 2 to 4 (ISTUB, OSTUB, IOSTUB). Their unused forms are 46 to 48, in the same
// order and 44 higher.
bool used_type(int type) { return type >= 2 && type <= 4; }

// --- Text attributes ------------------------------------------------------------------------------------

struct attr_state {
  char text[GED_DLG_TEXT_MAX + 1];
  // 0 means editable and anything else read only, the reverse of what the name suggests.
  int edit;
  int display;
  int type;
};
attr_state attributes{};

// --- Update symbol ------------------------------------------------------------------------------------

int update_all = 0;

}  // namespace

void ged_w_dlg_register_templates(HINSTANCE instance) {
  // The grid size template is the first one registered and stands for the whole set, so a second
  // call for the same instance does nothing. A null instance is ignored.
  if (instance == nullptr || FindResource(instance, "GED_DLG_GRIDSIZE", RT_DIALOG) != nullptr) return;
  register_small_dialogs(instance);
}

// --- Grid size ------------------------------------------------------------------------------------------

int ged_w_dlg_get_grid_size(gio_point* size) {
  // Loaded from the caller each time, unlike the go-to dialog, which opens with the place last
  // accepted.
  grid_size = *size;
  if (run("GED_DLG_GRIDSIZE", ged_w_dlg_grid_proc) != 1) return 0;
  *size = grid_size;
  return 1;
}

std::intptr_t ged_w_dlg_grid_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  // Both spacings at least 1.
  return point_dialog(dialog, message, wparam, 130, 131, 1, &grid_size);
}

// --- Go to --------------------------------------------------------------------------------------------

int ged_w_dlg_get_goto_loc(gio_point* location) {
  // The incoming *location is not read: the dialog starts from the last accepted place, or 0, 0
  // the first time.
  if (run("GED_DLG_GOTO", ged_w_dlg_goto_proc) != 1) return 0;
  *location = goto_location;
  return 1;
}

std::intptr_t ged_w_dlg_goto_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  // A place on the sheet: 0 or more.
  return point_dialog(dialog, message, wparam, 123, 124, 0, &goto_location);
}

// --- Find and replace -----------------------------------------------------------------------------------

int ged_w_dlg_get_find_text(char* text, int* options, int* mask) {
  find = {};
  copy_text(find.text, text);
  find.options = *options;
  find.mask = *mask;
  find.replace = false;
  const char* name = ged_editor == GED_GRAPHIC ? "GED_DLG_TEXT_FIND" : "GED_DLG_SYM_TEXT_FIND";
  // OK with an empty search text counts as a cancel, and text, options and mask keep the caller's
  // values.
  if (run(name, ged_w_dlg_find_text_proc) != 1 || find.text[0] == '\0') return 0;
  copy_text(text, find.text);
  *options = find.options;
  *mask = find.mask;
  return 1;
}

int ged_w_dlg_find_replace_str(char* text, char* replacement, int* options, int* mask) {
  find = {};
  copy_text(find.text, text);
  copy_text(find.replacement, replacement);
  find.options = *options;
  find.mask = *mask;
  find.replace = true;
  const char* name = ged_editor == GED_GRAPHIC ? "GED_DLG_TEXT_REPLACE" : "GED_DLG_SYM_TEXT_REPLACE";
  if (run(name, ged_w_dlg_find_text_proc) != 1 || find.text[0] == '\0') return 0;
  copy_text(text, find.text);
  copy_text(replacement, find.replacement);
  *options = find.options;
  *mask = find.mask;
  return 1;
}

std::intptr_t ged_w_dlg_find_text_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(dialog);
      SendDlgItemMessage(dialog, 104, EM_LIMITTEXT, GED_DLG_TEXT_MAX, 0);
      SetDlgItemText(dialog, 104, find.text);
      if (find.replace) {
        SendDlgItemMessage(dialog, 105, EM_LIMITTEXT, GED_DLG_TEXT_MAX, 0);
        SetDlgItemText(dialog, 105, find.replacement);
      }
      // Exactly one direction is shown: a missing GED_FIND_DOWN bit means Up.
      CheckRadioButton(dialog, 101, 102, (find.options & GED_FIND_DOWN) != 0 ? 101 : 102);
      check(dialog, 100, (find.options & GED_FIND_WHOLE_WORD) != 0);
      check(dialog, 111, (find.options & GED_FIND_PAUSE) != 0);
      if (find.replace) check(dialog, 103, (find.options & GED_FIND_CONFIRM) != 0);
      set_kind_boxes(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      switch (id) {
        case 100:
        case 103:
        case 111: {
          const int bit = id == 100 ? GED_FIND_WHOLE_WORD : id == 103 ? GED_FIND_CONFIRM : GED_FIND_PAUSE;
          // The option bit is toggled and the box then set from it, so the box shows the stored
          // option whatever state the click itself gave it.
          find.options ^= bit;
          check(dialog, id, (find.options & bit) != 0);
          return TRUE;
        }
        case 101:
        case 102:
          if (id == 101) find.options |= GED_FIND_DOWN;
          else find.options &= ~GED_FIND_DOWN;
          CheckRadioButton(dialog, 101, 102, id);
          return TRUE;
        case 106:
        case 107:
        case 108:
        case 109:
        case 110: {
          // The box's state before the click decides: a checked box clears
          // its bits, an unchecked one sets them.
          const bool was_checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
          const int bits = kind_bits(id);
          if (was_checked) find.mask &= ~bits;
          else find.mask |= bits;
          // All boxes are set again, because a change to one kind can also change whether All is
          // checked, and All changes the others.
          set_kind_boxes(dialog);
          return TRUE;
        }
        case IDOK:
          read_item(dialog, 104, find.text);
          // In the dialogs without a replacement field this leaves find.replacement empty, which
          // ged_w_dlg_get_find_text never hands out.
          read_item(dialog, 105, find.replacement);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

// --- Confirm replacement ---------------------------------------------------------------------------------

int ged_w_dlg_confirm_replace(int* replace, int* options) {
  // Returns 0 for Cancel, with both outputs untouched. No returns 1 with *replace 0, so the caller
  // can pass over one text and go on searching.
  confirm_options = *options;
  confirm_answer = 0;
  if (run("GED_DLG_FIND_CONFIRM", ged_w_dlg_confirm_replace_proc) != 1) return 0;
  *replace = confirm_answer;
  *options = confirm_options;
  return 1;
}

std::intptr_t ged_w_dlg_confirm_replace_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(dialog);
      check(dialog, 103, (confirm_options & GED_FIND_CONFIRM) != 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDYES:
        case IDNO:
          confirm_answer = LOWORD(wparam) == IDYES ? 1 : 0;
          EndDialog(dialog, 1);
          return TRUE;
        case 103:
          // Works on the dialog's own copy: a change to Confirm Each reaches the caller with Yes
          // or No and is lost with Cancel.
          confirm_options ^= GED_FIND_CONFIRM;
          check(dialog, 103, (confirm_options & GED_FIND_CONFIRM) != 0);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// --- Pin stub ---------------------------------------------------------------------------------------

int ged_w_dlg_get_pinstub(char* text, char* full_name, int* type, int* display) {
  // With a full name, say text Q and full name OUTPUT, the Name field shows OUTPUT and Short name
  // shows Q. Without one, text CLK goes into Name and Short name shows the "same as above" marker.
  // The way back mirrors this, so OK on unchanged fields returns the same pair.
  stub = {};
  if (full_name != nullptr && full_name[0] != '\0') {
    copy_text(stub.full_name, full_name);
    copy_text(stub.text, text);
  } else {
    copy_text(stub.full_name, text);
    copy_text(stub.text, kSameAsAbove);
  }
  stub.type = *type;
  stub.display = *display;
  if (run("GED_DLG_ENTER_STUB", ged_w_dlg_enter_stub_proc) != 1 || stub.full_name[0] == '\0') return 0;
  // An empty short name and the marker, in upper or lower case, both mean that there is one name
  // only: it goes back in text, and full_name becomes empty.
  if (stub.text[0] != '\0' && strcasecmp(stub.text, kSameAsAbove) != 0) {
    copy_text(text, stub.text);
    copy_text(full_name, stub.full_name);
  } else {
    copy_text(text, stub.full_name);
    full_name[0] = '\0';
  }
  *type = stub.type;
  *display = stub.display;
  return 1;
}

std::intptr_t ged_w_dlg_enter_stub_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(dialog);
      SendDlgItemMessage(dialog, 156, EM_LIMITTEXT, GED_DLG_TEXT_MAX, 0);
      SendDlgItemMessage(dialog, 157, EM_LIMITTEXT, GED_DLG_TEXT_MAX, 0);
      SetDlgItemText(dialog, 156, stub.full_name);
      SetDlgItemText(dialog, 157, stub.text);
      if (used_type(stub.type)) {
        // The button follows from the type: 2 + 146 = 148 (Input) up to 4 + 146 = 150
        // (Bidirectional). For unused stubs 46 + 102 = 148 gives the same buttons.
        CheckRadioButton(dialog, 148, 150, stub.type + 146);
        CheckRadioButton(dialog, 151, 152, 151);
      } else {
        CheckRadioButton(dialog, 148, 150, stub.type + 102);
        CheckRadioButton(dialog, 151, 152, 152);
      }
      check(dialog, 158, stub.display != 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      switch (id) {
        case 148:
        case 149:
        case 150:
          // The direction comes from the button and the base from the Used button: Output is 1 + 2
          // = 3 when used and 1 + 46 = 47 when unused.
          stub.type = (id - 148) + (IsDlgButtonChecked(dialog, 151) == BST_CHECKED ? 2 : 46);
          CheckRadioButton(dialog, 148, 150, id);
          return TRUE;
        case 151:
          // Shifts the type only if it is in the unused range, for example 47 - 44 = 3. A second
          // click on Used finds type 3 and changes nothing, so the direction is kept.
          if (stub.type >= 46 && stub.type <= 48) stub.type -= 44;
          CheckRadioButton(dialog, 151, 152, 151);
          return TRUE;
        case 152:
          if (used_type(stub.type)) stub.type += 44;
          CheckRadioButton(dialog, 151, 152, 152);
          return TRUE;
        case 158:
          stub.display = stub.display != 0 ? 0 : 1;
          check(dialog, 158, stub.display != 0);
          return TRUE;
        case IDOK:
          read_item(dialog, 157, stub.text);
          read_item(dialog, 156, stub.full_name);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

// --- Text attributes ------------------------------------------------------------------------------------

int ged_w_dlg_edit_text_attributes(const char* text, int* edit, int* display, int* type) {
  attributes = {};
  copy_text(attributes.text, text);
  attributes.edit = *edit;
  attributes.display = *display;
  attributes.type = *type;
  if (run("GED_EDIT_TEXT_ATTRIB", ged_w_dlg_edit_text_attr_proc) != 1) return 0;
  *edit = attributes.edit;
  *display = attributes.display;
  *type = attributes.type;
  return 1;
}

std::intptr_t ged_w_dlg_edit_text_attr_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      ge_dlg_center_window(dialog);
      SetDlgItemText(dialog, 180, attributes.text);
      CheckRadioButton(dialog, 183, 184, attributes.edit == 0 ? 183 : 184);
      CheckRadioButton(dialog, 181, 182, attributes.display != 0 ? 181 : 182);
      SendDlgItemMessage(dialog, 185, CB_RESETCONTENT, 0, 0);
      // Added in table order to an unsorted list, types 0 to 54. NEW_PROP (55) and the empty last
      // entry are not offered.
      for (int t = 0; t <= 54; ++t)
        SendDlgItemMessage(dialog, 185, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ged_text_types[t]));
      // Keeps the index within the table; a type outside 0 to 55 leaves the list without a choice.
      // The type itself changes only when the user picks a name, so plain OK returns the number
      // that came in.
      if (attributes.type >= 0 && attributes.type <= 55)
        SendDlgItemMessage(dialog, 185, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(ged_text_types[attributes.type]));
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      switch (id) {
        case 181:
        case 182:
          attributes.display = id == 181 ? 1 : 0;
          CheckRadioButton(dialog, 181, 182, id);
          return TRUE;
        case 183:
        case 184:
          attributes.edit = id == 183 ? 0 : 1;
          CheckRadioButton(dialog, 183, 184, id);
          return TRUE;
        case 185:
          if (HIWORD(wparam) == CBN_SELCHANGE) {
            char name[GED_DLG_TEXT_MAX + 1] = "";
            // At CBN_SELCHANGE the edit field may still hold the previous text, so the name is
            // fetched from the list by its index.
            const LRESULT at = SendDlgItemMessage(dialog, 185, CB_GETCURSEL, 0, 0);
            if (at >= 0) SendDlgItemMessage(dialog, 185, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
            else GetDlgItemText(dialog, 185, name, sizeof name);
            // Maps the name back to its type number; a name that is not in the table leaves the
            // type as it was.
            for (int t = 0; t <= 54; ++t)
              if (std::strcmp(name, ged_text_types[t]) == 0) attributes.type = t;
          }
          return TRUE;
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

// --- Update symbol ----------------------------------------------------------------------------------------

int ged_w_dlg_update_symbol(int* all) {
  update_all = 0;
  if (run("GED_UPDATE_SYM", ged_w_dlg_update_symbol_proc) != 1) return 0;
  *all = update_all;
  return 1;
}

std::intptr_t ged_w_dlg_update_symbol_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      ge_dlg_center_window(dialog);
      // Without an open drawing the selection is not asked for, and the dialog offers All Symbols
      // only.
      const bool selected = ged_db_id != 0 && ged_o_sym_is_selected(1) != 0;
      CheckRadioButton(dialog, 190, 191, selected ? 190 : 191);
      if (!selected) EnableWindow(GetDlgItem(dialog, 190), FALSE);
      SetFocus(GetDlgItem(dialog, selected ? 190 : 191));
      update_all = selected ? 0 : 1;
      // FALSE tells the dialog manager to keep the focus set above; with TRUE it would move the
      // focus to the first control that can take it.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      switch (id) {
        case 190:
        case 191:
          // Other notifications of the radio buttons carry the same ids and must not change the
          // choice.
          if (HIWORD(wparam) == BN_CLICKED) {
            CheckRadioButton(dialog, 190, 191, id);
            update_all = id == 191 ? 1 : 0;
          }
          return TRUE;
        case IDOK:
          // The button's state at OK has the last word over the value kept while clicking.
          update_all = IsDlgButtonChecked(dialog, 191) == BST_CHECKED ? 1 : 0;
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}
