// The viewer's dialogs and resources: the find dialog (a combo box of every
// cell), the reroute dialog (the reroute options, then a full reroute), the
// information panel of the selection, the two dialog templates, the window
// icons and the toolbar pictures (up, down and disabled frames) drawn once.

#include <cstring>
#include <string>

#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/ge_artwork.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace {

// Registers the dialog templates, button pictures and icons with a module instance, and runs the
// two modal dialogs and the information box on the viewer's shared state. The find dialog turns
// the text of its combo box into a cell and moves the selection there. The reroute dialog copies
// its check boxes from and to option globals, and its caller reroutes after OK. Registration has
// to come before a dialog is opened, since the dialogs are looked up by template name.
constexpr int kComboFind = 5004;
constexpr int kRerouteOnEdit = 5005, kRipPins = 5000, kKeepUserPins = 5001, kRipBurieds = 5002,
              kKeepUserBurieds = 5003;
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kFace = RGB(192, 192, 192),
                   kShadow = RGB(128, 128, 128), kClear = RGB(255, 0, 255);
constexpr int kButtonWidth = 26, kButtonHeight = 24;

MwDlgItem ok(short x, short y) { return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14}; }
MwDlgItem cancel(short x, short y) { return {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14}; }

void fed_register_dialogs(HINSTANCE instance) {
  MwRegisterDialog(instance, "FED_FIND_NODE", {kModal, 0, 0, 220, 120, "Find Node"},
                   {{"STATIC", "&Node Name:", -1, SS_LEFT, 8, 8, 60, 10},
                    {"COMBOBOX", "", kComboFind, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL, 8, 20, 150, 90},
                    ok(164, 20),
                    cancel(164, 40)});
  MwRegisterDialog(instance, "FED_REROUTE", {kModal, 0, 0, 230, 100, "Reroute"},
                   {{"BUTTON", "&Reroute after every edit", kRerouteOnEdit, kCheck, 8, 8, 150, 10},
                    {"BUTTON", "Free &pin cells", kRipPins, kCheck, 8, 26, 150, 10},
                    {"BUTTON", "&Keep user-assigned pins", kKeepUserPins, kCheck, 20, 40, 150, 10},
                    {"BUTTON", "Free &buried cells", kRipBurieds, kCheck, 8, 58, 150, 10},
                    {"BUTTON", "K&eep user-assigned buried cells", kKeepUserBurieds, kCheck, 20, 72, 150, 10},
                    ok(172, 8),
                    cancel(172, 28)});
}

// ---- Pictures -----------------------------------------------------------------------------------------

// The glyph of button i, in colour c, with its top-left corner at (x, y) of a 16 x 14 box.
void fed_glyph(ge_canvas& k, int i, int x, int y, COLORREF c) {
  // Both helpers shift box coordinates by (x, y), so one set of glyph coordinates serves the
  // raised, pressed and engraved positions.
  const auto line = [&](int x0, int y0, int x1, int y1) { k.line(x + x0, y + y0, x + x1, y + y1, c); };
  const auto box = [&](int l, int t, int r, int b) { k.frame(RECT{x + l, y + t, x + r, y + b}, c); };
  switch (i) {
    case 0:  // zoom in: a lens with a plus
    case 1:  // zoom out: a lens with a minus
      k.ellipse(RECT{x + 1, y + 1, x + 11, y + 11}, c, kFace);
      line(9, 9, 15, 15);
      line(10, 9, 16, 15);
      line(3, 6, 9, 6);
      if (i == 0) line(6, 3, 6, 9);
      break;
    case 2:  // reroute: a path turning twice
      line(1, 12, 6, 12);
      line(6, 12, 6, 3);
      line(6, 3, 14, 3);
      line(12, 1, 15, 4);
      line(12, 5, 15, 2);
      break;
    case 3:  // sources: arrows into a box
    case 4:  // destinations: arrows out of a box
      box(9, 3, 15, 11);
      line(1, 5, 9, 5);
      line(1, 9, 9, 9);
      if (i == 3) {
        line(6, 3, 9, 6);
        line(6, 11, 9, 8);
      } else {
        line(1, 5, 4, 2);
        line(1, 9, 4, 12);
      }
      break;
    case 5:  // multiplexer connections: crossing lines between two bars
      box(1, 1, 3, 13);
      box(13, 1, 15, 13);
      line(3, 3, 13, 11);
      line(3, 11, 13, 3);
      line(3, 7, 13, 7);
      break;
    case 6:  // find: a question mark
      k.text(RECT{x, y, x + 16, y + 14}, "?", c, 13, true);
      break;
    case 7:  // unplaced cells: an open box (the count is written over it)
      box(1, 6, 15, 14);
      break;
    default:  // information
      k.text(RECT{x, y, x + 16, y + 14}, "i", c, 13, true);
      break;
  }
}

// Frame 0 raised, 1 pressed, 2 disabled.
void fed_register_button(HINSTANCE instance, int i, int frame) {
  ge_canvas k(kButtonWidth, kButtonHeight, kFace);
  const RECT all{0, 0, kButtonWidth, kButtonHeight};
  k.frame(all, kBlack);
  // Swapping the two edge colours makes the button look sunk: frame 1 has grey top and left edges
  // and white bottom and right ones.
  const COLORREF light = frame == 1 ? kShadow : kWhite, dark = frame == 1 ? kWhite : kShadow;
  k.line(1, 1, kButtonWidth - 1, 1, light);
  k.line(1, 1, 1, kButtonHeight - 1, light);
  k.line(kButtonWidth - 2, 1, kButtonWidth - 2, kButtonHeight - 1, dark);
  k.line(1, kButtonHeight - 2, kButtonWidth - 1, kButtonHeight - 2, dark);
  // The pressed glyph moves with the sunk face, from (5, 5) to (6, 6).
  const int shift = frame == 1 ? 1 : 0;
  // A disabled glyph looks engraved: white at (6, 6), then grey at (5, 5). The grey one has to be
  // drawn second to lie on top.
  if (frame == 2) fed_glyph(k, i, 6, 6, kWhite);
  fed_glyph(k, i, 5 + shift, 5 + shift, frame == 2 ? kShadow : kBlack);
  // The frame digit follows the button's base name. fed_register_resources looks for a name of
  // this form, zin0, so a change of the scheme must be made there too.
  k.register_bitmap(instance, (std::string(fed_button_rsrc_name[i]) + std::to_string(frame)).c_str());
}

// The window icon: a LAB of macrocells, with a hand (editor) or an eye mark (viewer).
void fed_register_icon(HINSTANCE instance, const char* name, bool editor) {
  // The canvas starts out in the colour that register_icon receives below. The two must stay the
  // same, and nothing in the icon itself may use that colour.
  ge_canvas k(32, 32, kClear);
  k.fill(RECT{2, 2, 30, 30}, kFace);
  k.frame(RECT{2, 2, 30, 30}, kBlack);
  for (int m = 0; m < 4; ++m) {
    // Four cells 4 pixels high and 6 apart: the first spans 5 to 9 and the last 23 to 27, inside
    // the frame that ends at 30.
    const RECT cell{6, 5 + 6 * m, 16, 9 + 6 * m};
    k.fill(cell, m == 1 ? RGB(0, 0, 255) : RGB(255, 255, 0));
    k.frame(cell, kBlack);
  }
  k.line(16, 7, 26, 7, RGB(0, 0, 128));
  if (editor) {
    k.line(18, 26, 27, 17, RGB(192, 0, 0));
    k.line(19, 26, 28, 17, RGB(192, 0, 0));
  } else {
    k.ellipse(RECT{18, 16, 28, 24}, kBlack, kWhite);
    k.fill(RECT{22, 19, 24, 21}, kBlack);
  }
  k.register_icon(instance, name, kClear);
}

// ---- Dialog procedures ----------------------------------------------------------------------------------

std::intptr_t fed_find_node_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    HWND combo = GetDlgItem(dialog, kComboFind);
    // Redrawing is off while the list fills, so the box is not repainted for each entry. It has to
    // be switched on again below, or the control would stay unpainted.
    SendMessage(combo, WM_SETREDRAW, FALSE, 0);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The cell list ends with a null pointer. The list itself may be null too, which leaves the
    // combo box empty.
    for (fit_cell** p = fed_single_cell_list; p != nullptr && *p != nullptr; ++p) {
      if (fed_is_group_cell(*p)) continue;
      const std::string entry = fed_get_cell_name(*p);
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessage(combo, WM_SETREDRAW, TRUE, 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (LOWORD(wparam) != IDOK) return FALSE;
  // Room for 2048 characters and the terminator; GetDlgItemText cuts off a longer text.
  char text[2049] = "";
  GetDlgItemText(dialog, kComboFind, text, sizeof text);
  const std::string name = fed_find_name_of_entry(text);
  const fit_cell* cell = fed_find_cell(name);
  if (cell == nullptr) {
    msg_msg(0, FED_S_NO_SUCH_CELL, name.c_str());
    return TRUE;
  }
  RECT client{};
  // A nonzero fed_pin means the cell is looked for in view 0, otherwise in view 1. Without a
  // window for that view the rectangle stays empty.
  if (fed_view_hwnd(cell->fed_pin != 0 ? 0 : 1) != nullptr) GetClientRect(fed_view_hwnd(cell->fed_pin != 0 ? 0 : 1), &client);
  // Erasing takes no argument and works on the shared selection, so it has to run before
  // fed_select_cell replaces that selection.
  fed_erase_selected();
  // An unplaced cell needs its window open to be seen. The client rectangle is read again
  // afterwards, because the window may have been missing or of another size before.
  if (cell->fed_pin == 0 && !fed_unplaced_visible) {
    fed_unplaced_visible = 1;
    fed_show_hide_unplaced();
    if (fed_unplaced_hwnd != nullptr) GetClientRect(fed_unplaced_hwnd, &client);
  }
  const bool scrolled = fed_select_cell(cell, client);
  // The origin is limited before the repaint is requested, so the new picture is drawn from its
  // final position.
  if (scrolled) {
    fed_limit_x0_y0(fed_selected_view, 1);
    fed_request_repaint(true);
  }
  fed_change_btn_mode_of_sel(fed_btn_mode, scrolled);
  EndDialog(dialog, IDOK);
  return TRUE;
}

// Ties a check box to the global it edits. Loading and storing both loop over the table below, so
// a new option needs a row there and a control in the template.
struct fed_option {
  int id;
  int* value;
};
const fed_option kRerouteOptions[] = {{kRerouteOnEdit, &fed_reroute_on_edit},
                                      {kRipPins, &fed_rip_pins},
                                      {kKeepUserPins, &fed_keep_user_pins},
                                      {kRipBurieds, &fed_rip_burieds},
                                      {kKeepUserBurieds, &fed_keep_user_burieds}};

// The globals change on OK only; Cancel leaves them as they were. The rerouting is left to
// fed_reroute_dialog, after the dialog has closed.
std::intptr_t fed_reroute_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (const fed_option& o : kRerouteOptions) CheckDlgButton(dialog, o.id, *o.value ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (LOWORD(wparam) != IDOK) return FALSE;
  // A state other than checked stores 0, so after OK an option is exactly 0 or 1, whatever nonzero
  // value it held before.
  for (const fed_option& o : kRerouteOptions) *o.value = IsDlgButtonChecked(dialog, o.id) == BST_CHECKED ? 1 : 0;
  EndDialog(dialog, IDOK);
  return TRUE;
}

}  // namespace

void fed_register_resources(HINSTANCE instance) {
  // The zin0 bitmap stands for the whole set: once it is found, the dialogs, pictures and icons
  // are taken as registered and a repeated call does nothing.
  if (FindResource(instance, "zin0", RT_BITMAP) != nullptr) return;
  fed_register_dialogs(instance);
  for (int i = 0; i < FED_BUTTONS; ++i)
    for (int frame = 0; frame < 3; ++frame) fed_register_button(instance, i, frame);
  fed_register_icon(instance, "fedicon", true);
  fed_register_icon(instance, "viewicon", false);
}

void fed_find_node_dialog(HWND owner) { ge_dialog_box(fed_current_instance, "FED_FIND_NODE", owner, fed_find_node_proc); }

void fed_reroute_dialog(HWND owner) {
  // A result other than IDOK returns before the reroute, with the picture and the count untouched.
  if (ge_dialog_box(fed_current_instance, "FED_REROUTE", owner, fed_reroute_proc) != IDOK) return;
  fed_do_full_reroute();
  fed_request_repaint(fed_illegal_routes_shown != 0);
  // The count and the buttons are refreshed after the reroute, which can change what is placed and
  // routed.
  fed_update_unplaced_count();
  fed_change_btn_mode_of_sel(fed_btn_mode, true);
}

void fed_display_info() {
  const std::string text = fed_info_text();
  MessageBox(nullptr, text.c_str(), "Info", MB_OK);
}
