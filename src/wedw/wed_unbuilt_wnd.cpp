// Stand-ins for the parts of the waveform editor's window that are not
// built yet: its menus, tools, keys, views, gestures, selection feedback,
// in-place editing, popups and node dialogs (weak definitions: theirs
// replace them, and this file goes when they land).  Each answers the
// neutral value: not handled, nothing selected, no edit open; the new-node
// dialog and the End Time dialog say that they are not available.

#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "wedw/wed_s2s.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr msg_id kWedNotAvailable = 0x53220041;  // S 34/65: what

}  // namespace

__attribute__((weak)) void wed_c_node_invalidate_new_node(wed_ctrl_inst*, int, int) {}

__attribute__((weak)) int wed_c_dlg_create_scf_new_node_dlg(wed_ctrl_inst*, std::uint16_t, scf_node_info*, char*, int,
                                                            int, int, int, void*, int*) {
  wed_register_string_table();
  msg_msg(0, kWedNotAvailable, "The waveform editor's New Node dialog");
  return 0;
}

// Tools, menus, keys and views.
extern const int wed_sticky_palette_buttons[] __attribute__((weak)) = {0x4801, 0};
__attribute__((weak)) int wed_mouse_move = 0;
__attribute__((weak)) void wed_c_btn_sticky_init(const int*) {}
__attribute__((weak)) void wed_c_btn_sticky_end() {}
__attribute__((weak)) int wed_c_btn_map_toggled_btn_to_state() { return 0; }
__attribute__((weak)) void wed_c_btn_change_palette_state(HWND, int) {}
__attribute__((weak)) void wed_c_btn_update_toolbar(HWND) {}
__attribute__((weak)) void wed_c_btn_update_palette(HWND) {}
__attribute__((weak)) int wed_c_menu_command(HWND, WPARAM) { return 0; }
__attribute__((weak)) void wed_c_menu_set_menu(HWND) {}
__attribute__((weak)) void wed_c_proc_set_cursor(HWND, int, int, int) {}
__attribute__((weak)) void wed_c_proc_wm_keydown(HWND, WPARAM, LPARAM, int, int* wants_default) {
  *wants_default = 1;
}
__attribute__((weak)) void wed_c_proc_wm_keyup(HWND, WPARAM, LPARAM, int, int* wants_default) { *wants_default = 1; }
__attribute__((weak)) void wed_c_proc_set_focus(HWND, HWND) {}
__attribute__((weak)) void wed_c_proc_kill_focus(HWND, HWND) {}
__attribute__((weak)) LRESULT CALLBACK wed_c_proc_edit_subclass_proc(HWND edit, UINT message, WPARAM wparam,
                                                                     LPARAM lparam) {
  return DefWindowProc(edit, message, wparam, lparam);
}
__attribute__((weak)) void wed_c_view_hscroll(HWND, WPARAM, LPARAM) {}
__attribute__((weak)) void wed_c_view_vscroll(HWND, WPARAM, LPARAM) {}
__attribute__((weak)) void wed_c_view_goto_time(HWND, int) {}
__attribute__((weak)) void wed_c_view_move_cursor(HWND, int) {}
__attribute__((weak)) void wed_c_help_context(HWND, WPARAM, LPARAM) {}
__attribute__((weak)) LRESULT wed_c_qls_locate(HWND, LPARAM) { return 0; }
__attribute__((weak)) void wed_c_node_change_signal_info(HWND, int) {}

// Gestures.
__attribute__((weak)) void wed_c_drag_node_handle_start(HWND, int, int, int, int, int) {}
__attribute__((weak)) void wed_c_drag_node_handle_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_drag_node_handle_end(HWND, int, int, int) {}
__attribute__((weak)) void wed_c_drag_ref_cursor_start(HWND, int, int) {}
__attribute__((weak)) void wed_c_drag_ref_cursor_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_drag_ref_cursor_end(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_wavearea_start_new(HWND, int, int, int) {}
__attribute__((weak)) void wed_c_sel_wavearea_start_persist(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_wavearea_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_wavearea_end(HWND) {}
__attribute__((weak)) void wed_c_sel_wholewave_start_new(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_wholewave_start_persist(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_wholewave_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_wholewave_end(HWND) {}
__attribute__((weak)) void wed_c_sel_signal_start_new(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_signal_start_persist(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_signal_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_signal_end(HWND) {}
__attribute__((weak)) void wed_c_sel_text_obj_start_new(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_text_obj_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_sel_text_obj_end(HWND) {}
__attribute__((weak)) void wed_c_sel_select_marker(HWND, int, int, int, int) {}
__attribute__((weak)) void wed_c_sel_chg_start_to_trans(HWND, int) {}
__attribute__((weak)) void wed_c_ovrt_wave_start(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_wave_start_persist(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_wave_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_wave_end(HWND) {}
__attribute__((weak)) void wed_c_ovrt_mach_start(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_mach_start_persist(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_mach_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_mach_end(HWND) {}
__attribute__((weak)) void wed_c_ovrt_group_start(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_group_start_persist(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_group_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_ovrt_group_end(HWND) {}

// In-place editing and popups.
__attribute__((weak)) int wed_c_text_end_cleanup(HWND) { return 0; }
__attribute__((weak)) int wed_c_text_end(HWND, int) { return 1; }
__attribute__((weak)) int wed_c_text_node_begin(HWND, int, int, int) { return 0; }
__attribute__((weak)) int wed_c_text_warea_begin(HWND, int, int, int) { return 0; }
__attribute__((weak)) void wed_c_opt_signals_popup_menu(HWND, int, int) {}
__attribute__((weak)) void wed_c_opt_comment_text_popup_menu(HWND, int, int) {}
__attribute__((weak)) void wed_c_opt_warea_popup_menu(HWND, int, int) {}
__attribute__((weak)) void wed_c_opt_warea_no_select_popup_menu(HWND, int, int) {}
__attribute__((weak)) void wed_c_opt_blank_node_or_type_popup_menu(HWND, int, int) {}
__attribute__((weak)) void wed_c_opt_name_text_popup_menu(HWND, int, int) {}

// Selection feedback and scrolling.
__attribute__((weak)) void wed_d_sel_draw_sel(wed_dsp_inst*) {}
__attribute__((weak)) void wed_d_sel_clear_selection(wed_dsp_inst*, int) {}
__attribute__((weak)) void wed_d_sel_draw_area(wed_dsp_inst*) {}
__attribute__((weak)) void wed_d_scrl_button1_down(wed_dsp_inst*, int, int, int) {}
__attribute__((weak)) void wed_d_scrl_button1_up(wed_dsp_inst*) {}

// Dialogs and edits of the document commands.
__attribute__((weak)) int wed_c_dlg_end_time(HWND, sca_time*) {
  wed_register_string_table();
  msg_msg(0, kWedNotAvailable, "The waveform editor's End Time dialog");
  return 0;
}
__attribute__((weak)) int wed_o_cmd_end_time(wed_db_id, sca_handle, const sca_time*) { return 0; }
