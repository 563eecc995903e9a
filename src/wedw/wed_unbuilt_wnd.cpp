// Stand-ins for the parts of the waveform editor's window that are not
// built yet: its gestures, selection feedback, in-place editing, popups,
// dialogs, help, locate, printing, vector import, assignments and the
// commands that edit waveforms, nodes and groups (weak definitions: theirs
// replace them, and this file goes when they land).  Each answers the
// neutral value: not handled, nothing selected, no edit open; a command or
// dialog says that it is not available.

#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "wedw/wed_s2s.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr msg_id kWedNotAvailable = 0x53220041;  // S 34/65: what

void not_available(const char* what) {
  wed_register_string_table();
  msg_msg(0, kWedNotAvailable, what);
}

}  // namespace

__attribute__((weak)) void wed_c_node_invalidate_new_node(wed_ctrl_inst*, int, int) {}

__attribute__((weak)) int wed_c_dlg_create_scf_new_node_dlg(wed_ctrl_inst*, std::uint16_t, scf_node_info*, char*, int,
                                                            int, int, int, void*, int*) {
  wed_register_string_table();
  msg_msg(0, kWedNotAvailable, "The waveform editor's New Node dialog");
  return 0;
}

// Node information.
__attribute__((weak)) void wed_c_node_change_signal_info(HWND, int) {}

// Gestures.
__attribute__((weak)) void wed_c_drag_node_handle_start(HWND, int, int, int, int, int) {}
__attribute__((weak)) void wed_c_drag_node_handle_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_drag_node_handle_end(HWND, int, int, int) {}
__attribute__((weak)) void wed_c_drag_ref_cursor_start(HWND, int, int) {}
__attribute__((weak)) void wed_c_drag_ref_cursor_cont(HWND, int, int) {}
__attribute__((weak)) void wed_c_drag_ref_cursor_end(HWND, int, int) {}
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

// Dialogs and edits of the document commands.
__attribute__((weak)) int wed_o_cmd_end_time(wed_db_id, sca_handle, const sca_time*) { return 0; }

// Commands of the menus not built yet: each says so.
#define WED_NOT_AVAILABLE(name, text) \
  __attribute__((weak)) void name(HWND) { not_available(text); }
#define WED_NOT_AVAILABLE_1(name, text) \
  __attribute__((weak)) void name(HWND, int) { not_available(text); }

WED_NOT_AVAILABLE(wed_c_edit_undo, "Undo")
WED_NOT_AVAILABLE(wed_c_edit_cut, "Cut")
WED_NOT_AVAILABLE(wed_c_edit_copy, "Copy")
WED_NOT_AVAILABLE(wed_c_edit_paste, "Paste")
WED_NOT_AVAILABLE(wed_c_edit_delete, "Delete")
WED_NOT_AVAILABLE_1(wed_c_edit_overwrite_waveform, "Overwrite")
WED_NOT_AVAILABLE(wed_c_edit_overwrite_invert, "Overwrite Invert")
__attribute__((weak)) void wed_c_edit_insert_overwrite_count_clock(HWND, int overwrite, int count) {
  not_available(count ? (overwrite ? "Overwrite Count Value" : "Insert Count Value")
                      : (overwrite ? "Overwrite Clock" : "Insert Clock"));
}
WED_NOT_AVAILABLE_1(wed_c_edit_insert_overwrite_group, "Group Value")
WED_NOT_AVAILABLE_1(wed_c_edit_insert_overwrite_machine, "State Name")
WED_NOT_AVAILABLE_1(wed_c_edit_insert_waveform, "Insert")
WED_NOT_AVAILABLE(wed_c_edit_align_grid, "Align to Grid")
WED_NOT_AVAILABLE(wed_c_edit_repeat, "Repeat")
WED_NOT_AVAILABLE(wed_c_edit_grow_shrink, "Grow or Shrink")
WED_NOT_AVAILABLE(wed_c_edit_edit_text, "Edit Text")
WED_NOT_AVAILABLE(wed_c_edit_enter_text, "Enter Text")
WED_NOT_AVAILABLE_1(wed_c_node_insert_node, "Insert Node")
WED_NOT_AVAILABLE(wed_c_node_edit_node, "Edit Node")
WED_NOT_AVAILABLE(wed_c_node_sort_names, "Sort Names")
WED_NOT_AVAILABLE(wed_c_node_create_separator, "Enter Separator")
WED_NOT_AVAILABLE(wed_c_node_find_node_or_symbol, "Find Node in Design File")
WED_NOT_AVAILABLE(wed_c_node_find_last_edit, "Find Last Edit")
WED_NOT_AVAILABLE_1(wed_c_node_find_fled_locate, "Find Node in Floorplan")
WED_NOT_AVAILABLE(wed_c_grp_enter_group, "Enter Group")
WED_NOT_AVAILABLE(wed_c_grp_uncombine, "Ungroup")
WED_NOT_AVAILABLE(wed_c_opt_find_text, "Find Text")
WED_NOT_AVAILABLE_1(wed_c_opt_cont_find_text, "Find Next")
WED_NOT_AVAILABLE(wed_c_opt_replace_text, "Search & Replace")
WED_NOT_AVAILABLE(wed_c_opt_snap_grid, "Snap to Grid")
WED_NOT_AVAILABLE(wed_c_opt_show_grid, "Show Grid")
WED_NOT_AVAILABLE(wed_c_opt_grid_size, "Grid Size")

#undef WED_NOT_AVAILABLE
#undef WED_NOT_AVAILABLE_1

__attribute__((weak)) void wed_c_text_enter_text(HWND, int) {}
__attribute__((weak)) void wed_c_text_edit_delete_single_char(HWND) {}
__attribute__((weak)) void wed_c_text_edit_backspace(HWND) {}
