// The toolbar window and the mouse on the toolbar and the palette.  A press
// on a shown, enabled button draws it pushed in; moving off the button
// shows its earlier look again, moving back shows it pushed; releasing on
// it sends the button's message to its owner (the frame for the shell's
// buttons, the active tool window otherwise) before the release completes.
// Modules change their buttons' states through the operations at the end.

#include <cstring>
#include <strings.h>

#include "genlib/ge_module.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

// Runs the toolbar window and carries a press on either bar from button down to release. The
// handlers map the pointer to an area and position, and tool_at turns that into the entry, kind
// and index by which the database is read. Each window passes its own tlm_pressed_tool, filled on
// button down, compared on each move and cleared after the release. Pressed states live in the
// database and are drawn from there, so they are stored before a redraw. Modules change states
// through change_button, which redraws only what is laid out on a visible bar.
tlm_pressed_tool toolbar_pressed;

POINT point_of(LPARAM lparam) { return POINT{LOWORD(lparam), HIWORD(lparam)}; }

// The tool laid out at a place, as (entry, kind, index).
struct placed_tool {
  // The defaults name no tool: entry 0 is outside the database and index -1 fails every lookup.
  int entry = 0, kind = TLM_NO_TOOL, index = -1;
};

placed_tool tool_at(int area, int position) {
  return placed_tool{tlm_d_dsp_get_db_id(area, position), tlm_d_dsp_get_tool_type(area, position),
                     tlm_d_dsp_get_tool_id(area, position)};
}

bool is_button(int kind) { return kind == TLM_TOOLBAR_BUTTON || kind == TLM_PALETTE_BUTTON; }
bool is_cbox(int kind) { return kind == TLM_TEXT_CBOX || kind == TLM_BITMAP_CBOX; }

// Redraws the button at a place of a bar at once.
void redraw(int area, int position) {
  HWND window = tlm_c_proc_find_hwnd(area);
  if (window == nullptr) return;
  // Drawing straight through GetDC shows the new look at once, without waiting for a WM_PAINT; a
  // button is thus seen to come up before its message is handled.
  HDC dc = GetDC(window);
  if (area == TLM_AREA_PALETTE) tlm_d_pal_draw_bmap_from_db(dc, area, position);
  else tlm_d_draw_bmap_from_db(dc, area, position);
  ReleaseDC(window, dc);
}

// Acts on the pressed button only, whatever tool the pointer is over now.
void tlm_c_proc_update_mbd_button(int area, int position, const tlm_pressed_tool& pressed) {
  if (pressed.area == TLM_AREA_NONE) return;
  const placed_tool t = tool_at(pressed.area, pressed.position);
  if (!is_button(t.kind)) return;
  const bool over = area != TLM_AREA_NONE && area == pressed.area && position == pressed.position;
  // pressed.state is the look while the pointer is on the button, and its opposite is the look
  // from before the press. An ordinary button has state 1, so it shows 0 off the button and 1 on
  // it. A toggle button that was down has state 0, so moving off shows 1 again.
  const int wanted = over ? pressed.state : (pressed.state != 0 ? 0 : 1);
  // Moves come in great numbers; without this test each one would redraw the button.
  if (tlm_b_map_get_toggled(t.entry, t.kind, t.index) == wanted) return;
  tlm_b_map_set_toggled(t.entry, t.kind, t.index, wanted);
  redraw(pressed.area, pressed.position);
}

void show_status_of(int area, int position) {
  if (tlm_status_hwnd == nullptr || !IsWindowVisible(tlm_status_hwnd)) return;
  char keyword[TLM_KEYWORD_SIZE] = "";
  const placed_tool t = tool_at(area, position);
  // The keyword stays empty over no tool, a blank place or a hidden tool, and the status bar is
  // still updated with it, so the text of the last tool does not linger. The test of the kind
  // comes before tlm_b_map_get_show, which would report an internal error for TLM_NO_TOOL.
  if (area != TLM_AREA_NONE && t.kind != TLM_NO_TOOL && tlm_b_map_get_show(t.entry, t.kind, t.index) != 0) {
    tlm_b_map_get_keyword(t.entry, t.kind, t.index, keyword);
  }
  tlm_c_stat_update_status_bar(tlm_status_hwnd, tlm_status_file_exist, keyword, 1);
}

// Finds a module's button by its id: its entry, kind and index; false
// (internal error 15 naming the operation for an unknown module) when none.
bool find_button(std::uint16_t module_id, int button_id, const char* operation, placed_tool* found) {
  found->entry = tlm_b_map_mod_id_to_db_id(module_id);
  if (found->entry == 0) {
    tlm_u_msgs_ierr(15, operation);
    return false;
  }
  // An id the module does not have gives false with no error 15, which is kept for unknown
  // modules.
  return tlm_b_map_button_id_to_tool(found->entry, button_id, &found->kind, &found->index) != 0;
}

// Stores a button's state field and redraws the button where it is laid out.
int change_button(std::uint16_t module_id, int button_id, int flag, const char* operation,
                  std::int32_t tlm_button_rec::*field) {
  placed_tool t;
  if (!find_button(module_id, button_id, operation, &t)) return 0;
  tlm_button_rec* b = tlm_b_map_button(t.entry, t.kind, t.index, operation);
  if (b == nullptr) return 0;
  // The shell's enabled flag is stored and redrawn even when it is unchanged. With a button
  // already at 1, a flag of 1 ends with 0 for another module but goes on to the redraw and answers
  // 1 for the shell.
  const bool shell_enable = field == &tlm_button_rec::enabled && module_id == tlm_sup_mod_id;
  // A 0 here means nothing changed, so callers cannot tell it from a button that was not found.
  if (b->*field == flag && !shell_enable) return 0;
  b->*field = flag;
  const int area = tlm_c_proc_get_tool_dsp_area(module_id, t.kind);
  const int position = b->position_id;
  // The new state is already stored, so a button that is not on the screen now needs no drawing;
  // later painting reads it from the database.
  if (tlm_c_proc_tool_on_screen(area, position, t.entry, t.kind, t.index)) {
    // A change of shown repaints through the bar's window, while the other two fields redraw just
    // the one button.
    if (field == &tlm_button_rec::shown) tlm_d_draw_paint(tlm_c_proc_find_hwnd(area), 0);
    else redraw(area, position);
  }
  return 1;
}

void special_key_delete() {
  HWND focus = GetFocus();
  // The key goes to whichever window has the focus. GetFocus gives null when no window of this
  // thread has it, and then the key is dropped.
  if (focus != nullptr) SendMessage(focus, WM_KEYDOWN, VK_DELETE, 0);
}

void draw_focus_only(const DRAWITEMSTRUCT* item) {
  RECT r = item->rcItem;
  InflateRect(&r, -2, -2);
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  // Without the focus the frame is drawn in the window colour, which wipes out the gray frame of
  // an earlier call.
  FrameRect(item->hDC, &r, (item->itemState & ODS_FOCUS) != 0 ? static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))
                                                               : brush);
  // Only the created brush is deleted; the gray one is a stock object.
  DeleteObject(brush);
}

}  // namespace

HWND tlm_c_proc_create_toolbar(HWND frame) {
  RECT area;
  GetClientRect(frame, &area);
  HWND window = CreateWindow(TLM_TOOLBAR_CLASS, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, area.right,
                             tlm_d_dsp_calc_toolbar_height(), frame, nullptr, tlm_current_instance, nullptr);
  if (window == nullptr) {
    tlm_u_msgs_ierr(2, "tlm_c_proc_create_toolbar");
    return nullptr;
  }
  // WM_CREATE and other messages sent during CreateWindow arrive before this handle is set, so
  // their handling must not count on tlm_tool_hwnd.
  tlm_tool_hwnd = window;
  tlm_frame_hwnd = frame;
  return window;
}

LRESULT tlm_c_proc_toolbar_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
    case WM_KILLFOCUS: return 0;
    case WM_PAINT: tlm_d_draw_process_paint_msg(window, wparam); return 0;
    case WM_CLOSE:
      tlm_c_proc_delete_back_brush();
      DestroyWindow(window);
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // itemID is unsigned, so the -1 that Windows sends for a box without an item has to be cast
      // back before the comparison. No item exists to draw then, only the focus frame.
      if (static_cast<int>(item->itemID) == -1) draw_focus_only(item);
      else tlm_d_cbox_bmap_draw_item(item);
      return 0;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      // 17 is a lower limit: a height of 12 becomes 17 and 20 stays.
      if (item->itemHeight < 17) item->itemHeight = 17;
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
    case TLM_QLSM_FRAME_POS_CHANGING:
      // An open list is closed before the bar or the frame moves, as it would otherwise stay
      // behind at its old place.
      tlm_c_proc_close_dropped_cbox();
      return DefWindowProc(window, message, wparam, lparam);
    case WM_COMMAND:
      tlm_c_proc_cbox(wparam);
      return DefWindowProc(window, message, wparam, lparam);
    case WM_CTLCOLORLISTBOX:
      // Windows takes the result of this message as the brush for the list's background, hence the
      // cast of the handle.
      return reinterpret_cast<LRESULT>(
          tlm_c_proc_process_color_listbox(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_MOUSEMOVE: tlm_c_proc_mouse_move(window, point_of(lparam), &toolbar_pressed); return 0;
    case WM_LBUTTONDOWN:
    // In a quick series of clicks Windows sends this message in place of every second button down.
    // Taking it as a press keeps those clicks from being lost; the palette uses it for the frame's
    // message instead.
    case WM_LBUTTONDBLCLK: tlm_c_proc_button_down(window, point_of(lparam), &toolbar_pressed); return 0;
    case WM_LBUTTONUP:
      tlm_c_proc_button_up(window, point_of(lparam), toolbar_pressed.area, toolbar_pressed.position,
                           toolbar_pressed.state);
      // Cleared only after the release is handled. The handler got the values as copies, so
      // nothing that runs during the button's message can change them under it.
      toolbar_pressed.area = toolbar_pressed.position = 0;
      return 0;
    case TLM_QLSM_HELP: tlm_c_proc_help(window, point_of(lparam)); return 0;
    case TLM_MSG_ESCAPE: tlm_c_proc_process_special_key(CBN_SELENDCANCEL); return 0;
    case TLM_MSG_RETURN: tlm_c_proc_process_special_key(CBN_SELENDOK); return 0;
    case TLM_MSG_DELETE: special_key_delete(); return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

// --- The mouse --------------------------------------------------------------------------------------------

void tlm_c_proc_button_down(HWND window, POINT point, tlm_pressed_tool* pressed) {
  // The capture brings the moves and the release to this window even when the pointer has left it.
  // It is taken before any test because tlm_c_proc_button_up releases it after every press, also
  // one that hit nothing.
  SetCapture(window);
  // Cleared first, so that each early return below leaves no press behind.
  pressed->area = pressed->position = 0;
  int area = 0, position = 0;
  tlm_d_dsp_map_point_to_pos_id(window, point, &area, &position);
  if (area == TLM_AREA_NONE) return;
  const placed_tool t = tool_at(area, position);
  if (tlm_b_map_get_show(t.entry, t.kind, t.index) == 0 || tlm_b_map_get_enabled(t.entry, t.kind, t.index) == 0) {
    return;
  }
  if (is_cbox(t.kind)) {
    const tlm_cbox_common* box = tlm_b_cbox(t.entry, t.kind, t.index, "tlm_c_proc_button_down");
    // A combo box gets the focus and handles its own input; no press is recorded for it.
    if (box != nullptr && box->window != nullptr) SetFocus(box->window);
    return;
  }
  if (!is_button(t.kind)) return;
  SetFocus(window);
  // A toggle button takes the opposite of its state, 1 to 0 or 0 to 1, while an ordinary button
  // goes to 1.
  const int state = tlm_b_map_get_is_toggle_button(t.entry, t.kind, t.index) != 0
                        ? (tlm_b_map_get_toggled(t.entry, t.kind, t.index) != 0 ? 0 : 1)
                        : 1;
  tlm_b_map_set_toggled(t.entry, t.kind, t.index, state);
  redraw(area, position);
  *pressed = tlm_pressed_tool{area, position, state};
}

// Also runs with no button held: the update then returns at once, as no press is recorded, and
// only the status text follows the pointer.
void tlm_c_proc_mouse_move(HWND window, POINT point, tlm_pressed_tool* pressed) {
  int area = 0, position = 0;
  tlm_d_dsp_map_point_to_pos_id(window, point, &area, &position);
  tlm_c_proc_update_mbd_button(area, position, *pressed);
  show_status_of(area, position);
}

void tlm_c_proc_button_up(HWND window, POINT point, int pressed_area, int pressed_position, int pressed_state) {
  ReleaseCapture();
  int area = 0, position = 0;
  tlm_d_dsp_map_point_to_pos_id(window, point, &area, &position);
  // Released off the pressed button without a move there first: it takes
  // back its look and state from before the press.
  tlm_c_proc_update_mbd_button(area, position, tlm_pressed_tool{pressed_area, pressed_position, pressed_state});
  const placed_tool t = tool_at(area, position);
  // The message is sent only if the release hits the very button that was pressed and it is still
  // shown and enabled, since a module may have changed it in the meantime.
  if (area != TLM_AREA_NONE && area == pressed_area && position == pressed_position && is_button(t.kind) &&
      tlm_b_map_get_show(t.entry, t.kind, t.index) != 0 && tlm_b_map_get_enabled(t.entry, t.kind, t.index) != 0) {
    // All four values are read before the message goes out, because its handler may change the
    // database or the layout.
    const std::uint16_t owner = tlm_b_map_get_mod_id(t.entry);
    const UINT message = tlm_b_map_get_message(t.entry, t.kind, t.index);
    const WPARAM wparam = tlm_b_map_get_wparam(t.entry, t.kind, t.index);
    const LPARAM lparam = tlm_b_map_get_lparam(t.entry, t.kind, t.index);
    // An ordinary button comes up again before its message is sent; a toggle button keeps the
    // state the press gave it.
    if (tlm_b_map_get_is_toggle_button(t.entry, t.kind, t.index) == 0) {
      tlm_b_map_set_toggled(t.entry, t.kind, t.index, 0);
      redraw(area, position);
    }
    SendMessage(owner == tlm_sup_mod_id ? tlm_frame_hwnd : tlm_c_proc_active_window(), message, wparam, lparam);
  }
  // Button down moved the focus to the bar, so it is given back here. The active window is asked
  // for again, since the message may have brought another one forward.
  SetFocus(tlm_c_proc_active_window());
}

void tlm_c_proc_help(HWND window, POINT point) {
  int area = 0, position = 0;
  tlm_d_dsp_map_point_to_pos_id(window, point, &area, &position);
  if (area != TLM_AREA_NONE) {
    const placed_tool t = tool_at(area, position);
    // A hidden tool gets no help at all, not even the general topic of the bar.
    if (tlm_b_map_get_show(t.entry, t.kind, t.index) == 0) return;
    char keyword[TLM_KEYWORD_SIZE];
    tlm_b_map_get_keyword(t.entry, t.kind, t.index, keyword);
    hlp_display_help_topic(keyword);
    return;
  }
  // Away from any tool the topic is chosen by the active tool's prefix, and any window but the
  // palette counts as the toolbar.
  hlp_display_help_topic(tlm_c_proc_get_help_string(tlm_c_proc_active_prefix().c_str(), window != tlm_palette_hwnd));
}

// Case does not matter: "ged" with toolbar true gives "ge_basic_toolbar". An empty or unknown
// prefix falls through to the su topics. The result is a string literal, so the caller must not
// free it.
const char* tlm_c_proc_get_help_string(const char* prefix, bool toolbar) {
  struct topic {
    const char* prefix;
    const char* toolbar;
    const char* palette;
  };
  static const topic kTopics[] = {
      {"HRW", "hr_basic_toolbar", "hr_basic_palette"}, {"GED", "ge_basic_toolbar", "ge_basic_palette"},
      {"SED", "ge_basic_toolbar", "ge_basic_palette"}, {"TED", "te_basic_toolbar", "te_basic_palette"},
      {"WED", "we_basic_toolbar", "we_basic_palette"}, {"CMP", "co_basic_toolbar", "co_basic_palette"},
      {"SIM", "si_basic_toolbar", "si_basic_palette"}, {"TAN", "ta_basic_toolbar", "ta_basic_palette"},
      {"PGM", "pr_basic_toolbar", "pr_basic_palette"}, {"MSG", "mp_basic_toolbar", "mp_basic_palette"},
  };
  for (const topic& t : kTopics) {
    if (strcasecmp(t.prefix, prefix) == 0) return toolbar ? t.toolbar : t.palette;
  }
  return toolbar ? "su_basic_toolbar" : "su_basic_palette";
}

// --- Where tools are --------------------------------------------------------------------------------------

HWND tlm_c_proc_active_window() {
  // The frame is asked on every call and nothing is kept, so the answer follows a change of the
  // active window.
  return reinterpret_cast<HWND>(ge_send_message(tlm_frame_hwnd, TLM_QLSM_GET_ACTIVE_WINDOW, 0, 0));
}

int tlm_c_proc_tool_on_screen(int area, int position, int entry, int type, int index) {
  HWND window = tlm_c_proc_find_hwnd(area);
  if (window == nullptr || !IsWindowVisible(window) || position == 0) return 0;
  const placed_tool t = tool_at(area, position);
  // A tool keeps its position number even when the layout has another tool at that place, so the
  // place must name this very tool. Without the comparison a change to one module's button could
  // redraw another's.
  return t.entry == entry && t.kind == type && t.index == index ? 1 : 0;
}

// Palette buttons share one area whichever module owns them; on the toolbar the shell and the
// application have separate areas.
int tlm_c_proc_get_tool_dsp_area(std::uint16_t module_id, int tool_type) {
  if (tool_type == TLM_PALETTE_BUTTON) return TLM_AREA_PALETTE;
  return module_id == tlm_sup_mod_id ? tlm_d_dsp_get_sup_toolbar_area() : tlm_d_dsp_get_app_toolbar_area();
}

// Every area but the palette gives the toolbar window, because the shell's and the application's
// areas lie on the same one.
HWND tlm_c_proc_find_hwnd(int area) { return area == TLM_AREA_PALETTE ? tlm_palette_hwnd : tlm_tool_hwnd; }

// --- States set by modules --------------------------------------------------------------------------------

int tlm_c_proc_button_enabled(std::uint16_t module_id, int button_id, int flag) {
  return change_button(module_id, button_id, flag, "tlm_c_proc_button_enabled()", &tlm_button_rec::enabled);
}

// Sets the look only; the button's message is not sent, so a module can match the button to its
// own state without setting off the command.
int tlm_c_proc_button_toggled(std::uint16_t module_id, int button_id, int flag) {
  return change_button(module_id, button_id, flag, "tlm_c_proc_button_toggled()", &tlm_button_rec::pressed);
}

int tlm_c_proc_button_show(std::uint16_t module_id, int button_id, int flag) {
  return change_button(module_id, button_id, flag, "tlm_c_proc_button_show()", &tlm_button_rec::shown);
}

// Reads the same field that the mouse code sets, so an ordinary button answers 1 while it is held
// down. An unknown module or button answers 0.
int tlm_c_proc_is_button_pressed(std::uint16_t module_id, int button_id) {
  placed_tool t;
  if (!find_button(module_id, button_id, "tlm_c_proc_is_button_pressed()", &t)) return 0;
  return tlm_b_map_get_toggled(t.entry, t.kind, t.index);
}

int tlm_c_proc_cbox_enabled(std::uint16_t module_id, int user_id, int flag) {
  const int entry = tlm_b_map_mod_id_to_db_id(module_id);
  if (entry == 0) {
    tlm_u_msgs_ierr(15, "tlm_c_proc_cbox_enabled()");
    return 0;
  }
  int kind = 0, index = -1;
  if (!tlm_b_cbox_user_id_to_tool(entry, user_id, &kind, &index)) return 0;
  tlm_cbox_common* box = tlm_b_cbox(entry, kind, index, "tlm_c_proc_cbox_enabled");
  // Unlike the button operations, an unchanged flag answers 1 here. The shell again skips the
  // shortcut, so its call reaches the window even when the flag is the same.
  if (box == nullptr || (box->enabled == flag && module_id != tlm_sup_mod_id)) return 1;
  box->enabled = flag;
  // The flag is stored in any case, but the window is switched only if the application's toolbar
  // area has this very box at its position.
  const placed_tool laid_out = tool_at(tlm_d_dsp_get_app_toolbar_area(), box->position_id);
  if (laid_out.entry == entry && laid_out.kind == kind && laid_out.index == index && box->window != nullptr) {
    EnableWindow(box->window, flag != 0 ? TRUE : FALSE);
  }
  return 1;
}
