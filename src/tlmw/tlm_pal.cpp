// The tool palette: a narrow column along the left of the frame showing the
// active tool's palette buttons, with blank spaces and separator lines
// where the layout file puts them.  Presses on it behave as on the toolbar;
// a double click tells the frame which button it hit.

#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

// Creates and paints the palette window and passes its mouse messages to the handlers it shares
// with the toolbar. palette_pressed holds the press under way: the button down handler fills it,
// moves compare the pointer with it, and the release uses and then clears it. Painting walks the
// layout's positions from 1 up and draws a separator or a button from the database at each.
tlm_pressed_tool palette_pressed;

POINT point_of(LPARAM lparam) { return POINT{LOWORD(lparam), HIWORD(lparam)}; }

void draw_separator(HDC dc, int position) {
  POINT p;
  int w = 0, h = 0;
  // A position the layout cannot map to a point gets no line.
  if (!tlm_d_dsp_map_pos_id_to_point(TLM_AREA_PALETTE, position, &p)) return;
  tlm_d_pal_get_tool_size(TLM_AREA_PALETTE, position, &w, &h);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The line runs through the middle of the place: with p.y 40 and a height of 8 it is drawn at y
  // 44.
  MoveToEx(dc, 0, p.y + h / 2, nullptr);
  LineTo(dc, TLM_SEPARATOR_WIDTH, p.y + h / 2);
  SelectObject(dc, old_pen);
}

// Windows sends this message in place of the second button down, so no new press is recorded in
// palette_pressed and the release after it sends no button message.
void double_click(HWND window, LPARAM lparam) {
  int area = 0, position = 0;
  tlm_d_dsp_map_point_to_pos_id(window, point_of(lparam), &area, &position);
  if (area == TLM_AREA_NONE) return;
  const int button = tlm_b_map_get_button_id(tlm_d_dsp_get_db_id(area, position), tlm_d_dsp_get_tool_type(area, position),
                                             tlm_d_dsp_get_tool_id(area, position));
  SendMessage(tlm_frame_hwnd, TLM_QLSM_TOOL_DBLCLK, static_cast<WPARAM>(button), 0);
}

}  // namespace

HWND tlm_c_pal_create_palette(HWND frame) {
  RECT area;
  GetClientRect(frame, &area);
  HWND window = CreateWindow(TLM_PALETTE_CLASS, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, TLM_PALETTE_WIDTH,
                             area.bottom, frame, nullptr, tlm_current_instance, nullptr);
  if (window == nullptr) {
    tlm_u_msgs_ierr(2, "tlm_c_pal_create_palette");
    return nullptr;
  }
  // The handles are stored only once the window exists, so a failed creation leaves the earlier
  // ones alone. The style has no WS_VISIBLE, so the window starts hidden.
  tlm_palette_hwnd = window;
  tlm_frame_hwnd = frame;
  return window;
}

void tlm_c_pal_process_paint_msg(HWND window, WPARAM wparam) {
  if (!IsWindowVisible(window)) return;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  // A minimized window draws nothing but still goes through BeginPaint and EndPaint, which mark
  // the area as painted; otherwise WM_PAINT would keep coming.
  if (!IsIconic(window)) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The last column inside the window is right - 1: in a client area 30 wide the edge line
    // stands at x 29.
    MoveToEx(dc, client.right - 1, client.top, nullptr);
    LineTo(dc, client.right - 1, client.bottom);
    SelectObject(dc, old_pen);
    // A wparam other than 0 leaves the tools out, so only the background and the edge line are
    // drawn.
    for (int p = 1; wparam == 0 && p <= tlm_d_dsp_get_last_pos_id(TLM_AREA_PALETTE) && p <= TLM_MAX_POSITION; ++p) {
      if (tlm_b_pal_is_separator(TLM_AREA_PALETTE, p)) draw_separator(dc, p);
      if (tlm_d_dsp_get_tool_type(TLM_AREA_PALETTE, p) == TLM_PALETTE_BUTTON) {
        tlm_d_pal_draw_bmap_from_db(dc, TLM_AREA_PALETTE, p);
      }
    }
  }
  EndPaint(window, &ps);
}

LRESULT tlm_c_pal_palette_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: return 0;
    case WM_PAINT: tlm_c_pal_process_paint_msg(window, wparam); return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_MOUSEMOVE: tlm_c_proc_mouse_move(window, point_of(lparam), &palette_pressed); return 0;
    case WM_LBUTTONDOWN: tlm_c_proc_button_down(window, point_of(lparam), &palette_pressed); return 0;
    case WM_LBUTTONUP:
      tlm_c_proc_button_up(window, point_of(lparam), palette_pressed.area, palette_pressed.position,
                           palette_pressed.state);
      // With the area cleared, later moves find no press and leave the button alone.
      palette_pressed.area = palette_pressed.position = 0;
      return 0;
    case WM_LBUTTONDBLCLK: double_click(window, lparam); return 0;
    case TLM_QLSM_HELP: tlm_c_proc_help(window, point_of(lparam)); return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}
