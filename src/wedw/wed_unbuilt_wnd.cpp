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
#include "wedw/wedc_edit_internal.h"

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

// Commands of the menus not built yet: each says so.
#define WED_NOT_AVAILABLE(name, text) \
  __attribute__((weak)) void name(HWND) { not_available(text); }
#define WED_NOT_AVAILABLE_1(name, text) \
  __attribute__((weak)) void name(HWND, int) { not_available(text); }

// Parameter dialogs of the edit and group commands: cancelled.
__attribute__((weak)) int wed_c_dlg_group_name_dlg(HWND, char*, int, std::uint16_t, int*, std::uint16_t, int, int) {
  not_available("The Group Name dialog");
  return 0;
}
__attribute__((weak)) int wed_c_dlg_count_value(HWND, sca_time*, sca_time*, int, std::uint16_t, std::int16_t*,
                                                std::int16_t*, int*, std::int16_t*, sca_time*, int, int overwrite) {
  not_available(overwrite ? "Overwrite Count Value" : "Insert Count Value");
  return 0;
}
__attribute__((weak)) int wed_c_dlg_clock_value(HWND, sca_time*, sca_time*, int, std::uint16_t, std::int16_t*,
                                                std::int16_t*, int*, std::int16_t*, sca_time*, int, int overwrite) {
  not_available(overwrite ? "Overwrite Clock" : "Insert Clock");
  return 0;
}
WED_NOT_AVAILABLE_1(wed_c_node_insert_node, "Insert Node")
WED_NOT_AVAILABLE(wed_c_node_edit_node, "Edit Node")
WED_NOT_AVAILABLE(wed_c_node_sort_names, "Sort Names")
WED_NOT_AVAILABLE(wed_c_node_create_separator, "Enter Separator")
WED_NOT_AVAILABLE(wed_c_node_find_node_or_symbol, "Find Node in Design File")
WED_NOT_AVAILABLE(wed_c_node_find_last_edit, "Find Last Edit")
WED_NOT_AVAILABLE_1(wed_c_node_find_fled_locate, "Find Node in Floorplan")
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
