// Context help: turns what the user points at (a menu command, a dialog, a
// message box, a tool window, a word of a text file) into a help keyword and
// asks the help viewer to show its topic.  Help mode (Shift+F1) makes the
// next click, menu choice or system command show help instead of acting; F1
// in menus and dialogs works through a message-filter hook.  Keywords travel
// to the frame window as heap copies in QLSM_HELP messages (1032), which the
// shell hands back to hlp_process_show_help_message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

struct MSG;

// --- Module (39, a library module with prefix "HLP") --------------------------------------
int hlp_DllEntry();
int hlp_qls_attributes(mapp_attrib_rec* record);
int hlp_qls_init(HWND frame, HWND client, HINSTANCE instance);
int hlp_qls_debug();

// --- The viewer -------------------------------------------------------------------------------
// Keeps the frame; the help paths are help_file's directory with the names
// quellis and readme; posts help code 7 to the frame.
void hlp_init(HWND frame, const char* help_file);
// Help code 7: installs the hook, starts the viewer where the platform asks
// for it; 1 when the hook was installed.
int hlp_process_init_help_message();
// Help code 8: stops the start timer; 1.
int hlp_process_stop_timer_message();
// Ends the viewer (the frame's destruction).
void hlp_clean_up();
const char* hlp_get_main_help_path();
// The call that reaches the viewer (the window layer's WinHelp; tests put
// one of their own, null restores it); returns the previous one.
using hlp_viewer_call = BOOL (*)(HWND owner, const char* file, UINT command, std::uintptr_t data);
hlp_viewer_call hlp_set_viewer_call(hlp_viewer_call call);
// The keyword of a HELP_MULTIKEY request's data.
const char* hlp_multikey_keyword(std::uintptr_t data);

// --- Showing topics -----------------------------------------------------------------------------
void hlp_display_help_topic(const char* keyword);         // "readme": the readme file's contents
void hlp_display_prefixed_help_topic(const char* keyword);  // the active tool's prefix first
void hlp_display_help_on_help();
void hlp_search_help_topic();
void hlp_display_index();
// Codes 3, 4 and 9 (show); code 5 copies into buffer.  Both free the copy.
void hlp_process_show_help_message(int code, char* keyword);
void hlp_process_select_help_message(int code, char* keyword, char* buffer, int size);
// The lookup of a keyword (trailing blanks off, SED made GED, ";" as ":");
// what it asked the viewer for, "" when the lookup was cancelled.
std::string hlp_look_up_alternate_keyword(const char* keyword);
// The keyword as the lookup sends it, without asking the viewer.
std::string hlp_lookup_keyword(const char* keyword);

// --- Help mode -----------------------------------------------------------------------------------
int hlp_get_in_help_mode();
void hlp_set_in_help_mode(int on);
void hlp_toggle_help_mode();
void hlp_cancel_help_mode();
// The shell's message loop offers every message first; 1 when help took it.
int hlp_translate_message(MSG* message);
// The frame's and the MDI client's window procedures offer theirs first;
// 1 when handled, *result is then the procedure's answer.
int hlp_process_window_message(LRESULT* result, HWND frame, UINT message, WPARAM wparam, LPARAM lparam);
int hlp_process_mdi_client_message(LRESULT* result, HWND client, UINT message, WPARAM wparam, LPARAM lparam);

// --- Dialogs and menus -----------------------------------------------------------------------------
// The keyword of F1 in the dialog about to open (the caller keeps the text
// alive and sets null afterwards).
void hlp_set_msg_name_for_dialog_box(const char* keyword);
// A Help button of a dialog: as F1 in it.
void hlp_process_help_command_in_dlg(HWND window);
// The message-filter hook (F1 in dialogs and menus, menu selections).
LRESULT hlp_filter_function(int code, WPARAM wparam, LPARAM lparam);
// The keyword of a menu selection (WM_MENUSELECT's wParam and lParam), ""
// when there is none.
std::string hlp_get_wm_menu_select_text(WPARAM wparam, LPARAM lparam);
// The keyword of a command id or popup of the frame's menu bar: the prefix
// and the cleaned menu path; "" when not found.
std::string hlp_get_path_of_menu_item(HMENU bar, const char* prefix, UINT id);
std::string hlp_get_path_of_menu(HMENU bar, const char* prefix, HMENU popup);
// A menu text cleaned for a keyword ("&" and the accelerator dropped, recent
// files as "<numbered projects>", Undo cut).
std::string hlp_unformat_menu_string(const char* text);

// --- Word help of text files and the parameterized functions ------------------------------------
// Shows the topic of the word or sign at position (from 0) of line in a file
// of the given type (0 unknown); beeps when no rule matches.
void hlp_display_help_for_text_file(int file_type, const char* line, int position);
// The topic the rules give, "" when none matches (a beep).
std::string hlp_help_topic_for_text_file(int file_type, const char* line, int position);
// 1 when name is a library macrofunction (case ignored).
int hlp_is_macrofunction(const char* name);

inline constexpr int HLP_LPM_MAX_VALUES = 26;
struct hlp_lpm_param {
  const char* name;
  const char* description;
  const char* values[HLP_LPM_MAX_VALUES];  // ends at the first null
};
struct hlp_lpm_function {
  const char* name;
  int count;
  const hlp_lpm_param* params;
};
// The descriptions of a function by its exact (upper-case) name, or null.
const hlp_lpm_function* hlp_get_lpm_param_description(const char* name);

// Matching on a text (case ignored) used by the rules.
int hlp_is_prefix_of_buffer(const char* text, const char* buffer, int length);
int hlp_is_suffix_of_buffer(const char* text, const char* buffer, int length);
int hlp_is_equal_to_buffer(const char* text, const char* buffer, int length);
int hlp_is_prefix_of_string(const char* text, const char* string);
// The word of the given characters around position: 1 with its start and
// length, 0 when the character there is none of them.
int hlp_extract_word(int* start, int* length, const char* line, int position, const char* chars);
int hlp_is_logic(char c);
int hlp_logic_in_buffer(const char* line, int position);

// --- The help files the viewer shows ---------------------------------------------------------------
struct hlp_topic {
  std::string keyword;
  std::string title;
  std::string text;
  std::vector<std::string> also;  // further keywords of the same topic
};
// Reads a help file; false with a message (file and line) when it is not one.
bool hlp_read_help_file(const std::string& path, std::vector<hlp_topic>& topics, std::string& error);
// The topic of a keyword (case ignored), or null.
const hlp_topic* hlp_find_topic(const std::vector<hlp_topic>& topics, const std::string& keyword);
// What the viewer shows for its arguments: the keyword's topic, a page
// naming a keyword without one, the contents, or help on help.
hlp_topic hlp_topic_for_request(const std::vector<hlp_topic>& topics, const std::vector<std::string>& args);
