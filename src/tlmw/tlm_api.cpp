// The operations through which the shell and the tools drive the toolbar,
// the tool palette and the status bar.

#include "mw/mw_windows.h"
#include "tlmw/tlm.h"

namespace {

void show(HWND window, int how) {
  if (window != nullptr) ShowWindow(window, how);
}

// Repaints a bar at once when it is visible.
void paint_now(HWND window) {
  if (window == nullptr || !IsWindowVisible(window)) return;
  InvalidateRect(window, nullptr, TRUE);
  SendMessageA(window, WM_PAINT, 0, 0);
}

HWND create_bar(HWND frame, const char* class_name, int width, int height, HWND* kept) {
  RECT area;
  GetClientRect(frame, &area);
  HWND window = CreateWindow(class_name, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                             width > 0 ? width : area.right, height > 0 ? height : area.bottom, frame, nullptr,
                             tlm_current_instance, nullptr);
  *kept = window;
  tlm_frame_hwnd = frame;
  return window;
}

}  // namespace

HWND tlm_api_create_toolbar(HWND frame) {
  HWND window = create_bar(frame, TLM_TOOLBAR_CLASS, 0, TLM_TOOLBAR_HEIGHT, &tlm_tool_hwnd);
  if (window == nullptr) tlm_u_msgs_ierr(2, "tlm_c_proc_create_toolbar");
  return window;
}
void tlm_api_open_toolbar(HWND toolbar) { show(toolbar, SW_SHOW); }
void tlm_api_close_toolbar(HWND toolbar) { show(toolbar, SW_HIDE); }
void tlm_api_set_toolbar() {}
void tlm_api_draw_toolbar(HWND toolbar) { paint_now(toolbar); }

HWND tlm_api_create_tool_palette(HWND frame) {
  HWND window = create_bar(frame, TLM_PALETTE_CLASS, TLM_PALETTE_WIDTH, 0, &tlm_palette_hwnd);
  if (window == nullptr) tlm_u_msgs_ierr(2, "tlm_c_pal_create_palette");
  return window;
}
void tlm_api_open_tool_palette(HWND palette) { show(palette, SW_SHOW); }
void tlm_api_close_tool_palette(HWND palette) { show(palette, SW_HIDE); }
void tlm_api_set_tool_palette() {}
void tlm_api_draw_tool_palette(HWND palette) { paint_now(palette); }

HWND tlm_api_create_status_bar(HWND frame) { return tlm_c_stat_create_status_bar(frame); }
void tlm_api_open_status_bar(HWND status_bar) { show(status_bar, SW_SHOW); }
void tlm_api_close_status_bar(HWND status_bar) { show(status_bar, SW_HIDE); }
void tlm_api_update_status_bar(const char* key) {
  tlm_c_stat_update_status_bar(tlm_status_hwnd, tlm_status_file_exist, key, 0);
}
void tlm_api_draw_status_bar(HWND) {}

// No module has buttons on the bars yet (their tools are not loaded): a
// request names no button and changes nothing.
void tlm_api_button_enable(std::uint16_t, int, int) {}
