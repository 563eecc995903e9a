// Text search of one line: a plain string or a regular expression,
// forwards (first occurrence) or backwards (last occurrence), optionally
// ignoring letter case and accepting only whole words.  Plain strings are
// found with Boyer-Moore-Horspool; a regular expression is first reduced to
// the longest literal string every match must contain, which is found the
// same way before the expression itself is matched.
#pragma once

#include "mw/mw_types.h"

// --- flags ---
inline constexpr int GE_SEARCH_IGNORE_CASE = 0x01;
inline constexpr int GE_SEARCH_WHOLE_WORD = 0x02;
inline constexpr int GE_SEARCH_BACKWARD = 0x04;
inline constexpr int GE_SEARCH_FORWARD = 0x08;
inline constexpr int GE_SEARCH_REGEXP = 0x10;

// --- results of ge_search ---
inline constexpr int GE_SEARCH_FOUND = 0;
inline constexpr int GE_SEARCH_NOT_FOUND = 1;
inline constexpr int GE_SEARCH_NO_BUFFERS = 2;
inline constexpr int GE_SEARCH_BAD_DIRECTION = 4;
inline constexpr int GE_SEARCH_BAD_PATTERN = 6;

// The last regular-expression error code of the current search (0 none).
extern int ge_search_internal_status;

// --- searching ---
// Allocates the text buffer (text_size bytes) and the expression buffer; 1, or 0 with nothing allocated.
int ge_search_init(int text_size, int pattern_len);
// Searches text for pattern; 0 with [*start, *end) of the match, else a result code.
int ge_search(const char* text, char* pattern, int flags, int* start, int* end);
// Frees the buffers.
void ge_search_end();
// 1 when characters first..last of text form a whole word.
int ge_search_is_word(const char* text, int first, int last);

// --- menus ---
// A menu position in the frame's menu bar, plus 1 when mdi_child is maximised.
int ge_get_menu_index(HWND mdi_child, int index);
