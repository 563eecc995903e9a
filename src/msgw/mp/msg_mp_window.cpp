// The Message Processor window: creation and layout, painting, the picture
// buttons, the window messages of the reporting side, the shell's
// supervisor messages, commands, help, restoring a message file and closing.

#include <cstdio>
#include <cstring>
#include <string>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_eci.h"
#include "genlib/ge_filetype.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"
#include "hlpw/hlp.h"
#include "prtw/prt.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"

namespace {

// Runs a Message Processor window from creation to closing. window_create allocates a window state
// and a message list and stores both in the window's extra bytes; msg_error_window_proc fetches
// them and passes a message to the reporting side's commands, the shell's or the ordinary window
// messages, tried in that order. msg_layout rewraps the text and places the controls when the size
// changes. The picture buttons have a window procedure of their own, which tracks the pressed half
// and runs the parent's action on release. window_destroy saves a changed list and frees both
// records.
constexpr const char* kContextTopic = "msg context";

// The picture set of a picture button, by its control id.
pict_info* button_pictures(HWND button) {
  switch (GetDlgCtrlID(button)) {
    case IDC_MSG_MESSAGE: return msg_mp.buttons[MSG_PICT_MESSAGE];
    case IDC_MSG_LOCATE: return msg_mp.buttons[MSG_PICT_LOCATE];
    case IDC_MSG_HELP: return msg_mp.buttons[MSG_PICT_HELP];
    case IDC_MSG_LOCATE_ALL: return msg_mp.buttons[MSG_PICT_LOCATE_ALL];
    default: return nullptr;
  }
}

// Zero when the picture could not be loaded, so layout still has numbers to work with.
int picture_width(int index) { return msg_mp.buttons[index] != nullptr ? msg_mp.buttons[index]->width : 0; }
int picture_height(int index) { return msg_mp.buttons[index] != nullptr ? msg_mp.buttons[index]->height : 0; }

// One child control of the window.
struct Child {
  int id;
  const char* cls;
  DWORD style;
  const char* text;
  int width, height;
  HWND msg_window_state::*slot;
  // The help topic msg_qlsm_help shows for the control, or null for none.
  const char* help;
};

// The one table of controls, used both to create them and to find their help topics. It is built
// on each call because its sizes come from the pictures and the line height, which are known only
// after start-up.
std::vector<Child> children() {
  const int w = picture_width(MSG_PICT_MESSAGE), h = picture_height(MSG_PICT_MESSAGE);
  const int l = msg_mp.line_height;
  return {
      {IDC_MSG_SCROLL, "ScrollBar", SBS_VERT, "", GetSystemMetrics(SM_CXVSCROLL), 10, &msg_window_state::scroll,
       nullptr},
      {IDC_MSG_MESSAGE, MSG_CONTROL_CLASS, WS_CLIPSIBLINGS, "", w, h, &msg_window_state::message_button,
       "mp_basic_messbutton"},
      {IDC_MSG_LOCATION_COUNT, "Static", 0, "0 of 0", 85, l, &msg_window_state::location_counter,
       "mp_basic_locatno"},
      {IDC_MSG_LOCATE, MSG_CONTROL_CLASS, 0, "", picture_width(MSG_PICT_LOCATE), picture_height(MSG_PICT_LOCATE),
       &msg_window_state::locate_button, "mp_basic_locatbutton"},
      {IDC_MSG_LOCATE_ALL, MSG_CONTROL_CLASS, 0, "", picture_width(MSG_PICT_LOCATE), 24,
       &msg_window_state::locate_all_button, "mp_basic_locateall_button"},
      {IDC_MSG_FLOORPLAN, "Button", BS_CHECKBOX, "Locate in &Floorplan Editor", 225, 24,
       &msg_window_state::floorplan_box, "mp_basic_fled_checkbox"},
      {IDC_MSG_HELP, MSG_CONTROL_CLASS, 0, "", 140, 24, &msg_window_state::help_button, "mp_basic_helpbutton"},
      {IDC_MSG_MESSAGE_COUNT, "Static", 0, "0 of 0", 85, l, &msg_window_state::message_counter, "mp_basic_messno"},
  };
}

void create_children(HWND window, msg_window_state* state) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(window, GWL_HINSTANCE));
  for (const Child& c : children()) {
    // Controls start at 0, 0 and get their places from msg_layout. A child window takes its
    // control id through the menu parameter.
    state->*c.slot = CreateWindow(c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, 0, 0, c.width, c.height, window,
                                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), instance, nullptr);
  }
}

void window_create(HWND window) {
  auto* state = static_cast<msg_window_state*>(msg_alloc(sizeof(msg_window_state)));
  auto* list = static_cast<msg_error_struct*>(msg_alloc(sizeof(msg_error_struct)));
  if (state == nullptr || list == nullptr) {
    msg_free(&state);
    msg_free(&list);
    // The window is still being created, so its end is posted, not sent. With no records stored,
    // the window procedure answers MSGM_TERMINATE by asking the shell to close it.
    PostMessage(window, MSGM_TERMINATE, 0, 0);
    return;
  }
  // Both records are stored before the shell is told and the controls are made, since messages
  // arriving meanwhile look them up.
  SetWindowLongPtr(window, MSG_WL_STATE, reinterpret_cast<std::intptr_t>(state));
  SetWindowLongPtr(window, MSG_WL_LIST, reinterpret_cast<std::intptr_t>(list));
  ge_send_message(msg_frame(), QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(msg_mp.instance),
                  reinterpret_cast<LPARAM>(window));
  create_children(window, state);
  msg_read_colors(window);
  msg_initialize_data_structures(window, state, list);
}

void window_destroy(HWND window) {
  msg_close_mtf(0);
  ge_send_message(msg_frame(), QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(msg_mp.instance),
                  reinterpret_cast<LPARAM>(window));
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  if (list != nullptr) {
    if (list->modified) msg_save_error_list(list->path, list);
    msg_handle_record* record = list->handle != 0 ? msg_get_handle_record(list->handle) : nullptr;
    // The handle record forgets its window only if it still names this one.
    if (record != nullptr && record->message_window == window) record->message_window = nullptr;
    msg_free_error_structure(list, 1);
  }
  if (state != nullptr) {
    msg_free_fled_locations(state);
    msg_free(&state);
  }
  // Windows still sends messages after WM_DESTROY; with the slots at zero they take the path for a
  // window without records.
  SetWindowLongPtr(window, MSG_WL_STATE, 0);
  SetWindowLongPtr(window, MSG_WL_LIST, 0);
  // last_counted may point to a message of the list just freed, and a later message at the same
  // address would pass for counted.
  msg_mp.last_counted = nullptr;
}

// Copies up to n characters of text into a field of size bytes.
void copy_title(char* field, std::size_t size, const char* text, std::size_t n) {
  // The shortest of the text, n and the room before the terminator wins: 12 characters into 8
  // bytes with n 20 give 7 and a zero.
  std::size_t length = std::min(std::strlen(text), std::min(n, size - 1));
  std::memcpy(field, text, length);
  field[length] = '\0';
}

void set_owner(HWND window, msg_error_struct* list, msg_handle handle) {
  msg_handle_record* record = msg_get_handle_record(handle);
  list->handle = handle;
  if (record != nullptr) {
    list->module = record->module;
    copy_title(list->title, sizeof list->title, record->title, sizeof record->title);
  }
  // While locked is set, WM_CLOSE is ignored and Close is grey; owned makes msg_msgm_restore leave
  // the list alone.
  list->locked = 1;
  list->owned = 1;
  msg_apply_locked(window, list);
  msg_set_title_bar(window, list, false);
}

void reset(HWND window, msg_window_state* state, msg_error_struct* list) {
  msg_initialize_data_structures(window, state, list);
  list->locked = 1;
  list->owned = 1;
  msg_apply_locked(window, list);
  msg_set_title_bar(window, list, false);
}

void done(HWND window, msg_error_struct* list) {
  // owned stays set, so a finished run is not replaced by a restored file.
  list->locked = 0;
  msg_apply_locked(window, list);
  msg_save_error_list(list->path, list);
}

LRESULT window_messages(HWND window, UINT message, LPARAM lparam, msg_window_state* state, msg_error_struct* list) {
  switch (message) {
    case MSGM_RESET: reset(window, state, list); break;
    case MSGM_ADD:
    case MSGM_ADD_NO_DUPLICATE:
      msg_add_error_cmd(window, state, list, reinterpret_cast<msg_error_msg*>(lparam), message == MSGM_ADD_NO_DUPLICATE);
      break;
    case MSGM_APPEND: msg_append_cmd(window, state, list, reinterpret_cast<const char*>(lparam)); break;
    case MSGM_DONE: done(window, list); break;
    case MSGM_SET_OWNER: set_owner(window, list, static_cast<msg_handle>(lparam)); break;
    case MSGM_RESTORE: msg_msgm_restore(window, static_cast<msg_handle>(lparam)); break;
    default: break;
  }
  return 0;
}

void layout_on_size(HWND window, WPARAM kind, LPARAM size) {
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  // A minimised window keeps its last layout, as the text should not be wrapped to the size of an
  // icon.
  if (state == nullptr || list == nullptr || kind == SIZE_MINIMIZED || IsIconic(window)) return;
  msg_layout(window, state, list, LOWORD(size), HIWORD(size));
}

void min_max_info(LPARAM lparam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  // The tracking size covers the whole window, so the frame is added to the client minimum.
  info->ptMinTrackSize.x = msg_mp.min_client_width + msg_frame_width_extra();
  info->ptMinTrackSize.y = msg_mp.min_client_height + msg_frame_height_extra();
}

LRESULT control_color(WPARAM dc_parameter) {
  HDC dc = reinterpret_cast<HDC>(dc_parameter);
  SetBkColor(dc, clr_c_sys_get_color(dc, CLR_WINDOW_BACKGROUND));
  SetTextColor(dc, msg_mp.normal_color);
  // Windows fills the control's background with the returned brush but does not take it over;
  // msg_mp keeps it until the colours are read again or the module ends.
  return reinterpret_cast<LRESULT>(msg_mp.background);
}

void command(HWND window, WPARAM wparam, msg_window_state* state, msg_error_struct* list) {
  switch (LOWORD(wparam)) {
    case IDM_MSG_SELECT: msg_idm_select(window, list->path, list->module); break;
    case IDM_MSG_SAVE_AS: msg_create_ascii_msg_file(window, list); break;
    case IDM_MSG_PRINT: msg_process_idm_print(window, list->first); break;
    case IDM_MSG_PRINTER_SETUP: prt_setup_printer(window); break;
    case IDM_MSG_PRINT_NOW: msg_print_messages(window, list->first); break;
    case IDC_MSG_HELP: msg_idm_help(window); break;
    case IDC_MSG_MESSAGE: msg_idm_next(window); break;
    case IDC_MSG_LOCATE:
      // A command can come without a click on the button, so the enabled state is tested here.
      if (!IsWindowEnabled(state->locate_button)) break;
      if (msg_floorplan_marked(state)) {
        msg_fled_locate_next(window);
      } else {
        msg_idm_locate(window);
      }
      break;
    case IDC_MSG_FLOORPLAN: msg_check_fled_locate(window); break;
    case IDC_MSG_LOCATE_ALL:
      if (IsWindowEnabled(state->locate_all_button)) msg_fled_locate(window);
      break;
    default: break;
  }
}

void mdi_activate(HWND window, LPARAM activated, msg_error_struct* list) {
  // lparam names the window being activated, and the one losing activation gets this message as
  // well, hence the comparison.
  ge_send_message(msg_frame(), QLSM_MDI_CHILD_ACTIVATE, reinterpret_cast<HWND>(activated) == window ? 1 : 0,
                  reinterpret_cast<LPARAM>(window));
  msg_apply_locked(window, list);
  msg_enable_save_print(window, list);
}

// The frame's menu and the toolbar are shared by the windows, so the functions that set them ask
// this first.
bool is_active_child(HWND window) {
  return msg_mp.client != nullptr &&
         reinterpret_cast<HWND>(SendMessage(msg_mp.client, WM_MDIGETACTIVE, 0, 0)) == window;
}

// Messages of the shell; true when handled, with the answer in *result.
bool supervisor(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case QLSM_CLOSE:
      // This runs window_destroy before it returns, so neither the state nor the list may be used
      // afterwards.
      SendMessage(msg_mp.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
      *result = 1;
      return true;
    case QLSM_DESIGN_CHANGE: msg_qlsm_design_change(window); *result = 0; return true;
    case QLSM_QUERY_DESIGN_CHANGE:
    case QLSM_CLOSE_QUERY: *result = 1; return true;
    case QLSM_HELP: msg_qlsm_help(window, wparam, lparam); *result = 0; return true;
    case QLSM_SYSCOLORCHANGE:
      msg_read_colors(window);
      InvalidateRect(window, nullptr, TRUE);
      UpdateWindow(window);
      *result = 0;
      return true;
    case QLSM_GET_VERSION: {
      const char* full = ge_get_cfg("FULL_VERSION");
      *result = reinterpret_cast<LRESULT>(msg_version_text(full != nullptr && strcasecmp(full, "on") == 0));
      return true;
    }
    default: return false;
  }
}

}  // namespace

// --- The window procedure -----------------------------------------------------------------------------------

LRESULT msg_error_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Creation comes before the lookup because the records do not exist yet.
  if (message == WM_CREATE) {
    window_create(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    window_destroy(window);
    return 0;
  }
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  // Messages that come before WM_CREATE or after WM_DESTROY also end here.
  if (state == nullptr || list == nullptr) {
    // A window whose records could not be made only closes itself.
    if (message == MSGM_TERMINATE) ge_send_message(msg_frame(), QLSM_CLOSE, 1, reinterpret_cast<LPARAM>(window));
    if (message == QLSM_CLOSE) SendMessage(msg_mp.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    return message == QLSM_CLOSE || message == QLSM_CLOSE_QUERY ? 1 : DefMDIChildProc(window, message, wparam, lparam);
  }
  // This test needs the MSGM_ numbers to lie together between MSGM_RESET and
  // MSGM_ADD_NO_DUPLICATE.
  if (message >= MSGM_RESET && message <= MSGM_ADD_NO_DUPLICATE) {
    if (message == MSGM_TERMINATE) {
      ge_send_message(msg_frame(), QLSM_CLOSE, 1, reinterpret_cast<LPARAM>(window));
      return 0;
    }
    return window_messages(window, message, lparam, state, list);
  }
  LRESULT result = 0;
  if (supervisor(window, message, wparam, lparam, &result)) return result;
  // Cases that break go on to DefMDIChildProc as well, which needs WM_SIZE and WM_GETMINMAXINFO
  // for the upkeep of a maximised MDI child; those that return are finished.
  switch (message) {
    case WM_SIZE: layout_on_size(window, wparam, lparam); break;
    case WM_PAINT: msg_paint(window, state, list); return 0;
    case WM_CLOSE:
      // The window does not destroy itself: it asks the shell, and goes when QLSM_CLOSE comes in.
      if (!list->locked) ge_send_message(msg_frame(), QLSM_CLOSE, 1, reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_ERASEBKGND:
      if (IsIconic(window)) return 0;
      break;
    case WM_GETMINMAXINFO: min_max_info(lparam); break;
    case WM_KEYDOWN: msg_wm_keydown(window, wparam); return 0;
    case WM_COMMAND: command(window, wparam, state, list); return 0;
    case WM_VSCROLL: msg_wm_vscroll(window, state, wparam); return 0;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: return control_color(wparam);
    case WM_LBUTTONDOWN: msg_wm_message_select(window, state, list, lparam); break;
    case WM_LBUTTONDBLCLK: msg_wm_message_dblclk(window, state, list, lparam); break;
    case WM_MDIACTIVATE: mdi_activate(window, lparam, list); break;
    default: break;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}

// --- Layout ---------------------------------------------------------------------------------------------------

void msg_layout(HWND window, msg_window_state* state, msg_error_struct* list, int width, int height) {
  const int w = picture_width(MSG_PICT_MESSAGE), h = picture_height(MSG_PICT_MESSAGE);
  const int l = msg_mp.line_height, s = msg_mp.min_status_height;
  const int scroll = GetSystemMetrics(SM_CXVSCROLL);
  // Whole lines only: a height of 250 with a status height of 75 and lines of 16 gives 10 lines,
  // 160 pixels, and the 15 left over go to the status area.
  int lines = (height - s) / l;
  // A window lower than its status area can give a negative count.
  if (lines < 0) lines = 0;
  // The extra pixel puts the scroll bar's right edge one pixel outside the client area.
  state->text_rect = RECT{0, 0, width - scroll + 1, lines * l};
  const int t = state->text_rect.bottom;
  state->status_rect = RECT{0, t, width, height};
  MoveWindow(state->scroll, state->text_rect.right, 0, scroll, t, TRUE);
  // Wrapping to a new width renumbers the lines, so the top line is turned into a position before
  // msg_set_up_line_list and back into a line after it.
  int number = msg_save_position(state->top_line, list);
  state->line_count = msg_set_up_line_list(window, list, state->text_rect.right);
  state->top_line = msg_restore_position(number, list);
  msg_set_vscroll(state);
  // With w 100 this column starts at 199, and the counters, 88 wide from 110, end at 198, just
  // short of it.
  const int right_column = static_cast<int>(1.8 * w + 19);
  const int counter_width = static_cast<int>(0.8 * w) + 8;
  auto place = [](HWND c, int x, int y) { SetWindowPos(c, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); };
  place(state->message_button, 5, t + 5);
  place(state->floorplan_box, right_column, t + 5);
  place(state->locate_button, 5, t + 10 + h);
  place(state->locate_all_button, right_column, t + 10 + h);
  SetWindowPos(state->message_counter, nullptr, w + 10, t + 7, counter_width, h, SWP_NOZORDER);
  SetWindowPos(state->location_counter, nullptr, w + 10, t + 14 + h, counter_width, h, SWP_NOZORDER);
  place(state->help_button, width - 145, t + 7);
}

// --- Title, locked state, Save and Print -------------------------------------------------------------------------

void msg_set_title_bar(HWND window, const msg_error_struct* list, bool restored) {
  if (list->title[0] == '\0') {
    SetWindowText(window, "Message Processor");
    return;
  }
  std::string title = list->title;
  if (restored) title += " (Restored)";
  ge_set_window_text(window, "Messages", title.c_str());
}

void msg_apply_locked(HWND window, const msg_error_struct* list) {
  // An inactive window leaves its Close item as it is; mdi_activate calls this again on a change
  // of activation.
  if (!is_active_child(window)) return;
  HMENU system = GetSystemMenu(window, FALSE);
  if (system != nullptr) EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (list->locked ? MF_GRAYED : MF_ENABLED));
}

void msg_enable_save_print(HWND window, const msg_error_struct* list) {
  if (!is_active_child(window)) return;
  // Menu items and toolbar buttons for Print and Save are set together from this one test, so they
  // agree.
  const bool some = list->message_count > 0;
  HMENU menu = msg_mp.frame != nullptr ? GetMenu(msg_mp.frame) : nullptr;
  if (menu != nullptr) {
    EnableMenuItem(menu, IDM_MSG_PRINT, MF_BYCOMMAND | (some ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, IDM_MSG_SAVE_AS, MF_BYCOMMAND | (some ? MF_ENABLED : MF_GRAYED));
  }
  tlm_api_button_enable(MSG_MODULE_ID, IDM_MSG_PRINT_NOW, some ? 1 : 0);
  tlm_api_button_enable(MSG_MODULE_ID, IDM_MSG_SAVE_AS, some ? 1 : 0);
}

void msg_bring_forward(HWND window) {
  if (msg_mp.client == nullptr || GetActiveWindow() != msg_mp.frame || IsIconic(window)) return;
  BOOL maximised = FALSE;
  HWND active = reinterpret_cast<HWND>(SendMessage(msg_mp.client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
  if (active == window || maximised) return;
  // Activating the window and then the former one leaves it just beneath the active window, so it
  // comes into view without keeping the activation. Under a maximised window this would show
  // nothing, hence the return above.
  SendMessage(msg_mp.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  if (active != nullptr) SendMessage(msg_mp.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(active), 0);
}

// --- Restore and design change --------------------------------------------------------------------------------------

void msg_msgm_restore(HWND window, msg_handle handle) {
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  // A list that a reporting tool has taken, whether still running or done, is not overwritten by a
  // file.
  if (list->owned) return;
  msg_handle_record* record = msg_get_handle_record(handle);
  // Handle and module are set before the restore, which is given the module, and stay set if it
  // fails.
  list->handle = handle;
  if (record != nullptr) list->module = record->module;
  if (!msg_restore_error_list(window, list->path, list->module, state, list)) return;
  msg_set_title_bar(window, list, true);
  // The title the list has after the restore goes back into the handle record.
  if (record != nullptr) copy_title(record->title, sizeof record->title, list->title, sizeof record->title - 1);
  state->line_count = msg_set_up_line_list(window, list, state->text_rect.right);
  msg_set_vscroll(state);
  EnableWindow(state->message_button, TRUE);
  msg_enable_save_print(window, list);
  msg_update_status(list, state);
  InvalidateRect(window, nullptr, TRUE);
}

void msg_qlsm_design_change(HWND window) {
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  char path[1024] = "";
  if (!msg_project_file(path, GE_FT_MMF)) path[0] = '\0';
  // The same message file means the same messages, so the window is left as it is. Otherwise a
  // changed list is saved under its old path before the data is set up anew.
  if (ge_strcmp_paths(path, list->path) == 0) return;
  if (list->modified) msg_save_error_list(list->path, list);
  msg_initialize_data_structures(window, state, list);
  msg_set_title_bar(window, list, false);
}

// --- Help --------------------------------------------------------------------------------------------------------------

void msg_idm_help(HWND window) {
  msg_error_struct* list = msg_list_of(window);
  if (list == nullptr || list->present == nullptr || list->present->text == nullptr) {
    hlp_display_help_topic(kContextTopic);
    return;
  }
  char topic[MSG_TEXT_SIZE + 1];
  msg_get_msg_name(topic, list->present->text);
  hlp_display_help_topic(topic);
}

void msg_qlsm_help(HWND window, WPARAM kind, LPARAM where) {
  std::string topic = kContextTopic;
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  if (kind == 1) {
    if (LOWORD(where) == IDC_MSG_HELP) topic = "mp_basic_helpbutton";
  } else if (kind == 2) {
    // The casts to SHORT keep coordinates left of or above the window negative.
    POINT p{static_cast<SHORT>(LOWORD(where)), static_cast<SHORT>(HIWORD(where))};
    if (PtInRect(&state->text_rect, p)) {
      int line = state->top_line + p.y / msg_mp.line_height;
      if (line < list->line_count) {
        // This moves list->display, which is then read for the message under the pointer; the
        // selected message, list->present, is not used here.
        msg_set_display_ptr(list, line);
        char name[MSG_TEXT_SIZE + 1] = "";
        if (list->display != nullptr && list->display->text != nullptr) msg_get_msg_name(name, list->display->text);
        if (name[0] != '\0') topic = name;
      }
    } else {
      // ChildWindowFromPoint finds disabled controls too, so a grey button still has help. Where
      // there is no control it returns the window itself, which the loop leaves out.
      HWND child = ChildWindowFromPoint(window, p);
      for (const Child& c : children()) {
        if (child != nullptr && child != window && GetDlgCtrlID(child) == c.id && c.help != nullptr) topic = c.help;
      }
    }
  }
  hlp_display_help_topic(topic.c_str());
}

// --- Picture buttons ------------------------------------------------------------------------------------------------------

namespace {

void redraw(HWND button) {
  InvalidateRect(button, nullptr, FALSE);
  UpdateWindow(button);
}

bool over_pressed_half(HWND button, LPARAM lparam, WORD state) {
  RECT r{};
  GetClientRect(button, &r);
  POINT p{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
  if (!PtInRect(&r, p)) return false;
  // Split as in WM_LBUTTONDOWN: in a button 101 wide, x 49 is left and 50 is right.
  bool right = p.x >= (r.right - r.left) / 2;
  return state == MSG_BUTTON_RIGHT ? right : !right;
}

void button_acts(HWND button, WORD half) {
  HWND window = GetParent(button);
  msg_window_state* state = msg_state_of(window);
  if (state == nullptr) return;
  const bool right = half == MSG_BUTTON_RIGHT;
  switch (GetDlgCtrlID(button)) {
    case IDC_MSG_MESSAGE: right ? msg_idm_next(window) : msg_idm_previous(window); break;
    case IDC_MSG_LOCATE:
      // The mark is read at each press, so the halves step through names or sources as the box
      // stands now.
      if (msg_floorplan_marked(state)) {
        right ? msg_fled_locate_next(window) : msg_fled_locate_previous(window);
      } else {
        right ? msg_idm_locate(window) : msg_process_locate_previous(window);
      }
      break;
    case IDC_MSG_LOCATE_ALL:
      if (IsWindowEnabled(state->locate_all_button)) msg_fled_locate(window);
      break;
    case IDC_MSG_HELP: msg_idm_help(window); break;
    default: break;
  }
}

void paint_button(HWND button) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(button, &ps);
  pict_info* pict = button_pictures(button);
  if (pict != nullptr) {
    WORD state = GetWindowWord(button, 0);
    // A pressed button whose pointer has left the pressed half is drawn as up, though its state
    // word still names the half.
    if ((state == MSG_BUTTON_RIGHT || state == MSG_BUTTON_LEFT) && !msg_mp.pressed_look) state = MSG_BUTTON_UP;
    // The state is also the index of the picture; one beyond the set falls back to picture 0. The
    // set is shared by the windows, so current, x and y are written before each drawing.
    pict->current = state < pict->count ? state : 0;
    pict->x = pict->y = 0;
    ge_draw_pict(pict, dc);
  }
  EndPaint(button, &ps);
}

}  // namespace

LRESULT msg_control_window_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ENABLE:
      // EnableWindow on a picture button ends up here and leaves its result in the state word,
      // which paint_button goes by.
      SetWindowWord(button, 0, wparam ? MSG_BUTTON_UP : MSG_BUTTON_DISABLED);
      redraw(button);
      return 0;
    case WM_PAINT: paint_button(button); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The capture brings the release to this button even when the pointer has left it.
      SetCapture(button);
      RECT r{};
      GetClientRect(button, &r);
      SetWindowWord(button, 0,
                    static_cast<SHORT>(LOWORD(lparam)) >= (r.right - r.left) / 2 ? MSG_BUTTON_RIGHT : MSG_BUTTON_LEFT);
      // One flag serves all the buttons, because just one can hold the capture at a time.
      msg_mp.pressed_look = 1;
      redraw(button);
      return 0;
    }
    case WM_MOUSEMOVE: {
      WORD state = GetWindowWord(button, 0);
      if (GetCapture() != button || (state != MSG_BUTTON_RIGHT && state != MSG_BUTTON_LEFT)) return 0;
      int look = over_pressed_half(button, lparam, state) ? 1 : 0;
      // Redrawn just when the pointer crosses the edge of the pressed half, not on each move.
      if (look != msg_mp.pressed_look) {
        msg_mp.pressed_look = look;
        redraw(button);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      WORD state = GetWindowWord(button, 0);
      if (GetCapture() == button) ReleaseCapture();
      if (state != MSG_BUTTON_RIGHT && state != MSG_BUTTON_LEFT) return 0;
      // The word goes back to up before the action runs: if the action disables this button,
      // WM_ENABLE writes its own state there, which a later reset would wipe out.
      SetWindowWord(button, 0, MSG_BUTTON_UP);
      redraw(button);
      // A release off the pressed half cancels: the button is drawn up and nothing is done.
      if (msg_mp.pressed_look) {
        msg_mp.pressed_look = 0;
        button_acts(button, state);
      }
      return 0;
    }
    default: return DefWindowProc(button, message, wparam, lparam);
  }
}
