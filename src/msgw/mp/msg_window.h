// The Message Processor window: module state, the window's records and the
// operations of its list, locating and printing (internals of the message
// module; the module's face is msg.h).
#pragma once

#include <cstdint>
#include <string>

#include "genlib/app/ge_meter.h"
#include "msgw/msg.h"
#include "mw/mw_types.h"

// --- Control ids, commands and window messages ----------------------------------------------------------

inline constexpr int IDC_MSG_SCROLL = 10;
inline constexpr int IDC_MSG_HELP = 16643;
inline constexpr int IDC_MSG_MESSAGE = 16644;
inline constexpr int IDC_MSG_LOCATE = 16645;
inline constexpr int IDC_MSG_LOCATION_COUNT = 16646;
inline constexpr int IDC_MSG_MESSAGE_COUNT = 16647;
inline constexpr int IDC_MSG_FLOORPLAN = 16649;
inline constexpr int IDC_MSG_LOCATE_ALL = 16656;

inline constexpr int IDM_MSG_SELECT = 16385;
inline constexpr int IDM_MSG_SAVE_AS = 16386;
inline constexpr int IDM_MSG_PRINT = 16387;
inline constexpr int IDM_MSG_PRINTER_SETUP = 16388;
inline constexpr int IDM_MSG_PRINT_NOW = 16391;

// Supervisor messages of the shell the window sends or receives.
inline constexpr UINT QLSM_CLOSE = 1026;
inline constexpr UINT QLSM_DESIGN_CHANGE = 1027;
inline constexpr UINT QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT QLSM_HELP = 1032;
inline constexpr UINT QLSM_LOCATE = 1034;
inline constexpr UINT QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT QLSM_CREATE_APP = 1043;
inline constexpr UINT QLSM_SYSCOLORCHANGE = 1046;
inline constexpr UINT QLSM_CLOSE_QUERY = 1047;
inline constexpr UINT QLSM_GET_VERSION = 1056;
inline constexpr UINT QLSM_FLED_LOCATE = 1078;

inline constexpr int MSG_MODULE_ID = 2;
inline constexpr const char* MSG_WINDOW_CLASS = "OVANTI_PRIMARY imsg_class";
inline constexpr const char* MSG_CONTROL_CLASS = "MSG CONTROL";

// Window extra bytes: the shell's tool-instance id, the state record and the list.
inline constexpr int MSG_WL_TOOL_ID = 0;
inline constexpr int MSG_WL_STATE = 8;
inline constexpr int MSG_WL_LIST = 16;
inline constexpr int MSG_WINDOW_EXTRA = 24;

// Display-line array: grows by 512 entries up to 15,872.
inline constexpr int MSG_LINE_STEP = 512;
inline constexpr int MSG_LINE_LIMIT = 16384;

// Icon states.
inline constexpr int MSG_ICON_NORMAL = 0;
inline constexpr int MSG_ICON_INFO = 1;
inline constexpr int MSG_ICON_WARNING = 2;
inline constexpr int MSG_ICON_ERROR = 3;

// Picture button states (the picture index drawn).
inline constexpr WORD MSG_BUTTON_UP = 0;
inline constexpr WORD MSG_BUTTON_RIGHT = 1;
inline constexpr WORD MSG_BUTTON_LEFT = 2;
inline constexpr WORD MSG_BUTTON_DISABLED = 3;

// --- Records ------------------------------------------------------------------------------------------------

// One distinct floorplan name of the present message (circular list).
struct msg_fled_location {
  msg_fled_location* next;
  msg_fled_location* previous;
  char* name;
  std::int16_t ordinal;
};

// The view of one Message Processor window.
struct msg_window_state {
  HWND scroll;
  HWND message_button;
  HWND locate_button;
  HWND help_button;
  HWND locate_all_button;
  HWND floorplan_box;
  HWND message_counter;
  HWND location_counter;
  RECT status_rect;
  RECT text_rect;
  std::int32_t top_line;
  std::int32_t max_top_line;
  std::int32_t line_count;
  std::int32_t icon_state;
  std::int32_t icon_index;
  std::int32_t fled_count;
  msg_fled_location* fled_first;
  msg_fled_location* fled_current;
};

// One update range: a first display line and a number of lines.
struct msg_line_range {
  int first;
  int count;
};

// State shared by every Message Processor window.
struct msg_processor_state {
  HWND frame = nullptr;
  HWND client = nullptr;
  HINSTANCE instance = nullptr;
  int line_height = 16;
  int tab_width = 4;
  int char_widths[256] = {};
  pict_info* icons[4] = {};    // normal, info, warning, error
  pict_info* buttons[4] = {};  // message, locate, help, locate all
  int min_client_width = 0;
  int min_status_height = 0;
  int min_client_height = 0;
  int default_client_height = 0;
  COLORREF warning_color = 0;
  COLORREF error_color = 0;
  COLORREF info_color = 0;
  COLORREF normal_color = 0;
  HBRUSH background = nullptr;
  int pressed_look = 0;
  const msg_error_msg* last_counted = nullptr;  // present message of the last recount (locate status)
};
extern msg_processor_state msg_mp;
extern int msg_print_headers;

// Picture sets of the buttons, by index in msg_mp.buttons.
inline constexpr int MSG_PICT_MESSAGE = 0;
inline constexpr int MSG_PICT_LOCATE = 1;
inline constexpr int MSG_PICT_HELP = 2;
inline constexpr int MSG_PICT_LOCATE_ALL = 3;

// --- Module (msg_mp.cpp) -----------------------------------------------------------------------------

// Registers the two window classes; 1 when both are registered.
int msg_register(HINSTANCE instance);
// Line height, character widths and the sizes from the button pictures.
void msg_read_metrics(HWND frame);
// Reads the colours and re-creates the background brush.
void msg_read_colors(HWND window);
// The window's records (null before WM_CREATE stored them).
msg_window_state* msg_state_of(HWND window);
msg_error_struct* msg_list_of(HWND window);
// Whether window is a Message Processor window.
bool msg_is_processor_window(HWND window);
// Position and size of a new window next to owner inside the MDI client;
// sets *minimised when the owner is minimised.
RECT msg_calc_init_window_position(HWND owner, int* minimised);
// The placement rule itself, in screen coordinates: client area c, owner o.
// Returns (x, y, width, height) relative to the client.
RECT msg_place_beside(const RECT& c, const RECT& o, int min_width, int min_height, int default_height);
// Whole-window additions of the frame to client sizes.
int msg_frame_width_extra();
int msg_frame_height_extra();
// The artwork of the eight picture series, registered under instance.
void msg_register_pictures(HINSTANCE instance);

// --- Window (msg_mp_window.cpp) ----------------------------------------------------------------------------

LRESULT msg_error_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT msg_control_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// "Messages - title" (" (Restored)" after a restore), or "Message Processor".
void msg_set_title_bar(HWND window, const msg_error_struct* list, bool restored);
// Locked state in the system menu and Save/Print by the message count.
void msg_apply_locked(HWND window, const msg_error_struct* list);
void msg_enable_save_print(HWND window, const msg_error_struct* list);
// Brings the window forward for its first message (the user's tool keeps the focus).
void msg_bring_forward(HWND window);
void msg_msgm_restore(HWND window, msg_handle handle);
void msg_qlsm_design_change(HWND window);
void msg_idm_help(HWND window);
void msg_qlsm_help(HWND window, WPARAM kind, LPARAM where);
// Lays the window out for a client area of width x height.
void msg_layout(HWND window, msg_window_state* state, msg_error_struct* list, int width, int height);

// --- List (msg_list.cpp) ---------------------------------------------------------------------------------

void msg_initialize_data_structures(HWND window, msg_window_state* state, msg_error_struct* list);
void msg_add_error_cmd(HWND window, msg_window_state* state, msg_error_struct* list, msg_error_msg* message,
                       int no_duplicate);
void msg_append_cmd(HWND window, msg_window_state* state, msg_error_struct* list, const char* text);
// Cuts the next segment off rest into segment (Algorithms 4 of the list).
void msg_get_segment(std::string& rest, std::string& segment, int width, int segment_number);
int msg_set_up_line_list(HWND window, msg_error_struct* list, int width);
int msg_update_line_list(HWND window, msg_error_struct* list, int width);
int msg_save_position(int top_line, const msg_error_struct* list);
int msg_restore_position(int number, const msg_error_struct* list);
int msg_increase_max_lines(HWND window, msg_error_struct* list);
// The message's text without hidden segments into buffer (MSG_TEXT_SIZE).
void msg_copy_msg_text(char* buffer, const msg_error_msg* message);
// The same, whole.
std::string msg_message_text(const msg_error_msg* message);
bool msg_selected(const msg_error_struct* list, int line);
bool msg_is_duplicate(const msg_error_msg* listed, const msg_error_msg* message);

// --- View (msg_view.cpp) -----------------------------------------------------------------------------------

// Number of whole lines in the text rectangle.
int msg_visible_lines(const msg_window_state* state);
void msg_update_display(HWND window, msg_window_state* state, int first_new_line);
void msg_set_vscroll(msg_window_state* state);
void msg_wm_vscroll(HWND window, msg_window_state* state, WPARAM wparam);
void msg_wm_keydown(HWND window, WPARAM key);
void msg_increment_scroll(HWND window, msg_window_state* state, int lines);
void msg_set_display_ptr(msg_error_struct* list, int line);
void msg_set_present_msg(msg_error_struct* list);
void msg_draw_text_lines(msg_error_struct* list, HDC dc, int first, int end, int width, int top);
void msg_paint(HWND window, msg_window_state* state, msg_error_struct* list);
void msg_wm_message_select(HWND window, msg_window_state* state, msg_error_struct* list, LPARAM lparam);
void msg_idm_next(HWND window);
void msg_idm_previous(HWND window);
void msg_set_update_list(const msg_error_struct* list, msg_line_range ranges[2], int new_number);
void msg_invalidate_rgn(HWND window, const msg_window_state* state, const msg_line_range ranges[2]);
void msg_check_scroll(HWND window, msg_window_state* state, const msg_line_range& selection);
void msg_update_status(const msg_error_struct* list, msg_window_state* state);
// Shows "number of count" in a counter.
void msg_set_counter(HWND counter, int number, int count);
void msg_update_icon_state(HWND window, msg_window_state* state, msg_type type);
// The counters after a selection change: plain or, with the check box
// marked, the floorplan variant.
void msg_update_counters(HWND window, msg_window_state* state, msg_error_struct* list);

// --- Locating (msg_locate.cpp) -------------------------------------------------------------------------------

void msg_idm_locate(HWND window);
void msg_process_locate_previous(HWND window);
msg_location_node* msg_next_location(msg_location_node* current, const msg_error_msg* message);
msg_location_node* msg_previous_location(msg_location_node* current, const msg_error_msg* message);
void msg_send_locate_msg(msg_window_state* state, msg_error_struct* list);
void msg_fled_locate_next(HWND window);
void msg_fled_locate_previous(HWND window);
void msg_invoke_fled_locate(const char* name);
void msg_fled_locate(HWND window);
void msg_check_fled_locate(HWND window);
int msg_check_locate_status(HWND window, msg_window_state* state, msg_error_struct* list);
void msg_update_fled_location_status(HWND window, msg_error_struct* list, msg_window_state* state);
int msg_update_total_fled_locations(HWND window);
// The floorplan name of the current location, empty when none.
std::string msg_get_locate_path(msg_error_struct* list, HWND window, int names_database);
std::string msg_check_node_name_in_FLED(const char* name, int names_database);
char* msg_strip_off_not_push_back_signifier(char* name);
int msg_check_duplicate_location(const char* name, const msg_fled_location* first);
void msg_wm_message_dblclk(HWND window, msg_window_state* state, msg_error_struct* list, LPARAM lparam);
void msg_free_fled_locations(msg_window_state* state);
void msg_free_fled_location_list(msg_fled_location** first);
// Whether the floorplan check box is marked.
bool msg_floorplan_marked(const msg_window_state* state);

// --- Printing (msg_print.cpp) ----------------------------------------------------------------------------------

void msg_process_idm_print(HWND window, msg_error_msg* first);
std::intptr_t msg_print_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int msg_print_messages(HWND window, msg_error_msg* first);
// Registers the print and restore dialog templates under instance (once).
void msg_register_dialogs(HINSTANCE instance);
// Registers the menu bar "qlsmenu" and the key table "accelerators" under instance (once).
void msg_register_menus(HINSTANCE instance);

// --- Restore dialog and Save Messages As (msg_restore_dlg.cpp) --------------------------------------------------

// The select command's dialog: the chosen module number, or 255.
int msg_run_restore_dialog(HWND owner, const char* path, const msg_source* sources);
std::intptr_t msg_restore_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Whether a Message Processor window holds at least one message.
int msg_has_messages(HWND window);
