// The frame window and MDI client, the message loop, guarded window
// calls and the supervisor-message dispatcher.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include "qlsw/qls_project.h"

// ---------------------------------------------------------------------------
// qls_frame.cpp: the frame window, the MDI client and the layout.
// ---------------------------------------------------------------------------

inline constexpr int QLS_MDI_FIRST_CHILD_ID = 10240;

// Window globals of the shell.
void qls_set_client_window(HWND client);
HWND qls_get_client_window();
void qls_set_toolbar_window(HWND toolbar);
HWND qls_get_toolbar_window();  // a handle that is no window: internal error
void qls_set_tool_palette_window(HWND palette);
HWND qls_get_tool_palette_window();
void qls_set_status_bar_window(HWND status_bar);
HWND qls_get_status_bar_window();
void qls_set_show_toolbar(int shown);
int qls_get_show_toolbar();
void qls_set_show_status_bar(int shown);
int qls_get_show_status_bar();
void qls_set_old_mdi_client_proc(WNDPROC proc);
WNDPROC qls_get_old_mdi_client_proc();
void qls_set_system_accelerators(HACCEL table);
HACCEL qls_get_system_accelerators();

// A [system] flag that is on unless its value is "off" or "0" (any case);
// absent counts as on.
bool qls_cfg_flag_on(const char* key);

// The frame and MDI client classes; nonzero on success.
ATOM qls_register_mdi_frame_class(HINSTANCE instance);
ATOM qls_register_mdi_client_class(HINSTANCE instance);
// Creates and shows the frame (with toolbar, palette, status bar and client); 1 or 0.
int qls_create_mdi_frame_window(HINSTANCE instance, int show);
// Creates the MDI client inside the frame (from its WM_CREATE).
HWND qls_create_mdi_client_window(HWND frame);
LRESULT qls_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT qls_new_mdi_client_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Paints the client's background with the logo in its middle; 0.
LRESULT qls_wm_erase_background(HWND client, HDC dc);
// Places toolbar, status bar, palette and client in a client area W x H.
void qls_set_tool_and_status_window_pos(int width, int height);
void qls_toggle_toolbar_off_to_on();
void qls_toggle_toolbar_on_to_off();
void qls_toggle_status_bar_off_to_on();
void qls_toggle_status_bar_on_to_off();
void qls_draw_tool_palette();
// Writes WINDOW_POSITION from the frame's placement.
void qls_write_window_size_to_cfg();
// Gives the frame's class the workspace colour as background (end of loading).
void qls_use_workspace_background();

// The logo: the picture of the bitmap resource "logo", with the place where
// it was last drawn (x, y).
void qls_set_logo_info(pict_info* logo);
pict_info* qls_get_logo_info();
void qls_free_logo_info();

// ---------------------------------------------------------------------------
// qls_session.cpp: the message loop and the end of the program.
// ---------------------------------------------------------------------------

// Runs the loop until WM_QUIT; its wParam.
int qls_message_loop();
// 1 when every tool and the user agree that the program may end.
int qls_wm_query_end_session();
// Closes every tool window; destroys the frame when none is left.
void qls_wm_end_session(int ending);
// The frame's destruction: help, names database, exit procedures, modules,
// memory, WM_QUIT.  0, or 1 on a repeated call.
int qls_wm_destroy();

// ---------------------------------------------------------------------------
// qls_wrappers.cpp: guarded window calls, boxes, MDI queries.
// ---------------------------------------------------------------------------

// Each checks its window first; a handle that is no window is an internal
// error naming the wrapper, and the call is not made.
LRESULT qls_def_frame_proc(HWND frame, HWND client, UINT message, WPARAM wparam, LPARAM lparam);
BOOL qls_destroy_window(HWND window);
void qls_draw_menu_bar(HWND frame);  // also redraws the bars and re-enables the shell's tools
void qls_end_dialog(HWND dialog, int result);
HWND qls_get_dlg_item(HWND dialog, int item);
UINT qls_get_dlg_item_text(HWND dialog, int item, char* buffer, int size);
HMENU qls_get_menu(HWND window);
HMENU qls_get_system_menu(HWND window, BOOL revert);
std::intptr_t qls_get_window_long(HWND window, int index);
int qls_get_window_text(HWND window, char* buffer, int size);
void qls_invalidate_rect(HWND window, const RECT* rect, BOOL erase);
BOOL qls_post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT qls_send_dlg_item_message(HWND dialog, int item, UINT message, WPARAM wparam, LPARAM lparam);
void qls_set_dlg_item_text(HWND dialog, int item, const char* text);
HWND qls_set_focus(HWND window);
BOOL qls_set_menu(HWND window, HMENU menu);
std::intptr_t qls_set_window_long(HWND window, int index, std::intptr_t value);
BOOL qls_show_window(HWND window, int show);
void qls_update_window(HWND window);
// Unguarded: 0 for a handle that is no window.
LRESULT qls_send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int qls_translate_accelerator(HWND window, HACCEL table, MSG* message);
BOOL qls_translate_mdi_sys_accel(HWND client, MSG* message);
// MessageBoxA with an owner that is a window (else none); the answer.
int qls_message_box(HWND owner, const char* text, const char* title, UINT style);

// The active MDI child in *window (null when none); nonzero when it is maximised.
int qls_mdi_get_active(HWND* window);
// Brings an MDI child to the front (restored when minimised); the window.
HWND qls_mdi_child_activate(HWND window);

// The registry id and records of a tool window (null when it is no
// registered tool window).
iapp_rec* qls_window_to_iapp_rec(HWND window);
mapp_rec* qls_window_to_mapp_rec(HWND window);
// The module type of a registered tool window, 0 when none.
int qls_window_module_type(HWND window);
// The path of a tool window's file, "" when none.
const char* qls_window_path(HWND window);
// 1 when another editor window shows the same file as this one.
int qls_multiple_windows_on_file(HWND editor);
// 1 when the window is an editor of an assignment and configuration file.
int qls_is_acf_in_window(HWND window);
// The hierarchy id of the first editor of the hierarchy's assignment file, 0 when none.
std::intptr_t qls_is_acf_editor_open(std::intptr_t hierarchy_id);

// ---------------------------------------------------------------------------
// qls_sysmsg.cpp: the dispatcher of supervisor messages and the pump.
// ---------------------------------------------------------------------------

LRESULT qls_process_system_message(HWND frame, UINT code, WPARAM wparam, LPARAM lparam);
// Handles one queued message: MDI keys, the shell's and the active tool's
// accelerators, help, then TranslateMessage and DispatchMessage.
void qls_dispatch_message(MSG* message);
// Handles every pending message; 0.
LRESULT qls_msg_yield();
