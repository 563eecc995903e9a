// Menu bars and their enabling, the About box and Preferences, the
// shell toolbar and the program resources.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include "qlsw/qls_tools.h"

// ---------------------------------------------------------------------------
// qls_menus.cpp: the menu bars.
// ---------------------------------------------------------------------------

inline constexpr int QLS_SORTED_MAPP_LIST_SIZE = 25;

HMENU qls_create_menu();
HMENU qls_create_popup_menu();
BOOL qls_destroy_menu(HMENU menu);
HMENU qls_get_sub_menu(HMENU menu, int position);
// Insert and modify by position (-1 appends); a refusal says S/13/17 and gives 0.
BOOL qls_insert_menu(HMENU menu, int position, UINT flags, std::uintptr_t id_or_popup, const char* text);
BOOL qls_modify_menu(HMENU menu, int position, UINT flags, std::uintptr_t id, const char* text);
HMENU qls_load_menu(HINSTANCE module, const char* name);
void qls_set_init_menu(HMENU menu);
HMENU qls_get_init_menu();
void qls_set_dummy_popup_menu(HMENU menu);
HMENU qls_get_dummy_popup_menu();
// Deletes in place every character that is not a letter; returns text.
char* qls_strip_non_alphas(char* text);
// The text with every '&' doubled, as a pooled string.
const char* qls_double_ampersands(const char* text);
// The active tool's name ("Quellis Manager" without one).
const char* qls_get_active_app_name();
// A new init menu bar (stored as the init menu).
HMENU qls_create_init_menu(int editor_menu);
// Installs the init menu as the frame's menu bar and frees the one it replaces.
void qls_install_init_menu();
// Completes a menu bar with the system popups; 1 when every insertion succeeded.
int qls_add_system_menu_items(HMENU menu, HMENU* window_menu, int want_window_menu, int editor_menu);
int qls_add_sys_file_menu_items(HMENU menu, int editor_menu);
int qls_add_sys_project_menu_items(HMENU file_popup, int editor_menu);
int qls_add_sys_assign_menu_items(HMENU menu);
int qls_add_sys_options_menu_items(HMENU menu);
int qls_add_sys_help_menu_items(HMENU menu);
int qls_add_sys_app_help_menu_items(HMENU help_popup);
HMENU qls_add_sys_window_menu_items(HMENU menu, int editor_menu);
// Rewrites the recent-project items of the Project popup.
void qls_update_project_name_list(HMENU project_popup);
// The product menu's modules, in menu order, ended by 0.
const std::uint16_t* qls_get_sorted_mapp_list();

// ---------------------------------------------------------------------------
// qls_enable.cpp: menu and tool enabling.
// ---------------------------------------------------------------------------

HMENU qls_enable_system_menu_items(HMENU popup);
void qls_enable_system_tools();
void qls_remove_funny_menu_item(HMENU menu);
int qls_disable_file_save();
int qls_disable_project_set_current_file();
int qls_disable_project_save_and_check();
int qls_disable_project_sav_and_compile();
int qls_disable_project_sav_and_simulat();
int qls_disable_project_sav_comp_and_sim();
int qls_disable_help_shift_f1();

// ---------------------------------------------------------------------------
// qls_about.cpp: the About box, the Preferences dialog and the resource display.
// ---------------------------------------------------------------------------

// Runs the About box over parent; 1 when it ended with OK, else 0.
int qls_dlg_about(HWND parent);
std::intptr_t qls_about_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Runs the Preferences dialog and shows or hides the toolbar and the status
// bar as confirmed; 1 for OK, 0 for Cancel.
int qls_dlg_preferences(HWND parent);
std::intptr_t qls_preferences_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Starts (when SYS_RESOURCE_DISPLAY asks for it) and stops the resource
// display of the MDI client.
void qls_start_sys_resource_display(HWND window);
void qls_stop_sys_resource_display(HWND window);
// Draws the resource display in the window's bottom-right corner.
void qls_sys_res_timer_func(HWND window, UINT message, UINT id, DWORD time);

// ---------------------------------------------------------------------------
// qls_toolbar.cpp: the shell's toolbar buttons.
// ---------------------------------------------------------------------------

// Hands a module's tools to the toolbar manager and adds its launch button.
void qls_load_app_tools(std::uint16_t mapp_id);
// Adds the fifteen standard buttons (the last five never enabled).
void qls_load_sup_tools();
void qls_load_file_new_tool();
void qls_load_file_open_tool();
void qls_load_file_save_tool();
void qls_load_save_and_check_tool();
void qls_load_project_top_tool();
void qls_load_project_name_tool();
void qls_load_project_curr_file_tool();
void qls_load_save_and_compile_tool();
void qls_load_save_and_simulate_tool();
void qls_load_context_help_tool();
void qls_load_file_print_tool();
void qls_load_edit_copy_tool();
void qls_load_edit_cut_tool();
void qls_load_edit_paste_tool();
void qls_load_edit_undo_tool();

// ---------------------------------------------------------------------------
// qls_resources.cpp: the program's own resources.
// ---------------------------------------------------------------------------

// Registers the icon "icon", the bitmap "logo", the accelerator table
// "accelerators" and the dialog "QLS_PROJECT_CHANGE" (idempotent).
void qls_register_resources(HINSTANCE instance);
