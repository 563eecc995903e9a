// The context menus of the editors: one popup per kind of object under the
// pointer, built when the right button is pressed, shown at the pointer and
// destroyed when it closes.  The Text Size, Font, Line Style and Rotate
// submenus are the menu bar's own, appended to the popup and detached again
// before it is destroyed, so that their check marks and commands are the
// menu bar's.

#include "clpw/clp.h"
#include "gedw/main/gedc_popup.h"

namespace {

// Turns a right-button press into a popup menu. ged_c_opt_context_menu picks a menu function from
// the record type; that function has a build function fill a ged_popup, and show hands it to
// ged_c_opt_track_and_destroy_popup, which runs the menu and releases it. While a menu is built,
// borrow notes where the menu bar's submenus land in it, and ged_c_opt_release_popup relies on
// those notes. A ged_popup has no destructor, so a caller that only builds a menu must release it
// itself. Graying depends partly on the program-wide ged_editor and ged_db_id.
constexpr UINT kCut = 16657, kCopy = 16658, kPaste = 16659, kDelete = 16660, kToggleDot = 16661, kFlipH = 16662,
               kFlipV = 16663, kEnterSymbol = 16679, kEditPorts = 16682, kFindSource = 16705, kFindDest = 16706,
               kEnterText = 16912, kEditText = 16913, kEnterName = 16914, kEditPinName = 16915,
               kEditPinDefault = 16916, kFindInFloorplan = 17152;

UINT gray(bool grayed) { return grayed ? MF_GRAYED : MF_ENABLED; }

void item(HMENU popup, UINT id, const char* text, bool grayed = false) {
  AppendMenu(popup, MF_STRING | gray(grayed), id, text);
}
void separator(HMENU popup) { AppendMenu(popup, MF_SEPARATOR, 0, nullptr); }

// Appends a submenu of the menu bar; its position goes to the popup's list
// of borrowed positions.
void borrow(ged_popup& p, HWND window, int top, int position, const char* text, int enabled) {
  // The count before the append is the position the submenu will get. It is noted only when the
  // append succeeded; a note for a submenu that was not appended would make
  // ged_c_opt_release_popup remove whatever item stands there instead.
  const int at = GetMenuItemCount(p.menu);
  if (ged_c_opt_add_predefined_submenu(window, p.menu, top, position, text, enabled) != 0) p.borrowed.push_back(at);
}

void text_size(ged_popup& p, HWND w) { borrow(p, w, 7, 1, "Text Size", 1); }
void font(ged_popup& p, HWND w) { borrow(p, w, 7, 0, "Font", 1); }
void line_style(ged_popup& p, HWND w) { borrow(p, w, 7, 2, "Line Style", 1); }
// The position of Rotate within the same top-level menu differs by editor: 11 in the graphic
// editor, 9 otherwise. These positions must follow the layout of the menu bar, because the submenu
// is found by position and not by its text.
void rotate(ged_popup& p, HWND w, int enabled) { borrow(p, w, 2, ged_editor == GED_GRAPHIC ? 11 : 9, "Rotate", enabled); }

void flip_and_rotate(ged_popup& p, HWND window, int enabled) {
  item(p.menu, kFlipH, "Flip Horizontal", enabled == 0);
  item(p.menu, kFlipV, "Flip Vertical", enabled == 0);
  rotate(p, window, enabled);
}

// Both submenus are created here and belong to the popup, so DestroyMenu takes them down with it.
// They must not be noted in the borrowed list, unlike the submenus that come from the menu bar.
void assign_and_timing(HMENU popup) {
  HMENU assign = CreatePopupMenu();
  item(assign, 16691, "Pin/Location/Chip...");
  item(assign, 16696, "Timing Requirements...");
  item(assign, 16692, "Clique...");
  item(assign, 16693, "Logic Options...");
  item(assign, 16690, "Probe...");
  item(assign, 16689, "Connected Pins...");
  AppendMenu(popup, MF_POPUP, reinterpret_cast<std::uintptr_t>(assign), "Assign");
  HMENU timing = CreatePopupMenu();
  item(timing, 16712, "Source");
  item(timing, 16713, "Destination");
  item(timing, 16720, "Cutoff");
  AppendMenu(popup, MF_POPUP, reinterpret_cast<std::uintptr_t>(timing), "Timing Analysis");
  separator(popup);
}

// The common items of an object's menu: Delete, Paste grayed.
void object_items(HMENU popup, int chars_only_delete = 0) {
  ged_c_opt_add_common_menu_items(popup, 1, 0, 0, chars_only_delete, 1);
}

bool vertical(gio_record_type type, gio_record_id id) { return gio_text_get_orientation(ged_db_id, type, id) == 1; }

// Whether a line can get a node or bus name from its menu.
bool can_name(gio_record_type type, gio_record_id id) {
  // Only horizontal and vertical lines in the graphic editor qualify, so for diagonal lines, arcs
  // and circles the item stays grayed.
  if (ged_editor != GED_GRAPHIC || (type != GIO_HLINE && type != GIO_VLINE)) return false;
  int names = 0;
  bool upright = false;
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, id, GIO_LINETEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_LINETEXT, t)) {
    ++names;
    // Holds the orientation of the last text visited, which is enough because it is consulted only
    // when there is exactly one. A line with no text or with one horizontal text can be named; one
    // upright text or two texts rule it out.
    upright = vertical(GIO_LINETEXT, t);
  }
  return names == 0 || (names == 1 && !upright);
}

// Text on the clipboard can be pasted in either editor; otherwise the format must be the one that
// belongs to the current editor, so a graphic selection does not enable Paste in the symbol
// editor.
bool paste_available() {
  const unsigned formats = clp_check_clipboard_status();
  return (formats & CLP_TEXT) != 0 || (formats & (ged_editor == GED_GRAPHIC ? CLP_QLS_GDF : CLP_QLS_SYM)) != 0;
}

HWND show(HWND window, LPARAM position, ged_popup& p) {
  ged_c_opt_track_and_destroy_popup(position, window, p);
  return window;
}

}  // namespace

// --- Building blocks ------------------------------------------------------------------------------

int ged_c_opt_add_predefined_submenu(HWND window, HMENU popup, int top, int position, const char* text, int enabled) {
  // A missing frame, menu bar, top-level menu or submenu gives 0 and leaves the popup untouched,
  // so a menu can be built without a frame and simply lacks the borrowed entries.
  HMENU bar = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  if (bar == nullptr) return 0;
  HMENU menu = GetSubMenu(bar, top + ged_c_menu_offset(window));
  HMENU sub = menu != nullptr ? GetSubMenu(menu, position) : nullptr;
  if (sub == nullptr) return 0;
  // The same submenu handle now hangs in two menus. The gray flag belongs to the new entry in the
  // popup, so graying it here does not gray the entry in the menu bar.
  AppendMenu(popup, MF_POPUP | (enabled == 0 ? MF_GRAYED : 0), reinterpret_cast<std::uintptr_t>(sub), text);
  return 1;
}

void ged_c_opt_add_common_menu_items(HMENU popup, int add_delete, int gray_all, int gray_cut_copy,
                                     int delete_needs_chars, int gray_paste) {
  item(popup, kCut, "Cut", gray_cut_copy != 0 || gray_all != 0);
  item(popup, kCopy, "Copy", gray_cut_copy != 0 || gray_all != 0);
  item(popup, kPaste, "Paste", gray_paste != 0 || gray_all != 0);
  if (add_delete != 0) {
    gio_point point{};
    // The selection is queried only with a database open. With ged_db_id at 0 chars stays false,
    // so Delete is grayed for callers that pass delete_needs_chars and is unaffected for the
    // others.
    const bool chars = ged_db_id != 0 && gio_db_get_ins_sel_point(ged_db_id, &point) == 4;
    item(popup, kDelete, "Delete", gray_all != 0 || (delete_needs_chars != 0 && !chars));
  }
  separator(popup);
}

void ged_c_opt_track_and_destroy_popup(LPARAM position, HWND window, ged_popup& p) {
  // The halves are signed 16-bit coordinates. Through short, a low word of 0xFFF6 becomes -10;
  // without the cast it would be 65526 and the popup would open far off the pointer.
  POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  ClientToScreen(window, &at);
  ged_c_opt_init_menu(window);
  // Without TPM_RETURNCMD the choice reaches window as a WM_COMMAND message, and the call returns
  // only once the menu has closed. That is why the popup can be released right after it.
  TrackPopupMenu(p.menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  ged_c_opt_release_popup(p);
}

// DestroyMenu also destroys the submenus still attached, which would take the menu bar's own Font
// or Rotate menu with it. RemoveMenu only detaches them. In the graphic editor the menu of the
// empty sheet borrows positions 7, 8 and 9; removing 7 first would shift the others to 7 and 8,
// and the later removals would miss.
void ged_c_opt_release_popup(ged_popup& p) {
  // Highest position first, so that the lower ones stay where they are.
  std::vector<int> positions = p.borrowed;
  std::sort(positions.rbegin(), positions.rend());
  for (int at : positions) RemoveMenu(p.menu, static_cast<UINT>(at), MF_BYPOSITION);
  DestroyMenu(p.menu);
  p.menu = nullptr;
  p.borrowed.clear();
}

// --- The menus ---------------------------------------------------------------------------------------

ged_popup ged_c_opt_build_null_menu(HWND window) {
  ged_popup p{CreatePopupMenu(), {}};
  // There is no object to cut, copy or delete, so Cut and Copy are grayed and Delete is left out.
  // This is the one menu here that looks at the clipboard for Paste.
  ged_c_opt_add_common_menu_items(p.menu, 0, 0, 1, 0, paste_available() ? 0 : 1);
  if (ged_editor == GED_GRAPHIC) item(p.menu, kEnterSymbol, "Enter Symbol...");
  item(p.menu, kEnterText, "Enter Text");
  separator(p.menu);
  text_size(p, window);
  font(p, window);
  line_style(p, window);
  return p;
}

ged_popup ged_c_opt_build_text_menu(HWND window, gio_record_type type, gio_record_id id) {
  ged_popup p{CreatePopupMenu(), {}};
  object_items(p.menu, 1);
  // Upright text and pin stub text cannot be edited from here; the rest of the menu stays
  // available for them.
  item(p.menu, kEditText, "Edit Selected Text", vertical(type, id) || gio_text_is_pinstub_text(ged_db_id, type, id) != 0);
  separator(p.menu);
  text_size(p, window);
  font(p, window);
  separator(p.menu);
  rotate(p, window, 1);
  return p;
}

ged_popup ged_c_opt_build_node_name_menu(HWND window, gio_record_type type, gio_record_id id) {
  ged_popup p{CreatePopupMenu(), {}};
  object_items(p.menu, 1);
  item(p.menu, kEditText, "Edit Node/Bus Name", vertical(type, id));
  item(p.menu, kFindInFloorplan, "Find Node in Floorplan", true);
  item(p.menu, kFindSource, "Find Node Source");
  item(p.menu, kFindDest, "Find Node Destination");
  separator(p.menu);
  text_size(p, window);
  font(p, window);
  separator(p.menu);
  rotate(p, window, 1);
  return p;
}

ged_popup ged_c_opt_build_line_menu(HWND window, gio_record_type type, gio_record_id id) {
  ged_popup p{CreatePopupMenu(), {}};
  object_items(p.menu);
  item(p.menu, kToggleDot, "Toggle Connection Dot");
  item(p.menu, kEnterName, "Enter Node/Bus Name", !can_name(type, id));
  separator(p.menu);
  item(p.menu, kFindInFloorplan, "Find Node in Floorplan", true);
  // Finding a node's source or destination is offered for lines except in the symbol editor, while
  // the floorplan item above is grayed in both.
  item(p.menu, kFindSource, "Find Node Source", ged_editor == GED_SYMBOL);
  item(p.menu, kFindDest, "Find Node Destination", ged_editor == GED_SYMBOL);
  separator(p.menu);
  line_style(p, window);
  separator(p.menu);
  flip_and_rotate(p, window, 1);
  return p;
}

ged_popup ged_c_opt_build_symbol_menu(HWND window, int component_type) {
  ged_popup p{CreatePopupMenu(), {}};
  object_items(p.menu);
  // Types 3 and 2 put their own edit items and a separator before the shared part; other types go
  // straight to the shared part. Rotate therefore ends up at position 15 for a pin, 14 for a macro
  // and 12 for a primitive, which is why borrow measures the position instead of assuming it.
  if (component_type == 3) {
    item(p.menu, kEditPinName, "Edit Pin Name");
    item(p.menu, kEditPinDefault, "Edit Pin Default Value");
    separator(p.menu);
  } else if (component_type == 2) {
    item(p.menu, kEditPorts, "Edit Ports/Parameters...");
    separator(p.menu);
  }
  item(p.menu, kFindInFloorplan, "Find Node in Floorplan");
  separator(p.menu);
  assign_and_timing(p.menu);
  flip_and_rotate(p, window, 1);
  return p;
}

ged_popup ged_c_opt_build_pin_text_menu(HWND window, int default_value) {
  ged_popup p{CreatePopupMenu(), {}};
  object_items(p.menu);
  item(p.menu, kEditText, default_value != 0 ? "Edit Pin Default Value" : "Edit Pin Name");
  item(p.menu, kFindInFloorplan, "Find Node in Floorplan");
  separator(p.menu);
  assign_and_timing(p.menu);
  // The flips and Rotate are listed but grayed, which keeps the layout in line with the symbol
  // menu. The grayed Rotate is still borrowed and has to be detached like an enabled one.
  flip_and_rotate(p, window, 0);
  return p;
}

ged_popup ged_c_opt_build_assign_menu() {
  ged_popup p{CreatePopupMenu(), {}};
  // With gray_all set, the four items show but none can be chosen.
  ged_c_opt_add_common_menu_items(p.menu, 1, 1, 0, 0, 0);
  return p;
}

HWND ged_c_opt_null_menu(HWND window, LPARAM position) {
  ged_popup p = ged_c_opt_build_null_menu(window);
  return show(window, position, p);
}
HWND ged_c_opt_text_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id) {
  ged_popup p = ged_c_opt_build_text_menu(window, type, id);
  return show(window, position, p);
}
HWND ged_c_opt_node_name_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id) {
  ged_popup p = ged_c_opt_build_node_name_menu(window, type, id);
  return show(window, position, p);
}
HWND ged_c_opt_line_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id) {
  ged_popup p = ged_c_opt_build_line_menu(window, type, id);
  return show(window, position, p);
}
HWND ged_c_opt_pin_menu(HWND window, LPARAM position) {
  ged_popup p = ged_c_opt_build_symbol_menu(window, 3);
  return show(window, position, p);
}
HWND ged_c_opt_prim_menu(HWND window, LPARAM position) {
  ged_popup p = ged_c_opt_build_symbol_menu(window, 1);
  return show(window, position, p);
}
HWND ged_c_opt_macro_menu(HWND window, LPARAM position) {
  ged_popup p = ged_c_opt_build_symbol_menu(window, 2);
  return show(window, position, p);
}
HWND ged_c_opt_pin_name_menu(HWND window, LPARAM position) {
  ged_popup p = ged_c_opt_build_pin_text_menu(window, 0);
  return show(window, position, p);
}
HWND ged_c_opt_pin_default_value_menu(HWND window, LPARAM position) {
  ged_popup p = ged_c_opt_build_pin_text_menu(window, 1);
  return show(window, position, p);
}
HWND ged_c_opt_assign_menu(HWND window, LPARAM position) {
  ged_popup p = ged_c_opt_build_assign_menu();
  return show(window, position, p);
}

// Returns window whether or not a menu was shown, so the result does not tell which command was
// picked. Pin stubs, and symbol texts other than a pin name or default value, return silently.
HWND ged_c_opt_context_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id) {
  switch (type) {
    case 0: return ged_c_opt_null_menu(window, position);
    case GIO_PINSTUB: return window;
    case GIO_HLINE:
    case GIO_VLINE:
    case GIO_DLINE:
    case GIO_ARC:
    case GIO_CIRCLE: return ged_c_opt_line_menu(window, position, type, id);
    case GIO_TEXT: return ged_c_opt_text_menu(window, position, type, id);
    case GIO_SYMTEXT: {
      const int attr = gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, id);
      if (attr == GIO_ATTR_PIN_NAME) return ged_c_opt_pin_name_menu(window, position);
      if (attr == 7) return ged_c_opt_pin_default_value_menu(window, position);
      return window;
    }
    case GIO_ASGTEXT:
    case GIO_PROPTEXT: return ged_c_opt_assign_menu(window, position);
    case GIO_LINETEXT: return ged_c_opt_node_name_menu(window, position, type, id);
    case GIO_SYMBOL: {
      const int kind = gio_sym_get_component_type(ged_db_id, id, nullptr);
      if (kind == 1) return ged_c_opt_prim_menu(window, position);
      if (kind == 2) return ged_c_opt_macro_menu(window, position);
      if (kind == 3) return ged_c_opt_pin_menu(window, position);
      // A symbol of any other component type leaves the switch and is reported below like an
      // unknown record type.
      break;
    }
    default: break;
  }
  ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_opt_context_menu: no menu for the object");
  return window;
}
