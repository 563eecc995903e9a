// The message module: message ids and kinds, handles, source locations,
// reporting, the message file and batch-mode output.
//
// Every module reports every warning, error, question and notice through
// msg_msg (or eh_msg in the compiler stages) with a message id and printf
// arguments for the id's text.  Texts live in per-module string tables; see
// src/msgw/README.md for how to add one.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "genlib/ge_module.h"
#include "h/msg_id.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Answers and status codes (the message kinds are in h/msg_id.h).
// ---------------------------------------------------------------------------


// Answers of msg_msg for the box kinds.
inline constexpr int MSG_ANSWER_OK = 0;
inline constexpr int MSG_ANSWER_NOTHING = 2;  // nothing was shown
inline constexpr int MSG_ANSWER_ABORT = 3;
inline constexpr int MSG_ANSWER_CANCEL = 4;
inline constexpr int MSG_ANSWER_IGNORE = 5;
inline constexpr int MSG_ANSWER_NO = 6;
inline constexpr int MSG_ANSWER_RETRY = 7;
inline constexpr int MSG_ANSWER_YES = 8;

// Status codes of the handle operations.
inline constexpr int MSG_DONE = 0;
inline constexpr int MSG_NO_HANDLE = 9;
inline constexpr int MSG_NO_MEMORY = 10;
inline constexpr int MSG_BAD_HANDLE = 11;

// Sizes.
inline constexpr int MSG_MAX_HANDLES = 254;
inline constexpr int MSG_TITLE_SIZE = 66;         // handle title, 65 chars + NUL
inline constexpr int MSG_TEXT_SIZE = 4096;        // formatted text, 4095 + NUL
inline constexpr int MSG_CATALOGUE_SIZE = 256;    // catalogue text, 255 + NUL
inline constexpr int MSG_LAST_ERROR_SIZE = 4100;
inline constexpr int MSG_MODULE_COUNT = 99;

// Prefixes by module number (entry 0 empty, 1..98 the module prefixes).
extern const char* const msg_module_names[MSG_MODULE_COUNT];

// Window messages between the reporting side and a Message Processor window;
// all are sent with wParam 0 (MSGM_SET_OWNER and MSGM_RESTORE: the handle in
// lParam).
inline constexpr UINT MSGM_RESET = 5120;
inline constexpr UINT MSGM_ADD = 5121;
inline constexpr UINT MSGM_APPEND = 5122;
inline constexpr UINT MSGM_TERMINATE = 5123;
inline constexpr UINT MSGM_DONE = 5124;
inline constexpr UINT MSGM_SET_OWNER = 5125;
inline constexpr UINT MSGM_RESTORE = 5126;
inline constexpr UINT MSGM_ADD_NO_DUPLICATE = 5127;

// ---------------------------------------------------------------------------
// Records (msg_location is in h/msg_id.h).
// ---------------------------------------------------------------------------

// Clears a location and sets line and column to 1.
void msg_clear_location(msg_location* location);

// The per-message copy of a msg_location; every string is allocated at its
// own length.  Line, instance and net numbers keep their full 32 bits.
struct msg_compact_location {
  std::int32_t kind;  // held as a signed 16-bit value
  char* node_path;
  std::int32_t line;
  std::int16_t column;
  char* file;
  std::uint16_t channel;
  msg_time48 start_time;
  msg_time48 end_time;
  char* hierarchy_path;
  char* design_name;
  std::int32_t instance;
  char* node_name;
  char* reserved;
  std::int32_t net;
  char* port_name;
  void* hierarchy_node;
};

// One node of a message's circular doubly linked location list.
struct msg_location_node {
  msg_location_node* next;
  msg_location_node* previous;  // the first node's previous is the last
  msg_compact_location location;
  std::int16_t ordinal;  // 1..count
};

// One message as a list and the message file keep it.
struct msg_error_msg {
  msg_error_msg* next;
  msg_error_msg* previous;
  std::int16_t number;  // 1-based position in its list
  std::int32_t type;    // msg_type
  char* text;           // prefix and text, hidden segments included
  std::int16_t location_count;
  msg_location_node* locations;  // first node, or null
};

inline constexpr int MSG_LIST_TITLE_SIZE = 130;
inline constexpr int MSG_LIST_PATH_SIZE = 1028;

struct msg_display_line {
  std::int16_t message;
  std::int16_t segment;
};

// The message list of one Message Processor window, also the form in which
// the message file and the batch run keep messages.
struct msg_error_struct {
  std::int32_t message_count;
  std::int32_t line_count;
  std::int32_t line_capacity;
  std::int32_t selected;
  msg_error_msg* first;
  msg_error_msg* last;
  msg_error_msg* present;
  msg_error_msg* display;
  msg_location_node* current_location;
  msg_display_line* lines;
  std::int32_t handle;
  std::int16_t module;
  char title[MSG_LIST_TITLE_SIZE];
  char path[MSG_LIST_PATH_SIZE];  // the project's message file (.mmf)
  std::int32_t modified;
  std::int32_t locked;
  std::int32_t owned;
};

// A message handle's record (one per module number).
struct msg_handle_record {
  HWND owner_window;
  HWND message_window;  // bound Message Processor window, or null
  std::int16_t module;
  char title[MSG_TITLE_SIZE];
  std::int16_t pending_count;
  msg_location_node* first_pending;
  msg_location_node* last_pending;
  char last_error[MSG_LAST_ERROR_SIZE];
};

// The record of an open handle, or null for a bad handle (nothing reported).
msg_handle_record* msg_get_handle_record(msg_handle handle);

// ---------------------------------------------------------------------------
// Module state.
// ---------------------------------------------------------------------------

extern HWND msg_mdi_frame_window;   // null in batch mode and before start-up
extern HWND msg_mdi_client_window;
extern msg_handle msg_current_handle;  // handle whose window is being created
extern char msg_help_msg_name[MSG_TEXT_SIZE + 1];
extern int msg_suppress_debug;      // on at start
extern int msg_suppress_internal;   // IGNORE_INTERNAL_UAE
extern int msg_in_internal_error;   // set once the shell was asked to close
extern int msg_regtest_on;          // REGTEST, re-read by msg_init

// Installs the message module's entry points in the general library, below
// it (ge_set_message_poster); done when the program starts.
void msg_plug_into_library();
// Re-reads SUPPRESS_DEBUG_MESSAGES and IGNORE_INTERNAL_UAE (module start-up).
void msg_read_settings();
// Registers the message module's own string table (idempotent).
void msg_register_string_table();
// A module above this one whose texts must be found from the first lookup
// on (the compiler message layer) adds its registration when the program
// starts; the first lookup runs each after the library's and the message
// module's own.
void msg_add_string_table_registration(void (*registration)());
// The texts of module number module, which has no row of its own in the
// module table, are in instance's string table (a built module registered
// them there).
void msg_add_module_texts(int module, HINSTANCE instance);

// ---------------------------------------------------------------------------
// Reporting.
// ---------------------------------------------------------------------------

// Reports a message: the answer for box kinds, 0 when a window message was
// added, 2 when nothing was shown, 10 or 11 when adding failed.
int msg_msg(msg_handle handle, msg_id id, ...);
int msg_vmsg(msg_handle handle, msg_id id, va_list args);
// As msg_msg, but a window message equal to one already shown is not added.
int msg_no_duplicate_msg(msg_handle handle, msg_id id, ...);
int msg_no_duplicate_vmsg(msg_handle handle, msg_id id, va_list args);
// Formats an id's text without showing it: 0 complete, 1 cut, 2 no text.
int msg_get_text_msg(msg_handle handle, char* buffer, int size, msg_id id, ...);
int msg_vget_text_msg(msg_handle handle, char* buffer, int size, msg_id id, va_list args);
// The kind of an id; 0 (after internal error 0x49020006) for a bad letter.
msg_type msg_get_msg_type(msg_id id);
// The kind of an id without reporting anything (0 for a bad letter).
msg_type msg_type_of_letter(msg_id id);

// ---------------------------------------------------------------------------
// Handles.
// ---------------------------------------------------------------------------

// Opens (or finds) the handle of a module number: 0, or 9 with *handle 0.
int msg_init(HWND owner, int module, const char* title, msg_handle* handle);
// Starts a new run on the handle: 0 or 11.
int msg_reset(msg_handle handle);
// Only checks the handle: 0 or 11.
int msg_set_init_pos(msg_handle handle, int x, int y, int width, int height);
// Attaches a copy of location to the handle's next message: 0, 10 or 11.
int msg_add_location(msg_handle handle, const msg_location* location);
// Discards the handle's pending locations.
int msg_free_last_locations(msg_handle handle);
// Ends a run on the handle (the window saves its list): 0 or 11.
int msg_done(msg_handle handle);
// Closes the handle and its window: 0 or 11.
int msg_terminate(msg_handle handle);
// Brings the handle's window to the front, creating it when needed: 0.
int msg_activate(msg_handle handle);
// Copies the text of the last error (E) on the handle: 0, 1 cut, 11.
int msg_get_last_error(msg_handle handle, char* buffer, int size);
// The handle of a module number, opening one when needed (0 when full).
msg_handle msg_get_msg_handle(int module);

// ---------------------------------------------------------------------------
// Texts and help.
// ---------------------------------------------------------------------------

// Copies text without its hidden segments (\1 up to \2 or \3); returns target.
char* msg_strip_msg_names(char* target, const char* text);
// Copies the help name (after the first \1 up to \2); empty when none.
char* msg_get_msg_name(char* target, const char* text);
// Copies the three-letter module prefix of the help name; empty when none.
char* msg_get_prefix(char* target, const char* text);
// Shows help for the message of the open box: 1 shown, 0 not.
int msg_display_help_for_msg_box();

// ---------------------------------------------------------------------------
// Memory of message records.
// ---------------------------------------------------------------------------

void* msg_alloc(std::size_t size);  // zeroed, or null after a notice
void* msg_realloc(void* block, std::size_t size);
char* msg_insert_text(const char* text);  // allocated copy, or null
// Frees the block *pointer points to and clears the pointer (null accepted).
void msg_free(void* pointer_to_block);
// Frees a circular location list.
void msg_free_location_list(msg_location_node** first);
// Frees a message list from its first message along the next pointers.
void msg_free_msg_list(msg_error_msg** first);
// Frees all messages of a list record, and the record when free_record.
void msg_free_error_structure(msg_error_struct* list, int free_record);
// Appends a message at the end of a list, numbering it; sets modified.
void msg_append_to_list(msg_error_struct* list, msg_error_msg* message);

// ---------------------------------------------------------------------------
// Window seam.  Window messages to Message Processor windows and the MDI
// client go through SendMessage unless a sender is installed (tests, tools
// that watch the messages).
// ---------------------------------------------------------------------------

using msg_window_sender = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Installs sender (null restores SendMessage); returns the previous one.
msg_window_sender msg_set_window_sender(msg_window_sender sender);

// ---------------------------------------------------------------------------
// Message file (.mmf).
// ---------------------------------------------------------------------------

struct msg_window_state;  // the window's view state

// Saves a list as its module's entry of the message file: 1 saved, 0 failed.
int msg_save_error_list(const char* path, msg_error_struct* list);
// Reads a module's entry into list: 1 restored, 0 not.
int msg_restore_error_list(HWND window, const char* path, int module, msg_window_state* state,
                           msg_error_struct* list);
// Removes a module's entry: 1 done, 0 failed.
int msg_reset_message_file(const char* path, int module);
// The Message Processor window (msgw/mp, above this library) empties a list
// it shows, with its view, before a restore; it installs that step when the
// program starts.
using msg_list_view_reset = void (*)(HWND window, msg_window_state* state, msg_error_struct* list);
// Installs the step; returns the previous one.
msg_list_view_reset msg_set_list_view_reset(msg_list_view_reset reset);

// One source the select command offers: a module's entry or window.
struct msg_source {
  int module;
  char* title;
  msg_source* next;
};
// The entries of the message file, then the handles whose windows hold
// messages; null when there is none (or memory ran out).
msg_source* msg_create_source_list(const char* path);
void msg_free_source_list(msg_source** list);
// The select command of a window showing module's messages: offers the
// sources, binds a window to the chosen module's handle and sends it
// MSGM_RESTORE.  Returns window.
HWND msg_idm_select(HWND window, const char* path, int module);

// The select command's two questions, replaceable (tests, tools that drive
// the command): whether a window holds messages (by default: a Message
// Processor window with at least one message), and the dialog that picks a
// source (by default the "MSG_RESTORE_DLG" dialog); the dialog returns the
// chosen module number or 255.  Null restores the default.
using msg_has_messages_query = int (*)(HWND window);
using msg_source_chooser = int (*)(HWND owner, const char* path, const msg_source* sources);
msg_has_messages_query msg_set_has_messages_query(msg_has_messages_query query);
msg_source_chooser msg_set_source_chooser(msg_source_chooser chooser);

// ---------------------------------------------------------------------------
// The Message Processor module (module 2): entry points the shell calls.
// ---------------------------------------------------------------------------

int msg_DllEntry();                               // 1
int msg_qls_attributes(mapp_attrib_rec* record);  // module 2, the message processor; 1
// Keeps the frame, client and instance; outside batch mode registers the
// window classes and loads the pictures; reads the debug settings.  1.
int msg_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Creates one Message Processor window (QLSM_CREATE_APP with type 7) next to
// the owner of the handle being served, and returns it.
HWND msg_qls_entry(HWND frame, HWND client, HINSTANCE instance);
// Frees the pictures and the background brush; 1.
int msg_qls_exit();

// ---------------------------------------------------------------------------
// Batch output and text message files (.mtf, .cef).
// ---------------------------------------------------------------------------

// Opens the design's message text file (the old one kept as .mtb).
const char* msg_open_mtf(const char* design);
// Closes the message text file; returns value.
int msg_close_mtf(int value);
// Creates the batch run's message collection; returns callback.
ge_supervisor_proc msg_cmdln_create_error_struct(ge_supervisor_proc callback);
// Batch output prints a located message as "Line n, File f: text", after
// its kind's prefix: the first of its locations in a text file (a text
// design file, the assignment file, a plain file) that has a line and a
// file.
// A location names its file itself, or through its node in the project
// hierarchy, which the shell (above this module) resolves: it installs the
// namer when a batch run starts.  The namer writes the file's path into
// `file` (size bytes) and returns false where it finds none.  Null leaves
// only the locations that name their file.  Returns the previous namer.
using msg_location_file_namer = bool (*)(const msg_location& location, char* file, std::size_t size);
msg_location_file_namer msg_set_location_file_namer(msg_location_file_namer namer);
// The printed location of a message text with the given locations (a
// circular list, null for none): "Line n, File f: ", or empty where no
// location has a line and a file, or where the text says where it is
// itself (it starts with "Line n, File " or names the file).
std::string msg_printed_location(const msg_location_node* locations, const char* text);
// Saves the collection into the project's message file; returns value.
int msg_cmdln_save_error_list(int value);
// The collection of one module number in the batch run, or null.
msg_error_struct* msg_cmdln_get_error_struct(int module);
// Frees every collection (end of a batch run).
void msg_cmdln_free_error_structs();
// Writes a list as a text message file: 1 written, 0 failed.
int msg_write_ascii_msg_file(const char* path, msg_error_struct* list);
// The "Save Messages As" command; returns window.
HWND msg_create_ascii_msg_file(HWND window, msg_error_struct* list);
// Writes the regression copy of a saved list when REGTEST is on.
msg_error_struct* msg_write_regtest_messages(msg_error_struct* list, const char* path);
