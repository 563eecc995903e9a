// The commands of a text window that this build does not have yet:
// templates, find and replace, delays, assignments and brace matching.
// Each tells the user it is not available in this build.  Dragging the
// selection moves nothing yet: a press and release inside the selection
// only removes it and puts the caret where the button went up.

#include "tedw/win/tedc_internal.h"

int ted_c_unbuilt_command(HWND window, UINT id) {
  (void)window;
  const char* name = nullptr;
  if (id >= 0x4201 && id <= 0x4203)
    name = "Templates";
  else if ((id >= 0x4402 && id <= 0x4411))
    name = "Find and replace";
  else if (id >= 0x4501 && id <= 0x4505)
    name = "Delay";
  else if (id >= 0x5000 && id <= 0x5014)
    name = "Assign";
  else if (id == 0x5050)
    name = "Match Brace";
  if (name == nullptr) return 0;
  ted_u_err_ask_user(TED_MSG_NOT_BUILT, name);
  return 1;
}

void ted_c_sel_drag_drop_start(HWND window, POINT) { SetCapture(window); }
void ted_c_sel_drag_drop_cont(HWND, POINT) {}
void ted_c_sel_drag_drop_timer(HWND) {}

void ted_c_sel_drag_drop_end(HWND window, POINT p) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_d_map_stop_scroll(r->dsp_id);
  if (GetCapture() == window) ReleaseCapture();
  ted_point cell{};
  ted_d_map_phy_to_log(r->dsp_id, p, &cell);
  ted_c_text_remove_selection(window);
  ted_b_sel_snap_cell(r->db_id, &cell);
  ted_b_set_anchor_point(r->db_id, &cell);
  if (GetFocus() == window) {
    ted_d_text_create_cursor(r->dsp_id);
    ted_d_text_display_cursor(r->dsp_id);
  }
  ted_w_wgt_pos_paint(r->gadgets);
  ted_c_proc_update_toolbar(window);
}
