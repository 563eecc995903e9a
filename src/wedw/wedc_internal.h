// What the window layer's units share and no other module sees: the key
// status of the message being handled, and the operations of the editor's
// menus, tools, views, keys, gestures, selection feedback and in-place
// editing that the window procedure and the display call.  Until those
// land, wed_unbuilt_wnd.cpp answers for them with the neutral value (not
// handled, nothing selected, no edit open).
#pragma once

#include <cstdint>

#include "wedw/wedd_internal.h"

// Modifier keys of the message being handled.
struct wed_key_status_rec {
  int shift;
  int ctrl;
  int menu;
  int space;
};
extern wed_key_status_rec wed_key_status;

// Sticky tools of the palette (zero-terminated ids).
extern const int wed_sticky_palette_buttons[];
// Set while an area gesture started with an extent (the selection boxes show).
extern int wed_mouse_move;

// ---------------------------------------------------------------------------
// Tools, menus, keys and views
// ---------------------------------------------------------------------------

void wed_c_btn_sticky_init(const int* list);
void wed_c_btn_sticky_end();
int wed_c_btn_map_toggled_btn_to_state();
void wed_c_btn_change_palette_state(HWND window, int state);
void wed_c_btn_update_toolbar(HWND window);
void wed_c_btn_update_palette(HWND window);
// 1 when the command was the editor's.
int wed_c_menu_command(HWND window, WPARAM id);
void wed_c_menu_set_menu(HWND window);
void wed_c_proc_set_cursor(HWND window, int state, int object, int y);
// Each sets *wants_default when the key is left to default processing.
void wed_c_proc_wm_keydown(HWND window, WPARAM key, LPARAM lparam, int state, int* wants_default);
void wed_c_proc_wm_keyup(HWND window, WPARAM key, LPARAM lparam, int state, int* wants_default);
void wed_c_proc_set_focus(HWND window, HWND previous);
void wed_c_proc_kill_focus(HWND window, HWND next);
LRESULT CALLBACK wed_c_proc_edit_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);
void wed_c_view_hscroll(HWND window, WPARAM wparam, LPARAM lparam);
void wed_c_view_vscroll(HWND window, WPARAM wparam, LPARAM lparam);
void wed_c_view_goto_time(HWND window, int from);
void wed_c_view_move_cursor(HWND window, int direction);
void wed_c_help_context(HWND window, WPARAM kind, LPARAM point);
LRESULT wed_c_qls_locate(HWND window, LPARAM location);
void wed_c_node_change_signal_info(HWND window, int y);

// ---------------------------------------------------------------------------
// Gestures
// ---------------------------------------------------------------------------

void wed_c_drag_node_handle_start(HWND window, int x, int y, int clear, int copy, int select_now);
void wed_c_drag_node_handle_cont(HWND window, int x, int y);
void wed_c_drag_node_handle_end(HWND window, int x, int y, int copy);
void wed_c_drag_ref_cursor_start(HWND window, int x, int y);
void wed_c_drag_ref_cursor_cont(HWND window, int x, int y);
void wed_c_drag_ref_cursor_end(HWND window, int x, int y);
void wed_c_sel_wavearea_start_new(HWND window, int x, int y, int by_section);
void wed_c_sel_wavearea_start_persist(HWND window, int x, int y);
void wed_c_sel_wavearea_cont(HWND window, int x, int y);
void wed_c_sel_wavearea_end(HWND window);
void wed_c_sel_wholewave_start_new(HWND window, int x, int y);
void wed_c_sel_wholewave_start_persist(HWND window, int x, int y);
void wed_c_sel_wholewave_cont(HWND window, int x, int y);
void wed_c_sel_wholewave_end(HWND window);
void wed_c_sel_signal_start_new(HWND window, int x, int y);
void wed_c_sel_signal_start_persist(HWND window, int x, int y);
void wed_c_sel_signal_cont(HWND window, int x, int y);
void wed_c_sel_signal_end(HWND window);
void wed_c_sel_text_obj_start_new(HWND window, int x, int y);
void wed_c_sel_text_obj_cont(HWND window, int x, int y);
void wed_c_sel_text_obj_end(HWND window);
void wed_c_sel_select_marker(HWND window, int x, int y, int selected, int toggle);
void wed_c_sel_chg_start_to_trans(HWND window, int direction);
void wed_c_ovrt_wave_start(HWND window, int x, int y);
void wed_c_ovrt_wave_start_persist(HWND window, int x, int y);
void wed_c_ovrt_wave_cont(HWND window, int x, int y);
void wed_c_ovrt_wave_end(HWND window);
void wed_c_ovrt_mach_start(HWND window, int x, int y);
void wed_c_ovrt_mach_start_persist(HWND window, int x, int y);
void wed_c_ovrt_mach_cont(HWND window, int x, int y);
void wed_c_ovrt_mach_end(HWND window);
void wed_c_ovrt_group_start(HWND window, int x, int y);
void wed_c_ovrt_group_start_persist(HWND window, int x, int y);
void wed_c_ovrt_group_cont(HWND window, int x, int y);
void wed_c_ovrt_group_end(HWND window);

// ---------------------------------------------------------------------------
// In-place editing and popups
// ---------------------------------------------------------------------------

// 1 when an in-place edit was open (and is ended now).
int wed_c_text_end_cleanup(HWND window);
int wed_c_text_end(HWND window, int report);
int wed_c_text_node_begin(HWND window, int x, int y, int invalidate_cursor);
int wed_c_text_warea_begin(HWND window, int x, int y, int invalidate_cursor);
void wed_c_opt_signals_popup_menu(HWND window, int x, int y);
void wed_c_opt_comment_text_popup_menu(HWND window, int x, int y);
void wed_c_opt_warea_popup_menu(HWND window, int x, int y);
void wed_c_opt_warea_no_select_popup_menu(HWND window, int x, int y);
void wed_c_opt_blank_node_or_type_popup_menu(HWND window, int x, int y);
void wed_c_opt_name_text_popup_menu(HWND window, int x, int y);

// ---------------------------------------------------------------------------
// Selection feedback and scrolling of the display
// ---------------------------------------------------------------------------

void wed_d_sel_draw_sel(wed_dsp_inst* dsp_id);
void wed_d_sel_clear_selection(wed_dsp_inst* dsp_id, int flag);
void wed_d_sel_draw_area(wed_dsp_inst* dsp_id);
void wed_d_scrl_button1_down(wed_dsp_inst* dsp_id, int x, int y, int capture);
void wed_d_scrl_button1_up(wed_dsp_inst* dsp_id);

// ---------------------------------------------------------------------------
// Dialogs and edits of the document commands
// ---------------------------------------------------------------------------

// The End Time dialog: 1 when confirmed, with the new time.
int wed_c_dlg_end_time(HWND window, sca_time* time);
// Sets the file's end time as an edit: 1 when it changed.
int wed_o_cmd_end_time(wed_db_id db_id, sca_handle scf_handle, const sca_time* time);
