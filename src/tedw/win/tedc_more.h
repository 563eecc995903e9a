// The text window's commands on its document's text beyond typing and the
// Edit menu: brace matching, language templates, find and replace, locate,
// drag and drop of the selection, and the assignment and delay-location
// commands; and the dialogs they ask through.
#pragma once

#include <cstdint>

#include "tedw/win/tedc_internal.h"

// Runs one of these commands; 0 when the id is none of them.
int ted_c_more_command(HWND window, UINT id);

// --- Showing a match (tedc_find.cpp) ----------------------------------------------------
// Selects columns column .. end column - 1 of the line, or with end column 0
// only puts the caret there, and brings it into view.
void ted_c_find_show_and_validate_anchor(HWND window, std::int32_t line, std::int32_t column, std::int32_t end_column);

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
int ted_s_brac_brace_stack_push(ted_brace_stack* stack, const char* text, std::int32_t line, std::int32_t column,
                                int token_class, int state);
void ted_s_brac_brace_stack_pop(ted_brace_stack* stack, ted_brace_token* out);
void ted_s_brac_free_brace_stack(ted_brace_stack* stack);
