// What the window layer's units share and no other module sees: the key
// status of the message being handled, and the operations of the editor's
// menus, tools, views, keys, gestures, selection feedback and in-place
// editing that the window procedure and the display call.  Until those
// land, wed_unbuilt_wnd.cpp answers for them with the neutral value (not
// handled, nothing selected, no edit open).
#pragma once

#include <cstdint>
#include <string>

#include "h/tlm_tools.h"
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

// The toolbar and palette (wedc_btn.cpp): the shell reads the two tables
// from the module's attributes.
extern const tlm_tool_desc wed_buttons[];
extern const tlm_tool_desc wed_tool_palette[];
void wed_c_btn_sticky_init(const int* list);
void wed_c_btn_sticky_end();
int wed_c_btn_get_sticky_status(int id);
void wed_c_btn_set_sticky_status(int id, int status);
// The state of the pressed tool: 1, 16 or 3; 0 when none is pressed.
int wed_c_btn_map_toggled_btn_to_state();
// Presses the tool of state 1, 3 or 16 and releases the others unless the window is in that tool already.
void wed_c_btn_change_palette_state(HWND window, int state);
int wed_c_btn_cleanup(HWND window, int tool_state);
void wed_c_btn_basic_selection(HWND window);
void wed_c_btn_text(HWND window);
void wed_c_btn_wave(HWND window);
void wed_c_btn_update_toolbar(HWND window);
void wed_c_btn_update_palette(HWND window);
void wed_c_btn_set_state_to_toggled_btn(HWND window);
void wed_c_btn_set_zoom_state(HWND window);

// The menus (wedc_menu.cpp): the menu bar and keys of the module.
void wed_c_menu_register_resources(HINSTANCE instance);
// 1 exactly for the editor's command ids.
int wed_c_menu_is_command_handled(WPARAM id);
// 1 when the command was the editor's.
int wed_c_menu_command(HWND window, WPARAM id);
void wed_c_menu_find_next(HWND window, int forward);
void wed_c_menu_set_menu(HWND window);
void wed_c_menu_set_file_menu(HWND window, HMENU bar);
void wed_c_menu_set_edit_menu(HWND window, HMENU bar);
void wed_c_menu_set_view_menu(HWND window, HMENU bar);
void wed_c_menu_set_node_menu(HWND window, HMENU bar);
void wed_c_menu_set_assign_menu(HWND window, HMENU bar);
void wed_c_menu_set_util_menu(HWND window, HMENU bar);
void wed_c_menu_set_option_menu(HWND window, HMENU bar);

// Keys, focus and cursors (wedc_key.cpp).
void wed_c_proc_register_cursors(HINSTANCE instance);
// 1 when the key was one of the editor's.
int wed_c_proc_accel_keys(HWND window, WPARAM key, LPARAM lparam);
void wed_c_proc_set_cursor(HWND window, int state, int object, int y);
// Each sets *wants_default when the key is left to default processing.
void wed_c_proc_wm_keydown(HWND window, WPARAM key, LPARAM lparam, int state, int* wants_default);
void wed_c_proc_wm_keyup(HWND window, WPARAM key, LPARAM lparam, int state, int* wants_default);
void wed_c_proc_set_focus(HWND window, HWND previous);
void wed_c_proc_kill_focus(HWND window, HWND next);
LRESULT CALLBACK wed_c_proc_edit_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);

// View commands (wedc_view.cpp).  Direction 1 is the previous, 2 the next transition.
void wed_c_view_fit_time_range(HWND window, int ask);
void wed_c_view_process_time_range(HWND window, const sca_time* a, const sca_time* b);
void wed_c_view_vzoom_in(HWND window, int flag);
void wed_c_view_vzoom_out(HWND window, int flag);
void wed_c_view_normal_size(HWND window);
void wed_c_view_max_size(HWND window);
void wed_c_view_whole_scf(HWND window, int flag);
void wed_c_view_hscroll(HWND window, WPARAM wparam, LPARAM lparam);
void wed_c_view_vscroll(HWND window, WPARAM wparam, LPARAM lparam);
void wed_c_view_find_next_trans(HWND window, int direction, const sca_time* cur, sca_time* best);
// 1 when *result was set.
int wed_c_view_get_cursor_pos(HWND window, int direction, const sca_time* cur, sca_time* result);
void wed_c_view_move_cursor(HWND window, int direction);
// The other windows on the window's document, which show its reference
// cursor, pointer time and selection too: their band's boxes drawn again,
// or (whole) each window painted again.
void wed_c_view_show_elsewhere(HWND window, bool whole);
void wed_c_view_goto_time(HWND window, int from);
void wed_c_view_move_cursor_to_time(HWND window, const sca_time* time);
void wed_c_view_start(HWND window);
void wed_c_view_end(HWND window);
void wed_c_view_top_left(HWND window);
void wed_c_view_bottom_right(HWND window);

// Context help (wedc_help.cpp): kind 2 is a click in context-help mode.
void wed_c_help_context(HWND window, WPARAM kind, LPARAM point);
void wed_c_help_get_scalar_keyword(HWND window, int x, int y, char* keyword, int size);
// A locate request (wedc_locate.cpp): 1 when the signal is on a row.
LRESULT wed_c_qls_locate(HWND window, LPARAM location);
void wed_c_node_change_signal_info(HWND window, int y);

// ---------------------------------------------------------------------------
// Commands of the menus that other units carry out
// ---------------------------------------------------------------------------

// Printing (wedc_prt.cpp): the commands, and the services the printing
// module calls back for column widths and pages.
void wed_c_prt_setup(HWND window);
void wed_c_prt_print(HWND window, int with_dialog);
void wed_c_prt_register_services();
void wed_c_prt_get_dsp_width(HWND window, int* label_chars, int* name_chars, int* type_chars);
int wed_get_char_height(int pitch);
int wed_init_print_settings(HWND window, HDC dc, const RECT* body, const sca_time* time_per_width, int width);
int wed_c_prt_print_page(HWND window, HDC dc, sca_handle scf_handle, int show_names, int first_row, int rows,
                         const sca_time* start, const sca_time* end);
// Import Vector File and Create Table File (wedc_vec.cpp); the commands
// ask for the files, the rest is done by the two after them.
void wed_c_vec_convert_to_scf(HWND window);
void wed_c_vec_convert_scf_to_tbl(HWND window);
// Converts the vector file into the document's file and shows it again: 1 when converted.
int wed_c_vec_import(HWND window, const char* vec_path);
// <design>.tbl in the project directory for an untitled document, else its name with "tbl" (1025 characters).
void wed_c_vec_propose_tbl_path(HWND window, char* path);
// 1 when the table file was written (and reported).
int wed_c_vec_write_tbl(HWND window, const char* tbl_path);
void wed_c_edit_undo(HWND window);
void wed_c_edit_cut(HWND window);
void wed_c_edit_copy(HWND window);
void wed_c_edit_paste(HWND window);
void wed_c_edit_delete(HWND window);
void wed_c_edit_overwrite_waveform(HWND window, int level);
void wed_c_edit_overwrite_invert(HWND window);
void wed_c_edit_insert_overwrite_count_clock(HWND window, int overwrite, int count);
void wed_c_edit_insert_overwrite_group(HWND window, int overwrite);
void wed_c_edit_insert_overwrite_machine(HWND window, int overwrite);
void wed_c_edit_insert_waveform(HWND window, int level);
void wed_c_edit_align_grid(HWND window);
void wed_c_edit_repeat(HWND window);
void wed_c_edit_grow_shrink(HWND window);
void wed_c_edit_edit_text(HWND window);
void wed_c_edit_enter_text(HWND window);
void wed_c_node_insert_node(HWND window, int row);
void wed_c_node_edit_node(HWND window);
void wed_c_node_sort_names(HWND window);
void wed_c_node_create_separator(HWND window);
void wed_c_node_find_node_or_symbol(HWND window);
void wed_c_node_find_last_edit(HWND window);
void wed_c_node_find_fled_locate(HWND window, int flag);
void wed_c_grp_enter_group(HWND window);
void wed_c_grp_uncombine(HWND window);
void wed_c_opt_find_text(HWND window);
void wed_c_opt_cont_find_text(HWND window, int forward);
void wed_c_opt_replace_text(HWND window);
void wed_c_opt_snap_grid(HWND window);
void wed_c_opt_show_grid(HWND window);
void wed_c_opt_grid_size(HWND window);
void wed_c_isp_asg_device(HWND window);
void wed_c_isp_asg_pin_lc_chip(HWND window);
void wed_c_isp_asg_timing(HWND window);
void wed_c_isp_asg_clique(HWND window);
void wed_c_isp_asg_logic_opt(HWND window);
void wed_c_isp_asg_probe(HWND window);
void wed_c_isp_asg_connected_pins(HWND window);
void wed_c_isp_asg_global_device_opt(HWND window);
void wed_c_isp_asg_global_prj_parameters(HWND window);
void wed_c_isp_asg_global_timing(HWND window);
void wed_c_isp_asg_global_synthesis(HWND window);
void wed_c_isp_asg_ignore(HWND window);
void wed_c_isp_asg_clear(HWND window);
void wed_c_isp_asg_back_annotate(HWND window);
void wed_c_dlay_source(HWND window);
void wed_c_dlay_dest(HWND window);
void wed_c_dlay_cutoff(HWND window);
void wed_c_dlay_predict(HWND window);
void wed_c_dlay_clear(HWND window);
// The assignment dialogs' selected names from the selected node rows.
void wed_c_isp_asg_set_names(HWND window);
void wed_c_isp_asg_set_undo(HWND window);
// The timing analyzer's location of a selected signal: 1 when built.
int wed_c_dlay_create_location_name(HWND window, const wed_sel_signal* entry, msg_location* location);
void wed_c_sel_edit_time_range(HWND window);
// Shift+Left and Shift+Right: a selection from the cursor to the previous (1) or next (2) transition.
void wed_c_sel_start_wave_by_key(HWND window, int direction);
void wed_c_sel_chg_end_to_trans(HWND window, int direction);
// The dialogs for one value (wedc_dlgv.cpp): each wrapper answers 1 when
// the user confirmed, with the out values written; 0 leaves them alone.
void wed_c_dlg_register_templates();
int wed_c_dlg_time_range(HWND window, sca_time* start, sca_time* end);
int wed_c_dlg_goto_time(HWND window, sca_time* time);
int wed_c_dlg_select_range(HWND window, sca_time* start, sca_time* end);
int wed_c_dlg_enter_separator(HWND window, sca_time* time);
// Stores the confirmed grid size in the document and its file.
int wed_c_dlg_grid_size(HWND window);
int wed_c_dlg_repeat_count(HWND window, long* count);
int wed_c_dlg_grow_shrink(HWND window, const sca_time* start, const sca_time* end, sca_time* new_start,
                          sca_time* new_end);
// The member levels of a group value in and out (one a member, at most 256).
int wed_c_dlg_query_group_value(HWND window, std::uint16_t group_id, std::int16_t* levels, int overwrite);
// The state name (1025 characters) in and out.
int wed_c_dlg_query_mach_value(HWND window, char* name, int overwrite);
// The checks of the typed texts: 0 when taken, else the editor error code.
// A time text of 1 to 30 characters ending in a digit is in ns.
void wed_add_default_unit(char* text);
// 1 with the time of a text (the default unit added), else 0.
int wed_c_dlg_read_time(const char* text, sca_time* t);
int wed_c_dlg_check_repeat_count(const char* text, long* count);
int wed_c_dlg_check_grid_size(const char* text, sca_time end_time, sca_time* grid);
int wed_c_dlg_check_end_time(const char* text, int wave_width, sca_time* end_time);
// *focus is the refused field, *named the text the message names.
int wed_c_dlg_check_grow_shrink(wed_db_id db_id, int snap, sca_time start, sca_time end, const char* new_start_text,
                                const char* new_end_text, sca_time* new_start, sca_time* new_end, int* focus,
                                std::string* named);
int wed_c_dlg_check_time_range(wed_db_id db_id, int snap, const char* start_text, const char* end_text,
                               sca_time* start, sca_time* end, int* focus);
int wed_c_dlg_state_name_ok(const char* text);
// The in-place edit box's keys.
void wed_c_text_enter_text(HWND window, int key);
void wed_c_text_edit_delete_single_char(HWND window);
void wed_c_text_edit_backspace(HWND window);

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
void wed_c_sel_updt_new_sel_time(HWND window, int is_start, const sca_time* time, const RECT* previous);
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

// Selection and overwrite feedback (wedd_sel.cpp).  Each mark inverts or
// XORs: drawing it again restores the screen.
// Moves *t onto a transition of the area's rows less than two pixels away (the earlier one first).
void wed_d_sel_snap_to_next_trans(wed_dsp_inst* dsp_id, sca_time* t);
void wed_d_sel_get_area_rect(wed_dsp_inst* dsp_id, RECT* rect);
// Inverts the area while an area, whole-waveform, signal or text-object gesture lasts.
void wed_d_sel_draw_area(wed_dsp_inst* dsp_id);
void wed_d_sel_draw_area_border(wed_dsp_inst* dsp_id);
// Turns the inverted old rectangle into the inverted new one, leaving their common part alone.
void wed_d_sel_updt_rect(wed_dsp_inst* dsp_id, const RECT* old_rect, const RECT* new_rect);
void wed_d_sel_get_wave_rect(wed_dsp_inst* dsp_id, RECT* rect);
void wed_d_sel_draw_wave_left_of_area(wed_dsp_inst* dsp_id, const RECT* area);
void wed_d_sel_draw_sel(wed_dsp_inst* dsp_id);
void wed_d_sel_clear_selection(wed_dsp_inst* dsp_id, int flag);
void wed_d_sel_deselect_marker(wed_dsp_inst* dsp_id);
void wed_d_sel_find_ovrt_time_range(wed_dsp_inst* dsp_id, sca_time* lo, sca_time* hi, int* before, int* after,
                                    int look_up);
void wed_d_sel_draw_insert_border(wed_dsp_inst* dsp_id);
// The drag feedback of an overwrite by drag, drawn in XOR: the same call takes it off again.
void wed_d_sel_ovrt_wave(wed_dsp_inst* dsp_id);
void wed_d_sel_ovrt_group(wed_dsp_inst* dsp_id, int machine);

// Scrolling and auto-scroll (wedd_scrl.cpp).  Requests carry the scroll
// code in their low 16 bits and the thumb position in the high 16.
void wed_d_scrl_init_inst(wed_dsp_inst* dsp_id);
// A horizontal line step: an eighth of the span shown, at least 1.0 ns.
sca_time wed_d_scrl_line_step(wed_dsp_inst* dsp_id);
void wed_d_scrl_hscroll(wed_dsp_inst* dsp_id, WPARAM request, LPARAM unused);
void wed_d_scrl_vscroll(wed_dsp_inst* dsp_id, WPARAM request, LPARAM unused);
void wed_d_scrl_button1_down(wed_dsp_inst* dsp_id, int x, int y, int capture);
void wed_d_scrl_mouse_move(wed_dsp_inst* dsp_id, int x, int y);
void wed_d_scrl_setup_auto(wed_dsp_inst* dsp_id, int x, int y);
void wed_d_scrl_timer_proc(HWND window);
void wed_d_scrl_button1_up(wed_dsp_inst* dsp_id);
int wed_d_scrl_update_whole_wave(wed_dsp_inst* dsp_id);
// After a scroll by `moved` in `direction` (the pixels that stay copied):
// the bus and state rows' boxes whose shown part the scroll changed are
// drawn again (their labels sit in the middle of what is shown); text
// rows, and every row in compare mode or when `moved` is 0, whole.
void wed_d_scrl_fix_grp_after(wed_dsp_inst* dsp_id, int direction, sca_time moved = 0);
// Repaints the columns of node rows where the pixels a horizontal scroll
// moved can differ from a whole repaint of the new view (dense stretches
// drawn from the old start).
void wed_d_scrl_fix_dense_after(wed_dsp_inst* dsp_id, sca_time old_start);
int wed_d_scrl_timer_running();
void wed_erase_images_from_screen(wed_dsp_inst* dsp_id);

// ---------------------------------------------------------------------------
// Dialogs and edits of the document commands
// ---------------------------------------------------------------------------

// The End Time dialog: 1 when confirmed, with the new time.
int wed_c_dlg_end_time(HWND window, sca_time* time);
// Sets the file's end time as an edit: 1 when it changed.
int wed_o_cmd_end_time(wed_db_id db_id, sca_handle scf_handle, const sca_time* time);
