// The context menus of the editors.
#pragma once

#include <algorithm>
#include <vector>

#include "gedw/main/gedc_internal.h"

// A popup being built: the menu and the positions of the menu bar's
// submenus appended to it (detached again before it is destroyed).
struct ged_popup {
  HMENU menu;
  std::vector<int> borrowed;
};

// Appends the submenu at (top-level position, item position) of the frame's
// menu bar (one further while the window is maximized); 1 when appended.
int ged_c_opt_add_predefined_submenu(HWND window, HMENU popup, int top, int position, const char* text, int enabled);
// Cut, Copy, Paste, optionally Delete, then a separator.
void ged_c_opt_add_common_menu_items(HMENU popup, int add_delete, int gray_all, int gray_cut_copy,
                                     int delete_needs_chars, int gray_paste);
// Shows the popup at the packed client position, then releases it.
void ged_c_opt_track_and_destroy_popup(LPARAM position, HWND window, ged_popup& popup);
// Detaches the borrowed submenus, highest position first, and destroys the popup.
void ged_c_opt_release_popup(ged_popup& popup);

// The menus, built (for the tests) and shown.
ged_popup ged_c_opt_build_null_menu(HWND window);
ged_popup ged_c_opt_build_text_menu(HWND window, gio_record_type type, gio_record_id id);
ged_popup ged_c_opt_build_node_name_menu(HWND window, gio_record_type type, gio_record_id id);
ged_popup ged_c_opt_build_line_menu(HWND window, gio_record_type type, gio_record_id id);
// Component type 1 primitive, 2 macro, 3 pin.
ged_popup ged_c_opt_build_symbol_menu(HWND window, int component_type);
ged_popup ged_c_opt_build_pin_text_menu(HWND window, int default_value);
ged_popup ged_c_opt_build_assign_menu();

HWND ged_c_opt_null_menu(HWND window, LPARAM position);
HWND ged_c_opt_text_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id);
HWND ged_c_opt_node_name_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id);
HWND ged_c_opt_line_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id);
HWND ged_c_opt_pin_menu(HWND window, LPARAM position);
HWND ged_c_opt_prim_menu(HWND window, LPARAM position);
HWND ged_c_opt_macro_menu(HWND window, LPARAM position);
HWND ged_c_opt_pin_name_menu(HWND window, LPARAM position);
HWND ged_c_opt_pin_default_value_menu(HWND window, LPARAM position);
HWND ged_c_opt_assign_menu(HWND window, LPARAM position);
// The menu of the object the right-button press found (type 0: the sheet);
// a pin stub or a symbol text of another kind has none.
HWND ged_c_opt_context_menu(HWND window, LPARAM position, gio_record_type type, gio_record_id id);
