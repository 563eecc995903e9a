// The text window's commands on its document's text beyond typing and the
// Edit menu: brace matching, language templates, find and replace, locate,
// drag and drop of the selection, and the assignment and delay-location
// commands; and the dialogs they ask through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tedw/win/tedc_internal.h"

// The dialogs the commands ask through (their entry functions; tests put
// their own in).
struct ted_dialog_calls {
  int (*get_tpl_item)(HWND window, const char* const* items, char* output, int type);
  int (*find)(HWND window, char* find, int* match_case, int* whole_word, int* down, int* pause);
  int (*replace)(HWND window, char* find, char* replace, int* match_case, int* whole_word, int* confirm,
                 int* down, int* pause);
  int (*confirm)(HWND window);  // 0 replace, 1 skip, 2 replace all, 3 stop
};
extern ted_dialog_calls ted_dialogs;
int ted_w_dlg_get_tpl_item(HWND window, const char* const* items, char* output, int type);
int ted_w_dlg_find(HWND window, char* find, int* match_case, int* whole_word, int* down, int* pause);
int ted_w_dlg_replace(HWND window, char* find, char* replace, int* match_case, int* whole_word, int* confirm,
                      int* down, int* pause);
int ted_w_dlg_confirm(HWND window);

// Runs one of these commands; 0 when the id is none of them.
int ted_c_more_command(HWND window, UINT id);

// --- Showing a match (tedc_find.cpp) ----------------------------------------------------
// Selects columns column .. end column - 1 of the line, or with end column 0
// only puts the caret there, and brings it into view.
void ted_c_find_show_and_validate_anchor(HWND window, std::int32_t line, std::int32_t column,
                                         std::int32_t end_column);

// --- Find and replace (tedc_find.cpp) -----------------------------------------------------
// Pass results.
inline constexpr int TED_FIND_STOPPED = 0, TED_FIND_FOUND = 1, TED_FIND_NOT_FOUND = 2;
int ted_c_find_text(HWND window);
int ted_c_find_next(HWND window);
int ted_c_find_prev(HWND window);
int ted_c_find_replace(HWND window);
int ted_c_find_last_edit(HWND window);
int ted_c_find_node(HWND window, std::int32_t line, std::int32_t column, const char* node_name);
int ted_c_find_text_okay(HWND window);
int ted_c_find_search(HWND window, std::int32_t* line, std::int32_t* column, std::int32_t* end_column,
                      const char* find, int up, int pause, int whole_word, int ignore_case, int again);
void ted_c_set_stop_position(HWND window, int forward);
// The find text in the text search's expression language: 1, or 0 after the
// message (code 2 or 36).  *expression: an expression search is needed.
int ted_c_find_convert_expression(const char* find, std::string* out, int* expression, int* page_break,
                                  int* end_of_line);
int ted_c_find_convert_replace_string(const char* replace, std::string* out, int* line_break);
void ted_c_find_convert_selected_string(char* text);  // 129 bytes
int ted_c_find_replace_one(ted_doc_id db, std::int32_t* line, std::int32_t* column, std::int32_t end_column,
                           const std::string& replacement, int downward);
int ted_find_replace(HWND window, const std::string& replacement);
int ted_c_find_replace_in_selection(HWND window, const std::string& replacement);
int ted_c_find_search_is_part_of_replace(const std::string& expression, const std::string& replacement);
void ted_c_process_not_found(HWND window, int result);

// --- Brace matching (tedc_brac.cpp) -------------------------------------------------------
struct ted_brace_token {
  char text[101];
  std::int32_t line;
  std::int32_t column;
  std::int32_t token_class;
  std::uint8_t color_state;
};
struct ted_brace_stack {
  std::int32_t size;
  std::int32_t top;
  ted_brace_token* stack;
};
void ted_s_brac_do_brace_matching(ted_dsp_id dsp);
int ted_s_brac_find_brace(ted_dsp_id dsp, ted_brace_token* brace);
int ted_s_brac_find_matching_brace(ted_dsp_id dsp, const ted_brace_token* brace, ted_brace_token* match);
int ted_s_brac_string_is_repeating_brace_end(const char* text, const struct ted_color_scheme* scheme);
int ted_s_brac_init_brace_stack(ted_brace_stack* stack);
int ted_s_brac_brace_stack_push(ted_brace_stack* stack, const char* text, std::int32_t line,
                                std::int32_t column, int token_class, int state);
void ted_s_brac_brace_stack_pop(ted_brace_stack* stack, ted_brace_token* out);
void ted_s_brac_free_brace_stack(ted_brace_stack* stack);

// --- Language templates (tedc_lang.cpp) ---------------------------------------------------
void ted_c_lang_read_tpl(HWND window, int kind);
int ted_c_lang_is_vhdl_file(HWND window);
int ted_c_lang_get_tpl_path(char* path, int kind);          // path: 1025 bytes
int ted_c_lang_is_begin_tpl(const char* line, char* name);  // name: 256 bytes
int ted_c_lang_is_end_tpl(const char* line);
// The names of the begin lines (at most 255), and the body of the first
// template of a name (ignoring case; at most 255 lines, each with its line feed).
int ted_c_lang_get_tpl_items(const char* path, std::vector<std::string>* names);
int ted_c_lang_get_tpl_body(const char* path, const char* name, std::vector<std::string>* lines);

// --- Drag and drop of the selection (tedc_dnd.cpp) ------------------------------------------
// Whether a cell lies in the text or column selection, its first and last
// columns included.
int ted_c_sel_cell_is_in_selection(HWND window, ted_point cell);
void ted_c_sel_drag_drop_start(HWND window, LPARAM pointer);
void ted_c_sel_drag_drop_cont(HWND window, LPARAM pointer);
void ted_c_sel_drag_drop_timer(HWND window);
void ted_c_sel_drag_drop_end(HWND window, LPARAM pointer);
// Ctrl pressed (copy) or released (move) during a drag; 0 when not consumed.
int ted_c_sel_drag_drop_key(HWND window, WPARAM key, int down);
