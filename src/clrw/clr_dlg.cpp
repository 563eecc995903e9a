// The Color Palette dialog: the screen objects in a list, one owner-drawn
// button per palette colour.  Clicking a colour gives it to every selected
// object; Apply shows the choice in the tools at once, Defaults puts back
// every object's default colour; OK stores the changed choices in the ini
// file, Cancel restores the choices the dialog opened with.

#include <array>
#include <cstdio>
#include <vector>

#include "clrw/clr.h"
#include "clrw/clr_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

int clr_active_dlgid = 0;
int clr_did_apply = 0;
std::uint16_t clr_dlg_save_color[CLR_OBJECT_COUNT];

namespace {

constexpr msg_id kBrushNotReleased = 0x493C0002;  // I/60/2

// Brushes of the colour buttons, made when a button is first painted.
std::array<HBRUSH, CLR_PALETTE_SIZE> btn_brushes{};
// The button to mark active when it is first painted, and whether that happened.
int first_active_dlgid = 0;
int first_mark_done = 0;

bool is_color_button(int id) {
  return id >= CLR_DLG_FIRST_COLOR_BUTTON && id < CLR_DLG_FIRST_COLOR_BUTTON + CLR_PALETTE_SIZE;
}

// Indexes of the selected objects in the list (clr_select_array).
std::vector<int> clr_select_array(HWND dialog) {
  HWND list = GetDlgItem(dialog, CLR_DLG_OBJECT_LIST);
  const auto n = static_cast<int>(SendMessage(list, LB_GETSELCOUNT, 0, 0));
  std::vector<int> selected(n > 0 ? n : 0);
  if (n > 0) SendMessage(list, LB_GETSELITEMS, n, reinterpret_cast<LPARAM>(selected.data()));
  return selected;
}

HBRUSH button_brush(int color_id) {
  HBRUSH& brush = btn_brushes[color_id];
  if (brush == nullptr) brush = CreateSolidBrush(clr_w_dlg_get_color(color_id));
  return brush;
}

void release_brushes() {
  for (HBRUSH& brush : btn_brushes) {
    if (brush != nullptr && !DeleteObject(brush)) {
      clr_register_string_table();
      msg_msg(0, kBrushNotReleased);
    }
    brush = nullptr;
  }
}

// The rectangle of the active mark around a button, in the dialog's client
// coordinates: 5 pixels outside its top and left, 4 outside its bottom and right.
RECT mark_rect(HWND dialog, int dlgid) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, dlgid), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return RECT{r.left - 5, r.top - 5, r.right + 4, r.bottom + 4};
}

void draw_mark(HWND dialog, int dlgid, COLORREF color) {
  if (dlgid == 0) return;
  const RECT r = mark_rect(dialog, dlgid);
  HDC dc = GetDC(dialog);
  HPEN pen = CreatePen(PS_SOLID, 3, color);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  ReleaseDC(dialog, dc);
}

// Moves the active mark to another button (0: no button).  The old mark is
// wiped in the colour the dialog's background is painted with.
void set_active(HWND dialog, int dlgid) {
  draw_mark(dialog, clr_active_dlgid, GetSysColor(COLOR_BTNFACE));
  clr_active_dlgid = dlgid;
  draw_mark(dialog, clr_active_dlgid, GetSysColor(COLOR_WINDOWTEXT));
}

// The selection's common colour becomes the active button; mixed colours
// mark none; an empty selection changes nothing.
void refresh_active_from_selection(HWND dialog) {
  const std::vector<int> selected = clr_select_array(dialog);
  if (selected.empty()) return;
  const int color_id = clr_object_tab[selected[0]].working_color_id;
  for (int index : selected) {
    if (clr_object_tab[index].working_color_id != color_id) {
      set_active(dialog, 0);
      return;
    }
  }
  set_active(dialog, clr_w_dlg_get_dlgid_from_clrid(color_id));
}

void paint_button(HWND dialog, const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  FillRect(item.hDC, &r, button_brush(clr_w_dlg_get_clrid_from_dlgid(static_cast<int>(item.CtlID))));
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
  FrameRect(item.hDC, &r, frame);
  DeleteObject(frame);
  if ((item.itemState & ODS_FOCUS) != 0) {
    InflateRect(&r, -(r.right - r.left) / 8, -(r.bottom - r.top) / 8);
    DrawFocusRect(item.hDC, &r);
  }
  const int id = static_cast<int>(item.CtlID);
  if (first_mark_done == 0 && id == first_active_dlgid) {
    first_mark_done = 1;
    set_active(dialog, id);
  } else if (id == clr_active_dlgid) {
    draw_mark(dialog, id, GetSysColor(COLOR_WINDOWTEXT));  // a repaint keeps the mark
  }
}

void init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  btn_brushes.fill(nullptr);
  HWND list = GetDlgItem(dialog, CLR_DLG_OBJECT_LIST);
  for (const clr_object& object : clr_object_tab) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(object.name));
  SendMessage(list, LB_SETSEL, TRUE, 0);
  SetFocus(list);
  first_active_dlgid = clr_w_dlg_get_dlgid_from_clrid(clr_object_tab[CLR_ACTIVE_MODULE].working_color_id);
  first_mark_done = 0;
}

void pick_color(HWND dialog, int dlgid) {
  set_active(dialog, dlgid);
  for (int index : clr_select_array(dialog)) {
    clr_object_tab[index].working_color_id = static_cast<std::uint16_t>(clr_w_dlg_get_clrid_from_dlgid(dlgid));
  }
}

void apply(HWND dialog) {
  clr_did_apply = 1;
  clr_w_update_colors();
  ge_send_message(clr_mdi_frame_window, CLR_QLSM_SYSCOLORCHANGE, 0, 0);
  refresh_active_from_selection(dialog);
}

void restore_defaults(HWND dialog) {
  clr_did_apply = 1;
  for (clr_object& object : clr_object_tab) object.working_color_id = object.default_color_id;
  apply(dialog);
}

void command(HWND dialog, int id, int code) {
  if (is_color_button(id)) {
    pick_color(dialog, id);
  } else if (id == CLR_DLG_OBJECT_LIST) {
    if (code == LBN_SELCHANGE) refresh_active_from_selection(dialog);
  } else if (id == CLR_DLG_DEFAULTS) {
    restore_defaults(dialog);
  } else if (id == CLR_DLG_APPLY) {
    apply(dialog);
  } else if (id == IDOK || id == IDCANCEL) {
    release_brushes();
    EndDialog(dialog, id == IDOK ? 1 : 0);
  }
}

std::intptr_t clr_w_dlg_opt_color_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init_dialog(dialog); return FALSE;  // the focus is set
    case WM_DRAWITEM:
      if (!is_color_button(static_cast<int>(wparam))) return FALSE;
      paint_button(dialog, *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    default: return FALSE;
  }
}

// Writes the key of every object whose choice changed and takes it as saved.
void save_changed() {
  for (clr_object& object : clr_object_tab) {
    if (object.working_color_id == object.saved_color_id) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d", object.working_color_id);
    ge_put_app_cfg(CLR_INI_SECTION, object.name, text);
    object.saved_color_id = object.working_color_id;
  }
}

// The dialog template: the list on the left, the colours in a grid of five
// columns on the right with room for the active mark, the buttons below.
void register_template() {
  if (FindResource(clr_current_instance, CLR_DLG_TEMPLATE, RT_DIALOG) != nullptr) return;
  std::vector<MwDlgItem> items = {
      {"STATIC", "&Screen Element:", -1, SS_LEFT, 8, 6, 110, 9},
      {"LISTBOX", "", CLR_DLG_OBJECT_LIST,
       WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_MULTIPLESEL, 8, 16, 110, 122},
      {"STATIC", "Colors:", -1, SS_LEFT, 130, 6, 100, 9},
  };
  for (int id = 0; id < CLR_PALETTE_SIZE; ++id) {
    const auto x = static_cast<short>(132 + (id % 5) * 24);
    const auto y = static_cast<short>(20 + (id / 5) * 20);
    items.push_back({"BUTTON", "", clr_w_dlg_get_dlgid_from_clrid(id), BS_OWNERDRAW | WS_TABSTOP, x, y, 16, 12});
  }
  items.push_back({"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 146, 50, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 64, 146, 50, 14});
  items.push_back({"BUTTON", "&Defaults", CLR_DLG_DEFAULTS, BS_PUSHBUTTON | WS_TABSTOP, 140, 146, 50, 14});
  items.push_back({"BUTTON", "&Apply", CLR_DLG_APPLY, BS_PUSHBUTTON | WS_TABSTOP, 196, 146, 50, 14});
  MwRegisterDialog(clr_current_instance, CLR_DLG_TEMPLATE,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 254, 166,
                                 "Color Palette"},
                   std::span<const MwDlgItem>(items));
}

}  // namespace

int clr_w_dlg_opt_color() {
  for (int i = 0; i < CLR_OBJECT_COUNT; ++i) clr_dlg_save_color[i] = clr_object_tab[i].working_color_id;
  clr_active_dlgid = 0;
  clr_did_apply = 0;
  register_template();
  const int result = ge_dialog_box(clr_current_instance, CLR_DLG_TEMPLATE, clr_mdi_frame_window,
                                   clr_w_dlg_opt_color_proc);
  if (result == 1) {
    clr_w_update_colors();
    save_changed();
    return 1;
  }
  for (int i = 0; i < CLR_OBJECT_COUNT; ++i) clr_object_tab[i].working_color_id = clr_dlg_save_color[i];
  clr_w_update_colors();
  return clr_did_apply;
}
