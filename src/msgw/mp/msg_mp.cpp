// The Message Processor module: its entry points, start-up and exit, the
// two window classes, the text metrics and sizes every window shares, the
// colours, and where a new window opens next to the tool that reports.

#include <algorithm>
#include <cstring>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"

// Starts and ends the module, and holds in msg_mp what its windows share: handles, pictures, text
// metrics, colours and sizes. msg_qls_init registers the classes, loads the pictures and then
// reads the metrics, in that order, because the smallest window size is worked out from both
// pictures and text. msg_qls_entry opens a window where msg_calc_init_window_position puts it,
// beside the reporting tool's window if that is known. Each window keeps two records in its extra
// bytes, which msg_state_of and msg_list_of read back.
msg_processor_state msg_mp;
int msg_print_headers = 0;

namespace {

// The table is handed over without a count, so the row with id 0 closes it.
const tlm_tool_desc kToolbar[] = {
    {IDM_MSG_PRINT_NOW, "fprint", "MSG FIle Print", 0, WM_COMMAND, IDM_MSG_PRINT_NOW, 0},
    {IDM_MSG_SAVE_AS, "fsave", "MSG File Save Messages As...", 0, WM_COMMAND, IDM_MSG_SAVE_AS, 0},
    {0, "", "", 0, 0, 0, 0},
};

const char* const kIconNames[4] = {"msg_normal_icon", "msg_info_icon", "msg_warning_icon", "msg_error_icon"};
// The place of a name here is its slot in msg_mp.buttons, which the MSG_PICT_ constants index.
const char* const kButtonNames[4] = {"msg_message_button", "msg_locate_button", "msg_help_button",
                                     "msg_locate_all_button"};

void load_pictures(HINSTANCE instance) {
  msg_register_pictures(instance);
  for (int i = 0; i < 4; ++i) {
    if (msg_mp.icons[i] == nullptr) msg_mp.icons[i] = ge_init_pict_info(kIconNames[i], 1, 0, instance);
    if (msg_mp.buttons[i] == nullptr) msg_mp.buttons[i] = ge_init_pict_info(kButtonNames[i], 1, 1, instance);
  }
}

void compute_sizes() {
  const pict_info* message = msg_mp.buttons[MSG_PICT_MESSAGE];
  const int w = message != nullptr ? message->width : 0;
  const int h = message != nullptr ? message->height : 0;
  const int l = msg_mp.line_height;
  // Two button rows of height h, with 5 pixels above, between and below them, as msg_layout places
  // them.
  msg_mp.min_status_height = 2 * h + 15;
  // The check box stands at 1.8 w + 19 (msg_layout) and the Help on Message
  // button, 140 wide, 145 from the right edge: the narrowest window keeps
  // 5 pixels between them.
  const int beside = static_cast<int>(1.8 * w + 19) + 225 + 5 + 145;
  // The first sum wins while w is under 65. With w 100 the two are 567 and 574, so the window
  // needs 574.
  msg_mp.min_client_width = std::max(static_cast<int>(1.6 * w + 140 + 225 + 42), beside);
  msg_mp.min_client_height = 2 * l + msg_mp.min_status_height;
  msg_mp.default_client_height = 4 * l + msg_mp.min_status_height;
}

}  // namespace

// --- Entry points ------------------------------------------------------------------------------------

int msg_DllEntry() { return 1; }

int msg_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = MSG_MODULE_ID;
  record->version = 1;
  record->module_type = MAPP_TYPE_MESSAGE_PROCESSOR;
  record->several_copies = 1;
  record->init_priority = 16;
  record->exit_priority = 0xFFF0;
  ge_strncpy(record->menu_text, "&Message Processor", sizeof record->menu_text);
  ge_strncpy(record->prefix, "MSG", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "msg", sizeof record->bitmap_name);
  record->toolbar_buttons = kToolbar;
  return 1;
}

int msg_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  msg_mp.frame = frame;
  msg_mp.client = client;
  msg_mp.instance = instance;
  msg_mdi_frame_window = frame;
  msg_mdi_client_window = client;
  msg_register_string_table();
  // Command-line mode has no windows, so just the string table and the settings are set up.
  if (!ge_in_command_line_mode()) {
    msg_register(instance);
    msg_register_dialogs(instance);
    msg_register_menus(instance);
    load_pictures(instance);
    msg_read_metrics(frame);
  }
  msg_read_settings();
  return 1;
}

HWND msg_qls_entry(HWND, HWND client, HINSTANCE instance) {
  msg_handle_record* record = msg_current_handle != 0 ? msg_get_handle_record(msg_current_handle) : nullptr;
  int minimised = 0;
  // The right and bottom of this rectangle hold a width and a height, not edges, as WM_MDICREATE
  // wants them.
  RECT place = msg_calc_init_window_position(record != nullptr ? record->owner_window : nullptr, &minimised);
  MDICREATESTRUCT create{MSG_WINDOW_CLASS,
                         "Message Processor",
                         instance != nullptr ? instance : msg_mp.instance,
                         place.left,
                         place.top,
                         place.right,
                         place.bottom,
                         minimised ? static_cast<DWORD>(WS_MINIMIZE) : 0u,
                         0};
  return reinterpret_cast<HWND>(SendMessage(client != nullptr ? client : msg_mp.client, WM_MDICREATE, 0,
                                            reinterpret_cast<LPARAM>(&create)));
}

int msg_qls_exit() {
  if (msg_mp.background != nullptr) DeleteObject(msg_mp.background);
  msg_mp.background = nullptr;
  for (pict_info*& pict : msg_mp.icons) ge_free_pict_info(&pict);
  for (pict_info*& pict : msg_mp.buttons) ge_free_pict_info(&pict);
  return 1;
}

// --- Classes, metrics and colours ----------------------------------------------------------------------------

int msg_register(HINSTANCE instance) {
  WNDCLASS window{};
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to reach the window, where a double click locates.
  window.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  window.lpfnWndProc = msg_error_window_proc;
  window.cbWndExtra = MSG_WINDOW_EXTRA;
  window.hInstance = instance;
  window.hIcon = ge_load_window_icon(instance, "msg_normal_icon0");
  window.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window.lpszClassName = MSG_WINDOW_CLASS;
  if (RegisterClass(&window) == 0) return 0;
  WNDCLASS control{};
  control.lpfnWndProc = msg_control_window_procedure;
  // Two bytes hold one WORD, the button's state, which msg_control_window_procedure keeps.
  control.cbWndExtra = 2;
  control.hInstance = instance;
  control.hCursor = LoadCursor(nullptr, IDC_ARROW);
  control.lpszClassName = MSG_CONTROL_CLASS;
  return RegisterClass(&control) != 0 ? 1 : 0;
}

void msg_read_metrics(HWND frame) {
  HDC dc = GetDC(frame);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // At least 1, because layout and clicks divide by the line height.
  msg_mp.line_height = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  msg_mp.tab_width = 4;
  std::fill(std::begin(msg_mp.char_widths), std::end(msg_mp.char_widths), 0);
  // The character goes through unsigned char because a signed one such as 0xA0 would become a huge
  // UINT and be clamped to 255 instead of staying 160.
  const UINT first = std::min<UINT>(static_cast<UINT>(static_cast<unsigned char>(tm.tmFirstChar)), 255);
  const UINT last = std::min<UINT>(static_cast<UINT>(static_cast<unsigned char>(tm.tmLastChar)), 255);
  // Widths go in from index first on, so the table is indexed by character code; codes outside the
  // font keep 0.
  if (first <= last) GetCharWidth(dc, first, last, msg_mp.char_widths + first);
  ReleaseDC(frame, dc);
  compute_sizes();
}

void msg_read_colors(HWND window) {
  HDC dc = GetDC(window);
  msg_mp.warning_color = clr_c_sys_get_color(dc, CLR_MESSAGES_WARNING);
  msg_mp.error_color = clr_c_sys_get_color(dc, CLR_MESSAGES_ERROR);
  msg_mp.info_color = clr_c_sys_get_color(dc, CLR_MESSAGE_INFO);
  msg_mp.normal_color = clr_c_sys_get_color(dc, CLR_TEXT);
  COLORREF background = clr_c_sys_get_color(dc, CLR_WINDOW_BACKGROUND);
  ReleaseDC(window, dc);
  // Each new window and each colour change comes here, so the former brush has to be deleted or it
  // would leak.
  if (msg_mp.background != nullptr) DeleteObject(msg_mp.background);
  msg_mp.background = CreateSolidBrush(background);
}

// Null before window_create has stored the record and again after window_destroy, so the window
// procedure tests for it.
msg_window_state* msg_state_of(HWND window) {
  return reinterpret_cast<msg_window_state*>(GetWindowLongPtr(window, MSG_WL_STATE));
}

msg_error_struct* msg_list_of(HWND window) {
  return reinterpret_cast<msg_error_struct*>(GetWindowLongPtr(window, MSG_WL_LIST));
}

bool msg_is_processor_window(HWND window) {
  char name[64] = "";
  return window != nullptr && IsWindow(window) && GetClassName(window, name, sizeof name) > 0 &&
         std::strcmp(name, MSG_WINDOW_CLASS) == 0;
}

int msg_frame_width_extra() { return 2 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXBORDER); }

int msg_frame_height_extra() {
  return GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + 2 * GetSystemMetrics(SM_CYBORDER);
}

// --- Placement --------------------------------------------------------------------------------------------

RECT msg_place_beside(const RECT& c, const RECT& owner, int min_width, int min_height, int default_height) {
  // The owner is cut to the client area, so the rooms are measured from its visible part. Example:
  // in a client area of 1000 by 800, an owner of 600 by 500 in the top left corner leaves 300
  // below and 400 on the right.
  RECT o{std::max(owner.left, c.left), std::max(owner.top, c.top), std::min(owner.right, c.right),
         std::min(owner.bottom, c.bottom)};
  // Below or above the owner, as wide as it.
  int x = o.left, width = o.right - o.left, y, height;
  const int below_room = c.bottom - o.bottom, above_room = o.top - c.top;
  const bool below = below_room > above_room;
  if (below) {
    y = o.bottom;
    height = std::min(default_height, below_room);
  } else {
    height = std::min(default_height, above_room);
    y = o.top - height;
  }
  // Beside the owner, as high as it.
  const int left_room = o.left - c.left, right_room = c.right - o.right;
  const bool left = left_room > right_room;
  const int side_y = o.top, side_height = o.bottom - o.top;
  const int side_width = left ? left_room : right_room;
  const int side_x = left ? o.left - left_room : o.right;
  auto area = [](int w, int h) { return static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h); };
  // In that example, with a default height of 200, the place below is 600 by 200 and the one on
  // the right 400 by 500, which is larger and is taken. On equal areas the place below or above
  // stays.
  if (area(side_width, side_height) > area(width, height)) {
    x = side_x;
    y = side_y;
    width = side_width;
    height = side_height;
  }
  // A window too low under its owner grows upwards over it, so its bottom edge stays where it was.
  if (height < min_height) {
    if (below) y -= min_height - height;
    height = min_height;
  }
  // A window too narrow on the right grows to the left: 400 wide at x 600 with a minimum of 574
  // becomes 574 wide at x 426, still ending at 1000.
  if (width < min_width) {
    if (!left) x -= min_width - width;
    width = min_width;
  }
  // MDI children are placed relative to the client area, so its corner is taken off.
  return RECT{x - c.left, y - c.top, width, height};
}

RECT msg_calc_init_window_position(HWND owner, int* minimised) {
  const int min_width = msg_mp.min_client_width + msg_frame_width_extra();
  const int min_height = msg_mp.min_client_height + msg_frame_height_extra();
  const int default_height = msg_mp.default_client_height + msg_frame_height_extra();
  *minimised = 0;
  // Without a live owner Windows chooses the place and just the size is given.
  if (owner == nullptr || !IsWindow(owner)) return RECT{CW_USEDEFAULT, CW_USEDEFAULT, min_width, default_height};
  RECT c{}, o{};
  GetWindowRect(msg_mp.client, &c);
  GetWindowRect(owner, &o);
  *minimised = IsIconic(owner) ? 1 : 0;
  return msg_place_beside(c, o, min_width, min_height, default_height);
}
