// What the Edit menu's commands (wedc_edit.cpp), the group commands
// (wedc_grp.cpp) and the clipboard picture (wedd_clp.cpp) share inside
// the folder, and the parameter dialogs they ask.
#pragma once

#include <cstdint>

#include "wedw/wed_ocmd.h"
#include "wedw/wed_wnd.h"
#include "wedw/wedc_internal.h"

// ---------------------------------------------------------------------------
// Edit commands (wedc_edit.cpp)
// ---------------------------------------------------------------------------

// True in the states of a drag (node handle, reference cursor, area,
// whole waveform, signal, text object, overwrite): the gesture owns the
// selection until its button-up.
inline bool wed_c_edit_in_gesture(int state) {
  return state == WED_DRAG_HANDLE_STATE || state == WED_DRAG_REF_CURSOR_STATE ||
         (state >= WED_SEL_AREA_STATE && state <= WED_OVRT_GROUP_STATE);
}

// The point of the last right click in the waveform area: stored when set
// is nonzero, else given back.
void wed_c_edit_text_coords(int set, int* x, int* y);
// The time whose value a value dialog shows first (left alone without a selection).
void wed_c_edit_get_value_time(HWND window, sca_time* time);
// The repaint after Delete and Cut by what was deleted.
void wed_c_edit_updt_delete(HWND window, int waves, int signals, int markers, int texts);

// ---------------------------------------------------------------------------
// Group commands (wedc_grp.cpp)
// ---------------------------------------------------------------------------

void wed_c_grp_create_group_from_multi_types(HWND window);
void wed_c_grp_change_sel_group_info(HWND window);
void wed_c_grp_change_multi_sel_group_info(HWND window);
void wed_c_grp_edit_group_info(HWND window, int row);
// The member ids of the selected rows (at most 256): 1 when every row gave its ids.
int wed_c_grp_get_node_ids_from_sel(wed_db_id db_id, sca_handle scf_handle, std::uint16_t* count,
                                    std::uint16_t* members);

// ---------------------------------------------------------------------------
// Overwrite-by-drag gestures (wedc_ovrt.cpp)
// ---------------------------------------------------------------------------

// The state text (1025 characters) a state-machine drag writes: 1 when ready, 0 cancelled.
int wed_c_ovrt_mach_get_value_string(HWND window, wed_db_id db_id, sca_handle scf_handle, const sca_time* start,
                                     const sca_time* end, char* text);
// The member levels a group drag writes: 1 when ready, 0 cancelled.
int wed_c_ovrt_group_get_value(HWND window, wed_db_id db_id, sca_handle scf_handle, const sca_time* start,
                               const sca_time* end, std::int16_t* levels);
// After a gesture that wrote nothing: the boxes refreshed, the tool kept
// when sticky or asked (stay), else the Selection Tool.
void wed_c_ovrt_end_no_selection(HWND window, int stay);
void wed_c_ovrt_start_fail(HWND window);
// An overwrite drag abandoned before its button-up (another tool chosen):
// its preview erased, its read lock and member block given back; state 3.
void wed_c_ovrt_cancel(HWND window);

// ---------------------------------------------------------------------------
// The clipboard picture (wedd_clp.cpp)
// ---------------------------------------------------------------------------

inline constexpr int WED_CLP_MAX_WIDTH = 5000;
inline constexpr int WED_CLP_MAX_HEIGHT = 5000;

// The picture's size for the selection of the window display's document.
void wed_d_clp_get_size(wed_dsp_inst* dsp_id, int* width, int* height);
wed_dsp_inst* wed_d_clp_create_dsp_id(wed_dsp_inst* dsp_id);
void wed_d_clp_draw_bitmap(wed_dsp_inst* clp_dsp_id);
// The bitmap stays (whoever took clip_bmp owns it).
void wed_d_clp_destroy_dsp_id(wed_dsp_inst* clp_dsp_id);

// ---------------------------------------------------------------------------
// Parameter dialogs asked by these commands
// ---------------------------------------------------------------------------

// The Group Name dialog: name (1025 characters) and *radix in and out; 1 on OK.
int wed_c_dlg_group_name_dlg(HWND window, char* name, int iob_type, std::uint16_t member_count, int* radix,
                             std::uint16_t group_id, int create, int selection);
// The Count Value and Clock dialogs: start, end and start value in and out;
// end value, count type, increment and step time out; 1 on OK.
int wed_c_dlg_count_value(HWND window, sca_time* start, sca_time* end, int radix, std::uint16_t width,
                          std::int16_t* start_value, std::int16_t* end_value, int* gray, std::int16_t* increment,
                          sca_time* period, int end_time_mode, int overwrite);
int wed_c_dlg_clock_value(HWND window, sca_time* start, sca_time* end, int radix, std::uint16_t width,
                          std::int16_t* start_value, std::int16_t* end_value, int* gray, std::int16_t* increment,
                          sca_time* period, int end_time_mode, int overwrite);
