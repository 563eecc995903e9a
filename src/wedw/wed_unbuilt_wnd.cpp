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
WED_NOT_AVAILABLE(wed_c_grp_enter_group, "Enter Group")
WED_NOT_AVAILABLE(wed_c_grp_uncombine, "Ungroup")

#undef WED_NOT_AVAILABLE
#undef WED_NOT_AVAILABLE_1

